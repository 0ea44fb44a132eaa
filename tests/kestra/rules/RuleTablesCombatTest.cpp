// Proficiency slots, thief skills, backstab, saving throws and the to-hit
// base, on the sample tables and on tables a test writes where the sample
// ones cannot show a case.
#include <gtest/gtest.h>

#include <cstring>

#include "RulesSampleFixture.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

const char* const s_aszSaves[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};

// ---- Proficiency slots ----

struct SProficiencyCase {
    BYTE nClass, nNewClass, nOldClass;
    WORD aOld[3];
    WORD aNew[3];
    LONG nSlots;
};

class RuleTablesCombatTest : public RulesSampleTest {};

TEST_F(RuleTablesCombatTest, ProficiencySlotsCountInTheCountingPart) {
    // Sample "Profs": FIGHTER 4/3, MAGE 1/6, THIEF 2/4, MAGE_THIEF 2/4,
    // CLERIC_RANGER 4/3.
    const SProficiencyCase aCases[] = {
        {2, 2, 2, {0, 0, 0}, {1, 0, 0}, 4},     // a new fighter gets "FIRST_LEVEL"
        {2, 2, 2, {5, 0, 0}, {6, 0, 0}, 1},     // 6/3 - 5/3
        {2, 2, 2, {6, 0, 0}, {7, 0, 0}, 0},     // 7/3 - 6/3
        {2, 2, 2, {1, 0, 0}, {9, 0, 0}, 3},     // several levels at once
        {1, 1, 1, {0, 0, 0}, {1, 0, 0}, 1},     // a new mage
        {1, 1, 1, {5, 0, 0}, {6, 0, 0}, 1},     // rate 6
        {13, 13, 13, {3, 3, 0}, {3, 4, 0}, 1},  // a mage-thief counts its thief part
        {13, 13, 13, {3, 3, 0}, {4, 3, 0}, 0},  // ... not its mage part
        {18, 18, 18, {5, 2, 0}, {5, 3, 0}, 1},  // a cleric-ranger counts its ranger part
        {18, 18, 18, {5, 2, 0}, {6, 2, 0}, 0},
        // A fighter that became a thief reads "THIEF" with its thief levels.
        {9, 4, 2, {7, 0, 0}, {7, 1, 0}, 2},
        {9, 4, 2, {7, 3, 0}, {7, 4, 0}, 1},
        {0, 0, 0, {0, 0, 0}, {1, 0, 0}, 0},  // no class: logged, nothing
        {19, 19, 19, {5, 0, 0}, {9, 0, 0}, 0},
    };
    for (const SProficiencyCase& c : aCases) {
        CDerivedStats cOld;
        CDerivedStats cNew;
        SetLevels(cOld, c.aOld[0], c.aOld[1], c.aOld[2]);
        SetLevels(cNew, c.aNew[0], c.aNew[1], c.aNew[2]);
        EXPECT_EQ(Rules().GetProficiencySlots(c.nClass, c.nNewClass, c.nOldClass, cOld, cNew), c.nSlots)
            << "class " << int(c.nClass) << " from " << c.aOld[0] << "/" << c.aOld[1] << " to " << c.aNew[0] << "/"
            << c.aNew[1];
    }
    EXPECT_EQ(Rules().GetProficiencySlotsForClass(CRULETABLES_FIGHTER, 0, 1), 4);
    EXPECT_EQ(Rules().GetProficiencySlotsForClass(CRULETABLES_FIGHTER, 2, 12), 4 - 0);

    CDerivedStats cOld;
    CDerivedStats cNew;
    cNew.m_nLevel1 = 1;
    EXPECT_EQ(Rules().GetProficiencySlots(CAIObjectType(0, 0, 0, CRULETABLES_FIGHTER), cOld, cNew), 4);
}

TEST_F(RuleTablesCombatTest, AMultiClassReadsItsOwnRow) {
    Rules().m_tProfs.ParseText(
        "2DA V1.0\n0\n              FIRST_LEVEL  RATE\nFIGHTER       4            3\n"
        "FIGHTER_MAGE  7            2\n");
    CDerivedStats cOld;
    CDerivedStats cNew;
    EXPECT_EQ(Rules().GetProficiencySlots(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew), 0);
    cNew.m_nLevel1 = 1;
    cNew.m_nLevel2 = 1;
    EXPECT_EQ(Rules().GetProficiencySlots(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew), 7);
    SetLevels(cOld, 3, 1);
    SetLevels(cNew, 4, 1);
    EXPECT_EQ(Rules().GetProficiencySlots(CRULETABLES_FIGHTER_MAGE, 7, 7, cOld, cNew), 1);  // 4/2 - 3/2
}

