// The row copies of WinDrawRows.h that take the processor's vector
// instructions: SSE2 (every x86-64 processor) for mirrored 16- and 32-bit
// rows and every keyed, mirrored or widened packed 24-bit row, SSSE3 (chosen
// at run time) for packed 24-bit rows, whose pixels straddle the vector
// lanes, and mirrored 16-bit rows, AVX2 (chosen at run time) for keyed and
// mirrored 16- and 24-bit rows, and AVX-512 with its byte permutes and
// masked stores (chosen at run time, ahead of the others) for every keyed
// row and for the mirroring and widening of packed 24-bit rows.
// Elsewhere, and for the pixels after the last whole block, the plain loops
// run. The level chosen is WinSimdLevel's, which QV_SIMD may cap.
#include <cstring>

#include "WinDrawRows.h"
#include "WinSimdLevel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#include <immintrin.h>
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

// The same with SSSE3's byte shuffle.
__attribute__((target("ssse3"))) inline __m128i Reverse16Ssse3(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
}

// Whether each of eight 16-bit pixels is in the key's range: its value above
// the low end, in 16 bits, does not exceed the span.
// A key of one colour (span zero, as most are) is one compare.
template <bool bOneColour>
inline __m128i Hit16(__m128i v, __m128i low, __m128i span) {
    if (bOneColour) return _mm_cmpeq_epi16(v, low);
    return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, low), span), _mm_setzero_si128());
}

// Eight keyed 16-bit pixels stored where they are outside the key's range.
inline void StoreKeyed16(uint16_t* pDest, __m128i v, __m128i hit) {
    __m128i* pOut = reinterpret_cast<__m128i*>(pDest);
    _mm_storeu_si128(pOut, _mm_or_si128(_mm_and_si128(hit, _mm_loadu_si128(pOut)), _mm_andnot_si128(hit, v)));
}

__attribute__((target("ssse3"))) ptrdiff_t MirroredSsse3(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount,
                                                         ptrdiff_t nFrom) {
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 15));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i), Reverse16Ssse3(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDest + i + 8), Reverse16Ssse3(b));
    }
    return i;
}

template <bool bOneColour>
__attribute__((target("ssse3"))) ptrdiff_t KeyedMirroredSsse3(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount,
                                                              uint16_t nKeyLow, uint16_t nKeySpan, ptrdiff_t nFrom) {
    const __m128i low = _mm_set1_epi16(static_cast<short>(nKeyLow));
    const __m128i span = _mm_set1_epi16(static_cast<short>(nKeySpan));
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        const __m128i a = Reverse16Ssse3(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7)));
        const __m128i b = Reverse16Ssse3(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 15)));
        StoreKeyed16(pDest + i, a, Hit16<bOneColour>(a, low, span));
        StoreKeyed16(pDest + i + 8, b, Hit16<bOneColour>(b, low, span));
    }
    return i;
}

template <bool bOneColour>
ptrdiff_t KeyedMirroredSse2(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow,
                            uint16_t nKeySpan, ptrdiff_t nFrom) {
    const __m128i low = _mm_set1_epi16(static_cast<short>(nKeyLow));
    const __m128i span = _mm_set1_epi16(static_cast<short>(nKeySpan));
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        const __m128i a = Reverse16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7)));
        const __m128i b = Reverse16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 15)));
        StoreKeyed16(pDest + i, a, Hit16<bOneColour>(a, low, span));
        StoreKeyed16(pDest + i + 8, b, Hit16<bOneColour>(b, low, span));
    }
    for (; i + 8 <= nCount; i += 8) {
        const __m128i v = Reverse16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc - i - 7)));
        StoreKeyed16(pDest + i, v, Hit16<bOneColour>(v, low, span));
    }
    return i;
}

// The level is asked once for every row function of this file.
int Level() {
    static const int s_nLevel = PlatformSimdLevel();
    return s_nLevel;
}

bool HasSsse3() { return Level() >= SIMD_SSSE3; }

bool HasAvx2() { return Level() >= SIMD_AVX2; }

// A mirrored 16- or 24-bit row copy is bound by its byte shuffles, so where
// the processor has them the 32-byte forms run. (Mirrored 32-bit rows gain
// nothing from them: their one shuffle a block is not what bounds them.)
__attribute__((target("avx2"))) ptrdiff_t MirroredAvx2(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount) {
    const __m256i reverse = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10,
                                             11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pSrc - i - 15));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pDest + i),
                            _mm256_permute4x64_epi64(_mm256_shuffle_epi8(a, reverse), 0x4E));
    }
    return i;
}

// The byte shuffles that reverse sixteen packed pixels held in three 16-byte
// blocks b0 to b2: output byte j holds source byte 45 - 3 * (j / 3) + j % 3.
// o0 = b2 by 0 | b1 by 1; o1 = b1 by 2 | b2 by 3 | b0 by 4; o2 = b1 by 5 | b0 by 6.
alignas(16) constexpr int8_t s_aReverse48[7][16] = {
    {13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 14},
    {15, -1, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, -1, 0},
    {-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 15, -1},
    {1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2},
};

__attribute__((target("ssse3"))) inline __m128i Reverse48Mask(int n) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(s_aReverse48[n]));
}

// Sixteen packed pixels from the 48 bytes at p, in reverse order.
__attribute__((target("ssse3"))) inline void Reverse48(const uint8_t* p, __m128i& o0, __m128i& o1, __m128i& o2) {
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    o0 = _mm_or_si128(_mm_shuffle_epi8(b2, Reverse48Mask(0)), _mm_shuffle_epi8(b1, Reverse48Mask(1)));
    o1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b1, Reverse48Mask(2)), _mm_shuffle_epi8(b2, Reverse48Mask(3))),
                      _mm_shuffle_epi8(b0, Reverse48Mask(4)));
    o2 = _mm_or_si128(_mm_shuffle_epi8(b1, Reverse48Mask(5)), _mm_shuffle_epi8(b0, Reverse48Mask(6)));
}

// The byte shuffle that widens four packed pixels, whose twelve bytes start
// at byte nFrom, into 32-bit lanes with the top byte zero.
template <int nFrom>
inline __m128i WidenPick() {
    return _mm_setr_epi8(nFrom, nFrom + 1, nFrom + 2, -1, nFrom + 3, nFrom + 4, nFrom + 5, -1, nFrom + 6, nFrom + 7,
                         nFrom + 8, -1, nFrom + 9, nFrom + 10, nFrom + 11, -1);
}

