// What the network object's tests share: an application that records what
// the network object tells it, a clock the tests can move on, frames and
// copies built as a peer builds them, and sessions over loopback between
// network objects and bare session objects that a test drives by hand.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TkTalvik.h"
#include "net/TkNetwork.h"

// Records the calls of the network objects into the application. The
// notice texts are fixed so that the notices can be checked byte by byte.
class CNetTestApp : public CTalvik {
public:
    CNetTestApp() : m_nPort(0), m_nLost(0), m_nClosed(0) { g_pTalvik = this; }
    void NetworkThreadLoop() override { RunNetworkLoop(); }
    void ResourceThreadLoop() override { RunResourceLoop(); }
    void TimerThreadLoop() override { RunTimerLoop(); }
    void SoundThreadLoop() override { RunSoundLoop(); }

    WORD GetMultiplayerPort() override { return m_nPort; }
    void OnSessionReset(CString& sJoin, CString& sKick, CString& sLeave) override {
        sJoin = "joined";
        sKick = "was dropped";
        sLeave = "left";
    }
    void OnSessionLost() override { m_nLost++; }
    void OnSessionClose() override { m_nClosed++; }
    void OnMultiplayerJoin(DWORD /*nId*/, const CString& sName) override { Record("join " + std::string(sName)); }
    void OnMultiplayerPlayerVisible(DWORD nId) override { Record("visible " + std::to_string(nId)); }
    void OnMultiplayerLeave(DWORD /*nId*/, const CString& sName) override { Record("leave " + std::string(sName)); }
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) override { return nSize >= 3 && pData[0] == 0xFF; }

    void Record(const std::string& s) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aEvents.push_back(s);
    }
    bool Saw(const std::string& s) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& e : m_aEvents) {
            if (e == s) return true;
        }
        return false;
    }

    std::atomic<WORD> m_nPort;
    std::atomic<int> m_nLost;
    std::atomic<int> m_nClosed;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_aEvents;
};

// The network objects' clock in these tests: the system's, plus a jump the
// test makes to let long silences pass at once.
inline std::atomic<ULONGLONG>& TestClockJump() {
    static std::atomic<ULONGLONG> s_nJump{0};
    return s_nJump;
}
inline ULONGLONG TestClock() {
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count()) +
           TestClockJump();
}

// ---- Copies and frames as a peer writes them ----

inline std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// Bytes that do not compress, from the game's generator.
inline std::vector<BYTE> Noise(size_t n, unsigned nSeed) {
    std::vector<BYTE> a(n);
    DWORD nState = nSeed;
    for (BYTE& b : a) {
        nState = nState * 214013u + 2531011u;
        b = static_cast<BYTE>(nState >> 16);
    }
    return a;
}

// A "JM" copy with any fragment count, 0 included.
inline std::vector<BYTE> CopyJM(const std::vector<BYTE>& aData, WORD nCount, BYTE bCompressed = 0) {
    std::vector<BYTE> a =
        CNetwork::CreateCopyMessage(aData.data(), static_cast<DWORD>(aData.size()), bCompressed, TRUE, 1);
    a[12] = static_cast<BYTE>(nCount);
    a[13] = static_cast<BYTE>(nCount >> 8);
    return a;
}
inline std::vector<BYTE> CopyJB(const std::vector<BYTE>& aData) {
    return CNetwork::CreateCopyMessage(aData.data(), static_cast<DWORD>(aData.size()), 0, TRUE, 0);
}

// A frame with its head written and its checksum, from any copies joined.
inline std::vector<BYTE> MakeFrame(CNetwork& net, int nKind, WORD nSequence, WORD nAck,
                                   std::vector<BYTE> aBody = std::vector<BYTE>()) {
    if (aBody.size() < 10) aBody.resize(10, 0);
    aBody[0] = static_cast<BYTE>(nKind);
    aBody[1] = static_cast<BYTE>(nSequence >> 8);
    aBody[2] = static_cast<BYTE>(nSequence);
    aBody[3] = static_cast<BYTE>(nAck >> 8);
    aBody[4] = static_cast<BYTE>(nAck);
    net.UpdateChecksum(aBody.data(), static_cast<DWORD>(aBody.size()));
    return aBody;
}

