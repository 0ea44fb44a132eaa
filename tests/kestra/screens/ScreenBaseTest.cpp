// The application's screens and what every game screen shares: the party
// member shown, portraits, the side bar, the wheel, the text-entry hand-over
// and the key-map actions.
#include <typeinfo>

#include <filesystem>

#include "KestraAppFixture.h"
#include "LayoutWriter.h"
#include "WinMessages.h"
#include "WinProfile.h"
#include "game/VntKeymap.h"
#include "screens/KestraProjector.h"
#include "objects/GameAIGame.h"
#include "screens/VntScreenChapter.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenMovies.h"
#include "screens/VntScreenScriptMosaic.h"
#include "screens/VntScreenStartUp.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

using ScreenBaseTest = KestraAppTest;

// The index a screen is fetched by and its position in the application's list must agree, since
// the loop at the end compares them one by one.
TEST_F(ScreenBaseTest, InitBuildsTheScreensInTheirPlacesAndRegistersThemInOrder) {
    // typeid of the dereferenced pointer gives the class of the object itself, not CKestraScreen,
    // so a screen of another class in this place is noticed.
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_STARTUP)), typeid(CScreenStartUp));
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_PROJECTOR)), typeid(CKestraProjector));
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_SCRIPT_MOSAIC)), typeid(CScreenScriptMosaic));
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_WORLD)), typeid(CScreenWorld));
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_CONNECTION)), typeid(CScreenConnection));
    EXPECT_EQ(typeid(*Screen(KESTRA_SCREEN_MOVIES)), typeid(CScreenMovies));
    EXPECT_EQ(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()), Screen(KESTRA_SCREEN_WORLD));
    EXPECT_NE(Game(), nullptr);
    EXPECT_NE(m_pApp->m_pCursor, nullptr);
    EXPECT_EQ(m_pApp->m_pStartScreen, Screen(KESTRA_SCREEN_STARTUP));
    // Asserted before the walk: GetNext is called KESTRA_NUM_SCREENS times and must not run past
    // the end of a shorter list.
    ASSERT_EQ(m_pApp->m_lScreens.GetCount(), KESTRA_NUM_SCREENS);
    POSITION pos = m_pApp->m_lScreens.GetHeadPosition();
    for (int i = 0; i < KESTRA_NUM_SCREENS; i++) EXPECT_EQ(m_pApp->m_lScreens.GetNext(pos), Screen(i)) << i;
}

TEST_F(ScreenBaseTest, TheStartUpScreenHandsOverToTheConnectionScreenAtOnce) {
    // One call makes two changes of screen: the start-up screen is selected and passes control on
    // before SelectScreen returns, so no update is needed in between.
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_STARTUP));
    CScreenConnection* pConnection = static_cast<CScreenConnection*>(Screen(KESTRA_SCREEN_CONNECTION));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pConnection);
    EXPECT_TRUE(pConnection->m_bStartPending);
    EXPECT_EQ(m_pApp->m_bFirstStart, 0);
    EXPECT_FALSE(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_bPaused);  // not in the background: no pause
}

// The stored members can outlive a change of the party, so the getters check them against
// m_nCharacters when asked. The selection falls back to member 0, the picked member to -1, for
// none.
TEST_F(ScreenBaseTest, TheMemberShownIsRepairedWhenThePartyShrinks) {
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_CHARACTER);
    Game()->m_nCharacters = 4;
    pScreen->m_nSelectedCharacter = 3;
    pScreen->m_nPickedCharacter = 3;
    // With four members 3 is the last valid index, so it is returned unchanged.
    EXPECT_EQ(pScreen->GetSelectedCharacter(), 3);
    Game()->m_nCharacters = 2;
    EXPECT_EQ(pScreen->GetSelectedCharacter(), 0);
    // The getter also writes the repaired value back, so code reading the field afterwards sees 0,
    // not 3.
    EXPECT_EQ(pScreen->m_nSelectedCharacter, 0);
    EXPECT_EQ(pScreen->GetPickedCharacter(), -1);
}

