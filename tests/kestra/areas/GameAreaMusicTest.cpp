// The area's songs and ambient loops: the song of each kind, battle requests,
// the transitions passed to the mixer, resuming a song where it was left, the
// day and night loops cross-fading at dawn and dusk.
#include "AreaPassTestSupport.h"
#include "WaveWriter.h"
#include "WinSound.h"
#include "areas/Weather.h"
#include "sound/MusicPositionTable.h"

namespace {

// Drives one area's songs and ambient loops and compares what they do with worked numbers.
// PlaySong, DuskStep and DawnStep leave their song starts in m_aStarts, so the song tests read the
// number, section, position and transition there without a started mixer. Slot i of the ten song
// slots holds 10 + i, so a song number tells its slot: 13 comes from slot 3. The loop tests
// instead read volume, channel and name from the two ambient sounds, and call StartMixer before
// they do. The clock and the current weather are shared with the game, and a test sets them before
// the call that reads them.
class GameAreaMusicTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        for (int i = 0; i < 10; i++) m_pArea->m_songs.m_songs[i] = 10 + i;
    }
    void At(DWORD t) { Game()->m_worldTime.m_gameTime = t; }
    // back() on an empty vector is undefined, so a test must know of at least one start before it
    // calls this.
    const SSongStart& Last() { return m_pArea->m_aStarts.back(); }
    // The loops' volumes are kept only by a started mixer.
    void StartMixer() {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    }
    void TearDown() override {
        // Runs for the tests that did not start the mixer as well, and comes before the base class
        // takes down the rest.
        m_pApp->cSoundMixer.ShutDown();
        AreaPassTest::TearDown();
    }
    // Both names of a loop get the same text, so the machine's memory does not matter to these
    // tests. The memsets are needed because memcpy brings no closing zero: without them the tail
    // of a longer old name would stay. A name must fit its slot, as nothing here checks its
    // length.
    void SetAmbients(const char* szDay, WORD nDay, const char* szNight, WORD nNight) {
        CAreaFileSongs& s = m_pArea->m_songs;
        memset(s.m_dayAmbient, 0, sizeof(s.m_dayAmbient));
        memset(s.m_nightAmbient, 0, sizeof(s.m_nightAmbient));
        for (int i = 0; i < 2; i++) {
            memcpy(s.m_dayAmbient[i], szDay, strlen(szDay));
            memcpy(s.m_nightAmbient[i], szNight, strlen(szNight));
        }
        s.m_dayAmbientVolume = nDay;
        s.m_nightAmbientVolume = nNight;
    }
};

TEST_F(GameAreaMusicTest, EachKindHasItsSongAndTheClockChoosesForKind256) {
    // An empty slot 2 and the 0x1FF in slot 4 must both come out as -1, no song, just like the
    // kinds -1 and 10 that lie outside the ten slots. For kind 256, 28000 is already inside dawn
    // and still gives slot 1, and 96000 is inside dusk and still gives slot 0.
    m_pArea->m_songs.m_songs[2] = 0;
    m_pArea->m_songs.m_songs[4] = 0x1FF;
    struct SCase {
        SHORT nKind;
        DWORD t;
        SHORT nSong;
    } aCases[] = {
        {0, 0, 10},  {3, 0, 13},       {2, 0, -1},       {4, 0, -1},       {10, 0, -1},
        {-1, 0, -1}, {256, 50000, 10}, {256, 96000, 10}, {256, 28000, 11}, {256, 100000, 11},
    };
    for (const SCase& c : aCases) {
        At(c.t);
        EXPECT_EQ(m_pArea->GetSongNumber(c.nKind), c.nSong) << "kind " << c.nKind << " at " << c.t;
    }
}

TEST_F(GameAreaMusicTest, ABattleRequestedTwiceKeepsTheSongAndRestartsItsCountdown) {
    m_pArea->PlaySong(CGameArea::SONG_BATTLE, 0x101F4);
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    // Moved off its starting value, so that the second request's restart of the countdown can be
    // seen.
    m_pArea->m_nBattleCountdown = 20;
    m_pArea->PlaySong(CGameArea::SONG_BATTLE, 0x101F4);
    EXPECT_EQ(m_pArea->m_aStarts.size(), 1u) << "the same song goes on";
    EXPECT_EQ(m_pArea->m_nBattleCountdown, CGameArea::BATTLE_TICKS);

    // The request asks for transition 5, but the battle song being left decides, and 2 is
    // recorded.
    m_pArea->PlaySong(CGameArea::SONG_DAY, 5);
    EXPECT_EQ(Last().m_nTransition, 2) << "after the battle song every change ends the battle";
}

