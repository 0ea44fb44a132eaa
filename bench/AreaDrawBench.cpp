// Drawing an 800x600 view of the sample outdoor area (its tiles, the pond's
// overlay beneath them, the fog of war) in four regimes, against memcpy of the
// view's bytes measured in the same run (each iteration times both):
//
// - cached: every visible tile's finished picture is in the tile cache, so a
//   frame is one 64 by 64 copy per cell;
// - light: the area light changes every frame (dawn), so every cached picture
//   is drawn afresh;
// - exhausted: the tile cache has no entry left, so every tile is composed in
//   the FX surface each frame;
// - walking: a viewer walks across the view, so the fog around it changes and
//   the tiles it touches are drawn afresh.
//
// Counters: "ratio" = frame time over memcpy time, "ms" the mean frame time.
// Goals: the cached frame within 3 times memcpy, and every regime's frame
// under 4 ms (a quarter of a 60 fps frame). The display is SDL's dummy
// driver in 32 bits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "AreaWriter.h"
#include "BenchFolder.h"
#include "BenchLoadArea.h"
#include "BenchBackSurface.h"
#include "BenchRatio.h"
#include "BenchTalvik.h"
#include "BitmapWriter.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "MosaicWriter.h"
#include "TileLayoutWriter.h"
#include "WinDraw.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "WinWindow.h"
#include "areas/GameArea.h"
#include "areas/VRamTileCache.h"
#include "areas/Vantorel.h"
#include "game/VntGame.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

namespace fs = std::filesystem;

const LONG WIDTH = 800;
const LONG HEIGHT = 600;

struct SFixture {
    fs::path sFolder;
    CKestraTalvik* pApp = nullptr;
    CVntGame* pGame = nullptr;
    CGameArea* pArea = nullptr;
    CVidVnt* pMode = nullptr;
    std::vector<BYTE> aFrom;
    std::vector<BYTE> aTo;

