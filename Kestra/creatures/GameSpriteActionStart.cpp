// What happens when a creature's action begins, when everything it was doing
// is dropped and when it picks a target. The bodies of the actions rely on
// the state that belongs to one action being fresh when it starts.
#include "KestraTalvik.h"
#include "animations/GameAnimationType.h"
#include "base/TkUtil.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteTargets.h"
#include "creatures/Spell.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"
#include "screens/KestraScreenDoor.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr SHORT ACTION_NONE = 0;
constexpr SHORT ACTION_DIALOG = 8;
constexpr SHORT ACTION_DISARM_TRAP = 28;
constexpr SHORT ACTION_SELECT_WEAPON_ABILITY = 92;
constexpr SHORT ACTION_LEAVE_OFF_SCREEN = 108;
constexpr SHORT ACTION_DIALOG_NOW = 137;
constexpr SHORT ACTION_LEAVE_OFF_SCREEN_NOW = 176;
constexpr SHORT ACTION_DIALOG_FORCED = 198;
// Actions during which a modal state (hiding, a song, searching for traps,
// turning undead) goes on.
constexpr SHORT MODAL_ACTIONS[] = {0, 13, 18, 22, 23, 33, 83, 84, 89, 90, 99, 215};
// Action-bar states that the end of a modal state leaves alone.
constexpr LONG KEPT_BAR_STATES[] = {101, 102, 103, 104, 105, 106, 111};
constexpr BYTE MODAL_SEARCH = 2;
constexpr BYTE MODAL_TURN_UNDEAD = 4;
constexpr BYTE MODAL_HIDING = 3;
// A start within two ticks of an order through the action bar flashes the
// markers.
constexpr SHORT ORDER_JUST_GIVEN = CGameSprite::ORDER_SCRIPT_DELAY - 2;
constexpr SHORT MARKER_FLASH_TICKS = 15;
constexpr int PATH_REQUEST_SPREAD = 8;

using MessagePosting::Post;

// T is deduced from both the table and the value, so the two must have exactly the same type: a
// SHORT looked up in a LONG table does not compile.
template <class T, size_t N>
BOOL Holds(const T (&a)[N], T n) {
    for (T v : a) {
        if (v == n) return TRUE;
    }
    return FALSE;
}

// Without a game the answer is FALSE, so SetCurrAction still decodes the action.
BOOL IsNoDecode(SHORT nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_cRuleTables.m_lNoDecode.FindById(nId) != nullptr;
}

}  // namespace

// SetCurrAction calls this for any non-empty action, so it must do nothing unless this very
// creature is the recorded opener and the bottom panel is still the container's.
void CGameSprite::CloseOwnContainerPanel() {
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    if (pGame == nullptr || pWorld == nullptr || pGame->m_idContainerOpener != m_id ||
        pWorld->GetBottomPanelId() != static_cast<LONG>(CScreenWorldDoor::PANEL_CONTAINER)) {
        return;
    }
    pWorld->CloseContainerPanel();
}

