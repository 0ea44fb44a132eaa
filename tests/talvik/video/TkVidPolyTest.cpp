// Polygons: the point test, the convex and edge-table fills on one table of
// polygons at every depth, the span kinds and the edge cache.
#include <cmath>
#include <cstdlib>

#include "PrimTestSupport.h"
#include "video/TkVidPoly.h"

namespace {

// Draws polygons into guarded buffers, takes the set of pixels that changed and compares it with
// ContainsPoint, with the other fill or with a set worked out by hand. UseDepth comes before the
// buffers and colours, which depend on the pixel depth. The fills share one piece of state, the
// class's edge cache, known by vertex array and count, so a fill without CVIDPOLY_FRESH_EDGES may
// draw a shape stored earlier.
typedef std::vector<CVidPolyVertex> CShape;

struct CShapeCase {
    const char* m_szName;
    CShape m_lVertices;
    bool m_bMonotone;  // y-monotone: the convex fill handles it too
};

// Built on the first call and kept for the whole run, so the vertex arrays keep their addresses
// from one depth to the next and would match their old cache entries.
const std::vector<CShapeCase>& Shapes() {
    static const std::vector<CShapeCase> s_lShapes = {
        {"square", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true},
        {"flat-top triangle", {{5, 5}, {40, 5}, {20, 35}}, true},
        {"flat-bottom triangle", {{22, 3}, {44, 40}, {2, 40}}, true},
        {"diamond", {{25, 2}, {45, 22}, {25, 42}, {5, 22}}, true},
        {"slanted quad", {{12, 4}, {47, 11}, {38, 44}, {3, 29}}, true},
        {"pentagon", {{25, 3}, {46, 18}, {38, 45}, {11, 45}, {4, 18}}, true},
        {"arrow (concave, monotone)", {{5, 5}, {45, 25}, {5, 45}, {20, 25}}, true},
        {"hourglass (self-touching)", {{5, 5}, {45, 5}, {25, 25}, {45, 45}, {5, 45}, {25, 25}}, true},
        {"comb (concave)",
         {{2, 2},
          {46, 2},
          {46, 46},
          {34, 46},
          {34, 14},
          {26, 14},
          {26, 46},
          {14, 46},
          {14, 14},
          {8, 14},
          {8, 46},
          {2, 46}},
         false},
        {"star (self-crossing)", {{25, 1}, {37, 46}, {2, 17}, {48, 17}, {13, 46}}, false},
        {"off the buffer", {{30, 30}, {200, 40}, {150, 300}, {40, 120}}, true},
        {"wholly off", {{300, 300}, {400, 310}, {350, 400}}, true},
        {"one row", {{5, 20}, {40, 20}, {20, 20}}, true},
        {"one column", {{20, 5}, {20, 40}, {20, 20}}, true},
    };
    return s_lShapes;
}

class PolyTest : public PrimTest {
protected:
    // Fills a shape into a fresh buffer clipped to (0, 0, 48, 48).
    CPixelSet FillShape(const CShape& l, bool bConvex, DWORD dwFlags, CGuardedBuffer* pOut,
                        RECT rClip = {0, 0, 48, 48}) {
        CVidPoly poly;
        poly.SetVertices(l.data(), static_cast<WORD>(l.size()));
        const DWORD nColor = m_mode.RGBToNative(0xFFFFFF);
        // The fills are given the address of the clip's top-left pixel, not of the buffer. A clip
        // at (2, 3) with 4 bytes a pixel would start 3 rows and 8 bytes in.
        BYTE* pBits = pOut->Bits() + rClip.top * pOut->Pitch() + rClip.left * m_nBytes;
        if (bConvex) {
            poly.FillConvex(pBits, pOut->Pitch(), rClip, nColor, dwFlags, {0, 0});
        } else {
            poly.Fill(pBits, pOut->Pitch(), rClip, nColor, dwFlags, {0, 0});
        }
        return pOut->Changed();
    }
};

// A filled pixel whose 8 neighbours are not all filled lies on the boundary.
bool OnBoundary(const CPixelSet& s, std::pair<int, int> p) {
    // The loops take in p itself, so a pixel missing from the set counts as boundary too. So does
    // one at the buffer's rim, whose outer neighbours are never in the set: (0, 0) fails at (-1,
    // -1).
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (!s.count({p.first + dx, p.second + dy})) return true;
    return false;
}

TEST_F(PolyTest, PointsOnTheBoundaryAreInside) {
    const CShape square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const CShape triangle = {{0, 0}, {20, 10}, {0, 20}};
    const CShape vee = {{0, 0}, {10, 10}, {20, 0}, {20, 20}, {0, 20}};  // a notch in the top
    struct Case {
        const CShape* m_pShape;
        POINT m_pt;
        BOOL m_bInside;
    };
    // The triangle's upper edge stands at y = 5 for x = 10, so (10, 5) is on it; at x = 19 it
    // stands at 9.5 and (19, 3) is above it. The notch's left edge is at y = 5 for x = 5: (5, 3)
    // is in the gap, (5, 8) in the body.
    const Case cases[] = {
        {&square, {15, 15}, TRUE},
        {&square, {10, 15}, TRUE},
        {&square, {15, 20}, TRUE},
        {&square, {20, 20}, TRUE},
        {&square, {21, 15}, FALSE},
        {&square, {15, 9}, FALSE},
        {&square, {5, 25}, FALSE},
        {&triangle, {5, 10}, TRUE},
        {&triangle, {10, 5}, TRUE},
        {&triangle, {19, 3}, FALSE},
        {&triangle, {0, 30}, FALSE},
        {&triangle, {10, 10}, TRUE},
        // A vertical ray through the notch's vertex counts it once.
        {&vee, {10, 15}, TRUE},
        {&vee, {10, 5}, FALSE},
        {&vee, {10, 10}, TRUE},
        {&vee, {5, 3}, FALSE},
        {&vee, {5, 8}, TRUE},
        {&vee, {25, 8}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CVidPoly::ContainsPoint(c.m_pShape->data(), static_cast<WORD>(c.m_pShape->size()), c.m_pt),
                  c.m_bInside)
            << c.m_pt.x << "," << c.m_pt.y;
    }
    const CVidPolyVertex one = {7, 8};
    // A single vertex contains its own point, and two vertices act as a segment: at x = 4 the line
    // is at y = 4, so (4, 5) misses it.
    EXPECT_TRUE(CVidPoly::ContainsPoint(&one, 1, {7, 8}));
    EXPECT_FALSE(CVidPoly::ContainsPoint(&one, 1, {7, 9}));
    const CVidPolyVertex two[2] = {{0, 0}, {10, 10}};
    EXPECT_TRUE(CVidPoly::ContainsPoint(two, 2, {4, 4}));
    EXPECT_FALSE(CVidPoly::ContainsPoint(two, 2, {4, 5}));
    // A null array gives FALSE even with a count of 3, and a count of 0 does so even with a real
    // array.
    EXPECT_FALSE(CVidPoly::ContainsPoint(nullptr, 3, {0, 0}));
    EXPECT_FALSE(CVidPoly::ContainsPoint(two, 0, {0, 0}));
}

TEST_F(PolyTest, BothFillsAgreeWithThePointTestOnATableOfPolygons) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        for (const CShapeCase& c : Shapes()) {
            SCOPED_TRACE(std::string(depth.m_szName) + " " + c.m_szName);
            CGuardedBuffer table = Buffer(48, 48);
            CPixelSet s = FillShape(c.m_lVertices, false, CVIDPOLY_SOLID | CVIDPOLY_FRESH_EDGES, &table);
            EXPECT_TRUE(table.UntouchedOutside({0, 0, 48, 48}));
            // Away from the boundary the even-odd fill is the point test.
            for (int y = 0; y < 48; y++)
                for (int x = 0; x < 48; x++) {
                    const bool bFilled = s.count({x, y}) != 0;
                    const bool bInside =
                        CVidPoly::ContainsPoint(c.m_lVertices.data(), static_cast<WORD>(c.m_lVertices.size()), {x, y});
                    if (bFilled != bInside && !(bFilled ? OnBoundary(s, {x, y}) : false)) {
                        // An unfilled inside pixel must touch a filled boundary too.
                        bool bNearEdge = false;
                        // An inside pixel left empty passes when a point next to it is outside the
                        // polygon. In the square that allows a gap at (10, 15), beside (9, 15),
                        // but none at (20, 20).
                        for (int dy = -1; dy <= 1 && !bNearEdge; dy++)
                            for (int dx = -1; dx <= 1 && !bNearEdge; dx++)
                                bNearEdge = !CVidPoly::ContainsPoint(
                                    c.m_lVertices.data(), static_cast<WORD>(c.m_lVertices.size()), {x + dx, y + dy});
                        EXPECT_TRUE(bNearEdge) << x << "," << y << (bFilled ? " filled" : " empty");
                    }
                }
            // A row of the comb such as y = 30 crosses three separate teeth, 2 to 8, 14 to 26 and
            // 34 to 46, so it is kept from the convex fill.
            if (!c.m_bMonotone) continue;
            CGuardedBuffer convex = Buffer(48, 48);
            CPixelSet t = FillShape(c.m_lVertices, true, CVIDPOLY_SOLID, &convex);
            EXPECT_TRUE(convex.UntouchedOutside({0, 0, 48, 48}));
            // The two fills step their edges alike up to a pixel at the edge.
            for (const auto& p : s) {
                if (!t.count(p)) {
                    EXPECT_TRUE(OnBoundary(s, p)) << "only edge-table " << p.first << "," << p.second;
                }
            }
            // The second direction finds pixels that the convex fill adds. A stray pixel is judged
            // by the boundary of the set that holds it, since the other set lacks it.
            for (const auto& p : t) {
                if (!s.count(p)) {
                    EXPECT_TRUE(OnBoundary(t, p)) << "only convex " << p.first << "," << p.second;
                }
            }
        }
    }
}

