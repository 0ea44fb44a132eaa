// A tile set's drawing and its share of the tile cache: each tile's finished
// picture is kept in its cache slot and redrawn only when its fog, the light
// or its variant changed; a tile without a slot is composed in the FX
// surface every time it is drawn.
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidMode.h"
#include "video/TkVidPal.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVideo.h"
#include "video/image/TkVidImage.h"

namespace {

const LONG TILE = 64;
// The fog colour of a cell outside the area: nearly black.
const DWORD RGB_BLACK_TILE = 3 | (1 << 8) | (3 << 16);

}  // namespace

// Draws one tile, clipped, on the given surface. In software mode the finished picture comes from
// the tile's cache slot, refreshed first if stale, or is composed in the FX surface if no slot
// surface is available. The 3D path takes over completely and uses neither nSurface nor nColorKey.
BOOL CTileSet::RenderTile(CVidMode* pMode, int nSurface, LONG nTile, LONG nStencil, const RECT& rClip, LONG x, LONG y,
                          const BYTE* pFogStamp, DWORD dwFlags, DWORD nColorKey, BYTE nVariant) {
    if (pMode == nullptr) return FALSE;
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        return RenderTile3d(pMode, nTile, nStencil, rClip, x, y, pFogStamp, dwFlags, nVariant);
    }
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr) return FALSE;
    // Only the four fog bytes are compared here. A change of tint, variant or grey and sepia flags
    // does not show in them, so it needs InvalidateTiles to make a cached picture stale.
    if (std::memcmp(pTile->m_fogStamp, pFogStamp, 4) != 0) {
        pTile->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
    }
    IDirectDrawSurface* pSource = nullptr;
    if (pTile->m_nCacheSlot >= 0 && m_pTileCache != nullptr) {
        // This call must come before the flag test below: GetSurface clears FLAG_CURRENT itself
        // when the slot's surface has been replaced.
        pSource = m_pTileCache->GetSurface(pTile->m_nCacheSlot);
        if (pSource != nullptr && (pTile->m_nFlags & CTileSetTile::FLAG_CURRENT) == 0) {
            if (!DrawTileToSurface(pSource, pTile, nStencil, pFogStamp, nVariant, dwFlags)) return FALSE;
            // Flag and stamp are set only after a successful drawing, so a failed one leaves the
            // tile stale and the next call tries again.
            pTile->m_nFlags |= CTileSetTile::FLAG_CURRENT;
            std::memcpy(pTile->m_fogStamp, pFogStamp, 4);
        }
    }
    if (pSource == nullptr) {
        // The FX surface keeps nothing for the next frame, so the tile is not marked current on
        // this path.
        pSource = pMode->GetFXSurfacePtr(dwFlags);
        if (pSource == nullptr || !DrawTileToSurface(pSource, pTile, nStencil, pFogStamp, nVariant, dwFlags)) {
            return FALSE;
        }
    }
    return BltTile(pMode, pSource, nSurface, rClip, x, y, dwFlags, nColorKey);
}

