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

// High enough that none lands while measured: every step moves and draws.
std::vector<CPointParticle> Cloud() {
    std::vector<CPointParticle> a;
    for (int i = 0; i < PARTICLES; i++) {
        a.emplace_back((20 + 4 * i) * S, (80 + i) * S, 1000000 * S, ((i & 1) ? 2 : -2) * S, S / 2, 0, 0x30C0F0, 3, 1,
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
    std::vector<CPointParticle> a = Cloud();
    for (auto _ : state) {
        for (CPointParticle& p : a) {
            p.Step();
            p.Render(aBuffer.data(), nPitch, rClip, CPointParticle::STYLE_POINTS, 1);
        }
        benchmark::ClobberMemory();
    }
    // The buffer starts black: a cloud drawn leaves points in it.
    if (std::all_of(aBuffer.begin(), aBuffer.end(), [](BYTE b) { return b == 0; }))
        state.SkipWithError("no particle was drawn");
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
