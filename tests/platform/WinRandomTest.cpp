// The game's own random sequence.
#include "WinRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::vector<int> Expected(uint32_t nSeed, int nCount) {
    std::vector<int> lValues;
    uint32_t nState = nSeed;
    for (int i = 0; i < nCount; ++i) {
        nState = nState * 214013u + 2531011u;
        lValues.push_back(static_cast<int>((nState >> 16) & 0x7FFF));
    }
    return lValues;
}

std::vector<int> Drawn(int nCount) {
    std::vector<int> lValues;
    for (int i = 0; i < nCount; ++i) {
        lValues.push_back(WinRand());
    }
    return lValues;
}

TEST(Random, FirstValuesOfSeedOne) {
    WinSrand(1);
    EXPECT_EQ(WinRand(), 41);
    EXPECT_EQ(WinRand(), 18467);
    EXPECT_EQ(WinRand(), 6334);
}

TEST(Random, SequencesFollowTheFormula) {
    for (const uint32_t nSeed : {1u, 12345u, 0u, 0xFFFFFFFFu}) {
        WinSrand(nSeed);
        EXPECT_EQ(Drawn(1000), Expected(nSeed, 1000)) << "seed " << nSeed;
    }
}

TEST(Random, EveryThreadStartsFromStateOneAndKeepsItsOwn) {
    WinSrand(12345);
    WinRand();
    std::vector<int> lOther;
    std::thread other([&] { lOther = Drawn(10); });
    other.join();
    EXPECT_EQ(lOther, Expected(1, 10)) << "unseeded and untouched by this thread's draws";
    const std::vector<int> lSeeded = Expected(12345, 11);
    EXPECT_EQ(Drawn(10), std::vector<int>(lSeeded.begin() + 1, lSeeded.end()));
}

}  // namespace
