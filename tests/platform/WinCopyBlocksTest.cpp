// Blocks gathered from apart into one buffer: every size (below one vector,
// between the widths, not a whole number of them), every count, from
// sources at odd addresses, land byte for byte where they belong and not a
// byte beyond.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinCopyBlocks.h"

namespace {

TEST(CopyBlocksTest, GatheredBlocksLandInOrderAndNothingBeyond) {
    const size_t anSizes[] = {1, 7, 8, 15, 16, 17, 31, 32, 33, 48, 100, 127, 128, 129, 264};
    const size_t anCounts[] = {0, 1, 2, 5, 64, 65};
    const size_t GUARD = 40;
    for (size_t nSize : anSizes) {
        for (size_t nCount : anCounts) {
            SCOPED_TRACE("size " + std::to_string(nSize) + " count " + std::to_string(nCount));
            // Each block at an odd offset of its own source, in reverse order.
            std::vector<std::vector<unsigned char>> aSources(nCount);
            std::vector<const void*> apIn(nCount);
            std::string sExpected;
            for (size_t n = 0; n < nCount; n++) {
                aSources[n].resize(nSize + 3);
                for (size_t i = 0; i < aSources[n].size(); i++) {
                    aSources[n][i] = static_cast<unsigned char>(n * 31 + i * 7 + 1);
                }
                apIn[nCount - 1 - n] = aSources[n].data() + 3;
            }
            for (size_t n = 0; n < nCount; n++) {
                sExpected.append(static_cast<const char*>(apIn[n]), nSize);
            }
            std::vector<unsigned char> aOut(nCount * nSize + GUARD, 0xEE);
            CopyBlocksGathered(aOut.data() + 1, apIn.data(), nCount, nSize);
            EXPECT_EQ(aOut[0], 0xEE);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(aOut.data() + 1), nCount * nSize), sExpected);
            for (size_t i = 1 + nCount * nSize; i < aOut.size(); i++) ASSERT_EQ(aOut[i], 0xEE) << "byte " << i;
        }
    }
}

}  // namespace
