// The world map's messages in a session: the journey body written and read
// back, the bodies a peer may not send (names, sides, times, lengths), and
// the requests and states a receiver refuses or ignores.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MessagesTestSupport.h"
#include "WorldMapWriter.h"
#include "messages/GamePermission.h"
#include "screens/VntScreenWorld.h"
#include "screens/VntScreenWorldMap.h"
#include "worldmap/WorldMap.h"

namespace {

// Drives the world map messages through a session, checking what is accepted and what is left
// untouched. Journey bodies are built by CKestraMessage or byte by byte in Travel, then parsed by
// Read, so the writer and the reader are each tested against a known layout. The remaining tests
// open a session, deliver packets from a numbered player, and compare the active screen, the game
// clock or the area flags with values saved beforehand. The session must be open before a packet
// is delivered, and ready state and permission must be set before a request that depends on them.
class WorldMapMessagesTest : public ReadySessionTest {
protected:
    // A journey shows its loading display and waits for its frames.
    void SetUp() override {
        // The base fixture is set up first, because ServeFrames works on the session it prepares.
        ReadySessionTest::SetUp();
        ServeFrames();
    }
    // Gives the map screen whether or not it is the active one, so comparing it with
    // GetActiveScreen tells if the map is open.
    CScreenWorldMap* Screen() { return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP)); }
    // A journey body as a peer writes it.
    static std::vector<BYTE> Travel(const std::string& sArea, DWORD nLink, const std::string& sEntrance, WORD nSide,
                                    BYTE bEncounter, DWORD nTime) {
        // Nothing is checked here, so a test can encode values the writer might never produce. The
        // numeric fields and the two length bytes take 13 bytes; "AR0700" with no entrance gives
        // 13 + 6 = 19.
        std::vector<BYTE> a;
        a.push_back(static_cast<BYTE>(sArea.size()));
        a.insert(a.end(), sArea.begin(), sArea.end());
        Put32(a, nLink);
        a.push_back(static_cast<BYTE>(sEntrance.size()));
        a.insert(a.end(), sEntrance.begin(), sEntrance.end());
        // The side goes out as 16 bits, low byte first, so 0xFFFF arrives as -1 in the signed
        // field.
        a.push_back(static_cast<BYTE>(nSide & 0xFF));
        a.push_back(static_cast<BYTE>(nSide >> 8));
        a.push_back(bEncounter);
        Put32(a, nTime);
        return a;
    }
    // The reader takes the whole message, header included, so the body is wrapped in a packet
    // before its length is taken.
    static BOOL Read(const std::vector<BYTE>& aBody, CWorldMapJourney& c) {
        const std::vector<BYTE> a = Packet('m', 'a', aBody);
        return CKestraMessage::ReadWorldMapTravel(a.data(), static_cast<DWORD>(a.size()), c);
    }
};

TEST_F(WorldMapMessagesTest, AJourneyWrittenIsTheJourneyRead) {
    struct SCase {
        const char* szArea;
        LONG nLink;
        const char* szEntrance;
        SHORT nSide;
        BYTE bEncounter;
        DWORD nTime;
    };
    // Sides 0, 8 and 12 travel without an encounter, while SIDE_ENCOUNTER is paired with flag 1
    // and a real link. A link of -1 and a time of 0 must also survive the trip.
    const SCase aCases[] = {
        {"AR0700", -1, "", 8, 0, 72000},
        {"AR0700", -1, "FromTheRoad", 0, 0, 18000},
        {"AR1000", 0, "", CScreenWorldMap::SIDE_ENCOUNTER, 1, 36000},
        {"AR12", -1, "", 12, 0, 0},
    };
    for (const SCase& s : aCases) {
        CWorldMapJourney c;
        c.m_cDestination = CResRef(s.szArea);
        c.m_nCurrentLink = s.nLink;
        c.m_sEntryPoint = s.szEntrance;
        c.m_nArrivalSide = s.nSide;
        c.m_bEncounter = s.bEncounter;
        c.m_nTravelTime = s.nTime;
        std::vector<BYTE> aBody;
        CKestraMessage::BuildWorldMapTravel(c, aBody);
        // Checks the size apart from the reader, so a field added on both sides would still be
        // noticed. "AR0700" with "FromTheRoad" gives 13 + 6 + 11 = 30 bytes.
        EXPECT_EQ(aBody.size(), 13 + strlen(s.szArea) + strlen(s.szEntrance));
        CWorldMapJourney r;
        ASSERT_TRUE(Read(aBody, r)) << s.szArea;
        EXPECT_STREQ(static_cast<LPCSTR>(r.m_cDestination.GetResRefString()), s.szArea);
        EXPECT_EQ(r.m_nCurrentLink, s.nLink);
        EXPECT_STREQ(static_cast<LPCSTR>(r.m_sEntryPoint), s.szEntrance);
        EXPECT_EQ(r.m_nArrivalSide, s.nSide);
        EXPECT_EQ(r.m_bEncounter, s.bEncounter);
        EXPECT_EQ(r.m_nTravelTime, s.nTime);
    }
}

