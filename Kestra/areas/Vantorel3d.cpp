// The OpenGL road of the area view: tiles are textured quads, each cached
// tile keeping its uploaded picture in its own texture and an uncached one
// going through the FX texture; the fog of war is drawn over each tile as
// shaded quads, and the area light over the whole view at the end of the
// frame. An object's ground glow is a cell drawn through the FX chain.
#include <algorithm>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVidVnt.h"
#include "video/image/TkVidCell.h"

namespace {

const DWORD FX_TEXTURE = 2;
const LONG TILE = 64;
// The ground glow's cell: sequence 0 holds a frame for every five pixels of
// glow width, from 3 on.
const char* const GLOW_CELL = "GRNDGLOW";
const LONG GLOW_FRAME_STEP = 5;
const LONG GLOW_FRAME_FIRST = 3;
// Channels of the glow this dim or dimmer add nothing worth a draw.
const LONG GLOW_FLOOR = 64;

LONG Channel(DWORD rgb, int c) { return static_cast<LONG>((rgb >> (8 * c)) & 0xFF); }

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

BOOL CVantorel::PrepareFxSurfaceWithGlow3d(const RECT& rFx, int nDestSurface, const POINT& ptPos, const POINT& ptCenter,
                                           const SIZE& sizeGlow, DWORD rgbGlow, DWORD rgbLight, DWORD dwFlags) {
    if ((rgbGlow & 0xFFFFFF) != 0 && m_pVidMode != nullptr) {
        // The ground under the object is already lit by the area's light:
        // the glow makes up what the light takes away.
        const DWORD rgbTint = m_pVidMode->m_nTintColor & 0xFFFFFF;
        if (rgbTint != RGB_WHITE) {
            const LONG r = (Channel(rgbLight, 0) * Channel(rgbTint, 0)) >> 8;
            const LONG g = Channel(rgbLight, 1) * Channel(rgbTint, 1) / 256;
            const LONG b = Channel(rgbLight, 2) * Channel(rgbTint, 2) / 256;
            rgbLight = static_cast<DWORD>(r | (g << 8) | (b << 16));
        }
        DWORD rgbCell = 0;
        for (int c = 0; c < 3; c++) {
            LONG g = std::min<LONG>(Channel(rgbGlow, c) + (255 - Channel(rgbLight, c)) / 2, 255);
            if (g <= GLOW_FLOOR) g = 0;
            rgbCell |= static_cast<DWORD>(g) << (8 * c);
        }
        if (rgbCell != 0) DrawGroundGlowCell3d(nDestSurface, ptPos, sizeGlow, rgbCell, dwFlags | CVIDCELL_BLEND);
    }
    const DWORD dwObject = dwFlags | FX_COPY_BACKGROUND;
    return PrepareFxSurface(rFx, dwObject, nDestSurface, ptPos, ptCenter) && LockFxSurface(rFx, dwObject);
}

void CVantorel::DrawGroundGlowCell3d(int nDestSurface, const POINT& ptPos, const SIZE& sizeGlow, DWORD rgbCell,
                                     DWORD dwFlags) {
    CVidCell cGlow;
    cGlow.SetResRef(CResRef(GLOW_CELL), FALSE, TRUE);
    if (cGlow.GetResCell() == nullptr) {
        PlatformLogOnce("The ground glow's cell %s is missing; objects glow on the software road only", GLOW_CELL);
        return;
    }
    cGlow.SetSequence(0);
    cGlow.SetFrame(static_cast<SHORT>((sizeGlow.cx - GLOW_FRAME_FIRST) / GLOW_FRAME_STEP));
    POINT ptFrame = {0, 0};
    SIZE sizeFrame = {0, 0};
    if (!cGlow.GetCurrentFrameCenter(&ptFrame, FALSE) || !cGlow.GetCurrentFrameDimensions(&sizeFrame, FALSE)) return;
    cGlow.SetTintColor(rgbCell);
    const RECT rCell = {0, 0, sizeFrame.cx, sizeFrame.cy};
    const RECT rArea = {ptPos.x - ptFrame.x, ptPos.y - ptFrame.y, ptPos.x - ptFrame.x + sizeFrame.cx,
                        ptPos.y - ptFrame.y + sizeFrame.cy};
    if (!PrepareFxSurface(rCell, dwFlags, nDestSurface, ptPos, ptFrame) || !LockFxSurface(rCell, dwFlags)) return;
    RenderCellOnFx(&cGlow, ptFrame.x, ptFrame.y, dwFlags, 0);
    RenderClippingPolysOnFx(ptPos.x, ptPos.y, 0, ptFrame, rArea, FALSE, dwFlags);
    UnlockFxSurface(dwFlags, nullptr, 0);
    BltFxToBack(nDestSurface, rCell, ptPos.x, ptPos.y, ptFrame.x, ptFrame.y, dwFlags);
}
