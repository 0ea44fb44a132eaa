/*
 * Routes each surface copy through a table of six member-function pointers, chosen by whether the
 * copy is plain, mirrored, keyed or a fast one. SelectRoutines fills the table from the option
 * bytes and the colour depth, so it has to run again after either changes. An entry leads either
 * to DirectDraw itself or to a processor copy, which locks both surfaces, moves 16-bit rows and
 * unlocks them. The lock descriptions and pixel pointers are members shared by these steps, so one
 * object can run only one processor copy at a time. Reinitialize restarts the whole display when
 * an option has changed.
 */
#include "video/TkVidSoftBlt.h"

#include <cstring>

#include "TkScreen.h"
#include "TkTalvik.h"
#include "WinDrawRows.h"
#include "base/TkAssert.h"
#include "video/TkVideo.h"

namespace {

// The rectangle a copy reads: the one given, or the whole source surface;
// FALSE when the surface cannot say its size.
BOOL SourceRect(IDirectDrawSurface* pSrc, const RECT* pSrcRect, RECT& rSrc) {
    if (pSrcRect != nullptr) {
        rSrc = *pSrcRect;
        return TRUE;
    }
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // DirectDraw checks dwSize to tell which structure it was handed, so it must be set before the
    // call.
    desc.dwSize = sizeof(desc);
    if (pSrc->GetSurfaceDesc(&desc) != DD_OK) return FALSE;
    SetRect(&rSrc, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight));
    return TRUE;
}

}  // namespace

// The table starts with the DirectDraw routines, so copies work even before SelectRoutines has
// run.
CVidSoftBlt::CVidSoftBlt()
    : m_bSoftSrcKeyBltFast(0),
      m_bSoftBltFast(0),
      m_bSoftSrcKeyBlt(0),
      m_bSoftBlt(0),
      m_bSoftMirrorBlt(0),
      m_pSrcSurface(nullptr),
      m_pDestSurface(nullptr),
      m_bSettingsChanged(FALSE),
      m_pfnBlt(&CVidSoftBlt::DirectDrawBlt),
      m_pfnBltSrcKey(&CVidSoftBlt::DirectDrawBlt),
      m_pfnBltMirror(&CVidSoftBlt::DirectDrawBlt),
      m_pfnBltMirrorSrcKey(&CVidSoftBlt::DirectDrawBlt),
      m_pfnBltFast(&CVidSoftBlt::DirectDrawBltFast),
      m_pfnBltFastSrcKey(&CVidSoftBlt::DirectDrawBltFast) {
    std::memset(&m_ddsdDest, 0, sizeof(m_ddsdDest));
    std::memset(&m_ddsdSrc, 0, sizeof(m_ddsdSrc));
    m_ddsdDest.dwSize = m_ddsdSrc.dwSize = sizeof(DDSURFACEDESC);
}

// DDBLT_DDFX is tested first, so a copy that is both mirrored and keyed gets its own entry. A
// colour fill without these two flags goes to m_pfnBlt. pSrc may be null here, as it is for fills.
HRESULT CVidSoftBlt::Blt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                         DWORD dwFlags, DDBLTFX* pFx) {
    if (pDest == nullptr) return DDERR_INVALIDPARAMS;
    BLTROUTINE pfn;
    if (dwFlags & DDBLT_DDFX) {
        pfn = (dwFlags & DDBLT_KEYSRC) ? m_pfnBltMirrorSrcKey : m_pfnBltMirror;
    } else {
        pfn = (dwFlags & DDBLT_KEYSRC) ? m_pfnBltSrcKey : m_pfnBlt;
    }
    return (this->*pfn)(pDest, pDestRect, pSrc, pSrcRect, dwFlags, pFx);
}

// Turns the target point into a rectangle of the source's size, so that fast copies share the
// signature of the others. A source of 64 by 32 at (10, 20) gives (10, 20, 74, 52).
HRESULT CVidSoftBlt::BltFast(IDirectDrawSurface* pDest, DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                             DWORD dwFlags) {
    if (pDest == nullptr || pSrc == nullptr) return DDERR_INVALIDPARAMS;
    RECT rSrc;
    if (!SourceRect(pSrc, pSrcRect, rSrc)) return DDERR_INVALIDOBJECT;
    RECT rDest = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (rSrc.right - rSrc.left),
                  static_cast<LONG>(y) + (rSrc.bottom - rSrc.top)};
    BLTROUTINE pfn = (dwFlags & DDBLTFAST_SRCCOLORKEY) ? m_pfnBltFastSrcKey : m_pfnBltFast;
    // The null effects pointer keeps CopyRows from mirroring, whatever bits the DDBLTFAST flags
    // hold.
    return (this->*pfn)(pDest, &rDest, pSrc, &rSrc, dwFlags, nullptr);
}

