// The end of a journey on the sample data: where a side, an entrance or an
// encounter sets the party down, how the formation turns, the journey's
// time on the clock, and the journeys that are refused with nobody moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "../game/SampleGameTestSupport.h"
#include "WinSound.h"
#include "sound/TkSound.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"

namespace {

class WorldMapArrivalTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        m_pKeeper = Named(m_pArea, "KEEPER");
        ASSERT_NE(m_pKeeper, nullptr);
        // He joins as a creature of the area does, taking the party's side.
        ASSERT_NE(m_pKeeper->JoinParty(), CGameAIBase::ACTION_ERROR);
        ASSERT_NE(Game()->GetCharacterPortraitNum(m_pKeeper->GetId()), -1);
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
    }
    CScreenWorldMap* Screen() { return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP)); }
    static CWorldMapJourney Journey(const char* szArea, SHORT nSide, DWORD nTime, BYTE bEncounter = 0) {
        CWorldMapJourney j;
        j.m_cDestination = CResRef(szArea);
        j.m_nArrivalSide = nSide;
        j.m_nTravelTime = nTime;
        j.m_bEncounter = bEncounter;
        return j;
    }

    CGameArea* m_pArea = nullptr;
    CGameSprite* m_pKeeper = nullptr;
};

TEST(WorldMapArrivalPoints, EachSideSetsThePartyDownItsWayFromTheEdge) {
    struct SCase {
        SHORT nSide;
        BOOL bEncounter;
        BOOL bOk;
        POINT pt;
    };
    // An area of 1000 by 800.
    const SCase aCases[] = {
        {0, FALSE, TRUE, {500, 120}},  {4, FALSE, TRUE, {839, 400}}, {8, FALSE, TRUE, {500, 679}},
        {12, FALSE, TRUE, {160, 400}}, {10, TRUE, TRUE, {500, 400}}, {0, TRUE, TRUE, {500, 400}},
        {10, FALSE, FALSE, {0, 0}},    {6, FALSE, FALSE, {0, 0}},    {-1, FALSE, FALSE, {0, 0}},
    };
    for (const SCase& c : aCases) {
        POINT pt = {0, 0};
        EXPECT_EQ(CScreenWorldMap::GetSidePoint(c.nSide, c.bEncounter, 1000, 800, pt), c.bOk) << c.nSide;
        if (!c.bOk) continue;
        EXPECT_EQ(pt.x, c.pt.x) << c.nSide;
        EXPECT_EQ(pt.y, c.pt.y) << c.nSide;
    }
    POINT pt;
    ASSERT_TRUE(CScreenWorldMap::GetSidePoint(0, FALSE, 1000, 800, pt));
    EXPECT_EQ(pt.x / 16, 31);
    EXPECT_EQ(pt.y / 12, 10);
}

TEST(WorldMapArrivalPoints, TheFormationTurnsWithTheFacing) {
    struct SCase {
        SHORT nFacing;
        SHORT nAngle;
    };
    const SCase aCases[] = {{0, 180}, {4, 270}, {8, 0}, {10, 45}, {12, 90}};
    for (const SCase& c : aCases) EXPECT_EQ(CScreenWorldMap::GetFormationAngle(c.nFacing), c.nAngle) << c.nFacing;
}

TEST_F(WorldMapArrivalTest, ThePartyArrivesBySideFacingItAndTheTimePasses) {
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, 4 * CScreenWorldMap::TICKS_PER_UNIT)));
    CGameArea* pDest = Game()->GetArea(CResRef("AR0700"));
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pKeeper->m_pArea, pDest);
    EXPECT_EQ(m_pKeeper->m_nDirection, 8);
    // Near the bottom side's point, the nearest open cell to it.
    POINT ptSide;
    ASSERT_TRUE(CScreenWorldMap::GetSidePoint(8, FALSE, pDest->GetWidth(), pDest->GetHeight(), ptSide));
    EXPECT_LE(std::abs(m_pKeeper->m_pos.x - ptSide.x), 64) << m_pKeeper->m_pos.x;
    EXPECT_LE(std::abs(m_pKeeper->m_pos.y - ptSide.y), 64) << m_pKeeper->m_pos.y;
    // The clock stands still on the world map: the change of the visible
    // area has no tick under way to hold back.
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore + 4 * CScreenWorldMap::TICKS_PER_UNIT);
}

TEST_F(WorldMapArrivalTest, AnEncounterSetsThePartyDownInTheMiddleFacingTen) {
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", CScreenWorldMap::SIDE_ENCOUNTER, 9000, 1)));
    CGameArea* pDest = Game()->GetArea(CResRef("AR0700"));
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pKeeper->m_pArea, pDest);
    EXPECT_EQ(m_pKeeper->m_nDirection, CScreenWorldMap::SIDE_ENCOUNTER);
    EXPECT_LE(std::abs(m_pKeeper->m_pos.x - pDest->GetWidth() / 2), 64);
    EXPECT_LE(std::abs(m_pKeeper->m_pos.y - pDest->GetHeight() / 2), 64);
    // The encounter is told once; a journey that meets nothing tells none.
    const CString sEncounter = FetchString(CScreenWorldMap::STRREF_ENCOUNTER);
    const std::deque<CString>& lLines = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
    auto told = [&]() { return std::count(lLines.begin(), lLines.end(), sEncounter); };
    EXPECT_EQ(told(), 1);
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, 0)));
    EXPECT_EQ(told(), 1);
}

