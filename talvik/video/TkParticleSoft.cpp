// The point particle's motion, and its trail drawn straight into locked
// pixel memory at 16, 24 and 32 bits.
#include <algorithm>

#include "TkTalvik.h"
#include "video/TkParticle.h"
#include "video/TkVidMode.h"

namespace {

// The fall undone by each step back of a drawn trail, whatever the
// particle's own gravity.
constexpr LONG TRAIL_GRAVITY = 1024;

POINT ScreenPoint(LONG x, LONG y, LONG z) {
    const LONGLONG nScreenY = ((3 * static_cast<LONGLONG>(y)) >> 2) - z;
    return {x >> CPOINTPARTICLE_SHIFT, static_cast<LONG>(nScreenY >> CPOINTPARTICLE_SHIFT)};
}

// One pixel's bytes at p.
template <int BYTES>
inline void Store(BYTE* p, DWORD nPixel) {
    if constexpr (BYTES == 2) {
        *reinterpret_cast<WORD*>(p) = static_cast<WORD>(nPixel);
    } else if constexpr (BYTES == 3) {
        p[0] = static_cast<BYTE>(nPixel);
        p[1] = static_cast<BYTE>(nPixel >> 8);
        p[2] = static_cast<BYTE>(nPixel >> 16);
    } else {
        *reinterpret_cast<DWORD*>(p) = nPixel;
    }
}

// One pixel, skipped outside the clip.
template <int BYTES>
inline void Plot(BYTE* pBits, LONG nPitch, const RECT& rClip, LONG x, LONG y, DWORD nPixel) {
    if (x < rClip.left || x >= rClip.right || y < rClip.top || y >= rClip.bottom) return;
    Store<BYTES>(pBits + static_cast<ptrdiff_t>(y - rClip.top) * nPitch + static_cast<ptrdiff_t>(x - rClip.left) * BYTES,
                 nPixel);
}

template <int BYTES>
void PlotDot(BYTE* pBits, LONG nPitch, const RECT& rClip, POINT pt, WORD nSize, DWORD nPixel) {
    Plot<BYTES>(pBits, nPitch, rClip, pt.x, pt.y, nPixel);
    // Sizes past 5 come from data: they get the centre alone.
    if (nSize < 2 || nSize > 5) return;
    Plot<BYTES>(pBits, nPitch, rClip, pt.x, pt.y - 1, nPixel);
    if (nSize >= 3) Plot<BYTES>(pBits, nPitch, rClip, pt.x - 1, pt.y, nPixel);
    if (nSize >= 4) Plot<BYTES>(pBits, nPitch, rClip, pt.x + 1, pt.y, nPixel);
    if (nSize >= 5) Plot<BYTES>(pBits, nPitch, rClip, pt.x, pt.y + 1, nPixel);
}

// The trail's points from (x, y, z) back along the step (dx, dy, h), each
// handed to plot, one depth for the whole trail: points and dots are drawn
// for every spark of every frame, so nothing but the stepping and the store
// stays in the loop.
template <class TPlot>
inline void EachTrailPoint(LONG x, LONG y, LONG z, LONG dx, LONG dy, LONG h, int nPoints, TPlot plot) {
    for (int i = 0; i < nPoints; i++) {
        plot(ScreenPoint(x, y, z));
        x -= dx;
        y -= dy;
        z -= h;
        h += TRAIL_GRAVITY;
    }
}

template <int BYTES>
void PlotTrail(BYTE* pBits, LONG nPitch, const RECT& rClip, LONG x, LONG y, LONG z, LONG dx, LONG dy, LONG h,
               int nPoints, WORD nDotSize, DWORD nPixel) {
    if (nDotSize != 1) {
        EachTrailPoint(x, y, z, dx, dy, h, nPoints,
                       [&](POINT pt) { PlotDot<BYTES>(pBits, nPitch, rClip, pt, nDotSize, nPixel); });
        return;
    }
    // One compare a coordinate for a single point: below the clip's edge
    // wraps to a large value.
    const ULONG nWidth = static_cast<ULONG>(rClip.right - rClip.left);
    const ULONG nHeight = static_cast<ULONG>(rClip.bottom - rClip.top);
    const LONG nLeft = rClip.left;
    const LONG nTop = rClip.top;
    EachTrailPoint(x, y, z, dx, dy, h, nPoints, [&](POINT pt) {
        const ULONG cx = static_cast<ULONG>(pt.x - nLeft);
        const ULONG cy = static_cast<ULONG>(pt.y - nTop);
        if (cx < nWidth && cy < nHeight) {
            Store<BYTES>(pBits + static_cast<ptrdiff_t>(cy) * nPitch + static_cast<ptrdiff_t>(cx) * BYTES, nPixel);
        }
    });
}

// The pixel of the colour last drawn. Every spark of every cloud is drawn
// each frame and a cloud's sparks share one colour, so the mode is asked
// again only when the colour or anything its conversion reads has changed:
// the depth, the OpenGL road, the channels' shifts and losses. Keyed on what
// the conversion reads rather than on the mode's address, a format set anew
// on the same mode, or a new mode where a freed one stood, is noticed. One a
// thread, since each thread drawing into its own lock needs no lock here.
struct SPixelMemo {
    BOOL b3d;
    WORD nDepth;
    DWORD nRgb;
    DWORD aShift[3];
    DWORD aLoss[3];
    DWORD nPixel;
    BOOL bValid;

