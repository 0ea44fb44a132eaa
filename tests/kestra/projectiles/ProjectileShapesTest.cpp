// The projectiles that take a shape: the flame fan's lattice and hit
// triangle, the chain's timing from target to target, and the column that
// stands as a stack of segments.
#include <algorithm>
#include <memory>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileLightning.h"
#include "projectiles/ProjectileShapes.h"

namespace {

using ProjectileShapesTest = ProjectileAreaFixture;

std::vector<CMessageAddEffect*> AddEffectsPosted(CKestraTalvik* pApp) {
    std::vector<CMessageAddEffect*> a;
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        if (auto* p = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(l.GetNext(pos)))) a.push_back(p);
    }
    return a;
}

void DropMessages(CKestraTalvik* pApp) {
    DropQueuedMessages(pApp);
}

// The targets of every effect handed over, loose or in a projectile's list.
std::vector<LONG> DeliveredTo(CKestraTalvik* pApp) {
    std::vector<LONG> a;
    CPtrList& l = pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
        if (auto* p = dynamic_cast<CMessageAddEffect*>(pMessage)) a.push_back(p->m_targetId);
        if (auto* pList = dynamic_cast<CMessageAddEffectBatch*>(pMessage)) {
            for (POSITION posInner = pList->m_lMessages.GetHeadPosition(); posInner != nullptr;) {
                a.push_back(pList->m_lMessages.GetNext(posInner)->m_targetId);
            }
        }
    }
    return a;
}

TEST(FlameFanTest, TheConeTurnsWithItsDirectionAndItsTriangleCoversIt) {
    EXPECT_EQ(CProjectileFlameFan::RotateLeft(0, {14, 32}).x, -14);
    EXPECT_EQ(CProjectileFlameFan::RotateLeft(0, {14, 32}).y, 32);
    EXPECT_EQ(CProjectileFlameFan::RotateRight(0, {14, 32}).x, 14);
    POINT a[3];
    CProjectileFlameFan::HitTriangle({0, 0}, 0, 3, a);
    EXPECT_EQ(a[0].x, 0);
    EXPECT_EQ(a[1].x, -111);
    EXPECT_EQ(a[1].y, 246);
    EXPECT_EQ(a[2].x, 111);
    EXPECT_EQ(a[2].y, 246);
    CProjectileFlameFan::HitTriangle({50, 60}, 0, 0, a);
    EXPECT_EQ(a[1].x, 50) << "no rows: the triangle is the fan's point";
    EXPECT_EQ(CProjectileFlameFan::RowsTo({0, 0}, {0, 100}), 3);
    EXPECT_EQ(CProjectileFlameFan::RowsTo({0, 0}, {20, 0}), 0);
}

TEST_F(ProjectileShapesTest, AFanOfThreeRowsPlacesNineFlamesAndBurnsWhatStandsInIt) {
    CWalker* pCaster = Placed({300, 80});
    pCaster->m_nDirection = 0;
    CWalker* pInside = Placed({300, 200});
    CWalker* pOutside = Placed({450, 200});
    m_pArea->UpdateSortedLists();
    DropMessages(m_pApp);
    CProjectile* p = CProjectile::CreateProjectile(26, nullptr);
    CProjectileFlameFan* pFan = dynamic_cast<CProjectileFlameFan*>(p);
    ASSERT_NE(pFan, nullptr);
    p->AddEffect(new CPayload());
    // The launch point is the rim of the caster's ellipse facing south; the
    // fan stands 10 further on, and the target 100 beyond.
    POINT ptLaunch = pCaster->m_pos;
    CProjectile::GetLaunchPoint(pCaster->GetId(), ptLaunch, TRUE);
    p->Fire(m_pArea, pCaster->GetId(), pInside->GetId(), 300, ptLaunch.y + 10 + 100, 0, 0);
    EXPECT_EQ(InArea<CProjectileFlameFanPart>().size(), 9u);
    EXPECT_EQ(pFan->m_nDirection, 0);
    std::vector<LONG> aHit;
    for (CMessageAddEffect* pMessage : AddEffectsPosted(m_pApp)) aHit.push_back(pMessage->m_targetId);
    EXPECT_NE(std::find(aHit.begin(), aHit.end(), pInside->GetId()), aHit.end());
    EXPECT_EQ(std::find(aHit.begin(), aHit.end(), pOutside->GetId()), aHit.end());
    const std::vector<LONG> aDelivered = DeliveredTo(m_pApp);
    EXPECT_EQ(std::count(aDelivered.begin(), aDelivered.end(), pInside->GetId()), 2)
        << "the target in the triangle burns as one standing there and again as the target";
    const LONG nId = p->GetId();
    for (int i = 0; i < 54; i++) Update(nId);
    EXPECT_TRUE(Registered(nId));
    Update(nId);
    EXPECT_FALSE(Registered(nId)) << "55 ticks";
    DropMessages(m_pApp);

    // A fan whose source is gone goes at once.
    CProjectile* pLost = CProjectile::CreateProjectile(26, nullptr);
    pLost->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, pInside->GetId(), 300, 200, 0, 0);
}

