// The projectile base, the plain projectile and the two factories: what a
// payload turns into at its target, where a projectile leaves its source,
// and which projectile each type number gives.
#include <memory>
#include <vector>

#include "animations/GameAnimationType.h"
#include "areas/GameArea.h"
#include "effects/EffectsTestSupport.h"
#include "messages/MessageEffect.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameTrigger.h"
#include "projectiles/Projectile.h"

namespace {

// A creature that keeps what it is given instead of testing it.
class CKeepingSprite : public CGameSprite {
public:
    // The sprite owns what AddEffect hands it, so the effects live as long as the sprite and must
    // not be deleted by a test.
    ~CKeepingSprite() override {
        for (CGameEffect* p : m_aGiven) delete p;
    }
    // The base version is not called, so nothing is applied, refused or freed. The pointer is kept
    // in call order, and its other arguments go to the same index of m_aArgs.
    void AddEffect(CGameEffect* pEffect, BYTE nList, BOOL bNoSave, LONG nDelay) override {
        m_aGiven.push_back(pEffect);
        m_aArgs.push_back({nList, bNoSave, nDelay});
    }
    struct SArgs {
        BYTE nList;
        BOOL bNoSave;
        LONG nDelay;
    };
    std::vector<CGameEffect*> m_aGiven;
    std::vector<SArgs> m_aArgs;
};

class ProjectileTest : public EffectsTest {
protected:
    // A registered plain object of a type.
    CGameObject* Object(BYTE nType) {
        CGameObject* p = new CGameObject();
        p->m_objectType = nType;
        // Add fills in m_id, and a target can only be found by that id when a projectile is fired
        // at it.
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        return p;
    }
    // Fires a plain projectile of type 19 with three probes at the target.
    std::vector<CProbeEffect*> FireThree(LONG nTargetId) {
        // The probes are handed to the projectile, and the returned pointers are only borrowed. A
        // test may read them while the posted list still holds them; where nothing is delivered
        // the result is ignored.
        CProjectile* p = CProjectile::CreateProjectile(19, nullptr);
        std::vector<CProbeEffect*> a;
        for (DWORD nOpcode : {214u, 215u, 216u}) {
            a.push_back(new CProbeEffect(nOpcode));
            p->AddEffect(a.back());
        }
        p->Fire(nullptr, m_pSprite->GetId(), nTargetId, 0, 0, 0, 0);
        return a;
    }
};

TEST_F(ProjectileTest, APayloadReachesOnlyAScriptedTargetThatIsNotImmune) {
    CGameObject* pSound = Object(CGameObject::TYPE_SOUND);
    CGameSprite* pImmune = Creature();
    // Immunities are listed by type index, which is one less than the type number: type 19 is
    // stopped by 18, while 17 leaves it alone.
    pImmune->m_derivedStats.m_cImmunitiesProjectile.AddTail(18);
    CGameSprite* pOther = Creature();
    pOther->m_derivedStats.m_cImmunitiesProjectile.AddTail(17);
    struct SCase {
        const char* szName;
        LONG nTargetId;
        size_t nMessages;
    };
    const SCase aCases[] = {
        {"no target", CGameObjectArray::INVALID_INDEX, 0},
        {"a sound object", pSound->GetId(), 0},
        {"a creature immune to type index 18", pImmune->GetId(), 0},
        {"a creature immune to another type", pOther->GetId(), 1},
    };
    for (const SCase& c : aCases) {
        // Without this the lists of earlier cases would still be queued and the count would no
        // longer belong to one case.
        DropMessages();
        FireThree(c.nTargetId);
        // Three effects were sent, but a delivery counts as one, since all of them travel in a
        // single list.
        EXPECT_EQ(Posted(105).size(), c.nMessages) << c.szName;
    }
}

TEST_F(ProjectileTest, ThePayloadComesAsOneListOfAddEffectMessagesInOrder) {
    const std::vector<CProbeEffect*> aSent = FireThree(m_pSprite->GetId());
    const std::vector<CMessage*> aLists = Posted(105);
    // This has to stop the test on failure, because the next line takes the first entry and casts
    // it without a check.
    ASSERT_EQ(aLists.size(), 1u);
    CMessageAddEffectBatch* pList = static_cast<CMessageAddEffectBatch*>(aLists[0]);
    EXPECT_EQ(pList->m_sourceId, m_pSprite->GetId());
    EXPECT_EQ(pList->m_targetId, m_pSprite->GetId());
    // The loop below calls GetNext once for each sent probe, so a shorter list must end the test
    // here.
    ASSERT_EQ(pList->m_lMessages.GetCount(), 3);
    POSITION pos = pList->m_lMessages.GetHeadPosition();
    for (CProbeEffect* pSent : aSent) {
        CMessageAddEffect* pMessage = pList->m_lMessages.GetNext(pos);
        EXPECT_EQ(pMessage->m_pEffect, pSent);
        EXPECT_EQ(pMessage->m_targetId, m_pSprite->GetId());
        // Firing stamps each effect with the index of its projectile, 19 - 1 = 18.
        EXPECT_EQ(pSent->m_projectileType, 18u);
    }
    // Run here, the list gives the target every effect in the same order.
    CKeepingSprite* pKeeper = new CKeepingSprite();
    ASSERT_EQ(Objects().Add(&pKeeper->m_id, pKeeper), CGameObjectArray::SUCCESS);
    // The first list is dropped so that entry 0 below is the one meant for the keeper. The probes
    // in aSent are not read after this.
    DropMessages();
    const std::vector<CProbeEffect*> aKept = FireThree(pKeeper->GetId());
    Posted(105)[0]->Run();
    ASSERT_EQ(pKeeper->m_aGiven.size(), 3u);
    // The pointers themselves are compared, so the target must receive the very effects that were
    // added, not copies.
    for (size_t i = 0; i < 3; i++) EXPECT_EQ(pKeeper->m_aGiven[i], aKept[i]);
}

TEST_F(ProjectileTest, AClientOfASessionCarriesNoPayload) {
    // The same call is tried on both sides of a session: as a client the effect list must stay
    // empty, as the host it must take the effect.
    OpenSession(1, FALSE);
    CProjectile* p = CProjectile::CreateProjectile(19, nullptr);
    p->AddEffectIfHost(new CProbeEffect());
    EXPECT_TRUE(p->m_lEffects.IsEmpty());
    // The projectile was never fired, so no area or object array has it and the test deletes it.
    delete p;
    OpenSession(0, TRUE);
    p = CProjectile::CreateProjectile(19, nullptr);
    p->AddEffectIfHost(new CProbeEffect());
    EXPECT_EQ(p->m_lEffects.GetCount(), 1);
    delete p;
}

TEST_F(ProjectileTest, LaunchPointsAndTargetSizesFollowTheObject) {
    m_pSprite->m_animation.SetAnimationType(new CGameAnimationType());
    m_pSprite->m_pos = POINT{100, 100};
    struct SCase {
        SHORT nFacing;
        POINT ptExpected;
    };
    // The default selection rectangle reaches 16 to the right and 12 down;
    // its diagonal point is sqrt(256 * 144 / 400) = 9.
    const SCase aCases[] = {{0, {100, 106}},  {8, {100, 76}}, {4, {68, 101}},
                            {12, {132, 101}}, {2, {82, 118}}, {10, {118, 82}}};
    // The offsets come from that rectangle. Facing 8 goes up twice 12, to 76; 4 and 12 go sideways
    // by twice 16, to 68 and 132, and 1 down; 2 and 10 move by twice the diagonal 9 on both axes,
    // such as 100 - 18 = 82 and 100 + 18 = 118. Facing 0 goes down only 6.
    for (const SCase& c : aCases) {
        m_pSprite->m_nDirection = c.nFacing;
        POINT pt = {0, 0};
        CProjectile::GetLaunchPoint(m_pSprite->GetId(), pt, TRUE);
        EXPECT_EQ(pt.x, c.ptExpected.x) << c.nFacing;
        EXPECT_EQ(pt.y, c.ptExpected.y) << c.nFacing;
    }
    POINT pt = {0, 0};
    // Without the facing the point is the creature's own position, so y stays 100 although the
    // last facing tried was 10.
    CProjectile::GetLaunchPoint(m_pSprite->GetId(), pt, FALSE);
    EXPECT_EQ(pt.y, 100);
    POINT ptGone = {7, 7};
    // An id that finds no object must leave the caller's point as it was.
    CProjectile::GetLaunchPoint(CGameObjectArray::INVALID_INDEX, ptGone, TRUE);
    EXPECT_EQ(ptGone.x, 7);

    std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(1, nullptr));
    CGameObject* pDoorLike = Object(CGameObject::TYPE_DOOR);
    // While m_bUseHeight is off every size counts as 0; once it is on, the creature gives 35 and
    // the object of door type 32.
    EXPECT_EQ(p->GetTargetSize(m_pSprite), 0);
    p->m_bUseHeight = 1;
    EXPECT_EQ(p->GetTargetSize(m_pSprite), 35);
    EXPECT_EQ(p->GetTargetSize(pDoorLike), 32);
}

