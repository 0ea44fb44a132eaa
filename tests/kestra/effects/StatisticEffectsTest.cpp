// The statistic effects on a creature: permanent changes to the stored
// statistics, passing changes to the statistics in force, their ranges, and
// the opcodes with rules of their own.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "EffectsTestSupport.h"
#include "animations/GameAnimationType.h"
#include "effects/StatisticModifiers.h"

namespace {

// The timing decides where a change lands. PERMANENT writes the stored statistic and the effect
// then leaves its list; TIMED changes only the statistics in force and is applied again on each
// pass. Some opcodes depart from this: 23 stores morale even when TIMED, and 31 and 73 stay in
// their list even when PERMANENT.
constexpr LONG PERMANENT = 1;
constexpr LONG TIMED = 0;

// Stored statistics by creature-file offset.
constexpr WORD AC = 72, THAC0 = 82, ATTACKS = 83, SAVE_DEATH = 84, SAVE_WANDS = 85, SAVE_POLY = 86,
               SAVE_BREATH = 87, SAVE_SPELL = 88, RESIST_FIRE = 89, RESIST_COLD = 90, RESIST_ELECTRICITY = 91,
               RESIST_ACID = 92, MAGIC_RES = 93, LORE = 102,
               RESIST_SLASH = 96, RESIST_CRUSH = 97, LOCKPICK = 102 + 1, LUCK = 109, XP = 24, GOLD = 28, STR = 568,
               STR_EXTRA = 569, INT = 570, DEX = 572, CON = 573, CHR = 574, MORALE = 575;

// The four fields in which effects differ here; Give copies them into an ITEM_EFFECT and fills in
// the rest.
struct StatEffect {
    WORD nOpcode;
    // Goes into the effect's flags. For most statistics 0 adds, 1 sets and 2 takes a percentage,
    // but some opcodes read it their own way: a button number for 144, a spell level mask for 42
    // and 62, a damage type for 73.
    LONG nMode;
    LONG nAmount;
    LONG nTiming;
};

// Tests write a stored value with SetBase, queue effects with Give, run Pass, then read the stored
// value with Base or the value in force with Stat. One creature serves a whole test, so
// table-driven tests must clear the timed effects and rewrite the values they depend on before
// each row.
class StatisticEffectsTest : public EffectsTest {
protected:
    // The base set-up has to come first, because SetBase writes through m_pSprite, which this
    // class never assigns itself.
    void SetUp() override {
        EffectsTest::SetUp();
        SetTime(1000);
        // Later tests count from these figures: a blessing of 3 is expected to bring THAC0 from 20
        // to 17, and a charisma increment of 2 to bring 10 to 12.
        SetBase(THAC0, 1, 20);
        SetBase(STR, 1, 10);
        for (WORD n : {INT, DEX, CON, CHR}) SetBase(n, 1, 10);
    }

    // The size must match the width of the field at that offset: two bytes for armour class, four
    // for experience and gold, one for the abilities, saves and resistances.
    void SetBase(WORD nOffset, BYTE nSize, LONGLONG nValue) { WriteBaseStat(m_pSprite, nOffset, nSize, nValue); }
    // The sign matters for values that can go below zero: a save stored as -20 in one byte would
    // read as 236 if taken unsigned.
    LONGLONG Base(WORD nOffset, BYTE nSize, bool bSigned) {
        return ReadBaseStat(m_pSprite, nOffset, nSize, bSigned);
    }

    // Effects join the tail of the list, so the order of Give calls is the order in which they
    // apply. The returned pointer is for looking into an effect that is still in its list; do not
    // use it after ClearAll or after a pass that ends the effect.
    CGameEffect* Give(const StatEffect& c, BYTE nList = CGameSprite::LIST_TIMED) {
        ITEM_EFFECT e = Entry(c.nOpcode);
        e.effectAmount = c.nAmount;
        e.dwFlags = c.nMode;
        e.durationType = static_cast<WORD>(c.nTiming);
        // No test here moves the clock after SetUp, so repeated passes all run at the same game
        // time and an effect that disappears does so by its own rule.
        e.duration = 100;
        CGameEffect* p = Make(e);
        (nList == CGameSprite::LIST_EQUIPPED ? m_pSprite->m_equippedEffects : m_pSprite->m_timedEffects).AddTail(p);
        return p;
    }

