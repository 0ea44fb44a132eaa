// Push and toggle buttons under the mouse, their states, and the word wrap
// that buttons and labels share.
#include "UIFixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UITextLayout.h"

namespace {

// A button that counts its clicks.
class CCountingButton : public CUIControlButton {
public:
    // Passes nButtons on unchanged, so the base class decides which mouse buttons this control
    // accepts.
    CCountingButton(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BYTE nButtons)
        : CUIControlButton(pPanel, pRecord, nButtons) {}
    // Each override only counts, so a test can tell which hook the base class chose. The
    // coordinates are dropped because the tests compare only how often a click was reported.
    void OnLButtonClick(int, int) override { m_nLeft++; }
    void OnLButtonDoubleClick(int, int) override { m_nDouble++; }
    void OnRButtonClick(int, int) override { m_nRight++; }
    int m_nLeft = 0, m_nDouble = 0, m_nRight = 0;
};

class ButtonTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        m_pManager = LoadedManager();
        // The panel's origin is (100, 100) on the screen. The manager is given screen coordinates,
        // while control records are relative to the panel.
        m_pPanel = Panel(1, 100, 100, 300, 100);
    }
    CCountingButton* Button(BYTE nButtons = CUICONTROLBUTTON_LEFT) {
        // On the screen the button covers x 110 to 150 and y 110 to 130, so the tests' press at
        // (120, 120) lies inside it.
        UI_CONTROL_INFO r = ControlRecord(0, 10, 10, 40, 20);
        // The tests tell the button's states apart by these frame numbers: 1 at rest, 2 while
        // pressed and 4 when disabled.
        r.SetButton(UI_BUTTON_INFO{CResRef(), 0, 1, 2, 3, 4});
        CCountingButton* p = new CCountingButton(m_pPanel, &r, nButtons);
        m_pPanel->AppendControl(p);
        return p;
    }
    CUIManager* m_pManager = nullptr;
    CUIPanel* m_pPanel = nullptr;
};

TEST_F(ButtonTest, AReleaseInsideClicksAndOneOutsideDoesNot) {
    CCountingButton* p = Button();
    struct Step {
        char cWhat;  // d down, m move, u up
        int x, y;
    };
    struct Case {
        const char* szWhat;
        std::vector<Step> aSteps;
        int nClicks;
    };
    const Case aCases[] = {
        {"press and release inside", {{'d', 120, 120}, {'u', 120, 120}}, 1},
        {"out before the release", {{'d', 120, 120}, {'m', 200, 200}, {'u', 200, 200}}, 0},
        {"out and back", {{'d', 120, 120}, {'m', 200, 200}, {'m', 130, 115}, {'u', 130, 115}}, 1},
        {"released on the right and bottom edges", {{'d', 120, 120}, {'u', 150, 130}}, 1},
        {"released one past them", {{'d', 120, 120}, {'u', 151, 130}}, 0},
    };
    // One button serves every case, so its click count is cleared each time, and the checks after
    // the steps prove it is back at rest before the next case.
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        p->m_nLeft = 0;
        for (const Step& s : c.aSteps) {
            if (s.cWhat == 'd') m_pManager->OnLButtonDown(s.x, s.y);
            if (s.cWhat == 'm') m_pManager->OnMouseMove(s.x, s.y);
            if (s.cWhat == 'u') m_pManager->OnLButtonUp(s.x, s.y);
            if (s.cWhat == 'm') {
                // The button follows the pointer while it is held. The moves go only to x 200,
                // outside, and x 130, inside, so comparing with 150 is enough to expect FALSE and
                // then TRUE.
                EXPECT_EQ(p->m_bPressed, s.x < 150);
            }
        }
        EXPECT_EQ(p->m_nLeft, c.nClicks);
        EXPECT_FALSE(p->m_bPressed);
        EXPECT_EQ(p->m_cVidCell.m_nCurrentFrame, 1);
        // The capture must end with the release even when that happens outside the button and no
        // click is counted.
        EXPECT_EQ(m_pManager->m_pCapture, nullptr);
    }
}