// A target nearer than a row gives the first pair of flames and a triangle
// that is only the fan's point: the target alone is burnt. What stands in
// a triangle without being scripted, such as the flames of an earlier fan,
// is given nothing.
TEST_F(ProjectileShapesTest, ANearTargetGetsTwoFlamesAndOnlyScriptedObjectsInTheTriangleBurn) {
    CWalker* pCaster = Placed({300, 80});
    pCaster->m_nDirection = 0;
    CWalker* pNear = Placed({300, 130});
    m_pArea->UpdateSortedLists();
    POINT ptLaunch = pCaster->m_pos;
    CProjectile::GetLaunchPoint(pCaster->GetId(), ptLaunch, TRUE);
    DropMessages(m_pApp);
    CProjectile* p = CProjectile::CreateProjectile(26, nullptr);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pNear->GetId(), 300, ptLaunch.y + 10 + 20, 0, 0);
    EXPECT_EQ(InArea<CProjectileFlameFanPart>().size(), 2u);
    EXPECT_EQ(DeliveredTo(m_pApp), std::vector<LONG>{pNear->GetId()});

    // A fan of three rows over the flames of another such fan, and the
    // creature.
    for (int nFan = 0; nFan < 2; nFan++) {
        m_pArea->UpdateSortedLists();
        DropMessages(m_pApp);
        CProjectile* pWide = CProjectile::CreateProjectile(26, nullptr);
        pWide->AddEffect(new CPayload());
        pWide->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 300, ptLaunch.y + 10 + 100, 0, 0);
        EXPECT_EQ(DeliveredTo(m_pApp), std::vector<LONG>{pNear->GetId()}) << "no flame is given a copy";
    }
    DropMessages(m_pApp);
}

TEST_F(ProjectileShapesTest, AChainFiresEachFurtherMissileOnThe301stUpdateAfterTheLastArrived) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pFirst = Placed({300, 100});
    Placed({340, 110});
    Placed({380, 120});
    m_pArea->UpdateSortedLists();
    // Columns stand at once, so each missile arrives when it is fired.
    CProjectileChain* p = new CProjectileChain(22, CResRef("MAGMISS"), 3, 300, TRUE, CAIObjectType());
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pFirst->GetId(), 300, 100, 0, 0);
    const LONG nId = p->GetId();
    EXPECT_EQ(InArea<CProjectileColumn>().size(), 1u);
    EXPECT_TRUE(p->m_bArmed);
    for (size_t nMissile = 2; nMissile <= 3; nMissile++) {
        for (int i = 0; i < 300; i++) Update(nId);
        EXPECT_EQ(InArea<CProjectileColumn>().size(), nMissile - 1) << nMissile;
        Update(nId);
        EXPECT_EQ(InArea<CProjectileColumn>().size(), nMissile) << "missile " << nMissile;
        EXPECT_EQ(p->m_sourceId, pCaster->GetId()) << "every missile from the caster";
    }
    // Jumps spent: the chain ends after the last delay, its prepared
    // missile freed with it.
    for (int i = 0; i < 301 && Registered(nId); i++) Update(nId);
    EXPECT_FALSE(Registered(nId));
    DropMessages(m_pApp);
}

