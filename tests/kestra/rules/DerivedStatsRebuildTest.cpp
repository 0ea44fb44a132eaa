// Rebuilding a creature's statistics: Reload from its base statistics, the
// strength scale, AddBonuses and Limit.
#include <gtest/gtest.h>

#include <cstring>

#include "creatures/GameSprite.h"
#include "effects/GameEffect.h"
#include "rules/DerivedStats.h"
#include "rules/RuleTables.h"

namespace {

// A creature's base statistics, written by creature-file offset.
class CBaseStats {
public:
    // Zeroed first, so a test names just the fields it cares about and the rest read as 0.
    CBaseStats() { memset(m_aBytes, 0, sizeof(m_aBytes)); }
    // Offsets count from the start of the creature file, so the start of the base statistics is
    // subtracted to index the array. The offset must therefore lie within that block. Returning
    // the object lets the writes be chained.
    CBaseStats& Byte(int nFileOffset, int n) {
        m_aBytes[nFileOffset - CGAMESPRITE_BASESTATS_FILE_OFFSET] = static_cast<BYTE>(n);
        return *this;
    }
    // Stores the low byte first, as the creature file does. Word(38, 0xFFF6) puts 0xF6 at 38 and
    // 0xFF at 39, which reads back as -10 when signed.
    CBaseStats& Word(int nFileOffset, int n) {
        return Byte(nFileOffset, n & 0xFF).Byte(nFileOffset + 1, (n >> 8) & 0xFF);
    }
    // Splits into two words, low one first, so Dword(24, 0xFFFFFFF0) writes 0xFFF0 at 24 and
    // 0xFFFF at 26.
    CBaseStats& Dword(int nFileOffset, DWORD n) {
        return Word(nFileOffset, static_cast<int>(n & 0xFFFF)).Word(nFileOffset + 2, static_cast<int>(n >> 16));
    }
    BYTE m_aBytes[CGAMESPRITE_BASESTATS_SIZE];
};

TEST(DerivedStatsReload, TakesEachFieldFromItsOffsetWithItsSign) {
    // Many values have their top bit set, so a field widened with the wrong sign shows at once.
    // The byte 0xF0 at 82 must come out as -16, while 200 at 83 must stay 200.
    CBaseStats cBase;
    cBase.Dword(20, 650).Dword(24, 0xFFFFFFF0).Dword(28, 1234).Dword(32, 0x841).Word(38, 0xFFF6);
    cBase.Word(68, 95).Word(72, 0xFFFB).Word(80, 3).Byte(82, 0xF0).Byte(83, 200).Byte(84, 0xFE).Byte(88, 12);
    cBase.Byte(89, 0x80).Byte(99, 0x7F).Byte(102, 250).Byte(106, 0xFF).Byte(107, 101).Byte(108, 7);
    cBase.Byte(109, 0xEC).Byte(131, 77).Byte(564, 60).Byte(565, 2).Byte(566, 0xFF).Byte(567, 2);
    cBase.Byte(568, 18).Byte(569, 76).Byte(570, 0).Byte(574, 30).Byte(576, 30).Byte(577, 0xFF).Word(578, 0xFFFF);

    CDerivedStats cStats;
    // Given values before Reload to prove that it leaves these two fields alone. They are read
    // below as statistics 56 and 57.
    cStats.m_nBackstabDamageMultiplier = 4;
    cStats.m_nLayOnHandsAmount = 9;
    // With no creature and no spell level arrays, the numbered statistics can come from nothing
    // but the base block and the fixed starting values.
    cStats.Reload(nullptr, cBase.m_aBytes, nullptr, nullptr);

    // Some expected values lie outside the range Limit allows. Statistic 30 stays at 101 here,
    // though Limit would bring it down to 100.
    const struct {
        SHORT nStat;
        LONG nValue;
    } aCases[] = {
        {43, 650},
        {44, static_cast<LONG>(0xFFFFFFF0)},
        {45, 1234},
        {1, -10},
        {48, 95},
        {2, -5},
        {6, 3},
        {7, -16},
        {8, 200},
        {9, -2},
        {13, 12},
        {14, -128},
        {24, 127},
        {25, 250},
        {29, 255},
        {30, 101},
        {31, 7},
        {32, -20},
        {33, 77},
        {34, 60},
        {68, 2},
        {69, 255},
        {35, 2},
        {36, 18},
        {37, 76},
        {38, 0},
        {42, 30},
        {46, 30},
        {49, 255},
        {47, 65535},
        // Set afresh, not read.
        {50, 0},
        {51, 0},
        {53, 100},
        {54, 100},
        {55, 0},
        // Kept from before.
        {56, 4},
        {57, 9},
    };
    for (const auto& c : aCases) EXPECT_EQ(cStats.GetStat(c.nStat), c.nValue) << "statistic " << c.nStat;
    // Reload alone clamps nothing, the state word included.
    EXPECT_EQ(cStats.m_generalState, 0x841u);
}

TEST(DerivedStatsReload, StartsEveryListAndEffectValueAfresh) {
    CDerivedStats cStats;
    // Every kind of storage is dirtied first, since a new record would pass these checks even if
    // Reload reset nothing. The lists own the effects added here, so emptying them must also
    // delete the elements.
    cStats.m_cImmunitiesEffect.AddTail(new CGameEffect());
    cStats.m_cItemRestrictions3.AddTail(new CItemRestriction{CResRef("X"), 1, new CGameEffect()});
    cStats.m_setImmuneOpcodes.insert(5);
    cStats.m_aPairs1[0] = CDerivedStatsPair{1, 1};
    cStats.m_anImmunitiesSpellLevel[3] = 1;
    cStats.m_anFlagWords[9] = -1;
    cStats.m_anExtraFlagWords[14] = 1;
    cStats.m_nTranslucent = 200;
    cStats.m_nSaveCheckValue = 3;
    cStats.m_anDamageMods[5] = 50;
    cStats.m_abDisabledButtons[0] = 1;
    cStats.m_abDisabledSpellTypes[2] = 1;
    CBaseStats cBase;
    cStats.Reload(nullptr, cBase.m_aBytes, nullptr, nullptr);
    EXPECT_TRUE(cStats.m_cImmunitiesEffect.IsEmpty());
    EXPECT_TRUE(cStats.m_cItemRestrictions3.IsEmpty());
    EXPECT_TRUE(cStats.m_setImmuneOpcodes.empty());
    EXPECT_EQ(cStats.m_aPairs1[0].m_nFirst, 0);
    EXPECT_EQ(cStats.m_anImmunitiesSpellLevel[3], 0);
    // Statistics 68 and 69 are skipped because they are the second and third level, which Reload
    // takes from the base block instead of resetting.
    for (SHORT n = 58; n <= CDERIVEDSTATS_MAX_STAT; n++) {
        if (n != 68 && n != 69) {
            EXPECT_EQ(cStats.GetStat(n), 0) << n;
        }
    }
    // The last extra flag word and the damage modifiers are checked by field, at an index that
    // would expose a reset stopping short.
    EXPECT_EQ(cStats.m_anExtraFlagWords[14], 0);
    EXPECT_EQ(cStats.m_anDamageMods[5], 0);
    // Reload resets the disabled flags, whereas Clear keeps them. Code that needs them gone cannot
    // rely on Clear alone.
    EXPECT_EQ(cStats.m_abDisabledButtons[0], 0);
    EXPECT_EQ(cStats.m_abDisabledSpellTypes[2], 0);
}

TEST(DerivedStatsReload, ANewRecordIsWhatClearLeavesOfAUsedOne) {
    // Each part of the record is changed before Clear, so that anything it forgets differs from
    // the new record compared below.
    CDerivedStats cUsed;
    cUsed.m_cImmunitiesEffect.AddTail(new CGameEffect());
    cUsed.m_setImmuneOpcodes.insert(5);
    cUsed.m_aPairs1[1] = CDerivedStatsPair{1, 2};
    cUsed.m_aPairs2[2] = CDerivedStatsPair{3, 4};
    cUsed.m_anImmunitiesSpellLevel[3] = 1;
    cUsed.m_anImmunitiesSpellLevel2[4] = 1;
    cUsed.m_aWizardLevels[2].m_nMaxMemorizable = 3;
    cUsed.m_aPriestLevels[1].m_spellLevel = 9;
    cUsed.m_nTranslucent = 200;
    cUsed.m_anDamageMods[5] = 50;
    cUsed.Clear();
    CDerivedStats cNew;
    // The lists and sets are not part of the marshalled block, so the byte comparison further down
    // cannot cover them.
    EXPECT_TRUE(cNew.m_cImmunitiesEffect.IsEmpty());
    EXPECT_TRUE(cNew.m_setImmuneOpcodes.empty());
    BYTE* pUsed = nullptr;
    BYTE* pNew = nullptr;
    LONG nUsed = 0;
    LONG nNew = 0;
    // Marshal allocates the block and hands it to the caller, who must release it with delete[].
    cUsed.Marshal(&pUsed, &nUsed);
    cNew.Marshal(&pNew, &nNew);
    // Fatal on a mismatch, because the memcmp that follows uses one size for both blocks and could
    // run past the shorter one.
    ASSERT_EQ(nNew, nUsed);
    EXPECT_EQ(memcmp(pNew, pUsed, static_cast<size_t>(nNew)), 0);
    delete[] pUsed;
    delete[] pNew;
    // The arrays are taken by reference, so they do not decay to pointers and sizeof covers the
    // whole array, not one address.
    auto same = [](const auto& aNew, const auto& aUsed) { return memcmp(aNew, aUsed, sizeof(aNew)) == 0; };
    EXPECT_TRUE(same(cNew.m_aPairs1, cUsed.m_aPairs1));
    EXPECT_TRUE(same(cNew.m_aPairs2, cUsed.m_aPairs2));
    EXPECT_TRUE(same(cNew.m_anImmunitiesSpellLevel, cUsed.m_anImmunitiesSpellLevel));
    EXPECT_TRUE(same(cNew.m_anImmunitiesSpellLevel2, cUsed.m_anImmunitiesSpellLevel2));
    EXPECT_TRUE(same(cNew.m_aWizardLevels, cUsed.m_aWizardLevels));
    EXPECT_TRUE(same(cNew.m_aPriestLevels, cUsed.m_aPriestLevels));
    // The default for a spell level is its index plus one, not zero. Index 1 must give 2, which
    // also shows that the 9 set above was undone.
    EXPECT_EQ(cNew.m_aPriestLevels[1].m_spellLevel, 2);
}

TEST(DerivedStatsReload, SpellLevelsComeFromTheCreatureOrTheirDefaults) {
    CMemorizationLevel aWizard[CDERIVEDSTATS_WIZARD_LEVELS] = {};
    CMemorizationLevel* apWizard[CDERIVEDSTATS_WIZARD_LEVELS] = {};
    // Just the even entries get a pointer. The odd ones stay null, so one call covers both the
    // copied and the defaulted case.
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i += 2) {
        aWizard[i] = CMemorizationLevel{static_cast<WORD>(i), static_cast<WORD>(i + 3), 1, 1, 20, 2};
        apWizard[i] = &aWizard[i];
    }
    CDerivedStats cStats;
    CBaseStats cBase;
    cStats.Reload(nullptr, cBase.m_aBytes, apWizard, nullptr);
    for (int i = 0; i < CDERIVEDSTATS_WIZARD_LEVELS; i++) {
        if (i % 2 == 0) {
            // Compared as raw bytes, so every member of the creature's entry has to arrive
            // unchanged.
            EXPECT_EQ(memcmp(&cStats.m_aWizardLevels[i], &aWizard[i], sizeof(CMemorizationLevel)), 0) << i;
        } else {
            // A null entry takes the default: index 1 becomes spell level 2 with nothing
            // memorizable.
            EXPECT_EQ(cStats.m_aWizardLevels[i].m_spellLevel, i + 1) << i;
            EXPECT_EQ(cStats.m_aWizardLevels[i].m_nMaxMemorizable, 0) << i;
        }
    }
    // A null array, unlike a null entry, puts all levels at their defaults.
    for (int i = 0; i < CDERIVEDSTATS_PRIEST_LEVELS; i++) {
        EXPECT_EQ(cStats.m_aPriestLevels[i].m_spellLevel, i + 1);
        EXPECT_EQ(cStats.m_aPriestLevels[i].m_nFirstSpell, 0u);
    }
}

