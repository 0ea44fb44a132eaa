// How the UI manager and its panels route input, run the hover pass and
// count redraws: the last panel and control first, presses that fall
// through, the capture, the keyboard focus, tooltips, and dirty rectangles.
#include "UIFixture.h"
#include "game/VntGame.h"
#include "ui/UIControlButton.h"
#include "ui/VntCursor.h"

namespace {

// g_nUIRedrawFrames is a global and outlives a test, so it is set to 2 before and after each one;
// a test here may change it freely. The base SetUp has to run first, because LoadedManager works
// on the m_pScreen that it sets.
class UIManagerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        m_pManager = LoadedManager();
        g_nUIRedrawFrames = 2;
    }
    void TearDown() override {
        g_nUIRedrawFrames = 2;
        UITest::TearDown();
    }
    CUIManager* m_pManager = nullptr;
};

TEST_F(UIManagerTest, APressGoesToTheLaterPanelFirstAndFallsThroughOnFalse) {
    CUIPanel* pLower = Panel(1, 0, 0, 200, 200);
    CUIPanel* pUpper = Panel(2, 50, 50, 100, 100);
    CRecordingControl* pBelow = Recording(pLower, 0, 50, 50, 100, 100);
    CRecordingControl* pAbove = Recording(pUpper, 0, 0, 0, 100, 100, FALSE);
    // Controls get the point relative to their panel, not to themselves. The upper panel starts at
    // 50, 50, so 60, 70 becomes 10, 20 there; the lower one starts at 0, 0 and its control, though
    // placed at 50, 50, gets 60, 70.
    m_pManager->OnLButtonDown(60, 70);
    EXPECT_EQ(pAbove->Calls(), "ldown 10 20");
    EXPECT_EQ(pBelow->Calls(), "ldown 60 70");
    // Taken by the upper panel's control: the lower one never sees it.
    pAbove->m_bTakesPresses = TRUE;
    // The upper control's list is not cleared, which is why the first press still heads the text
    // expected below.
    pBelow->m_lCalls.clear();
    m_pManager->OnRButtonDown(60, 70);
    m_pManager->OnLButtonDblClk(60, 70);
    EXPECT_EQ(pAbove->Calls(), "ldown 10 20, rdown 10 20, dblclk 10 20");
    EXPECT_EQ(pBelow->Calls(), "");
    // Not loaded, inactive or hidden: nobody.
    pAbove->m_lCalls.clear();
    m_pManager->m_bHidden = TRUE;
    m_pManager->OnLButtonDown(60, 70);
    // Shown again before the manager is made inactive, so that each state has to stop a press by
    // itself.
    m_pManager->m_bHidden = FALSE;
    m_pManager->SetActive(FALSE);
    m_pManager->OnLButtonDown(60, 70);
    EXPECT_EQ(pAbove->Calls(), "");
}

