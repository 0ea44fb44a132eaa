// The picture display in place of the area: its text, drawn into a 32-bit
// back surface with the sample data's font, is wrapped to the view's width
// and centred in the view.
#include "DisplayFixture.h"
#include "areas/Vantorel.h"
#include "areas/VisibilityMap.h"
#include "video/TkVidFont.h"

namespace {

using VantorelPictureTest = DisplayTest;

TEST_F(VantorelPictureTest, ItsTextIsWrappedAndCentredInTheView) {
    StartGame();
    ASSERT_TRUE(m_pApp->m_cTlkTable.CreateOverride(PathOf("default.toh").c_str(), PathOf("default.tot").c_str()));
    const DWORD nText = 3000001;
    STR_RES cText;
    cText.szText =
        "The old gate stands open at last, and the road beyond it runs down through the hills toward the river and "
        "the sleeping town below.";
    m_pApp->m_cTlkTable.AddOverride(nText, cText);
    CVidFont cFont;
    cFont.SetResRef(CResRef("VIRAZO"), FALSE, FALSE);
    const int nLineHeight = cFont.GetLineHeight(FALSE);
    ASSERT_GT(nLineHeight, 0);
    ASSERT_GT(cFont.GetTextWidth(cText.szText, FALSE), 640) << "a text longer than the view is wide";

    CVantorel cView;
    CVisibilityMap cVisibility;
    cView.m_rViewport = {0, 0, 640, 400};
    cView.ShowPicture(CResRef(), static_cast<LONG>(nText), -1);
    FillBack(Rgb(0, 0, 0));
    EXPECT_EQ(cView.Render(m_pMode, CVIDVNT_SURFACE_BACK, 0, &cVisibility), 2);

    const RECT r = Ink(RECT{0, 0, 640, 400});
    ASSERT_NE(r.left, -1) << "the text is drawn";
    EXPECT_GT(r.bottom - r.top, nLineHeight) << "more than one line";
    EXPECT_NEAR((r.left + r.right) / 2, 320, 8);
    EXPECT_NEAR((r.top + r.bottom) / 2, 200, nLineHeight / 2);
    EXPECT_LT(Ink(RECT{0, 0, 640, 100}).left, 0) << "nothing near the top";
}

}  // namespace
