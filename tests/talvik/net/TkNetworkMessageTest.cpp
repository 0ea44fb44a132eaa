// Whole messages: cutting into fragments and joining them again, special
// messages and their compression, the compressed body from the wire, and
// fetching in order or by type from anywhere in the list.
#include <zlib.h>

#include <algorithm>

#include "NetTestSupport.h"

namespace {

// Feeds hand-made frames to a single network object and reads the results back through its peek
// and fetch calls. Cut lays out a message as the sender would, and Deliver wraps one copy at a
// time in a data frame from PEER_ID, so a test can hold a fragment back or place other messages
// around it. The frame numbers come from a counter in the fixture, so frames count up in the order
// a test delivers them. Fragment counting and decompression are tested through static functions,
// without a network object.
const DWORD LOCAL_ID = HOST_ALONE_LOCAL;
const DWORD PEER_ID = HOST_ALONE_PEER;

class MessagesAloneTest : public HostAloneTest {
protected:
    void Deliver(std::vector<BYTE> aCopies) {
        net.DeliverFrame(PEER_ID,
                         MakeFrame(net, CNetworkWindow::FRAME_DATA, m_nSequence++, 0xFFFF, std::move(aCopies)));
    }
    // The copies of a message as the sender queues them.
    static std::vector<std::vector<BYTE>> Cut(const std::vector<BYTE>& aData) {
        std::vector<std::vector<BYTE>> a;
        // The count is 1 even for no data, so an empty message still gives one copy.
        int n = CNetwork::CountFragments(static_cast<DWORD>(aData.size()));
        for (int j = 0; j < n; j++) {
            size_t nAt = static_cast<size_t>(j) * CNETWORK_FRAGMENT_SIZE;
            // The last fragment takes whatever is left, so it may be longer than 1024 bytes: 1151
            // bytes make one fragment of 1151, while 2200 make 1024, 1024 and 152.
            size_t nEnd = j + 1 < n ? nAt + CNETWORK_FRAGMENT_SIZE : aData.size();
            std::vector<BYTE> aPart(aData.begin() + nAt, aData.begin() + nEnd);
            // The first copy alone carries the fragment count; the later ones rely on arriving
            // after it.
            a.push_back(j == 0 ? CopyJM(aPart, static_cast<WORD>(n)) : CopyJB(aPart));
        }
        return a;
    }

    WORD m_nSequence = 0;
};

// The cases sit on both sides of the limit: 1151 is 1024 + 127 and stays whole, 1152 is 1024 + 128
// and splits. Likewise 2100 leaves 52 over two fragments and gives 2, and 2200 leaves 152 and
// gives 3.
TEST(MessageFragmentsTest, MessagesAreCutInto1024ByteFragmentsWithNoSmallRemainder) {
    struct SCase {
        DWORD nLength;
        int nFragments;
    };
    // The remainder under 128 bytes goes with the last full fragment.
    const SCase aCases[] = {{0, 1},    {1007, 1}, {1008, 1}, {1100, 1}, {1151, 1},
                            {1152, 2}, {2100, 2}, {2200, 3}, {3199, 3}, {CNETWORK_MAX_MESSAGE, 1024}};
    for (const SCase& c : aCases) EXPECT_EQ(CNetwork::CountFragments(c.nLength), c.nFragments) << c.nLength;
}

TEST_F(MessagesAloneTest, FragmentsJoinIntoTheMessageOnlyWhenAllHaveCome) {
    std::vector<BYTE> aLong = Noise(2200, 7);
    std::vector<std::vector<BYTE>> aCopies = Cut(aLong);
    ASSERT_EQ(aCopies.size(), 3u);
    Deliver(aCopies[0]);
    Deliver(aCopies[1]);
    // With two of three fragments here, neither the peek nor the fetch may show the message.
    EXPECT_FALSE(net.PeekMessage());
    SFetched f;
    EXPECT_FALSE(FetchOne(net, f));
    Deliver(aCopies[2]);
    EXPECT_TRUE(net.PeekMessage());
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.nSlot, 1);
    EXPECT_EQ(f.aData, aLong);
}

