// The per-tick driver of a scripted object: the staggered timers and script
// passes, the queue of actions and the current action.
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageScriptState.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "messages/MessageHandler.h"

namespace {

// Actions that the restricted pass and the session rules know by id.
constexpr SHORT ACTION_WALK = 23;
constexpr SHORT ACTION_TALK = 27;
constexpr SHORT ACTION_FOLLOW = 87;
constexpr SHORT ACTION_LEAVE_AREA = 110;

// The world-time period (in ticks shifted right by 2) at which an object's
// reaction base is reset.
constexpr DWORD REACTION_RESET_PERIOD = 900;
constexpr LONG REACTION_BASE_RESET = 11;

using MessagePosting::Post;

// With no game there is no instant list, so the answer is FALSE and the loop that closes ProcessAI
// does not run.
BOOL IsInstant(SHORT nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_cRuleTables.m_lInstant.FindById(nId) != nullptr;
}

// With no game this answers FALSE, so SetCurrAction decodes the action.
BOOL IsNoDecode(SHORT nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->m_cRuleTables.m_lNoDecode.FindById(nId) != nullptr;
}

BOOL IsPartyMember(LONG nId) {
    CVntGame* pGame = Game();
    return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1;
}

// Equal in the seven type bytes and the instance.
BOOL SameObject(const CAIObjectType& a, const CAIObjectType& b) {
    return a.m_nEA == b.m_nEA && a.m_nGeneral == b.m_nGeneral && a.m_nRace == b.m_nRace && a.m_nClass == b.m_nClass &&
           a.m_nSpecific == b.m_nSpecific && a.m_nAlign == b.m_nAlign && a.m_nGender == b.m_nGender &&
           a.m_nInstance == b.m_nInstance;
}

// No response, an empty one, or one whose last action is ACTION_CONTINUE lets the next script slot
// be evaluated. Anything else ends the pass at its slot.
BOOL GoesOn(const CAIResponse* pResponse) {
    return pResponse == nullptr || pResponse->m_actions.IsEmpty() ||
           pResponse->EndsWithAction(CAIResponse::ACTION_CONTINUE);
}

}  // namespace

// ---- The driver ----

void CGameAIBase::ProcessAI() {
    const BOOL bSession = SessionOpen();
    // In a session only the machine that controls the object drives it. The others leave before
    // any timer, script or action is touched.
    if (bSession && !IsControlledHere()) return;

    // Scripts that were turned off stay off while actions remain. The flag is cleared once the
    // object is idle and the queue yields nothing more.
    if (IsIdle()) {
        if (!m_actionQueue.IsEmpty()) {
            TakeNextAction();
            if (IsIdle()) m_bScriptsOff = 0;
        } else {
            m_bScriptsOff = 0;
        }
    }
    // One number from 0 to 32766 is drawn per call, before any script or action runs, and also
    // while time stands still.
    m_nRandom = WinRand() % 32767;

    CVntGame* pGame = Game();
    const BOOL bTimeRuns = pGame != nullptr && pGame->m_worldTime.m_active;
    // m_bRunScriptsNow opens this branch even while world time stands still. m_bForceScripts does
    // not, so it waits for time to run and then brings the pass forward.
    if (bTimeRuns || m_bRunScriptsNow) {
        m_nTicks++;
        const DWORD nId = static_cast<DWORD>(m_id);
        // The id shifts the ticks so that objects do not all work at once. Id 37 updates its
        // timers on ticks 7, 22 and 37 (remainder 7 of 15) and runs its scripts on ticks 5, 21 and
        // 37 (remainder 5 of 16). Timers go first, so one that expires on a shared tick is seen by
        // that tick's pass.
        if (m_nTicks % 15 == nId % 15) UpdateTimers(1);
        if (m_nTicks % 16 == nId % 16 || m_bRunScriptsNow || m_bForceScripts) {
            m_bRunScriptsNow = 0;
            m_bForceScripts = 0;
            m_nScriptChances++;
            // A busy object with no news may skip its pass, but at most MAX_SKIPPED_PASSES times
            // in a row. A pending trigger or a remaining extra pass makes the scripts run.
            if (!IsIdle() && m_pendingTriggers.IsEmpty() && m_nSkippedPasses < MAX_SKIPPED_PASSES &&
                m_nExtraPasses <= 0) {
                m_nSkippedPasses++;
            } else {
                // This is read before ProcessScripts, which may empty the trigger list. The pass
                // about to run already uses up one of the extra passes.
                if (!m_pendingTriggers.IsEmpty()) m_nExtraPasses = EXTRA_PASSES;
                ProcessScripts();
                if (m_nExtraPasses > 0) m_nExtraPasses--;
                m_nSkippedPasses = 0;
            }
        }
        // A response inserted by the pass just above is picked up here, so an idle object starts
        // on it in the same tick.
        if (IsIdle()) TakeNextAction();
        // An object that has joined an area acts once the area has put it in
        // its list. The game's script object belongs to no area at all: its
        // actions run as they come, or they would wait for the next pause.
        if (m_pArea != nullptr && m_posVertList == nullptr) return;
        ProcessAction();
        // ProcessAction leaves the count at zero only when it has taken another action. A count
        // above zero means the current action is still running, and nothing may follow it in this
        // update.
        if (m_nActionTicks != 0) return;
    } else if (IsIdle()) {
        // While time stands still an idle object still takes its next action, but only an instant
        // one is carried out, by the loop below.
        TakeNextAction();
    }
    // Actions that take no time follow at once. One that reports it is still
    // running (its ticks count on) waits for the next update: repeating it
    // here would never end.
    while (IsInstant(m_currAction.m_nId) && !(bSession && m_currAction.m_nId == ACTION_LEAVE_AREA)) {
        ProcessAction();
        if (m_nActionTicks != 0) break;
    }
}

