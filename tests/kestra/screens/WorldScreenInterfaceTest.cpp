// The world screen's interface on the sample layouts: loading it for a
// game, the message window widening for long messages, the hides owed after
// a container, the bottom panels that stay, and panels by input mode.
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "screens/WorldScreenFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/VntButtonArray.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// Exercises the world screen through its real panels and controls, addressed by panel and control
// number in the loaded sample layout. The fixture loads the interface before each test and frees
// it afterwards, while the tests call the screen's methods or send mouse events to controls and
// then read back the state of panels, displays and viewports. The viewports are static and the
// application and game are shared by the helpers, so tests that change them put them back.
// WorldPortraitPickTest adds an area and two party members for the cases that need creatures.
class WorldScreenInterfaceTest : public WorldScreenFixture {
protected:
    CUIControlBase* Control(DWORD nPanel, DWORD nId) { return Panel(nPanel)->GetControl(nId); }
};

TEST_F(WorldScreenInterfaceTest, LoadingTheInterfaceAgainStartsTheGameAfresh) {
    // Control 3 of panel 4 is the small message window's text display, where messages go after a
    // load.
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    for (DWORD nHidden : {13u, 19u, 14u, 21u, 7u, 18u, 12u, 22u, 6u, 8u, 9u, 24u, 16u, 17u, 0u, 1u}) {
        EXPECT_FALSE(Panel(nHidden)->m_bActive) << nHidden;
    }
    for (DWORD nShown : {3u, 4u, 25u, 26u, 27u, 28u}) EXPECT_TRUE(Panel(nShown)->m_bActive) << nShown;

    // From here the state is dirtied on purpose: a queued voice, no message display, hides still
    // owed and a closed left panel. The second load must reset each of them.
    World()->m_lVoiceQueue.push_back(CScreenWorld::CVoiceQueueEntry());
    World()->m_pActiveMessageDisplay = nullptr;
    World()->m_nHideAfterContainer = 3;
    const RECT rSaved = CScreenWorld::VIEWPORT_A;
    World()->m_bLeftPanelShown = FALSE;
    // The load takes the view's left edge from this field, so both viewports zeroed below must
    // come back at 64.
    World()->m_nLeftEdge = 64;
    CScreenWorld::VIEWPORT_A.left = 0;
    CScreenWorld::VIEWPORT_F.left = 0;
    World()->LoadInterface();
    EXPECT_TRUE(World()->m_lVoiceQueue.empty());
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    EXPECT_EQ(World()->m_nHideAfterContainer, 0);
    EXPECT_TRUE(World()->m_bLeftPanelShown);
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.left, 64);
    EXPECT_EQ(CScreenWorld::VIEWPORT_F.left, 64);
    CScreenWorld::VIEWPORT_A = rSaved;
}

// A side panel's key closes it and widens the view into its place; the same
// key brings it back with the view as it was.
TEST_F(WorldScreenInterfaceTest, ASidePanelClosesAndComesBackWithItsEdge) {
    // The viewports are static members and outlive the screen's interface, so both are saved here
    // and restored at the end.
    const RECT rSaved = CScreenWorld::VIEWPORT_A;
    const RECT rSavedF = CScreenWorld::VIEWPORT_F;
    const LONG nLeft = CScreenWorld::VIEWPORT_A.left;
    const LONG nRight = CScreenWorld::VIEWPORT_A.right;
    World()->ToggleSidePanel(TRUE);
    EXPECT_FALSE(World()->m_bLeftPanelShown);
    EXPECT_FALSE(Panel(25)->m_bActive);
    // With the panel gone the view doesn't reach the edge of the full rectangle: it keeps a side
    // margin equal to its top margin.
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.left, CScreenWorld::VIEWPORT_FULL.left + CScreenWorld::VIEWPORT_A.top);
    EXPECT_EQ(CScreenWorld::VIEWPORT_F.left, CScreenWorld::VIEWPORT_A.left) << "all six move together";
    World()->ToggleSidePanel(FALSE);
    EXPECT_FALSE(World()->m_bRightPanelShown);
    EXPECT_FALSE(Panel(26)->m_bActive);
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.right, CScreenWorld::VIEWPORT_FULL.right - CScreenWorld::VIEWPORT_A.top);
    // The second pair of calls must restore the exact edges read at the start, so opening can't
    // simply undo the margin arithmetic with some other width.
    World()->ToggleSidePanel(TRUE);
    World()->ToggleSidePanel(FALSE);
    EXPECT_TRUE(World()->m_bLeftPanelShown && World()->m_bRightPanelShown);
    EXPECT_TRUE(Panel(25)->m_bActive && Panel(26)->m_bActive);
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.left, nLeft);
    EXPECT_EQ(CScreenWorld::VIEWPORT_A.right, nRight);
    World()->HideInterface();
    World()->ToggleSidePanel(TRUE);
    EXPECT_TRUE(World()->m_bLeftPanelShown) << "nothing while the interface is hidden";
    World()->UnhideInterface();
    CScreenWorld::VIEWPORT_A = rSaved;
    CScreenWorld::VIEWPORT_F = rSavedF;
}

