// What classes may be and use, and the skill, lore, reputation and tracking
// values of a creature, and the tracking effect's line.
#include <gtest/gtest.h>

#include <cstring>

#include "RulesSampleFixture.h"
#include "WinRandom.h"
#include "areas/GameArea.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "objects/GameObjectArray.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenWorld.h"
#include "script/AIObjectType.h"

namespace {

// Runs lists of cases through CRuleTables and compares its answers on permitted classes, weapons,
// schools and alignments, and on skills, lore and tracking, with known values. Tests of static
// functions use plain TEST, while those that read tables take them from the fixture's Rules(),
// sometimes after ParseText has put a small table in place. Such a replacement holds for the rest
// of the test, so checks against the sample values have to run before it. Tracking also needs the
// random generator seeded before each roll, and the last test follows the result through a game
// effect to the world screen's text lines.
class RuleTablesPermissionsTest : public RulesSampleTest {};

// ---- Permissions and requirements ----

TEST(RuleTablesMultiClass, PairsInEitherOrder) {
    // Both orders of a pair must give the same class: 1+2 and 2+1 are 7, 3+12 and 12+3 are 18. A
    // class paired with itself, a class that is already a pair (7+4) and a pair with no combined
    // class (12+2) all answer FALSE.
    const struct {
        BYTE nFirst, nSecond;
        BOOL bFound;
        BYTE nClass;
    } aCases[] = {
        {1, 2, TRUE, 7},   {2, 1, TRUE, 7},   {1, 3, TRUE, 14}, {4, 1, TRUE, 13},  {2, 3, TRUE, 8},
        {4, 2, TRUE, 9},   {11, 2, TRUE, 16}, {3, 4, TRUE, 15}, {12, 3, TRUE, 18}, {3, 12, TRUE, 18},
        {12, 2, FALSE, 0}, {1, 1, FALSE, 0},  {5, 4, FALSE, 0}, {7, 4, FALSE, 0},  {0, 0, FALSE, 0},
    };
    for (const auto& c : aCases) {
        // Starting at 0 means a failed lookup must leave or write 0; a stray class from a failed
        // lookup would show up here.
        BYTE nClass = 0;
        EXPECT_EQ(CRuleTables::GetMultiClass(c.nFirst, c.nSecond, nClass), c.bFound)
            << int(c.nFirst) << "+" << int(c.nSecond);
        EXPECT_EQ(nClass, c.nClass) << int(c.nFirst) << "+" << int(c.nSecond);
    }
}

// The combined class is asked first and the waiver cannot override its refusal, as the mage-thief
// with a spear shows: bWaiver is TRUE and the answer is still 0. For a dual class the new class
// must agree too, and only this second condition is lifted by the waiver. An undivided class
// passes the same number three times. Weapon kinds outside the table must end in a plain 0,
// whether above or below its range.
TEST_F(RuleTablesPermissionsTest, WeaponsAllowedByClassKitAndNewClass) {
    const struct {
        const char* szWhat;
        BYTE nClass, nNewClass, nOldClass;
        BOOL bWaiver;
        LONG nKind;
        WORD nKit;
        LONG nAllowed;
    } aCases[] = {
        {"mage dagger", 1, 1, 1, FALSE, 7, 0x4000, 1},
        {"mage large sword", 1, 1, 1, FALSE, 0, 0x4000, 0},
        {"fighter crossbow", 2, 2, 2, FALSE, 14, 0x4000, 1},
        {"druid spear", 11, 11, 11, FALSE, 3, 0x4000, 1},
        {"abjurer large sword", 1, 1, 1, FALSE, 0, 0x0040, 0},
        // A fighter that became a mage: the pair allows a large sword, the
        // mage does not, unless waived.
        {"dual large sword", 7, 1, 2, FALSE, 0, 0x4000, 0},
        {"dual large sword waived", 7, 1, 2, TRUE, 0, 0x4000, 1},
        {"dual dagger", 7, 1, 2, FALSE, 7, 0x4000, 1},
        {"dual mage-thief spear", 13, 4, 1, TRUE, 3, 0x4000, 0},  // the pair does not allow it at all
        // A weapon kind from data outside the fifteen: column "NONE", the default.
        {"kind 15", 2, 2, 2, FALSE, 15, 0x4000, 0},
        {"kind -1", 2, 2, 2, FALSE, -1, 0x4000, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Rules().IsWeaponAllowed(c.nClass, c.nNewClass, c.nOldClass, c.bWaiver, c.nKind, c.nKit), c.nAllowed)
            << c.szWhat;
    }
}

// The class left asks for less than the class taken: a mage needs 15 at index 3 to leave and 17 to
// enter, a fighter the same numbers at index 0. The kit chooses the row as well, since 0x0400 adds
// an 18 at index 1 on both sides while 0x4000 does not.
TEST_F(RuleTablesPermissionsTest, DualClassMinimumsOfTheClassLeftAndTheClassTaken) {
    const struct {
        BYTE nClass;
        WORD nKit;
        LONG aSource[6];
        LONG aTarget[6];
    } aCases[] = {
        {1, 0x4000, {3, 3, 3, 15, 3, 3}, {3, 3, 3, 17, 3, 3}},
        {1, 0x0400, {3, 18, 3, 15, 3, 3}, {3, 18, 3, 17, 3, 3}},
        {2, 0x4000, {15, 3, 3, 3, 3, 3}, {17, 3, 3, 3, 3, 3}},
        {5, 0x4000, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},  // no row: the default
    };
    for (const auto& c : aCases) {
        // Both functions fill a caller's array of CRULETABLES_ABILITY_COUNT values. The expected
        // arrays hold six, so that constant must not grow past six without longer case rows, or
        // the loop below would read beyond them.
        LONG aSource[CRULETABLES_ABILITY_COUNT];
        LONG aTarget[CRULETABLES_ABILITY_COUNT];
        Rules().GetDualClassSourceRequirements(c.nClass, c.nKit, aSource);
        Rules().GetDualClassTargetRequirements(c.nClass, c.nKit, aTarget);
        for (int i = 0; i < CRULETABLES_ABILITY_COUNT; i++) {
            EXPECT_EQ(aSource[i], c.aSource[i]) << int(c.nClass) << " ability " << i;
            EXPECT_EQ(aTarget[i], c.aTarget[i]) << int(c.nClass) << " ability " << i;
        }
    }
}

// The answer depends on kit and race together: 0x0400 is refused for race 2 and allowed for race
// 6. Kit 0 is not a free pass, as races 2 and 6 may have it and race 4 may not. Races 0 and 7 are
// refused even the plain 0x4000, so an unexpected race number reads as not allowed rather than as
// unrestricted.
TEST(RuleTablesSchools, MageSchoolsByRace) {
    const struct {
        WORD nKit;
        BYTE nRace;
        BOOL bAllowed;
    } aCases[] = {
        {0x1000, 1, TRUE},  {0x8000, 1, TRUE},  {0, 2, TRUE},       {0x0100, 2, TRUE},
        {0x0400, 2, FALSE}, {0x4000, 2, TRUE},  {0x2000, 3, TRUE},  {0x0800, 3, FALSE},
        {0, 4, FALSE},      {0x4000, 4, FALSE}, {0x4000, 5, FALSE}, {0x0400, 6, TRUE},
        {0x0200, 6, FALSE}, {0, 6, TRUE},       {0x4000, 0, FALSE}, {0x4000, 7, FALSE},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CRuleTables::IsMageSchoolAllowed(c.nKit, c.nRace), c.bAllowed) << c.nKit << " " << int(c.nRace);
    }
}

