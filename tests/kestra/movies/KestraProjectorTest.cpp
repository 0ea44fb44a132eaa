// The movie screen on the sample data: the builder's movies drawn centred at
// each screen depth, skip rules, queues, the override folder, subtitles and
// the way back to the screen that started a movie.
#include <fstream>
#include <iterator>

#include "DisplayFixture.h"
#include "MovieEncoder.h"
#include "MovieWriter.h"
#include "WinProfile.h"
#include "WinSound.h"
#include "effects/GameEffect.h"
#include "movie/TkMovie.h"
#include "screens/KestraProjector.h"
#include "movies/MovieOutput.h"
#include "movies/MovieSubtitles.h"
#include "screens/VntScreenConnection.h"

#include "JsonLibrary.h"

namespace {

DWORD s_nClock = 1000;
// Every reading moves the clock on, so the player's waits end at once.
DWORD TestClock() { return s_nClock++; }

// The expected pictures of a sample movie, from the builder.
struct SExpectedMovie {
    SMovieSource cSource;
    SMovieResult cResult;
};

const SExpectedMovie& Expected(const std::string& sName) {
    static std::map<std::string, SExpectedMovie> s_mapMovies;
    auto it = s_mapMovies.find(sName);
    if (it != s_mapMovies.end()) return it->second;
    SExpectedMovie& e = s_mapMovies[sName];
    std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "movies" / (sName + ".json"));
    nlohmann::json cJson = nlohmann::json::parse(cIn, nullptr, false);
    std::string sError;
    EXPECT_TRUE(CMovieWriter::FromJson(cJson, e.cSource, sError)) << sError;
    EXPECT_TRUE(CMovieEncoder::Encode(e.cSource, e.cResult, sError)) << sError;
    return e;
}

class ProjectorTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MveSetClock(TestClock);
        g_bMovieFromList = FALSE;
    }
    void TearDown() override {
        DisplayTest::TearDown();
        MveSetClock(nullptr);
    }
    void Start(DWORD nBits = 32) {
        StartGame(640, {}, nBits);
        m_nBits = nBits;
    }
    CKestraProjector* Projector() { return static_cast<CKestraProjector*>(m_pApp->GetScreen(KESTRA_SCREEN_PROJECTOR)); }
    bool Playing() { return m_pApp->GetActiveScreen() == Projector(); }
    // Main-thread steps until the movie screen is done (or a limit).
    int RenderUntilDone(int nLimit = 200) {
        int n = 0;
        while (n < nLimit && Playing() && !Projector()->m_bDone) {
            Projector()->RenderScreen();
            n++;
        }
        return n;
    }
    // The frame presented last, as 0x00RRGGBB pixels whatever the depth
    // (16-bit channels widened by shifting): full screen, the flip made the
    // back surface the front one; in a window the back surface keeps it.
    std::vector<DWORD> Screen() {
        std::vector<DWORD> a;
        DDSURFACEDESC d;
        UINT nSurface = m_pApp->m_bFullScreen ? CVIDVNT_SURFACE_FRONT : CVIDVNT_SURFACE_BACK;
        if (!m_pMode->LockSurface(nSurface, &d, nullptr)) return a;
        a.resize(640 * 480);
        for (int y = 0; y < 480; y++) {
            const BYTE* pRow = static_cast<const BYTE*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch;
            for (int x = 0; x < 640; x++) {
                const BYTE* p = pRow + x * (m_nBits / 8);
                DWORD v;
                if (m_nBits == 16) {
                    WORD n = static_cast<WORD>(p[0] | (p[1] << 8));
                    v = Rgb(((n >> 11) & 31) << 3, ((n >> 5) & 63) << 2, (n & 31) << 3);
                } else {
                    v = p[0] | (p[1] << 8) | (p[2] << 16);
                }
                a[static_cast<size_t>(y) * 640 + x] = v;
            }
        }
        m_pMode->UnlockSurface(nSurface, d.lpSurface);
        return a;
    }
    DWORD ScreenPixel(int x, int y) {
        std::vector<DWORD> a = Screen();
        return a.empty() ? 0xDEADBEEF : a[static_cast<size_t>(y) * 640 + x];
    }
    // What a movie pixel looks like on this screen.
    DWORD ExpectedPixel(const SExpectedMovie& e, uint16_t nPixel) {
        DWORD r, g, b;
        if (e.cSource.nDepth == 16) {
            r = ((nPixel >> 10) & 31) << 3;
            g = ((nPixel >> 5) & 31) << 3;
            b = (nPixel & 31) << 3;
        } else {
            const std::vector<uint8_t>& p = e.cSource.aPalette;
            r = p[3 * nPixel] << 2;
            g = p[3 * nPixel + 1] << 2;
            b = p[3 * nPixel + 2] << 2;
        }
        if (m_nBits == 16) {
            r &= 0xF8;
            g &= e.cSource.nDepth == 16 ? 0xF8 : 0xFC;
            b &= 0xF8;
        }
        return Rgb(r, g, b);
    }
    // The pixels of a shown frame that differ on the screen.
    int CountWrongPixels(const std::string& sName, size_t nShown) {
        const SExpectedMovie& e = Expected(sName);
        int x0 = (640 - e.cSource.nWidth) / 2, y0 = (480 - e.cSource.nHeight) / 2;
        const std::vector<uint16_t>& a = e.cResult.aShown[nShown].aPixels;
        std::vector<DWORD> aScreen = Screen();
        if (aScreen.empty()) return -1;
        int nWrong = 0;
        for (int i = 0; i < static_cast<int>(a.size()); i++) {
            int x = x0 + i % e.cSource.nWidth, y = y0 + i / e.cSource.nWidth;
            if (aScreen[static_cast<size_t>(y) * 640 + x] != ExpectedPixel(e, a[i])) nWrong++;
        }
        return nWrong;
    }
    std::string Ini() { return ReadFile("Quorvel.ini"); }
    void WriteMovie(const std::string& sPath, const std::vector<uint8_t>& aBytes) {
        WriteFile(sPath, std::string(aBytes.begin(), aBytes.end()));
    }

    DWORD m_nBits = 32;
};

