// The creature's action dispatch: one step of its current action by the
// action's id, the small actions carried out here, and the destination
// marker that follows its orders. Ids without a creature case go to the
// scripted base's dispatch.
#include <atomic>
#include <cstdint>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "WinTime.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteActionBodies.h"
#include "creatures/GameSpriteTargets.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"
#include "messages/MessageHandler.h"
#include "script/ActionIds.h"

namespace {

// Carries out one step of a creature's current action and keeps the marker of its destination.
// ExecuteAction offers the action's id to ExecuteCreatureCase, which handles it, passes it to
// ExecuteOrderCase, or reports FALSE so that the scripted base takes over; the resulting status is
// stored and returned. Cases that need another object take a share of it, and that share must be
// given back before the step ends. Changes that concern other machines or objects are mostly
// posted as messages. The marker methods read the current action together with the queue behind
// it.
constexpr SHORT LAST_CREATURE_ACTION = 277;
// An action with this id is not carried out: ExecuteAction puts the next one in its place first.
constexpr SHORT ACTION_DROPPED = 178;
constexpr LONG BAR_CHOOSING = 112;
// The random wait turns itself into this id once its length is drawn; ACTION_ARM_TIMER serves the
// random timer in the same way.
constexpr SHORT ACTION_PAUSE_SECONDS = 63;
constexpr SHORT ACTION_ARM_TIMER = 61;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_PROTECT_POINT = 27;
constexpr SHORT ACTION_PAUSE_TICKS = 83;
constexpr SHORT ACTION_FACE = 84;
constexpr SHORT ACTION_MOVE_THEN_NOTIFY = 88;
constexpr DWORD STATE_DEAD = 0x800;
constexpr WORD OPCODE_MORALE = 23;
constexpr WORD OPCODE_SET_SPEED = 53;
constexpr DWORD TIMING_PERMANENT = 1;
constexpr LONG TICKS_PER_SECOND = 15;
constexpr LONG CELL_WIDTH = 16;
constexpr LONG CELL_HEIGHT = 12;
constexpr char DEFAULT_POST_DIALOG[] = "multig";

using MessagePosting::Post;

// Once per cause, the internal errors ordinary data can reach.
void LogOnce(std::atomic<bool>& bLogged, const char* szText) {
    // exchange returns the old value, so even with several threads just one caller finds false and
    // logs. The text passes through "%s", so a percent sign in it is harmless.
    if (!bLogged.exchange(true)) PlatformLog("%s", szText);
}

// A random value between two, both included, whichever is the larger; wide,
// so that no pair of 32-bit values overflows on the way.
LONG RandomBetween(LONG nFirst, LONG nSecond) {
    const long long nLow = nFirst < nSecond ? nFirst : nSecond;
    const long long nHigh = nFirst < nSecond ? nSecond : nFirst;
    // The range is at least 1, so the remainder cannot divide by zero. For 5 and 2, nLow is 2 and
    // nRange is 4; a draw of 10 leaves 2 and gives 4.
    const long long nRange = nHigh - nLow + 1;
    return static_cast<LONG>(nLow + static_cast<long long>(WinRand()) % nRange);
}

// Null and objects that are not creatures count as not alive. The dead bit must be absent from
// both the base state and the derived state, so either one is enough to rule a creature out.
BOOL IsAliveCreature(CGameObject* pObject) {
    if (pObject == nullptr || pObject->GetObjectType() != CGameObject::TYPE_SPRITE) return FALSE;
    CGameSprite* p = static_cast<CGameSprite*>(pObject);
    return (p->GetBaseState() & STATE_DEAD) == 0 && (p->m_derivedStats.m_generalState & STATE_DEAD) == 0;
}

// Action 223: every item goes, each by its controller's hand, and the
// quick buttons of its abilities count nothing left.
void DestroyAllItems(CGameSprite& cSprite) {
    for (SHORT nSlot = 0; nSlot < CGameSpriteEquipment::NUM_SLOTS; nSlot++) {
        // The fist slot is passed over along with the empty ones, so no message is posted for it.
        if (nSlot == CGameSpriteEquipment::SLOT_FIST || cSprite.m_equipment.m_items[nSlot] == nullptr) continue;
        Post(new CMessageDestroySlotItem(nSlot, cSprite.GetId(), cSprite.GetId()));
        // A button is identified by slot and ability index together, so indexes 0 to 2 are set to
        // a count of zero one by one.
        for (SHORT nAbility = 0; nAbility < 3; nAbility++) {
            CButtonData cButton;
            cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
            cButton.m_abilityRef.m_slot = nSlot;
            cButton.m_abilityRef.m_abilityIndex = nAbility;
            cSprite.AdjustQuickSlotCount(cButton, 0, TRUE);
        }
    }
}

}  // namespace

