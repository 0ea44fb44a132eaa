// The creature's per-tick AI: what runs in which order on one tick, the step
// of the current action, the gate of its script pass, its morale failure and
// the sound every player hears.
//
// Work that every creature does now and then is spread by object id (timers
// mod 15, scripts mod 16, forced states mod 100, broadcasts mod 2048,
// fatigue mod 2051), so creatures with consecutive ids take their turns on
// different ticks.
#include <atomic>
#include <cmath>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "base/TkOneOf.h"
#include "creatures/CreatureStates.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageSprite.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "screens/ScreenWorldDoor.h"
#include "script/AIObjectAccess.h"

namespace {

// The top bit of the base flags, so it lies in the highest of their four bytes. ProcessAI clears
// it through that byte with the mask 0x7F, while the other tests read the whole DWORD.
constexpr DWORD FLAG_SCRIPTS_SWITCHED_OFF = 0x80000000;
// The same bit as STATE_PANIC, but kept in the base statistics. BreakMorale sets it there, and
// RecoverMorale has to clear both copies.
constexpr DWORD BASE_STATE_PANIC = 0x4;
// Derived state bits the driver reads.
constexpr DWORD STATE_HELPLESS = 0x1;
constexpr DWORD STATE_BERSERK = 0x2;
constexpr DWORD STATE_PANIC = 0x4;
using CreatureStates::STATE_FROZEN;
using CreatureStates::STATE_STONE;
constexpr DWORD STATE_DEAD = 0x800;
constexpr DWORD STATE_CHARMED_BY_OPCODE = 0x2000;
constexpr DWORD STATE_CONFUSED = 0x100000;
constexpr DWORD STATE_REHIDE = 0x400000;
constexpr DWORD STATE_FEEBLEMINDED = 0x80000000;
constexpr DWORD SECOND_FLAG_OUT_OF_CONTROL = 0x800;
// Statistics that hold the creature in place.
constexpr SHORT STAT_HELD = 58;
constexpr SHORT STAT_HELD_OTHER = 70;

constexpr WORD INPUT_MODE_CUT_SCENE = 0x142;
constexpr BYTE CUT_SCENE_MOVE_SCALE = 6;

// Actions the driver knows by id.
constexpr SHORT ACTION_NONE = 0;
constexpr SHORT ACTION_ATTACK = 3;
constexpr SHORT ACTION_DIALOG = 8;
constexpr SHORT ACTION_STOP_IN_PLACE = 24;
constexpr SHORT ACTION_PROTECT_POINT = 27;
constexpr SHORT ACTION_ATTACK_EVERY_MATCHING = 94;
constexpr SHORT ACTION_LEAVE_OFF_SCREEN = 108;
constexpr SHORT ACTION_TRAVEL = 110;
constexpr SHORT ACTION_ATTACK_WILDLY = 124;
constexpr SHORT ACTION_ATTACK_RETARGET = 134;
constexpr SHORT ACTION_DIALOG_NOW = 137;
constexpr SHORT ACTION_EQUIP_MELEE = 149;
constexpr SHORT ACTION_LEAVE_OFF_SCREEN_NOW = 176;
constexpr SHORT ACTION_RUN_AWAY = 184;
constexpr SHORT ACTION_DIALOG_FORCED = 198;
constexpr SHORT ACTION_MOVE_TO_OBJECT_FOLLOW = 207;
constexpr SHORT ACTION_MOVE_TO_OBJECT_FOLLOW2 = 208;

constexpr SHORT TRIGGER_ATTACKED = 2;
constexpr SHORT TRIGGER_HIT = 32;

constexpr BYTE EA_PARTY_LAST = 30;
constexpr BYTE EA_ENEMY_FIRST = 200;
constexpr BYTE EA_GOOD_CHARMED = 254;
constexpr BYTE EA_ENEMY_CHARMED = 255;

constexpr LONG IDLE_TICKS_BEFORE_SEQUENCE = 60;
constexpr SHORT ROUND_TICKS = 100;
constexpr SHORT CASTING_TICKS = 100;
// Staggering periods.
constexpr DWORD PERIOD_TIMERS = 15;
// Work with a period P is due when the tick count and the object id leave the same remainder. With
// 16, id 35 leaves 3, so its turns come on ticks 3, 19, 35 and so on.
constexpr DWORD PERIOD_SCRIPTS = 16;
constexpr DWORD PERIOD_FORCED_STATE = 100;
constexpr DWORD PERIOD_PARTY_BROADCAST = 16;
constexpr DWORD PERIOD_BROADCAST = 2048;
constexpr DWORD PERIOD_FATIGUE = 2051;
// The morale roll: below the first a creature stops, below the second it
// runs away, from the second on it goes berserk.
constexpr LONG MORALE_STOP_BELOW = 10;
// With a roll of 0 to 99 the two limits give 10 rolls that stop the creature, 80 that make it run
// and 10 that send it berserk.
constexpr LONG MORALE_RUN_BELOW = 90;
constexpr BYTE VOICE_MORALE_FAILED = 1;
constexpr BYTE SOUND_CHANNEL = 14;

using MessagePosting::Post;

// The actions the driver inserts: form A (24, 134) waits in place or
// strikes a side, form B (124, 184) runs for as long as it takes, form C (94)
// strikes whatever matches.
CAIAction FormA(SHORT nId, BYTE nTargetEA) {
    CAIAction c;
    c.m_nId = nId;
    // Of the ids this form serves, 134 alone carries a count and a target allegiance. For the
    // others nTargetEA is ignored, which is why callers pass 0.
    c.m_nParam1 = nId == ACTION_ATTACK_RETARGET ? 45 : 0;
    c.m_nParam2 = -1;
    c.m_ptParam = {-1, -1};
    if (nId == ACTION_ATTACK_RETARGET) c.m_target = CAIObjectType(nTargetEA);
    return c;
}

CAIAction FormB(SHORT nId) {
    CAIAction c;
    c.m_nId = nId;
    // The largest signed 32-bit value, so the count does not end the action in practice; recovery
    // of morale or the end of the forced state does.
    c.m_nParam1 = 0x7FFFFFFF;
    c.m_ptParam = {-1, -1};
    return c;
}

CAIAction FormC() {
    CAIAction c;
    c.m_nId = ACTION_ATTACK_EVERY_MATCHING;
    return c;
}

// Once per cause: a log line when a loop of instant steps is cut.
void LogInstantCut(SHORT nAction) {
    // One flag serves all creatures. The atomic exchange returns the old value, so a single caller
    // sees false and logs, even when several threads get here together.
    static std::atomic<bool> s_bLogged{false};
    if (!s_bLogged.exchange(true)) {
        PlatformLog("Instant actions: more than %d steps in one tick (action %d); the rest waits for the next tick",
                    CGameSprite::MAX_INSTANT_STEPS, nAction);
    }
}

}  // namespace

