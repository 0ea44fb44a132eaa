// The area spells and traps of the base game and what they leave in the
// area: landing and pulsing, carriers sent only to scripted objects in
// range and in sight, traps that wait for a trigger, chunks, puffs and the
// ray fan that spreads flames, and the recipes that build them by type.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "WinRandom.h"
#include "effects/GameEffect.h"
#include "projectiles/GameAreaAnimation.h"
#include "projectiles/GameChunk.h"
#include "projectiles/Particle.h"
#include "projectiles/ProjectileAreaPulse.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileFireball.h"
#include "projectiles/ProjectileFlaming.h"
#include "projectiles/ProjectileSpellHit.h"
#include "projectiles/RayFan.h"

namespace {

using ProjectileAreaTest = ProjectileAreaFixture;

// The area is fired at the bare point (290, 100), with no target object. The caster stands 60
// pixels from it and pNear 50 below it, so both take a carrier: the caster isn't spared by its own
// spell. The walker at (290, 300) counts as 267 off because vertical distance weighs 4/3: 200 * 4
// / 3.
TEST_F(ProjectileAreaTest, AFireballLandsPulsesOnceAndSendsCarriersToWhatItSees) {
    CWalker* pCaster = Placed({230, 100});
    CWalker* pNear = Placed({290, 150});
    CWalker* pFar = Placed({290, 300});         // 267 pixels off
    CWalker* pBehindWall = Placed({360, 100});  // the wall column stands between
    // The sound lies in range and in sight too. Its id must be missing from the carriers' targets,
    // since an object without scripts gets none.
    CFakeObject* pSound = new CFakeObject(Objects(), CGameObject::TYPE_SOUND);
    pSound->AddToArea(m_pArea, {270, 100}, 0, CGameObject::LIST_FRONT);
    m_pArea->UpdateSortedLists();

    CProjectile* p = CProjectile::CreateProjectile(104, nullptr);
    ASSERT_NE(dynamic_cast<CProjectileAreaWeapon*>(p), nullptr);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 290, 100, 0, 0);
    // The id is kept because the area leaves the object array by itself. Once it has pulsed, the
    // test asks by id and no longer reads through p or pArea.
    const LONG nId = p->GetId();
    CProjectileAreaPulse* pArea = static_cast<CProjectileAreaPulse*>(p);
    int nTicks = 0;
    while (!pArea->m_bArrived && nTicks < 50) {
        Update(nId);
        nTicks++;
    }
    ASSERT_TRUE(pArea->m_bArrived);
    EXPECT_FALSE(pArea->m_bVisible);
    // Landing and pulsing are separate ticks. The update that sets m_bArrived hides the area and
    // sends nothing; the next one sends the carriers, starts the flames and removes the area.
    EXPECT_TRUE(TargetsOfCarriers().empty()) << "landing delivers nothing";
    EXPECT_FALSE(InArea<CGameDriftingAnimation>().empty()) << "the flight left flame puffs";
    Update(nId);
    EXPECT_FALSE(Registered(nId)) << "one pulse, then gone in the same tick";
    std::vector<LONG> aTargets = TargetsOfCarriers();
    // Both lists are sorted, because the order in which the area meets its targets is no part of
    // what is checked.
    std::sort(aTargets.begin(), aTargets.end());
    std::vector<LONG> aWanted = {pCaster->GetId(), pNear->GetId()};
    std::sort(aWanted.begin(), aWanted.end());
    EXPECT_EQ(aTargets, aWanted);
    for (CProjectileFireballHit* pHit : InArea<CProjectileFireballHit>()) {
        EXPECT_FALSE(pHit->m_bVisible);
        EXPECT_EQ(pHit->m_lEffects.GetCount(), 1) << "each carrier a copy of the payload";
        // A carrier names the area as its source, not the caster, even though the area is already
        // unregistered by now.
        EXPECT_EQ(pHit->m_sourceId, nId);
    }
    EXPECT_EQ(InArea<CGameSpreadingAnimation>().size(), 1u) << "the burst spreads its flames";
    (void)pFar;
    (void)pBehindWall;
}

