// The fog of war of an area: one byte per tile of 32 by 32 pixels that says
// whether the party has ever seen the tile and which of up to six viewing
// characters sees it now. A viewer sees an ellipse of 14 by 10 tiles around
// itself, filled by lines of sight cast over the search map's terrain to the
// ellipse's outline, so that walls and closed doors hide what lies behind.
//
// Threads: the update thread adds, moves and removes viewers and changes the
// bytes under the map's lock; the main thread reads fog codes under it; the
// path-search thread reads explored bits without it (the bytes are atomic, so
// a bit read a moment late only changes which squares count as explored).
#pragma once

#include <atomic>

#include "WinSync.h"
#include "WinTypes.h"

class CGameArea;
class CSearchBitmap;
class IDirectDrawSurface;

class CVisibilityMap {
public:
    static constexpr BYTE EXPLORED = 0x80;
    static constexpr BYTE VIEWERS = 0x3F;
    static constexpr int MAX_VIEWERS = 6;
    static constexpr LONG TILE_SIZE = 32;
    // The view ellipse's radii in tiles.
    static constexpr SHORT RADIUS_X = 14;
    static constexpr SHORT RADIUS_Y = RADIUS_X * 3 / 4;
    static constexpr int ELLIPSE_ROWS = 2 * RADIUS_Y + 1;

    CVisibilityMap();
    ~CVisibilityMap();
    CVisibilityMap(const CVisibilityMap&) = delete;
    CVisibilityMap& operator=(const CVisibilityMap&) = delete;

    // One tile more than the area each way, nothing explored, no viewer. The
    // area's size and type come from its view and header.
    void Init(CGameArea* pArea);
    void Uninit();

    // A viewer slot for the character (its own, else the first free one) and
    // its view from the point. FALSE when all six slots are taken.
    BOOL AddCharacter(const POINT& pt, LONG nCharacterId, const BYTE* terrainTable);
    // Frees the character's slot and clears its view around the point;
    // explored tiles stay explored.
    void RemoveCharacter(const POINT& pt, LONG nCharacterId);
    // Moves a viewer's view from one point to another; nothing for a
    // character without a slot.
    void UpdateCharacter(const POINT& ptOld, const POINT& ptNew, LONG nCharacterId, const BYTE* terrainTable);
    BOOL IsViewer(LONG nCharacterId) const { return FindSlot(nCharacterId) >= 0; }
    // 1 << slot, or 255 for a character without one.
    BYTE GetViewerBit(LONG nCharacterId) const;

    void SetAreaExplored();
    void ClearAreaExplored();

    // The explored block of the area file: one bit per tile in index order,
    // lowest bit first, in a new array the caller frees with delete[]; a
    // count of 0 when it cannot be allocated.
    void Marshal(BYTE** pData, LONG* pnData);
    // Explores every tile whose bit is set, reading no more tiles than nData
    // bytes hold; never unexplores one.
    void Unmarshal(const BYTE* pData, LONG nData);

    // The fog of the 64-pixel area tile nAreaTile, one code for each of its
    // four 32-pixel quarters (top-left, top-right, bottom-left,
    // bottom-right). A code holds bits 1, 2, 4, 8 for its top-left,
    // bottom-left, bottom-right and top-right corners that are unexplored and
    // 16, 32, 64, 128 for those no viewer sees. Quarters outside the map keep
    // what the caller put in pCodes.
    void GetFogCodes(LONG nAreaTile, BYTE* pCodes);
    // Darkens the top-left 64 by 64 pixels of a tile surface by the four fog
    // codes (VisibilityFog.cpp): the corners no viewer sees half, the
    // unexplored ones wholly, shaded across each quarter.
    static void DrawFogCell(IDirectDrawSurface* pSurface, const BYTE* pCodes);
    // The same fog drawn on the OpenGL road as shaded quads over the tile
    // at screen point (x, y).
    static void DrawFogQuads(LONG x, LONG y, const RECT& rClip, const BYTE* pCodes);
    // The darkness (0 none, 256 black) of a quarter's pixel (u, v), 0 to 31,
    // for the corner bits of a code's nibble: 1 top-left, 2 bottom-left,
    // 4 bottom-right, 8 top-right.
    static LONG FogDarkness(BYTE nCorners, LONG u, LONG v);
    // The first visibility tile of an area tile.
    LONG GetTileIndex(LONG nAreaTile) const;
    BYTE GetTileFogCode(LONG nTile) const;

    // The byte of a tile; 0 outside the map.
    BYTE GetTile(LONG x, LONG y) const;
    // Whether the tile holding a pixel point is explored, or seen now.
    BOOL IsExplored(const POINT& pt) const;
    BOOL IsSeen(const POINT& pt) const;
    SHORT GetWidth() const { return m_nWidth; }
    SHORT GetHeight() const { return m_nHeight; }
    // The view's reach in tiles, the area's visual range.
    SHORT GetVisualRange() const { return m_nRadiusX; }
    // The reach's tables again after m_nRadiusX and m_nRadiusY changed (at
    // most RADIUS_X and RADIUS_Y).
    void RebuildRangeTables();

    // The tile row of a search square's row, and the first square row of a
    // tile row.
    static LONG SquareRowToTileRow(LONG sy);
    static LONG TileRowToSquareRow(LONG ty);

    std::atomic<BYTE>* m_pMap;
    BYTE m_nStepsX;
    SHORT m_nWidth;
    SHORT m_nHeight;
    SHORT m_nRadiusX;
    SHORT m_nRadiusY;
    BYTE* m_pStepsX;
    BYTE* m_pStepsY;
    BYTE m_nStepsY;
    BYTE m_bDoorAsCode8;
    CCriticalSection m_visibilityLock;
    CSearchBitmap* m_pSearchBitmap;
    CGameArea* m_pArea;
    LONG m_characterIds[MAX_VIEWERS];

private:
    // One ray target of the ellipse's outline, relative to the viewer's tile.
    struct STarget {
        SHORT dx;
        SHORT dy;
    };

    void BuildStepTables();
    // The ray targets of the ellipse's outline and the filled span of each
    // of its rows, walked once from the step tables: the caps row by row, the
    // middle rows column by column.
    void BuildEllipse();
    void BuildEllipseRows(int nDirection);
    void BuildEllipseColumns(int nDirection, BOOL bFromCentre);
    void AddTarget(int dx, int dy);
    void UpdateView(const POINT& pt, BYTE nBit, const BYTE* terrainTable);
    void ClearView(const POINT& pt, BYTE nBit);
    void CastRay(const POINT& ptTile, const POINT& ptSquare, POINT ptTarget, BYTE nMark, const BYTE* terrainTable,
                 BOOL bMarkBlockers);
    void MarkBlocker(LONG x, LONG y, LONG nTargetRow, BYTE nMark, BYTE nKind);
    void MarkTile(LONG x, LONG y, BYTE nMark);
    int FindSlot(LONG nCharacterId) const;

    STarget m_aTargets[256];
    int m_nTargets;
    // Per ellipse row (dy + RADIUS_Y): the filled span of dx.
    SHORT m_aSpanLeft[ELLIPSE_ROWS];
    SHORT m_aSpanRight[ELLIPSE_ROWS];
};
