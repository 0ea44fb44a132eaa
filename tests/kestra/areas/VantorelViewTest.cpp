// The area view's arithmetic without drawing: clamping, scroll steps with the
// ramp, the glide, screen and area points, the shake, the wall rule, the
// light of dawn and dusk and the lightning bolt's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "WinTime.h"
#include "areas/Vantorel.h"

namespace {

// A view over an area of 1000 by 800 pixels in the rectangle (64, 6)-(576, 390).
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        v.m_nAreaWidth = 1000;
        v.m_nAreaHeight = 800;
        v.m_rViewport = {64, 6, 576, 390};
    }
    CVantorel v;
};

TEST_F(ViewTest, PositionsAreClampedToTheArea) {
    struct {
        LONG x, y, wx, wy;
    } aCases[] = {{-5, -5, 0, 0}, {100, 50, 100, 50}, {2000, 2000, 1000 - 512, 800 - 384}};
    for (const auto& k : aCases) {
        v.SetViewPosition(k.x, k.y, TRUE);
        LONG x, y;
        v.GetViewPosition(x, y);
        EXPECT_EQ(x, k.wx);
        EXPECT_EQ(y, k.wy);
        EXPECT_EQ(v.m_nScrollX, k.wx * CVantorel::SCROLL_UNITS);
    }
    // An area narrower than the view stays at 0.
    v.m_nAreaWidth = 300;
    v.SetViewPosition(40, 0, TRUE);
    EXPECT_EQ(v.m_ptViewPos.x, 0);
}

TEST_F(ViewTest, ScreenAndAreaPointsConvertInsideTheRectangleOnly) {
    v.SetViewPosition(100, 50, TRUE);
    EXPECT_EQ(v.ScreenToWorld({64, 6}).x, 100);
    EXPECT_EQ(v.ScreenToWorld({576, 390}).y, 50 + 384);  // the edges are inclusive
    EXPECT_EQ(v.ScreenToWorld({63, 6}).x, -1);
    EXPECT_EQ(v.WorldToScreen({100 + 512, 50}).x, 576);
    EXPECT_EQ(v.WorldToScreen({99, 50}).x, -1);
}

TEST_F(ViewTest, ScrollStepsFollowElapsedTimeAndTheRamp) {
    // The default speed is 28 pixels per 50 ms. More than 500 ms since the
    // last step counts as 500 (which also keeps the case exact on a busy
    // machine): ten steps of 28 across, three quarters of that down, and
    // diagonally three quarters across and half down; the ramp scales the
    // speed to (15 - ramp) / 15 of it.
    struct {
        BYTE nRamp;
        int nDirection;
        LONG dx, dy;
    } aCases[] = {{0, 3, 280, 0}, {15, 3, 0, 0},    {14, 3, 10, 0},     {0, 7, -280, 0},
                  {0, 5, 0, 210}, {0, 4, 210, 140}, {0, 8, -210, -140}, {0, 9, 0, 0}};
    for (const auto& k : aCases) {
        v.SetViewPosition(200, 200, TRUE);
        v.m_nScrollRamp = k.nRamp;
        v.m_ptScrollTarget = {300, 300};
        v.m_nLastScrollTick = GetTickCount() - 600;
        v.ScrollInDirection(k.nDirection);
        EXPECT_EQ(v.m_ptViewPos.x, std::max<LONG>(200 + k.dx, 0)) << k.nDirection << " ramp " << int(k.nRamp);
        EXPECT_EQ(v.m_ptViewPos.y, std::max<LONG>(200 + k.dy, 0)) << k.nDirection;
        // A directional scroll ends a glide; 9 does not move at all.
        if (k.nDirection != 9) {
            EXPECT_EQ(v.m_ptScrollTarget.x, -1);
        }
    }
}

