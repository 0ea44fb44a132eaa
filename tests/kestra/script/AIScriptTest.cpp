/*
 * Exercises the script engine from single triggers up to whole scripts. Triggers form a condition,
 * which is tested against a list of pending events and a test object that answers status triggers;
 * a condition and a weighted set of responses form a block, and evaluating a script walks its
 * blocks in order and hands back a new response that the caller deletes. Later tests take scripts
 * through their tagged text form in both directions and with broken input. Weighted picks draw
 * from the game's shared generator, so a test that depends on the draw seeds it just before
 * picking.
 */
#include <gtest/gtest.h>
#include <random>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "WinRandom.h"
#include "script/AIScript.h"
#include "script/compiler/AIScriptText.h"

namespace {

// Ids such as 0x4100 are put to the object for an answer, while a small id such as 2 is looked for
// among the pending events.
const SHORT STATUS_A = 0x4100;
const SHORT STATUS_B = 0x4101;
const SHORT STATUS_C = 0x4102;
const SHORT EVENT_HIT = 2;

// Negation is a flag on the trigger and not part of its id, so the object is asked the same
// question either way.
CAITrigger Status(SHORT nId, BOOL bNegated = FALSE) {
    CAITrigger c(nId, 0);
    c.m_dwFlags = bNegated ? CAITrigger::FLAG_NEGATED : 0;
    return c;
}

// Turns the nCount triggers that follow into a group of alternatives. The marker is itself a
// status trigger that is asked of the object, which is why its id turns up in m_aAsked and why it
// can be negated.
CAITrigger OrMarker(LONG nCount, BOOL bNegated = FALSE) {
    CAITrigger c = Status(CAITrigger::OR_MARKER, bNegated);
    c.m_nParam1 = nCount;
    return c;
}

// A condition, an object whose status triggers answer as told, and a pending
// list.
class ConditionTest : public ::testing::Test {
protected:
    void Add(const CAITrigger& c) { m_cCondition.AddTrigger(c); }
    BOOL Hold() { return m_cCondition.Hold(m_cPending, &m_cObject); }

    CAICondition m_cCondition;
    // Pending events use the condition type too, here simply as a list of triggers to compare
    // with.
    CAICondition m_cPending;
    CTestScripted m_cObject;
};

TEST_F(ConditionTest, EmptyHoldsAndAnEventAloneFailsWithNothingPending) {
    // With no triggers there is nothing that could fail. An event needs a matching entry in the
    // pending list, and that list is empty.
    EXPECT_TRUE(Hold());
    Add(CAITrigger(EVENT_HIT, 0));
    EXPECT_FALSE(Hold());
}

TEST_F(ConditionTest, TriggersOutsideAGroupMustAllHoldAndStopAtTheFirstFailure) {
    // STATUS_B has no answer and so does not hold. C would hold, so its absence from m_aAsked
    // shows that evaluation stopped at B.
    m_cObject.m_mAnswers = {{STATUS_A, 1}, {STATUS_C, 1}};
    Add(Status(STATUS_A));
    Add(Status(STATUS_B));
    Add(Status(STATUS_C));
    EXPECT_FALSE(Hold());
    EXPECT_EQ(m_cObject.m_aAsked, (std::vector<SHORT>{STATUS_A, STATUS_B}));
}

// aAsked holds the ids in the order in which the object was asked, the marker included.
struct COrCase {
    const char* szWhat;
    bool bA, bB, bC;
    bool bHolds;
    std::vector<SHORT> aAsked;
};

class OrGroupTest : public ::testing::TestWithParam<COrCase> {};

// AnyOf(2) A B C holds when (A or B) and C; both members are evaluated.
TEST_P(OrGroupTest, GroupOfTwoThenOne) {
    const COrCase& c = GetParam();
    CTestScripted cObject;
    cObject.m_mAnswers = {{STATUS_A, c.bA}, {STATUS_B, c.bB}, {STATUS_C, c.bC}};
    CAICondition cCondition;
    CAICondition cPending;
    // The marker has to go in before its members, because it counts the triggers that come after
    // it.
    cCondition.AddTrigger(OrMarker(2));
    cCondition.AddTrigger(Status(STATUS_A));
    cCondition.AddTrigger(Status(STATUS_B));
    cCondition.AddTrigger(Status(STATUS_C));
    EXPECT_EQ(cCondition.Hold(cPending, &cObject), c.bHolds) << c.szWhat;
    EXPECT_EQ(cObject.m_aAsked, c.aAsked) << c.szWhat;
}

// A member that holds does not cut the group short: B is asked even when A is true. The group is
// judged after its second member, so when neither holds, evaluation ends there and C is not asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrGroupTest,
    ::testing::Values(
        COrCase{"A holds", true, false, true, true, {CAITrigger::OR_MARKER, STATUS_A, STATUS_B, STATUS_C}},
        COrCase{"B holds", false, true, true, true, {CAITrigger::OR_MARKER, STATUS_A, STATUS_B, STATUS_C}},
        COrCase{"neither", false, false, true, false, {CAITrigger::OR_MARKER, STATUS_A, STATUS_B}},
        COrCase{"C fails", true, true, false, false, {CAITrigger::OR_MARKER, STATUS_A, STATUS_B, STATUS_C}}));

