// The mouse pointer on the sample data's pointer pictures: which cell and
// sequence a cursor number shows, greying, custom pointers and their
// fall-backs, and the tooltip's lines, width and drawing.
#include <atomic>
#include <thread>

#include "DisplayFixture.h"
#include "ui/VntCursor.h"
#include "video/TkVidPal.h"

namespace {

const DWORD STRIP = Rgb(70, 56, 36);  // TOOLTIP's middle strip

class VntCursorTest : public DisplayTest {
protected:
    void Start(const std::vector<std::string>& lRemove = {}) {
        StartGame(640, lRemove);
        m_pCursor = m_pApp->m_pCursor;
        m_pCursor->Initialize();
    }
    CVntCursor* m_pCursor = nullptr;
};

TEST_F(VntCursorTest, NothingIsDrawnBeforeThePicturesAreBound) {
    StartGame();
    m_pMode->SetPointerCell(&m_pApp->m_pCursor->m_cStandard, 0, -1);
    m_pMode->m_bPointerShown = TRUE;
    m_pApp->m_pCursor->CursorUpdate(m_pMode);
    EXPECT_EQ(m_pMode->GetPointer(), nullptr);
    EXPECT_FALSE(m_pMode->m_bPointerShown);
}

TEST_F(VntCursorTest, ACursorNumberPicksItsCellAndSequence) {
    Start();
    struct Case {
        int nCursor;
        BOOL bPressed;
        int nDirection;
        CVidCell* pCell;  // null: no pointer
        SHORT nSequence;
    };
    const Case aCases[] = {
        {0, FALSE, 0, &m_pCursor->m_cStandard, 0},
        {12, TRUE, 0, &m_pCursor->m_cStandard, 13},
        {12, FALSE, 0, &m_pCursor->m_cStandard, 12},
        {46, FALSE, 0, &m_pCursor->m_cStandard, 46},
        {3, FALSE, 0, nullptr, 0},
        {48, FALSE, 0, nullptr, 0},
        {-1, FALSE, 0, nullptr, 0},
        {100, FALSE, 3, &m_pCursor->m_cArrow, 7},
        {100, FALSE, 7, &m_pCursor->m_cArrow, 3},
        {100, FALSE, 0, &m_pCursor->m_cArrow, 2},
        {100, FALSE, 6, &m_pCursor->m_cArrow, 4},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.nCursor << " direction " << c.nDirection);
        m_pCursor->m_bPressed = c.bPressed;
        m_pCursor->m_nScrollDirection = c.nDirection;
        m_pCursor->SetCursor(c.nCursor, TRUE);
        m_pCursor->CursorUpdate(m_pMode);
        EXPECT_EQ(m_pMode->GetPointer(), c.pCell);
        if (c.pCell != nullptr) {
            EXPECT_EQ(c.pCell->m_nCurrentSequence, c.nSequence);
            EXPECT_TRUE(m_pMode->m_bPointerShown);
        }
    }
    m_pCursor->m_bPressed = FALSE;
}

TEST_F(VntCursorTest, TheSameNumberAgainChangesNothingButTheGreying) {
    Start();
    m_pCursor->SetCursor(2, FALSE);
    m_pCursor->SetGreyScale(TRUE);
    EXPECT_EQ(m_pMode->m_dwPointerFlags & CVNTCURSOR_GREY_FLAGS, static_cast<DWORD>(CVNTCURSOR_GREY_FLAGS));
    EXPECT_EQ(m_pCursor->m_cStandard.GetTintColor(), static_cast<DWORD>(CVNTCURSOR_GREY_TINT));
    m_pApp->m_bPointerCurrent = TRUE;
    m_pCursor->SetCursor(2, FALSE);
    EXPECT_EQ(m_pMode->m_dwPointerFlags & CVNTCURSOR_GREY_FLAGS, 0u);
    EXPECT_EQ(m_pCursor->m_cStandard.GetTintColor(), 0xFFFFFFu);
    EXPECT_TRUE(m_pApp->m_bPointerCurrent);  // the picture did not change
}

TEST_F(VntCursorTest, ACustomPointerFallsBackToNoIconThenToTheStandardPointer) {
    Start({"override/NOICON.BAM"});
    m_pCursor->SetCursor(12, FALSE);
    EXPECT_EQ(m_pCursor->SetCustomCursor(CResRef("NOSUCH"), FALSE, 3), 12);
    EXPECT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cStandard);
    EXPECT_EQ(m_pCursor->m_nCurrentCursor, 0);
    // A picture that exists becomes the pointer with its count.
    EXPECT_EQ(m_pCursor->SetCustomCursor(CResRef("GUICARET"), FALSE, 3), 0);
    EXPECT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cCustom);
    EXPECT_EQ(m_pMode->GetPointerNumber(), 3);
    EXPECT_EQ(m_pCursor->m_nCurrentCursor, CVNTCURSOR_CUSTOM);
}

