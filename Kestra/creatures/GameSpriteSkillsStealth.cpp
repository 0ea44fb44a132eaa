// Hiding and the modal states a creature enters by action: hiding with a
// stealth roll against the light and the enemies in sight, hiding without
// one, the three class-bound states, and becoming invisible again once no
// enemy is near.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "base/TkUtil.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "script/AIObjectType.h"

namespace {

// Hiding runs from Hide or HideAlways into BecomeHidden, or into FailToHide when the attempt is
// refused, and both set the modal state through SetModalState, which also keeps the button bar in
// step. m_bHidden records the outcome and makes a repeated order end at once. The invisibility
// itself is a timed effect the creature posts to itself. RehideIfUnobserved stands apart: it
// touches neither the modal state nor m_bHidden and sets a bit in the derived state directly.
constexpr BYTE MODAL_NONE = 0;
constexpr BYTE MODAL_HIDING = 3;
constexpr LONG MODAL_COOLDOWN = 90;
constexpr BYTE BUTTON_HIDDEN = 11;
constexpr WORD FEEDBACK_HIDE_FAILED = 13;
constexpr WORD FEEDBACK_HIDDEN = 17;
constexpr WORD OPCODE_INVISIBLE = 20;
constexpr WORD TIMING_ABSOLUTE = 4096;
constexpr DWORD HIDE_TICKS = 300;
constexpr DWORD STATE_INVISIBLE = 0x10;
constexpr DWORD STATE_REHIDE = 0x400000;
constexpr LONG REHIDE_RANGE = 400;
constexpr BYTE OPPOSING_TYPES = 0x31;
constexpr BYTE CLASS_THIEF = 4;
// Set while the creature is deactivated: it hides without sound or line.
constexpr DWORD BASESTATS_QUIET = CGAMESPRITE_BASESTATS_DEACTIVATED;
// Bar states in which a modal state's end leaves the bar as it is.
const LONG KEPT_BAR_STATES[] = {101, 102, 103, 104, 105, 106, 111};

// Shorter class lists are filled up with zeros, which the lookup skips, so class 0 matches no
// state. A class may stand in several rows, as 15 does for states 2 and 4.
struct SClassState {
    BYTE nState;
    BYTE aClasses[7];
};
const SClassState CLASS_STATES[] = {
    {2, {4, 9, 10, 13, 15}},
    {4, {3, 6, 8, 14, 15, 17, 18}},
    {1, {5}},
};

using MessagePosting::Post;

// A spell, item or skill of the bar waits for its target: a hide order
// given meanwhile is not taken.
BOOL CursorActionPending() {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_nTargetingMode != 0;
}

}  // namespace

BOOL CGameSprite::IsBarOwner() {
    CVntGame* pGame = Game();
    return pGame != nullptr && m_bSelected && pGame->GetCharacterPortraitNum(m_id) != -1;
}

void CGameSprite::SetModalState(BYTE nState) {
    // Must run before the new state is stored, because it compares the two; setting hiding again
    // while hiding reports nothing.
    if (m_nModalState != nState && m_nModalState == MODAL_HIDING) FeedBack(FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
    m_nModalState = nState;
    CVntGame* pGame = Game();
    if (nState == MODAL_NONE) {
        // Set ahead of the null test, so the cooldown starts even without a game.
        m_nActionBarRestore = MODAL_COOLDOWN;
        if (pGame == nullptr) return;
        pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
        if (!IsBarOwner()) return;
        for (LONG n : KEPT_BAR_STATES) {
            if (pGame->m_cButtonArray.m_nState == n) return;
        }
        pGame->m_cButtonArray.SetPreviousState();
    } else if (nState == MODAL_HIDING) {
        if (pGame != nullptr) pGame->m_cButtonArray.m_nSelectedType = BUTTON_HIDDEN;
    } else {
        // Unlike hiding, these states drop the creature's actions when they begin.
        ClearActions(0);
        if (pGame != nullptr && IsBarOwner()) {
            pGame->m_cButtonArray.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
            pGame->m_nTargetingMode = 0;
            pGame->m_cButtonArray.UpdateState();
        }
    }
}

void CGameSprite::BecomeHidden(BOOL bQuiet) {
    SetModalState(MODAL_HIDING);
    if (!bQuiet) {
        PlaySoundForAll(CResRef("ACT_07"));
        FeedBack(FEEDBACK_HIDDEN, 0, 0, 0, -1, 0);
    }
    ITEM_EFFECT cRecord;
    CGameEffect::ClearItemEffect(&cRecord, OPCODE_INVISIBLE);
    memset(cRecord.res, 0, sizeof(cRecord.res));
    cRecord.effectAmount = 1;
    cRecord.dwFlags = 0;
    cRecord.durationType = TIMING_ABSOLUTE;
    CVntGame* pGame = Game();
    // The timing is absolute, so the field holds the tick of expiry: at game time 1000 it is 1300.
    cRecord.duration = (pGame != nullptr ? pGame->m_worldTime.m_gameTime : 0) + HIDE_TICKS;
    if (CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1})) {
        Post(new CMessageAddEffect(pEffect, m_id, m_id));
    }
    m_nHideTimer = 0;
    m_bHidden = TRUE;
}

