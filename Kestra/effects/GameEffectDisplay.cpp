// Effects that show something on a creature: an animation sequence, a line
// of text, a spell-hit visual, a blood or elemental hit, sparkles, a sound, a
// movie.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "effects/EffectDisplay.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "screens/KestraScreenDoor.h"
#include "screens/KestraProjectorDoor.h"
#include "projectiles/Particle.h"
#include "projectiles/Projectile.h"
#include "projectiles/ProjectileFireball.h"
#include "projectiles/ProjectileSpellHit.h"
#include "rules/DerivedStats.h"

namespace {

// A bit tested in the derived statistics of the last pass, not those being built now.
constexpr DWORD STATE_DEAD = 0x800;
// Sequences run from 0 to 17 with a hole at 16, so the upper bound alone is not a sufficient
// check; both constants are tested together.
constexpr LONG LAST_SEQUENCE = 17;
constexpr LONG NOT_A_SEQUENCE = 16;
// One bit of the feedback options; the text effect shows its line only while it is set.
constexpr LONG FEEDBACK_EFFECT_TEXTS = 8;
constexpr BYTE HIT_EXTRA_TICKS = 128;

// The second-animation digits and projectile types of the school hits run
// in the order of their values with the both-bits values left out.
WORD SchoolHitType(LONG nParam) { return static_cast<WORD>(118 + (nParam / 4) * 3 + (nParam & 3)); }

}  // namespace

namespace EffectDisplay {

// Turns an effect's number into a description of the visual and creates nothing itself. The result
// is reset first, so a field that a case leaves alone keeps its default and nothing survives from
// an earlier use. FALSE means the number has no visual; each path that returns TRUE has set a
// kind.
BOOL VisualSpellHit(LONG nParam, SVisualHit& c) {
    static const char* const SCHOOLS[3] = {"SHAir", "SHEarth", "SHWater"};
    c = SVisualHit();
    if (nParam >= 0 && nParam <= 31) {
        // The low two bits pick one of three schools. Numbers such as 3, 7 and 31 have both bits
        // set and would read past the end of the array.
        if ((nParam & 3) == 3) return FALSE;
        c.m_eKind = SVisualHit::SCHOOL;
        c.m_sMain = SCHOOLS[nParam & 3];
        // Numbers 0 to 2 have no second animation. From 4 on, the quotient is its digit: 6 gives
        // "SHWater" with "SHWater1", and 29 gives "SHEarth" with "SHEarth7".
        if (nParam >= 4) c.m_sSecond.Format("%s%d", SCHOOLS[nParam & 3], static_cast<int>(nParam / 4));
        // The types stay contiguous although every fourth number is skipped: 2 gives 120, 4 gives
        // 121, and 30 gives 118 + 21 + 2 = 141.
        c.m_nType = SchoolHitType(nParam);
        return TRUE;
    }
    switch (nParam) {
        case 32: case 33: case 34: {
            static const BYTE COLORS[3] = {67, 65, 69};
            c.m_eKind = SVisualHit::BURST;
            c.m_sMain = "SPBOOM";
            c.m_nColor = COLORS[nParam - 32];
            return TRUE;
        }
        case 35: c.m_eKind = SVisualHit::COLUMN; c.m_sMain = "FlmStrk"; c.m_nType = 145; return TRUE;
        case 36: c.m_eKind = SVisualHit::COLUMN; c.m_sMain = "HLYMITE"; c.m_nType = 146; return TRUE;
        // The same two animations as number 28, but with type 147 where the formula gives 28 the
        // type 139.
        case 37:
            c.m_eKind = SVisualHit::SCHOOL;
            c.m_sMain = "SHAir";
            c.m_sSecond = "SHAir7";
            c.m_nType = 147;
            return TRUE;
        // No type is set: this kind is built from its animation name, not from a projectile
        // number.
        case 38: c.m_eKind = SVisualHit::DOOR; c.m_sMain = "DDoorH"; return TRUE;
        case 39: c.m_eKind = SVisualHit::SCHOOL; c.m_sMain = "SPFDEATH"; c.m_nType = 207; return TRUE;
        default: return FALSE;
    }
}

}  // namespace EffectDisplay

