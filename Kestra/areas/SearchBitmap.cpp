/*
 * Keeps an area's search map as two arrays of one entry per square: the terrain read from a
 * bitmap, and a cell word that packs a door bit with counts of the creatures standing there.
 * Loading fills the first and zeroes the second; after that creatures and doors mark and unmark
 * squares, and the cost queries combine both arrays with a caller's table of costs by terrain
 * code. For a path search, SnapshotInit copies the cell words into the caller's buffer, the
 * snapshot methods then edit that copy, and GetCostSnapshot prices squares from it. The search
 * lock covers the marking, the swap of arrays at load and the copy. The snapshot's buffer, table
 * and mover are members, so a map serves one search at a time.
 */
#include "areas/SearchBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

#define SEARCH_ASSERT(expr, text) ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, text, nullptr))

namespace {

// The allegiance at or below which a mover is on the party's side and may not
// walk into ground the party has not explored.
const BYTE GOOD_SIDE_CUTOFF = 30;

// Occupancy accepts square coordinates 0..319 whatever the grid's size.
BOOL InMarkRange(LONG x, LONG y) {
    // On a grid smaller than this range a centre can pass here and still lie off the grid. With
    // 100 columns, a size 5 creature at x = 101 spans 99..103, and ChangeCount marks just column
    // 99.
    return x >= 0 && y >= 0 && x < CSearchBitmap::GRID_ACTUALX && y < CSearchBitmap::GRID_ACTUALY;
}

// The half-width of the block a mover of size nSize is tested over: size 1
// tests its own square, size 0 nothing (C division truncates toward zero).
int TestedHalfWidth(BYTE nSize) { return (static_cast<int>(nSize) - 2) / 2; }
// Marks can reach further than tests. Size 5 marks a half-width of 2 (5 by 5 squares) but is
// tested over 1 (3 by 3), while size 4 gives 1 for both. Size 0 yields 0 here, so it would still
// mark its own square.
int MarkedHalfWidth(BYTE nSize) { return (static_cast<int>(nSize) - 1) / 2; }

// The examined offsets of ring r for a facing; even facings look to one side
// first and may widen to full rings.
void RingBounds(SHORT nDirection, LONG r, LONG& xFrom, LONG& xTo, LONG& yFrom, LONG& yTo, BOOL& bWidening) {
    // The full ring is the starting point, and each even facing cuts away one half or three
    // quarters of it. Facing 0 keeps dy from 0 to r, facing 2 also limits dx to -r..0.
    xFrom = -r;
    xTo = r;
    yFrom = -r;
    yTo = r;
    switch (nDirection) {
        case 0:
            yFrom = 0;
            break;
        case 2:
            xTo = 0;
            yFrom = 0;
            break;
        case 4:
            xTo = 0;
            break;
        case 6:
            xTo = 0;
            yTo = 0;
            break;
        case 8:
            yTo = 0;
            break;
        case 10:
            xFrom = 0;
            yTo = 0;
            break;
        case 12:
            xFrom = 0;
            break;
        case 14:
            xFrom = 0;
            yFrom = 0;
            break;
        default:
            // Odd facings and -1 keep the full ring and leave bWidening as it was. The second pass
            // of GetNearestOpenSquare relies on this to end.
            return;
    }
    bWidening = TRUE;
}

}  // namespace

// Null arrays and a zero grid let Uninit run on a map that was never loaded, as both Load and the
// destructor do.
CSearchBitmap::CSearchBitmap()
    : m_pDynamicCost(nullptr),
      m_pSnapshotDynamicCost(nullptr),
      m_pSnapshotTerrainTable(nullptr),
      m_gridSize{0, 0},
      m_pArea(nullptr),
      m_nSnapshotAllegiance(0),
      m_nSnapshotPersonalSpace(0),
      m_pTerrain(nullptr),
      m_bDemanded(FALSE),
      m_bModifiers(FALSE),
      m_bTerrainHugging(FALSE) {}

CSearchBitmap::~CSearchBitmap() { Uninit(); }

