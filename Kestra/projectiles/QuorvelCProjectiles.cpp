/*
 * Builds the projectile for an expansion index and gives the target a colour fade where the index
 * has one. CreateExpansionProjectile hands out the fade first, then asks BuildExpansionRecipe for
 * the object. The recipe comes from a switch for four special indexes and otherwise from a table
 * of hit animation names, adjusted by the lists of raised and looping hits. An index that yields
 * nothing falls back to CProjectileInstant, so the caller gets a projectile either way.
 */
#include "KestraTalvik.h"
#include "effects/GameEffect.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameAIBase.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileHitAnimation.h"
#include "projectiles/ProjectileShapes.h"

namespace {

// Sizes HIT_NAMES and bounds the lookups, so a new last index needs a new name in the table as
// well.
constexpr LONG LAST_EXPANSION_INDEX = 108;
constexpr BYTE FADE_PERIOD = 30;
// The one fade that waits for the message queue instead of changing the
// target's lists while the caller holds it.
constexpr LONG FADE_BY_MESSAGE = 63;

struct SFade {
    LONG nIndex;
    BYTE r, g, b;
};
constexpr SFade FADES[] = {
    {1, 215, 140, 70},  {2, 75, 210, 160}, {3, 107, 6, 201},  {4, 180, 210, 80}, {5, 105, 215, 70},
    {6, 80, 210, 80},   {7, 80, 90, 210},  {8, 100, 70, 210}, {63, 255, 0, 0},   {64, 0, 0, 255},
    {65, 255, 75, 255}, {66, 0, 255, 0},   {67, 45, 0, 90},
};

void GiveFade(LONG nIndex, CGameAIBase* pTarget) {
    for (const SFade& c : FADES) {
        if (c.nIndex != nIndex) continue;
        CGameEffect* pEffect = CreateColorFadeEffect(c.r, c.g, c.b, FADE_PERIOD);
        if (pEffect == nullptr) return;
        if (nIndex == FADE_BY_MESSAGE) {
            // The target is named as source and target of its own fade. The id is passed instead
            // of the pointer, so the message does not depend on the caller's hold on the target.
            const LONG nId = pTarget->GetId();
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddEffect(pEffect, nId, nId), 0);
        } else {
            pTarget->AddEffect(pEffect, 1, TRUE, 1);
        }
        // The first matching entry ends the search, so a second entry for the same index would
        // have no effect. An index not in FADES gives no fade.
        return;
    }
}

// The hit animation of each index; null for the indexes of other classes.
// Those that loop one sequence, or stand raised, are set apart below.
constexpr const char* HIT_NAMES[LAST_EXPANSION_INDEX + 1] = {
    nullptr,   "AbjurH",  "AlterH",  "InvocH",  "NecroH",  "ConjuH",  "EnchaH",  "IllusH",  "DivinH",  "ArmorH",
    "SArmorH", "GArmorH", "StrengH", "ConfusH", "SOFlamH", "DSpellH", "DisintH", "PWSileH", "PWStunH", "FODeatH",
    "MSwordH", "MSumm1H", "MSumm2H", "MSumm3H", "MSumm4H", "MSumm5H", "MSumm6H", "MSumm7H", "CFElemH", "CEElemH",
    "CWElemH", "BlessH",  "CurseH",  "PrayerH", "RecitaH", "CLWounH", "CMWounH", "CSWounH", "CCWounH", "HealH",
    "ASumm1H", "ASumm2H", "ASumm3H", "SPoisoH", "NPoisoH", nullptr,   "SChargH", "RParalH", "FActioH", "MMagicH",
    "SOOneH",  "CStrenH", nullptr,   "RDeadH",  "ResurrH", "CCommaH", "RWOTFaH", nullptr,   "SStoneA", "DDoorH",
    "DDoorH",  "CoColdH", "SSOrbH",  "FireH",   "ColdH",   "ElectrH", "AcidH",   "ParalH",  "MRageH",  "RWOTFaG",
    "BDeath",  "PortalH", nullptr,   "BBarrH1", "BBarrH2", "CoBonH1", "CoBonH2", "CLDamaH", "CMDamaH", "CSDamaH",
    "CCDamaH", "CDiseaH", "PoisonH", "SLivinH", "HarmH",   "DestruH", "ExaltaH", "CloudbH", "MTouchH", "MTouchH",
    "CGraceH", "SEaterH", "SWaveH",  "SuffocA", "ADHWilH", "MFMissX", "VSpherX", "WVDeatH", "UWardX",  "WVHitH",
    "WDeath1", "WDeath2", "DDeath",  "DDeath2", "MSumm1X", "ASumm1X", "CEElemX", "CFElemX", "CWElemX",
};