// The trap has two radii: someone must come within 50 to set it off, but then everyone within 100
// is hit. The test first holds the armed trap with nobody near, then brings one walker inside the
// inner radius and another between the two.
TEST_F(ProjectileAreaTest, ATrapWaitsForItsTriggerThenHitsItsRadiusAndThrowsChunks) {
    CWalker* pCaster = Placed({100, 200});
    CWalker* pVictim = Placed({180, 260});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(96, nullptr);
    CProjectileAreaTrap* pTrap = dynamic_cast<CProjectileAreaTrap*>(p);
    ASSERT_NE(pTrap, nullptr);
    EXPECT_EQ(pTrap->m_nRadius, 100);
    EXPECT_EQ(pTrap->m_nTriggerRadius, 50);
    pTrap->m_nTriggerRadius = 50;
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 180, 200, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // The caster walks off before the trap is armed.
    pCaster->m_pos = {20, 200};
    // Forty updates cover the flight of 80 pixels and leave ticks over for waiting. The victim
    // stands 60 below the aim point, outside 50 even before the vertical weighting, and the caster
    // is 160 away.
    for (int i = 0; i < 40; i++) Update(nId);
    ASSERT_TRUE(pTrap->m_bArrived);
    EXPECT_TRUE(Registered(nId)) << "nobody within 50";
    EXPECT_TRUE(TargetsOfCarriers().empty());
    EXPECT_TRUE(InArea<CGameChunk>().empty());

    // The position is copied while the trap still exists, as the update below removes it. The
    // walkers are placed relative to where it really lies.
    const POINT ptTrap = pTrap->m_pos;
    // Thirty pixels down weigh as 30 * 4 / 3 = 40, inside the trigger radius of 50.
    pVictim->m_pos = {ptTrap.x, ptTrap.y + 30};
    CWalker* pSecond = Placed({ptTrap.x + 80, ptTrap.y});  // inside 100, outside 50
    // One update is enough for an armed trap to notice the victim, send the carriers, throw the
    // chunks and go.
    Update(nId);
    EXPECT_FALSE(Registered(nId));
    std::vector<LONG> aTargets = TargetsOfCarriers();
    std::sort(aTargets.begin(), aTargets.end());
    std::vector<LONG> aWanted = {pVictim->GetId(), pSecond->GetId()};
    std::sort(aWanted.begin(), aWanted.end());
    EXPECT_EQ(aTargets, aWanted);
    const size_t nChunks = InArea<CGameChunk>().size();
    // The number of chunks varies from run to run, so only its range is checked.
    EXPECT_GE(nChunks, 10u);
    EXPECT_LE(nChunks, 25u);
}

// A magic travel area lands over empty ground and bursts where it lands in
// the spell hit of its colour, standing 30 up.
TEST_F(ProjectileAreaTest, AMagicTravelAreaBurstsInTheHitOfItsColourOverEmptyGround) {
    struct SCase {
        WORD nType;
        WORD nHitIndex;  // the hit's type number minus 1
    };
    for (const SCase& c : {SCase{149, 196}, SCase{151, 200}, SCase{157, 198}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType);
        // Each case places a new caster, and those of earlier cases stay in the room at (20, 40).
        // They are far from the landing point and so draw no missile.
        CWalker* pCaster = Placed({100, 200});
        m_pArea->UpdateSortedLists();
        CProjectile* p = CProjectile::CreateProjectile(c.nType, nullptr);
        ASSERT_NE(dynamic_cast<CProjectileAreaTravel*>(p), nullptr);
        p->AddEffect(new CPayload());
        p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 250, 200, 0, 0);
        const LONG nId = p->GetId();
        // The caster goes home first: nobody stands where it lands.
        pCaster->m_pos = {20, 40};
        // The loop ends as soon as the area has gone; 60 is only a cap, so that a projectile that
        // never ends fails the check below instead of hanging the test.
        for (int i = 0; i < 60 && Registered(nId); i++) Update(nId);
        EXPECT_FALSE(Registered(nId));
        EXPECT_TRUE(InArea<CProjectileTravel>().empty()) << "nobody in reach, no missile sent";
        const std::vector<CProjectileSpellHit*> aHits = InArea<CProjectileSpellHit>();
        ASSERT_EQ(aHits.size(), 1u);
        EXPECT_EQ(aHits[0]->m_wProjectileType, c.nHitIndex);
        EXPECT_EQ(aHits[0]->m_pos.x, 250);
        // The hit stands one pixel lower than the point fired at, 201 for 200, while x is kept.
        EXPECT_EQ(aHits[0]->m_pos.y, 201);
        EXPECT_EQ(aHits[0]->m_posZ, 30);
        // The hit plays out before the next case.
        const LONG nHit = aHits[0]->GetId();
        // The next case expects exactly one spell hit in the area, so this one must be gone before
        // it starts. Nothing else updates it here.
        for (int i = 0; i < 100 && Registered(nHit); i++) Update(nHit);
        ASSERT_FALSE(Registered(nHit));
    }
}

