// Loading "quorvel.ini" into the main form and writing it back: defaults,
// key order, the conversions of single keys, and the rules that loading sets
// off.
#include "ConfigFixture.h"

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Label.h"
#include "PageControl.h"
#include "TrackBar.h"
#include "UpDown.h"

namespace {

// The names double as text for KeysOf, which compares whole header lines, so they have to match
// the written file in case and blanks.
const char GO[] = "Game Options";
const char PO[] = "Program Options";
const char CF[] = "Config";

// The keys of a section in the order the file holds them.
std::vector<std::string> KeysOf(const std::string& sText, const std::string& sSection) {
    std::vector<std::string> keys;
    std::istringstream lines(sText);
    std::string sLine;
    bool bIn = false;
    while (std::getline(lines, sLine)) {
        // Each header switches bIn on or off, which ends a section without looking ahead. The
        // header must be the whole line: "[Config] " with a trailing blank would not count as
        // "[Config]".
        if (!sLine.empty() && sLine[0] == '[') {
            bIn = sLine == "[" + sSection + "]";
        } else if (bIn && sLine.find('=') != std::string::npos) {
            keys.push_back(sLine.substr(0, sLine.find('=')));
        }
    }
    return keys;
}

TEST_F(CConfigFolder, EmptyFolderSavesEveryDefaultInOrder) {
    ASSERT_TRUE(Form().SaveSettings());
    // The maps sort their keys, so the order of these rows means nothing; entry i belongs to
    // section i of apszSections. The order in the file is checked by the lists further down.
    const std::map<std::string, std::string> expected[3] = {
        {{"Difficulty Level", "3"},
         {"Nightmare Mode", "0"},
         {"Critical Hit Screen Shake", "1"},
         {"Show Quest XP", "0"},
         {"Cheats", "0"},
         {"3E Thief Sneak Attack", "0"},
         {"Heal Party on Rest", "1"},
         {"Maximum HP", "1"},
         {"Environmental Audio", "0"},
         {"Attack Sounds", "1"},
         {"Footsteps", "1"},
         {"Always Dither", "1"},
         {"Weather", "1"},
         {"Static Animations", "1"},
         {"Translucent Blts", "1"},
         {"Tiles Precache Percent", "50"}},
        {{"Path Search Nodes", "32000"},
         {"Maximum Frame Rate", "30"},
         {"Display Movie Subtitles", "0"},
         {"Volume Ambients", "100"},
         {"NT Smooth Sound", "0"},
         {"Resolution", "800"},
         {"BitsPerPixel", "16"},
         {"Full Screen", "1"},
         {"SoftBlt", "0"},
         {"SoftMirrorBlt", "0"},
         {"SoftSrcKeyBlt", "0"},
         {"3D Acceleration", "0"},
         {"GLSetup Driver", "-1"},
         {"16Bit Textures", "1"},
         {"Sprite Mirror", "0"},
         {"Translucent Shadows", "1"}},
        {{"General", "3"}, {"Graphics", "3"}, {"Audio", "3"}, {"Lock", "1"}, {"CacheSize", "175"}},
    };
    const char* const apszSections[3] = {GO, PO, CF};
    for (int i = 0; i < 3; i++) {
        for (const auto& key : expected[i]) {
            // Goes through the expected keys only, so an additional key passes here; in the first
            // two sections the exact list comparisons catch it.
            EXPECT_EQ(Setting(apszSections[i], key.first.c_str()), key.second) << key.first;
        }
    }
    std::string sText = ReadFile("quorvel.ini");
    EXPECT_EQ(KeysOf(sText, GO), (std::vector<std::string>{
                                     "Difficulty Level", "Nightmare Mode", "Critical Hit Screen Shake", "Show Quest XP",
                                     "Cheats", "3E Thief Sneak Attack", "Heal Party on Rest", "Maximum HP",
                                     "Environmental Audio", "Attack Sounds", "Footsteps", "Always Dither", "Weather",
                                     "Static Animations", "Translucent Blts", "Tiles Precache Percent"}));
    EXPECT_EQ(KeysOf(sText, PO),
              (std::vector<std::string>{"Path Search Nodes", "Maximum Frame Rate", "Display Movie Subtitles",
                                        "Volume Ambients", "NT Smooth Sound", "Resolution", "BitsPerPixel",
                                        "Full Screen", "SoftBlt", "SoftMirrorBlt", "SoftSrcKeyBlt", "3D Acceleration",
                                        "GLSetup Driver", "16Bit Textures", "Sprite Mirror", "Translucent Shadows"}));
}

// The game writes "Quorvel.ini"; the utility finds that file under its own
// spelling and keeps the game's other keys.
TEST_F(CConfigFolder, GameSpelledSettingsFileIsReadAndUpdatedInPlace) {
    // The file must exist before the first Form() call, which creates the form and loads it; later
    // calls return that same form until m_pForm is reset. "Mouse Scroll Speed" is a key that the
    // form itself does not write.
    WriteFile("Quorvel.ini", "[Game Options]\nCheats=1\nMouse Scroll Speed=40\n[Program Options]\nResolution=1024\n");
    EXPECT_TRUE(Form().m_pCbCheats->IsChecked());
    EXPECT_TRUE(Form().m_pRbRes1024->IsChecked());
    ASSERT_TRUE(Form().SaveSettings());
    // Tells the two spellings apart only on a file system that respects case; there, a second file
    // would mean that the save passed over the one that was loaded.
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "quorvel.ini"));
    CIniFile game(m_sFolder + "Quorvel.ini");
    EXPECT_EQ(game.ReadString(GO, "Mouse Scroll Speed", ""), "40");
    EXPECT_EQ(game.ReadString(GO, "Cheats", ""), "1");
    EXPECT_EQ(game.ReadString(PO, "Resolution", ""), "1024");
}

