// The game object's options and the host's multiplayer settings in the
// settings file.
#include "GameSettings.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"

namespace {

// Writes small settings files into the test's folder, loads them into a CVntGame and checks the
// options, globals and multiplayer settings that result; other tests save and read the file back.
// The role passed to each call, host or client, in a session or not, decides what is read or
// written. The multiplayer tests also need an SHostedSession alive before they apply or save
// anything. Cases that must not influence each other use a fresh CVntGame.
class VntGameOptionsTest : public KestraFolderTest {
protected:
    // The multiplayer settings change only on the host of an open session.
    struct SHostedSession {
        SHostedSession() : pApp(new CKestraTalvik()) {
            pApp->cNetwork.m_bSessionOpen = TRUE;
            pApp->cNetwork.m_bSessionHosting = TRUE;
        }
        ~SHostedSession() { delete pApp; }
        CKestraTalvik* pApp;
    };

    // Names the same file the tests write as Quorvel.ini. They rewrite it between calls and go on
    // using this object, so a load must see the new contents.
    CGameSettings m_cSettings{".\\Quorvel.ini"};
    CVntGame m_cGame;
    CKestraMessage m_cMessage;
};

TEST_F(VntGameOptionsTest, AnEmptyFileGivesTheDefaultsAndTheHostItsDifficultyModifier) {
    m_cGame.LoadOptions(m_cSettings, TRUE, &m_cMessage);
    const CGameOptions& o = m_cGame.m_cOptions;
    EXPECT_EQ(o.m_nMouseScrollSpeed, 28);
    EXPECT_EQ(o.m_nKeyboardScrollSpeed, 36);
    EXPECT_EQ(o.m_nBoredTimeout, 3000);
    EXPECT_EQ(o.m_nDifficultyLevel, 3);
    EXPECT_EQ(o.m_nDifficultyModifier, 0);
    EXPECT_EQ(m_cGame.m_nTilesPrecachePercent, 100);
    EXPECT_EQ(m_cGame.m_nDifficultyFromFile, -1);
    // The timeout goes to the message object passed in; the other tests pass none, so the load
    // must manage without it.
    EXPECT_EQ(m_cMessage.m_nClientTimeout, 200);
}

TEST_F(VntGameOptionsTest, TheHostTakesTheFileDifficultyAndAClientKeepsTheHostsButWritesItsOwnBack) {
    struct Case {
        const char* szLevel;
        BOOL bHost;
        LONG nLevel, nModifier, nWritten;
    };
    // Levels 1 to 5 give the modifiers -50, -25, 0, 50 and 100. A host finding 0 falls back to
    // level 3 and writes 3. A client plays on at 4 with modifier 50, yet its own 5, or even 9,
    // goes back into the file unchanged.
    const Case cases[] = {
        {"5", TRUE, 5, 100, 5}, {"1", TRUE, 1, -50, 1}, {"2", TRUE, 2, -25, 2},
        {"4", TRUE, 4, 50, 4},  {"0", TRUE, 3, 0, 3},   {"5", FALSE, 4, 50, 5},  // the client plays at the host's 4
        {"9", FALSE, 4, 50, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szLevel) + (c.bHost ? " host" : " client"));
        WriteFile("Quorvel.ini", std::string("[Game Options]\nDifficulty Level=") + c.szLevel + "\n");
        // A new game for each case, so that no level taken from an earlier file is written back in
        // a later one.
        CVntGame cGame;
        cGame.m_cOptions.m_nDifficultyLevel = 4;  // what a host sent
        cGame.m_cOptions.m_nDifficultyModifier = 50;
        cGame.LoadOptions(m_cSettings, c.bHost, nullptr);
        EXPECT_EQ(cGame.m_cOptions.m_nDifficultyLevel, c.nLevel);
        EXPECT_EQ(cGame.m_cOptions.m_nDifficultyModifier, c.nModifier);
        // The second argument says whether a session is open and the third whether this machine
        // hosts it. The client cases thus save as a client in a session, where the level in play
        // is the host's and must not replace the player's own.
        cGame.SaveOptions(m_cSettings, TRUE, c.bHost, FALSE);
        EXPECT_EQ(m_cSettings.ReadRawInt(SETTING_DIFFICULTY_LEVEL), c.nWritten);
    }
}

