// The area's answers about the ground: straight lines for sight and walking,
// pulling a target back to reachable ground, height, light, square marks and
// entrances.
#include <cstdlib>
#include <cstring>

#include "KestraResTypes.h"
#include "WinDebug.h"
#include "areas/AreaAssert.h"
#include "areas/AreaFile.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "objects/GameObject.h"

namespace {

// The line walk's fixed point: 1024 to a square.
const LONG WALK_ONE = 1024;
// Half a square, added at the start so that the walk begins in the middle of its square. The shift
// in Square() rounds down, and this offset makes it pick the nearest square instead.
const LONG WALK_HALF = 512;
const LONG WALK_SHIFT = 10;

const DWORD WHITE = 0x00FFFFFF;

// Division rounds toward zero, so a point at -5 would land in square 0. Callers must therefore
// test the signs of the point itself before they use the square.
POINT SquareOf(const POINT& pt) { return {pt.x / CSearchBitmap::SQUARE_WIDTH, pt.y / CSearchBitmap::SQUARE_HEIGHT}; }

// Walks the squares from one to another, one square of the longer axis a
// step, the other axis in 1024ths.
class CLineWalk {
public:
    // The longer axis moves one whole square a step and the shorter one a fraction. From (0,0) to
    // (5,2) there are 5 steps, with 1024 a step in x and 2 * 1024 / 5 = 409 in y. Starting at 512,
    // y runs 512, 921, 1330, 1739, 2148, 2557, which gives rows 0, 0, 1, 1, 2, 2.
    CLineWalk(const POINT& ptFrom, const POINT& ptTo)
        : m_x(ptFrom.x * WALK_ONE + WALK_HALF), m_y(ptFrom.y * WALK_ONE + WALK_HALF) {
        const LONG dx = ptTo.x - ptFrom.x;
        const LONG dy = ptTo.y - ptFrom.y;
        if (std::abs(dx) >= std::abs(dy)) {
            m_nSteps = std::abs(dx);
            m_nStepX = dx >= 0 ? WALK_ONE : -WALK_ONE;
            // Equal ends come into this branch with zero steps, hence the guard on the division.
            // The other branch needs none, since there dy is larger in size than dx and so not
            // zero.
            m_nStepY = m_nSteps != 0 ? dy * WALK_ONE / m_nSteps : 0;
        } else {
            m_nSteps = std::abs(dy);
            m_nStepY = dy >= 0 ? WALK_ONE : -WALK_ONE;
            m_nStepX = dx * WALK_ONE / m_nSteps;
        }
    }
    POINT Square() const { return {m_x >> WALK_SHIFT, m_y >> WALK_SHIFT}; }
    void Step() {
        m_x += m_nStepX;
        m_y += m_nStepY;
    }
    // Squares from the first to the last, both counted.
    LONG Squares() const { return m_nSteps + 1; }

private:
    LONG m_x;
    LONG m_y;
    LONG m_nStepX;
    LONG m_nStepY;
    LONG m_nSteps;
};

BOOL SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a name field (not terminated when full) and a text agree in their
// first nSize characters, letters in either case.
BOOL SameName(const char* pField, size_t nSize, LPCSTR szText) {
    for (size_t i = 0; i < nSize; i++) {
        const char a = pField[i];
        const char b = szText[i];
        // A text shorter than the field stops the loop by its own zero: it either differs here or
        // matches the field's zero below. Nothing is read past the end of szText.
        if (Upper(a) != Upper(b)) return FALSE;
        if (a == 0) return TRUE;
    }
    return TRUE;
}

}  // namespace

