// Tests of the move actions in a walled room, with no search thread: the
// requests they hand over stay queued, so each test sees exactly when a
// request was made. Moving to a creature by reach and the request rhythm,
// the path core's bounds, the retries of a failed move, the move that ends
// in a jump, jumps onto free and taken cells and past the edges, and the
// cutting of a queued path's end; and, with the search thread, a move that
// walks into its goal cell and ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "CreatureWalkTestSupport.h"
#include "QueuedMessages.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "messages/Message.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptState.h"
#include "objects/GameTrigger.h"

namespace {

constexpr SHORT ACTION_MOVE_TO_OBJECT = 22;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
constexpr SHORT ACTION_PAUSE_TICKS = 83;
constexpr SHORT ACTION_MOVE_QUIET = 207;
constexpr SHORT ACTION_MOVE_OR_JUMP = 261;
constexpr SHORT ACTION_JUMP = 48;

class GameSpriteMoveTest : public CreatureAreaTest {
public:
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        CreatureAreaTest::TearDown();
    }
    static POINT CellOf(const POINT& pt) { return {pt.x / 16, pt.y / 12}; }
    // Starts an action as the driver would, then gives its counter a value.
    static void Start(CGameSprite* p, const CAIAction& cAction, SHORT nRequestTicks) {
        p->SetCurrAction(cAction);
        p->m_nPathRequestTicks = nRequestTicks;
    }
    static CAIAction ToPoint(SHORT nId, const POINT& pt, LONG nParam1 = 0, LONG nParam2 = 0) {
        return CAIAction(nId, pt, nParam1, nParam2);
    }
    static CAIAction Take(CGameSprite* p) {
        CAIAction* pAction = p->m_actionQueue.RemoveHead();
        const CAIAction cAction = *pAction;
        delete pAction;
        return cAction;
    }
    // The queued request is forgotten, as when the search found nothing.
    static void SearchFailed(CGameSprite* p) {
        p->DropSearchRequest();
        p->FreeCurrentPath();
    }
};

TEST_F(GameSpriteMoveTest, AMoveToACreatureEndsWithinReachAndElseAsksForAPathEveryEighthCall) {
    CWalker* p = Placed(Centre(5, 15));
    CWalker* pNear = Placed(Centre(7, 15));
    CWalker* pFar = Placed(Centre(8, 20));
    Start(p, CAIAction(ACTION_MOVE_TO_OBJECT, CAIObjectType(), 0, 0, 0), 5);
    // Personal spaces 3 and 3: reach 1, so two cells away is beside it.
    EXPECT_EQ(p->MoveToObject(pNear), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_currentSearchRequest, nullptr);

    // Three cells away it walks; the counter starts at 5, so the first
    // request comes on the fourth call (counter 8).
    const POINT ptFar = Centre(8, 15);
    pFar->m_pos = ptFar;
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(p->MoveToObject(pFar), CGameAIBase::ACTION_INTERRUPTABLE);
        EXPECT_EQ(p->m_currentSearchRequest, nullptr) << "call " << n;
    }
    EXPECT_EQ(p->MoveToObject(pFar), CGameAIBase::ACTION_INTERRUPTABLE);
    ASSERT_NE(p->m_currentSearchRequest, nullptr);
    EXPECT_EQ(p->m_currentSearchRequest->m_nGoalObjects, 1);
    EXPECT_EQ(p->m_currentSearchRequest->m_pGoalObjects[0], pFar->m_id);

    // A goal that moves every call: at most one new request in 8 calls.
    int nRequests = 0;
    for (int n = 0; n < 24; n++) {
        pFar->m_pos = Centre(9 + n % 2 * 3, 15 + n % 3);
        CSearchRequest* pBefore = p->m_currentSearchRequest;
        p->MoveToObject(pFar);
        if (p->m_currentSearchRequest != pBefore) nRequests++;
    }
    EXPECT_LE(nRequests, 3);
    EXPECT_GE(nRequests, 2);
}