TEST_F(ScreenBaseTest, PortraitsFollowThePartyAndSelectingRedrawsTheOldPortrait) {
    // The save screen keeps the base's selection.
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_SAVE);
    CUIPanel* pPanel = AddPanel(pScreen, KESTRASCREEN_PANEL_PORTRAITS, 6);
    Game()->m_nCharacters = 3;
    pScreen->UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    for (DWORD i = 0; i < 6; i++) {
        // Both flags follow the party size: with three members controls 0 to 2 are on and 3 to 5
        // off. A control left with only one of the flags would fail here.
        EXPECT_EQ(pPanel->GetControl(i)->m_bActive, i < 3) << i;
        EXPECT_EQ(pPanel->GetControl(i)->m_bInactiveRender, i < 3) << i;
    }
    pScreen->UpdatePortraits(99);  // a missing panel is skipped

    // UpdatePortraits may have asked for redraws already; the counters start from zero so that
    // only SelectCharacter is measured.
    for (DWORD i = 0; i < 6; i++) pPanel->GetControl(i)->m_nRedraw = 0;
    // With -1 there is no earlier portrait to redraw, so choosing member 1 leaves all six counters
    // at zero. Choosing member 2 then redraws portrait 1, the one that loses the selection.
    pScreen->m_nSelectedCharacter = -1;
    pScreen->SelectCharacter(1);
    for (DWORD i = 0; i < 6; i++) EXPECT_EQ(pPanel->GetControl(i)->m_nRedraw, 0) << i;
    pScreen->SelectCharacter(2);
    EXPECT_GT(pPanel->GetControl(1)->m_nRedraw, 0);
    EXPECT_EQ(pScreen->m_nSelectedCharacter, 2);
}

TEST_F(ScreenBaseTest, SideBarButtonsOpenTheirScreensWithTheMemberShown) {
    Game()->m_nCharacters = 3;
    CKestraScreen* pWorld = Screen(KESTRA_SCREEN_WORLD);
    m_pApp->SelectScreen(pWorld);
    pWorld->m_nSelectedCharacter = 2;
    // Button 3 is the inventory. The member shown on the world screen goes along, so the inventory
    // opens on member 2 and not on its own last choice.
    pWorld->SelectSideBarScreen(3);
    CScreenInventory* pInventory = static_cast<CScreenInventory*>(Screen(KESTRA_SCREEN_INVENTORY));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pInventory);
    EXPECT_EQ(pInventory->m_nSelectedCharacter, 2);
    // Counts the openings through the side bar; the repeated press below must leave it at 1.
    EXPECT_EQ(pInventory->m_nSideBarEntries, 1);

    // The button of the screen already shown does nothing, not even the copy.
    pInventory->m_nSelectedCharacter = 1;
    // The two screens now hold different members, 1 and 0, so a copy from the world screen would
    // be seen as a 0 in the inventory.
    pWorld->m_nSelectedCharacter = 0;
    pInventory->SelectSideBarScreen(3);
    EXPECT_EQ(pInventory->m_nSideBarEntries, 1);
    EXPECT_EQ(pInventory->m_nSelectedCharacter, 1);

    CScreenJournal* pJournal = static_cast<CScreenJournal*>(Screen(KESTRA_SCREEN_JOURNAL));
    // A value opening the journal has to replace; without it the 0 below could simply be the
    // initial one.
    pJournal->m_nChapter = 5;
    pInventory->SelectSideBarScreen(2);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pJournal);
    EXPECT_EQ(pJournal->m_nChapter, 0);  // no chapter variable: chapter 0
    // No screen belongs to button 9, so the journal stays active.
    pJournal->SelectSideBarScreen(9);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pJournal);
}

