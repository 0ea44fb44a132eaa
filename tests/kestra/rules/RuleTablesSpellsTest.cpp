// Spell slots, spell counts and standard spell names; the start area, the
// party's start points and chapter texts.
#include <gtest/gtest.h>

#include <vector>

#include "RulesSampleFixture.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "script/AIObjectType.h"

namespace {

// Compares spell slots, spell counts and names, start points and chapter texts from CRuleTables
// with the values of the sample tables. Slot tests fill a CDerivedStats with levels and scores and
// pass the class three ways, combined, new and old, so that dual classes can be told from
// multi-classes. Where a rule depends on how two tables compare, ParseText installs tiny ones with
// chosen numbers. The start tests steer the lookup through the game's expansion byte, which must
// be set before the rules are asked.
class RuleTablesSpellsTest : public RulesSampleTest {};

// One priest case. The levels stand in the order of the combined class's parts, and nBase leaves
// out the wisdom bonus, which is expected separately in nBonus.
struct SPriestCase {
    const char* szWhat;
    BYTE nClass, nNewClass, nOldClass;
    WORD aLevels[3];
    SHORT nWIS;
    LONG nSpellLevel;
    LONG nBase, nBonus;
};

// The function returns the table's slots and hands the wisdom bonus back beside them, so a caller
// has to add the two. A cleric of 5 with wisdom 17 has 3 + 2 at spell level 1 and 1 + 1 at level
// 3. A bonus needs a base slot: at level 4 the wisdom table offers 2, but the base is 0 and so is
// the bonus. The fighter-cleric 2/9 reads its second level. The dual cleric of 7 has nothing while
// the mage is at 5 and gets everything back at 8.
TEST_F(RuleTablesSpellsTest, PriestSlotsWithTheWisdomBonus) {
    const SPriestCase aCases[] = {
        // "MxSplPrs" at 5: 3 2 1 0; "MxSplWIS" at 17: 2 2 1 0, at 25: 2 2 2 2.
        {"cleric 5, level 1", 3, 3, 3, {5, 0, 0}, 17, 1, 3, 2},
        {"cleric 5, level 3", 3, 3, 3, {5, 0, 0}, 17, 3, 1, 1},
        {"cleric 5, level 4", 3, 3, 3, {5, 0, 0}, 25, 4, 0, 0},  // no slots, no bonus however wise
        {"cleric 5, wisdom 9", 3, 3, 3, {5, 0, 0}, 9, 1, 3, 0},
        {"druid 5", 11, 11, 11, {5, 0, 0}, 17, 2, 2, 2},
        {"fighter-cleric 2/9", 8, 8, 8, {2, 9, 0}, 18, 1, 5, 2},
        // Paladin and ranger slots by the warrior level, never with a bonus.
        {"paladin 9", 6, 6, 6, {9, 0, 0}, 18, 1, 1, 0},
        {"paladin 8", 6, 6, 6, {8, 0, 0}, 18, 1, 0, 0},
        {"ranger 10", 12, 12, 12, {10, 0, 0}, 18, 2, 1, 0},
        {"fighter", 2, 2, 2, {20, 0, 0}, 18, 1, 0, 0},
        // A cleric of 7 that became a mage: no priest slots until the mage
        // passes the cleric.
        {"dual, mage 5", 14, 1, 3, {7, 5, 0}, 18, 1, 0, 0},
        {"dual, mage 8", 14, 1, 3, {7, 8, 0}, 18, 1, 4, 2},
        {"spell level 0", 3, 3, 3, {5, 0, 0}, 18, 0, 0, 0},
    };
    for (const SPriestCase& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        cStats.m_nWIS = c.nWIS;
        // With -1 in place beforehand, the cases that expect no bonus also prove that a 0 was
        // written.
        LONG nBonus = -1;
        EXPECT_EQ(
            Rules().GetMaxMemorizedPriestSpells(c.nClass, c.nNewClass, c.nOldClass, cStats, c.nSpellLevel, nBonus),
            c.nBase)
            << c.szWhat;
        EXPECT_EQ(nBonus, c.nBonus) << c.szWhat;
    }
}

// The ranger's slots are weighed against base and bonus together. Here the cleric side has 3 + 1 =
// 4: a ranger value of 4 is a tie and changes nothing, and 5 wins and drops the bonus, giving 5
// and 0. Comparing with the base alone would let 4 win.
TEST_F(RuleTablesSpellsTest, RangerSlotsReplacePriestSlotsOnlyWhenMore) {
    Rules().m_tMxSplPrs.ParseText("2DA V1.0\n0\n   1\n5  3\n");
    Rules().m_tMxSplWIS.ParseText("2DA V1.0\n0\n    1\n17  1\n");
    CDerivedStats cStats;
    // Both parts have level 5 because that is the only row in the small tables.
    SetLevels(cStats, 5, 5);  // cleric 5, ranger 5
    cStats.m_nWIS = 17;
    const struct {
        const char* szRanger;
        LONG nBase, nBonus;
    } aCases[] = {{"3", 3, 1}, {"4", 3, 1}, {"5", 5, 0}};
    for (const auto& c : aCases) {
        // Only the ranger table changes between cases; the priest and wisdom tables above stay as
        // they are.
        Rules().m_tMxSplRan.ParseText(CString("2DA V1.0\n0\n   1\n5  ") + c.szRanger + "\n");
        LONG nBonus = -1;
        EXPECT_EQ(
            Rules().GetMaxMemorizedPriestSpells(CAIObjectType(0, 0, 0, CRULETABLES_CLERIC_RANGER), cStats, 1, nBonus),
            c.nBase)
            << c.szRanger;
        EXPECT_EQ(nBonus, c.nBonus) << c.szRanger;
    }
}

// A specialist gets one slot more, but only where the table already gives one: 2 + 1 = 3 at spell
// level 1, and 0 at level 3. Kit 0 gets the extra slot as well, so only 0x4000 among these kits
// counts as plain. In the last dual cases the fighter is the new class but its level still comes
// first: 3 against a mage of 9 gives nothing, 10 against 9 opens the mage's slots.
TEST_F(RuleTablesSpellsTest, MageSlotsWithTheSpecialistsExtraSlot) {
    const struct {
        const char* szWhat;
        BYTE nClass, nNewClass, nOldClass;
        WORD aLevels[3];
        WORD nKit;
        LONG nSpellLevel, nSlots;
    } aCases[] = {
        // "MxSplWiz" at 3: 2 1 0.
        {"illusionist", 1, 1, 1, {3, 0, 0}, 0x0400, 1, 3},
        {"illusionist, none", 1, 1, 1, {3, 0, 0}, 0x0400, 3, 0},
        {"plain mage", 1, 1, 1, {3, 0, 0}, 0x4000, 1, 2},
        {"kit 0", 1, 1, 1, {3, 0, 0}, 0, 1, 3},
        // "MxSplBrd" at 8: 4 2 1.
        {"bard 8", 5, 5, 5, {8, 0, 0}, 0x4000, 1, 4},
        {"fighter-mage 1/5", 7, 7, 7, {1, 5, 0}, 0x4000, 1, 3},
        {"fighter", 2, 2, 2, {9, 0, 0}, 0x4000, 1, 0},
        {"dual, fighter new", 7, 2, 1, {3, 9, 0}, 0x4000, 1, 0},  // the former mage does not count yet
        {"dual, fighter passed", 7, 2, 1, {10, 9, 0}, 0x4000, 1, 5},
        {"spell level 0", 1, 1, 1, {3, 0, 0}, 0x4000, 0, 0},
        {"spell level -1", 1, 1, 1, {3, 0, 0}, 0x4000, -1, 0},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetMaxMemorizedMageSpells(c.nClass, c.nNewClass, c.nOldClass, cStats, c.nKit, c.nSpellLevel),
                  c.nSlots)
            << c.szWhat;
    }
}

