// The path search on grids the test draws as rows of characters: routes over
// open ground and through a maze against a plain Dijkstra over the same
// costs, several goals, unreachable goals, node limits and the front-waiting
// flag, pivot smoothing, and starts, goals and rectangles at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "BitmapWriter.h"
#include "GameSettings.h"
#include "KestraFixture.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "res/types/TkResBitmap.h"

namespace {

// '#' a wall (code 0), '.' floor (1, cost 5), ',' mud (9, cost 10), 'o' a
// pit (8): the walking table.
const BYTE TABLE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 10, 255, 5, 255, 255, 255, 5};

// A bitmap resource over bytes the test made, parsed without the resource
// manager.
class CMadeBitmap : public CResBitmap {
public:
    explicit CMadeBitmap(const std::vector<uint8_t>& aBytes) {
        m_pData = new BYTE[aBytes.size()];
        memcpy(m_pData, aBytes.data(), aBytes.size());
        m_nResSize = static_cast<DWORD>(aBytes.size());
        m_nResSizeActual = static_cast<DWORD>(aBytes.size());
        Parse(m_pData);
    }
};

uint32_t CodeOf(char c) {
    switch (c) {
        case '#':
            return 0;
        case ',':
            return 9;
        case 'o':
            return 8;
        default:
            return 1;
    }
}

// A search map drawn as rows, with its snapshot taken for a requester that
// ignores exploration and is one square wide.
class CGrid {
public:
    explicit CGrid(const std::vector<std::string>& aRows) : m_cArea(0), m_aRows(aRows) {
        SBitmapSource cSource;
        cSource.nWidth = static_cast<int32_t>(aRows[0].size());
        cSource.nHeight = static_cast<int32_t>(aRows.size());
        cSource.nBits = 4;
        for (const std::string& sRow : aRows) {
            for (char c : sRow) cSource.aPixels.push_back(CodeOf(c));
        }
        CMadeBitmap cImage(CBitmapWriter::WriteBitmap(cSource));
        EXPECT_TRUE(Map().LoadImage(&m_cArea, cImage, CResRef("GRIDSR")));
        m_aSnapshot.resize(static_cast<size_t>(cSource.nWidth) * cSource.nHeight);
        Snapshot();
    }
    CSearchBitmap& Map() { return m_cArea.m_cSearchBitmap; }
    void Snapshot(BYTE nSize = 1) { Map().SnapshotInit(TABLE, m_aSnapshot.data(), m_aSnapshot.size(), 255, nSize); }
    LONG Width() const { return static_cast<LONG>(m_aRows[0].size()); }
    LONG Height() const { return static_cast<LONG>(m_aRows.size()); }
    RECT Rect() const { return {0, 0, Width() - 1, Height() - 1}; }
    BYTE Cost(const POINT& pt) { return Map().GetCostSnapshot(pt.x, pt.y, TRUE); }

    // The cheapest cost from a start to each square, over the same steps
    // and costs as the search.
    std::vector<LONG> Dijkstra(const POINT& ptStart) {
        std::vector<LONG> aCost(static_cast<size_t>(Width() * Height()), -1);
        using SEntry = std::pair<LONG, LONG>;
        std::priority_queue<SEntry, std::vector<SEntry>, std::greater<SEntry>> q;
        q.push({0, ptStart.y * Width() + ptStart.x});
        while (!q.empty()) {
            const SEntry e = q.top();
            q.pop();
            if (aCost[e.second] != -1) continue;
            aCost[e.second] = e.first;
            const LONG x = e.second % Width();
            const LONG y = e.second / Width();
            for (LONG dy = -1; dy <= 1; dy++) {
                for (LONG dx = -1; dx <= 1; dx++) {
                    const POINT pt = {x + dx, y + dy};
                    if ((dx == 0 && dy == 0) || pt.x < 0 || pt.y < 0 || pt.x >= Width() || pt.y >= Height()) continue;
                    const BYTE c = Cost(pt);
                    if (c == 255 || aCost[pt.y * Width() + pt.x] != -1) continue;
                    q.push({e.first + c * (dx != 0 && dy != 0 ? 7 : 5), pt.y * Width() + pt.x});
                }
            }
        }
        return aCost;
    }

    CGameArea m_cArea;
    std::vector<std::string> m_aRows;
    std::vector<WORD> m_aSnapshot;
};

std::vector<std::string> Open(int nWidth, int nHeight) {
    return std::vector<std::string>(nHeight, std::string(nWidth, '.'));
}

