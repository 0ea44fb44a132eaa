// Sessions between session objects over loopback: listing, joining with and
// without the password, the roster and its system messages, messages
// between players, the host's loss, and a hostile joiner on the control
// connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "PollTestSupport.h"
#include "WinSession.h"
#include "WinSessionWire.h"
#include "WinSync.h"

namespace {

// The application id the hosts here open their sessions with and the listings ask for. The two
// must match for a listing to find the session.
const GUID s_guidApp = {0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};

// Builds the address InitializeConnection takes: the TCP/IP provider, the host name with its
// terminating zero, and the port unless it is 0. The elements only point at their data, so that
// data must live until the last CreateCompoundAddress call, as the parameters do.
std::vector<BYTE> Address(const char* szHost, WORD nPort) {
    std::vector<DPCOMPOUNDADDRESSELEMENT> a = {{DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_TCPIP},
                                               {DPAID_INet, static_cast<DWORD>(strlen(szHost) + 1), szHost}};
    if (nPort != 0) a.push_back({DPAID_INetPort, 2, &nPort});
    IDirectPlayLobby3A* pLobby = nullptr;
    DirectPlayLobbyCreateA(&pLobby);
    DWORD nSize = 0;
    // The first call passes no buffer and only learns the size; the second fills a buffer of
    // exactly that size.
    EXPECT_EQ(pLobby->CreateCompoundAddress(a.data(), static_cast<DWORD>(a.size()), nullptr, &nSize),
              DPERR_BUFFERTOOSMALL);
    std::vector<BYTE> aOut(nSize);
    EXPECT_EQ(pLobby->CreateCompoundAddress(a.data(), static_cast<DWORD>(a.size()), aOut.data(), &nSize), DP_OK);
    pLobby->Release();
    return aOut;
}

struct SFound {
    std::vector<DPSESSIONDESC2> aSessions;
    bool bTimedOut = false;
};

// Collects each session into the SFound passed as context. On the timeout call there is no session
// to read, so the flag is checked before pDesc is touched, and FALSE ends the enumeration instead
// of asking for another round. The description is copied because the pointer belongs to the
// caller.
BOOL OnSession(const DPSESSIONDESC2* pDesc, DWORD* /*pTimeOut*/, DWORD dwFlags, void* pContext) {
    SFound& f = *static_cast<SFound*>(pContext);
    if (dwFlags & DPESC_TIMEDOUT) {
        f.bTimedOut = true;
        return FALSE;
    }
    f.aSessions.push_back(*pDesc);
    return TRUE;
}

struct SMessage {
    DPID nFrom = 0;
    DPID nTo = 0;
    std::vector<BYTE> aData;
};

// Takes one message off the queue without waiting. The call without a buffer reports
// DPERR_BUFFERTOOSMALL and the size when a message is there, and leaves it queued; the second call
// removes it. Any other first result counts as no message. The sender and receiver in m are set
// only on success.
bool ReceiveOne(IDirectPlay4A* p, SMessage& m) {
    DWORD nSize = 0;
    DPID nFrom = 0, nTo = 0;
    if (p->Receive(&nFrom, &nTo, 0, nullptr, &nSize) != DPERR_BUFFERTOOSMALL) return false;
    m.aData.resize(nSize);
    if (p->Receive(&nFrom, &nTo, 0, m.aData.data(), &nSize) != DP_OK) return false;
    m.nFrom = nFrom;
    m.nTo = nTo;
    return true;
}

// Waits for the next message that passes the filter, dropping others.
bool WaitForMessage(IDirectPlay4A* p, SMessage& m, const std::function<bool(const SMessage&)>& fn) {
    return PollUntil([&] {
        // Empties the queue on each poll until one message matches. Skipped messages are gone for
        // good, so a test must wait for messages in the order they arrive. On success m holds the
        // match, and whatever came after it stays queued.
        while (ReceiveOne(p, m)) {
            if (fn(m)) return true;
        }
        return false;
    });
}

// The size is checked before the type is read, since a message may be shorter than a DWORD. The
// sender is checked too, because a player's own bytes could happen to start with the same number.
bool IsSystem(const SMessage& m, DWORD nType) {
    return m.nFrom == DPID_SYSMSG && m.aData.size() >= sizeof(DWORD) &&
           reinterpret_cast<const DPMSG_GENERIC*>(m.aData.data())->dwType == nType;
}

// Owns each object that Make hands out and releases it after the test, also when an ASSERT ends
// the test early. A test that releases an object itself must take it out of m_aObjects, or it
// would be released twice. Host records its port in m_nPort, so it has to run before Joiner or
// CRawJoiner can reach the session.
class SessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (IDirectPlay4A* p : m_aObjects) p->Release();
    }

    IDirectPlay4A* Make() {
        IDirectPlay4A* p = nullptr;
        EXPECT_EQ(DirectPlayCreate(nullptr, &p), DP_OK);
        m_aObjects.push_back(p);
        return p;
    }

    // Hosts on a free port, trying ports until one is free.
    IDirectPlay4A* Host(const char* szName, const char* szPassword, DWORD nMax) {
        IDirectPlay4A* p = Make();
        // Seeding from the clock makes test runs at the same time likely to try different ports.
        // The picks lie between 20000 and 49999.
        std::mt19937 cPick(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int nTry = 0; nTry < 50; nTry++) {
            WORD nPort = static_cast<WORD>(20000 + cPick() % 30000);
            std::vector<BYTE> a = Address("", nPort);
            // The same object is given a new address on each try, so a failed Open must leave it
            // usable for the next port.
            EXPECT_EQ(p->InitializeConnection(a.data(), 0), DP_OK);
            DPSESSIONDESC2 d = {};
            d.dwSize = sizeof(d);
            d.guidApplication = s_guidApp;
            d.dwMaxPlayers = nMax;
            strcpy(d.szSessionName, szName);
            strcpy(d.szPassword, szPassword);
            if (p->Open(&d, DPOPEN_CREATE) == DP_OK) {
                m_nPort = nPort;
                return p;
            }
        }
        // This marks the test as failed but does not stop it, so the caller still gets an object,
        // though one without an open session.
        ADD_FAILURE() << "no free port";
        return p;
    }

    IDirectPlay4A* Joiner() {
        IDirectPlay4A* p = Make();
        // Points at the loopback address and the last host's port, so listings go straight to that
        // host.
        std::vector<BYTE> a = Address("127.0.0.1", m_nPort);
        EXPECT_EQ(p->InitializeConnection(a.data(), 0), DP_OK);
        return p;
    }

    // Runs one enumeration to its end. The timeout call must come even when sessions were found,
    // because OnSession has no other way to stop it. Flags choose which sessions are shown: with 0
    // even a full one is listed.
    static SFound List(IDirectPlay4A* p, DWORD nFlags) {
        SFound f;
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof(d);
        d.guidApplication = s_guidApp;
        EXPECT_EQ(p->EnumSessions(&d, 3000, OnSession, &f, nFlags), DP_OK);
        EXPECT_TRUE(f.bTimedOut);
        return f;
    }

    // Only the instance id from the listing and the password identify the session to join. The
    // result is returned unchecked so that tests can expect refusals.
    static HRESULT Join(IDirectPlay4A* p, const DPSESSIONDESC2& cFound, const char* szPassword) {
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof(d);
        d.guidInstance = cFound.guidInstance;
        strcpy(d.szPassword, szPassword);
        return p->Open(&d, DPOPEN_JOIN);
    }

    // Creates a player without an event or data of its own. Tests that need the event call
    // CreatePlayer directly.
    static DPID Player(IDirectPlay4A* p, const char* szName, DWORD nFlags = 0) {
        DPNAME n = {sizeof(DPNAME), 0, szName, nullptr};
        DPID nId = 0;
        EXPECT_EQ(p->CreatePlayer(&nId, &n, nullptr, nullptr, 0, nFlags), DP_OK);
        return nId;
    }

    std::vector<IDirectPlay4A*> m_aObjects;
    // The port of the session most recently opened by Host, 0 before that.
    WORD m_nPort = 0;
};

