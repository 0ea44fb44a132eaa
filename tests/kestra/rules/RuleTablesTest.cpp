// The rule table set: keys, cells, and levels from experience, over tables
// each test writes itself; and the set as the game object loads it from the
// sample data and from a data folder without any table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "KestraAppFixture.h"
#include "RulesSampleFixture.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// ---- Keys ----

struct SClassKeyCase {
    // Both codes are wider than the parameters they feed, so a row can hold a value that does not
    // fit. The casts in the loop cut it down: 1 + 256 becomes class 1, and 0x10400 becomes kit
    // 0x0400.
    int nClass;
    int nKit;
    const char* szKey;
};

TEST(RuleTablesKeys, ClassAndKitKeys) {
    // One kit word means different things by class: 0x0040 gives "FIGHTER" for class 2 but
    // "PALADIN" for class 6, and 0x8000 gives "FERALAN" for class 12 but "CLERIC" for class 3. Kit
    // 0 falls back to the class's plain key, and a class outside 1 to 18 gives an empty key.
    const SClassKeyCase aCases[] = {
        {1, 0x4000, "MAGE"},
        {1, 0, "MAGE"},
        {1, 0x0400, "ILLUSIONIST"},
        {1, 0x2000, "TRANSMUTER"},
        {2, 0x0001, "BERSERKER"},
        {2, 0x0040, "FIGHTER"},
        {6, 0x0040, "PALADIN"},
        {6, 0x0020, "UNDEAD_HUNTER"},
        {12, 0x4000, "RANGER"},
        {12, 0x8000, "FERALAN"},
        {3, 0x8000, "CLERIC"},
        {7, 0x0001, "FIGHTER_MAGE"},
        {10, 0, "FIGHTER_MAGE_THIEF"},
        {18, 0x4000, "CLERIC_RANGER"},
        {0, 0x4000, ""},
        {19, 0x4000, ""},
        {255, 0, ""},
        {1 + 256, 0x4000, "MAGE"},
        {1, 0x10400, "ILLUSIONIST"},
    };
    for (const SClassKeyCase& c : aCases) {
        // The comparison is by characters, and a null pointer does not equal "" here, so an
        // unknown class has to answer with a real empty string.
        EXPECT_STREQ(CRuleTables::GetClassKey(static_cast<BYTE>(c.nClass), static_cast<WORD>(c.nKit)), c.szKey)
            << "class " << c.nClass << " kit " << c.nKit;
    }
}

TEST(RuleTablesKeys, RaceKeysAndEveryAlignment) {
    // The index is the race code. The empty strings at both ends stand for 0 and 7, the first
    // codes outside the known races.
    const char* const aszRaces[] = {"", "HUMAN", "ELF", "HALF_ELF", "DWARF", "HALFLING", "GNOME", ""};
    for (int n = 0; n < 8; n++) EXPECT_STREQ(CRuleTables::GetRaceKey(static_cast<BYTE>(n)), aszRaces[n]);

    // The high hex digit picks L, N or C and the low one G, N or E, each counted from 1. 0x23 is
    // therefore 2 for N and 3 for E, "N_E".
    const struct {
        BYTE nCode;
        const char* szKey;
    } aAlignments[] = {{0x11, "L_G"}, {0x12, "L_N"}, {0x13, "L_E"}, {0x21, "N_G"}, {0x22, "N_N"},
                       {0x23, "N_E"}, {0x31, "C_G"}, {0x32, "C_N"}, {0x33, "C_E"}};
    for (const auto& c : aAlignments) EXPECT_STREQ(CRuleTables::GetAlignmentKey(c.nCode), c.szKey);
}

TEST(RuleTablesKeys, AnAlignmentFromDataThatIsNoneOfTheNineHasNoKey) {
    // These codes break the two-digit scheme in different places: 0x10 has a valid high digit but
    // a low digit of 0, 0x14 and 0x34 have a low digit past 3, and 0x44 is past 3 in both.
    for (BYTE nCode : {0x00, 0x10, 0x14, 0x34, 0x44, 0xFF}) {
        EXPECT_STREQ(CRuleTables::GetAlignmentKey(nCode), "") << static_cast<int>(nCode);
    }
}

