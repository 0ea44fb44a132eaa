// Every key of the settings file: its default when absent, values kept as
// read, and the repair of values out of range.

#include <filesystem>
#include <set>

#include "GameSettings.h"
#include "KestraFixture.h"
#include "WinProfile.h"

namespace {

// Checks CGameSettings by writing small settings files into the fixture's folder and comparing
// what the object reads back, or by writing through the object and inspecting the files. A table
// of rows drives the first test, which looks up the entry for each row, reads it by the entry's
// type and at the end requires a row for each setting id. The later tests cover lookup, raw reads
// and defaults given at run time, the stored form of written values, and the session password,
// which has a file of its own. Objects are built on a relative path while the fixture writes the
// same file by name, so the working directory has to be the fixture's folder.
struct SKeyCase {
    const char* szSection;
    const char* szKey;
    const char* szValue;  // null: the key is not in the file
    // Compared only when the entry found for the key is not of text type; rows for text keys put 0
    // here as a filler.
    long nExpected;
    // A text entry needs this set, and an empty string then means that an empty text is expected.
    // Rows for numbers normally leave it null.
    const char* szExpected;  // texts
};

// Short names keep a row on one line. They are the section names as written between the brackets
// of the file, so a changed letter here changes the file that the test writes.
const char* const P = "Program Options";
const char* const G = "Game Options";
const char* const M = "Multiplayer";

// Rows are independent, since each one gets a file of its own, so a key may have as many as its
// rule needs. Limits are tested from both sides: for Path Search Nodes 3999 gives 32000, 4000 and
// 400000 are kept, and 400001 gives 32000 again. A refused value goes back to the default and not
// to the nearest limit, so a Maximum Frame Rate of 61 reads as 30, not 60.
const SKeyCase s_aCases[] = {
    // Program Options
    {P, "Font Name", nullptr, 0, ""},
    {P, "Font Name", "Courier", 0, "Courier"},
    {P, "Double Byte Character Support", nullptr, 0, nullptr},
    {P, "3D Acceleration", nullptr, 0, nullptr},
    {P, "16Bit Textures", nullptr, 0, nullptr},
    {P, "Full Screen", nullptr, 1, nullptr},
    {P, "Full Screen", "0", 0, nullptr},
    {P, "Display Frequency", nullptr, 60, nullptr},
    {P, "Display Frequency", "59", 60, nullptr},
    {P, "Display Frequency", "75", 75, nullptr},
    {P, "Display Frequency", "-1", -1, nullptr},  // unsigned: huge, so not below 60
    {P, "Resolution", nullptr, 800, nullptr},
    {P, "Resolution", "1152", 1152, nullptr},  // the layout, not the reader, turns it into 640
    {P, "Screen Position X", nullptr, 0, nullptr},
    {P, "Screen Position Y", "-20", -20, nullptr},
    {P, "SoftBlt", nullptr, 0, nullptr},
    {P, "SoftBltFast", "1", 1, nullptr},
    {P, "SoftMirrorBlt", nullptr, 0, nullptr},
    {P, "SoftSrcKeyBlt", nullptr, 0, nullptr},
    {P, "SoftSrcKeyBltFast", nullptr, 0, nullptr},
    {P, "Use Mirror FX", nullptr, 1, nullptr},
    {P, "Strref On", nullptr, 0, nullptr},
    {P, "BitsPerPixel", nullptr, 16, nullptr},
    {P, "BitsPerPixel", "32", 32, nullptr},
    {P, "Maximum Frame Rate", nullptr, 30, nullptr},
    {P, "Maximum Frame Rate", "9", 30, nullptr},
    {P, "Maximum Frame Rate", "60", 60, nullptr},
    {P, "Maximum Frame Rate", "61", 30, nullptr},
    {P, "NT Smooth Sound", nullptr, 1, nullptr},
    {P, "Path Search Nodes", nullptr, 32000, nullptr},
    {P, "Path Search Nodes", "3999", 32000, nullptr},
    {P, "Path Search Nodes", "4000", 4000, nullptr},
    {P, "Path Search Nodes", "400000", 400000, nullptr},
    {P, "Path Search Nodes", "400001", 32000, nullptr},
    {P, "Tooltips", nullptr, 30, nullptr},
    {P, "Tooltips", "99", 99, nullptr},
    {P, "Tooltips", "100", 30, nullptr},
    {P, "Tooltips", "-1", 30, nullptr},
    {P, "Tooltips", "2147483647", 2147483647, nullptr},
    {P, "Translucent Shadows", nullptr, 1, nullptr},
    {P, "Gamma Correction", nullptr, 0, nullptr},
    {P, "Gamma Correction", "5", 5, nullptr},
    {P, "Gamma Correction", "6", 0, nullptr},
    {P, "Gamma Correction", "-1", 0, nullptr},
    {P, "Brightness Correction", "40", 40, nullptr},
    {P, "Brightness Correction", "41", 0, nullptr},
    {P, "Backwards Compatible 3d", nullptr, 0, nullptr},
    {P, "Sprite Mirror", nullptr, 0, nullptr},
    {P, "Volume Movie", nullptr, 85, nullptr},
    {P, "Volume Movie", "101", 85, nullptr},
    {P, "Volume Movie", "0", 0, nullptr},
    {P, "Volume Music", nullptr, 100, nullptr},
    {P, "Volume Music", "-5", 100, nullptr},
    {P, "Volume Voices", "50", 50, nullptr},
    {P, "Volume Ambients", "200", 100, nullptr},
    {P, "Volume SFX", nullptr, 100, nullptr},
    {P, "Display Movie Subtitles", nullptr, 0, nullptr},
    {P, "Single Media", nullptr, 0, nullptr},
    {P, "Use GLSetup", nullptr, 1, nullptr},
    {P, "GLSetup Driver", nullptr, 0, nullptr},
    {P, "Console Word", nullptr, 0, ""},
    {P, "Console Word", "F2B49ACF65E0", 0, "F2B49ACF65E0"},
    // Game Options
    {G, "Tiles Precache Percent", nullptr, 100, nullptr},
    {G, "Tiles Precache Percent", "300", 100, nullptr},
    {G, "Tiles Precache Percent", "-1", 100, nullptr},
    {G, "Tiles Precache Percent", "40", 40, nullptr},
    {G, "Translucent Blts", nullptr, 1, nullptr},
    {G, "Maximum HP", nullptr, 0, nullptr},
    {G, "Pause On Trap", nullptr, 0, nullptr},
    {G, "Environmental Audio", nullptr, 1, nullptr},
    {G, "Cheats", nullptr, 0, nullptr},
    {G, "Vessik Type", nullptr, 0, nullptr},
    {G, "Tovani Range", nullptr, 1, nullptr},
    {G, "Footsteps", nullptr, 1, nullptr},
    {G, "Mouse Scroll Speed", nullptr, 28, nullptr},
    {G, "Mouse Scroll Speed", "-1", 28, nullptr},
    {G, "Mouse Scroll Speed", "5", 28, nullptr},
    {G, "Mouse Scroll Speed", "6", 6, nullptr},
    {G, "Mouse Scroll Speed", "51", 28, nullptr},
    {G, "GUI Feedback Level", nullptr, 5, nullptr},
    {G, "GUI Feedback Level", "0", 5, nullptr},
    {G, "Locator Feedback Level", nullptr, 3, nullptr},
    {G, "Locator Feedback Level", "6", 3, nullptr},
    {G, "Bored Timeout", nullptr, 3000, nullptr},
    {G, "Bored Timeout", "0", 3000, nullptr},
    {G, "Bored Timeout", "-5", -5, nullptr},
    {G, "Always Dither", nullptr, 1, nullptr},
    {G, "Subtitles", nullptr, 0, nullptr},
    {G, "Keyboard Scroll Speed", nullptr, 36, nullptr},
    {G, "Keyboard Scroll Speed", "17", 36, nullptr},
    {G, "Keyboard Scroll Speed", "150", 150, nullptr},
    {G, "Command Sounds Frequency", nullptr, 2, nullptr},
    {G, "Command Sounds Frequency", "4", 2, nullptr},
    {G, "Selection Sounds Frequency", nullptr, 3, nullptr},
    {G, "Selection Sounds Frequency", "0", 3, nullptr},
    {G, "Effect Text Level", nullptr, 62, nullptr},
    {G, "Infravision", nullptr, 0, nullptr},
    {G, "Weather", nullptr, 1, nullptr},
    {G, "Tutorial State", nullptr, 1, nullptr},
    {G, "Tutorial State", "2", 1, nullptr},
    {G, "Attack Sounds", "0", 0, nullptr},
    {G, "Attack Sounds", "-1", 1, nullptr},
    {G, "Auto Pause State", nullptr, 0, nullptr},
    {G, "Auto Pause Center", nullptr, 1, nullptr},
    {G, "Difficulty Level", nullptr, 3, nullptr},
    {G, "Difficulty Level", "0", 3, nullptr},
    {G, "Difficulty Level", "5", 5, nullptr},
    {G, "Difficulty Level", "-1", 3, nullptr},  // signed: below 1
    {G, "Quick Item Mapping", nullptr, 1, nullptr},
    {G, "Quick Item Mapping", "7", 1, nullptr},
    {G, "Terrain Hugging", nullptr, 0, nullptr},
    {G, "Show Character HP", nullptr, 0, nullptr},
    {G, "Gravity Is Down", nullptr, 0, nullptr},
    {G, "Show Quest XP", nullptr, 0, nullptr},
    {G, "Static Animations", nullptr, 1, nullptr},
    {G, "Critical Hit Screen Shake", nullptr, 1, nullptr},
    {G, "3E Thief Sneak Attack", nullptr, 0, nullptr},
    {G, "Suppress Extra Difficulty Damage", nullptr, 0, nullptr},
    {G, "Nightmare Mode", nullptr, 0, nullptr},
    {G, "Output Full Detailed Description", nullptr, 0, nullptr},
    {G, "Inventory Pause Warning", nullptr, 0, nullptr},
    // Multiplayer
    {M, "Default Permissions", nullptr, 0, ""},
    {M, "Default Permissions", "10101010", 0, "10101010"},
    {M, "Default Permissions", "1010", 0, ""},
    {M, "Default Permissions", "101010101010", 0, ""},  // cut to the buffer, still not 8
    {M, "Restrict Stores", nullptr, 0, nullptr},
    {M, "Import Character", nullptr, 7, nullptr},
    {M, "Client Timeout", nullptr, 200, nullptr},
    {M, "Client Timeout", "30", 200, nullptr},
    {M, "Client Timeout", "31", 31, nullptr},
    {M, "Client Timeout", "9999", 9999, nullptr},
    {M, "Client Timeout", "10000", 200, nullptr},
    {M, "Join Timeout", nullptr, 60, nullptr},
    {M, "Join Timeout", "4", 60, nullptr},
    {M, "Join Timeout", "5", 5, nullptr},
    {M, "Join Timeout", "9999", 9999, nullptr},
    {M, "Join Timeout", "10000", 60, nullptr},
    {M, "Port", nullptr, 0, nullptr},
    {M, "Session Name", nullptr, 0, ""},
    {M, "Session Password", nullptr, 0, ""},
    {M, "Player Name", "Ysolde", 0, "Ysolde"},
    {M, "TCP/IP Address", nullptr, 0, ""},
    {M, "Phone Number", nullptr, 0, ""},
    {M, "Modem Selected", nullptr, 0, ""},
    {M, "Last Protocol Used", nullptr, 0, ""},
    {M, "Serial Port", nullptr, 1, nullptr},
    {M, "Serial Baud", nullptr, 38400, nullptr},
    {M, "AsyncEnumeration", nullptr, 0, "0"},
    // Other sections
    {"Config", "CacheSize", nullptr, 175, nullptr},
    {"Config", "CacheSize", "100", 175, nullptr},
    {"Config", "CacheSize", "2147", 2147, nullptr},
    {"Matchmaker", "Enabled", nullptr, 0, nullptr},
    {"Matchmaker", "Port", nullptr, 0, nullptr},
    {"Matchmaker", "Location", nullptr, 0, "US"},
    {"Matchmaker", "Secret", nullptr, 0, "r7KqZt"},
    {"Matchmaker", "Secret", "", 0, "r7KqZt"},
    {"Matchmaker", "Secret", "hX2pLm", 0, "hX2pLm"},
    {"Matchmaker", "Master Server", nullptr, 0, "127.0.0.1"},
    {"Matchmaker", "Master Server", "", 0, "127.0.0.1"},
    {"Matchmaker", "Master Server", "master.example", 0, "master.example"},
    {"Matchmaker", "Master Server Port", nullptr, 27900, nullptr},
    {"Matchmaker", "Master Server Port", "27901", 27901, nullptr},
    {"Matchmaker", "Master Server Port", "0", 27900, nullptr},
    {"Matchmaker", "Master Server Port", "65536", 27900, nullptr},
    {"RogerWilco", "Enabled", nullptr, 0, nullptr},
};

using GameSettingsTest = KestraFolderTest;

// Each row becomes a file with one section and at most one key, which is then read through the
// entry's own type. A failed ASSERT ends the whole table at that row, while a failed EXPECT lets
// the remaining rows run.
TEST_F(GameSettingsTest, EveryKeyReadsItsDefaultItsValueAndRepairsValuesOutOfRange) {
    // Ids of the entries that the rows reached. A set, because several rows may share a key.
    std::set<int> aCovered;
    // One object serves all the rows, so a value remembered from an earlier file would show up as
    // a failure: Font Name is first read as absent and in the next row as Courier.
    CGameSettings cSettings(".\\Quorvel.ini");
    for (const SKeyCase& c : s_aCases) {
        // The checks below are the same lines for each row, so the trace is what tells which row
        // failed. The null test matters because a null pointer can't be appended to a std::string.
        SCOPED_TRACE(std::string(c.szSection) + "/" + c.szKey + " = " + (c.szValue ? c.szValue : "(absent)"));
        const SGameSetting* pEntry = CGameSettings::FindEntry(c.szSection, c.szKey);
        // The entry is dereferenced from here on, so a misspelt section or key in a row has to
        // stop the test at this point.
        ASSERT_NE(pEntry, nullptr);
        aCovered.insert(pEntry->m_eId);
        // The section heading is written even when the key is absent, so those rows test a missing
        // key within an existing section. An empty value still writes the key with nothing after
        // the equals sign, which is a different case from null.
        std::string sFile = "[" + std::string(c.szSection) + "]\n";
        if (c.szValue != nullptr) sFile += std::string(c.szKey) + "=" + c.szValue + "\n";
        // Replaces the whole file, so the key of the previous row can't leak into this one.
        WriteFile("Quorvel.ini", sFile);
        (void)system(("rm -f '" + PathOf(GAMESETTINGS_PRIVATE_FILE) + "'").c_str());
        // The entry decides which reader is used, not the row; a row with its expectation in the
        // wrong field therefore fails instead of choosing the other reader.
        if (pEntry->m_eType == SETTINGTYPE_TEXT) {
            ASSERT_NE(c.szExpected, nullptr);
            EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(pEntry->m_eId)), c.szExpected);
        } else {
            EXPECT_EQ(cSettings.ReadInt(pEntry->m_eId), c.nExpected);
        }
    }
    // Catches a setting that was added without a row. The walk relies on the ids running from 0 to
    // SETTING_COUNT - 1 without gaps, as each index is cast straight to an id.
    for (int i = 0; i < SETTING_COUNT; i++) {
        const SGameSetting& e = CGameSettings::GetEntry(static_cast<EGameSetting>(i));
        EXPECT_TRUE(aCovered.count(i)) << "no case for " << e.m_szSection << "/" << e.m_szKey;
    }
}

