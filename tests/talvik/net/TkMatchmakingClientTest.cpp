// The matchmaking client against a stand-in master server on loopback: the
// heartbeats' text and schedule on a clock the test moves, the marked
// heartbeat, the answers to every kind of query with the challenge answer
// checked by the master's own computation, the query counter, the answers
// refused to a source that asks too often, cut datagrams and long texts, and
// the ways reporting stays off while the session runs on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TestMasterServer.h"
#include "TkTalvik.h"
#include "WinSock.h"
#include "WinSystem.h"
#include "WinWindow.h"
#include "net/TkMatchmakingClient.h"
#include "net/TkNetwork.h"

namespace {

std::atomic<ULONGLONG> s_nNow{0};
ULONGLONG TestNow() { return s_nNow; }
uint32_t MasterClock() { return static_cast<uint32_t>(s_nNow.load()); }

const char SECRET[] = "Zq81Xo";
const char BASIC[] = "\\gamename\\qvtest\\gamever\\0104\\location\\EU";
const char INFO[] = "\\hostname\\Hall\\numplayers\\2";
const char RULES[] = "\\FrameRate\\30";
const char PLAYERS[] = "\\player_0\\Ann\\team_0\\Hal";

class CMatchmakingTestApp : public CTalvik {
public:
    CMatchmakingTestApp() {
        g_pTalvik = this;
        m_aTexts[0] = BASIC;
        m_aTexts[1] = INFO;
        m_aTexts[2] = RULES;
        m_aTexts[3] = PLAYERS;
    }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }

    WORD GetMatchmakingPort() override { return m_nQueryPort; }
    void GetMatchmakingServerName(CString& sName) override { sName = m_sServer.c_str(); }
    WORD GetMatchmakingServerPort() override { return m_nMasterPort; }
    void GetMatchmakingGameName(CString& sName) override { sName = "qvtest"; }
    void GetMatchmakingSecret(CString& sSecret) override { sSecret = SECRET; }
    BOOL OnMatchmakingQuery(int nKind, char** ppAnswer, int* pLength) override {
        *ppAnswer = nullptr;
        *pLength = 0;
        if (nKind < 0 || nKind > 3) return FALSE;
        const std::string& s = m_aTexts[nKind];
        *pLength = static_cast<int>(s.size());
        if (!s.empty()) {
            *ppAnswer = new char[s.size()];
            memcpy(*ppAnswer, s.data(), s.size());
        }
        return TRUE;
    }

    WORD m_nQueryPort = 0;
    WORD m_nMasterPort = 0;
    std::string m_sServer = "127.0.0.1";
    std::string m_aTexts[4];
};

LRESULT ForwardingProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (g_pTalvik == nullptr) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return g_pTalvik->WindowProc(hWnd, nMsg, wParam, lParam);
}

std::string QueryId(int nQuery, int nPacket) {
    return "\\queryid\\" + std::to_string(nQuery) + "." + std::to_string(nPacket) + "\n";
}

class TkMatchmakingClientTest : public ::testing::Test {
protected:
    TkMatchmakingClientTest() : m_master(MasterClock) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        s_nNow = 1000000;
        m_app.cNetwork.SetClock(TestNow);
        m_app.cNetwork.m_bSessionHosting = TRUE;
        ASSERT_TRUE(m_master.IsOpen());
        m_app.m_nMasterPort = m_master.GetPort();
        m_app.m_nQueryPort = CTestMasterServer::FreePort();
        ASSERT_NE(m_app.m_nQueryPort, 0);
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ForwardingProc;
        wc.lpszClassName = "MatchmakingTestWindow";
        RegisterClassExA(&wc);
        m_hWnd = CreateWindowExA(0, "MatchmakingTestWindow", "window", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_app.m_wnd.Attach(m_hWnd);
    }
    void TearDown() override {
        m_app.cMatchmakingClient.Stop();
        m_app.m_wnd.Detach();
        DestroyWindow(m_hWnd);
    }

    CMatchmakingClient& Client() { return m_app.cMatchmakingClient; }