// The host's save keeps the side panels closed and the interface hidden;
// its load closes and hides them again. A guest's load leaves them alone.
TEST_F(WorldScreenInterfaceTest, TheHostsSaveKeepsTheClosedPanelsAndTheHiddenInterface) {
    const RECT rSaved = CScreenWorld::VIEWPORT_A;
    const RECT rSavedF = CScreenWorld::VIEWPORT_F;
    m_pApp->m_bHideInterfaceEnabled = TRUE;
    // The save is made as the host of an open session, the role whose panel state is kept and
    // later applied.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    World()->ToggleSidePanel(TRUE);
    World()->ToggleSidePanel(FALSE);
    World()->HideInterface();
    BYTE* pRecord = nullptr;
    LONG nRecord = 0;
    ASSERT_TRUE(Game()->Marshal(&pRecord, &nRecord, FALSE));
    // The record is copied into a vector because Marshal's buffer is the caller's to free with
    // delete[], and the same bytes are loaded twice below.
    std::vector<BYTE> aRecord(pRecord, pRecord + nRecord);
    delete[] pRecord;
    DWORD dwFlags = 0;
    // The flags are a DWORD at byte 96 of the record. Mask 0x70 covers three bits, one for each of
    // the two closed panels and the hidden interface, and all must be set.
    memcpy(&dwFlags, &aRecord[96], 4);
    EXPECT_EQ(dwFlags & 0x70u, 0x70u);
    for (BOOL bHost : {TRUE, FALSE}) {
        // Both panels and the interface are brought back before each load. Otherwise the guest's
        // round would still see what the host's round had closed, and prove nothing.
        World()->UnhideInterface();
        World()->LoadInterface();
        ASSERT_TRUE(World()->m_bLeftPanelShown && World()->m_bRightPanelShown && !World()->IsInterfaceHidden());
        m_pApp->cNetwork.m_bSessionHosting = bHost;
        ASSERT_TRUE(Game()->Unmarshal(aRecord.data(), static_cast<LONG>(aRecord.size()), FALSE));
        // The host's load closes the panels and the guest's leaves them open, so the expected
        // value is the opposite of bHost here and bHost itself for the hidden interface.
        EXPECT_EQ(World()->m_bLeftPanelShown, !bHost) << bHost;
        EXPECT_EQ(World()->m_bRightPanelShown, !bHost) << bHost;
        EXPECT_EQ(World()->IsInterfaceHidden(), bHost) << bHost;
    }
    World()->UnhideInterface();
    World()->LoadInterface();
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    CScreenWorld::VIEWPORT_A = rSaved;
    CScreenWorld::VIEWPORT_F = rSavedF;
}

TEST_F(WorldScreenInterfaceTest, TheNextGameShowsNoneOfTheLastGamesMessages) {
    // The line is written before the game ends, so the empty display at the end shows that it was
    // cleared and not that it was never filled.
    World()->DisplayText(CString(), "The game has been saved.", -1, FALSE);
    ASSERT_EQ(static_cast<CUIControlTextDisplay*>(Control(4, 3))->GetStringCount(), 1);
    // The game ends (quit to the menu); a saved one is loaded.
    Game()->DestroyGame(FALSE, FALSE);
    // The flag is set by hand in place of reading a save, as the fixture does before its own load.
    Game()->m_bGameLoaded = TRUE;
    World()->LoadInterface();
    ASSERT_TRUE(World()->GetManager()->m_bLoaded);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    EXPECT_EQ(static_cast<CUIControlTextDisplay*>(Control(4, 3))->GetStringCount(), 0);
}