// A fresh search over its own list grid; the flag lets it pass the lower
// node limit.
class PathSearchTest : public ::testing::Test {
protected:
    PathSearchTest() : m_aListGrid(CPathSearch::GRID_KEYS, nullptr), m_bNoFrontWaiting(TRUE) {
        m_pSearch.reset(new CPathSearch(m_aListGrid.data(), m_bNoFrontWaiting));
        m_pSearch->m_bSmooth = 0;
    }

    // Searches and takes the path as squares.
    SHORT Find(CGrid& cGrid, const POINT& ptStart, std::vector<POINT> aGoals, LONG nMax = 32000,
               const CSearchRequest* pRequest = nullptr) {
        const RECT r = cGrid.Rect();
        const SHORT nResult = m_pSearch->FindPath(&ptStart, aGoals.data(), static_cast<SHORT>(aGoals.size()), 2, nMax,
                                                  &cGrid.Map(), pRequest, TRUE, &r);
        SHORT nSteps = 0;
        LONG* pKeys = m_pSearch->TakePath(&nSteps);
        m_aPath.clear();
        for (SHORT i = 0; i < nSteps; i++) m_aPath.push_back(CPathSearch::GetSquare(pKeys[i]));
        delete[] pKeys;
        return nResult;
    }
    // The path's cost, each step costing its square's cost by 5 or 7; -1
    // when a step is not to a neighbour or enters a blocked square.
    LONG PathCost(CGrid& cGrid) const {
        LONG nCost = 0;
        for (size_t i = 1; i < m_aPath.size(); i++) {
            const LONG dx = std::abs(m_aPath[i].x - m_aPath[i - 1].x);
            const LONG dy = std::abs(m_aPath[i].y - m_aPath[i - 1].y);
            const BYTE c = cGrid.Cost(m_aPath[i]);
            if (dx > 1 || dy > 1 || (dx == 0 && dy == 0) || c == 255) return -1;
            nCost += c * (dx != 0 && dy != 0 ? 7 : 5);
        }
        return nCost;
    }
    static bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

    std::vector<CPathNode*> m_aListGrid;
    std::atomic<BOOL> m_bNoFrontWaiting;
    std::unique_ptr<CPathSearch> m_pSearch;
    std::vector<POINT> m_aPath;
};

// The thread sizes its snapshot from the grid; a buffer that is too small
// (the map loaded again, larger) is refused and the old snapshot kept.
TEST_F(PathSearchTest, ASnapshotBufferSmallerThanTheGridIsRefused) {
    CGrid cGrid(Open(10, 10));
    EXPECT_EQ(cGrid.Map().GetSnapshotCells(), 100u);
    std::vector<WORD> aSmall(99, 0xFFFF);
    EXPECT_FALSE(cGrid.Map().SnapshotInit(TABLE, aSmall.data(), aSmall.size(), 255, 1));
    EXPECT_EQ(cGrid.Map().m_pSnapshotDynamicCost, cGrid.m_aSnapshot.data());
    EXPECT_EQ(aSmall[0], 0xFFFF);
    CSearchBitmap cEmpty;
    EXPECT_EQ(cEmpty.GetSnapshotCells(), 0u);
}

TEST_F(PathSearchTest, KeysNumberSquaresFromTheBottomRow) {
    EXPECT_EQ(CPathSearch::GetKey(0, 319), 0);
    EXPECT_EQ(CPathSearch::GetKey(5, 0), 319 * 320 + 5);
    const POINT sq = CPathSearch::GetSquare(CPathSearch::GetKey(17, 42));
    EXPECT_EQ(sq.x, 17);
    EXPECT_EQ(sq.y, 42);
}

