// The world map screen on the sample data: its layout's panels and controls,
// leaving it in each mode, scrolling and the drag dead zone, picking areas
// (the earlier of two overlapping wins), the party marker's place, the name
// pulse, and areas revealed by game variables.
#include <gtest/gtest.h>

#include <filesystem>

#include "JsonLibrary.h"

#include "../game/SampleGameTestSupport.h"
#include "FakeSession.h"
#include "WinSound.h"
#include "WorldMapWriter.h"
#include "areas/Weather.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"
#include "screens/controls/PartyControls.h"
#include "screens/controls/WorldMapControls.h"
#include "script/VariableHash.h"
#include "ui/UIPanel.h"
#include "worldmap/WorldMap.h"

namespace {

using nlohmann::json;

constexpr DWORD SHOWN = CWORLDMAPAREA_FLAGS_VISIBLE | CWORLDMAPAREA_FLAGS_REACHABLE;

class WorldMapScreenTest : public SampleGameTest {
protected:
    void SetUp() override {
        SampleGameTest::SetUp();
        m_pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pArea, nullptr);
        CGameSprite* pKeeper = Named(m_pArea, "KEEPER");
        ASSERT_NE(pKeeper, nullptr);
        // He joins as a creature of the area does, taking the party's side.
        ASSERT_NE(pKeeper->JoinParty(), CGameAIBase::ACTION_ERROR);
        ASSERT_NE(Game()->GetCharacterPortraitNum(pKeeper->GetId()), -1);
        Game()->m_visibleArea = m_pArea->m_nAreaIndex;
        ASSERT_TRUE(Game()->m_cWorldMap.Unmarshal(CResRef("WORLDMAP")));
        Screen()->LoadInterface();
        ASSERT_TRUE(Screen()->GetManager()->m_bLoaded);
    }
    void TearDown() override {
        if (Screen() != nullptr) Screen()->OnDeactivated();
        SampleGameTest::TearDown();
    }
    CScreenWorldMap* Screen() { return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP)); }
    CUIPanel* Panel(DWORD n) { return Screen()->GetManager()->GetPanel(n); }
    void Open(int nMode, BOOL bCanChoose) {
        Screen()->StartWorldMap(nMode, 4, bCanChoose);
        Screen()->OnActivated();
        ASSERT_NE(Screen()->m_pMapControl, nullptr);
    }
    void PressKey(BYTE nKey) {
        Screen()->m_aKeyFlags[0] = nKey;
        Screen()->OnKeyDown(1);
    }
    // A point of the map control in its panel's coordinates.
    POINT InMap(LONG x, LONG y) {
        return {Screen()->m_pMapControl->m_nX + x, Screen()->m_pMapControl->m_nY + y};
    }
    // The map open for a journey, scrolled to its corner, and pressed on
    // the second sample area, AR0700, at (420, 200): the point pressed.
    // m_nTimeBefore is the game time before the press.
    POINT PressOnTheSecondArea(BOOL bCanChoose = TRUE) {
        Open(CScreenWorldMap::MODE_TRAVEL, bCanChoose);
        Screen()->ScrollTo({0, 0});
        m_nTimeBefore = Game()->m_worldTime.m_gameTime;
        const POINT pt = InMap(420, 200);
        Screen()->OnMapLButtonDown(pt);
        return pt;
    }
    // A map of its own, not the game's, for the shapes a case needs.
    void UseMap(const json& aAreas) {
        std::vector<uint8_t> aBytes;
        std::string sError;
        const json cMap = {{"width", 640}, {"height", 480}, {"icons", "MAPICONS"}, {"areas", aAreas}};
        ASSERT_TRUE(CWorldMapWriter::WorldMapFromJson(json{{"maps", json::array({cMap})}}, aBytes, sError)) << sError;
        ASSERT_TRUE(m_cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size())));
        Screen()->m_pWorldMap = &m_cMap;
    }

    CGameArea* m_pArea = nullptr;
    CWorldMap m_cMap;
    DWORD m_nTimeBefore = 0;
};

