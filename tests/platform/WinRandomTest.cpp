// The game's own random sequence.
#include "WinRandom.h"
#include "WinSync.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Recomputes the sequence independently of WinRand, so the tests compare against the formula and
// not against the code under test. The state is unsigned, so the multiplication wraps modulo 2^32.
// Each value is bits 16 to 30 of the new state: seed 1 gives 214013 + 2531011 = 2745024, and
// 2745024 >> 16 is 41.
std::vector<int> Expected(uint32_t nSeed, int nCount) {
    std::vector<int> lValues;
    uint32_t nState = nSeed;
    for (int i = 0; i < nCount; ++i) {
        nState = nState * 214013u + 2531011u;
        lValues.push_back(static_cast<int>((nState >> 16) & 0x7FFF));
    }
    return lValues;
}

// Draws from the calling thread's own state, so it matters which thread runs it.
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
    // Uses up one number here, so the comparison at the end must skip the first of the eleven
    // expected values.
    WinRand();
    std::vector<int> lOther;
    std::thread other([&] { lOther = Drawn(10); });
    other.join();
    EXPECT_EQ(lOther, Expected(1, 10)) << "unseeded and untouched by this thread's draws";
    const std::vector<int> lSeeded = Expected(12345, 11);
    EXPECT_EQ(Drawn(10), std::vector<int>(lSeeded.begin() + 1, lSeeded.end()));
}

// The first numbers of COUNT threads that _beginthread starts one after the
// other once the process is seeded with SEED.
std::vector<std::vector<int>> StartedThreadsDraw(unsigned nSeed, int nCount) {
    // Reseeds before the threads start. The result vector has its full size from the outset, so
    // the pointer handed to each thread stays valid.
    WinSeedProcess(nSeed);
    std::vector<std::vector<int>> lDrawn(nCount);
    for (auto& lThread : lDrawn) {
        const uintptr_t n = _beginthread([](void* p) { *static_cast<std::vector<int>*>(p) = Drawn(8); }, 0, &lThread);
        EXPECT_NE(n, static_cast<uintptr_t>(-1));
        const HANDLE h = reinterpret_cast<HANDLE>(n);
        // Waiting before the next start fixes the order of the threads and ensures the numbers are
        // written before they are read.
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    return lDrawn;
}

TEST(Random, ThreadsStartedAfterAProcessSeedFollowItAndDifferFromEachOther) {
    const auto lFirst = StartedThreadsDraw(2027, 3);
    // This is the calling thread's first draw since the reseed, so starting three threads must
    // have used none of its numbers.
    EXPECT_EQ(WinRand(), Expected(2027, 1)[0]) << "the seeding thread starts from the seed itself";
    EXPECT_EQ(StartedThreadsDraw(2027, 3), lFirst) << "the same seed, the same threads' numbers";
    EXPECT_NE(lFirst[0], lFirst[1]);
    EXPECT_NE(lFirst[1], lFirst[2]);
    EXPECT_NE(lFirst[0], Expected(1, 8)) << "a started thread does not keep the unseeded state";
    EXPECT_NE(StartedThreadsDraw(2028, 1)[0], lFirst[0]) << "another seed, other numbers";
}

TEST(Random, TheNamedSeedIsADecimalNumberOf32Bits) {
    struct {
        const char* m_psz;
        bool m_bNamed;
        unsigned m_nSeed;
    } const aCases[] = {
            {"12345", true, 12345},      {"0", true, 0},      {"4294967295", true, 4294967295u},
            {"4294967296", false, 0},    {"", false, 0},      {"-1", false, 0},
            {"12ab", false, 0},          {" 7", false, 0},    {"99999999999999999999999", false, 0},
    };
    // 4294967295 is the largest 32-bit value and is accepted; one more is refused instead of
    // wrapping to 0.
    for (const auto& c : aCases) {
        setenv("QV_SEED", c.m_psz, 1);
        unsigned nSeed = 77;
        EXPECT_EQ(WinNamedSeed(&nSeed), c.m_bNamed) << '"' << c.m_psz << '"';
        if (c.m_bNamed) {
            EXPECT_EQ(nSeed, c.m_nSeed) << c.m_psz;
        }
    }
    // The environment belongs to the whole process, so the variable must not outlast this test.
    unsetenv("QV_SEED");
    unsigned nSeed = 0;
    EXPECT_FALSE(WinNamedSeed(&nSeed)) << "unset";
}

}  // namespace
