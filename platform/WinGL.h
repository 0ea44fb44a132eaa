// Windows-style OpenGL pixel formats, rendering contexts and buffer swaps, on
// SDL2. The OpenGL functions themselves are not here: the engine calls them
// through the entry table of the driver-selection module, and SDL's context
// makes them draw into the window.
//
// Differences from the original, where the engine does not depend on them:
// - SDL chooses a window's visual when it makes the window, so a window can take
//   an OpenGL pixel format only when it was created after
//   PlatformUseOpenGLWindows; SetPixelFormat refuses any other window.
// - There is one pixel format, number 1: double-buffered RGBA drawn to a
//   window. ChoosePixelFormat answers it for any descriptor that asks for no
//   more than that (colour bits from 1 to 32), else 0.
// - A rendering context belongs to the window of the device context it was made
//   with; wglMakeCurrent takes only a device context of that window.
// - All calls belong to the thread that created the windows.
#pragma once

#include "WinTypes.h"

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

typedef void* HGLRC;

// The format number for a descriptor; 0 when none fits (or no device context).
int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* pDescriptor);
// Gives the window of the device context the format; FALSE for another format,
// a context of no window, or a window that cannot take OpenGL.
BOOL SetPixelFormat(HDC hDC, int nFormat, const PIXELFORMATDESCRIPTOR* pDescriptor);
// Shows the back buffer of the window; FALSE without an OpenGL window.
BOOL SwapBuffers(HDC hDC);
// A context for the window of the device context (which must have its pixel
// format), not made current; NULL when it cannot be made.
HGLRC wglCreateContext(HDC hDC);
// Makes the context current on the calling thread with the device context's
// window; a NULL context makes none current. FALSE leaves none current.
BOOL wglMakeCurrent(HDC hDC, HGLRC hContext);
// Deletes the context, releasing it first when it is current.
BOOL wglDeleteContext(HGLRC hContext);
// The device context given to the last successful wglMakeCurrent of the calling
// thread; NULL when no context is current.
HDC wglGetCurrentDC();

// Windows created from now on can take an OpenGL pixel format. FALSE (and
// nothing changes) when the display cannot run OpenGL at all, as with a video
// driver without OpenGL.
BOOL PlatformUseOpenGLWindows();
// Windows take no OpenGL pixel format again.
void PlatformStopOpenGLWindows();
