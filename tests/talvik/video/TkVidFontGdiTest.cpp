// Fonts drawn through a named system face: sized from the code-1 glyph,
// measured and drawn through the back surface's device context, coloured by
// the foreground, the font's default colour, brightness and tint.
#include <string>

#include "ImageTestSupport.h"
#include "video/TkVidFont.h"

namespace {

const char FACE[] = "DejaVu Sans";

class FontGdiTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        AddFont("STONESML");
        AddFont("TESTFONT");
        m_pApp->m_sFontName = FACE;
    }
    void TearDown() override {
        m_font.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    // A bitmap font whose baseline glyph is 13 high and line glyph 16.
    void AddFont(const char* szName) {
        SCellSource c;
        c.aPalette = PaletteOf({0x00FF00, 0x000000});
        c.aFrames.push_back(FrameOf(1, 13, 0, 0, std::vector<uint8_t>(13, 0)));
        c.aFrames.push_back(FrameOf(1, 16, 0, 0, std::vector<uint8_t>(16, 0)));
        c.aSequences.assign(2, {});
        c.aSequences[0] = {0};
        c.aSequences[1] = {1};
        AddCell(szName, c);
    }

    // Fills the back surface, draws "HHHH" with the pen at (x, y) and
    // answers the pixels of a 60 by 30 area.
    std::vector<DWORD> Draw(CVidVnt* pMode, int x, int y, const RECT& rClip, DWORD dwFlags, int* pResult) {
        EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x101010));
        *pResult = m_font.RenderTextGdi(CVIDVNT_SURFACE_BACK, "HHHH", x, y, rClip, dwFlags, FALSE);
        return Pixels(pMode, CVIDVNT_SURFACE_BACK, {0, 0, 60, 30});
    }

    // Every pixel is the background or the text colour, inside the clip; the
    // lowest text row, or -1 when nothing was drawn.
    static int CheckText(CVidVnt* pMode, const std::vector<DWORD>& a, DWORD rgb, const RECT& rClip) {
        const DWORD nBack = pMode->RGBToPixel(0x101010);
        const DWORD nText = pMode->RGBToPixel(rgb);
        int nLowest = -1;
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 60; x++) {
                DWORD v = a[y * 60 + x];
                if (v == nBack) continue;
                EXPECT_EQ(v, nText) << x << "," << y;
                EXPECT_TRUE(x >= rClip.left && x < rClip.right && y >= rClip.top && y < rClip.bottom) << x << "," << y;
                nLowest = y;
            }
        }
        return nLowest;
    }

    CVidFont m_font;
};

TEST_F(FontGdiTest, TheFaceIsSizedFromTheBaselineGlyphAndMeasuresTheText) {
    m_font.SetResRef("TESTFONT", FALSE, TRUE);
    // No video mode yet: nothing to measure or draw through.
    RECT rAll = {0, 0, 60, 30};
    EXPECT_EQ(m_font.RenderTextGdi(CVIDVNT_SURFACE_BACK, "H", 0, 20, rAll, 0, FALSE), -1);
    EXPECT_EQ(m_font.GetTextWidth("H", FALSE), -1);

    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    m_font.SetResRef("TESTFONT", FALSE, TRUE);

    // The same face made by hand at the code-1 glyph's height.
    HFONT hFont = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, FACE);
    ASSERT_NE(hFont, nullptr);
    IDirectDrawSurface* pBack = pMode->GetSurface(CVIDVNT_SURFACE_BACK);
    HDC hDC = nullptr;
    ASSERT_EQ(pBack->GetDC(&hDC), DD_OK);
    SelectObject(hDC, hFont);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(hDC, &tm));
    SIZE size = {0, 0};
    ASSERT_TRUE(GetTextExtentPoint32A(hDC, "Hello", 5, &size));
    SelectObject(hDC, nullptr);
    ASSERT_EQ(pBack->ReleaseDC(hDC), DD_OK);
    DeleteObject(hFont);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);

    EXPECT_EQ(m_font.GetBaseline(FALSE), tm.tmAscent);
    EXPECT_EQ(m_font.GetLineHeight(FALSE), tm.tmHeight);
    EXPECT_EQ(m_font.m_nBaselineGdi, tm.tmHeight - tm.tmDescent);
    EXPECT_EQ(m_font.GetTextWidth("", FALSE), 0);
    EXPECT_EQ(m_font.GetTextWidth("Hello", FALSE), size.cx);
    EXPECT_GT(m_font.GetTextWidth("Hello", FALSE), m_font.GetTextWidth("Hell", FALSE));

    // The face takes its colour at draw time: no gradient is built.
    m_font.SetColor(0xFFFFFF, 0x000000);
    EXPECT_EQ(m_font.m_rgbGradient[255].m_nRed, 0);
    EXPECT_FALSE(m_font.m_bPaletteOverride);

    // Rebinding forgets the metrics; without a face the glyphs answer.
    m_font.SetResRef("STONESML", FALSE, TRUE);
    EXPECT_EQ(m_font.m_nBaselineGdi, -1);
    m_pApp->m_sFontName.Empty();
    EXPECT_EQ(m_font.GetBaseline(FALSE), 13);
    EXPECT_EQ(m_font.GetLineHeight(FALSE), 16);
}

class FontGdiDepthTest : public FontGdiTest, public ::testing::WithParamInterface<int> {};

