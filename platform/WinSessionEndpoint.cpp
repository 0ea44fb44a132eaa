// The session object's state: the roster, the inbox and the messages that
// keep the joined processes' rosters in step with the host's.
#include "WinSessionEndpoint.h"

#include <cstring>

#include "WinDebug.h"
#include "WinSync.h"

// Keeps the roster and the inbox of one session and tells the joined processes when the roster
// changes. A message goes through QueueMessage into the inbox and sets the receive event; player
// changes reach the local game the same way, as system messages built by QueuePlayerMessage. On a
// host, RemovePlayer also passes the change to the joined connections through Broadcast, followed
// by a fresh description. The roster methods take no lock, so their caller holds m_mutex.
// Construction leaves the sockets at -1 and both answered flags true: nothing is open and no call
// waits.
CSessionEndpoint::CSessionEndpoint()
    : m_nRefs(1),
      m_nState(STATE_UNBOUND),
      m_guidProvider{},
      m_nPort(DPTCPIP_DEFAULT_PORT),
      m_nUdp(-1),
      m_nUdpPort(0),
      m_nListener(-1),
      m_aWake{-1, -1},
      m_nNextConnection(1),
      m_guidApplication{},
      m_guidInstance{},
      m_nTag(0),
      m_nHostAddress(0),
      m_nHostUdpPort(0),
      m_nNextId(0x10),
      m_nInboxBytes(0),
      m_bInboxFullLogged(false),
      m_bJoinAnswered(true),
      m_nJoinResult(DP_OK),
      m_bCreateAnswered(true),
      m_nCreateResult(DP_OK),
      m_nCreatedId(0),
      m_nEnumNonce(0),
      m_bEnumAsync(false),
      m_nEnumNextSend(0),
      m_bFaults(false),
      m_cFaults{},
      m_nFaultState(1),
      m_cStats{},
      m_bStop(false) {}

// The service thread is joined first; after that nothing polls these sockets, so they can be
// closed here directly instead of through m_aClosing.
CSessionEndpoint::~CSessionEndpoint() {
    StopService();
    for (int s : m_aClosing) SessionCloseSocket(s);
    for (SSessionConnection& c : m_aConnections) SessionCloseSocket(c.nSocket);
    SessionCloseSocket(m_nUdp);
    SessionCloseSocket(m_nListener);
    SessionCloseSocket(m_aWake[0]);
    SessionCloseSocket(m_aWake[1]);
}

bool CSessionEndpoint::EnsureUdp(WORD nPort, bool bExact) {
    if (m_nUdp >= 0 && (!bExact || m_nUdpPort == nPort)) return true;
    WORD nBound = 0;
    int s = SessionOpenUdp(bExact ? nPort : 0, nBound);
    if (s < 0) return false;
    // The new socket is open before the old one is given up, so a failed bind leaves the old one
    // in use.
    CloseSocketLater(m_nUdp);
    m_nUdp = s;
    m_nUdpPort = nBound;
    Wake();
    return true;
}

void CSessionEndpoint::ResetSession() {
    for (SSessionConnection& c : m_aConnections) {
        if (c.nSocket < 0 || c.bClosing) continue;
        // Connections are marked, not closed, so output already queued has up to a second to
        // leave. The service thread finishes them.
        c.bClosing = true;
        c.nCloseBy = SessionNow() + 1000;
    }
    CloseSocketLater(m_nListener);
    m_aPlayers.clear();
    m_lInbox.clear();
    m_nInboxBytes = 0;
    m_aHeld.clear();
    m_sPassword.assign(m_sPassword.size(), '\0');
    m_sPassword.clear();
    m_cDesc = SWireDesc();
    m_bGameSettles = false;
    m_guidInstance = GUID{};
    m_nTag = 0;
    m_nHostAddress = 0;
    m_nHostUdpPort = 0;
    m_nState = STATE_BOUND;
    Wake();
}

// The pointer points into m_aPlayers and is good only until a player is added or erased.
SSessionPlayer* CSessionEndpoint::FindPlayer(DPID nId) {
    for (SSessionPlayer& p : m_aPlayers) {
        if (p.nId == nId) return &p;
    }
    return nullptr;
}

SSessionPlayer* CSessionEndpoint::FindPlayerByAddress(DWORD nAddress, WORD nPort) {
    for (SSessionPlayer& p : m_aPlayers) {
        if (!p.bLocal && p.nAddress == nAddress && p.nPort == nPort) return &p;
    }
    return nullptr;
}

SSessionConnection* CSessionEndpoint::FindConnection(int nId) {
    for (SSessionConnection& c : m_aConnections) {
        if (c.nId == nId) return &c;
    }
    return nullptr;
}