inline std::vector<BYTE> Join(std::vector<std::vector<BYTE>> aParts) {
    std::vector<BYTE> a;
    for (const std::vector<BYTE>& p : aParts) a.insert(a.end(), p.begin(), p.end());
    return a;
}

// A message fetched from a network object.
struct SFetched {
    int nSlot = -2;
    std::vector<BYTE> aData;
};

inline bool FetchOne(CNetwork& net, SFetched& f) {
    int nSlot = -2, nLocal = -2;
    DWORD nLength = 0;
    BYTE* p = net.FetchMessage(nSlot, nLocal, nLength);
    if (p == nullptr) return false;
    f.nSlot = nSlot;
    f.aData.assign(p, p + nLength);
    delete[] p;
    return true;
}

// ---- A session without sockets ----

// A network object hosting a session of its own, this machine's player "Me"
// (HOST_ALONE_LOCAL) and one peer "Peer" (HOST_ALONE_PEER), without sockets:
// a test hands it frames as the receive pass would.
const DWORD HOST_ALONE_LOCAL = 50;
const DWORD HOST_ALONE_PEER = 60;

class HostAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        net.m_bSessionOpen = TRUE;
        net.m_bSessionHosting = TRUE;
        net.ResetPlayers();
        net.m_idLocalPlayer = HOST_ALONE_LOCAL;
        ASSERT_TRUE(net.AddPlayer(HOST_ALONE_LOCAL, "Me", TRUE, TRUE));
        ASSERT_TRUE(net.AddPlayer(HOST_ALONE_PEER, "Peer", FALSE, TRUE));
    }

    CNetTestApp app;
    CNetwork& net = app.cNetwork;
};

// ---- Waiting ----

// Runs the step of each network object until the condition holds or a
// generous time has passed.
inline bool StepUntil(std::vector<CNetwork*> aNets, const std::function<bool()>& fn, int nMs = 15000) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        for (CNetwork* p : aNets) p->AsynchronousUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fn();
}

// ---- Sessions over loopback ----

inline WORD PickPort() {
    static std::mt19937 s_cPick(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^ 0x5bd1e995));
    return static_cast<WORD>(20000 + s_cPick() % 30000);
}

// Hosts a session on a free port with the network object, its player named
// "Host"; the port is the application's multiplayer port from then on.
inline bool HostNetwork(CNetTestApp& app, CNetwork& net, const char* szPassword = nullptr) {
    for (int nTry = 0; nTry < 50; nTry++) {
        app.m_nPort = PickPort();
        if (!net.EnumerateServiceProviders() || !net.SelectServiceProvider(1)) return false;
        net.SetIPAddress("");
        if (!net.InitializeConnection(TRUE)) return false;
        net.SetSessionName("Test");
        if (szPassword != nullptr) net.SetSessionPassword(szPassword);
        if (!net.HostSession()) continue;
        net.SetPlayerName("Host");
        int nError = -1;
        return net.CreatePlayer(nError) == TRUE;
    }
    return false;
}

// Lists the sessions at the application's port and joins the first.
inline bool JoinNetwork(CNetwork& net, const char* szName, const char* szPassword, int& nError) {
    if (!net.EnumerateServiceProviders() || !net.SelectServiceProvider(1)) return false;
    net.SetIPAddress("127.0.0.1");
    if (!net.InitializeConnection(FALSE) || !net.EnumerateSessions(FALSE, FALSE) || !net.SelectSession(0)) {
        return false;
    }
    if (szPassword != nullptr) net.SetSessionPassword(szPassword);
    if (!net.JoinSession(nError)) return false;
    net.SetPlayerName(szName);
    return net.CreatePlayer(nError) == TRUE;
}

// A bare session object standing in for a peer whose frames a test writes
// and reads itself.
class CRawPeer {
public:
    CRawPeer() : m_p(nullptr), m_nId(0) { DirectPlayCreate(nullptr, &m_p); }
    ~CRawPeer() {
        if (m_p != nullptr) m_p->Release();
    }
    IDirectPlay4A* Get() { return m_p; }
    DPID Id() const { return m_nId; }

