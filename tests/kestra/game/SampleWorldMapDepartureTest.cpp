// The sample area's south edge leads to the world map: a party sent there by
// a click on the edge walks to it and, once gathered, opens the world map
// for the journey by that edge. The area is one to rest in.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "messages/GamePermission.h"
#include "objects/GameTrigger.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

namespace {

class SampleWorldMapDepartureTest : public SampleGameTest {
protected:
    // The keeper and the knight made the party, south of the wall some way
    // from the edge.
    // The way south passes the area's folk, who walk where their dice send
    // them: a member one of them stands in front of waits or goes round, so
    // the walks are given a minute of play, though most take a few seconds.
    static constexpr int WALK_TICKS = 60 * 60;
    void PartyOfTwo(CGameArea* pArea, CGameSprite*& pKeeper, CGameSprite*& pKnight) {
        pKeeper = Named(pArea, "KEEPER");
        pKnight = Named(pArea, "CORVIN");
        ASSERT_NE(pKeeper, nullptr);
        ASSERT_NE(pKnight, nullptr);
        pKeeper->JumpToPoint({150, 330}, TRUE);
        pKnight->JumpToPoint({200, 330}, TRUE);
        JoinParty(pArea, pKeeper);
        JoinParty(pArea, pKnight);
    }
    // The two loaded in AR0100 and selected, then sent by a click on the
    // south edge and played until the world map opens; m_nTicks, the updates
    // it took.
    void SendToTheSouthEdge() {
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        ASSERT_NO_FATAL_FAILURE(PartyOfTwo(m_pArea, m_pKeeper, m_pKnight));
        Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
        Game()->SelectCharacter(m_pKeeper->GetId(), FALSE);
        Game()->SelectCharacter(m_pKnight->GetId(), FALSE);
        // After the selection, which shows the members' area.
        StartPlay(m_pArea);
        m_pArea->OnTravelEdgeClick({320, 462});
        // Creatures take their turn on every other update of the program.
        for (m_nTicks = 0; m_nTicks < WALK_TICKS && m_pApp->GetActiveScreen() != WorldMap(); m_nTicks++) {
            m_pApp->m_nUpdateTicks++;
            Tick(m_pArea);
        }
        ASSERT_EQ(m_pApp->GetActiveScreen(), WorldMap()) << "after " << m_nTicks << " ticks";
    }
    CGameTrigger* Region(CGameArea* pArea, const char* szName) {
        for (CPtrList& lList : pArea->m_lVertSort) {
            for (POSITION pos = lList.GetHeadPosition(); pos != nullptr;) {
                CGameObject* p = nullptr;
                const LONG nId = SlotToId(lList.GetNext(pos));
                if (Game()->m_cObjectArray.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &p) !=
                    CGameObjectArray::SUCCESS) {
                    continue;
                }
                Game()->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
                CGameTrigger* pRegion = dynamic_cast<CGameTrigger*>(p);
                if (pRegion != nullptr && pRegion->m_sName.CompareNoCase(szName) == 0) return pRegion;
            }
        }
        return nullptr;
    }
    CScreenWorldMap* WorldMap() {
        return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    }
    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pKeeper = nullptr;
    CGameSprite* m_pKnight = nullptr;
    int m_nTicks = 0;
};

TEST_F(SampleWorldMapDepartureTest, ThePartyWalksToTheSouthEdgeAndTheWorldMapOpens) {
    ASSERT_NO_FATAL_FAILURE(SendToTheSouthEdge());
    EXPECT_GT(m_nTicks, 5) << "the party walked there first";
    EXPECT_EQ(WorldMap()->m_nMode, CScreenWorldMap::MODE_TRAVEL);
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) {
        EXPECT_TRUE(CGameSprite::IsNearWorldMapExit({320, 462}, *p->GetPos(), FALSE));
        EXPECT_FALSE(p->m_bSelected);
    }
    m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

