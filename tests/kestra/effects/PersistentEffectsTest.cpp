// The persistent entries effects leave on a creature: burns, colour fades,
// and damage or healing every period.
#include <climits>
#include <memory>

#include "EffectsTestSupport.h"
#include "WinRandom.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"

namespace {

using PersistentEffectsTest = EffectsTest;

// Seeds the generator so that the next burn takes nSteps steps.
void SeedForSteps(int nSteps) {
    // A burn draws WinRand() % 6 + 4 steps, so nSteps must be from 4 to 9; with another number the
    // loop finds no seed and does not end. Trying a seed uses up its first number, hence the
    // second WinSrand with the same seed. Create the burn right after this call, before something
    // else draws.
    for (unsigned nSeed = 1;; nSeed++) {
        WinSrand(nSeed);
        if (WinRand() % 6 + 4 == nSteps) {
            WinSrand(nSeed);
            return;
        }
    }
}

// The shown values are read before each update. They fall by 22 from 255, so the eighth is 255 - 7
// * 22 = 101. A step lasts two updates: the four steps are used up after eight, and only the ninth
// update marks the entry expired and sets the final brightness.
TEST_F(PersistentEffectsTest, AFireDeathOfFourStepsEndsDarkOnItsNinthUpdate) {
    SeedForSteps(4);
    CPersistentEffectFireDeath cBurn;
    std::vector<int> aShown;
    for (int i = 0; i < 8; i++) {
        aShown.push_back(cBurn.m_nBrightness);
        cBurn.Update(m_pSprite, 1);
        EXPECT_FALSE(cBurn.m_bExpired) << "update " << i + 1;
    }
    EXPECT_EQ(aShown, (std::vector<int>{255, 233, 211, 189, 167, 145, 123, 101}));
    EXPECT_EQ(cBurn.m_nBrightnessStep, 22);
    EXPECT_EQ(cBurn.m_nSteps, 0);
    EXPECT_EQ(m_pSprite->m_nSequence, 5) << "the creature shows its death";

    // A clone in mid-burn goes on from where it stands.
    SeedForSteps(4);
    CPersistentEffectFireDeath cHalf;
    for (int i = 0; i < 4; i++) cHalf.Update(m_pSprite, 1);
    std::unique_ptr<CPersistentEffect> pClone(cHalf.Clone());
    auto* pBurn = static_cast<CPersistentEffectBurn*>(pClone.get());
    // After four updates the brightness is 255 - 4 * 22 = 167 and two of the four steps are left.
    // The clone must take over both; starting afresh it would show 255.
    EXPECT_EQ(pBurn->m_nBrightness, 167);
    EXPECT_EQ(pBurn->m_nSteps, 2);
    for (int i = 0; i < 4; i++) pClone->Update(m_pSprite, 1);
    EXPECT_FALSE(pClone->m_bExpired);

    cBurn.Update(m_pSprite, 1);
    EXPECT_TRUE(cBurn.m_bExpired);
    EXPECT_EQ(cBurn.m_nBrightness, CPersistentEffectBurn::BRIGHTNESS_END);
}

TEST_F(PersistentEffectsTest, AColourFadeEndsAfterItsSteps) {
    CPersistentEffectColorFade cFade;
    cFade.m_nMode = 1;
    cFade.m_nFadeSteps = 4;
    const BYTE aBase[3] = {100, 50, 0};
    memcpy(cFade.m_anBase, aBase, 3);
    for (int i = 0; i < 3; i++) {
        cFade.Update(m_pSprite, 1);
        EXPECT_FALSE(cFade.m_bExpired) << i;
    }
    EXPECT_EQ(cFade.m_anCurrent[0], 75);
    // The colour rises from zero in whole amounts per step: 50 / 4 is 12, and three steps make 36.
    // Multiplying before dividing would give 37. For 100 it is 25 a step, so 75.
    EXPECT_EQ(cFade.m_anCurrent[1], 36);
    EXPECT_EQ(cFade.m_anCurrent[2], 0);
    cFade.Update(m_pSprite, 1);
    EXPECT_TRUE(cFade.m_bExpired);

    CPersistentEffectColorFade cNoSteps;
    cNoSteps.Update(m_pSprite, 1);
    cNoSteps.Update(m_pSprite, 1);
    EXPECT_TRUE(cNoSteps.m_bExpired) << "no steps count as one";
}

// Drives the periodic entries by hand with chosen numbers of ticks and reads back the effects they
// give. A CGivenCreature takes the place of the base fixture's creature, so those effects can be
// collected. Poison() fills an entry, Update() lets ticks pass, and Amounts() checks the effects,
// returns their amounts and clears them. Call Amounts() after each Update() whose result matters,
// or the next call returns both together.
class DamageOverTimeTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        m_pSprite = new CGivenCreature();
        EXPECT_EQ(Objects().Add(&m_pSprite->m_id, m_pSprite), CGameObjectArray::SUCCESS);
    }
    // The amounts of the effects the creature was given, and forgets them.
    std::vector<LONG> Amounts(DWORD nOpcode, LONG nParam2) {
        std::vector<LONG> a;
        for (CGameEffect* p : Given(m_pSprite)) {
            EXPECT_EQ(p->m_effectId, nOpcode);
            EXPECT_EQ(p->m_dwFlags, nParam2);
            EXPECT_EQ(p->m_sourceId, 33);
            // The spell or item the entry's effect came with goes on with
            // every period's effect, for the harm's line to name.
            EXPECT_STREQ(static_cast<LPCSTR>(p->m_sourceRes.GetResRefString()), "QVENOM");
            EXPECT_EQ(p->m_durationType, 0u);
            EXPECT_TRUE(nOpcode == 12 ? dynamic_cast<CGameEffectDamage*>(p) != nullptr
                                      : dynamic_cast<CGameEffectHeal*>(p) != nullptr)
                << "the class of its opcode";
            a.push_back(p->m_effectAmount);
        }
        while (!m_pSprite->m_timedEffects.IsEmpty()) delete static_cast<CGameEffect*>(m_pSprite->m_timedEffects.RemoveHead());
        return a;
    }
    // Fills an entry of any kind derived from CPersistentEffectDamageOverTime, not just poison.
    // The source 33 and QVENOM are the values Amounts() expects to find on each effect.
    static void Poison(CPersistentEffectDamageOverTime& c, SHORT nKind, SHORT nPeriod, SHORT nAmount, LONG nRemaining) {
        c.m_nKind = nKind;
        c.m_nPeriod = nPeriod;
        c.m_nAmount = nAmount;
        c.m_nRemaining = nRemaining;
        c.m_sourceId = 33;
        c.m_sourceRes = CResRef("QVENOM");
    }
};

