// The road from the connection screen's new game into play on the sample
// data: the new-game pop-up, the single-player party screen with its slots
// filled through character creation, its Done rules, and the start that
// ends on the world screen with the whole party selected.
#include <atomic>
#include <chrono>
#include <thread>

#include "DisplayFixture.h"
#include "FrameServer.h"
#include "WinMessages.h"
#include "creatures/GameSprite.h"
#include "areas/GameArea.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenSinglePlayer.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

class SinglePlayerScreenTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        StartGame(640);
        for (int nScreen : {KESTRA_SCREEN_CONNECTION, KESTRA_SCREEN_SINGLEPLAYER, KESTRA_SCREEN_CREATE_CHAR}) {
            m_pApp->GetScreen(nScreen)->OnThreadsStarted();
            ASSERT_TRUE(m_pApp->GetScreen(nScreen)->GetManager()->m_bLoaded) << "screen " << nScreen;
        }
        // The main thread's part of the waits for a frame.
        m_cFrames.Start(m_pApp);
        // The session service's objects are made without the program's
        // window, which is not this test's.
        HWND hWnd = m_pApp->m_wnd.Detach();
        const BOOL bListed = m_pApp->cNetwork.EnumerateServiceProviders();
        const BOOL bSelected = m_pApp->cNetwork.SelectServiceProvider(0);
        const BOOL bConnected = m_pApp->cNetwork.InitializeConnection(TRUE);
        m_pApp->m_wnd.Attach(hWnd);
        ASSERT_TRUE(bListed && bSelected && bConnected);
    }
    void TearDown() override {
        m_cFrames.Stop();
        if (m_pApp != nullptr && m_pApp->cNetwork.GetSessionOpen()) m_pApp->cNetwork.CloseSession(TRUE);
        DisplayTest::TearDown();
    }
    CVntGame* Game() { return m_pApp->GetObjectGame(); }
    CScreenConnection* Connection() {
        return static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    }
    CScreenSinglePlayer* Party() {
        return static_cast<CScreenSinglePlayer*>(m_pApp->GetScreen(KESTRA_SCREEN_SINGLEPLAYER));
    }
    CScreenCreateChar* Create() { return static_cast<CScreenCreateChar*>(m_pApp->GetScreen(KESTRA_SCREEN_CREATE_CHAR)); }
    CUIControlButton* Button(CKestraScreen* pScreen, DWORD nPanel, DWORD nID) {
        CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel);
        return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID)) : nullptr;
    }
    void Click(CKestraScreen* pScreen, DWORD nPanel, DWORD nID) {
        CUIControlButton* p = Button(pScreen, nPanel, nID);
        ASSERT_NE(p, nullptr) << "panel " << nPanel << " id " << nID;
        p->OnLButtonClick(0, 0);
    }
    BOOL Enabled(CKestraScreen* pScreen, DWORD nPanel, DWORD nID) {
        CUIControlButton* p = Button(pScreen, nPanel, nID);
        return p != nullptr && p->m_bEnabled;
    }
    LONG TopPopup() {
        CUIPanel* p = Party()->GetTopPopup();
        return p != nullptr ? static_cast<LONG>(p->m_nID) : -1;
    }
    // The connection screen's new game, single player, as the player clicks
    // it: the new-game pop-up and its Done.
    void NewSinglePlayerGame() {
        CScreenConnection* pConnection = Connection();
        m_pApp->SelectScreen(pConnection);
        pConnection->m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
        pConnection->OpenPopup(CSCREENCONNECTION_PANEL_GAME_KIND);
        ASSERT_EQ(pConnection->m_nGameType, 1);
        Click(pConnection, CSCREENCONNECTION_PANEL_GAME_KIND, 2);
        ASSERT_EQ(m_pApp->GetActiveScreen(), Party()) << Log();
        ASSERT_EQ(Party()->m_nPartyMode, 1);
        ASSERT_TRUE(m_pApp->cNetwork.GetSessionOpen());
        ASSERT_TRUE(m_pApp->cNetwork.GetSessionHosting());
    }
    // A character made in a slot through the party screen's character
    // pop-up and the creation screen, accepted back into the party.
    void MakeCharacter(int nSlot, BYTE nClass, const char* szName) {
        Party()->UpdateScreen();
        Click(Party(), 0, CSCREENPARTY_CONTROL_CHARACTER0 + nSlot);
        ASSERT_EQ(TopPopup(), CSCREENPARTY_PANEL_CHARACTER);
        Party()->UpdateScreen();
        ASSERT_TRUE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 0)) << "create, slot " << nSlot;
        EXPECT_FALSE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 3)) << "nothing to delete yet";
        Click(Party(), CSCREENPARTY_PANEL_CHARACTER, 0);
        ASSERT_EQ(m_pApp->GetActiveScreen(), Create());
        EXPECT_EQ(Create()->m_nMode, CSCREENCREATECHAR_MODE_PARTY);
        EXPECT_EQ(Create()->m_nCharacterSlot, nSlot);
        EXPECT_EQ(Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot), 2) << "being created";
        EXPECT_FALSE(Party()->IsDoneEnabled()) << "no start while a slot is being created";
        ASSERT_TRUE(Create()->WithCreature([&](CGameSprite& c) {
            c.m_startType.m_nGender = 1;
            c.m_startType.m_nRace = 1;
            c.m_startType.m_nClass = nClass;
            c.m_startType.m_nAlign = 0x22;
            c.m_sName = szName;
            c.ResetAIType();
            Create()->m_nStep = 8;
            Create()->UpdateMainPanel(c);
        }));
        ASSERT_TRUE(Create()->OnAcceptButtonClick()) << Log();
        ASSERT_EQ(m_pApp->GetActiveScreen(), Party());
        EXPECT_EQ(Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot), 1);
        EXPECT_NE(Game()->GetCharacterSlot(nSlot), -1);
        m_pApp->m_cMessageHandler.ProcessMessages();
    }
    CFrameServer m_cFrames;
};

