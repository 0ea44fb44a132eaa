// One pulse of an expansion area spell over an area of 200 creatures (100 by
// 100 squares with rooms, from the sample data builder's bitmap writer): the
// two range searches from the area's place in the sorted lists, the sight
// test and the inside counts that decide whom the pulse hits, against a
// plain scan of every creature with the same shares, specifier, distance
// rule and sight test, measured in the same run.
//
// The registrations that one cast makes are counted too: the area itself,
// its explosion object, and one delivery projectile per object hit.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "projectiles/ExpansionProjectileArea.h"
#include "res/types/TkResBitmap.h"

namespace {

const LONG GRID = 100;
const int CREATURES = 200;
const SHORT RADIUS = 300;
const POINT CENTRE = {GRID * 8, GRID * 6};

struct SFixture {
    CKestraTalvik* pApp;
    CVntGame* pGame;
    CGameArea* pArea;
    std::vector<CGameSprite*> aCreatures;
    CExpansionProjectileArea* pPulse;

    SFixture() : pApp(new CKestraTalvik()), pGame(new CVntGame()), pArea(nullptr), pPulse(nullptr) {
        pApp->m_pObjectGame = pGame;
        pArea = BenchRoomsArea(pGame, GRID);
        WinSrand(23);
        for (int i = 0; i < CREATURES; i++) {
            const POINT pt = {16 + WinRand() % (GRID * 16 - 32), 12 + WinRand() % (GRID * 12 - 24)};
            CGameSprite* pSprite = BenchPlainCreature(pGame, pArea, 200, i == 0 ? CENTRE : pt);
            aCreatures.push_back(pSprite);
        }
        pArea->UpdateSortedLists();
        pPulse = new CExpansionProjectileArea(RADIUS);
        pPulse->SetPeriod(1);
        pPulse->Fire(pArea, aCreatures[0]->m_id, CGameObjectArray::INVALID_INDEX, CENTRE.x, CENTRE.y, 0, 0);
        pArea->UpdateSortedLists();
    }
};

SFixture& Fixture() {
    static SFixture s_cFixture;
    return s_cFixture;
}

void BM_ExpansionAreaPulseSelection(benchmark::State& state) {
    SFixture& f = Fixture();
    size_t nTaken = 0;
    for (auto _ : state) {
        // Each timed pulse is the one that strikes: the creatures stand in
        // the area as if they had just come in, as on a cast's first pulse.
        // Counted from the pulse before, nine pulses in ten would take
        // nobody and time only the searches.
        f.pPulse->m_insideCounts.clear();
        std::vector<LONG> aIds;
        f.pPulse->CollectTargets(aIds);
        nTaken = aIds.size();
        benchmark::DoNotOptimize(aIds.data());
    }
    // The last timed pulse took whoever stands inside.
    printf("pulse: %zu targets\n", nTaken);
    if (nTaken == 0) state.SkipWithError("the pulse took no creature");
}
BENCHMARK(BM_ExpansionAreaPulseSelection)->Unit(benchmark::kMicrosecond);

// The reference: every creature shared, matched, measured with the y
// difference at 4/3 and tested for sight from the centre.
void BM_ReferenceScanOfEveryCreature(benchmark::State& state) {
    SFixture& f = Fixture();
    CGameObjectArray& cObjects = f.pGame->m_cObjectArray;
    const LONGLONG nRange2 = static_cast<LONGLONG>(RADIUS) * RADIUS;
    for (auto _ : state) {
        std::vector<LONG> aIds;
        for (CGameSprite* p : f.aCreatures) {
            CGameObject* pObject = nullptr;
            if (cObjects.GetShare(p->m_id, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
                continue;
            }
            if (pObject->GetAIType()->Matches(f.pPulse->m_targetType, FALSE, FALSE)) {
                const LONGLONG dx = pObject->GetPos()->x - CENTRE.x;
                const LONGLONG dy = static_cast<LONGLONG>(pObject->GetPos()->y) * 4 / 3 -
                                    static_cast<LONGLONG>(CENTRE.y) * 4 / 3;
                if (dx * dx + dy * dy <= nRange2 &&
                    f.pArea->CheckLineOfSight(CENTRE, *pObject->GetPos(), f.pPulse->m_terrainTable, FALSE)) {
                    aIds.push_back(p->m_id);
                }
            }
            cObjects.ReleaseShare(p->m_id, CGameObjectArray::THREAD_ASYNCH);
        }
        benchmark::DoNotOptimize(aIds.data());
    }
}
BENCHMARK(BM_ReferenceScanOfEveryCreature)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        SFixture& f = Fixture();
        std::vector<LONG> aIds;
        f.pPulse->m_insideCounts.clear();
        f.pPulse->CollectTargets(aIds);
        printf("one cast of an area over %d creatures registers the area, its explosion object when it names an "
               "animation, and %zu delivery projectiles in its first pulse\n",
               CREATURES, aIds.size());
        const double dRatio = BenchRatio("BM_ExpansionAreaPulseSelection", "BM_ReferenceScanOfEveryCreature");
        // No ratio when either run failed: the goal is then missing.
        if (dRatio > 0) RecordGoal("expansion-area-pulse-against-a-plain-scan", dRatio, 1.0, "x");
    });
}
