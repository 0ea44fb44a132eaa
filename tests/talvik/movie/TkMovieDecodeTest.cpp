// The frame decoders on small hand-made frames: what each code draws where
// the format settles it, and data that must be refused.
#include <gtest/gtest.h>

#include <vector>

#include "movie/TkMovieDecode.h"

namespace {

// Two frame buffers of w x h pixels, the current one numbered pixel by pixel
// (8-bit: (x + 7 y) mod 256; 16-bit: x + 64 y) so copies show where they
// came from, the previous one all 0xEE (8-bit) or 0x1234 (16-bit).
class CTestVideo {
public:
    CTestVideo(int w, int h, bool b16 = false) : m_nPixel(b16 ? 2 : 1) {
        m_aCurrent.assign(static_cast<size_t>(w) * h * m_nPixel, 0);
        m_aPrevious.assign(m_aCurrent.size(), 0);
        v.pCurrent = m_aCurrent.data();
        v.pPrevious = m_aPrevious.data();
        v.nBufferBytes = static_cast<DWORD>(m_aCurrent.size());
        v.nWidth = w;
        v.nHeight = h;
        v.nRowBytes = w * m_nPixel;
        v.nFields = 1;
        v.b16Bit = b16;
        MveBuildRowOffsets(v, v.nRowBytes);
        MveBuildColorTables(v, 0x7C00, 0x3E0, 0x1F);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                SetCurrent(x, y, Numbered(x, y));
                Put(m_aPrevious, x, y, b16 ? 0x1234 : 0xEE);
            }
        }
        m_aOriginal = m_aCurrent;
    }
    int Numbered(int x, int y) const { return m_nPixel == 2 ? x + 64 * y : (x + 7 * y) & 0xFF; }
    int At(int x, int y) const { return Get(m_aCurrent, x, y); }
    int Original(int x, int y) const { return Get(m_aOriginal, x, y); }
    void SetCurrent(int x, int y, int n) { Put(m_aCurrent, x, y, n); }
    // Whether block (bx, by) holds what it held at the start.
    bool Untouched(int bx, int by) const {
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                if (At(8 * bx + x, 8 * by + y) != Original(8 * bx + x, 8 * by + y)) return false;
            }
        }
        return true;
    }
    // Whether every pixel of block (bx, by) is n.
    bool Filled(int bx, int by, int n) const {
        for (int y = 0; y < 8; y++) {
            for (int x = 0; x < 8; x++) {
                if (At(8 * bx + x, 8 * by + y) != n) return false;
            }
        }
        return true;
    }

    SMveVideo v;

private:
    int Get(const std::vector<BYTE>& a, int x, int y) const {
        size_t i = (static_cast<size_t>(y) * v.nWidth + x) * m_nPixel;
        return m_nPixel == 2 ? a[i] | (a[i + 1] << 8) : a[i];
    }
    void Put(std::vector<BYTE>& a, int x, int y, int n) {
        size_t i = (static_cast<size_t>(y) * v.nWidth + x) * m_nPixel;
        a[i] = static_cast<BYTE>(n);
        if (m_nPixel == 2) a[i + 1] = static_cast<BYTE>(n >> 8);
    }

    int m_nPixel;
    std::vector<BYTE> m_aCurrent, m_aPrevious, m_aOriginal;
};

BOOL Blocks8(CTestVideo& t, const std::vector<BYTE>& aMap, const std::vector<BYTE>& aData, SMveRect r) {
    return MveDecodeBlocks8(t.v, CReader(aMap.data(), static_cast<DWORD>(aMap.size())),
                            CReader(aData.data(), static_cast<DWORD>(aData.size())), r);
}

BOOL Blocks16(CTestVideo& t, const std::vector<BYTE>& aMap, const std::vector<BYTE>& aData, SMveRect r) {
    return MveDecodeBlocks16(t.v, CReader(aMap.data(), static_cast<DWORD>(aMap.size())),
                             CReader(aData.data(), static_cast<DWORD>(aData.size())), r);
}

