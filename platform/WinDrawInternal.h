// Links between the surface code (WinDraw.cpp) and the part that talks to SDL
// (WinDrawPresent.cpp). Platform-internal; no SDL type appears here.
#pragma once

#include <vector>

#include "WinDraw.h"

struct CDrawModeEntry {
    DWORD m_nWidth;
    DWORD m_nHeight;
    DWORD m_nBits;
    DWORD m_nRefresh;
    EDrawFormat m_eFormat;
};

// SDL's display modes and the usual game sizes that fit the desktop.
std::vector<CDrawModeEntry> DrawRealModes();
// The modes the display offers now: the test list when one is set, else the real ones.
std::vector<CDrawModeEntry> DrawCurrentModes();
// Counts a frame shown in a window by another road than the presenter (OpenGL).
void DrawCountPresentedFrame();
// The desktop's size and pixel format (640x480 at 32 bits when video cannot start).
EDrawFormat DrawDesktopFormat(DWORD* pWidth, DWORD* pHeight);
// The depth a test made the desktop, or 0 for the real one.
int DrawFakeDesktopBits();

// Shows a frame of w by h pixels in the window, scaled to fit with black bars.
// The presenter is made on first use and remembers the window's renderer and
// texture; nothing happens off the window thread or for a dead window.
void DrawPresent(CDrawPresenter** ppPresenter, HWND hWnd, const BYTE* pPixels, LONG nPitch, int nWidth, int nHeight,
                 EDrawFormat eFormat);
// The same for the w by h part of a surface whose top left is (nLeft, nTop) of
// it, black where the part reaches past the surface: a window's client area
// over the desktop-sized primary, shown without first copying it out.
void DrawPresentPart(CDrawPresenter** ppPresenter, HWND hWnd, const BYTE* pPixels, LONG nPitch, int nSurfaceWidth,
                     int nSurfaceHeight, int nLeft, int nTop, int nWidth, int nHeight, EDrawFormat eFormat);
void DrawDestroyPresenter(CDrawPresenter* pPresenter);
