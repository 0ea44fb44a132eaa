// Point particles stepped and drawn as points at 16, 24 and 32 bits, against
// a loop that stores the same pixels into the same buffer: a hundred
// sinking particles with trails of four, as a sparkle cloud leaves them.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchRatio.h"
#include "BenchTalvik.h"

#include <cstring>
#include <string>
#include <vector>

#include "video/TkParticle.h"

namespace {

constexpr int PARTICLES = 100;
constexpr int WIDTH = 512;
constexpr int HEIGHT = 256;
constexpr LONG S = 1 << CPOINTPARTICLE_SHIFT;

struct CBenchVideo {
    CBenchTalvik m_app;
    CVidVnt m_mode;
};

CBenchVideo& Video() {
    static CBenchVideo* s_pVideo = new CBenchVideo();
    return *s_pVideo;
}

void UseDepth(WORD nBits) {
    if (nBits != 24) {
        UseBenchDepth(Video().m_app, Video().m_mode, nBits);
        return;
    }
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof(f);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = 24;
    f.dwRBitMask = 0xFF0000;
    f.dwGBitMask = 0x00FF00;
    f.dwBBitMask = 0x0000FF;
    Video().m_mode.SetPixelFormat(f);
    Video().m_app.cVideo.m_nBitsPerPixel = 24;
    Video().m_app.cVideo.m_pCurrentVidMode = &Video().m_mode;
}

// Steps a cloud takes before it is put back where it started: a spark
// drifts two pixels sideways a step, and within these the cloud stays inside
// the buffer.
constexpr int CLOUD_STEPS = 24;

// Thirty-two pixels up and sinking a thousandth of a pixel a step, so that
// none lands while measured: every step moves and draws. The screen row is
// three quarters of the ground row less the height: the trails stay in rows
// 28 to 115 of the buffer's 256 and columns 2 to 506 of its 512 over the
// cloud's steps.
std::vector<CPointParticle> Cloud() {
    std::vector<CPointParticle> a;
    for (int i = 0; i < PARTICLES; i++) {
        a.emplace_back((56 + 4 * i) * S, (80 + i) * S, 32 * S, ((i & 1) ? 2 : -2) * S, S / 2, 0, 0x30C0F0, 3, 1,
                       CPointParticle::FLAG_CONSTANT_FALL);
        a.back().m_nSteps = 10;
    }
    return a;
}

void BM_ParticlesStepAndDraw(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    UseDepth(nBits);
    const LONG nPitch = WIDTH * (nBits / 8);
    std::vector<BYTE> aBuffer(static_cast<size_t>(nPitch) * HEIGHT, 0);
    const RECT rClip = {0, 0, WIDTH, HEIGHT};
    const std::vector<CPointParticle> aStart = Cloud();
    std::vector<CPointParticle> a = aStart;
    int nSteps = 0;
    for (auto _ : state) {
        // A copy of a hundred particles once in many steps: a sliver of what
        // is timed.
        if (++nSteps > CLOUD_STEPS) {
            a = aStart;
            nSteps = 1;
        }
        for (CPointParticle& p : a) {
            p.Step();
            p.Render(aBuffer.data(), nPitch, rClip, CPointParticle::STYLE_POINTS, 1);
        }
        benchmark::ClobberMemory();
    }
    // The buffer starts black; every spark of the last step drew its head
    // inside it.
    const int nBytes = nBits / 8;
    int nMissing = 0;
    for (const CPointParticle& p : a) {
        const LONG x = p.m_nX >> CPOINTPARTICLE_SHIFT;
        const LONG y = static_cast<LONG>((((3 * static_cast<LONGLONG>(p.m_nY)) >> 2) - p.m_nZ) >> CPOINTPARTICLE_SHIFT);
        if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) {
            nMissing++;
            continue;
        }
        const BYTE* pPixel = aBuffer.data() + static_cast<ptrdiff_t>(y) * nPitch + static_cast<ptrdiff_t>(x) * nBytes;
        nMissing += std::all_of(pPixel, pPixel + nBytes, [](BYTE b) { return b == 0; });
    }
    if (nMissing > 0) state.SkipWithError("a particle was not drawn inside the buffer");
}

// The same pixels (four points a particle) stored by a plain loop.
void BM_StoreSamePixels(benchmark::State& state) {
    const WORD nBits = static_cast<WORD>(state.range(0));
    const int nBytes = nBits / 8;
    const LONG nPitch = WIDTH * nBytes;
    std::vector<BYTE> aBuffer(static_cast<size_t>(nPitch) * HEIGHT, 0);
    std::vector<POINT> aPoints;
    for (int i = 0; i < PARTICLES; i++) {
        for (int k = 0; k < 4; k++) aPoints.push_back(POINT{(20 + 4 * i - 2 * k) % WIDTH, (60 + i + k) % HEIGHT});
    }
    const DWORD nPixel = 0x00F0C030;
    for (auto _ : state) {
        for (const POINT& pt : aPoints) {
            BYTE* p = aBuffer.data() + pt.y * nPitch + pt.x * nBytes;
            memcpy(p, &nPixel, static_cast<size_t>(nBytes));
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ParticlesStepAndDraw)->Arg(16)->Arg(24)->Arg(32);
BENCHMARK(BM_StoreSamePixels)->Arg(16)->Arg(24)->Arg(32);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, [] {
        for (const char* szBits : {"16", "24", "32"}) {
            RecordRatioGoal(std::string("particles-step-and-draw-") + szBits,
                            std::string("BM_ParticlesStepAndDraw/") + szBits,
                            std::string("BM_StoreSamePixels/") + szBits, 3.0);
        }
    });
}
