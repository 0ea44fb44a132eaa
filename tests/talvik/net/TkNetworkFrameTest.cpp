// Frames and the sliding window: the checksum, the order of delivery, the
// frames a peer must not be able to slip in, acknowledgements and naks as
// they go on the wire, coalescing, and the broken streams that drop a peer.
#include "NetTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WinDebug.h"

namespace {

const DWORD LOCAL_ID = HOST_ALONE_LOCAL;
const DWORD PEER_ID = HOST_ALONE_PEER;

class NetworkAloneTest : public HostAloneTest {
protected:
    void Deliver(WORD nSequence, std::vector<BYTE> aCopies, int nKind = CNetworkWindow::FRAME_DATA) {
        net.DeliverFrame(PEER_ID, MakeFrame(net, nKind, nSequence, 0xFFFF, std::move(aCopies)));
    }

    // Every message waiting, as text.
    std::vector<std::string> FetchAll() {
        std::vector<std::string> a;
        SFetched f;
        while (FetchOne(net, f)) a.emplace_back(f.aData.begin(), f.aData.end());
        return a;
    }
};

TEST(NetworkChecksumTest, TheWorkedValuesHold) {
    CNetTestApp app;
    EXPECT_EQ(app.cNetwork.ComputeChecksum(reinterpret_cast<const BYTE*>("abc"), 3), 0xCA6598D0u);
    // An acknowledgement frame with acknowledgement 4.
    std::vector<BYTE> a = MakeFrame(app.cNetwork, CNetworkWindow::FRAME_ACK, 0, 4);
    EXPECT_EQ(a, (std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x74, 0x53, 0x29, 0x28}));
    EXPECT_TRUE(app.cNetwork.CheckChecksum(a.data(), 10));
    a = MakeFrame(app.cNetwork, CNetworkWindow::FRAME_ACK, 0, 4);
    a[4] ^= 1;
    EXPECT_FALSE(app.cNetwork.CheckChecksum(a.data(), 10));
    EXPECT_FALSE(app.cNetwork.CheckChecksum(a.data(), 9));
}

TEST(NetworkChecksumTest, BetweenIsCircular) {
    struct SCase {
        WORD a, b, c;
        BOOL bExpected;
    };
    const SCase aCases[] = {
        {65534, 1, 2, TRUE},     {1, 3, 2, FALSE}, {0, 0, 1, TRUE},     {0, 1, 1, FALSE},
        {65535, 65535, 0, TRUE}, {5, 5, 5, FALSE}, {65535, 0, 1, TRUE}, {2, 1, 65535, FALSE},
    };
    for (const SCase& c : aCases) {
        EXPECT_EQ(CNetworkWindow::Between(c.a, c.b, c.c), c.bExpected) << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(NetworkAloneTest, DataFramesAreTakenOnceAndInOrder) {
    Deliver(0, CopyJM(Bytes("one"), 1));
    Deliver(0, CopyJM(Bytes("one again"), 1));
    // Beyond the one-frame window: dropped, the sender repeats it later.
    Deliver(2, CopyJM(Bytes("three"), 1));
    Deliver(1, CopyJM(Bytes("two"), 1));
    Deliver(2, CopyJM(Bytes("three"), 1));
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(NetworkAloneTest, FramesThatMustNotBeTakenAreDropped) {
    // Kind 3 marks a local copy: from the wire it is taken for nothing.
    Deliver(0, CopyJM(Bytes("local"), 1), CNetworkWindow::FRAME_LOCAL);
    Deliver(0, CopyJM(Bytes("kind four"), 1), 4);
    // A frame whose checksum fails.
    std::vector<BYTE> aBad = MakeFrame(net, CNetworkWindow::FRAME_DATA, 0, 0xFFFF, CopyJM(Bytes("bad"), 1));
    aBad.back() ^= 0x40;
    net.DeliverFrame(PEER_ID, aBad);
    // Frames from an id without a slot, and frames too short for a head.
    net.DeliverFrame(61, MakeFrame(net, CNetworkWindow::FRAME_DATA, 0, 0xFFFF, CopyJM(Bytes("stranger"), 1)));
    net.DeliverFrame(PEER_ID, std::vector<BYTE>(9, 0));
    EXPECT_TRUE(FetchAll().empty());
    Deliver(0, CopyJM(Bytes("first"), 1));
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"first"}));
}

