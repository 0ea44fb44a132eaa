// The row copies of the blitters, written once over the pixel type: uint16_t
// for 16-bit pixels, CDrawPixel24 for packed 24-bit ones, uint32_t for 32-bit.
// The surfaces' own copies and the engine's processor copies both use them, so
// a keyed or mirrored row comes out the same whichever way it went.
//
// Source and destination never overlap here: a copy within one surface goes
// through a scratch copy first, and a surface cannot be locked twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A packed 24-bit pixel, low byte first.
struct CDrawPixel24 {
    uint8_t m_aBytes[3];
};
static_assert(sizeof(CDrawPixel24) == 3, "a 24-bit pixel is three bytes with no padding");

// Whether a pixel is in the key's range: its value minus the low end of the
// key, in the pixel's own width, is no more than the range's span. One
// unsigned compare covers both ends (a value below the low end wraps above any
// span), which keeps the keyed loops free of branches.
inline bool DrawKeyHit(uint16_t v, uint16_t nLow, uint16_t nSpan) { return static_cast<uint16_t>(v - nLow) <= nSpan; }
inline bool DrawKeyHit(uint32_t v, uint32_t nLow, uint32_t nSpan) { return v - nLow <= nSpan; }
inline bool DrawKeyHit(const CDrawPixel24& v, const CDrawPixel24& nLow, const CDrawPixel24& nSpan) {
    auto value = [](const CDrawPixel24& p) {
        return static_cast<uint32_t>(p.m_aBytes[0]) | (static_cast<uint32_t>(p.m_aBytes[1]) << 8) |
               (static_cast<uint32_t>(p.m_aBytes[2]) << 16);
    };
    return ((value(v) - value(nLow)) & 0xFFFFFFu) <= value(nSpan);
}

// The key's low end and span as pixels of type T, from values already cut to
// the pixel's size.
template <typename T>
inline T DrawKeyPixel(uint32_t nValue) {
    return static_cast<T>(nValue);
}
template <>
inline CDrawPixel24 DrawKeyPixel<CDrawPixel24>(uint32_t nValue) {
    CDrawPixel24 p = {
        {static_cast<uint8_t>(nValue), static_cast<uint8_t>(nValue >> 8), static_cast<uint8_t>(nValue >> 16)}};
    return p;
}

// Rows are worked in blocks of a fixed number of pixels so that the compiler
// turns each block into whole vectors without a run-time count check; the few
// pixels after the last block go one at a time.
const ptrdiff_t DRAWROWS_BLOCK = 32;

template <typename T>
inline void DrawRowCopy(T* pDest, const T* pSrc, ptrdiff_t nCount) {
    std::memmove(pDest, pSrc, static_cast<size_t>(nCount) * sizeof(T));
}

// pSrc is the pixel that lands on pDest[0]; the source is walked backwards.
template <typename T>
inline void DrawRowCopyMirrored(T* __restrict pDest, const T* __restrict pSrc, ptrdiff_t nCount) {
    ptrdiff_t i = 0;
    for (; i + DRAWROWS_BLOCK <= nCount; i += DRAWROWS_BLOCK) {
        T* __restrict d = pDest + i;
        const T* __restrict s = pSrc - i;
        for (ptrdiff_t j = 0; j < DRAWROWS_BLOCK; j++) d[j] = s[-j];
    }
    for (; i < nCount; i++) pDest[i] = pSrc[-i];
}

