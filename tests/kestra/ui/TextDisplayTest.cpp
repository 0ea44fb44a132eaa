// The text display's strings, lines and view, with a font that cannot be
// had: every word measures 0 pixels, so a display 5 pixels wide puts each
// word on a line of its own (a word fits only with the 3-pixel gap and the
// 3-pixel margin) and a wider one keeps a string on one line. Rows are given
// their height by the test.
#include <string>
#include <vector>

#include "UIFixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"

namespace {

// Records the markers of the strings clicked.
class CListDisplay : public CUIControlTextDisplay {
public:
    using CUIControlTextDisplay::CUIControlTextDisplay;
    void OnItemSelected(LONG nMarker) override { m_lSelected.push_back(nMarker); }
    std::vector<LONG> m_lSelected;
};

class TextDisplayTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        LoadedManager();
        m_pPanel = Panel(0, 0, 0, 640, 480);
    }
    // A display at (10, 20) of the given size; rows lh high. Colours that
    // differ from the background, so per-string colours apply.
    CListDisplay* Display(int nWidth, int nHeight, SHORT lh = 10, DWORD nScrollBar = 0xFFFFFFFF) {
        UI_CONTROL_INFO c = ControlRecord(1, 10, 20, nWidth, nHeight);
        c.SetTextDisplay(
            UI_TEXTDISPLAY_INFO{CResRef("NOFONT"), CResRef("NOFONT2"), 0x00FF00, 0x0000FF, 0x000000, nScrollBar});
        CListDisplay* p = new CListDisplay(m_pPanel, &c);
        m_pPanel->AppendControl(p);
        p->m_nLineHeight = lh;
        p->m_nVisibleLines = static_cast<SHORT>(nHeight / lh);
        return p;
    }
    // n strings of one word each, "s1" to "sn", markers 1 to n.
    static void Fill(CUIControlTextDisplay* p, int n) {
        for (int i = 1; i <= n; i++) {
            p->DisplayString("", CString(("s" + std::to_string(i)).c_str()), 0xFFFFFF, 0xFFFFFF, i, FALSE);
        }
    }
    static std::string Text(CUIControlTextDisplay* p, int n) {
        CString sLabel, sText;
        p->GetString(n, sLabel, sText);
        return std::string(static_cast<LPCSTR>(sText));
    }
    static std::string Line(CUIControlTextDisplay* p, int n) {
        CString s;
        p->GetLineText(n, s);
        return std::string(static_cast<LPCSTR>(s));
    }

    CUIPanel* m_pPanel = nullptr;
};

TEST_F(TextDisplayTest, TheOldestStringGoesWhenMoreThan256Arrive) {
    CListDisplay* p = Display(5, 100);
    for (int i = 1; i <= 256; i++) p->DisplayString("", "two words", 0, 0, i, FALSE);
    EXPECT_EQ(p->GetStringCount(), 256);
    EXPECT_EQ(p->GetLineCount(), 512);
    p->DisplayString("", "last", 0, 0, 257, FALSE);
    EXPECT_EQ(p->GetStringCount(), 256);
    // Both lines of the first string went.
    EXPECT_EQ(p->GetLineCount(), 511);
    EXPECT_EQ(Text(p, 255), "last ");

    // An inserted string comes in first; then the head goes.
    p->InsertString(p->GetStringPosition(0), "", "inserted", 0, 0, -1);
    EXPECT_EQ(p->GetStringCount(), 256);
    EXPECT_EQ(Text(p, 0), "inserted ");
    EXPECT_EQ(Text(p, 255), "last ");
}

TEST_F(TextDisplayTest, StringsBreakIntoLinesAtBlanksAndLineFeeds) {
    CListDisplay* p = Display(5, 100);
    struct Case {
        const char* szLabel;
        const char* szText;
        std::vector<std::string> lLines;
    };
    const Case aCases[] = {
        {"", "", {""}},
        {"Name", "", {""}},
        {"", "  one two\t\n", {"one ", "two "}},
        {"", "a\n\nb", {"a", "", "b "}},
        {"", "word", {"word "}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szText);
        p->RemoveAll();
        POSITION pos = p->DisplayString(c.szLabel, c.szText, 0, 0, 7, FALSE);
        ASSERT_NE(pos, nullptr);
        ASSERT_EQ(p->GetStringLineCount(pos), static_cast<LONG>(c.lLines.size()));
        ASSERT_EQ(p->GetLineCount(), static_cast<LONG>(c.lLines.size()));
        for (size_t i = 0; i < c.lLines.size(); i++) {
            EXPECT_EQ(Line(p, static_cast<LONG>(i)), c.lLines[i]) << i;
            EXPECT_EQ(p->GetLineBossPosition(static_cast<LONG>(i)), pos);
        }
        CString sLabel, sText;
        ASSERT_TRUE(p->GetString(0, sLabel, sText));
        // The label carries its separator, on the first line only.
        EXPECT_STREQ(static_cast<LPCSTR>(sLabel), *c.szLabel != 0 ? "Name- " : "");
    }
    // A wide display keeps a string on one line.
    CListDisplay* pWide = Display(300, 100);
    pWide->DisplayString("", "one two three", 0, 0, 1, FALSE);
    EXPECT_EQ(pWide->GetLineCount(), 1);
    EXPECT_EQ(Line(pWide, 0), "one two three ");
}