TEST_F(ConditionTest, AMarkerInsideAGroupRestartsTheCount) {
    // AnyOf(3) A AnyOf(2) B C is (A or B or C).
    Add(OrMarker(3));
    Add(Status(STATUS_A));
    // This marker sets the count to two again, and what A gave is kept. If the count of three ran
    // on with the marker as a member, the group would close at B and C would become a must, so A
    // alone could not hold as it does below.
    Add(OrMarker(2));
    Add(Status(STATUS_B));
    Add(Status(STATUS_C));
    EXPECT_FALSE(Hold());
    m_cObject.m_mAnswers = {{STATUS_C, 1}};
    EXPECT_TRUE(Hold());
    m_cObject.m_mAnswers = {{STATUS_A, 1}};
    EXPECT_TRUE(Hold());
}

TEST_F(ConditionTest, ANegatedMarkerMakesItsGroupHold) {
    // The object has no answer for the marker, so the negated marker itself counts as true and
    // joins the alternatives. The group then holds although neither A nor B does.
    Add(OrMarker(2, TRUE));
    Add(Status(STATUS_A));
    Add(Status(STATUS_B));
    EXPECT_TRUE(Hold());
}

TEST_F(ConditionTest, AMarkerWithoutMembersFails) {
    // A group of zero has no alternative that could hold, so the condition fails even though the
    // trigger behind it would hold.
    Add(OrMarker(0));
    Add(Status(STATUS_A));
    m_cObject.m_mAnswers = {{STATUS_A, 1}};
    EXPECT_FALSE(Hold());
}

TEST_F(ConditionTest, NegatedStatusTriggers) {
    Add(Status(STATUS_A, TRUE));
    EXPECT_TRUE(Hold());
    // Any nonzero answer counts as true, so 7 makes the negated trigger fail just as 1 would.
    m_cObject.m_mAnswers = {{STATUS_A, 7}};
    EXPECT_FALSE(Hold());
}

TEST_F(ConditionTest, NegatedEventHoldsWhenAnyPendingEventFailsToMatch) {
    // Negation is applied to each pending event in turn, and one that does not match is enough.
    // The trigger therefore does not mean that the event has not come: with a matching event 2 and
    // an unrelated event 7 both pending, it holds.
    CAITrigger cWaiting(EVENT_HIT, 0);
    cWaiting.m_dwFlags = CAITrigger::FLAG_NEGATED;
    Add(cWaiting);
    m_cPending.AddTrigger(CAITrigger(EVENT_HIT, CAIObjectType(255), 1));
    EXPECT_FALSE(Hold()) << "the only pending event matches";
    m_cPending.AddTrigger(CAITrigger(7, CAIObjectType(255), 1));
    EXPECT_TRUE(Hold()) << "another event does not match";
}

TEST_F(ConditionTest, EventParameterZeroTakesAnyValue) {
    m_cPending.AddTrigger(CAITrigger(EVENT_HIT, CAIObjectType(255), 9));
    // The zero counts on the script's side. cAny takes the pending 9, while cFive refuses it and
    // holds only once an event with 5 joins the list, which is searched beyond its first entry.
    CAITrigger cAny(EVENT_HIT, CAIObjectType(), 0);
    CAITrigger cFive(EVENT_HIT, CAIObjectType(), 5);
    EXPECT_TRUE(CAICondition::TriggerHolds(cAny, m_cPending, &m_cObject));
    EXPECT_FALSE(CAICondition::TriggerHolds(cFive, m_cPending, &m_cObject));
    m_cPending.AddTrigger(CAITrigger(EVENT_HIT, CAIObjectType(255), 5));
    EXPECT_TRUE(CAICondition::TriggerHolds(cFive, m_cPending, &m_cObject));
}

