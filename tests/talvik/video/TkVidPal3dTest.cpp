// Palettes realised for the OpenGL road: texels with red in the low byte and
// alpha on top, where the colour key, translucency and shadows become alpha,
// and the OpenGL road's own grey and sepia.
#include "ImageTestSupport.h"
#include "video/TkVidPal.h"

namespace {

// A texel: red in the low byte, alpha on top.
DWORD Texel(DWORD r, DWORD g, DWORD b, DWORD a = 0xFF) { return r | (g << 8) | (b << 16) | (a << 24); }

// Shares one hand-built 32-bit mode, one palette and one result table between the tests. The table
// is not cleared between Realize calls, so a test must check an entry after the call that writes
// it.
class Palette3dTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // The OpenGL mode's layout, without OpenGL itself: conversions draw nothing.
        m_pApp->cVideo.m_b3dAccelerated = TRUE;
        // The mode is reached through the application object, so the base SetUp has to come first.
        // The shifts and masks set below put red in bits 0-7, green in 8-15 and blue in 16-23,
        // which is the order Texel packs.
        m_pMode = static_cast<CVidVnt*>(m_pApp->cVideo.GetVidMode(0));
        m_pMode->m_nShiftRed = 0;
        m_pMode->m_nShiftGreen = 8;
        m_pMode->m_nShiftBlue = 16;
        m_pMode->m_dwRedMask = 0xFF;
        m_pMode->m_dwGreenMask = 0xFF00;
        m_pMode->m_dwBlueMask = 0xFF0000;
        m_pMode->m_dwColorKey = 0;
        m_pApp->cVideo.m_pCurrentVidMode = m_pMode;
        m_pApp->cVideo.SetBitDepth(32, FALSE);
    }
    void TearDown() override {
        // The current mode and the acceleration flag were set by hand, so they are taken back by
        // hand before the base class tears the application down.
        m_pApp->cVideo.m_pCurrentVidMode = nullptr;
        m_pApp->cVideo.m_b3dAccelerated = FALSE;
        ImageTest::TearDown();
    }
    void Realize(const std::vector<DWORD>& aColors, int nEntries, DWORD dwFlags, BYTE nAlpha,
                 const CVidColorAffects* pAffects = nullptr) {
        // The entries sit in a member, so the array handed to SetPalette stays alive as long as
        // the palette that was given it.
        m_aEntries = PaletteEntriesOf(aColors);
        m_cPalette.SetPalette(m_aEntries.data(), nEntries, CVidPalette::TYPE_NORMAL);
        // The depth passed is 16, yet the expected results are whole 32-bit texels with alpha: on
        // this road the argument does not cut the entries to 16-bit words.
        m_cPalette.Realize(m_aTable, 16, dwFlags, pAffects, nAlpha);
    }
    CVidVnt* m_pMode = nullptr;
    CVidPalette m_cPalette;
    std::vector<CVidPalEntry> m_aEntries;
    DWORD m_aTable[256] = {};
};

TEST_F(Palette3dTest, TheKeyTranslucencyAndShadowBecomeAlpha) {
    // Red is in the low byte here too, so 0x102030 becomes red 0x30, green 0x20, blue 0x10. Entry
    // 3 repeats the green of entry 0 to show that the key goes by position: with the transparent
    // flag only entry 0 gets alpha 0.
    const std::vector<DWORD> aColors = {0x00FF00, 0x000000, 0x102030, 0x00FF00, 0xFFFFFF};
    struct {
        const char* m_szCase;
        DWORD m_dwFlags;
        BYTE m_nAlpha;
        // A shadow halves the draw's alpha for the black entry 1, rounding down: 255 gives 127 and
        // 200 gives 100. The other entries are not halved.
        DWORD m_aWant[5];
    } aCases[] = {
        {"plain",
         0,
         255,
         {Texel(0, 255, 0), Texel(0, 0, 0), Texel(0x30, 0x20, 0x10), Texel(0, 255, 0), Texel(255, 255, 255)}},
        {"transparent",
         CVIDIMG_TRANSPARENT,
         255,
         {Texel(0, 255, 0, 0), Texel(0, 0, 0), Texel(0x30, 0x20, 0x10), Texel(0, 255, 0), Texel(255, 255, 255)}},
        // Converted entries take the draw's alpha; those passed through stay opaque.
        {"translucent",
         CVIDIMG_TRANSLUCENT,
         128,
         {Texel(0, 255, 0), Texel(0, 0, 0), Texel(0x30, 0x20, 0x10, 128), Texel(0, 255, 0, 128),
          Texel(255, 255, 255, 128)}},
        {"shadow",
         CVIDCELL_SHADOW,
         255,
         {Texel(0, 255, 0), Texel(0, 0, 0, 127), Texel(0x30, 0x20, 0x10), Texel(0, 255, 0), Texel(255, 255, 255)}},
        {"translucent shadow",
         CVIDCELL_SHADOW | CVIDIMG_TRANSLUCENT,
         200,
         {Texel(0, 255, 0), Texel(0, 0, 0, 100), Texel(0x30, 0x20, 0x10, 200), Texel(0, 255, 0, 200),
          Texel(255, 255, 255, 200)}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.m_szCase);
        Realize(aColors, 5, c.m_dwFlags, c.m_nAlpha);
        for (int i = 0; i < 5; i++) EXPECT_EQ(m_aTable[i], c.m_aWant[i]) << i;
    }
    // Entry 0 with its reserved byte set is no key.
    std::vector<CVidPalEntry> a = PaletteEntriesOf(aColors);
    // The colour is still pure green and the transparent flag is still passed. Only the reserved
    // byte differs, and that alone keeps the entry opaque.
    a[0].m_nReserved = 1;
    m_cPalette.SetPalette(a.data(), 5, CVidPalette::TYPE_NORMAL);
    m_cPalette.Realize(m_aTable, 32, CVIDIMG_TRANSPARENT, nullptr, 255);
    EXPECT_EQ(m_aTable[0] >> 24, 0xFFu);
}

