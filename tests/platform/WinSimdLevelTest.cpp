// The drawing code's vector level: the processor's own, or the lower one
// QV_SIMD names, so that CI runs the copies' reference tests on every road a
// processor may take (tests/platform/CMakeLists.txt runs them once a level).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "WinSimdLevel.h"

TEST(SimdLevelTest, EveryLevelIsNamedAndOtherNamesAreNone) {
    for (int n = SIMD_SSE2; n <= SIMD_AVX512; n++) {
        EXPECT_EQ(PlatformSimdLevelFromName(PlatformSimdLevelName(n)), n) << PlatformSimdLevelName(n);
    }
    for (const char* psz : {"", "AVX2", "avx", "avx5120", "sse"}) EXPECT_EQ(PlatformSimdLevelFromName(psz), -1) << psz;
    EXPECT_EQ(PlatformSimdLevelFromName(nullptr), -1);
}

TEST(SimdLevelTest, TheLevelIsTheNamedCapOrTheProcessorsOwn) {
    const char* psz = std::getenv("QV_SIMD");
    const int nNamed = psz != nullptr ? PlatformSimdLevelFromName(psz) : -1;
    const int nDetected = PlatformSimdDetected();
    const int nExpected = nNamed < 0 ? nDetected : std::min(nNamed, nDetected);
    EXPECT_EQ(PlatformSimdLevel(), nExpected) << "QV_SIMD=" << (psz != nullptr ? psz : "(unset)") << ", processor "
                                              << PlatformSimdLevelName(nDetected);
}