TEST_F(ConditionTest, ANamedEventObjectThatNoTableKnowsStaysUnresolved) {
    CAIObjectType cNamed;
    cNamed.m_sName = "GATEKEEPER";
    CAITrigger cScript(EVENT_HIT, cNamed, 0);
    m_cPending.AddTrigger(CAITrigger(EVENT_HIT, CAIObjectType(255), 0));
    // The name is looked up during this call and the failed result is stored in cScript itself.
    // The fields left blank would take any object, so without that mark the trigger would wrongly
    // accept 255. The second call starts from the stored mark and must give the same answer.
    EXPECT_FALSE(CAICondition::TriggerHolds(cScript, m_cPending, &m_cObject));
    EXPECT_TRUE(cScript.m_object.IsUnresolved());
    EXPECT_FALSE(CAICondition::TriggerHolds(cScript, m_cPending, &m_cObject));
}

TEST(AICondition, TriggerObjectAndMatches) {
    CAICondition c;
    // Without triggers the answer is an object of allegiance 0; afterwards it follows the trigger
    // added last.
    EXPECT_EQ(c.GetTriggerObject().m_nEA, 0);
    c.AddTrigger(CAITrigger(7, CAIObjectType(4), 0));
    EXPECT_EQ(c.GetTriggerObject().m_nEA, 4);
    c.AddTrigger(CAITrigger(EVENT_HIT, CAIObjectType(9), 0));
    EXPECT_EQ(c.GetTriggerObject().m_nEA, 9);

    CAITriggerRefList cMatches;
    // The blank object in the pattern would take both triggers, so it is the id that keeps the one
    // with id 7 off the list.
    c.CollectMatches(cMatches, CAITrigger(EVENT_HIT, CAIObjectType(), 0));
    ASSERT_EQ(cMatches.GetCount(), 1);
    EXPECT_EQ(cMatches.GetHead()->m_object.m_nEA, 9);
}

// Seeds the game's generator so that the next draw modulo nTotal is nDraw.
void SeedForDraw(LONG nTotal, LONG nDraw) {
    // Tries seeds until the first draw gives nDraw, then seeds again so that the same draw comes
    // next. nTotal must not be zero and nDraw must lie from 0 to nTotal - 1, or no seed fits.
    // Another draw made before the tested code runs would use up the prepared one.
    for (unsigned nSeed = 1;; ++nSeed) {
        WinSrand(nSeed);
        if (WinRand() % nTotal == nDraw) {
            WinSrand(nSeed);
            return;
        }
    }
}

// Responses are not copied whole (copying takes the actions and the weight
// only), so they are handed out on the heap.
std::unique_ptr<CAIResponse> Weighted(SHORT nWeight, SHORT nActionId = 0) {
    std::unique_ptr<CAIResponse> p(new CAIResponse());
    p->m_nWeight = nWeight;
    // An id of 0 stands for no action, which gives a response of weight alone.
    if (nActionId != 0) {
        p->AddAction(CAIAction(nActionId, CAIObjectType(), 0, 0, 0));
    }
    return p;
}

// nDraw is the value after the modulo by the total weight, not the raw number from the generator.
struct CDrawCase {
    std::vector<SHORT> aWeights;
    LONG nDraw;
    SHORT nChosen;  // 1-based; 0 none
};

class PickResponseTest : public ::testing::TestWithParam<CDrawCase> {};

TEST_P(PickResponseTest, ChoosesAtTheBoundaries) {
    const CDrawCase& c = GetParam();
    CAIResponseSet cSet;
    for (SHORT nWeight : c.aWeights) {
        // The temporary response is destroyed at the end of this statement, so the set has to keep
        // its own copy. Adding also numbers the copy and raises m_nTotalWeight.
        cSet.AddResponse(*Weighted(nWeight));
    }
    // A total of zero cannot serve as a divisor, so nothing is seeded; the result for such sets
    // must not depend on a draw.
    if (cSet.m_nTotalWeight != 0) {
        SeedForDraw(cSet.m_nTotalWeight, c.nDraw);
    }
    CAIResponse* pChosen = cSet.PickResponse();
    if (c.nChosen == 0) {
        EXPECT_EQ(pChosen, nullptr);
        return;
    }
    ASSERT_NE(pChosen, nullptr);
    EXPECT_EQ(pChosen->m_nResponseIndex, c.nChosen);
    // m_nResponseIndex counts from 1 and FindIndex from 0. Comparing pointers shows that the set
    // hands out the response it holds, so unlike the result of Evaluate it is not the caller's to
    // delete.
    EXPECT_EQ(pChosen, cSet.GetAt(cSet.FindIndex(c.nChosen - 1)));
}

