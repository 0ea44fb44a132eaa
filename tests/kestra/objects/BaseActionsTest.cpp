// The base action bodies that steer scripts, write variables, direct other
// actors and switch area objects: what each changes here, and which
// messages it posts for the rest (run here where the change matters).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "QueuedMessages.h"
#include "ScriptedTestSupport.h"
#include "areas/AreasTestSupport.h"
#include "areas/GameArea.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "messages/MessageScriptState.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTiledObject.h"
#include "objects/GameTrigger.h"
#include "script/AIResponse.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Fixture for the actions that need only a game, one area and an actor. SetUp builds the area
// AR0100 and stands the actor at (100, 100). Each test runs an action by its number, then looks at
// the objects, at the variables and at the message queue. Messages wait in that queue until a test
// calls RunMessages, so what an action does at once and what it leaves to a message can be checked
// apart.
class BaseActionsTest : public ScriptedTest {
protected:
    void SetUp() override {
        ScriptedTest::SetUp();
        m_pArea = AddArea("AR0100");
        // The scope MYAREA is looked up through this layout name, so it must equal the name the
        // area was added under. A later test sets it to AR0100N, and the same write then finds no
        // area.
        m_pArea->m_header.m_wedName = CResRef("AR0100");
        m_pActor = Scripted();
        Place(m_pActor, {100, 100});
    }
    void Place(CGameObject* p, POINT pt) {
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        m_pArea->UpdateSortedLists();
    }
    // Runs an action on the actor once and answers its status.
    SHORT Run(const CAIAction& cAction, CGameAIBase* p = nullptr) {
        // Calls ExecuteAction directly, so the caller gets the status of this one run. The tests
        // that follow an action over several updates go through ProcessAction instead and read
        // m_nLastActionStatus.
        if (p == nullptr) p = m_pActor;
        p->SetCurrAction(cAction);
        return p->ExecuteAction();
    }
    // Names the target by its object id alone; the other parts of the object type stay 0. An id
    // that no object has, such as 9999, is how the tests build an action without a target.
    static CAIAction At(SHORT nId, const CGameObject* pTarget, LONG nParam1 = 0) {
        return CAIAction(nId, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId()), nParam1, 0, 0);
    }
    // The text goes into m_sParam1. Actions that need a second text set m_sParam2 on the result
    // themselves.
    static CAIAction Named(SHORT nId, const char* szText, LONG nParam1 = 0, LONG nParam2 = 0) {
        CAIAction c = Own(nId, nParam1);
        c.m_nParam2 = nParam2;
        c.m_sParam1 = szText;
        return c;
    }
    // Answers -999 when the table has no such variable, so a missing one can be told from one that
    // holds 0. No case may therefore use -999 as a real value.
    LONG Global(const char* szName) {
        CVariable* p = Game().GetVariables()->FindKey(szName);
        return p != nullptr ? p->m_nValue : -999;
    }
    void SetGlobal(const char* szName, LONG nValue) {
        CVariable c;
        c.SetName(szName);
        c.m_nValue = nValue;
        Game().GetVariables()->AddKey(c);
    }
    // The cast is unchecked: T must be the class that belongs to nSubType, for example
    // CMessageAddTrigger with 52. The pointers lead to the messages in the queue, so read them
    // before the queue is run or dropped.
    template <class T>
    std::vector<T*> Posted(BYTE nSubType) {
        std::vector<T*> a;
        for (CMessage* p : Queued(nSubType)) a.push_back(static_cast<T*>(p));
        return a;
    }

    CGameArea* m_pArea = nullptr;
    CFakeScripted* m_pActor = nullptr;
};

// ---- Waits, timers, slots, events ----

TEST_F(BaseActionsTest, WaitsCountDownInTheActionAndEndDone) {
    // nRunning counts the updates that leave the action unfinished; the update that ends it is not
    // counted. Actions 63 and 205 count seconds of 15 updates: 1 second gives 15 - 1 = 14, and 2
    // seconds give 30 - 1 = 29. Action 83 counts single updates, so 3 gives 2. A count of 0 or
    // below ends at the first update.
    struct SCase {
        SHORT nId;
        LONG nCount;
        int nRunning;
    } aCases[] = {{63, 1, 14}, {205, 2, 29}, {63, 0, 0}, {63, -3, 0}, {83, 3, 2}, {83, 1, 0}, {83, 0, 0}};
    for (const SCase& c : aCases) {
        m_pActor->SetCurrAction(Own(c.nId, c.nCount));
        int nRunning = 0;
        // The limit keeps a wait that never ends from hanging the test: it stops at 100, which
        // matches no expected count. The status is read after each update, so an action that is
        // done at once leaves the count at 0.
        while (nRunning < 100) {
            m_pActor->ProcessAction();
            if (m_pActor->m_nLastActionStatus != CGameAIBase::ACTION_INTERRUPTABLE) break;
            nRunning++;
        }
        EXPECT_EQ(nRunning, c.nRunning) << c.nId << " with " << c.nCount;
        EXPECT_EQ(m_pActor->m_nLastActionStatus, CGameAIBase::ACTION_DONE) << c.nId << " with " << c.nCount;
    }
}

