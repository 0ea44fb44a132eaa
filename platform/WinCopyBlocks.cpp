#include "WinCopyBlocks.h"

#include <cstring>

namespace {

// Vectors of 16 and 32 bytes that may lie anywhere; the compiler moves each
// in one instruction where the processor has one of that width.
using Chunk16 = unsigned long long __attribute__((vector_size(16), aligned(1)));
using Chunk32 = unsigned long long __attribute__((vector_size(32), aligned(1)));

template <typename TChunk>
__attribute__((always_inline)) inline void MoveChunk(unsigned char* pOut, const unsigned char* pIn) {
    TChunk c;
    __builtin_memcpy(&c, pIn, sizeof(c));
    __builtin_memcpy(pOut, &c, sizeof(c));
}

// One block of at least one chunk: whole chunks from the start, four at a
// time while there are four (a loop step for each chunk costs as much as
// its move), then the last chunk of the block, which may cover bytes already
// written (with the same values) rather than leave a tail of odd size.
template <typename TChunk>
__attribute__((always_inline)) inline void CopyBlock(unsigned char* pOut, const unsigned char* pIn, size_t nSize) {
    constexpr size_t STEP = sizeof(TChunk);
    size_t i = 0;
    for (; i + 4 * STEP <= nSize; i += 4 * STEP) {
        MoveChunk<TChunk>(pOut + i, pIn + i);
        MoveChunk<TChunk>(pOut + i + STEP, pIn + i + STEP);
        MoveChunk<TChunk>(pOut + i + 2 * STEP, pIn + i + 2 * STEP);
        MoveChunk<TChunk>(pOut + i + 3 * STEP, pIn + i + 3 * STEP);
    }
    for (; i + STEP <= nSize; i += STEP) MoveChunk<TChunk>(pOut + i, pIn + i);
    if (i < nSize) MoveChunk<TChunk>(pOut + nSize - sizeof(TChunk), pIn + nSize - sizeof(TChunk));
}

template <typename TChunk>
__attribute__((always_inline)) inline void CopyAll(unsigned char* pOut, const void* const* apIn, size_t nCount, size_t nSize) {
    for (size_t n = 0; n < nCount; n++, pOut += nSize) {
        CopyBlock<TChunk>(pOut, static_cast<const unsigned char*>(apIn[n]), nSize);
    }
}

void CopyAll16(unsigned char* pOut, const void* const* apIn, size_t nCount, size_t nSize) {
    CopyAll<Chunk16>(pOut, apIn, nCount, nSize);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void CopyAll32(unsigned char* pOut, const void* const* apIn, size_t nCount,
                                               size_t nSize) {
    CopyAll<Chunk32>(pOut, apIn, nCount, nSize);
}

bool HasAvx() {
    static const bool s_bHas = __builtin_cpu_supports("avx") != 0;
    return s_bHas;
}
#endif

}  // namespace

void CopyBlocksGathered(void* pOut, const void* const* apIn, size_t nCount, size_t nSize) {
    unsigned char* p = static_cast<unsigned char*>(pOut);
    if (nSize < sizeof(Chunk16)) {
        for (size_t n = 0; n < nCount; n++) memcpy(p + n * nSize, apIn[n], nSize);
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    if (nSize >= sizeof(Chunk32) && HasAvx()) {
        CopyAll32(p, apIn, nCount, nSize);
        return;
    }
#endif
    CopyAll16(p, apIn, nCount, nSize);
}
