// Bitmap fonts: the gradient palette, measuring, and drawing glyph by glyph
// into a locked buffer with the pen on the baseline.
#include "ImageTestSupport.h"
#include "video/TkVidFont.h"

namespace {

// Glyph rows of 'A' (5 by 10) and 'B' (4 by 10): coverage indices.
BYTE GlyphA(int x, int y) { return static_cast<BYTE>(x == 0 || x == 4 || y == 5 ? 255 : (x + y) % 3 == 0 ? 128 : 0); }
BYTE GlyphB(int x, int y) { return static_cast<BYTE>(x == 0 || y % 4 == 0 ? 200 : 0); }

class FontTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        SCellSource c;
        c.aPalette = PaletteOf({0x00FF00, 0x000000});
        c.aFrames.push_back(FrameOf(1, 10, 0, 0, std::vector<uint8_t>(10, 0)));
        c.aFrames.push_back(FrameOf(1, 14, 0, 0, std::vector<uint8_t>(14, 0)));
        std::vector<uint8_t> a, b;
        for (int y = 0; y < 10; y++) {
            for (int x = 0; x < 5; x++) a.push_back(GlyphA(x, y));
            for (int x = 0; x < 4; x++) b.push_back(GlyphB(x, y));
        }
        c.aFrames.push_back(FrameOf(5, 10, 0, 8, a));
        c.aFrames.push_back(FrameOf(4, 10, 0, 8, b));
        c.aSequences.assign(66, {});
        c.aSequences[0] = {0};
        c.aSequences[1] = {1};
        c.aSequences['A' - 1] = {2};
        c.aSequences['B' - 1] = {3};
        AddCell("TESTFONT", c);
        m_font.SetResRef("TESTFONT", FALSE, TRUE);
    }
    void TearDown() override {
        m_font.SetResRef(CResRef(), FALSE, FALSE);
        ImageTest::TearDown();
    }
    CVidFont m_font;
};

TEST_F(FontTest, TheGradientRunsFromBackgroundToForeground) {
    m_font.SetColor(0xFFFFFF, 0x000000);
    EXPECT_EQ(m_font.m_rgbGradient[0].m_nGreen, 255);
    EXPECT_EQ(m_font.m_rgbGradient[0].m_nRed, 0);
    EXPECT_EQ(m_font.m_rgbGradient[1].m_nRed, 0);
    EXPECT_EQ(m_font.m_rgbGradient[128].m_nGreen, 126);
    EXPECT_EQ(m_font.m_rgbGradient[255].m_nBlue, 252);
    EXPECT_TRUE(m_font.m_bPaletteOverride);
    m_font.SetColor(0x000000, 0xFFFFFF);
    EXPECT_EQ(m_font.m_rgbGradient[1].m_nRed, 254);
    EXPECT_EQ(m_font.m_rgbGradient[255].m_nRed, 2);
    // The same colours again do not rebuild it; forcing does.
    m_font.m_rgbGradient[9].m_nRed = 77;
    m_font.SetColor(0x000000, 0xFFFFFF);
    EXPECT_EQ(m_font.m_rgbGradient[9].m_nRed, 77);
    m_font.SetColor(0x000000, 0xFFFFFF, TRUE);
    EXPECT_NE(m_font.m_rgbGradient[9].m_nRed, 77);
}

TEST_F(FontTest, TextIsMeasuredGlyphByGlyph) {
    EXPECT_EQ(m_font.GetTextWidth("AB", FALSE), 9);
    EXPECT_EQ(m_font.GetTextWidth("", FALSE), 0);
    EXPECT_EQ(m_font.GetTextWidth("A\x01"
                                  "A",
                                  FALSE),
              11);
    // A character the font has no glyph for takes no room.
    EXPECT_EQ(m_font.GetTextWidth("AZ", FALSE), 5);
    EXPECT_EQ(m_font.GetBaseline(FALSE), 10);
    EXPECT_EQ(m_font.GetLineHeight(FALSE), 14);
    ASSERT_TRUE(m_font.DemandGlyphs());
    EXPECT_EQ(m_font.GetTextWidth("BB", TRUE), 8);
    m_font.ReleaseGlyphs();
    EXPECT_EQ(m_font.GetResCell()->GetDemands(), 0);
}