// A missing entry and a forbidden one both read as 0, so the caller cannot tell them apart. Class
// 6 accepts 0x11 and refuses 0x21, while class 11 refuses 0x11 and accepts 0x22, which shows that
// the class and the alignment both take part in the lookup.
TEST_F(RuleTablesPermissionsTest, AlignmentsAllowedByClass) {
    const struct {
        BYTE nClass, nAlignment;
        LONG nAllowed;
    } aCases[] = {
        {6, 0x11, 1}, {6, 0x21, 0}, {11, 0x22, 1}, {11, 0x11, 0},
        {5, 0x13, 0}, {5, 0x12, 1}, {6, 0x44, 0},  // no such alignment: the default
        {0, 0x11, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Rules().IsAlignmentAllowed(c.nClass, c.nAlignment), c.nAllowed)
            << int(c.nClass) << " " << int(c.nAlignment);
    }
}

// Class 13 by itself has 1 slot, yet the same class with new class 4 and old class 1 has 2,
// because a dual class is counted by its new class unless bBoth is set. With bBoth set, class 9
// falls from the new fighter's 4 slots to its own 2. Classes 0 and 19 get 4 rather than none.
TEST(RuleTablesQuickSlots, QuickWeaponSlotsByClass) {
    const struct {
        BYTE nClass, nNewClass, nOldClass;
        BOOL bBoth;
        LONG nSlots;
    } aCases[] = {
        {0, 0, 0, FALSE, 4},
        {2, 2, 2, FALSE, 4},
        {6, 6, 6, FALSE, 3},
        {12, 12, 12, FALSE, 3},
        {10, 10, 10, FALSE, 1},
        {13, 13, 13, FALSE, 1},
        {15, 15, 15, FALSE, 1},
        {1, 1, 1, FALSE, 2},
        {18, 18, 18, FALSE, 2},
        {19, 19, 19, FALSE, 4},
        {9, 2, 4, FALSE, 4},  // a thief that became a fighter counts as
                              // a fighter...
        {9, 2, 4, TRUE, 2},   // ... or as its class with both classes asked for
        {13, 4, 1, FALSE, 2},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CRuleTables::GetQuickWeaponSlotCount(c.nClass, c.nNewClass, c.nOldClass, c.bBoth), c.nSlots)
            << int(c.nClass) << " " << int(c.nNewClass);
    }
}

