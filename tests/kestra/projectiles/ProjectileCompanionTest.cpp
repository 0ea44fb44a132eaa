// The sun-ray column's phases and drawing, and the areas that come with a
// companion: the strike column, the sun-ray opening where the area arrives,
// the shake of every player's view.
#include <memory>
#include <vector>

#include "ProjectileAreaTestSupport.h"
#include "QueuedMessages.h"
#include "messages/MessageScreenShake.h"
#include "projectiles/ExpansionProjectileArea.h"
#include "projectiles/ProjectileShapes.h"

namespace {

// Fires sun-ray columns directly, and the areas with companions through CreateProjectile, then
// looks at what stands in the area or waits on the message queue. The sun-ray tests step one
// column by its id and read its phase, its cells or its end. Where an area is stepped, it alone is
// updated, so its companions and hits stay where they appeared and can be counted.
class ProjectileCompanionTest : public ProjectileAreaFixture {
protected:
    // Gives the shakes in queue order. They still belong to the queue, so the pointers are good
    // only until DropMessages.
    std::vector<CMessageScreenShake*> ShakesPosted() {
        std::vector<CMessageScreenShake*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<CMessageScreenShake*>(static_cast<CMessage*>(l.GetNext(pos)))) a.push_back(p);
        }
        return a;
    }
    // The fixture has no TearDown of its own to empty the queue, so a test that reads messages
    // calls this itself, before a firing to count from nothing and again at its end.
    void DropMessages() {
        DropQueuedMessages(m_pApp);
    }
    // Counts the hit projectiles in the area that have this target. The tests do not update them,
    // so a hit stays counted and a second pulse would show as 2.
    int HitsOn(LONG nId) {
        int n = 0;
        for (CProjectileFireballHit* p : InArea<CProjectileFireballHit>()) n += p->m_targetId == nId ? 1 : 0;
        return n;
    }
};

TEST_F(ProjectileCompanionTest, ASunrayOpensHoldsAndClosesThenEnds) {
    // Twelve sequences of one frame: every phase's cell is on its last
    // frame at once, so each phase change shows on the tick it happens.
    AddColumnCell("QSUNRAY", 12, 20);
    struct SCase {
        SHORT nHold;
        int nSequences;  // the cell given; 12 has all three phases
        std::vector<LONG> aPhases;  // the phase after each tick; the column ends after the last
    };
    AddColumnCell("QSUNSH", 4, 20);
    // In each case the column is removed by the update whose number is nHold: the third, the first
    // and the fifth. That update is not recorded, so each list is one entry shorter than the hold.
    const SCase aCases[] = {
        {3, 12, {1, 1}},  // the closing's one frame ends it as it starts
        {1, 12, {}},  // the hold runs out at once and the closing has one frame
        {5, 4, {1, 1, 1, 1}},  // no closing cells: it ends as it closes
    };
    for (const SCase& c : aCases) {
        CProjectileSunray* p =
            new CProjectileSunray(CResRef(c.nSequences == 12 ? "QSUNRAY" : "QSUNSH"), CResRef(), 255, 1, 0, c.nHold);
        p->AddEffect(new CPayload());
        p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
        const LONG nId = p->GetId();
        ASSERT_TRUE(Registered(nId));
        // The column stands 13 below the point it was fired at: 200 + 13.
        EXPECT_EQ(p->m_pos.y, 213);
        EXPECT_EQ(p->m_nPhase, CProjectileSunray::OPENING);
        std::vector<LONG> aSeen;
        // Twenty updates are well past the longest hold of 5, so a column still registered
        // afterwards has failed to end. The phase is read only while the id is registered, since
        // the update may have removed the column.
        for (int i = 0; i < 20 && Registered(nId); i++) {
            Update(nId);
            if (Registered(nId)) aSeen.push_back(p->m_nPhase);
        }
        EXPECT_FALSE(Registered(nId)) << c.nHold;
        EXPECT_EQ(aSeen, c.aPhases) << c.nHold << " " << c.nSequences;
    }
    // A random-frame column never reaches a last frame: it ends as it closes.
    CProjectileSunray* pRandom = new CProjectileSunray(CResRef("QSUNRAY"), CResRef(), 255, 1, 1, 4);
    pRandom->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    const LONG nRandom = pRandom->GetId();
    // The hold is 4, so three updates leave the column standing and the fourth, which begins the
    // closing, removes it.
    for (int i = 0; i < 3; i++) Update(nRandom);
    EXPECT_TRUE(Registered(nRandom));
    Update(nRandom);
    EXPECT_FALSE(Registered(nRandom));
}