// The rows fit one rule: add up the weights in order and take the first response whose running sum
// is at least the draw. With 50 and 50, draws 0 to 50 give the first and 51 to 99 the second. With
// 0 and 10, a draw of 0 already meets the first sum. With 10, 0 and 5, a draw of 11 passes the
// sums 10 and 10 and lands on the third. A total of zero gives the first response, an empty set
// gives null.
INSTANTIATE_TEST_SUITE_P(Cases, PickResponseTest,
                         ::testing::Values(CDrawCase{{50, 50}, 0, 1}, CDrawCase{{50, 50}, 50, 1},
                                           CDrawCase{{50, 50}, 51, 2}, CDrawCase{{50, 50}, 99, 2},
                                           CDrawCase{{0, 10}, 0, 1}, CDrawCase{{0, 10}, 1, 2}, CDrawCase{{0, 10}, 9, 2},
                                           CDrawCase{{10, 0, 5}, 10, 1}, CDrawCase{{10, 0, 5}, 11, 3},
                                           CDrawCase{{0, 0}, 0, 1}, CDrawCase{{}, 0, 0}));

TEST(AIResponse, CopyingAndAppending) {
    std::unique_ptr<CAIResponse> pFirst = Weighted(40, 5);
    CAIResponse& cFirst = *pFirst;
    // Set to something other than the default -1, so that it shows whether a copy carries it.
    cFirst.m_nBlockIndex = 3;
    CAIResponse cCopy;
    cCopy = cFirst;
    EXPECT_EQ(cCopy.m_nWeight, 40);
    EXPECT_EQ(cCopy.m_nBlockIndex, -1) << "only the weight is copied";
    EXPECT_EQ(cCopy.m_actions.GetCount(), 1);

    CAIResponse cSum;
    // Appending to a blank response takes over the weight 40 and the block index 3, which plain
    // assignment does not copy. The second append adds its action only, and its weight of 7 is
    // dropped.
    cSum.Append(cFirst);
    cSum.Append(*Weighted(7, 36));
    EXPECT_EQ(cSum.m_nWeight, 40);
    EXPECT_EQ(cSum.m_nBlockIndex, 3);
    EXPECT_EQ(cSum.m_actions.GetCount(), 2);
    EXPECT_TRUE(cSum.EndsWithAction(36));
    EXPECT_TRUE(cSum.ContainsAction(5));
    // With 36 gone, action 5 is the last one, so both questions about 36 have to turn false.
    cSum.RemoveActions(36);
    EXPECT_FALSE(cSum.ContainsAction(36));
    EXPECT_FALSE(cSum.EndsWithAction(36));
}

TEST(AIAction, ConstructorsLeaveUnsetFieldsAtDefaults) {
    // This form sets a point and two numbers, the one below a target and three numbers. Whatever a
    // form does not take must come out zero, empty or blank, not uninitialised.
    CAIAction cAtPoint(23, POINT{5, 6}, 1, 2);
    EXPECT_EQ(cAtPoint.m_nParam3, 0);
    EXPECT_EQ(cAtPoint.m_ptParam.y, 6);
    EXPECT_TRUE(cAtPoint.m_sParam1.IsEmpty());
    EXPECT_TRUE(cAtPoint.m_target.Matches(CAIObjectType::WILDCARD) && cAtPoint.m_target.m_nEA == 0);
    CAIAction cAtTarget(3, CAIObjectType(255), 1, 2, 3);
    EXPECT_EQ(cAtTarget.m_ptParam.x, 0);
    EXPECT_EQ(cAtTarget.m_target.m_nEA, 255);
    EXPECT_EQ(cAtTarget.m_actor.m_nEA, 0);
    EXPECT_EQ(cAtTarget.m_dwFlags, 0u);
}

class EvaluateTest : public ::testing::Test {
protected:
    // A block that holds when the status trigger does, with one response.
    void AddBlock(SHORT nStatus, const CAIResponse& cResponse) {
        CAICondition cCondition;
        cCondition.AddTrigger(Status(nStatus));
        CAIResponseSet cSet;
        cSet.AddResponse(cResponse);
        // Both locals end with this function while the script is evaluated later, so the script
        // has to hold copies of them.
        m_cScript.AddConditionResponse(cCondition, cSet);
    }
    CAIResponse* Evaluate() { return m_cScript.Evaluate(m_cPending, &m_cObject); }

    CAIScript m_cScript;
    CAICondition m_cPending;
    CTestScripted m_cObject;
};