// Shared body of CheckLineOfSight and CheckWalkable. The cheap refusals come first (range, signs,
// grid, visibility of the ends), then the squares are walked from start to end until one is
// impassable. With bWalk the cost is taken for a creature of nSize, otherwise for the bare square.
BOOL CGameArea::CheckLine(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BYTE nSize,
                          BOOL bVisibility, BOOL bWalk) {
    AREA_ASSERT(terrainTable != nullptr, "terrainTable != NULL");
    // A line of no length passes before any other test, even for a point outside the grid or in
    // unexplored ground.
    if (SamePoint(ptStart, ptEnd)) return TRUE;
    const LONGLONG dx = ptEnd.x - ptStart.x;
    const LONGLONG dy = ptEnd.y - ptStart.y;
    const LONGLONG nReach = static_cast<LONGLONG>(m_cVisibility.GetVisualRange()) * CVisibilityMap::TILE_SIZE;
    // The reach is an ellipse, with vertical distance counted 4/3 as long. For a reach of 400, a
    // target 300 straight below gives 90000 * 16 / 9 = 160000 and just passes; 301 gives 161068
    // and fails. The squares are taken in 64 bits because they can exceed a LONG.
    if (dx * dx + dy * dy * 16 / 9 > nReach * nReach) return FALSE;
    // A point left or above the area has no square, whatever the division
    // rounds it to.
    if (ptStart.x < 0 || ptStart.y < 0 || ptEnd.x < 0 || ptEnd.y < 0) return FALSE;
    const POINT sqStart = SquareOf(ptStart);
    const POINT sqEnd = SquareOf(ptEnd);
    if (!m_cSearchBitmap.IsInGrid(sqStart.x, sqStart.y) || !m_cSearchBitmap.IsInGrid(sqEnd.x, sqEnd.y)) return FALSE;
    // Both ends in one square pass without a look at its cost or visibility.
    if (SamePoint(sqStart, sqEnd)) return TRUE;
    // The start needs only to be explored, while the end must be in sight now.
    if (bVisibility && (!m_cVisibility.IsExplored(ptStart) || !m_cVisibility.IsSeen(ptEnd))) return FALSE;

    CLineWalk cWalk(sqStart, sqEnd);
    for (LONG i = 0; i < cWalk.Squares(); i++, cWalk.Step()) {
        const POINT sq = cWalk.Square();
        // The end is accepted before its cost is read, so a target on an impassable square can
        // still be reached by the line. The start square does have its cost tested.
        if (SamePoint(sq, sqEnd)) return TRUE;
        SHORT nCode;
        const BYTE nCost = bWalk ? m_cSearchBitmap.GetCostForSize(sq, terrainTable, nSize, nCode, FALSE)
                                 : m_cSearchBitmap.GetCost(sq, terrainTable, nCode, FALSE);
        if (nCost == CSearchBitmap::COST_IMPASSABLE) return FALSE;
        // Exploration of a square on the way is judged at its upper left corner.
        const POINT ptCorner = {sq.x * CSearchBitmap::SQUARE_WIDTH, sq.y * CSearchBitmap::SQUARE_HEIGHT};
        if (bVisibility && !m_cVisibility.IsExplored(ptCorner)) return FALSE;
    }
    return TRUE;
}

// The size of 0 has no effect here, since without bWalk the size is not passed on. What blocks
// sight is decided by the terrain table the caller gives.
BOOL CGameArea::CheckLineOfSight(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BOOL bVisibility) {
    return CheckLine(ptStart, ptEnd, terrainTable, 0, bVisibility, FALSE);
}

BOOL CGameArea::CheckWalkable(const POINT& ptStart, const POINT& ptEnd, const BYTE* terrainTable, BYTE nSize,
                              BOOL bVisibility) {
    return CheckLine(ptStart, ptEnd, terrainTable, nSize, bVisibility, TRUE);
}