TEST_F(SinglePlayerScreenTest, ANewGameReachesTheWorldWithTheWholePartySelected) {
    NewSinglePlayerGame();
    Party()->UpdateScreen();
    EXPECT_FALSE(Party()->IsDoneEnabled()) << "an empty first slot starts nothing";
    EXPECT_FALSE(Enabled(Party(), 0, CSCREENPARTY_CONTROL_DONE));
    MakeCharacter(0, 2, "Brannoc");
    MakeCharacter(1, 4, "Ysolde");
    Party()->UpdateScreen();
    ASSERT_TRUE(Party()->IsDoneEnabled()) << "single play does not wait for ready flags";
    EXPECT_TRUE(Enabled(Party(), 0, CSCREENPARTY_CONTROL_DONE));

    Click(Party(), 0, CSCREENPARTY_CONTROL_DONE);
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_WORLD)) << Log();
    // Without its panels the world screen had no viewport and drew nothing.
    EXPECT_TRUE(m_pApp->GetScreen(KESTRA_SCREEN_WORLD)->GetManager()->m_bLoaded) << "the game brings the panels";
    // Nor could it draw without a video mode of its own: the frame of the
    // loading display stayed on the screen.
    EXPECT_NE(m_pApp->GetScreen(KESTRA_SCREEN_WORLD)->m_pVidMode, nullptr);
    EXPECT_NE(m_pApp->GetCurrentVideoMode(), nullptr);
    // And the side bar took no clicks: the game started with the input of
    // the area alone.
    EXPECT_EQ(Game()->m_nInputMode, CVNTGAME_INPUT_ALL);
    CUIPanel* pSideBar = m_pApp->GetScreen(KESTRA_SCREEN_WORLD)->GetManager()->GetPanel(25);
    ASSERT_NE(pSideBar, nullptr);
    EXPECT_TRUE(pSideBar->m_bEnabled) << "the side bar takes clicks";
    EXPECT_EQ(Party()->m_bStartingGame, 0);
    EXPECT_FALSE(Game()->m_cMultiplayerSettings.m_bCharacterArbitration) << "party formation is over";
    CGameArea* pArea = Game()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(pArea->m_resRef.GetResRefString()), "AR0100");
    std::vector<LONG> aSelected;
    Game()->GetGroup()->GetMemberIds(aSelected);
    ASSERT_EQ(aSelected.size(), 2u) << "the whole party is selected";
    // The start reads the game back from its save: the party is there again.
    EXPECT_NE(Game()->GetCharacterSlot(0), -1);
    EXPECT_NE(Game()->GetCharacterSlot(1), -1);
}

// A starting area that cannot be loaded ends the new game at the
// connection screen with the failed load's text: no world screen without
// an area, and the game that could not be entered is gone.
TEST_F(SinglePlayerScreenTest, ANewGameWhoseStartingAreaCannotBeLoadedEndsAtTheConnectionScreen) {
    NewSinglePlayerGame();
    MakeCharacter(0, 2, "Brannoc");
    Game()->m_cRuleTables.m_tSTARTARE.ParseText(
        "2DA V1.0\n*\n VALUE\nSTART_AREA NOWHERE\nSTART_XPOS 100\nSTART_YPOS 100\n");
    Party()->UpdateScreen();
    ASSERT_TRUE(Party()->IsDoneEnabled());
    Click(Party(), 0, CSCREENPARTY_CONTROL_DONE);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Connection()) << Log();
    EXPECT_EQ(Connection()->m_strErrorText, CScreenConnection::STRREF_LOAD_FAILED);
    EXPECT_FALSE(Game()->m_bGameLoaded);
    EXPECT_EQ(Party()->m_bStartingGame, 0);
    EXPECT_NE(Log().find("the starting area cannot be entered"), std::string::npos);
}