// ---- Skills, lore, reputation and tracking ----

TEST_F(RuleTablesPermissionsTest, SkillsLayOnHandsReputationAndExperienceCap) {
    // One variable serves the three skill calls, so each result has to replace the one before it.
    LONG nValue = 0;
    Rules().GetBardSkill(5, nValue);
    EXPECT_EQ(nValue, 35);
    Rules().GetRangerSkill(5, nValue);
    EXPECT_EQ(nValue, 40);
    // Level 0 must write a 0 over the 40 from the previous call; a function that returned early
    // without writing would fail here.
    Rules().GetRangerSkill(0, nValue);
    EXPECT_EQ(nValue, 0);

    // Two points for each paladin level, so level 7 gives 14. The same statistics with the fighter
    // class give 0: the amount hangs on the class as well as the level.
    CDerivedStats cStats;
    cStats.m_nLevel1 = 7;
    EXPECT_EQ(CRuleTables::GetLayOnHandsAmount(CAIObjectType(0, 0, 0, CRULETABLES_PALADIN), cStats), 14);
    EXPECT_EQ(CRuleTables::GetLayOnHandsAmount(CAIObjectType(0, 0, 0, CRULETABLES_FIGHTER), cStats), 0);

    EXPECT_EQ(Rules().GetStartingReputation(0x11), 120);
    EXPECT_EQ(Rules().GetStartingReputation(0x33), 70);
    EXPECT_EQ(Rules().GetStartingReputation(0x55), 100);  // the default

    // A class without a cap answers -1 instead of 0, so callers must treat -1 as a special value
    // and not compare experience with it directly.
    EXPECT_EQ(Rules().GetXPCap(CAIObjectType(0, 0, 0, CRULETABLES_FIGHTER)), 9000000);
    EXPECT_EQ(Rules().GetXPCap(CAIObjectType(0, 0, 0, 0)), -1);
    EXPECT_EQ(Rules().GetXPCap(CAIObjectType(0, 0, 0, 19)), -1);
    // This small table replaces the sample's from here on. It gives the combined class and the
    // cleric different caps, 100 and 300, so the last two checks reveal which row was read.
    Rules().m_tXpcap.ParseText("2DA V1.0\n-1\n                VALUE\nFIGHTER_CLERIC  100\nCLERIC          300\n");
    EXPECT_EQ(Rules().GetXPCap(CRULETABLES_FIGHTER_CLERIC, CRULETABLES_FIGHTER_CLERIC), 100);
    EXPECT_EQ(Rules().GetXPCap(CRULETABLES_FIGHTER_CLERIC, CRULETABLES_CLERIC), 300);  // dual: its new class
}

