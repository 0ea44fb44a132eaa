// Hit dice, hit points by level and class part, the constitution bonus and
// starting gold. Rolls come from the game's generator, seeded by each test.
#include <gtest/gtest.h>

#include <set>

#include "RulesSampleFixture.h"
#include "WinRandom.h"
#include "creatures/GameSprite.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

class RuleTablesHitPointsTest : public RulesSampleTest {
protected:
    void SetUp() override {
        RulesSampleTest::SetUp();
        WinSrand(20240611);
    }
};

// ---- Dice ----

TEST(RuleTablesDice, TheFirstLevelGivesTheMaximumAndTheModifierOnlyWithoutDice) {
    WinSrand(7);
    const struct {
        LONG nSides, nDice, nLevel, nMinRoll, nModifier, nHitPoints;
    } aCases[] = {
        {10, 1, 1, 1, 0, 10},
        {10, 1, 1, 20, 0, 10},  // the maximum, whatever the minimum roll
        {10, 1, 0, 1, 5, 10},   // the modifier needs a level without dice
        {6, 3, 1, 1, 0, 18},
        {0, 0, 1, 1, 3, 3},
        {0, 0, 7, 1, 3, 3},
        {8, 0, 9, 1, -2, -2},
        {10, 1, 4, 10, 0, 10},  // the minimum roll is counted whatever is rolled
        {4, 2, 4, 6, 0, 12},    // per die
        // A die of 0 sides rolls 0, then counts its minimum roll; the modifier
        // still needs a level without dice.
        {0, 1, 1, 1, 7, 0},
        {0, 2, 5, 0, 7, 0},
        {0, 2, 5, 1, 7, 2},
        {1, 5000, 2, 0, 0, CRULETABLES_MAX_DICE},  // a faulty table's dice are bounded
        {0x7FFFFFFF, 4, 1, 0, 0, 0x7FFFFFFF},      // held to 32 bits
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CRuleTables::RollDice(c.nSides, c.nDice, c.nLevel, c.nMinRoll, c.nModifier), c.nHitPoints)
            << c.nSides << "d, " << c.nDice << " dice, level " << c.nLevel;
    }
}

TEST(RuleTablesDice, AboveTheFirstLevelEachDieIsTheBetterOfTwoRolls) {
    WinSrand(12345);
    const int nRolls = 4000;
    long long nSum = 0;
    std::set<LONG> setSeen;
    for (int i = 0; i < nRolls; i++) {
        LONG n = CRuleTables::RollDice(10, 1, 2, 1, 0);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 10);
        setSeen.insert(n);
        nSum += n;
    }
    EXPECT_EQ(setSeen.size(), 10u);
    // One d10 averages 5.5, the better of two 7.15.
    EXPECT_GT(static_cast<double>(nSum) / nRolls, 6.8);
    EXPECT_LT(static_cast<double>(nSum) / nRolls, 7.5);

    // The same seed rolls the same hit points.
    WinSrand(99);
    LONG nFirst = CRuleTables::RollDice(8, 6, 5, 1, 0);
    WinSrand(99);
    EXPECT_EQ(CRuleTables::RollDice(8, 6, 5, 1, 0), nFirst);
}

TEST(RuleTablesDice, GoldAddsTheModifierToEveryDie) {
    WinSrand(3);
    std::set<LONG> setSeen;
    for (int i = 0; i < 3000; i++) {
        LONG n = CRuleTables::RollGoldDice(6, 3, 0, 10);
        ASSERT_GE(n, 30);
        ASSERT_LE(n, 180);
        ASSERT_EQ(n % 10, 0);
        setSeen.insert(n);
    }
    EXPECT_TRUE(setSeen.count(30) && setSeen.count(180));
    const struct {
        LONG nSides, nDice, nModifier, nMultiplier, nGold;
    } aCases[] = {
        {1, 3, 2, 10, 90},  // each die 1 + 2
        {0, 3, 2, 10, 60},  // a die of 0 sides rolls 0: only the modifiers
        {0, 3, 0, 10, 0},
        {6, 0, 5, 10, 0},
        {1, 2000000000, 0, 1, CRULETABLES_MAX_DICE},
        {1, 1, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},  // held to 32 bits, not wrapped
        {1, 1, -0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF - 1},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CRuleTables::RollGoldDice(c.nSides, c.nDice, c.nModifier, c.nMultiplier), c.nGold)
            << c.nSides << " sides, " << c.nDice << " dice";
    }
}

