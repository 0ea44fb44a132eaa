// The controls that need real pictures and fonts, on the sample data with a
// 32-bit back surface: scroll bars (frames of "GUISCRL": arrows 12 high, a
// 32-high track tile, a 12 by 12 knob), sliders ("GUISLIDR": a 10 by 16
// knob), multi-line fields wrapping in "NORMAL", icons with "NUMBER"
// digits, icon and animation buttons, and a text display's drawing.
#include <algorithm>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "WinClipboard.h"
#include "WinDraw.h"
#include "WinMessages.h"
#include "ui/ControlRecordSupport.h"
#include "ui/Icon.h"
#include "ui/UIControlButtonIcon.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlSlider.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

const DWORD WHITE = Rgb(255, 255, 255);
const DWORD KNOB = Rgb(220, 200, 150);         // the scroll bar's knob
const DWORD ICON_EDGE = Rgb(240, 210, 80);     // the demo icon's frame
const DWORD SLIDER_GREY = Rgb(110, 110, 110);  // the disabled knob

// Colours as the fonts take them: red in the low byte.
DWORD FontColor(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// Counts the scroll bar's notifications.
class CCountingBar : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;
    void OnScrollUp() override { m_lCalls.push_back("up"); }
    void OnScrollDown() override { m_lCalls.push_back("down"); }
    void OnArrowReleased(BYTE nDirection) override { m_lCalls.push_back("released " + std::to_string(nDirection)); }
    void OnPageUp(SHORT nLines) override { m_lCalls.push_back("page up " + std::to_string(nLines)); }
    void OnPageDown(SHORT nLines) override { m_lCalls.push_back("page down " + std::to_string(nLines)); }
    std::vector<std::string> m_lCalls;
};

// Ctrl as the test holds it.
class CCtrlScreen : public CKestraScreen {
public:
    BOOL GetSystemKeyCtrl() override { return m_bCtrl; }
    BOOL m_bCtrl = FALSE;
};

class CCountingSlider : public CUIControlSlider {
public:
    using CUIControlSlider::CUIControlSlider;
    void OnPositionChanged() override { m_nChanged++; }
    void OnPositionConfirmed() override { m_nConfirmed++; }
    int m_nChanged = 0;
    int m_nConfirmed = 0;
};

