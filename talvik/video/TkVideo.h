// The display object of the engine. The application embeds one CVideo; it owns
// the display objects, knows which depths the display offers at the game's
// size, holds the video modes and the blitter, and brings the display up and
// down for the main window.
#pragma once

#include <atomic>

#include "WinDraw.h"
#include "WinGL.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "video/TkVidMode.h"
#include "video/TkVidSoftBlt.h"

// Game screen size in pixels, set by the application at start-up.
extern WORD g_nScreenWidth;
extern WORD g_nScreenHeight;
// The highest refresh rate a full-screen mode may use; replaced by the best
// rate the display offers.
extern DWORD g_nRefreshRateCap;
// Tile surfaces the game mode creates before it fills what video memory is left.
extern WORD g_nTileSurfaces;
// "Use Mirror FX": the game mode may keep a mirrored FX surface.
extern BOOL g_bUseMirrorFx;

class CVideo {
public:
    CVideo();
    ~CVideo();
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;

    BOOL Initialize(HWND hWnd, BYTE bFullScreen);
    void Shutdown();

    // ---- The OpenGL road (TkVideo3d.cpp) ----
    // Brings the display up through OpenGL: the full-screen mode change, the
    // window's pixel format, a current context and the fixed state; with a
    // current mode (a re-initialisation) activates it again. FALSE after a
    // message when any step fails.
    BOOL Initialize3d(HWND hWnd, BYTE bFullScreen, BOOL bRestore);
    void Shutdown3d();
    BOOL SetDisplayMode3d();
    BOOL SetPixelFormat3d(HDC hDC);
    // One unit a screen pixel, the origin at the top left; the colour buffer cleared.
    void InitState3d();
    // Binds a texture name and records it as the bound one.
    void BindTexture3d(DWORD nTexture);
    // Deletes the video modes and the double-size buffer (the destructor's
    // clean-up, run early by the application's shutdown); safe to call twice.
    void DeleteModes();
    CVidMode* GetVidMode(int nIndex);
    void SetExclusiveMode(BYTE bExclusive);
    BYTE IsBitDepthSupported(WORD nBitsPerPixel) const;
    BYTE RequestBitDepth(WORD nBitsPerPixel);
    void SetBitDepth(WORD nBitsPerPixel, BYTE bSave);
    void ApplyBitDepthChange();
    void AllocDoubleSizeData(DWORD nSize);
    void FreeDoubleSizeData();
    static void AdjustWindowedFrame(HWND hWnd);

    WORD GetBitsPerPixels() const { return m_nBitsPerPixel; }
    BOOL Is3dAccelerated() const { return m_b3dAccelerated; }

    // What EnumDisplayModes reports goes through here.
    void OnDisplayMode(const DDSURFACEDESC& desc);

    WORD m_nBitsPerPixel;
    WORD m_nNextBitsPerPixel;
    BYTE m_bSupports16;
    BYTE m_bSupports24;
    BYTE m_bSupports32;
    CVidSoftBlt cSoftBlt;
    DWORD m_nRefreshRate16;
    DWORD m_nRefreshRate24;
    DWORD m_nRefreshRate32;
    CResRef m_doubleSizeResRef;
    SHORT m_nDoubleSizeId;
    DWORD m_nDoubleSizeState;
    BYTE* m_doubleSizeData;
    DWORD m_nDoubleSizeDataSize;
    // The OpenGL road's state: the window's device context and the context
    // while it runs, the texture format of every upload, full-width FX uploads
    // ("Backwards Compatible 3d") and the texture bound last.
    HDC m_hDC3d;
    HGLRC m_hGLRC;
    BOOL m_b3dAccelerated;
    DWORD m_nTextureFormat;
    BOOL m_bBackwardsCompatible3d;
    DWORD m_nBoundTexture;
    IDirectDraw* m_pDirectDraw;
    IDirectDraw2* m_pDirectDraw2;
    IDirectDrawClipper* m_pClipper;
    CVidMode* m_pVidModes[4];
    // Set on the main thread (activation, display changes), read on the
    // update thread.
    std::atomic<CVidMode*> m_pCurrentVidMode;
    BYTE m_bExclusive;
    BYTE m_bFullScreenInit;
    HWND m_hWnd;

private:
    void ReleaseDirectDraw();
    // Shows a string resource of the application in a message box.
    void ShowVideoMessage(UINT nStringId);
};