// The processor routines are chosen only in 16-bit colour with the matching option set; at other
// depths, or without an application, the table goes back to DirectDraw.
void CVidSoftBlt::SelectRoutines() {
    const BLTROUTINE pfnDraw = &CVidSoftBlt::DirectDrawBlt;
    const BLTROUTINE pfnDrawFast = &CVidSoftBlt::DirectDrawBltFast;
    const BLTROUTINE pfnSoft = &CVidSoftBlt::SoftwareBlt;
    const BLTROUTINE pfnSoftKeyed = &CVidSoftBlt::SoftwareKeyedBlt;
    BOOL b16 = g_pTalvik != nullptr && g_pTalvik->cVideo.GetBitsPerPixels() == 16;
    m_pfnBlt = b16 && m_bSoftBlt ? pfnSoft : pfnDraw;
    m_pfnBltSrcKey = b16 && m_bSoftSrcKeyBlt ? pfnSoftKeyed : pfnDraw;
    m_pfnBltMirror = b16 && m_bSoftMirrorBlt ? pfnSoft : pfnDraw;
    // Either option is enough, because this copy is both mirrored and keyed and SoftwareKeyedBlt
    // handles the two together.
    m_pfnBltMirrorSrcKey = b16 && (m_bSoftMirrorBlt || m_bSoftSrcKeyBlt) ? pfnSoftKeyed : pfnDraw;
    m_pfnBltFast = b16 && m_bSoftBltFast ? pfnSoft : pfnDrawFast;
    m_pfnBltFastSrcKey = b16 && m_bSoftSrcKeyBltFast ? pfnSoftKeyed : pfnDrawFast;
}

HRESULT CVidSoftBlt::DirectDrawBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                                   DWORD dwFlags, DDBLTFX* pFx) {
    return pDest->Blt(pDestRect, pSrc, pSrcRect, dwFlags, pFx);
}

HRESULT CVidSoftBlt::DirectDrawBltFast(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc,
                                       RECT* pSrcRect, DWORD dwFlags, DDBLTFX* /*pFx*/) {
    if (pDestRect == nullptr) return DDERR_INVALIDPARAMS;
    // BltFast takes unsigned coordinates, so -1 would arrive as 4294967295. Only the top-left
    // corner is passed on; the size comes from the source rectangle.
    if (pDestRect->left < 0 || pDestRect->top < 0) return DDERR_INVALIDRECT;
    return pDest->BltFast(static_cast<DWORD>(pDestRect->left), static_cast<DWORD>(pDestRect->top), pSrc, pSrcRect,
                          dwFlags);
}

// Narrows the many DirectDraw results to a few that callers may meet. Codes not listed here become
// E_FAIL, so a lock refused with DDERR_INVALIDRECT is reported as E_FAIL.
HRESULT CVidSoftBlt::MapResult(HRESULT hr) {
    if (hr == DD_OK) return DD_OK;
    if (hr == E_OUTOFMEMORY) return DDERR_EXCEPTION;
    if (hr == E_INVALIDARG || hr == DDERR_INVALIDOBJECT || hr == DDERR_SURFACEBUSY || hr == DDERR_SURFACELOST ||
        hr == DDERR_WASSTILLDRAWING) {
        return hr;
    }
    return E_FAIL;
}

// The processor copies know 16-bit pixels only.
static BOOL IsSixteenBit(IDirectDrawSurface* pSurface) {
    DDPIXELFORMAT format;
    return pSurface != nullptr && pSurface->GetPixelFormat(&format) == DD_OK && format.dwRGBBitCount == 16;
}

// Busy surfaces are tried again, lost ones after the mode restored its surfaces;
// both a bounded number of times.
HRESULT CVidSoftBlt::LockOne(IDirectDrawSurface* pSurface, RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags) {
    HRESULT hr = DD_OK;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        // Cleared anew for each try, so nothing a failed lock left behind goes into the next one.
        std::memset(pDesc, 0, sizeof(*pDesc));
        pDesc->dwSize = sizeof(DDSURFACEDESC);
        hr = pSurface->Lock(pRect, pDesc, dwFlags, nullptr);
        if (hr == DDERR_SURFACELOST) {
            CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
            // Restoring gives the surface its memory back but not its picture, so a copy that
            // succeeds after this may read undefined pixels.
            if (pMode != nullptr) pMode->RestoreSurfaces();
            continue;
        }
        // Only a busy surface leads to another try from here. Success and other errors leave the
        // loop, and after the last try the caller gets the last error.
        if (hr != DDERR_SURFACEBUSY) break;
    }
    return hr;
}

