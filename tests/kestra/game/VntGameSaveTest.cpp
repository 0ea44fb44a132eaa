// Save folders and the save sequence: which folders are saved games and in
// what order, names from outside taken only when plain, deleting, and a save
// that either takes the old one's place whole or leaves it as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../creatures/CreatureRulesTestSupport.h"
#include "CharacterFileWriter.h"
#include "creatures/CreatureFile.h"
#include "strings/TkTlkTable.h"
#include "KestraResTypes.h"
#include "KestraTalvik.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenPartyFormation.h"
#include "screens/VntScreenWorld.h"

namespace {

// The same value marks an empty character slot and an import that gave no character, so the
// teardown writes it and the import tests compare with it.
const LONG NONE = CGameObjectArray::INVALID_INDEX;

class SaveFolderTest : public CreatureRulesTest {
protected:
    void SetUp() override {
        CreatureRulesTest::SetUp();
        // Single play saves under save and a session under mpsave. The working files lie in temp,
        // and tempsave must be empty again after a finished save.
        for (const char* sz : {"save", "mpsave", "temp", "tempsave"}) std::filesystem::create_directories(PathOf(sz));
        // A test that saves sets its own function here: Little, Plenty or a counting one.
        Game()->m_pfnFreeDiskBytes = nullptr;
    }
    void TearDown() override {
        // The party is emptied before the base teardown runs, so that it meets no slot or portrait
        // that still names a member this test added.
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            Game()->m_aCharacters[i] = NONE;
            Game()->m_aCharacterPortraits[i] = NONE;
        }
        Game()->m_nCharacters = 0;
        CreatureRulesTest::TearDown();
    }
    // Makes the least that counts as a saved game: a folder whose record is the eight-byte
    // signature and nothing more. Tests that read fields out of a record need a real SaveGame
    // instead.
    void MakeSave(const std::string& sFolder) {
        std::filesystem::create_directories(PathOf(sFolder));
        WriteFile(sFolder + "/QUORVEL.GAM", "GAMEV1.1");
    }
    std::vector<std::string> List() {
        std::vector<std::string> a;
        // The list comes from the heap and belongs to the caller. The names are copied out before
        // it is deleted, and GetNext both returns an entry and moves the position on.
        CStringList* pList = Game()->GetSaveGameList();
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) a.push_back(static_cast<LPCSTR>(pList->GetNext(pos)));
        delete pList;
        return a;
    }
    // Too little for a save: asked before the writing, this figure refuses it, and asked after the
    // writing it only brings the disk-full warning.
    static ULONGLONG Little(const CString&) { return 4999999; }
    // 2 to the 34th is 17179869184 bytes, or 16 GB. The shift needs the 64-bit literal, since a
    // 32-bit one cannot hold the result.
    static ULONGLONG Plenty(const CString&) { return 1ull << 34; }
};