    // The creature's evaluation of both lists as the effect pass runs it,
    // whose statistics the next one reads as the last.
    void Pass() {
        // Each evaluation starts again from the stored statistics. Passing changes therefore do
        // not pile up from one pass to the next, while a permanent change is found in the stored
        // value by the next pass.
        m_pSprite->ApplyEffectLists();
        m_pSprite->m_lastDerivedStats.Copy(m_pSprite->m_derivedStats);
    }
    // Takes a statistic number, not a creature-file offset: charisma is 42 here but lies at offset
    // 574 in the stored statistics.
    LONG Stat(SHORT n) { return m_pSprite->m_derivedStats.GetStat(n); }
};

// One effect over one stored value: what ends stored, or in force.
struct SingleCase {
    const char* szName;
    StatEffect cEffect;
    WORD nBase;
    // Width in bytes, used both to write the starting value and to read the stored result back.
    BYTE nBaseSize;
    bool bBaseSigned;
    LONGLONG nBaseValue;
    // With nStat 0 the stored value is checked, else the statistic.
    SHORT nStat;
    // Compared with the stored value or the value in force, as nStat chooses; the bounds and byte
    // truncation of the opcode are already worked into it.
    LONGLONG nExpected;
};

// Results are cut towards zero and then held to a range: 33% of 15 is 4.95 and gives 4, 50% of -9
// gives -4. Some sets keep only the low byte: 300 becomes 44 and 1000 becomes 232. A resistance
// set compares the whole amount first, so 300 beats 60 and yet leaves 44. Armour class, THAC0 and
// saves improve downwards, so a positive increment lowers them. Stored attacks stay on their own
// side of 5 and 6: 5 + 1 stays 5, while 50% of 8 is 4 and is stored as 6.
const SingleCase s_aSingle[] = {
    {"charisma -5 on 3 stores 1", {6, 0, -5, PERMANENT}, CHR, 1, false, 3, 0, 1},
    {"constitution 150% of 20 stores 25", {10, 2, 150, PERMANENT}, CON, 1, false, 20, 0, 25},
    {"passing charisma set 30 gives 25", {6, 1, 30, TIMED}, CHR, 1, false, 10, 42, 25},
    {"passing charisma set 0 gives 1", {6, 1, 0, TIMED}, CHR, 1, false, 10, 42, 1},
    {"passing charisma 33% of 15 gives 4", {6, 2, 33, TIMED}, CHR, 1, false, 15, 42, 4},
    {"charisma mode 5 changes nothing", {6, 5, 9, TIMED}, CHR, 1, false, 15, 42, 15},
    {"intelligence -5 on 3 stores 1", {19, 0, -5, PERMANENT}, INT, 1, false, 3, 0, 1},
    {"dexterity +4 passing", {15, 0, 4, TIMED}, DEX, 1, false, 12, 40, 16},
    {"morale -10 on 5 stores 0", {23, 0, -10, TIMED}, MORALE, 1, false, 5, 0, 0},
    {"save vs death 3 on 10 stores 7", {33, 0, 3, PERMANENT}, SAVE_DEATH, 1, true, 10, 0, 7},
    {"save vs death 3 passing gives 7", {33, 0, 3, TIMED}, SAVE_DEATH, 1, true, 10, 9, 7},
    {"passing luck set 200 gives 20", {22, 1, 200, TIMED}, LUCK, 1, true, 0, 32, 20},
    {"luck 50% of -9 stores -4", {22, 2, 50, PERMANENT}, LUCK, 1, true, -9, 0, -4},
    {"intelligence set 40 passing gives 25", {19, 1, 40, TIMED}, INT, 1, false, 10, 38, 25},
    {"dexterity mode 7 changes nothing", {15, 7, 4, TIMED}, DEX, 1, false, 12, 40, 12},
    {"lore +30 on 90 stores 100", {21, 0, 30, PERMANENT}, LORE, 1, false, 90, 0, 100},
    {"lore -30 on 10 stores 0", {21, 0, -30, PERMANENT}, LORE, 1, false, 10, 0, 0},
    {"passing lore set 150 gives 100", {21, 1, 150, TIMED}, LORE, 1, false, 10, 25, 100},
    {"passing lore 50% of 40 gives 20", {21, 2, 50, TIMED}, LORE, 1, false, 40, 25, 20},
    {"luck +30 on 0 stores 20", {22, 0, 30, PERMANENT}, LUCK, 1, true, 0, 0, 20},
    {"passing morale set 300 stores 20", {23, 1, 300, TIMED}, MORALE, 1, false, 5, 0, 20},
    {"passing morale 50% of 15 stores 7", {23, 2, 50, TIMED}, MORALE, 1, false, 15, 0, 7},
    {"save vs wands 2 passing on 8 gives 6", {34, 0, 2, TIMED}, SAVE_WANDS, 1, true, 8, 10, 6},
    {"save vs wands -30 on 8 stores 20", {34, 0, -30, PERMANENT}, SAVE_WANDS, 1, true, 8, 0, 20},
    {"passing save vs polymorph set 30 gives 20", {35, 1, 30, TIMED}, SAVE_POLY, 1, true, 8, 11, 20},
    {"save vs breath 25 on 0 stores -20", {36, 0, 25, PERMANENT}, SAVE_BREATH, 1, true, 0, 0, -20},
    {"passing save vs spell set -30 gives 20", {37, 1, -30, TIMED}, SAVE_SPELL, 1, true, 8, 13, 20},
    {"passing save vs spell 50% of 14 gives 7", {37, 2, 50, TIMED}, SAVE_SPELL, 1, true, 14, 13, 7},
    {"acid resistance set 50 over 60 leaves 60", {27, 1, 50, TIMED}, RESIST_ACID, 1, true, 60, 17, 60},
    {"acid resistance set 50 over 40 gives 50", {27, 1, 50, TIMED}, RESIST_ACID, 1, true, 40, 17, 50},
    {"cold resistance set 120 stores 100", {28, 1, 120, PERMANENT}, RESIST_COLD, 1, true, 10, 0, 100},
    {"cold resistance set 300 over 60 gives 44", {28, 1, 300, TIMED}, RESIST_COLD, 1, true, 60, 15, 44},
    {"electricity resistance -20 on 10 stores 0", {29, 0, -20, PERMANENT}, RESIST_ELECTRICITY, 1, true, 10, 0, 0},
    {"passing electricity resistance 50% of 80 gives 40", {29, 2, 50, TIMED}, RESIST_ELECTRICITY, 1, true, 80, 16,
     40},
    {"fire resistance set 50 over 60 leaves 60", {30, 1, 50, TIMED}, RESIST_FIRE, 1, true, 60, 14, 60},
    {"fire resistance set 50 over 40 gives 50", {30, 1, 50, TIMED}, RESIST_FIRE, 1, true, 40, 14, 50},
    {"slashing set 80 over 60 gives 80", {86, 1, 80, TIMED}, RESIST_SLASH, 1, true, 60, 21, 80},
    {"slashing set 300 over 60 gives 44", {86, 1, 300, TIMED}, RESIST_SLASH, 1, true, 60, 21, 44},
    {"crushing +50 on 90 stores 100", {87, 0, 50, PERMANENT}, RESIST_CRUSH, 1, true, 90, 0, 100},
    {"crushing -120 on 30 stores 0", {87, 0, -120, PERMANENT}, RESIST_CRUSH, 1, true, 30, 0, 0},
    {"lock picking +10 on 250 stores 255", {90, 0, 10, PERMANENT}, LOCKPICK, 1, false, 250, 0, 255},
    {"lock picking -50% passing gives 0", {90, 2, -50, TIMED}, LOCKPICK, 1, false, 100, 26, 0},
    {"attacks +1 on 5 stores 5", {1, 0, 1, PERMANENT}, ATTACKS, 1, false, 5, 0, 5},
    {"attacks -3 on 6 stores 6", {1, 0, -3, PERMANENT}, ATTACKS, 1, false, 6, 0, 6},
    {"attacks 50% of 1 stores 1", {1, 2, 50, PERMANENT}, ATTACKS, 1, false, 1, 0, 1},
    {"attacks 50% of 8 stores 6", {1, 2, 50, PERMANENT}, ATTACKS, 1, false, 8, 0, 6},
    {"attacks set 7 ends the pass at 5", {1, 1, 7, TIMED}, ATTACKS, 1, false, 2, 8, 5},
    {"armour class better-of 5 on 3 leaves 3", {0, 16, 5, PERMANENT}, AC, 2, true, 3, 0, 3},
    {"armour class better-of -2 on 3 stores -2", {0, 16, -2, PERMANENT}, AC, 2, true, 3, 0, -2},
    {"armour class +50 on 10 stores -20", {0, 0, 50, PERMANENT}, AC, 2, true, 10, 0, -20},
    {"opcode 253 is armour class", {253, 0, 2, TIMED}, AC, 2, true, 10, 2, 8},
    {"armour class mode 3 changes nothing", {0, 3, 2, TIMED}, AC, 2, true, 10, 2, 10},
    {"THAC0 set 300 gives 25", {54, 1, 300, TIMED}, THAC0, 1, true, 20, 7, 25},
    {"THAC0 set -5 gives 1", {54, 1, -5, TIMED}, THAC0, 1, true, 20, 7, 1},
    {"THAC0 +2 passing lowers it", {54, 0, 2, TIMED}, THAC0, 1, true, 20, 7, 18},
    {"gold set 1000 gives 232", {105, 1, 1000, TIMED}, GOLD, 4, false, 0, 45, 232},
    {"gold +70000 adds 4464", {105, 0, 70000, PERMANENT}, GOLD, 4, false, 0, 0, 4464},
    {"XP -1000 on 500 stores 0", {104, 0, -1000, PERMANENT}, XP, 4, false, 500, 0, 0},
    {"XP set 100000 passing", {104, 1, 100000, TIMED}, XP, 4, false, 500, 44, 100000},
    {"level 1 -10% gives 0", {96, 2, -10, TIMED}, 564, 1, false, 5, 34, 0},
    {"magic resistance set 200 stores 0", {166, 1, 200, PERMANENT}, MAGIC_RES, 1, true, 30, 0, 0},
    {"magic resistance +50 on 100 stores 100", {166, 0, 50, PERMANENT}, MAGIC_RES, 1, true, 100, 0, 100},
    {"magic resistance -30 on 20 stores 0", {166, 0, -30, PERMANENT}, MAGIC_RES, 1, true, 20, 0, 0},
    {"magic resistance +30 on 90 gives 100", {166, 0, 30, TIMED}, MAGIC_RES, 1, true, 90, 18, 100},
    {"strength +1 on 18/00 stores 18/01", {44, 0, 1, PERMANENT}, STR_EXTRA, 1, false, 0, 0, 1},
    {"strength set 30 stores 25", {44, 1, 30, PERMANENT}, STR, 1, false, 10, 0, 25},
    {"strength 50% passing", {44, 2, 50, TIMED}, STR, 1, false, 10, 36, 5},
    {"mental speed 254 gives -2", {189, 0, 254, TIMED}, STR, 1, false, 10, 77, -2},
    {"priest spell failure 300 gives 44", {60, 1, 300, TIMED}, STR, 1, false, 10, 52, 44},
    {"passing translucency 200 gives 200", {66, 0, 200, TIMED}, STR, 1, false, 10, 60, 200},
    {"passing translucency 300 gives 44", {66, 0, 300, TIMED}, STR, 1, false, 10, 60, 44},
    {"translucency mode 3 changes nothing", {66, 3, 200, TIMED}, STR, 1, false, 10, 60, 0},
};

// Every row clears the list, writes its own starting value and runs exactly one pass. Values
// written by earlier rows stay on the creature, which does no harm as long as each row writes the
// value its result depends on.
TEST_F(StatisticEffectsTest, OneEffectOverOneStatistic) {
    for (const SingleCase& c : s_aSingle) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        SetBase(c.nBase, c.nBaseSize, c.nBaseValue);
        // Exceptional strength only counts at strength 18. With the usual 10, one step up would go
        // to strength 11 and leave the extra byte alone.
        if (c.nBase == STR_EXTRA) SetBase(STR, 1, 18);
        Give(c.cEffect);
        Pass();
        // Zero is the marker for a stored check, so statistic number 0 cannot be tested through
        // this table. The morale rows use it although they are TIMED, because morale is changed in
        // the stored value.
        if (c.nStat == 0) {
            // Four-byte values, experience and gold, are read unsigned whatever the row says.
            EXPECT_EQ(Base(c.nBase, c.nBaseSize, c.nBaseSize == 4 ? false : c.bBaseSigned), c.nExpected);
        } else {
            EXPECT_EQ(Stat(c.nStat), c.nExpected);
        }
        // Undoes the 18 written for exceptional strength and the results of the strength rows, so
        // that the next row finds the usual 10.
        SetBase(STR, 1, 10);
    }
}