// ---------------------------------------------------------------------------
// Frames on the screen

struct SDepthCase {
    DWORD nBits;
    const char* szMovie;
};

class ProjectorDepthTest : public ProjectorTest, public ::testing::WithParamInterface<SDepthCase> {};

TEST_P(ProjectorDepthTest, FramesAreCentredInTheScreensFormat) {
    Start(GetParam().nBits);
    CKestraScreen* pBefore = m_pScreen;
    Projector()->PlayMovie(GetParam().szMovie);
    ASSERT_TRUE(Playing());
    // The first frame of an 8-bit movie carries its palette, shown black
    // first on a screen without palettes; the next ones are in colour.
    for (int n = 0; n < 2; n++) Projector()->RenderScreen();
    EXPECT_EQ(CountWrongPixels(GetParam().szMovie, 1), 0);
    for (int n = 0; n < 3; n++) Projector()->RenderScreen();
    EXPECT_EQ(CountWrongPixels(GetParam().szMovie, 4), 0);
    // Around the picture the screen is black.
    std::vector<DWORD> aScreen = Screen();
    ASSERT_FALSE(aScreen.empty());
    EXPECT_EQ(aScreen[5 * 640 + 5], 0u);
    EXPECT_EQ(aScreen[475 * 640 + 635], 0u);

    RenderUntilDone();
    ASSERT_TRUE(Projector()->m_bDone);
    Projector()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
    EXPECT_NE(Ini().find(std::string(GetParam().szMovie) + "=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Depths, ProjectorDepthTest,
                         ::testing::Values(SDepthCase{16, "INTRO"}, SDepthCase{16, "KFSUNRIS"}, SDepthCase{24, "INTRO"},
                                           SDepthCase{24, "KFSUNRIS"}, SDepthCase{32, "INTRO"},
                                           SDepthCase{32, "KFSUNRIS"}));

TEST_F(ProjectorTest, ALostSurfaceIsRestoredForTheFrameAndARefusedOneOnlyLosesIt) {
    Start();
    Projector()->PlayMovie("KFSUNRIS");
    Projector()->RenderScreen();
    PlatformLoseAllSurfaces();
    Projector()->RenderScreen();
    EXPECT_EQ(CountWrongPixels("KFSUNRIS", 1), 0);
    PlatformRefuseSurfaceRestore(TRUE);
    PlatformLoseAllSurfaces();
    Projector()->RenderScreen();
    PlatformRefuseSurfaceRestore(FALSE);
    EXPECT_TRUE(Playing());
    Projector()->RenderScreen();
    EXPECT_EQ(CountWrongPixels("KFSUNRIS", 3), 0);
}

// ---------------------------------------------------------------------------
// Which movies play, skip and chain

TEST_F(ProjectorTest, NamesThatAreNoResourceNamesAndMissingMoviesPlayNothing) {
    Start();
    for (const char* szName : {"..\\INTRO", "IN TRO", "INTRO.MVE", "a/b", "NOSUCH", ""}) {
        Projector()->PlayMovie(szName);
        EXPECT_EQ(m_pApp->GetActiveScreen(), m_pScreen) << szName;
    }
    Projector()->QueueMovie("..\\..\\x");
    EXPECT_TRUE(Projector()->m_movieQueue.IsEmpty());
    EXPECT_EQ(Ini().find("[Movies]"), std::string::npos);
}

TEST_F(ProjectorTest, SkipRequestsEndAMovieOnlyWhereTheRulesAllow) {
    Start();
    WriteMovie("override/CREDITS.mve", Expected("INTRO").cResult.aBytes);
    WriteMovie("override/ENDCRDIT.mve", Expected("INTRO").cResult.aBytes);
    WritePrivateProfileStringA("Movies", "ENDCRDIT", "1", ".\\Quorvel.ini");
    struct SCase {
        const char* szWhat;
        const char* szMovie;
        BOOL bSkipAllowed;
        int nProvider;
        BOOL bFromList;
        bool bEnds;
    };
    const SCase aCases[] = {
        {"never seen, alone, skipping allowed", "INTRO", TRUE, 0, FALSE, true},
        {"seen, network game", "INTRO", TRUE, 1, FALSE, false},
        {"network game, from the movies screen", "INTRO", FALSE, 1, TRUE, true},
        {"never seen, skipping not allowed", "KFSUNRIS", FALSE, -1, FALSE, false},
        {"seen once, skipping not allowed", "KFSUNRIS", FALSE, -1, FALSE, true},
        {"the credits", "CREDITS", FALSE, 0, FALSE, true},
        {"the end credits, seen", "ENDCRDIT", FALSE, 0, FALSE, false},
    };
    for (const SCase& c : aCases) {
        if (c.bSkipAllowed) {
            Projector()->EnableSkip();
        } else {
            Projector()->DisableSkip();
        }
        m_pApp->cNetwork.m_nServiceProvider = c.nProvider;
        g_bMovieFromList = c.bFromList;
        Projector()->PlayMovie(c.szMovie);
        ASSERT_TRUE(Playing()) << c.szWhat;
        Projector()->RenderScreen();
        Projector()->OnKeyDown(1);
        Projector()->RenderScreen();
        EXPECT_EQ(Projector()->m_bDone != 0, c.bEnds) << c.szWhat;
        RenderUntilDone();
        Projector()->UpdateScreen();
        ASSERT_FALSE(Playing()) << c.szWhat;
    }
    m_pApp->cNetwork.m_nServiceProvider = -1;
    // The credits are never marked seen.
    EXPECT_EQ(Ini().find("CREDITS=1"), std::string::npos);
}

TEST_F(ProjectorTest, QueuedMoviesChainAndANewPlayThrowsTheQueueAway) {
    Start();
    Projector()->PlayMovie("INTRO");
    // The movies read their archive themselves, the resource thread held off.
    EXPECT_EQ(m_pApp->cDimm.m_nExclusiveNesting, 1);
    Projector()->QueueMovie("KFSUNRIS");
    int nIntro = static_cast<int>(Expected("INTRO").cSource.aFrames.size());
    int nSunrise = static_cast<int>(Expected("KFSUNRIS").cSource.aFrames.size());
    // Each movie ends at the step after its last frame.
    EXPECT_EQ(RenderUntilDone(), nIntro + 1 + nSunrise + 1);
    EXPECT_TRUE(Projector()->m_movieQueue.IsEmpty());
    // The last frame drawn is the second movie's.
    EXPECT_EQ(CountWrongPixels("KFSUNRIS", nSunrise - 1), 0);
    Projector()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pScreen);

    Projector()->PlayMovie("INTRO");
    Projector()->QueueMovie("KFSUNRIS");
    Projector()->RenderScreen();
    Projector()->PlayMovie("INTRO");
    EXPECT_TRUE(Projector()->m_movieQueue.IsEmpty());
    EXPECT_EQ(RenderUntilDone(), nIntro + 1);
    Projector()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pScreen);
    EXPECT_EQ(m_pApp->cDimm.m_nExclusiveNesting, 0);
}