// Pixels in the key's range leave the destination as it was.
template <typename T>
inline void DrawRowKeyedLoop(T* __restrict pDest, const T* __restrict pSrc, ptrdiff_t nCount, T nKeyLow,
                             T nKeySpan) {
    ptrdiff_t i = 0;
    for (; i + DRAWROWS_BLOCK <= nCount; i += DRAWROWS_BLOCK) {
        T* __restrict d = pDest + i;
        const T* __restrict s = pSrc + i;
        for (ptrdiff_t j = 0; j < DRAWROWS_BLOCK; j++) {
            const T v = s[j];
            d[j] = DrawKeyHit(v, nKeyLow, nKeySpan) ? d[j] : v;
        }
    }
    for (; i < nCount; i++) {
        const T v = pSrc[i];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

template <typename T>
inline void DrawRowKeyedMirroredLoop(T* __restrict pDest, const T* __restrict pSrc, ptrdiff_t nCount, T nKeyLow,
                                     T nKeySpan) {
    ptrdiff_t i = 0;
    for (; i + DRAWROWS_BLOCK <= nCount; i += DRAWROWS_BLOCK) {
        T* __restrict d = pDest + i;
        const T* __restrict s = pSrc - i;
        for (ptrdiff_t j = 0; j < DRAWROWS_BLOCK; j++) {
            const T v = s[-j];
            d[j] = DrawKeyHit(v, nKeyLow, nKeySpan) ? d[j] : v;
        }
    }
    for (; i < nCount; i++) {
        const T v = pSrc[-i];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

template <typename T>
inline void DrawRowKeyed(T* __restrict pDest, const T* __restrict pSrc, ptrdiff_t nCount, T nKeyLow, T nKeySpan) {
    DrawRowKeyedLoop(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}

template <typename T>
inline void DrawRowKeyedMirrored(T* __restrict pDest, const T* __restrict pSrc, ptrdiff_t nCount, T nKeyLow,
                                 T nKeySpan) {
    DrawRowKeyedMirroredLoop(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}

// Stretched rows: pColumns gives, for each destination pixel, its source column
// (mirroring already folded in), worked out once for the whole copy.
template <typename T>
inline void DrawRowGather(T* __restrict pDest, const T* __restrict pSrc, const int* pColumns, ptrdiff_t nCount) {
    for (ptrdiff_t i = 0; i < nCount; i++) pDest[i] = pSrc[pColumns[i]];
}

template <typename T>
inline void DrawRowGatherKeyed(T* __restrict pDest, const T* __restrict pSrc, const int* pColumns, ptrdiff_t nCount,
                               T nKeyLow, T nKeySpan) {
    for (ptrdiff_t i = 0; i < nCount; i++) {
        const T v = pSrc[pColumns[i]];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

// Rows that the compiler does not turn into vectors by itself, written out
// with the processor's vector instructions where it has them (WinDrawRowsSimd.cpp):
// mirrored copies, keyed copies where the processor stores through a mask,
// and every keyed or mirrored copy of packed 24-bit pixels.
// Each gives the same pixels as the loops above.
void DrawRowCopyMirrored16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount);
void DrawRowCopyMirrored32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount);
void DrawRowKeyed16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow, uint16_t nKeySpan);
void DrawRowKeyedMirrored16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow,
                            uint16_t nKeySpan);
void DrawRowKeyed32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount, uint32_t nKeyLow, uint32_t nKeySpan);
void DrawRowKeyedMirrored32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount, uint32_t nKeyLow,
                            uint32_t nKeySpan);
void DrawRowCopyMirrored24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount);
void DrawRowKeyed24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, CDrawPixel24 nKeyLow,
                    CDrawPixel24 nKeySpan);
// Packed 24-bit pixels (blue first) widened to 32-bit words 0xTTRRGGBB with
// the top byte nTop >> 24, for showing a frame.
void DrawRowWiden24(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount, uint32_t nTop);
void DrawRowKeyedMirrored24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, CDrawPixel24 nKeyLow,
                            CDrawPixel24 nKeySpan);

template <>
inline void DrawRowCopyMirrored<uint16_t>(uint16_t* __restrict pDest, const uint16_t* __restrict pSrc,
                                          ptrdiff_t nCount) {
    DrawRowCopyMirrored16(pDest, pSrc, nCount);
}
template <>
inline void DrawRowCopyMirrored<uint32_t>(uint32_t* __restrict pDest, const uint32_t* __restrict pSrc,
                                          ptrdiff_t nCount) {
    DrawRowCopyMirrored32(pDest, pSrc, nCount);
}
template <>
inline void DrawRowCopyMirrored<CDrawPixel24>(CDrawPixel24* __restrict pDest, const CDrawPixel24* __restrict pSrc,
                                              ptrdiff_t nCount) {
    DrawRowCopyMirrored24(pDest, pSrc, nCount);
}
template <>
inline void DrawRowKeyed<uint16_t>(uint16_t* __restrict pDest, const uint16_t* __restrict pSrc, ptrdiff_t nCount,
                                   uint16_t nKeyLow, uint16_t nKeySpan) {
    DrawRowKeyed16(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
template <>
inline void DrawRowKeyed<uint32_t>(uint32_t* __restrict pDest, const uint32_t* __restrict pSrc, ptrdiff_t nCount,
                                   uint32_t nKeyLow, uint32_t nKeySpan) {
    DrawRowKeyed32(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
template <>
inline void DrawRowKeyedMirrored<uint32_t>(uint32_t* __restrict pDest, const uint32_t* __restrict pSrc,
                                           ptrdiff_t nCount, uint32_t nKeyLow, uint32_t nKeySpan) {
    DrawRowKeyedMirrored32(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
template <>
inline void DrawRowKeyedMirrored<uint16_t>(uint16_t* __restrict pDest, const uint16_t* __restrict pSrc,
                                           ptrdiff_t nCount, uint16_t nKeyLow, uint16_t nKeySpan) {
    DrawRowKeyedMirrored16(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
template <>
inline void DrawRowKeyed<CDrawPixel24>(CDrawPixel24* __restrict pDest, const CDrawPixel24* __restrict pSrc,
                                       ptrdiff_t nCount, CDrawPixel24 nKeyLow, CDrawPixel24 nKeySpan) {
    DrawRowKeyed24(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
template <>
inline void DrawRowKeyedMirrored<CDrawPixel24>(CDrawPixel24* __restrict pDest, const CDrawPixel24* __restrict pSrc,
                                               ptrdiff_t nCount, CDrawPixel24 nKeyLow, CDrawPixel24 nKeySpan) {
    DrawRowKeyedMirrored24(pDest, pSrc, nCount, nKeyLow, nKeySpan);
}