// A travel missile with a sparkle trail leaves a puff of its colour where it
// is, each tick of its flight.
TEST_F(ProjectileAreaTest, ATravelMissileLeavesASparkleOfItsColourEachTick) {
    // The flight runs along y 30, above the wall column that starts at y 60, and its 560 pixels
    // are long enough that the missile is still under way after five ticks.
    CWalker* pCaster = Placed({40, 30});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(47, nullptr);
    CProjectileTravel* pTravel = dynamic_cast<CProjectileTravel*>(p);
    ASSERT_NE(pTravel, nullptr);
    ASSERT_EQ(pTravel->m_wSparkleColour, 2);
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 600, 30, 0, 0);
    const LONG nId = p->GetId();
    // This sparkle is never put in the area. Built with the same colour, type and duration as the
    // expected puffs, it supplies the colour values to compare, so the test repeats none of them.
    const CGameSparkle cWanted(2, CGameSparkle::TYPE_PUFF, 25);
    std::vector<LONG> aSeen;
    for (int nTick = 1; nTick <= 5; nTick++) {
        Update(nId);
        ASSERT_TRUE(Registered(nId));
        m_pArea->UpdateSortedLists();
        const std::vector<CGameSparkle*> aSparkles = InArea<CGameSparkle>();
        // The count equals the tick number because no puff ends within the five ticks; the
        // sparkles themselves are not updated here.
        ASSERT_EQ(aSparkles.size(), static_cast<size_t>(nTick)) << "one more each tick";
        for (CGameSparkle* pSparkle : aSparkles) {
            // Puffs of earlier ticks lie where the missile was then, so only the one not seen
            // before can be compared with its present position.
            if (std::find(aSeen.begin(), aSeen.end(), pSparkle->GetId()) != aSeen.end()) continue;
            aSeen.push_back(pSparkle->GetId());
            // The missile's position is read after its update, so the puff lies at the end of the
            // step just taken, not at its start.
            EXPECT_EQ(pSparkle->m_pos.x, p->m_pos.x) << "tick " << nTick;
            EXPECT_EQ(pSparkle->m_pos.y, p->m_pos.y) << "tick " << nTick;
            EXPECT_EQ(pSparkle->m_wType, CGameSparkle::TYPE_PUFF);
            EXPECT_EQ(pSparkle->m_nRepeatCount, 25);
            for (int k = 0; k < CGameSparkle::COLOR_COUNT; k++) {
                EXPECT_EQ(pSparkle->m_aColours[k], cWanted.m_aColours[k]) << "colour " << k;
            }
        }
    }
}

// The burst is set down with PlaceAt instead of being fired, so it has no source, target or
// flight. With nothing left to play it must unregister on the first update and not linger.
TEST_F(ProjectileAreaTest, ABurstOfOneFrameOrOfNoAnimationEndsOnItsFirstUpdate) {
    CProjectile* p = CProjectile::CreateProjectile(144, nullptr);
    CProjectileBoom* pBoom = dynamic_cast<CProjectileBoom*>(p);
    ASSERT_NE(pBoom, nullptr);
    EXPECT_EQ(pBoom->m_nSequenceMode, 1);
    pBoom->PlaceAt(m_pArea, 100, 100);
    const LONG nId = pBoom->GetId();
    ASSERT_TRUE(Registered(nId));
    EXPECT_EQ(pBoom->m_pos.x, 100);
    Update(nId);
    EXPECT_FALSE(Registered(nId));
}