// Output byte j of a block of sixteen pixels belongs to pixel j / 3, which is
// lane (j / 3) % 4 of the lane group (j / 3) / 4 (mirrored: pixel 15 - j / 3).
// Each 16-byte third of the block's mask draws on two lane groups; this is
// the shuffle that picks, for output bytes nFirst to nFirst + 15, the lanes of
// group nGroup (bytes of other groups zero).
constexpr char MaskByte(int nByte, int nGroup, bool bMirror) {
    const int nPixel = bMirror ? 15 - nByte / 3 : nByte / 3;
    return nPixel / 4 == nGroup ? static_cast<char>(4 * (nPixel % 4)) : static_cast<char>(-1);
}

template <int nFirst, int nGroup, bool bMirror>
inline __m128i MaskPick() {
    return _mm_setr_epi8(
        MaskByte(nFirst, nGroup, bMirror), MaskByte(nFirst + 1, nGroup, bMirror), MaskByte(nFirst + 2, nGroup, bMirror),
        MaskByte(nFirst + 3, nGroup, bMirror), MaskByte(nFirst + 4, nGroup, bMirror),
        MaskByte(nFirst + 5, nGroup, bMirror), MaskByte(nFirst + 6, nGroup, bMirror),
        MaskByte(nFirst + 7, nGroup, bMirror), MaskByte(nFirst + 8, nGroup, bMirror),
        MaskByte(nFirst + 9, nGroup, bMirror), MaskByte(nFirst + 10, nGroup, bMirror),
        MaskByte(nFirst + 11, nGroup, bMirror), MaskByte(nFirst + 12, nGroup, bMirror),
        MaskByte(nFirst + 13, nGroup, bMirror), MaskByte(nFirst + 14, nGroup, bMirror),
        MaskByte(nFirst + 15, nGroup, bMirror));
}

// Where the mask is set the source byte, elsewhere the destination's, stored.
inline void StoreMasked(uint8_t* d, __m128i v, __m128i m) {
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(m, v), _mm_andnot_si128(m, old)));
}

// Keyed rows with AVX-512 (with its byte permutes and the bit deposit): one
// permute widens sixteen packed pixels (mirrored or not) into 32-bit lanes for
// the key test, another reverses a mirrored block, and the key test's lane
// mask, each bit tripled into a byte mask, writes only the drawn pixels' bytes
// in one masked store, so that neither the destination's old bytes nor the
// lane groups' shuffles of the AVX2 loop are needed.
bool HasAvx512Permutes() { return Level() >= SIMD_AVX512; }

#define DRAWROWS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2")))

// Byte j of the result: source byte n(j) of a block of sixteen packed pixels,
// or zero where n(j) is negative.
template <bool bMirror>
constexpr int8_t WidenByte(int j) {
    const int nPixel = bMirror ? 15 - j / 4 : j / 4;
    return j % 4 == 3 ? static_cast<int8_t>(-1) : static_cast<int8_t>(3 * nPixel + j % 4);
}
constexpr int8_t ReverseByte(int j) { return j < 48 ? static_cast<int8_t>(3 * (15 - j / 3) + j % 3) : 0; }

template <bool bMirror>
struct CKeyedTables {
    alignas(64) int8_t m_aWiden[64];
    alignas(64) int8_t m_aReverse[64];
    constexpr CKeyedTables() : m_aWiden(), m_aReverse() {
        for (int j = 0; j < 64; j++) {
            m_aWiden[j] = WidenByte<bMirror>(j);
            m_aReverse[j] = ReverseByte(j);
        }
    }
};
template <bool bMirror>
constexpr CKeyedTables<bMirror> s_keyedTables;

// Rows of 24-bit pixels are keyed by blocks of 64 pixels (192 bytes, three
// whole vectors) where they are long enough: a block of sixteen ends every 48
// bytes, so three of every four of its masked stores straddle a cache line,
// while a block of 64 stores three vectors that follow each other, each one
// whole where all its pixels are drawn and not at all where none is.
//
// The key test's lanes of destination pixels 16n to 16n + 15 draw on two of
// the block's three source vectors, from byte WidenFrom(n) on; a mirrored
// block's destination pixel k is its source pixel 63 - k, and its output
// vector n draws on the two source vectors loaded from byte ReverseFrom(n).
template <bool bMirror>
constexpr int WidenFrom(int n) {
    return (n < 2) == bMirror ? 64 : 0;
}
constexpr int ReverseFrom(int n) { return n == 0 ? 64 : n == 1 ? 63 : 0; }

// Byte j of the lanes of pixels 16n on (zero for each lane's top byte, which
// the permute's mask clears).
template <bool bMirror>
constexpr int8_t Widen192Byte(int n, int j) {
    const int nPixel = bMirror ? 63 - (16 * n + j / 4) : 16 * n + j / 4;
    return j % 4 == 3 ? 0 : static_cast<int8_t>(3 * nPixel + j % 4 - WidenFrom<bMirror>(n));
}
// Byte j of mirrored output vector n.
constexpr int8_t Reverse192Byte(int n, int j) {
    const int nOut = 64 * n + j;
    return static_cast<int8_t>(3 * (63 - nOut / 3) + nOut % 3 - ReverseFrom(n));
}

template <bool bMirror>
struct CBlockTables {
    alignas(64) int8_t m_aWiden[4][64];
    alignas(64) int8_t m_aReverse[3][64];
    constexpr CBlockTables() : m_aWiden(), m_aReverse() {
        for (int j = 0; j < 64; j++) {
            for (int n = 0; n < 4; n++) m_aWiden[n][j] = Widen192Byte<bMirror>(n, j);
            for (int n = 0; n < 3; n++) m_aReverse[n][j] = Reverse192Byte(n, j);
        }
    }
};
template <bool bMirror>
constexpr CBlockTables<bMirror> s_blockTables;

// Which of the sixteen pixels widened into 32-bit lanes lie outside the key's
// range.
DRAWROWS_AVX512 inline uint64_t Drawn16(__m512i nLanes, __m512i low, __m512i span) {
    const __m512i bits24 = _mm512_set1_epi32(0xFFFFFF);
    return _mm512_cmpgt_epu32_mask(_mm512_and_si512(_mm512_sub_epi32(nLanes, low), bits24), span);
}