BOOL CGameSprite::IsInstantAction(SHORT nId, BOOL bSession) {
    // In an open session travel is not instant, even when the table lists it, so the loops of
    // instant steps stop at it and leave it to the ordinary step.
    if (bSession && nId == ACTION_TRAVEL) return FALSE;
    CVntGame* pGame = Game();
    // Without a game there is no table and nothing counts as instant, which also ends the loops
    // that ask here.
    return pGame != nullptr && pGame->m_cRuleTables.m_lInstant.FindById(nId) != nullptr;
}

// Tells whether a player's order may reach this creature. Any one obstacle is enough to refuse;
// bAnyController drops only the demand that the creature is controlled on this machine. ProcessAI
// uses the answer to unselect a creature, and ProcessActionStep to reset the party's idle count.
BOOL CGameSprite::CanAcceptOrders(BOOL bAnyController) {
    if (!bAnyController && !IsControlledHere()) return FALSE;
    const DWORD nState = m_derivedStats.m_generalState;
    const BYTE nEA = GetAIType()->m_nEA;
    if ((nState & STATE_DEAD) != 0 || m_nOrdersLockTicks > 0 || nEA > EA_PARTY_LAST || m_bMoraleBroken) return FALSE;
    if ((nState & (STATE_FROZEN | STATE_STONE | 0x20 | 0x8 | STATE_PANIC)) != 0) return FALSE;
    // The berserk state alone does not block orders; it takes the frenzy flag as well, the same
    // pair that ApplyForcedStates tests.
    if ((nState & STATE_BERSERK) != 0 && m_bFrenzy) return FALSE;
    if ((m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_OUT_OF_CONTROL) != 0) return FALSE;
    if ((nState & STATE_HELPLESS) != 0) return FALSE;
    // A charmed creature still obeys when its allegiance is 5 or 7; with any other it refuses.
    if ((nState & STATE_CHARMED_BY_OPCODE) != 0 && nEA != 7 && nEA != 5) return FALSE;
    if ((nState & (STATE_CONFUSED | STATE_FEEBLEMINDED)) != 0) return FALSE;
    CVntGame* pGame = Game();
    // While the cut scene lock is on, the one creature named by the lock takes orders and all
    // others refuse.
    if (pGame != nullptr && pGame->m_bCutSceneLock) return pGame->m_idCutSceneLock == m_id;
    return TRUE;
}

// ---- The tick ----

namespace {

// The per-tick step toward the next point of the path at a move scale,
// 1/1024 pixel, the y axis counting 4/3.
POINT MotionStep(const POINT& ptFrom, const POINT& ptTo, LONG nScale) {
    // Worked in 64 bits because the products with 1024 and the scale can outgrow a LONG. Example:
    // 3 right and 3 down at scale 9 gives 9 + 16 = 25, so d is 5; the step is 27648 / 5 = 5529
    // across and 36864 / 5 = 7372 down.
    const long long dx = ptTo.x - ptFrom.x;
    const long long dy = ptTo.y - ptFrom.y;
    const long long nSquared = dx * dx + dy * dy * 16 / 9;
    const long long d = static_cast<long long>(std::sqrt(static_cast<double>(nSquared)) + 0.5);
    // The distance is 0 only when both points are the same; this return keeps the divisions below
    // from dividing by zero.
    if (d == 0) return {0, 0};
    return {static_cast<LONG>(dx * 1024 * nScale / d), static_cast<LONG>((dy * 4 / 3) * 1024 * nScale / d)};
}

}  // namespace