TEST(RuleTablesKeys, ClassPartsInVisitingOrderAndTheWarriorGroup) {
    const struct {
        BYTE nClass;
        int nCount;
        // Places past the count are 0, which is no class code.
        BYTE aParts[3];
        // The row is TRUE when one of its parts is 2, 6 or 12. Class 16 counts through its part 2,
        // although class 11 alone does not.
        BOOL bWarrior;
    } aCases[] = {
        {1, 1, {1, 0, 0}, FALSE},  {2, 1, {2, 0, 0}, TRUE},   {5, 1, {5, 0, 0}, FALSE},   {6, 1, {6, 0, 0}, TRUE},
        {7, 2, {2, 1, 0}, TRUE},   {10, 3, {2, 1, 4}, TRUE},  {11, 1, {11, 0, 0}, FALSE}, {12, 1, {12, 0, 0}, TRUE},
        {13, 2, {1, 4, 0}, FALSE}, {14, 2, {3, 1, 0}, FALSE}, {15, 2, {3, 4, 0}, FALSE},  {16, 2, {2, 11, 0}, TRUE},
        {17, 3, {2, 1, 3}, TRUE},  {18, 2, {3, 12, 0}, TRUE}, {0, 0, {0, 0, 0}, FALSE},   {19, 0, {0, 0, 0}, FALSE},
    };
    for (const auto& c : aCases) {
        // Left uninitialised on purpose of the check below: comparing all three places, not just
        // the first nCount, shows that GetClassParts also writes the zeros, even for class 0 with
        // no part at all.
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
        EXPECT_EQ(CRuleTables::GetClassParts(c.nClass, aParts), c.nCount) << static_cast<int>(c.nClass);
        for (int i = 0; i < 3; i++) EXPECT_EQ(aParts[i], c.aParts[i]) << static_cast<int>(c.nClass) << " part " << i;
        EXPECT_EQ(CRuleTables::HasWarriorPart(c.nClass), c.bWarrior) << static_cast<int>(c.nClass);
    }
}

TEST(RuleTablesKeys, TheTimeConstantsCountGameTicks) {
    // Both constants come to 4500 ticks per hour: 36000 / 8 and 18000 / 4.
    EXPECT_EQ(CRULETABLES_TIME_EIGHT_HOURS, 36000u);
    EXPECT_EQ(CRULETABLES_TIME_FOUR_HOURS, 18000u);
}

// ---- Cells ----

TEST(RuleTablesCells, ACellWithoutANumberReadsAsZero) {
    // Reading skips leading space, takes a sign and stops at the first character that is no
    // decimal digit. "12abc" gives 12, and "0x10" gives 0 because it stops at the x.
    const struct {
        const char* szCell;
        LONG nValue;
    } aCases[] = {{"", 0}, {"abc", 0}, {"-", 0}, {"*", 0}, {"12abc", 12}, {" -7", -7}, {"+3", 3}, {"0x10", 0}};
    for (const auto& c : aCases) EXPECT_EQ(CRuleTables::ScanLong(c.szCell), c.nValue) << c.szCell;

    C2DArray cTable;
    // The text holds a signature line, the default value, the column labels, then one labelled row
    // per line. Row X has 5 under A and "word" under B.
    cTable.ParseText("2DA V1.0\nnone\n  A  B\nX  5  word\n");
    // The column comes first and the row second, and both labels match whatever their case.
    EXPECT_EQ(CRuleTables::GetLong(cTable, "a", "x"), 5);
    // This cell exists but holds a word, so a caller cannot tell it from a missing cell or from a
    // true 0.
    EXPECT_EQ(CRuleTables::GetLong(cTable, "B", "X"), 0);
    // The default value "none" stands for the missing row and column.
    EXPECT_EQ(CRuleTables::GetLong(cTable, "A", "Y"), 0);
    EXPECT_EQ(CRuleTables::GetLong(cTable, "C", "X"), 0);
}

// ---- Experience and levels ----