TEST_F(WorldMapMessagesTest, BodiesAPeerMayNotSendAreRefusedWhole) {
    std::vector<BYTE> aTruncated = Travel("AR0700", 0xFFFFFFFF, "", 8, 0, 9000);
    // Drops the last byte of the time, the final field, so every earlier field is still complete.
    aTruncated.pop_back();
    std::vector<BYTE> aLonger = Travel("AR0700", 0xFFFFFFFF, "", 8, 0, 9000);
    aLonger.push_back(0);
    // The length byte claims 200 characters but only two follow; the reader must compare the
    // length with what remains before copying.
    std::vector<BYTE> aNameBeyond = {200, 'A', 'R'};
    const std::string sEntrance33(33, 'E');
    struct SCase {
        const char* szWhy;
        std::vector<BYTE> aBody;
    };
    // Apart from the last few malformed bodies, each case departs from an acceptable journey in
    // one respect, so a refusal points to a single rule. Side and encounter flag are judged
    // together: 10 needs the flag, and 8 must not have it.
    const SCase aCases[] = {
        {"side 6", Travel("AR0700", 0xFFFFFFFF, "", 6, 0, 9000)},
        {"side 10 without an encounter", Travel("AR0700", 0xFFFFFFFF, "", 10, 0, 9000)},
        {"an encounter by side 8", Travel("AR0700", 0, "", 8, 1, 9000)},
        {"side -1", Travel("AR0700", 0xFFFFFFFF, "", 0xFFFF, 0, 9000)},
        {"encounter flag 2", Travel("AR0700", 0, "", 10, 2, 9000)},
        {"a name of 9", Travel("AR0700XYZ", 0xFFFFFFFF, "", 8, 0, 9000)},
        {"a path for a name", Travel("..\\AR7", 0xFFFFFFFF, "", 8, 0, 9000)},
        {"no name", Travel("", 0xFFFFFFFF, "", 8, 0, 9000)},
        {"an entrance of 33", Travel("AR0700", 0xFFFFFFFF, sEntrance33, 8, 0, 9000)},
        {"a time past the cap", Travel("AR0700", 0xFFFFFFFF, "", 8, 0, CKestraMessage::WORLDMAP_MAX_TRAVEL_TIME + 1)},
        {"truncated", aTruncated},
        {"a byte more", aLonger},
        {"a name longer than the body", aNameBeyond},
        {"empty", {}},
    };
    for (const SCase& c : aCases) {
        CWorldMapJourney r;
        EXPECT_FALSE(Read(c.aBody, r)) << c.szWhy;
    }
    // The cap itself is allowed and only cap + 1 is refused. This body otherwise matches most of
    // the refused ones, which shows that their shared values are not the cause.
    CWorldMapJourney r;
    EXPECT_TRUE(Read(Travel("AR0700", 0xFFFFFFFF, "", 8, 0, CKestraMessage::WORLDMAP_MAX_TRAVEL_TIME), r));
    // A plausible length must not lead the reader to touch a null buffer.
    EXPECT_FALSE(CKestraMessage::ReadWorldMapTravel(nullptr, 40, r));
}

TEST_F(WorldMapMessagesTest, AClosedStateWhileAnotherScreenIsActiveChangesNothing) {
    Open(1, 0);
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    ASSERT_NE(pBefore, Screen());
    // A state body is one open flag, a 32-bit player id and a 32-bit side; here all are zero,
    // meaning closed.
    std::vector<BYTE> a{0};
    Put32(a, 0);
    Put32(a, 0);
    Deliver(0, Packet('m', 's', a));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
}