BOOL CSearchBitmap::Load(CGameArea* pArea, const CResRef& cName) {
    // The earlier map goes first, so that its resource is released before SetResRef puts the new
    // name in place.
    Uninit();
    m_pArea = pArea;
    SetResRef(cName, FALSE);
    if (cName.IsEmpty() || m_resBitmap.GetRes() == nullptr) {
        PlatformLog("%s: no search map", static_cast<LPCSTR>(cName.GetResRefString()));
        return FALSE;
    }
    if (!DemandResource()) {
        PlatformLog("%s: the search map cannot be read", static_cast<LPCSTR>(cName.GetResRefString()));
        return FALSE;
    }
    // Set before LoadImage is tried, because the Uninit on its failure path releases the resource
    // only when this flag is set.
    m_bDemanded = TRUE;
    if (!LoadImage(pArea, *m_resBitmap.GetRes(), cName)) {
        Uninit();
        return FALSE;
    }
    return TRUE;
}

namespace {

// The two squares of each byte of a 4-bit map, the high half first.
struct SSquarePairs {
    BYTE a[256][2];
    constexpr SSquarePairs() : a{} {
        for (int i = 0; i < 256; i++) {
            a[i][0] = static_cast<BYTE>(i >> 4);
            a[i][1] = static_cast<BYTE>(i & 0x0F);
        }
    }
};

constexpr SSquarePairs s_cSquarePairs;

}  // namespace

// Builds both arrays aside and swaps them in at the end, so a refused or failed image leaves the
// arrays of a map already in place untouched. It does not demand the resource itself; that is
// Load's part, and m_bDemanded stays as the caller left it.
BOOL CSearchBitmap::LoadImage(CGameArea* pArea, const CResBitmap& cImage, const CResRef& cName) {
    m_pArea = pArea;
    const LONG nBits = cImage.GetBitCount();
    LONG nWidth = 0;
    LONG nHeight = 0;
    cImage.GetImageSize(nWidth, nHeight, FALSE);
    if (nBits != CVIDBITMAP_4BIT && nBits != CVIDBITMAP_8BIT) {
        PlatformLog("%s: a search map must be a 4- or 8-bit bitmap, not %ld bits",
                    static_cast<LPCSTR>(cName.GetResRefString()), static_cast<long>(nBits));
        return FALSE;
    }
    // The path search's snapshot holds no more squares than this, so a larger
    // map could never be searched.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > GRID_ACTUALX || nHeight > GRID_ACTUALY) {
        PlatformLog("%s: a search map of %ld by %ld squares is refused (at most %ld by %ld)",
                    static_cast<LPCSTR>(cName.GetResRefString()), static_cast<long>(nWidth), static_cast<long>(nHeight),
                    static_cast<long>(GRID_ACTUALX), static_cast<long>(GRID_ACTUALY));
        return FALSE;
    }
    const size_t nCells = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    BYTE* pTerrain = new (std::nothrow) BYTE[nCells];
    // The trailing parentheses zero the cells: a new map starts with no doors and no creatures, so
    // marks made on the map before it do not carry over.
    WORD* pCells = new (std::nothrow) WORD[nCells]();
    if (pTerrain == nullptr || pCells == nullptr) {
        delete[] pTerrain;
        delete[] pCells;
        PlatformLog("%s: no memory for the search map", static_cast<LPCSTR>(cName.GetResRefString()));
        return FALSE;
    }
    // Row by row: a large area's map has a hundred thousand squares.
    for (LONG y = 0; y < nHeight; y++) {
        const BYTE* pRow = cImage.GetPixelRow(y);
        BYTE* pOut = pTerrain + static_cast<size_t>(y) * nWidth;
        if (nBits == CVIDBITMAP_8BIT) {
            // The 8-bit form is stored whole, terrain code and modifier together; GetTerrainCode
            // and GetHuggingCost take the halves apart later.
            memcpy(pOut, pRow, static_cast<size_t>(nWidth));
        } else {
            // A byte at a time, high half first, its two squares taken
            // together from a table: this loop is most of the load's work
            // on the map.
            const LONG nPairs = nWidth / 2;
            for (LONG i = 0; i < nPairs; i++) memcpy(pOut + 2 * i, s_cSquarePairs.a[pRow[i]], 2);
            // An odd width leaves one square in the high half of a further byte. For width 5, two
            // pairs fill squares 0 to 3 and pRow[2] >> 4 gives square 4.
            if ((nWidth & 1) != 0) pOut[nWidth - 1] = static_cast<BYTE>(pRow[nPairs] >> 4);
        }
    }
    CVntGame* pGame = Game();
    // The option is read here, once per load, and not at each cost query.
    m_bTerrainHugging = pGame != nullptr && pGame->m_cOptions.m_bTerrainHugging;
    // The slow decoding is done before the lock is taken. Under it the cells and the grid size
    // change together, so GetSnapshotCells and SnapshotInit cannot pair a new size with old cells.
    CSingleLock lock(&m_searchLock, TRUE);
    delete[] m_pTerrain;
    delete[] m_pDynamicCost;
    m_pTerrain = pTerrain;
    m_pDynamicCost = pCells;
    m_bModifiers = nBits == CVIDBITMAP_8BIT;
    m_gridSize = {nWidth, nHeight};
    return TRUE;
}