void CGameSprite::FailToHide() {
    // If the creature was still in the hiding state, this adds the message that the state ended
    // before the one for the failure.
    SetModalState(MODAL_NONE);
    FeedBack(FEEDBACK_HIDE_FAILED, 0, 0, 0, -1, 0);
    m_bHidden = FALSE;
}

SHORT CGameSprite::Hide() {
    if (m_bHidden) return ACTION_DONE;
    // Luck moves the roll but never out of 1..100: a lucky creature still
    // fails a threshold of 0, an unlucky one meets the critical 100.
    const LONG r = RandomRange(100, -m_derivedStats.m_nLuck) + 1;
    // A 100 fails whatever the threshold. It comes before the cursor test, so it ends the modal
    // state even while a target is awaited, whereas a pending cursor with any other roll changes
    // nothing.
    if (r == 100) {
        FailToHide();
        return ACTION_DONE;
    }
    if (CursorActionPending()) return ACTION_DONE;
    BYTE nNew = 0;
    BYTE nOld = 0;
    m_typeAI.GetDualClasses(&nNew, &nOld);
    // A dual-classed creature whose old class is thief cannot hide until that class is active
    // again.
    if (nNew != nOld && nOld == CLASS_THIEF && !m_typeAI.HasActiveClass(CLASS_THIEF, TRUE)) {
        FailToHide();
        return ACTION_DONE;
    }
    // What ends a hiding at the periodic check refuses it at the start too.
    if (m_derivedStats.m_abDisabledButtons[0] != 0) {
        FailToHide();
        return ACTION_DONE;
    }
    const LONG nEnemy = m_pArea != nullptr ? m_pArea->GetNearest(m_id, m_typeAI.GetEnemyType(), GetVisualRange(),
                                                                 GetVisibleTerrainTable(), TRUE, TRUE, TRUE, 0)
                                           : CGameObjectArray::INVALID_INDEX;
    const LONG m = GetLightStealthModifier();
    // Bright light lowers the threshold and darkness raises it. With a skill of 80, white light
    // gives a modifier of 50 and a threshold of 40; black gives -38 and 110, which every roll left
    // at this point meets.
    const LONG t = static_cast<LONG>(m_derivedStats.m_nMoveSilently) * (100 - m) / 100;
    // An enemy in sight spoils even a good roll. Without an area there is none to find, and the
    // light counts as white.
    if (r <= t && nEnemy == CGameObjectArray::INVALID_INDEX) {
        BecomeHidden(FALSE);
    } else {
        FailToHide();
    }
    return ACTION_DONE;
}

SHORT CGameSprite::HideAlways() {
    if (m_bHidden || CursorActionPending()) return ACTION_DONE;
    // No roll, light or enemy counts here; a deactivated creature merely hides silently.
    BecomeHidden(BaseStat(BASESTATS_QUIET) != 0);
    return ACTION_DONE;
}

SHORT CGameSprite::EnterClassModalState(BYTE nState) {
    for (const SClassState& c : CLASS_STATES) {
        if (c.nState != nState) continue;
        for (BYTE nClass : c.aClasses) {
            if (nClass != 0 && nClass == m_typeAI.m_nClass) {
                SetModalState(nState);
                return ACTION_DONE;
            }
        }
    }
    // A class not listed for the state gets an error and keeps its present modal state.
    return ACTION_ERROR;
}

void CGameSprite::RehideIfUnobserved() {
    if (m_pArea == nullptr || m_posVertList == nullptr) return;
    const DWORD nState = m_derivedStats.m_generalState;
    // Goes on only for a creature that has the rehide bit and is not invisible already.
    if ((nState & STATE_REHIDE) == 0 || (nState & STATE_INVISIBLE) != 0) return;
    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRangeFromPoint(m_pos, CAIObjectType(), REHIDE_RANGE, GetHearingTerrainTable(), lIds, TRUE, FALSE);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    for (POSITION pos = lIds.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = lIds.GetNext(pos);
        CGameObject* pObject = nullptr;
        if (pGame->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) !=
            CGameObjectArray::SUCCESS) {
            // An object that cannot be taken counts as no enemy.
            continue;
        }
        const BOOL bEnemy = (pObject->GetObjectType() & OPPOSING_TYPES) != 0 && pObject->GetAIType()->IsEnemyOf(m_typeAI);
        // The verdict is stored before the release and acted on after it, so the early return
        // leaves no share held.
        pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        if (bEnemy) return;
    }
    // Reached only when no enemy was found in range; no effect is posted, so there is no expiry as
    // in BecomeHidden.
    m_derivedStats.m_generalState |= STATE_INVISIBLE;
}
