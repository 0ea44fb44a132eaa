// Rain and snow drawn into the game's video mode at each depth and read back:
// a drop is its trail of line segments along its last steps, a flake its one
// point, both where the view puts the area point and clipped to the view.
#include "AreaDrawTestSupport.h"
#include "areas/Weather.h"

namespace {

class WeatherDrawTest : public AreaDrawTest {
protected:
    static constexpr LONG U = CWeatherStorm::UNITS;
    // The area rectangle the view shows: area (100, 200) is the view's top
    // left.
    static constexpr RECT AREA = {100, 200, 100 + (VIEW.right - VIEW.left), 200 + (VIEW.bottom - VIEW.top)};
    static constexpr DWORD WHITE = 0xFFFFFF;

    // Area x 300 at ground y 540 x 4 / 3 and height 10: screen (264, 201).
    static CWeatherParticle At(LONG nDX, LONG nDZ, SHORT nBounces) {
        CWeatherParticle p;
        p.m_nX = 300 * U;
        p.m_nY = 540 * U;
        p.m_nZ = 10 * U;
        p.m_nDX = nDX;
        p.m_nDZ = nDZ;
        p.m_nBounces = nBounces;
        return p;
    }
    static CWeatherParticle Outside() {
        CWeatherParticle p = At(0, 0, 0);
        p.m_nX = 50 * U;
        return p;
    }
    void Draw(CVidMode* pMode, CWeatherStorm& s, std::vector<CWeatherParticle> a, DWORD rgb) {
        s.Init(AREA);
        s.m_aParticles = std::move(a);
        s.SetActive(static_cast<int>(s.m_aParticles.size()));
        pMode->FillSurface(CVIDVNT_SURFACE_BACK, WHITE);
        s.Render(pMode, VIEW, AREA, rgb);
    }
};

TEST_P(WeatherDrawTest, ADropIsDrawnAsItsTrailOfLastSteps) {
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    const DWORD RAIN = 0x804020;
    CWeatherStorm s(FALSE);
    // Falling 5 pixels and moving 1 to the right in its last step, one bounce
    // left: segments back to (263, 196) and, one more step of the fall undone,
    // (262, 192).
    Draw(pMode, s, {At(U, -5 * U, 1), Outside()}, RAIN);
    struct SCase {
        LONG x, y;
        DWORD rgb;
    };
    const SCase aCases[] = {{264, 201, RAIN},
                            {263, 196, RAIN},
                            {262, 192, RAIN},
                            {264, 203, WHITE},
                            {262, 189, WHITE},
                            {270, 201, WHITE},
                            // Area x 50 is left of the view: nothing is drawn outside it.
                            {14, 201, WHITE},
                            {VIEW.left - 1, 201, WHITE}};
    for (const SCase& k : aCases) EXPECT_EQ(Pixel(pMode, k.x, k.y), Want(pMode, k.rgb)) << k.x << "," << k.y;
    // A drop with no bounce left streaks along its last step only.
    Draw(pMode, s, {At(U, -5 * U, 0)}, RAIN);
    EXPECT_EQ(Pixel(pMode, 264, 201), Want(pMode, RAIN));
    EXPECT_EQ(Pixel(pMode, 263, 196), Want(pMode, RAIN));
    EXPECT_EQ(Pixel(pMode, 262, 192), Want(pMode, WHITE));
}

TEST_P(WeatherDrawTest, AFlakeIsOnePointInItsDimmedColour) {
    CVidMode* pMode = StartVideo();
    ASSERT_NE(pMode, nullptr);
    CWeatherStorm s(TRUE);
    Draw(pMode, s, {At(U, 0, 1), Outside()}, 0xC8C8C8);
    // Each channel at 230 / 256.
    EXPECT_EQ(Pixel(pMode, 264, 201), Want(pMode, 0xB3B3B3));
    for (const POINT pt : {POINT{265, 201}, POINT{264, 202}, POINT{263, 201}, POINT{264, 200}, POINT{14, 201}}) {
        EXPECT_EQ(Pixel(pMode, pt.x, pt.y), Want(pMode, WHITE)) << pt.x << "," << pt.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, WeatherDrawTest, ::testing::ValuesIn(DEPTHS), DepthName);

}  // namespace
