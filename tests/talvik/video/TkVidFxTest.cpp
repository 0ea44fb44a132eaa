// The FX surface protocol: prepare, lock, draw, unlock (optionally clearing an
// area back to the key), copy back; mirrored copies cut on the right sides.
#include "ImageTestSupport.h"
#include "video/image/TkVidCell.h"

namespace {

const DWORD BACKGROUND = 0x336699;

class FxTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        SCellSource c;
        c.aPalette = PaletteOf({0x00FF00, 0x000000, 0xFFFFFF, 0x0000FF});
        // 8 by 6: white, with a red left column to show mirroring.
        std::vector<uint8_t> a(48, 2);
        for (int y = 0; y < 6; y++) a[y * 8] = 3;
        c.aFrames.push_back(FrameOf(8, 6, 0, 0, a));
        c.aSequences = {{0}};
        AddCell("SPARK", c);
        m_cell.SetResRef("SPARK", FALSE, TRUE);
    }
    void TearDown() override {
        m_cell.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    // A background that shows where each pixel came from.
    void Paint(CVidVnt* pMode) {
        for (int y = 0; y < 40; y++) {
            RECT r = {0, y, 60, y + 1};
            pMode->FillRect(CVIDVNT_SURFACE_BACK, BACKGROUND + static_cast<DWORD>(y * 3), 0, &r);
        }
        for (int x = 0; x < 60; x += 7) {
            RECT r = {x, 0, x + 1, 40};
            pMode->FillRect(CVIDVNT_SURFACE_BACK, 0x202020 + static_cast<DWORD>(x), 0, &r);
        }
    }
    CVidCell m_cell;
};

// An object drawn in fog hands the unlock a part of its image: that part
// comes out dithered, its pixels with an odd column plus row showing the
// background (the part's corners are both inside).
TEST_F(FxTest, AKeyedOutPartShowsTheBackgroundAtEveryOtherPixel) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    Paint(pMode);
    std::vector<DWORD> aBefore = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 60, 40});
    const RECT rFx = {0, 0, 8, 6};
    const RECT rClip = {0, 0, 320, 240};
    // The image's reference point (2, 1) goes to (22, 11): its corner to (20, 10).
    ASSERT_TRUE(pMode->PrepareFxSurface(rFx, CVIDCELL_FXPREP_CLEARFILL, {22, 11}, {2, 1}, rClip));
    ASSERT_TRUE(pMode->LockFxSurface(rFx, 0));
    EXPECT_NE(pMode->GetLockedPitch(), 0);
    m_cell.ConvertPalette(0);
    ASSERT_TRUE(pMode->RenderCellOnFx(&m_cell, 0, 0, rFx, FALSE, 0));
    RECT rClear = {0, 0, 2, 2};
    ASSERT_TRUE(pMode->UnlockFxSurface(0, &rClear, 0));
    EXPECT_EQ(pMode->GetLockedPitch(), 0);
    ASSERT_TRUE(pMode->BltFxToBack(rFx, 22, 11, 2, 1, rClip, 0));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 60, 40});
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 60; x++) {
            int u = x - 20, v = y - 10;
            DWORD nWant = aBefore[y * 60 + x];
            const BOOL bKeyed = u <= 2 && v <= 2 && (u + v) % 2 == 1;
            if (u >= 0 && u < 8 && v >= 0 && v < 6 && !bKeyed) {
                nWant = pMode->RGBToPixel(u == 0 ? 0x0000FF : 0xFFFFFF);
            }
            ASSERT_EQ(a[y * 60 + x], nWant) << x << "," << y;
        }
    }
}

TEST_F(FxTest, AMirroredImagePastTheClipIsCutOnTheRightSides) {
    CVidVnt* pMode = Start(AllDepths()[0]);
    ASSERT_NE(pMode, nullptr);
    Paint(pMode);
    std::vector<DWORD> aBefore = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 60, 40});
    const RECT rFx = {0, 0, 8, 6};
    // The image's corner at (8, 10); the clip starts at (11, 12).
    const RECT rClip = {11, 12, 320, 240};
    const DWORD dwFlags = CVIDCELL_MIRROR_X;
    // Reference (2, 1) mirrors to (6, 1): the target (14, 11) puts the corner at (8, 10).
    ASSERT_TRUE(pMode->PrepareFxSurface(rFx, CVIDCELL_FXPREP_COPYFROMBACK | dwFlags, {14, 11}, {2, 1}, rClip));
    ASSERT_TRUE(pMode->LockFxSurface(rFx, dwFlags));
    // Only the left half of the image is drawn: the background copied in shows elsewhere.
    m_cell.ConvertPalette(0);
    ASSERT_TRUE(pMode->RenderCellOnFx(&m_cell, 0, 0, {0, 0, 4, 6}, FALSE, 0));
    ASSERT_TRUE(pMode->UnlockFxSurface(dwFlags, nullptr, 0));
    ASSERT_TRUE(pMode->BltFxToBack(rFx, 14, 11, 2, 1, rClip, dwFlags));
    std::vector<DWORD> a = Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 60, 40});
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 60; x++) {
            DWORD nWant = aBefore[y * 60 + x];
            int u = 7 - (x - 8), v = y - 10;
            bool bImage = x >= 8 && x < 16 && v >= 0 && v < 6 && u < 4;
            if (bImage && x >= rClip.left && y >= rClip.top) nWant = pMode->RGBToPixel(u == 0 ? 0x0000FF : 0xFFFFFF);
            ASSERT_EQ(a[y * 60 + x], nWant) << x << "," << y;
        }
    }
    // Wholly outside the clip: nothing happens, and that is no failure.
    EXPECT_TRUE(pMode->BltFxToBack(rFx, 300, 200, 0, 0, {0, 0, 50, 50}, 0));
}

}  // namespace
