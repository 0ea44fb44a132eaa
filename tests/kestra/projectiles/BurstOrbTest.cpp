// The burst orbs on arrival: what the creatures in the burst and the target
// receive, the level an empty payload bursts at, the immune target that
// stops the burst, and the orb whose source is gone.
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileBurstOrb.h"

namespace {

// Runs burst orbs against placed creatures and compares the effect messages they leave in the
// application's queue with a wanted list. Strike fires an orb and updates it until it leaves the
// registry, Delivered flattens the queue into plain records, and Drop empties it. Delivered only
// reads, so whatever one case queued stays there until TearDown drops it, ahead of the base
// fixture's own cleanup. The two tests that remove a creature in flight drive the orb by hand,
// because they must act between Fire and the last update.
class BurstOrbTest : public ProjectileAreaFixture {
protected:
    void TearDown() override {
        Drop();
        ProjectileAreaFixture::TearDown();
    }
    struct SDelivered {
        LONG nTarget;
        DWORD nOpcode;
        LONG nAmount;
        LONG nDice;
        // Lets EXPECT_EQ compare whole vectors of records, so a missing, additional or reordered
        // delivery fails just as a wrong amount does.
        bool operator==(const SDelivered& o) const {
            return nTarget == o.nTarget && nOpcode == o.nOpcode && nAmount == o.nAmount && nDice == o.nDice;
        }
    };
    static void Note(std::vector<SDelivered>& a, CMessageAddEffect* p) {
        a.push_back({p->m_targetId, p->m_pEffect->m_effectId, p->m_pEffect->m_effectAmount, p->m_pEffect->m_numDice});
    }
    // What the queued messages hand to whom, in order.
    std::vector<SDelivered> Delivered() {
        std::vector<SDelivered> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            CMessage* pMessage = static_cast<CMessage*>(l.GetNext(pos));
            if (auto* p = dynamic_cast<CMessageAddEffect*>(pMessage)) Note(a, p);
            // A batch carries its own list of effect messages; they are noted at the place of the
            // batch, so the result keeps the order in which the queue would hand them out.
            if (auto* pList = dynamic_cast<CMessageAddEffectBatch*>(pMessage)) {
                for (POSITION posInner = pList->m_lMessages.GetHeadPosition(); posInner != nullptr;) {
                    Note(a, pList->m_lMessages.GetNext(posInner));
                }
            }
        }
        return a;
    }
    void Drop() {
        DropQueuedMessages(m_pApp);
    }
    // Fires the orb from the caster at the target and runs it to its end.
    void Strike(CProjectileBurstOrbBase* p, CWalker* pCaster, CWalker* pTarget, CPayload* pPayload) {
        m_pArea->UpdateSortedLists();
        if (pPayload != nullptr) p->AddEffect(pPayload);
        p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
        // The id is copied while the orb surely exists. From the loop on, only the id is used,
        // since the orb may be gone after any update.
        const LONG nId = p->GetId();
        for (int i = 0; i < 200 && Registered(nId); i++) Update(nId);
        // In a helper a failed ASSERT only returns from Strike; the calling test goes on to its
        // own checks.
        ASSERT_FALSE(Registered(nId));
    }
    static constexpr DWORD PROTECTION = 206;
    static constexpr DWORD DAMAGE = 12;
    static constexpr DWORD PAYLOAD = 214;
};

TEST_F(BurstOrbTest, TheBurstHitsTheNeighbourhoodAndThePayloadOnlyTheTarget) {
    struct SCase {
        bool bAcid;
        LONG nLevel;  // -1: no payload
        LONG nAmount, nDice;
    };
    // Without a payload the plain orb deals 7 and the acid orb one die; a payload of caster level
    // 12 makes that 12 and two dice. The kind that deals dice has a flat amount of 0, and the
    // other way round.
    for (const SCase& c : {SCase{false, -1, 7, 0}, {false, 12, 12, 0}, {true, -1, 0, 1}, {true, 12, 0, 2}}) {
        CWalker* pCaster = Placed({100, 100});
        CWalker* pTarget = Placed({250, 100});
        CWalker* pNeighbour = Placed({280, 110});
        CWalker* pFar = Placed({250, 250});
        CProjectileBurstOrbBase* p = c.bAcid ? static_cast<CProjectileBurstOrbBase*>(new CProjectileAcidBurstOrb())
                                             : new CProjectileBurstOrb();
        CPayload* pPayload = nullptr;
        if (c.nLevel >= 0) {
            pPayload = new CPayload();
            pPayload->m_casterLevel = c.nLevel;
        }
        Strike(p, pCaster, pTarget, pPayload);
        const LONG t = pTarget->GetId();
        const LONG n = pNeighbour->GetId();
        std::vector<SDelivered> aWanted;
        // Both creatures must get the protection before the damage, four records in all. The
        // creature at {250, 250} appears in no wanted record, so a burst reaching it fails the
        // comparison.
        for (LONG nId : {t, n}) {
            aWanted.push_back({nId, PROTECTION, 0, 0});
            aWanted.push_back({nId, DAMAGE, c.nAmount, c.nDice});
        }
        if (pPayload != nullptr) aWanted.push_back({t, PAYLOAD, 0, 0});
        std::vector<SDelivered> aGot = Delivered();
        // The collector's order among the two is the registry's.
        if (aGot.size() >= 4 && aGot[0].nTarget != t) std::swap_ranges(aGot.begin(), aGot.begin() + 2, aGot.begin() + 2);
        EXPECT_EQ(aGot, aWanted) << c.bAcid << " level " << c.nLevel;
        (void)pFar;
        // Each row starts from a new fixture with an empty queue; the pointers placed in this row
        // must not be used past this point.
        TearDown();
        SetUp();
    }
}