// Runs one tick. The first part, up to the control check, runs on every machine; the rest belongs
// to the one that controls the creature. That part tidies the current action, sends the state to
// other players and then takes one of three ways: paused, absent or present. On the present way
// choosing an action comes before executing it, so an action chosen now can take its first step in
// the same tick.
void CGameSprite::ProcessAI() {
    CVntGame* pGame = Game();
    CScreenWorldDoor* pWorld = World();
    const BOOL bSession = SessionOpen();
    BYTE* pFlags = &BaseStat(CGAMESPRITE_BASESTATS_FLAGS);

    // A cut scene never waits for a paused host.
    if (pWorld != nullptr && pWorld->m_bPaused && bSession && Hosting() &&
        pGame != nullptr && pGame->m_bCutScene) {
        pWorld->TogglePauseGame(FALSE, TRUE, 0);
    }
    // An order switches the creature's scripts back on.
    if (m_nOrderScriptDelay > 0) pFlags[3] &= 0x7F;
    // Counted before the control and pause checks, so it goes down on every machine and also while
    // the game stands still.
    if (m_nEffectCooldown > 0) m_nEffectCooldown--;
    UpdateCutSceneSpeed(pGame);
    m_nRandom = WinRand() % 32767;

    const DWORD nState = m_derivedStats.m_generalState;
    // A dead creature has to lie. The sequence is set directly and not by message, since each
    // machine gets here and corrects its own copy.
    if ((nState & STATE_DEAD) != 0 &&
        !IsOneOf(m_nSequence,
                 {CGameAnimationType::SEQ_DIE, CGameAnimationType::SEQ_TWITCH, CGameAnimationType::SEQ_SLEEP}))
        SetSequence(CGameAnimationType::SEQ_TWITCH);
    // A dead creature outside any area still works off its effects and instant actions, but
    // nothing after this point applies to it.
    if ((nState & STATE_DEAD) != 0 && m_pArea == nullptr) {
        if (ProcessEffectList()) RunDeadActionLoop(bSession);
        return;
    }
    // A walk along a line or an arc has no path either: it runs to its own
    // end, which switches it to Ready.
    const BOOL bLineWalk = m_nLineDone < m_nLineTotal;
    // Creatures on LIST_TEXT are left out because they may walk without a path; ProcessActionStep
    // itself puts them into that sequence.
    if (m_pPath == nullptr && m_nSequence == CGameAnimationType::SEQ_WALK && GetVertListType() != LIST_TEXT &&
        !bLineWalk)
        SetSequence(CGameAnimationType::SEQ_READY);
    // Covers death, panic, held states and lost control alike, so a selection does not outlive the
    // ability to take orders.
    if (m_bSelected && !CanAcceptOrders(FALSE)) {
        Unselect();
        if (pGame != nullptr) pGame->UpdateActionBar();
    }
    if (!IsControlledHere()) return;

    // The pause facing a clicker ends for creatures that are busy with
    // other people, and when someone strikes them.
    const SHORT nAction = m_currAction.m_nId;
    // Looks at the action being executed and at the reported one, since either can show that the
    // creature is busy.
    auto eitherIs = [this, nAction](std::initializer_list<SHORT> lIds) {
        return IsOneOf(nAction, lIds) || IsOneOf(m_nReportedAction, lIds);
    };
    if (m_bLeaving || eitherIs({ACTION_LEAVE_OFF_SCREEN, ACTION_LEAVE_OFF_SCREEN_NOW}) ||
        eitherIs({ACTION_DIALOG_NOW, ACTION_DIALOG, ACTION_DIALOG_FORCED}) ||
        eitherIs({ACTION_MOVE_TO_OBJECT_FOLLOW, ACTION_MOVE_TO_OBJECT_FOLLOW2}) || !CanProcessScripts()) {
        m_nTalkWait = 0;
    }
    if (m_nTalkWait > 0 && !m_pendingTriggers.IsEmpty()) {
        // Only the head of the list is looked at; a strike further back does not end the pause on
        // this tick.
        const SHORT nFirst = m_pendingTriggers.GetHead()->m_nId;
        if (nFirst == TRIGGER_ATTACKED || nFirst == TRIGGER_HIT) m_nTalkWait = 0;
    }
    if ((nState & STATE_REHIDE) != 0) RehideIfUnobserved();

    // An enemy does not guard a point for the party.
    if (m_currAction.m_nId == ACTION_PROTECT_POINT && GetAIType()->m_nEA >= EA_ENEMY_FIRST) {
        // The order matters: first the queue is emptied, then the path is dropped, and the empty
        // action is inserted last so that the clearing does not take it away.
        ClearActions(FALSE);
        Post(new CMessageClearPath(m_id, m_id));
        Post(new CMessageInsertAction(FormA(ACTION_NONE, 0), m_id, m_id));
    }
    if (IsIdle()) {
        if (m_actionQueue.IsEmpty()) {
            m_bScriptsOff = 0;
            m_nScriptDelay = 0;
        } else {
            TakeNextAction();
            // The action just taken can itself be the empty one. Then the creature is still idle,
            // and the block on its scripts has to go as in the case of an empty queue.
            if (IsIdle()) {
                m_bScriptsOff = 0;
                m_nScriptDelay = 0;
            }
        }
    }

    // The state the other players see: often for party members, now and
    // then for the others. A party member that is not walking is put down
    // again at its own position first, so that it stands on a free cell and
    // holds its place in the search map.
    const DWORD nId = static_cast<DWORD>(m_id);
    const BOOL bPartyMember = pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1;
    if ((bPartyMember && m_nTicks % PERIOD_PARTY_BROADCAST == nId % PERIOD_PARTY_BROADCAST) ||
        m_nTicks % PERIOD_BROADCAST == nId % PERIOD_BROADCAST) {
        if (bPartyMember && m_nSequence != CGameAnimationType::SEQ_WALK) JumpToPoint(m_pos.x, m_pos.y, FALSE);
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
    }
    if (bPartyMember && m_nTicks % PERIOD_FATIGUE == nId % PERIOD_FATIGUE) UpdateFatigue();

    const BOOL bTimeRuns = pGame != nullptr && pGame->m_worldTime.m_active;
    // Both counts follow the world clock, so a pause does not use them up. They also run for a
    // creature that is off its schedule.
    if (bTimeRuns && m_nOrdersLockTicks > 0) m_nOrdersLockTicks--;
    if (bTimeRuns && m_nStayActiveTicks > 0) m_nStayActiveTicks--;

    if (!bTimeRuns) {
        ProcessPausedTick(bSession);
        return;
    }
    if (!m_bActiveBySchedule || !m_bActive || !m_bPresenceAllowed) {
        ProcessAbsentTick(bSession);
        return;
    }

    // A paused or absent tick has returned by now, so these counters stand still for it.
    m_nTicks++;
    m_nOrderScriptDelay--;
    m_nScriptDelay--;
    ProcessPresentTick(pGame);
    // Runs even when ProcessPresentTick returned early, so a creature with broken morale still
    // carries out its flight. The facing pause is tested again in there: a wait of 1 has just
    // dropped to 0, and actions resume on this same tick.
    ProcessEffectsAndActions(bSession);
}