// Locks both surfaces or neither. After DD_OK the caller has to call UnlockSurfaces; after an
// error there is nothing to undo.
HRESULT CVidSoftBlt::LockSurfaces(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc,
                                  RECT* pSrcRect) {
    // The pixel pointers stay null until both locks hold, so a failed call cannot leave those of
    // an earlier copy behind.
    m_pSrcSurface = m_pDestSurface = nullptr;
    HRESULT hr = LockOne(pDest, pDestRect, &m_ddsdDest, DDLOCK_WAIT | DDLOCK_WRITEONLY);
    if (hr != DD_OK) return MapResult(hr);
    hr = LockOne(pSrc, pSrcRect, &m_ddsdSrc, DDLOCK_WAIT | DDLOCK_READONLY);
    if (hr != DD_OK) {
        // The destination is already locked at this point and would stay so if only the error were
        // returned.
        pDest->Unlock(m_ddsdDest.lpSurface);
        return MapResult(hr);
    }
    m_pSrcSurface = static_cast<WORD*>(m_ddsdSrc.lpSurface);
    m_pDestSurface = static_cast<WORD*>(m_ddsdDest.lpSurface);
    return DD_OK;
}

// Tries both unlocks even when the first fails, and reports the destination's error before the
// source's. The pixel pointers are not reset, so they are valid only between a successful
// LockSurfaces and this call.
HRESULT CVidSoftBlt::UnlockSurfaces(IDirectDrawSurface* pDest, IDirectDrawSurface* pSrc) {
    HRESULT hDest = pDest->Unlock(m_ddsdDest.lpSurface);
    HRESULT hSrc = pSrc->Unlock(m_ddsdSrc.lpSurface);
    return MapResult(hDest != DD_OK ? hDest : hSrc);
}