TEST_F(SaveFolderTest, SavedGamesAreTheFoldersWithAGameRecordInCharacterOrder) {
    // Made out of order on purpose. The expected list follows the character codes, 'A' 65, 'a' 97,
    // 'b' 98, and the test needs a file system on which "A" and "a" are two folders.
    for (const char* sz : {"save/b", "save/A", "save/a"}) MakeSave(sz);
    // Three things that must not be listed: a folder without a record, a record lying in the root
    // itself, and a hidden sibling of a save. The sibling stays hidden because save/b stands; the
    // listing puts one back only when the folder it belongs to is gone.
    std::filesystem::create_directories(PathOf("save/norecord"));
    WriteFile("save/QUORVEL.GAM", "a plain file in the root");
    MakeSave("save/.b.new");
    MakeSave("mpsave/Together");
    EXPECT_EQ(List(), (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_TRUE(Game()->IsSaveGame("a"));
    EXPECT_FALSE(Game()->IsSaveGame("norecord"));
    // "../save/a" leads to a save that does exist, so the refusal has to come from the form of the
    // name and not from a missing folder.
    for (const char* sz : {"..", "a\\..\\b", "../save/a", "hd0:a", "", ".b.new"}) {
        EXPECT_FALSE(Game()->IsSaveGame(sz)) << sz;
    }

    Game()->m_sSaveGame = "Together";
    // The path is built from the name alone, as no save/Together exists. The open session switches
    // the root for GetSaveGameFolder, while GetMultiplayerSaveGameFolder gives mpsave with or
    // without one.
    EXPECT_STREQ(Game()->GetSaveGameFolder(), ".\\save\\Together\\");
    EXPECT_STREQ(Game()->GetMultiplayerSaveGameFolder(), ".\\mpsave\\Together\\");
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    EXPECT_STREQ(Game()->GetSaveGameFolder(), ".\\mpsave\\Together\\");
    // The listing follows the same switch: the three single-player saves are out of sight while
    // the session is open.
    EXPECT_EQ(List(), (std::vector<std::string>{"Together"}));
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

TEST_F(SaveFolderTest, DeletingTakesOnlyAPlainNameAndKeepsAFolderThatHoldsAFolder) {
    MakeSave("save/gone");
    MakeSave("save/nested");
    std::filesystem::create_directories(PathOf("save/nested/inner"));
    // A real save folder beside save, within reach of "..\outside". Were the name followed, there
    // would be something to lose, and the check on its record would show it.
    MakeSave("outside");
    EXPECT_FALSE(Game()->DeleteSaveGame("missing"));
    EXPECT_FALSE(Game()->DeleteSaveGame("..\\outside"));
    EXPECT_FALSE(Game()->DeleteSaveGame("../outside"));
    EXPECT_TRUE(Exists("outside/QUORVEL.GAM"));
    EXPECT_TRUE(Game()->DeleteSaveGame("gone"));
    EXPECT_FALSE(Exists("save/gone"));
    // FALSE here means that the folder still stands, not that nothing was touched: the record is
    // deleted before the inner folder stops the removal.
    EXPECT_FALSE(Game()->DeleteSaveGame("nested"));
    EXPECT_TRUE(Exists("save/nested/inner"));
    EXPECT_FALSE(Exists("save/nested/QUORVEL.GAM")) << "its files go all the same";
}

TEST_F(SaveFolderTest, ASaveWritesTheGameIntoItsFolderAndItsRecordReadsBack) {
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    p->JoinGame();
    JoinParty(p);
    Game()->m_nPartyGold = 4321;
    Game()->m_pfnFreeDiskBytes = Plenty;

    // The disk has room at this point, so both refusals can only come from the name, first empty
    // and then a path out of the save folder.
    Game()->m_sSaveGame = "";
    EXPECT_FALSE(Game()->SaveGame(0, 0, 0));
    Game()->m_sSaveGame = "..\\elsewhere";
    EXPECT_FALSE(Game()->SaveGame(0, 0, 0));
    EXPECT_FALSE(Exists("elsewhere"));

    Game()->m_sSaveGame = "First";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    EXPECT_EQ(Game()->m_nSaveRefusal, -1);
    ASSERT_TRUE(Exists("save/First/QUORVEL.GAM"));
    EXPECT_TRUE(Exists("save/First/QUORVEL.SAV"));
    // The new save is built in .First.new, and an old one steps aside as .First.old. Neither may
    // be left after a save that succeeded, or a later listing would find them.
    EXPECT_FALSE(Exists("save/.First.new"));
    EXPECT_FALSE(Exists("save/.First.old"));
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("tempsave")));
    const std::string sRecord = ReadFile("save/First/QUORVEL.GAM");
    // Must come before the copy below, which reads bytes 24 to 27 of the record.
    ASSERT_GT(sRecord.size(), 180u);
    EXPECT_EQ(sRecord.substr(0, 8), "GAMEV1.1");
    DWORD nGold = 0;
    // The party's gold is a four-byte value at offset 24. It is copied out because the string's
    // bytes promise no alignment for a DWORD.
    memcpy(&nGold, sRecord.data() + 24, 4);
    EXPECT_EQ(nGold, 4321u);

    // A second save replaces the first whole.
    Game()->m_nPartyGold = 99;
    // A file the game never writes. It would survive if the second save were copied over the first
    // folder, and is gone only if the whole folder was replaced.
    WriteFile("save/First/stale.txt", "of the old save");
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    // The string ReadFile returns lives until the end of the full statement, so its data is still
    // there while memcpy reads it.
    memcpy(&nGold, ReadFile("save/First/QUORVEL.GAM").data() + 24, 4);
    EXPECT_EQ(nGold, 99u);
    EXPECT_FALSE(Exists("save/First/stale.txt"));
}

TEST_F(SaveFolderTest, ASaveThatCannotFinishLeavesTheOldSaveAsItWas) {
    MakeSave("save/Kept");
    // Text that no save would produce, so that the slightest rewriting of the old record shows in
    // the comparison at the end.
    WriteFile("save/Kept/QUORVEL.GAM", "the old record");
    Game()->m_sSaveGame = "Kept";

    Game()->m_pfnFreeDiskBytes = Little;
    // The space is asked for before the working files are written, which is why temp is still
    // empty after the refusal.
    EXPECT_FALSE(Game()->SaveGame(0, 0, 0));
    EXPECT_EQ(Game()->m_nSaveRefusal, CVntGame::STRREF_SAVE_NO_SPACE);
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("temp"))) << "nothing is written";

    // The new save's folder cannot be made: the old save stays.
    Game()->m_pfnFreeDiskBytes = Plenty;
    // A plain file holds the name, so no folder can be made under it. With room on the disk the
    // save gets past the first check and fails with the other reason.
    WriteFile("save/.Kept.new", "a file where the new folder would go");
    EXPECT_FALSE(Game()->SaveGame(0, 0, 0));
    EXPECT_EQ(Game()->m_nSaveRefusal, CVntGame::STRREF_SAVE_FAILED);
    EXPECT_EQ(ReadFile("save/Kept/QUORVEL.GAM"), "the old record");
}