// Resistance to magic damage is never stored; a lowering increment cannot
// undo a complete resistance of the last pass.
TEST_F(StatisticEffectsTest, MagicDamageResistanceByItsLastValue) {
    struct Case {
        const char* szName;
        LONG nMode, nAmount, nTiming;
        // The value in force at the end of the previous pass. Mode 0 looks at it to see whether a
        // lowering counts, and mode 2 takes its percentage from it.
        SHORT nLast;
        // Increments collect in the bonus and the other modes write the derived value. The two are
        // read before they are combined, so each row shows which one was touched.
        LONG nBonus, nDerived;
    };
    // With a last value of 100 a -10 is dropped, while with 90 the bonus becomes -10. 300% of 90
    // would be 270 and is held to 100, and a set of 300 keeps its low byte, 44.
    const Case aCases[] = {
        {"-10 on a last 100 changes nothing", 0, -10, TIMED, 100, 0, 0},
        {"-10 on a last 90 lowers the bonus", 0, -10, TIMED, 90, -10, 0},
        {"+10 on a last 100 raises the bonus", 0, 10, TIMED, 100, 10, 0},
        {"a permanent +5 stays a bonus", 0, 5, PERMANENT, 0, 5, 0},
        {"set 60 over 0 gives 60", 1, 60, TIMED, 0, 0, 60},
        {"set 300 gives 44", 1, 300, TIMED, 0, 0, 44},
        {"set -5 over 0 leaves 0", 1, -5, TIMED, 0, 0, 0},
        {"50% of a last 90 gives 45", 2, 50, TIMED, 90, 0, 45},
        {"300% of a last 90 gives 100", 2, 300, TIMED, 90, 0, 100},
        {"mode 3 changes nothing", 3, 50, TIMED, 90, 0, 0},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        CGameEffect* p = Give({31, c.nMode, c.nAmount, c.nTiming});
        // Written by hand because the rows do not go through Pass; this stands for what an earlier
        // evaluation would have left.
        m_pSprite->m_lastDerivedStats.m_nMagicDamageResistance = c.nLast;
        // Rebuilds the derived statistics from the stored ones, so that a resistance set by the
        // previous row does not carry over.
        m_pSprite->m_derivedStats.Reload(m_pSprite, m_pSprite->m_baseStats, m_pSprite->m_memorizationLevels + 7,
                                         m_pSprite->m_memorizationLevels);
        // Without this the increments of successive rows would add up in the bonus.
        m_pSprite->m_bonusStats.Clear();
        // Applied directly rather than through Pass, so that bonus and derived value can be read
        // apart.
        EXPECT_TRUE(p->ApplyEffect(m_pSprite));
        EXPECT_FALSE(p->m_done) << "it stays in its list";
        // 73 is the statistic number of magic damage resistance here; it has nothing to do with
        // opcode 73, the damage bonus.
        EXPECT_EQ(m_pSprite->m_bonusStats.GetStat(73), c.nBonus);
        EXPECT_EQ(m_pSprite->m_derivedStats.GetStat(73), c.nDerived);
    }
}

