// The per-tick driver of a scripted object: the stagger of timers and script
// passes, passes while paused, busy objects, the script pass over the slots,
// queuing a response, the current action and its statuses, actions for
// other actors, and the last objects of pending events.
#include <algorithm>
#include <iterator>

#include "ScriptedTestSupport.h"
#include "messages/MessageAction.h"
#include "messages/MessageScriptState.h"
#include "script/AIResponse.h"

namespace {

// Status triggers of the sample lists that the fake object answers.
const SHORT STATUS_VARIABLE = 0x400F;  // VariableEquals
const SHORT STATUS_HOUR = 0x401E;      // HourIs

// Gives each test one area, AR0100, with helpers to place an object in it or to keep one busy.
// Script passes are counted by the questions the fake object records in m_aAsked, not by the
// driver's own counter of chances, so a chance that was skipped can be told from a pass that ran.
class DriverTest : public ScriptedTest {
protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        m_pArea = AddArea("AR0100");
    }
    // Placed in the area's front list, where its actions run.
    void Place(CGameAIBase* p) {
        // Joining the area does not yet put the object in the area's lists; UpdateSortedLists does
        // that. Until then the object's actions wait, so a test that needs executed actions has to
        // go through both steps.
        p->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
        m_pArea->UpdateSortedLists();
        // A fatal assertion needs a function that returns void, and on failure it leaves this
        // helper, not the calling test.
        ASSERT_NE(p->GetVertListPos(), nullptr);
    }
    // A busy object: its current action keeps running, no event waits and
    // nothing forces a pass.
    CFakeScripted* Busy() {
        CFakeScripted* p = Scripted();
        p->m_mStatus[83] = CGameAIBase::ACTION_INTERRUPTABLE;
        p->SetCurrAction(Own(83));
        // A new object starts with a first-pass event, with m_bRunScriptsNow set and with a random
        // number of skipped passes. Each of these can bring a script pass early, so all three are
        // cleared before a test counts passes.
        p->m_pendingTriggers.DeleteAll();
        p->m_bRunScriptsNow = 0;
        p->m_nSkippedPasses = 0;
        return p;
    }
    // How many script passes a number of updates gave: each pass asks the
    // slot-0 script's status trigger once.
    static int Passes(CFakeScripted* p) {
        // The total covers everything in m_aAsked, which is not cleared here, so tests compare
        // running totals. It equals the number of passes as long as slot 0 holds one
        // VariableEquals condition that the pass reaches.
        int n = 0;
        for (SHORT nId : p->m_aAsked) n += nId == STATUS_VARIABLE ? 1 : 0;
        return n;
    }
    // A pass that runs slot 0 has to evaluate this condition whatever its answer is, and so leaves
    // one STATUS_VARIABLE entry for Passes to count.
    static void AskEveryPass(CFakeScripted* p) {
        p->SetScript(0, Compile("IF\n VariableEquals(\"X\",\"GLOBAL\",1)\nTHEN\n RESPONSE #100\n  CarryOn()\nEND\n"));
    }

    CGameArea* m_pArea = nullptr;
};

// Timers step when the tick and the id leave the same remainder by 15, script chances when they do
// so by 16. For id 17 the remainders are 2 and 1: timers step at ticks 2, 17, 32 and 47, scripts
// get their chance at 1, 17 and 33. The next ones, 62 and 49, lie past the 48 updates.
TEST_F(DriverTest, TimersStepAndScriptsRunWhereTheTicksMeetTheId) {
    CFakeScripted cObject;
    cObject.m_id = 17;
    // A new object has this flag set and would ask for a pass at once; cleared, the chances come
    // from the stagger alone.
    cObject.m_bRunScriptsNow = 0;
    // The timer must outlast the loop, which reads the head of the list on each round: four steps
    // leave 996 of the 1000 seconds.
    cObject.m_timers.AddTail(new CAITimer(1, 1000));
    SetTimeRunning(TRUE);
    std::vector<DWORD> aTimerTicks;
    std::vector<DWORD> aScriptTicks;
    for (int i = 0; i < 48; i++) {
        const LONG nSeconds = cObject.m_timers.GetHead()->m_nSeconds;
        const LONG nChances = cObject.m_nScriptChances;
        cObject.ProcessAI();
        // ProcessAI counts the tick itself, so m_nTicks is read after the call and names the tick
        // in which the change happened. The first update is tick 1.
        if (cObject.m_timers.GetHead()->m_nSeconds != nSeconds) aTimerTicks.push_back(cObject.m_nTicks);
        if (cObject.m_nScriptChances != nChances) aScriptTicks.push_back(cObject.m_nTicks);
    }
    EXPECT_EQ(aTimerTicks, (std::vector<DWORD>{2, 17, 32, 47}));
    EXPECT_EQ(aScriptTicks, (std::vector<DWORD>{1, 17, 33}));
}