// Evaluates the script slots in order and joins their responses into one, until a slot gives a
// response that does not go on. Each response from Evaluate is owned here and deleted on every
// path.
void CGameAIBase::ProcessScripts() {
    if (m_bScriptsOff) return;
    if (GetObjectType() == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        const BYTE nEA = GetAIType()->m_nEA;
        if ((pSprite->m_derivedStats.m_generalState & 0x2000) != 0 && pSprite->m_startType.m_nEA > 30 &&
            (nEA == 4 || nEA == 5 || nEA == 7)) {
            return;
        }
    }
    // An action whose last status was ACTION_NORMAL shuts the scripts out until it reports another
    // status.
    if (m_nLastActionStatus == ACTION_NORMAL) return;

    // The last-object fields are brought up to date first, because the scripts are evaluated
    // against this object.
    ProcessPendingTriggers();
    CAIResponse* pResponse = m_pScripts[0] != nullptr ? m_pScripts[0]->Evaluate(m_pendingTriggers, this) : nullptr;

    CVntGame* pGame = Game();
    const SHORT nAction = m_currAction.m_nId;
    // In these cases only slot 0 counts: its response may replace the current action, but the
    // later slots are not evaluated. Without a response the triggers stay in the list for a later
    // pass.
    if ((pGame != nullptr && pGame->m_bScriptsEnabled == 0 && IsPartyMember(m_id)) || nAction == ACTION_TALK ||
        nAction == ACTION_FOLLOW || (nAction == ACTION_WALK && m_currAction.m_nParam3 == 1)) {
        if (pResponse != nullptr && !pResponse->m_actions.IsEmpty()) {
            pResponse->m_nScriptSlot = 0;
            InsertResponse(*pResponse, TRUE, TRUE);
            m_pendingTriggers.DeleteAll();
        }
        delete pResponse;
        return;
    }

    CAIResponse cAll;
    if (pResponse != nullptr) cAll.Append(*pResponse);
    BOOL bGoesOn = GoesOn(pResponse);
    SHORT nSlot = 0;
    // nSlot follows i even through empty slots, which leave bGoesOn as it was. If slot 0 ends with
    // ACTION_CONTINUE, slot 1 is empty and slot 2 gives a final response, cAll holds the actions
    // of slots 0 and 2 and is marked with slot 2.
    for (SHORT i = 1; i < NUM_SCRIPT_SLOTS && bGoesOn; i++) {
        delete pResponse;
        pResponse = nullptr;
        nSlot++;
        if (m_pScripts[i] != nullptr && !m_pScripts[i]->m_blocks.IsEmpty()) {
            pResponse = m_pScripts[i]->Evaluate(m_pendingTriggers, this);
            cAll.Append(*pResponse);
            bGoesOn = GoesOn(pResponse);
        }
    }
    if (!cAll.m_actions.IsEmpty()) {
        cAll.m_nScriptSlot = nSlot;
        InsertResponse(cAll, TRUE, TRUE);
        m_pendingTriggers.DeleteAll();
    }
    delete pResponse;
}