class ControlsDrawTest : public DisplayTest {
protected:
    void StartWithPanel() {
        StartGame();
        m_pManager = m_pScreen->GetManager();
        m_pPanel = EmptyPanel();
        FillBack(0);
    }
    static UI_CONTROL_INFO Record(DWORD nID, int x, int y, int w, int h) { return ControlAt(nID, x, y, w, h); }
    template <class T>
    T* ScrollBar(DWORD nID, int x, int y, int h, DWORD nLinked) {
        UI_CONTROL_INFO c = Record(nID, x, y, 12, h);
        c.SetScrollBar(UI_SCROLLBAR_INFO{CResRef("GUISCRL"), 0, 0, 1, 2, 3, 4, 5, nLinked});
        T* p = new T(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        return p;
    }
    CUIControlTextDisplay* Display(DWORD nID, int x, int y, int w, int h, DWORD nBar, const char* szLabelFont) {
        UI_CONTROL_INFO c = Record(nID, x, y, w, h);
        c.SetTextDisplay(UI_TEXTDISPLAY_INFO{CResRef("NORMAL"), CResRef(szLabelFont), FontColor(200, 200, 200),
                                             FontColor(250, 200, 90), 0, nBar});
        CUIControlTextDisplay* p = new CUIControlTextDisplay(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        return p;
    }
    CCountingSlider* Slider(int nPosition = 0) {
        UI_CONTROL_INFO c = Record(5, 50, 50, 200, 20);
        c.SetSlider(UI_SLIDER_INFO{CResRef("GUISLDBG"), CResRef("GUISLIDR"), 0, 0, 1, 5, 10, 20, 5, 0, 20, 10, 100});
        CCountingSlider* p = new CCountingSlider(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        p->m_nPosition = static_cast<SHORT>(nPosition);
        return p;
    }
    template <class T>
    T* Field(DWORD nID, int x, int y, int w, int h, const char* szBackground = "GUIMLBG") {
        UI_CONTROL_INFO c = Record(nID, x, y, w, h);
        UI_EDIT_INFO e = {};
        e.m_refBackground1 = e.m_refBackground2 = e.m_refBackground3 = CResRef(szBackground);
        e.m_refCaret = CResRef("GUICARET");
        e.m_refTextFont = CResRef("NORMAL");
        c.SetEdit(e);
        T* p = new T(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        return p;
    }
    void Draw(CUIControlBase* p) {
        p->m_rClip = p->GetScreenRect();
        p->InvalidateRect();
        CSingleLock lock(m_pManager->GetUILock(), TRUE);
        p->Render(TRUE);
    }

    CUIManager* m_pManager = nullptr;
    CUIPanel* m_pPanel = nullptr;
};

// ---------------------------------------------------------------------------
// Scroll bars

TEST_F(ControlsDrawTest, AScrollBarMeasuresItsTrackAndPlacesItsKnob) {
    StartWithPanel();
    CUIControlScrollBar* p = ScrollBar<CUIControlScrollBar>(2, 300, 20, 100, 0xFFFFFFFF);
    EXPECT_EQ(p->m_pUpArrow->m_nHeight, 12);
    EXPECT_EQ(p->m_pDownArrow->m_nY, 20 + 100 - 12);
    EXPECT_EQ(p->m_nTrackLength, 76);
    EXPECT_EQ(p->m_nKnobRange, 64);
    struct Case {
        SHORT nTop, nTotal, nVisible, nOffset;
    };
    const Case aCases[] = {{10, 30, 10, 32}, {30, 30, 10, 64}, {0, 5, 10, 0}, {3, 5, 10, 38}, {0, 0, 10, 0}};
    for (const Case& c : aCases) {
        p->AdjustScrollBar(c.nTop, c.nTotal, c.nVisible);
        EXPECT_EQ(p->m_nKnobOffset, c.nOffset) << c.nTop << " " << c.nTotal;
    }
    p->AdjustScrollBar(10, 30, 10);
    Draw(p);
    // The knob, 12 wide, centred, below the up arrow by its offset.
    EXPECT_EQ(Pixel(300 + 6, 20 + 12 + 32 + 6), KNOB);
    EXPECT_NE(Pixel(300 + 6, 20 + 12 + 32 - 2), KNOB);
    // A knob taller than its track still has a range to move in.
    CUIControlScrollBar* pShort = ScrollBar<CUIControlScrollBar>(3, 330, 20, 30, 0xFFFFFFFF);
    EXPECT_EQ(pShort->m_nTrackLength, 6);
    EXPECT_EQ(pShort->m_nKnobRange, 1);
}

TEST_F(ControlsDrawTest, AHeldArrowActsOnThePressAndFromTheTwentiethUpdate) {
    StartWithPanel();
    CCountingBar* p = ScrollBar<CCountingBar>(2, 300, 20, 100, 0xFFFFFFFF);
    // The pointer over the down arrow (y 108 to 120).
    m_pApp->m_ptMouse = POINT{305, 114};
    m_pManager->OnLButtonDown(305, 114);
    EXPECT_EQ(p->m_lCalls, (std::vector<std::string>{"down"}));
    for (int i = 0; i < 19; i++) p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_lCalls.size(), 1u);
    p->OnMouseOver(TRUE);
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_lCalls.size(), 3u);
    // Off the arrow it holds still.
    m_pApp->m_ptMouse = POINT{305, 60};
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_lCalls.size(), 3u);
    m_pManager->OnLButtonUp(305, 114);
    EXPECT_EQ(p->m_lCalls.back(), "released 2");
    const size_t nAfterRelease = p->m_lCalls.size();
    m_pApp->m_ptMouse = POINT{305, 114};
    p->OnMouseOver(TRUE);
    EXPECT_EQ(p->m_lCalls.size(), nAfterRelease);
}

TEST_F(ControlsDrawTest, TheTrackPagesOnReleaseAndADragDoesNot) {
    StartWithPanel();
    CCountingBar* p = ScrollBar<CCountingBar>(2, 300, 20, 100, 0xFFFFFFFF);
    p->AdjustScrollBar(10, 30, 10);  // knob at 32: y 64 to 76
    struct Press {
        int yDown, yUp;
        const char* szCall;
    };
    const Press aPresses[] = {{40, 40, "page up 0"}, {90, 90, "page down 0"}, {70, 100, nullptr}};
    for (const Press& k : aPresses) {
        p->m_lCalls.clear();
        m_pManager->OnLButtonDown(305, k.yDown);
        m_pManager->OnMouseMove(305, k.yUp);
        m_pManager->OnLButtonUp(305, k.yUp);
        if (k.szCall != nullptr) {
            EXPECT_EQ(p->m_lCalls, (std::vector<std::string>{k.szCall})) << k.yDown;
        } else {
            EXPECT_TRUE(p->m_lCalls.empty());
        }
        EXPECT_FALSE(p->m_bDragging);
    }
    // The drag moved the knob with the pointer: 30 pixels down.
    EXPECT_EQ(p->m_nKnobOffset, 62);
    // A release outside the bar only ends the drag.
    m_pManager->OnLButtonDown(305, 90);
    p->m_lCalls.clear();
    m_pManager->OnLButtonDown(305, 88);
    m_pManager->OnLButtonUp(400, 88);
    EXPECT_FALSE(p->m_bDragging);
}

TEST_F(ControlsDrawTest, AScrollBarDrivesItsTextDisplay) {
    StartWithPanel();
    CUIControlTextDisplay* pText = Display(1, 20, 20, 270, 100, 2, "STONESML");
    CUIControlScrollBar* pBar = ScrollBar<CUIControlScrollBar>(2, 300, 20, 100, 1);
    for (int i = 0; i < 30; i++) pText->DisplayString("", CString(std::to_string(i).c_str()), 0, 0, i, TRUE);
    const SHORT nVisible = pText->GetVisibleLines();
    ASSERT_GT(nVisible, 2);
    pText->SetTopString(pText->GetLinePosition(0));
    EXPECT_EQ(pBar->m_nKnobOffset, 0);
    m_pManager->OnLButtonDown(305, 100);  // below the knob: a page
    m_pManager->OnLButtonUp(305, 100);
    EXPECT_EQ(pText->GetTopLineIndex(), nVisible - 1);
    EXPECT_EQ(pBar->m_nKnobOffset, 64 * (nVisible - 1) / (30 - nVisible));
    // The knob dragged to the end shows the last page.
    m_pManager->OnLButtonDown(305, 32 + pBar->m_nKnobOffset + 2);
    m_pManager->OnMouseMove(305, 200);
    EXPECT_EQ(pText->GetTopLineIndex(), 30 - nVisible);
    m_pManager->OnLButtonUp(305, 200);

    // A display whose lines all fit: the knob goes back to the top after a
    // drag.
    pText->RemoveAll();
    pText->DisplayString("", "one", 0, 0, 1, TRUE);
    pBar->m_nKnobOffset = 0;
    m_pManager->OnLButtonDown(305, 38);
    m_pManager->OnMouseMove(305, 60);
    EXPECT_GT(pBar->m_nKnobOffset, 0);
    m_pManager->OnLButtonUp(305, 60);
    EXPECT_EQ(pBar->m_nKnobOffset, 0);
}

// A string's lines as a display breaks them, each line measured whole as it
// grows: a word (with its blank, none before a line feed) joins the line
// while the line so far, the word and a 3-pixel gap fit beside the indent;
// the first line is indented past the label, the others at most 40 pixels.
std::vector<std::string> LinesMeasuredWhole(CVidFont& cFont, const std::string& sText, LONG nWidth, LONG nFirstIndent) {
    auto width = [&](const std::string& s) {
        return static_cast<LONG>(cFont.GetTextWidth(CString(s.data(), static_cast<int>(s.size())), FALSE));
    };
    const size_t nStart = sText.find_first_not_of(" \t\n\r");
    const std::string s =
        nStart == std::string::npos ? "" : sText.substr(nStart, sText.find_last_not_of(" \t\n\r") + 1 - nStart);
    std::vector<std::string> aLines;
    std::string sLine;
    size_t nAt = 0;
    while (nAt < s.size()) {
        const LONG nIndent = aLines.empty() ? nFirstIndent : std::min<LONG>(nFirstIndent, 40);
        const size_t nBreak = std::min(s.find_first_of(" \n", nAt), s.size());
        const std::string sWord = s.substr(nAt, nBreak - nAt);
        const bool bLineFeed = nBreak < s.size() && s[nBreak] == '\n';
        nAt = nBreak + 1;
        if (!sLine.empty() && width(sLine) + width(sWord) + 3 + nIndent > nWidth) {
            aLines.push_back(sLine);
            sLine.clear();
        }
        sLine += sWord;
        if (!bLineFeed) sLine += ' ';
        if (bLineFeed) {
            aLines.push_back(sLine);
            sLine.clear();
        }
    }
    aLines.push_back(sLine);
    return aLines;
}

TEST_F(ControlsDrawTest, ADisplayBreaksAStringWhereTheWholeLineNoLongerFits) {
    StartWithPanel();
    static const char s_szZero[] = "a zero\0byte ends the measure of its line, not of the next ones";
    const std::string aTexts[] = {
        "Saving throws against death, wands, polymorph, breath and spells, with the bonuses of the race",
        "  Lore: 12\n\nReputation: 10 and a  double blank before the end  ",
        "Incomprehensibilities overflow a narrow line alone, short words do not",
        "one\n two\nthree four five six seven eight nine ten",
        std::string(s_szZero, sizeof(s_szZero) - 1),
        "",
    };
    // The cases must break: strings of more than one line.
    int nBroken = 0;
    for (const char* szLabelFont : {"STONESML", ""}) {
        for (int nWidth : {270, 120, 60}) {
            CUIControlTextDisplay* p = Display(1, 20, 20, nWidth, 100, 0xFFFFFFFF, szLabelFont);
            CVidFont& cLabelFont = *szLabelFont != 0 ? p->m_cLabelFont : p->m_cTextFont;
            for (const char* szLabel : {"", "Name"}) {
                const LONG nFirstIndent =
                    3 + (*szLabel != 0 ? cLabelFont.GetTextWidth(CString(szLabel) + "- ", FALSE) : 0);
                for (const std::string& sText : aTexts) {
                    SCOPED_TRACE(std::string(szLabelFont) + " " + std::to_string(nWidth) + " " + szLabel + ": " +
                                 sText);
                    p->RemoveAll();
                    p->DisplayString(szLabel, CString(sText.data(), static_cast<int>(sText.size())), 0, 0, 1, FALSE);
                    const std::vector<std::string> aExpected =
                        LinesMeasuredWhole(p->m_cTextFont, sText, nWidth, nFirstIndent);
                    nBroken += aExpected.size() > 1 ? 1 : 0;
                    ASSERT_EQ(p->GetLineCount(), static_cast<LONG>(aExpected.size()));
                    for (size_t i = 0; i < aExpected.size(); i++) {
                        CString sLine;
                        p->GetLineText(static_cast<LONG>(i), sLine);
                        EXPECT_EQ(std::string(sLine, static_cast<size_t>(sLine.GetLength())), aExpected[i]) << i;
                    }
                }
            }
            m_pPanel->RemoveControl(1);
        }
    }
    EXPECT_GT(nBroken, 40);
}

// ---------------------------------------------------------------------------
// Sliders (control at (50, 50); knob 10 by 16 at (5, 10), step 20, 5
// positions, active area x 10 to 100 and y 0 to 20: a press at y 60 may grab
// the knob, one at y 52 lies above it)

TEST_F(ControlsDrawTest, ASliderGrabsItsKnobOrJumpsToTheClickedPosition) {
    StartWithPanel();
    struct Case {
        int nStart, x, y;
        BOOL bGrabbed;
        int nPosition, nHooks;
    };
    const Case aCases[] = {
        {0, 2, 60, TRUE, 0, 0},     // 3 pixels left of the knob: grabbed
        {0, 20, 60, FALSE, 1, 1},   // the knob's right edge plus 5: not grabbed
        {4, 29, 52, FALSE, 1, 1},   // (29 - 10 + 10) / 20
        {1, 19, 52, FALSE, 0, 1},   // (19 - 10 + 10) / 20
        {2, 50, 52, FALSE, 2, 0},   // its own position: nothing
        {0, 100, 52, FALSE, 4, 1},  // past the last position's half step: the last
        {0, 150, 52, FALSE, 0, 0},  // outside the active area
    };
    for (const Case& c : aCases) {
        CCountingSlider* p = Slider(c.nStart);
        p->m_nRedraw = 0;
        EXPECT_TRUE(p->OnLButtonDown(50 + c.x, c.y)) << c.x;
        EXPECT_EQ(p->m_bGrabbed, c.bGrabbed) << c.x;
        EXPECT_EQ(p->m_nPosition, c.nPosition) << c.x;
        EXPECT_EQ(p->m_nChanged, c.nHooks) << c.x;
        EXPECT_EQ(p->m_nConfirmed, c.nHooks) << c.x;
        if (!c.bGrabbed && c.nHooks == 0) {
            EXPECT_EQ(p->m_nRedraw, 0) << c.x;
        }
        m_pManager->ReleaseCapture();
        m_pPanel->RemoveControl(5);
    }
}

TEST_F(ControlsDrawTest, ADraggedKnobFollowsAndIsConfirmedOnRelease) {
    StartWithPanel();
    CCountingSlider* p = Slider(0);
    m_pManager->OnLButtonDown(50 + 8, 60);  // on the knob, 2 left of its centre
    ASSERT_TRUE(p->m_bGrabbed);
    m_pManager->OnMouseMove(50 + 28, 60);
    EXPECT_EQ(p->m_nPosition, 1);
    m_pManager->OnMouseMove(50 + 300, 60);
    EXPECT_EQ(p->m_nPosition, 4);
    m_pManager->OnMouseMove(50 - 300, 60);
    EXPECT_EQ(p->m_nPosition, 0);
    EXPECT_EQ(p->m_nChanged, 3);
    EXPECT_EQ(p->m_nConfirmed, 0);
    m_pManager->OnLButtonUp(50 - 300, 60);
    EXPECT_EQ(p->m_nConfirmed, 1);
    EXPECT_FALSE(p->m_bGrabbed);
    // A drag that never moved is not confirmed.
    m_pManager->OnLButtonDown(50 + 8, 60);
    m_pManager->OnMouseMove(50 + 9, 60);
    m_pManager->OnLButtonUp(50 + 9, 60);
    EXPECT_EQ(p->m_nConfirmed, 1);
}

TEST_F(ControlsDrawTest, ADisabledSliderIgnoresTheMouseAndShowsItsGreyKnob) {
    StartWithPanel();
    CCountingSlider* p = Slider(2);
    p->SetEnabled(FALSE);
    EXPECT_FALSE(p->OnLButtonDown(50 + 29, 52));
    EXPECT_EQ(p->m_nPosition, 2);
    Draw(p);
    // The knob of position 2 at x 5 + 40, y 10.
    EXPECT_EQ(Pixel(50 + 45 + 4, 50 + 10 + 8), SLIDER_GREY);
}

// ---------------------------------------------------------------------------
// Multi-line fields

TEST_F(ControlsDrawTest, AMultiLineFieldWrapsSoftlyAndGivesItsTextBackWhole) {
    StartWithPanel();
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    const CString sText = "The quick brown fox jumps over the lazy dog while the cat watches from the wall nearby";
    p->SetText(sText);
    EXPECT_STREQ(static_cast<LPCSTR>(p->GetText()), static_cast<LPCSTR>(sText));
    const int W = 280 - 10;
    int nBreaks = 0;
    int nStart = 0;
    for (int i = 0; i <= p->m_sText.GetLength(); i++) {
        if (i < p->m_sText.GetLength() && p->m_sText[i] != '\r') continue;
        CString sLine = p->m_sText.Mid(nStart, i - nStart);
        // A blank at the break stays at the end of its line; without it the
        // line is narrower than the width.
        if (i < p->m_sText.GetLength()) {
            ASSERT_FALSE(sLine.IsEmpty()) << static_cast<LPCSTR>(p->m_sText);
            nBreaks++;
            EXPECT_EQ(sLine[sLine.GetLength() - 1], ' ') << static_cast<LPCSTR>(sLine);
            sLine = sLine.Left(sLine.GetLength() - 1);
        }
        EXPECT_LT(p->m_cVidFont.GetTextWidth(sLine, FALSE), W) << static_cast<LPCSTR>(sLine);
        nStart = i + 1;
    }
    EXPECT_GE(nBreaks, 1);
    EXPECT_EQ(p->m_nLineCount, nBreaks + 1);
    // The same text again changes nothing; another puts the caret at 0.
    p->m_nCaret = 5;
    p->SetText(sText);
    EXPECT_EQ(p->m_nCaret, 5);
    p->SetText("short");
    EXPECT_EQ(p->m_nCaret, 0);
    EXPECT_EQ(p->m_nLineCount, 1);
    p->DeleteText(-1, -1);
    EXPECT_STREQ(static_cast<LPCSTR>(p->GetText()), "");
    EXPECT_EQ(p->m_nLineCount, 0);
}

TEST_F(ControlsDrawTest, AWordWiderThanTheFieldIsBrokenInsideAndANarrowFieldKeepsOneCharacterALine) {
    StartWithPanel();
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    p->SetText(CString('m', 80));
    const int nFirst = p->m_sText.Find('\r');
    ASSERT_GT(nFirst, 1);
    // The bytes that stay narrower than the width, and the one after them.
    EXPECT_LT(p->m_cVidFont.GetTextWidth(CString('m', nFirst - 1), FALSE), 270);
    EXPECT_GE(p->m_cVidFont.GetTextWidth(CString('m', nFirst), FALSE), 270);
    EXPECT_STREQ(static_cast<LPCSTR>(p->GetText()), static_cast<LPCSTR>(CString('m', 80)));

    // A field too narrow for any character: one a line, no end of the game.
    CUIControlEditMultiLine* pNarrow = Field<CUIControlEditMultiLine>(6, 400, 200, 12, 120);
    pNarrow->SetText("abc");
    EXPECT_STREQ(static_cast<LPCSTR>(pNarrow->m_sText), "a\rb\rc");
    EXPECT_STREQ(static_cast<LPCSTR>(pNarrow->GetText()), "abc");
    EXPECT_EQ(pNarrow->m_nLineCount, 3);
}

TEST_F(ControlsDrawTest, MultiLineKeysStepOverSoftBreaksAndKeepTheColumn) {
    StartWithPanel();
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    m_pManager->SetCapture(p, CUIMANAGER_CAPTURE_KEYBOARD);
    p->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    const int nBreak = p->m_sText.Find('\r');
    ASSERT_GT(nBreak, 0);
    // Right from just before the break lands after it, Left back before it.
    p->m_nCaret = nBreak - 1;
    m_pManager->OnKeyDown(VK_RIGHT);
    EXPECT_EQ(p->m_nCaret, nBreak + 1);
    m_pManager->OnKeyDown(VK_LEFT);
    EXPECT_EQ(p->m_nCaret, nBreak - 1);
    // Backspace just after the soft break takes the break and the blank.
    p->m_nCaret = nBreak + 1;
    m_pManager->OnKeyDown(VK_BACK);
    EXPECT_EQ(p->GetText().GetLength(), 63 - 1);
    // Enter breaks the line; a text ending with it counts an empty line.
    p->SetText("one");
    p->m_nCaret = 3;
    m_pManager->OnKeyDown(VK_RETURN);
    EXPECT_STREQ(static_cast<LPCSTR>(p->m_sText), "one\n");
    EXPECT_EQ(p->m_nLineCount, 2);
    // Up from the middle of a line keeps the column; onto a shorter line,
    // its end.
    p->SetText("abcdef\nab\nabcdef");
    p->m_nCaret = 10 + 4;  // "abcd|ef" on the third line
    m_pManager->OnKeyDown(VK_UP);
    EXPECT_EQ(p->m_nCaret, 7 + 2);  // the end of "ab"
    p->m_nCaret = 4;
    m_pManager->OnKeyDown(VK_DOWN);
    EXPECT_EQ(p->m_nCaret, 9);
    m_pManager->OnKeyDown(VK_DOWN);
    EXPECT_EQ(p->m_nCaret, 12);  // column of "ab|" on the third line
    m_pManager->OnKeyDown(VK_END);
    EXPECT_EQ(p->m_nCaret, 16);
    m_pManager->OnKeyDown(VK_HOME);
    EXPECT_EQ(p->m_nCaret, 10);
}

TEST_F(ControlsDrawTest, AClickPlacesTheCaretOnTheRowUnderIt) {
    StartWithPanel();
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    p->SetText("first\nsecond");
    const int lh = p->m_cVidFont.GetLineHeight(FALSE);
    ASSERT_GT(lh, 0);
    // The field's text area starts at (20, 200).
    EXPECT_TRUE(p->OnLButtonDown(20, 200 + lh + 1));  // left edge of line 2
    EXPECT_TRUE(p->m_bEditing);
    EXPECT_EQ(p->m_nCaret, 6);
    p->OnLButtonDown(20 + 270, 200 + 1);  // right of the first line
    EXPECT_EQ(p->m_nCaret, 5);
    p->OnLButtonDown(25, 200 + 5 * lh);  // below the last line
    EXPECT_EQ(p->m_nCaret, 12);
    p->OnLButtonDown(5, 5);  // outside
    EXPECT_FALSE(p->m_bEditing);
}

TEST_F(ControlsDrawTest, TheScrollableFieldMovesByItsBarsRequests) {
    StartWithPanel();
    CUIControlEditMultiLineScroll* p = Field<CUIControlEditMultiLineScroll>(4, 20, 200, 280, 120);
    CUIControlScrollBarMultiLine* pBar = ScrollBar<CUIControlScrollBarMultiLine>(3, 304, 200, 120, 4);
    std::string s;
    for (int i = 1; i <= 20; i++) s += std::to_string(i) + (i < 20 ? "\n" : "");
    p->SetText(s.c_str());
    p->m_nVisibleLines = 8;
    p->m_nTopLine = 0;
    ASSERT_EQ(p->m_nLineCount, 20);
    p->PageDown(8);
    EXPECT_EQ(p->m_nTopLine, 8);
    p->PageDown(8);
    EXPECT_EQ(p->m_nTopLine, 12);
    EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange);  // told (12, 20, 8)
    p->ScrollToPosition(48, 48);                         // the knob at the end: nothing
    EXPECT_EQ(p->m_nTopLine, 12);
    p->ScrollToPosition(24, 48);
    EXPECT_EQ(p->m_nTopLine, 10);
    p->ScrollUp();
    EXPECT_EQ(p->m_nTopLine, 9);
    // The bar's track asks for a page.
    pBar->OnPageUp(0);
    EXPECT_EQ(p->m_nTopLine, 1);

