// Per-thread linear congruential generator.
#include "WinRandom.h"

#include <cstdint>

namespace {

thread_local uint32_t t_nRandomState = 1;

}  // namespace

int WinRand() {
    t_nRandomState = t_nRandomState * 214013u + 2531011u;
    return static_cast<int>((t_nRandomState >> 16) & 0x7FFFu);
}

void WinSrand(unsigned seed) { t_nRandomState = static_cast<uint32_t>(seed); }