// Follows one response of three actions, SetVariable (30), PlaySound (26) and CarryOn (36),
// through three updates with time stopped and one with time running. The first-pass event makes
// Awakened true, so the forced pass queues the response even while paused.
TEST_F(DriverTest, WhilePausedTheFirstPassSeesItsWakingAndOnlyInstantActionsRun) {
    CFakeScripted* p = Scripted();
    Place(p);
    p->SetScript(0, Compile("IF\n Awakened()\nTHEN\n RESPONSE #100\n  SetVariable(\"A\",\"GLOBAL\",1)\n"
                            "  PlaySound(\"CHIME\")\n  CarryOn()\nEND\n"));
    ASSERT_EQ(p->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(p->m_pendingTriggers.GetHead()->m_nId, CGameAIBase::TRIGGER_FIRST_PASS);
    SetTimeRunning(FALSE);
    // Three updates rather than one show that the pause does not keep forcing passes: the chance
    // counter stays at 1.
    Tick(p, 3);
    EXPECT_EQ(p->m_nScriptChances, 1) << "only the first pass is forced";
    EXPECT_TRUE(p->m_pendingTriggers.IsEmpty()) << "a queued response takes the events with it";
    // The instant variable action ran (and failed: its body is not built),
    // the sound waits for time to run.
    EXPECT_EQ(p->m_aExecuted, (std::vector<SHORT>{30}));
    // The sound has become the current action but is missing from m_aExecuted: while paused it is
    // taken from the queue and then held.
    EXPECT_EQ(p->m_currAction.m_nId, 26);
    SetTimeRunning(TRUE);
    Tick(p);
    // The sound, then CarryOn at once: it is instant.
    EXPECT_EQ(p->m_aExecuted, (std::vector<SHORT>{30, 26, 36}));
    EXPECT_TRUE(p->IsIdle());
    EXPECT_EQ(p->m_nCurrBlock, -1) << "the finished response is forgotten";
}

// A busy object lets its chances go by and counts them in m_nSkippedPasses. After 120 skipped
// chances the next one runs the scripts in spite of the action and sets the count back to 0.
TEST_F(DriverTest, ABusyObjectSkips120OpportunitiesAndRunsThe121st) {
    CFakeScripted* p = Busy();
    AskEveryPass(p);
    SetTimeRunning(TRUE);
    // Any 16 ticks in a row hold one script chance, so 1920 ticks give 120 chances whatever id the
    // registry handed out.
    Tick(p, 16 * 120);
    EXPECT_EQ(p->m_nScriptChances, 120);
    EXPECT_EQ(Passes(p), 0);
    EXPECT_EQ(p->m_nSkippedPasses, 120);
    Tick(p, 16);
    EXPECT_EQ(Passes(p), 1);
    EXPECT_EQ(p->m_nSkippedPasses, 0);
}

// An arriving event lifts the skipping for a busy object for a while: the pass that sees it and
// the next four run, then the object goes back to skipping.
TEST_F(DriverTest, EventsGiveFivePassesEvenWhileBusy) {
    CFakeScripted* p = Busy();
    // Joined to the area but not yet in its lists: its actions wait, so the
    // queue keeps what the passes queued.
    p->AddToArea(m_pArea, {100, 100}, 0, CGameObject::LIST_FRONT);
    // The first block counts the passes. Its condition does not hold here, since no CarryOn (36)
    // reaches the queue, so the pass goes on to the block that answers the blow.
    p->SetScript(0, Compile("IF\n VariableEquals(\"X\",\"GLOBAL\",1)\nTHEN\n RESPONSE #100\n  CarryOn()\nEND\n"
                            "IF\n StruckBy([ANYBODY])\nTHEN\n RESPONSE #100\n  HoldPosition(9)\nEND\n"));
    p->m_pendingTriggers.AddTrigger(CAITrigger(2, 0));
    SetTimeRunning(TRUE);
    // Eight chances, of which five become passes; the three left over show that the extra passes
    // run out.
    Tick(p, 16 * 8);
    EXPECT_EQ(Passes(p), 5) << "the pass that saw the event and four more";
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{83})) << "the response to the blow is queued";
}

