// Palettes: the plain, normal and range converters with their pass-through
// entries, tints, grey and sepia, brightening, pulsing affects and the
// colour key that no conversion may produce; the image base's blend table.
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "ImageTestSupport.h"
#include "WinDebug.h"
#include "video/TkVidPal.h"
#include "video/image/TkVidBitmap.h"
#include "video/image/TkVidImage.h"

namespace {

// An affect block with nothing set.
CVidColorAffects NoAffects() {
    CVidColorAffects c;
    // Zeroing clears the pulse pointers and periods, so nothing pulses. The two colours must be
    // set afterwards, because a tint left at zero would be black. The brighten colour of 8 doubles
    // a channel, but shows only when CVIDPAL_BRIGHTEN is passed.
    std::memset(&c, 0, sizeof(c));
    c.m_rgbTintColor = 0xFFFFFF;
    c.m_rgbBrightenColor = 0x080808;
    return c;
}

// 32-bit pixels: red in bits 16-23.
DWORD Rgb32(DWORD r, DWORD g, DWORD b) { return (r << 16) | (g << 8) | b; }

class PaletteTest : public ImageTest {
protected:
    CVidVnt* Start32() { return Start(AllDepths()[3]); }
    // Starts at zero and keeps its contents between Realize calls within a test. Some tests write
    // an entry first to see which of its bits a conversion leaves alone.
    DWORD m_aTable[256] = {};
};

TEST(BlendTableTest, TheTableMixesByLevelAndLivesWithTheImages) {
    // The table's life follows a global image count, so the checks below hold only if no image is
    // alive when the test begins.
    ASSERT_EQ(g_nVidImageCount.load(), 0);
    {
        CVidImage cImage;
        ASSERT_NE(g_pBlendTable, nullptr);
        // The index is laid out as 64 values of a, 64 of b and 32 levels: 2048 is 64 * 32. The
        // level weighs a, and the rest of 32 weighs b.
        auto at = [](int a, int b, int l) { return g_pBlendTable[a * 2048 + b * 32 + l]; };
        EXPECT_EQ(at(40, 10, 0), 10);
        // Level 16 is the even mix: (40 * 16 + 10 * 16) / 32 = 25. Level 0 gives b alone, but the
        // top level 31 does not quite reach a: 63 * 31 / 32 rounds down to 61.
        EXPECT_EQ(at(40, 10, 16), 25);
        EXPECT_EQ(at(63, 0, 31), 61);
        CVidImage cSecond;
        EXPECT_EQ(g_nVidImageCount.load(), 2);
    }
    // Both images ended with the block, which brought the count to 0 and freed the table. The next
    // image has to build it again.
    EXPECT_EQ(g_pBlendTable, nullptr);
    CVidImage cAgain;
    EXPECT_NE(g_pBlendTable, nullptr);
    // The brighten colour set from its bytes is the starting one, doubling.
    cAgain.SetBrightenColor(8, 8, 8);
    EXPECT_EQ(cAgain.GetBrightenColor(), 0x00080808u);
}

// Images are made and dropped on several threads at once, each thread
// letting its last image go so that the count keeps passing through 0: every
// live image sees a whole table, and the last one frees it.
TEST(BlendTableTest, ImagesOnSeveralThreadsAlwaysSeeTheTable) {
    ASSERT_EQ(g_nVidImageCount.load(), 0);
    std::atomic<int> nMissing{0};
    std::vector<std::thread> aThreads;
    for (int t = 0; t < 4; t++) {
        aThreads.emplace_back([&nMissing] {
            for (int i = 0; i < 2000; i++) {
                // Both images die at the end of each pass, so when the other threads hold none the
                // count drops to 0 and the table is freed and rebuilt.
                CVidImage cFirst;
                CVidImage cSecond;
                const BYTE* p = g_pBlendTable;
                // The pointer is read while this thread holds two images, so the table may not go
                // away under it. The entry for 63 over 0 at level 31 is 61, so a table that is
                // present but not yet filled is counted as missing too.
                if (p == nullptr || p[63 * 2048 + 31] != 61) nMissing++;
            }
        });
    }
    // All threads are joined before the totals are read, so no image can still be alive when the
    // count is compared with 0.
    for (std::thread& c : aThreads) c.join();
    EXPECT_EQ(nMissing.load(), 0);
    EXPECT_EQ(g_nVidImageCount.load(), 0);
    EXPECT_EQ(g_pBlendTable, nullptr);
}

TEST_F(PaletteTest, WithoutFlagsEveryEntryIsPackedAsItIs) {
    ASSERT_NE(Start32(), nullptr);
    std::vector<CVidPalEntry> a = PaletteEntriesOf({0x00FF00, 0x102030, 0xFFFFFF});
    CVidPalette cPal;
    cPal.SetPalette(a.data(), 3, CVidPalette::TYPE_NORMAL);
    cPal.Realize(m_aTable, 32, 0, nullptr, 255);
    // A normal palette at 32 bits leaves the top byte at 0. A range palette sets it to 0xFF, which
    // is why the range tests below add or mask off that byte.
    EXPECT_EQ(m_aTable[0], Rgb32(0, 255, 0));
    EXPECT_EQ(m_aTable[1], Rgb32(0x30, 0x20, 0x10));
    EXPECT_EQ(m_aTable[2], Rgb32(255, 255, 255));
}

TEST_F(PaletteTest, TheNormalConverterPassesTheKeyAndBlackThroughAsTheFlagsSay) {
    ASSERT_NE(Start32(), nullptr);
    CVidColorAffects cAffects = NoAffects();
    // A tint channel of 0x80 multiplies by 128 and shifts right by 8: 0x40 becomes 0x20, and 255
    // becomes 127, or 0x7F.
    cAffects.m_rgbTintColor = 0x808080;
    CVidPalette cPal;
    // Entry 1 not black: only entry 0 passes through.
    std::vector<CVidPalEntry> a = PaletteEntriesOf({0x00FF00, 0x404040, 0xFFFFFF});
    cPal.SetPalette(a.data(), 3, CVidPalette::TYPE_NORMAL);
    cPal.Realize(m_aTable, 32, CVIDPAL_IMAGE_TINT, &cAffects, 255);
    EXPECT_EQ(m_aTable[0], Rgb32(0, 255, 0));
    EXPECT_EQ(m_aTable[1], Rgb32(0x20, 0x20, 0x20));
    EXPECT_EQ(m_aTable[2], Rgb32(0x7F, 0x7F, 0x7F));
    // Converting everything tints entry 0 as well.
    cPal.Realize(m_aTable, 32, CVIDPAL_IMAGE_TINT | CVIDPAL_CONVERT_ALL, &cAffects, 255);
    EXPECT_EQ(m_aTable[0], Rgb32(0, 0x7F, 0));
    // Entry 0 passes only when it is pure green.
    a[0] = {0, 200, 0, 0};
    cPal.Realize(m_aTable, 32, CVIDPAL_IMAGE_TINT | CVIDPAL_KEEP_GREEN_ZERO, &cAffects, 255);
    EXPECT_EQ(m_aTable[0], Rgb32(0, 100, 0));
}

TEST_F(PaletteTest, GreySepiaAndBrightenAtTheirLimits) {
    ASSERT_NE(Start32(), nullptr);
    CVidColorAffects cAffects = NoAffects();
    std::vector<CVidPalEntry> aNormal = PaletteEntriesOf({0x00FF00, 0x123456, 0xFFFFFF, 0x000000, 0x0000C8});
    // Entry 1 is not black, so it does not pass through, and the black at entry 3 is converted
    // like the others. That lets sepia's added red be seen on its own.
    CVidPalette cNormal;
    cNormal.SetPalette(aNormal.data(), 5, CVidPalette::TYPE_NORMAL);
    cNormal.Realize(m_aTable, 32, CVIDPAL_GREY, &cAffects, 255);
    // On this road the channel sum is divided by four, so white gives 765 / 4 = 191, not 255.
    // Sepia starts from the same 191 and adds 21 to red, giving 212.
    EXPECT_EQ(m_aTable[2], Rgb32(191, 191, 191));
    cNormal.Realize(m_aTable, 32, CVIDPAL_SEPIA, &cAffects, 255);
    EXPECT_EQ(m_aTable[2], Rgb32(212, 191, 191));
    EXPECT_EQ(m_aTable[3], Rgb32(21, 0, 0));
    // Brightening by 16 eighths doubles; 200 would be 400.
    cAffects.m_rgbBrightenColor = 0x080808;
    cNormal.Realize(m_aTable, 32, CVIDPAL_BRIGHTEN, &cAffects, 255);
    EXPECT_EQ(m_aTable[4], Rgb32(255, 0, 0));

    CVidPalette cRange(CVidPalette::TYPE_RANGE);
    cRange.SetEntry(4, 0xFFFFFF);
    cRange.SetEntry(5, 0x000000);
    cRange.Realize(m_aTable, 32, CVIDPAL_SEPIA, &cAffects, 255);
    // The range converter's sepia also takes 32 from blue: 191 - 32 = 159. Black stays at blue 0
    // instead of wrapping below it.
    EXPECT_EQ(m_aTable[4] & 0xFFFFFF, Rgb32(212, 191, 159));
    EXPECT_EQ(m_aTable[5] & 0xFFFFFF, Rgb32(21, 0, 0));
}

TEST_F(PaletteTest, NoConversionProducesTheKeyColourIn565) {
    ASSERT_NE(Start(AllDepths()[0]), nullptr);
    CVidColorAffects cAffects = NoAffects();
    std::vector<CVidPalEntry> a = PaletteEntriesOf({0x00FF00, 0x000000, 0x00FF00});
    CVidPalette cPal;
    cPal.SetPalette(a.data(), 3, CVidPalette::TYPE_NORMAL);
    // A white tint leaves 255 at 254, which 5-6-5 packs into full green.
    cPal.Realize(m_aTable, 16, CVIDPAL_IMAGE_TINT, &cAffects, 255);
    EXPECT_EQ(m_aTable[0] & 0xFFFF, 0x07E0u);
    // Green 254 packs to 63, giving 0x07E0, the very value of the key in entry 0. The converter
    // steps it down to 62, or 0x07C0, so that the pixel is not taken for transparent.
    EXPECT_EQ(m_aTable[2] & 0xFFFF, 0x07C0u);
    // 16-bit conversions keep the high half of each word.
    m_aTable[2] = 0xABCD0000u;
    cPal.Realize(m_aTable, 16, CVIDPAL_IMAGE_TINT, &cAffects, 255);
    EXPECT_EQ(m_aTable[2], 0xABCD07C0u);
}

TEST_F(PaletteTest, ARangePaletteKeepsItsFixedEntriesAndBlendsItsRanges) {
    ASSERT_NE(Start32(), nullptr);
    CVidPalette cRange(CVidPalette::TYPE_RANGE);
    for (WORD n = 0; n < 7; n++) {
        // Range n, shade s sits at 4 + 12 * n + s, so seven ranges fill entries 4 to 87. Red tells
        // the range and green the shade: range 3, shade 5 is red 90, green 100.
        for (WORD s = 0; s < 12; s++) cRange.SetEntry(4 + 12 * n + s, (n * 30u) | ((s * 20u) << 8) | (100u << 16));
    }
    cRange.Realize(m_aTable, 32, 0, nullptr, 255);
    EXPECT_EQ(m_aTable[0], 0xFF000000u | Rgb32(0, 255, 0));
    EXPECT_EQ(m_aTable[1], 0xFF000000u);
    EXPECT_EQ(m_aTable[2], 0xFF000000u);
    EXPECT_EQ(m_aTable[4 + 12 * 3 + 5], 0xFF000000u | Rgb32(90, 100, 100));
    // Pair (0, 1) is the first blend: shade 2 + k of both ranges, averaged.
    EXPECT_EQ(m_aTable[88], 0xFF000000u | Rgb32(15, 40, 100));
    // Pair (5, 6) is the last: its entry 7 uses shade 9.
    EXPECT_EQ(m_aTable[255], 0xFF000000u | Rgb32(165, 180, 100));
    // With the key flag at 32 bits entry 0 keeps its value, alpha cleared.
    m_aTable[0] = 0xFF123456u;
    cRange.Realize(m_aTable, 32, CVIDIMG_TRANSPARENT, nullptr, 255);
    EXPECT_EQ(m_aTable[0], 0x00123456u);
}

TEST_F(PaletteTest, APulsingTintRunsUpAndBackDownWithTheTicks) {
    ASSERT_NE(Start32(), nullptr);
    DWORD nBlack = 0;
    CVidColorAffects cAffects = NoAffects();
    cAffects.m_pTintAffect[0] = &nBlack;
    cAffects.m_nTintPeriod[0] = 4;
    std::vector<CVidPalEntry> a = PaletteEntriesOf({0x00FF00, 0x000000, 0xFFFFFF});
    CVidPalette cPal;
    cPal.SetPalette(a.data(), 3, CVidPalette::TYPE_NORMAL);
    // The offset of 8 is one whole cycle for a period of 4, so tick 0 is phase 0 and tick 8 is
    // phase 0 again. At tick 2 the factor is 255 - 127 = 128 and white becomes 127.
    cPal.m_nCycleOffset = 8;
    const DWORD aPhase[9] = {0, 1, 2, 3, 4, 3, 2, 1, 0};
    for (int t = 0; t < 9; t++) {
        m_pApp->m_nUpdateTicks = t;
        cPal.Realize(m_aTable, 32, CVIDPAL_KEEP_GREEN_ZERO, &cAffects, 255);
        DWORD nFactor = 255 - 255 * aPhase[t] / 4;
        DWORD c = (255 * nFactor) >> 8;
        EXPECT_EQ(m_aTable[2], Rgb32(c, c, c)) << "tick " << t;
    }
}

TEST_F(PaletteTest, RangesPulseOutOfStepByTheirNumber) {
    ASSERT_NE(Start32(), nullptr);
    DWORD nBlack = 0;
    CVidColorAffects cAffects = NoAffects();
    CVidPalette cRange(CVidPalette::TYPE_RANGE);
    for (WORD n = 0; n < 7; n++) {
        for (WORD s = 0; s < 12; s++) cRange.SetEntry(4 + 12 * n + s, 0xFFFFFF);
    }
    cRange.m_nCycleOffset = 16;
    // The slot number is the range number: slots 0 and 2 pulse those two ranges. Range 1 has no
    // affect and keeps its full 255.
    cAffects.m_pTintAffect[0] = &nBlack;
    cAffects.m_nTintPeriod[0] = 4;
    cAffects.m_pTintAffect[2] = &nBlack;
    cAffects.m_nTintPeriod[2] = 4;
    m_pApp->m_nUpdateTicks = 0;
    cRange.Realize(m_aTable, 32, 0, &cAffects, 255);
    // Range 0 is one tick on (phase 1), range 2 four (phase 4: black).
    DWORD c0 = (255 * (255 - 255 * 1 / 4)) >> 8;
    EXPECT_EQ(m_aTable[4] & 0xFFFFFF, Rgb32(c0, c0, c0));
    EXPECT_EQ(m_aTable[4 + 24] & 0xFFFFFF, 0u);
    EXPECT_EQ(m_aTable[4 + 12] & 0xFFFFFF, Rgb32(255, 255, 255));
}

TEST_F(PaletteTest, ARangeIsFilledFromARowOfAGradientBitmap) {
    ASSERT_NE(Start32(), nullptr);
    std::vector<uint8_t> aPixels;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 12; x++) {
            aPixels.push_back(static_cast<uint8_t>(x * 10));  // blue
            aPixels.push_back(static_cast<uint8_t>(y * 50));  // green
            aPixels.push_back(200);                           // red
        }
    }
    // The resource must exist before the bitmap is bound to it by name. Column x supplies shade x,
    // so shade 7 of row 3 has blue 70 and green 150.
    AddResource("GRADIENT.BMP", BitmapFile(24, 12, 4, {}, aPixels));
    CVidBitmap cGradient("GRADIENT", FALSE);
    CVidPalette cRange(CVidPalette::TYPE_RANGE);
    cRange.FillRangeFromBitmap(2, 3, cGradient);
    EXPECT_EQ(cRange.m_rangeRows[2], 3);
    const CVidPalEntry& e = cRange.GetEntries()[4 + 24 + 7];
    EXPECT_EQ(e.m_nBlue, 70);
    EXPECT_EQ(e.m_nGreen, 150);
    EXPECT_EQ(e.m_nRed, 200);
    // Filling the range needs the bitmap's data only for the copy. A demand count of 0 shows that
    // it was given back.
    EXPECT_EQ(cGradient.m_resBitmap.GetRes()->GetDemands(), 0);
}