TEST_F(ScreenBaseTest, TheSideBarHighlightsTheActiveScreensButtonAndShowsArbitrationInASession) {
    CKestraScreen* pMap = Screen(KESTRA_SCREEN_MAP);
    // Nine controls: 0 to 7 are the toggles checked in the loop, and 8 is the arbitration button,
    // whose flags depend on the session.
    CUIPanel* pPanel = AddPanel(pMap, KESTRASCREEN_PANEL_SIDEBAR, 9);
    m_pApp->SelectScreen(pMap);
    pMap->UpdateSideBarButtons();
    for (DWORD i = 0; i < 8; i++) {
        // Exactly one toggle may be selected. For the map it is control 1; the other seven must be
        // off.
        EXPECT_EQ(static_cast<CUIControlButtonToggle*>(pPanel->GetControl(i))->m_bSelected, i == 1) << i;
    }
    EXPECT_FALSE(pPanel->GetControl(8)->m_bActive);
    // Setting the flag changes no button by itself; the next UpdateSideBarButtons reads it.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    pMap->UpdateSideBarButtons();
    EXPECT_TRUE(pPanel->GetControl(8)->m_bActive);
    EXPECT_TRUE(pPanel->GetControl(8)->m_bInactiveRender);
}

// Counts what the wheel does.
class CCountingScrollBar : public CUIControlScrollBar {
public:
    // The page methods are replaced without calling the base, so nothing scrolls and the bar needs
    // no text display behind it.
    explicit CCountingScrollBar(CUIPanel* pPanel) : CUIControlScrollBar(pPanel, ScreenBaseTest::Record(0)) {}
    // Lines and calls are kept apart to tell three calls of three lines from one call of nine.
    void OnPageUp(SHORT nLines) override {
        m_nUp += nLines;
        m_nCalls++;
    }
    void OnPageDown(SHORT nLines) override {
        m_nDown += nLines;
        m_nCalls++;
    }
    int m_nUp = 0, m_nDown = 0, m_nCalls = 0;
};
// Counts the repeats in place of carrying them out, which shows how many presses one turn of the
// wheel is worth.
class CCountingButton : public CUIControlButtonAutoRepeat {
public:
    CCountingButton(CUIPanel* pPanel, int nID) : CUIControlButtonAutoRepeat(pPanel, ScreenBaseTest::Record(nID)) {}
    void OnRepeat() override { m_nRepeats++; }
    int m_nRepeats = 0;
};

// A turn goes to the scroll bar if the screen has one and to the two buttons otherwise. The
// arguments that matter here are the direction (TRUE is up), the notches turned and the lines per
// notch.
TEST_F(ScreenBaseTest, TheWheelScrollsTheScrollBarOrPressesTheButtons) {
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_STORE);
    // Without a bar or buttons the screen has no use for the wheel.
    EXPECT_FALSE(pScreen->CheckMouseWheel());
    CUIPanel* pPanel = AddPanel(pScreen, 5, 0);
    CCountingButton* pUp = new CCountingButton(pPanel, 1);
    CCountingButton* pDown = new CCountingButton(pPanel, 2);
    pPanel->AppendControl(pUp);
    pPanel->AppendControl(pDown);
    // Being on the panel is not enough: the wheel finds its controls through these pointers of the
    // screen.
    pScreen->m_pWheelUpButton = pUp;
    pScreen->m_pWheelDownButton = pDown;
    EXPECT_TRUE(pScreen->CheckMouseWheel());
    pScreen->OnMouseWheel(TRUE, 3, 3, 0);
    // Two repeats a notch, whatever the lines per notch: 3 notches give 6. The single notch down
    // below gives 2.
    EXPECT_EQ(pUp->m_nRepeats, 6);
    pScreen->OnMouseWheel(FALSE, 1, 3, 0);
    EXPECT_EQ(pDown->m_nRepeats, 2);
    pScreen->OnMouseWheel(TRUE, 3, 0, 0);  // no scroll lines: nothing
    EXPECT_EQ(pUp->m_nRepeats, 6);

    CCountingScrollBar* pBar = new CCountingScrollBar(pPanel);
    pPanel->AppendControl(pBar);
    // From here the bar goes before the buttons, which stay set.
    pScreen->m_pWheelScrollBar = pBar;
    pScreen->OnMouseWheel(TRUE, 3, 3, 0);
    // One call a notch, each with the lines per notch: 3 calls of 3 lines make 9, and the up
    // button stays at its 6.
    EXPECT_EQ(pBar->m_nCalls, 3);
    EXPECT_EQ(pBar->m_nUp, 9);
    EXPECT_EQ(pUp->m_nRepeats, 6);

    // A hidden scroll bar swallows the turn; the buttons are not tried.
    pPanel->m_bActive = FALSE;
    pScreen->OnMouseWheel(TRUE, 3, 3, 0);
    EXPECT_EQ(pBar->m_nCalls, 3);
    EXPECT_EQ(pUp->m_nRepeats, 6);
    // The screen belongs to the application and not to this case, so it is left without pointers
    // to the counting controls.
    pScreen->m_pWheelScrollBar = nullptr;
    pScreen->m_pWheelUpButton = nullptr;
    pScreen->m_pWheelDownButton = nullptr;
}

