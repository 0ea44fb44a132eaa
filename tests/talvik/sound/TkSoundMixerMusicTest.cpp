// The mixer's music: the library and the music manager started with the
// mixer, the song list it is given, and song starts by transition type,
// heard through the mixer's device as the sound thread services it; the
// sound thread and a game thread at the same time.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "AcmEncoder.h"
#include "SongWriter.h"
#include "SoundTestSupport.h"
#include "sound/TkMusic.h"
#include "sound/TkSoundLib.h"

namespace {

class MixerMusicTest : public SoundTest {
protected:
    // The music volume belongs to the manager, which outlives a mixer.
    void SetUp() override {
        SoundTest::SetUp();
        musicSetVolume(SOUND_MAX_VOLUME);
    }
    void WriteSection(const std::string& sSong, const std::string& sSection, double dSeconds, int nLevel) {
        std::vector<int16_t> aSamples(static_cast<size_t>(dSeconds * 22050) * 2, static_cast<int16_t>(nLevel));
        WriteFile("music/" + sSong + "/" + sSong + sSection + ".acm",
                  CSongWriter::SectionFile(aSamples, 2, 22050, SAcmOptions(), 0));
    }
    // Song 1 ONE (X), song 2 TWO (A): a level each, 3.5 s a section, longer
    // than the ring is ahead of the cursor.
    void StartWithSongs(CSoundTestTalvik& app) {
        // "@tag none": on to the queued song when it has no entry here.
        WriteText("music/ONE.MUS", "ONE\n1\nX @tag none\n");
        WriteText("music/TWO.MUS", "TWO\n1\nA @tag none\n");
        WriteSection("ONE", "X", 3.5, 1000);
        WriteSection("TWO", "A", 3.5, 4000);
        Start(app);
        ASSERT_TRUE(app.cSoundMixer.m_bMusicReady);
        app.cSoundMixer.SetMusicFolder(CString("music/"));
        const char* aNames[] = {"NONE.MUS", "ONE.MUS", "TWO.MUS"};
        ASSERT_TRUE(app.cSoundMixer.SetSongList(3, aNames));
        EXPECT_EQ(app.cSoundMixer.m_nNumSongs, 3);
    }
    // The left side of the output, serviced as the sound thread does.
    static std::vector<int16_t> Hear(CSoundTestTalvik& app, double dSeconds) {
        std::vector<int16_t> aLeft;
        for (int i = 0; i < static_cast<int>(dSeconds * 40); i++) {
            std::vector<SHORT> a = Render(app, 551);
            for (size_t f = 0; f < a.size(); f += 2) aLeft.push_back(a[f]);
            app.cSoundMixer.UpdateMusic();
        }
        return aLeft;
    }
    static std::vector<int> Levels(const std::vector<int16_t>& a) {
        std::vector<int> aLevels;
        for (int16_t n : a) {
            if (aLevels.empty() || aLevels.back() != n) aLevels.push_back(n);
        }
        return aLevels;
    }
};

TEST_F(MixerMusicTest, SongsStartAtOnceOrAtTheSectionEndAndSongZeroIsNoMusic) {
    CSoundTestTalvik app;
    StartWithSongs(app);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(1)), 1);
    // Starting -1 with nothing started does nothing.
    app.cSoundMixer.StartSong(-1, 1);
    EXPECT_EQ(musicGetHandle(), nullptr);
    app.cSoundMixer.StartSong(1, 1);
    EXPECT_EQ(app.cSoundMixer.m_nCurrentSong, 1);
    SoundHandle* pHandle = musicGetHandle();
    ASSERT_NE(pHandle, nullptr);
    // The song already started is left alone.
    app.cSoundMixer.StartSong(1, 1);
    EXPECT_EQ(musicGetHandle(), pHandle);
    // Type 2: at the end of the section.
    app.cSoundMixer.StartSong(2, 2);
    EXPECT_EQ(app.cSoundMixer.m_nCurrentSong, 2);
    std::vector<int16_t> aHeard = Hear(app, 3.6);
    EXPECT_EQ(Levels(aHeard), (std::vector<int>{1000, 4000}));
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingSong(), 2);
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingSection(), 0);
    // -1 with type 2: the music stops at the end of the section.
    app.cSoundMixer.StartSong(-1, 2);
    EXPECT_EQ(app.cSoundMixer.m_nCurrentSong, -1);
    EXPECT_EQ(app.cSoundMixer.m_nLastSong, -1);
    EXPECT_EQ(Levels(Hear(app, 4.0)), (std::vector<int>{4000, 0}));
    // Song 0 is no music: type 1 stops it at once.
    app.cSoundMixer.StartSong(1, 1);
    EXPECT_NE(musicGetHandle(), nullptr);
    app.cSoundMixer.StartSong(0, 1);
    EXPECT_EQ(musicGetHandle(), nullptr);
    EXPECT_TRUE(app.cSoundMixer.IsMusicStopped());
    EXPECT_EQ(app.cSoundMixer.m_nCurrentSong, -1);
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingSong(), -1);
}