TEST_F(EvaluateTest, NoBlockHoldsGivesAnEmptyResponse) {
    AddBlock(STATUS_A, *Weighted(10, 5));
    // A response comes back even when nothing fires, so it is the empty action list that tells the
    // caller, not a null pointer. It is allocated all the same and has to be deleted.
    CAIResponse* p = Evaluate();
    EXPECT_TRUE(p->m_actions.IsEmpty());
    EXPECT_EQ(p->m_nBlockIndex, -1);
    EXPECT_EQ(p->m_nWeight, -1);
    delete p;
}

TEST_F(EvaluateTest, FirstFiringBlockWinsAndLaterBlocksAreNotAsked) {
    AddBlock(STATUS_A, *Weighted(10, 5));
    AddBlock(STATUS_B, *Weighted(20, 6));
    AddBlock(STATUS_C, *Weighted(30, 7));
    // Blocks are numbered from 1, so B's block is 2. C would hold as well, and m_aAsked shows that
    // its condition is not tried once B has given a response.
    m_cObject.m_mAnswers = {{STATUS_B, 1}, {STATUS_C, 1}};
    CAIResponse* p = Evaluate();
    EXPECT_EQ(p->m_nBlockIndex, 2);
    EXPECT_EQ(p->m_nResponseIndex, 1);
    EXPECT_EQ(p->m_nWeight, 20);
    EXPECT_EQ(p->m_nScriptSlot, -1);
    ASSERT_EQ(p->m_actions.GetCount(), 1);
    EXPECT_EQ(p->m_actions.GetHead()->m_nId, 6);
    EXPECT_EQ(m_cObject.m_aAsked, (std::vector<SHORT>{STATUS_A, STATUS_B}));
    delete p;
}

TEST_F(EvaluateTest, ContinueJoinsTheNextFiringBlock) {
    std::unique_ptr<CAIResponse> pGoOn = Weighted(10, 5);
    CAIResponse& cGoOn = *pGoOn;
    // The continue is an ordinary action at the end of the list. It stays in the joined result,
    // which is why three actions are expected below: 5, the continue and 7.
    cGoOn.AddAction(CAIAction(CAIResponse::ACTION_CONTINUE, CAIObjectType(), 0, 0, 0));
    AddBlock(STATUS_A, cGoOn);
    AddBlock(STATUS_B, *Weighted(20, 6));
    AddBlock(STATUS_C, *Weighted(30, 7));
    m_cObject.m_mAnswers = {{STATUS_A, 1}, {STATUS_C, 1}};
    CAIResponse* p = Evaluate();
    // The index names the last block that contributed, while the weight stays that of the first.
    // Block 2 does not hold and adds nothing.
    EXPECT_EQ(p->m_nBlockIndex, 3);
    EXPECT_EQ(p->m_nWeight, 10) << "the weight of the first response taken";
    ASSERT_EQ(p->m_actions.GetCount(), 3);
    EXPECT_EQ(p->m_actions.GetTail()->m_nId, 7);
    delete p;

    // Now no block after the first one fires. The response gathered so far is returned with the
    // continue still at its end.
    m_cObject.m_mAnswers = {{STATUS_A, 1}};
    p = Evaluate();
    EXPECT_EQ(p->m_nBlockIndex, 1);
    EXPECT_TRUE(p->EndsWithAction(CAIResponse::ACTION_CONTINUE));
    delete p;
}

TEST_F(EvaluateTest, ABlockWithoutResponsesIsPassedOver) {
    CAICondition cCondition;
    cCondition.AddTrigger(Status(STATUS_A));
    // The condition holds but there is nothing to pick, so evaluation goes on. The block still
    // counts in the numbering, which makes the next one 2.
    m_cScript.AddConditionResponse(cCondition, CAIResponseSet());
    AddBlock(STATUS_A, *Weighted(10, 5));
    m_cObject.m_mAnswers = {{STATUS_A, 1}};
    CAIResponse* p = Evaluate();
    EXPECT_EQ(p->m_nBlockIndex, 2);
    delete p;
}

// ---- Compiled text ----

const char s_szExample[] =
    "SC\n"
    "CR\n"
    "CO\n"
    "TR\n"
    "16394 5 0 0 0 \"\" \"\" OB\n"
    "255 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\n"
    "TR\n"
    "CO\n"
    "RS\n"
    "RE\n"
    "100AC\n"
    "7OB\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\n"
    "OB\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\n"
    "OB\n"
    "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\n"
    "3 0 0 0 0\"\" \"\" AC\n"
    "RE\n"
    "RS\n"
    "CR\n"
    "SC\n";

