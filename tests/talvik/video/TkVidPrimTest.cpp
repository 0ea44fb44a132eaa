// Drawing primitives at every pixel format: lines in all octants and clipped,
// thick lines, ellipses, reticles, light spots, points and the step pattern.
// Each case draws into a buffer with a guard band and compares the pixels with
// values computed here; nothing may be written outside the area given.
#include <cmath>
#include <cstdlib>

#include "PrimTestSupport.h"
#include "video/TkVidPrim.h"

namespace {

// Draws primitives into plain memory buffers and checks the resulting pixel sets against rules or
// values worked out in the tests. A test picks a depth with UseDepth, makes a guarded buffer,
// points a surface descriptor at its memory and calls a drawing member of m_mode. Changed then
// gives the pixels written, and UntouchedOutside tells whether anything beyond a rectangle was
// hit. UseDepth has to come before Buffer, Line and Thick, because none of them is told the depth:
// they take it from the fixture. The mode object is shared by the rounds of a loop, so a setting
// altered in one round lasts into the next.
const DWORD kRgb = 0x30C0F0;  // red 0xF0, green 0xC0, blue 0x30

// A small generator of the game's kind, so runs repeat.
struct CLcg {
    // The fixed seed makes a failing case come back with the same coordinates on the next run.
    DWORD m_nState = 12345;
    // Both bounds can be returned. The state wraps at 32 bits and the result comes from its bits
    // 16 to 30. From the seed, the first state is 2644521496, which gives 7584; for Next(-60, 120)
    // that is 7584 % 181 = 163, so the result is 103. nHigh must not be below nLow, or the divisor
    // could become zero or negative.
    int Next(int nLow, int nHigh) {
        m_nState = m_nState * 214013 + 2531011;
        return nLow + static_cast<int>((m_nState >> 16) & 0x7FFF) % (nHigh - nLow + 1);
    }
};

// Twice the distance of a pixel from the infinite line through two points,
// squared and scaled by the line's squared length: compared without roots.
double Distance(int x, int y, int x0, int y0, int x1, int y1) {
    // The result is in whole pixel units: the cross product of the line's direction and the offset
    // to the pixel, divided by the line's length. Pixel (3,4) against the line (0,0) to (10,0)
    // gives |3 * 0 - 4 * 10| / 10 = 4.
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Two equal end points define no direction, so the distance to that point is used and the
    // division by zero is avoided.
    if (len == 0) return std::hypot(x - x0, y - y0);
    return std::fabs((x - x0) * dy - (y - y0) * dx) / len;
}

// Distance of a pixel from the segment.
double SegmentDistance(int x, int y, int x0, int y0, int x1, int y1) {
    // Projects the pixel onto the line as a fraction t of the way from the first point to the
    // second, then measures to the point at t. Unlike Distance, this also grows past the ends, so
    // it catches a band that runs on too far.
    const double dx = x1 - x0, dy = y1 - y0;
    const double l2 = dx * dx + dy * dy;
    double t = l2 == 0 ? 0 : ((x - x0) * dx + (y - y0) * dy) / l2;
    // Clamping t moves a projection that falls beyond an end back to that end point. For the
    // segment (0,0) to (10,0) and pixel (13,4), t is 1.3 and becomes 1, and the distance is
    // hypot(3,4) = 5.
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// Line and Thick take end points and clip in coordinates of the whole buffer, the same ones that
// Changed and UntouchedOutside use, so results can be compared without shifting.
class PrimitiveTest : public PrimTest {
protected:
    BOOL Line(CGuardedBuffer& b, int x0, int y0, int x1, int y1, const RECT& rClip, BOOL bNoClip = FALSE) {
        // The buffer's first pixel is the clip rectangle's top-left.
        DDSURFACEDESC d = b.Desc();
        // With the clip {8, 8, 40, 50} the pointer moves down 8 rows and right 8 pixels. The
        // drawing code counts from there, so leaving it at Bits() would shift the whole figure by
        // the clip's offset.
        d.lpSurface = b.Bits() + rClip.top * b.Pitch() + rClip.left * m_nBytes;
        return m_mode.DrawLineOnSurface(x0, y0, x1, y1, d, rClip, kRgb, bNoClip);
    }
    // The same pointer rule as in Line. The thickness goes through as given, zero included, and
    // clipping is always left on.
    BOOL Thick(CGuardedBuffer& b, int x0, int y0, int x1, int y1, const RECT& rClip, int t) {
        DDSURFACEDESC d = b.Desc();
        d.lpSurface = b.Bits() + rClip.top * b.Pitch() + rClip.left * m_nBytes;
        return m_mode.DrawThickLineOnSurface(x0, y0, x1, y1, d, rClip, t, kRgb, FALSE);
    }
    // The native form of kRgb at the current depth, so it must be asked for again after each
    // UseDepth.
    DWORD Pixel() { return m_mode.RGBToNative(kRgb); }
};

TEST_F(PrimitiveTest, StepPatternsFollowTheMidpointRule) {
    BYTE a[64];
    // An entry of 1 marks a step that also moves along the second axis. The half-axes 2 by 1 give
    // the pattern 0, 1 in two steps, while 1 by 2 give a single 1: swapping the axes gives the
    // other octant, not the same pattern.
    EXPECT_EQ(ComputeEllipseSteps(2, 1, a, 64), 2);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(ComputeEllipseSteps(1, 2, a, 64), 1);
    EXPECT_EQ(a[0], 1);
    // Degenerate axes still write one step, and never more than the buffer.
    a[0] = 7;
    // The count returned is the number of bytes written, so a capacity of 1 gives 1 even with both
    // axes zero. A capacity of 4 cuts the 40 by 3 pattern to 4, and a capacity of 0 writes
    // nothing.
    EXPECT_EQ(ComputeEllipseSteps(0, 0, a, 1), 1);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(ComputeEllipseSteps(40, 3, a, 4), 4);
    EXPECT_EQ(ComputeEllipseSteps(5, 5, a, 0), 0);
    EXPECT_EQ(CVidMode::GetEllipseSteps(2, 1, a, 64), 2);
    // The octant never needs more steps than the longer half-axis.
    std::vector<BYTE> l(512);
    // The 512 bytes are far above the longest half-axis of 120, so the capacity cannot hide a
    // count that is too high. Callers can therefore size a step buffer by the longer half-axis.
    for (int x = 1; x <= 120; x++)
        for (int y = 1; y <= 120; y++) {
            int n = ComputeEllipseSteps(x, y, l.data(), 512);
            ASSERT_LE(n, std::max(x, y)) << x << "," << y;
        }
}

TEST_F(PrimitiveTest, LinesDrawOnePixelPerMajorStepInEveryOctant) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        const int aOffsets[] = {-23, -17, -9, -5, -1, 0, 1, 4, 9, 16, 23};
        // The offsets pair up to 121 lines per depth, covering both directions along each axis,
        // both diagonals, steep and flat slopes, and the single point at 0,0.
        for (int dx : aOffsets)
            for (int dy : aOffsets) {
                CGuardedBuffer b = Buffer(64, 64);
                const RECT rAll = {0, 0, 64, 64};
                const int x0 = 30, y0 = 30, x1 = 30 + dx, y1 = 30 + dy;
                ASSERT_TRUE(Line(b, x0, y0, x1, y1, rAll));
                CPixelSet s = b.Changed();
                SCOPED_TRACE(std::string(depth.m_szName) + " to " + std::to_string(dx) + "," + std::to_string(dy));
                // Each pixel that changed must hold exactly the line's colour, so a write that
                // spills into part of a neighbouring pixel shows up here.
                EXPECT_EQ(b.WithValue(Pixel()), s);
                // The major axis is the one with the longer offset; an exact diagonal counts as
                // x-major, and there both choices give the same pixels.
                const bool bXMajor = std::abs(dx) >= std::abs(dy);
                const int nMajor = std::max(std::abs(dx), std::abs(dy));
                // An offset of 23,9 must give 24 pixels. Together with the count of distinct major
                // coordinates below, this rules out both gaps and two pixels in one column or row.
                ASSERT_EQ(static_cast<int>(s.size()), nMajor + 1) << PixelsText(s);
                EXPECT_TRUE(s.count({x0, y0}) && s.count({x1, y1}));
                std::set<int> lMajor;
                for (const auto& p : s) {
                    lMajor.insert(bXMajor ? p.first : p.second);
                    // Within half a pixel of the ideal line along the minor axis.
                    if (nMajor > 0) {
                        // The major offset is the divisor, so a line of a single point is skipped
                        // to avoid 0 / 0. The small tolerance lets a pixel lie exactly half way,
                        // where rounding to either side is accepted.
                        const double t = bXMajor ? double(p.first - x0) / dx : double(p.second - y0) / dy;
                        const double ideal = bXMajor ? y0 + t * dy : x0 + t * dx;
                        EXPECT_LE(std::fabs((bXMajor ? p.second : p.first) - ideal), 0.5 + 1e-9);
                    }
                }
                EXPECT_EQ(static_cast<int>(lMajor.size()), nMajor + 1);
                EXPECT_TRUE(b.UntouchedOutside(rAll));
            }
    }
}

