// The party's moves between areas in a session, on the sample areas: the
// game hosts over loopback (or plays a client whose host is only a set of
// slots, or joins a session the bare object hosts), a bare network object is
// the other player, and the party of the keeper and the knight crosses from
// AR0100 to AR0200.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackConnect.h"
#include "ServePeer.h"
#include "TkProgressBar.h"
#include "SampleGameTestSupport.h"
#include "game/SessionAreaMove.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenWorldMap.h"
#include "FakeSession.h"

namespace {

class SessionAreaMovesTest : public SampleGameTest {
protected:
    void TearDown() override {
        StopPeer();
        if (m_bPeerJoined) m_cPeer.CloseSession(TRUE);
        if (m_bHosted) Net().CloseSession(TRUE);
        SampleGameTest::TearDown();
    }
    CNetwork& Net() { return m_pApp->cNetwork; }
    CKestraMessage& Layer() { return m_pApp->m_cKestraMessage; }

    bool Host() {
        for (const char* sz : {"save", "mpsave", "temp", "tempsave"}) std::filesystem::create_directories(PathOf(sz));
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        const std::string sIni = ReadFile("Quorvel.ini");
        for (int nTry = 0; nTry < 30; nTry++) {
            const int nPort = 20000 + static_cast<int>(cPick() % 30000);
            WriteFile("Quorvel.ini", sIni + "\n[Multiplayer]\nPort=" + std::to_string(nPort) + "\n");
            if (!ConnectOverLoopback(Net(), true)) return false;
            Net().SetSessionName("Keep");
            if (Net().HostSession() == TRUE) {
                m_bHosted = true;
                int nError = 0;
                Net().SetPlayerName("Hal");
                if (!Net().CreatePlayer(nError)) return false;
                Game()->m_cMultiplayerSettings.m_pnPlayerReady[0] = Net().GetLocalPlayerID();
                return true;
            }
        }
        return false;
    }
    bool Until(const std::function<bool()>& fn) { return PumpUntil(Net(), m_cPeer, fn); }
    // "Ann" joins; while the game blocks in a move, her thread keeps both
    // ends of the wire running and notes what the host sends; of the move
    // she answers nothing.
    bool Join() {
        int nError = 0;
        if (!ConnectOverLoopback(m_cPeer, false) || !m_cPeer.EnumerateSessions(FALSE, FALSE) || !m_cPeer.SelectSession(0)) {
            return false;
        }
        m_cPeer.SetPlayerName("Ann");
        m_bPeerJoined = true;
        if (!m_cPeer.JoinSession(nError) || !m_cPeer.CreatePlayer(nError)) return false;
        if (!Until([&] {
                return Net().FindPlayerIDByName("Ann", TRUE) != 0 && m_cPeer.FindPlayerIDByName("Hal", TRUE) != 0;
            })) {
            return false;
        }
        Net().MakePlayersVisible();
        m_cPeer.MakePlayersVisible();
        m_cPeerThread = std::thread([this] {
            const auto fnTurn = [this] {
                if (!m_cPeer.GetSessionOpen() && !m_bRemoved) {
                    std::lock_guard<std::mutex> lock(m_mxSeen);
                    m_tRemoved = std::chrono::steady_clock::now();
                    m_bRemoved = true;
                }
            };
            ServePeerUntil(m_bPeerStop, Net(), m_cPeer, [this](const BYTE* p, DWORD nSize) {
                if (nSize >= 3 && p[0] == 0xFF) {
                    std::lock_guard<std::mutex> lock(m_mxSeen);
                    m_aSeen.push_back(std::string(reinterpret_cast<const char*>(p + 1), 2));
                    if (m_aSeen.back() == "RS") m_aLoadRequests.emplace_back(p + 3, p + nSize);
                    if (m_aSeen.back() == "xA") m_tMoveSeen = std::chrono::steady_clock::now();
                    if (m_aSeen.back() == "RR") m_tAnswerSeen = std::chrono::steady_clock::now();
                }
                // The host's save holds everybody until each answers; that
                // much Ann does, so that only the move's own wait is tried.
                // Asked for her character, she answers with an empty update
                // that the host refuses and saves on.
                const bool bSave = nSize >= 4 && p[0] == 0xFF && p[1] == 'S' && p[2] == 'R' && p[3] == '1';
                const bool bAsked = nSize >= 3 && p[0] == 0xFF && p[1] == 'P' && p[2] == 'U';
                if (bSave) {
                    const BYTE aBody[2] = {'S', '1'};
                    m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'S', 'S', aBody, 2);
                }
                if (bAsked && m_bAnswerUpdates) m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'P', 'u', nullptr, 0);
            }, fnTurn);
        });
        return true;
    }
    void StopPeer() {
        m_bPeerStop = true;
        if (m_cPeerThread.joinable()) m_cPeerThread.join();
    }
    bool Saw(const char* szPair) {
        std::lock_guard<std::mutex> lock(m_mxSeen);
        for (const std::string& s : m_aSeen) {
            if (s == szPair) return true;
        }
        return false;
    }

    // The keeper and the knight, the party, by the region to AR0200.
    void PartyAtTheRegion() {
        m_pFrom = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
        ASSERT_NE(m_pFrom, nullptr);
        m_pKeeper = Named(m_pFrom, "KEEPER");
        m_pKnight = Named(m_pFrom, "CORVIN");
        ASSERT_NE(m_pKeeper, nullptr);
        ASSERT_NE(m_pKnight, nullptr);
        m_pKeeper->JumpToPoint({300, 1560}, TRUE);
        m_pKnight->JumpToPoint({340, 1560}, TRUE);
        for (CGameSprite* p : {m_pKeeper, m_pKnight}) {
            CAIObjectType cType(*p->GetAIType());
            cType.m_nEA = 2;
            p->SetAITypeAll(cType, TRUE, TRUE);
            ASSERT_TRUE(Game()->AddCharacterToParty(p->GetId(), -1));
        }
        m_nRegion = m_pFrom->GetNearestRegionTo(m_pKeeper->GetId(), CResRef("AR0200"), 100000);
        ASSERT_NE(m_nRegion, CGameObjectArray::INVALID_INDEX);
    }
    // Every creature of the game is controlled by the player of this id.
    void ControlledBy(CGameSprite* p, DWORD nPlayerId) { p->m_remotePlayerID = static_cast<LONG>(nPlayerId); }
    static std::string AreaOf(const CGameSprite* p) {
        return p->m_pArea != nullptr ? std::string(static_cast<LPCSTR>(p->m_pArea->m_resRef.GetResRefString())) : "";
    }
    static bool NearEntrance(const CGameSprite* p) {
        // AR0200's entrance "FromAR0100" is at (240, 60); the formation
        // spreads the party a few cells around it.
        return AreaOf(p) == "AR0200" && std::abs(p->m_pos.x - 240) <= 96 &&
               std::abs(p->m_pos.y - 60) <= 96;
    }

    CNetwork m_cPeer;
    bool m_bHosted = false;
    bool m_bPeerJoined = false;
    std::thread m_cPeerThread;
    std::atomic<bool> m_bPeerStop{false};
    std::atomic<bool> m_bAnswerUpdates{true};
    // When Ann heard of the party's move, and when she lost the session.
    std::chrono::steady_clock::time_point m_tMoveSeen, m_tRemoved;
    // When Ann last got a resource from the host.
    std::chrono::steady_clock::time_point m_tAnswerSeen;
    bool m_bRemoved = false;
    std::mutex m_mxSeen;
    std::vector<std::string> m_aSeen;
    // The bodies of the 'R' 'S' requests Ann got.
    std::vector<std::vector<BYTE>> m_aLoadRequests;
    CGameArea* m_pFrom = nullptr;
    CGameSprite* m_pKeeper = nullptr;
    CGameSprite* m_pKnight = nullptr;
    LONG m_nRegion = CGameObjectArray::INVALID_INDEX;
};

