// Class parts and levels of the derived statistics, experience shares, and
// which classes count for a dual-classed creature.
#include <gtest/gtest.h>

#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Checks how CDerivedStats maps a class and one of its parts to a level field, then derives
// averages, highest, group and casting levels and experience shares from those fields. The later
// tests turn to CAIObjectType, which reads the former and new class from creature flags and
// decides whether a class currently counts. Both halves share the class numbers: 7, for example,
// has part 2 in LEVEL1 and part 1 in LEVEL2. The tests run from tables of cases and build their
// records afresh, so they need no order among themselves.
TEST(DerivedStatsLevels, EachPartHasItsLevelField) {
    const struct {
        BYTE nClass;
        BYTE nPart;
        int nSlot;
    } aCases[] = {
        {7, 2, 1},   {7, 1, 2},  {8, 3, 2},  {9, 4, 2},  {10, 2, 1},  {10, 1, 2}, {10, 4, 3}, {13, 1, 1}, {13, 4, 2},
        {14, 3, 1},  {14, 1, 2}, {15, 4, 2}, {16, 2, 1}, {16, 11, 2}, {16, 3, 2}, {17, 1, 2}, {17, 3, 3}, {18, 3, 1},
        {18, 12, 2}, {18, 2, 2}, {2, 2, 1},  {2, 1, 1},  {1, 4, 1},   {0, 1, 1},  {19, 4, 1}, {7, 4, 1},  {17, 4, 1},
    };
    // Two parts can share a field: 11 and 3 both give slot 2 of class 16. A part the class lacks
    // falls back to slot 1, as part 4 of class 7 does.
    for (const auto& c : aCases) {
        EXPECT_EQ(CDerivedStats::GetClassLevelSlot(c.nClass, c.nPart), c.nSlot)
            << "class " << static_cast<int>(c.nClass) << " part " << static_cast<int>(c.nPart);
    }
    CDerivedStats cStats;
    // Written through part 3 and read back through part 11, so setter and getter must agree on the
    // slot.
    cStats.SetClassLevel(16, 3, 9);
    EXPECT_EQ(cStats.GetClassLevel(16, 11), 9);
    cStats.SetClassLevel(18, 12, 4);
    EXPECT_EQ(cStats.GetClassLevel(18, 2), 4);
    EXPECT_EQ(cStats.m_nLevel2, 4);
    // The field is a WORD but the getter yields the low byte: 300 - 256 = 44.
    cStats.m_nLevel1 = 300;
    EXPECT_EQ(cStats.GetClassLevel(2, 2), 44);
}

// The level questions of one class with levels (l1, l2, l3).
struct SLevelCase {
    BYTE nClass;
    WORD aLevels[3];
    BYTE nAverage, nHighest, nWarrior, nWizard, nRogue, nPriest, nPriestCasting, nWizardCasting;
};