// ---- Hit points by level ----

TEST_F(RuleTablesHitPointsTest, MaximumHitPointsGiveEveryDieItsMaximum) {
    Game().m_cOptions.m_bMaxHP = TRUE;
    // "HPWar": 10 sides, 1 roll up to level 9; 0 rolls and modifier 3 after.
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWar, 0, 12, 1, 1), 9 * 10 + 3 * 3);
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWiz, 3, 11, 1, 1), 7 * 4 + 1);
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWar, 5, 5, 1, 1), 0);      // an empty range
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWar, 0, 2, 1, 2), 5 + 5);  // divided per level
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWar, 10, 11, 1, 4), 1);    // 3 / 4 counts 1

    Game().m_cOptions.m_bMaxHP = FALSE;
    for (int i = 0; i < 200; i++) {
        LONG n = Rules().GetHitPointsForLevels(Rules().m_tHPWar, 0, 12, 1, 1);
        ASSERT_GE(n, 10 + 8 * 1 + 9);
        ASSERT_LE(n, 9 * 10 + 9);
    }
    // Levels past the table read its default (0): worth 1 each.
    EXPECT_EQ(Rules().GetHitPointsForLevels(Rules().m_tHPWar, 50, 55, 1, 1), 5);
}

TEST_F(RuleTablesHitPointsTest, ANewCharacterGetsTheWholeRollDividedOnce) {
    Game().m_cOptions.m_bMaxHP = TRUE;
    CDerivedStats cOld;
    CDerivedStats cNew;
    SetLevels(cNew, 1);
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER, 2, 2, cOld, cNew, 10), 10);
    Game().m_cOptions.m_bMaxHP = FALSE;
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER, 2, 2, cOld, cNew, 10), 10);  // level 1 is maximal
    SetLevels(cNew, 1, 1);
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew, 10), (10 + 4) / 2);
    SetLevels(cNew, 1, 1, 1);
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER_MAGE_THIEF, 10, 10, cOld, cNew, 10), (10 + 4 + 6) / 3);
    EXPECT_EQ(Rules().GetHitPointsGained(CAIObjectType(0, 0, 0, CRULETABLES_CLERIC), cOld, cNew, 10), 8);
    // A class from data that is none of the known ones gains nothing.
    EXPECT_EQ(Rules().GetHitPointsGained(0, 0, 0, cOld, cNew, 10), 0);
    EXPECT_EQ(Rules().GetHitPointsGained(19, 19, 19, cOld, cNew, 10), 0);
}

TEST_F(RuleTablesHitPointsTest, AMultiClassLevelIsWorthAtLeastOnePoint) {
    Rules().m_tHPWar.ParseText("2DA V1.0\n0\n   SIDES  ROLLS  MODIFIER\n1  10     1      0\n2  1      1      0\n");
    CDerivedStats cOld;
    CDerivedStats cNew;
    SetLevels(cOld, 1, 1);
    SetLevels(cNew, 2, 1);
    // The fighter part's level 2 rolls 1, which halves to 0 and counts 1.
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew, 10), 1);
    Game().m_cOptions.m_bMaxHP = TRUE;
    EXPECT_EQ(Rules().GetHitPointsGained(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew, 10), 1);
}

TEST_F(RuleTablesHitPointsTest, ADualClassGainsNothingUntilItPassesItsFormerClass) {
    Game().m_cOptions.m_bMaxHP = TRUE;
    // A fighter of level 9 (LEVEL1 of class 7) that became a mage (LEVEL2).
    const struct {
        WORD nOldMage, nNewMage;
        LONG nHitPoints;
    } aCases[] = {
        {4, 5, 0},   {8, 9, 0},  // not yet past the fighter's 9
        {9, 10, 4},              // "HPWiz" at 10 only
        {4, 10, 4},              // counted from the former class's level, not from 4
        {10, 12, 2},             // levels 11 and 12: 0 rolls, modifier 1
    };
    for (const auto& c : aCases) {
        CDerivedStats cOld;
        CDerivedStats cNew;
        SetLevels(cOld, 9, c.nOldMage);
        SetLevels(cNew, 9, c.nNewMage);
        EXPECT_EQ(
            Rules().GetHitPointsGained(CRULETABLES_FIGHTER_MAGE, CRULETABLES_MAGE, CRULETABLES_FIGHTER, cOld, cNew, 10),
            c.nHitPoints)
            << c.nOldMage << " to " << c.nNewMage;
    }
}