    p->SetText("1\n2\n3\n4\n5");
    p->m_nTopLine = 0;
    p->ScrollDown();
    p->PageDown(8);
    p->ScrollToPosition(24, 48);
    EXPECT_EQ(p->m_nTopLine, 0);
}

TEST_F(ControlsDrawTest, AFieldOfMoreLinesThanSixteenBitsCountTakesClicksAndScrolls) {
    StartWithPanel();
    CCtrlScreen cKeys;
    m_pManager->m_pScreen = &cKeys;
    CUIControlEditMultiLineScroll* p = Field<CUIControlEditMultiLineScroll>(4, 20, 200, 280, 120);
    CUIControlScrollBarMultiLine* pBar = ScrollBar<CUIControlScrollBarMultiLine>(3, 304, 200, 120, 4);
    m_pManager->SetCapture(p, CUIMANAGER_CAPTURE_KEYBOARD);
    // A text doubled by pasting it after itself 15 times: 2^15 lines and
    // the empty one after the last break.
    p->SetText("ab\n");
    cKeys.m_bCtrl = TRUE;
    for (int i = 0; i < 15; i++) {
        m_pManager->OnKeyDown(VK_HOME);
        m_pManager->OnKeyDown('C');
        m_pManager->OnKeyDown('V');
    }
    cKeys.m_bCtrl = FALSE;
    const LONG nLines = 32768 + 1;
    ASSERT_EQ(p->GetText().GetLength(), 3 * 32768);
    ASSERT_EQ(p->m_nLineCount, nLines);
    ASSERT_GT(p->m_nVisibleLines, 0);
    // The view follows the caret to the end; a click lands on the row
    // under it there.
    cKeys.m_bCtrl = TRUE;
    m_pManager->OnKeyDown(VK_END);
    cKeys.m_bCtrl = FALSE;
    p->ScrollToCaretAndUpdate();
    EXPECT_EQ(p->m_nTopLine, nLines - p->m_nVisibleLines);
    EXPECT_EQ(pBar->m_nKnobOffset, pBar->m_nKnobRange);
    EXPECT_TRUE(p->OnLButtonDown(20, 200 + 1));
    EXPECT_EQ(p->m_nCaret, 3 * (nLines - p->m_nVisibleLines));
    // Halfway down the bar, halfway down the text.
    p->ScrollToPosition(50, 100);
    EXPECT_EQ(p->m_nTopLine, nLines / 2);
    p->UpdateScrollBar();
    EXPECT_NEAR(pBar->m_nKnobOffset, pBar->m_nKnobRange / 2, 1);
    Draw(p);
    m_pManager->ReleaseCapture();
    m_pManager->m_pScreen = m_pScreen;
    PlatformClipboardReset();
}

