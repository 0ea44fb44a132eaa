// The game's pool of tile images: one 64 by 64 surface (a texture on the
// OpenGL road) per entry, made by the video mode. The area views take an
// entry for each tile they show, keep its finished picture there (tinted,
// stencilled, fogged) and redraw it only when it goes stale; a tile shown by
// several cells holds one entry with one holder per cell. Every area view
// shares the one cache of the game object.
//
// Threads: main thread only (the render pass and area loading).
#pragma once

#include <vector>

#include "WinTypes.h"

class CTileSet;
class CVidMode;
class CVidVnt;
class IDirectDrawSurface;

class CVRamTileCache {
public:
    // The texture name of entry 0 on the OpenGL road.
    static constexpr DWORD FIRST_TEXTURE = 8;

    CVRamTileCache();
    ~CVRamTileCache();
    CVRamTileCache(const CVRamTileCache&) = delete;
    CVRamTileCache& operator=(const CVRamTileCache&) = delete;

    // One free entry per tile surface of the mode; FALSE when the mode has
    // none.
    BOOL Init(CVidMode* pMode);
    // The lowest free entry, now held once by the set's tile; -1 when all are
    // taken or without a set.
    LONG Allocate(CTileSet* pSet, LONG nTile);
    // The owning tile forgets the entry; FALSE outside the entries.
    BOOL Free(LONG nEntry);
    void ClearAll();
    // Every held entry's picture is drawn afresh next time.
    void InvalidateAll();
    void Destroy();

    LONG GetCount() const { return static_cast<LONG>(m_aEntries.size()); }
    // The surface of an entry, asked of the mode each time since the mode
    // makes its surfaces anew when the display changes; a new surface holds
    // no picture yet, so its tile is drawn afresh. Null on the OpenGL road,
    // which has textures, and for an entry the mode no longer has.
    IDirectDrawSurface* GetSurface(LONG nEntry);
    LONG GetHolders(LONG nEntry) const;
    void AddHolder(LONG nEntry);
    // Holders left after one fewer.
    LONG RemoveHolder(LONG nEntry);
    LONG GetUsedCount() const;

private:
    struct SEntry {
        LONG nTile = -1;
        LONG nHolders = 0;
        CTileSet* pSet = nullptr;
        // The surface the entry's picture was last found on.
        IDirectDrawSurface* pSurface = nullptr;
    };
    std::vector<SEntry> m_aEntries;
    CVidVnt* m_pMode;
    // Where the search for a free entry starts: no entry below it is free.
    LONG m_nFirstFree;
};