// A rule table set whose "XPLevel" a test writes: built without an
// application, every other table stays empty.
class RuleTablesXPTest : public ::testing::Test {
protected:
    // Parsing replaces what the table held before, so one test can go through several tables in
    // turn. The text has classes as rows and levels as columns.
    void SetXPLevel(const std::string& sText) { m_cRules.m_tXPLevel.ParseText(sText.c_str()); }
    // Fighter 0/100/300/600 up to level 4, -1 from level 5; mage
    // 0/150/450/900/1800; levels 1 to 6 as columns.
    void SetStandardTable() {
        // The second line, -1, is the default for a lookup outside the grid. A level past column 6
        // therefore ends a class's progress just as a -1 cell does.
        SetXPLevel(
            "2DA V1.0\n-1\n"
            "          1  2    3    4    5     6\n"
            "FIGHTER   0  100  300  600  -1    -1\n"
            "MAGE      0  150  450  900  1800  3600\n"
            "THIEF     0  80   240  480  960   1920\n"
            "CLERIC    0  90   270  540  1080  2160\n");
    }
    CRuleTables m_cRules;
    // Googletest builds a new fixture for each test, so no level or experience carries over from
    // one test to the next. Within a test they do carry over between calls.
    CDerivedStats m_cStats;
};

TEST_F(RuleTablesXPTest, ASingleClassReachesALevelAtItsThresholdExactly) {
    SetStandardTable();
    const struct {
        DWORD nXP;
        // The walk starts from this level and only goes up. It may climb several levels in one
        // call, as 599 does from 0 to 3.
        WORD nLevelBefore;
        // With 299 the walk passes 100 for level 2 and stops before 300 for level 3, so the result
        // is 2. One point more gives 3.
        WORD nLevelAfter;
    } aCases[] = {
        {0, 0, 1},          {99, 1, 1},  {100, 1, 2}, {299, 1, 2},
        {300, 1, 3},        {599, 0, 3}, {600, 1, 4}, {100000, 1, 4},  // -1 from level 5 on
        {50, 3, 3},                                                    // a level above what the experience gives stays
        {0xFFFFFFFF, 1, 4},  // -1 ends the walk even for the largest experience
    };
    for (const auto& c : aCases) {
        m_cStats.m_nLevel1 = c.nLevelBefore;
        // Experience is unsigned, and -1 converted to a DWORD would equal 0xFFFFFFFF. The end
        // marker therefore has to be recognised before thresholds are compared, or the last row
        // would climb past level 4.
        m_cStats.m_nXP = c.nXP;
        // The arguments are the class as a whole, the class that gains the experience and the
        // former class. Three equal values mean that the creature is not dual-classed.
        m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, m_cStats);
        EXPECT_EQ(m_cStats.m_nLevel1, c.nLevelAfter) << c.nXP << " from level " << c.nLevelBefore;
    }
}

TEST_F(RuleTablesXPTest, EachPartOfAMultiClassRisesWithItsOwnShareAndRow) {
    SetStandardTable();
    m_cStats.m_nLevel1 = 1;
    m_cStats.m_nLevel2 = 1;
    m_cStats.m_nXP = 900;  // 450 for each part
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER_MAGE, CRULETABLES_FIGHTER_MAGE, CRULETABLES_FIGHTER_MAGE,
                                 m_cStats);
    EXPECT_EQ(m_cStats.m_nLevel1, 3);  // fighter: 450 reaches 300, not 600
    EXPECT_EQ(m_cStats.m_nLevel2, 3);  // mage: 450 reaches 450 exactly

    // Levels never go down, so the fighter's and mage's 3 from the first half would satisfy the
    // checks below even if this call did nothing. Starting from 0 rules that out.
    m_cStats.m_nLevel1 = m_cStats.m_nLevel2 = m_cStats.m_nLevel3 = 0;
    m_cStats.m_nXP = 1440;  // 480 for each of three parts
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER_MAGE_THIEF, CRULETABLES_FIGHTER_MAGE_THIEF,
                                 CRULETABLES_FIGHTER_MAGE_THIEF, m_cStats);
    // A share of 480 passes the fighter's 300 but not 600, and the mage's 450 but not 900. It
    // meets the thief's 480 exactly, which makes the thief level 4.
    EXPECT_EQ(m_cStats.m_nLevel1, 3);  // fighter
    EXPECT_EQ(m_cStats.m_nLevel2, 3);  // mage
    EXPECT_EQ(m_cStats.m_nLevel3, 4);  // thief
}

