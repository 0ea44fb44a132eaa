// The walkability grid of an area. The area is cut into search squares of
// 16 by 12 pixels; a square's terrain code comes from the area's search image
// (one palette pixel per square), and what stands on it now (a closed door,
// occupants whose personal space covers it) lives in one cell per square
// beside the image. Movement, doors, the area's line tests and the path
// search ask it what a square costs for a mover of a given size.
//
// Terrain tables are 16 cost bytes indexed by terrain code; 255 is
// impassable. Entry 0 is also what a closed door costs, entry 8 what a square
// outside the grid or under a blocking occupant costs.
//
// Threads: the update thread marks occupants and doors and asks costs; the
// path-search thread copies the cells into its own buffer under the map's lock
// (SnapshotInit) and then reads only that copy. Every write to the cells takes
// the lock so that the copy is always whole; the update thread's own reads
// need none.
#pragma once

#include <atomic>
#include <cstddef>

#include "WinSync.h"
#include "WinTypes.h"
#include "video/image/TkVidBitmap.h"

class CGameArea;

class CSearchBitmap : public CVidBitmap {
public:
    // No grid is wider or higher than this many squares; the path search's
    // snapshot is sized for it.
    static constexpr LONG GRID_ACTUALX = 320;
    static constexpr LONG GRID_ACTUALY = 320;
    static constexpr LONG SQUARE_WIDTH = 16;
    static constexpr LONG SQUARE_HEIGHT = 12;

    // A square's cell: bit 15 a closed door covers it; bits 8..14 count the
    // blocking occupants whose personal space covers it, bits 0..7 the
    // yielding ones. The counters stop at their largest value rather than
    // wrap, so crowds never make a covered square read as free.
    static constexpr WORD CELL_DOOR = 0x8000;
    static constexpr WORD CELL_BLOCKING_SHIFT = 8;
    static constexpr WORD CELL_BLOCKING_MASK = 0x7F00;
    static constexpr WORD CELL_YIELDING_MASK = 0x00FF;
    static constexpr WORD CELL_OCCUPANTS = CELL_BLOCKING_MASK | CELL_YIELDING_MASK;

    static constexpr BYTE COST_IMPASSABLE = 255;
    static constexpr SHORT CODE_DOOR = 0;
    static constexpr SHORT CODE_OUTSIDE = 8;

    CSearchBitmap();
    ~CSearchBitmap();
    CSearchBitmap(const CSearchBitmap&) = delete;
    CSearchBitmap& operator=(const CSearchBitmap&) = delete;

    // Binds the search image of that name (kept demanded until Uninit), takes
    // the grid size from it and makes a fresh cell per square. FALSE, with a
    // log line and no grid, for a missing image, one that is not 4- or 8-bit,
    // or one larger than GRID_ACTUALX by GRID_ACTUALY squares.
    BOOL Load(CGameArea* pArea, const CResRef& cName);
    // The grid of a search image already read, with the same refusals;
    // cName names it in the log.
    BOOL LoadImage(CGameArea* pArea, const CResBitmap& cImage, const CResRef& cName);
    // Frees the cells and gives the image back. The area calls it once no
    // path search uses the area any more.
    void Uninit();

    // The grid in squares; (0, 0) without a loaded image.
    const SIZE& GetGridSize() const { return m_gridSize; }
    BOOL IsInGrid(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < m_gridSize.cx && y < m_gridSize.cy; }
    // The terrain code of a square (0..15); CODE_OUTSIDE outside the grid.
    SHORT GetTerrainCode(LONG x, LONG y) const;
    // The whole cell of a square, 0 outside the grid.
    WORD GetCell(LONG x, LONG y) const;

    // The terrain cost of one square, personal space left out. Outside the
    // grid: code 8 and entry 8. Under a closed door: code 8 with bDoorAsCode8,
    // else code 0, and that entry.
    BYTE GetCost(const POINT& pt, const BYTE* terrainTable, SHORT& nCode, BOOL bDoorAsCode8);
    // What a square costs a mover of personal-space size nSize: 255 when the
    // square or a square of the mover's block is impassable, or when
    // CheckPersonalSpace finds it taken; else the square's cost. bCountYielding
    // makes yielding occupants block too. nCode receives the terrain code.
    BYTE GetCostForSize(const POINT& pt, const BYTE* terrainTable, BYTE nSize, SHORT& nCode, BOOL bCountYielding);
    // Over the mover's block, reading the live cells: entry 0 for the first
    // square under a closed door, entry 8 for the first square with a blocking
    // occupant (or a yielding one, with bCountYielding); 0 when free.
    BYTE CheckPersonalSpace(const POINT& pt, const BYTE* terrainTable, BYTE nSize, BOOL bCountYielding);