// The order of steps matters: whatever compares the old action with the new one has to run before
// m_currAction is overwritten, and Decode has to run after it, since it works on the stored copy.
void CGameSprite::SetCurrAction(const CAIAction& cAction) {
    const SHORT nNew = cAction.m_nId;
    // A member who turns to anything else leaves the container it has open.
    if (nNew != CAIAction::EMPTY_ACTION.m_nId) CloseOwnContainerPanel();
    // These resets run for the empty action too, so nothing left by the last action reaches the
    // next one, even across an idle step.
    m_lastPathGoal = {-1, -1};
    m_bInSwing = FALSE;
    m_nPathRequestTicks = 0;
    m_nActionTicks = 0;
    m_bCastingStarted = FALSE;
    m_bInterruptPending = FALSE;
    m_bSwingAllowed = 0;
    m_bOffHandSwing = FALSE;
    m_nPathCoreCount = 0;
    m_bCastingActive = FALSE;

    // Action 23 is in the table, so moving to a point keeps the modal state; action 28 is not, so
    // disarming a trap ends it.
    if (!Holds(MODAL_ACTIONS, nNew) && m_nModalState != 0) {
        if (m_nModalState == MODAL_SEARCH || m_nModalState == MODAL_TURN_UNDEAD) {
            m_nModalState = 0;
            CVntGame* pGame = Game();
            if (pGame != nullptr) {
                CVntButtonArray& cBar = pGame->m_cButtonArray;
                cBar.m_nSelectedType = CVntButtonArray::BUTTON_NONE;
                CKestraScreenDoor* pScreen = g_pKestraTalvik != nullptr
                                             ? static_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen())
                                             : nullptr;
                const int nPortrait = pGame->GetCharacterPortraitNum(m_id);
                // The bar is shared by the whole game, so it steps back only when the active
                // screen has this party member selected. A portrait number of -1 means a creature
                // outside the party, which must not match.
                if (pScreen != nullptr && nPortrait != -1 && pScreen->GetSelectedCharacter() == nPortrait &&
                    !Holds(KEPT_BAR_STATES, cBar.m_nState)) {
                    cBar.SetPreviousState();
                }
            }
        } else {
            // Hiding is the one state whose end is announced; the others that reach this branch
            // stop without a message.
            if (m_nModalState == MODAL_HIDING) FeedBack(FEEDBACK_MODAL_ENDED, 0, 0, 0, -1, 0);
            m_nModalState = 0;
        }
    }
    // Skipped only when an idle creature is given action 0 again.
    if (!IsIdle() || nNew != ACTION_NONE) SetDestinationMarker(cAction, m_actionQueue.GetHeadPosition());
    // Action 92 keeps the slot and ability already set; any other action, the empty one included,
    // goes back to the selected weapon.
    if (nNew != ACTION_SELECT_WEAPON_ABILITY) {
        m_currentItemSlot = m_equipment.m_selectedWeapon;
        m_currentItemAbility = static_cast<BYTE>(m_equipment.m_selectedWeaponAbility);
    }
    // Posts only on a change: 0 to 28 sends 1, 28 to 28 sends nothing, 28 to 0 sends 0.
    if (nNew == ACTION_DISARM_TRAP && m_currAction.m_nId != ACTION_DISARM_TRAP) {
        Post(new CMessageSetActionFlag(m_id, m_id, 1));
    } else if (m_currAction.m_nId == ACTION_DISARM_TRAP && nNew != ACTION_DISARM_TRAP) {
        Post(new CMessageSetActionFlag(m_id, m_id, 0));
    }
    m_currAction = cAction;
    m_anFeedbackWords[0] = FALSE;
    m_anFeedbackWords[1] = FALSE;

    // Five actions are posted by their number; any other posts 0, and only while something else is
    // recorded. With 8 recorded, starting 23 posts 0; with 0 recorded, it posts nothing.
    if (m_nReportedAction != nNew) {
        if (nNew == ACTION_DIALOG || nNew == ACTION_LEAVE_OFF_SCREEN || nNew == ACTION_DIALOG_NOW ||
            nNew == ACTION_LEAVE_OFF_SCREEN_NOW || nNew == ACTION_DIALOG_FORCED) {
            Post(new CMessageSetRecordedAction(m_id, m_id, nNew));
        } else if (m_nReportedAction != 0) {
            Post(new CMessageSetRecordedAction(m_id, m_id, 0));
        }
    }

    // The hold on the old target's marker has to go before its id is forgotten. Unlike in
    // SetTarget, the id is cleared whatever the drop returns.
    if (m_targetId != CGameObjectArray::INVALID_INDEX) {
        if (m_bSelected && CanAcceptOrders(FALSE)) DropTargetMarkerHold(this, TRUE);
        m_targetId = CGameObjectArray::INVALID_INDEX;
    }
    // The spell belongs to the creature and is deleted at every start; the item pointer is only
    // let go, not deleted.
    delete m_pCurrentSpell;
    m_pCurrentSpell = nullptr;
    m_pCurrentItem = nullptr;

    // A projectile prepared by the action before outlives the empty action
    // (an idle step between two steps of a cast); a real action discards it.
    if (nNew != ACTION_NONE) {
        m_anVoiceCounters[1] = 0;
        delete m_pCurrentProjectile;
        m_pCurrentProjectile = nullptr;
        m_bPathRequested = FALSE;
        if (!IsNoDecode(nNew)) m_currAction.Decode(this);
        // Replaces the zero set above, so only a real action gets a random count here.
        m_nPathRequestTicks = static_cast<SHORT>(RandomRange(PATH_REQUEST_SPREAD, -m_derivedStats.m_nLuck));
        m_nIdleTicks = 0;
        // A walking creature keeps its stride and a sleeping or dying one is not stood up; any
        // other sequence gives way to the ready one.
        if (m_nSequence != CGameAnimationType::SEQ_READY && m_nSequence != CGameAnimationType::SEQ_TWITCH &&
            m_nSequence != CGameAnimationType::SEQ_DIE && m_nSequence != CGameAnimationType::SEQ_SLEEP &&
            m_nSequence != CGameAnimationType::SEQ_WALK) {
            SetSequence(CGameAnimationType::SEQ_READY);
        }
        if (m_nOrderScriptDelay > ORDER_JUST_GIVEN) m_marker.m_nDestinationFlash = MARKER_FLASH_TICKS;
    }
}

// The current action is ended through SetCurrAction, so its clean-up of modal state, target and
// spell happens here as well.
void CGameSprite::ClearAllActions(LONG bShowStanding) {
    ClearActions(FALSE);
    ClearTriggers();
    SetCurrAction(CAIAction::EMPTY_ACTION);
    if (bShowStanding && m_nSequence != CGameAnimationType::SEQ_TURN && m_nSequence != CGameAnimationType::SEQ_TWITCH &&
        m_nSequence != CGameAnimationType::SEQ_SLEEP && m_nSequence != CGameAnimationType::SEQ_DIE &&
        GetVertListType() != LIST_TEXT) {
        Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_TURN));
    }
}

// A null target clears the current one. Asking for the same target again returns early, so its
// marker is not held twice.
void CGameSprite::SetTarget(CGameObject* pTarget) {
    const LONG nNew = pTarget != nullptr ? pTarget->GetId() : CGameObjectArray::INVALID_INDEX;
    if (nNew == m_targetId) return;
    const BOOL bMarks = m_bSelected && CanAcceptOrders(FALSE);
    // The helper is given only this creature, so m_targetId must still name the old target here.
    // If it refuses, the old target stays.
    if (m_targetId != CGameObjectArray::INVALID_INDEX && !DropTargetMarkerHold(this, bMarks)) return;
    if (pTarget != nullptr && pTarget->GetObjectType() == TYPE_SPRITE && bMarks) {
        CObjectMarker& cMarker = static_cast<CGameSprite*>(pTarget)->m_marker;
        cMarker.Hold(0);
        // Flashes only if the action has not yet counted a tick and the order is fresh.
        if (m_nActionTicks == 0 && m_nOrderScriptDelay > ORDER_JUST_GIVEN) cMarker.m_nTargetFlash = MARKER_FLASH_TICKS;
    }
    m_targetId = nNew;
}
