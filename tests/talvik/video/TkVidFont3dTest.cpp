// Font glyph textures of the OpenGL road: shared entries and their reference
// counts, the twelve texture slots and the fall-back past them, glyphs that
// continue in the next texture, clipping, the list emptied under registered
// fonts, and text compared with the software road.
#include <memory>

#include "GLTestSupport.h"
#include "video/TkVidFont.h"
#include "video/TkVidFont3d.h"

namespace {

DWORD Rgb(DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); }

// Coverage of glyph g at (x, y): solid strokes and some half-covered pixels.
BYTE Coverage(int g, int x, int y, int w) {
    if (x == 0 || x == w - 2 || y == 2 + g % 5) return 255;
    if ((x + y + g) % 4 == 0) return 128;
    return 0;
}

// A font of nGlyphs glyphs (codes 3 on), each nWidth wide: glyph 0 (code 1)
// is as high as the baseline lies below a line's top, glyph 1 (code 2) as high
// as a line.
SCellSource FontSource(int nGlyphs, int nWidth, int nBaseline, int nLineHeight) {
    SCellSource c;
    std::vector<DWORD> aPalette = {0x00FF00};
    for (DWORD i = 1; i < 256; i++) aPalette.push_back(Rgb(i, i, i));
    c.aPalette = PaletteOf(aPalette);
    c.aFrames.push_back(FrameOf(1, nBaseline, 0, 0, std::vector<uint8_t>(static_cast<size_t>(nBaseline), 0)));
    c.aFrames.push_back(FrameOf(1, nLineHeight, 0, 0, std::vector<uint8_t>(static_cast<size_t>(nLineHeight), 0)));
    c.aSequences = {{0}, {1}};
    for (int g = 0; g < nGlyphs; g++) {
        const int h = nBaseline + 2;
        std::vector<uint8_t> a;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < nWidth; x++) a.push_back(Coverage(g, x, y, nWidth));
        }
        c.aFrames.push_back(FrameOf(nWidth, h, 0, nBaseline, a));
        c.aSequences.push_back({static_cast<int>(c.aFrames.size()) - 1});
    }
    return c;
}

// The text of glyphs g0, g0 + 1, ...: code g + 3 draws glyph g of the source.
CString Glyphs(int g0, int n) {
    CString s;
    for (int i = 0; i < n; i++) s += static_cast<char>(g0 + i + 3);
    return s;
}

class Font3dTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        AddCell("TEXTFONT", FontSource(40, 7, 10, 14));
    }
    void TearDown() override {
        m_lFonts.clear();
        GLTest::TearDown();
    }
    CVidFont& NewFont(const char* szName) {
        m_lFonts.push_back(std::make_unique<CVidFont>());
        m_lFonts.back()->SetResRef(szName, FALSE, TRUE);
        return *m_lFonts.back();
    }
    static CVidFont3dEntry Entry(const char* szName) {
        CVidFont3dEntry e{};
        EXPECT_TRUE(VidFont3dFindEntry(CResRef(szName), &e)) << szName;
        return e;
    }

    // Text over a plain background on both roads; the font's colours give its
    // gradient on the software road (whose top stays a step or four short of
    // the foreground).
    void CompareText(const std::function<void(CVidVnt*, CVidFont&)>& fnText, BOOL bRegister, int nTolerance) {
        CompareRoads(
            [&](CVidVnt* pMode) {
                pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(20, 40, 80), 0, nullptr);
                CVidFont cFont;
                cFont.SetResRef("TEXTFONT", FALSE, TRUE);
                if (bRegister) cFont.RegisterFont3d();
                cFont.SetColor(Rgb(255, 230, 120), Rgb(20, 40, 80));
                RECT rLock = Screen();
                ASSERT_TRUE(pMode->LockBackSurface(rLock));
                fnText(pMode, cFont);
                pMode->UnlockBackSurface();
            },
            nTolerance);
        const DWORD nBackground = 0x142850;
        EXPECT_LT(std::count(m_cGL.m_aPixels.begin(), m_cGL.m_aPixels.end(), nBackground),
                  static_cast<std::ptrdiff_t>(m_cGL.m_aPixels.size()) - 200);
    }

    std::vector<std::unique_ptr<CVidFont>> m_lFonts;
};

