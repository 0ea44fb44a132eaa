// The game application: its program options, the slots it answers and its
// start-up.
#include <cstring>

#include "GameSettings.h"
#include "KestraAppFixture.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "WinSystem.h"
#include "base/TkUtil.h"
#include "game/VntGame.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenStartUp.h"
#include "video/TkVideo.h"

namespace {

// These tests run the game application against a small Quorvel.ini written by each test and
// compare its fields, the globals it sets and the file it writes back. The file has to be there
// before a CKestraTalvik is built, because the constructor already reads it; getters and savers
// called later work on the file as it is by then. SetUp notes the desktop's width and depth, since
// both can override the windowed mode a test asks for. The last fixtures start the whole
// application under a pretended memory size, which has to be set before that start.
class KestraTalvikTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        m_nDesktopWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        m_bDesktopDeep = GetDesktopBitDepth() >= 16;
    }
    // The default -12345 marks a key that is absent, so a test can tell "not written" from a
    // stored 0. The API returns an unsigned number, and the cast to LONG makes the marker negative
    // again. The ".\\" keeps the lookup in the current folder; a bare file name would be looked
    // for in the Windows directory.
    LONG IniInt(const char* szSection, const char* szKey, int nDefault = -12345) {
        return static_cast<LONG>(GetPrivateProfileIntA(szSection, szKey, nDefault, ".\\Quorvel.ini"));
    }
    int m_nDesktopWidth = 0;
    bool m_bDesktopDeep = true;
};

TEST_F(KestraTalvikTest, TheConstructorReadsTheProgramOptions) {
    if (!m_bDesktopDeep) GTEST_SKIP() << "the desktop forces full screen";
    WriteFile("Quorvel.ini",
              "[Program Options]\nFull Screen=0\nResolution=640\nDisplay Frequency=59\nSoftBltFast=1\n"
              "Strref On=1\nUse Mirror FX=0\nScreen Position X=12\n");
    CKestraTalvik app;
    EXPECT_EQ(app.m_bFullScreen, 0);
    EXPECT_EQ(app.m_bFullScreenRequested, 0);
    // The cap is not the file's number as it stands: 59 is taken as 60.
    EXPECT_EQ(g_nRefreshRateCap, 60u);
    EXPECT_EQ(g_nScreenWidth, 640);
    EXPECT_EQ(g_nScreenHeight, 480);
    EXPECT_EQ(app.cVideo.cSoftBlt.m_bSoftBltFast, 1);
    EXPECT_EQ(app.cVideo.cSoftBlt.m_bSoftBlt, 0);
    EXPECT_TRUE(g_bStrrefOn);
    EXPECT_FALSE(g_bUseMirrorFx);
    EXPECT_EQ(app.m_nWindowX, 12);
    // Only X is in the file, so Y falls back to the middle of the usable desktop: with 1040 usable
    // lines, (1040 - 480) / 2 = 280.
    EXPECT_EQ(app.m_nWindowY, (GetSystemMetrics(SM_CYFULLSCREEN) - 480) / 2);
    EXPECT_EQ(app.m_nQuitBoxType, 292);
    EXPECT_EQ(app.m_strrefQuit, 20186);
    EXPECT_EQ(g_pKestraTalvik, &app);
    EXPECT_EQ(g_pTalvik, &app);
    EXPECT_EQ(s_nMessageBoxes, 0);
}

TEST_F(KestraTalvikTest, AResolutionAsWideAsTheDesktopForcesFullScreen) {
    // The width equals the desktop's exactly, which is the edge of the rule: on a desktop 1920
    // wide, Resolution=1920 already overrides Full Screen=0.
    WriteFile("Quorvel.ini", "[Program Options]\nFull Screen=0\nResolution=" + std::to_string(m_nDesktopWidth) + "\n");
    CKestraTalvik app;
    EXPECT_EQ(app.m_bFullScreen, 1);
    EXPECT_TRUE(app.m_bForceFullScreen);
}