TEST_F(WorldMapScreenTest, TheLayoutBuildsTheMapPanelsControls) {
    // Control 3 and ids past the panel's last are not built.
    EXPECT_NE(dynamic_cast<CUIControlButtonWorldMapDone*>(Panel(0)->GetControl(0)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWorldMapScroll*>(Panel(0)->GetControl(1)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWorldMapScroll*>(Panel(0)->GetControl(2)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWorldMapMap*>(Panel(0)->GetControl(4)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonWorldMapMap*>(Panel(1)->GetControl(4)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlEditMultiPlayerChat*>(Panel(1)->GetControl(7)), nullptr);
}

TEST_F(WorldMapScreenTest, SinglePlayShowsPanelZeroWithAHitRectanglePerArea) {
    Open(CScreenWorldMap::MODE_VIEW, FALSE);
    EXPECT_EQ(Screen()->m_pMainPanel, Panel(0));
    EXPECT_TRUE(Panel(0)->m_bActive);
    EXPECT_FALSE(Panel(1)->m_bActive);
    EXPECT_EQ(Screen()->m_pChatDisplay, nullptr);
    EXPECT_STREQ(static_cast<LPCSTR>(Screen()->m_cPartyArea.GetResRefString()), "AR0100");
    ASSERT_NE(Screen()->m_pWorldMap, nullptr);
    EXPECT_EQ(Screen()->m_aAreaRects.size(), Screen()->m_pWorldMap->GetAreaCount(0));
    // The sample's first area sits at (180, 220) with an icon of 24 by 24
    // centred on it and its name, wider than the icon, centred below it.
    const RECT r = Screen()->m_aAreaRects[0];
    EXPECT_LT(r.left, 168);
    EXPECT_EQ(r.top, 208);
    EXPECT_GT(r.right, 192);
    EXPECT_EQ(r.left + r.right, 2 * 180) << "centred on the area";
    EXPECT_GT(r.bottom, 232);
}

TEST_F(WorldMapScreenTest, EscLeavesOnlyForTheMachineThatChooses) {
    struct SCase {
        int nMode;
        BOOL bCanChoose;
        BOOL bRequestSent;
        bool bCloses;
    };
    const SCase aCases[] = {
        {CScreenWorldMap::MODE_TRAVEL, FALSE, FALSE, false},
        {CScreenWorldMap::MODE_TRAVEL, TRUE, TRUE, false},
        {CScreenWorldMap::MODE_TRAVEL, TRUE, FALSE, true},
        {CScreenWorldMap::MODE_VIEW, FALSE, FALSE, true},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " chooser " << c.bCanChoose << " sent "
                                        << c.bRequestSent);
        Open(c.nMode, c.bCanChoose);
        Screen()->m_bRequestSent = c.bRequestSent;
        PressKey(27);
        EXPECT_EQ(Screen()->m_aAreaRects.empty(), c.bCloses);
        EXPECT_EQ(Panel(0)->m_bActive != FALSE, !c.bCloses);
    }
}

TEST_F(WorldMapScreenTest, ScrollingKeepsInsideThePictureLessTheControl) {
    Open(CScreenWorldMap::MODE_VIEW, FALSE);
    // 640 by 480 under a control of 570 by 400.
    struct SCase {
        POINT pt;
        POINT expected;
    };
    const SCase aCases[] = {
        {{-10, -10}, {0, 0}}, {{30, 40}, {30, 40}}, {{69, 79}, {69, 79}}, {{70, 80}, {69, 79}}, {{1000, 1000}, {69, 79}},
    };
    for (const SCase& c : aCases) {
        Screen()->ScrollTo(c.pt);
        EXPECT_EQ(Screen()->m_ptScroll.x, c.expected.x) << c.pt.x;
        EXPECT_EQ(Screen()->m_ptScroll.y, c.expected.y) << c.pt.y;
    }
    Screen()->ScrollTo({0, 50});
    PressKey(38);
    EXPECT_EQ(Screen()->m_ptScroll.y, 30);
    PressKey(40);
    PressKey(40);
    EXPECT_EQ(Screen()->m_ptScroll.y, 70);
}

TEST_F(WorldMapScreenTest, APictureSmallerThanTheControlNeverScrolls) {
    Open(CScreenWorldMap::MODE_VIEW, FALSE);
    std::vector<uint8_t> aBytes;
    std::string sError;
    const json cMap = {{"width", 200}, {"height", 100}, {"areas", json::array()}};
    ASSERT_TRUE(CWorldMapWriter::WorldMapFromJson(json{{"maps", json::array({cMap})}}, aBytes, sError)) << sError;
    ASSERT_TRUE(m_cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size())));
    Screen()->m_pWorldMap = &m_cMap;
    Screen()->ScrollTo({50, 50});
    EXPECT_EQ(Screen()->m_ptScroll.x, 0);
    EXPECT_EQ(Screen()->m_ptScroll.y, 0);
}

TEST_F(WorldMapScreenTest, APressOnEmptyMapDragsOnlyPastTheDeadZone) {
    struct SCase {
        POINT d;
        bool bDrags;
    };
    const SCase aCases[] = {
        {{5, 0}, false},  {{-5, 0}, false}, {{0, 4}, false}, {{0, -4}, false}, {{5, 4}, false},
        {{6, 0}, true},   {{-6, 0}, true},  {{0, 5}, true},  {{0, -5}, true},
    };
    Open(CScreenWorldMap::MODE_TRAVEL, TRUE);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "moved " << c.d.x << ", " << c.d.y);
        Screen()->ScrollTo({30, 30});
        // Map point (80, 80) is far from both areas.
        const POINT pt = InMap(50, 50);
        Screen()->OnMapLButtonDown(pt);
        EXPECT_EQ(Screen()->m_nPressedArea, -1);
        Screen()->OnMapMouseMove({pt.x + c.d.x, pt.y + c.d.y});
        EXPECT_EQ(Screen()->m_bDragging != FALSE, c.bDrags);
        if (c.bDrags) {
            EXPECT_EQ(Screen()->m_ptScroll.x, 30 - c.d.x);
            EXPECT_EQ(Screen()->m_ptScroll.y, 30 - c.d.y);
        } else {
            EXPECT_EQ(Screen()->m_ptScroll.x, 30);
            EXPECT_EQ(Screen()->m_ptScroll.y, 30);
        }
        Screen()->OnMapLButtonUp({pt.x + c.d.x, pt.y + c.d.y});
        EXPECT_FALSE(Screen()->m_bButtonDown);
        EXPECT_FALSE(Screen()->m_bDragging);
    }
}

