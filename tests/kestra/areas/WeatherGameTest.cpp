// The weather of a game on the sample data: it starts on a whole hour in a
// rainy area, on the host alone in a session, goes on in a game saved in it
// and loaded again, is heard at the ambient volume, and ends with the game
// that had it.
#include "../FakeSession.h"
#include "../game/SampleGameTestSupport.h"
#include "WinSound.h"
#include "areas/Vantorel.h"
#include "areas/Weather.h"
#include "screens/VntScreenWorld.h"

namespace {

class WeatherGameTest : public SampleGameTest {
protected:
    CWeather& Weather() { return *static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_pWeather; }
    // The sample's first area on screen, with weather and sure rain.
    CGameArea* ShowRainyArea() {
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        if (pArea == nullptr) return nullptr;
        Game()->m_visibleArea = static_cast<BYTE>(pArea->m_nAreaIndex);
        pArea->m_cVantorel.m_rViewport = {0, 0, 640, 480};
        pArea->m_header.m_areaType |= CVantorel::AREA_TYPE_WEATHER;
        pArea->m_header.m_rainProbability = 100;
        return pArea;
    }
    // The world screen's weather tick at each game time from nFrom on.
    void RunFrom(DWORD nFrom, DWORD nTicks) {
        for (DWORD i = 0; i < nTicks; i++) {
            Game()->m_worldTime.m_gameTime = nFrom + i;
            Weather().AIUpdate();
        }
    }
};

// A game that ends in rain, late in its days, must leave the next game
// neither its rain nor its clock: the next game's first whole hour in a
// rainy area starts rain of its own.
TEST_F(WeatherGameTest, AGameThatEndsInRainLeavesTheNextGameNoneOfIt) {
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    ASSERT_NE(ShowRainyArea(), nullptr);
    const DWORD nLate = 30 * CWeather::HOUR;
    RunFrom(nLate, 200);
    ASSERT_EQ(Weather().m_nWeatherType, CWeather::TYPE_RAIN) << "rain on the whole hour";
    ASSERT_TRUE(Weather().m_cRain.HasParticles());

    Game()->DestroyGame(FALSE, FALSE);
    EXPECT_EQ(Weather().m_nWeatherType, CWeather::TYPE_NONE);
    EXPECT_FALSE(Weather().m_cRain.HasParticles());
    EXPECT_EQ(Weather().GetAmbientVolume(), 100);

    Game()->InitGame();
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    ASSERT_NE(ShowRainyArea(), nullptr);
    const DWORD nEarly = 3 * CWeather::HOUR;
    ASSERT_LT(nEarly, nLate);
    RunFrom(nEarly - 1, 2);
    EXPECT_EQ(Weather().m_nWeatherType, CWeather::TYPE_RAIN) << "the new game's own hourly check";
    EXPECT_EQ(Weather().m_nPhase, 0);
}

// A game saved in a storm is loaded into the same storm: its word comes back
// with the game and takes effect as the visible area is read.
TEST_F(WeatherGameTest, AGameSavedInAStormIsLoadedIntoIt) {
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    CGameArea* pArea = ShowRainyArea();
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(AddSampleMember(Game(), pArea, {400, 300}), nullptr);
    const DWORD nHour = 30 * CWeather::HOUR;
    RunFrom(nHour, 3 * CWeather::PHASE_LENGTH + 10);
    ASSERT_EQ(Weather().m_nPhase, 12);
    Game()->m_sSaveGame = "Storm";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));

    Game()->DestroyGame();
    ASSERT_EQ(Weather().m_nWeatherType, CWeather::TYPE_NONE);
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_sSaveGame = "Storm";
    ASSERT_TRUE(Game()->LoadGame(0, 0));
    EXPECT_EQ(Weather().m_nWeatherType, CWeather::TYPE_RAIN);
    EXPECT_EQ(Weather().m_nPhase, 12);
    EXPECT_EQ(Weather().m_bChanged, 0) << "applied to the area read";
    EXPECT_TRUE(Weather().m_cRain.HasParticles());
    EXPECT_EQ(Weather().m_cRain.GetActive(), CWeatherStorm::PARTICLES);
    // It goes on from the loaded time, not from the time it was saved.
    const DWORD nLoaded = Game()->m_worldTime.m_gameTime;
    RunFrom(nLoaded + 1, 20);
    EXPECT_EQ(Weather().m_nWeatherType, CWeather::TYPE_RAIN);
    EXPECT_EQ(Weather().m_nPhase, 12);
}

