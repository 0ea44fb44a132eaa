// Creatures walking and drawn, measured in one run:
//
// - 200, 1,000 and 5,000 creatures walking paths to and fro across the large
//   sample area's search map (AR1000, written by the sample data builder's
//   bitmap writer from its source), each tick as the area's pass gives it:
//   the messages of the last tick, then every creature's tick under
//   exclusive access. The goals: the update thread's time for one tick of
//   200 and of 1,000 under 5 % of the 66 ms tick, and of 5,000 under 60 %
//   of it. A creature's tick does grow with the count: its searches walk
//   the area's sorted list outwards from its own row through every object
//   whose row lies within the search's range, and with the creatures spread
//   over the area that band holds a share of them all (from 1,000 to 5,000
//   the cost of one creature's tick grows about as the count does). The
//   5,000's goal is what the tick can give such a crowd while the rest of
//   the tick still runs; a search that left the row band (or walked the
//   whole list) would multiply the figure and miss it.
// - One wolf drawn by the creature's drawing (its light, fog and alpha
//   decided, its body through the area view's FX surface) against blitting
//   its current cell once through the same FX calls made here. The goal:
//   within 3 times. The display is SDL's dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BenchAreaView.h"
#include "BenchBackSurface.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "BenchSearchMap.h"
#include "BitmapWriter.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinRandom.h"
#include "WinWindow.h"
#include "animations/GameAnimationType.h"
#include "animations/GameAnimationTypeMonster.h"
#include "areas/GameArea.h"
#include "areas/PathSearch.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

namespace fs = std::filesystem;

const int COUNTS[] = {200, 1000, 5000};
// The 5,000's tick took 36-47 % of the tick on a quiet machine: this leaves
// room for a busy one, and a third more cost a creature goes over.
const double WALK_5000_SHARE_PERCENT = 60.0;
const LONG PATH_CELLS = 24;
const LONG WIDTH = 800;
const LONG HEIGHT = 600;
const BYTE COLORS[7] = {10, 20, 30, 40, 50, 60, 70};

struct SWalkFixture : SBenchLaneWalkers {
    SWalkFixture() : SBenchLaneWalkers(PATH_CELLS, 7) {}
    // More walkers, up to nCount, each on a row of open ground a path's
    // length long.
    void Grow(int nCount) {
        while (static_cast<int>(aWalkers.size()) < nCount) {
            const POINT home = BenchOpenLane(pArea, PATH_CELLS);
            const LONG x = home.x;
            const LONG y = home.y;
            CGameSprite* p = NewWalker();
            p->AddToArea(pArea, {x * 16 + 8, y * 12 + 6}, 0, CGameObject::LIST_FRONT);
            aWalkers.push_back(p);
            aHomes.push_back({x, y});
        }
        pArea->UpdateSortedLists();
    }
};

// The counts run from the smallest up: each one's walkers join those of the
// counts before.
void BM_WalkTick(benchmark::State& state) {
    static SWalkFixture* s_pFixture = new SWalkFixture();
    s_pFixture->Grow(static_cast<int>(state.range(0)));
    std::vector<POINT> aBefore;
    for (CGameSprite* p : s_pFixture->aWalkers) aBefore.push_back(p->m_pos);
    for (auto _ : state) s_pFixture->Tick();
    LONG nWalking = 0;
    LONG nMoved = 0;
    for (size_t i = 0; i < s_pFixture->aWalkers.size(); i++) {
        const CGameSprite* p = s_pFixture->aWalkers[i];
        nWalking += p->m_pPath != nullptr;
        nMoved += p->m_pos.x != aBefore[i].x || p->m_pos.y != aBefore[i].y;
    }
    state.counters["walking"] = static_cast<double>(nWalking);
    state.counters["moved"] = static_cast<double>(nMoved);
    // Ticks in which nobody took a step measure no walk.
    if (nMoved == 0) state.SkipWithError("no creature took a step");
}
BENCHMARK(BM_WalkTick)->Arg(COUNTS[0])->Arg(COUNTS[1])->Arg(COUNTS[2])->Unit(benchmark::kMicrosecond);

// ---- Drawing ----

struct SDrawFixture : SBenchAreaView {
    CGameSprite* pWolf = nullptr;

    SDrawFixture() : SBenchAreaView("qvwalkbench") {
        pGame->m_visibleArea = 0;
        pWolf = new CGameSprite();
        pWolf->m_animation.SetAnimationType(CGameAnimationType::Create(0x7200, COLORS, 4));
        if (pWolf->m_animation.m_animation == nullptr) abort();
        pWolf->m_baseStats[CGAMESPRITE_BASESTATS_ANIMATION - CGAMESPRITE_BASESTATS_FILE_OFFSET] = 0x72;
        pWolf->m_bDeleteOnRemove = FALSE;
        if (pGame->m_cObjectArray.Add(&pWolf->m_id, pWolf) != CGameObjectArray::SUCCESS) abort();
        pWolf->AddToArea(pArea, {300, 300}, 0, CGameObject::LIST_FRONT);
        pWolf->m_nSightingCountdown = 32;
        pWolf->m_animation.SetSequence(CGameSprite::SEQ_TURN);
    }
};

SDrawFixture& DrawFixture() {
    static SDrawFixture* s_pFixture = new SDrawFixture();
    return *s_pFixture;
}

void BM_DrawCreature(benchmark::State& state) {
    SDrawFixture& f = DrawFixture();
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        f.pWolf->Render(f.pArea, f.pMode, CVIDVNT_SURFACE_BACK);
        f.pWolf->m_animation.IncrementFrame();
    }
    BenchCheckDrawn(state, f.pMode, "wolf");
}
BENCHMARK(BM_DrawCreature)->Unit(benchmark::kMicrosecond);

// The wolf's current cell blitted once through the FX calls, with its
// palette bitmap, as the animation itself would without the creature.
void BM_BlitCellOnce(benchmark::State& state) {
    SDrawFixture& f = DrawFixture();
    CVantorel& v = f.pArea->m_cVantorel;
    auto* p = static_cast<CGameAnimationTypeMonster*>(f.pWolf->m_animation.m_animation);
    const POINT pt = {300, 300};
    const RECT rClip = {0, 0, WIDTH, HEIGHT};
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        CVidCell* pCell = p->m_currentVidCell;
        BenchBlitCellDirectly(v, p, pCell, pt, rClip);
        pCell->NextFrame();
    }
    BenchCheckDrawn(state, f.pMode, "wolf's cell");
}
BENCHMARK(BM_BlitCellOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordShareGoal("creature-walk-200-on-AR1000", "BM_WalkTick/200", BENCH_TICK_MS);
        RecordShareGoal("creature-walk-1000-on-AR1000", "BM_WalkTick/1000", BENCH_TICK_MS);
        RecordShareGoal("creature-walk-5000-on-AR1000", "BM_WalkTick/5000", BENCH_TICK_MS, WALK_5000_SHARE_PERCENT);
        auto itFew = BenchMilliseconds().find("BM_WalkTick/200");
        auto itMany = BenchMilliseconds().find("BM_WalkTick/5000");
        if (itFew != BenchMilliseconds().end() && itMany != BenchMilliseconds().end() && itFew->second > 0) {
            printf("creature walk tick per creature: %.2f us among 200, %.2f us among 5000\n",
                   itFew->second / COUNTS[0] * 1000.0, itMany->second / COUNTS[2] * 1000.0);
        }
        RecordRatioGoal("creature-draw-one-against-one-blit", "BM_DrawCreature", "BM_BlitCellOnce", 3);
    });
}