// A trapped container, door or trigger region shoots from the trap's launch
// point of its area record, not from where it stands; a door reads its two
// values as unsigned.
TEST_F(ProjectileTest, TrappedObjectsLaunchFromTheirTrapPoints) {
    CGameArea* pArea = new CGameArea(0);
    Game().m_gameAreas[0] = pArea;
    CAreaFileContainer cChest{};
    cChest.m_posX = 40;
    cChest.m_posY = 50;
    cChest.m_trapLaunchX = 250;
    cChest.m_trapLaunchY = 260;
    CAreaFileDoorObject cDoor{};
    // The door's bounds, like the chest's position and the trigger's bounds, lie far from the trap
    // point, so an answer taken from where the object stands would not match.
    cDoor.m_closedBounds[0] = cDoor.m_closedBounds[2] = 60;
    cDoor.m_closedBounds[1] = cDoor.m_closedBounds[3] = 70;
    cDoor.m_trapLaunchX = -2;
    // Read as an unsigned 16-bit value, -25536 is 65536 - 25536 = 40000, and the -2 above becomes
    // 65534.
    cDoor.m_trapLaunchY = -25536;
    CAreaFileTrigger cTrigger{};
    cTrigger.m_bounds[2] = 80;
    cTrigger.m_bounds[3] = 90;
    cTrigger.m_trapLaunchX = 300;
    cTrigger.m_trapLaunchY = 310;
    struct SCase {
        const char* szWhat;
        CGameObject* pObject;
        POINT ptWanted;
    };
    const SCase aCases[] = {
        {"container", new CGameContainer(pArea, cChest, nullptr, 0, nullptr, 0), {250, 260}},
        {"door", new CGameDoor(pArea, cDoor, nullptr, 0), {65534, 40000}},
        {"trigger region", new CGameTrigger(pArea, cTrigger, nullptr, 0), {300, 310}},
    };
    for (const SCase& c : aCases) {
        // The constructors register the objects themselves; without an id the launch point could
        // not be looked up at all.
        ASSERT_NE(c.pObject->GetId(), CGameObjectArray::INVALID_INDEX) << c.szWhat;
        // The facing must make no difference here, unlike for a creature.
        for (BOOL bFacing : {TRUE, FALSE}) {
            POINT pt = {0, 0};
            CProjectile::GetLaunchPoint(c.pObject->GetId(), pt, bFacing);
            EXPECT_EQ(pt.x, c.ptWanted.x) << c.szWhat;
            EXPECT_EQ(pt.y, c.ptWanted.y) << c.szWhat;
        }
    }
}

