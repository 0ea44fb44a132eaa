/*
 * Finds a walking path over the square grid by an A* search and keeps it as an array of square
 * keys, start first. The first instance sizes a node pool and a heap that all instances share,
 * FindPath fills them afresh, and BuildPath follows the predecessors back and straightens runs of
 * equal terrain cost. The caller then steps through the result with GetNextStep or takes the array
 * over with TakePath. Since pool and heap are shared, two searches must not run at once.
 */
#include "areas/PathSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "GameSettings.h"
#include "KestraTalvik.h"
#include "areas/SearchBitmap.h"
#include "areas/SearchRequest.h"
#include "base/TkAssert.h"

#define PATH_ASSERT(expr, text) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, text, nullptr))

LONG CPathSearch::s_nMaxNodes = 4000;
LONG CPathSearch::s_nMinNodes = 500;
LONG CPathSearch::s_nMaxNodesFromStart = 1000;
LONG CPathSearch::s_nMinNodesFromStart = 200;
SHORT CPathSearch::s_nInstances = 0;
CPathNode* CPathSearch::s_pNodePool = nullptr;
CPathNode** CPathSearch::s_pOpenList = nullptr;
LONG CPathSearch::s_nNodePoolSize = 0;

namespace {

// What a straight and a diagonal step cost, per unit of terrain cost.
const LONG STEP_STRAIGHT = 5;
// 7 to 5 approximates the square root of 2 in whole numbers.
const LONG STEP_DIAGONAL = 7;
// The longest path a request can carry: its step count is 16 bits.
const LONG MAX_STEPS = std::numeric_limits<SHORT>::max();

CGameSettings GameSettings() {
    return CGameSettings(g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetIniFileName() : ".\\Quorvel.ini");
}

}  // namespace

// bNoFrontSearchWaiting is kept by reference and read during a search, so it must outlive this
// object, as must the caller's grid, which is not freed here.
CPathSearch::CPathSearch(CPathNode** pListGrid, const std::atomic<BOOL>& bNoFrontSearchWaiting)
    : m_bSmooth(1),
      m_nNodesExpanded(0),
      m_pListGrid(pListGrid),
      m_bNoFrontSearchWaiting(bNoFrontSearchWaiting),
      m_nOpenCount(0),
      m_pGoals(nullptr),
      m_nGoals(0),
      m_pPath(nullptr),
      m_nPath(0),
      m_nCurrentStep(-1) {
    PATH_ASSERT(pListGrid != nullptr, "pListGrid != NULL");
    if (s_nInstances++ != 0) return;
    // Only the first live instance reads the setting. A value of 4000 gives limits of 4000, 1000,
    // 2000 and 400 and asks for a pool of 2000 nodes, capped by NODE_POOL_MAX; FindPath enlarges
    // the pool when it needs more.
    const LONG nNodes = ReadNodeSetting(GameSettings());
    s_nMaxNodes = nNodes;
    s_nMinNodes = nNodes / 4;
    s_nMaxNodesFromStart = nNodes / 2;
    s_nMinNodesFromStart = nNodes / 10;
    ReservePool(std::min(nNodes / 2, NODE_POOL_MAX));
}

CPathSearch::~CPathSearch() {
    ClearPath();
    if (--s_nInstances == 0) ReservePool(0);
}

LONG CPathSearch::ReadNodeSetting(const CGameSettings& cSettings) {
    // The settings table repairs a value outside the accepted range.
    return cSettings.ReadInt(SETTING_PATH_SEARCH_NODES);
}

LONG CPathSearch::GetNodeSetting(const CGameSettings& cSettings) {
    return s_nInstances > 0 ? s_nMaxNodes : ReadNodeSetting(cSettings);
}

// Throws the old pool and heap away first, so no node pointer may be kept across the call. Zero
// just frees and succeeds, and a negative count fails. If either allocation fails both are dropped
// and the size stays 0, which makes the next FindPath try again.
BOOL CPathSearch::ReservePool(LONG nNodes) {
    delete[] s_pNodePool;
    delete[] s_pOpenList;
    s_pNodePool = nullptr;
    s_pOpenList = nullptr;
    s_nNodePoolSize = 0;
    if (nNodes <= 0) return nNodes == 0;
    s_pNodePool = new (std::nothrow) CPathNode[nNodes];
    // Heap places count from 1.
    s_pOpenList = new (std::nothrow) CPathNode*[static_cast<size_t>(nNodes) + 1];
    if (s_pNodePool == nullptr || s_pOpenList == nullptr) {
        delete[] s_pNodePool;
        delete[] s_pOpenList;
        s_pNodePool = nullptr;
        s_pOpenList = nullptr;
        return FALSE;
    }
    s_nNodePoolSize = nNodes;
    return TRUE;
}

