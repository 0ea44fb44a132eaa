// The music manager over the streaming library on a device the test pulls:
// song files (comments, pairs, tags, and files refused for their counts or
// names), section file names, and what is heard: sections in turn, queued
// songs, tags that end or bridge, stopping at a section end, cross-fades,
// starts at a position, and the song, section and offset at the cursor.
// Sections are written without transform levels, so every sample is exact,
// each section at a level of its own.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "AcmEncoder.h"
#include "SongWriter.h"
#include "SoundLibTestSupport.h"
#include "WinFiles.h"
#include "sound/TkMusic.h"
#include "sound/TkSoundStream.h"

namespace {

BOOL Compressed(char*) { return TRUE; }

const int RATE = 22050;

struct SRun {
    int nLevel;
    size_t nFrames;
};

class MusicTest : public SoundLibTest {
protected:
    void SetUp() override {
        SoundLibTest::SetUp();
        m_sFolder =
            std::filesystem::temp_directory_path() / ("qvmusic-" + std::to_string(std::random_device()()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_sFolder);
        ASSERT_EQ(musicInit(Compressed), MUSIC_OK);
        musicSetVolume(SOUND_MAX_VOLUME);
        musicSetFolder(m_sFolder.string().c_str(), "acm");
    }
    void TearDown() override {
        musicShutdown();
        SoundLibTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_sFolder, ec);
    }