TEST_F(WorldMapScreenTest, APressOnAReachableAreaNeverDragsAndAReleaseElsewhereDoesNotTravel) {
    const POINT pt = PressOnTheSecondArea();
    ASSERT_EQ(Screen()->m_nPressedArea, 1);
    EXPECT_TRUE(Screen()->m_bPressedOver);
    Screen()->OnMapMouseMove({pt.x + 60, pt.y + 40});
    EXPECT_FALSE(Screen()->m_bDragging);
    EXPECT_EQ(Screen()->m_ptScroll.x, 0);
    Screen()->OnMapLButtonUp({pt.x + 60, pt.y + 40});
    EXPECT_EQ(Screen()->m_nPressedArea, -1);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, m_nTimeBefore);
    EXPECT_FALSE(Screen()->m_aAreaRects.empty()) << "the map stays open";
}

TEST_F(WorldMapScreenTest, APressAndReleaseOnAReachableAreaTravelsThere) {
    const POINT pt = PressOnTheSecondArea();
    Screen()->OnMapLButtonUp(pt);
    EXPECT_GT(Game()->m_worldTime.m_gameTime, m_nTimeBefore);
    EXPECT_FALSE(Screen()->m_cLastJourney.m_cDestination.IsEmpty());
    EXPECT_TRUE(Screen()->m_aAreaRects.empty()) << "the map closed";
}