TEST_F(SessionTest, ProvidersKeepTheirEntriesAndOnlyTcpIpConnects) {
    IDirectPlay4A* p = Make();
    std::vector<std::string> aNames;
    std::vector<GUID> aGuids;
    struct SList {
        std::vector<std::string>* pNames;
        std::vector<GUID>* pGuids;
    } cList = {&aNames, &aGuids};
    // The callback cannot capture anything, as it is passed as a plain function pointer, so both
    // lists travel through the context pointer.
    ASSERT_EQ(p->EnumConnections(
                  &s_guidApp,
                  [](const GUID* pGuid, const void*, DWORD, LPCSTR szName, DWORD, void* pContext) -> BOOL {
                      SList& l = *static_cast<SList*>(pContext);
                      l.pNames->push_back(szName);
                      l.pGuids->push_back(*pGuid);
                      return TRUE;
                  },
                  &cList, DPCONNECTION_DIRECTPLAY),
              DP_OK);
    EXPECT_EQ(aNames, (std::vector<std::string>{"TCP/IP", "IPX", "Modem", "Serial"}));
    GUID guidIpx = DPSPGUID_IPX;
    DPCOMPOUNDADDRESSELEMENT e = {DPAID_ServiceProvider, sizeof(GUID), &guidIpx};
    IDirectPlayLobby3A* pLobby = nullptr;
    DirectPlayLobbyCreateA(&pLobby);
    BYTE aAddress[128];
    DWORD nSize = sizeof(aAddress);
    ASSERT_EQ(pLobby->CreateCompoundAddress(&e, 1, aAddress, &nSize), DP_OK);
    pLobby->Release();
    // IPX is listed by name, but an address naming it as provider is refused when it is put to
    // use.
    EXPECT_EQ(p->InitializeConnection(aAddress, 0), DPERR_UNAVAILABLE);
}

