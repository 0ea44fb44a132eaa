// Drawing the action bar and the clock on the sample data: which frame of
// "GUIBTACT" or "GUIBTBUT" a position's face shows by its selected, pressed
// and disabled looks, the icons with their count, zero digit and highlight
// in the 32-pixel box, the bar control's own face for an icon position, and
// the clock's gear under its dial, tinted while the clock stands. Every
// expected picture is the sample cell's frame drawn by the test at another
// place of the back surface.
#include <vector>

#include "DisplayFixture.h"
#include "screens/VntButtonArray.h"
#include "screens/controls/WorldControls.h"
#include "ui/ControlRecordSupport.h"
#include "ui/Icon.h"
#include "ui/UIControlInfo.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidPal.h"

namespace {

using Block_t = std::vector<DWORD>;

class ActionBarDrawTest : public DisplayTest {
protected:
    void Start() {
        StartGame();
        m_pBar = &m_pApp->GetObjectGame()->m_cButtonArray;
        FillBack(0);
    }
    void StartWithPanel() {
        Start();
        m_pManager = m_pScreen->GetManager();
        m_pPanel = EmptyPanel();
    }
    // A shown position with nothing else set.
    CButtonArrayEntry& Entry(int nPosition) {
        CButtonArrayEntry& e = m_pBar->m_buttons[nPosition];
        e = CButtonArrayEntry();
        e.m_bActive = TRUE;
        return e;
    }
    CButtonArrayEntry& ActionEntry(int nPosition, LONG nFrame, LONG nSelectedFrame) {
        CButtonArrayEntry& e = Entry(nPosition);
        e.m_bActionFrame = TRUE;
        e.m_nFrame = nFrame;
        e.m_nSelectedFrame = nSelectedFrame;
        return e;
    }
    CButtonArrayEntry& IconEntry(int nPosition, const char* szIcon) {
        CButtonArrayEntry& e = Entry(nPosition);
        e.m_bIcon = TRUE;
        e.m_vcIcon = CResRef(szIcon);
        return e;
    }
    Block_t Block(int x, int y, int w = 44, int h = 44) {
        Block_t a;
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) a.push_back(Pixel(x + i, y + j));
        }
        return a;
    }
    static bool Blank(const Block_t& a) {
        for (DWORD v : a) {
            if (v != 0) return false;
        }
        return true;
    }
    // A frame of sequence 0 of a sample cell with its top-left corner at
    // (x, y), as the test expects it.
    void Reference(const char* szCell, SHORT nFrame, int x, int y, DWORD dwFlags = 0, DWORD nTint = 0xFFFFFF) {
        CVidCell c;
        c.SetResRef(CResRef(szCell), FALSE, TRUE);
        ASSERT_NE(c.GetResCell(), nullptr) << szCell;
        c.SetSequence(0);
        c.SetFrame(nFrame);
        c.SetTintColor(nTint);
        POINT ptCenter = {0, 0};
        c.GetCurrentFrameCenter(&ptCenter, FALSE);
        const RECT r = {x, y, x + 44, y + 44};
        c.RenderOnSurface(0, x + ptCenter.x, y + ptCenter.y, r, nullptr, 0, dwFlags, -1);
    }
    void Draw(CUIControlBase* p) {
        p->m_rClip = p->GetScreenRect();
        p->InvalidateRect();
        CSingleLock lock(m_pManager->GetUILock(), TRUE);
        p->Render(TRUE);
    }
    static UI_CONTROL_INFO Record(DWORD nID, int x, int y, int w, int h) {
        UI_CONTROL_INFO c = ControlAt(nID, x, y, w, h);
        c.SetButton(UI_BUTTON_INFO{});
        return c;
    }

    const RECT m_rAll = {0, 0, 640, 480};
    CVntButtonArray* m_pBar = nullptr;
    CUIManager* m_pManager = nullptr;
    CUIPanel* m_pPanel = nullptr;
};