// The first number of action 61 is the timer's id and the second its time in seconds. Of the id
// only the low byte counts: 300 - 256 = 44, so the third call finds the timer of the first one,
// gives it 30 seconds and leaves it at the head of the list.
TEST_F(BaseActionsTest, TimersAreArmedByTheirIdsLowByte) {
    m_pActor->m_timers.DeleteAll();
    EXPECT_EQ(Run(Named(61, "", 300, 10)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Run(Named(61, "", 7, 20)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Run(Named(61, "", 44, 30)), CGameAIBase::ACTION_DONE);
    ASSERT_EQ(m_pActor->m_timers.GetCount(), 2) << "300 and 44 are the same timer";
    EXPECT_EQ(m_pActor->m_timers.GetHead()->m_nId, 44);
    EXPECT_EQ(m_pActor->m_timers.GetHead()->m_nSeconds, 30) << "armed again with the new time";
    EXPECT_EQ(m_pActor->m_timers.GetTail()->m_nId, 7);
}

// Actions 62 and 16 send their event to the one named target. Action 106 reaches the actor itself
// and the listener 40 pixels away but not the one at 2000, while 212 reaches all three. The
// action's number travels along as the trigger's first parameter.
TEST_F(BaseActionsTest, EventsReachTheirTargetsByMessage) {
    // Listeners with a script identity: the empty specifier passes over
    // plain objects.
    m_pActor->m_typeAI = CAIObjectType(2, 0, 0, 0, 0, 0, 0, m_pActor->GetId());
    CFakeScripted* pNear = Scripted();
    pNear->m_typeAI = CAIObjectType(128, 0, 0, 0, 0, 0, 0, pNear->GetId());
    Place(pNear, {140, 100});
    CFakeScripted* pFar = Scripted();
    pFar->m_typeAI = CAIObjectType(255, 0, 0, 0, 0, 0, 0, pFar->GetId());
    Place(pFar, {100 + 2000, 100});
    struct SCase {
        CAIAction cAction;
        SHORT nTrigger;
        std::vector<LONG> aTargets;
    } aCases[] = {
        {At(62, pNear, 5), 36, {pNear->GetId()}},
        {At(16, pFar, 7), 6, {pFar->GetId()}},
        {Own(106, 9), 47, {m_pActor->GetId(), pNear->GetId()}},
        {Own(212, 9), 47, {m_pActor->GetId(), pNear->GetId(), pFar->GetId()}},
    };
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(c.cAction), CGameAIBase::ACTION_DONE);
        std::vector<LONG> aTargets;
        for (CMessageAddTrigger* p : Posted<CMessageAddTrigger>(52)) {
            aTargets.push_back(p->m_targetId);
            EXPECT_EQ(p->m_sourceId, m_pActor->GetId());
            EXPECT_EQ(p->m_trigger.m_nId, c.nTrigger);
            EXPECT_EQ(p->m_trigger.m_nParam1, c.cAction.m_nParam1);
            EXPECT_EQ(p->m_trigger.m_object.m_nInstance, m_pActor->GetId()) << "the actor is the cause";
        }
        // The order in which the messages were posted is not under test. The expected lists name
        // the actor, the near and the far listener in the order they were made, so the comparison
        // relies on ids that rise with creation.
        std::sort(aTargets.begin(), aTargets.end());
        EXPECT_EQ(aTargets, c.aTargets) << c.cAction.m_nId;
    }
    // Without a target nothing is sent.
    DropMessages();
    // The run against a real target comes first and succeeds, which shows that the later error is
    // due to the missing target and not to the action itself. Its messages are dropped so that the
    // queue must be empty after the failing run.
    for (SHORT nId : {62, 16}) {
        EXPECT_EQ(Run(At(nId, pNear)), CGameAIBase::ACTION_DONE);
        DropMessages();
        CAIAction cNobody = Own(nId);
        cNobody.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, 9999);
        EXPECT_EQ(Run(cNobody), CGameAIBase::ACTION_ERROR) << nId;
        EXPECT_TRUE(Queued().empty()) << nId;
    }
    // The message hands the event over.
    RunMessages();
    // The listener holds the trigger only once the message has run. The newest trigger is looked
    // for at the tail of its pending list.
    Run(At(62, pNear, 5));
    RunMessages();
    ASSERT_FALSE(pNear->m_pendingTriggers.IsEmpty());
    EXPECT_EQ(pNear->m_pendingTriggers.GetTail()->m_nId, 36);
}

TEST_F(BaseActionsTest, AScriptGoesIntoItsSlotOrIsDropped) {
    // All slots start empty, so the count of filled slots further down shows exactly what the
    // actions put in.
    for (int i = 0; i < CGameAIBase::NUM_SCRIPT_SLOTS; i++) m_pActor->SetScript(static_cast<SHORT>(i), nullptr);
    EXPECT_EQ(Run(Named(60, "DOORKEEP", 2)), CGameAIBase::ACTION_DONE);
    EXPECT_NE(m_pActor->GetScript(2), nullptr);
    // Slots outside 0..6, including the -1 of a response that came from no
    // script: the script built for them is not kept (the sanitizer sees a
    // leak otherwise) and no slot changes.
    for (LONG nSlot : {7, -1, 0x10002}) {
        EXPECT_EQ(Run(Named(60, "DOORKEEP", nSlot)), CGameAIBase::ACTION_DONE) << nSlot;
    }
    // With -1 as the slot of the running response, action 252 has nowhere to put its script. It
    // still ends done, and the 4 it was given is not used as a slot.
    m_pActor->m_nCurrScriptSlot = -1;
    EXPECT_EQ(Run(Named(252, "DOORKEEP", 4)), CGameAIBase::ACTION_DONE);
    int nFilled = 0;
    for (int i = 0; i < CGameAIBase::NUM_SCRIPT_SLOTS; i++)
        nFilled += m_pActor->GetScript(static_cast<SHORT>(i)) != nullptr;
    EXPECT_EQ(nFilled, 1) << "a slot given as 0x10002 is slot 2 (16 bits), the others are refused";
    // 252 takes the slot of the running response, not its own number.
    m_pActor->m_nCurrScriptSlot = 5;
    EXPECT_EQ(Run(Named(252, "DOORKEEP", 1)), CGameAIBase::ACTION_DONE);
    EXPECT_NE(m_pActor->GetScript(5), nullptr);
    EXPECT_EQ(m_pActor->GetScript(1), nullptr);
}

// Action 60 run on a container changes its trap script name instead of a script slot. LONGNAME12
// is cut to LONGNAME, and abc is followed by five zeros with its case kept.
TEST_F(BaseActionsTest, AContainerKeepsEightCharactersOfItsNewScriptName) {
    CGameContainer* pChest = Make<CGameContainer>();
    for (const char* szName : {"LONGNAME12", "abc"}) {
        EXPECT_EQ(Run(Named(60, szName, 0), pChest), CGameAIBase::ACTION_DONE);
        // A name of eight characters fills the field and leaves no room for a closing zero, so all
        // eight bytes are compared as memory. A string comparison could read past the end of the
        // field.
        char aExpected[8] = {};
        memcpy(aExpected, szName, std::min<size_t>(8, strlen(szName)));
        EXPECT_EQ(memcmp(pChest->m_trapScriptName, aExpected, 8), 0) << szName << ": as written, zeros after";
    }
}

// ---- Variables ----