TEST_F(SessionTest, CompoundAddressesReadBackAndRefuseBrokenOnes) {
    std::vector<BYTE> a = Address("host.example", 2345);
    IDirectPlayLobby3A* pLobby = nullptr;
    DirectPlayLobbyCreateA(&pLobby);
    std::vector<std::pair<GUID, std::string>> aSeen;
    auto Collect = [](const GUID& g, DWORD n, const void* pData, void* pContext) -> BOOL {
        static_cast<std::vector<std::pair<GUID, std::string>>*>(pContext)->emplace_back(
            g, std::string(static_cast<const char*>(pData), n));
        return TRUE;
    };
    ASSERT_EQ(pLobby->EnumAddress(Collect, a.data(), static_cast<DWORD>(a.size()), &aSeen), DP_OK);
    // The provider, the host name and the port, in the order Address put them in.
    ASSERT_EQ(aSeen.size(), 3u);
    EXPECT_TRUE(aSeen[1].first == DPAID_INet);
    // "host.example" has 12 characters and the stored data includes the terminating zero, hence
    // 13. Giving the length explicitly keeps that zero in the expected string.
    EXPECT_EQ(aSeen[1].second, std::string("host.example", 13));
    // A size that differs from the one the address holds, or an element that
    // runs past the end, is refused before any callback.
    aSeen.clear();
    EXPECT_EQ(pLobby->EnumAddress(Collect, a.data(), static_cast<DWORD>(a.size() - 1), &aSeen), DPERR_INVALIDPARAMS);
    std::vector<BYTE> aBroken = a;
    DWORD nHuge = 0x7FFFFFFF;
    // The 16 steps over an element's GUID to the length stored after it. The new length claims far
    // more bytes than the buffer holds, while the total size stays right, so only the check of the
    // element itself can catch it.
    memcpy(aBroken.data() + 24 + 16, &nHuge, 4);
    EXPECT_EQ(pLobby->EnumAddress(Collect, aBroken.data(), static_cast<DWORD>(aBroken.size()), &aSeen),
              DPERR_INVALIDPARAMS);
    EXPECT_TRUE(aSeen.empty());
    pLobby->Release();
}

TEST_F(SessionTest, JoinPlayersMessagesAndLeaving) {
    IDirectPlay4A* pHost = Host("Keep", "secret", 4);
    DPID nHostPlayer = Player(pHost, "Ann", DPPLAYER_SERVERPLAYER);
    IDirectPlay4A* pJoiner = Joiner();

    auto tStart = std::chrono::steady_clock::now();
    SFound f = List(pJoiner, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_PASSWORDREQUIRED);
    // The enumeration is given 3000 ms, but must end sooner once the host has answered.
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(3));
    ASSERT_EQ(f.aSessions.size(), 1u);
    EXPECT_STREQ(f.aSessions[0].szSessionName, "Keep");
    EXPECT_TRUE(f.aSessions[0].dwFlags & DPSESSION_PASSWORDREQUIRED);
    EXPECT_EQ(f.aSessions[0].dwCurrentPlayers, 1u);
    // The listing says that a password is needed, never what it is.
    EXPECT_EQ(f.aSessions[0].szPassword[0], '\0');
    // A session with a password is not listed to those who did not ask.
    EXPECT_TRUE(List(pJoiner, DPENUMSESSIONS_AVAILABLE).aSessions.empty());

    // A refused join must leave the object able to try again, as the next line does with the same
    // object and description.
    EXPECT_EQ(Join(pJoiner, f.aSessions[0], "wrong"), DPERR_INVALIDPASSWORD);
    ASSERT_EQ(Join(pJoiner, f.aSessions[0], "secret"), DP_OK);
    DPID nJoinerPlayer = Player(pJoiner, "Bo");
    EXPECT_NE(nJoinerPlayer, nHostPlayer);

    SMessage m;
    // The filter takes the first creation message of any player. That it names the joiner's player
    // shows that the host received none for its own, which was made earlier.
    ASSERT_TRUE(WaitForMessage(pHost, m, [](const SMessage& x) { return IsSystem(x, DPSYS_CREATEPLAYERORGROUP); }));
    // Points into m.aData, so it has to be read before m is filled again by the next wait.
    const DPMSG_PLAYERORGROUP* pCreated = reinterpret_cast<const DPMSG_PLAYERORGROUP*>(m.aData.data());
    EXPECT_EQ(pCreated->dpId, nJoinerPlayer);
    EXPECT_STREQ(pCreated->szShortName, "Bo");

    // The joiner sees both players, the host's marked as such.
    std::vector<std::pair<DPID, DWORD>> aPlayers;
    // Run on the joiner's side, so the roster must have travelled from the host. The host's player
    // comes first and carries the server flag; the joiner's own has no flags.
    ASSERT_EQ(pJoiner->EnumPlayers(
                  nullptr,
                  [](DPID nId, DWORD, const DPNAME*, DWORD nFlags, void* pContext) -> BOOL {
                      static_cast<std::vector<std::pair<DPID, DWORD>>*>(pContext)->emplace_back(nId, nFlags);
                      return TRUE;
                  },
                  &aPlayers, 0),
              DP_OK);
    ASSERT_EQ(aPlayers.size(), 2u);
    EXPECT_EQ(aPlayers[0], std::make_pair(nHostPlayer, static_cast<DWORD>(DPENUMPLAYERS_SERVERPLAYER)));
    EXPECT_EQ(aPlayers[1], std::make_pair(nJoinerPlayer, 0u));

    const char szHello[] = "hello";
    // Sends 6 bytes, the terminating zero included, so the received data can be compared as a
    // string. The answer below sends 3 bytes without a zero, so only its size is checked.
    ASSERT_EQ(pJoiner->Send(nJoinerPlayer, nHostPlayer, 0, szHello, sizeof(szHello)), DP_OK);
    ASSERT_TRUE(WaitForMessage(pHost, m, [](const SMessage& x) { return x.nFrom != DPID_SYSMSG; }));
    EXPECT_EQ(m.nFrom, nJoinerPlayer);
    EXPECT_EQ(m.nTo, nHostPlayer);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.aData.data()), "hello");
    ASSERT_EQ(pHost->Send(nHostPlayer, nJoinerPlayer, 0, szHello, 3), DP_OK);
    ASSERT_TRUE(WaitForMessage(pJoiner, m, [](const SMessage& x) { return x.nFrom != DPID_SYSMSG; }));
    EXPECT_EQ(m.nFrom, nHostPlayer);
    EXPECT_EQ(m.aData.size(), 3u);
    // A process can only speak for its own players.
    EXPECT_EQ(pJoiner->Send(nHostPlayer, nJoinerPlayer, 0, szHello, 3), DPERR_INVALIDPLAYER);

    // A goodbye: the host hears of the player's departure at once.
    ASSERT_EQ(pJoiner->DestroyPlayer(nJoinerPlayer), DP_OK);
    // Destroying the player before closing is what makes this a goodbye. The test about unsettled
    // seats closes without it and takes another path.
    ASSERT_EQ(pJoiner->Close(), DP_OK);
    ASSERT_TRUE(WaitForMessage(pHost, m, [](const SMessage& x) { return IsSystem(x, DPSYS_DESTROYPLAYERORGROUP); }));
    const DPMSG_PLAYERORGROUP* pGone = reinterpret_cast<const DPMSG_PLAYERORGROUP*>(m.aData.data());
    EXPECT_EQ(pGone->dpId, nJoinerPlayer);
    // The message still carries the name although the player has already left the session.
    EXPECT_STREQ(pGone->szShortName, "Bo");
}

