// The frame of an area view: scrolling, the day and night layouts, the area
// light, the range of visible cells with their cache slots and background
// requests, and the cells themselves, each with the overlay beneath it and
// its fog.
#include <cstring>

#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/TileSet.h"
#include "areas/VRamTileCache.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "game/VntGame.h"
#include "video/TkVidMode.h"
#include "video/TkVidPrim3d.h"
#include "video/TkVideo.h"

namespace {

const LONG CELL = CVantorel::CELL_SIZE;

// Tile cell fields.
WORD CellWord(const BYTE* p, int nAt) { return static_cast<WORD>(p[nAt] | (p[nAt + 1] << 8)); }
// The cell fields are byte offsets into a cell's record. First, count, secondary and flags are
// words, low byte first, read through CellWord; mask and speed are single bytes.
const int CELL_FIRST = 0;
const int CELL_COUNT = 2;
const int CELL_SECONDARY = 4;
const int CELL_MASK = 6;
const int CELL_SPEED = 7;
const int CELL_FLAGS = 8;
// Mask bit 0: the cell's own tile is not drawn; bits 1 to 4 the overlay
// beneath. Flag bit 1: the secondary tile stands in for the animation.
const BYTE MASK_NO_TILE = 0x01;
const BYTE MASK_OVERLAYS = 0x1E;
const WORD FLAG_SECONDARY = 0x02;

// Returns the overlay's index in m_pTileSets, or 0 for none. Bit 1 gives overlay 1, and so does a
// mask with several overlay bits set: 0x0C matches no case and falls to the default.
int OverlayOfMask(BYTE nMask) {
    switch (nMask & MASK_OVERLAYS) {
        case 0:
            return 0;
        case 4:
            return 2;
        case 8:
            return 3;
        case 16:
            return 4;
        default:
            return 1;
    }
}

BOOL Is3d() { return g_pTalvik != nullptr && g_pTalvik->cVideo.Is3dAccelerated(); }

}  // namespace

// Splits a view position into its first cell and the pixels of that cell in view. With cells of
// 64, 100 gives cell 1 and offset 28, and -10 gives cell -1 and offset 10, the division rounding
// down. A position on a cell edge gives offset 64 when it is not negative and 0 when it is; Render
// treats both as no shift.
void CVantorel::FirstCell(LONG nPos, LONG* pCell, LONG* pOffset) {
    if (nPos >= 0) {
        *pCell = nPos / CELL;
        *pOffset = CELL - nPos % CELL;
    } else {
        *pCell = (nPos - (CELL - 1)) / CELL;
        *pOffset = (-nPos) % CELL;
    }
}

// Counts one cell more than the width needs once the width reaches the offset. Width 640 with
// offset 28 leaves 612 pixels: 9 whole cells plus 2, plus 1 for the remainder, is 12 where 11
// would cover it.
LONG CVantorel::CellsAcross(LONG nWidth, LONG nOffset) {
    LONG n = nOffset != 0 ? (nWidth - nOffset) / CELL + 2 : nWidth / CELL + 1;
    if ((nWidth - nOffset) % CELL != 0) n++;
    return n;
}