TEST_F(BaseActionsTest, ScopedWritesChangeHereAndPostTheFinalValue) {
    // Action 115 stores a time on the game clock, at 15 ticks to the second: 1000 + 10 * 15 =
    // 1150. With -100 seconds the sum would be 1000 - 1500, below 0, so 0 is stored. The largest
    // count stops at UINT32_MAX, which a signed LONG reads as -1.
    Game().m_worldTime.m_gameTime = 1000;
    SetGlobal("TOTAL", 4);
    // In these actions the first six characters of the text are the scope and the rest is the
    // variable's name, with nothing between them: globalTotal is GLOBAL and TOTAL. Both parts
    // arrive in upper case, and MYAREA is replaced by the area's name before the message is
    // posted.
    struct SCase {
        CAIAction cAction;
        const char* szScope;
        const char* szName;
        LONG nValue;
    } aCases[] = {
        {Named(30, "GLOBALCount", 5), "GLOBAL", "COUNT", 5},
        {Named(109, "globalTotal", 3), "GLOBAL", "TOTAL", 7},
        {Named(109, "GLOBALMissing", 3), "GLOBAL", "MISSING", 3},
        {Named(115, "GLOBALAlarm", 10), "GLOBAL", "ALARM", 1150},
        // Counts that would take the time past either end of the clock stop
        // at that end: the far timer never runs out, the past one has.
        {Named(115, "GLOBALFar", INT32_MAX), "GLOBAL", "FAR", static_cast<LONG>(UINT32_MAX)},
        {Named(115, "GLOBALPast", -100), "GLOBAL", "PAST", 0},
        {Named(30, "MYAREAVisits", 2), "AR0100", "VISITS", 2},
        {Named(30, "AR0100Other", 9), "AR0100", "OTHER", 9},
    };
    for (const SCase& c : aCases) {
        // Emptied for each case, so the single message found afterwards must come from this
        // action. The cases share one variable table, which is why TOTAL is 7 from here on, after
        // 4 + 3.
        DropMessages();
        EXPECT_EQ(Run(c.cAction), CGameAIBase::ACTION_DONE);
        const std::vector<CMessageSetVariable*> a = Posted<CMessageSetVariable>(53);
        ASSERT_EQ(a.size(), 1u) << c.cAction.m_sParam1;
        EXPECT_STREQ(a[0]->m_sScope, c.szScope);
        EXPECT_STREQ(a[0]->m_sName, c.szName);
        EXPECT_EQ(a[0]->m_nValue, c.nValue);
        EXPECT_EQ(a[0]->m_bAdd, 0) << "the final value is set, never added";
        EXPECT_EQ(a[0]->m_targetId, m_pActor->GetId());
        EXPECT_EQ(m_pActor->ReadScopedVariable(c.szScope, c.szName), c.nValue) << "written here at once";
    }
    // Running the message here again leaves the same value: the addition
    // happened once.
    DropMessages();
    // TOTAL stands at 7, so this run makes it 10 and posts 10 as the value to set. Were the
    // message to add its 3 again when it runs, the result would be 13.
    Run(Named(109, "GLOBALTotal", 3));
    RunMessages();
    EXPECT_EQ(Global("TOTAL"), 10);
}