    // Starts the client on a thread of its own while this one serves the
    // window, as the update thread starts it while the main thread pumps.
    // Start, again on another free port while another program took the one
    // picked for the test between its choice and the start (tests run side
    // by side).
    BOOL Start() {
        for (int nTry = 0; nTry < 5; nTry++) {
            if (StartOnce()) return TRUE;
            if (m_app.m_nQueryPort == 0 || !PortTaken(m_app.m_nQueryPort)) return FALSE;
            m_app.m_nQueryPort = CTestMasterServer::FreePort();
        }
        return FALSE;
    }
    static BOOL PortTaken(WORD nPort) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 0), &data) != 0) return FALSE;
        SOCKET h = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        SOCKADDR_IN a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(nPort);
        const BOOL bTaken = h != INVALID_SOCKET && bind(h, reinterpret_cast<SOCKADDR*>(&a), sizeof(a)) != 0;
        if (h != INVALID_SOCKET) closesocket(h);
        WSACleanup();
        return bTaken;
    }
    BOOL StartOnce() {
        std::atomic<int> nResult{-1};
        std::thread t([&] { nResult = Client().Start(); });
        while (nResult < 0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        t.join();
        return nResult == TRUE;
    }

    // Sends a query and runs the client's steps until nPackets answers came
    // (then a little longer, to catch any more).
    std::vector<std::string> Ask(const std::string& sQuery, size_t nPackets) {
        m_master.ClearAnswers();
        m_master.Query(Client().GetQueryPort(), sQuery);
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nPackets == 0 ? 300 : 10000);
        while (std::chrono::steady_clock::now() < tEnd) {
            Client().Update();
            m_master.Poll();
            if (nPackets != 0 && m_master.Answers().size() >= nPackets) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 20; i++) Client().Update();
        m_master.Settle(50);
        std::vector<std::string> a;
        for (const CTestMasterServer::SPacket& p : m_master.Answers()) a.push_back(p.sText);
        return a;
    }

    std::string Heartbeat(bool bMarked) {
        return "\\heartbeat\\" + std::to_string(Client().GetQueryPort()) + "\\gamename\\qvtest\\" +
               (bMarked ? "statechanged\\" : "") + "\n";
    }

    CMatchmakingTestApp m_app;
    CTestMasterServer m_master;
    HWND m_hWnd = nullptr;
};

// Six heartbeats 3750 ms apart, the first at once, then one every 30000 ms;
// "later than" is strict, and the schedule holds across the tick count's
// wrap.
TEST_F(TkMatchmakingClientTest, HeartbeatsComeFastSixTimesThenEveryThirtySeconds) {
    s_nNow = 0x1FFFFF000ull;  // 4096 ms before the 32-bit tick count wraps
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Client().IsReporting());
    std::vector<uint32_t> aExpected;
    uint32_t nTime = MasterClock();
    for (int i = 0; i < 9; i++) {
        if (i > 0) {
            uint32_t nInterval = i < CMATCHMAKINGCLIENT_FAST_HEARTBEATS ? 3750 : 30000;
            s_nNow += nInterval;
            ASSERT_TRUE(Client().Update());
            nTime += nInterval + 1;
            s_nNow += 1;
        }
        ASSERT_TRUE(Client().Update());
        aExpected.push_back(nTime);
        ASSERT_TRUE(m_master.WaitHeartbeats(aExpected.size())) << "heartbeat " << i;
    }
    m_master.Settle();
    ASSERT_EQ(m_master.Heartbeats().size(), aExpected.size());
    for (size_t i = 0; i < aExpected.size(); i++) {
        EXPECT_EQ(m_master.Heartbeats()[i].nTime, aExpected[i]) << i;
        EXPECT_EQ(m_master.Heartbeats()[i].sText, Heartbeat(false)) << i;
    }
}

TEST_F(TkMatchmakingClientTest, AChangeOfTheListeningStateIsToldAtOnceWithoutMovingTheSchedule) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Client().Update());
    ASSERT_TRUE(m_master.WaitHeartbeats(1));
    CNetwork& net = m_app.cNetwork;
    BOOL bListen = net.GetListenToJoinRequests();
    s_nNow += 1000;
    net.SetListenToJoinRequests(bListen);
    m_master.Settle();
    EXPECT_EQ(m_master.Heartbeats().size(), 1u);
    net.SetListenToJoinRequests(!bListen);
    ASSERT_TRUE(m_master.WaitHeartbeats(2));
    EXPECT_EQ(m_master.Heartbeats()[1].sText, Heartbeat(true));
    // The next plain one is still due 3750 ms after the first.
    s_nNow += 2751;
    ASSERT_TRUE(Client().Update());
    ASSERT_TRUE(m_master.WaitHeartbeats(3));
    EXPECT_EQ(m_master.Heartbeats()[2].sText, Heartbeat(false));
}

