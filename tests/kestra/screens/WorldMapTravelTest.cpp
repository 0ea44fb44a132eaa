// Journeys over the world map: the route's travel time, walking on from the
// middle of a link, encounters by chance and where they stop the party, the
// side an arrival comes by, and choosing the party's own area.
#include <gtest/gtest.h>

#include "JsonLibrary.h"

#include "KestraAppFixture.h"
#include "WinRandom.h"
#include "WorldMapWriter.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "screens/VntScreenWorldMap.h"
#include "worldmap/WorldMap.h"

namespace {

using nlohmann::json;

// Every area built here is both visible and reachable, so a test that gets no journey cannot owe
// it to the area's flags.
constexpr DWORD SHOWN = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;

// The defaults give a link that meets nothing and carries arrival flag 1, which stands for side 0
// in the table of the last test.
json Link(const char* szTo, DWORD nCost, DWORD nChance = 0, json aEncounters = json::array(), DWORD nArrival = 1) {
    return json{{"to", szTo}, {"cost", nCost}, {"arrival", nArrival}, {"encounters", aEncounters}, {"chance", nChance}};
}
json Area(const char* szName, json aLinks = json::array()) {
    return json{{"name", szName}, {"flags", SHOWN}, {"links", {{"4", aLinks}}}};
}

class WorldMapTravelTest : public KestraAppTest {
protected:
    // A journey shows its loading display and waits for its frames.
    void SetUp() override {
        // The base set-up comes first, because Game() and the screens used below belong to the
        // application it starts.
        KestraAppTest::SetUp();
        ServeFrames();
        // The protagonist who travels.
        CGameSprite* pMember = new CGameSprite();
        // Add fills in the id through the pointer it is given, so the party can only be told of
        // the member afterwards.
        ASSERT_EQ(Game()->m_cObjectArray.Add(&pMember->m_id, pMember), CGameObjectArray::SUCCESS);
        ASSERT_TRUE(Game()->AddCharacterToParty(pMember->GetId(), -1));
    }
    // A chain A -2- B -1- C -3- D, each link both ways.
    void UseMap(const json& aAreas) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        // The map goes through the writer's bytes and the map's own reader, so the tests travel
        // over unmarshalled data and not over hand-filled structures.
        ASSERT_TRUE(CWorldMapWriter::WorldMapFromJson(json{{"maps", json::array({json{{"areas", aAreas}}})}}, aBytes,
                                                      sError))
            << sError;
        ASSERT_TRUE(m_cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size())));
        // The screen holds a pointer to the fixture's map, which lives as long as the test. A
        // second UseMap in one test refills the same object and puts the party back at AREAA.
        Screen()->m_pWorldMap = &m_cMap;
        Screen()->m_cPartyArea = CResRef("AREAA");
        // -1 means the party stands in an area and not on a link.
        Screen()->m_nCurrentLink = -1;
        Screen()->m_nMode = CScreenWorldMap::MODE_TRAVEL;
        Screen()->m_bCanChoose = TRUE;
    }
    // Only the links leading away from AREAA carry the chance and the encounter area; the links
    // back keep chance 0.
    void UseChain(DWORD nChance = 0) {
        const json aEnc = json::array({"ENCOUNT"});
        UseMap(json::array({Area("AREAA", {Link("AREAB", 2, nChance, aEnc)}),
                            Area("AREAB", {Link("AREAA", 2), Link("AREAC", 1, nChance, aEnc)}),
                            Area("AREAC", {Link("AREAB", 1), Link("AREAD", 3, nChance, aEnc)}),
                            Area("AREAD", {Link("AREAC", 3)})}));
    }
    CScreenWorldMap* Screen() { return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP)); }
    // The first roll a seed gives, as the encounter test reads it.
    static int FirstRoll(unsigned nSeed) {
        // The roll runs from 0 to 100, which is 101 values. Reading it uses it up, so a caller
        // must seed again before planning a journey with the same roll.
        WinSrand(nSeed);
        return WinRand() % 101;
    }
    CWorldMap m_cMap;
};

TEST_F(WorldMapTravelTest, TheTimeAcrossThreeLinksIsTheirUnitsInFourHourSteps) {
    UseChain();
    // The links cost 2 + 1 + 3 = 6 units of 18000 ticks, which makes 108000 ticks or 24 hours.
    const DWORD nTicks = Screen()->GetTravelTime(3);
    EXPECT_EQ(nTicks, 6u * 18000u);
    EXPECT_EQ(nTicks / CScreenWorldMap::TICKS_PER_HOUR, 24u);
    EXPECT_EQ(Screen()->GetTravelTime(0), 0u) << "the party's own area";
    // An index past the four areas gives 0, the same answer as the party's own area, so 0 alone
    // does not tell the two apart.
    EXPECT_EQ(Screen()->GetTravelTime(7), 0u) << "no such area";
}

TEST_F(WorldMapTravelTest, ChoosingThePartysOwnAreaPassesNoTime) {
    UseChain();
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    Screen()->ChooseDestination(0);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    // The choice ends before a journey is recorded, so the last journey keeps its empty
    // destination.
    EXPECT_TRUE(Screen()->m_cLastJourney.m_cDestination.IsEmpty());
}

