// Whether a draw reached the back surface: before a timed loop the surface
// is filled with one byte, and after it the pixels that no longer hold that
// byte in every channel are counted. Filling first keeps an earlier draw of
// the same picture from passing for this one.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "video/TkVidVnt.h"

const unsigned char BENCH_UNDRAWN_BYTE = 0x5B;

inline bool BenchFillBack(CVidMode* pMode) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    if (!pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr)) return false;
    const size_t nRow = static_cast<size_t>(d.dwWidth) * (d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; y++)
        std::memset(static_cast<unsigned char*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch, BENCH_UNDRAWN_BYTE,
                    nRow);
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
    return true;
}

// The pixels drawn since BenchFillBack; -1 when the surface did not lock.
inline long BenchCountDrawn(CVidMode* pMode) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    if (!pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr)) return -1;
    const DWORD nBytes = d.ddpfPixelFormat.dwRGBBitCount / 8;
    long nDrawn = 0;
    for (DWORD y = 0; y < d.dwHeight; y++) {
        const unsigned char* pRow = static_cast<const unsigned char*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch;
        for (DWORD x = 0; x < d.dwWidth; x++) {
            bool bDrawn = false;
            for (DWORD b = 0; b < nBytes; b++) bDrawn |= pRow[x * nBytes + b] != BENCH_UNDRAWN_BYTE;
            nDrawn += bDrawn;
        }
    }
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
    return nDrawn;
}

// Before a timed loop: false (the run failed) when the surface did not lock.
inline bool BenchStartDrawCheck(benchmark::State& state, CVidMode* pMode) {
    if (BenchFillBack(pMode)) return true;
    state.SkipWithError("the back surface did not lock");
    return false;
}

// After it: the run fails when nothing reached the back surface.
inline void BenchCheckDrawn(benchmark::State& state, CVidMode* pMode, const char* szWhat) {
    const long nDrawn = BenchCountDrawn(pMode);
    printf("%s: %ld pixels drawn\n", szWhat, nDrawn);
    if (nDrawn <= 0) state.SkipWithError("nothing was drawn on the back surface");
}
