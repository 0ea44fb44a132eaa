// The flame jets held on their casters: when the scorcher burns its aimed
// target and what stands in its band, what a wall keeps from it, how long
// each jet lasts and how its chain is drawn.
#include <map>
#include <memory>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "messages/MessageEffect.h"
#include "projectiles/ProjectileScorcher.h"

namespace {

// Holds flame jets on a caster and steps them with Update, checking whom they burn, on which
// ticks, and how many segments their chain has. TakePosted empties the message queue and counts
// deliveries by target, so it is called once before firing to drop what the setup posted and then
// after each update that matters. The scorcher delivers during its updates, while the ray delivers
// inside Fire and afterwards is only shown. The band offsets are checked apart from this, with no
// room or caster.
class ProjectileScorcherTest : public ProjectileAreaFixture {
protected:
    void SetUp() override {
        ProjectileAreaFixture::SetUp();
        // Frames 20 high: the jet's segments are 15 long.
        AddColumnCell("AScorcT", 16, 20);
    }
    // The effect messages posted since the last call (one for a payload
    // list, one a burn), by target.
    std::map<LONG, int> TakePosted() {
        std::map<LONG, int> m;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) {
            CMessage* p = static_cast<CMessage*>(l.RemoveHead());
            if (dynamic_cast<CMessageAddEffect*>(p) != nullptr || dynamic_cast<CMessageAddEffectBatch*>(p) != nullptr) {
                // A batch counts as one message however many effects it carries. A target that got
                // nothing has no entry, and reading it with [] gives 0.
                m[p->m_targetId]++;
            }
            delete p;
        }
        return m;
    }
};

TEST_F(ProjectileScorcherTest, TheScorcherBurnsItsTargetOnTicks1And61AndTheBandOncePerClearing) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pAimed = Placed({250, 100});
    // The jet runs along y 100 from x 100 to 250. This creature is 5 off that line and burns; the
    // next one is 100 off and does not.
    CWalker* pInBand = Placed({180, 105});
    CWalker* pAside = Placed({180, 200});
    m_pArea->UpdateSortedLists();
    TakePosted();
    std::unique_ptr<CProjectile> pMade(CProjectile::CreateProjectile(109, pCaster));
    CProjectileScorcher* p = dynamic_cast<CProjectileScorcher*>(pMade.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_fireSound.IsEqualText("TRA_17"));
    EXPECT_EQ(p->m_nSpeed, 15);
    p->AddEffect(new CPayload());
    // Firing hands the projectile over, so the unique_ptr must let go of it or it would be deleted
    // twice. Until here it frees the object if a check fails.
    pMade.release()->Fire(m_pArea, pCaster->GetId(), pAimed->GetId(), 250, 100, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    EXPECT_TRUE(TakePosted().empty()) << "nothing is delivered at launch";
    EXPECT_EQ(p->m_aimedId, pAimed->GetId());
    std::map<LONG, std::vector<int>> mBurnt;
    int nTick = 0;
    while (Registered(nId) && nTick < 200) {
        // Counted up before the update, so the first update is tick 1 and 111 is the update that
        // removes the jet.
        nTick++;
        Update(nId);
        for (const auto& [nTarget, nCount] : TakePosted()) {
            // Notes the tick once for each message, so three burns in one tick show up as 1, 1, 1.
            // The burns are 60 ticks apart; a third round would fall on 121, after the jet has
            // gone.
            for (int i = 0; i < nCount; i++) mBurnt[nTarget].push_back(nTick);
        }
    }
    EXPECT_EQ(nTick, 111) << "110 ticks, gone on the next";
    EXPECT_EQ(mBurnt[pAimed->GetId()], (std::vector<int>{1, 61})) << "3d6 on ticks 1 and 61";
    EXPECT_EQ(mBurnt[pInBand->GetId()], (std::vector<int>{1, 1, 1, 61, 61, 61})) << "206 and two 1d8 a clearing";
    EXPECT_TRUE(mBurnt[pCaster->GetId()].empty()) << "never its own band";
    EXPECT_TRUE(mBurnt[pAside->GetId()].empty());
    EXPECT_EQ(pCaster->m_nDirectionWanted, pCaster->GetDirection(POINT{250, 100})) << "turned to its target";
}