TEST_F(SessionAreaMovesTest, WithoutASessionNeitherMoveChangesAnything) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    Game()->MultiplayerMovePartyToArea(m_pKeeper->GetId(), m_nRegion, "AR0200");
    Game()->MultiplayerMoveCharacterToArea(m_pKnight->GetId(), 320, 60, 0, "AR0200", "");
    EXPECT_EQ(m_pKeeper->m_pArea, m_pFrom);
    EXPECT_EQ(m_pKnight->m_pArea, m_pFrom);
    EXPECT_EQ(Game()->GetArea(CResRef("AR0200")), nullptr);
    EXPECT_FALSE(m_pFrom->m_bWrittenBack);
}

TEST_F(SessionAreaMovesTest, AHostAloneMovesThePartyAfterItsAutoSaveAndWritesTheAreaLeft) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Game()->m_cMultiplayerSettings.m_bListenToJoinRequests = 1;
    Game()->MultiplayerMovePartyToArea(m_pKeeper->GetId(), m_nRegion, "AR0200");
    EXPECT_TRUE(NearEntrance(m_pKeeper)) << m_pKeeper->m_pos.x << ", " << m_pKeeper->m_pos.y;
    EXPECT_TRUE(NearEntrance(m_pKnight)) << m_pKnight->m_pos.x << ", " << m_pKnight->m_pos.y;
    EXPECT_EQ(m_pKeeper->m_nDirection, 0) << "the members face as the entrance does";
    EXPECT_NE(m_pKeeper->m_pos.x / 16 * 1000 + m_pKeeper->m_pos.y / 12,
              m_pKnight->m_pos.x / 16 * 1000 + m_pKnight->m_pos.y / 12)
        << "each member has a square of its own";
    EXPECT_EQ(Game()->m_sSaveGame, CString("000000000-Auto-Save"));
    EXPECT_TRUE(Exists("mpsave/000000000-Auto-Save/QUORVEL.GAM")) << "the host saved before leaving";
    EXPECT_TRUE(m_pFrom->m_bWrittenBack) << "the area left is kept in the game's working folder";
    EXPECT_EQ(Game()->m_cMultiplayerSettings.m_bListenToJoinRequests, 1) << "joining is open again";
    EXPECT_FALSE(m_pApp->m_cProgressBar.m_bRemoteFlag.load()) << "the countdown is gone";
}