// ---- Constitution ----

TEST_F(RuleTablesHitPointsTest, TheConstitutionBonusByClassGroup) {
    const struct {
        BYTE nClass, nCON;
        LONG nBonus, nMinRoll;
    } aCases[] = {
        {2, 18, 4, 1}, {1, 18, 2, 1}, {18, 18, 4, 1}, {13, 18, 2, 1},
        {2, 23, 7, 3}, {1, 3, -2, 1}, {0, 18, 2, 1},  {2, 0, 0, 0},  // no row for 0
    };
    for (const auto& c : aCases) {
        LONG nBonus = -99;
        LONG nMinRoll = -99;
        Rules().GetConHPBonus(c.nClass, c.nCON, nBonus, nMinRoll);
        EXPECT_EQ(nBonus, c.nBonus) << int(c.nClass) << " " << int(c.nCON);
        EXPECT_EQ(nMinRoll, c.nMinRoll) << int(c.nClass) << " " << int(c.nCON);
    }
}

TEST_F(RuleTablesHitPointsTest, ConstitutionHitPointsStopAtTheirLevelCaps) {
    const struct {
        const char* szWhat;
        BYTE nClass, nNewClass, nOldClass, nCON;
        WORD aLevels[3];
        LONG nTotal;
    } aCases[] = {
        {"mage 12", 1, 1, 1, 16, {12, 0, 0}, 9 * 2},
        {"mage 4", 1, 1, 1, 16, {4, 0, 0}, 4 * 2},
        {"fighter-mage 5/6", 7, 7, 7, 17, {5, 6, 0}, 11 * 3 / 2},
        {"fighter-mage 12/12", 7, 7, 7, 17, {12, 12, 0}, 18 * 3 / 2},
        {"negative bonus", 7, 7, 7, 4, {2, 1, 0}, 3 * -1 / 2},  // rounds toward zero
        // A former fighter (cap 9) of level 9: nine levels, nothing more.
        {"former fighter 9", 7, 1, 2, 18, {9, 12, 0}, 9 * 4},
        // A former mage (cap 10, "OTHER") of level 5 that is now a fighter.
        {"former mage, fighter 4", 7, 2, 1, 18, {4, 5, 0}, 5 * 2},
        {"former mage, fighter 8", 7, 2, 1, 18, {8, 5, 0}, 5 * 2 + 3 * 4},
        {"former mage, fighter 14", 7, 2, 1, 18, {14, 5, 0}, 5 * 2 + 5 * 4},
        {"no class", 0, 0, 0, 18, {9, 0, 0}, 0},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetConHPBonusTotal(c.nClass, c.nNewClass, c.nOldClass, cStats, c.nCON), c.nTotal) << c.szWhat;
    }
}

// ---- Starting gold ----

TEST_F(RuleTablesHitPointsTest, StartingGoldLiesInItsClassRange) {
    // "StrtGold": FIGHTER 5 dice of 6, times 10, 25 a level; MAGE 1 die of 4
    // plus 1, times 10, 15 a level.
    const struct {
        BYTE nClass;
        WORD aLevels[3];
        LONG nLeast, nMost;
        BOOL bEndsRolled;  // few enough dice that both ends turn up
    } aCases[] = {
        {2, {1, 0, 0}, 50, 300, FALSE},
        {2, {4, 0, 0}, 50 + 75, 300 + 75, FALSE},
        {1, {1, 0, 0}, 20, 50, TRUE},
        {1, {5, 0, 0}, 20 + 60, 50 + 60, TRUE},
        {7, {3, 3, 0}, 50 + 75, 300 + 75, FALSE},  // average level 3 + 1
        {0, {1, 0, 0}, 0, 0, TRUE},
    };
    for (const auto& c : aCases) {
        CGameSprite cSprite;
        cSprite.m_typeAI.m_nClass = c.nClass;
        SetLevels(cSprite.m_derivedStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        std::set<LONG> setSeen;
        for (int i = 0; i < 2000; i++) {
            LONG nGold = Rules().GetStartingGold(cSprite);
            ASSERT_GE(nGold, c.nLeast) << int(c.nClass);
            ASSERT_LE(nGold, c.nMost) << int(c.nClass);
            setSeen.insert(nGold);
        }
        if (c.bEndsRolled) {
            EXPECT_TRUE(setSeen.count(c.nLeast) && setSeen.count(c.nMost)) << int(c.nClass);
        }
    }
}

}  // namespace