TEST_F(PrimitiveTest, RunSliceLinesMatchTheirWorkedRuns) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        CGuardedBuffer b = Buffer(32, 32);
        ASSERT_TRUE(Line(b, 0, 0, 5, 2, {0, 0, 32, 32}));
        // The ideal rows for x from 0 to 5 are 0, 0.4, 0.8, 1.2, 1.6 and 2, which round to 0, 0,
        // 1, 1, 2, 2: three runs of two pixels.
        EXPECT_EQ(b.Changed(), (CPixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}})) << depth.m_szName;
        CGuardedBuffer c = Buffer(32, 32);
        ASSERT_TRUE(Line(c, 10, 10, 10, 10, {0, 0, 32, 32}));
        EXPECT_EQ(c.Changed(), (CPixelSet{{10, 10}}));
    }
}

TEST_F(PrimitiveTest, ClippedLinesStayInsideTheirArea) {
    // One generator serves the whole test, so each depth gets its own 300 lines rather than a
    // repeat of the same ones.
    CLcg rng;
    const RECT rClip = {8, 8, 40, 50};
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        for (int i = 0; i < 300; i++) {
            // The coordinates reach well past the 64 by 64 buffer on both sides, so lines that
            // miss the clip, cross it and end in it all occur.
            const int x0 = rng.Next(-60, 120), y0 = rng.Next(-60, 120);
            const int x1 = rng.Next(-60, 120), y1 = rng.Next(-60, 120);
            const int t = rng.Next(0, 7);
            SCOPED_TRACE(std::string(depth.m_szName) + " " + std::to_string(x0) + "," + std::to_string(y0) + " " +
                         std::to_string(x1) + "," + std::to_string(y1) + " t" + std::to_string(t));
            CGuardedBuffer b = Buffer(64, 64);
            BOOL bDrawn = Line(b, x0, y0, x1, y1, rClip);
            EXPECT_TRUE(b.UntouchedOutside(rClip));
            // The result is compared with a bool, so it must be exactly TRUE or FALSE, and TRUE
            // has to mean that at least one pixel was written.
            EXPECT_EQ(bDrawn, !b.Changed().empty());
            // Clipped end points are cut onto the edges: within two pixels of the line.
            for (const auto& p : b.Changed()) EXPECT_LE(Distance(p.first, p.second, x0, y0, x1, y1), 2.0);

            CGuardedBuffer c = Buffer(64, 64);
            // The result is not checked here: for random thick lines only the containment in the
            // clip is asserted.
            Thick(c, x0, y0, x1, y1, rClip, t);
            EXPECT_TRUE(c.UntouchedOutside(rClip));
        }
        // Wholly to the right of the area: nothing, and FALSE.
        CGuardedBuffer b = Buffer(64, 64);
        // The smallest x of the line is 45, five columns past the clip's last column 39, so even a
        // band of thickness 3 may not reach in. One buffer serves both calls, and the check after
        // them covers both.
        EXPECT_FALSE(Line(b, 45, 0, 60, 63, rClip));
        EXPECT_FALSE(Thick(b, 45, 0, 60, 63, rClip, 3));
        EXPECT_TRUE(b.Changed().empty());
    }
}