// The menu's first update plays the start-up movies the installation has:
// the logo with the opening movie queued behind it, the opening movie alone,
// or none (the menu song then starts at once).
struct SStartUpCase {
    std::vector<std::string> lRemoved;
    const char* szPlaying;  // nullptr: no movie
    bool bIntroQueued;
};

class StartUpMoviesTest : public ProjectorTest, public ::testing::WithParamInterface<SStartUpCase> {};

TEST_P(StartUpMoviesTest, TheMenusFirstUpdatePlaysTheMoviesOfTheArchivesThere) {
    StartGame(640, GetParam().lRemoved);
    CScreenConnection* pMenu = m_pApp->GetScreenConnection();
    ASSERT_NE(pMenu, nullptr);
    m_pApp->SelectScreen(pMenu);
    pMenu->UpdateScreen();
    if (GetParam().szPlaying == nullptr) {
        EXPECT_EQ(m_pApp->GetActiveScreen(), pMenu);
    } else {
        ASSERT_TRUE(Playing());
        EXPECT_EQ(Count(Log(), std::string("Movie ") + GetParam().szPlaying + " starts"), 1u) << Log();
    }
    ASSERT_EQ(Projector()->m_movieQueue.GetCount(), GetParam().bIntroQueued ? 1 : 0);
    if (GetParam().bIntroQueued) {
        const CResRef* pNext = static_cast<const CResRef*>(Projector()->m_movieQueue.GetHead());
        EXPECT_TRUE(pNext->IsEqualText("INTRO"));
    }
    // Later updates start nothing again.
    if (Playing()) RenderUntilDone(400);
    Projector()->UpdateScreen();
    m_pApp->SelectScreen(pMenu);
    pMenu->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), pMenu);
    EXPECT_EQ(Count(Log(), "Movie OXNLOGO starts"), GetParam().szPlaying != nullptr && GetParam().bIntroQueued ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Archives, StartUpMoviesTest,
                         ::testing::Values(SStartUpCase{{}, "OXNLOGO", true},
                                           SStartUpCase{{"data/MVEfileL.duv"}, "INTRO", false},
                                           SStartUpCase{{"data/MVEfileL.duv", "data/MVEfile1.duv"}, nullptr, false}),
                         [](const ::testing::TestParamInfo<SStartUpCase>& info) {
                             return std::string(info.param.szPlaying != nullptr ? info.param.szPlaying : "Nothing") +
                                    (info.param.bIntroQueued ? "ThenIntro" : "");
                         });