// Out of the south edge and across the map: choosing the next area on the
// sample map sets the party down in it, by the side its link names, with the
// link's time gone by.
TEST_F(SampleWorldMapDepartureTest, ThePartyTravelsOverTheMapToTheNextArea) {
    // As a new game reads them.
    Game()->m_cWorldMap.Unmarshal(CResRef("WORLDMAP"));
    // The sample road meets an encounter one time in ten: not on this
    // journey, so that it ends where it was going.
    CWorldMap& cMap = Game()->m_cWorldMap;
    ASSERT_NE(cMap.GetMap(0), nullptr);
    for (DWORD n = 0; n < cMap.GetMap(0)->m_nLinks; n++) cMap.GetLink(0, n)->m_nEncounterChance = 0;
    ASSERT_NO_FATAL_FAILURE(SendToTheSouthEdge());

    CScreenWorldMap* pMap = WorldMap();
    int nDestination = -1;
    for (DWORD n = 0; n < pMap->AreaCount(); n++) {
        if (pMap->AreaAt(static_cast<LONG>(n))->m_resArea.IsEqualText("AR0700")) nDestination = static_cast<int>(n);
    }
    ASSERT_GE(nDestination, 0) << "the sample map has the next area";
    // The map names every area it shows.
    for (DWORD n = 0; n < pMap->AreaCount(); n++) {
        EXPECT_FALSE(FetchString(pMap->AreaAt(static_cast<LONG>(n))->m_strCaption).IsEmpty()) << "area " << n;
    }
    const DWORD nTimeBefore = Game()->m_worldTime.m_gameTime;
    const DWORD nTravel = pMap->GetTravelTime(nDestination);
    ASSERT_GT(nTravel, 0u);
    ASSERT_LT(nTravel, 108000u) << "the sample road is shorter than a day";
    // The keeper rested long ago, the knight just now: the road takes the
    // keeper to a day since his rest and no further, the knight by its
    // length.
    m_pKeeper->m_fatigueTime = nTimeBefore - 100000;
    m_pKnight->m_fatigueTime = nTimeBefore;
    ASSERT_FALSE(m_pArea->m_bWrittenBack);
    pMap->ChooseDestination(nDestination);

    EXPECT_EQ(m_pApp->GetActiveScreen(), static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())) << "the map closed on arrival";
    CGameArea* pNext = Game()->GetArea(CResRef("AR0700"));
    ASSERT_NE(pNext, nullptr) << "the next area is loaded";
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) {
        EXPECT_EQ(p->m_pArea, pNext) << "every member arrived";
    }
    const DWORD nNow = Game()->m_worldTime.m_gameTime;
    EXPECT_EQ(nNow - m_pKeeper->m_fatigueTime, 108000u - (nTimeBefore + nTravel - nNow));
    EXPECT_EQ(m_pKnight->m_fatigueTime, nTimeBefore);
    // The area left is kept as it stood in the game's working folder.
    EXPECT_TRUE(m_pArea->m_bWrittenBack);
    // Less the one tick a stopping clock gives back to be run again.
    EXPECT_GE(Game()->m_worldTime.m_gameTime - nTimeBefore + 1, nTravel) << "the journey took its time";
    EXPECT_LE(Game()->m_worldTime.m_gameTime - nTimeBefore, nTravel + 1);
    // Side by side at the arrival, not on one another.
    EXPECT_NE(m_pKeeper->GetPos()->x * 100000 + m_pKeeper->GetPos()->y,
              m_pKnight->GetPos()->x * 100000 + m_pKnight->GetPos()->y);
    m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

// The road south is on the map too: out of the south edge the map shows
// Odile's area, AR0200, as one to go to, and choosing it sets the party
// down there.
TEST_F(SampleWorldMapDepartureTest, TheSouthEdgeOffersTheJourneyToOdilesArea) {
    Game()->m_cWorldMap.Unmarshal(CResRef("WORLDMAP"));
    ASSERT_NO_FATAL_FAILURE(SendToTheSouthEdge());
    CScreenWorldMap* pMap = WorldMap();
    int nDestination = -1;
    for (DWORD n = 0; n < pMap->AreaCount(); n++) {
        if (pMap->AreaAt(static_cast<LONG>(n))->m_resArea.IsEqualText("AR0200")) nDestination = static_cast<int>(n);
    }
    ASSERT_GE(nDestination, 0) << "the sample map has the area south";
    const DWORD dwShown = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;
    EXPECT_EQ(pMap->AreaAt(nDestination)->m_dwFlags & dwShown, dwShown) << "shown, to be chosen";
    EXPECT_FALSE(FetchString(pMap->AreaAt(nDestination)->m_strCaption).IsEmpty()) << "named";
    ASSERT_GT(pMap->GetTravelTime(nDestination), 0u);
    pMap->ChooseDestination(nDestination);
    CGameArea* pNext = Game()->GetArea(CResRef("AR0200"));
    ASSERT_NE(pNext, nullptr) << "the journey's end is loaded";
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) EXPECT_EQ(p->m_pArea, pNext) << "every member arrived";
    m_pApp->SelectScreen(static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()));
}

