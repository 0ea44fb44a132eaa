// The area's object searches with fake creatures on the sample area: the n-th
// nearest with its ties and range, the candidate rules, the walk out from the
// source against every object, dialogs and regions, everything within a range
// or a polygon, counts, ground piles and effects for every object.
#include <algorithm>

#include "AreasTestSupport.h"
#include "WinRandom.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameTrigger.h"

namespace {

const BYTE SIGHT[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};
const BYTE EA_ENEMY_CREATURE = 200;
const LONG NONE = CGameObjectArray::INVALID_INDEX;

class GameAreaSearchesTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        m_pArea = LoadSampleArea();
    }
    // A creature of the enemy side standing at a point.
    CFakeCreature* Creature(const POINT& pt, BYTE nEA = EA_ENEMY_CREATURE, BOOL bViewer = FALSE) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->SetAITypeAll(CAIObjectType(nEA), TRUE, TRUE);
        p->Enter(m_pArea, pt, bViewer);
        return p;
    }
    template <typename T>
    T* Placed(const POINT& pt, BYTE nList) {
        T* p = new T();
        Objects().Add(&p->m_id, p);
        p->AddToArea(m_pArea, pt, 0, nList);
        return p;
    }
    LONG Nearest(CGameObject* pSource, LONG nRange, BYTE nNth, const CAIObjectType& cType = CAIObjectType(),
                 BOOL bLOS = FALSE, BOOL bSeeInvisible = FALSE, BOOL bSkipFlagged = FALSE) {
        return m_pArea->GetNearest(pSource->m_id, cType, nRange, SIGHT, bLOS, bSeeInvisible, bSkipFlagged, nNth);
    }
    static std::vector<LONG> Ids(CListCore<LONG, LONG>& l) {
        std::vector<LONG> a;
        POSITION pos = l.GetHeadPosition();
        while (pos != nullptr) a.push_back(l.GetNext(pos));
        std::sort(a.begin(), a.end());
        return a;
    }
    static std::vector<LONG> Sorted(std::vector<LONG> a) {
        std::sort(a.begin(), a.end());
        return a;
    }
    // Every tile explored and seen by the party's first viewer.
    void SeeEverything() {
        CVisibilityMap& c = m_pArea->m_cVisibility;
        for (LONG i = 0; i < c.GetWidth() * c.GetHeight(); i++) c.m_pMap[i].store(0x81);
    }

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameAreaSearchesTest, TheNthNearestIsRankedByStretchedDistanceWithinTheRange) {
    // The source stands on (100, 100); distances use y x 4 / 3.
    CFakeCreature* pSource = Creature({100, 100});
    CFakeCreature* pAbove = Creature({100, 55});   // dy' -60: 3600
    CFakeCreature* pBelow = Creature({100, 145});  // dy' 60: 3600, met after the one above
    CFakeCreature* pFar = Creature({100, 190});    // dy' 120: 14400
    CFakeCreature* pSide = Creature({340, 102});   // dx 240, dy' 3: 57609
    m_pArea->UpdateSortedLists();
    struct SCase {
        LONG nRange;
        BYTE nNth;
        LONG nId;
    };
    const SCase aCases[] = {
        {250, 0, pAbove->m_id}, {250, 1, pBelow->m_id}, {250, 2, pFar->m_id},
        {250, 3, pSide->m_id},  {250, 9, pSide->m_id},  // fewer found: the farthest
        {200, 3, pFar->m_id},                           // the side one lies out of range
        {60, 1, pBelow->m_id},                          // exactly at the range is within it
        {59, 0, NONE},                                  //
    };
    for (const SCase& t : aCases) {
        EXPECT_EQ(Nearest(pSource, t.nRange, t.nNth), t.nId) << t.nRange << " n " << int(t.nNth);
    }
    // Only one match: the n-th of any n is that one.
    pBelow->m_typeAI.m_nEA = 2;
    EXPECT_EQ(Nearest(pSource, 250, 2, CAIObjectType(2)), pBelow->m_id);
}

