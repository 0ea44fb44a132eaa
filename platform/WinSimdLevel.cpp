/*
 * Picks the vector level once and hands out the stored answer afterwards. The processor's own
 * level is an upper bound that QV_SIMD can lower but not raise, and names and levels are converted
 * through one table.
 */
#include "WinSimdLevel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by the ESimdLevel values, so both must keep the same order.
const char* const LEVEL_NAMES[] = {"sse2", "ssse3", "avx2", "avx512"};
constexpr int LEVEL_COUNT = static_cast<int>(sizeof(LEVEL_NAMES) / sizeof(LEVEL_NAMES[0]));

int Detect() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // Each level also requires the instructions of the lower ones, so levels can be compared as
    // numbers.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3")) {
        return SIMD_AVX512;
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3")) return SIMD_AVX2;
    if (__builtin_cpu_supports("ssse3")) return SIMD_SSSE3;
#endif
    return SIMD_SSE2;
}

int Choose() {
    const int nDetected = PlatformSimdDetected();
    const char* psz = std::getenv("QV_SIMD");
    if (psz == nullptr || *psz == '\0') return nDetected;
    const int nNamed = PlatformSimdLevelFromName(psz);
    if (nNamed < 0) {
        std::fprintf(stderr, "QV_SIMD=%s names no level (sse2, ssse3, avx2, avx512); the processor's %s is used\n",
                     psz, PlatformSimdLevelName(nDetected));
        return nDetected;
    }
    // Takes the smaller: on an AVX2 machine (2), "ssse3" gives 1 and "avx512" stays at 2.
    return nNamed < nDetected ? nNamed : nDetected;
}

}  // namespace

int PlatformSimdDetected() {
    static const int s_nDetected = Detect();
    return s_nDetected;
}

int PlatformSimdLevel() {
    // Set at the first call, even with several threads asking; later changes to QV_SIMD have no
    // effect.
    static const int s_nLevel = Choose();
    return s_nLevel;
}

const char* PlatformSimdLevelName(int nLevel) {
    return nLevel >= 0 && nLevel < LEVEL_COUNT ? LEVEL_NAMES[nLevel] : "unknown";
}

int PlatformSimdLevelFromName(const char* pszName) {
    if (pszName == nullptr) return -1;
    for (int i = 0; i < LEVEL_COUNT; i++) {
        // The match is exact, so "AVX2" in capitals names no level.
        if (std::strcmp(pszName, LEVEL_NAMES[i]) == 0) return i;
    }
    return -1;
}