// 200 does not fit in a signed byte, where it would read as -56, so this guards the type the count
// is held in.
TEST_F(MessagesAloneTest, AFragmentCountOf200CountsAs200) {
    std::vector<BYTE> aData;
    Deliver(CopyJM(Bytes("0"), 200));
    aData.push_back('0');
    for (int i = 1; i < 200; i++) {
        // Checked before fragment i is delivered, when i of the 200 have come.
        EXPECT_FALSE(net.PeekMessage()) << i;
        // One digit per fragment makes the joining order visible, and shows that short fragments
        // are joined by their real length.
        Deliver(CopyJB(Bytes(std::to_string(i % 10))));
        aData.push_back(static_cast<BYTE>('0' + i % 10));
    }
    SFetched f;
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.aData, aData);
}

TEST_F(MessagesAloneTest, ASpecificFetchTakesFromTheMiddleAndKeepsTheRestInOrder) {
    std::vector<BYTE> aSpecial = {0xFF, 'X', '1', 'b', 'o', 'd', 'y'};
    std::vector<BYTE> aOther = {0xFF, 'X', '2'};
    std::vector<BYTE> aLongSpecial = Noise(1500, 8);
    // The head must be written before cutting, since the type is read from the first fragment.
    // 1500 bytes make two fragments, 1024 and 476.
    aLongSpecial[0] = 0xFF;
    aLongSpecial[1] = 'Y';
    aLongSpecial[2] = '1';
    Deliver(CopyJM(Bytes("first"), 1));
    // Shares its first type byte with the wanted message, so a match on 'X' alone would take this
    // one.
    Deliver(CopyJM(aOther, 1));
    for (const std::vector<BYTE>& c : Cut(aLongSpecial)) Deliver(c);
    Deliver(CopyJM(aSpecial, 1));
    Deliver(CopyJM(Bytes("last"), 1));
    EXPECT_FALSE(net.PeekSpecificMessage("Peer", 'X', '3'));
    ASSERT_TRUE(net.PeekSpecificMessage("Peer", 'X', '1'));
    DWORD nLength = 0;
    BYTE* p = net.FetchSpecificMessage("Peer", 'X', '1', nLength);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + nLength), aSpecial);
    // The fetched array belongs to the caller.
    delete[] p;
    p = net.FetchSpecificMessage("Peer", 'Y', '1', nLength);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + nLength), aLongSpecial);
    delete[] p;
    // The X1 message was unlinked by the first fetch, so it cannot be found twice.
    EXPECT_EQ(net.FetchSpecificMessage("Peer", 'X', '1', nLength), nullptr);
    std::vector<std::vector<BYTE>> aRest;
    SFetched f;
    while (FetchOne(net, f)) aRest.push_back(f.aData);
    // Taking two messages out of the middle must leave the other three linked in their arrival
    // order.
    EXPECT_EQ(aRest, (std::vector<std::vector<BYTE>>{Bytes("first"), aOther, Bytes("last")}));
}

TEST_F(MessagesAloneTest, ASpecificFetchWaitsForAllFragmentsAndSkipsInvisiblePlayers) {
    std::vector<BYTE> aLongSpecial = Noise(1500, 9);
    aLongSpecial[0] = 0xFF;
    aLongSpecial[1] = 'Z';
    // A second type byte of 0 is an ordinary value and must match like another.
    aLongSpecial[2] = 0;
    std::vector<std::vector<BYTE>> aCopies = Cut(aLongSpecial);
    Deliver(aCopies[0]);
    DWORD nLength = 0;
    EXPECT_FALSE(net.PeekSpecificMessage("Peer", 'Z', 0));
    EXPECT_EQ(net.FetchSpecificMessage("Peer", 'Z', 0, nLength), nullptr);
    Deliver(aCopies[1]);
    // The last argument adds the player as not visible.
    ASSERT_TRUE(net.AddPlayer(70, "Shy", FALSE, FALSE));
    EXPECT_FALSE(net.PeekSpecificMessage("Shy", 'Z', 0));
    // The failed peeks and fetch before this must not have used up the fragments.
    BYTE* p = net.FetchSpecificMessage("Peer", 'Z', 0, nLength);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(nLength, 1500u);
    delete[] p;
}