TEST_F(GameAreaSearchesTest, CreaturesThatCannotBeTargetedArePassedOver) {
    CFakeCreature* pSource = Creature({100, 100});
    CFakeCreature* pTarget = Creature({100, 145});
    m_pArea->UpdateSortedLists();
    struct SCase {
        const char* szWhat;
        void (*pfnSet)(CFakeCreature*, CFakeCreature*);
        BOOL bSeeInvisible;
        BOOL bSkipFlagged;
        BOOL bFound;
    };
    const SCase aCases[] = {
        {"plain", [](CFakeCreature*, CFakeCreature*) {}, FALSE, FALSE, TRUE},
        {"flagged", [](CFakeCreature*, CFakeCreature* p) { p->m_derivedStats.m_generalState = 0x1; }, FALSE, FALSE,
         TRUE},
        {"flagged, skipped", [](CFakeCreature*, CFakeCreature* p) { p->m_derivedStats.m_generalState = 0x1; }, FALSE,
         TRUE, FALSE},
        {"invisible", [](CFakeCreature*, CFakeCreature* p) { p->m_derivedStats.m_generalState = 0x10; }, FALSE, FALSE,
         FALSE},
        {"invisible, seen", [](CFakeCreature*, CFakeCreature* p) { p->m_derivedStats.m_generalState = 0x10; }, TRUE,
         FALSE, TRUE},
        {"deactivated",
         [](CFakeCreature*, CFakeCreature* p) {
             p->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 1;
         },
         FALSE, FALSE, FALSE},
        {"absent", [](CFakeCreature*, CFakeCreature* p) { p->m_bPresenceAllowed = FALSE; }, FALSE, FALSE, FALSE},
        {"hidden",
         [](CFakeCreature*, CFakeCreature* p) {
             static_cast<CFakeAnimation*>(p->m_animation.m_animation)->m_bShown = FALSE;
         },
         FALSE, FALSE, FALSE},
        {"protected from the source",
         [](CFakeCreature* s, CFakeCreature* p) {
             p->m_derivedStats.m_cImmunitiesAIType.AddTail(new CAIObjectType(s->m_typeAI.m_nEA));
         },
         FALSE, FALSE, FALSE},
        {"another side", [](CFakeCreature*, CFakeCreature* p) { p->m_typeAI.m_nEA = 5; }, FALSE, FALSE, FALSE},
    };
    for (const SCase& t : aCases) {
        pTarget->m_derivedStats.m_generalState = 0;
        pTarget->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 0;
        pTarget->m_bPresenceAllowed = TRUE;
        static_cast<CFakeAnimation*>(pTarget->m_animation.m_animation)->m_bShown = TRUE;
        pTarget->m_derivedStats.m_cImmunitiesAIType.ClearAll();
        pTarget->m_typeAI.m_nEA = EA_ENEMY_CREATURE;
        t.pfnSet(pSource, pTarget);
        EXPECT_EQ(
            Nearest(pSource, 200, 0, CAIObjectType(CAIObjectType::EA_ENEMY), FALSE, t.bSeeInvisible, t.bSkipFlagged),
            t.bFound ? pTarget->m_id : NONE)
            << t.szWhat;
    }
}

TEST_F(GameAreaSearchesTest, WithTheSightTestOnlyWhatTheSourceCanSeeIsFound) {
    // A wall runs along square row 20.
    CFakeCreature* pSource = Creature(Centre(5, 18));
    CFakeCreature* pBehind = Creature(Centre(5, 22));
    CFakeCreature* pBeside = Creature(Centre(9, 18));
    m_pArea->UpdateSortedLists();
    // The source's own tile must be explored first.
    EXPECT_EQ(Nearest(pSource, 300, 0, CAIObjectType(), TRUE), NONE);
    SeeEverything();
    // Both lie 64 away; the wall hides the one behind it.
    EXPECT_EQ(Nearest(pSource, 300, 0, CAIObjectType(), TRUE), pBeside->m_id);
    EXPECT_EQ(Nearest(pSource, 300, 1, CAIObjectType(), TRUE), pBeside->m_id);
    EXPECT_EQ(Nearest(pSource, 300, 1, CAIObjectType(), FALSE), pBehind->m_id);
    // A party member needs its tile seen now, not only explored.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pSource->m_id;
    Game()->m_nCharacters = 1;
    const POINT ptSource = Centre(5, 18);
    m_pArea->m_cVisibility.m_pMap[(ptSource.y / 32) * m_pArea->m_cVisibility.GetWidth() + ptSource.x / 32].store(0x80);
    EXPECT_EQ(Nearest(pSource, 300, 0, CAIObjectType(), TRUE), NONE);
    EXPECT_EQ(Nearest(pSource, 300, 1, CAIObjectType(), FALSE), pBehind->m_id);
}