// Before the destination loads the host serves the others' requests for
// its files: alone it waits for nobody, with another player it gives the
// whole 40 rounds of 60 ms.
TEST_F(SessionAreaMovesTest, AHostAloneServesAreaRequestsAtOnceAndWithAnotherPlayerWaitsItsRounds) {
    ASSERT_TRUE(Host());
    auto Timed = [] {
        const auto t = std::chrono::steady_clock::now();
        CSessionAreaMove::ServeAreaRequests();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    };
    EXPECT_LT(Timed(), 1000) << "alone";
    ASSERT_TRUE(Join());
    EXPECT_GE(Timed(), 2400) << "with Ann";
}

// The crossing as a player makes it: the keeper uses the region; on the
// host the crossing is decided at once and the whole party moves.
TEST_F(SessionAreaMovesTest, AMemberUsingTheRegionTakesThePartyAcrossOnTheHost) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Game()->m_cPermission.SetPermission(CGamePermission::AREA_TRANSITION, TRUE);
    m_pKeeper->m_currAction = CAIAction(93, CAIObjectType(), m_nRegion, 0, 0);
    m_pKeeper->m_nActionTicks = 0;
    EXPECT_EQ(m_pKeeper->ExecuteAction(), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(NearEntrance(m_pKeeper));
    EXPECT_TRUE(NearEntrance(m_pKnight));
    EXPECT_TRUE(Exists("mpsave/000000000-Auto-Save/QUORVEL.GAM"));
}