TEST_F(PrimitiveTest, TheRightColumnAndBottomRowOfTheAreaAreItsLast) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        // The buffer is larger than the clip, so a write into column 10 or row 10 lands in
        // ordinary buffer memory and is caught by UntouchedOutside.
        const RECT rClip = {0, 0, 10, 10};
        CGuardedBuffer b = Buffer(16, 16);
        // End points already clipped by the caller are still kept inside.
        ASSERT_TRUE(Line(b, 0, 9, 30, 9, rClip, TRUE));
        // This end point is one row below the last one, 9, and goes through the normal clipping;
        // the line must still reach (9,9).
        ASSERT_TRUE(Line(b, 9, 0, 9, 10, rClip));
        CPixelSet s = b.Changed();
        EXPECT_TRUE(s.count({9, 9}) && s.count({0, 9}) && s.count({9, 0}));
        EXPECT_TRUE(b.UntouchedOutside(rClip)) << depth.m_szName << PixelsText(s);
    }
}

TEST_F(PrimitiveTest, ThickLinesLayTheirBandAlongTheLine) {
    const RECT rAll = {0, 0, 64, 64};
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        SCOPED_TRACE(depth.m_szName);
        // A horizontal line of thickness 2: three rows, each one further on.
        CGuardedBuffer h = Buffer(64, 64);
        ASSERT_TRUE(Thick(h, 10, 10, 20, 10, rAll, 2));
        CPixelSet expected;
        // Row 9 + r holds x from 9 + r to 19 + r, eleven pixels each. The middle row, r = 1, is
        // the thin line itself from 10 to 20 on row 10, with one row above it starting a pixel
        // earlier and one below starting a pixel later.
        for (int r = 0; r < 3; r++)
            for (int i = 0; i <= 10; i++) expected.insert({9 + r + i, 9 + r});
        EXPECT_EQ(h.Changed(), expected);
        // A vertical one: three columns, each one lower.
        CGuardedBuffer v = Buffer(64, 64);
        ASSERT_TRUE(Thick(v, 10, 10, 10, 20, rAll, 2));
        expected.clear();
        // The same band with the axes swapped: columns 9, 10 and 11, where column 10 runs from row
        // 10 to row 20.
        for (int c = 0; c < 3; c++)
            for (int i = 0; i <= 10; i++) expected.insert({9 + c, 9 + c + i});
        EXPECT_EQ(v.Changed(), expected);
        // Diagonal and sloped bands cover the thin line and stay near it.
        const int aLines[][4] = {{10, 10, 30, 30}, {40, 10, 20, 30}, {10, 20, 50, 30},
                                 {30, 5, 20, 50},  {50, 12, 8, 20},  {12, 50, 20, 8}};
        for (int t : {2, 3, 4, 5}) {
            for (const auto& l : aLines) {
                SCOPED_TRACE(std::to_string(l[0]) + "," + std::to_string(l[1]) + " " + std::to_string(l[2]) + "," +
                             std::to_string(l[3]) + " t" + std::to_string(t));
                CGuardedBuffer thin = Buffer(64, 64);
                CGuardedBuffer band = Buffer(64, 64);
                ASSERT_TRUE(Line(thin, l[0], l[1], l[2], l[3], rAll));
                ASSERT_TRUE(Thick(band, l[0], l[1], l[2], l[3], rAll, t));
                CPixelSet s = band.Changed();
                // The band has to be a superset of the thin line, so raising the thickness never
                // drops a pixel the plain line would have drawn.
                for (const auto& p : thin.Changed()) EXPECT_TRUE(s.count(p)) << p.first << "," << p.second;
                for (const auto& p : s)
                    EXPECT_LE(SegmentDistance(p.first, p.second, l[0], l[1], l[2], l[3]), t + 1.5)
                        << p.first << "," << p.second;
            }
        }
    }
}

