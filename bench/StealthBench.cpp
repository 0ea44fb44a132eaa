// The every-tick test of a hidden creature that turns invisible again when
// no enemy is near (400 pixels), in an area of 200 creatures of its own side
// (so that the test looks at every one in range), against one plain range
// query of that radius from the same place in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "KestraTalvik.h"
#include "WinRandom.h"
#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

namespace {

const LONG GRID = 100;
const int CREATURES = 200;
const LONG REHIDE_RANGE = 400;
const DWORD STATE_INVISIBLE = 0x10;
const DWORD STATE_REHIDE = 0x400000;

struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    CGameSprite* pHider = nullptr;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(nullptr) {
        pApp->m_pObjectGame = pGame;
        pArea = BenchRoomsArea(pGame, GRID);
        WinSrand(23);
        for (int i = 0; i < CREATURES; i++) {
            // Crowded round the middle: most lie within the hider's range.
            const POINT pt = {500 + WinRand() % 600, 350 + WinRand() % 500};
            CGameSprite* pSprite = BenchPlainCreature(pGame, pArea, 2, pt);
            if (pHider == nullptr) pHider = pSprite;
        }
        pArea->UpdateSortedLists();
    }
};

SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

void BM_RehideIfUnobserved(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        f.pHider->m_derivedStats.m_generalState = STATE_REHIDE;
        f.pHider->RehideIfUnobserved();
        benchmark::DoNotOptimize(f.pHider->m_derivedStats.m_generalState & STATE_INVISIBLE);
    }
    // Nobody near is an enemy: a hider that looked round them all hid.
    if ((f.pHider->m_derivedStats.m_generalState & STATE_INVISIBLE) == 0)
        state.SkipWithError("the hider did not hide among friends");
}
BENCHMARK(BM_RehideIfUnobserved)->Unit(benchmark::kMicrosecond);

void BM_ReferenceRangeQuery(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        CListCore<LONG, LONG> lIds;
        f.pArea->GetAllInRangeFromPoint(f.pHider->m_pos, CAIObjectType(), REHIDE_RANGE,
                                        f.pHider->GetHearingTerrainTable(), lIds, TRUE, FALSE);
        benchmark::DoNotOptimize(lIds.GetCount());
    }
    CListCore<LONG, LONG> lIds;
    f.pArea->GetAllInRangeFromPoint(f.pHider->m_pos, CAIObjectType(), REHIDE_RANGE, f.pHider->GetHearingTerrainTable(),
                                    lIds, TRUE, FALSE);
    if (lIds.GetCount() == 0) state.SkipWithError("the query found nobody near the hider");
}
BENCHMARK(BM_ReferenceRangeQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("rehide-against-range-query", "BM_RehideIfUnobserved", "BM_ReferenceRangeQuery", 1.5);
    });
}