TEST_F(BurstOrbTest, AnImmuneTargetStopsTheBurst) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pTarget = Placed({250, 100});
    CWalker* pNeighbour = Placed({280, 110});
    CProjectileBurstOrb* p = new CProjectileBurstOrb();
    // The orb's type and the entry in the target's immunity list must be the same number,
    // otherwise the target is not immune and the burst comes.
    p->m_wProjectileType = 313;
    pTarget->m_derivedStats.m_cImmunitiesProjectile.AddTail(313);
    Strike(p, pCaster, pTarget, new CPayload());
    EXPECT_TRUE(Delivered().empty()) << "nothing to the target, no burst for its neighbour";
    (void)pNeighbour;
}

TEST_F(BurstOrbTest, AnOrbWhoseSourceIsGoneStillDeliversItsPayload) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pTarget = Placed({250, 100});
    CProjectileBurstOrb* p = new CProjectileBurstOrb();
    m_pArea->UpdateSortedLists();
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = p->GetId();
    pCaster->RemoveFromArea();
    BYTE nResult;
    do {
        // Delete answers SHARED while the object is still held elsewhere, so it is repeated until
        // the registry lets the caster go.
        nResult = Objects().Delete(pCaster->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    for (int i = 0; i < 200 && Registered(nId); i++) Update(nId);
    ASSERT_FALSE(Registered(nId));
    // Only the payload is wanted: without its source the orb adds neither protection nor damage.
    const std::vector<SDelivered> aWanted = {{pTarget->GetId(), PAYLOAD, 0, 0}};
    EXPECT_EQ(Delivered(), aWanted);
}

// A target unsummoned while the orb stands on its point: the orb does not
// wait for it for ever (a live projectile refuses every save of its area);
// it ends without a burst and its payload goes nowhere.
TEST_F(BurstOrbTest, AnOrbWhoseTargetIsGoneEndsAndLetsTheAreaBeSaved) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pTarget = Placed({250, 100});
    CWalker* pNeighbour = Placed({260, 105});
    CProjectileBurstOrb* p = new CProjectileBurstOrb();
    m_pArea->UpdateSortedLists();
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    const LONG nId = p->GetId();
    // Run it until its next tick would be its arrival.
    auto arriving = [p] {
        const LONG dx = p->m_ptTarget.x - p->m_pos.x;
        const LONG dy = p->m_ptTarget.y - p->m_pos.y;
        const LONG nReach = p->m_nSpeed + 1;
        // Vertical distance weighs 4/3 of horizontal distance, squared as 16/9: a dy of 9 gives 81
        // * 16 / 9 = 144, as much as a dx of 12.
        return dx * dx + dy * dy * 16 / 9 <= nReach * nReach;
    };
    for (int i = 0; i < 200 && Registered(nId) && !arriving(); i++) Update(nId);
    ASSERT_TRUE(Registered(nId));
    LONG nReason = 0;
    EXPECT_FALSE(m_pArea->CanSaveGame(nReason)) << "a projectile in flight holds the save back";
    pTarget->RemoveFromArea();
    BYTE nResult;
    do {
        nResult = Objects().Delete(pTarget->m_id, CGameObjectArray::THREAD_ASYNCH, nullptr);
    } while (nResult == CGameObjectArray::SHARED);
    for (int i = 0; i < 3 && Registered(nId); i++) Update(nId);
    EXPECT_FALSE(Registered(nId)) << "the orb still waits for a target that is gone";
    EXPECT_TRUE(Delivered().empty()) << "no burst and no payload without the target";
    EXPECT_TRUE(m_pArea->CanSaveGame(nReason)) << nReason;
    (void)pNeighbour;
}

}  // namespace