// The expansion's start, "The Sunken Marches", asks first whether the party
// is the ready-made one: with its character file there, the ready party
// starts a new game of the expansion with the character imported, whole
// and leading; a party of one's own starts it with the slots empty; with no
// file, the pop-up says so and its second button goes back.
TEST_F(SinglePlayerScreenTest, TheSunkenMarchesStartWithTheReadyPartyOrAPartyOfOnesOwn) {
    CScreenConnection* pConnection = Connection();
    struct SCase {
        const char* szWhat;
        BOOL bFile;
        DWORD nAnswer;
        LONG nText;
        BOOL bStarts;
        BOOL bReadyParty;
    };
    const SCase aCases[] = {
        {"the ready party", TRUE, 1, 26317, TRUE, TRUE},
        {"a party of one's own", TRUE, 2, 26317, TRUE, FALSE},
        {"no ready party to take", FALSE, 2, 26318, FALSE, FALSE},
    };
    // The sample's ready party, every file of it.
    std::vector<std::string> aFiles;
    for (const char* szName : {"QVR2", "QVR3", "QVR4", "QVR5"})
        aFiles.push_back(PathOf(std::string("characters/") + szName + ".chr"));
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        if (!c.bFile) {
            for (const std::string& sFile : aFiles) ASSERT_EQ(std::rename(sFile.c_str(), (sFile + ".away").c_str()), 0);
        }
        m_pApp->SelectScreen(pConnection);
        pConnection->m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
        pConnection->OpenPopup(CSCREENCONNECTION_PANEL_GAME_KIND);
        ASSERT_TRUE(Enabled(pConnection, CSCREENCONNECTION_PANEL_GAME_KIND, 5));
        Click(pConnection, CSCREENCONNECTION_PANEL_GAME_KIND, 5);
        EXPECT_EQ(pConnection->m_nGameType, 2);
        Click(pConnection, CSCREENCONNECTION_PANEL_GAME_KIND, 2);
        ASSERT_EQ(pConnection->GetTopPopup(), CSCREENCONNECTION_PANEL_READY_PARTY);
        EXPECT_EQ(Game()->m_bExpansionStart, 1);
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(
            pConnection->GetManager()->GetPanel(CSCREENCONNECTION_PANEL_READY_PARTY)->GetControl(0));
        ASSERT_NE(pText, nullptr);
        ASSERT_GE(pText->GetStringCount(), 1);
        CString sLabel, sText;
        pText->GetString(0, sLabel, sText);
        EXPECT_NE(std::string(FetchString(c.nText)).find(std::string(sText).substr(0, 20)), std::string::npos);
        Click(pConnection, CSCREENCONNECTION_PANEL_READY_PARTY, c.nAnswer);
        if (!c.bStarts) {
            EXPECT_EQ(pConnection->GetTopPopup(), -1) << "the pop-up goes, back to the menu";
            EXPECT_EQ(m_pApp->GetActiveScreen(), pConnection);
            for (const std::string& sFile : aFiles) ASSERT_EQ(std::rename((sFile + ".away").c_str(), sFile.c_str()), 0);
            continue;
        }
        ASSERT_EQ(m_pApp->GetActiveScreen(), Party()) << Log();
        EXPECT_EQ(Party()->m_nPartyMode, 1);
        const LONG nId = Game()->GetCharacterSlot(0);
        if (!c.bReadyParty) {
            EXPECT_EQ(nId, -1) << "the slots wait for a party of one's own";
        } else {
            ASSERT_NE(nId, -1) << "the ready-made character, packed into the first slot";
            EXPECT_EQ(Game()->m_idProtagonist, nId);
            CGameObject* pObject = nullptr;
            ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject),
                      CGameObjectArray::SUCCESS);
            auto* pSprite = static_cast<CGameSprite*>(pObject);
            EXPECT_EQ(std::string(pSprite->GetName()), "Tavik");
            EXPECT_TRUE(pSprite->m_bGlobal) << "a member the game saves";
            Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        }
        if (m_pApp->cNetwork.GetSessionOpen()) m_pApp->cNetwork.CloseSession(TRUE);
        Game()->DestroyGame();
    }
}

