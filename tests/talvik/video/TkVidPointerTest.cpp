// The pointer: drawn last into each frame and taken out again, so a screen
// drawn once shows no trail however the pointer moves.
#include <cstdlib>

#include "ImageTestSupport.h"
#include "video/image/TkVidCell.h"

namespace {

const DWORD BACKGROUND = 0x804000;  // RGB words: red in the low byte
const DWORD POINTER = 0x0000FF;

// Palette of the test cells: 0 transparent, 1 the pointer, 2 to 11 the digits.
std::vector<uint8_t> TestPalette() {
    // Digit n is drawn with index n + 2, whose colour is 0x010101 * (n + 1). No two digits share a
    // colour, so one pixel tells which digit was drawn.
    std::vector<DWORD> a = {0x00FF00, POINTER};
    for (DWORD n = 0; n < 10; n++) a.push_back(0x010101 * (n + 1));
    return PaletteOf(a);
}

// Each test works on one 32-bit mode whose pointer is a plain 8 by 6 block. The mode keeps a
// pointer to m_cell, so the cell must stay alive while the mode can still draw it.
class PointerTest : public ImageTest {
protected:
    // The cell gives its resource back before the application goes.
    void TearDown() override {
        m_cell.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    CVidVnt* Start(BOOL bFullScreen) {
        OfferDepth(AllDepths()[3]);
        WriteDepth(32);
        CVidVnt* pMode = BringUp(bFullScreen);
        if (pMode == nullptr) return nullptr;
        SCellSource cPointer;
        cPointer.aPalette = TestPalette();
        // The centre is (1, 1), so with the mouse at (x, y) the image covers x - 1 to x + 6 and y
        // - 1 to y + 4. The pixel checks below rest on these bounds.
        cPointer.aFrames.push_back(FrameOf(8, 6, 1, 1, std::vector<uint8_t>(48, 1)));
        cPointer.aSequences = {{0}};
        AddCell("PTRCELL", cPointer);
        // The cell is bound only after AddCell has made its resource, and it is handed to the mode
        // after that.
        m_cell.SetResRef("PTRCELL", FALSE, TRUE);
        pMode->SetPointerCell(&m_cell, 0, 0);
        pMode->m_bPointerShown = TRUE;
        return pMode;
    }
    void MoveTo(int x, int y) { m_pApp->m_ptMouse = {x, y}; }
    static DWORD Native(CVidMode* pMode, DWORD nRgb) { return pMode->RGBToPixel(nRgb); }
    // Where the front surface shows the game's pixel (x, y).
    POINT OnFront(int x, int y) {
        POINT pt = {x, y};
        // In a window the front surface is addressed in screen coordinates, so the game's point
        // has to be moved by the window's client origin. In full screen the two are the same.
        if (!m_pApp->cVideo.m_bFullScreenInit) ClientToScreen(m_pApp->m_wnd.GetSafeHwnd(), &pt);
        return pt;
    }
    DWORD Front(CVidMode* pMode, int x, int y) {
        POINT pt = OnFront(x, y);
        return Pixel(pMode, CVIDVNT_SURFACE_FRONT, pt.x, pt.y);
    }

    void CheckNoTrail(CVidVnt* pMode);

    CVidCell m_cell;
};

// The background is drawn once; each frame only moves the pointer.
void PointerTest::CheckNoTrail(CVidVnt* pMode) {
    PointerTest* pTest = this;
    const DWORD nBackground = pMode->RGBToPixel(BACKGROUND);
    const DWORD nPointer = pMode->RGBToPixel(POINTER);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(pMode->Flip(FALSE));
    // The background is filled once on each side of a flip, so every buffer that comes round holds
    // it. Nothing is drawn again in the loop, so a pointer pixel left behind would stay visible.
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    // The places are far apart except the third and fourth, which differ by one pixel. There the
    // new pointer overlaps the old one, so the old area must be put back before the new one is
    // saved.
    const POINT aPlaces[] = {{50, 40}, {120, 90}, {200, 150}, {201, 151}, {60, 200}};
    for (size_t i = 0; i < sizeof(aPlaces) / sizeof(aPlaces[0]); i++) {
        const POINT& p = aPlaces[i];
        pTest->m_pApp->m_ptMouse = p;
        ASSERT_TRUE(pMode->Flip(TRUE));
        // The pointer's frame starts one pixel up and left of the hot spot.
        EXPECT_EQ(pTest->Front(pMode, p.x, p.y), nPointer) << i;
        // The last column and row of the image at this place, while x + 7 in the next check is the
        // first column outside it.
        EXPECT_EQ(pTest->Front(pMode, p.x + 6, p.y + 4), nPointer) << i;
        EXPECT_EQ(pTest->Front(pMode, p.x + 7, p.y), nBackground) << i;
        for (size_t j = 0; j < i; j++) {
            const POINT& q = aPlaces[j];
            // Places this close are covered by the current pointer, so the old spot rightly shows
            // the pointer's colour and cannot be checked for a trail.
            if (std::abs(q.x - p.x) < 10 && std::abs(q.y - p.y) < 10) continue;
            EXPECT_EQ(pTest->Front(pMode, q.x, q.y), nBackground) << "trail of place " << j << " in frame " << i;
            EXPECT_EQ(pTest->Front(pMode, q.x + 6, q.y + 4), nBackground)
                << "trail of place " << j << " in frame " << i;
        }
        // The buffer drawn next holds no pointer.
        EXPECT_EQ(PointerTest::Pixel(pMode, CVIDVNT_SURFACE_BACK, p.x, p.y), nBackground) << i;
        if (i > 0) {
            const POINT& q = aPlaces[i - 1];
            EXPECT_EQ(PointerTest::Pixel(pMode, CVIDVNT_SURFACE_BACK, q.x, q.y), nBackground) << i;
        }
    }
}

TEST_F(PointerTest, NoTrailFullScreenWithATrueFlip) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    ASSERT_FALSE(pMode->m_bPrimaryInSystemMemory);
    CheckNoTrail(pMode);
}

TEST_F(PointerTest, NoTrailFullScreenWithACopiedChain) {
    // The limit has to be in force before Start creates the surfaces. It pushes the primary into
    // system memory, which selects the copying path that the assertion below confirms.
    PlatformSetSurfaceMemory(0, -1);
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->m_bPrimaryInSystemMemory);
    CheckNoTrail(pMode);
}