// A screen with a half-typed chat line.
class CChatScreen : public CKestraScreen {
public:
    // The two text-entry methods are the ends of the hand-over: the screen being left fills in the
    // text and state, and the next one receives them through RestoreTextEntry.
    void SaveTextEntry(CString& sText, int& nState) override {
        sText = m_sText;
        nState = m_nState;
    }
    void RestoreTextEntry(const CString& sText, int nState) override {
        m_sText = sText;
        m_nState = nState;
    }
    // Counted because leaving a screen has to close its pop-ups, once for each change.
    void ClosePopups() override { m_nPopupsClosed++; }
    CString m_sText;
    int m_nState = 0;
    int m_nPopupsClosed = 0;
};

TEST_F(ScreenBaseTest, AHalfTypedEntryFollowsThePlayerToTheNextScreen) {
    // Both screens live on the stack, so neither may still be the active one when the case ends.
    CChatScreen cFrom, cTo;
    cFrom.m_sText = "hello th";
    cFrom.m_nState = 3;
    m_pApp->SelectScreen(&cFrom);
    // Set to something other than the normal cursor, so that the reset on leaving can be seen.
    Game()->m_nCurrentCursor = CVNTGAME_CURSOR_TOOLTIP;
    // The hand-over is tested through the screen's own SelectScreen; the calls on m_pApp only set
    // the starting point and the end.
    cFrom.SelectScreen(&cTo);
    EXPECT_EQ(m_pApp->GetActiveScreen(), &cTo);
    EXPECT_STREQ(static_cast<LPCSTR>(cTo.m_sText), "hello th");
    EXPECT_EQ(cTo.m_nState, 3);
    EXPECT_EQ(cFrom.m_nPopupsClosed, 1);
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);

    // A screen without an entry hands over nothing.
    cTo.SelectScreen(Screen(KESTRA_SCREEN_MAP));
    // The old text must be replaced, not kept: the map has no entry, yet RestoreTextEntry still
    // runs on cTo, with an empty text.
    cTo.m_sText = "stale";
    Screen(KESTRA_SCREEN_MAP)->SelectScreen(&cTo);
    EXPECT_STREQ(static_cast<LPCSTR>(cTo.m_sText), "");
    // Makes a screen of the application active again before cFrom and cTo are destroyed; otherwise
    // the application would keep a pointer to a dead object.
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_MAP));
}