TEST_F(WorldMapTravelTest, AJourneyPassesItsTimeAndArrivesByTheLinksSide) {
    UseChain();
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    Screen()->ChooseDestination(2);
    const CWorldMapJourney& j = Screen()->m_cLastJourney;
    EXPECT_TRUE(j.m_cDestination.IsEqualText("AREAC"));
    // A to B costs 2 units and B to C costs 1, so 3 x 18000 = 54000 ticks.
    EXPECT_EQ(j.m_nTravelTime, 3u * 18000u);
    EXPECT_EQ(j.m_nArrivalSide, 0);
    EXPECT_EQ(j.m_bEncounter, 0);
    EXPECT_EQ(j.m_nCurrentLink, -1);
    // The map's areas are not areas of the game: the arrival cannot load
    // AREAC, so nobody moves and the clock stays, while the party's place
    // on the map is the journey's end.
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    EXPECT_TRUE(Game()->m_worldMapArea.IsEqualText("AREAC"));
}

TEST_F(WorldMapTravelTest, ChanceZeroNeverMeetsAnEncounterAndAHundredDoesUnlessTheRollIsAHundred) {
    UseChain(0);
    for (unsigned nSeed = 1; nSeed <= 40; nSeed++) {
        WinSrand(nSeed);
        CWorldMapJourney j;
        BOOL bHere = FALSE;
        // The party is not put back between rounds, so the loop relies on PlanJourney working out
        // a journey without moving anyone.
        ASSERT_TRUE(Screen()->PlanJourney(3, j, bHere));
        EXPECT_EQ(j.m_bEncounter, 0) << nSeed;
    }
    UseChain(100);
    BOOL bSawHundred = FALSE;
    for (unsigned nSeed = 1; nSeed <= 2000 && !bSawHundred; nSeed++) {
        const int nRoll = FirstRoll(nSeed);
        // FirstRoll has used up the seed's first number; seeding again lets the plan draw that
        // same number.
        WinSrand(nSeed);
        CWorldMapJourney j;
        BOOL bHere = FALSE;
        // Area 1 is one link away, so the seed's first roll is the one that decides.
        ASSERT_TRUE(Screen()->PlanJourney(1, j, bHere));
        // An encounter needs a roll below the chance: 99 < 100 meets one and 100 does not. With
        // chance 0 even a roll of 0 is not below it.
        EXPECT_EQ(j.m_bEncounter != 0, nRoll < 100) << "seed " << nSeed << " roll " << nRoll;
        if (nRoll == 100) bSawHundred = TRUE;
    }
    // Without this the loop could end without ever having tried the one roll that escapes a chance
    // of 100.
    EXPECT_TRUE(bSawHundred) << "a seed whose first roll is 100";
}

TEST_F(WorldMapTravelTest, AnEncounterOnTheFirstOfTwoLinksCostsHalfOfItAndLeavesThePartyOnIt) {
    UseChain(100);
    // Looks for a seed whose first roll is below 100, so that the first link is sure to bring the
    // encounter.
    unsigned nSeed = 1;
    while (FirstRoll(nSeed) == 100) nSeed++;
    WinSrand(nSeed);
    CWorldMapJourney j;
    BOOL bHere = FALSE;
    ASSERT_TRUE(Screen()->PlanJourney(2, j, bHere));
    EXPECT_EQ(j.m_bEncounter, 1);
    EXPECT_TRUE(j.m_cDestination.IsEqualText("ENCOUNT"));
    // The first link's 2 units are 36000 ticks and half of them is 18000; the second link adds
    // nothing, as the party never reaches it.
    EXPECT_EQ(j.m_nTravelTime, 2u * 18000u / 2);
    EXPECT_EQ(j.m_nArrivalSide, CScreenWorldMap::SIDE_ENCOUNTER);
    EXPECT_TRUE(j.m_sEntryPoint.IsEmpty());
    EXPECT_EQ(j.m_nCurrentLink, m_cMap.GetLinkTo(0, 0, 1));
}

TEST_F(WorldMapTravelTest, FromTheMiddleOfALinkEitherEndCostsHalfOfIt) {
    UseChain();
    // Puts the party on the link from A to B, as an encounter there would have left it.
    Screen()->m_nCurrentLink = m_cMap.GetLinkTo(0, 0, 1);
    ASSERT_GE(Screen()->m_nCurrentLink, 0);
    EXPECT_EQ(Screen()->GetTravelTime(1), 18000u) << "on to B";
    EXPECT_EQ(Screen()->GetTravelTime(0), 18000u) << "back to A: the link back is not counted";
    // Half of the 2-unit link is 18000 and the 1-unit link to C adds 18000, so 36000 in all.
    EXPECT_EQ(Screen()->GetTravelTime(2), 18000u + 18000u) << "half the link, then B to C";
}

TEST_F(WorldMapTravelTest, TheArrivalSideFollowsTheLinksFlagsAndALinkWithoutOneMakesNoJourney) {
    const struct {
        DWORD dwFlags;
        SHORT nSide;
    } aCases[] = {{1, 0}, {4, 8}, {8, 12}, {2, 4}, {5, 0}, {12, 8}, {0, -1}};
    // With several flags set one side still comes out: 5 is 1 and 4 and gives the side of 1, 12 is
    // 4 and 8 and gives the side of 4. No flag gives -1.
    for (const auto& c : aCases) EXPECT_EQ(CScreenWorldMap::SideOfArrivalFlags(c.dwFlags), c.nSide) << c.dwFlags;
    // The one link carries arrival flags 0, for which there is no side, so planning must fail
    // although the area is visible and linked.
    UseMap(json::array({Area("AREAA", {Link("AREAB", 1, 0, json::array(), 0)}), Area("AREAB")}));
    CWorldMapJourney j;
    BOOL bHere = FALSE;
    EXPECT_FALSE(Screen()->PlanJourney(1, j, bHere));
    EXPECT_FALSE(bHere);
}

}  // namespace