// Every kind of query, in one session, with the packets each must bring
// back; the query counter runs on from case to case.
TEST_F(TkMatchmakingClientTest, QueriesAreAnsweredPacketByPacketWithTheirNumbers) {
    ASSERT_TRUE(Start());
    const std::string B = BASIC, I = INFO, R = RULES, P = PLAYERS, F = "\\final\\";
    const std::string V6 = CTestMasterServer::Validate("ABCDEF", SECRET);
    const std::string V2 = CTestMasterServer::Validate(std::string("AB", 2), SECRET);
    struct SCase {
        std::string sQuery;
        // Each packet without its query id; none: no answer at all.
        std::vector<std::string> aPackets;
    };
    const SCase aCases[] = {
        {"\\basic\\", {B + F}},
        {"\\status\\", {B, I, R, P + F}},
        {"\\secure\\ABCDEF\\basic\\", {B + V6 + F}},
        {"\\secure\\ABCDEF\\status\\", {B + V6, I + V6, R + V6, P + V6 + F}},
        // A short challenge: zeros stand in for the bytes it lacks.
        {"\\basic\\\\secure\\AB", {B + V2 + F}},
        {"\\echo\\x", {"\\echo\\x" + F}},
        {"\\echo\\", {"\\echo\\" + F}},
        {"\\players\\\\info\\", {I, P + F}},
        {"\\rules\\\\echo\\hello\\", {R, "\\echo\\hello" + F}},
        {"\\gamename\\qvtest\\foo\\bar\\", {}},
        {"\\secure\\ABCDEF\\", {}},
    };
    int nQuery = 0;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.sQuery);
        s_nNow += CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS;
        std::vector<std::string> aGot = Ask(c.sQuery, c.aPackets.size());
        nQuery++;
        ASSERT_EQ(aGot.size(), c.aPackets.size());
        for (size_t i = 0; i < aGot.size(); i++) {
            EXPECT_EQ(aGot[i], c.aPackets[i] + QueryId(nQuery, static_cast<int>(i) + 1)) << "packet " << i;
        }
    }
    EXPECT_EQ(Client().GetQueryCounter(), nQuery);
}

// The answer is the master's own computation, for any secret the player
// sets and any challenge.
TEST(TkMatchmakingValidateTest, TheChallengeAnswerMatchesAnIndependentComputation) {
    const std::string aChallenges[] = {"ABCDEF", "zzzzzz", std::string("\x01\x80\xFF\x00\x7F\x10", 6), "A"};
    const char* aKeys[] = {"Zq81Xo", "r7KqZt", "a", "a much longer secret than six"};
    for (const char* szKey : aKeys) {
        for (const std::string& sChallenge : aChallenges) {
            BYTE aChallenge[6] = {};
            memcpy(aChallenge, sChallenge.data(), sChallenge.size());
            std::vector<char> aText;
            CMatchmakingClient::BuildValidateText(aChallenge, szKey, aText);
            EXPECT_EQ(std::string(aText.begin(), aText.end()), CTestMasterServer::Validate(sChallenge, szKey)) << szKey;
        }
    }
    // Base64 without "=": a short last group is filled up with zero bits.
    std::vector<char> aText;
    const BYTE aData[] = {'M', 'a', 'n', 'M'};
    CMatchmakingClient::EncodeBase64(aData, 4, aText);
    EXPECT_EQ(std::string(aText.begin(), aText.end()), "TWFuTQAA");
}

TEST_F(TkMatchmakingClientTest, TheHundredthQueryCarriesNumberZero) {
    ASSERT_TRUE(Start());
    for (int i = 1; i <= 100; i++) {
        s_nNow += CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS;
        std::vector<std::string> aGot = Ask("\\basic\\", 1);
        ASSERT_EQ(aGot.size(), 1u) << i;
        EXPECT_EQ(aGot[0], std::string(BASIC) + "\\final\\" + QueryId(i % 100, 1)) << i;
    }
}