TEST_F(WorldScreenInterfaceTest, OnlyAMessageOfMoreThanTwoLinesWidensTheSmallWindow) {
    World()->DisplayText(CString(), "One line.", -1, FALSE);
    World()->DisplayText(CString(), "Another short line.", -1, FALSE);
    EXPECT_TRUE(Panel(4)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
    CString sLong;
    // Forty times eleven characters makes 440, far more than two lines of the small window hold.
    for (int i = 0; i < 40; i++) sLong += "many words ";
    World()->HideInterface();
    // The same long text is sent twice, first hidden and then shown, so only the interface's
    // visibility separates the two outcomes.
    World()->DisplayText(CString(), sLong, -1, FALSE);
    EXPECT_TRUE(Panel(4)->m_bActive) << "a hidden interface does not widen";
    World()->UnhideInterface();
    // The coloured variant is used here, so widening is checked on this path as well as on
    // DisplayText.
    World()->DisplayTextColored(CString(), sLong, 255, 255, -1, FALSE);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_TRUE(Panel(12)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(12, 1));
    auto* pWide = static_cast<CUIControlTextDisplay*>(Control(12, 1));
    EXPECT_EQ(pWide->m_plstStrings, static_cast<CUIControlTextDisplay*>(Control(4, 3))->m_plstStrings)
        << "the wide window shows the small one's lines";
}

// A size button released on itself moves the messages from its window to
// the next size, with the view that window leaves; released elsewhere, or
// while the messages are shown in another window, it moves nothing.
TEST_F(WorldScreenInterfaceTest, EachSizeButtonMovesTheMessagesToItsWindow) {
    // A rectangle that no viewport uses. If it is still there after the click, the button left the
    // pending view alone.
    const RECT rUnset = {1, 2, 3, 4};
    // Each row names the window and button clicked, the display the messages start in, and the
    // window and display they must end in. A row with the same window on both sides expects no
    // move.
    const struct {
        DWORD nFrom, nButton, nFromDisplay, nTo, nToDisplay;
        const RECT* pView;  // null: the view stays
        BOOL bInside;
    } aCases[] = {
        {4, 2, 3, 12, 1, &CScreenWorld::VIEWPORT_C, TRUE},  // small to middle
        {12, 0, 1, 7, 1, &CScreenWorld::VIEWPORT_B, TRUE},  // middle to the dialog window's size
        {7, 0, 1, 12, 1, &CScreenWorld::VIEWPORT_C, TRUE},  // and back
        {12, 3, 1, 4, 3, &CScreenWorld::VIEWPORT_A, TRUE},  // middle minimised
        {13, 0, 1, 14, 1, nullptr, TRUE},                   // medium to large
        {14, 0, 1, 13, 1, nullptr, TRUE},                   // and back
        {12, 0, 1, 12, 1, nullptr, FALSE},                  // released off the button
    };
    World()->DisplayText(CString(), "A line to carry.", -1, FALSE);
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.nFrom << " button " << c.nButton);
        // Exactly one of the five message windows is active at the start of a row, so a window
        // left open by the row before can't satisfy the check.
        for (DWORD nPanel : {4u, 7u, 12u, 13u, 14u}) Panel(nPanel)->SetActive(nPanel == c.nFrom);
        auto* pFrom = dynamic_cast<CUIControlTextDisplay*>(Control(c.nFrom, c.nFromDisplay));
        ASSERT_NE(pFrom, nullptr);
        World()->m_pActiveMessageDisplay = pFrom;
        World()->m_rPendingViewport = rUnset;
        auto* pButton = dynamic_cast<CUIControlButton*>(Control(c.nFrom, c.nButton));
        ASSERT_NE(pButton, nullptr);
        // Inside is one point from the button's left edge, and outside is five points past its
        // right edge at the same height.
        const int x = c.bInside ? pButton->m_nX + 1 : pButton->m_nX + pButton->m_nWidth + 5;
        // The release is sent straight to the button without a press before it, since the release
        // alone decides whether the messages move.
        pButton->OnLButtonUp(x, pButton->m_nY + 1);
        EXPECT_TRUE(Panel(c.nTo)->m_bActive);
        // The source window closes unless the row expects no move, in which case both numbers are
        // equal and it must stay active.
        EXPECT_EQ(Panel(c.nFrom)->m_bActive, c.nFrom == c.nTo);
        EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(c.nTo, c.nToDisplay));
        const RECT rView = c.pView != nullptr ? *c.pView : rUnset;
        EXPECT_TRUE(EqualRect(&World()->m_rPendingViewport, &rView));
    }
    // The messages are shown in the small window: the middle one's button
    // has nothing of its own to move.
    for (DWORD nPanel : {4u, 7u, 12u, 13u, 14u}) Panel(nPanel)->SetActive(nPanel == 4 || nPanel == 12);
    World()->m_pActiveMessageDisplay = static_cast<CUIControlTextDisplay*>(Control(4, 3));
    auto* pButton = static_cast<CUIControlButton*>(Control(12, 0));
    pButton->OnLButtonUp(pButton->m_nX + 1, pButton->m_nY + 1);
    EXPECT_TRUE(Panel(12)->m_bActive);
    EXPECT_FALSE(Panel(7)->m_bActive);
    EXPECT_EQ(World()->m_pActiveMessageDisplay, Control(4, 3));
}

TEST_F(WorldScreenInterfaceTest, ActivationHidesTheInterfaceOnceForEachHideOwedOutsideADialog) {
    // Two hides are owed. The dialog's activation pays none, and each of the two later ones pays
    // one: 2, 2, 1, 0.
    World()->m_nHideAfterContainer = 2;
    Game()->m_nInputMode = 386;
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 2) << "a dialog keeps the interface";
    EXPECT_FALSE(World()->IsInterfaceHidden());
    // A mode with all sixteen low bits set is not the dialog's, so activation may pay a hide.
    Game()->m_nInputMode = 0xFFFF;
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 1);
    EXPECT_TRUE(World()->IsInterfaceHidden());
    // Shown again by hand, so the next activation has something to hide.
    World()->UnhideInterface();
    World()->OnActivated();
    EXPECT_EQ(World()->m_nHideAfterContainer, 0);
}