// Composes a finished tile at 0,0 of the surface: the image of the chosen variant, cut by a
// stencil tile if there is one, with the fog on top. FALSE means that the image was not drawn, and
// the fog is then left out too.
BOOL CTileSet::DrawTileToSurface(IDirectDrawSurface* pSurface, CTileSetTile* pTile, LONG nStencil,
                                 const BYTE* pFogStamp, BYTE nVariant, DWORD dwFlags) {
    DWORD dwDraw = (dwFlags & RENDER_OVER_OVERLAY) != 0 ? CVIDTILE_DITHER : 0;
    // Of the caller's render flags only grey and sepia pass straight through; the dither bit is
    // derived from RENDER_OVER_OVERLAY above.
    dwDraw |= dwFlags & (CVIDPAL_GREY | CVIDPAL_SEPIA);
    CResTile* pImage = nullptr;
    switch (nVariant) {
        case VARIANT_TINTED:
            pImage = pTile;
            dwDraw |= CVIDPAL_IMAGE_TINT;
            break;
        case VARIANT_PLAIN:
            pImage = pTile;
            dwDraw |= CVIDPAL_MODE_TINT;
            break;
        case VARIANT_ALTERNATE_TINTED:
            pImage = pTile->m_pAlternate;
            dwDraw |= CVIDPAL_IMAGE_TINT;
            break;
        case VARIANT_ALTERNATE_PLAIN:
            pImage = pTile->m_pAlternate;
            dwDraw |= CVIDPAL_MODE_TINT;
            break;
        default:
            PlatformLogOnce("Tile variant %u does not exist; the tile is not drawn", nVariant);
            return FALSE;
    }
    if (pImage == nullptr) {
        // Only the tiles of a pair of sets have an alternate.
        pImage = pTile;
    }
    const RECT rTile = {0, 0, TILE, TILE};
    m_cVidTile.SetRes(pImage);
    m_cVidTile.SetTintColor(m_rgbTint);
    // A negative nStencil means no stencil. A stencil tile that cannot be found is treated the
    // same way, and the whole image is drawn.
    CTileSetTile* pStencil = nStencil >= 0 ? GetTile(nStencil) : nullptr;
    const BOOL bDrawn = pStencil != nullptr ? m_cVidTile.RenderStencil(pSurface, 0, 0, pStencil, rTile, dwDraw)
                                            : m_cVidTile.Render(pSurface, 0, 0, rTile, dwDraw);
    // One m_cVidTile serves the whole set, so its resource is detached before either outcome
    // returns.
    m_cVidTile.SetRes(nullptr);
    if (!bDrawn) return FALSE;
    // Drawn last, as the image would otherwise cover the fog.
    CVisibilityMap::DrawFogCell(pSurface, pFogStamp);
    return TRUE;
}

// Copies a 64 by 64 picture to the target, cutting the source rectangle by hand to fit rClip. A
// tile that lies outside the clip counts as success, since there is nothing to draw.
BOOL CTileSet::BltTile(CVidMode* pMode, IDirectDrawSurface* pSource, int nSurface, const RECT& rClip, LONG x, LONG y,
                       DWORD dwFlags, DWORD nColorKey) {
    IDirectDrawSurface* pDest = pMode != nullptr ? pMode->GetSurface(static_cast<UINT>(nSurface)) : nullptr;
    if (pSource == nullptr || pDest == nullptr) return FALSE;
    // A tile that just touches the left or top edge, such as x = rClip.left - 64, passes this
    // test; its source rectangle becomes empty and the later check returns.
    if (x + TILE < rClip.left || x >= rClip.right || y + TILE < rClip.top || y >= rClip.bottom) return TRUE;
    RECT rSource = {0, 0, TILE, TILE};
    // With rClip.left = 0 and x = -10, the copy starts at source column 10 and target column 0,
    // leaving 54 columns.
    if (x < rClip.left) {
        rSource.left = rClip.left - x;
        x = rClip.left;
    }
    if (y < rClip.top) {
        rSource.top = rClip.top - y;
        y = rClip.top;
    }
    // Relies on x and rSource.left being already adjusted for the left edge. With x = 60 and
    // rClip.right = 100, the source ends at column 40.
    if (x + (rSource.right - rSource.left) > rClip.right) rSource.right = rSource.left + rClip.right - x;
    if (y + (rSource.bottom - rSource.top) > rClip.bottom) rSource.bottom = rSource.top + rClip.bottom - y;
    if (rSource.right <= rSource.left || rSource.bottom <= rSource.top) return TRUE;
    DWORD dwBlt = DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY;
    if ((dwFlags & RENDER_KEYED) != 0) {
        // Low and high value are equal, so exactly one colour is transparent.
        DDCOLORKEY key = {nColorKey, nColorKey};
        pSource->SetColorKey(DDCKEY_SRCBLT, &key);
        dwBlt = DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY;
    }
    return pMode->BltFastRetry(pDest, static_cast<DWORD>(x), static_cast<DWORD>(y), pSource, &rSource, dwBlt) == DD_OK;
}