// A save that no screen asked for tells the player on the world screen
// what came of it, as the quick save does: why it failed, or that the disk
// is nearly full after it. So do a single player's crossing, the host's
// party move and the story's final save.
TEST_F(SessionAreaMovesTest, ASaveNoScreenAskedForTellsThePlayerWhatCameOfIt) {
    enum ERoad { CROSSING, HOST_MOVE, FINAL_SAVE };
    static int s_nAsked = 0;
    struct SCase {
        const char* szWhat;
        ERoad eRoad;
        ULONGLONG (*pfnFree)(const CString&);
        LONG nStrRef;
    };
    auto NoRoom = [](const CString&) -> ULONGLONG { return 0; };
    auto FullAfter = [](const CString&) -> ULONGLONG { return s_nAsked++ == 0 ? 1ull << 34 : 4999999; };
    const SCase aCases[] = {
        {"a crossing on a full disk", CROSSING, NoRoom, CVntGame::STRREF_SAVE_NO_SPACE},
        {"a crossing that fills the disk", CROSSING, FullAfter, CVntGame::STRREF_SAVE_DISK_FULL},
        {"the host's move on a full disk", HOST_MOVE, NoRoom, CVntGame::STRREF_SAVE_NO_SPACE},
        {"the final save on a full disk", FINAL_SAVE, NoRoom, CVntGame::STRREF_SAVE_NO_SPACE},
        {"the final save that fills the disk", FINAL_SAVE, FullAfter, CVntGame::STRREF_SAVE_DISK_FULL},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
        s_nAsked = 0;
        Game()->m_pfnFreeDiskBytes = c.pfnFree;
        CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
        pWorld->m_lTextLines.clear();
        if (c.eRoad == HOST_MOVE) {
            ASSERT_TRUE(Host());
            for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
            Game()->MultiplayerMovePartyToArea(m_pKeeper->GetId(), m_nRegion, "AR0200");
        } else if (c.eRoad == CROSSING) {
            m_pKeeper->m_currAction = CAIAction(93, CAIObjectType(), m_nRegion, 0, 0);
            m_pKeeper->m_nActionTicks = 0;
            m_pKeeper->ExecuteAction();
        } else {
            // The per-tick pass holds the actor while it acts.
            const LONG nId = m_pKeeper->GetId();
            CGameObject* pHeld = nullptr;
            ASSERT_EQ(Game()->m_cObjectArray.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pHeld, INFINITE),
                      CGameObjectArray::SUCCESS);
            m_pKeeper->m_currAction = CAIAction(190, CAIObjectType(), 0, 0, 0);
            m_pKeeper->ExecuteAction();
            Game()->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        }
        const std::string sText(static_cast<LPCSTR>(FetchString(c.nStrRef)));
        ASSERT_FALSE(sText.empty());
        bool bTold = false;
        for (const CString& s : pWorld->m_lTextLines) bTold = bTold || sText == static_cast<LPCSTR>(s);
        EXPECT_TRUE(bTold) << "the player is told: " << sText;
        TearDown();
        m_bHosted = m_bPeerJoined = false;
        m_bPeerStop = false;
        SetUp();
    }
}

// A host reading a saved game answers the other players' area requests as
// it reads each creature: a player's own load does not wait for the whole
// read.
TEST_F(SessionAreaMovesTest, AHostLoadingASaveAnswersAreaRequestsMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Game()->m_sSaveGame = "Two";
    ASSERT_TRUE(Game()->SaveGame(0, 0, 0));
    ASSERT_TRUE(Join());
    std::vector<BYTE> aBody;
    for (int i = 0; i < 4; i++) aBody.push_back(static_cast<BYTE>(1010u >> (8 * i)));
    for (char c : std::string("AR0200")) aBody.push_back(static_cast<BYTE>(c));
    ASSERT_TRUE(m_cPeer.SendSpecificMessage("Hal", CNetwork::SEND_SPECIAL, 'R', 'D', aBody.data(),
                                            static_cast<DWORD>(aBody.size())));
    auto WaitFor = [](const std::function<bool()>& fn) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fn() && std::chrono::steady_clock::now() < tEnd) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return fn();
    };
    ASSERT_TRUE(WaitFor([&] { return Net().PeekSpecificMessage("Ann", 'R', 'D') != FALSE; })) << "the request is in";
    // The host plays both members of the saved game.
    const int nHostSlot = Net().FindPlayerLocationByID(Net().GetLocalPlayerID(), FALSE);
    ASSERT_GE(nHostSlot, 0);
    for (int nSlot = 0; nSlot < 2; nSlot++) {
        Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(nSlot, nHostSlot, FALSE, FALSE);
    }
    Game()->DestroyGame();
    Game()->m_sSaveGame = "Two";
    ASSERT_TRUE(Game()->LoadGame(1, 0));
    const auto tLoaded = std::chrono::steady_clock::now();
    ASSERT_EQ(Game()->m_nCharacters, 2);
    ASSERT_TRUE(WaitFor([&] { return Saw("RR"); })) << "the host answered";
    std::lock_guard<std::mutex> lock(m_mxSeen);
    EXPECT_LT(m_tAnswerSeen, tLoaded) << "before the load ended";
}

TEST_F(SessionAreaMovesTest, ACharacterMoveWaitsForAPlayerWhoNeverArrivesOnlyUntilTheTimeOut) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Join());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Layer().m_nClientTimeout = 1;
    Game()->MultiplayerMoveCharacterToArea(m_pKnight->GetId(), 400, 100, 4, "AR0200", "");
    EXPECT_EQ(Net().FindPlayerIDByName("Ann", TRUE), 0u) << "the silent player was removed";
    EXPECT_EQ(AreaOf(m_pKnight), "AR0200");
    EXPECT_LE(std::abs(m_pKnight->m_pos.x - 400), 48);
    EXPECT_LE(std::abs(m_pKnight->m_pos.y - 100), 48);
    EXPECT_EQ(m_pKnight->m_nDirection, 4);
    EXPECT_EQ(m_pKeeper->m_pArea, m_pFrom) << "only the named character moves";
    EXPECT_TRUE(Until([&] { return Saw("XA"); })) << "the players were told of the move";
}

