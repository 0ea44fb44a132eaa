// The video mode base: surface access, the retry rule of every blit and lock,
// and the pointer setter.
#include "video/TkVidMode.h"

#include <cstring>

#include "TkTalvik.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "video/TkVideo.h"

// Set while a video mode exists.
static std::atomic<int> s_nVideoModes{0};

// Starts with the fade at its full level and a white tint. The masks, shifts, widths and losses
// stay zero until a pixel format is applied, and there are no surfaces, so GetSurface answers null
// for every number.
CVidMode::CVidMode()
    : m_nScreenShotCount(0),
      m_nPointerNumber(0),
      m_dwPointerFlags(0),
      m_bPointerSaved(TRUE),
      m_bPrimaryInSystemMemory(FALSE),
      m_dwRedMask(0),
      m_dwGreenMask(0),
      m_dwBlueMask(0),
      m_dwColorKey(0),
      m_bFading(0),
      m_nFadeLevel(g_nFadeFullLevel),
      m_nExtraValue(0),
      m_pPointer(nullptr),
      m_bPointerNoRefresh(0),
      m_bScreenShotRequested(0),
      m_nCreateTime(GetTickCount()),
      m_nSurfaces(0),
      pSurfaces(nullptr),
      m_nTintColor(0xFFFFFF),
      m_nBrightness(0),
      m_nGamma(0),
      m_nShiftRed(0),
      m_nShiftGreen(0),
      m_nShiftBlue(0),
      m_nBitsRed(0),
      m_nBitsGreen(0),
      m_nBitsBlue(0),
      m_nLossRed(0),
      m_nLossGreen(0),
      m_nLossBlue(0),
      m_bPointerShown(FALSE),
      m_bPointerInside(TRUE),
      m_nUnknown4(0) {
    // SetPointerCell enters m_csPointer, so the locks have to exist before the mode is handed to
    // other code.
    InitializeCriticalSection(&m_csPointer);
    InitializeCriticalSection(&m_cs3d);
    SetRectEmpty(&m_rPointer);
    s_nVideoModes++;
}

CVidMode::~CVidMode() {
    DeleteCriticalSection(&m_cs3d);
    DeleteCriticalSection(&m_csPointer);
    s_nVideoModes--;
}

WORD CVidMode::CurrentDepth() const {
    if (g_pTalvik != nullptr) return g_pTalvik->cVideo.GetBitsPerPixels();
    // These are the green masks of the 5-6-5 and 5-5-5 layouts. Any other mask, an unset one
    // included, counts as 32 bits, so 24 is answered only when the application object exists.
    if (m_dwGreenMask == 0x07E0 || m_dwGreenMask == 0x03E0) return 16;
    return 32;
}

BOOL CVidMode::Is3d() const { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated(); }

IDirectDrawSurface* CVidMode::GetSurface(UINT nSurface) const {
    // The number is unsigned, so a negative value passed by a caller becomes a huge one and fails
    // this test too.
    if (pSurfaces == nullptr || nSurface >= m_nSurfaces) return nullptr;
    return pSurfaces[nSurface];
}

BOOL CVidMode::CheckSurfaceResult(HRESULT hr) {
    if (hr == DD_OK) return TRUE;
    // The answer stays FALSE even when the restore works, because the operation that failed has
    // still not been done; the caller must repeat it, and the retry loops here look at hr for
    // that.
    if (hr == DDERR_SURFACELOST) RestoreSurfaces();
    return FALSE;
}

// Locks a surface for direct pixel access; each TRUE needs a matching UnlockSurface. Lost and busy
// surfaces are tried again at once, without a pause, and if the tries run out hr still holds the
// last error, so the answer is FALSE.
BOOL CVidMode::LockSurface(UINT nSurface, DDSURFACEDESC* pDesc, RECT* pRect) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr || pDesc == nullptr) return FALSE;
    HRESULT hr = DD_OK;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        // The descriptor is cleared and sized anew for each try, so nothing from a failed Lock is
        // carried over.
        std::memset(pDesc, 0, sizeof(*pDesc));
        pDesc->dwSize = sizeof(DDSURFACEDESC);
        hr = pSurface->Lock(pRect, pDesc, DDLOCK_WAIT, nullptr);
        if (hr == DDERR_SURFACELOST) {
            RestoreSurfaces();
            continue;
        }
        if (hr == DDERR_SURFACEBUSY) continue;
        CheckSurfaceResult(hr);
        break;
    }
    if (hr != DD_OK) return FALSE;
    // Pixels of two or four bytes should start at an even address. At 24 bits an odd one is
    // normal: a rectangle whose left edge is 1 starts 3 bytes into the row. The assertion only
    // reports; the lock is kept and the answer is still TRUE.
    if (CurrentDepth() != 24 && (reinterpret_cast<uintptr_t>(pDesc->lpSurface) & 1) != 0) {
        AssertionFailed(__LINE__, "TkVideo",
                        "g_pTalvik->cVideo.GetBitsPerPixels() == 24 || !((LONG)(pSurfaceDesc->lpSurface) & 0x00000001)",
                        nullptr);
    }
    return TRUE;
}