TEST(DerivedStatsReload, ClassesGainTheirImmunitiesByLevel) {
    // Pairs of rows sit on both sides of a threshold. A paladin has opcode 78 at level 2 and gains
    // 24 at level 3; a druid gains 25 at level 9 and 93 at 15. Earlier opcodes are kept as later
    // ones are added. For the fighter/druid the first level has no say: 20/14 gives 25 alone,
    // while 1/15 gives both.
    const struct {
        BYTE nClass;
        int nLevel1;
        int nLevel2;
        std::set<LONG> setOpcodes;
    } aCases[] = {
        {CRULETABLES_PALADIN, 2, 0, {78}},
        {CRULETABLES_PALADIN, 3, 0, {24, 78}},
        {CRULETABLES_DRUID, 8, 0, {}},
        {CRULETABLES_DRUID, 9, 0, {25}},
        {CRULETABLES_DRUID, 15, 0, {25, 93}},
        {CRULETABLES_FIGHTER_DRUID, 20, 14, {25}},  // the druid part is LEVEL2
        {CRULETABLES_FIGHTER_DRUID, 1, 15, {25, 93}},
        {CRULETABLES_FIGHTER, 20, 20, {}},
        {CRULETABLES_RANGER, 20, 0, {}},
    };
    for (const auto& c : aCases) {
        CGameSprite cSprite;
        // The class comes from the creature, but the levels come from the base block, so both have
        // to be set before Reload.
        cSprite.m_typeAI.m_nClass = c.nClass;
        CBaseStats cBase;
        // Offsets 564 and 565 are the first and second level, the bytes read as statistics 34 and
        // 68.
        cBase.Byte(564, c.nLevel1).Byte(565, c.nLevel2);
        memcpy(cSprite.m_baseStats, cBase.m_aBytes, sizeof(cBase.m_aBytes));
        cSprite.m_derivedStats.Reload(&cSprite, cSprite.m_baseStats, nullptr, nullptr);
        EXPECT_EQ(cSprite.m_derivedStats.m_setImmuneOpcodes, c.setOpcodes)
            << "class " << static_cast<int>(c.nClass) << " levels " << c.nLevel1 << "/" << c.nLevel2;

        // Without a creature there are no class immunities.
        CDerivedStats cStats;
        // The same base bytes are used again, so the missing creature is the one difference that
        // can empty the set.
        cStats.Reload(nullptr, cSprite.m_baseStats, nullptr, nullptr);
        EXPECT_TRUE(cStats.m_setImmuneOpcodes.empty());
    }
}