// The event a local player is created with wakes its reader: it is set when
// a system message or a player's message comes in, and stays clear while
// nothing does.
TEST_F(SessionTest, TheEventALocalPlayerIsCreatedWithIsSetWhenAMessageComesIn) {
    IDirectPlay4A* pHost = Host("Keep", "", 4);
    // Both events reset themselves and start clear, so each successful wait uses up the signal and
    // a later wait needs a new message.
    HANDLE hHostEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE hJoinerEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DPNAME cAnn = {sizeof(DPNAME), 0, const_cast<char*>("Ann"), nullptr};
    DPID nHostPlayer = 0;
    ASSERT_EQ(pHost->CreatePlayer(&nHostPlayer, &cAnn, hHostEvent, nullptr, 0, DPPLAYER_SERVERPLAYER), DP_OK);
    IDirectPlay4A* pJoiner = Joiner();
    SFound f = List(pJoiner, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f.aSessions.size(), 1u);
    ASSERT_EQ(Join(pJoiner, f.aSessions[0], ""), DP_OK);
    DPNAME cBo = {sizeof(DPNAME), 0, const_cast<char*>("Bo"), nullptr};
    DPID nJoinerPlayer = 0;
    ASSERT_EQ(pJoiner->CreatePlayer(&nJoinerPlayer, &cBo, hJoinerEvent, nullptr, 0, 0), DP_OK);

    // The joiner's player reaches the host's roster as a system message.
    EXPECT_EQ(WaitForSingleObject(hHostEvent, 10000), WAIT_OBJECT_0) << "the new player's system message";
    SMessage m;
    ASSERT_TRUE(WaitForMessage(pHost, m, [](const SMessage& x) { return IsSystem(x, DPSYS_CREATEPLAYERORGROUP); }));
    // The queues are emptied first and the events cleared after, so that no earlier message can
    // account for a signal in the checks below. Waits of 0 ms clear an event if it is set and do
    // not block if it is not.
    while (ReceiveOne(pHost, m)) {
    }
    while (ReceiveOne(pJoiner, m)) {
    }
    WaitForSingleObject(hHostEvent, 0);
    WaitForSingleObject(hJoinerEvent, 0);
    EXPECT_EQ(WaitForSingleObject(hHostEvent, 50), static_cast<DWORD>(WAIT_TIMEOUT)) << "nothing came";

    const char szHello[] = "hello";
    // Goes once in each direction: each player's event must be set by a message from the other
    // process's side of the session.
    for (auto [pFrom, nFrom, nTo, hEvent, szWhat] :
         {std::make_tuple(pJoiner, nJoinerPlayer, nHostPlayer, hHostEvent, "the host"),
          std::make_tuple(pHost, nHostPlayer, nJoinerPlayer, hJoinerEvent, "the joiner")}) {
        SCOPED_TRACE(szWhat);
        ASSERT_EQ(pFrom->Send(nFrom, nTo, 0, szHello, sizeof(szHello)), DP_OK);
        EXPECT_EQ(WaitForSingleObject(hEvent, 10000), WAIT_OBJECT_0);
    }
    // The objects hold the event handles and may still signal them, so they are released before
    // the handles are closed. Clearing the list keeps TearDown from releasing them again.
    for (IDirectPlay4A* p : m_aObjects) p->Release();
    m_aObjects.clear();
    CloseHandle(hHostEvent);
    CloseHandle(hJoinerEvent);
}

