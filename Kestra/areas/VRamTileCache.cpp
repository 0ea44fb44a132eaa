/*
 * Hands out the video mode's tile surfaces as numbered slots, each tied to one tile of one set and
 * counted by holders. Entry and tile point at each other: the entry stores set and tile number,
 * the tile stores its slot, and Allocate and Free change both together. Init must succeed before
 * slots can be given out, and a set has to give back its slots before it goes away.
 */
#include "areas/VRamTileCache.h"

#include "TkTalvik.h"
#include "areas/TileSet.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

CVRamTileCache::CVRamTileCache() : m_pMode(nullptr), m_nFirstFree(0) {}

CVRamTileCache::~CVRamTileCache() { Destroy(); }

// Starts over, dropping earlier slots. Under 3D acceleration m_pMode stays null: slots are still
// counted and handed out, but GetSurface returns null for them.
BOOL CVRamTileCache::Init(CVidMode* pMode) {
    Destroy();
    CVidVnt* pVnt = dynamic_cast<CVidVnt*>(pMode);
    if (pVnt == nullptr || pVnt->GetTileSurfaceCount() <= 0) return FALSE;
    const BOOL b3d = g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated();
    if (!b3d && pVnt->m_pTileSurfaces == nullptr) return FALSE;
    m_pMode = b3d ? nullptr : pVnt;
    m_aEntries.assign(static_cast<size_t>(pVnt->GetTileSurfaceCount()), SEntry());
    m_nFirstFree = 0;
    return TRUE;
}

// m_nFirstFree is a lower bound: the entries before it are taken. If 0 to 4 are in use the search
// starts at 5, and once the cache is full it equals the count, so further calls fail at once until
// Free lowers it.
LONG CVRamTileCache::Allocate(CTileSet* pSet, LONG nTile) {
    if (pSet == nullptr) return -1;
    for (LONG i = m_nFirstFree; i < GetCount(); i++) {
        SEntry& e = m_aEntries[static_cast<size_t>(i)];
        if (e.pSet != nullptr) continue;
        e.pSet = pSet;
        e.nTile = nTile;
        e.nHolders = 1;
        m_nFirstFree = i + 1;
        CTileSetTile* pTile = pSet->GetTile(nTile);
        if (pTile != nullptr) pTile->m_nCacheSlot = i;
        return i;
    }
    m_nFirstFree = GetCount();
    return -1;
}

BOOL CVRamTileCache::Free(LONG nEntry) {
    if (nEntry < 0 || nEntry >= GetCount()) return FALSE;
    SEntry& e = m_aEntries[static_cast<size_t>(nEntry)];
    if (e.pSet != nullptr) {
        CTileSetTile* pTile = e.pSet->GetTile(e.nTile);
        // The tile is detached only if it still names this slot, so a tile that has moved to
        // another one keeps it.
        if (pTile != nullptr && pTile->m_nCacheSlot == nEntry) pTile->m_nCacheSlot = -1;
    }
    // The surface pointer outlives the reset, so GetSurface does not take the slot's unchanged
    // surface for a new one.
    IDirectDrawSurface* pSurface = e.pSurface;
    e = SEntry();
    e.pSurface = pSurface;
    if (nEntry < m_nFirstFree) m_nFirstFree = nEntry;
    return TRUE;
}

void CVRamTileCache::ClearAll() {
    for (LONG i = 0; i < GetCount(); i++) {
        if (m_aEntries[static_cast<size_t>(i)].pSet != nullptr) Free(i);
    }
    m_nFirstFree = 0;
}

void CVRamTileCache::InvalidateAll() {
    for (const SEntry& e : m_aEntries) {
        if (e.pSet == nullptr) continue;
        CTileSetTile* pTile = e.pSet->GetTile(e.nTile);
        if (pTile != nullptr) pTile->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
    }
}

// ClearAll comes first so that tiles forget their slot numbers before the entries vanish; the sets
// must therefore still exist.
void CVRamTileCache::Destroy() {
    ClearAll();
    m_aEntries.clear();
    m_pMode = nullptr;
    m_nFirstFree = 0;
}

IDirectDrawSurface* CVRamTileCache::GetSurface(LONG nEntry) {
    if (m_pMode == nullptr || nEntry < 0 || nEntry >= GetCount() || nEntry >= m_pMode->m_nTileSurfaces) {
        return nullptr;
    }
    IDirectDrawSurface* pSurface = m_pMode->GetTileSurface(static_cast<int>(nEntry));
    SEntry& e = m_aEntries[static_cast<size_t>(nEntry)];
    // A different surface no longer holds the tile's picture, so the tile is marked stale and
    // RenderTile draws it again.
    if (pSurface != e.pSurface) {
        e.pSurface = pSurface;
        CTileSetTile* pTile = e.pSet != nullptr ? e.pSet->GetTile(e.nTile) : nullptr;
        if (pTile != nullptr) pTile->m_nFlags &= static_cast<BYTE>(~CTileSetTile::FLAG_CURRENT);
    }
    return pSurface;
}

LONG CVRamTileCache::GetHolders(LONG nEntry) const {
    if (nEntry < 0 || nEntry >= GetCount()) return 0;
    return m_aEntries[static_cast<size_t>(nEntry)].nHolders;
}

void CVRamTileCache::AddHolder(LONG nEntry) {
    if (nEntry >= 0 && nEntry < GetCount()) m_aEntries[static_cast<size_t>(nEntry)].nHolders++;
}

// Stops at 0 and does not free the slot; the caller does that when the result is 0. A bad slot
// number gives -1.
LONG CVRamTileCache::RemoveHolder(LONG nEntry) {
    if (nEntry < 0 || nEntry >= GetCount()) return -1;
    SEntry& e = m_aEntries[static_cast<size_t>(nEntry)];
    if (e.nHolders > 0) e.nHolders--;
    return e.nHolders;
}

LONG CVRamTileCache::GetUsedCount() const {
    LONG n = 0;
    for (const SEntry& e : m_aEntries) n += e.pSet != nullptr ? 1 : 0;
    return n;
}
