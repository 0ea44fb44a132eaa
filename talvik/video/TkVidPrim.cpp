// The video mode's drawing primitives: the public operations that lock a
// surface and pick the member of the current depth, the line clipper, the
// ellipse step pattern, point lists and darkening, and the 16-bit members.
//
// Every public operation locks exactly the pixels it may touch: the clip
// rectangle (cut to the surface), with its right column and bottom row outside.
// Lines are clipped to that area, so nothing is drawn one past the lock.
#include <algorithm>
#include <cstdlib>

#include "base/TkAssert.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrimDraw.h"

// ---- Shared helpers ---------------------------------------------------------

BOOL ClipLineToRect(int* pX1, int* pY1, int* pX2, int* pY2, const RECT& r) {
    // One bit per edge the point lies beyond: 8 above, 4 below, 2 right, 1 left. Points on an edge
    // count as inside, so with right = 99 an x of 99 gives 0 and 100 gives 2.
    auto code = [&r](LONGLONG x, LONGLONG y) {
        int n = 0;
        if (y < r.top)
            n |= 8;
        else if (y > r.bottom)
            n |= 4;
        if (x > r.right)
            n |= 2;
        else if (x < r.left)
            n |= 1;
        return n;
    };
    // Widened to 64 bits because the cuts below multiply two coordinate differences, which can
    // pass the range of an int for ordinary off-screen lines.
    LONGLONG x1 = *pX1, y1 = *pY1, x2 = *pX2, y2 = *pY2;
    int c1 = code(x1, y1);
    int c2 = code(x2, y2);
    // Each pass puts one end point onto an edge; four passes per end suffice.
    for (int nPass = 0; nPass < 16; nPass++) {
        // Both ends are inside. The caller's variables are written only here, so a rejected line
        // leaves them as they were.
        if ((c1 | c2) == 0) {
            *pX1 = static_cast<int>(x1);
            *pY1 = static_cast<int>(y1);
            *pX2 = static_cast<int>(x2);
            *pY2 = static_cast<int>(y2);
            return TRUE;
        }
        // A shared bit means both ends lie beyond the same edge, so nothing between them can be
        // inside. Passing this test also keeps the divisions below from dividing by zero: if one
        // end is above the top and the other is not, y1 and y2 differ, and likewise for the other
        // edges.
        if ((c1 & c2) != 0) return FALSE;
        const int nOut = c1 != 0 ? c1 : c2;
        LONGLONG x, y;
        if (nOut & 8) {
            y = r.top;
            // The cut is taken along the line as it stands after earlier passes, rounding toward
            // zero. For a rectangle 0..99, the line (-10,0)-(10,20) has its first end beyond the
            // left edge; x becomes 0 and y = 0 + 20 * 10 / 20 = 10.
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (nOut & 4) {
            y = r.bottom;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (nOut & 2) {
            x = r.right;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            x = r.left;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        // When c1 is 0, nOut is the non-zero c2, so this comparison alone tells which end was
        // moved. The new code may still have a bit set, for a point now on one edge but beyond
        // another; the next pass deals with that.
        if (nOut == c1) {
            x1 = x;
            y1 = y;
            c1 = code(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = code(x2, y2);
        }
    }
    return FALSE;
}

// Midpoint method without division. S and D are 2*B*x and 2*A*y for the current point, starting at
// (0, b), and the loop ends where S reaches D, where the slope passes one and the other axis
// becomes the faster. For a = b = 4 the pattern is 0, 1, 0 and the answer 3.
int ComputeEllipseSteps(int a, int b, BYTE* pSteps, int nSize) {
    if (pSteps == nullptr || nSize <= 0) return 0;
    const LONGLONG A = static_cast<LONGLONG>(a) * a;
    const LONGLONG B = static_cast<LONGLONG>(b) * b;
    LONGLONG S = 0;
    LONGLONG D = 2 * A * b;
    // E tells on which side of the ellipse the midpoint between the two candidate pixels lies. Its
    // start is A * (b - 1/2)^2 - A * B with the quarter rounded down, which keeps everything in
    // whole numbers.
    LONGLONG E = (A >> 2) - A * b;
    int n = 0;
    do {
        // S + B is the growth of B * x^2 for one step in x. With E at zero or above, the midpoint
        // is on or outside the curve, so y moves in by one; D must drop before it is taken from E,
        // since the new y sets the amount.
        E += S + B;
        if (E >= 0) {
            pSteps[n] = 1;
            D -= 2 * A;
            E -= D;
        } else {
            pSteps[n] = 0;
        }
        S += 2 * B;
        n++;
    } while (S < D && n < nSize);
    return n;
}

int CVidMode::GetEllipseSteps(int a, int b, BYTE* pSteps, int nSize) {
    return ComputeEllipseSteps(a, b, pSteps, nSize);
}

BOOL CVidMode::GetSurfaceRect(UINT nSurface, RECT* pRect) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr || pRect == nullptr) return FALSE;
    DDSURFACEDESC d = {};
    // DirectDraw checks dwSize to recognise the structure, so it has to be set before the call.
    // pRect is written only when the description was obtained.
    d.dwSize = sizeof(d);
    if (pSurface->GetSurfaceDesc(&d) != DD_OK) return FALSE;
    *pRect = {0, 0, static_cast<LONG>(d.dwWidth), static_cast<LONG>(d.dwHeight)};
    return TRUE;
}

namespace {

// The part of a rectangle that lies on a surface; FALSE when none does.
BOOL OnSurface(CVidMode* pMode, UINT nSurface, const RECT& rWanted, RECT* pArea) {
    RECT rSurface;
    // IntersectRect also answers FALSE for an empty wanted rectangle, so a TRUE here guarantees an
    // area of at least one pixel, which the callers rely on when they lock it.
    if (!pMode->GetSurfaceRect(nSurface, &rSurface)) return FALSE;
    return IntersectRect(pArea, &rWanted, &rSurface);
}

// A rectangle with its corners in order.
RECT Normalized(const RECT& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

template <class TPixel>
BOOL PutPoints(const POINT* pPoints, int nCount, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
               BYTE bNoClip) {
    // pBits must be the pixel at point (0, 0), with nPitch in bytes. A non-zero bNoClip drops the
    // test, and the caller must then vouch for every point. Points outside are skipped without
    // changing the TRUE result.
    for (int i = 0; i < nCount; i++) {
        const POINT& pt = pPoints[i];
        if (!bNoClip && !PtInRect(&rClip, pt)) continue;
        TPixel::Put(pBits + static_cast<ptrdiff_t>(pt.y) * nPitch + static_cast<ptrdiff_t>(pt.x) * TPixel::BYTES,
                    nPixel);
    }
    return TRUE;
}

template <class TPixel>
void HalveArea(BYTE* pBits, LONG nPitch, int nWidth, int nHeight, DWORD nHalfMask) {
    // Shifting the whole pixel moves each channel's lowest bit into the top of the channel below
    // it; nHalfMask removes those strays. pBits is the area's own top-left pixel, so x and y start
    // at 0.
    for (int y = 0; y < nHeight; y++) {
        BYTE* p = pBits + static_cast<ptrdiff_t>(y) * nPitch;
        for (int x = 0; x < nWidth; x++, p += TPixel::BYTES) TPixel::Put(p, (TPixel::Get(p) >> 1) & nHalfMask);
    }
}

}  // namespace

// ---- Public operations --------------------------------------------------------

BOOL CVidMode::DrawLine(int x1, int y1, int x2, int y2, UINT nSurface, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) return DrawLine3d(x1, y1, x2, y2, rClip, nRgb);
    if (nSurface == static_cast<UINT>(-1)) AssertionFailed(__LINE__, "TkVideo", "nSurface != -1", nullptr);
    RECT rArea;
    if (!OnSurface(this, nSurface, rClip, &rArea)) return FALSE;
    // The clipper counts all four edges as inside while a RECT leaves out its right column and
    // bottom row, hence the minus one: an area of 640 by 480 is clipped to 0..639 and 0..479.
    const RECT rInside = {rArea.left, rArea.top, rArea.right - 1, rArea.bottom - 1};
    if (!ClipLineToRect(&x1, &y1, &x2, &y2, rInside)) return FALSE;
    DDSURFACEDESC d;
    if (!LockSurface(nSurface, &d, &rArea)) return FALSE;
    // Both ends now lie in the locked area, so the per-pixel clip can be left out (bNoClip TRUE).
    // That holds only while the clip and the lock use the same rArea.
    BOOL bResult = DrawLineOnSurface(x1, y1, x2, y2, d, rArea, nRgb, TRUE);
    UnlockSurface(nSurface, d.lpSurface);
    return bResult;
}

// Expects a surface the caller has locked and will unlock, so several lines can share one lock.
BOOL CVidMode::DrawLineOnSurface(int x1, int y1, int x2, int y2, const DDSURFACEDESC& surface, const RECT& rClip,
                                 DWORD nRgb, BYTE bNoClip) {
    BYTE* pBits = static_cast<BYTE*>(surface.lpSurface);
    if (pBits == nullptr) return FALSE;
    const DWORD nPixel = RGBToNative(nRgb);
    switch (CurrentDepth()) {
        case 16:
            // The 16-bit and 32-bit members take the pitch in pixels, so 2560 bytes at 32 bits
            // becomes 640. The 24-bit member takes bytes, because a row's pitch need not be a
            // multiple of three.
            return DrawLine16(x1, y1, x2, y2, pBits, surface.lPitch / 2, rClip, nPixel, bNoClip);
        case 24:
            return DrawLine24(x1, y1, x2, y2, pBits, surface.lPitch, rClip, nPixel, bNoClip);
        case 32:
            return DrawLine32(x1, y1, x2, y2, pBits, surface.lPitch / 4, rClip, nPixel, bNoClip);
        default:
            return FALSE;
    }
}

BOOL CVidMode::DrawThickLine(int x1, int y1, int x2, int y2, UINT nSurface, const RECT& rClip, int nThickness,
                             DWORD nRgb) {
    if (Is3d() || nThickness < 0) return FALSE;
    if (nSurface == static_cast<UINT>(-1)) AssertionFailed(__LINE__, "TkVideo", "nSurface != -1", nullptr);
    RECT rArea;
    if (!OnSurface(this, nSurface, rClip, &rArea)) return FALSE;
    // The centre line is kept h pixels off every edge so that its width stays in the locked area,
    // as it is drawn unclipped. Thickness 3 gives h = 2, and an area of 0..100 leaves 2..97 for
    // the centre. Parts of the line nearer to the edge are not drawn, even where some of their
    // width would show.
    const int h = (nThickness + 1) / 2;
    const RECT rInside = {rArea.left + h, rArea.top + h, rArea.right - 1 - h, rArea.bottom - 1 - h};
    // An area less than 2h + 1 pixels wide or high has no room for the centre line. Without this
    // test the clipper would get a rectangle with its edges crossed.
    if (rInside.left > rInside.right || rInside.top > rInside.bottom) return FALSE;
    if (!ClipLineToRect(&x1, &y1, &x2, &y2, rInside)) return FALSE;
    DDSURFACEDESC d;
    if (!LockSurface(nSurface, &d, &rArea)) return FALSE;
    BOOL bResult = DrawThickLineOnSurface(x1, y1, x2, y2, d, rArea, nThickness, nRgb, TRUE);
    UnlockSurface(nSurface, d.lpSurface);
    return bResult;
}

BOOL CVidMode::DrawThickLineOnSurface(int x1, int y1, int x2, int y2, const DDSURFACEDESC& surface, const RECT& rClip,
                                      int nThickness, DWORD nRgb, BYTE bNoClip) {
    BYTE* pBits = static_cast<BYTE*>(surface.lpSurface);
    if (pBits == nullptr) return FALSE;
    const DWORD nPixel = RGBToNative(nRgb);
    switch (CurrentDepth()) {
        case 16:
            return DrawThickLine16(x1, y1, x2, y2, pBits, surface.lPitch / 2, rClip, nThickness, nPixel, bNoClip);
        case 24:
            return DrawThickLine24(x1, y1, x2, y2, pBits, surface.lPitch, rClip, nThickness, nPixel, bNoClip);
        case 32:
            return DrawThickLine32(x1, y1, x2, y2, pBits, surface.lPitch / 4, rClip, nThickness, nPixel, bNoClip);
        default:
            return FALSE;
    }
}

BOOL CVidMode::DrawPolylineThick(UINT nSurface, const RECT& rClip, const POINT* pPoints, int nCount, DWORD nRgb,
                                 int nThickness) {
    if (nSurface == static_cast<UINT>(-1)) AssertionFailed(__LINE__, "TkVideo", "nSurface != -1", nullptr);
    if (Is3d() || nThickness <= 0 || pPoints == nullptr || nCount < 2) return FALSE;
    RECT rArea;
    if (!OnSurface(this, nSurface, rClip, &rArea)) return FALSE;
    DDSURFACEDESC d;
    if (!LockSurface(nSurface, &d, &rArea)) return FALSE;
    BOOL bResult = FALSE;
    // The polyline is open: nCount points give nCount - 1 segments, all under one lock. The points
    // have not been cut to rArea, so each segment is drawn with clipping on. The result is that of
    // the last segment.
    for (int i = 0; i + 1 < nCount; i++) {
        const POINT& a = pPoints[i];
        const POINT& b = pPoints[i + 1];
        if (nThickness == 1) {
            bResult = DrawLineOnSurface(a.x, a.y, b.x, b.y, d, rArea, nRgb, FALSE);
        } else {
            bResult = DrawThickLineOnSurface(a.x, a.y, b.x, b.y, d, rArea, nThickness, nRgb, FALSE);
        }
    }
    UnlockSurface(nSurface, d.lpSurface);
    return bResult;
}

BOOL CVidMode::DrawPolyline(const POINT* pPoints, SHORT nCount, const RECT& rRect, DWORD nRgb, POINT ptOffset) {
    if (pPoints == nullptr || nCount <= 0 || IsRectEmpty(&rRect)) return FALSE;
    if (Is3d()) return DrawPolyline3d(pPoints, nCount, rRect, nRgb, ptOffset);
    RECT rArea;
    if (!OnSurface(this, 0, rRect, &rArea)) return FALSE;
    DDSURFACEDESC d;
    if (!LockSurface(0, &d, &rArea)) return FALSE;
    for (int i = 0; i < nCount; i++) {
        const POINT& a = pPoints[i];
        // The modulo closes the figure: with four points, segment 3 runs back to point 0. A single
        // point gives a line from the point to itself.
        const POINT& b = pPoints[(i + 1) % nCount];
        // ptOffset is subtracted, so it is the position in the points' coordinates that lands at
        // the surface's origin; rRect is already in surface coordinates.
        DrawLineOnSurface(a.x - ptOffset.x, a.y - ptOffset.y, b.x - ptOffset.x, b.y - ptOffset.y, d, rArea, nRgb,
                          FALSE);
    }
    UnlockSurface(0, d.lpSurface);
    return TRUE;
}

BOOL CVidMode::DrawRect(const RECT& rRect, UINT nSurface, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) return DrawRect3d(rRect, rClip, nRgb);
    // The outline runs on the columns left and right and the rows top and
    // bottom: its pixels reach one past the rectangle's right and bottom.
    const RECT r = Normalized(rRect);
    // IntersectRect and the lock leave out the right column and bottom row, so the outline's last
    // column and row need one more. A rectangle 10..20 draws on column 20 and must lock up to 21.
    const RECT rOutline = {r.left, r.top, r.right + 1, r.bottom + 1};
    RECT rWanted, rArea;
    // Nothing visible counts as success here, unlike in DarkenRect, which answers FALSE for it.
    if (!IntersectRect(&rWanted, &rOutline, &rClip)) return TRUE;
    if (!OnSurface(this, nSurface, rWanted, &rArea)) return TRUE;
    DDSURFACEDESC d;
    if (!LockSurface(nSurface, &d, &rArea)) return FALSE;
    DrawLineOnSurface(r.left, r.top, r.right, r.top, d, rArea, nRgb, FALSE);
    DrawLineOnSurface(r.left, r.bottom, r.right, r.bottom, d, rArea, nRgb, FALSE);
    DrawLineOnSurface(r.left, r.top, r.left, r.bottom, d, rArea, nRgb, FALSE);
    DrawLineOnSurface(r.right, r.top, r.right, r.bottom, d, rArea, nRgb, FALSE);
    UnlockSurface(nSurface, d.lpSurface);
    return TRUE;
}

BOOL CVidMode::DarkenRect(const RECT& rRect, UINT nSurface, const RECT& rClip) {
    if (Is3d()) return FALSE;
    RECT rWanted, rArea;
    if (!IntersectRect(&rWanted, &rRect, &rClip)) return FALSE;
    if (!OnSurface(this, nSurface, rWanted, &rArea)) return FALSE;
    DDSURFACEDESC d;
    if (!LockSurface(nSurface, &d, &rArea)) return FALSE;
    // Keeps, in each channel, the bits that may be set after a shift by one. With 5-6-5 masks that
    // is 0x7800 | 0x03E0 | 0x000F = 0x7BEF, so white 0xFFFF becomes 0x7BEF.
    const DWORD nHalf = ((m_dwRedMask >> 1) & m_dwRedMask) | ((m_dwGreenMask >> 1) & m_dwGreenMask) |
                        ((m_dwBlueMask >> 1) & m_dwBlueMask);
    BYTE* pBits = static_cast<BYTE*>(d.lpSurface);
    const int w = rArea.right - rArea.left;
    const int h = rArea.bottom - rArea.top;
    switch (CurrentDepth()) {
        case 16:
            HalveArea<CVidPixel16>(pBits, d.lPitch, w, h, nHalf);
            break;
        case 24:
            HalveArea<CVidPixel24>(pBits, d.lPitch, w, h, nHalf);
            break;
        case 32:
            HalveArea<CVidPixel32>(pBits, d.lPitch, w, h, nHalf);
            break;
        default:
            break;
    }
    UnlockSurface(nSurface, d.lpSurface);
    return TRUE;
}

BOOL CVidMode::DrawEllipse(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) return DrawEllipse3d(ptCentre, axis, rClip, nRgb);
    if (axis.cx < 0 || axis.cy < 0 || axis.cx > CVIDMODE_MAX_AXIS || axis.cy > CVIDMODE_MAX_AXIS) return FALSE;
    // Leaves a pixel of margin around the axes. Centre (100,100) with axes 20 and 10 gives the box
    // 79..121 by 89..111, and only the part of it inside the clip and the surface is locked.
    const RECT rBox = {ptCentre.x - axis.cx - 1, ptCentre.y - axis.cy - 1, ptCentre.x + axis.cx + 1,
                       ptCentre.y + axis.cy + 1};
    RECT rWanted, rArea;
    if (!IntersectRect(&rWanted, &rBox, &rClip)) return TRUE;
    if (!OnSurface(this, 0, rWanted, &rArea)) return TRUE;
    DDSURFACEDESC d;
    if (!LockSurface(0, &d, &rArea)) return FALSE;
    // Drawn relative to the box, so the figure's centre lands one pixel up and
    // left of the given one. The locked part of the box is always the clip: a
    // figure is never trusted to stay inside its box.
    const RECT rInBox = {rArea.left - rBox.left, rArea.top - rBox.top, rArea.right - rBox.left,
                         rArea.bottom - rBox.top};
    DrawEllipseOnSurface({axis.cx, axis.cy}, axis, d, &rInBox, nRgb);
    UnlockSurface(0, d.lpSurface);
    return TRUE;
}