// Which destination pixels of a block of 64 whose source bytes are s0 to s2
// lie outside the key's range, destination pixel n in bit n.
template <bool bMirror>
DRAWROWS_AVX512 inline uint64_t Drawn192(__m512i s0, __m512i s1, __m512i s2, __m512i low, __m512i span) {
    const CBlockTables<bMirror>& t = s_blockTables<bMirror>;
    const __mmask64 lane = 0x7777777777777777ULL;
    // The first two lane groups take the block's first two vectors, the
    // last two its last two (mirrored the other way round).
    const __m512i a = bMirror ? s1 : s0;
    const __m512i b = bMirror ? s2 : s1;
    const __m512i c = bMirror ? s0 : s1;
    const __m512i d = bMirror ? s1 : s2;
    const __m512i l0 = _mm512_maskz_permutex2var_epi8(lane, a, _mm512_load_si512(t.m_aWiden[0]), b);
    const __m512i l1 = _mm512_maskz_permutex2var_epi8(lane, a, _mm512_load_si512(t.m_aWiden[1]), b);
    const __m512i l2 = _mm512_maskz_permutex2var_epi8(lane, c, _mm512_load_si512(t.m_aWiden[2]), d);
    const __m512i l3 = _mm512_maskz_permutex2var_epi8(lane, c, _mm512_load_si512(t.m_aWiden[3]), d);
    return Drawn16(l0, low, span) | (Drawn16(l1, low, span) << 16) | (Drawn16(l2, low, span) << 32) |
           (Drawn16(l3, low, span) << 48);
}

// The byte masks of the three output vectors from the pixels' bits: vector 0
// holds pixels 0 to 20 and the first byte of 21, vector 1 the last two bytes
// of 21, pixels 22 to 41 and the first two bytes of 42, vector 2 the last
// byte of 42 and pixels 43 to 63.
DRAWROWS_AVX512 inline void ByteMasks192(uint64_t nDrawn, uint64_t& m0, uint64_t& m1, uint64_t& m2) {
    const uint64_t t0 = _pdep_u64(nDrawn, 0x9249249249249249ULL);
    const uint64_t t1 = _pdep_u64(nDrawn >> 22, 0x4924924924924924ULL);
    const uint64_t t2 = _pdep_u64(nDrawn >> 43, 0x2492492492492492ULL);
    m0 = t0 | (t0 << 1) | (t0 << 2);
    m1 = t1 | (t1 << 1) | (t1 << 2) | (((nDrawn >> 21) & 1) * 3);
    m2 = t2 | (t2 << 1) | (t2 << 2) | ((nDrawn >> 42) & 1);
}

// One output vector through its byte mask: whole, or not at all.
DRAWROWS_AVX512 inline void StoreMasked64(uint8_t* d, uint64_t nMask, __m512i v) {
    if (nMask == ~uint64_t{0}) {
        _mm512_storeu_si512(reinterpret_cast<void*>(d), v);
    } else if (nMask != 0) {
        _mm512_mask_storeu_epi8(d, nMask, v);
    }
}

template <bool bMirror>
DRAWROWS_AVX512 ptrdiff_t KeyedAvx512(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount,
                                      uint32_t nKeyLow, uint32_t nKeySpan) {
    const CKeyedTables<bMirror>& t = s_keyedTables<bMirror>;
    const CBlockTables<bMirror>& b = s_blockTables<bMirror>;
    const __m512i widen = _mm512_load_si512(t.m_aWiden);
    const __m512i reverse = _mm512_load_si512(t.m_aReverse);
    const __m512i low = _mm512_set1_epi32(static_cast<int>(nKeyLow));
    const __m512i span = _mm512_set1_epi32(static_cast<int>(nKeySpan));
    const __mmask64 block = (1ULL << 48) - 1;
    ptrdiff_t i = 0;
    for (; i + 64 <= nCount; i += 64) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bMirror ? pSrc - i - 63 : pSrc + i);
        const __m512i s0 = _mm512_loadu_si512(reinterpret_cast<const void*>(p));
        const __m512i s1 = _mm512_loadu_si512(reinterpret_cast<const void*>(p + 64));
        const __m512i s2 = _mm512_loadu_si512(reinterpret_cast<const void*>(p + 128));
        const uint64_t nDrawn = Drawn192<bMirror>(s0, s1, s2, low, span);
        if (nDrawn == 0) continue;
        if (bMirror && nDrawn != ~uint64_t{0}) {
            // A partly drawn mirrored block reverses only its blocks of
            // sixteen with pixels to draw.
            for (int q = 0; q < 4; q++) {
                const uint64_t nPart = (nDrawn >> (16 * q)) & 0xFFFF;
                if (nPart == 0) continue;
                const ptrdiff_t nAt = i + 16 * q;
                const __m512i v = _mm512_maskz_loadu_epi8(block, reinterpret_cast<const uint8_t*>(pSrc - nAt - 15));
                _mm512_mask_storeu_epi8(reinterpret_cast<uint8_t*>(pDest + nAt), _pdep_u64(nPart, 0x249249249249ULL) * 7,
                                        _mm512_maskz_permutexvar_epi8(block, reverse, v));
            }
            continue;
        }
        __m512i o0 = s0, o1 = s1, o2 = s2;
        if (bMirror) {
            const __m512i m = _mm512_loadu_si512(reinterpret_cast<const void*>(p + 63));
            const __m512i n = _mm512_loadu_si512(reinterpret_cast<const void*>(p + 127));
            o0 = _mm512_permutex2var_epi8(s1, _mm512_load_si512(b.m_aReverse[0]), s2);
            o1 = _mm512_permutex2var_epi8(m, _mm512_load_si512(b.m_aReverse[1]), n);
            o2 = _mm512_permutex2var_epi8(s0, _mm512_load_si512(b.m_aReverse[2]), s1);
        }
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        if (nDrawn == ~uint64_t{0}) {
            _mm512_storeu_si512(reinterpret_cast<void*>(d), o0);
            _mm512_storeu_si512(reinterpret_cast<void*>(d + 64), o1);
            _mm512_storeu_si512(reinterpret_cast<void*>(d + 128), o2);
            continue;
        }
        uint64_t m0, m1, m2;
        ByteMasks192(nDrawn, m0, m1, m2);
        StoreMasked64(d, m0, o0);
        StoreMasked64(d + 64, m1, o1);
        StoreMasked64(d + 128, m2, o2);
    }
    for (; i + 16 <= nCount; i += 16) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bMirror ? pSrc - i - 15 : pSrc + i);
        const __m512i v = _mm512_maskz_loadu_epi8(block, p);
        // Lane n holds the source pixel of destination pixel n, its top byte
        // zero (the widening shuffle's negative indices are masked off).
        const __m512i lanes = _mm512_maskz_permutexvar_epi8(0x7777777777777777ULL, widen, v);
        const __mmask16 drawn = static_cast<__mmask16>(Drawn16(lanes, low, span));
        if (drawn == 0) continue;
        const uint64_t nBytes = _pdep_u64(drawn, 0x249249249249ULL) * 7;
        const __m512i out = bMirror ? _mm512_maskz_permutexvar_epi8(block, reverse, v) : v;
        _mm512_mask_storeu_epi8(reinterpret_cast<uint8_t*>(pDest + i), nBytes, out);
    }
    return i;
}

