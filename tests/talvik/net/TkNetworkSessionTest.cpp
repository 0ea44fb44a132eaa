// Sessions between network objects over loopback: hosting, listing and
// joining, passwords, the room a host keeps, messages of every size both
// ways, silence, leaving and being dropped, and a link that loses, repeats,
// reorders, delays and damages frames.
#include <zlib.h>

#include "NetTestSupport.h"

namespace {

// Runs a network object's step on a thread of its own, as the network
// thread does.
class CStepper {
public:
    // Members are set up in their declared order, so the stop flag is ready before the thread
    // starts and reads it.
    explicit CStepper(CNetwork& net) : m_net(net), m_bStop(false), m_cThread([this] { Run(); }) {}
    // Returns once the last step is over, so the network object must outlive the stepper and may
    // be used from the test thread again afterwards.
    ~CStepper() {
        m_bStop = true;
        m_cThread.join();
    }

private:
    void Run() {
        while (!m_bStop) {
            int n = m_net.AsynchronousUpdate();
            // A positive result is the time to sleep in milliseconds; 0 steps again at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(n > 0 ? n : 0));
            // A negative result gives no time, so a short pause keeps the loop from spinning.
            if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    CNetwork& m_net;
    std::atomic<bool> m_bStop;
    // Must stay the last member: the thread starts while the constructor is still initialising.
    std::thread m_cThread;
};

class SessionPairTest : public ::testing::Test {
protected:
    // Both objects read the same test clock, so one jump ages both ends of the link together.
    void SetUp() override {
        host.SetClock(TestClock);
        client.SetClock(TestClock);
    }
    // The jump is shared between tests, and one left over would shift the time of the next.
    void TearDown() override { TestClockJump() = 0; }

    // Hosts, joins the client as the named player and waits until each has
    // the other, visible.
    void Connect(CNetwork& cJoiner, const char* szName) {
        // Hosts on the first call only, so a test can connect further clients to the same session.
        if (!host.GetSessionOpen()) {
            ASSERT_TRUE(HostNetwork(app, host));
        }
        int nError = -1;
        // A failed ASSERT returns from Connect, not from the test that called it.
        ASSERT_TRUE(JoinNetwork(cJoiner, szName, nullptr, nError)) << nError;
        ASSERT_TRUE(StepUntil({&host, &cJoiner}, [&] {
            return host.FindPlayerIDByName(szName, TRUE) != 0 && cJoiner.FindPlayerIDByName("Host", TRUE) != 0;
        }));
        host.MakePlayersVisible();
        cJoiner.MakePlayersVisible();
    }

    // Waits for the next message from a player's slot on a network object.
    static bool Await(std::vector<CNetwork*> aNets, CNetwork& net, SFetched& f) {
        // The fetch inside the condition takes messages off the list, so notices that come before
        // the awaited message are dropped here.
        return StepUntil(aNets, [&] { return FetchOne(net, f) && f.nSlot >= 0; });
    }

    // The notices waiting for the local player, as texts.
    static std::vector<std::string> Notices(CNetwork& net) {
        std::vector<std::string> a;
        SFetched f;
        // Empties the list: messages from players are fetched too and thrown away.
        while (FetchOne(net, f)) {
            if (f.nSlot == -1) a.emplace_back(f.aData.begin(), f.aData.end());
        }
        return a;
    }
    void ExpectSpecialMessagesGoToTheHostWhenTheirPlayerLeaves(size_t nBody);
    // A notice as it is delivered: its length byte, then the text.
    static std::string NoticeOf(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

    CNetTestApp app;
    CNetwork& host = app.cNetwork;
    CNetwork client;
};

TEST_F(SessionPairTest, AClientListsJoinsAndTalksWithTheHost) {
    ASSERT_TRUE(HostNetwork(app, host));
    ASSERT_TRUE(client.EnumerateServiceProviders());
    int nType = -1;
    ASSERT_TRUE(client.GetServiceProviderType(1, nType));
    EXPECT_EQ(nType, CNetwork::PROVIDER_TCPIP);
    ASSERT_TRUE(client.SelectServiceProvider(1));
    client.SetIPAddress("127.0.0.1");
    ASSERT_TRUE(client.InitializeConnection(FALSE));
    // Listing must come back within three seconds, even though it has to wait for answers from
    // hosts it does not know.
    auto tStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.EnumerateSessions(FALSE, FALSE));
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(3));
    ASSERT_EQ(client.GetSessionCount(), 1);
    CString sName;
    ASSERT_TRUE(client.GetSessionName(0, sName));
    EXPECT_STREQ(sName, "Test");
    ASSERT_TRUE(client.SelectSession(0));
    EXPECT_FALSE(client.GetSessionPasswordRequired());
    int nError = -1;
    // Joining opens the session, but the host learns the name only when the player is created
    // below.
    ASSERT_TRUE(client.JoinSession(nError));
    client.SetPlayerName("Client");
    ASSERT_TRUE(client.CreatePlayer(nError));
    ASSERT_TRUE(StepUntil({&host, &client}, [&] {
        return host.FindPlayerIDByName("Client", TRUE) != 0 && client.FindPlayerIDByName("Host", TRUE) != 0;
    }));
    EXPECT_TRUE(app.Saw("join Client"));
    EXPECT_EQ(host.GetHostSlot(), host.GetLocalSlot());
    EXPECT_EQ(client.GetHostSlot(), client.FindPlayerLocationByName("Host", TRUE));
    // Both sides need this before talking, since an invisible player is passed over by the name
    // lookups used for sending.
    host.MakePlayersVisible();
    client.MakePlayersVisible();
    CString sAddress;
    client.GetHostAddress(sAddress);
    EXPECT_STREQ(sAddress, "127.0.0.1");

    // Special and plain messages of every size, both ways, in order.
    std::vector<std::vector<BYTE>> aBodies = {
        {}, Noise(124, 1), Noise(125, 2), std::vector<BYTE>(1000, 'a'), Noise(3000, 3), Noise(5000, 4)};
    for (CNetwork* pFrom : {&host, &client}) {
        CNetwork& cTo = pFrom == &host ? client : host;
        const char* szTo = pFrom == &host ? "Client" : "Host";
        BYTE nSub = 0;
        for (const std::vector<BYTE>& aBody : aBodies) {
            // The second type byte counts up per body, so a swapped or missing message shows in
            // the head as well.
            ASSERT_TRUE(pFrom->SendSpecificMessage(szTo, CNetwork::SEND_SPECIAL, 'T', nSub++, aBody.data(),
                                                   static_cast<DWORD>(aBody.size())));
        }
        // Sent after the special ones and expected after them: both kinds share one order.
        std::vector<BYTE> aPlain = Noise(700, 5);
        ASSERT_TRUE(pFrom->Send(szTo, 0, aPlain.data(), 700));
        nSub = 0;
        for (const std::vector<BYTE>& aBody : aBodies) {
            SFetched f;
            // Both ends are stepped while waiting, because the receiver's acknowledgements must
            // reach the sender for the long messages to go on.
            ASSERT_TRUE(Await({&host, &client}, cTo, f)) << int(nSub);
            std::vector<BYTE> aExpected(3 + aBody.size());
            aExpected[0] = 0xFF;
            aExpected[1] = 'T';
            aExpected[2] = nSub++;
            std::copy(aBody.begin(), aBody.end(), aExpected.begin() + 3);
            EXPECT_EQ(f.aData, aExpected);
            // Looked up with FALSE, so the sender must also be visible on the receiving side.
            EXPECT_EQ(f.nSlot, cTo.FindPlayerLocationByName(pFrom == &host ? "Host" : "Client", FALSE));
        }
        SFetched f;
        ASSERT_TRUE(Await({&host, &client}, cTo, f));
        EXPECT_EQ(f.aData, aPlain);
    }
}

TEST(ProvidersTest, TheListHasTheNoConnectionEntryThenFourKnownProviders) {
    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    ASSERT_TRUE(net.EnumerateServiceProviders());
    std::vector<std::pair<std::string, int>> aList;
    for (int i = 0; i < net.GetServiceProviderCount(); i++) {
        CString sName;
        int nType = -1;
        ASSERT_TRUE(net.GetServiceProviderName(i, sName));
        ASSERT_TRUE(net.GetServiceProviderType(i, nType));
        aList.emplace_back(std::string(sName), nType);
    }
    EXPECT_EQ(aList, (std::vector<std::pair<std::string, int>>{
                         {"", 0}, {"TCP/IP", 8}, {"IPX", 1}, {"Modem", 4}, {"Serial", 2}}));
    int nType = -1;
    EXPECT_FALSE(net.GetServiceProviderType(5, nType));
    // A refused index sets the type to 0 and does not leave the -1 from before.
    EXPECT_EQ(nType, 0);
    EXPECT_FALSE(net.SelectServiceProvider(5));
    // Only TCP/IP connects on this platform.
    ASSERT_TRUE(net.SelectServiceProvider(2));
    EXPECT_FALSE(net.InitializeConnection(FALSE));
    EXPECT_EQ(net.GetModemCount(), 0);
}

TEST(ProvidersTest, TheSessionListHoldsAtMost64) {
    CNetTestApp app;
    // The 65th session, with Data1 64, is turned away and replaces none: index 63 still holds 63.
    for (int i = 0; i < 65; i++) app.cNetwork.AddSession("S", GUID{static_cast<DWORD>(i), 0, 0, {}}, FALSE);
    EXPECT_EQ(app.cNetwork.GetSessionCount(), 64);
    GUID guid;
    EXPECT_TRUE(app.cNetwork.GetSessionGuid(63, guid));
    EXPECT_EQ(guid.Data1, 63u);
    EXPECT_FALSE(app.cNetwork.GetSessionGuid(64, guid));
}

TEST(ProvidersTest, SerialSettersKeepTheOldValueForCodesTheyDoNotKnow) {
    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    struct SCase {
        // A pointer to the setter lets one loop cover the five of them.
        BOOL (CNetwork::*pfnSet)(DWORD);
        DWORD nGood;
        std::vector<DWORD> aRefused;
    };
    const SCase aCases[] = {
        {&CNetwork::SetSerialPort, 4, {0, 5}},     {&CNetwork::SetSerialBaudRate, 115200, {9600, 0}},
        {&CNetwork::SetSerialFlowControl, 0, {5}}, {&CNetwork::SetSerialParity, 3, {4}},
        {&CNetwork::SetSerialStopBits, 2, {3}},
    };
    for (const SCase& c : aCases) {
        EXPECT_TRUE((net.*c.pfnSet)(c.nGood));
        for (DWORD n : c.aRefused) EXPECT_FALSE((net.*c.pfnSet)(n)) << n;
    }
}

TEST_F(SessionPairTest, AnEmptyAddressFindsTheSessionOnThisMachine) {
    ASSERT_TRUE(HostNetwork(app, host));
    ASSERT_TRUE(client.EnumerateServiceProviders());
    ASSERT_TRUE(client.SelectServiceProvider(1));
    client.SetIPAddress("");
    ASSERT_TRUE(client.InitializeConnection(FALSE));
    ASSERT_TRUE(client.EnumerateSessions(FALSE, FALSE));
    ASSERT_GE(client.GetSessionCount(), 1);
    ASSERT_TRUE(client.SelectSession(0));
    int nError = -1;
    EXPECT_TRUE(client.JoinSession(nError)) << nError;
}

TEST_F(SessionPairTest, AWrongPasswordGivesItsErrorAndTheRightOneJoins) {
    ASSERT_TRUE(HostNetwork(app, host, "sesame"));
    int nError = -1;
    // The failed join must leave the client usable, since the same object tries again with the
    // right password below.
    EXPECT_FALSE(JoinNetwork(client, "Client", "open up", nError));
    EXPECT_EQ(nError, 4);
    EXPECT_FALSE(client.GetSessionOpen());
    // Still known after the refusal, so the game can ask for the password again.
    EXPECT_TRUE(client.GetSessionPasswordRequired());
    EXPECT_TRUE(JoinNetwork(client, "Client", "sesame", nError));
}

TEST_F(SessionPairTest, AHostKeepsRoomForExactlyOneMorePlayer) {
    ASSERT_TRUE(HostNetwork(app, host));
    // The limit is the player count plus one, and it is changed by the host's steps, so the test
    // waits for it: 2 for the host alone, 3 with one client.
    ASSERT_TRUE(StepUntil({&host}, [&] { return host.GetMaxPlayers() == 2; }));
    Connect(client, "Client");
    ASSERT_TRUE(StepUntil({&host, &client}, [&] { return host.GetMaxPlayers() == 3; }));
    // A session closed to joins refuses the next one.
    host.SetListenToJoinRequests(FALSE);
    // The closed state reaches the session only when its description is set again.
    ASSERT_TRUE(host.SetSessionDescription());
    CNetwork cLate;
    int nError = -1;
    EXPECT_FALSE(JoinNetwork(cLate, "Late", nullptr, nError));
}

TEST_F(SessionPairTest, TheNoConnectionEntryHostsWithoutASession) {
    ASSERT_TRUE(host.EnumerateServiceProviders());
    ASSERT_EQ(host.GetServiceProviderCount(), 5);
    CString sName;
    host.GetServiceProviderName(0, sName);
    EXPECT_STREQ(sName, "");
    ASSERT_TRUE(host.SelectServiceProvider(0));
    ASSERT_TRUE(host.InitializeConnection(TRUE));
    host.SetSessionName("Alone");
    ASSERT_TRUE(host.HostSession());
    host.SetPlayerName("Solo");
    int nError = -1;
    ASSERT_TRUE(host.CreatePlayer(nError));
    EXPECT_EQ(host.GetLocalPlayerID(), 1u);
    // One player of one: the status check finds nothing to change.
    for (int i = 0; i < 5; i++) EXPECT_GE(host.AsynchronousUpdate(), 0);
    EXPECT_TRUE(host.CheckSessionStatus(FALSE));
    EXPECT_EQ(host.GetPlayerCount(), 1);
    EXPECT_TRUE(host.GetSessionOpen());
}

TEST_F(SessionPairTest, TwentyFiveSecondsOfSilenceEndAPeerBothWays) {
    Connect(client, "Client");
    DWORD nClient = host.FindPlayerIDByName("Client", TRUE);
    DPLINKFAULTS cCut = {100, 0, 0, 0, 0, 0, 1};
    // The faults act on what an object sends, so both ends need them for silence both ways.
    host.SetLinkFaults(&cCut);
    client.SetLinkFaults(&cCut);
    // Not yet at 24 seconds.
    TestClockJump() += 24000;
    // The condition is never true: this just steps both ends for 100 ms, giving them the chance to
    // drop the peer too early.
    StepUntil(
        {&host, &client}, [] { return false; }, 100);
    EXPECT_NE(host.FindPlayerLocationByID(nClient, TRUE), -1);
    EXPECT_TRUE(client.GetSessionOpen());
    TestClockJump() += 2000;
    ASSERT_TRUE(StepUntil({&host, &client}, [&] {
        return host.FindPlayerLocationByID(nClient, TRUE) == -1 && !client.GetSessionOpen();
    }));
    // The host dropped the client, kept it out and says so; the client's
    // session was lost.
    EXPECT_TRUE(host.IsKicked(nClient));
    // Takes the last notice, because the one for the client's joining may still be in front of it.
    EXPECT_EQ(Notices(host).back(), NoticeOf("Client: was dropped"));
    EXPECT_GE(app.m_nLost, 1);
    // Losing a client must not end the session for the host.
    EXPECT_TRUE(host.GetSessionOpen());
}

TEST_F(SessionPairTest, ACleanLeaveAndADroppedPeerAreToldApart) {
    Connect(client, "Leaver");
    CNetwork cDropped;
    // SetUp covers just the two fixture objects; without this the jump would not apply here.
    cDropped.SetClock(TestClock);
    Connect(cDropped, "Dropped");
    DWORD nLeaver = host.FindPlayerIDByName("Leaver", TRUE);
    DWORD nDropped = host.FindPlayerIDByName("Dropped", TRUE);
    // Clears the join notices, so that the lists compared below hold the departures and nothing
    // else.
    Notices(host);

    client.CloseSession(TRUE);
    ASSERT_TRUE(StepUntil({&host, &cDropped}, [&] { return host.FindPlayerLocationByID(nLeaver, TRUE) == -1; }));
    EXPECT_EQ(Notices(host), std::vector<std::string>{NoticeOf("Leaver: left")});
    // A player who leaves by choice is not put on the kicked list, unlike the dropped one at the
    // end.
    EXPECT_FALSE(host.IsKicked(nLeaver));
    // The other client hears of the departure too.
    ASSERT_TRUE(StepUntil({&host, &cDropped}, [&] { return cDropped.FindPlayerLocationByID(nLeaver, TRUE) == -1; }));

    DPLINKFAULTS cCut = {100, 0, 0, 0, 0, 0, 1};
    cDropped.SetLinkFaults(&cCut);
    TestClockJump() += CNetworkWindow::PEER_SILENCE + 1000;
    // Only the host is stepped, so it must find the silence by itself.
    ASSERT_TRUE(StepUntil({&host}, [&] { return host.FindPlayerLocationByID(nDropped, TRUE) == -1; }));
    EXPECT_EQ(Notices(host), std::vector<std::string>{NoticeOf("Dropped: was dropped")});
    EXPECT_TRUE(host.IsKicked(nDropped));
}

TEST_F(SessionPairTest, MessagesForAPlayerWhoLeftGoToTheHostWhenSpecial) {
    // A body of 4 bytes fits one fragment; 3172 bytes need several, which must move to the host
    // together.
    for (size_t nBody : {size_t{4}, size_t{3 * CNETWORK_FRAGMENT_SIZE + 100}}) {
        SCOPED_TRACE(nBody);
        ExpectSpecialMessagesGoToTheHostWhenTheirPlayerLeaves(nBody);
        // An ASSERT in the helper ends the helper alone. Stopping here keeps a second round from
        // starting on sessions left open by the first.
        if (HasFailure()) return;
    }
}

// A special message of nBody bytes, which may take several fragments, and a
// plain one are sent to a player whose link is cut; once the player leaves,
// the special one reaches the host whole, and nothing else does.
void SessionPairTest::ExpectSpecialMessagesGoToTheHostWhenTheirPlayerLeaves(size_t nBody) {
    std::vector<BYTE> aBody(nBody);
    // Not compressible, so that a long body takes its fragments.
    uint32_t nSeed = 12345;
    for (BYTE& b : aBody) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same bytes in each run.
        nSeed = nSeed * 1103515245u + 12345u;
        // Takes the top byte, as the low bits of such a generator repeat after a short period.
        b = static_cast<BYTE>(nSeed >> 24);
    }
    Connect(client, "Sender");
    CNetwork cLeaver;
    cLeaver.SetClock(TestClock);
    Connect(cLeaver, "Leaver");
    // Connect waits for the host and the joiner; that the two clients know of each other has to be
    // awaited separately.
    ASSERT_TRUE(StepUntil({&host, &client, &cLeaver}, [&] {
        return client.FindPlayerIDByName("Leaver", TRUE) != 0 && cLeaver.FindPlayerIDByName("Sender", TRUE) != 0;
    }));
    // The leaver came after the first call for this client, so it needs to be made visible again.
    client.MakePlayersVisible();
    cLeaver.MakePlayersVisible();
    // The sender's frames do not get through while the leaver goes.
    DPLINKFAULTS cCut = {100, 0, 0, 0, 0, 0, 1};
    client.SetLinkFaults(&cCut);
    ASSERT_TRUE(client.SendSpecificMessage("Leaver", CNetwork::SEND_SPECIAL, 'R', 1, aBody.data(),
                                           static_cast<DWORD>(aBody.size())));
    // Sends 4 bytes of the body, so nBody must be at least 4.
    ASSERT_TRUE(client.Send("Leaver", 0, aBody.data(), 4));
    // Lets the frames go out and be lost, so that both messages are still unacknowledged when the
    // player leaves.
    StepUntil(
        {&client}, [] { return false; }, 50);
    DWORD nLeaver = client.FindPlayerIDByName("Leaver", TRUE);
    cLeaver.CloseSession(TRUE);
    // The cut stops what the client sends, not what it receives, so it still hears of the
    // departure.
    ASSERT_TRUE(StepUntil({&host, &client}, [&] { return client.FindPlayerLocationByID(nLeaver, TRUE) == -1; }));
    // Mended only now, so that the special message can travel on its new way to the host.
    client.SetLinkFaults(nullptr);
    SFetched f;
    ASSERT_TRUE(Await({&host, &client}, host, f));
    std::vector<BYTE> aExpected{0xFF, 'R', 1};
    aExpected.insert(aExpected.end(), aBody.begin(), aBody.end());
    EXPECT_EQ(f.aData.size(), aExpected.size());
    EXPECT_EQ(f.aData, aExpected);
    // The message keeps its sender: it comes from the slot of the client, not of the player who
    // left.
    EXPECT_EQ(f.nSlot, host.FindPlayerLocationByName("Sender", TRUE));
    // Only the special message moved.
    StepUntil(
        {&host, &client}, [] { return false; }, 300);
    EXPECT_FALSE(FetchOne(host, f) && f.nSlot >= 0);
    // The fixture's objects are used again for the next size, so both sessions must be closed.
    client.CloseSession(TRUE);
    host.CloseSession(TRUE);
    // Gives the closing frames time to go through before the next session is hosted.
    StepUntil(
        {&host, &client}, [] { return false; }, 50);
}

// A player still joining gets no message to everyone unless the sender
// says so; then its frames reach it (not player 0).
TEST_F(SessionPairTest, AMessageToEveryoneReachesJoiningPlayersOnlyWhenAsked) {
    ASSERT_TRUE(HostNetwork(app, host));
    int nError = -1;
    ASSERT_TRUE(JoinNetwork(client, "Client", nullptr, nError));
    // Connect is not used here because it would make the client visible.
    ASSERT_TRUE(StepUntil({&host, &client}, [&] { return host.FindPlayerIDByName("Client", TRUE) != 0; }));
    // An id of 0 for a slot that was found shows that the player is still invisible.
    ASSERT_EQ(host.GetPlayerID(host.FindPlayerLocationByName("Client", TRUE)), 0u);
    const BYTE aFirst[] = {'1'}, aSecond[] = {'2'};
    // Succeeds although no visible player is there to receive it.
    ASSERT_TRUE(host.Send("", CNetwork::SEND_ALL_PLAYERS, aFirst, 1));
    ASSERT_TRUE(host.Send("", CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_INVISIBLE_TOO, aSecond, 1));
    SFetched f;
    // Messages keep their order, so if the first one had gone out, '1' would be fetched here and
    // not '2'.
    ASSERT_TRUE(Await({&host, &client}, client, f));
    EXPECT_EQ(f.aData, (std::vector<BYTE>{'2'}));
    // The host never sends to itself.
    EXPECT_FALSE(FetchOne(host, f) && f.nSlot >= 0);
}

TEST_F(SessionPairTest, TheSelectionFollowsTheSessionAcrossListings) {
    ASSERT_TRUE(HostNetwork(app, host));
    ASSERT_TRUE(client.EnumerateServiceProviders());
    ASSERT_TRUE(client.SelectServiceProvider(1));
    client.SetIPAddress("127.0.0.1");
    ASSERT_TRUE(client.InitializeConnection(FALSE));
    ASSERT_TRUE(client.EnumerateSessions(FALSE, FALSE));
    ASSERT_TRUE(client.SelectSession(0));
    GUID guidFirst;
    ASSERT_TRUE(client.GetSessionGuid(0, guidFirst));
    ASSERT_TRUE(client.EnumerateSessions(FALSE, FALSE));
    GUID guidAgain;
    ASSERT_TRUE(client.GetSessionGuid(0, guidAgain));
    // A second listing must give the same session the same GUID, since that is how a selection can
    // be carried over.
    EXPECT_EQ(memcmp(&guidFirst, &guidAgain, sizeof(GUID)), 0);
    // With the session gone, the next listing is empty and the selection made earlier must not be
    // joined.
    host.CloseSession(TRUE);
    ASSERT_TRUE(client.EnumerateSessions(FALSE, FALSE));
    EXPECT_EQ(client.GetSessionCount(), 0);
    int nError = -1;
    EXPECT_FALSE(client.JoinSession(nError));
    EXPECT_EQ(nError, 3);
}

// Every message arrives once and in order over a link that drops, repeats,
// holds back, delays and damages frames, with each network object stepped
// on a thread of its own while the test thread sends and fetches.
TEST_F(SessionPairTest, EverythingArrivesOnceAndInOrderOverAFaultyLink) {
    // Connects over a clean link; the faults start when both players are there.
    Connect(client, "Client");
    host.SetResendInterval(150);
    client.SetResendInterval(150);
    DPLINKFAULTS cHostFaults = {10, 10, 10, 10, 40, 10, 7};
    DPLINKFAULTS cClientFaults = {10, 10, 10, 10, 40, 10, 11};
    host.SetLinkFaults(&cHostFaults);
    client.SetLinkFaults(&cClientFaults);
    const int nMessages = 30;
    auto Message = [](int i, unsigned nSeed) {
        // The smallest size is 3, the room the special head needs. Seven sizes against two forms,
        // over 30 messages, pair each size with both: 3 bytes is special at i = 0 and plain at i =
        // 7.
        static const size_t s_aSizes[] = {3, 60, 124, 200, 1100, 2500, 4000};
        // The seeds run from 100 to 129 one way and 200 to 229 the other, so a message that turned
        // up on the wrong side would not match.
        std::vector<BYTE> a = Noise(s_aSizes[i % 7], nSeed + static_cast<unsigned>(i));
        if (i % 2 == 0) {
            a[0] = 0xFF;
            a[1] = 'F';
            a[2] = static_cast<BYTE>(i);
        } else {
            // i stays below 30, so a plain message cannot begin with 0xFF and be taken for a
            // special one.
            a[0] = static_cast<BYTE>(i);
        }
        return a;
    };
    {
        // The block ends both threads before the checks after it, and does so too when an ASSERT
        // returns early.
        CStepper cHostSteps(host), cClientSteps(client);
        for (int i = 0; i < nMessages; i++) {
            std::vector<BYTE> a = Message(i, 100);
            std::vector<BYTE> b = Message(i, 200);
            if (i % 2 == 0) {
                // The send adds the three head bytes itself, so they are skipped here. At i = 0
                // that leaves an empty body.
                ASSERT_TRUE(host.SendSpecificMessage("Client", CNetwork::SEND_SPECIAL, 'F', static_cast<BYTE>(i),
                                                     a.data() + 3, static_cast<DWORD>(a.size() - 3)));
                ASSERT_TRUE(client.SendSpecificMessage("Host", CNetwork::SEND_SPECIAL, 'F', static_cast<BYTE>(i),
                                                       b.data() + 3, static_cast<DWORD>(b.size() - 3)));
            } else {
                ASSERT_TRUE(host.Send("Client", 0, a.data(), static_cast<DWORD>(a.size())));
                ASSERT_TRUE(client.Send("Host", 0, b.data(), static_cast<DWORD>(b.size())));
            }
        }
        std::vector<std::vector<BYTE>> aAtClient, aAtHost;
        // A lost message must fail the test and not hang it.
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((aAtClient.size() < nMessages || aAtHost.size() < nMessages) &&
               std::chrono::steady_clock::now() < tEnd) {
            SFetched f;
            while (FetchOne(client, f)) {
                // Notices have slot -1 and do not count towards the 30.
                if (f.nSlot >= 0) aAtClient.push_back(f.aData);
            }
            while (FetchOne(host, f)) {
                if (f.nSlot >= 0) aAtHost.push_back(f.aData);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(aAtClient.size(), static_cast<size_t>(nMessages));
        ASSERT_EQ(aAtHost.size(), static_cast<size_t>(nMessages));
        for (int i = 0; i < nMessages; i++) {
            EXPECT_EQ(aAtClient[static_cast<size_t>(i)], Message(i, 100)) << i;
            EXPECT_EQ(aAtHost[static_cast<size_t>(i)], Message(i, 200)) << i;
        }
        // Nothing more comes: no message was delivered twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        SFetched f;
        while (FetchOne(client, f)) EXPECT_LT(f.nSlot, 0);
        while (FetchOne(host, f)) EXPECT_LT(f.nSlot, 0);
    }
    EXPECT_TRUE(host.GetSessionOpen());
    EXPECT_TRUE(client.GetSessionOpen());
}

// What the wire carries for special messages at the compression threshold.
class SpecialOnTheWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HostNetwork(app, net));
        // A raw peer shows the frames as they are on the wire, where a second network object would
        // join and expand them.
        ASSERT_TRUE(peer.JoinAt(app.m_nPort, "Peer"));
        ASSERT_TRUE(StepUntil({&net}, [&] { return net.FindPlayerIDByName("Peer", TRUE) != 0; }));
        net.MakePlayersVisible();
    }
    // Sends, then reads the data frame and acknowledges it.
    std::vector<BYTE> SendAndRead(const std::vector<BYTE>& aBody) {
        EXPECT_TRUE(net.SendSpecificMessage("Peer", CNetwork::SEND_SPECIAL, 'W', 7, aBody.data(),
                                            static_cast<DWORD>(aBody.size())));
        std::vector<BYTE> aFrame;
        EXPECT_TRUE(StepUntil({&net}, [&] {
            std::vector<BYTE> a;
            while (peer.NextFrame(a, 0)) {
                // Other kinds of frame may come first and are read past.
                if (a[0] == CNetworkWindow::FRAME_DATA) {
                    aFrame = a;
                    return true;
                }
            }
            // No data frame yet: the network object is stepped again and the socket read anew.
            return false;
        }));
        if (aFrame.size() >= 10) {
            // Bytes 1 and 2 hold the frame's number, high byte first. Without the acknowledgement
            // the frame stays open and could be sent again, to be read in place of the next one.
            peer.Send(net.GetLocalPlayerID(), MakeFrame(net, CNetworkWindow::FRAME_ACK, 0, aFrame[1] << 8 | aFrame[2]));
        }
        return aFrame;
    }
    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    CRawPeer peer;
};