// A machine waiting for a peer's answer sleeps until something arrives
// rather than a whole poll: what came after it read the count ends the
// wait at once, what comes during it wakes it, and with nothing the wait
// runs its time.
TEST_F(MessagesAloneTest, AWaitForAnArrivalEndsWhenACopyComesAndOtherwiseRunsItsTime) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    ULONGLONG nSeen = net.GetArrivalCount();
    auto tStart = steady_clock::now();
    net.WaitForArrival(nSeen, 100);
    // The 10 ms below the asked time allow for clock and timer rounding.
    EXPECT_GE(steady_clock::now() - tStart, milliseconds(90)) << "nothing came";

    Deliver(CopyJM(Bytes("early"), 1));
    EXPECT_NE(net.GetArrivalCount(), nSeen);
    tStart = steady_clock::now();
    // nSeen is deliberately the old count: the arrival already moved it on, so the wait must not
    // sleep.
    net.WaitForArrival(nSeen, 10000);
    EXPECT_LT(steady_clock::now() - tStart, milliseconds(5000)) << "it came before the wait";

    // Read again, or the early message would end the next wait at once.
    nSeen = net.GetArrivalCount();
    std::thread cPeer([&] {
        std::this_thread::sleep_for(milliseconds(50));
        Deliver(CopyJM(Bytes("late"), 1));
    });
    tStart = steady_clock::now();
    net.WaitForArrival(nSeen, 10000);
    const auto tWaited = steady_clock::now() - tStart;
    // Joined before the ASSERT below, which may return: destroying a thread that is still joinable
    // ends the program.
    cPeer.join();
    // The lower bound shows that the wait really slept until the delivery at about 50 ms.
    EXPECT_GE(tWaited, milliseconds(40));
    EXPECT_LT(tWaited, milliseconds(5000)) << "it came during the wait";
    SFetched f;
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.aData, Bytes("early"));
}

TEST_F(MessagesAloneTest, CompressedMessagesExpandOnFetch) {
    std::vector<BYTE> aBody(3000, 'q');
    // Special form: the head stays plain in front of the length.
    std::vector<BYTE> aSpecial = {0xFF, 'C', 9};
    aSpecial.insert(aSpecial.end(), aBody.begin(), aBody.end());
    std::vector<std::vector<BYTE>> aSent;
    for (const std::vector<BYTE>& aMessage : {aSpecial, aBody}) {
        // The plain body starts with 'q', not 0xFF, so it has no head to keep.
        const size_t nHead = aMessage[0] == 0xFF ? 3 : 0;
        const size_t nLength = aMessage.size() - nHead;
        std::vector<BYTE> aStream(compressBound(static_cast<uLong>(aMessage.size())));
        // In: the room in the buffer. Out: the real length of the stream, which is what goes on
        // the wire.
        uLongf nStream = static_cast<uLongf>(aStream.size());
        ASSERT_EQ(compress2(aStream.data(), &nStream, aMessage.data() + nHead, static_cast<uLong>(nLength), 7), Z_OK);
        // The head, the big-endian length and the stream, in a wire sized
        // whole first: GCC 12, optimising, takes inserts that grow it after
        // the head for copies out of bounds.
        std::vector<BYTE> aWire(nHead + 4 + nStream);
        std::copy_n(aMessage.begin(), nHead, aWire.begin());
        // The two high bytes of the length stay zero from the vector's construction. 3000 is
        // 0x0BB8, so the four bytes are 0, 0, 0x0B, 0xB8.
        aWire[nHead + 2] = static_cast<BYTE>(nLength >> 8);
        aWire[nHead + 3] = static_cast<BYTE>(nLength);
        std::copy_n(aStream.begin(), nStream, aWire.begin() + static_cast<std::ptrdiff_t>(nHead + 4));
        Deliver(CopyJM(aWire, 1, 1));
        aSent.push_back(aMessage);
    }
    SFetched f;
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.aData, aSent[0]);
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.aData, aSent[1]);
}

