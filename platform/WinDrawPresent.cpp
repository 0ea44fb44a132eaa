// The SDL side of the display objects: the mode list, the desktop's format, the
// window's frame and showing a frame through a streaming texture.
#include <SDL2/SDL.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "WinDebug.h"
#include "WinDrawInternal.h"
#include "WinDrawRows.h"
#include "WinSimdLevel.h"
#include "WinSystem.h"
#include "WinWindowInternal.h"

// A window shows frames through an accelerated renderer where there is one
// (the frame goes to a streaming texture that the renderer scales), else
// straight through the window's own pixels, which the frame is converted and
// scaled into in one pass (a software renderer would copy it once more).
struct CDrawPresenter {
    HWND m_hWnd = nullptr;
    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;  // null: the window's own pixels
    SDL_Texture* m_pTexture = nullptr;
    int m_nTextureWidth = 0;  // the frame's size, in either case
    int m_nTextureHeight = 0;
    Uint32 m_nTextureFormat = 0;
    SDL_Rect m_rShown = {0, 0, 0, 0};  // where the last frame went in the window
    int m_nShownWidth = 0;             // the window's drawable size at that time
    int m_nShownHeight = 0;
    bool m_bShown = false;
    std::vector<Uint32> m_aRow;   // one frame row, converted, for scaling
    std::vector<int> m_aColumns;  // the frame column of each window column
    // Scaled up, each four window columns from the first: the first one's
    // frame column times 8, plus which of the next three step one column on
    // (bits 0 to 2).
    std::vector<int> m_aGroups;
};

namespace {

std::atomic<DWORD> g_nPresented{0};
std::atomic<int> g_nFakeDesktopFormat{-1};  // an EDrawFormat, or -1 for the real one
std::atomic<bool> g_bAlwaysRenderer{false};
std::mutex g_presenterMutex;
std::vector<CDrawPresenter*>& Presenters() {
    static std::vector<CDrawPresenter*>* s_pList = new std::vector<CDrawPresenter*>;
    return *s_pList;
}

// The texture is always 32 bits in the window's own layout where that is one,
// so that the renderer's copy (and scaling) of it is a plain same-format copy;
// other surface formats are converted here while the texture is filled.
Uint32 TextureFormat(SDL_Window* pWindow) {
    Uint32 nFormat = SDL_GetWindowPixelFormat(pWindow);
    switch (nFormat) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGBA8888:
        case SDL_PIXELFORMAT_BGRA8888:
            return nFormat;
        default:
            return SDL_PIXELFORMAT_RGB888;
    }
}

// The row converters are the whole cost of a 16-bit present; GCC vectorizes
// them only when asked at -O2, where clang does it unasked. On x86-64 each is
// built for the baseline and for AVX2 (twice the lanes), and the 16-bit
// converters for AVX-512 too, which converts a row in little more than half
// the AVX2 time (the other rows, a copy or a gather, gain nothing from it);
// the one the present takes is chosen by WinSimdLevel's level, which QV_SIMD
// may cap, so that one machine runs every road.
#if defined(__GNUC__) && !defined(__clang__)
#define DRAW_VECTORIZE __attribute__((optimize("tree-vectorize", "vect-cost-model=cheap")))
#if defined(__x86_64__)
#define DRAW_LEVELS 1
#define DRAW_VECTORIZE_FOR(T) __attribute__((optimize("tree-vectorize", "vect-cost-model=cheap"), target(T)))
#endif
#else
#define DRAW_VECTORIZE
#endif
#define DRAW_ROW_BODY static inline __attribute__((always_inline)) void

// One converter of a body (Name##Body) at each level the build has: the
// body is inlined into each, and built for its instructions.
#ifdef DRAW_LEVELS
#define DRAW_ROW_LEVELS(Name)                                                                                         \
    DRAW_VECTORIZE static void Name(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {     \
        Name##Body(pSrc, pDst, n, nAlpha);                                                                            \
    }                                                                                                                 \
    DRAW_VECTORIZE_FOR("avx2")                                                                                        \
    static void Name##Avx2(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {              \
        Name##Body(pSrc, pDst, n, nAlpha);                                                                            \
    }                                                                                                                 \
    DRAW_VECTORIZE_FOR("arch=x86-64-v4")                                                                              \
    static void Name##Avx512(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {            \
        Name##Body(pSrc, pDst, n, nAlpha);                                                                            \
    }