TEST_F(RuleTablesXPTest, ADualClassedCreatureRaisesOnlyItsNewClass) {
    SetStandardTable();
    // A former fighter of level 3 that became a cleric (class 8: fighter in
    // LEVEL1, cleric in LEVEL2).
    m_cStats.m_nLevel1 = 3;
    m_cStats.m_nLevel2 = 1;
    // 600 is also the fighter's threshold for level 4, so raising the former class by mistake
    // would show. Halved to 300, it would bring the cleric only to level 3, since level 4 needs
    // 540.
    m_cStats.m_nXP = 600;
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER_CLERIC, CRULETABLES_CLERIC, CRULETABLES_FIGHTER, m_cStats);
    EXPECT_EQ(m_cStats.m_nLevel1, 3);
    EXPECT_EQ(m_cStats.m_nLevel2, 4);  // the whole 600 counts for the cleric
}

TEST_F(RuleTablesXPTest, AThresholdlessTableStopsAtItsLastLevel) {
    // No -1 anywhere and a default of 0: every threshold past the table would
    // be reached, and the walk would wrap its 8-bit level.
    SetXPLevel("2DA V1.0\n0\n          1  2  3\nFIGHTER   0  0  0\n");
    m_cStats.m_nXP = 5;
    // Every threshold is 0, so experience never stops this walk. Only the highest level among the
    // column labels does.
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, m_cStats);
    EXPECT_EQ(m_cStats.m_nLevel1, 3);
    EXPECT_EQ(m_cRules.GetLastXPLevel(), 3);

    // Cells without numbers read as 0 and are reached the same way.
    SetXPLevel("2DA V1.0\nfoo\n          1  2    LEVEL  4\nFIGHTER   0  bar  9      x\n");
    m_cStats.m_nLevel1 = 0;
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, m_cStats);
    // Levels are found by label, not by position. Read by position, the 9 under "LEVEL" would be
    // the threshold for level 3 and stop 5 points at level 2. Instead level 3 has no column, takes
    // the default "foo" as 0 and is passed on the way to 4.
    EXPECT_EQ(m_cStats.m_nLevel1, 4);

    // Level columns past 255 do not make the walk wrap either.
    SetXPLevel("2DA V1.0\n0\n          1  300\nFIGHTER   0  0\n");
    // The label 300 is cut to 255, the highest level that fits in 8 bits.
    EXPECT_EQ(m_cRules.GetLastXPLevel(), 255);
    // Starting close to the limit makes the walk take its last steps through levels without a
    // column, which read as the default 0, and end on 255 instead of going round to 0.
    m_cStats.m_nLevel1 = 250;
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, m_cStats);
    EXPECT_EQ(m_cStats.m_nLevel1, 255);
}

TEST_F(RuleTablesXPTest, AnEmptyTableRaisesNoLevel) {
    m_cStats.m_nLevel1 = 2;
    m_cStats.m_nXP = 1000000;
    // A cell of an empty table reads as 0, which any experience reaches. What keeps level 2 in
    // place is that the table has no last level to climb to, not the threshold.
    m_cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, m_cStats);
    EXPECT_EQ(m_cStats.m_nLevel1, 2);
    EXPECT_EQ(m_cRules.GetXPForLevel(CRULETABLES_FIGHTER, 2), 0);
}

// The two kinds of missing threshold differ: a level past the columns gives the table's default,
// -1 here, while a class without a row gives 0 whatever that default is. A caller that takes 0 for
// a real threshold would count it as reached.
TEST_F(RuleTablesXPTest, ThresholdsByClassAndKey) {
    SetStandardTable();
    EXPECT_EQ(m_cRules.GetXPForLevel(CRULETABLES_MAGE, 5), 1800);
    EXPECT_EQ(m_cRules.GetXPForLevelByKey("mage", 3), 450);
    EXPECT_EQ(m_cRules.GetXPForLevel(CRULETABLES_FIGHTER, 7), -1);  // past the table: its default
    // A class without a row of its own, from a creature's data: 0, not an end.
    for (BYTE nClass : {0, 7, 10, 19, 200}) EXPECT_EQ(m_cRules.GetXPForLevel(nClass, 2), 0);
}

TEST_F(RuleTablesXPTest, AClassOutsideTheKnownOnesChangesNoLevel) {
    SetStandardTable();
    m_cStats.m_nLevel1 = 1;
    // 1000 points would lift any of the four classes in the table above level 1, so falling back
    // to one of them would show.
    m_cStats.m_nXP = 1000;
    for (BYTE nClass : {0, 19, 151}) {
        m_cRules.ComputeLevelsFromXP(nClass, nClass, nClass, m_cStats);
        EXPECT_EQ(m_cStats.m_nLevel1, 1);
    }
}