void CSearchBitmap::Uninit() {
    {
        CSingleLock lock(&m_searchLock, TRUE);
        delete[] m_pDynamicCost;
        m_pDynamicCost = nullptr;
        m_gridSize = {0, 0};
    }
    delete[] m_pTerrain;
    m_pTerrain = nullptr;
    // The flag keeps the release paired with a demand that succeeded, so a second Uninit releases
    // nothing.
    if (m_bDemanded) ReleaseResource();
    m_bDemanded = FALSE;
}

SHORT CSearchBitmap::GetTerrainCode(LONG x, LONG y) const {
    if (!IsInGrid(x, y)) return CODE_OUTSIDE;
    const BYTE nIndex = m_pTerrain[y * m_gridSize.cx + x];
    // In an 8-bit map the high half of the byte is the code and the low half a modifier: 0x53 is
    // code 5 with modifier 3. A 4-bit map was unpacked to one code per byte at load.
    return m_bModifiers ? static_cast<SHORT>(nIndex >> 4) : static_cast<SHORT>(nIndex & 0x0F);
}

// A square outside the grid reads as an empty cell, with neither door nor occupants.
WORD CSearchBitmap::GetCell(LONG x, LONG y) const { return IsInGrid(x, y) ? m_pDynamicCost[y * m_gridSize.cx + x] : 0; }

BYTE CSearchBitmap::GetHuggingCost(LONG x, LONG y, const BYTE* terrainTable) const {
    const BYTE nCost = GetTerrainCost(x, y, terrainTable);
    if (nCost == COST_IMPASSABLE || !m_bModifiers || !m_bTerrainHugging || !IsInGrid(x, y)) return nCost;
    const LONG nModifier = m_pTerrain[y * m_gridSize.cx + x] & 0x0F;
    // Modifier 0 leaves the cost as it is, and each step adds half of it: cost 4 with modifier 3
    // gives 4 * 5 / 2 = 10. The sum is done in LONG and held at 254, since a cost of 100 with
    // modifier 15 would give 850 and not fit a byte.
    const LONG nHugging = nCost * (nModifier + 2) / 2;
    return nHugging > 253 ? 254 : static_cast<BYTE>(nHugging);
}

// Prices one square without regard to creatures or the mover's size. A door bit overrides the
// terrain beneath it, and nCode reports the code whose table entry was returned.
BYTE CSearchBitmap::GetCost(const POINT& pt, const BYTE* terrainTable, SHORT& nCode, BOOL bDoorAsCode8) {
    SEARCH_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    if (!IsInGrid(pt.x, pt.y)) {
        nCode = CODE_OUTSIDE;
        return terrainTable[CODE_OUTSIDE];
    }
    if (m_pDynamicCost[pt.y * m_gridSize.cx + pt.x] & CELL_DOOR) {
        nCode = bDoorAsCode8 ? CODE_OUTSIDE : CODE_DOOR;
        return terrainTable[nCode];
    }
    nCode = GetTerrainCode(pt.x, pt.y);
    return terrainTable[nCode];
}