TEST_F(PolyTest, AFlatTopTriangleFillsItsTopAndBottomRows) {
    UseDepth(PrimDepths()[0]);
    const CShape tri = {{10, 10}, {30, 10}, {20, 30}};
    for (bool bConvex : {true, false}) {
        CGuardedBuffer b = Buffer(48, 48);
        CPixelSet s = FillShape(tri, bConvex, CVIDPOLY_SOLID | CVIDPOLY_FRESH_EDGES, &b);
        for (int x = 10; x <= 30; x++) EXPECT_TRUE(s.count({x, 10})) << bConvex << " " << x;
        EXPECT_TRUE(s.count({20, 30})) << bConvex;
        EXPECT_FALSE(s.count({20, 31}));
        // Rectangles are exact with both fills: top row to bottom row, both columns.
        CGuardedBuffer r = Buffer(48, 48);
        CPixelSet q =
            FillShape({{5, 6}, {20, 6}, {20, 16}, {5, 16}}, bConvex, CVIDPOLY_SOLID | CVIDPOLY_FRESH_EDGES, &r);
        CPixelSet expected;
        for (int y = 6; y <= 16; y++)
            for (int x = 5; x <= 20; x++) expected.insert({x, y});
        // Comparing whole sets finds missing and extra pixels alike: 16 columns by 11 rows, 176
        // pixels.
        EXPECT_EQ(q, expected) << bConvex;
    }
}