// Sixteen packed pixels widened by one permute, as the key test's lanes.
DRAWROWS_AVX512 ptrdiff_t WidenAvx512(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount, uint32_t nTop) {
    const __m512i widen = _mm512_load_si512(s_keyedTables<false>.m_aWiden);
    const __m512i top = _mm512_set1_epi32(static_cast<int>(nTop));
    const __mmask64 block = (1ULL << 48) - 1;
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const __m512i v = _mm512_maskz_loadu_epi8(block, pSrc + 3 * i);
        const __m512i lanes = _mm512_maskz_permutexvar_epi8(0x7777777777777777ULL, widen, v);
        _mm512_storeu_si512(reinterpret_cast<void*>(pDest + i), _mm512_or_si512(lanes, top));
    }
    return i;
}

// Sixteen packed pixels reversed by one permute, 48 bytes loaded and stored
// through masks.
DRAWROWS_AVX512 ptrdiff_t MirroredAvx512(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount) {
    const __m512i reverse = _mm512_load_si512(s_keyedTables<true>.m_aReverse);
    const __mmask64 block = (1ULL << 48) - 1;
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const __m512i v = _mm512_maskz_loadu_epi8(block, reinterpret_cast<const uint8_t*>(pSrc - i - 15));
        _mm512_mask_storeu_epi8(reinterpret_cast<uint8_t*>(pDest + i), block,
                                _mm512_maskz_permutexvar_epi8(block, reverse, v));
    }
    return i;
}

// Keyed 16- and 32-bit rows, 64 bytes a block (a mirrored block reversed by
// one permute): the pixels outside the key's range are stored through the key
// test's mask, where the plain loops read and blend the destination's.
template <bool bMirror>
DRAWROWS_AVX512 ptrdiff_t KeyedAvx512(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow,
                                      uint16_t nKeySpan) {
    alignas(64) static constexpr uint16_t s_aReverse[32] = {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
                                                            20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                                            9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    const __m512i reverse = _mm512_load_si512(s_aReverse);
    const __m512i low = _mm512_set1_epi16(static_cast<short>(nKeyLow));
    const __m512i span = _mm512_set1_epi16(static_cast<short>(nKeySpan));
    ptrdiff_t i = 0;
    for (; i + 32 <= nCount; i += 32) {
        const __m512i a = _mm512_loadu_si512(reinterpret_cast<const void*>(bMirror ? pSrc - i - 31 : pSrc + i));
        const __m512i v = bMirror ? _mm512_maskz_permutexvar_epi16(~__mmask32{0}, reverse, a) : a;
        const __mmask32 drawn = _mm512_cmpgt_epu16_mask(_mm512_sub_epi16(v, low), span);
        _mm512_mask_storeu_epi16(pDest + i, drawn, v);
    }
    return i;
}

template <bool bMirror>
DRAWROWS_AVX512 ptrdiff_t KeyedAvx512(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount, uint32_t nKeyLow,
                                      uint32_t nKeySpan) {
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i low = _mm512_set1_epi32(static_cast<int>(nKeyLow));
    const __m512i span = _mm512_set1_epi32(static_cast<int>(nKeySpan));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const __m512i a = _mm512_loadu_si512(reinterpret_cast<const void*>(bMirror ? pSrc - i - 15 : pSrc + i));
        const __m512i v = bMirror ? _mm512_maskz_permutexvar_epi32(~__mmask16{0}, reverse, a) : a;
        const __mmask16 drawn = _mm512_cmpgt_epu32_mask(_mm512_sub_epi32(v, low), span);
        _mm512_mask_storeu_epi32(pDest + i, drawn, v);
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

// Sixteen bytes at pLow in the low lane, sixteen at pHigh in the high one.
__attribute__((target("avx2"))) inline __m256i LoadLanes(const uint8_t* pLow, const uint8_t* pHigh) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pLow))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(pHigh)), 1);
}

// Reverse48's shuffle n in both lanes.
__attribute__((target("avx2"))) inline __m256i Reverse48Mask2(int n) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(s_aReverse48[n])));
}

// Byte shuffles stay within 16-byte lanes, so each lane reverses a block of
// its own: the low one pixels i to i + 15, the high one the sixteen after.
__attribute__((target("avx2"))) ptrdiff_t MirroredAvx2(CDrawPixel24* pDest, const CDrawPixel24* pSrc,
                                                       ptrdiff_t nCount) {
    const __m256i c0a = Reverse48Mask2(0), c0b = Reverse48Mask2(1), c1a = Reverse48Mask2(2), c1b = Reverse48Mask2(3),
                  c1c = Reverse48Mask2(4), c2a = Reverse48Mask2(5), c2b = Reverse48Mask2(6);
    ptrdiff_t i = 0;
    for (; i + 32 <= nCount; i += 32) {
        const uint8_t* pLow = reinterpret_cast<const uint8_t*>(pSrc - i - 15);
        const uint8_t* pHigh = pLow - 48;
        const __m256i b0 = LoadLanes(pLow, pHigh);
        const __m256i b1 = LoadLanes(pLow + 16, pHigh + 16);
        const __m256i b2 = LoadLanes(pLow + 32, pHigh + 32);
        // The same shuffles as Reverse48's, one block in each lane.
        const __m256i o0 = _mm256_or_si256(_mm256_shuffle_epi8(b2, c0a), _mm256_shuffle_epi8(b1, c0b));
        const __m256i o1 = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(b1, c1a), _mm256_shuffle_epi8(b2, c1b)),
                                           _mm256_shuffle_epi8(b0, c1c));
        const __m256i o2 = _mm256_or_si256(_mm256_shuffle_epi8(b1, c2a), _mm256_shuffle_epi8(b0, c2b));
        __m256i* d = reinterpret_cast<__m256i*>(pDest + i);
        _mm256_storeu_si256(d, _mm256_permute2x128_si256(o0, o1, 0x20));
        _mm256_storeu_si256(d + 1, _mm256_permute2x128_si256(o2, o0, 0x30));
        _mm256_storeu_si256(d + 2, _mm256_permute2x128_si256(o1, o2, 0x31));
    }
    return i;
}

__attribute__((target("ssse3"))) ptrdiff_t MirroredSsse3(CDrawPixel24* pDest, const CDrawPixel24* pSrc,
                                                         ptrdiff_t nCount, ptrdiff_t nFrom) {
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        __m128i o0, o1, o2;
        Reverse48(reinterpret_cast<const uint8_t*>(pSrc - i - 15), o0, o1, o2);
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), o0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), o1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), o2);
    }
    return i;
}