TEST(DerivedStatsLevels, GroupAverageHighestAndCastingLevels) {
    // The average of a combined class is the whole quotient plus one, not a rounding: levels 9 and
    // 11 give 20 / 2 + 1 = 11, and 4, 4, 4 give 12 / 3 + 1 = 5. A single class ignores the other
    // fields, so class 1 with 12 and 30 stays at 12. Casting levels are 1 where the class has no
    // such part, yet class 3 at level 0 keeps a priest casting level of 0.
    const SLevelCase aCases[] = {
        {7, {6, 5, 0}, 6, 6, 6, 5, 0, 0, 1, 5},       {17, {4, 4, 4}, 5, 4, 4, 4, 0, 4, 4, 4},
        {10, {3, 7, 9}, 7, 9, 3, 7, 9, 0, 1, 7},      {1, {12, 30, 0}, 12, 12, 0, 12, 0, 0, 1, 12},
        {5, {8, 0, 0}, 8, 8, 0, 0, 8, 0, 1, 8},       {6, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 1, 1},
        {6, {7, 0, 0}, 7, 7, 7, 0, 0, 0, 7, 1},       {3, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 1},
        {12, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 1, 1},      {18, {8, 5, 0}, 7, 8, 5, 0, 0, 8, 8, 1},
        {16, {9, 11, 0}, 11, 11, 9, 0, 0, 11, 11, 1}, {15, {4, 6, 0}, 6, 6, 0, 0, 6, 4, 4, 1},
        {13, {2, 3, 0}, 3, 3, 0, 2, 3, 0, 1, 2},      {11, {14, 0, 0}, 14, 14, 0, 0, 0, 14, 14, 1},
        {0, {5, 6, 7}, 0, 5, 0, 0, 0, 0, 1, 1},       {19, {5, 6, 7}, 0, 5, 0, 0, 0, 0, 1, 1},
    };
    for (const SLevelCase& c : aCases) {
        CDerivedStats cStats;
        cStats.m_nLevel1 = c.aLevels[0];
        cStats.m_nLevel2 = c.aLevels[1];
        cStats.m_nLevel3 = c.aLevels[2];
        // Widened to int because a BYTE would be streamed as a character.
        int n = c.nClass;
        EXPECT_EQ(cStats.GetAverageLevel(c.nClass), c.nAverage) << n;
        EXPECT_EQ(cStats.GetHighestLevel(c.nClass), c.nHighest) << n;
        EXPECT_EQ(cStats.GetWarriorLevel(c.nClass), c.nWarrior) << n;
        EXPECT_EQ(cStats.GetWizardLevel(c.nClass), c.nWizard) << n;
        EXPECT_EQ(cStats.GetRogueLevel(c.nClass), c.nRogue) << n;
        EXPECT_EQ(cStats.GetPriestLevel(c.nClass), c.nPriest) << n;
        EXPECT_EQ(cStats.GetPriestCastingLevel(c.nClass), c.nPriestCasting) << n;
        EXPECT_EQ(cStats.GetWizardCastingLevel(c.nClass), c.nWizardCasting) << n;
    }
}

TEST(DerivedStatsLevels, ExperienceSharesOfTheParts) {
    CRuleTables cRules;
    cRules.m_tXPLevel.ParseText("2DA V1.0\n-1\n          1  2     3\nFIGHTER   0  2000  4000\n");
    // When the new and old class equal the class itself, the parts share the experience evenly and
    // the remainder is dropped: 10001 / 3 = 3333.
    const struct {
        BYTE nClass;
        BYTE nPart;
        BYTE nNewClass;
        BYTE nOldClass;
        DWORD nXP;
        DWORD nShare;
    } aCases[] = {
        {2, 2, 2, 2, 10000, 10000},
        {12, 12, 12, 12, 7, 7},
        {0, 1, 0, 0, 9, 9},
        {19, 4, 19, 19, 9, 9},
        {8, 2, 8, 8, 10000, 5000},
        {8, 3, 8, 8, 10000, 5000},
        {10, 4, 10, 10, 10001, 3333},
        {17, 1, 17, 17, 3, 1},
        // Dual-classed: the new class takes it all; the former class's share
        // is the threshold of its frozen level (fighter 3 in LEVEL1).
        {8, 3, 3, 2, 10000, 10000},
        {8, 2, 3, 2, 10000, 4000},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        // This level matters to the last case, where column 3 of the FIGHTER row gives 4000.
        cStats.m_nLevel1 = 3;
        cStats.m_nXP = c.nXP;
        EXPECT_EQ(cStats.GetClassXP(c.nClass, c.nPart, c.nNewClass, c.nOldClass, cRules), c.nShare)
            << "class " << static_cast<int>(c.nClass) << " part " << static_cast<int>(c.nPart);
    }
}

