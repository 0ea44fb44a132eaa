// Tests of walking searched paths with the real path-search thread: a
// request becomes a set-path message and a walk cell by cell; a goal in the
// own cell; a step into a cell held by one who may not be pushed, searched
// again as a retry with or without a request of its own; a party-side walker pushing an idle companion aside, who comes back; the
// sight after a step undone at a shut door; paths that cannot be walked;
// and a creature deleted with its request queued.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CreatureWalkTestSupport.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "game/GameGroup.h"

namespace {

class GameSpritePathThreadTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        Game()->StartSearchThread();
        ASSERT_TRUE(Game()->IsSearchThreadRunning());
    }
    void TearDown() override {
        Game()->StopSearchThread();
        CreatureAreaTest::TearDown();
    }
    // One update step as the game runs it: the messages, then the tick.
    void Step(CGameSprite* p) {
        m_pApp->m_cMessageHandler.ProcessMessages();
        Tick(p);
    }
    // Steps until the condition holds; FALSE after a generous time.
    template <typename Condition>
    BOOL StepUntil(CGameSprite* p, Condition bDone) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bDone()) {
            if (std::chrono::steady_clock::now() > tEnd) return FALSE;
            Step(p);
            // Give the search thread its turn while the request waits.
            if (p->m_currentSearchRequest != nullptr) std::this_thread::yield();
        }
        return TRUE;
    }
    static POINT CellOf(const POINT& pt) { return {pt.x / 16, pt.y / 12}; }
};