// A creature's action aimed at a kind of object keeps to the one first
// found, even when another of that kind comes nearer.
TEST_F(GameAreaSearchesTest, AnActionTargetFoundByKindIsPinnedToThatObject) {
    CFakeCreature* pSource = Creature(Centre(5, 18), 2);
    CFakeCreature* pFirst = Creature(Centre(9, 18));
    m_pArea->UpdateSortedLists();
    SeeEverything();
    pSource->m_currAction = CAIAction(3, CAIObjectType(CAIObjectType::EA_ENEMY), 0, 0, 0);
    CGameObject* pFound = pSource->GetActionTargetShare();
    ASSERT_EQ(pFound, pFirst);
    pSource->ReleaseTargetShare(pFound);
    EXPECT_EQ(pSource->m_currAction.m_target.m_nInstance, pFirst->m_id);
    CFakeCreature* pNearer = Creature(Centre(6, 18));
    m_pArea->UpdateSortedLists();
    ASSERT_EQ(Nearest(pSource, 300, 0, CAIObjectType(CAIObjectType::EA_ENEMY)), pNearer->m_id);
    pFound = pSource->GetActionTargetShare();
    EXPECT_EQ(pFound, pFirst);
    pSource->ReleaseTargetShare(pFound);
}

// The walk out from the source stops each way at the first object too far
// above or below; it must still find what a look at every object finds.
TEST_F(GameAreaSearchesTest, WalkingOutFromTheSourceFindsWhatALookAtEveryObjectFinds) {
    WinSrand(23);
    std::vector<CFakeCreature*> aCreatures;
    for (int i = 0; i < 200; i++) {
        const POINT pt = {16 + WinRand() % (38 * 16), 12 + WinRand() % (19 * 12)};
        aCreatures.push_back(Creature(pt));
    }
    m_pArea->UpdateSortedLists();
    auto distance = [](const POINT& a, const POINT& b) {
        const LONGLONG dx = b.x - a.x;
        const LONGLONG dy = static_cast<LONGLONG>(b.y) * 4 / 3 - static_cast<LONGLONG>(a.y) * 4 / 3;
        return dx * dx + dy * dy;
    };
    for (int nSource = 0; nSource < 200; nSource += 13) {
        CFakeCreature* pSource = aCreatures[nSource];
        for (LONG nRange : {40, 120, 400}) {
            std::vector<LONGLONG> aDistances;
            for (CFakeCreature* p : aCreatures) {
                const LONGLONG d = distance(pSource->m_pos, p->m_pos);
                if (p != pSource && d <= static_cast<LONGLONG>(nRange) * nRange) aDistances.push_back(d);
            }
            std::sort(aDistances.begin(), aDistances.end());
            for (BYTE n : {0, 1, 4}) {
                const LONG nId = Nearest(pSource, nRange, n);
                if (aDistances.empty()) {
                    EXPECT_EQ(nId, NONE);
                    continue;
                }
                ASSERT_NE(nId, NONE);
                const CFakeCreature* pFound = *std::find_if(aCreatures.begin(), aCreatures.end(),
                                                            [nId](CFakeCreature* p) { return p->m_id == nId; });
                const size_t nRank = std::min<size_t>(n, aDistances.size() - 1);
                EXPECT_EQ(distance(pSource->m_pos, pFound->m_pos), aDistances[nRank])
                    << "source " << nSource << " range " << nRange << " n " << int(n);
            }
            // Everything within range, walking out from the source's node.
            CListCore<LONG, LONG> lIds;
            m_pArea->GetAllInRange(pSource->GetVertListPos(), pSource->m_pos, CAIObjectType(), nRange, SIGHT, lIds,
                                   FALSE, FALSE);
            EXPECT_EQ(static_cast<size_t>(lIds.GetCount()), aDistances.size()) << nSource << " " << nRange;
        }
    }
}