// Open ground, a maze with one route, and mud that is cheaper to walk round:
// the route found costs what the cheapest route costs.
TEST_F(PathSearchTest, RoutesCostWhatTheCheapestRouteCosts) {
    struct SCase {
        const char* szName;
        std::vector<std::string> aRows;
        POINT ptStart;
        POINT ptGoal;
    };
    const SCase aCases[] = {
        {"open straight", Open(20, 10), {1, 5}, {18, 5}},
        {"open diagonal", Open(20, 10), {0, 0}, {9, 9}},
        {"open knight", Open(20, 10), {2, 1}, {17, 6}},
        {"maze",
         {
             "...#...........",
             ".#.#.#########.",
             ".#...#.......#.",
             ".#####.#####.#.",
             ".......#...#.#.",
             "########.#.#.#.",
             "........#.#...#",
             ".######.#.###.#",
             "......#...#...#",
             "#####.#####.###",
             "..............#",
         },
         {0, 0},
         {0, 10}},
        {"mud",
         {
             "..........",
             "..,,,,,,..",
             "..,,,,,,..",
             "..,,,,,,..",
             "..,,,,,,..",
             "..........",
         },
         {0, 3},
         {9, 3}},
    };
    for (const SCase& c : aCases) {
        CGrid cGrid(c.aRows);
        EXPECT_EQ(Find(cGrid, c.ptStart, {c.ptGoal}), CPathSearch::RESULT_GOAL) << c.szName;
        ASSERT_FALSE(m_aPath.empty()) << c.szName;
        EXPECT_TRUE(Same(m_aPath.front(), c.ptStart)) << c.szName;
        EXPECT_TRUE(Same(m_aPath.back(), c.ptGoal)) << c.szName;
        const std::vector<LONG> aBest = cGrid.Dijkstra(c.ptStart);
        EXPECT_EQ(PathCost(cGrid), aBest[c.ptGoal.y * cGrid.Width() + c.ptGoal.x]) << c.szName;
    }
}

TEST_F(PathSearchTest, AStartOnAGoalIsAOneSquarePath) {
    CGrid cGrid(Open(8, 8));
    EXPECT_EQ(Find(cGrid, {3, 4}, {{-1, -1}, {3, 4}}), CPathSearch::RESULT_GOAL);
    ASSERT_EQ(m_aPath.size(), 1u);
    EXPECT_TRUE(Same(m_aPath[0], {3, 4}));
}

// Of several goals the cheapest to reach wins, not the nearest as the crow
// flies; empty goals are passed over.
TEST_F(PathSearchTest, TheCheapestOfSeveralGoalsIsReached) {
    CGrid cGrid({
        "............",
        ".#########..",
        ".#.......#..",
        ".#.......#..",
        ".#########..",
        "............",
    });
    EXPECT_EQ(Find(cGrid, {5, 0}, {{5, 3}, {-1, 7}, {11, 5}}), CPathSearch::RESULT_GOAL);
    ASSERT_FALSE(m_aPath.empty());
    EXPECT_TRUE(Same(m_aPath.back(), {11, 5}));
}

// A goal walled in: the open list runs dry and the path leads to the
// reachable square that came closest, start first.
TEST_F(PathSearchTest, AnUnreachableGoalGivesThePathToTheClosestSquare) {
    CGrid cGrid({
        "..........",
        "......###.",
        "......#.#.",
        "......###.",
        "..........",
    });
    EXPECT_EQ(Find(cGrid, {0, 4}, {{7, 2}}), CPathSearch::RESULT_PARTIAL);
    ASSERT_GE(m_aPath.size(), 2u);
    EXPECT_TRUE(Same(m_aPath.front(), {0, 4}));
    // The closest reachable squares by the estimate lie one step from the
    // wall, beside or below the pocket.
    const POINT& ptEnd = m_aPath.back();
    EXPECT_LE(std::max(std::abs(ptEnd.x - 7), std::abs(ptEnd.y - 2)), 2) << ptEnd.x << "," << ptEnd.y;
    EXPECT_NE(PathCost(cGrid), -1);
    // The whole reachable ground was taken from the open list.
    EXPECT_GE(m_pSearch->m_nNodesExpanded, 10 * 5 - 9);
}

// Every goal empty: nothing can be reached, and the estimate of a node with
// no goal never overflows its cost.
TEST_F(PathSearchTest, NoUsableGoalSearchesTheGroundAndStaysAtTheStart) {
    CGrid cGrid(Open(6, 6));
    EXPECT_EQ(Find(cGrid, {2, 2}, {{-1, -1}, {-1, 4}}), CPathSearch::RESULT_PARTIAL);
    ASSERT_EQ(m_aPath.size(), 1u);
    EXPECT_TRUE(Same(m_aPath[0], {2, 2}));
}

// Only the entered square is tested: a step between two blocked squares
// on the diagonal is a step like any other.
TEST_F(PathSearchTest, ADiagonalStepPassesBetweenTwoBlockedSquares) {
    CGrid cGrid({
        "...#",
        "..#.",
        ".#..",
    });
    EXPECT_EQ(Find(cGrid, {2, 0}, {{3, 1}}), CPathSearch::RESULT_GOAL);
    EXPECT_EQ(m_aPath.size(), 2u);
    EXPECT_EQ(Find(cGrid, {0, 2}, {{3, 1}}), CPathSearch::RESULT_GOAL);
    EXPECT_EQ(PathCost(cGrid), 3 * 35);
}