TEST_F(ButtonTest, AButtonTakesOnlyTheMouseButtonsItAccepts) {
    CCountingButton* pRight = Button(CUICONTROLBUTTON_RIGHT);
    CRecordingControl* pBelow = Recording(m_pPanel, 9, 0, 0, 300, 100);
    // Recording has put its control at the tail. Moving it to the head of the list places it below
    // the button, so the button is offered the press first and the recorder sees only what the
    // button refuses.
    m_pPanel->m_lControls.RemoveTail();
    m_pPanel->m_lControls.AddHead(pBelow);
    m_pManager->OnLButtonDown(120, 120);
    EXPECT_EQ(pBelow->Calls(), "ldown 20 20");  // refused: on to the control below
    EXPECT_FALSE(pRight->m_bPressed);
    m_pManager->OnRButtonDown(120, 120);
    EXPECT_TRUE(pRight->m_bPressed);
    // The capture remembers which mouse button took it, and the release that completes the click
    // is the right one.
    EXPECT_EQ(m_pManager->m_nCaptureKind, CUIMANAGER_CAPTURE_RIGHT);
    m_pManager->OnRButtonUp(120, 120);
    EXPECT_EQ(pRight->m_nRight, 1);
    EXPECT_EQ(pRight->m_nLeft, 0);
}

TEST_F(ButtonTest, ADoubleClickIsReportedWithoutAPressOrTheCapture) {
    CCountingButton* p = Button();
    // No press is sent beforehand, so the counts show what the double click does alone: one double
    // click and no single one.
    m_pManager->OnLButtonDblClk(120, 120);
    EXPECT_EQ(p->m_nDouble, 1);
    EXPECT_FALSE(p->m_bPressed);
    EXPECT_EQ(m_pManager->m_pCapture, nullptr);
    EXPECT_EQ(p->m_nLeft, 0);
}

TEST_F(ButtonTest, EnablingShowsThePressedFrameWhilePressedAndDisabledButtonsTakeNothing) {
    CCountingButton* p = Button();
    p->SetEnabled(FALSE);
    EXPECT_EQ(p->m_cVidCell.m_nCurrentFrame, 4);
    EXPECT_FALSE(p->m_bActive);
    EXPECT_TRUE(p->m_bInactiveRender);
    m_pManager->OnLButtonDown(120, 120);
    m_pManager->OnLButtonUp(120, 120);
    EXPECT_EQ(p->m_nLeft, 0);
    // Set by hand, because a disabled button accepts no press. Enabling must then choose frame 2
    // from this flag and not go straight to frame 1.
    p->m_bPressed = TRUE;
    p->SetEnabled(TRUE);
    EXPECT_EQ(p->m_cVidCell.m_nCurrentFrame, 2);
    p->m_bPressed = FALSE;
    // KillFocus of a disabled button shows its disabled frame.
    p->SetEnabled(FALSE);
    p->KillFocus();
    EXPECT_EQ(p->m_cVidCell.m_nCurrentFrame, 4);
}

TEST_F(ButtonTest, AToggleFlipsOnEachClickUnlessDisabled) {
    UI_CONTROL_INFO r = ControlRecord(1, 10, 10, 40, 20);
    CUIControlButtonToggle* p = new CUIControlButtonToggle(m_pPanel, &r);
    m_pPanel->AppendControl(p);
    // Three clicks leave the toggle selected, so a click wrongly taken while it is disabled would
    // show as a change to FALSE.
    for (BOOL bExpected : {TRUE, FALSE, TRUE}) {
        m_pManager->OnLButtonDown(120, 120);
        m_pManager->OnLButtonUp(120, 120);
        EXPECT_EQ(p->m_bSelected, bExpected);
    }
    p->SetEnabled(FALSE);
    m_pManager->OnLButtonDown(120, 120);
    m_pManager->OnLButtonUp(120, 120);
    EXPECT_TRUE(p->m_bSelected);
    // Clears the redraws left by the clicks and by disabling. Setting the value it already has
    // must then leave the count at 0.
    p->m_nRedraw = 0;
    p->SetSelected(TRUE);
    EXPECT_EQ(p->m_nRedraw, 0);
}

TEST_F(ButtonTest, AClickAreaAnswersAPressAtOnceAndDrawsNothing) {
    UI_CONTROL_INFO r = ControlRecord(1, 10, 10, 40, 20);
    CUIControlButtonClickArea* p = new CUIControlButtonClickArea(m_pPanel, &r);
    m_pPanel->AppendControl(p);
    m_pManager->OnLButtonDown(120, 120);
    // A press held by an ordinary button would have taken the capture and set m_bPressed. Here
    // both are checked before any release is sent.
    EXPECT_EQ(m_pManager->m_pCapture, nullptr);
    EXPECT_FALSE(p->m_bPressed);
    // Asks for a redraw first, so the FALSE from Render does not come merely from having nothing
    // to draw.
    p->InvalidateRect();
    EXPECT_FALSE(p->Render(TRUE));
}

