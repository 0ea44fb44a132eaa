// The weather's phase machine on the game clock, its weather word and the
// lightning level of an area's lightning probability.
#include "AreasTestSupport.h"
#include "areas/Weather.h"
#include "game/VntGame.h"

namespace {

class WeatherTest : public AreaTest {
protected:
    // Moves the clock on tick by tick, running the weather each tick.
    void Run(CWeather& w, DWORD nTicks) {
        for (DWORD i = 0; i < nTicks; i++) {
            Game()->m_worldTime.m_gameTime++;
            w.AIUpdate();
        }
    }
};

TEST(WeatherWord, LightningLevelsAndTheWordRoundTrip) {
    struct {
        WORD nPercent, nLevel;
    } aCases[] = {{0, 0}, {1, 64}, {32, 64}, {33, 128}, {65, 128}, {66, 192}, {100, 192}};
    for (const auto& k : aCases) EXPECT_EQ(CWeather::LightningOfProbability(k.nPercent), k.nLevel) << k.nPercent;
    CWeather w;
    w.SetWeatherBits(0x01 | 0x08 | 0x80 | 0x100);
    EXPECT_EQ(w.m_nWeatherType, CWeather::TYPE_RAIN);
    EXPECT_EQ(w.m_nPhase, 8);
    EXPECT_EQ(w.m_nLightning, 128);
    EXPECT_EQ(w.m_bRising, 1);
    EXPECT_EQ(w.GetWeatherBits(), 0x01 | 0x08 | 0x80 | 0x100);
    // Bits outside the word's fields are not taken.
    w.SetWeatherBits(0xFE32);
    EXPECT_EQ(w.GetWeatherBits() & 0xFE30, 0);
}

TEST_F(WeatherTest, RainGrowsToAStormAndFadesOut) {
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    Game()->m_worldTime.m_gameTime = 1000;
    CWeather w;
    w.StartWeather(nullptr, 1000, CWeather::TYPE_RAIN);
    ASSERT_EQ(w.m_nWeatherType, CWeather::TYPE_RAIN);
    EXPECT_EQ(w.m_nPhase, 0);
    EXPECT_EQ(w.m_rgbTint, 0xFFFFFFu);
    Run(w, 151);
    EXPECT_EQ(w.m_nPhase, 4);
    EXPECT_EQ(w.m_rgbTint, 0xB4B4B4u);
    Run(w, 151);
    EXPECT_EQ(w.m_nPhase, 8);
    EXPECT_GE(w.m_cRain.GetActive(), 40);
    Run(w, 151);
    EXPECT_EQ(w.m_nPhase, 12);
    EXPECT_EQ(w.m_cRain.GetActive(), CWeatherStorm::PARTICLES);
    Run(w, w.m_nStormLength + 1);
    EXPECT_EQ(w.m_nPhase, 8);
    EXPECT_EQ(w.m_bRising, 0);
    Run(w, 3 * 151 + 2);
    EXPECT_EQ(w.m_nWeatherType, CWeather::TYPE_NONE);
    EXPECT_FALSE(w.m_cRain.HasParticles());
}

TEST_F(WeatherTest, TurningWeatherOffEndsItAndAJumpLandsInItsPhase) {
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_gameTime = 5000;
    CWeather w;
    w.StartWeather(nullptr, 5000, CWeather::TYPE_SNOW);
    ASSERT_EQ(w.m_nWeatherType, CWeather::TYPE_SNOW);
    // A jump into the storm: phase 12, every flake drawn.
    Game()->m_worldTime.m_gameTime = 5000 + 3 * 150 + 100;
    w.CompressTime();
    EXPECT_EQ(w.m_nPhase, 12);
    EXPECT_EQ(w.m_cSnow.GetActive(), CWeatherStorm::PARTICLES);
    // A jump past its end ends it.
    Game()->m_worldTime.m_gameTime += 20000;
    w.CompressTime();
    EXPECT_EQ(w.m_nWeatherType, CWeather::TYPE_NONE);
    w.StartWeather(nullptr, Game()->m_worldTime.m_gameTime, CWeather::TYPE_RAIN);
    Game()->m_cOptions.m_bWeather = FALSE;
    Run(w, 1);
    EXPECT_EQ(w.m_nWeatherType, CWeather::TYPE_NONE);
}

// A drop falls faster each tick, drifting sideways up to its full speed; it
// lands once, lies a tick and is put back 100 pixels up at rest. A flake falls
// at one speed and never sinks below the ground; it lies 30 ticks and is put
// back at the same height. Neither moves sideways in the tick it lands.
TEST_F(WeatherTest, DropsAndFlakesLandOnceAndStartAgainAtTheTop) {
    constexpr LONG U = CWeatherStorm::UNITS;
    constexpr RECT VIEW = {0, 0, 640, 480};
    Game()->m_worldTime.m_active = TRUE;
    struct {
        BOOL bSnow;
        LONG nZ;
        LONG nDX;
        DWORD nTicksToLand;
        LONG nXLanded;
        DWORD nTicksToStartAgain;
    } aCases[] = {
        // 100 + ... + 1000, then 1100 three times; the 14th tick lands.
        {FALSE, 100 * U, 0, 14, 300 * U + 8800, 15},
        {TRUE, 1700, U, 4, 300 * U + 3 * U, 34},
    };
    for (const auto& k : aCases) {
        CWeatherStorm s(k.bSnow);
        s.Init(VIEW);
        CWeatherParticle p;
        p.m_nX = 300 * U;
        p.m_nY = 400 * U;
        p.m_nZ = k.nZ;
        p.m_nDX = k.nDX;
        p.m_nBounces = 1;
        p.m_nPeriod = 9;
        s.m_aParticles.assign(1, p);
        for (DWORD i = 1; i < k.nTicksToLand; i++) {
            s.AIUpdate(VIEW);
            ASSERT_GT(s.m_aParticles[0].m_nZ, 0) << k.bSnow << " tick " << i;
        }
        s.AIUpdate(VIEW);
        EXPECT_EQ(s.m_aParticles[0].m_nZ, 0) << k.bSnow;
        EXPECT_EQ(s.m_aParticles[0].m_nX, k.nXLanded) << k.bSnow;
        for (DWORD i = k.nTicksToLand + 1; i < k.nTicksToStartAgain; i++) {
            s.AIUpdate(VIEW);
            EXPECT_EQ(s.m_aParticles[0].m_nZ, 0) << k.bSnow << " tick " << i;
        }
        s.AIUpdate(VIEW);
        EXPECT_EQ(s.m_aParticles[0].m_nZ, 100 * U) << k.bSnow;
        EXPECT_EQ(s.m_aParticles[0].m_nDZ, k.bSnow ? -500 : 0) << k.bSnow;
        EXPECT_EQ(s.m_aParticles[0].m_nBounces, 1) << k.bSnow;
    }
}

}  // namespace