// The ellipse of the per-depth member, drawn on a buffer of its own.
CPixelSet EllipsePixels(CVidMode& mode, int nBytes, POINT c, SIZE axis, const RECT* pClip, CGuardedBuffer* pOut) {
    DDSURFACEDESC d = pOut->Desc();
    // With a null clip the drawing starts at the buffer's first pixel. With a clip the pointer has
    // to stand on the clip's top-left pixel, as in Line. The set returned is whatever has changed
    // in the buffer so far, so callers pass a fresh one for each figure.
    if (pClip != nullptr) d.lpSurface = pOut->Bits() + pClip->top * pOut->Pitch() + pClip->left * nBytes;
    mode.DrawEllipseOnSurface(c, axis, d, pClip, 0xFFFFFF);
    return pOut->Changed();
}

TEST_F(PrimitiveTest, EllipsesAreClosedSymmetricOutlines) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        // The list mixes round, flat and tall figures with axes of 1 and 0, where the arcs shrink
        // to a few pixels or to a single dot.
        const SIZE aAxes[] = {{20, 20}, {25, 8}, {6, 27}, {1, 1}, {12, 1}, {1, 12}, {0, 0}, {2, 0}};
        for (SIZE axis : aAxes) {
            SCOPED_TRACE(std::string(depth.m_szName) + " " + std::to_string(axis.cx) + "x" + std::to_string(axis.cy));
            CGuardedBuffer b = Buffer(80, 80);
            const POINT c = {40, 40};
            CPixelSet s = EllipsePixels(m_mode, m_nBytes, c, axis, nullptr, &b);
            ASSERT_FALSE(s.empty());
            EXPECT_TRUE(b.UntouchedOutside({0, 0, 80, 80}));
            // Only two vertices are asked for, since the mirror and flip checks below then demand
            // the other two.
            EXPECT_TRUE(s.count({c.x, c.y - axis.cy}));  // the top vertex
            EXPECT_TRUE(s.count({c.x - axis.cx, c.y}));  // the left vertex
            for (const auto& p : s) {
                // With the centre at 40, a pixel in column 33 needs its partner in column 2 * 40 -
                // 33 = 47.
                EXPECT_TRUE(s.count({2 * c.x - p.first, p.second})) << "mirror of " << p.first << "," << p.second;
                EXPECT_TRUE(s.count({p.first, 2 * c.y - p.second})) << "flip of " << p.first << "," << p.second;
                EXPECT_LE(std::abs(p.first - c.x), axis.cx);
                EXPECT_LE(std::abs(p.second - c.y), axis.cy);
                // Every pixel has a neighbour on the outline: no stray dots.
                int nNeighbours = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        if ((dx || dy) && s.count({p.first + dx, p.second + dy})) nNeighbours++;
                // A closed curve passes through each pixel, so it has two neighbours; with an axis
                // of 1 one is enough. Zero axes are left out because 0 by 0 is a lone pixel with
                // no neighbour at all.
                if (axis.cx > 0 && axis.cy > 0) {
                    EXPECT_GE(nNeighbours, axis.cx > 1 && axis.cy > 1 ? 2 : 1);
                }
            }
        }
    }
}

