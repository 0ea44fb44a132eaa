// The display object of the engine and the video-mode base. The application
// embeds one CVideo; screens draw through the current video mode.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CVidMode;

// Game screen size in pixels, set by the application at start-up.
extern WORD g_nScreenWidth;
extern WORD g_nScreenHeight;

// The blitter through which every blit goes; chooses routines per depth.
class CVidSoftBlt {
public:
    CVidSoftBlt() : m_bSettingsChanged(FALSE) {}
    void SelectRoutines() { m_bSettingsChanged = FALSE; }
    void Reinitialize() { SelectRoutines(); }

    std::atomic<BOOL> m_bSettingsChanged;
};

// A video mode: the object through which everything is drawn once the
// display is up.
class CVidMode {
public:
    CVidMode();
    virtual ~CVidMode();

    virtual BOOL Activate(CVidMode* /*pPrevMode*/, HWND /*hWnd*/, BOOL /*bFullScreen*/) { return TRUE; }
    virtual BOOL Deactivate(CVidMode* /*pNextMode*/) { return TRUE; }
    virtual BOOL FillSurface(UINT /*nSurface*/, DWORD /*nColor*/) { return FALSE; }
    virtual BOOL Flip(BOOL /*bDrawPointer*/) { return TRUE; }
    virtual void RestoreSurfaces() {}
    virtual void RequestScreenShot() { m_bScreenShotRequested = TRUE; }

    DWORD GetNumSurfaces() const { return m_nSurfaces; }

    BYTE m_bScreenShotRequested;
    DWORD m_nSurfaces;
    // Set while the cursor is over the game area.
    std::atomic<BOOL> m_bPointerInside;
    BYTE m_nBrightness;
    BYTE m_nGamma;
};

class CVideo {
public:
    CVideo();
    ~CVideo();

    BOOL Initialize(HWND hWnd, BYTE bFullScreen);
    void Shutdown();
    CVidMode* GetVidMode(int nIndex);
    void SetBitDepth(WORD nBitsPerPixel, BYTE bSave);
    void ApplyBitDepthChange();
    // Deletes the video modes and the scratch buffer; safe to call twice.
    void DeleteModes();

    WORD GetBitsPerPixels() const { return m_nBitsPerPixel; }
    BOOL Is3dAccelerated() const { return m_b3dAccelerated; }

    WORD m_nBitsPerPixel;
    WORD m_nNextBitsPerPixel;
    CVidSoftBlt cSoftBlt;
    BYTE* m_doubleSizeData;
    DWORD m_nDoubleSizeDataSize;
    BOOL m_b3dAccelerated;
    CVidMode* m_pVidModes[4];
    CVidMode* m_pCurrentVidMode;
    BYTE m_bFullScreenInit;
    HWND m_hWnd;
};
