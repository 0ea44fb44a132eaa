// Sprays: the waves of parts a cone sends, the objects inside it that the
// caster sees, never the caster, and the recipes' speeds.
#include <algorithm>
#include <memory>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileSpray.h"

namespace {

// The fixture adds a view of the messages that a spray leaves in the app's queue. Nothing runs
// those messages here, so a hit shows up as a queued CMessageAddEffect and not as a change in the
// creature.
class ProjectileSprayTest : public ProjectileAreaFixture {
protected:
    void TearDown() override {
        // The queue is emptied before the base fixture goes down, so no message of one run is
        // counted in the next.
        DropQueuedMessages(m_pApp);
        ProjectileAreaFixture::TearDown();
    }
    // Reads the queue without removing anything and gives the target ids in queue order. A target
    // hit twice appears twice, so comparing the whole list also checks the number of hits.
    std::vector<LONG> HitIds() {
        std::vector<LONG> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(l.GetNext(pos)))) {
                a.push_back(p->m_targetId);
            }
        }
        return a;
    }
};

TEST_F(ProjectileSprayTest, ASprayWavesItsPartsAndHitsWhatTheCasterSeesInItsCone) {
    struct SCase {
        LONG nWavePeriod;
        size_t nParts;
    };
    // A wave sends one part to each of the 11 cells: period 5 gives 3 waves and 33 parts, period 4
    // gives 4 waves and 44. Period 1 sends none, yet the creature inside must still be hit.
    for (const SCase& c : {SCase{5, 33}, {1, 0}, {4, 44}}) {
        CWalker* pCaster = Placed({100, 200});
        CWalker* pInside = Placed({200, 200});
        CWalker* pBeside = Placed({200, 330});
        CWalker* pBehindWall = Placed({345, 200});
        m_pArea->UpdateSortedLists();
        CProjectileSpray* p = new CProjectileSpray(CResRef(), "CSprayT");
        p->m_nWavePeriod = c.nWavePeriod;
        p->AddEffect(new CPayload());
        // With no target object the point (400, 200) gives the direction, straight to the right of
        // the caster. pInside stands on that axis, pBeside 130 below it, and pBehindWall on it but
        // 245 away.
        p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 400, 200, 0, 0);
        // The id is taken while p is registered, because the loop and the checks after it must not
        // touch p once the projectile has left.
        const LONG nId = p->GetId();
        EXPECT_EQ(p->m_aPartTargets.size(), 11u) << "five, the middle, four and the middle again";
        EXPECT_FALSE(p->m_bVisible);
        int nTicks = 0;
        while (Registered(nId) && nTicks < 100) {
            Update(nId);
            nTicks++;
        }
        EXPECT_FALSE(Registered(nId));
        EXPECT_EQ(nTicks, 16) << "gone once the waves are over";
        EXPECT_EQ(InArea<CProjectileSprayPart>().size(), c.nParts) << "wave period " << c.nWavePeriod;
        const std::vector<LONG> aHits = HitIds();
        EXPECT_EQ(aHits, std::vector<LONG>{pInside->GetId()});
        (void)pBeside;
        (void)pBehindWall;
        // Each case needs a fresh area and queue, or the parts and hits of the case before would
        // be counted too. SetUp comes last because the framework calls TearDown once more after
        // the body.
        TearDown();
        SetUp();
    }
}

TEST_F(ProjectileSprayTest, ACasterAtItsOwnTargetMakesAConeWithoutArea) {
    CWalker* pCaster = Placed({100, 200});
    m_pArea->UpdateSortedLists();
    CProjectileSpray* p = new CProjectileSpray(CResRef(), CString());
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 100, 200, 0, 0);
    const LONG nId = p->GetId();
    // Caster and target point coincide, so there is no direction to spread along and every corner
    // falls on (100, 200).
    for (const POINT& pt : p->m_aConeCorners) {
        EXPECT_EQ(pt.x, 100);
        EXPECT_EQ(pt.y, 200);
    }
    for (int i = 0; i < 40 && Registered(nId); i++) Update(nId);
    EXPECT_TRUE(InArea<CProjectileSprayPart>().empty()) << "no part cell, no parts";
    const std::vector<LONG> aHits = HitIds();
    EXPECT_EQ(std::count(aHits.begin(), aHits.end(), pCaster->GetId()), 0) << "never the caster";
}

TEST_F(ProjectileSprayTest, TheRecipesSetTheirSpeeds) {
    struct SCase {
        WORD nType;
        SHORT nSpeed;
        LONG nSpacing;
    };
    for (const SCase& c : {SCase{303, 60, 35}, {315, 30, 1000}, {25, 60, 50}, {97, 20, 30}}) {
        // These projectiles are never fired, so the test keeps ownership and the pointer frees
        // them.
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, nullptr));
        CProjectileSpray* pSpray = dynamic_cast<CProjectileSpray*>(p.get());
        ASSERT_NE(pSpray, nullptr) << c.nType;
        EXPECT_EQ(pSpray->m_nSpeed, c.nSpeed) << c.nType;
        EXPECT_EQ(pSpray->m_nSpacing, c.nSpacing) << c.nType;
        EXPECT_FALSE(pSpray->m_bVisible);
        EXPECT_EQ(pSpray->m_drawOptions.m_dwFlags & CVidCellDrawOptions::FLAG_BLEND, CVidCellDrawOptions::FLAG_BLEND);
    }
}

}  // namespace
