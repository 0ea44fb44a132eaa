// The game mode's display: activation, the surfaces and their memory rules,
// restoring lost surfaces, presenting frames and filling rectangles.
#include "video/TkVidVnt.h"

#include <atomic>
#include <cstring>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinWindow.h"
#include "base/TkAssert.h"
#include "base/TkUtil.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVideo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidImage.h"

// Set by the main window while the application is deactivated.
extern std::atomic<BOOL> g_bDeactivated;

// Without an application object this answers FALSE.
static BOOL ShuttingDown() { return g_pTalvik != nullptr && g_pTalvik->m_bExitRequested; }

// Reads the state the display was initialised with, which is what decides between a flipping chain
// and a window copy.
static BOOL VideoFullScreen() { return g_pTalvik != nullptr && g_pTalvik->cVideo.m_bFullScreenInit; }

// Creates no surfaces. The arrays stay null until Activate allocates them, and other methods use a
// null pSurfaces as the sign that the mode holds nothing.
CVidVnt::CVidVnt()
    : m_rLockedRect{0, 0, 0, 0},
      m_bFxDebugFrame(FALSE),
      m_bReloadCornerCells(TRUE),
      m_pTileSurfaces(nullptr),
      m_nTileSurfaces(0),
      m_nLockedSurface(-1) {
    std::memset(&m_SurfaceDesc, 0, sizeof(m_SurfaceDesc));
    m_SurfaceDesc.dwSize = sizeof(DDSURFACEDESC);
    m_nUnknown4 = 4;
    m_nSurfaces = 0;
    pSurfaces = nullptr;
}

CVidVnt::~CVidVnt() {
    // A mode deleted while still active gives its surfaces back first.
    if (pSurfaces != nullptr) DestroySurfaces();
    FreeSurfaceArrays();
}

// Frees only the pointer arrays and not the surfaces in them, so DestroySurfaces has to run first
// or the surfaces leak.
void CVidVnt::FreeSurfaceArrays() {
    delete[] pSurfaces;
    pSurfaces = nullptr;
    delete[] m_pTileSurfaces;
    m_pTileSurfaces = nullptr;
    m_nSurfaces = 0;
}

// Checks against the array's capacity and not the number created; entries that were never filled
// are null because the array is allocated zeroed.
IDirectDrawSurface* CVidVnt::GetTileSurface(int nIndex) const {
    if (m_pTileSurfaces == nullptr || nIndex < 0 || nIndex >= CVIDVNT_MAX_TILE_SURFACES) return nullptr;
    return m_pTileSurfaces[nIndex];
}

// ---------------------------------------------------------------------------
// Memory rules. The blitter's options only matter in 16-bit colour.

static BOOL SixteenBit() { return g_pTalvik != nullptr && g_pTalvik->cVideo.GetBitsPerPixels() == 16; }

// Used for the effects and cell surfaces. Once the processor does keyed or mirrored copies it
// reads these surfaces itself, and reading video memory that way is slow, so they move to system
// memory.
DWORD CVidVnt::CapsRuleA() const {
    if (!SixteenBit()) return CVIDVNT_CAPS_VIDEO;
    const CVidSoftBlt& blt = g_pTalvik->cVideo.cSoftBlt;
    return blt.m_bSoftSrcKeyBlt || blt.m_bSoftSrcKeyBltFast || blt.m_bSoftMirrorBlt ? CVIDVNT_CAPS_SYSTEM
                                                                                    : CVIDVNT_CAPS_VIDEO;
}

// Used for the pointer surfaces. It is rule A without the mirror option.
DWORD CVidVnt::CapsRuleB() const {
    if (!SixteenBit()) return CVIDVNT_CAPS_VIDEO;
    const CVidSoftBlt& blt = g_pTalvik->cVideo.cSoftBlt;
    return blt.m_bSoftSrcKeyBlt || blt.m_bSoftSrcKeyBltFast ? CVIDVNT_CAPS_SYSTEM : CVIDVNT_CAPS_VIDEO;
}