// The search takes nodes past the lower limit (the upper limit, at most
// 40000) only while no front request waits, and never up to the upper
// limit itself (at most 102400). Ground of 320 by 320 squares with the goal
// walled in: the open list would take every square, so only the limits end
// the search, each where the same limits end it.
TEST_F(PathSearchTest, NodeLimitsStopTheSearchAndTheFrontWaitingFlagLiftsTheLowerOne) {
    std::vector<std::string> aRows = Open(320, 320);
    aRows[317].replace(316, 3, "###");
    aRows[318].replace(316, 3, "#.#");
    aRows[319].replace(316, 3, "#.#");
    CGrid cGrid(aRows);
    auto Expanded = [&](LONG nMax, BOOL bNoFrontWaiting) {
        m_bNoFrontWaiting = bNoFrontWaiting;
        EXPECT_EQ(Find(cGrid, {2, 2}, {{317, 318}}, nMax), CPathSearch::RESULT_PARTIAL) << nMax;
        EXPECT_FALSE(m_aPath.empty());
        if (!m_aPath.empty()) {
            EXPECT_TRUE(Same(m_aPath.front(), {2, 2}));
        }
        EXPECT_NE(PathCost(cGrid), -1);
        return m_pSearch->m_nNodesExpanded;
    };
    const LONG nSmall = Expanded(1000, TRUE);
    EXPECT_EQ(Expanded(1000, FALSE), nSmall);
    EXPECT_LE(nSmall, 1000);
    const LONG nLower = Expanded(40000, TRUE);
    EXPECT_GT(nLower, nSmall);
    // A front request waits: the lower limit holds whatever the upper one.
    EXPECT_EQ(Expanded(60000, FALSE), nLower);
    const LONG nUpper = Expanded(60000, TRUE);
    EXPECT_GT(nUpper, nLower);
    const LONG nMost = Expanded(102400, TRUE);
    EXPECT_GT(nMost, nUpper);
    EXPECT_EQ(Expanded(500000, TRUE), nMost);
}

TEST_F(PathSearchTest, AStaleRequestStopsTheSearchAtOnceWithThePathSoFar) {
    CGrid cGrid(Open(100, 100));
    CSearchRequest cRequest;
    cRequest.m_serviceState = CSearchRequest::STATE_STALE;
    EXPECT_EQ(Find(cGrid, {1, 1}, {{98, 98}}, 32000, &cRequest), CPathSearch::RESULT_PARTIAL);
    EXPECT_EQ(m_pSearch->m_nNodesExpanded, 0);
    ASSERT_EQ(m_aPath.size(), 1u);
    cRequest.m_serviceState = CSearchRequest::STATE_SERVICING;
    EXPECT_EQ(Find(cGrid, {1, 1}, {{98, 98}}, 32000, &cRequest), CPathSearch::RESULT_GOAL);
}

// Squares a mover walking straight from a to b may cross: for each step
// along the long axis, the two squares either side of the line on the other.
// The segment crosses a wall when both are blocked.
bool SegmentCrossesAWall(CGrid& cGrid, const POINT& a, const POINT& b) {
    const LONG nDx = b.x - a.x;
    const LONG nDy = b.y - a.y;
    const LONG n = std::max(std::abs(nDx), std::abs(nDy));
    for (LONG k = 1; k < n; k++) {
        const double x = a.x + static_cast<double>(nDx) * k / n;
        const double y = a.y + static_cast<double>(nDy) * k / n;
        const POINT p1 = {static_cast<LONG>(x), static_cast<LONG>(y)};
        const POINT p2 = {static_cast<LONG>(x + 0.999), static_cast<LONG>(y + 0.999)};
        if (cGrid.Cost(p1) == 255 && cGrid.Cost(p2) == 255) return true;
    }
    return false;
}