void CGameAIBase::InsertResponse(const CAIResponse& cResponse, BOOL bSkipIfRunning, BOOL bClearFirst) {
    // A block whose condition stays true is chosen again on pass after pass. Leaving it alone
    // while it runs keeps its actions from starting over each time. Only block and slot are
    // compared, so a different response of the same block is also held back. Negative indices mean
    // that no block is running.
    if (bSkipIfRunning && m_nCurrBlock >= 0 && m_nCurrScriptSlot >= 0 && m_nCurrBlock == cResponse.m_nBlockIndex &&
        m_nCurrScriptSlot == cResponse.m_nScriptSlot) {
        return;
    }
    if (bClearFirst) ClearActions(0);
    m_nCurrResponse = cResponse.m_nResponseIndex;
    m_nCurrBlock = cResponse.m_nBlockIndex;
    m_nCurrScriptSlot = cResponse.m_nScriptSlot;
    // Lets ProcessAction give up a current action that answers ACTION_INTERRUPTABLE. SetCurrAction
    // clears the flag again.
    m_bInterruptPending = 1;
    for (POSITION pos = cResponse.m_actions.GetHeadPosition(); pos != nullptr;) {
        AddAction(*cResponse.m_actions.GetNext(pos));
    }
}

// ---- Pending triggers and timers ----

void CGameAIBase::RecordLastObject(CAIObjectType& cLast, const CAITrigger& cTrigger, SHORT nEventId, BOOL bPartyRule) {
    // An object already on record is not stored again, and no message is posted for it.
    if (SameObject(cLast, cTrigger.m_object)) return;
    // Under the party rule one party member does not record another. Only trigger 2 asks for this.
    if (bPartyRule && IsPartyMember(m_id) && IsPartyMember(cTrigger.m_object.m_nInstance)) return;
    cLast = cTrigger.m_object;
    Post(new CMessageSetTriggerObject(cTrigger.m_object, nEventId, m_id, m_id));
}

void CGameAIBase::ProcessPendingTriggers() {
    CVntGame* pGame = Game();
    // The shift makes the test hold for four ticks in every 3600, such as 3600 to 3603, where the
    // shifted time is 900.
    if (pGame != nullptr && ((pGame->m_worldTime.m_gameTime >> 2) % REACTION_RESET_PERIOD) == 0) {
        Post(new CMessageSetRatingBase(m_id, m_id, REACTION_BASE_RESET));
    }
    for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
        CAITrigger* pTrigger = m_pendingTriggers.GetNext(pos);
        // Triggers can outlast a pass that gave no response. The flag keeps each from being
        // recorded twice.
        if ((pTrigger->m_dwFlags & TRIGGER_FLAG_PROCESSED) != 0) continue;
        pTrigger->m_dwFlags |= TRIGGER_FLAG_PROCESSED;
        switch (pTrigger->m_nId) {
            case 2:
                m_nLastEventParam = pTrigger->m_nParam1;
                SetAutoPauseInfo(2);
                RecordLastObject(m_lastObject0, *pTrigger, 2, TRUE);
                break;
            case 3:
                RecordLastObject(m_lastObject6, *pTrigger, 3, FALSE);
                break;
            case 6:
                RecordLastObject(m_lastObject1, *pTrigger, 6, FALSE);
                break;
            case 7:
                RecordLastObject(m_lastObject9, *pTrigger, 7, FALSE);
                break;
            case 32:
                m_nLastEventParam = pTrigger->m_nParam1;
                SetAutoPauseInfo(4);
                RecordLastObject(m_lastObject5, *pTrigger, 32, FALSE);
                break;
            case 47:
                RecordLastObject(m_lastObject10, *pTrigger, 47, FALSE);
                break;
            default:
                break;
        }
        // This comes on top of the switch: a trigger whose id is listed also updates
        // m_lastObject7, posted under event id 0.
        if (pGame != nullptr && pGame->m_cTriggerObjectIds.FindById(pTrigger->m_nId) != nullptr) {
            RecordLastObject(m_lastObject7, *pTrigger, 0, FALSE);
        }
    }
}

void CGameAIBase::ClearTriggers() {
    // Recording comes before deleting, or the objects named by triggers not yet processed would be
    // lost.
    ProcessPendingTriggers();
    m_pendingTriggers.DeleteAll();
}

