// The game's video mode: takes and gives up the display, owns the back, front,
// FX, pointer, corner-cell and tile surfaces, presents frames with the pointer
// drawn last, and writes screenshots.
#pragma once

#include "AfxString.h"
#include "video/TkVidFont.h"
#include "video/TkVidMode.h"

class CPointParticle;
class CVidPoly;

#define CVIDVNT_SURFACE_BACK 0
#define CVIDVNT_SURFACE_FRONT 1
#define CVIDVNT_SURFACE_FX 2
#define CVIDVNT_SURFACE_FXMIRROR 3
#define CVIDVNT_SURFACE_POINTER 4
#define CVIDVNT_SURFACE_POINTER2 5
#define CVIDVNT_SURFACE_CELLS1 6
#define CVIDVNT_SURFACE_CELLS2 7
#define CVIDVNT_NUM_SURFACES 8

#define CVIDVNT_FX_WIDTH 512
#define CVIDVNT_FX_HEIGHT 512
#define CVIDVNT_POINTER_WIDTH 256
#define CVIDVNT_POINTER_HEIGHT 64
#define CVIDVNT_CELLS_SIZE 64
#define CVIDVNT_VRAMTILE_WIDTH 64
#define CVIDVNT_VRAMTILE_HEIGHT 64
#define CVIDVNT_MAX_TILE_SURFACES 780

// Memory capabilities of off-screen surfaces.
#define CVIDVNT_CAPS_SYSTEM (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
#define CVIDVNT_CAPS_VIDEO (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY)

// The folder and extension of screenshot files.
extern const char* const g_sScreenShotDir;
extern const char* const g_sScreenShotExt;

class CVidVnt : public CVidMode {
public:
    CVidVnt();
    ~CVidVnt() override;

    BOOL PrintScreen() override;
    BOOL Activate(CVidMode* pPrevMode, HWND hWnd, BOOL bFullScreen) override;
    BOOL SetClipper(IDirectDrawClipper* pClipper) override;
    BOOL CreateSurfaces(BOOL bFullScreen) override;
    BOOL Deactivate(CVidMode* pNextMode) override;
    void DestroySurfaces() override;
    BOOL Flip(BOOL bDrawPointer) override;
    BOOL GetPointerSaveSize(SIZE* pSize) override;
    BYTE GetSurfacesReset() override { return 0; }
    int GetTileSurfaceCount() override { return m_nTileSurfaces; }
    void LoadCornerCells(const CString& sName) override;
    void FillRect(UINT nSurface, DWORD nRgb, DWORD nIgnored, const RECT* pRect) override;
    void TextOutFont(UINT nSurface, const CString& sText, int x, int y, DWORD rgb, int nHeight) override;
    void TextOut(UINT nSurface, const CString& sText, int x, int y, DWORD rgb) override;
    BOOL DrawPointer(UINT nSurface) override;
    BOOL RefreshPointer() override;
    void RestoreSurfaces() override;
    void SetPixelFormat(const DDPIXELFORMAT& format) override;
    BOOL GetSurfaceBitmap(BYTE** ppBuffer, UINT nSurface, const RECT& rect, DWORD* pSize, WORD nScale) override;

    BOOL FlipFullScreen(BOOL bDrawPointer);
    BOOL FlipWindowed(BOOL bDrawPointer);
    void RenderPointerCell(CVidCell* pCell, UINT nSurface, int nNumber, int x, int y, const RECT& rClip);
    static void GetCornerCellRect(BYTE nCell, RECT* pRect);

    // The capabilities that the memory rules ask for first.
    DWORD CapsRuleA() const;
    DWORD CapsRuleB() const;
    DWORD CapsRuleC() const;

    IDirectDrawSurface* GetTileSurface(int nIndex) const;