// Smoothing thins staircase runs into straight lines, keeps the start, the
// goal and every change of cost, and never cuts through a wall.
TEST_F(PathSearchTest, SmoothingStraightensRunsAndKeepsItsPivots) {
    struct SCase {
        const char* szName;
        std::vector<std::string> aRows;
        POINT ptStart;
        POINT ptGoal;
        bool bThinned;
    };
    const SCase aCases[] = {
        {"open knight", Open(24, 10), {1, 1}, {21, 7}, true},
        {"mud band",
         {
             "..........,,,,,.........",
             "..........,,,,,.........",
             "..........,,,,,.........",
             "..........,,,,,.........",
             "..........,,,,,.........",
             "..........,,,,,.........",
             "..........,,,,,.........",
         },
         {0, 0},
         {23, 6},
         true},
        {"wall with a gap",
         {
             "............#...........",
             "............#...........",
             "............#...........",
             "........................",
             "............#...........",
             "............#...........",
             "............#...........",
             "............#...........",
         },
         {0, 0},
         {23, 7},
         true},
        {"corridor bend",
         {
             "......#",
             "#####.#",
             "#####.#",
             "#####..",
         },
         {0, 0},
         {6, 3},
         false},
    };
    for (const SCase& c : aCases) {
        CGrid cGrid(c.aRows);
        m_pSearch->m_bSmooth = 0;
        ASSERT_EQ(Find(cGrid, c.ptStart, {c.ptGoal}), CPathSearch::RESULT_GOAL) << c.szName;
        const std::vector<POINT> aRaw = m_aPath;
        m_pSearch->m_bSmooth = 1;
        ASSERT_EQ(Find(cGrid, c.ptStart, {c.ptGoal}), CPathSearch::RESULT_GOAL) << c.szName;
        EXPECT_EQ(m_aPath.size() < aRaw.size(), c.bThinned) << c.szName;
        ASSERT_GE(m_aPath.size(), 2u) << c.szName;
        EXPECT_TRUE(Same(m_aPath.front(), c.ptStart)) << c.szName;
        EXPECT_TRUE(Same(m_aPath.back(), c.ptGoal)) << c.szName;
        // What is kept is the unsmoothed path with entries left out.
        size_t nRaw = 0;
        for (const POINT& pt : m_aPath) {
            while (nRaw < aRaw.size() && !Same(aRaw[nRaw], pt)) nRaw++;
            ASSERT_LT(nRaw, aRaw.size()) << c.szName << ": " << pt.x << "," << pt.y << " is not on the route";
        }
        // Every square where the cost changes along the route stays.
        for (size_t i = 1; i < aRaw.size(); i++) {
            if (cGrid.Cost(aRaw[i]) == cGrid.Cost(aRaw[i - 1])) continue;
            const bool bKept = std::any_of(m_aPath.begin(), m_aPath.end(),
                                           [&](const POINT& pt) { return Same(pt, aRaw[i]) || Same(pt, aRaw[i - 1]); });
            EXPECT_TRUE(bKept) << c.szName << ": the cost change at " << aRaw[i].x << "," << aRaw[i].y;
        }
        for (size_t i = 1; i < m_aPath.size(); i++) {
            EXPECT_FALSE(SegmentCrossesAWall(cGrid, m_aPath[i - 1], m_aPath[i]))
                << c.szName << ": " << m_aPath[i - 1].x << "," << m_aPath[i - 1].y << " to " << m_aPath[i].x << ","
                << m_aPath[i].y;
        }
    }
}

TEST_F(PathSearchTest, StepsAreHandedOutOnceAndThePathIsTakenOnce) {
    CGrid cGrid(Open(10, 3));
    POINT pt = {0, 0};
    m_pSearch->GetNextStep(&pt);
    EXPECT_EQ(pt.x, -1);
    const POINT ptStart = {0, 1};
    const POINT ptGoal = {3, 1};
    const RECT r = cGrid.Rect();
    ASSERT_EQ(m_pSearch->FindPath(&ptStart, &ptGoal, 1, 2, 100, &cGrid.Map(), nullptr, TRUE, &r),
              CPathSearch::RESULT_GOAL);
    for (LONG x = 0; x <= 3; x++) {
        m_pSearch->GetNextStep(&pt);
        EXPECT_EQ(pt.x, x);
        EXPECT_EQ(pt.y, 1);
    }
    m_pSearch->GetNextStep(&pt);
    EXPECT_EQ(pt.x, -1);
    EXPECT_EQ(pt.y, -1);
    SHORT nSteps = 0;
    LONG* pKeys = m_pSearch->TakePath(&nSteps);
    EXPECT_EQ(nSteps, 4);
    delete[] pKeys;
    EXPECT_EQ(m_pSearch->TakePath(&nSteps), nullptr);
    EXPECT_EQ(nSteps, 0);
}

