// A frame drawn while the start-up screen is active: the program's name in
// white at (30, 30) on black, presented.
#include "DisplayFixture.h"
#include "WinGdi.h"
#include "screens/VntScreenStartUp.h"

namespace {

using StartUpScreenTest = DisplayTest;

TEST_F(StartUpScreenTest, AFrameShowsTheNameInWhiteOnBlack) {
    StartGame();
    CKestraScreenDoor* pStartUp = m_pApp->GetScreen(KESTRA_SCREEN_STARTUP);
    ASSERT_EQ(pStartUp->m_pVidMode, m_pMode);
    FillBack(Rgb(90, 90, 90));
    DWORD nFrames = PlatformPresentedFrameCount();
    pStartUp->RenderScreen();
    EXPECT_EQ(PlatformPresentedFrameCount(), nFrames + 1);

    // White only inside a line of text that starts at (30, 30); black around it.
    const DWORD WHITE = Rgb(255, 255, 255);
    RECT rText = {0, 0, 0, 0};
    bool bAny = false;
    for (int y = 0; y < 80; y++) {
        for (int x = 0; x < 300; x++) {
            DWORD v = Pixel(x, y);
            ASSERT_TRUE(v == WHITE || v == 0) << x << "," << y << " holds " << std::hex << v;
            if (v != WHITE) continue;
            if (!bAny) SetRect(&rText, x, y, x + 1, y + 1);
            bAny = true;
            rText.left = std::min<LONG>(rText.left, x);
            rText.right = std::max<LONG>(rText.right, x + 1);
            rText.bottom = std::max<LONG>(rText.bottom, y + 1);
        }
    }
    ASSERT_TRUE(bAny) << "no text";
    EXPECT_GE(rText.left, 30);
    EXPECT_LE(rText.left, 33);
    EXPECT_GE(rText.top, 30);
    EXPECT_LE(rText.bottom, 30 + GDI_SYSTEM_FONT_HEIGHT);
    // Thirteen characters make a line several times wider than high.
    EXPECT_GT(rText.right - rText.left, 4 * (rText.bottom - rText.top));
    EXPECT_EQ(Pixel(300, 200), 0u);
}

}  // namespace