TEST_F(RuleTablesCombatTest, ARateOfZeroGivesNoFurtherSlots) {
    // A rate of 0, a rate that is no number, and a class without a row whose
    // default is 0: no division by zero, only the first level's slots.
    Rules().m_tProfs.ParseText(
        "2DA V1.0\n0\n          FIRST_LEVEL  RATE\nFIGHTER   4            0\nMAGE      1            none\n");
    const struct {
        BYTE nClass;
        DWORD nOld, nNew;
        LONG nSlots;
    } aCases[] = {
        {CRULETABLES_FIGHTER, 0, 1, 4}, {CRULETABLES_FIGHTER, 1, 9, 0}, {CRULETABLES_MAGE, 0, 1, 1},
        {CRULETABLES_MAGE, 5, 50, 0},   {CRULETABLES_THIEF, 0, 1, 0},   {CRULETABLES_THIEF, 3, 30, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Rules().GetProficiencySlotsForClass(c.nClass, c.nOld, c.nNew), c.nSlots) << int(c.nClass);
        CDerivedStats cOld;
        CDerivedStats cNew;
        cOld.m_nLevel1 = static_cast<WORD>(c.nOld);
        cNew.m_nLevel1 = static_cast<WORD>(c.nNew);
        EXPECT_EQ(Rules().GetProficiencySlots(c.nClass, c.nClass, c.nClass, cOld, cNew), c.nSlots) << int(c.nClass);
    }
}

// ---- Thief skills and backstab ----

TEST_F(RuleTablesCombatTest, ThiefSkillModifiersOfRaceAndDexterity) {
    const struct {
        BYTE nRace;
        SHORT nDEX;
        LONG aBonuses[4];
    } aCases[] = {
        {2, 18, {20, 5, 7, 25}},     // elf: 5, -5, 0, 10; dexterity 18: 15, 10, 7, 15
        {4, 5, {-25, -10, 5, -25}},  // dwarf: 0, 10, 15, -5; dexterity 5: -25, -20, -10, -20
        {3, 9, {10, 0, 0, 5}},       // half-elf, dexterity 9 gives nothing
        {0, 16, {5, 0, 2, 5}},       // no race: the dexterity alone
        {1, 30, {0, 0, 0, 0}},       // no row for the dexterity
    };
    for (const auto& c : aCases) {
        CAIObjectType cType(0, 0, c.nRace, CRULETABLES_THIEF);
        CDerivedStats cStats;
        cStats.m_nDEX = c.nDEX;
        LONG aBonuses[CRULETABLES_THIEF_SKILL_COUNT] = {};
        Rules().GetThiefSkillBonuses(cType, cStats, aBonuses);
        for (int i = 0; i < CRULETABLES_THIEF_SKILL_COUNT; i++) {
            EXPECT_EQ(aBonuses[i], c.aBonuses[i]) << "race " << int(c.nRace) << " skill " << i;
        }
    }
    BYTE aBase[CRULETABLES_THIEF_SKILL_COUNT] = {9, 9, 9, 9};
    CRuleTables::GetBaseThiefSkills(CAIObjectType(), CDerivedStats(), aBase);
    for (BYTE n : aBase) EXPECT_EQ(n, 0);
}

TEST_F(RuleTablesCombatTest, SkillValuesStayAtZeroAndHaveNoCap) {
    CDerivedStats cStats;
    cStats.m_nDEX = 5;  // -25, -20, -10, -20 with a dwarf's 0, 10, 15, -5
    WORD aSkills[CRULETABLES_THIEF_SKILL_COUNT] = {5, 250, 3, 100};
    Rules().GetThiefSkillModifiers(CAIObjectType(0, 0, 4, CRULETABLES_THIEF), cStats, aSkills);
    EXPECT_EQ(aSkills[0], 0);    // 5 - 25
    EXPECT_EQ(aSkills[1], 240);  // 250 - 10
    EXPECT_EQ(aSkills[2], 8);
    EXPECT_EQ(aSkills[3], 75);

    cStats.m_nDEX = 9;  // a half-elf's 10, 0, 0, 5
    WORD aHigh[CRULETABLES_THIEF_SKILL_COUNT] = {250, 65535, 0, 0};
    Rules().GetThiefSkillModifiers(CAIObjectType(0, 0, 3, CRULETABLES_THIEF), cStats, aHigh);
    EXPECT_EQ(aHigh[0], 260);
    EXPECT_EQ(aHigh[1], 65535);
    EXPECT_EQ(aHigh[3], 5);
}