TEST_F(ProjectileAreaTest, AFlamingMissileLeavesThreePuffsATick) {
    CWalker* pCaster = Placed({40, 30});
    m_pArea->UpdateSortedLists();
    CProjectileFlaming* p = new CProjectileFlaming();
    EXPECT_EQ(p->m_nSpeed, 100);
    // At its own speed of 100 the missile would cover the 560 pixels in about six ticks. At 20,
    // ten ticks take it only 200 pixels, so it is still flying when the puffs are counted. The
    // speed is set before Fire because the velocity is already read before the first update.
    p->m_nSpeed = 20;
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 600, 30, 0, 0);
    const LONG nId = p->GetId();
    std::set<LONG> aSeen;
    for (int i = 0; i < 10; i++) {
        // Each tick's three lie within 2 pixels either side of the path at
        // 4/3, 1 and 2/3 of a step behind where the missile stood.
        const POINT pt = p->m_pos;
        // Position and velocity are taken before the update, since the puffs are measured back
        // from where the missile stood then.
        const POINT v = p->m_ptVelocity;
        Update(nId);
        std::vector<POINT> aNew;
        for (CGameDriftingAnimation* pPuff : InArea<CGameDriftingAnimation>()) {
            // The set accepts an id only once, so aNew holds just the puffs of this tick.
            if (aSeen.insert(pPuff->GetId()).second) aNew.push_back(pPuff->m_pos);
        }
        ASSERT_EQ(aNew.size(), 3u) << "tick " << i;
        // The missile flies to the right, so the smallest x is the puff farthest behind. Sorting
        // pairs index 0 with 4/3 of a step, 1 with a whole step and 2 with 2/3.
        std::sort(aNew.begin(), aNew.end(), [](const POINT& l, const POINT& r) { return l.x < r.x; });
        for (size_t k = 0; k < 3; k++) {
            const LONG n = 4 - static_cast<LONG>(k);
            // Velocities are in 1/1024 pixel, so the position is scaled up, moved back and shifted
            // down again. With the missile at x 132 and 20 pixels a step, the three are expected
            // near 105, 112 and 118. A scatter of 2 cannot change their order.
            const LONG x = (pt.x * 1024 - n * v.x / 3) >> 10;
            const LONG y = (pt.y * 1024 - n * v.y / 3) >> 10;
            EXPECT_LE(std::abs(aNew[k].x - x), 2) << "tick " << i << ", " << n << "/3 of a step behind";
            EXPECT_LE(std::abs(aNew[k].y - y), 2) << "tick " << i << ", " << n << "/3 of a step behind";
        }
    }
    ASSERT_TRUE(Registered(nId));
    const std::vector<CGameDriftingAnimation*> a = InArea<CGameDriftingAnimation>();
    // Ten ticks of three puffs each; none has gone yet, because only the missile has been updated.
    EXPECT_EQ(a.size(), 30u);
    for (CGameDriftingAnimation* pPuff : a) {
        EXPECT_EQ(pPuff->m_ptVelocity.x, 0);
        // A lifetime of 0 means the puff has no tick count and ends with its sequence.
        EXPECT_EQ(pPuff->m_nLifetime, 0);
        EXPECT_LE(pPuff->m_pos.x, p->m_pos.x + 2);
    }
    // Frozen for another object, it neither moves nor burns.
    Game()->m_nExclusiveActorCountdown = 5;
    // While the countdown runs, only the object named here may act. The caster is named, so the
    // missile must hold its place and the count of puffs must stay at 30.
    Game()->m_nExclusiveActorId = pCaster->GetId();
    const POINT ptBefore = p->m_pos;
    Update(nId);
    EXPECT_EQ(p->m_pos.x, ptBefore.x);
    EXPECT_EQ(InArea<CGameDriftingAnimation>().size(), 30u);
    Game()->m_nExclusiveActorCountdown = 0;
    // Each puff lasts until its sequence has played.
    for (int nTick = 0; nTick < 1000 && !InArea<CGameDriftingAnimation>().empty(); nTick++) {
        // Only the puffs are updated, by id. The missile gets no more ticks and so adds none, and
        // Update returns at once for an id that has already gone.
        for (LONG nPuff : aSeen) Update(nPuff);
    }
    EXPECT_TRUE(InArea<CGameDriftingAnimation>().empty()) << "the 30 vanish";
}