TEST_F(VntCursorTest, AMissingCustomPictureFallsBackToNoIcon) {
    Start();
    m_pCursor->SetCustomCursor(CResRef("NOSUCH"), TRUE, -1);
    EXPECT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cCustom);
    EXPECT_TRUE(m_pCursor->m_cCustom.GetResRef().IsEqualText("NOICON"));
    // A custom pointer that lost its picture is hidden, not drawn.
    m_pCursor->m_cCustom.SetResRef(CResRef(), FALSE, FALSE);
    m_pCursor->CursorUpdate(m_pMode);
    EXPECT_EQ(m_pMode->GetPointer(), nullptr);
}

TEST_F(VntCursorTest, TheTooltipKeepsAtMostTwoLinesThatFitItsWidth) {
    Start();
    CVntToolTip& cTip = m_pCursor->m_cToolTip;
    auto width = [&](const char* sz) { return cTip.m_cFont.GetTextWidth(sz, FALSE); };
    // The available width: 256 less the two ends' first frames.
    const int A = 256 - 8 - 8;
    struct Case {
        LONG nStrRef;
        const char* szText;
        BOOL bSeparate;
        const char* szLine1;
        const char* szLine2;
    };
    const Case aCases[] = {
        {5, "", FALSE, "Loading the game", ""},
        {5, " (K)", FALSE, "Loading the game (K)", ""},
        {-1, "two words\nthird", TRUE, "two words", "third"},
        {5, "second line", TRUE, "Loading the game", "second line"},
        {2, "", FALSE, "A click.", ""},
        {9999, "", FALSE, "", ""},  // no such string
        {-1, "", FALSE, "", ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szText);
        cTip.SetText(c.nStrRef, c.szText, c.bSeparate);
        EXPECT_STREQ(static_cast<LPCSTR>(cTip.GetLine1()), c.szLine1);
        EXPECT_STREQ(static_cast<LPCSTR>(cTip.GetLine2()), c.szLine2);
        int nWidth = std::max(width(c.szLine1), width(c.szLine2));
        EXPECT_EQ(cTip.GetTextWidth(), std::min(nWidth + 8, A));
    }
    // Three long sentences: the first two lines only.
    CString sLong;
    for (int i = 0; i < 12; i++) sLong += "sentence ";
    cTip.SetText(-1, sLong, FALSE);
    cTip.SetText(-1, sLong, TRUE);
    EXPECT_FALSE(cTip.GetLine1().IsEmpty());
    EXPECT_FALSE(cTip.GetLine2().IsEmpty());
    EXPECT_LE(width(cTip.GetLine1()), A);
    EXPECT_LT(cTip.GetLine1().GetLength() + cTip.GetLine2().GetLength(), sLong.GetLength());
    // A word wider than the width stays whole, and the width is capped.
    CString sWide('W', 60);
    cTip.SetText(-1, sWide, TRUE);
    EXPECT_STREQ(static_cast<LPCSTR>(cTip.GetLine1()), static_cast<LPCSTR>(sWide));
    EXPECT_EQ(cTip.GetTextWidth(), A);
}

