// The OpenGL road's primitives: each figure drawn through OpenGL is read back
// and compared with the same figure drawn by the software road at 32 bits;
// and the operations only the OpenGL road has, against the colours they
// must give.
#include <algorithm>
#include <functional>

#include "GLTestSupport.h"
#include "video/TkVidPoly.h"
#include "video/TkVidPrim3d.h"

namespace {

// Draws one scene on both roads and compares the frames, or draws on the OpenGL road alone and
// checks single pixels against colours worked out by hand. Compare does the first; the other tests
// call StartGL, stop if it gives null, clear the frame, draw and read it back with ReadGL. Colours
// go in with red in the lowest byte but come back with blue there, so expected values are written
// the other way round.
DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

const DWORD BACKGROUND = 0x402010;  // RGB word: red 0x10, green 0x20, blue 0x40

class Prim3dTest : public GLTest {
protected:
    // The scene on both roads over one background; it must draw something.
    void Compare(const std::function<void(CVidVnt*)>& fnScene, int nTolerance, int nReach = 0) {
        // The scene is run for both roads, so it must not carry state from one run to the next.
        CompareRoads(
            [&](CVidVnt* pMode) {
                pMode->FillRect(CVIDVNT_SURFACE_BACK, BACKGROUND, 0, nullptr);
                fnScene(pMode);
            },
            nTolerance, nReach);
        const DWORD nBackground = 0x102040;
        const auto nPlain = std::count(m_cGL.m_aPixels.begin(), m_cGL.m_aPixels.end(), nBackground);
        // Two blank frames would match as well. Some background has to remain and some has to be
        // covered, so a scene that draws nothing or floods the frame fails.
        EXPECT_GT(nPlain, 0);
        EXPECT_LT(nPlain, static_cast<std::ptrdiff_t>(m_cGL.m_aPixels.size()));
    }
};

TEST_F(Prim3dTest, FilledRectanglesLinesAndOutlinesMatchTheSoftwareRoad) {
    Compare(
        [](CVidVnt* pMode) {
            const RECT rAll = Screen();
            RECT r = {10, 10, 60, 40};
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(200, 30, 90), 0, &r);
            // Straight lines reach both end pixels, cut at the clip's edges.
            pMode->DrawLine(70, 12, 150, 12, CVIDVNT_SURFACE_BACK, rAll, Rgb(255, 255, 0));
            pMode->DrawLine(160, 5, 160, 90, CVIDVNT_SURFACE_BACK, rAll, Rgb(0, 255, 255));
            RECT rClip = {80, 20, 120, 60};
            pMode->DrawLine(60, 30, 140, 30, CVIDVNT_SURFACE_BACK, rClip, Rgb(255, 255, 255));
            pMode->DrawLine(100, 0, 100, 100, CVIDVNT_SURFACE_BACK, rClip, Rgb(255, 0, 255));
            RECT rOutline = {180, 20, 240, 70};
            pMode->DrawRect(rOutline, CVIDVNT_SURFACE_BACK, rAll, Rgb(90, 255, 90));
            RECT rCut = {190, 30, 230, 60};
            RECT rBig = {170, 10, 250, 80};
            // The clip lies wholly inside the outline and meets none of its four sides, so nothing
            // of this colour may show.
            pMode->DrawRect(rBig, CVIDVNT_SURFACE_BACK, rCut, Rgb(255, 128, 0));
        },
        0);
}

TEST_F(Prim3dTest, DiagonalLinesAndPolylinesMatchWithinAPixel) {
    Compare(
        [](CVidVnt* pMode) {
            const RECT rAll = Screen();
            // A shallow line, then a steep one drawn upwards, then one at exactly 45 degrees, 40
            // across and 40 up.
            pMode->DrawLine(10, 100, 120, 150, CVIDVNT_SURFACE_BACK, rAll, Rgb(255, 255, 255));
            pMode->DrawLine(0, 230, 10, 140, CVIDVNT_SURFACE_BACK, rAll, Rgb(255, 60, 60));
            pMode->DrawLine(40, 200, 80, 160, CVIDVNT_SURFACE_BACK, rAll, Rgb(60, 255, 60));
            POINT aPoints[4] = {{150, 110}, {250, 130}, {230, 200}, {170, 190}};
            RECT rClip = {140, 100, 300, 230};
            pMode->DrawPolyline(aPoints, 4, rClip, Rgb(80, 160, 255), POINT{0, 0});
        },
        0, 1);
}

