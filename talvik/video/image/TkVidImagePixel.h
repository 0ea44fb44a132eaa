// The per-depth pixel families of image drawing, written once: a depth is a
// pixel store (2, 3 or 4 bytes) and a set of channel rules. Where the depths
// differ (shadow halving, brightest, translucent and blend mixing) each depth
// has its own explicit specialisation of the rule; everything else - walking
// run-length and plain frames, clipping, the table lookups - is shared.
//
// Included by the image sources only.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "WinTypes.h"
#include "video/TkVidPixelStore.h"

// The pixels of one frame as the resource holds them. Every walk stays inside
// m_nSize bytes from m_pData.
struct CVidFrameView {
    const BYTE* m_pData;
    size_t m_nSize;
    int m_nWidth;
    int m_nHeight;
    BYTE m_nTransparent;
    bool m_bCompressed;
};

// What a pixel rule needs of the mode: channel masks and shifts and the key.
struct CVidPixelFormat {
    DWORD m_aMask[3];
    DWORD m_aShift[3];
    DWORD m_dwColorKey;
};

// ---- Channel rules, one specialisation per depth where they differ ----------

template <int BYTES>
struct CVidChannelRules;

// 16 bits: channels are the mode's masked fields.
template <>
struct CVidChannelRules<2> {
    static DWORD HalfMask(const CVidPixelFormat& fmt) {
        DWORD h = 0;
        for (int c = 0; c < 3; c++) h += (fmt.m_aMask[c] >> 1) & fmt.m_aMask[c];
        return h;
    }
    static DWORD Brightest(DWORD d, DWORD s, const CVidPixelFormat& fmt) {
        DWORD v = 0;
        for (int c = 0; c < 3; c++) {
            DWORD a = d & fmt.m_aMask[c], b = s & fmt.m_aMask[c];
            v |= a > b ? a : b;
        }
        return v;
    }
    // Level is 0..31 (the table's levels); 0 shows only the source.
    static DWORD Translucent(DWORD d, DWORD s, int nLevel, const BYTE* pBlend, const CVidPixelFormat& fmt) {
        DWORD v = 0;
        for (int c = 0; c < 3; c++) {
            DWORD a = (d & fmt.m_aMask[c]) >> fmt.m_aShift[c];
            DWORD b = (s & fmt.m_aMask[c]) >> fmt.m_aShift[c];
            v |= static_cast<DWORD>(pBlend[a * 2048 + b * 32 + static_cast<DWORD>(nLevel)]) << fmt.m_aShift[c];
        }
        return v;
    }
    // The source weighs by its own brightness F in channel units: white in
    // 5-6-5 reaches 41 and replaces the background, black leaves it.
    static DWORD Blend(DWORD d, DWORD s, const CVidPixelFormat& fmt) {
        DWORD aS[3], nSum = 0;
        for (int c = 0; c < 3; c++) {
            aS[c] = (s & fmt.m_aMask[c]) >> fmt.m_aShift[c];
            nSum += aS[c];
        }
        DWORD f = nSum / 3;
        if (f > 41) f = 41;
        DWORD v = 0;
        for (int c = 0; c < 3; c++) {
            DWORD dc = (d & fmt.m_aMask[c]) >> fmt.m_aShift[c];
            v |= (((dc * (41 - f) + aS[c] * f) / 41) << fmt.m_aShift[c]) & fmt.m_aMask[c];
        }
        return v;
    }
};

