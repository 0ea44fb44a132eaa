// Pixel formats and colour corrections: the mask-to-shift table, RGB to pixel,
// brightness, gamma and fade.
#include <gtest/gtest.h>

#include "TestApp.h"
#include "video/TkVidVnt.h"
#include "video/TkVideo.h"

namespace {

// Builds a plain RGB descriptor from zeroed memory, so fields not set here, an alpha mask among
// them, stay 0. The masks are stored as given, and a zero mask is allowed.
DDPIXELFORMAT Format(DWORD nBits, DWORD r, DWORD g, DWORD b) {
    DDPIXELFORMAT f = {};
    f.dwSize = sizeof(f);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = nBits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

// GoogleTest builds a new fixture for each test, so levels and flags set in one test don't reach
// the next.
class ColorTest : public ::testing::Test {
protected:
    void UseFormat(DWORD nBits, DWORD r, DWORD g, DWORD b) {
        // The depth goes to two places: the app's video object and the descriptor. A 15-bit format
        // is recorded as 16 here because its pixels still fill a 16-bit word.
        m_app.cVideo.m_nBitsPerPixel = static_cast<WORD>(nBits == 15 ? 16 : nBits);
        m_mode.SetPixelFormat(Format(nBits, r, g, b));
    }
    // Declared before the mode, so it is constructed first and destroyed last.
    CTestTalvik m_app;
    CVidVnt m_mode;
};

TEST_F(ColorTest, MasksGiveShiftsWidthsAndLosses) {
    // The arrays run red, green, blue. For mask 0x07E0, five zero bits lie below six ones: shift
    // 5, width 6, loss 8 - 6 = 2.
    struct Case {
        DWORD m_nBits, m_r, m_g, m_b;
        DWORD m_aShift[3], m_aBits[3], m_aLoss[3];
    };
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, {11, 5, 0}, {5, 6, 5}, {3, 2, 3}},
        {16, 0x7C00, 0x03E0, 0x001F, {10, 5, 0}, {5, 5, 5}, {3, 3, 3}},
        {16, 0x0F00, 0x00F0, 0x000F, {8, 4, 0}, {4, 4, 4}, {4, 4, 4}},
        {16, 0x001F, 0x07E0, 0xF800, {0, 5, 11}, {5, 6, 5}, {3, 2, 3}},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, {16, 8, 0}, {8, 8, 8}, {0, 0, 0}},
        {32, 0x0000FF, 0x00FF00, 0xFF0000, {0, 8, 16}, {8, 8, 8}, {0, 0, 0}},
        // An empty mask counts up to the limit and takes nothing from a colour.
        {32, 0, 0x00FF00, 0x0000FF, {32, 8, 0}, {8, 8, 8}, {0, 0, 0}},
        {16, 0, 0x07E0, 0x001F, {16, 5, 0}, {6, 6, 5}, {2, 2, 3}},
    };
    for (const Case& c : cases) {
        // The same mode object takes every row in turn, so values left from the previous format
        // must be replaced.
        UseFormat(c.m_nBits, c.m_r, c.m_g, c.m_b);
        const DWORD aShift[3] = {m_mode.m_nShiftRed, m_mode.m_nShiftGreen, m_mode.m_nShiftBlue};
        const DWORD aBits[3] = {m_mode.m_nBitsRed, m_mode.m_nBitsGreen, m_mode.m_nBitsBlue};
        const DWORD aLoss[3] = {m_mode.m_nLossRed, m_mode.m_nLossGreen, m_mode.m_nLossBlue};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(aShift[i], c.m_aShift[i]) << std::hex << c.m_r << " channel " << i;
            EXPECT_EQ(aBits[i], c.m_aBits[i]) << std::hex << c.m_r << " channel " << i;
            EXPECT_EQ(aLoss[i], c.m_aLoss[i]) << std::hex << c.m_r << " channel " << i;
        }
        // The colour key is the green mask itself, which is pure full green in that format.
        EXPECT_EQ(m_mode.m_dwColorKey, c.m_g);
        m_mode.RGBToPixel(0xFFFFFF);  // never shifts by the width of the word
    }
}