// A fade in or out is stored with the creature, its step with it, and the
// effect ends; a passing translucency stays in its list.
TEST_F(StatisticEffectsTest, TranslucencyFadesAreStoredAndEnd) {
    // Offset of the one-byte fade step in the stored statistics.
    constexpr WORD FADE_STEP = 726;
    const struct {
        LONG nMode;
        DWORD nStateBit;
        BYTE nStep;
        bool bEnds;
    } aCases[] = {{0, 0, 0, false}, {1, 0x2000000, 12, true}, {2, 0x4000000, 12, true}, {3, 0, 0, false}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nMode);
        m_pSprite->m_timedEffects.ClearAll();
        // Fades are stored with the creature, so the state bits and the step of the previous row
        // must be wiped or they would show up in this one.
        m_pSprite->SetBaseState(0);
        SetBase(FADE_STEP, 1, 0);
        // Only the low byte of 0x10C becomes the step, which gives 12. The effect is TIMED, so in
        // modes 1 and 2 it ends because the fade has been stored, not because of its timing.
        Give({66, c.nMode, 0x10C, TIMED});
        Pass();
        // The mask covers both fade bits, so a row fails if the other direction is set as well.
        EXPECT_EQ(m_pSprite->GetBaseState() & 0x6000000u, c.nStateBit);
        EXPECT_EQ(Base(FADE_STEP, 1, false), c.nStep);
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), c.bEnds ? 0 : 1);
    }
}

// Poison resistance is raised, never lowered, by the low byte; a casting
// level bonus for neither kind of caster changes nothing and stays.
TEST_F(StatisticEffectsTest, PoisonResistanceRisesOnlyAndCastingBonusesPickTheirCaster) {
    // The second, weaker effect must neither replace the 50 nor add to it.
    Give({173, 0, 50, TIMED});
    Give({173, 0, 40, TIMED});
    Pass();
    EXPECT_EQ(Stat(74), 50);
    m_pSprite->m_timedEffects.ClearAll();
    // The low byte of 300 is 44. The list is cleared first because a 50 still in force would win
    // over it.
    Give({173, 0, 300, TIMED});
    Pass();
    EXPECT_EQ(Stat(74), 44);

    m_pSprite->m_timedEffects.ClearAll();
    // The amount is read as a signed byte, so 254 is -2. Mode 0 goes to statistic 79, mode 1 to
    // statistic 80, and mode 2 to neither.
    Give({191, 0, 254, TIMED});
    Give({191, 1, 3, TIMED});
    Give({191, 2, 5, TIMED});
    Pass();
    EXPECT_EQ(Stat(79), -2);
    EXPECT_EQ(Stat(80), 3);
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 3);
}

// The permanent +3 turns the stored 10 into 13, and the passing +2 already counts on top of that
// in the same pass, giving 15. The second pass must give the same figures.
TEST_F(StatisticEffectsTest, PermanentChangesApplyOnceAndPassingOnesStay) {
    SetBase(CHR, 1, 10);
    Give({6, 0, 3, PERMANENT});
    Give({6, 0, 2, TIMED});
    Pass();
    EXPECT_EQ(Base(CHR, 1, false), 13);
    EXPECT_EQ(Stat(42), 15);
    // If the permanent effect were still listed, the next pass would store 16.
    ASSERT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
    Pass();
    EXPECT_EQ(Base(CHR, 1, false), 13);
    EXPECT_EQ(Stat(42), 15);
}