// A miss is reported as null, and a null key counts as a miss. Both the section and the key are
// given in another case for the successful lookup.
TEST_F(GameSettingsTest, KeysAreFoundWithoutRegardToCaseAndUnknownKeysAreNot) {
    EXPECT_EQ(CGameSettings::FindEntry("game options", "MOUSE SCROLL SPEED")->m_eId, SETTING_MOUSE_SCROLL_SPEED);
    EXPECT_EQ(CGameSettings::FindEntry("Game Options", "Heal Party on Rest"), nullptr);
    EXPECT_EQ(CGameSettings::FindEntry("Multiplayer", nullptr), nullptr);
}

// ReadRawInt returns the number in the file untouched, while ReadInt applies the range rule to the
// same file: 9 stays 9 in the first and becomes the default 3 in the second.
TEST_F(GameSettingsTest, AClientKeepsTheDifficultyAsReadAndARuntimeDefaultStillMeetsTheRule) {
    CGameSettings cSettings(".\\Quorvel.ini");
    WriteFile("Quorvel.ini", "[Game Options]\nDifficulty Level=9\n");
    EXPECT_EQ(cSettings.ReadRawInt(SETTING_DIFFICULTY_LEVEL), 9);
    EXPECT_EQ(cSettings.ReadInt(SETTING_DIFFICULTY_LEVEL), 3);
    // With the file emptied both keys are absent, so the defaults passed by the caller come into
    // play.
    WriteFile("Quorvel.ini", "");
    // The caller's default takes the place of the table's, which is 0 for this key.
    EXPECT_EQ(cSettings.ReadInt(SETTING_SCREEN_POSITION_X, 123), 123);
    // The caller's default has to pass the range rule too: 500 is refused just as 100 is in the
    // table, and the result is the entry's own default of 30.
    EXPECT_EQ(cSettings.ReadInt(SETTING_TOOLTIPS, 500), 30);
}

