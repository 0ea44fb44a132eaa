// The video mode's drawing through surface device contexts: text in a system
// font and filled polygons.
#include <cstring>

#include "TkTalvik.h"
#include "WinGdi.h"
#include "video/TkVidMode.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

// Draws text and filled polygons with GDI on DirectDraw surfaces. GetSurfaceDC borrows a surface's
// device context, trying again while the surface is lost or still drawing and giving up with null
// on any other error. The drawing methods get their GDI objects, draw, put the previous objects
// back and finish with ReleaseSurfaceDC on each path that obtained a context. In the OpenGL mode
// TextOut hands over to TextOut3d before it asks for a context.
HDC CVidMode::GetSurfaceDC(UINT nSurface) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr) return nullptr;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HDC hDC = nullptr;
        HRESULT hr = pSurface->GetDC(&hDC);
        if (hr == DD_OK) return hDC;
        CheckSurfaceResult(hr);
        if (hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) break;
    }
    return nullptr;
}

void CVidMode::ReleaseSurfaceDC(UINT nSurface, HDC hDC) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr || hDC == nullptr) return;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr = pSurface->ReleaseDC(hDC);
        CheckSurfaceResult(hr);
        // Only a blit still in progress leads to another try; after a lost surface
        // CheckSurfaceResult asks for a restore and the loop ends.
        if (hr != DDERR_WASSTILLDRAWING) break;
    }
}

BOOL CVidMode::FillPolygonGdi(UINT nSurface, const POINT* pPoints, int nCount, DWORD rgb) {
    HDC hDC = GetSurfaceDC(nSurface);
    if (hDC == nullptr) return FALSE;
    HPEN hPen = CreatePen(PS_SOLID, 1, rgb);
    HBRUSH hBrush = CreateSolidBrush(rgb);
    HGDIOBJ hOldPen = SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = SelectObject(hDC, hBrush);
    Polygon(hDC, pPoints, nCount);
    // GDI does not delete a pen or brush properly while a context has it selected, so the old ones
    // go back first. A null here means the selection failed and there is nothing to put back.
    if (hOldPen != nullptr) SelectObject(hDC, hOldPen);
    if (hOldBrush != nullptr) SelectObject(hDC, hOldBrush);
    DeleteObject(hPen);
    DeleteObject(hBrush);
    ReleaseSurfaceDC(nSurface, hDC);
    return TRUE;
}

namespace {

void DrawText(HDC hDC, HGDIOBJ hFont, const CString& sText, int x, int y, DWORD rgb) {
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, rgb);
    TextOutA(hDC, x, y, sText, sText.GetLength());
    // Deselects the font, so that TextOutFont can delete it right after this call.
    SelectObject(hDC, hOld);
}

}  // namespace

void CVidVnt::TextOutFont(UINT nSurface, const CString& sText, int x, int y, DWORD rgb, int nHeight) {
    HDC hDC = GetSurfaceDC(nSurface);
    if (hDC == nullptr) return;
    HFONT hFont = CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    if (hFont != nullptr) {
        DrawText(hDC, hFont, sText, x, y, rgb);
        DeleteObject(hFont);
    }
    ReleaseSurfaceDC(nSurface, hDC);
}

// A desktop drawing context starts with the system font selected; ours start
// with none, so that font is selected for the call.
void CVidVnt::TextOut(UINT nSurface, const CString& sText, int x, int y, DWORD rgb) {
    if (Is3d()) {
        TextOut3d(nSurface, sText, x, y, rgb);
        return;
    }
    HDC hDC = GetSurfaceDC(nSurface);
    if (hDC == nullptr) return;
    // A stock object belongs to the system, so unlike the font made in TextOutFont it is not
    // deleted.
    HGDIOBJ hFont = GetStockObject(SYSTEM_FONT);
    if (hFont != nullptr) DrawText(hDC, hFont, sText, x, y, rgb);
    ReleaseSurfaceDC(nSurface, hDC);
}