// Lore is level times rate for each part of the class, then the largest product, held at 200. A
// fighter-mage of 5/8 has 5 * 10 = 50 against 8 * 5 = 40 and gets 50; at 2/8 it is 20 against 40.
// The products are not added. For a dual class the old part joins only once the new level is
// higher: with fighter 9, a mage of 4 has just 20, while a mage of 12 has 60 but gets the
// fighter's 90.
TEST_F(RuleTablesPermissionsTest, LoreIsTheBestPartAndAtMostTwoHundred) {
    Rules().m_tLore.ParseText("2DA V1.0\n0\n         RATE\nFIGHTER  10\nMAGE     5\nTHIEF    30\nBARD  100\n");
    const struct {
        const char* szWhat;
        BYTE nClass, nNewClass, nOldClass;
        WORD aLevels[3];
        BYTE nLore;
    } aCases[] = {
        {"fighter-mage 5/8", 7, 7, 7, {5, 8, 0}, 50},  // the fighter part wins
        {"fighter-mage 2/8", 7, 7, 7, {2, 8, 0}, 40},
        {"thief 7", 4, 4, 4, {7, 0, 0}, 200},  // 210
        {"bard 2", 5, 5, 5, {2, 0, 0}, 200},   // exactly 200
        {"bard 3", 5, 5, 5, {3, 0, 0}, 200},   // 300
        {"fighter-thief 1/6", 9, 9, 9, {1, 6, 0}, 180},
        // A fighter of 9 that became a mage: the mage alone until it passes.
        {"dual, mage 4", 7, 1, 2, {9, 4, 0}, 20},
        {"dual, mage 12", 7, 1, 2, {9, 12, 0}, 90},
        {"no class", 0, 0, 0, {9, 0, 0}, 0},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        // Levels go in by the order of the parts in the combined class, not by which was taken
        // first. For class 7 the fighter's level comes first, even when the mage is the new class.
        SetLevels(cStats, c.aLevels[0], c.aLevels[1], c.aLevels[2]);
        EXPECT_EQ(Rules().GetLore(c.nClass, c.nNewClass, c.nOldClass, cStats), c.nLore) << c.szWhat;
    }
    CDerivedStats cStats;
    cStats.m_nLevel1 = 23;
    EXPECT_EQ(Rules().GetLore(CAIObjectType(0, 0, 0, CRULETABLES_THIEF), cStats), 200);  // 230
}

// The bonuses of the two scores are added, so one may cancel or outweigh the other, and the sum
// may be negative. Callers have to keep it in a signed type.
TEST_F(RuleTablesPermissionsTest, LoreBonusIntoxicationAndIntelligence) {
    EXPECT_EQ(Rules().GetLoreBonus(16, 18), 10 + 20);
    EXPECT_EQ(Rules().GetLoreBonus(3, 0), -20);
    const struct {
        BYTE nCON;
        LONG a[3];
    } aCases[] = {{10, {20, 2, 60}}, {1, {29, 1, 42}}, {25, {8, 6, 90}}, {0, {0, 0, 0}}, {26, {0, 0, 0}}};
    for (const auto& c : aCases) {
        // The -1 values expose an output that was never written. Constitutions 0 and 26 lie just
        // outside the rows 1 to 25 and must still set all three results to 0.
        LONG a[3] = {-1, -1, -1};
        Rules().GetIntoxicationInfo(c.nCON, a[0], a[1], a[2]);
        for (int i = 0; i < 3; i++) EXPECT_EQ(a[i], c.a[i]) << int(c.nCON) << " " << i;
    }
    CDerivedStats cStats;
    cStats.m_nINT = 13;
    EXPECT_EQ(Rules().GetIntModFirst(cStats), 7);
    EXPECT_EQ(Rules().GetIntModSecond(cStats), 10);
    // A negative intelligence has no row and must yield 0 rather than an index before the table.
    cStats.m_nINT = -4;
    EXPECT_EQ(Rules().GetIntModFirst(cStats), 0);
}

