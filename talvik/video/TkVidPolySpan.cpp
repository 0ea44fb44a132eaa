// The span routines of the polygon fills: solid, checkerboard and luminance
// tint, each plain and mirrored, at 16, 24 and 32 bits. Solid and checkerboard
// are the same at every depth; the luminance tint differs between 16 bits and
// the wider depths, and the 32-bit checkerboard of the OpenGL path halves the
// alpha of its scratch image instead of writing the colour.
#include "video/TkVidMode.h"
#include "video/TkVidPoly.h"
#include "video/TkVidPrimPixel.h"

namespace {

// The buffer column of span column c.
template <bool bMirror>
inline int Column(int c, const CVidSpan& span) {
    return bMirror ? (span.m_rClip.right - span.m_rClip.left - 1) - c : c;
}

template <class TPixel, bool bMirror>
void SpanSolid(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span) {
    for (int c = nFirst; c <= nLast; c++) TPixel::Put(pRow + Column<bMirror>(c, span) * TPixel::BYTES, span.m_nColor);
}

// Every other pixel: plain spans write the columns with (c + x + y) odd, the
// mirrored ones the buffer columns with (b + x + y) even.
template <class TPixel, bool bMirror>
void SpanChecker(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span) {
    const int nPhase = span.m_ptPattern.x + span.m_ptPattern.y;
    int c = nFirst;
    const bool bOdd = ((Column<bMirror>(c, span) + nPhase) & 1) != 0;
    if (bOdd == bMirror) c++;  // the first column is not one of the pattern's
    for (; c <= nLast; c += 2) TPixel::Put(pRow + Column<bMirror>(c, span) * TPixel::BYTES, span.m_nColor);
}

// The OpenGL path's scratch image: every pixel of the span keeps its colour and
// has its alpha halved.
template <bool bMirror>
void SpanChecker3d(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span) {
    for (int c = nFirst; c <= nLast; c++) {
        BYTE* p = pRow + Column<bMirror>(c, span) * 4;
        p[3] = static_cast<BYTE>(p[3] >> 1);
    }
}

// The wider depths mix the colour in by its own brightness, over pixels that
// are not too dark for it.
template <class TPixel, bool bMirror>
void SpanLuminance(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span) {
    const DWORD nColor = span.m_nColor;
    const int r = (nColor >> 16) & 0xFF;
    const int g = (nColor >> 8) & 0xFF;
    const int b = nColor & 0xFF;
    const int h = (r + g + b) / 3;
    for (int c = nFirst; c <= nLast; c++) {
        BYTE* p = pRow + Column<bMirror>(c, span) * TPixel::BYTES;
        const DWORD nPixel = TPixel::Get(p);
        const int R = (nPixel >> 16) & 0xFF;
        const int G = (nPixel >> 8) & 0xFF;
        const int B = nPixel & 0xFF;
        const int S = R + G + B;
        if (S < 32 || h < (S >> 3)) continue;
        const DWORD nR = static_cast<DWORD>((r * h + R * (255 - h)) >> 8);
        const DWORD nG = static_cast<DWORD>((g * h + G * (255 - h)) >> 8);
        const DWORD nB = static_cast<DWORD>((b * h + B * (255 - h)) >> 8);
        TPixel::Put(p, (nR << 16) | (nG << 8) | nB);
    }
}

// At 16 bits the colour is scaled by the brightness of the pixel under it:
// l = (R8 + 2 G8 + B8) / 4 with each channel widened to 8 bits, and each field
// of the colour times l / 256 (the mode's GetPixelBrightness16 and
// ScalePixel16, with the fields read once per span).
template <bool bMirror>
void SpanLuminance16(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span) {
    const CVidMode* pMode = span.m_pMode;
    if (pMode == nullptr) return;
    struct CField {
        DWORD m_nMask, m_nShift, m_nLoss, m_nColor;
    };
    const DWORD nColor = span.m_nColor & 0xFFFF;
    auto field = [nColor](DWORD nMask, DWORD nShift, DWORD nLoss) {
        if (nShift >= 16) return CField{0, 0, 0, 0};
        return CField{nMask, nShift, nLoss, (nColor & nMask) >> nShift};
    };
    const CField r = field(pMode->m_dwRedMask, pMode->m_nShiftRed, pMode->m_nLossRed);
    const CField g = field(pMode->m_dwGreenMask, pMode->m_nShiftGreen, pMode->m_nLossGreen);
    const CField b = field(pMode->m_dwBlueMask, pMode->m_nShiftBlue, pMode->m_nLossBlue);
    auto wide = [](DWORD nPixel, const CField& f) { return ((nPixel & f.m_nMask) >> f.m_nShift) << f.m_nLoss; };
    auto scaled = [](const CField& f, DWORD l) { return (((f.m_nColor * l) >> 8) << f.m_nShift) & f.m_nMask; };
    for (int c = nFirst; c <= nLast; c++) {
        BYTE* p = pRow + Column<bMirror>(c, span) * 2;
        const DWORD nPixel = CVidPixel16::Get(p);
        const DWORD l = (wide(nPixel, r) + 2 * wide(nPixel, g) + wide(nPixel, b)) >> 2;
        CVidPixel16::Put(p, scaled(r, l) | scaled(g, l) | scaled(b, l));
    }
}

template <class TPixel>
CVidPolySpanFn Pick(DWORD dwFlags, CVidPolySpanFn pfnLuminance, CVidPolySpanFn pfnLuminanceMirror) {
    const bool bMirror = (dwFlags & CVIDPOLY_MIRROR) != 0;
    if (dwFlags & CVIDPOLY_SOLID) return bMirror ? SpanSolid<TPixel, true> : SpanSolid<TPixel, false>;
    if (dwFlags & CVIDPOLY_LUMINANCE) return bMirror ? pfnLuminanceMirror : pfnLuminance;
    return bMirror ? SpanChecker<TPixel, true> : SpanChecker<TPixel, false>;
}

}  // namespace

CVidPolySpanFn CVidPoly::SelectSpan(WORD nDepth, DWORD dwFlags, BOOL b3d) {
    const bool bMirror = (dwFlags & CVIDPOLY_MIRROR) != 0;
    switch (nDepth) {
        case 16:
            return Pick<CVidPixel16>(dwFlags, SpanLuminance16<false>, SpanLuminance16<true>);
        case 24:
            return Pick<CVidPixel24>(dwFlags, SpanLuminance<CVidPixel24, false>, SpanLuminance<CVidPixel24, true>);
        case 32:
            if (b3d && (dwFlags & (CVIDPOLY_SOLID | CVIDPOLY_LUMINANCE)) == 0) {
                return bMirror ? SpanChecker3d<true> : SpanChecker3d<false>;
            }
            return Pick<CVidPixel32>(dwFlags, SpanLuminance<CVidPixel32, false>, SpanLuminance<CVidPixel32, true>);
        default:
            return nullptr;
    }
}
