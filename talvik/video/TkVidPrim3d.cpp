// The drawing primitives of the OpenGL road: points, lines, outlines, the
// ellipse and reticle figures, filled, translucent and darkened rectangles,
// coloured vertices, the fade and the scissor box.
//
// The ellipse and the reticle are the very figures of the locked-surface
// members: the same pixel plotter runs over a canvas that sends each pixel as
// a point.
#include <algorithm>
#include <climits>
#include <vector>

#include "TkTalvik.h"
#include "base/TkAssert.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVidPrimDraw.h"
#include "video/TkVideo.h"

// The pixels of the OpenGL canvas are points sent to the batch under way.
struct CVidPixelGL {
    static constexpr int BYTES = 4;
};

// Lets the shared plotter emit vertices instead of writing memory. Put and the runs are valid only
// between BeginPoints and End, and the pixel value they receive is ignored because the colour is
// set before the batch opens.
template <>
struct CVidCanvas<CVidPixelGL> {
    // Present because MakeCanvas assigns the pointer and pitch of any canvas; CanvasOf passes null
    // and 0, and nothing in this canvas reads them.
    BYTE* m_pBits;
    LONG m_nPitch;
    RECT m_rArea;

    // Right and bottom are exclusive: with left 10 and right 20, columns 10 to 19 are inside.
    bool Inside(int x, int y) const {
        return x >= m_rArea.left && x < m_rArea.right && y >= m_rArea.top && y < m_rArea.bottom;
    }
    void Put(int x, int y, DWORD) const {
        glsEntry.glVertex3f(static_cast<float>(x) + VIDGL_PIXEL_OFFSET, static_cast<float>(y) + VIDGL_PIXEL_OFFSET,
                            0.0f);
    }
    // The run is turned into an ascending span before it is cut to the area. From x = 10 with n =
    // 4 and nDir = -1 it covers 7 to 10; a span wholly outside leaves xFirst above xLast and sends
    // nothing.
    void RunX(int x, int y, int n, int nDir, DWORD nPixel) const {
        if (n <= 0 || y < m_rArea.top || y >= m_rArea.bottom) return;
        int xFirst = std::max<int>(nDir > 0 ? x : x - n + 1, m_rArea.left);
        int xLast = std::min<int>(nDir > 0 ? x + n - 1 : x, m_rArea.right - 1);
        for (int i = xFirst; i <= xLast; i++) Put(i, y, nPixel);
    }
    void RunY(int x, int y, int n, DWORD nPixel) const {
        if (n <= 0 || x < m_rArea.left || x >= m_rArea.right) return;
        int yFirst = std::max<int>(y, m_rArea.top);
        int yLast = std::min<int>(y + n - 1, m_rArea.bottom - 1);
        for (int i = yFirst; i <= yLast; i++) Put(x, i, nPixel);
    }
};

namespace {

typedef CVidPrimDraw<CVidPixelGL> CDrawGL;

BOOL Is3dRoad() { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated(); }

// n counts bytes from the low end, so 0 is red, 1 green and 2 blue. A byte of 128 gives about
// 0.502.
float Channel(DWORD nRgb, int n) { return static_cast<float>((nRgb >> (8 * n)) & 0xFF) / 255.0f; }

void Vertex(float x, float y) {
    glsEntry.glVertex3f(x, y, 0.0f);
    CVidMode::CheckGL();
}

void PixelVertex(int x, int y) {
    Vertex(static_cast<float>(x) + VIDGL_PIXEL_OFFSET, static_cast<float>(y) + VIDGL_PIXEL_OFFSET);
}

// Untextured and unblended, in an opaque RGB colour: points, lines and arcs.
void BeginUntextured(DWORD nRgb) {
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL();
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glColor4f(Channel(nRgb, 0), Channel(nRgb, 1), Channel(nRgb, 2), 1.0f);
    CVidMode::CheckGL();
}

// Leaves the batch open, so each caller must finish with End. Point size and the other state are
// set first because OpenGL refuses such changes between glBegin and glEnd.
void BeginPoints(DWORD nRgb) {
    BeginUntextured(nRgb);
    glsEntry.glPointSize(1.0f);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_POINTS);
    CVidMode::CheckGL();
}

void End() {
    glsEntry.glEnd();
    CVidMode::CheckGL();
}