TEST_F(SessionTest, AFullSessionOrOneClosedToJoinsRefusesJoiners) {
    IDirectPlay4A* pHost = Host("Full", "", 2);
    Player(pHost, "Ann", DPPLAYER_SERVERPLAYER);
    IDirectPlay4A* pFirst = Joiner();
    SFound f = List(pFirst, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f.aSessions.size(), 1u);
    IDirectPlay4A* pSecond = Joiner();
    // Both joiners list while a seat is still free, because the second needs a description to join
    // with after the session has filled up.
    SFound f2 = List(pSecond, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f2.aSessions.size(), 1u);
    ASSERT_EQ(Join(pFirst, f.aSessions[0], ""), DP_OK);
    Player(pFirst, "Bo");
    // Ann and Bo take both of the 2 seats, so the third player is turned away at the join and not
    // only later when creating a player.
    EXPECT_EQ(Join(pSecond, f2.aSessions[0], ""), DPERR_NONEWPLAYERS);
    // A listing of available sessions leaves the full one out.
    EXPECT_TRUE(List(pSecond, DPENUMSESSIONS_AVAILABLE).aSessions.empty());
    EXPECT_EQ(List(pSecond, 0).aSessions.size(), 1u);

    DPSESSIONDESC2 d = {};
    DWORD nSize = sizeof(d);
    // The description is read, changed and written back whole, so the fields not touched here keep
    // their values.
    ASSERT_EQ(pHost->GetSessionDesc(&d, &nSize), DP_OK);
    // Six seats leave plenty of room, so the next refusal can only come from the flag that
    // disables joins.
    d.dwMaxPlayers = 6;
    d.dwFlags |= DPSESSION_JOINDISABLED;
    ASSERT_EQ(pHost->SetSessionDesc(&d, 0), DP_OK);
    EXPECT_EQ(Join(pSecond, f2.aSessions[0], ""), DPERR_NONEWPLAYERS);
    d.dwFlags &= ~static_cast<DWORD>(DPSESSION_JOINDISABLED);
    ASSERT_EQ(pHost->SetSessionDesc(&d, 0), DP_OK);
    // After two refusals the same object and the old description still work once joins are open
    // again.
    EXPECT_EQ(Join(pSecond, f2.aSessions[0], ""), DP_OK);
}

TEST_F(SessionTest, TheHostsEndIsTheSessionsLoss) {
    IDirectPlay4A* pHost = Host("Brief", "", 4);
    Player(pHost, "Ann", DPPLAYER_SERVERPLAYER);
    IDirectPlay4A* pJoiner = Joiner();
    SFound f = List(pJoiner, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f.aSessions.size(), 1u);
    ASSERT_EQ(Join(pJoiner, f.aSessions[0], ""), DP_OK);
    Player(pJoiner, "Bo");
    pHost->Release();
    // The host was the first object made, so it is the first entry. It has been released above and
    // must not be released again by TearDown.
    m_aObjects.erase(m_aObjects.begin());
    SMessage m;
    ASSERT_TRUE(WaitForMessage(pJoiner, m, [](const SMessage& x) { return IsSystem(x, DPSYS_SESSIONLOST); }));
    DWORD nSize = 0;
    // Once the loss is reported the description is gone too: the size query fails with no
    // connection instead of asking for a larger buffer.
    EXPECT_EQ(pJoiner->GetSessionDesc(nullptr, &nSize), DPERR_NOCONNECTION);
}

