/*
 * Checks how one object description is matched against another, how it decides enemies and
 * regions, how it is copied, and how it is read from and written to text. The matching rules sit
 * mainly in tables of rows that feed one parameterised test, which asks an object whether a
 * pattern takes it. Reading and writing are tied together by a scaling of heights, four thirds on
 * the way in and undone on the way out, so the region rows and the round trip have to agree. No
 * test depends on another having run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/AIObjectType.h"
#include "script/compiler/AIScriptText.h"

namespace {

// One row of the matching tables. Matches is called on cObject with cPattern as its argument, so
// the row "30 takes 2" has 2 as the object and 30 as the pattern; swapping the two asks a
// different question.
struct CMatchCase {
    const char* szWhat;
    CAIObjectType cObject;
    CAIObjectType cPattern;
    BOOL bMatches;
};

// The name is set after construction because this form of the constructor takes none. An instance
// of -1 is what a blank object has, so by default only the name can decide the match.
CAIObjectType Named(const char* szName, LONG nInstance = -1) {
    CAIObjectType c(0, 0, 0, 0, 0, 0, 0, nInstance);
    c.m_sName = szName;
    return c;
}

// Alignment is the seventh argument. The zeros before it leave those fields open when the object
// serves as a pattern, so nothing but the alignment decides.
CAIObjectType Aligned(BYTE nAlign) { return CAIObjectType(0, 0, 0, 0, 0, 0, nAlign); }

CAIObjectType Classed(BYTE nClass) { return CAIObjectType(0, 0, 0, nClass); }

// The fields an object is named by, from its allegiance to its alignment.
std::vector<int> Fields(const CAIObjectType& c) {
    return {c.m_nEA, c.m_nGeneral, c.m_nRace, c.m_nClass, c.m_nSpecific, c.m_nGender, c.m_nAlign};
}

class MatchesTest : public ::testing::TestWithParam<CMatchCase> {};

TEST_P(MatchesTest, DecidesLikeTheTable) {
    const CMatchCase& c = GetParam();
    // The comparison is with TRUE or FALSE itself, so a Matches that answered with some other
    // nonzero number would fail here.
    EXPECT_EQ(c.cObject.Matches(c.cPattern), c.bMatches) << c.szWhat;
}

// Some allegiance numbers stand for a span. Pattern 30 takes 2 and 30 but not 31, 31 takes 31 and
// 255 but not 30, 199 takes 128 but not 200, and 126 takes even 77. A number without such a
// meaning takes only itself, so 127 refuses 128. Many rows sit on both sides of a limit, since an
// off-by-one shows only there. In the last row the zeros of the pattern leave every field open.
INSTANTIATE_TEST_SUITE_P(
    Allegiance, MatchesTest,
    ::testing::Values(CMatchCase{"30 takes 2", CAIObjectType(2), CAIObjectType(30), TRUE},
                      CMatchCase{"30 takes 30", CAIObjectType(30), CAIObjectType(30), TRUE},
                      CMatchCase{"30 refuses 31", CAIObjectType(31), CAIObjectType(30), FALSE},
                      CMatchCase{"31 takes 31", CAIObjectType(31), CAIObjectType(31), TRUE},
                      CMatchCase{"31 takes 255", CAIObjectType(255), CAIObjectType(31), TRUE},
                      CMatchCase{"31 refuses 30", CAIObjectType(30), CAIObjectType(31), FALSE},
                      CMatchCase{"199 takes 128", CAIObjectType(128), CAIObjectType(199), TRUE},
                      CMatchCase{"199 refuses 200", CAIObjectType(200), CAIObjectType(199), FALSE},
                      CMatchCase{"4 takes 30", CAIObjectType(30), CAIObjectType(4), TRUE},
                      CMatchCase{"4 refuses 31", CAIObjectType(31), CAIObjectType(4), FALSE},
                      CMatchCase{"255 takes 200", CAIObjectType(200), CAIObjectType(255), TRUE},
                      CMatchCase{"200 refuses 199", CAIObjectType(199), CAIObjectType(200), FALSE},
                      CMatchCase{"126 takes anything", CAIObjectType(77), CAIObjectType(126), TRUE},
                      CMatchCase{"other values only themselves", CAIObjectType(128), CAIObjectType(127), FALSE},
                      CMatchCase{"wildcard takes any creature", CAIObjectType(128, 1, 2, 3), CAIObjectType(), TRUE}));

// Class 203 takes 2 and 16 but not 3, while 5 takes only itself. Alignment is compared by
// half-bytes, and a zero half in the pattern is open: 0x20 asks for a high half of 2 and takes
// 0x21 and 0x23 but not 0x12, and 0x03 asks for a low half of 3 and takes 0x13 and 0x33 but not
// 0x32. With both halves set, 0x22 refuses 0x21.
INSTANTIATE_TEST_SUITE_P(ClassesAndAlignment, MatchesTest,
                         ::testing::Values(CMatchCase{"203 takes 2", Classed(2), Classed(203), TRUE},
                                           CMatchCase{"203 takes 16", Classed(16), Classed(203), TRUE},
                                           CMatchCase{"203 refuses 3", Classed(3), Classed(203), FALSE},
                                           CMatchCase{"5 only 5", Classed(206), Classed(5), FALSE},
                                           CMatchCase{"5 takes 5", Classed(5), Classed(5), TRUE},
                                           CMatchCase{"209 takes 18", Classed(18), Classed(209), TRUE},
                                           CMatchCase{"0x20 takes 0x21", Aligned(0x21), Aligned(0x20), TRUE},
                                           CMatchCase{"0x20 takes 0x23", Aligned(0x23), Aligned(0x20), TRUE},
                                           CMatchCase{"0x20 refuses 0x12", Aligned(0x12), Aligned(0x20), FALSE},
                                           CMatchCase{"3 takes 0x13", Aligned(0x13), Aligned(0x03), TRUE},
                                           CMatchCase{"3 takes 0x33", Aligned(0x33), Aligned(0x03), TRUE},
                                           CMatchCase{"3 refuses 0x32", Aligned(0x32), Aligned(0x03), FALSE},
                                           CMatchCase{"0x22 only itself", Aligned(0x21), Aligned(0x22), FALSE},
                                           CMatchCase{"general must agree", CAIObjectType(0, 2), CAIObjectType(0, 1),
                                                      FALSE},
                                           CMatchCase{"gender must agree", CAIObjectType(0, 0, 0, 0, 0, 1),
                                                      CAIObjectType(0, 0, 0, 0, 0, 2), FALSE}));

// Different instances do not settle the matter: 9 against 7 still matches when the names agree and
// fails when they differ. With the same instance 7, a pattern without a name is enough. An
// unresolved object matches an unresolved pattern, but neither 255 nor the wildcard that takes
// ordinary creatures.
INSTANTIATE_TEST_SUITE_P(
    NamesAndInstances, MatchesTest,
    ::testing::Values(
        CMatchCase{"blanks and case do not count", Named("OLDGATE"), Named("Old Gate"), TRUE},
        CMatchCase{"another name", Named("NEWGATE"), Named("Old Gate"), FALSE},
        CMatchCase{"other instance, same name", Named("x", 9), Named("X", 7), TRUE},
        CMatchCase{"other instance, other name", Named("Y", 9), Named("X", 7), FALSE},
        CMatchCase{"same instance", Named("", 7), CAIObjectType(0, 0, 0, 0, 0, 0, 0, 7), TRUE},
        CMatchCase{"unresolved takes unresolved", CAIObjectType::UNRESOLVED, CAIObjectType::UNRESOLVED, TRUE},
        CMatchCase{"unresolved refuses the wildcard", CAIObjectType::UNRESOLVED, CAIObjectType::WILDCARD, FALSE},
        CMatchCase{"unresolved refuses 255", CAIObjectType::UNRESOLVED, CAIObjectType(255), FALSE}));

TEST(AIObjectType, PlainObjectsNeedTheIncludeFlag) {
    const CAIObjectType& cPlain = CAIObjectType::PLAIN_OBJECT;
    // The second argument lets the wildcard take a plain object and the third shuts plain objects
    // out; the third wins when both are set. Pattern 126 needs no second argument, but the third
    // stops it too.
    EXPECT_FALSE(cPlain.Matches(CAIObjectType::WILDCARD, FALSE, FALSE));
    EXPECT_TRUE(cPlain.Matches(CAIObjectType::WILDCARD, TRUE, FALSE));
    EXPECT_FALSE(cPlain.Matches(CAIObjectType::WILDCARD, TRUE, TRUE));
    EXPECT_FALSE(cPlain.Matches(CAIObjectType(126), FALSE, TRUE));
    EXPECT_TRUE(cPlain.Matches(CAIObjectType(126), FALSE, FALSE));
}

TEST(AIObjectType, EnemiesAreTheTwoSides) {
    // One side reaches up to 30 and the other starts at 200, so 31 is nobody's enemy here,
    // although as a pattern it takes 255.
    EXPECT_TRUE(CAIObjectType(2).IsEnemyOf(CAIObjectType(255)));
    EXPECT_TRUE(CAIObjectType(200).IsEnemyOf(CAIObjectType(30)));
    EXPECT_FALSE(CAIObjectType(31).IsEnemyOf(CAIObjectType(255)));
    // The answer is a pattern for the opposite side: 2 gives 200 and 255 gives 30. An object on
    // neither side, such as 128, gets 200 as well.
    EXPECT_EQ(CAIObjectType(2).GetEnemyType().m_nEA, 200);
    EXPECT_EQ(CAIObjectType(255).GetEnemyType().m_nEA, 30);
    EXPECT_EQ(CAIObjectType(128).GetEnemyType().m_nEA, 200);
}

TEST(AIObjectType, RegionsContainTheirPoints) {
    CAIObjectType cCircle;
    // The radius is still zero after this call, so only the centre itself is inside.
    cCircle.SetCircle(POINT{10, 10});
    EXPECT_TRUE(cCircle.IsInRegion(POINT{10, 10}));
    EXPECT_FALSE(cCircle.IsInRegion(POINT{10, 11}));
    cCircle.SetRadius(5);
    // Three across and four down is exactly 5 from the centre, and the edge counts as inside. Four
    // and four gives 32 against a squared radius of 25.
    EXPECT_TRUE(cCircle.IsInRegion(POINT{13, 14}));
    EXPECT_FALSE(cCircle.IsInRegion(POINT{14, 14}));
    // The horizontal difference is -2147483658, which does not fit in 32 bits. It has to be
    // computed in a wider type, or a wrapped result could bring a distant point inside.
    EXPECT_FALSE(cCircle.IsInRegion(POINT{INT32_MIN, INT32_MAX}));

    CAIObjectType cRect;
    cRect.SetRectangle(RECT{0, 0, 10, 10});
    // The left and top edges belong to the rectangle, the right edge at 10 does not. An object
    // without a region sets no limit, so it contains every point.
    EXPECT_TRUE(cRect.IsInRegion(POINT{0, 0}));
    EXPECT_FALSE(cRect.IsInRegion(POINT{10, 5}));
    EXPECT_TRUE(CAIObjectType().IsInRegion(POINT{-5, 99}));

    EXPECT_FALSE(cCircle.RegionEquals(cRect));
    CAIObjectType cCopy(cRect);
    EXPECT_TRUE(cCopy.RegionEquals(cRect));
    EXPECT_TRUE(CAIObjectType().RegionEquals(CAIObjectType::WILDCARD));
}

// Copies made by construction and by assignment carry every field and the
// region in use; the fields of a region not in use stay zero.
TEST(AIObjectType, CopiesCarryEveryFieldAndOnlyTheRegionInUse) {
    const BYTE aIds[CAIObjectType::IDENTIFIER_COUNT] = {11, 12, 13, 14, 15};
    CAIObjectType cPlain(1, 2, 3, 4, 5, 6, 7, 8, aIds, CString("Guard"));
    CAIObjectType cCircle = cPlain;
    cCircle.SetCircle(POINT{30, 40});
    cCircle.SetRadius(9);
    CAIObjectType cRect = cPlain;
    cRect.SetRectangle(RECT{1, 2, 3, 4});
    // The three sources differ only in their region. cAssigned starts blank each time, so a field
    // that assignment leaves out shows up as a default value.
    for (const CAIObjectType* pSource : {&cPlain, &cCircle, &cRect}) {
        CAIObjectType cAssigned;
        cAssigned = *pSource;
        // The list builds new objects, so the assigned one is checked after going through the copy
        // constructor too.
        for (const CAIObjectType& c : {CAIObjectType(*pSource), cAssigned}) {
            EXPECT_STREQ(c.m_sName, "Guard");
            EXPECT_EQ(Fields(c), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
            EXPECT_EQ(c.m_nInstance, 8);
            EXPECT_EQ(memcmp(c.m_identifiers, aIds, sizeof(aIds)), 0);
            EXPECT_EQ(c.m_nRegionKind, pSource->m_nRegionKind);
            const BOOL bCircle = pSource->m_nRegionKind == CAIObjectType::REGION_CIRCLE;
            const BOOL bRect = pSource->m_nRegionKind == CAIObjectType::REGION_RECTANGLE;
            EXPECT_EQ(c.m_ptCenter.x, bCircle ? 30 : 0);
            EXPECT_EQ(c.m_ptCenter.y, bCircle ? 40 : 0);
            EXPECT_EQ(c.m_nRadius, bCircle ? 9 : 0);
            EXPECT_EQ(c.m_rcRegion.left, bRect ? 1 : 0);
            EXPECT_EQ(c.m_rcRegion.bottom, bRect ? 4 : 0);
        }
    }
}

TEST(AIObjectType, ReadsAnObjectBlock) {
    CAIObjectType c;
    // Seven naming numbers come first, then five identifiers, the region and the quoted name. Only
    // heights are scaled: 30 becomes 40 and 60 becomes 80, while 10 and 20 stay as they are.
    ASSERT_TRUE(c.Read(CString("1 2 3 4 5 6 7 8 9 10 11 12 [10.30.20.60] \"x\"")));
    EXPECT_EQ(Fields(c), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.m_identifiers[i], 8 + i);
    }
    EXPECT_EQ(c.m_nRegionKind, CAIObjectType::REGION_RECTANGLE);
    EXPECT_EQ(c.m_rcRegion.left, 10);
    EXPECT_EQ(c.m_rcRegion.top, 40);
    EXPECT_EQ(c.m_rcRegion.right, 20);
    EXPECT_EQ(c.m_rcRegion.bottom, 80);
    EXPECT_STREQ(c.m_sName, "x");
    // The text has no place for an instance, so the value of a blank object remains.
    EXPECT_EQ(c.m_nInstance, -1);
}

// nKind is 1 for a circle, 2 for a rectangle and 0 for no region; in the last case the four
// numbers are not looked at.
struct CRegionCase {
    const char* szRegion;
    LONG nKind;
    LONG a, b, c, d;  // circle: x, y, radius; rectangle: left, top, right, bottom
};

class RegionReadTest : public ::testing::TestWithParam<CRegionCase> {};

TEST_P(RegionReadTest, ScalesHeightsAndNormalises) {
    const CRegionCase& r = GetParam();
    CAIObjectType c;
    // The twelve zeros bring the region to its place in the block. An empty szRegion leaves just
    // blanks before the name, which must read as no region and not as an error.
    ASSERT_TRUE(c.Read(CString("0 0 0 0 0 0 0 0 0 0 0 0 ") + r.szRegion + " \"\""));
    ASSERT_EQ(c.m_nRegionKind, r.nKind);
    if (r.nKind == CAIObjectType::REGION_CIRCLE) {
        EXPECT_EQ(c.m_ptCenter.x, r.a);
        EXPECT_EQ(c.m_ptCenter.y, r.b);
        EXPECT_EQ(c.m_nRadius, r.c);
    } else if (r.nKind == CAIObjectType::REGION_RECTANGLE) {
        EXPECT_EQ(c.m_rcRegion.left, r.a);
        EXPECT_EQ(c.m_rcRegion.top, r.b);
        EXPECT_EQ(c.m_rcRegion.right, r.c);
        EXPECT_EQ(c.m_rcRegion.bottom, r.d);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionReadTest,
                         ::testing::Values(CRegionCase{"[100.30.12.-1]", 1, 100, 40, 12, 0},
                                           CRegionCase{"[-1.-1.-1.-1]", 0, 0, 0, 0, 0},
                                           CRegionCase{"[20.10.5.0]", 2, 5, 0, 20, 13},
                                           CRegionCase{"[5.-1.7.-1]", 0, 0, 0, 0, 0}, CRegionCase{"", 0, 0, 0, 0, 0},
                                           CRegionCase{"[100.300.50.-1]", 1, 100, 400, 50, 0}));

TEST(AIObjectType, WritingUndoesTheHeightScalingExactly) {
    // One step in the text is more than one pixel, so no two text heights share a pixel height and
    // each can be recovered. The way back needs care with rounding: 10 gives 13, but 13 * 3 / 4 in
    // whole numbers is 9. Both signs are tried because integer division rounds towards zero.
    for (LONG nText = -1000; nText <= 1000; ++nText) {
        LONG nPixels = 0;
        ASSERT_TRUE(CAIObjectType::ScaleHeightToPixels(nText, nPixels));
        ASSERT_EQ(CAIObjectType::ScaleHeightToText(nPixels), nText) << nText;
    }
    const char* aBodies[] = {"255 1 2 3 4 5 6 1 38 0 0 0 [10.31.20.61] \"gate\"",
                             "0 0 0 0 0 0 0 0 0 0 0 0 [7.13.5.-1] \"\"", "0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\""};
    for (const char* szBody : aBodies) {
        CAIObjectType c;
        ASSERT_TRUE(c.Read(CString(szBody)));
        CString sWritten;
        c.WriteToString(sWritten);
        // Read is handed the body alone, while WriteToString puts the OB tags around it.
        EXPECT_STREQ(sWritten, CString("OB\n") + szBody + "OB\n");
    }
}

TEST(AIObjectType, RefusesShortAndBrokenBlocks) {
    // The object has values of its own at the start, so a refused block that had already stored
    // something would show. The last block fails on its heights: 2147483000 scaled by four thirds
    // is about 2.86 billion, too much for a 32-bit LONG.
    CAIObjectType c(5);
    c.m_sName = "kept";
    EXPECT_FALSE(c.Read(CString("1 2 3 4 5 6 7 8 9 10 11")));
    EXPECT_FALSE(c.Read(CString("")));
    EXPECT_FALSE(c.Read(CString("1 2 3 4 5 6 7 8 9 10 11 12 [-1.-1.-1.-1] \"open")));
    EXPECT_FALSE(c.Read(CString("0 0 0 0 0 0 0 0 0 0 0 0 [0.2147483000.1.2147483000] \"\"")));
    EXPECT_EQ(c.m_nEA, 5);
    EXPECT_STREQ(c.m_sName, "kept");
}

TEST(AIObjectType, AnEmptyQuotedNameKeepsTheName) {
    CAIObjectType c;
    // An empty name in the text does not clear the old one, so an object that is read twice can
    // carry the name from the first block.
    c.m_sName = "before";
    ASSERT_TRUE(c.Read(CString("0 0 0 0 0 0 0 0 0 0 0 0 [-1.-1.-1.-1] \"\"")));
    EXPECT_STREQ(c.m_sName, "before");
}

}  // namespace