TEST_F(GameSpriteMoveTest, ANullTargetFailsAndStatistic71ForbidsWalking) {
    CWalker* p = Placed(Centre(5, 15));
    Start(p, CAIAction(ACTION_MOVE_TO_OBJECT, CAIObjectType(), 0, 0, 0), 0);
    EXPECT_EQ(p->MoveToObject(nullptr), CGameAIBase::ACTION_ERROR);
    p->m_derivedStats.m_nEncumberance = 2;
    Start(p, ToPoint(ACTION_MOVE_TO_POINT, Centre(10, 15)), 0);
    EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->m_currentSearchRequest, nullptr);
}

TEST_F(GameSpriteMoveTest, ThePathCoreRefusesPointsOutsideTheAreaAndAsksOncePerPoint) {
    CWalker* p = Placed(Centre(5, 15));
    Start(p, ToPoint(ACTION_MOVE_TO_POINT, Centre(5, 15)), 0);
    const LONG nWidth = m_pArea->GetWidth();
    const LONG nHeight = m_pArea->GetHeight();
    const struct {
        const char* szCase;
        POINT pt;
        SHORT nStatus;
    } aCases[] = {
        {"its own cell", {5 * 16 + 1, 15 * 12 + 1}, CGameAIBase::ACTION_DONE},
        {"x at the width", {nWidth, 100}, CGameAIBase::ACTION_ERROR},
        {"y at the height", {100, nHeight}, CGameAIBase::ACTION_ERROR},
        {"negative x", {-1, 100}, CGameAIBase::ACTION_ERROR},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(p->WalkToPoint(c.pt), c.nStatus) << c.szCase;
        EXPECT_EQ(p->m_currentSearchRequest, nullptr) << c.szCase;
    }
    EXPECT_EQ(p->WalkToPoint(Centre(12, 15)), CGameAIBase::ACTION_INTERRUPTABLE);
    CSearchRequest* pFirst = p->m_currentSearchRequest;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_nGoalPoints, 1);
    EXPECT_TRUE(pFirst->m_bFirstGoalPointOnly);
    EXPECT_EQ(p->WalkToPoint(Centre(12, 15)), CGameAIBase::ACTION_INTERRUPTABLE);
    EXPECT_EQ(p->m_currentSearchRequest, pFirst);
}

TEST_F(GameSpriteMoveTest, AMoveRetriesFourFailedSearchesAfterAShortWaitAndGivesUpAtTheFifth) {
    CWalker* p = Placed(Centre(5, 15));
    const POINT ptGoal = Centre(30, 15);
    Start(p, ToPoint(ACTION_MOVE_QUIET, ptGoal), 0);
    EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_NORMAL);
    ASSERT_NE(p->m_currentSearchRequest, nullptr);
    for (LONG nTry = 1; nTry <= 4; nTry++) {
        SearchFailed(p);
        p->m_nActionTicks = 1;
        EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_DONE) << "failure " << nTry;
        // The wait in front, then the move again, carrying its count; a
        // quiet move comes back as the ordinary one.
        ASSERT_EQ(p->m_actionQueue.GetCount(), 2);
        const CAIAction cWait = Take(p);
        const CAIAction cMove = Take(p);
        EXPECT_EQ(cWait.m_nId, ACTION_PAUSE_TICKS);
        EXPECT_GE(cWait.m_nParam1, 1);
        EXPECT_LE(cWait.m_nParam1, 8);
        EXPECT_EQ(cMove.m_nId, ACTION_MOVE_TO_POINT);
        EXPECT_EQ(cMove.m_nParam2, nTry);
        EXPECT_EQ(cMove.m_ptParam.x, ptGoal.x);
        p->SetCurrAction(cMove);
        EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_INTERRUPTABLE);
    }
    SearchFailed(p);
    p->m_nActionTicks = 1;
    EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_ERROR);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
}

TEST_F(GameSpriteMoveTest, AFailedMoveWithAnInterruptPendingEndsWithoutARetry) {
    CWalker* p = Placed(Centre(5, 15));
    Start(p, ToPoint(ACTION_MOVE_TO_POINT, Centre(30, 15)), 0);
    p->MoveToPoint();
    SearchFailed(p);
    p->m_nActionTicks = 1;
    p->m_bInterruptPending = TRUE;
    EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
}