// The numbers and flags are read back with the profile function and not through CGameSettings, so
// that the stored text itself is checked, before any repair or conversion on reading.
TEST_F(GameSettingsTest, NumbersAreWrittenAsDecimalTextAndFlagsAsOneOrZero) {
    CGameSettings cSettings(".\\Quorvel.ini");
    cSettings.WriteInt(SETTING_BORED_TIMEOUT, -5);
    // Any nonzero flag is to be stored as 1, so 7 must not appear in the file.
    cSettings.WriteFlag(SETTING_WEATHER, 7);
    cSettings.WriteFlag(SETTING_CHEATS, FALSE);
    cSettings.WriteText(SETTING_PLAYER_NAME, "Ysolde");
    char szValue[32];
    // The empty default overwrites the buffer when the key is missing, so text left by an earlier
    // call can't make a later check pass.
    GetPrivateProfileStringA("Game Options", "Bored Timeout", "", szValue, sizeof(szValue), ".\\Quorvel.ini");
    EXPECT_STREQ(szValue, "-5");
    GetPrivateProfileStringA("Game Options", "Weather", "", szValue, sizeof(szValue), ".\\Quorvel.ini");
    EXPECT_STREQ(szValue, "1");
    GetPrivateProfileStringA("Game Options", "Cheats", "", szValue, sizeof(szValue), ".\\Quorvel.ini");
    EXPECT_STREQ(szValue, "0");
    EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(SETTING_PLAYER_NAME)), "Ysolde");
}

