// Store prices, donations, raising the dead, excluded items, random treasure
// and the sound lookups.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "RulesSampleFixture.h"
#include "WinRandom.h"
#include "creatures/Item.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Checks store prices, donations, raising costs, excluded items, random treasure and the sound
// tables through CRuleTables, mostly as lists of inputs with expected results. Several tests first
// use the sample tables and then replace one with ParseText to reach limits the sample does not
// have, so the order of the checks within a test matters. Treasure is random, so a helper gathers
// the results of many seeds and compares the whole set. The reverb tests ask both the rules and
// the application object that the sound code calls, and expect the same answers from them.
class RuleTablesStoreTest : public RulesSampleTest {
protected:
    // Every entry a name can become over many rolls.
    std::set<std::string> Treasures(const char* szName) {
        std::set<std::string> setNames;
        // Fixed seeds make the set the same on every run, and 300 of them give each entry of these
        // short lists ample chance to appear.
        for (unsigned nSeed = 1; nSeed <= 300; nSeed++) {
            WinSrand(nSeed);
            // A fresh copy each time, because GetRandomTreasure overwrites the name; a second roll
            // on the result would no longer start from the list's name.
            CString sName = szName;
            Rules().GetRandomTreasure(sName);
            setNames.insert(static_cast<const char*>(sName));
        }
        return setNames;
    }
};

// ---- Stores ----

TEST_F(RuleTablesStoreTest, PricesFollowReputationAndCharisma) {
    // Sample "REPMODST": 100 at reputation 10, 200 at 1; "CHRMODST": 0 at
    // charisma 10, -10 at 15, 45 at 1.
    const struct {
        BYTE nCHR;
        SHORT nReputation;
        DWORD nPrice, nResult;
    } aCases[] = {
        {10, 10, 100, 100}, {15, 10, 100, 90}, {1, 1, 100, 245}, {15, 1, 1000, 1900},
        {10, 10, 0, 0},     {10, 10, 7, 7},    {15, 10, 7, 6},  // unsigned division rounds down
        {0, 10, 100, 100},                                      // charisma 0 reads the default (0)
        {10, 0, 100, 100},                                      // reputation 0 reads the default (100): 100 + 0
    };
    // The two modifiers are added before the price is scaled: 200 + 45 turns 100 into 245, and 200
    // - 10 turns 1000 into 1900. Scaling by one after the other would give different prices.
    for (const auto& c : aCases) {
        DWORD nPrice = c.nPrice;
        Rules().ApplyStorePriceModifiers(c.nCHR, c.nReputation, nPrice);
        EXPECT_EQ(nPrice, c.nResult) << int(c.nCHR) << " " << c.nReputation << " " << c.nPrice;
    }
}

// The sum of the modifiers is signed and the product needs more than 32 bits. For example,
// 3000000000 * 110 does not fit a DWORD, though the result after dividing by 100 does. A negative
// sum such as -50 - 10 must end at 0, and a result too large for the price is held at 0xFFFFFFFF.
TEST_F(RuleTablesStoreTest, APriceNeitherWrapsNorTurnsNegative) {
    Rules().m_tREPMODST.ParseText("2DA V1.0\n0\n          1    2    3\nMODIFIER  120  -50  2000000000\n");
    Rules().m_tCHRMODST.ParseText("2DA V1.0\n0\n          1\nMODIFIER  -10\n");
    const struct {
        SHORT nReputation;
        DWORD nPrice, nResult;
    } aCases[] = {
        {1, 100, 110},                  // 100 with 120 and -10
        {2, 100, 0},                    // -60: free, not a price of four billion
        {3, 4000000000u, 0xFFFFFFFFu},  // held at the largest price rather than wrapped
        {1, 3000000000u, 3300000000u},
    };
    for (const auto& c : aCases) {
        DWORD nPrice = c.nPrice;
        Rules().ApplyStorePriceModifiers(1, c.nReputation, nPrice);
        EXPECT_EQ(nPrice, c.nResult) << c.nReputation << " " << c.nPrice;
    }
}