TEST_F(KestraTalvikTest, AFontNameSwitches3dOffWithOneMessage) {
    WriteFile("Quorvel.ini", "[Program Options]\nFont Name=Courier\n3D Acceleration=1\n");
    CKestraTalvik app;
    // The file asks for both, and the font name wins over 3D Acceleration=1; the name itself is
    // still kept.
    EXPECT_FALSE(app.cVideo.m_b3dAccelerated);
    EXPECT_EQ(s_nMessageBoxes, 1);
    EXPECT_STREQ(static_cast<LPCSTR>(app.m_sFontName), "Courier");
}

TEST_F(KestraTalvikTest, LoadOptionsRepairsValuesOutOfRangeIntoTheGameObject) {
    // Values out of range are replaced, not clamped to the nearest limit: music -5 becomes 100
    // rather than 0, and movie 101 becomes 85 rather than 100. The sound effects' 40 is in range
    // and stays.
    WriteFile("Quorvel.ini",
              "[Program Options]\nTooltips=100\nVolume Music=-5\nVolume Movie=101\nVolume SFX=40\n"
              "Display Movie Subtitles=1\nSingle Media=1\nTranslucent Shadows=0\n");
    CKestraTalvik app;
    // LoadOptions stores into this object's m_cOptions, so it must exist before the call.
    app.m_pObjectGame = new CVntGame();
    app.LoadOptions();
    const CGameOptions& o = app.m_pObjectGame->m_cOptions;
    EXPECT_EQ(o.m_nTooltips, 30);
    EXPECT_EQ(o.m_nVolumeMusic, 100);
    EXPECT_EQ(o.m_nVolumeMovie, 85);
    EXPECT_EQ(o.m_nVolumeSFX, 40);
    EXPECT_TRUE(o.m_bDisplayMovieSubtitles);
    EXPECT_FALSE(o.m_bTranslucentShadows);
    EXPECT_FALSE(g_bTranslucentShadows);
    EXPECT_EQ(app.m_nSingleMedia, 1);
}

TEST_F(KestraTalvikTest, TheMovieVolumeFallsWithTheSquareOfTheDistanceFromFull) {
    CKestraTalvik app;
    app.m_pObjectGame = new CVntGame();
    // The result is -(100 - volume) squared: 85 gives -(15 * 15) = -225, and 0 gives -(100 * 100)
    // = -10000.
    const LONG aCases[][2] = {{100, 0}, {85, -225}, {0, -10000}};
    for (const auto& c : aCases) {
        app.m_pObjectGame->m_cOptions.m_nVolumeMovie = c[0];
        EXPECT_EQ(app.GetMovieVolume(), c[1]);
    }
}

TEST_F(KestraTalvikTest, LeavingFromAWindowStoresItsPositionAndFromFullScreenTheDepth) {
    if (!m_bDesktopDeep) GTEST_SKIP() << "the desktop forces full screen";
    WriteFile("Quorvel.ini", "[Program Options]\nFull Screen=0\nResolution=640\n");
    {
        // The inner scope destroys the application before the file is read, so the checks see what
        // SaveOptions and the destructor have both left there.
        CKestraTalvik app;
        app.m_nWindowX = 33;
        app.m_nWindowY = 44;
        app.SaveOptions();
    }
    EXPECT_EQ(IniInt("Program Options", "Screen Position X"), 33);
    EXPECT_EQ(IniInt("Program Options", "Screen Position Y"), 44);
    // The marker comes back: a windowed run writes no depth.
    EXPECT_EQ(IniInt("Program Options", "BitsPerPixel"), -12345);
    EXPECT_EQ(IniInt("Program Options", "Resolution"), 640);
    // Neither this key nor the next was in the file; saving writes out the values in use as well.
    EXPECT_EQ(IniInt("Program Options", "Maximum Frame Rate"), 30);
    EXPECT_EQ(IniInt("Program Options", "Path Search Nodes"), 32000);

    // This replaces the whole file. Were the position saved above still in it, the last check
    // would find 33 instead of the marker.
    WriteFile("Quorvel.ini", "[Program Options]\nFull Screen=1\n");
    {
        CKestraTalvik app;
        app.SaveOptions();
    }
    EXPECT_EQ(IniInt("Program Options", "BitsPerPixel"), 16);
    EXPECT_EQ(IniInt("Program Options", "Screen Position X"), -12345);
}