TEST_F(ProjectileAreaTest, AChunkFallsBouncesThreeTimesAndLies) {
    const BYTE aColors[7] = {};
    CGameChunk* p = new CGameChunk(0x100, aColors, CString(), m_pArea, {100, 100}, {0, 0}, 0, 6, 128, 32);
    const LONG nId = p->GetId();
    int nTicks = 0;
    do {
        Update(nId);
        nTicks++;
    } while (p->m_nBouncesLeft == CGameChunk::BOUNCES && nTicks < 100);
    // A vertical speed that drops by one a tick runs 6, 5, ... 0, ... -6: 13 steps that add up to
    // zero, which brings the chunk back to the ground.
    EXPECT_EQ(nTicks, 13) << "up and down again from vertical speed 6";
    // Row b holds the speeds possible at bounce b. With n bounces left the speed is n times 1, 2
    // or 3, so the first bounce gives 3, 6 or 9 and the last 1, 2 or 3.
    const LONG aBounce[3][3] = {{3, 6, 9}, {2, 4, 6}, {1, 2, 3}};
    for (int b = 0; b < 3; b++) {
        const LONG nSpeed = p->m_nVerticalSpeed;
        EXPECT_TRUE(nSpeed == aBounce[b][0] || nSpeed == aBounce[b][1] || nSpeed == aBounce[b][2])
            << "bounce " << b << " speed " << nSpeed;
        const BYTE nLeft = p->m_nBouncesLeft;
        // Runs to the next bounce. After the third none is left, so the loop then ends when the
        // chunk stops flying.
        while (p->m_bFlying && p->m_nBouncesLeft == nLeft && nTicks < 200) {
            Update(nId);
            nTicks++;
        }
    }
    EXPECT_FALSE(p->m_bFlying);
    LONG nRef = 0;
    EXPECT_TRUE(p->CanSaveGame(nRef));
    EXPECT_EQ(nRef, 16502);
    // The 128 passed to the constructor counts ticks lying on the ground, not ticks since
    // creation: the flight has used up none of it. After 127 more the chunk is still there, and
    // the next one removes it.
    for (int i = 0; i < 127; i++) Update(nId);
    EXPECT_TRUE(Registered(nId));
    Update(nId);
    EXPECT_FALSE(Registered(nId));
}

// The room with a square of terrain 12 at (6, 8).
class ProjectileAreaSinkingTest : public ProjectileAreaFixture {
protected:
    std::vector<std::string> Rows() override {
        std::vector<std::string> a = ProjectileAreaFixture::Rows();
        // Rows come first: row 8, column 6. With squares of 16 by 12 pixels, the middle of this
        // one is (104, 102).
        a[8][6] = '^';
        return a;
    }
};

TEST_F(ProjectileAreaSinkingTest, AChunkLandingOnTerrainTwelveSinksAtOnce) {
    const BYTE aColors[7] = {};
    struct SCase {
        POINT pt;
        bool bSinks;
    };
    // The second case drops the same chunk two columns further, at (136, 102), on ordinary ground.
    // It shows that the terrain, not the fall, makes the first one go.
    for (const SCase& c : {SCase{{6 * 16 + 8, 8 * 12 + 6}, true}, SCase{{8 * 16 + 8, 8 * 12 + 6}, false}}) {
        CGameChunk* p = new CGameChunk(0x100, aColors, CString(), m_pArea, c.pt, {0, 0}, 0, 6, 128, 32);
        const LONG nId = p->GetId();
        // A launch at vertical speed 6 lands on the 13th update, so after 12 both chunks are still
        // in the air, the one above terrain 12 included.
        for (int i = 0; i < 12; i++) Update(nId);
        ASSERT_TRUE(Registered(nId)) << "still in the air";
        Update(nId);
        EXPECT_EQ(Registered(nId), !c.bSinks) << c.pt.x;
        if (!c.bSinks) {
            EXPECT_EQ(p->m_nBouncesLeft, CGameChunk::BOUNCES - 1) << "it bounces";
            p->RemoveFromArea();
        }
    }
}

TEST_F(ProjectileAreaTest, AChunkDrawsItsBouncesFromTheGamesSequence) {
    // The speeds a seed of the game's generator gives, whatever the C
    // library's generator holds: a run repeats from its seed everywhere.
    constexpr unsigned SEED = 977;
    WinSrand(SEED);
    std::vector<LONG> aWanted;
    // The wanted speeds are drawn in the order the chunk draws them, one number a bounce, starting
    // with three left. A draw that leaves remainder 2 at the first bounce gives 3 * 2 + 3 = 9. An
    // extra draw by the chunk between bounces would shift all later speeds.
    for (LONG nLeft = CGameChunk::BOUNCES; nLeft > 0; nLeft--) aWanted.push_back(nLeft * (WinRand() % 3) + nLeft);
    for (unsigned nLibrarySeed : {1u, 2u, 12345u}) {
        // The C library's generator gets a different seed in each run while the game's is set back
        // to the same one. Had the chunk used std::rand, the runs would not all match.
        std::srand(nLibrarySeed);
        WinSrand(SEED);
        const BYTE aColors[7] = {};
        CGameChunk* p = new CGameChunk(0x100, aColors, CString(), m_pArea, {100, 100}, {0, 0}, 0, 6, 128, 32);
        const LONG nId = p->GetId();
        std::vector<LONG> aSpeeds;
        BYTE nLeft = p->m_nBouncesLeft;
        for (int nTicks = 0; p->m_bFlying && nTicks < 200; nTicks++) {
            Update(nId);
            // A bounce shows as a drop in m_nBouncesLeft, and the speed it set is read in that
            // same tick, before the fall changes it.
            if (p->m_nBouncesLeft != nLeft) aSpeeds.push_back(p->m_nVerticalSpeed);
            nLeft = p->m_nBouncesLeft;
        }
        EXPECT_EQ(aSpeeds, aWanted) << "with the C library seeded " << nLibrarySeed;
    }
}