// A save cut short by the game's end between its renames leaves only its
// hidden siblings; listing the saves brings it back, the complete new save
// first, else the old one. A save that stands whole is left as it is.
TEST_F(SaveFolderTest, ASaveCutShortBetweenItsRenamesComesBackWhenTheSavesAreListed) {
    // Two real saves that differ in their gold, 11 and 22, give two records that can be told
    // apart. Were they equal, the cases below could not show which folder came back, hence the
    // ASSERT_NE.
    Game()->m_pfnFreeDiskBytes = Plenty;
    Game()->m_sSaveGame = "Cut";
    Game()->m_nPartyGold = 11;
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    const std::string sOld = ReadFile("save/Cut/QUORVEL.GAM");
    Game()->m_nPartyGold = 22;
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    const std::string sNew = ReadFile("save/Cut/QUORVEL.GAM");
    ASSERT_NE(sOld, sNew);
    // The flags tell which of save/Cut, .Cut.new and .Cut.old exist before the listing, and
    // pExpected is the record that must stand in save/Cut after it.
    struct SCase {
        const char* szWhat;
        bool bFolder, bNew, bOld;
        const std::string* pExpected;
    };
    // In the first row the old save has stepped aside and the new one is not yet renamed, so both
    // are hidden and the new record wins. In the last row save/Cut stands with the old record, and
    // the newer one beside it must not replace it.
    const SCase aCases[] = {
        {"between the two renames", false, true, true, &sNew},
        {"a first save before its only rename", false, true, false, &sNew},
        {"the old save left alone", false, false, true, &sOld},
        {"a whole save with a new one beside it", true, true, false, &sOld},
    };
    // Gives a folder all the files of a real save and then swaps in the record wanted. The folder
    // is removed first because a plain filesystem copy reports an error when a file is already
    // there.
    auto Place = [this](const std::string& sFolder, const std::string& sRecord) {
        std::filesystem::remove_all(PathOf(sFolder));
        std::filesystem::copy(PathOf("kept"), PathOf(sFolder));
        WriteFile(sFolder + "/QUORVEL.GAM", sRecord);
    };
    const std::string sWhole = ReadFile("save/Cut/QUORVEL.GAM");
    // The template lies outside save, where neither the clearing in the loop nor the listing
    // reaches it.
    std::filesystem::copy(PathOf("save/Cut"), PathOf("kept"));
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Each row starts with none of the three folders, so that nothing a former row left can be
        // what comes back.
        for (const char* sz : {"save/Cut", "save/.Cut.new", "save/.Cut.old"}) std::filesystem::remove_all(PathOf(sz));
        if (c.bFolder) Place("save/Cut", sOld);
        if (c.bNew) Place("save/.Cut.new", sNew);
        if (c.bOld) Place("save/.Cut.old", sOld);
        // The listing is what does the repair, so it has to run before the folders are looked at.
        EXPECT_EQ(List(), std::vector<std::string>{"Cut"});
        ASSERT_TRUE(Exists("save/Cut/QUORVEL.GAM"));
        EXPECT_EQ(ReadFile("save/Cut/QUORVEL.GAM"), *c.pExpected);
        // The sibling that was used must be gone, which shows it was renamed and not copied. In
        // the first row .Cut.old is not checked, as only the next save has to clear it.
        if (!c.bFolder) {
            EXPECT_FALSE(Exists(c.bNew ? "save/.Cut.new" : "save/.Cut.old")) << "it went back in place";
        }
    }
    // The save brought back loads, and the next save clears what is beside it.
    std::filesystem::remove_all(PathOf("save/Cut"));
    // The state of the first row once more, now followed through to a check of the save and a
    // further save over it.
    Place("save/.Cut.new", sWhole);
    Place("save/.Cut.old", sOld);
    EXPECT_EQ(List(), std::vector<std::string>{"Cut"});
    CString sWhy;
    EXPECT_TRUE(Game()->CheckSaveGame("Cut", sWhy)) << sWhy;
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    EXPECT_FALSE(Exists("save/.Cut.old"));
    EXPECT_FALSE(Exists("save/.Cut.new"));
}

// The disk is nearly full once the save is written: the save stands and
// says so; the player is warned rather than told it failed.
TEST_F(SaveFolderTest, ASaveThatLeavesTheDiskNearlyFullStandsAndWarns) {
    // The hook is a plain function pointer, so the lambda may capture nothing and the count has to
    // be static. A static outlives the test body, hence the reset for a run that repeats the test.
    static int s_nAsked = 0;
    s_nAsked = 0;
    // The first question, before the writing, is answered with 16 GB and lets the save start. Each
    // later one gets 4999999, so the disk seems to have filled up meanwhile.
    Game()->m_pfnFreeDiskBytes = [](const CString&) -> ULONGLONG { return s_nAsked++ == 0 ? 1ull << 34 : 4999999; };
    Game()->m_sSaveGame = "Full";
    Game()->m_nPartyGold = 33;
    EXPECT_TRUE(Game()->SaveGame(0, 0, 0));
    // Refusal and warning are separate fields: the refusal stays at -1 because the save stands,
    // and only the warning is set.
    EXPECT_EQ(Game()->m_nSaveRefusal, -1);
    EXPECT_EQ(Game()->m_nSaveWarning, CVntGame::STRREF_SAVE_DISK_FULL);
    DWORD nGold = 0;
    memcpy(&nGold, ReadFile("save/Full/QUORVEL.GAM").data() + 24, 4);
    EXPECT_EQ(nGold, 33u);
    Game()->m_pfnFreeDiskBytes = Plenty;
    EXPECT_TRUE(Game()->SaveGame(0, 0, 0));
    EXPECT_EQ(Game()->m_nSaveWarning, -1) << "a save with room warns of nothing";
}

