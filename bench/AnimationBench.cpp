// Animations over the sample data's cells, against the work they stand on,
// measured in the same run:
//
// - making and deleting 100 animations of each class (the ogre with east
//   files, the troll with one file per group, the flames, and one monster of
//   every other family) against binding and letting go of the same cell,
//   header and bitmap names alone;
// - drawing 100 wolves (palette bitmap, shadow, walls redrawn), 100 monsters
//   of the families drawn from one cell, and 100 large monsters of four
//   segments each, through the area view against drawing the same cells
//   with the same FX calls directly.
//
// Goals: making within 1.5 times the binding alone, drawing within 1.2 times
// the direct calls. The display is SDL's dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
#include "animations/GameAnimationType.h"
#include "animations/GameAnimationTypeCells.h"
#include "animations/GameAnimationTypeMonster.h"
#include "animations/GameAnimationTypeMonsterLarge.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "game/VntGame.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

namespace fs = std::filesystem;

const LONG WIDTH = 800;
const LONG HEIGHT = 600;
const int COUNT = 100;
const BYTE COLORS[7] = {10, 20, 30, 40, 50, 60, 70};

struct SFixture : SBenchAreaView {

    SFixture() : SBenchAreaView("qvanimbench") {
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The names one animation of each class binds, as the reference binds them,
// and whether it fills a palette from the colour values.
struct SNames {
    WORD nId;
    const char* szGoal;
    std::vector<std::string> aCells;
    bool bPalette;
};

// A prefix with each suffix, and each one's east twin where asked.
std::vector<std::string> Files(const char* szPrefix, std::vector<const char*> aSuffixes, bool bEast) {
    std::vector<std::string> a;
    for (const char* sz : aSuffixes) {
        a.push_back(std::string(szPrefix) + sz);
        if (bEast) a.push_back(std::string(szPrefix) + sz + "E");
    }
    return a;
}

const std::vector<const char*> ACTIONS = {"A1", "A2", "A3", "A4", "De", "GH", "Sl",
                                          "Gu", "Sp", "Ca", "Sc", "Sd", "Tw", "Wk"};
const SNames NAMES[] = {
    {0x7000, "ogre", {"MOGHG1", "MOGHG2", "MOGHG1E", "MOGHG2E"}, true},
    {0x7F00, "troll", {"MTROG1", "MTROG2"}, false},
    {0x0000, "flames", {"SPFLAMES"}, false},
    {0xE400, "one-file-per-action", Files("MGO1", ACTIONS, true), false},
    {0xF010, "armed-one-file-per-action", Files("MSKT", ACTIONS, true), false},
    {0x3000, "hole", Files("MAKH", {"G1", "G2", "G3", "DG1", "DG2", "DG3"}, true), false},
    {0x1000, "large",
     Files("MWYV", {"G11", "G12", "G13", "G14", "G21", "G22", "G23", "G24", "G31", "G32", "G33", "G34"}, false),
     false},
    {0x8000, "armed", Files("MGNL", {"G1", "G2"}, true), true},
    {0x9000, "three-part", Files("MOGR", {"G1", "G2", "G3"}, true), true},
    {0xC800, "townsfolk", Files("NFAMH", {"G1"}, true), true},
    {0x4100, "single-file", {"SSIMC"}, true},
    {0xD000, "flying", {"AEAGG1"}, false},
};
const int CLASSES = static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0]));

void BM_Make(benchmark::State& state) {
    Fixture();
    const SNames& n = NAMES[state.range(0)];
    for (auto _ : state) {
        std::vector<std::unique_ptr<CGameAnimationType>> a;
        for (int i = 0; i < COUNT; i++) a.emplace_back(CGameAnimationType::Create(n.nId, COLORS, 2));
        benchmark::DoNotOptimize(a.data());
    }
    // One more, untimed: an animation made has a frame to show.
    std::unique_ptr<CGameAnimationType> p(CGameAnimationType::Create(n.nId, COLORS, 2));
    RECT rFrame = {0, 0, 0, 0};
    POINT ptCenter;
    if (p != nullptr) p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    printf("%s: a frame of %d by %d\n", n.szGoal, static_cast<int>(rFrame.right - rFrame.left),
           static_cast<int>(rFrame.bottom - rFrame.top));
    if (rFrame.right <= rFrame.left || rFrame.bottom <= rFrame.top) state.SkipWithError("the animation has no frame");
}
BENCHMARK(BM_Make)->DenseRange(0, CLASSES - 1)->Unit(benchmark::kMicrosecond);

