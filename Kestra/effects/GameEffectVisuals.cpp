// The expansion's effects that change how a creature looks or fire at it: a
// school's glow over a caster, a fading tint over the whole creature, an
// expansion projectile fired by the creature at itself, and one of the
// fourteen state overlays kept on while the effect lasts.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileCastingGlow.h"
#include "rules/DerivedStats.h"

namespace {

constexpr BYTE FADE_MODE_TINT = 3;
constexpr LONG STATE_OVERLAYS = 14;
constexpr BYTE FIRST_OVERLAY_KIND = 9;
// The sphere that keeps every new effect off; it has a broad cell for large
// creatures.
constexpr LONG OVERLAY_SPHERE = 3;
constexpr WORD FIRST_EXPANSION_TYPE_INDEX = 4096;

// The schools' glows by parameter 2 (1 to 8): the cell and the projectile
// type that the other players build it from.
struct SSchoolGlow {
    const char* szCell;
    WORD nTypeIndex;
};
constexpr SSchoolGlow SCHOOL_GLOWS[] = {
    {"AbjurCG", 113}, {"ConjuCG", 115}, {"DivinCG", 117}, {"EnchaCG", 112},
    {"IllusCG", 114}, {"InvocCG", 116}, {"NecroCG", 110}, {"AlterCG", 111},
};

}  // namespace

// The glow lasts what is left of the effect, kept in a byte as the glow
// counts it; the effect itself ends at once.
BOOL CGameEffectCastingGlow::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    const LONG nSchool = m_dwFlags;
    if (nSchool < 1 || nSchool > static_cast<LONG>(sizeof(SCHOOL_GLOWS) / sizeof(SCHOOL_GLOWS[0]))) return TRUE;
    // A creature in no area has nowhere to show it.
    if (pSprite->m_pArea == nullptr) return TRUE;
    const SSchoolGlow& cGlow = SCHOOL_GLOWS[nSchool - 1];
    const CVntGame* pGame = Game();
    const DWORD nNow = pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0;
    const auto nRemaining = static_cast<signed char>(static_cast<BYTE>(m_duration - nNow));
    CProjectileCastingGlow* pGlow =
        new CProjectileCastingGlow(CResRef(cGlow.szCell), CResRef(), nRemaining, 0, CVidCellDrawOptions());
    pGlow->m_wProjectileType = cGlow.nTypeIndex;
    const LONG nId = pSprite->m_id;
    const SHORT nSize = pGlow->GetTargetSize(pSprite);
    EffectSupport::Post(
        new CMessageFireProjectile(static_cast<WORD>(cGlow.nTypeIndex + 1), pSprite->m_pos, nSize, nId, nId, 0));
    pGlow->Fire(pSprite->m_pArea, nId, nId, pSprite->m_pos.x, pSprite->m_pos.y, nSize, 0);
    return TRUE;
}

BOOL CGameEffectColorFade::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_clearColorEffectsRequested = TRUE;
    CPersistentEffectColorFade* pFade = new CPersistentEffectColorFade();
    pFade->m_nMode = FADE_MODE_TINT;
    const DWORD nColor = static_cast<DWORD>(m_effectAmount);
    for (int i = 0; i < CPersistentEffectColorFade::CHANNELS; i++) {
        pFade->m_anBase[i] = pFade->m_anCurrent[i] = static_cast<BYTE>((nColor >> (8 * (i + 1))) & 0xFF);
    }
    pFade->m_nFadeSteps = static_cast<SHORT>((static_cast<DWORD>(m_dwFlags) >> 16) & 0x7FFF);
    pFade->m_bClearAtEnd = TRUE;
    pSprite->m_persistentEffects.AddEntry(pFade);
    m_done = TRUE;
    return TRUE;
}

// Its answer ends the list's pass, as the effect that fires has done what
// the pass was for.
BOOL CGameEffectFireExpansionProjectile::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CGameArea* pArea = pSprite->m_pArea;
    if (pArea == nullptr) return FALSE;
    CProjectile* pProjectile = CProjectile::CreateExpansionProjectile(m_dwFlags, pSprite);
    if (pProjectile == nullptr) return FALSE;
    const LONG nId = pSprite->m_id;
    EffectSupport::Post(new CMessageFireProjectile(static_cast<WORD>(m_dwFlags + FIRST_EXPANSION_TYPE_INDEX + 1),
                                                   pSprite->m_pos, 0, nId, nId, 0));
    PlatformLog("Creature %s: expansion projectile %ld fired at it at %ld,%ld",
                static_cast<LPCSTR>(pSprite->GetLogName()), static_cast<long>(m_dwFlags),
                static_cast<long>(pSprite->m_pos.x), static_cast<long>(pSprite->m_pos.y));
    pProjectile->Fire(pArea, nId, nId, pSprite->m_pos.x, pSprite->m_pos.y, 0, 0);
    return FALSE;
}

// The overlay number comes from data and indexes the creature's overlays: it
// is checked before anything is set.
BOOL CGameEffectStateOverlay::ApplyEffect(CGameSprite* pSprite) {
    const LONG k = m_dwFlags;
    if (k < 0 || k >= STATE_OVERLAYS) {
        PlatformLog("State overlay from %s: overlay %d is none of the fourteen; ended",
                    static_cast<LPCSTR>(m_sourceRes.GetResRefString()), k);
        m_done = TRUE;
        return TRUE;
    }
    pSprite->m_derivedStats.m_anExtraFlagWords[1 + k] = 1;
    if (k == OVERLAY_SPHERE && HasAnimationGroupA(pSprite)) {
        // A large creature takes the broad sphere. The cells are bound
        // first, so that their binding at the first draw does not put the
        // narrow one back.
        pSprite->BindOverlayCells();
        CVidCell& vc = *pSprite->m_overlaysSecond[OVERLAY_SPHERE].m_pvc;
        if (vc.GetResRef().IsNotEqualText("ORSpheB")) vc.SetResRef(CResRef("ORSpheB"), FALSE, TRUE);
        vc.m_nCurrentFrame = 0;
    }
    EffectStates::ShowOverlay(pSprite, static_cast<BYTE>(FIRST_OVERLAY_KIND + k));
    return TRUE;
}