TEST_F(ScreenBaseTest, OutsideTextIsPrintedAsTextNeverAsAFormat) {
    CKestraScreen* pScreen = Screen(KESTRA_SCREEN_WORLD);
    CUIPanel* pPanel = AddPanel(pScreen, 3, 0);
    UI_CONTROL_INFO cRecord;
    cRecord.SetTextDisplay(UI_TEXTDISPLAY_INFO{CResRef("NORMAL"), CResRef(), 0, 0, 0, 0xFFFFFFFF});
    CUIControlTextDisplay cText(pPanel, &cRecord);
    // Read as a format, this would fetch arguments that were never passed, and %n would write
    // through one of them.
    const char* szFromPeer = "%n%s%x %99999999d";
    // The format is a literal and the outside text only an argument of %s, so its percent signs
    // are copied and not interpreted. Callers have to keep to this split.
    pScreen->TextAreaPrintf(&cText, "%s: %s", "Ysolde", szFromPeer);
    ASSERT_EQ(cText.GetStringCount(), 1);
    CString sLabel, sText;
    ASSERT_TRUE(cText.GetString(0, sLabel, sText));
    // The display may end a stored text with white space, so the end is trimmed before comparing.
    sText.TrimRight();
    EXPECT_STREQ(static_cast<LPCSTR>(sText), "Ysolde: %n%s%x %99999999d");
    // Texts longer than the old fixed buffer are kept whole.
    CString sLong('a', 10000);
    pScreen->TextAreaPrintf(&cText, "%s", static_cast<LPCSTR>(sLong));
    // The long text is the second entry, index 1, not split over several.
    ASSERT_TRUE(cText.GetString(1, sLabel, sText));
    sText.TrimRight();
    EXPECT_EQ(sText.GetLength(), 10000);
}

TEST_F(ScreenBaseTest, KeyMapActionsOpenSideBarScreensAndRest) {
    // The file has to be there before LoadKeymap reads it. Only Rest is given; the other keys
    // pressed below are not set by this file.
    WriteFile("Keymap.ini", "[Keymap]\nRest=z\n");
    Game()->LoadKeymap();
    CKestraScreen* pWorld = Screen(KESTRA_SCREEN_WORLD);
    m_pApp->SelectScreen(pWorld);
    // TRUE means the key was used up. The screen changed with it, so the next key is sent to the
    // inventory, as the active screen would get it.
    EXPECT_TRUE(pWorld->HandleKeymapAction('I'));
    EXPECT_EQ(m_pApp->GetActiveScreen(), Screen(KESTRA_SCREEN_INVENTORY));
    EXPECT_TRUE(Screen(KESTRA_SCREEN_INVENTORY)->HandleKeymapAction('G'));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pWorld);
    EXPECT_TRUE(pWorld->HandleKeymapAction('Z'));   // rest: the screen's own business
    // FALSE leaves the key to the caller, and the active screen does not matter for that.
    EXPECT_FALSE(pWorld->HandleKeymapAction('7'));  // a mapped action the base leaves to the screen
    EXPECT_FALSE(pWorld->HandleKeymapAction('Y'));
}

TEST_F(ScreenBaseTest, EscapeOnTheScriptMosaicReturnsToTheWorldAndPrintScreenStays) {
    CScreenScriptMosaic* pMosaic = static_cast<CScreenScriptMosaic*>(Screen(KESTRA_SCREEN_SCRIPT_MOSAIC));
    m_pApp->SelectScreen(pMosaic);
    // Keys arrive in an array, and the argument of OnKeyDown tells how many entries of it to read.
    pMosaic->m_aKeysFlags[0] = VK_SNAPSHOT;
    pMosaic->OnKeyDown(1);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pMosaic);
    // The screen may have no video mode in this fixture; the request is checked only when there is
    // one to hold it.
    if (pMosaic->m_pVidMode != nullptr) {
        EXPECT_TRUE(pMosaic->m_pVidMode->m_bScreenShotRequested);
    }
    // A key without effect stands before Escape in the same batch, so the screen has to go through
    // all entries and not just the first.
    pMosaic->m_aKeysFlags[0] = '8';
    pMosaic->m_aKeysFlags[1] = VK_ESCAPE;
    pMosaic->OnKeyDown(2);
    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