// A write that finds no table still ends done, so a script goes on after it. LOCALS has no table
// for this actor, AR9999 is not loaded, and GLO is too short to hold a six character scope.
TEST_F(BaseActionsTest, ScopedWritesWithNowhereToWriteChangeNothing) {
    for (const char* szText : {"LOCALSMine", "AR9999Gone", "GLO"}) {
        DropMessages();
        EXPECT_EQ(Run(Named(30, szText, 5)), CGameAIBase::ACTION_DONE) << szText;
        EXPECT_TRUE(Queued().empty()) << szText << ": no table, no message";
    }
    // MYAREA goes by the area's tile-layout name; an area loaded under
    // another name is not found by it.
    m_pArea->m_header.m_wedName = CResRef("AR0100N");
    DropMessages();
    EXPECT_EQ(Run(Named(30, "MYAREAVisits", 5)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(m_pArea->GetVariables()->FindKey("VISITS"), nullptr);
    // GLOBAL alone names no variable: the table keeps nothing, but the
    // other machines are told all the same.
    DropMessages();
    EXPECT_EQ(Run(Named(30, "GLOBAL", 5)), CGameAIBase::ACTION_DONE);
    // Marshal is used here only to count the entries of the table. The array it hands back belongs
    // to the caller and has to be freed with delete[].
    CVariable* pAll = nullptr;
    WORD nCount = 0;
    EXPECT_TRUE(Game().GetVariables()->Marshal(pAll, nCount));
    EXPECT_EQ(nCount, 0) << "no entry";
    delete[] pAll;
    const std::vector<CMessageSetVariable*> a = Posted<CMessageSetVariable>(53);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_STREQ(a[0]->m_sName, "");
}

TEST_F(BaseActionsTest, AOnceOnlyStepRunsWhileItsFlagIsNotOneAndSetsIt) {
    // The flag goes in the first text, the counter in the second and the amount in the first
    // number. Unlike action 30, this one expects a colon between scope and name.
    auto step = [](const char* szFlag, const char* szCounter, LONG nAmount) {
        CAIAction c = Named(243, szFlag, nAmount);
        c.m_sParam2 = szCounter;
        return c;
    };
    struct SCase {
        const char* szWhat;
        LONG nFlagBefore;  // -999: missing
        CAIAction cAction;
        LONG nFlagAfter;
        LONG nCounterAfter;
        size_t nPosted;
    } aCases[] = {
        {"flag missing", -999, step("GLOBAL:DONE", "GLOBAL:COUNT", 3), 1, 7, 2},
        {"flag 0", 0, step("GLOBAL:DONE", "GLOBAL:COUNT", 3), 1, 7, 2},
        {"flag 2", 2, step("GLOBAL:DONE", "GLOBAL:COUNT", -1), 1, 3, 2},
        {"flag already 1", 1, step("GLOBAL:DONE", "GLOBAL:COUNT", 3), 1, 4, 0},
        {"any case, blanks round both parts", -999, step(" global : done ", "Global:Count ", 2), 1, 6, 2},
    };
    // Each case starts with COUNT at 4, so an amount of 3 gives 7, -1 gives 3 and 2 gives 6. A
    // step that runs posts two messages, one for the flag and one for the counter. A flag that is
    // already 1 leaves COUNT at 4 and posts nothing.
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        Game().GetVariables()->ClearAll();
        if (c.nFlagBefore != -999) SetGlobal("DONE", c.nFlagBefore);
        SetGlobal("COUNT", 4);
        DropMessages();
        EXPECT_EQ(Run(c.cAction), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Global("DONE"), c.nFlagAfter);
        EXPECT_EQ(Global("COUNT"), c.nCounterAfter);
        EXPECT_EQ(Posted<CMessageSetVariable>(53).size(), c.nPosted) << "every machine learns each change";
    }
    // Run twice, the step happens once.
    Game().GetVariables()->ClearAll();
    SetGlobal("COUNT", 0);
    Run(step("GLOBAL:ONCE", "GLOBAL:COUNT", 5));
    Run(step("GLOBAL:ONCE", "GLOBAL:COUNT", 5));
    EXPECT_EQ(Global("ONCE"), 1);
    EXPECT_EQ(Global("COUNT"), 5);
    // The flag of a loaded area is its own variable.
    Run(step("AR0100:SEEN", "GLOBAL:COUNT", 1));
    // The first run has set the flag and taken COUNT from 5 to 6; this one finds the flag at 1 and
    // changes nothing. SEEN is then read in both scopes to show that the global table did not get
    // it.
    Run(step("AR0100:SEEN", "GLOBAL:COUNT", 1));
    EXPECT_EQ(m_pActor->ReadScopedVariable("AR0100", "SEEN"), 1);
    EXPECT_EQ(Global("SEEN"), -999);
    EXPECT_EQ(Global("COUNT"), 6);
    // A flag in an area that is not loaded never exists: nothing can be set
    // there, and the counter goes up each time.
    Run(step("AR9999:SEEN", "GLOBAL:COUNT", 1));
    // Both runs add 1, from 6 to 8, because the flag can never be read back as 1. A once-only step
    // is only as good as the place its flag is kept in.
    Run(step("AR9999:SEEN", "GLOBAL:COUNT", 1));
    EXPECT_EQ(Global("COUNT"), 8);
}

// Operation 1 is a bitwise and, 2 an or, 3 an exclusive or. With a number, 1 or 6 is 7, and 6
// exclusive or 5 is 3. A missing variable counts as 0 and is created by the write, so 0 and 1
// stores 0. An unknown operation such as 4 answers -2, changes nothing and does not create the
// variable.
TEST_F(BaseActionsTest, BitsAreCombinedWithANumberOrAVariable) {
    struct SCase {
        CAIAction cAction;
        LONG nBefore;  // -999: missing
        SHORT nStatus;
        LONG nAfter;  // -999: still missing
        bool bPosted;
    } aCases[] = {
        {Named(247, "global:flags", 6, 2), 1, -1, 7, true},
        {Named(247, "GLOBAL:FLAGS", 1, 1), -999, -1, 0, true},
        {Named(247, "GLOBAL:FLAGS", 5, 3), -999, -1, 5, true},
        {Named(247, "GLOBAL:FLAGS", 5, 3), 6, -1, 3, true},
        {Named(247, "GLOBAL:FLAGS", 5, 4), 6, -2, 6, false},
        {Named(247, "GLOBAL:FLAGS", 5, 4), -999, -2, -999, false},
        {Named(247, "FLAGS", 5, 2), 6, -1, 6, false},
    };
    for (const SCase& c : aCases) {
        Game().GetVariables()->ClearAll();
        if (c.nBefore != -999) SetGlobal("FLAGS", c.nBefore);
        DropMessages();
        EXPECT_EQ(Run(c.cAction), c.nStatus) << c.cAction.m_sParam1 << " " << c.cAction.m_nParam2;
        EXPECT_EQ(Global("FLAGS"), c.nAfter) << c.cAction.m_sParam1 << " " << c.cAction.m_nParam2;
        EXPECT_EQ(Queued(53).size(), c.bPosted ? 1u : 0u);
    }
    // With another variable's value; a missing one counts 0.
    struct SPair {
        // Action 248 takes the operation in its first number, where 247 takes it in the second.
        // With FLAGS at 6 and MASK at 3, and gives 2 and or gives 7. The last two sources name a
        // MASK in a scope that has none, so 6 stays 6; had the global MASK been taken, the
        // exclusive or would give 5.
        LONG nOperation;
        const char* szSource;
        LONG nAfter;
    } aPairs[] = {{1, "GLOBAL:MASK", 2}, {2, "GLOBAL:MASK", 7}, {1, "GLOBAL:NONE", 0},
                  {2, "GLOBAL:NONE", 6}, {3, "LOCALS:MASK", 6}, {3, "AR0100:MASK", 6}};
    for (const SPair& c : aPairs) {
        Game().GetVariables()->ClearAll();
        SetGlobal("FLAGS", 6);
        SetGlobal("MASK", 3);
        CAIAction cAction = Named(248, "GLOBAL:FLAGS", c.nOperation);
        cAction.m_sParam2 = c.szSource;
        EXPECT_EQ(Run(cAction), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(Global("FLAGS"), c.nAfter) << c.szSource << " " << c.nOperation;
    }
}

// ---- Other actors ----

TEST_F(BaseActionsTest, ClearingTheAreaReachesOnlyPlainScriptedObjectsAndCreatures) {
    // One object of each kind is placed in the actor's area, and one plain object is placed in no
    // area at all. The expected targets are the plain object and the creature.
    CFakeScripted* pPlain = Scripted();
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    CFakeScripted* pRegion = Scripted(CGameObject::TYPE_TRIGGER);
    CGameSprite* pCreature = Make<CGameSprite>();
    CFakeScripted* pElsewhere = Scripted();
    for (CGameObject* p : std::initializer_list<CGameObject*>{pPlain, pDoor, pRegion, pCreature}) Place(p, {50, 50});
    (void)pElsewhere;
    DropMessages();
    EXPECT_EQ(Run(Own(123)), CGameAIBase::ACTION_DONE);
    // Each target gets two messages: 5 empties its queue and 0 inserts the empty action, number 0.
    // Both lists are sorted because only the set of targets matters here.
    std::vector<LONG> aCleared, aStopped;
    for (CMessage* p : Queued(5)) aCleared.push_back(p->m_targetId);
    for (CMessage* p : Queued(0)) aStopped.push_back(p->m_targetId);
    std::sort(aCleared.begin(), aCleared.end());
    std::sort(aStopped.begin(), aStopped.end());
    std::vector<LONG> aExpected = {pPlain->GetId(), pCreature->GetId()};
    std::sort(aExpected.begin(), aExpected.end());
    EXPECT_EQ(aCleared, aExpected) << "not the actor, doors, regions or objects of other areas";
    EXPECT_EQ(aStopped, aExpected);
    for (CMessageInsertAction* p : Posted<CMessageInsertAction>(0)) {
        EXPECT_EQ(p->m_action.m_nId, 0);
        EXPECT_EQ(p->m_action.m_nParam2, -1);
        EXPECT_EQ(p->m_action.m_ptParam.x, -1);
    }
    // Run: the plain object's queue empties and its running action gives way
    // to the empty one.
    pPlain->m_mStatus[63] = CGameAIBase::ACTION_INTERRUPTABLE;
    pPlain->SetCurrAction(Own(63, 5));
    pPlain->AddAction(Own(30));
    RunMessages();
    // The queued action 30 is gone and only the inserted empty action is left. The running action
    // has not been replaced yet: the interrupt is only pending, and the next ProcessAction carries
    // it out.
    EXPECT_EQ(QueueIds(pPlain), (std::vector<SHORT>{0}));
    EXPECT_EQ(pPlain->m_bInterruptPending, 1);
    pPlain->ProcessAction();
    EXPECT_TRUE(pPlain->IsIdle());

    // Action 133 does the same for its one target; without one it fails.
    DropMessages();
    // A door is a valid target here although action 123 passes over doors: the choice by kind
    // belongs to the sweep over the area, not to clearing one object.
    EXPECT_EQ(Run(At(133, pDoor)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Queued(5).size(), 1u);
    EXPECT_EQ(Queued(0).size(), 1u);
    DropMessages();
    CAIAction cNobody = Own(133);
    cNobody.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, 9999);
    EXPECT_EQ(Run(cNobody), CGameAIBase::ACTION_ERROR);
    EXPECT_TRUE(Queued().empty());
}

// Actions on a loaded area's own objects, and cast lists, which are read
// from a compiled script resource: a game with its resource manager.
class AreaActionsTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        // The lists of script names must be in place before a test calls CompileScript, which
        // turns names such as Wait and LastAssailant into numbers.
        UseProjectIdLists();
        LoadSampleActionLists(*Game());
        std::filesystem::create_directories(PathOf("override"));
        m_pArea = LoadSampleArea();
        ASSERT_NE(m_pArea, nullptr);
        m_pActor = Make<CFakeScripted>();
        Place(m_pActor, {100, 100});
    }
    void TearDown() override {
        // The source folder is set through a static function and so outlives the fixture. It is
        // emptied here so that the next test does not start with this one's folder.
        CAIIdList::SetSourceFolder(CString());
        AreaTest::TearDown();
    }
    template <class T>
    T* Make() {
        T* p = new T();
        // Add stores the new object's id through the pointer it is given. At builds its targets
        // from that id, so an object must be registered before an action can name it.
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    CFakeScripted* Scripted() { return Make<CFakeScripted>(); }
    void Place(CGameObject* p, POINT pt) {
        p->AddToArea(m_pArea, pt, 0, CGameObject::LIST_FRONT);
        m_pArea->UpdateSortedLists();
    }
    SHORT Run(const CAIAction& cAction) {
        m_pActor->SetCurrAction(cAction);
        return m_pActor->ExecuteAction();
    }
    static CAIAction At(SHORT nId, const CGameObject* pTarget) {
        return CAIAction(nId, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->GetId()), 0, 0, 0);
    }
    void OpenSession(DWORD nLocal, BOOL bHost) {
        // Sets the session's fields directly, with no connection behind them. A test that needs
        // players adds them itself, and one that goes on to other checks must switch the session
        // off again.
        m_pApp->cNetwork.m_bSessionOpen = TRUE;
        m_pApp->cNetwork.m_bSessionHosting = bHost;
        m_pApp->cNetwork.m_idLocalPlayer = nLocal;
    }
    static CAIAction Named(SHORT nId, const char* szText) {
        CAIAction c;
        c.m_nId = nId;
        c.m_sParam1 = szText;
        return c;
    }
    std::vector<CMessage*> Queued(BYTE nSubType) {
        return QueuedMessages(m_pApp, nSubType);
    }
    bool NothingQueued() const { return m_pApp->m_cMessageHandler.m_lMessages.IsEmpty(); }
    template <class T>
    std::vector<T*> Posted(BYTE nSubType) {
        std::vector<T*> a;
        for (CMessage* p : Queued(nSubType)) a.push_back(static_cast<T*>(p));
        return a;
    }
    void RunMessages() { m_pApp->m_cMessageHandler.ProcessMessages(); }
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    static std::vector<SHORT> QueueIds(const CGameAIBase* p) {
        std::vector<SHORT> a;
        // Lists the waiting actions only, from head to tail. The action that is running now is
        // held apart from the queue and does not show up here.
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            a.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        return a;
    }

    CGameArea* m_pArea = nullptr;
    CFakeScripted* m_pActor = nullptr;
};

