// The per-depth row copiers of tiles, mosaic blocks and bitmaps, written once
// over the pixel stores of TkVidImagePixel.h. The depths differ in the widths
// the tile copiers accept (they write whole words) and in how a colour is
// packed (16 bits drop the low bits of each channel); those differences are
// the explicit specialisations below.
//
// Included by the image sources only.
#pragma once

#include "video/image/TkVidImage.h"
#include "video/image/TkVidImagePixel.h"

// Packs 8-bit channels into a pixel: each channel shifted right by its loss
// and left by its shift (24 and 32 bits lose nothing).
struct CVidRgbPacking {
    DWORD m_aShift[3];
    DWORD m_aLoss[3];
    DWORD m_aMask[3];
    DWORD Pack(DWORD r, DWORD g, DWORD b) const {
        return ((r >> m_aLoss[0]) << m_aShift[0]) | ((g >> m_aLoss[1]) << m_aShift[1]) |
               ((b >> m_aLoss[2]) << m_aShift[2]);
    }
    // A channel of a stored pixel, back in 8-bit units.
    DWORD Unpack(DWORD nPixel, int c) const { return ((nPixel & m_aMask[c]) >> m_aShift[c]) << m_aLoss[c]; }
};

// Which widths a tile copier takes: it writes whole words of pixels.
template <int BYTES>
struct CVidTileWidth;
// 16 bits: pairs of pixels; an odd width leaves its last column unwritten,
// and the stencil copier refuses it.
template <>
struct CVidTileWidth<2> {
    static int Drawn(int w, bool bStencil) { return bStencil ? (w % 2 == 0 ? w : -1) : (w & ~1); }
};
// 24 bits: four pixels in three words.
template <>
struct CVidTileWidth<3> {
    static int Drawn(int w, bool) { return w % 4 == 0 ? w : -1; }
};
// 32 bits: two pixels at a time.
template <>
struct CVidTileWidth<4> {
    static int Drawn(int w, bool) { return w % 2 == 0 ? w : -1; }
};

// A tile's rows: the table value of each index; with the checkerboard (or
// where the stencil byte is 0) every pixel whose row plus column is odd
// becomes the key. False for a width the depth does not take.
template <int BYTES>
bool VidTileRows(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                 bool bDither, DWORD dwKey, const DWORD* pTable) {
    int nDrawn = CVidTileWidth<BYTES>::Drawn(w, pStencil != nullptr);
    if (nDrawn < 0) return false;
    for (int r = 0; r < h; r++) {
        BYTE* d = pDst + static_cast<ptrdiff_t>(r) * nPitch;
        const BYTE* s = pSrc + static_cast<ptrdiff_t>(r) * (w + nSrcSkip);
        const BYTE* m = pStencil != nullptr ? pStencil + static_cast<ptrdiff_t>(r) * (w + nSrcSkip) : nullptr;
        if (!bDither && m == nullptr) {
            for (int c = 0; c < nDrawn; c++, d += BYTES) CVidDepth<BYTES>::Put(d, pTable[s[c]]);
            continue;
        }
        for (int c = 0; c < nDrawn; c++, d += BYTES) {
            bool bOdd = ((r + c) & 1) != 0;
            bool bKey = bOdd && (m != nullptr ? m[c] == 0 : bDither);
            CVidDepth<BYTES>::Put(d, bKey ? dwKey : pTable[s[c]]);
        }
    }
    return true;
}

// Palette-index rows (mosaic blocks downward, 8-bit bitmaps upward): every
// pixel is its table value.
template <int BYTES>
void VidIndexedRows(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable) {
    for (int r = 0; r < h; r++) {
        BYTE* d = pDst + static_cast<ptrdiff_t>(r) * nPitch;
        const BYTE* s = pSrc + static_cast<ptrdiff_t>(r) * (w + nSrcSkip);
        for (int c = 0; c < w; c++, d += BYTES) CVidDepth<BYTES>::Put(d, pTable[s[c]]);
    }
}