#else
#define DRAW_ROW_LEVELS(Name)                                                                                         \
    DRAW_VECTORIZE static void Name(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {     \
        Name##Body(pSrc, pDst, n, nAlpha);                                                                            \
    }
#endif

#ifdef DRAW_LEVELS
// The 16-bit rows at the baseline, written out with SSE2: eight pixels in
// 16-bit lanes, each channel scaled by one 16-bit multiply, and the low and
// high halves of the texture pixels interleaved at the end, in about half the
// time the compiler's own baseline vectors took; at AVX2 and past it the
// compiler's wider ones are kept. Returns the pixels done.
template <int S>
static inline void DrawPlaceChannel(__m128i c, __m128i& lo, __m128i& hi) {
    static_assert(S == 0 || S == 8 || S == 16 || S == 24, "a channel is a byte of the texture pixel");
    const __m128i v = S % 16 == 8 ? _mm_slli_epi16(c, 8) : c;
    if (S < 16) {
        lo = _mm_or_si128(lo, v);
    } else {
        hi = _mm_or_si128(hi, v);
    }
}

template <int RS, int GS, int BS, bool b565>
static int DrawConvert16Sse2(const BYTE* pSrc, Uint32* pDst, int n, Uint32 nAlpha) {
    const __m128i m31 = _mm_set1_epi16(31), m63 = _mm_set1_epi16(63);
    const __m128i k1053 = _mm_set1_epi16(1053), k259 = _mm_set1_epi16(259), k3 = _mm_set1_epi16(3);
    const __m128i alphaLo = _mm_set1_epi16(static_cast<short>(nAlpha & 0xFFFF));
    const __m128i alphaHi = _mm_set1_epi16(static_cast<short>(nAlpha >> 16));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + 2 * i));
        __m128i r, g;
        if (b565) {
            r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), k1053), 7);
            g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), m63), k259), k3), 6);
        } else {
            r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 10), m31), k1053), 7);
            g = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), m31), k1053), 7);
        }
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, m31), k1053), 7);
        __m128i lo = alphaLo, hi = alphaHi;
        DrawPlaceChannel<RS>(r, lo, hi);
        DrawPlaceChannel<GS>(g, lo, hi);
        DrawPlaceChannel<BS>(b, lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), _mm_unpacklo_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i + 4), _mm_unpackhi_epi16(lo, hi));
    }
    return i;
}
#endif

// Converts n pixels of a surface row into texture pixels whose red, green and
// blue bytes sit at bit RS, GS and BS, with nAlpha set. A 5- or 6-bit channel
// becomes its share of 255 rounded down, the values SDL's own conversion gave
// when it scaled these formats: (v * 1053) >> 7 is v * 255 / 31 for 0..31 and
// (v * 259 + 3) >> 6 is v * 255 / 63 for 0..63, both within 16 bits.
template <int RS, int GS, int BS>
struct CRowConverter {
    DRAW_ROW_BODY From565Body(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        for (int i = 0; i < n; i++) {
            Uint16 v;
            std::memcpy(&v, pSrc + 2 * i, 2);
            Uint16 r = static_cast<Uint16>(((v >> 11) * 1053) >> 7);
            Uint16 g = static_cast<Uint16>((((v >> 5) & 63) * 259 + 3) >> 6);
            Uint16 b = static_cast<Uint16>(((v & 31) * 1053) >> 7);
            pDst[i] = (Uint32{r} << RS) | (Uint32{g} << GS) | (Uint32{b} << BS) | nAlpha;
        }
    }
    DRAW_ROW_BODY From555Body(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        for (int i = 0; i < n; i++) {
            Uint16 v;
            std::memcpy(&v, pSrc + 2 * i, 2);
            Uint16 r = static_cast<Uint16>((((v >> 10) & 31) * 1053) >> 7);
            Uint16 g = static_cast<Uint16>((((v >> 5) & 31) * 1053) >> 7);
            Uint16 b = static_cast<Uint16>(((v & 31) * 1053) >> 7);
            pDst[i] = (Uint32{r} << RS) | (Uint32{g} << GS) | (Uint32{b} << BS) | nAlpha;
        }
    }
    // Three bytes a pixel, blue first.
    DRAW_ROW_BODY From24Body(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        if (RS == 16 && GS == 8 && BS == 0) {
            DrawRowWiden24(pSrc, pDst, n, nAlpha);
            return;
        }
        for (int i = 0; i < n; i++) {
            const BYTE* q = pSrc + 3 * i;
            pDst[i] = (Uint32{q[2]} << RS) | (Uint32{q[1]} << GS) | (Uint32{q[0]} << BS) | nAlpha;
        }
    }
    // 0x00RRGGBB; the top byte is not colour.
    DRAW_ROW_BODY From32Body(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        if (RS == 16 && GS == 8 && BS == 0 && nAlpha == 0) {
            std::memcpy(pDst, pSrc, static_cast<size_t>(n) * 4);
            return;
        }
        for (int i = 0; i < n; i++) {
            Uint32 v;
            std::memcpy(&v, pSrc + 4 * i, 4);
            pDst[i] = (((v >> 16) & 255) << RS) | (((v >> 8) & 255) << GS) | ((v & 255) << BS) | nAlpha;
        }
    }
    DRAW_ROW_LEVELS(From565)
    DRAW_ROW_LEVELS(From555)
    DRAW_ROW_LEVELS(From24)
    DRAW_ROW_LEVELS(From32)
#ifdef DRAW_LEVELS
    DRAW_VECTORIZE static void From565Sse2(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        const int i = DrawConvert16Sse2<RS, GS, BS, true>(pSrc, pDst, n, nAlpha);
        From565Body(pSrc + 2 * i, pDst + i, n - i, nAlpha);
    }
    DRAW_VECTORIZE static void From555Sse2(const BYTE* __restrict pSrc, Uint32* __restrict pDst, int n, Uint32 nAlpha) {
        const int i = DrawConvert16Sse2<RS, GS, BS, false>(pSrc, pDst, n, nAlpha);
        From555Body(pSrc + 2 * i, pDst + i, n - i, nAlpha);
    }
#endif
    static void (*For(EDrawFormat eFormat))(const BYTE*, Uint32*, int, Uint32) {
#ifdef DRAW_LEVELS
        // The 24- and 32-bit rows, a widening or a copy, gain nothing past AVX2.
        const int nLevel = PlatformSimdLevel();
        switch (eFormat) {
            case DRAWFMT_565:
                return nLevel >= SIMD_AVX512 ? From565Avx512 : nLevel >= SIMD_AVX2 ? From565Avx2 : From565Sse2;
            case DRAWFMT_555:
                return nLevel >= SIMD_AVX512 ? From555Avx512 : nLevel >= SIMD_AVX2 ? From555Avx2 : From555Sse2;
            case DRAWFMT_24:
                return nLevel >= SIMD_AVX2 ? From24Avx2 : From24;
            default:
                return nLevel >= SIMD_AVX2 ? From32Avx2 : From32;
        }
#else
        switch (eFormat) {
            case DRAWFMT_565:
                return From565;
            case DRAWFMT_555:
                return From555;
            case DRAWFMT_24:
                return From24;
            default:
                return From32;
        }
#endif
    }
};