TEST_F(SpecialOnTheWireTest, BodiesFrom125BytesTravelCompressed) {
    std::vector<BYTE> aPlain = SendAndRead(Noise(124, 1));
    // 16 bytes of headers, then 3 of head and 124 of body.
    ASSERT_EQ(aPlain.size(), 16u + 127u);
    // This byte tells whether the body is compressed: 0 here, 1 from 125 bytes on.
    EXPECT_EQ(aPlain[5], 0);
    EXPECT_EQ(std::vector<BYTE>(aPlain.begin() + 16, aPlain.begin() + 19), (std::vector<BYTE>{0xFF, 'W', 7}));
    std::vector<BYTE> aCompressed = SendAndRead(Noise(125, 2));
    ASSERT_GT(aCompressed.size(), 23u);
    EXPECT_EQ(aCompressed[5], 1);
    // The head stays readable in front; the length after it is that of the body alone, 125, high
    // byte first.
    EXPECT_EQ(std::vector<BYTE>(aCompressed.begin() + 16, aCompressed.begin() + 23),
              (std::vector<BYTE>{0xFF, 'W', 7, 0, 0, 0, 125}));
    // 1000 is 0x03E8, which shows the byte order in a length that needs two bytes.
    std::vector<BYTE> aThousand = SendAndRead(std::vector<BYTE>(1000, 'z'));
    EXPECT_EQ(std::vector<BYTE>(aThousand.begin() + 16, aThousand.begin() + 23),
              (std::vector<BYTE>{0xFF, 'W', 7, 0x00, 0x00, 0x03, 0xE8}));
    // 3,000 bytes that compress well travel as one fragment.
    std::vector<BYTE> aText;
    for (int i = 0; aText.size() < 3000; i++) {
        std::string s = "line " + std::to_string(i % 50) + " of the journal; ";
        aText.insert(aText.end(), s.begin(), s.end());
    }
    // The loop adds whole lines and may run past 3000, so the end is cut off.
    aText.resize(3000);
    std::vector<BYTE> aOne = SendAndRead(aText);
    // The fragment count, low byte first, unlike the length in the body. Uncompressed, the 3003
    // bytes would take three fragments.
    EXPECT_EQ(aOne[12] | aOne[13] << 8, 1);
    EXPECT_LT(aOne.size(), 1024u);
}

}  // namespace