TEST_F(WorldMapMessagesTest, AnOpenStateWithASideThatIsNoneOpensNothing) {
    Open(1, 0);
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    // Side 10 is refused here although a journey with an encounter may carry it, since a map is
    // opened from an edge of the area.
    for (DWORD nSide : {6u, 10u, 0xFFFFFFFFu}) {
        std::vector<BYTE> a{1};
        Put32(a, IdOf(1));
        Put32(a, nSide);
        Deliver(0, Packet('m', 's', a));
        EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore) << nSide;
    }
}

TEST_F(WorldMapMessagesTest, TheHostOpensTheMapOnlyForAReadyPlayerAllowedToTravel) {
    Open(0, 0);
    // Whether the player is in the game is the case's.
    m_bSendersJoining = true;
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    struct SCase {
        bool bReady;
        BYTE bPermission;
        DWORD nSide;
        bool bOpens;
    };
    // The side arrives as 32 bits of which the host keeps the low 16.
    const SCase aCases[] = {
        {false, 1, 4, false}, {true, 0, 4, false}, {true, 1, 6, false}, {true, 1, 0x0001000Bu, false},
        {true, 1, 0x00010004u, true},
    };
    for (const SCase& c : aCases) {
        if (c.bReady) MakeReady(IdOf(1));
        Settings().SetPermission(1, CGamePermission::AREA_TRANSITION, c.bPermission, FALSE);
        std::vector<BYTE> a;
        Put32(a, c.nSide);
        Deliver(1, Packet('m', 'r', a));
        EXPECT_EQ(m_pApp->GetActiveScreen() == Screen(), c.bOpens) << c.bReady << " " << int(c.bPermission) << " "
                                                                    << c.nSide;
        if (!c.bOpens) {
            EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
        }
    }
    // The map is still open from the last case; the full 0x00010004 would have shown up here as
    // 65540.
    EXPECT_EQ(Screen()->m_nExitDirection, 4);
    EXPECT_FALSE(Screen()->m_bCanChoose) << "the client chooses, not the host";
}

// A host in a dialog or a synchronised wait keeps a player's request and
// opens the map for all from its tick once free; a later request replaces
// the kept one.
TEST_F(WorldMapMessagesTest, ARequestFindingTheHostBusyOpensTheMapOnceItIsFree) {
    Open(0, 0);
    MakeReady(IdOf(1));
    Settings().SetPermission(1, CGamePermission::AREA_TRANSITION, 1, FALSE);
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    ASSERT_NE(pWorld, nullptr);
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    // Either condition alone must hold a request back, so each is switched on and off separately.
    const std::function<void(BOOL)> aBusy[] = {[&](BOOL b) { pWorld->m_bInDialog = b; },
                                               [&](BOOL b) { pWorld->m_bWaitingForSync = static_cast<BYTE>(b); }};
    for (const auto& fnBusy : aBusy) {
        fnBusy(TRUE);
        // Both requests arrive while the host is busy; 4 is replaced by 12, which the exit
        // direction checks later.
        for (DWORD nSide : {4u, 12u}) {
            std::vector<BYTE> a;
            Put32(a, nSide);
            Deliver(1, Packet('m', 'r', a));
        }
        EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore) << "nothing opens while the host is busy";
        EXPECT_TRUE(pWorld->m_bWorldMapPending);
        // A check made while still busy must keep the request, or the next check would have
        // nothing to open.
        pWorld->CheckPendingWorldMap();
        EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore) << "still busy";
        fnBusy(FALSE);
        pWorld->CheckPendingWorldMap();
        EXPECT_FALSE(pWorld->m_bWorldMapPending);
        ASSERT_EQ(m_pApp->GetActiveScreen(), Screen()) << "opened once free";
        EXPECT_EQ(Screen()->m_nExitDirection, 12) << "the later request";
        EXPECT_FALSE(Screen()->m_bCanChoose) << "the player who asked chooses";
        // The map is closed so the second busy condition starts from another screen, and pBefore
        // is taken again because closing decides which screen comes back.
        Screen()->CloseWorldMap(FALSE);
        pBefore = m_pApp->GetActiveScreen();
        ASSERT_NE(pBefore, Screen());
    }
    // A kept request whose session ended meanwhile opens nothing.
    pWorld->SetPendingWorldMap(IdOf(1), 4);
    // The host is no longer busy here, so only the ended session can stop the map from opening.
    // The request is dropped, not kept for a later session.
    Net().m_bSessionOpen = FALSE;
    pWorld->CheckPendingWorldMap();
    EXPECT_FALSE(pWorld->m_bWorldMapPending);
    EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
}

