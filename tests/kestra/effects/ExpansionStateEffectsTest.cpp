// The expansion's granted abilities and state flags: set on every pass while
// their effects last, gone with them.
#include <gtest/gtest.h>

#include "EffectPassSupport.h"
#include "effects/GameEffectClasses.h"
#include "effects/PersistentEffects.h"
#include "rules/DerivedStats.h"

namespace {

// Tests of how long something lasts use Give, Evaluate and Seconds, so that the lists run and
// expire. Tests of a single application use ApplyOnce and look at the returned effect.
class ExpansionStateTest : public EffectPassTest {
protected:
    DWORD Flags() { return m_pSprite->m_derivedStats.m_dwExpansionStateFlags; }
};

TEST_F(ExpansionStateTest, EachFlagLastsAsLongAsItsEffect) {
    struct SCase {
        WORD nOpcode;
        LONG nParam2;
        DWORD nFlag;
    };
    // For opcode 288 parameter 2 picks the bit, counted up from 0x40000: 7 gives 0x40000 << 7 =
    // 0x2000000. Values outside 0 to 7 set no flag, yet the effect still stays for its time.
    const SCase aCases[] = {
        {282, 0, 0x1000}, {287, 0, 0x4000},   {288, 0, 0x40000}, {288, 7, 0x2000000},
        {288, 8, 0},      {288, -1, 0},       {268, 0, 0x10},    {274, 0, 0x400},
    };
    for (const SCase& c : aCases) {
        Give(Timed(c.nOpcode, 0, c.nParam2, 2));
        Evaluate(m_pSprite);
        EXPECT_EQ(Flags(), c.nFlag) << c.nOpcode << " " << c.nParam2;
        EXPECT_EQ(Count(c.nOpcode), 1) << "it stays";
        // Three seconds pass the duration of two, so the next pass removes the effect and starts
        // the flags from zero. Each case thus begins without the flag of the one before.
        Seconds(3);
        Evaluate(m_pSprite);
        EXPECT_EQ(Flags(), 0u) << c.nOpcode;
        EXPECT_EQ(Count(c.nOpcode), 0);
    }
}

TEST_F(ExpansionStateTest, AGrantDoesItsOnceOnlyWorkOnceAndTheRemovalEnds) {
    std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(269, 0, 0, 60)));
    EXPECT_FALSE(p->m_firstCall) << "the spell is added on the first application only";
    EXPECT_FALSE(p->m_done);
    EXPECT_EQ(Flags(), 0x20u);
    // Copy does not carry over the spent first call, so a copied grant does its once-only work
    // again when applied.
    std::unique_ptr<CGameEffect> pCopy(p->Copy());
    EXPECT_TRUE(pCopy->m_firstCall) << "a new effect object adds it again";
    std::unique_ptr<CGameEffect> pRemove(ApplyOnce(Timed(275, 0, 0, 0)));
    EXPECT_TRUE(pRemove->m_done);
}

// Deactivation itself needs an area (the replacement effects' tests).
TEST_F(ExpansionStateTest, DeactivationAndAMovementModeThatIsNone) {
    std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(260, 0, 0, 60)));
    EXPECT_FALSE(p->m_done);
    // Mode 3 is not one that opcode 266 knows, so the effect ends at once despite its duration of
    // 60.
    std::unique_ptr<CGameEffect> q(ApplyOnce(Timed(266, 50, 3, 60)));
    EXPECT_TRUE(q->m_done);
}

}  // namespace

namespace {

using ExpansionVisualTest = ExpansionStateTest;

TEST_F(ExpansionVisualTest, AStateOverlayStaysOnWhileItsEffectLastsAndOverlaySphereRefusesEverything) {
    Give(Timed(242, 0, 3, 2));
    Evaluate(m_pSprite);
    EXPECT_TRUE(m_pSprite->GetOverlayState(3));
    std::vector<CMessage*> a = Posted(67);
    ASSERT_FALSE(a.empty()) << "the other players switch it on too";
    // Unlike the immunity of opcode 261, which a forced effect gets past, the sphere refuses both
    // calls. It must be in force from the pass above before they are tried.
    m_pSprite->AddEffect(Make(Timed(142, 0, 3, 10)), 1, FALSE, TRUE);
    m_pSprite->AddEffect(Make(Timed(142, 0, 3, 10)), 1, TRUE, TRUE);
    EXPECT_EQ(Count(142), 0) << "refused whatever its opcode, forced or not";
    Seconds(3);
    Evaluate(m_pSprite);
    EXPECT_FALSE(m_pSprite->GetOverlayState(3));
}

TEST_F(ExpansionVisualTest, AnOverlayNumberOutsideTheFourteenEndsTheEffectSettingNothing) {
    // Valid numbers run from 0 to 13. The three cases are the first one past the end, a negative
    // one and a very large one, none of which may be used as an index.
    for (LONG k : {14, -1, 0x7FFFFFFF}) {
        std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(242, 0, k, 60)));
        EXPECT_TRUE(p->m_done) << k;
    }
    for (int i = 0; i < 15; i++) EXPECT_EQ(m_pSprite->m_derivedStats.m_anExtraFlagWords[i], 0) << i;
    EXPECT_TRUE(Posted(67).empty());
}

TEST_F(ExpansionVisualTest, AColorFadeTintsTheWholeCreatureOverItsPeriod) {
    // The effect itself ends at once and leaves a persistent fade on the creature to do the work.
    // From 0x00FF8000 the second lowest byte, 0x80, becomes the first base value and the next,
    // 0xFF, the second. The steps, 0x20, come from the third byte of 0x00200000.
    std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(232, 0x00FF8000, 0x00200000, 0, 1)));
    EXPECT_TRUE(p->m_done);
    EXPECT_TRUE(m_pSprite->m_clearColorEffectsRequested);
    ASSERT_EQ(m_pSprite->m_persistentEffects.GetCount(), 1);
    const CPersistentEffectColorFade* pFade =
        static_cast<const CPersistentEffectColorFade*>(m_pSprite->m_persistentEffects.GetHead());
    EXPECT_EQ(pFade->m_nMode, 3);
    EXPECT_EQ(pFade->m_anBase[0], 0x80);
    EXPECT_EQ(pFade->m_anBase[1], 0xFF);
    EXPECT_EQ(pFade->m_anBase[2], 0x00);
    EXPECT_EQ(pFade->m_nFadeSteps, 0x20);
    EXPECT_TRUE(pFade->m_bClearAtEnd);
}

TEST_F(ExpansionVisualTest, AProjectileEffectOutsideAnyAreaDoesNothing) {
    // The creature is in no area here, so the effect must end without posting a projectile
    // message.
    std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(233, 0, 21, 0, 1)));
    EXPECT_TRUE(p->m_done);
    EXPECT_TRUE(Posted(26).empty());
}

}  // namespace