// A sequence a creature does not have is refused rather than asked of its
// animation.
BOOL CGameEffectSetSequence::ApplyEffect(CGameSprite* pSprite) {
    // Returns before the effect is marked done, so a dead creature does not use it up.
    if ((pSprite->m_lastDerivedStats.m_generalState & STATE_DEAD) != 0) return TRUE;
    // Only the low byte counts, so the value is 0 to 255 and never negative; 0x105 asks for
    // sequence 5.
    const LONG nSequence = m_dwFlags & 0xFF;
    // Set ahead of the check, so a refused sequence ends the effect too.
    m_done = TRUE;
    if (nSequence == NOT_A_SEQUENCE || nSequence > LAST_SEQUENCE) {
        PlatformLogOnce("Set-sequence effect asks for sequence %d, which no creature has; ended",
                        static_cast<int>(nSequence));
        return TRUE;
    }
    pSprite->SetSequence(static_cast<SHORT>(nSequence));
    return TRUE;
}

BOOL CGameEffectDisplayString::ApplyEffect(CGameSprite* pSprite) {
    // The amount is the text's reference, and -1 stands for no text. With the option off the line
    // is dropped, not kept for later, since the effect ends either way.
    if (m_effectAmount != -1 && (EffectSupport::FeedbackOptions() & FEEDBACK_EFFECT_TEXTS) != 0) {
        EffectSupport::Post(new CMessageDisplayTextRef(CMessageDisplayTextRef::SUBTYPE_DISPLAY, pSprite->GetId(),
                                                       pSprite->GetId(), pSprite->GetNameRef(), m_effectAmount,
                                                       pSprite->GetNameColor(), TEXT_COLOR, -1));
    }
    m_done = TRUE;
    return TRUE;
}

// Shows the visual once, at the creature's present position. The effect ends even when the
// creature is in no area or the number is unknown.
BOOL CGameEffectVisualSpellHit::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CGameArea* pArea = pSprite->m_pArea;
    if (pArea == nullptr) return TRUE;
    EffectDisplay::SVisualHit c;
    if (!EffectDisplay::VisualSpellHit(m_dwFlags, c)) {
        PlatformLogOnce("Visual spell hit %d is none the game shows; ended", static_cast<int>(m_dwFlags));
        return TRUE;
    }
    const POINT pt = pSprite->m_pos;
    const LONG nId = pSprite->GetId();
    switch (c.m_eKind) {
        case EffectDisplay::SVisualHit::NONE:
            break;
        // The burst is placed in the area rather than fired, and its colour comes from the
        // description.
        case EffectDisplay::SVisualHit::BURST: {
            CProjectileBoom* pBurst = new CProjectileBoom();
            pBurst->SetColorRange(0, c.m_nColor);
            pBurst->PlaceAt(pArea, pt.x, pt.y - 2);
            break;
        }
        case EffectDisplay::SVisualHit::COLUMN: {
            // The description holds one less than the number the factory takes, so 145 creates
            // projectile 146. The creature's id fills both id arguments of Fire.
            CProjectile* p = CProjectile::CreateProjectile(static_cast<WORD>(c.m_nType + 1), pSprite);
            p->Fire(pArea, nId, nId, pt.x, pt.y, p->GetTargetSize(pSprite), 0);
            break;
        }
        case EffectDisplay::SVisualHit::DOOR: {
            CProjectile* p = new CProjectileStagedAnimation(c.m_sMain, CResRef(), CString(), 0, 0);
            p->Fire(pArea, nId, nId, pt.x, pt.y, 0, 0);
            break;
        }
        case EffectDisplay::SVisualHit::SCHOOL: {
            CProjectile* p = CProjectile::CreateProjectile(static_cast<WORD>(c.m_nType + 1), pSprite);
            // Measured once, so that the posted message and the local projectile carry the same
            // size.
            const SHORT nSize = p->GetTargetSize(pSprite);
            // Of the kinds handled here, only this one also posts a message, with the same type,
            // point and ids as the projectile fired below.
            EffectSupport::Post(
                new CMessageFireProjectile(static_cast<WORD>(c.m_nType + 1), pt, nSize, nId, nId, 0));
            p->Fire(pArea, nId, nId, pt.x, pt.y, nSize, 0);
            break;
        }
    }
    return TRUE;
}