// The processor copies of 16-bit pixels. The copy never stretches: the
// destination gets the source rectangle's size at its top-left corner.
HRESULT CVidSoftBlt::CopyRows(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                              DWORD dwFlags, DDBLTFX* pFx, BOOL bKeyed) {
    if (pSrc == nullptr) return DDERR_INVALIDPARAMS;
    if (!IsSixteenBit(pDest) || !IsSixteenBit(pSrc)) return E_FAIL;
    RECT rSrc;
    // The size comes from the source alone; the right and bottom of pDestRect are ignored. A null
    // pDestRect places the copy at (0, 0).
    if (!SourceRect(pSrc, pSrcRect, rSrc)) return DDERR_INVALIDOBJECT;
    const LONG w = rSrc.right - rSrc.left;
    const LONG h = rSrc.bottom - rSrc.top;
    if (w <= 0 || h <= 0) return DDERR_INVALIDRECT;
    LONG nLeft = pDestRect != nullptr ? pDestRect->left : 0;
    LONG nTop = pDestRect != nullptr ? pDestRect->top : 0;
    RECT rDest = {nLeft, nTop, nLeft + w, nTop + h};

    WORD nKey = 0;
    if (bKeyed) {
        DDCOLORKEY key;
        // The key is read before the surfaces are locked, so this return has no locks to release.
        if (pSrc->GetColorKey(DDCKEY_SRCBLT, &key) != DD_OK) return DDERR_NOCOLORKEY;
        nKey = static_cast<WORD>(key.dwColorSpaceLowValue);
    }
    // The surfaces refuse rectangles that do not lie inside them.
    HRESULT hr = LockSurfaces(pDest, &rDest, pSrc, &rSrc);
    if (hr != DD_OK) return hr;
    if (m_pSrcSurface == nullptr) AssertionFailed(__LINE__, "TkVidSoftBlt", "m_pSrcSurface != NULL", nullptr);
    if (m_pDestSurface == nullptr) AssertionFailed(__LINE__, "TkVidSoftBlt", "m_pDestSurface != NULL", nullptr);

    // DirectDraw gives the pitch in bytes, while the row pointers step in WORDs: 1280 bytes are
    // 640 pixels.
    const LONG nDestPitch = m_ddsdDest.lPitch / 2;
    LONG nSrcPitch = m_ddsdSrc.lPitch / 2;
    const bool bFx = (dwFlags & DDBLT_DDFX) != 0 && pFx != nullptr;
    const bool bMirrorY = bFx && (pFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    const bool bMirrorX = bFx && (pFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
    const WORD* pSrcRow = m_pSrcSurface;
    if (bMirrorY) {
        // Upside down means starting at the last source row and stepping backwards: with h = 3 the
        // rows are read 2, 1, 0 while the destination still runs downwards.
        pSrcRow += static_cast<ptrdiff_t>(h - 1) * nSrcPitch;
        nSrcPitch = -nSrcPitch;
    }
    WORD* pDestRow = m_pDestSurface;
    // This copy keys on the low value alone.
    const WORD nKeySpan = 0;
    for (LONG y = 0; y < h; y++) {
        if (bMirrorX) {
            if (bKeyed) {
                // Mirrored rows are handed their last source pixel, index w - 1, so for w = 32 the
                // pointer is 31 pixels in.
                DrawRowKeyedMirrored(pDestRow, pSrcRow + (w - 1), w, nKey, nKeySpan);
            } else {
                DrawRowCopyMirrored(pDestRow, pSrcRow + (w - 1), w);
            }
        } else if (bKeyed) {
            DrawRowKeyed(pDestRow, pSrcRow, w, nKey, nKeySpan);
        } else {
            DrawRowCopy(pDestRow, pSrcRow, w);
        }
        // Steps by the pitch and not by w, because a surface row may be longer than the part that
        // is copied.
        pSrcRow += nSrcPitch;
        pDestRow += nDestPitch;
    }
    UnlockSurfaces(pDest, pSrc);
    return DD_OK;
}

HRESULT CVidSoftBlt::SoftwareBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                                 DWORD dwFlags, DDBLTFX* pFx) {
    // Fills must be split off here: they come without a source, which CopyRows refuses.
    if (dwFlags & DDBLT_COLORFILL) return ColorFill(pDest, pDestRect, pFx);
    return CopyRows(pDest, pDestRect, pSrc, pSrcRect, dwFlags, pFx, FALSE);
}

HRESULT CVidSoftBlt::SoftwareKeyedBlt(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc,
                                      RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx) {
    return CopyRows(pDest, pDestRect, pSrc, pSrcRect, dwFlags, pFx, TRUE);
}

// Fills on a lock description of its own and leaves the members used by two-surface copies alone.
HRESULT CVidSoftBlt::ColorFill(IDirectDrawSurface* pDest, RECT* pDestRect, DDBLTFX* pFx) {
    if (pFx == nullptr) return DDERR_INVALIDPARAMS;
    if (!IsSixteenBit(pDest)) return E_FAIL;
    DDSURFACEDESC desc;
    HRESULT hr = LockOne(pDest, pDestRect, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY);
    if (hr != DD_OK) return MapResult(hr);
    // With no rectangle the whole surface is locked, and its size is taken from the lock's
    // description.
    LONG w = pDestRect != nullptr ? pDestRect->right - pDestRect->left : static_cast<LONG>(desc.dwWidth);
    LONG h = pDestRect != nullptr ? pDestRect->bottom - pDestRect->top : static_cast<LONG>(desc.dwHeight);
    WORD nColor = static_cast<WORD>(pFx->dwFillColor);
    BYTE* pRow = static_cast<BYTE*>(desc.lpSurface);
    for (LONG y = 0; y < h; y++) {
        WORD* pPixel = reinterpret_cast<WORD*>(pRow);
        for (LONG x = 0; x < w; x++) pPixel[x] = nColor;
        // The row pointer is a BYTE pointer because lPitch counts bytes; padding at the row ends
        // is skipped and not filled.
        pRow += desc.lPitch;
    }
    return MapResult(pDest->Unlock(desc.lpSurface));
}

// Shuts the display down and starts it again while the active screen is deactivated. The order
// matters: the screen lets go before its surfaces vanish and is activated only once the new
// display is up.
void CVidSoftBlt::Reinitialize() {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) {
        // Without an application there is no display to restart, so only the table is refreshed.
        SelectRoutines();
        m_bSettingsChanged = FALSE;
        return;
    }
    CTalvikScreen* pScreen = pApp->GetActiveScreen();
    if (pScreen != nullptr) pScreen->OnDeactivated();
    pApp->m_bInputSuspended = 1;
    CVideo& video = pApp->cVideo;
    CVidMode* pMode = video.m_pCurrentVidMode;
    video.Shutdown();
    // The mode is saved before Shutdown and put back, so that Initialize starts with the same
    // current mode whatever Shutdown did to the field.
    video.m_pCurrentVidMode = pMode;
    if (!video.Initialize(pApp->m_wnd.GetSafeHwnd(), pApp->FullScreen())) {
        AssertionFailed(__LINE__, "TkVidSoftBlt", "FALSE", "Software Blitter re-initialization failed.");
    }
    pApp->ResetInputState();
    // The active screen is asked for again, so the pointer from before the restart is not relied
    // on.
    pScreen = pApp->GetActiveScreen();
    if (pScreen != nullptr) pScreen->OnActivated();
    m_bSettingsChanged = FALSE;
}