// The same cells and random-base bitmaps bound and let go, and the same
// palette made and filled, without an animation object round them.
void BM_BindAlone(benchmark::State& state) {
    Fixture();
    const SNames& n = NAMES[state.range(0)];
    CVidBitmap* pGradient = CGameAnimationType::GetPaletteBitmap();
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            std::vector<std::unique_ptr<CVidCell>> aCells;
            for (const std::string& sName : n.aCells) {
                aCells.emplace_back(new CVidCell());
                aCells.back()->SetResRef(CResRef(sName.c_str()), FALSE, TRUE);
            }
            std::unique_ptr<CVidBitmap> aBases[CGameAnimationType::RANDOM_BASE_TABLES];
            for (int b = 0; b < CGameAnimationType::RANDOM_BASE_TABLES; b++) {
                aBases[b].reset(new CVidBitmap());
                char szName[9];
                snprintf(szName, sizeof(szName), "RNDBASE%d", b + 1);
                aBases[b]->SetResRef(CResRef(szName), FALSE);
            }
            if (n.bPalette) {
                CVidPalette cPalette(CVidPalette::TYPE_RANGE);
                for (BYTE r = 0; r < 7; r++) cPalette.FillRangeFromBitmap(r, COLORS[r], *pGradient);
                for (auto& p : aCells) p->SetPalette(cPalette);
            }
            benchmark::DoNotOptimize(aCells.data());
        }
    }
}
BENCHMARK(BM_BindAlone)->DenseRange(0, CLASSES - 1)->Unit(benchmark::kMicrosecond);

// 100 wolves across the view, in Ready, each facing its own way.
struct SPack {
    std::vector<std::unique_ptr<CGameAnimationType>> aWolves;
    std::vector<POINT> aAt;
    SPack() {
        for (int i = 0; i < COUNT; i++) {
            aWolves.emplace_back(CGameAnimationType::Create(0x7200, COLORS, static_cast<WORD>(i % 16)));
            aWolves.back()->SetSequence(CGameAnimationType::SEQ_READY);
            aAt.push_back({60 + (i % 10) * 70, 60 + (i / 10) * 50});
        }
    }
};

const RECT CLIP = {0, 0, WIDTH, HEIGHT};

void BM_DrawWolves(benchmark::State& state) {
    SFixture& f = Fixture();
    static SPack s_cPack;
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < s_cPack.aWolves.size(); i++) {
            CGameAnimationType* p = s_cPack.aWolves[i].get();
            RECT rFrame;
            POINT ptCenter;
            p->GetCurrentFrameRect(rFrame, ptCenter, 0);
            p->Render(&v, f.pMode, CVIDVNT_SURFACE_BACK, rFrame, s_cPack.aAt[i], ptCenter, 0, 0xFFFFFF, CLIP, FALSE,
                      FALSE, 0, 0);
            p->IncrementFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "wolves");
}
BENCHMARK(BM_DrawWolves)->Unit(benchmark::kMicrosecond);

// The same cells, flags and palette bitmap, through the same FX calls made
// here.
void BM_DrawCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    static SPack s_cPack;
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < s_cPack.aWolves.size(); i++) {
            auto* p = static_cast<CGameAnimationTypeMonster*>(s_cPack.aWolves[i].get());
            CVidCell* pCell = p->m_currentVidCell;
            if (BenchBlitCellDirectly(v, p, pCell, s_cPack.aAt[i], CLIP)) pCell->NextFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "wolves' cells");
}
BENCHMARK(BM_DrawCellsDirectly)->Unit(benchmark::kMicrosecond);