TEST_F(ButtonTest, TheSameTextRequestsNoRedraw) {
    CCountingButton* p = Button();
    // Without flags the text is not wrapped, which is why the line count at the end stays 1
    // although the text holds a line feed.
    p->m_nTextFlags = 0;
    p->SetText("Done");
    EXPECT_GT(p->m_nRedraw, 0);
    // A new text must also raise the panel's own render count, not just the button's redraw count.
    EXPECT_GT(m_pPanel->m_nRenderCount, 0);
    p->m_nRedraw = 0;
    m_pPanel->m_nRenderCount = 0;
    p->SetText("Done");
    EXPECT_EQ(p->m_nRedraw, 0);
    EXPECT_EQ(m_pPanel->m_nRenderCount, 0);
    p->SetText("Two\nlines");
    CString s;
    p->GetText(s);
    EXPECT_STREQ(static_cast<LPCSTR>(s), "Twolines");
    EXPECT_EQ(p->m_nTextLines, 1);  // without the wrap flag: one line
}

// Every byte 10 pixels wide.
int TenEach(const CString& s) { return s.GetLength() * 10; }

TEST_F(ButtonTest, TextBreaksAtBlanksAndCutsAWordWiderThanTheWidth) {
    struct Case {
        const char* szText;
        // A line fits while its width is at most nWidth less nMargin. "alpha beta" is 100 wide:
        // 100 - 4 = 96 breaks it, 110 - 4 = 106 does not. With no margin an exact fit is enough,
        // as "ab cd" shows at 50.
        LONG nWidth, nMargin;
        const char* szOut;
        SHORT nLines;
    };
    const Case aCases[] = {
        {"alpha beta", 100, 4, "alpha\nbeta", 2},
        {"alpha beta", 110, 4, "alpha beta", 1},
        {"alpha\nbeta", 200, 4, "alpha\nbeta", 2},  // the line feed counts and stays in the word
        {"abcdefghijkl", 50, 4, "abcd\nefgh\nijkl", 3},
        {"ab cd", 40, 0, "ab\ncd", 2},  // a label's width, no margin
        {"ab cd", 50, 0, "ab cd", 1},
        {"one two\n", 200, 4, "one two\n", 2},  // a trailing line feed keeps its line
        {"", 100, 4, "", 1},
        {"a  b", 100, 4, "a  b", 1},
        // Each line between line feeds is measured alone.
        {"Brightness\n\nGamma", 100, 0, "Brightness\n\nGamma", 3},
        {"ab cd\nef", 40, 0, "ab\ncd\nef", 3},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szText);
        CString sOut;
        // The measuring function is passed in, so the breaks follow from byte counts and need no
        // font.
        SHORT nLines = CUITextLayout::Break(TenEach, c.szText, c.nWidth, c.nMargin, sOut);
        EXPECT_STREQ(static_cast<LPCSTR>(sOut), c.szOut);
        EXPECT_EQ(nLines, c.nLines);
        // Lines are numbered from 0, so nLines is one past the last and must give an empty string.
        EXPECT_TRUE(CUITextLayout::GetLine(sOut, nLines).IsEmpty());
    }
}

TEST_F(ButtonTest, DoubleByteTextBreaksBetweenCharactersNeverInsideOne) {
    // Break has no parameter for this; the flag on the application object tells it that characters
    // may take two bytes. Two characters make 40 of the 45 pixels and a third would make 60, so
    // the break falls after the second.
    m_pApp->m_bDBCS = TRUE;
    CString sOut;
    // Three two-byte characters of 20 pixels in a width of 45.
    SHORT nLines = CUITextLayout::Break(TenEach, "\x81\x41\x82\x42\x83\x43", 45, 0, sOut);
    EXPECT_STREQ(static_cast<LPCSTR>(sOut), "\x81\x41\x82\x42\n\x83\x43");
    EXPECT_EQ(nLines, 2);
    // Put back, since the flag belongs to the application object and would outlast this one call.
    m_pApp->m_bDBCS = FALSE;
}

}  // namespace