TEST_F(VntCursorTest, AControlWithoutATooltipLeavesThePointerAlone) {
    Start();
    m_pApp->GetObjectGame()->m_nCurrentCursor = CVNTGAME_CURSOR_NORMAL;
    m_pCursor->SetToolTip(-1, nullptr, CString(), FALSE);
    EXPECT_EQ(m_pApp->GetObjectGame()->m_nCurrentCursor, CVNTGAME_CURSOR_NORMAL);
    m_pCursor->SetToolTip(5, nullptr, CString(), FALSE);
    EXPECT_EQ(m_pApp->GetObjectGame()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
}

TEST_F(VntCursorTest, TheTooltipOpensAsThePointerAndIsDrawnAtTheMouse) {
    Start();
    m_pCursor->SetToolTip(5, nullptr, CString(), FALSE);
    m_pCursor->SetCursor(CVNTCURSOR_TOOLTIP, FALSE);
    ASSERT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cToolTip);
    EXPECT_EQ(m_pCursor->m_cToolTip.GetState(), CVNTTOOLTIP_STATE_OPENING);
    m_pCursor->CursorUpdate(m_pMode);
    EXPECT_EQ(m_pCursor->m_cToolTip.GetState(), CVNTTOOLTIP_STATE_OPEN);
    const int nWidth = m_pCursor->m_cToolTip.GetWidth();
    EXPECT_EQ(nWidth, m_pCursor->m_cToolTip.GetTextWidth() + 5 + 5);  // half of each end's second frame
    FillBack(0);
    m_pApp->m_ptMouse = POINT{300, 200};
    m_pApp->m_bPointerCurrent = FALSE;
    m_pMode->m_bPointerInside = TRUE;
    ASSERT_TRUE(m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    // The scroll is centred on the mouse, the strip's middle at its height.
    EXPECT_EQ(Pixel(300, 200 - 10), STRIP);
    EXPECT_EQ(Pixel(300 - nWidth / 2 - 10, 200), 0u);
    EXPECT_EQ(Pixel(300 + nWidth / 2 + 12, 200), 0u);
    EXPECT_FALSE(MarkedRows(RECT{300 - nWidth / 2, 190, 300 + nWidth / 2, 210}, STRIP).empty());
    // Near the screen's edge it stays inside.
    FillBack(0);
    m_pApp->m_ptMouse = POINT{638, 2};
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(Pixel(610, 2), STRIP);
    EXPECT_EQ(Pixel(638, 30), 0u);
    // Leaving tooltip mode re-arms the control (none here) and shows the arrow.
    m_pCursor->SetCursor(0, FALSE);
    EXPECT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cStandard);
}