TEST_F(SaveFolderTest, AWorkingFileThatCannotBeWrittenStaysWholeAndTheSaveFails) {
    Game()->m_pfnFreeDiskBytes = Plenty;
    Game()->m_sSaveGame = "Kept";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    // A save leaves its working record in temp. Both it and the saved copy are kept here to
    // compare with after the failed save.
    const std::string sRecord = ReadFile("temp/QUORVEL.GAM");
    const std::string sSaved = ReadFile("save/Kept/QUORVEL.GAM");
    ASSERT_FALSE(sRecord.empty());
    const std::string sWriting(static_cast<LPCSTR>(CDimm::WritingPath("temp/QUORVEL.GAM")));
    // The name is free after a good save, so the folder made next is the only thing in the way of
    // the second one.
    EXPECT_FALSE(Exists(sWriting));
    // The name the new record is written under is taken.
    std::filesystem::create_directories(PathOf(sWriting));
    // Gold that differs from the first save: had either record been written again, its bytes would
    // no longer match.
    Game()->m_nPartyGold = 777;
    EXPECT_FALSE(Game()->SaveGame(0, 0, 0));
    EXPECT_EQ(Game()->m_nSaveRefusal, CVntGame::STRREF_SAVE_FAILED);
    EXPECT_EQ(ReadFile("temp/QUORVEL.GAM"), sRecord) << "the working record as it was";
    EXPECT_EQ(ReadFile("save/Kept/QUORVEL.GAM"), sSaved) << "the save as it was";
    std::filesystem::remove(PathOf(sWriting));
    Game()->m_nPartyGold = 0;
}

TEST_F(SaveFolderTest, AClientWithoutTheHostsWordIsRefusedFirst) {
    struct SCase {
        BOOL bSession;
        BOOL bHost;
        BYTE bForced;
        BYTE bCutScene;
        LONG nReason;
    };
    // A cut scene runs in the first three rows. The client without the host's word gets 17194,
    // although the cut scene would hold the save too, so that check comes first. With the host's
    // word, or as host, the cut scene's 19255 comes through. The last row shows that a forced
    // client with no cut scene may save.
    const SCase aCases[] = {{TRUE, FALSE, 0, 1, 17194}, {TRUE, FALSE, 1, 1, 19255}, {TRUE, TRUE, 0, 1, 19255},
                            {FALSE, FALSE, 0, 0, -1}, {TRUE, FALSE, 1, 0, -1}};
    Game()->m_bGameLoaded = TRUE;
    for (const SCase& c : aCases) {
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bHost;
        Game()->m_bCutScene = c.bCutScene;
        // Zero is neither a reason nor the -1 of a save that is allowed, so a call that left the
        // reason unset would fail the comparison.
        LONG nReason = 0;
        EXPECT_EQ(Game()->CanSaveGame(nReason, c.bForced, 0), c.nReason == -1) << c.nReason;
        EXPECT_EQ(nReason, c.nReason);
    }
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    Game()->m_bCutScene = 0;
    Game()->m_bGameLoaded = FALSE;
}

TEST_F(SaveFolderTest, TheScreensAndTheSessionHoldASaveForTheirOwnReasons) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    // One state of the screens and the session with the reason it must give, -1 for none. An
    // nViewing of 255 means that no character slot is being viewed.
    struct SCase {
        const char* szWhat;
        LONG nDialogDelay;
        BYTE bWaiting;
        int nActive;
        BOOL bSession;
        BYTE nViewing;
        BYTE bForced;
        BYTE bIgnoreDelay;
        LONG nReason;
    };
    const int WORLD = KESTRA_SCREEN_WORLD;
    // Several rows come in pairs to show what lifts a reason. Ignoring the delay lifts 19253, the
    // host's word lifts both the store screen's 10841 and the viewing's 26546, and viewing slot 0
    // holds a save only while a session is open.
    const SCase aCases[] = {
        {"nothing holds it", 0, 0, WORLD, FALSE, 255, 0, 0, -1},
        {"just after a dialog", 5, 0, WORLD, FALSE, 255, 0, 0, 19253},
        {"just after a dialog, the delay ignored", 5, 0, WORLD, FALSE, 255, 0, 1, -1},
        {"the players confirm a save", 0, 1, WORLD, FALSE, 255, 0, 0, 19255},
        {"a movie plays", 0, 0, KESTRA_SCREEN_MOVIES, FALSE, 255, 0, 0, 19255},
        {"the chapter screen", 0, 0, KESTRA_SCREEN_CHAPTER, FALSE, 255, 0, 0, 19255},
        {"the store screen", 0, 0, KESTRA_SCREEN_STORE, FALSE, 255, 0, 0, 10841},
        {"the store screen, the host's word", 0, 0, KESTRA_SCREEN_STORE, FALSE, 255, 1, 0, -1},
        {"a player views his own character", 0, 0, WORLD, TRUE, 0, 0, 0, 26546},
        {"a player views his own character, the host's word", 0, 0, WORLD, TRUE, 0, 1, 0, -1},
        {"a character is viewed outside a session", 0, 0, WORLD, FALSE, 0, 0, 0, -1},
    };
    Game()->m_bGameLoaded = TRUE;
    CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
    const DWORD nPlayer = cSettings.m_pnPlayerReady[0];
    const DWORD nController = cSettings.m_pnCharacterControlledByPlayer[0];
    // The same id for player 0 and for the controller of character 0 makes slot 0 that player's
    // own character, which the viewing rows rely on. The former values are put back at the end.
    cSettings.m_pnPlayerReady[0] = 7;
    cSettings.m_pnCharacterControlledByPlayer[0] = 7;
    CTalvikScreen* pActive = m_pApp->m_pActiveScreen;
    for (const SCase& c : aCases) {
        pWorld->m_nDialogEndDelay = c.nDialogDelay;
        pWorld->m_bWaitingForSync = c.bWaiting;
        // Only the pointer is changed, so no screen is really entered or left. The screen that was
        // active has to be put back before the test ends.
        m_pApp->m_pActiveScreen = m_pApp->m_pScreens[c.nActive];
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        // The session is hosted whenever it is open. As a client, the unforced session row would
        // be refused with 17194 before its own reason was reached.
        m_pApp->cNetwork.m_bSessionHosting = c.bSession;
        cSettings.m_pnCharacterSlotBeingViewed[0] = c.nViewing;
        LONG nReason = 0;
        EXPECT_EQ(Game()->CanSaveGame(nReason, c.bForced, c.bIgnoreDelay), c.nReason == -1) << c.szWhat;
        EXPECT_EQ(nReason, c.nReason) << c.szWhat;
    }
    m_pApp->m_pActiveScreen = pActive;
    pWorld->m_nDialogEndDelay = 0;
    pWorld->m_bWaitingForSync = 0;
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    cSettings.m_pnCharacterSlotBeingViewed[0] = 255;
    cSettings.m_pnPlayerReady[0] = nPlayer;
    cSettings.m_pnCharacterControlledByPlayer[0] = nController;
    Game()->m_bGameLoaded = FALSE;
}