// Packed 24-bit rows with SSE2 alone, which has no byte shuffle: a pixel is
// brought into a 32-bit lane by a load that starts at it. A block of sixteen
// pixels (48 bytes) is read by loads from bytes 0, 3, 6 and 9 (lanes 0 and 3
// starting at pixels 0 to 3 and 4 to 7) and 24, 27, 30 and 33 (pixels 8 to 15),
// whose lanes two rounds of unpacks gather in fours, in row order or reversed.
// Each lane's top byte belongs to the next pixel and is masked where it
// matters. Written without arrays or loops, so that every value stays in a
// register.
inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Lane 0 (bLane3 false) or lane 3 of a, b, c and d, in that order.
template <bool bLane3>
inline __m128i Gather4(__m128i a, __m128i b, __m128i c, __m128i d) {
    if (bLane3) return _mm_unpackhi_epi64(_mm_unpackhi_epi32(a, b), _mm_unpackhi_epi32(c, d));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// The block's pixels in fours, destination order: q0 holds the source pixels
// of destination pixels 0 to 3, q1 of 4 to 7 and so on (a mirrored block's
// destination pixel j is its source pixel 15 - j).
template <bool bMirror>
inline void Lanes24(const uint8_t* p, __m128i& q0, __m128i& q1, __m128i& q2, __m128i& q3) {
    const __m128i a0 = Load16(p), a1 = Load16(p + 3), a2 = Load16(p + 6), a3 = Load16(p + 9);
    const __m128i a4 = Load16(p + 24), a5 = Load16(p + 27), a6 = Load16(p + 30);
    // The load from byte 33 would read one byte past the block.
    const __m128i a7 = _mm_srli_si128(Load16(p + 32), 1);
    if (bMirror) {
        q0 = Gather4<true>(a7, a6, a5, a4);
        q1 = Gather4<false>(a7, a6, a5, a4);
        q2 = Gather4<true>(a3, a2, a1, a0);
        q3 = Gather4<false>(a3, a2, a1, a0);
    } else {
        q0 = Gather4<false>(a0, a1, a2, a3);
        q1 = Gather4<true>(a0, a1, a2, a3);
        q2 = Gather4<false>(a4, a5, a6, a7);
        q3 = Gather4<true>(a4, a5, a6, a7);
    }
}

// Four pixels' lanes packed into bytes 0 to 11 (the last four zero): in each
// 64-bit half the high pixel moves down a byte, and the high half down two.
inline __m128i Pack4Sse2(__m128i x) {
    const __m128i even = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i odd = _mm_set_epi32(0xFFFFFF, 0, 0xFFFFFF, 0);
    const __m128i y = _mm_or_si128(_mm_and_si128(x, even), _mm_srli_epi64(_mm_and_si128(x, odd), 8));
    return _mm_or_si128(_mm_move_epi64(y), _mm_slli_si128(_mm_srli_si128(y, 8), 6));
}

// The block's 48 bytes from its four groups' lanes, destination order.
inline void Pack16Sse2(__m128i q0, __m128i q1, __m128i q2, __m128i q3, __m128i& o0, __m128i& o1, __m128i& o2) {
    const __m128i g0 = Pack4Sse2(q0), g1 = Pack4Sse2(q1), g2 = Pack4Sse2(q2), g3 = Pack4Sse2(q3);
    o0 = _mm_or_si128(g0, _mm_slli_si128(g1, 12));
    o1 = _mm_or_si128(_mm_srli_si128(g1, 4), _mm_slli_si128(g2, 8));
    o2 = _mm_or_si128(_mm_srli_si128(g2, 8), _mm_slli_si128(g3, 4));
}

// Which of four pixels' lanes lie outside the key's range, lane k in bit k.
inline int Drawn4Sse2(__m128i q, __m128i low, __m128i span) {
    const __m128i miss = _mm_cmpgt_epi32(_mm_and_si128(_mm_sub_epi32(q, low), _mm_set1_epi32(0xFFFFFF)), span);
    return _mm_movemask_ps(_mm_castsi128_ps(miss));
}

// Where a pixel's lane has its top byte zero, it is outside the key's range
// when its value less the range's low end, unsigned, exceeds the span; with
// the top bit of both flipped that is the signed compare the processor has,
// and the flip of the low end folds into the subtraction.
inline uint32_t KeyFlipped(uint32_t nLow) { return nLow + 0x80000000u; }
inline uint32_t SpanFlipped(uint32_t nSpan) { return nSpan ^ 0x80000000u; }

// Drawn4Sse2 for lanes with their top byte zero, the key flipped.
inline int Drawn4Flipped(__m128i q, __m128i lowFlipped, __m128i spanFlipped) {
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_sub_epi32(q, lowFlipped), spanFlipped)));
}

// The byte masks of a block's three 16-byte thirds: third n holds bytes of
// pixels FIRST(n) to FIRST(n) + 5, and entry m of its table sets the bytes
// of those pixels whose bit is set in m.
constexpr int Mask24First(int n) { return 16 * n / 3; }
struct CMask24Tables {
    alignas(16) uint8_t m_a[3][64][16];
    constexpr CMask24Tables() : m_a() {
        for (int n = 0; n < 3; n++) {
            for (int m = 0; m < 64; m++) {
                for (int j = 0; j < 16; j++) {
                    const int nBit = (16 * n + j) / 3 - Mask24First(n);
                    m_a[n][m][j] = (m >> nBit) & 1 ? 0xFF : 0;
                }
            }
        }
    }
};
constexpr CMask24Tables s_mask24Tables;

inline __m128i Mask24(int n, int nDrawn) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(s_mask24Tables.m_a[n][(nDrawn >> Mask24First(n)) & 63]));
}

// The key test of a block in row order needs no unpacks: one shuffle takes
// lanes 0 and 3 of two loads, pixels 0, 4, 1 and 5 (2, 6, 3, 7 from the
// next two), and a table puts the test's bits back in pixel order. (A
// mirrored block's pixels are gathered in destination order all the same,
// for the copy.)
inline __m128i Pair4(__m128i a, __m128i b) {
    return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 0, 3, 0)));
}
struct CInterleaveTable {
    uint8_t m_a[256];
    constexpr CInterleaveTable() : m_a() {
        const int aPixel[8] = {0, 4, 1, 5, 2, 6, 3, 7};
        for (int n = 0; n < 256; n++) {
            int nOut = 0;
            for (int k = 0; k < 8; k++) nOut |= ((n >> k) & 1) << aPixel[k];
            m_a[n] = static_cast<uint8_t>(nOut);
        }
    }
};
constexpr CInterleaveTable s_interleave;