TEST_F(PolyTest, FewOrTooManyVerticesFillNothing) {
    UseDepth(PrimDepths()[2]);
    CGuardedBuffer b = Buffer(48, 48);
    CVidPoly poly;
    EXPECT_FALSE(poly.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    const CShape two = {{1, 1}, {30, 30}};
    poly.SetVertices(two.data(), 2);
    EXPECT_FALSE(poly.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    EXPECT_FALSE(poly.FillConvex(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    // A polygon from data with 256 vertices is refused; 255 are filled.
    CShape ring;
    // Points on a circle of radius 20 round (24, 24), cut to whole pixels, so they stay between 4
    // and 44 and fit the buffer. The steps are about half a pixel, so neighbours can coincide: i =
    // 1 and i = 2 both give (43, 24), an edge of no length.
    for (int i = 0; i < 256; i++) {
        const double a = i * 6.283185307 / 256;
        ring.push_back({static_cast<WORD>(24 + 20 * std::cos(a)), static_cast<WORD>(24 + 20 * std::sin(a))});
    }
    poly.SetVertices(ring.data(), 256);
    EXPECT_FALSE(poly.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    poly.AssignVertices(ring.data(), 300);
    EXPECT_FALSE(poly.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    // The refused fills were all given this one buffer, so a single check covers them. It has to
    // stand before the fill with 255 vertices, which does paint.
    EXPECT_TRUE(b.Changed().empty());
    poly.SetVertices(ring.data(), 255);
    EXPECT_TRUE(poly.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFFFF, CVIDPOLY_SOLID, {0, 0}));
    EXPECT_TRUE(b.Changed().count({24, 24}));
    EXPECT_TRUE(b.UntouchedOutside({0, 0, 48, 48}));
}

TEST_F(PolyTest, CheckerboardsAlternateAndFollowTheirOrigin) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        const CShape square = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
        CVidPoly poly;
        poly.SetVertices(square.data(), 4);
        // The parity of the origin's sum sets the phase: (1, 0) and (0, 3) are both odd, so pixel
        // (0, 0) is painted with either and left alone with origin (0, 0).
        for (POINT origin : {POINT{0, 0}, POINT{1, 0}, POINT{0, 3}}) {
            CGuardedBuffer b = Buffer(16, 16);
            // Without CVIDPOLY_SOLID the fill paints the board. The square's array is new for each
            // depth and may lie at an address the cache still holds for another four-vertex shape,
            // hence the fresh edges.
            poly.Fill(b.Bits(), b.Pitch(), {0, 0, 16, 16}, m_mode.RGBToNative(0xFFFFFF), CVIDPOLY_FRESH_EDGES, origin);
            for (int y = 0; y <= 9; y++)
                for (int x = 0; x <= 9; x++)
                    EXPECT_EQ(!b.IsBackground(x, y), ((x + y + origin.x + origin.y) & 1) == 1)
                        << depth.m_szName << " " << x << "," << y;
        }
    }
}

TEST_F(PolyTest, MirroredAndBottomUpFillsLandWhereTheyShould) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        SCOPED_TRACE(depth.m_szName);
        // Off centre both ways, so that a flip shows. In a clip 20 wide and 10 high, mirroring
        // takes x to 19 - x, so columns 0 to 3 become 16 to 19; bottom-up takes y to 9 - y, so
        // rows 2 to 5 become 4 to 7.
        const CShape left = {{0, 2}, {3, 2}, {3, 5}, {0, 5}};
        const RECT rClip = {0, 0, 20, 10};
        CGuardedBuffer m = Buffer(20, 10);
        CPixelSet s = FillShape(left, false, CVIDPOLY_SOLID | CVIDPOLY_MIRROR | CVIDPOLY_FRESH_EDGES, &m, rClip);
        CPixelSet expected;
        for (int y = 2; y <= 5; y++)
            for (int x = 16; x <= 19; x++) expected.insert({x, y});
        EXPECT_EQ(s, expected);
        EXPECT_TRUE(m.UntouchedOutside(rClip));
        CGuardedBuffer u = Buffer(20, 10);
        s = FillShape(left, true, CVIDPOLY_SOLID | CVIDPOLY_BOTTOM_UP, &u, rClip);
        expected.clear();
        for (int y = 4; y <= 7; y++)
            for (int x = 0; x <= 3; x++) expected.insert({x, y});
        EXPECT_EQ(s, expected);
        // A mirrored checkerboard keeps the phase of the buffer columns.
        CGuardedBuffer c = Buffer(20, 10);
        s = FillShape(left, false, CVIDPOLY_MIRROR | CVIDPOLY_FRESH_EDGES, &c, rClip);
        // The plain board at this origin paints odd sums, such as (1, 2). Mirrored, that pixel
        // lands at (18, 2), whose sum of 20 is even.
        for (const auto& p : s) EXPECT_EQ((p.first + p.second) & 1, 0);
        // The loop above passes on an empty set, so the count is checked too: half of the 16
        // pixels.
        EXPECT_EQ(s.size(), 8u);
    }
}

TEST_F(PolyTest, LuminanceTintsMixByBrightness) {
    const CShape square = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    CVidPoly poly;
    poly.SetVertices(square.data(), 4);
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        SCOPED_TRACE(depth.m_szName);
        CGuardedBuffer b = Buffer(4, 4);
        const DWORD nBlack = 0, nGrey = m_mode.RGBToNative(0x808080), nBright = m_mode.RGBToNative(0xF0F0F0);
        b.Set(0, 0, nBlack);
        b.Set(1, 0, nGrey);
        b.Set(2, 0, nBright);
        const DWORD nWhite = m_mode.RGBToNative(0xFFFFFF);
        const DWORD nDark = m_mode.RGBToNative(0x101010);
        poly.Fill(b.Bits(), b.Pitch(), {0, 0, 4, 1}, nWhite, CVIDPOLY_LUMINANCE | CVIDPOLY_FRESH_EDGES, {0, 0});
        EXPECT_EQ(b.Get(0, 0), nBlack);
        if (depth.m_nBits == 16) {
            // The colour scaled by the brightness of the pixel under it.
            const int l = m_mode.GetPixelBrightness16(static_cast<WORD>(nGrey)) >> 2;
            EXPECT_EQ(b.Get(1, 0), m_mode.ScalePixel16(static_cast<WORD>(nWhite), l));
        } else {
            EXPECT_EQ(b.Get(1, 0), m_mode.RGBToNative(0xFEFEFE));
            // A colour darker than an eighth of the pixel leaves it.
            b.Set(2, 0, nBright);
            // The first fill may have changed the pixel, so it has been set again. The colour's 16
            // is below 240 / 8 = 30, so this fill must leave it.
            poly.Fill(b.Bits(), b.Pitch(), {0, 0, 4, 1}, nDark, CVIDPOLY_LUMINANCE | CVIDPOLY_FRESH_EDGES, {0, 0});
            EXPECT_EQ(b.Get(2, 0), nBright);
        }
        // The polygon covers four rows but the clip ends after the first, so rows 1 to 3 keep
        // their background.
        EXPECT_TRUE(b.UntouchedOutside({0, 0, 4, 1}));
    }
}