// The encounter's text is heard on the interface channel; a journey that
// meets nothing plays nothing there.
TEST_F(WorldMapArrivalTest, TheEncounterTextSoundsOnTheInterfaceChannel) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    DirectSoundUseDevicesWithoutOutput(TRUE);
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(cMixer.IsInitialized());
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, 9000)));
    EXPECT_FALSE(cMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE)) << "no encounter";
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", CScreenWorldMap::SIDE_ENCOUNTER, 9000, 1)));
    EXPECT_TRUE(cMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE)) << "the encounter";
    cMixer.ShutDown();
    DirectSoundUseDevicesWithoutOutput(FALSE);
}

TEST_F(WorldMapArrivalTest, AJumpOfNineHundredTicksOrLessMovesNoClock) {
    struct SCase {
        DWORD nTime;
        DWORD nMoved;
    };
    const SCase aCases[] = {{0, 0}, {1, 0}, {900, 0}, {901, 901}, {9000, 9000}};
    // Once there, the visible area stays and the clock shows the journey
    // alone.
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, 0)));
    for (const SCase& c : aCases) {
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, c.nTime))) << c.nTime;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime - nBefore, c.nMoved) << c.nTime;
    }
}

TEST_F(WorldMapArrivalTest, ASideThatIsNoneOrAnAreaThatDoesNotLoadMovesNobody) {
    struct SCase {
        const char* szArea;
        SHORT nSide;
    };
    const SCase aCases[] = {{"AR0700", 6}, {"AR0700", 10}, {"AR0700", -3}, {"NOSUCH", 8}};
    for (const SCase& c : aCases) {
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        EXPECT_FALSE(Screen()->TravelToArea(Journey(c.szArea, c.nSide, 9000))) << c.szArea << " " << c.nSide;
        EXPECT_EQ(m_pKeeper->m_pArea, m_pArea) << c.szArea << " " << c.nSide;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    }
}

// The view follows the party: into the destination, and onto a member that
// was there already and is set down elsewhere in it.
TEST_F(WorldMapArrivalTest, TheViewIsCentredOnTheMemberSetDownWhereverItCameFrom) {
    struct SCase {
        const char* szWhat;
        SHORT nSide;
    };
    const SCase aCases[] = {{"from the area left", 8}, {"already in the destination", 0}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        CGameArea* pDest = Game()->GetArea(CResRef("AR0700"));
        if (pDest != nullptr) pDest->m_cVantorel.SetViewPosition(0, 0, TRUE);
        ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", c.nSide, 0)));
        pDest = Game()->GetArea(CResRef("AR0700"));
        ASSERT_NE(pDest, nullptr);
        ASSERT_EQ(m_pKeeper->m_pArea, pDest);
        EXPECT_EQ(Game()->GetVisibleArea(), pDest);
        EXPECT_EQ(Screen()->m_idLeader, m_pKeeper->GetId());
        const RECT& rView = pDest->m_cVantorel.m_rViewport;
        LONG x = 0;
        LONG y = 0;
        pDest->m_cVantorel.GetViewPosition(x, y);
        // The view stops at the area's edges.
        const LONG nWantX = m_pKeeper->m_pos.x - (rView.right - rView.left) / 2;
        const LONG nWantY = m_pKeeper->m_pos.y - (rView.bottom - rView.top) / 2;
        LONG nAt = x;
        LONG nWant = nWantX;
        if (std::abs(nWantY) > std::abs(nWantX)) {
            nAt = y;
            nWant = nWantY;
        }
        EXPECT_NE(x == 0 && y == 0, true) << "the view moved from the corner";
        EXPECT_LE(std::abs(nAt - nWant), std::abs(nWant)) << "toward the member";
    }
}

TEST_F(WorldMapArrivalTest, AnEntranceTheAreaLacksArrivesByTheSide) {
    CWorldMapJourney j = Journey("AR0700", 0, 0);
    j.m_sEntryPoint = "NoSuchEntrance";
    ASSERT_TRUE(Screen()->TravelToArea(j));
    CGameArea* pDest = Game()->GetArea(CResRef("AR0700"));
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pKeeper->m_pArea, pDest);
    EXPECT_EQ(m_pKeeper->m_nDirection, 0);
    EXPECT_LE(std::abs(m_pKeeper->m_pos.y - 120), 64);
}

}  // namespace

namespace {

// A member removed in a session leaves its id in the party's first slot
// while the registry no longer holds it: the journey skips it and the
// others arrive.
TEST_F(WorldMapArrivalTest, AMemberTheRegistryRefusesIsSkippedAndTheOthersArrive) {
    const LONG nGone = GoneId();
    const LONG nKeeper = m_pKeeper->GetId();
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nGone;
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = nKeeper;
    Game()->m_nCharacters = 2;
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    ASSERT_TRUE(Screen()->TravelToArea(Journey("AR0700", 8, 9000)));
    CGameArea* pDest = Game()->GetArea(CResRef("AR0700"));
    ASSERT_NE(pDest, nullptr);
    EXPECT_EQ(m_pKeeper->m_pArea, pDest);
    EXPECT_EQ(Screen()->m_idLeader, nKeeper) << "the first member the registry gives leads";
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore + 9000) << "the journey's time still passes";
    // The slots are the party's, not the journey's to mend.
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nKeeper;
    Game()->m_aCharacters[1] = Game()->m_aCharacterPortraits[1] = CGameObjectArray::INVALID_INDEX;
    Game()->m_nCharacters = 1;
}

}  // namespace
