// The start and connection screens on the sample data: their layouts loaded
// and centred, drawn into a 32-bit back surface, their menus, and the
// question whether to quit, answered with the mouse and the keys.
#include "DisplayFixture.h"
#include "WinMessages.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenStart.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIControlEdit.h"
#include "ui/UIPanel.h"

namespace {

// The sample pictures' colours.
const DWORD CONN_BASE = Rgb(14, 22, 30);        // GUICONBG below its top third
// Half of each part of CONN_BASE: 14, 22, 30 become 7, 11, 15. BUTTON_FILL_DIMMED is halved from
// BUTTON_FILL in the same way.
const DWORD CONN_BASE_DIMMED = Rgb(7, 11, 15);  // the same, darkened
const DWORD BUTTON_EDGE = Rgb(200, 190, 150);   // GUIBUTMD's outer frame
const DWORD BUTTON_FILL = Rgb(40, 50, 90);      // GUIBUTMD's normal frame
const DWORD BUTTON_PRESSED = Rgb(25, 30, 55);   // GUIBUTMD's pressed frame
const DWORD BUTTON_FILL_DIMMED = Rgb(20, 25, 45);
const DWORD POPUP_EDGE = Rgb(170, 140, 80);  // GUIPOPBG's inner frame

// The cases think in points of the 640 x 480 layout. Start works out where that layout lies on the
// screen, and Click and At add this origin, so Start has to come first in each case.
class SessionScreensTest : public DisplayTest {
protected:
    void Start(WORD nResolution) {
        StartGame(nResolution);
        // Half of what the screen has beyond the layout: (80, 60) at 800 x 600 and (0, 0) at 640 x
        // 480.
        m_ptOrigin = POINT{(g_nScreenWidth - 640) / 2, (g_nScreenHeight - 480) / 2};
    }
    // A click at a point of the 640 x 480 layout.
    void Click(CKestraScreen* pScreen, int x, int y) {
        // Press and release at the same point: a button acts on the release, and only when it is
        // still inside.
        pScreen->OnLButtonDown(m_ptOrigin.x + x, m_ptOrigin.y + y);
        pScreen->OnLButtonUp(m_ptOrigin.x + x, m_ptOrigin.y + y);
    }
    DWORD At(int x, int y) { return Pixel(m_ptOrigin.x + x, m_ptOrigin.y + y); }
    // Draws the screen's panels as its render does, without presenting.
    void Render(CKestraScreen* pScreen) { pScreen->GetManager()->Render(); }
    // All keys go in as one batch: they are written to the screen's key array from entry 0, and
    // OnKeyDown is told their number. The list must fit that array.
    void Keys(CKestraScreen* pScreen, std::initializer_list<BYTE> lKeys) {
        SHORT n = 0;
        for (BYTE nKey : lKeys) pScreen->GetVirtualKeysFlags()[n++] = nKey;
        pScreen->OnKeyDown(n);
    }
    // A missing control, or one that is no button, gives an empty text, so the comparison fails
    // and the case does not crash.
    CString ButtonText(CUIPanel* pPanel, DWORD nID) {
        CString s;
        CUIControlButton* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nID));
        if (pButton != nullptr) pButton->GetText(s);
        return s;
    }
    POINT m_ptOrigin = {0, 0};
};