TEST_F(PolyTest, TheOpenGlScratchImageHasItsAlphaHalved) {
    UseDepth(PrimDepths()[3]);
    m_app.cVideo.m_b3dAccelerated = TRUE;
    const CShape square = {{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    CVidPoly poly;
    poly.SetVertices(square.data(), 4);
    CGuardedBuffer b = Buffer(4, 2);
    for (int x = 0; x < 4; x++) b.Set(x, 0, 0xFF123456);
    // CVIDPOLY_SOLID is not given, yet nothing alternates: with the 3D flag on, all four pixels
    // have their alpha halved from 0xFF to 0x7F and keep the colour 0x123456. The fill colour
    // passed in does not show.
    poly.Fill(b.Bits(), b.Pitch(), {0, 0, 4, 1}, 0xFFFFFFFF, CVIDPOLY_FRESH_EDGES, {0, 0});
    m_app.cVideo.m_b3dAccelerated = FALSE;
    for (int x = 0; x < 4; x++) EXPECT_EQ(b.Get(x, 0), 0x7F123456u) << x;
}

TEST_F(PolyTest, TheCacheKnowsAPolygonByItsArrayAndCount) {
    UseDepth(PrimDepths()[0]);
    CVidPoly::ClearEdgeCache();
    const DWORD nFlags = CVIDPOLY_SOLID;
    CShape shape = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    CGuardedBuffer b1 = Buffer(48, 48);
    CPixelSet first = FillShape(shape, false, nFlags, &b1);
    // Moved in place: without the fresh-edges flag the cached shape is filled.
    shape[1].x = shape[2].x = 30;
    CVidPoly poly;
    // A new CVidPoly still finds the old edges, since the cache belongs to the class. Writing to a
    // vector's elements does not move its array, so address and count still match.
    poly.SetVertices(shape.data(), 4);
    CGuardedBuffer b2 = Buffer(48, 48);
    poly.Fill(b2.Bits(), b2.Pitch(), {0, 0, 48, 48}, 0xFFFF, nFlags, {0, 0});
    EXPECT_EQ(b2.Changed(), first);
    CGuardedBuffer b3 = Buffer(48, 48);
    poly.Fill(b3.Bits(), b3.Pitch(), {0, 0, 48, 48}, 0xFFFF, nFlags | CVIDPOLY_FRESH_EDGES, {0, 0});
    EXPECT_TRUE(b3.Changed().count({25, 5}));

    // New arrays go to the end and the end is given up first: with the cache
    // full, the array stored last and never hit is the one rebuilt.
    CVidPoly::ClearEdgeCache();
    std::vector<CShape> lShapes(18, CShape{{2, 2}, {10, 2}, {10, 10}, {2, 10}});
    // Gives true when the widened shape was drawn, as column 25 lies beyond the old right side at
    // 10. Polygon and buffer are new on each call, so the cache alone carries anything over.
    auto fill = [&](int i, DWORD dwFlags) {
        CVidPoly p;
        p.SetVertices(lShapes[i].data(), 4);
        CGuardedBuffer b = Buffer(48, 48);
        p.Fill(b.Bits(), b.Pitch(), {0, 0, 48, 48}, 0xFFFF, dwFlags, {0, 0});
        return b.Changed().count({25, 5}) != 0;
    };
    for (int i = 0; i < 16; i++) fill(i, nFlags);  // 0..15 stored
    fill(16, nFlags);                              // full: the end (15) goes
    for (int i : {0, 1, 15}) {
        lShapes[i][1].x = lShapes[i][2].x = 30;
    }
    // The two hits are checked before 15, since storing 15 again in a full cache gives up another
    // entry.
    EXPECT_FALSE(fill(0, nFlags));  // still cached: the old shape
    EXPECT_FALSE(fill(1, nFlags));
    EXPECT_TRUE(fill(15, nFlags));  // given up and rebuilt from the new vertices
}

}  // namespace