// The starting area is a place to rest: a party gathered there may rest
// without the rest action's leave to rest anywhere.
TEST_F(SampleWorldMapDepartureTest, ThePartyMayRestInTheStartingArea) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = nullptr;
    CGameSprite* pKnight = nullptr;
    ASSERT_NO_FATAL_FAILURE(PartyOfTwo(pArea, pKeeper, pKnight));
    StartPlay(pArea);
    LONG nReason = -1;
    EXPECT_TRUE(Game()->CanRestParty(nReason, FALSE, FALSE)) << "refused with " << nReason;
    EXPECT_EQ(nReason, 15358);
}

}  // namespace

namespace {

// The party's road south by the region: a click on "To_AR0200" sends the
// party there; once gathered the game is saved, the area left is kept in
// the game's working folder, and the party stands at AR0200's entrance.
TEST_F(SampleWorldMapDepartureTest, ThePartyCrossesIntoAR0200AfterAnAutoSave) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = nullptr;
    CGameSprite* pKnight = nullptr;
    ASSERT_NO_FATAL_FAILURE(PartyOfTwo(pArea, pKeeper, pKnight));
    Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
    Game()->SelectCharacter(pKeeper->GetId(), FALSE);
    Game()->SelectCharacter(pKnight->GetId(), FALSE);
    StartPlay(pArea);
    CGameTrigger* pRegion = Region(pArea, "To_AR0200");
    ASSERT_NE(pRegion, nullptr);
    ASSERT_FALSE(pArea->m_bWrittenBack);

    pRegion->OnActionButton(*pRegion->GetPos());
    int nTicks = 0;
    for (; nTicks < WALK_TICKS && pKeeper->m_pArea == pArea; nTicks++) {
        m_pApp->m_nUpdateTicks++;
        Tick(pArea);
    }
    CGameArea* pNext = Game()->GetArea(CResRef("AR0200"));
    ASSERT_NE(pNext, nullptr) << "after " << nTicks << " ticks, the keeper at " << pKeeper->GetPos()->x << ","
                              << pKeeper->GetPos()->y << " doing action " << pKeeper->m_currAction.m_nId
                              << " with " << pKeeper->m_nPath << " steps, the knight at " << pKnight->GetPos()->x
                              << "," << pKnight->GetPos()->y;
    EXPECT_GT(nTicks, 5) << "the party walked there first";
    POINT ptEntry = {0, 0};
    SHORT nFacing = -1;
    ASSERT_TRUE(pNext->GetEntryPoint("FromAR0100", ptEntry, nFacing));
    for (CGameSprite* p : {pKeeper, pKnight}) {
        ASSERT_EQ(p->m_pArea, pNext) << "every member crossed";
        const LONG dx = p->GetPos()->x / 16 - ptEntry.x / 16;
        const LONG dy = p->GetPos()->y / 12 - ptEntry.y / 12;
        EXPECT_LE(dx * dx + dy * dy, 36) << "in formation by the entrance";
        EXPECT_EQ(p->m_nDirection, nFacing);
    }
    EXPECT_NE(pKeeper->GetPos()->x * 100000 + pKeeper->GetPos()->y,
              pKnight->GetPos()->x * 100000 + pKnight->GetPos()->y);
    EXPECT_TRUE(pArea->m_bWrittenBack) << "the area left is kept";
    EXPECT_TRUE(Game()->IsSaveGame("000000000-Auto-Save")) << "saved before the crossing";
    EXPECT_NE(Named(pNext, "Tamsin"), nullptr) << "the joinable character waits there";
}

}  // namespace