TEST_F(Font3dTest, TextFromGlyphTexturesMatchesTheSoftwareRoad) {
    CompareText(
        [](CVidVnt* pMode, CVidFont& cFont) {
            const RECT rAll = Screen();
            pMode->RenderTextOnBack(&cFont, Glyphs(0, 30), 10, 30, rAll, 0, FALSE);
            pMode->RenderTextOnBack(&cFont, Glyphs(5, 20) + "\x01" + Glyphs(30, 10), 20, 60, rAll, 0, FALSE);
            // Starting left of the clip and cut by all its edges.
            RECT rClip = {40, 84, 150, 92};
            pMode->RenderTextOnBack(&cFont, Glyphs(0, 40), 3, 94, rClip, 0, FALSE);
            // A character the font has no glyph for moves nothing.
            pMode->RenderTextOnBack(&cFont, Glyphs(0, 3) + "\xF0" + Glyphs(3, 3), 200, 120, rAll, 0, FALSE);
        },
        TRUE, 3);
    EXPECT_EQ(VidFont3dEntryCount(), 0);
}

TEST_F(Font3dTest, AnUnregisteredFontDrawsGlyphByGlyphLikeTheSoftwareRoad) {
    CompareText(
        [](CVidVnt* pMode, CVidFont& cFont) {
            pMode->RenderTextOnBack(&cFont, Glyphs(0, 30), 10, 30, Screen(), 0, FALSE);
            RECT rClip = {40, 84, 150, 92};
            pMode->RenderTextOnBack(&cFont, Glyphs(0, 40), 3, 94, rClip, 0, FALSE);
        },
        FALSE, 1);
}

TEST_F(Font3dTest, FontsOfOneResourceShareAnEntryUntilTheLastLetsGo) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    const int nModeFonts = VidFont3dEntryCount();
    CVidFont& a = NewFont("TEXTFONT");
    CVidFont& b = NewFont("TEXTFONT");
    EXPECT_EQ(a.RegisterFont3d(), 1);
    EXPECT_EQ(b.RegisterFont3d(), 3);
    EXPECT_EQ(Entry("TEXTFONT").m_nReferences, 2);
    EXPECT_EQ(a.PrepareFont3d(FALSE), 1);
    // Registered already: preparing builds nothing.
    EXPECT_FALSE(Entry("TEXTFONT").m_bLoaded);
    ASSERT_EQ(a.RenderString3d(Glyphs(0, 5), 10, 20, Screen(), 0, FALSE), 1);
    CVidFont3dEntry e = Entry("TEXTFONT");
    ASSERT_TRUE(e.m_bLoaded);
    const int nSlots = VidFont3dSlotsUsed();
    EXPECT_EQ(e.m_aTextures[0] % 8, 788 % 8);
    EXPECT_GE(e.m_aTextures[0], VIDGL_TEXTURE_FIRST_GLYPH);
    a.UnregisterFont3d();
    EXPECT_EQ(a.m_posFont3d, 0u);
    EXPECT_EQ(Entry("TEXTFONT").m_nReferences, 1);
    EXPECT_EQ(pMode->GetDeferredTextureCount(), 0);
    b.UnregisterFont3d();
    EXPECT_FALSE(VidFont3dFindEntry(CResRef("TEXTFONT"), nullptr));
    EXPECT_EQ(VidFont3dEntryCount(), nModeFonts);
    EXPECT_EQ(VidFont3dSlotsUsed(), nSlots - 1);
    EXPECT_EQ(pMode->GetDeferredTextureCount(), 1);
    pMode->FlushTextureDeletes();
    EXPECT_EQ(pMode->GetDeferredTextureCount(), 0);
    EXPECT_FALSE(glsEntry.glIsTexture(static_cast<GLuint>(e.m_aTextures[0])));
}