// pClip may be null, in which case the figure is drawn unclipped and has to fit the surface by
// itself.
void CVidMode::DrawEllipseOnSurface(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip,
                                    DWORD nRgb) {
    if (surface.lpSurface == nullptr) return;
    const DWORD nPixel = RGBToNative(nRgb);
    switch (CurrentDepth()) {
        case 16:
            DrawEllipse16(ptCentre, axis, surface, pClip, nPixel);
            break;
        case 24:
            DrawEllipse24(ptCentre, axis, surface, pClip, nPixel);
            break;
        case 32:
            DrawEllipse32(ptCentre, axis, surface, pClip, nPixel);
            break;
        default:
            break;
    }
}

BOOL CVidMode::DrawReticle(const CVidReticleDesc& desc, const RECT& rClip, DWORD nRgb) {
    if (Is3d()) return DrawReticle3d(desc, rClip, nRgb);
    // The half extents include the growth, so the box covers the reticle at its current spread.
    // The SHORT members are added as int and cannot overflow.
    const int X = desc.xAxis + desc.xGrow;
    const int Y = desc.yAxis + desc.yGrow;
    const RECT rBox = {desc.x - X - 1, desc.y - Y - 1, desc.x + X + 1, desc.y + Y + 1};
    RECT rWanted, rArea;
    if (!IntersectRect(&rWanted, &rBox, &rClip)) return TRUE;
    if (!OnSurface(this, 0, rWanted, &rArea)) return TRUE;
    DDSURFACEDESC d;
    if (!LockSurface(0, &d, &rArea)) return FALSE;
    CVidReticleDesc inBox = desc;
    // Only the centre is replaced; axes, notches and cuts are relative to it and stay. With X = 34
    // the box starts at x - 35, so the centre is drawn at screen column x - 1, the same shift as
    // for the ellipse.
    inBox.x = X;
    inBox.y = Y;
    const RECT rInBox = {rArea.left - rBox.left, rArea.top - rBox.top, rArea.right - rBox.left,
                         rArea.bottom - rBox.top};
    DrawReticleOnSurface(inBox, d, &rInBox, nRgb);
    UnlockSurface(0, d.lpSurface);
    return TRUE;
}