// A save waits for the other players only in a network session, and not
// while either party screen starts the game (the start waits for them
// itself). Single play runs in a session of the local provider: its saves,
// the start's among them, showed "waiting for every player" and paused.
TEST_F(SaveFolderTest, OnlyANetworkSessionsSaveWaitsForThePlayers) {
    // One session state and whether its save must wait. A starting screen of -1 means that no
    // party screen is starting the game.
    struct SCase {
        const char* szWhat;
        BOOL bSession;
        int nProvider;
        int nStartingScreen;
        BOOL bWaits;
    };
    // The first row keeps the network provider, 1, so its FALSE comes from the closed session
    // alone. The last two rows are the waiting row again with nothing changed but the screen that
    // starts the game.
    const SCase aCases[] = {
        {"no session", FALSE, 1, -1, FALSE},
        {"a network session", TRUE, 1, -1, TRUE},
        {"single play's local session", TRUE, 0, -1, FALSE},
        {"the multiplayer party screen's start", TRUE, 1, KESTRA_SCREEN_MULTIPLAYER, FALSE},
        {"the single-player party screen's start", TRUE, 1, KESTRA_SCREEN_SINGLEPLAYER, FALSE},
    };
    CNetwork& cNetwork = m_pApp->cNetwork;
    const int nProvider = cNetwork.m_nServiceProvider;
    for (const SCase& c : aCases) {
        cNetwork.m_bSessionOpen = c.bSession;
        cNetwork.m_bSessionHosting = c.bSession;
        cNetwork.m_nServiceProvider = c.nProvider;
        // Both party screens are reached through their common base. The cast gives null for a
        // screen of another kind, and the check below stops the test there rather than let the row
        // run without its flag.
        auto* pParty = c.nStartingScreen < 0 ? nullptr
                                              : dynamic_cast<CScreenPartyFormation*>(m_pApp->GetScreen(c.nStartingScreen));
        if (c.nStartingScreen >= 0) {
            ASSERT_NE(pParty, nullptr) << c.szWhat;
        }
        if (pParty != nullptr) pParty->m_bStartingGame = 1;
        EXPECT_EQ(Game()->IsSessionSave(), c.bWaits) << c.szWhat;
        // Lowered within the same round: if the multiplayer screen's flag stayed up, the
        // single-player row would pass without its own flag being looked at.
        if (pParty != nullptr) pParty->m_bStartingGame = 0;
    }
    cNetwork.m_bSessionOpen = FALSE;
    cNetwork.m_bSessionHosting = FALSE;
    cNetwork.m_nServiceProvider = nProvider;
}

TEST_F(SaveFolderTest, APartyMemberInAStoreHoldsASaveInASession) {
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    p->JoinGame();
    JoinParty(p);
    Game()->m_bGameLoaded = TRUE;
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    LONG nReason = 0;
    // With the same party and session the save is allowed first, so the refusal that follows can
    // only come from m_bInStore.
    EXPECT_TRUE(Game()->CanSaveGame(nReason, 0, 0));
    p->m_bInStore = 1;
    EXPECT_EQ(Game()->GetNumCharactersInStore(), 1);
    EXPECT_FALSE(Game()->CanSaveGame(nReason, 0, 0));
    EXPECT_EQ(nReason, CVntGame::STRREF_SAVE_IN_STORE);
    EXPECT_TRUE(Game()->CanSaveGame(nReason, 1, 0)) << "the host's word";
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    EXPECT_TRUE(Game()->CanSaveGame(nReason, 0, 0)) << "alone, a store holds no save";
    p->m_bInStore = 0;
    Game()->m_bGameLoaded = FALSE;
}

