// The expansion's granted abilities and state flags: set on every pass while
// their effects last, gone with them.
#include <gtest/gtest.h>

#include "EffectPassSupport.h"
#include "effects/GameEffectClasses.h"
#include "rules/DerivedStats.h"

namespace {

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
    const SCase aCases[] = {
        {282, 0, 0x1000}, {287, 0, 0x4000},   {288, 0, 0x40000}, {288, 7, 0x2000000},
        {288, 8, 0},      {288, -1, 0},       {268, 0, 0x10},    {274, 0, 0x400},
    };
    for (const SCase& c : aCases) {
        Give(Timed(c.nOpcode, 0, c.nParam2, 2));
        Evaluate(m_pSprite);
        EXPECT_EQ(Flags(), c.nFlag) << c.nOpcode << " " << c.nParam2;
        EXPECT_EQ(Count(c.nOpcode), 1) << "it stays";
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
    std::unique_ptr<CGameEffect> pCopy(p->Copy());
    EXPECT_TRUE(pCopy->m_firstCall) << "a new effect object adds it again";
    std::unique_ptr<CGameEffect> pRemove(ApplyOnce(Timed(275, 0, 0, 0)));
    EXPECT_TRUE(pRemove->m_done);
}

TEST_F(ExpansionStateTest, DeactivationAndAMovementModeThatIsNone) {
    std::unique_ptr<CGameEffect> p(ApplyOnce(Timed(260, 0, 0, 60)));
    EXPECT_FALSE(p->m_done);
    EXPECT_NE(m_pSprite->GetDeactivated(), 0);
    std::unique_ptr<CGameEffect> q(ApplyOnce(Timed(266, 50, 3, 60)));
    EXPECT_TRUE(q->m_done);
}

}  // namespace