TEST_F(GameSpriteMoveTest, AMoveWithATimeLimitWalksThatManyCallsLessOneThenJumps) {
    CWalker* p = Placed(Centre(5, 15));
    const POINT ptGoal = Centre(12, 10);
    Start(p, ToPoint(ACTION_MOVE_OR_JUMP, ptGoal, 10), 0);
    for (int n = 0; n < 9; n++) {
        EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_INTERRUPTABLE) << "call " << n;
        EXPECT_EQ(p->m_currAction.m_nId, ACTION_MOVE_OR_JUMP);
    }
    EXPECT_EQ(p->MoveToPoint(), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_currAction.m_nId, ACTION_JUMP);
    EXPECT_EQ(p->m_pos.x, ptGoal.x);
    EXPECT_EQ(p->m_pos.y, ptGoal.y);
}

TEST_F(GameSpriteMoveTest, AJumpLandsOnAFreePointOrTheCornerOfTheNearestFreeCell) {
    CWalker* p = Placed(Centre(5, 15));
    CWalker* pOther = Placed(Centre(12, 15));
    const POINT ptFree = {10 * 16 + 3, 8 * 12 + 5};
    EXPECT_EQ(p->JumpToPoint(ptFree.x, ptFree.y, FALSE), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_pos.x, ptFree.x);
    EXPECT_EQ(p->m_pos.y, ptFree.y);
    // The mark moved along.
    EXPECT_EQ(Cell({5, 15}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_NE(Cell({10, 8}) & CSearchBitmap::CELL_OCCUPANTS, 0);

    EXPECT_EQ(p->JumpToPoint(pOther->m_pos.x, pOther->m_pos.y, FALSE), CGameAIBase::ACTION_DONE);
    const POINT ptCell = CellOf(p->m_pos);
    EXPECT_TRUE(ptCell.x != 12 || ptCell.y != 15);
    EXPECT_EQ(p->m_pos.x, ptCell.x * 16);
    EXPECT_EQ(p->m_pos.y, ptCell.y * 12);
}

TEST_F(GameSpriteMoveTest, AJumpPastTheEdgesLandsInsideTheMaps) {
    CWalker* p = Placed(Centre(5, 15));
    const LONG nWidth = m_pArea->GetWidth();
    const LONG nHeight = m_pArea->GetHeight();
    const SIZE szGrid = m_pArea->m_cSearchBitmap.GetGridSize();
    const struct {
        const char* szCase;
        POINT pt;
    } aCases[] = {
        {"x at the width", {nWidth, 100}},
        {"y at the height", {100, nHeight}},
        {"x past the width", {nWidth + 40, 100}},
        {"negative point", {-50, -30}},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(p->JumpToPoint(c.pt.x, c.pt.y, FALSE), CGameAIBase::ACTION_DONE) << c.szCase;
        const POINT ptCell = CellOf(p->m_pos);
        EXPECT_GE(p->m_pos.x, 0) << c.szCase;
        EXPECT_GE(p->m_pos.y, 0) << c.szCase;
        EXPECT_LT(ptCell.x, szGrid.cx) << c.szCase;
        EXPECT_LT(ptCell.y, szGrid.cy) << c.szCase;
    }
}

// Moving to a creature through the dispatch: keeping near (180) stops a walk
// four cells beyond reach and never ends; 208 answers running where the
// others answer interruptable; statistic 71 at 1 only complains and walks.
TEST_F(GameSpriteMoveTest, TheMoveToObjectActionsAnswerByTheirIds) {
    constexpr BYTE MSG_CLEAR_PATH = 20;
    struct SCase {
        const char* szWhat;
        SHORT nAction;
        LONG nCells;  // from the target, on the row
        BOOL bWalking;
        LONG nStat71;
        SHORT nStatus;
        bool bClearsPath;
        bool bRequests;
    };
    // Personal spaces 3 and 3: reach 1.
    const SCase aCases[] = {
        {"keep near, five cells off", 180, 5, TRUE, 0, CGameAIBase::ACTION_INTERRUPTABLE, true, false},
        {"keep near, standing", 180, 5, FALSE, 0, CGameAIBase::ACTION_INTERRUPTABLE, false, false},
        {"keep near, six cells off", 180, 6, FALSE, 0, CGameAIBase::ACTION_INTERRUPTABLE, false, true},
        {"move, two cells off", 22, 2, FALSE, 0, CGameAIBase::ACTION_DONE, false, false},
        {"move, six cells off", 22, 6, FALSE, 0, CGameAIBase::ACTION_INTERRUPTABLE, false, true},
        {"208, six cells off", 208, 6, FALSE, 0, CGameAIBase::ACTION_NORMAL, false, true},
        {"statistic 71 at 1", 22, 6, FALSE, 1, CGameAIBase::ACTION_INTERRUPTABLE, false, true},
        {"statistic 71 at 2", 22, 6, FALSE, 2, CGameAIBase::ACTION_ERROR, false, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* p = Placed(Centre(5, 15));
        CWalker* pTarget = Placed(Centre(5 + c.nCells, 15));
        if (c.bWalking) {
            LONG* pPath = new LONG[3];
            for (SHORT i = 0; i < 3; i++) pPath[i] = CPathSearch::GetKey(4 - i, 15);
            ASSERT_TRUE(p->SetPath(pPath, 3));
        }
        p->m_derivedStats.m_nEncumberance = c.nStat71;
        Start(p, CAIAction(c.nAction, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->m_id), 0, 0, 0), 0);
        DropQueuedMessages(m_pApp);
        EXPECT_EQ(p->ExecuteAction(), c.nStatus);
        EXPECT_EQ(QueuedMessages(m_pApp, MSG_CLEAR_PATH).size(), c.bClearsPath ? 1u : 0u);
        EXPECT_EQ(p->m_currentSearchRequest != nullptr, c.bRequests);
        TearDown();
        SetUp();
    }
}

// Toward an object that is no creature the reach is the mover's own
// personal space: four cells from a region is there, four from a creature
// is not.
TEST_F(GameSpriteMoveTest, TheReachTowardAnObjectIsTheMoversOwnSize) {
    CWalker* p = Placed(Centre(5, 15));
    CGameTrigger* pRegion = new CGameTrigger();
    Objects().Add(&pRegion->m_id, pRegion);
    pRegion->AddToArea(m_pArea, Centre(9, 15), 0, CGameObject::LIST_BACK);
    m_pArea->UpdateSortedLists();
    CWalker* pCreature = Placed(Centre(9, 16));
    Start(p, CAIAction(ACTION_MOVE_TO_OBJECT, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pRegion->m_id), 0, 0, 0), 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
    Start(p, CAIAction(ACTION_MOVE_TO_OBJECT, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pCreature->m_id), 0, 0, 0), 0);
    EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
}

// Moving to an object it may see (263): a target in sight ends the move at
// once and, the first time, is remembered as the one last seen and told to
// the others; a party member seen keeps the creature awake a while; a
// target behind the wall is walked to.
TEST_F(GameSpriteMoveTest, MovingToASeenObjectEndsAtSightAndRemembersItOnce) {
    constexpr SHORT ACTION_MOVE_TO_SEEN = 263;
    constexpr BYTE MSG_SET_LAST_OBJECT = 47;
    struct SCase {
        const char* szWhat;
        POINT ptTargetCell;
        BOOL bMember;
        SHORT nStatus;
        size_t nTold;      // messages after two calls
        SHORT nStayActive;
    };
    const SCase aCases[] = {
        {"a creature in sight", {10, 15}, FALSE, CGameAIBase::ACTION_DONE, 1, 0},
        {"a party member in sight", {10, 15}, TRUE, CGameAIBase::ACTION_DONE, 1, 32},
        {"behind the wall", {25, 15}, FALSE, CGameAIBase::ACTION_INTERRUPTABLE, 0, 0},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* p = Placed(Centre(15, 15));
        CWalker* pTarget = Walker();
        if (c.bMember) JoinParty(pTarget);
        pTarget->AddToArea(m_pArea, Centre(c.ptTargetCell.x, c.ptTargetCell.y), 0, CGameObject::LIST_FRONT);
        pTarget->m_typeAI.m_nClass = 7;
        Start(p, CAIAction(ACTION_MOVE_TO_SEEN, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pTarget->m_id), 0, 0, 0), 0);
        DropQueuedMessages(m_pApp);
        EXPECT_EQ(p->ExecuteAction(), c.nStatus);
        EXPECT_EQ(p->ExecuteAction(), c.nStatus) << "the second call";
        EXPECT_EQ(QueuedMessages(m_pApp, MSG_SET_LAST_OBJECT).size(), c.nTold) << "told once";
        EXPECT_EQ(p->m_nStayActiveTicks, c.nStayActive);
        const CAIObjectType* pSeen = p->GetLastObject(CMessageSetTriggerObject::GetLastObjectIndex(0x401C));
        ASSERT_NE(pSeen, nullptr);
        EXPECT_EQ(pSeen->m_nClass == 7, c.nTold == 1) << "remembered as the one last seen";
        TearDown();
        SetUp();
    }
}