// Set 10 and +2 give 12 in either order, because increments are kept apart and added after the set
// value; a set that comes later does not wipe out an earlier increment.
TEST_F(StatisticEffectsTest, PassingSetGivesTheValueIncrementsAddOnto) {
    for (bool bSetFirst : {true, false}) {
        SCOPED_TRACE(bSetFirst ? "set first" : "increment first");
        m_pSprite->m_timedEffects.ClearAll();
        if (bSetFirst) Give({6, 1, 10, TIMED});
        Give({6, 0, 2, TIMED});
        if (!bSetFirst) Give({6, 1, 10, TIMED});
        Pass();
        EXPECT_EQ(Stat(42), 12);
    }
}

// A passing percentage of the attacks keeps to the range of the value in
// force but reckons from the stored value.
TEST_F(StatisticEffectsTest, PassingAttacksPercentageKeepsToTheRangeInForce) {
    struct Case {
        const char* szName;
        LONGLONG nBase;
        // When present it fixes the range: with 4 in force the result stays within 1 to 5, even
        // though the stored 8 lies in the upper range.
        LONG nSet;  // a passing set before the percentage; -1 none
        LONG nPercent;
        LONG nExpected;
    };
    // 50% of the stored 8 is 4 and stands, where the same change made permanent would be stored as
    // 6. 200% of 8 is 16 and is held to 5; 10% of 4 comes to 0 and is raised to 1.
    const Case aCases[] = {
        {"50% of 8 set to 4 gives 4", 8, 4, 50, 4},
        {"25% of 9 set to 3 gives 2", 9, 3, 25, 2},
        {"200% of 8 set to 4 gives 5", 8, 4, 200, 5},
        {"50% of 2 gives 1", 2, -1, 50, 1},
        {"10% of 4 gives 1", 4, -1, 10, 1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_pSprite->m_timedEffects.ClearAll();
        SetBase(ATTACKS, 1, c.nBase);
        // The set has to go in before the percentage, since the percentage takes its range from
        // the value in force when it applies.
        if (c.nSet >= 0) Give({1, 1, c.nSet, TIMED});
        Give({1, 2, c.nPercent, TIMED});
        Pass();
        EXPECT_EQ(Stat(8), c.nExpected);
    }
}

// These opcodes sum every effect in the list, 3 + 4 and 2 + 2, in contrast to blessings and
// chants, where a second effect of the same kind adds nothing.
TEST_F(StatisticEffectsTest, IncrementsOfOnePassAddUp) {
    Give({93, 0, 3, TIMED});
    Give({93, 0, 4, TIMED});
    Give({133, 0, 2, TIMED});
    Give({133, 0, 2, TIMED});
    Pass();
    EXPECT_EQ(Stat(30), 7);
    EXPECT_EQ(Stat(32), 4);
}

// A blessing counts once a pass in combat, and its morale comes again on
// every pass it lasts; 255 is a curse of one.
TEST_F(StatisticEffectsTest, BlessingsCountOncePerPassAndRaiseMoraleEachPass) {
    SetBase(MORALE, 1, 5);
    // Two equal blessings show the single count: THAC0 goes from 20 to 17 and not to 14, and
    // morale rises by 3 and not by 6.
    Give({130, 0, 3, TIMED});
    Give({130, 0, 3, TIMED});
    Pass();
    EXPECT_EQ(Stat(7), 17);
    EXPECT_EQ(Stat(50), 3);
    EXPECT_EQ(Base(MORALE, 1, false), 8);
    Pass();
    // Morale is a stored value, so what a pass adds remains: 5, then 8, then 11.
    EXPECT_EQ(Base(MORALE, 1, false), 11);
    m_pSprite->m_timedEffects.ClearAll();
    // Read as a signed byte, 255 is -1: THAC0 worsens from 20 to 21 and the stored morale drops
    // from 11 to 10.
    Give({130, 0, 255, TIMED});
    Pass();
    EXPECT_EQ(Stat(7), 21);
    EXPECT_EQ(Stat(50), -1);
    EXPECT_EQ(Base(MORALE, 1, false), 10);
}

TEST_F(StatisticEffectsTest, ChantsCountOncePerPass) {
    // Two chants of 1 lower THAC0 by one only, and the save vs death in statistic 9 falls by one
    // as well.
    Give({131, 0, 1, TIMED});
    Give({131, 0, 1, TIMED});
    Pass();
    EXPECT_EQ(Stat(7), 19);
    EXPECT_EQ(Stat(9), -1);
    // Opcode 137 works against the chant: with both in the list, THAC0 is back at 20 and statistic
    // 50 at 0.
    Give({137, 0, 1, TIMED});
    Pass();
    EXPECT_EQ(Stat(7), 20);
    EXPECT_EQ(Stat(50), 0);
}

TEST_F(StatisticEffectsTest, AidRollsOnceWhenTheCreatureHasHitPoints) {
    // With no hit points the roll is put off: the flags stay 0, which means not yet rolled, and no
    // bonus is given, but the effect waits in its list.
    m_pSprite->SetBaseHitPoints(0);
    CGameEffect* p = Give({129, 0, 3, TIMED});
    Pass();
    EXPECT_EQ(p->m_dwFlags, 0);
    EXPECT_EQ(Stat(7), 20);
    m_pSprite->SetBaseHitPoints(10);
    // The stored value behind statistic 1, which the roll is expected to raise in force.
    SetBase(38, 2, 10);
    Pass();
    // The effect keeps its roll in its own flags. An amount of 3 gives 3 to 24, the range of three
    // eight-sided dice.
    const LONG nRoll = p->m_dwFlags;
    EXPECT_GE(nRoll, 3);
    EXPECT_LE(nRoll, 24);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 10 + nRoll);
    EXPECT_EQ(Stat(1), 10 + nRoll);
    Pass();
    // The kept roll stops the third pass from rolling again and from adding the hit points a
    // second time.
    EXPECT_EQ(p->m_dwFlags, nRoll);
    EXPECT_EQ(m_pSprite->GetBaseHitPoints(), 10 + nRoll);
}

