// Animations over the sample data's cells, against the work they stand on,
// measured in the same run:
//
// - making and deleting 100 animations of each class (the ogre with east
//   files, the troll with one file per group, the flames) against binding and
//   letting go of the same cell, header and bitmap names alone;
// - drawing 100 wolves (palette bitmap, shadow, walls redrawn) through the
//   area view against drawing the same cells with the same FX calls directly.
//
// Goals: making within 1.5 times the binding alone, drawing within 1.2 times
// the direct calls. The display is SDL's dummy driver in 32 bits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "Builder.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDraw.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "animations/GameAnimationType.h"
#include "animations/GameAnimationTypeMonster.h"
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

LRESULT BenchWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    CVntGame* pGame = nullptr;
    CGameArea* pArea = nullptr;
    CVidVnt* pMode = nullptr;

    SFixture() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sFolder = MakeBenchFolder("qvanimbench");
        const fs::path sData = sFolder / "data";
        if (!CBuilder::Build(fs::path(QV_SOURCE_DIR) / "data", sData)) abort();
        pApp = new CKestraTalvik();
        pGame = new CVntGame();
        pApp->m_pObjectGame = pGame;
        UseBenchFolder(*pApp, sFolder);
        if (!pApp->cDimm.AddToDirectoryList(CString((sData / "override").string().c_str()), TRUE)) abort();
        pGame->m_cPaletteBitmap.SetResRef(CResRef("MPALETTE"), FALSE);
        StartVideo();
        // The sample area, for its view and its walls.
        pArea = new CGameArea(0);
        pGame->m_gameAreas[0] = pArea;
        pArea->m_resRef = CResRef("AR0100");
        CResHandleARE cFile;
        cFile.SetResRef(CResRef("AR0100"), FALSE, TRUE);
        const BYTE* pData = cFile.Demand();
        if (pData == nullptr ||
            !pArea->Unmarshal(pData, static_cast<LONG>(cFile.GetRes()->GetResSizeActual()), FALSE)) {
            abort();
        }
        cFile.Release();
        pArea->m_cVantorel.SetViewport({0, 0, WIDTH, HEIGHT});
        pArea->m_cVisibility.SetAreaExplored();
        pArea->m_cVantorel.SetViewPosition(0, 0, TRUE);
        if (pArea->m_cVantorel.Render(pMode, CVIDVNT_SURFACE_BACK, 0, &pArea->m_cVisibility) != 1) abort();
    }

    void StartVideo() {
        g_nScreenWidth = WIDTH;
        g_nScreenHeight = HEIGHT;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = BenchWindowProc;
        wc.lpszClassName = "AnimationBenchWindow";
        RegisterClassExA(&wc);
        HWND hWnd = CreateWindowExA(0, "AnimationBenchWindow", "animations", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT,
                                    nullptr, nullptr, nullptr, nullptr);
        pApp->m_wnd.Attach(hWnd);
        const PLATFORMDISPLAYMODE mode = {static_cast<DWORD>(WIDTH), static_cast<DWORD>(HEIGHT), 32, 60, FALSE};
        PlatformSetFakeDisplayModes(&mode, 1);
        WritePrivateProfileStringA("Program Options", "BitsPerPixel", "32", pApp->GetIniFileName());
        pApp->m_bFullScreen = pApp->m_bFullScreenRequested = 1;
        if (!pApp->cVideo.Initialize(hWnd, 1)) abort();
        pMode = static_cast<CVidVnt*>(pApp->cVideo.GetVidMode(0));
        if (pMode == nullptr || !pMode->Activate(nullptr, hWnd, TRUE)) abort();
        pApp->cVideo.cSoftBlt.SelectRoutines();
    }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

// The names one animation of each class binds, as the reference binds them.
struct SNames {
    WORD nId;
    const char* szGoal;
    std::vector<const char*> aCells;
    std::vector<const char*> aBitmaps;
};
const SNames NAMES[] = {
    {0x7000, "ogre", {"MOGHG1", "MOGHG2", "MOGHG1E", "MOGHG2E"}, {}},
    {0x7F00, "troll", {"MTROG1", "MTROG2"}, {}},
    {0x0000, "flames", {"SPFLAMES"}, {}},
};