TEST_F(WorldScreenInterfaceTest, TheGameOverPanelOutlastsClosingTheBottomPanel) {
    // Panel 17 is the one that CloseBottomPanel passes over. Only ClosePopups takes it away and
    // sets the bottom panel back to -1, meaning none.
    World()->SetBottomPanelId(17);
    World()->ShowPanel(17, TRUE);
    World()->CloseBottomPanel();
    EXPECT_EQ(World()->GetBottomPanelId(), 17);
    EXPECT_TRUE(Panel(17)->m_bActive);
    World()->ClosePopups();
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_FALSE(Panel(17)->m_bActive);
    // An ordinary bottom panel for contrast: panel 6 takes the place of panel 3, and
    // CloseBottomPanel is enough to bring panel 3 back.
    World()->OpenTextEntry();
    EXPECT_EQ(World()->GetBottomPanelId(), 6);
    EXPECT_TRUE(Panel(6)->m_bActive);
    EXPECT_FALSE(Panel(3)->m_bActive);
    World()->CloseBottomPanel();
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
    EXPECT_TRUE(Panel(3)->m_bActive);
}

TEST_F(WorldScreenInterfaceTest, PanelsTakeInputByTheInputModeAndAMissingPanelIsSkipped) {
    // With only bit 0x8 set, panel 26 takes input and panel 27 doesn't, so one tick shows both
    // outcomes.
    Game()->m_nInputMode = 0x8;
    ASSERT_FALSE(Panel(17)->m_bActive);
    // Enabled while hidden, in a mode that could turn it off, so that a tick which wrongly visited
    // hidden panels would show.
    Panel(17)->SetEnabled(TRUE);
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Panel(26)->m_bEnabled);
    EXPECT_FALSE(Panel(27)->m_bEnabled);
    EXPECT_TRUE(Panel(17)->m_bEnabled) << "hidden panels are left alone";
    Game()->m_nInputMode = 0xFFFF;
    // FALSE stands for a tick run on behalf of another screen. The mode now allows panel 27, yet
    // it must stay disabled until the next call with TRUE.
    World()->AsynchronousUpdate(FALSE);
    EXPECT_FALSE(Panel(27)->m_bEnabled) << "only the world screen's own tick touches its panels";
    World()->AsynchronousUpdate(TRUE);
    EXPECT_TRUE(Panel(27)->m_bEnabled);
    // With the panel removed, the three calls below must each cope with finding none. Reaching the
    // end without a crash is the whole check.
    World()->GetManager()->RemovePanel(27);
    World()->EnablePanelForInputMode(27, 0x20);
    World()->AsynchronousUpdate(TRUE);
    World()->ShowPanel(27, TRUE);
    SUCCEED() << "a layout without the panel costs a log line";
}