SHORT CGameSprite::ExecuteAction() {
    // The swap comes before nId is read, so this same step already works on the next action. It is
    // made once, not in a loop.
    if (m_currAction.m_nId == ACTION_DROPPED) {
        CAIAction cNext;
        SetCurrAction(GetNextAction(cNext));
    }
    SHORT nStatus = ACTION_DONE;
    const SHORT nId = m_currAction.m_nId;
    // The tests run from left to right: an id outside 0 to 277 goes straight to the base, and so
    // does one for which the creature's cases return FALSE. The base's status then replaces
    // nStatus.
    if (nId < 0 || nId > LAST_CREATURE_ACTION || !ExecuteCreatureCase(nId, nStatus)) {
        nStatus = CGameAIBase::ExecuteAction();
    }
    m_nLastActionStatus = nStatus;
    return nStatus;
}

// The creature's cases; FALSE for an id that the scripted base answers.
BOOL CGameSprite::ExecuteCreatureCase(SHORT nId, SHORT& nStatus) {
    // A case that stores a share here must leave by break, not by return, because the share is
    // given back after the switch.
    CGameObject* pTarget = nullptr;
    // Cases that merely change a field can break without touching the status, and the action then
    // counts as finished.
    nStatus = ACTION_DONE;
    switch (nId) {
        case ActionId::NoAction:
            m_nIdleTicks++;
            break;
        case ActionId::Approach:
        case ActionId::CarryOn:
        case 127:
            break;
        case 6:
        case 12: {
            // The flags are static and so shared by all creatures; with one for each id, logging
            // action 6 does not silence action 12. The error status is given every time, logged or
            // not.
            static std::atomic<bool> s_bLogged6{false};
            static std::atomic<bool> s_bLogged12{false};
            if (nId == 6) {
                LogOnce(s_bLogged6, "Error: a creature has no body for action 6");
            } else {
                LogOnce(s_bLogged12, "Error: Tracking is not implemented");
            }
            nStatus = ACTION_ERROR;
            break;
        }
        case 8:
            // This method takes and releases its own shares, so pTarget stays null here.
            nStatus = StartDialogWithLiving();
            break;
        case 139:
            pTarget = GetTargetShare(TYPE_SPRITE);
            // A target that is not found stays null through the cast, and TalkTo answers null with
            // ACTION_ERROR.
            nStatus = TalkTo(static_cast<CGameSprite*>(pTarget));
            break;
        case ActionId::StartDialogNow:
        case ActionId::StartOwnDialogNow:
            pTarget = GetTargetShare(TYPE_SPRITE);
            // One body serves both ids and reads the id again from the current action: for 198 the
            // creature keeps its m_dialog, otherwise the dialog is loaded from the action's first
            // string.
            nStatus = CreatureActionBodies::StartDialogNow(*this, pTarget);
            break;
        case ActionId::SetDialog:
            nStatus = CreatureActionBodies::SetDialog(*this);
            break;
        case ActionId::StartSecondDialog:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = CreatureActionBodies::StartSecondDialog(*this, pTarget);
            break;
        case ActionId::EquipMostDamagingMelee:
            nStatus = EquipMostDamagingMelee();
            break;
        case ActionId::EquipRangedWeapon:
            nStatus = EquipRangedWeapon();
            break;
        case ActionId::DestroyAllItems:
            DestroyAllItems(*this);
            break;
        case 22:
        case 180:
        case 208:
        case 263:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = MoveToObject(pTarget);
            break;
        case ActionId::WalkTo:
        case ActionId::CombineVariablesLater:
        case 207:
        case 261:
            // The head of the queue is passed as the action that follows this one. The marker is
            // worked out again on each step, and ids 207 and 261 clear it, since
            // SetDestinationMarker does not count them as moves.
            SetDestinationMarker(m_currAction, m_actionQueue.GetHeadPosition());
            nStatus = MoveToPoint();
            break;
        case 47: {
            // This share is kept out of pTarget and released within the case, so the release after
            // the switch does not touch it.
            CGameObject* pLeader = GetActionTargetShare();
            nStatus = FollowObjectAtOffset(pLeader);
            if (pLeader != nullptr) ReleaseTargetShare(pLeader);
            break;
        }
        case 48:
            nStatus = JumpToActionPoint();
            break;
        case ActionId::Strike:
        case ActionId::FireSpellAt:
        case 105: {
            CTimingProbe* pProbe = g_pKestraTalvik != nullptr
                                       ? &g_pKestraTalvik->m_timingProbes[CTimingProbe::PROBE_ATTACK_DISPATCH]
                                       : nullptr;
            // The measured span covers the target lookup as well as the attack. Without an
            // application object there is no probe, and the attack runs untimed.
            if (pProbe != nullptr) pProbe->Start(GetTickCount());
            // The second lookup below runs only while pTarget is null, so it cannot overwrite a
            // share that is still held.
            pTarget = GetTargetShare(TYPE_SPRITE);
            // A party member's attack order asks once more: the first
            // resolution may have been refused for a far creature.
            if (pTarget == nullptr && nId != 105 && IsPartyMember()) pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = AttackObject(static_cast<CGameSprite*>(pTarget));
            if (pProbe != nullptr) pProbe->End(GetTickCount());
            break;
        }
        case 134:
            nStatus = AttackRetarget();
            break;
        case 34:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = UseItemAbilityOnObject(pTarget);
            break;
        case ActionId::ArriveAt:
            nStatus = UseItemAbilityOnPoint();
            break;
        case 29:
        case 184:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = RunAwayFromObject(pTarget);
            break;
        case 250:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = RunAwayFromObjectUnchecked(pTarget);
            break;
        case 27:
            SetDestinationMarker(m_currAction, m_actionQueue.GetHeadPosition());
            nStatus = ProtectPoint();
            break;
        case ActionId::Command:
            nStatus = Rest();
            break;
        case 10:
            nStatus = BecomeHostile();
            break;
        case 17:
            nStatus = AlertHearers();
            break;
        case ActionId::Escort:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = AttackEveryMatching(pTarget);
            break;
        case 87:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = ProtectObject(pTarget);
            break;
        case 89:
            nStatus = MoveAlongQueuedPath();
            break;
        case ActionId::Tint:
        case 130:
            nStatus = Wander();
            break;
        case 200:
            nStatus = WanderContinuously();
            break;
        case 100:
            nStatus = MoveRandomly();
            break;
        case 101:
            nStatus = MoveByDistance();
            break;
        case 215:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = MoveToFormationPosition(pTarget);
            break;
        case ActionId::CreateItems: {
            // Only the debug switch lets the test routine run: it is not for
            // scripts, nor for actions another player inserts.
            CVntGame* pGame = Game();
            if (pGame != nullptr && pGame->m_cOptions.m_bCheats) {
                // The low byte of the parameter is added to the character '0', so a parameter of 3
                // calls the routine with '3'.
                pGame->RunTestRoutine(static_cast<char>('0' + (m_currAction.m_nParam1 & 0xFF)));
            } else {
                static std::atomic<bool> s_bLogged{false};
                LogOnce(s_bLogged, "Action 69 asks for the test routine, which runs only with cheats on; not run");
            }
            break;
        }
        case 86: {
            BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);
            // The sense is reversed: a parameter of 0 sets the top bit of the fourth flag byte and
            // any other value clears it. Both masks leave the other seven bits alone.
            if (m_currAction.m_nParam1 == 0) {
                pFlags[3] |= 0x80;
            } else {
                pFlags[3] &= 0x7F;
            }
            break;
        }
        case 102:
        case 103:
        case 104: {
            ITEM_EFFECT cRecord;
            CGameEffect::ClearItemEffect(&cRecord, OPCODE_MORALE);
            // Action 104 lowers where the others raise: a parameter of 5 gives -5 for 104 and 5
            // for 102 and 103. Only 102 sets dwFlags to 1.
            cRecord.effectAmount = nId == 104 ? -m_currAction.m_nParam1 : m_currAction.m_nParam1;
            cRecord.dwFlags = nId == 102 ? 1 : 0;
            cRecord.durationType = TIMING_PERMANENT;
            memset(cRecord.res, 0, sizeof(cRecord.res));
            CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, m_pos, m_id, POINT{-1, -1});
            pTarget = GetTargetShare(TYPE_SPRITE);
            // The effect is built before the target is known. If either is null no message carries
            // the effect, so it is deleted here; deleting null does nothing.
            if (pTarget != nullptr && pEffect != nullptr) {
                Post(new CMessageAddEffect(pEffect, m_id, pTarget->GetId()));
            } else {
                delete pEffect;
            }
            break;
        }
        case 31:
        case 191:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = CastSpellAtObject(pTarget);
            break;
        case 95:
        case 192:
            nStatus = CastSpellAtPoint();
            break;
        case 13:
            nStatus = EnterClassModalState(2);
            break;
        case 18:
            nStatus = Hide();
            break;
        case 33:
            nStatus = EnterClassModalState(4);
            break;
        case 257:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = HideAlways();
            break;
        case 276: {
            // While the bar chooses from a list the choice is not taken again.
            CVntGame* pGame = Game();
            if (pGame != nullptr && pGame->m_cButtonArray.m_nState == BAR_CHOOSING) {
                nStatus = ACTION_DONE;
                break;
            }
            // Entering the state clears the actions, this one with them.
            const LONG nSong = m_currAction.m_nParam1;
            nStatus = EnterClassModalState(1);
            // The song is chosen only once the modal state has been entered, and the bar is
            // refreshed only when this creature owns it.
            if (nStatus == ACTION_DONE && pGame != nullptr) {
                pGame->m_cButtonArray.ChooseSong(nSong, m_id);
                if (IsBarOwner()) pGame->m_cButtonArray.UpdateState();
            }
            break;
        }
        case 147:
            nStatus = SpendActionSpell();
            break;
        case 135:
            if (g_pKestraTalvik != nullptr && World() != nullptr) {
                World()->m_nViewFollowId = m_id;
            }
            break;
        case 142:
            nStatus = UseDoor();
            break;
        case 25:
            pTarget = GetTargetShare(TYPE_SPRITE);
            nStatus = PickPocket(static_cast<CGameSprite*>(pTarget));
            break;
        case 28:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = DisarmTrap(pTarget);
            break;
        case 145:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = PickLock(pTarget);
            break;
        case 148:
            pTarget = GetTargetShare(TYPE_AIBASE);
            nStatus = ForceOpen(pTarget);
            break;
        case 112:
            nStatus = OpenContainer();
            break;
        case 146: {
            ITEM_EFFECT cRecord;
            CGameEffect::ClearItemEffect(&cRecord, OPCODE_SET_SPEED);
            // The creature is both source and target of this effect, so no share is needed and a
            // null effect is the one case to guard against.
            cRecord.effectAmount = m_currAction.m_nParam1;
            cRecord.durationType = TIMING_PERMANENT;
            memset(cRecord.res, 0, sizeof(cRecord.res));
            CGameEffect* pEffect = CGameEffect::CreateFromItemEffect(&cRecord, POINT{-1, -1}, -1, POINT{-1, -1});
            if (pEffect != nullptr) Post(new CMessageAddEffect(pEffect, m_id, m_id));
            break;
        }
        case 152: {
            // The copy gives all three writes below the same type, whatever happens to the current
            // action in between. The live and start types are replaced too, not just the current
            // one.
            const CAIObjectType cType(m_currAction.m_target);
            SetAITypeAll(cType, FALSE, FALSE);
            m_liveType = cType;
            m_startType = cType;
            break;
        }
        case 166:
            Post(new CMessageSetDialogCount(m_id, m_id, m_currAction.m_nParam1));
            break;
        case 175:
            SetPostDialog();
            break;
        case 179:
            // Only the low byte is kept, so a parameter of 256 stores 0.
            m_bTalkWaitAllowed = static_cast<BYTE>(m_currAction.m_nParam1 & 0xFF);
            break;
        case 182: {
            // Seconds from data: wide, and kept within what the count holds.
            const long long nTicks = static_cast<long long>(m_currAction.m_nParam1) * TICKS_PER_SECOND;
            // 10 seconds become 150 ticks. 200,000,000 seconds would be 3,000,000,000 ticks, which
            // is beyond 32 bits, so INT32_MAX is stored instead.
            m_nOrdersLockTicks = static_cast<LONG>(nTicks > INT32_MAX ? INT32_MAX : nTicks < INT32_MIN ? INT32_MIN : nTicks);
            break;
        }
        case 221:
        case 222:
            break;
        case ActionId::WaitBetween:
            // Rewriting the action in place makes the draw happen once: later steps find id 63
            // with a settled length in m_nParam1 and do not roll again.
            m_currAction.m_nId = ACTION_PAUSE_SECONDS;
            m_currAction.m_nParam1 = RandomBetween(m_currAction.m_nParam1, m_currAction.m_nParam2);
            nStatus = PauseForSeconds();
            break;
        case 232:
            m_currAction.m_nId = ACTION_ARM_TIMER;
            // The bounds are parameters 2 and 3, and the result replaces parameter 2; parameter 1
            // stays as it was for ArmScriptTimer.
            m_currAction.m_nParam2 = RandomBetween(m_currAction.m_nParam2, m_currAction.m_nParam3);
            nStatus = ArmScriptTimer();
            break;
        case 255: {
            pTarget = GetTargetShare(TYPE_SPRITE);
            if (pTarget == nullptr) {
                nStatus = ACTION_ERROR;
                break;
            }
            // Both positions are turned into cells of 16 by 12 before they are subtracted. From
            // (100, 60) to (180, 96) the cells are (6, 5) and (11, 8), so dx is -5, dy is -3 and
            // the squared distance is 34.
            const long long dx = m_pos.x / CELL_WIDTH - pTarget->m_pos.x / CELL_WIDTH;
            const long long dy = m_pos.y / CELL_HEIGHT - pTarget->m_pos.y / CELL_HEIGHT;
            // Widening before adding 1 keeps the largest parameter from overflowing. For a squared
            // distance of 34, a parameter of 5 gives 36 and picks melee, while 4 gives 25 and
            // picks the ranged weapon.
            const long long nReach = static_cast<long long>(m_currAction.m_nParam1) + 1;
            nStatus = dx * dx + dy * dy <= nReach * nReach ? EquipMostDamagingMelee() : EquipRangedWeapon();
            break;
        }
        case 256:
            // IsInDialogReach reads this as a distance in cells when StartDialog asks; 0 brings
            // back the rule based on personal space and sight. TalkTo does not use the range.
            m_nDialogRange = m_currAction.m_nParam1;
            break;
        case 269:
            // The point (0, 0) stands for "no point given", and the creature's own position is
            // used instead.
            m_posRangeCentre = m_currAction.m_ptParam.x == 0 && m_currAction.m_ptParam.y == 0 ? m_pos
                                                                                            : m_currAction.m_ptParam;
            break;
        case ActionId::TurnBy: {
            // Directions run from 0 to 15. The remainder of a negative sum is negative, so 16 is
            // added before the second remainder: 2 turned by -5 gives -3 and then 13, while 14
            // turned by 5 gives 3.
            const long long nFacing = (static_cast<long long>(m_nDirectionWanted) + m_currAction.m_nParam1) % 16;
            SetDirection(static_cast<SHORT>((nFacing + 16) % 16));
            const BOOL bNowhere = m_pos.x == -1 && m_pos.y == -1 && m_pArea == nullptr;
            // The turn itself is made in any case; the update is posted only for a creature that
            // has a place in the world and is controlled on this machine.
            if (!bNowhere && IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
            break;
        }
        default:
            // No share has been taken on this path, so returning directly skips nothing. A FALSE
            // from here makes ExecuteAction try the scripted base.
            return ExecuteOrderCase(nId, nStatus);
    }
    // The one release for all cases that filled pTarget. It comes after their work because they
    // use the pointer until then.
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    return TRUE;
}