// The path request of a move to a point: a flier searches with its flying
// table and holds no place on the map; an exact search (first number -2)
// starts at the creature's own cell with its own limits and leaves the
// path being walked alone while it runs.
TEST_F(GameSpriteMoveTest, AMoveToAPointAsksAsItsWalkerFlierOrExactSearchNeeds) {
    struct SCase {
        const char* szWhat;
        BYTE nMovement;
        LONG nParam1;
        bool bFlies;
        bool bExact;
    };
    const SCase aCases[] = {
        {"a walker", 0, 0, false, false},
        {"a flier", 2, 0, true, false},
        {"an exact search", 0, -2, false, true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* p = Placed(Centre(5, 15));
        p->m_pAnimation->m_nMovement = c.nMovement;
        p->m_flyingTerrainTable[1] = 77;
        LONG* pPath = new LONG[3];
        for (SHORT i = 0; i < 3; i++) pPath[i] = CPathSearch::GetKey(5, 16 + i);
        ASSERT_TRUE(p->SetPath(pPath, 3));
        Start(p, ToPoint(ACTION_MOVE_TO_POINT, Centre(12, 15), c.nParam1), 0);
        p->m_nActionTicks = 0;
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE);
        CSearchRequest* pRequest = p->m_currentSearchRequest;
        ASSERT_NE(pRequest, nullptr);
        EXPECT_EQ(pRequest->m_terrainTable[1] == 77, c.bFlies);
        EXPECT_EQ(static_cast<bool>(pRequest->m_bOccupiesSearchMap), !c.bFlies);
        if (c.bExact) {
            EXPECT_EQ(pRequest->m_ptStart.x, 5);
            EXPECT_EQ(pRequest->m_ptStart.y, 15);
            EXPECT_EQ(pRequest->m_nMinNodesFromStart, 110);
            EXPECT_EQ(pRequest->m_nMaxNodesFromStart, 200);
        } else {
            EXPECT_NE(pRequest->m_nMaxNodesFromStart, 200) << "the search's own limits";
        }
        EXPECT_EQ(p->m_pPath != nullptr, c.bExact) << "the walk goes on only while an exact search runs";
        TearDown();
        SetUp();
    }
}

