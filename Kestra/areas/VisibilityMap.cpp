/*
 * Keeps one byte for each fog tile of an area: a mark for explored ground, and one bit for each
 * viewer slot that sees the tile now. A character takes a slot, and its view is cast as rays from
 * its position to the rim of an ellipse built beforehand, stopping at squares of the search bitmap
 * that block sight. Moving or removing a character first erases its bit within that ellipse, while
 * the explored mark stays. The fog drawing gets its corner codes from these bytes, and saving
 * packs the explored marks into a bit block. Init must supply a map before views leave any trace;
 * changes to the map are made under one lock.
 */
#include "areas/VisibilityMap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>
#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "areas/SearchBitmap.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim.h"

// Both arms are void expressions, so the macro can stand wherever a single statement can, an
// unbraced if included.
#define VISIBILITY_ASSERT(expr, text) \
    ((expr) ? static_cast<void>(0) : AssertionFailed(__LINE__, __FILE__, text, nullptr))

namespace {

// Square rows per three tile rows: a tile row starts at these square rows of
// its group of eight, and a square row belongs to the tile row holding its
// bottom pixel.
const LONG TILE_ROW_START[3] = {0, 2, 5};
// With tiles 32 pixels high, eight squares share 96 pixels and are 12 high each. Square row 2
// covers pixels 24 to 35, and its bottom pixel lies in tile row 1; row 5 covers 60 to 71 and ends
// in tile row 2.
const LONG SQUARE_ROW_TILE[8] = {0, 0, 1, 1, 1, 2, 2, 2};

// Unlocks on leaving the scope, so that the early returns in the methods below cannot keep the
// lock.
struct CVisibilityLock {
    explicit CVisibilityLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CVisibilityLock() { m_cs.Unlock(); }
    CCriticalSection& m_cs;
};

}  // namespace