    // ---- The FX surface and locked-surface drawing ----
    // Protocol: PrepareFxSurface, LockFxSurface, any drawing on the FX
    // surface (coordinates relative to the locked rectangle), UnlockFxSurface,
    // BltFxToBack. Or LockBackSurface, drawing, UnlockBackSurface. One lock is
    // open at a time.
    BOOL GetFXSurfaceIndex(int* pSurface, DWORD dwFlags) override;
    IDirectDrawSurface* GetFXSurfacePtr(DWORD dwFlags) override;
    BOOL GetFXSize(SIZE* pSize) override;
    BOOL PrepareFxSurface(const RECT& rFx, DWORD dwFlags, POINT ptTarget, POINT ptReference, const RECT& rClip);
    BOOL LockFxSurface(const RECT& rFx, DWORD dwFlags);
    BOOL RenderCellOnFx(CVidCell* pCell, int x, int y, const RECT& rClip, BYTE nValue, DWORD dwFlags);
    BOOL RenderCellEffectsOnFx(CVidCell* pCell, int x, int y, DWORD dwFlags, int nValue);
    BOOL DrawPointsOnFx(const POINT* pPoints, int nCount, const RECT& rClip, DWORD nRgb, BYTE bNoClip);
    BOOL RenderPolyOnLockedSurface(CVidPoly* pPoly, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptExtra,
                                   BOOL bConvex);
    BOOL RenderTextOnFx(CVidFont* pFont, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                        BYTE nValue);
    // The ground glow under an object: the light spot of axes `axis` round
    // ptCentre (locked-area coordinates), lit by rgbGlow over ambient
    // rgbLight, brightening what the FX lock holds. FALSE when nothing is
    // locked, and on the OpenGL road.
    BOOL DrawGroundGlow(POINT ptCentre, SIZE axis, DWORD rgbGlow, DWORD rgbLight);
    // Optionally makes a rectangle of the locked FX area see-through again.
    BOOL UnlockFxSurface(DWORD dwFlags, const RECT* pClear, DWORD nExtra);
    BOOL BltFxToBack(const RECT& rFx, int x, int y, int nReferenceX, int nReferenceY, const RECT& rClip, DWORD dwFlags);
    BOOL LockBackSurface(const RECT& rLock);
    BOOL UnlockBackSurface();
    BOOL RenderCellOnBack(CVidCell* pCell, int x, int y, const RECT& rClip, BYTE nValue, DWORD dwFlags);
    BOOL RenderCellEffectsOnBack(CVidCell* pCell, int x, int y, DWORD dwFlags, int nValue);
    virtual BOOL DrawEllipseOnBack(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb);
    BOOL DrawLineOnBack(int x1, int y1, int x2, int y2, const RECT& rClip, DWORD nRgb);
    BOOL RenderPolyOnBack(CVidPoly* pPoly, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptExtra);
    BOOL RenderTextOnBack(CVidFont* pFont, const CString& sText, int x, int y, const RECT& rClip, DWORD dwFlags,
                          BYTE nValue);
    LPVOID GetLockedPointer();
    LONG GetLockedPitch();
    // A particle's trail drawn where the back lock is (OpenGL road: with
    // OpenGL at the locked rectangle's place).
    BOOL RenderParticleOnBack(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize);
    // A particle's trail drawn into the FX lock, whose first pixel stands
    // for rRect's top left. FALSE when the lock has no memory.
    BOOL RenderParticleOnFx(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize);

    // ---- The OpenGL road (TkVidVnt3d.cpp): fixed texture names stand for the
    // surfaces ----
    BOOL Initialize3d() override;
    BOOL Activate3d(CVidMode* pPrevMode, HWND hWnd, BOOL bFullScreen) override;
    BOOL Deactivate3d(CVidMode* pNextMode);
    // Draws the pointer (with bDrawPointer) and shows the back buffer.
    BOOL Flip3d(BOOL bDrawPointer);
    BOOL DrawPointer3d(UINT nSurface);
    // Text in the mode's font at (x, y) from the top left of its line.
    int TextOut3d(UINT nSurface, const CString& sText, int x, int y, DWORD nRgb);
    // The rectangle of the back buffer as a 24-bit bottom-up BMP image reduced
    // by nScale.
    BOOL GetSurfaceBitmap3d(BYTE** ppBuffer, UINT nSurface, const RECT& rect, DWORD* pSize, WORD nScale);

    DDSURFACEDESC m_SurfaceDesc;
    RECT m_rLockedRect;
    BOOL m_bFxDebugFrame;
    BOOL m_bReloadCornerCells;
    IDirectDrawSurface** m_pTileSurfaces;
    int m_nTileSurfaces;
    CString m_sCornerCells;
    // The surface the open FX or back lock is on, -1 when none.
    int m_nLockedSurface;
    // The mode's own font: its text on the OpenGL road.
    CVidFont m_font;

private:
    // The background under an image, copied into the FX surface (mirrored
    // when the image is, so that the mirrored copy back restores it).
    void CopyBackToFx(POINT ptOrigin, const RECT& rFx, const RECT& rClip, DWORD dwFlags);
    // The particle drawn into the open lock, rRect cut to the lock's size.
    BOOL RenderParticleOnLock(CPointParticle* pParticle, const RECT& rRect, WORD nKind, WORD nSize);
    // The locked area as a clip, and a clip cut to it.
    RECT LockedArea() const;
    // Creates surface n with the first capabilities, then once in system memory.
    BOOL CreateNumbered(UINT nSurface, DWORD nWidth, DWORD nHeight, DWORD dwCaps, BOOL* pInVideo);
    void FreeSurfaceArrays();
    // The pointer drawing shared by the flips and the refresh between frames.
    BOOL DrawPointerAt(UINT nSurface, BOOL bScreenCoordinates);
    // The OpenGL road's FX buffer cleared over an FX area.
    void ClearScratch3d(const RECT& rFx);
    // A part of the locked area made see-through at every other pixel.
    void KeyOutLockedPart(const RECT& rPart, DWORD dwFlags);
};
