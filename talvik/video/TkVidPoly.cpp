// Polygons: the point test, the convex fill, the edge-table fill and the edge
// cache that spares the areas rebuilding the same wall polygons every frame.
#include "video/TkVidPoly.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "video/TkVidMode.h"
#include "video/TkVideo.h"

namespace {

// Built edge tables by vertex array. Found entries move to the front, new ones
// go to the end, and the end is given up first when the cache is full: a table
// stored and never hit again is the next to go.
class CVidPolyEdgeCache {
public:
    CVidPolyEdgeCache() { InitializeCriticalSection(&m_cs); }
    ~CVidPolyEdgeCache() { DeleteCriticalSection(&m_cs); }

    // Copies a cached table into aEdges; FALSE when the array is not known.
    BOOL Lookup(const CVidPolyVertex* pKey, int nVertices, CVidPolyEdge* aEdges, int* pHead) {
        CCritSecLock lock(&m_cs);
        for (auto it = m_lEntries.begin(); it != m_lEntries.end(); ++it) {
            if (it->m_pKey != pKey || it->m_nVertices != nVertices) continue;
            std::copy(it->m_lEdges.begin(), it->m_lEdges.end(), aEdges);
            *pHead = it->m_nHead;
            m_lEntries.splice(m_lEntries.begin(), m_lEntries, it);
            return TRUE;
        }
        return FALSE;
    }

    // The edges are copied as built, before a fill steps them.
    void Store(const CVidPolyVertex* pKey, int nVertices, const CVidPolyEdge* aEdges, int nEdges, int nHead) {
        CCritSecLock lock(&m_cs);
        while (m_lEntries.size() > CVIDPOLY_CACHE_SIZE - 1) m_lEntries.pop_back();
        CEntry entry;
        entry.m_pKey = pKey;
        entry.m_nVertices = nVertices;
        entry.m_nHead = nHead;
        entry.m_lEdges.assign(aEdges, aEdges + nEdges);
        m_lEntries.push_back(std::move(entry));
    }

    void Clear() {
        CCritSecLock lock(&m_cs);
        m_lEntries.clear();
    }

private:
    struct CEntry {
        const CVidPolyVertex* m_pKey;
        int m_nVertices;
        int m_nHead;
        std::vector<CVidPolyEdge> m_lEdges;
    };
    CRITICAL_SECTION m_cs;
    std::list<CEntry> m_lEntries;
};

CVidPolyEdgeCache& EdgeCache() {
    static CVidPolyEdgeCache s_cache;
    return s_cache;
}

// Where a buffer row of the fill's rows begins; null outside the clip rows.
inline BYTE* RowPointer(BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD dwFlags, int y) {
    if (y < rClip.top || y >= rClip.bottom) return nullptr;
    const int nRow = (dwFlags & CVIDPOLY_BOTTOM_UP) ? rClip.bottom - 1 - y : y - rClip.top;
    return pBits + static_cast<ptrdiff_t>(nRow) * nPitch;
}

// Fills the columns xa..xb (drawing coordinates, either order) of row y, cut to
// the clip rectangle.
inline void FillSpan(CVidPolySpanFn pfnSpan, BYTE* pRow, int xa, int xb, CVidSpan& span, POINT ptOrigin, int y) {
    if (pRow == nullptr) return;
    if (xa > xb) std::swap(xa, xb);
    const int nFirst = std::max(xa, static_cast<int>(span.m_rClip.left)) - span.m_rClip.left;
    const int nLast = std::min(xb, static_cast<int>(span.m_rClip.right) - 1) - span.m_rClip.left;
    if (nLast < nFirst) return;
    span.m_ptPattern = {ptOrigin.x, ptOrigin.y + y - span.m_rClip.top};
    pfnSpan(pRow, nFirst, nLast, span);
}

// One chain of the convex fill: the x of the current side on the current row.
struct CChain {
    int m_nIndex;  // vertex the current side starts at
    int m_nNext;   // vertex it ends at
    int m_nX;
    int m_nStep;
    int m_nSign;
    int m_nIncrement;
    int m_nError;
    int m_nDy;