TEST_F(KestraTalvikTest, TheDestructorWritesStrrefOnEvenWhenNothingChanged) {
    // No SaveOptions is called, so the 0 read below, in place of the marker, can only come from
    // the application's own life and end.
    WriteFile("Quorvel.ini", "");
    { CKestraTalvik app; }
    EXPECT_EQ(IniInt("Program Options", "Strref On"), 0);
}

TEST_F(KestraTalvikTest, TogglingFullScreenWritesWhatItIsAskedTo) {
    if (!m_bDesktopDeep) GTEST_SKIP() << "the desktop forces full screen";
    WriteFile("Quorvel.ini", "[Program Options]\nFull Screen=0\nResolution=640\n");
    CKestraTalvik app;
    app.m_nWindowX = 7;
    app.m_nWindowY = 8;
    // The result is the new mode, and the argument says whether the file follows. The four calls
    // return 1, 0, 1, 0; the second passes FALSE, so the file still says 1 after it. Going to full
    // screen also stores the window's position.
    EXPECT_EQ(app.ToggleFullScreen(TRUE), 1);
    EXPECT_EQ(IniInt("Program Options", "Full Screen"), 1);
    EXPECT_EQ(IniInt("Program Options", "Screen Position X"), 7);
    EXPECT_EQ(app.ToggleFullScreen(FALSE), 0);
    EXPECT_EQ(IniInt("Program Options", "Full Screen"), 1);
    EXPECT_EQ(app.ToggleFullScreen(TRUE), 1);
    EXPECT_EQ(app.ToggleFullScreen(TRUE), 0);
    EXPECT_EQ(IniInt("Program Options", "Full Screen"), 0);
}

TEST_F(KestraTalvikTest, DepthsAndSoftwareBlitsAreWrittenAsTheyAreSet) {
    CKestraTalvik app;
    // Pairs of the depth asked for and the depth kept: 24 and 32 stay, while 8 and 15 end as 16.
    const WORD aDepths[][2] = {{24, 24}, {32, 32}, {8, 16}, {15, 16}};
    for (const auto& d : aDepths) {
        app.SaveBitsPerPixel(d[0]);
        EXPECT_EQ(app.GetBitsPerPixel(), d[1]);
    }
    app.SetSoftMirrorBlt(0, 0);
    EXPECT_EQ(IniInt("Program Options", "SoftMirrorBlt"), 0);
    // Both setters write their key, but just the later one leaves this flag set, so the check for
    // FALSE has to come before that call.
    EXPECT_FALSE(app.cVideo.cSoftBlt.m_bSettingsChanged);
    app.SetSoftBlt(1, 1);
    EXPECT_EQ(IniInt("Program Options", "SoftBlt"), 1);
    EXPECT_EQ(app.cVideo.cSoftBlt.m_bSoftBlt, 1);
    EXPECT_TRUE(app.cVideo.cSoftBlt.m_bSettingsChanged);
}