// Used for the planned tile surfaces. Here the plain copy options decide, and without them no
// memory type is named, which leaves the choice to DirectDraw.
DWORD CVidVnt::CapsRuleC() const {
    if (!SixteenBit()) return DDSCAPS_OFFSCREENPLAIN;
    const CVidSoftBlt& blt = g_pTalvik->cVideo.cSoftBlt;
    return blt.m_bSoftBlt || blt.m_bSoftBltFast ? CVIDVNT_CAPS_SYSTEM : DDSCAPS_OFFSCREENPLAIN;
}

// ---------------------------------------------------------------------------
// Taking and giving up the display

BOOL CVidVnt::Activate(CVidMode* pPrevMode, HWND hWnd, BOOL bFullScreen) {
    // When the previous mode reports no surface reset, nothing is created here and the call still
    // counts as a success.
    if (pPrevMode != nullptr && pPrevMode->GetSurfacesReset() == 0) return TRUE;
    if (g_pTalvik == nullptr) return FALSE;
    if (Is3d()) return Activate3d(pPrevMode, hWnd, bFullScreen);
    CTalvik* pApp = g_pTalvik;
    CVideo& video = pApp->cVideo;
    if (video.m_pDirectDraw2 == nullptr) {
        PlatformLog("Video: a mode cannot be activated before the display is up");
        return FALSE;
    }
    // A screen that selects its mode while active passes no window: the
    // display's own window and state are meant.
    if (hWnd == nullptr) {
        hWnd = video.m_hWnd;
        bFullScreen = video.m_bFullScreenInit;
    }
    // A second activation without a Deactivate between them must release the old surfaces first,
    // or the new arrays would overwrite the only pointers to them.
    if (pSurfaces != nullptr) {
        DestroySurfaces();
        FreeSurfaceArrays();
    }
    m_nSurfaces = CVIDVNT_NUM_SURFACES;
    // The trailing parentheses zero the array, so a creation that stops halfway leaves null
    // entries and not garbage for DestroySurfaces.
    pSurfaces = new IDirectDrawSurface*[CVIDVNT_NUM_SURFACES]();
    m_pTileSurfaces = new IDirectDrawSurface*[CVIDVNT_MAX_TILE_SURFACES]();

    if (bFullScreen) {
        // Tries the depth the application asks for, then 16 bits. If the display supports neither,
        // input is suspended and the window is told to close.
        video.SetBitDepth(pApp->GetBitsPerPixel(), FALSE);
        if (!video.IsBitDepthSupported(video.GetBitsPerPixels())) {
            video.SetBitDepth(16, TRUE);
            if (!video.IsBitDepthSupported(16)) {
                pApp->m_bInputSuspended = 1;
                // Posted and not sent, so the window is destroyed from the message loop after this
                // call has returned.
                PostMessageA(hWnd, WM_DESTROY, 0, 0);
                return FALSE;
            }
        }
        WORD nDepth = video.GetBitsPerPixels();
        // Each depth has its own refresh rate; DirectDraw takes a rate of 0 as the driver's
        // default.
        DWORD nRate = nDepth == 16   ? video.m_nRefreshRate16
                      : nDepth == 24 ? video.m_nRefreshRate24
                                     : video.m_nRefreshRate32;
        HRESULT hr = video.m_pDirectDraw2->SetDisplayMode(g_nScreenWidth, g_nScreenHeight, nDepth, nRate, 0);
        // Surfaces made for a mode the display does not show would be drawn
        // and never seen: the caller ends the start as for missing surfaces.
        if (hr != DD_OK) {
            PlatformLog("Video: the display refused %ux%u at %u bits (%08X)", g_nScreenWidth, g_nScreenHeight, nDepth,
                        static_cast<unsigned>(hr));
            return FALSE;
        }
    } else {
        // A window shares the desktop's primary surface, so it has to use the desktop's depth
        // instead of choosing one.
        video.SetBitDepth(static_cast<WORD>(GetDesktopBitDepth()), FALSE);
        CVideo::AdjustWindowedFrame(hWnd);
    }
    // Pixel values realised for the old surfaces mean nothing in the new ones.
    std::memset(g_rgbPixelTable, 0xFF, sizeof(g_rgbPixelTable));
    BOOL bCreated = CreateSurfaces(bFullScreen);
    if (!bCreated) PlatformLog("Video: the surfaces of the game mode could not be created");
    // Needs the front surface, so it comes after CreateSurfaces, and is for windows only, since
    // SetClipper asserts in full screen.
    if (!bFullScreen && bCreated) SetClipper(video.m_pClipper);
    video.m_pCurrentVidMode = this;
    return bCreated;
}