void CPathSearch::ClearPath() {
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nCurrentStep = -1;
}

// Closes the gaps that SmoothSegment left as -1, in place, and hands the array to the caller, who
// must free it with delete[]. With nothing left it returns null and 0 steps; more than 32767 steps
// are reported as 32767.
LONG* CPathSearch::TakePath(SHORT* nSteps) {
    PATH_ASSERT(nSteps != nullptr, "nSteps != NULL");
    LONG nKept = 0;
    for (LONG i = 0; i < m_nPath; i++) {
        if (m_pPath[i] != -1) m_pPath[nKept++] = m_pPath[i];
    }
    LONG* pPath = m_pPath;
    m_pPath = nullptr;
    m_nPath = 0;
    m_nCurrentStep = -1;
    if (nKept == 0) {
        delete[] pPath;
        pPath = nullptr;
    }
    *nSteps = static_cast<SHORT>(std::min(nKept, MAX_STEPS));
    return pPath;
}

// The first call after a search gives the start square. Past the end {-1, -1} comes back, and the
// counter is held at m_nPath so that further calls give the same answer.
void CPathSearch::GetNextStep(POINT* bufferPoint) {
    PATH_ASSERT(bufferPoint != nullptr, "bufferPoint != NULL");
    *bufferPoint = {-1, -1};
    if (m_pPath == nullptr) return;
    do {
        m_nCurrentStep++;
    } while (m_nCurrentStep < m_nPath && m_pPath[m_nCurrentStep] == -1);
    if (m_nCurrentStep >= m_nPath) {
        m_nCurrentStep = m_nPath;
        return;
    }
    *bufferPoint = GetSquare(m_pPath[m_nCurrentStep]);
}

// Distance to the nearest goal, diagonal steps included, as if each square had a terrain cost of
// 5. From (0, 0) to (5, 2) that is 5 * 3 + 7 * 2 = 29, so 145. Goals with a -1 are skipped, and
// with none usable all squares get the same value.
LONG CPathSearch::GetEstimate(LONG nKey) const {
    const POINT sq = GetSquare(nKey);
    LONG nLeast = NO_GOAL_DISTANCE;
    for (SHORT i = 0; i < m_nGoals; i++) {
        if (m_pGoals[i].x == -1 || m_pGoals[i].y == -1) continue;
        const LONG dx = std::abs(sq.x - m_pGoals[i].x);
        const LONG dy = std::abs(sq.y - m_pGoals[i].y);
        const LONG nShort = std::min(dx, dy);
        const LONG d = STEP_STRAIGHT * (std::max(dx, dy) - nShort) + STEP_DIAGONAL * nShort;
        nLeast = std::min(nLeast, d);
    }
    return STEP_STRAIGHT * nLeast;
}

// Among equal f the node with the larger g comes first, and on equal g the
// newer one: the search then runs on along the line it follows.
void CPathSearch::OpenListInsert(CPathNode* pNode) {
    pNode->m_bOpen = 1;
    LONG nPlace = ++m_nOpenCount;
    while (nPlace > 1) {
        CPathNode* pParent = s_pOpenList[nPlace / 2];
        if (pParent->F() < pNode->F() || (pParent->F() == pNode->F() && pNode->m_nG < pParent->m_nG)) break;
        s_pOpenList[nPlace] = pParent;
        nPlace /= 2;
    }
    s_pOpenList[nPlace] = pNode;
}

// The last entry fills the hole at the root and sinks past smaller children. m_bOpen stays set;
// FindPath clears it once the node has been expanded.
CPathNode* CPathSearch::OpenListRemoveMin() {
    PATH_ASSERT(m_nOpenCount > 0, "m_openList != NULL");
    CPathNode* pRoot = s_pOpenList[1];
    CPathNode* pLast = s_pOpenList[m_nOpenCount--];
    if (m_nOpenCount == 0) return pRoot;
    LONG nPlace = 1;
    for (;;) {
        LONG nChild = nPlace * 2;
        if (nChild > m_nOpenCount) break;
        if (nChild + 1 <= m_nOpenCount && s_pOpenList[nChild + 1]->F() < s_pOpenList[nChild]->F()) nChild++;
        if (s_pOpenList[nChild]->F() >= pLast->F()) break;
        s_pOpenList[nPlace] = s_pOpenList[nChild];
        nPlace = nChild;
    }
    s_pOpenList[nPlace] = pLast;
    return pRoot;
}

