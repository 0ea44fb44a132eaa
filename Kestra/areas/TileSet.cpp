/*
 * Builds and frees a tile set as an array of tile objects, one per tile of a TIS resource,
 * optionally pairing each with an alternate image from a second resource. Load empties the set
 * before filling it, and the destructor goes through Unload. Tiles that hold a slot in the video
 * tile cache give it back before they are deleted.
 */
#include "areas/TileSet.h"

#include <cstring>
#include <new>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "areas/VRamTileCache.h"

namespace {

// The tile number travels in the low 14 bits of a tile's locator.
const DWORD TILE_INDEX_MASK = 0x3FFF;

// Answers 0 for an absent resource too, so Load needs only one test.
DWORD TileCountOf(DWORD nID, const CResRef& cName) {
    if (g_pTalvik == nullptr || nID == 0 || nID == CRES_ID_NONE) return 0;
    return g_pTalvik->cDimm.GetTileCount(nID, cName, CRES_TYPE_TIS);
}

}  // namespace

CTileSetTile::CTileSetTile(BYTE nFlags) : m_nCacheSlot(-1), m_pAlternate(nullptr), m_nFlags(nFlags) {
    memset(m_fogStamp, 0, sizeof(m_fogStamp));
}

CTileSetTile::~CTileSetTile() { delete m_pAlternate; }

// The alternate exists only once a nonzero alternate ID has been given. SetIDs therefore has to
// run before SetResRefs, which skips a missing alternate.
void CTileSetTile::SetIDs(DWORD nPrimaryID, DWORD nAlternateID) {
    SetID(nPrimaryID);
    if (nAlternateID == 0) return;
    if (m_pAlternate == nullptr) m_pAlternate = new (std::nothrow) CResTile();
    if (m_pAlternate != nullptr) m_pAlternate->SetID(nAlternateID);
}

void CTileSetTile::SetResRefs(const CResRef& cPrimary, const CResRef& cAlternate) {
    SetResRef(cPrimary);
    if (m_pAlternate != nullptr) m_pAlternate->SetResRef(cAlternate);
}

CTileSet::CTileSet() : m_rgbTint(0x00FFFFFF), m_pTileCache(nullptr), m_pTiles(nullptr), m_nTiles(0) {}

CTileSet::~CTileSet() { Unload(); }

void CTileSet::FreeTiles(BOOL bPause) {
    for (LONG i = 0; i < m_nTiles; i++) {
        CTileSetTile* pTile = m_pTiles[i];
        if (pTile != nullptr && pTile->m_nCacheSlot >= 0 && m_pTileCache != nullptr) {
            // The slot goes back while the tile is still alive, because the cache's Free finds the
            // tile through this set and writes to its m_nCacheSlot.
            m_pTileCache->Free(pTile->m_nCacheSlot);
        }
        delete pTile;
        // Pauses after the last tile of a full batch: a batch of 100 would pause after indexes 99,
        // 199 and so on.
        if (bPause && i % UNLOAD_BATCH == UNLOAD_BATCH - 1) Sleep(UNLOAD_PAUSE_MS);
    }
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_nTiles = 0;
}

void CTileSet::Unload() { FreeTiles(TRUE); }

BOOL CTileSet::Load(DWORD nPrimaryID, const CResRef& cPrimary, DWORD nAlternateID, const CResRef& cAlternate) {
    FreeTiles(FALSE);
    const BOOL bPair = nAlternateID != 0 && nAlternateID != CRES_ID_NONE;
    // For a pair, the alternate's tile count sizes the set.
    DWORD nCount = bPair ? TileCountOf(nAlternateID, cAlternate) : TileCountOf(nPrimaryID, cPrimary);
    if (nCount == 0) return FALSE;
    if (nCount > MAX_TILES) {
        PlatformLog("Tile set %s claims %u tiles; only the first %u can be reached",
                    static_cast<LPCSTR>((bPair ? cAlternate : cPrimary).GetResRefString()), nCount, MAX_TILES);
        nCount = MAX_TILES;
    }
    m_pTiles = new (std::nothrow) CTileSetTile*[nCount]();
    if (m_pTiles == nullptr) {
        PlatformLog("Tile set %s: no memory for %u tiles", static_cast<LPCSTR>(cPrimary.GetResRefString()), nCount);
        return FALSE;
    }
    // Keeps the resource part of the ID and clears the tile number: 0x104005 gives the base
    // 0x104000, and tile 3 then gets 0x104003.
    const DWORD nPrimaryBase = nPrimaryID & ~TILE_INDEX_MASK;
    const DWORD nAlternateBase = nAlternateID & ~TILE_INDEX_MASK;
    for (DWORD i = 0; i < nCount; i++) {
        CTileSetTile* pTile = new (std::nothrow) CTileSetTile(0);
        // Running out of memory keeps the tiles made so far. m_nTiles counts just those, and Load
        // still succeeds if there is at least one.
        if (pTile == nullptr) break;
        pTile->SetIDs(nPrimaryBase | i, bPair ? (nAlternateBase | i) : 0);
        pTile->SetResRefs(cPrimary, cAlternate);
        m_pTiles[m_nTiles++] = pTile;
    }
    return m_nTiles > 0;
}