// One step along the strength scale: the score with its exceptional part, the bonus, and what both
// should become.
struct SStrengthCase {
    SHORT nStrength;
    SHORT nExtra;
    LONG nBonus;
    SHORT nStrengthAfter;
    SHORT nExtraAfter;
};

TEST(DerivedStatsStrength, TheScaleStepsThroughExceptionalStrength) {
    // Above 18 the scale climbs through bands of the exceptional part before it reaches 19. From
    // 17/0 a bonus of 3 goes to 18/0, 18/1 and then 18/51. Going down, 18/91 less 2 passes 18/76
    // and ends at 18/51. Scores stop at 1 and 25, even for huge bonuses. The lowest 32-bit value
    // is written as a subtraction because 2147483648 does not fit an int.
    const SStrengthCase aCases[] = {
        {18, 50, 1, 18, 51},  {18, 100, 1, 19, 100}, {19, 0, -1, 18, 100},
        {17, 0, 3, 18, 51},   {20, 0, 10, 25, 0},    {18, 0, 1, 18, 1},
        {17, 40, 1, 18, 40},  {18, 75, 1, 18, 76},   {18, 91, -2, 18, 51},
        {18, 75, -2, 18, 75}, {3, 0, -5, 1, 0},      {18, 30, 0, 18, 30},
        {25, 0, 1, 25, 0},    {1, 0, 100000, 25, 0}, {10, 0, -2147483647 - 1, 1, 0},
    };
    for (const SStrengthCase& c : aCases) {
        // Both numbers are changed in place through references, so copies are passed and the
        // originals stay available for the failure message.
        SHORT nStrength = c.nStrength;
        SHORT nExtra = c.nExtra;
        ApplyStrengthBonus(nStrength, nExtra, c.nBonus);
        EXPECT_EQ(nStrength, c.nStrengthAfter) << c.nStrength << "/" << c.nExtra << " + " << c.nBonus;
        EXPECT_EQ(nExtra, c.nExtraAfter) << c.nStrength << "/" << c.nExtra << " + " << c.nBonus;
    }
}