// True-colour rows (blue, green, red bytes). With CVIDIMG_TRANSPARENT pure
// green leaves the destination, and with CVIDCELL_SHADOW too black darkens
// it: halved plainly, or averaged with the corrected black K when affects
// apply. pFactors null: packed as stored. The fourth byte of 32-bit pixels
// tells a texture what was drawn (255, 128 for shadow, 0 without a key).
template <int BYTES>
void VidRgbRows(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                DWORD rgbShadow) {
    const bool bKeyed = (dwFlags & CVIDIMG_TRANSPARENT) != 0;
    const bool bShadow = bKeyed && (dwFlags & CVIDCELL_SHADOW) != 0;
    const DWORD nAlpha = BYTES == 4 && bKeyed ? 0xFF000000u : 0;
    const DWORD nShadowAlpha = BYTES == 4 && bKeyed ? 0x80000000u : 0;
    for (int r = 0; r < h; r++) {
        BYTE* d = pDst + static_cast<ptrdiff_t>(r) * nPitch;
        const BYTE* s = pSrc + static_cast<ptrdiff_t>(r) * (w * 3 + nSrcSkip);
        for (int c = 0; c < w; c++, d += BYTES, s += 3) {
            DWORD b = s[0], g = s[1], rr = s[2];
            if (bKeyed && rr == 0 && g == 255 && b == 0) continue;
            if (bShadow && rr == 0 && g == 0 && b == 0) {
                DWORD nDest = CVidDepth<BYTES>::Get(d);
                if (pFactors == nullptr) {
                    CVidDepth<BYTES>::Put(d, ((nDest >> 1) & nHalfMask) | nShadowAlpha);
                } else {
                    DWORD a[3];
                    for (int k = 0; k < 3; k++)
                        a[k] = ((pack.Unpack(nDest, k) + ((rgbShadow >> (8 * k)) & 0xFF)) * 128) >> 8;
                    CVidDepth<BYTES>::Put(d, pack.Pack(a[0], a[1], a[2]) | nShadowAlpha);
                }
                continue;
            }
            if (pFactors != nullptr) {
                CVidImage::ApplyTrueColorFactors(*pFactors, &rr, &g, &b);
                if (bKeyed && rr == 0 && g == 255 && b == 0) g = 254;
            }
            CVidDepth<BYTES>::Put(d, pack.Pack(rr, g, b) | nAlpha);
        }
    }
}

// The instances, one per depth's source file.
bool VidTileRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable);
bool VidTileRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable);
bool VidTileRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h, int nSrcSkip,
                   bool bDither, DWORD dwKey, const DWORD* pTable);
void VidIndexedRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable);
void VidIndexedRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable);
void VidIndexedRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, const DWORD* pTable);
void VidRgbRows16(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow);
void VidRgbRows24(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow);
void VidRgbRows32(BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip, DWORD dwFlags,
                  const CVidRgbPacking& pack, DWORD nHalfMask, const CVidImage::CTrueColorFactors* pFactors,
                  DWORD rgbShadow);

// The packing and the shadow mask of the current mode.
CVidRgbPacking VidRgbPackingOf(const CVidMode& cMode);

// The member of a family for a depth; false (nothing drawn) for another depth.
inline bool VidTileRowsAt(WORD nDepth, BYTE* pDst, LONG nPitch, const BYTE* pSrc, const BYTE* pStencil, int w, int h,
                          int nSrcSkip, bool bDither, DWORD dwKey, const DWORD* pTable) {
    switch (nDepth) {
        case 16:
            return VidTileRows16(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
        case 24:
            return VidTileRows24(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
        case 32:
            return VidTileRows32(pDst, nPitch, pSrc, pStencil, w, h, nSrcSkip, bDither, dwKey, pTable);
    }
    return false;
}

inline bool VidIndexedRowsAt(WORD nDepth, BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip,
                             const DWORD* pTable) {
    switch (nDepth) {
        case 16:
            VidIndexedRows16(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
            return true;
        case 24:
            VidIndexedRows24(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
            return true;
        case 32:
            VidIndexedRows32(pDst, nPitch, pSrc, w, h, nSrcSkip, pTable);
            return true;
    }
    return false;
}

inline bool VidRgbRowsAt(WORD nDepth, BYTE* pDst, LONG nPitch, const BYTE* pSrc, int w, int h, int nSrcSkip,
                         DWORD dwFlags, const CVidRgbPacking& pack, DWORD nHalfMask,
                         const CVidImage::CTrueColorFactors* pFactors, DWORD rgbShadow) {
    switch (nDepth) {
        case 16:
            VidRgbRows16(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
            return true;
        case 24:
            VidRgbRows24(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
            return true;
        case 32:
            VidRgbRows32(pDst, nPitch, pSrc, w, h, nSrcSkip, dwFlags, pack, nHalfMask, pFactors, rgbShadow);
            return true;
    }
    return false;
}