// 100 monsters of the families drawn from one cell, or of the large one,
// across the view in Ready, each facing its own way.
struct SFamilies {
    std::vector<std::unique_ptr<CGameAnimationType>> aMonsters;
    std::vector<POINT> aAt;
    explicit SFamilies(bool bLarge) {
        static const WORD s_aIds[] = {0xE400, 0xF010, 0x8000, 0x9000, 0xC800, 0x4100, 0xD000};
        for (int i = 0; i < COUNT; i++) {
            const WORD nId = bLarge ? 0x1000 : s_aIds[i % 7];
            aMonsters.emplace_back(CGameAnimationType::Create(nId, COLORS, static_cast<WORD>(i % 16)));
            aMonsters.back()->SetSequence(CGameAnimationType::SEQ_READY);
            aAt.push_back({60 + (i % 10) * 70, 80 + (i / 10) * 50});
        }
    }
};

SFamilies& Families(bool bLarge) {
    static SFamilies s_cCells(false);
    static SFamilies s_cLarge(true);
    return bLarge ? s_cLarge : s_cCells;
}

void BM_DrawFamilies(benchmark::State& state) {
    SFixture& f = Fixture();
    SFamilies& c = Families(state.range(0) != 0);
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < c.aMonsters.size(); i++) {
            CGameAnimationType* p = c.aMonsters[i].get();
            RECT rFrame;
            POINT ptCenter;
            p->GetCurrentFrameRect(rFrame, ptCenter, 0);
            p->Render(&v, f.pMode, CVIDVNT_SURFACE_BACK, rFrame, c.aAt[i], ptCenter, 0, 0xFFFFFF, CLIP, FALSE,
                      FALSE, 0, 0);
            p->IncrementFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "monsters");
}
BENCHMARK(BM_DrawFamilies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cell or the four segments of each, with its flags, through the same FX
// calls made here, each cell around its own centre.
void BM_DrawFamilyCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    const bool bLarge = state.range(0) != 0;
    SFamilies& c = Families(bLarge);
    CVantorel& v = f.pArea->m_cVantorel;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        for (size_t i = 0; i < c.aMonsters.size(); i++) {
            auto* p = static_cast<CGameAnimationTypeCells*>(c.aMonsters[i].get());
            const DWORD dwFlags = p->RenderFlags(0, 0);
            const POINT& pt = c.aAt[i];
            const int nCells = bLarge ? CGameAnimationTypeMonsterLarge::SEGMENTS : 1;
            for (int s = 0; s < nCells; s++) {
                CVidCell* pCell = &p->m_currentVidCell[s];
                SIZE size;
                POINT ptCenter;
                pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
                pCell->GetCurrentFrameDimensions(&size, FALSE);
                const RECT rFrame = {0, 0, size.cx, size.cy};
                if (!v.PrepareFxSurface(rFrame, dwFlags, CVIDVNT_SURFACE_BACK, pt, ptCenter)) break;
                if (!v.LockFxSurface(rFrame, dwFlags)) continue;
                v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
                // The walls over a segment are those over its own rectangle.
                RECT rClip = CLIP;
                if (bLarge) p->GetScreenRect(rClip, pt, ptCenter, 0, size.cx, size.cy);
                v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, rClip, FALSE, dwFlags);
                v.UnlockFxSurface(dwFlags, nullptr, 0);
                v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
            }
            for (int s = 0; s < nCells; s++) p->m_currentVidCell[s].NextFrame();
        }
    }
    BenchCheckDrawn(state, f.pMode, "monsters' cells");
}
BENCHMARK(BM_DrawFamilyCellsDirectly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (int i = 0; i < CLASSES; i++) {
            const std::string sIndex = "/" + std::to_string(i);
            RecordRatioGoal(std::string("animation-make-") + NAMES[i].szGoal, "BM_Make" + sIndex,
                            "BM_BindAlone" + sIndex, 1.5);
        }
        RecordRatioGoal("animation-draw-100-monsters", "BM_DrawWolves", "BM_DrawCellsDirectly", 1.2);
        RecordRatioGoal("animation-draw-100-of-the-one-cell-families", "BM_DrawFamilies/0",
                        "BM_DrawFamilyCellsDirectly/0", 1.2);
        RecordRatioGoal("animation-draw-100-large-monsters", "BM_DrawFamilies/1", "BM_DrawFamilyCellsDirectly/1",
                        1.2);
    });
}