TEST_F(ProjectileCompanionTest, ASunrayDrawsFourCellsOfItsPhaseAndFewerNearTheTop) {
    AddColumnCell("QSUNRAY", 12, 20);
    SeeEverything();
    CProjectileSunray* p = new CProjectileSunray(CResRef("QSUNRAY"), CResRef(), 255, 1, 0, 100);
    p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, 200, 200, 0, 0);
    const LONG nId = p->GetId();
    EXPECT_EQ(p->RenderCells(m_pArea, 0), 4);
    // The twelve sequences split into four a phase, the opening having 0 to 3 and the held phase 4
    // to 7. The top cell is drawn last, so its number is the one left in m_cell.
    EXPECT_EQ(p->m_cell.m_nCurrentSequence, 3) << "the opening's top cell";
    // One update is enough to leave the opening, because its cells have a single frame.
    Update(nId);
    EXPECT_EQ(p->RenderCells(m_pArea, 0), 4);
    EXPECT_EQ(p->m_cell.m_nCurrentSequence, 7) << "the held phase's top cell";
    p->m_pos.y = 30;
    EXPECT_EQ(p->RenderCells(m_pArea, 0), 2) << "near the top of the view";
    // An unseen tile under the column draws nothing.
    CVisibilityMap& cMap = m_pArea->m_cVisibility;
    // Every tile is cleared, so whichever one lies under the column is unseen.
    for (LONG i = 0; i < cMap.GetWidth() * cMap.GetHeight(); i++) cMap.m_pMap[i].store(0);
    // Back at the height that drew four cells, so only the visibility can account for the 0.
    p->m_pos.y = 213;
    EXPECT_EQ(p->RenderCells(m_pArea, 0), 0);
}

TEST_F(ProjectileCompanionTest, ASunrayOnACreatureEndsWhenItLeavesTheArea) {
    AddColumnCell("QSUNRAY", 12, 20);
    CWalker* pTarget = Placed({250, 150});
    m_pArea->UpdateSortedLists();
    CProjectileSunray* p = new CProjectileSunray(CResRef("QSUNRAY"), CResRef(), 255, 1, 0, 100);
    p->Fire(m_pArea, CGameObjectArray::INVALID_INDEX, pTarget->GetId(), 10, 10, 0, 0);
    const LONG nId = p->GetId();
    EXPECT_EQ(p->m_pos.x, 250);
    EXPECT_EQ(p->m_pos.y, 163) << "on the target, not the point given";
    Update(nId);
    EXPECT_TRUE(Registered(nId));
    // Only the area pointer goes. The creature itself still exists, so the column has to notice
    // that its target has left, not that the object is missing.
    pTarget->m_pArea = nullptr;
    Update(nId);
    EXPECT_FALSE(Registered(nId));
    // Put back so that the creature is in its area again when the fixture is torn down.
    pTarget->m_pArea = m_pArea;
}

TEST_F(ProjectileCompanionTest, TheCompanionAreasTakeTheirValues) {
    struct SCase {
        WORD nType;
        SHORT nRadius;
        LONG nPeriod, nInterval, nDuration;
        const char* szCentreSound;
    };
    // A period of 10000 against a duration of 45 leaves room for one pulse, as the strike test
    // below shows for type 67. Type 274 has a period of 10 within 325, so its pulses can repeat.
    const SCase aCases[] = {
        {67, 70, 10000, 10, 45, "EFF_P16"},
        {274, 150, 10, 10, 325, ""},
        {306, 350, 10000, 10, 45, "ARE_P27"},
    };
    CWalker* pCaster = Placed({100, 100});
    for (const SCase& c : aCases) {
        // The area is only inspected, never fired, so the unique_ptr keeps it and frees it.
        std::unique_ptr<CProjectile> p(CProjectile::CreateProjectile(c.nType, pCaster));
        CExpansionProjectileArea* pArea = dynamic_cast<CExpansionProjectileArea*>(p.get());
        ASSERT_NE(pArea, nullptr) << c.nType;
        EXPECT_EQ(p->m_wProjectileType, c.nType - 1);
        EXPECT_EQ(pArea->m_nRadius, c.nRadius) << c.nType;
        EXPECT_EQ(pArea->m_nPeriod, c.nPeriod) << c.nType;
        EXPECT_EQ(pArea->m_nHitInterval, c.nInterval) << c.nType;
        EXPECT_EQ(pArea->m_nDuration, c.nDuration) << c.nType;
        EXPECT_EQ(CString(pArea->m_centre.m_sSound), CString(c.szCentreSound)) << c.nType;
        EXPECT_TRUE(pArea->m_centre.m_sAnimation.IsEmpty()) << "no explosion object: " << c.nType;
    }
}