// A member who left keeps its character slot empty while the others move up
// in portrait order: one in a store behind that gap still holds the save.
TEST_F(SaveFolderTest, AMemberInAStoreBehindALeaversSlotHoldsASessionSave) {
    // Three members fill the character slots 0, 1 and 2. The loop takes each pointer by reference,
    // so the array itself is filled.
    CGameSprite* aMembers[3] = {};
    for (CGameSprite*& p : aMembers) {
        p = Make(SampleFile("QFIGHTER"));
        ASSERT_NE(p, nullptr);
        p->JoinGame();
        JoinParty(p);
    }
    ASSERT_TRUE(Game()->RemoveCharacterFromParty(aMembers[0]->m_id, nullptr));
    ASSERT_EQ(Game()->m_aCharacters[0], CGameObjectArray::INVALID_INDEX) << "the leaver's slot stays empty";
    // Two members are left, yet the last one is still in slot 2. Counting over just the first two
    // slots would miss it, which is what the count of 1 below rules out.
    ASSERT_EQ(Game()->m_aCharacters[2], aMembers[2]->m_id);
    Game()->m_bGameLoaded = TRUE;
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    aMembers[2]->SetInStore(1, 0);
    EXPECT_EQ(Game()->GetNumCharactersInStore(), 1);
    LONG nReason = 0;
    EXPECT_FALSE(Game()->CanSaveGame(nReason, 0, 0));
    EXPECT_EQ(nReason, CVntGame::STRREF_SAVE_IN_STORE);
    aMembers[2]->SetInStore(0, 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    Game()->m_bGameLoaded = FALSE;
}

// ---- Exported characters ----

TEST_F(SaveFolderTest, AnExportedCharacterComesBackWithItsNameAndTextUnderItsNewSlot) {
    // The character's text is kept in the override table, so its files have to be open before
    // AddOverride and before the import, which adds an entry of its own.
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    std::filesystem::create_directories(PathOf("characters"));
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    // Exactly as long as the name field, bytes 8 to 39 of the file, so there is no room for a
    // terminator and the import has to stop at 32 by itself.
    const std::string sName(32, 'K');
    p->m_sName = sName.c_str();
    // All ones is -1, no text, so the name can come only from m_sName.
    memset(&p->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), 0xFF, 4);
    STR_RES cText;
    cText.szText = "Raised by wolves.";
    m_pApp->m_cTlkTable.AddOverride(3000123, cText);
    const DWORD nText = 3000123;
    // The four bytes at offset 416 hold the number of the character's text, here the entry added
    // above.
    memcpy(&p->BaseStat(416), &nText, 4);

    // The case of the name does not matter: this one is written to files in capitals, and the
    // import below finds them by small letters.
    ASSERT_TRUE(Game()->ExportCharacter(p->m_id, "Kestrel1"));
    const std::string sFile = ReadFile("characters/KESTREL1.CHR");
    ASSERT_GT(sFile.size(), 100u);
    EXPECT_EQ(sFile.substr(0, 8), "CHR V1.0");
    EXPECT_EQ(sFile.substr(8, 32), sName) << "32 characters without a terminator";
    EXPECT_EQ(ReadFile("characters/KESTREL1.RES"), std::string("Raised by wolves.") + '\0');

    const LONG nId = Game()->ImportCharacter("kestrel1", 3);
    ASSERT_NE(nId, NONE);
    CGameObject* pObject = nullptr;
    // The object is held by a share while its fields are read. The share is given back before the
    // object is deleted.
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    CGameSprite* pImported = static_cast<CGameSprite*>(pObject);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(pImported->m_sName)), sName);
    DWORD nImportedText = 0;
    memcpy(&nImportedText, &pImported->BaseStat(416), 4);
    // A text goes to PARTY_TEXTS_FIRST plus the party slot, so slot 3 gives 62019, and the
    // exporter's own number 3000123 is not carried over.
    EXPECT_EQ(nImportedText, 62019u);
    CString sText;
    EXPECT_TRUE(m_pApp->m_cTlkTable.FetchOverride(62019, sText));
    EXPECT_STREQ(sText, "Raised by wolves.");
    EXPECT_EQ(pImported->m_pArea, nullptr) << "the caller places it";
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    CGameObject* pGone = nullptr;
    // Delete takes the object out of the array and hands back the pointer; freeing it is left to
    // the caller.
    Game()->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pGone);
    delete pGone;

    // A character made for a file only (no party slot) is imported too; its
    // text takes an entry of its own, none of the party's six.
    const LONG nForFile = Game()->ImportCharacter("kestrel1", CVntGame::NO_PARTY_SLOT);
    ASSERT_NE(nForFile, NONE) << "the creation of a character for a file imports into no slot";
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nForFile, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    DWORD nForFileText = 0;
    memcpy(&nForFileText, &static_cast<CGameSprite*>(pObject)->BaseStat(416), 4);
    // The range left out runs from one below the first party text to the sixth. The one below is
    // included because it is what adding a slot of -1 to the first number would give.
    EXPECT_TRUE(nForFileText < CVntGame::PARTY_TEXTS_FIRST - 1 || nForFileText > CVntGame::PARTY_TEXTS_FIRST + 5)
        << nForFileText;
    EXPECT_TRUE(m_pApp->m_cTlkTable.FetchOverride(nForFileText, sText));
    EXPECT_STREQ(sText, "Raised by wolves.");
    Game()->m_cObjectArray.ReleaseShare(nForFile, CGameObjectArray::THREAD_ASYNCH);
    Game()->m_cObjectArray.Delete(nForFile, CGameObjectArray::THREAD_ASYNCH, &pGone);
    delete pGone;
    EXPECT_EQ(Game()->ImportCharacter("kestrel1", -2), NONE) << "no slot below the one for a file";
    m_pApp->m_cTlkTable.CloseOverride();
}