TEST_F(NetworkAloneTest, ACoalescedFrameGivesItsWholeCopies) {
    Deliver(0, Join({CopyJM(Bytes("alpha"), 1), CopyJM(Bytes("beta"), 1), CopyJM(Bytes("gamma"), 1)}));
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    // The last copy cut short: the whole ones before it are delivered.
    std::vector<BYTE> aCut = Join({CopyJM(Bytes("delta"), 1), CopyJM(Bytes("epsilon"), 1)});
    aCut.resize(aCut.size() - 3);
    Deliver(1, aCut);
    EXPECT_EQ(FetchAll(), (std::vector<std::string>{"delta"}));
}

// Each broken message is dropped whole; the stream goes on with the next.
TEST_F(NetworkAloneTest, BrokenMessagesAreDroppedAndTheStreamGoesOn) {
    struct SCase {
        const char* szWhat;
        std::vector<std::vector<BYTE>> aCopies;  // one frame each
    };
    std::vector<BYTE> aShort = CopyJM(Bytes("x"), 1);
    aShort.resize(14);
    std::vector<BYTE> aLonger = CopyJM(Bytes("claims"), 1);
    aLonger[14] = 40;  // more data than the copy holds
    std::vector<BYTE> aTag = CopyJM(Bytes("tag"), 1);
    aTag[11] = 'Q';
    std::vector<BYTE> aMG = CNetwork::CreateCopyMessage(reinterpret_cast<const BYTE*>("mg"), 2, 0, FALSE, 0);
    const SCase aCases[] = {
        {"a copy shorter than its head", {aShort}},
        {"a data length beyond the copy", {aLonger}},
        {"a fragment count of 0", {CopyJM(Bytes("zero"), 0)}},
        {"a fragment count of 65,535 and its fragments", {CopyJM(Bytes("many"), 65535), CopyJB(Bytes("b"))}},
        {"more fragments than the largest message", {CopyJM(Bytes("many"), 1025), CopyJB(Bytes("b"))}},
        {"a tag the game never sends", {aTag}},
        {"a local notice from the wire", {aMG}},
        {"fragments beyond 1 MiB", {CopyJM(Noise(1024, 1), 2), CopyJB(std::vector<BYTE>(CNETWORK_MAX_MESSAGE, 7))}},
    };
    WORD nSequence = 0;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        for (const std::vector<BYTE>& aCopy : c.aCopies) Deliver(nSequence++, aCopy);
        Deliver(nSequence++, CopyJM(Bytes("after"), 1));
        EXPECT_EQ(FetchAll(), (std::vector<std::string>{"after"}));
        EXPECT_EQ(net.FindPlayerLocationByID(PEER_ID, TRUE), 1);
    }
}

// A fragment where none is owed, or a new message before the last one's
// fragments: the order of the stream is lost, and the host drops the peer.
TEST_F(NetworkAloneTest, AStreamOutOfOrderDropsThePeer) {
    const std::vector<std::vector<std::vector<BYTE>>> aCases = {
        {CopyJB(Bytes("orphan"))},
        {CopyJM(Bytes("first of two"), 2), CopyJM(Bytes("intruder"), 1)},
    };
    for (const auto& aCopies : aCases) {
        net.ResetPlayers();
        net.RemoveFromKickedList(PEER_ID);
        ASSERT_TRUE(net.AddPlayer(LOCAL_ID, "Me", TRUE, TRUE));
        ASSERT_TRUE(net.AddPlayer(PEER_ID, "Peer", FALSE, TRUE));
        WORD nSequence = 0;
        Deliver(nSequence++, CopyJM(Bytes("before"), 1));
        for (const std::vector<BYTE>& aCopy : aCopies) Deliver(nSequence++, aCopy);
        Deliver(nSequence++, CopyJM(Bytes("ignored"), 1));
        // What came whole before the break is still there.
        EXPECT_EQ(FetchAll(), (std::vector<std::string>{"before"}));
        net.SlidingWindowTimers();
        EXPECT_EQ(net.FindPlayerLocationByID(PEER_ID, TRUE), -1);
        EXPECT_TRUE(net.IsKicked(PEER_ID));
        EXPECT_TRUE(app.Saw("leave Peer"));
    }
}

