// The area's per-tick work for sight and searches, on a 100 by 100 square
// area (1600 by 1200 pixels) with rooms, written by the sample data builder's
// bitmap writer: the fog of war updated for six viewers that each move every
// tick, the fog codes of a full 800 by 600 screen of tiles, and GetNearest
// and GetAllInRange from each of 200 creatures spread over the area.
//
// Each result is printed as a share of the update tick (66 ms at 15 ticks a
// second). The searches are also set against a plain scan of all 200
// creatures with the same shares and distances, measured in the same run:
// the walk out from the source's row should cost what its row band holds,
// not what the area holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "res/types/TkResBitmap.h"

namespace {

const double TICK_MS = 1000.0 / 15.0;
const LONG GRID = 100;
const int CREATURES = 200;
const int VIEWERS = 6;
// The visual range of a creature, and a short reach.
const LONG SEARCH_RANGE = 448;
const LONG SHORT_RANGE = 128;
const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    std::vector<CGameSprite*> aCreatures;
    std::vector<POINT> aViewerStart;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(nullptr) {
        pApp->m_pObjectGame = pGame;
        pArea = BenchRoomsArea(pGame, GRID);
        WinSrand(17);
        for (int i = 0; i < CREATURES; i++) {
            const POINT pt = {16 + WinRand() % (GRID * 16 - 32), 12 + WinRand() % (GRID * 12 - 24)};
            CGameSprite* pSprite = BenchPlainCreature(pGame, pArea, 200, pt);
            aCreatures.push_back(pSprite);
        }
        pArea->UpdateSortedLists();
        for (int i = 0; i < VIEWERS; i++) {
            const POINT pt = {200 + i * 200, 300 + (i % 2) * 400};
            aViewerStart.push_back(pt);
            pArea->m_cVisibility.AddCharacter(pt, 1000 + i, SIGHT);
        }
    }
};

SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

// Six viewers walking 4 pixels a tick, 100 ticks out and 100 back.
void BM_VisibilitySixViewersMovingEveryTick(benchmark::State& state) {
    SFixture& f = Fixture();
    int nTick = 0;
    std::vector<POINT> aAt = f.aViewerStart;
    for (auto _ : state) {
        const int nStep = (nTick / 100) % 2 == 0 ? 4 : -4;
        for (int i = 0; i < VIEWERS; i++) {
            POINT ptNew = {aAt[i].x + nStep, aAt[i].y + nStep / 2};
            f.pArea->m_cVisibility.UpdateCharacter(aAt[i], ptNew, 1000 + i, SIGHT);
            aAt[i] = ptNew;
        }
        nTick++;
    }
    // Every viewer sees where it stands, moved or not.
    int nSeeing = 0;
    for (int i = 0; i < VIEWERS; i++) nSeeing += f.pArea->m_cVisibility.IsSeen(aAt[i]) != FALSE;
    if (nSeeing != VIEWERS) state.SkipWithError("a viewer does not see where it stands");
}
BENCHMARK(BM_VisibilitySixViewersMovingEveryTick)->Unit(benchmark::kMicrosecond);

// The 64-pixel tiles of an 800 by 600 view and the row and column it
// overlaps.
void BM_FogCodesOfAFullScreen(benchmark::State& state) {
    SFixture& f = Fixture();
    const LONG nColumns = 800 / 64 + 1;
    const LONG nRows = 600 / 64 + 1;
    const LONG nPerRow = f.pArea->m_cVisibility.GetWidth() / 2;
    DWORD nSum = 0;
    for (auto _ : state) {
        BYTE aCodes[4];
        nSum = 0;
        for (LONG r = 0; r < nRows; r++) {
            for (LONG c = 0; c < nColumns; c++) {
                f.pArea->m_cVisibility.GetFogCodes(r * nPerRow + c + 2, aCodes);
                nSum += aCodes[0] + aCodes[3];
            }
        }
        benchmark::DoNotOptimize(nSum);
    }
    printf("fog codes: %u summed over the screen\n", static_cast<unsigned>(nSum));
}
BENCHMARK(BM_FogCodesOfAFullScreen)->Unit(benchmark::kMicrosecond);

// Each of the 200 creatures asks once: a tick in which every creature looks.
void BM_GetNearestFromEach(benchmark::State& state) {
    SFixture& f = Fixture();
    const CAIObjectType cType(CAIObjectType::EA_ENEMY);
    const LONG nRange = static_cast<LONG>(state.range(0));
    LONG nSum = 0;
    for (auto _ : state) {
        nSum = 0;
        for (CGameSprite* p : f.aCreatures) {
            nSum += f.pArea->GetNearest(p->m_id, cType, nRange, SIGHT, FALSE, FALSE, FALSE, 0);
        }
        benchmark::DoNotOptimize(nSum);
    }
    // Each search gives an id or -1: all of them -1 found no one.
    if (nSum == -static_cast<LONG>(f.aCreatures.size())) state.SkipWithError("no creature found an enemy");
}
BENCHMARK(BM_GetNearestFromEach)->Arg(SEARCH_RANGE)->Arg(SHORT_RANGE)->Unit(benchmark::kMicrosecond);