void BeginBlended(GLenum nSource, GLenum nDest) {
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glEnable(GL_BLEND);
    CVidMode::CheckGL();
    glsEntry.glBlendFunc(nSource, nDest);
    CVidMode::CheckGL();
}

// Only blending is switched back; texturing stays off, so later textured drawing has to enable it
// itself.
void EndBlended() {
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL();
}

// The colour must precede the position, since glVertex takes whatever colour is current when it is
// called.
void ColorVertex(const ColorVertex3d& v) {
    glsEntry.glColor4f(v.red, v.green, v.blue, v.alpha);
    CVidMode::CheckGL();
    Vertex(v.x + VIDGL_PIXEL_OFFSET, v.y + VIDGL_PIXEL_OFFSET);
}

void ColorVertices(GLenum nPrimitive, const ColorVertex3d* pVertices, int nVertices) {
    if (pVertices == nullptr || nVertices <= 0) return;
    BeginBlended(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glsEntry.glBegin(nPrimitive);
    CVidMode::CheckGL();
    for (int i = 0; i < nVertices; i++) ColorVertex(pVertices[i]);
    End();
    EndBlended();
}

// The corners go round the perimeter, as GL_QUADS needs. A rectangle from 10 to 20 is ten pixels
// wide, so right and bottom act as exclusive edges here.
void Quad(const RECT& r) {
    PixelVertex(r.left, r.top);
    PixelVertex(r.left, r.bottom);
    PixelVertex(r.right, r.bottom);
    PixelVertex(r.right, r.top);
}

CDrawGL::Canvas CanvasOf(const RECT* pClip) { return CDrawGL::MakeCanvas(nullptr, 0, pClip); }

}  // namespace

// ---- The video mode's members -------------------------------------------------

BOOL CVidMode::DrawPoints3d(const POINT* pPoints, int nCount, int x, int y, const RECT& rClip, DWORD nRgb,
                            BYTE bNoClip) {
    if (pPoints == nullptr || nCount <= 0) return FALSE;
    BeginPoints(nRgb);
    for (int i = 0; i < nCount; i++) {
        // The test uses the point before x and y are added, so rClip is in the coordinates of the
        // point list, not of the screen.
        if (!bNoClip && !PtInRect(&rClip, pPoints[i])) continue;
        PixelVertex(x + pPoints[i].x, y + pPoints[i].y);
    }
    End();
    return TRUE;
}

BOOL CVidMode::DrawLine3d(int x1, int y1, int x2, int y2, const RECT& rClip, DWORD nRgb) {
    // The clip's right column and bottom row lie outside it, as for the
    // surfaces' lines.
    const RECT rInside = {rClip.left, rClip.top, rClip.right - 1, rClip.bottom - 1};
    // Catches an empty clip before ClipLineToRect sees an inverted rectangle.
    if (rInside.left > rInside.right || rInside.top > rInside.bottom) return FALSE;
    if (!ClipLineToRect(&x1, &y1, &x2, &y2, rInside)) return FALSE;
    // For straight lines this puts the greater coordinate at the second end, so that the extension
    // below lengthens the line the right way: (20, 5) to (10, 5) is sent as (10, 5) to (21, 5).
    if (x2 < x1 || y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // OpenGL leaves a line's last pixel out: straight lines reach one further
    // so that both end pixels are drawn, as on the surfaces.
    int nEndX = x2;
    int nEndY = y2;
    if (y1 == y2 && x1 != x2) nEndX++;
    if (x1 == x2 && y1 != y2) nEndY++;
    BeginUntextured(nRgb);
    glsEntry.glLineWidth(1.0f);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_LINES);
    CVidMode::CheckGL();
    PixelVertex(x1, y1);
    PixelVertex(nEndX, nEndY);
    End();
    return TRUE;
}

// Unlike the fills, the right and bottom coordinates are drawn on: 10 to 20 gives an outline
// eleven pixels wide. Edges are clipped one by one, and the answer is TRUE even if all of them
// miss.
BOOL CVidMode::DrawRect3d(const RECT& r, const RECT& rClip, DWORD nRgb) {
    DrawLine3d(r.left, r.top, r.right, r.top, rClip, nRgb);
    DrawLine3d(r.right, r.top, r.right, r.bottom, rClip, nRgb);
    DrawLine3d(r.right, r.bottom, r.left, r.bottom, rClip, nRgb);
    DrawLine3d(r.left, r.bottom, r.left, r.top, rClip, nRgb);
    return TRUE;
}