    std::string WriteText(const std::string& sName, const std::string& sText) {
        std::filesystem::path sPath = m_sFolder / sName;
        std::ofstream(sPath, std::ios::binary) << sText;
        return sPath.string();
    }
    // A section of a level, or of a ramp (a value per frame) when nLevel is 0.
    void WriteSection(const std::string& sSong, const std::string& sSection, double dSeconds, int nLevel) {
        const size_t nFrames = static_cast<size_t>(dSeconds * RATE);
        std::vector<int16_t> aSamples;
        for (size_t f = 0; f < nFrames; f++) {
            int16_t n = static_cast<int16_t>(nLevel != 0 ? nLevel : static_cast<int>(f % 30000));
            aSamples.push_back(n);
            aSamples.push_back(n);
        }
        std::filesystem::path sPath = sSection.rfind("SPC", 0) == 0 ? m_sFolder / (sSection + ".acm")
                                                                    : m_sFolder / sSong / (sSong + sSection + ".acm");
        std::filesystem::create_directories(sPath.parent_path());
        std::vector<uint8_t> aBytes = CSongWriter::SectionFile(aSamples, 2, RATE, SAcmOptions(), 0);
        std::ofstream(sPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
    }
    void Load(const std::vector<std::string>& aFiles) {
        std::vector<std::string> aPaths;
        for (const std::string& s : aFiles) aPaths.push_back((m_sFolder / s).string());
        std::vector<const char*> a;
        for (const std::string& s : aPaths) a.push_back(s.c_str());
        ASSERT_EQ(musicLoadSongs(a.data(), static_cast<int>(a.size())), MUSIC_OK);
    }
    // Pulls output as the sound thread would service it, 25 ms at a time.
    std::vector<int16_t> Hear(double dSeconds) {
        std::vector<int16_t> aLeft;
        const size_t nSteps = static_cast<size_t>(dSeconds * 40);
        for (size_t i = 0; i < nSteps; i++) {
            std::vector<SHORT> a = Render(551);
            for (size_t f = 0; f < a.size(); f += 2) aLeft.push_back(a[f]);
            soundServiceAll();
        }
        return aLeft;
    }
    static std::vector<SRun> Runs(const std::vector<int16_t>& a) {
        std::vector<SRun> aRuns;
        for (int16_t n : a) {
            if (aRuns.empty() || aRuns.back().nLevel != n) {
                aRuns.push_back({n, 1});
            } else {
                aRuns.back().nFrames++;
            }
        }
        return aRuns;
    }
    static std::vector<int> Levels(const std::vector<int16_t>& a) {
        std::vector<int> aLevels;
        for (const SRun& r : Runs(a)) aLevels.push_back(r.nLevel);
        return aLevels;
    }

    std::filesystem::path m_sFolder;
};

TEST_F(MusicTest, SongFilesGiveNamesSectionsTagsAndWhereEachSectionLeads) {
    WriteText("ONE.MUS",
              "# comments go anywhere\n"
              "ONE   \n"
              "  3\n"
              "X TWO B @volume 5 TWO A\n"
              "# not a section\n"
              "Y @TAG OUTRO NOSUCH A TWO none\n"
              "Zulu12345 @tag end TWO\n");
    WriteText("TWO.MUS", "TWO\n3\nA ONE Y\nB ONE end\n\nC\n");
    WriteText("LONG.MUS", "LONG\n128\n");
    WriteText("FAR.MUS", "FAR\n1\n../../X\n");
    WriteText("BADTAG.MUS", "BADTAG\n1\nA @tag ../X\n");
    WriteText("BADNAME.MUS", "a/b\n1\nA\n");
    WriteText("NEGATIVE.MUS", "NEG\n-4\nA\n");
    Load({"ONE.MUS", "TWO.MUS", "LONG.MUS", "FAR.MUS", "BADTAG.MUS", "BADNAME.MUS", "NEGATIVE.MUS", "NONE.MUS"});
    EXPECT_EQ(musicSongCount(), 8);
    const MusicSong* pOne = musicGetSong(0);
    EXPECT_STREQ(musicSongName(pOne), "ONE");
    ASSERT_EQ(musicSongSectionCount(pOne), 3);
    EXPECT_STREQ(musicSongSectionName(pOne, 2), "Zulu123");
    EXPECT_STREQ(musicSongTag(pOne, 0), "");
    EXPECT_STREQ(musicSongTag(pOne, 1), "OUTRO");
    EXPECT_STREQ(musicSongTag(pOne, 2), "end");
    // Own entries go on to the next section, the last back to the first; a
    // tag "end" ends there.
    EXPECT_EQ(musicSongTransition(pOne, 0, 0), 1);
    EXPECT_EQ(musicSongTransition(pOne, 1, 0), 2);
    EXPECT_EQ(musicSongTransition(pOne, 2, 0), -1);
    // Later pairs win, unknown songs are passed over, "none" goes nowhere, and
    // a last word without a value is no pair.
    EXPECT_EQ(musicSongTransition(pOne, 0, 1), 0);
    EXPECT_EQ(musicSongTransition(pOne, 1, 1), -1);
    EXPECT_EQ(musicSongTransition(pOne, 2, 1), -1);
    const MusicSong* pTwo = musicGetSong(1);
    // The empty line ends the list: C is not a section.
    EXPECT_EQ(musicSongSectionCount(pTwo), 2);
    EXPECT_EQ(musicSongTransition(pTwo, 0, 0), 1);
    EXPECT_EQ(musicSongTransition(pTwo, 1, 0), -1);
    EXPECT_EQ(musicSongTransition(pTwo, 1, 1), 0);
    // Refused whole: the count or a name that a file name cannot take. A
    // song whose file is missing has no sections either.
    for (int nSong = 2; nSong < 8; nSong++) EXPECT_EQ(musicSongSectionCount(musicGetSong(nSong)), 0) << nSong;
    EXPECT_EQ(musicFindSong("two"), 1);
    EXPECT_EQ(musicFindSong("THREE"), -1);
    EXPECT_EQ(musicFindSection(0, "y"), 1);
    EXPECT_EQ(musicFindSection(0, "end"), -1);
    EXPECT_EQ(musicFindSectionByName("TWO", "B"), 1);
    int nCount = 0;
    MusicName* aNames = musicSongNames(&nCount);
    ASSERT_EQ(nCount, 8);
    EXPECT_STREQ(aNames[1].m_szName, "TWO");
    delete[] aNames;
}

TEST_F(MusicTest, SectionFilesAreNamedAfterTheSongOrStandAlone) {
    WriteText("ONE.MUS", "ONE\n1\nA\n");
    Load({"ONE.MUS"});
    const std::string sFolder = m_sFolder.string() + "/";
    EXPECT_EQ(std::string(sectionFileName(0, "A")), sFolder + "ONE/ONEA.acm");
    EXPECT_EQ(std::string(sectionFileName(0, "spcWind")), sFolder + "spcWind.acm");
    EXPECT_EQ(std::string(sectionFileName(0, "MX9000A")), sFolder + "MX9000/MX9000A.ACM");
    EXPECT_EQ(sectionFileName(0, "../A"), nullptr);
    EXPECT_EQ(sectionFileName(1, "A"), nullptr);
    EXPECT_EQ(openSectionFile(nullptr), 0);
    EXPECT_EQ(openSongSection(0, 5), 0);
}

TEST_F(MusicTest, ASongOfThreeSectionsWithoutPairsPlaysThemInTurnForEver) {
    WriteText("LOOP.MUS", "LOOP\n3\nA\nB\nC\n");
    WriteSection("LOOP", "A", 0.5, 1000);
    WriteSection("LOOP", "B", 0.5, 2000);
    WriteSection("LOOP", "C", 0.5, 3000);
    Load({"LOOP.MUS"});
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    EXPECT_EQ(musicCurrentSong(), 0);
    std::vector<int16_t> aHeard = Hear(4.0);
    std::vector<SRun> aRuns = Runs(aHeard);
    ASSERT_GE(aRuns.size(), 7u);
    const int aExpected[] = {1000, 2000, 3000, 1000, 2000, 3000, 1000};
    for (size_t i = 0; i < 7; i++) {
        EXPECT_EQ(aRuns[i].nLevel, aExpected[i]) << i;
        if (i < 6) {
            EXPECT_EQ(aRuns[i].nFrames, 11025u) << i;
        }
    }
    // The cursor stands in the eighth half second, section B.
    const size_t nFrames = aHeard.size();
    EXPECT_EQ(musicPlayingSong(), 0);
    EXPECT_EQ(musicPlayingSection(), static_cast<int>(nFrames / 11025 % 3));
    EXPECT_EQ(musicPlayingPosition(), static_cast<int>(nFrames % 11025 * 4));
}

TEST_F(MusicTest, AQueuedSongTakesOverAtTheFirstSectionEndThatLeadsToIt) {
    WriteText("ONE.MUS", "ONE\n3\nX\nY TWO B\nZ\n");
    WriteText("TWO.MUS", "TWO\n2\nA\nB\n");
    WriteSection("ONE", "X", 3.5, 1000);
    WriteSection("ONE", "Y", 3.5, 2000);
    WriteSection("ONE", "Z", 3.5, 3000);
    WriteSection("TWO", "A", 3.5, 4000);
    WriteSection("TWO", "B", 3.5, 5000);
    Load({"ONE.MUS", "TWO.MUS"});
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    // X leads nowhere for TWO and has no tag: ONE goes on to Y, whose end
    // leads to TWO's B; then TWO goes on by itself.
    ASSERT_EQ(musicQueueSong(1, -1, -1), MUSIC_OK);
    EXPECT_EQ(musicQueuedSong(), 1);
    std::vector<int16_t> aHeard = Hear(15.0);
    std::vector<int> aLevels = Levels(aHeard);
    ASSERT_GE(aLevels.size(), 4u);
    EXPECT_EQ(std::vector<int>(aLevels.begin(), aLevels.begin() + 4), (std::vector<int>{1000, 2000, 5000, 4000}));
    EXPECT_EQ(musicPlayingSong(), 1);
    EXPECT_EQ(musicCurrentSong(), 1);

    // A song past the list queues "no song"; starting it is refused and
    // changes nothing.
    EXPECT_EQ(musicQueueSong(7, 0, 0), MUSIC_OK);
    EXPECT_EQ(musicQueuedSong(), 2);
    EXPECT_EQ(musicPlayAt(2, 0, -1), MUSIC_ERR_REFUSED);
    EXPECT_EQ(musicCurrentSong(), 1);
    EXPECT_NE(musicGetHandle(), nullptr);
}

TEST_F(MusicTest, AnEndTagFallsSilentAndARingOfSilenceLetsTheSongGo) {
    WriteText("ONE.MUS", "ONE\n2\nX\nY @tag end\n");
    WriteSection("ONE", "X", 0.5, 1000);
    WriteSection("ONE", "Y", 0.5, 2000);
    Load({"ONE.MUS"});
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    std::vector<int16_t> aHeard = Hear(0.75);
    EXPECT_EQ(Levels(aHeard), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(musicPlayingSong(), 0);
    EXPECT_EQ(musicPlayingSection(), 1);
    EXPECT_EQ(musicPlayingPosition(), static_cast<int>((aHeard.size() - 11025) * 4));
    std::vector<int16_t> aMore = Hear(0.5);
    EXPECT_EQ(Levels(aMore), (std::vector<int>{2000, 0}));
    // The sequencer went past the tag: "no song", silence.
    EXPECT_EQ(musicCurrentSong(), 1);
    EXPECT_EQ(musicCurrentSection(), MUSIC_SECTION_SILENCE);
    EXPECT_EQ(musicPlayingSong(), -1);
    // The tenth block of silence read in a row (one per block the cursor
    // leaves) tells the manager, which lets the song go; it stays silent.
    size_t nFrames = aHeard.size() + aMore.size();
    while (musicCurrentSong() != -1 && nFrames < 10u * RATE) {
        std::vector<int16_t> a = Hear(0.025);
        nFrames += a.size();
        ASSERT_EQ(Levels(a), std::vector<int>{0});
    }
    EXPECT_EQ(musicCurrentSong(), -1);
    EXPECT_GT(nFrames, 9u * 8192u);
    EXPECT_LE(nFrames, 11u * 8192u + 551u);
    EXPECT_EQ(Levels(Hear(0.5)), std::vector<int>{0});
}

TEST_F(MusicTest, StoppingAtTheEndWaitsForASectionThatLeadsNowhereOrBridgesOut) {
    WriteText("ONE.MUS", "ONE\n2\nX\nY\n");
    WriteText("TWO.MUS", "TWO\n2\nA\nB @tag OUT\n");
    WriteSection("ONE", "X", 0.5, 1000);
    WriteSection("ONE", "Y", 0.5, 2000);
    WriteSection("TWO", "A", 0.5, 4000);
    WriteSection("TWO", "B", 0.5, 5000);
    WriteSection("TWO", "OUT", 0.5, 7000);
    Load({"ONE.MUS", "TWO.MUS"});
    // ONE's sections have neither an entry for "no song" nor a tag: it goes on.
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    ASSERT_EQ(musicStopAtEnd(), MUSIC_OK);
    EXPECT_EQ(musicQueuedSong(), 2);
    EXPECT_EQ(Levels(Hear(2.2)), (std::vector<int>{1000, 2000, 1000, 2000, 1000}));
    // TWO's B leaves through its bridging file, then the music is silent.
    // The sequencer reads 3 s ahead of what is heard: the stop takes effect
    // at the first end of B after that.
    ASSERT_EQ(musicPlayAt(1, 0, -1), MUSIC_OK);
    ASSERT_EQ(musicStopAtEnd(), MUSIC_OK);
    std::vector<SRun> aRuns = Runs(Hear(4.0));
    std::vector<int> aLevels;
    for (const SRun& r : aRuns) aLevels.push_back(r.nLevel);
    EXPECT_EQ(aLevels, (std::vector<int>{4000, 5000, 4000, 5000, 4000, 5000, 7000, 0}));
    ASSERT_EQ(aRuns.size(), 8u);
    EXPECT_EQ(aRuns[6].nFrames, 11025u);
}

TEST_F(MusicTest, AStartAtAPositionBeginsThereInTheSectionItNames) {
    WriteText("ONE.MUS", "ONE\n3\nX\nY\nZ\n");
    WriteSection("ONE", "X", 1.0, 1000);
    WriteSection("ONE", "Y", 1.0, 0);
    WriteSection("ONE", "Z", 1.0, 3000);
    Load({"ONE.MUS"});
    // A first handle, so the start replaces one (the usual case).
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    Hear(0.1);
    // 40000 bytes into Y: the ring starts at the block of 32768 bytes, 8192
    // frames in, although opening the handle read on past Y.
    ASSERT_EQ(musicPlayAt(0, 1, 40000), MUSIC_OK);
    EXPECT_EQ(musicPlayingSection(), 1);
    EXPECT_EQ(musicPlayingPosition(), 32768);
    std::vector<int16_t> aHeard = Hear(1.0);
    for (size_t f = 0; f < 22050 - 8192; f++) ASSERT_EQ(aHeard[f], static_cast<int16_t>(8192 + f)) << f;
    EXPECT_EQ(aHeard[22050 - 8192], 3000);
}

TEST_F(MusicTest, ATransitionFadesOutAndThenStartsTheNextSongOrStops) {
    WriteText("ONE.MUS", "ONE\n1\nX\n");
    WriteText("TWO.MUS", "TWO\n1\nA\n");
    WriteSection("ONE", "X", 2.0, 1000);
    WriteSection("TWO", "A", 2.0, 4000);
    Load({"ONE.MUS", "TWO.MUS"});
    ASSERT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    Hear(0.2);
    ASSERT_EQ(musicTransition(1, 0, -1, 200), MUSIC_OK);
    EXPECT_TRUE(musicTransitionPending());
    // 4095 a step: the ninth reaches silence.
    for (int i = 0; i < 8; i++) soundFadeTick();
    EXPECT_TRUE(musicTransitionPending());
    EXPECT_EQ(musicCurrentSong(), 0);
    soundFadeTick();
    EXPECT_EQ(musicTransitionState(), MUSIC_TRANSITION_NONE);
    EXPECT_FALSE(musicTransitionPending());
    EXPECT_EQ(musicCurrentSong(), 1);
    std::vector<int16_t> aHeard = Hear(0.1);
    EXPECT_EQ(aHeard[0], 4000);
    // To -1: after the fade the music stops.
    ASSERT_EQ(musicTransition(-1, 0, -1, 200), MUSIC_OK);
    for (int i = 0; i < 9; i++) soundFadeTick();
    EXPECT_EQ(musicGetHandle(), nullptr);
    EXPECT_EQ(musicCurrentSong(), -1);
    EXPECT_EQ(musicPlayingSong(), -1);
    EXPECT_EQ(musicPlayingPosition(), 0);
    EXPECT_EQ(musicStopNow(), MUSIC_ERR_NO_HANDLE);
    // Without a handle a transition starts the song at once.
    ASSERT_EQ(musicTransition(0, 0, -1, 200), MUSIC_OK);
    EXPECT_EQ(musicCurrentSong(), 0);
    // Nested pauses.
    EXPECT_EQ(musicPause(), MUSIC_OK);
    EXPECT_EQ(musicPause(), MUSIC_OK);
    EXPECT_TRUE(musicIsPaused());
    EXPECT_EQ(musicResume(), MUSIC_OK);
    EXPECT_TRUE(soundIsPaused(musicGetHandle()));
    EXPECT_EQ(musicResume(), MUSIC_OK);
    EXPECT_FALSE(musicIsPaused());
    EXPECT_TRUE(soundIsPlaying(musicGetHandle()));
}

TEST_F(MusicTest, WithoutSongsOrWhenDisabledNothingStarts) {
    EXPECT_EQ(musicPlaySong(0), MUSIC_ERR_REFUSED);
    WriteText("ONE.MUS", "ONE\n1\nX\n");
    WriteSection("ONE", "X", 0.5, 1000);
    Load({"ONE.MUS"});
    musicEnable(FALSE);
    EXPECT_EQ(musicPlayAt(0, 0, -1), MUSIC_ERR_REFUSED);
    EXPECT_EQ(musicGetHandle(), nullptr);
    musicEnable(TRUE);
    EXPECT_EQ(musicPlayAt(0, 0, -1), MUSIC_OK);
    musicShutdown();
    EXPECT_EQ(musicPlayAt(0, 0, -1), MUSIC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(musicLoadSongs(nullptr, 0), MUSIC_ERR_NOT_INITIALIZED);
}

TEST_F(MusicTest, ListFilesNameTheSongsAndOnlyPlainFileNamesAreOpened) {
    WriteText("ONE.MUS", "ONE\n1\nX\n");
    WriteText("TWO.MUS", "TWO\n1\nA\n");
    // A count that claims more than the list holds, and a name with a path.
    WriteText("SONGS.LST", "1000\nONE.MUS\n../TWO.MUS\nTWO.MUS\n\nTHREE.MUS\n");
    WriteText("SONGS.TXT", "# the songs\nONE.MUS first\nTWO.MUS second\n\nTHREE.MUS\n");
    // Names in a song list are relative to the base folder.
    const std::string sBase = GetBaseFolder();
    SetBaseFolder(m_sFolder.string().c_str());
    EXPECT_EQ(musicLoadSongList("SONGS.LST"), MUSIC_OK);
    SetBaseFolder(sBase.c_str());
    EXPECT_EQ(musicSongCount(), 3);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(0)), 1);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(1)), 0);
    EXPECT_EQ(musicSongSectionCount(musicGetSong(2)), 1);
    EXPECT_EQ(musicGetSong(3), nullptr);
    // More songs than the mixer takes are cut to its limit.
    std::string sLong = "100\n";
    for (int i = 0; i < 100; i++) sLong += "ONE.MUS\n";
    WriteText("LONG.LST", sLong);
    SetBaseFolder(m_sFolder.string().c_str());
    EXPECT_EQ(musicLoadSongList("LONG.LST"), MUSIC_OK);
    SetBaseFolder(sBase.c_str());
    EXPECT_EQ(musicSongCount(), MUSIC_LIST_MAX_SONGS);
    EXPECT_EQ(musicGetSong(MUSIC_LIST_MAX_SONGS), nullptr);
    EXPECT_EQ(musicLoadSongsFromListFile("SONGS.TXT", m_sFolder.string().c_str()), 2);
    EXPECT_EQ(musicSongCount(), 2);
    EXPECT_STREQ(musicSongName(musicGetSong(1)), "TWO");
    const std::string sTwo = (m_sFolder / "TWO.MUS").string();
    const char* aNames[] = {sTwo.c_str()};
    EXPECT_EQ(musicLoadSongsV(1, aNames), MUSIC_OK);
    EXPECT_STREQ(musicSongName(musicGetSong(0)), "TWO");
}

