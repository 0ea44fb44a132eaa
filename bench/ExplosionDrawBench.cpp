// One frame of a fireball's aftermath over the sample area: 40 flames and 20
// lingering clouds of an explosion and 5 flaming missiles in flight, each
// drawn by its own object (visibility and view tests, frame and screen
// rectangles, the area's light, the area view's effect surface), against
// the same cells drawn with the same FX calls directly.
//
// Goal: the objects within 1.5 times the direct calls. The display is SDL's
// dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchAreaView.h"
#include "BenchBackSurface.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "animations/GameAnimationTypeEffect.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "projectiles/GameTemporal.h"
#include "projectiles/ProjectileFlaming.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

namespace fs = std::filesystem;

const LONG WIDTH = 800;
const LONG HEIGHT = 600;
const int FLAMES = 40;
const int CLOUDS = 20;
const int MISSILES = 5;

struct SFixture : SBenchAreaView {
    std::vector<CGameTemporal*> aEffects;
    std::vector<std::unique_ptr<CProjectileFlaming>> aMissiles;

    SFixture() : SBenchAreaView("qvexplosionbench", true) {
        CExplosionSpread cSpread;
        cSpread.m_sAnimation = "SPFLAMES";
        CExplosionLinger cLinger;
        cLinger.m_sAnimation = "ICloudA";
        for (int i = 0; i < FLAMES + CLOUDS; i++) {
            const POINT pt = {(120 + (i % 10) * 56) << 10, (100 + (i / 10) * 60) << 10};
            const POINT v = {((i % 5) - 2) * 1024, ((i % 3) - 1) * 768};
            CGameTemporal* p = i < FLAMES ? new CGameTemporal(cSpread, pArea, pt, 0, v, 30000, 0, 2)
                                          : new CGameTemporal(cLinger, pArea, pt, 0, {0, 0}, 30000, 0, 2);
            aEffects.push_back(p);
        }
        for (int i = 0; i < MISSILES; i++) {
            aMissiles.emplace_back(new CProjectileFlaming());
            CProjectileFlaming* p = aMissiles.back().get();
            p->m_pos = {150 + 110 * i, 480};
            p->m_posZ = 20;
            p->m_nDirection = static_cast<SHORT>((3 * i) % 16);
        }
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

const RECT CLIP = {0, 0, WIDTH, HEIGHT};

void BM_DrawExplosionObjects(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (CGameTemporal* p : f.aEffects) p->Render(f.pArea, f.pMode, CVIDVNT_SURFACE_BACK);
        for (auto& p : f.aMissiles) p->Render(f.pArea, f.pMode, CVIDVNT_SURFACE_BACK);
    }
    BenchCheckDrawn(state, f.pMode, "explosions");
}
BENCHMARK(BM_DrawExplosionObjects)->Unit(benchmark::kMicrosecond);

// The cells at the same points with the same flags, through the FX calls.
void DrawCell(CVantorel& v, CVidCell* pCell, const POINT& pt, DWORD dwFlags) {
    SIZE size;
    POINT ptCenter;
    pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
    pCell->GetCurrentFrameDimensions(&size, FALSE);
    const RECT rFrame = {0, 0, size.cx, size.cy};
    if (!v.PrepareFxSurface(rFrame, dwFlags | 0x80, CVIDVNT_SURFACE_BACK, pt, ptCenter)) return;
    if (!v.LockFxSurface(rFrame, dwFlags | 0x80)) return;
    v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
    v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, CLIP, FALSE, dwFlags);
    v.UnlockFxSurface(dwFlags, nullptr, 0);
    v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags | 1);
}

void BM_DrawCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (CGameTemporal* p : f.aEffects) {
            CGameAnimationTypeEffect* pEffect = p->GetEffectAnimation();
            DrawCell(v, &pEffect->m_effectVidCell, p->m_pos, pEffect->m_drawOptions.m_dwFlags);
        }
        for (auto& p : f.aMissiles) DrawCell(v, p->m_pCell, p->m_pos, p->GetDrawFlags());
    }
    BenchCheckDrawn(state, f.pMode, "explosions' cells");
}
BENCHMARK(BM_DrawCellsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("explosion-draw-flames-clouds-and-missiles", "BM_DrawExplosionObjects", "BM_DrawCellsDirectly",
                        1.5);
    });
}