// Creates one numbered surface and falls back to system memory when the wanted memory is refused.
// pInVideo turns TRUE only if the first request succeeded and did not ask for system memory; after
// the fallback it stays FALSE.
BOOL CVidVnt::CreateNumbered(UINT nSurface, DWORD nWidth, DWORD nHeight, DWORD dwCaps, BOOL* pInVideo) {
    if (pInVideo != nullptr) *pInVideo = FALSE;
    if (CreateOffscreenSurface(&pSurfaces[nSurface], nWidth, nHeight, dwCaps)) {
        if (pInVideo != nullptr) *pInVideo = (dwCaps & DDSCAPS_SYSTEMMEMORY) == 0;
        return TRUE;
    }
    // A request that already named system memory is not repeated, as the second try would be
    // identical.
    if (dwCaps != CVIDVNT_CAPS_SYSTEM &&
        CreateOffscreenSurface(&pSurfaces[nSurface], nWidth, nHeight, CVIDVNT_CAPS_SYSTEM)) {
        return TRUE;
    }
    pSurfaces[nSurface] = nullptr;
    return FALSE;
}

// Builds the surfaces in order of dependence: front, back, the pixel format read from the back
// buffer, then the working surfaces, tiles and corner cells. A failure returns at once and leaves
// what was made in the arrays, where DestroySurfaces finds it.
BOOL CVidVnt::CreateSurfaces(BOOL bFullScreen) {
    if (g_pTalvik == nullptr || pSurfaces == nullptr || g_pTalvik->cVideo.m_pDirectDraw2 == nullptr) return FALSE;
    CTalvik* pApp = g_pTalvik;
    IDirectDraw2* pDD = pApp->cVideo.m_pDirectDraw2;
    m_bPrimaryInSystemMemory = FALSE;

    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (bFullScreen) {
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        // One back buffer makes a chain of two that trade places on each flip; FlipFullScreen's
        // pointer handling counts on exactly two.
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    } else {
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    }
    if (pDD->CreateSurface(&desc, &pSurfaces[CVIDVNT_SURFACE_FRONT], nullptr) != DD_OK) {
        // Set as soon as video memory is refused in full screen. From then on the mode counts one
        // buffer instead of two, creates no second pointer surface and cleans up the pointer
        // differently in FlipFullScreen.
        if (bFullScreen) m_bPrimaryInSystemMemory = TRUE;
        desc.ddsCaps.dwCaps &= ~DDSCAPS_VIDEOMEMORY;
        if (pDD->CreateSurface(&desc, &pSurfaces[CVIDVNT_SURFACE_FRONT], nullptr) != DD_OK) {
            pSurfaces[CVIDVNT_SURFACE_FRONT] = nullptr;
            return FALSE;
        }
    }

    DDSURFACEDESC mode;
    std::memset(&mode, 0, sizeof(mode));
    mode.dwSize = sizeof(mode);
    // If the query fails, the desktop size keeps its earlier values.
    if (pDD->GetDisplayMode(&mode) == DD_OK) {
        pApp->m_nDesktopWidth = static_cast<int>(mode.dwWidth);
        pApp->m_nDesktopHeight = static_cast<int>(mode.dwHeight);
    }
    // The interface redraws a change on as many frames as there are buffers
    // that show in turn.
    pApp->OnVideoEvent(bFullScreen && !m_bPrimaryInSystemMemory ? 2 : 1);

    if (bFullScreen) {
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        // In full screen the back buffer already exists as part of the chain and is only looked up
        // here.
        if (pSurfaces[CVIDVNT_SURFACE_FRONT]->GetAttachedSurface(&caps, &pSurfaces[CVIDVNT_SURFACE_BACK]) != DD_OK) {
            pSurfaces[CVIDVNT_SURFACE_BACK] = nullptr;
            return FALSE;
        }
    } else {
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = g_nScreenWidth;
        desc.dwHeight = g_nScreenHeight;
        // A window has no chain: its back buffer is a separate surface of the screen's size, tried
        // in video memory first and then in system memory.
        desc.ddsCaps.dwCaps = CVIDVNT_CAPS_VIDEO;
        if (pDD->CreateSurface(&desc, &pSurfaces[CVIDVNT_SURFACE_BACK], nullptr) != DD_OK) {
            desc.ddsCaps.dwCaps = CVIDVNT_CAPS_SYSTEM;
            HRESULT hr = pDD->CreateSurface(&desc, &pSurfaces[CVIDVNT_SURFACE_BACK], nullptr);
            if (hr != DD_OK) {
                CheckSurfaceResult(hr);
                pSurfaces[CVIDVNT_SURFACE_BACK] = nullptr;
                return FALSE;
            }
        }
    }

    DDPIXELFORMAT format;
    std::memset(&format, 0, sizeof(format));
    format.dwSize = sizeof(format);
    // Must come before the corner cells are loaded, because SetPixelFormat sets the masks and the
    // colour key they are filled with.
    if (pSurfaces[CVIDVNT_SURFACE_BACK]->GetPixelFormat(&format) != DD_OK) return FALSE;
    SetPixelFormat(format);

    if (!CreateNumbered(CVIDVNT_SURFACE_POINTER, CVIDVNT_POINTER_WIDTH, CVIDVNT_POINTER_HEIGHT, CapsRuleB(), nullptr)) {
        return FALSE;
    }
    // The second pointer surface is needed only when two buffers really alternate, for it keeps
    // the background that belongs to the other buffer.
    if (bFullScreen && !m_bPrimaryInSystemMemory) {
        if (!CreateNumbered(CVIDVNT_SURFACE_POINTER2, CVIDVNT_POINTER_WIDTH, CVIDVNT_POINTER_HEIGHT, CapsRuleB(),
                            nullptr)) {
            return FALSE;
        }
    }
    BOOL bFxInVideo = FALSE;
    if (!CreateNumbered(CVIDVNT_SURFACE_FX, CVIDVNT_FX_WIDTH, CVIDVNT_FX_HEIGHT, CapsRuleA(), &bFxInVideo)) {
        return FALSE;
    }
    // Made only if the effects surface really ended up in video memory. The result is not checked,
    // so the mode starts without this surface if it cannot be created.
    if (bFxInVideo && CapsRuleA() != CVIDVNT_CAPS_SYSTEM && g_bUseMirrorFx) {
        CreateOffscreenSurface(&pSurfaces[CVIDVNT_SURFACE_FXMIRROR], CVIDVNT_FX_WIDTH, CVIDVNT_FX_HEIGHT,
                               CVIDVNT_CAPS_SYSTEM);
    }
    if (!CreateNumbered(CVIDVNT_SURFACE_CELLS1, CVIDVNT_CELLS_SIZE, CVIDVNT_CELLS_SIZE, CapsRuleA(), nullptr) ||
        !CreateNumbered(CVIDVNT_SURFACE_CELLS2, CVIDVNT_CELLS_SIZE, CVIDVNT_CELLS_SIZE, CapsRuleA(), nullptr)) {
        return FALSE;
    }

    // Tile surfaces: the planned number with rule C, then what video memory
    // still holds.
    auto createTile = [&](DWORD dwCaps) -> BOOL {
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = CVIDVNT_VRAMTILE_WIDTH;
        desc.dwHeight = CVIDVNT_VRAMTILE_HEIGHT;
        desc.ddsCaps.dwCaps = dwCaps;
        if (pDD->CreateSurface(&desc, &m_pTileSurfaces[m_nTileSurfaces], nullptr) != DD_OK) {
            m_pTileSurfaces[m_nTileSurfaces] = nullptr;
            return FALSE;
        }
        // The count grows only on success, so it is also the next free index and the filled
        // entries have no gaps. RestoreSurfaces relies on this when it stops at the first null
        // entry.
        m_nTileSurfaces++;
        return TRUE;
    };
    m_nTileSurfaces = 0;
    DWORD dwRuleC = CapsRuleC();
    BOOL bFailed = FALSE;
    // The first refusal ends the loop: if 10 are planned and the eighth fails, the mode runs with
    // 7. Too few tile surfaces do not make the activation fail.
    while (!bFailed && m_nTileSurfaces < g_nTileSurfaces && m_nTileSurfaces < CVIDVNT_MAX_TILE_SURFACES) {
        bFailed = !createTile(dwRuleC);
    }
    // Extra tiles are tried only when the whole plan was met outside system memory. They ask for
    // video memory by name, so the loop ends when that is full and does not spill over into system
    // memory.
    if (!bFailed && m_nTileSurfaces == g_nTileSurfaces && dwRuleC != CVIDVNT_CAPS_SYSTEM) {
        while (m_nTileSurfaces < CVIDVNT_MAX_TILE_SURFACES && createTile(CVIDVNT_CAPS_VIDEO)) {
        }
    }

    // An empty name reloads the cells named last and does nothing if none were ever named.
    LoadCornerCells(CString());
    return TRUE;
}