// Prices a square for a mover of size nSize from the live cells, not the snapshot. Impassable
// terrain anywhere in the tested block wins over doors and creatures; otherwise the entry
// CheckPersonalSpace found replaces the terrain cost. nCode is always that of the centre square,
// even when the cost comes from a door or a creature.
BYTE CSearchBitmap::GetCostForSize(const POINT& pt, const BYTE* terrainTable, BYTE nSize, SHORT& nCode,
                                   BOOL bCountYielding) {
    SEARCH_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    nCode = GetTerrainCode(pt.x, pt.y);
    const BYTE nCost = GetHuggingCost(pt.x, pt.y, terrainTable);
    if (nCost == COST_IMPASSABLE) return COST_IMPASSABLE;
    const int h = TestedHalfWidth(nSize);
    for (LONG x = pt.x - h; x <= pt.x + h; x++) {
        for (LONG y = pt.y - h; y <= pt.y + h; y++) {
            if (IsInGrid(x, y) && GetTerrainCost(x, y, terrainTable) == COST_IMPASSABLE) return COST_IMPASSABLE;
        }
    }
    const BYTE nTaken = CheckPersonalSpace(pt, terrainTable, nSize, bCountYielding);
    return nTaken != 0 ? nTaken : nCost;
}

// Returns the table's entry for the first door or creature met in the block, or 0 when there is
// none. Squares beyond the grid are skipped, so a large mover may stand against the map's edge.
// Size 0 has an empty block and gives 0.
BYTE CSearchBitmap::CheckPersonalSpace(const POINT& pt, const BYTE* terrainTable, BYTE nSize, BOOL bCountYielding) {
    SEARCH_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    const int h = TestedHalfWidth(nSize);
    for (LONG x = pt.x - h; x <= pt.x + h; x++) {
        for (LONG y = pt.y - h; y <= pt.y + h; y++) {
            if (!IsInGrid(x, y)) continue;
            const WORD nCell = m_pDynamicCost[y * m_gridSize.cx + x];
            if (nCell & CELL_DOOR) return terrainTable[CODE_DOOR];
            if ((nCell & CELL_BLOCKING_MASK) != 0 || (bCountYielding && (nCell & CELL_YIELDING_MASK) != 0)) {
                return terrainTable[CODE_OUTSIDE];
            }
        }
    }
    return 0;
}

// The two counts share one word, yielding creatures in the low bits and blocking ones above them.
// A count at its maximum is not raised and one at zero is not lowered, since a carry or borrow
// would spill into the neighbouring bits.
void CSearchBitmap::ChangeCell(WORD& nCell, BOOL bYielding, int nDelta) {
    const WORD nMask = bYielding ? CELL_YIELDING_MASK : CELL_BLOCKING_MASK;
    const WORD nOne = bYielding ? 1 : static_cast<WORD>(1u << CELL_BLOCKING_SHIFT);
    const WORD nCount = nCell & nMask;
    if (nDelta > 0 && nCount != nMask) nCell = static_cast<WORD>(nCell + nOne);
    if (nDelta < 0 && nCount != 0) nCell = static_cast<WORD>(nCell - nOne);
}

// A block that lies wholly outside the grid changes nothing: clipping both of
// its bounds into the grid would mark the edge squares instead.
void CSearchBitmap::ChangeCount(WORD* pCells, const SIZE& gridSize, LONG x, LONG y, BYTE nSize, BOOL bYielding,
                                int nDelta) {
    // Each bound is clipped on one side only. In a grid 100 wide, half-width 2 at x = 1 covers
    // 0..3, while at x = 105 it gives 103..99 and the loop does not run.
    if (pCells == nullptr) return;
    const int h = MarkedHalfWidth(nSize);
    const LONG x0 = std::max<LONG>(x - h, 0);
    const LONG x1 = std::min<LONG>(x + h, gridSize.cx - 1);
    const LONG y0 = std::max<LONG>(y - h, 0);
    const LONG y1 = std::min<LONG>(y + h, gridSize.cy - 1);
    for (LONG j = y0; j <= y1; j++) {
        for (LONG i = x0; i <= x1; i++) ChangeCell(pCells[j * gridSize.cx + i], bYielding, nDelta);
    }
}