// One row of the suite below. The texts are not copied, so the pointers must refer to something
// that lives as long as the program, as literals and the section constants do.
struct CRoundTrip {
    // Also the suffix of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* pszName;
    const char* pszFile;     // the settings file before the form loads it
    const char* pszSection;  // the key whose saved value is checked
    const char* pszKey;
    const char* pszSaved;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CRoundTrip. Without it a failing row would be shown as raw bytes.
void PrintTo(const CRoundTrip& c, std::ostream* pStream) { *pStream << c.pszName; }

class CSettingsRoundTrip : public CConfigFolder, public ::testing::WithParamInterface<CRoundTrip> {};

TEST_P(CSettingsRoundTrip, SavedValue) {
    WriteFile("quorvel.ini", GetParam().pszFile);
    ASSERT_TRUE(Form().SaveSettings());
    EXPECT_EQ(Setting(GetParam().pszSection, GetParam().pszKey), GetParam().pszSaved);
}

// Rows where both values agree show a kept setting, the others a correction. Resolution 1152
// matches no mode and ends as 800; a cache size of 100 or "lots" ends as the default 175. Path
// nodes 12345 become 12300, a multiple of 100. The value 2 counts as on for SoftBlt but as off for
// SoftMirrorBlt. With General=5, Lock=0 and no frame rate of its own, the file yields 24 instead
// of 30. With 3D off, the driver index is saved as -1 and "16Bit Textures" as 1, though the file
// held 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, CSettingsRoundTrip,
    ::testing::Values(
        CRoundTrip{"Resolution2048", "[Program Options]\nResolution=2048\n", PO, "Resolution", "2048"},
        CRoundTrip{"Resolution1152", "[Program Options]\nResolution=1152\n", PO, "Resolution", "800"},
        CRoundTrip{"Resolution640", "[Program Options]\nResolution=640\n", PO, "Resolution", "640"},
        CRoundTrip{"NightmareWithLevel1", "[Game Options]\nNightmare Mode=1\nDifficulty Level=1\n", GO,
                   "Difficulty Level", "5"},
        CRoundTrip{"DifficultyEasy", "[Game Options]\nDifficulty Level=2\n", GO, "Difficulty Level", "2"},
        CRoundTrip{"CacheBelowRange", "[Config]\nCacheSize=100\n", CF, "CacheSize", "175"},
        CRoundTrip{"CacheInRange", "[Config]\nCacheSize=500\n", CF, "CacheSize", "500"},
        CRoundTrip{"CacheNotANumber", "[Config]\nCacheSize=lots\n", CF, "CacheSize", "175"},
        CRoundTrip{"PathNodesBelowRange", "[Program Options]\nPath Search Nodes=1000\n", PO, "Path Search Nodes",
                   "32000"},
        CRoundTrip{"PathNodesRounded", "[Program Options]\nPath Search Nodes=12345\n", PO, "Path Search Nodes",
                   "12300"},
        CRoundTrip{"AmbientsKeptWhileOn", "[Program Options]\nVolume Ambients=60\n", PO, "Volume Ambients", "60"},
        CRoundTrip{"AmbientsOff", "[Program Options]\nVolume Ambients=0\n", PO, "Volume Ambients", "0"},
        CRoundTrip{"GreyedSoftBltIsOn", "[Program Options]\nSoftBlt=2\n", PO, "SoftBlt", "1"},
        CRoundTrip{"GreyedMirrorBltIsOff", "[Program Options]\nSoftMirrorBlt=2\n", PO, "SoftMirrorBlt", "0"},
        CRoundTrip{"Bits24", "[Program Options]\nBitsPerPixel=24\n", PO, "BitsPerPixel", "24"},
        CRoundTrip{"BitsOther", "[Program Options]\nBitsPerPixel=8\n", PO, "BitsPerPixel", "16"},
        CRoundTrip{"Windowed", "[Program Options]\nFull Screen=0\n", PO, "Full Screen", "0"},
        CRoundTrip{"FrameRateKept", "[Program Options]\nMaximum Frame Rate=45\n", PO, "Maximum Frame Rate", "45"},
        CRoundTrip{"FrameRateNotANumber", "[Program Options]\nMaximum Frame Rate=fast\n", PO, "Maximum Frame Rate",
                   "30"},
        CRoundTrip{"FrameRateFromGeneralPreset", "[Config]\nGeneral=5\nLock=0\n", PO, "Maximum Frame Rate", "24"},
        CRoundTrip{"TilesPrecache", "[Game Options]\nTiles Precache Percent=80\n", GO, "Tiles Precache Percent", "80"},
        CRoundTrip{"No3DDriverIndex", "[Program Options]\n3D Acceleration=0\nGLSetup Driver=1\n", PO, "GLSetup Driver",
                   "-1"},
        CRoundTrip{"No3DTextures", "[Program Options]\n3D Acceleration=0\n16Bit Textures=0\n", PO, "16Bit Textures",
                   "1"}),
    [](const ::testing::TestParamInfo<CRoundTrip>& info) { return std::string(info.param.pszName); });