    // Marks an occupant over its block of half-width (nSize - 1) / 2, once:
    // nothing while *pMarked is 1 or for a point outside 0..319; sets *pMarked.
    void AddObject(const POINT& pt, BYTE nSize, BOOL bYielding, BYTE* pMarked);
    // The reverse, while *pMarked is 1; clears it.
    void RemoveObject(const POINT& pt, BYTE nSize, BOOL bYielding, BYTE* pMarked);

    // The square nearest (x, y) where a mover of that size fits, searched in
    // rings and first on the side the facing nDirection (0..15) names; (x, y)
    // itself when none is found.
    void GetNearestOpenSquare(POINT& ptResult, LONG x, LONG y, const BYTE* terrainTable, BYTE nSize, SHORT nDirection);

    // A door's squares: marked closed, opened, and whether it may close (no
    // occupant on any of them). Squares outside the grid are passed over.
    void AddDoor(const POINT* pSquares, WORD nSquares);
    void RemoveDoor(const POINT* pSquares, WORD nSquares);
    BOOL CanCloseDoor(const POINT* pSquares, WORD nSquares);

    // How a sight-blocking terrain code blocks: 0 a wall (1), 10 (2), 13 a
    // tall blocker (3). Any other code is refused (logged once a code) as
    // SIGHT_BLOCK_NONE: the square does not block sight.
    static constexpr BYTE SIGHT_BLOCK_NONE = 0;
    static BYTE GetSightBlockKind(SHORT nCode);

    // ---- The path-search thread's snapshot ----
    // How many cells a snapshot of the map takes now (width x height).
    size_t GetSnapshotCells();
    // Copies every cell into the thread's buffer of nSnapshotCells cells
    // under the lock and keeps the request's table, allegiance and size for
    // the snapshot queries. FALSE, keeping nothing, when the map has more
    // cells than the buffer holds.
    BOOL SnapshotInit(const BYTE* terrainTable, WORD* pSnapshotDynamicCost, size_t nSnapshotCells, BYTE nAllegiance,
                      BYTE nPersonalSpace);
    // The cost of a square to the requester from the snapshot: 255 when
    // blocked, yielding occupants adding ten times the square's cost each when
    // bPassYielding; unexplored ground is closed to the good side.
    BYTE GetCostSnapshot(LONG x, LONG y, BOOL bPassYielding);
    // The requester's own marks taken out of the snapshot, and its block's
    // four corners marked again.
    void SnapshotRemoveObject(LONG x, LONG y, BYTE nSize, BOOL bYielding);
    void SnapshotRestoreCorners(LONG x, LONG y, BYTE nSize, BOOL bYielding);

    // The cells, row after row; null before Load.
    WORD* m_pDynamicCost;
    WORD* m_pSnapshotDynamicCost;
    const BYTE* m_pSnapshotTerrainTable;
    CCriticalSection m_searchLock;
    SIZE m_gridSize;
    CGameArea* m_pArea;
    BYTE m_nSnapshotAllegiance;
    BYTE m_nSnapshotPersonalSpace;

private:
    // The centre cost with the terrain-hugging rule of 8-bit images.
    BYTE GetHuggingCost(LONG x, LONG y, const BYTE* terrainTable) const;
    BYTE GetTerrainCost(LONG x, LONG y, const BYTE* terrainTable) const { return terrainTable[GetTerrainCode(x, y)]; }
    // Adds nDelta (+1 or -1) to a counter over a block, clipped to the grid.
    static void ChangeCount(WORD* pCells, const SIZE& gridSize, LONG x, LONG y, BYTE nSize, BOOL bYielding, int nDelta);
    static void ChangeCell(WORD& nCell, BOOL bYielding, int nDelta);

    // The palette index of each square, copied from the image at Load.
    BYTE* m_pTerrain;
    // Whether Load holds a demand of the image.
    BOOL m_bDemanded;
    // Whether the image is 8-bit: the terrain code is then the high nibble
    // and the low nibble the terrain-hugging modifier.
    BOOL m_bModifiers;
    // The game's "Terrain Hugging" option as it stood when the map loaded;
    // the path-search thread reads it too.
    std::atomic<BOOL> m_bTerrainHugging;
};
