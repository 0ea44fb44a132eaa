// The lingering projectiles: the whirlwind's limit of hits that spares its
// caster, the one moon at a time and whom its rectangle strikes, and the
// wave that a wall stops but a pit does not.
#include <map>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "WinRandom.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileLingering.h"

namespace {

// Fires a whirlwind, a moon and a wave in a small room and steps each one by hand with Update,
// reading what it delivers from the application's message queue. Hits empties that queue, so a
// call made before firing throws away what the setup posted and later calls see just the new
// deliveries. Creatures are placed first, then the sorted lists are updated, then the projectile
// is fired. The tick loops hold the projectile's id besides its pointer, because an update may end
// it, and Registered tells whether it is still there.
class ProjectileLingeringTest : public ProjectileAreaFixture {
protected:
    // The room with a column of pits (terrain 8) at x 10 besides the wall.
    std::vector<std::string> Rows() override {
        std::vector<std::string> a = ProjectileAreaFixture::Rows();
        // A pit needs 25 rows of at least 11 cells from the base room. Column 10 covers x 160 to
        // 175, which lies across the wave's way to the wall.
        for (int y = 5; y < 25; y++) a[y][10] = 'o';
        return a;
    }
    // Takes each message off the queue and deletes it, whatever its kind, but reports the targets
    // of CMessageAddEffect alone, in the order they were posted. The target is read before the
    // delete.
    std::vector<LONG> Hits() {
        std::vector<LONG> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            if (auto* pAdd = dynamic_cast<CMessageAddEffect*>(p)) a.push_back(pAdd->m_targetId);
            delete p;
        }
        return a;
    }
};

TEST_F(ProjectileLingeringTest, AWhirlwindHitsExactlyEightTimesNeverItsCasterThenFades) {
    CWalker* pCaster = Placed({250, 200});
    // The targets stand at x 240, 250, 260 and 270, so eight hits make two passes over four
    // creatures.
    for (int i = 0; i < 4; i++) Placed({240 + 10 * i, 215});
    m_pArea->UpdateSortedLists();
    Hits();
    CProjectileWhirlwind* p = new CProjectileWhirlwind();
    p->AddEffect(new CPayload());
    p->m_nSpeed = 0;  // standing still, so that the same four stay inside
    // Fired at a point 10 below the caster with no target, so the caster is as near as the others
    // and is left out by rule, not by distance.
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 250, 210, 0, 0);
    const LONG nId = p->GetId();
    std::vector<int> aTicks;
    int nHits = 0;
    int nTick = 0;
    // The limit of 400 ends the loop should the whirlwind never fade. On leaving, nTick is the
    // number of updates made.
    for (; nTick < 400 && Registered(nId); nTick++) {
        Update(nId);
        for (LONG nTarget : Hits()) {
            EXPECT_NE(nTarget, pCaster->GetId());
            nHits++;
            aTicks.push_back(nTick);
        }
    }
    EXPECT_EQ(nHits, 8);
    EXPECT_EQ(aTicks.front(), 0);
    EXPECT_EQ(aTicks.back(), 99) << "the second pass of each stay is 99 ticks on";
    EXPECT_FALSE(Registered(nId)) << "faded out and gone";
    EXPECT_LT(nTick, 210);
}

