// The path search against a plain A* measured in the same run, on search maps
// of 100, 200 and 320 squares a side written by the sample data builder's
// bitmap writer: open ground crossed corner to corner, a maze of corridors
// one square wide, and a goal walled in so that both searches run to the
// node limit (32000, the default budget).
//
// The plain A* keeps a binary heap of lazy entries (a square pushed again
// when its cost falls, stale entries skipped when popped) and a cost array
// the size of the grid; it reads the same costs from the same snapshot,
// steps to the same eight neighbours, uses the same estimate and stops at
// the same number of nodes. Both report microseconds per search and nodes
// taken from the open list; at the end each search's time is printed as a
// multiple of the plain A*'s (goal: at most 1.5) and its path's cost as a
// multiple of the plain A*'s (which is the cheapest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "res/types/TkResBitmap.h"

namespace {

const BYTE MOVE[16] = {255, 5, 5, 5, 5, 5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 5};
const LONG NODE_LIMIT = 32000;
const char* const KIND_NAMES[] = {"open", "maze", "unreachable"};
enum { KIND_OPEN, KIND_MAZE, KIND_UNREACHABLE };

// A maze of corridors one square wide over odd squares, carved depth first
// with the game's generator.
std::vector<uint32_t> Maze(LONG n) {
    std::vector<uint32_t> a(static_cast<size_t>(n * n), 0);
    WinSrand(1234);
    std::vector<POINT> aStack = {{1, 1}};
    a[n + 1] = 1;
    while (!aStack.empty()) {
        const POINT pt = aStack.back();
        POINT aNext[4];
        int nNext = 0;
        const POINT aSteps[4] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
        for (const POINT& d : aSteps) {
            const POINT q = {pt.x + d.x, pt.y + d.y};
            if (q.x > 0 && q.y > 0 && q.x < n - 1 && q.y < n - 1 && a[q.y * n + q.x] == 0) aNext[nNext++] = q;
        }
        if (nNext == 0) {
            aStack.pop_back();
            continue;
        }
        const POINT q = aNext[WinRand() % nNext];
        a[((pt.y + q.y) / 2) * n + (pt.x + q.x) / 2] = 1;
        a[q.y * n + q.x] = 1;
        aStack.push_back(q);
    }
    return a;
}

struct SGrid {
    std::unique_ptr<CGameArea> pArea;
    std::vector<WORD> aSnapshot;
    POINT ptStart;
    POINT ptGoal;
    LONG n;
};

SGrid& Grid(LONG n, int nKind) {
    static std::map<std::pair<LONG, int>, SGrid> s_mapGrids;
    SGrid& g = s_mapGrids[{n, nKind}];
    if (g.pArea != nullptr) return g;
    SBitmapSource cSource;
    cSource.nWidth = n;
    cSource.nHeight = n;
    cSource.nBits = 4;
    g.n = n;
    // The last odd square of the far corner.
    const LONG nFar = (n - 2) % 2 == 1 ? n - 2 : n - 3;
    if (nKind == KIND_MAZE) {
        cSource.aPixels = Maze(n);
        g.ptStart = {1, 1};
        g.ptGoal = {nFar, nFar};
    } else {
        cSource.aPixels.assign(static_cast<size_t>(n * n), 1);
        g.ptStart = {2, 3};
        g.ptGoal = {n - 3, n - 2};
        if (nKind == KIND_UNREACHABLE) {
            for (LONG y = n - 4; y < n; y++) {
                for (LONG x = n - 5; x < n; x++) cSource.aPixels[y * n + x] = 0;
            }
            cSource.aPixels[(n - 2) * n + (n - 3)] = 1;
        }
    }
    g.pArea.reset(new CGameArea(0));
    CBenchBitmap cImage(CBitmapWriter::WriteBitmap(cSource));
    if (!g.pArea->m_cSearchBitmap.LoadImage(g.pArea.get(), cImage, CResRef("BENCHSR"))) abort();
    g.aSnapshot.resize(static_cast<size_t>(n * n));
    return g;
}

// Every search takes the snapshot of its own grid first, as the thread does.
void TakeSnapshot(SGrid& g) {
    g.pArea->m_cSearchBitmap.SnapshotInit(MOVE, g.aSnapshot.data(), g.aSnapshot.size(), 255, 3);
}

struct SSearch {
    std::vector<CPathNode*> aListGrid = std::vector<CPathNode*>(CPathSearch::GRID_KEYS, nullptr);
    std::atomic<BOOL> bNoFrontWaiting{TRUE};
    CPathSearch cSearch{aListGrid.data(), bNoFrontWaiting};
};

SSearch& Search() {
    static SSearch s_cSearch;
    return s_cSearch;
}

// The plain A*.
class CPlainAStar {
public:
    // The cost of the path found (0 without one) and the nodes popped.
    LONG Find(SGrid& g, LONG& nExpanded) {
        const LONG n = g.n;
        CSearchBitmap& cMap = g.pArea->m_cSearchBitmap;
        m_aCost.assign(static_cast<size_t>(n * n), -1);
        m_aFrom.assign(static_cast<size_t>(n * n), -1);
        using SEntry = std::pair<LONGLONG, LONG>;  // f then square, smallest first
        std::priority_queue<SEntry, std::vector<SEntry>, std::greater<SEntry>> q;
        const LONG nStart = g.ptStart.y * n + g.ptStart.x;
        const LONG nGoal = g.ptGoal.y * n + g.ptGoal.x;
        m_aCost[nStart] = 0;
        q.push({Estimate(g.ptStart, g.ptGoal), nStart});
        LONG nUsed = 0;
        nExpanded = 0;
        while (!q.empty() && nUsed < NODE_LIMIT) {
            const SEntry e = q.top();
            q.pop();
            const LONG nAt = e.second;
            const POINT pt = {nAt % n, nAt / n};
            if (e.first != m_aCost[nAt] + Estimate(pt, g.ptGoal)) continue;
            nExpanded++;
            if (nAt == nGoal) return m_aCost[nAt];
            for (LONG dy = -1; dy <= 1; dy++) {
                for (LONG dx = -1; dx <= 1; dx++) {
                    const POINT p = {pt.x + dx, pt.y + dy};
                    if ((dx == 0 && dy == 0) || p.x < 0 || p.y < 0 || p.x >= n || p.y >= n) continue;
                    const BYTE c = cMap.GetCostSnapshot(p.x, p.y, TRUE);
                    if (c == CSearchBitmap::COST_IMPASSABLE) continue;
                    const LONG nCost = m_aCost[nAt] + c * (dx != 0 && dy != 0 ? 7 : 5);
                    const LONG nNext = p.y * n + p.x;
                    if (m_aCost[nNext] != -1 && m_aCost[nNext] <= nCost) continue;
                    m_aCost[nNext] = nCost;
                    m_aFrom[nNext] = nAt;
                    q.push({nCost + Estimate(p, g.ptGoal), nNext});
                    nUsed++;
                }
            }
        }
        return 0;
    }

private:
    static LONGLONG Estimate(const POINT& a, const POINT& b) {
        const LONG dx = std::abs(a.x - b.x);
        const LONG dy = std::abs(a.y - b.y);
        return 5 * (5 * (std::max(dx, dy) - std::min(dx, dy)) + 7 * std::min(dx, dy));
    }
    std::vector<LONG> m_aCost;
    std::vector<LONG> m_aFrom;
};

// The cost of the path the search object holds, step by step.
LONG PathCost(SGrid& g, CPathSearch& cSearch) {
    SHORT nSteps = 0;
    LONG* pKeys = cSearch.TakePath(&nSteps);
    LONG nCost = 0;
    for (SHORT i = 1; i < nSteps; i++) {
        const POINT a = CPathSearch::GetSquare(pKeys[i - 1]);
        const POINT b = CPathSearch::GetSquare(pKeys[i]);
        const BYTE c = g.pArea->m_cSearchBitmap.GetCostSnapshot(b.x, b.y, TRUE);
        nCost += c * (a.x != b.x && a.y != b.y ? 7 : 5);
    }
    delete[] pKeys;
    return nCost;
}

std::map<std::string, double>& Figures() {
    static std::map<std::string, double> s_mapFigures;
    return s_mapFigures;
}

std::string Name(const char* szWhat, LONG n, int nKind) {
    return std::string(szWhat) + " " + std::to_string(n) + " " + KIND_NAMES[nKind];
}

// A goal walled off is never reached; one a way leads to is reached, or
// the search spent its node budget on the way (the largest maze's corridor
// is longer than the budget allows).
bool SearchDidItsWork(int nKind, bool bReached, LONG nNodes) {
    if (nNodes <= 0) return false;
    if (nKind == KIND_UNREACHABLE) return !bReached;
    return bReached || nNodes >= NODE_LIMIT * 9 / 10;
}

void BM_PathSearch(benchmark::State& state) {
    const LONG n = static_cast<LONG>(state.range(0));
    const int nKind = static_cast<int>(state.range(1));
    const BOOL bSmooth = static_cast<BOOL>(state.range(2));
    SGrid& g = Grid(n, nKind);
    CPathSearch& cSearch = Search().cSearch;
    cSearch.m_bSmooth = bSmooth;
    const RECT r = {0, 0, n - 1, n - 1};
    SHORT nResult = 0;
    for (auto _ : state) {
        TakeSnapshot(g);
        nResult =
            cSearch.FindPath(&g.ptStart, &g.ptGoal, 1, 2, NODE_LIMIT, &g.pArea->m_cSearchBitmap, nullptr, TRUE, &r);
        benchmark::DoNotOptimize(nResult);
    }
    state.counters["nodes"] = cSearch.m_nNodesExpanded;
    state.counters["result"] = nResult;
    if (!bSmooth) Figures()[Name("cost", n, nKind)] = PathCost(g, cSearch);
    if (!SearchDidItsWork(nKind, nResult == CPathSearch::RESULT_GOAL, cSearch.m_nNodesExpanded))
        state.SkipWithError(nKind != KIND_UNREACHABLE ? "the search found no path" : "the search reached a goal walled off");
}
BENCHMARK(BM_PathSearch)
    ->ArgsProduct({{100, 200, 320}, {KIND_OPEN, KIND_MAZE, KIND_UNREACHABLE}, {0}})
    ->Args({200, KIND_OPEN, 1})
    ->Args({320, KIND_MAZE, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_PlainAStar(benchmark::State& state) {
    const LONG n = static_cast<LONG>(state.range(0));
    const int nKind = static_cast<int>(state.range(1));
    SGrid& g = Grid(n, nKind);
    CPlainAStar cSearch;
    LONG nExpanded = 0;
    LONG nCost = 0;
    for (auto _ : state) {
        TakeSnapshot(g);
        nCost = cSearch.Find(g, nExpanded);
        benchmark::DoNotOptimize(nCost);
    }
    state.counters["nodes"] = nExpanded;
    Figures()[Name("plain cost", n, nKind)] = nCost;
    if (!SearchDidItsWork(nKind, nCost > 0, nExpanded))
        state.SkipWithError(nKind != KIND_UNREACHABLE ? "the plain search found no path"
                                                      : "the plain search reached a goal walled off");
}
BENCHMARK(BM_PlainAStar)
    ->ArgsProduct({{100, 200, 320}, {KIND_OPEN, KIND_MAZE, KIND_UNREACHABLE}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        const std::map<std::string, double>& mapTimes = BenchTimes();
        std::map<std::string, double>& m = Figures();
        for (LONG n : {100, 200, 320}) {
            for (int nKind : {KIND_OPEN, KIND_MAZE, KIND_UNREACHABLE}) {
                const std::string sArgs = "/" + std::to_string(n) + "/" + std::to_string(nKind);
                const auto itOurs = mapTimes.find("BM_PathSearch" + sArgs + "/0");
                const auto itPlain = mapTimes.find("BM_PlainAStar" + sArgs);
                if (itOurs == mapTimes.end() || itPlain == mapTimes.end() || itPlain->second <= 0) continue;
                printf("%3ld %-11s: %8.1f us, %.2f times the plain A*'s time", static_cast<long>(n), KIND_NAMES[nKind],
                       itOurs->second, itOurs->second / itPlain->second);
                RecordGoal("path-search-" + std::to_string(n) + "-" + KIND_NAMES[nKind] + "-against-plain-astar",
                           itOurs->second / itPlain->second, 1.5, " times");
                const double dPlainCost = m[Name("plain cost", n, nKind)];
                if (nKind != KIND_UNREACHABLE && dPlainCost > 0) {
                    printf(", path cost %.3f times the plain A*'s", m[Name("cost", n, nKind)] / dPlainCost);
                }
                printf("\n");
            }
        }
        // Open ground crossed corner to corner on the largest map is the
        // cross-area path.
        const auto itCross = mapTimes.find("BM_PathSearch/320/" + std::to_string(KIND_OPEN) + "/0");
        if (itCross != mapTimes.end()) RecordGoal("path-search-cross-area", itCross->second, 2000, " us");
    });
}