using RowConverter = void (*)(const BYTE*, Uint32*, int, Uint32);

// The converter from a surface format to a texture format of TextureFormat's.
RowConverter ConverterFor(EDrawFormat eFormat, Uint32 nTextureFormat, Uint32* pAlpha) {
    int nBpp = 0;
    Uint32 nRed = 0, nGreen = 0, nBlue = 0, nAlpha = 0;
    SDL_PixelFormatEnumToMasks(nTextureFormat, &nBpp, &nRed, &nGreen, &nBlue, &nAlpha);
    *pAlpha = nAlpha;
    if (nRed == 0x00FF0000 && nGreen == 0x0000FF00) return CRowConverter<16, 8, 0>::For(eFormat);
    if (nRed == 0x000000FF && nGreen == 0x0000FF00) return CRowConverter<0, 8, 16>::For(eFormat);
    if (nRed == 0xFF000000) return CRowConverter<24, 16, 8>::For(eFormat);
    return CRowConverter<8, 16, 24>::For(eFormat);
}

void FillBlack(Uint32* pDst, int n, Uint32 nBlack) { std::fill(pDst, pDst + n, nBlack); }

// A scaled row: each window pixel is the converted frame pixel of its column.
DRAW_VECTORIZE void GatherRow(const Uint32* __restrict pRow, const int* __restrict pColumns, Uint32* __restrict pDst,
                              int n) {
    for (int x = 0; x < n; x++) pDst[x] = pRow[pColumns[x]];
}

// The frame row's pixels past its end that a scaled-up row may load (and not
// use) in its last block.
const int ROW_SLACK = 8;

#if defined(__x86_64__)
bool HasAvx2() {
    static const bool s_bHas = PlatformSimdLevel() >= SIMD_AVX2;
    return s_bHas;
}

// Scaled up, eight neighbouring window columns show at most eight neighbouring
// frame columns, so a block of them is one load from the first one's frame
// column and one permute, where a gather (which the processor works one
// element at a time) took most of the present. Returns the pixels done.
__attribute__((target("avx2"))) int GatherRowUpAvx2(const Uint32* pRow, const int* pColumns, Uint32* pDst, int n) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const int nFirst = pColumns[x];
        const __m256i aAt = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pColumns + x)),
                                             _mm256_set1_epi32(nFirst));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + nFirst));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pDst + x), _mm256_permutevar8x32_epi32(v, aAt));
    }
    return x;
}
#endif

// Scaled up, four neighbouring window columns show at most four neighbouring
// frame columns, in one of eight patterns (which of the last three steps one
// column on), worked out once for the picture: below AVX2 a block of them is
// one load from the first one's frame column and one shuffle (the gathers
// return the pixels done).
void ScaleUpGroups(const std::vector<int>& aColumns, std::vector<int>& aGroups) {
    aGroups.clear();
    for (size_t x = 0; x + 4 <= aColumns.size(); x += 4) {
        const int* c = &aColumns[x];
        aGroups.push_back(c[0] * 8 | (c[1] - c[0]) | ((c[2] - c[1]) << 1) | ((c[3] - c[2]) << 2));
    }
}

#if defined(__x86_64__)
bool HasSsse3() {
    static const bool s_bHas = PlatformSimdLevel() >= SIMD_SSSE3;
    return s_bHas;
}

