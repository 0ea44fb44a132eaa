// The tiles of one overlay of an area's tile layout: one resource object per
// tile of a tile-set resource (type 1003), each read on its own when it is
// drawn, and for the overlays that rain changes a second, alternate tile from
// the tile set named like the first with "R" appended. The view owns one set
// per overlay it draws (0 to 4).
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"
#include "res/types/TkResMosaic.h"
#include "video/image/TkVidTile.h"

class CVRamTileCache;
class CVidMode;
class IDirectDrawSurface;

// A tile of a tile set: a tile resource named and located by its set rather
// than found through the key table.
class CTileSetTile : public CResTile {
public:
    // Flag bits.
    static constexpr BYTE FLAG_CURRENT = 0x02;

    explicit CTileSetTile(BYTE nFlags);
    ~CTileSetTile() override;
    CTileSetTile(const CTileSetTile&) = delete;
    CTileSetTile& operator=(const CTileSetTile&) = delete;

    // The locators of the tile and of its alternate (0: none, and no
    // alternate tile is made).
    void SetIDs(DWORD nPrimaryID, DWORD nAlternateID);
    void SetResRefs(const CResRef& cPrimary, const CResRef& cAlternate);

    // The tile cache entry holding this tile's drawn image; -1 none.
    LONG m_nCacheSlot;
    // The fog with which the cached image was drawn.
    BYTE m_fogStamp[4];
    // Owned; only tiles of a pair of sets have one.
    CResTile* m_pAlternate;
    BYTE m_nFlags;
};

class CTileSet {
public:
    // More tiles than a locator can number are never made.
    static constexpr DWORD MAX_TILES = 0x4000;
    // Unloading pauses after this many tiles, so that freeing a large area
    // leaves the other threads their turn.
    static constexpr LONG UNLOAD_BATCH = 700;
    static constexpr DWORD UNLOAD_PAUSE_MS = 60;

    CTileSet();
    ~CTileSet();
    CTileSet(const CTileSet&) = delete;
    CTileSet& operator=(const CTileSet&) = delete;

    // One tile object per tile of the resource (of the alternate one when a
    // pair is given, every tile then with its alternate); FALSE, with the set
    // left empty, when the resource has no tiles.
    BOOL Load(DWORD nPrimaryID, const CResRef& cPrimary, DWORD nAlternateID, const CResRef& cAlternate);
    // Frees every tile, pausing between batches.
    void Unload();

    // Drawing flags: an overlay was drawn beneath (bit 0 the colour key,
    // bit 1 the see-through pixels of the stencil).
    static constexpr DWORD RENDER_KEYED = 0x1;
    static constexpr DWORD RENDER_OVER_OVERLAY = 0x2;
    // Variants: 0 primary tinted, 1 primary as it is, 2 alternate tinted,
    // 4 alternate as it is.
    static constexpr BYTE VARIANT_TINTED = 0;
    static constexpr BYTE VARIANT_PLAIN = 1;
    static constexpr BYTE VARIANT_ALTERNATE_TINTED = 2;
    static constexpr BYTE VARIANT_ALTERNATE_PLAIN = 4;

    // Draws tile nTile at (x, y) of surface nSurface, clipped, through its
    // cache slot (redrawn when stale) or, without one, through the FX
    // surface; the fog stamp's four codes darken it. FALSE for a tile the set
    // does not have or without a mode.
    BOOL RenderTile(CVidMode* pMode, int nSurface, LONG nTile, LONG nStencil, const RECT& rClip, LONG x, LONG y,
                    const BYTE* pFogStamp, DWORD dwFlags, DWORD nColorKey, BYTE nVariant);
    // The 64 by 64 square in the dark fog colour, clipped; FALSE when
    // nothing of it is inside.
    static BOOL RenderBlackTile(CVidMode* pMode, int nSurface, const RECT& rClip, LONG x, LONG y);
    // The tile's image (variant, stencil, fog) into the surface's top-left
    // 64 by 64 pixels.
    BOOL DrawTileToSurface(IDirectDrawSurface* pSurface, CTileSetTile* pTile, LONG nStencil, const BYTE* pFogStamp,
                           BYTE nVariant, DWORD dwFlags);
    // Copies the 64 by 64 image to the destination, clipped.
    static BOOL BltTile(CVidMode* pMode, IDirectDrawSurface* pSource, int nSurface, const RECT& rClip, LONG x, LONG y,
                        DWORD dwFlags, DWORD nColorKey);

    // ---- The OpenGL road (Vantorel3d.cpp) ----
    BOOL RenderTile3d(CVidMode* pMode, LONG nTile, LONG nStencil, const RECT& rClip, LONG x, LONG y,
                      const BYTE* pFogStamp, DWORD dwFlags, BYTE nVariant);
    BOOL UploadTileTexture(DWORD nTexture, CTileSetTile* pTile, LONG nStencil, const BYTE* pFogStamp, BYTE nVariant,
                           DWORD dwFlags);
    void DrawTileQuad(DWORD nTexture, const RECT& rClip, LONG x, LONG y, const BYTE* pFogStamp, DWORD dwFlags);

    // ---- Cache slots and background requests ----
    // Holders of the tile's slot after one more; 0 when the cache is full
    // (the tile is then drawn without a slot), -1 on bad input.
    LONG AcquireTile(LONG nTile);
    // Holders left; the slot is freed at 0. -1 without a slot or on bad input.
    LONG ReleaseTile(LONG nTile);
    // Every tile's image is drawn afresh next time.
    void InvalidateTiles();
    BOOL GetTileStamp(LONG nTile, BYTE* pStamp) const;
    BOOL SetTileStamp(LONG nTile, const BYTE* pStamp);
    // Bit 0 the primary image, bits 1 and 2 the alternate one.
    BOOL RequestTile(LONG nTile, BYTE nVariant, DWORD nPriority);
    BOOL CancelTileRequest(LONG nTile, BYTE nVariant);

    LONG GetTileCount() const { return m_nTiles; }
    // Null outside 0 .. count - 1.
    CTileSetTile* GetTile(LONG n) const { return n >= 0 && n < m_nTiles ? m_pTiles[n] : nullptr; }

    // A drawing switch the debug keys invert.
    DWORD m_dwDebugDraw = 0;
    // The light the tiles are drawn in; white at first.
    DWORD m_rgbTint;
    // Shared, not owned.
    CVRamTileCache* m_pTileCache;
    // The drawer the set points at each tile in turn.
    CVidTile m_cVidTile;

private:
    void FreeTiles(BOOL bPause);

    CTileSetTile** m_pTiles;
    LONG m_nTiles;
};
