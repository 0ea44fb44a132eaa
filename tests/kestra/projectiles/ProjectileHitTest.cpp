// Spell hits that play where a spell lands, volleys that fan their
// missiles out, and things that fall from the top of the area.
#include <memory>

#include "CellWriter.h"
#include "QueuedMessages.h"
#include "animations/GameAnimationType.h"
#include "areas/AreaFileTestSupport.h"
#include "creatures/GameSprite.h"
#include "effects/EffectsTestSupport.h"
#include "messages/MessageEffect.h"
#include "objects/GameObjectArray.h"
#include "objects/GameTiledObject.h"
#include "projectiles/ProjectileBAM.h"
#include "projectiles/ProjectileSpellHit.h"

namespace {

class ProjectileHitTest : public AreaFileTest {
protected:
    void SetUp() override {
        AreaFileTest::SetUp();
        m_pSource = Creature(POINT{100, 100});
        m_pTarget = Creature(POINT{400, 100});
    }
    CGameObjectArray& Objects() { return Game()->m_cObjectArray; }
    CGameSprite* Creature(const POINT& pt) {
        CGameSprite* p = new CGameSprite();
        EXPECT_EQ(Objects().Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_animation.SetAnimationType(new CGameAnimationType());
        p->m_pos = pt;
        return p;
    }
    bool Registered(LONG nId) {
        CGameObject* p = nullptr;
        return Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) == CGameObjectArray::SUCCESS;
    }
    // A one-sequence cell of that many frames.
    void AddCell(const std::string& sName, int nFrames) {
        SCellSource c;
        for (int i = 0; i < nFrames; i++) {
            SCellFrameSource f;
            f.nWidth = 4;
            f.nHeight = 4;
            f.aPixels.assign(16, 1);
            c.aFrames.push_back(f);
        }
        std::vector<int> aSequence;
        for (int i = 0; i < nFrames; i++) aSequence.push_back(i);
        c.aSequences = {aSequence};
        AddResource(sName + ".BAM", CCellWriter::WriteCell(c));
        AddResource(sName + ".BAH", CCellWriter::WriteHeader(c));
    }
    size_t Queued(BYTE nSubType) {
        size_t n = 0;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (static_cast<CMessage*>(l.GetNext(pos))->GetMsgSubType() == nSubType) n++;
        }
        return n;
    }
    // Updates until the object is gone; how many it took.
    int UpdatesUntilGone(CGameObject* p) {
        const LONG nId = p->GetId();
        int n = 0;
        while (Registered(nId) && n < 1000) {
            p->AIUpdate();
            n++;
        }
        return n;
    }
    CGameSprite* m_pSource = nullptr;
    CGameSprite* m_pTarget = nullptr;
};