// The session password never sits in the settings file: it is kept in a
// file beside it that only its owner may read.
TEST_F(GameSettingsTest, TheSessionPasswordLivesInAnOwnerOnlyFileAndNeverInTheSettingsFile) {
    CGameSettings cSettings(".\\Quorvel.ini");
    WriteFile("Quorvel.ini", "[Multiplayer]\nSession Name=Camp\n");
    // The checks below make sense only if the password was stored, so a refused write ends the
    // test here.
    ASSERT_TRUE(cSettings.WriteText(SETTING_SESSION_PASSWORD, "s3cret-word"));
    // Searches for just the first part of the password, so that a truncated copy would be noticed
    // as well.
    EXPECT_EQ(ReadFile("Quorvel.ini").find("s3cret"), std::string::npos);
    // The key must not be there either, not even with an empty value.
    EXPECT_EQ(ReadFile("Quorvel.ini").find("Session Password"), std::string::npos);
    EXPECT_NE(ReadFile(GAMESETTINGS_PRIVATE_FILE).find("s3cret-word"), std::string::npos);
    // Octal mode: read and write for the owner, nothing for group or others.
    EXPECT_EQ(ModeOf(GAMESETTINGS_PRIVATE_FILE), 0600u);
    EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(SETTING_SESSION_PASSWORD)), "s3cret-word");

    // Rewriting keeps the file private, and a widened file is narrowed again.
    std::filesystem::permissions(PathOf(GAMESETTINGS_PRIVATE_FILE), std::filesystem::perms(0644));
    // The file has just been opened up to 0644, so this write must set the mode again even though
    // the file already exists.
    ASSERT_TRUE(cSettings.WriteText(SETTING_SESSION_PASSWORD, "other"));
    EXPECT_EQ(ModeOf(GAMESETTINGS_PRIVATE_FILE), 0600u);
    EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(SETTING_SESSION_PASSWORD)), "other");
}