SHORT CPathSearch::FindPath(const POINT* startPoint, const POINT* goalPoints, SHORT nGoalPoints, LONG minNodeLimit,
                            LONG maxNodeLimit, CSearchBitmap* pSearchBitmap, const CSearchRequest* pRequest,
                            BOOL bPassYielding, const RECT* gridVirtual) {
    PATH_ASSERT(startPoint != nullptr && goalPoints != nullptr && nGoalPoints > 0,
                "startPoint != NULL && goalPoints != NULL && nGoalPoints > 0");
    PATH_ASSERT(
        startPoint->x >= 0 && startPoint->x < GRID_ACTUALX && startPoint->y >= 0 && startPoint->y < GRID_ACTUALY,
        "startPoint inside the grid");
    // The lower limit is the search's own: the one passed in does not count.
    minNodeLimit = std::min(std::min(maxNodeLimit, FRONT_WAITING_LIMIT), NODE_POOL_MAX);
    PATH_ASSERT(minNodeLimit > 1, "minNodeLimit > 1");
    maxNodeLimit = std::min(maxNodeLimit, NODE_POOL_MAX);
    PATH_ASSERT(maxNodeLimit >= minNodeLimit, "maxNodeLimit >= minNodeLimit");
    PATH_ASSERT(pSearchBitmap != nullptr, "pSearchBitmap != NULL");
    const RECT rVirtual = gridVirtual != nullptr ? *gridVirtual : RECT{0, 0, GRID_ACTUALX - 1, GRID_ACTUALY - 1};
    // A rectangle one square wide is a grid one square wide: it may be
    // searched.
    PATH_ASSERT(rVirtual.left >= 0 && rVirtual.left <= rVirtual.right && rVirtual.right < GRID_ACTUALX,
                "gridVirtual->left >= 0 && gridVirtual->left <= gridVirtual->right");
    PATH_ASSERT(rVirtual.top >= 0 && rVirtual.top <= rVirtual.bottom && rVirtual.bottom < GRID_ACTUALY,
                "gridVirtual->top >= 0 && gridVirtual->top <= gridVirtual->bottom");
    for (SHORT i = 0; i < nGoalPoints; i++) {
        PATH_ASSERT(goalPoints[i].x >= -1 && goalPoints[i].x < GRID_ACTUALX && goalPoints[i].y >= -1 &&
                        goalPoints[i].y < GRID_ACTUALY,
                    "goalPoints[i] inside the grid");
    }

    ClearPath();
    m_nNodesExpanded = 0;
    m_nOpenCount = 0;
    // This must come before the first node is placed, since enlarging drops the old pool.
    if (s_nNodePoolSize < maxNodeLimit && !ReservePool(maxNodeLimit)) return RESULT_NO_MEMORY;
    m_pGoals = new (std::nothrow) POINT[nGoalPoints];
    if (m_pGoals == nullptr) return RESULT_NO_MEMORY;
    m_nGoals = nGoalPoints;
    for (SHORT i = 0; i < nGoalPoints; i++) {
        m_pGoals[i] = goalPoints[i].x == -1 || goalPoints[i].y == -1 ? POINT{-1, -1} : goalPoints[i];
    }

    // Neighbours never leave the rectangle, so only its rows and the start's
    // need clearing; keys run backwards through the rows.
    const LONG nTopRow = std::min<LONG>(rVirtual.top, startPoint->y);
    const LONG nBottomRow = std::max<LONG>(rVirtual.bottom, startPoint->y);
    // Entries left from an earlier search would point to nodes that are now being reused.
    memset(&m_pListGrid[GetKey(0, nBottomRow)], 0,
           static_cast<size_t>(nBottomRow - nTopRow + 1) * GRID_ACTUALX * sizeof(CPathNode*));

    CPathNode* pStart = &s_pNodePool[0];
    pStart->m_nKey = GetKey(startPoint->x, startPoint->y);
    pStart->m_nG = 0;
    pStart->m_nH = GetEstimate(pStart->m_nKey);
    pStart->m_pPredecessor = nullptr;
    m_pListGrid[pStart->m_nKey] = pStart;
    OpenListInsert(pStart);
    CPathNode* pBest = pStart;
    LONG nUsed = 0;
    // Past the lower limit only while no front request waits, and never up to
    // the upper one.
    auto bAtLimit = [&](LONG n) {
        // With limits of 1000 and 4000, a count of 1500 goes on while no front request waits and
        // stops once one does; 4000 stops in either case.
        return n >= minNodeLimit && !(m_bNoFrontSearchWaiting.load(std::memory_order_relaxed) && n < maxNodeLimit);
    };

    SHORT nResult = RESULT_PARTIAL;
    BOOL bReached = FALSE;
    while ((pRequest == nullptr ||
            pRequest->m_serviceState.load(std::memory_order_relaxed) != CSearchRequest::STATE_STALE) &&
           m_nOpenCount > 0) {
        if (bAtLimit(nUsed)) break;
        CPathNode* pNode = OpenListRemoveMin();
        m_nNodesExpanded++;
        // f equals g only on a goal square.
        if (pNode->m_nH == 0) {
            nResult = BuildPath(pNode, pSearchBitmap, bPassYielding);
            bReached = TRUE;
            break;
        }
        const POINT sq = GetSquare(pNode->m_nKey);
        for (LONG dy = -1; dy <= 1; dy++) {
            const LONG ny = sq.y + dy;
            if (ny < rVirtual.top || ny > rVirtual.bottom) continue;
            for (LONG dx = -1; dx <= 1; dx++) {
                const LONG nx = sq.x + dx;
                if ((dx == 0 && dy == 0) || nx < rVirtual.left || nx > rVirtual.right) continue;
                const BYTE nCost = pSearchBitmap->GetCostSnapshot(nx, ny, bPassYielding);
                if (nCost == CSearchBitmap::COST_IMPASSABLE) continue;
                const LONG nG = pNode->m_nG + nCost * (dx != 0 && dy != 0 ? STEP_DIAGONAL : STEP_STRAIGHT);
                const LONG nKey = GetKey(nx, ny);
                CPathNode* pNext = m_pListGrid[nKey];
                // A known square is taken up again only when the new way to it is cheaper, which
                // also keeps the search from going round in circles.
                if (pNext != nullptr && pNext->m_nG <= nG) continue;
                // Counts cheaper ways to known squares as well as new squares, so some pool
                // entries may stay unused. Entry 0 is the start, and the limit test below keeps
                // the index under maxNodeLimit and so inside the pool.
                nUsed++;
                if (bAtLimit(nUsed)) continue;
                if (pNext == nullptr) {
                    pNext = &s_pNodePool[nUsed];
                    pNext->m_nKey = nKey;
                    pNext->m_bOpen = 0;
                    m_pListGrid[nKey] = pNext;
                }
                pNext->m_nG = nG;
                pNext->m_nH = GetEstimate(nKey);
                pNext->m_pPredecessor = pNode;
                // A node already open keeps its place although its f fell.
                if (!pNext->m_bOpen) OpenListInsert(pNext);
            }
        }
        // Remembers the expanded square nearest to a goal, as the end of the partial path if no
        // goal is reached.
        if (pNode->m_nH < pBest->m_nH) pBest = pNode;
        pNode->m_bOpen = 0;
    }
    if (!bReached) {
        nResult = BuildPath(pBest, pSearchBitmap, bPassYielding);
        // BuildPath answers RESULT_GOAL for any path it could build, so the result is corrected
        // here; a lack of memory passes through.
        if (nResult == RESULT_GOAL) nResult = RESULT_PARTIAL;
    }
    delete[] m_pGoals;
    m_pGoals = nullptr;
    m_nGoals = 0;
    return nResult;
}