TEST_F(ProjectileHitTest, SpellHitsDeliverAtOnceAndEndWithTheirAnimation) {
    AddCell("QHIT12", 12);
    AddCell("QSTAGE2", 8);
    AddCell("QSTAGE1", 6);
    CProjectileSpellHit* pHit = new CProjectileSpellHit(CResRef("QHIT12"), CResRef(), CString(), 8, 0);
    pHit->AddEffect(new CProbeEffect());
    pHit->Fire(nullptr, m_pSource->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(Queued(105), 1u);
    EXPECT_EQ(pHit->m_pos.x, 400);
    EXPECT_EQ(pHit->m_pos.y, 101);
    EXPECT_EQ(pHit->m_bUsePaletteBitmap, 0);
    EXPECT_EQ(UpdatesUntilGone(pHit), 12);

    CProjectileSpellHit* pAtPoint = new CProjectileSpellHitAtPoint(CResRef("QHIT12"), CResRef(), CString(), 8, 0);
    pAtPoint->Fire(nullptr, m_pSource->GetId(), CGameObjectArray::INVALID_INDEX, 250, 260, 0, 0);
    EXPECT_EQ(pAtPoint->m_pos.y, 260);
    EXPECT_EQ(UpdatesUntilGone(pAtPoint), 12);

    CProjectileStagedAnimation* pStaged = new CProjectileStagedAnimation("QSTAGE", CResRef(), CString(), 0, 0);
    pStaged->Fire(nullptr, m_pSource->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(pStaged->m_pos.y, 99);
    EXPECT_EQ(UpdatesUntilGone(pStaged), 40);
}

// A scripted tiled object can be what a spell hit is aimed at (a peer's
// fire message may name one): the hit plays where the object stands.
TEST_F(ProjectileHitTest, AHitAimedAtATiledObjectPlaysWhereItStands) {
    AddCell("QHIT12", 12);
    AddCell("QSTAGE2", 8);
    AddCell("QSTAGE1", 6);
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    CAreaFileTiledObject cRecord{};
    CGameTiledObject* pTiled = new CGameTiledObject(pArea, cRecord, nullptr, 0);
    ASSERT_NE(pTiled->GetId(), CGameObjectArray::INVALID_INDEX);
    pTiled->m_pos = POINT{320, 240};
    CProjectileSpellHit* pHit = new CProjectileSpellHit(CResRef("QHIT12"), CResRef(), CString(), 8, 0);
    pHit->Fire(nullptr, m_pSource->GetId(), pTiled->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(pHit->m_pos.x, 320);
    EXPECT_EQ(pHit->m_pos.y, 241);
    EXPECT_EQ(UpdatesUntilGone(pHit), 12);
    CProjectileStagedAnimation* pStaged = new CProjectileStagedAnimation("QSTAGE", CResRef(), CString(), 0, 0);
    pStaged->Fire(nullptr, m_pSource->GetId(), pTiled->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(pStaged->m_pos.x, 320);
    EXPECT_EQ(pStaged->m_pos.y, 239);
    EXPECT_EQ(UpdatesUntilGone(pStaged), 40);
}

// A creature casting the staged teleport fires it at the feet of its
// target, here and in the message to the other machines; a spell hit
// stands at the height of what it is aimed at.
TEST_F(ProjectileHitTest, ACastStagedAnimationStandsOnTheGround) {
    AddCell("SPDIMDR2", 8);
    AddCell("SPDIMDR1", 6);
    AddCell("SHAIR", 4);
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    m_pSource->AddToArea(pArea, m_pSource->m_pos, 0, CGameObject::LIST_FRONT);
    struct SCase {
        WORD nType;
        SHORT nHeight;
    };
    for (const SCase& c : {SCase{110, 0}, SCase{119, CProjectile::TARGET_SIZE_CREATURE}}) {
        DropQueuedMessages(m_pApp);
        CProjectile* p = CProjectile::CreateProjectile(c.nType, m_pSource);
        ASSERT_NE(dynamic_cast<CProjectileSpellHit*>(p), nullptr) << c.nType;
        m_pSource->m_pCurrentProjectile = p;
        m_pSource->FireCurrentProjectile(c.nType, m_pTarget->GetId(), m_pTarget->m_pos);
        const std::vector<CMessage*> aSent = QueuedMessages(m_pApp, 26);
        ASSERT_EQ(aSent.size(), 1u) << c.nType;
        const CMessageFireProjectile* pSent = static_cast<const CMessageFireProjectile*>(aSent[0]);
        EXPECT_EQ(pSent->m_nHeight, c.nHeight) << c.nType;
        const LONG nId = p->GetId();
        ASSERT_TRUE(Registered(nId)) << c.nType;
        EXPECT_EQ(p->m_posZ, c.nHeight) << c.nType;
        EXPECT_EQ(p->m_pos.x, 400) << c.nType;
        UpdatesUntilGone(p);
    }
}

TEST_F(ProjectileHitTest, AVolleyFansItsMissilesOutInBowedPairs) {
    CProjectileVolley* pVolley = new CProjectileVolley(1, CResRef("SPMAGMIS"), 5, 0);
    ASSERT_EQ(pVolley->m_lMissiles.GetCount(), 5);
    std::vector<CProjectile*> aMissiles;
    for (POSITION pos = pVolley->m_lMissiles.GetHeadPosition(); pos != nullptr;) {
        aMissiles.push_back(pVolley->m_lMissiles.GetNext(pos));
    }
    // Of a swarm of travel missiles only the first sounds as it leaves.
    CProjectileVolley* pSwarm = new CProjectileVolley(36, CResRef("SPMAGMIS"), 3, 0);
    EXPECT_TRUE(pSwarm->m_lMissiles.GetHead()->m_fireSound.IsEqualText("TRA_02"));
    EXPECT_TRUE(pSwarm->m_lMissiles.GetTail()->m_fireSound.IsEmpty());
    delete pSwarm;
    pVolley->AddEffect(new CProbeEffect());
    pVolley->Fire(nullptr, m_pSource->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    // The volley's speed 20 straight east: the step is (20480, 0), so pair k bows by
    // (0, -20480 k) and (0, 20480 k) and straightens by 512 k a tick.
    const LONG aDriftY[5] = {-20480, 20480, -40960, 40960, 0};
    for (int i = 0; i < 5; i++) {
        CProjectileBAM* p = static_cast<CProjectileBAM*>(aMissiles[i]);
        ASSERT_TRUE(Registered(p->GetId())) << i;
        EXPECT_EQ(p->m_ptDrift.x, 0) << i;
        EXPECT_EQ(p->m_ptDrift.y, aDriftY[i]) << i;
        EXPECT_EQ(p->m_bKeepTargetHeight, i < 4) << i;
        EXPECT_EQ(p->m_wDriftDecay, i < 4 ? 512 * (i / 2 + 1) : 20) << i;
        EXPECT_GE(p->m_nSpeed, 90) << i;
        EXPECT_LE(p->m_nSpeed, 109) << i;
        EXPECT_EQ(p->m_lEffects.GetCount(), 1) << i;
        EXPECT_EQ(p->m_lEffects.GetHead()->m_projectileType, 1u) << i;
    }
    // A volley whose target is gone takes its missiles with it.
    CProjectileVolley* pLost = new CProjectileVolley(1, CResRef("SPMAGMIS"), 2, 0);
    pLost->Fire(nullptr, m_pSource->GetId(), CGameObjectArray::INVALID_INDEX, 0, 0, 0, 0);
}

TEST_F(ProjectileHitTest, AFallingThingFollowsItsTargetDownAndArrivesOnTime) {
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    pArea->m_cVantorel.m_nAreaHeight = 3840;
    m_pTarget->m_pArea = pArea;
    CProjectileFalling* p = new CProjectileFalling(CResRef("ACOWG1"));
    p->m_nSpeed = 40;
    p->AddEffect(new CProbeEffect());
    p->Fire(pArea, m_pSource->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(p->m_posZ, 3840);
    const LONG nId = p->GetId();
    for (int i = 0; i < 10; i++) p->AIUpdate();
    m_pTarget->m_pos.x += 50;
    p->AIUpdate();
    EXPECT_EQ(p->m_pos.x, 450);
    int n = 11;
    while (Registered(nId) && n < 200) {
        p->AIUpdate();
        n++;
    }
    EXPECT_EQ(n, 96);
    EXPECT_EQ(Queued(105), 1u);

    // A target that leaves the area cancels the fall.
    CProjectileFalling* q = new CProjectileFalling(CResRef("ACOWG1"));
    q->Fire(pArea, m_pSource->GetId(), m_pTarget->GetId(), 0, 0, 0, 0);
    m_pTarget->m_pArea = nullptr;
    EXPECT_EQ(UpdatesUntilGone(q), 1);
    // Without a target it is never placed.
    CProjectileFalling* r = new CProjectileFalling(CResRef("ACOWG1"));
    r->Fire(pArea, m_pSource->GetId(), CGameObjectArray::INVALID_INDEX, 0, 0, 0, 0);
    m_pTarget->m_pArea = pArea;
}

TEST_F(ProjectileHitTest, TheFireMessageFliesTheProjectileFromTheSourcesArea) {
    CGameArea* pArea = new CGameArea(0);
    Game()->m_gameAreas[0] = pArea;
    const POINT ptTarget = m_pTarget->m_pos;
    // The machine that controls the caster fired its own when it posted:
    // only another player's caster fires here.
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_idLocalPlayer = 101;
    m_pSource->m_remotePlayerID = 102;
    // A source in no area fires nothing.
    CMessageFireProjectile(2, ptTarget, 35, m_pSource->GetId(), m_pTarget->GetId(), 0).Run();
    EXPECT_EQ(pArea->m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount(), 0);
    m_pSource->m_pArea = pArea;
    m_pTarget->m_pArea = pArea;
    CMessageFireProjectile(2, ptTarget, 35, m_pSource->GetId(), m_pTarget->GetId(), 0).Run();
    ASSERT_EQ(pArea->m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount(), 1);
    // Posted on the caster's own machine, and in single play, it fires no
    // second projectile.
    m_pSource->m_remotePlayerID = 101;
    CMessageFireProjectile(2, ptTarget, 35, m_pSource->GetId(), m_pTarget->GetId(), 0).Run();
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    CMessageFireProjectile(2, ptTarget, 35, m_pSource->GetId(), m_pTarget->GetId(), 0).Run();
    EXPECT_EQ(pArea->m_lVertSortAdd[CGameObject::LIST_FRONT].GetCount(), 1);
    m_pSource->m_pArea = nullptr;
    m_pTarget->m_pArea = nullptr;
}

}  // namespace