void CVidMode::DrawReticleOnSurface(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                                    DWORD nRgb) {
    if (surface.lpSurface == nullptr) return;
    const DWORD nPixel = RGBToNative(nRgb);
    switch (CurrentDepth()) {
        case 16:
            DrawReticle16(desc, surface, pClip, nPixel);
            break;
        case 24:
            DrawReticle24(desc, surface, pClip, nPixel);
            break;
        case 32:
            DrawReticle32(desc, surface, pClip, nPixel);
            break;
        default:
            break;
    }
}

// Takes no clip rectangle: size is the extent of the buffer, and the 16-bit member turns it into
// the clip. The buffer must already be locked.
void CVidMode::DrawLightOnSurface(const DDSURFACEDESC& surface, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                                  DWORD nAmbient) {
    BYTE* pBits = static_cast<BYTE*>(surface.lpSurface);
    if (Is3d() || pBits == nullptr) return;
    switch (CurrentDepth()) {
        case 16:
            DrawLight16(pBits, surface.lPitch / 2, size, ptCentre, axis, nLight, nAmbient);
            break;
        case 24:
            DrawLight24(pBits, surface.lPitch, size, ptCentre, axis, nLight, nAmbient);
            break;
        case 32:
            DrawLight32(pBits, surface.lPitch / 4, size, ptCentre, axis, nLight, nAmbient);
            break;
        default:
            break;
    }
}