TEST_F(FontTest, APieceOfATextIsMeasuredWhereItLies) {
    struct Case {
        const char* szText;
        int nAt;
        int nLength;
        BOOL bDoubleByte;
        int nWidth;
    };
    const Case aCases[] = {
        {"xABx", 1, 2, FALSE, 9},
        {"AB", 0, 1, FALSE, 5},
        {"AB", 0, 0, FALSE, 0},
        // A zero byte ends the text.
        {"A\0B", 0, 3, FALSE, 5},
        // A byte without a glyph takes no room; read as a lead byte it takes
        // the next byte along, but never one past the piece.
        {"A\x81"
         "A",
         0, 3, FALSE, 10},
        {"A\x81"
         "A",
         0, 3, TRUE, 5},
        {"A\x81"
         "A",
         0, 2, TRUE, 5},
        {"A\x81"
         "AB",
         2, 2, TRUE, 9},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.szText + c.nAt, static_cast<size_t>(c.nLength)));
        m_pApp->m_bDBCS = c.bDoubleByte;
        EXPECT_EQ(m_font.GetTextWidth(c.szText + c.nAt, c.nLength, FALSE), c.nWidth);
        EXPECT_EQ(m_font.GetTextWidth(CString(c.szText + c.nAt, c.nLength), FALSE), c.nWidth);
    }
    m_pApp->m_bDBCS = FALSE;
    // Double size doubles every glyph.
    m_font.SetResRef("TESTFONT", TRUE, TRUE);
    const char* szText = "xABx";
    EXPECT_EQ(m_font.GetTextWidth(szText + 1, 2, FALSE), 18);
    EXPECT_EQ(m_font.GetTextWidth("AB", FALSE), 18);
}

class FontDrawTest : public FontTest, public ::testing::WithParamInterface<int> {};

TEST_P(FontDrawTest, GlyphsAreDrawnOnTheBaselineInTheirColour) {
    CVidVnt* pMode = Start(AllDepths()[GetParam()]);
    ASSERT_NE(pMode, nullptr);
    m_font.SetColor(0x40FFC0, 0x000000);
    auto colour = [&](BYTE n) {
        const CVidPalEntry& e = m_font.m_rgbGradient[n];
        return pMode->RGBToPixel(e.m_nRed | (e.m_nGreen << 8) | (e.m_nBlue << 16));
    };
    const DWORD nBack = pMode->RGBToPixel(0x101010);
    const RECT rArea = {0, 0, 20, 14};
    auto draw = [&](const char* szText, int x, int y, RECT rClip) {
        EXPECT_TRUE(pMode->FillSurface(CVIDVNT_SURFACE_BACK, 0x101010));
        EXPECT_TRUE(pMode->LockBackSurface(rArea));
        EXPECT_TRUE(pMode->RenderTextOnBack(&m_font, szText, x, y, rClip, 0, FALSE));
        pMode->UnlockBackSurface();
        return Pixels(pMode, CVIDVNT_SURFACE_BACK, rArea);
    };
    // Pen at (3, 9): 'A' from (3, 1), 'B' from (8, 1).
    std::vector<DWORD> a = draw("AB", 3, 9, rArea);
    for (int y = 0; y < 14; y++) {
        for (int x = 0; x < 20; x++) {
            DWORD nWant = nBack;
            int gy = y - 1;
            if (gy >= 0 && gy < 10 && x >= 3 && x < 8 && GlyphA(x - 3, gy) != 0) nWant = colour(GlyphA(x - 3, gy));
            if (gy >= 0 && gy < 10 && x >= 8 && x < 12 && GlyphB(x - 8, gy) != 0) nWant = colour(GlyphB(x - 8, gy));
            ASSERT_EQ(a[y * 20 + x], nWant) << x << "," << y;
        }
    }
    // A pen above the glyphs' tops: their top rows are cut, the rest start at row 0.
    a = draw("A", 0, 4, rArea);
    for (int x = 0; x < 5; x++) EXPECT_EQ(a[x], GlyphA(x, 4) != 0 ? colour(GlyphA(x, 4)) : nBack) << x;
    // A glyph outside the clip still moves the pen.
    a = draw("AB", 3, 9, {8, 0, 20, 14});
    EXPECT_EQ(a[1 * 20 + 3], nBack);
    EXPECT_EQ(a[1 * 20 + 8], colour(GlyphB(0, 0)));
    // Nothing to draw is no failure.
    a = draw("", 3, 9, rArea);
    EXPECT_EQ(a[1 * 20 + 3], nBack);
    EXPECT_EQ(m_font.GetResCell()->GetDemands(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, FontDrawTest, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
    return std::string("Depth") + AllDepths()[info.param].m_szName;
});

}  // namespace