TEST_F(NetworkAloneTest, ACopyForTheLocalSlotIsDeliveredWithoutAFrame) {
    const BYTE aData[] = {'s', 'e', 'l', 'f'};
    ASSERT_EQ(net.AddMessageToWindow(LOCAL_ID, 0, aData, 4), 1);
    net.SlidingWindowSend();
    SFetched f;
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.nSlot, 0);
    EXPECT_EQ(std::string(f.aData.begin(), f.aData.end()), "self");
}

TEST(NetworkStepTest, WithoutASessionTheStepDoesNothing) {
    CNetTestApp app;
    EXPECT_EQ(app.cNetwork.AsynchronousUpdate(), -1);
}

// ---- On the wire, against a peer whose frames the test reads and writes ----

class NetworkWithPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        net.SetClock(TestClock);
        ASSERT_TRUE(HostNetwork(app, net));
        ASSERT_TRUE(peer.JoinAt(app.m_nPort, "Peer"));
        ASSERT_TRUE(StepUntil({&net}, [&] { return net.FindPlayerIDByName("Peer", TRUE) != 0; }));
        net.MakePlayersVisible();
        nHost = net.GetLocalPlayerID();
    }
    void TearDown() override { TestClockJump() = 0; }

    // The next frame of the given kind from the host, stepping it meanwhile.
    bool NextFrameOfKind(int nKind, std::vector<BYTE>& aFrame) {
        std::vector<BYTE> a;
        return StepUntil({&net}, [&] {
            while (peer.NextFrame(a, 0)) {
                if (a[0] == nKind) {
                    aFrame = a;
                    return true;
                }
            }
            return false;
        });
    }
    std::vector<BYTE> Frame(int nKind, WORD nSequence, WORD nAck, std::vector<BYTE> aBody = {}) {
        return MakeFrame(net, nKind, nSequence, nAck, std::move(aBody));
    }

    CNetTestApp app;
    CNetwork& net = app.cNetwork;
    CRawPeer peer;
    DWORD nHost = 0;
};

TEST_F(NetworkWithPeerTest, AcknowledgementsCarryTheLastFrameTakenInOrder) {
    std::vector<BYTE> aFrame;
    // Nothing taken yet: the keep-alive acknowledges 65535.
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_ACK, aFrame));
    EXPECT_EQ(std::vector<BYTE>(aFrame.begin(), aFrame.begin() + 6),
              (std::vector<BYTE>{0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00}));
    for (WORD n = 0; n < 5; n++) peer.Send(nHost, Frame(CNetworkWindow::FRAME_DATA, n, 0xFFFF, CopyJM(Bytes("m"), 1)));
    ASSERT_TRUE(StepUntil({&net}, [&] {
        std::vector<BYTE> a;
        while (peer.NextFrame(a, 0)) {
            if (a.size() == 10 && a[0] == CNetworkWindow::FRAME_ACK && a[4] == 4) {
                aFrame = a;
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(aFrame, (std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x74, 0x53, 0x29, 0x28}));
}

TEST_F(NetworkWithPeerTest, ARepeatedFrameGetsOneNakUntilTheNextInOrder) {
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_DATA, 0, 0xFFFF, CopyJM(Bytes("a"), 1)));
    SFetched f;
    ASSERT_TRUE(StepUntil({&net}, [&] { return FetchOne(net, f); }));
    int nNaks = 0;
    auto CountNaks = [&] {
        std::vector<BYTE> a;
        while (peer.NextFrame(a, 0)) nNaks += a[0] == CNetworkWindow::FRAME_NAK ? 1 : 0;
    };
    for (int i = 0; i < 3; i++) peer.Send(nHost, Frame(CNetworkWindow::FRAME_DATA, 0, 0xFFFF, CopyJM(Bytes("a"), 1)));
    StepUntil(
        {&net}, [] { return false; }, 300);
    CountNaks();
    EXPECT_EQ(nNaks, 1);
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_DATA, 1, 0xFFFF, CopyJM(Bytes("b"), 1)));
    ASSERT_TRUE(StepUntil({&net}, [&] { return FetchOne(net, f); }));
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_DATA, 1, 0xFFFF, CopyJM(Bytes("b"), 1)));
    StepUntil(
        {&net}, [] { return false; }, 300);
    CountNaks();
    EXPECT_EQ(nNaks, 2);
}