TEST_F(RuleTablesCombatTest, BackstabCountsTheThiefPart) {
    // Sample "Backstab": 2 at levels 1-4, 3 at 5-8, 4 at 9-12, 5 at 13-16.
    const struct {
        BYTE nClass, nNewClass, nOldClass;
        WORD aLevels[3];
        LONG nMultiplier;
    } aCases[] = {
        {4, 4, 4, {9, 0, 0}, 4},    {4, 4, 4, {1, 0, 0}, 2},  {5, 5, 5, {9, 0, 0}, 0},  // a bard is no thief
        {2, 2, 2, {9, 0, 0}, 0},    {9, 9, 9, {2, 13, 0}, 5}, {13, 13, 13, {2, 5, 0}, 3},
        {10, 10, 10, {1, 1, 9}, 4}, {9, 4, 2, {8, 2, 0}, 2},  // a fighter that became a thief counts as one at once
        {9, 2, 4, {3, 9, 0}, 0},                              // a thief that became a fighter: not until it passes
        {9, 2, 4, {10, 9, 0}, 4},                             // ... its thief level
        {4, 4, 4, {60, 0, 0}, 0},                             // past the table: its default
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetBackstabMultiplier(c.nClass, c.nNewClass, c.nOldClass, cStats), c.nMultiplier)
            << "class " << int(c.nClass) << " new " << int(c.nNewClass);
    }
    CDerivedStats cStats;
    cStats.m_nLevel1 = 13;
    EXPECT_EQ(Rules().GetBackstabMultiplier(CAIObjectType(0, 0, 0, CRULETABLES_THIEF), cStats), 5);
}

// ---- Saving throws and to-hit base ----

struct SSaveCase {
    const char* szWhat;
    BYTE nClass, nNewClass, nOldClass, nRace, nCON;
    WORD aLevels[3];
    LONG aSaves[5];  // death, wands, poly, breath, spell
};

TEST_F(RuleTablesCombatTest, SavesAreTheBestOfThePartsLessTheRacialBonus) {
    const SSaveCase aCases[] = {
        // "SaveWar" at 5: 13 14 13 15 15; "SaveWiz" at 6: 12 9 11 13 10.
        {"fighter-mage 5/6", 7, 7, 7, 1, 10, {5, 6, 0}, {12, 9, 11, 13, 10}},
        {"paladin 5", 6, 6, 6, 1, 10, {5, 0, 0}, {11, 12, 11, 13, 13}},
        {"fighter 5", 2, 2, 2, 1, 10, {5, 0, 0}, {13, 14, 13, 15, 15}},
        // A fighter (9) that became a mage: mage values alone ("SaveWiz" at 3:
        // 14 11 13 15 12) until the mage passes the fighter.
        {"dual mage 3", 7, 1, 2, 1, 10, {9, 3, 0}, {14, 11, 13, 15, 12}},
        {"dual mage 9", 7, 1, 2, 1, 10, {9, 9, 0}, {12, 9, 11, 13, 10}},
        {"dual mage 10", 7, 1, 2, 1, 10, {9, 10, 0}, {11, 9, 11, 13, 10}},
        // Constitution 18: "SaveCnDH" 5 everywhere, "SaveCnG" 5 for wands and
        // spells only.
        {"dwarf", 2, 2, 2, 4, 18, {1, 0, 0}, {10, 11, 10, 12, 12}},
        {"halfling", 2, 2, 2, 5, 18, {1, 0, 0}, {10, 11, 10, 12, 12}},
        {"gnome", 2, 2, 2, 6, 18, {1, 0, 0}, {15, 11, 15, 17, 12}},
        {"elf", 2, 2, 2, 2, 18, {1, 0, 0}, {15, 16, 15, 17, 17}},
        // A race or class from data that is none of the known ones: no bonus,
        // no class value.
        {"race 9", 2, 2, 2, 9, 18, {1, 0, 0}, {15, 16, 15, 17, 17}},
        {"class 0 dwarf", 0, 0, 0, 4, 18, {5, 0, 0}, {-5, -5, -5, -5, -5}},
        // Past the table's columns: its default (20).
        {"fighter 60", 2, 2, 2, 1, 10, {60, 0, 0}, {20, 20, 20, 20, 20}},
    };
    for (const SSaveCase& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        // The five at once give what each gives by its name.
        LONG anSaves[CRULETABLES_SAVE_COUNT];
        Rules().GetSavingThrows(c.nClass, c.nNewClass, c.nOldClass, c.nRace, cStats, c.nCON, anSaves);
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(
                Rules().GetSavingThrows(c.nClass, c.nNewClass, c.nOldClass, c.nRace, cStats, c.nCON, s_aszSaves[i]),
                c.aSaves[i])
                << c.szWhat << " " << s_aszSaves[i];
            EXPECT_EQ(anSaves[i], c.aSaves[i]) << c.szWhat << " " << s_aszSaves[i] << " of the five";
        }
    }
    CDerivedStats cStats;
    cStats.m_nLevel1 = 5;
    EXPECT_EQ(Rules().GetSavingThrows(CAIObjectType(0, 0, 4, CRULETABLES_FIGHTER), cStats, 18, "death"), 8);
}