TEST_F(ControlsDrawTest, AMultiLineFieldCopiesItsTextWithoutItsSoftBreaks) {
    StartWithPanel();
    CCtrlScreen cKeys;
    m_pManager->m_pScreen = &cKeys;
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    const char* szText = "The quick brown fox jumps over the lazy dog while the cat watches from the wall nearby";
    p->SetText(szText);
    ASSERT_GE(p->m_sText.Find('\r'), 0);
    m_pManager->SetCapture(p, CUIMANAGER_CAPTURE_KEYBOARD);
    cKeys.m_bCtrl = TRUE;
    m_pManager->OnKeyDown('C');
    cKeys.m_bCtrl = FALSE;
    CString sCopied;
    EXPECT_EQ(UIEditPaste(sCopied, 0), static_cast<LONG>(strlen(szText)));
    EXPECT_STREQ(static_cast<LPCSTR>(sCopied), szText);
    m_pManager->ReleaseCapture();
    m_pManager->m_pScreen = m_pScreen;
    PlatformClipboardReset();
}

// ---------------------------------------------------------------------------
// Icons

TEST_F(ControlsDrawTest, AnIconIsCentredWithItsCountAndSecondNumber) {
    StartWithPanel();
    const RECT rAll = {0, 0, 640, 480};
    // A 40 by 36 area puts the 32 by 32 icon at (+4, +2).
    CIcon::RenderIcon(POINT{100, 100}, SIZE{40, 36}, rAll, CResRef("ICDEMO"), FALSE, 0, 0, FALSE, 0, FALSE);
    EXPECT_EQ(Pixel(104, 102), ICON_EDGE);
    EXPECT_EQ(Pixel(103, 102), 0u);
    // Count 120: "0" at +25, "2" at +20, "1" at +15; the "1" is its right
    // column (x + 3 of its glyph).
    FillBack(0);
    CIcon::RenderIcon(POINT{200, 100}, SIZE{32, 32}, rAll, CResRef("ICDEMO"), FALSE, 0, 120, FALSE, 0, FALSE);
    EXPECT_EQ(Pixel(200 + 15 + 3, 100 + 25 + 1), WHITE);
    EXPECT_NE(Pixel(200 + 15, 100 + 25 + 1), WHITE);
    EXPECT_EQ(Pixel(200 + 20, 100 + 25), WHITE);  // the top of the "2"
    EXPECT_EQ(Pixel(200 + 25, 100 + 25), WHITE);  // the top of the "0"
    // A second number 12 with no count: "1" at +2, "2" at +7, 2 pixels down.
    FillBack(0);
    CIcon::RenderIcon(POINT{300, 100}, SIZE{32, 32}, rAll, CResRef("ICDEMO"), FALSE, 0, 0, FALSE, 12, FALSE);
    EXPECT_EQ(Pixel(300 + 2 + 3, 100 + 2 + 1), WHITE);
    EXPECT_EQ(Pixel(300 + 7, 100 + 2), WHITE);
    // Count 0 drawn as a single "0" at normal size even in double size.
    FillBack(0);
    CIcon::RenderIcon(POINT{400, 100}, SIZE{64, 64}, rAll, CResRef("ICDEMO"), TRUE, 0, 0, TRUE, 0, FALSE);
    EXPECT_EQ(Pixel(400 + 25, 100 + 25), WHITE);
    EXPECT_EQ(Pixel(400 + 25, 100 + 25 + 6), WHITE);  // the bottom of a 7-high "0"
    // A missing picture draws nothing at all.
    FillBack(0);
    CIcon::RenderIcon(POINT{100, 300}, SIZE{32, 32}, rAll, CResRef("NOSUCH"), FALSE, 0, 5, TRUE, 5, TRUE);
    EXPECT_EQ(Pixel(100 + 25, 300 + 25), 0u);
}