TEST_F(GameAreaSearchesTest, FromAPointAnEqualDistanceGoesBeforeTheEarlierCandidate) {
    CFakeCreature* pAbove = Creature({100, 55});
    CFakeCreature* pBelow = Creature({100, 145});
    m_pArea->UpdateSortedLists();
    const POINT pt = {100, 100};
    EXPECT_EQ(m_pArea->GetNthNearest(pt, CAIObjectType(), 100, SIGHT, FALSE, FALSE, 0), pBelow->m_id);
    EXPECT_EQ(m_pArea->GetNthNearest(pt, CAIObjectType(), 100, SIGHT, FALSE, FALSE, 1), pAbove->m_id);
    EXPECT_EQ(m_pArea->GetNthNearest(pt, CAIObjectType(), 60, SIGHT, FALSE, FALSE, 1), pAbove->m_id);
    // dx 59 and dy' 1: 59^2 + 1 lies beyond a range of 59.
    CFakeCreature* pEdge = Creature({159, 101});
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(m_pArea->GetNthNearest(pt, CAIObjectType(), 59, SIGHT, FALSE, FALSE, 0), NONE);
    pEdge->m_pos.y = 100;
    EXPECT_EQ(m_pArea->GetNthNearest(pt, CAIObjectType(), 59, SIGHT, FALSE, FALSE, 0), pEdge->m_id);
    EXPECT_EQ(m_pArea->GetNthNearest({-1, 100}, CAIObjectType(), 100, SIGHT, FALSE, FALSE, 0), NONE);
    // A source outside the front list searches from its position.
    CFakeObject* pBack = new CFakeObject(Objects());
    pBack->AddToArea(m_pArea, pt, 0, CGameObject::LIST_BACK);
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(Nearest(pBack, 100, 0), pEdge->m_id);
    EXPECT_EQ(Nearest(pBack, 100, 1), pBelow->m_id);
}

TEST_F(GameAreaSearchesTest, DialogsAndRegionsAreFoundByName) {
    CFakeCreature* pSource = Creature({200, 100});
    CFakeCreature* pNear = Creature({200, 130});
    CFakeCreature* pFar = Creature({200, 40});
    pNear->m_secondDialog = CResRef("KEEPER");
    pFar->m_dialog = CResRef("KEEPER");
    CGameTrigger* pDoor = Placed<CGameTrigger>({260, 100}, CGameObject::LIST_BACK);
    pDoor->m_triggerType = CGameTrigger::KIND_TRAVEL;
    pDoor->m_destinationArea = CResRef("AR0200");
    CGameTrigger* pTrap = Placed<CGameTrigger>({210, 100}, CGameObject::LIST_BACK);
    pTrap->m_destinationArea = CResRef("AR0200");
    CGameTrigger* pBeyond = Placed<CGameTrigger>(Centre(12, 24), CGameObject::LIST_BACK);  // behind the wall
    pBeyond->m_triggerType = CGameTrigger::KIND_TRAVEL;
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(m_pArea->GetNearestByDialog(pSource->m_id, CResRef("keeper"), 200), pNear->m_id);
    pNear->m_bActive = FALSE;
    EXPECT_EQ(m_pArea->GetNearestByDialog(pSource->m_id, CResRef("KEEPER"), 200), pFar->m_id);
    EXPECT_EQ(m_pArea->GetNearestByDialog(pSource->m_id, CResRef("KEEPER"), 50), NONE);
    // Any kind leads somewhere by name; travel regions by kind, seen or not.
    EXPECT_EQ(m_pArea->GetNearestRegionTo(pSource->m_id, CResRef("AR0200"), 300), pTrap->m_id);
    EXPECT_EQ(m_pArea->GetNearestRegionTo(pSource->m_id, CResRef("AR0300"), 300), NONE);
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(pSource->m_id, 300, SIGHT, FALSE), pDoor->m_id);
    pDoor->m_triggerType = CGameTrigger::KIND_INFORMATION;
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(pSource->m_id, 300, SIGHT, FALSE), pBeyond->m_id);
    SeeEverything();
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(pSource->m_id, 300, SIGHT, TRUE), NONE);
    // A source outside the front list has no travel region.
    EXPECT_EQ(m_pArea->GetNearestTravelRegion(pTrap->m_id, 300, SIGHT, FALSE), NONE);
}