// The game is saved before a journey where the area left may be saved, and
// only there; the journey is made either way.
TEST_F(WorldMapScreenTest, AJourneyIsAutoSavedOnlyFromAnAreaThatMayBeSaved) {
    for (const char* sz : {"save", "temp", "tempsave"}) std::filesystem::create_directories(PathOf(sz));
    const struct {
        const char* szTo;
        POINT ptOnMap;
        bool bCannotSave;
    } aCases[] = {{"AR0700", {420, 200}, true}, {"AR0100", {180, 220}, false}};
    // No encounter on the way: the journey must reach the area chosen.
    CWorldMap& cMap = Game()->m_cWorldMap;
    for (DWORD n = 0; n < cMap.GetMap(0)->m_nLinks; n++) cMap.GetLink(0, n)->m_nEncounterChance = 0;
    for (const auto& c : aCases) {
        std::filesystem::remove_all(PathOf("save/000000000-Auto-Save"));
        CGameArea* pFrom = Game()->GetVisibleArea();
        ASSERT_NE(pFrom, nullptr);
        if (c.bCannotSave) {
            pFrom->m_header.m_dwFlags |= CGameArea::FLAG_CANNOT_SAVE;
        } else {
            pFrom->m_header.m_dwFlags &= ~CGameArea::FLAG_CANNOT_SAVE;
        }
        Open(CScreenWorldMap::MODE_TRAVEL, TRUE);
        Screen()->ScrollTo({0, 0});
        const POINT pt = InMap(c.ptOnMap.x, c.ptOnMap.y);
        Screen()->OnMapLButtonDown(pt);
        Screen()->OnMapLButtonUp(pt);
        ASSERT_TRUE(Screen()->m_cLastJourney.m_cDestination.IsEqualText(c.szTo)) << c.szTo;
        EXPECT_EQ(Exists("save/000000000-Auto-Save/QUORVEL.GAM"), !c.bCannotSave) << c.szTo;
        ASSERT_NE(Game()->GetVisibleArea(), nullptr);
        EXPECT_TRUE(Game()->GetVisibleArea()->m_resRef.IsEqualText(c.szTo)) << "the journey is made";
    }
}

// Choosing a journey silences the area left: its rain and the sounds of
// areas stop on the machine that chose, also on a client that waits for the
// host; once arrived the area reached is heard.
TEST_F(WorldMapScreenTest, AJourneyStopsTheRainAndSoundsOfTheAreaLeft) {
    CSoundMixer& cMixer = m_pApp->cSoundMixer;
    DirectSoundUseDevicesWithoutOutput(TRUE);
    cMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
    ASSERT_TRUE(cMixer.IsInitialized());
    CWorldMap& cMap = Game()->m_cWorldMap;
    for (DWORD n = 0; n < cMap.GetMap(0)->m_nLinks; n++) cMap.GetLink(0, n)->m_nEncounterChance = 0;
    CWeather* pWeather = m_pApp->GetScreenWorld()->m_pWeather;
    ASSERT_NE(pWeather, nullptr);
    // The area reached has no weather of its own: the rain of the area
    // left must not follow the party there.
    CGameArea* pDry = Game()->LoadArea(CResRef("AR0700"), 255, 0, 0);
    ASSERT_NE(pDry, nullptr);
    pDry->m_header.m_areaType &= static_cast<WORD>(~CVantorel::AREA_TYPE_WEATHER);
    struct SCase {
        const char* szWhat;
        bool bClient;
    };
    const SCase aCases[] = {{"a single player arrives", false}, {"a client waits for the host", true}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bClient) FakeSessionJoinedByAnn(m_pApp->cNetwork);
        CGameArea* pFrom = Game()->GetVisibleArea();
        ASSERT_NE(pFrom, nullptr);
        ASSERT_TRUE(pFrom->m_resRef.IsEqualText("AR0100"));
        pFrom->m_header.m_areaType |= CVantorel::AREA_TYPE_WEATHER;
        pWeather->m_nWeatherType = CWeather::TYPE_RAIN;
        pWeather->m_nPhase = 12;
        pWeather->SetRainSound(12, 1000);
        cMixer.SetCurrentArea(pFrom);
        ASSERT_TRUE(pWeather->m_sndRain.IsPlaying());
        const POINT pt = PressOnTheSecondArea();
        Screen()->OnMapLButtonUp(pt);
        EXPECT_FALSE(pWeather->m_sndRain.IsPlaying());
        if (c.bClient) {
            EXPECT_TRUE(Screen()->m_bRequestSent);
            EXPECT_EQ(cMixer.GetCurrentArea(), nullptr);
            EXPECT_EQ(Game()->GetVisibleArea(), pFrom) << "the party stays until the host answers";
        } else {
            ASSERT_EQ(Game()->GetVisibleArea(), pDry);
            EXPECT_EQ(cMixer.GetCurrentArea(), Game()->GetVisibleArea());
            // Back for the next case.
            CWorldMapJourney cBack;
            cBack.m_cDestination = CResRef("AR0100");
            cBack.m_nArrivalSide = 8;
            ASSERT_TRUE(Screen()->TravelToArea(cBack));
        }
    }
    Screen()->m_bRequestSent = FALSE;
    pWeather->SetRainSound(0, 0);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    cMixer.ShutDown();
    DirectSoundUseDevicesWithoutOutput(FALSE);
}