TEST_F(SessionScreensTest, TheConnectionScreenShowsItsMenuCentredWithItsMargins) {
    Start(800);
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    // Loads the layout; before it the manager has no panels to fetch. The cases here call it
    // themselves before they select the screen.
    pScreen->OnThreadsStarted();
    CUIManager* pManager = pScreen->GetManager();
    ASSERT_TRUE(pManager->m_bLoaded);
    CUIPanel* pMain = pManager->GetPanel(CSCREENCONNECTION_PANEL_MAIN);
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(pMain->m_ptOrigin.x, 80);
    EXPECT_EQ(pMain->m_ptOrigin.y, 60);
    // The margins have negative ids, which the cast turns into large unsigned ones: -2 is
    // 0xFFFFFFFE.
    for (LONG nMargin : {-5, -4, -3, -2}) EXPECT_NE(pManager->GetPanel(static_cast<DWORD>(nMargin)), nullptr);
    // The question is part of the layout from the start, only inactive until it is asked.
    EXPECT_FALSE(pManager->GetPanel(CSCREENCONNECTION_PANEL_QUESTION)->m_bActive);
    EXPECT_STREQ(static_cast<LPCSTR>(ButtonText(pMain, 1)), "Exit");
    EXPECT_STREQ(static_cast<LPCSTR>(ButtonText(pMain, 0)), "Single Player");

    m_pApp->SelectScreen(pScreen);
    FillBack(0);
    Render(pScreen);
    EXPECT_EQ(At(100, 300), CONN_BASE);
    EXPECT_EQ(At(220, 410), BUTTON_EDGE);  // the Exit button's corner
    EXPECT_EQ(At(224, 415), BUTTON_FILL);
    // Its text lies in the middle rows of the button.
    std::vector<int> lRows = MarkedRows(RECT{80 + 226, 60 + 414, 80 + 414, 60 + 442}, BUTTON_FILL);
    // front() and back() below need at least one row.
    ASSERT_FALSE(lRows.empty());
    // The middle between the first and last row with text, less the 60 rows above the layout. The
    // button's rows 414 to 442 have their middle at 428.
    int nMiddle = (lRows.front() + lRows.back()) / 2 - 60;
    EXPECT_NEAR(nMiddle, 428, 3);
    // Nothing changed: the next pass draws nothing over a cleared surface.
    Render(pScreen);
    // The surface is cleared without telling the manager. A panel still marked for redrawing would
    // put CONN_BASE back; the 0 shows that drawing goes by the marks alone.
    FillBack(0);
    Render(pScreen);
    EXPECT_EQ(At(100, 300), 0u);
}

TEST_F(SessionScreensTest, ExitAsksWhetherToQuitOverTheDarkenedMenu) {
    Start(640);
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    CUIManager* pManager = pScreen->GetManager();
    CUIPanel* pQuestion = pManager->GetPanel(CSCREENCONNECTION_PANEL_QUESTION);
    ASSERT_NE(pQuestion, nullptr);
    // Pressed, the button shows its pressed frame; released inside, it asks.
    pScreen->OnLButtonDown(320, 428);
    // Drawn between press and release, the only time the pressed frame can be seen.
    Render(pScreen);
    EXPECT_EQ(At(224, 415), BUTTON_PRESSED);
    pScreen->OnLButtonUp(320, 428);
    EXPECT_EQ(pScreen->GetTopPopup(), CSCREENCONNECTION_PANEL_QUESTION);
    EXPECT_TRUE(pQuestion->m_bActive);
    // The main panel is disabled while the question is open, which both darkens it and keeps
    // clicks from it.
    EXPECT_FALSE(pManager->GetPanel(CSCREENCONNECTION_PANEL_MAIN)->m_bEnabled);
    EXPECT_STREQ(static_cast<LPCSTR>(ButtonText(pQuestion, 1)), "Quit Game");
    EXPECT_STREQ(static_cast<LPCSTR>(ButtonText(pQuestion, 2)), "Cancel");
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pQuestion->GetControl(0));
    ASSERT_NE(pText, nullptr);
    CString sLabel, sText;
    ASSERT_TRUE(pText->GetString(0, sLabel, sText));
    sText.TrimRight();
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Do you really want to quit the game?");
    // Starts from black, so the darkened colours come from a full redraw of the menu that opening
    // the question caused.
    FillBack(0);
    Render(pScreen);
    EXPECT_EQ(At(100, 300), CONN_BASE_DIMMED);
    // The question's corner lies at (120, 140), so this point is four pixels inside it on both
    // axes.
    EXPECT_EQ(At(124, 144), POPUP_EDGE);
    EXPECT_EQ(At(224, 415), BUTTON_FILL_DIMMED);
    // The menu takes no click while the question is open.
    Click(pScreen, 320, 200);
    // The top pop-up is unchanged, so the click neither closed the question nor reached the menu
    // below.
    EXPECT_EQ(pScreen->GetTopPopup(), CSCREENCONNECTION_PANEL_QUESTION);
    // Cancel closes it and the menu comes back.
    Click(pScreen, 120 + 220 + 70, 140 + 150 + 15);
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    EXPECT_FALSE(pQuestion->m_bActive);
    EXPECT_TRUE(pManager->GetPanel(CSCREENCONNECTION_PANEL_MAIN)->m_bEnabled);
    // Cancel must not set the flag, since the flag alone is what ends the game later.
    EXPECT_FALSE(pScreen->m_bQuitConfirmed);
    // Asked again, the first answer quits (at the next render).
    Click(pScreen, 320, 428);
    Click(pScreen, 120 + 40 + 70, 140 + 150 + 15);
    // The answer only sets a flag. Nothing is rendered afterwards in this case, so the quit itself
    // is not carried out here.
    EXPECT_TRUE(pScreen->m_bQuitConfirmed);
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
}

