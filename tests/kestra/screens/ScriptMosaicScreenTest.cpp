// The script mosaic screen drawn into a 32-bit back surface: its picture sits
// at (64, 0) left of the portrait column whatever the resolution.
#include "DisplayFixture.h"
#include "screens/VntScreenScriptMosaic.h"

namespace {

const DWORD PICTURE_EDGE = Rgb(20, 15, 10);  // SCRIPT frame
const DWORD PICTURE_BACK = Rgb(70, 50, 30);  // SCRIPT inside

class ScriptMosaicScreenTest : public DisplayTest, public testing::WithParamInterface<WORD> {};

TEST_P(ScriptMosaicScreenTest, ThePictureIsDrawnAtItsFixedPlace) {
    StartGame(GetParam());
    ASSERT_EQ(m_pApp->GetActiveScreen(), m_pApp->GetScreen(KESTRA_SCREEN_SCRIPT_MOSAIC));
    FillBack(0x00FF00FFu);
    m_pScreen->RenderScreen();
    EXPECT_EQ(Pixel(64, 0), PICTURE_EDGE);
    EXPECT_EQ(Pixel(63, 0), Rgb(255, 0, 255));
    EXPECT_EQ(Pixel(64 + 100, 100), PICTURE_BACK);
    EXPECT_EQ(Pixel(64 + 511, 479), PICTURE_EDGE);
}

TEST_P(ScriptMosaicScreenTest, ThePictureIsBoundWithoutABackgroundLoad) {
    StartGame(GetParam());
    CScreenScriptMosaic* pMosaic = dynamic_cast<CScreenScriptMosaic*>(m_pApp->GetScreen(KESTRA_SCREEN_SCRIPT_MOSAIC));
    ASSERT_NE(pMosaic, nullptr);
    EXPECT_FALSE(pMosaic->m_cPicture.m_resMosaic.IsRequested());
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScriptMosaicScreenTest, testing::Values(640, 1024));

}  // namespace