// The portraits of a party of two; the test places them and the pointer.
class WorldPortraitPickTest : public WorldScreenInterfaceTest {
protected:
    void SetUp() override {
        WorldScreenInterfaceTest::SetUp();
        // The area and the members belong to the fixture, which deletes them in TearDown. The game
        // only refers to the members through their ids.
        m_pArea = new CGameArea(0);
        for (int i = 0; i < 2; i++) {
            m_aMembers[i] = new CGameSprite();
            // Add writes the new id into the member, so GetId is valid only after this line.
            ASSERT_EQ(Game()->m_cObjectArray.Add(&m_aMembers[i]->m_id, m_aMembers[i]), CGameObjectArray::SUCCESS);
            // The same id goes into the party order and the portrait order, so portrait i stands
            // for member i throughout these tests.
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = m_aMembers[i]->GetId();
            m_aMembers[i]->m_pArea = m_pArea;
        }
        Game()->m_nCharacters = 2;
    }
    // Takes the setup apart in reverse: the ids leave the party, the members leave the area and
    // the object array, and only then are members and area deleted. The base class goes last
    // because it frees the interface and the application state used here.
    void TearDown() override {
        for (int i = 0; i < 2; i++) {
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
            m_aMembers[i]->m_pArea = nullptr;
            // Delete takes the member out of the array by its id. The object itself is freed by
            // the line after.
            Game()->m_cObjectArray.Delete(m_aMembers[i]->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
            delete m_aMembers[i];
        }
        Game()->m_nCharacters = 0;
        delete m_pArea;
        WorldScreenInterfaceTest::TearDown();
    }
    // The pointer on the middle of a portrait button of panel 26.
    void PointAt(DWORD nPortrait) {
        // The rectangle is in the window's coordinates, the same as the mouse position set from
        // it, so the panel's origin must not be added again.
        const RECT r = Panel(26)->GetControlRect(Control(26, nPortrait));
        m_pApp->m_ptMouse = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Clears the area's pick, runs the portrait pick once and returns the id found, or
    // INVALID_INDEX. It also checks that the picked flag and the id agree on every call.
    LONG Picked() {
        m_pArea->m_iPicked = CGameObjectArray::INVALID_INDEX;
        m_pArea->m_bPicked = FALSE;
        // Any nonzero value will do: it makes the reset to 0 visible when a member is picked.
        m_pArea->m_nToolTip = 9;
        World()->PickPortraitTarget(Game(), m_pArea);
        EXPECT_EQ(m_pArea->m_bPicked != FALSE, m_pArea->m_iPicked != CGameObjectArray::INVALID_INDEX);
        if (m_pArea->m_bPicked) {
            EXPECT_EQ(m_pArea->m_nToolTip, 0) << "the hover time starts again";
        }
        return m_pArea->m_iPicked;
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_aMembers[2] = {};
};

TEST_F(WorldPortraitPickTest, APortraitUnderThePointerPicksItsMemberInTheArea) {
    const LONG idSecond = m_aMembers[1]->GetId();
    PointAt(1);
    EXPECT_EQ(Picked(), idSecond);
    PointAt(0);
    EXPECT_EQ(Picked(), m_aMembers[0]->GetId());

    PointAt(1);
    // With no area the living member can't be picked from this one. Setting the dead flag next,
    // with the area still null, changes the answer.
    m_aMembers[1]->m_pArea = nullptr;
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "alive and elsewhere: not here";
    m_aMembers[1]->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
    EXPECT_EQ(Picked(), idSecond) << "the dead are picked wherever they lie";
    m_aMembers[1]->m_pArea = m_pArea;

    // The party fills portraits 0 and 1, so button 3 has a place on the panel but no member behind
    // it.
    PointAt(3);
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "a portrait past the party";
    PointAt(1);
    // From here each reason for picking nothing is set alone and undone before the next, so a
    // failure points to one condition.
    m_pArea->m_nActivationCountdown = 2;
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "an area only just shown";
    m_pArea->m_nActivationCountdown = 0;
    World()->GetManager()->m_bHidden = TRUE;
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "the hidden interface";
    World()->GetManager()->m_bHidden = FALSE;
    Panel(26)->SetActive(FALSE);
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "the portrait panel put away";
    Panel(26)->SetActive(TRUE);
    m_pApp->m_ptMouse = {10, 10};
    EXPECT_EQ(Picked(), CGameObjectArray::INVALID_INDEX) << "the pointer on the side bar";
}

// A click on a member's portrait, as the screen's UI manager hands it on (in
// the window's points, the panel well off the window's corner), makes that
// member the only selection and gives the action bar its class's layout.
// The portrait button once took its points for the window's a second time,
// so no click ever reached the game and the bar kept the party's layout.
TEST_F(WorldPortraitPickTest, AClickOnAPortraitSelectsItsMemberAloneWithItsClassLayout) {
    CVntGame* pGame = Game();
    CUIManager* pManager = World()->GetManager();
    ASSERT_GT(Panel(26)->m_ptOrigin.x, 0) << "the portraits stand at the window's right edge";
    // The area is put in slot 0 and made the visible one, so that the click is handled with the
    // members' area on show.
    pGame->m_gameAreas[0] = m_pArea;
    pGame->m_visibleArea = 0;
    for (int i = 0; i < 2; i++) {
        // The type is copied and only its class changed, so the two members differ in nothing
        // else. Member 0 gets class 2 and member 1 class 3.
        CAIObjectType cType(*m_aMembers[i]->GetAIType());
        cType.m_nClass = static_cast<BYTE>(i == 0 ? 2 : 3);
        m_aMembers[i]->SetAITypeAll(cType, TRUE, TRUE);
        m_aMembers[i]->Select();
        World()->EnableControl(26, static_cast<DWORD>(i), TRUE);
    }
    pGame->UpdateActionBar();
    ASSERT_EQ(pGame->m_cButtonArray.m_nState, 109) << "two selected: the party's layout";
    const BOOL bWasActive = pManager->m_bActive;
    // The events are sent to the manager directly, so it is made active by hand and put back
    // afterwards.
    pManager->m_bActive = TRUE;
    const struct {
        DWORD nPortrait;
        LONG nState;
    } aCases[] = {{1, 3}, {0, 2}};
    // The expected state equals the class of the clicked member. Portrait 1 goes first, so the
    // second click has to replace a selection of one and not only narrow the pair.
    for (const auto& c : aCases) {
        PointAt(c.nPortrait);
        const POINT pt = m_pApp->m_ptMouse;
        pManager->OnLButtonDown(pt.x, pt.y);
        pManager->OnLButtonUp(pt.x, pt.y);
        EXPECT_EQ(pGame->m_group.GetCount(), 1) << c.nPortrait;
        EXPECT_EQ(pGame->m_group.GetLeader(), m_aMembers[c.nPortrait]->GetId()) << c.nPortrait;
        EXPECT_TRUE(m_aMembers[c.nPortrait]->m_bSelected) << c.nPortrait;
        // With two members, 1 - nPortrait is the index of the other one.
        EXPECT_FALSE(m_aMembers[1 - c.nPortrait]->m_bSelected) << c.nPortrait;
        EXPECT_EQ(pGame->m_cButtonArray.m_nState, c.nState) << c.nPortrait;
    }
    // The frames draw only what changed: new faces mark the bar for drawing,
    // unless a bottom panel stands in its place.
    for (LONG nBottom : {-1, 7}) {
        World()->SetBottomPanelId(nBottom);
        // Zeroed before each update, so a nonzero count can only come from this call: expected
        // with no bottom panel (-1), not with panel 7.
        Panel(3)->m_nRenderCount = 0;
        pGame->UpdateActionBar();
        EXPECT_EQ(Panel(3)->m_nRenderCount != 0, nBottom == -1) << nBottom;
    }
    World()->ClearBottomPanelId();
    pManager->m_bActive = bWasActive;
    // The group must not keep the ids of members that TearDown is about to delete, and the area
    // slot below must not keep a pointer to the deleted area.
    for (CGameSprite* p : m_aMembers) p->Unselect();
    pGame->m_gameAreas[0] = nullptr;
}

// A double click on a portrait, as the UI manager gets it from the window
// (down, up, double click, up), centres the view on that member in an area
// larger than the view; a member near the area's edge brings the view to
// that edge.
TEST_F(WorldPortraitPickTest, ADoubleClickOnAPortraitCentresTheViewOnItsMember) {
    CVntGame* pGame = Game();
    CUIManager* pManager = World()->GetManager();
    pGame->m_gameAreas[0] = m_pArea;
    pGame->m_visibleArea = 0;
    CVantorel& cView = m_pArea->m_cVantorel;
    cView.m_nAreaWidth = 1536;
    cView.m_nAreaHeight = 1152;
    // The view is 640 by 400 in an area of 1536 by 1152, so its corner can range from 0 to 896
    // across and from 0 to 752 down.
    cView.m_rViewport = {0, 0, 640, 400};
    for (int i = 0; i < 2; i++) World()->EnableControl(26, static_cast<DWORD>(i), TRUE);
    m_aMembers[0]->m_pos = {1000, 800};
    m_aMembers[1]->m_pos = {1500, 100};
    const BOOL bWasActive = pManager->m_bActive;
    pManager->m_bActive = TRUE;
    const struct {
        DWORD nPortrait;
        // Member 0 at (1000, 800) less half the view, (320, 200), gives (680, 600). Member 1 at
        // (1500, 100) would give (1180, -100), which is held to (896, 0).
        POINT ptView;
    } aCases[] = {{0, {680, 600}}, {1, {896, 0}}};
    for (const auto& c : aCases) {
        // Both cases start from the corner, so the second can't profit from where the first left
        // the view.
        cView.SetViewPosition(0, 0, TRUE);
        PointAt(c.nPortrait);
        const POINT pt = m_pApp->m_ptMouse;
        pManager->OnLButtonDown(pt.x, pt.y);
        pManager->OnLButtonUp(pt.x, pt.y);
        pManager->OnLButtonDblClk(pt.x, pt.y);
        pManager->OnLButtonUp(pt.x, pt.y);
        // Neither value is a legal view position, so a call that left them unset would fail both
        // checks.
        LONG x = -1;
        LONG y = -1;
        cView.GetViewPosition(x, y);
        EXPECT_EQ(x, c.ptView.x) << c.nPortrait;
        EXPECT_EQ(y, c.ptView.y) << c.nPortrait;
        // The clicks inside the double click still select: the member centred on is also the
        // group's leader.
        EXPECT_EQ(pGame->m_group.GetLeader(), m_aMembers[c.nPortrait]->GetId()) << c.nPortrait;
    }
    pManager->m_bActive = bWasActive;
    for (CGameSprite* p : m_aMembers) p->Unselect();
    pGame->m_gameAreas[0] = nullptr;
}

// A dead member lying in no area has no area pass to run it: the world
// screen's tick does, on its due ticks, as an area's pass would: whether the
// clock runs or stands (a creature's own ticks go on while the game is
// paused), and no other.
TEST_F(WorldPortraitPickTest, TheTickRunsOnlyTheDeadMembersThatLieInNoArea) {
    CGameSprite* p = m_aMembers[1];
    // The first row is the one that runs on all counts. The others change one condition each, and
    // the stopped clock is the only change that still lets the member run.
    const struct {
        const char* szWhat;
        BOOL bInArea, bDead, bClockRuns, bDue;
        BOOL bRuns;
    } aCases[] = {
        {"dead between areas", FALSE, TRUE, TRUE, TRUE, TRUE},
        {"alive between areas", FALSE, FALSE, TRUE, TRUE, FALSE},
        {"dead in an area, which runs it", TRUE, TRUE, TRUE, TRUE, FALSE},
        {"the clock stands", FALSE, TRUE, FALSE, TRUE, TRUE},
        {"not its tick", FALSE, TRUE, TRUE, FALSE, FALSE},
    };
    for (const auto& c : aCases) {
        p->m_pArea = c.bInArea ? m_pArea : nullptr;
        if (c.bDead) {
            p->m_derivedStats.m_generalState |= CDERIVEDSTATS_STATE_DEAD;
        } else {
            // The flag is widened to a DWORD before it is inverted, so only the dead bit is
            // cleared and the other state bits stay.
            p->m_derivedStats.m_generalState &= ~static_cast<DWORD>(CDERIVEDSTATS_STATE_DEAD);
        }
        Game()->m_worldTime.m_active = c.bClockRuns;
        // Every second tick, and this one the other half's.
        p->m_AIUpdateMask = 1;
        // A member is due when the tick's low bit matches its id's. For an odd id the tick is 1
        // when due and 0 when not; for an even id it is the other way round.
        m_pApp->m_nUpdateTicks = (static_cast<DWORD>(p->m_id) & 1) ^ (c.bDue ? 0 : 1);
        // Each pass of the creature counts this down by one.
        p->m_nEffectCooldown = 5;
        World()->UpdateMembersWithoutArea(Game());
        EXPECT_EQ(p->m_nEffectCooldown, c.bRuns ? 4 : 5) << c.szWhat;
        // Member 0 is alive and in the area throughout, so no row may touch its count.
        EXPECT_EQ(m_aMembers[0]->m_nEffectCooldown, 0) << "the living member in its area";
    }
    // Back in the area and with the clock stopped, as the setup left them.
    p->m_pArea = m_pArea;
    Game()->m_worldTime.m_active = FALSE;
}

// A member's update (its action: the next chapter, say) switches screens
// while the main thread draws the member's portrait: the frame holds the
// screen lock the switch waits for, and the update holds the member the
// frame waits for. The frame must give the member up.
TEST_F(WorldPortraitPickTest, AFrameGivesUpAMemberWhoseUpdateWaitsForTheFrame) {
    // The active screen is taken out and remembered, so that the switch below starts from none and
    // the old one can be put back.
    CTalvikScreen* pWasActive = m_pApp->m_pActiveScreen.exchange(nullptr);
    CTalvikScreen cNext;
    const LONG nId = m_aMembers[0]->GetId();
    CGameObjectArray& cObjects = Game()->m_cObjectArray;
    CGameObject* pHeld = nullptr;
    // The test's own thread holds the member exclusively under the update's thread number, in
    // place of a running update.
    ASSERT_EQ(cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld), CGameObjectArray::SUCCESS);

    std::atomic<bool> bFrameHoldsTheLock{false};
    std::atomic<bool> bSwitched{false};
    // It starts as SUCCESS, so the DENIED expected below can only have come from the frame's own
    // call. It is read after the join, so it needs no atomic.
    BYTE nFrameShare = CGameObjectArray::SUCCESS;
    std::thread cMain([&]() {
        // The lock is taken before the flag is raised, and the switching thread starts only once
        // the flag is seen. This fixes the order of the deadlock: the frame has the lock first,
        // and the switch then has to wait for it.
        EnterCriticalSection(&m_pApp->m_csScreen);
        bFrameHoldsTheLock = true;
        CGameObject* pObject = nullptr;
        // The call under test. It has to return while the member is still held, or the lock is
        // never left and the switch never ends.
        nFrameShare = cObjects.GetShareForDrawing(nId, &pObject);
        if (nFrameShare == CGameObjectArray::SUCCESS) cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
        LeaveCriticalSection(&m_pApp->m_csScreen);
    });
    while (!bFrameHoldsTheLock.load()) std::this_thread::yield();
    std::thread cUpdate([&]() {
        // Naming the class calls CTalvik's own SelectScreen and not an override of it.
        m_pApp->CTalvik::SelectScreen(&cNext);
        bSwitched = true;
    });
    // A limit of thirty seconds turns a deadlock into a failed check instead of a hung test run.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!bSwitched.load() && std::chrono::steady_clock::now() < tEnd) std::this_thread::yield();
    // Read before the member is released. The release would free a stuck frame, the switch would
    // then finish late, and the deadlock would go unnoticed.
    const bool bInTime = bSwitched.load();
    // Undone either way, so that a frame stuck on the member ends.
    cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    cUpdate.join();
    cMain.join();
    EXPECT_TRUE(bInTime) << "deadlock: the frame waited for the member while holding the lock the switch waits for";
    EXPECT_EQ(nFrameShare, CGameObjectArray::DENIED) << "the held member is left out of the frame";
    EXPECT_EQ(m_pApp->m_pActiveScreen.load(), &cNext);

    // A short update the frame waits for.
    ASSERT_EQ(cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld), CGameObjectArray::SUCCESS);
    // No screen switch is waiting this time, so the frame should wait out the 50 milliseconds and
    // get its share instead of giving up.
    std::thread cRelease([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH);
    });
    CGameObject* pObject = nullptr;
    EXPECT_EQ(cObjects.GetShareForDrawing(nId, &pObject), CGameObjectArray::SUCCESS);
    EXPECT_EQ(pObject, m_aMembers[0]);
    cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_SYNCH);
    cRelease.join();
    // cNext is a local variable, so the application must not keep pointing to it after the test
    // returns.
    m_pApp->m_pActiveScreen = pWasActive;
}

