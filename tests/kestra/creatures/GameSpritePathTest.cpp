// Tests of walking searched paths with the real path-search thread: a
// request becomes a set-path message and a walk cell by cell; a goal in the
// own cell; a step into a cell held by one who may not be pushed; a
// party-side walker pushing an idle companion aside, who comes back; paths
// that cannot be walked; and a creature deleted with its request queued.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CreatureWalkTestSupport.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"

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
    EXPECT_NE(Cell({8, 15}) & CSearchBitmap::CELL_OCCUPANTS, 0);
    EXPECT_EQ(pBlocker->m_pos.x, Centre(10, 15).x) << "not pushed";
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