// Spell levels outside a table count 0, including negative ones: priests end at 7 and mages at 9.
TEST_F(RuleTablesSpellsTest, SpellCountsAndStandardNames) {
    const struct {
        LONG nSpellLevel, nPriest, nMage;
    } aCounts[] = {{1, 10, 16}, {7, 4, 6}, {8, 0, 5}, {9, 0, 5}, {10, 0, 0}, {0, 0, 0}, {-3, 0, 0}};
    for (const auto& c : aCounts) {
        EXPECT_EQ(Rules().GetPriestSpellCount(c.nSpellLevel), c.nPriest) << c.nSpellLevel;
        EXPECT_EQ(Rules().GetMageSpellCount(c.nSpellLevel), c.nMage) << c.nSpellLevel;
    }
    // A name is the prefix, the spell level and the index plus one in two digits, so level 3 with
    // index 0 ends in "301". The index is not checked against the spell count: level 1 has 10
    // priest spells, yet index 10 still makes "SPPR111". Callers have to stop at the count
    // themselves. A spell level below 1 gives an empty name.
    const struct {
        LONG nSpellLevel, nIndex;
        const char* szPriest;
        const char* szMage;
    } aNames[] = {
        {3, 0, "SPPR301", "SPWI301"},
        {1, 9, "SPPR110", "SPWI110"},
        {1, 10, "SPPR111", "SPWI111"},
        {9, 98, "SPPR999", "SPWI999"},
        {0, 0, "", ""},
        {-1, 4, "", ""},
    };
    for (const auto& c : aNames) {
        EXPECT_STREQ(CRuleTables::GetPriestSpellResRef(c.nSpellLevel, c.nIndex).GetResRefString(), c.szPriest);
        EXPECT_STREQ(CRuleTables::GetMageSpellResRef(c.nSpellLevel, c.nIndex).GetResRefString(), c.szMage);
    }
}

// ---- Start and chapters ----