TEST(DerivedStatsBonuses, AddsCountedFieldsOrsFlagWordsAndLeavesTheRest) {
    // The values are picked to tell the rules apart: sums for counted fields, OR for flag words,
    // and no change for sex, hated race, encumbrance and the state word.
    CDerivedStats cStats;
    cStats.m_nMaxHitPoints = 20;
    cStats.m_nSTR = 18;
    cStats.m_nSTRExtra = 50;
    cStats.m_nINT = 10;
    cStats.m_nMoraleBreak = 10;
    cStats.m_nReputation = 100;
    cStats.m_nSex = 1;
    cStats.m_nHatedRace = 4;
    cStats.m_nEncumberance = 3;
    cStats.m_anFlagWords[0] = 0x1;
    cStats.m_anExtraFlagWords[7] = 0x10;
    cStats.m_generalState = 0x4;
    cStats.m_nXP = 0xFFFFFFFF;
    cStats.m_anDamageMods[2] = 10;

    CDerivedStats cBonus;
    cBonus.m_nMaxHitPoints = 5;
    cBonus.m_nSTR = 1;
    cBonus.m_nINT = 2;
    cBonus.m_nMoraleBreak = 3;
    cBonus.m_nReputation = -5;
    cBonus.m_nSex = 1;
    cBonus.m_nHatedRace = 1;
    cBonus.m_nEncumberance = 9;
    // Shares no bit with the 0x1 already set, so the OR gives 0x7.
    cBonus.m_anFlagWords[0] = 0x6;
    cBonus.m_anExtraFlagWords[7] = 0x1;
    cBonus.m_generalState = 0x800;
    cBonus.m_nXP = 2;  // wraps in 32 bits
    cBonus.m_anDamageMods[2] = -15;

    cStats.AddBonuses(cBonus);
    EXPECT_EQ(cStats.m_nMaxHitPoints, 25);
    EXPECT_EQ(cStats.m_nSTR, 18);
    // Strength follows the exceptional scale rather than a plain sum: 18/50 plus 1 becomes 18/51,
    // and the score itself stays 18.
    EXPECT_EQ(cStats.m_nSTRExtra, 51);
    EXPECT_EQ(cStats.m_nINT, 12);
    EXPECT_EQ(cStats.m_nMoraleBreak, 13u);
    EXPECT_EQ(cStats.m_nReputation, 95);
    EXPECT_EQ(cStats.m_nSex, 1);
    EXPECT_EQ(cStats.m_nHatedRace, 4);
    EXPECT_EQ(cStats.m_nEncumberance, 3);
    EXPECT_EQ(cStats.m_anFlagWords[0], 0x7);
    EXPECT_EQ(cStats.m_anExtraFlagWords[7], 0x11);
    // The bonus carried 0x800, but the state word is not merged.
    EXPECT_EQ(cStats.m_generalState, 0x4u);
    EXPECT_EQ(cStats.m_nXP, 1u);
    EXPECT_EQ(cStats.m_anDamageMods[2], -5);

    // The morale break point rises by the bonus once, and no further than 20.
    CDerivedStats cMorale;
    cMorale.m_nMoraleBreak = 5;
    CDerivedStats cMoraleBonus;
    cMoraleBonus.m_nMoraleBreak = 3;
    cMorale.AddBonuses(cMoraleBonus);
    EXPECT_EQ(cMorale.m_nMoraleBreak, 8u);
    // 8 + 30 would be 38. The cap is applied by AddBonuses itself, as Limit is not called here.
    cMoraleBonus.m_nMoraleBreak = 30;
    cMorale.AddBonuses(cMoraleBonus);
    EXPECT_EQ(cMorale.m_nMoraleBreak, 20u);
}