    DWORD Pixel(CVidMode* pMode, BOOL b3dNow, WORD nDepthNow, DWORD nRgbNow) {
        // One test of all the differences together: the memo holds nearly
        // always, and a chain of compares costs a branch each.
        const DWORD nDiffer = (static_cast<DWORD>(b3d) ^ static_cast<DWORD>(b3dNow)) | (nDepth ^ nDepthNow) |
                              (nRgb ^ nRgbNow) | (aShift[0] ^ pMode->m_nShiftRed) |
                              (aShift[1] ^ pMode->m_nShiftGreen) | (aShift[2] ^ pMode->m_nShiftBlue) |
                              (aLoss[0] ^ pMode->m_nLossRed) | (aLoss[1] ^ pMode->m_nLossGreen) |
                              (aLoss[2] ^ pMode->m_nLossBlue);
        if (!bValid || nDiffer != 0) {
            *this = {b3dNow,
                     nDepthNow,
                     nRgbNow,
                     {pMode->m_nShiftRed, pMode->m_nShiftGreen, pMode->m_nShiftBlue},
                     {pMode->m_nLossRed, pMode->m_nLossGreen, pMode->m_nLossBlue},
                     pMode->RGBToPixel(nRgbNow),
                     TRUE};
        }
        return nPixel;
    }
};

thread_local SPixelMemo t_cPixelMemo = {};

}  // namespace

BYTE CPointParticle::Step() {
    const BOOL bExpired = m_nLifetime == 0;
    m_nLifetime--;
    if (bExpired) return STEP_DONE;
    LONG nNewDZ;
    if (m_wFlags & FLAG_CONSTANT_FALL) {
        m_nZ = std::max<LONG>(m_nZ - m_nGravity, 0);
        nNewDZ = 0;
    } else {
        nNewDZ = m_nDZ - m_nGravity;
        m_nZ = std::max<LONG>(m_nZ + nNewDZ, 0);
    }
    if (m_nZ > 0) {
        m_nSteps++;
        m_nX += m_nDX;
        m_nY += m_nDY;
        m_nDZ = nNewDZ;
        return STEP_MOVING;
    }
    if (m_nTrailLength != 0) {
        m_nTrailLength--;
        return STEP_LANDED;
    }
    return STEP_DONE;
}

void CPointParticle::Render(BYTE* pBits, LONG nPitch, const RECT& rClip, WORD nStyle, WORD nSize) {
    // The video's current mode read in place: this runs for every spark.
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->cVideo.m_pCurrentVidMode.load() : nullptr;
    if (pMode == nullptr || pBits == nullptr || nStyle > STYLE_DOTS) return;
    const BOOL b3d = g_pTalvik->cVideo.Is3dAccelerated();
    const WORD nBits = g_pTalvik->cVideo.GetBitsPerPixels();
    const WORD nDepth = b3d ? 32 : nBits;
    if (nDepth != 16 && nDepth != 24 && nDepth != 32) return;
    const DWORD nRgb = m_nRed | (static_cast<DWORD>(m_nGreen) << 8) | (static_cast<DWORD>(m_nBlue) << 16);
    const DWORD nPixel = t_cPixelMemo.Pixel(pMode, b3d, nBits, nRgb);
    const int nPoints = std::max(0, std::min<int>(m_nSteps, m_nTrailLength)) + 1;
    LONG x = m_nX, y = m_nY, z = m_nZ, h = m_nDZ;
    auto stepBack = [&]() {
        x -= m_nDX;
        y -= m_nDY;
        z -= h;
        h += TRAIL_GRAVITY;
    };
    if (nStyle == STYLE_LINES) {
        const RECT rLineClip = {rClip.left, rClip.top, rClip.right - 1, rClip.bottom - 1};
        for (int i = 0; i < nPoints; i++) {
            const POINT ptFrom = ScreenPoint(x, y, z);
            stepBack();
            const POINT ptTo = ScreenPoint(x, y, z);
            switch (nDepth) {
                case 16:
                    pMode->DrawLine16(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y, pBits, nPitch / 2, rLineClip, nPixel, FALSE);
                    break;
                case 24:
                    pMode->DrawLine24(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y, pBits, nPitch, rLineClip, nPixel, FALSE);
                    break;
                default:
                    pMode->DrawLine32(ptTo.x, ptTo.y, ptFrom.x, ptFrom.y, pBits, nPitch / 4, rLineClip, nPixel, FALSE);
                    break;
            }
        }
        return;
    }
    const WORD nDotSize = nStyle == STYLE_POINTS ? 1 : nSize;
    switch (nDepth) {
        case 16:
            PlotTrail<2>(pBits, nPitch, rClip, x, y, z, m_nDX, m_nDY, h, nPoints, nDotSize, nPixel);
            break;
        case 24:
            PlotTrail<3>(pBits, nPitch, rClip, x, y, z, m_nDX, m_nDY, h, nPoints, nDotSize, nPixel);
            break;
        default:
            PlotTrail<4>(pBits, nPitch, rClip, x, y, z, m_nDX, m_nDY, h, nPoints, nDotSize, nPixel);
            break;
    }
}