    void Start(const CVidPolyVertex* v, int nIndex, int nNext) {
        m_nIndex = nIndex;
        m_nNext = nNext;
        m_nX = v[nIndex].x;
        const int dx = static_cast<int>(v[nNext].x) - v[nIndex].x;
        m_nDy = static_cast<int>(v[nNext].y) - v[nIndex].y;
        m_nSign = dx < 0 ? -1 : 1;
        if (m_nDy > 0) {
            m_nStep = std::abs(dx) / m_nDy * m_nSign;
            m_nIncrement = std::abs(dx) % m_nDy;
            m_nError = m_nIncrement - m_nDy;
        } else {
            // A side that does not go down (a shape that is not y-monotone):
            // the chain holds its x until it moves on.
            m_nStep = m_nIncrement = m_nError = 0;
        }
    }
    void Advance() {
        if (m_nDy <= 0) return;
        m_nX += m_nStep;
        m_nError += m_nIncrement;
        if (m_nError > 0) {
            m_nX += m_nSign;
            m_nError -= m_nDy;
        }
    }
};

}  // namespace

CVidPoly::CVidPoly() : m_pVertices(nullptr), m_nVertices(-1), m_pfnSpan(SelectSpan(16, CVIDPOLY_SOLID, FALSE)) {}

void CVidPoly::SetVertices(const CVidPolyVertex* pVertices, WORD nVertices) {
    m_pVertices = pVertices;
    m_nVertices = nVertices;
}

CVidPoly& CVidPoly::AssignVertices(const CVidPolyVertex* pVertices, SHORT nVertices) {
    m_pVertices = pVertices;
    m_nVertices = nVertices;
    return *this;
}

void CVidPoly::ClearEdgeCache() { EdgeCache().Clear(); }

BOOL CVidPoly::ContainsPoint(const CVidPolyVertex* pPoly, WORD nPoly, POINT pt) {
    if (pPoly == nullptr || nPoly == 0) return FALSE;
    const LONGLONG px = pt.x;
    const LONGLONG py = pt.y;
    if (nPoly == 1) return pPoly[0].x == px && pPoly[0].y == py;
    // The y of side i (from Pi to Pi+1, with Pprev before it) at px; FALSE when
    // the vertical through the point does not meet it.
    auto sideY = [px](const CVidPolyVertex& prev, const CVidPolyVertex& a, const CVidPolyVertex& b, LONGLONG* pY) {
        if (px == a.x) {
            const bool bNextLeft = b.x<px, bNextRight = b.x> px;
            const bool bPrevLeft = prev.x<px, bPrevRight = prev.x> px;
            if ((bNextLeft && bPrevLeft) || (bNextRight && bPrevRight)) return false;
            *pY = a.y;
            return true;
        }
        if (px != b.x && px > std::min(a.x, b.x) && px < std::max(a.x, b.x)) {
            *pY = (px - a.x) * (static_cast<LONGLONG>(b.y) - a.y) / (static_cast<LONGLONG>(b.x) - a.x) + a.y;
            return true;
        }
        return false;
    };
    LONGLONG y;
    if (nPoly == 2) return sideY(pPoly[1], pPoly[0], pPoly[1], &y) && y == py;
    int nCrossings = 0;
    for (int i = 0; i < nPoly; i++) {
        const CVidPolyVertex& prev = pPoly[i == 0 ? nPoly - 1 : i - 1];
        const CVidPolyVertex& a = pPoly[i];
        const CVidPolyVertex& b = pPoly[(i + 1) % nPoly];
        if (!sideY(prev, a, b, &y)) continue;
        if (y == py) return TRUE;
        if (y < py) nCrossings++;
    }
    return (nCrossings & 1) != 0;
}