TEST_F(SessionAreaMovesTest, APlayerWhoseMemberIsStillElsewhereWithTenSecondsLeftIsRemovedAndTheHostBringsIt) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Join());
    const DWORD nAnn = Net().FindPlayerIDByName("Ann", TRUE);
    const int nAnnSlot = Net().FindPlayerLocationByName("Ann", FALSE);
    ASSERT_GE(nAnnSlot, 0);
    ControlledBy(m_pKeeper, Net().GetLocalPlayerID());
    ControlledBy(m_pKnight, nAnn);
    const int nKnightSlot = Game()->GetCharacterSlotNum(m_pKnight->GetId());
    ASSERT_GE(nKnightSlot, 0);
    Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(nKnightSlot, nAnnSlot, FALSE, FALSE);
    Layer().m_nClientTimeout = 20;
    Game()->MultiplayerMovePartyToArea(m_pKeeper->GetId(), m_nRegion, "AR0200");
    EXPECT_EQ(Net().FindPlayerIDByName("Ann", TRUE), 0u);
    ASSERT_TRUE(Until([&] {
        std::lock_guard<std::mutex> lock(m_mxSeen);
        return m_bRemoved;
    }));
    {
        // The move was announced before the host's wait for requests, its
        // load and the countdown; the removal came 10 seconds into the
        // countdown, well before its 20 seconds ran out and not at its start.
        std::lock_guard<std::mutex> lock(m_mxSeen);
        const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_tRemoved - m_tMoveSeen).count();
        EXPECT_GE(nMs, 10000) << "removed only when 10 seconds were left";
        EXPECT_LT(nMs, 19000) << "removed before the time-out ran out";
    }
    EXPECT_TRUE(NearEntrance(m_pKeeper));
    EXPECT_EQ(AreaOf(m_pKnight), "AR0200") << "the host brought the member left behind";
    EXPECT_EQ(Game()->m_cMultiplayerSettings.GetCharacterControlledByPlayer(nKnightSlot), Net().GetLocalSlot());
    EXPECT_TRUE(Until([&] { return Saw("xA"); }));
}

TEST_F(SessionAreaMovesTest, APlayerWhoNeverSendsItsCharacterIsDroppedAfterTheTimeOut) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    m_bAnswerUpdates = false;
    ASSERT_TRUE(Join());
    const int nAnnSlot = Net().FindPlayerLocationByName("Ann", FALSE);
    ControlledBy(m_pKnight, Net().FindPlayerIDByName("Ann", TRUE));
    const int nKnightSlot = Game()->GetCharacterSlotNum(m_pKnight->GetId());
    ASSERT_GE(nKnightSlot, 0);
    Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(nKnightSlot, nAnnSlot, FALSE, FALSE);
    Layer().m_nClientTimeout = 1;
    EXPECT_FALSE(Layer().RequestCharacterUpdates(FALSE, nKnightSlot, FALSE));
    EXPECT_EQ(Net().FindPlayerIDByName("Ann", TRUE), 0u) << "the silent player was removed";
}

// A client: the host is a set of slots with nothing behind them, so its
// release never comes; the client's wait ends when the session does.
TEST_F(SessionAreaMovesTest, AClientWaitingForTheHostsReleaseStopsWhenTheSessionEnds) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_NE(Game()->LoadArea(CResRef("AR0200"), 255, 0, 0), nullptr);
    CNetwork& n = Net();
    FakeSessionJoinedByAnn(n);
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, 101);
    std::atomic<bool> bDone{false};
    std::thread cEnd([&] {
        // Long enough that the client is waiting; the test ends either way.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!bDone && std::chrono::steady_clock::now() < tEnd) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        n.m_bSessionOpen = FALSE;
    });
    Game()->MultiplayerMoveCharacterToArea(m_pKnight->GetId(), 400, 100, 4, "AR0200", "");
    bDone = true;
    cEnd.join();
    EXPECT_EQ(AreaOf(m_pKnight), "AR0200") << "the client moved its own character";
    EXPECT_FALSE(m_pFrom->m_bWrittenBack) << "a client never writes the area left";
}

