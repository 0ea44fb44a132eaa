// The expansion's lightning: the chain that jumps to the nearest creature
// not yet struck, a die weaker on every second jump, the launcher that
// releases a bouncing bolt where it lands, and the cross of four waves.
#include <map>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "effects/DamageTypes.h"
#include "effects/QuorvelMisc.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileLightning.h"
#include "projectiles/ProjectileLingering.h"

namespace {

// The tests never look at hit points: they place creatures, fire a projectile, update it by hand
// and read the strikes back from the effect batches left in the message queue.
class ProjectileLightningTest : public ProjectileAreaFixture {
protected:
    // The queue is emptied first, so no strike is still waiting in it when the base fixture is
    // torn down.
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        ProjectileAreaFixture::TearDown();
    }
    // The strikes in order: target and the dice of the first effect.
    std::vector<std::pair<LONG, LONG>> Strikes() {
        std::vector<std::pair<LONG, LONG>> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        // The walk only reads the queue and removes nothing, so a test may call this repeatedly
        // and get the same strikes in the order they were posted.
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            // The cast gives null for other kinds of message, and a batch without effects has no
            // head to read. Each remaining batch counts as one strike, however many effects it
            // holds.
            auto* pList = dynamic_cast<CMessageAddEffectBatch*>(static_cast<CMessage*>(l.GetNext(pos)));
            if (pList == nullptr || pList->m_lMessages.IsEmpty()) continue;
            a.push_back({pList->m_targetId, pList->m_lMessages.GetHead()->m_pEffect->m_numDice});
        }
        return a;
    }
    // Runs every chain bolt in the area until none is left; the jumps look
    // only at what is seen.
    void RunChains() {
        SeeEverything();
        for (int i = 0; i < 500; i++) {
            // The list is gathered anew on each pass, because updates can change which bolts the
            // area holds.
            std::vector<CProjectileChainLightning*> a = InArea<CProjectileChainLightning>();
            if (a.empty()) return;
            for (CProjectileChainLightning* p : a) Update(p->GetId());
        }
        // FAIL leaves only this helper; the calling test carries on with its own checks.
        FAIL() << "the chain never ended";
    }
};

TEST_F(ProjectileLightningTest, AChainStrikesEachCreatureOnce) {
    // From b, c is about 41 away, d 80 and the caster 140, so picking the nearest gives b, c, d
    // and then the caster.
    CWalker* pCaster = Placed({60, 100});
    CWalker* b = Placed({200, 100});
    CWalker* c = Placed({240, 110});
    CWalker* d = Placed({280, 100});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(210, nullptr);
    ASSERT_NE(dynamic_cast<CProjectileChainLightning*>(p), nullptr);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), b->GetId(), 0, 0, 0, 0);
    RunChains();
    std::map<LONG, int> m;
    for (const auto& s : Strikes()) m[s.first]++;
    // Comparing whole maps catches a missed creature, a second strike and a strike on anything
    // else. The order is checked separately below.
    const std::map<LONG, int> mWanted = {{pCaster->GetId(), 1}, {b->GetId(), 1}, {c->GetId(), 1}, {d->GetId(), 1}};
    EXPECT_EQ(m, mWanted) << "the caster is struck last, once nothing else is left";
    std::vector<LONG> aOrder;
    for (const auto& s : Strikes()) aOrder.push_back(s.first);
    EXPECT_EQ(aOrder, (std::vector<LONG>{b->GetId(), c->GetId(), d->GetId(), pCaster->GetId()}));
}

TEST_F(ProjectileLightningTest, TheChainLosesADieOnEverySecondJumpAndEndsWithoutDice) {
    CWalker* pCaster = Placed({60, 300});
    std::vector<CWalker*> a;
    // The six stand 40 apart in a row, so the nearest one not yet struck is the next in line. The
    // caster is over 200 away.
    for (int i = 0; i < 6; i++) a.push_back(Placed({static_cast<LONG>(200 + 40 * i), 100}));
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(210, nullptr);
    p->AddEffect(CreateDamageEffect(nullptr, DamageTypes::TYPE_ELECTRICITY, 2, 6, 0, 0, 0));
    p->Fire(m_pArea, pCaster->GetId(), a[0]->GetId(), 0, 0, 0, 0);
    RunChains();
    // Starting from two dice, the first jump keeps 2, the second drops to 1 and the third keeps 1.
    // The fourth would leave none, so a[4] and a[5] are not struck.
    const std::vector<std::pair<LONG, LONG>> aWanted = {
        {a[0]->GetId(), 2}, {a[1]->GetId(), 2}, {a[2]->GetId(), 1}, {a[3]->GetId(), 1}};
    EXPECT_EQ(Strikes(), aWanted);
}

TEST_F(ProjectileLightningTest, TheLauncherReleasesABoltWhereItLands) {
    CWalker* pCaster = Placed({100, 100});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(40, nullptr);
    CProjectileLightningLauncher* pLauncher = dynamic_cast<CProjectileLightningLauncher*>(p);
    ASSERT_NE(pLauncher, nullptr);
    EXPECT_FALSE(pLauncher->m_bVisible);
    EXPECT_EQ(pLauncher->m_nSpeed, 60);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 250, 100, 0, 0);
    // The id is kept because the launcher goes away during the loop; after that neither p nor
    // pLauncher may be used.
    const LONG nId = p->GetId();
    for (int i = 0; i < 50 && Registered(nId); i++) Update(nId);
    ASSERT_FALSE(Registered(nId));
    std::vector<CProjectileLightningBolt*> aBolts = InArea<CProjectileLightningBolt>();
    ASSERT_EQ(aBolts.size(), 1u);
    EXPECT_EQ(aBolts[0]->m_sourceId, pCaster->GetId()) << "the caster is the source of its strikes";
    EXPECT_EQ(aBolts[0]->m_lEffects.GetCount(), 1);
    // The launcher flew from x 100 to x 250 at the same height, so a positive x means the bolt
    // still heads east.
    EXPECT_GT(aBolts[0]->m_ptVelocity.x, 0) << "it goes on the same way";
    EXPECT_TRUE(Strikes().empty()) << "fired at a point, the launcher itself delivers nothing";
}

TEST_F(ProjectileLightningTest, TheCrossSendsFourWavesAsFarAsThePoint) {
    CWalker* pCaster = Placed({300, 180});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(312, nullptr);
    ASSERT_NE(dynamic_cast<CProjectileLightningCross*>(p), nullptr);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 400, 180, 0, 0);
    // The waves are looked for straight after firing, with no update in between.
    std::vector<CProjectileWave*> aWaves = InArea<CProjectileWave>();
    ASSERT_EQ(aWaves.size(), 4u);
    std::vector<POINT> aAims;
    for (CProjectileWave* w : aWaves) {
        EXPECT_EQ(w->m_nTravelDistance, 300);
        EXPECT_EQ(w->m_collector.m_nRadius, 50);
        // One effect was added to the cross, and each of the four waves must carry one.
        EXPECT_EQ(w->m_lEffects.GetCount(), 1);
    }
}

}  // namespace