BOOL CVidVnt::Deactivate(CVidMode* pNextMode) {
    if (Is3d()) return Deactivate3d(pNextMode);
    // The next mode can go on with the existing surfaces, so they are kept.
    if (pNextMode != nullptr && pNextMode->GetSurfacesReset() == 0) return TRUE;
    if (pSurfaces == nullptr) return TRUE;
    // The clipper is detached while the front surface still exists. The two conditions are those
    // that SetClipper asserts.
    if (!VideoFullScreen() && pSurfaces[CVIDVNT_SURFACE_FRONT] != nullptr) SetClipper(nullptr);
    DestroySurfaces();
    FreeSurfaceArrays();
    return TRUE;
}

// Releases the surfaces but keeps the arrays, so FreeSurfaceArrays has to follow when the mode is
// given up.
void CVidVnt::DestroySurfaces() {
    if (pSurfaces == nullptr) return;
    BOOL bChain = FALSE;
    if (pSurfaces[CVIDVNT_SURFACE_FRONT] != nullptr) {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        // Whether the front surface heads a flipping chain must be asked before it is released,
        // since the answer decides how the back buffer is treated.
        bChain = pSurfaces[CVIDVNT_SURFACE_FRONT]->GetSurfaceDesc(&desc) == DD_OK &&
                 (desc.ddsCaps.dwCaps & DDSCAPS_FLIP) != 0;
    }
    ReleaseSurface(&pSurfaces[CVIDVNT_SURFACE_FRONT]);
    // The back buffer of a flipping chain went with the primary.
    if (bChain) {
        pSurfaces[CVIDVNT_SURFACE_BACK] = nullptr;
    } else {
        ReleaseSurface(&pSurfaces[CVIDVNT_SURFACE_BACK]);
    }
    static const UINT s_aOthers[] = {CVIDVNT_SURFACE_FX,     CVIDVNT_SURFACE_FXMIRROR, CVIDVNT_SURFACE_CELLS1,
                                     CVIDVNT_SURFACE_CELLS2, CVIDVNT_SURFACE_POINTER,  CVIDVNT_SURFACE_POINTER2};
    for (UINT n : s_aOthers) ReleaseSurface(&pSurfaces[n]);
    if (m_pTileSurfaces != nullptr) {
        // Goes through the whole capacity and not just m_nTileSurfaces entries, so it does not
        // depend on the count being right.
        for (int i = 0; i < CVIDVNT_MAX_TILE_SURFACES; i++) ReleaseSurface(&m_pTileSurfaces[i]);
    }
    m_nTileSurfaces = 0;
}