TEST_F(SessionScreensTest, EscapeCancelsTheQuestionAndEnterAnswersIt) {
    Start(640);
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    // Opens the question without the mouse; the keys are tried on the same state a click on Exit
    // leads to.
    pScreen->OnQuitButtonClick();
    Keys(pScreen, {VK_ESCAPE});
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    Keys(pScreen, {VK_ESCAPE});  // nothing open: nothing happens
    EXPECT_FALSE(pScreen->m_bQuitConfirmed);
    // Asked anew, as Enter answers only an open question; the first one was closed by Escape.
    pScreen->OnQuitButtonClick();
    Keys(pScreen, {VK_RETURN});
    EXPECT_TRUE(pScreen->m_bQuitConfirmed);
}

TEST_F(SessionScreensTest, TheConnectionScreensPlayerNameFieldTakesTyping) {
    Start(640);
    CScreenConnection* pScreen = static_cast<CScreenConnection*>(m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    pScreen->OpenPopup(CSCREENCONNECTION_PANEL_PLAYER_NAME);
    CUIPanel* pPanel = pScreen->GetManager()->GetPanel(CSCREENCONNECTION_PANEL_PLAYER_NAME);
    ASSERT_NE(pPanel, nullptr);
    auto* pField = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(5));
    ASSERT_NE(pField, nullptr);
    // Emptied first, so that the text compared below is just what was typed.
    pField->SetText(CString());
    // Keys reach the field only while it holds the keyboard capture.
    pScreen->GetManager()->SetCapture(pField, CUIMANAGER_CAPTURE_KEYBOARD);
    // Letters, a digit, a space and a correction: none of them is a key the
    // screen acts on, so each reaches the field.
    Keys(pScreen, {'M', 'I', 'R', 'A', VK_SPACE, '2', 'X', VK_BACK});
    // The entries are key codes, not characters: without Shift the letters come out small. The X
    // is typed and taken back by the last key, which leaves "mira 2".
    EXPECT_STREQ(static_cast<LPCSTR>(pField->GetText()), "mira 2");
    Keys(pScreen, {VK_ESCAPE});
    EXPECT_EQ(pScreen->GetTopPopup(), -1) << "Escape still cancels the pop-up";
}

