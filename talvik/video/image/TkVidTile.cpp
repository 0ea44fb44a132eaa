// Tile drawing: the tile's palette is realised once and its rows copied
// straight into the locked surface, without the FX surface.
#include "video/image/TkVidTile.h"

#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"
#include "video/image/TkVidImageRows.h"

// Copies one palette-indexed tile straight into a locked surface, whole or cut by the clip. Render
// and RenderStencil both end in Draw, which works out the visible rectangle, holds the tile and
// the stencil, locks that rectangle, realises the palette into the global pixel table and writes
// the rows. Hold and LetGo frame the work, so the resources are released on every path after a
// successful Hold.
CVidTile::CVidTile() : m_pResTile(nullptr), m_pResTile2(nullptr) {}

CVidTile::CVidTile(CResTile* pResTile) : m_pResTile(pResTile), m_pResTile2(nullptr) {}

CVidTile::~CVidTile() {}

BOOL CVidTile::Hold(CResTile* pStencil, BOOL bLogOnce) {
    void (*pfnLog)(const char*, ...) = bLogOnce ? PlatformLogOnce : PlatformLog;
    // What Demand answers is not looked at; the pixel and palette pointers decide whether the data
    // is there. Both tiles are demanded before either test, so LetGo can release both on failure.
    m_pResTile->Demand();
    if (pStencil != nullptr) pStencil->Demand();
    if (m_pResTile->GetPixels() == nullptr || m_pResTile->GetPalette() == nullptr) {
        pfnLog("Video: tile %s is drawn before its data is loaded",
               static_cast<LPCSTR>(m_pResTile->GetResRef().GetResRefString()));
        LetGo(pStencil);
        return FALSE;
    }
    if (pStencil != nullptr && pStencil->GetPixels() == nullptr) {
        pfnLog("Video: stencil tile %s is drawn before its data is loaded",
               static_cast<LPCSTR>(pStencil->GetResRef().GetResRefString()));
        LetGo(pStencil);
        return FALSE;
    }
    return TRUE;
}

void CVidTile::LetGo(CResTile* pStencil) {
    m_pResTile->Release();
    if (pStencil != nullptr) pStencil->Release();
}

BOOL CVidTile::Render(IDirectDrawSurface* pSurface, int x, int y, const RECT& rClip, DWORD dwFlags) {
    return Draw(pSurface, x, y, nullptr, rClip, dwFlags);
}

BOOL CVidTile::RenderStencil(IDirectDrawSurface* pSurface, int x, int y, CResTile* pStencil, const RECT& rClip,
                             DWORD dwFlags) {
    // Refused here because Draw takes a null stencil as a plain tile and would draw it without
    // one.
    if (pStencil == nullptr) return FALSE;
    return Draw(pSurface, x, y, pStencil, rClip, dwFlags);
}

BOOL CVidTile::Draw(IDirectDrawSurface* pSurface, int x, int y, CResTile* pStencil, const RECT& rClip, DWORD dwFlags) {
    CVidMode* pMode = g_pTalvik != nullptr ? g_pTalvik->GetCurrentVideoMode() : nullptr;
    if (pSurface == nullptr || pMode == nullptr || m_pResTile == nullptr || IsRectEmpty(&rClip)) return FALSE;
    const int nSize = CResTile::GetTileSize();
    // The drawn rectangle: the tile cut by the clip and by the surface.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (pSurface->GetSurfaceDesc(&desc) != DD_OK) return FALSE;
    RECT rLimit = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    RECT rTile = {x, y, x + nSize, y + nSize};
    RECT rVisible, r;
    // A tile wholly outside the clip or the surface answers FALSE, and does so before Hold, so it
    // is never demanded.
    if (!IntersectRect(&rVisible, &rTile, &rClip) || !IntersectRect(&r, &rVisible, &rLimit)) return FALSE;

    if (!Hold(pStencil, TRUE)) return FALSE;
    auto finish = [&](BOOL bResult) {
        LetGo(pStencil);
        return bResult;
    };
    const int nSkipRows = r.top - y;
    const int nSkipColumns = r.left - x;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The first visible pixel within the tile's data. With tiles of 64, one drawn at (-10, -5) and
    // cut at 0 skips 5 rows and 10 columns, so nStart is 5 * 64 + 10 = 330.
    const size_t nStart = static_cast<size_t>(nSkipRows) * nSize + nSkipColumns;

    HRESULT hr = DDERR_GENERIC;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    for (int nTry = 0; nTry < CVIDMODE_RETRY_LIMIT; nTry++) {
        // Locking just the visible rectangle makes lpSurface point at its top left pixel, so only
        // the source needs an offset. A lost surface is restored and tried again, a busy one just
        // tried again; any other result ends the loop.
        hr = pSurface->Lock(&r, &desc, DDLOCK_WAIT, nullptr);
        if (hr == DDERR_SURFACELOST) {
            pMode->RestoreSurfaces();
            continue;
        }
        if (hr != DDERR_SURFACEBUSY) break;
    }
    if (hr != DD_OK) return finish(FALSE);

    WORD nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
    m_cPalette.SetPalette(reinterpret_cast<const CVidPalEntry*>(m_pResTile->GetPalette()), 256,
                          CVidPalette::TYPE_NORMAL);
    m_cPalette.Realize(g_rgbPixelTable, nDepth, dwFlags | CVIDPAL_KEEP_GREEN_ZERO, this, 255);
    m_cPalette.SetPalette(nullptr, 0, CVidPalette::TYPE_NORMAL);
    BOOL bResult =
        VidTileRowsAt(nDepth, static_cast<BYTE*>(desc.lpSurface), desc.lPitch, m_pResTile->GetPixels() + nStart,
                      pStencil != nullptr ? pStencil->GetPixels() + nStart : nullptr, w, h, nSize - w,
                      pStencil == nullptr && (dwFlags & CVIDTILE_DITHER) != 0, pMode->m_dwColorKey, g_rgbPixelTable);
    pSurface->Unlock(desc.lpSurface);
    return finish(bResult);
}
