/*
 * Checks the helpers that cut script text into pieces, both on CString values and on CAITextSpan
 * windows over a buffer. A cut returns one piece and may also shorten the text it was given, so
 * the table-driven tests compare the result and what is left of the input. The window tests place
 * a token on or across the window's end to show that bytes behind it have no influence. The
 * remaining tests cover line stripping, tile distance and number parsing with their limits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/compiler/AIScriptText.h"

namespace {

struct CCutCase {
    const char* szText;
    const char* szToken;
    const char* szBlock;
    const char* szLeft;
};

class CutBlockTest : public ::testing::TestWithParam<CCutCase> {};

TEST_P(CutBlockTest, CutsBetweenFirstTwoTokens) {
    const CCutCase& c = GetParam();
    // CutBlock edits the string it is given, so each case works on its own copy, and that copy is
    // compared only after the call.
    CString sText(c.szText);
    EXPECT_STREQ(CutBlock(sText, c.szToken), c.szBlock);
    EXPECT_STREQ(sText, c.szLeft);
}

// The text is consumed only when both tokens are found: "abXYcdXYef" returns "cd" and leaves "ef",
// dropping the leading "ab" as well. With one token the rest is returned but the text stays whole.
// "XYXY" shows that an empty block between two tokens still consumes them.
INSTANTIATE_TEST_SUITE_P(Cases, CutBlockTest,
                         ::testing::Values(CCutCase{"abXYcdXYef", "XY", "cd", "ef"},
                                           CCutCase{"abXYcd", "XY", "cd", "abXYcd"}, CCutCase{"abcd", "XY", "", "abcd"},
                                           CCutCase{"X", "XY", "", "X"}, CCutCase{"XYXY", "XY", "", ""},
                                           CCutCase{"SC\nCR\nx", "SC\n", "CR\nx", "SC\nCR\nx"}));

// When the token is absent, the text comes back whole only if it is shorter than the token. "50"
// has 2 characters against the 3 of "AC\n" and is returned; "500" has 3 and gives an empty string.
TEST(AIScriptText, CutBeforeFollowsTheLengthRule) {
    CString s50("50");
    EXPECT_STREQ(CutBefore(s50, "AC\n", FALSE), "50");
    CString s500("500");
    EXPECT_STREQ(CutBefore(s500, "AC\n", FALSE), "");
    CString sLine("one\ntwo\nthree");
    EXPECT_STREQ(CutBefore(sLine, "\n", TRUE), "one");
    EXPECT_STREQ(sLine, "two\nthree");
    // With FALSE the piece is only read, so the same text is still there for the next cut; the
    // TRUE call above took "one" and its newline away.
    EXPECT_STREQ(CutBefore(sLine, "\n", FALSE), "two");
    EXPECT_STREQ(sLine, "two\nthree");
}

// Without the character, everything counts as left of it and nothing as right of it. With several,
// the first one splits the text, so "a(b(c" gives "b(c".
TEST(AIScriptText, LeftAndRightOfChar) {
    EXPECT_STREQ(LeftOfChar("abc", 'x'), "abc");
    EXPECT_STREQ(RightOfChar("abc", 'x'), "");
    EXPECT_STREQ(LeftOfChar("xbc", 'x'), "");
    EXPECT_STREQ(RightOfChar("a(b(c", '('), "b(c");
}

// The readers cut windows on text they do not own: what lies past a window's
// end (here the rest of the buffer) must never be seen.
struct CWindowCase {
    const char* szBuffer;
    int nWindow;
    const char* szToken;  // a one-character token is also the character cut at
    BOOL bRemove;
    const char* szBefore;
    const char* szLeft;
    const char* szLeftOf;
    const char* szRightOf;
};

class TextWindowTest : public ::testing::TestWithParam<CWindowCase> {};

TEST_P(TextWindowTest, CutsWithinTheWindowOnly) {
    const CWindowCase& c = GetParam();
    const int nToken = static_cast<int>(strlen(c.szToken));
    CAITextSpan cText(c.szBuffer, c.nWindow);
    CAITextSpan cBefore = CutBefore(cText, c.szToken, nToken, c.bRemove);
    // The pieces are built from pointer and length, because no terminator marks the end of a
    // window inside a larger buffer.
    EXPECT_EQ(std::string(cBefore.GetText(), cBefore.GetLength()), c.szBefore);
    EXPECT_EQ(std::string(cText.GetText(), cText.GetLength()), c.szLeft);
    if (nToken == 1) {
        // CutBefore may have moved the start of cText, so the character cuts get a fresh window
        // over the same buffer.
        CAITextSpan cWindow(c.szBuffer, c.nWindow);
        CAITextSpan cLeftOf = LeftOfChar(cWindow, c.szToken[0]);
        CAITextSpan cRightOf = RightOfChar(cWindow, c.szToken[0]);
        EXPECT_EQ(std::string(cLeftOf.GetText(), cLeftOf.GetLength()), c.szLeftOf);
        EXPECT_EQ(std::string(cRightOf.GetText(), cRightOf.GetLength()), c.szRightOf);
    }
}

// In "one\ntwo" with a window of 3 the newline lies just outside, so it is not found and the cut
// is empty, since 3 is not shorter than the token's 1. For "70OB\n" a window of 3 sees "70O" and
// also gives nothing, while a window of 2 is shorter than the token and returns "70" without
// removing it. Rows with the longer token leave the last two fields empty, as they are not
// compared.
INSTANTIATE_TEST_SUITE_P(Cases, TextWindowTest,
                         ::testing::Values(CWindowCase{"one\ntwo", 7, "\n", TRUE, "one", "two", "one", "two"},
                                           CWindowCase{"one\ntwo", 3, "\n", TRUE, "", "one", "one", ""},
                                           CWindowCase{"\ntwo", 4, "\n", TRUE, "", "two", "", "two"},
                                           CWindowCase{"ab\n", 3, "\n", TRUE, "ab", "", "ab", ""},
                                           CWindowCase{"", 0, "\n", TRUE, "", "", "", ""},
                                           CWindowCase{"7OB\n", 4, "OB\n", FALSE, "7", "7OB\n", "", ""},
                                           CWindowCase{"70OB\n", 3, "OB\n", FALSE, "", "70O", "", ""},
                                           CWindowCase{"70OB\n", 2, "OB\n", TRUE, "70", "70", "", ""}));

// Spaces go even inside quotes, so "a b" becomes "ab". A single slash is dropped like other unused
// punctuation, and only a double one ends the line. In the last case \xD7 is the multiplication
// sign, not a letter, and is dropped.
TEST(AIScriptText, StripScriptLineKeepsTheLanguageAndDropsComments) {
    EXPECT_STREQ(StripScriptLine("   Alpha(Beta)   // a comment"), "Alpha(Beta)");
    EXPECT_STREQ(StripScriptLine("// only a comment"), "");
    EXPECT_STREQ(StripScriptLine("A : B"), "AB");
    EXPECT_STREQ(StripScriptLine("\tSet(\"a b\",[1.2],-3)!#*_\r"), "Set(\"ab\",[1.2],-3)!#*_");
    EXPECT_STREQ(StripScriptLine("a/b;c'd\\e"), "abcde");
    // Letters of the Western European code page are letters too.
    EXPECT_STREQ(StripScriptLine("\xC9t\xE9 \xD7"), "\xC9t\xE9");
}

// The distance is the larger of the two axis differences: 3 across and 2 down give 3. The last
// pair is further apart than an int can hold, and the result stops at INT32_MAX instead of
// wrapping.
TEST(AIScriptText, ChebyshevDistance) {
    EXPECT_EQ(GetChebyshevDistance(POINT{1, 1}, POINT{4, -1}), 3);
    EXPECT_EQ(GetChebyshevDistance(POINT{0, 0}, POINT{-2, 7}), 7);
    EXPECT_EQ(GetChebyshevDistance(POINT{INT32_MIN, 0}, POINT{INT32_MAX, 0}), INT32_MAX);
}

TEST(AIScriptText, SpanCutsNeverReadPastTheWindow) {
    // The window ends inside the closing token that follows in memory.
    const char szText[] = "TR\nbodyTR\n";
    // Eight characters cover "TR\n", "body" and the T of the closing token; its last two
    // characters lie outside.
    CAITextSpan cSpan(szText, 8);
    CAITextSpan cBlock;
    // CUT_OPEN reports an opening token with no closing one in the window, and the block then runs
    // to the window's end.
    EXPECT_EQ(cSpan.CutBlock("TR\n", 3, cBlock), CAITextSpan::CUT_OPEN);
    EXPECT_EQ(std::string(cBlock.GetText(), cBlock.GetLength()), "bodyT");
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without digits gives 0. Values beyond 32 bits stop at the nearest limit.
TEST(AIScriptText, ParseDecimalReadsLikeStrtolAndClamps) {
    EXPECT_EQ(ParseDecimal(" -12abc"), -12);
    EXPECT_EQ(ParseDecimal("abc"), 0);
    EXPECT_EQ(ParseDecimal("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseDecimal("-99999999999"), INT32_MIN);
}

}  // namespace