// A character's files are resources: the ones the resource manager finds
// under the name, in any of its folders, are imported, and an export under a
// name it knows writes into the characters folder and points the name at the
// new file, so that the next import reads the character just written.
TEST_F(SaveFolderTest, CharacterFilesAreTheResourcesTheirNameGives) {
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    std::filesystem::create_directories(PathOf("characters"));
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    // Neither a long name nor a text, so the export has only m_sName to write and leaves the text
    // file empty.
    memset(&p->BaseStat(CGAMESPRITE_BASESTATS_LONG_NAME), 0xFF, 4);
    memset(&p->BaseStat(416), 0xFF, 4);
    p->m_sName = "Afar";
    ASSERT_TRUE(Game()->ExportCharacter(p->m_id, "KESTREL2"));
    EXPECT_EQ(ReadFile("characters/KESTREL2.RES"), "") << "no text, an empty file";
    // The character and a text of its own are put among the resources, and then the files in
    // characters are removed. What the import finds can then only have come through the resource
    // manager.
    AddResource("KESTREL2.CHR", ReadFile("characters/KESTREL2.CHR"));
    AddResource("KESTREL2.RES", std::string("Came from afar.") + '\0');
    std::filesystem::remove(PathOf("characters/KESTREL2.CHR"));
    std::filesystem::remove(PathOf("characters/KESTREL2.RES"));
    struct SImported {
        std::string sName;
        DWORD nText;
    };
    // Imports into slot 2, reads the name and the text's number, and deletes the character again,
    // so that it can be called a second time. A failed import comes back as "(none)", which no
    // check expects and which is plain to read in the output.
    auto imported = [&]() {
        SImported c{"(none)", 0};
        const LONG nId = Game()->ImportCharacter("kestrel2", 2);
        CGameObject* pObject = nullptr;
        if (nId == NONE || Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
                               CGameObjectArray::SUCCESS) {
            return c;
        }
        CGameSprite* pImported = static_cast<CGameSprite*>(pObject);
        c.sName = static_cast<LPCSTR>(pImported->m_sName);
        memcpy(&c.nText, &pImported->BaseStat(416), 4);
        Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        CGameObject* pGone = nullptr;
        Game()->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pGone);
        delete pGone;
        return c;
    };
    SImported c = imported();
    EXPECT_EQ(c.sName, "Afar") << "from the folder the resource manager found it in";
    // Slot 2 takes the third of the party's entries.
    EXPECT_EQ(c.nText, CVntGame::PARTY_TEXTS_FIRST + 2);
    CString sText;
    EXPECT_TRUE(m_pApp->m_cTlkTable.FetchOverride(CVntGame::PARTY_TEXTS_FIRST + 2, sText));
    EXPECT_STREQ(sText, "Came from afar.");

    p->m_sName = "Home";
    ASSERT_TRUE(Game()->ExportCharacter(p->m_id, "KESTREL2"));
    EXPECT_TRUE(Exists("characters/KESTREL2.CHR"));
    EXPECT_EQ(ReadFile("res/KESTREL2.CHR").substr(8, 4), std::string("Afar")) << "the other folder's file stays";
    // Reads the name the way an import does, through the resource manager rather than by a path,
    // to show that the export pointed it at the new file.
    CResHandleCHR cHandle;
    cHandle.SetResRef(CResRef("KESTREL2"), FALSE, FALSE);
    const BYTE* pData = cHandle.Demand();
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pData) + 8, 4), "Home") << "the name reads the new file";
    cHandle.Release();
    // The handle lets go of the data and then of the name before imported() asks for the same
    // resource again.
    cHandle.SetResRef(CResRef(), FALSE, FALSE);
    c = imported();
    EXPECT_EQ(c.sName, "Home");
    // The text imported before must not linger: the new empty file gives -1, not the entry that
    // holds "Came from afar."
    EXPECT_EQ(c.nText, static_cast<DWORD>(-1)) << "its empty text file holds no text";
    m_pApp->m_cTlkTable.CloseOverride();
}

TEST_F(SaveFolderTest, CharacterFilesThatAreNotWholeAreRefused) {
    CGameSprite* p = Make(SampleFile("QFIGHTER"));
    ASSERT_NE(p, nullptr);
    std::filesystem::create_directories(PathOf("characters"));
    ASSERT_TRUE(Game()->ExportCharacter(p->m_id, "GOOD"));
    const std::string sGood = ReadFile("characters/GOOD.CHR");
    ASSERT_GT(sGood.size(), 100u);
    // Returns a copy of the good file with one four-byte value replaced. The creature's offset is
    // at 40 and its size at 44, after the signature and the name.
    auto WithDword = [&](size_t nAt, DWORD n) {
        std::string s = sGood;
        memcpy(&s[nAt], &n, 4);
        return s;
    };
    struct SCase {
        const char* szWhat;
        std::string sFile;
    };
    // Each row spoils one thing. The wrapping offset shows why the end cannot be found by adding
    // in 32 bits: 0xFFFFFFF0 plus a size of 1000 comes out as 984, which would seem to lie within
    // the file.
    const SCase aCases[] = {
        {"the header alone", sGood.substr(0, 100)},
        {"cut short", sGood.substr(0, sGood.size() - 1)},
        {"trailing bytes", sGood + "xx"},
        {"another signature", "CHR V2.0" + sGood.substr(8)},
        {"a creature past the end", WithDword(44, static_cast<DWORD>(sGood.size()))},
        {"a creature that wraps", WithDword(40, 0xFFFFFFF0)},
        {"a creature inside the header", WithDword(40, 20)},
        {"an empty file", ""},
    };
    for (const SCase& c : aCases) {
        // The bytes are handed over directly, so the refusals come from their contents and not
        // from a name or a file that was not found.
        EXPECT_EQ(Game()->ImportCharacterData(reinterpret_cast<const BYTE*>(c.sFile.data()),
                                              static_cast<DWORD>(c.sFile.size()), CResRef("BAD"), 0, nullptr),
                  NONE)
            << c.szWhat;
    }
    // "..\GOOD" and "hd0:GOOD" contain the name of a file that does exist, but a path or a drive
    // in the name is enough for both directions to refuse it.
    for (const char* szName : {"..", "a/b", "..\\GOOD", "", "hd0:GOOD"}) {
        EXPECT_EQ(Game()->ImportCharacter(szName, 0), NONE) << szName;
        EXPECT_FALSE(Game()->ExportCharacter(p->m_id, szName)) << szName;
    }
    // The slots run from 0 to 5.
    EXPECT_EQ(Game()->ImportCharacter("GOOD", 6), NONE) << "no seventh slot";
    EXPECT_EQ(Game()->ImportCharacter("MISSING", 0), NONE);
    EXPECT_FALSE(Game()->ExportCharacter(0x7FFF0001, "GONE")) << "nobody to export";
    // An export without a character must fail before it makes a file.
    EXPECT_FALSE(Exists("characters/GONE.CHR"));
}

}  // namespace