TEST_F(GameSpritePathThreadTest, ARequestBecomesAPathWalkedCellByCell) {
    CWalker* p = Placed(Centre(5, 15));
    p->RequestPath(Centre(12, 15), FALSE);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    ASSERT_NE(p->m_currentSearchRequest, nullptr);
    ASSERT_TRUE(StepUntil(p, [&] { return p->m_pPath != nullptr; }));
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_WALK);
    EXPECT_EQ(CPathSearch::GetSquare(p->m_pPath[0]).x, 5);
    EXPECT_EQ(CPathSearch::GetSquare(p->m_pPath[p->m_nPath - 1]).x, 12);
    // The step that installed the path took the first step; each cell
    // entered carries the mark along.
    std::vector<LONG> aCells;
    ASSERT_TRUE(StepUntil(p, [&] {
        const LONG x = CellOf(p->m_pos).x;
        if (aCells.empty() || aCells.back() != x) aCells.push_back(x);
        return p->m_pPath == nullptr;
    }));
    EXPECT_EQ(aCells, (std::vector<LONG>{6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(CellOf(p->m_pos).x, 12);
    EXPECT_EQ(CellOf(p->m_pos).y, 15);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_TURN);
    EXPECT_EQ(p->m_currentSearchRequest, nullptr);
    EXPECT_NE(Cell({12, 15}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_EQ(Cell({5, 15}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_EQ(p->m_cellMarked.x, 12);
}

TEST_F(GameSpritePathThreadTest, AGoalInTheOwnCellGivesOneCellAClearPathAndTheIdleSequence) {
    CWalker* p = Placed(Centre(8, 8));
    p->RequestPath(Centre(8, 8), FALSE);
    ASSERT_TRUE(StepUntil(p, [&] { return p->m_currentSearchRequest == nullptr; }));
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_FALSE(p->m_bNoPath);
    EXPECT_EQ(p->m_pPath, nullptr);
    EXPECT_EQ(p->m_nPath, 1);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_TURN);
    EXPECT_EQ(CellOf(p->m_pos).x, 8);
}

TEST_F(GameSpritePathThreadTest, AGoalNoOneReachesLeavesTheCreatureIdleWithItsNoPathFlag) {
    CWalker* p = Placed(Centre(8, 8));
    p->RequestPath({-500, -500}, FALSE);
    ASSERT_TRUE(StepUntil(p, [&] { return p->m_currentSearchRequest == nullptr; }));
    EXPECT_TRUE(p->m_bNoPath);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_TURN);
}

TEST_F(GameSpritePathThreadTest, AStepIntoACellHeldByOneWhoMayNotBePushedIsUndoneAndSearchedAgainLater) {
    CWalker* pBlocker = Walker();
    pBlocker->m_typeAI.m_nEA = 255;
    pBlocker->AddToArea(m_pArea, Centre(10, 15), 0, CGameObject::LIST_FRONT);
    CWalker* p = Placed(Centre(6, 15));
    LONG* pPath = new LONG[6];
    for (LONG i = 0; i < 6; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
    ASSERT_TRUE(p->SetPath(pPath, 6));
    LONG nFarthest = 0;
    for (int i = 0; i < 60 && p->m_pPath != nullptr; i++) {
        Tick(p);
        nFarthest = std::max(nFarthest, CellOf(p->m_pos).x);
    }
    // The blocker's mark covers cells 9 to 11: the walker stops before 9.
    EXPECT_EQ(nFarthest, 8);
    EXPECT_EQ(p->m_pPath, nullptr);
    EXPECT_EQ(p->m_nSequence, CGameSprite::SEQ_READY);
    ASSERT_NE(p->m_currentSearchRequest, nullptr);
    EXPECT_LE(p->m_currentSearchRequest->m_nDelay, 14);
    EXPECT_TRUE(p->m_currentSearchRequest->m_bRetry) << "searched again as a retry";
    EXPECT_NE(Cell({8, 15}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_EQ(pBlocker->m_pos.x, Centre(10, 15).x) << "not pushed";
}

TEST_F(GameSpritePathThreadTest, AWalkerBlockedWhileItsContinuationWaitsSendsThatRequestAgainAsARetry) {
    CWalker* pBlocker = Walker();
    pBlocker->m_typeAI.m_nEA = 255;
    pBlocker->AddToArea(m_pArea, Centre(10, 15), 0, CGameObject::LIST_FRONT);
    CWalker* p = Placed(Centre(6, 15));
    LONG* pPath = new LONG[6];
    for (LONG i = 0; i < 6; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
    ASSERT_TRUE(p->SetPath(pPath, 6));
    // The rest of a partial path, still waiting out its delay: the thread
    // does not hold it, so the walker sends it again itself.
    CSearchRequest* pWaiting = new CSearchRequest();
    ASSERT_TRUE(pWaiting->SetGoalPoints(1));
    pWaiting->m_pGoalPoints[0] = Centre(14, 15);
    pWaiting->m_pSearchBitmap = &m_pArea->m_cSearchBitmap;
    pWaiting->m_sourceId = p->m_id;
    pWaiting->m_nDelay = 200;
    p->m_currentSearchRequest = pWaiting;
    for (int i = 0; i < 60 && p->m_pPath != nullptr; i++) Tick(p);
    EXPECT_EQ(p->m_pPath, nullptr);
    ASSERT_EQ(p->m_currentSearchRequest, pWaiting);
    EXPECT_TRUE(pWaiting->m_bRetry);
    EXPECT_EQ(pWaiting->m_bFromStartPoint, 0) << "urgent";
    EXPECT_LE(pWaiting->m_nDelay, 14);
}

TEST_F(GameSpritePathThreadTest, APartySideWalkerPushesAnIdleCompanionAsideWhoComesBack) {
    CWalker* pCompanion = Walker();
    pCompanion->m_bCanBeShoved = TRUE;
    pCompanion->AddToArea(m_pArea, Centre(10, 15), 0, CGameObject::LIST_FRONT);
    ASSERT_TRUE(pCompanion->CanBeShoved());
    CWalker* p = Placed(Centre(6, 15));
    // The walker finds its neighbours from its place in the front list.
    m_pArea->UpdateSortedLists();
    LONG* pPath = new LONG[11];
    for (LONG i = 0; i < 11; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
    ASSERT_TRUE(p->SetPath(pPath, 11));
    ASSERT_TRUE(StepUntil(p, [&] { return p->m_pPath == nullptr; }));
    EXPECT_EQ(CellOf(p->m_pos).x, 16) << "the walk went through";
    EXPECT_TRUE(pCompanion->m_bPushedAside);
    EXPECT_EQ(pCompanion->m_cellPushedFrom.x, 10);
    EXPECT_EQ(pCompanion->m_cellPushedFrom.y, 15);
    EXPECT_NE(CellOf(pCompanion->m_pos).x, 10);
    // Its own tick brings it back once its cell is free.
    Tick(pCompanion);
    EXPECT_FALSE(pCompanion->m_bPushedAside);
    EXPECT_EQ(pCompanion->m_pos.x, Centre(10, 15).x);
    EXPECT_EQ(pCompanion->m_pos.y, Centre(10, 15).y);
    EXPECT_EQ(pCompanion->m_cellPushedFrom.x, -1);
    EXPECT_EQ(pCompanion->m_cellMarked.x, 10);
}

// A one-square walker stepping east from (9,15) into (10,15), where a
// one-square companion stands that may be pushed; unpushable one-square
// stones take some of the companion's neighbours. The companion goes
// straight on, else to the sides, and back into the walker's former cell
// only when every other neighbour is taken. A walker not of the party's
// side never pushes, and nobody is pushed out of a cell that an unpushable
// occupant shares.
TEST_F(GameSpritePathThreadTest, APushedCreatureGoesStraightOnAndBackTowardThePusherOnlyWhenAllElseIsTaken) {
    struct SCase {
        const char* szWhy;
        BYTE nWalkerSide;
        std::vector<POINT> aStones;
        POINT cExpected;
    };
    const std::vector<POINT> aAllButBack = {{11, 15}, {10, 14}, {11, 14}, {11, 16}, {9, 14}, {9, 16}, {10, 16}};
    const SCase aCases[] = {
        {"straight on", 2, {}, {11, 15}},
        {"straight on taken", 2, {{11, 15}}, {10, 14}},
        {"straight on and the first side taken", 2, {{11, 15}, {10, 14}}, {11, 14}},
        {"everything but the way back taken", 2, aAllButBack, {9, 15}},
        {"a walker of another side", 31, {}, {10, 15}},
        {"a stone in the same cell", 2, {{10, 15}}, {10, 15}},
    };
    for (const SCase& c : aCases) {
        std::vector<CWalker*> aStones;
        for (const POINT& ptStone : c.aStones) {
            CWalker* pStone = Walker(8, 1);
            pStone->m_typeAI.m_nEA = 255;
            pStone->AddToArea(m_pArea, Centre(ptStone.x, ptStone.y), 0, CGameObject::LIST_FRONT);
            aStones.push_back(pStone);
        }
        CWalker* pCompanion = Walker(8, 1);
        pCompanion->m_bCanBeShoved = TRUE;
        pCompanion->AddToArea(m_pArea, Centre(10, 15), 0, CGameObject::LIST_FRONT);
        CWalker* p = Walker(8, 1);
        CAIObjectType cSide = p->m_typeAI;
        cSide.m_nEA = c.nWalkerSide;
        p->SetAITypeAll(cSide, TRUE, TRUE);
        p->AddToArea(m_pArea, Centre(7, 15), 0, CGameObject::LIST_FRONT);
        m_pArea->UpdateSortedLists();
        LONG* pPath = new LONG[4];
        for (LONG i = 0; i < 4; i++) pPath[i] = CPathSearch::GetKey(7 + i, 15);
        ASSERT_TRUE(p->SetPath(pPath, 4));
        for (int i = 0; i < 80 && p->m_pPath != nullptr; i++) Tick(p);
        EXPECT_EQ(CellOf(pCompanion->m_pos).x, c.cExpected.x) << c.szWhy;
        EXPECT_EQ(CellOf(pCompanion->m_pos).y, c.cExpected.y) << c.szWhy;
        const BOOL bPushed = c.cExpected.x != 10 || c.cExpected.y != 15;
        EXPECT_EQ(pCompanion->m_bPushedAside, bPushed) << c.szWhy;
        EXPECT_EQ(CellOf(p->m_pos).x, bPushed ? 10 : 9) << c.szWhy;
        EXPECT_EQ(pCompanion->m_cellPushedFrom.x, bPushed ? 10 : -1) << c.szWhy;
        // The marks follow: the companion's stands where it went.
        EXPECT_EQ(pCompanion->m_cellMarked.x, c.cExpected.x) << c.szWhy;
        EXPECT_EQ(pCompanion->m_cellMarked.y, c.cExpected.y) << c.szWhy;
        p->DropSearchRequest();
        p->RemoveFromArea();
        pCompanion->RemoveFromArea();
        for (CWalker* pStone : aStones) pStone->RemoveFromArea();
    }
}

// Whether a creature may be pushed decides its mark's kind at each tick:
// an idle one of the party's side may, one busy with an action outside the
// lists may not, whatever its side, and neither may one that cannot move or
// keeps the hostile stance. Turning unpushable drops a pending return.
TEST_F(GameSpritePathThreadTest, TheMarksKindFollowsWhetherTheCreatureMayBePushedAtEachTick) {
    struct SCase {
        const char* szWhy;
        BYTE nSide;
        SHORT nAction;
        BYTE nStep;
        BOOL bPushable;
    };
    const SCase aCases[] = {
        {"idle member", 2, 0, 8, TRUE},        {"member walking to a point", 2, 23, 8, FALSE},
        {"stranger pausing", 100, 63, 8, TRUE}, {"idle stranger", 100, 0, 8, FALSE},
        {"hostile stance", 255, 0, 8, FALSE},  {"no step", 2, 0, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        // A stone on the former cell keeps the return pending.
        CWalker* pStone = Walker(8, 1);
        pStone->m_typeAI.m_nEA = 255;
        pStone->AddToArea(m_pArea, Centre(30, 10), 0, CGameObject::LIST_FRONT);
        CWalker* p = Walker(c.nStep, 1);
        CAIObjectType cSide = p->m_typeAI;
        cSide.m_nEA = c.nSide;
        p->SetAITypeAll(cSide, TRUE, TRUE);
        p->m_bCanBeShoved = TRUE;
        p->AddToArea(m_pArea, Centre(10, 10), 0, CGameObject::LIST_FRONT);
        p->m_bPushedAside = TRUE;
        p->m_cellPushedFrom = {30, 10};
        if (c.nAction != 0) p->SetCurrAction(CAIAction(c.nAction, Centre(12, 10), 20, -1));
        Tick(p);
        EXPECT_EQ(p->m_bCanBeShoved != FALSE, c.bPushable != FALSE) << c.szWhy;
        const WORD nCell = Cell({10, 10});
        EXPECT_EQ((nCell & CSearchBitmap::CELL_YIELDING_MASK) != 0, c.bPushable != FALSE) << c.szWhy;
        EXPECT_EQ((nCell & CSearchBitmap::CELL_BLOCKING_MASK) != 0, c.bPushable == FALSE) << c.szWhy;
        EXPECT_EQ(p->m_bPushedAside != FALSE, c.bPushable != FALSE) << c.szWhy;
        EXPECT_EQ(p->m_cellPushedFrom.x, c.bPushable ? 30 : -1) << c.szWhy;
        p->DropSearchRequest();
        p->RemoveFromArea();
        pStone->RemoveFromArea();
    }
}

// A member whose last sight was taken elsewhere, stopped by a door that
// shut in its way, takes its sight from the cell it stands in, not from the
// door it could not enter.
TEST_F(GameSpritePathThreadTest, AStepUndoneAtAShutDoorTakesTheSightFromWhereTheWalkerStands) {
    CWalker* p = Placed(Centre(6, 15));
    JoinParty(p);
    p->m_posLastVisibility = Centre(30, 25);
    const POINT ptDoor = {7, 15};
    m_pArea->m_cSearchBitmap.AddDoor(&ptDoor, 1);
    LONG* pPath = new LONG[3];
    for (LONG i = 0; i < 3; i++) pPath[i] = CPathSearch::GetKey(6 + i, 15);
    ASSERT_TRUE(p->SetPath(pPath, 3));
    for (int i = 0; i < 4 && p->m_pPath != nullptr; i++) Tick(p);
    ASSERT_EQ(CellOf(p->m_pos).x, 6) << "the door let the walker through";
    EXPECT_TRUE(p->m_bVisibilityUpdated);
    EXPECT_EQ(p->m_posLastVisibility.x, p->m_pos.x);
    EXPECT_EQ(p->m_posLastVisibility.y, p->m_pos.y);
    m_pArea->m_cSearchBitmap.RemoveDoor(&ptDoor, 1);
}

TEST_F(GameSpritePathThreadTest, PathsThatCannotBeWalkedAreRefused) {
    CWalker* p = Placed(Centre(6, 15));
    struct SCase {
        const char* szWhy;
        std::vector<LONG> aKeys;
    };
    const SCase aCases[] = {
        {"empty", {}},
        {"a key below the grid", {CPathSearch::GetKey(6, 15), -1}},
        {"a key past the grid", {CPathSearch::GetKey(6, 15), 320 * 320}},
        {"a cell outside the area", {CPathSearch::GetKey(6, 15), CPathSearch::GetKey(100, 15)}},
        {"a row outside the area", {CPathSearch::GetKey(6, 15), CPathSearch::GetKey(6, 200)}},
    };
    for (const SCase& c : aCases) {
        LONG* pPath = c.aKeys.empty() ? nullptr : new LONG[c.aKeys.size()];
        for (size_t i = 0; i < c.aKeys.size(); i++) pPath[i] = c.aKeys[i];
        EXPECT_FALSE(p->SetPath(pPath, static_cast<SHORT>(c.aKeys.size()))) << c.szWhy;
        EXPECT_EQ(p->m_pPath, nullptr) << c.szWhy;
        Tick(p, 3);
        EXPECT_EQ(CellOf(p->m_pos).x, 6) << c.szWhy;
    }
    LONG* pNegative = new LONG[1];
    pNegative[0] = CPathSearch::GetKey(6, 15);
    EXPECT_FALSE(p->SetPath(pNegative, -3));
}

// Formation 0: the leader searches, and the path it finds goes to the
// others, who wait to be released one after the other and then walk it,
// each stopping a little short of the one ahead.
TEST_F(GameSpritePathThreadTest, InFormationZeroTheOthersWalkTheLeadersPathOneBehindTheOther) {
    using G = CGameGroup;
    CWalker* pLeader = Placed(Centre(4, 12));
    CWalker* pSecond = Placed(Centre(4, 15));
    CWalker* pThird = Placed(Centre(4, 18));
    const std::vector<CWalker*> aParty = {pLeader, pSecond, pThird};
    // Their actions run once they stand in the area's sorted lists.
    m_pArea->UpdateSortedLists();
    CGameGroup& cGroup = Game()->m_group;
    for (CWalker* p : aParty) {
        JoinParty(p);
        cGroup.Add(p->m_id);
    }
    const POINT ptGoal = Centre(16, 12);
    cGroup.GroupMove(ptGoal, FALSE, 0, {-1, -1});
    EXPECT_EQ(pLeader->m_actionQueue.GetHead()->m_nId, G::ACTION_LEAD);
    EXPECT_TRUE(pSecond->m_actionQueue.IsEmpty()) << "the others wait for the leader's path";
    auto StepAll = [&] {
        m_pApp->m_cMessageHandler.ProcessMessages();
        for (CWalker* p : aParty) Tick(p);
        std::this_thread::yield();
    };
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pSecond->m_queuedPaths.IsEmpty() && std::chrono::steady_clock::now() < tEnd) StepAll();
    ASSERT_FALSE(pSecond->m_queuedPaths.IsEmpty()) << "the leader's path was not handed on";
    ASSERT_EQ(pThird->m_queuedPaths.GetCount(), 1);
    EXPECT_TRUE(pLeader->m_queuedPaths.IsEmpty()) << "the leader walks its own";
    EXPECT_FALSE(pLeader->m_bShareGroupPath) << "a path is handed on once";
    const std::vector<SHORT> aFollow = {G::ACTION_WAIT_RELEASE, G::ACTION_SHORT_WAIT, G::ACTION_FOLLOW_PATH};
    for (CWalker* p : {pSecond, pThird}) {
        std::vector<SHORT> aQueue;
        if (p->m_currAction.m_nId == G::ACTION_WAIT_RELEASE) aQueue.push_back(G::ACTION_WAIT_RELEASE);
        for (POSITION pos = p->m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            aQueue.push_back(p->m_actionQueue.GetNext(pos)->m_nId);
        }
        EXPECT_EQ(aQueue, aFollow) << "member " << p->m_id;
    }
    const SHORT nLength = static_cast<SHORT>(reinterpret_cast<intptr_t>(pThird->m_queuedPathLengths.GetHead()));
    const LONG* pShared = static_cast<const LONG*>(pThird->m_queuedPaths.GetHead());
    EXPECT_EQ(CPathSearch::GetSquare(pShared[0]).x, 4) << "from where the leader stood";
    EXPECT_EQ(CPathSearch::GetSquare(pShared[nLength - 1]).x, 16);

    auto Idle = [](CWalker* p) {
        return p->m_pPath == nullptr && p->m_currentSearchRequest == nullptr && p->m_actionQueue.IsEmpty() &&
               p->IsIdle();
    };
    while (!(Idle(pLeader) && Idle(pSecond) && Idle(pThird)) && std::chrono::steady_clock::now() < tEnd) StepAll();
    // Each stops three cells short of the one ahead, on the leader's row.
    EXPECT_EQ(CellOf(pLeader->m_pos).x, 16);
    for (CWalker* p : aParty) {
        EXPECT_EQ(CellOf(p->m_pos).y, 12) << "member " << p->m_id;
        EXPECT_TRUE(Idle(p)) << "member " << p->m_id << " still busy with " << p->m_currAction.m_nId;
    }
    EXPECT_NEAR(CellOf(pSecond->m_pos).x, 13, 1);
    EXPECT_NEAR(CellOf(pThird->m_pos).x, 10, 1);
    for (CWalker* p : aParty) cGroup.Remove(p->m_id);
}

// A follower whose walk to where the leader set off finds no way there (the
// point lies in the wall) gives that start up and walks to the goal on its
// own, rather than waiting for ever for a walk that never comes.
TEST_F(GameSpritePathThreadTest, AFollowerWithNoWayToTheLeadersStartWalksToTheGoal) {
    CWalker* pLeader = Placed(Centre(16, 27));
    CWalker* pFollower = Placed(Centre(18, 15));
    const std::vector<CWalker*> aParty = {pLeader, pFollower};
    m_pArea->UpdateSortedLists();
    CGameGroup& cGroup = Game()->m_group;
    for (CWalker* p : aParty) {
        JoinParty(p);
        cGroup.Add(p->m_id);
    }
    // The leader's way along row 27, below the wall, handed on as from a
    // start in the wall beside the follower.
    std::vector<LONG> aPath;
    for (LONG x = 18; x <= 35; x++) aPath.push_back(CPathSearch::GetKey(x, 27));
    cGroup.GroupFollowPath(aPath.data(), static_cast<SHORT>(aPath.size()), Centre(35, 27), Centre(20, 15), FALSE);
    auto StepAll = [&] {
        m_pApp->m_cMessageHandler.ProcessMessages();
        for (CWalker* p : aParty) Tick(p);
        std::this_thread::yield();
    };
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A few seconds of play; left waiting, its tick count would come round
    // to a first call again only after hours.
    for (int i = 0; i < 3000 && CellOf(pFollower->m_pos).y < 25 && std::chrono::steady_clock::now() < tEnd; i++) {
        StepAll();
    }
    EXPECT_GE(CellOf(pFollower->m_pos).y, 25) << "the follower still stands above the wall's end, busy with "
                                              << pFollower->m_currAction.m_nId;
    for (CWalker* p : aParty) cGroup.Remove(p->m_id);
}

TEST_F(GameSpritePathThreadTest, ACreatureDeletedWithItsRequestQueuedLeavesItToTheThread) {
    for (int i = 0; i < 40; i++) {
        CWalker* p = new CWalker(Objects());
        p->AddToArea(m_pArea, Centre(3 + i % 10, 3), 0, CGameObject::LIST_FRONT);
        p->RequestPath(Centre(35, 27), FALSE);
        if (i % 3 == 0) std::this_thread::yield();
        // As the update thread does, it takes the creature out of its area
        // only while it holds it alone: the thread may be reading it.
        CGameObject* pHeld = nullptr;
        ASSERT_EQ(Objects().GetDenyWaiting(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pHeld),
                  CGameObjectArray::SUCCESS);
        p->RemoveFromArea();
        Objects().ReleaseDeny(p->m_id, CGameObjectArray::THREAD_ASYNCH);
        BYTE nResult;
        do {
            nResult = Objects().Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        } while (nResult == CGameObjectArray::SHARED);
        delete p;
    }
    // The thread serves or drops what is left, and stops cleanly.
    Game()->StopSearchThread();
    Game()->StartSearchThread();
}

}  // namespace