// The protagonist travels: one the registry no longer holds makes no
// journey and the map stays open.
TEST_F(WorldMapScreenTest, AProtagonistTheRegistryNoLongerHoldsMakesNoJourney) {
    const LONG nGone = GoneId();
    const LONG nKeeper = Game()->m_aCharacters[0];
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nGone;
    const POINT pt = PressOnTheSecondArea();
    Screen()->OnMapLButtonUp(pt);
    EXPECT_TRUE(Screen()->m_cLastJourney.m_cDestination.IsEmpty());
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, m_nTimeBefore);
    EXPECT_FALSE(Screen()->m_aAreaRects.empty()) << "the map stays open";
    Game()->m_aCharacters[0] = Game()->m_aCharacterPortraits[0] = nKeeper;
}

TEST_F(WorldMapScreenTest, APressWhileWatchingPicksNothing) {
    const POINT pt = PressOnTheSecondArea(FALSE);
    EXPECT_EQ(Screen()->m_nPressedArea, -1);
    Screen()->OnMapLButtonUp(pt);
    EXPECT_FALSE(Screen()->m_aAreaRects.empty());
}

TEST_F(WorldMapScreenTest, OfOverlappingAreasTheEarlierWins) {
    Open(CScreenWorldMap::MODE_VIEW, FALSE);
    Screen()->ScrollTo({0, 0});
    Screen()->m_aAreaRects = {{10, 10, 50, 50}, {30, 30, 80, 80}, {0, 0, 5, 5}};
    struct SCase {
        POINT pt;
        int nArea;
    };
    // Left and top inclusive, right and bottom exclusive.
    const SCase aCases[] = {{{40, 40}, 0}, {{10, 10}, 0}, {{50, 50}, 1}, {{79, 79}, 1},
                            {{80, 80}, -1}, {{4, 4}, 2},  {{5, 5}, -1},  {{200, 200}, -1}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(Screen()->HitTestArea(c.pt), c.nArea) << c.pt.x << ", " << c.pt.y;
    }
    // The scroll position moves control points onto the map.
    Screen()->m_ptScroll = {20, 20};
    EXPECT_EQ(Screen()->HitTestArea({55, 55}), 1);
}

TEST_F(WorldMapScreenTest, ThePartyMarkerStandsOnItsAreaMidwayOnALinkOrAtTheFallback) {
    Open(CScreenWorldMap::MODE_VIEW, FALSE);
    const json aLinks = json::array({json{{"to", "AREAB"}, {"cost", 2}, {"arrival", 1}}});
    UseMap(json::array({json{{"name", "AREAA"}, {"flags", SHOWN}, {"icon", 0}, {"x", 100}, {"y", 100},
                             {"links", {{"4", aLinks}}}},
                        json{{"name", "AREAB"}, {"flags", SHOWN}, {"icon", 0}, {"x", 300}, {"y", 200}},
                        json{{"name", "AR2626"}, {"flags", SHOWN}, {"icon", 0}, {"x", 500}, {"y", 400}}}));
    struct SCase {
        const char* szArea;
        LONG nLink;
        POINT expected;
    };
    const SCase aCases[] = {
        // An icon 24 by 24 centred on the area: the middle of its top edge.
        {"AREAA", -1, {100, 88}},
        {"AREAB", -1, {300, 188}},
        {"NOWHERE", -1, {500, 388}},
        {"AREAA", 0, {200, 150}},
    };
    for (const SCase& c : aCases) {
        Screen()->m_cPartyArea = CResRef(c.szArea);
        Screen()->m_nCurrentLink = c.nLink;
        POINT pt;
        Screen()->GetPartyPosition(&pt);
        EXPECT_EQ(pt.x, c.expected.x) << c.szArea << " link " << c.nLink;
        EXPECT_EQ(pt.y, c.expected.y) << c.szArea << " link " << c.nLink;
    }
    // Without the fallback area on the map the marker goes to the corner.
    UseMap(json::array({json{{"name", "AREAA"}, {"flags", SHOWN}, {"icon", 0}, {"x", 100}, {"y", 100}}}));
    Screen()->m_cPartyArea = CResRef("NOWHERE");
    Screen()->m_nCurrentLink = -1;
    POINT pt;
    Screen()->GetPartyPosition(&pt);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
}