// 24 and 32 bits: channels are colour bytes 0 to 2.
struct CVidByteChannelRules {
    static DWORD Brightest(DWORD d, DWORD s) {
        DWORD v = d & 0xFF000000u;
        for (int n = 0; n < 24; n += 8) {
            DWORD a = (d >> n) & 0xFF, b = (s >> n) & 0xFF;
            v |= (a > b ? a : b) << n;
        }
        return v;
    }
    // t is the destination's weight, 0..256.
    static DWORD Translucent(DWORD d, DWORD s, int t) {
        DWORD v = 0;
        for (int n = 0; n < 24; n += 8) {
            DWORD a = (d >> n) & 0xFF, b = (s >> n) & 0xFF;
            v |= ((b * static_cast<DWORD>(256 - t) + a * static_cast<DWORD>(t)) >> 8) << n;
        }
        return v;
    }
    // A source dimmer than an eighth of the destination's channel sum leaves
    // the destination alone; otherwise it weighs by its own average.
    static DWORD Blend(DWORD d, DWORD s) {
        DWORD a = (((s)&0xFF) + ((s >> 8) & 0xFF) + ((s >> 16) & 0xFF)) / 3;
        DWORD k = ((d & 0xFF) + ((d >> 8) & 0xFF) + ((d >> 16) & 0xFF)) >> 3;
        if (a < k) return d;
        DWORD v = 0;
        for (int n = 0; n < 24; n += 8) {
            DWORD dc = (d >> n) & 0xFF, sc = (s >> n) & 0xFF;
            v |= ((sc * a + dc * (255 - a)) >> 8) << n;
        }
        return v;
    }
};

template <>
struct CVidChannelRules<3> : CVidByteChannelRules {
    // The three bytes read as one value, halved, masked by the mode's masks.
    static DWORD HalfMask(const CVidPixelFormat& fmt) { return CVidChannelRules<2>::HalfMask(fmt) & 0xFFFFFFu; }
    static DWORD Brightest(DWORD d, DWORD s, const CVidPixelFormat&) { return CVidByteChannelRules::Brightest(d, s); }
};

template <>
struct CVidChannelRules<4> : CVidByteChannelRules {
    static DWORD HalfMask(const CVidPixelFormat&) { return 0x7F7F7Fu; }
    static DWORD Brightest(DWORD d, DWORD s, const CVidPixelFormat&) { return CVidByteChannelRules::Brightest(d, s); }
};

// ---- Frame walking -------------------------------------------------------------

// A rule that also wants the visible transparent pixels has a member
// Transparent(BYTE* pDst).
template <class TRule, class = void>
struct CVidVisitsTransparent {
    static constexpr bool VALUE = false;
};
template <class TRule>
struct CVidVisitsTransparent<TRule, decltype(std::declval<const TRule&>().Transparent(nullptr))> {
    static constexpr bool VALUE = true;
};

// Walks a frame whose pixel (0, 0) lands at buffer pixel (x0, y0) and hands
// every non-transparent pixel inside rVisible (buffer coordinates, already
// inside both the frame and the buffer) to the rule. Run-length runs carry on
// across row ends, so rows above the visible ones are decoded too. Answers
// false when the frame's bytes end before the visible part is decoded.
template <int BYTES, bool CLIP, class TRule>
bool VidWalkFrame(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                  const TRule& rule) {
    const int w = f.m_nWidth;
    const int h = f.m_nHeight;
    if (w <= 0 || h <= 0) return true;
    const int nRowFirst = rVisible.top - y0;
    const int nRowEnd = rVisible.bottom - y0;
    const int nColFirst = rVisible.left - x0;
    const int nColEnd = rVisible.right - x0;
    if (nRowFirst >= nRowEnd || nColFirst >= nColEnd) return true;
    const BYTE t = f.m_nTransparent;
    if (!f.m_bCompressed) {
        if (static_cast<size_t>(w) * static_cast<size_t>(h) > f.m_nSize) return false;
        for (int r = nRowFirst; r < nRowEnd; r++) {
            const BYTE* pSrc = f.m_pData + static_cast<size_t>(r) * w;
            BYTE* pDst =
                pBuffer + static_cast<ptrdiff_t>(y0 + r) * nPitch + static_cast<ptrdiff_t>(x0 + nColFirst) * BYTES;
            for (int c = nColFirst; c < nColEnd; c++, pDst += BYTES) {
                BYTE b = pSrc[c];
                if (b != t) {
                    rule(pDst, b);
                } else if constexpr (CVidVisitsTransparent<TRule>::VALUE) {
                    rule.Transparent(pDst);
                }
            }
        }
        return true;
    }
    const BYTE* p = f.m_pData;
    const BYTE* const pEnd = f.m_pData + f.m_nSize;
    int r = 0;
    int c = 0;
    ptrdiff_t nRowOffset = static_cast<ptrdiff_t>(y0) * nPitch + static_cast<ptrdiff_t>(x0) * BYTES;
    while (r < nRowEnd) {
        if (p >= pEnd) return false;
        BYTE b = *p++;
        if (b == t) {
            if (p >= pEnd) return false;
            int nRun = *p++ + 1;
            if constexpr (CVidVisitsTransparent<TRule>::VALUE) {
                // Pixel by pixel: the run may cross rows.
                for (; nRun > 0 && r < nRowEnd; nRun--) {
                    if (r >= nRowFirst && c >= nColFirst && c < nColEnd) {
                        rule.Transparent(pBuffer + nRowOffset + static_cast<ptrdiff_t>(c) * BYTES);
                    }
                    if (++c == w) {
                        c = 0;
                        r++;
                        nRowOffset += nPitch;
                    }
                }
                continue;
            }
            c += nRun;
            if (c >= w) {
                int nRows = c / w;
                r += nRows;
                c -= nRows * w;
                nRowOffset += static_cast<ptrdiff_t>(nRows) * nPitch;
            }
            continue;
        }
        if (!CLIP || (r >= nRowFirst && c >= nColFirst && c < nColEnd)) {
            rule(pBuffer + nRowOffset + static_cast<ptrdiff_t>(c) * BYTES, b);
        }
        if (++c == w) {
            c = 0;
            r++;
            nRowOffset += nPitch;
        }
    }
    return true;
}

