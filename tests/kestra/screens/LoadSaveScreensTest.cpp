// The load and save screens on a game of the sample data: a save into the
// empty slot takes the next number, one over a saved game keeps its number
// and removes the old folder only once the new one is whole, a save that
// fails keeps the old save, the game and the screen; a load marks itself
// while it runs, and one that fails leaves for the connection screen.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <thread>

#include "Builder.h"
#include "KestraFixture.h"
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenSave.h"
#include "screens/VntScreenWorld.h"

namespace {

class LoadSaveScreensTest : public KestraFolderTest {
protected:
    void SetUp() override {
        KestraFolderTest::SetUp();
        ASSERT_TRUE(CBuilder::Build(std::filesystem::path(QV_SOURCE_DIR) / "data", std::filesystem::path(m_sBase)));
        m_pApp = new CKestraTalvik();
        m_pApp->Init(nullptr);
        ASSERT_NE(Game(), nullptr);
        Game()->m_pfnFreeDiskBytes = Plenty;
        // The program's main thread, drawing every frame the loads ask for.
        m_cFrames = std::thread([this]() {
            while (!m_bStop) {
                m_pApp->m_bRenderRequested = FALSE;
                // A short wait, not a spin: on a machine running many
                // tests at once a spinning thread starves the load it serves.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        Game()->InitGame();
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        CGameSprite* pMember = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0,
                                                               0, CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
        ASSERT_NE(pMember, nullptr);
        pMember->JoinGame();
        pMember->AddToArea(pArea, POINT{300, 260}, 0, CGameObject::LIST_FRONT);
        ASSERT_TRUE(Game()->AddCharacterToParty(pMember->GetId(), -1));
        Game()->m_worldTime.m_gameTime = 15 * 600;
        std::filesystem::create_directories(PathOf("save"));
    }
    void TearDown() override {
        m_bStop = true;
        if (m_cFrames.joinable()) m_cFrames.join();
        delete m_pApp;
        KestraFolderTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenSave* Save() { return static_cast<CScreenSave*>(m_pApp->GetScreen(KESTRA_SCREEN_SAVE)); }
    CScreenLoad* Load() { return static_cast<CScreenLoad*>(m_pApp->GetScreen(KESTRA_SCREEN_LOAD)); }
    static ULONGLONG Plenty(const CString&) { return 1ull << 34; }
    static ULONGLONG Little(const CString&) { return 1000; }
    bool Saved(const std::string& sFolder) { return Exists("save/" + sFolder + "/QUORVEL.GAM"); }
    void SaveAs(const std::string& sFolder) {
        Game()->m_sSaveGame = sFolder.c_str();
        ASSERT_TRUE(Game()->SaveGame(0, 0, 0)) << sFolder;
    }
    // The entry of a folder name in the save screen's list.
    int EntryOf(const char* szFolder) {
        for (int i = 0; i < Save()->m_nNumGameSlots; i++) {
            if (Save()->GetGameSlot(i)->m_sFileName == szFolder) return i;
        }
        return -1;
    }

    CKestraTalvik* m_pApp = nullptr;
    std::atomic<bool> m_bStop{false};
    std::thread m_cFrames;
};

TEST_F(LoadSaveScreensTest, ASaveIntoTheEmptySlotTakesTheNextNumberAndReturnsToTheGame) {
    SaveAs("000000000-Auto-Save");
    SaveAs("000000001-Quick-Save");
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_EQ(Save()->m_nNumGameSlots, 3);
    EXPECT_EQ(Save()->m_nTopGameSlot, 0);
    ASSERT_TRUE(Save()->SaveGame(2, "Road"));
    EXPECT_TRUE(Saved("000000003-Road"));
    EXPECT_STREQ(Game()->m_sSaveGame, "000000003-Road");
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreenWorld());

    SaveAs("000000005-Harbour");
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(Save()->m_nNumGameSlots - 1, "Bridge"));
    EXPECT_TRUE(Saved("000000006-Bridge"));
}

TEST_F(LoadSaveScreensTest, AnOverwrittenSaveKeepsItsNumberAndGoesOnlyAfterTheNewOneIsWhole) {
    SaveAs("12-word");
    SaveAs("word");
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(EntryOf("12-word"), "Road"));
    EXPECT_TRUE(Saved("12-Road"));
    EXPECT_FALSE(Exists("save/12-word"));
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(EntryOf("word"), "Lane"));
    EXPECT_TRUE(Saved("000000013-Lane"));
    EXPECT_FALSE(Exists("save/word"));
    // The same name again: the save replaces itself.
    Save()->StartSave(CScreenSave::MODE_SAVE);
    ASSERT_TRUE(Save()->SaveGame(EntryOf("12-Road"), "Road"));
    EXPECT_TRUE(Saved("12-Road"));
}

TEST_F(LoadSaveScreensTest, AFailedSaveKeepsTheOldSaveTheGameAndTheScreen) {
    SaveAs("000000004-Harbour");
    Game()->m_sSaveGame = "000000004-Harbour";
    m_pApp->SelectScreen(Save());
    for (int nMode : {CScreenSave::MODE_SAVE, CScreenSave::MODE_SAVE_AND_QUIT}) {
        Save()->StartSave(nMode);
        Game()->m_pfnFreeDiskBytes = Little;
        EXPECT_FALSE(Save()->SaveGame(0, "Dock")) << nMode;
        Game()->m_pfnFreeDiskBytes = Plenty;
        EXPECT_TRUE(Saved("000000004-Harbour"));
        EXPECT_FALSE(Exists("save/000000004-Dock"));
        EXPECT_STREQ(Game()->m_sSaveGame, "000000004-Harbour");
        EXPECT_EQ(m_pApp->GetActiveScreen(), Save());
        EXPECT_EQ(Game()->m_nCharacters, 1) << "the game goes on";
        EXPECT_EQ(Save()->m_strErrorText, CVntGame::STRREF_SAVE_NO_SPACE);
        Save()->ClosePopups();
    }
}

TEST_F(LoadSaveScreensTest, ALoadMarksItselfAndAFailedOneLeavesForTheConnectionScreen) {
    SaveAs("000000003-Road");
    Game()->DestroyGame();
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(Load()->m_bLoadInProgress, 0);
    EXPECT_EQ(Game()->m_nCharacters, 1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreenWorld());

    // A record the game refuses: no game to enter.
    WriteFile("save/000000003-Road/QUORVEL.GAM", "GAMEV1.1 cut short");
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    ASSERT_EQ(Load()->m_nNumGameSlots, 1);
    Load()->LoadGame(0);
    EXPECT_EQ(Load()->m_bLoadInProgress, 0);
    EXPECT_EQ(Game()->m_nCharacters, 0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));

    // A folder gone since the list was made is not loaded; nothing changes.
    m_pApp->SelectScreen(Load());
    Load()->StartLoad(CScreenLoad::MODE_GAME);
    std::filesystem::remove_all(PathOf("save/000000003-Road"));
    Load()->LoadGame(0);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Load());
}

}  // namespace