TEST_F(PointerTest, NoTrailWindowed) {
    CVidVnt* pMode = Start(FALSE);
    ASSERT_NE(pMode, nullptr);
    CheckNoTrail(pMode);
    // And the window shows it: the pointer where it is, none where it was.
    DWORD nRgb = 0;
    ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 60, 200, &nRgb));
    // The presented pixel has red in the high byte, the reverse of the RGB words: 0x0000FF reads
    // back as 0xFF0000 and 0x804000 as 0x004080.
    EXPECT_EQ(nRgb, 0xFF0000u);
    ASSERT_TRUE(PlatformReadPresentedPixel(m_pApp->m_wnd.GetSafeHwnd(), 50, 40, &nRgb));
    EXPECT_EQ(nRgb, 0x004080u);
}

TEST_F(PointerTest, ThePointerIsDrawnOncePerFrameAndOnlyWhenShown) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    MoveTo(30, 30);
    // Clearing this flag asks for a new draw. A successful draw sets it again, so the second call
    // finds nothing to do and returns FALSE.
    m_pApp->m_bPointerCurrent = FALSE;
    EXPECT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_FALSE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    m_pApp->m_bPointerCurrent = FALSE;
    pMode->m_bPointerShown = FALSE;
    EXPECT_FALSE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    // Drawing while hidden returns FALSE but still leaves no saved area behind, so the pointer
    // drawn before has been dealt with.
    EXPECT_FALSE(pMode->m_bPointerSaved);
    pMode->m_bPointerShown = TRUE;
    pMode->m_bPointerInside = FALSE;
    EXPECT_FALSE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    pMode->m_bPointerInside = TRUE;
    pMode->SetPointerCell(nullptr, 0, 0);
    EXPECT_FALSE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    SIZE size;
    // The size of the save area does not depend on the cell: it is reported even with no pointer
    // cell set.
    EXPECT_TRUE(pMode->GetPointerSaveSize(&size));
    EXPECT_EQ(size.cx, 256);
    EXPECT_EQ(size.cy, 64);
}

TEST_F(PointerTest, AtTheCornerTheSavedAreaIsClippedAndRestoredExactly) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    // The image starts one pixel up and left, at width - 3 and height - 2. Only 3 columns and 2
    // rows fit, so the saved rectangle must end at the screen's edges and not 8 and 6 pixels
    // further on.
    MoveTo(g_nScreenWidth - 2, g_nScreenHeight - 1);
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(pMode->m_rPointer.left, g_nScreenWidth - 3);
    EXPECT_EQ(pMode->m_rPointer.top, g_nScreenHeight - 2);
    EXPECT_EQ(pMode->m_rPointer.right, g_nScreenWidth);
    EXPECT_EQ(pMode->m_rPointer.bottom, g_nScreenHeight);
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, g_nScreenWidth - 1, g_nScreenHeight - 1), pMode->RGBToPixel(POINTER));
    // The next draw elsewhere puts the background back first.
    MoveTo(10, 10);
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, g_nScreenWidth - 1, g_nScreenHeight - 1),
              pMode->RGBToPixel(BACKGROUND));
}