TEST_F(CConfigFolder, HardestModeFromFileLocksTheSliderAtTheTop) {
    WriteFile("quorvel.ini", "[Game Options]\nNightmare Mode=1\nDifficulty Level=1\n");
    EXPECT_TRUE(Form().m_pCbDiffNightmare->IsChecked());
    // Slider positions are not the saved levels: this same text is saved as level 5 in the
    // NightmareWithLevel1 row.
    EXPECT_EQ(Form().m_pTbDifficulty->GetPosition(), 1);
    EXPECT_FALSE(Form().m_pTbDifficulty->IsEnabled());
    EXPECT_TRUE(m_lMessages.empty());
}

TEST_F(CConfigFolder, ResolutionAboveThousandUnlocksTheLargeModes) {
    WriteFile("quorvel.ini", "[Program Options]\nResolution=1152\n");
    // 1152 lies above 1000, so it unlocks the large modes, yet it matches no button, so 800 is
    // checked instead.
    EXPECT_TRUE(Form().m_pRbRes800->IsChecked());
    EXPECT_TRUE(Form().m_pCbResUnlock->IsChecked());
    EXPECT_TRUE(Form().m_pRbRes2048->IsEnabled());
}

TEST_F(CConfigFolder, CacheBelowRangeShowsDefaultButTypedValueIsSavedAsTyped) {
    WriteFile("quorvel.ini", "[Config]\nCacheSize=100\n");
    EXPECT_EQ(Form().m_pEbCache->GetText(), "175");
    // The range is applied when the file is loaded, not when saving: 100 from the file turned into
    // 175 above, while 100 typed afterwards goes out unchanged.
    Form().m_pEbCache->SetText("100");
    ASSERT_TRUE(Form().SaveSettings());
    EXPECT_EQ(Setting(CF, "CacheSize"), "100");
}