BOOL CVidMode::DrawPolyline3d(const POINT* pPoints, SHORT nCount, const RECT& rClip, DWORD nRgb, POINT ptOrigin) {
    if (pPoints == nullptr || nCount <= 0) return FALSE;
    for (int i = 0; i < nCount; i++) {
        const POINT& a = pPoints[i];
        // The modulo closes the figure: with four points the edges are 0-1, 1-2, 2-3 and 3-0.
        // ptOrigin is subtracted before clipping, so rClip is in the shifted coordinates.
        const POINT& b = pPoints[(i + 1) % nCount];
        DrawLine3d(a.x - ptOrigin.x, a.y - ptOrigin.y, b.x - ptOrigin.x, b.y - ptOrigin.y, rClip, nRgb);
    }
    return TRUE;
}

int CVidMode::DrawArcXMajor3d(int x, int y, int nSteps, int dx, int dy, const BYTE* pSteps, const RECT* pClip,
                              DWORD nRgb) {
    // With nothing to plot the starting y comes back unchanged, so the result is still a valid
    // position to continue from.
    if (pSteps == nullptr || nSteps <= 0) return y;
    BeginPoints(nRgb);
    int nEnd = CDrawGL::ArcXMajor(CanvasOf(pClip), pClip != nullptr, x, y, nSteps, dx, dy, pSteps, 0);
    End();
    return nEnd;
}

int CVidMode::DrawArcYMajor3d(int x, int y, int nSteps, int dx, int dy, const BYTE* pSteps, const RECT* pClip,
                              DWORD nRgb) {
    if (pSteps == nullptr || nSteps <= 0) return x;
    BeginPoints(nRgb);
    int nEnd = CDrawGL::ArcYMajor(CanvasOf(pClip), pClip != nullptr, x, y, nSteps, dx, dy, pSteps, 0);
    End();
    return nEnd;
}

BOOL CVidMode::DrawEllipse3d(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb) {
    // Draw's own ellipse makes the same range check but returns silently. Testing here first lets
    // the caller get FALSE and avoids opening an empty batch.
    if (axis.cx < 0 || axis.cy < 0 || axis.cx > CVIDMODE_MAX_AXIS || axis.cy > CVIDMODE_MAX_AXIS) return FALSE;
    BeginPoints(nRgb);
    CDrawGL::Ellipse(CanvasOf(&rClip), true, ptCentre.x, ptCentre.y, axis.cx, axis.cy, 0);
    End();
    return TRUE;
}

BOOL CVidMode::DrawReticle3d(const CVidReticleDesc& desc, const RECT& rClip, DWORD nRgb) {
    if (desc.xAxis < 0 || desc.yAxis < 0 || desc.xAxis > CVIDMODE_MAX_AXIS || desc.yAxis > CVIDMODE_MAX_AXIS) {
        return FALSE;
    }
    BeginPoints(nRgb);
    // The reticle's joining lines are also plotted as points through the canvas, so they fit in
    // this batch. DrawLine3d could not be used inside it, because it opens a batch of its own.
    CDrawGL::Reticle(CanvasOf(&rClip), true, desc, 0);
    End();
    return TRUE;
}

// ---- The free operations ----------------------------------------------------------

void SetScissor3d(const RECT& r) {
    if (!Is3dRoad()) return;
    // The box's lower edge is measured from the bottom of the screen: at height 600, rows 100 to
    // 300 give y = 300 and a height of 200. The box takes effect only while the scissor test is
    // enabled.
    glsEntry.glScissor(r.left, g_nScreenHeight - r.bottom, r.right - r.left, r.bottom - r.top);
    CVidMode::CheckGL();
}

void EnableScissor3d() {
    if (!Is3dRoad()) return;
    glsEntry.glEnable(GL_SCISSOR_TEST);
    CVidMode::CheckGL();
}

void DisableScissor3d() {
    if (!Is3dRoad()) return;
    glsEntry.glDisable(GL_SCISSOR_TEST);
    CVidMode::CheckGL();
}