// Action 120 loads the named script and goes through its blocks in order. For each block it finds
// the object named by the first action, posts message 45 to switch off its scripts, and posts the
// remaining actions as a response in message 28.
TEST_F(AreaActionsTest, HandsEachBlocksResponseToItsPerformer) {
    CFakeScripted* pPerformer = Scripted();
    pPerformer->m_typeAI = CAIObjectType(128, 0, 0, 0, 0, 0, 0, pPerformer->GetId());
    Place(pPerformer, {120, 100});
    // LastAssailant in the script is resolved through this field of the actor that runs the
    // action, so it decides who performs the first and third blocks. Myself in the second block is
    // the actor.
    m_pActor->m_lastObject0 = *pPerformer->GetAIType();
    // The first action of each response names the performer and is dropped;
    // a block with only that, and two blocks for one performer, count.
    std::unique_ptr<CAIScript> pScript(CompileScript(
        "IF\n Awakened()\nTHEN\n RESPONSE #100\n  Signal(LastAssailant,0)\n  Wait(2)\n  HoldPosition(3)\nEND\n"
        "IF\n TimerExpired(4)\nTHEN\n RESPONSE #100\n  Signal(Myself,0)\nEND\n"
        "IF\n Awakened()\nTHEN\n RESPONSE #100\n  Signal(LastAssailant,0)\n  Wait(5)\nEND\n"));
    CString sText;
    pScript->WriteToString(sText);
    WriteFile("override/CAST.BCS", std::string(static_cast<LPCSTR>(sText)));
    Relist("override");
    // Reads the script back through the resource manager before any action uses it. A file that
    // was not found or did not parse then fails here and not in the comparison of responses.
    ASSERT_EQ(CAIScript(CResRef("CAST")).m_blocks.GetCount(), 3);

    DropMessages();
    EXPECT_EQ(Run(Named(120, "")), CGameAIBase::ACTION_ERROR) << "no name";
    EXPECT_TRUE(NothingQueued());
    EXPECT_EQ(Run(Named(120, "CAST")), CGameAIBase::ACTION_DONE);
    std::vector<std::pair<LONG, std::vector<SHORT>>> aHanded;
    for (CMessageInsertResponse* p : Posted<CMessageInsertResponse>(28)) {
        std::vector<SHORT> aIds;
        for (POSITION pos = p->m_response.m_actions.GetHeadPosition(); pos != nullptr;) {
            aIds.push_back(p->m_response.m_actions.GetNext(pos)->m_nId);
        }
        aHanded.emplace_back(p->m_targetId, aIds);
        EXPECT_EQ(p->m_bSkipIfRunning, 0);
        EXPECT_EQ(p->m_bClearFirst, 0);
    }
    // In the first block the naming action is gone and Wait and HoldPosition remain, numbers 63
    // and 83. The second block leaves an empty response, which is still posted. The third goes to
    // the same performer as the first, as a response of its own.
    const std::vector<std::pair<LONG, std::vector<SHORT>>> aExpected = {
        {pPerformer->GetId(), {63, 83}}, {m_pActor->GetId(), {}}, {pPerformer->GetId(), {63}}};
    EXPECT_EQ(aHanded, aExpected) << "conditions are not asked; block order is kept";
    EXPECT_EQ(Queued(45).size(), 3u) << "every performer's scripts go off";

    RunMessages();
    // The second response for this performer is put behind the first, since neither asks to clear
    // the queue or to be skipped. The result is 63 and 83 from the first block, then 63 from the
    // third.
    EXPECT_EQ(QueueIds(pPerformer), (std::vector<SHORT>{63, 83, 63}));
    EXPECT_EQ(pPerformer->m_bScriptsOff, 1);

    // A dead creature gets its scripts switched off and no actions.
    CGameSprite* pDead = Make<CGameSprite>();
    pDead->m_typeAI = CAIObjectType(128, 0, 0, 0, 0, 0, 0, pDead->GetId());
    pDead->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    Place(pDead, {130, 100});
    m_pActor->m_lastObject0 = *pDead->GetAIType();
    DropMessages();
    EXPECT_EQ(Run(Named(120, "CAST")), CGameAIBase::ACTION_DONE);
    for (CMessageInsertResponse* p : Posted<CMessageInsertResponse>(28)) EXPECT_NE(p->m_targetId, pDead->GetId());
    int nOff = 0;
    for (CMessage* p : Queued(45)) nOff += p->m_targetId == pDead->GetId();
    // Two of the three blocks name the dead creature, so it is told twice to switch off its
    // scripts, while no response is posted to it.
    EXPECT_EQ(nOff, 2);
}