// Only for a window with a front surface; anything else is an assertion. A null clipper detaches
// the current one.
BOOL CVidVnt::SetClipper(IDirectDrawClipper* pClipper) {
    if (GetSurface(CVIDVNT_SURFACE_FRONT) == nullptr || VideoFullScreen()) {
        AssertionFailed(__LINE__, "TkVideo", "pSurfaces[CVIDVNT_SURFACE_FRONT] != NULL && !g_pTalvik->FullScreen()",
                        nullptr);
    }
    if (pSurfaces[CVIDVNT_SURFACE_FRONT]->SetClipper(pClipper) != DD_OK) {
        AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
    }
    return TRUE;
}

void CVidVnt::SetPixelFormat(const DDPIXELFORMAT& format) {
    if (!ApplyPixelFormat(format)) AssertionFailed(__LINE__, "TkVideo", "FALSE", nullptr);
    // The colour key is pure full green: with a 5-6-5 format the green mask is 0x07E0, so pixels
    // of that value are left out by keyed copies. It depends on the format and has to be set again
    // whenever the format changes.
    m_dwColorKey = m_dwGreenMask;
}

// Gets lost surfaces their memory back, sets their colour keys again and redraws the corner cells.
// The contents of the other surfaces are not redrawn here.
void CVidVnt::RestoreSurfaces() {
    // Retry loops such as the one in CVidSoftBlt::LockOne call this method when a surface is lost,
    // so the flag stops it from entering itself. It is kept per thread.
    static thread_local BOOL s_bRestoring = FALSE;
    if (ShuttingDown() || pSurfaces == nullptr || s_bRestoring || Is3d()) return;
    s_bRestoring = TRUE;
    auto restore = [&](IDirectDrawSurface* pSurface, BOOL bKeyed) -> BOOL {
        if (pSurface == nullptr) return FALSE;
        HRESULT hr = pSurface->Restore();
        CheckSurfaceResult(hr);
        if (hr != DD_OK) return FALSE;
        if (bKeyed) {
            DDCOLORKEY key = {m_dwColorKey, m_dwColorKey};
            pSurface->SetColorKey(DDCKEY_SRCBLT, &key);
        }
        return TRUE;
    };
    restore(pSurfaces[CVIDVNT_SURFACE_FRONT], FALSE);
    // In full screen the back buffer belongs to the front surface's chain and is restored with it.
    if (!VideoFullScreen()) restore(pSurfaces[CVIDVNT_SURFACE_BACK], FALSE);
    restore(pSurfaces[CVIDVNT_SURFACE_FX], TRUE);
    restore(pSurfaces[CVIDVNT_SURFACE_FXMIRROR], TRUE);
    BOOL bCells = restore(pSurfaces[CVIDVNT_SURFACE_CELLS1], TRUE);
    // The call stands before bCells so that the second surface is restored even when the first one
    // failed.
    bCells = restore(pSurfaces[CVIDVNT_SURFACE_CELLS2], TRUE) && bCells;
    restore(pSurfaces[CVIDVNT_SURFACE_POINTER], TRUE);
    restore(pSurfaces[CVIDVNT_SURFACE_POINTER2], TRUE);
    for (int i = 0; m_pTileSurfaces != nullptr && i < CVIDVNT_MAX_TILE_SURFACES && m_pTileSurfaces[i] != nullptr; i++) {
        restore(m_pTileSurfaces[i], FALSE);
    }
    // Cleared before the cells are loaded, so that a surface lost during that drawing can be
    // restored in turn.
    s_bRestoring = FALSE;
    // m_bReloadCornerCells is FALSE while LoadCornerCells is drawing, which keeps a restore in the
    // middle of it from starting a second load.
    if (bCells && m_bReloadCornerCells) LoadCornerCells(CString());
}