TEST_F(StatisticEffectsTest, RolledStrengthByClass) {
    struct Case {
        BYTE nClass;
        LONG nStrength, nRoll, nExpected, nExpectedExtra;
    };
    // Class 2 spends two of its five points on 16 to 18 and the other three on exceptional
    // strength at 10 each, giving 18/30. Class 1 stops at 18 with no extra, a strength of 19 is
    // left alone, and class 3 simply goes from 10 to 13.
    const Case aCases[] = {{2, 16, 5, 18, 30}, {1, 16, 4, 18, 0}, {2, 19, 5, 19, 0}, {3, 10, 3, 13, 0}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nClass);
        m_pSprite->m_timedEffects.ClearAll();
        // Each pass starts from the start specifier.
        m_pSprite->m_typeAI.m_nClass = m_pSprite->m_startType.m_nClass = c.nClass;
        SetBase(STR, 1, c.nStrength);
        SetBase(STR_EXTRA, 1, 0);
        Give({44, 3, c.nRoll, TIMED});
        Pass();
        EXPECT_EQ(Stat(36), c.nExpected);
        EXPECT_EQ(Stat(37), c.nExpectedExtra);
    }
}

TEST_F(StatisticEffectsTest, RolledDexterityKeepsItsRoll) {
    m_pSprite->m_typeAI.m_nClass = m_pSprite->m_startType.m_nClass = 4;
    SetBase(DEX, 1, 18);
    // The amount starts at 0 and the first pass replaces it with the roll, so later passes find
    // the roll there.
    CGameEffect* p = Give({15, 3, 0, TIMED});
    Pass();
    const LONG nRoll = p->m_effectAmount;
    EXPECT_GE(nRoll, 1);
    EXPECT_LE(nRoll, 8);
    // Dexterity is held to 20: from 18, a roll of 1 gives 19 and any higher roll gives 20.
    EXPECT_EQ(Stat(40), std::min<LONG>(18 + nRoll, 20));
    Pass();
    // A new roll on each pass would make dexterity jump about while the effect lasts.
    EXPECT_EQ(p->m_effectAmount, nRoll);
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
}

TEST_F(StatisticEffectsTest, MageSlotsByLevels) {
    // Levels are counted from 0 here, so index 0 is spell level 1.
    m_pSprite->SetMemorizationLevelMage(0, 4);
    m_pSprite->SetMemorizationLevelMage(1, 2);
    m_pSprite->SetMemorizationLevelMage(2, 3);
    // In mode 0 the amount is the highest level doubled: levels 1 and 2 go from 4 and 2 to 8 and
    // 4, and level 3 keeps its 3.
    Give({42, 0, 2, TIMED});
    Pass();
    // Taken once and read after several passes, so it relies on the level table staying in place
    // inside the derived statistics.
    const CMemorizationLevel* a = m_pSprite->m_derivedStats.m_aWizardLevels;
    EXPECT_EQ(a[0].m_nMaxMemorizable, 8);
    EXPECT_EQ(a[1].m_nMaxMemorizable, 4);
    EXPECT_EQ(a[2].m_nMaxMemorizable, 3);

    m_pSprite->m_timedEffects.ClearAll();
    // Any other mode such as 5 is a bit mask of levels: binary 101 picks levels 1 and 3, and each
    // gains the amount, 1.
    Give({42, 5, 1, TIMED});
    Pass();
    EXPECT_EQ(a[0].m_nMaxMemorizable, 5);
    EXPECT_EQ(a[1].m_nMaxMemorizable, 2);
    EXPECT_EQ(a[2].m_nMaxMemorizable, 4);

    m_pSprite->m_timedEffects.ClearAll();
    // Mode 0x200 doubles the single level named by the amount. There is no mage level 10, so the
    // effect reports failure and marks itself done.
    CGameEffect* p = Give({42, 0x200, 10, TIMED});
    EXPECT_FALSE(p->ApplyEffect(m_pSprite));
    EXPECT_TRUE(p->m_done);
}

TEST_F(StatisticEffectsTest, PriestSlotsByLevels) {
    m_pSprite->SetMemorizationLevelPriest(0, 3);
    m_pSprite->SetMemorizationLevelPriest(1, 2);
    m_pSprite->SetMemorizationLevelPriest(2, 0);
    struct Case {
        const char* szWhat;
        LONG nMode, nAmount;
        WORD anExpected[3];
    };
    // In mask mode only the low 16 bits of the amount count, so 0x10001 adds 1: level 1 goes from
    // 3 to 4, while level 3 is in the mask but has no slots and gets none.
    const Case aCases[] = {
        {"levels 1 and 2 doubled", 0, 2, {6, 4, 0}},
        {"level 2 alone doubled", 0x200, 2, {3, 4, 0}},
        {"levels 1 and 3 by mask raised by one, an empty level stays empty", 5, 0x10001, {4, 2, 0}},
        {"doubling past level 7 stops at 7", 0, 40, {6, 4, 0}},
    };
    const CMemorizationLevel* a = m_pSprite->m_derivedStats.m_aPriestLevels;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pSprite->m_timedEffects.ClearAll();
        Give({62, c.nMode, c.nAmount, TIMED});
        Pass();
        for (int i = 0; i < 3; i++) EXPECT_EQ(a[i].m_nMaxMemorizable, c.anExpected[i]) << "level " << i + 1;
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1) << "it stays";
    }
    m_pSprite->m_timedEffects.ClearAll();
    CGameEffect* p = Give({62, 0x200, 8, TIMED});
    EXPECT_FALSE(p->ApplyEffect(m_pSprite)) << "there is no eighth priest level";
    EXPECT_TRUE(p->m_done);
}