// A period counts 15 ticks for each unit, so a period of 2 is 30 ticks: nothing after 15, one harm
// of 3 after 30. An update of 45 gives one harm and keeps 15 ticks, so the next 15 complete
// another period.
TEST_F(DamageOverTimeTest, PoisonHurtsEveryPeriodAndCarriesTheRestOfASkip) {
    CPersistentEffectPoison cPoison;
    Poison(cPoison, 2, 2, 3, 1000);
    cPoison.Update(m_pSprite, 15);
    EXPECT_TRUE(Amounts(12, 0x200000).empty());
    cPoison.Update(m_pSprite, 15);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{3}));

    CPersistentEffectPoison cSkip;
    Poison(cSkip, 2, 2, 3, 1000);
    cSkip.Update(m_pSprite, 45);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{3}));
    EXPECT_EQ(cSkip.m_nAccumulated, 15);
    cSkip.Update(m_pSprite, 15);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{3}));

    CPersistentEffectRegeneration cHeal;
    Poison(cHeal, 3, 1, 2, 1000);
    cHeal.Update(m_pSprite, 45);
    // 45 ticks hold three periods of 15, and their healing comes as one effect of 3 * 2 = 6
    // instead of three effects of 2.
    EXPECT_EQ(Amounts(17, 0), (std::vector<LONG>{6}));
}