// ---------------------------------------------------------------------------
// Presenting

BOOL CVidVnt::Flip(BOOL bDrawPointer) {
    // Taken before the pointer is drawn into the back buffer, so 2D pictures do not show it. The
    // request is cleared even when the screenshot failed, so it is not repeated on the next frame.
    if (m_bScreenShotRequested) {
        PrintScreen();
        m_bScreenShotRequested = FALSE;
    }
    BeforeFlip(FALSE);
    if (Is3d()) return Flip3d(bDrawPointer);
    // With no surfaces there is nothing to present, which counts as success.
    if (GetSurface(CVIDVNT_SURFACE_FRONT) == nullptr || GetSurface(CVIDVNT_SURFACE_BACK) == nullptr) return TRUE;
    if (VideoFullScreen()) return FlipFullScreen(bDrawPointer);
    return FlipWindowed(bDrawPointer);
}

// Draws the pointer into the back buffer, flips, and then removes the pointer from the buffer that
// has become the back one. POINTER holds the background for the frame just drawn, POINTER2 the one
// from the frame before.
BOOL CVidVnt::FlipFullScreen(BOOL bDrawPointer) {
    CTalvik* pApp = g_pTalvik;
    IDirectDrawSurface* pBack = pSurfaces[CVIDVNT_SURFACE_BACK];
    RECT rSave = {0, 0, CVIDVNT_POINTER_WIDTH, CVIDVNT_POINTER_HEIGHT};
    // Must run before DrawPointer, while POINTER still holds last frame's background; that block
    // is needed again after the flip.
    if (bDrawPointer && !m_bPrimaryInSystemMemory) {
        BltFastRetry(GetSurface(CVIDVNT_SURFACE_POINTER2), 0, 0, GetSurface(CVIDVNT_SURFACE_POINTER), &rSave,
                     DDBLTFAST_WAIT);
    }
    // Saved before the rectangle is emptied. If frame 1 draws the pointer at (100, 80) and frame 2
    // at (104, 80), the buffer that comes back after the second flip still shows it at (100, 80),
    // so rOld is the place to clean.
    RECT rOld = m_rPointer;
    BOOL bDrawn = FALSE;
    if (bDrawPointer) {
        SetRectEmpty(&m_rPointer);
        pApp->m_bPointerCurrent = FALSE;
        bDrawn = DrawPointer(CVIDVNT_SURFACE_BACK);
    }
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr = pSurfaces[CVIDVNT_SURFACE_FRONT]->Flip(nullptr, DDFLIP_WAIT);
        CheckSurfaceResult(hr);
        // Only a lost surface or one still being drawn is tried again. Success, another error or a
        // shutdown ends the loop.
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
    }
    // Take the pointer out of the buffer that is drawn next. The input code may
    // clear the application's flag at any time: what counts is whether this
    // frame drew the pointer, and for a true flip whether the frame before did.
    if (bDrawPointer) {
        // Here the pointer just drawn is removed, at this frame's position and from POINTER, as
        // there is no alternating buffer to take into account.
        if (m_bPrimaryInSystemMemory) {
            if (bDrawn && !IsRectEmpty(&m_rPointer)) {
                RECT rBlock = {0, 0, m_rPointer.right - m_rPointer.left, m_rPointer.bottom - m_rPointer.top};
                BltFastRetry(pBack, static_cast<DWORD>(m_rPointer.left), static_cast<DWORD>(m_rPointer.top),
                             GetSurface(CVIDVNT_SURFACE_POINTER), &rBlock, DDBLTFAST_WAIT);
            }
        } else if (!IsRectEmpty(&rOld)) {
            // The saved block lies at the surface's top-left corner, so only the size of the old
            // rectangle is used for the source.
            RECT rBlock = {0, 0, rOld.right - rOld.left, rOld.bottom - rOld.top};
            BltFastRetry(pBack, static_cast<DWORD>(rOld.left), static_cast<DWORD>(rOld.top),
                         GetSurface(CVIDVNT_SURFACE_POINTER2), &rBlock, DDBLTFAST_WAIT);
        }
    }
    return TRUE;
}