// Picks the clipped or the unclipped walk once per call.
template <int BYTES, class TRule>
bool VidDrawFrame(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                  const TRule& rule) {
    bool bWhole = rVisible.left == x0 && rVisible.top == y0 && rVisible.right == x0 + f.m_nWidth &&
                  rVisible.bottom == y0 + f.m_nHeight;
    return bWhole ? VidWalkFrame<BYTES, false>(f, pBuffer, nPitch, x0, y0, rVisible, rule)
                  : VidWalkFrame<BYTES, true>(f, pBuffer, nPitch, x0, y0, rVisible, rule);
}

// ---- Cell drawing --------------------------------------------------------------

enum EVidCellMode { VIDCELL_PLAIN, VIDCELL_SHADOW, VIDCELL_BRIGHTEST, VIDCELL_TRANSLUCENT, VIDCELL_BLEND };

// One cell draw: the mode, the realised table and what the rules read.
struct CVidCellDraw {
    EVidCellMode m_eMode;
    // Translucency 0..256, the destination's weight.
    int m_nTransVal;
    BOOL m_bShadowOn;
    const DWORD* m_pTable;
    const BYTE* m_pBlendTable;
    CVidPixelFormat m_cFormat;
};

template <int BYTES>
struct CVidCellRules {
    struct CPlain {
        const DWORD* m_pTable;
        void operator()(BYTE* d, BYTE b) const { CVidDepth<BYTES>::Put(d, m_pTable[b]); }
    };
    struct CShadow {
        const DWORD* m_pTable;
        DWORD m_nHalfMask;
        bool m_bShadowOn;
        // 16-bit plain frames darken index 0 as well as 1.
        bool m_bIndexZero;
        void operator()(BYTE* d, BYTE b) const {
            if (m_bShadowOn && (b == 1 || (m_bIndexZero && b == 0))) {
                CVidDepth<BYTES>::Put(d, (CVidDepth<BYTES>::Get(d) >> 1) & m_nHalfMask);
            } else {
                CVidDepth<BYTES>::Put(d, m_pTable[b]);
            }
        }
    };
    struct CBrightest {
        const DWORD* m_pTable;
        CVidPixelFormat m_cFormat;
        void operator()(BYTE* d, BYTE b) const {
            CVidDepth<BYTES>::Put(d,
                                  CVidChannelRules<BYTES>::Brightest(CVidDepth<BYTES>::Get(d), m_pTable[b], m_cFormat));
        }
    };
    struct CTranslucent;
    struct CBlend;
};

