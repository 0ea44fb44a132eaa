// Polygons over a caller-owned vertex array: point-in-polygon tests, a fast
// fill for convex (y-monotone) shapes and an even-odd scan-line fill through an
// edge table. The areas fill the same wall and highlight polygons every frame,
// so built edge tables are kept in a small shared cache keyed by the vertex
// array's address and count.
#pragma once

#include "WinTypes.h"

class CVidMode;

// The edge-table fill takes at most one vertex fewer than this.
#define CVPOLY_MAX_VERTICIES 256
// Edge tables the cache keeps.
#define CVIDPOLY_CACHE_SIZE 16

// Drawing flags of the fills.
#define CVIDPOLY_SOLID 0x1        // solid colour
#define CVIDPOLY_FRESH_EDGES 0x2  // build the edges afresh, neither look up nor store them in the cache
#define CVIDPOLY_MIRROR 0x4       // spans mirrored left to right inside the clip rectangle
#define CVIDPOLY_BOTTOM_UP 0x8    // buffer row 0 is the clip rectangle's bottom row
#define CVIDPOLY_LUMINANCE 0x10   // luminance tint (without CVIDPOLY_SOLID); neither: checkerboard

// A vertex: x then y, both unsigned.
struct CVidPolyVertex {
    WORD x;
    WORD y;
};

// One non-horizontal side of a polygon in an edge table, linked by index into
// the fill's edge buffer so that a cached table can be copied back anywhere.
struct CVidPolyEdge {
    int m_nNext;       // next edge, or -1
    int m_nX;          // current x, from the upper end point
    int m_nYMin;       // row of the upper end point
    int m_nSign;       // +1 or -1: direction of x along the edge
    int m_nStep;       // whole x change per row
    int m_nError;      // Bresenham error term
    int m_nIncrement;  // abs(dx) mod dy
    int m_nDy;         // height in rows
    int m_nRemaining;  // rows left
};

// What a span routine needs besides its row: the colour (a packed pixel of the
// current depth), the clip rectangle, the pattern origin with y already moved
// to the current row, and the mode (for the 16-bit luminance).
struct CVidSpan {
    DWORD m_nColor;
    RECT m_rClip;
    POINT m_ptPattern;
    CVidMode* m_pMode;
};

// Fills buffer columns nFirst..nLast (inclusive, from the clip rectangle's
// left edge) of one row; nothing when nLast < nFirst.
typedef void (*CVidPolySpanFn)(BYTE* pRow, int nFirst, int nLast, const CVidSpan& span);

class CVidPoly {
public:
    CVidPoly();
    ~CVidPoly() {}

    void SetVertices(const CVidPolyVertex* pVertices, WORD nVertices);
    CVidPoly& AssignVertices(const CVidPolyVertex* pVertices, SHORT nVertices);

    // TRUE when the point is inside the polygon or on its boundary; FALSE for
    // no vertices.
    static BOOL ContainsPoint(const CVidPolyVertex* pPoly, WORD nPoly, POINT pt);

    // Both fills draw into a buffer whose first pixel is the clip rectangle's
    // top-left (bottom-left with CVIDPOLY_BOTTOM_UP) and that holds the clip
    // rectangle's pixels, right column and bottom row excluded. The colour is a
    // packed pixel of the current depth. FALSE with fewer than 3 vertices.
    BOOL FillConvex(BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern);
    // Even-odd rule. Also FALSE, with a log line, for CVPOLY_MAX_VERTICIES
    // vertices or more.
    BOOL Fill(BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern);

    // The OpenGL road's fill (TkVidPoly3d.cpp): the outline, offset by
    // ptOrigin, sent as one polygon with each side clipped to rClip; the
    // colour's bytes are red, green, blue and alpha. CVIDPOLY_FRESH_EDGES
    // stipples it as a checkerboard. FALSE with fewer than 3 vertices.
    BOOL FillGL(const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptOrigin = POINT{0, 0});

    // The span routine for a depth and the drawing flags; null for a depth
    // other than 16, 24 or 32.
    static CVidPolySpanFn SelectSpan(WORD nDepth, DWORD dwFlags, BOOL b3d);
    // Empties the edge cache.
    static void ClearEdgeCache();

    const CVidPolyVertex* m_pVertices;
    int m_nVertices;
    CVidPolySpanFn m_pfnSpan;

private:
    // Picks the span routine for this fill and describes the fill's target;
    // FALSE when there is nothing to draw with.
    BOOL BeginFill(const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern, CVidSpan* pSpan);
    // Builds the edge table into aEdges; answers its head (-1 when empty) and
    // the number of records used.
    int BuildEdges(CVidPolyEdge* aEdges, int* pUsed) const;
};
