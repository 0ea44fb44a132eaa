// Quick save and quick load from the world screen's keys on the sample game:
// the save is made under its own name and said so, a failed save keeps the
// game's save name and says why, a damaged quick save never costs the
// running game, a session never quick-loads, and the area map's notes come
// back hidden with the map's toggle in step; so do the party's scripts
// switched off with the party-AI key, and a new game starts with both on;
// the host's load closes the side panels and hides the interface as saved,
// and a grown message window comes back grown.
#include <string>
#include <vector>

#include "../game/SampleGameTestSupport.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreen.h"
#include "screens/VntScreenMap.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/MapControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIPanel.h"

namespace {

class WorldQuickSaveTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(pArea, nullptr);
        ASSERT_NE(AddMember(pArea, POINT{300, 260}), nullptr);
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
    CScreenMap* Map() { return static_cast<CScreenMap*>(m_pApp->GetScreen(KESTRA_SCREEN_MAP)); }
    CUIControlButtonMapNotesToggle* NotesToggle() {
        CUIPanel* pPanel = Map()->GetManager()->GetPanel(CSCREENMAP_PANEL_MAP);
        return pPanel != nullptr ? dynamic_cast<CUIControlButtonMapNotesToggle*>(pPanel->GetControl(3)) : nullptr;
    }
    CUIControlButtonPartyAI* PartyAIToggle() {
        CUIPanel* pPanel = World()->GetManager()->GetPanel(KESTRASCREEN_PANEL_WORLD_PARTY_BUTTONS);
        return pPanel != nullptr
                   ? dynamic_cast<CUIControlButtonPartyAI*>(pPanel->GetControl(KESTRASCREEN_CONTROL_PARTY_AI))
                   : nullptr;
    }
    // The key as the application hands it to the world screen.
    void PressKey(BYTE nKey) {
        World()->m_aPressedKeys[0] = nKey;
        World()->OnKeyDown(1);
    }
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

TEST_F(WorldQuickSaveTest, AFirstClickOnAFoeAfterAQuickLoadOrdersTheAttack) {
    // A click on the wolf as the area's pick hands it over, the party seeing
    // it: the attack orders it gives.
    auto ClickWolf = [&]() {
        CGameArea* pArea = Game()->GetArea(CString("AR0100"));
        CGameSprite* pWolf = pArea != nullptr ? Named(pArea, "WOLF_ALPHA") : nullptr;
        if (pWolf == nullptr) return -1;
        pWolf->m_nSightingCountdown = 32;
        Game()->m_group.m_lOrders.clear();
        pWolf->OnActionButton(*pWolf->GetPos());
        int n = 0;
        for (const CGameGroupOrder& c : Game()->m_group.m_lOrders) {
            if (c.m_nKind == CGameGroupOrder::ACTION && c.m_cAction.m_nId == 3) n++;
        }
        return n;
    };
    Game()->m_group.RemoveAll();
    Game()->m_group.Add(Game()->GetCharacterSlot(0));
    World()->QuickSave();
    ASSERT_EQ(ClickWolf(), 1) << "the first click attacks";
    ASSERT_EQ(ClickWolf(), 0) << "a repeated click on the same foe gives no new order";
    World()->QuickLoad();
    ASSERT_EQ(Game()->m_nCharacters, 1);
    // The old game's click names an id the loaded game may give another
    // object (a session's load numbers its objects afresh): the load forgets
    // it, so that no first click of the loaded game is taken for a repeat.
    EXPECT_EQ(Game()->m_idLastClick, CGameObjectArray::INVALID_INDEX);
    if (Game()->m_group.GetCount() == 0) Game()->m_group.Add(Game()->GetCharacterSlot(0));
    Game()->m_group.m_bChanged = FALSE;  // as a load leaves a selection nobody has touched since
    EXPECT_EQ(ClickWolf(), 1) << "the loaded game's first click on the wolf attacks";
    Game()->m_group.RemoveAll();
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

// A quick save written whole on a disk it leaves nearly full keeps its
// name, says it was done, and then warns.
TEST_F(WorldQuickSaveTest, AQuickSaveThatFillsTheDiskIsKeptAndWarns) {
    static int s_nAsked = 0;
    s_nAsked = 0;
    Game()->m_pfnFreeDiskBytes = [](const CString&) -> ULONGLONG { return s_nAsked++ == 0 ? 1ull << 34 : 0; };
    World()->QuickSave();
    EXPECT_TRUE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    EXPECT_EQ(std::string(static_cast<LPCSTR>(Game()->m_sSaveGame)), CScreenWorld::QUICK_SAVE_NAME);
    const auto& l = World()->m_lTextLines;
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(l[l.size() - 2])), "Quick save done.");
    EXPECT_EQ(LastLine(), Text(CVntGame::STRREF_SAVE_DISK_FULL));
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

// The notes hidden in one game are shown in the next: the new game's map is
// built after the switch is set again, not from the last game's.
TEST_F(WorldQuickSaveTest, ANewGameAfterOneWithTheNotesHiddenShowsThem) {
    Map()->LoadInterface();
    ASSERT_NE(NotesToggle(), nullptr);
    NotesToggle()->OnLButtonClick(0, 0);
    ASSERT_EQ(Game()->m_bGameFlag2, 0);
    ASSERT_EQ(Map()->GetMapControl()->m_bShowNotes, 0);
    Game()->DestroyGame();
    Game()->InitGame();
    EXPECT_EQ(Game()->m_bGameFlag2, 1);
    ASSERT_NE(NotesToggle(), nullptr);
    EXPECT_TRUE(NotesToggle()->m_bSelected);
    ASSERT_NE(Map()->GetMapControl(), nullptr);
    EXPECT_EQ(Map()->GetMapControl()->m_bShowNotes, 1);
}

// The party-AI key clicks the world screen's toggle: the party's scripts go
// off and on with the button's look and tooltip. Saved off, they come back
// off with the button saying so; a new game has them on again.
TEST_F(WorldQuickSaveTest, ThePartyAIKeySwitchesThePartysScriptsAndASaveKeepsThemOff) {
    Game()->LoadWorldInterface();
    m_pApp->SelectScreen(World());
    ASSERT_EQ(Game()->FindKeymapAction('A'), 13) << "the default key of Toggle AI";
    CUIControlButtonPartyAI* pToggle = PartyAIToggle();
    ASSERT_NE(pToggle, nullptr);
    ASSERT_EQ(Game()->m_bScriptsEnabled, 1);
    EXPECT_EQ(pToggle->GetToolTipStrRef(), 15918u);
    const WORD nOnFrame = pToggle->m_nNormalFrame;
    const WORD nOnPressed = pToggle->m_nPressedFrame;
    ASSERT_GE(nOnFrame, 2);
    ASSERT_GE(nOnPressed, 2);

    struct SState {
        BYTE bEnabled;
        DWORD nToolTip;
        WORD nFrame;
        WORD nPressed;
    };
    const SState cOff = {0, 15917u, static_cast<WORD>(nOnFrame - 2), static_cast<WORD>(nOnPressed - 2)};
    const SState cOn = {1, 15918u, nOnFrame, nOnPressed};
    auto Expect = [this](const SState& c, const char* szWhen) {
        EXPECT_EQ(Game()->m_bScriptsEnabled, c.bEnabled) << szWhen;
        CUIControlButtonPartyAI* p = PartyAIToggle();
        ASSERT_NE(p, nullptr) << szWhen;
        EXPECT_EQ(p->GetToolTipStrRef(), c.nToolTip) << szWhen;
        EXPECT_EQ(p->m_nNormalFrame, c.nFrame) << szWhen;
        EXPECT_EQ(p->m_nPressedFrame, c.nPressed) << szWhen;
        EXPECT_EQ(p->m_cVidCell.m_nCurrentFrame, static_cast<SHORT>(c.nFrame)) << szWhen;
    };
    PressKey('A');
    Expect(cOff, "after the key");
    PressKey('A');
    Expect(cOn, "after the key again");
    PartyAIToggle()->OnLButtonClick(0, 0);
    Expect(cOff, "after a click");

    World()->QuickSave();
    ASSERT_TRUE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    PressKey('A');
    Expect(cOn, "switched on after the save");
    World()->QuickLoad();
    ASSERT_EQ(Game()->m_nCharacters, 1) << "the quick save loaded";
    Expect(cOff, "after the load");

    Game()->DestroyGame();
    Game()->InitGame();
    Game()->LoadWorldInterface();
    Expect(cOn, "in a new game");
}

// The host's quick load closes the side panels and hides the interface as
// the save kept them, and the panels set up afresh for the loaded game do
// not open them again. The interface hidden by the player and shown only by
// a pause is saved hidden: a session's save pauses the game first.
TEST_F(WorldQuickSaveTest, TheHostsLoadKeepsThePanelsClosedAndTheInterfaceHiddenAsSaved) {
    const RECT rSaved = CScreenWorld::VIEWPORT_A;
    const RECT rSavedF = CScreenWorld::VIEWPORT_F;
    Game()->LoadWorldInterface();
    m_pApp->SelectScreen(World());
    m_pApp->m_bHideInterfaceEnabled = TRUE;
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    // The host's player, in the session's first place, holds the slots, as
    // the host's party screen leaves them.
    m_pApp->cNetwork.SetVisiblePlayer(0, 1, "Hal");
    m_pApp->cNetwork.SetHostSlot(0);
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(i, 0, TRUE, FALSE);
    }
    World()->ToggleSidePanel(TRUE);
    World()->ToggleSidePanel(FALSE);
    World()->HideInterface();
    Game()->m_worldTime.StopTime();
    ASSERT_FALSE(World()->IsInterfaceHidden()) << "a pause shows the interface";
    World()->QuickSave();
    ASSERT_TRUE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    Game()->m_worldTime.StartTime();
    ASSERT_TRUE(World()->IsInterfaceHidden()) << "play going on hides it again";
    // Only the save knows the layout now.
    World()->UnhideInterface();
    World()->ToggleSidePanel(TRUE);
    World()->ToggleSidePanel(FALSE);
    ASSERT_TRUE(World()->m_bLeftPanelShown && World()->m_bRightPanelShown && !World()->IsInterfaceHidden());
    World()->QuickLoad();
    ASSERT_EQ(Game()->m_nCharacters, 1) << "the quick save loaded";
    EXPECT_FALSE(World()->m_bLeftPanelShown);
    EXPECT_FALSE(World()->m_bRightPanelShown);
    // The loaded game's clock waits for play to go on, which hides the
    // interface the pause shows.
    if (!Game()->m_worldTime.m_active) Game()->m_worldTime.StartTime();
    EXPECT_TRUE(World()->IsInterfaceHidden());
    World()->UnhideInterface();
    World()->LoadInterface();
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    m_pApp->cNetwork.SetHostSlot(-1);
    m_pApp->cNetwork.SetVisiblePlayer(0, 0, "");
    CScreenWorld::VIEWPORT_A = rSaved;
    CScreenWorld::VIEWPORT_F = rSavedF;
}