// Action 8: the target when it lives, else the first living party member
// in portrait order.
SHORT CGameSprite::StartDialogWithLiving() {
    CGameObject* pTarget = GetTargetShare(TYPE_SPRITE);
    if (IsAliveCreature(pTarget)) {
        // Once a living target is found its status is final: if StartDialog fails, the party is
        // not tried. The share is held until the call returns.
        const SHORT nStatus = StartDialog(static_cast<CGameSprite*>(pTarget));
        ReleaseObject(pTarget->GetId());
        return nStatus;
    }
    // A target that is dead still holds a share, which is given back before the party is searched.
    if (pTarget != nullptr) ReleaseObject(pTarget->GetId());
    CVntGame* pGame = Game();
    for (int n = 0; pGame != nullptr && n < pGame->m_nCharacters; n++) {
        const LONG nMember = pGame->GetPortraitCharacterId(n);
        CGameObject* pMember = nullptr;
        // An empty portrait entry is caught before the object array is asked. When no share was
        // obtained there is nothing to release, so the loop simply goes on.
        if (nMember == CGameObjectArray::INVALID_INDEX ||
            pGame->m_cObjectArray.GetShareWaiting(nMember, CGameObjectArray::THREAD_ASYNCH, &pMember) !=
                CGameObjectArray::SUCCESS) {
            continue;
        }
        if (IsAliveCreature(pMember)) {
            const SHORT nStatus = StartDialog(static_cast<CGameSprite*>(pMember));
            pGame->m_cObjectArray.ReleaseShare(nMember, CGameObjectArray::THREAD_ASYNCH);
            return nStatus;
        }
        // Members passed over are released as well, so the loop holds at most one share at a time.
        pGame->m_cObjectArray.ReleaseShare(nMember, CGameObjectArray::THREAD_ASYNCH);
    }
    static std::atomic<bool> s_bLogged{false};
    LogOnce(s_bLogged, "Error: Couldn't get a sprite to start dialog with");
    return ACTION_ERROR;
}