namespace {

// The sample's ready-made cleric comes with her quick buttons: the staff
// she holds, the potion in her first quick slot and the blessing she has
// ready, so that her action bar shows them in play.
TEST_F(SaveFolderTest, TheSampleClericComesWithHerQuickButtons) {
    // The staff has to be among the resources before the import, as her first weapon button is
    // expected to show an icon.
    AddWritten(CItemWriter::ItemFromJson, "STAF01.ITM", Source("items", "STAF01"));
    std::ifstream cIn(std::filesystem::path(QV_SOURCE_DIR) / "data" / "manifest.json");
    const nlohmann::json cManifest = nlohmann::json::parse(cIn);
    nlohmann::json cEntry;
    for (const nlohmann::json& e : cManifest["outputs"]) {
        // The lookup has a default because an output need not name a target.
        if (e.value("target", "") == "characters\\QVZ2.chr") cEntry = e;
    }
    // If no output matched, the entry is still null, and the test stops here before its quick
    // slots are used.
    ASSERT_TRUE(cEntry.contains("quickSlots"));
    nlohmann::json cSource = Source("creatures", "QXCLERIC");
    // The quick slots stand in the manifest and not in the creature's source, so they are joined
    // here before the character is written.
    cSource["quickSlots"] = cEntry["quickSlots"];
    std::vector<uint8_t> aFile;
    std::string sError;
    ASSERT_TRUE(CCharacterFileWriter::CharacterFromJson(cSource, cEntry.value("name", ""), aFile, sError)) << sError;
    const LONG nId =
        Game()->ImportCharacterData(aFile.data(), static_cast<DWORD>(aFile.size()), CResRef("QVZ2"), 0, nullptr);
    ASSERT_NE(nId, NONE);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    CGameSprite* p = static_cast<CGameSprite*>(pObject);
    // A weapon or item button refers to a slot of her inventory, 35 for the staff and 15 for the
    // potion, while a spell button names its spell.
    EXPECT_EQ(p->m_quickWeapons[0].m_abilityRef.m_slot, 35);
    EXPECT_FALSE(p->m_quickWeapons[0].m_icon.IsEmpty());
    EXPECT_TRUE(p->m_quickSpells[0].m_abilityRef.m_spellRes.IsEqualText("PRBLESS"));
    EXPECT_EQ(p->m_quickSpells[0].m_useCount, 1) << "one blessing is ready";
    EXPECT_EQ(p->m_quickItems[0].m_abilityRef.m_slot, 15);
    EXPECT_FALSE(p->m_quickItems[0].m_icon.IsEmpty());
    EXPECT_TRUE(p->m_quickSpells[1].m_abilityRef.m_spellRes.IsEmpty()) << "the rest stay empty";
    EXPECT_TRUE(p->m_quickItems[1].m_icon.IsEmpty());
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    CGameObject* pGone = nullptr;
    Game()->m_cObjectArray.Delete(nId, CGameObjectArray::THREAD_ASYNCH, &pGone);
    delete pGone;
}

// A character source's quick slots are checked before anything is written.
TEST_F(SaveFolderTest, CharacterQuickSlotsThatCannotBeWrittenAreRefused) {
    // In order: a list where an object belongs, five weapons, an item with an ability but no slot,
    // four spells, a spell name of nine letters where a resource name holds eight, and a number in
    // place of a name.
    const char* aBad[] = {
        R"({"quickSlots": []})",
        R"({"quickSlots": {"weapons": [{}, {}, {}, {}, {}]}})",
        R"({"quickSlots": {"items": [{"ability": 0}]}})",
        R"({"quickSlots": {"spells": ["A", "B", "C", "D"]}})",
        R"({"quickSlots": {"spells": ["NINECHARS"]}})",
        R"({"quickSlots": {"spells": [7]}})",
    };
    for (const char* sz : aBad) {
        nlohmann::json cSource = Source("creatures", "QXCLERIC");
        // Everything but the quick slots is the cleric's own source, which the test above writes
        // with good slots, so the refusal comes from these alone.
        cSource["quickSlots"] = nlohmann::json::parse(sz)["quickSlots"];
        std::vector<uint8_t> aFile;
        std::string sError;
        EXPECT_FALSE(CCharacterFileWriter::CharacterFromJson(cSource, "Ilsa", aFile, sError)) << sz;
        // A refusal must also say why, since the message is what the caller has to show.
        EXPECT_FALSE(sError.empty()) << sz;
    }
}

}  // namespace