TEST_F(MixerMusicTest, CrossFadesTakeTheTypesLengthAndAPlaceToResumeFadesIn) {
    CSoundTestTalvik app;
    StartWithSongs(app);
    // A section of -1 is section 0 from its start.
    app.cSoundMixer.StartSongAtSection(1, -1, 1);
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingSection(), 0);
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingPosition(), 0);
    // 0x10000 + 3000: over 3000 ms, 273 a step.
    app.cSoundMixer.StartSong(2, 0x10000 + 3000);
    EXPECT_TRUE(app.cSoundMixer.IsMusicTransitionPending());
    EXPECT_EQ(musicTransitionState(), 2);
    int nTicks = 0;
    while (musicCurrentSong() != 2 && nTicks < 1000) {
        soundFadeTick();
        nTicks++;
    }
    EXPECT_EQ(nTicks, 32767 / 273 + 1);
    EXPECT_FALSE(app.cSoundMixer.IsMusicTransitionPending());
    EXPECT_EQ(Hear(app, 0.1)[0], 4000);
    // Resuming the current song at a place fades it in over 5 s.
    app.cSoundMixer.StartSongAtPosition(2, 0, 40000, 1);
    EXPECT_EQ(musicTransitionState(), MUSIC_TRANSITION_FADE_IN);
    EXPECT_TRUE(soundIsFading(musicGetHandle()));
    // Type 5 to no music: a fade of 500 ms, then silence.
    app.cSoundMixer.StartSong(-1, 5);
    EXPECT_EQ(musicTransitionState(), MUSIC_TRANSITION_STOP);
    for (int i = 0; i < 20 && musicGetHandle() != nullptr; i++) soundFadeTick();
    EXPECT_EQ(musicGetHandle(), nullptr);
    // The volume option in percent.
    app.cSoundMixer.SetMusicVolume(50);
    EXPECT_EQ(musicGetVolume(), 16383);
    EXPECT_EQ(app.cSoundMixer.GetMusicVolume(), 49);
}

TEST_F(MixerMusicTest, SongNamesThatAreNoPlainFileNamesAreSilentAndARestartTakesANewList) {
    CSoundTestTalvik app;
    Start(app);
    WriteText("music/ONE.MUS", "ONE\n1\nX\n");
    WriteSection("ONE", "X", 0.5, 1000);
    app.cSoundMixer.SetMusicFolder(CString("music"));
    const char* aNames[] = {"../music/ONE.MUS", "ONE.MUS"};
    ASSERT_TRUE(app.cSoundMixer.SetSongList(2, aNames));
    EXPECT_EQ(musicSongSectionCount(musicGetSong(0)), 0);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(1)), 1);
    EXPECT_NE(ReadLog().find("is not a plain file name"), std::string::npos);
    app.cSoundMixer.StartSong(1, 1);
    EXPECT_EQ(Levels(Hear(app, 0.2)), std::vector<int>{1000});
    // Shut down and started again, as around a display change.
    app.cSoundMixer.StopMusic(TRUE);
    app.cSoundMixer.ShutDown();
    EXPECT_FALSE(app.cSoundMixer.m_bMusicReady);
    EXPECT_EQ(app.cSoundMixer.m_nNumSongs, 0);
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_TRUE(app.cSoundMixer.m_bMusicReady);
    ASSERT_TRUE(app.cSoundMixer.SetSongList(2, aNames));
    app.cSoundMixer.StartSong(1, 1);
    EXPECT_EQ(Levels(Hear(app, 0.2)), std::vector<int>{1000});
}

TEST_F(MixerMusicTest, TheSoundThreadServicesWhileAGameThreadStartsAndAsks) {
    CSoundTestTalvik app;
    StartWithSongs(app);
    std::atomic<bool> bStop{false};
    std::atomic<int> nServiced{0};
    std::thread cSoundThread([&]() {
        while (!bStop) {
            std::vector<SHORT> a(2 * 256);
            DirectSoundRender(app.cSoundMixer.GetDirectSound(), a.data(), 256);
            app.cSoundMixer.UpdateMusic();
            nServiced++;
        }
    });
    // Each song start waits for the sound thread to service the mixer once,
    // so the two threads always meet.
    auto waitForService = [&]() {
        const int nFrom = nServiced.load();
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (nServiced.load() == nFrom && std::chrono::steady_clock::now() < tEnd) std::this_thread::yield();
        return nServiced.load() != nFrom;
    };
    const int aTypes[] = {1, 2, 0, 3, 5, 7, 0x10000 + 50};
    int nUnserviced = 0;
    for (int i = 0; i < 60; i++) {
        app.cSoundMixer.StartSong(i % 3, aTypes[i % 7]);
        app.cSoundMixer.GetMusicPlayingSong();
        app.cSoundMixer.GetMusicPlayingSection();
        app.cSoundMixer.GetMusicPlayingPosition();
        app.cSoundMixer.IsMusicStopped();
        app.cSoundMixer.IsMusicTransitionPending();
        if (!waitForService()) nUnserviced++;
    }
    bStop = true;
    cSoundThread.join();
    EXPECT_EQ(nUnserviced, 0) << "the sound thread stopped servicing the mixer";
    // The mixer still plays what it is asked for afterwards.
    app.cSoundMixer.StartSong(0, 1);
    EXPECT_TRUE(app.cSoundMixer.IsMusicStopped());
    app.cSoundMixer.StartSong(2, 1);
    const std::vector<int> aLevels = Levels(Hear(app, 0.2));
    ASSERT_FALSE(aLevels.empty());
    EXPECT_EQ(aLevels.back(), 4000);
    EXPECT_EQ(app.cSoundMixer.GetMusicPlayingSong(), 2);
    app.cSoundMixer.StopMusic(TRUE);
}

}  // namespace