TEST_F(SessionScreensTest, TheStartMenuChangesPagesAndHidesTheFourthButtonOnTheLast) {
    Start(640);
    CScreenStart* pScreen = static_cast<CScreenStart*>(m_pApp->GetScreen(KESTRA_SCREEN_START));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    CUIPanel* pMenu = pScreen->GetManager()->GetPanel(CSCREENSTART_PANEL_MENU);
    ASSERT_NE(pMenu, nullptr);
    // The texts of one page's four buttons from top to bottom; a null entry stands for a button
    // that has to be hidden.
    struct Page {
        const char* aszTexts[4];
    };
    const Page aPages[3] = {{{"Single Player", "Multiplayer", "Movies", "Quit Game"}},
                            {{"New Game", "Load Game", "Continue", "Back"}},
                            {{"Create Character", "Connect", "Back", nullptr}}};
    // The pages share the same four controls, so each change is checked on all of them. The trace
    // adds the page number to a failure, as the call is made from many places.
    auto expectPage = [&](int nPage) {
        SCOPED_TRACE(nPage);
        EXPECT_EQ(pScreen->m_nMenuPage, nPage);
        for (DWORD i = 0; i < 4; i++) {
            if (aPages[nPage].aszTexts[i] == nullptr) {
                // A hidden button is only asked whether it is shown; it has no text to compare.
                EXPECT_FALSE(pMenu->GetControl(i)->IsShown());
            } else {
                EXPECT_TRUE(pMenu->GetControl(i)->m_bActive);
                EXPECT_STREQ(static_cast<LPCSTR>(ButtonText(pMenu, i)), aPages[nPage].aszTexts[i]);
            }
        }
    };
    expectPage(0);
    // The buttons lie 56 rows apart, at 198, 254, 310 and 366, so the same point means another
    // command on each page.
    Click(pScreen, 320, 198);  // Single Player
    expectPage(1);
    Keys(pScreen, {VK_ESCAPE});
    expectPage(0);
    Click(pScreen, 320, 254);  // Multiplayer
    expectPage(2);
    Click(pScreen, 320, 366);  // where the hidden fourth button was
    // The hidden button must not take the click: on the main page this same point is Quit Game.
    expectPage(2);
    Click(pScreen, 320, 310);  // Back
    expectPage(0);
    // Three keys in one batch. Escape has no page to go back to and 8 does nothing, but the Tab
    // after them is still handled and turns the tool tips on.
    Keys(pScreen, {VK_ESCAPE, '8', VK_TAB});  // on the main page: nothing
    expectPage(0);
    EXPECT_TRUE(pScreen->GetManager()->m_bForceToolTip);
}

TEST_F(SessionScreensTest, TheStartMenusQuitQuestionAnswersByButtonsAndKeys) {
    Start(640);
    CScreenStart* pScreen = static_cast<CScreenStart*>(m_pApp->GetScreen(KESTRA_SCREEN_START));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    CUIManager* pManager = pScreen->GetManager();
    Click(pScreen, 320, 366);  // Quit Game
    // Quitting is asked in the second message panel; the cache error of the next case uses the
    // first.
    ASSERT_EQ(pScreen->GetTopPopup(), CSCREENSTART_PANEL_MESSAGE2);
    // As on the connection screen, the menu is disabled for as long as the question is open, and
    // the cancel below enables it again.
    EXPECT_FALSE(pManager->GetPanel(CSCREENSTART_PANEL_MENU)->m_bEnabled);
    Click(pScreen, 120 + 220 + 70, 140 + 150 + 15);  // Cancel
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    EXPECT_TRUE(pManager->GetPanel(CSCREENSTART_PANEL_MENU)->m_bEnabled);
    pScreen->OnQuitButtonClick();
    Keys(pScreen, {VK_ESCAPE});
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    // Neither the button nor Escape may have set the flag, or the check after Enter would prove
    // nothing.
    EXPECT_FALSE(pScreen->m_bQuitConfirmed);
    pScreen->OnQuitButtonClick();
    Keys(pScreen, {VK_RETURN});
    EXPECT_TRUE(pScreen->m_bQuitConfirmed);
}

TEST_F(SessionScreensTest, TheStartMenusConnectAsksFor140MillionBytesOfCache) {
    Start(640);
    CScreenStart* pScreen = static_cast<CScreenStart*>(m_pApp->GetScreen(KESTRA_SCREEN_START));
    pScreen->OnThreadsStarted();
    m_pApp->SelectScreen(pScreen);
    // A reference, so the sizes set below are the ones the screen reads when the button is
    // clicked.
    CResCache& cCache = m_pApp->cDimm.m_cResCache;
    // 139 MB as the settings count it is too little.
    cCache.m_nCacheSize = 139000000LL;
    pScreen->OnConnectButtonClick();
    EXPECT_EQ(pScreen->GetTopPopup(), CSCREENSTART_PANEL_MESSAGE1);
    EXPECT_EQ(pScreen->m_strErrorText, 20692);
    // Too small a cache stops the change of screen: the player stays on the start menu with the
    // error open.
    EXPECT_EQ(m_pApp->GetActiveScreen(), pScreen);
    // Enter closes the message and nothing more; the connection is not tried again by itself.
    Keys(pScreen, {VK_RETURN});
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    // Exactly the limit is enough. The limit counts in millions: 140 * 1024 * 1024 would be
    // 146800640, and this size would still be refused.
    cCache.m_nCacheSize = 140000000LL;
    pScreen->OnConnectButtonClick();
    EXPECT_EQ(pScreen->GetTopPopup(), -1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_CONNECTION));
}