TEST_F(GameAreaSearchesTest, EverythingWithinARangeOrAPolygonAndTheCounts) {
    CFakeCreature* a = Creature({100, 100});
    CFakeCreature* b = Creature({130, 100});
    CFakeCreature* c = Creature({100, 160}, 2);
    CFakeCreature* pDead = Creature({110, 110});
    pDead->m_derivedStats.m_generalState = 0x800;
    pDead->RemoveFromArea();
    pDead->AddToArea(m_pArea, {110, 110}, 0, CGameObject::LIST_BACK);
    CFakeCreature* pAway = Creature({100, 110});
    pAway->m_bActive = FALSE;
    CFakeCreature* pHidden = Creature({105, 105});
    static_cast<CFakeAnimation*>(pHidden->m_animation.m_animation)->m_bShown = FALSE;
    m_pArea->UpdateSortedLists();
    const POINT pt = {100, 100};

    CListCore<LONG, LONG> lIds;
    m_pArea->GetAllInRangeFromPoint(pt, CAIObjectType(), 79, SIGHT, lIds, FALSE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({a->m_id, b->m_id}));  // c lies 60 below, 80 once stretched
    lIds.RemoveAll();
    m_pArea->GetAllInRangeFromPoint(pt, CAIObjectType(), 80, SIGHT, lIds, FALSE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({a->m_id, b->m_id, c->m_id}));
    lIds.RemoveAll();
    m_pArea->GetAllInRangeFromPoint(pt, CAIObjectType(), 90, SIGHT, lIds, FALSE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({a->m_id, b->m_id, c->m_id}));
    lIds.RemoveAll();
    m_pArea->GetAllInRangeFromPoint(pt, CAIObjectType(2), 90, SIGHT, lIds, FALSE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({c->m_id}));
    // Walking out from a node the hidden one counts: only the presence flags
    // and the deactivated flag matter there.
    lIds.RemoveAll();
    m_pArea->GetAllInRange(a->GetVertListPos(), pt, CAIObjectType(), 90, SIGHT, lIds, FALSE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({b->m_id, c->m_id, pHidden->m_id}));
    // The back list holds the dead, found only when asked for.
    lIds.RemoveAll();
    m_pArea->GetAllInRangeAlt(pt, CAIObjectType(), 90, SIGHT, lIds, FALSE, FALSE, FALSE);
    EXPECT_TRUE(lIds.IsEmpty());
    m_pArea->GetAllInRangeAlt(pt, CAIObjectType(), 90, SIGHT, lIds, FALSE, TRUE, FALSE);
    EXPECT_EQ(Ids(lIds), Sorted({pDead->m_id}));
    // A triangle over a but not b or c.
    const CVidPolyVertex aTriangle[3] = {{90, 90}, {120, 90}, {90, 130}};
    lIds.RemoveAll();
    m_pArea->GetAllInPoly({90, 90, 151, 131}, aTriangle, 3, SIGHT, lIds);
    EXPECT_EQ(Ids(lIds), Sorted({a->m_id}));
    const CVidPolyVertex aBox[4] = {{90, 90}, {140, 90}, {140, 170}, {90, 170}};
    lIds.RemoveAll();
    m_pArea->GetAllInPoly({90, 90, 141, 171}, aBox, 4, SIGHT, lIds);
    EXPECT_EQ(Ids(lIds), Sorted({a->m_id, b->m_id, c->m_id}));

    // Counts take every front-list object that matches.
    EXPECT_EQ(m_pArea->CountInRange(pt, 30, CAIObjectType()), 4);  // a, b, the absent and the hidden one
    EXPECT_EQ(m_pArea->CountInRange(pt, 29, CAIObjectType()), 3);
    EXPECT_EQ(m_pArea->CountInRange(pt, 90, CAIObjectType(2)), 1);
    EXPECT_EQ(m_pArea->CountInRect({95, 95, 131, 101}, CAIObjectType()), 2);
    EXPECT_EQ(m_pArea->CountInRect({95, 95, 130, 101}, CAIObjectType()), 1);
}