// The scroll is put together on the effect surface and copied from there to
// the back surface, where the pointer goes.
TEST_F(VntCursorTest, TheTooltipIsComposedOnTheEffectSurfaceAndCopiedToTheBack) {
    Start();
    auto fxPixel = [this](int x, int y) {
        DDSURFACEDESC d;
        RECT r = {x, y, x + 1, y + 1};
        if (!m_pMode->LockSurface(CVIDVNT_SURFACE_FX, &d, &r)) return 0xDEADBEEFu;
        DWORD v = 0;
        for (int i = 0; i < 3; i++) v |= static_cast<DWORD>(static_cast<BYTE*>(d.lpSurface)[i]) << (8 * i);
        m_pMode->UnlockSurface(CVIDVNT_SURFACE_FX, d.lpSurface);
        return v;
    };
    m_pCursor->SetToolTip(5, nullptr, CString(), FALSE);
    m_pCursor->SetCursor(CVNTCURSOR_TOOLTIP, FALSE);
    m_pCursor->CursorUpdate(m_pMode);
    const int nWidth = m_pCursor->m_cToolTip.GetWidth();
    POINT ptCenter = {0, 0};
    m_pCursor->m_cToolTip.GetFrameCenter(&ptCenter, 0, 0, FALSE);
    const int nTop = 200 - ptCenter.y;
    ASSERT_TRUE(m_pMode->FillSurface(CVIDVNT_SURFACE_FX, 0));
    ASSERT_EQ(fxPixel(nWidth / 2, 190 - nTop), 0u);
    FillBack(0);
    m_pApp->m_ptMouse = POINT{300, 200};
    m_pApp->m_bPointerCurrent = FALSE;
    m_pMode->m_bPointerInside = TRUE;
    ASSERT_TRUE(m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    // The composition starts at the effect surface's corner: the mouse's
    // column of the strip is half the drawn width in.
    EXPECT_EQ(fxPixel(nWidth / 2, 190 - nTop), STRIP);
    EXPECT_EQ(Pixel(300, 190), STRIP);
    // The whole scroll, ends and all, is the composition: every pixel of it
    // on the effect surface (outside the see-through key) is on the screen.
    const int nLeft = 300 - nWidth / 2;
    const DWORD nKey = m_pMode->m_dwColorKey & 0xFFFFFF;
    int nComposed = 0;
    int nDiffer = 0;
    for (int y = 0; y < 24; y++) {
        for (int x = 0; x < nWidth + 20; x++) {
            const DWORD v = fxPixel(x, y);
            if (v == nKey) continue;
            nComposed++;
            if (Pixel(nLeft + x, nTop + y) != v) nDiffer++;
        }
    }
    EXPECT_GT(nComposed, nWidth * 10);
    EXPECT_EQ(nDiffer, 0);
    // Only the scroll is copied: what lies outside it on the back surface
    // stays as it was.
    EXPECT_EQ(Pixel(300, nTop - 1), 0u);
    EXPECT_EQ(Pixel(300 - nWidth / 2 - 10, 200), 0u);
}

// The software road keeps the rectangle it saved under the pointer; the
// OpenGL road asks the pointer for the one it covers, through the cell's own
// call. For the tooltip both are its scroll, kept on the screen.
TEST_F(VntCursorTest, EitherRoadTakesTheTooltipsScrollForThePointersRectangle) {
    Start();
    m_pCursor->SetToolTip(5, nullptr, CString(), FALSE);
    m_pCursor->SetCursor(CVNTCURSOR_TOOLTIP, FALSE);
    m_pCursor->CursorUpdate(m_pMode);
    CVidCell* pPointer = &m_pCursor->m_cToolTip;
    const RECT rScreen = {0, 0, g_nScreenWidth, g_nScreenHeight};
    m_pMode->m_bPointerInside = TRUE;
    for (const POINT pt : {POINT{300, 200}, POINT{638, 2}}) {
        FillBack(0);
        m_pApp->m_ptMouse = pt;
        m_pApp->m_bPointerCurrent = FALSE;
        ASSERT_TRUE(m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
        const RECT rSaved = m_pMode->m_rPointer;
        EXPECT_GT(rSaved.right - rSaved.left, m_pCursor->m_cToolTip.GetWidth()) << pt.x;
        RECT r = {0, 0, 0, 0};
        pPointer->GetFrameBounds(pt.x, pt.y, rScreen, &r, FALSE);
        EXPECT_TRUE(EqualRect(&r, &rSaved)) << "at " << pt.x << ", " << pt.y << ": " << r.left << " " << r.top
                                            << " " << r.right << " " << r.bottom;
    }
}

// The update thread sets the tooltip's text while the main thread draws it.
TEST_F(VntCursorTest, TheTooltipCanBeSetWhileItIsDrawn) {
    Start();
    m_pCursor->SetToolTip(5, nullptr, CString(), FALSE);
    m_pCursor->SetCursor(CVNTCURSOR_TOOLTIP, FALSE);
    m_pMode->m_bPointerInside = TRUE;
    std::thread cWriter([this]() {
        for (int i = 0; i < 200; i++) {
            m_pCursor->m_cToolTip.SetText(i % 2 == 0 ? 5 : 6, i % 3 == 0 ? " (K)" : "", FALSE);
        }
    });
    for (int i = 0; i < 200; i++) {
        m_pCursor->CursorUpdate(m_pMode);
        m_pApp->m_bPointerCurrent = FALSE;
        m_pMode->DrawPointer(CVIDVNT_SURFACE_BACK);
    }
    cWriter.join();
    CString sLine = m_pCursor->m_cToolTip.GetLine1();
    EXPECT_TRUE(sLine.Find("Loading the game") == 0 || sLine.Find("Travelling to the next area") == 0);
}

// The update thread hides the pointer and shows it again while the main
// thread steps it each frame: once SetCursor has returned, the pointer it
// chose is the mode's pointer, whatever frame ran in between.
TEST_F(VntCursorTest, AFrameDuringAChangeOfPointerNeverLeavesItHidden) {
    Start();
    m_pCursor->SetCursor(0, TRUE);
    std::atomic<bool> bDone{false};
    std::atomic<int> nHidden{0};
    std::thread cUpdate([&]() {
        for (int i = 0; i < 5000 && nHidden.load() == 0; i++) {
            m_pCursor->SetCursor(3, FALSE);  // no pointer
            m_pCursor->SetCursor(0, FALSE);
            EnterCriticalSection(&m_pMode->m_csPointer);
            if (m_pMode->GetPointer() != &m_pCursor->m_cStandard) nHidden = i + 1;
            LeaveCriticalSection(&m_pMode->m_csPointer);
        }
        bDone = true;
    });
    // The frames take the pointer lock the moment it is free, as a frame
    // that was waiting for it would.
    while (!bDone.load()) {
        if (!TryEnterCriticalSection(&m_pMode->m_csPointer)) continue;
        m_pCursor->CursorUpdate(m_pMode);
        LeaveCriticalSection(&m_pMode->m_csPointer);
    }
    cUpdate.join();
    EXPECT_EQ(nHidden.load(), 0) << "the pointer stayed hidden after showing it, at round " << nHidden.load();
    m_pCursor->CursorUpdate(m_pMode);
    EXPECT_EQ(m_pMode->GetPointer(), &m_pCursor->m_cStandard);
}

}  // namespace
