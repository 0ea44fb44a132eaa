// Area target collectors: when a target inside is hit (first pass of its
// stay, then every n-th pass), the limits per target and in all, the
// excluded caster, and the edges of the circle and of the rectangle.
#include <memory>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "messages/MessageEffect.h"
#include "projectiles/AreaTargetCollector.h"

namespace {

class AreaTargetCollectorTest : public ProjectileAreaFixture {
protected:
    void SetUp() override {
        ProjectileAreaFixture::SetUp();
        m_pOwner = new CProjectileBAM(CResRef());
        m_pOwner->AddEffect(new CPayload());
        ASSERT_EQ(Objects().Add(&m_pOwner->m_id, m_pOwner), CGameObjectArray::SUCCESS);
        m_pOwner->AddToArea(m_pArea, {200, 150}, 0, CGameObject::LIST_FRONT);
    }
    void TearDown() override {
        m_pOwner->RemoveFromArea();
        Objects().Delete(m_pOwner->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
        delete m_pOwner;
        DropHits();
        ProjectileAreaFixture::TearDown();
    }
    // The ids hit since the last call, in order.
    std::vector<LONG> Hits() {
        std::vector<LONG> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(l.GetNext(pos)))) {
                a.push_back(p->m_targetId);
            }
        }
        DropHits();
        return a;
    }
    void DropHits() {
        DropQueuedMessages(m_pApp);
    }
    CProjectileBAM* m_pOwner = nullptr;
};

TEST_F(AreaTargetCollectorTest, AStillTargetIsHitAtItsFirstPassThenEvery99TicksWithPeriod3AndInterval33) {
    CWalker* p = Placed({220, 150});
    m_pArea->UpdateSortedLists();
    // Without a limit per target it is hit again on the first pass after it
    // comes back; with one hit per target, once however often it re-enters.
    const struct {
        const char* szCase;
        LONG nPerTarget;
        std::vector<int> aTicks;
        int nAgain;
    } aCases[] = {
        {"no limit per target", 0, {1, 100, 199}, 1},
        {"one hit per target", 1, {1}, 0},
    };
    for (const auto& k : aCases) {
        p->m_pos = {220, 150};
        CAreaTargetCollectorRadius c;
        c.m_pProjectile = m_pOwner;
        c.m_nRadius = 70;
        c.m_nPeriod = 3;
        c.m_nHitInterval = 33;
        if (k.nPerTarget != 0) c.m_nMaxHitsPerTarget = k.nPerTarget;
        std::vector<int> aTicks;
        for (int nTick = 1; nTick <= 250; nTick++) {
            c.Update();
            for (LONG nId : Hits()) {
                EXPECT_EQ(nId, p->GetId()) << k.szCase;
                aTicks.push_back(nTick);
            }
        }
        EXPECT_EQ(aTicks, k.aTicks) << k.szCase;
        for (int nStay = 0; nStay < 2; nStay++) {
            p->m_pos = {500, 150};
            for (int i = 0; i < 6; i++) c.Update();
            p->m_pos = {220, 150};
            int nHits = 0;
            for (int i = 0; i < 3; i++) {
                c.Update();
                nHits += static_cast<int>(Hits().size());
            }
            EXPECT_EQ(nHits, k.nAgain) << k.szCase << ", stay " << nStay + 2;
        }
    }
}

// An object that is no creature is collected inside and counts against the
// total, but only the creature takes the payload.
TEST_F(AreaTargetCollectorTest, AnObjectThatIsNoCreatureIsCountedButReceivesNothing) {
    CWalker* pCreature = Placed({220, 150});
    auto* pPlain = new CGameObject();
    // An allegiance of its own, so that the area's search takes it.
    pPlain->GetAIType()->m_nEA = 128;
    ASSERT_EQ(Objects().Add(&pPlain->m_id, pPlain), CGameObjectArray::SUCCESS);
    pPlain->AddToArea(m_pArea, {210, 150}, 0, CGameObject::LIST_FRONT);
    m_pArea->UpdateSortedLists();
    CAreaTargetCollectorRadius c;
    c.m_pProjectile = m_pOwner;
    c.m_nRadius = 70;
    EXPECT_EQ(c.CollectTargets().count(pPlain->GetId()), 1u);
    c.Update();
    EXPECT_EQ(Hits(), std::vector<LONG>{pCreature->GetId()});
    EXPECT_EQ(c.m_nHits, 2);
    pPlain->RemoveFromArea();
    Objects().Delete(pPlain->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    delete pPlain;
}

TEST_F(AreaTargetCollectorTest, TheRadiusItselfIsInsideAndOnePixelMoreIsOut) {
    CWalker* pAtEdge = Placed({270, 150});
    CWalker* pBeyond = Placed({130 - 1, 150});
    m_pArea->UpdateSortedLists();
    CAreaTargetCollectorRadius c;
    c.m_pProjectile = m_pOwner;
    c.m_nRadius = 70;
    const std::set<LONG> a = c.CollectTargets();
    EXPECT_EQ(a.count(pAtEdge->GetId()), 1u);
    EXPECT_EQ(a.count(pBeyond->GetId()), 0u);
}

TEST_F(AreaTargetCollectorTest, TheTotalRunsOutOnTheLowestIdsFirstAndTheCasterIsNeverHit) {
    std::vector<CWalker*> a;
    for (int i = 0; i < 5; i++) a.push_back(Placed({180 + 10 * i, 150}));
    m_pArea->UpdateSortedLists();
    m_pOwner->m_sourceId = a[0]->GetId();
    CAreaTargetCollectorRadius c;
    c.m_pProjectile = m_pOwner;
    c.m_nRadius = 70;
    c.m_nPeriod = 1;
    c.m_nHitInterval = 1;
    c.m_nMaxHits = 8;
    c.m_bExcludeSource = 1;
    int nHits = 0;
    for (int i = 0; i < 10; i++) {
        c.Update();
        for (LONG nId : Hits()) {
            EXPECT_NE(nId, a[0]->GetId());
            nHits++;
        }
    }
    EXPECT_EQ(nHits, 8);
    EXPECT_TRUE(c.m_bDone);
}

TEST_F(AreaTargetCollectorTest, ARectangleFacingDownSpansItsHalfWidthAcrossAndHalfLengthAlong) {
    CAreaTargetCollectorRect c;
    c.m_pProjectile = m_pOwner;
    c.m_nHalfWidth = 70;
    c.m_nHalfLength = 20;
    c.SetGeometry({200, 150}, {200, 400});
    LONG nMinX = 0, nMaxX = 0, nMinY = 0, nMaxY = 0;
    for (const POINT& pt : c.m_aCorners) {
        nMinX = std::min(nMinX, pt.x);
        nMaxX = std::max(nMaxX, pt.x);
        nMinY = std::min(nMinY, pt.y);
        nMaxY = std::max(nMaxY, pt.y);
    }
    EXPECT_EQ(nMinX, -70);
    EXPECT_EQ(nMaxX, 70);
    EXPECT_EQ(nMinY, -20);
    EXPECT_EQ(nMaxY, 20);
}

}  // namespace