TEST_F(RuleTablesSpellsTest, TheStartAreaAndPositionsFollowTheExpansionByte) {
    const struct {
        BYTE nExpansion;
        const char* szArea;
        POINT ptArea;
        POINT aSlots[6];
    } aCases[] = {
        {0, "AR0100", {140, 60}, {{140, 60}, {180, 70}, {100, 70}, {220, 80}, {60, 80}, {140, 90}}},
        {1, "AR0700", {760, 400}, {{760, 400}, {800, 420}, {720, 420}, {840, 440}, {680, 440}, {760, 460}}},
        {2, "AR0100", {140, 60}, {{140, 60}, {180, 70}, {100, 70}, {220, 80}, {60, 80}, {140, 90}}},
    };
    for (const auto& c : aCases) {
        Game().m_bExpansionStart = c.nExpansion;
        CResRef cArea;
        POINT ptArea = {0, 0};
        Rules().GetStartArea(cArea, ptArea);
        EXPECT_STREQ(cArea.GetResRefString(), c.szArea);
        EXPECT_EQ(ptArea.x, c.ptArea.x);
        EXPECT_EQ(ptArea.y, c.ptArea.y);
        for (LONG nSlot = 0; nSlot < 6; nSlot++) {
            POINT pt = Rules().GetStartPoint(nSlot);
            EXPECT_EQ(pt.x, c.aSlots[nSlot].x) << "slot " << nSlot << " expansion " << int(c.nExpansion);
            EXPECT_EQ(pt.y, c.aSlots[nSlot].y) << "slot " << nSlot << " expansion " << int(c.nExpansion);
        }
        // Slots outside 0 to 5 return the point 0, 0, so a wrong slot number does not fail visibly
        // in the caller.
        for (LONG nSlot : {-1, 6, 1000}) {
            POINT pt = Rules().GetStartPoint(nSlot);
            EXPECT_EQ(pt.x, 0);
            EXPECT_EQ(pt.y, 0);
        }
    }
}

TEST_F(RuleTablesSpellsTest, EachStartReadsOnlyItsOwnRows) {
    // Only the expansion's rows: a normal start finds none of them.
    Rules().m_tSTARTARE.ParseText(
        "2DA V1.0\n0\n                      VALUE\nSTART_AREA_EXPANSION  qvnorthern\n"
        "START_XPOS_EXPANSION  12\nSTART_YPOS_EXPANSION  34\n");
    CResRef cArea;
    // The -1 values show that missing rows still write the table's default, 0, to both
    // coordinates. The area name takes the same default as text, "0", and is therefore not empty.
    POINT ptArea = {-1, -1};
    Game().m_bExpansionStart = 0;
    Rules().GetStartArea(cArea, ptArea);
    EXPECT_STREQ(cArea.GetResRefString(), "0");
    EXPECT_EQ(ptArea.x, 0);
    EXPECT_EQ(ptArea.y, 0);
    Game().m_bExpansionStart = 1;
    Rules().GetStartArea(cArea, ptArea);
    EXPECT_STREQ(cArea.GetResRefString(), "QVNORTHE");  // upper-cased, 8 characters
    EXPECT_EQ(ptArea.x, 12);
    EXPECT_EQ(ptArea.y, 34);
}

// Copies the list to a vector so that it can be compared in one step. GetNext returns the entry
// and moves the position on, which is why the loop has no third part; an empty list starts at null
// and gives an empty vector.
std::vector<LONG> Values(const CRuleTablesStrRefList& cList) {
    std::vector<LONG> a;
    for (POSITION pos = cList.GetHeadPosition(); pos != nullptr;) a.push_back(cList.GetNext(pos));
    return a;
}

// Each row of the sample holds two text references, so chapter 0 gives 20390 and 20391 and chapter
// 2 gives 20394 and 20395. The table's name is matched without regard to case.
TEST_F(RuleTablesSpellsTest, ChapterTextsComeFromTheRowAfterTheChapter) {
    const struct {
        const char* szTable;
        BYTE nChapter;
        std::vector<LONG> aStrRefs;
    } aCases[] = {
        {"CHAPTERS", 0, {20390, 20391}},
        {"chapters", 2, {20394, 20395}},
        {"CHAPTERS", 255, {20390, 20391}},  // the current chapter: no "CHAPTER" variable, so 0
        {"CHAPTERS", 3, {-1, -1}},          // past the table: its default
        {"NOTABLE", 1, {0, 0}},             // no table: the empty default
    };
    for (const auto& c : aCases) {
        std::unique_ptr<CRuleTablesStrRefList> pList = Rules().GetChapterText(CResRef(c.szTable), c.nChapter);
        // A list comes back even for a missing table, holding defaults; the callers' check is on
        // the entries, not on the pointer.
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(Values(*pList), c.aStrRefs) << c.szTable << " " << int(c.nChapter);
    }
    CString sTitle;
    // The list and the vector are temporaries that live to the end of this statement, long enough
    // to read the first reference, which is the title.
    m_pApp->FetchText(Values(*Rules().GetChapterText(CResRef("CHAPTERS"), 1))[0], sTitle);
    EXPECT_STREQ(sTitle, "Chapter One");
}

}  // namespace