// Start and target are squares here, not points. The walk runs backward from the target toward the
// start and stores the first open square in ptTarget. With start (2,5), target (8,5) and squares 8
// and 7 blocked, the target becomes (6,5), provided nSteps is at least 3. On FALSE ptTarget is
// unchanged.
BOOL CGameArea::AdjustTargetWalk(LONG nStartX, LONG nStartY, POINT& ptTarget, WORD nSteps, BYTE nSize, BOOL bSnapshot,
                                 BOOL bPassYielding) {
    const POINT sqStart = {nStartX, nStartY};
    if (SamePoint(sqStart, ptTarget)) return FALSE;
    CLineWalk cWalk(ptTarget, sqStart);
    // nSteps counts the squares examined, the target's own included, so 1 tests only the target
    // and 0 tests nothing.
    for (LONG i = 0; i < nSteps && i < cWalk.Squares(); i++, cWalk.Step()) {
        const POINT sq = cWalk.Square();
        BOOL bOpen;
        if (bSnapshot) {
            // The snapshot answers from cost alone: neither nSize nor exploration plays a part in
            // this branch.
            bOpen = m_cSearchBitmap.GetCostSnapshot(sq.x, sq.y, bPassYielding) != CSearchBitmap::COST_IMPASSABLE;
        } else {
            const POINT ptCentre = {sq.x * CSearchBitmap::SQUARE_WIDTH + CSearchBitmap::SQUARE_WIDTH / 2,
                                    sq.y * CSearchBitmap::SQUARE_HEIGHT + CSearchBitmap::SQUARE_HEIGHT / 2};
            SHORT nCode;
            bOpen = m_cVisibility.IsExplored(ptCentre) &&
                    m_cSearchBitmap.GetCostForSize(sq, m_terrainTable, nSize, nCode, FALSE) !=
                        CSearchBitmap::COST_IMPASSABLE;
        }
        // Reaching the start ends the search before bOpen is considered, so the start square is
        // never handed back as a target.
        if (SamePoint(sq, sqStart)) return FALSE;
        if (bOpen) {
            ptTarget = sq;
            return TRUE;
        }
    }
    return FALSE;
}

// Looks an entrance up in the file of an area by name, without loading that area. The first
// matching name wins, and pt and nFacing are written only when one is found.
BOOL CGameArea::GetEntryPointFromFile(const CResRef& cArea, const CString& sName, POINT& pt, SHORT& nFacing) {
    CResHandleARE cHolder;
    cHolder.SetResRef(cArea, FALSE, FALSE);
    const BYTE* pData = cHolder.Demand();
    // Past this point the data is held, so every outcome must run on to Release below; that is why
    // the search ends by bFound and not by a return.
    if (pData == nullptr) return FALSE;
    BOOL bFound = FALSE;
    CAreaFile cFile;
    CString sWhy;
    if (!cFile.Open(pData, cHolder.GetRes()->GetResSizeActual(), sWhy)) {
        PlatformLogOnce("Area file %s: %s; its entrances are not searched",
                        static_cast<LPCSTR>(cArea.GetResRefString()), static_cast<LPCSTR>(sWhy));
    } else {
        const DWORD nEntrances = cFile.GetSections().m_nEntrances;
        CAreaEntrance cEntrance;
        for (DWORD i = 0; i < nEntrances && !bFound; i++) {
            // An entrance that can't be read ends the search as not found.
            if (!cFile.GetEntrance(i, cEntrance)) break;
            if (SameName(cEntrance.m_name, sizeof(cEntrance.m_name), static_cast<LPCSTR>(sName))) {
                pt = {cEntrance.m_x, cEntrance.m_y};
                nFacing = cEntrance.m_facing;
                bFound = TRUE;
            }
        }
    }
    cHolder.Release();
    return bFound;
}

// Searches with live costs and the area's own terrain table, and accepts explored ground only.
BOOL CGameArea::AdjustTarget(LONG nStartX, LONG nStartY, POINT& ptTarget, BYTE nSize, WORD nSteps) {
    return AdjustTargetWalk(nStartX, nStartY, ptTarget, nSteps, nSize, FALSE, FALSE);
}

BOOL CGameArea::AdjustTargetForSearch(LONG nStartX, LONG nStartY, POINT& ptTarget, BOOL bPassYielding, WORD nSteps) {
    return AdjustTargetWalk(nStartX, nStartY, ptTarget, nSteps, 0, TRUE, bPassYielding);
}