TEST_F(CConfigFolder, AmbientSoundsCheckedAgainSavesFullVolume) {
    WriteFile("quorvel.ini", "[Program Options]\nVolume Ambients=0\n");
    EXPECT_FALSE(Form().m_pCbAmbientSounds->IsChecked());
    // A loaded 0 unchecks the box and leaves no earlier volume to return to, so checking it saves
    // 100. A file value such as 60 is kept while the box stays on, as the AmbientsKeptWhileOn row
    // shows.
    Form().m_pCbAmbientSounds->Click();
    ASSERT_TRUE(Form().SaveSettings());
    EXPECT_EQ(Setting(PO, "Volume Ambients"), "100");
}

TEST_F(CConfigFolder, OpenGLWithoutDriverIsRefusedAtLoadAndByClick) {
    WriteFile("quorvel.ini", "[Program Options]\n3D Acceleration=1\n");
    EXPECT_FALSE(Form().m_pCbEnable3D->IsChecked());
    // This message comes from loading, inside the first Form() call; the click below adds the
    // second. No driver was added, so both attempts fail. Without a language file the text is the
    // message's own key.
    ASSERT_EQ(m_lMessages.size(), 1u);
    EXPECT_EQ(m_lMessages[0], "msgNoOpenGL");
    EXPECT_EQ(m_lTypes[0], MESSAGE_DLG_ERROR);
    Form().m_pCbEnable3D->Click();
    EXPECT_FALSE(Form().m_pCbEnable3D->IsChecked());
    EXPECT_FALSE(Form().m_pCbGLDrivers->IsEnabled());
    EXPECT_EQ(m_lMessages.size(), 2u);
}

TEST_F(CConfigFolder, OpenGLForcesThirtyTwoBitsAndClearsTheSoftwareBlits) {
    AddDriver("a");
    AddDriver("b");
    WriteFile("quorvel.ini",
              "[Program Options]\nBitsPerPixel=16\nSoftBlt=1\n3D Acceleration=1\nGLSetup Driver=1\n"
              "16Bit Textures=1\n");
    CFrmMain& form = Form();
    EXPECT_TRUE(form.m_pRbColor32bit->IsChecked());
    EXPECT_FALSE(form.m_pRbColor16bit->IsEnabled());
    EXPECT_FALSE(form.m_pCbSoftBlt->IsChecked());
    EXPECT_FALSE(form.m_pCbSoftBlt->IsEnabled());
    ASSERT_EQ(form.m_pCbGLDrivers->GetItems().size(), 2u);
    EXPECT_EQ(form.m_pCbGLDrivers->GetItemIndex(), 1);
    // The box means the opposite of the key: "16Bit Textures=1" leaves it unchecked, and unchecked
    // is saved as 1 again.
    EXPECT_FALSE(form.m_pCb3D32bitTex->IsChecked());
    ASSERT_TRUE(form.SaveSettings());
    EXPECT_EQ(Setting(PO, "BitsPerPixel"), "32");
    EXPECT_EQ(Setting(PO, "SoftBlt"), "0");
    EXPECT_EQ(Setting(PO, "GLSetup Driver"), "1");
    EXPECT_EQ(Setting(PO, "16Bit Textures"), "1");

    // Switching it off hands the colour depths back by the chosen resolution.
    form.m_pCbEnable3D->Click();
    EXPECT_TRUE(form.m_pRbColor16bit->IsEnabled());
    EXPECT_EQ(form.m_pCbGLDrivers->GetItemIndex(), -1);
    ASSERT_TRUE(form.SaveSettings());
    EXPECT_EQ(Setting(PO, "GLSetup Driver"), "-1");
}

