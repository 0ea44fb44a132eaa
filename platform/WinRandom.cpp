// Per-thread linear congruential generator.
#include "WinRandom.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

thread_local uint32_t t_nRandomState = 1;

std::atomic<uint32_t> g_nProcessSeed{1};
std::atomic<uint32_t> g_nThreadsStarted{0};

// A bijective scramble of 32 bits, so that neighbouring seeds and start
// orders give unrelated states.
uint32_t Mix(uint32_t n) {
    // Both kinds of step can be undone: an xor with the value's own high bits, and a
    // multiplication by an odd number modulo 2^32. So different inputs give different results; 0
    // stays 0.
    n ^= n >> 16;
    n *= 0x7FEB352Du;
    n ^= n >> 15;
    n *= 0x846CA68Bu;
    n ^= n >> 16;
    return n;
}

}  // namespace

int WinRand() {
    // Unsigned arithmetic supplies the modulo 2^32. From state 1 the new state is 2745024, and its
    // upper half, 41, is the first result.
    t_nRandomState = t_nRandomState * 214013u + 2531011u;
    return static_cast<int>((t_nRandomState >> 16) & 0x7FFFu);
}

void WinSrand(unsigned seed) { t_nRandomState = static_cast<uint32_t>(seed); }

void WinSeedProcess(unsigned seed) {
    g_nProcessSeed.store(static_cast<uint32_t>(seed));
    g_nThreadsStarted.store(0);
    WinSrand(seed);
}

unsigned WinNextThreadSeed() {
    // Orders count from 1, since Mix(0) is 0 and would leave the seed unchanged.
    const uint32_t nOrder = g_nThreadsStarted.fetch_add(1) + 1;
    return Mix(g_nProcessSeed.load() ^ Mix(nOrder));
}

bool WinNamedSeed(unsigned* pSeed) {
    const char* psz = std::getenv("QV_SEED");
    // The digit test refuses signs and leading blanks, which strtoull would accept.
    if (psz == nullptr || *psz < '0' || *psz > '9') return false;
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(psz, &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || n > 0xFFFFFFFFull) return false;
    *pSeed = static_cast<unsigned>(n);
    return true;
}