TEST_F(ScreenBaseTest, TheScriptMosaicCentresTheBasePanelsAndAddsTheBorders) {
    // A base layout of no panels of its own.
    std::vector<uint8_t> aLayout = CLayoutWriter::Write({});
    std::filesystem::create_directories(PathOf("override"));
    WriteFile("override/GUIBASE.CHU", std::string(aLayout.begin(), aLayout.end()));
    // The key table learns of files when their directory is added, so the layout is written first;
    // added earlier, the folder would not yet hold GUIBASE.
    m_pApp->cDimm.m_cKeyTable.AddDirectoryFilesByPath(".\\override\\");
    CScreenScriptMosaic* pMosaic = static_cast<CScreenScriptMosaic*>(Screen(KESTRA_SCREEN_SCRIPT_MOSAIC));
    // Any member but 0 will do: starting a game has to put the selection back to the first.
    pMosaic->m_nSelectedCharacter = 4;
    pMosaic->OnGameStarted();
    EXPECT_TRUE(pMosaic->m_cUIManager.m_bLoaded);
    EXPECT_TRUE(pMosaic->m_cUIManager.m_cResRef.IsEqualText("GUIBASE"));
    // Half of the width beyond 640 goes to the left: at 800 the offset is 80.
    EXPECT_EQ(pMosaic->m_cUIManager.m_ptOffset.x, (g_nScreenWidth - 640) / 2);
    EXPECT_EQ(pMosaic->m_nSelectedCharacter, 0);
    // At 800x600 all four borders have a size and become panels.
    int nBorders = 0;
    // The condition adds 1 or 0, so a border lacking either width or height is not expected as a
    // panel. As the base layout is empty, the borders are all the panels there are.
    for (const UI_PANEL_INFO& r : m_pApp->m_borderPanels) nBorders += r.m_nWidth != 0 && r.m_nHeight != 0;
    EXPECT_EQ(pMosaic->m_cUIManager.m_lPanels.GetCount(), nBorders);
    // The counterpart of OnGameStarted: the layout is unloaded and can be loaded anew for the next
    // game.
    pMosaic->OnGameEnded();
    EXPECT_FALSE(pMosaic->m_cUIManager.m_bLoaded);
}

TEST_F(ScreenBaseTest, MoviesAndNarrationKeepTheAreaMusicQuiet) {
    EXPECT_TRUE(Screen(KESTRA_SCREEN_PROJECTOR)->SuppressesAreaMusic());
    EXPECT_TRUE(Screen(KESTRA_SCREEN_CHAPTER)->SuppressesAreaMusic());
    EXPECT_FALSE(Screen(KESTRA_SCREEN_WORLD)->SuppressesAreaMusic());
}

TEST_F(ScreenBaseTest, MoviesSeenAreListedOnlyWhenSeenAndPresent) {
    // Two names marked as seen and one marked as not seen. The list has to pass over the last for
    // its 0, and over the others for having no movie.
    WriteFile("Quorvel.ini", "[Movies]\nINTRO=1\nTESTRES=1\nUNSEEN=0\n");
    m_pApp->MarkMovieSeen(CResRef("ending"));
    char szValue[8];
    // The default is an empty text, so a missing entry cannot be taken for the 1 expected.
    GetPrivateProfileStringA("Movies", "ENDING", "", szValue, sizeof(szValue), ".\\Quorvel.ini");
    EXPECT_STREQ(szValue, "1");
    CStringList* pList = m_pApp->GetMovieList();
    // None of these names is a movie resource of the key file.
    EXPECT_EQ(pList->GetCount(), 0);
    // GetMovieList hands over a list that the caller has to delete.
    delete pList;
}

}  // namespace