TEST_F(KestraTalvikTest, MatchmakingSettingsComeFromTheFile) {
    CKestraTalvik app;
    // The port counts only when Enabled reads as 1; 2 or a missing key gives 0. 65537 is 65536 +
    // 1, so its low 16 bits are 1 and it passes.
    const char* aFiles[][2] = {{"[Matchmaker]\nEnabled=1\nPort=6500\n", "6500"},
                               {"[Matchmaker]\nEnabled=2\nPort=6500\n", "0"},
                               {"[Matchmaker]\nEnabled=65537\nPort=6500\n", "6500"},  // taken as 16 bits
                               {"[Matchmaker]\nPort=6500\n", "0"}};
    for (const auto& f : aFiles) {
        // The application is built once and the file changes under it: the getters read the file
        // at each call, not at construction.
        WriteFile("Quorvel.ini", f[0]);
        EXPECT_EQ(std::to_string(app.GetMatchmakingPort()), f[1]) << f[0];
    }
    WriteFile("Quorvel.ini", "[Multiplayer]\nPort=2350\n");
    EXPECT_EQ(app.GetMultiplayerPort(), 2350);
    CString sSecret;
    // The file now holds just a Multiplayer section, so the getter falls back on its own text; the
    // key written next takes precedence over it.
    app.GetMatchmakingSecret(sSecret);
    EXPECT_STREQ(static_cast<LPCSTR>(sSecret), "r7KqZt");
    WriteFile("Quorvel.ini", "[Matchmaker]\nSecret=Zq81Xo\n");
    app.GetMatchmakingSecret(sSecret);
    EXPECT_STREQ(static_cast<LPCSTR>(sSecret), "Zq81Xo");
    CString sName;
    app.GetMatchmakingGameName(sName);
    EXPECT_STREQ(static_cast<LPCSTR>(sName), "qvrvoskem");
    app.GetMatchmakingServerName(sName);
    EXPECT_STREQ(static_cast<LPCSTR>(sName), "127.0.0.1");
    EXPECT_EQ(app.GetMatchmakingServerPort(), 27900);
    WriteFile("Quorvel.ini", "[Matchmaker]\nMaster Server=master.example\nMaster Server Port=27950\n");
    app.GetMatchmakingServerName(sName);
    EXPECT_STREQ(static_cast<LPCSTR>(sName), "master.example");
    EXPECT_EQ(app.GetMatchmakingServerPort(), 27950);
}

TEST_F(KestraTalvikTest, MatchmakingQueriesOfUnknownKindsAreNotAnswered) {
    CKestraTalvik app;
    // Neither start value is one a refusal may leave behind, so the checks prove that both outputs
    // are cleared.
    char* pAnswer = reinterpret_cast<char*>(1);
    int nLength = 5;
    EXPECT_FALSE(app.OnMatchmakingQuery(4, &pAnswer, &nLength));
    EXPECT_EQ(pAnswer, nullptr);
    EXPECT_EQ(nLength, 0);
    // A known kind hands out its text in a buffer of its own, without a
    // terminating zero.
    WriteFile("Quorvel.ini", "[Matchmaker]\nLocation=EU\n");
    ASSERT_TRUE(app.OnMatchmakingQuery(0, &pAnswer, &nLength));
    ASSERT_NE(pAnswer, nullptr);
    // The length is the only end the text has, and the copy is taken before the buffer, which the
    // caller owns, is released with delete[].
    std::string sText(pAnswer, static_cast<size_t>(nLength));
    delete[] pAnswer;
    EXPECT_EQ(sText, "\\gamename\\qvrvoskem\\gamever\\" + std::string(g_sBuildStamp) + "\\location\\EU");
}

TEST_F(KestraTalvikTest, SpecialPacketsAreRecognisedByTypeAndSubtype) {
    CKestraTalvik app;
    // The type is the second byte and the subtype the third, so a packet needs at least three
    // bytes. The other two arrays each change one of them.
    const BYTE aSpecial[] = {0xFF, 'C', 27, 0};
    const BYTE aOther[] = {0xFF, 'C', 2, 0};
    const BYTE aOtherType[] = {0xFF, 'M', 27, 0};
    EXPECT_TRUE(app.IsSpecialMessage(aSpecial, sizeof(aSpecial)));
    EXPECT_FALSE(app.IsSpecialMessage(aOther, sizeof(aOther)));
    EXPECT_FALSE(app.IsSpecialMessage(aOtherType, sizeof(aOtherType)));
    EXPECT_FALSE(app.IsSpecialMessage(aSpecial, 2));
    // The length would be enough here, so it is the null pointer alone that is refused.
    EXPECT_FALSE(app.IsSpecialMessage(nullptr, 3));
}