TEST_F(DamageOverTimeTest, TheEntryEndsWhenItsTicksRunOutOrItCannotCount) {
    CPersistentEffectPoison cShort;
    // 20 ticks remain but a period needs 30. The update of 30 counts only those 20, so no harm is
    // done, and the entry expires on the update after that.
    Poison(cShort, 2, 2, 3, 20);
    cShort.Update(m_pSprite, 30);
    EXPECT_EQ(cShort.m_nAccumulated, 20) << "only the ticks it had left count";
    EXPECT_FALSE(cShort.m_bExpired);
    cShort.Update(m_pSprite, 30);
    EXPECT_TRUE(cShort.m_bExpired);
    EXPECT_TRUE(Amounts(12, 0x200000).empty());

    // A period of no length, from an effect's parameter, ends the entry.
    for (SHORT nPeriod : {0, -3}) {
        CPersistentEffectDisease cDisease;
        Poison(cDisease, 2, nPeriod, 3, 100);
        cDisease.Update(m_pSprite, 15);
        EXPECT_TRUE(cDisease.m_bExpired) << nPeriod;
    }

    // One point a period up to the cap; no cap ends it.
    CPersistentEffectPoison cCapped;
    // Kind 0 ignores the amount of 9 and gives one point a period. 75 ticks are five periods, but
    // the cap of 2 holds the harm at 2. m_bUnlimited keeps the entry alive although its remaining
    // time is 0.
    Poison(cCapped, 0, 1, 9, 0);
    cCapped.m_bUnlimited = 1;
    cCapped.m_nCap = 2;
    cCapped.Update(m_pSprite, 75);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{2}));
    cCapped.m_nCap = 0;
    cCapped.Update(m_pSprite, 15);
    EXPECT_TRUE(cCapped.m_bExpired);
    EXPECT_TRUE(Amounts(12, 0x200000).empty());

    // Any number of ticks at once.
    CPersistentEffectPoison cHuge;
    Poison(cHuge, 2, 1, SHRT_MAX, 0);
    cHuge.m_bUnlimited = 1;
    // INT_MAX / 15 periods of 32767 points are far more than a LONG can hold, so the sum has to
    // stop at INT_MAX instead of wrapping round.
    cHuge.Update(m_pSprite, INT_MAX);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{INT_MAX}));
    // A negative number of ticks gives nothing.
    cHuge.Update(m_pSprite, -5);
    EXPECT_TRUE(Amounts(12, 0x200000).empty());
}

TEST_F(DamageOverTimeTest, CuringPoisonEndsPoisonButNotDisease) {
    CPersistentEffectList cList;
    CPersistentEffectPoison* pPoison = new CPersistentEffectPoison();
    Poison(*pPoison, 2, 1, 1, 1000);
    CPersistentEffectDisease* pDisease = new CPersistentEffectDisease();
    Poison(*pDisease, 2, 1, 1, 1000);
    cList.AddEntry(pPoison);
    cList.AddEntry(pDisease);
    // This only marks the poison; the entry leaves the list in the AIUpdate that follows. The
    // single amount of 1 below shows that the marked poison did no harm in that pass, while the
    // disease completed its period of 15 ticks.
    cList.MarkDoneByType(CPersistentEffectPoison::TYPE);
    cList.AIUpdate(m_pSprite, 15);
    ASSERT_EQ(cList.GetCount(), 1);
    EXPECT_EQ(cList.GetHead(), pDisease);
    EXPECT_EQ(Amounts(12, 0x200000), (std::vector<LONG>{1}));

    CPersistentEffectList cCopy(cList);
    auto* pCopy = static_cast<CPersistentEffectDamageOverTime*>(cCopy.GetHead());
    // Copying the list clones its entries, so the copy can run on without touching the original.
    EXPECT_NE(pCopy, pDisease);
    EXPECT_EQ(pCopy->m_nAmount, 1) << "a clone keeps its amount per period";
    EXPECT_EQ(pCopy->m_nType, CPersistentEffectDisease::TYPE);
}

}  // namespace