// Which of the block's pixels are drawn, pixel j in bit j.
inline int Drawn16InOrderSse2(const uint8_t* p, __m128i low, __m128i span) {
    const __m128i a0 = Load16(p), a1 = Load16(p + 3), a2 = Load16(p + 6), a3 = Load16(p + 9);
    const __m128i a4 = Load16(p + 24), a5 = Load16(p + 27), a6 = Load16(p + 30);
    const __m128i a7 = _mm_srli_si128(Load16(p + 32), 1);
    const int nLow = Drawn4Sse2(Pair4(a0, a1), low, span) | (Drawn4Sse2(Pair4(a2, a3), low, span) << 4);
    const int nHigh = Drawn4Sse2(Pair4(a4, a5), low, span) | (Drawn4Sse2(Pair4(a6, a7), low, span) << 4);
    return s_interleave.m_a[nLow] | (s_interleave.m_a[nHigh] << 8);
}

template <bool bMirror>
ptrdiff_t KeyedSse2(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, uint32_t nKeyLow,
                    uint32_t nKeySpan) {
    const __m128i low = _mm_set1_epi32(static_cast<int>(nKeyLow));
    const __m128i span = _mm_set1_epi32(static_cast<int>(nKeySpan));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bMirror ? pSrc - i - 15 : pSrc + i);
        __m128i q0, q1, q2, q3, o0, o1, o2;
        int nDrawn;
        if (bMirror) {
            Lanes24<true>(p, q0, q1, q2, q3);
            nDrawn = Drawn4Sse2(q0, low, span) | (Drawn4Sse2(q1, low, span) << 4) | (Drawn4Sse2(q2, low, span) << 8) |
                     (Drawn4Sse2(q3, low, span) << 12);
        } else {
            nDrawn = Drawn16InOrderSse2(p, low, span);
        }
        if (nDrawn == 0) continue;
        if (bMirror) {
            Pack16Sse2(q0, q1, q2, q3, o0, o1, o2);
        } else {
            o0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            o1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            o2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        }
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        if (nDrawn == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), o0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), o1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), o2);
            continue;
        }
        StoreMasked(d, o0, Mask24(0, nDrawn));
        StoreMasked(d + 16, o1, Mask24(1, nDrawn));
        StoreMasked(d + 32, o2, Mask24(2, nDrawn));
    }
    return i;
}

// Sixteen packed pixels widened into 32-bit lanes by the loads that start at
// them.
ptrdiff_t WidenSse2(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount, uint32_t nTop) {
    const __m128i bits24 = _mm_set1_epi32(0xFFFFFF);
    const __m128i top = _mm_set1_epi32(static_cast<int>(nTop));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        __m128i q0, q1, q2, q3;
        Lanes24<false>(pSrc + 3 * i, q0, q1, q2, q3);
        __m128i* d = reinterpret_cast<__m128i*>(pDest + i);
        _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(q0, bits24), top));
        _mm_storeu_si128(d + 1, _mm_or_si128(_mm_and_si128(q1, bits24), top));
        _mm_storeu_si128(d + 2, _mm_or_si128(_mm_and_si128(q2, bits24), top));
        _mm_storeu_si128(d + 3, _mm_or_si128(_mm_and_si128(q3, bits24), top));
    }
    return i;
}

// Sixteen packed pixels gathered in reverse into lanes and packed again.
ptrdiff_t MirroredSse2(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, ptrdiff_t nFrom) {
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        __m128i q0, q1, q2, q3, o0, o1, o2;
        Lanes24<true>(reinterpret_cast<const uint8_t*>(pSrc - i - 15), q0, q1, q2, q3);
        Pack16Sse2(q0, q1, q2, q3, o0, o1, o2);
        __m128i* d = reinterpret_cast<__m128i*>(pDest + i);
        _mm_storeu_si128(d, o0);
        _mm_storeu_si128(d + 1, o1);
        _mm_storeu_si128(d + 2, o2);
    }
    return i;
}

// The SSSE3 keyed 24-bit rows widen each group of four pixels by one byte
// shuffle (reversing its lanes where the row is mirrored), and take the byte
// masks of a partly drawn block from the SSE2 rows' tables, which costs fewer
// shuffles than building them from the lanes.
template <int nFrom, bool bReverse>
inline __m128i GroupPick() {
    auto at = [](int nLane, int nByte) { return static_cast<char>(nFrom + 3 * (bReverse ? 3 - nLane : nLane) + nByte); };
    return _mm_setr_epi8(at(0, 0), at(0, 1), at(0, 2), -1, at(1, 0), at(1, 1), at(1, 2), -1, at(2, 0), at(2, 1),
                         at(2, 2), -1, at(3, 0), at(3, 1), at(3, 2), -1);
}

template <bool bMirror>
__attribute__((target("ssse3"))) ptrdiff_t KeyedSsse3(CDrawPixel24* pDest, const CDrawPixel24* pSrc,
                                                            ptrdiff_t nCount, uint32_t nKeyLow, uint32_t nKeySpan,
                                                            ptrdiff_t nFrom) {
    const __m128i low = _mm_set1_epi32(static_cast<int>(KeyFlipped(nKeyLow)));
    const __m128i span = _mm_set1_epi32(static_cast<int>(SpanFlipped(nKeySpan)));
    ptrdiff_t i = nFrom;
    for (; i + 16 <= nCount; i += 16) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bMirror ? pSrc - i - 15 : pSrc + i);
        // Source groups 0 to 3; a mirrored block's destination group k is
        // its source group 3 - k.
        const __m128i g0 = _mm_shuffle_epi8(Load16(p), GroupPick<0, bMirror>());
        const __m128i g1 = _mm_shuffle_epi8(Load16(p + 12), GroupPick<0, bMirror>());
        const __m128i g2 = _mm_shuffle_epi8(Load16(p + 24), GroupPick<0, bMirror>());
        const __m128i g3 = _mm_shuffle_epi8(Load16(p + 32), GroupPick<4, bMirror>());
        const int nDrawn =
            bMirror ? Drawn4Flipped(g3, low, span) | (Drawn4Flipped(g2, low, span) << 4) |
                          (Drawn4Flipped(g1, low, span) << 8) | (Drawn4Flipped(g0, low, span) << 12)
                    : Drawn4Flipped(g0, low, span) | (Drawn4Flipped(g1, low, span) << 4) |
                          (Drawn4Flipped(g2, low, span) << 8) | (Drawn4Flipped(g3, low, span) << 12);
        if (nDrawn == 0) continue;
        __m128i s0, s1, s2;
        if (bMirror) {
            Reverse48(p, s0, s1, s2);
        } else {
            s0 = Load16(p);
            s1 = Load16(p + 16);
            s2 = Load16(p + 32);
        }
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        if (nDrawn == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), s1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), s2);
            continue;
        }
        StoreMasked(d, s0, Mask24(0, nDrawn));
        StoreMasked(d + 16, s1, Mask24(1, nDrawn));
        StoreMasked(d + 32, s2, Mask24(2, nDrawn));
    }
    return i;
}