TEST_F(GameAreaSearchesTest, AGroundPileIsFoundOnItsSquareEvenBeforeTheMerge) {
    CGameContainer* pChest = Placed<CGameContainer>(Centre(4, 4), CGameObject::LIST_BACK);
    CGameContainer* pPile = Placed<CGameContainer>(Centre(6, 4), CGameObject::LIST_BACK);
    pPile->m_containerType = CGameContainer::KIND_PILE;
    (void)pChest;
    EXPECT_EQ(m_pArea->FindGroundPile({6 * 16 + 1, 4 * 12 + 11}), pPile->m_id);
    m_pArea->UpdateSortedLists();
    EXPECT_EQ(m_pArea->FindGroundPile({6 * 16 + 15, 4 * 12}), pPile->m_id);
    EXPECT_EQ(m_pArea->FindGroundPile(Centre(4, 4)), NONE);
    EXPECT_EQ(m_pArea->FindGroundPile(Centre(7, 4)), NONE);
}

TEST_F(GameAreaSearchesTest, AnEffectForEveryObjectReachesEachMatchingCreatureOnce) {
    CFakeCreature* a = Creature({100, 100});
    CFakeCreature* b = Creature({150, 100});
    CFakeCreature* pMember = Creature({200, 100});
    CFakeCreature* pOff = Creature({250, 100});
    pOff->BaseStat(CGAMESPRITE_BASESTATS_DEACTIVATED) = 1;
    // As a creature file gives it: every evaluation of b's effects starts its
    // specifier again from the start one.
    b->m_typeAI.m_nSpecific = 9;
    b->m_liveType.m_nSpecific = 9;
    b->m_startType.m_nSpecific = 9;
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = pMember->m_id;
    Game()->m_nCharacters = 1;
    m_pArea->UpdateSortedLists();
    CGameEffect cEffect;
    cEffect.m_effectId = 42;
    // Lasting, so that the creature keeps it once it has taken it.
    cEffect.m_durationType = CGameEffect::TIMING_PERMANENT;
    struct SCase {
        BOOL bLeaveOutParty;
        BOOL bCheckSpecifics;
        LONG nExcluded;
        std::vector<CFakeCreature*> aReached;
    };
    const SCase aCases[] = {
        {FALSE, FALSE, NONE, {a, b, pMember}},
        {TRUE, FALSE, NONE, {a, b}},  // single player: the party is always left out
        {FALSE, TRUE, NONE, {b}},
        {FALSE, FALSE, a->m_id, {b, pMember}},
    };
    int nCase = 0;
    for (const SCase& t : aCases) {
        SCOPED_TRACE(nCase++);
        for (CFakeCreature* p : {a, b, pMember, pOff}) {
            while (!p->m_timedEffects.IsEmpty()) delete static_cast<CGameEffect*>(p->m_timedEffects.RemoveHead());
        }
        m_pArea->SendTriggerToAll(&cEffect, t.bLeaveOutParty, t.bCheckSpecifics, 9, t.nExcluded);
        m_pApp->m_cMessageHandler.ProcessMessages();
        for (CFakeCreature* p : {a, b, pMember, pOff}) {
            const bool bReached = std::find(t.aReached.begin(), t.aReached.end(), p) != t.aReached.end();
            ASSERT_EQ(p->m_timedEffects.GetCount(), bReached ? 1 : 0) << p->m_id;
            if (bReached) {
                EXPECT_EQ(static_cast<CGameEffect*>(p->m_timedEffects.GetHead())->m_effectId, 42u);
            }
        }
    }
}

}  // namespace