BOOL CVidPoly::BeginFill(const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern, CVidSpan* pSpan) {
    WORD nDepth = 16;
    BOOL b3d = FALSE;
    CVidMode* pMode = nullptr;
    if (g_pTalvik != nullptr) {
        nDepth = g_pTalvik->cVideo.GetBitsPerPixels();
        b3d = g_pTalvik->cVideo.Is3dAccelerated();
        pMode = g_pTalvik->cVideo.m_pCurrentVidMode;
    }
    m_pfnSpan = SelectSpan(nDepth, dwFlags, b3d);
    if (m_pfnSpan == nullptr) return FALSE;
    pSpan->m_nColor = nColor;
    pSpan->m_rClip = rClip;
    pSpan->m_ptPattern = ptPattern;
    pSpan->m_pMode = pMode;
    return TRUE;
}

BOOL CVidPoly::FillConvex(BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern) {
    if (m_pVertices == nullptr || m_nVertices < 3 || pBits == nullptr) return FALSE;
    CVidSpan span;
    if (!BeginFill(rClip, nColor, dwFlags, ptPattern, &span)) return FALSE;
    const CVidPolyVertex* v = m_pVertices;
    const int n = m_nVertices;
    int nTop = 0;
    int yBottom = v[0].y;
    for (int i = 1; i < n; i++) {
        if (v[i].y < v[nTop].y) nTop = i;
        yBottom = std::max(yBottom, static_cast<int>(v[i].y));
    }
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto prev = [n](int i) { return i == 0 ? n - 1 : i - 1; };
    CChain fwd, bwd;
    fwd.Start(v, nTop, next(nTop));
    bwd.Start(v, nTop, prev(nTop));
    for (int y = v[nTop].y; y <= yBottom; y++) {
        // Each chain moves on past every vertex it has reached on this row. The
        // backward chain never turns upward, so along a flat bottom the two
        // chains end at its two ends; neither walks further than once round.
        for (int nMoves = 0; nMoves < n && v[fwd.m_nNext].y == y; nMoves++) {
            fwd.Start(v, fwd.m_nNext, next(fwd.m_nNext));
        }
        for (int nMoves = 0; nMoves < n && v[bwd.m_nNext].y <= y && v[bwd.m_nNext].y >= v[bwd.m_nIndex].y; nMoves++) {
            bwd.Start(v, bwd.m_nNext, prev(bwd.m_nNext));
        }
        FillSpan(m_pfnSpan, RowPointer(pBits, nPitch, rClip, dwFlags, y), fwd.m_nX, bwd.m_nX, span, ptPattern, y);
        fwd.Advance();
        bwd.Advance();
    }
    return TRUE;
}

int CVidPoly::BuildEdges(CVidPolyEdge* aEdges, int* pUsed) const {
    int nHead = -1;
    int nUsed = 0;
    for (int i = 0; i < m_nVertices; i++) {
        const CVidPolyVertex& a = m_pVertices[i];
        const CVidPolyVertex& b = m_pVertices[i + 1 == m_nVertices ? 0 : i + 1];
        if (a.y == b.y) continue;
        const CVidPolyVertex& upper = a.y < b.y ? a : b;
        const CVidPolyVertex& lower = a.y < b.y ? b : a;
        CVidPolyEdge& e = aEdges[nUsed];
        const int dx = static_cast<int>(lower.x) - upper.x;
        e.m_nX = upper.x;
        e.m_nYMin = upper.y;
        e.m_nDy = static_cast<int>(lower.y) - upper.y;
        e.m_nSign = dx < 0 ? -1 : 1;
        e.m_nStep = std::abs(dx) / e.m_nDy * e.m_nSign;
        e.m_nIncrement = std::abs(dx) % e.m_nDy;
        e.m_nError = 1 - e.m_nDy;
        e.m_nRemaining = e.m_nDy;
        // Sorted by upper row, then x; after the edges with equal keys.
        int* pLink = &nHead;
        while (*pLink >= 0) {
            const CVidPolyEdge& o = aEdges[*pLink];
            if (o.m_nYMin > e.m_nYMin || (o.m_nYMin == e.m_nYMin && o.m_nX > e.m_nX)) break;
            pLink = &aEdges[*pLink].m_nNext;
        }
        e.m_nNext = *pLink;
        *pLink = nUsed;
        nUsed++;
    }
    *pUsed = nUsed;
    return nHead;
}

