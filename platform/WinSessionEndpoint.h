// The state behind one session object (IDirectPlay4A): its sockets, its
// service thread, the roster of players, the messages waiting for Receive,
// and what a waiting call waits for. Private to the session sources.
//
// One mutex guards everything here. Calls never run a caller's callback
// while holding it. Only the service thread closes sockets that it may be
// polling: other threads hand them over in m_aClosing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WinSession.h"
#include "WinSessionWire.h"

// A lost control connection's player stays this long before the host
// destroys it, so that the game's own silence limit (25 s) sees it first.
#define SESSION_LOST_GRACE_MS 30000
// A connection that has not joined by then is closed: an honest joiner
// answers the challenge within one round trip.
#define SESSION_JOIN_WAIT_MS 3000
// A player that the game does not count among its own yet (SetPlayerSettled)
// gives up its seat this soon after its connection goes, and one that never
// sent a message of the game (an honest one answers the host's first within
// a round trip) after this long with it open too: a flood of joins that
// never play holds no seat for long, whether or not it says a word.
#define SESSION_SILENT_GRACE_MS 3000
#define SESSION_SILENT_SEAT_MS 10000
// How long a joining or creating call waits for the host.
#define SESSION_ANSWER_WAIT_MS 8000
#define SESSION_CONNECT_WAIT_MS 3000
// Bounds on what a peer can make this process hold.
#define SESSION_MAX_CONNECTIONS 16
// Connections from one address that have not joined yet. A new one past
// that, or past SESSION_MAX_CONNECTIONS, closes the oldest such connection
// of its address (of any address when its own has none): one address can
// never hold the host's slots, and a joiner always gets a connection, even
// one that shares the address of a peer that misbehaves (a loopback test, a
// shared router), as long as the misbehaving peer does not reconnect faster
// than the joiner answers the challenge.
#define SESSION_MAX_UNJOINED_PER_ADDRESS 4
// Connections taken in one turn of the service thread.
#define SESSION_ACCEPTS_A_TURN 32
#define SESSION_MAX_OUTPUT (256 * 1024)
#define SESSION_MAX_INBOX_MESSAGES 8192
#define SESSION_MAX_INBOX_BYTES (8 * 1024 * 1024)
// The provider's default listing time.
#define SESSION_ENUM_DEFAULT_MS 1500
#define SESSION_ENUM_REPEAT_MS 500
// A session not heard of for this long leaves the background listing.
#define SESSION_ENUM_FORGET_MS 5000

struct SSessionPlayer {
    DPID nId = 0;
    DWORD nFlags = 0;
    DWORD nAddress = 0;  // IPv4, host order
    WORD nPort = 0;
    std::string sName;
    bool bLocal = false;   // created by this object
    int nConnection = -1;  // host: the id of the connection that owns it
    bool bLost = false;    // host: its connection went away without a goodbye
    ULONGLONG nLostAt = 0;
    bool bSpoke = false;  // host: a message of the game came from it
    // Host: the game counts it among its players (SetPlayerSettled).
    bool bSettled = false;
    ULONGLONG nCreatedAt = 0;
};

struct SSessionConnection {
    int nId = 0;
    int nSocket = -1;
    DWORD nAddress = 0;  // the peer's IPv4 address, host order
    WORD nUdpPort = 0;   // host: the joiner's UDP port
    bool bJoined = false;
    DPID nPlayer = 0;  // host: the player this connection created
    BYTE aNonce[WIRE_NONCE_SIZE] = {};
    ULONGLONG nOpenedAt = 0;
    std::vector<BYTE> aIn;
    std::vector<BYTE> aOut;
    // Closing: the output is sent, then the connection is shut and drained.
    bool bClosing = false;
    bool bShutDown = false;
    ULONGLONG nCloseBy = 0;
};

struct SSessionMessage {
    DPID nFrom = 0;
    DPID nTo = 0;
    std::vector<BYTE> aData;
};

struct SSessionSeen {
    DWORD nAddress = 0;
    WORD nPort = 0;
    GUID guidInstance = {};
    SWireDesc cDesc;
    ULONGLONG nSeenAt = 0;
};

struct SHeldDatagram {
    ULONGLONG nDue = 0;
    DWORD nAddress = 0;
    WORD nPort = 0;
    std::vector<BYTE> aBytes;
};

struct CSessionEndpoint {
    enum EState { STATE_UNBOUND, STATE_BOUND, STATE_HOSTING, STATE_JOINED, STATE_LOST };

    CSessionEndpoint();
    ~CSessionEndpoint();

    std::atomic<int> m_nRefs;
    std::mutex m_mutex;
    std::condition_variable m_cvChanged;

    EState m_nState;
    GUID m_guidProvider;
    std::string m_sAddress;  // INet element of the bound address
    WORD m_nPort;            // its port element, or the default

    // Sockets. m_nUdp sends and receives the players' messages and the
    // listings; the host's is bound to its port.
    int m_nUdp;
    WORD m_nUdpPort;
    int m_nListener;
    int m_aWake[2];
    std::vector<int> m_aClosing;
    std::vector<SSessionConnection> m_aConnections;
    int m_nNextConnection;