// One byte serves two squares: in a grid 100 wide, square (7,3) has index 307 / 2 = 153, the same
// as (6,3). A mark set through either square is therefore seen through both. Null means there are
// no marks or the point is off the grid, and callers must test for it.
BYTE* CGameArea::GetMark(const POINT& pt) {
    if (m_pMarks == nullptr || pt.x < 0 || pt.y < 0) return nullptr;
    const POINT sq = SquareOf(pt);
    if (!m_cSearchBitmap.IsInGrid(sq.x, sq.y)) return nullptr;
    return &m_pMarks[(sq.y * m_cSearchBitmap.GetGridSize().cx + sq.x) / 2];
}

// The mark is a 16 added on top of the low four bits, which keep their value: 5 becomes 21. It is
// no counter: marking again leaves 21, and one UnmarkSquare brings back 5.
void CGameArea::MarkSquare(const POINT& pt) {
    BYTE* pMark = GetMark(pt);
    if (pMark != nullptr && *pMark < 16) *pMark = static_cast<BYTE>(*pMark + 16);
}

void CGameArea::UnmarkSquare(const POINT& pt) {
    BYTE* pMark = GetMark(pt);
    if (pMark != nullptr && *pMark > 15) *pMark = static_cast<BYTE>(*pMark - 16);
}

// Turns the height map's value into -7 to 7, with 8 as level ground: 3 gives 5, 0 gives 8 cut to
// 7, and 15 gives -7. Text objects, areas without demanded height data and points off the map get
// 0.
SHORT CGameArea::GetHeight(const POINT& pt, BYTE nListType) {
    if (nListType == CGameObject::LIST_TEXT || !(m_nMapDemands & DEMAND_HEIGHT)) return 0;
    const POINT sq = SquareOf(pt);
    BYTE nValue = 0;
    // The sign tests must stand before the pixel lookup, because sq is already worked out from a
    // point that may be negative.
    if (pt.x < 0 || pt.y < 0 || !m_bmHeightMap.GetPixelValue(nValue, sq.x, sq.y, TRUE)) return 0;
    LONG nHeight = 8 - static_cast<LONG>(nValue);
    if (nHeight > 7) nHeight = 7;
    if (nHeight < -7) nHeight = -7;
    if (nListType == CGameObject::LIST_FRONT) {
        const BYTE* pMark = GetMark(pt);
        if (pMark != nullptr && (*pMark & 0xF0) != 0) {
            // On a marked square an object of the front list is lowered by 7 and held at the
            // floor: 3 becomes -4, and -2 becomes -7.
            nHeight -= 7;
            if (nHeight < -7) nHeight = -7;
        }
    }
    return static_cast<SHORT>(nHeight);
}

BOOL CGameArea::GetLightSample(CVidBitmap* pMap, LONG x, LONG y, DWORD& nColor) {
    return x >= 0 && y >= 0 && pMap->GetPixelColor(nColor, x, y, TRUE);
}