std::string WriteBack(const CAIScript& cScript) {
    BYTE* pBuffer = nullptr;
    // WriteToBuffer allocates the buffer and the caller frees it with delete[]. The string is
    // built from the returned length, so the buffer needs no terminating zero.
    DWORD nLength = cScript.WriteToBuffer(pBuffer);
    std::string s(reinterpret_cast<const char*>(pBuffer), nLength);
    delete[] pBuffer;
    return s;
}

TEST(CompiledText, TheWorkedExampleReadsAndWritesBackByteForByte) {
    CAIScript cScript;
    // One less than the size leaves out the terminating zero, which is not part of the text. In
    // this text the weight 100 stands directly before the first AC and the action id 7 directly
    // before its first OB, with no blank between.
    ASSERT_TRUE(cScript.ReadFromBuffer(s_szExample, sizeof(s_szExample) - 1));
    ASSERT_EQ(cScript.m_blocks.GetCount(), 1);
    CAIConditionResponse* pBlock = cScript.m_blocks.GetHead();
    ASSERT_EQ(pBlock->m_condition.GetCount(), 1);
    const CAITrigger* pTrigger = pBlock->m_condition.GetHead();
    EXPECT_EQ(pTrigger->m_nId, 16394);
    EXPECT_EQ(pTrigger->m_nParam1, 5);
    EXPECT_EQ(pTrigger->m_object.m_nEA, 255);
    ASSERT_EQ(pBlock->m_responseSet.GetCount(), 1);
    EXPECT_EQ(pBlock->m_responseSet.m_nTotalWeight, 100);
    const CAIResponse* pResponse = pBlock->m_responseSet.GetHead();
    ASSERT_EQ(pResponse->m_actions.GetCount(), 1);
    EXPECT_EQ(pResponse->m_actions.GetHead()->m_nId, 7);
    EXPECT_EQ(pResponse->m_actions.GetHead()->m_nParam1, 3);
    // Equality of bytes also pins down the spacing: an action has no blank between its last number
    // and its first quote, a trigger does.
    EXPECT_EQ(WriteBack(cScript), std::string(s_szExample));
}

TEST(CompiledText, EveryFieldAndRegionSurvivesAWriteAndARead) {
    CAIObjectType cRect(255, 1, 2, 3, 4, 5, 0x11);
    // Heights in memory are in pixels. 40, 80 and, for the circle, 400 are 30, 60 and 300 in the
    // text, so they come back without any rounding.
    cRect.SetRectangle(RECT{10, 40, 20, 80});
    cRect.m_identifiers[0] = 1;
    cRect.m_identifiers[1] = 12;
    cRect.m_sName = "Gate Keeper";
    CAIObjectType cCircle(30);
    cCircle.SetCircle(POINT{100, 400});
    cCircle.SetRadius(50);

    CAIAction cAction(110, cRect, -1, 2, 3);
    cAction.m_actor = cCircle;
    cAction.m_third = CAIObjectType(0, 0, 0, 0, 0, 0, 0x21);
    cAction.m_ptParam = POINT{-7, 99};
    cAction.m_sParam1 = "GLOBALName";
    cAction.m_sParam2 = "second";
    cAction.m_dwFlags = 0x55;
    CAIResponse cResponse;
    // A negative weight shows that the sign survives and that it enters the total: -3 and 70 make
    // 67.
    cResponse.m_nWeight = -3;
    cResponse.AddAction(cAction);
    cResponse.AddAction(CAIAction());
    CAIResponseSet cSet;
    cSet.AddResponse(cResponse);
    cSet.AddResponse(*Weighted(70));

    CAITrigger cTrigger(0x4089, cCircle, 2);
    cTrigger.m_dwFlags = 1;
    cTrigger.m_nParam2 = -9;
    cTrigger.m_nParam3 = 12345;
    cTrigger.m_sParam1 = "one";
    cTrigger.m_sParam2 = "two";
    CAICondition cCondition;
    cCondition.AddTrigger(cTrigger);
    CAIScript cScript;
    cScript.AddConditionResponse(cCondition, cSet);
    // Even an empty block must be written with its inner tags. A bare pair of CR tags would be
    // read as the end of the list, and the count below would be 1.
    cScript.AddConditionResponse(CAICondition(), CAIResponseSet());

    std::string sText = WriteBack(cScript);
    CAIScript cRead;
    ASSERT_TRUE(cRead.ReadFromBuffer(sText.data(), static_cast<DWORD>(sText.size())));
    // Two equal texts do not prove enough, since a field the writer leaves out is absent from
    // both. That is why single fields are checked below.
    EXPECT_EQ(WriteBack(cRead), sText);
    ASSERT_EQ(cRead.m_blocks.GetCount(), 2);

    const CAIResponseSet& cReadSet = cRead.m_blocks.GetHead()->m_responseSet;
    EXPECT_EQ(cReadSet.m_nTotalWeight, 67);
    const CAIAction* pAction = cReadSet.GetHead()->m_actions.GetHead();
    EXPECT_EQ(pAction->m_nId, 110);
    EXPECT_EQ(pAction->m_nParam1, -1);
    EXPECT_EQ(pAction->m_nParam3, 3);
    EXPECT_EQ(pAction->m_ptParam.x, -7);
    EXPECT_STREQ(pAction->m_sParam1, "GLOBALName");
    EXPECT_STREQ(pAction->m_sParam2, "second");
    EXPECT_EQ(pAction->m_dwFlags, 0u) << "flags are not part of the text";
    EXPECT_EQ(pAction->m_target.m_nInstance, -1);
    EXPECT_TRUE(pAction->m_target.RegionEquals(cRect)) << "heights are not scaled twice";
    EXPECT_TRUE(pAction->m_actor.RegionEquals(cCircle));
    EXPECT_STREQ(pAction->m_target.m_sName, "Gate Keeper");
    EXPECT_EQ(pAction->m_target.m_identifiers[1], 12);
    const CAITrigger* pTrigger = cRead.m_blocks.GetHead()->m_condition.GetHead();
    // Unlike those of an action, the flags of a trigger are in the text. Negation is kept there
    // and would otherwise be lost with the file.
    EXPECT_EQ(pTrigger->m_dwFlags, 1u);
    EXPECT_EQ(pTrigger->m_nParam2, -9);
    EXPECT_STREQ(pTrigger->m_sParam2, "two");
}