TEST_F(ActionBarDrawTest, AnActionFaceShowsItsNormalOrSelectedFrameOnePastWhilePressed) {
    Start();
    const struct {
        BOOL bSelected, bPressed, bDisabled;
        SHORT nFrame;
    } aCases[] = {
        {FALSE, FALSE, FALSE, 12}, {FALSE, TRUE, FALSE, 13}, {TRUE, FALSE, FALSE, 52},
        {TRUE, TRUE, FALSE, 53},   {FALSE, FALSE, TRUE, 12}, {TRUE, FALSE, TRUE, 52},
    };
    for (const auto& c : aCases) {
        FillBack(0);
        CButtonArrayEntry& e = ActionEntry(4, 12, 52);
        e.m_bSelected = c.bSelected;
        e.m_bDisabled = c.bDisabled;
        EXPECT_TRUE(m_pBar->DrawButtonFace(POINT{100, 100}, m_rAll, c.bPressed, 4));
        if (c.bDisabled) {
            Reference(CVntButtonArray::ACTION_CELL, c.nFrame, 300, 300, CVIDPAL_GREY | CVIDPAL_IMAGE_TINT,
                      CVntButtonArray::GREY_TINT);
        } else {
            Reference(CVntButtonArray::ACTION_CELL, c.nFrame, 300, 300);
        }
        const Block_t aExpected = Block(300, 300);
        EXPECT_FALSE(Blank(aExpected)) << c.nFrame;
        EXPECT_EQ(Block(100, 100), aExpected) << c.nFrame << " disabled " << c.bDisabled;
    }
    // The grey look is not the plain one.
    FillBack(0);
    Reference(CVntButtonArray::ACTION_CELL, 12, 100, 100);
    Reference(CVntButtonArray::ACTION_CELL, 12, 300, 300, CVIDPAL_GREY | CVIDPAL_IMAGE_TINT,
              CVntButtonArray::GREY_TINT);
    EXPECT_NE(Block(100, 100), Block(300, 300));
}

TEST_F(ActionBarDrawTest, AnIconPositionLeavesItsFaceToTheControlUnlessSelected) {
    Start();
    // Not selected: the control draws its own face.
    IconEntry(3, "STONSPEL");
    EXPECT_FALSE(m_pBar->DrawButtonFace(POINT{100, 100}, m_rAll, FALSE, 3));
    EXPECT_TRUE(Blank(Block(100, 100)));
    // Selected: frame 24 + 2 x position of the button cell, one more pressed.
    for (BOOL bPressed : {FALSE, TRUE}) {
        FillBack(0);
        IconEntry(3, "STONSPEL").m_bSelected = TRUE;
        EXPECT_TRUE(m_pBar->DrawButtonFace(POINT{100, 100}, m_rAll, bPressed, 3));
        Reference(CVntButtonArray::BUTTON_CELL, static_cast<SHORT>(30 + bPressed), 300, 300);
        EXPECT_FALSE(Blank(Block(300, 300)));
        EXPECT_EQ(Block(100, 100), Block(300, 300)) << bPressed;
    }
    // Nothing to draw: an inactive position and one outside the bar.
    FillBack(0);
    ActionEntry(5, 12, 52).m_bActive = FALSE;
    for (LONG nPosition : {5L, -1L, 12L}) {
        EXPECT_TRUE(m_pBar->DrawButtonFace(POINT{100, 100}, m_rAll, FALSE, nPosition)) << nPosition;
        EXPECT_TRUE(m_pBar->DrawButtonIcon(POINT{100, 100}, m_rAll, FALSE, nPosition)) << nPosition;
    }
    EXPECT_TRUE(Blank(Block(100, 100)));
}

TEST_F(ActionBarDrawTest, IconsSitInTheBoxWithTheirCountZeroDigitAndHighlight) {
    Start();
    const struct {
        const char* szIcon;
        LONG nCount;
        BOOL bShowZero, bPressed, bDisabled, bHighlight;
    } aCases[] = {
        {"ICDEMO", 0, FALSE, FALSE, FALSE, FALSE},  {"ICDEMO", 7, FALSE, FALSE, FALSE, FALSE},
        {"STONSPEL", 0, TRUE, FALSE, FALSE, FALSE}, {"ICDEMO", 12, FALSE, TRUE, FALSE, FALSE},
        {"ICDEMO", 3, FALSE, FALSE, TRUE, FALSE},   {"STONWEAP", 0, FALSE, FALSE, FALSE, TRUE},
    };
    for (const auto& c : aCases) {
        FillBack(0);
        CButtonArrayEntry& e = IconEntry(6, c.szIcon);
        e.m_nCount = c.nCount;
        e.m_bShowZero = c.bShowZero;
        e.m_bDisabled = c.bDisabled;
        e.m_bHighlight = c.bHighlight;
        EXPECT_TRUE(m_pBar->DrawButtonIcon(POINT{100, 100}, m_rAll, c.bPressed, 6));
        // The box: 5 pixels in, 2 more while pressed.
        const int nIn = c.bPressed ? 7 : 5;
        if (c.bHighlight) Reference(CVntButtonArray::HIGHLIGHT_CELL, 0, 300 + nIn, 300 + nIn);
        const RECT rBox = {300 + nIn, 300 + nIn, 300 + nIn + 32, 300 + nIn + 32};
        CIcon::RenderIcon(POINT{rBox.left, rBox.top}, SIZE{32, 32}, rBox, CResRef(c.szIcon), FALSE,
                          c.bDisabled ? CICON_LOOK_DISABLED : 0, static_cast<WORD>(c.nCount), c.bShowZero, 0, FALSE);
        const Block_t aExpected = Block(300, 300);
        EXPECT_FALSE(Blank(aExpected)) << c.szIcon;
        EXPECT_EQ(Block(100, 100), aExpected) << c.szIcon << " " << c.nCount;
    }
    // The zero digit and the highlight change the picture.
    FillBack(0);
    IconEntry(6, "STONSPEL");
    m_pBar->DrawButtonIcon(POINT{100, 100}, m_rAll, FALSE, 6);
    IconEntry(6, "STONSPEL").m_bShowZero = TRUE;
    m_pBar->DrawButtonIcon(POINT{300, 300}, m_rAll, FALSE, 6);
    IconEntry(6, "STONSPEL").m_bHighlight = TRUE;
    m_pBar->DrawButtonIcon(POINT{400, 100}, m_rAll, FALSE, 6);
    EXPECT_NE(Block(100, 100), Block(300, 300));
    EXPECT_NE(Block(100, 100), Block(400, 100));
    // A face without icons answers FALSE and draws nothing.
    FillBack(0);
    ActionEntry(6, 12, 52);
    EXPECT_FALSE(m_pBar->DrawButtonIcon(POINT{100, 100}, m_rAll, FALSE, 6));
    EXPECT_TRUE(Blank(Block(100, 100)));
}