TEST_F(VntGameOptionsTest, TovaniRangeCountsOnlyWithAVessikTypeAndIsWrittenOnlyWhereItMayBe) {
    WriteFile("Quorvel.ini", "[Game Options]\nVessik Type=0\nTovani Range=4\n");
    m_cGame.LoadOptions(m_cSettings, TRUE, nullptr);
    EXPECT_EQ(m_cGame.m_cOptions.m_nTovaniRange, 0);
    // The file is written again without the range, so finding the key after the save would mean
    // that the save had added it.
    WriteFile("Quorvel.ini", "[Game Options]\nVessik Type=0\n");
    m_cGame.SaveOptions(m_cSettings, FALSE, FALSE, FALSE);
    EXPECT_EQ(ReadFile("Quorvel.ini").find("Tovani Range"), std::string::npos);

    WriteFile("Quorvel.ini", "[Game Options]\nVessik Type=2\nTovani Range=4\n");
    m_cGame.LoadOptions(m_cSettings, TRUE, nullptr);
    EXPECT_EQ(m_cGame.m_cOptions.m_nTovaniRange, 4);
    // Memory now holds 6 and the file 4, so the value read after each save tells whether that save
    // wrote the range: the client's leaves 4, the host's puts 6.
    m_cGame.m_cOptions.m_nTovaniRange = 6;
    m_cGame.SaveOptions(m_cSettings, TRUE, FALSE, FALSE);  // a client in a session
    EXPECT_EQ(m_cSettings.ReadInt(SETTING_TOVANI_RANGE), 4);
    m_cGame.SaveOptions(m_cSettings, TRUE, TRUE, FALSE);
    EXPECT_EQ(m_cSettings.ReadInt(SETTING_TOVANI_RANGE), 6);
}

TEST_F(VntGameOptionsTest, SavedOptionsLoadBackAsTheyWere) {
    CGameOptions& o = m_cGame.m_cOptions;
    // The values differ from the defaults, as 40 does from 28 and the precache's 55 from 100, so
    // an option that was not saved would come back as its default and fail.
    o.m_nMouseScrollSpeed = 40;
    o.m_nGuiFeedbackLevel = 2;
    o.m_bFootsteps = FALSE;
    o.m_bWeather = FALSE;
    o.m_nEffectTextLevel = 7;
    o.m_bShowQuestXP = TRUE;
    m_cGame.m_nTilesPrecachePercent = 55;
    m_cGame.SaveOptions(m_cSettings, FALSE, TRUE, TRUE);
    // A second game object, so the values can reach it only through the file.
    CVntGame cLoaded;
    cLoaded.LoadOptions(m_cSettings, TRUE, nullptr);
    EXPECT_EQ(cLoaded.m_cOptions.m_nMouseScrollSpeed, 40);
    EXPECT_EQ(cLoaded.m_cOptions.m_nGuiFeedbackLevel, 2);
    EXPECT_FALSE(cLoaded.m_cOptions.m_bFootsteps);
    EXPECT_FALSE(cLoaded.m_cOptions.m_bWeather);
    EXPECT_EQ(cLoaded.m_cOptions.m_nEffectTextLevel, 7);
    EXPECT_TRUE(cLoaded.m_cOptions.m_bShowQuestXP);
    EXPECT_EQ(cLoaded.m_nTilesPrecachePercent, 55);
    EXPECT_EQ(m_cSettings.ReadInt(SETTING_DOUBLE_BYTE), 1);
    // Keys the game reads but never writes stay out of the file.
    EXPECT_EQ(ReadFile("Quorvel.ini").find("Cheats"), std::string::npos);
    EXPECT_EQ(ReadFile("Quorvel.ini").find("Nightmare"), std::string::npos);
}

TEST_F(VntGameOptionsTest, OnlyTheHostReadsNightmareModeAndTheFlagsGoToTheirGlobals) {
    WriteFile("Quorvel.ini", "[Game Options]\nNightmare Mode=1\nShow Character HP=1\nTranslucent Blts=0\n");
    // The file asks for nightmare mode, but a client leaves it off while still taking the two
    // display flags from the same file.
    m_cGame.LoadOptions(m_cSettings, FALSE, nullptr);
    EXPECT_FALSE(m_cGame.m_bNightmareMode);
    EXPECT_TRUE(g_bShowCharacterHP);
    EXPECT_FALSE(g_bTranslucentBlts);
    // The same file and game again with only the role changed, so the mode coming on is due to the
    // host's role.
    m_cGame.LoadOptions(m_cSettings, TRUE, nullptr);
    EXPECT_TRUE(m_cGame.m_bNightmareMode);
}