// The damage bonuses (73) add up within a pass, the general one held to
// -20..20 and the damage-type slots not; the spell-duration percentages
// (99) take the low byte; both stay while they last. The two magic
// resistances (84, 85) change nothing and are gone after one pass.
TEST_F(StatisticEffectsTest, DamageBonusesDurationsAndTheResistancesThatDoNothing) {
    struct Case {
        const char* szWhat;
        std::vector<StatEffect> aEffects;
        // Picks the statistic to compare; null means that the row reads a damage-type slot through
        // nSlot instead.
        SHORT CDerivedStats::*pStat;
        // One less than the mode of the effect: mode 3 adds to slot 2.
        int nSlot;  // a damage-type slot, or -1
        LONG nExpected;
        // Effects still in the list after the pass. Zero also changes the check: the statistic
        // must then equal its value from before, and nExpected is not used.
        int nLeft;
    };
    // 0x10005 keeps its low 16 bits, 5, and 0x132 its low byte, 0x32 or 50. 15 and 10 add to 25
    // and are held to 20, while slot 2 reaches 37 unchecked. Mode 11 changes nothing but still
    // stays in the list.
    const Case aCases[] = {
        {"damage bonus +5", {{73, 0, 5, TIMED}}, &CDerivedStats::m_nDamageBonus, -1, 5, 1},
        {"damage bonus takes the low 16 bits", {{73, 0, 0x10005, TIMED}}, &CDerivedStats::m_nDamageBonus, -1, 5, 1},
        {"damage bonuses add and hold at 20", {{73, 0, 15, TIMED}, {73, 0, 10, PERMANENT}},
         &CDerivedStats::m_nDamageBonus, -1, 20, 2},
        {"damage bonus held at -20", {{73, 0, -25, TIMED}}, &CDerivedStats::m_nDamageBonus, -1, -20, 1},
        {"damage-type slot 3 unbounded", {{73, 3, 30, TIMED}, {73, 3, 7, TIMED}}, nullptr, 2, 37, 2},
        {"damage mode 11 is nothing", {{73, 11, 30, TIMED}}, &CDerivedStats::m_nDamageBonus, -1, 0, 1},
        {"wizard durations take the low byte", {{99, 0, 0x132, TIMED}}, &CDerivedStats::m_nSpellDurationModMage, -1,
         50, 1},
        {"priest durations", {{99, 1, 75, PERMANENT}}, &CDerivedStats::m_nSpellDurationModPriest, -1, 75, 1},
        {"fire magic resistance changes nothing", {{84, 0, 50, TIMED}}, &CDerivedStats::m_nResistFire, -1, 0, 0},
        {"cold magic resistance changes nothing", {{85, 1, 50, PERMANENT}}, &CDerivedStats::m_nResistCold, -1, 0, 0},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        m_pSprite->m_timedEffects.ClearAll();
        // A pass over the empty list removes what the previous row left in force, so that nBefore
        // is a true starting value.
        Pass();
        const LONG nBefore = c.pStat != nullptr ? m_pSprite->m_derivedStats.*c.pStat : 0;
        for (const StatEffect& e : c.aEffects) Give(e);
        Pass();
        const CDerivedStats& d = m_pSprite->m_derivedStats;
        const LONG nNow = c.pStat != nullptr ? d.*c.pStat : d.m_anDamageMods[c.nSlot];
        if (c.nLeft == 0) {
            EXPECT_EQ(nNow, nBefore);
        } else {
            EXPECT_EQ(nNow, c.nExpected);
        }
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), c.nLeft);
    }
    // A mode that is neither list leaves both percentages as they were.
    m_pSprite->m_timedEffects.ClearAll();
    Pass();
    const SHORT nMage = m_pSprite->m_derivedStats.m_nSpellDurationModMage;
    const SHORT nPriest = m_pSprite->m_derivedStats.m_nSpellDurationModPriest;
    Give({99, 2, 10, TIMED});
    Pass();
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nSpellDurationModMage, nMage);
    EXPECT_EQ(m_pSprite->m_derivedStats.m_nSpellDurationModPriest, nPriest);
}

// A disabled button lasts only as long as its effect sets it again each pass.
TEST_F(StatisticEffectsTest, ADisabledButtonIsSetAgainEveryPassWhileItsEffectLasts) {
    // Buttons run from 0 to 6. 7 and -1 lie just outside and must disable nothing, though their
    // effect stays in the list.
    for (LONG nButton : {0L, 6L, 7L, -1L}) {
        SCOPED_TRACE(nButton);
        m_pSprite->m_timedEffects.ClearAll();
        Give({144, nButton, 0, TIMED});
        Pass();
        // The second pass shows that the flag is set anew after the derived statistics have been
        // rebuilt.
        Pass();
        for (LONG n = 0; n < 7; n++) {
            EXPECT_EQ(m_pSprite->m_derivedStats.m_abDisabledButtons[n] != 0, n == nButton) << "button " << n;
        }
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
    }
    m_pSprite->m_timedEffects.ClearAll();
    Pass();
    EXPECT_FALSE(m_pSprite->m_derivedStats.m_abDisabledButtons[0]) << "gone with its effect";
}

// A kind of spell disabled is kept off the quick spells of the one
// creature selected, and only that kind.
TEST_F(StatisticEffectsTest, ADisabledSpellTypeLeavesTheQuickSpells) {
    // Makes the creature the only one selected, the condition under which its quick spells are
    // gone through.
    Game().GetGroup()->Add(m_pSprite->GetId());
    // Type 1 is the kind of SPPR101. Type 3 is past the last of the three flags, so it must set
    // none and empty no quick spell.
    for (LONG nType : {1L, 3L}) {
        SCOPED_TRACE(nType);
        m_pSprite->m_timedEffects.ClearAll();
        // Filled again for each type, because type 1 empties this slot.
        m_pSprite->m_quickSpells[0].m_abilityRef.m_spellRes = CResRef("SPPR101");
        m_pSprite->m_quickSpells[1].m_abilityRef.m_spellRes = CResRef("SPWI101");
        Give({145, nType, 0, TIMED});
        Pass();
        for (LONG n = 0; n < 3; n++) {
            EXPECT_EQ(m_pSprite->m_derivedStats.m_abDisabledSpellTypes[n] != 0, n == nType) << "type " << n;
        }
        EXPECT_EQ(m_pSprite->m_quickSpells[0].m_abilityRef.m_spellRes.IsEmpty() != 0, nType == 1);
        EXPECT_TRUE(m_pSprite->m_quickSpells[1].m_abilityRef.m_spellRes.IsEqualText("SPWI101"));
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
    }
    // Leaves no selection behind in the game for whatever runs next.
    Game().GetGroup()->RemoveAll();
}

