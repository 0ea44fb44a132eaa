// Polygon span fills against memcpy of the same bytes, measured in the same
// run: a wall-sized polygon filled solid, checkered and tinted at 16, 24 and 32
// bits, through the edge cache and, for comparison, with the edges rebuilt.
// The counter "ratio" is fill time over the time memcpy takes for as many bytes
// as the polygon covers (a checkerboard writes half of them).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "BenchTalvik.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "video/TkVidPoly.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

struct CBenchVideo {
    CBenchTalvik m_app;
    CVidVnt m_mode;

    void UseDepth(WORD nBits) { UseBenchDepth(m_app, m_mode, nBits); }
};

CBenchVideo& Video() {
    static CBenchVideo* s_pVideo = new CBenchVideo();
    return *s_pVideo;
}

// A wall-like polygon on a 640 by 480 area: a wide, slanted hexagon.
const CVidPolyVertex kWall[] = {{40, 60}, {420, 20}, {600, 140}, {560, 430}, {180, 460}, {20, 300}};

const RECT kClip = {0, 0, 640, 480};

// Times a fill against memcpy of the bytes it covers, each iteration both.
template <class TFill>
void MeasureAgainstMemcpy(benchmark::State& state, WORD nBits, TFill fill) {
    Video().UseDepth(nBits);
    const LONG nPitch = 640 * (nBits / 8);
    std::vector<BYTE> lTarget(static_cast<size_t>(nPitch) * 480, 0x40);
    // The bytes of the polygon, counted once with a solid fill.
    std::vector<BYTE> lCount(lTarget.size(), 0);
    CVidPoly whole;
    whole.SetVertices(kWall, 6);
    whole.Fill(lCount.data(), nPitch, kClip, 0xFFFFFFFF, CVIDPOLY_SOLID | CVIDPOLY_FRESH_EDGES, {0, 0});
    size_t nCovered = 0;
    for (BYTE b : lCount) nCovered += b != 0;
    std::vector<BYTE> lSource(nCovered, 0x33), lCopy(nCovered);
    double fFill = 0, fCopy = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        fill(lTarget.data(), nPitch, 0x00FFFFFF);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(lCopy.data(), lSource.data(), nCovered);
        benchmark::DoNotOptimize(lCopy.data());
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        fFill += std::chrono::duration<double>(t1 - t0).count();
        fCopy += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nCovered));
    state.counters["ratio"] = fCopy > 0 ? fFill / fCopy : 0;
    state.counters["bytes"] = static_cast<double>(nCovered);
    // The target starts in one grey: the fill changed it, and the copy it
    // is held to copied.
    size_t nChanged = 0;
    for (BYTE b : lTarget) nChanged += b != 0x40;
    if (nCovered == 0 || nChanged == 0 || lCopy.front() != lSource.front() || lCopy.back() != lSource.back())
        state.SkipWithError("the polygon was not filled");
}

// Edge-table fill; args: depth, flags, edges rebuilt (1) or cached (0).
void BM_PolygonFill(benchmark::State& state) {
    const DWORD dwFlags = static_cast<DWORD>(state.range(1)) | (state.range(2) ? CVIDPOLY_FRESH_EDGES : 0);
    CVidPoly poly;
    poly.SetVertices(kWall, 6);
    MeasureAgainstMemcpy(state, static_cast<WORD>(state.range(0)), [&](BYTE* p, LONG nPitch, DWORD nColor) {
        poly.Fill(p, nPitch, kClip, nColor, dwFlags, {0, 0});
    });
}

void FillArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "flags", "fresh"});
    for (int nBits : {16, 24, 32})
        for (int nFlags : {CVIDPOLY_SOLID, 0, CVIDPOLY_LUMINANCE}) b->Args({nBits, nFlags, 0});
    for (int nBits : {16, 24, 32}) b->Args({nBits, CVIDPOLY_SOLID, 1});
}

BENCHMARK(BM_PolygonFill)->Apply(FillArgs);

// The convex fill of the same polygon, solid.
void BM_PolygonFillConvex(benchmark::State& state) {
    CVidPoly poly;
    poly.SetVertices(kWall, 6);
    MeasureAgainstMemcpy(state, static_cast<WORD>(state.range(0)), [&](BYTE* p, LONG nPitch, DWORD nColor) {
        poly.FillConvex(p, nPitch, kClip, nColor, CVIDPOLY_SOLID, {0, 0});
    });
}

BENCHMARK(BM_PolygonFillConvex)->Arg(16)->Arg(24)->Arg(32);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