TEST_F(ViewTest, AGlideLandsExactlyOnItsTarget) {
    v.SetViewPosition(0, 0, TRUE);
    v.m_ptScrollTarget = {20, 10};
    v.m_nLastScrollTick = GetTickCount() - 50;
    v.ScrollToTarget(20, 10, 28);
    EXPECT_EQ(v.m_ptViewPos.x, 20);
    EXPECT_EQ(v.m_ptViewPos.y, 10);
    EXPECT_EQ(v.m_ptScrollTarget.x, -1);
    // Far away it moves a step and keeps the target.
    v.m_ptScrollTarget = {400, 300};
    v.m_nLastScrollTick = GetTickCount() - 50;
    v.ScrollToTarget(400, 300, 28);
    EXPECT_GT(v.m_ptViewPos.x, 20);
    EXPECT_LT(v.m_ptViewPos.x, 400);
    // Speed 0 jumps.
    v.ScrollToTarget(400, 300, 0);
    EXPECT_EQ(v.m_ptViewPos.x, 400);
}

TEST_F(ViewTest, AStartedGlideRunsOverFramesAndEndsWhereTheEdgesStopIt) {
    // The frames run a glide the way the view's drawing does, 50 ms apart.
    auto Frames = [&](int n) {
        for (int i = 0; i < n && (v.m_ptScrollTarget.x != -1 || v.m_ptScrollTarget.y != -1); i++) {
            v.m_nLastScrollTick = GetTickCount() - 50;
            v.ScrollToTarget(v.m_ptScrollTarget.x, v.m_ptScrollTarget.y, v.m_nScrollTargetSpeed);
        }
    };
    struct {
        LONG x, y, wx, wy;
    } aCases[] = {{300, 200, 300, 200}, {900, -75, 1000 - 512, 0}, {-40, 500, 0, 800 - 384}};
    for (const auto& k : aCases) {
        v.SetViewPosition(100, 100, TRUE);
        ::testing::internal::CaptureStderr();
        v.StartGlide(k.x, k.y, 28);
        Frames(1);
        EXPECT_NE(v.m_ptViewPos.x, k.wx) << "one frame is one step of the glide, not all of it: " << k.x;
        Frames(200);
        const std::string sLog = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(v.m_ptViewPos.x, k.wx) << k.x;
        EXPECT_EQ(v.m_ptViewPos.y, k.wy) << k.y;
        EXPECT_EQ(v.m_ptScrollTarget.x, -1) << "the glide is over where the view can go no nearer: " << k.x;
        const std::string sToward = "the view glides toward " + std::to_string(k.x) + ", " + std::to_string(k.y) + "\n";
        const std::string sRest = "the view's glide rests at " + std::to_string(k.wx) + ", " + std::to_string(k.wy) + "\n";
        const size_t nToward = sLog.find(sToward);
        const size_t nAt = sLog.find(sRest);
        EXPECT_NE(nToward, std::string::npos) << sLog;
        ASSERT_NE(nAt, std::string::npos) << sLog;
        EXPECT_LT(nToward, nAt);
        EXPECT_EQ(sLog.find("glide rests", nAt + sRest.size()), std::string::npos) << "said once a glide:\n" << sLog;
        // Over, it pulls nothing back: a centring after it stays.
        v.SetViewPosition(250, 150, TRUE);
        Frames(5);
        EXPECT_EQ(v.m_ptViewPos.x, 250);
        EXPECT_EQ(v.m_ptViewPos.y, 150);
    }
    // Speed 0 jumps at the next frame, and says where.
    v.StartGlide(200, 120, 0);
    ::testing::internal::CaptureStderr();
    Frames(1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the view's glide rests at 200, 120"), std::string::npos);
    EXPECT_EQ(v.m_ptViewPos.x, 200);
    EXPECT_EQ(v.m_ptScrollTarget.x, -1);
}

TEST_F(ViewTest, AShakeOfNoDurationDiesInOneStep) {
    v.StartScreenShake(TRUE, 0, 0, 8);
    EXPECT_TRUE(v.m_bShake);
    EXPECT_EQ(v.m_nShakeStepX, 0);
    EXPECT_EQ(v.m_nShakeStepY, 8 * 1024);
    v.StartScreenShake(TRUE, 16, 4, -8);
    EXPECT_EQ(v.m_nShakeStepX, 4 * 1024 / 16);
    EXPECT_EQ(v.m_nShakeStepY, 8 * 1024 / 16);
}

TEST(WallRule, AWallHidesWhatStandsOnOrNorthOfItsBaseLine) {
    struct {
        BYTE nFlags;
        POINT a, b;
        LONG x, y;
        DWORD dwFlags;
        BOOL bHidden;
    } aCases[] = {
        {0, {0, 0}, {10, 10}, 50, 500, 0, TRUE},          // no base line: always in front
        {1, {0, 100}, {100, 100}, 50, 99, 0, TRUE},       // horizontal: strictly above
        {1, {0, 100}, {100, 100}, 50, 100, 0, FALSE},     // on a horizontal line: not hidden
        {1, {50, 0}, {50, 100}, 10, 10, 0, FALSE},        // vertical base line never hides
        {1, {0, 0}, {100, 100}, 50, 50, 0, TRUE},         // exactly on a sloped line
        {1, {0, 0}, {100, 100}, 80, 20, 0, TRUE},         // north of it
        {1, {0, 0}, {100, 100}, 20, 80, 0, FALSE},        // south of it
        {1, {0, 100}, {100, 100}, 50, 10, 0x400, FALSE},  // 0x400 leaves base-line walls out
        {0, {0, 100}, {100, 100}, 50, 500, 0x400, TRUE},  // but keeps the others
    };
    for (const auto& k : aCases) {
        EXPECT_EQ(CVantorel::IsWallInFront(k.nFlags, k.a, k.b, k.x, k.y, k.dwFlags), k.bHidden)
            << k.x << "," << k.y << " flags " << int(k.nFlags);
    }
}

TEST(ViewLight, DawnAndDuskStepsMeetAtTheirColours) {
    CVantorel v;
    v.m_wAreaType = CVantorel::AREA_TYPE_DAYNIGHT;
    const DWORD rgbDawn = 180 | (200 << 8) | (255u << 16);
    v.DawnStep(128, FALSE);
    EXPECT_EQ(v.m_rgbDayNight, rgbDawn);
    v.DawnStep(127, FALSE);
    EXPECT_EQ(v.m_rgbDayNight, CVantorel::LerpColor(100 | (100 << 8) | (200u << 16), rgbDawn, 254));
    EXPECT_EQ(v.m_nDaylight, 127);
    v.SetNight();
    EXPECT_EQ(v.m_nTileSetWanted, CVantorel::TILESET_NIGHT);
    // A flash saturates at 255.
    v.m_rgbDayNight = CVantorel::RGB_WHITE;
    v.m_rgbFlash = 154 | (154 << 8) | (154u << 16);
    EXPECT_EQ(v.GetGlobalTint(), CVantorel::RGB_WHITE);
    // An area without day and night only forgets the movie.
    CVantorel w;
    w.m_bMoviePlayed = TRUE;
    w.SetNight();
    EXPECT_FALSE(w.m_bMoviePlayed);
    EXPECT_EQ(w.m_nLightState, CVantorel::LIGHT_DAY);
}

TEST(ViewLight, AJaggedLineRunsDownwardAndEndsOnItsPoint) {
    struct {
        POINT a, b;
    } aCases[] = {{{0, 0}, {0, 3}}, {{10, 200}, {40, 0}}, {{0, 0}, {300, 20}}};
    for (const auto& k : aCases) {
        POINT* p = nullptr;
        const int n = CVantorel::BuildJaggedLine(k.a, k.b, &p);
        ASSERT_NE(p, nullptr);
        const LONG nMajor = std::max(std::labs(k.b.x - k.a.x), std::labs(k.b.y - k.a.y));
        EXPECT_EQ(n, nMajor / 10 + 2);
        const POINT& top = k.a.y <= k.b.y ? k.a : k.b;
        const POINT& bottom = k.a.y <= k.b.y ? k.b : k.a;
        EXPECT_EQ(p[0].x, top.x);
        EXPECT_EQ(p[n - 1].x, bottom.x);
        EXPECT_EQ(p[n - 1].y, bottom.y);
        delete[] p;
    }
}

}  // namespace