// The tables depend on the radii alone, not on an area, so they are made here once and outlive
// Init and Uninit. An id of -1 marks a free slot.
CVisibilityMap::CVisibilityMap()
    : m_pMap(nullptr),
      m_nStepsX(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nRadiusX(RADIUS_X),
      m_nRadiusY(RADIUS_Y),
      m_pStepsX(nullptr),
      m_pStepsY(nullptr),
      m_nStepsY(0),
      m_bDoorAsCode8(0),
      m_pSearchBitmap(nullptr),
      m_pArea(nullptr),
      m_nTargets(0) {
    for (LONG& nId : m_characterIds) nId = -1;
    BuildStepTables();
    // Reads the step tables, so it has to come after BuildStepTables.
    BuildEllipse();
}

CVisibilityMap::~CVisibilityMap() {
    Uninit();
    delete[] m_pStepsX;
    delete[] m_pStepsY;
}

// A new reach of the view: the step tables and the ellipse are built again.
void CVisibilityMap::RebuildRangeTables() {
    delete[] m_pStepsX;
    delete[] m_pStepsY;
    m_pStepsX = nullptr;
    m_pStepsY = nullptr;
    BuildStepTables();
    // ClearView erases within the spans made here. Views cast with the old reach should be cleared
    // before the rebuild, or marks outside the new spans would stay.
    BuildEllipse();
}

// Rows above the map have no tile (-1).
LONG CVisibilityMap::SquareRowToTileRow(LONG sy) { return sy < 0 ? -1 : SQUARE_ROW_TILE[sy % 8] + (sy / 8) * 3; }

// Gives the first square row of the tile row: row 4 gives 2 + 8 = 10, and SquareRowToTileRow leads
// from 10 back to 4.
LONG CVisibilityMap::TileRowToSquareRow(LONG ty) { return ty < 0 ? -1 : TILE_ROW_START[ty % 3] + (ty / 3) * 8; }

// The two calls swap the radii: the first table tells, column by column, when the rim moves on by
// a row, the second, row by row, when it moves in by a column.
void CVisibilityMap::BuildStepTables() {
    m_pStepsX = new BYTE[m_nRadiusX]();
    m_pStepsY = new BYTE[m_nRadiusY]();
    m_nStepsX = static_cast<BYTE>(CVidMode::GetEllipseSteps(m_nRadiusX, m_nRadiusY, m_pStepsX, m_nRadiusX));
    m_nStepsY = static_cast<BYTE>(CVidMode::GetEllipseSteps(m_nRadiusY, m_nRadiusX, m_pStepsY, m_nRadiusY));
}

// Records a rim cell twice over: in the row's span, which ClearView erases by, and in the target
// list, which UpdateView casts rays to. The span is widened before the duplicate and capacity
// checks, so it covers a cell even when no ray is added for it.
void CVisibilityMap::AddTarget(int dx, int dy) {
    // ClearView turns rows back into map rows with the same RADIUS_Y offset; the two must agree.
    const int nRow = dy + RADIUS_Y;
    if (nRow < 0 || nRow >= ELLIPSE_ROWS) return;
    m_aSpanLeft[nRow] = static_cast<SHORT>(std::min<int>(m_aSpanLeft[nRow], dx));
    m_aSpanRight[nRow] = static_cast<SHORT>(std::max<int>(m_aSpanRight[nRow], dx));
    // Rays only set bits, so a target met twice needs one ray.
    for (int i = 0; i < m_nTargets; i++) {
        if (m_aTargets[i].dx == dx && m_aTargets[i].dy == dy) return;
    }
    if (m_nTargets < static_cast<int>(sizeof(m_aTargets) / sizeof(m_aTargets[0]))) {
        m_aTargets[m_nTargets++] = {static_cast<SHORT>(dx), static_cast<SHORT>(dy)};
    }
}

// A cap: from the outermost row, two cells wide at dx 0 and 1, widening by
// one cell each way per step and moving one row toward the centre when the
// step says so, the end cells targeted before and after each move.
void CVisibilityMap::BuildEllipseRows(int nDirection) {
    // Direction 1 builds the upper cap, starting at the top row and moving down; -1 builds the
    // lower one upward.
    int dy = -nDirection * m_nRadiusY;
    int nLeft = 0;
    int nRight = 1;
    for (int i = 0; i < m_nStepsX; i++) {
        AddTarget(nLeft, dy);
        AddTarget(nRight, dy);
        // For the steps 0, 1 the first pass targets dx 0 and 1 on the outermost row. The second
        // targets -1 and 2 there, and then again one row nearer the centre.
        if (m_pStepsX[i] != 0) {
            dy += nDirection;
            AddTarget(nLeft, dy);
            AddTarget(nRight, dy);
        }
        nLeft--;
        nRight++;
    }
}

// The middle rows from the centre row outward, narrowing by one cell each
// side when the step says so; the downward walk starts below the centre row.
void CVisibilityMap::BuildEllipseColumns(int nDirection, BOOL bFromCentre) {
    int dy = 0;
    // The ellipse is symmetric about the line between dx 0 and 1, as the caps are: a radius of 5
    // runs from -4 to 5.
    int nLeft = 1 - m_nRadiusX;
    int nRight = m_nRadiusX;
    if (bFromCentre) {
        AddTarget(nLeft, dy);
        AddTarget(nRight, dy);
    }
    for (int i = 0; i < m_nStepsY; i++) {
        // The narrower ends are targeted on the old row before the row changes, so the rim has no
        // gap at a step. With radius 5 and a first step of 1, row 0 gets -4 and 5, then -3 and 4,
        // and the next row -3 and 4.
        if (m_pStepsY[i] != 0) {
            nLeft++;
            nRight--;
            AddTarget(nLeft, dy);
            AddTarget(nRight, dy);
        }
        dy += nDirection;
        AddTarget(nLeft, dy);
        AddTarget(nRight, dy);
    }
}

void CVisibilityMap::BuildEllipse() {
    m_nTargets = 0;
    // The spans start out inverted, so that the first target sets both ends and a row without
    // targets gives ClearView an empty loop.
    for (int i = 0; i < ELLIPSE_ROWS; i++) {
        m_aSpanLeft[i] = SHRT_MAX;
        m_aSpanRight[i] = SHRT_MIN;
    }
    BuildEllipseRows(1);
    BuildEllipseRows(-1);
    BuildEllipseColumns(-1, TRUE);
    BuildEllipseColumns(1, FALSE);
}

// Sets up an empty map for an area, with no viewers. When the area is too large or memory runs
// out, the map stays null and its size 0, and the other methods then find no tiles to work on.
void CVisibilityMap::Init(CGameArea* pArea) {
    VISIBILITY_ASSERT(m_pMap == nullptr, "m_pMap == NULL");
    m_pArea = pArea;
    m_pSearchBitmap = &pArea->m_cSearchBitmap;
    // The extra column and row give the area's last tiles their far corners: with 32-pixel tiles,
    // a width of 640 gives 20 + 1 = 21 columns. A negative size counts as 0 and still gives one.
    const LONG nWidth = std::max<LONG>(pArea->GetWidth(), 0) / TILE_SIZE + 1;
    const LONG nHeight = std::max<LONG>(pArea->GetHeight(), 0) / TILE_SIZE + 1;
    for (LONG& nId : m_characterIds) nId = -1;
    m_bDoorAsCode8 = static_cast<BYTE>(pArea->m_header.m_areaType & CGameArea::TYPE_OUTDOOR);
    // The sizes are kept as SHORT. The limit also keeps width times height, at most 32767 squared,
    // within a LONG.
    if (nWidth > SHRT_MAX || nHeight > SHRT_MAX) {
        PlatformLog("an area of %ld by %ld pixels is too large for its fog of war",
                    static_cast<long>(pArea->GetWidth()), static_cast<long>(pArea->GetHeight()));
        return;
    }
    std::atomic<BYTE>* pMap = new (std::nothrow) std::atomic<BYTE>[static_cast<size_t>(nWidth * nHeight)];
    if (pMap == nullptr) {
        PlatformLog("no memory for the fog of war of an area of %ld by %ld tiles", static_cast<long>(nWidth),
                    static_cast<long>(nHeight));
        return;
    }
    // Filled before it is published under the lock, so a reader holding the lock never meets
    // uninitialised bytes.
    for (LONG i = 0; i < nWidth * nHeight; i++) pMap[i].store(0, std::memory_order_relaxed);
    CVisibilityLock lock(m_visibilityLock);
    m_pMap = pMap;
    m_nWidth = static_cast<SHORT>(nWidth);
    m_nHeight = static_cast<SHORT>(nHeight);
}

void CVisibilityMap::Uninit() {
    CVisibilityLock lock(m_visibilityLock);
    delete[] m_pMap;
    m_pMap = nullptr;
    // The sizes must fall to 0 together with the pointer: loops such as the one in SetAreaExplored
    // are bounded by them and do not test the pointer.
    m_nWidth = 0;
    m_nHeight = 0;
    for (LONG& nId : m_characterIds) nId = -1;
}

// Searching for -1 finds the first free slot, so -1 cannot serve as a character's id.
int CVisibilityMap::FindSlot(LONG nCharacterId) const {
    for (int i = 0; i < MAX_VIEWERS; i++) {
        if (m_characterIds[i] == nCharacterId) return i;
    }
    return -1;
}

// A character that has a slot keeps it: taking the first free slot instead
// would give it two, and only one would ever be freed.
BOOL CVisibilityMap::AddCharacter(const POINT& pt, LONG nCharacterId, const BYTE* terrainTable) {
    int nSlot = FindSlot(nCharacterId);
    if (nSlot < 0) nSlot = FindSlot(-1);
    // All slots are taken: the character gets no view, and the caller is told by FALSE.
    if (nSlot < 0) return FALSE;
    m_characterIds[nSlot] = nCharacterId;
    // Adds the view without erasing an earlier one, so a character that has moved goes through
    // UpdateCharacter instead.
    UpdateView(pt, static_cast<BYTE>(1 << nSlot), terrainTable);
    return TRUE;
}

// pt has to be the point the view was last cast from, since just the ellipse around it is erased.
// An unknown character is ignored.
void CVisibilityMap::RemoveCharacter(const POINT& pt, LONG nCharacterId) {
    const int nSlot = FindSlot(nCharacterId);
    if (nSlot < 0) return;
    m_characterIds[nSlot] = -1;
    ClearView(pt, static_cast<BYTE>(1 << nSlot));
}

void CVisibilityMap::UpdateCharacter(const POINT& ptOld, const POINT& ptNew, LONG nCharacterId,
                                     const BYTE* terrainTable) {
    const int nSlot = FindSlot(nCharacterId);
    if (nSlot < 0) return;
    // Erasing comes first because both views use the same bit: the other way round, the tiles they
    // share would go dark.
    ClearView(ptOld, static_cast<BYTE>(1 << nSlot));
    UpdateView(ptNew, static_cast<BYTE>(1 << nSlot), terrainTable);
}

BYTE CVisibilityMap::GetViewerBit(LONG nCharacterId) const {
    const int nSlot = FindSlot(nCharacterId);
    // A slot's value has a single bit set, so 255 cannot be mistaken for one.
    return nSlot < 0 ? 255 : static_cast<BYTE>(1 << nSlot);
}

void CVisibilityMap::MarkTile(LONG x, LONG y, BYTE nMark) {
    // Cells off the map are dropped here, which lets the ray code mark without checking bounds.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    std::atomic<BYTE>& nTile = m_pMap[y * m_nWidth + x];
    // Only the update thread writes, under the lock.
    nTile.store(static_cast<BYTE>(nTile.load(std::memory_order_relaxed) | nMark), std::memory_order_relaxed);
}

// Tall blockers show one or two tiles of wall above the blocking square, but
// never above the ray's target row.
void CVisibilityMap::MarkBlocker(LONG x, LONG y, LONG nTargetRow, BYTE nMark, BYTE nKind) {
    const LONG nBound = std::max<LONG>(nTargetRow, 0);
    // Each kind falls through to the lower ones, so kind 3 marks up to three tiles. For a blocker
    // in row 5 and a target in row 4, row 3 is left out and rows 4 and 5 are marked.
    switch (nKind) {
        case 3:
            if (y - 2 >= nBound) MarkTile(x, y - 2, nMark);
            [[fallthrough]];
        case 2:
            if (y - 1 >= nBound) MarkTile(x, y - 1, nMark);
            [[fallthrough]];
        case 1:
            if (y >= nBound) MarkTile(x, y, nMark);
            break;
        default:
            AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    }
}

// Walks a line over the squares of the search bitmap, which are finer than tiles, and marks the
// tile under each square until sight is blocked. The squares before the end are handled in the
// loop, the end square after it.
void CVisibilityMap::CastRay(const POINT& ptTile, const POINT& ptSquare, POINT ptTarget, BYTE nMark,
                             const BYTE* terrainTable, BOOL bMarkBlockers) {
    int x1 = ptTile.x, y1 = ptTile.y, x2 = ptTarget.x, y2 = ptTarget.y;
    const RECT rMap = {0, 0, m_nWidth - 1, m_nHeight - 1};
    if (!ClipLineToRect(&x1, &y1, &x2, &y2, rMap)) return;
    // Only the clipped end is used; the walk still starts at the viewer's own square. A target
    // beyond the map thus becomes a cell on its edge.
    ptTarget = {x2, y2};
    const BOOL bLastColumn = ptTarget.x == m_nWidth - 1;
    const BOOL bLastRow = ptTarget.y == m_nHeight - 1;
    // Two squares make up a tile's width, hence the factor 2; the row is the first square row of
    // the target's tile.
    const POINT ptEnd = {ptTarget.x * 2, TileRowToSquareRow(ptTarget.y)};

    BYTE nHighest = 0;
    BOOL bBlocked = FALSE;
    POINT ptLast = {-1, -1};
    auto markNew = [&](LONG x, LONG y) {
        // Several squares in a row often lie in one tile. Remembering the last one saves the
        // repeated store, and also lets the blocker code below see that a tile is already marked.
        if (x == ptLast.x && y == ptLast.y) return;
        MarkTile(x, y, nMark);
        ptLast = {x, y};
    };

    LONG sx = ptSquare.x, sy = ptSquare.y;
    const LONG nDx = std::abs(ptEnd.x - sx), nDy = std::abs(ptEnd.y - sy);
    const LONG nStepX = ptEnd.x >= sx ? 1 : -1, nStepY = ptEnd.y >= sy ? 1 : -1;
    const BOOL bXMajor = nDx >= nDy;
    const LONG nMajor = bXMajor ? nDx : nDy, nMinor = bXMajor ? nDy : nDx;
    // Bresenham's line: the longer axis moves at every step, the shorter one when the error is
    // positive. For 4 squares across and 2 down the error runs 0, 4, 0, 4, so the row changes on
    // the second and fourth steps.
    LONG nError = 2 * nMinor - nMajor;
    for (LONG i = 0; i < nMajor; i++) {
        const LONG tx = sx / 2, ty = SquareRowToTileRow(sy);
        // These two branches open the extra column or row alongside the ray. They do not sample
        // the bitmap, so bBlocked stays FALSE for the whole ray.
        if (bLastColumn && !bBlocked) {
            markNew(m_nWidth - 1, ty);
        } else if (bLastRow && !bBlocked) {
            markNew(tx, m_nHeight - 1);
        } else {
            SHORT nCode = 0;
            // A square that cannot be walked on need not block sight: its code decides, and
            // passable squares are never asked for a kind.
            const BYTE nKind = m_pSearchBitmap->GetCost({sx, sy}, terrainTable, nCode, m_bDoorAsCode8) ==
                                       CSearchBitmap::COST_IMPASSABLE
                                   ? CSearchBitmap::GetSightBlockKind(nCode)
                                   : CSearchBitmap::SIGHT_BLOCK_NONE;
            if (nKind != CSearchBitmap::SIGHT_BLOCK_NONE) {
                bBlocked = TRUE;
                // Behind a blocker, the ray goes on only over blockers at least as tall as the
                // tallest so far: kinds 1, 1, 3 are all shown, but a 2 after them ends the ray.
                if (nKind < nHighest) return;
                nHighest = nKind;
                if (bMarkBlockers && (tx != ptLast.x || ty != ptLast.y)) {
                    MarkBlocker(tx, ty, ptTarget.y, nMark, nKind);
                    ptLast = {tx, ty};
                }
            } else if (bBlocked) {
                // The first open square behind a blocker stays dark.
                return;
            }
        }
        // After MarkBlocker this does nothing, as ptLast already names the tile. On rays that do
        // not show walls, it marks the blocker's own tile alone.
        markNew(tx, ty);
        if (bXMajor) {
            sx += nStepX;
        } else {
            sy += nStepY;
        }
        if (nError > 0) {
            if (bXMajor) {
                sy += nStepY;
            } else {
                sx += nStepX;
            }
            nError += 2 * (nMinor - nMajor);
        } else {
            nError += 2 * nMinor;
        }
    }

    // Rays toward the extra last column and row are never blocked.
    if (bLastColumn) {
        markNew(m_nWidth - 1, ptTarget.y);
        return;
    }
    if (bLastRow) {
        markNew(ptTarget.x, m_nHeight - 1);
        return;
    }
    SHORT nCode = 0;
    const BYTE nKind =
        m_pSearchBitmap->GetCost(ptEnd, terrainTable, nCode, m_bDoorAsCode8) == CSearchBitmap::COST_IMPASSABLE
            ? CSearchBitmap::GetSightBlockKind(nCode)
            : CSearchBitmap::SIGHT_BLOCK_NONE;
    // A blocking target is shown under the same rule as in the loop: not when something taller
    // stands in front of it.
    if (nKind != CSearchBitmap::SIGHT_BLOCK_NONE) {
        if (nKind < nHighest) return;
        if (ptTarget.x == ptLast.x && ptTarget.y == ptLast.y) return;
        if (bMarkBlockers) {
            // The bound is the target's own row, so the rows above it are left out and just this
            // tile is marked.
            MarkBlocker(ptTarget.x, ptTarget.y, ptTarget.y, nMark, nKind);
        } else {
            MarkTile(ptTarget.x, ptTarget.y, nMark);
        }
        return;
    }
    // An open target behind a blocker stays dark.
    if (bBlocked) return;
    markNew(ptTarget.x, ptTarget.y);
}

void CVisibilityMap::UpdateView(const POINT& pt, BYTE nBit, const BYTE* terrainTable) {
    if (m_pSearchBitmap == nullptr) return;
    const POINT ptTile = {pt.x / TILE_SIZE, pt.y / TILE_SIZE};
    const POINT ptSquare = {pt.x / CSearchBitmap::SQUARE_WIDTH, pt.y / CSearchBitmap::SQUARE_HEIGHT};
    // The explored mark goes down with the viewer's bit, so whatever a ray shows is also explored
    // from then on.
    const BYTE nMark = static_cast<BYTE>(nBit | EXPLORED);
    {
        // The inner block ends the lock before the sound mixer and the game are asked below.
        CVisibilityLock lock(m_visibilityLock);
        if (m_pMap == nullptr) return;
        // Only rays at or above the viewer show the wall above a blocker.
        for (int i = 0; i < m_nTargets; i++) {
            const STarget& t = m_aTargets[i];
            CastRay(ptTile, ptSquare, {ptTile.x + t.dx, ptTile.y + t.dy}, nMark, terrainTable, t.dy <= 0);
        }
    }
    // With no listener placed yet, the view places it once the party sees
    // something of the visible area.
    if (g_pKestraTalvik == nullptr || m_pArea == nullptr) return;
    POINT ptListener;
    LONG z;
    g_pKestraTalvik->cSoundMixer.GetListenerPosition(ptListener, z);
    CVntGame* pGame = Game();
    if (ptListener.x == -1 && ptListener.y == -1 && pGame != nullptr && pGame->GetVisibleArea() == m_pArea) {
        m_pArea->m_cVantorel.m_bPositionChanged = TRUE;
    }
}

// Erases whole row spans instead of casting the rays again: a door opened or closed since then
// would send the rays elsewhere and leave bits behind.
void CVisibilityMap::ClearView(const POINT& pt, BYTE nBit) {
    const POINT ptTile = {pt.x / TILE_SIZE, pt.y / TILE_SIZE};
    CVisibilityLock lock(m_visibilityLock);
    if (m_pMap == nullptr) return;
    // Clears one bit and keeps the rest, the explored mark and the other viewers: for bit 4 the
    // mask is 0xFB.
    const BYTE nKeep = static_cast<BYTE>(~nBit);
    for (int nRow = 0; nRow < ELLIPSE_ROWS; nRow++) {
        const LONG y = ptTile.y + nRow - RADIUS_Y;
        if (y < 0 || y >= m_nHeight) continue;
        const LONG x0 = std::max<LONG>(ptTile.x + m_aSpanLeft[nRow], 0);
        const LONG x1 = std::min<LONG>(ptTile.x + m_aSpanRight[nRow], m_nWidth - 1);
        for (LONG x = x0; x <= x1; x++) {
            std::atomic<BYTE>& nTile = m_pMap[y * m_nWidth + x];
            nTile.store(static_cast<BYTE>(nTile.load(std::memory_order_relaxed) & nKeep), std::memory_order_relaxed);
        }
    }
}

void CVisibilityMap::SetAreaExplored() {
    CVisibilityLock lock(m_visibilityLock);
    for (LONG i = 0; i < m_nWidth * m_nHeight; i++) {
        m_pMap[i].store(static_cast<BYTE>(m_pMap[i].load(std::memory_order_relaxed) | EXPLORED),
                        std::memory_order_relaxed);
    }
}

// The viewers' bits stay, so a tile in view counts as seen but unexplored until a ray marks it
// again.
void CVisibilityMap::ClearAreaExplored() {
    CVisibilityLock lock(m_visibilityLock);
    for (LONG i = 0; i < m_nWidth * m_nHeight; i++) {
        m_pMap[i].store(static_cast<BYTE>(m_pMap[i].load(std::memory_order_relaxed) & ~EXPLORED),
                        std::memory_order_relaxed);
    }
}

// Packs the explored marks, one bit a tile with the lowest bit first; viewers are not saved. The
// caller owns the block and frees it with delete[]. Without a map or without memory it gets null
// and a length of 0.
void CVisibilityMap::Marshal(BYTE** pData, LONG* pnData) {
    VISIBILITY_ASSERT(pData != nullptr && pnData != nullptr, "pData != NULL && pnData != NULL");
    CVisibilityLock lock(m_visibilityLock);
    const LONG nTiles = m_nWidth * m_nHeight;
    // Rounded up to whole bytes: 336 tiles take 42 bytes, 337 take 43.
    const LONG nBytes = (nTiles + 7) / 8;
    *pData = nBytes > 0 ? new (std::nothrow) BYTE[nBytes]() : nullptr;
    *pnData = *pData != nullptr ? nBytes : 0;
    if (*pData == nullptr) return;
    for (LONG j = 0; j < nTiles; j++) {
        // Tile 10 goes to byte 1, bit 2. The block was zeroed when allocated, so only set bits
        // need writing.
        if (m_pMap[j].load(std::memory_order_relaxed) & EXPLORED) (*pData)[j / 8] |= static_cast<BYTE>(1 << (j % 8));
    }
}

// An empty block explores nothing; it does not end the game.
void CVisibilityMap::Unmarshal(const BYTE* pData, LONG nData) {
    // Marks are added and never cleared, so ground explored already stays so. A block shorter than
    // the map leaves the remaining tiles as they are, and bits beyond the map are not read.
    if (nData <= 0) return;
    VISIBILITY_ASSERT(pData != nullptr, "pData != NULL && nData > 0");
    CVisibilityLock lock(m_visibilityLock);
    // The block's length is a LONG: its bit count is capped in that type.
    constexpr LONG MAX_BLOCK_BITS = std::numeric_limits<LONG>::max();
    // The division comes before the multiplication because nData * 8 could overflow a LONG.
    const LONG nTiles =
        std::min<LONG>(m_nWidth * m_nHeight, nData > MAX_BLOCK_BITS / 8 ? MAX_BLOCK_BITS : nData * 8);
    for (LONG j = 0; j < nTiles; j++) {
        if (pData[j / 8] & (1 << (j % 8))) {
            m_pMap[j].store(static_cast<BYTE>(m_pMap[j].load(std::memory_order_relaxed) | EXPLORED),
                            std::memory_order_relaxed);
        }
    }
}

// An area tile covers two by two fog tiles, and this gives the upper left one. For 21 columns
// there are 10 area tiles in a row, so area tile 13 lies in row 1, column 3 and gives 1 * 2 * 21 +
// 6 = 48. The result may lie past the last row; GetFogCodes checks for that.
LONG CVisibilityMap::GetTileIndex(LONG nAreaTile) const {
    const LONG nPerRow = m_nWidth / 2;
    if (nPerRow <= 0 || nAreaTile < 0) return -1;
    return (nAreaTile / nPerRow) * 2 * m_nWidth + (nAreaTile % nPerRow) * 2;
}

// A corner outside the map counts as neither explored nor seen, so that a
// tile on the map's last row or column never reads past it.
BYTE CVisibilityMap::GetTileFogCode(LONG nTile) const {
    VISIBILITY_ASSERT(nTile >= 0 && nTile < m_nWidth * m_nHeight, "nTile >= 0 && nTile < (m_nWidth * m_nHeight)");
    const LONG nTiles = m_nWidth * m_nHeight;
    const BOOL bRight = (nTile + 1) % m_nWidth != 0;
    const BOOL bBelow = nTile + m_nWidth < nTiles;
    // The order sets the meaning of the code's bits and must match FogDarkness: upper left, lower
    // left, lower right, upper right.
    const LONG aCorners[4] = {nTile, bBelow ? nTile + m_nWidth : -1, bBelow && bRight ? nTile + m_nWidth + 1 : -1,
                              bRight ? nTile + 1 : -1};
    BYTE nCode = 0;
    for (int i = 0; i < 4; i++) {
        const BYTE nValue = aCorners[i] >= 0 ? m_pMap[aCorners[i]].load(std::memory_order_relaxed) : 0;
        if (!(nValue & EXPLORED)) nCode |= static_cast<BYTE>(1 << i);
        // The unseen corners fill the high nibble in the same order: if only the right neighbour
        // is neither explored nor seen, the code is 0x88.
        if (!(nValue & VIEWERS)) nCode |= static_cast<BYTE>(16 << i);
    }
    return nCode;
}

// Fills the codes in the order upper left, upper right, lower left, lower right, as DrawFogCell
// reads them. Entries for tiles off the map are not written, so the caller has to preset all four.
void CVisibilityMap::GetFogCodes(LONG nAreaTile, BYTE* pCodes) {
    CVisibilityLock lock(m_visibilityLock);
    const LONG nTiles = m_nWidth * m_nHeight;
    const LONG b = GetTileIndex(nAreaTile);
    if (b < 0 || b >= nTiles) return;
    pCodes[0] = GetTileFogCode(b);
    const BOOL bRight = (b + 1) % m_nWidth != 0;
    const BOOL bBelow = b + m_nWidth < nTiles;
    if (bRight) pCodes[1] = GetTileFogCode(b + 1);
    if (bBelow) pCodes[2] = GetTileFogCode(b + m_nWidth);
    if (bRight && bBelow) pCodes[3] = GetTileFogCode(b + m_nWidth + 1);
}

// Off the map, or without one, the answer is 0, which reads as neither explored nor seen. Takes no
// lock; the bytes are atomic, so a single one is read whole.
BYTE CVisibilityMap::GetTile(LONG x, LONG y) const {
    if (m_pMap == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
    return m_pMap[y * m_nWidth + x].load(std::memory_order_relaxed);
}

BOOL CVisibilityMap::IsExplored(const POINT& pt) const {
    // Tested before dividing, because division rounds toward zero: a point at -5 would otherwise
    // land in tile 0.
    if (pt.x < 0 || pt.y < 0) return FALSE;
    return (GetTile(pt.x / TILE_SIZE, pt.y / TILE_SIZE) & EXPLORED) != 0;
}

BOOL CVisibilityMap::IsSeen(const POINT& pt) const {
    if (pt.x < 0 || pt.y < 0) return FALSE;
    // True when at least one viewer sees the tile, whichever slot it holds.
    return (GetTile(pt.x / TILE_SIZE, pt.y / TILE_SIZE) & VIEWERS) != 0;
}