// 16 bits mixes through the shared blend table at 32 levels.
template <>
struct CVidCellRules<2>::CTranslucent {
    const DWORD* m_pTable;
    const BYTE* m_pBlend;
    int m_nLevel;
    CVidPixelFormat m_cFormat;
    void operator()(BYTE* d, BYTE b) const {
        DWORD s = m_pTable[b] & 0xFFFF;
        if (s == m_cFormat.m_dwColorKey) return;
        CVidDepth<2>::Put(d, CVidChannelRules<2>::Translucent(CVidDepth<2>::Get(d), s, m_nLevel, m_pBlend, m_cFormat));
    }
};
template <>
struct CVidCellRules<2>::CBlend {
    const DWORD* m_pTable;
    CVidPixelFormat m_cFormat;
    void operator()(BYTE* d, BYTE b) const {
        CVidDepth<2>::Put(d, CVidChannelRules<2>::Blend(CVidDepth<2>::Get(d), m_pTable[b] & 0xFFFF, m_cFormat));
    }
};

// 24 and 32 bits mix the colour bytes directly.
template <int BYTES>
struct CVidCellRules<BYTES>::CTranslucent {
    const DWORD* m_pTable;
    const BYTE* m_pBlend;
    int m_nLevel;
    CVidPixelFormat m_cFormat;
    void operator()(BYTE* d, BYTE b) const {
        DWORD s = m_pTable[b];
        if ((s & 0xFFFFFFu) == m_cFormat.m_dwColorKey) return;
        CVidDepth<BYTES>::Put(d, CVidByteChannelRules::Translucent(CVidDepth<BYTES>::Get(d), s, m_nLevel));
    }
};
template <int BYTES>
struct CVidCellRules<BYTES>::CBlend {
    const DWORD* m_pTable;
    CVidPixelFormat m_cFormat;
    void operator()(BYTE* d, BYTE b) const {
        CVidDepth<BYTES>::Put(d, CVidByteChannelRules::Blend(CVidDepth<BYTES>::Get(d), m_pTable[b]));
    }
};

// Draws a frame whose pixel (0, 0) lands at (x0, y0), only inside rVisible.
// False when the frame's bytes end early.
template <int BYTES>
bool VidDrawCell(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                 const CVidCellDraw& d) {
    typedef CVidCellRules<BYTES> R;
    switch (d.m_eMode) {
        case VIDCELL_PLAIN:
            return VidDrawFrame<BYTES>(f, pBuffer, nPitch, x0, y0, rVisible, typename R::CPlain{d.m_pTable});
        case VIDCELL_SHADOW:
            return VidDrawFrame<BYTES>(f, pBuffer, nPitch, x0, y0, rVisible,
                                       typename R::CShadow{d.m_pTable, CVidChannelRules<BYTES>::HalfMask(d.m_cFormat),
                                                           d.m_bShadowOn != FALSE, BYTES == 2 && !f.m_bCompressed});
        case VIDCELL_BRIGHTEST:
            return VidDrawFrame<BYTES>(f, pBuffer, nPitch, x0, y0, rVisible,
                                       typename R::CBrightest{d.m_pTable, d.m_cFormat});
        case VIDCELL_TRANSLUCENT: {
            // 16 bits has 32 table levels; wider pixels weigh 0..256 directly.
            int nLevel = BYTES == 2 ? (d.m_nTransVal >> 3 > 31 ? 31 : d.m_nTransVal >> 3) : d.m_nTransVal;
            return VidDrawFrame<BYTES>(f, pBuffer, nPitch, x0, y0, rVisible,
                                       typename R::CTranslucent{d.m_pTable, d.m_pBlendTable, nLevel, d.m_cFormat});
        }
        case VIDCELL_BLEND:
            return VidDrawFrame<BYTES>(f, pBuffer, nPitch, x0, y0, rVisible,
                                       typename R::CBlend{d.m_pTable, d.m_cFormat});
    }
    return false;
}

// The instances, one per depth's source file.
bool VidDrawCell16(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d);
bool VidDrawCell24(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d);
bool VidDrawCell32(const CVidFrameView& f, BYTE* pBuffer, LONG nPitch, int x0, int y0, const RECT& rVisible,
                   const CVidCellDraw& d);

class CVidMode;
// The masks, shifts and key of a mode, for the pixel rules.
CVidPixelFormat VidPixelFormatOf(const CVidMode& cMode);