#define DRAWROWS_AVX2 __attribute__((target("avx2")))

// The AVX2 keyed 24-bit rows work two blocks of sixteen pixels at once, one in
// each 16-byte lane (byte shuffles stay within a lane): block A of
// destination pixels i to i + 15 in the low lanes, block B of the sixteen
// after in the high ones. A partly drawn block's byte masks are shuffled from
// the key test's lanes, which here costs less than the SSE2 tables' loads
// and the inserts that would put them in lanes.
//
// The widened lanes' top bytes are zero, so a pixel is outside the key's
// range when its value less the range's low end, unsigned, exceeds the span:
// nLow and nSpan come flipped (KeyFlipped).
template <int nFrom>
DRAWROWS_AVX2 inline __m256i Miss4Avx2(__m256i v, __m256i nLow, __m256i nSpan) {
    return _mm256_cmpgt_epi32(
        _mm256_sub_epi32(_mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(WidenPick<nFrom>())), nLow), nSpan);
}

template <int nFirst, int nGroup, bool bMirror>
DRAWROWS_AVX2 inline __m256i MaskPartAvx2(__m256i nLanes) {
    return _mm256_shuffle_epi8(nLanes, _mm256_broadcastsi128_si256(MaskPick<nFirst, nGroup, bMirror>()));
}

// The bytes of blocks A (in the low lanes) and B (in the high ones) whose
// source pixel is outside the key's range, each block's three 16-byte thirds
// in its lanes, from the key test's lane groups g0 to g3 of each block's
// source pixels in their stored order (a mirrored block's pixels land in
// reverse).
template <bool bMirror>
DRAWROWS_AVX2 inline void MissMask96(__m256i g0, __m256i g1, __m256i g2, __m256i g3, __m256i& m0, __m256i& m1,
                                     __m256i& m2) {
    if (bMirror) {
        m0 = _mm256_or_si256(MaskPartAvx2<0, 3, true>(g3), MaskPartAvx2<0, 2, true>(g2));
        m1 = _mm256_or_si256(MaskPartAvx2<16, 2, true>(g2), MaskPartAvx2<16, 1, true>(g1));
        m2 = _mm256_or_si256(MaskPartAvx2<32, 1, true>(g1), MaskPartAvx2<32, 0, true>(g0));
    } else {
        m0 = _mm256_or_si256(MaskPartAvx2<0, 0, false>(g0), MaskPartAvx2<0, 1, false>(g1));
        m1 = _mm256_or_si256(MaskPartAvx2<16, 1, false>(g1), MaskPartAvx2<16, 2, false>(g2));
        m2 = _mm256_or_si256(MaskPartAvx2<32, 2, false>(g2), MaskPartAvx2<32, 3, false>(g3));
    }
}

// Thirds x0 to x2 of blocks A and B (A's in the low lanes) as the 96 bytes
// they fill in order: A0 A1, A2 B0, B1 B2.
DRAWROWS_AVX2 inline void InOrder96(__m256i x0, __m256i x1, __m256i x2, __m256i& o0, __m256i& o1, __m256i& o2) {
    o0 = _mm256_permute2x128_si256(x0, x1, 0x20);
    o1 = _mm256_permute2x128_si256(x2, x0, 0x30);
    o2 = _mm256_permute2x128_si256(x1, x2, 0x31);
}

DRAWROWS_AVX2 inline void StoreMaskedAvx2(uint8_t* d, __m256i v, __m256i m) {
    __m256i* p = reinterpret_cast<__m256i*>(d);
    _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), v, m));
}

template <bool bMirror>
DRAWROWS_AVX2 ptrdiff_t KeyedAvx2(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, uint32_t nKeyLow,
                                  uint32_t nKeySpan) {
    const __m256i low = _mm256_set1_epi32(static_cast<int>(KeyFlipped(nKeyLow)));
    const __m256i span = _mm256_set1_epi32(static_cast<int>(SpanFlipped(nKeySpan)));
    ptrdiff_t i = 0;
    for (; i + 32 <= nCount; i += 32) {
        // A mirrored block's sixteen source pixels end at the one for its
        // first destination pixel. The source is read at the offsets each
        // lane group needs rather than shifted into place.
        const uint8_t* pA = reinterpret_cast<const uint8_t*>(bMirror ? pSrc - i - 15 : pSrc + i);
        const uint8_t* pB = bMirror ? pA - 48 : pA + 48;
        const __m256i g0 = Miss4Avx2<0>(LoadLanes(pA, pB), low, span);
        const __m256i g1 = Miss4Avx2<0>(LoadLanes(pA + 12, pB + 12), low, span);
        const __m256i g2 = Miss4Avx2<0>(LoadLanes(pA + 24, pB + 24), low, span);
        const __m256i g3 = Miss4Avx2<4>(LoadLanes(pA + 32, pB + 32), low, span);
        // One bit a pixel, in no particular order: enough to tell a block
        // with nothing to draw or all of it drawn.
        const int nDrawn =
            _mm256_movemask_epi8(_mm256_packs_epi16(_mm256_packs_epi32(g0, g1), _mm256_packs_epi32(g2, g3)));
        if (nDrawn == 0) continue;
        __m256i o0, o1, o2;
        if (bMirror) {
            const __m256i b0 = LoadLanes(pA, pB);
            const __m256i b1 = LoadLanes(pA + 16, pB + 16);
            const __m256i b2 = LoadLanes(pA + 32, pB + 32);
            // Reverse48's shuffles, one block in each lane.
            const __m256i r0 =
                _mm256_or_si256(_mm256_shuffle_epi8(b2, Reverse48Mask2(0)), _mm256_shuffle_epi8(b1, Reverse48Mask2(1)));
            const __m256i r1 = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(b1, Reverse48Mask2(2)), _mm256_shuffle_epi8(b2, Reverse48Mask2(3))),
                _mm256_shuffle_epi8(b0, Reverse48Mask2(4)));
            const __m256i r2 =
                _mm256_or_si256(_mm256_shuffle_epi8(b1, Reverse48Mask2(5)), _mm256_shuffle_epi8(b0, Reverse48Mask2(6)));
            InOrder96(r0, r1, r2, o0, o1, o2);
        } else {
            o0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA));
            o1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA + 32));
            o2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pA + 64));
        }
        uint8_t* d = reinterpret_cast<uint8_t*>(pDest + i);
        if (nDrawn == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), o0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), o1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 64), o2);
            continue;
        }
        __m256i m0, m1, m2, n0, n1, n2;
        MissMask96<bMirror>(g0, g1, g2, g3, m0, m1, m2);
        InOrder96(m0, m1, m2, n0, n1, n2);
        StoreMaskedAvx2(d, o0, n0);
        StoreMaskedAvx2(d + 32, o1, n1);
        StoreMaskedAvx2(d + 64, o2, n2);
    }
    return i;
}