// An area that was never loaded (one a session makes before the host's copy
// arrives) waits as a loaded one does, and has seen no view yet, so its first
// pass takes the view wherever it stands as a move.
TEST_F(GameAreaMusicTest, ANewAreaWaitsTheLoadsTicksBeforeItsMusicAndHasSeenNoView) {
    CGameArea cArea(5);
    EXPECT_EQ(cArea.m_nMusicCountdown, CGameArea::MUSIC_START_TICKS);
    EXPECT_FALSE(cArea.m_bSongChosen);
    EXPECT_EQ(cArea.m_ptLastViewPos.x, -1);
    EXPECT_EQ(cArea.m_ptLastViewPos.y, -1);
}

TEST_F(GameAreaMusicTest, AnAreaWithoutABattleSongIgnoresBattleRequests) {
    // Slots 2 and 4 still hold songs 12 and 14, so it is the empty slot 3 alone that makes all
    // three kinds be ignored.
    m_pArea->m_songs.m_songs[3] = 0;
    // Set directly, since going through PlaySong could record a start and spoil the check for an
    // empty list.
    m_pArea->m_nSongKind = CGameArea::SONG_DAY;
    for (SHORT nKind : {2, 3, 4}) m_pArea->PlaySong(nKind, 3);
    EXPECT_TRUE(m_pArea->m_aStarts.empty());
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_DAY);
}

TEST_F(GameAreaMusicTest, SilenceAtOnceStopsWithAFade) {
    // Gives the area a song to stop. The request passes 1, yet the start is recorded with song -1
    // and transition 3.
    m_pArea->m_nMixerSong = 10;
    m_pArea->PlaySong(CGameArea::SONG_NONE, 1);
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    EXPECT_EQ(Last().m_nSong, -1);
    EXPECT_EQ(Last().m_nTransition, 3);
}

TEST_F(GameAreaMusicTest, AnAreaNotShownOnlyTakesTheKind) {
    // The remainder keeps the index within the game's areas when this area is the last one.
    Game()->m_visibleArea = static_cast<BYTE>((m_pArea->m_nAreaIndex + 1) % CVNTGAME_MAX_AREAS);
    m_pArea->PlaySong(CGameArea::SONG_NIGHT, 0x101F4);
    EXPECT_EQ(m_pArea->m_nSongKind, CGameArea::SONG_NIGHT);
    EXPECT_TRUE(m_pArea->m_aStarts.empty());
}

TEST_F(GameAreaMusicTest, ASongResumesWhereItWasLeftExceptTheDaySongAtDawn) {
    CMusicPositionTable* pTable = m_pApp->m_pMusicPositions;
    pTable->Store(CResRef("PASS"), 11, 11, 3, 500);
    m_pArea->DuskStep(128, 1);
    ASSERT_EQ(m_pArea->m_aStarts.size(), 1u);
    EXPECT_EQ(Last().m_nSong, 11);
    EXPECT_EQ(Last().m_nSection, 3);
    EXPECT_EQ(Last().m_nPosition, 500);
    EXPECT_EQ(Last().m_nTransition, 6);

    // A stored place for song 10 that dawn must pass over: a resume would show section 2 and
    // position 700 instead of 0 and -1.
    pTable->Store(CResRef("PASS"), 10, 10, 2, 700);
    m_pArea->DawnStep(128, 1);
    ASSERT_EQ(m_pArea->m_aStarts.size(), 2u);
    EXPECT_EQ(Last().m_nSong, 10);
    EXPECT_EQ(Last().m_nSection, 0) << "the day song starts from its beginning";
    EXPECT_EQ(Last().m_nPosition, -1);
}

TEST_F(GameAreaMusicTest, AtDawnTheDayAndNightLoopsPlayTogetherInProportion) {
    StartMixer();
    SetAmbients("DAYLOOP", 100, "NITLOOP", 100);
    m_pArea->SetTimeOfDay(29000, 0);
    // Level (29000 - 27000) * 256 / 4500 = 113.
    EXPECT_EQ(m_pArea->m_nAmbientDayVolume, 44);
    // The day's share is 100 * 113 / 256 = 44, cut down. The night gets the rest of 100; cutting
    // 100 * 143 / 256 by itself would give 55 and the pair would lose a step.
    EXPECT_EQ(m_pArea->m_nAmbientNightVolume, 56);
    EXPECT_EQ(m_pArea->m_sndAmbientDay.GetVolume(), 44);
    EXPECT_EQ(m_pArea->m_sndAmbientNight.GetVolume(), 56);
    EXPECT_TRUE(m_pArea->m_sndAmbientDay.IsLooping());
    EXPECT_EQ(m_pArea->m_sndAmbientDay.GetChannel(), 1);

    // The percentage applies on top of the dawn shares: 44 * 50 / 100 = 22 and 56 * 50 / 100 = 28.
    m_pArea->SetAmbientVolume(50);
    EXPECT_EQ(m_pArea->m_sndAmbientDay.GetVolume(), 22) << "the share lowers both";
    EXPECT_EQ(m_pArea->m_sndAmbientNight.GetVolume(), 28);
    // The hour takes the weather's share: none while its rain ambience
    // plays, all of it otherwise.
    CWeather* pWorldWeather = CVantorel::s_pWeather;
    CWeather cWeather;
    // The static pointer now refers to a local object, so it has to be put back before the test
    // returns.
    CVantorel::s_pWeather = &cWeather;
    for (BOOL bRain : {TRUE, FALSE}) {
        cWeather.m_bRainAmbiencePlaying = bRain;
        // Setting the same hour again also replaces the 50 percent from above, which is why the
        // dry case expects 44 and 56 and not 22 and 28.
        m_pArea->SetTimeOfDay(29000, 0);
        EXPECT_EQ(m_pArea->m_sndAmbientDay.GetVolume(), bRain ? 0 : 44);
        EXPECT_EQ(m_pArea->m_sndAmbientNight.GetVolume(), bRain ? 0 : 56);
    }
    CVantorel::s_pWeather = pWorldWeather;
}

