// DirectDraw-style display objects and surfaces, on SDL2.
//
// A surface owns its pixels in one of four formats: 16-bit 5-6-5 or 5-5-5,
// packed 24-bit (three bytes, blue first) and 32-bit (blue in the low byte,
// top byte unused). Lock hands out a pointer and a pitch; Blt and BltFast copy,
// fill, key and mirror on the processor. The primary surface is what reaches
// the window: full screen, its flipping chain's front buffer is shown by every
// Flip; windowed, the primary stands for the desktop and what is written inside
// the clipper window's client area is shown at once. Frames go to SDL through a
// streaming texture in the surface's own format.
//
// Differences from the original, where the engine does not depend on them:
// - Plain objects with reference counts, no COM; QueryInterface knows only
//   IID_IDirectDraw2 (the same object).
// - Full screen keeps the desktop's resolution and scales the picture with
//   black bars; the depth of the display mode is the depth of the surfaces.
// - The back buffer of a flipping chain belongs to the chain: GetAttachedSurface
//   adds no reference and the buffer goes when the primary is released.
// - A rectangle that does not lie inside its surface is refused with
//   DDERR_INVALIDRECT (a destination with a clipper is clipped instead). Blits
//   between surfaces of different formats are refused, never converted.
// - A locked surface refuses another Lock and every blit (DDERR_SURFACEBUSY).
// - Video memory is unlimited unless a test sets a budget.
// - GetDC locks the surface (it answers as Lock does for a lost or locked
//   surface) and hands out a context of WinGdi.h over its pixels; ReleaseDC
//   unlocks it.
// - All calls belong to the thread that created the windows.
#pragma once

#include <vector>

#include "WinCom.h"
#include "WinTypes.h"

// The pixel layouts a surface can have: 16-bit 5-6-5 and 5-5-5, packed
// 24-bit (blue first) and 32-bit (blue in the low byte).
enum EDrawFormat { DRAWFMT_565, DRAWFMT_555, DRAWFMT_24, DRAWFMT_32 };
// The layout of a depth in bits: 16 (5-5-5 with b555, else 5-6-5), 24 or 32;
// FALSE for any other depth.
BOOL PlatformDrawFormatOfDepth(DWORD nBitsPerPixel, BOOL b555, EDrawFormat& eFormat);

#define MAKE_DDHRESULT(code) (static_cast<HRESULT>(0x88760000u | (code)))

#define DD_OK 0
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_EXCEPTION MAKE_DDHRESULT(55)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOCOLORKEY MAKE_DDHRESULT(215)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_HWNDSUBCLASSED MAKE_DDHRESULT(570)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)

// Surface description flags.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSD_REFRESHRATE 0x00040000u

// Surface capabilities.
#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u

#define DDEDM_REFRESHRATES 0x00000001u

// Blit flags and effects.
#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_DDFX 0x00000800u
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_WAIT 0x01000000u
#define DDBLTFX_MIRRORLEFTRIGHT 0x00000002u
#define DDBLTFX_MIRRORUPDOWN 0x00000004u
#define DDBLTFAST_NOCOLORKEY 0x00000000u
#define DDBLTFAST_SRCCOLORKEY 0x00000001u
#define DDBLTFAST_WAIT 0x00000010u

#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDLOCK_WRITEONLY 0x00000020u

#define DDFLIP_WAIT 0x00000001u

#define DDCKEY_SRCBLT 0x00000008u

#define DDPF_RGB 0x00000040u

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwFillColor;
};

enum DDIID { IID_IDirectDraw2 = 1 };

class IDirectDraw;
class IDirectDrawSurface;
typedef IDirectDraw IDirectDraw2;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

typedef HRESULT (*LPDDENUMMODESCALLBACK)(DDSURFACEDESC* pDesc, LPVOID pContext);

struct CDrawDevice;
struct CDrawSurfaceData;
struct CDrawPresenter;

// Keeps a surface inside the client area of a window.
class IDirectDrawClipper {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetHWnd(DWORD dwFlags, HWND hWnd);
    HRESULT GetHWnd(HWND* phWnd);

private:
    friend class IDirectDraw;
    IDirectDrawClipper();
    ~IDirectDrawClipper();
    ULONG m_nRefs;
    HWND m_hWnd;
};