// Keeps the creature at one fixed move scale during a cut scene. Entry saves the old scale once,
// later ticks put the fixed one back if something changed it, and the end restores the saved one.
// The middle case must not save again, or the creature's own speed would be lost.
void CGameSprite::UpdateCutSceneSpeed(CVntGame* pGame) {
    const BOOL bCutScene = pGame != nullptr && pGame->m_nInputMode == INPUT_MODE_CUT_SCENE;
    if (bCutScene && !m_bCutSceneScale) {
        m_nSavedMoveScale = m_animation.GetMoveScale();
        m_bCutSceneScale = TRUE;
        m_animation.SetMoveScale(CUT_SCENE_MOVE_SCALE);
        if (m_nSavedMoveScale != CUT_SCENE_MOVE_SCALE) RecomputeMotionStep();
    } else if (bCutScene && m_animation.GetMoveScale() != CUT_SCENE_MOVE_SCALE) {
        m_animation.SetMoveScale(CUT_SCENE_MOVE_SCALE);
        RecomputeMotionStep();
    } else if (!bCutScene && m_bCutSceneScale) {
        m_bCutSceneScale = FALSE;
        m_animation.SetMoveScale(m_nSavedMoveScale);
        m_bEvaluateEffects = TRUE;
        if (m_nSavedMoveScale != CUT_SCENE_MOVE_SCALE) RecomputeMotionStep();
    }
}

// The step is worked out from the scale and stored, so a new scale has no effect on the current
// stretch of path until this is called.
void CGameSprite::RecomputeMotionStep() {
    m_posStep = MotionStep(m_pos, m_posStepTarget, m_animation.GetMoveScale());
}

// During a cut scene a scale set here lasts until the next tick, when UpdateCutSceneSpeed puts its
// own back.
void CGameSprite::ChangeMoveScale(BYTE nScale) {
    m_animation.SetMoveScale(nScale);
    RecomputeMotionStep();
}

// The game stands still: only orders are taken, and only an instant action
// takes a step.
void CGameSprite::ProcessPausedTick(BOOL bSession) {
    const BOOL bScriptsOn = (GetBaseFlags() & FLAG_SCRIPTS_SWITCHED_OFF) == 0;
    // The markers normally show the current action. When an interrupt is pending, scripts are on
    // and a delay is running, the current action is about to be replaced, so the markers show the
    // first queued one instead.
    if (!m_bInterruptPending || !bScriptsOn || (m_nOrderScriptDelay <= 0 && m_nScriptDelay <= 0)) {
        UpdateOrderMarkers(m_currAction, m_actionQueue.GetHeadPosition());
    } else if (!m_actionQueue.IsEmpty()) {
        POSITION pos = m_actionQueue.GetHeadPosition();
        // GetNext moves pos on to the second entry, so the markers get the first action and the
        // rest of the queue without counting it twice.
        const CAIAction* pFirst = m_actionQueue.GetNext(pos);
        UpdateOrderMarkers(*pFirst, pos);
    }
    if (IsIdle() && !m_actionQueue.IsEmpty()) TakeNextAction();
    if (m_bInterruptPending && bScriptsOn) TakeNextAction();
    // One step and no loop: a chain of instant actions advances by one for each paused tick.
    if (IsInstantAction(m_currAction.m_nId, bSession)) ProcessActionStep(FALSE);
}