TEST(MovieTables, VectorsRowOffsetsAndSoundDeltas) {
    int dx, dy;
    MveNearForwardVector(0, dx, dy);
    EXPECT_EQ(dx, 8);
    EXPECT_EQ(dy, 0);
    MveNearForwardVector(55, dx, dy);
    EXPECT_EQ(dx, 14);
    EXPECT_EQ(dy, 7);
    MveNearForwardVector(56, dx, dy);
    EXPECT_EQ(dx, -14);
    EXPECT_EQ(dy, 8);
    MveNearForwardVector(255, dx, dy);
    EXPECT_EQ(dx, -14 + 199 % 29);
    EXPECT_EQ(dy, 8 + 199 / 29);
    MveLocalVector(0x00, dx, dy);
    EXPECT_EQ(dx, -8);
    EXPECT_EQ(dy, -8);
    MveLocalVector(0xF7, dx, dy);
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, 7);

    SMveVideo v;
    MveBuildRowOffsets(v, 640);
    EXPECT_EQ(v.aRowOffsets[1], 640);
    EXPECT_EQ(v.aRowOffsets[127], 127 * 640);
    EXPECT_EQ(v.aRowOffsets[128], -128 * 640);
    EXPECT_EQ(v.aRowOffsets[255], -640);

    struct {
        BYTE nByte;
        SHORT nDelta;
    } aDeltas[] = {{0, 0},   {43, 43},    {44, 47},  {127, -1},  {128, 1},
                   {129, 1}, {130, 5481}, {255, -1}, {84, 1534}, {118, 29864}};
    for (const auto& d : aDeltas) EXPECT_EQ(MveSoundDelta(d.nByte), d.nDelta) << int(d.nByte);

    EXPECT_EQ(MveHighBitIndex(0), 0);
    EXPECT_EQ(MveHighBitIndex(1), 0);
    EXPECT_EQ(MveHighBitIndex(0xF800), 15);
    EXPECT_EQ(MveHighBitIndex(0x80000000u), 31);
}

TEST(MovieTables, SixteenBitColoursReachTheHostFormatWithBit15Ignored) {
    SMveVideo v;
    // 5-6-5: green gains its low bit as zero.
    MveBuildColorTables(v, 0xF800, 0x7E0, 0x1F);
    auto convert = [&v](WORD c) { return static_cast<WORD>(v.aColorLow[c & 0xFF] | v.aColorHigh[(c >> 8) & 0x7F]); };
    EXPECT_EQ(convert(0x7C00), 0xF800);  // red
    EXPECT_EQ(convert(0x03E0), 0x07C0);  // green
    EXPECT_EQ(convert(0x001F), 0x001F);  // blue
    EXPECT_EQ(convert(0x8000 | 0x1234), convert(0x1234));
    // 5-5-5 leaves a colour as it is.
    MveBuildColorTables(v, 0x7C00, 0x3E0, 0x1F);
    EXPECT_EQ(convert(0x5A5A), 0x5A5A);
}

TEST(MovieBlocks, CodesTwoAndThreeWithByteZeroCopyFromEightPixelsRightAndLeft) {
    CTestVideo t(32, 8);
    // Pair 0: code 2 then code 1; pair 1: code 1 then code 3.
    ASSERT_TRUE(Blocks8(t, {0x12, 0x31}, {0, 0}, {0, 0, 4, 1}));
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(t.At(x, y), t.Original(8 + x, y));
            EXPECT_EQ(t.At(24 + x, y), t.Original(16 + x, y));
        }
    }
    EXPECT_TRUE(t.Untouched(1, 0));
    EXPECT_TRUE(t.Untouched(2, 0));
}