void BM_Make(benchmark::State& state) {
    Fixture();
    const SNames& n = NAMES[state.range(0)];
    for (auto _ : state) {
        std::vector<std::unique_ptr<CGameAnimationType>> a;
        for (int i = 0; i < COUNT; i++) a.emplace_back(CGameAnimationType::Create(n.nId, COLORS, 2));
        benchmark::DoNotOptimize(a.data());
    }
}
BENCHMARK(BM_Make)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The same cells and random-base bitmaps bound and let go, and the same
// palette made and filled, without an animation object round them.
void BM_BindAlone(benchmark::State& state) {
    Fixture();
    const SNames& n = NAMES[state.range(0)];
    CVidBitmap* pGradient = CGameAnimationType::GetPaletteBitmap();
    for (auto _ : state) {
        for (int i = 0; i < COUNT; i++) {
            std::vector<std::unique_ptr<CVidCell>> aCells;
            for (const char* sz : n.aCells) {
                aCells.emplace_back(new CVidCell());
                aCells.back()->SetResRef(CResRef(sz), FALSE, TRUE);
            }
            std::unique_ptr<CVidBitmap> aBases[CGameAnimationType::RANDOM_BASE_TABLES];
            for (int b = 0; b < CGameAnimationType::RANDOM_BASE_TABLES; b++) {
                aBases[b].reset(new CVidBitmap());
                char szName[9];
                snprintf(szName, sizeof(szName), "RNDBASE%d", b + 1);
                aBases[b]->SetResRef(CResRef(szName), FALSE);
            }
            if (n.nId == 0x7000) {
                CVidPalette cPalette(CVidPalette::TYPE_RANGE);
                for (BYTE r = 0; r < 7; r++) cPalette.FillRangeFromBitmap(r, COLORS[r], *pGradient);
                for (auto& p : aCells) p->SetPalette(cPalette);
            }
            benchmark::DoNotOptimize(aCells.data());
        }
    }
}
BENCHMARK(BM_BindAlone)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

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
}
BENCHMARK(BM_DrawWolves)->Unit(benchmark::kMicrosecond);

// The same cells, flags and palette bitmap, through the same FX calls made
// here.
void BM_DrawCellsDirectly(benchmark::State& state) {
    SFixture& f = Fixture();
    static SPack s_cPack;
    CVantorel& v = f.pArea->m_cVantorel;
    for (auto _ : state) {
        for (size_t i = 0; i < s_cPack.aWolves.size(); i++) {
            auto* p = static_cast<CGameAnimationTypeMonster*>(s_cPack.aWolves[i].get());
            CVidCell* pCell = p->m_currentVidCell;
            SIZE size;
            POINT ptCenter;
            pCell->GetCurrentFrameCenter(&ptCenter, FALSE);
            pCell->GetCurrentFrameDimensions(&size, FALSE);
            const RECT rFrame = {0, 0, size.cx, size.cy};
            const DWORD dwFlags = p->RenderFlags(0, 0);
            const POINT& pt = s_cPack.aAt[i];
            if (!v.PrepareFxSurface(rFrame, dwFlags, CVIDVNT_SURFACE_BACK, pt, ptCenter)) continue;
            if (!v.LockFxSurface(rFrame, dwFlags)) continue;
            CVidBitmap& cBitmap = p->m_paletteBitmap;
            const BOOL bBitmap = cBitmap.DemandResource();
            if (bBitmap) {
                CResBitmap* pRes = cBitmap.m_resBitmap.GetRes();
                pCell->SetPaletteEntries(reinterpret_cast<const CVidPalEntry*>(pRes->GetColorTable()),
                                         pRes->GetColorCount(), CVidPalette::TYPE_NORMAL);
            }
            v.RenderCellOnFx(pCell, ptCenter.x, ptCenter.y, dwFlags, 0);
            if (bBitmap) {
                pCell->SetPaletteEntries(nullptr, 0, CVidPalette::TYPE_NORMAL);
                cBitmap.ReleaseResource();
            }
            v.RenderClippingPolysOnFx(pt.x, pt.y, 0, ptCenter, CLIP, FALSE, dwFlags);
            v.UnlockFxSurface(dwFlags, nullptr, 0);
            v.BltFxToBack(CVIDVNT_SURFACE_BACK, rFrame, pt.x, pt.y, ptCenter.x, ptCenter.y, dwFlags);
            pCell->NextFrame();
        }
    }
}
BENCHMARK(BM_DrawCellsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (int i = 0; i < 3; i++) {
            const std::string sIndex = "/" + std::to_string(i);
            RecordRatioGoal(std::string("animation-make-") + NAMES[i].szGoal, "BM_Make" + sIndex,
                            "BM_BindAlone" + sIndex, 1.5);
        }
        RecordRatioGoal("animation-draw-100-monsters", "BM_DrawWolves", "BM_DrawCellsDirectly", 1.2);
    });
}
