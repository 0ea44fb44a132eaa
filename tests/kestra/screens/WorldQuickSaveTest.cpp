// Quick save and quick load from the world screen's keys on the sample game:
// the save is made under its own name and said so, a failed save keeps the
// game's save name and says why, a damaged quick save never costs the
// running game, a session never quick-loads, and the area map's notes come
// back hidden with the map's toggle in step.
#include <string>

#include "../game/SampleGameTestSupport.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/MapControls.h"
#include "ui/UIPanel.h"

namespace {

class WorldQuickSaveTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        CGameSprite* pMember = CGameSprite::CreateFromResource(CResRef("QFIGHTER"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                               CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
        ASSERT_NE(pMember, nullptr);
        pMember->JoinGame();
        pMember->AddToArea(pArea, POINT{300, 260}, 0, CGameObject::LIST_FRONT);
        ASSERT_TRUE(Game()->AddCharacterToParty(pMember->GetId(), -1));
        Game()->m_nPartyGold = 250;
        Game()->m_sSaveGame = "Road";
        // The party's place as the host of single play keeps it for the
        // session (no session runs here).
        Game()->m_cMultiplayerSettings.m_sPartyArea = "AR0100";
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    std::string LastLine() {
        const auto& l = World()->m_lTextLines;
        return l.empty() ? std::string() : std::string(static_cast<LPCSTR>(l.back()));
    }
    static std::string Text(LONG nStrRef) { return std::string(static_cast<LPCSTR>(FetchString(nStrRef))); }
    static ULONGLONG NoRoom(const CString&) { return 0; }
    const std::string m_sRecord = std::string("save/") + CScreenWorld::QUICK_SAVE_NAME + "/QUORVEL.GAM";
};

TEST_F(WorldQuickSaveTest, AQuickSaveIsMadeUnderItsNameAndLoadsBack) {
    World()->QuickSave();
    ASSERT_TRUE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    EXPECT_EQ(LastLine(), "Quick save done.");
    EXPECT_EQ(std::string(static_cast<LPCSTR>(Game()->m_sSaveGame)), CScreenWorld::QUICK_SAVE_NAME);
    Game()->m_nPartyGold = 999;
    World()->QuickLoad();
    EXPECT_EQ(Game()->m_nPartyGold, 250u);
    ASSERT_EQ(Game()->m_nCharacters, 1);
    EXPECT_EQ(Game()->GetCharacterSlot(0) != CGameObjectArray::INVALID_INDEX, true);
}

TEST_F(WorldQuickSaveTest, AFailedQuickSaveKeepsTheSaveNameAndSaysWhy) {
    Game()->m_pfnFreeDiskBytes = NoRoom;
    World()->QuickSave();
    EXPECT_FALSE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(Game()->m_sSaveGame)), "Road");
    ASSERT_NE(Game()->m_nSaveRefusal, -1);
    EXPECT_EQ(LastLine(), Text(Game()->m_nSaveRefusal));
    EXPECT_FALSE(LastLine().empty());
}

TEST_F(WorldQuickSaveTest, ADamagedQuickSaveLeavesTheRunningGame) {
    World()->QuickSave();
    ASSERT_TRUE(Exists(m_sRecord));
    const struct {
        const char* szWhat;
        std::string sBytes;
    } aCases[] = {
        {"truncated", std::string("GAMEV1.1") + std::string(40, '\0')},
        {"wrong signature", std::string(400, 'x')},
        {"empty", std::string()},
    };
    for (const auto& c : aCases) {
        WriteFile(m_sRecord, c.sBytes);
        Game()->m_nPartyGold = 999;
        World()->QuickLoad();
        EXPECT_EQ(Game()->m_nPartyGold, 999u) << c.szWhat;
        EXPECT_EQ(Game()->m_nCharacters, 1) << c.szWhat;
        EXPECT_EQ(LastLine(), Text(27051)) << c.szWhat;
    }
    EXPECT_NE(ReadFile("Quorvel.log").find("Quick load:"), std::string::npos);
}

TEST_F(WorldQuickSaveTest, ASessionOrAMissingQuickSaveLoadsNothing) {
    World()->QuickLoad();
    EXPECT_EQ(Game()->m_nCharacters, 1) << "no quick save yet";
    World()->QuickSave();
    Game()->m_nPartyGold = 999;
    const int nProvider = m_pApp->cNetwork.m_nServiceProvider;
    m_pApp->cNetwork.m_nServiceProvider = 1;
    World()->QuickLoad();
    m_pApp->cNetwork.m_nServiceProvider = nProvider;
    EXPECT_EQ(Game()->m_nPartyGold, 999u);
    EXPECT_EQ(Game()->m_nCharacters, 1);
}

// The notes were hidden when the game was saved and shown again after: the
// load hides them as the player's click on the map's toggle does, so the
// toggle's button and the map show what the game's flag says.
TEST_F(WorldQuickSaveTest, NotesHiddenInTheSaveAreHiddenAfterTheLoadWithTheMapsToggleInStep) {
    CScreenMap* pMap = static_cast<CScreenMap*>(m_pApp->GetScreen(KESTRA_SCREEN_MAP));
    // A game's start builds the map's layout anew.
    auto Toggle = [pMap]() {
        CUIPanel* pPanel = pMap->GetManager()->GetPanel(CSCREENMAP_PANEL_MAP);
        return pPanel != nullptr ? dynamic_cast<CUIControlButtonMapNotesToggle*>(pPanel->GetControl(3)) : nullptr;
    };
    pMap->LoadInterface();
    ASSERT_NE(Toggle(), nullptr);
    ASSERT_EQ(Game()->m_bGameFlag2, 1);
    Toggle()->OnLButtonClick(0, 0);
    ASSERT_EQ(Game()->m_bGameFlag2, 0);
    World()->QuickSave();
    Toggle()->OnLButtonClick(0, 0);
    ASSERT_EQ(Game()->m_bGameFlag2, 1);
    World()->QuickLoad();
    ASSERT_EQ(Game()->m_nCharacters, 1) << "the quick save loaded";
    EXPECT_EQ(Game()->m_bGameFlag2, 0);
    ASSERT_NE(Toggle(), nullptr);
    EXPECT_FALSE(Toggle()->m_bSelected);
    ASSERT_NE(pMap->GetMapControl(), nullptr);
    EXPECT_EQ(pMap->GetMapControl()->m_bShowNotes, 0);
}

}  // namespace
