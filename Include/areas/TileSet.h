// The tiles of one overlay of an area's tile layout: one resource object per
// tile of a tile-set resource (type 1003), each read on its own when it is
// drawn, and for the overlays that rain changes a second, alternate tile from
// the tile set named like the first with "R" appended. The view owns one set
// per overlay it draws (0 to 4).
#pragma once

#include "WinTypes.h"
#include "res/TkResRef.h"
#include "res/types/TkResMosaic.h"

class CVRamTileCache;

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

    LONG GetTileCount() const { return m_nTiles; }
    // Null outside 0 .. count - 1.
    CTileSetTile* GetTile(LONG n) const { return n >= 0 && n < m_nTiles ? m_pTiles[n] : nullptr; }

    // The light the tiles are drawn in; white at first.
    DWORD m_rgbTint;
    // Shared, not owned.
    CVRamTileCache* m_pTileCache;

private:
    void FreeTiles(BOOL bPause);

    CTileSetTile** m_pTiles;
    LONG m_nTiles;
};