// Works on a caller's buffer without locking, and nPitch stays in bytes at every depth, unlike for
// the line members. A count of zero or less draws nothing and still answers TRUE at a known depth.
BOOL CVidMode::DrawPoints(const POINT* pPoints, int nCount, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nRgb,
                          BYTE bNoClip) {
    if (pPoints == nullptr || pBits == nullptr) return FALSE;
    const DWORD nPixel = RGBToPixel(nRgb);
    switch (CurrentDepth()) {
        case 16:
            return PutPoints<CVidPixel16>(pPoints, nCount, pBits, nPitch, rClip, nPixel, bNoClip);
        case 24:
            return PutPoints<CVidPixel24>(pPoints, nCount, pBits, nPitch, rClip, nPixel, bNoClip);
        case 32:
            return PutPoints<CVidPixel32>(pPoints, nCount, pBits, nPitch, rClip, nPixel, bNoClip);
        default:
            return FALSE;
    }
}

// ---- The 16-bit members -------------------------------------------------------

namespace {
typedef CVidPrimDraw<CVidPixel16> CDraw16;
}

BOOL CVidMode::DrawLine16(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                          BYTE bNoClip) {
    // The canvas wants its pitch in bytes, so the pixel pitch from DrawLineOnSurface is doubled
    // again.
    return CDraw16::Line(CDraw16::MakeCanvas(pBits, nPitch * 2, &rClip), x1, y1, x2, y2, nPixel, bNoClip);
}