TEST_F(ProjectileTest, EveryTypeNumberGivesAProjectileWithItsTypeIndex) {
    struct SCase {
        WORD nType;
        WORD nIndex;
    };
    for (const SCase& c :
         {SCase{0, 65535}, SCase{1, 0}, SCase{19, 18}, SCase{356, 355}, SCase{357, 356}, SCase{4096, 4095},
          SCase{4097, 4096}, SCase{4205, 4204}, SCase{4206, 4205}, SCase{65535, 65534}}) {
        // The index is the type less one in 16 bits, so type 0 wraps round to 65535. Numbers at
        // the edges of the ranges, and far beyond them, must still give a projectile and not null.
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, m_pSprite));
        ASSERT_NE(p, nullptr) << c.nType;
        EXPECT_EQ(p->m_wProjectileType, c.nIndex) << c.nType;
        EXPECT_TRUE(p->m_lEffects.IsEmpty());
        EXPECT_EQ(p->GetId(), CGameObjectArray::INVALID_INDEX);
    }
    // The expansion factory counts from its own start: 109 gives 4096 + 109 = 4205, the same index
    // as type 4206 above.
    std::unique_ptr<CProjectile> p(CProjectile::CreateExpansionProjectile(109, nullptr));
    EXPECT_EQ(p->m_wProjectileType, 4205);
}

TEST_F(ProjectileTest, ExpansionHitsFadeTheirTarget) {
    CKeepingSprite* pTarget = new CKeepingSprite();
    ASSERT_EQ(Objects().Add(&pTarget->m_id, pTarget), CGameObjectArray::SUCCESS);
    // Creating the projectile is enough to give the fade. It is never fired, and deleting it must
    // not take the effect away from the target.
    delete CProjectile::CreateExpansionProjectile(1, pTarget);
    ASSERT_EQ(pTarget->m_aGiven.size(), 1u);
    const CGameEffect* pFade = pTarget->m_aGiven[0];
    EXPECT_EQ(pFade->m_effectId, 232u);
    // The colour sits in the upper three bytes and the lowest stays 0. The unsigned cast keeps the
    // shift by 24 free of sign bits.
    const DWORD nColour = static_cast<DWORD>(pFade->m_effectAmount);
    EXPECT_EQ(nColour & 0xFF, 0u);
    EXPECT_EQ((nColour >> 8) & 0xFF, 215u);
    EXPECT_EQ((nColour >> 16) & 0xFF, 140u);
    EXPECT_EQ(nColour >> 24, 70u);
    EXPECT_EQ(static_cast<DWORD>(pFade->m_dwFlags), 30u << 16);
    EXPECT_EQ(pTarget->m_aArgs[0].nList, 1);
    EXPECT_EQ(pTarget->m_aArgs[0].nDelay, 1);

    // Index 63 waits for the queue; an index without a fade gives nothing.
    delete CProjectile::CreateExpansionProjectile(63, pTarget);
    delete CProjectile::CreateExpansionProjectile(9, pTarget);
    delete CProjectile::CreateExpansionProjectile(1, nullptr);
    // None of the three calls reaches the target directly. Index 63 leaves one message in the
    // queue, checked below, and the null target must simply be accepted.
    EXPECT_EQ(pTarget->m_aGiven.size(), 1u);
    const std::vector<CMessage*> aPosted = Posted(1);
    ASSERT_EQ(aPosted.size(), 1u);
    EXPECT_EQ(aPosted[0]->m_targetId, pTarget->GetId());
    EXPECT_EQ(aPosted[0]->m_sourceId, pTarget->GetId());
}

}  // namespace