TEST_F(CConfigFolder, DisplayWithoutAModeDisablesItsButtons) {
    // The first index selects the colour depth and the second the resolution: clearing row 1 takes
    // away the 24-bit button, while clearing entry 5 of row 0 takes away 2048 at the default 16
    // bits and leaves 1600. All of this has to be set before Form() creates the window.
    for (bool& b : m_startup.aModes[1]) {
        b = false;
    }
    m_startup.aModes[0][5] = false;
    WriteFile("quorvel.ini", "[Program Options]\nResolution=1024\n");
    EXPECT_FALSE(Form().m_pRbColor24bit->IsEnabled());
    EXPECT_TRUE(Form().m_pRbColor32bit->IsEnabled());
    EXPECT_TRUE(Form().m_pRbRes1600->IsEnabled());
    EXPECT_FALSE(Form().m_pRbRes2048->IsEnabled());
    // Without unlocking, only the two small modes can be picked.
    Form().m_pCbResUnlock->Click();
    // 1024 in the file had unlocked the large modes, so the click locks them. 1024 then goes grey
    // even though it was the loaded choice.
    EXPECT_FALSE(Form().m_pRbRes1024->IsEnabled());
    EXPECT_TRUE(Form().m_pRbRes800->IsEnabled());
}

TEST_F(CConfigFolder, OkWritesBothFilesAndCloses) {
    WriteFile("language.ini", "[Keymap Main]\nInventory=I|Inventory\n");
    Form().m_pBtnOK->Click();
    EXPECT_TRUE(Form().IsClosed());
    EXPECT_EQ(Setting(GO, "Difficulty Level"), "3");
    EXPECT_EQ(CIniFile(m_sFolder + "keymap.ini").ReadString("Keymap", "Inventory", "(missing)"), "");
    EXPECT_NE(ReadFile("keymap.ini").find("Inventory="), std::string::npos);
}

TEST_F(CConfigFolder, CancelWritesNothing) {
    Form().m_pBtnCancel->Click();
    EXPECT_TRUE(Form().IsClosed());
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "quorvel.ini"));
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "keymap.ini"));
}

TEST_F(CConfigFolder, FailedWriteIsReportedAndTheFormStaysOpen) {
    // A folder under the file's name makes opening it for writing fail, even for a user who may
    // write everywhere.
    std::filesystem::create_directory(m_sFolder + "quorvel.ini");
    Form().m_pBtnOK->Click();
    EXPECT_FALSE(Form().IsClosed());
    ASSERT_EQ(m_lMessages.size(), 1u);
    EXPECT_NE(m_lMessages[0].find("quorvel.ini"), std::string::npos);
    // The settings are written first, and their failure stops the button's work before the key
    // map.
    EXPECT_FALSE(std::filesystem::exists(m_sFolder + "keymap.ini"));
}

TEST_F(CConfigFolder, KeymapSwitchHidesGeneralAndGraphicsPages) {
    // The switch takes effect only with a further argument; alone, as in the next test, it hides
    // nothing. The arguments must be set before the form is created.
    m_startup.lArguments = {"-keymap", "x"};
    EXPECT_FALSE(Form().m_pTsGeneral->IsTabVisible());
    EXPECT_FALSE(Form().m_pTsGraphics->IsTabVisible());
    EXPECT_TRUE(Form().m_pTsGameplay->IsTabVisible());
    EXPECT_TRUE(Form().m_pTsKeyboard->IsTabVisible());
    EXPECT_EQ(Form().m_pPcMain->GetActivePage(), Form().m_pTsGameplay);
}

TEST_F(CConfigFolder, KeymapSwitchAloneShowsEveryPage) {
    m_startup.lArguments = {"-keymap"};
    for (CTabSheet* pPage : Form().m_pPcMain->GetPages()) {
        EXPECT_TRUE(pPage->IsTabVisible()) << pPage->GetName();
    }
    EXPECT_EQ(Form().m_pPcMain->GetActivePage(), Form().m_pTsGeneral);
}

}  // namespace