// Calls ProcessScripts directly, past the stagger and the count of skipped chances, so the status
// of the last action and the switch are the two things that can hold a pass back.
TEST_F(DriverTest, NoPassWhileTheLastActionMustNotBeInterrupted) {
    CFakeScripted* p = Scripted();
    AskEveryPass(p);
    p->m_nLastActionStatus = CGameAIBase::ACTION_NORMAL;
    p->ProcessScripts();
    EXPECT_EQ(Passes(p), 0);
    p->m_nLastActionStatus = CGameAIBase::ACTION_INTERRUPTABLE;
    p->ProcessScripts();
    EXPECT_EQ(Passes(p), 1);
    // The last status still permits a pass at this point, so the missing third one can be put down
    // to the switch alone.
    p->m_bScriptsOff = 1;
    p->ProcessScripts();
    EXPECT_EQ(Passes(p), 1) << "scripts switched off";
}

// The switch is cleared by the update that finds the object idle, not by the passing of time: one
// update with an action in hand leaves it set, one with the empty action clears it.
TEST_F(DriverTest, TheScriptsStayOffUntilTheObjectFallsIdle) {
    CFakeScripted* p = Scripted();
    p->m_bScriptsOff = 1;
    p->SetCurrAction(Own(83));
    p->m_mStatus[83] = CGameAIBase::ACTION_INTERRUPTABLE;
    Tick(p);
    EXPECT_EQ(p->m_bScriptsOff, 1);
    p->SetCurrAction(CAIAction::EMPTY_ACTION);
    Tick(p);
    EXPECT_EQ(p->m_bScriptsOff, 0);
}

// ---- Queuing a response ----

TEST_F(DriverTest, AResponseOfTheRunningBlockAndSlotIsNotQueuedAgain) {
    // InsertResponse takes two flags after the response: the first skips it if its block and slot
    // are the ones already running, the second clears the queue before adding. The steps below
    // change one thing at a time.
    CFakeScripted* p = Scripted();
    CAIResponse cResponse;
    cResponse.AddAction(Own(83));
    cResponse.AddAction(Own(7));
    cResponse.m_nResponseIndex = 1;
    cResponse.m_nBlockIndex = 3;
    cResponse.m_nScriptSlot = 2;
    // An unrelated action waits in the queue so that the clearing can be seen: 62 must be gone
    // afterwards.
    p->AddAction(Own(62));
    p->InsertResponse(cResponse, TRUE, TRUE);
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{83, 7})) << "cleared first";
    EXPECT_EQ(p->m_nCurrResponse, 1);
    EXPECT_EQ(p->m_nCurrBlock, 3);
    EXPECT_EQ(p->m_nCurrScriptSlot, 2);
    // Queuing the response also asks the current action to give way, otherwise an interruptable
    // action would go on and the new response would wait behind it.
    EXPECT_EQ(p->m_bInterruptPending, 1);

    // The running response is recognised by block 3 and slot 2, without its response index.
    // Choosing response 2 of that block on a later pass therefore does not restart it, and the
    // recorded index stays 1.
    cResponse.m_nResponseIndex = 2;  // another response of the same block
    p->InsertResponse(cResponse, TRUE, TRUE);
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{83, 7}));
    EXPECT_EQ(p->m_nCurrResponse, 1);

    cResponse.m_nScriptSlot = 4;
    p->InsertResponse(cResponse, TRUE, FALSE);
    EXPECT_EQ(QueueIds(p), (std::vector<SHORT>{83, 7, 83, 7})) << "another slot, appended";
    // Slot 4 is now the recorded slot, so the skip flag would have stopped this call. Without the
    // flag the two actions are added to the four already there.
    p->InsertResponse(cResponse, FALSE, FALSE);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 6) << "without the skip flag it is queued again";
}

