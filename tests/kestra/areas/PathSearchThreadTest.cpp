// The path-search thread of a running game: requests from fake creatures in
// areas drawn as rows, served on a snapshot of the search map. The owner's
// and the goal creatures' marks, pass-through creatures, retries, goal
// points pulled back or dropped, failures of owners and goals; the queues'
// order and wake-ups, stale requests, and stopping with requests queued and
// in the middle of a search; a stress of owners against the thread.
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "AreasTestSupport.h"
#include "WinRandom.h"
#include "WinThread.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "game/VntGame.h"

namespace {

const auto WAIT_LIMIT = std::chrono::seconds(60);

BOOL IsFinished(BYTE nState) {
    return nState == CSearchRequest::STATE_NO_GOAL || nState == CSearchRequest::STATE_DONE ||
           nState == CSearchRequest::STATE_FAILED;
}

class PathSearchThreadTest : public AreaTest {
protected:
    CVntGame& G() { return *Game(); }

    CGameArea* Rows(const char* szName, const std::vector<std::string>& aRows) {
        AddBitmap(std::string(szName) + "SR", SearchRows(aRows));
        return LoadArea(szName);
    }
    // A creature of personal space 3 standing on a square's centre.
    CFakeCreature* Creature(CGameArea* pArea, LONG sx, LONG sy, BYTE nSize = 3) {
        CFakeCreature* p = new CFakeCreature(Objects(), nSize);
        p->Enter(pArea, Centre(sx, sy), FALSE);
        return p;
    }
    // A request of the creature to go to squares' centres, on its area's map;
    // it ignores the fog of war.
    static CSearchRequest* Request(CFakeCreature* pOwner, const std::vector<POINT>& aGoalSquares) {
        CSearchRequest* r = new CSearchRequest();
        r->m_sourceId = pOwner->m_id;
        r->m_pSearchBitmap = &pOwner->m_pArea->m_cSearchBitmap;
        memcpy(r->m_terrainTable, pOwner->m_terrainTable, sizeof(r->m_terrainTable));
        r->m_nAllegiance = 255;
        EXPECT_TRUE(r->SetGoalPoints(static_cast<BYTE>(aGoalSquares.size())));
        for (size_t i = 0; i < aGoalSquares.size(); i++) {
            r->m_pGoalPoints[i] = Centre(aGoalSquares[i].x, aGoalSquares[i].y);
        }
        return r;
    }
    static BYTE WaitFinished(CSearchRequest* r) {
        const auto tEnd = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (!IsFinished(r->m_serviceState) && std::chrono::steady_clock::now() < tEnd) Sleep(1);
        return r->m_serviceState;
    }
    // Queues and waits for the thread's answer.
    BYTE Serve(CSearchRequest* r) {
        G().QueueSearchRequest(r);
        return WaitFinished(r);
    }
    static std::vector<POINT> Steps(const CSearchRequest* r) {
        std::vector<POINT> a;
        for (SHORT i = 0; i < r->m_nSteps; i++) a.push_back(CPathSearch::GetSquare(r->m_pSteps[i]));
        return a;
    }
    static bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
    // Stops the thread from another thread and says whether the stop ended
    // in time. A stop that the thread missed would wait for ever: the test
    // then fails, and wakes the thread again so that it can still end.
    bool StopsInTime() {
        std::future<void> cDone = std::async(std::launch::async, [this] { G().StopSearchThread(); });
        if (cDone.wait_for(WAIT_LIMIT) == std::future_status::ready) return true;
        while (cDone.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            SetEvent(G().m_hSearchSemaphore);
        }
        return false;
    }
    // A whole 320 by 320 map whose far corner holds a walled pocket: a search
    // for the pocket takes every node it is allowed.
    CGameArea* BigMap(const char* szName) {
        std::vector<std::string> aRows = Room(320, 320);
        aRows[315].replace(314, 3, "###");
        aRows[316].replace(314, 3, "#.#");
        aRows[317].replace(314, 3, "###");
        return Rows(szName, aRows);
    }
    static CSearchRequest* LongRequest(CFakeCreature* pOwner) {
        CSearchRequest* r = Request(pOwner, {{315, 316}});
        r->m_nMaxNodes = CPathSearch::NODE_POOL_MAX;
        return r;
    }
};

TEST_F(PathSearchThreadTest, TheGameStartsTheThreadAndItsLimitsComeFromTheSettings) {
    EXPECT_TRUE(G().IsSearchThreadRunning());
    CSearchRequest r;
    EXPECT_EQ(r.m_nMaxNodes, 32000);
    EXPECT_EQ(r.m_nMinNodes, 8000);
    EXPECT_EQ(r.m_nMaxNodesFromStart, 16000);
    EXPECT_EQ(r.m_nMinNodesFromStart, 3200);
}

// The owner's own marks leave the snapshot, so that it can step off its
// square; a flying owner that marks nothing keeps them.
TEST_F(PathSearchThreadTest, TheOwnerWalksFromItsSquareToTheGoal) {
    struct SCase {
        BOOL bOccupies;
        SHORT nResult;
    };
    for (const SCase& c : {SCase{TRUE, CPathSearch::RESULT_GOAL}, SCase{FALSE, CPathSearch::RESULT_PARTIAL}}) {
        CGameArea* pArea = Rows(c.bOccupies ? "WALK" : "FLY", Room(20, 12));
        CFakeCreature* pOwner = Creature(pArea, 2, 2);
        CSearchRequest* r = Request(pOwner, {{15, 8}});
        r->m_bOccupiesSearchMap = c.bOccupies;
        ASSERT_EQ(Serve(r), CSearchRequest::STATE_DONE);
        EXPECT_EQ(r->m_nResult, c.nResult);
        const std::vector<POINT> a = Steps(r);
        ASSERT_FALSE(a.empty());
        EXPECT_TRUE(Same(a.front(), {2, 2}));
        if (c.nResult == CPathSearch::RESULT_GOAL) {
            EXPECT_TRUE(Same(a.back(), {15, 8}));
        }
        EXPECT_EQ(pArea->m_bSearching.load(), 0);
        delete r;
    }
}

// A creature walked toward is a goal with its marks out of the snapshot; one
// in another area, or gone, cannot be used, and without goal points that
// leaves nothing to search for.
TEST_F(PathSearchThreadTest, GoalObjectsAreReachedOrRefused) {
    CGameArea* pArea = Rows("HALL", Room(20, 12));
    CGameArea* pOther = Rows("YARD", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    CFakeCreature* pTarget = Creature(pArea, 15, 8);
    CFakeCreature* pAway = Creature(pOther, 5, 5);
    struct SCase {
        const char* szName;
        LONG nGoal;
        BYTE nState;
    };
    const SCase aCases[] = {
        {"in the area", pTarget->m_id, CSearchRequest::STATE_DONE},
        {"in another area", pAway->m_id, CSearchRequest::STATE_NO_GOAL},
        {"not registered", 0x7FFE0000, CSearchRequest::STATE_NO_GOAL},
    };
    for (const SCase& c : aCases) {
        CSearchRequest* r = Request(pOwner, {});
        ASSERT_TRUE(r->SetGoalObjects(1));
        r->m_pGoalObjects[0] = c.nGoal;
        EXPECT_EQ(Serve(r), c.nState) << c.szName;
        if (c.nState == CSearchRequest::STATE_DONE) {
            EXPECT_EQ(r->m_nResult, CPathSearch::RESULT_GOAL);
            ASSERT_GT(r->m_nSteps, 0);
            EXPECT_TRUE(Same(Steps(r).back(), {15, 8}));
            EXPECT_EQ(r->m_pGoalObjects[0], c.nGoal);
        } else {
            EXPECT_EQ(r->m_pGoalObjects[0], CGameObjectArray::INVALID_INDEX) << c.szName;
        }
        delete r;
    }
}

TEST_F(PathSearchThreadTest, OwnersThatCannotBeSearchedForFail) {
    CGameArea* pArea = Rows("HALL", Room(20, 12));
    CGameArea* pOther = Rows("YARD", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    CFakeCreature* pUnplaced = new CFakeCreature(Objects());
    struct SCase {
        const char* szName;
        LONG nOwner;
        CSearchBitmap* pMap;
        BOOL bOccupies;
        BYTE nState;
    };
    const SCase aCases[] = {
        {"gone", 0x7FFE0000, &pArea->m_cSearchBitmap, TRUE, CSearchRequest::STATE_FAILED},
        {"another area's map", pOwner->m_id, &pOther->m_cSearchBitmap, TRUE, CSearchRequest::STATE_FAILED},
        {"in no area", pUnplaced->m_id, &pArea->m_cSearchBitmap, TRUE, CSearchRequest::STATE_FAILED},
        {"in no area, flying", pUnplaced->m_id, &pArea->m_cSearchBitmap, FALSE, CSearchRequest::STATE_FAILED},
        {"its own area", pOwner->m_id, &pArea->m_cSearchBitmap, TRUE, CSearchRequest::STATE_DONE},
    };
    for (const SCase& c : aCases) {
        CSearchRequest* r = Request(pOwner, {{10, 5}});
        r->m_sourceId = c.nOwner;
        r->m_pSearchBitmap = c.pMap;
        r->m_bOccupiesSearchMap = c.bOccupies;
        EXPECT_EQ(Serve(r), c.nState) << c.szName;
        delete r;
    }
}

// Goal points are pulled back toward the owner onto open ground, at most ten
// squares; with the first-only flag the second point is dropped once the
// first is placed, else the cheaper one wins.
TEST_F(PathSearchThreadTest, GoalPointsArePlacedPulledBackOrDropped) {
    std::vector<std::string> aRows = Room(40, 14);
    for (int y = 1; y < 13; y++) aRows[y].replace(20, 12, std::string(12, '#'));
    CGameArea* pArea = Rows("WALLS", aRows);
    CFakeCreature* pOwner = Creature(pArea, 2, 6);
    struct SCase {
        const char* szName;
        std::vector<POINT> aGoals;
        BOOL bFirstOnly;
        BYTE nState;
        POINT ptEnd;
    };
    const SCase aCases[] = {
        {"on open ground", {{10, 6}}, FALSE, CSearchRequest::STATE_DONE, {10, 6}},
        {"in the wall's near side", {{22, 6}}, FALSE, CSearchRequest::STATE_DONE, {19, 6}},
        {"deep in the wall", {{31, 6}}, FALSE, CSearchRequest::STATE_NO_GOAL, {-1, -1}},
        {"the nearer of two", {{15, 2}, {5, 6}}, FALSE, CSearchRequest::STATE_DONE, {5, 6}},
        {"the first of two", {{15, 2}, {5, 6}}, TRUE, CSearchRequest::STATE_DONE, {15, 2}},
        {"the first that can be placed", {{31, 6}, {5, 6}}, TRUE, CSearchRequest::STATE_DONE, {5, 6}},
    };
    for (const SCase& c : aCases) {
        CSearchRequest* r = Request(pOwner, c.aGoals);
        r->m_bFirstGoalPointOnly = c.bFirstOnly;
        EXPECT_EQ(Serve(r), c.nState) << c.szName;
        if (c.nState == CSearchRequest::STATE_DONE) {
            EXPECT_EQ(r->m_nResult, CPathSearch::RESULT_GOAL) << c.szName;
            ASSERT_GT(r->m_nSteps, 0) << c.szName;
            const POINT ptEnd = Steps(r).back();
            EXPECT_TRUE(Same(ptEnd, c.ptEnd)) << c.szName << ": " << ptEnd.x << "," << ptEnd.y;
        }
        delete r;
    }
}

// A retry keeps the owner's four corner squares marked, so its first step
// cannot be a diagonal one.
TEST_F(PathSearchThreadTest, ARetryKeepsTheOwnersCornersMarked) {
    CGameArea* pArea = Rows("ROOM", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 5, 5);
    for (BOOL bRetry : {FALSE, TRUE}) {
        CSearchRequest* r = Request(pOwner, {{9, 9}});
        r->m_bRetry = bRetry;
        ASSERT_EQ(Serve(r), CSearchRequest::STATE_DONE);
        EXPECT_EQ(r->m_nResult, CPathSearch::RESULT_GOAL);
        const std::vector<POINT> a = Steps(r);
        ASSERT_GE(a.size(), 2u);
        const bool bDiagonal = a[1].x != 5 && a[1].y != 5;
        EXPECT_EQ(bDiagonal, !bRetry) << a[1].x << "," << a[1].y;
        delete r;
    }
}

// A creature in a corridor blocks it unless the owner may pass it and it is
// on the move (walking, or carrying out a move); a retry passes nobody.
TEST_F(PathSearchThreadTest, PassThroughCreaturesOnTheMoveDoNotBlock) {
    struct SCase {
        const char* szName;
        BOOL bListed;
        SHORT nSequence;
        SHORT nAction;
        BOOL bRetry;
        SHORT nResult;
    };
    const SCase aCases[] = {
        {"listed and walking", TRUE, CGameSprite::SEQ_WALK, 0, FALSE, CPathSearch::RESULT_GOAL},
        {"listed and moving", TRUE, 7, 23, FALSE, CPathSearch::RESULT_GOAL},
        {"listed and standing", TRUE, 7, 0, FALSE, CPathSearch::RESULT_PARTIAL},
        {"walking, not listed", FALSE, CGameSprite::SEQ_WALK, 0, FALSE, CPathSearch::RESULT_PARTIAL},
        {"listed and walking, a retry", TRUE, CGameSprite::SEQ_WALK, 0, TRUE, CPathSearch::RESULT_PARTIAL},
    };
    int n = 0;
    for (const SCase& c : aCases) {
        const std::string sName = "LANE" + std::to_string(n++);
        CGameArea* pArea = Rows(sName.c_str(), {"##########", "#........#", "##########"});
        CFakeCreature* pOwner = Creature(pArea, 1, 1, 1);
        CFakeCreature* pBlocker = Creature(pArea, 5, 1, 1);
        pBlocker->m_nSequence = c.nSequence;
        pBlocker->m_currAction.m_nId = c.nAction;
        CSearchRequest* r = Request(pOwner, {{8, 1}});
        r->m_bRetry = c.bRetry;
        if (c.bListed) {
            ASSERT_TRUE(r->SetPassObjects(1));
            r->m_pPassObjects[0] = pBlocker->m_id;
        }
        ASSERT_EQ(Serve(r), CSearchRequest::STATE_DONE) << c.szName;
        EXPECT_EQ(r->m_nResult, c.nResult) << c.szName;
        delete r;
    }
}

// A start-point request searches from its own square; one whose square lies
// off every grid is refused rather than searched.
TEST_F(PathSearchThreadTest, StartPointRequestsSearchFromTheirSquare) {
    CGameArea* pArea = Rows("ROOM", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    CSearchRequest* r = Request(pOwner, {{15, 8}});
    r->m_bFromStartPoint = 1;
    r->m_ptStart = {10, 3};
    ASSERT_EQ(Serve(r), CSearchRequest::STATE_DONE);
    EXPECT_EQ(r->m_nResult, CPathSearch::RESULT_GOAL);
    EXPECT_TRUE(Same(Steps(r).front(), {10, 3}));
    delete r;

    r = Request(pOwner, {{15, 8}});
    r->m_bFromStartPoint = 1;
    r->m_ptStart = {400, 3};
    EXPECT_EQ(Serve(r), CSearchRequest::STATE_FAILED);
    EXPECT_EQ(r->m_pSteps, nullptr);
    delete r;
}

// Requests queued before the thread wakes are all served in that wake; a
// wake-up left over from them is no reason to stop, and the next request
// is served as well.
TEST_F(PathSearchThreadTest, RequestsQueuedTogetherAreServedTogether) {
    CGameArea* pArea = Rows("ROOM", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    std::vector<CSearchRequest*> a;
    {
        CSingleLock cLock(&G().m_searchRequestLock, TRUE);
        for (LONG x : {6, 10, 14}) {
            a.push_back(Request(pOwner, {{x, 6}}));
            G().QueueSearchRequest(a.back());
        }
        EXPECT_EQ(G().m_searchRequestsFront.GetCount(), 3);
    }
    for (CSearchRequest* r : a) {
        EXPECT_EQ(WaitFinished(r), CSearchRequest::STATE_DONE);
        delete r;
    }
    CSearchRequest* r = Request(pOwner, {{17, 9}});
    EXPECT_EQ(Serve(r), CSearchRequest::STATE_DONE);
    EXPECT_TRUE(G().IsSearchThreadRunning());
    delete r;
}

// The front queue is served first. Which search ran last shows in the
// search object: a long back request queued before a short front one still
// runs after it. Queueing a front request clears the front-waiting flag and
// taking the last one sets it again; back requests leave it alone.
TEST_F(PathSearchThreadTest, FrontRequestsGoFirstAndClearTheWaitingFlag) {
    CGameArea* pArea = BigMap("BIG");
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    auto Back = [&] {
        CSearchRequest* r = LongRequest(pOwner);
        r->m_bFromStartPoint = 1;
        r->m_ptStart = {2, 2};
        r->m_nMaxNodesFromStart = 20000;
        return r;
    };
    auto Front = [&] { return Request(pOwner, {{6, 2}}); };
    CSearchRequest* r = Back();
    EXPECT_EQ(Serve(r), CSearchRequest::STATE_DONE);
    const LONG nBack = G().m_pPathSearch->m_nNodesExpanded;
    delete r;
    r = Front();
    EXPECT_EQ(Serve(r), CSearchRequest::STATE_DONE);
    const LONG nFront = G().m_pPathSearch->m_nNodesExpanded;
    delete r;
    ASSERT_NE(nBack, nFront);
    EXPECT_TRUE(G().m_bNoFrontSearchWaiting.load());

    CSearchRequest* pBack = Back();
    CSearchRequest* pFront = Front();
    {
        CSingleLock cLock(&G().m_searchRequestLock, TRUE);
        G().QueueSearchRequest(pBack);
        EXPECT_TRUE(G().m_bNoFrontSearchWaiting.load());
        G().QueueSearchRequest(pFront);
        EXPECT_FALSE(G().m_bNoFrontSearchWaiting.load());
    }
    EXPECT_EQ(WaitFinished(pFront), CSearchRequest::STATE_DONE);
    EXPECT_EQ(WaitFinished(pBack), CSearchRequest::STATE_DONE);
    EXPECT_EQ(G().m_pPathSearch->m_nNodesExpanded, nBack);
    EXPECT_TRUE(G().m_bNoFrontSearchWaiting.load());
    delete pBack;
    delete pFront;
}

// Exactly one side deletes a request (the sanitizers see a leak or a double
// delete): a queued one given up is deleted by the thread unsearched, one
// given up while searched stops and is deleted by the thread after, and one
// finished or never queued is deleted by its owner at once.
TEST_F(PathSearchThreadTest, GivenUpRequestsAreDeletedByOneSide) {
    CGameArea* pArea = BigMap("BIG");
    CFakeCreature* pOwner = Creature(pArea, 2, 2);

    CSearchRequest* pQueued = Request(pOwner, {{6, 6}});
    CSearchRequest* pNext = Request(pOwner, {{8, 8}});
    {
        CSingleLock cLock(&G().m_searchRequestLock, TRUE);
        G().QueueSearchRequest(pQueued);
        G().QueueSearchRequest(pNext);
        G().AbandonSearchRequest(pQueued);
    }
    EXPECT_EQ(WaitFinished(pNext), CSearchRequest::STATE_DONE);
    delete pNext;

    CSearchRequest* pLong = LongRequest(pOwner);
    G().QueueSearchRequest(pLong);
    const auto tEnd = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (pLong->m_serviceState == CSearchRequest::STATE_WAITING && std::chrono::steady_clock::now() < tEnd) Sleep(0);
    G().AbandonSearchRequest(pLong);
    pNext = Request(pOwner, {{8, 8}});
    EXPECT_EQ(Serve(pNext), CSearchRequest::STATE_DONE);
    EXPECT_EQ(pArea->m_bSearching.load(), 0);
    delete pNext;

    CSearchRequest* pDone = Request(pOwner, {{8, 8}});
    EXPECT_EQ(Serve(pDone), CSearchRequest::STATE_DONE);
    G().AbandonSearchRequest(pDone);
    G().AbandonSearchRequest(Request(pOwner, {{8, 8}}));
}

// A stop that arrives while a search runs is not lost: the thread finishes
// the search, sees the flag and ends, and the game's join returns.
TEST_F(PathSearchThreadTest, AStopDuringASearchEndsTheThread) {
    CGameArea* pArea = BigMap("BIG");
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    CSearchRequest* r = LongRequest(pOwner);
    G().QueueSearchRequest(r);
    const auto tEnd = std::chrono::steady_clock::now() + WAIT_LIMIT;
    while (r->m_serviceState == CSearchRequest::STATE_WAITING && std::chrono::steady_clock::now() < tEnd) Sleep(0);
    EXPECT_TRUE(StopsInTime());
    EXPECT_FALSE(G().IsSearchThreadRunning());
    EXPECT_EQ(r->m_serviceState.load(), CSearchRequest::STATE_DONE);
    EXPECT_EQ(pArea->m_bSearching.load(), 0);
    delete r;
}

// Requests still queued when the game stops the thread end failed, stale
// ones deleted; once it has stopped a request fails as it is queued.
TEST_F(PathSearchThreadTest, StoppingFailsTheRequestsStillQueued) {
    CGameArea* pArea = Rows("ROOM", Room(20, 12));
    CFakeCreature* pOwner = Creature(pArea, 2, 2);
    std::vector<CSearchRequest*> a;
    {
        CSingleLock cLock(&G().m_searchRequestLock, TRUE);
        for (int i = 0; i < 3; i++) {
            a.push_back(Request(pOwner, {{10, 6}}));
            G().QueueSearchRequest(a.back());
        }
        CSearchRequest* pBack = Request(pOwner, {{10, 6}});
        pBack->m_bFromStartPoint = 1;
        pBack->m_ptStart = {3, 3};
        G().QueueSearchRequest(pBack);
        a.push_back(pBack);
        G().AbandonSearchRequest(a[1]);
        a.erase(a.begin() + 1);
        // What StopSearchThread does first, here before the thread can wake.
        G().m_bSearchThreadExit = TRUE;
        SetEvent(G().m_hSearchSemaphore);
    }
    EXPECT_TRUE(StopsInTime());
    EXPECT_FALSE(G().IsSearchThreadRunning());
    for (CSearchRequest* r : a) {
        EXPECT_EQ(r->m_serviceState.load(), CSearchRequest::STATE_FAILED);
        delete r;
    }
    EXPECT_TRUE(G().m_searchRequestsFront.IsEmpty());
    EXPECT_TRUE(G().m_searchRequestsBack.IsEmpty());

    CSearchRequest* r = Request(pOwner, {{10, 6}});
    G().QueueSearchRequest(r);
    EXPECT_EQ(r->m_serviceState.load(), CSearchRequest::STATE_FAILED);
    delete r;
    G().StopSearchThread();
}

// Owners on this thread (as the update thread) queue, give up, read and
// delete requests while their creatures move and mark the map; the thread
// serves them meanwhile. Every request ends in a state or with its deleter,
// and the game stops with some of them still queued.
TEST_F(PathSearchThreadTest, OwnersAndTheThreadStayInStepUnderLoad) {
    CGameArea* pArea = Rows("FIELD", Room(60, 40));
    const int CREATURES = 8;
    std::vector<CFakeCreature*> aCreatures;
    std::vector<CSearchRequest*> aRequests(CREATURES, nullptr);
    for (int i = 0; i < CREATURES; i++) aCreatures.push_back(Creature(pArea, 3 + i * 6, 5));
    WinSrand(7);
    int nDone = 0;
    int nGivenUp = 0;
    for (int nRound = 0; nRound < 400; nRound++) {
        const int i = WinRand() % CREATURES;
        CSearchRequest*& r = aRequests[i];
        if (r == nullptr) {
            r = Request(aCreatures[i], {{1 + WinRand() % 58, 1 + WinRand() % 38}});
            r->m_bFromStartPoint = WinRand() % 4 == 0;
            r->m_ptStart = {1 + WinRand() % 58, 1 + WinRand() % 38};
            G().QueueSearchRequest(r);
        } else if (IsFinished(r->m_serviceState)) {
            nDone += r->m_serviceState == CSearchRequest::STATE_DONE;
            delete r;
            r = nullptr;
        } else if (WinRand() % 3 == 0) {
            G().AbandonSearchRequest(r);
            r = nullptr;
            nGivenUp++;
        }
        // A creature moves a square under exclusive access, as the update
        // thread moves it.
        CFakeCreature* pMover = aCreatures[WinRand() % CREATURES];
        CGameObject* pObject = nullptr;
        BYTE nResult;
        do {
            nResult = Objects().GetDeny(pMover->m_id, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
        } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
        ASSERT_EQ(nResult, CGameObjectArray::SUCCESS);
        const POINT sq = {pMover->m_pos.x / 16 + (WinRand() % 3) - 1, pMover->m_pos.y / 12 + (WinRand() % 3) - 1};
        if (sq.x > 0 && sq.y > 0 && sq.x < 59 && sq.y < 39) pMover->MoveTo(Centre(sq.x, sq.y));
        Objects().ReleaseDeny(pMover->m_id, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (nRound % 50 == 0) Sleep(1);
    }
    EXPECT_TRUE(StopsInTime());
    for (CSearchRequest*& r : aRequests) {
        if (r == nullptr) continue;
        EXPECT_TRUE(IsFinished(r->m_serviceState));
        delete r;
    }
    EXPECT_GT(nDone + nGivenUp, 0);
}

}  // namespace