// A timer that runs out becomes a pending trigger carrying its id and is then removed, so it fires
// once. GetNext has already moved pos on, so removing posThis does not disturb the walk.
void CGameAIBase::UpdateTimers(LONG nSeconds) {
    for (POSITION pos = m_timers.GetHeadPosition(); pos != nullptr;) {
        POSITION posThis = pos;
        CAITimer* pTimer = m_timers.GetNext(pos);
        pTimer->m_nSeconds -= nSeconds;
        if (pTimer->m_nSeconds <= 0) {
            m_pendingTriggers.AddTriggerOwned(new CAITrigger(TRIGGER_TIMER_EXPIRED, pTimer->m_nId));
            m_timers.RemoveAt(posThis);
            delete pTimer;
        }
    }
}

BOOL CGameAIBase::CompressTime(DWORD deltaTime) {
    // The division drops any part of a second, so a call with less than one second takes nothing
    // off the timers.
    UpdateTimers(static_cast<LONG>(deltaTime / CTimerWorld::TIMESCALE_MSEC_PER_SEC));
    return TRUE;
}

// ---- Actions ----

CAIAction& CGameAIBase::GetNextAction(CAIAction& cNext) {
    // Returns the first action meant for this object, through cNext. Entries with id 0 are
    // discarded and actions for others are sent on along the way. RemoveHead hands over the entry,
    // so each path deletes it.
    while (!m_actionQueue.IsEmpty()) {
        CAIAction* pAction = m_actionQueue.RemoveHead();
        if (pAction->m_nId == 0) {
            delete pAction;
            continue;
        }
        cNext = *pAction;
        const CAIObjectType& cActor = pAction->m_actor;
        // An actor that matches the wildcard may still carry a name or an identifier and so mean
        // someone else. All three tests must hold for the action to be this object's own.
        if (cActor.Matches(CAIObjectType::WILDCARD, FALSE, FALSE) && cActor.m_sName.IsEmpty() &&
            cActor.m_identifiers[0] == 0) {
            delete pAction;
            return cNext;
        }
        // Another object's action: it reaches that object's queue by message,
        // as its own; an actor that names nothing found drops it.
        cNext.m_actor.Decode(this);
        CGameObject* pActor = cNext.m_actor.GetObjectShareOfType(this, TYPE_AIBASE, FALSE);
        if (pActor != nullptr) {
            const LONG nActorId = pActor->GetId();
            // Without this reset the receiver would find an actor in the action and try to send it
            // on again.
            cNext.m_actor = CAIObjectType::WILDCARD;
            cNext.m_dwFlags |= ACTION_FLAG_FORWARDED;
            Post(new CMessageAddAction(cNext, m_id, nActorId));
            ReleaseObject(nActorId);
        }
        delete pAction;
    }
    // An exhausted queue yields the empty action, which leaves the object idle.
    cNext = CAIAction::EMPTY_ACTION;
    return cNext;
}

void CGameAIBase::TakeNextAction() {
    CAIAction cNext;
    SetCurrAction(GetNextAction(cNext));
    m_bInterruptPending = 0;
}

// The tick count must return to zero here, since ProcessAI reads zero as the sign that the
// previous action ended. Decoding works on the stored copy, so the caller's action stays as
// written.
void CGameAIBase::SetCurrAction(const CAIAction& cAction) {
    m_nActionTicks = 0;
    m_bInterruptPending = 0;
    m_currAction = cAction;
    if (m_currAction.m_nId != 0 && !IsNoDecode(m_currAction.m_nId)) m_currAction.Decode(this);
}

void CGameAIBase::ProcessAction() {
    const SHORT nStatus = ExecuteAction();
    // A failed or stopped action ends just like a finished one, and the rest of the queue goes on.
    if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR || nStatus == ACTION_STOPPED) {
        TakeNextAction();
        // With nothing left to run, the block is forgotten. Otherwise InsertResponse would take it
        // as still running and refuse to start it again.
        if (IsIdle()) {
            m_nCurrResponse = -1;
            m_nCurrBlock = -1;
            m_nCurrScriptSlot = -1;
        }
    } else if (m_bInterruptPending && nStatus == ACTION_INTERRUPTABLE) {
        TakeNextAction();
    } else {
        // The action stays current, and the count above zero tells ProcessAI to wait for the next
        // update.
        m_nActionTicks++;
    }
}
