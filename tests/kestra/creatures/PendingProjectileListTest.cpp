// Tests of the projectiles a creature sends back to the sources of effects:
// grouping by type and first source, the cost, the hold, a source gone, and
// the flush every 25 running ticks.
#include <gtest/gtest.h>

#include "CreatureWalkTestSupport.h"
#include "effects/GameEffect.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "projectiles/Projectile.h"

namespace {

// A projectile fired from the list, as the payload it delivered shows it.
// The tests use projectile types that deliver at once (indexes 18, 38, 42
// and 43: types without a class of their own), so that what was fired is on
// the message queue after the flush.
struct SFired {
    WORD m_nType;
    LONG m_nCasterId;
    LONG m_nTargetId;
    LONG m_nEffects;
};

class PendingProjectileListTest : public CreatureAreaTest {
public:
    void SetUp() override {
        CreatureAreaTest::SetUp();
        m_pOwner = Placed(Centre(10, 10));
    }
    // Every payload delivered since the last call is taken off the message
    // queue (so it never runs) and added to the fired list, oldest first.
    const std::vector<SFired>& Fired() {
        CPtrList& l = g_pKestraTalvik->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            const POSITION posAt = pos;
            CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
            CMessageAddEffectBatch* pList = dynamic_cast<CMessageAddEffectBatch*>(pMessage);
            if (pList == nullptr) continue;
            const CMessageAddEffect* pFirst = pList->m_lMessages.IsEmpty() ? nullptr : pList->m_lMessages.GetHead();
            const WORD nType = pFirst != nullptr && pFirst->m_pEffect != nullptr
                                   ? static_cast<WORD>(pFirst->m_pEffect->m_projectileType)
                                   : 0xFFFF;
            m_aFired.push_back({nType, pList->m_sourceId, pList->m_targetId,
                                static_cast<LONG>(pList->m_lMessages.GetCount())});
            l.RemoveAt(posAt);
            delete pMessage;
        }
        return m_aFired;
    }
    std::vector<SFired> m_aFired;
    static CGameEffect* Effect(DWORD nProjectile, LONG nSource, DWORD nOpcode = 12) {
        CGameEffect* p = new CGameEffect();
        p->m_effectId = nOpcode;
        p->m_projectileType = nProjectile;
        p->m_sourceId = nSource;
        return p;
    }
    CWalker* m_pOwner = nullptr;
};

TEST_F(PendingProjectileListTest, EffectsTravelTogetherByTypeAndFirstSourceInTheOrderAdded) {
    CWalker* pA = Placed(Centre(20, 3));
    CWalker* pB = Placed(Centre(30, 3));
    CPendingProjectileList& l = m_pOwner->m_pendingProjectiles;
    l.AddEffect(Effect(18, pA->m_id), 0, 0, m_pOwner, 0);
    l.AddEffect(Effect(18, pA->m_id), 0, 0, m_pOwner, 0);
    l.AddEffect(Effect(18, pB->m_id), 0, 0, m_pOwner, 0);
    l.AddEffect(Effect(38, pA->m_id), 0, 0, m_pOwner, 0);
    l.AddEffect(nullptr, 0, 0, m_pOwner, 0);
    EXPECT_EQ(l.GetCount(), 3);
    l.Flush(m_pOwner);
    EXPECT_TRUE(l.IsEmpty());
    const std::vector<SFired>& a = Fired();
    ASSERT_EQ(a.size(), 3u);
    struct SExpected {
        WORD nType;
        LONG nTarget;
        LONG nEffects;
    };
    const SExpected aExpected[] = {{18, pA->m_id, 2}, {18, pB->m_id, 1}, {38, pA->m_id, 1}};
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].m_nType, aExpected[i].nType) << i;
        EXPECT_EQ(a[i].m_nTargetId, aExpected[i].nTarget) << i;
        EXPECT_EQ(a[i].m_nEffects, aExpected[i].nEffects) << i;
        EXPECT_EQ(a[i].m_nCasterId, m_pOwner->m_id) << i;
    }
}

TEST_F(PendingProjectileListTest, TheCostIsPaidOncePerEntryAndAHeldEntryFiresNothing) {
    CWalker* pSource = Placed(Centre(20, 3));
    const DWORD nCostOpcode = 200;
    m_pOwner->m_timedEffects.AddTail(Effect(0, -1, nCostOpcode));
    m_pOwner->m_equippedEffects.AddTail(Effect(0, -1, nCostOpcode));
    m_pOwner->m_timedEffects.AddTail(Effect(0, -1, 13));
    for (CGameEffect* p : {m_pOwner->m_timedEffects.GetHead(), m_pOwner->m_equippedEffects.GetHead(),
                           m_pOwner->m_timedEffects.GetTail()}) {
        p->m_effectAmount = 10;
    }
    CPendingProjectileList& l = m_pOwner->m_pendingProjectiles;
    l.AddEffect(Effect(18, pSource->m_id), 3, nCostOpcode, m_pOwner, 0);
    l.AddEffect(Effect(42, pSource->m_id), 3, nCostOpcode, m_pOwner, 1);
    l.AddEffect(Effect(43, pSource->m_id), 0, nCostOpcode, m_pOwner, 0);
    m_pOwner->m_bEvaluateEffects = FALSE;
    l.Flush(m_pOwner);
    EXPECT_EQ(m_pOwner->m_timedEffects.GetHead()->m_effectAmount, 4);
    EXPECT_EQ(m_pOwner->m_equippedEffects.GetHead()->m_effectAmount, 4);
    EXPECT_EQ(m_pOwner->m_timedEffects.GetTail()->m_effectAmount, 10) << "another opcode";
    EXPECT_TRUE(m_pOwner->m_bEvaluateEffects);
    const std::vector<SFired>& a = Fired();
    ASSERT_EQ(a.size(), 2u) << "the held one is not fired";
    EXPECT_EQ(a[0].m_nType, 18);
    EXPECT_EQ(a[1].m_nType, 43);
}

TEST_F(PendingProjectileListTest, ASourceGoneFromTheRegistryFiresNothingAndTheListEmpties) {
    CPendingProjectileList& l = m_pOwner->m_pendingProjectiles;
    l.AddEffect(Effect(18, 0x7FFF0000), 0, 0, m_pOwner, 0);
    l.Flush(m_pOwner);
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_TRUE(Fired().empty());
}

TEST_F(PendingProjectileListTest, TheTickFlushesAtItsFirstRunningTickAndThenEveryTwentyFive) {
    CWalker* pSource = Placed(Centre(20, 3));
    std::vector<int> aFiredAt;
    for (int i = 0; i < 60; i++) {
        m_pOwner->m_pendingProjectiles.AddEffect(Effect(18, pSource->m_id), 0, 0, m_pOwner, 0);
        const size_t nBefore = Fired().size();
        Tick(m_pOwner);
        if (Fired().size() > nBefore) aFiredAt.push_back(i);
    }
    EXPECT_EQ(aFiredAt, (std::vector<int>{0, 25, 50}));
    // While the clock stands nothing leaves.
    Game()->m_worldTime.m_active = FALSE;
    const size_t nBefore = Fired().size();
    for (int i = 0; i < 30; i++) Tick(m_pOwner);
    EXPECT_EQ(Fired().size(), nBefore);
}

}  // namespace