TEST_F(TextDisplayTest, QueriesPastTheLastStringAnswerEmpty) {
    CListDisplay* p = Display(5, 100);
    p->DisplayString("", "a b c", 0, 0x123456, 1, FALSE);
    EXPECT_EQ(Text(p, 0), "a b c ");
    CString sLabel = "x", sText = "y";
    EXPECT_FALSE(p->GetString(1, sLabel, sText));
    EXPECT_TRUE(sLabel.IsEmpty());
    EXPECT_TRUE(sText.IsEmpty());
    DWORD rgb = 0;
    EXPECT_TRUE(p->GetStringTextColor(0, rgb));
    EXPECT_EQ(rgb, 0x123456u);
    EXPECT_FALSE(p->GetStringTextColor(1, rgb));
    EXPECT_EQ(rgb, 0xFFFFFFu);
    EXPECT_EQ(p->GetStringPosition(-1), nullptr);
    EXPECT_EQ(p->GetLinePosition(3), nullptr);
}

TEST_F(TextDisplayTest, RemovingTheTopStringMovesTheTopToTheNextLine) {
    CListDisplay* p = Display(5, 30);
    POSITION posFirst = p->DisplayString("", "a b", 0, 0, 1, FALSE);
    p->DisplayString("", "c", 0, 0, 2, FALSE);
    ASSERT_EQ(p->m_posTopString, posFirst);
    p->RemoveString(posFirst);
    EXPECT_EQ(p->GetStringCount(), 1);
    EXPECT_EQ(p->m_posTopString, p->GetLinePosition(0));
    EXPECT_EQ(p->GetTopLineIndex(), 0);
    p->RemoveString(p->GetStringPosition(0));
    EXPECT_EQ(p->m_posTopString, nullptr);
    EXPECT_EQ(p->GetTopLineIndex(), 0);
    EXPECT_EQ(p->GetLineCount(), 0);
}

TEST_F(TextDisplayTest, AColourChangedWhileHighlightedShowsWhenTheHighlightEnds) {
    CListDisplay* p = Display(5, 100);
    p->m_rgbHighlightColor = 0xABCDEF;
    POSITION pos = p->DisplayString("L", "a b", 0x111111, 0x222222, 1, FALSE);
    p->SetHighlight(pos);
    CTextDisplayLine* pSecond = static_cast<CTextDisplayLine*>(p->m_plstStrings->GetAt(p->GetLinePosition(1)));
    EXPECT_EQ(pSecond->m_rgbTextColor, 0xABCDEFu);
    p->SetItemLabelColor(pos, 0x333333);
    p->SetItemTextColor(pos, 0x444444);
    EXPECT_EQ(pSecond->m_rgbLabelColor, 0xABCDEFu);
    p->ClearHighlight();
    EXPECT_EQ(pSecond->m_rgbLabelColor, 0x333333u);
    EXPECT_EQ(pSecond->m_rgbTextColor, 0x444444u);
    EXPECT_EQ(p->m_posHighlighted, nullptr);
    // Removing the highlighted string forgets the highlight.
    p->SetHighlight(pos);
    p->RemoveString(pos);
    EXPECT_EQ(p->m_posHighlighted, nullptr);
}