BOOL CVidMode::DrawThickLine16(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                               int nThickness, DWORD nPixel, BYTE bNoClip) {
    return CDraw16::ThickLine(CDraw16::MakeCanvas(pBits, nPitch * 2, &rClip), x1, y1, x2, y2, nThickness, nPixel,
                              bNoClip);
}

int CVidMode::DrawArcXMajor16(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    // The sign of nPitch carries a direction: the canvas gets the absolute stride, and the sign
    // goes on separately as -1 or 1. A pitch of -640 means rows of 1280 bytes and direction -1.
    return CDraw16::ArcXMajor(CDraw16::MakeCanvas(pBits, std::abs(nPitch) * 2, pClip), pClip != nullptr, x, y, nSteps,
                              bGrow ? 1 : -1, nPitch < 0 ? -1 : 1, pSteps, nPixel);
}

int CVidMode::DrawArcYMajor16(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                              const RECT* pClip, DWORD nPixel) {
    // Clipping is a separate flag because pClip may be null; the flag is then false and the arc
    // has to stay within the buffer.
    return CDraw16::ArcYMajor(CDraw16::MakeCanvas(pBits, std::abs(nPitch) * 2, pClip), pClip != nullptr, x, y, nSteps,
                              bGrow ? 1 : -1, nPitch < 0 ? -1 : 1, pSteps, nPixel);
}