TEST_F(ProjectorTest, AMissingQueuedMovieEndsTheQueue) {
    Start();
    Projector()->PlayMovie("KFSUNRIS");
    Projector()->QueueMovie("NOSUCH");
    Projector()->QueueMovie("INTRO");
    int n = RenderUntilDone();
    // The missing one is passed over; its step ends it and starts the next.
    EXPECT_GT(n, static_cast<int>(Expected("KFSUNRIS").cSource.aFrames.size()));
    EXPECT_TRUE(Projector()->m_bDone);
}

TEST_F(ProjectorTest, AMovieInTheOverrideFolderIsPlayedFromThere) {
    Start();
    // An 8-bit movie of one colour under the name of the archive's INTRO.
    SMovieSource s;
    s.nWidth = 64;
    s.nHeight = 32;
    s.aPalette.assign(768, 0);
    s.aPalette[3 * 7] = 63;
    s.aFrames.assign(3, std::vector<uint16_t>(64 * 32, 7));
    SMovieResult r;
    std::string sError;
    ASSERT_TRUE(CMovieEncoder::Encode(s, r, sError)) << sError;
    WriteMovie("override/intro.mve", r.aBytes);
    Projector()->PlayMovie("intro");
    EXPECT_EQ(RenderUntilDone(), 4);
    EXPECT_EQ(ScreenPixel(320, 240), Rgb(252, 0, 0));
    EXPECT_NE(Log().find("Movie INTRO starts from the override folder"), std::string::npos);
    Projector()->UpdateScreen();
}