TEST_F(RuleTablesStoreTest, DonationsAndTheCostOfRaisingTheDead) {
    // Sample factor 2.
    const struct {
        // Value times factor, held at 100: 49 * 2 = 98 and 50 * 2 = 100. The value 0x80000000
        // doubled would be 0 in 32 bits, so the limit has to be applied without wrapping.
        DWORD nValue;
        BYTE nPercent;
    } aCases[] = {{0, 0}, {30, 60}, {49, 98}, {50, 100}, {1000, 100}, {0x80000000u, 100}, {0xFFFFFFFFu, 100}};
    for (const auto& c : aCases) EXPECT_EQ(Rules().GetDonationPercent(c.nValue), c.nPercent) << c.nValue;
    Rules().m_tDONARUMR.ParseText("2DA V1.0\n0\n        VALUE\nFACTOR  260\n");  // 260's low 8 bits: 4
    // With a factor of 4, 30 * 4 = 120 is held at 100, and 20 * 4 = 80 stays below the limit.
    EXPECT_EQ(Rules().GetDonationPercent(30), 100);
    EXPECT_EQ(Rules().GetDonationPercent(20), 80);
    // An empty table acts as a factor of 0, so no donation counts for anything.
    Rules().m_tDONARUMR.ParseText("");
    EXPECT_EQ(Rules().GetDonationPercent(30), 0);

    // Sample "RaisDead": 100 at level 1, 50 more a level, default 500.
    const struct {
        // A character of several classes pays for its highest level: 5/8 costs 100 + 7 * 50 = 450.
        // Level 9 costs 100 + 8 * 50 = 500, which happens to equal the default. Level 0, class 0
        // and a level past the table get the default too, never a free raising.
        BYTE nClass;
        WORD aLevels[3];
        LONG nCost;
    } aCosts[] = {{2, {1, 0, 0}, 100}, {7, {5, 8, 0}, 450}, {10, {3, 2, 9}, 500},
                  {2, {0, 0, 0}, 500}, {0, {9, 0, 0}, 500},  {2, {60, 0, 0}, 500}};
    for (const auto& c : aCosts) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetRaiseDeadCost(CAIObjectType(0, 0, 0, c.nClass), cStats), c.nCost) << int(c.nClass);
    }
}

// ---- Items ----

TEST_F(RuleTablesStoreTest, ExcludedItems) {
    // The item's name is given in lower case on purpose, since the match must not depend on case.
    // A null item counts as not excluded.
    CItem cKey(CResRef("plotkey1"));
    CItem cSword(CResRef("SWSHORT"));
    EXPECT_EQ(Rules().IsItemExcluded(&cKey), 1);
    EXPECT_EQ(Rules().IsItemExcluded(&cSword), 0);
    EXPECT_EQ(Rules().IsItemExcluded(nullptr), 0);
}