TEST_F(TextDisplayTest, PagesMoveByTheVisibleLinesLessOne) {
    CListDisplay* p = Display(5, 50);  // 5 lines visible
    Fill(p, 20);
    p->SetTopString(p->GetLinePosition(0));
    struct Step {
        bool bDown;
        int nFrom, nTo;
    };
    const Step aSteps[] = {{true, 0, 4}, {true, 4, 8}, {false, 8, 4}, {true, 14, 15}, {false, 2, 0}};
    for (const Step& s : aSteps) {
        p->SetTopString(p->GetLinePosition(s.nFrom));
        if (s.bDown) {
            p->PageDown(0);
        } else {
            p->PageUp(0);
        }
        EXPECT_EQ(p->GetTopLineIndex(), s.nTo) << s.nFrom;
        EXPECT_EQ(p->m_posTopString, p->GetLinePosition(s.nTo));
    }
    // The knob: its ends give the first and the last page; a range of 0
    // (a bar whose knob cannot move) changes nothing.
    p->ScrollToPosition(0, 48);
    EXPECT_EQ(p->GetTopLineIndex(), 0);
    p->ScrollToPosition(48, 48);
    EXPECT_EQ(p->GetTopLineIndex(), 15);
    p->ScrollToPosition(10, 0);
    EXPECT_EQ(p->GetTopLineIndex(), 15);
    p->SetTopString(p->GetLinePosition(0));
    p->ScrollToBottom();
    EXPECT_EQ(p->GetTopLineIndex(), 15);
}

TEST_F(TextDisplayTest, ASmoothScrollTakesALineHeightInStepsOfThree) {
    for (SHORT lh : {12, 14}) {
        SCOPED_TRACE(lh);
        CListDisplay* p = Display(5, lh * 3, lh);
        Fill(p, 10);
        p->SetTopString(p->GetLinePosition(0));
        p->ScrollDown();
        std::vector<int> lOffsets;
        int nUpdates = 0;
        while (p->GetTopLineIndex() == 0 && nUpdates < 20) {
            p->OnMouseOver(TRUE);
            nUpdates++;
            lOffsets.push_back(p->m_nPixelOffset);
        }
        EXPECT_EQ(nUpdates, lh == 12 ? 4 : 5);
        EXPECT_EQ(lOffsets.back(), 0);
        EXPECT_EQ(lOffsets.front(), -3);
        // At rest: nothing moves on.
        p->OnMouseOver(TRUE);
        EXPECT_EQ(p->GetTopLineIndex(), 1);
        EXPECT_EQ(p->m_nPixelOffset, 0);

        // Up again: the line above comes in from above, back to rest at 0.
        p->ScrollUp();
        for (int i = 0; i < 10; i++) p->OnMouseOver(TRUE);
        EXPECT_EQ(p->GetTopLineIndex(), 0);
        EXPECT_EQ(p->m_nPixelOffset, 0);
        EXPECT_EQ(p->m_nScrollUpCount, 0);
    }
}

TEST_F(TextDisplayTest, AHeldArrowScrollsOnUntilTheEndOrItsRelease) {
    CListDisplay* p = Display(5, 30, 12);  // 2 visible
    Fill(p, 6);
    p->SetTopString(p->GetLinePosition(0));
    p->ScrollDown();
    p->ScrollDown();  // asked again while running: continue
    EXPECT_TRUE(p->m_bScrollDownContinue);
    for (int i = 0; i < 100; i++) p->OnMouseOver(TRUE);
    EXPECT_EQ(p->GetTopLineIndex(), 4);  // the last page
    EXPECT_FALSE(p->m_bScrollDownContinue);
    EXPECT_EQ(p->m_nPixelOffset, 0);
}

TEST_F(TextDisplayTest, NewTextBelowTheViewJumpsAndScrollsInUnlessTheKnobIsHeld) {
    UI_CONTROL_INFO c = ControlRecord(2, 300, 20, 12, 100);
    c.SetScrollBar(UI_SCROLLBAR_INFO{CResRef("NOSCRL"), 0, 0, 1, 2, 3, 4, 5, 1});
    CUIControlScrollBar* pBar = new CUIControlScrollBar(m_pPanel, &c);
    m_pPanel->AppendControl(pBar);
    CListDisplay* p = Display(5, 30, 10, 2);  // 3 visible
    Fill(p, 10);
    p->SetTopString(p->GetLinePosition(0));
    p->DisplayString("", "n1 n2", 0, 0, 11, FALSE);
    // The last old lines fill the view; the two new ones scroll in.
    EXPECT_EQ(p->GetTopLineIndex(), 7);
    EXPECT_EQ(p->m_nScrollDownCount, 2);
    for (int i = 0; i < 20; i++) p->OnMouseOver(TRUE);
    EXPECT_EQ(p->GetTopLineIndex(), 9);

    p->SetTopString(p->GetLinePosition(0));
    pBar->m_bDragging = TRUE;
    p->DisplayString("", "held", 0, 0, 12, FALSE);
    EXPECT_EQ(p->GetTopLineIndex(), 0);
    EXPECT_EQ(p->m_nScrollDownCount, 0);
    pBar->m_bDragging = FALSE;
}