TEST(DerivedStatsLimit, ClampsEachStatisticIntoItsRange) {
    // Each statistic is written at its place in the marshalled block, so the
    // cases name it as a peer would.
    const struct {
        SHORT nStat;
        int nOffset;
        int nWidth;
        LONG nValue;
        LONG nLimited;
    } aCases[] = {
        {1, 4, 2, 0, 1},        {1, 4, 2, -7, 1},       {1, 4, 2, 30000, 30000},    {2, 6, 2, -25, -20},
        {3, 8, 2, 21, 20},      {7, 16, 2, -300, -255}, {7, 16, 2, 300, 255},       {8, 18, 2, 11, 10},
        {8, 18, 2, -1, 0},      {9, 20, 2, 23, 20},     {13, 28, 2, -25, -20},      {14, 30, 2, -129, -128},
        {24, 50, 2, 128, 127},  {25, 52, 2, 256, 255},  {29, 60, 2, -1, 0},         {30, 62, 2, 101, 100},
        {31, 64, 2, -3, 0},     {32, 66, 2, 21, 20},    {33, 68, 2, 300, 255},      {34, 70, 2, 60, 50},
        {68, 72, 2, 51, 50},    {69, 74, 2, 0, 0},      {36, 78, 2, 0, 1},          {36, 78, 2, 26, 25},
        {37, 80, 2, 101, 100},  {37, 80, 2, -1, 0},     {38, 82, 2, 0, 1},          {42, 90, 2, 30, 25},
        {46, 104, 4, 21, 20},   {48, 112, 2, -5, 10},   {48, 112, 2, 201, 200},     {50, 116, 2, -200, -128},
        {51, 118, 2, 101, 100}, {52, 120, 2, -1, 0},    {53, 122, 2, 300, 255},     {54, 124, 2, -1, 0},
        {55, 126, 2, -1, 0},    {56, 128, 2, -9, 0},    {57, 130, 2, -2, 0},        {60, 172, 2, 300, 255},
        {60, 172, 2, -1, 0},    {35, 76, 2, 999, 999},  {49, 114, 2, -9, -9},       {71, 174, 2, -500, -500},
        {88, 226, 4, -4, -4},   {44, 96, 4, 77, 77},    {47, 108, 4, 99999, 99999},
    };
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        cStats.m_nSTR = cStats.m_nINT = cStats.m_nWIS = cStats.m_nDEX = cStats.m_nCON = cStats.m_nCHR = 10;
        cStats.m_nReputation = 100;
        cStats.m_nMaxHitPoints = 10;
        BYTE* pBlock = nullptr;
        LONG nSize = 0;
        cStats.Marshal(&pBlock, &nSize);
        // Writes the low byte first. The shift keeps the sign, so -7 in two bytes becomes F9 FF.
        for (int i = 0; i < c.nWidth; i++) pBlock[c.nOffset + i] = static_cast<BYTE>(c.nValue >> (8 * i));
        // Unmarshal stores the value as it comes, without clamping, so the range is enforced by
        // the Limit call that follows.
        ASSERT_TRUE(cStats.Unmarshal(pBlock, static_cast<DWORD>(nSize)));
        delete[] pBlock;
        cStats.Limit();
        EXPECT_EQ(cStats.GetStat(c.nStat), c.nLimited) << "statistic " << c.nStat << " at " << c.nValue;
    }
}

TEST(DerivedStatsLimit, ADeadCreatureKeepsOnlyItsDeathStates) {
    // Bit 0x800 is what triggers the mask, and the mask keeps 0xFC0. So 0x841 loses its lowest bit
    // and becomes 0x840, while 0x41 lacks 0x800 and is left whole, although 0x40 lies inside the
    // mask.
    const struct {
        DWORD nState;
        DWORD nLimited;
    } aCases[] = {{0x841, 0x840}, {0xFFFFFFFF, 0xFC0}, {0x41, 0x41}, {0x800, 0x800}};
    for (const auto& c : aCases) {
        CDerivedStats cStats;
        cStats.m_generalState = c.nState;
        cStats.Limit();
        EXPECT_EQ(cStats.m_generalState, c.nLimited) << std::hex << c.nState;
    }
}

}  // namespace
