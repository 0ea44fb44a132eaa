// The spell states: a flag statistic for the pass, which movement, targeting
// and combat read, with the spell's overlay around the creature; and the
// effects that end such states. Entangle and grease exclude each other: the
// later of the two in a pass keeps its flag and its overlay.
#include "creatures/GameSprite.h"
#include "effects/EffectStates.h"
#include "effects/EffectSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageSpriteState.h"
#include "rules/DerivedStats.h"

using namespace EffectStates;

namespace {

constexpr BYTE OVERLAY_ENTANGLE = 1;
constexpr BYTE OVERLAY_SANCTUARY = 4;
constexpr BYTE OVERLAY_MINOR_GLOBE = 5;
constexpr BYTE OVERLAY_SHIELD = 6;
constexpr BYTE OVERLAY_WEB = 7;
constexpr BYTE OVERLAY_GREASE = 8;
// Where the creature keeps the grease overlay's cell.
constexpr int GREASE_CELL = 4;
constexpr int BASE_INTOXICATION = 108;

void ShowAndStop(CGameSprite* pSprite, BYTE nOverlay) {
    if (ShowOverlay(pSprite, nOverlay)) {
        EffectSupport::Post(new CMessageClearPath(pSprite->GetId(), pSprite->GetId()));
    }
}

}  // namespace

BOOL CGameEffectSanctuary::ApplyEffect(CGameSprite* pSprite) {
    FlagStat(pSprite->m_derivedStats, STAT_SANCTUARY) = 1;
    ShowOverlay(pSprite, OVERLAY_SANCTUARY);
    return TRUE;
}

BOOL CGameEffectEntangle::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    FlagStat(c, STAT_GREASE) = 0;
    HideOverlay(pSprite, OVERLAY_GREASE);
    FlagStat(c, STAT_ENTANGLE) = 1;
    ShowAndStop(pSprite, OVERLAY_ENTANGLE);
    pSprite->m_actionBreak = TRUE;
    return TRUE;
}

BOOL CGameEffectMinorGlobe::ApplyEffect(CGameSprite* pSprite) {
    FlagStat(pSprite->m_derivedStats, STAT_MINOR_GLOBE) = 1;
    ShowOverlay(pSprite, OVERLAY_MINOR_GLOBE);
    return TRUE;
}

BOOL CGameEffectShield::ApplyEffect(CGameSprite* pSprite) {
    if ((BaseState(pSprite) & STATE_DEAD) != 0) {
        m_done = TRUE;
        return TRUE;
    }
    FlagStat(pSprite->m_derivedStats, STAT_SHIELD) = 1;
    ShowOverlay(pSprite, OVERLAY_SHIELD);
    return TRUE;
}

BOOL CGameEffectWeb::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    FlagStat(c, STAT_WEB) = 1;
    ShowAndStop(pSprite, OVERLAY_WEB);
    FlagStat(c, STAT_HELD) = 1;
    c.m_generalState |= STATE_HELD;
    pSprite->m_actionBreak = TRUE;
    return TRUE;
}

BOOL CGameEffectGrease::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& c = pSprite->m_derivedStats;
    FlagStat(c, STAT_ENTANGLE) = 0;
    HideOverlay(pSprite, OVERLAY_ENTANGLE);
    FlagStat(c, STAT_GREASE) = 1;
    // Animations too large for the common grease puddle take the broad one.
    if (HasAnimationGroupA(pSprite)) {
        // The cells are made and bound first, so that their binding at the
        // first draw does not put the small cell back.
        pSprite->BindOverlayCells();
        CVidCell& vc = *pSprite->m_overlaysFirst[GREASE_CELL].m_pvc;
        if (vc.GetResRef().IsNotEqualText("GreaseB")) vc.SetResRef(CResRef("GreaseB"), FALSE, TRUE);
        vc.m_nCurrentFrame = 0;
    }
    ShowOverlay(pSprite, OVERLAY_GREASE);
    return TRUE;
}

BOOL CGameEffectImmobilize::ApplyEffect(CGameSprite* pSprite) {
    FlagStat(pSprite->m_derivedStats, STAT_IMMOBILE) = 1;
    return TRUE;
}

BOOL CGameEffectRemoveSanctuary::ApplyEffect(CGameSprite* pSprite) {
    RemoveOpcode(pSprite, 153, TRUE);
    FlagStat(pSprite->m_derivedStats, STAT_SANCTUARY) = 0;
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemovePanic::ApplyEffect(CGameSprite* pSprite) {
    ClearBoth(pSprite, STATE_PANIC);
    RemoveOpcode(pSprite, 24, TRUE);
    RemoveIcon(pSprite, 36, TRUE);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemoveHold::ApplyEffect(CGameSprite* pSprite) {
    FlagStat(pSprite->m_derivedStats, STAT_HELD) = 0;
    RemoveOpcode(pSprite, 109, TRUE);
    RemoveOpcode(pSprite, 175, TRUE);
    RemoveIcon(pSprite, 13, TRUE);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemoveMovementRate::ApplyEffect(CGameSprite* pSprite) {
    if (pSprite->m_animation.m_animation != nullptr) pSprite->m_animation.ResetMoveScale();
    RemoveOpcode(pSprite, 126, TRUE);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemoveIntoxication::ApplyEffect(CGameSprite* pSprite) {
    pSprite->BaseStat(BASE_INTOXICATION) = 0;
    pSprite->m_derivedStats.m_nIntoxication = 0;
    RemoveOpcode(pSprite, 94, TRUE);
    RemoveIcon(pSprite, 5, TRUE);
    m_done = TRUE;
    return TRUE;
}

BOOL CGameEffectRemoveCreature::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_bRemovePending = TRUE;
    return TRUE;
}