// Copies the back buffer to the window instead of flipping. The same buffer is drawn again next
// frame, so the pointer is taken out right after the copy and one saved background is enough.
BOOL CVidVnt::FlipWindowed(BOOL bDrawPointer) {
    // A deactivated application presents nothing, and the back buffer is left untouched.
    if (g_bDeactivated) return TRUE;
    CTalvik* pApp = g_pTalvik;
    BOOL bDrawn = FALSE;
    if (bDrawPointer) {
        SetRectEmpty(&m_rPointer);
        pApp->m_bPointerCurrent = FALSE;
        bDrawn = DrawPointer(CVIDVNT_SURFACE_BACK);
    }
    HWND hWnd = pApp->cVideo.m_hWnd;
    POINT ptOrigin = {0, 0};
    // The front surface covers the whole desktop, so the target needs screen coordinates. A client
    // area at (200, 150) with an 800 by 600 picture gives (200, 150, 1000, 750).
    if (hWnd != nullptr && ClientToScreen(hWnd, &ptOrigin)) {
        RECT rSrc = {0, 0, g_nScreenWidth, g_nScreenHeight};
        RECT rDest = {ptOrigin.x, ptOrigin.y, ptOrigin.x + g_nScreenWidth, ptOrigin.y + g_nScreenHeight};
        BltRetry(pSurfaces[CVIDVNT_SURFACE_FRONT], &rDest, pSurfaces[CVIDVNT_SURFACE_BACK], &rSrc, DDBLT_WAIT, nullptr);
    }
    if (bDrawn && !IsRectEmpty(&m_rPointer)) {
        RECT rBlock = {0, 0, m_rPointer.right - m_rPointer.left, m_rPointer.bottom - m_rPointer.top};
        BltFastRetry(pSurfaces[CVIDVNT_SURFACE_BACK], static_cast<DWORD>(m_rPointer.left),
                     static_cast<DWORD>(m_rPointer.top), GetSurface(CVIDVNT_SURFACE_POINTER), &rBlock, DDBLTFAST_WAIT);
    }
    return TRUE;
}