class IDirectDrawSurface {
public:
    ULONG AddRef();
    ULONG Release();
    // A null rectangle locks the whole surface; lpSurface points at its top-left.
    HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent);
    HRESULT Unlock(LPVOID pLocked);
    HRESULT Blt(RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwTrans);
    HRESULT Flip(IDirectDrawSurface* pOverride, DWORD dwFlags);
    HRESULT GetAttachedSurface(DDSCAPS* pCaps, IDirectDrawSurface** ppSurface);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* pDesc);
    HRESULT GetPixelFormat(DDPIXELFORMAT* pFormat);
    HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* pKey);
    HRESULT GetColorKey(DWORD dwFlags, DDCOLORKEY* pKey);
    HRESULT SetClipper(IDirectDrawClipper* pClipper);
    HRESULT IsLost();
    HRESULT Restore();
    HRESULT GetDC(HDC* phDC);
    HRESULT ReleaseDC(HDC hDC);

private:
    friend class IDirectDraw;
    friend struct CDrawSurfaceData;
    IDirectDrawSurface();
    ~IDirectDrawSurface();
    CDrawSurfaceData* m_pData;
};

class IDirectDraw {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT QueryInterface(DDIID iid, LPVOID* ppObject);
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags);
    // Without DDEDM_REFRESHRATES each size and depth is reported once, refresh 0.
    // A filter with DDSD_WIDTH, DDSD_HEIGHT or DDSD_PIXELFORMAT limits the list.
    HRESULT EnumDisplayModes(DWORD dwFlags, DDSURFACEDESC* pFilter, LPVOID pContext, LPDDENUMMODESCALLBACK pfnCallback);
    // Exclusive level only. Refresh 0 takes any rate the list has for the size.
    HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp, DWORD dwRefreshRate, DWORD dwFlags);
    HRESULT RestoreDisplayMode();
    HRESULT GetDisplayMode(DDSURFACEDESC* pDesc);
    HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, void* pUnknownOuter);
    HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** ppClipper, void* pUnknownOuter);

private:
    friend HRESULT DirectDrawCreate(void* pGuid, IDirectDraw** ppDD, void* pUnknownOuter);
    friend struct CDrawSurfaceData;
    IDirectDraw();
    ~IDirectDraw();
    CDrawDevice* m_pDevice;
};

// The default display driver (a null GUID); anything else is DDERR_INVALIDPARAMS.
HRESULT DirectDrawCreate(void* pGuid, IDirectDraw** ppDD, void* pUnknownOuter);

// ---- The window's frame, for the display code -------------------------------

// Gives a window a title bar (windowed play) or takes it away (full screen).
void PlatformSetWindowFramed(HWND hWnd, BOOL bFramed);
// The desktop area not covered by panels, in screen coordinates.
BOOL PlatformGetWorkArea(RECT* pRect);

// ---- For tests and tools ----------------------------------------------------

// One display mode of a fake list; b555 makes a 16-bit mode 5-5-5.
struct PLATFORMDISPLAYMODE {
    DWORD nWidth;
    DWORD nHeight;
    DWORD nBitsPerPixel;
    DWORD nRefreshRate;
    BOOL b555;
};
// Replaces the display's mode list (a null list or a count of 0 brings the real
// one back). The real list is SDL's modes and the usual game sizes that fit the
// desktop, each at 16 (5-6-5), 24 and 32 bits.
void PlatformSetFakeDisplayModes(const PLATFORMDISPLAYMODE* pModes, int nCount);
// Marks every live surface lost, as a change of display by another program does.
void PlatformLoseAllSurfaces();
// While set, Restore fails with DDERR_WRONGMODE and surfaces stay lost.
void PlatformRefuseSurfaceRestore(BOOL bRefuse);
// Bytes of video and system memory that surfaces may take; -1 is no limit.
void PlatformSetSurfaceMemory(LONGLONG nVideoBytes, LONGLONG nSystemBytes);
// Makes SetCooperativeLevel at the exclusive level fail with this result (DD_OK
// lets it succeed again).
void PlatformFailExclusiveLevel(HRESULT hResult);
// Makes the desktop (the windowed primary and the screen's BITSPIXEL) this
// deep; b555 makes 16 bits 5-5-5. Any other depth brings the real one back.
void PlatformSetFakeDesktopDepth(DWORD nBitsPerPixel, BOOL b555);
// With TRUE, a window's first frame from now on sets it to show frames through
// a renderer (SDL's software one where no accelerated one exists) rather than
// through its own pixels.
void PlatformPresentThroughRenderer(BOOL bAlways);
// How many frames have been presented to windows since the program started.
DWORD PlatformPresentedFrameCount();
// The colour (0xRRGGBB) last shown at a point of a surface-sized frame in the
// window, read back from SDL; FALSE when nothing was shown there.
BOOL PlatformReadPresentedPixel(HWND hWnd, int x, int y, DWORD* pRgb);
// Everything the window showed at the last present, bars included, as 0xRRGGBB
// rows of *pWidth pixels; FALSE when nothing was shown.
BOOL PlatformReadPresentedWindow(HWND hWnd, std::vector<DWORD>& aPixels, int* pWidth, int* pHeight);