TEST_F(PrimitiveTest, AClippedEllipseIsTheWholeOneCutToItsClip) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        CGuardedBuffer whole = Buffer(80, 80);
        CPixelSet all = EllipsePixels(m_mode, m_nBytes, {40, 40}, {30, 18}, nullptr, &whole);
        // The whole figure spans columns 10 to 70 and rows 22 to 58. The clips take a part left of
        // and above the centre, a part ending just past the right vertex, the single column of the
        // left vertex, and a part whose first column is the right vertex.
        const RECT aClips[] = {{0, 0, 40, 40}, {25, 30, 71, 80}, {10, 22, 11, 59}, {70, 0, 80, 80}};
        for (const RECT& r : aClips) {
            CGuardedBuffer part = Buffer(80, 80);
            CPixelSet s = EllipsePixels(m_mode, m_nBytes, {40, 40}, {30, 18}, &r, &part);
            // The expected set is cut from the unclipped drawing, with right and bottom exclusive.
            // Clipping may therefore drop pixels but never move one or add a new one along the
            // edge.
            CPixelSet expected;
            for (const auto& p : all)
                if (p.first >= r.left && p.first < r.right && p.second >= r.top && p.second < r.bottom)
                    expected.insert(p);
            EXPECT_EQ(s, expected) << depth.m_szName << " " << r.left << "," << r.top;
            EXPECT_TRUE(part.UntouchedOutside(r));
        }
    }
}