// The length in front of a compressed body comes from the peer: a body is
// taken only when it expands to exactly that length, and no length beyond
// the largest message is believed.
TEST(UncompressTest, OnlyABodyThatExpandsToItsExactLengthIsTaken) {
    std::vector<BYTE> aBody(500, 'w');
    // Builds a body of 500 bytes with a claimed length of choice in front; nCut drops bytes from
    // the end of the stream.
    auto Wire = [&](DWORD nClaimed, bool bSpecial, size_t nCut = 0) {
        std::vector<BYTE> a;
        if (bSpecial) a = {0xFF, 'A', 'B'};
        for (int i = 3; i >= 0; i--) a.push_back(static_cast<BYTE>(nClaimed >> (8 * i)));
        std::vector<BYTE> aStream(compressBound(500));
        uLongf n = static_cast<uLongf>(aStream.size());
        compress2(aStream.data(), &n, aBody.data(), 500, 7);
        a.insert(a.end(), aStream.begin(), aStream.begin() + static_cast<std::ptrdiff_t>(n - nCut));
        return a;
    };
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aWire;
        bool bTaken;
    };
    // Without 0xFF in front it is read as plain: a claimed length of 0x100 = 256, then bytes that
    // are no zlib stream.
    std::vector<BYTE> aGarbage = {0, 0, 1, 0, 1, 2, 3, 4, 5, 6};
    // 0xFFFFFFFF is there because adding the 3 head bytes in 32 bits gives 2, a buffer far too
    // small for the body.
    const SCase aCases[] = {
        {"special, right length", Wire(500, true), true},
        {"plain, right length", Wire(500, false), true},
        {"a length too long", Wire(501, true), false},
        {"a length too short", Wire(499, false), false},
        {"a length that wraps", Wire(0xFFFFFFFF, true), false},
        {"a length beyond the largest message", Wire(CNETWORK_MAX_MESSAGE + 1, false), false},
        {"a stream cut short", Wire(500, true, 5), false},
        {"not a stream", aGarbage, false},
        {"no room for the length", {0xFF, 'A', 'B', 0, 0}, false},
        {"nothing", {}, false},
    };
    for (const SCase& c : aCases) {
        // Goes in as the wire length and comes back as the expanded length, head included: 503 for
        // special, 500 for plain.
        DWORD n = static_cast<DWORD>(c.aWire.size());
        // An empty vector may give a null pointer, so the empty case passes a real address with
        // length 0.
        BYTE* p = CNetwork::UncompressMessage(c.aWire.empty() ? aBody.data() : c.aWire.data(), n);
        EXPECT_EQ(p != nullptr, c.bTaken) << c.szWhat;
        if (p != nullptr) {
            size_t nHead = c.aWire[0] == 0xFF ? 3 : 0;
            EXPECT_EQ(n, nHead + 500) << c.szWhat;
            EXPECT_EQ(std::vector<BYTE>(p + nHead, p + n), aBody) << c.szWhat;
        }
        delete[] p;
    }
}

TEST_F(MessagesAloneTest, AMessageThatDoesNotExpandIsDroppedAndTheNextFetched) {
    // Claims 256 bytes, followed by three bytes that do not expand.
    Deliver(CopyJM({0xFF, 'A', 'B', 0, 0, 1, 0, 9, 9, 9}, 1, 1));
    Deliver(CopyJM(Bytes("next"), 1));
    SFetched f;
    // One fetch must pass over the bad message and return the next, not report an empty list.
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.aData, Bytes("next"));
}

TEST_F(MessagesAloneTest, TheLocalNoticesComeFirst) {
    Deliver(CopyJM(Bytes("from the peer"), 1));
    DPMSG_PLAYERORGROUP m = {};
    m.dwType = DPSYS_CREATEPLAYERORGROUP;
    m.dpId = 70;
    strcpy(m.szShortName, "Newcomer");
    ASSERT_TRUE(net.HandleSystemMessage(reinterpret_cast<const BYTE*>(&m), sizeof(m)));
    SFetched f;
    ASSERT_TRUE(FetchOne(net, f));
    // Slot -1 marks a notice; it comes out first although the peer's message was queued before it.
    EXPECT_EQ(f.nSlot, -1);
    ASSERT_TRUE(FetchOne(net, f));
    EXPECT_EQ(f.nSlot, 1);
    EXPECT_EQ(f.aData, Bytes("from the peer"));
}

TEST_F(MessagesAloneTest, ASendToAPlayerNotThereOrToOneselfIsRefused) {
    const BYTE aBody[] = {1, 2, 3};
    // No session object: nothing goes anywhere.
    EXPECT_FALSE(net.Send("Peer", 0, aBody, 3));
    EXPECT_FALSE(net.SendSpecificMessage("Nobody", CNetwork::SEND_SPECIAL, 'A', 'A', aBody, 3));
    EXPECT_EQ(net.AddMessageToWindow(99, 0, aBody, 3), 0);
}

}  // namespace
