// The vector instruction level the drawing code may use: the highest the
// processor has, or lower when QV_SIMD names a lower one ("sse2", "ssse3",
// "avx2", "avx512"), so that one machine can run and measure the roads a
// processor without its newest instructions takes. Read once, at the first
// question; a name that is not a level is ignored with one line on stderr.
#pragma once

enum ESimdLevel {
    SIMD_SSE2 = 0,  // every x86-64 processor; the plain loops elsewhere
    SIMD_SSSE3 = 1,
    SIMD_AVX2 = 2,
    // AVX-512 with the byte permutes and the bit deposit the row copies use
    // and the parts the present's x86-64-v4 converters take.
    SIMD_AVX512 = 3,
};

// The level the drawing code uses now.
int PlatformSimdLevel();
// The highest level this processor has.
int PlatformSimdDetected();
// The level's name as QV_SIMD takes it.
const char* PlatformSimdLevelName(int nLevel);
// The level a QV_SIMD value names, or -1.
int PlatformSimdLevelFromName(const char* pszName);