TEST(CompiledText, WeightsOfResponsesWithoutActions) {
    CAIScript cScript;
    // Normally the weight is followed by an AC tag. Without actions it stands directly before the
    // closing RE and has to be picked up there.
    ASSERT_TRUE(cScript.ReadFromBuffer(CString("SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRE\n100RE\nRS\nCR\nSC\n")));
    const CAIResponseSet& cSet = cScript.m_blocks.GetHead()->m_responseSet;
    ASSERT_EQ(cSet.GetCount(), 2);
    EXPECT_EQ(cSet.GetHead()->m_nWeight, 50);
    EXPECT_EQ(cSet.GetTail()->m_nWeight, 100) << "a long weight is not lost without actions";
}

TEST(CompiledText, AnEmptyBlockEndsItsList) {
    CAIScript cScript;
    // The second pair of CR tags has nothing inside and ends the list. The third block is
    // therefore not read, yet the read as a whole succeeds.
    ASSERT_TRUE(cScript.ReadFromBuffer(CString("SC\nCR\nCO\nCO\nRS\nRS\nCR\nCR\nCR\nCR\nCO\nCO\nCR\nSC\n")));
    EXPECT_EQ(cScript.m_blocks.GetCount(), 1);
}

struct CRefusedCase {
    const char* szWhat;
    const char* szText;
};

class RefusedTextTest : public ::testing::TestWithParam<CRefusedCase> {};

TEST_P(RefusedTextTest, IsRefusedWhole) {
    const CRefusedCase& c = GetParam();
    CAIScript cScript;
    // With a block already in place, the empty list below shows that a failed read drops the old
    // blocks along with anything read so far. A refused object block, by contrast, leaves its
    // object as it was.
    cScript.AddConditionResponse(CAICondition(), CAIResponseSet());
    EXPECT_FALSE(cScript.ReadFromBuffer(CString(c.szText))) << c.szWhat;
    EXPECT_TRUE(cScript.m_blocks.IsEmpty()) << c.szWhat;
}