namespace {

TEST_F(ScreenBaseTest, OpeningTheOptionsReadsTheKeyMapAndLeavingThemWritesTheGameOptions) {
    WriteFile("Keymap.ini", "[Keymap]\nInventory=k\n");
    CKestraScreen* pOptions = Screen(KESTRA_SCREEN_OPTIONS);
    // Selecting the screen is what reads the file; the case never calls LoadKeymap itself. The
    // small k of the file is stored as the capital K.
    m_pApp->SelectScreen(pOptions);
    EXPECT_EQ(Game()->m_aKeymap[CVNTKEYMAP_INVENTORY], 'K');
    // Changed in memory only. The file gets the value when the next line leaves the options, and
    // the default of 0 in the read below would show if it were not written.
    Game()->m_cOptions.m_nMouseScrollSpeed = 44;
    m_pApp->SelectScreen(Screen(KESTRA_SCREEN_WORLD));
    EXPECT_EQ(GetPrivateProfileIntA("Game Options", "Mouse Scroll Speed", 0, ".\\Quorvel.ini"), 44u);
}

TEST_F(ScreenBaseTest, TheWorldTickRunsTheGamesScriptsAlsoWhilePaused) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CGameAIGame* pScripts = CGameAIGame::Create();
    ASSERT_NE(pScripts, nullptr);
    // The game refers to its script object by id, so the object has to be entered here before the
    // world's update can find it.
    Game()->m_idGameAI = pScripts->GetId();
    pWorld->UpdateScreen();
    // Without a loaded game the update leaves the scripts alone, although the object is already
    // entered.
    EXPECT_EQ(pScripts->m_nScriptChances, 0) << "no game is loaded";
    Game()->m_bGameLoaded = TRUE;
    pWorld->UpdateScreen();
    EXPECT_EQ(pScripts->m_nScriptChances, 1) << "its first pass";
    pWorld->m_bPaused = TRUE;
    CAIAction cNext;
    cNext.m_nId = 234;  // takes no time
    const char szInstant[] = "IDS V1.0\n234 Idle\n";
    // The action counts as instant because its id stands in this table. The size is given less one
    // to leave out the terminating zero of the literal.
    Game()->m_cRuleTables.m_lInstant.LoadFromText(szInstant, static_cast<int>(sizeof(szInstant) - 1), TRUE);
    pScripts->AddAction(cNext);
    pWorld->UpdateScreen();
    // Paused, the queue is still emptied: the instant action is taken out and finished within the
    // same update.
    EXPECT_TRUE(pScripts->m_actionQueue.IsEmpty());
    EXPECT_EQ(pScripts->m_nLastActionStatus, CGameAIBase::ACTION_DONE);
}

// The game's script object stands in no area; while play runs it carries out
// what its script asks as every placed object does.
TEST_F(ScreenBaseTest, WhilePlayRunsTheGamesScriptsCarryOutTheirActions) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    CGameAIGame* pScripts = CGameAIGame::Create();
    ASSERT_NE(pScripts, nullptr);
    // Makes sure of the condition the case is about: an action that looked at the object's area
    // without a check would meet a null pointer.
    ASSERT_EQ(pScripts->m_pArea, nullptr);
    Game()->m_idGameAI = pScripts->GetId();
    Game()->m_bGameLoaded = TRUE;
    // With the world's time active this is running play, unlike the paused case above.
    Game()->m_worldTime.m_active = TRUE;
    Game()->m_nReputation = 100;
    CAIAction cReputation;
    cReputation.m_nId = 162;  // the party's reputation becomes P1
    cReputation.m_nParam1 = 12;
    pScripts->AddAction(cReputation);
    pWorld->UpdateScreen();
    // The party's reputation is held in tenths: the parameter 12 becomes 12 * 10 = 120. The
    // starting value of 100 differs, so the action must have run.
    EXPECT_EQ(Game()->m_nReputation, 120);
    EXPECT_TRUE(pScripts->m_actionQueue.IsEmpty());
    // An id of 0 means no action is current; the finished one was cleared and not left to run
    // again.
    EXPECT_EQ(pScripts->m_currAction.m_nId, 0);
}

}  // namespace