// Off its schedule or deactivated the creature runs its scripts and its
// instant actions only; anything else it was to do is dropped.
void CGameSprite::ProcessAbsentTick(BOOL bSession) {
    RunScriptPassIfDue();
    if (IsIdle() && !m_actionQueue.IsEmpty()) TakeNextAction();
    // An action that is not instant is dropped without a step. Whatever replaces it is not looked
    // at until the next tick, so a queue of such actions empties one by one.
    if (!IsInstantAction(m_currAction.m_nId, bSession)) {
        TakeNextAction();
    } else {
        RunInstantSteps(FALSE, bSession, FALSE);
    }
}

void CGameSprite::ProcessPresentTick(CVntGame* pGame) {
    const BOOL bAlive = IsAlive();
    // Morale breaks once, on the first failing tick. While it stays broken this return holds back
    // timers, forced states and scripts, so nothing here overwrites the flight or frenzy that
    // BreakMorale inserted.
    if (bAlive && !UpdateMorale()) {
        if (!m_bMoraleBroken) BreakMorale(WinRand() % 100);
        return;
    }
    const DWORD nState = m_derivedStats.m_generalState;
    if (FacingPauseHolds() && (nState & STATE_HELPLESS) == 0) {
        if (m_bMoraleBroken) RecoverMorale();
        m_nTalkWait--;
        if (!IsOneOf(m_nSequence, {CGameAnimationType::SEQ_READY, CGameAnimationType::SEQ_DIE,
                                   CGameAnimationType::SEQ_SLEEP, CGameAnimationType::SEQ_TWITCH})) {
            Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_READY));
        }
        // When the clicker can't be had, the creature keeps its direction and just waits. A
        // successful share is paired with the release below, under the same id.
        if (CGameObject* pClicker = ShareGameObject(m_talkerId)) {
            const POINT pt = *pClicker->GetPos();
            if (GetDirection(pt) != m_nDirection) Post(new CMessageSetDirectionToward(m_id, m_id, pt));
            ReleaseGameObject(m_talkerId);
        }
        if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
        return;
    }

    // Getting here means that morale holds again or that the creature is dead; in both cases the
    // panic is taken back before anything else is decided.
    if (m_bMoraleBroken) RecoverMorale();
    const DWORD nId = static_cast<DWORD>(m_id);
    if (m_nTicks % PERIOD_TIMERS == nId % PERIOD_TIMERS) UpdateTimers(1);
    if ((nState & (STATE_HELPLESS | STATE_DEAD)) == 0 && GetVertListType() == LIST_BACK) {
        // The helpless bit is up only for the length of the move to the front list. nState was
        // copied before, so the helpless branch below does not take the creature for a sleeping
        // one and send it back.
        m_derivedStats.m_generalState |= STATE_HELPLESS;
        MoveToFrontList();
        m_derivedStats.m_generalState &= ~STATE_HELPLESS;
        Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_AWAKE));
    }
    if ((nState & STATE_HELPLESS) != 0) {
        // A move already pending is left to ProcessActionStep, so the creature is not moved twice.
        if (GetVertListType() != LIST_BACK && m_nPendingBackMoves <= 0) MoveToBackList();
        if (!IsOneOf(m_nSequence,
                     {CGameAnimationType::SEQ_TWITCH, CGameAnimationType::SEQ_DIE, CGameAnimationType::SEQ_SLEEP}))
            Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_SLEEP));
    }

    // While a forced state holds, the scripts do not run, but the triggers that have come in are
    // still worked through.
    if (ApplyForcedStates()) {
        ProcessPendingTriggers();
        return;
    }
    UpdateEnemyInSight();
    UpdateModalState();
    // No script pass can run during a delay. Dropping the triggers keeps the first pass afterwards
    // from reacting to events that are long over.
    if (m_nOrderScriptDelay > 0 || m_nScriptDelay > 0) ClearTriggers();
    RunScriptPassIfDue();
    if (IsIdle() && !m_actionQueue.IsEmpty()) TakeNextAction();
    (void)pGame;
}

// Enemies, from allegiance 200 up, are never held by the pause. It is asked twice in a tick: once
// to skip the decisions and once to skip the actions.
BOOL CGameSprite::FacingPauseHolds() {
    return m_nTalkWait > 0 && GetAIType()->m_nEA < EA_ENEMY_FIRST && m_bTalkWaitAllowed != 0 &&
           m_derivedStats.m_bIgnoreDialogPause == 0;
}