// Splits the number into a kind and a variant for the creature's hit effect: 1 to 3 are kind 0
// with variants 0 to 2, 8 is kind 2 with variant 1, and 10 is kind 4. Numbers outside 1 to 10 do
// nothing.
BOOL CGameEffectPlayHitEffect::ApplyEffect(CGameSprite* pSprite) {
    const LONG n = m_dwFlags;
    if (n >= 1 && n <= 3) {
        pSprite->PlayHitEffect(0, static_cast<BYTE>(n - 1), HIT_EXTRA_TICKS, 1);
    } else if (n >= 4 && n <= 6) {
        // 4, 5 and 6 all give the same hit, with no variant.
        pSprite->PlayHitEffect(1, 0, HIT_EXTRA_TICKS, 1);
    } else if (n >= 7 && n <= 9) {
        pSprite->PlayHitEffect(2, static_cast<BYTE>(n - 7), HIT_EXTRA_TICKS, 1);
    } else if (n == 10) {
        pSprite->PlayHitEffect(4, 0, HIT_EXTRA_TICKS, 1);
    }
    return TRUE;
}

// The sparkles stand a step from the creature toward the source, at four
// fifths of its picture's height, and change nothing on it.
BOOL CGameEffectSparkle::ApplyEffect(CGameSprite* pSprite) {
    m_done = TRUE;
    CGameArea* pArea = pSprite->m_pArea;
    const WORD nKind = static_cast<WORD>(m_dwFlags);
    // Only kinds 1 and 3 make sparkles; any other, 2 included, ends the effect with nothing shown.
    if (pArea == nullptr || (nKind != 1 && nKind != 3)) return TRUE;
    RECT rFrame = {0, 0, 0, 0};
    POINT ptCentre = {0, 0};
    pSprite->m_animation.GetCurrentFrameRect(rFrame, ptCentre, pSprite->m_posZ);
    // Multiplied before dividing, because 8 / 10 in whole numbers is 0. A frame 37 high gives 296
    // / 10 = 29.
    const LONG nHeight = (rFrame.bottom - rFrame.top) * 8 / 10;
    POINT pt = pSprite->m_pos;
    // A source of (-1, -1) means there is none; one coordinate of -1 alone still counts as a
    // source.
    const BOOL bSource = m_source.x != -1 || m_source.y != -1;
    // A source at the creature's own position gives no direction to step in, so it takes the fixed
    // step below instead.
    if (bSource && (m_source.x != pt.x || m_source.y != pt.y)) {
        POINT ptStep = {0, 0};
        pSprite->GetVectorToward(ptStep, m_source);
        pt.x += ptStep.x;
        pt.y += ptStep.y;
    } else {
        pt.y += 1;
    }
    const WORD nColour = static_cast<WORD>(m_effectAmount);
    CGameSparkle* pSparkle = nullptr;
    if (nKind == 1) {
        pSparkle = new CGameSparkle(nColour, CGameSparkle::TYPE_EXPLOSION, 25);
        pSparkle->SetExplosionPoint(m_source);
    } else {
        // The shower lasts as long as the effect would have.
        const LONGLONG nLeft = static_cast<LONGLONG>(m_duration) - static_cast<LONGLONG>(EffectSupport::GameTime());
        // The length is a 16-bit value, so the time left is held to its range before the cast: an
        // effect already past its end gives 0, and 70000 gives 65535 instead of wrapping to 4464.
        pSparkle = new CGameSparkle(nColour, CGameSparkle::TYPE_REPEAT,
                                    static_cast<WORD>(std::clamp<LONGLONG>(nLeft, 0, 65535)));
    }
    pSparkle->AddToArea(pArea, pt, nHeight, CGameObject::LIST_FRONT);
    return TRUE;
}

BOOL CGameEffectPlaySound::ApplyEffect(CGameSprite* pSprite) {
    PlaySound(m_res, pSprite);
    m_done = TRUE;
    return TRUE;
}

// The movie screen plays it over the world and returns there.
BOOL CGameEffectPlayMovie::ApplyEffect(CGameSprite* /*pSprite*/) {
    constexpr WORD RESTYPE_MOVIE = 2;
    // Set before the checks, so a movie that cannot be found ends the effect as well.
    m_done = TRUE;
    // The order matters: the game pointer is tested before its key table is used, and the name
    // before it is looked up.
    if (g_pKestraTalvik == nullptr || !m_res.IsValid() ||
        g_pKestraTalvik->cDimm.m_cKeyTable.FindKey(m_res, RESTYPE_MOVIE, TRUE) == nullptr) {
        return TRUE;
    }
    // The cast gives null if the screen is absent or of another type, and then no movie is played.
    auto* pProjector = dynamic_cast<CKestraProjectorDoor*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_PROJECTOR));
    if (pProjector != nullptr) pProjector->PlayMovie(m_res.GetResRefString());
    return TRUE;
}