// The factory's chains of missiles: as many jumps as the type is above 80,
// each from the caster after 300 ticks, at whoever its caster's side takes
// for the other side and is in sight.
TEST_F(ProjectileShapesTest, TheFactorysMissileChainsJumpByTheirTypeAtTheCastersOtherSide) {
    struct SCase {
        WORD nType;
        BYTE nCasterEA;
        SHORT nJumps;
        BYTE nTargetEA;
    };
    const SCase aCases[] = {
        {83, 2, 3, CAIObjectType::EA_EVIL_CUTOFF},
        {81, 255, 1, CAIObjectType::EA_NOT_EVIL},
        {91, 200, 11, CAIObjectType::EA_NOT_EVIL},
    };
    for (const SCase& c : aCases) {
        CWalker* pCaster = Walker(8);
        pCaster->m_typeAI.m_nEA = c.nCasterEA;
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, pCaster));
        auto* pChain = dynamic_cast<CProjectileChainMissile*>(p.get());
        ASSERT_NE(pChain, nullptr) << c.nType;
        EXPECT_EQ(pChain->m_nJumpsLeft, c.nJumps) << c.nType;
        EXPECT_EQ(pChain->m_nDelay, 300);
        EXPECT_TRUE(pChain->m_bKeepSource);
        EXPECT_TRUE(pChain->m_bSightTest);
        EXPECT_EQ(pChain->m_specifier.m_nEA, c.nTargetEA) << c.nType << " from " << int(c.nCasterEA);
    }
}

// A chain ends after the first delay when nobody is there to jump to,
// arming what waits for it; when its target has left the area it is only
// taken away, without another missile and without arming anything.
TEST_F(ProjectileShapesTest, AChainEndsWithoutAJumpWhenItsTargetIsAloneOrHasLeft) {
    struct SCase {
        const char* szWhat;
        bool bNeighbour;
        bool bTargetLeaves;
        BOOL bArmsTheWaiting;
    };
    const SCase aCases[] = {
        {"a target standing alone", false, false, TRUE},
        {"a target that left the area", true, true, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CWalker* pFirst = Placed({300, 100});
        CWalker* pNeighbour = c.bNeighbour ? Placed({340, 110}) : nullptr;
        m_pArea->UpdateSortedLists();
        DropMessages(m_pApp);
        // What the chain arms when it ends: a chain of its own, never fired.
        CProjectileChain* pWaiting = new CProjectileChain(22, CResRef("MAGMISS"), 1, 300, TRUE, CAIObjectType());
        ASSERT_EQ(Objects().Add(&pWaiting->m_id, pWaiting), CGameObjectArray::SUCCESS);
        CProjectileChain* p = new CProjectileChain(22, CResRef("MAGMISS"), 3, 300, TRUE, CAIObjectType());
        p->m_activateId = pWaiting->GetId();
        p->AddEffect(new CPayload());
        p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, pFirst->GetId(), 300, 100, 0, 0);
        const LONG nId = p->GetId();
        ASSERT_TRUE(p->m_bArmed);
        const size_t nColumns = InArea<CProjectileColumn>().size();
        if (c.bTargetLeaves) pFirst->RemoveFromArea();
        DropMessages(m_pApp);
        for (int i = 0; i < 300; i++) Update(nId);
        EXPECT_TRUE(Registered(nId)) << "the delay runs first";
        Update(nId);
        EXPECT_FALSE(Registered(nId));
        EXPECT_EQ(InArea<CProjectileColumn>().size(), nColumns) << "no further missile";
        EXPECT_TRUE(DeliveredTo(m_pApp).empty());
        EXPECT_EQ(pWaiting->m_bArmed, c.bArmsTheWaiting);
        Objects().Delete(pWaiting->GetId(), T, nullptr);
        delete pWaiting;
        for (CProjectileColumn* pColumn : InArea<CProjectileColumn>()) {
            const LONG nColumn = pColumn->GetId();
            for (int i = 0; i < 100 && Registered(nColumn); i++) Update(nColumn);
        }
        if (!c.bTargetLeaves) pFirst->RemoveFromArea();
        if (pNeighbour != nullptr) pNeighbour->RemoveFromArea();
        DropMessages(m_pApp);
    }
}