// Returns 1 for a drawn frame and 0 when it leaves early; a picture area returns what
// RenderPicture gives. The steps are ordered: scrolling fixes the position, layout, light and rain
// drop outdated tile pictures, and only then are cells chosen and drawn.
int CVantorel::Render(CVidMode* pMode, int nSurface, int nScrollDirection, CVisibilityMap* pVisibility) {
    const DWORD nClock = GetAnimationClock();
    if (pVisibility == nullptr) {
        PlatformLogOnce("An area view was asked to draw without a fog of war");
        return 0;
    }
    // Stored before the null check: the object and outline methods take the mode from this member,
    // so they see a null mode too.
    m_pVidMode = pMode;
    if (pMode == nullptr) return 0;
    if (m_bPicture) return RenderPicture(pMode, nSurface);

    if (nScrollDirection != 0) {
        ScrollInDirection(nScrollDirection);
    } else {
        // The glide is set on the update thread.
        CSingleLock lock(&m_csView, TRUE);
        // No glide is pending only when both coordinates are -1; a target with just one of them at
        // -1 is still followed.
        if (m_ptScrollTarget.x != -1 || m_ptScrollTarget.y != -1) {
            ScrollToTarget(m_ptScrollTarget.x, m_ptScrollTarget.y, m_nScrollTargetSpeed);
        } else {
            TakeScrollTime();
        }
    }
    if (!m_bViewReady) return 0;

    const BOOL bShake = m_bShake && m_bClockRuns.load(std::memory_order_relaxed);
    POINT ptSaved = m_ptViewPos;
    // Once the shake has begun, each return below has to pass through EndShake with the saved
    // position.
    if (bShake) BeginShake(&ptSaved);

    // The cached pictures belong to the layout being replaced, so all slots are invalidated with
    // the swap.
    if ((m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0 && m_nTileSetWanted != m_nTileSetLoaded) {
        SwapTileLayout();
        if (m_pTileCache != nullptr) m_pTileCache->InvalidateAll();
    }
    if (!m_bWEDAttached) {
        if (bShake) EndShake(ptSaved);
        return 0;
    }

    const DWORD rgbLight = GetGlobalTint();
    if (rgbLight != m_rgbAreaLight) {
        // In 3D the light is laid over the finished view by DarkenRect3d, so the cached tiles stay
        // valid when it changes. Otherwise the cached pictures are dropped.
        if (!Is3d() && m_pTileCache != nullptr) m_pTileCache->InvalidateAll();
        m_rgbAreaLight = rgbLight;
    }
    pMode->m_nTintColor = rgbLight;

    if ((m_wAreaType & AREA_TYPE_WEATHER) != 0) {
        const BOOL bRain = m_nRainStrength != 0;
        // Only the change between no rain and some rain counts: a strength going from 1 to 3
        // invalidates nothing.
        if (bRain != (m_bRain != 0)) {
            // The overlays' pictures change between their plain and rain
            // images both ways.
            InvalidateOverlayTiles();
            m_bRain = static_cast<WORD>(bRain);
        }
    } else {
        m_bRain = 0;
    }

    // The cell range is worked out again only when something moved or was refreshed; otherwise the
    // loop below uses the members left by an earlier frame.
    if (m_ptViewPos.x != m_ptLastRendered.x || m_ptViewPos.y != m_ptLastRendered.y || m_bRefreshTiles ||
        m_bViewportChanged) {
        if (m_bRefreshTiles) {
            m_bRefreshTiles = FALSE;
            CancelPrefetch(m_nPrefetchFlags);
            ReleaseTileCache();
        }
        m_bViewportChanged = FALSE;
        // The object and outline methods turn area points into screen points with this position,
        // not with m_ptViewPos, so they line up with the tiles drawn here.
        m_ptLastRendered = m_ptViewPos;
        FirstCell(m_ptViewPos.x, &m_nFirstCol, &m_ptTileOffset.x);
        FirstCell(m_ptViewPos.y, &m_nFirstRow, &m_ptTileOffset.y);
        m_nVisibleCols = CellsAcross(m_rViewport.right - m_rViewport.left, m_ptTileOffset.x);
        m_nVisibleRows = CellsAcross(m_rViewport.bottom - m_rViewport.top, m_ptTileOffset.y);
        // Both last indices are inclusive: first column 5 with 12 columns ends at 16.
        const LONG nLast = m_nFirstCol + m_nVisibleCols - 1;
        const LONG nBottom = m_nFirstRow + m_nVisibleRows - 1;
        // Direction 9 is handled like no direction, with a margin on all four sides; the others
        // leave the choice of cells to PrefetchScroll.
        if (nScrollDirection == 0 || nScrollDirection == 9) {
            PrefetchAround(m_nFirstCol - PREFETCH_MARGIN, m_nFirstRow - PREFETCH_MARGIN, nLast + PREFETCH_MARGIN,
                           nBottom + PREFETCH_MARGIN);
        } else {
            PrefetchScroll(m_nFirstCol, m_nFirstRow, nLast, nBottom, nScrollDirection);
        }
        UpdateTileCache(m_nFirstCol, m_nFirstRow, nLast, nBottom);
    } else if (m_nPrefetchDirection != 0) {
        FirstCell(m_ptViewPos.x, &m_nFirstCol, &m_ptTileOffset.x);
        FirstCell(m_ptViewPos.y, &m_nFirstRow, &m_ptTileOffset.y);
        PrefetchAround(m_nFirstCol - PREFETCH_MARGIN, m_nFirstRow - PREFETCH_MARGIN,
                       m_nFirstCol + m_nVisibleCols - 1 + PREFETCH_MARGIN,
                       m_nFirstRow + m_nVisibleRows - 1 + PREFETCH_MARGIN);
    }

    for (LONG r = 0; r < m_nVisibleRows; r++) {
        const LONG nRow = m_nFirstRow + r;
        // A partly visible first row starts above the viewport: offset 28 with cells of 64 puts it
        // at top - 36. Offsets 0 and 64 both put it at the top.
        const LONG y = m_rViewport.top + r * CELL + (m_ptTileOffset.y != 0 ? m_ptTileOffset.y - CELL : 0);
        for (LONG c = 0; c < m_nVisibleCols; c++) {
            const LONG nColumn = m_nFirstCol + c;
            const LONG x = m_rViewport.left + c * CELL + (m_ptTileOffset.x != 0 ? m_ptTileOffset.x - CELL : 0);
            RenderCell(pMode, nSurface, nColumn, nRow, x, y, nClock, pVisibility, m_bRain != 0);
        }
    }

    if (bShake) EndShake(ptSaved);
    if (Is3d()) DarkenRect3d(m_rgbAreaLight, m_rViewport);
    return 1;
}

// Draws the overlay first and the cell's own tile over it, keyed so that the overlay shows
// through.
void CVantorel::RenderCell(CVidMode* pMode, int nSurface, LONG nColumn, LONG nRow, LONG x, LONG y, DWORD nClock,
                           CVisibilityMap* pVisibility, BOOL bRainTiles) {
    const BYTE* pBase = m_pResWED->GetOverlay(0);
    const BYTE* pCell = m_pResWED->GetTile(pBase, nColumn, nRow);
    if (pCell == nullptr) {
        CTileSet::RenderBlackTile(pMode, nSurface, m_rViewport, x, y);
        return;
    }
    static const BYTE s_aClear[4] = {0, 0, 0, 0};
    const BYTE nMask = pCell[CELL_MASK];
    BOOL bOverlay = FALSE;
    const int nOverlay = OverlayOfMask(nMask);
    if (nOverlay != 0) {
        const BYTE* pOverlay = m_pResWED->GetOverlay(static_cast<DWORD>(nOverlay));
        const BYTE* pOverlayCell = m_pResWED->GetTile(pOverlay, 0, 0);
        const BYTE* pTable = m_pResWED->GetTileIndexTable(pOverlay);
        CTileSet* pSet = m_pTileSets[nOverlay];
        if (pOverlayCell != nullptr && pTable != nullptr && pSet != nullptr &&
            CellWord(pOverlayCell, CELL_COUNT) != 0) {
            pSet->m_rgbTint = m_rgbAreaLight;
            // The overlay's cell 0,0 serves the whole area. With first 10, count 4 and clock 13,
            // 13 / 2 = 6 and 6 % 4 = 2, so entry 12 is read at byte 24 of the table. The count was
            // checked above because it divides here.
            const DWORD nEntry = CellWord(pOverlayCell, CELL_FIRST) + (nClock / 2) % CellWord(pOverlayCell, CELL_COUNT);
            const LONG nTile = CellWord(pTable, static_cast<int>(2 * nEntry));
            // One overlay tile is shared by many cells. A fog stamp that differed from cell to
            // cell would make RenderTile3d upload its picture again and again, so the stamp is
            // constant.
            pSet->RenderTile(pMode, nSurface, nTile, -1, m_rViewport, x, y, s_aClear, 0, 0,
                             bRainTiles ? CTileSet::VARIANT_ALTERNATE_PLAIN : CTileSet::VARIANT_TINTED);
        }
        bOverlay = TRUE;
    }
    if ((nMask & MASK_NO_TILE) != 0) {
        // Black is drawn only without an overlay, which it would otherwise cover.
        if (nOverlay == 0) CTileSet::RenderBlackTile(pMode, nSurface, m_rViewport, x, y);
        return;
    }
    const BYTE* pTable = m_pResWED->GetTileIndexTable(pBase);
    CTileSet* pSet = m_pTileSets[0];
    if (pTable == nullptr || pSet == nullptr) return;
    pSet->m_rgbTint = m_rgbAreaLight;
    // Read as signed so that 0xFFFF becomes -1, the value for no secondary tile.
    const SHORT nSecondary = static_cast<SHORT>(CellWord(pCell, CELL_SECONDARY));
    LONG nTile;
    if ((CellWord(pCell, CELL_FLAGS) & FLAG_SECONDARY) != 0 && nSecondary != -1) {
        nTile = nSecondary;
    } else {
        const WORD nCount = CellWord(pCell, CELL_COUNT);
        if (nCount == 0) return;
        // Speed 0 counts as 1, which keeps the division below valid. With first 20, count 3, speed
        // 4 and clock 30, 30 / 4 = 7 and 7 % 3 = 1, so entry 21 is used.
        const DWORD nSpeed = pCell[CELL_SPEED] != 0 ? pCell[CELL_SPEED] : 1;
        const DWORD nEntry = CellWord(pCell, CELL_FIRST) + (nClock / nSpeed) % nCount;
        nTile = CellWord(pTable, static_cast<int>(2 * nEntry));
    }
    BYTE aStamp[4] = {0, 0, 0, 0};
    pVisibility->GetFogCodes(nRow * m_nWidthTiles + nColumn, aStamp);
    // An area with its own night tiles shows them as they are painted, by day
    // and by night: the night layout's tile sets hold only primary images.
    const BYTE nVariant =
        (m_wAreaType & AREA_TYPE_EXTENDED_NIGHT) != 0 ? CTileSet::VARIANT_PLAIN : CTileSet::VARIANT_TINTED;
    // Over an overlay the secondary tile changes its role and is passed as the stencil; -1 means
    // no stencil.
    pSet->RenderTile(pMode, nSurface, nTile, bOverlay ? nSecondary : -1, m_rViewport, x, y, aStamp,
                     bOverlay ? CTileSet::RENDER_KEYED | CTileSet::RENDER_OVER_OVERLAY : 0,
                     bOverlay ? pMode->m_dwColorKey : 0, nVariant);
}