// The message window grown by its button before a save is grown again after
// the load, though the window was put back to its small size in between.
TEST_F(WorldQuickSaveTest, AGrownMessageWindowIsGrownAgainAfterTheLoad) {
    Game()->LoadWorldInterface();
    m_pApp->SelectScreen(World());
    auto Shown = [this]() {
        std::vector<DWORD> a;
        for (DWORD n : {4u, 12u, 7u, 14u, 21u, 22u, 13u, 18u, 19u}) {
            CUIPanel* pPanel = World()->GetManager()->GetPanel(n);
            if (pPanel != nullptr && pPanel->m_bActive) a.push_back(n);
        }
        return a;
    };
    const std::vector<DWORD> aSmall = Shown();
    CUIPanel* pSmall = World()->GetManager()->GetPanel(4);
    ASSERT_NE(pSmall, nullptr);
    ASSERT_TRUE(pSmall->m_bActive);
    CUIControlBase* pGrow = pSmall->GetControl(2);
    ASSERT_NE(pGrow, nullptr);
    pGrow->OnLButtonUp(pGrow->m_nX, pGrow->m_nY);
    const std::vector<DWORD> aGrown = Shown();
    ASSERT_NE(aGrown, aSmall) << "the button grows the window";

    World()->QuickSave();
    ASSERT_TRUE(Game()->IsSaveGame(CScreenWorld::QUICK_SAVE_NAME));
    Game()->LoadWorldInterface();
    ASSERT_EQ(Shown(), aSmall) << "a new layout has the small window";
    World()->QuickLoad();
    ASSERT_EQ(Game()->m_nCharacters, 1) << "the quick save loaded";
    EXPECT_EQ(Shown(), aGrown);
}

}  // namespace