// A saved game is reached from the main menu: its Load Game hosts single
// play, the load screen lists the saves, and the loaded party goes through
// its party screen into the world. The button only logged that loading
// was not available.
TEST_F(SinglePlayerScreenTest, TheMenusLoadGameLeadsThroughTheLoadScreenBackIntoTheSavedGame) {
    NewSinglePlayerGame();
    MakeCharacter(0, 2, "Brannoc");
    Click(Party(), 0, CSCREENPARTY_CONTROL_DONE);
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_WORLD)) << Log();
    Game()->m_sSaveGame = "000000001-Road";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0)) << Log();
    // Back at the menu, as leaving the game from the options screen does.
    m_pApp->SelectScreen(Connection());
    m_pApp->cNetwork.CloseSession(TRUE);
    Game()->DestroyGame(TRUE, FALSE);
    ASSERT_EQ(Game()->GetCharacterSlot(0), -1);

    CScreenLoad* pLoad = static_cast<CScreenLoad*>(m_pApp->GetScreen(KESTRA_SCREEN_LOAD));
    pLoad->OnThreadsStarted();
    Connection()->m_nProtocol = CSCREENCONNECTION_PROTOCOL_NONE;
    Click(Connection(), 0, 7);
    ASSERT_EQ(m_pApp->GetActiveScreen(), pLoad) << Log();
    EXPECT_EQ(pLoad->m_nLoadMode, CScreenLoad::MODE_CONNECTION);
    EXPECT_TRUE(Connection()->m_bLoadGame);
    EXPECT_TRUE(m_pApp->cNetwork.GetSessionOpen()) << "single play hosts its own session";
    EXPECT_TRUE(Game()->m_cMultiplayerSettings.m_bCharacterArbitration);
    int nSlot = -1;
    for (int i = 0; i < pLoad->m_nNumGameSlots; i++) {
        if (pLoad->GetGameSlot(i)->m_sFileName == "000000001-Road") nSlot = i - pLoad->m_nTopGameSlot;
    }
    ASSERT_GE(nSlot, 0) << "the save is listed among the four shown";
    ASSERT_LT(nSlot, 4);
    pLoad->LoadGame(nSlot);
    ASSERT_EQ(m_pApp->GetActiveScreen(), Party()) << Log();
    EXPECT_EQ(Party()->m_nPartyMode, 1);
    const LONG nId = Game()->GetCharacterSlot(0);
    ASSERT_NE(nId, -1) << "the saved member is back";
    CGameSprite* pMember = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH,
                                              reinterpret_cast<CGameObject**>(&pMember)),
              CGameObjectArray::SUCCESS);
    EXPECT_STREQ(static_cast<LPCSTR>(pMember->m_sName), "Brannoc");
    Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    Party()->UpdateScreen();
    ASSERT_TRUE(Party()->IsDoneEnabled());
    Click(Party(), 0, CSCREENPARTY_CONTROL_DONE);
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_WORLD)) << Log();
    ASSERT_NE(Game()->GetVisibleArea(), nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(Game()->GetVisibleArea()->m_resRef.GetResRefString()), "AR0100");
}

TEST_F(SinglePlayerScreenTest, ReturnStartsTheGameOnlyWithNoPopupOpen) {
    NewSinglePlayerGame();
    MakeCharacter(0, 2, "Brannoc");
    Party()->UpdateScreen();
    Click(Party(), 0, CSCREENPARTY_CONTROL_CHARACTER0);
    ASSERT_EQ(TopPopup(), CSCREENPARTY_PANEL_CHARACTER);
    Party()->GetVirtualKeysFlags()[0] = VK_RETURN;
    Party()->OnKeyDown(1);
    EXPECT_EQ(TopPopup(), -1) << "Return closes the top pop-up";
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party());
    Party()->GetVirtualKeysFlags()[0] = VK_ESCAPE;
    Party()->OnKeyDown(1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), Party()) << "Escape in party formation does nothing";
    Party()->GetVirtualKeysFlags()[0] = VK_RETURN;
    Party()->OnKeyDown(1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_WORLD)) << Log();
}