// Walks the predecessors twice, once to size the array and once to fill it from the back, so that
// the start lands at index 0. Smoothing then works from the goal end toward the start.
SHORT CPathSearch::BuildPath(CPathNode* pEnd, CSearchBitmap* pSearchBitmap, BOOL bPassYielding) {
    LONG nCount = 0;
    for (CPathNode* p = pEnd; p != nullptr; p = p->m_pPredecessor) nCount++;
    m_pPath = new (std::nothrow) LONG[nCount];
    if (m_pPath == nullptr) {
        m_nPath = 0;
        return RESULT_NO_MEMORY;
    }
    m_nPath = nCount;
    LONG j = nCount - 1;
    for (CPathNode* p = pEnd; p != nullptr; p = p->m_pPredecessor) m_pPath[j--] = p->m_nKey;
    if (nCount < 2 || !m_bSmooth) return RESULT_GOAL;

    // Pivots: p0 nearer the goal, p2 the newest; the run between p0 and p2 is
    // straightened when it can be.
    auto Cost = [&](LONG nKey) {
        const POINT sq = GetSquare(nKey);
        return pSearchBitmap->GetCostSnapshot(sq.x, sq.y, bPassYielding);
    };
    // Say 12 entries of equal cost run straight from 11 to 6 and diagonally from 6 to 0. At j = 5
    // the direction changes, but p0 is still -1 and nothing is smoothed; the pivots become 11 and
    // 5, and the last call tries the whole run from 11 to 0.
    LONG p0 = -1;
    LONG p1 = -1;
    LONG p2 = nCount - 1;
    BYTE nSegmentCost = Cost(m_pPath[nCount - 1]);
    LONG nDirection = m_pPath[nCount - 2] - m_pPath[nCount - 1];
    for (j = nCount - 2; j >= 0; j--) {
        const LONG nStep = m_pPath[j] - m_pPath[j + 1];
        if (nStep != nDirection) {
            nDirection = nStep;
            p0 = p1;
            p1 = p2;
            p2 = j + 2;
            SmoothSegment(p0, p1, p2, nSegmentCost, pSearchBitmap, bPassYielding);
            p2 = j;
        }
        const BYTE nCost = Cost(m_pPath[j]);
        if (nCost != nSegmentCost) {
            p0 = p1;
            p1 = p2;
            p2 = j + 1;
            SmoothSegment(p0, p1, p2, nSegmentCost, pSearchBitmap, bPassYielding);
            nSegmentCost = nCost;
            // A run must not reach across a change of cost, so the pivots start over at j.
            p1 = -1;
            p2 = j;
        }
    }
    p0 = p1;
    p1 = p2;
    p2 = 0;
    SmoothSegment(p0, p1, p2, nSegmentCost, pSearchBitmap, bPassYielding);
    return RESULT_GOAL;
}