// A small query with a spoofed sender would draw four full packets each
// time: one source address gets a few answers per window of time, then none
// until the window has passed. Other addresses are not held back by it.
TEST_F(TkMatchmakingClientTest, ASourceThatQueriesTooOftenIsNotAnsweredForAWhile) {
    ASSERT_TRUE(Start());
    for (int i = 0; i < CMATCHMAKINGCLIENT_ANSWERS_PER_WINDOW; i++) {
        ASSERT_EQ(Ask(i % 2 == 0 ? "\\status\\" : "\\echo\\x", i % 2 == 0 ? 4 : 1).size(), i % 2 == 0 ? 4u : 1u) << i;
    }
    EXPECT_TRUE(Ask("\\status\\", 0).empty());
    EXPECT_TRUE(Ask("\\echo\\x", 0).empty());
    int nCounter = Client().GetQueryCounter();
    EXPECT_EQ(nCounter, CMATCHMAKINGCLIENT_ANSWERS_PER_WINDOW);

    CTestMasterServer other(MasterClock, 0x7F000002u);
    other.Query(Client().GetQueryPort(), "\\basic\\");
    for (int i = 0; i < 500 && other.Answers().empty(); i++) {
        Client().Update();
        other.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(other.Answers().size(), 1u);

    s_nNow += CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS;
    std::vector<std::string> aGot = Ask("\\status\\", 4);
    ASSERT_EQ(aGot.size(), 4u);
    EXPECT_EQ(aGot[3], std::string(PLAYERS) + "\\final\\" + QueryId(nCounter + 2, 4));
}

// Only the first 256 bytes of a datagram are read; a longer one is still
// taken off the socket, so the next query is answered too.
TEST_F(TkMatchmakingClientTest, ALongDatagramIsReadCutAndTheNextQueryIsAnswered) {
    ASSERT_TRUE(Start());
    std::string sLong = "\\basic\\" + std::string(240, 'x') + "\\echo\\" + std::string(100, 'y');
    std::vector<std::string> aGot = Ask(sLong, 2);
    ASSERT_EQ(aGot.size(), 2u);
    EXPECT_EQ(aGot[0], std::string(BASIC) + QueryId(1, 1));
    // The echo key begins at byte 247: its value is what is left of 256.
    EXPECT_EQ(aGot[1], "\\echo\\yyy\\final\\" + QueryId(1, 2));
    s_nNow += CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS;
    EXPECT_EQ(Ask("\\basic\\", 1).size(), 1u);
}

// Texts longer than a packet (long names of players) are cut to what fits:
// no packet is longer than the reply buffer, each still ends with its id.
TEST_F(TkMatchmakingClientTest, TextsLongerThanAPacketAreCutToFit) {
    m_app.m_aTexts[3] = "\\player_0\\" + std::string(3000, 'n');
    m_app.m_aTexts[0] = std::string(1300, 'b');
    ASSERT_TRUE(Start());
    std::vector<std::string> aGot = Ask("\\secure\\ABCDEF\\status\\", 4);
    ASSERT_EQ(aGot.size(), 4u);
    for (size_t i = 0; i < aGot.size(); i++) {
        EXPECT_LE(aGot[i].size(), static_cast<size_t>(CMATCHMAKINGCLIENT_REPLY_BUFFER)) << i;
        EXPECT_NE(aGot[i].find(QueryId(1, static_cast<int>(i) + 1)), std::string::npos) << i;
    }
    const std::string sEnd = CTestMasterServer::Validate("ABCDEF", SECRET) + "\\final\\" + QueryId(1, 4);
    EXPECT_EQ(aGot[3].substr(aGot[3].size() - sEnd.size()), sEnd);
}

// A port already in use, a master server that is not found, a process
// without a main window, a machine that does not host: reporting stays off,
// nothing is sent, and every call says so without harm.
TEST_F(TkMatchmakingClientTest, ReportingStaysOffWhenThePortIsTakenAndStartsOnceItIsFree) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &data), 0);
    SOCKET hHolder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(m_app.m_nQueryPort);
    ASSERT_EQ(bind(hHolder, reinterpret_cast<SOCKADDR*>(&a), sizeof(a)), 0);
    EXPECT_FALSE(StartOnce());
    EXPECT_FALSE(Client().IsReporting());
    EXPECT_FALSE(Client().Update());
    EXPECT_FALSE(Client().SendHeartbeat(TRUE));
    EXPECT_FALSE(Client().Stop());
    m_master.Settle();
    EXPECT_TRUE(m_master.Heartbeats().empty());
    closesocket(hHolder);
    WSACleanup();

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Client().Update());
    EXPECT_TRUE(m_master.WaitHeartbeats(1));
}