// The load screen's list on its layout: the slots' buttons enabled by what
// the list holds, the delete question answered by its buttons and the keys.
TEST_F(SessionScreensTest, TheLoadScreenAsksBeforeItDeletesAndEnablesOnlyFilledSlots) {
    Start(640);
    std::filesystem::create_directories(PathOf("save/000000003-Road"));
    // The save has to exist before OnActivated, which lists the folders. These eight characters
    // are enough for the slot to count as filled.
    WriteFile("save/000000003-Road/QUORVEL.GAM", "GAMEV1.1");
    CScreenLoad* pLoad = static_cast<CScreenLoad*>(m_pApp->GetScreen(KESTRA_SCREEN_LOAD));
    pLoad->OnThreadsStarted();
    ASSERT_TRUE(pLoad->GetManager()->m_bLoaded);
    // The mode is set before the activation, the order in which the screen is opened.
    pLoad->StartLoad(CScreenLoad::MODE_START);
    pLoad->OnActivated();
    CUIPanel* pMain = pLoad->GetManager()->GetPanel(CSCREENLOAD_PANEL_MAIN);
    ASSERT_NE(pMain, nullptr);
    // FALSE also when the control is missing or no button, so the checks for TRUE cover its
    // presence as well.
    auto Enabled = [&](DWORD nID) {
        CUIControlButton* p = dynamic_cast<CUIControlButton*>(pMain->GetControl(nID));
        return p != nullptr && p->m_bEnabled;
    };
    // Buttons 26 to 29 load the four visible slots and 30 to 33 delete them. The one save fills
    // slot 0, so only 26 and 30 are enabled.
    EXPECT_TRUE(Enabled(26));
    EXPECT_TRUE(Enabled(30));
    for (DWORD n = 1; n < 4; n++) {
        EXPECT_FALSE(Enabled(26 + n)) << n;
        EXPECT_FALSE(Enabled(30 + n)) << n;
    }
    EXPECT_STREQ(ButtonText(pMain, 26), "Load");

    dynamic_cast<CUIControlButton*>(pMain->GetControl(30))->OnLButtonClick(0, 0);
    EXPECT_EQ(pLoad->GetTopPopup(), CSCREENLOAD_PANEL_ERROR);
    Keys(pLoad, {VK_ESCAPE});
    EXPECT_EQ(pLoad->GetTopPopup(), -1);
    // Asking alone removes nothing: after Escape the folder is still there.
    EXPECT_TRUE(Exists("save/000000003-Road"));
    // The argument is the slot, 0 for button 30. The same question opens as by the click above,
    // this time to be answered with Enter.
    pLoad->OnDeleteButtonClick(0);
    CUIPanel* pError = pLoad->GetManager()->GetPanel(CSCREENLOAD_PANEL_ERROR);
    EXPECT_STREQ(ButtonText(pError, 1), "Delete");
    Keys(pLoad, {VK_RETURN});
    EXPECT_EQ(pLoad->GetTopPopup(), -1);
    EXPECT_FALSE(Exists("save/000000003-Road"));
    // The list is read again after the deletion, without a new activation, and the slot's button
    // is disabled with it.
    EXPECT_EQ(pLoad->m_nNumGameSlots, 0);
    EXPECT_FALSE(Enabled(26));
    // The counterpart of OnActivated, called by hand because the case never selected the screen
    // through the application.
    pLoad->OnDeactivated();
}

}  // namespace
