// The movie player: the builder's movies decoded frame for frame as they
// were coded, the pacing rules, and files that are refused.
#include <gtest/gtest.h>

#include "MovieTestSupport.h"

namespace {

// ---------------------------------------------------------------------------
// The sample movies

class SampleMovieTest : public MoviePlayerTest, public ::testing::WithParamInterface<const char*> {};

// Runs once for each sample movie. The encoder keeps the picture it expects after every frame, and
// these are compared pixel by pixel with what the player handed to the host.
TEST_P(SampleMovieTest, EveryFrameShownIsTheFrameTheBuilderCoded) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie(GetParam(), s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    std::vector<int> aSteps = StepAll();
    ASSERT_EQ(aSteps.size(), s.aFrames.size() + 1) << aSteps.back();
    EXPECT_EQ(aSteps.back(), MVE_ERROR_END);

    const bool b16 = s.nDepth == 16;
    const DWORD nPixel = b16 ? 2 : 1;
    size_t nCaptured = 0;
    for (size_t n = 0; n < r.aShown.size(); n++) {
        // A frame the movie does not present reaches no host call, so the captured frames are
        // counted apart from the encoded ones. The ASSERT below keeps that second index within its
        // range.
        if (!r.aShown[n].bPresented) continue;
        ASSERT_LT(nCaptured, CapturedFrames().size());
        const SCapturedFrame& f = CapturedFrames()[nCaptured++];
        EXPECT_EQ(f.b16Bit, b16);
        EXPECT_EQ(f.nRowBytes, s.nWidth * nPixel);
        EXPECT_EQ(f.nHeight, static_cast<DWORD>(s.nHeight));
        EXPECT_EQ(f.nSourceX, 0u);
        EXPECT_EQ(f.nSourceY, 0u);
        EXPECT_EQ(f.nWidth, s.nWidth * nPixel);
        EXPECT_EQ(f.nRows, static_cast<DWORD>(s.nHeight));
        size_t nMismatches = 0;
        for (size_t i = 0; i < r.aShown[n].aPixels.size(); i++) {
            // Expected pixels are 16-bit values at both depths. At 16 bits the captured bytes are
            // joined low byte first, 0x1F, 0x7C giving 0x7C1F; at 8 bits the byte is the palette
            // index itself.
            uint16_t nGot = b16 ? static_cast<uint16_t>(f.aBuffer[2 * i] | (f.aBuffer[2 * i + 1] << 8)) : f.aBuffer[i];
            if (nGot != r.aShown[n].aPixels[i]) nMismatches++;
        }
        EXPECT_EQ(nMismatches, 0u) << GetParam() << " frame " << n;
    }
    // Catches pictures shown beyond the expected ones, which the loop would not notice.
    EXPECT_EQ(nCaptured, CapturedFrames().size());
    DWORD nFrames, nDropped;
    MveGetFrameCounts(nFrames, nDropped);
    // The frame count takes in the frames that were not presented, unlike the captured list.
    EXPECT_EQ(nFrames, s.aFrames.size());
    EXPECT_EQ(nDropped, 0u);
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenBit, SampleMovieTest, ::testing::Values("INTRO", "KFSUNRIS"));

// Keeps the frame comparison above meaningful: if a sample movie no longer used one of these
// codes, its decoding would go untested while every frame still matched. A name such as
// "8/leftright" is a block code with its variant. Code 15 and the opcodes are asked of the 8-bit
// movie alone.
TEST_F(MoviePlayerTest, SampleMoviesUseEveryCodeAndOpcodeWhoseResultIsSettled) {
    SMovieSource s8, s16;
    SMovieResult r8, r16;
    ASSERT_TRUE(EncodeSampleMovie("INTRO", s8, r8));
    ASSERT_TRUE(EncodeSampleMovie("KFSUNRIS", s16, r16));
    std::set<std::string> setColours = {
        "7/off",  "7/on",         "8/quadrants",  "8/leftright",  "8/topbottom", "9/pixels", "9/squares", "9/wide",
        "9/tall", "10/quadrants", "10/leftright", "10/topbottom", "11",          "12",       "13",        "14"};
    std::set<std::string> setCopies = {"0", "1", "2", "3", "4", "5", "6"};
    for (const std::string& sCode : setColours) {
        EXPECT_TRUE(r8.setBlockCodes.count(sCode)) << "8-bit " << sCode;
        EXPECT_TRUE(r16.setBlockCodes.count(sCode)) << "16-bit " << sCode;
    }
    for (const std::string& sCode : setCopies) {
        EXPECT_TRUE(r8.setBlockCodes.count(sCode)) << "8-bit " << sCode;
        EXPECT_TRUE(r16.setBlockCodes.count(sCode)) << "16-bit " << sCode;
    }
    EXPECT_TRUE(r8.setBlockCodes.count("15"));
    for (int nOpcode = 0; nOpcode <= 17; nOpcode++) EXPECT_TRUE(r8.setOpcodes.count(nOpcode)) << nOpcode;
    EXPECT_TRUE(r8.setOpcodes.count(21));
}

TEST_F(MoviePlayerTest, TheFirstPaletteReachesTheHostOnceWithHighColourAndAfterBlackWithout) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("INTRO", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(CapturedPalettes().size(), 1u);
    EXPECT_EQ(CapturedPalettes()[0].nFirst, 0u);
    EXPECT_EQ(CapturedPalettes()[0].nCount, 256u);
    EXPECT_EQ(CapturedPalettes()[0].aPalette, s.aPalette);
    // A frame is centred: the row less 12 bytes rounded down to 16, plus 12.
    ASSERT_EQ(CapturedFrames().size(), 1u);
    EXPECT_EQ(CapturedFrames()[0].nDestX, 160u);
    EXPECT_EQ(CapturedFrames()[0].nDestY, 140u);

    // Without high colour a palette change goes out black first, then in
    // its colours, around the frame.
    MveEndMovie();
    // Only the palettes are cleared, as the second run looks at nothing else. The screen is then
    // set with its last argument FALSE and without a pixel format, which turns high colour off.
    CapturedPalettes().clear();
    MveSetScreen(640, 480, 640, 0, nullptr, 0, 0, nullptr, FALSE);
    MveSetPixelFormat(nullptr);
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(CapturedPalettes().size(), 2u);
    // 768 bytes are 256 entries of three colours each.
    EXPECT_EQ(CapturedPalettes()[0].aPalette, std::vector<uint8_t>(768, 0));
    EXPECT_EQ(CapturedPalettes()[1].aPalette, s.aPalette);
}

TEST_F(MoviePlayerTest, SixteenBitFramesAreCentredByHalfTheirRowAndNeverCallThePalette) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("KFSUNRIS", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(CapturedFrames().size(), 1u);
    // 512-byte rows: V = 508, x = (640 - 254) / 2 = 193 pixels, 386 bytes,
    // rounded down to 384.
    EXPECT_EQ(CapturedFrames()[0].nDestX, 384u);
    // nDestX counts bytes but nDestY counts rows, so only the first depends on the pixel size.
    EXPECT_EQ(CapturedFrames()[0].nDestY, 160u);
    EXPECT_TRUE(CapturedPalettes().empty());
}

// ---------------------------------------------------------------------------
// Hand-made movies

// A 2 x 1 block 8-bit movie: set-up, then one frame per colour (code 14 in
// both blocks), each chunk with its sound sync and show frame.
CMovieBytes SolidMovie(const std::vector<BYTE>& aColors, bool bSync = true) {
    // The timer gives 12500 * 8 = 100000 microseconds, 100 ms a frame. A step runs on through the
    // chunks until a frame is shown, so the set-up chunk has no step of its own: n colours take n
    // steps, and one more reaches opcode 0. The byte 0xEE holds the codes of both blocks, four
    // bits each, and every block then takes one colour byte.
    CMovieBytes m;
    m.Timer(12500, 8).Video8(2, 1).Chunk();
    for (BYTE c : aColors) {
        m.Blocks(2, 1, {0xEE}, {c, c});
        if (bSync) m.Sync();
        m.Show().Chunk();
    }
    m.Op(0, 0, {}).Chunk(false);
    return m;
}

TEST_F(MoviePlayerTest, CodeOneShowsTheFrameBeforeThePreviousBecauseTheBuffersAlternate) {
    CMovieBytes m;
    m.Video8(2, 1).Chunk();
    m.Blocks(2, 1, {0xEE}, {10, 10}).Show().Chunk();
    m.Blocks(2, 1, {0xEE}, {20, 20}).Show().Chunk();
    // Code 1 in both blocks brings no data and leaves the pixels that the buffer already holds.
    // Frame 1 went to the first buffer as 10 and frame 2 to the second as 20; frame 3 is back in
    // the first and shows 10.
    m.Blocks(2, 1, {0x11}, {}).Show().Chunk();
    m.Op(0, 0, {}).Chunk(false);
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    EXPECT_EQ(StepAll(), (std::vector<int>{0, 0, 0, MVE_ERROR_END}));
    ASSERT_EQ(CapturedFrames().size(), 3u);
    EXPECT_EQ(CapturedFrames()[1].aBuffer[0], 20);
    EXPECT_EQ(CapturedFrames()[2].aBuffer[0], 10);
}

// Frame 2 comes late and is dropped. Frame 3 is late as well but follows a dropped one, so it is
// shown; then 4 is dropped and 5 shown. After 600 ms the player is still behind at frame 5, which
// was due at 400 ms. A dropped frame still answers MVE_OK and is still counted, hence 5 frames
// with 2 dropped.
TEST_F(MoviePlayerTest, ALateFrameWithoutPaletteIsDroppedButNeverTwoInARow) {
    ASSERT_EQ(Prepare(SolidMovie({1, 2, 3, 4, 5}).Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    // 100 ms a frame; the next two steps come 300 ms late each, and the
    // player stays behind after them.
    STestClock::Now() += 300;
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    STestClock::Now() += 300;
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    DWORD nFrames, nDropped;
    MveGetFrameCounts(nFrames, nDropped);
    EXPECT_EQ(nFrames, 5u);
    EXPECT_EQ(nDropped, 2u);
    ASSERT_EQ(CapturedFrames().size(), 3u);
    EXPECT_EQ(CapturedFrames()[0].aBuffer[0], 1);
    EXPECT_EQ(CapturedFrames()[1].aBuffer[0], 3);
    EXPECT_EQ(CapturedFrames()[2].aBuffer[0], 5);
}

TEST_F(MoviePlayerTest, FramesArePacedBySoundSyncAndOnlyByIt) {
    // With sound syncs each step waits for its frame's time.
    ASSERT_EQ(Prepare(SolidMovie({1, 2, 3, 4}).Bytes()), MVE_OK);
    DWORD nStart = STestClock::Now();
    StepAll();
    // Four frames have three waits of 100 ms between them.
    EXPECT_GE(STestClock::Now() - nStart, 300u);

    // Without them nothing waits although the timer runs.
    MveEndMovie();
    ASSERT_EQ(Prepare(SolidMovie({1, 2, 3, 4}, false).Bytes()), MVE_OK);
    nStart = STestClock::Now();
    StepAll();
    EXPECT_LT(STestClock::Now() - nStart, 50u);
    // The list is not cleared between the two runs: 4 + 4 frames, with none dropped in either.
    EXPECT_EQ(CapturedFrames().size(), 8u);
}

// This clock stands still, so a wait for a deadline near 1000000 ms would not end and the test
// would hang instead of failing.
DWORD EarlyClock() { return 5; }

TEST_F(MoviePlayerTest, ADeadlineFarAheadOfTheClockIsNotWaitedFor) {
    // A timer started on one clock, then a clock far behind it: stopping
    // does not wait for the first clock's deadline.
    STestClock::Now() = 1000000;
    ASSERT_EQ(Prepare(SolidMovie({1, 2}).Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    MveSetClock(EarlyClock);
    MveStopMovie();
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_NOT_PREPARED);
}

TEST_F(MoviePlayerTest, ATimerOfTheSamePeriodDoesNotRestartTheRunningTimer) {
    CMovieBytes m;
    // None of these chunks has a sound sync, so a change of the deadline can only come from the
    // timer opcode.
    m.Timer(12500, 8).Video8(2, 1).Blocks(2, 1, {0xEE}, {1, 1}).Show().Chunk();
    m.Timer(12500, 8).Blocks(2, 1, {0xEE}, {1, 1}).Show().Chunk();
    m.Timer(6250, 8).Blocks(2, 1, {0xEE}, {1, 1}).Show().Chunk();
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    // The deadline is in microseconds while the test clock counts milliseconds, hence the factor
    // of 1000 further down. The period is 12500 * 8 plus 4, and for the third chunk 6250 * 8 plus
    // 4.
    DWORD nDeadline = g_cMvePlayer.nDeadline;
    EXPECT_EQ(g_cMvePlayer.nPeriod, 100000u + 4u);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    EXPECT_EQ(g_cMvePlayer.nDeadline, nDeadline);
    // Another period waits for the running deadline, then starts anew.
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    EXPECT_EQ(g_cMvePlayer.nPeriod, 50000u + 4u);
    // Taking the difference as signed keeps the comparison right when the 32-bit microsecond count
    // wraps, which it does after about 71 minutes.
    EXPECT_GE(static_cast<LONG>(STestClock::Now() * 1000u - nDeadline), 0);
    EXPECT_NE(g_cMvePlayer.nDeadline, nDeadline);
}

TEST_F(MoviePlayerTest, UnknownOpcodesAndDisplayModesAreSteppedOver) {
    CMovieBytes m;
    // The skipped opcodes carry 3, 300 and 6 bytes. The player has to move on by each one's own
    // length, or it would read the next opcode's header from the wrong place and the frame of
    // colour 7 would not appear.
    m.Video8(2, 1).Op(18, 0, {1, 2, 3}).Op(255, 7, std::vector<uint8_t>(300, 9)).Op(10, 0, {0, 0, 0, 0, 1, 0}).Chunk();
    m.Blocks(2, 1, {0xEE}, {7, 7}).Op(200, 0, {}).Show().Chunk();
    m.Op(0, 0, {}).Chunk(false);
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    EXPECT_EQ(StepAll(), (std::vector<int>{0, MVE_ERROR_END}));
    ASSERT_EQ(CapturedFrames().size(), 1u);
    EXPECT_EQ(CapturedFrames()[0].aBuffer[0], 7);
}

TEST_F(MoviePlayerTest, PaletteOpcodesWriteTheirEntries) {
    CMovieBytes m;
    // A packed palette has 32 mask bytes, one for each group of 8 entries, and behind every mask
    // the three colour bytes of each set bit. Byte 1 covers entries 8 to 15, and 0x81 sets its
    // bits 0 and 7. The colours are therefore inserted right behind that byte, before the 30 masks
    // still to come.
    std::vector<uint8_t> aPacked(32, 0);
    aPacked[1] = 0x81;  // entries 8 and 15
    aPacked.insert(aPacked.begin() + 2, {1, 2, 3});
    aPacked.insert(aPacked.begin() + 5, {4, 5, 6});
    std::vector<uint8_t> aPalette = CMovieBytes::Words({250, 2});
    aPalette.insert(aPalette.end(), {10, 11, 12, 13, 14, 15});
    // Opcode 11 holds two gradients, each with its first entry, its rows and its columns: 4 by 3
    // from entry 16 and 2 by 2 from entry 40. Opcode 12 writes 2 entries from entry 250. The three
    // ranges do not overlap, so each opcode's result can be read on its own.
    m.Video8(2, 1).Op(11, 0, {16, 4, 3, 40, 2, 2}).Op(12, 0, aPalette).Op(13, 0, aPacked).Chunk();
    m.Blocks(2, 1, {0xEE}, {0, 0}).Show(0, 256).Chunk();
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(CapturedPalettes().size(), 1u);
    const std::vector<uint8_t>& p = CapturedPalettes()[0].aPalette;
    auto entry = [&p](int n) { return std::vector<int>{p[3 * n], p[3 * n + 1], p[3 * n + 2]}; };
    // Red rows, blue columns; then green rows.
    EXPECT_EQ(entry(16), (std::vector<int>{0, 0, 0}));
    // An entry lies at first + row * columns + column. Rows spread 0 to 63 and columns 0 to 39
    // over their number less one: row 1 of 4 gives 63 / 3 = 21, and column 1 of 3 gives half of
    // 39, rounded down to 19.
    EXPECT_EQ(entry(16 + 1 * 3 + 2), (std::vector<int>{21, 0, 39}));
    EXPECT_EQ(entry(16 + 3 * 3 + 1), (std::vector<int>{63, 0, 19}));
    EXPECT_EQ(entry(40 + 2 + 1), (std::vector<int>{0, 63, 39}));
    EXPECT_EQ(entry(250), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(entry(251), (std::vector<int>{13, 14, 15}));
    EXPECT_EQ(entry(8), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(entry(15), (std::vector<int>{4, 5, 6}));
}

// ---------------------------------------------------------------------------
// Files that are refused

TEST_F(MoviePlayerTest, BadHeadersAndUnreadableChunksAreRefused) {
    std::vector<uint8_t> aGood = SolidMovie({1}).Bytes();
    struct SCase {
        const char* szWhat;
        size_t nAt;
        std::vector<uint8_t> aBytes;
        int nExpected;
    };
    const SCase aCases[] = {
        {"another signature", 0, {'X'}, MVE_ERROR_HEADER},
        {"a header size other than 26", 20, {27}, MVE_ERROR_HEADER},
        {"another version", 22, {0x01, 0x02}, MVE_ERROR_HEADER},
        {"version 0x0100 with a wrong check value", 24, {0x34, 0x12}, MVE_ERROR_HEADER},
    };
    for (const SCase& c : aCases) {
        // Every case alters one field of a fresh copy, so the answer can only come from that
        // field.
        std::vector<uint8_t> a = aGood;
        std::copy(c.aBytes.begin(), c.aBytes.end(), a.begin() + c.nAt);
        EXPECT_EQ(Prepare(a), c.nExpected) << c.szWhat;
    }
    // The file header takes 26 bytes. A file of 29 ends inside the header of the first chunk,
    // which counts as a bad header; one of 40 ends inside that chunk's body, which is a read
    // error.
    EXPECT_EQ(Prepare(std::vector<uint8_t>(aGood.begin(), aGood.begin() + 29)), MVE_ERROR_HEADER);
    EXPECT_EQ(Prepare(std::vector<uint8_t>(aGood.begin(), aGood.begin() + 40)), MVE_ERROR_READ);
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_NOT_PREPARED);

    // A chunk of the body that cannot be read ends the movie at its step.
    ASSERT_EQ(Prepare(std::vector<uint8_t>(aGood.begin(), aGood.end() - 6)), MVE_OK);
    EXPECT_EQ(StepAll(), (std::vector<int>{MVE_OK, MVE_ERROR_READ}));
}

TEST_F(MoviePlayerTest, ThePixelFormatSetUpComesFirst) {
    // A fresh player state, as at start.
    SMvePlayer cSaved = g_cMvePlayer;
    // Only this flag is changed and put back, and EXPECT rather than ASSERT lets the test reach
    // the line that restores it. A null format is not the same as none: movies still prepare after
    // MveSetPixelFormat(nullptr).
    g_cMvePlayer.bPixelFormatSet = FALSE;
    EXPECT_EQ(Prepare(SolidMovie({1}).Bytes()), MVE_ERROR_NO_PIXEL_FORMAT);
    g_cMvePlayer.bPixelFormatSet = cSaved.bPixelFormatSet;
}

TEST_F(MoviePlayerTest, MalformedOpcodesEndTheMovieWithAnError) {
    struct SCase {
        const char* szWhat;
        CMovieBytes cMovie;
        int nExpected;
    };
    // Each call builds a new movie with just the video set-up, so the cases share no state.
    auto video = [] {
        CMovieBytes m;
        m.Video8(2, 1);
        return m;
    };
    std::vector<SCase> aCases;
    aCases.push_back({"an opcode longer than its chunk", video().OpClaiming(12, 0, 40, CMovieBytes::Words({0, 1, 0})),
                      MVE_ERROR_DATA});
    aCases.push_back(
        {"a palette shorter than its count", video().Op(12, 0, CMovieBytes::Words({0, 1})), MVE_ERROR_DATA});
    {
        // Entries 255 and 256 are asked for, and the second is past the end. All 6 colour bytes
        // are there, so the range alone is at fault.
        std::vector<uint8_t> a = CMovieBytes::Words({255, 2});
        a.insert(a.end(), 6, 1);
        aCases.push_back({"a palette past entry 255", video().Op(12, 0, a), MVE_ERROR_DATA});
    }
    // The colour is spread over the rows less one, and a single row leaves 0 to divide by. The
    // same holds for the single column in the next case.
    aCases.push_back({"a gradient of one row", video().Op(11, 0, {0, 1, 4, 0, 0, 0}), MVE_ERROR_DATA});
    aCases.push_back({"a gradient of one column", video().Op(11, 0, {0, 0, 0, 0, 4, 1}), MVE_ERROR_DATA});
    // 200 + 8 * 8 = 264, past the 256 entries.
    aCases.push_back({"a gradient past entry 255", video().Op(11, 0, {200, 8, 8, 0, 0, 0}), MVE_ERROR_DATA});
    aCases.push_back({"a short gradient", video().Op(11, 0, {0, 2, 2}), MVE_ERROR_DATA});
    // The mask 0xFF announces 8 entries, 24 bytes, and only 3 follow.
    aCases.push_back({"a packed palette cut short", video().Op(13, 0, {0xFF, 1, 2, 3}), MVE_ERROR_DATA});
    // 200 + 57 = 257, one more than the palette holds.
    aCases.push_back({"a show frame past entry 255", video().Show(200, 57), MVE_ERROR_DATA});
    aCases.push_back({"a show frame too short", video().Op(7, 0, {0, 0}), MVE_ERROR_DATA});
    aCases.push_back({"a show frame before the video set-up", CMovieBytes().Show(), MVE_ERROR_NO_FRAMES});
    aCases.push_back(
        {"a frame before the video set-up", CMovieBytes().Blocks(2, 1, {0xEE}, {1, 1}), MVE_ERROR_NO_FRAMES});
    // The product does not fit in 32 bits; cut to that size it would be just another number, so
    // the limit has to hold for the full value.
    aCases.push_back({"a timer of more than a second a frame", video().Timer(0xFFFFFFFFu, 2), MVE_ERROR_DATA});
    aCases.push_back({"a short timer", video().Op(2, 0, {1, 0, 0, 0}), MVE_ERROR_DATA});
    aCases.push_back(
        {"a video set-up of no fields", CMovieBytes().Op(5, 1, CMovieBytes::Words({2, 1, 0})), MVE_ERROR_DATA});
    aCases.push_back({"a short video set-up", CMovieBytes().Op(5, 2, CMovieBytes::Words({2, 1, 1})), MVE_ERROR_DATA});
    // Sizes are in blocks of 8 pixels: 82 * 8 = 656 against a screen of 640, and in the next case
    // 61 * 8 = 488 against 480.
    aCases.push_back({"a movie wider than the screen", CMovieBytes().Video8(82, 1), MVE_ERROR_SIZE});
    aCases.push_back({"a movie taller than the screen", CMovieBytes().Video8(2, 61), MVE_ERROR_SIZE});
    aCases.push_back({"block codes of version 2",
                      video().Op(15, 0, {0xEE}).Op(17, 2, CMovieBytes::Words({0, 0, 0, 0, 2, 1, 0, 0x0101})),
                      MVE_ERROR_HEADER});
    aCases.push_back({"block codes without a decoding map",
                      video().Op(17, 3, CMovieBytes::Words({0, 0, 0, 0, 2, 1, 0, 0x0101})), MVE_ERROR_DATA});
    aCases.push_back({"changes without a change map",
                      video().Op(15, 0, {0, 0}).Op(16, 0, CMovieBytes::Words({0, 0, 0, 0, 2, 1, 0})), MVE_ERROR_DATA});
    aCases.push_back({"a short frame header",
                      video().Op(15, 0, {0xEE}).Op(17, 3, CMovieBytes::Words({0, 0, 0, 0, 2, 1})), MVE_ERROR_DATA});
    // Two blocks of code 14 need two colour bytes, and one is given.
    aCases.push_back({"block codes that do not decode", video().Blocks(2, 1, {0xEE}, {1}), MVE_ERROR_DATA});
    // The frame claims 10 bytes and brings a single word.
    aCases.push_back(
        {"a sound frame longer than its data", video().Op(8, 0, CMovieBytes::Words({0, 1, 10, 0})), MVE_ERROR_DATA});
    aCases.push_back({"a short sound set-up", video().Op(3, 1, CMovieBytes::Words({0, 0, 22050})), MVE_ERROR_DATA});
    for (SCase& c : aCases) {
        // Every case gets a show frame behind its faulty opcode. If the fault went unnoticed, the
        // step would reach it and answer something other than the expected error.
        c.cMovie.Show().Chunk();
        ASSERT_EQ(Prepare(c.cMovie.Bytes()), MVE_OK) << c.szWhat;
        std::vector<int> aSteps = StepAll();
        EXPECT_EQ(aSteps.back(), c.nExpected) << c.szWhat;
        // An error ends the movie for good; the next step finds nothing prepared instead of going
        // on behind the fault.
        EXPECT_EQ(MveStepMovie(), MVE_ERROR_NOT_PREPARED) << c.szWhat;
        MveEndMovie();
    }
}

TEST_F(MoviePlayerTest, SixteenBitMoviesNeedAPixelFormatAndAHostThatAllowsHighColour) {
    CMovieBytes m;
    m.Video16(2, 1).Chunk();
    // Prepare does not look at the video set-up, so both refusals come from the step. Without a
    // pixel format the 16-bit buffers cannot be made; with one, the FALSE in the screen set-up
    // below is what refuses the movie.
    MveSetPixelFormat(nullptr);
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_BUFFERS);
    MveSetPixelFormat(&Format555());
    MveSetScreen(640, 480, 640, 0, nullptr, 0, 0, nullptr, FALSE);
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_SIZE);
}

TEST_F(MoviePlayerTest, AChunkThatEndsWithoutEndingItsOpcodesEndsTheMovie) {
    // The body ends after the video set-up, without opcode 1: the next
    // opcode's header would lie past it.
    CMovieBytes m;
    m.Video8(2, 1).Chunk(false);
    ASSERT_EQ(Prepare(m.Bytes()), MVE_OK);
    EXPECT_EQ(StepAll(), (std::vector<int>{MVE_ERROR_DATA}));
    // The same with a body that ends two bytes into a header.
    CMovieBytes n;
    n.Video8(2, 1).Op(4, 0, {}).Chunk(false);
    std::vector<uint8_t> a = n.Bytes();
    // Byte 26, right behind the file header, is the low byte of the first chunk's length. Taking 2
    // from it ends the body in the middle of the last opcode's header, while the bytes themselves
    // stay in the file, so the answer is a data error and not a read error.
    a[26] = static_cast<uint8_t>(a[26] - 2);
    ASSERT_EQ(Prepare(a), MVE_OK);
    EXPECT_EQ(StepAll(), (std::vector<int>{MVE_ERROR_DATA}));
}

}  // namespace