TEST(MovieBlocks, CodeSixLeavesItsPairAndTheNextPairsAcrossRows) {
    // Ten blocks a row: map byte 0x26 leaves four pairs, then code 14 twice.
    CTestVideo t(80, 8);
    ASSERT_TRUE(Blocks8(t, {0x26, 0x99, 0x99, 0x99, 0xEE}, {3, 4}, {0, 0, 10, 1}));
    for (int bx = 0; bx < 8; bx++) EXPECT_TRUE(t.Untouched(bx, 0)) << bx;
    EXPECT_TRUE(t.Filled(8, 0, 3));
    EXPECT_TRUE(t.Filled(9, 0, 4));

    // Four blocks a row, two rows: a skip of two pairs from the second pair
    // of the first row ends with the first pair of the second row.
    CTestVideo u(32, 16);
    ASSERT_TRUE(Blocks8(u, {0xEE, 0x06, 0x00, 0xEE}, {1, 2, 5, 6}, {0, 0, 4, 2}));
    EXPECT_TRUE(u.Filled(0, 0, 1));
    EXPECT_TRUE(u.Filled(1, 0, 2));
    EXPECT_TRUE(u.Untouched(2, 0));
    EXPECT_TRUE(u.Untouched(3, 0));
    EXPECT_TRUE(u.Untouched(0, 1));
    EXPECT_TRUE(u.Untouched(1, 1));
    EXPECT_TRUE(u.Filled(2, 1, 5));
    EXPECT_TRUE(u.Filled(3, 1, 6));
}

TEST(MovieBlocks, CodeEightWithEqualColoursCountsAsSwitchOffAndDrawsQuadrants) {
    CTestVideo t(16, 8);
    // Quadrants top-left, bottom-left, top-right, bottom-right, each P0, P1
    // and a bit per pixel; the right block is left alone.
    std::vector<BYTE> aData = {5, 5, 0x00, 0x00, 7, 9, 0xFF, 0xFF, 11, 12, 0x00, 0x00, 1, 2, 0x01, 0x00};
    ASSERT_TRUE(Blocks8(t, {0x18}, aData, {0, 0, 2, 1}));
    EXPECT_EQ(t.At(0, 0), 5);
    EXPECT_EQ(t.At(3, 3), 5);
    EXPECT_EQ(t.At(0, 4), 9);
    EXPECT_EQ(t.At(3, 7), 9);
    EXPECT_EQ(t.At(4, 0), 11);
    EXPECT_EQ(t.At(7, 3), 11);
    EXPECT_EQ(t.At(4, 4), 2);
    EXPECT_EQ(t.At(5, 4), 1);
    EXPECT_EQ(t.At(7, 7), 1);
    EXPECT_TRUE(t.Untouched(1, 0));
}

