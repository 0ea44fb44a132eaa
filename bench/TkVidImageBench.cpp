// Image drawing against references measured in the same run.
//
// Cells: a 100 by 150 run-length frame drawn with CVidCell::RenderToBuffer in
// every mode at 16, 24 and 32 bits (palette realisation included), against a
// plain palette-lookup copy of the same pixels (one lookup and one store a
// pixel, the transparent ones skipped). Counters: "px/s" for the cell and
// "ratio" = cell time over reference time.
//
// Tiles and mosaics: a screen of 64 by 64 tiles and a 640 by 480 mosaic of
// 64-pixel blocks, each tile or block with its own palette realisation,
// against memcpy of the same bytes of pixels. Counter "ratio" = drawing time
// over memcpy time.
#include <benchmark/benchmark.h>
#include <filesystem>

#include "BenchRatio.h"
#include "BenchTalvik.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CellWriter.h"
#include "KeyFileWriter.h"
#include "TkTalvik.h"
#include "WinFiles.h"
#include "base/TkAlias.h"
#include "video/TkVidPal.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidImageRows.h"

namespace {

const int W = 100;
const int H = 150;

// A creature-like frame: an upright oval of colours with a run of shadow at
// its feet, transparent around it.
std::vector<uint8_t> FramePixels() {
    std::vector<uint8_t> a(W * H, 0);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            double dx = (x - 50) / 42.0, dy = (y - 70) / 68.0;
            if (dx * dx + dy * dy <= 1.0) a[y * W + x] = static_cast<uint8_t>(2 + (x * 7 + y * 3) % 200);
            if (y >= 140 && x >= 20 && x < 80) a[y * W + x] = 1;
        }
    }
    return a;
}

// The application, a mode of the depth and the cell, made once.
struct CBenchImages {
    CBenchTalvik m_app;
    CVidVnt m_mode;
    CVidCell* m_pCell = nullptr;
    std::vector<uint8_t> m_aPixels = FramePixels();

    CBenchImages() {
        char szTemplate[] = "/tmp/qvimagebenchXXXXXX";
        std::string sBase = mkdtemp(szTemplate);
        SetBaseFolder(sBase.c_str());
        std::filesystem::create_directory(sBase + "/override");
        m_app.m_lAliases.Add(new CAlias(CString(("hd0:=" + sBase).c_str())));
        WriteWholeFile(sBase + "/Talvik.key", CKeyFileWriter::WriteLooseFolderKey(1012));
        m_app.cDimm.ReadKeyTable();
        SCellSource c;
        for (int i = 0; i < 256; i++) {
            c.aPalette[i * 4] = static_cast<uint8_t>(i);
            c.aPalette[i * 4 + 1] = static_cast<uint8_t>(255 - i);
            c.aPalette[i * 4 + 2] = static_cast<uint8_t>(i * 3);
        }
        SCellFrameSource f;
        f.nWidth = W;
        f.nHeight = H;
        f.nCenterX = 0;
        f.nCenterY = 0;
        f.aPixels = m_aPixels;
        c.aFrames.push_back(f);
        c.aSequences = {{0}};
        WriteWholeFile(sBase + "/override/BENCH.BAM", CCellWriter::WriteCell(c));
        m_app.cDimm.AddToDirectoryList("hd0:\\override\\", TRUE);
        m_pCell = new CVidCell("BENCH", FALSE);
        // Load the cell now: its folder goes when the run ends.
        m_pCell->GetSequenceCount(FALSE);
        s_sFolder = sBase;
        std::atexit([] { (void)system(("rm -rf '" + s_sFolder + "'").c_str()); });
    }
    static std::string s_sFolder;

    void UseDepth(WORD nBits) { UseBenchDepth(m_app, m_mode, nBits); }
};

std::string CBenchImages::s_sFolder;

CBenchImages& Images() {
    static CBenchImages* s_pImages = new CBenchImages();
    return *s_pImages;
}