// A machine of the middle memory level plays the first of a loop's two
// names, any other the second.
TEST_F(GameAreaMusicTest, TheLoopsNameFollowsTheMachinesMemory) {
    StartMixer();
    SWaveSource cWave;
    cWave.aSamples.assign(200, 1000);
    const std::vector<uint8_t> aWave = CWaveWriter::WriteRiff(cWave);
    for (const char* szFile : {"DAYSMALL.WAV", "DAYLARGE.WAV"})
        AddResource(szFile, std::string(aWave.begin(), aWave.end()));
    CAreaFileSongs& s = m_pArea->m_songs;
    // Each name below fills eight bytes and is copied without a closing zero, so the slots are
    // cleared first.
    memset(s.m_dayAmbient, 0, sizeof(s.m_dayAmbient));
    memcpy(s.m_dayAmbient[0], "DAYSMALL", 8);
    memcpy(s.m_dayAmbient[1], "DAYLARGE", 8);
    s.m_dayAmbientVolume = 100;
    CDimm& cDimm = m_pApp->cDimm;
    const DWORD nMemory = cDimm.m_nTotalPhysicalMemory;
    struct SCase {
        DWORD nMemory;
        int nLevel;
        const char* szName;
    } aCases[] = {{30u << 20, 1, "DAYSMALL"}, {1u << 30, 0, "DAYLARGE"}, {8u << 20, 2, "DAYLARGE"}};
    // 30 MB gives level 1 and the first name; 1 GB (level 0) and 8 MB (level 2) lie on either side
    // of it and both give the second.
    for (const SCase& c : aCases) {
        cDimm.m_nTotalPhysicalMemory = c.nMemory;
        ASSERT_EQ(cDimm.GetMemoryLevel(), c.nLevel);
        // Stopped first, so that each case starts its loop afresh and no sound from the case
        // before is playing.
        m_pArea->m_sndAmbientDay.Stop();
        m_pArea->SetDayAmbient();
        EXPECT_TRUE(m_pArea->m_sndAmbientDay.m_resWave.GetResRef().IsEqualText(c.szName)) << "level " << c.nLevel;
    }
    cDimm.m_nTotalPhysicalMemory = nMemory;
}

TEST_F(GameAreaMusicTest, ASilentDayLoopWaitsThroughDawnButStartsByDay) {
    StartMixer();
    // The day loop has volume 0 while the night loop is audible. Dawn leaves such a loop
    // unstarted, but SetDayAmbient starts it even at 0, so it is looping on its channel.
    SetAmbients("DAYLOOP", 0, "NITLOOP", 100);
    m_pArea->DawnStep(200, 0);
    EXPECT_FALSE(m_pArea->m_sndAmbientDay.IsLooping()) << "never started during dawn";
    m_pArea->SetDayAmbient();
    EXPECT_TRUE(m_pArea->m_sndAmbientDay.IsLooping());
    EXPECT_EQ(m_pArea->m_sndAmbientDay.GetChannel(), 1);
    EXPECT_EQ(m_pArea->m_sndAmbientDay.GetVolume(), 0);
}

TEST_F(GameAreaMusicTest, TheLightFollowsTheClockInADayAndNightArea) {
    m_pArea->m_cVantorel.m_wAreaType = 0x2;
    // Dusk starts at 94500 and lasts 4500 ticks, so 100000 is past its end at 99000 and the light
    // is 0. The 50000 below lies between the end of dawn at 31500 and dusk, and gives the full
    // 255.
    m_pArea->SetTimeOfDay(100000, 0);
    EXPECT_EQ(m_pArea->m_cVantorel.m_nDaylight, 0);
    m_pArea->SetTimeOfDay(95000, 0);
    // 255 - 500 * 256 / 4500 = 227.
    EXPECT_EQ(m_pArea->m_cVantorel.m_nDaylight, 227);
    m_pArea->SetTimeOfDay(50000, 0);
    EXPECT_EQ(m_pArea->m_cVantorel.m_nDaylight, 255);
}

}  // namespace