    SFixture() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        sFolder = MakeBenchFolder("qvdrawbench");
        pApp = new CKestraTalvik();
        pGame = new CVntGame();
        pApp->m_pObjectGame = pGame;
        std::string sError;
        std::vector<uint8_t> a;
        if (!CAreaWriter::AreaFromJson(BenchSource("areas/AR0700.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "AR0700.ARE", a);
        if (!CTileLayoutWriter::TileLayoutFromJson(BenchSource("areas/AR0700.wed.json"), a, sError)) abort();
        WriteBenchFile(sFolder / "AR0700.WED", a);
        SBitmapSource cBitmap;
        if (!CBitmapWriter::BitmapFromJson(BenchSource("areas/AR0700SR.json"), cBitmap, sError)) abort();
        WriteBenchFile(sFolder / "AR0700SR.BMP", CBitmapWriter::WriteBitmap(cBitmap));
        for (const char* szSet : {"AR0700", "AR0700W", "AR0700WR"}) {
            std::vector<STileSource> aTiles;
            if (!CMosaicWriter::TilesFromJson(BenchSource(std::string("art/") + szSet + ".json"), aTiles, sError))
                abort();
            WriteBenchFile(sFolder / (std::string(szSet) + ".TIS"), CMosaicWriter::WriteTileSet(aTiles));
        }
        UseBenchFolder(*pApp, sFolder);
        StartVideo();
        // The tile cache aims at one and a half screens of tiles, as the
        // application sets it for this size.
        g_nTileSurfaces = static_cast<WORD>(((WIDTH + 63) / 64 + 1) * ((HEIGHT + 63) / 64 + 1) * 3 / 2);
        pArea = LoadBenchArea(pGame, "AR0700");
        pArea->m_cVantorel.SetViewport({0, 0, WIDTH, HEIGHT});
        pArea->m_cVisibility.SetAreaExplored();
        const size_t nBytes = static_cast<size_t>(WIDTH) * HEIGHT * 4;
        aFrom.assign(nBytes, 7);
        aTo.assign(nBytes, 0);
    }

    void StartVideo() {
        g_nTileSurfaces = static_cast<WORD>(((WIDTH + 63) / 64 + 1) * ((HEIGHT + 63) / 64 + 1) * 3 / 2);
        pMode = StartBenchVideo(*pApp, "DrawBenchWindow", WIDTH, HEIGHT);
    }

    CVantorel& View() { return pArea->m_cVantorel; }
};

SFixture& Fixture() {
    static SFixture* s_pFixture = new SFixture();
    return *s_pFixture;
}

using Clock = std::chrono::steady_clock;

// Runs the frames, each followed by the reference copy, and reports both.
template <class FBefore>
void RunFrames(benchmark::State& state, const char* szGoal, FBefore before, double fGoalRatio) {
    SFixture& f = Fixture();
    CVantorel& v = f.View();
    double fFrame = 0;
    double fCopy = 0;
    int64_t n = 0;
    if (!BenchStartDrawCheck(state, f.pMode)) return;
    for (auto _ : state) {
        before(v);
        const auto t0 = Clock::now();
        if (v.Render(f.pMode, CVIDVNT_SURFACE_BACK, 0, &f.pArea->m_cVisibility) != 1) abort();
        const auto t1 = Clock::now();
        std::memcpy(f.aTo.data(), f.aFrom.data(), f.aTo.size());
        benchmark::DoNotOptimize(f.aTo.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        fFrame += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
        n++;
    }
    if (n == 0) return;
    // The frames covered the view, and the copy they are held to copied.
    const long nDrawn = BenchCountDrawn(f.pMode);
    printf("%s: %ld of %ld pixels drawn\n", szGoal, nDrawn, static_cast<long>(WIDTH * HEIGHT));
    if (nDrawn < static_cast<long>(WIDTH * HEIGHT) / 2) {
        state.SkipWithError("the frames left the view undrawn");
        return;
    }
    if (f.aTo.empty() || f.aTo.front() != f.aFrom.front() || f.aTo.back() != f.aFrom.back() ||
        f.aTo[f.aTo.size() / 2] != f.aFrom[f.aFrom.size() / 2]) {
        state.SkipWithError("the reference copy did not copy");
        return;
    }
    state.counters["ms"] = fFrame / n * 1000.0;
    state.counters["memcpy ms"] = fCopy / n * 1000.0;
    state.counters["ratio"] = fCopy > 0 ? fFrame / fCopy : 0;
    if (fGoalRatio > 0 && fCopy > 0)
        RecordGoal(std::string(szGoal) + "-against-memcpy", fFrame / fCopy, fGoalRatio, " times");
    RecordGoal(std::string(szGoal) + "-frame", fFrame / n * 1000.0, 4, " ms");
}

void BM_DrawAllCached(benchmark::State& state) {
    Fixture().View().SetViewPosition(200, 150, TRUE);
    RunFrames(
        state, "area-draw-cached", [](CVantorel&) {}, 3);
}
BENCHMARK(BM_DrawAllCached)->Unit(benchmark::kMillisecond);

void BM_DrawLightChanging(benchmark::State& state) {
    Fixture().View().SetViewPosition(200, 150, TRUE);
    BOOL bBright = FALSE;
    RunFrames(
        state, "area-draw-light-changing",
        [&bBright](CVantorel& v) {
            // Another area light every frame, as dawn steps it.
            bBright = !bBright;
            v.m_rgbDayNight = bBright ? 0xF0F0F0 : 0xE0E0E0;
        },
        0);
    Fixture().View().m_rgbDayNight = CVantorel::RGB_WHITE;
}
BENCHMARK(BM_DrawLightChanging)->Unit(benchmark::kMillisecond);

void BM_DrawCacheExhausted(benchmark::State& state) {
    SFixture& f = Fixture();
    CVantorel& v = f.View();
    v.SetViewPosition(200, 150, TRUE);
    // Every entry is taken: the view's tiles get none.
    v.ReleaseTileCache();
    CVRamTileCache cEmpty;
    v.SetTileCache(&cEmpty);
    v.m_bRefreshTiles = TRUE;
    RunFrames(
        state, "area-draw-cache-exhausted", [](CVantorel&) {}, 0);
    v.ReleaseTileCache();
    v.SetTileCache(&f.pGame->m_cTileCache);
    v.m_bRefreshTiles = TRUE;
}
BENCHMARK(BM_DrawCacheExhausted)->Unit(benchmark::kMillisecond);

void BM_DrawFogWhileWalking(benchmark::State& state) {
    SFixture& f = Fixture();
    CVantorel& v = f.View();
    v.SetViewPosition(200, 150, TRUE);
    CVisibilityMap& cFog = f.pArea->m_cVisibility;
    const LONG nViewer = 1;
    POINT pt = {300, 500};
    cFog.AddCharacter(pt, nViewer, f.pArea->m_terrainTable);
    LONG dx = 8;
    RunFrames(
        state, "area-draw-fog-walking",
        [&](CVantorel&) {
            POINT ptNext = {pt.x + dx, pt.y};
            if (ptNext.x > 900 || ptNext.x < 300) {
                dx = -dx;
                ptNext.x = pt.x + dx;
            }
            cFog.UpdateCharacter(pt, ptNext, nViewer, f.pArea->m_terrainTable);
            pt = ptNext;
        },
        0);
    cFog.RemoveCharacter(pt, nViewer);
}
BENCHMARK(BM_DrawFogWhileWalking)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