TEST_F(ProjectileAreaTest, AChunkTurnsBackAtAWallAndKeepsItsHeight) {
    const BYTE aColors[7] = {};
    // The wall column fills x 320 to 335 from y 60.
    CGameChunk* p = new CGameChunk(0x100, aColors, CString(), m_pArea, {318, 100}, {3, 0}, -20, 0, 128, 32);
    // A step of 3 from 318 would end at 321, inside the wall. The chunk reverses and takes the
    // step the other way in the same tick, which gives 315.
    Update(p->GetId());
    EXPECT_EQ(p->m_ptVelocity.x, -3);
    EXPECT_EQ(p->m_pos.x, 315);
    EXPECT_EQ(p->m_posZ, -20);
}

TEST_F(ProjectileAreaTest, AChunkIsHighlightedWhenPickedOrWhenTheGameShowsEveryObjectSo) {
    const BYTE aColors[7] = {};
    CGameChunk* p = new CGameChunk(0x100, aColors, CString(), m_pArea, {100, 100}, {0, 0}, 0, 6, 128, 32);
    CVntGame* pGame = Game();
    // The clock, the option and the picked id belong to the game and the area, not to the chunk,
    // so the test saves them here and puts them back at the end.
    const BOOL bWasActive = pGame->m_worldTime.m_active;
    const BOOL bWasDither = pGame->m_cOptions.m_bAlwaysDither;
    const LONG nWasPicked = m_pArea->m_iPicked;
    struct SCase {
        BOOL bPicked, bAlwaysDither, bClockRunning, bHighlighted;
    };
    // Any one of three things highlights the chunk: being picked, the option, or a stopped clock.
    // Only the first row has none of them.
    const SCase aCases[] = {
        {FALSE, FALSE, TRUE, FALSE},
        {TRUE, FALSE, TRUE, TRUE},
        {FALSE, TRUE, TRUE, TRUE},
        {FALSE, FALSE, FALSE, TRUE},
    };
    for (const SCase& c : aCases) {
        m_pArea->m_iPicked = c.bPicked ? p->GetId() : CGameObjectArray::INVALID_INDEX;
        pGame->m_cOptions.m_bAlwaysDither = c.bAlwaysDither;
        pGame->m_worldTime.m_active = c.bClockRunning;
        EXPECT_EQ(p->IsHighlighted(m_pArea), c.bHighlighted)
            << "picked " << c.bPicked << ", always dithered " << c.bAlwaysDither << ", clock " << c.bClockRunning;
    }
    m_pArea->m_iPicked = nWasPicked;
    pGame->m_cOptions.m_bAlwaysDither = bWasDither;
    pGame->m_worldTime.m_active = bWasActive;
}

TEST_F(ProjectileAreaTest, APuffVanishesBouncesOrPassesHiddenThroughAWall) {
    const BYTE aColors[7] = {};
    struct SCase {
        BYTE nMode;
        bool bGone;
        LONG nVelocityAfter;
        BOOL bVisible;
    };
    // Mode 1 removes the puff at the wall, 0 turns it back and 2 lets it through unseen. Positions
    // and velocities are in 1/1024 pixel, so the first step goes from 318 to 321, inside the
    // column.
    const SCase aCases[] = {{1, true, 0, TRUE}, {0, false, -3 * 1024, TRUE}, {2, false, 3 * 1024, FALSE}};
    for (const SCase& c : aCases) {
        CGameDriftingAnimation* p = new CGameDriftingAnimation(
            0x301, aColors, CString(), m_pArea, {318 << 10, 100 << 10}, 0, {3 * 1024, 0}, 50, 0, c.nMode);
        const LONG nId = p->GetId();
        Update(nId);
        EXPECT_EQ(!Registered(nId), c.bGone) << int(c.nMode);
        // A puff that has gone must not be read through p, so the last two fields of its row go
        // unused.
        if (c.bGone) continue;
        EXPECT_EQ(p->m_ptVelocity.x, c.nVelocityAfter) << int(c.nMode);
        EXPECT_EQ(p->m_bVisible, c.bVisible) << int(c.nMode);
        if (c.nMode == 2) {
            // At 3 pixels a tick the puff leaves the column, which ends at 335, on its sixth
            // update. After eleven it is at 351, and its lifetime of 50 is far from over.
            for (int i = 0; i < 10; i++) Update(nId);
            EXPECT_TRUE(p->m_bVisible) << "shows again on the far side";
        }
    }
}