TEST_F(Prim3dTest, EllipsesAndReticlesAreTheSoftwareRoadsFigures) {
    // The software road's figure stands one pixel up and left of the centre it
    // is given; the OpenGL road's on it.
    Compare(
        [this](CVidVnt* pMode) {
            // The scene asks which road is running and shifts the centre for the software one:
            // given (61, 61) it draws round (60, 60), the centre OpenGL is given directly.
            const int d = m_pApp->cVideo.Is3dAccelerated() ? 0 : 1;
            const RECT rAll = Screen();
            pMode->DrawEllipse(POINT{60 + d, 60 + d}, SIZE{40, 25}, rAll, Rgb(255, 255, 255));
            pMode->DrawEllipse(POINT{150 + d, 60 + d}, SIZE{12, 30}, rAll, Rgb(255, 200, 0));
            RECT rClip = {200, 30, 260, 80};
            pMode->DrawEllipse(POINT{240 + d, 60 + d}, SIZE{35, 20}, rClip, Rgb(0, 200, 255));
            CVidReticleDesc desc = {};
            desc.x = 80 + d;
            desc.y = 170 + d;
            desc.xAxis = 40;
            desc.yAxis = 24;
            desc.xNotch = 6;
            desc.yNotch = 4;
            desc.xGrow = 2;
            desc.yGrow = 2;
            desc.xCut = 8;
            desc.yCut = 4;
            pMode->DrawReticle(desc, rAll, Rgb(0, 255, 0));
            desc.x = 200 + d;
            pMode->DrawReticle(desc, RECT{190, 150, 320, 240}, Rgb(255, 0, 0));
        },
        0);
}

TEST_F(Prim3dTest, DarkenedRectanglesHalveTheFrameLikeTheSoftwareRoad) {
    Compare(
        [this](CVidVnt* pMode) {
            RECT r = {20, 20, 200, 120};
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(250, 130, 61), 0, &r);
            RECT rDark = {60, 40, 260, 200};
            if (m_pApp->cVideo.Is3dAccelerated()) {
                // 0x80 out of 0xFF is just over a half: 61 becomes 30.6 where a true half is 30.5.
                // The roads may round apart, hence the tolerance of 1.
                DarkenRect3d(0x808080, rDark);
            } else {
                pMode->DarkenRect(rDark, CVIDVNT_SURFACE_BACK, Screen());
            }
        },
        1);
}

TEST_F(Prim3dTest, PolygonFillsMatchAlongTheirEdges) {
    Compare(
        [this](CVidVnt* pMode) {
            CVidPolyVertex aShape[5] = {{40, 30}, {150, 50}, {170, 140}, {90, 190}, {20, 120}};
            CVidPoly cPoly;
            cPoly.SetVertices(aShape, 5);
            RECT rLock = {0, 0, g_nScreenWidth, g_nScreenHeight};
            // A failed ASSERT leaves just the lambda, so the test would still go on to the
            // comparison. The lock must hold until the polygon is drawn.
            ASSERT_TRUE(pMode->LockBackSurface(rLock));
            // The OpenGL road takes an RGB word with an opaque alpha byte, which Rgb leaves at 0;
            // the software road takes a native pixel.
            DWORD nColor = m_pApp->cVideo.Is3dAccelerated() ? Rgb(230, 180, 40) | 0xFF000000u
                                                            : pMode->RGBToPixel(Rgb(230, 180, 40));
            pMode->RenderPolyOnBack(&cPoly, Screen(), nColor, CVIDPOLY_SOLID, POINT{0, 0});
            pMode->UnlockBackSurface();
        },
        0, 1);
}

TEST_F(Prim3dTest, TheScissorBoxCountsRowsFromTheBottom) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    // 320 by 240: the box (40, 20)-(120, 100) is OpenGL's (40, 140, 80, 80).
    SetScissor3d(RECT{40, 20, 120, 100});
    GLint aBox[4] = {};
    glsEntry.glGetIntegerv(0x0C10 /* GL_SCISSOR_BOX */, aBox);
    EXPECT_EQ(aBox[0], 40);
    EXPECT_EQ(aBox[1], 140);
    EXPECT_EQ(aBox[2], 80);
    EXPECT_EQ(aBox[3], 80);
    EnableScissor3d();
    // The fill asks for the whole screen, so the scissor alone keeps it inside the box.
    FillRect3d(0xFFFFFF, Screen());
    DisableScissor3d();
    CFrame f = ReadGL(Screen());
    // The first and last pixels inside, then one pixel beyond the left, top, right and bottom
    // sides in turn.
    EXPECT_EQ(f.At(40, 20), 0xFFFFFFu);
    EXPECT_EQ(f.At(119, 99), 0xFFFFFFu);
    EXPECT_EQ(f.At(39, 20), 0u);
    EXPECT_EQ(f.At(40, 19), 0u);
    EXPECT_EQ(f.At(120, 50), 0u);
    EXPECT_EQ(f.At(50, 100), 0u);
}

