// The video mode base: the surfaces everything is drawn on, their pixel format,
// the colour corrections, the mouse pointer state and the screenshot request.
// The game's one concrete mode is CVidVnt.
#pragma once

#include <atomic>
#include <vector>

#include "AfxString.h"
#include "WinDraw.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "video/TkVidPrim.h"

class CResRef;
class CVidCell;

// The full fade level; a fade runs from 0 (black) up to it.
extern BYTE g_nFadeFullLevel;

// How often a blit, fill or lock is tried again while the surfaces are lost or
// busy. Lost surfaces that cannot be restored (another program holds the
// display) must not keep the main thread spinning.
#define CVIDMODE_RETRY_LIMIT 16

// Three colour values faded in place by CVidMode::FadeValues.
struct CVidFadeValues {
    DWORD m_nValue[3];
};

class CVidMode {
public:
    CVidMode();
    virtual ~CVidMode();
    CVidMode(const CVidMode&) = delete;
    CVidMode& operator=(const CVidMode&) = delete;

    // ---- Virtual operations ----
    virtual BOOL PrintScreen() { return FALSE; }
    virtual BOOL Activate(CVidMode* /*pPrevMode*/, HWND /*hWnd*/, BOOL /*bFullScreen*/) { return TRUE; }
    virtual BOOL SetClipper(IDirectDrawClipper* /*pClipper*/) { return FALSE; }
    virtual BOOL CreateSurfaces(BOOL /*bFullScreen*/) { return FALSE; }
    // An off-screen surface with the given memory capabilities and the mode's
    // source colour key.
    virtual BOOL CreateOffscreenSurface(IDirectDrawSurface** ppSurface, DWORD nWidth, DWORD nHeight,
                                        DWORD dwCaps = DDSCAPS_OFFSCREENPLAIN);
    virtual BOOL Deactivate(CVidMode* /*pNextMode*/) { return TRUE; }
    virtual void ReleaseSurface(IDirectDrawSurface** ppSurface);
    virtual void DestroySurfaces() {}
    virtual void BeforeFlip(BOOL /*bValue*/) {}
    // Text through the surface's device context with a transparent background,
    // in a GDI colour (red in the low byte): with a font of the given character
    // height, or with the context's own (system) font. Nothing in the base.
    virtual void TextOutFont(UINT /*nSurface*/, const CString& /*sText*/, int /*x*/, int /*y*/, DWORD /*rgb*/,
                             int /*nHeight*/) {}
    virtual void TextOut(UINT /*nSurface*/, const CString& /*sText*/, int /*x*/, int /*y*/, DWORD /*rgb*/) {}
    // Fills a whole surface with an RGB colour; FALSE for a surface number that
    // does not exist.
    virtual BOOL FillSurface(UINT nSurface, DWORD nRgb);
    virtual BOOL Flip(BOOL /*bDrawPointer*/) { return TRUE; }
    virtual DWORD GetExtraValue() { return m_nExtraValue; }
    virtual BOOL GetPointerSaveSize(SIZE* pSize);
    virtual CVidCell* GetPointer() { return m_pPointer; }
    virtual DWORD GetTransparentColor() { return 0x00FF00; }
    virtual BYTE GetSurfacesReset() { return 255; }
    virtual int GetTileSurfaceCount() { return 0; }
    virtual void LoadCornerCells(const CString& /*sName*/) {}
    virtual void RequestScreenShot() { m_bScreenShotRequested = TRUE; }
    virtual void FillRect(UINT /*nSurface*/, DWORD /*nRgb*/, DWORD /*nIgnored*/, const RECT* /*pRect*/) {}
    // A polygon filled with a GDI colour and outlined one pixel wide in it,
    // through the surface's device context; FALSE when the surface gives none.
    virtual BOOL FillPolygonGdi(UINT nSurface, const POINT* pPoints, int nCount, DWORD rgb);
    virtual BOOL DrawPointer(UINT /*nSurface*/) { return TRUE; }
    virtual BOOL RefreshPointer() { return TRUE; }
    virtual void RestoreSurfaces() {}
    // Binds the cell to the named animation (requested for a background load)
    // and, when the animation exists, makes it the pointer as SetPointerCell
    // does; FALSE, the pointer unchanged, when it does not.
    virtual BOOL SetPointerRes(CVidCell* pCell, const CResRef& cName, BYTE bNoRefresh, int nNumber);
    // Under the pointer lock: the cell, the no-refresh flag and the number.
    virtual BOOL SetPointerCell(CVidCell* pCell, BYTE bNoRefresh, int nNumber);
    virtual void SetPixelFormat(const DDPIXELFORMAT& /*format*/) {}
    virtual BOOL GetSurfaceBitmap(BYTE** ppBuffer, UINT /*nSurface*/, const RECT& /*rect*/, DWORD* /*pSize*/,
                                  WORD /*nScale*/) {
        if (ppBuffer != nullptr) *ppBuffer = nullptr;
        return FALSE;
    }
    virtual int GetPointerNumber() { return m_nPointerNumber; }
    virtual DWORD RGBToPixel(DWORD nRgb);