    // The session.
    GUID m_guidApplication;
    GUID m_guidInstance;
    DWORD m_nTag;
    SWireDesc m_cDesc;
    std::string m_sPassword;  // host only; never sent
    // Host: the game has told which players are in it (SetPlayerSettled).
    bool m_bGameSettles = false;
    DWORD m_nHostAddress;     // joined: the host, host order
    WORD m_nHostUdpPort;
    std::vector<SSessionPlayer> m_aPlayers;
    DPID m_nNextId;

    std::deque<SSessionMessage> m_lInbox;
    size_t m_nInboxBytes;
    bool m_bInboxFullLogged;
    // Set whenever a message joins the inbox, so that the reader can sleep
    // until one comes (the event a local player was created with; the
    // creator keeps it open while this object lives).
    HANDLE m_hReceiveEvent = nullptr;

    // What a waiting call waits for.
    bool m_bJoinAnswered;
    HRESULT m_nJoinResult;
    std::string m_sJoinPassword;
    bool m_bCreateAnswered;
    HRESULT m_nCreateResult;
    DPID m_nCreatedId;

    // Listing.
    DWORD m_nEnumNonce;
    bool m_bEnumAsync;
    ULONGLONG m_nEnumNextSend;
    std::vector<std::pair<DWORD, WORD>> m_aEnumTargets;
    std::vector<SSessionSeen> m_aSeen;

    // Faults for tests, and counts.
    bool m_bFaults;
    DPLINKFAULTS m_cFaults;
    DWORD m_nFaultState;
    std::vector<SHeldDatagram> m_aHeld;
    DPLINKSTATS m_cStats;

    std::thread m_cService;
    bool m_bStop;

    // ---- Under the mutex ----
    void Wake();
    void StartService();
    void StopService();
    bool EnsureUdp(WORD nPort, bool bExact);
    void CloseSocketLater(int& nSocket);
    void ResetSession();
    SSessionPlayer* FindPlayer(DPID nId);
    SSessionPlayer* FindPlayerByAddress(DWORD nAddress, WORD nPort);
    SSessionConnection* FindConnection(int nId);
    void QueueMessage(DPID nFrom, DPID nTo, const void* pData, size_t nSize);
    void QueuePlayerMessage(DWORD nType, const SSessionPlayer& cPlayer);
    void SendControl(SSessionConnection& cConnection, const SWireControl& cMessage);
    void Broadcast(const SWireControl& cMessage, int nExceptConnection);
    void BroadcastDesc();
    SWirePlayer WireEntry(const SSessionPlayer& cPlayer) const;
    void FillDesc(DPSESSIONDESC2& cDesc) const;
    void RemovePlayer(DPID nId, bool bTellLocal);
    // Host: whether the player is in the game: as the game says once it has
    // said so of any player, else once it spoke. Only such a player keeps
    // its seat for a while after its connection goes, for the game's own
    // silence limit to see first.
    bool CountsAsInGame(const SSessionPlayer& p) const;
    // Host: whether a player the game does not count yet has held its seat
    // too long: past its lost connection's short grace, or, never having
    // spoken, past the time a join has to speak.
    bool IsSilentSeatDue(const SSessionPlayer& p, ULONGLONG nNow) const;
    // Host: removes the players of the address (0: of any) that the game
    // does not count and whose connection is gone, or that never spoke and
    // had a join's time to speak.
    void FreeSilentSeats(DWORD nAddress);
    void DropSilentPlayer(DPID nId, int nConnection);
    void SendDatagram(DWORD nAddress, WORD nPort, const std::vector<BYTE>& aBytes);
    DWORD NextFaultRoll();

    // ---- The service thread ----
    void ServiceLoop();
    void ServiceDatagrams();
    void ServiceAccept();
    bool MakeRoomFor(DWORD nAddress);
    void ServiceConnection(SSessionConnection& cConnection, short nEvents);
    void HandleControl(SSessionConnection& cConnection, const SWireControl& cMessage);
    void HandleHostControl(SSessionConnection& cConnection, const SWireControl& cMessage);
    void HandleJoinerControl(SSessionConnection& cConnection, const SWireControl& cMessage);
    void ConnectionLost(SSessionConnection& cConnection);
    void ServiceTimers(ULONGLONG nNow);
    void DropClosedConnections();
};

// Milliseconds of a monotonic clock.
ULONGLONG SessionNow();

// Sockets (IPv4, non-blocking, closed on exec). Each answers -1 on failure.
// A port of 0 takes any free one; the bound port is handed back.
int SessionOpenUdp(WORD nPort, WORD& nBound);
int SessionOpenListener(WORD nPort, WORD& nBound);
// Connects within the time given.
int SessionConnect(DWORD nAddress, WORD nPort, DWORD nTimeoutMs);
void SessionCloseSocket(int nSocket);
// A host name or dotted address to an address in host order.
bool SessionResolve(const std::string& sHost, DWORD& nAddress);
std::string SessionAddressText(DWORD nAddress);