TEST_F(ProjectileAreaTest, ASpreadLeavesSmokeOnlyOfGasAndEndsWithItsRaysAndItsTimer) {
    // The explosions that time the spreads, of 30 frames each.
    for (const char* szTimer : {"SPBOOM", "SPFIREPI"}) {
        SCellSource cTimer;
        SCellFrameSource cFrame;
        cFrame.nWidth = 2;
        cFrame.nHeight = 2;
        cFrame.aPixels.assign(4, 1);
        cTimer.aFrames.push_back(cFrame);
        // One sequence that shows frame 0 thirty times: it takes 30 ticks to play yet needs a
        // single picture.
        cTimer.aSequences.push_back(std::vector<int>(30, 0));
        AddCellFiles(szTimer, cTimer);
    }
    constexpr SHORT BASE = 100;
    const BYTE aColors[7] = {};
    struct SCase {
        BYTE nKind;
        WORD nSmoke;  // none for fire
        bool bTimerAtEnd;
    };
    for (const SCase& c : {SCase{0, 0x000, false}, SCase{1, 0x510, false}, SCase{4, 0x710, true}}) {
        SCOPED_TRACE(int(c.nKind));
        // The same seed for each kind, so that the smoke comes out alike in every run.
        WinSrand(3);
        CGameSpreadingAnimation* p =
            new CGameSpreadingAnimation(c.nKind, aColors, m_pArea, {150, 180}, 100, 20, 1, BASE);
        const LONG nId = p->GetId();
        ASSERT_TRUE(Registered(nId));
        // Read before the first update, since the count goes down as the rays advance. It later
        // bounds both the spread's duration and the smoke's lifetimes.
        const int nSteps = p->m_nStepsLeft;
        int nTick = 0;
        while (Registered(nId) && nTick < 200) {
            Update(nId);
            nTick++;
        }
        EXPECT_FALSE(Registered(nId));
        if (c.bTimerAtEnd) {
            EXPECT_LE(nTick, nSteps) << "gone as soon as its rays are done";
        } else {
            EXPECT_GE(nTick, 30) << "it waits for its timer to play out";
        }
        int nSmoke = 0;
        for (CGameDriftingAnimation* pPuff : InArea<CGameDriftingAnimation>()) {
            // Only the spread is updated, so each puff still has the lifetime it was made with.
            // Smoke gets BASE plus twice the steps left, for example 106 with three left, while a
            // ray's flame stays below BASE. That tells the two apart.
            if (pPuff->m_nLifetime < BASE) continue;  // a flame a ray left
            nSmoke++;
            EXPECT_EQ(pPuff->m_animation.GetAnimationId(), c.nSmoke);
            const LONG nOver = pPuff->m_nLifetime - BASE;
            EXPECT_EQ(nOver % 2, 0) << "twice the steps left";
            EXPECT_GE(nOver, 2);
            EXPECT_LE(nOver, 2 * nSteps);
        }
        if (c.nSmoke == 0x000) {
            EXPECT_EQ(nSmoke, 0) << "a fire spread leaves no smoke";
        } else {
            EXPECT_GT(nSmoke, 0);
        }
        // Leftover puffs would be counted as smoke of the next kind.
        for (CGameDriftingAnimation* pPuff : InArea<CGameDriftingAnimation>()) pPuff->RemoveFromArea();
    }
}

TEST_F(ProjectileAreaTest, APuffWithoutALifetimeEndsWithItsSequence) {
    const BYTE aColors[7] = {};
    CGameDriftingAnimation* p =
        new CGameDriftingAnimation(0x301, aColors, CString(), m_pArea, {100 << 10, 100 << 10}, 0, {0, 0}, 0, 0, 1);
    const LONG nId = p->GetId();
    int nTick = 0;
    // Registration is tested first, because p may be read only while the puff exists. The puff is
    // still there on its last frame and goes with the following update.
    while (Registered(nId) && !p->m_animation.IsEndOfSequence() && nTick < 500) {
        Update(nId);
        nTick++;
    }
    ASSERT_TRUE(Registered(nId));
    ASSERT_TRUE(p->m_animation.IsEndOfSequence());
    Update(nId);
    EXPECT_FALSE(Registered(nId));
}