TEST_F(PaletteTest, AColourValuePastTheGradientsRowsKeepsTheRangeAndIsLogged) {
    ASSERT_NE(Start32(), nullptr);
    struct SCase {
        int nBits;
        // The bitmap has rows 0 to 3, so 4 is the first row past the end and 255 is the largest a
        // BYTE can hold. Both pixel depths are tried.
        BYTE nRow;
    } aCases[] = {{24, 4}, {24, 255}, {8, 4}, {8, 200}};
    const std::string sLog = m_sBase + "/palette.log";
    PlatformSetLogFile(sLog.c_str());
    auto log = [&] {
        std::ifstream cIn(sLog);
        std::stringstream ss;
        ss << cIn.rdbuf();
        return ss.str();
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nBits);
        std::vector<uint8_t> aPixels(c.nBits == 24 ? 12 * 4 * 3 : 12 * 4, 1);
        // The log grows from case to case and is read whole each time. A name of its own for each
        // case keeps the search from matching an earlier message.
        const std::string sName = "GR" + std::to_string(c.nBits) + "_" + std::to_string(c.nRow);
        AddResource(sName + ".BMP", BitmapFile(c.nBits, 12, 4, {0x000000, 0x102030}, aPixels));
        CVidBitmap cGradient(CResRef(sName.c_str()), FALSE);
        CVidPalette cRange(CVidPalette::TYPE_RANGE);
        // A marker colour that the bitmap does not hold. It must still be there after the refused
        // fill, and the recorded row must stay at 0.
        cRange.SetEntry(4 + 24 + 5, 0x445566);
        cRange.FillRangeFromBitmap(2, c.nRow, cGradient);
        const CVidPalEntry& e = cRange.GetEntries()[4 + 24 + 5];
        EXPECT_EQ(e.m_nRed, 0x66);
        EXPECT_EQ(e.m_nGreen, 0x55);
        EXPECT_EQ(e.m_nBlue, 0x44);
        EXPECT_EQ(cRange.m_rangeRows[2], 0);
        EXPECT_EQ(cGradient.m_resBitmap.GetRes()->GetDemands(), 0);
        EXPECT_NE(log().find("is not a row of the 12 by 4 gradient bitmap " + sName), std::string::npos);
    }
    // The log is taken off the file before sLog and the test's directory go.
    PlatformSetLogFile(nullptr);
}

}  // namespace