TEST_F(ProjectorTest, ADamagedMovieEndsLikeAFinishedOne) {
    Start();
    std::vector<uint8_t> aBytes = Expected("KFSUNRIS").cResult.aBytes;
    aBytes.resize(aBytes.size() / 2);
    WriteMovie("override/KFSUNRIS.mve", aBytes);
    Projector()->PlayMovie("KFSUNRIS");
    EXPECT_LT(RenderUntilDone(), static_cast<int>(Expected("KFSUNRIS").cSource.aFrames.size()));
    EXPECT_TRUE(Projector()->m_bDone);
    std::vector<uint8_t> aNoise(5000, 0x5A);
    WriteMovie("override/INTRO.mve", aNoise);
    Projector()->UpdateScreen();
    Projector()->PlayMovie("INTRO");
    EXPECT_EQ(RenderUntilDone(), 1);
    Projector()->UpdateScreen();
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pScreen);
    // Each says once what happened, naming the movie.
    std::string sLog = Log();
    EXPECT_EQ(Count(sLog, "Movie KFSUNRIS ends on an error: a chunk could not be read"), 1u) << sLog;
    EXPECT_EQ(Count(sLog, "Movie INTRO: the file is refused: not a movie file"), 1u) << sLog;
    EXPECT_EQ(Count(sLog, "Movie INTRO ends"), 0u) << sLog;
    EXPECT_EQ(Count(sLog, "ended by the player"), 0u) << sLog;
}

// The sample movie with the data of its first opcode of a number changed at
// an offset.
std::vector<uint8_t> Damaged(uint8_t nOpcode, size_t nOffset, const std::vector<uint8_t>& aData) {
    const SMovieResult& r = Expected("KFSUNRIS").cResult;
    std::vector<uint8_t> a = r.aBytes;
    for (const SMovieOpcodePlace& c : r.aOpcodePlaces) {
        if (c.nOpcode != nOpcode) continue;
        std::copy(aData.begin(), aData.end(), a.begin() + static_cast<ptrdiff_t>(c.nDataAt + nOffset));
        break;
    }
    return a;
}

TEST_F(ProjectorTest, AFrameThatDoesNotDecodeEndsTheMovieWithADecodeError) {
    Start();
    // The first block-coded frame claims a rectangle wider than the movie.
    WriteMovie("override/KFSUNRIS.mve", Damaged(17, 8, {0xFF, 0x7F}));
    Projector()->PlayMovie("KFSUNRIS");
    EXPECT_LT(RenderUntilDone(), 3);
    EXPECT_TRUE(Projector()->m_bDone);
    Projector()->UpdateScreen();
    std::string sLog = Log();
    EXPECT_EQ(Count(sLog, "Movie KFSUNRIS ends on an error: data that does not decode"), 1u) << sLog;
}

TEST_F(ProjectorTest, AMovieWhoseSoundCannotBePlayedShowsEveryPictureSilently) {
    // A sound device the test pulls from, so the movie makes its buffer.
    DirectSoundUseDevicesWithoutOutput(TRUE);
    Start();
    m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_NE(m_pApp->cSoundMixer.GetDirectSound(), nullptr);
    // A sound set-up of 0 Hz, then one of a buffer of 4 GB.
    const std::vector<std::vector<uint8_t>> aSetups = {Damaged(3, 4, {0, 0}), Damaged(3, 6, {0xFF, 0xFF, 0xFF, 0xFF})};
    const size_t nFrames = Expected("KFSUNRIS").cSource.aFrames.size();
    for (const std::vector<uint8_t>& aBytes : aSetups) {
        WriteMovie("override/KFSUNRIS.mve", aBytes);
        Projector()->PlayMovie("KFSUNRIS");
        // A step a frame, and the one that finds the end.
        EXPECT_EQ(RenderUntilDone(), static_cast<int>(nFrames) + 1);
        EXPECT_EQ(CountWrongPixels("KFSUNRIS", nFrames - 1), 0);
        Projector()->UpdateScreen();
    }
    std::string sLog = Log();
    EXPECT_EQ(Count(sLog, "Movie KFSUNRIS: a sound set-up of 0 Hz"), 1u) << sLog;
    EXPECT_EQ(Count(sLog, "Movie KFSUNRIS: a sound set-up of 22050 Hz with a buffer of 6442450940 bytes"), 1u) << sLog;
    EXPECT_EQ(Count(sLog, "Movie KFSUNRIS ends"), 0u) << sLog;
    DirectSoundUseDevicesWithoutOutput(FALSE);
}