// A start outside a grid smaller than 320 squares (a creature standing off
// its map) reaches only the squares next to it that lie inside; a grid one
// square wide is searched like any other.
TEST_F(PathSearchTest, StartsOffTheGridAndGridsOneSquareWideStayInside) {
    CGrid cGrid(Open(10, 10));
    EXPECT_EQ(Find(cGrid, {40, 40}, {{5, 5}}), CPathSearch::RESULT_PARTIAL);
    ASSERT_EQ(m_aPath.size(), 1u);
    EXPECT_EQ(Find(cGrid, {10, 4}, {{5, 4}}), CPathSearch::RESULT_GOAL);
    EXPECT_EQ(m_aPath.size(), 6u);

    CGrid cColumn(Open(1, 12));
    EXPECT_EQ(Find(cColumn, {0, 0}, {{0, 11}}), CPathSearch::RESULT_GOAL);
    EXPECT_EQ(m_aPath.size(), 12u);
}

// A route longer than a request's 16-bit step count is cut to its first
// 32767 squares, walked as a partial path: a serpentine of corridors over a
// whole 320 by 320 map.
TEST_F(PathSearchTest, ARouteLongerThanAStepCountHoldsIsCut) {
    std::vector<std::string> aRows = Open(320, 320);
    for (int y = 1; y < 320; y += 2) {
        aRows[y] = std::string(320, '#');
        aRows[y][(y / 2) % 2 == 0 ? 319 : 0] = '.';
    }
    CGrid cGrid(aRows);
    EXPECT_EQ(Find(cGrid, {0, 0}, {{0, 318}}, 102400), CPathSearch::RESULT_GOAL);
    ASSERT_EQ(m_aPath.size(), 32767u);
    EXPECT_TRUE(Same(m_aPath.front(), {0, 0}));
    EXPECT_NE(PathCost(cGrid), -1);
}

// The first search object reads the node budget from the settings file and
// gives every new request its limits; out of range it is 32000.
class PathSearchNodesTest : public KestraFolderTest {};

TEST_F(PathSearchNodesTest, TheFirstSearchReadsTheBudgetAndRequestsTakeTheLimits) {
    struct SCase {
        const char* szValue;
        LONG nNodes;
    };
    const SCase aCases[] = {{nullptr, 32000},   {"3000", 32000}, {"500000", 32000}, {"4000", 4000},
                            {"400000", 400000}, {"many", 32000}, {"12000", 12000}};
    for (const SCase& c : aCases) {
        WriteFile("Quorvel.ini", c.szValue == nullptr
                                     ? std::string()
                                     : std::string("[Program Options]\nPath Search Nodes=") + c.szValue + "\n");
        // With no search object yet, the file's value is the one in force.
        EXPECT_EQ(CPathSearch::GetNodeSetting(CGameSettings(".\\Quorvel.ini")), c.nNodes) << c.szValue;
        std::vector<CPathNode*> aListGrid(CPathSearch::GRID_KEYS, nullptr);
        std::atomic<BOOL> bFlag(TRUE);
        {
            CPathSearch cSearch(aListGrid.data(), bFlag);
            EXPECT_EQ(CPathSearch::s_nMaxNodes, c.nNodes) << c.szValue;
            EXPECT_EQ(CPathSearch::s_nMinNodes, c.nNodes / 4) << c.szValue;
            EXPECT_EQ(CPathSearch::s_nMaxNodesFromStart, c.nNodes / 2) << c.szValue;
            EXPECT_EQ(CPathSearch::s_nMinNodesFromStart, c.nNodes / 10) << c.szValue;
            const CSearchRequest cRequest;
            EXPECT_EQ(cRequest.m_nMaxNodes, c.nNodes) << c.szValue;
            EXPECT_EQ(cRequest.m_nMinNodesFromStart, c.nNodes / 10) << c.szValue;
            // A second object reads nothing: the file may change meanwhile.
            WriteFile("Quorvel.ini", "[Program Options]\nPath Search Nodes=5000\n");
            CPathSearch cSecond(aListGrid.data(), bFlag);
            EXPECT_EQ(CPathSearch::s_nMaxNodes, c.nNodes) << c.szValue;
            EXPECT_EQ(CPathSearch::GetNodeSetting(CGameSettings(".\\Quorvel.ini")), c.nNodes) << c.szValue;
        }
    }
}

}  // namespace