TEST(DerivedStatsLevels, DualClassFlagsNameTheFormerClass) {
    // The flag names the former class and the other part becomes the new one. A flag for a class
    // that is not a part is ignored, as 0x10 is for class 8. If both parts are flagged, the one in
    // LEVEL1 is taken as the former: class 14 with 0x30 gives former class 3, not 1.
    const struct {
        BYTE nClass;
        DWORD nFlags;
        BYTE nNewClass;
        BYTE nOldClass;
    } aCases[] = {
        {8, 0x08, 3, 2},    {8, 0x20, 2, 3},  {7, 0x10, 2, 1},  {9, 0x40, 2, 4},  {16, 0x80, 2, 11},
        {18, 0x100, 3, 12}, {14, 0x20, 1, 3}, {8, 0x10, 8, 8},  {8, 0, 8, 8},     {10, 0x08, 10, 10},
        {2, 0x08, 2, 2},    {8, 0x28, 3, 2},  {14, 0x30, 1, 3}, {13, 0x50, 4, 1}, {18, 0x120, 12, 3},
    };
    for (const auto& c : aCases) {
        BYTE nNew = 0;
        BYTE nOld = 0;
        CAIObjectType::GetDualClassesFromFlags(c.nClass, c.nFlags, nNew, nOld);
        EXPECT_EQ(nNew, c.nNewClass) << static_cast<int>(c.nClass) << " " << c.nFlags;
        EXPECT_EQ(nOld, c.nOldClass) << static_cast<int>(c.nClass) << " " << c.nFlags;
    }
    // A specifier that names no live creature is never dual-classed.
    CAIObjectType cType(0, 0, 0, 8);
    BYTE nNew = 0;
    BYTE nOld = 0;
    cType.GetDualClasses(&nNew, &nOld);
    EXPECT_EQ(nNew, 8);
    EXPECT_EQ(nOld, 8);
}

TEST(DerivedStatsLevels, AFormerClassCountsOnceTheNewClassPassesIt) {
    // A fighter (class 7, LEVEL1) that became a mage (LEVEL2).
    CDerivedStats cStats;
    cStats.m_nLevel1 = 9;
    const struct {
        WORD nMageLevel;
        BOOL bMage;
        BOOL bFighter;
    } aCases[] = {{1, TRUE, FALSE}, {9, TRUE, FALSE}, {10, TRUE, TRUE}};
    for (const auto& c : aCases) {
        cStats.m_nLevel2 = c.nMageLevel;
        EXPECT_EQ(CAIObjectType::HasActiveClass(7, 1, 2, &cStats, 1), c.bMage) << c.nMageLevel;
        EXPECT_EQ(CAIObjectType::HasActiveClass(7, 1, 2, &cStats, 2), c.bFighter) << c.nMageLevel;
        // The combined number itself never matches here, nor does a class that is not a part.
        EXPECT_FALSE(CAIObjectType::HasActiveClass(7, 1, 2, &cStats, 7));
        EXPECT_FALSE(CAIObjectType::HasActiveClass(7, 1, 2, &cStats, 4));
    }
    // Without its creature a dual-classed specifier counts as no class.
    EXPECT_FALSE(CAIObjectType::HasActiveClass(7, 1, 2, nullptr, 1));
}

TEST(DerivedStatsLevels, ASingleClassCountsAsItselfACombinedOneAsItsParts) {
    // Matching is stricter than the slot lookup: part 2 of class 18 shares a slot with 12, yet
    // only 12 counts as active. Classes 0 and 19 do not count even as themselves.
    const struct {
        BYTE nClass;
        BYTE nTest;
        BOOL bActive;
    } aCases[] = {
        {7, 7, FALSE},  {7, 2, TRUE}, {7, 1, TRUE},  {7, 4, FALSE}, {10, 4, TRUE}, {18, 12, TRUE},
        {18, 2, FALSE}, {2, 2, TRUE}, {2, 1, FALSE}, {6, 2, FALSE}, {0, 0, FALSE}, {19, 19, FALSE},
    };
    for (const auto& c : aCases) {
        CAIObjectType cType(0, 0, 0, c.nClass);
        EXPECT_EQ(cType.HasActiveClass(c.nTest, TRUE), c.bActive)
            << static_cast<int>(c.nClass) << " as " << static_cast<int>(c.nTest);
    }
}

}  // namespace