TEST_F(StatisticEffectsTest, MinimumHitPointsKeepsOneValuePerPass) {
    Give({208, 0, 5, TIMED});
    Give({208, 0, 9, TIMED});
    Pass();
    // The value is neither summed to 14 nor raised to 9, and only one of the two effects is left
    // in the list.
    EXPECT_EQ(Stat(83), 5);
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
}

// An animation whose movement step the test can choose, including 0 for a creature that does not
// move.
class CSteppingAnimation : public CGameAnimationType {
public:
    CSteppingAnimation(BYTE nStep, BYTE nDefault) {
        m_moveScale = nStep;
        m_moveScaleDefault = nDefault;
    }
};

TEST_F(StatisticEffectsTest, MovementStepByMode) {
    struct Case {
        WORD nOpcode;
        BYTE nStep;
        LONG nMode, nAmount;
        BYTE nExpected;
    };
    // 9 + 3 is 12, a set of 300 keeps the low byte 44, and 50% of 9 is cut to 4. A step of 0 stays
    // 0 even when set to 5, and mode 7 is no change at all. Opcodes 126 and 176 follow the same
    // rules.
    const Case aCases[] = {{126, 9, 0, 3, 12}, {176, 9, 1, 300, 44}, {126, 9, 2, 50, 4}, {126, 0, 1, 5, 0},
                           {126, 9, 7, 5, 9}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nAmount);
        m_pSprite->m_timedEffects.ClearAll();
        // A new animation for each row, so that the step starts from the row's figure and not from
        // the previous result.
        m_pSprite->m_animation.SetAnimationType(new CSteppingAnimation(c.nStep, 9));
        Give({c.nOpcode, c.nMode, c.nAmount, TIMED});
        // A walker: the path planned at the old step goes at the first pass
        // of a valid change only; a path planned after it is kept.
        m_pSprite->FreeCurrentPath();
        // Only its presence matters. It is allocated as an array because the creature takes it
        // over and frees it itself.
        m_pSprite->m_pPath = new LONG[2]{0, 0};
        Pass();
        EXPECT_EQ(m_pSprite->m_animation.GetMoveScale(), c.nExpected);
        EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 1);
        // A change counts only for a creature that can move and for modes 0 to 2; in other rows
        // the planned path must survive.
        const bool bChanges = c.nStep != 0 && c.nMode >= 0 && c.nMode <= 2;
        EXPECT_EQ(m_pSprite->m_pPath == nullptr, bChanges) << "the old path is dropped when the step changes";
        // Stands for a path planned at the new step, so that the second pass has something it
        // could wrongly drop.
        if (m_pSprite->m_pPath == nullptr) m_pSprite->m_pPath = new LONG[2]{0, 0};
        Pass();
        EXPECT_NE(m_pSprite->m_pPath, nullptr) << "only once";
        m_pSprite->FreeCurrentPath();
    }
}

// While TIMED, the state is in force only and is gone on the first pass without the effect. When
// PERMANENT, it is written to the stored state and the effect leaves the list.
TEST_F(StatisticEffectsTest, ConfusionLastsInTheStoredStateOnlyWhenPermanent) {
    const DWORD CONFUSED = 0x80000000;
    Give({128, 0, 0, TIMED});
    Pass();
    EXPECT_NE(m_pSprite->m_derivedStats.m_generalState & CONFUSED, 0u);
    EXPECT_EQ(m_pSprite->GetBaseState() & CONFUSED, 0u);
    m_pSprite->m_timedEffects.ClearAll();
    Pass();
    EXPECT_EQ(m_pSprite->m_derivedStats.m_generalState & CONFUSED, 0u);
    Give({128, 0, 0, PERMANENT});
    Pass();
    EXPECT_NE(m_pSprite->GetBaseState() & CONFUSED, 0u);
    EXPECT_EQ(m_pSprite->m_timedEffects.GetCount(), 0);
}

// Needs no creature, as the function works on two bytes alone.
TEST(AdjustStrengthBytes, StepsOnTheStoredBytes) {
    struct Case {
        BYTE nStr, nExtra;
        LONG nSteps;
        BYTE nStrAfter, nExtraAfter;
    };
    // Between 18 and 19 the steps run through the extra byte: 18/91 goes up to 18/100, and the
    // next step gives 19. Three steps down from 20 pass 19 and 18/100 and end at 18/91. Going from
    // 17 to 18 leaves an extra of 7 as it was.
    const Case aCases[] = {{18, 0, 1, 18, 1}, {18, 91, 1, 18, 100}, {18, 100, 1, 19, 100},
                           {20, 0, -3, 18, 91}, {17, 7, 1, 18, 7},  {3, 0, 0, 3, 0}};
    for (const Case& c : aCases) {
        // Copies, because the function changes both bytes in place and the messages below still
        // need the starting values.
        BYTE n = c.nStr, x = c.nExtra;
        AdjustStrengthBytes(n, x, c.nSteps);
        // The casts make the message print numbers; a BYTE would come out as a character.
        EXPECT_EQ(n, c.nStrAfter) << int(c.nStr) << "/" << int(c.nExtra) << " + " << c.nSteps;
        EXPECT_EQ(x, c.nExtraAfter) << int(c.nStr) << "/" << int(c.nExtra) << " + " << c.nSteps;
    }
}

}  // namespace