TEST_F(NetworkWithPeerTest, SmallMessagesShareAFrameBelow1024Bytes) {
    DWORD nPeer = peer.Id();
    std::vector<BYTE> a500 = Noise(500, 1), a400 = Noise(400, 2), a100 = Noise(100, 3);
    ASSERT_EQ(net.AddMessageToWindow(nPeer, 0, a500.data(), 500), 1);
    ASSERT_EQ(net.AddMessageToWindow(nPeer, 0, a400.data(), 400), 1);
    ASSERT_EQ(net.AddMessageToWindow(nPeer, 0, a100.data(), 100), 1);
    std::vector<BYTE> aFrame;
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aFrame));
    EXPECT_EQ(aFrame.size(), 932u);
    EXPECT_EQ(aFrame[1] << 8 | aFrame[2], 0);
    // The third waits for the acknowledgement of the first frame.
    StepUntil(
        {&net}, [] { return false; }, 300);
    std::vector<BYTE> a;
    while (peer.NextFrame(a, 0)) EXPECT_NE(a[0], CNetworkWindow::FRAME_DATA);
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_ACK, 0, 0));
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aFrame));
    EXPECT_EQ(aFrame.size(), 116u);
    EXPECT_EQ(aFrame[1] << 8 | aFrame[2], 1);
}

TEST_F(NetworkWithPeerTest, FragmentsTravelAloneAndAreNeverCoalesced) {
    DWORD nPeer = peer.Id();
    std::vector<BYTE> aLong = Noise(2200, 4), aShort = Noise(100, 5);
    ASSERT_EQ(net.AddMessageToWindow(nPeer, 0, aLong.data(), 2200), 3);
    ASSERT_EQ(net.AddMessageToWindow(nPeer, 0, aShort.data(), 100), 1);
    std::vector<size_t> aSizes;
    for (WORD n = 0; n < 4; n++) {
        std::vector<BYTE> aFrame;
        ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aFrame));
        aSizes.push_back(aFrame.size());
        peer.Send(nHost, Frame(CNetworkWindow::FRAME_ACK, 0, n));
    }
    EXPECT_EQ(aSizes, (std::vector<size_t>{1024 + 16, 1024 + 12, 152 + 12, 116}));
}

TEST_F(NetworkWithPeerTest, AFrameInFlightIsSentAgainUntilAcknowledged) {
    std::vector<BYTE> aData = Noise(50, 6);
    ASSERT_EQ(net.AddMessageToWindow(peer.Id(), 0, aData.data(), 50), 1);
    std::vector<BYTE> aFirst, aAgain;
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aFirst));
    TestClockJump() += CNetworkWindow::RESEND_INTERVAL + 100;
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aAgain));
    // The same frame; only the acknowledgement it carries may have moved.
    EXPECT_EQ(aAgain.size(), aFirst.size());
    EXPECT_EQ(std::vector<BYTE>(aAgain.begin() + 10, aAgain.end()),
              std::vector<BYTE>(aFirst.begin() + 10, aFirst.end()));
    EXPECT_EQ(aAgain[1] << 8 | aAgain[2], 0);
    // A nak for the frame in flight has it sent at once.
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_NAK, 0, 0xFFFF));
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aAgain));
    EXPECT_EQ(aAgain[1] << 8 | aAgain[2], 0);
}