TEST_P(FontGdiDepthTest, AnUncolouredFontIsDrawnInItsDefaultColourOnTheBaseline) {
    CVidVnt* pMode = Start(AllDepths()[GetParam()]);
    ASSERT_NE(pMode, nullptr);
    ASSERT_EQ(pMode->m_nBrightness, 0);
    ASSERT_EQ(pMode->m_nGamma, 0);
    m_font.SetResRef("STONESML", FALSE, TRUE);
    const RECT rClip = {5, 2, 40, 28};
    int nResult = 0;
    std::vector<DWORD> a = Draw(pMode, 2, 20, rClip, 0, &nResult);
    EXPECT_EQ(nResult, 1);
    ASSERT_EQ(a.size(), 60u * 30u);
    EXPECT_EQ(CheckText(pMode, a, 0x007DBE, rClip), 19);
    // The surface is free again.
    EXPECT_EQ(pMode->GetSurface(CVIDVNT_SURFACE_BACK)->IsLost(), DD_OK);
    DDSURFACEDESC d;
    ASSERT_TRUE(pMode->LockSurface(CVIDVNT_SURFACE_BACK, &d, nullptr));
    pMode->UnlockSurface(CVIDVNT_SURFACE_BACK, d.lpSurface);
}

// The video mode's text routine draws while it holds the back surface's lock,
// so the system font goes into the locked pixels in the mode's own format.
TEST_P(FontGdiDepthTest, TheModesTextRoutineDrawsWithTheFaceIntoTheLockedSurface) {
    CVidVnt* pMode = Start(AllDepths()[GetParam()]);
    ASSERT_NE(pMode, nullptr);
    m_font.SetResRef("STONESML", FALSE, TRUE);
    EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x101010));
    const RECT rLock = {0, 0, 60, 30};
    const RECT rClip = {5, 2, 40, 28};
    ASSERT_TRUE(pMode->LockBackSurface(rLock));
    EXPECT_TRUE(pMode->RenderTextOnBack(&m_font, "HHHH", 2, 20, rClip, 0, FALSE));
    pMode->UnlockBackSurface();
    EXPECT_EQ(CheckText(pMode, Pixels(pMode, CVIDVNT_SURFACE_BACK, rLock), 0x007DBE, rClip), 19);
}

INSTANTIATE_TEST_SUITE_P(Depths, FontGdiDepthTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("Depth") + AllDepths()[info.param].m_szName;
                         });

TEST_F(FontGdiTest, TheColourComesFromForegroundDefaultBrightnessAndTint) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    struct CCase {
        const char* m_szFont;
        DWORD m_rgbForeground, m_rgbBackground;
        DWORD m_dwFlags;
        DWORD m_rgbTint;
        BYTE m_nBrightness;
        DWORD m_rgbExpected;
    };
    const CCase CASES[] = {
        {"TESTFONT", 0x123456, 0x123456, 0, 0xFFFFFF, 0, 0xFFFFFF},
        {"STONESML", 0x0000FF, 0x000000, 0, 0xFFFFFF, 0, 0x0000FF},
        {"STONESML", 0x0000FF, 0x000000, 0, 0x000000, 0, 0x0000FF},
        {"TESTFONT", 0xFFFFFF, 0x000000, 0x20000, 0x804020, 0, 0x7F3F1F},
        {"TESTFONT", 0x000000, 0x010101, 0, 0xFFFFFF, 128, 0x818181},
    };
    const RECT rClip = {0, 0, 60, 30};
    for (const CCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.m_szFont << " " << std::hex << c.m_rgbForeground);
        m_font.SetResRef(c.m_szFont, FALSE, TRUE);
        m_font.SetColor(c.m_rgbForeground, c.m_rgbBackground);
        m_font.SetTintColor(c.m_rgbTint);
        pMode->m_nBrightness = c.m_nBrightness;
        int nResult = 0;
        std::vector<DWORD> a = Draw(pMode, 3, 20, rClip, c.m_dwFlags, &nResult);
        EXPECT_EQ(nResult, 1);
        ASSERT_EQ(a.size(), 60u * 30u);
        EXPECT_EQ(CheckText(pMode, a, c.m_rgbExpected, rClip), 19);
    }
    pMode->m_nBrightness = 0;
}

TEST_F(FontGdiTest, ALockedSurfaceRefusesItsContextAndNothingIsDrawn) {
    CVidVnt* pMode = Start(AllDepths()[3]);
    ASSERT_NE(pMode, nullptr);
    m_font.SetResRef("STONESML", FALSE, TRUE);
    EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x101010));
    const RECT rClip = {0, 0, 60, 30};
    ASSERT_TRUE(pMode->LockBackSurface(rClip));
    EXPECT_EQ(m_font.RenderTextGdi(CVIDVNT_SURFACE_BACK, "HHHH", 3, 20, rClip, 0, FALSE), 0);
    EXPECT_EQ(m_font.GetTextWidth("HHHH", FALSE), 0);
    pMode->UnlockBackSurface();
    EXPECT_EQ(CheckText(pMode, Pixels(pMode, CVIDVNT_SURFACE_BACK, rClip), 0x007DBE, rClip), -1);
    // Once free, the same font draws.
    int nResult = 0;
    std::vector<DWORD> a = Draw(pMode, 3, 20, rClip, 0, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(CheckText(pMode, a, 0x007DBE, rClip), 19);
}

}  // namespace