// Chooses the light maps, samples four squares from each, mixes day with night for each colour
// channel and then blends the four by the point's place inside its square. White is the answer
// whenever there is no light to apply.
DWORD CGameArea::GetTintColor(const POINT& pt, BYTE nListType) {
    if (nListType == CGameObject::LIST_TEXT || !(m_nMapDemands & DEMAND_LIGHT) || pt.x < 0 || pt.y < 0) return WHITE;
    CVidBitmap* aMaps[2] = {&m_bmLightMap, nullptr};
    if ((m_header.m_areaType & TYPE_EXTENDED_NIGHT) && m_pbmLightMapNight != nullptr &&
        (m_nMapDemands & DEMAND_NIGHT)) {
        const BYTE nState = m_cVantorel.m_nLightState;
        // Both light bits set leave both maps in use, and they are mixed below. If neither is set
        // the day map stands in, so at least one map remains.
        aMaps[0] = (nState & CVantorel::LIGHT_DAY) ? &m_bmLightMap : nullptr;
        aMaps[1] = (nState & CVantorel::LIGHT_NIGHT) ? m_pbmLightMapNight : nullptr;
        if (aMaps[0] == nullptr && aMaps[1] == nullptr) aMaps[0] = &m_bmLightMap;
    }
    const POINT sq = SquareOf(pt);
    // Samples at the square and its right, lower and lower-right neighbours,
    // blue first as the bitmap keeps them; a neighbour off the map takes the
    // square's own colour.
    DWORD aSamples[2][4];
    for (int m = 0; m < 2; m++) {
        if (aMaps[m] == nullptr) continue;
        if (!GetLightSample(aMaps[m], sq.x, sq.y, aSamples[m][0])) return WHITE;
        const POINT aNeighbours[3] = {{sq.x + 1, sq.y}, {sq.x, sq.y + 1}, {sq.x + 1, sq.y + 1}};
        for (int i = 0; i < 3; i++) {
            if (!GetLightSample(aMaps[m], aNeighbours[i].x, aNeighbours[i].y, aSamples[m][i + 1])) {
                aSamples[m][i + 1] = aSamples[m][0];
            }
        }
    }
    const LONG fx = pt.x % CSearchBitmap::SQUARE_WIDTH;
    const LONG fy = pt.y % CSearchBitmap::SQUARE_HEIGHT;
    const LONG nDay = m_cVantorel.m_nDaylight;
    DWORD nResult = 0;
    for (int nChannel = 0; nChannel < 3; nChannel++) {
        const int nShift = 8 * nChannel;
        LONG s[4];
        for (int i = 0; i < 4; i++) {
            // The samples of an absent map are never filled in, so they may be read only behind
            // this null test.
            const LONG nDayValue = aMaps[0] != nullptr ? (aSamples[0][i] >> nShift) & 0xFF : 0;
            const LONG nNightValue = aMaps[1] != nullptr ? (aSamples[1][i] >> nShift) & 0xFF : 0;
            if (aMaps[0] != nullptr && aMaps[1] != nullptr) {
                // Daylight weighs the two maps. With nDay 128, a day value of 200 and a night
                // value of 40 give (200 * 128 + 40 * 127) >> 8 = 119.
                s[i] = (nDayValue * nDay + nNightValue * (255 - nDay)) >> 8;
            } else {
                s[i] = aMaps[0] != nullptr ? nDayValue : nNightValue;
            }
        }
        // Blends across first, then down. With samples 100 and 180 above, 60 and 60 below, fx 4
        // and fy 3, the top is (100 * 12 + 180 * 4) / 16 = 120, the bottom 60, and the result (120
        // * 9 + 60 * 3) / 12 = 105.
        const LONG nTop = (s[0] * (16 - fx) + s[1] * fx) / 16;
        const LONG nBottom = (s[2] * (16 - fx) + s[3] * fx) / 16;
        const LONG nValue = (nTop * (12 - fy) + nBottom * fy) / 12;
        // Blue is the bitmap's low byte; the tint keeps red there.
        nResult |= static_cast<DWORD>(nValue & 0xFF) << (16 - nShift);
    }
    return nResult;
}

// Searches the entrances this area holds in memory, where GetEntryPointFromFile reads them from a
// file. The first match wins, and FALSE leaves pt and nFacing as they were.
BOOL CGameArea::GetEntryPoint(const CString& sName, POINT& pt, SHORT& nFacing) {
    POSITION pos = m_lEntrances.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaEntrance* pEntrance = m_lEntrances.GetNext(pos);
        if (SameName(pEntrance->m_name, sizeof(pEntrance->m_name), static_cast<LPCSTR>(sName))) {
            pt = {pEntrance->m_x, pEntrance->m_y};
            nFacing = pEntrance->m_facing;
            return TRUE;
        }
    }
    return FALSE;
}