TEST_F(RuleTablesXPTest, TheSpecifierDecidesTheClass) {
    SetStandardTable();
    // The fourth argument carries the class; the overload called below takes it from there instead
    // of from three class codes.
    CAIObjectType cType(0, 0, 0, CRULETABLES_THIEF);
    m_cStats.m_nXP = 500;
    m_cRules.ComputeLevelsFromXP(cType, m_cStats);
    // 500 points reach level 4 only in the thief's row, at 480. Fighter, mage and cleric would all
    // stop at 3, so the result tells which row was read.
    EXPECT_EQ(m_cStats.m_nLevel1, 4);
}

// ---- The set in the game ----

// Every table and list of the set, as the sample data must hold them.
const char* const s_aszSampleTables[] = {
    "RModCHR",  "RModRep",  "Reputati", "Profs",    "ProfsMax", "SKillRac", "SkillDex", "SkillBrd", "SkillRng",
    "AbRaceRq", "AbRaceAd", "AbClasRq", "AbDCScRq", "AbDCDsRq", "SavePrs",  "SaveWar",  "SaveWiz",  "SaveRog",
    "SaveCnDH", "SaveCnG",  "HPWar",    "HPWiz",    "HPPrs",    "HPRog",    "HPCONBon", "StrtGold", "THAC0",
    "MxSplPrs", "MxSplPal", "MxSplRan", "MxSplWIS", "MxSplWiz", "MxSplBrd", "Backstab", "XPLevel",  "LayHands",
    "MSummo1",  "MSummo2",  "MSummo3",  "MSummo4",  "MSummo5",  "MSummo6",  "MSummoM",  "MSummo7",  "ASummo1",
    "ASummo2",  "ASummo3",  "SMonste",  "DSMonst",  "Shades",   "ADead",    "ADeadL",   "GInsect",  "CDoom",
    "CFElemW",  "CEElemW",  "CEElemM",  "CWElemW",  "CFElemP",  "CEElemP",  "SShadow",  "IStalke",  "SLizard",
    "STrolls",  "STRMOD",   "STRMODEX", "INTOXMOD", "FATIGMOD", "EFFTEXT",  "SPELLS",   "TOOLTIP",  "STARTARE",
    "STARTPOS", "SPRKLCLR", "YEARS",    "MONTHS",   "DEXMOD",   "PDIALOG",  "CHARSND",  "rndtres",  "INTMOD",
    "DONARUMR", "CLASWEAP", "AREALINK", "CACHVALD", "ScrpDesc", "StatDesc", "MastArea", "MoviDesc", "SpelDesc",
    "Alignmnt", "REPMODST", "repstart", "xpcap",    "WSPECIAL", "WSPATCK",  "Lore",     "LoreBon",  "CHRMODST",
    "RaisDead", "HAPPY",    "RepTxt",   "IntoxCON", "CSOUND",   "itemexcl", "SNDCHANN", "REVERB",   "CHARSTR",
    "TRACKING",
};

// Adds nothing to the base; it gives these tests a suite name of their own.
class RuleTablesSampleTest : public RulesSampleTest {};

TEST_F(RuleTablesSampleTest, TheSampleDataHoldsEveryTableAndList) {
    // Checked while compiling: a table added to the set without a name in the list above stops the
    // build.
    static_assert(sizeof(s_aszSampleTables) / sizeof(s_aszSampleTables[0]) == CRULETABLES_TABLE_COUNT,
                  "one name for each table of the set");
    for (const char* szName : s_aszSampleTables) {
        C2DArray cTable;
        // Each table is loaded here on its own, not taken from the game's set, so a failure names
        // the table. A missing one loads as empty without an error, which makes the counts the
        // sign to look at.
        cTable.Load(CResRef(szName));
        EXPECT_GT(cTable.GetRowCount(), 0) << szName;
        EXPECT_GT(cTable.GetColumnCount(), 0) << szName;
    }
    // These three are identifier lists, not tables, so they are loaded through another type and
    // are not part of the count asserted above.
    for (const char* szName : {"NoDecode", "Instant", "EAXENVIR"}) {
        // The braces matter: with parentheses this line would declare a function taking a CResRef
        // named szName.
        CAIIdList cList{CResRef(szName)};
        EXPECT_GT(cList.GetCount(), 0) << szName;
    }
}