// Action 175: the dialog a party member speaks after it leaves, by its
// script name.
void CGameSprite::SetPostDialog() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const C2DArray& cTable = pGame->m_cRuleTables.m_tPDIALOG;
    const CString& sValue = cTable.GetAt("POST_DIALOG_FILE", static_cast<LPCSTR>(GetAIType()->m_sName));
    // The table's default value means that it has no entry for this name, and the common dialog is
    // used in its place.
    m_dialog = sValue == cTable.GetDefaultValue() ? CResRef(DEFAULT_POST_DIALOG) : CResRef(sValue);
    // The creature here already has its new dialog; in a session the message carries it to the
    // others.
    if (SessionOpen()) Post(new CMessageSetDialog(m_id, m_id, m_dialog));
}

// ---- Destination markers ----

void CGameSprite::SetDestinationMarker(const CAIAction& cAction, POSITION posNext) {
    // Throughout this method posNext is the queue position just behind pAction, or null at the
    // end. The point (-1, -1) means that no marker is shown.
    const CAIAction* pAction = &cAction;
    // Waits and turns are looked through to the action behind them.
    while (pAction->m_nId == ACTION_PAUSE_TICKS || pAction->m_nId == ACTION_FACE) {
        if (posNext == nullptr) {
            m_posOrderMarker = {-1, -1};
            return;
        }
        // GetNext also moves posNext on, so pAction and posNext advance together.
        pAction = m_actionQueue.GetNext(posNext);
    }
    // A point to protect is a final destination, so it is marked without looking at what follows,
    // for group orders too.
    if (pAction->m_nId == ACTION_PROTECT_POINT) {
        m_posOrderMarker = pAction->m_ptParam;
        return;
    }
    if (pAction->m_nId != ACTION_MOVE_TO_POINT && pAction->m_nId != ACTION_MOVE_THEN_NOTIFY) {
        m_posOrderMarker = {-1, -1};
        return;
    }
    // A run of moves ends its marker at the last of them.
    while (posNext != nullptr) {
        // The look ahead uses a copy, and posNext moves only when the action behind is a move as
        // well. Moves to A, B and C followed by an attack mark C; a pause between A and B ends the
        // run at A.
        POSITION pos = posNext;
        const CAIAction* pBehind = m_actionQueue.GetNext(pos);
        if (pBehind->m_nId != ACTION_MOVE_TO_POINT && pBehind->m_nId != ACTION_MOVE_THEN_NOTIFY) {
            // A group order places its members' markers itself.
            if (!m_bGroupOrder) m_posOrderMarker = pAction->m_ptParam;
            return;
        }
        pAction = pBehind;
        posNext = pos;
    }
    // Reached when nothing but moves is left up to the end of the queue, or when the queue is
    // empty: the last move's point is marked.
    m_posOrderMarker = pAction->m_ptParam;
}

void CGameSprite::UpdateOrderMarkers(const CAIAction& cAction, POSITION posNext) {
    // Under a group order both the marker and m_targetId stay as they are.
    if (m_bGroupOrder) return;
    SetDestinationMarker(cAction, posNext);
    // Only a plain move or a point to protect can give up the stored target; for any other action,
    // or with no target set, the work ends here.
    if ((cAction.m_nId != ACTION_MOVE_TO_POINT && cAction.m_nId != ACTION_PROTECT_POINT) ||
        m_targetId == CGameObjectArray::INVALID_INDEX) {
        return;
    }
    // The conditions run from left to right, so DropTargetMarkerHold is called only for a selected
    // creature that accepts orders. If it returns FALSE the target is kept; in all other cases the
    // target is cleared below.
    if (m_bSelected && CanAcceptOrders(FALSE) && !DropTargetMarkerHold(this, TRUE)) return;
    m_targetId = CGameObjectArray::INVALID_INDEX;
}