TEST_F(PrimitiveTest, ReticlesJoinTheirArcsToTheNotches) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        const CVidReticleDesc aDescs[] = {{40, 40, 24, 14, 0, 0, 0, 0, 0, 0},
                                          {40, 40, 24, 14, 4, 3, 2, 1, 3, 2},
                                          {40, 40, 10, 30, 2, 5, 0, 0, 6, 12},
                                          {40, 40, 24, 14, 2, 2, 0, 0, 100, 100},
                                          // Cuts below zero would replay more pattern than was computed.
                                          {40, 40, 12, 12, 1, 1, 0, 0, -50, -50}};
        for (const CVidReticleDesc& r : aDescs) {
            SCOPED_TRACE(std::string(depth.m_szName) + " cut " + std::to_string(r.xCut));
            CGuardedBuffer b = Buffer(100, 100);
            DDSURFACEDESC d = b.Desc();
            const RECT rAll = {0, 0, 100, 100};
            m_mode.DrawReticleOnSurface(r, d, &rAll, 0xFFFFFF);
            CPixelSet s = b.Changed();
            // X and Y are the full reach from the centre, axis plus growth. For the first reticle
            // they are 24 and 14, so its top vertex is (40,26) and its left vertex (16,40).
            const int X = r.xAxis + r.xGrow, Y = r.yAxis + r.yGrow;
            // The notch runs inward from the vertex, so its inner end lies yNotch pixels nearer
            // the centre. This must hold even when the cut is longer than the arc and leaves
            // nothing of it.
            EXPECT_TRUE(s.count({r.x, r.y - Y + r.yNotch}));
            EXPECT_TRUE(s.count({r.x, r.y + Y - r.yNotch}));
            EXPECT_TRUE(s.count({r.x - X + r.xNotch, r.y}));
            EXPECT_TRUE(s.count({r.x + X - r.xNotch, r.y}));
            EXPECT_TRUE(s.count({r.x, r.y - Y}));
            for (const auto& p : s) {
                // Only left and right are compared as mirror images here; above and below are
                // covered by the bounds and the notch ends.
                EXPECT_TRUE(s.count({2 * r.x - p.first, p.second})) << "mirror of " << p.first << "," << p.second;
                EXPECT_LE(std::abs(p.first - r.x), X);
                EXPECT_LE(std::abs(p.second - r.y), Y);
            }
            if (r.xCut == 0 && r.xNotch == 0) {
                // Uncut arcs are the ellipse's own, short of their last step.
                CGuardedBuffer e = Buffer(100, 100);
                CPixelSet ellipse = EllipsePixels(m_mode, m_nBytes, {r.x, r.y}, {X, Y}, nullptr, &e);
                int nShared = 0;
                for (const auto& p : ellipse) nShared += static_cast<int>(s.count(p));
                // Up to 16 pixels of the ellipse may be missing from the reticle.
                EXPECT_GE(nShared, static_cast<int>(ellipse.size()) - 16);
            }
            // The same reticle in a small clip touches nothing outside it.
            CGuardedBuffer c = Buffer(100, 100);
            // The clip holds the centre (40,40) but cuts through the figure on several sides.
            const RECT rSmall = {30, 20, 45, 48};
            DDSURFACEDESC dc = c.Desc();
            dc.lpSurface = c.Bits() + rSmall.top * c.Pitch() + rSmall.left * m_nBytes;
            m_mode.DrawReticleOnSurface(r, dc, &rSmall, 0xFFFFFF);
            EXPECT_TRUE(c.UntouchedOutside(rSmall));
        }
    }
}