TEST_F(WorldMapScreenTest, TheHoveredNamePulsesTowardDarkRedEverySixteenUpdates) {
    struct SCase {
        int nUpdate;
        DWORD expected;
    };
    // 0x3C0000 is blue 60: k thirds of the way to red 191.
    const SCase aCases[] = {
        {0, 0x0000BF}, {2, 0x14007F}, {4, 0x28003F}, {6, 0x3C0000},
        {8, 0x3C0000}, {10, 0x28003F}, {12, 0x14007F}, {14, 0x0000BF}, {16, 0x0000BF},
    };
    for (const SCase& c : aCases) {
        m_pApp->m_nUpdateCount = c.nUpdate;
        EXPECT_EQ(Screen()->GetHoverColor(CScreenWorldMap::NAME_REACHABLE), c.expected) << c.nUpdate;
    }
    EXPECT_EQ(CScreenWorldMap::GetPressedColor(0x123456), 0xFFFFFFu);
}

TEST_F(WorldMapScreenTest, AWorldERowRevealsItsAreaOnlyWhileItsVariableIsSet) {
    CWorldMap* pMap = Game()->GetWorldMapForArea(CResRef("AR0700"));
    ASSERT_NE(pMap, nullptr);
    DWORD nArea = 0;
    ASSERT_TRUE(pMap->GetAreaIndex(0, CResRef("AR0700"), nArea));
    CWorldMapArea* pArea = pMap->GetArea(0, nArea);
    struct SCase {
        bool bDefined;
        LONG nValue;
        bool bRevealed;
    };
    const SCase aCases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}, {true, -3, true}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "defined " << c.bDefined << " value " << c.nValue);
        pArea->m_dwFlags &= ~static_cast<DWORD>(CWORLDMAPAREA_FLAGS_VISIBLE);
        if (c.bDefined) {
            CVariable cVariable;
            cVariable.SetName("REVEAL_AR0700");
            cVariable.m_nValue = c.nValue;
            Game()->GetVariables()->AddKey(cVariable);
        }
        Screen()->RevealAreasByVariables();
        EXPECT_EQ((pArea->m_dwFlags & CWORLDMAPAREA_FLAGS_VISIBLE) != 0, c.bRevealed);
    }
}

}  // namespace

namespace {

// A link number from a saved game or the host that the map lacks, and a
// world map without any map record, show nothing and start no journey.
TEST_F(WorldMapScreenTest, ALinkTheMapLacksOrAMapWithoutRecordsIsRefusedNotFatal) {
    Open(CScreenWorldMap::MODE_TRAVEL, TRUE);
    ASSERT_NE(Screen()->m_pWorldMap, nullptr);
    ASSERT_NE(Screen()->m_pWorldMap->GetMap(0), nullptr);
    // The first past the sample map's last link, and far past it.
    const LONG aLinks[] = {static_cast<LONG>(Screen()->m_pWorldMap->GetMap(0)->m_nLinks), 1000, 0x7FFFFFFF};
    for (LONG nLink : aLinks) {
        Screen()->m_nCurrentLink = nLink;
        POINT pt;
        Screen()->GetPartyPosition(&pt);
        EXPECT_EQ(pt.x, 0) << nLink;
        EXPECT_EQ(Screen()->GetTravelTime(1), 0u) << nLink;
        CWorldMapJourney cJourney;
        BOOL bHere = FALSE;
        EXPECT_FALSE(Screen()->PlanJourney(1, cJourney, bHere)) << nLink;
    }
    CWorldMap cEmpty;
    Screen()->m_pWorldMap = &cEmpty;
    Screen()->m_nCurrentLink = -1;
    EXPECT_EQ(Screen()->GetTravelTime(1), 0u);
    EXPECT_EQ(Screen()->HitTestArea({5, 5}), -1);
    Screen()->ChooseDestination(0);
    POINT pt;
    Screen()->GetPartyPosition(&pt);
    EXPECT_EQ(pt.y, 0);
}

}  // namespace
