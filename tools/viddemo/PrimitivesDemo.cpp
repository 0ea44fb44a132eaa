// A panel of the drawing primitives for the video demo: a fan of lines, thick
// lines, a rectangle outline, a darkened strip, ellipses, a selection reticle,
// a light spot, a closed outline and polygons filled solid, checkered and
// tinted. Everything is clipped to the panel.
#include "PrimitivesDemo.h"

#include <cmath>

#include "TkTalvik.h"
#include "video/TkVidMode.h"
#include "video/TkVidPoly.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVidVnt.h"

namespace {

DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

BOOL OnOpenGL() { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated(); }

// Fills polygons inside a locked part of the back surface, or through OpenGL.
void FillPolygons(CVidMode* pMode, const RECT& rPanel, int nFrame) {
    DDSURFACEDESC d = {};
    RECT rLock = rPanel;
    const BOOL b3d = OnOpenGL();
    if (!b3d && !pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &rLock)) return;
    BYTE* pBits = static_cast<BYTE*>(d.lpSurface);
    const int x = rPanel.left + (rPanel.right - rPanel.left) * 5 / 8;
    const int y = rPanel.top + 10;
    auto v = [](int px, int py) { return CVidPolyVertex{static_cast<WORD>(px), static_cast<WORD>(py)}; };
    // A star (even-odd: its middle stays open), a tinted hexagon and a
    // checkered wall that slides off the panel's right edge.
    static CVidPolyVertex s_aStar[5];
    const double a0 = nFrame * 0.03;
    for (int i = 0; i < 5; i++) {
        const double a = a0 + i * 4 * 3.14159265 / 5;
        s_aStar[i] = v(x + 40 + static_cast<int>(38 * std::cos(a)), y + 40 + static_cast<int>(38 * std::sin(a)));
    }
    CVidPoly poly;
    poly.SetVertices(s_aStar, 5);
    const CVidPolyVertex aHex[6] = {v(x + 100, y + 10), v(x + 140, y + 10), v(x + 160, y + 45),
                                    v(x + 140, y + 80), v(x + 100, y + 80), v(x + 80, y + 45)};
    const CVidPolyVertex aWall[4] = {v(x + 20, y + 100), v(rPanel.right + 30, y + 95), v(rPanel.right + 30, y + 150),
                                     v(x + 10, y + 140)};
    if (b3d) {
        // OpenGL fills the outline as one polygon; the star is drawn as its pentagon.
        poly.FillGL(rPanel, pMode->RGBToPixel(Rgb(250, 210, 40)), CVIDPOLY_SOLID);
        poly.SetVertices(aHex, 6);
        poly.FillGL(rPanel, pMode->RGBToPixel(Rgb(60, 200, 255)), CVIDPOLY_SOLID);
        poly.SetVertices(aWall, 4);
        poly.FillGL(rPanel, pMode->RGBToPixel(Rgb(180, 60, 220)), CVIDPOLY_FRESH_EDGES);
        return;
    }
    poly.Fill(pBits, d.lPitch, rPanel, pMode->RGBToPixel(Rgb(250, 210, 40)), CVIDPOLY_SOLID | CVIDPOLY_FRESH_EDGES,
              {0, 0});
    poly.SetVertices(aHex, 6);
    poly.FillConvex(pBits, d.lPitch, rPanel, pMode->RGBToPixel(Rgb(60, 200, 255)), CVIDPOLY_LUMINANCE, {0, 0});
    poly.SetVertices(aWall, 4);
    poly.Fill(pBits, d.lPitch, rPanel, pMode->RGBToPixel(Rgb(180, 60, 220)), CVIDPOLY_FRESH_EDGES, {0, 0});
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
}

// A light spot over the panel's lower left corner.
void DrawLight(CVidMode* pMode, const RECT& rPanel) {
    DDSURFACEDESC d;
    RECT rLock = rPanel;
    if (!pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, &rLock)) return;
    const SIZE size = {rPanel.right - rPanel.left, rPanel.bottom - rPanel.top};
    // Reaching past the panel's left and bottom edges: clipped to the lock.
    pMode->DrawLightOnSurface(d, size, {40, size.cy - 30}, {70, 45}, Rgb(255, 180, 90), Rgb(60, 60, 80));
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
}

}  // namespace

void DrawPrimitivesDemo(CVidMode* pMode, int x, int y, int w, int h, int nFrame) {
    if (pMode == nullptr || w < 64 || h < 64) return;
    const RECT rPanel = {x, y, x + w, y + h};
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(70, 70, 90), 0, &rPanel);
    DrawLight(pMode, rPanel);
    // A fan of lines from one corner, in every direction of the lower half.
    for (int i = 0; i <= 16; i++) {
        const double a = i * 3.14159265 / 16;
        pMode->DrawLine(x + 60, y + 50, x + 60 + static_cast<int>(90 * std::cos(a)),
                        y + 50 - static_cast<int>(90 * std::sin(a)), CVIDVNT_SURFACE_BACK, rPanel,
                        Rgb(255, 255, 255 - i * 12));
    }
    // Thick lines of growing thickness.
    for (int t = 1; t <= 5; t++) {
        pMode->DrawThickLine(x + 140 + t * 14, y + 10, x + 170 + t * 14, y + 90, CVIDVNT_SURFACE_BACK, rPanel, t,
                             Rgb(255, 120, 60));
    }
    // An outline, and a darkened strip through it.
    const RECT rBox = {x + 10, y + 90, x + 120, y + h - 12};
    pMode->DrawRect(rBox, CVIDVNT_SURFACE_BACK, rPanel, Rgb(0, 255, 120));
    const RECT rDark = {x + 10, y + 110, x + w / 2, y + 130};
    if (OnOpenGL()) {
        DarkenRect3d(0x808080, rDark);
    } else {
        pMode->DarkenRect(rDark, CVIDVNT_SURFACE_BACK, rPanel);
    }
    // Ellipses, one of them half outside the panel, and a selection reticle.
    const int cy = y + h - 50;
    pMode->DrawEllipse({x + 170, cy}, {40, 22}, rPanel, Rgb(255, 255, 0));
    pMode->DrawEllipse({x + 170, cy}, {20, 20}, rPanel, Rgb(0, 200, 255));
    pMode->DrawEllipse({x + w - 10, y + 20}, {30, 30}, rPanel, Rgb(255, 80, 80));
    const int nGrow = (nFrame / 4) % 4;
    const CVidReticleDesc reticle = {x + 270, cy, 34, 20, 4, 3, static_cast<SHORT>(nGrow), static_cast<SHORT>(nGrow),
                                     3,       3};
    pMode->DrawReticle(reticle, rPanel, Rgb(120, 255, 120));
    // A closed outline given in panel coordinates.
    const POINT aOutline[5] = {{230, 20}, {280, 10}, {300, 50}, {260, 80}, {225, 60}};
    pMode->DrawPolyline(aOutline, 5, rPanel, Rgb(255, 160, 255), {-x, -y});
    FillPolygons(pMode, rPanel, nFrame);
}