TEST_F(Font3dTest, PastTwelveBuiltFontsTheThirteenthDrawsGlyphByGlyph) {
    for (int i = 0; i < 13; i++) AddCell("FONT" + std::to_string(i), FontSource(8, 6, 9, 12));
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    // The mode's own font is registered but not built: every slot is free.
    EXPECT_EQ(VidFont3dSlotsUsed(), 0);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(NewFont(("FONT" + std::to_string(i)).c_str()).PrepareFont3d(FALSE), 1) << i;
    }
    EXPECT_EQ(VidFont3dSlotsUsed(), 12);
    CVidFont& cThirteenth = NewFont("FONT12");
    EXPECT_EQ(cThirteenth.PrepareFont3d(FALSE), 0);
    EXPECT_FALSE(VidFont3dFindEntry(CResRef("FONT12"), nullptr));
    // Its text still shows.
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    cThirteenth.SetColor(0xFFFFFF, 0);
    EXPECT_EQ(cThirteenth.RenderString3d(Glyphs(0, 8), 10, 20, Screen(), 0, FALSE), 1);
    CFrame f = ReadGL(Screen());
    EXPECT_LT(std::count(f.m_aPixels.begin(), f.m_aPixels.end(), 0u),
              static_cast<std::ptrdiff_t>(f.m_aPixels.size()) - 20);
    // A slot given back serves the next font.
    m_lFonts[0]->UnregisterFont3d();
    EXPECT_EQ(cThirteenth.PrepareFont3d(FALSE), 1);
    EXPECT_TRUE(Entry("FONT12").m_bLoaded);
}

TEST_F(Font3dTest, GlyphsThatDoNotFitATextureContinueInTheNext) {
    // The two metric glyphs are a pixel wide, the others 60: six glyphs in the
    // first row, four in each further one; lines of 40 with the baseline 30:
    // six rows fit 256 pixels, so the first texture holds glyphs 0 to 25.
    AddCell("WIDEFONT", FontSource(30, 60, 30, 40));
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVidFont& cFont = NewFont("WIDEFONT");
    ASSERT_EQ(cFont.PrepareFont3d(FALSE), 1);
    CVidFont3dEntry e = Entry("WIDEFONT");
    // Glyph g draws code g + 1: glyphs 0 and 1 are the font's metrics.
    EXPECT_EQ(e.m_nGlyphCount, 32);
    EXPECT_EQ(e.m_aLastGlyph[0], 25);
    EXPECT_EQ(e.m_aLastGlyph[1], CVIDFONT3D_ALL_GLYPHS);
    EXPECT_EQ(e.m_aTextures[1], e.m_aTextures[0] + 1);
    EXPECT_EQ(e.m_aTextures[2], -1);
    EXPECT_EQ(e.m_lPositions[26].x, 0);
    EXPECT_EQ(e.m_lPositions[26].y, 0);
    EXPECT_EQ(e.m_lPositions[25].x, 180);
    EXPECT_EQ(e.m_lPositions[25].y, 200);
    EXPECT_EQ(e.m_lPositions[5].x, 182);
    EXPECT_EQ(e.m_lPositions[6].y, 40);
    EXPECT_EQ(e.m_nLineHeight, 40);
    EXPECT_EQ(e.m_nBaseline, 30);
}

TEST_F(Font3dTest, TextAcrossTwoTexturesMatchesTheSoftwareRoad) {
    AddCell("WIDEFONT", FontSource(30, 60, 30, 40));
    g_nScreenWidth = 640;
    CompareRoads(
        [](CVidVnt* pMode) {
            pMode->FillRect(CVIDVNT_SURFACE_BACK, Rgb(20, 40, 80), 0, nullptr);
            CVidFont cFont;
            cFont.SetResRef("WIDEFONT", FALSE, TRUE);
            cFont.RegisterFont3d();
            cFont.SetColor(Rgb(255, 255, 255), Rgb(20, 40, 80));
            ASSERT_TRUE(pMode->LockBackSurface(Screen()));
            // Glyphs 22 to 25 lie in the first texture, 26 to 31 in the second.
            pMode->RenderTextOnBack(&cFont, Glyphs(20, 10), 5, 50, Screen(), 0, FALSE);
            pMode->UnlockBackSurface();
        },
        4);
}