    // ---- The OpenGL road (TkVidMode3d.cpp) ----
    // The mode's OpenGL set-up; the base mode has none.
    virtual BOOL Initialize3d() { return FALSE; }
    // A texture name from OpenGL after the queued deletions.
    virtual DWORD GenTexture();
    virtual BOOL Activate3d(CVidMode* /*pPrevMode*/, HWND /*hWnd*/, BOOL /*bFullScreen*/) { return TRUE; }
    // Deleting textures needs the context, which lives on the main thread: any
    // thread queues a name (once) and the main thread deletes the queue.
    void QueueTextureDelete(DWORD nTexture);
    void FlushTextureDeletes();
    // With bCheck, reads OpenGL's errors: TRUE when there were none. Without
    // it, TRUE at once (drawing does not wait for the error state).
    BOOL CheckGLError(BOOL bCheck);
    // The check that drawing runs after each OpenGL call: the given mode's
    // (by default the application's current one); nothing without a mode.
    static CVidMode* GetCurrentMode();
    static void CheckGL(CVidMode* pMode = GetCurrentMode()) {
        if (pMode != nullptr) pMode->CheckGLError(FALSE);
    }
    // The number of names waiting for deletion.
    int GetDeferredTextureCount();

    // ---- OpenGL primitives (TkVidPrim3d.cpp): every vertex at its pixel plus
    // a fifth, blending off afterwards ----
    BOOL DrawPoints3d(const POINT* pPoints, int nCount, int x, int y, const RECT& rClip, DWORD nRgb, BYTE bNoClip);
    BOOL DrawLine3d(int x1, int y1, int x2, int y2, const RECT& rClip, DWORD nRgb);
    BOOL DrawRect3d(const RECT& rRect, const RECT& rClip, DWORD nRgb);
    BOOL DrawPolyline3d(const POINT* pPoints, SHORT nCount, const RECT& rClip, DWORD nRgb, POINT ptOrigin);
    BOOL DrawEllipse3d(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb);
    BOOL DrawReticle3d(const CVidReticleDesc& desc, const RECT& rClip, DWORD nRgb);
    // Points of an arc, one a step; x-major moves x every step and y where the
    // pattern says (y-major the other way round). Answer the last row
    // (x-major) or column (y-major).
    int DrawArcXMajor3d(int x, int y, int nSteps, int dx, int dy, const BYTE* pSteps, const RECT* pClip, DWORD nRgb);
    int DrawArcYMajor3d(int x, int y, int nSteps, int dx, int dy, const BYTE* pSteps, const RECT* pClip, DWORD nRgb);

    // ---- The FX surface, where images are composed before they are copied
    // to their surface (the game mode has one; other modes answer none) ----
    virtual BOOL GetFXSurfaceIndex(int* pSurface, DWORD /*dwFlags*/) {
        if (pSurface != nullptr) *pSurface = 0;
        return FALSE;
    }
    virtual IDirectDrawSurface* GetFXSurfacePtr(DWORD /*dwFlags*/) { return nullptr; }
    virtual BOOL GetFXSize(SIZE* /*pSize*/) { return FALSE; }