void CVidMode::DrawEllipse16(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip, DWORD nPixel) {
    // The pitch comes straight from the surface description, already in bytes, so it is not
    // doubled as in the line and arc members.
    CDraw16::Ellipse(CDraw16::MakeCanvas(static_cast<BYTE*>(surface.lpSurface), surface.lPitch, pClip),
                     pClip != nullptr, ptCentre.x, ptCentre.y, axis.cx, axis.cy, nPixel);
}

void CVidMode::DrawReticle16(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                             DWORD nPixel) {
    CDraw16::Reticle(CDraw16::MakeCanvas(static_cast<BYTE*>(surface.lpSurface), surface.lPitch, pClip),
                     pClip != nullptr, desc, nPixel);
}

void CVidMode::DrawLight16(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                           DWORD nAmbient) {
    // The buffer's own extent serves as the clip, with its first pixel at (0, 0), so ptCentre is
    // relative to the buffer and not to the screen.
    const RECT rBuffer = {0, 0, size.cx, size.cy};
    // The ambient light is tinted with the mode's current colour before drawing. The channel masks
    // go along because the layout of a 16-bit pixel depends on the mode.
    CDraw16::Light(CDraw16::MakeCanvas(pBits, nPitch * 2, &rBuffer), ptCentre.x, ptCentre.y, axis.cx, axis.cy, nLight,
                   VidTintAmbient(nAmbient, m_nTintColor), {{m_dwRedMask, m_dwGreenMask, m_dwBlueMask}});
}
