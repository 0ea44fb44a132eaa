// One frame of 20 missiles in flight over the sample area: ten arrows,
// turned with their sixteen facings (a sequence for each and its mirrored
// twin), and ten spell travel missiles, glowing, each drawn by its own
// object (visibility and walk tests, sequence for its facing, frame and
// screen rectangles, the area's light, the area view's effect surface),
// against the same cells drawn with the same FX calls directly.
//
// Goal: the objects within 1.5 times the direct calls. The display is SDL's
// dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/VntGame.h"
#include "projectiles/ProjectileBAM.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"

namespace {

const LONG WIDTH = 800;
const LONG HEIGHT = 600;
const int MISSILES = 20;

// The object's drawing flags, as its own drawing adds them.
const DWORD FX_BLEND = 0x200;
const DWORD FX_TINT = 0x10000;

struct SFixture : SBenchAreaView {
    std::vector<std::unique_ptr<CProjectileBAM>> aMissiles;

    SFixture() : SBenchAreaView("qvmissilebench", true) {
        for (int i = 0; i < MISSILES; i++) {
            if (i % 2 == 0) {
                aMissiles.emplace_back(new CProjectileArrow());
            } else {
                aMissiles.emplace_back(new CProjectileTravel(0));
            }
            CProjectileBAM* p = aMissiles.back().get();
            p->m_pos = {150 + 50 * (i % 10), 300 + 60 * (i / 10)};
            p->m_posZ = 20;
            p->m_nDirection = static_cast<SHORT>((5 * i) % 16);
            // The sequence of the facing is chosen once, as in flight.
            p->SetSequenceFromDirection(nullptr);
        }
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

void BM_DrawMissileObjects(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (auto& p : f.aMissiles) p->Render(f.pArea, f.pMode, CVIDVNT_SURFACE_BACK);
    }
    BenchCheckDrawn(state, f.pMode, "missiles");
}
BENCHMARK(BM_DrawMissileObjects)->Unit(benchmark::kMicrosecond);

// The missile's cell at its point with the flags and height its drawing
// uses, through the FX calls.
void DrawMissileCell(CVantorel& v, CProjectileBAM& p) {
    DWORD dwFlags = p.GetDrawFlags() | CVantorel::FX_COPY_BACKGROUND;
    if (p.m_bGlow) dwFlags |= FX_BLEND;
    if (p.m_bTint) dwFlags |= FX_TINT;
    const BOOL bMirrorY = p.m_nShownDirection > 4 && p.m_nShownDirection < 12;
    if (p.m_nShownDirection > 8) dwFlags |= CVantorel::FX_MIRROR_X;
    if (bMirrorY) dwFlags |= CVantorel::FX_MIRROR_Y;
    RECT rFrame;
    POINT ptCenter;
    p.GetDrawRect(rFrame, ptCenter, nullptr);
    const LONG nOffset = p.m_bGlow ? (bMirrorY ? -p.m_posZ : p.m_posZ) : 0;
    const POINT pt = {p.m_pos.x, p.m_bGlow ? p.m_pos.y : p.m_pos.y - p.m_posZ};
    // The walls are clipped over the missile's own box on the screen.
    const LONG nWidth = rFrame.right - rFrame.left;
    const LONG nHeight = rFrame.bottom - rFrame.top;
    RECT rBox;
    rBox.left = p.m_nShownDirection > 8 ? pt.x + rFrame.left + ptCenter.x - rFrame.right : pt.x - ptCenter.x;
    if (bMirrorY) {
        rBox.top = p.m_bGlow ? pt.y - p.m_posZ - (rFrame.bottom - ptCenter.y) : pt.y + rFrame.top + ptCenter.y - rFrame.bottom;
    } else {
        rBox.top = pt.y - ptCenter.y;
    }
    rBox.right = rBox.left + nWidth;
    rBox.bottom = rBox.top + nHeight;
    if (!v.PrepareFxSurface(rFrame, dwFlags, CVIDVNT_SURFACE_BACK, pt, ptCenter)) return;
    if (!v.LockFxSurface(rFrame, dwFlags)) return;
    v.RenderCellOnFx(p.m_pCell, ptCenter.x, ptCenter.y - nOffset, dwFlags, 128);
    v.RenderClippingPolysOnFx(pt.x, pt.y, nOffset, ptCenter, rBox, FALSE, dwFlags);
    v.UnlockFxSurface(dwFlags, nullptr, 0);
    v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
}

void BM_DrawMissileCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (auto& p : f.aMissiles) DrawMissileCell(v, *p);
    }
    BenchCheckDrawn(state, f.pMode, "missiles' cells");
}
BENCHMARK(BM_DrawMissileCellsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Every missile must have a frame to draw and stand where its object
    // draws it (seen, not in a wall), or the two would not time the same
    // drawing.
    SFixture& f = Fixture();
    for (auto& p : f.aMissiles) {
        SIZE size = {0, 0};
        p->m_pCell->GetCurrentFrameDimensions(&size, FALSE);
        const POINT ptSquare = {p->m_pos.x / 16, p->m_pos.y / 12};
        if (size.cx <= 0 || size.cy <= 0 || !f.pArea->m_cVisibility.IsSeen(p->m_pos) ||
            f.pArea->m_cSearchBitmap.CheckPersonalSpace(ptSquare, p->m_terrainTable, 3, TRUE) == 255) {
            fprintf(stderr, "The missile at (%d, %d) is not drawn\n", p->m_pos.x, p->m_pos.y);
            return 1;
        }
    }
    return RunBenchmarks(argc, argv, [] {
        RecordRatioGoal("missile-draw-arrows-and-travel-missiles", "BM_DrawMissileObjects",
                        "BM_DrawMissileCellsDirectly", 1.5);
    });
}