// Going to a place of the leader's formation (215) and following at an
// offset in cells (47): both ask for a path to where the leader is bound
// and never end by themselves.
TEST_F(GameSpriteMoveTest, TheFormationAndFollowActionsWalkToTheLeadersPlaceForThem) {
    constexpr SHORT ACTION_FOLLOW = 47;
    constexpr SHORT ACTION_FORMATION = 215;
    struct SCase {
        const char* szWhat;
        SHORT nAction;
        POINT ptOwnCell;
        POINT ptParam;   // 47: the offset in cells
        LONG nPlace;     // 215: the place
        POINT ptLeaderGoal;  // the leader's last path goal, -1 none
        std::vector<POINT> aGoals;  // the request's goal points, none: no request
    };
    const POINT ptLeader = Centre(10, 15);
    const SCase aCases[] = {
        {"215, the leader's own place", ACTION_FORMATION, {5, 26}, {0, 0}, 0, {-1, -1}, {Centre(10, 15)}},
        {"215, a place past the sixth is the first", ACTION_FORMATION, {5, 26}, {0, 0}, 9, {-1, -1},
         {Centre(10, 15)}},
        {"215, standing in its place", ACTION_FORMATION, {10, 15}, {0, 0}, 0, {-1, -1}, {}},
        {"47, from the leader's position", ACTION_FOLLOW, {5, 26}, {3, 2}, 0, {-1, -1},
         {{ptLeader.x + 48, ptLeader.y + 24}, ptLeader}},
        {"47, from where the leader walks", ACTION_FOLLOW, {5, 26}, {3, 2}, 0, {100, 60},
         {{148, 84}, {100, 60}}},
        {"47, near enough", ACTION_FOLLOW, {14, 17}, {3, 2}, 0, {-1, -1}, {}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* pLeader = Placed(ptLeader);
        pLeader->SetDirectionNow(8);
        CWalker* p = Placed(Centre(c.ptOwnCell.x, c.ptOwnCell.y));
        CAIAction cAction(c.nAction, CAIObjectType(0, 0, 0, 0, 0, 0, 0, pLeader->m_id), 0, c.nPlace, 0);
        cAction.m_ptParam = c.ptParam;
        Start(p, cAction, 0);
        pLeader->m_lastPathGoal = c.ptLeaderGoal;
        for (int n = 0; n < 2; n++) {
            EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_INTERRUPTABLE) << "it never ends, call " << n;
        }
        CSearchRequest* pRequest = p->m_currentSearchRequest;
        EXPECT_EQ(pRequest != nullptr, !c.aGoals.empty());
        if (pRequest != nullptr) {
            EXPECT_EQ(pRequest->m_nGoalPoints, c.aGoals.size());
            for (size_t i = 0; i < c.aGoals.size() && i < pRequest->m_nGoalPoints; i++) {
                EXPECT_EQ(pRequest->m_pGoalPoints[i].x, c.aGoals[i].x) << i;
                EXPECT_EQ(pRequest->m_pGoalPoints[i].y, c.aGoals[i].y) << i;
            }
        }
        TearDown();
        SetUp();
    }
}