BOOL CVidPoly::Fill(BYTE* pBits, LONG nPitch, const RECT& rClip, DWORD nColor, DWORD dwFlags, POINT ptPattern) {
    if (m_pVertices == nullptr || m_nVertices <= 2 || pBits == nullptr) return FALSE;
    if (m_nVertices >= CVPOLY_MAX_VERTICIES) {
        PlatformLogOnce("Polygon fill refused: %d vertices, at most %d are filled", m_nVertices,
                        CVPOLY_MAX_VERTICIES - 1);
        return FALSE;
    }
    CVidSpan span;
    if (!BeginFill(rClip, nColor, dwFlags, ptPattern, &span)) return FALSE;

    CVidPolyEdge aEdges[CVPOLY_MAX_VERTICIES];
    int nTable = -1;
    int nUsed = 0;
    if (dwFlags & CVIDPOLY_FRESH_EDGES) {
        nTable = BuildEdges(aEdges, &nUsed);
    } else if (!EdgeCache().Lookup(m_pVertices, m_nVertices, aEdges, &nTable)) {
        nTable = BuildEdges(aEdges, &nUsed);
        EdgeCache().Store(m_pVertices, m_nVertices, aEdges, nUsed, nTable);
    }

    int nActive = -1;
    int y = nTable >= 0 ? aEdges[nTable].m_nYMin : 0;
    while (nTable >= 0 || nActive >= 0) {
        // Rows with no active edge draw nothing: go straight to the next edge.
        if (nActive < 0 && aEdges[nTable].m_nYMin > y) y = aEdges[nTable].m_nYMin;
        // Edges that start on this row join the active list in x order.
        while (nTable >= 0 && aEdges[nTable].m_nYMin == y) {
            const int e = nTable;
            nTable = aEdges[e].m_nNext;
            int* pLink = &nActive;
            while (*pLink >= 0 && aEdges[*pLink].m_nX <= aEdges[e].m_nX) pLink = &aEdges[*pLink].m_nNext;
            aEdges[e].m_nNext = *pLink;
            *pLink = e;
        }
        // Spans between pairs of active edges.
        BYTE* pRow = RowPointer(pBits, nPitch, rClip, dwFlags, y);
        if (pRow != nullptr) {
            for (int e = nActive; e >= 0 && aEdges[e].m_nNext >= 0; e = aEdges[aEdges[e].m_nNext].m_nNext) {
                FillSpan(m_pfnSpan, pRow, aEdges[e].m_nX, aEdges[aEdges[e].m_nNext].m_nX, span, ptPattern, y);
            }
        }
        // Count the rows down; while edges are pending a side gives up its last
        // row to the side that starts there, after that it keeps it.
        const int nLeave = nTable >= 0 ? 0 : -1;
        for (int* pLink = &nActive; *pLink >= 0;) {
            CVidPolyEdge& e = aEdges[*pLink];
            if (--e.m_nRemaining <= nLeave) {
                *pLink = e.m_nNext;
                continue;
            }
            e.m_nX += e.m_nStep;
            e.m_nError += e.m_nIncrement;
            if (e.m_nError >= 0) {
                e.m_nX += e.m_nSign;
                e.m_nError -= e.m_nDy;
            }
            pLink = &e.m_nNext;
        }
        // Back into x order by neighbour exchanges.
        for (bool bSwapped = true; bSwapped;) {
            bSwapped = false;
            for (int* pLink = &nActive; *pLink >= 0 && aEdges[*pLink].m_nNext >= 0; pLink = &aEdges[*pLink].m_nNext) {
                const int a = *pLink;
                const int b = aEdges[a].m_nNext;
                if (aEdges[a].m_nX > aEdges[b].m_nX) {
                    aEdges[a].m_nNext = aEdges[b].m_nNext;
                    aEdges[b].m_nNext = a;
                    *pLink = b;
                    bSwapped = true;
                }
            }
        }
        y++;
    }
    return TRUE;
}