// Turns a roll into one of three reactions: 5 stops the creature, 50 makes it run and 95 sends it
// berserk. The first two set the panic bit, which blocks scripts and orders; the third sets the
// frenzy flag instead.
void CGameSprite::BreakMorale(LONG nRoll) {
    m_bMoraleBroken = TRUE;
    if (IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    PlayVoice(VOICE_MORALE_FAILED, TRUE, 0, 0);
    CAIAction cAction;
    BYTE* pState = &BaseStat(CGAMESPRITE_BASESTATS_STATE);
    if (nRoll < MORALE_STOP_BELOW) {
        FeedBack(FEEDBACK_MORALE_PANIC, 0, 0, 0, -1, 0);
        cAction = FormA(ACTION_STOP_IN_PLACE, 0);
        pState[0] |= BASE_STATE_PANIC;
    } else if (nRoll < MORALE_RUN_BELOW) {
        FeedBack(FEEDBACK_MORALE_RUN, 0, 0, 0, -1, 0);
        cAction = FormB(ACTION_RUN_AWAY);
        pState[0] |= BASE_STATE_PANIC;
    } else {
        FeedBack(FEEDBACK_MORALE_BERSERK, 0, 0, 0, -1, 0);
        m_bFrenzy = TRUE;
        cAction = FormB(ACTION_ATTACK_WILDLY);
    }
    // The walk goes on: a creature that runs away keeps its legs.
    ClearActions(FALSE);
    // With this flag and scripts switched on, ProcessActionStep gives up a running action that
    // reports itself interruptable. Without it the new action would wait for the old one to end.
    m_bInterruptPending = TRUE;
    InsertAction(cAction);
}

void CGameSprite::RecoverMorale() {
    m_bMoraleBroken = FALSE;
    if (IsControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    ClearActions(FALSE);
    Post(new CMessageClearPath(m_id, m_id));
    TakeNextAction();
    BYTE* pState = &BaseStat(CGAMESPRITE_BASESTATS_STATE);
    pState[0] &= static_cast<BYTE>(~BASE_STATE_PANIC);
    // The derived copy is cleared as well, so that scripts and orders, which test that copy, are
    // open again within this tick.
    m_derivedStats.m_generalState &= ~STATE_PANIC;
}

// The states that take a creature's actions from it: frenzy, confusion,
// feeblemindedness, being out of control and charms. TRUE when one of them
// holds (or has just ended) this tick: the scripts wait.
BOOL CGameSprite::ApplyForcedStates() {
    if (!CanProcessScripts()) return EndForcedState();
    const DWORD nState = m_derivedStats.m_generalState;
    const SHORT nAction = m_currAction.m_nId;
    const BYTE nEA = GetAIType()->m_nEA;
    const DWORD nId = static_cast<DWORD>(m_id);
    // Unlike BreakMorale, this also frees the path at once, so the creature does not walk on
    // toward the goal of its former action.
    auto insert = [this](const CAIAction& cAction) {
        ClearActions(FALSE);
        FreeCurrentPath();
        m_bInterruptPending = TRUE;
        InsertAction(cAction);
    };
    auto targetEA = [this]() { return m_currAction.m_target.m_nEA; };
    BOOL bForced = TRUE;
    // The first state that matches wins, so the order of the branches is their rank: a creature
    // both confused and feebleminded is treated as confused. Most branches insert only when the
    // wanted action is not already running, because a fresh insert each tick would keep restarting
    // it.
    if ((nState & STATE_BERSERK) != 0 && m_bFrenzy) {
        UpdateEnemyInSight();
        if (nAction != ACTION_ATTACK && nAction != ACTION_ATTACK_WILDLY) insert(FormB(ACTION_ATTACK_WILDLY));
    } else if ((nState & STATE_CONFUSED) != 0) {
        if (nAction != ACTION_NONE) insert(CAIAction());
    } else if ((nState & STATE_FEEBLEMINDED) != 0) {
        // A new roll comes once in 100 ticks: 0 to 2 runs away, 3 to 5 takes the empty action, 6
        // to 9 strikes whatever matches. On the ticks between, the last choice goes on and the
        // scripts still wait.
        if (m_nTicks % PERIOD_FORCED_STATE == nId % PERIOD_FORCED_STATE) {
            const LONG r = WinRand() % 10;
            insert(r <= 2 ? FormB(ACTION_RUN_AWAY) : r <= 5 ? CAIAction() : FormC());
        }
    } else if ((m_derivedStats.GetSecondFlagWord() & SECOND_FLAG_OUT_OF_CONTROL) != 0) {
        // A change to a melee weapon is left to finish before the creature is turned on anyone.
        if (nAction != ACTION_EQUIP_MELEE) {
            // The party side is turned on enemies and enemies on the party. An allegiance from 31
            // to 199 gets no new action, yet its scripts wait all the same.
            if (nEA <= EA_PARTY_LAST) {
                if (!(nAction == ACTION_ATTACK_RETARGET && targetEA() >= EA_ENEMY_FIRST)) {
                    insert(FormA(ACTION_ATTACK_RETARGET, EA_ENEMY_FIRST));
                }
            } else if (nEA >= EA_ENEMY_FIRST) {
                if (!(nAction == ACTION_ATTACK_RETARGET && targetEA() <= EA_PARTY_LAST)) {
                    insert(FormA(ACTION_ATTACK_RETARGET, EA_PARTY_LAST));
                }
            }
        }
    } else if ((nState & STATE_CHARMED_BY_OPCODE) != 0 && m_startType.m_nEA <= EA_PARTY_LAST &&
               nEA == EA_ENEMY_CHARMED) {
        if (!(nAction == ACTION_ATTACK_RETARGET && targetEA() <= EA_PARTY_LAST)) {
            insert(FormA(ACTION_ATTACK_RETARGET, EA_PARTY_LAST));
        }
    } else if ((nState & STATE_CHARMED_BY_OPCODE) != 0 && m_startType.m_nEA <= EA_PARTY_LAST &&
               nEA == EA_GOOD_CHARMED) {
        if (nAction != ACTION_NONE) insert(CAIAction());
    } else {
        bForced = FALSE;
    }
    if (!bForced) return EndForcedState();
    m_bOverrideActive = TRUE;
    return TRUE;
}

// Answers TRUE once, on the first tick without a forced state, so the scripts wait one tick more
// while the forced action is cleared away. Later calls find the flag down and change nothing.
BOOL CGameSprite::EndForcedState() {
    if (!m_bOverrideActive) return FALSE;
    m_bOverrideActive = FALSE;
    if (!IsIdle()) {
        ClearActions(FALSE);
        FreeCurrentPath();
        m_bInterruptPending = TRUE;
        InsertAction(CAIAction());
    }
    return TRUE;
}

void CGameSprite::RunScriptPassIfDue() {
    const DWORD nId = static_cast<DWORD>(m_id);
    if (m_nTicks % PERIOD_SCRIPTS != nId % PERIOD_SCRIPTS || m_nOrderScriptDelay > 0 || m_nScriptDelay > 0) return;
    const BOOL bAlive = IsAlive();
    // Grants a dead creature one pass. Living creatures keep the flag up, the pass that runs after
    // death takes it down, and it stays down until the creature lives again.
    if (!bAlive && !m_bDeadScriptPass) return;
    m_bDeadScriptPass = TRUE;
    m_nScriptChances++;
    // A creature that is busy, off screen and without triggers skips its pass, but at most
    // MAX_SKIPPED_PASSES times in a row.
    if (IsIdle() || !m_pendingTriggers.IsEmpty() || m_nSkippedPasses >= MAX_SKIPPED_PASSES || m_nExtraPasses > 0 ||
        IsOnScreen()) {
        if (!bAlive) m_bDeadScriptPass = FALSE;
        // A trigger also secures the passes that follow: the count is set before this pass and
        // lowered after it, so EXTRA_PASSES - 1 later ones can't be skipped.
        if (!m_pendingTriggers.IsEmpty()) m_nExtraPasses = EXTRA_PASSES;
        ProcessScriptsIfAllowed();
        if (m_nExtraPasses > 0) m_nExtraPasses--;
        m_nSkippedPasses = 0;
    } else {
        m_nSkippedPasses++;
    }
    // The delays are counted down on each present tick, also below zero; a due chance brings them
    // back to 0 whether the pass ran or was skipped.
    m_nOrderScriptDelay = 0;
    m_nScriptDelay = 0;
}

BOOL CGameSprite::IsOnScreen() {
    if (m_pArea == nullptr) return FALSE;
    const CVantorel& cView = m_pArea->m_cVantorel;
    LONG x = 0;
    LONG y = 0;
    cView.GetViewPosition(x, y);
    const RECT& r = cView.m_rViewport;
    // The left and top edges belong to the view, the right and bottom ones do not: with the view
    // at 100 and 640 wide, x from 100 to 739 is on screen and 740 is not.
    return m_pos.x >= x && m_pos.x < x + (r.right - r.left) && m_pos.y >= y && m_pos.y < y + (r.bottom - r.top);
}

void CGameSprite::ProcessEffectsAndActions(BOOL bSession) {
    if (!ProcessEffectList() || m_posVertList == nullptr) return;
    if (FacingPauseHolds()) return;
    if (!IsAlive()) {
        RunDeadActionLoop(bSession);
        return;
    }
    CVntGame* pGame = Game();
    const BOOL bLockFree = pGame == nullptr || !pGame->m_bCutSceneLock || pGame->m_idCutSceneLock == m_id;
    const BOOL bHeld = m_derivedStats.GetStat(STAT_HELD) != 0;
    const BOOL bFree = !bHeld && m_derivedStats.GetStat(STAT_HELD_OTHER) == 0 &&
                       (m_derivedStats.m_generalState & (STATE_FROZEN | STATE_STONE)) == 0 && bLockFree;
    if (bFree) {
        ProcessActionStep(TRUE);
        // A count of 0 says that the step ended on a newly taken action, which may run on in this
        // tick if it is instant. Any other value says that the action is still under way.
        if (m_nActionTicks == 0) RunInstantSteps(TRUE, bSession, FALSE);
    } else {
        // A held creature's first test asks the list alone.
        RunInstantSteps(FALSE, bSession, bHeld);
    }
}

void CGameSprite::RunDeadActionLoop(BOOL bSession) {
    if (!IsInstantAction(m_currAction.m_nId, bSession)) {
        TakeNextAction();
    } else {
        RunInstantSteps(FALSE, bSession, FALSE);
    }
}

// Steps while the current action is instant. A step whose action goes on
// waits for the next tick, as the scripted base does; a chain of instant
// actions is cut after MAX_INSTANT_STEPS.
void CGameSprite::RunInstantSteps(BOOL bIdleSequence, BOOL bSession, BOOL bFirstByListAlone) {
    int nSteps = 0;
    BOOL bFirst = TRUE;
    // When bFirstByListAlone is set, the first test passes FALSE for the session, so a listed
    // travel action counts as instant once. From the second test on the session rule applies
    // again.
    while (IsInstantAction(m_currAction.m_nId, bSession && !(bFirst && bFirstByListAlone))) {
        bFirst = FALSE;
        // The count is compared before it is raised, so exactly MAX_INSTANT_STEPS steps run before
        // the cut.
        if (nSteps++ >= MAX_INSTANT_STEPS) {
            LogInstantCut(m_currAction.m_nId);
            return;
        }
        ProcessActionStep(bIdleSequence);
        if (m_nActionTicks != 0) return;
    }
}

void CGameSprite::ProcessActionStep(BOOL bIdleSequence) {
    // One postponed move of each kind is served per step. The front comes first, so a creature
    // with both pending ends up in the back list.
    if (m_nPendingFrontMoves > 0) {
        m_nPendingFrontMoves--;
        MoveToFrontList();
    }
    if (m_nPendingBackMoves > 0) {
        m_nPendingBackMoves--;
        MoveToBackList();
    }
    // -1 means that no count is running. From 99 the count goes to 100 and falls back to -1,
    // unless a casting is still active; then it runs on past 100 until that ends.
    if (m_nCastingTicks >= 0 && ++m_nCastingTicks >= CASTING_TICKS && !m_bCastingActive) m_nCastingTicks = -1;
    // -2 means that no round is running; a round that reaches 100 ticks returns to it.
    if (m_nAttackRoundTime > -2 && ++m_nAttackRoundTime >= ROUND_TICKS) m_nAttackRoundTime = -2;
    const BOOL bSession = SessionOpen();
    // The moves and counters above go on for the dead and the helpless, but they may carry out
    // instant actions only.
    if (((m_derivedStats.m_generalState & (STATE_DEAD | STATE_HELPLESS)) != 0) &&
        !IsInstantAction(m_currAction.m_nId, bSession)) {
        return;
    }
    m_typeAI.m_nInstance = m_id;
    m_liveType.m_nInstance = m_id;
    m_startType.m_nInstance = m_id;
    // A creature at work, that the player could have ordered, keeps the
    // party from sounding bored.
    if (CanAcceptOrders(FALSE) && m_currAction.m_nId != 0) {
        if (CScreenWorldDoor* pWorld = World()) {
            pWorld->m_nIdleTicks = 0;
            pWorld->m_bIdleArmed = FALSE;
        }
    }

    const SHORT nStatus = ExecuteAction();
    // An action that failed or was stopped is treated like a finished one: the next takes its
    // place, so an error does not block the queue.
    if (nStatus == ACTION_DONE || nStatus == ACTION_ERROR || nStatus == ACTION_STOPPED) {
        CAIAction cNext;
        SetCurrAction(GetNextAction(cNext));
        if (IsIdle()) {
            // With nothing left to do, no script response is being carried out any more, so the
            // record of its place in the scripts is wiped.
            m_nCurrResponse = -1;
            m_nCurrBlock = -1;
            m_nCurrScriptSlot = -1;
        }
    } else if (nStatus == ACTION_INTERRUPTABLE && m_bInterruptPending &&
               (GetBaseFlags() & FLAG_SCRIPTS_SWITCHED_OFF) == 0) {
        if (m_pPath != nullptr) Post(new CMessageClearPath(m_id, m_id));
        m_nActionTicks++;
        CAIAction cNext;
        SetCurrAction(GetNextAction(cNext));
        m_bInterruptPending = FALSE;
    } else {
        // The action goes on. This also covers an interruptable one with no interrupt pending or
        // with scripts switched off.
        m_nActionTicks++;
    }

    // Callers that step a held, dead or paused creature pass FALSE, so it does not begin to turn
    // or walk in place.
    if (bIdleSequence && m_bNoIdleSequence == 0 && m_nIdleTicks > IDLE_TICKS_BEFORE_SEQUENCE &&
        !IsOneOf(m_nSequence,
                 {CGameAnimationType::SEQ_TURN, CGameAnimationType::SEQ_TWITCH, CGameAnimationType::SEQ_DIE,
                  CGameAnimationType::SEQ_SLEEP, CGameAnimationType::SEQ_DAMAGE})) {
        if (m_pPath == nullptr && GetVertListType() != LIST_TEXT) {
            Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_TURN));
        } else if (m_nSequence != CGameAnimationType::SEQ_WALK) {
            Post(new CMessageSetSequence(m_id, m_id, CGameAnimationType::SEQ_WALK));
        }
    }
    // Cleared after the action has run, so a disturbance counts for one step and does not spoil a
    // later casting.
    m_bCastingDisturbed = FALSE;
}