// The byte shuffle of pattern P: lane k takes frame pixel o(k), the steps so
// far.
struct CSpreadTable {
    alignas(16) int8_t m_a[8][16];
    constexpr CSpreadTable() : m_a() {
        for (int p = 0; p < 8; p++) {
            int o = 0;
            for (int k = 0; k < 4; k++) {
                if (k > 0) o += (p >> (k - 1)) & 1;
                for (int b = 0; b < 4; b++) m_a[p][4 * k + b] = static_cast<int8_t>(4 * o + b);
            }
        }
    }
};
constexpr CSpreadTable s_spread;

__attribute__((target("ssse3"))) int GatherRowUpSsse3(const Uint32* pRow, const int* pGroups, Uint32* pDst, int n) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const int g = pGroups[x / 4];
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + (g >> 3)));
        const __m128i pick = _mm_load_si128(reinterpret_cast<const __m128i*>(s_spread.m_a[g & 7]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x), _mm_shuffle_epi8(v, pick));
    }
    return x;
}

// SSE2 has only fixed shuffles, one for each pattern.
template <int P>
inline __m128i Spread(__m128i v) {
    constexpr int o1 = P & 1, o2 = o1 + ((P >> 1) & 1), o3 = o2 + ((P >> 2) & 1);
    return _mm_shuffle_epi32(v, (o1 << 2) | (o2 << 4) | (o3 << 6));
}

int GatherRowUpSse2(const Uint32* pRow, const int* pGroups, Uint32* pDst, int n) {
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const int g = pGroups[x / 4];
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + (g >> 3)));
        __m128i out;
        switch (g & 7) {
            case 0: out = Spread<0>(v); break;
            case 1: out = Spread<1>(v); break;
            case 2: out = Spread<2>(v); break;
            case 3: out = Spread<3>(v); break;
            case 4: out = Spread<4>(v); break;
            case 5: out = Spread<5>(v); break;
            case 6: out = Spread<6>(v); break;
            default: out = Spread<7>(v); break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + x), out);
    }
    return x;
}
#endif

// A row scaled up (no frame column skipped): pRow holds ROW_SLACK pixels past
// the frame's width, pGroups ScaleUpGroups' patterns.
void GatherRowUp(const Uint32* pRow, const int* pColumns, const int* pGroups, Uint32* pDst, int n) {
    int x = 0;
#if defined(__x86_64__)
    if (HasAvx2()) {
        x = GatherRowUpAvx2(pRow, pColumns, pDst, n);
    } else if (HasSsse3()) {
        x = GatherRowUpSsse3(pRow, pGroups, pDst, n);
    } else {
        x = GatherRowUpSse2(pRow, pGroups, pDst, n);
    }
#else
    (void)pGroups;
#endif
    GatherRow(pRow, pColumns + x, pDst + x, n - x);
}

// The renderer and texture go with the window they were made for; a window
// that is gone took its renderer with it.
void ReleaseSdlObjects(CDrawPresenter* p) {
    bool bWindowAlive = p->m_hWnd != nullptr && PlatformGetSdlWindow(p->m_hWnd) == p->m_pWindow;
    if (bWindowAlive && PlatformIsWindowThread()) {
        if (p->m_pTexture != nullptr) SDL_DestroyTexture(p->m_pTexture);
        if (p->m_pRenderer != nullptr) SDL_DestroyRenderer(p->m_pRenderer);
    }
    p->m_pTexture = nullptr;
    p->m_pRenderer = nullptr;
    p->m_pWindow = nullptr;
    p->m_nTextureWidth = p->m_nTextureHeight = 0;
    p->m_bShown = false;
}

// A window surface the converters can write: 32 bits a pixel.
SDL_Surface* WindowPixels(SDL_Window* pWindow) {
    SDL_Surface* pSurface = SDL_GetWindowSurface(pWindow);
    return pSurface != nullptr && pSurface->format->BytesPerPixel == 4 ? pSurface : nullptr;
}

bool PrepareOutput(CDrawPresenter* p, HWND hWnd, SDL_Window* pWindow) {
    if (p->m_pWindow == pWindow && p->m_hWnd == hWnd) return true;
    ReleaseSdlObjects(p);
    p->m_hWnd = hWnd;
    p->m_pWindow = pWindow;
    p->m_pRenderer = SDL_GetRenderer(pWindow);
    if (p->m_pRenderer == nullptr) p->m_pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED);
    if (p->m_pRenderer == nullptr && !g_bAlwaysRenderer && WindowPixels(pWindow) != nullptr) return true;
    if (p->m_pRenderer == nullptr) p->m_pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (p->m_pRenderer == nullptr) {
        PlatformLog("Display: no renderer for the window: %s", SDL_GetError());
        p->m_pWindow = nullptr;
        return false;
    }
    return true;
}

