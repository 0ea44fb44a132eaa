// The polygon fill of the OpenGL road.
#include "TkTalvik.h"
#include "video/TkVidGL.h"
#include "video/TkVidMode.h"
#include "video/TkVidPoly.h"
#include "video/TkVidPrim.h"

namespace {

// Takes byte n of the colour, counted from the lowest, and maps 0..255 to 0..1: for 0x80402010, n
// = 1 gives 0x20 / 255, about 0.125.
float Channel(DWORD nColor, int n) { return static_cast<float>((nColor >> (8 * n)) & 0xFF) / 255.0f; }

}  // namespace

BOOL CVidPoly::FillGL(const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptOrigin) {
    if (m_pVertices == nullptr || m_nVertices < 3) return FALSE;
    glsEntry.glColor4f(Channel(nColor, 0), Channel(nColor, 1), Channel(nColor, 2), Channel(nColor, 3));
    CVidMode::CheckGL();
    const BOOL bStipple = (dwFlags & CVIDPOLY_FRESH_EDGES) != 0;
    if (bStipple) {
        GLubyte aPattern[128];
        for (int nRow = 0; nRow < 32; nRow++) {
            // One bit per pixel, four bytes per row. 0xAA and 0x55 are each other's complement, so
            // every row is shifted one pixel against the last, which makes a checkerboard and not
            // stripes.
            const GLubyte b = (nRow & 1) ? 0x55 : 0xAA;
            for (int i = 0; i < 4; i++) aPattern[nRow * 4 + i] = b;
        }
        glsEntry.glPolygonStipple(aPattern);
        CVidMode::CheckGL();
        glsEntry.glEnable(GL_POLYGON_STIPPLE);
        CVidMode::CheckGL();
    }
    // Blending and texturing are left off on return; only the stipple is switched back.
    glsEntry.glDisable(GL_BLEND);
    CVidMode::CheckGL();
    glsEntry.glDisable(GL_TEXTURE_2D);
    CVidMode::CheckGL();
    glsEntry.glBegin(GL_POLYGON);
    CVidMode::CheckGL();
    // The closing side is the polygon's own.
    for (int i = 0; i + 1 < m_nVertices; i++) {
        int x1 = m_pVertices[i].x + ptOrigin.x, y1 = m_pVertices[i].y + ptOrigin.y;
        int x2 = m_pVertices[i + 1].x + ptOrigin.x, y2 = m_pVertices[i + 1].y + ptOrigin.y;
        // A side wholly outside sends no vertex. Other sides send both cut ends, so a corner
        // inside rClip goes out twice, once per adjoining side; the repeat only adds a side of
        // zero length.
        if (!ClipLineToRect(&x1, &y1, &x2, &y2, rClip)) continue;
        glsEntry.glVertex3f(static_cast<float>(x1) + VIDGL_PIXEL_OFFSET, static_cast<float>(y1) + VIDGL_PIXEL_OFFSET,
                            0.0f);
        CVidMode::CheckGL();
        glsEntry.glVertex3f(static_cast<float>(x2) + VIDGL_PIXEL_OFFSET, static_cast<float>(y2) + VIDGL_PIXEL_OFFSET,
                            0.0f);
        CVidMode::CheckGL();
    }
    glsEntry.glEnd();
    CVidMode::CheckGL();
    if (bStipple) {
        glsEntry.glDisable(GL_POLYGON_STIPPLE);
        CVidMode::CheckGL();
    }
    return TRUE;
}