TEST_F(RuleTablesSampleTest, BuildingTheGameLoadsTheTablesAndLists) {
    const CRuleTables& cRules = Rules();
    // Exact shapes show that a member was filled from its own table and not from a neighbour's.
    EXPECT_EQ(cRules.m_tRModCHR.GetColumnCount(), 25);
    EXPECT_EQ(cRules.m_tXPLevel.GetRowCount(), 8);
    EXPECT_EQ(cRules.m_tTRACKING.GetColumnCount(), 2);
    EXPECT_GT(cRules.m_tRndtres.GetRowCount(), 0);  // named in lower case
    EXPECT_GT(cRules.m_tSNDCHANN.GetRowCount(), 20);
    EXPECT_NE(cRules.m_lInstant.FindById(30), nullptr);  // through its index
    EXPECT_EQ(cRules.m_lInstant.FindById(3), nullptr);
    EXPECT_NE(cRules.m_lNoDecode.FindById(36), nullptr);
    EXPECT_NE(cRules.m_lEAXENVIR.FindByName("CAVERN", TRUE), nullptr);
    // Tables read by position keep their order: a row per strength from 0.
    EXPECT_STREQ(cRules.m_tSTRMOD.GetRowLabel(18), "18");
    // Here position 0 is labelled "1", while in the strength table position and label agree. A
    // lookup by position has to take this offset into account.
    EXPECT_STREQ(cRules.m_tHPCONBon.GetRowLabel(0), "1");
}

TEST_F(RuleTablesSampleTest, SampleExperienceRaisesEveryClassAndEndsAtTheTable) {
    const CRuleTables& cRules = Rules();
    EXPECT_EQ(cRules.GetLastXPLevel(), 50);
    for (BYTE nClass = 1; nClass <= CRULETABLES_CLASS_COUNT; nClass++) {
        // A new record for each class, since levels left from the class before would never be
        // lowered again.
        CDerivedStats cStats;
        // The largest value leaves each part of a three-part class a share of about 1431 million.
        cStats.m_nXP = 0xFFFFFFFF;
        cRules.ComputeLevelsFromXP(nClass, nClass, nClass, cStats);
        BYTE aParts[CRULETABLES_MAX_CLASS_PARTS];
        int nParts = CRuleTables::GetClassParts(nClass, aParts);
        for (int i = 0; i < nParts; i++) {
            // The record finds the level field that belongs to this part of the class, so the loop
            // need not know which of the three fields it is.
            BYTE nLevel = cStats.GetClassLevel(nClass, aParts[i]);
            EXPECT_GE(nLevel, 20) << static_cast<int>(nClass);
            EXPECT_LE(nLevel, 50) << static_cast<int>(nClass);
        }
    }
}

// The application on a data folder whose key file names no table.
class RuleTablesMissingTest : public KestraAppTest {};

TEST_F(RuleTablesMissingTest, MissingTablesLoadEmptyAndEveryLookupGivesTheDefault) {
    const CRuleTables& cRules = m_pApp->GetObjectGame()->m_cRuleTables;
    EXPECT_EQ(cRules.m_tTHAC0.GetRowCount(), 0);
    EXPECT_EQ(cRules.m_tTHAC0.GetColumnCount(), 0);
    // A missing cell comes back as the table's default, which is an empty string for a table that
    // was never filled, not a null pointer.
    EXPECT_STREQ(cRules.m_tTHAC0.GetAt(CString("1"), CString("FIGHTER")), "");
    EXPECT_EQ(CRuleTables::GetLong(cRules.m_tTHAC0, "1", "FIGHTER"), 0);
    EXPECT_EQ(cRules.m_lInstant.FindById(30), nullptr);
    EXPECT_EQ(cRules.m_lEAXENVIR.GetCount(), 0);

    CDerivedStats cStats;
    cStats.m_nLevel1 = 2;
    cStats.m_nXP = 50000;
    // With no thresholds loaded the call leaves the level as it was, so a creature keeps the level
    // its data gave it.
    cRules.ComputeLevelsFromXP(CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, CRULETABLES_FIGHTER, cStats);
    EXPECT_EQ(cStats.m_nLevel1, 2);
}

}  // namespace