TEST_F(ColorTest, RgbBecomesThePixelOfTheFormat) {
    // Red is the low byte of the RGB value, so 0x0000FF is red and gives 0xF800 in 5-6-5. For
    // 0x0F0F0F, 15 >> 3 = 1 and 15 >> 2 = 3, so the pixel is 0x0800 | 0x0060 | 0x0001 = 0x0861.
    struct Case {
        DWORD m_nBits, m_r, m_g, m_b;
        DWORD m_nRgb;
        DWORD m_nPixel;
    };
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, 0x00FF00, 0x07E0},
        {16, 0xF800, 0x07E0, 0x001F, 0xFFFFFF, 0xFFFF},
        {16, 0xF800, 0x07E0, 0x001F, 0x0000FF, 0xF800},
        {16, 0xF800, 0x07E0, 0x001F, 0x070307, 0x0000},  // dropped bits are cut, not rounded
        {16, 0xF800, 0x07E0, 0x001F, 0x0F0F0F, 0x0861},
        {16, 0x7C00, 0x03E0, 0x001F, 0x00FF00, 0x03E0},
        {16, 0x7C00, 0x03E0, 0x001F, 0x800000, 0x0010},
        {24, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x563412},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FF00, 0x00FF00},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0xFF0000},
    };
    for (const Case& c : cases) {
        UseFormat(c.m_nBits, c.m_r, c.m_g, c.m_b);
        EXPECT_EQ(m_mode.RGBToPixel(c.m_nRgb), c.m_nPixel) << std::hex << c.m_nRgb;
        EXPECT_EQ(m_mode.RGBToNative(c.m_nRgb), c.m_nPixel) << std::hex << c.m_nRgb;
    }
    UseFormat(16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(m_mode.RGBToNative16(0xFFFFFF), 0xFFFFu);
    // The factor is in 256ths, applied to each field: 31 * 128 / 256 = 15 and 63 * 128 / 256 = 31,
    // both cut down.
    EXPECT_EQ(m_mode.ScalePixel16(0xFFFF, 128), (15u << 11) | (31u << 5) | 15u);
    EXPECT_EQ(m_mode.ScalePixel16(0xFFFF, 256), 0xFFFF);
    EXPECT_EQ(m_mode.ScalePixel16(0xFFFF, 0), 0);
    // Fields are widened to eight bits without filling the low ones, 31 << 3 = 248 and 63 << 2 =
    // 252, and green counts twice.
    EXPECT_EQ(m_mode.GetPixelBrightness16(0xFFFF), 2 * 252 + 248 + 248);
    EXPECT_EQ(m_mode.GetPixelBrightness16(0x07E0), 2 * 252);
}

TEST_F(ColorTest, BrightnessGammaAndFadeWorkPerChannel) {
    // Fade 20 leaves a colour unchanged and 10 halves it, cutting down: 255 * 10 / 20 = 127. The
    // gamma rows fit v + v * gamma / 8, capped at 255: 100 with gamma 8 gives 200, while 200 stops
    // at 255.
    struct Case {
        BYTE m_nBrightness, m_nGamma, m_nFade;
        DWORD m_nIn, m_nOut;
    };
    auto rgb = [](DWORD r, DWORD g, DWORD b) { return r | (g << 8) | (b << 16); };
    const Case cases[] = {
        {0, 0, 20, rgb(12, 34, 56), rgb(12, 34, 56)},
        {128, 0, 20, rgb(0, 0, 0), rgb(129, 129, 129)},
        {128, 0, 20, rgb(255, 255, 255), rgb(255, 255, 255)},
        {0, 8, 20, rgb(100, 200, 50), rgb(200, 255, 100)},
        {0, 1, 20, rgb(8, 0, 255), rgb(9, 0, 255)},
        // Brightness first, then gamma.
        {128, 8, 20, rgb(0, 0, 0), rgb(255, 255, 255)},
        {0, 0, 10, rgb(255, 128, 1), rgb(127, 64, 0)},
        {0, 0, 0, rgb(255, 255, 255), rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        m_mode.m_nBrightness = c.m_nBrightness;
        m_mode.m_nGamma = c.m_nGamma;
        m_mode.m_nFadeLevel = c.m_nFade;
        EXPECT_EQ(m_mode.ScaleByFadeLevel(m_mode.ApplyBrightnessCorrection(c.m_nIn)), c.m_nOut)
            << int(c.m_nBrightness) << "/" << int(c.m_nGamma) << "/" << int(c.m_nFade);
    }
    // A level above the full level never spills into the next channel.
    m_mode.m_nFadeLevel = 40;
    // 200 * 40 / 20 = 400, held at 255.
    EXPECT_EQ(m_mode.ScaleByFadeLevel(rgb(200, 0, 0)), rgb(255, 0, 0));
    m_mode.m_nFadeLevel = 10;
    // A plain value isn't held to a byte: 1000 * 10 / 20 = 500.
    EXPECT_EQ(m_mode.ScaleValueByFade(1000), 500u);
    CVidFadeValues values = {{200, 100, 3}};
    // Scales the values in place; 3 * 10 / 20 is cut to 1.
    m_mode.FadeValues(&values);
    EXPECT_EQ(values.m_nValue[0], 100u);
    EXPECT_EQ(values.m_nValue[2], 1u);
}

TEST_F(ColorTest, In3dFadesLeaveColoursAndPixelsCarryAlpha) {
    UseFormat(32, 0xFF0000, 0x00FF00, 0x0000FF);
    m_app.cVideo.m_b3dAccelerated = TRUE;
    // Level 5 would quarter a colour on the 2D path, so the unchanged results below show that the
    // 3D flag bypasses the fade.
    m_mode.m_nFadeLevel = 5;
    EXPECT_EQ(m_mode.ScaleByFadeLevel(0x804020), 0x804020u);
    EXPECT_EQ(m_mode.ScaleValueByFade(77), 77u);
    // In 3D the top byte is filled with opaque alpha, while the transparent colour below stays
    // without it.
    EXPECT_EQ(m_mode.RGBToPixel(0x00FF00), 0xFF00FF00u);
    EXPECT_EQ(m_mode.RGBToPixel(0xFF000000u), 0xFF000000u);
    EXPECT_EQ(m_mode.GetTransparentColor(), 0x00FF00u);
    m_app.cVideo.m_b3dAccelerated = FALSE;
}

}  // namespace