// The game joins a session that the bare network object hosts: a client
// builds an area from the host's copy, whose objects come in the order the
// host's ids follow, never from its own file. The host here answers the
// demand for AR0100 with AR0200's data, so the area built shows which.
// While a client waits for the host behind a loading display, the bar says
// so; a load without a display shows no text.
TEST_F(SessionAreaMovesTest, AClientBuildsAnAreaFromTheHostsCopyOfIt) {
    for (const char* sz : {"save", "mpsave", "temp", "tempsave"}) std::filesystem::create_directories(PathOf(sz));
    const std::string sHostsCopy = ReadFile("override/AR0200.ARE");
    ASSERT_FALSE(sHostsCopy.empty());
    std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::string sIni = ReadFile("Quorvel.ini");
    int nError = 0;
    bool bHosting = false;
    for (int nTry = 0; nTry < 30 && !bHosting; nTry++) {
        WriteFile("Quorvel.ini", sIni + "\n[Multiplayer]\nPort=" + std::to_string(20000 + cPick() % 30000) + "\n");
        ASSERT_TRUE(ConnectOverLoopback(m_cPeer, true));
        m_cPeer.SetSessionName("Keep");
        bHosting = m_cPeer.HostSession() == TRUE;
    }
    ASSERT_TRUE(bHosting);
    m_bPeerJoined = true;
    m_cPeer.SetPlayerName("Hal");
    ASSERT_TRUE(m_cPeer.CreatePlayer(nError));
    ASSERT_TRUE(ConnectOverLoopback(Net(), false));
    ASSERT_TRUE(Net().EnumerateSessions(FALSE, FALSE));
    ASSERT_TRUE(Net().SelectSession(0));
    Net().SetPlayerName("Ann");
    m_bHosted = true;
    ASSERT_TRUE(Net().JoinSession(nError) && Net().CreatePlayer(nError));
    ASSERT_TRUE(Until([&] {
        return Net().FindPlayerIDByName("Hal", TRUE) != 0 && m_cPeer.FindPlayerIDByName("Ann", TRUE) != 0;
    }));
    Net().MakePlayersVisible();
    m_cPeer.MakePlayersVisible();
    ASSERT_FALSE(Net().GetSessionHosting());

    std::string sDemanded;
    // The bar's waiting text as the host sees the client wait, by area.
    std::map<std::string, std::pair<int, LONG>> mWaitText;
    CProgressBar& cBar = m_pApp->m_cProgressBar;
    m_cPeerThread = std::thread([&] {
        ServePeerUntil(m_bPeerStop, Net(), m_cPeer, [&](const BYTE* p, DWORD nSize) {
            if (nSize > 7 && p[0] == 0xFF && p[1] == 'R' && p[2] == 'D') {
                const DWORD nType = p[3] | (p[4] << 8) | (p[5] << 16) | (static_cast<DWORD>(p[6]) << 24);
                const std::string sName(reinterpret_cast<const char*>(p + 7), nSize - 7);
                // The client asks, then readies its display and waits.
                if (sName == "AR0700") {
                    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (cBar.m_bStatusFlag == 0 && std::chrono::steady_clock::now() < tEnd) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                }
                {
                    std::lock_guard<std::mutex> lock(m_mxSeen);
                    sDemanded = sName + "/" + std::to_string(nType);
                    mWaitText[sName] = {cBar.m_bStatusFlag.load(), cBar.m_nStatusValue.load()};
                }
                std::vector<BYTE> aBody(1, static_cast<BYTE>(sName.size()));
                aBody.insert(aBody.end(), sName.begin(), sName.end());
                for (DWORD n : {nType, static_cast<DWORD>(sHostsCopy.size())}) {
                    for (int i = 0; i < 4; i++) aBody.push_back(static_cast<BYTE>(n >> (8 * i)));
                }
                aBody.insert(aBody.end(), sHostsCopy.begin(), sHostsCopy.end());
                m_cPeer.SendSpecificMessage("Ann", CNetwork::SEND_SPECIAL, 'R', 'R', aBody.data(),
                                            static_cast<DWORD>(aBody.size()));
            }
        });
    });
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    {
        std::lock_guard<std::mutex> lock(m_mxSeen);
        EXPECT_EQ(sDemanded, "AR0100/1010") << "the client asks the host for the area";
    }
    ASSERT_NE(pArea, nullptr);
    EXPECT_NE(Named(pArea, "TAMSIN"), nullptr) << "the area is built from the host's copy";
    EXPECT_EQ(Named(pArea, "KEEPER"), nullptr) << "the client's own file is not read";
    EXPECT_TRUE(Net().GetSessionOpen());

    ASSERT_NE(Game()->LoadArea(CResRef("AR0700"), 255, 1, 0), nullptr);
    StopPeer();
    std::lock_guard<std::mutex> lock(m_mxSeen);
    EXPECT_EQ(mWaitText["AR0100"].first, 0) << "no display, no text";
    EXPECT_EQ(mWaitText["AR0700"], (std::pair<int, LONG>(1, 16513))) << "the wait for the host is shown";
    EXPECT_EQ(cBar.m_bStatusFlag, 0) << "the text goes with the wait";
}

