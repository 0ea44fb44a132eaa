// The flying projectile: its launch, its flight toward a still or moving
// target, its arrival within a step, and how it vanishes when its target
// goes; the missiles' speeds and sequences.
#include <cmath>
#include <memory>

#include "animations/GameAnimationType.h"
#include "base/TkAssert.h"
#include "effects/EffectsTestSupport.h"
#include "projectiles/ExpansionProjectileBAM.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileFireball.h"

namespace {

// The source stands at (100, 100) facing east and the target almost level with it at (600, 101). A
// missile starts 32 pixels out, at the rim of the source's selection ellipse, which leaves 468 to
// fly. The expected numbers of updates rest on that distance.
class ProjectileBAMTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        m_pSprite->m_animation.SetAnimationType(new CGameAnimationType());
        m_pSprite->m_pos = POINT{100, 100};
        m_pSprite->m_nDirection = 12;
        m_pTarget = Creature();
        m_pTarget->m_animation.SetAnimationType(new CGameAnimationType());
        m_pTarget->m_pos = POINT{600, 101};
    }
    bool Registered(LONG nId) {
        CGameObject* p = nullptr;
        return Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS;
    }
    // Squared distance with the vertical part weighted by 4/3, which squares to 16/9. An offset of
    // (3, 3) gives 9 + 16 = 25, a distance of 5. The product is taken before the division, so
    // little is lost to rounding.
    static LONG Distance2(const POINT& a, const POINT& b) {
        const LONG dx = b.x - a.x, dy = b.y - a.y;
        return dx * dx + dy * dy * 16 / 9;
    }
    // Updates until the projectile is gone; the distance to the target
    // before the last update, and the number of updates.
    struct SFlight {
        LONG nLastDistance2 = -1;
        int nUpdates = 0;
        bool bTurned = false;
    };
    SFlight Fly(CProjectileBAM* p, CGameSprite* pMover = nullptr) {
        const LONG nId = p->GetId();
        SFlight f;
        while (Registered(nId) && f.nUpdates < 500) {
            // With no mover the projectile's own target point is the aim; otherwise the mover's
            // position is read anew each time, because it changes during the flight.
            const POINT ptAim = pMover != nullptr ? pMover->m_pos : p->m_ptTarget;
            // Measured before the update, because the one that arrives also removes the
            // projectile, and its position can't be read after that.
            f.nLastDistance2 = Distance2(p->m_pos, ptAim);
            // The target jumps once, just before the third update, when the missile is already on
            // its way.
            if (pMover != nullptr && f.nUpdates == 2) pMover->m_pos.y += 120;
            p->AIUpdate();
            f.nUpdates++;
            // Registration comes first in the condition: after the last update p must not be read.
            if (Registered(nId) && p->m_ptVelocity.y > 0) f.bTurned = true;
        }
        return f;
    }
    CGameSprite* m_pTarget = nullptr;
};