// In a session only the host makes weather, and its storms keep their
// length: 5400 ticks, never lengthened on the hour however rainy the area.
TEST_F(WeatherGameTest, InASessionOnlyTheHostMakesWeatherAndItsStormsKeepTheirLength) {
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    ASSERT_NE(ShowRainyArea(), nullptr);
    const struct {
        bool bHost;
        DWORD nHour;
        WORD nType;
    } aCases[] = {{false, 30 * CWeather::HOUR, CWeather::TYPE_NONE}, {true, 31 * CWeather::HOUR, CWeather::TYPE_RAIN}};
    for (const auto& c : aCases) {
        if (c.bHost) {
            FakeSessionHostedByHal(m_pApp->cNetwork);
        } else {
            FakeSessionJoinedByAnn(m_pApp->cNetwork);
        }
        RunFrom(c.nHour, 1);
        EXPECT_EQ(Weather().m_nWeatherType, c.nType) << (c.bHost ? "host" : "client");
        if (!c.bHost) continue;
        EXPECT_EQ(Weather().m_nStormLength, CWeather::STORM_LENGTH);
        RunFrom(c.nHour + 1, 3 * CWeather::PHASE_LENGTH + 10);
        ASSERT_EQ(Weather().m_nPhase, 12);
        const DWORD nStormEnd = Weather().m_nPhaseEnd;
        ASSERT_GT(nStormEnd, c.nHour + CWeather::HOUR) << "the storm runs past the next whole hour";
        const DWORD nFrom = c.nHour + 3 * CWeather::PHASE_LENGTH + 11;
        RunFrom(nFrom, c.nHour + CWeather::HOUR + 2 - nFrom);
        EXPECT_EQ(Weather().m_nPhase, 12);
        EXPECT_EQ(Weather().m_nPhaseEnd, nStormEnd) << "not lengthened in a session";
    }
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
}

// The rain is an ambient sound: the ambient volume the player sets is how
// loud the storm is heard, the effects volume has no say in it.
TEST_F(WeatherGameTest, AStormIsHeardAtTheAmbientVolume) {
    struct SSilentDevices {
        SSilentDevices() { DirectSoundUseDevicesWithoutOutput(TRUE); }
        ~SSilentDevices() { DirectSoundUseDevicesWithoutOutput(FALSE); }
    } cDevices;
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    Game()->m_cOptions.m_bWeather = TRUE;
    Game()->m_worldTime.m_active = TRUE;
    Game()->m_cOptions.m_nVolumeAmbients = 30;
    Game()->m_cOptions.m_nVolumeSFX = 100;
    Game()->ApplyVolumes(TRUE);
    ASSERT_NE(ShowRainyArea(), nullptr);
    RunFrom(30 * CWeather::HOUR, 3 * CWeather::PHASE_LENGTH + 10);
    ASSERT_EQ(Weather().m_nPhase, 12);
    for (CSound* pSound : {&Weather().m_sndRain, &Weather().m_sndRainAmbience}) {
        CSoundChannel* pChannel = cMixer.GetChannel(pSound->GetChannel());
        ASSERT_NE(pChannel, nullptr);
        EXPECT_EQ(pChannel->GetVolume(), 30 * pChannel->m_nMaxVolume / 100) << "channel " << pSound->GetChannel();
    }
}

}  // namespace