bool PrepareTexture(CDrawPresenter* p, int nWidth, int nHeight, Uint32 nFormat) {
    if (p->m_pTexture != nullptr && p->m_nTextureWidth == nWidth && p->m_nTextureHeight == nHeight &&
        p->m_nTextureFormat == nFormat) {
        return true;
    }
    if (p->m_pTexture != nullptr) SDL_DestroyTexture(p->m_pTexture);
    p->m_pTexture = SDL_CreateTexture(p->m_pRenderer, nFormat, SDL_TEXTUREACCESS_STREAMING, nWidth, nHeight);
    if (p->m_pTexture == nullptr) {
        PlatformLog("Display: no %dx%d texture: %s", nWidth, nHeight, SDL_GetError());
        p->m_nTextureWidth = p->m_nTextureHeight = 0;
        return false;
    }
    // Every texel is written on each present, alpha included: nothing to blend.
    SDL_SetTextureBlendMode(p->m_pTexture, SDL_BLENDMODE_NONE);
    p->m_nTextureWidth = nWidth;
    p->m_nTextureHeight = nHeight;
    p->m_nTextureFormat = nFormat;
    return true;
}

void AddMode(std::vector<CDrawModeEntry>& aList, DWORD nWidth, DWORD nHeight, DWORD nRefresh) {
    static const struct {
        DWORD m_nBits;
        EDrawFormat m_eFormat;
    } s_aDepths[] = {{16, DRAWFMT_565}, {24, DRAWFMT_24}, {32, DRAWFMT_32}};
    for (const auto& depth : s_aDepths) {
        bool bKnown = std::any_of(aList.begin(), aList.end(), [&](const CDrawModeEntry& m) {
            return m.m_nWidth == nWidth && m.m_nHeight == nHeight && m.m_nBits == depth.m_nBits &&
                   m.m_nRefresh == nRefresh;
        });
        if (!bKnown) aList.push_back({nWidth, nHeight, depth.m_nBits, nRefresh, depth.m_eFormat});
    }
}

}  // namespace

std::vector<CDrawModeEntry> DrawRealModes() {
    std::vector<CDrawModeEntry> aList;
    if (!PlatformInitVideo()) return aList;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return aList;
    int nModes = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < nModes; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
        AddMode(aList, static_cast<DWORD>(mode.w), static_cast<DWORD>(mode.h),
                static_cast<DWORD>(std::max(mode.refresh_rate, 0)));
    }
    // Full screen scales the picture onto the desktop, so the usual game sizes
    // are offered wherever they fit.
    static const DWORD s_aSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}, {2048, 1536}};
    for (const auto& size : s_aSizes) {
        if (size[0] <= static_cast<DWORD>(desktop.w) && size[1] <= static_cast<DWORD>(desktop.h)) {
            AddMode(aList, size[0], size[1], static_cast<DWORD>(std::max(desktop.refresh_rate, 0)));
        }
    }
    return aList;
}

EDrawFormat DrawDesktopFormat(DWORD* pWidth, DWORD* pHeight) {
    SDL_DisplayMode desktop;
    if (!PlatformInitVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        *pWidth = 640;
        *pHeight = 480;
        return DRAWFMT_32;
    }
    *pWidth = static_cast<DWORD>(desktop.w);
    *pHeight = static_cast<DWORD>(desktop.h);
    const int nFake = g_nFakeDesktopFormat;
    if (nFake >= 0) return static_cast<EDrawFormat>(nFake);
    int nBpp = 0;
    Uint32 nRed = 0, nGreen = 0, nBlue = 0, nAlpha = 0;
    SDL_PixelFormatEnumToMasks(desktop.format, &nBpp, &nRed, &nGreen, &nBlue, &nAlpha);
    switch (SDL_BYTESPERPIXEL(desktop.format)) {
        case 2:
            return nGreen == 0x03E0 ? DRAWFMT_555 : DRAWFMT_565;
        case 3:
            return DRAWFMT_24;
        default:
            return DRAWFMT_32;
    }
}