TEST_F(ProjectileCompanionTest, AStrikeStartsItsColumnAndItsAreaAtThePointAndPulsesOnce) {
    AddColumnCell("FStrikH", 3, 20);
    CWalker* pCaster = Placed({100, 100});
    CWalker* pInside = Placed({300, 200});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(67, pCaster);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 300, 200, 0, 0);
    const LONG nId = p->GetId();
    ASSERT_TRUE(Registered(nId));
    // The column is there as soon as Fire returns, before any update, while the area's pulse waits
    // for the first tick.
    const std::vector<CProjectileColumn*> aColumns = InArea<CProjectileColumn>();
    ASSERT_EQ(aColumns.size(), 1u);
    EXPECT_EQ(aColumns[0]->m_pos.x, 300);
    EXPECT_EQ(aColumns[0]->m_pos.y, 213);
    EXPECT_EQ(aColumns[0]->m_nLifetime, 28);
    EXPECT_EQ(p->m_pos.x, 300);
    EXPECT_EQ(HitsOn(pInside->GetId()), 0);
    Update(nId);
    EXPECT_EQ(HitsOn(pInside->GetId()), 1) << "the pulse at the first tick after arrival";
    // Sixty ticks outlast the area's duration of 45, so a second pulse would have had time to
    // show.
    for (int i = 0; i < 60 && Registered(nId); i++) Update(nId);
    EXPECT_EQ(HitsOn(pInside->GetId()), 1);
    // Without an area neither stands.
    CProjectile* pNowhere = CProjectile::CreateProjectile(67, pCaster);
    pNowhere->Fire(nullptr, pCaster->GetId(), CGameObjectArray::INVALID_INDEX, 300, 200, 0, 0);
    // The one column is still that of the first firing: it was never updated, so it has not ended,
    // and the firing without an area added none.
    EXPECT_EQ(InArea<CProjectileColumn>().size(), 1u);
}

TEST_F(ProjectileCompanionTest, ASunrayAreaOpensItsColumnWhereItArrivesOnItsTarget) {
    AddColumnCell("SunrayX", 12, 20);
    CWalker* pCaster = Placed({100, 100});
    CWalker* pTarget = Placed({320, 220});
    m_pArea->UpdateSortedLists();
    CProjectile* p = CProjectile::CreateProjectile(274, pCaster);
    p->AddEffect(new CPayload());
    p->Fire(m_pArea, pCaster->GetId(), pTarget->GetId(), 320, 220, 0, 0);
    const std::vector<CProjectileSunray*> aRays = InArea<CProjectileSunray>();
    ASSERT_EQ(aRays.size(), 1u);
    // The ray is tied to the creature as well as to the point, so it ends if the creature leaves
    // the area.
    EXPECT_EQ(aRays[0]->m_targetId, pTarget->GetId());
    EXPECT_EQ(aRays[0]->m_pos.x, 320);
    EXPECT_EQ(aRays[0]->m_pos.y, 233);
    // The same 325 as the area's duration in the table above, which keeps the ray and its area in
    // step.
    EXPECT_EQ(aRays[0]->m_nLifetime, 325);
    EXPECT_EQ(aRays[0]->m_lEffects.GetCount(), 0) << "the payload stays with the area";
}

TEST_F(ProjectileCompanionTest, AQuakeShakesEveryViewOncePerFiringEvenWhenItCannotBePlaced) {
    CWalker* pCaster = Placed({100, 100});
    m_pArea->UpdateSortedLists();
    DropMessages();
    CProjectile::CreateProjectile(306, pCaster)->Fire(m_pArea, pCaster->GetId(), -1, 300, 200, 0, 0);
    std::vector<CMessageScreenShake*> a = ShakesPosted();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_nDuration, 30);
    EXPECT_EQ(a[0]->m_nAmplitudeX, 10);
    EXPECT_EQ(a[0]->m_nAmplitudeY, -20);
    EXPECT_EQ(a[0]->m_bForced, 0);
    EXPECT_EQ(a[0]->m_sourceId, pCaster->GetId());
    // The caster is both source and target of the message; it is the broadcast type checked below
    // that takes it to the other players.
    EXPECT_EQ(a[0]->m_targetId, pCaster->GetId());
    EXPECT_EQ(a[0]->GetCommType(), CMessage::COMM_BROADCAST_FORCED) << "every player";
    DropMessages();
    // With no area the quake cannot be placed, yet the shake is still posted, so the posting must
    // not come to depend on a successful launch.
    CProjectile::CreateProjectile(306, pCaster)->Fire(nullptr, pCaster->GetId(), -1, 300, 200, 0, 0);
    EXPECT_EQ(ShakesPosted().size(), 1u);
    DropMessages();
}

}  // namespace
