// The area view's share of the tile cache and of the background loading: the
// cells it shows hold cache slots for their tiles, and the cells on and
// around the screen are asked for in the background (those on screen first)
// so that their tiles are in memory before they scroll in. Requests and
// withdrawals pair up: a range is withdrawn with the bits it was asked with.
#include <algorithm>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "areas/Vantorel.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "net/TkNetwork.h"

namespace {

// The low byte comes first: 0x34 followed by 0x12 gives 0x1234. Reading byte by byte asks no
// alignment of the cell data.
WORD CellWord(const BYTE* p, int nAt) { return static_cast<WORD>(p[nAt] | (p[nAt + 1] << 8)); }

// RequestRange takes a priority of 0 as a withdrawal, so the priority of a real request must not
// be 0.
const DWORD PRIORITY_SCREEN = 2;
const DWORD PRIORITY_MARGIN = 1;
// Daytime for preloading: from the middle of the dawn hour to the middle of
// the dusk hour.
const DWORD DAY_TICKS = CTimerWorld::TICKS_PER_DAY;
const DWORD PRELOAD_DAY_START = CTimerWorld::DAWN_START + CTimerWorld::TWILIGHT_TICKS / 2;
// The last tick that still counts as day, hence the minus one: PreloadTiles compares with both
// ends included.
const DWORD PRELOAD_DAY_END = CTimerWorld::DUSK_START + CTimerWorld::TWILIGHT_TICKS / 2 - 1;

// Four sides at -1 stand for no rectangle at all. Real ones include both ends, so left equal to
// right is one column wide.
BOOL IsUnset(const RECT& r) { return r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1; }

BOOL Inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

// Reads one cell and hands fn the tiles it can show, each as a tile set index (the overlay's
// number) and a tile number. Nothing is remembered between calls: the cell's flags are read anew,
// so a call that gives back must find the cell in the state in which the matching call took.
// bRequests adds the secondary tile even while the cell does not show it.
template <class F>
void CVantorel::ForEachCellTile(LONG nColumn, LONG nRow, BOOL bRequests, F fn) {
    if (m_pResWED == nullptr) return;
    const BYTE* pBase = m_pResWED->GetOverlay(0);
    const BYTE* pCell = m_pResWED->GetTile(pBase, nColumn, nRow);
    if (pCell == nullptr) return;
    const BYTE nMask = pCell[6];
    // Signed, so that the bytes FF FF read as -1, which stands for no secondary tile.
    const SHORT nSecondary = static_cast<SHORT>(CellWord(pCell, 4));
    if ((nMask & 0x01) == 0) {
        const BYTE* pTable = m_pResWED->GetTileIndexTable(pBase);
        // With flag 2 set the secondary tile replaces the primary ones. A flagged cell without a
        // secondary tile still reports its primaries.
        if ((CellWord(pCell, 8) & 0x02) != 0 && nSecondary != -1) {
            fn(0, nSecondary);
        } else if (pTable != nullptr) {
            const WORD nFirst = CellWord(pCell, 0);
            // The cell names a run in the index table, not the tiles themselves: first 10 and
            // count 3 read the table's words at bytes 20, 22 and 24.
            for (WORD k = 0; k < CellWord(pCell, 2); k++) fn(0, CellWord(pTable, 2 * (nFirst + k)));
        }
    }
    int nOverlay = 0;
    // Bit 4, 8 or 16 alone picks overlay 2, 3 or 4. Everything else that is not zero ends at
    // overlay 1, mixtures too: 4 and 8 together make 12.
    switch (nMask & 0x1E) {
        case 0:
            break;
        case 4:
            nOverlay = 2;
            break;
        case 8:
            nOverlay = 3;
            break;
        case 16:
            nOverlay = 4;
            break;
        default:
            nOverlay = 1;
            break;
    }
    if (nOverlay == 0) return;
    const BYTE* pOverlay = m_pResWED->GetOverlay(static_cast<DWORD>(nOverlay));
    const BYTE* pTable = m_pResWED->GetTileIndexTable(pOverlay);
    if (pOverlay != nullptr && pTable != nullptr) {
        const LONG nCells = static_cast<LONG>(CellWord(pOverlay, 0)) * CellWord(pOverlay, 2);
        // One cell over an overlay reports the tiles of the whole overlay, so neighbouring cells
        // report the same tiles again. Takes and releases must therefore match cell by cell, not
        // tile by tile.
        for (LONG i = 0; i < nCells; i++) {
            const BYTE* pOverlayCell = m_pResWED->GetTileByIndex(pOverlay, i);
            if (pOverlayCell == nullptr) continue;
            const WORD nFirst = CellWord(pOverlayCell, 0);
            for (WORD k = 0; k < CellWord(pOverlayCell, 2); k++) {
                fn(nOverlay, CellWord(pTable, 2 * (nFirst + k)));
            }
        }
    }
    if (bRequests && nSecondary != -1) fn(0, nSecondary);
}

// Works on the difference between the old and the new rectangle: going from columns 0 to 9 to
// columns 2 to 11 releases columns 0 and 1, acquires 10 and 11 and leaves the rest alone.
void CVantorel::UpdateTileCache(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) {
    RECT rNew = {std::max<LONG>(nLeft, 0), std::max<LONG>(nTop, 0), std::min<LONG>(nRight, m_nWidthTiles - 1),
                 std::min<LONG>(nBottom, m_nHeightTiles - 1)};
    const BOOL bOld = !IsUnset(m_rCachedCells);
    // Slots go back before new cells ask, so that a full cache still serves
    // the cells coming in.
    if (bOld) {
        for (LONG y = m_rCachedCells.top; y <= m_rCachedCells.bottom; y++) {
            for (LONG x = m_rCachedCells.left; x <= m_rCachedCells.right; x++) {
                if (Inside(rNew, x, y)) continue;
                ForEachCellTile(x, y, FALSE, [this](int n, LONG nTile) { m_pTileSets[n]->ReleaseTile(nTile); });
            }
        }
    }
    for (LONG y = rNew.top; y <= rNew.bottom; y++) {
        for (LONG x = rNew.left; x <= rNew.right; x++) {
            if (bOld && Inside(m_rCachedCells, x, y)) continue;
            ForEachCellTile(x, y, FALSE, [this](int n, LONG nTile) { m_pTileSets[n]->AcquireTile(nTile); });
        }
    }
    m_rCachedCells = rNew;
    // A view wholly off the map comes out of the clamping inverted: on a map 40 cells wide, a left
    // edge of 45 meets a right edge of 39. Nothing was acquired for it, so it is kept as unset.
    if (m_rCachedCells.right < m_rCachedCells.left || m_rCachedCells.bottom < m_rCachedCells.top) {
        m_rCachedCells = {-1, -1, -1, -1};
    }
}

void CVantorel::ReleaseTileCache() {
    if (!IsUnset(m_rCachedCells)) {
        for (LONG y = m_rCachedCells.top; y <= m_rCachedCells.bottom; y++) {
            for (LONG x = m_rCachedCells.left; x <= m_rCachedCells.right; x++) {
                ForEachCellTile(x, y, FALSE, [this](int n, LONG nTile) { m_pTileSets[n]->ReleaseTile(nTile); });
            }
        }
    }
    // With the rectangle unset, a second call releases nothing and the next UpdateTileCache
    // acquires its cells afresh.
    m_rCachedCells = {-1, -1, -1, -1};
}

// The light state counts only in areas with an extended night, and rain only in areas with
// weather; rain is added to the light bits, not put in their place.
BYTE CVantorel::GetPrefetchVariant() const {
    BYTE n = (m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0 ? m_nLightState : VARIANT_PRIMARY;
    if ((m_wAreaType & AREA_TYPE_WEATHER) != 0 && m_bRain != 0) n |= VARIANT_RAIN;
    return n;
}

void CVantorel::RequestCell(LONG nColumn, LONG nRow, BYTE nVariant, DWORD nPriority) {
    ForEachCellTile(nColumn, nRow, TRUE, [&](int n, LONG nTile) {
        // The base overlay's tiles have primary images only: the night
        // layout's own tiles stand in for night images, so they are asked
        // for as primaries too.
        const BYTE nBits = n == 0 ? ((nVariant & 3) != 0 ? VARIANT_PRIMARY : 0)
                                  : ((nVariant & VARIANT_RAIN) != 0 ? VARIANT_RAIN : VARIANT_PRIMARY);
        // A variant without either of its two low bits asks for nothing from the base set.
        if (nBits != 0) m_pTileSets[n]->RequestTile(nTile, nBits, nPriority);
    });
}

void CVantorel::CancelCellRequest(LONG nColumn, LONG nRow, BYTE nVariant) {
    ForEachCellTile(nColumn, nRow, TRUE, [&](int n, LONG nTile) {
        // This choice of bits must stay the same as in RequestCell, or a withdrawal would name
        // other bits than its request did.
        const BYTE nBits = n == 0 ? ((nVariant & 3) != 0 ? VARIANT_PRIMARY : 0)
                                  : ((nVariant & VARIANT_RAIN) != 0 ? VARIANT_RAIN : VARIANT_PRIMARY);
        if (nBits != 0) m_pTileSets[n]->CancelTileRequest(nTile, nBits);
    });
}

// Serves requests and withdrawals alike, so both clamp and walk a range in the same way and reach
// the same cells. Cells inside pSkip are passed over.
void CVantorel::RequestRange(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BYTE nVariant, DWORD nPriority,
                             const RECT* pSkip) {
    nLeft = std::max<LONG>(nLeft, 0);
    nTop = std::max<LONG>(nTop, 0);
    nRight = std::min<LONG>(nRight, m_nWidthTiles - 1);
    nBottom = std::min<LONG>(nBottom, m_nHeightTiles - 1);
    for (LONG y = nTop; y <= nBottom; y++) {
        for (LONG x = nLeft; x <= nRight; x++) {
            if (pSkip != nullptr && Inside(*pSkip, x, y)) continue;
            if (nPriority != 0) {
                RequestCell(x, y, nVariant, nPriority);
            } else {
                CancelCellRequest(x, y, nVariant);
            }
        }
    }
}

void CVantorel::CancelRange(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, BYTE nVariant) {
    RequestRange(nLeft, nTop, nRight, nBottom, nVariant, 0, nullptr);
}

void CVantorel::PrefetchAround(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) {
    // The old request is withdrawn first, and with the stored bits: the light or the rain may have
    // changed since, and freshly worked out bits would not match what was asked.
    CancelPrefetch(m_nPrefetchFlags);
    m_nPrefetchFlags = GetPrefetchVariant();
    // The rectangle passed in already includes the margin. The inner part is asked for first at
    // screen priority, then the ring around it, with the inner part skipped so that no cell is
    // asked for twice.
    const RECT rInner = {nLeft + PREFETCH_MARGIN, nTop + PREFETCH_MARGIN, nRight - PREFETCH_MARGIN,
                         nBottom - PREFETCH_MARGIN};
    RequestRange(rInner.left, rInner.top, rInner.right, rInner.bottom, m_nPrefetchFlags, PRIORITY_SCREEN, nullptr);
    RequestRange(nLeft, nTop, nRight, nBottom, m_nPrefetchFlags, PRIORITY_MARGIN, &rInner);
    // Direction 0 tells CancelPrefetch that the whole rectangle was asked for, rather than an
    // inner part and strips.
    m_nPrefetchDirection = 0;
    m_rPrefetch = {nLeft, nTop, nRight, nBottom};
}

void CVantorel::EdgeStrips(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, int nDirection, RECT* pStrips,
                           int* pCount) const {
    *pCount = 0;
    // Directions run clockwise from 1, up, to 8, up and left; the even ones are diagonals and
    // belong to two sides. No direction has more than two sides, which is why the callers' arrays
    // hold two strips.
    const BOOL bUp = nDirection == 1 || nDirection == 2 || nDirection == 8;
    const BOOL bDown = nDirection == 4 || nDirection == 5 || nDirection == 6;
    const BOOL bRight = nDirection == 2 || nDirection == 3 || nDirection == 4;
    const BOOL bLeft = nDirection == 6 || nDirection == 7 || nDirection == 8;
    if (bUp) pStrips[(*pCount)++] = {nLeft, nTop - 1, nRight, nTop - 1};
    if (bDown) pStrips[(*pCount)++] = {nLeft, nBottom + 1, nRight, nBottom + 1};
    // The side strips span only the rows nTop to nBottom and so never overlap the upper or lower
    // strip. For columns 10 to 20, rows 5 to 12 and direction 2, the strips are row 4 over columns
    // 10 to 20 and column 21 over rows 5 to 12.
    if (bRight) pStrips[(*pCount)++] = {nRight + 1, nTop, nRight + 1, nBottom};
    if (bLeft) pStrips[(*pCount)++] = {nLeft - 1, nTop, nLeft - 1, nBottom};
}

void CVantorel::PrefetchScroll(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom, int nDirection) {
    // Checked before anything is withdrawn, so a bad direction leaves the earlier request
    // standing.
    if (nDirection < 1 || nDirection > 8) {
        PlatformLogOnce("Scroll direction %d does not exist; nothing is asked for", nDirection);
        return;
    }
    CancelPrefetch(m_nPrefetchFlags);
    m_nPrefetchFlags = GetPrefetchVariant();
    RequestRange(nLeft + 1, nTop + 1, nRight - 1, nBottom - 1, m_nPrefetchFlags, PRIORITY_SCREEN, nullptr);
    RECT aStrips[2];
    int nStrips = 0;
    EdgeStrips(nLeft, nTop, nRight, nBottom, nDirection, aStrips, &nStrips);
    for (int i = 0; i < nStrips; i++) {
        RequestRange(aStrips[i].left, aStrips[i].top, aStrips[i].right, aStrips[i].bottom, m_nPrefetchFlags,
                     PRIORITY_MARGIN, nullptr);
    }
    m_nPrefetchDirection = nDirection;
    m_rPrefetch = {nLeft, nTop, nRight, nBottom};
}

void CVantorel::CancelPrefetchEdge(BYTE nVariant) {
    RECT aStrips[2];
    int nStrips = 0;
    // The strips are worked out again from the stored rectangle and direction, so this has to run
    // before CancelPrefetch resets the two.
    EdgeStrips(m_rPrefetch.left, m_rPrefetch.top, m_rPrefetch.right, m_rPrefetch.bottom, m_nPrefetchDirection, aStrips,
               &nStrips);
    for (int i = 0; i < nStrips; i++) {
        CancelRange(aStrips[i].left, aStrips[i].top, aStrips[i].right, aStrips[i].bottom, nVariant);
    }
}

// Returns FALSE when no request is outstanding. nVariant has to be the one the range was asked
// with.
BOOL CVantorel::CancelPrefetch(BYTE nVariant) {
    if (IsUnset(m_rPrefetch)) return FALSE;
    if (m_nPrefetchDirection != 0) {
        CancelPrefetchEdge(nVariant);
        // The same inner rectangle, one cell in on each side, that PrefetchScroll asked for.
        CancelRange(m_rPrefetch.left + 1, m_rPrefetch.top + 1, m_rPrefetch.right - 1, m_rPrefetch.bottom - 1, nVariant);
    } else {
        CancelRange(m_rPrefetch.left, m_rPrefetch.top, m_rPrefetch.right, m_rPrefetch.bottom, nVariant);
    }
    m_rPrefetch = {-1, -1, -1, -1};
    m_nPrefetchDirection = 0;
    return TRUE;
}

void CVantorel::PreloadTiles() {
    if (g_pKestraTalvik == nullptr) return;
    if (SessionOpen() && NetworkGame()) return;
    CVntGame* pGame = Game();
    // Without a game the time is set to the start of the day, which picks the primary images.
    const DWORD nTime = pGame != nullptr ? pGame->m_worldTime.m_gameTime % DAY_TICKS : PRELOAD_DAY_START;
    const BOOL bDay = nTime >= PRELOAD_DAY_START && nTime <= PRELOAD_DAY_END;
    BYTE nVariant = !bDay && (m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0 ? VARIANT_NIGHT : VARIANT_PRIMARY;
    if ((m_wAreaType & AREA_TYPE_WEATHER) != 0 && m_bRain != 0) nVariant |= VARIANT_RAIN;
    const LONG nPercent = pGame != nullptr ? std::min<LONG>(pGame->m_nTilesPrecachePercent, 100) : 100;
    // Rounds to tenths: 44 percent gives 4, 45 gives 5 and 100 gives 10. Below 5 percent the share
    // is 0 and no tile is loaded.
    const LONG nShare = (nPercent + 5) / 10;
    for (CTileSet* pSet : m_pTileSets) {
        if (pSet == nullptr) continue;
        for (LONG j = 0; j < pSet->GetTileCount(); j++) {
            // The share is taken from each run of ten tiles, so it is spread over the whole set: a
            // share of 3 loads tiles 0 to 2, 10 to 12, 20 to 22 and so on.
            if (j % 10 >= nShare) continue;
            CTileSetTile* pTile = pSet->GetTile(j);
            if (pTile == nullptr) continue;
            // A tile without an alternate image falls back to its own.
            CResTile* pImage = (nVariant & 6) != 0 && pTile->m_pAlternate != nullptr ? pTile->m_pAlternate : pTile;
            // A demand counts even when it fails, and is balanced by its release.
            pImage->Demand();
            pImage->Release();
        }
    }
}

void CVantorel::InvalidateOverlayTiles() {
    if ((m_wAreaType & AREA_TYPE_WEATHER) == 0) return;
    // Starts at 1 because the base set is asked for primary images alone and does not change with
    // the rain.
    for (int i = 1; i < NUM_TILE_SETS; i++) {
        if (m_pTileSets[i] != nullptr) m_pTileSets[i]->InvalidateTiles();
    }
}

// Moves one hold on a slot from one base tile to another, stamp included. The release comes first,
// so that a slot it frees can serve nTo; when it answers -1, nTo acquires nothing.
void CVantorel::SwapCachedTile(LONG nFrom, LONG nTo) {
    CTileSet* pSet = m_pTileSets[0];
    if (pSet == nullptr) return;
    BYTE aStamp[4] = {0, 0, 0, 0};
    const LONG nLeft = pSet->ReleaseTile(nFrom);
    pSet->GetTileStamp(nFrom, aStamp);
    if (nLeft == -1) return;
    pSet->AcquireTile(nTo);
    pSet->SetTileStamp(nTo, aStamp);
}