TEST_F(ActionBarDrawTest, TheBarControlDrawsItsPositionClippedToItself) {
    StartWithPanel();
    UI_CONTROL_INFO c = Record(2, 100, 100, 42, 40);
    auto* p = new CUIControlButtonActionBar(m_pPanel, &c);
    m_pPanel->AppendControl(p);
    ActionEntry(2, 4, 6).m_bIcon = TRUE;
    m_pBar->m_buttons[2].m_vcIcon = CResRef("ICDEMO");
    Draw(p);
    Reference(CVntButtonArray::ACTION_CELL, 4, 300, 300);
    const RECT rBox = {305, 305, 337, 337};
    CIcon::RenderIcon(POINT{305, 305}, SIZE{32, 32}, rBox, CResRef("ICDEMO"), FALSE, 0, 0, FALSE, 0, FALSE);
    EXPECT_EQ(Block(100, 100, 42, 40), Block(300, 300, 42, 40));
    // The face's last rows lie outside the control.
    EXPECT_TRUE(Blank(Block(100, 140, 44, 4)));
    EXPECT_FALSE(p->m_bGrey);
    // A disabled position greys the control's own look.
    IconEntry(2, "ICDEMO").m_bDisabled = TRUE;
    FillBack(0);
    Draw(p);
    EXPECT_TRUE(p->m_bGrey);
    Block_t aGrey = Block(100, 100, 42, 40);
    FillBack(0);
    const RECT rGreyBox = {305, 305, 337, 337};
    CIcon::RenderIcon(POINT{305, 305}, SIZE{32, 32}, rGreyBox, CResRef("ICDEMO"), FALSE, CICON_LOOK_DISABLED, 0, FALSE,
                      0, FALSE);
    EXPECT_EQ(aGrey, Block(300, 300, 42, 40));
}

TEST_F(ActionBarDrawTest, TheClockDrawsItsGearThenItsDialTintedWhileTheClockStands) {
    StartWithPanel();
    UI_CONTROL_INFO c = Record(0, 100, 100, 40, 40);
    auto* p = new CUIControlButtonWorldClock(m_pPanel, &c);
    m_pPanel->AppendControl(p);
    p->m_nGearFrame = 3;
    for (LONG nDial : {11L, 0L}) {
        for (BOOL bGrey : {FALSE, TRUE}) {
            FillBack(0);
            p->m_nDialFrame = nDial;
            p->m_bDialGrey = bGrey;
            Draw(p);
            Reference(CUIControlButtonWorldClock::GEAR_CELL, 3, 300, 300);
            Reference(CUIControlButtonWorldClock::DIAL_CELL, static_cast<SHORT>(nDial), 300, 300,
                      bGrey ? CVIDPAL_IMAGE_TINT : 0, bGrey ? CVntButtonArray::GREY_TINT : 0xFFFFFF);
            const Block_t aExpected = Block(300, 300, 40, 40);
            EXPECT_FALSE(Blank(aExpected));
            EXPECT_EQ(Block(100, 100, 40, 40), aExpected) << nDial << " grey " << bGrey;
        }
    }
    // Frames 11 and 0 are different hours, and the tint shows.
    FillBack(0);
    Reference(CUIControlButtonWorldClock::DIAL_CELL, 11, 100, 100);
    Reference(CUIControlButtonWorldClock::DIAL_CELL, 0, 300, 300);
    Reference(CUIControlButtonWorldClock::DIAL_CELL, 11, 400, 100, CVIDPAL_IMAGE_TINT, CVntButtonArray::GREY_TINT);
    EXPECT_NE(Block(100, 100, 40, 40), Block(300, 300, 40, 40));
    EXPECT_NE(Block(100, 100, 40, 40), Block(400, 100, 40, 40));
}

}  // namespace