// While the game takes joiners, every area it loads is asked of the other
// machines too ('R' 'S': type, value, name), with the caller's picture hint
// and progress flag in the value; an area already loaded, or a load while
// the game takes no joiners, asks nothing.
TEST_F(SessionAreaMovesTest, AnAreaLoadedWhileJoinersAreTakenIsAskedOfEveryMachine) {
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Join());
    auto requests = [&] {
        std::lock_guard<std::mutex> lock(m_mxSeen);
        return m_aLoadRequests;
    };
    auto body = [](DWORD nValue, const std::string& sName) {
        std::vector<BYTE> a;
        for (DWORD n : {DWORD{1010}, nValue}) {
            for (int i = 0; i < 4; i++) a.push_back(static_cast<BYTE>(n >> (8 * i)));
        }
        a.insert(a.end(), sName.begin(), sName.end());
        return a;
    };
    auto heard = [&](size_t nCount) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (requests().size() < nCount && std::chrono::steady_clock::now() < tEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return requests().size() >= nCount;
    };
    CMultiplayerSettings& cSettings = Game()->m_cMultiplayerSettings;
    cSettings.m_bListenToJoinRequests = 1;
    ASSERT_NE(Game()->LoadArea(CResRef("ar0100"), 3, 1, 0), nullptr);
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(requests()[0], body((1u << 8) | 3u, "AR0100"));
    ASSERT_NE(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    ASSERT_NE(Game()->LoadArea(CResRef("AR0700"), 255, 0, 1), nullptr);
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(requests()[1], body((1u << 8) | 255u, "AR0700")) << "an area already here asks nothing";

    cSettings.m_bListenToJoinRequests = 0;
    ASSERT_NE(Game()->LoadArea(CResRef("AR0200"), 255, 0, 0), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(requests().size(), 2u) << "a game that takes no joiners asks nothing";
}

// Without the host's copy the client would play another area than the
// host: it loads nothing and leaves the session.
TEST_F(SessionAreaMovesTest, AClientThatCannotReachItsHostLoadsNoAreaAndLeavesTheSession) {
    CNetwork& n = Net();
    FakeSessionJoinedByAnn(n);
    EXPECT_EQ(Game()->LoadArea(CResRef("AR0100"), 255, 0, 0), nullptr);
    EXPECT_EQ(Game()->GetArea(CResRef("AR0100")), nullptr);
    EXPECT_FALSE(n.GetSessionOpen());
}

// The journeys over the world map meet in a session as the crossings do.
class SessionJourneyTest : public SessionAreaMovesTest {
protected:
    CScreenWorldMap* WorldMap() { return static_cast<CScreenWorldMap*>(m_pApp->GetScreen(KESTRA_SCREEN_WORLD_MAP)); }
    static CWorldMapJourney Journey(const char* szArea) {
        CWorldMapJourney j;
        j.m_cDestination = CResRef(szArea);
        j.m_nArrivalSide = 8;
        j.m_nTravelTime = 9000;
        return j;
    }
    static bool InAR0700(const CGameSprite* p) { return AreaOf(p) == "AR0700"; }
};

TEST_F(SessionJourneyTest, AHostsJourneyKeepsTheAreaLeftAndReopensJoiningOnArrival) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Game()->m_cMultiplayerSettings.m_bListenToJoinRequests = 1;
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    ASSERT_TRUE(WorldMap()->TravelToArea(Journey("AR0700")));
    EXPECT_TRUE(InAR0700(m_pKeeper));
    EXPECT_TRUE(InAR0700(m_pKnight));
    EXPECT_TRUE(m_pFrom->m_bWrittenBack) << "the host keeps the area left";
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore + 9000) << "the host's clock moves";
    EXPECT_EQ(Game()->m_cMultiplayerSettings.m_bListenToJoinRequests, 1) << "joining is open again";
    EXPECT_FALSE(m_pApp->m_cProgressBar.m_bRemoteFlag.load()) << "the countdown is gone";
}