// *pMarked is the creature's own record that its mark is in the map, so a repeated add does not
// count it twice. It stays unset when the position is out of range or no map is loaded, and a
// later call can then still add the mark.
void CSearchBitmap::AddObject(const POINT& pt, BYTE nSize, BOOL bYielding, BYTE* pMarked) {
    if (*pMarked == 1 || !InMarkRange(pt.x, pt.y)) return;
    CSingleLock lock(&m_searchLock, TRUE);
    if (m_pDynamicCost == nullptr) return;
    ChangeCount(m_pDynamicCost, m_gridSize, pt.x, pt.y, nSize, bYielding, 1);
    *pMarked = 1;
}

// Needs the same position, size and yielding flag as the matching AddObject. Other values would
// lower counts in other squares or in the other half of the word, and leave the old mark standing.
void CSearchBitmap::RemoveObject(const POINT& pt, BYTE nSize, BOOL bYielding, BYTE* pMarked) {
    if (*pMarked == 0) return;
    if (!InMarkRange(pt.x, pt.y)) {
        char szMessage[160];
        snprintf(szMessage, sizeof(szMessage),
                 "Tamsk says: xy is bad, search map squares not removed at [%d.%d] with personal space of %d",
                 static_cast<int>(pt.x), static_cast<int>(pt.y), static_cast<int>(nSize));
        AssertionFailed(__LINE__, __FILE__, "FALSE", szMessage);
    }
    CSingleLock lock(&m_searchLock, TRUE);
    ChangeCount(m_pDynamicCost, m_gridSize, pt.x, pt.y, nSize, bYielding, -1);
    *pMarked = 0;
}

// Looks ring by ring outward from (x, y), starting with that square, and takes the first one whose
// cost for this size is not impassable; yielding creatures count as obstacles. Rings are square,
// so a diagonal offset counts as no further than a straight one. If nothing is found, the result
// is (x, y) itself.
void CSearchBitmap::GetNearestOpenSquare(POINT& ptResult, LONG x, LONG y, const BYTE* terrainTable, BYTE nSize,
                                         SHORT nDirection) {
    BOOL bWidening = FALSE;
    for (LONG r = 0; r < m_gridSize.cx && r < m_gridSize.cy; r++) {
        LONG xFrom, xTo, yFrom, yTo;
        RingBounds(nDirection, r, xFrom, xTo, yFrom, yTo, bWidening);
        for (LONG dy = yFrom; dy <= yTo; dy++) {
            const LONG sy = y + dy;
            if (sy < 0 || sy >= m_gridSize.cy) continue;
            const BOOL bEdgeRow = dy == yFrom || dy == yTo;
            // Edge rows are walked square by square; other rows jump from xFrom straight to xTo,
            // as what lies between belongs to smaller rings. For a full ring with r = 2 that is
            // two rows of 5 and three rows of 2, 16 squares.
            for (LONG dx = xFrom; dx <= xTo; dx = bEdgeRow || dx == xTo ? dx + 1 : xTo) {
                const LONG sx = x + dx;
                if (sx < 0 || sx >= m_gridSize.cx) continue;
                const POINT pt = {sx, sy};
                SHORT nCode;
                if (GetCostForSize(pt, terrainTable, nSize, nCode, TRUE) != COST_IMPASSABLE) {
                    ptResult = pt;
                    return;
                }
            }
        }
    }
    if (bWidening) {
        // Nothing open on the faced side: the search starts over with full rings. Direction -1
        // never sets bWidening, so this recursion goes one level deep.
        GetNearestOpenSquare(ptResult, x, y, terrainTable, nSize, -1);
        return;
    }
    ptResult = {x, y};
}