// A null pRect fills the whole surface, or the whole screen in 3D. A surface that does not exist
// is skipped silently.
void CVidVnt::FillRect(UINT nSurface, DWORD nRgb, DWORD /*nIgnored*/, const RECT* pRect) {
    if (Is3d()) {
        RECT rAll = {0, 0, g_nScreenWidth, g_nScreenHeight};
        FillRect3d(nRgb, pRect != nullptr ? *pRect : rAll);
        return;
    }
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr) return;
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // Surfaces always hold native pixels (the 3D form of a colour is for textures).
    fx.dwFillColor = RGBToNative(nRgb);
    RECT r;
    RECT* pFill = nullptr;
    if (pRect != nullptr) {
        // Copied because the blit takes a pointer to a rectangle that is not const.
        r = *pRect;
        pFill = &r;
    }
    BltRetry(pSurface, pFill, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// ---------------------------------------------------------------------------
// Corner cells

void CVidVnt::LoadCornerCells(const CString& sName) {
    if (g_pTalvik != nullptr && g_pTalvik->m_bChangingDisplay) return;
    if (Is3d()) return;
    // The name is remembered, so later calls with an empty name, after a restore or a new
    // activation, load the same cells again.
    if (!sName.IsEmpty()) m_sCornerCells = sName;
    if (m_sCornerCells.IsEmpty()) return;
    CVidCell cell(m_sCornerCells);
    static const UINT s_aSurfaces[2] = {CVIDVNT_SURFACE_CELLS1, CVIDVNT_SURFACE_CELLS2};
    RECT rAll = {0, 0, CVIDVNT_CELLS_SIZE, CVIDVNT_CELLS_SIZE};
    for (int n = 0; n < 2; n++) {
        if (GetSurface(s_aSurfaces[n]) == nullptr) return;
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof(fx));
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = m_dwColorKey;
        // Filling with the colour key first makes the parts that no frame covers transparent in
        // keyed copies.
        BltRetry(pSurfaces[s_aSurfaces[n]], &rAll, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        // Stays FALSE while this surface is drawn, so that RestoreSurfaces does not call back into
        // this method. It is set again at the end of each pass, before the next surface is
        // checked.
        m_bReloadCornerCells = FALSE;
        for (int i = 0; i < 4; i++) {
            RECT rCell;
            // Frames 0 to 3 go to the first surface and 4 to 7 to the second: n = 1 and i = 2 give
            // cell 6.
            GetCornerCellRect(static_cast<BYTE>(n * 4 + i), &rCell);
            cell.SetFrame(static_cast<SHORT>(n * 4 + i));
            POINT ptCenter = {0, 0};
            cell.GetCurrentFrameCenter(&ptCenter, FALSE);
            cell.RenderOnSurface(s_aSurfaces[n], rCell.left + ptCenter.x, rCell.top + ptCenter.y, rCell, nullptr, 0, 0,
                                 0);
        }
        m_bReloadCornerCells = TRUE;
    }
}

// Each surface holds four 32 by 32 cells, two per row. Cell 6 has quarter 2 and gives (0, 32, 32,
// 64). Cell 2 gives the same rectangle, so the caller has to pick the surface itself. Numbers from
// 8 up give an empty rectangle.
void CVidVnt::GetCornerCellRect(BYTE nCell, RECT* pRect) {
    if (pRect == nullptr) return;
    if (nCell >= 8) {
        SetRectEmpty(pRect);
        return;
    }
    int nQuarter = nCell % 4;
    int x = (nQuarter % 2) * 32;
    int y = (nQuarter / 2) * 32;
    SetRect(pRect, x, y, x + 32, y + 32);
}