void FillRectTranslucent3d(const RECT& rRect, const RECT& rClip, float fRed, float fGreen, float fBlue, float fAlpha) {
    // Rectangles that merely touch pass this test, but their intersection has zero width or height
    // and covers no pixels.
    if (rClip.right < rRect.left || rClip.bottom < rRect.top || rRect.right < rClip.left || rRect.bottom < rClip.top) {
        return;
    }
    RECT r = {std::max(rRect.left, rClip.left), std::max(rRect.top, rClip.top), std::min(rRect.right, rClip.right),
              std::min(rRect.bottom, rClip.bottom)};
    BeginBlended(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glsEntry.glColor4f(fRed, fGreen, fBlue, fAlpha);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_TRIANGLE_STRIP);
    CVidMode::CheckGL();
    // A strip needs its corners in zigzag order, left pair then right pair. The perimeter order of
    // Quad would make the two triangles overlap and leave part of the rectangle bare.
    PixelVertex(r.left, r.top);
    PixelVertex(r.left, r.bottom);
    PixelVertex(r.right, r.top);
    PixelVertex(r.right, r.bottom);
    End();
    EndBlended();
}

// Blending is left as it was found; the alpha of 1.0 keeps the fill opaque under ordinary alpha
// blending.
void FillRect3d(DWORD nRgb, const RECT& r) {
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glColor4f(Channel(nRgb, 0), Channel(nRgb, 1), Channel(nRgb, 2), 1.0f);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_QUADS);
    CVidMode::CheckGL();
    Quad(r);
    End();
}

void DarkenRect3d(DWORD nRgb, const RECT& r) {
    // Source times framebuffer plus framebuffer times source: each channel is
    // multiplied by twice the colour's channel over 512.
    BeginBlended(GL_DST_COLOR, GL_SRC_COLOR);
    // The divisor is 512 because the two blend terms are equal and add up. A channel of 128
    // becomes 0.25, and 0.25 + 0.25 halves the framebuffer; 255 leaves about 0.996 of it.
    glsEntry.glColor4f(static_cast<float>(nRgb & 0xFF) / 512.0f, static_cast<float>((nRgb >> 8) & 0xFF) / 512.0f,
                       static_cast<float>((nRgb >> 16) & 0xFF) / 512.0f, 1.0f);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_QUADS);
    CVidMode::CheckGL();
    Quad(r);
    End();
    EndBlended();
}

void DrawColorQuad3d(const ColorVertex3d* pVertices) { ColorVertices(GL_QUADS, pVertices, 4); }

// The first vertex is the hub that every triangle of the fan shares.
void DrawColorFan3d(const ColorVertex3d* pVertices, int nVertices) {
    ColorVertices(GL_TRIANGLE_FAN, pVertices, nVertices);
}

void DrawColorQuads3d(const ColorVertex3d* pVertices, int nVertices) {
    if (nVertices != 4) AssertionFailed(__LINE__, "TkVideo3d", "nVertices == 4", nullptr);
    ColorVertices(GL_QUADS, pVertices, nVertices);
}

void DrawFade3d() {
    CVidMode* pMode = CVidMode::GetCurrentMode();
    // The zero test protects the division below.
    if (!Is3dRoad() || pMode == nullptr || g_nFadeFullLevel == 0) return;
    DWORD nBlack = pMode->ApplyBrightnessCorrection(0);
    // The level counts towards full visibility: 8 of 32 gives an alpha of 0.75, the full level
    // gives 0 and leaves the picture unchanged, and level 0 covers it completely.
    float fAlpha = 1.0f - static_cast<float>(pMode->m_nFadeLevel) / static_cast<float>(g_nFadeFullLevel);
    BeginBlended(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glsEntry.glColor4f(Channel(nBlack, 0), Channel(nBlack, 1), Channel(nBlack, 2), fAlpha);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_QUADS);
    CVidMode::CheckGL();
    const float W = static_cast<float>(g_nScreenWidth) + VIDGL_PIXEL_OFFSET;
    const float H = static_cast<float>(g_nScreenHeight) + VIDGL_PIXEL_OFFSET;
    Vertex(0.0f, 0.0f);
    Vertex(0.0f, H);
    Vertex(W, H);
    Vertex(W, 0.0f);
    End();
    EndBlended();
}