TEST(MovieBlocks, PatternBitsRunFromBitZeroInRasterOrder) {
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aData;
        int x, y, nExpected;
    };
    const SCase aCases[] = {
        // Code 7, switch off: a bit per pixel, a byte per row.
        {"7 off", {3, 9, 0x02, 0, 0, 0, 0, 0, 0, 0x80}, 1, 0, 9},
        {"7 off", {3, 9, 0x02, 0, 0, 0, 0, 0, 0, 0x80}, 0, 0, 3},
        {"7 off", {3, 9, 0x02, 0, 0, 0, 0, 0, 0, 0x80}, 7, 7, 9},
        // Code 7, switch on: a bit per 2 x 2 cell.
        {"7 on", {9, 3, 0x20, 0x00}, 2, 2, 3},
        {"7 on", {9, 3, 0x20, 0x00}, 3, 3, 3},
        {"7 on", {9, 3, 0x20, 0x00}, 4, 2, 9},
        // Code 9, both switches off: a 2-bit field per pixel.
        {"9 off off", {1, 2, 3, 4, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 4},
        {"9 off off", {1, 2, 3, 4, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0, 1},
        // Off, on: a field per 2 x 2 cell.
        {"9 off on", {1, 2, 4, 3, 0x0C, 0, 0, 0}, 2, 1, 3},
        // On, off: a field per cell two wide, one tall (four to a row).
        {"9 on off", {2, 1, 3, 4, 0x00, 0x03, 0, 0, 0, 0, 0, 0}, 0, 1, 4},
        // On, on: a field per cell one wide, two tall (eight to a row).
        {"9 on on", {2, 1, 4, 3, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0}, 0, 2, 4},
        // Code 12: a colour per 2 x 2 cell; code 13 per quadrant TL, TR, BL, BR.
        {"12", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 7, 3, 7},
        {"13", {21, 22, 23, 24}, 7, 0, 22},
        {"13", {21, 22, 23, 24}, 0, 7, 23},
        // Code 15: a checkerboard.
        {"15", {40, 41}, 0, 0, 40},
        {"15", {40, 41}, 1, 0, 41},
        {"15", {40, 41}, 1, 1, 40},
    };
    for (const SCase& c : aCases) {
        std::string sWhat = c.szWhat;
        BYTE nCode = static_cast<BYTE>(std::stoi(sWhat.substr(0, sWhat.find(' '))));
        CTestVideo t(16, 8);
        ASSERT_TRUE(Blocks8(t, {static_cast<BYTE>(nCode | 0x10)}, c.aData, {0, 0, 2, 1})) << c.szWhat;
        EXPECT_EQ(t.At(c.x, c.y), c.nExpected) << c.szWhat << " at " << c.x << "," << c.y;
    }
}

TEST(MovieBlocks, HalvesOfCodesEightAndTenFollowTheSecondHalfsFirstPair) {
    // Code 8, first pair switched on: halves; the second half's pair off
    // means left and right.
    CTestVideo t(16, 8);
    ASSERT_TRUE(Blocks8(t, {0x18}, {9, 1, 0, 0, 0, 0, 2, 8, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 2, 1}));
    EXPECT_EQ(t.At(3, 7), 9);
    EXPECT_EQ(t.At(4, 0), 8);
    // The second pair on as well: top and bottom.
    CTestVideo u(16, 8);
    ASSERT_TRUE(Blocks8(u, {0x18}, {9, 1, 0, 0, 0, 0, 8, 2, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 2, 1}));
    EXPECT_EQ(u.At(7, 3), 9);
    EXPECT_EQ(u.At(0, 4), 2);
    // Code 10 the same way with four colours a half.
    CTestVideo w(16, 8);
    std::vector<BYTE> aTen = {9, 1, 0,  0,  0,    0,    0,    0,    0,    0,    0,    0,
                              2, 8, 30, 31, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(Blocks8(w, {0x1A}, aTen, {0, 0, 2, 1}));
    EXPECT_EQ(w.At(0, 0), 9);
    EXPECT_EQ(w.At(4, 7), 31);
}

TEST(MovieBlocks, SixteenBitFramesConvertColoursAndReadVectorsFromTheMotionStream) {
    CTestVideo t(32, 8, true);
    // Block 0: code 14 with bit 15 set; block 1: code 15 (no data, left as
    // it is); block 2: code 4 with its byte from the motion stream; block 3:
    // code 14 with the next colour of the main stream.
    std::vector<BYTE> aData = {6, 0, 0x34, 0x92, 0x21, 0x03, 0x88};
    ASSERT_TRUE(Blocks16(t, {0xFE, 0xE4}, aData, {0, 0, 4, 1}));
    EXPECT_TRUE(t.Filled(0, 0, 0x1234));
    EXPECT_TRUE(t.Untouched(1, 0));
    EXPECT_TRUE(t.Filled(2, 0, 0x1234));  // the previous buffer
    EXPECT_TRUE(t.Filled(3, 0, 0x0321));
}

TEST(MovieBlocks, CodeOneAndCodeZeroKeepTheCurrentAndTakeThePreviousBuffer) {
    CTestVideo t(16, 8);
    ASSERT_TRUE(Blocks8(t, {0x01}, {}, {0, 0, 2, 1}));
    EXPECT_TRUE(t.Untouched(0, 0));
    EXPECT_TRUE(t.Filled(1, 0, 0xEE));
}

// Each colour code's data one byte short is refused; the full length is read
// exactly.
TEST(MovieBlocks, EveryCodeReadsItsLengthAndRefusesLess) {
    struct SLength {
        BYTE nCode;
        size_t n8, n16;
    };
    // Switches off (all-zero data), so the first variant of each code.
    const SLength aLengths[] = {{2, 1, 1},   {3, 1, 1},   {4, 1, 1},    {5, 2, 2},     {7, 10, 12},
                                {8, 16, 24}, {9, 20, 24}, {10, 32, 48}, {11, 64, 128}, {12, 16, 32},
                                {13, 4, 8},  {14, 1, 2},  {15, 2, 0}};
    for (const SLength& l : aLengths) {
        for (int b16 = 0; b16 < 2; b16++) {
            size_t n = b16 ? l.n16 : l.n8;
            if (n == 0) continue;
            // The code stands in the middle row, so that vectors of zero
            // bytes stay inside this 48 x 24 frame: code 2 copies from the
            // block to the right, code 3 from the left, code 4 from 8 left
            // and 8 up.
            std::vector<BYTE> aMap = {0x11, 0x11, 0x11, 0x11, static_cast<BYTE>(0x10 | l.nCode),
                                      0x11, 0x11, 0x11, 0x11};
            CTestVideo t(48, 24, b16);
            std::vector<BYTE> aData(n, 0);
            if (b16) {
                // The motion stream starts where the main one does: only
                // codes 2 to 4 read it, and they read nothing else.
                aData.insert(aData.begin(), {2, 0});
            }
            std::vector<BYTE> aShort(aData.begin(), aData.end() - 1);
            EXPECT_TRUE((b16 ? Blocks16 : Blocks8)(t, aMap, aData, {0, 0, 6, 3})) << int(l.nCode) << " " << b16;
            CTestVideo u(48, 24, b16);
            EXPECT_FALSE((b16 ? Blocks16 : Blocks8)(u, aMap, aShort, {0, 0, 6, 3})) << int(l.nCode) << " " << b16;
        }
    }
}

TEST(MovieBlocks, DataThatPointsOutsideOrRunsOutIsRefused) {
    struct SCase {
        const char* szWhat;
        bool b16;
        std::vector<BYTE> aMap, aData;
        SMveRect r;
    };
    const SCase aCases[] = {
        {"code 5 before the first pixel", false, {0x15}, {0xFF, 0x00}, {0, 0, 2, 1}},
        {"code 5 past the last row", false, {0x15}, {0x00, 0x01}, {0, 0, 2, 1}},
        {"code 4 up and left of the first block", false, {0x14}, {0x00}, {0, 0, 2, 1}},
        {"code 2 far past the frame", false, {0x12}, {0xFF}, {0, 0, 2, 1}},
        {"code 3 back before the frame", false, {0x13}, {0x00}, {0, 0, 2, 1}},
        {"code 6 of 16-bit frames before the frame", true, {0x16}, {2, 0, 0xF8, 0x00}, {0, 0, 2, 1}},
        {"a skip past the last pair", false, {0x11, 0x16}, {}, {0, 0, 4, 1}},
        {"a skip of two pairs from the last", false, {0x11, 0x06}, {}, {0, 0, 4, 1}},
        {"code 6 in the high bits", false, {0x61}, {}, {0, 0, 2, 1}},
        {"a map shorter than the pairs", false, {0x11}, {}, {0, 0, 4, 1}},
        {"a rectangle wider than the frame", false, {0x11, 0x11}, {}, {1, 0, 4, 1}},
        {"a rectangle below the frame", false, {0x11}, {}, {0, 1, 2, 1}},
        {"a motion stream past the data", true, {0x11}, {9, 0}, {0, 0, 2, 1}},
        {"no motion-stream offset", true, {0x11}, {2}, {0, 0, 2, 1}},
        {"a code 2 byte past the motion stream", true, {0x12}, {2, 0}, {0, 0, 2, 1}},
    };
    for (const SCase& c : aCases) {
        CTestVideo t(c.b16 ? 16 : 32, 8, c.b16);
        BOOL bDecoded = c.b16 ? Blocks16(t, c.aMap, c.aData, c.r) : Blocks8(t, c.aMap, c.aData, c.r);
        EXPECT_FALSE(bDecoded) << c.szWhat;
    }
}

// ---------------------------------------------------------------------------
// The block-map formats

std::vector<BYTE> Words(std::initializer_list<WORD> a) {
    std::vector<BYTE> aBytes;
    for (WORD n : a) {
        aBytes.push_back(static_cast<BYTE>(n));
        aBytes.push_back(static_cast<BYTE>(n >> 8));
    }
    return aBytes;
}

CReader View(const std::vector<BYTE>& a) { return CReader(a.data(), static_cast<DWORD>(a.size())); }

TEST(MovieFrames, FirstFormatWritesRawBlocksThenCopiesInOrder) {
    CTestVideo t(32, 8);
    // Block 0 raw, block 1 a copy of block 0 (8 pixels back), block 2 from
    // the previous buffer, block 3 from block 1 once copied.
    std::vector<BYTE> aData = Words({0, 0x4000 - 8, 0xC000, 0x4000 - 16});
    for (int i = 0; i < 64; i++) aData.push_back(static_cast<BYTE>(100 + i));
    ASSERT_TRUE(MveDecodeFrame(t.v, View(aData), {0, 0, 4, 1}));
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(t.At(x, y), 100 + 8 * y + x);
            EXPECT_EQ(t.At(8 + x, y), 100 + 8 * y + x);
            EXPECT_EQ(t.At(16 + x, y), 0xEE);
            EXPECT_EQ(t.At(24 + x, y), 100 + 8 * y + x);
        }
    }
    EXPECT_EQ(t.v.nRectWidth, 32u);
    EXPECT_EQ(t.v.nRectHeight, 8u);
}