TEST_F(ProjectileScorcherTest, AWallBetweenCasterAndObjectKeepsTheFireOff) {
    // The room's wall column stands at x 320.
    CWalker* pCaster = Placed({100, 100});
    CWalker* pBehind = Placed({400, 100});
    m_pArea->UpdateSortedLists();
    TakePosted();
    CProjectileScorcher* p = new CProjectileScorcher();
    p->Fire(m_pArea, pCaster->GetId(), pBehind->GetId(), 400, 100, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // Five updates take in tick 1, on which a target in the open is burnt, so a count of 0 is not
    // merely too early.
    for (int i = 0; i < 5; i++) Update(nId);
    EXPECT_EQ(TakePosted()[pBehind->GetId()], 0);
}

TEST_F(ProjectileScorcherTest, TheRayDeliversOnceAtLaunchAndShowsTenTicks) {
    CWalker* pCaster = Placed({100, 100});
    CWalker* pTarget = Placed({250, 100});
    m_pArea->UpdateSortedLists();
    TakePosted();
    CProjectile* p = CProjectile::CreateProjectile(346, pCaster);
    ASSERT_EQ(typeid(*p), typeid(CProjectileScorcherRay));
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 250, 100, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // The delivery is already queued when Fire returns. This call takes it out, so the loop below
    // can expect an empty queue on every tick.
    EXPECT_EQ(TakePosted()[pTarget->GetId()], 1);
    int nTick = 0;
    while (Registered(nId) && nTick < 50) {
        nTick++;
        Update(nId);
        EXPECT_TRUE(TakePosted().empty()) << nTick;
    }
    EXPECT_EQ(nTick, 11);
}

TEST_F(ProjectileScorcherTest, TheChainReachesTheTargetAndIsDrawnOnlyWhereSeen) {
    struct SCase {
        POINT ptTarget;
        int nSegments;
    };
    // The distance is divided by the segment length of 15 and rounded up: 150 gives 10, 16 gives 2
    // and 0 gives none.
    const SCase aCases[] = {{{250, 100}, 10}, {{116, 100}, 2}, {{100, 100}, 0}};
    for (const SCase& c : aCases) {
        CWalker* pCaster = Placed({100, 100});
        m_pArea->UpdateSortedLists();
        CProjectileScorcherRay* p = new CProjectileScorcherRay();
        p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, c.ptTarget.x, c.ptTarget.y, 0, 0);
        const LONG nId = p->GetId();
        ASSERT_TRUE(Registered(nId));
        Update(nId);
        ASSERT_TRUE(Registered(nId));
        EXPECT_EQ(p->m_nSegments, c.nSegments) << c.ptTarget.x;
        EXPECT_EQ(p->RenderChain(m_pArea, 0), 0) << "an unexplored first tile draws nothing";
        SeeEverything();
        EXPECT_EQ(p->RenderChain(m_pArea, 0), c.nSegments) << c.ptTarget.x;
        Update(nId);
        // A caster standing on its target point ends the jet on the next tick.
        EXPECT_EQ(Registered(nId), c.nSegments != 0) << c.ptTarget.x;
        TakePosted();
        // Gives the next case a fresh room. Otherwise the tiles would still be explored, and the
        // check that nothing is drawn would fail. The last SetUp is matched by the framework's own
        // TearDown.
        TearDown();
        SetUp();
    }
}

TEST(ScorcherBandTest, TheBandLiesAcrossEveryDirection) {
    const struct {
        SHORT nDirection;
        // Directions 4 and 12 mirror each other, but 0 and 8 both lie at negative x, with -20 and
        // -27, so one cannot be had by negating the other. Direction 16 wraps round to the offset
        // of 0.
        POINT o;
    } aCases[] = {{0, {-20, 0}}, {4, {0, 20}}, {8, {-27, 0}}, {12, {0, -20}}, {15, {-24, 8}}, {16, {-20, 0}}};
    for (const auto& c : aCases) {
        EXPECT_EQ(CProjectileScorcher::BandOffset(c.nDirection).x, c.o.x) << c.nDirection;
        EXPECT_EQ(CProjectileScorcher::BandOffset(c.nDirection).y, c.o.y) << c.nDirection;
    }
}

}  // namespace
