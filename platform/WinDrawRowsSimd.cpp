// The row copies of WinDrawRows.h that take the processor's vector
// instructions: SSE2 (every x86-64 processor) for mirrored 16- and 32-bit
// rows, SSSE3 (chosen at run time) for packed 24-bit rows, whose pixels
// straddle the vector lanes. Elsewhere, and for the pixels after the last
// whole block, the plain loops run.
#include <cstring>

#include "WinDrawRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <tmmintrin.h>
#define DRAWROWS_X86 1
#endif

namespace {

template <typename T>
void MirroredLoop(T* pDest, const T* pSrc, ptrdiff_t nFrom, ptrdiff_t nCount) {
    for (ptrdiff_t i = nFrom; i < nCount; i++) pDest[i] = pSrc[-i];
}

void KeyedLoop24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nFrom, ptrdiff_t nCount, ptrdiff_t nStep,
                 const CDrawPixel24& nKeyLow, const CDrawPixel24& nKeySpan) {
    for (ptrdiff_t i = nFrom; i < nCount; i++) {
        const CDrawPixel24& v = pSrc[i * nStep];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

#ifdef DRAWROWS_X86

// Eight 16-bit pixels in reverse order.
inline __m128i Reverse16(__m128i v) {
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}

bool HasSsse3() {
    static const bool s_bHas = __builtin_cpu_supports("ssse3") != 0;
    return s_bHas;
}

// Sixteen packed pixels from the 48 bytes at p, in reverse order.
__attribute__((target("ssse3"))) inline void Reverse48(const uint8_t* p, __m128i* pOut) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    // Output byte j holds source byte 45 - 3 * (j / 3) + j % 3.
    pOut[0] = _mm_or_si128(
        _mm_shuffle_epi8(b2, _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1)),
        _mm_shuffle_epi8(b1, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 14)));
    pOut[1] = _mm_or_si128(
        _mm_or_si128(
            _mm_shuffle_epi8(b1, _mm_setr_epi8(15, -1, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, -1, 0)),
            _mm_shuffle_epi8(b2, _mm_setr_epi8(-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1))),
        _mm_shuffle_epi8(b0, _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 15, -1)));
    pOut[2] =
        _mm_or_si128(_mm_shuffle_epi8(b1, _mm_setr_epi8(1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1)),
                     _mm_shuffle_epi8(b0, _mm_setr_epi8(-1, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2)));
}

// The bytes of sixteen packed pixels whose source pixel is not in the key's
// range: four pixels at a time widened to 32-bit lanes, tested, and narrowed
// back into the packed layout.
__attribute__((target("ssse3"))) inline void MissMask48(const __m128i* pSrc, __m128i nLow, __m128i nSpan,
                                                        __m128i* pMask) {
    const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i low24 = _mm_set1_epi32(0xFFFFFF);
    const __m128i aQuarter[4] = {pSrc[0], _mm_alignr_epi8(pSrc[1], pSrc[0], 12), _mm_alignr_epi8(pSrc[2], pSrc[1], 8),
                                 _mm_srli_si128(pSrc[2], 4)};
    __m128i aMiss[4];
    for (int q = 0; q < 4; q++) {
        // Values below 2^24 compare correctly as signed numbers.
        __m128i v = _mm_and_si128(_mm_sub_epi32(_mm_shuffle_epi8(aQuarter[q], widen), nLow), low24);
        aMiss[q] = _mm_shuffle_epi8(_mm_cmpgt_epi32(v, nSpan), narrow);
    }
    pMask[0] = _mm_or_si128(aMiss[0], _mm_slli_si128(aMiss[1], 12));
    pMask[1] = _mm_or_si128(_mm_srli_si128(aMiss[1], 4), _mm_slli_si128(aMiss[2], 8));
    pMask[2] = _mm_or_si128(_mm_srli_si128(aMiss[2], 8), _mm_slli_si128(aMiss[3], 4));
}

__attribute__((target("ssse3"))) ptrdiff_t KeyedSsse3(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount,
                                                      uint32_t nKeyLow, uint32_t nKeySpan, bool bMirror) {
    const __m128i low = _mm_set1_epi32(static_cast<int>(nKeyLow));
    const __m128i span = _mm_set1_epi32(static_cast<int>(nKeySpan));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        __m128i aSrc[3];
        if (bMirror) {
            Reverse48(reinterpret_cast<const uint8_t*>(pSrc - i - 15), aSrc);
        } else {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(pSrc + i);
            for (int k = 0; k < 3; k++) aSrc[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        }
        __m128i aMask[3];
        MissMask48(aSrc, low, span, aMask);
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        for (int k = 0; k < 3; k++) {
            __m128i* pOut = reinterpret_cast<__m128i*>(d + 16 * k);
            const __m128i old = _mm_loadu_si128(pOut);
            _mm_storeu_si128(pOut, _mm_or_si128(_mm_and_si128(aMask[k], aSrc[k]), _mm_andnot_si128(aMask[k], old)));
        }
    }
    return i;
}