// The chance is built from a wisdom value, 5 points for every three levels, an adjustment of the
// area and a fixed 50 subtracted. Level 9 adds 15 and level 15 adds 25.
TEST_F(RuleTablesPermissionsTest, ARangerFindsATrailByChance) {
    CDerivedStats cStats;
    cStats.m_nWIS = 16;
    cStats.m_nLevel1 = 9;  // chance 80 + 15 + 0 - 50 = 45 in "QV0100"
    CAIObjectType cRanger(0, 0, 0, CRULETABLES_RANGER);
    int nFound = 0;
    for (unsigned nSeed = 1; nSeed <= 200; nSeed++) {
        // The generator is seeded twice with the same number: once to learn the roll, once so that
        // GetTrackingText draws that same roll. This works only while the function's first draw is
        // its d100; an earlier draw inside it would shift the sequence and break the comparison.
        WinSrand(nSeed);
        LONG nRoll = WinRand() % 100 + 1;
        WinSrand(nSeed);
        LONG nText = Rules().GetTrackingText(cRanger, cStats, CResRef("qv0100"));
        // The roll runs from 1 to 100 and equality succeeds: at a chance of 45, a 45 finds the
        // trail and a 46 does not.
        EXPECT_EQ(nText, nRoll <= 45 ? 20300 : CRULETABLES_TRACKING_NOTHING) << "roll " << nRoll;
        if (nText == 20300) nFound++;
    }
    // Both outcomes have to occur among the 200 seeds, or the loop would have tested only one side
    // of the comparison.
    EXPECT_GT(nFound, 0);
    EXPECT_LT(nFound, 200);

    // The cleric-ranger tracks with its ranger part (LEVEL2); "QV2000" is
    // easier by 10.
    CDerivedStats cClericRanger;
    cClericRanger.m_nWIS = 18;  // 90 + 5 * 5 + 10 - 50 = 75
    // The first level belongs to the cleric and the second to the ranger. Their distance, 1
    // against 15, makes a read of the wrong one change the chance.
    SetLevels(cClericRanger, 1, 15);
    int nFoundClericRanger = 0;
    for (unsigned nSeed = 1; nSeed <= 200; nSeed++) {
        WinSrand(nSeed);
        LONG nRoll = WinRand() % 100 + 1;
        WinSrand(nSeed);
        LONG nText = Rules().GetTrackingText(CAIObjectType(0, 0, 0, CRULETABLES_CLERIC_RANGER), cClericRanger,
                                             CResRef("QV2000"));
        EXPECT_EQ(nText, nRoll <= 75 ? 20301 : CRULETABLES_TRACKING_NOTHING) << "roll " << nRoll;
        if (nText == 20301) nFoundClericRanger++;
    }
    // The seeds are the same as above, so any roll that succeeds at 45 succeeds at 75 too; the
    // strict comparison needs at least one roll from 46 to 75.
    EXPECT_GT(nFoundClericRanger, nFound);

    // Sure of success, but no ranger, no such area, or a column's name.
    cStats.m_nWIS = 25;
    cStats.m_nLevel1 = 30;
    // No seed is set here, because the chance must cover every roll. A failure of the first check
    // therefore means a wrong chance and not bad luck.
    for (const char* szArea : {"QV0100", "QV5000"}) {
        EXPECT_NE(Rules().GetTrackingText(cRanger, cStats, CResRef(szArea)), CRULETABLES_TRACKING_NOTHING);
        EXPECT_EQ(Rules().GetTrackingText(CAIObjectType(0, 0, 0, CRULETABLES_FIGHTER), cStats, CResRef(szArea)),
                  CRULETABLES_TRACKING_NOTHING);
    }
    EXPECT_EQ(Rules().GetTrackingText(cRanger, cStats, CResRef("QV9999")), CRULETABLES_TRACKING_NOTHING);
    // "STRREF" stands in the table's heading, so a lookup that searched the heading along with the
    // row names would wrongly find a trail.
    EXPECT_EQ(Rules().GetTrackingText(cRanger, cStats, CResRef("STRREF")), CRULETABLES_TRACKING_NOTHING);
    CString sText;
    // The constant for no trail is itself a text reference, so callers can show the result without
    // testing for failure first.
    m_pApp->FetchText(CRULETABLES_TRACKING_NOTHING, sText);
    EXPECT_STREQ(sText, "You find no trail here.");
}