// Slot 0 ends in CarryOn, so the pass goes on. Slot 1 has no script and is passed over, and slot 2
// appends its action behind the first response instead of replacing it. Slot 2 has no CarryOn, so
// slot 3 is not reached: the last queued HoldPosition carries 2, not 3.
TEST_F(DriverTest, AResponseEndingInCarryOnLetsTheNextSlotAppend) {
    CFakeScripted* p = Scripted();
    p->SetScript(0, Compile("IF\nTHEN\n RESPONSE #1\n  HoldPosition(1)\n  CarryOn()\nEND\n"));
    p->SetScript(2, Compile("IF\nTHEN\n RESPONSE #1\n  HoldPosition(2)\nEND\n"));
    p->SetScript(3, Compile("IF\nTHEN\n RESPONSE #1\n  HoldPosition(3)\nEND\n"));
    p->ProcessScripts();
    ASSERT_EQ(QueueIds(p), (std::vector<SHORT>{83, 36, 83}));
    EXPECT_EQ(p->m_actionQueue.GetTail()->m_nParam1, 2);
    EXPECT_EQ(p->m_nCurrScriptSlot, 2) << "the slot where the pass stopped";
    // Blocks are numbered from 1, so the one block of the slot 2 script is block 1; -1 stands for
    // no response.
    EXPECT_EQ(p->m_nCurrBlock, 1);
}