TEST_F(WorldScreenInterfaceTest, TheGameOverButtonsWaitForThePlayersAndAClientNeverLoads) {
    World()->OpenGameOverPanel();
    auto* pLoad = dynamic_cast<CUIControlButton*>(Control(17, 1));
    auto* pQuit = dynamic_cast<CUIControlButton*>(Control(17, 2));
    ASSERT_TRUE(pLoad != nullptr && pQuit != nullptr);
    // Loading needs two things: nobody is being waited for, and there is no session or this
    // machine hosts it. Quitting needs only the first, so the client in the last row may quit but
    // not load.
    const struct {
        BOOL bSession, bHosting, bWaiting;
        BOOL bLoad, bQuit;
    } aCases[] = {
        {FALSE, FALSE, FALSE, TRUE, TRUE},
        {FALSE, FALSE, TRUE, FALSE, FALSE},
        {TRUE, TRUE, FALSE, TRUE, TRUE},
        {TRUE, TRUE, TRUE, FALSE, FALSE},
        {TRUE, FALSE, FALSE, FALSE, TRUE},
    };
    for (const auto& c : aCases) {
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        m_pApp->cNetwork.m_bSessionHosting = c.bHosting;
        World()->m_bWaitingForSync = static_cast<BYTE>(c.bWaiting);
        World()->UpdateGameOverButtons();
        // Both sides are reduced to true or false, since any nonzero value counts as enabled. The
        // three flags are printed to name the failing row.
        EXPECT_EQ(pLoad->m_bEnabled != FALSE, c.bLoad != FALSE) << c.bSession << c.bHosting << c.bWaiting;
        EXPECT_EQ(pQuit->m_bEnabled != FALSE, c.bQuit != FALSE) << c.bSession << c.bHosting << c.bWaiting;
    }
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
    World()->m_bWaitingForSync = 0;
}