// ---------------------------------------------------------------------------
// Subtitles

TEST_F(ProjectorTest, SubtitlesShowFromTheirFrameInTheTablesColourBelowThePicture) {
    Start();
    m_pApp->GetObjectGame()->m_cOptions.m_bDisplayMovieSubtitles = TRUE;
    Projector()->PlayMovie("INTRO");
    ASSERT_NE(g_pMovieSubtitles, nullptr);
    EXPECT_EQ(g_pMovieSubtitles->m_rgbColor, 0xC8F0FFu);
    RECT rBand = {0, 340, 640, 480};
    for (int n = 0; n < 4; n++) Projector()->RenderScreen();
    EXPECT_TRUE(g_pMovieSubtitles->m_sText.IsEmpty());
    EXPECT_TRUE(MarkedRows(rBand, 0).empty());
    Projector()->RenderScreen();
    Projector()->RenderScreen();
    EXPECT_EQ(g_pMovieSubtitles->m_sText, CString("The valley was quiet."));
    std::vector<int> aRows = MarkedRows(rBand, 0);
    ASSERT_FALSE(aRows.empty());
    // One line, centred on the screen, in the table's colour (its glyphs'
    // full strokes) over a black shadow.
    int nLeft = 640, nRight = 0;
    DWORD nBrightest = 0;
    auto sum = [](DWORD v) { return (v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF); };
    for (int y = aRows.front(); y <= aRows.back(); y++) {
        for (int x = 0; x < 640; x++) {
            DWORD v = Pixel(x, y);
            if (v == 0) continue;
            nLeft = std::min(nLeft, x);
            nRight = std::max(nRight, x);
            if (sum(v) > sum(nBrightest)) nBrightest = v;
        }
    }
    EXPECT_NEAR(static_cast<int>((nBrightest >> 16) & 0xFF), 255, 16);
    EXPECT_NEAR(static_cast<int>((nBrightest >> 8) & 0xFF), 240, 16);
    EXPECT_NEAR(static_cast<int>(nBrightest & 0xFF), 200, 16);
    EXPECT_LE(std::abs((nLeft + nRight) / 2 - 320), 3);
    RenderUntilDone();
    EXPECT_EQ(g_pMovieSubtitles, nullptr);
    Projector()->UpdateScreen();
}