void CGameSprite::ProcessScriptsIfAllowed() {
    CVntGame* pGame = Game();
    // Panic and a running cut scene each keep the scripts out, so they can't replace the flight or
    // the scene's own actions. RunScriptPassIfDue still counts the pass as taken.
    if ((m_derivedStats.m_generalState & STATE_PANIC) != 0 || m_bScriptsOff || (pGame != nullptr && pGame->m_bCutScene) ||
        !CanProcessScripts() || (GetBaseFlags() & FLAG_SCRIPTS_SWITCHED_OFF) != 0) {
        return;
    }
    ProcessScripts();
}

void CGameSprite::PlaySoundForAll(const CResRef& cSound) {
    // The message is for the other players; this machine plays the sound itself below, without
    // waiting for it.
    Post(new CMessagePlaySound(m_id, cSound, SOUND_CHANNEL, 1));
    CSound cLocal;
    if (cLocal.m_resWave.GetResRef().IsNotEqual(cSound)) cLocal.m_resWave.SetResRef(cSound, TRUE, TRUE);
    // cLocal is destroyed when this method returns; without this setting the sound would end with
    // it.
    cLocal.SetKeepPlayingOnDestroy(TRUE);
    cLocal.SetChannel(SOUND_CHANNEL, m_pArea);
    const POINT* pPos = GetPos();
    cLocal.PlayAtPosition(pPos->x, pPos->y, 0, FALSE);
}