BOOL CVidMode::UnlockSurface(UINT nSurface, LPVOID pLocked) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr) return FALSE;
    return pSurface->Unlock(pLocked) == DD_OK;
}

BOOL CVidMode::FillSurface(UINT nSurface, DWORD nRgb) {
    IDirectDrawSurface* pSurface = GetSurface(nSurface);
    if (pSurface == nullptr || g_pTalvik == nullptr) return FALSE;
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    // A colour fill takes a value in the surface's own pixel format. In 5-6-5, pure green 0x00FF00
    // becomes 255 >> 2 = 63, shifted left by 5, which is 0x07E0.
    fx.dwFillColor = PackRgb(nRgb);
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        HRESULT hr =
            g_pTalvik->cVideo.cSoftBlt.Blt(pSurface, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        CheckSurfaceResult(hr);
        if (hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) break;
    }
    // TRUE tells that the surface and the application exist; the result of the last blit is not
    // passed on.
    return TRUE;
}

// On success the caller owns the new surface and gives it back through ReleaseSurface; on every
// failure with a valid ppSurface the pointer is left null.
BOOL CVidMode::CreateOffscreenSurface(IDirectDrawSurface** ppSurface, DWORD nWidth, DWORD nHeight, DWORD dwCaps) {
    if (ppSurface == nullptr) return FALSE;
    *ppSurface = nullptr;
    if (g_pTalvik == nullptr || g_pTalvik->cVideo.m_pDirectDraw2 == nullptr) return FALSE;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = dwCaps;
    desc.dwWidth = nWidth;
    desc.dwHeight = nHeight;
    if (g_pTalvik->cVideo.m_pDirectDraw2->CreateSurface(&desc, ppSurface, nullptr) != DD_OK) {
        *ppSurface = nullptr;
        return FALSE;
    }
    // Both ends of the range are equal, so exactly one colour is transparent. The surface takes
    // the key as it is now: m_dwColorKey must be set before surfaces are created, and a later
    // change does not reach them.
    DDCOLORKEY key = {m_dwColorKey, m_dwColorKey};
    (*ppSurface)->SetColorKey(DDCKEY_SRCBLT, &key);
    return TRUE;
}

// Clears the caller's pointer after the release, so calling it again with the same pointer does
// nothing.
void CVidMode::ReleaseSurface(IDirectDrawSurface** ppSurface) {
    if (ppSurface != nullptr && *ppSurface != nullptr) {
        (*ppSurface)->Release();
        *ppSurface = nullptr;
    }
}

BOOL CVidMode::GetPointerSaveSize(SIZE* pSize) {
    if (pSize != nullptr) pSize->cx = pSize->cy = 0;
    return FALSE;
}

BOOL CVidMode::SetPointerCell(CVidCell* pCell, BYTE bNoRefresh, int nNumber) {
    // The three fields change under one lock, so code that holds it never sees a new cell with the
    // old number. Only the address is kept, so the cell must outlive its time as the pointer.
    CCritSecLock lock(&m_csPointer);
    m_pPointer = pCell;
    m_bPointerNoRefresh = bNoRefresh;
    m_nPointerNumber = nNumber;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Blits with the retry rule

static BOOL ShuttingDown() { return g_pTalvik != nullptr && g_pTalvik->m_bExitRequested; }

HRESULT CVidMode::BltRetry(IDirectDrawSurface* pDest, RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                           DWORD dwFlags, DDBLTFX* pFx) {
    // This is the answer when there is no destination or no application and no blit is tried. A
    // null source is let through, since a colour fill has none.
    HRESULT hr = DDERR_INVALIDPARAMS;
    if (pDest == nullptr || g_pTalvik == nullptr) return hr;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        hr = g_pTalvik->cVideo.cSoftBlt.Blt(pDest, pDestRect, pSrc, pSrcRect, dwFlags, pFx);
        CheckSurfaceResult(hr);
        // The shutdown test comes after the blit, so at least one try is made even while the
        // application is closing.
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
    }
    return hr;
}

HRESULT CVidMode::BltFastRetry(IDirectDrawSurface* pDest, DWORD x, DWORD y, IDirectDrawSurface* pSrc, RECT* pSrcRect,
                               DWORD dwFlags) {
    HRESULT hr = DDERR_INVALIDPARAMS;
    // Unlike BltRetry this needs a source as well, because BltFast only copies.
    if (pDest == nullptr || pSrc == nullptr || g_pTalvik == nullptr) return hr;
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        hr = g_pTalvik->cVideo.cSoftBlt.BltFast(pDest, x, y, pSrc, pSrcRect, dwFlags);
        CheckSurfaceResult(hr);
        if ((hr != DDERR_SURFACELOST && hr != DDERR_WASSTILLDRAWING) || ShuttingDown()) break;
    }
    return hr;
}

// Right and bottom lie just outside the surface: 640 by 480 pixels give (0, 0, 640, 480).
RECT CVidMode::SurfaceRect(IDirectDrawSurface* pSurface) {
    RECT r = {0, 0, 0, 0};
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (pSurface != nullptr && pSurface->GetSurfaceDesc(&desc) == DD_OK) {
        r.right = static_cast<LONG>(desc.dwWidth);
        r.bottom = static_cast<LONG>(desc.dwHeight);
    }
    return r;
}