TEST_F(Prim3dTest, TheFadeDarkensTheScreenByTheFadeLevel) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    // The fill (200, 100, 32) as it reads back: unchanged at full level, (100, 50, 16) at half,
    // black at 0.
    struct {
        BYTE m_nLevel;
        DWORD m_nExpected;
    } aCases[] = {{g_nFadeFullLevel, 0xC86420}, {static_cast<BYTE>(g_nFadeFullLevel / 2), 0x643210}, {0, 0}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.m_nLevel));
        // Filled again for each level, because the fade darkens what the frame already holds and
        // the results would build up.
        pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(200, 100, 32), 0, nullptr);
        pMode->m_nFadeLevel = c.m_nLevel;
        DrawFade3d();
        DWORD v = ReadGL(Screen()).At(10, 10);
        for (int n = 0; n < 3; n++) EXPECT_NEAR(ChannelOf(v, n), ChannelOf(c.m_nExpected, n), 1) << RgbText(v);
    }
}

TEST_F(Prim3dTest, ColouredVerticesAndTranslucentRectanglesBlendOverTheFrame) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(200, 200, 200), 0, nullptr);
    FillRectTranslucent3d(RECT{10, 10, 50, 50}, Screen(), 0.0f, 0.0f, 1.0f, 0.5f);
    ColorVertex3d aQuad[4] = {{60, 10, 1, 0, 0, 1}, {60, 50, 1, 0, 0, 1}, {100, 50, 1, 0, 0, 1}, {100, 10, 1, 0, 0, 1}};
    DrawColorQuad3d(aQuad);
    ColorVertex3d aFan[4] = {
        {110, 10, 0, 0, 0, 0.25f}, {110, 50, 0, 0, 0, 0.25f}, {150, 50, 0, 0, 0, 0.25f}, {150, 10, 0, 0, 0, 0.25f}};
    DrawColorFan3d(aFan, 4);
    CFrame f = ReadGL(Screen());
    auto expectNear = [](DWORD v, DWORD nExpected) {
        for (int n = 0; n < 3; n++) EXPECT_NEAR(ChannelOf(v, n), ChannelOf(nExpected, n), 2) << RgbText(v);
    };
    // Half blue over grey 200 leaves 200 * 0.5 = 100 (0x64) in red and green, and blue gains 127.5
    // to reach 227 (0xE3). Opaque red replaces the grey. Black at a quarter leaves 200 * 0.75 =
    // 150 (0x96).
    expectNear(f.At(30, 30), 0x6464E3);
    expectNear(f.At(80, 30), 0xFF0000);
    expectNear(f.At(130, 30), 0x969696);
    // Blending is off again after each: an opaque fill replaces the frame.
    FillRect3d(Rgb(10, 20, 30), RECT{0, 0, 20, 20});
    expectNear(ReadGL(Screen()).At(5, 5), 0x0A141E);
}

TEST_F(Prim3dTest, PointsAreClippedWithTheRightAndBottomEdgesOutside) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    POINT aPoints[4] = {{10, 10}, {29, 29}, {30, 15}, {15, 30}};
    RECT rClip = {10, 10, 30, 30};
    // The clip is tested before the shift by (100, 50): (10, 10) is inside and lands at (110, 60),
    // while x = 30 and y = 30 are already outside.
    pMode->DrawPoints3d(aPoints, 4, 100, 50, rClip, 0xFFFFFF, FALSE);
    CFrame f = ReadGL(Screen());
    EXPECT_EQ(f.At(110, 60), 0xFFFFFFu);
    EXPECT_EQ(f.At(129, 79), 0xFFFFFFu);
    EXPECT_EQ(f.At(130, 65), 0u);
    EXPECT_EQ(f.At(115, 80), 0u);
    // With TRUE the two points on the edges are drawn as well. The frame was not cleared, so those
    // two are the ones worth checking.
    pMode->DrawPoints3d(aPoints, 4, 100, 50, rClip, 0xFFFFFF, TRUE);
    f = ReadGL(Screen());
    EXPECT_EQ(f.At(130, 65), 0xFFFFFFu);
    EXPECT_EQ(f.At(115, 80), 0xFFFFFFu);
}

}  // namespace