TEST(RayFanTest, StepsRaysAndMirrorsFollowFromRadiusAndSpeed) {
    struct SCase {
        LONG nRadius;
        LONG nSpeed;
        BYTE nSteps;
    };
    // 2600 at 10 gives 260 steps, kept in 8 bits.
    const SCase aCases[] = {{300, 20, 15}, {2600, 10, 4}, {0, 0, 1}, {255, 0, 255}, {-5, 20, 1}};
    // The count is radius over speed, 300 / 20 = 15, with a speed of 0 taken as 1 and a result of
    // 0 raised to 1. In 8 bits 260 becomes 260 - 256 = 4.
    for (const SCase& c : aCases) EXPECT_EQ(CRayFan(c.nRadius, c.nSpeed).GetSteps(), c.nSteps) << c.nRadius;

    CRayFan cFan(300, 20);
    // The rays of one quarter are worked out in two runs, N in all, and stored four times: as they
    // are, mirrored in y from N, in x from 2N and in both from 3N. Ray i of the quarter thus has
    // its mirrors at fixed offsets.
    const size_t N = static_cast<size_t>(cFan.m_nFirstRun + cFan.m_nSecondRun);
    ASSERT_EQ(cFan.m_aRays.size(), 4 * N);
    // Ray 0 points straight down: its x mirrors would repeat it.
    EXPECT_EQ(cFan.m_aRays[0].nVelocityX, 0);
    EXPECT_EQ(cFan.m_aStates[0], CRayFan::STATE_LIVE);
    EXPECT_EQ(cFan.m_aStates[N], CRayFan::STATE_LIVE);
    EXPECT_EQ(cFan.m_aStates[2 * N], CRayFan::STATE_DEAD);
    EXPECT_EQ(cFan.m_aStates[3 * N], CRayFan::STATE_DEAD);
    // The first ray of the second run points right: its y mirrors go.
    const size_t k = static_cast<size_t>(cFan.m_nFirstRun);
    EXPECT_EQ(cFan.m_aRays[k].nVelocityY, 0);
    EXPECT_EQ(cFan.m_aStates[N + k], CRayFan::STATE_DEAD);
    EXPECT_EQ(cFan.m_aStates[2 * N + k], CRayFan::STATE_LIVE);

    // Over open ground every ray moves steps - 1 times and stays within
    // 280 pixels of the point.
    const POINT ptCentre = {2000, 2000};
    int nClaims = 0;
    BOOL bDone = FALSE;
    int nSteps = 0;
    // Fourteen steps of 20 pixels make 280, the reach checked below; the lower bound of 270 leaves
    // room for rounding.
    for (int i = 0; i < cFan.GetSteps() - 1; i++) {
        bDone = cFan.Step(
            ptCentre, 1, [](const POINT&) -> BYTE { return 5; }, nullptr, [&](CRayFan::SRay&) { nClaims++; });
        nSteps++;
    }
    EXPECT_EQ(nSteps, 14);
    LONG nFarthest = 0;
    for (const CRayFan::SRay& r : cFan.m_aRays) {
        const double d = std::sqrt(double(r.nX) * r.nX + double(r.nY) * r.nY) / 1024;
        nFarthest = std::max(nFarthest, static_cast<LONG>(d));
    }
    EXPECT_LE(nFarthest, 280);
    EXPECT_GE(nFarthest, 270);
    EXPECT_GT(nClaims, 0);
    (void)bDone;

    // Walls everywhere: in stop mode every ray dies at once and the fan is
    // done without a claim.
    CRayFan cWalled(300, 20);
    nClaims = 0;
    // Step returns TRUE once no ray is alive. Here the terrain callback blocks every point, so
    // that happens in the first call.
    EXPECT_TRUE(cWalled.Step(
        ptCentre, 1, [](const POINT&) -> BYTE { return 255; }, nullptr, [&](CRayFan::SRay&) { nClaims++; }));
    EXPECT_EQ(nClaims, 0);
    // Passing through, live rays keep the fan going.
    CRayFan cPassing(300, 20);
    EXPECT_FALSE(cPassing.Step(
        ptCentre, 2, [](const POINT&) -> BYTE { return 255; }, nullptr, nullptr));
}

}  // namespace