TEST_F(AreaActionsTest, DoorsOpenCloseAndLockOnceAndTellTheirScripts) {
    CAreaFileDoorObject cRecord{};
    CGameDoor* pDoor = new CGameDoor(m_pArea, cRecord, nullptr, 0);
    ASSERT_NE(pDoor->GetId(), CGameObjectArray::INVALID_INDEX);
    pDoor->m_dwFlags = CGameDoor::FLAG_LOCKED;
    struct SCase {
        // The rows form one sequence, each starting from the flags the row before it left: open
        // while locked, unlock, close, lock, each asked twice. Reordering them changes what is
        // expected. The second request posts no trigger; for opening and closing it posts nothing
        // at all, for the lock it still posts message 43.
        SHORT nId;
        std::vector<BYTE> aPosted;
        SHORT nTrigger;  // 0: none
        DWORD dwFlags;
    } aCases[] = {
        // The door tells every machine of its new state (19) before its
        // scripts hear of it; lock checks are skipped.
        {143, {19, 52}, 82, CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_OPEN},
        {143, {}, 0, CGameDoor::FLAG_LOCKED | CGameDoor::FLAG_OPEN},
        {196, {43, 52, 63}, 87, CGameDoor::FLAG_OPEN},
        {196, {43}, 0, CGameDoor::FLAG_OPEN},
        {144, {19, 52}, 83, 0},
        {144, {}, 0, 0},
        {195, {43, 52, 63}, 87, CGameDoor::FLAG_LOCKED},
        {195, {43}, 0, CGameDoor::FLAG_LOCKED},
    };
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(At(c.nId, pDoor)), CGameAIBase::ACTION_DONE) << c.nId;
        std::vector<BYTE> aPosted;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            aPosted.push_back(static_cast<CMessage*>(l.GetNext(pos))->GetMsgSubType());
        }
        EXPECT_EQ(aPosted, c.aPosted) << c.nId;
        for (CMessageAddTrigger* p : Posted<CMessageAddTrigger>(52)) {
            EXPECT_EQ(p->m_trigger.m_nId, c.nTrigger) << c.nId;
            EXPECT_EQ(p->m_trigger.m_object.m_nInstance, m_pActor->GetId()) << "the actor is the cause";
        }
        for (CMessageSetObjectFlags* p : Posted<CMessageSetObjectFlags>(63)) EXPECT_EQ(p->m_dwFlags, c.dwFlags);
        // The flags are compared after the queue has run, because part of the change may arrive by
        // message. Running it also brings the door to the state the next row counts on.
        RunMessages();
        EXPECT_EQ(pDoor->m_dwFlags, c.dwFlags) << c.nId;
    }
    EXPECT_EQ(pDoor->m_bForceScripts, 1) << "the door runs its scripts at its next update";

    // A door of another machine is not moved from here: its controller is
    // asked, once, and no trigger is given. Its controller has left, so the
    // host stands in for it and the request comes back to this queue.
    OpenSession(1, TRUE);
    m_pApp->cNetwork.AddPlayer(1, "Hal", TRUE, TRUE);
    m_pApp->cNetwork.m_nLocalPlayerSlot = 0;
    // No player with id 3 was added to the session, so this door belongs to someone who is no
    // longer there.
    pDoor->m_remotePlayerID = 3;
    pDoor->m_dwFlags &= ~CGameDoor::FLAG_LOCKED;  // the controller tests the lock
    for (const SHORT nId : {143, 144}) {
        const BYTE bWanted = nId == 143 ? 1 : 0;
        DropMessages();
        EXPECT_EQ(Run(At(nId, pDoor)), CGameAIBase::ACTION_DONE) << nId;
        // The check needs a door that is in the opposite state. It starts closed, the request of
        // action 143 opens it further down, and action 144 then finds it open.
        EXPECT_NE(pDoor->IsOpen(), bWanted) << nId << " moves only when its controller runs the request";
        const std::vector<CMessageToggleDoor*> aToggle = Posted<CMessageToggleDoor>(18);
        ASSERT_EQ(aToggle.size(), 1u) << nId;
        EXPECT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 1) << nId;
        EXPECT_EQ(aToggle[0]->m_targetId, pDoor->GetId());
        EXPECT_EQ(aToggle[0]->m_sourceId, m_pActor->GetId());
        EXPECT_EQ(aToggle[0]->m_bOpen, bWanted) << nId;
        RunMessages();
        EXPECT_EQ(pDoor->IsOpen(), bWanted) << nId;
        EXPECT_TRUE(Posted<CMessageAddTrigger>(52).empty()) << nId;
    }
    DropMessages();
    m_pApp->cNetwork.m_bSessionOpen = FALSE;

    // Hidden doors flash and are found, and the other machines are told
    // once; others are left alone.
    pDoor->m_dwFlags = 0;
    EXPECT_EQ(Run(At(201, pDoor)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pDoor->m_dwFlags, 0u);
    EXPECT_EQ(pDoor->m_highlightTime, 0);
    EXPECT_TRUE(NothingQueued());
    pDoor->m_dwFlags = CGameDoor::FLAG_SECRET;
    EXPECT_EQ(Run(At(201, pDoor)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pDoor->m_dwFlags, CGameDoor::FLAG_SECRET | CGameDoor::FLAG_SECRET_FOUND);
    EXPECT_EQ(pDoor->m_highlightTime, 400);
    const std::vector<CMessageDoorStatus*> aStatus = Posted<CMessageDoorStatus>(19);
    ASSERT_EQ(aStatus.size(), 1u);
    EXPECT_EQ(m_pApp->m_cMessageHandler.m_lMessages.GetCount(), 1);
    EXPECT_EQ(aStatus[0]->m_targetId, pDoor->GetId());
    EXPECT_EQ(aStatus[0]->m_sourceId, m_pActor->GetId());
    EXPECT_EQ(aStatus[0]->m_dwFlags, CGameDoor::FLAG_SECRET | CGameDoor::FLAG_SECRET_FOUND);
    EXPECT_EQ(aStatus[0]->m_bOpen, pDoor->IsOpen() ? 1 : 0);
    DropMessages();
    // Set back to 0, so that the 400 found after the next run can only come from that run.
    pDoor->m_highlightTime = 0;
    EXPECT_EQ(Run(At(201, pDoor)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pDoor->m_highlightTime, 400) << "a found door still flashes";
    EXPECT_TRUE(NothingQueued()) << "already found: nothing new to tell";

    // Containers: the lock bit changes when the message runs.
    CGameContainer* pChest = Make<CGameContainer>();
    // For this container, bit 0x1 is the lock. The action leaves it set and posts the complete new
    // flags, here 0, together with a trigger; the bit is cleared when the message runs.
    pChest->m_dwFlags = 0x1;
    DropMessages();
    EXPECT_EQ(Run(At(196, pChest)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pChest->m_dwFlags, 0x1u) << "not here";
    ASSERT_EQ(Posted<CMessageSetObjectFlags>(63).size(), 1u);
    EXPECT_EQ(Posted<CMessageSetObjectFlags>(63)[0]->m_dwFlags, 0u);
    EXPECT_EQ(Queued(52).size(), 1u);
    RunMessages();
    EXPECT_EQ(pChest->m_dwFlags, 0u);
    EXPECT_EQ(Run(At(196, pChest)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued(63).empty()) << "already unlocked";

    // Other kinds of target, or none, fail and send nothing.
    CGameSprite* pCreature = Make<CGameSprite>();
    // A creature that exists and stands in the area, so the target is found and the error can only
    // come from its kind.
    Place(pCreature, {90, 90});
    for (SHORT nId : {143, 144, 195, 196, 201}) {
        DropMessages();
        EXPECT_EQ(Run(At(nId, pCreature)), CGameAIBase::ACTION_ERROR) << nId;
        EXPECT_TRUE(NothingQueued()) << nId;
    }
}

// ---- Switches ----

TEST_F(BaseActionsTest, SwitchesChangeOnlyWhatIsNotSoAlready) {
    CAreaFileTiledObject cTiledRecord{};
    CGameTiledObject* pTiled = new CGameTiledObject(m_pArea, cTiledRecord, nullptr, 0);
    ASSERT_NE(pTiled->GetId(), CGameObjectArray::INVALID_INDEX);
    // Starts in the secondary state, so that the first request with 1 has something to change. The
    // number is the wanted state, 1 for primary and 0 for secondary, and not an order to toggle.
    // The object changes at once, before any message runs.
    pTiled->m_dwFlags |= CGameTiledObject::FLAG_SECONDARY;
    EXPECT_EQ(Run(At(172, pTiled, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(pTiled->IsSecondary());
    EXPECT_EQ(Run(At(172, pTiled, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_FALSE(pTiled->IsSecondary()) << "asked again: no second toggle";
    EXPECT_EQ(Run(At(172, pTiled, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(pTiled->IsSecondary());

    CGameTrigger* pRegion = Make<CGameTrigger>();
    // Values that are easy to recognise: the message for action 177 carries the region's two trap
    // values along with the flags, so the receiver gets all three together. They must arrive as
    // they stand although the action changes only the flags.
    pRegion->m_trapDetected = 2;
    pRegion->m_trapped = 1;
    DropMessages();
    EXPECT_EQ(Run(At(177, pRegion, 0)), CGameAIBase::ACTION_DONE);
    EXPECT_NE(pRegion->m_dwFlags & CGameTrigger::FLAG_DEACTIVATED, 0u);
    std::vector<CMessageTrapStatus*> aRegion = Posted<CMessageTrapStatus>(62);
    ASSERT_EQ(aRegion.size(), 1u);
    EXPECT_EQ(aRegion[0]->m_dwFlags, pRegion->m_dwFlags);
    EXPECT_EQ(aRegion[0]->m_nTrapDetected, 2);
    EXPECT_EQ(aRegion[0]->m_nTrapped, 1);
    EXPECT_EQ(Run(At(177, pRegion, 1)), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(pRegion->m_dwFlags & CGameTrigger::FLAG_DEACTIVATED, 0u);

    CAreaFileSpawningObject cSpawnRecord{};
    cSpawnRecord.m_enabled = 1;
    CGameSpawning* pSpawn = new CGameSpawning(m_pArea, cSpawnRecord);
    CAreaFileStaticObject cStaticRecord{};
    CGameStatic* pStatic = new CGameStatic(m_pArea, cStaticRecord);
    ASSERT_NE(pSpawn->GetId(), CGameObjectArray::INVALID_INDEX);
    ASSERT_NE(pStatic->GetId(), CGameObjectArray::INVALID_INDEX);
    // Again one sequence, each row starting from the state the one before left. Action 209 enables
    // the spawn point, 210 disables it, and 211 makes it spawn, which posts nothing while it is
    // disabled. Action 214 holds the animation and 213 lets it go. A request for the state already
    // reached posts nothing.
    struct SCase {
        CAIAction cAction;
        BYTE nSubType;  // 0: nothing posted
        WORD nEnabled;
        bool bHeld;
    } aCases[] = {
        {At(209, pSpawn), 0, 1, false},   {At(210, pSpawn), 75, 0, false}, {At(210, pSpawn), 0, 0, false},
        {At(211, pSpawn), 0, 0, false},   {At(209, pSpawn), 75, 1, false}, {At(211, pSpawn), 76, 1, false},
        {At(213, pStatic), 0, 1, false},  {At(214, pStatic), 77, 1, true}, {At(214, pStatic), 0, 1, true},
        {At(213, pStatic), 77, 1, false},
    };
    for (const SCase& c : aCases) {
        DropMessages();
        EXPECT_EQ(Run(c.cAction), CGameAIBase::ACTION_DONE) << c.cAction.m_nId;
        EXPECT_EQ(Queued().size(), c.nSubType != 0 ? 1u : 0u) << c.cAction.m_nId;
        if (c.nSubType != 0) {
            EXPECT_EQ(Queued()[0]->GetMsgSubType(), c.nSubType);
        }
        RunMessages();
        // Both objects are checked after each row, so an action on the spawn point that touched
        // the animation, or the other way round, would show as well.
        EXPECT_EQ(pSpawn->m_record.m_enabled, c.nEnabled) << c.cAction.m_nId;
        EXPECT_EQ((pStatic->m_staticObject.m_dwFlags & CGameStatic::FLAG_FROZEN) != 0, c.bHeld) << c.cAction.m_nId;
    }
    // A spawn point is asked to spawn where the actor stands.
    m_pActor->m_pos = {123, 45};
    DropMessages();
    EXPECT_EQ(Run(At(211, pSpawn)), CGameAIBase::ACTION_DONE);
    const std::vector<CMessageSpawnNow*> aFire = Posted<CMessageSpawnNow>(76);
    ASSERT_EQ(aFire.size(), 1u);
    EXPECT_EQ(aFire[0]->m_targetId, pSpawn->GetId());
    EXPECT_EQ(aFire[0]->m_ptPosition.x, 123);
    EXPECT_EQ(aFire[0]->m_ptPosition.y, 45);
    DropMessages();
    // A target of another kind fails.
    for (SHORT nId : {172, 177, 209, 210, 211, 213, 214}) {
        DropMessages();
        // The actor aims at itself: the target is surely found, and it is none of the kinds these
        // actions work on.
        EXPECT_EQ(Run(At(nId, m_pActor)), CGameAIBase::ACTION_ERROR) << nId;
        EXPECT_TRUE(Queued().empty()) << nId;
    }
}

// ---- Travel ----

TEST_F(BaseActionsTest, ACreatureIsSentToAnAreaNamedInUpperCase) {
    CGameSprite* pCreature = Make<CGameSprite>();
    Place(pCreature, {120, 120});
    CAIAction cSend = At(197, pCreature);
    cSend.m_sParam1 = "ar0200";
    // The negative y shows that the point is passed on as given, without being checked against an
    // area or cut to one.
    cSend.m_ptParam = {300, -4};
    EXPECT_EQ(Run(cSend), CGameAIBase::ACTION_DONE);
    const std::vector<CMessageMoveToArea*> aMoves = Posted<CMessageMoveToArea>(72);
    ASSERT_EQ(aMoves.size(), 1u);
    EXPECT_EQ(aMoves[0]->m_targetId, pCreature->GetId());
    EXPECT_EQ(aMoves[0]->m_sourceId, m_pActor->GetId());
    EXPECT_STREQ(aMoves[0]->m_sArea, "AR0200") << "whatever case the script used";
    EXPECT_EQ(aMoves[0]->m_ptDest.x, 300);
    EXPECT_EQ(aMoves[0]->m_ptDest.y, -4);
    DropMessages();
    // Only a creature travels; nobody at all fails too.
    CFakeScripted* pDoor = Scripted(CGameObject::TYPE_DOOR);
    Place(pDoor, {130, 130});
    EXPECT_EQ(Run(At(197, pDoor)), CGameAIBase::ACTION_ERROR);
    // Copies the action that has just succeeded and changes only its target, so the area name and
    // the point cannot be the cause of the error.
    CAIAction cGone = cSend;
    cGone.m_target = CAIObjectType(0, 0, 0, 0, 0, 0, 0, 0x7FFF0000);
    EXPECT_EQ(Run(cGone), CGameAIBase::ACTION_ERROR) << "an object that is gone";
    EXPECT_TRUE(Queued().empty());
}

// The action ends done and not in error, so a script that also runs in a game without a session
// goes on after it. No move message is posted for anyone.
TEST_F(BaseActionsTest, APartyMoveOutsideASessionDoesNothing) {
    EXPECT_EQ(Run(Named(189, "AR0200", 3)), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Queued().empty());
}

// ---- Players ----

TEST_F(BaseActionsTest, SynchronisingPlayersOutsideASessionIsDoneAtOnce) {
    EXPECT_EQ(Run(Own(183)), CGameAIBase::ACTION_DONE);
}

// The host's own point is held while a player has not answered, and a
// session that closes ends the wait.
TEST_F(BaseActionsTest, TheHostsPointIsHeldUntilTheSessionCloses) {
    // The local player is number 1 and the host, and has slot 0. The second player is in the
    // session but never answers, which keeps the wait open for as long as the session lasts.
    OpenSession(1, TRUE);
    m_pApp->cNetwork.AddPlayer(1, "Hal", TRUE, TRUE);
    m_pApp->cNetwork.AddPlayer(2, "Ann", FALSE, TRUE);
    m_pApp->cNetwork.m_nLocalPlayerSlot = 0;
    m_pActor->SetCurrAction(Own(183));
    // Three updates, to show that the action stays the current one and goes on waiting. A single
    // update could not tell a wait from an action that ends at the next one.
    for (int i = 0; i < 3; i++) {
        m_pActor->ProcessAction();
        EXPECT_EQ(m_pActor->m_nLastActionStatus, CGameAIBase::ACTION_NORMAL) << "Ann has not answered";
    }
    EXPECT_EQ(m_pApp->GetKestraMessage()->m_bScriptSyncActive, 1);
    // Only the flag is cleared; the silent player is still listed. The wait must therefore end
    // because the session is closed and not because nobody is left to wait for.
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pActor->ProcessAction();
    EXPECT_EQ(m_pActor->m_nLastActionStatus, CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(m_pActor->IsIdle());
    EXPECT_EQ(m_pApp->GetKestraMessage()->m_bScriptSyncActive, 0) << "the next call opens a new cycle";
    m_pApp->cNetwork.ClearPlayers();
}

}  // namespace
