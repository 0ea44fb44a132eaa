// The expansion's to-hit, damage and saving-throw modifiers and the slowing
// of poison, on the statistics of one pass.
#include <gtest/gtest.h>

#include "EffectsTestSupport.h"
#include "creatures/CreatureFile.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "rules/DerivedStats.h"

namespace {

// Every effect in these tests is built and applied directly to the creature without entering its
// lists, so a test sees just what one application writes. The statistics keep what earlier calls
// wrote, and a test that needs a known start calls NewPass or resets the fields itself.
class ExpansionModifierTest : public EffectsTest {
protected:
    // The caller owns the returned effect, which is already applied, so m_done can be read at
    // once. A timing of 1 makes opcode 238 write the base statistics instead of the derived ones.
    std::unique_ptr<CGameEffect> Apply(WORD nOpcode, LONG nParam1, LONG nParam2 = 0, WORD nTiming = 0) {
        ITEM_EFFECT e = Entry(nOpcode);
        e.effectAmount = nParam1;
        e.dwFlags = nParam2;
        e.durationType = nTiming;
        std::unique_ptr<CGameEffect> p(Make(e));
        p->ApplyEffect(m_pSprite);
        return p;
    }
    CDerivedStats& Stats() { return m_pSprite->m_derivedStats; }
    std::vector<SHORT> Saves() {
        const CDerivedStats& c = Stats();
        return {c.m_nSaveVSDeath, c.m_nSaveVSWands, c.m_nSaveVSPoly, c.m_nSaveVSBreath, c.m_nSaveVSSpell};
    }
    // The five saves are read from the consecutive slots after the attacks. The cast to signed
    // char makes a stored byte such as 0xEE read as -18, since these saves may fall below zero.
    std::vector<LONG> BaseSaves() {
        std::vector<LONG> a;
        for (int i = 0; i < 5; i++) {
            a.push_back(static_cast<signed char>(m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_ATTACKS + 1 + i)));
        }
        return a;
    }
    // A new pass: the marks and the statistics as the pass starts them.
    void NewPass() {
        // The flags must be cleared with the values: a mark left by an earlier case would make the
        // next bonus of that opcode count for nothing. Starting from 10 leaves room for a change
        // in either direction to show.
        CDerivedStats& c = Stats();
        c.m_dwNonCumulativeFlags = 0;
        c.m_nDamageBonus = 0;
        c.m_nTHAC0 = 10;
        c.m_nSaveVSDeath = c.m_nSaveVSWands = c.m_nSaveVSPoly = c.m_nSaveVSBreath = c.m_nSaveVSSpell = 10;
    }
};

using VS = std::vector<SHORT>;

TEST_F(ExpansionModifierTest, OnlyTheFirstBonusOfAnOpcodeCountsInAPass) {
    struct SCase {
        std::vector<std::pair<WORD, LONG>> aEffects;
        SHORT nDamage, nTHAC0, nSave;
    };
    // Marks are kept per opcode, and the first effect wins, not the largest. With 244 twice, the 2
    // counts and the 3 is ignored: 10 - 2 = 8. With 244 and 249 both count, 10 - 2 - 3 = 5, but
    // 249 leaves damage alone. An amount of 255 reads as the signed byte -1, which worsens to-hit
    // and saves to 11.
    const SCase aCases[] = {
        {{{244, 2}, {244, 3}}, 2, 8, 8},
        {{{244, 2}, {249, 3}}, 2, 5, 5},
        {{{244, 255}}, -1, 11, 11},
        {{{245, 2}, {245, 4}}, -2, 12, 12},
        {{{249, 1}, {250, 3}}, 0, 12, 12},
        {{{250, 3}, {250, 1}}, 0, 13, 13},
    };
    for (const SCase& c : aCases) {
        NewPass();
        for (const auto& e : c.aEffects) EXPECT_FALSE(Apply(e.first, e.second)->m_done) << "it stays for its time";
        EXPECT_EQ(Stats().m_nDamageBonus, c.nDamage) << c.aEffects[0].first;
        EXPECT_EQ(Stats().m_nTHAC0, c.nTHAC0) << c.aEffects[0].first;
        EXPECT_EQ(Saves(), VS(5, c.nSave)) << c.aEffects[0].first;
    }
}

TEST_F(ExpansionModifierTest, AllSavingThrowsSetForAPassOrForGood) {
    NewPass();
    EXPECT_FALSE(Apply(238, 5, 1)->m_done);
    EXPECT_EQ(Saves(), VS(5, 5));
    // The set value is held at 20, so -5, taken as a large number, ends there.
    Apply(238, -5, 1);
    EXPECT_EQ(Saves(), VS(5, 20)) << "a negative set reads as a large one";

    for (int i = 0; i < 5; i++) m_pSprite->BaseStat(CGAMESPRITE_BASESTATS_ATTACKS + 1 + i) = 12;
    // Timing 1 in the adding mode subtracts the amount from the base saves and ends: 12 - 30 =
    // -18. The second application would reach -48 and stops at -20.
    EXPECT_TRUE(Apply(238, 30, 0, 1)->m_done);
    EXPECT_EQ(BaseSaves(), std::vector<LONG>(5, -18));
    Apply(238, 30, 0, 1);
    EXPECT_EQ(BaseSaves(), std::vector<LONG>(5, -20)) << "held at the limit";
}