TEST_F(RuleTablesCombatTest, SavesAreHeldBetweenMinusAndPlusTwenty) {
    Rules().m_tSaveWar.ParseText("2DA V1.0\n0\n        1    2\nDEATH   23   -25\nWANDS   20   -20\n");
    CDerivedStats cStats;
    const struct {
        WORD nLevel;
        const char* szSave;
        BYTE nRace;
        LONG nSave;
    } aCases[] = {
        {1, "DEATH", 1, 20}, {2, "DEATH", 1, -20},
        {1, "WANDS", 1, 20}, {2, "WANDS", 4, -20},  // -20 less the dwarf's 5 stays at -20
        {1, "DEATH", 4, 18},                        // 23 - 5
    };
    for (const auto& c : aCases) {
        cStats.m_nLevel1 = c.nLevel;
        EXPECT_EQ(Rules().GetSavingThrows(2, 2, 2, c.nRace, cStats, 18, c.szSave), c.nSave)
            << c.szSave << " at " << c.nLevel;
        LONG anSaves[CRULETABLES_SAVE_COUNT];
        Rules().GetSavingThrows(2, 2, 2, c.nRace, cStats, 18, anSaves);
        EXPECT_EQ(anSaves[strcmp(c.szSave, "DEATH") == 0 ? 0 : 1], c.nSave) << c.szSave << " at " << c.nLevel;
    }
}

TEST_F(RuleTablesCombatTest, ToHitIsTheBestOfThePartsUnclamped) {
    const struct {
        BYTE nClass, nNewClass, nOldClass;
        WORD aLevels[3];
        LONG nTHAC0;
    } aCases[] = {
        {7, 7, 7, {5, 6, 0}, 16},  // min("FIGHTER" at 5, "MAGE" at 6 = 19)
        {6, 6, 6, {5, 0, 0}, 16},  // "PALADIN"
        {1, 1, 1, {6, 0, 0}, 19},  {2, 2, 2, {20, 0, 0}, 1},
        {7, 1, 2, {9, 3, 0}, 20},   // a new mage, its fighter levels not yet counting
        {7, 1, 2, {9, 10, 0}, 12},  // ... counting once passed: "FIGHTER" at 9
        {2, 2, 2, {60, 0, 0}, 20},  // past the table
        {0, 0, 0, {5, 0, 0}, 0},   {19, 19, 19, {5, 0, 0}, 0},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetTHAC0(c.nClass, c.nNewClass, c.nOldClass, cStats), c.nTHAC0) << int(c.nClass);
    }
    Rules().m_tTHAC0.ParseText("2DA V1.0\n0\n         1\nFIGHTER  -300\n");
    CDerivedStats cStats;
    cStats.m_nLevel1 = 1;
    EXPECT_EQ(Rules().GetTHAC0(CAIObjectType(0, 0, 0, CRULETABLES_FIGHTER), cStats), -300);
}

}  // namespace