TEST(MovieFrames, ChangeBitsSkipEmptyWordsAndLeaveUnchangedBlocks) {
    CTestVideo t(32, 8);
    // 0x8000 and 0 hold no bits; 0xA800 holds 1, 0, 1, 0 then its end.
    std::vector<BYTE> aChange = Words({0x8000, 0x0000, 0xA800, 0x4000});
    std::vector<BYTE> aDecoding = Words({0, 0xC000});
    std::vector<BYTE> aData(64, 77);
    ASSERT_TRUE(MveDecodeFrameChanges(t.v, View(aChange), View(aDecoding), View(aData), {0, 0, 4, 1}));
    EXPECT_TRUE(t.Filled(0, 0, 77));
    EXPECT_TRUE(t.Untouched(1, 0));
    EXPECT_TRUE(t.Filled(2, 0, 0xEE));
    EXPECT_TRUE(t.Untouched(3, 0));
}

TEST(MovieFrames, MapsDataAndCopiesOutsideTheBuffersAreRefused) {
    CTestVideo t(32, 8);
    std::vector<BYTE> aRaw(64, 1);
    std::vector<BYTE> aShortMap = Words({0, 0, 0});
    EXPECT_FALSE(MveDecodeFrame(t.v, View(aShortMap), {0, 0, 4, 1}));
    std::vector<BYTE> aNoRaw = Words({0, 0xC000, 0xC000, 0xC000});
    EXPECT_FALSE(MveDecodeFrame(t.v, View(aNoRaw), {0, 0, 4, 1}));
    std::vector<BYTE> aBefore = Words({0x4000 - 1, 0xC000, 0xC000, 0xC000});
    EXPECT_FALSE(MveDecodeFrame(t.v, View(aBefore), {0, 0, 4, 1}));
    std::vector<BYTE> aAfter = Words({0xC000, 0xC000, 0xC000, 0xC000 + 1});
    EXPECT_FALSE(MveDecodeFrame(t.v, View(aAfter), {0, 0, 4, 1}));
    std::vector<BYTE> aWide = Words({0xC000, 0xC000, 0xC000, 0xC000, 0xC000});
    EXPECT_FALSE(MveDecodeFrame(t.v, View(aWide), {0, 0, 5, 1}));

    // Change maps that end before the blocks do, and decoding maps that
    // have fewer words than changed blocks.
    std::vector<BYTE> aEndsEarly = Words({0xF000});
    std::vector<BYTE> aDecoding = Words({0xC000, 0xC000, 0xC000, 0xC000});
    EXPECT_FALSE(MveDecodeFrameChanges(t.v, View(aEndsEarly), View(aDecoding), View(aRaw), {0, 0, 4, 1}));
    std::vector<BYTE> aAll = Words({0xF800});
    std::vector<BYTE> aFewWords = Words({0xC000, 0xC000});
    EXPECT_FALSE(MveDecodeFrameChanges(t.v, View(aAll), View(aFewWords), View(aRaw), {0, 0, 4, 1}));
    EXPECT_TRUE(MveDecodeFrameChanges(t.v, View(aAll), View(aDecoding), View(aRaw), {0, 0, 4, 1}));
}

}  // namespace