// The jump action: statistic 75 places the creature on the very point even
// where another stands; a jump while walking stops the walk through a
// message first; a party member's view of the area goes along.
TEST_F(GameSpriteMoveTest, TheJumpActionPlacesStopsTheWalkAndMovesThePartysView) {
    constexpr BYTE MSG_CLEAR_PATH = 20;
    struct SCase {
        const char* szWhat;
        BOOL bExactly;   // statistic 75
        BOOL bWalking;
        BOOL bMember;
        bool bOnTheOther;
    };
    const SCase aCases[] = {
        {"statistic 75 lands on the creature standing there", TRUE, FALSE, FALSE, true},
        {"without it, beside that creature", FALSE, FALSE, FALSE, false},
        {"a jump while walking", FALSE, TRUE, FALSE, false},
        {"a party member", FALSE, FALSE, TRUE, false},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* p = Walker();
        if (c.bMember) JoinParty(p);
        p->AddToArea(m_pArea, Centre(5, 15), 0, CGameObject::LIST_FRONT);
        CWalker* pOther = Placed(Centre(30, 26));
        if (c.bExactly) p->m_derivedStats.m_anEffectValues[0] = 1;
        if (c.bWalking) {
            LONG* pPath = new LONG[3];
            for (SHORT i = 0; i < 3; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
            ASSERT_TRUE(p->SetPath(pPath, 3));
        }
        const POINT ptWas = p->m_posLastVisibility;
        DropQueuedMessages(m_pApp);
        p->m_currAction = ToPoint(ACTION_JUMP, pOther->m_pos);
        EXPECT_EQ(p->ExecuteAction(), CGameAIBase::ACTION_DONE);
        EXPECT_EQ(p->m_pos.x == pOther->m_pos.x && p->m_pos.y == pOther->m_pos.y, c.bOnTheOther);
        EXPECT_LE(std::abs(p->m_pos.x / 16 - 30), 3);
        EXPECT_LE(std::abs(p->m_pos.y / 12 - 26), 3);
        const std::vector<CMessage*> aClear = QueuedMessages(m_pApp, MSG_CLEAR_PATH);
        EXPECT_EQ(aClear.size(), c.bWalking ? 1u : 0u);
        if (c.bWalking && !aClear.empty()) {
            EXPECT_EQ(aClear[0]->m_targetId, p->m_id);
        }
        if (c.bMember) {
            EXPECT_EQ(p->m_posLastVisibility.x, p->m_pos.x) << "the view goes along";
            EXPECT_EQ(p->m_posLastVisibility.y, p->m_pos.y);
            EXPECT_TRUE(m_pArea->m_cVisibility.IsSeen(p->m_pos));
        } else {
            EXPECT_EQ(p->m_posLastVisibility.x, ptWas.x);
            EXPECT_EQ(p->m_posLastVisibility.y, ptWas.y);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GameSpriteMoveTest, CuttingAQueuedPathStopsPlacesOneBehindTheOther) {
    const auto Path = [](std::initializer_list<POINT> aCells) {
        std::vector<LONG> a;
        for (const POINT& c : aCells) a.push_back(CPathSearch::GetKey(c.x, c.y));
        return a;
    };
    {
        // Place 0 keeps the path whole.
        std::vector<LONG> a = Path({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
        SHORT n = 4;
        BOOL bExhausted = TRUE;
        const POINT pt = CGameSprite::TrimPathEnd(a.data(), n, 0, bExhausted);
        EXPECT_EQ(n, 4);
        EXPECT_FALSE(bExhausted);
        EXPECT_EQ(pt.x, 4 * 16);
    }
    {
        // Place 1 on a straight path of 8 cells: the cut ends on a cell,
        // which goes too, and the goal is that cell.
        std::vector<LONG> a = Path({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
        SHORT n = 8;
        BOOL bExhausted = TRUE;
        const POINT pt = CGameSprite::TrimPathEnd(a.data(), n, 1, bExhausted);
        EXPECT_FALSE(bExhausted);
        EXPECT_EQ(n, 5);
        EXPECT_EQ(pt.x, 5 * 16 + 16);
        EXPECT_EQ(pt.y, 1 * 12);
    }
    {
        // Too short: the goal lies back beyond the path's start.
        std::vector<LONG> a = Path({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
        SHORT n = 4;
        BOOL bExhausted = FALSE;
        CGameSprite::TrimPathEnd(a.data(), n, 1, bExhausted);
        EXPECT_TRUE(bExhausted);
    }
    {
        // Two steps on one cell make an empty segment: no division by it.
        std::vector<LONG> a = Path({{1, 1}, {2, 1}, {2, 1}});
        SHORT n = 3;
        BOOL bExhausted = FALSE;
        const POINT pt = CGameSprite::TrimPathEnd(a.data(), n, 1, bExhausted);
        EXPECT_TRUE(bExhausted);
        EXPECT_EQ(pt.x, 2 * 16);
    }
}

}  // namespace

namespace {

// With the real search thread: a move order walks the creature into the
// goal cell through its own ticks, and the action ends there.
class GameSpriteMoveThreadTest : public GameSpriteMoveTest {
public:
    void SetUp() override {
        GameSpriteMoveTest::SetUp();
        Game()->StartSearchThread();
        ASSERT_TRUE(Game()->IsSearchThreadRunning());
    }
    void TearDown() override {
        Game()->StopSearchThread();
        GameSpriteMoveTest::TearDown();
    }
};

TEST_F(GameSpriteMoveThreadTest, AMoveWalksIntoTheGoalCellAndEnds) {
    CWalker* p = Placed(Centre(5, 15));
    const POINT ptGoal = Centre(12, 18);
    p->SetCurrAction(CAIAction(ACTION_MOVE_TO_POINT, ptGoal, 0, 0));
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    SHORT nStatus = CGameAIBase::ACTION_INTERRUPTABLE;
    while (std::chrono::steady_clock::now() < tEnd) {
        m_pApp->m_cMessageHandler.ProcessMessages();
        nStatus = p->ExecuteAction();
        if (nStatus != CGameAIBase::ACTION_INTERRUPTABLE) break;
        p->m_nActionTicks++;
        Tick(p);
        if (p->m_currentSearchRequest != nullptr) std::this_thread::yield();
    }
    EXPECT_EQ(nStatus, CGameAIBase::ACTION_DONE);
    const POINT c = CellOf(p->m_pos);
    EXPECT_EQ(c.x, 12);
    EXPECT_EQ(c.y, 18);
}

}  // namespace