TEST_F(RuleTablesStoreTest, RandomTreasureStopsAtTheStar) {
    // Comparing whole sets checks two things at once: every entry before the star can come up, and
    // nothing after it does.
    EXPECT_EQ(Treasures("RNDGEM"), (std::set<std::string>{"GEMAGATE", "GEMJASPR", "GEMOPAL", "GEMRUBY"}));
    EXPECT_EQ(Treasures("rndpotn"), (std::set<std::string>{"POTHEAL", "POTSTR", "POTSPEED"}));
    EXPECT_EQ(Treasures("RNDCOIN"), (std::set<std::string>{"COINPURS"}));
    // Names that are no list stay as they are, also an entry of a list and a
    // column's name.
    EXPECT_EQ(Treasures("SWSHORT"), (std::set<std::string>{"SWSHORT"}));
    // An entry of a list is left alone, so a treasure that has already been chosen can be passed
    // again without changing.
    EXPECT_EQ(Treasures("GEMRUBY"), (std::set<std::string>{"GEMRUBY"}));
    EXPECT_EQ(Treasures("3"), (std::set<std::string>{"3"}));

    // The default of this table is "*", which is also the mark that ends a list. That is why
    // SHORT, with one cell of four, stops after B1, and why FULL needs no star of its own.
    Rules().m_tRndtres.ParseText(
        "2DA V1.0\n*\n        1      2      3  4\nTWO     RINGA  RINGB  *  RINGC\nNONE    *      "
        "RINGA\nFULL    A1     A2     A3 A4\nSHORT   B1\n");
    EXPECT_EQ(Treasures("TWO"), (std::set<std::string>{"RINGA", "RINGB"}));
    // A star in the first place leaves nothing to choose from, and the name becomes the star
    // itself; callers have to expect "*" as a result.
    EXPECT_EQ(Treasures("NONE"), (std::set<std::string>{"*"}));
    EXPECT_EQ(Treasures("FULL"), (std::set<std::string>{"A1", "A2", "A3", "A4"}));
    EXPECT_EQ(Treasures("SHORT"), (std::set<std::string>{"B1"}));  // a missing cell ends the list
}

// ---- Sound ----

TEST_F(RuleTablesStoreTest, CharacterStringsBySoundSetAndKind) {
    // An unknown sound set, an empty one and a kind below 0 all answer -1, the same value as a
    // string the set lacks.
    const struct {
        const char* szSet;
        LONG nKind, nStrRef;
    } aCases[] = {
        {"MALE1", 0, 20380}, {"male1", 2, 20382}, {"MALE1", 3, -1},  {"FEMALE2", 40, -1}, {"MALE1", 41, -1},
        {"MALE1", -1, -1},   {"", 0, -1},         {"NOBODY", 0, -1}, {"10", 0, -1},  // a column's name is no sound set
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Rules().GetCharacterStringIndex(c.szSet, c.nKind), c.nStrRef) << c.szSet << " " << c.nKind;
    }
    // Kind 41 is refused before the table is read: even a table with a
    // column for it answers -1.
    std::string sColumns;
    // The columns run from 0 to 41 with cells of 100 plus the column, and the default is 5. A
    // table read for kind 41 would therefore give 141, and a missed lookup 5, so -1 can come only
    // from the range check.
    std::string sCells;
    for (int i = 0; i < 42; i++) {
        sColumns += " " + std::to_string(i);
        sCells += " " + std::to_string(100 + i);
    }
    Rules().m_tCHARSTR.ParseText(("2DA V1.0\n5\n" + sColumns + "\nMALE1" + sCells + "\n").c_str());
    EXPECT_EQ(Rules().GetCharacterStringIndex("MALE1", 40), 140);
    EXPECT_EQ(Rules().GetCharacterStringIndex("MALE1", 41), -1);
}

