// The area view: it scrolls over an area and draws its tiles. It owns the
// area's tile layout while one is attached, and one tile set per overlay it
// draws. What stands here: attaching and detaching a layout, the swap between
// the day and the night layout of an area that has both, what the area's maps
// and queries read (the area's size, which light map the time of day asks
// for, how far day has turned to night) and the flag that has the area place
// the sound listener. Drawing, scrolling and the light effects come with the
// drawing of areas.
//
// Threads: the update thread attaches and detaches while it loads and unloads
// the area (under the area's render lock); the main thread swaps layouts in
// the render pass, under the same lock.
#pragma once

#include "WinTypes.h"

class CGameArea;
class CResWED;
class CTileSet;
class CVRamTileCache;

class CVantorel {
public:
    static constexpr BYTE LIGHT_DAY = 1;
    static constexpr BYTE LIGHT_NIGHT = 2;
    // The tile sets the view draws: the base overlay and four beneath it.
    static constexpr int NUM_TILE_SETS = 5;
    // Which layout is wanted and which attached.
    static constexpr BYTE TILESET_DAY = 1;
    static constexpr BYTE TILESET_NIGHT = 2;
    // The night layout's name is the day layout's with this appended.
    static constexpr char NIGHT_RESREF_SUFFIX = 'N';
    // Rain tile sets are named like the overlay's with this appended.
    static constexpr char RAIN_RESREF_SUFFIX = 'R';
    // Area type bits the view reads.
    static constexpr WORD AREA_TYPE_WEATHER = 0x0004;
    static constexpr WORD AREA_TYPE_EXTENDED_NIGHT = 0x0040;

    // The day state: day light map, full daylight, no layout.
    CVantorel();
    // Detaches a layout still attached.
    ~CVantorel();
    CVantorel(const CVantorel&) = delete;
    CVantorel& operator=(const CVantorel&) = delete;

    // Takes the layout (demanded until detached), sizes the area from its
    // base overlay and makes the five tile sets. FALSE, with a log line and
    // nothing attached, when the layout cannot be read or its base overlay's
    // tile set does not exist; a missing tile set of another overlay leaves
    // that set empty.
    BOOL AttachWED(CResWED* pResWED, WORD wAreaType, BYTE nTileSet);
    // Gives back the demand and the tile sets; FALSE when nothing was
    // attached. The area releases the resource object itself.
    BOOL DetachWED();
    // FALSE for a null cache; the view and its tile sets draw through it.
    BOOL SetTileCache(CVRamTileCache* pTileCache);
    // The day or night layout, whichever the time of day wants, when the
    // area has both: detaches the one attached, attaches the other and binds
    // the area's tiled objects to it. A night layout that does not exist
    // keeps the day one (logged once). Run by the render pass before it
    // draws.
    void SwapTileLayout();
    // Moves the cached picture of a tile to another tile number, when a
    // tiled object changes its look.
    void SwapCachedTile(LONG nFrom, LONG nTo);

    CTileSet* GetTileSet(int n) const { return n >= 0 && n < NUM_TILE_SETS ? m_pTileSets[n] : nullptr; }
    CResWED* GetResWED() const { return m_pResWED; }
    BOOL IsWEDAttached() const { return m_bWEDAttached; }

    // The owning area.
    CGameArea* m_pArea;
    // Owned, while a layout is attached.
    CTileSet* m_pTileSets[NUM_TILE_SETS];
    CResWED* m_pResWED;
    // Shared, not owned.
    CVRamTileCache* m_pTileCache;
    // Set: the next frame gives back every cached tile before it draws.
    BOOL m_bRefreshTiles;
    // Nothing is drawn while clear.
    BOOL m_bViewReady;
    BOOL m_bWEDAttached;
    // The base overlay's size in cells.
    LONG m_nWidthTiles;
    LONG m_nHeightTiles;
    // The area's size in pixels (its tile layout's cells times 64).
    LONG m_nAreaWidth;
    LONG m_nAreaHeight;
    WORD m_wAreaType;
    BYTE m_nTileSetWanted;
    BYTE m_nTileSetLoaded;
    // Bit 0 the day light map applies, bit 1 the night one.
    BYTE m_nLightState;
    // 255 by day, 0 by night, stepped at dawn and dusk: how much of the day
    // light map a point's tint takes.
    BYTE m_nDaylight;
    // Set when the view moved, or when a viewer first sees the area while the
    // listener has no place; the view's per-tick work then has the area place
    // the sound listener.
    BOOL m_bPositionChanged;

private:
    // The tile set of an overlay, loaded from the layout's record.
    BOOL LoadTileSet(int nOverlay, CTileSet* pSet, BOOL bRequired);
};