TEST_F(ProjectorTest, TheSubtitleBandIsNeverLessThanFourLinesAndLongTextsBreakIntoFour) {
    Start();
    CVidFont& cFont = Projector()->m_font;
    ASSERT_TRUE(cFont.DemandGlyphs());
    int L = cFont.GetLineHeight(TRUE);
    CString aLines[CMOVIESUBTITLES_MAX_LINES];
    CString sLong = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    int n = CMovieSubtitles::BreakLines(cFont, sLong, 120, aLines);
    EXPECT_EQ(n, 4);
    CString sJoined;
    for (int i = 0; i < n; i++) {
        EXPECT_LE(cFont.GetTextWidth(aLines[i], TRUE), 120) << i;
        sJoined += (i > 0 ? " " : "") + aLines[i];
    }
    // The lines are the text's words in order, broken at spaces; what does
    // not fit in four lines is left out.
    EXPECT_EQ(sLong.Find(sJoined), 0);
    EXPECT_LT(sJoined.GetLength(), sLong.GetLength());
    // A word wider than the room is cut, the lines still within it.
    n = CMovieSubtitles::BreakLines(cFont, "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 60, aLines);
    EXPECT_EQ(n, 4);
    for (int i = 0; i < n; i++) EXPECT_LE(cFont.GetTextWidth(aLines[i], TRUE), 60) << i;
    EXPECT_EQ(CMovieSubtitles::BreakLines(cFont, "Short.", 300, aLines), 1);
    cFont.ReleaseGlyphs();

    // A picture reaching the screen's bottom: the text still gets four lines
    // above it.
    Projector()->PlayMovie("INTRO");
    CMovieSubtitles cTrack(nullptr);
    cTrack.m_sText = "Low";
    FillBack(0);
    cTrack.Render(0, 480, 640, 0);
    std::vector<int> aRows = MarkedRows({0, 0, 640, 480}, 0);
    ASSERT_FALSE(aRows.empty());
    EXPECT_GE(aRows.front(), 480 - 4 * L);
    EXPECT_LT(aRows.back(), 480);
    RenderUntilDone();
    Projector()->UpdateScreen();
}

TEST(MovieSubtitleTrack, EachItemShowsFromItsFrameAndTheLastTextStays) {
    CMovieSubtitle* pItems = new CMovieSubtitle[3];
    pItems[0] = {2, "first"};
    pItems[1] = {4, "second"};
    pItems[2] = {0, ""};
    CMovieSubtitles cTrack(pItems);
    std::vector<std::string> aShown;
    for (int n = 0; n < 6; n++) {
        cTrack.NextFrame();
        aShown.push_back(static_cast<LPCSTR>(cTrack.m_sText));
    }
    EXPECT_EQ(aShown, (std::vector<std::string>{"", "first", "first", "second", "second", "second"}));
    cTrack.Reset();
    EXPECT_TRUE(cTrack.m_sText.IsEmpty());
    EXPECT_EQ(cTrack.m_nFrame, 0);
    // A track without items counts frames and shows nothing.
    CMovieSubtitles cEmpty(nullptr);
    cEmpty.NextFrame();
    EXPECT_EQ(cEmpty.m_nFrame, 1);
    EXPECT_TRUE(cEmpty.m_sText.IsEmpty());
}

TEST(MoviePalettes, ACountOfZeroChangesNeitherTableAndOpenGlEntriesAreBytes) {
    BYTE aPalette[768];
    for (int i = 0; i < 768; i++) aPalette[i] = static_cast<BYTE>(i % 64);
    for (int i = 0; i < 256; i++) g_movieColorTable3d[i] = 0x12345678;
    OnMoviePalette3d(aPalette, 10, 0);
    EXPECT_EQ(g_movieColorTable3d[10], 0x12345678u);
    OnMoviePalette3d(aPalette, 10, 1);
    // Entry 10: red 30, green 31, blue 32, each shifted up by 2 into its byte.
    EXPECT_EQ(g_movieColorTable3d[10], (30u << 2) | (31u << 10) | (32u << 18));
    EXPECT_EQ(g_movieColorTable3d[11], 0x12345678u);
}

TEST(MovieSwitch, TheCommandLineNamesAMovieAfterPlusMovie) {
    EXPECT_EQ(CKestraProjector::MovieFromCommandLine(" +movie INTRO"), CString("INTRO"));
    EXPECT_EQ(CKestraProjector::MovieFromCommandLine("-x +movie KFSUNRIS -y"), CString("KFSUNRIS"));
    EXPECT_EQ(CKestraProjector::MovieFromCommandLine("+movies INTRO"), CString(""));
    EXPECT_EQ(CKestraProjector::MovieFromCommandLine(""), CString(""));
    EXPECT_TRUE(CKestraProjector::IsMovieName("AB_1-#"));
    EXPECT_FALSE(CKestraProjector::IsMovieName("A.B"));
    EXPECT_FALSE(CKestraProjector::IsMovieName("A\\B"));
}

// The movie effect plays its movie on this screen; one of a name that no
// movie has changes nothing.
TEST_F(ProjectorTest, TheMovieEffectPlaysItsMovieAndEnds) {
    Start();
    for (const char* szName : {"NOSUCH", "INTRO"}) {
        ITEM_EFFECT e;
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 152);
        memcpy(e.res, szName, strlen(szName));
        CGameEffect* p = CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1});
        EXPECT_TRUE(p->ApplyEffect(nullptr));
        EXPECT_TRUE(p->m_done);
        delete p;
        EXPECT_EQ(Playing(), std::string(szName) == "INTRO") << szName;
    }
    RenderUntilDone();
}

}  // namespace