TEST_F(ControlsDrawTest, TheLooksTintAndGreyTheIcon) {
    StartWithPanel();
    const RECT rAll = {0, 0, 640, 480};
    auto centre = [&](DWORD nLook) {
        FillBack(0);
        CIcon::RenderIcon(POINT{100, 100}, SIZE{32, 32}, rAll, CResRef("ICDEMO"), FALSE, nLook, 0, FALSE, 0, FALSE);
        return Pixel(100 + 4, 100 + 4);
    };
    const DWORD nNormal = centre(0);
    const DWORD nUnusable = centre(CICON_LOOK_UNUSABLE);
    const DWORD nDisabled = centre(CICON_LOOK_DISABLED);
    EXPECT_EQ(nNormal, Rgb(180, 40, 40));
    EXPECT_LT(nUnusable >> 16, nNormal >> 16);  // darker red
    EXPECT_NE(nDisabled, nUnusable);
    EXPECT_EQ(centre(CICON_LOOK_UNUSABLE | CICON_LOOK_DISABLED), nUnusable);  // bit 0 wins
    // Grey: the three components close together.
    int r = static_cast<int>((nDisabled >> 16) & 0xFF), g = static_cast<int>((nDisabled >> 8) & 0xFF);
    EXPECT_LE(std::abs(r - g), 2);
}