// Keyed 16-bit rows, 32 bytes a block (a mirrored block reversed by one byte
// shuffle and one swap of its halves). A block with no pixel in the key's
// range is stored without reading the destination, and one wholly in it is
// passed over.
template <bool bMirror>
DRAWROWS_AVX2 ptrdiff_t KeyedAvx2(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow,
                                  uint16_t nKeySpan) {
    const __m256i reverse = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13, 10,
                                             11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    const __m256i low = _mm256_set1_epi16(static_cast<short>(nKeyLow));
    const __m256i span = _mm256_set1_epi16(static_cast<short>(nKeySpan));
    ptrdiff_t i = 0;
    for (; i + 16 <= nCount; i += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bMirror ? pSrc - i - 15 : pSrc + i));
        if (bMirror) v = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, reverse), 0x4E);
        const __m256i hit = _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(v, low), span),
                                               _mm256_setzero_si256());
        __m256i* pOut = reinterpret_cast<__m256i*>(pDest + i);
        const int nHit = _mm256_movemask_epi8(hit);
        if (nHit == 0) {
            _mm256_storeu_si256(pOut, v);
        } else if (nHit != -1) {
            _mm256_storeu_si256(pOut, _mm256_blendv_epi8(v, _mm256_loadu_si256(pOut), hit));
        }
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
    if (HasAvx2()) i = MirroredAvx2(pDest, pSrc, nCount);
    if (HasSsse3()) i = MirroredSsse3(pDest, pSrc, nCount, i);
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
    if (HasAvx512Permutes()) {
        i = KeyedAvx512<true>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
    } else if (HasAvx2()) {
        i = KeyedAvx2<true>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
    }
    if (HasSsse3()) {
        i = nKeySpan == 0 ? KeyedMirroredSsse3<true>(pDest, pSrc, nCount, nKeyLow, nKeySpan, i)
                          : KeyedMirroredSsse3<false>(pDest, pSrc, nCount, nKeyLow, nKeySpan, i);
    }
    i = nKeySpan == 0 ? KeyedMirroredSse2<true>(pDest, pSrc, nCount, nKeyLow, nKeySpan, i)
                      : KeyedMirroredSse2<false>(pDest, pSrc, nCount, nKeyLow, nKeySpan, i);
#endif
    for (; i < nCount; i++) {
        const uint16_t v = pSrc[-i];
        if (!DrawKeyHit(v, nKeyLow, nKeySpan)) pDest[i] = v;
    }
}

void DrawRowKeyed16(uint16_t* pDest, const uint16_t* pSrc, ptrdiff_t nCount, uint16_t nKeyLow, uint16_t nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasAvx512Permutes()) {
        i = KeyedAvx512<false>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
    } else if (HasAvx2()) {
        i = KeyedAvx2<false>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
    }
#endif
    DrawRowKeyedLoop(pDest + i, pSrc + i, nCount - i, nKeyLow, nKeySpan);
}

void DrawRowKeyed32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount, uint32_t nKeyLow, uint32_t nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasAvx512Permutes()) i = KeyedAvx512<false>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
#endif
    DrawRowKeyedLoop(pDest + i, pSrc + i, nCount - i, nKeyLow, nKeySpan);
}

void DrawRowKeyedMirrored32(uint32_t* pDest, const uint32_t* pSrc, ptrdiff_t nCount, uint32_t nKeyLow,
                            uint32_t nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasAvx512Permutes()) i = KeyedAvx512<true>(pDest, pSrc, nCount, nKeyLow, nKeySpan);
#endif
    DrawRowKeyedMirroredLoop(pDest + i, pSrc - i, nCount - i, nKeyLow, nKeySpan);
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
    if (HasAvx512Permutes()) {
        i = MirroredAvx512(pDest, pSrc, nCount);
    } else if (HasAvx2()) {
        i = MirroredAvx2(pDest, pSrc, nCount);
    }
    if (HasSsse3()) {
        i = MirroredSsse3(pDest, pSrc, nCount, i);
    } else {
        i = MirroredSse2(pDest, pSrc, nCount, i);
    }
#endif
    MirroredLoop(pDest, pSrc, i, nCount);
}

void DrawRowWiden24(const uint8_t* pSrc, uint32_t* pDest, ptrdiff_t nCount, uint32_t nTop) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasAvx512Permutes()) {
        i = WidenAvx512(pSrc, pDest, nCount, nTop);
    } else if (HasSsse3()) {
        i = WidenSsse3(pSrc, pDest, nCount, nTop);
    } else {
        i = WidenSse2(pSrc, pDest, nCount, nTop);
    }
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
    if (HasAvx512Permutes()) {
        i = KeyedAvx512<false>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
    } else {
        if (HasAvx2()) i = KeyedAvx2<false>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
        if (HasSsse3()) {
            i = KeyedSsse3<false>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan), i);
        } else {
            i = KeyedSse2<false>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
        }
    }
#endif
    KeyedLoop24(pDest, pSrc, i, nCount, 1, nKeyLow, nKeySpan);
}

void DrawRowKeyedMirrored24(CDrawPixel24* pDest, const CDrawPixel24* pSrc, ptrdiff_t nCount, CDrawPixel24 nKeyLow,
                            CDrawPixel24 nKeySpan) {
    ptrdiff_t i = 0;
#ifdef DRAWROWS_X86
    if (HasAvx512Permutes()) {
        i = KeyedAvx512<true>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
    } else {
        if (HasAvx2()) i = KeyedAvx2<true>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
        if (HasSsse3()) {
            i = KeyedSsse3<true>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan), i);
        } else {
            i = KeyedSse2<true>(pDest, pSrc, nCount, Value24(nKeyLow), Value24(nKeySpan));
        }
    }
#endif
    KeyedLoop24(pDest, pSrc, i, nCount, -1, nKeyLow, nKeySpan);
}