// Replaces the run from p0 to p2 by a straight line if every square between the ends has the run's
// cost; otherwise the path stays as it was. Two halves of 3 steps or fewer are left alone. On
// success p1 becomes p0, so the next call can stretch the line further.
void CPathSearch::SmoothSegment(LONG& p0, LONG& p1, LONG& p2, BYTE nSegmentCost, CSearchBitmap* pSearchBitmap,
                                BOOL bPassYielding) {
    if (p0 == -1 || (p1 - p2 <= 3 && p0 - p1 <= 3)) return;
    const POINT a = GetSquare(m_pPath[p0]);
    const POINT c = GetSquare(m_pPath[p2]);
    const LONG n = p0 - p2;
    const LONG nDx = c.x - a.x;
    const LONG nDy = c.y - a.y;
    if (nDx == 0 || nDy == 0 || std::abs(nDx) == std::abs(nDy)) {
        p1 = p0;
        return;
    }
    const LONG sx = nDx > 0 ? 1 : -1;
    const LONG sy = nDy > 0 ? 1 : -1;
    // A line with one step along its long axis for every entry of the run,
    // the other axis rounded from the square's centre.
    if (std::abs(nDx) == n) {
        // This is a.y plus one half, times the length of nDx, so the division rounds to the
        // nearest row. From (10, 4) with nDx = 11 and nDy = 6 it starts at 49, and the next values
        // 55, 61 and 67 give rows 5, 5 and 6.
        LONG nAcc = ((2 * a.y + 1) * nDx * sx) / 2;
        LONG x = a.x;
        for (LONG e = p0 - 1; e > p2; e--) {
            x += sx;
            nAcc += nDy;
            const LONG y = (nAcc / nDx) * sx;
            if (pSearchBitmap->GetCostSnapshot(x, y, bPassYielding) != nSegmentCost) return;
        }
    } else if (std::abs(nDy) == n) {
        LONG nAcc = ((2 * a.x + 1) * nDy * sy) / 2;
        LONG y = a.y;
        for (LONG e = p0 - 1; e > p2; e--) {
            y += sy;
            nAcc += nDx;
            const LONG x = (nAcc / nDy) * sy;
            if (pSearchBitmap->GetCostSnapshot(x, y, bPassYielding) != nSegmentCost) return;
        }
    } else {
        return;
    }
    // The two ends stay; GetNextStep and TakePath pass over the -1 entries between them.
    for (LONG e = p2 + 1; e < p0; e++) m_pPath[e] = -1;
    p1 = p0;
}