TEST_F(Font3dTest, AfterTheListIsEmptiedAStalePositionGivesNothingBack) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVidFont& a = NewFont("TEXTFONT");
    ASSERT_EQ(a.PrepareFont3d(FALSE), 1);
    CVidFont::FreeAllFonts3d();
    EXPECT_EQ(VidFont3dEntryCount(), 0);
    EXPECT_EQ(VidFont3dSlotsUsed(), 0);
    CVidFont& b = NewFont("TEXTFONT");
    EXPECT_EQ(b.RegisterFont3d(), 1);
    a.UnregisterFont3d();
    EXPECT_EQ(a.m_posFont3d, 0u);
    EXPECT_EQ(Entry("TEXTFONT").m_nReferences, 1);
}

TEST_F(Font3dTest, ColouredTextTakesItsColourFromTheVertexAndItsShapeFromAlpha) {
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    CVidFont& cFont = NewFont("TEXTFONT");
    cFont.RegisterFont3d();
    cFont.SetColor(Rgb(200, 100, 50), 0);
    EXPECT_TRUE(cFont.m_bPaletteOverride);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    ASSERT_EQ(cFont.RenderString3d(Glyphs(0, 1), 10, 20, Screen(), 0, FALSE), 1);
    CFrame f = ReadGL(Screen());
    // Glyph 0's top row is at 20 - 10; full coverage at x 0, half at (4, 0).
    EXPECT_EQ(f.At(10, 10), 0xC86432u);
    DWORD v = f.At(14, 10);
    EXPECT_NEAR(ChannelOf(v, 2), 100, 2) << RgbText(v);
    EXPECT_NEAR(ChannelOf(v, 1), 50, 2) << RgbText(v);
    EXPECT_EQ(f.At(11, 11), 0u);
    // The image's tint multiplies it with flag 0x20000.
    cFont.SetTintColor(Rgb(128, 255, 0));
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    cFont.RenderString3d(Glyphs(0, 1), 10, 20, Screen(), 0x20000, FALSE);
    v = ReadGL(Screen()).At(10, 10);
    EXPECT_NEAR(ChannelOf(v, 2), 100, 2) << RgbText(v);
    EXPECT_NEAR(ChannelOf(v, 1), 100, 2) << RgbText(v);
    EXPECT_EQ(ChannelOf(v, 0), 0) << RgbText(v);
}

TEST_F(Font3dTest, TheModesTextIsWrittenSixteenPixelsBelowItsPoint) {
    AddCell("NORMAL", FontSource(40, 7, 10, 14));
    CVidVnt* pMode = StartGL();
    ASSERT_NE(pMode, nullptr);
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    EXPECT_EQ(pMode->TextOut3d(CVIDVNT_SURFACE_BACK, Glyphs(0, 4), 30, 40, Rgb(255, 0, 0)), 1);
    CFrame f = ReadGL(Screen());
    // The baseline at 56: glyph 0's top row at 46.
    EXPECT_EQ(f.At(30, 46), 0xFF0000u);
    EXPECT_EQ(f.At(30, 45), 0u);
    // The mode's text routine takes this road in OpenGL.
    pMode->FillRect(CVIDVNT_SURFACE_BACK, 0, 0, nullptr);
    pMode->TextOut(CVIDVNT_SURFACE_BACK, Glyphs(0, 4), 30, 40, Rgb(0, 0, 255));
    f = ReadGL(Screen());
    EXPECT_EQ(f.At(30, 46), 0x0000FFu);
    EXPECT_EQ(f.At(30, 45), 0u);
}

}  // namespace