TEST_F(RuleTablesStoreTest, SoundKindsAndChannels) {
    const struct {
        BYTE nKind;
        const char* szSuffix;
        LONG nCount;
    } aKinds[] = {{0, "01", 0}, {6, "07", 1}, {8, "09", 1}, {9, "10", 0}, {12, "13", 1}, {99, "100", 0}};
    // The suffix is the kind plus one, padded to two digits but not cut to them: 0 gives "01" and
    // 99 gives "100". It is written even when the count is 0, so it does not tell whether sounds
    // exist.
    for (const auto& c : aKinds) {
        CString sSuffix;
        EXPECT_EQ(Rules().GetSoundKindCount(sSuffix, c.nKind), c.nCount) << int(c.nKind);
        EXPECT_STREQ(sSuffix, c.szSuffix);
    }
    Rules().m_tSNDCHANN.ParseText(
        "2DA V1.0\n100\n   VOLUME  REVERB  MIX\n0  100     0       0.0\n1  90      1       1.0\n"
        "2  80      1       0.5\n");
    // The value comes from the REVERB column. Channel 0 has 100 in the VOLUME column and still
    // answers 0.
    EXPECT_EQ(Rules().GetSoundChannelValue(1), 1);
    EXPECT_EQ(Rules().GetSoundChannelValue(0), 0);
    EXPECT_EQ(Rules().GetSoundChannelValue(-1), 100);  // no row: the default
    // The channel's MIX is multiplied by the preset's 0.6, so a channel with MIX 0.0 stays silent
    // in any preset.
    EXPECT_FLOAT_EQ(Rules().GetChannelReverbVolume(1, 3), 1.0f * 0.6f);
    EXPECT_FLOAT_EQ(Rules().GetChannelReverbVolume(2, 3), 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(Rules().GetChannelReverbVolume(0, 3), 0.0f);
    // Preset 50 is not wrapped here, unlike in GetReverbPreset, where it would land on a row of
    // the table.
    EXPECT_FLOAT_EQ(Rules().GetChannelReverbVolume(1, 50), 0.0f);  // no preset row: "GENERIC" scans as 0
}

TEST_F(RuleTablesStoreTest, ReverbPresetsWrapAroundTheTable) {
    const struct {
        LONG nIndex, nRow, nEnvironment;
        float fVolume, fDecay, fDamping;
    } aCases[] = {
        {3, 3, 3, 0.6f, 3.4f, 0.5f}, {13, 3, 3, 0.6f, 3.4f, 0.5f},  {0, 0, 0, 0.5f, 1.49f, 0.5f},
        {9, 9, 9, 0.7f, 1.5f, 0.1f}, {-1, -1, 0, 0.0f, 0.0f, 0.0f},  // a negative index reads the default, "GENERIC"
    };
    // The sample has ten presets, so 13 becomes 13 mod 10 = 3. A negative index is returned
    // unchanged and is not wrapped.
    for (const auto& c : aCases) {
        // Values no preset has, so a field that was not filled stands out.
        CRuleTablesReverbPreset cPreset = {-7, -1.0f, -1.0f, -1.0f};
        EXPECT_EQ(Rules().GetReverbPreset(cPreset, c.nIndex), c.nRow) << c.nIndex;
        EXPECT_EQ(cPreset.m_nEnvironment, c.nEnvironment) << c.nIndex;
        EXPECT_FLOAT_EQ(cPreset.m_fVolume, c.fVolume) << c.nIndex;
        EXPECT_FLOAT_EQ(cPreset.m_fDecayTime, c.fDecay) << c.nIndex;
        EXPECT_FLOAT_EQ(cPreset.m_fDamping, c.fDamping) << c.nIndex;
    }
}

TEST_F(RuleTablesStoreTest, AReverbTableWithoutRowsGivesTheDefaultPreset) {
    // No division by zero: the preset its default value names.
    Rules().m_tREVERB.ParseText("2DA V1.0\nHALL\n   ENVIRONMENT  VOLUME  DECAY  DAMPING  MIX\n");
    // The default "HALL" names environment 2, but read as a number it gives 0 for the volume and
    // the other fractions. The returned row is 0 even though the table has none.
    CRuleTablesReverbPreset cPreset = {-7, -1.0f, -1.0f, -1.0f};
    EXPECT_EQ(Rules().GetReverbPreset(cPreset, 5), 0);
    EXPECT_EQ(cPreset.m_nEnvironment, 2);
    EXPECT_EQ(cPreset.m_fVolume, 0.0f);
    EXPECT_EQ(cPreset.m_fDecayTime, 0.0f);

    // An empty table names no environment: the id is left as it was.
    Rules().m_tREVERB.ParseText("");
    // Put back to -7, since the check above left a 2 that would hide whether the next call writes
    // the field.
    cPreset.m_nEnvironment = -7;
    EXPECT_EQ(Rules().GetReverbPreset(cPreset, 3), 0);
    EXPECT_EQ(cPreset.m_nEnvironment, -7);
    EXPECT_EQ(cPreset.m_fDamping, 0.0f);
    EXPECT_FLOAT_EQ(Rules().GetChannelReverbVolume(1, 0), 0.0f);
}

TEST_F(RuleTablesStoreTest, TheSoundCodesReverbQuestionsReachTheTables) {
    int nEnvironmental = 0;
    // The range goes one step past the table on both sides, so missing channels are compared as
    // well.
    for (int nChannel = -1; nChannel <= Rules().m_tSNDCHANN.GetRowCount(); nChannel++) {
        EXPECT_EQ(m_pApp->QuerySoundArea(nChannel), Rules().GetSoundChannelValue(nChannel)) << nChannel;
        if (m_pApp->QuerySoundArea(nChannel) != 0) nEnvironmental++;
        for (int nEnvironment : {0, 3, 9}) {
            EXPECT_FLOAT_EQ(m_pApp->QuerySoundAreaValue(nChannel, nEnvironment),
                            Rules().GetChannelReverbVolume(nChannel, nEnvironment));
        }
    }
    // Without at least one channel that answers other than 0, two functions that both return 0
    // would agree and prove little.
    EXPECT_GT(nEnvironmental, 0);
    CRuleTablesReverbPreset cRecord = {0, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_pApp->QueryMusicArea(&cRecord, 13), 3);
    EXPECT_EQ(cRecord.m_nEnvironment, 3);
    EXPECT_FLOAT_EQ(cRecord.m_fDecayTime, 3.4f);
    // The record is optional: with nullptr the call still returns the row and fills nothing.
    EXPECT_EQ(m_pApp->QueryMusicArea(nullptr, 4), 4);
}

// The environment's name is compared by exact case, unlike the names of sound sets and treasure
// lists. "HALL" gives 2, while "cavern" matches nothing and leaves the -7 in place. The row number
// is returned either way, so it is no sign that the name was recognised.
TEST_F(RuleTablesStoreTest, AReverbRowNamesItsEnvironmentInTheListsOwnCase) {
    Rules().m_tREVERB.ParseText(
        "2DA V1.0\nGENERIC\n   ENVIRONMENT  VOLUME  DECAY  DAMPING  MIX\n0  HALL  0.5  2.8  0.6  0.4\n"
        "1  cavern  0.6  3.4  0.5  0.6\n");
    const struct {
        int nIndex, nEnvironment;
    } aCases[] = {{0, 2}, {1, -7}};
    for (const auto& c : aCases) {
        CRuleTablesReverbPreset cRecord = {-7, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(m_pApp->QueryMusicArea(&cRecord, c.nIndex), c.nIndex);
        EXPECT_EQ(cRecord.m_nEnvironment, c.nEnvironment) << c.nIndex;
    }
}

// Reading stops at the first character that does not fit, so "1.5x" is 1.5, and text without a
// number is 0. The results are kept finite: "nan" and "inf" become 0. The value -1e39 fits a
// double but not a float and is held at the lowest float, whereas 1e999 is too large even for a
// double and becomes 0.
TEST(RuleTablesFractions, CellsScanAsFractions) {
    const struct {
        const char* szCell;
        float fValue;
    } aCases[] = {
        {"0.25", 0.25f},
        {" 1.5", 1.5f},
        {"+2", 2.0f},
        {"-0.5", -0.5f},
        {".5", 0.5f},
        {"3e2", 300.0f},
        {"1.5x", 1.5f},
        {"", 0.0f},
        {"GENERIC", 0.0f},
        {"nan", 0.0f},
        {"inf", 0.0f},
        {"1e999", 0.0f},
        {"-1e39", -3.4028235e38f},
    };
    for (const auto& c : aCases) EXPECT_FLOAT_EQ(CRuleTables::ScanFloat(c.szCell), c.fValue) << c.szCell;
}

}  // namespace
