// The sample area's south edge leads to the world map: a party sent there by
// a click on the edge walks to it and, once gathered, opens the world map
// for the journey by that edge. The area is one to rest in.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "messages/GamePermission.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

namespace {

class SampleWorldMapDepartureTest : public SampleGameTest {
protected:
    void JoinParty(CGameArea* pArea, CGameSprite* p) {
        CAIObjectType cType(*p->GetAIType());
        cType.m_nEA = 2;
        p->SetAITypeAll(cType, TRUE, TRUE);
        pArea->m_cVisibility.AddCharacter(*p->GetPos(), p->GetId(), p->GetVisibleTerrainTable());
        pArea->m_nCharacters = static_cast<BYTE>(Game()->m_nCharacters + 1);
        ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
    }
    // The keeper and the knight made the party, south of the wall some way
    // from the edge.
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
    CScreenWorldMap* WorldMap() {
        return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP));
    }
};

TEST_F(SampleWorldMapDepartureTest, ThePartyWalksToTheSouthEdgeAndTheWorldMapOpens) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    CGameSprite* pKeeper = nullptr;
    CGameSprite* pKnight = nullptr;
    ASSERT_NO_FATAL_FAILURE(PartyOfTwo(pArea, pKeeper, pKnight));
    Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
    Game()->SelectCharacter(pKeeper->GetId(), FALSE);
    Game()->SelectCharacter(pKnight->GetId(), FALSE);
    // After the selection, which shows the members' area.
    StartPlay(pArea);

    pArea->OnTravelEdgeClick({320, 462});
    // Creatures take their turn on every other update of the program.
    int nTicks = 0;
    for (; nTicks < 60 * 15 && m_pApp->GetActiveScreen() != WorldMap(); nTicks++) {
        m_pApp->m_nUpdateTicks++;
        Tick(pArea);
    }
    ASSERT_EQ(m_pApp->GetActiveScreen(), WorldMap()) << "after " << nTicks << " ticks";
    EXPECT_GT(nTicks, 5) << "the party walked there first";
    EXPECT_EQ(WorldMap()->m_nMode, CScreenWorldMap::MODE_TRAVEL);
    for (CGameSprite* p : {pKeeper, pKnight}) {
        EXPECT_TRUE(CGameSprite::IsNearWorldMapExit({320, 462}, *p->GetPos(), FALSE));
        EXPECT_FALSE(p->m_bSelected);
    }
    m_pApp->SelectScreen(m_pApp->GetScreenWorld());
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