TEST_F(SinglePlayerScreenTest, DeletingACharacterEmptiesItsSlotAndTakesItsGold) {
    NewSinglePlayerGame();
    MakeCharacter(0, 2, "Brannoc");
    const LONG nId = Game()->GetCharacterSlot(0);
    const DWORD nGold = Game()->m_nPartyGold;
    Party()->UpdateScreen();
    Click(Party(), 0, CSCREENPARTY_CONTROL_CHARACTER0);
    Party()->UpdateScreen();
    EXPECT_FALSE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 0)) << "the slot is taken";
    ASSERT_TRUE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 3));
    Click(Party(), CSCREENPARTY_PANEL_CHARACTER, 3);
    m_pApp->m_cMessageHandler.ProcessMessages();
    EXPECT_EQ(TopPopup(), -1);
    EXPECT_EQ(Game()->GetCharacterSlot(0), -1);
    EXPECT_EQ(Game()->m_cMultiplayerSettings.GetCharacterStatus(0), 0);
    EXPECT_LT(Game()->m_nPartyGold, nGold) << "the character's gold leaves with it";
    CGameObject* p = nullptr;
    EXPECT_NE(Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p), CGameObjectArray::SUCCESS)
        << "the creature is gone";
    EXPECT_FALSE(Party()->IsDoneEnabled());
}

TEST_F(SinglePlayerScreenTest, WithoutTheModifyPermissionNoSlotCanBeCreatedOrDeleted) {
    NewSinglePlayerGame();
    MakeCharacter(1, 2, "Brannoc");
    Game()->m_cPermission.SetPermission(CGamePermission::MODIFY_CHARACTERS, 0);
    for (int nSlot : {0, 1}) {
        SCOPED_TRACE(nSlot);
        Click(Party(), 0, CSCREENPARTY_CONTROL_CHARACTER0 + nSlot);
        Party()->UpdateScreen();
        EXPECT_FALSE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 0));
        EXPECT_FALSE(Enabled(Party(), CSCREENPARTY_PANEL_CHARACTER, 3));
        Click(Party(), CSCREENPARTY_PANEL_CHARACTER, 4);
        EXPECT_EQ(TopPopup(), -1) << "cancel closes the pop-up";
    }
}

}  // namespace

namespace {

TEST(PartySheetClassTest, EachClassPrintsItsPartsAndADualClassItsTwoClassesActiveFirst) {
    struct Case {
        BYTE nClass, nNew, nOld;
        std::vector<BYTE> lParts;
    };
    const Case aCases[] = {
        {2, 2, 2, {2}},           {7, 7, 7, {2, 1}},  {10, 10, 10, {2, 1, 4}}, {16, 16, 16, {2, 11}},
        {18, 18, 18, {3, 12}},    {17, 17, 17, {2, 1, 3}},
        {7, 1, 2, {1, 2}},        // a former fighter now a mage: the mage first
        {8, 2, 3, {2, 3}},        // a former cleric now a fighter
        {0, 0, 0, {}},            // no class: no lines, no check
        {19, 19, 19, {}},         {255, 2, 1, {}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.nClass) << " new " << int(c.nNew) << " old "
                                        << int(c.nOld));
        BYTE aParts[3] = {};
        const int n = CScreenSinglePlayer::GetSheetClassParts(c.nClass, c.nNew, c.nOld, aParts);
        EXPECT_EQ(std::vector<BYTE>(aParts, aParts + n), c.lParts);
    }
}

TEST_F(SinglePlayerScreenTest, ThePortraitOpensTheSheetOfItsSlot) {
    NewSinglePlayerGame();
    Party()->UpdateScreen();
    EXPECT_FALSE(Enabled(Party(), 0, CSCREENPARTY_CONTROL_PORTRAIT0)) << "an empty slot has no sheet";
    MakeCharacter(0, 2, "Brannoc");
    Party()->UpdateScreen();
    ASSERT_TRUE(Enabled(Party(), 0, CSCREENPARTY_CONTROL_PORTRAIT0));
    Click(Party(), 0, CSCREENPARTY_CONTROL_PORTRAIT0);
    ASSERT_EQ(TopPopup(), CSCREENPARTY_PANEL_SHEET);
    CUIControlTextDisplay* pLeft =
        dynamic_cast<CUIControlTextDisplay*>(Party()->GetManager()->GetPanel(CSCREENPARTY_PANEL_SHEET)->GetControl(2));
    ASSERT_NE(pLeft, nullptr);
    // Name, gender, race, alignment, a gap, one class line, a gap, six
    // abilities.
    ASSERT_EQ(pLeft->GetStringCount(), 4 + 1 + 1 + 1 + 6);
    CString sLabel, sText;
    pLeft->GetString(0, sLabel, sText);
    EXPECT_NE(std::string(sLabel + sText).find("Brannoc"), std::string::npos);
    Click(Party(), CSCREENPARTY_PANEL_SHEET, 1);
    EXPECT_EQ(TopPopup(), -1) << "the sheet's Done closes it";
}

}  // namespace