// An area that does not load leaves the party where it is and the session
// as it was: the host stays in it with its player, and joining reopens.
TEST_F(SessionJourneyTest, AHostsJourneyToAnAreaThatDoesNotLoadKeepsTheSession) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Join());
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, Net().GetLocalPlayerID());
    Game()->m_cMultiplayerSettings.m_bListenToJoinRequests = 1;
    const DWORD nBefore = Game()->m_worldTime.m_gameTime;
    EXPECT_FALSE(WorldMap()->TravelToArea(Journey("NOSUCH")));
    EXPECT_TRUE(Net().GetSessionOpen());
    EXPECT_TRUE(Net().GetSessionHosting());
    EXPECT_NE(Net().FindPlayerIDByName("Ann", TRUE), 0u) << "the player stays";
    EXPECT_EQ(m_pKeeper->m_pArea, m_pFrom);
    EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore);
    EXPECT_EQ(Game()->m_cMultiplayerSettings.m_bListenToJoinRequests, 1);
}

// Ann holds the knight and never says she has arrived: at the time-out
// she is removed and the host takes the knight over and brings it.
TEST_F(SessionJourneyTest, APlayerSilentOnArrivalIsRemovedAndTheHostBringsHerMember) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Join());
    const int nAnnSlot = Net().FindPlayerLocationByName("Ann", FALSE);
    ASSERT_GE(nAnnSlot, 0);
    ControlledBy(m_pKeeper, Net().GetLocalPlayerID());
    ControlledBy(m_pKnight, Net().FindPlayerIDByName("Ann", TRUE));
    const int nKnightSlot = Game()->GetCharacterSlotNum(m_pKnight->GetId());
    ASSERT_GE(nKnightSlot, 0);
    Game()->m_cMultiplayerSettings.SetCharacterControlledByPlayer(nKnightSlot, nAnnSlot, FALSE, FALSE);
    Layer().m_nClientTimeout = 1;
    ASSERT_TRUE(WorldMap()->TravelToArea(Journey("AR0700")));
    EXPECT_EQ(Net().FindPlayerIDByName("Ann", TRUE), 0u) << "the silent player was removed";
    EXPECT_TRUE(InAR0700(m_pKeeper));
    EXPECT_TRUE(InAR0700(m_pKnight)) << "the host brought the member no player holds";
    EXPECT_EQ(Game()->m_cMultiplayerSettings.GetCharacterControlledByPlayer(nKnightSlot), Net().GetLocalSlot());
}

// A client whose host is a set of slots with nothing behind them: its wait
// for the host's release ends when the session does, or at the client
// time-out while the session stays.
TEST_F(SessionJourneyTest, AClientsArrivalWaitEndsOnSessionLossOrAtTheTimeOut) {
    ASSERT_NO_FATAL_FAILURE(PartyAtTheRegion());
    // Loaded before the session: a client would fetch it from the host.
    ASSERT_NE(Game()->LoadArea(CResRef("AR0700"), 255, 0, 0), nullptr);
    CNetwork& n = Net();
    FakeSessionJoinedByAnn(n);
    for (CGameSprite* p : {m_pKeeper, m_pKnight}) ControlledBy(p, 101);
    for (const bool bSessionEnds : {true, false}) {
        n.m_bSessionOpen = TRUE;
        Layer().m_nClientTimeout = bSessionEnds ? 600 : 1;
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        std::atomic<bool> bDone{false};
        std::thread cEnd([&] {
            const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (!bDone && std::chrono::steady_clock::now() < tEnd) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (bSessionEnds) n.m_bSessionOpen = FALSE;
        });
        const auto tStart = std::chrono::steady_clock::now();
        WorldMap()->TravelToArea(Journey("AR0700"));
        const auto nSeconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - tStart).count();
        bDone = true;
        cEnd.join();
        EXPECT_LT(nSeconds, 30) << bSessionEnds;
        EXPECT_TRUE(InAR0700(m_pKeeper)) << "the client set its own members down; " << bSessionEnds;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime, nBefore) << "only the host moves the clock; " << bSessionEnds;
        EXPECT_FALSE(m_pFrom->m_bWrittenBack) << "a client never writes the area left";
    }
    n.m_bSessionOpen = FALSE;
}

}  // namespace