// The hits that repeat one sequence a number of ticks, tinted.
struct SLooping {
    LONG nIndex;
    LONG nLoopCount;
};
constexpr SLooping LOOPING[] = {{73, 165}, {74, 165}, {75, 265}, {76, 265}, {98, 965}};

// The last test covers 104 up to LAST_EXPANSION_INDEX, so indexes added at the end would be raised
// too.
BOOL IsRaised(LONG n) { return n == 69 || n == 74 || n == 76 || n == 98 || n >= 104; }

CProjectile* BuildExpansionRecipe(LONG nIndex) {
    // These four indexes are null in HIT_NAMES, so they must be caught here, before the null test
    // below turns them away.
    switch (nIndex) {
        case 45:
            return new CProjectileColumn(CResRef("CallLiH"), CResRef(), 255, 1, 0, 20);
        case 52:
            return new CProjectileColumn(CResRef("FStrikH"), CResRef(), 255, 1, 0, 28);
        case 57:
            return new CProjectileSunray(CResRef("SunrayX"), CResRef(), 255, 1, 0, 325);
        case 72:
            return new CProjectileColumn(CResRef("SunscoH"), CResRef(), 255, 1, 0, 24);
        default:
            break;
    }
    // The range is tested before the table is read. Index 0 passes the range but has no name, so
    // it also returns null and becomes the plain projectile.
    if (nIndex < 0 || nIndex > LAST_EXPANSION_INDEX || HIT_NAMES[nIndex] == nullptr) return nullptr;
    CProjectileHitAnimation* p = new CProjectileHitAnimation(CResRef(HIT_NAMES[nIndex]), CVidCellDrawOptions());
    if (IsRaised(nIndex)) p->m_bRaise = 1;
    for (const SLooping& c : LOOPING) {
        if (c.nIndex != nIndex) continue;
        p->itsLoopingSequenceFlag = 1;
        p->m_nLoopingSequence = 1;
        p->m_nLoopCount = c.nLoopCount;
        p->itsPickRandomSequenceFlag = 0;
        p->itsDestroyOnEndOfSequenceFlag = 0;
        // Indexes 73 to 76 take the tint and return here, which keeps them from the flag set at
        // the end. Index 98 loops as well, but carries on and gets that flag instead of the tint.
        if (nIndex != 98) {
            p->m_drawOptions.SetTint(1);
            return p;
        }
    }
    // The stones are drawn as they are.
    if (nIndex != 58) p->m_drawOptions.SetFlagBit9(1);
    return p;
}

}  // namespace

// An index without a recipe is the plain projectile.
CProjectile* CProjectile::CreateExpansionProjectile(LONG nIndex, CGameAIBase* pTarget) {
    // Without a target the fade is skipped, but the projectile is still built.
    if (nIndex >= 0 && nIndex <= LAST_EXPANSION_INDEX && pTarget != nullptr && g_pKestraTalvik != nullptr) {
        GiveFade(nIndex, pTarget);
    }
    CProjectile* pProjectile = BuildExpansionRecipe(nIndex);
    if (pProjectile == nullptr) pProjectile = new CProjectileInstant();
    // The type is the index moved up by 4096, so index 45 is stored as 4141. The fallback
    // projectile is given the number of the index asked for too.
    pProjectile->m_wProjectileType = static_cast<WORD>(nIndex + 4096);
    return pProjectile;
}