__attribute__((target("ssse3"))) ptrdiff_t WidenSsse3(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount,
                                                      uint32_t nTop) {
    const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i top = _mm_set1_epi32(static_cast<int>(nTop));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const uint8_t* p = pSrc + 3 * i;
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i aQuarter[4] = {b0, _mm_alignr_epi8(b1, b0, 12), _mm_alignr_epi8(b2, b1, 8),
                                     _mm_srli_si128(b2, 4)};
        for (int q = 0; q < 4; q++) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i + 4 * q),
                             _mm_or_si128(_mm_shuffle_epi8(aQuarter[q], widen), top));
        }
    }
    return i;
}

__attribute__((target("ssse3"))) ptrdiff_t MirroredSsse3(CDrawPixel24* pDest, const CDrawPixel24* pSrc,
                                                         ptrdiff_t nCount) {
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        __m128i aOut[3];
        Reverse48(reinterpret_cast<const uint8_t*>(pSrc - i - 15), aOut);
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        for (int k = 0; k < 3; k++) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), aOut[k]);
    }
    return i;
}

#endif

uint32_t Value24(const CDrawPixel24& p) {
    return static_cast<uint32_t>(p.m_aBytes[0]) | (static_cast<uint32_t>(p.m_aBytes[1]) << 8) |
           (static_cast<uint32_t>(p.m_aBytes[2]) << 16);
}

}  // namespace

void DrawRowCopyMirrored16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    for (; i + 16 <= nCount; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 15));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), Reverse16(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i + 8), Reverse16(b));
    }
    for (; i + 8 <= nCount; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), Reverse16(a));
    }
#endif
    MirroredLoop(pDest, pSrc, i, nCount);
}

void DrawRowKeyedMirrored16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow,
                            uint16_t nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    const __m128i low = _mm_set1_epi16(static_cast<short>(nKeyLow));
    const __m128i span = _mm_set1_epi16(static_cast<short>(nKeySpan));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= nCount; i += 8) {
        const __m128i v = Reverse16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7)));
        // In the key's range exactly when the value above the low end, in
        // 16 bits, does not exceed the span.
        const __m128i hit = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, low), span), zero);
        __m128i* pOut = reinterpret_cast<__m128i*>(pDest + i);
        const __m128i old = _mm_loadu_si128(pOut);
        _mm_storeu_si128(pOut, _mm_or_si128(_mm_and_si128(hit, old), _mm_andnot_si128(hit, v)));
    }
#endif
    for (; i < nCount; i++) {
        const uint16_t v = pSrc[-i];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

void DrawRowCopyMirrored32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    for (; i + 8 <= nCount; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 3));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), _mm_shuffle_epi32(a, 0x1B));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i + 4), _mm_shuffle_epi32(b, 0x1B));
    }
    for (; i + 4 <= nCount; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), _mm_shuffle_epi32(a, 0x1B));
    }
#endif
    MirroredLoop(pDest, pSrc, i, nCount);
}

void DrawRowCopyMirrored24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasSsse3()) i = MirroredSsse3(pDest, pSrc, nCount);
#endif
    MirroredLoop(pDest, pSrc, i, nCount);
}

void DrawRowWiden24(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount, uint32_t nTop) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasSsse3()) i = WidenSsse3(pSrc, pDest, nCount, nTop);
#endif
    for (; i < nCount; i++) {
        const uint8_t* q = pSrc + 3 * i;
        pDest[i] = static_cast<uint32_t>(q[0]) | (static_cast<uint32_t>(q[1]) << 8) |
                   (static_cast<uint32_t>(q[2]) << 16) | nTop;
    }
}

void DrawRowKeyed24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, CDrawPixel24 nKeyLow,
                    CDrawPixel24 nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasSsse3()) i = KeyedSsse3(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan), false);
#endif
    KeyedLoop24(pDest, pSrc, i, nCount, 1, nKeyLow, nKeySpan);
}

void DrawRowKeyedMirrored24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, CDrawPixel24 nKeyLow,
                            CDrawPixel24 nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasSsse3()) i = KeyedSsse3(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan), true);
#endif
    KeyedLoop24(pDest, pSrc, i, nCount, -1, nKeyLow, nKeySpan);
}