// A peer that takes frames but never acknowledges one: the host holds what
// it queues for that peer up to its limit, then drops the peer with one line
// instead of holding more.
TEST_F(NetworkWithPeerTest, APeerThatNeverAcknowledgesIsDroppedPastTheOutgoingLimit) {
    char szTemplate[] = "/tmp/qvnetlogXXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string sLogPath = std::string(szTemplate) + "/test.log";
    PlatformSetLogFile(sLogPath.c_str());
    const DWORD nPeer = peer.Id();
    std::vector<BYTE> aLargest = Noise(CNETWORK_MAX_MESSAGE, 8);
    // Seven of the largest messages stay within the limit.
    for (int i = 0; i < 7; i++) {
        ASSERT_GT(net.AddMessageToWindow(nPeer, 0, aLargest.data(), CNETWORK_MAX_MESSAGE), 0);
    }
    std::vector<BYTE> aFrame;
    ASSERT_TRUE(NextFrameOfKind(CNetworkWindow::FRAME_DATA, aFrame));
    net.SlidingWindowTimers();
    EXPECT_NE(net.FindPlayerLocationByID(nPeer, TRUE), -1);
    // The ninth passes it: the peer goes, and what more the game sends it is
    // not held.
    for (int i = 0; i < 5; i++) net.AddMessageToWindow(nPeer, 0, aLargest.data(), CNETWORK_MAX_MESSAGE);
    net.SlidingWindowTimers();
    EXPECT_EQ(net.FindPlayerLocationByID(nPeer, TRUE), -1);
    EXPECT_TRUE(net.IsKicked(nPeer));
    PlatformSetLogFile(nullptr);
    std::ifstream cFile(sLogPath);
    std::vector<std::string> aLines;
    for (std::string sLine; std::getline(cFile, sLine);) {
        if (sLine.find("Network:") != std::string::npos) aLines.push_back(sLine);
    }
    std::filesystem::remove_all(szTemplate);
    ASSERT_EQ(aLines.size(), 1u) << (aLines.empty() ? "" : aLines.back());
    EXPECT_NE(aLines[0].find("has not acknowledged what it was sent, and more than 8388608 bytes wait for it; it is "
                             "dropped"),
              std::string::npos)
        << aLines[0];
}

TEST_F(NetworkWithPeerTest, TheStepSleepsUpTo10MsAndNotAtAllAfterAFrame) {
    // Let the first keep-alives go, then an idle step asks for the full 10 ms.
    StepUntil(
        {&net}, [] { return false; }, 50);
    int nIdle = -1;
    for (int i = 0; i < 20 && nIdle != 10; i++) nIdle = net.AsynchronousUpdate();
    EXPECT_EQ(nIdle, 10);
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_ACK, 0, 0xFFFF));
    EXPECT_TRUE(StepUntil({}, [&] { return net.AsynchronousUpdate() == 0; }));
}

// The network thread sleeps on its event between steps: a frame that comes
// in and a message the game queues each set it, so neither waits out the
// step's sleep.
TEST_F(NetworkWithPeerTest, AFrameThatComesInAndAMessageQueuedWakeTheNetworkThread) {
    const HANDLE hWake = net.GetActivityEvent();
    ASSERT_NE(hWake, nullptr);
    StepUntil(
        {&net}, [] { return false; }, 50);
    WaitForSingleObject(hWake, 0);
    ASSERT_EQ(WaitForSingleObject(hWake, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "nothing came yet";
    peer.Send(nHost, Frame(CNetworkWindow::FRAME_ACK, 0, 0xFFFF));
    EXPECT_EQ(WaitForSingleObject(hWake, 10000), WAIT_OBJECT_0) << "the peer's frame";

    net.AsynchronousUpdate();
    WaitForSingleObject(hWake, 0);
    ASSERT_EQ(WaitForSingleObject(hWake, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    const BYTE aBody[] = {1, 2, 3};
    ASSERT_TRUE(net.SendSpecificMessage("Peer", CNetwork::SEND_SPECIAL, 'T', 'x', aBody, sizeof(aBody)));
    EXPECT_EQ(WaitForSingleObject(hWake, 0), WAIT_OBJECT_0) << "the message queued for the peer";
}

}  // namespace