namespace {

// Puts the texture at m_rShown in the renderer's buffer, with black bars around.
void DrawFrame(CDrawPresenter* p) {
    // A picture that fills the window leaves nothing to clear, and the clear
    // costs as much as a copy of the window.
    if (p->m_rShown.x != 0 || p->m_rShown.y != 0 || p->m_rShown.w != p->m_nShownWidth ||
        p->m_rShown.h != p->m_nShownHeight) {
        SDL_SetRenderDrawColor(p->m_pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(p->m_pRenderer);
    }
    SDL_RenderCopy(p->m_pRenderer, p->m_pTexture, nullptr, &p->m_rShown);
}

// The largest picture of the frame's shape that fits the window, centred.
SDL_Rect FitPicture(int nOutWidth, int nOutHeight, int nWidth, int nHeight) {
    SDL_Rect rShown;
    if (static_cast<long long>(nOutWidth) * nHeight <= static_cast<long long>(nOutHeight) * nWidth) {
        rShown.w = nOutWidth;
        rShown.h = static_cast<int>(static_cast<long long>(nOutWidth) * nHeight / nWidth);
    } else {
        rShown.h = nOutHeight;
        rShown.w = static_cast<int>(static_cast<long long>(nOutHeight) * nWidth / nHeight);
    }
    rShown.x = (nOutWidth - rShown.w) / 2;
    rShown.y = (nOutHeight - rShown.h) / 2;
    return rShown;
}

// The frame as a surface's rows: frame pixel (x, y) is surface pixel
// (nLeft + x, nTop + y), black where that lies outside the surface.
struct CFrameSource {
    const BYTE* m_pPixels;
    LONG m_nPitch;
    int m_nSurfaceWidth;
    int m_nSurfaceHeight;
    int m_nLeft;
    int m_nTop;
    int m_nWidth;
    int m_nHeight;
    EDrawFormat m_eFormat;

    // Frame row y converted into n = m_nWidth pixels at pDst.
    void ConvertRow(int y, Uint32* pDst, RowConverter pfnConvert, Uint32 nBlack) const {
        const int nBytes = m_eFormat == DRAWFMT_32 ? 4 : m_eFormat == DRAWFMT_24 ? 3 : 2;
        // The columns of the frame that the surface covers, [x0, x1).
        const int x0 = static_cast<int>(std::min<long long>(m_nWidth, std::max(0LL, -static_cast<long long>(m_nLeft))));
        const int x1 = static_cast<int>(
            std::max<long long>(x0, std::min<long long>(m_nWidth, static_cast<long long>(m_nSurfaceWidth) - m_nLeft)));
        const long long sy = static_cast<long long>(m_nTop) + y;
        if (sy < 0 || sy >= m_nSurfaceHeight || x0 >= x1) {
            FillBlack(pDst, m_nWidth, nBlack);
            return;
        }
        FillBlack(pDst, x0, nBlack);
        const BYTE* pSrc =
            m_pPixels + static_cast<ptrdiff_t>(sy) * m_nPitch + (static_cast<ptrdiff_t>(m_nLeft) + x0) * nBytes;
        pfnConvert(pSrc, pDst + x0, x1 - x0, nBlack);
        FillBlack(pDst + x1, m_nWidth - x1, nBlack);
    }
};

// Writes the frame into the streaming texture straight from the surface rows.
bool FillTexture(CDrawPresenter* p, const CFrameSource& frame) {
    void* pTexels = nullptr;
    int nTexPitch = 0;
    if (SDL_LockTexture(p->m_pTexture, nullptr, &pTexels, &nTexPitch) != 0) {
        PlatformLog("Display: texture update failed: %s", SDL_GetError());
        return false;
    }
    Uint32 nBlack = 0;
    RowConverter pfnConvert = ConverterFor(frame.m_eFormat, p->m_nTextureFormat, &nBlack);
    for (int y = 0; y < frame.m_nHeight; y++) {
        frame.ConvertRow(y,
                         reinterpret_cast<Uint32*>(static_cast<BYTE*>(pTexels) + static_cast<ptrdiff_t>(y) * nTexPitch),
                         pfnConvert, nBlack);
    }
    SDL_UnlockTexture(p->m_pTexture);
    return true;
}

void PresentThroughRenderer(CDrawPresenter* p, SDL_Window* pWindow, const CFrameSource& frame) {
    if (!PrepareTexture(p, frame.m_nWidth, frame.m_nHeight, TextureFormat(pWindow))) return;
    if (!FillTexture(p, frame)) return;
    int nOutWidth = 0, nOutHeight = 0;
    if (SDL_GetRendererOutputSize(p->m_pRenderer, &nOutWidth, &nOutHeight) != 0 || nOutWidth <= 0 || nOutHeight <= 0) {
        return;
    }
    p->m_rShown = FitPicture(nOutWidth, nOutHeight, frame.m_nWidth, frame.m_nHeight);
    p->m_nShownWidth = nOutWidth;
    p->m_nShownHeight = nOutHeight;
    DrawFrame(p);
    SDL_RenderPresent(p->m_pRenderer);
    p->m_bShown = true;
    g_nPresented++;
}

// Converts and scales the frame into the window's pixels in one pass: each
// frame row is converted once, and window rows that show the same frame row
// are copies of the first.
void PresentThroughWindowPixels(CDrawPresenter* p, SDL_Window* pWindow, const CFrameSource& frame) {
    SDL_Surface* pOut = WindowPixels(pWindow);
    if (pOut == nullptr || pOut->w <= 0 || pOut->h <= 0) return;
    if (SDL_MUSTLOCK(pOut) && SDL_LockSurface(pOut) != 0) return;
    const SDL_Rect r = FitPicture(pOut->w, pOut->h, frame.m_nWidth, frame.m_nHeight);
    Uint32 nBlack = 0;
    RowConverter pfnConvert = ConverterFor(frame.m_eFormat, pOut->format->format, &nBlack);
    const bool bScaleX = r.w != frame.m_nWidth;
    if (bScaleX) {
        p->m_aRow.resize(static_cast<size_t>(frame.m_nWidth) + ROW_SLACK);
        p->m_aColumns.resize(static_cast<size_t>(r.w));
        for (int x = 0; x < r.w; x++) {
            p->m_aColumns[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * frame.m_nWidth / r.w);
        }
        if (r.w > frame.m_nWidth) ScaleUpGroups(p->m_aColumns, p->m_aGroups);
    }
    BYTE* pBase = static_cast<BYTE*>(pOut->pixels);
    const Uint32* pLastRow = nullptr;
    int nLastFrameRow = -1;
    for (int y = 0; y < pOut->h; y++) {
        Uint32* pDst = reinterpret_cast<Uint32*>(pBase + static_cast<ptrdiff_t>(y) * pOut->pitch);
        if (y < r.y || y >= r.y + r.h) {
            FillBlack(pDst, pOut->w, nBlack);
            continue;
        }
        const int fy = static_cast<int>(static_cast<long long>(y - r.y) * frame.m_nHeight / r.h);
        if (fy == nLastFrameRow) {
            std::memcpy(pDst, pLastRow, static_cast<size_t>(pOut->w) * 4);
            continue;
        }
        FillBlack(pDst, r.x, nBlack);
        if (bScaleX) {
            frame.ConvertRow(fy, p->m_aRow.data(), pfnConvert, nBlack);
            if (r.w > frame.m_nWidth) {
                GatherRowUp(p->m_aRow.data(), p->m_aColumns.data(), p->m_aGroups.data(), pDst + r.x, r.w);
            } else {
                GatherRow(p->m_aRow.data(), p->m_aColumns.data(), pDst + r.x, r.w);
            }
        } else {
            frame.ConvertRow(fy, pDst + r.x, pfnConvert, nBlack);
        }
        FillBlack(pDst + r.x + r.w, pOut->w - r.x - r.w, nBlack);
        pLastRow = pDst;
        nLastFrameRow = fy;
    }
    if (SDL_MUSTLOCK(pOut)) SDL_UnlockSurface(pOut);
    if (SDL_UpdateWindowSurface(pWindow) != 0) return;
    p->m_nTextureWidth = frame.m_nWidth;
    p->m_nTextureHeight = frame.m_nHeight;
    p->m_rShown = r;
    p->m_nShownWidth = pOut->w;
    p->m_nShownHeight = pOut->h;
    p->m_bShown = true;
    g_nPresented++;
}

void Present(CDrawPresenter** ppPresenter, HWND hWnd, const CFrameSource& frame) {
    if (!PlatformIsWindowThread() || frame.m_nWidth <= 0 || frame.m_nHeight <= 0) return;
    SDL_Window* pWindow = PlatformGetSdlWindow(hWnd);
    if (pWindow == nullptr) return;
    if (*ppPresenter == nullptr) {
        *ppPresenter = new CDrawPresenter;
        std::lock_guard<std::mutex> lock(g_presenterMutex);
        Presenters().push_back(*ppPresenter);
    }
    CDrawPresenter* p = *ppPresenter;
    if (!PrepareOutput(p, hWnd, pWindow)) return;
    if (p->m_pRenderer != nullptr) {
        PresentThroughRenderer(p, pWindow, frame);
    } else {
        PresentThroughWindowPixels(p, pWindow, frame);
    }
}

}  // namespace

void DrawPresent(CDrawPresenter** ppPresenter, HWND hWnd, const BYTE* pPixels, LONG nPitch, int nWidth, int nHeight,
                 EDrawFormat eFormat) {
    Present(ppPresenter, hWnd, {pPixels, nPitch, nWidth, nHeight, 0, 0, nWidth, nHeight, eFormat});
}

void DrawPresentPart(CDrawPresenter** ppPresenter, HWND hWnd, const BYTE* pPixels, LONG nPitch, int nSurfaceWidth,
                     int nSurfaceHeight, int nLeft, int nTop, int nWidth, int nHeight, EDrawFormat eFormat) {
    Present(ppPresenter, hWnd, {pPixels, nPitch, nSurfaceWidth, nSurfaceHeight, nLeft, nTop, nWidth, nHeight, eFormat});
}

void DrawDestroyPresenter(CDrawPresenter* pPresenter) {
    if (pPresenter == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(g_presenterMutex);
        std::vector<CDrawPresenter*>& aList = Presenters();
        aList.erase(std::remove(aList.begin(), aList.end(), pPresenter), aList.end());
    }
    ReleaseSdlObjects(pPresenter);
    delete pPresenter;
}

DWORD PlatformPresentedFrameCount() { return g_nPresented; }

void DrawCountPresentedFrame() { g_nPresented++; }

void PlatformPresentThroughRenderer(BOOL bAlways) { g_bAlwaysRenderer = bAlways != FALSE; }

int DrawFakeDesktopBits() {
    switch (g_nFakeDesktopFormat.load()) {
        case DRAWFMT_565:
        case DRAWFMT_555:
            return 16;
        case DRAWFMT_24:
            return 24;
        case DRAWFMT_32:
            return 32;
        default:
            return 0;
    }
}

void PlatformSetFakeDesktopDepth(DWORD nBitsPerPixel, BOOL b555) {
    EDrawFormat eFormat;
    g_nFakeDesktopFormat = PlatformDrawFormatOfDepth(nBitsPerPixel, b555, eFormat) ? static_cast<int>(eFormat) : -1;
}

namespace {

// The presenter that last showed a frame in the window, or null.
CDrawPresenter* ShownPresenter(HWND hWnd) {
    if (!PlatformIsWindowThread()) return nullptr;
    SDL_Window* pWindow = PlatformGetSdlWindow(hWnd);
    if (pWindow == nullptr) return nullptr;
    CDrawPresenter* pFound = nullptr;
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    for (CDrawPresenter* p : Presenters()) {
        if (p->m_hWnd == hWnd && p->m_pWindow == pWindow && p->m_bShown) pFound = p;
    }
    return pFound;
}

// Reads a rectangle of what the last present showed, as 0x00RRGGBB. The
// window's own pixels keep the picture. A buffer that a renderer has presented
// need not (a double-buffered one hands back an undefined buffer), so the
// frame is drawn again, unchanged, and read before it is presented once more.
// That present is not left out: a drawing left unpresented keeps the
// renderer's buffer at its old size, and the next frame after a resize would
// land in it.
bool ReadShown(CDrawPresenter* p, const SDL_Rect& rRead, Uint32* pPixels) {
    if (p->m_pRenderer == nullptr) {
        SDL_Surface* pOut = WindowPixels(p->m_pWindow);
        if (pOut == nullptr || rRead.x < 0 || rRead.y < 0 || rRead.x + rRead.w > pOut->w ||
            rRead.y + rRead.h > pOut->h) {
            return false;
        }
        if (SDL_MUSTLOCK(pOut) && SDL_LockSurface(pOut) != 0) return false;
        for (int y = 0; y < rRead.h; y++) {
            const Uint32* pRow = reinterpret_cast<const Uint32*>(static_cast<const BYTE*>(pOut->pixels) +
                                                                 static_cast<ptrdiff_t>(rRead.y + y) * pOut->pitch);
            for (int x = 0; x < rRead.w; x++) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(pRow[rRead.x + x], pOut->format, &r, &g, &b);
                pPixels[static_cast<size_t>(y) * rRead.w + x] = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
            }
        }
        if (SDL_MUSTLOCK(pOut)) SDL_UnlockSurface(pOut);
        return true;
    }
    DrawFrame(p);
    bool bRead = SDL_RenderReadPixels(p->m_pRenderer, &rRead, SDL_PIXELFORMAT_ARGB8888, pPixels, rRead.w * 4) == 0;
    SDL_RenderPresent(p->m_pRenderer);
    return bRead;
}

}  // namespace