TEST_F(PrimitiveTest, LightsBrightenTheirEllipseTowardTheCentre) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        SCOPED_TRACE(depth.m_szName);
        const DWORD nGrey = m_mode.RGBToNative(0x606060);
        auto lit = [&](POINT c, SIZE axis, DWORD nLight, DWORD nAmbient, CGuardedBuffer* pOut) {
            // The fill has to reach the guard band as well, since the loop below expects grey out
            // to eight pixels beyond each side.
            pOut->FillAll(nGrey);
            const SIZE size = {pOut->Width(), pOut->Height()};
            DDSURFACEDESC d = pOut->Desc();
            m_mode.DrawLightOnSurface(d, size, c, axis, nLight, nAmbient);
        };
        CGuardedBuffer b = Buffer(64, 64);
        // A red light where green and blue are fully lit already: red rises,
        // green and blue stay.
        lit({32, 32}, {20, 12}, 0x0000FF, 0xFFFF00, &b);
        const DWORD nRedMask = depth.m_dwRed;
        auto red = [&](DWORD p) { return p & nRedMask; };
        int nChanged = 0;
        for (int y = -8; y < 72; y++)
            for (int x = -8; x < 72; x++) {
                DWORD p = b.Get(x, y);
                // A brightened red must not carry into the bits of another field.
                EXPECT_EQ(p & ~nRedMask, nGrey & ~nRedMask) << x << "," << y;
                EXPECT_GE(red(p), red(nGrey));
                if (p != nGrey) {
                    nChanged++;
                    EXPECT_LE(std::abs(x - 32), 20) << x << "," << y;
                    EXPECT_LE(std::abs(y - 32), 12) << x << "," << y;
                }
            }
        // An ellipse of 20 by 12 covers about pi * 240 = 754 pixels, so 300 leaves room for a rim
        // too faint to change a coarse field.
        EXPECT_GT(nChanged, 300);
        // Brighter toward the centre along the middle row and column.
        EXPECT_GT(red(b.Get(32, 32)), red(b.Get(20, 32)));
        // Equality is allowed between these two, 12 and 18 pixels from the centre, because close
        // levels can round to the same value in a narrow field.
        EXPECT_GE(red(b.Get(20, 32)), red(b.Get(14, 32)));
        EXPECT_GT(red(b.Get(31, 32)), red(b.Get(31, 24)));
        // Lights too weak to pass 64, or with no height, change nothing.
        for (const auto& c : {std::make_pair(0x000000u, 0xFFFFFFu), std::make_pair(0x202020u, 0xC0C0C0u)}) {
            CGuardedBuffer w = Buffer(64, 64);
            lit({32, 32}, {20, 12}, c.first, c.second, &w);
            EXPECT_TRUE(w.WithValue(nGrey).size() == 64u * 64u);
        }
        CGuardedBuffer z = Buffer(64, 64);
        lit({32, 32}, {20, 0}, 0xFFFFFF, 0, &z);
        EXPECT_EQ(z.WithValue(nGrey).size(), 64u * 64u);
        // White saturates at each field's top.
        CGuardedBuffer s = Buffer(64, 64);
        // The start value is already near the top, so a sum that wrapped instead of stopping at
        // the field's maximum would come out darker or spill into the next field.
        s.FillAll(m_mode.RGBToNative(0xF0F0F0));
        const SIZE size = {64, 64};
        DDSURFACEDESC d = s.Desc();
        m_mode.DrawLightOnSurface(d, size, {32, 32}, {10, 10}, 0xFFFFFF, 0);
        EXPECT_EQ(s.Get(32, 32), m_mode.RGBToNative(0xFFFFFF));
    }
}

