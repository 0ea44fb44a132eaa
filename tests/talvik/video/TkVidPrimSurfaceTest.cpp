// The public drawing operations on the game mode's real surfaces, at every
// depth the display offers: each locks only what it may touch, clips to the
// surface as well as to its clip rectangle, and draws where the test expects.
#include "VideoTestSupport.h"

namespace {

class PrimSurfaceTest : public VideoTest, public ::testing::WithParamInterface<int> {
protected:
    // The whole back surface, one value per pixel.
    std::vector<DWORD> Snapshot(CVidMode* pMode) {
        DDSURFACEDESC d;
        std::vector<DWORD> l;
        if (!pMode->LockSurface(0, &d, nullptr)) return l;
        const int nBytes = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount / 8);
        for (DWORD y = 0; y < d.dwHeight; y++)
            for (DWORD x = 0; x < d.dwWidth; x++) {
                const BYTE* p = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * nBytes;
                DWORD v = 0;
                for (int i = 0; i < nBytes; i++) v |= static_cast<DWORD>(p[i]) << (8 * i);
                l.push_back(v);
            }
        pMode->UnlockSurface(0, d.lpSurface);
        return l;
    }
    // The pixels that differ from the background colour.
    std::set<std::pair<int, int>> Drawn(CVidMode* pMode, DWORD nBackground) {
        std::set<std::pair<int, int>> s;
        std::vector<DWORD> l = Snapshot(pMode);
        for (size_t i = 0; i < l.size(); i++)
            if (l[i] != nBackground)
                s.insert({static_cast<int>(i % g_nScreenWidth), static_cast<int>(i / g_nScreenWidth)});
        return s;
    }
    CVidMode* Up(const CDepthCase& d) {
        OfferDepth(d);
        WriteDepth(d.m_nBits);
        CVidMode* pMode = BringUp(TRUE);
        if (pMode != nullptr) pMode->FillSurface(0, 0);
        return pMode;
    }
};

bool Inside(const std::set<std::pair<int, int>>& s, const RECT& r) {
    for (const auto& p : s)
        if (p.first < r.left || p.first >= r.right || p.second < r.top || p.second >= r.bottom) return false;
    return true;
}

TEST_P(PrimSurfaceTest, LinesAndRectanglesKeepToTheirClip) {
    {
        CVidMode* pMode = Up(AllDepths()[GetParam()]);
        ASSERT_NE(pMode, nullptr);
        const RECT rScreen = {0, 0, 320, 240};
        // A line across the whole screen and beyond it.
        ASSERT_TRUE(pMode->DrawLine(-20, 100, 400, 100, 0, rScreen, 0xFFFFFF));
        auto s = Drawn(pMode, 0);
        EXPECT_EQ(s.size(), 320u);
        EXPECT_TRUE(s.count({0, 100}) && s.count({319, 100}));
        // Clipped: the clip rectangle's right column is outside it.
        pMode->FillSurface(0, 0);
        const RECT rClip = {10, 10, 50, 50};
        ASSERT_TRUE(pMode->DrawLine(0, 30, 100, 30, 0, rClip, 0xFFFFFF));
        ASSERT_TRUE(pMode->DrawLine(30, 0, 30, 100, 0, rClip, 0xFFFFFF));
        s = Drawn(pMode, 0);
        EXPECT_EQ(s.size(), 79u);
        EXPECT_TRUE(Inside(s, rClip));
        EXPECT_FALSE(pMode->DrawLine(60, 0, 70, 100, 0, rClip, 0xFFFFFF));
        EXPECT_FALSE(pMode->DrawLine(0, 0, 5, 5, 99, rScreen, 0xFFFFFF));
        // A rectangle's outline runs on its four edges.
        pMode->FillSurface(0, 0);
        ASSERT_TRUE(pMode->DrawRect({20, 20, 60, 40}, 0, rScreen, 0x00FF00));
        s = Drawn(pMode, 0);
        EXPECT_EQ(s.size(), 2u * 41 + 2u * 19);
        EXPECT_TRUE(s.count({20, 20}) && s.count({60, 40}) && s.count({60, 20}) && s.count({20, 40}));
        for (const auto& p : s) EXPECT_EQ(Pixel(pMode, 0, p.first, p.second), pMode->RGBToPixel(0x00FF00));
        // One reaching past the surface and the clip draws only what is inside.
        pMode->FillSurface(0, 0);
        ASSERT_TRUE(pMode->DrawRect({300, 200, 400, 300}, 0, rScreen, 0xFFFFFF));
        ASSERT_TRUE(pMode->DrawRect({-10, -10, 5, 5}, 0, {0, 0, 4, 4}, 0xFFFFFF));
        s = Drawn(pMode, 0);
        EXPECT_TRUE(s.count({300, 239}) && s.count({319, 200}));
        EXPECT_FALSE(s.count({4, 0}));
        EXPECT_TRUE(s.count({3, 0}) == 0 && s.count({0, 3}) == 0);
        // Thick lines and open polylines stay inside the clip.
        pMode->FillSurface(0, 0);
        ASSERT_TRUE(pMode->DrawThickLine(0, 0, 400, 300, 0, {100, 100, 200, 180}, 5, 0xFFFFFF));
        const POINT aPath[] = {{400, 160}, {150, 150}, {150, 250}};
        ASSERT_TRUE(pMode->DrawPolylineThick(0, {100, 100, 200, 180}, aPath, 3, 0xFFFFFF, 3));
        EXPECT_TRUE(Inside(Drawn(pMode, 0), {100, 100, 200, 180}));
    }
}