// A raw connection to the host that speaks the control protocol by hand.
class CRawJoiner {
public:
    // Connects at once and keeps the outcome for the test to assert on, as a constructor cannot
    // use ASSERT.
    explicit CRawJoiner(WORD nPort) {
        m_nSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(nPort);
        // Limits each receive to 5 seconds, so a host that stays silent fails the test instead of
        // hanging it.
        timeval t = {5, 0};
        setsockopt(m_nSocket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof(t));
        m_bConnected = connect(m_nSocket, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~CRawJoiner() { close(m_nSocket); }
    bool Connected() const { return m_bConnected; }
    // Sends bytes unchecked, which lets a test write messages that the encoder would not produce.
    // With MSG_NOSIGNAL, writing to a connection the host has closed gives an error and not a
    // signal that would end the test program.
    void Write(const std::vector<BYTE>& a) { EXPECT_EQ(send(m_nSocket, a.data(), a.size(), MSG_NOSIGNAL), a.size()); }
    void Send(const SWireControl& m) {
        std::vector<BYTE> a;
        WireEncodeControl(m, a);
        Write(a);
    }
    // The next whole message but the roster's and description's news, or
    // type 0 when the host closed or said nothing.
    SWireControl Next() {
        SWireControl m;
        for (;;) {
            size_t nTaken = 0;
            // Tries the bytes already held before reading more, since one receive may bring
            // several messages or only part of one.
            int r = WireDecodeControl(m_aIn.data(), m_aIn.size(), m, nTaken);
            if (r == WIRE_PARSE_OK) {
                // Removes just the bytes of this message; what follows it stays for the next call.
                m_aIn.erase(m_aIn.begin(), m_aIn.begin() + static_cast<std::ptrdiff_t>(nTaken));
                // The host may send this news at any moment, so returning it would make the order
                // of the answers unpredictable for a test.
                if (m.nType == WIRE_SESSIONDESC || m.nType == WIRE_ADDPLAYER || m.nType == WIRE_REMOVEPLAYER) continue;
                return m;
            }
            BYTE a[512];
            ssize_t n = recv(m_nSocket, a, sizeof(a), 0);
            if (n <= 0 || r == WIRE_PARSE_BAD) return SWireControl();
            m_aIn.insert(m_aIn.end(), a, a + n);
        }
    }
    // Whether the host ends the connection (after what it still had to say).
    bool Closed() {
        BYTE a[512];
        for (;;) {
            ssize_t n = recv(m_nSocket, a, sizeof(a), 0);
            if (n <= 0) return n == 0;
        }
    }

private:
    int m_nSocket;
    bool m_bConnected;
    // Bytes received but not yet decoded, kept between calls to Next.
    std::vector<BYTE> m_aIn;
};

TEST_F(SessionTest, AJoinerSpeaksOnlyForItsOwnPlayer) {
    IDirectPlay4A* pHost = Host("Guarded", "", 6);
    DPID nHostPlayer = Player(pHost, "Ann", DPPLAYER_SERVERPLAYER);
    IDirectPlay4A* pHonest = Joiner();
    SFound f = List(pHonest, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f.aSessions.size(), 1u);
    ASSERT_EQ(Join(pHonest, f.aSessions[0], ""), DP_OK);
    DPID nHonest = Player(pHonest, "Bo");

    CRawJoiner r(m_nPort);
    ASSERT_TRUE(r.Connected());
    // The host speaks first: its challenge comes before the joiner has sent anything.
    SWireControl cChallenge = r.Next();
    ASSERT_EQ(cChallenge.nType, WIRE_CHALLENGE);
    SWireControl cJoin;
    cJoin.nType = WIRE_JOIN;
    // The instance id comes from the honest joiner's listing, since this connection never makes
    // one of its own.
    cJoin.guidInstance = f.aSessions[0].guidInstance;
    cJoin.nPort = 9;
    r.Send(cJoin);
    ASSERT_EQ(r.Next().nType, WIRE_JOINED);
    // It asks to be the host's player: it is made an ordinary one.
    SWireControl cCreate;
    cCreate.nType = WIRE_CREATEPLAYER;
    cCreate.nFlags = DPPLAYER_SERVERPLAYER;
    cCreate.sName = "Mallory";
    r.Send(cCreate);
    SWireControl cCreated = r.Next();
    ASSERT_EQ(cCreated.nType, WIRE_PLAYERCREATED);
    // The request succeeds, but the server flag it asked for is dropped.
    EXPECT_EQ(cCreated.aPlayers[0].nFlags & DPPLAYER_SERVERPLAYER, 0u);
    // A second player on one connection, or a name in use, is refused.
    cCreate.sName = "Bo";
    r.Send(cCreate);
    EXPECT_EQ(r.Next().nType, WIRE_REFUSED);
    // Destroying the others' players does nothing.
    SWireControl cDestroy;
    cDestroy.nType = WIRE_DESTROYPLAYER;
    // The host sends no answer to these, so the test cannot tell here whether they were ignored.
    // The roster count and the check for departure messages at the end decide it.
    for (DPID nVictim : {nHostPlayer, nHonest}) {
        cDestroy.nId = nVictim;
        r.Send(cDestroy);
    }
    // A message out of the format ends the connection; the player stays
    // until the game drops it.
    r.Write({0, 0, 0, 3, 99, 1, 2});
    EXPECT_TRUE(r.Closed());
    // A player that is not removed leaves nothing to wait for, so the test gives the host a moment
    // to act on the closed connection before it counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int nPlayers = 0;
    pHost->EnumPlayers(
        nullptr, [](DPID, DWORD, const DPNAME*, DWORD, void* p) -> BOOL { return ++*static_cast<int*>(p) > 0; },
        &nPlayers, 0);
    // Ann, Bo and Mallory: neither the destroy requests nor the closed connection has removed
    // anyone.
    EXPECT_EQ(nPlayers, 3);
    // Reads everything the host has queued during the test; none of it may report a departure.
    SMessage m;
    while (ReceiveOne(pHost, m)) EXPECT_FALSE(IsSystem(m, DPSYS_DESTROYPLAYERORGROUP));
}

// Two players that spoke lose their connections without a goodbye: the one
// the game does not count among its own yet gives up its seat within
// seconds, the one it counts stays for the game's silence limit to see.
TEST_F(SessionTest, ASeatNotYetInTheGameGoesWithItsConnection) {
    IDirectPlay4A* pHost = Host("Keep", "", 6);
    DPID nHostPlayer = Player(pHost, "Ann", DPPLAYER_SERVERPLAYER);
    IDirectPlay4A* pIn = Joiner();
    IDirectPlay4A* pOut = Joiner();
    SFound f = List(pIn, DPENUMSESSIONS_AVAILABLE);
    ASSERT_EQ(f.aSessions.size(), 1u);
    ASSERT_EQ(Join(pIn, f.aSessions[0], ""), DP_OK);
    // The second joiner makes its own listing before it joins, although the description it then
    // uses is the one the first joiner found.
    ASSERT_EQ(List(pOut, DPENUMSESSIONS_AVAILABLE).aSessions.size(), 1u);
    ASSERT_EQ(Join(pOut, f.aSessions[0], ""), DP_OK);
    const DPID nIn = Player(pIn, "Bo");
    const DPID nOut = Player(pOut, "Cy");
    SMessage m;
    for (const auto& p : {std::make_pair(pIn, nIn), std::make_pair(pOut, nOut)}) {
        // Each player sends a message and the host must receive it before any connection closes,
        // so both count as players that have spoken.
        ASSERT_EQ(p.first->Send(p.second, nHostPlayer, 0, "hi", 2), DP_OK);
        const DPID nFrom = p.second;
        ASSERT_TRUE(WaitForMessage(pHost, m, [nFrom](const SMessage& x) { return x.nFrom == nFrom; }));
    }
    // Marks only the first joiner's player as settled. That is the one difference between the two
    // when their connections close.
    EXPECT_EQ(pHost->SetPlayerSettled(nIn, TRUE), DP_OK);
    // Only the host tells, and only of the others' players.
    EXPECT_EQ(pHost->SetPlayerSettled(nHostPlayer, TRUE), DPERR_INVALIDPLAYER);
    EXPECT_EQ(pIn->SetPlayerSettled(nOut, TRUE), DPERR_INVALIDPLAYER);
    EXPECT_EQ(pHost->SetPlayerSettled(nOut + 100, TRUE), DPERR_INVALIDPLAYER);

    // Closes without destroying the player first, so the host gets no goodbye. The settled
    // player's connection goes first, which means that if the host dropped it as well, its
    // departure would probably be the first one seen.
    ASSERT_EQ(pIn->Close(), DP_OK);
    ASSERT_EQ(pOut->Close(), DP_OK);
    ASSERT_TRUE(WaitForMessage(pHost, m, [](const SMessage& x) { return IsSystem(x, DPSYS_DESTROYPLAYERORGROUP); }));
    // The first departure the host hears of is the unsettled player's.
    EXPECT_EQ(reinterpret_cast<const DPMSG_PLAYERORGROUP*>(m.aData.data())->dpId, nOut);
    std::vector<DPID> aLeft;
    pHost->EnumPlayers(
        nullptr,
        [](DPID nId, DWORD, const DPNAME*, DWORD, void* p) -> BOOL {
            static_cast<std::vector<DPID>*>(p)->push_back(nId);
            return TRUE;
        },
        &aLeft, 0);
    // The settled player still has its seat although its connection is gone.
    EXPECT_EQ(aLeft, (std::vector<DPID>{nHostPlayer, nIn}));
}

TEST_F(SessionTest, AnOverlongControlMessageEndsTheConnection) {
    // Opens the session only for its port; the fixture keeps the object and releases it.
    Host("Quiet", "", 6);
    CRawJoiner r(m_nPort);
    ASSERT_TRUE(r.Connected());
    ASSERT_EQ(r.Next().nType, WIRE_CHALLENGE);
    // A length beyond any control message is refused at once.
    r.Write({0x7F, 0xFF, 0xFF, 0xFF, 1});
    // Only one byte follows the huge length, so the host has to refuse on the length alone. If it
    // waited for the rest, the receive would time out after 5 seconds and Closed would return
    // false.
    EXPECT_TRUE(r.Closed());
}

// ---- The wire format ----

TEST(SessionWireTest, ControlMessagesReadBack) {
    SWireControl m;
    m.nType = WIRE_JOINED;
    m.nTag = 0xA1B2C3D4;
    m.nPort = 4321;
    m.cDesc.nFlags = DPSESSION_PASSWORDREQUIRED;
    m.cDesc.nMaxPlayers = 6;
    m.cDesc.nCurrentPlayers = 2;
    m.cDesc.sName = "Keep";
    SWirePlayer p;
    p.nId = 0x20;
    p.nFlags = DPPLAYER_SERVERPLAYER;
    p.nAddress = 0x7F000001;
    p.nPort = 5555;
    p.sName = "Ann";
    m.aPlayers = {p, p};
    // Gives the two otherwise equal players different ids, so the check below shows that their
    // order is kept.
    m.aPlayers[1].nId = 0x21;
    std::vector<BYTE> a;
    WireEncodeControl(m, a);
    SWireControl r;
    size_t nTaken = 0;
    ASSERT_EQ(WireDecodeControl(a.data(), a.size(), r, nTaken), WIRE_PARSE_OK);
    // The whole buffer must be used up; a wrong count would make a reader start its next message
    // at the wrong byte.
    EXPECT_EQ(nTaken, a.size());
    EXPECT_EQ(r.nTag, m.nTag);
    EXPECT_EQ(r.nPort, 4321);
    EXPECT_EQ(r.cDesc.sName, "Keep");
    ASSERT_EQ(r.aPlayers.size(), 2u);
    EXPECT_EQ(r.aPlayers[1].nId, 0x21u);
    EXPECT_EQ(r.aPlayers[0].sName, "Ann");
    // Every cut short is "not whole yet", never a message.
    for (size_t n = 0; n < a.size(); n++) {
        EXPECT_EQ(WireDecodeControl(a.data(), n, r, nTaken), WIRE_PARSE_MORE) << n;
    }
}

TEST(SessionWireTest, BrokenControlMessagesAreRefused) {
    struct SCase {
        const char* szWhat;
        std::vector<BYTE> aBytes;
    };
    // A message starts with a 4-byte length, highest byte first, that counts the type byte and the
    // body. A removal needs 1 + 4 = 5 bytes, so a length of 6 has one left over and a length of 3
    // cuts the id short. In the case of the overlong name, the name's length byte says 9 but only
    // 'A' follows.
    const SCase aCases[] = {
        {"length 0", {0, 0, 0, 0}},
        {"length beyond the limit", {0, 0, 0x10, 1, 1}},
        {"unknown type", {0, 0, 0, 1, 77}},
        {"bytes after the body", {0, 0, 0, 6, WIRE_REMOVEPLAYER, 0, 0, 0, 5, 0}},
        {"body short of its fields", {0, 0, 0, 3, WIRE_REMOVEPLAYER, 0, 0}},
        {"name longer than its bytes", {0, 0, 0, 7, WIRE_CREATEPLAYER, 0, 0, 0, 0, 9, 'A'}},
        {"empty name", {0, 0, 0, 6, WIRE_CREATEPLAYER, 0, 0, 0, 0, 0}},
        {"zero inside a name", {0, 0, 0, 8, WIRE_CREATEPLAYER, 0, 0, 0, 0, 2, 'A', 0}},
        {"player id 1", {0, 0, 0, 17, WIRE_ADDPLAYER, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'A'}},
        {"roster of 65", {0, 0, 0, 20, WIRE_JOINED, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65}},
    };
    for (const SCase& c : aCases) {
        SWireControl m;
        size_t nTaken = 0;
        // The answer must be BAD and not MORE: a reader told MORE would keep waiting for bytes
        // that cannot mend the message.
        EXPECT_EQ(WireDecodeControl(c.aBytes.data(), c.aBytes.size(), m, nTaken), WIRE_PARSE_BAD) << c.szWhat;
    }
}

TEST(SessionWireTest, DatagramsAreCheckedByKind) {
    std::vector<BYTE> a;
    WireEncodeEnumRequest(s_guidApp, 77, a);
    SWireDatagram d;
    ASSERT_TRUE(WireDecodeDatagram(a.data(), a.size(), d));
    EXPECT_EQ(d.nKind, WIRE_DGRAM_ENUM_REQUEST);
    EXPECT_EQ(d.nNonce, 77u);
    // A short request could have a host answer more than it was sent.
    EXPECT_FALSE(WireDecodeDatagram(a.data(), 100, d));

    SWireDesc cDesc;
    // 300 characters are more than a description can hold. The encoder cuts the name to
    // DPSESSION_MAX_TEXT - 1, which leaves room for the terminating zero.
    cDesc.sName = std::string(300, 'n');
    WireEncodeEnumReply(5, s_guidApp, cDesc, 1234, a);
    EXPECT_LE(a.size(), static_cast<size_t>(WIRE_ENUM_REQUEST_SIZE));
    ASSERT_TRUE(WireDecodeDatagram(a.data(), a.size(), d));
    EXPECT_EQ(d.cDesc.sName.size(), static_cast<size_t>(DPSESSION_MAX_TEXT - 1));
    // One byte too many is refused as well, so the size must match the content exactly.
    a.push_back(0);
    EXPECT_FALSE(WireDecodeDatagram(a.data(), a.size(), d));

    const BYTE aPayload[3] = {1, 2, 3};
    WireEncodeFrame(9, 0x30, aPayload, 3, a);
    ASSERT_TRUE(WireDecodeDatagram(a.data(), a.size(), d));
    EXPECT_EQ(d.nReceiver, 0x30u);
    EXPECT_EQ(d.nPayloadSize, 3u);
    // A frame with its head but no payload is not accepted, nor is one cut off at 7 bytes.
    EXPECT_FALSE(WireDecodeDatagram(a.data(), WIRE_FRAME_HEAD, d));
    EXPECT_FALSE(WireDecodeDatagram(a.data(), 7, d));
}

}  // namespace
