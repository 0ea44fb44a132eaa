// The shared helpers of the expansion's effects and projectiles: geometry,
// the damage bonus by type, the colour fade record and the sneak attack
// figures.
#include <memory>

#include "effects/DamageTypes.h"
#include "effects/EffectsTestSupport.h"
#include "effects/QuorvelMisc.h"

namespace {

// Adds nothing of its own; it gives these tests their own suite name over the shared creature and
// effect setup.
class QuorvelMiscTest : public EffectsTest {};

TEST_F(QuorvelMiscTest, PointsAlongAVectorAndDirectionSteps) {
    struct SCase {
        POINT ptStart;
        LONG dx, dy, nDistance;
        POINT ptExpected;
    };
    const SCase aCases[] = {
        {{0, 0}, 3, 4, 10, {6, 8}},     {{5, 7}, 0, 0, 10, {5, 7}},    {{5, 7}, 3, 4, 0, {5, 7}},
        {{0, 0}, -3, -4, 10, {-6, -8}}, {{10, 10}, 1, 1, 3, {12, 12}},
    };
    // The vector only gives the direction: (3, 4) has length 5, so a distance of 10 doubles it to
    // (6, 8). For (1, 1) by 3 each axis gets about 2.12, and 12.12 becomes 12. A vector without
    // length must return the start and not divide by zero.
    for (const SCase& c : aCases) {
        const POINT pt = GetPointAlongVector(c.ptStart, c.dx, c.dy, c.nDistance);
        EXPECT_EQ(pt.x, c.ptExpected.x) << c.dx << "," << c.dy << " by " << c.nDistance;
        EXPECT_EQ(pt.y, c.ptExpected.y) << c.dx << "," << c.dy << " by " << c.nDistance;
    }
    // Facing 0 points down the screen and 8 up, while 3 steps to the left and 13 to the right.
    EXPECT_EQ(GetDirectionOffset(0).y, 20);
    EXPECT_EQ(GetDirectionOffset(3).x, -25);
    EXPECT_EQ(GetDirectionOffset(8).y, -20);
    EXPECT_EQ(GetDirectionOffset(13).x, 25);
}

TEST_F(QuorvelMiscTest, DamageIsRaisedByTheDealersBonusForItsType) {
    struct SCase {
        LONG nType;
        int nSlot;
        SHORT nBonus;
        LONG nExpected;
    };
    // Fire slot 0, crushing 8 (with 0x8000000), magic 4 (with 0x10000000).
    const SCase aCases[] = {
        {DamageTypes::TYPE_FIRE, 0, 50, 18},
        {DamageTypes::TYPE_FIRE, 0, 0, 10},
        {DamageTypes::TYPE_COLD, 0, 50, 10},
        {DamageTypes::TYPE_CRUSHING, 8, 100, 26},
        {0x8000000, 8, 100, 26},
        {0x10000000, 4, -50, 2},
        {DamageTypes::TYPE_MISSILE, 9, 25, 14},
    };
    // The bonus is a percentage of 16, not of the starting 10: 50 adds 8 for 18, 100 adds 16 for
    // 26, -50 takes 8 away for 2, and 25 adds 4 for 14.
    for (const SCase& c : aCases) {
        CDerivedStats& s = m_pSprite->m_derivedStats;
        // All slots are cleared first, so a bonus from the case before cannot leak in. The cold
        // case relies on this, as it expects the fire slot to be ignored.
        for (SHORT& n : s.m_anDamageMods) n = 0;
        s.m_anDamageMods[c.nSlot] = c.nBonus;
        std::unique_ptr<CGameEffect> p(CreateDamageEffect(m_pSprite, c.nType, 2, 6, 10, 3, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_effectAmount, c.nExpected) << std::hex << c.nType;
        EXPECT_EQ(p->m_sourceId, m_pSprite->GetId());
    }
    // Only damage effects are touched.
    m_pSprite->m_derivedStats.m_anDamageMods[0] = 50;
    // The type and the bonus would both apply here; the opcode 13 alone must keep the amount at
    // 10.
    CProbeEffect cOther(13);
    cOther.m_dwFlags = DamageTypes::TYPE_FIRE;
    cOther.m_effectAmount = 10;
    AdjustDamageByTypeBonus(m_pSprite, &cOther);
    EXPECT_EQ(cOther.m_effectAmount, 10);
}

TEST_F(QuorvelMiscTest, AColourFadePacksItsColourAndPeriod) {
    std::unique_ptr<CGameEffect> p(CreateColorFadeEffect(215, 140, 70, 30));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_effectId, 232u);
    // The lowest byte stays free, and the three colours follow in argument order from bit 8
    // upwards.
    EXPECT_EQ(static_cast<DWORD>(p->m_effectAmount), (215u << 8) | (140u << 16) | (70u << 24));
    EXPECT_EQ(static_cast<DWORD>(p->m_dwFlags), 30u << 16);
    EXPECT_EQ(p->m_durationType, CGameEffect::TIMING_PERMANENT);
    // No source was passed in, and -1 stands for none.
    EXPECT_EQ(p->m_sourceId, -1);
}

TEST_F(QuorvelMiscTest, SneakAttackFiguresFollowTheThiefLevel) {
    struct SCase {
        BYTE nClass, nLevel;
        LONG nDice, nModifier;
    };
    // Class 4 is the thief; class 2 the fighter.
    for (const SCase& c :
         {SCase{4, 1, 1, 0}, SCase{4, 4, 2, 0}, SCase{4, 5, 2, -1}, SCase{4, 8, 3, -1}, SCase{2, 8, 0, 0}}) {
        m_pSprite->m_typeAI.m_nClass = c.nClass;
        // The fighter sets no level, so the stats still hold the thief level 8 of the case before.
        // Its zeros therefore have to come from the class.
        if (c.nClass == 4) m_pSprite->m_derivedStats.SetClassLevel(c.nClass, 4, c.nLevel);
        EXPECT_EQ(GetSneakAttackDiceCount(m_pSprite), c.nDice) << int(c.nClass) << "/" << int(c.nLevel);
        EXPECT_EQ(GetSneakAttackEffectModifier(m_pSprite), c.nModifier) << int(c.nClass) << "/" << int(c.nLevel);
    }
}

}  // namespace