TEST_F(MusicTest, NextAndPreviousSongsQueueInTurnAndARestartFadeHandsOverToANewHandle) {
    WriteText("ONE.MUS", "ONE\n1\nX @tag none\n");
    WriteText("TWO.MUS", "TWO\n1\nA @tag none\n");
    WriteSection("ONE", "X", 0.5, 1000);
    WriteSection("TWO", "A", 0.5, 4000);
    Load({"ONE.MUS", "TWO.MUS"});
    // Without a handle, the first song starts (the last, going back).
    ASSERT_EQ(musicPrevSong(), MUSIC_OK);
    EXPECT_EQ(musicCurrentSong(), 1);
    ASSERT_EQ(musicNextSong(), MUSIC_OK);
    EXPECT_EQ(musicQueuedSong(), 0);
    ASSERT_EQ(musicPrevSong(), MUSIC_OK);
    EXPECT_EQ(musicQueuedSong(), 0);
    ASSERT_EQ(musicStopNow(), MUSIC_OK);
    ASSERT_EQ(musicNextSong(), MUSIC_OK);
    EXPECT_EQ(musicCurrentSong(), 0);
    Hear(0.2);
    // The new handle reads on where the sequencer stands and fades in; the
    // old one fades out and goes.
    SoundHandle* pOld = musicGetHandle();
    ASSERT_EQ(musicRestartFade(0, 0, 100, 0, 100), MUSIC_OK);
    EXPECT_NE(musicGetHandle(), pOld);
    EXPECT_EQ(soundPlayingCount(), 2);
    for (int i = 0; i < 5; i++) soundFadeTick();
    EXPECT_EQ(soundPlayingCount(), 1);
    EXPECT_FALSE(soundIsFading(musicGetHandle()));
    std::vector<int16_t> aHeard = Hear(1.0);
    EXPECT_NE(std::find(aHeard.begin(), aHeard.end(), 1000), aHeard.end());
    // Started again: the current song from its start.
    ASSERT_EQ(musicRestart(), MUSIC_OK);
    EXPECT_EQ(musicCurrentSong(), 0);
    EXPECT_EQ(musicSetPosition(0), MUSIC_OK);
    EXPECT_EQ(Levels(Hear(0.1)), std::vector<int>{1000});
}

}  // namespace