TEST_F(KestraTalvikTest, HidingTheProgressDisplayResetsTheRecord) {
    CKestraTalvik app;
    app.m_cProgressBar.m_nActionProgress = 5;
    app.m_cProgressBar.m_nActionTarget = 10;
    app.UpdateProgress(1, 0, 5, 10, 1, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(app.m_cProgressBar.m_bShown, 1);
    EXPECT_EQ(app.m_cProgressBar.m_bDisplayMode, 1);
    EXPECT_FALSE(app.m_cProgressScreen.m_bShown);  // no active screen: the display itself stays down
    // The call passes 5 and 10 again, yet the target ends at 0: hiding clears the record instead
    // of storing the arguments.
    app.UpdateProgress(0, 0, 5, 10, 0, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(app.m_cProgressBar.m_bShown, 0);
    EXPECT_EQ(app.m_cProgressBar.m_nActionTarget, 0u);
}

// A screen without a video mode draws its frames and never shows them: the
// window keeps the screen before it.
using KestraScreensTest = KestraAppTest;

TEST_F(KestraScreensTest, EveryScreenHasAVideoModeToShowItsFrames) {
    for (int n = 0; n < KESTRA_NUM_SCREENS; n++) {
        CKestraScreen* pScreen = static_cast<CKestraScreen*>(m_pApp->GetScreen(n));
        // The assertion ends the test before a null screen is dereferenced on the next line.
        ASSERT_NE(pScreen, nullptr) << "screen " << n;
        EXPECT_NE(pScreen->m_pVidMode, nullptr) << "screen " << n;
    }
}

// A machine of less than 31 MB (rated level 1) turns sprite mirroring on at
// start; the settings file then keeps it.
class SmallMachineTest : public KestraAppTest {
protected:
    // The base SetUp starts the application, which rates the memory then, so the pretended size
    // has to come first. The flag is a global and could still be TRUE from an earlier test.
    void SetUp() override {
        g_bSpriteMirror = FALSE;
        PlatformSetFakePhysicalMemory(m_nMemory);
        KestraAppTest::SetUp();
    }
    void TearDown() override {
        KestraAppTest::TearDown();
        PlatformSetFakePhysicalMemory(0);
        g_bSpriteMirror = FALSE;
    }
    // In bytes, about 28.6 MB. It is a member so that a derived fixture can put in another size
    // before SetUp uses it.
    ULONGLONG m_nMemory = 30000000;
};

TEST_F(SmallMachineTest, SpriteMirroringIsTurnedOnAndSaved) {
    EXPECT_EQ(m_pApp->cDimm.GetMemoryLevel(), 1);
    EXPECT_TRUE(g_bSpriteMirror);
    m_pApp->SaveOptions();
    // A missing key would give -1, which is 4294967295 as unsigned, so 1 shows that the key was
    // written.
    EXPECT_EQ(GetPrivateProfileIntA("Program Options", "Sprite Mirror", -1, ".\\Quorvel.ini"), 1u);
}

class LargeMachineTest : public SmallMachineTest {
public:
    // The constructor runs before SetUp, so the new size is in place when it is used. 8 GB does
    // not fit 32 bits, hence the ull.
    LargeMachineTest() { m_nMemory = 8ull << 30; }
};

TEST_F(LargeMachineTest, SpriteMirroringIsLeftAsTheSettingsSay) {
    EXPECT_EQ(m_pApp->cDimm.GetMemoryLevel(), 0);
    EXPECT_FALSE(g_bSpriteMirror);
}

}  // namespace