TEST_F(PrimitiveTest, LightsAtTheEdgeStayInsideTheBuffer) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        // The last two centres lie outside the buffer while their figures reach in: -15 + 25 = 10
        // on the left, and 70 - 25 = 45 on the right.
        const POINT aCentres[] = {{0, 0}, {63, 10}, {30, 63}, {-15, 30}, {70, 70}};
        for (POINT c : aCentres) {
            CGuardedBuffer b = Buffer(64, 64);
            b.FillAll(0x5A5A5A5A);
            DDSURFACEDESC d = b.Desc();
            m_mode.DrawLightOnSurface(d, {64, 64}, c, {25, 20}, 0xFFFFFF, 0x101010);
            EXPECT_TRUE(b.UntouchedOutside({0, 0, 64, 64})) << depth.m_szName << " " << c.x << "," << c.y;
        }
        // The tint darkens the ambient colour, so the same light lifts more.
        CGuardedBuffer plain = Buffer(64, 64), tinted = Buffer(64, 64);
        DDSURFACEDESC d1 = plain.Desc(), d2 = tinted.Desc();
        plain.FillAll(m_mode.RGBToNative(0x404040));
        tinted.FillAll(m_mode.RGBToNative(0x404040));
        m_mode.DrawLightOnSurface(d1, {64, 64}, {32, 32}, {20, 20}, 0x404040, 0xC0C0C0);
        m_mode.m_nTintColor = 0x808080;
        m_mode.DrawLightOnSurface(d2, {64, 64}, {32, 32}, {20, 20}, 0x404040, 0xC0C0C0);
        // The tint goes back to white before the next depth, whose plain buffer must again be lit
        // without a tint to compare against.
        m_mode.m_nTintColor = 0xFFFFFF;
        EXPECT_GT(tinted.Get(32, 32) & depth.m_dwGreen, plain.Get(32, 32) & depth.m_dwGreen) << depth.m_szName;
    }
}

TEST_F(PrimitiveTest, PointsSkipTheRightAndBottomEdges) {
    for (const CPrimDepth& depth : PrimDepths()) {
        UseDepth(depth);
        CGuardedBuffer b = Buffer(16, 16);
        const POINT aPoints[] = {{0, 0}, {9, 9}, {10, 5}, {5, 10}, {-1, 3}, {3, 4}};
        // The call reports TRUE although half of the points are dropped: (10,5) and (5,10) lie on
        // the exclusive edges and (-1,3) is left of the area.
        ASSERT_TRUE(m_mode.DrawPoints(aPoints, 6, b.Bits(), b.Pitch(), {0, 0, 10, 10}, 0xFFFFFF, FALSE));
        EXPECT_EQ(b.Changed(), (CPixelSet{{0, 0}, {9, 9}, {3, 4}})) << depth.m_szName;
        EXPECT_EQ(b.Get(3, 4), m_mode.RGBToNative(0xFFFFFF));
        EXPECT_TRUE(b.UntouchedOutside({0, 0, 10, 10}));
    }
    // The depth is set directly to 8 bits with a one-byte buffer to match; the point lies inside
    // the area, so the refusal comes from the depth alone.
    m_app.cVideo.m_nBitsPerPixel = 8;
    CGuardedBuffer b(1, 4, 4);
    const POINT pt = {1, 1};
    EXPECT_FALSE(m_mode.DrawPoints(&pt, 1, b.Bits(), b.Pitch(), {0, 0, 4, 4}, 0, FALSE));
}

}  // namespace