    bool Initialize(const char* szHost, WORD nPort) {
        DPCOMPOUNDADDRESSELEMENT a[3] = {{DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_TCPIP},
                                         {DPAID_INet, static_cast<DWORD>(strlen(szHost) + 1), szHost},
                                         {DPAID_INetPort, 2, &nPort}};
        IDirectPlayLobby3A* pLobby = nullptr;
        DirectPlayLobbyCreateA(&pLobby);
        DWORD nSize = 0;
        pLobby->CreateCompoundAddress(a, 3, nullptr, &nSize);
        std::vector<BYTE> aAddress(nSize);
        pLobby->CreateCompoundAddress(a, 3, aAddress.data(), &nSize);
        pLobby->Release();
        return m_p->InitializeConnection(aAddress.data(), 0) == DP_OK;
    }

    // Joins the session at the port as the named player.
    bool JoinAt(WORD nPort, const char* szName) {
        if (!Initialize("127.0.0.1", nPort)) return false;
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof(d);
        GUID guidFound = {};
        bool bFound = false;
        struct SFind {
            GUID* pGuid;
            bool* pFound;
        } cFind = {&guidFound, &bFound};
        m_p->EnumSessions(
            &d, 3000,
            [](const DPSESSIONDESC2* pDesc, DWORD*, DWORD dwFlags, void* pContext) -> BOOL {
                if (dwFlags & DPESC_TIMEDOUT) return FALSE;
                SFind& f = *static_cast<SFind*>(pContext);
                *f.pGuid = pDesc->guidInstance;
                *f.pFound = true;
                return FALSE;
            },
            &cFind, DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_PASSWORDREQUIRED);
        if (!bFound) return false;
        d.guidInstance = guidFound;
        if (m_p->Open(&d, DPOPEN_JOIN) != DP_OK) return false;
        return CreatePlayer(szName, 0);
    }

    // Hosts a session on a free port as the named player; the port is given
    // back.
    bool HostAnywhere(const char* szName, WORD& nPort) {
        for (int nTry = 0; nTry < 50; nTry++) {
            nPort = PickPort();
            if (!Initialize("", nPort)) return false;
            DPSESSIONDESC2 d = {};
            d.dwSize = sizeof(d);
            d.dwMaxPlayers = 6;
            strcpy(d.szSessionName, "Raw");
            if (m_p->Open(&d, DPOPEN_CREATE) == DP_OK) return CreatePlayer(szName, DPPLAYER_SERVERPLAYER);
        }
        return false;
    }

    bool CreatePlayer(const char* szName, DWORD nFlags) {
        DPNAME n = {sizeof(DPNAME), 0, szName, nullptr};
        DPID nId = 0;
        if (m_p->CreatePlayer(&nId, &n, nullptr, nullptr, 0, nFlags) != DP_OK) return false;
        m_nId = nId;
        return true;
    }

    void Send(DPID nTo, const std::vector<BYTE>& aFrame) {
        m_p->Send(m_nId, nTo, 0, aFrame.data(), static_cast<DWORD>(aFrame.size()));
    }

    // The next frame from a player (system messages are passed over).
    bool NextFrame(std::vector<BYTE>& aFrame, int nMs = 10000) {
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        do {
            DWORD nSize = 0;
            DPID nFrom = 0, nTo = 0;
            if (m_p->Receive(&nFrom, &nTo, 0, nullptr, &nSize) == DPERR_BUFFERTOOSMALL) {
                aFrame.resize(nSize);
                m_p->Receive(&nFrom, &nTo, 0, aFrame.data(), &nSize);
                if (nFrom != DPID_SYSMSG) return true;
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < tEnd);
        return false;
    }

    // Drops whatever waits.
    void Drain() {
        std::vector<BYTE> a;
        while (NextFrame(a, 0)) {
        }
    }

private:
    IDirectPlay4A* m_p;
    DPID m_nId;
};