TEST_F(ExpansionModifierTest, AllSavingThrowsAddedForAPassGoIntoTheBonusesAsTheSingleSaves) {
    // Each case: the amount, what every bonus save holds after two of them
    // (as the single save opcodes would leave it).
    const std::pair<LONG, SHORT> aCases[] = {{3, -6}, {-2, 4}, {0x10003, -6}, {0xFFFF, 2}};
    // No mark limits opcode 238 here, so two applications add up: an amount of 3 gives -3 - 3 =
    // -6. The high bits are dropped, so 0x10003 acts as 3 and 0xFFFF as -1, which leaves +2.
    for (const auto& c : aCases) {
        CDerivedStats& cBonus = m_pSprite->m_bonusStats;
        cBonus.m_nSaveVSDeath = cBonus.m_nSaveVSWands = cBonus.m_nSaveVSPoly = cBonus.m_nSaveVSBreath =
            cBonus.m_nSaveVSSpell = 0;
        for (int i = 0; i < 2; i++) EXPECT_FALSE(Apply(238, c.first)->m_done);
        EXPECT_EQ((VS{cBonus.m_nSaveVSDeath, cBonus.m_nSaveVSWands, cBonus.m_nSaveVSPoly, cBonus.m_nSaveVSBreath,
                      cBonus.m_nSaveVSSpell}),
                  VS(5, c.second))
            << c.first;
        // The same through the single opcodes, 33 to 37.
        SHORT CDerivedStatsTemplate::* const apSaves[] = {
            &CDerivedStatsTemplate::m_nSaveVSDeath, &CDerivedStatsTemplate::m_nSaveVSWands,
            &CDerivedStatsTemplate::m_nSaveVSPoly, &CDerivedStatsTemplate::m_nSaveVSBreath,
            &CDerivedStatsTemplate::m_nSaveVSSpell};
        // Each save is zeroed first because the two 238 effects above left their sum in it;
        // without that, an amount of 3 would end at -12 rather than -6.
        for (int i = 0; i < 5; i++) {
            cBonus.*apSaves[i] = 0;
            for (int j = 0; j < 2; j++) Apply(static_cast<WORD>(33 + i), c.first);
            EXPECT_EQ(cBonus.*apSaves[i], c.second) << "opcode " << 33 + i << " with " << c.first;
        }
    }
}

TEST_F(ExpansionModifierTest, AModeThatIsNoneEndsTheEffectChangingNothing) {
    NewPass();
    EXPECT_TRUE(Apply(238, 5, 7)->m_done);
    EXPECT_EQ(Saves(), VS(5, 10));
}

TEST_F(ExpansionModifierTest, SlowPoisonStretchesTheRunningPoisonAndLeavesItForAFactorBelowOne) {
    CPersistentEffectPoison* pPoison = new CPersistentEffectPoison();
    pPoison->m_nPeriod = 1;
    pPoison->m_nAmount = 3;
    pPoison->m_nRemaining = 30;
    Stats().m_cPersistentEffects.AddEntry(pPoison);
    // This second poison differs from the first in being done already, which must keep it from
    // being slowed.
    CPersistentEffectPoison* pCured = new CPersistentEffectPoison();
    pCured->m_nPeriod = 1;
    pCured->m_nAmount = 3;
    pCured->m_bDone = TRUE;
    Stats().m_cPersistentEffects.AddEntry(pCured);

    // These factors run before the valid one, while the poison still has its starting values. The
    // effect ends either way, so only the untouched fields show that the factor was refused.
    for (LONG nFactor : {0, -3}) {
        EXPECT_TRUE(Apply(239, nFactor)->m_done);
        EXPECT_EQ(pPoison->m_nPeriod, 1) << nFactor;
        EXPECT_EQ(pPoison->m_nAmount, 3);
    }
    // The period is multiplied and the other two are divided in whole numbers: period 1 * 2 = 2,
    // amount 3 / 2 = 1, remaining 30 / 2 = 15.
    EXPECT_TRUE(Apply(239, 2)->m_done);
    EXPECT_EQ(pPoison->m_nPeriod, 2);
    EXPECT_EQ(pPoison->m_nAmount, 1);
    EXPECT_EQ(pPoison->m_nRemaining, 15);
    EXPECT_EQ(pCured->m_nAmount, 3) << "a cured poison is left";
}

}  // namespace