void CSessionEndpoint::QueueMessage(DPID nFrom, DPID nTo, const void* pData, size_t nSize) {
    // System messages always find room: they are few and the game needs them.
    if (nFrom != DPID_SYSMSG &&
        (m_lInbox.size() >= SESSION_MAX_INBOX_MESSAGES || m_nInboxBytes + nSize > SESSION_MAX_INBOX_BYTES)) {
        if (!m_bInboxFullLogged) {
            PlatformLog("Session: messages arrive faster than they are read; some are dropped");
            m_bInboxFullLogged = true;
        }
        return;
    }
    SSessionMessage m;
    m.nFrom = nFrom;
    m.nTo = nTo;
    const BYTE* p = static_cast<const BYTE*>(pData);
    m.aData.assign(p, p + nSize);
    // Bytes count for system messages too. With 8,388,600 bytes held, a player's 8-byte message
    // still fits and a 9-byte one is dropped.
    m_nInboxBytes += nSize;
    m_lInbox.push_back(std::move(m));
    if (m_hReceiveEvent != nullptr) SetEvent(m_hReceiveEvent);
}

void CSessionEndpoint::QueuePlayerMessage(DWORD nType, const SSessionPlayer& cPlayer) {
    DPMSG_PLAYERORGROUP m = {};
    m.dwType = nType;
    m.dwPlayerType = DPPLAYERTYPE_PLAYER;
    m.dpId = cPlayer.nId;
    m.dwFlags = cPlayer.nFlags;
    // A longer name is cut; the zeroed struct supplies the terminator.
    size_t n = cPlayer.sName.size() < DPNAME_MAX_TEXT - 1 ? cPlayer.sName.size() : DPNAME_MAX_TEXT - 1;
    memcpy(m.szShortName, cPlayer.sName.data(), n);
    QueueMessage(DPID_SYSMSG, 0, &m, sizeof(m));
}

SWirePlayer CSessionEndpoint::WireEntry(const SSessionPlayer& p) const {
    SWirePlayer w;
    w.nId = p.nId;
    w.nFlags = p.nFlags;
    // The host's own players are reached at the address the joiner used.
    w.nAddress = p.bLocal ? 0 : p.nAddress;
    // Address 0 is replaced by the joiner with m_nHostAddress, so the port sent beside it must be
    // the host's own UDP port.
    w.nPort = p.bLocal ? m_nUdpPort : p.nPort;
    w.sName = p.sName;
    return w;
}

void CSessionEndpoint::Broadcast(const SWireControl& m, int nExceptConnection) {
    // SendControl may drop a connection here, but that only sets its socket to -1; the vector
    // keeps its entries and the loop stays valid.
    for (SSessionConnection& c : m_aConnections) {
        if (c.bJoined && c.nId != nExceptConnection && c.nSocket >= 0) SendControl(c, m);
    }
}

void CSessionEndpoint::BroadcastDesc() {
    SWireControl m;
    m.nType = WIRE_SESSIONDESC;
    m.cDesc = m_cDesc;
    m.cDesc.nCurrentPlayers = static_cast<DWORD>(m_aPlayers.size());
    Broadcast(m, -1);
}

void CSessionEndpoint::FillDesc(DPSESSIONDESC2& d) const {
    memset(&d, 0, sizeof(d));
    d.dwSize = sizeof(d);
    d.dwFlags = m_cDesc.nFlags;
    d.guidInstance = m_guidInstance;
    d.guidApplication = m_guidApplication;
    d.dwMaxPlayers = m_cDesc.nMaxPlayers;
    // A host counts its live roster, since m_cDesc is not updated as players come and go; a joiner
    // shows the count the host last sent.
    d.dwCurrentPlayers = m_nState == STATE_HOSTING ? static_cast<DWORD>(m_aPlayers.size()) : m_cDesc.nCurrentPlayers;
    size_t n = m_cDesc.sName.size() < DPSESSION_MAX_TEXT - 1 ? m_cDesc.sName.size() : DPSESSION_MAX_TEXT - 1;
    memcpy(d.szSessionName, m_cDesc.sName.data(), n);
}

void CSessionEndpoint::RemovePlayer(DPID nId, bool bTellLocal) {
    for (size_t i = 0; i < m_aPlayers.size(); i++) {
        if (m_aPlayers[i].nId != nId) continue;
        // Copied because the erase destroys the entry and the system message still needs its name
        // and flags.
        SSessionPlayer p = m_aPlayers[i];
        m_aPlayers.erase(m_aPlayers.begin() + static_cast<std::ptrdiff_t>(i));
        if (bTellLocal) QueuePlayerMessage(DPSYS_DESTROYPLAYERORGROUP, p);
        if (m_nState == STATE_HOSTING) {
            for (SSessionConnection& c : m_aConnections) {
                // With nPlayer back at 0 the connection may create another player.
                if (c.nPlayer == nId) c.nPlayer = 0;
            }
            SWireControl m;
            m.nType = WIRE_REMOVEPLAYER;
            m.nId = nId;
            Broadcast(m, -1);
            BroadcastDesc();
        }
        return;
    }
}

DWORD CSessionEndpoint::NextFaultRoll() {
    // The game's generator, with a state of the link's own so that the
    // faults repeat from their seed whatever else draws numbers.
    m_nFaultState = m_nFaultState * 214013u + 2531011u;
    // Yields 0 to 32767. From state 1 the new state is 2745024, and shifted right by 16 that gives
    // 41.
    return (m_nFaultState >> 16) & 0x7FFF;
}