TEST_F(PointerTest, ANumberIsDrawnDigitByDigitFromTheRight) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    SCellSource cDigits;
    cDigits.aPalette = TestPalette();
    for (int n = 0; n < 10; n++) cDigits.aFrames.push_back(FrameOf(3, 5, 0, 0, std::vector<uint8_t>(15, n + 2)));
    cDigits.aSequences = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
    // The digits come from a separate cell found by this name, with frame n holding digit n. It
    // must be added before the pointer is drawn with a number.
    AddCell("NUMBER", cDigits);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    pMode->SetPointerCell(&m_cell, 0, 12);
    MoveTo(100, 100);
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    // Width 8, centre 1: the offsets are at least 9.
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 109, 109), pMode->RGBToPixel(0x030303));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 104, 109), pMode->RGBToPixel(0x020202));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 99, 109), pMode->RGBToPixel(BACKGROUND));
    // With a number the saved area reaches 16 pixels past the hot spot.
    EXPECT_EQ(pMode->m_rPointer.right, 116);
    EXPECT_EQ(pMode->m_rPointer.bottom, 116);

    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    pMode->SetPointerCell(&m_cell, 0, 0);
    // The surface has just been filled afresh, so the area saved earlier is dropped instead of
    // being put back over it. The number 0 then draws no digit at all.
    pMode->m_bPointerSaved = FALSE;
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 109, 109), pMode->RGBToPixel(BACKGROUND));
}

TEST_F(PointerTest, WithoutDigitImagesTheNumberIsLeftOut) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    pMode->SetPointerCell(&m_cell, 0, 7);
    MoveTo(40, 40);
    m_pApp->m_bPointerCurrent = FALSE;
    // No digit cell was added in this test. The draw must still succeed and show the pointer
    // itself.
    EXPECT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 40, 40), pMode->RGBToPixel(POINTER));
}

TEST_F(PointerTest, RefreshDrawsOnTheShownFrameBetweenFrames) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    ASSERT_TRUE(pMode->Flip(FALSE));
    MoveTo(70, 80);
    m_pApp->m_bPointerCurrent = FALSE;
    // No flip follows, so the pointer has to appear on the front surface directly.
    EXPECT_TRUE(pMode->RefreshPointer());
    EXPECT_EQ(Front(pMode, 70, 80), pMode->RGBToPixel(POINTER));
    pMode->m_bPointerNoRefresh = TRUE;
    MoveTo(150, 80);
    m_pApp->m_bPointerCurrent = FALSE;
    // With refreshing turned off the call still reports TRUE, but nothing is drawn at the new
    // place.
    EXPECT_TRUE(pMode->RefreshPointer());
    EXPECT_EQ(Front(pMode, 150, 80), pMode->RGBToPixel(BACKGROUND));
}

}  // namespace

TEST_F(PointerTest, APointerBoundByNameIsTakenOnlyWhenItsAnimationExists) {
    CVidVnt* pMode = Start(TRUE);
    ASSERT_NE(pMode, nullptr);
    ASSERT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, BACKGROUND));
    CVidCell cell;
    // The name is checked before anything is changed: a failed call leaves both the old cell and
    // its number in place. A null cell is refused as well, even with a name that exists.
    EXPECT_FALSE(pMode->SetPointerRes(&cell, "NOSUCH", 1, 5));
    EXPECT_EQ(pMode->GetPointer(), &m_cell) << "the pointer stays as it was";
    EXPECT_EQ(pMode->GetPointerNumber(), 0);
    EXPECT_FALSE(pMode->SetPointerRes(nullptr, "PTRCELL", 0, 0));

    // Moves the cell off frame 0, so the later check proves that binding starts the animation
    // again.
    cell.SetFrame(3);
    ASSERT_TRUE(pMode->SetPointerRes(&cell, "PTRCELL", 1, 5));
    EXPECT_EQ(pMode->GetPointer(), &cell);
    EXPECT_EQ(pMode->GetPointerNumber(), 5);
    // The third argument of SetPointerRes ends up in this flag, the one that stops RefreshPointer
    // from drawing.
    EXPECT_EQ(pMode->m_bPointerNoRefresh, 1);
    EXPECT_EQ(cell.m_nCurrentFrame, 0);
    pMode->SetPointerCell(&cell, 0, 0);
    MoveTo(70, 70);
    m_pApp->m_bPointerCurrent = FALSE;
    ASSERT_TRUE(pMode->DrawPointer(CVIDVNT_SURFACE_BACK));
    EXPECT_EQ(Pixel(pMode, CVIDVNT_SURFACE_BACK, 70, 70), pMode->RGBToPixel(POINTER));
    // The mode must stop pointing at the local cell before it goes out of scope. The cell then
    // gives up its resource while the application still exists.
    pMode->SetPointerCell(&m_cell, 0, 0);
    cell.SetResRef(CResRef(), FALSE, FALSE);
}