// Grey is the sum of the channels over three, rounded down: 0x1F140A holds 10, 20 and 31, and 61 /
// 3 gives 20. Sepia then lifts red by 21 and blue by 32, which black shows directly, while white
// stays at 255.
TEST_F(Palette3dTest, GreyAndSepiaDivideByThree) {
    struct {
        DWORD m_dwFlags;
        DWORD m_nColor;
        DWORD m_nWant;
    } aCases[] = {
        {CVIDPAL_GREY, 0xFFFFFF, Texel(255, 255, 255)},
        {CVIDPAL_GREY, 0x1F140A, Texel(20, 20, 20)},
        {CVIDPAL_SEPIA, 0xFFFFFF, Texel(255, 255, 255)},
        {CVIDPAL_SEPIA, 0x000000, Texel(21, 0, 32)},
    };
    for (const auto& c : aCases) {
        // Entry 1 is not black: only entry 0 passes through.
        Realize({0x00FF00, 0x0A0A0A, c.m_nColor}, 3, c.m_dwFlags, 255);
        EXPECT_EQ(m_aTable[2], c.m_nWant) << std::hex << c.m_dwFlags << " " << c.m_nColor;
    }
}

TEST_F(Palette3dTest, BrighteningSaturatesAndTheBrightestDrawKeepsTheModesBrightnessOut) {
    CVidColorAffects cAffects;
    std::memset(&cAffects, 0, sizeof(cAffects));
    cAffects.m_rgbTintColor = 0xFFFFFF;
    cAffects.m_rgbBrightenColor = 0x080808;
    // Brighten factor 8 + 8 = 16: 200 becomes 400, kept at 255.
    Realize({0x00FF00, 0x0A0A0A, 0x6464C8}, 3, CVIDPAL_BRIGHTEN, 255, &cAffects);
    // The two channels at 100 double to 200 and stay below the limit, so only red is cut. Each
    // channel saturates by itself.
    EXPECT_EQ(m_aTable[2], Texel(255, 200, 200));
    // Brightness is raised only after the saturation check, which would otherwise include it.
    // Black then comes out lighter in a plain draw and stays exactly black with
    // CVIDCELL_BRIGHTEST.
    m_pMode->m_nBrightness = 100;
    Realize({0x00FF00, 0x0A0A0A, 0x000000}, 3, 0, 255);
    EXPECT_NE(m_aTable[2] & 0xFFFFFF, 0u);
    Realize({0x00FF00, 0x0A0A0A, 0x000000}, 3, CVIDCELL_BRIGHTEST, 255);
    EXPECT_EQ(m_aTable[2], Texel(0, 0, 0));
}

TEST_F(Palette3dTest, APulsingTintRunsThroughItsPhases) {
    CVidColorAffects cAffects;
    std::memset(&cAffects, 0, sizeof(cAffects));
    cAffects.m_rgbTintColor = 0xFFFFFF;
    cAffects.m_rgbBrightenColor = 0x080808;
    DWORD nTint = 0x000000;
    // The affect block holds a pointer to the tint, so nTint must live through each Realize call.
    // The memset leaves the other slots null.
    cAffects.m_pTintAffect[0] = &nTint;
    cAffects.m_nTintPeriod[0] = 4;
    // A period of 4 climbs for four ticks and falls for four, a cycle of 8. 1000 is a multiple of
    // 8, so tick 0 starts at phase 0.
    m_cPalette.m_nCycleOffset = 1000;
    const int aPhases[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int n = 0; n < 8; n++) {
        // The counter is the update ticks plus the offset: 1000 is a phase 0.
        m_pApp->m_nUpdateTicks = n;
        Realize({0x00FF00, 0x0A0A0A, 0xFFFFFF}, 3, 0, 255, &cAffects);
        // At phase 1 the factor is 255 - 63 = 192 and white becomes 255 * 192 >> 8 = 191. At phase
        // 0 it is 254 rather than 255, because the shift divides by 256. At phase 4 it is 0.
        DWORD f = 255 - 255 * static_cast<DWORD>(aPhases[n]) / 4;
        DWORD v = (255 * f) >> 8;
        EXPECT_EQ(m_aTable[2], Texel(v, v, v)) << n;
    }
}

TEST_F(Palette3dTest, ARangePaletteGivesEntryOneHalfTheDrawsAlpha) {
    CVidPalette cRange(CVidPalette::TYPE_RANGE);
    cRange.Realize(m_aTable, 32, 0, nullptr, 255);
    // Entry 1 is halved without any flag, and 255 gives 128 here, not the 127 of a normal
    // palette's shadow. With the translucent flag the draw's alpha of 100 gives 50, and an
    // ordinary entry such as 4 takes the full 100.
    EXPECT_EQ(m_aTable[1] >> 24, 128u);
    EXPECT_EQ(m_aTable[4] >> 24, 0xFFu);
    cRange.Realize(m_aTable, 32, CVIDIMG_TRANSLUCENT, nullptr, 100);
    EXPECT_EQ(m_aTable[1] >> 24, 50u);
    EXPECT_EQ(m_aTable[4] >> 24, 100u);
}

}  // namespace