TEST_F(TextDisplayTest, ClicksReportMarkersAndTheMouseHighlightsWholeStrings) {
    CListDisplay* p = Display(5, 100);
    POSITION posFirst = p->DisplayString("", "a b", 0, 0, 5, FALSE);  // lines 0 and 1
    p->DisplayString("", "c", 0, 0, -1, FALSE);                       // line 2
    // Rows are 10 high from y 20.
    struct Click {
        int y;
        std::vector<LONG> lSelected;
    };
    const Click aClicks[] = {{21, {5}}, {35, {5}}, {45, {-1}}, {55, {}}, {119, {}}};
    for (const Click& k : aClicks) {
        p->m_lSelected.clear();
        ASSERT_TRUE(p->OnLButtonDown(12, k.y));
        p->OnLButtonUp(12, k.y);
        EXPECT_EQ(p->m_lSelected, k.lSelected) << k.y;
    }
    p->OnMouseMove(12, 35);
    EXPECT_EQ(p->m_posHighlighted, posFirst);
    p->OnMouseMove(12, 45);  // a string that cannot be highlighted
    EXPECT_EQ(p->m_posHighlighted, nullptr);
    p->OnMouseMove(12, 25);
    EXPECT_EQ(p->m_posHighlighted, posFirst);
    p->OnMouseOver(FALSE);  // the pointer left
    EXPECT_EQ(p->m_posHighlighted, nullptr);
}

TEST_F(TextDisplayTest, AnActiveDisplayOnceInvalidatedDrawsOnEveryPass) {
    CListDisplay* p = Display(5, 100);
    EXPECT_FALSE(p->NeedRender());  // nothing to show
    Fill(p, 2);
    p->InvalidateRect();
    EXPECT_TRUE(p->NeedRender());
    // No video mode here: the draw stops early, the counter stays.
    p->Render(FALSE);
    p->Render(FALSE);
    EXPECT_TRUE(p->NeedRender());
}

TEST_F(TextDisplayTest, ALinkedIdOfAnotherKindIsLeftAlone) {
    // Control 2 is a button, not a scroll bar; and the bar names the button
    // as its display.
    UI_CONTROL_INFO cButton = ControlRecord(2, 300, 20, 12, 100);
    m_pPanel->AppendControl(new CUIControlButton(m_pPanel, &cButton));
    CListDisplay* p = Display(5, 30, 10, 2);
    Fill(p, 10);
    p->PageDown(0);
    p->UpdateScrollBar();
    EXPECT_FALSE(p->IsScrollBarDragging());
    UI_CONTROL_INFO c = ControlRecord(3, 320, 20, 12, 100);
    c.SetScrollBar(UI_SCROLLBAR_INFO{CResRef("NOSCRL"), 0, 0, 1, 2, 3, 4, 5, 2});
    CUIControlScrollBar* pBar = new CUIControlScrollBar(m_pPanel, &c);
    m_pPanel->AppendControl(pBar);
    pBar->OnScrollDown();
    pBar->OnPageDown(0);
    pBar->OnKnobMoved();
    pBar->OnArrowReleased(1);
    pBar->OnLButtonUp(0, 0);
}

TEST_F(TextDisplayTest, ADisplayWithoutAListTakesAnothersLinesInItsOwnSize) {
    CListDisplay* pOwner = Display(5, 100);  // 10 visible
    Fill(pOwner, 20);
    pOwner->SetTopString(pOwner->GetLinePosition(10));
    UI_CONTROL_INFO c = ControlRecord(5, 10, 200, 5, 30);
    c.SetTextDisplay(UI_TEXTDISPLAY_INFO{CResRef("NOFONT"), CResRef(), 0, 0, 0, 0xFFFFFFFF});
    CUIControlTextDisplay* pSmall = new CUIControlTextDisplay(m_pPanel, &c, FALSE);
    m_pPanel->AppendControl(pSmall);
    pSmall->m_nLineHeight = 10;
    pSmall->m_nVisibleLines = 3;
    pSmall->CopyFrom(pOwner);
    // The owner's bottom line (19) stays at the bottom.
    EXPECT_EQ(pSmall->m_plstStrings, pOwner->m_plstStrings);
    EXPECT_EQ(pSmall->GetTopLineIndex(), 17);
    EXPECT_EQ(pSmall->GetStringCount(), 20);
    // Back to a taller one: the top stays in view and the display fills.
    pOwner->CopyFrom(pSmall);
    EXPECT_EQ(pOwner->GetTopLineIndex(), 10);
}

}  // namespace
