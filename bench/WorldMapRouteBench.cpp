// The world map's route search on a generated map of 100 areas (a 10 by 10
// grid, each area linked both ways to its neighbours at costs of 1 to 5),
// against a plain shortest-path search with a binary heap over the same
// links, answering the same trips in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "JsonLibrary.h"

#include "BenchRatio.h"
#include "WorldMapWriter.h"
#include "worldmap/WorldMap.h"

namespace {

using nlohmann::json;

constexpr int SIDE = 10;
constexpr int AREAS = SIDE * SIDE;

std::string Name(int n) {
    char sz[9];
    snprintf(sz, sizeof(sz), "AR%04d", n);
    return sz;
}

// Costs from the program's own kind of generator, so every run builds the
// same map.
DWORD Cost(unsigned& nState) {
    nState = nState * 214013 + 2531011;
    return 1 + ((nState >> 16) & 0x7FFF) % 5;
}

struct SMap {
    CWorldMap cMap;
    // For the reference: per area, (target, cost, link index).
    std::vector<std::vector<std::pair<DWORD, DWORD>>> aLinks;
    std::vector<std::pair<DWORD, DWORD>> aTrips;
};

SMap& Map() {
    static SMap* s_pMap = [] {
        SMap* p = new SMap();
        unsigned nState = 7;
        json aAreas = json::array();
        std::vector<std::vector<std::pair<int, DWORD>>> aOut(AREAS);
        for (int y = 0; y < SIDE; y++) {
            for (int x = 0; x < SIDE; x++) {
                const int n = y * SIDE + x;
                if (x + 1 < SIDE) {
                    const DWORD c = Cost(nState);
                    aOut[n].push_back({n + 1, c});
                    aOut[n + 1].push_back({n, c});
                }
                if (y + 1 < SIDE) {
                    const DWORD c = Cost(nState);
                    aOut[n].push_back({n + SIDE, c});
                    aOut[n + SIDE].push_back({n, c});
                }
            }
        }
        for (int n = 0; n < AREAS; n++) {
            json aLinks = json::array();
            for (const auto& l : aOut[n]) aLinks.push_back(json{{"to", Name(l.first)}, {"cost", l.second}, {"arrival", 1}});
            aAreas.push_back(json{{"name", Name(n)}, {"flags", 5}, {"links", {{"4", aLinks}}}});
        }
        std::vector<uint8_t> aBytes;
        std::string sError;
        if (!CWorldMapWriter::WorldMapFromJson(json{{"maps", json::array({json{{"areas", aAreas}}})}}, aBytes,
                                               sError) ||
            !p->cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size()))) {
            fprintf(stderr, "the generated world map was refused: %s\n", sError.c_str());
            abort();
        }
        // The reference reads the links as the map holds them.
        p->aLinks.resize(AREAS);
        for (DWORD a = 0; a < AREAS; a++) {
            CDWordArray* pLinks = p->cMap.GetAreaLinks(0, a);
            for (int i = 0; i < pLinks->GetSize(); i++) {
                const CWorldMapLinks* pLink = p->cMap.GetLink(0, pLinks->GetAt(i));
                p->aLinks[a].push_back({pLink->m_nArea, pLink->m_nTravelCost});
            }
            delete pLinks;
        }
        for (DWORD n = 0; n < 20; n++) p->aTrips.push_back({(n * 37) % AREAS, (n * 53 + 99) % AREAS});
        return p;
    }();
    return *s_pMap;
}

// Dijkstra with a binary heap; the route as the areas walked back.
std::vector<DWORD> ReferenceRoute(const SMap& m, DWORD nFrom, DWORD nTo) {
    std::vector<DWORD> aCost(AREAS, 0xFFFFFFFFu);
    std::vector<LONG> aPrevious(AREAS, -1);
    typedef std::pair<DWORD, DWORD> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    aCost[nFrom] = 0;
    q.push({0, nFrom});
    while (!q.empty()) {
        const Item it = q.top();
        q.pop();
        if (it.first != aCost[it.second]) continue;
        if (it.second == nTo) break;
        for (const auto& l : m.aLinks[it.second]) {
            const DWORD c = it.first + l.second;
            if (c < aCost[l.first]) {
                aCost[l.first] = c;
                aPrevious[l.first] = static_cast<LONG>(it.second);
                q.push({c, l.first});
            }
        }
    }
    std::vector<DWORD> aRoute;
    for (LONG n = static_cast<LONG>(nTo); n != -1 && n != static_cast<LONG>(nFrom); n = aPrevious[n]) {
        aRoute.push_back(static_cast<DWORD>(n));
    }
    return aRoute;
}

void BM_WorldMapFindRoute100Areas(benchmark::State& state) {
    SMap& m = Map();
    for (auto _ : state) {
        for (const auto& t : m.aTrips) {
            CDWordArray* pRoute = m.cMap.FindRoute(0, t.first, t.second);
            benchmark::DoNotOptimize(pRoute);
            delete pRoute;
        }
    }
    // Once more, untimed: the route to the first trip's end has the
    // reference's length.
    const auto& t = m.aTrips.front();
    CDWordArray* pRoute = m.cMap.FindRoute(0, t.first, t.second);
    const size_t nSteps = pRoute != nullptr ? static_cast<size_t>(pRoute->GetSize()) : 0;
    delete pRoute;
    const size_t nReference = ReferenceRoute(m, t.first, t.second).size();
    printf("world map route: %zu steps, the reference %zu\n", nSteps, nReference);
    if (nSteps == 0 || nSteps != nReference) state.SkipWithError("the route is not the shortest one");
}
BENCHMARK(BM_WorldMapFindRoute100Areas);

void BM_ReferenceShortestPath100Areas(benchmark::State& state) {
    SMap& m = Map();
    for (auto _ : state) {
        for (const auto& t : m.aTrips) {
            std::vector<DWORD> aRoute = ReferenceRoute(m, t.first, t.second);
            benchmark::DoNotOptimize(aRoute.data());
        }
    }
}
BENCHMARK(BM_ReferenceShortestPath100Areas);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("world-map-route-against-plain-shortest-path", "BM_WorldMapFindRoute100Areas",
                        "BM_ReferenceShortestPath100Areas", 1.5);
    });
}
