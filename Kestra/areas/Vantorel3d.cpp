// The OpenGL road of the area view: tiles are textured quads, each cached
// tile keeping its uploaded picture in its own texture and an uncached one
// going through the FX texture; the fog of war is drawn over each tile as
// shaded quads, and the area light over the whole view at the end of the
// frame.
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVidVnt.h"

namespace {

const DWORD FX_TEXTURE = 2;
const LONG TILE = 64;

}  // namespace

BOOL CTileSet::RenderTile3d(CVidMode* pMode, LONG nTile, LONG nStencil, const RECT& rClip, LONG x, LONG y,
                            const BYTE* pFogStamp, DWORD dwFlags, BYTE nVariant) {
    CTileSetTile* pTile = GetTile(nTile);
    if (pMode == nullptr || pTile == nullptr) return FALSE;
    if (std::memcmp(pTile->m_fogStamp, pFogStamp, 4) != 0) {
        pTile->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
    }
    if (pTile->m_nCacheSlot >= 0 && m_pTileCache != nullptr) {
        const DWORD nTexture = static_cast<DWORD>(pTile->m_nCacheSlot) + CVRamTileCache::FIRST_TEXTURE;
        if ((pTile->m_nFlags & CTileSetTile::FLAG_CURRENT) == 0) {
            if (!UploadTileTexture(nTexture, pTile, nStencil, pFogStamp, nVariant, dwFlags)) return FALSE;
            pTile->m_nFlags |= CTileSetTile::FLAG_CURRENT;
            std::memcpy(pTile->m_fogStamp, pFogStamp, 4);
        }
        DrawTileQuad(nTexture, rClip, x, y, pFogStamp, dwFlags);
        return TRUE;
    }
    if (!UploadTileTexture(FX_TEXTURE, pTile, nStencil, pFogStamp, nVariant, dwFlags)) return FALSE;
    DrawTileQuad(FX_TEXTURE, rClip, x, y, pFogStamp, dwFlags);
    // The tile made the FX texture a tile's size: the objects drawn next
    // compose in all of it.
    CVidTile::RestoreFxTexture3d();
    return TRUE;
}

BOOL CTileSet::UploadTileTexture(DWORD nTexture, CTileSetTile* pTile, LONG nStencil, const BYTE* /*pFogStamp*/,
                                 BYTE nVariant, DWORD dwFlags) {
    BYTE nAlpha = 255;
    DWORD dwUpload = 0;
    if ((dwFlags & RENDER_OVER_OVERLAY) != 0) {
        nAlpha = 128;
        if (nStencil < 0) dwUpload = CVIDTILE_DITHER;
    }
    CResTile* pImage = nullptr;
    switch (nVariant) {
        case VARIANT_TINTED:
        case VARIANT_PLAIN:
            pImage = pTile;
            break;
        case VARIANT_ALTERNATE_TINTED:
        case VARIANT_ALTERNATE_PLAIN:
            pImage = pTile->m_pAlternate != nullptr ? pTile->m_pAlternate : pTile;
            break;
        default:
            PlatformLogOnce("Tile variant %u does not exist; the tile is not drawn", nVariant);
            return FALSE;
    }
    m_cVidTile.SetRes(pImage);
    CTileSetTile* pStencil = nStencil >= 0 ? GetTile(nStencil) : nullptr;
    const BOOL bDone = pStencil != nullptr ? m_cVidTile.UploadStencil3d(nTexture, pStencil, dwUpload, nAlpha)
                                           : m_cVidTile.Upload3d(nTexture, dwUpload, nAlpha);
    m_cVidTile.SetRes(nullptr);
    return bDone;
}

void CTileSet::DrawTileQuad(DWORD nTexture, const RECT& rClip, LONG x, LONG y, const BYTE* pFogStamp, DWORD dwFlags) {
    if (x + TILE < rClip.left || x > rClip.right || y + TILE < rClip.top || y > rClip.bottom) return;
    // The quad and its fog are cut to the rectangle: a view whose width or
    // height is no multiple of a tile ends inside its last column or row,
    // and the rest of that tile lies over the panels beside the view.
    SetScissor3d(rClip);
    EnableScissor3d();
    m_cVidTile.Render3d(nTexture, rClip, x, y, (dwFlags & RENDER_OVER_OVERLAY) != 0 ? CVIDIMG_TRANSLUCENT : 0);
    CVisibilityMap::DrawFogQuads(x, y, rClip, pFogStamp);
    DisableScissor3d();
}