template <class TPixel>
void LookupCopy(const std::vector<uint8_t>& aPixels, const DWORD* pTable, BYTE* pDest, LONG nPitch) {
    for (int y = 0; y < H; y++) {
        TPixel* d = reinterpret_cast<TPixel*>(pDest + static_cast<ptrdiff_t>(y) * nPitch);
        const uint8_t* s = &aPixels[static_cast<size_t>(y) * W];
        for (int x = 0; x < W; x++) {
            if (s[x] != 0) d[x] = static_cast<TPixel>(pTable[s[x]]);
        }
    }
}

void LookupCopy24(const std::vector<uint8_t>& aPixels, const DWORD* pTable, BYTE* pDest, LONG nPitch) {
    for (int y = 0; y < H; y++) {
        BYTE* d = pDest + static_cast<ptrdiff_t>(y) * nPitch;
        const uint8_t* s = &aPixels[static_cast<size_t>(y) * W];
        for (int x = 0; x < W; x++, d += 3) {
            if (s[x] != 0) std::memcpy(d, &pTable[s[x]], 3);
        }
    }
}

void BM_CellRender(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    static const DWORD s_aFlags[] = {0, CVIDCELL_SHADOW, CVIDCELL_BRIGHTEST, CVIDIMG_TRANSLUCENT, CVIDCELL_BLEND};
    const DWORD dwFlags = s_aFlags[state.range(1)];
    CBenchImages& b = Images();
    b.UseDepth(nBits);
    g_bTranslucentShadows = TRUE;
    g_bTranslucentBlts = TRUE;
    const LONG nPitch = W * (nBits / 8);
    std::vector<BYTE> aDest(static_cast<size_t>(nPitch) * H, 0x40), aRef(aDest.size(), 0x40);
    DWORD aTable[256];
    for (int i = 0; i < 256; i++) aTable[i] = static_cast<DWORD>(i * 0x010203);
    double fCell = 0, fRef = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        b.m_pCell->RenderToBuffer(aDest.data(), nPitch, W, H, 0, 0, dwFlags, 96);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        if (nBits == 16) LookupCopy<WORD>(b.m_aPixels, aTable, aRef.data(), nPitch);
        if (nBits == 24) LookupCopy24(b.m_aPixels, aTable, aRef.data(), nPitch);
        if (nBits == 32) LookupCopy<DWORD>(b.m_aPixels, aTable, aRef.data(), nPitch);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fCell += std::chrono::duration<double>(t1 - t0).count();
        fRef += std::chrono::duration<double>(t2 - t1).count();
    }
    const double fPixels = static_cast<double>(W) * H * static_cast<double>(state.iterations());
    state.counters["px/s"] = benchmark::Counter(fPixels / fCell);
    state.counters["ref px/s"] = benchmark::Counter(fPixels / fRef);
    state.counters["ratio"] = fCell / fRef;
    // Both buffers start in one grey: the cell and the copy each drew on it.
    auto Drawn = [](const std::vector<BYTE>& a) {
        return std::any_of(a.begin(), a.end(), [](BYTE n) { return n != 0x40; });
    };
    if (!Drawn(aDest) || !Drawn(aRef)) state.SkipWithError("the cell or its reference drew nothing");
}
BENCHMARK(BM_CellRender)
    ->ArgNames({"bits", "mode"})
    ->ArgsProduct({{16, 24, 32}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

// Whether the pixels at a few points of a block drawn at pScreen hold the
// pixel table's entries for the block's indices, as the copy of each row
// must.
bool SampleMatches(const BYTE* pScreen, LONG nPitch, int nBytes, const uint8_t* pIndices) {
    static const POINT s_aAt[] = {{0, 0}, {5, 3}, {63, 17}, {31, 63}};
    for (const POINT& pt : s_aAt) {
        const DWORD nPixel = g_rgbPixelTable[pIndices[pt.y * 64 + pt.x]];
        if (std::memcmp(pScreen + pt.y * nPitch + pt.x * nBytes, &nPixel, static_cast<size_t>(nBytes)) != 0)
            return false;
    }
    return true;
}

// A screen's worth of 64 by 64 tiles (10 by 8), each realising its palette.
void BM_TilesAgainstMemcpy(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    CBenchImages& b = Images();
    b.UseDepth(nBits);
    const int nBytes = nBits / 8;
    const LONG nPitch = 640 * nBytes;
    std::vector<BYTE> aScreen(static_cast<size_t>(nPitch) * 512), aCopy(aScreen.size());
    std::vector<BYTE> aSource(aScreen.size(), 0x5A);
    std::vector<uint8_t> aTile(4096);
    for (int i = 0; i < 4096; i++) aTile[i] = static_cast<uint8_t>(i * 13);
    std::vector<CVidPalEntry> aPalette(256);
    for (int i = 0; i < 256; i++) aPalette[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 200, 0};
    CVidPalette cPalette;
    cPalette.SetPalette(aPalette.data(), 256, CVidPalette::TYPE_NORMAL);
    double fTiles = 0, fCopy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int ty = 0; ty < 8; ty++) {
            for (int tx = 0; tx < 10; tx++) {
                cPalette.Realize(g_rgbPixelTable, nBits, CVIDPAL_KEEP_GREEN_ZERO, nullptr, 255);
                VidTileRowsAt(nBits, aScreen.data() + static_cast<ptrdiff_t>(ty) * 64 * nPitch + tx * 64 * nBytes,
                              nPitch, aTile.data(), nullptr, 64, 64, 0, false, 0, g_rgbPixelTable);
            }
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(aCopy.data(), aSource.data(), aCopy.size());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fTiles += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = fTiles / fCopy;
    // The last tile drawn and the copy, each against what it copied.
    const BYTE* pLast = aScreen.data() + static_cast<ptrdiff_t>(7) * 64 * nPitch + 9 * 64 * nBytes;
    if (!SampleMatches(pLast, nPitch, nBytes, aTile.data()) || aCopy.front() != aSource.front() ||
        aCopy.back() != aSource.back()) {
        state.SkipWithError("a tile's pixels do not match its indices");
    }
}
BENCHMARK(BM_TilesAgainstMemcpy)->ArgName("bits")->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

// A 640 by 480 mosaic of 64-pixel blocks, each realising its own palette.
void BM_MosaicAgainstMemcpy(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    CBenchImages& b = Images();
    b.UseDepth(nBits);
    const int nBytes = nBits / 8;
    const LONG nPitch = 640 * nBytes;
    std::vector<BYTE> aScreen(static_cast<size_t>(nPitch) * 480), aCopy(aScreen.size());
    std::vector<BYTE> aSource(aScreen.size(), 0x5A);
    std::vector<uint8_t> aBlock(4096);
    for (int i = 0; i < 4096; i++) aBlock[i] = static_cast<uint8_t>(i * 7);
    std::vector<CVidPalEntry> aPalette(256);
    for (int i = 0; i < 256; i++) aPalette[i] = {static_cast<BYTE>(i), 90, static_cast<BYTE>(255 - i), 0};
    CVidPalette cPalette;
    cPalette.SetPalette(aPalette.data(), 256, CVidPalette::TYPE_NORMAL);
    double fMosaic = 0, fCopy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int by = 0; by < 480; by += 64) {
            for (int bx = 0; bx < 640; bx += 64) {
                int bh = std::min(64, 480 - by);
                cPalette.Realize(g_rgbPixelTable, nBits, CVIDPAL_KEEP_GREEN_ZERO, nullptr, 255);
                VidIndexedRowsAt(nBits, aScreen.data() + static_cast<ptrdiff_t>(by) * nPitch + bx * nBytes, nPitch,
                                 aBlock.data(), 64, bh, 0, g_rgbPixelTable);
            }
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(aCopy.data(), aSource.data(), aCopy.size());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fMosaic += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = fMosaic / fCopy;
    const BYTE* pFirst = aScreen.data();
    if (!SampleMatches(pFirst, nPitch, nBytes, aBlock.data()) || aCopy.front() != aSource.front() ||
        aCopy.back() != aSource.back()) {
        state.SkipWithError("a block's pixels do not match its indices");
    }
}
BENCHMARK(BM_MosaicAgainstMemcpy)->ArgName("bits")->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