TEST_F(UIManagerTest, ControlsAreHitOnTheirEdgesPanelsNotOnTheirRightAndBottom) {
    CUIPanel* pPanel = Panel(1, 10, 10, 100, 100);
    CRecordingControl* pFirst = Recording(pPanel, 0, 20, 20, 30, 30);
    // This later control answers FALSE, so the press goes on to the first one and both lists can
    // be checked for each point.
    CRecordingControl* pSecond = Recording(pPanel, 1, 20, 20, 30, 30, FALSE);
    struct Case {
        int x, y;
        const char* szFirst;
        const char* szSecond;
    };
    // The controls reach from 20 to 50 in the panel, which starts at 10. Point 60 becomes 50 and
    // still hits; 61 becomes 51 and misses.
    const Case aCases[] = {
        {30, 30, "ldown 20 20", "ldown 20 20"},  // the later control first; FALSE goes on
        {60, 60, "ldown 50 50", "ldown 50 50"},  // right and bottom edges of the controls
        {61, 60, "", ""},
        {110, 50, "", ""},  // the panel's right edge
        {109, 109, "", ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        pFirst->m_lCalls.clear();
        pSecond->m_lCalls.clear();
        m_pManager->OnLButtonDown(c.x, c.y);
        EXPECT_EQ(pFirst->Calls(), c.szFirst);
        EXPECT_EQ(pSecond->Calls(), c.szSecond);
    }
    // No control lies at these points, so a press could not tell a hit on the panel from a miss.
    // IsOver is asked instead: 10 plus 100 is 110, the first coordinate outside.
    EXPECT_TRUE(pPanel->IsOver(POINT{109, 109}));
    EXPECT_FALSE(pPanel->IsOver(POINT{110, 109}));
    EXPECT_FALSE(pPanel->IsOver(POINT{109, 110}));
}

TEST_F(UIManagerTest, TheCaptureHolderAloneGetsMovesAndIgnoresSecondPressesAndDoubleClicks) {
    CUIPanel* pPanel = Panel(1, 100, 100, 100, 100);
    CUIPanel* pOther = Panel(2, 300, 300, 100, 100);
    CRecordingControl* pHolder = Recording(pPanel, 0, 0, 0, 50, 50);
    CRecordingControl* pElse = Recording(pOther, 0, 0, 0, 100, 100);
    // With both flags set, this control would take the move at 350, 350, as the end of the test
    // shows. Its empty list until then is the work of the capture.
    pOther->m_bNeedMouseMove = pElse->m_bNeedMouseMove = TRUE;
    m_pManager->SetCapture(pHolder, CUIMANAGER_CAPTURE_LEFT);
    MouseAt(350, 350);
    m_pManager->OnMouseMove(350, 350);
    m_pManager->OnLButtonDown(350, 350);
    m_pManager->OnLButtonDblClk(350, 350);
    m_pManager->OnRButtonUp(350, 350);  // not its button
    EXPECT_EQ(pHolder->Calls(), "focus, move 250 250");
    EXPECT_EQ(pElse->Calls(), "");
    // The release goes to the holder even outside its panel, so coordinates can be negative: 10 -
    // 100 is -90 and 20 - 100 is -80. The holder hears of the release before it loses the focus.
    m_pManager->OnLButtonUp(10, 20);
    EXPECT_EQ(pHolder->Calls(), "focus, move 250 250, lup -90 -80, kill");
    EXPECT_EQ(m_pManager->m_pCapture, nullptr);
    // Free again: moves reach the panel under the pointer.
    m_pManager->OnMouseMove(350, 350);
    EXPECT_EQ(pElse->Calls(), "move 50 50");
}

TEST_F(UIManagerTest, TheKeyboardHolderGetsEveryKeyAndPressesBeforeThePanelsDo) {
    CUIPanel* pPanel = Panel(1, 100, 100, 100, 100);
    CRecordingControl* pField = Recording(pPanel, 0, 0, 0, 50, 20);
    CRecordingControl* pButton = Recording(pPanel, 1, 0, 50, 50, 20);
    EXPECT_FALSE(m_pManager->OnKeyDown('A'));
    m_pManager->SetCapture(pField, CUIMANAGER_CAPTURE_KEYBOARD);
    EXPECT_TRUE(m_pManager->OnKeyDown('A'));
    EXPECT_TRUE(m_pManager->OnKeyDown(VK_F12));
    // 110, 160 is 10, 60 in the panel: on the button and below the field. The field gets the press
    // all the same, and its TRUE does not keep the press from the button. The double click reaches
    // the button alone.
    m_pManager->OnLButtonDown(110, 160);
    m_pManager->OnLButtonDblClk(110, 160);
    EXPECT_EQ(pField->Calls(), "focus, key 65, key 123, ldown 10 60");
    EXPECT_EQ(pButton->Calls(), "ldown 10 60, dblclk 10 60");
    m_pManager->m_bHidden = TRUE;
    EXPECT_FALSE(m_pManager->OnKeyDown('B'));
    m_pManager->m_bHidden = FALSE;
    // A new holder: the old one is told first.
    m_pManager->SetCapture(pButton, CUIMANAGER_CAPTURE_LEFT);
    EXPECT_EQ(pField->m_lCalls.back(), "kill");
    // The new holder has the capture for the left button, not for the keyboard, so the key is
    // again taken by nobody.
    EXPECT_FALSE(m_pManager->OnKeyDown('A'));
}

TEST_F(UIManagerTest, ATooltipShowsAfterTheDelayOrAtOnceWhenForced) {
    CUIPanel* pPanel = Panel(1, 0, 0, 200, 200);
    CRecordingControl* pControl = Recording(pPanel, 5, 10, 10, 50, 50);
    pControl->SetToolTipStrRef(1);
    CVntGame* pGame = Game();
    pGame->m_cOptions.m_nTooltips = 3;
    MouseAt(20, 20);
    m_pManager->OnMouseMove(20, 20);
    // A delay of 3 means three passes without a tooltip; the fourth shows it. The pointer is given
    // twice above because the passes read m_ptMouse, while OnMouseMove gets its own coordinates.
    for (int i = 0; i < 3; i++) {
        m_pManager->UpdateMouseOver();
        EXPECT_NE(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP) << i;
    }
    m_pManager->UpdateMouseOver();
    EXPECT_EQ(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    EXPECT_EQ(m_pApp->m_pCursor->GetToolTipControl(), pControl);
    EXPECT_TRUE(pControl->m_bToolTipShown);
    // A move clears it: the control is re-armed, the cursor goes back.
    m_pManager->OnMouseMove(21, 20);
    EXPECT_EQ(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
    EXPECT_FALSE(pControl->m_bToolTipShown);
    EXPECT_EQ(m_pApp->m_pCursor->GetToolTipControl(), nullptr);

    // Tooltips off: none until Tab forces one; a move ends the forcing.
    pGame->m_cOptions.m_nTooltips = CUIMANAGER_TOOLTIPS_OFF;
    // Many more passes than the delay of 3 above, so a tooltip that is merely slow would show up
    // here.
    for (int i = 0; i < 50; i++) m_pManager->UpdateMouseOver();
    EXPECT_NE(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    m_pManager->ForceToolTip();
    m_pManager->UpdateMouseOver();
    EXPECT_EQ(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    m_pManager->OnMouseMove(22, 20);
    EXPECT_FALSE(m_pManager->m_bForceToolTip);
    for (int i = 0; i < 50; i++) m_pManager->UpdateMouseOver();
    EXPECT_NE(pGame->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
}

TEST_F(UIManagerTest, NoTooltipWithoutAStringOrKeyAndNoneInAnInactivePanel) {
    CUIPanel* pPanel = Panel(1, 0, 0, 200, 200);
    CRecordingControl* pControl = Recording(pPanel, 5, 10, 10, 50, 50);
    // With a delay of 0 one pass is enough, as the last check proves, so the two refusals before
    // it are not a matter of waiting.
    Game()->m_cOptions.m_nTooltips = 0;
    MouseAt(20, 20);
    m_pManager->UpdateMouseOver();
    EXPECT_NE(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    pControl->SetToolTipStrRef(1);
    pPanel->SetEnabled(FALSE);  // drawn, but inactive
    m_pManager->UpdateMouseOver();
    EXPECT_NE(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    pPanel->SetEnabled(TRUE);
    m_pManager->UpdateMouseOver();
    EXPECT_EQ(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
}

TEST_F(UIManagerTest, APressedButtonShowsNoTooltipUntilThePointerMovesToAnotherControl) {
    CUIPanel* pPanel = Panel(1, 0, 0, 300, 100);
    UI_CONTROL_INFO r = ControlRecord(3, 10, 10, 50, 50);
    // A real button is needed, since a CRecordingControl does no more with a press than note it.
    CUIControlButton* pButton = new CUIControlButton(pPanel, &r);
    pPanel->AppendControl(pButton);
    pButton->SetToolTipStrRef(1);
    CRecordingControl* pOther = Recording(pPanel, 4, 100, 10, 50, 50);
    Game()->m_cOptions.m_nTooltips = 2;
    MouseAt(20, 20);
    m_pManager->OnLButtonDown(20, 20);
    m_pManager->OnLButtonUp(20, 20);
    for (int i = 0; i < 10; i++) m_pManager->UpdateMouseOver();
    EXPECT_EQ(m_pManager->m_nToolTipTimer, 0);
    EXPECT_NE(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
    // The timer starts on the other control although that one has no tooltip string; one pass
    // brings it to 1.
    MouseAt(110, 20);
    m_pManager->UpdateMouseOver();
    EXPECT_TRUE(m_pManager->m_bToolTipRunning);
    EXPECT_EQ(m_pManager->m_nToolTipTimer, 1);
    (void)pOther;
}

TEST_F(UIManagerTest, GetPanelAndGetControlAnswerTheFirstOfASharedId) {
    CUIPanel* pFirst = Panel(7, 0, 0, 10, 10);
    CUIPanel* pSecond = Panel(7, 0, 0, 10, 10);
    EXPECT_EQ(m_pManager->GetPanel(7), pFirst);
    // Both controls go in through pSecond itself, because GetPanel(7) answers pFirst.
    CRecordingControl* pA = Recording(pSecond, 2, 0, 0, 1, 1);
    CRecordingControl* pB = Recording(pSecond, 2, 0, 0, 1, 1);
    EXPECT_EQ(pSecond->GetControl(2), pA);
    // Removing by id takes the first match and leaves the other, so pB is found next. pA must not
    // be used from here on.
    EXPECT_TRUE(pSecond->RemoveControl(2));
    EXPECT_EQ(pSecond->GetControl(2), pB);
    EXPECT_FALSE(pSecond->RemoveControl(9));
    // The holder of the capture releases it when removed.
    m_pManager->SetCapture(pB, CUIMANAGER_CAPTURE_LEFT);
    EXPECT_TRUE(pSecond->RemoveControl(2));
    EXPECT_EQ(m_pManager->m_pCapture, nullptr);
    m_pManager->RemovePanel(7);
    EXPECT_EQ(m_pManager->GetPanel(7), pSecond);
}

TEST_F(UIManagerTest, AnInvalidatedAreaIsRedrawnForTheSharedCountOfPasses) {
    CUIPanel* pPanel = Panel(1, 0, 0, 100, 100);
    CRecordingControl* pControl = Recording(pPanel, 0, 10, 10, 20, 20);
    for (BYTE nCount : {1, 2}) {
        // A BYTE would be written to the trace as a character, hence the cast.
        SCOPED_TRACE(static_cast<int>(nCount));
        g_nUIRedrawFrames = nCount;
        pControl->m_nRenders = 0;
        pControl->InvalidateRect();
        // Three passes are more than either count, so a control that kept on being drawn would be
        // noticed.
        for (int nPass = 0; nPass < 3; nPass++) m_pManager->Render();
        EXPECT_EQ(pControl->m_nRenders, nCount);
        // The panel's own area: drawn under the control as often.
        pControl->m_nRenders = 0;
        pPanel->InvalidateRect(nullptr);
        for (int nPass = 0; nPass < 3; nPass++) m_pManager->Render();
        EXPECT_EQ(pControl->m_nRenders, nCount);
        EXPECT_EQ(pPanel->m_nRenderCount, 0);
    }
}

TEST_F(UIManagerTest, DirtyRectanglesMergeUntilTheirPassesAreDrawn) {
    CUIPanel* pPanel = Panel(1, 100, 100, 100, 100);
    RECT rOutside = {0, 0, 50, 50};
    pPanel->InvalidateRect(&rOutside);
    EXPECT_EQ(pPanel->m_nRenderCount, 0);
    EXPECT_TRUE(IsRectEmpty(&pPanel->m_rDirty));
    RECT rA = {110, 110, 120, 120};
    RECT rB = {150, 140, 260, 160};  // reaches past the panel: cut
    pPanel->InvalidateRect(&rA);
    pPanel->InvalidateRect(&rB);
    // InvalidateRect takes screen coordinates, and m_rDirty is kept relative to the panel at 100,
    // 100. rA becomes 10 to 20 both ways; rB becomes 50 to 160 across, cut to 100, and 40 to 60
    // down. Together they span 10, 10, 100, 60.
    RECT rUnion = {10, 10, 100, 60};
    EXPECT_TRUE(EqualRect(&pPanel->m_rDirty, &rUnion));
    m_pManager->Render();
    m_pManager->Render();
    EXPECT_EQ(pPanel->m_nRenderCount, 0);
    // The two passes above used up the redraw count of 2, so this rectangle starts afresh and is
    // not joined to the old union.
    pPanel->InvalidateRect(&rA);
    RECT rFresh = {10, 10, 20, 20};
    EXPECT_TRUE(EqualRect(&pPanel->m_rDirty, &rFresh));
}

TEST_F(UIManagerTest, TheViewportPartIsRedrawnOnEveryPass) {
    CUIPanel* pPanel = Panel(1, 0, 0, 100, 100);
    CRecordingControl* pControl = Recording(pPanel, 0, 10, 10, 20, 20);
    m_pManager->Render();
    EXPECT_EQ(pControl->m_nRenders, 0);
    m_pManager->SetViewportRect(RECT{5, 5, 40, 40});
    // Five passes exceed the redraw count of 2, so the control is drawn for lying in the viewport
    // and not for a pending count.
    for (int nPass = 0; nPass < 5; nPass++) m_pManager->Render();
    EXPECT_EQ(pControl->m_nRenders, 5);
    // The area spans the previous viewport too; an empty one pulls it to 0, 0.
    RECT rArea = {0, 0, 40, 40};
    // The empty rectangle still counts as the previous viewport at 0, 0, so the area starts there
    // and not at 5, 5. UnionRect, which ignores empty rectangles, would not give this result.
    m_pManager->SetViewportRect(RECT{0, 0, 0, 0});
    m_pManager->SetViewportRect(RECT{5, 5, 40, 40});
    EXPECT_TRUE(EqualRect(&m_pManager->m_rViewportArea, &rArea));
}

TEST_F(UIManagerTest, EnablingAPanelItAlreadyHasRequestsNoRedraw) {
    CUIPanel* pPanel = Panel(1, 0, 0, 100, 100);
    CRecordingControl* pControl = Recording(pPanel, 0, 10, 10, 20, 20);
    pPanel->SetEnabled(TRUE);
    EXPECT_EQ(pPanel->m_nRenderCount, 0);
    pPanel->SetEnabled(FALSE);
    EXPECT_GT(pPanel->m_nRenderCount, 0);
    EXPECT_FALSE(pControl->m_bActive);
    EXPECT_TRUE(pControl->m_bInactiveRender);
    // The point lies on the control, which takes presses by default; the empty list is due to the
    // disabled panel.
    m_pManager->OnLButtonDown(15, 15);
    EXPECT_EQ(pControl->Calls(), "");
}

}  // namespace