// A door is one bit, not a count: marking a square twice equals marking it once, and a single
// RemoveDoor clears it. The creature counts in the same word are kept.
void CSearchBitmap::AddDoor(const POINT* pSquares, WORD nSquares) {
    CSingleLock lock(&m_searchLock, TRUE);
    for (WORD i = 0; i < nSquares; i++) {
        if (IsInGrid(pSquares[i].x, pSquares[i].y)) {
            m_pDynamicCost[pSquares[i].y * m_gridSize.cx + pSquares[i].x] |= CELL_DOOR;
        }
    }
}

void CSearchBitmap::RemoveDoor(const POINT* pSquares, WORD nSquares) {
    CSingleLock lock(&m_searchLock, TRUE);
    for (WORD i = 0; i < nSquares; i++) {
        if (IsInGrid(pSquares[i].x, pSquares[i].y)) {
            m_pDynamicCost[pSquares[i].y * m_gridSize.cx + pSquares[i].x] &= static_cast<WORD>(~CELL_DOOR);
        }
    }
}

// Squares outside the grid read as 0 through GetCell and do not keep the door open.
BOOL CSearchBitmap::CanCloseDoor(const POINT* pSquares, WORD nSquares) {
    for (WORD i = 0; i < nSquares; i++) {
        if (GetCell(pSquares[i].x, pSquares[i].y) & CELL_OCCUPANTS) return FALSE;
    }
    return TRUE;
}

BYTE CSearchBitmap::GetSightBlockKind(SHORT nCode) {
    switch (nCode) {
        case 0:
            return 1;
        case 10:
            return 2;
        case 13:
            return 3;
        default:
            break;
    }
    // A sight table that blocks another code is the caller's data at fault:
    // the square does not block sight, and each such code is named once.
    static std::atomic<uint64_t> s_nLogged{0};
    // Codes outside 0..62 share bit 63, so of those just the first is logged. fetch_or returns the
    // bits as they were before, so when two threads meet the same code only one of them sees its
    // bit clear and writes the line.
    const uint64_t nBit = uint64_t{1} << (nCode >= 0 && nCode < 63 ? nCode : 63);
    if ((s_nLogged.fetch_or(nBit) & nBit) == 0) {
        PlatformLog(
            "terrain code %d blocks sight in a sight table, but only codes 0, 10 and 13 can: it is taken as open",
            static_cast<int>(nCode));
    }
    return SIGHT_BLOCK_NONE;
}

// Zero means that no map is loaded; the search thread fails the request on it. The lock is gone
// again on return, so the size is only a hint for the buffer.
size_t CSearchBitmap::GetSnapshotCells() {
    CSingleLock lock(&m_searchLock, TRUE);
    return m_pDynamicCost != nullptr ? static_cast<size_t>(m_gridSize.cx) * static_cast<size_t>(m_gridSize.cy) : 0;
}

BOOL CSearchBitmap::SnapshotInit(const BYTE* terrainTable, WORD* pSnapshotDynamicCost, size_t nSnapshotCells,
                                 BYTE nAllegiance, BYTE nPersonalSpace) {
    SEARCH_ASSERT(terrainTable != nullptr && pSnapshotDynamicCost != nullptr,
                  "terrainTable != NULL && snapshotDynamicCost != NULL");
    CSingleLock lock(&m_searchLock, TRUE);
    const size_t nCells = m_pDynamicCost != nullptr ? static_cast<size_t>(m_gridSize.cx) * m_gridSize.cy : 0;
    // The map may have been loaded again, larger, since the thread sized its
    // buffer.
    if (nCells > nSnapshotCells) return FALSE;
    // Only the pointers are kept: the caller owns the table and the buffer, and both must last as
    // long as the snapshot is used.
    m_pSnapshotTerrainTable = terrainTable;
    m_pSnapshotDynamicCost = pSnapshotDynamicCost;
    m_nSnapshotAllegiance = nAllegiance;
    m_nSnapshotPersonalSpace = nPersonalSpace;
    // Copied under the lock that AddObject and RemoveObject hold, so a creature's block is never
    // caught half marked.
    if (nCells != 0) memcpy(pSnapshotDynamicCost, m_pDynamicCost, nCells * sizeof(WORD));
    return TRUE;
}