BOOL PlatformReadPresentedPixel(HWND hWnd, int x, int y, DWORD* pRgb) {
    if (pRgb == nullptr) return FALSE;
    CDrawPresenter* pFound = ShownPresenter(hWnd);
    if (pFound == nullptr || x < 0 || y < 0 || x >= pFound->m_nTextureWidth || y >= pFound->m_nTextureHeight) {
        return FALSE;
    }
    // The centre of the frame pixel in the scaled picture.
    const SDL_Rect& r = pFound->m_rShown;
    SDL_Rect rPixel;
    rPixel.x = r.x + static_cast<int>((2LL * x + 1) * r.w / (2LL * pFound->m_nTextureWidth));
    rPixel.y = r.y + static_cast<int>((2LL * y + 1) * r.h / (2LL * pFound->m_nTextureHeight));
    rPixel.w = rPixel.h = 1;
    Uint32 nPixel = 0;
    if (!ReadShown(pFound, rPixel, &nPixel)) return FALSE;
    *pRgb = nPixel & 0xFFFFFF;
    return TRUE;
}

BOOL PlatformReadPresentedWindow(HWND hWnd, std::vector<DWORD>& aPixels, int* pWidth, int* pHeight) {
    aPixels.clear();
    CDrawPresenter* pFound = ShownPresenter(hWnd);
    if (pFound == nullptr || pWidth == nullptr || pHeight == nullptr) return FALSE;
    SDL_Rect rAll = {0, 0, pFound->m_nShownWidth, pFound->m_nShownHeight};
    std::vector<Uint32> aRead(static_cast<size_t>(rAll.w) * rAll.h);
    if (!ReadShown(pFound, rAll, aRead.data())) return FALSE;
    aPixels.reserve(aRead.size());
    for (Uint32 n : aRead) aPixels.push_back(n & 0xFFFFFF);
    *pWidth = rAll.w;
    *pHeight = rAll.h;
    return TRUE;
}

void PlatformSetWindowFramed(HWND hWnd, BOOL bFramed) {
    if (!PlatformIsWindowThread()) return;
    SDL_Window* pWindow = PlatformGetSdlWindow(hWnd);
    if (pWindow != nullptr) SDL_SetWindowBordered(pWindow, bFramed ? SDL_TRUE : SDL_FALSE);
}

BOOL PlatformGetWorkArea(RECT* pRect) {
    if (pRect == nullptr || !PlatformInitVideo()) return FALSE;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return FALSE;
    SetRect(pRect, r.x, r.y, r.x + r.w, r.y + r.h);
    return TRUE;
}