// Darkens a cell without any tile image. Unlike BltTile, it returns FALSE when the cell lies
// outside the clip.
BOOL CTileSet::RenderBlackTile(CVidMode* pMode, int nSurface, const RECT& rClip, LONG x, LONG y) {
    if (pMode == nullptr) return FALSE;
    if (g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated()) {
        static const BYTE s_aDark[4] = {0x0F, 0x0F, 0x0F, 0x0F};
        const RECT rTile = {x, y, x + TILE, y + TILE};
        RECT r;
        if (!IntersectRect(&r, &rTile, &rClip)) return FALSE;
        // The quads are positioned by the whole tile, so the scissor is what confines them to the
        // visible part r. It is switched off again afterwards so that later drawing is not cut.
        SetScissor3d(r);
        EnableScissor3d();
        CVisibilityMap::DrawFogQuads(x, y, rClip, s_aDark);
        DisableScissor3d();
        return TRUE;
    }
    const RECT rTile = {x, y, x + TILE, y + TILE};
    RECT r;
    if (!IntersectRect(&r, &rTile, &rClip)) return FALSE;
    pMode->FillRect(static_cast<UINT>(nSurface), pMode->ApplyBrightnessCorrection(RGB_BLACK_TILE), 0, &r);
    return TRUE;
}

// Adds a holder to the tile's cache slot, allocating the slot on first use. Returns -1 without a
// tile or cache, 0 if the cache is full, and otherwise the number of holders, which is 1 for a new
// slot.
LONG CTileSet::AcquireTile(LONG nTile) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr || m_pTileCache == nullptr) return -1;
    if (pTile->m_nCacheSlot < 0) {
        // A new slot's surface still shows whatever was drawn there before, so the tile must be
        // redrawn. Allocate stores the slot number in the tile itself.
        pTile->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
        return m_pTileCache->Allocate(this, nTile) >= 0 ? 1 : 0;
    }
    m_pTileCache->AddHolder(pTile->m_nCacheSlot);
    return m_pTileCache->GetHolders(pTile->m_nCacheSlot);
}

// Undoes one AcquireTile. With two holders the first call returns 1 and keeps the slot; the second
// returns 0 and frees it.
LONG CTileSet::ReleaseTile(LONG nTile) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr || m_pTileCache == nullptr || pTile->m_nCacheSlot < 0) return -1;
    const LONG nLeft = m_pTileCache->RemoveHolder(pTile->m_nCacheSlot);
    if (nLeft <= 0) m_pTileCache->Free(pTile->m_nCacheSlot);
    return nLeft < 0 ? 0 : nLeft;
}

// Only marks the pictures stale; slots and holders stay, and RenderTile redraws each cached tile
// when it is next shown.
void CTileSet::InvalidateTiles() {
    for (LONG i = 0; i < m_nTiles; i++) {
        if (m_pTiles[i] != nullptr) m_pTiles[i]->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
    }
}

BOOL CTileSet::GetTileStamp(LONG nTile, BYTE* pStamp) const {
    const CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr || pStamp == nullptr) return FALSE;
    std::memcpy(pStamp, pTile->m_fogStamp, 4);
    return TRUE;
}

// Leaves FLAG_CURRENT alone, so a tile that is current counts as already drawn with this fog.
BOOL CTileSet::SetTileStamp(LONG nTile, const BYTE* pStamp) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr || pStamp == nullptr) return FALSE;
    std::memcpy(pTile->m_fogStamp, pStamp, 4);
    return TRUE;
}

// Here nVariant works as a bit mask: bit 0 asks for the tile's own image, bits 1 and 2 for the
// alternate. Thus 1 requests the first, 2 or 4 the second, and 3 both. A missing alternate is
// skipped and the call still returns TRUE.
BOOL CTileSet::RequestTile(LONG nTile, BYTE nVariant, DWORD nPriority) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr) return FALSE;
    if ((nVariant & 1) != 0) {
        pTile->SetPriority(nPriority);
        pTile->Request();
    }
    if ((nVariant & 6) != 0 && pTile->m_pAlternate != nullptr) {
        pTile->m_pAlternate->SetPriority(nPriority);
        pTile->m_pAlternate->Request();
    }
    return TRUE;
}

// Reads nVariant by the same bits as RequestTile, so passing the same value withdraws what was
// asked for.
BOOL CTileSet::CancelTileRequest(LONG nTile, BYTE nVariant) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pTile == nullptr) return FALSE;
    if ((nVariant & 1) != 0) pTile->CancelRequest();
    if ((nVariant & 6) != 0 && pTile->m_pAlternate != nullptr) pTile->m_pAlternate->CancelRequest();
    return TRUE;
}
