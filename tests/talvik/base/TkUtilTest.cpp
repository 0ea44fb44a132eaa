/*
 * Checks the general helpers: biased random numbers, the zlib wrappers, trimming, double-byte text
 * and line wrapping. The random tests seed the generator first, so that a run can be repeated. The
 * double-byte tests set m_bDBCS on a CTestTalvik; the helpers are not handed that object, so it
 * has to exist while they are called. Wrapping takes its widths from a callback, which lets line
 * breaks be worked out by counting characters.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "TestApp.h"
#include "WinRandom.h"
#include "base/TkUtil.h"

namespace {

// A bias of -5 would take the lowest draws below zero; the result has to stay within 0 to 99.
TEST(RandomRange, StaysInRangeWithANegativeBias) {
    WinSrand(7);
    for (int i = 0; i < 20000; i++) {
        int r = RandomRange(100, -5);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 99);
    }
}

TEST(RandomRange, AWideRangeFromDataStaysInsideIt) {
    WinSrand(3);
    for (int i = 0; i < 2000; i++) {
        const int r = RandomRange(0x7FFFFFFF, 0);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 0x7FFFFFFF);
    }
}

TEST(RandomRange, PositiveBiasPilesUpOnTheTop) {
    WinSrand(11);
    int nTwos = 0, nThrees = 0;
    const int N = 40000;
    for (int i = 0; i < N; i++) {
        int r = RandomRange(4, 2);
        ASSERT_TRUE(r == 2 || r == 3) << r;
        (r == 2 ? nTwos : nThrees)++;
    }
    // A draw of 0 to 3 plus the bias of 2 is held at 3, so only a draw of 0 gives 2: a quarter of
    // the results.
    EXPECT_NEAR(static_cast<double>(nTwos) / N, 0.25, 0.02);
}

TEST(LockedCompress, RoundTripAndReportsTooSmallADestination) {
    std::string sText(5000, 'x');
    for (size_t i = 0; i < sText.size(); i += 7) sText[i] = static_cast<char>('a' + i % 26);
    std::vector<BYTE> packed(compressBound(sText.size()));
    // The length goes in as the room available and comes back as the bytes written, which is the
    // count unpacking needs.
    unsigned long nPacked = packed.size();
    ASSERT_EQ(LockedCompress(packed.data(), &nPacked, reinterpret_cast<const BYTE*>(sText.data()), sText.size(), 9),
              Z_OK);
    std::vector<BYTE> out(sText.size());
    unsigned long nOut = out.size();
    ASSERT_EQ(LockedUncompress(out.data(), &nOut, packed.data(), nPacked), Z_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), sText);
    // Ten bytes cannot hold the 5000 of the text, so the call has to report the shortage.
    nOut = 10;
    EXPECT_EQ(LockedUncompress(out.data(), &nOut, packed.data(), nPacked), Z_BUF_ERROR);
}

TEST(TrimRight, RemovesTrailingBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Spaces, tabs and line feeds are cut at the end only; a carriage return is not counted as a
    // blank.
    const Case cases[] = {{"   ", ""}, {"abc \t\n", "abc"}, {" a b ", " a b"}, {"", ""}, {"x", "x"}, {"a\r", "a\r"}};
    for (const Case& c : cases) {
        CString s(c.in);
        TrimRight(s);
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

TEST(TrimRight, NeverCutsADoubleByteCharacter) {
    CTestTalvik app;
    app.m_bDBCS = TRUE;
    // 0x81 leads a double-byte character whose trail byte is a space code.
    CString s("a\x81 ");
    TrimRight(s);
    EXPECT_EQ(s.GetLength(), 3);
    // The last space and the tab go, but the space after 0x81 is half of a character, so three of
    // the five bytes remain.
    CString t("a\x81 \t ");
    TrimRight(t);
    EXPECT_EQ(t.GetLength(), 3);
}

TEST(IsTrailByte, FollowsLeadBytesFromTheStart) {
    CTestTalvik app;
    app.m_bDBCS = TRUE;
    // The byte 0x82 leads a character at index 3 and ends one at index 4. Its value alone cannot
    // tell which, so the pairs have to be followed from the start of the text.
    CString s("a\x82\x41\x82\x82z");
    EXPECT_FALSE(IsTrailByte(s, 0));
    EXPECT_FALSE(IsTrailByte(s, 1));
    EXPECT_TRUE(IsTrailByte(s, 2));
    EXPECT_FALSE(IsTrailByte(s, 3));
    EXPECT_TRUE(IsTrailByte(s, 4));
    EXPECT_FALSE(IsTrailByte(s, 5));
    EXPECT_FALSE(IsTrailByte(s, 6));
    EXPECT_FALSE(IsTrailByte(s, 100));
    app.m_bDBCS = FALSE;
    EXPECT_FALSE(IsTrailByte(s, 2));
}

// Every character is 10 pixels wide.
static int Measure(const CString& s) { return s.GetLength() * 10; }

struct WrapCase {
    const char* szText;
    int nWidth;
    int nMaxLines;
    BOOL bAnywhere;
    BOOL bCut;
    std::vector<std::string> lines;
};

// Seven characters fill a width of 70 exactly and still fit. Breaking at a space drops it, while
// breaking anywhere keeps it at the start of the next line. The last permitted line takes the
// remaining text even when too wide, unless bCut is set. A carriage return and a line feed break
// separately, hence the empty line between them.
TEST(WrapText, BreaksAtSpacesLineFeedsOrAnywhere) {
    const WrapCase cases[] = {
        {"abcdefghij", 50, 3, FALSE, FALSE, {"abcde", "fghij"}},
        {"one two three", 70, 3, FALSE, FALSE, {"one two", "three"}},
        {"one two three", 70, 3, TRUE, FALSE, {"one two", " three"}},
        {"one two three", 50, 3, FALSE, FALSE, {"one", "two", "three"}},
        {"ab\ncd", 100, 3, FALSE, FALSE, {"ab", "cd"}},
        {"ab\r\ncd", 100, 3, FALSE, FALSE, {"ab", "", "cd"}},
        {"ab\ncd", 100, 1, FALSE, FALSE, {"ab\ncd"}},
        {"ab\ncd", 100, 1, FALSE, TRUE, {"ab"}},
        {"a very long line indeed", 30, 1, FALSE, FALSE, {"a very long line indeed"}},
        {"aaaa bbbb cccc dddd", 40, 2, FALSE, FALSE, {"aaaa", "bbbb cccc dddd"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.szText);
        std::vector<CString> lines(static_cast<size_t>(c.nMaxLines));
        int n = WrapTextMeasured(Measure, c.szText, c.nWidth, c.nMaxLines, lines.data(), c.bAnywhere, c.bCut);
        // Stopping here on a wrong count keeps the loop below inside both arrays.
        ASSERT_EQ(n, static_cast<int>(c.lines.size()));
        for (int i = 0; i < n; i++)
            EXPECT_STREQ(lines[static_cast<size_t>(i)], c.lines[static_cast<size_t>(i)].c_str());
    }
}

TEST(WrapText, NothingToWrapGivesNoLines) {
    CString lines[2];
    EXPECT_EQ(WrapTextMeasured(Measure, "", 100, 2, lines, FALSE, FALSE), 0);
    EXPECT_EQ(WrapTextMeasured(Measure, "x", 0, 2, lines, FALSE, FALSE), 0);
    EXPECT_EQ(WrapTextMeasured(Measure, "x", 100, 0, lines, FALSE, FALSE), 0);
    EXPECT_EQ(WrapTextMeasured(Measure, "x", 100, 2, nullptr, FALSE, FALSE), 0);
}

}  // namespace