    // ---- Drawing primitives (TkVidPrim.cpp, TkVidPrim24.cpp) ----
    // Clip rectangles are the locked area: left and top edges inside, right and
    // bottom outside; the buffer's first pixel is the clip rectangle's top-left
    // and coordinates are those of the drawing. Without a clip rectangle the
    // buffer's first pixel is (0, 0) and the caller keeps the figure inside it.
    // Row steps: 16-bit members in pixels, 24-bit in bytes, 32-bit in words.
    // The public operations lock, convert the RGB colour and pick the member of
    // the current depth; they answer FALSE in the OpenGL mode.
    virtual void DrawEllipse16(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual int DrawArcXMajor16(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    virtual int DrawArcYMajor16(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    virtual void DrawEllipse24(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual int DrawArcXMajor24(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    virtual int DrawArcYMajor24(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    virtual void DrawEllipse32(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual int DrawArcXMajor32(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    virtual int DrawArcYMajor32(int x, int y, int nSteps, BYTE* pBits, LONG nPitch, BYTE bGrow, const BYTE* pSteps,
                                const RECT* pClip, DWORD nPixel);
    // Light spots: the buffer holds size.cx by size.cy pixels; light and
    // ambient are RGB colours.
    virtual void DrawLight16(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                             DWORD nAmbient);
    virtual void DrawLight24(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                             DWORD nAmbient);
    virtual void DrawLight32(BYTE* pBits, LONG nPitch, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                             DWORD nAmbient);
    virtual BOOL DrawReticle(const CVidReticleDesc& desc, const RECT& rClip, DWORD nRgb);
    virtual void DrawReticleOnSurface(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                                      DWORD nRgb);
    virtual void DrawReticle16(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual void DrawReticle24(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual void DrawReticle32(const CVidReticleDesc& desc, const DDSURFACEDESC& surface, const RECT* pClip,
                               DWORD nPixel);
    virtual BOOL DrawThickLine(int x1, int y1, int x2, int y2, UINT nSurface, const RECT& rClip, int nThickness,
                               DWORD nRgb);
    virtual BOOL DrawThickLineOnSurface(int x1, int y1, int x2, int y2, const DDSURFACEDESC& surface, const RECT& rClip,
                                        int nThickness, DWORD nRgb, BYTE bNoClip);
    virtual BOOL DrawThickLine16(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                                 int nThickness, DWORD nPixel, BYTE bNoClip);
    virtual BOOL DrawThickLine24(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                                 int nThickness, DWORD nPixel, BYTE bNoClip);
    virtual BOOL DrawThickLine32(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip,
                                 int nThickness, DWORD nPixel, BYTE bNoClip);
    virtual void DrawEllipseOnSurface(POINT ptCentre, SIZE axis, const DDSURFACEDESC& surface, const RECT* pClip,
                                      DWORD nRgb);
    virtual BOOL DrawEllipse(POINT ptCentre, SIZE axis, const RECT& rClip, DWORD nRgb);
    virtual void DrawLightOnSurface(const DDSURFACEDESC& surface, SIZE size, POINT ptCentre, SIZE axis, DWORD nLight,
                                    DWORD nAmbient);
    // Pitch in bytes; FALSE at a depth other than 16, 24 or 32.
    virtual BOOL DrawPoints(const POINT* pPoints, int nCount, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nRgb,
                            BYTE bNoClip);
    virtual BOOL DrawLineOnSurface(int x1, int y1, int x2, int y2, const DDSURFACEDESC& surface, const RECT& rClip,
                                   DWORD nRgb, BYTE bNoClip);
    virtual BOOL DrawLine(int x1, int y1, int x2, int y2, UINT nSurface, const RECT& rClip, DWORD nRgb);
    virtual BOOL DrawLine16(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                            BYTE bNoClip);
    virtual BOOL DrawLine24(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                            BYTE bNoClip);
    virtual BOOL DrawLine32(int x1, int y1, int x2, int y2, BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nPixel,
                            BYTE bNoClip);
    virtual BOOL DrawRect(const RECT& rRect, UINT nSurface, const RECT& rClip, DWORD nRgb);
    virtual BOOL DarkenRect(const RECT& rRect, UINT nSurface, const RECT& rClip);
    virtual BOOL DrawPolyline(const POINT* pPoints, SHORT nCount, const RECT& rRect, DWORD nRgb, POINT ptOffset);
    // The region-1 steps of a midpoint ellipse, the same in every mode: the
    // area's sight and the ray fans of area effects take their shapes from it.
    static int GetEllipseSteps(int a, int b, BYTE* pSteps, int nSize);
    BOOL DrawPolylineThick(UINT nSurface, const RECT& rClip, const POINT* pPoints, int nCount, DWORD nRgb,
                           int nThickness);
    // The whole surface as a rectangle; FALSE when it does not exist.
    BOOL GetSurfaceRect(UINT nSurface, RECT* pRect);

    // ---- Surfaces ----
    // Locks a rectangle (null: the whole surface); pDesc's size is set here.
    BOOL LockSurface(UINT nSurface, DDSURFACEDESC* pDesc, RECT* pRect);
    BOOL UnlockSurface(UINT nSurface, LPVOID pLocked);
    // TRUE for DD_OK; a lost surface makes the mode restore its surfaces.
    BOOL CheckSurfaceResult(HRESULT hr);
    // Blits with the retry rule, stopping when the application shuts down.
    HRESULT BltRetry(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                     DWORD dwFlags, DDBLTFX* pFx);
    HRESULT BltFastRetry(IDirectDrawSurface* pDest, DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                         DWORD dwFlags);
    // The whole of a surface as a rectangle; empty when it cannot be described.
    static RECT SurfaceRect(IDirectDrawSurface* pSurface);
    // The surface of a number, or null when it does not exist.
    IDirectDrawSurface* GetSurface(UINT nSurface) const;
    // The device context of a numbered surface with the retry rule; null when
    // the surface does not exist or refuses it. The surface stays locked until
    // ReleaseSurfaceDC.
    HDC GetSurfaceDC(UINT nSurface);
    void ReleaseSurfaceDC(UINT nSurface, HDC hDC);
    DWORD GetNumSurfaces() const { return m_nSurfaces; }
    DWORD GetTintColor() const { return m_nTintColor; }

    // ---- Pixel format and colour corrections ----
    // Masks, shifts, widths and losses from a pixel format; FALSE for a depth
    // other than 16, 24 or 32 bits.
    BOOL ApplyPixelFormat(const DDPIXELFORMAT& format);
    DWORD RGBToNative(DWORD nRgb);
    DWORD RGBToNative16(DWORD nRgb);
    WORD ScalePixel16(WORD nPixel, int nFactor);
    int GetPixelBrightness16(WORD nPixel);
    DWORD ApplyBrightnessCorrection(DWORD nRgb);
    DWORD ScaleByFadeLevel(DWORD nRgb);
    DWORD ScaleValueByFade(DWORD nValue);
    void FadeValues(CVidFadeValues* pValues);

    int m_nScreenShotCount;
    int m_nPointerNumber;
    DWORD m_dwPointerFlags;
    BOOL m_bPointerSaved;
    BOOL m_bPrimaryInSystemMemory;
    DWORD m_dwRedMask;
    DWORD m_dwGreenMask;
    DWORD m_dwBlueMask;
    DWORD m_dwColorKey;
    // Guards m_pPointer, m_nPointerNumber, m_bPointerNoRefresh and the drawing
    // of the pointer. Lock order: the application's mouse lock first.
    CRITICAL_SECTION m_csPointer;
    BYTE m_bFading;
    BYTE m_nFadeLevel;
    DWORD m_nExtraValue;
    CVidCell* m_pPointer;
    BYTE m_bPointerNoRefresh;
    BYTE m_bScreenShotRequested;
    DWORD m_nCreateTime;
    DWORD m_nSurfaces;
    IDirectDrawSurface** pSurfaces;
    DWORD m_nTintColor;
    BYTE m_nBrightness;
    BYTE m_nGamma;
    DWORD m_nShiftRed;
    DWORD m_nShiftGreen;
    DWORD m_nShiftBlue;
    DWORD m_nBitsRed;
    DWORD m_nBitsGreen;
    DWORD m_nBitsBlue;
    DWORD m_nLossRed;
    DWORD m_nLossGreen;
    DWORD m_nLossBlue;
    // Set by the user interface's cursor when the pointer is to be drawn.
    std::atomic<BOOL> m_bPointerShown;
    // Pointer drawing allowed: the cursor is over the game area (the update
    // thread writes it).
    std::atomic<BOOL> m_bPointerInside;
    DWORD m_nUnknown4;
    RECT m_rPointer;
    // Guards m_lDeferred3d.
    CRITICAL_SECTION m_cs3d;
    std::vector<DWORD> m_lDeferred3d;

protected:
    // The depth of the display object, or the one the masks imply without one.
    WORD CurrentDepth() const;
    BOOL Is3d() const;
    // Pure 16-bit rule: each channel shifted right by its loss and left by its shift.
    DWORD PackRgb(DWORD nRgb) const;
};