// The tracking effect reads the trail of the area on show into the world
// screen's display under the creature's name: a ranger sure of its roll
// finds the table's trail; anyone else, or a ranger where the table knows
// no trail, finds none.
TEST_F(RuleTablesPermissionsTest, TheTrackingEffectTellsTheTrailOfTheAreaOnShow) {
    CGameSprite* p = new CGameSprite();
    // The sprite gets its id from the object array, and the cleanup needs that id to take it out
    // again.
    ASSERT_EQ(Game().m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
    p->m_sName = "Minsa";
    const LONG nNoRef = -1;
    // The stats block starts at CGAMESPRITE_BASESTATS_FILE_OFFSET within the file, so that amount
    // is taken off the field's file offset. Copying bytes avoids an unaligned write. With no text
    // reference for the long name, the line has to use m_sName, "Minsa".
    memcpy(p->m_baseStats + (CGAMESPRITE_BASESTATS_LONG_NAME - CGAMESPRITE_BASESTATS_FILE_OFFSET), &nNoRef, 4);
    p->m_typeAI.m_nEA = 2;
    // Sure of the roll.
    p->m_derivedStats.m_nWIS = 25;
    p->m_derivedStats.m_nLevel1 = 30;
    struct SCase {
        BYTE nClass;
        const char* szArea;
        const char* szLine;
    };
    const SCase aCases[] = {
        {CRULETABLES_RANGER, "QV0100", "Minsa: Antlion tracks lead north towards the hills."},
        {CRULETABLES_FIGHTER, "QV0100", "Minsa: You find no trail here."},
        {CRULETABLES_RANGER, "QV9999", "Minsa: You find no trail here."},
    };
    // The shown area and the pointer in slot 0 are kept and put back after the loop, since both
    // belong to the game object and not to this test.
    const BYTE nShown = Game().m_visibleArea;
    CGameArea* pArea = new CGameArea(0);
    CGameArea* pKept = Game().m_gameAreas[0];
    Game().m_gameAreas[0] = pArea;
    Game().m_visibleArea = 0;
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szArea);
        // Only the area's name changes between cases; the effect must look it up when applied, not
        // when the area was put in place.
        pArea->m_resRef = CResRef(c.szArea);
        p->m_typeAI.m_nClass = c.nClass;
        // The start and live types get the same class as the current one, so the outcome does not
        // depend on which of them is consulted.
        p->m_startType = p->m_liveType = p->m_typeAI;
        ITEM_EFFECT e;
        // The whole record is zeroed before ClearItemEffect sets it up for effect 286, so no field
        // holds leftover stack contents. The cast to void* tells the compiler that the raw fill is
        // intended.
        memset(static_cast<void*>(&e), 0, sizeof(e));
        CGameEffect::ClearItemEffect(&e, 286);
        e.durationType = 1;
        // Lines from the previous case must go first, because the size check below expects exactly
        // one.
        pWorld->m_lTextLines.clear();
        // The line has to be there when AddEffect returns; no game turn runs between this call and
        // the checks.
        p->AddEffect(CGameEffect::CreateFromItemEffect(&e, POINT{-1, -1}, -1, POINT{-1, -1}), 1, TRUE, TRUE);
        // This must stop the test on an empty list, as back() on one is undefined.
        ASSERT_EQ(pWorld->m_lTextLines.size(), 1u);
        EXPECT_STREQ(pWorld->m_lTextLines.back(), c.szLine);
    }
    // The old pointer goes back before the area is deleted, so the game does not hold a dangling
    // one.
    Game().m_gameAreas[0] = pKept;
    Game().m_visibleArea = nShown;
    delete pArea;
    // The array entry is removed before the sprite is deleted, while its id can still be read and
    // before the array could hand out a dead pointer.
    Game().m_cObjectArray.Delete(p->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    delete p;
}

}  // namespace