TEST_F(ProjectileShapesTest, AColumnStandsBelowItsPointForItsLifetimeAsAStackOfSegments) {
    AddColumnCell("QCOLUMN", 5, 20);
    CProjectileColumn* p = new CProjectileColumn(CResRef("QCOLUMN"), CResRef(), 255, 1, 0, 20);
    p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    EXPECT_EQ(p->m_pos.y, 213);
    EXPECT_EQ(p->RenderSegments(m_pArea, 0), 0) << "where nobody sees, nothing";
    SeeEverything();
    EXPECT_EQ(p->RenderSegments(m_pArea, 0), 5);
    // Near the top only the segments below it are drawn.
    p->m_pos.y = 50;
    EXPECT_EQ(p->RenderSegments(m_pArea, 0), 3);
    p->m_pos.y = 213;
    for (int i = 0; i < 19; i++) Update(nId);
    EXPECT_TRUE(Registered(nId));
    Update(nId);
    EXPECT_FALSE(Registered(nId));
}

// A column stands on its target while the target is there; once the
// target has left the area the column goes at its next update, handing
// over nothing more.
TEST_F(ProjectileShapesTest, AColumnGoesWhenItsTargetLeavesTheArea) {
    AddColumnCell("QCOLUMN", 5, 20);
    CWalker* pTarget = Placed({200, 200});
    m_pArea->UpdateSortedLists();
    DropMessages(m_pApp);
    CProjectileColumn* p = new CProjectileColumn(CResRef("QCOLUMN"), CResRef(), 255, 1, 0, 20);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = p->GetId();
    EXPECT_EQ(DeliveredTo(m_pApp), std::vector<LONG>{pTarget->GetId()}) << "at once";
    EXPECT_EQ(p->m_pos.y, 213);
    Update(nId);
    ASSERT_TRUE(Registered(nId));
    DropMessages(m_pApp);
    pTarget->RemoveFromArea();
    Update(nId);
    EXPECT_FALSE(Registered(nId));
    EXPECT_TRUE(DeliveredTo(m_pApp).empty());
}

}  // namespace

namespace {

using LightningTest = ProjectileAreaFixture;

TEST_F(LightningTest, ABoltFiredAtAWallComesBackAlongItsPathAndStrikesAgain) {
    CWalker* pCaster = Placed({60, 100});
    pCaster->m_nDirection = 12;
    CWalker* pInTheWay = Placed({200, 100});
    m_pArea->UpdateSortedLists();
    DropMessages(m_pApp);
    CProjectileLightningBolt* p = new CProjectileLightningBolt();
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pCaster->GetId(), 300, 100, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    EXPECT_GT(p->m_ptVelocity.x, 0);
    std::vector<int> aStruckAt;
    bool bTurned = false;
    for (int nTick = 0; nTick < 60 && Registered(nId); nTick++) {
        Game()->m_worldTime.m_gameTime = static_cast<DWORD>(nTick);
        DropMessages(m_pApp);
        Update(nId);
        for (CMessageAddEffect* pMessage : AddEffectsPosted(m_pApp)) {
            EXPECT_EQ(pMessage->m_sourceId, pCaster->GetId());
            if (pMessage->m_targetId == pInTheWay->GetId()) aStruckAt.push_back(nTick);
        }
        if (Registered(nId) && p->m_ptVelocity.x < 0) bTurned = true;
    }
    EXPECT_TRUE(bTurned) << "the wall column at x 320 turns it back";
    ASSERT_GE(aStruckAt.size(), 2u);
    EXPECT_GT(aStruckAt.back() - aStruckAt.front(), 4) << "once on the way out, again on the way back";
    for (int n : aStruckAt) EXPECT_EQ(n % 2, 0) << "strikes on even ticks of game time";
    DropMessages(m_pApp);
}

TEST_F(LightningTest, TheLauncherHandsItsFlightToABoltOfItsOwnType) {
    CWalker* pCaster = Placed({60, 100});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(206, nullptr);
    ASSERT_NE(dynamic_cast<CProjectileLightning*>(p), nullptr);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 300, 100, 0, 0);
    const std::vector<CProjectileLightningBolt*> a = InArea<CProjectileLightningBolt>();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_wProjectileType, 205);
    EXPECT_EQ(a[0]->m_nBouncesLeft, 1);
    ASSERT_EQ(a[0]->m_lEffects.GetCount(), 1);
    EXPECT_EQ(a[0]->m_lEffects.GetHead()->m_projectileType, 205u);
    // An empty payload still launches a bolt.
    CProjectile::CreateProjectile(206, nullptr)->Fire(m_pArea, pCaster->GetId(), -1, 300, 100, 0, 0);
    EXPECT_EQ(InArea<CProjectileLightningBolt>().size(), 2u);
}

}  // namespace