TEST_F(VntGameOptionsTest, DefaultPermissionsApplyCharacterByCharacterOnlyWhenEightLong) {
    struct Case {
        const char* szText;
        const char* szExpected;  // the default set afterwards
    };
    // Eight characters are applied from left to right, and a later one may undo what an earlier
    // one granted. In 00000010 the seventh turns on all eight and the eighth turns its own off
    // again, giving 11111110. Any other length leaves the starting set 11111101.
    const Case cases[] = {
        {"1010", "11111101"},       // too short: nothing changes (Leader is not a default)
        {"0000001", "11111101"},    // one short
        {"000000001", "11111101"},  // one too many
        {"00000010", "11111110"},  // leader grants all, then the last character takes 7 back
        {"10000000", "10000000"},  // buying grants dialog, which the third character takes back
        {"10100001", "10100001"}, {"01x00000", "01000000"},  // anything but '1' is off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        WriteFile("Quorvel.ini", std::string("[Multiplayer]\nDefault Permissions=") + c.szText + "\n");
        SHostedSession cSession;
        // Made anew so that each case starts from the default set, which is what the refused texts
        // must leave behind.
        CVntGame cGame;
        cGame.ApplyMultiplayerDefaults(m_cSettings, TRUE, TRUE);
        std::string sSet;
        for (int i = 0; i < 8; i++) {
            // Built in the order of the file's text, so position i of both strings is permission
            // i.
            sSet += cGame.m_cMultiplayerSettings.GetPermission(CMultiplayerSettings::DEFAULT_SLOT, i) ? '1' : '0';
        }
        EXPECT_EQ(sSet, c.szExpected);
    }
}

TEST_F(VntGameOptionsTest, MultiplayerSettingsAreReadAndWrittenOnlyByTheHostOfAnOpenSession) {
    WriteFile("Quorvel.ini", "[Multiplayer]\nRestrict Stores=1\nImport Character=3\n");
    SHostedSession cSession;
    m_cGame.m_cMultiplayerSettings.m_bRestrictStore = 0;
    // In a session but not its host: the file's 1 must not replace the 0 set above.
    m_cGame.ApplyMultiplayerDefaults(m_cSettings, TRUE, FALSE);
    EXPECT_EQ(m_cGame.m_cMultiplayerSettings.m_bRestrictStore, 0);
    // Marked as host but without a session, which is refused as well: the import rule stays at 7,
    // the value it started with, and not the file's 3.
    m_cGame.ApplyMultiplayerDefaults(m_cSettings, FALSE, TRUE);
    EXPECT_EQ(m_cGame.m_cMultiplayerSettings.m_nImportingBitField, 7);
    m_cGame.ApplyMultiplayerDefaults(m_cSettings, TRUE, TRUE);
    EXPECT_EQ(m_cGame.m_cMultiplayerSettings.m_bRestrictStore, 1);
    EXPECT_EQ(m_cGame.m_cMultiplayerSettings.m_nImportingBitField, 3);

    // All eight are cleared first, so the text saved below shows only what the next grant brings.
    for (int i = 0; i < 8; i++)
        m_cGame.m_cMultiplayerSettings.SetPermission(CMultiplayerSettings::DEFAULT_SLOT, i, 0, 0);
    // Granting permission 0 brings permission 2 with it, which is why the host saves 10100000 and
    // not 10000000.
    m_cGame.m_cMultiplayerSettings.SetPermission(CMultiplayerSettings::DEFAULT_SLOT, 0, TRUE, FALSE);
    // Saved as a client. The file written above has no permissions key, so its absence shows that
    // nothing was added.
    m_cGame.SaveMultiplayerSettings(m_cSettings, TRUE, FALSE);
    EXPECT_EQ(ReadFile("Quorvel.ini").find("Default Permissions"), std::string::npos);
    m_cGame.SaveMultiplayerSettings(m_cSettings, TRUE, TRUE);
    EXPECT_STREQ(static_cast<LPCSTR>(m_cSettings.ReadText(SETTING_DEFAULT_PERMISSIONS)), "10100000");
    EXPECT_EQ(m_cSettings.ReadInt(SETTING_IMPORT_CHARACTER), 3);
}

TEST_F(VntGameOptionsTest, AnImportRuleOtherThanOneThreeOrSevenInTheFileIsRefused) {
    SHostedSession cSession;
    // 5 lies between 1 and 7 and is still refused, so a range check would not do. -1 has the three
    // low bits of 7 set, so the whole value must be compared and not those bits alone.
    for (const char* szValue : {"5", "0", "-1", "8"}) {
        SCOPED_TRACE(szValue);
        WriteFile("Quorvel.ini", std::string("[Multiplayer]\nImport Character=") + szValue + "\n");
        // Set to 3, an accepted rule other than the starting 7, so the check tells keeping the
        // present rule from going back to the default.
        m_cGame.m_cMultiplayerSettings.m_nImportingBitField = 3;
        m_cGame.ApplyMultiplayerDefaults(m_cSettings, TRUE, TRUE);
        EXPECT_EQ(m_cGame.m_cMultiplayerSettings.m_nImportingBitField, 3);
    }
}

}  // namespace