TEST_F(ControlsDrawTest, IconButtonsShowTheirPictureOrTheStandInAndTakeNoClicks) {
    StartWithPanel();
    UI_CONTROL_INFO c = Record(8, 100, 100, 32, 32);
    c.SetButton(UI_BUTTON_INFO{});
    CUIControlButtonIcon* p = new CUIControlButtonIcon(m_pPanel, &c);
    m_pPanel->AppendControl(p);
    EXPECT_FALSE(p->OnLButtonDown(110, 110));
    Draw(p);  // no name: nothing
    EXPECT_EQ(Pixel(101, 101), 0u);
    p->SetIcon("ICDEMO");
    Draw(p);
    EXPECT_EQ(Pixel(101, 101), Rgb(180, 40, 40));
    p->m_nRedraw = 0;
    p->SetIcon("ICDEMO");
    EXPECT_EQ(p->m_nRedraw, 0);
    // A picture that is missing shows the stand-in, not the end of the game.
    p->SetIcon("NOSUCH");
    FillBack(0);
    Draw(p);
    EXPECT_EQ(Pixel(101, 101), Rgb(60, 60, 60));

    UI_CONTROL_INFO a = Record(9, 200, 100, 40, 40);
    a.SetButton(UI_BUTTON_INFO{});
    CUIControlButtonAnimation* pAnim = new CUIControlButtonAnimation(m_pPanel, &a);
    m_pPanel->AppendControl(pAnim);
    pAnim->Play();  // nothing bound: nothing plays
    EXPECT_FALSE(pAnim->m_bPlaying);
    pAnim->SetAnimation("SKULANIM");  // 4 frames
    pAnim->Play();
    int nUpdates = 0;
    while (pAnim->m_bPlaying && nUpdates < 20) {
        pAnim->OnMouseOver(FALSE);
        nUpdates++;
    }
    EXPECT_EQ(nUpdates, 4);  // frames 1 to 3, then the play ends
    EXPECT_TRUE(pAnim->m_cAnimation.IsLastFrame(FALSE));
    pAnim->SetAnimation("SKULANIM");
    EXPECT_FALSE(pAnim->m_cAnimation.IsLastFrame(FALSE));
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(ControlsDrawTest, ADisplayWithoutALabelFontDrawsItsLabelsInTheTextFont) {
    StartWithPanel();
    CUIControlTextDisplay* p = Display(1, 20, 20, 300, 100, 0xFFFFFFFF, "");
    EXPECT_EQ(p->m_nLineHeight, p->m_cTextFont.GetLineHeight(FALSE));
    p->DisplayString("Name", "words", FontColor(250, 200, 90), FontColor(200, 200, 200), 1, FALSE);
    Draw(p);
    // The label in its colour from the margin on.
    BOOL bLabel = FALSE;
    for (int x = 23; x < 60 && !bLabel; x++) {
        for (int y = 20; y < 20 + p->m_nLineHeight; y++) {
            DWORD v = Pixel(x, y);
            // Label ink: red well above blue (the text is grey).
            bLabel = bLabel || static_cast<int>((v >> 16) & 0xFF) > static_cast<int>(v & 0xFF) + 80;
        }
    }
    EXPECT_TRUE(bLabel);
}

TEST_F(ControlsDrawTest, ADrawThatCannotLockTheSurfaceIsNotCountedAsDone) {
    StartWithPanel();
    CUIControlEditMultiLine* p = Field<CUIControlEditMultiLine>(4, 20, 200, 280, 120);
    p->SetText("text");
    p->m_rClip = p->GetScreenRect();
    p->m_nRedraw = 2;
    PlatformRefuseSurfaceRestore(TRUE);
    PlatformLoseAllSurfaces();
    {
        CSingleLock lock(m_pManager->GetUILock(), TRUE);
        EXPECT_FALSE(p->Render(FALSE));
    }
    EXPECT_EQ(p->m_nRedraw, 2);
    PlatformRefuseSurfaceRestore(FALSE);
    m_pMode->RestoreSurfaces();
    {
        CSingleLock lock(m_pManager->GetUILock(), TRUE);
        EXPECT_TRUE(p->Render(FALSE));
    }
    EXPECT_EQ(p->m_nRedraw, 1);
}

}  // namespace