void BM_GetAllInRangeFromEach(benchmark::State& state) {
    SFixture& f = Fixture();
    const CAIObjectType cType(CAIObjectType::EA_ENEMY);
    const LONG nRange = static_cast<LONG>(state.range(0));
    LONG nSum = 0;
    for (auto _ : state) {
        nSum = 0;
        for (CGameSprite* p : f.aCreatures) {
            CListCore<LONG, LONG> lIds;
            f.pArea->GetAllInRange(p->GetVertListPos(), p->m_pos, cType, nRange, SIGHT, lIds, FALSE, FALSE);
            nSum += lIds.GetCount();
        }
        benchmark::DoNotOptimize(nSum);
    }
    printf("all in range of %ld: %ld found\n", static_cast<long>(nRange), static_cast<long>(nSum));
    if (nSum == 0) state.SkipWithError("no creature found an enemy in range");
}
BENCHMARK(BM_GetAllInRangeFromEach)->Arg(SEARCH_RANGE)->Arg(SHORT_RANGE)->Unit(benchmark::kMicrosecond);

// The reference: for each creature, every other one shared, matched and
// measured, the nearest kept.
void BM_ReferenceScanOfEveryCreature(benchmark::State& state) {
    SFixture& f = Fixture();
    CGameObjectArray& cObjects = f.pGame->m_cObjectArray;
    const CAIObjectType cType(CAIObjectType::EA_ENEMY);
    const LONGLONG nRange2 = static_cast<LONGLONG>(SEARCH_RANGE) * SEARCH_RANGE;
    LONG nSum = 0;
    for (auto _ : state) {
        nSum = 0;
        for (CGameSprite* pSource : f.aCreatures) {
            LONGLONG nBest = nRange2 + 1;
            LONG nBestId = -1;
            for (CGameSprite* p : f.aCreatures) {
                if (p == pSource) continue;
                CGameObject* pObject = nullptr;
                if (cObjects.GetShare(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                if (pObject->GetAIType()->Matches(cType, FALSE, FALSE)) {
                    const LONGLONG dx = pObject->GetPos()->x - pSource->m_pos.x;
                    const LONGLONG dy = static_cast<LONGLONG>(pObject->GetPos()->y) * 4 / 3 -
                                        static_cast<LONGLONG>(pSource->m_pos.y) * 4 / 3;
                    if (dx * dx + dy * dy < nBest) {
                        nBest = dx * dx + dy * dy;
                        nBestId = p->m_id;
                    }
                }
                cObjects.ReleaseShare(p->m_id, CGameObjectArray::THREAD_ASYNCH);
            }
            nSum += nBestId;
        }
        benchmark::DoNotOptimize(nSum);
    }
    if (nSum == -static_cast<LONG>(f.aCreatures.size())) state.SkipWithError("the scan found no enemy");
}
BENCHMARK(BM_ReferenceScanOfEveryCreature)->Unit(benchmark::kMicrosecond);

// Every benchmark here reports in microseconds.
double PrintShare(const char* szWhat, const char* szName) {
    auto it = BenchTimes().find(szName);
    if (it == BenchTimes().end()) return 0;
    const double dShare = it->second / 1000.0 / TICK_MS * 100.0;
    printf("%s: %.1f us, %.3f %% of a tick\n", szWhat, it->second, dShare);
    return dShare;
}

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        double dTotal = 0;
        dTotal += PrintShare("fog of war, six viewers moving", "BM_VisibilitySixViewersMovingEveryTick");
        dTotal += PrintShare("fog codes of an 800 by 600 screen", "BM_FogCodesOfAFullScreen");
        dTotal += PrintShare("GetNearest from each of 200 creatures, range 448", "BM_GetNearestFromEach/448");
        dTotal += PrintShare("GetAllInRange from each of 200 creatures, range 448", "BM_GetAllInRangeFromEach/448");
        RecordGoal("area-queries-together", dTotal, 5, " % of a tick");
        PrintShare("GetNearest from each of 200 creatures, range 128", "BM_GetNearestFromEach/128");
        PrintShare("GetAllInRange from each of 200 creatures, range 128", "BM_GetAllInRangeFromEach/128");
        PrintRatio("GetNearest, range 448, against a scan of every creature", "BM_GetNearestFromEach/448",
                   "BM_ReferenceScanOfEveryCreature");
        PrintRatio("GetNearest, range 128, against a scan of every creature", "BM_GetNearestFromEach/128",
                   "BM_ReferenceScanOfEveryCreature");
        PrintRatio("GetAllInRange, range 448, against a scan of every creature", "BM_GetAllInRangeFromEach/448",
                   "BM_ReferenceScanOfEveryCreature");
        PrintRatio("GetAllInRange, range 128, against a scan of every creature", "BM_GetAllInRangeFromEach/128",
                   "BM_ReferenceScanOfEveryCreature");
    });
}