// The rows break the text at different depths, from the script tag down to the numbers of an
// object and the end of a string: an action gets two objects where three belong, an object three
// numbers where twelve belong. A failure deep inside has to pass up through every level, since no
// part of a broken script may remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTextTest,
    ::testing::Values(CRefusedCase{"no script tag", "CR\nCO\nCO\nCR\n"},
                      CRefusedCase{"script tag not closed", "SC\nCR\nCO\nCO\nRS\nRS\nCR\n"},
                      CRefusedCase{"block not closed", "SC\nCR\nCO\nCO\nSC\n"},
                      CRefusedCase{"condition not closed", "SC\nCR\nCO\nTR\nCR\nSC\n"},
                      CRefusedCase{"trigger not closed", "SC\nCR\nCO\nTR\n1 0 0 0 0 \"\" \"\" CO\nCR\nSC\n"},
                      CRefusedCase{"trigger without object", "SC\nCR\nCO\nTR\n1 0 0 0 0 \"\" \"\" TR\nCO\nCR\nSC\n"},
                      CRefusedCase{"short object", "SC\nCR\nCO\nTR\n1 0 0 0 0 \"\" \"\" OB\n1 2 3OB\nTR\nCO\nCR\nSC\n"},
                      CRefusedCase{
                          "action with two objects",
                          "SC\nCR\nRS\nRE\n1AC\n7OB\n0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\nOB\n"
                          "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"OB\n3 0 0 0 0\"\" \"\" AC\nRE\nRS\nCR\nSC\n"},
                      CRefusedCase{"response not closed", "SC\nCR\nRS\nRE\n1AC\nRS\nCR\nSC\n"},
                      CRefusedCase{"string not closed",
                                   "SC\nCR\nCO\nTR\n1 0 0 0 0 \"open OB\n"
                                   "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] OB\nTR\nCO\nCR\nSC\n"}));

TEST(CompiledText, ReadsNothingPastTheGivenLength) {
    // The closing tag lies just past the length that is handed over.
    std::string sText(s_szExample);
    // Drops the last three characters, the closing SC and its line break. The buffer is exactly as
    // long as the text and has no terminating zero, so the reader must stop by count and report
    // the open tag.
    std::vector<char> aExact(sText.begin(), sText.end() - 3);
    CAIScript cScript;
    EXPECT_FALSE(cScript.ReadFromBuffer(aExact.data(), static_cast<DWORD>(aExact.size())));
}

TEST(CompiledText, WritesToAFile) {
    CAIScript cScript;
    ASSERT_TRUE(cScript.ReadFromBuffer(s_szExample, sizeof(s_szExample) - 1));
    // The random number keeps test runs that share a temporary folder from writing to the same
    // file.
    std::string sPath = ::testing::TempDir() + "qv-script-" + std::to_string(std::random_device{}()) + ".bcs";
    ASSERT_TRUE(cScript.WriteToFile(sPath.c_str()));
    // Binary mode stops line breaks from being translated, which would spoil the comparison byte
    // by byte.
    std::ifstream cIn(sPath, std::ios::binary);
    std::string sRead((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    EXPECT_EQ(sRead, std::string(s_szExample));
    std::remove(sPath.c_str());
    // The folder does not exist, so the file cannot be opened, and this has to come back as FALSE.
    EXPECT_FALSE(cScript.WriteToFile("/nonexistent-folder-for-qv/x.bcs"));
}

TEST(CompiledText, AScriptNamedWithoutAResourceStaysEmpty) {
    // A name that leads to no resource is not an error: the script keeps the name and simply has
    // no blocks.
    CAIScript cScript(CResRef("NOSUCH"));
    EXPECT_TRUE(cScript.m_blocks.IsEmpty());
    EXPECT_TRUE(cScript.m_resRef.IsEqualText("NOSUCH"));
}

// The ids a script is asked about are gathered once; each change of its
// blocks (a block added, the script read again, its blocks dropped) is
// seen by the next question.
TEST_F(EvaluateTest, TheActionIdsAScriptHoldsFollowItsBlocks) {
    // Asking before a block is added matters. It gathers the ids of the empty script, so the next
    // answer is right only if adding a block discards them. The question about 6 below does the
    // same for the second block.
    EXPECT_FALSE(m_cScript.HoldsActionId(5));
    AddBlock(STATUS_A, *Weighted(10, 5));
    EXPECT_TRUE(m_cScript.HoldsActionId(5));
    EXPECT_FALSE(m_cScript.HoldsActionId(6));
    std::unique_ptr<CAIResponse> pTwo = Weighted(20, 8);
    pTwo->AddAction(CAIAction(6, CAIObjectType(), 0, 0, 0));
    AddBlock(STATUS_B, *pTwo);
    EXPECT_TRUE(m_cScript.HoldsActionId(6)) << "the second action of a later block";
    EXPECT_TRUE(m_cScript.HoldsActionId(8));
    // Reading replaces the blocks, so 7 from the example appears and 5 from the earlier block is
    // gone.
    ASSERT_TRUE(m_cScript.ReadFromBuffer(s_szExample, sizeof(s_szExample) - 1));
    EXPECT_TRUE(m_cScript.HoldsActionId(7));
    EXPECT_FALSE(m_cScript.HoldsActionId(5));
    m_cScript.DeleteBlocks();
    EXPECT_FALSE(m_cScript.HoldsActionId(7));
}

}  // namespace