TEST_F(TkMatchmakingClientTest, WithoutAMasterServerAWindowOrAHostedSessionNothingIsReported) {
    struct SCase {
        const char* szName;
        std::string sServer;
        bool bWindow;
        BOOL bHosting;
    };
    const SCase aCases[] = {
        // The lookup's error is one the window waits out: the start gives up
        // after its ten rounds.
        {"master server not found", "no such host!", true, TRUE},
        {"no main window", "127.0.0.1", false, TRUE},
        {"not hosting", "127.0.0.1", true, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szName);
        m_app.m_sServer = c.sServer;
        m_app.cNetwork.m_bSessionHosting = c.bHosting;
        if (!c.bWindow) m_app.m_wnd.Detach();
        EXPECT_FALSE(StartOnce());
        if (!c.bWindow) m_app.m_wnd.Attach(m_hWnd);
        EXPECT_FALSE(Client().IsReporting());
        EXPECT_FALSE(Client().Update());
        EXPECT_FALSE(Client().SendHeartbeat(FALSE));
    }
    m_master.Settle();
    EXPECT_TRUE(m_master.Heartbeats().empty());
    // The socket service was given back each time: a later start works.
    m_app.m_sServer = "127.0.0.1";
    m_app.cNetwork.m_bSessionHosting = TRUE;
    EXPECT_TRUE(Start());
}

// The session closes: a last marked heartbeat, then silence; queries go
// unanswered. A later hosted session starts afresh with a heartbeat at once.
TEST_F(TkMatchmakingClientTest, StoppingEndsHeartbeatsAndAnswersAndALaterStartBeginsAgain) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Client().Update());
    ASSERT_TRUE(m_master.WaitHeartbeats(1));
    WORD nPort = static_cast<WORD>(Client().GetQueryPort());
    EXPECT_TRUE(Client().SendHeartbeat(TRUE));
    EXPECT_TRUE(Client().Stop());
    EXPECT_FALSE(Client().Stop());
    ASSERT_TRUE(m_master.WaitHeartbeats(2));
    EXPECT_EQ(m_master.Heartbeats()[1].sText, Heartbeat(true));
    m_master.Query(nPort, "\\basic\\");
    s_nNow += 60000;
    EXPECT_FALSE(Client().Update());
    m_master.Settle();
    EXPECT_EQ(m_master.Heartbeats().size(), 2u);
    EXPECT_TRUE(m_master.Answers().empty());

    ASSERT_TRUE(Start());
    ASSERT_TRUE(Client().Update());
    ASSERT_TRUE(m_master.WaitHeartbeats(3));
    EXPECT_EQ(m_master.Heartbeats()[2].sText, Heartbeat(false));
}

// A start while still reporting gives up the old sockets first: otherwise
// its own query socket would hold the port it binds again.
TEST_F(TkMatchmakingClientTest, AStartWhileReportingReplacesTheSockets) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Client().Update());
    ASSERT_TRUE(m_master.WaitHeartbeats(1));
    EXPECT_EQ(Ask("\\basic\\", 1).size(), 1u);
}

// No port setting means the standard query port; it is announced whether or
// not this machine can have it.
TEST_F(TkMatchmakingClientTest, WithoutAPortSettingTheStandardQueryPortIsAnnounced) {
    m_app.m_nQueryPort = 0;
    BOOL bStarted = Start();
    EXPECT_EQ(Client().GetQueryPort(), CMATCHMAKINGCLIENT_QUERY_PORT);
    if (bStarted) {
        ASSERT_TRUE(Client().Update());
        ASSERT_TRUE(m_master.WaitHeartbeats(1));
        EXPECT_EQ(m_master.Heartbeats()[0].sText, "\\heartbeat\\1470\\gamename\\qvtest\\\n");
    }
}

}  // namespace