// Each row builds an object whose slots 0 and 1 ask different status triggers, runs one pass and
// looks at which questions were asked. Slot 0 must run in every row; slot 1 must be left out in
// the restricted ones.
TEST_F(DriverTest, RestrictedPassesRunOnlySlotZero) {
    struct SCase {
        const char* szWhat;
        BOOL bPartyMember;
        BYTE bScriptsEnabled;
        SHORT nCurrent;
        LONG nParam3;
        BOOL bRestricted;
    } aCases[] = {
        {"a party member while the party's scripts are off", TRUE, 0, 0, 0, TRUE},
        {"a party member with the party's scripts on", TRUE, 1, 0, 0, FALSE},
        {"an outsider with the party's scripts off", FALSE, 0, 0, 0, FALSE},
        {"while talking", FALSE, 1, 27, 0, TRUE},
        {"while following", FALSE, 1, 87, 0, TRUE},
        {"while walking with the third value 1", FALSE, 1, 23, 1, TRUE},
        {"while walking otherwise", FALSE, 1, 23, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        // A new object for each row starts with an empty m_aAsked, so the counts of one row cannot
        // leak into the next.
        CFakeScripted* p = Scripted();
        p->SetScript(0, Compile("IF\n VariableEquals(\"X\",\"GLOBAL\",1)\nTHEN\n RESPONSE #1\n  CarryOn()\nEND\n"));
        p->SetScript(1, Compile("IF\n HourIs(3)\nTHEN\n RESPONSE #1\n  CarryOn()\nEND\n"));
        Game().m_bScriptsEnabled = c.bScriptsEnabled;
        // The object is either the one member of the party or the party is empty. The game's
        // settings outlive a row, so every row writes all of them.
        Game().m_nCharacters = c.bPartyMember ? 1 : 0;
        Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = c.bPartyMember ? p->GetId() : CGameObjectArray::INVALID_INDEX;
        CAIAction cCurrent = Own(c.nCurrent);
        cCurrent.m_nParam3 = c.nParam3;
        // The action is written straight into the field, which leaves out the work SetCurrAction
        // does, such as resolving objects; the pass is to see nothing but the id and the third
        // value.
        p->m_currAction = cCurrent;
        p->ProcessScripts();
        const BOOL bAskedSlotOne = std::count(p->m_aAsked.begin(), p->m_aAsked.end(), STATUS_HOUR) > 0;
        EXPECT_EQ(Passes(p), 1) << c.szWhat;
        EXPECT_EQ(bAskedSlotOne, !c.bRestricted) << c.szWhat;
    }
}

// ---- The current action ----

TEST_F(DriverTest, StatusOneGivesWayOnlyToAPendingInterrupt) {
    // With nothing interrupting it, an action of status ACTION_INTERRUPTABLE goes on although
    // another one waits in the queue. The waiting action gets its turn once m_bInterruptPending is
    // set.
    CFakeScripted* p = Scripted();
    Place(p);
    p->m_mStatus[83] = CGameAIBase::ACTION_INTERRUPTABLE;
    p->m_mStatus[7] = CGameAIBase::ACTION_INTERRUPTABLE;
    p->m_bRunScriptsNow = 0;
    p->m_pendingTriggers.DeleteAll();
    p->SetCurrAction(Own(83));
    p->AddAction(Own(7));
    SetTimeRunning(TRUE);
    Tick(p, 2);
    EXPECT_EQ(p->m_currAction.m_nId, 83);
    // One is added for each update the same action goes on, here two. The count starts again at 0
    // when the next action takes over.
    EXPECT_EQ(p->m_nActionTicks, 2);
    p->m_bInterruptPending = 1;
    Tick(p);
    EXPECT_EQ(p->m_currAction.m_nId, 7) << "the next action starts in the same update";
    EXPECT_EQ(p->m_nActionTicks, 0);
    // The request is used up by the change; left set, it would also push out action 7, which is
    // interruptable too.
    EXPECT_EQ(p->m_bInterruptPending, 0);
}

// Each of the three final statuses brings the next action forward within one ProcessAction call,
// with no interrupt pending. An action of status ACTION_NORMAL is the opposite case: it stays even
// with an interrupt pending, and its tick count goes up.
TEST_F(DriverTest, FinishedFailedAndEndedActionsMakeWayAndTheRunningOneRunsAgain) {
    for (SHORT nStatus : {CGameAIBase::ACTION_DONE, CGameAIBase::ACTION_ERROR, CGameAIBase::ACTION_STOPPED}) {
        CFakeScripted* p = Scripted();
        p->m_mStatus[83] = nStatus;
        p->SetCurrAction(Own(83));
        p->AddAction(Own(7));
        p->ProcessAction();
        EXPECT_EQ(p->m_currAction.m_nId, 7) << nStatus;
    }
    CFakeScripted* p = Scripted();
    p->m_mStatus[83] = CGameAIBase::ACTION_NORMAL;
    p->SetCurrAction(Own(83));
    p->AddAction(Own(7));
    p->m_bInterruptPending = 1;
    p->ProcessAction();
    EXPECT_EQ(p->m_currAction.m_nId, 83) << "status 0 is never interrupted";
    EXPECT_EQ(p->m_nActionTicks, 1);
}

// Instant actions that finish let the same update go on to the next action. One that reports
// itself as still running has to end the update's work, or the update would keep repeating it; so
// it executes once per update, paused or not.
TEST_F(DriverTest, AnInstantActionThatKeepsRunningWaitsForTheNextUpdate) {
    CFakeScripted* p = Scripted();
    Place(p);
    p->m_mStatus[30] = CGameAIBase::ACTION_INTERRUPTABLE;
    p->SetCurrAction(Own(30));
    // Nothing ends action 30 after the first round, so the second round, with time stopped, meets
    // the same current action. The record is cleared in between to count a single update.
    for (BOOL bRunning : {TRUE, FALSE}) {
        SetTimeRunning(bRunning);
        p->m_aExecuted.clear();
        Tick(p);
        EXPECT_EQ(p->m_aExecuted.size(), 1u) << (bRunning ? "time running" : "paused");
    }
}

// Follows an action addressed to another object: TakeNextAction finds the actor by name, posts
// message 27 instead of keeping the action, and goes on through the queue until it meets one of
// its own.
TEST_F(DriverTest, AnActionOfAnotherActorReachesItsQueueByMessage) {
    CFakeScripted* pSelf = Scripted();
    // The receiver is a door, so forwarding does not depend on the actor being a creature.
    CFakeScripted* pOther = Scripted(CGameObject::TYPE_DOOR);
    CVariable cName;
    cName.SetName("Other");
    // The game's named creatures map a name to an object id; this entry is what lets "Other" be
    // found, and "Nobody" has none.
    cName.m_nValue = pOther->GetId();
    Game().GetNamedCreatures()->AddKey(cName);

    CAIAction cForOther = Action("Command(\"Other\",HoldPosition(4))");
    ASSERT_STREQ(cForOther.m_actor.m_sName, "Other");
    pSelf->AddAction(cForOther);
    CAIAction cForNobody = cForOther;
    cForNobody.m_actor.m_sName = "Nobody";
    pSelf->AddAction(cForNobody);
    pSelf->AddAction(Own(7));
    // One call deals with all three actions: the first is posted, the second dropped, the third
    // becomes current.
    pSelf->TakeNextAction();
    EXPECT_EQ(pSelf->m_currAction.m_nId, 7) << "its own action is the first it keeps";
    ASSERT_EQ(Queued(27).size(), 1u) << "the unknown actor's action is dropped";
    EXPECT_EQ(Queued(27)[0]->m_targetId, pOther->GetId());
    EXPECT_EQ(Queued(27)[0]->m_sourceId, pSelf->GetId());

    // The other object's queue changes when the message runs, not when it is posted.
    RunMessages();
    ASSERT_EQ(QueueIds(pOther), (std::vector<SHORT>{83}));
    const CAIAction& cArrived = *pOther->m_actionQueue.GetHead();
    // The actor arrives cleared. Had the name stayed, the receiver would look the actor up again
    // when taking the action instead of running it as its own.
    EXPECT_TRUE(cArrived.m_actor.Matches(CAIObjectType::WILDCARD) && cArrived.m_actor.m_sName.IsEmpty());
    // Masked with the flag itself, so other flags the action may carry do not matter.
    EXPECT_EQ(cArrived.m_dwFlags & CGameAIBase::ACTION_FLAG_FORWARDED, CGameAIBase::ACTION_FLAG_FORWARDED);
    EXPECT_EQ(cArrived.m_nParam1, 4);
    EXPECT_EQ(pOther->m_bInterruptPending, 1);
}

TEST_F(DriverTest, ActionsOfIdZeroAreSkippedAndAnEmptyQueueGivesTheEmptyAction) {
    CFakeScripted* p = Scripted();
    p->AddAction(Own(0));
    p->AddAction(Own(7));
    CAIAction cNext;
    EXPECT_EQ(p->GetNextAction(cNext).m_nId, 7);
    EXPECT_EQ(p->GetNextAction(cNext).m_nId, 0);
    // The call before left action 7 in cNext, so the empty queue has to overwrite the caller's
    // object, target included, and not just return an id of 0.
    EXPECT_TRUE(cNext.m_target.Matches(CAIObjectType::WILDCARD));
}

// Taking an action as the current one turns Myself into the object's own id. Ids in the undecoded
// list are the exception: their target keeps the symbolic form, identifier 1 with no instance.
TEST_F(DriverTest, SetCurrActionResolvesObjectsUnlessTheListSaysNot) {
    CFakeScripted* p = Scripted();
    CAIAction c = Action("Strike(Myself)");
    p->SetCurrAction(c);
    EXPECT_EQ(p->m_currAction.m_target.m_nInstance, p->GetId());
    // The same action can be used again because SetCurrAction resolved its own copy and left this
    // one symbolic.
    c.m_nId = 96;  // in the undecoded list
    p->SetCurrAction(c);
    EXPECT_EQ(p->m_currAction.m_target.m_nInstance, -1);
    EXPECT_EQ(p->m_currAction.m_target.m_identifiers[0], 1);
}

// ---- Timers and pending triggers ----

TEST_F(DriverTest, ATimerOfThreeSecondsGivesItsEventAfterThreeSteps) {
    // Two timers run side by side. Three steps of one second take the first from 3 to 0, which
    // removes it and posts an event carrying its number, 9, while the second goes from 10 to 7.
    CFakeScripted* p = Scripted();
    p->m_pendingTriggers.DeleteAll();
    p->m_timers.AddTail(new CAITimer(9, 3));
    p->m_timers.AddTail(new CAITimer(4, 10));
    p->UpdateTimers(1);
    p->UpdateTimers(1);
    EXPECT_TRUE(p->m_pendingTriggers.IsEmpty());
    p->UpdateTimers(1);
    ASSERT_EQ(p->m_pendingTriggers.GetCount(), 1);
    EXPECT_EQ(p->m_pendingTriggers.GetHead()->m_nId, CGameAIBase::TRIGGER_TIMER_EXPIRED);
    EXPECT_EQ(p->m_pendingTriggers.GetHead()->m_nParam1, 9);
    ASSERT_EQ(p->m_timers.GetCount(), 1);
    EXPECT_EQ(p->m_timers.GetHead()->m_nSeconds, 7);
    // Ticks are turned into seconds at 15 to the second: 105 ticks are 7 seconds, just what the
    // remaining timer needs to run out.
    EXPECT_TRUE(p->CompressTime(15 * 7));
    EXPECT_TRUE(p->m_timers.IsEmpty()) << "a time skip counts its whole seconds";
}

// Each row names an event, the group value of the object that caused it, the last-object slot it
// must land in and the event id told to the other machines. The group values all differ, so an
// object stored in the wrong slot is noticed.
TEST_F(DriverTest, PendingEventsRecordWhoCausedThemOnceAndTellEveryMachine) {
    // Every multiple of 3600 ticks resets the reaction base by a message; time 5 keeps that
    // message out of the first checks.
    Game().m_worldTime.m_gameTime = 5;
    CFakeScripted* p = Scripted();
    p->m_pendingTriggers.DeleteAll();
    struct SCase {
        SHORT nEvent;
        BYTE nEA;
        int nLastObject;
        SHORT nMessageId;
    } aCases[] = {{2, 202, 0, 2},   {3, 203, 6, 3},    {6, 206, 1, 6}, {7, 207, 9, 7},
                  {32, 232, 5, 32}, {47, 247, 10, 47}, {76, 176, 7, 0}};
    for (const SCase& c : aCases) {
        CAITrigger cTrigger(c.nEvent, CAIObjectType(c.nEA), c.nEvent * 10);
        // The parameter is ten times the event id, so the recorded one tells which event wrote it
        // last: 320 comes from event 32, whereas event 2 would have left 20.
        p->m_pendingTriggers.AddTrigger(cTrigger);
    }
    p->ProcessPendingTriggers();
    std::vector<CMessage*> aPosted = Queued(47);
    // The sizes must agree before the loop below indexes the posted messages by row; it also
    // relies on their coming in the order the events were added.
    ASSERT_EQ(aPosted.size(), std::size(aCases));
    for (size_t i = 0; i < std::size(aCases); i++) {
        const SCase& c = aCases[i];
        EXPECT_EQ(p->GetLastObject(c.nLastObject)->m_nEA, c.nEA) << c.nEvent;
        auto* pMessage = static_cast<CMessageSetTriggerObject*>(aPosted[i]);
        EXPECT_EQ(pMessage->m_nEventId, c.nMessageId) << c.nEvent;
        EXPECT_EQ(pMessage->m_object.m_nEA, c.nEA) << c.nEvent;
        EXPECT_EQ(pMessage->m_targetId, p->GetId());
    }
    EXPECT_EQ(p->m_nLastEventParam, 320) << "the later of events 2 and 32";
    EXPECT_EQ(p->m_aPauseReasons, (std::vector<LONG>{2, 4}));
    EXPECT_TRUE(p->m_lastObject2.IsUnresolved()) << "nothing records it";
    EXPECT_TRUE(Queued(64).empty());

    p->ProcessPendingTriggers();
    EXPECT_EQ(Queued(47).size(), std::size(aCases)) << "each event is handled once";
    // This is a new event, so it is handled, but its object equals the one already recorded. Only
    // a change is sent, and the count of messages stays the same.
    p->m_pendingTriggers.AddTrigger(CAITrigger(2, CAIObjectType(202), 0));
    p->ProcessPendingTriggers();
    EXPECT_EQ(Queued(47).size(), std::size(aCases)) << "the same object is not recorded again";

    Game().m_worldTime.m_gameTime = 3600 * 4;
    p->ProcessPendingTriggers();
    ASSERT_EQ(Queued(64).size(), 1u) << "every 3600 ticks the reaction base is reset";
    EXPECT_EQ(static_cast<CMessageSetRatingBase*>(Queued(64)[0])->m_nValue, 11);
}

// Both blow (2) and event 3 come from the other party member. The blow leaves last object 0
// unresolved, while event 3 is recorded in last object 6 as usual.
TEST_F(DriverTest, ABlowBetweenPartyMembersIsNotRemembered) {
    Game().m_worldTime.m_gameTime = 5;
    CFakeScripted* p = Scripted();
    CFakeScripted* pFriend = Scripted();
    Game().m_nCharacters = 2;
    Game().m_aCharacters[0] = Game().m_aCharacterPortraits[0] = p->GetId();
    Game().m_aCharacters[1] = Game().m_aCharacterPortraits[1] = pFriend->GetId();
    p->m_pendingTriggers.DeleteAll();
    p->m_pendingTriggers.AddTrigger(CAITrigger(2, CAIObjectType(2, 0, 0, 0, 0, 0, 0, pFriend->GetId()), 1));
    p->m_pendingTriggers.AddTrigger(CAITrigger(3, CAIObjectType(2, 0, 0, 0, 0, 0, 0, pFriend->GetId()), 1));
    p->ProcessPendingTriggers();
    EXPECT_TRUE(p->m_lastObject0.IsUnresolved());
    EXPECT_EQ(p->m_lastObject6.m_nInstance, pFriend->GetId()) << "the party rule is the blow's alone";
}

// ClearAllActions has to work through the pending events before it throws them away, or the cause
// of event 6 would be lost. Unlike ClearActions, it also ends the current action.
TEST_F(DriverTest, ClearingEverythingRecordsThePendingEventsFirst) {
    Game().m_worldTime.m_gameTime = 5;
    CFakeScripted* p = Scripted();
    p->m_pendingTriggers.AddTrigger(CAITrigger(6, CAIObjectType(77), 0));
    p->AddAction(Own(7));
    p->SetCurrAction(Own(83));
    p->ClearAllActions(0);
    EXPECT_EQ(p->m_lastObject1.m_nEA, 77);
    EXPECT_TRUE(p->m_pendingTriggers.IsEmpty());
    EXPECT_TRUE(p->m_actionQueue.IsEmpty());
    EXPECT_TRUE(p->IsIdle());
}

// ---- Sessions ----

TEST_F(DriverTest, InASessionOnlyTheControllerRunsTheObject) {
    // The first argument is the id of this machine's player. An object controlled by player 3 is
    // left alone altogether, down to its tick counter; once it belongs to player 2 the first
    // update runs.
    OpenSession(2, TRUE);
    CFakeScripted* p = Scripted();
    p->m_remotePlayerID = 3;
    Tick(p);
    EXPECT_EQ(p->m_nTicks, 0u);
    EXPECT_EQ(p->m_nScriptChances, 0);
    p->m_remotePlayerID = 2;
    Tick(p);
    EXPECT_EQ(p->m_nScriptChances, 1);
}

// Both actions are instant and finish at once, so alone they run in one update. In a session the
// update stops after the first LeaveAreaFor, and the second waits for the next update.
TEST_F(DriverTest, InASessionLeavingTheAreaRunsOncePerUpdate) {
    CRuleTables& cRules = Game().m_cRuleTables;
    const char szInstant[] = "IDS V1.0\n110 LeaveAreaFor\n36 CarryOn\n";
    // The size leaves out the string's closing zero, which is not part of the list's text.
    cRules.m_lInstant.LoadFromText(szInstant, static_cast<int>(sizeof(szInstant) - 1), TRUE);
    for (BOOL bSession : {FALSE, TRUE}) {
        CFakeScripted* p = Scripted();
        Place(p);
        if (bSession) {
            // The session is opened for the player who controls this object, since an object of
            // another player would not be updated. It is not closed in the loop, which is why the
            // case without a session comes first.
            OpenSession(p->m_remotePlayerID, TRUE);
        }
        p->m_mStatus[110] = CGameAIBase::ACTION_DONE;
        p->m_bRunScriptsNow = 0;
        p->AddAction(Own(110));
        p->AddAction(Own(110));
        SetTimeRunning(TRUE);
        Tick(p);
        EXPECT_EQ(p->m_aExecuted.size(), bSession ? 1u : 2u) << (bSession ? "in a session" : "alone");
    }
}

}  // namespace
