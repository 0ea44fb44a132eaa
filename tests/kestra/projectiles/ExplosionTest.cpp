// Explosions: the chance of a lingering cloud, the flames that carry on the
// rays, clouds that switch pictures and wander over the shared hit list,
// and the end of the explosion once its rays are spent.
#include "ProjectileAreaTestSupport.h"
#include "animations/GameAnimationTypeEffect.h"
#include "projectiles/GameFireball.h"
#include "projectiles/GameTemporal.h"

namespace {

using ExplosionTest = ProjectileAreaFixture;

// The expected values fit 250 + n * n / 30 in whole numbers, doubled on the last step. For 100
// updates that is 250 + 10000 / 30 = 583 with ten steps left, and 1166 with one.
TEST(ExplosionChanceTest, TheLingerChanceGrowsWithTheSquareOfTheUpdates) {
    CExplosionLinger cLinger;
    struct SCase {
        LONG nUpdates;
        BYTE nStepsLeft;
        LONG nChance;
    };
    const SCase aCases[] = {{1, 10, 250}, {100, 10, 583}, {100, 1, 1166}, {0, 5, 250}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(CGameFireball::LingerChance(c.nUpdates, cLinger, c.nStepsLeft), c.nChance) << c.nUpdates;
    }
    // With the divisor taken as 1, ten updates give 250 + 10 * 10 = 350, and no division by zero
    // takes place.
    cLinger.m_nChanceDivisor = 0;
    EXPECT_EQ(CGameFireball::LingerChance(10, cLinger, 5), 350) << "a divisor of 0 is taken as 1";
}

TEST_F(ExplosionTest, AFlameOfDurationFiveGoesInItsFifthUpdate) {
    CExplosionSpread cSpread;
    cSpread.m_sAnimation = "SPFLAME";
    CGameTemporal* p = new CGameTemporal(cSpread, m_pArea, {100 << 10, 100 << 10}, 0, {0, 0}, 5, 0, 1);
    // The id is kept because the flame is gone after its fifth update; from then on only a lookup
    // by id is valid, not p.
    const LONG nId = p->GetId();
    for (int i = 0; i < 4; i++) Update(nId);
    EXPECT_TRUE(Registered(nId));
    Update(nId);
    EXPECT_FALSE(Registered(nId));
}

TEST_F(ExplosionTest, ACloudShowsItsSecondPictureAtUpdates200300And400) {
    CExplosionHitList* pList = new CExplosionHitList();
    // Positions are in 1024ths of a pixel, and a flag of 1 marks the point as held by a cloud.
    pList->m_aPoints.push_back({100 << 10, 100 << 10, 1});
    CExplosionLinger cLinger;
    cLinger.m_sAnimation = "ICloudA";
    cLinger.m_bCloud = 1;
    cLinger.m_pHitList = pList;
    CGameTemporal* p = new CGameTemporal(cLinger, m_pArea, {100 << 10, 100 << 10}, 0, {0, 0}, 1000, 0, 1);
    // A new list starts with no references; each cloud built from a linger block takes one of its
    // own.
    EXPECT_EQ(pList->m_nReferences, 1);
    const LONG nId = p->GetId();
    // The pictures are switched inside this one animation object, so the pointer taken here serves
    // the whole loop.
    CGameAnimationTypeEffect* pEffect = p->GetEffectAnimation();
    // The duration of 1000 keeps the cloud alive for all 401 updates. The last one shows that the
    // second picture lasts a single update, and update 100 shows that not every hundredth
    // switches.
    for (int n = 1; n <= 401; n++) {
        Update(nId);
        const bool bSecond = pEffect->m_resourceName == CString("ICloudB");
        EXPECT_EQ(bSecond, n == 200 || n == 300 || n == 400) << n;
    }
    // The last cloud frees the list.
    p->RemoveFromArea();
}

TEST_F(ExplosionTest, AWanderingCloudHopsToAFreePointAndStaysWhenNoneIsFree) {
    CExplosionHitList* pList = new CExplosionHitList();
    // The three points lie at x = 100, 110 and 120, so the index of the point a cloud holds can be
    // told from its position.
    for (LONG i = 0; i < 3; i++) pList->m_aPoints.push_back({(100 + 10 * i) << 10, 100 << 10, 0});
    pList->m_aPoints[0].nFlag = 1;
    CExplosionLinger cLinger;
    cLinger.m_sAnimation = "ICloudA";
    cLinger.m_bWander = 1;
    cLinger.m_pHitList = pList;
    // The cloud starts on point 0, whose flag is set above to match; the hop has to clear that
    // flag again.
    cLinger.m_nLastPoint = 0;
    CGameTemporal* p = new CGameTemporal(cLinger, m_pArea, {100 << 10, 100 << 10}, 0, {0, 0}, 1000, 0, 1);
    // Without its animation the sequence has always ended: it hops each update.
    Update(p->GetId());
    EXPECT_NE(p->m_nHeldPoint, 0) << "the first point is never picked";
    EXPECT_EQ(pList->m_aPoints[0].nFlag, 0) << "the point left is free again";
    EXPECT_EQ(pList->m_aPoints[static_cast<size_t>(p->m_nHeldPoint)].nFlag, 1);
    // The cloud moves with its claim: holding point 1 puts it at pixel 110, holding point 2 at
    // 120.
    EXPECT_EQ(p->m_pos.x, 100 + 10 * p->m_nHeldPoint);

    // Every other point held: it stays where it is, and the update ends.
    for (CExplosionHitList::SPoint& pt : pList->m_aPoints) pt.nFlag = 1;
    const LONG nHeld = p->m_nHeldPoint;
    Update(p->GetId());
    EXPECT_EQ(p->m_nHeldPoint, nHeld);
    p->RemoveFromArea();
}

TEST_F(ExplosionTest, AnExplosionSendsFlamesDropsCloudsAndEndsWhenItsRaysAreSpent) {
    CExplosionCentre cCentre;
    CExplosionSpread cSpread;
    cSpread.m_sAnimation = "SPFLAME";
    CExplosionLinger cLinger;
    cLinger.m_sAnimation = "ICloudA";
    cLinger.m_nBaseChance = 10000;  // a cloud at every roll
    CExplosionHitList* pList = new CExplosionHitList();
    cLinger.m_pHitList = pList;
    CGameFireball* p = new CGameFireball(cCentre, cSpread, cLinger, m_pArea, {160, 180}, 100, 20, 1, 30);
    // The steps come from the two sizes passed in: 100 / 20 = 5.
    EXPECT_EQ(p->m_nStepsLeft, 5);
    const LONG nId = p->GetId();
    int nUpdates = 0;
    // The explosion removes itself, so its registration is tested before each update. The cap of
    // 20 keeps a run that never ends from hanging the test.
    while (Registered(nId) && nUpdates < 20) {
        Update(nId);
        nUpdates++;
    }
    EXPECT_FALSE(Registered(nId));
    EXPECT_LE(nUpdates, 5);
    // Flames and clouds are both CGameTemporal objects, so this alone does not prove a cloud; the
    // points on the hit list do.
    EXPECT_FALSE(InArea<CGameTemporal>().empty());
    EXPECT_FALSE(pList->m_aPoints.empty());
    size_t nHeld = 0;
    // Flags are 0 or 1, so their sum is the number of held points.
    for (const CExplosionHitList::SPoint& pt : pList->m_aPoints) nHeld += pt.nFlag;
    // Every roll drops a cloud; the six rays after each skip their roll.
    EXPECT_EQ(nHeld, pList->m_aPoints.size());
    // Each cloud accounts for one held point and one reference. A higher count would mean the
    // explosion kept its own reference when it ended.
    EXPECT_EQ(pList->m_nReferences, static_cast<LONG>(nHeld)) << "the clouds hold it, the explosion gave it back";

    // Without a linger block nothing joins the list.
    CExplosionLinger cNone;
    CExplosionHitList* pUnused = new CExplosionHitList();
    // This reference keeps the list alive when the explosion gives its own back, so the list can
    // still be read after the explosion is gone.
    pUnused->m_nReferences = 1;  // the test's own
    cNone.m_pHitList = pUnused;
    CGameFireball* q = new CGameFireball(cCentre, CExplosionSpread(), cNone, m_pArea, {160, 180}, 100, 20, 1, 30);
    const LONG nQ = q->GetId();
    for (int i = 0; i < 10 && Registered(nQ); i++) Update(nQ);
    EXPECT_FALSE(Registered(nQ));
    EXPECT_TRUE(pUnused->m_aPoints.empty());
    EXPECT_EQ(pUnused->m_nReferences, 1);
    // This gives back the last reference, and pUnused must not be used afterwards.
    CExplosionHitList::Release(pUnused);
}

// Clouds and explosion share one counted list. If only the clouds counted, the last of them to go
// would free it while the explosion still had points to add.
TEST_F(ExplosionTest, TheHitListOutlivesCloudsThatGoBeforeTheExplosionIsDone) {
    CExplosionLinger cLinger;
    cLinger.m_sAnimation = "ICloudA";
    cLinger.m_nBaseChance = 10000;
    CExplosionHitList* pList = new CExplosionHitList();
    cLinger.m_pHitList = pList;
    // Clouds of duration 0 without their picture go at their first update.
    CGameFireball* p =
        new CGameFireball(CExplosionCentre(), CExplosionSpread(), cLinger, m_pArea, {160, 180}, 300, 20, 2, -28);
    const LONG nId = p->GetId();
    // The explosion takes its reference when it is built, before there is any cloud.
    EXPECT_EQ(pList->m_nReferences, 1);
    Update(nId);
    // At least one cloud must exist here, or the removal below would prove nothing.
    ASSERT_GT(pList->m_nReferences, 1);
    for (CGameTemporal* pCloud : InArea<CGameTemporal>()) Update(pCloud->GetId());
    EXPECT_TRUE(InArea<CGameTemporal>().empty());
    EXPECT_EQ(pList->m_nReferences, 1) << "the explosion still holds it";
    const size_t nBefore = pList->m_aPoints.size();
    // With 300 / 20 = 15 steps at the start there are rays left, so this update writes to the list
    // again after all its clouds have gone.
    Update(nId);
    EXPECT_GT(pList->m_aPoints.size(), nBefore);
}

}  // namespace