TEST_F(WorldMapMessagesTest, AJourneyRequestFromAPlayerNotAllowedToTravelMovesNoClock) {
    Open(0, 0);
    MakeReady(IdOf(1));
    Settings().SetPermission(1, CGamePermission::AREA_TRANSITION, 0, FALSE);
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    // The sender is ready and the body is well formed, leaving the permission as the reason for
    // refusal. An empty m_worldMapArea shows that no journey was begun either.
    Deliver(1, Packet('m', 'Q', Travel("AR0700", 0xFFFFFFFF, "", 8, 0, 72000)));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    EXPECT_TRUE(Game()->m_worldMapArea.IsEmpty());
}

TEST_F(WorldMapMessagesTest, AJourneyWithALinkTheMapLacksIsRefused) {
    Open(1, 0);
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    // Side 10 and encounter flag 1 belong together, so the body itself is acceptable and link 7 is
    // what fails, before the clock or the destination is touched.
    Deliver(0, Packet('m', 'a', Travel("AR0700", 7, "", 10, 1, 72000)));
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    EXPECT_TRUE(Game()->m_worldMapArea.IsEmpty());
}

// A player's reveal shows the area on this machine's world map too.
TEST_F(WorldMapMessagesTest, ARevealedAreaIsShownOnTheFirstMap) {
    Open(1, 0);
    // nlohmann turns a braced list of pairs that start with a string into an object and other
    // lists into arrays. The extra braces therefore make "maps" an array of one map holding an
    // array of two areas.
    const nlohmann::json cSource = {
        {"maps",
         {{{"areas",
            {{{"name", "AR0100"}, {"flags", CWORLDMAPAREA_FLAGS_VISIBLE}, {"links", nlohmann::json::object()}},
             {{"name", "AR0700"}, {"flags", 0}, {"links", nlohmann::json::object()}}}}}}}};
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CWorldMapWriter::WorldMapFromJson(cSource, aBytes, sError)) << sError;
    CWorldMap& cMap = Game()->m_cWorldMap;
    ASSERT_TRUE(cMap.UnmarshalData(aBytes.data(), static_cast<DWORD>(aBytes.size())));
    // Confirms that the second area starts with no flags, so those found after the delivery come
    // from the reveal.
    ASSERT_EQ(cMap.GetArea(0, 1)->m_dwFlags, 0u);
    Deliver(2, Packet('m', 'R', {6, 'A', 'R', '0', '7', '0', '0'}));
    EXPECT_EQ(cMap.GetArea(0, 1)->m_dwFlags, CWORLDMAPAREA_FLAGS_REVEALABLE | CWORLDMAPAREA_FLAGS_VISIBLE |
                                                 CWORLDMAPAREA_FLAGS_REACHABLE);
    EXPECT_EQ(cMap.GetArea(0, 0)->m_dwFlags, static_cast<DWORD>(CWORLDMAPAREA_FLAGS_VISIBLE)) << "another area";
}

// A client's wish to close the map is the host's business only while the
// host shows it.
TEST_F(WorldMapMessagesTest, ACloseRequestWhileTheHostShowsAnotherScreenChangesNothing) {
    Open(0, 0);
    CTalvikScreen* pBefore = m_pApp->GetActiveScreen();
    ASSERT_NE(pBefore, Screen());
    // Set beforehand so that a close request acting on the hidden map screen could show up as a
    // changed flag, even if the active screen stayed the same.
    Screen()->m_bCanChoose = TRUE;
    Deliver(1, Packet('m', 'c'));
    EXPECT_EQ(m_pApp->GetActiveScreen(), pBefore);
    EXPECT_TRUE(Screen()->m_bCanChoose);
}

}  // namespace