TEST_F(ProjectileBAMTest, MissilesArriveWithinOneStepOfTheirTarget) {
    struct SCase {
        const char* szName;
        // A maker and not an object, because each projectile is gone after its flight and every
        // case needs a fresh one.
        CProjectileBAM* (*pfnMake)();
        SHORT nSpeed;
    };
    const SCase aCases[] = {
        {"arrow", []() -> CProjectileBAM* { return new CProjectileArrow(); }, 100},
        {"dart", []() -> CProjectileBAM* { return new CProjectileDart(); }, 60},
        {"spear", []() -> CProjectileBAM* { return new CProjectileSpear(); }, 40},
        {"acid blob", []() -> CProjectileBAM* { return new CProjectileAcidBlob(); }, 20},
        {"travel", []() -> CProjectileBAM* { return new CProjectileTravel(0); }, 40},
    };
    for (const SCase& c : aCases) {
        // Messages of the case before are dropped, so that exactly one posted effect can be
        // expected at the end of each.
        DropMessages();
        CProjectileBAM* p = c.pfnMake();
        EXPECT_EQ(p->m_nSpeed, c.nSpeed) << c.szName;
        p->AddEffect(new CProbeEffect());
        p->Fire(nullptr, m_pSprite->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
        ASSERT_NE(p->GetId(), CGameObjectArray::INVALID_INDEX) << c.szName;
        // Facing east: the rim of the selection ellipse, 32 to the right.
        EXPECT_EQ(p->m_pos.x, 132) << c.szName;
        EXPECT_EQ(p->m_nDirection, 12) << c.szName;
        const SFlight f = Fly(p);
        // A missile arrives when its distance is at most its speed plus one, compared in squares:
        // 101 * 101 for the arrow.
        const LONG nReach = (c.nSpeed + 1) * (c.nSpeed + 1);
        EXPECT_LE(f.nLastDistance2, nReach) << c.szName;
        // For the arrow (468 - 101) / 100 is 3, plus 2 makes 5 updates: the distances before them
        // are 468, 368, 268, 168 and 68, and only the last is within 101.
        EXPECT_EQ(f.nUpdates, static_cast<int>((468 - (c.nSpeed + 1)) / c.nSpeed + 2)) << c.szName;
        EXPECT_EQ(Posted(105).size(), 1u) << c.szName;
    }
}

TEST_F(ProjectileBAMTest, AMissileFollowsAMovingTargetAndVanishesWhenItGoes) {
    CProjectileBAM* p = new CProjectileBolt();
    p->AddEffect(new CProbeEffect());
    p->Fire(nullptr, m_pSprite->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    const SFlight f = Fly(p, m_pTarget);
    EXPECT_TRUE(f.bTurned);
    EXPECT_LE(f.nLastDistance2, 101 * 101);
    EXPECT_EQ(Posted(105).size(), 1u);

    DropMessages();
    CProjectileBAM* q = new CProjectileBolt();
    q->AddEffect(new CProbeEffect());
    q->Fire(nullptr, m_pSprite->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = q->GetId();
    q->AIUpdate();
    ASSERT_TRUE(Registered(nId));
    // The target is first taken out of the object array and then freed by the test. The missile
    // looks it up by id on its next update, finds nothing and goes without posting its effect.
    ASSERT_EQ(Objects().Delete(m_pTarget->GetId(), CGameObjectArray::THREAD_ASYNCH, nullptr),
              CGameObjectArray::SUCCESS);
    delete m_pTarget;
    q->AIUpdate();
    EXPECT_FALSE(Registered(nId));
    EXPECT_TRUE(Posted(105).empty());
}

TEST_F(ProjectileBAMTest, LaunchesThatCannotStartAndShotsAtTheSourcesOwnSpot) {
    // Source gone: the projectile is not placed and goes at once.
    CProjectileBAM* pLost = new CProjectileArrow();
    pLost->Fire(nullptr, CGameObjectArray::INVALID_INDEX, m_pTarget->GetId(), 0, 0, 0, 0);

    // Next to its target a creature shoots from where it stands.
    m_pTarget->m_pos = POINT{120, 100};
    CProjectileBAM* pNear = new CProjectileArrow();
    pNear->Fire(nullptr, m_pSprite->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    // The target is only 20 pixels away, nearer than the rim at 32. Starting at 132 would put the
    // arrow beyond the target at 120, so it starts from the creature's own position.
    EXPECT_EQ(pNear->m_pos.x, 100);
    const LONG nNear = pNear->GetId();
    pNear->AIUpdate();
    EXPECT_FALSE(Registered(nNear));

    // Shot at its own position, a projectile arrives on its first update.
    CGameObject* pStatue = new CGameObject();
    pStatue->m_objectType = CGameObject::TYPE_STATIC;
    pStatue->m_pos = POINT{300, 300};
    ASSERT_EQ(Objects().Add(&pStatue->m_id, pStatue), CGameObjectArray::SUCCESS);
    CProjectileBAM* pSelf = new CProjectileBAM(CResRef("SPMAGMIS"));
    pSelf->Fire(nullptr, pStatue->GetId(), CGameObjectArray::INVALID_INDEX, 300, 300, 0, 0);
    // A projectile built directly from a cell has no time limit; only its arrival or the loss of
    // its target ends it.
    EXPECT_EQ(pSelf->m_nTicksLeft, CProjectileBAM::TICKS_UNLIMITED);
    const LONG nSelf = pSelf->GetId();
    pSelf->AIUpdate();
    EXPECT_FALSE(Registered(nSelf));

    // The freeze holds every projectile but the one it spares.
    CProjectileBAM* pHeld = new CProjectileBAM(CResRef("SPMAGMIS"));
    pHeld->Fire(nullptr, m_pSprite->GetId(), CGameObjectArray::INVALID_INDEX, 600, 100, 0, 0);
    Game().m_nExclusiveActorCountdown = 5;
    // With no object named, the freeze spares nobody, so the first update must leave the
    // projectile where it is. Naming the projectile itself then lets it move under the same
    // countdown.
    Game().m_nExclusiveActorId = CGameObjectArray::INVALID_INDEX;
    const POINT ptHeld = pHeld->m_pos;
    pHeld->AIUpdate();
    EXPECT_EQ(pHeld->m_pos.x, ptHeld.x);
    Game().m_nExclusiveActorId = pHeld->GetId();
    pHeld->AIUpdate();
    EXPECT_GT(pHeld->m_pos.x, ptHeld.x);
    Game().m_nExclusiveActorCountdown = 0;
}

// A flight limited to its launch distance ends when the time for that
// distance is up, however the target has moved: the carrier vanishes
// without delivering.
TEST_F(ProjectileBAMTest, ALimitedFlightVanishesWhenItsTimeIsUp) {
    m_pTarget->m_pos = POINT{300, 100};
    // The pointer owns the projectile only until the cast has been checked. Once fired it removes
    // itself, so ownership must be released first or it would be destroyed twice.
    std::unique_ptr<CProjectile> pMade(CProjectile::CreateProjectile(79, nullptr));
    CProjectileBAM* p = dynamic_cast<CProjectileFireballHit*>(pMade.get());
    ASSERT_NE(p, nullptr);
    pMade.release();
    p->AddEffect(new CProbeEffect());
    p->Fire(nullptr, m_pSprite->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // From the rim at 132 to 300, at 20 a tick.
    const SHORT nTicks = static_cast<SHORT>(static_cast<LONG>(std::sqrt(168.0 * 168.0) + 0.5) / 20 + 1);
    // The distance is 300 - 132 = 168, and 168 / 20 + 1 gives 9 ticks.
    EXPECT_EQ(p->m_nTicksLeft, nTicks);
    // The target runs off faster than the carrier flies.
    for (int i = 0; i <= nTicks; i++) {
        ASSERT_TRUE(Registered(nId)) << "tick " << i;
        // The target gains 30 a tick on a carrier that makes 20, so the gap grows by 10 and the
        // carrier can't arrive. It is still there before the tenth update, with the count used up,
        // and gone after it.
        m_pTarget->m_pos.x += 30;
        p->AIUpdate();
    }
    EXPECT_FALSE(Registered(nId));
    EXPECT_TRUE(Posted(105).empty());
}

// A travel missile made with palette mode 2 is a programming error.
TEST_F(ProjectileBAMTest, ATravelMissileOfAnUnknownPaletteModeIsAFailedCheck) {
    // The failed check ends the process, so the statement runs in a child process and only its
    // exit code is compared.
    EXPECT_EXIT({ CProjectileTravel cMissile(2); }, ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "");
}

TEST_F(ProjectileBAMTest, SequencesFollowTheDirectionOfFlight) {
    struct SCase {
        SHORT nMode, nDirection, nSequence;
    };
    // Sixteen directions are folded onto sequences 0 to 4: 13 becomes 16 - 13 = 3, and 6 becomes 8
    // - 6 = 2. Mode 8 first rounds down to an even direction, so 15 turns into 14 and then 2. Mode
    // 1 has no sequence by direction and answers -1.
    for (const SCase& c : {SCase{16, 6, 2}, SCase{16, 13, 3}, SCase{16, 8, 0}, SCase{16, 4, 4}, SCase{8, 7, 2},
                           SCase{8, 12, 4}, SCase{8, 15, 2}, SCase{1, 5, -1}}) {
        EXPECT_EQ(CProjectileBAM::GetSequenceForDirection(c.nMode, c.nDirection), c.nSequence)
            << c.nMode << "/" << c.nDirection;
    }
    CProjectileMagicStone cStone;
    EXPECT_EQ(cStone.m_nSequenceMode, 1);
    EXPECT_EQ(CProjectileArrow().m_nSequenceMode, 16);
}

// The expansion's cells may carry their own sequences for the directions
// that point up, or reuse those that point down, drawn flipped.
TEST_F(ProjectileBAMTest, ExpansionSequencesFollowTheModeAndTheVerticalMirroring) {
    struct SCase {
        const char* szWhat;
        SHORT nMode;
        BYTE bMirrorVertical;
        SHORT aSequence[16];
    };
    // Mirrored, mode 16 folds twice, so direction 6 reuses sequence 2. With its own upward
    // sequences it folds only once, at 8, and direction 6 keeps 6. Mode 8 gives the same row
    // either way. Mode 2 knows two pictures: 0 for directions 0, 4, 8 and 12, and 1 for those
    // between.
    const SCase aCases[] = {
        {"16, mirrored", 16, 1, {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1}},
        {"16, own sequences up", 16, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"8", 8, 1, {0, 0, 2, 2, 4, 4, 2, 2, 0, 0, 2, 2, 4, 4, 2, 2}},
        {"8, own sequences up", 8, 0, {0, 0, 2, 2, 4, 4, 2, 2, 0, 0, 2, 2, 4, 4, 2, 2}},
        {"2", 2, 1, {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}},
        {"1", 1, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const SCase& c : aCases) {
        CExpansionProjectileBAM cProjectile{CResRef()};
        cProjectile.m_nSequenceMode = c.nMode;
        cProjectile.m_bMirrorVertical = c.bMirrorVertical;
        for (SHORT d = 0; d < 16; d++) {
            EXPECT_EQ(cProjectile.SequenceFor(d), c.aSequence[d]) << c.szWhat << ", direction " << d;
        }
    }
}

TEST_F(ProjectileBAMTest, TheFactoryBuildsMissilesAndTravelMissiles) {
    // The projectiles here are never fired, so nothing else removes them and the unique_ptr does.
    std::unique_ptr<CProjectile> pArrow(CProjectile::CreateProjectile(2, nullptr));
    ASSERT_NE(dynamic_cast<CProjectileArrow*>(pArrow.get()), nullptr);
    // The stored type is one less than the number given to the factory: 2 gives 1.
    EXPECT_EQ(pArrow->m_wProjectileType, 1);
    EXPECT_EQ(pArrow->m_bUseHeight, 1);
    std::unique_ptr<CProjectile> pTravel(CProjectile::CreateProjectile(65, nullptr));
    CProjectileTravel* p = dynamic_cast<CProjectileTravel*>(pTravel.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nSpeed, 80);
    // The missile itself isn't drawn; what shows of its flight is the sparkle trail, in colour 10.
    EXPECT_FALSE(p->m_bVisible);
    EXPECT_TRUE(p->m_bSparkleTrail);
    EXPECT_EQ(p->m_wSparkleColour, 10);
    EXPECT_EQ(p->m_dwDrawFlags, 0x20008u);
    EXPECT_TRUE(p->m_fireSound.IsEqualText("TRA_04C"));
    std::unique_ptr<CProjectile> pPlain(CProjectile::CreateProjectile(19, nullptr));
    EXPECT_EQ(dynamic_cast<CProjectileBAM*>(pPlain.get()), nullptr);
}

}  // namespace