TEST_F(ProjectileLingeringTest, ThePrivateWanderGeneratorLeavesTheSharedOneAlone) {
    CProjectileWhirlwind cWind;
    WinSrand(7);
    const int nFirst = WinRand();
    // Seeding again rewinds the shared generator, so its next number must equal nFirst unless
    // PickWanderPoint drew from it in between.
    WinSrand(7);
    cWind.m_nWanderSeed = 12345;
    cWind.PickWanderPoint();
    EXPECT_EQ(WinRand(), nFirst);
    // The same seed picks the same point.
    CProjectileWhirlwind cOther;
    cOther.m_nWanderSeed = 12345;
    // Set again so that both start from the same seed, whatever the first pick did to it.
    cWind.m_nWanderSeed = 12345;
    const POINT a = cWind.PickWanderPoint();
    const POINT b = cOther.PickWanderPoint();
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST_F(ProjectileLingeringTest, ASecondMoonDoesNothingAndAMoonGoneWithoutItsUpdateFreesItsPlace) {
    CWalker* pCaster = Placed({100, 200});
    m_pArea->UpdateSortedLists();
    // The count belongs to the class and not to one moon, so a moon left over from elsewhere would
    // upset every number below.
    ASSERT_EQ(CProjectileMoon::GetLiveCount(), 0);
    CProjectileMoon* p = new CProjectileMoon();
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    EXPECT_EQ(CProjectileMoon::GetLiveCount(), 1);
    (new CProjectileMoon())->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 300, 200, 0, 0);
    EXPECT_EQ(CProjectileMoon::GetLiveCount(), 1);
    // The refused moon must not stay in the area either; the count alone would not show that.
    EXPECT_EQ(InArea<CProjectileMoon>().size(), 1u);
    Update(p->GetId());
    EXPECT_TRUE(p->m_bStarted);
    EXPECT_TRUE(p->m_bVisible);
    // Gone with its area, say: the count comes down with it.
    p->RemoveFromArea();
    Objects().Delete(p->GetId(), CGameObjectArray::THREAD_ASYNCH, nullptr);
    delete p;
    EXPECT_EQ(CProjectileMoon::GetLiveCount(), 0);
    CProjectileMoon* q = new CProjectileMoon();
    q->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    EXPECT_EQ(CProjectileMoon::GetLiveCount(), 1) << "another moon may come";
    // Spends the lifetime at once, so the next update is the one that ends the moon.
    q->m_nTicksRemaining = 0;
    Update(q->GetId());
    EXPECT_EQ(CProjectileMoon::GetLiveCount(), 0);
    Hits();
}

TEST_F(ProjectileLingeringTest, AMoonHitsEachCreatureInItsRectangleOnceAndANewcomerOnItsNextPass) {
    CWalker* pCaster = Placed({100, 200});
    // Laid across the way from the caster: 70 to each side, 20 along it.
    CWalker* pInside = Placed({200, 240});
    // The way from the caster runs along x. This one is 50 along it, beyond the 20, while the
    // creature at y 240 is 40 across it, within the 70.
    CWalker* pBeside = Placed({250, 200});
    CWalker* pLater = Placed({400, 100});
    m_pArea->UpdateSortedLists();
    Hits();
    CProjectileMoon* p = new CProjectileMoon();
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    constexpr int WALKS_IN = 100;
    std::map<LONG, std::vector<int>> mHits;
    int nTick = 0;
    for (; nTick < 600 && Registered(nId); nTick++) {
        // Moved before the update of tick 100, which makes 100 the earliest tick it can be hit.
        // The new place is 5 along the way and 20 across it.
        if (nTick == WALKS_IN) pLater->m_pos = {205, 180};
        Update(nId);
        for (LONG nTarget : Hits()) mHits[nTarget].push_back(nTick);
    }
    EXPECT_FALSE(Registered(nId)) << "gone when its time is up";
    EXPECT_GE(nTick, CProjectileMoon::LIFETIME);
    // One hit in the whole lifetime: later passes skip a creature already struck. Indexing the map
    // gives an empty list for a creature never hit.
    EXPECT_EQ(mHits[pInside->GetId()].size(), 1u);
    EXPECT_TRUE(mHits[pBeside->GetId()].empty());
    EXPECT_TRUE(mHits[pCaster->GetId()].empty());
    ASSERT_EQ(mHits[pLater->GetId()].size(), 1u);
    EXPECT_GE(mHits[pLater->GetId()][0], WALKS_IN);
    EXPECT_LT(mHits[pLater->GetId()][0], WALKS_IN + 5) << "on the next pass";
}

TEST_F(ProjectileLingeringTest, AWaveCrossesPitsAndStopsAtAWall) {
    CWalker* pCaster = Placed({100, 100});
    pCaster->m_nDirection = 12;
    m_pArea->UpdateSortedLists();
    CProjectileWave* p = new CProjectileWave(CResRef("SWaveX"));
    p->m_collector.m_nRadius = 30;
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 150, 100, 0, 0);
    const LONG nId = p->GetId();
    LONG nLastX = 0;
    for (int i = 0; i < 100 && Registered(nId); i++) {
        // Read before the update, since the wave may be gone after it. The value kept is therefore
        // the place before the last step.
        nLastX = p->m_pos.x;
        Update(nId);
    }
    EXPECT_FALSE(Registered(nId));
    // The wave was aimed at x 150, so getting beyond 176 also shows that it does not end at its
    // target point.
    EXPECT_GT(nLastX, 176) << "past the pits at x 160 to 175";
    EXPECT_LT(nLastX, 320) << "stopped at the wall at x 320";
    Hits();
}

}  // namespace
