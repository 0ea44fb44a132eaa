#include <gtest/gtest.h>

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
    CString sText(c.szText);
    EXPECT_STREQ(CutBlock(sText, c.szToken), c.szBlock);
    EXPECT_STREQ(sText, c.szLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutBlockTest,
                         ::testing::Values(CCutCase{"abXYcdXYef", "XY", "cd", "ef"},
                                           CCutCase{"abXYcd", "XY", "cd", "abXYcd"}, CCutCase{"abcd", "XY", "", "abcd"},
                                           CCutCase{"X", "XY", "", "X"}, CCutCase{"XYXY", "XY", "", ""},
                                           CCutCase{"SC\nCR\nx", "SC\n", "CR\nx", "SC\nCR\nx"}));

TEST(AIScriptText, CutBeforeFollowsTheLengthRule) {
    CString s50("50");
    EXPECT_STREQ(CutBefore(s50, "AC\n", FALSE), "50");
    CString s500("500");
    EXPECT_STREQ(CutBefore(s500, "AC\n", FALSE), "");
    CString sLine("one\ntwo\nthree");
    EXPECT_STREQ(CutBefore(sLine, "\n", TRUE), "one");
    EXPECT_STREQ(sLine, "two\nthree");
    EXPECT_STREQ(CutBefore(sLine, "\n", FALSE), "two");
    EXPECT_STREQ(sLine, "two\nthree");
}

TEST(AIScriptText, LeftAndRightOfChar) {
    EXPECT_STREQ(LeftOfChar("abc", 'x'), "abc");
    EXPECT_STREQ(RightOfChar("abc", 'x'), "");
    EXPECT_STREQ(LeftOfChar("xbc", 'x'), "");
    EXPECT_STREQ(RightOfChar("a(b(c", '('), "b(c");
}

TEST(AIScriptText, StripScriptLineKeepsTheLanguageAndDropsComments) {
    EXPECT_STREQ(StripScriptLine("   Alpha(Beta)   // a comment"), "Alpha(Beta)");
    EXPECT_STREQ(StripScriptLine("// only a comment"), "");
    EXPECT_STREQ(StripScriptLine("A : B"), "AB");
    EXPECT_STREQ(StripScriptLine("\tSet(\"a b\",[1.2],-3)!#*_\r"), "Set(\"ab\",[1.2],-3)!#*_");
    EXPECT_STREQ(StripScriptLine("a/b;c'd\\e"), "abcde");
    // Letters of the Western European code page are letters too.
    EXPECT_STREQ(StripScriptLine("\xC9t\xE9 \xD7"), "\xC9t\xE9");
}

TEST(AIScriptText, ChebyshevDistance) {
    EXPECT_EQ(GetChebyshevDistance(POINT{1, 1}, POINT{4, -1}), 3);
    EXPECT_EQ(GetChebyshevDistance(POINT{0, 0}, POINT{-2, 7}), 7);
    EXPECT_EQ(GetChebyshevDistance(POINT{INT32_MIN, 0}, POINT{INT32_MAX, 0}), INT32_MAX);
}

TEST(AIScriptText, SpanCutsNeverReadPastTheWindow) {
    // The window ends inside the closing token that follows in memory.
    const char szText[] = "TR\nbodyTR\n";
    CAITextSpan cSpan(szText, 8);
    CAITextSpan cBlock;
    EXPECT_EQ(cSpan.CutBlock("TR\n", 3, cBlock), CAITextSpan::CUT_OPEN);
    EXPECT_EQ(std::string(cBlock.GetText(), cBlock.GetLength()), "bodyT");
}

TEST(AIScriptText, ParseDecimalReadsLikeStrtolAndClamps) {
    EXPECT_EQ(ParseDecimal(" -12abc"), -12);
    EXPECT_EQ(ParseDecimal("abc"), 0);
    EXPECT_EQ(ParseDecimal("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseDecimal("-99999999999"), INT32_MIN);
}

}  // namespace