TEST_P(PrimSurfaceTest, EllipsesReticlesOutlinesAndDarkening) {
    CVidMode* pMode = Up(AllDepths()[GetParam()]);
    ASSERT_NE(pMode, nullptr);
    const RECT rScreen = {0, 0, 320, 240};
    // The figure lands one pixel up and left of the given centre.
    ASSERT_TRUE(pMode->DrawEllipse({100, 100}, {10, 5}, rScreen, 0xFFFFFF));
    auto s = Drawn(pMode, 0);
    EXPECT_TRUE(s.count({99, 94}) && s.count({99, 104}) && s.count({89, 99}) && s.count({109, 99}));
    EXPECT_TRUE(Inside(s, {89, 94, 110, 105}));
    // Figures across the surface's corners and a clip's edge.
    pMode->FillSurface(0, 0);
    EXPECT_TRUE(pMode->DrawEllipse({2, 2}, {30, 20}, rScreen, 0xFFFFFF));
    EXPECT_TRUE(pMode->DrawEllipse({318, 238}, {30, 20}, rScreen, 0xFFFFFF));
    EXPECT_TRUE(pMode->DrawEllipse({160, 120}, {40, 40}, {150, 110, 170, 130}, 0xFFFFFF));
    const CVidReticleDesc ret = {318, 120, 20, 12, 3, 2, 1, 1, 2, 2};
    EXPECT_TRUE(pMode->DrawReticle(ret, rScreen, 0xFFFFFF));
    EXPECT_TRUE(pMode->DrawEllipse({1000, 1000}, {5, 5}, rScreen, 0xFFFFFF));  // nothing visible
    EXPECT_FALSE(pMode->DrawEllipse({100, 100}, {-1, 5}, rScreen, 0xFFFFFF));
    s = Drawn(pMode, 0);
    EXPECT_TRUE(s.count({31, 1}));     // the right vertex of the first
    EXPECT_TRUE(s.count({287, 237}));  // the left vertex of the second
    for (const auto& p : s) {
        const bool bCorner = p.first < 40 || p.first > 280;
        const bool bClipped = p.first >= 150 && p.first < 170 && p.second >= 110 && p.second < 130;
        EXPECT_TRUE(bCorner || bClipped) << p.first << "," << p.second;
    }
    // A closed outline: its last point joins its first.
    pMode->FillSurface(0, 0);
    const POINT aTriangle[] = {{110, 110}, {150, 110}, {110, 150}};
    ASSERT_TRUE(pMode->DrawPolyline(aTriangle, 3, {0, 0, 100, 100}, 0xFFFFFF, {50, 50}));
    s = Drawn(pMode, 0);
    EXPECT_TRUE(s.count({60, 60}) && s.count({100 - 1, 60}) && s.count({60, 99}) && s.count({80, 80}));
    EXPECT_TRUE(Inside(s, {0, 0, 100, 100}));
    EXPECT_FALSE(pMode->DrawPolyline(aTriangle, 0, rScreen, 0xFFFFFF, {0, 0}));
    // Darkening halves every channel inside the rectangle only.
    pMode->FillSurface(0, 0xFFFFFF);
    const DWORD nWhite = pMode->RGBToPixel(0xFFFFFF);
    ASSERT_TRUE(pMode->DarkenRect({10, 10, 20, 20}, 0, rScreen));
    const DWORD nOnce = Pixel(pMode, 0, 10, 10);
    ASSERT_TRUE(pMode->DarkenRect({10, 10, 20, 20}, 0, rScreen));
    const DWORD nTwice = Pixel(pMode, 0, 19, 19);
    if (pMode->m_dwGreenMask == 0x07E0) {
        EXPECT_EQ(nOnce, 0x7BEFu);
        EXPECT_EQ(nTwice, 0x39E7u);
    } else if (pMode->m_dwGreenMask == 0x00FF00) {
        EXPECT_EQ(nOnce, 0x7F7F7Fu);
        EXPECT_EQ(nTwice, 0x3F3F3Fu);
    }
    EXPECT_EQ(Pixel(pMode, 0, 20, 15), nWhite);
    EXPECT_EQ(Pixel(pMode, 0, 15, 9), nWhite);
    EXPECT_FALSE(pMode->DarkenRect({10, 10, 20, 20}, 0, {30, 30, 40, 40}));
}

INSTANTIATE_TEST_SUITE_P(Depths, PrimSurfaceTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("d") + AllDepths()[info.param].m_szName;
                         });

}  // namespace