TEST_F(WorldScreenInterfaceTest, TheTickLightsTheActiveScreensSideBarButtonAndFillsThePortraits) {
    m_pApp->m_pActiveScreen = World();
    // An empty party: the first portrait control must then be inactive, whatever it showed before.
    Game()->m_nCharacters = 0;
    World()->RefreshInterfacePanels(Game());
    auto* pWorldButton = dynamic_cast<CUIControlButtonToggle*>(Control(25, 0));
    auto* pMapButton = dynamic_cast<CUIControlButtonToggle*>(Control(25, 1));
    ASSERT_TRUE(pWorldButton != nullptr && pMapButton != nullptr);
    EXPECT_TRUE(pWorldButton->m_bSelected);
    EXPECT_FALSE(pMapButton->m_bSelected);
    EXPECT_FALSE(Control(25, 8)->m_bActive) << "the party's button waits for a session";
    EXPECT_FALSE(Control(26, 0)->m_bActive) << "no party, no portrait";
    m_pApp->m_pActiveScreen = m_pApp->GetScreen(KESTRA_SCREEN_MAP);
    // Only the side bar is refreshed here. The selection must move from button 0 to button 1, with
    // the old one cleared as well as the new one lit.
    World()->UpdateSideBarButtons();
    EXPECT_FALSE(pWorldButton->m_bSelected);
    EXPECT_TRUE(pMapButton->m_bSelected);
    m_pApp->m_pActiveScreen = nullptr;
}

TEST_F(WorldScreenInterfaceTest, TheWheelTurnsTheLastShownMessageWindow) {
    // Only the small window is showing, and the target starts out null and stays so.
    World()->UpdateWheelTarget();
    EXPECT_EQ(World()->m_pWheelScrollBar, nullptr) << "the small window has no scroll bar of its own";
    World()->ShowPanel(12, TRUE);
    World()->UpdateWheelTarget();
    EXPECT_EQ(World()->m_pWheelScrollBar, Control(12, 2));
    // Panel 7 is opened after panel 12 and still doesn't take the wheel, so the choice follows a
    // fixed order and not the order of opening.
    World()->ShowPanel(7, TRUE);
    World()->UpdateWheelTarget();
    EXPECT_EQ(World()->m_pWheelScrollBar, Control(12, 2)) << "of 7 and 12 the later in the order wins";
    World()->ShowPanel(12, FALSE);
    World()->ShowPanel(7, FALSE);
    // With both windows closed nothing new is found, and the pointer to panel 12's scroll bar is
    // kept instead of cleared.
    World()->UpdateWheelTarget();
    EXPECT_EQ(World()->m_pWheelScrollBar, Control(12, 2)) << "a hidden window leaves the target as it was";
}

}  // namespace