// The search's price for a square, for the mover given to SnapshotInit. Unexplored ground is
// refused first for the party's side, then impassable terrain, and then the block is scanned,
// where the first door or blocking creature settles the result.
BYTE CSearchBitmap::GetCostSnapshot(LONG x, LONG y, BOOL bPassYielding) {
    if (m_nSnapshotAllegiance <= GOOD_SIDE_CUTOFF) {
        // From squares to pixels to visibility tiles; multiplying before dividing keeps the
        // integer division from losing the position.
        const LONG nTileX = x * SQUARE_WIDTH / CVisibilityMap::TILE_SIZE;
        const LONG nTileY = y * SQUARE_HEIGHT / CVisibilityMap::TILE_SIZE;
        if (m_pArea == nullptr || !(m_pArea->m_cVisibility.GetTile(nTileX, nTileY) & CVisibilityMap::EXPLORED)) {
            return COST_IMPASSABLE;
        }
    }
    const BYTE* pTable = m_pSnapshotTerrainTable;
    const BYTE nCost = GetHuggingCost(x, y, pTable);
    if (nCost == COST_IMPASSABLE) return COST_IMPASSABLE;
    int nTotal = nCost;
    const int h = TestedHalfWidth(m_nSnapshotPersonalSpace);
    for (LONG i = x - h; i <= x + h; i++) {
        for (LONG j = y - h; j <= y + h; j++) {
            if (!IsInGrid(i, j)) continue;
            if (GetTerrainCost(i, j, pTable) == COST_IMPASSABLE) return COST_IMPASSABLE;
            const WORD nCell = m_pSnapshotDynamicCost[j * m_gridSize.cx + i];
            if (nCell & CELL_DOOR) return pTable[CODE_DOOR];
            if (nCell & CELL_BLOCKING_MASK) return pTable[CODE_OUTSIDE];
            const int nYielding = nCell & CELL_YIELDING_MASK;
            if (nYielding != 0) {
                if (!bPassYielding) return pTable[CODE_OUTSIDE];
                // Passing through yielding creatures is allowed but dear: each count on a tested
                // square adds ten times the centre's cost. With cost 5, a creature covering three
                // tested squares gives 5 + 3 * 50 = 155; covering nine gives 455, which is
                // returned as 254 and so stays passable.
                nTotal += nCost * 10 * nYielding;
            }
        }
    }
    return nTotal < COST_IMPASSABLE ? static_cast<BYTE>(nTotal) : 254;
}

void CSearchBitmap::SnapshotRemoveObject(LONG x, LONG y, BYTE nSize, BOOL bYielding) {
    // Size 0 would otherwise have a half-width of 0 and take a count off its square. The search
    // thread also passes size 0, with square (-1, -1), for objects that are not sprites.
    if (nSize == 0 || !InMarkRange(x, y)) return;
    ChangeCount(m_pSnapshotDynamicCost, m_gridSize, x, y, nSize, bYielding, -1);
}

// Puts a count back on the four corners of a block that SnapshotRemoveObject has just cleared; the
// search thread does this for the owner on a retry. For size 5 at (10, 10) they are (8, 8), (8,
// 12), (12, 8) and (12, 12). The owner's tested block there is 9..11 and misses them, but a
// diagonal step to (11, 11) tests 10..12 and meets (12, 12).
void CSearchBitmap::SnapshotRestoreCorners(LONG x, LONG y, BYTE nSize, BOOL bYielding) {
    if (m_pSnapshotDynamicCost == nullptr) return;
    const int h = MarkedHalfWidth(nSize);
    const POINT aCorners[4] = {{x - h, y - h}, {x - h, y + h}, {x + h, y - h}, {x + h, y + h}};
    for (const POINT& pt : aCorners) {
        if (IsInGrid(pt.x, pt.y)) ChangeCell(m_pSnapshotDynamicCost[pt.y * m_gridSize.cx + pt.x], bYielding, 1);
    }
}