// Reading is what triggers the move: the first ReadText returns the password, takes it out of the
// settings file and creates the private one.
TEST_F(GameSettingsTest, APasswordWrittenByHandIntoTheSettingsFileMovesToThePrivateFile) {
    CGameSettings cSettings(".\\Quorvel.ini");
    WriteFile("Quorvel.ini", "[Multiplayer]\nSession Password=handmade\nSession Name=Camp\n");
    EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(SETTING_SESSION_PASSWORD)), "handmade");
    EXPECT_EQ(ReadFile("Quorvel.ini").find("handmade"), std::string::npos);
    // Only the password's line may go; the other key in the same section has to survive the
    // rewrite.
    EXPECT_NE(ReadFile("Quorvel.ini").find("Session Name=Camp"), std::string::npos);
    EXPECT_EQ(ModeOf(GAMESETTINGS_PRIVATE_FILE), 0600u);
    // The settings file no longer holds the password, so this second read has to find it in the
    // private file.
    EXPECT_STREQ(static_cast<LPCSTR>(cSettings.ReadText(SETTING_SESSION_PASSWORD)), "handmade");
}

// The write must fail without following the link and without falling back to the settings file.
TEST_F(GameSettingsTest, APrivateFileThatIsALinkIsRefused) {
    CGameSettings cSettings(".\\Quorvel.ini");
    // The link's target exists and is empty, so anything written through the link would be visible
    // in it afterwards.
    WriteFile("elsewhere.txt", "");
    std::error_code ec;
    // The overload with an error code doesn't throw, so a link that could not be made is reported
    // by the assertion that follows.
    std::filesystem::create_symlink(PathOf("elsewhere.txt"), PathOf(GAMESETTINGS_PRIVATE_FILE), ec);
    ASSERT_FALSE(ec);
    EXPECT_FALSE(cSettings.WriteText(SETTING_SESSION_PASSWORD, "s3cret"));
    EXPECT_EQ(ReadFile("elsewhere.txt").find("s3cret"), std::string::npos);
    EXPECT_EQ(ReadFile("Quorvel.ini").find("s3cret"), std::string::npos);
}

}  // namespace
