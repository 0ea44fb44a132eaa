// Sessions (listing, hosting, joining, watching, closing) and the network
// thread's step.
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinThread.h"
#include "net/TkNetwork.h"

namespace {

// The buffer must hold DPSESSION_MAX_TEXT bytes. Clearing it first removes what is left of a
// longer earlier text, and copying one byte less keeps the last byte 0 as terminator.
void CopyText(char* pOut, const CString& s) {
    memset(pOut, 0, DPSESSION_MAX_TEXT);
    strncpy(pOut, s, DPSESSION_MAX_TEXT - 1);
}

// The largest message the session service hands out; a bigger one is not a
// frame of this game.
const DWORD s_nMaxReceive = 65536;
// A step takes at most this many messages, so a flood cannot hold the
// network thread.
const int s_nMaxReceivePerStep = 512;

}  // namespace

// ---------------------------------------------------------------------------
// The step

int CNetwork::AsynchronousUpdate() {
    // The step sends, receives, checks the timers and then compares the session with the service.
    // Any of the later parts may close the session, so each one copes with finding it closed.
    if (m_bSessionOpen) {
        SlidingWindowSend();
        SlidingWindowReceive();
        SlidingWindowTimers();
        CheckSessionStatus(TRUE);
    }
    ULONGLONG nWake = GetNextWakeTime();
    ULONGLONG nNow = Now();
    // The result is the time in milliseconds the thread may sleep, at most 10. A window due in 4
    // ms gives 4, and one already due gives 0. When no session is open by the end of the step, the
    // result is -1.
    int nSleep = nWake > nNow ? static_cast<int>(nWake - nNow < 10 ? nWake - nNow : 10) : 0;
    return m_bSessionOpen ? nSleep : -1;
}

void CNetwork::SlidingWindowSend() {
    if (!m_bSessionOpen) return;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] != 0 && m_aWindows[i].IsInitialized()) m_aWindows[i].SendCall();
    }
}

// Fetches one message and its sender, and returns FALSE when nothing could be taken. The buffer
// starts small and grows to the size the service asks for: a message of 300 bytes fails at 128,
// the buffer becomes 300 and the second try succeeds.
BOOL CNetwork::ReceiveFromDirectPlay(DWORD& nSender, std::vector<BYTE>& aData) {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay == nullptr) return FALSE;
    aData.resize(128);
    for (;;) {
        DPID nFrom = 0, nTo = 0;
        DWORD nSize = static_cast<DWORD>(aData.size());
        HRESULT hr = m_pDirectPlay->Receive(&nFrom, &nTo, 0, aData.data(), &nSize);
        // A retry needs a size larger than the present buffer, so each round grows it and the loop
        // must end at the limit.
        if (hr == DPERR_BUFFERTOOSMALL && nSize > aData.size() && nSize <= s_nMaxReceive) {
            aData.resize(nSize);
            continue;
        }
        if (hr != DP_OK) return FALSE;
        // Cuts the buffer to what was received, because the callers take its size as the length of
        // the message.
        aData.resize(nSize);
        nSender = nFrom;
        return TRUE;
    }
}

void CNetwork::SlidingWindowReceive() {
    std::vector<BYTE> aData;
    for (int n = 0; n < s_nMaxReceivePerStep; n++) {
        DWORD nSender = 0;
        if (!ReceiveFromDirectPlay(nSender, aData)) return;
        // System messages come from the service itself and carry no frame checksum, so they must
        // not reach DeliverFrame.
        if (nSender == DPID_SYSMSG) {
            HandleSystemMessage(aData.data(), static_cast<DWORD>(aData.size()));
        } else {
            DeliverFrame(nSender, std::move(aData));
        }
        // The vector may have been moved from, and clearing it gives it a known state for the next
        // round.
        aData.clear();
    }
}

// A frame goes to the window of the slot that holds its sender. Frames with a bad checksum, or
// from a sender without a slot, are dropped silently, which also covers players that were kicked.
void CNetwork::DeliverFrame(DWORD nSender, std::vector<BYTE> aFrame) {
    if (nSender == 0 || !CheckChecksum(aFrame.data(), static_cast<DWORD>(aFrame.size()))) return;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] == nSender && m_aWindows[i].IsInitialized()) {
            m_aWindows[i].ReceiveFrame(std::move(aFrame));
            return;
        }
    }
}

// The host drops each peer that is silent or broken. Any other machine watches only the host and
// ends the session when that one is gone; the silence of other peers is left for the host to
// judge.
void CNetwork::SlidingWindowTimers() {
    if (!m_bSessionOpen) return;
    struct SDrop {
        DWORD nId;
        CString sName;
        BOOL bSilent;  // a broken stream was logged as what the peer did
    };
    // What has to be done is gathered under the window lock and carried out after it. KickPlayer
    // calls the application and takes the session lock, and CloseSession sleeps for a second.
    std::vector<SDrop> aDrop;
    BOOL bHostGone = FALSE;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        const int nHost = m_nHostSlot;
        // With no known host nHost is -1, so this is FALSE and no slot matches below: nobody is
        // dropped and the session goes on.
        const BOOL bHosting = nHost >= 0 && nHost == m_nLocalPlayerSlot;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            CNetworkWindow& w = m_aWindows[i];
            if (m_aPlayerIds[i] == 0 || !w.IsInitialized()) continue;
            w.CheckTimers();
            // A broken stream is dropped as a silent peer is.
            BOOL bGone = w.PeerTimedOut() || w.IsBroken();
            if (bHosting && i != nHost && bGone) aDrop.push_back({m_aPlayerIds[i], m_aPlayerNames[i], !w.IsBroken()});
            if (!bHosting && i == nHost && bGone) bHostGone = TRUE;
        }
    }
    for (const SDrop& d : aDrop) {
        if (d.bSilent) PlatformLog("Network: player \"%s\" fell silent; it is dropped", static_cast<LPCSTR>(d.sName));
        // The id goes on the kicked list here, so a peer that was dropped does not get a slot
        // again under the same id.
        KickPlayer(d.nId, FALSE);
    }
    if (bHostGone) {
        PlatformLog("Network: the host fell silent; the session ends");
        CloseSession(FALSE);
    }
}

ULONGLONG CNetwork::GetNextWakeTime() {
    ULONGLONG nNow = Now();
    // Ten milliseconds from now is the latest answer, used when no window needs attention sooner.
    ULONGLONG nWake = nNow + 10;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aWindows[i].IsInitialized() && m_aWindows[i].GetNextWake() < nWake) nWake = m_aWindows[i].GetNextWake();
    }
    return nWake;
}

// ---------------------------------------------------------------------------
// Listing sessions

void CNetwork::AddSession(const CString& sName, const GUID& guidInstance, BOOL bPasswordRequired) {
    // Called from the enumeration in EnumerateSessions, once for each session found. Sessions
    // beyond the table size are left out.
    if (m_nSessions >= CNETWORK_MAX_SESSIONS) return;
    m_aSessionNames[m_nSessions] = sName;
    m_aSessionGuids[m_nSessions] = guidInstance;
    m_aPasswordRequired[m_nSessions] = bPasswordRequired;
    m_nSessions++;
}

// Rebuilds the session list and then tries to keep the user's selection. A plain call waits for
// answers with a time limit of 3000, while an asynchronous or stopping call passes 0. On failure
// the list is left empty and marked as not listed.
BOOL CNetwork::EnumerateSessions(BOOL bAsynchronous, BOOL bStop) {
    DPSESSIONDESC2 cDesc = {};
    cDesc.dwSize = sizeof(cDesc);
    cDesc.guidApplication = m_guidApplication;
    DWORD nTimeOut = !bAsynchronous && !bStop ? 3000 : 0;
    int nType = PROVIDER_NONE;
    GetServiceProviderType(m_nServiceProvider, nType);
    DWORD nFlags = DPENUMSESSIONS_AVAILABLE | DPENUMSESSIONS_PASSWORDREQUIRED;
    if (nType != PROVIDER_MODEM && nType != PROVIDER_TCPIP) nFlags |= DPENUMSESSIONS_RETURNSTATUS;
    if (bStop) {
        nFlags |= DPENUMSESSIONS_STOPASYNC;
    } else if (bAsynchronous) {
        nFlags |= DPENUMSESSIONS_ASYNC;
    }
    // AddSession appends, so the old entries have to go first or they would appear twice. A list
    // not marked as listed has already been emptied by the failure path below or by
    // ShutDownSession.
    if (m_bSessionsListed) {
        for (int i = 0; i < CNETWORK_MAX_SESSIONS; i++) {
            m_aSessionNames[i].Empty();
            m_aSessionGuids[i] = GUID{};
            m_aPasswordRequired[i] = FALSE;
        }
        m_nSessions = 0;
    }
    HRESULT hr = E_OUTOFMEMORY;
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        // DPERR_CONNECTING means the connection is still being set up, so the call is repeated
        // until it gives a final answer. The session lock is held all that time, and other users
        // of the session object wait.
        do {
            if (m_pDirectPlay == nullptr) break;
            hr = m_pDirectPlay->EnumSessions(
                &cDesc, nTimeOut,
                [](const DPSESSIONDESC2* pDesc, DWORD* /*pTimeOut*/, DWORD dwFlags, void* pContext) -> BOOL {
                    // This must be tested before pDesc is read, since the time-out call brings no
                    // session. Returning FALSE ends the enumeration.
                    if (dwFlags & DPESC_TIMEDOUT) return FALSE;
                    CString sName(pDesc->szSessionName,
                                  static_cast<int>(strnlen(pDesc->szSessionName, DPSESSION_MAX_TEXT)));
                    static_cast<CNetwork*>(pContext)->AddSession(sName, pDesc->guidInstance,
                                                                 (pDesc->dwFlags & DPSESSION_PASSWORDREQUIRED) != 0);
                    return TRUE;
                },
                this, nFlags);
        } while (hr == DPERR_CONNECTING);
    }
    if (hr != DP_OK) {
        m_bSessionsListed = FALSE;
        for (int i = 0; i < CNETWORK_MAX_SESSIONS; i++) {
            m_aSessionNames[i].Empty();
            m_aSessionGuids[i] = GUID{};
            m_aPasswordRequired[i] = FALSE;
        }
        m_nSessions = 0;
        return FALSE;
    }
    m_bSessionsListed = TRUE;
    // The selection is found again by its GUID, because the order may have changed. A session
    // chosen at index 2 and now listed first gets index 0.
    if (m_bSessionSelected) {
        int nFound = -1;
        for (int i = 0; i < m_nSessions && nFound < 0; i++) {
            if (memcmp(&m_aSessionGuids[i], &m_guidSelectedSession, sizeof(GUID)) == 0) nFound = i;
        }
        if (nFound >= 0) {
            m_nSelectedSession = nFound;
        } else {
            // ClearSessionSelection leaves the GUID alone, so it is cleared separately here.
            ClearSessionSelection();
            m_guidSelectedSession = GUID{};
        }
    }
    return m_bSessionsListed;
}

// The GUID is copied as well as the index. JoinSession uses the copy and so does not depend on the
// list staying as it was.
BOOL CNetwork::SelectSession(int nIndex) {
    if (!m_bSessionsListed || nIndex < 0 || nIndex >= m_nSessions) return FALSE;
    m_nSelectedSession = nIndex;
    m_guidSelectedSession = m_aSessionGuids[nIndex];
    m_bSessionSelected = TRUE;
    return TRUE;
}

void CNetwork::ClearSessionSelection() {
    m_bSessionSelected = FALSE;
    m_nSelectedSession = -1;
}

BOOL CNetwork::GetSessionName(int nIndex, CString& sName) {
    if (nIndex < 0 || nIndex >= m_nSessions) return FALSE;
    sName = m_aSessionNames[nIndex];
    return TRUE;
}

BOOL CNetwork::GetSessionGuid(int nIndex, GUID& guid) {
    if (nIndex < 0 || nIndex >= m_nSessions) return FALSE;
    guid = m_aSessionGuids[nIndex];
    return TRUE;
}

BOOL CNetwork::GetSessionPasswordRequired() {
    // The index can outlive the list, for a failed enumeration empties the table without touching
    // the selection. The check then gives FALSE.
    if (m_nSelectedSession < 0 || m_nSelectedSession >= m_nSessions) return FALSE;
    return m_aPasswordRequired[m_nSelectedSession];
}

void CNetwork::SetSessionName(const CString& sName) {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    m_sSessionName = sName.GetLength() > CNETWORK_MAX_TEXT ? sName.Left(CNETWORK_MAX_TEXT) : sName;
    m_bSessionNameSet = TRUE;
}

void CNetwork::SetSessionPassword(const CString& sPassword) {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    m_sPassword = sPassword.GetLength() > CNETWORK_MAX_TEXT ? sPassword.Left(CNETWORK_MAX_TEXT) : sPassword;
    m_bPasswordSet = TRUE;
}

void CNetwork::GetHostedSessionName(CString& sName) {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    sName = m_sSessionName;
}

BOOL CNetwork::GetHostedSessionPasswordSet() {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    // A password that was set to an empty text does not count as one.
    return m_bPasswordSet && !m_sPassword.IsEmpty();
}

void CNetwork::SetSessionKeepAlive(BOOL bOn) {
    m_nSessionFlags = bOn ? DPSESSION_KEEPALIVE : 0;
    m_bFlagsChosen = TRUE;
}

void CNetwork::SetListenToJoinRequests(BOOL bOn) {
    // Both sides are reduced to 0 or 1, so that different nonzero values do not pass for a change.
    // A heartbeat goes out only on a real change. The flags of the session itself follow when
    // SetSessionDescription next runs.
    if ((bOn != 0) == (m_bListen != 0)) return;
    m_bListen = bOn;
    if (g_pTalvik != nullptr) g_pTalvik->cMatchmakingClient.SendHeartbeat(TRUE);
}

void CNetwork::SetMaxPlayers(int nCount) {
    // A larger count is ignored, not cut down: with six slots, 7 leaves the old value in place.
    // While hosting, CheckSessionStatus on the network thread sets the value itself.
    if (nCount <= CNETWORK_MAX_PLAYERS) m_nMaxPlayers = nCount;
}

// ---------------------------------------------------------------------------
// Hosting and joining

BOOL CNetwork::HostSession() {
    // Needs an initialized connection, a session name and no open session. ShutDownSession clears
    // the first two, so both have to be set up again before hosting once more.
    if (!m_bConnectionInitialized || m_bSessionOpen || !m_bSessionNameSet) return FALSE;
    int nType = PROVIDER_NONE;
    GetServiceProviderType(m_nServiceProvider, nType);
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        memset(&m_cSessionDesc, 0, sizeof(m_cSessionDesc));
        m_cSessionDesc.dwSize = sizeof(m_cSessionDesc);
        m_cSessionDesc.dwFlags = m_nSessionFlags;
        m_cSessionDesc.guidApplication = m_guidApplication;
        m_cSessionDesc.dwMaxPlayers = static_cast<DWORD>(m_nMaxPlayers);
        CopyText(m_cSessionDesc.szSessionName, m_sSessionName);
        if (m_bPasswordSet) CopyText(m_cSessionDesc.szPassword, m_sPassword);
        DWORD nOpen =
            nType == PROVIDER_MODEM || nType == PROVIDER_TCPIP ? DPOPEN_CREATE : DPOPEN_CREATE | DPOPEN_RETURNSTATUS;
        // With service provider 0 nothing is opened at the service, and the session exists in the
        // state of this object alone.
        if (m_nServiceProvider != 0) {
            HRESULT hr = E_OUTOFMEMORY;
            do {
                if (m_pDirectPlay == nullptr) break;
                hr = m_pDirectPlay->Open(&m_cSessionDesc, nOpen);
            } while (hr == DPERR_CONNECTING);
            if (hr != DP_OK) return FALSE;
        }
    }
    m_bListen = TRUE;
    m_bSessionOpen = TRUE;
    m_bSessionHosting = TRUE;
    // The flags are set and the session lock is left before this call, since ResetPlayers takes
    // the window lock and calls the application.
    ResetPlayers();
    return TRUE;
}

// Opens the session picked with SelectSession. nError is 4 for a wrong password and 3 for no
// selection or any other failure; on success it is not written.
BOOL CNetwork::JoinSession(int& nError) {
    if (!m_bSessionSelected) {
        nError = 3;
        return FALSE;
    }
    HRESULT hr = E_OUTOFMEMORY;
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        DPSESSIONDESC2 cDesc = {};
        cDesc.dwSize = sizeof(cDesc);
        // The instance GUID alone names the session to join, so no name or application GUID is
        // filled in.
        cDesc.guidInstance = m_guidSelectedSession;
        if (m_bPasswordSet) CopyText(cDesc.szPassword, m_sPassword);
        do {
            if (m_pDirectPlay == nullptr) break;
            hr = m_pDirectPlay->Open(&cDesc, DPOPEN_JOIN);
        } while (hr == DPERR_CONNECTING);
        memset(cDesc.szPassword, 0, sizeof(cDesc.szPassword));
    }
    if (hr == DPERR_INVALIDPASSWORD) {
        nError = 4;
        return FALSE;
    }
    if (hr != DP_OK) {
        nError = 3;
        return FALSE;
    }
    m_bSessionOpen = TRUE;
    m_bSessionHosting = FALSE;
    ResetPlayers();
    return TRUE;
}

// Sends the host's present name, limit, flags and password to the service. Without a session
// object there is nothing to tell and it returns TRUE.
BOOL CNetwork::SetSessionDescription() {
    if (!m_bSessionOpen || !m_bSessionHosting) return FALSE;
    CSingleLock lock(&m_csDirectPlay, TRUE);
    m_cSessionDesc.dwMaxPlayers = static_cast<DWORD>(m_nMaxPlayers);
    CopyText(m_cSessionDesc.szSessionName, m_sSessionName);
    // Not listening adds the two flags that close the session to newcomers, and listening again
    // leaves them out. The explicit load gives both branches the same plain integer type.
    m_cSessionDesc.dwFlags =
        m_bListen ? m_nSessionFlags.load() : m_nSessionFlags | DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED;
    if (m_bPasswordSet) CopyText(m_cSessionDesc.szPassword, m_sPassword);
    if (m_pDirectPlay == nullptr) return TRUE;
    return m_pDirectPlay->SetSessionDesc(&m_cSessionDesc, 0) == DP_OK;
}

// ---------------------------------------------------------------------------
// Watching and closing

BOOL CNetwork::CheckSessionStatus(BOOL bNetworkThread) {
    // Compares the session with what the service reports. The network thread adjusts the player
    // limit, announces changes and closes with a warning. Any other caller takes over the
    // description it read, refreshes silently and closes at once. FALSE means the connection is
    // lost.
    if (!m_bSessionOpen) return TRUE;
    HRESULT hr = E_OUTOFMEMORY;
    DWORD nSize = 0;
    DWORD nCurrent = 0, nMax = CNETWORK_MAX_PLAYERS;
    BOOL bRead = FALSE;
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        // The call without a buffer only asks for the size, so DPERR_BUFFERTOOSMALL is the
        // expected answer. hr keeps this first result, and the test for a lost connection further
        // down relies on it.
        if (m_pDirectPlay != nullptr) hr = m_pDirectPlay->GetSessionDesc(nullptr, &nSize);
        if (hr == DPERR_BUFFERTOOSMALL && nSize >= sizeof(DPSESSIONDESC2) && nSize <= 65536) {
            // The buffer is kept between steps and only grows, which saves an allocation each
            // time.
            if (m_aCachedDesc.size() < nSize) m_aCachedDesc.resize(nSize);
            if (m_pDirectPlay->GetSessionDesc(m_aCachedDesc.data(), &nSize) == DP_OK) {
                DPSESSIONDESC2 cRead;
                memcpy(&cRead, m_aCachedDesc.data(), sizeof(cRead));
                nCurrent = cRead.dwCurrentPlayers;
                nMax = cRead.dwMaxPlayers;
                bRead = TRUE;
                if (!bNetworkThread) m_cSessionDesc = cRead;
            }
        }
    }
    // An offline session has no description to read and counts as one player, the local one.
    if (!bRead && m_nServiceProvider == 0 && hr != DPERR_NOCONNECTION) nCurrent = nMax = 1;
    if (!bNetworkThread && bRead) SetMaxPlayers(static_cast<int>(nMax));
    if (bNetworkThread && m_bSessionHosting && bRead && !(nCurrent == 6 && nMax == 6)) {
        // A hosted session always has room for exactly one more player, up
        // to six.
        if (nCurrent == 6 || nMax != nCurrent + 1) {
            // With 3 players and a limit of 6 the limit becomes 4. With 5 players and a limit of 6
            // nothing is sent, as there is already room for one. With 6 players and a limit of 7
            // it becomes 6.
            m_nMaxPlayers = static_cast<int>(nCurrent + 1 < CNETWORK_MAX_PLAYERS ? nCurrent + 1 : CNETWORK_MAX_PLAYERS);
            SetSessionDescription();
        }
    }
    if (hr == DPERR_NOCONNECTION) {
        CloseSession(!bNetworkThread);
        return FALSE;
    }
    // Without a description nothing can be said of who is there.
    if ((bRead || m_nServiceProvider == 0) && static_cast<int>(nCurrent) != GetPlayerCount()) {
        // The counts differ when a join or leave was missed. If the service counts 4 and the slots
        // hold 3, the roster is read again.
        RefreshPlayers(bNetworkThread);
    }
    return TRUE;
}

// Without bImmediate the application is told that the session is lost and gets a second to react
// before the shutdown. The calling thread sleeps through that second, so no lock that others need
// should be held here.
void CNetwork::CloseSession(BOOL bImmediate) {
    if (!bImmediate) {
        if (g_pTalvik != nullptr) g_pTalvik->OnSessionLost();
        Sleep(1000);
        // The session may have been closed during the wait, by the application for example.
        if (!m_bSessionOpen) return;
    }
    ShutDownSession();
}

void CNetwork::ShutDownSession() {
    // Two threads can arrive here together. The second waits for the lock, then finds the session
    // closed and returns, so OnSessionClose is called once for each session.
    CSingleLock lockShutDown(&m_csShutDown, TRUE);
    if (!m_bSessionOpen) return;
    if (g_pTalvik != nullptr) g_pTalvik->OnSessionClose();
    // The player is destroyed while the service connection is still open and m_idLocalPlayer still
    // holds its id; both are gone further down.
    if (m_bLocalPlayerCreated) DestroyPlayer();
    ClearPlayers();
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        if (m_pDirectPlay != nullptr) m_pDirectPlay->Close();
        m_aCachedDesc.clear();
        m_aCachedDesc.shrink_to_fit();
        // The description keeps its own copy of the password for SetSessionDescription, so
        // emptying m_sPassword alone would leave one behind.
        memset(m_cSessionDesc.szPassword, 0, sizeof(m_cSessionDesc.szPassword));
        m_sSessionName.Empty();
        m_sPassword.Empty();
        m_bSessionNameSet = FALSE;
        m_bPasswordSet = FALSE;
    }
    m_bConnectionInitialized = FALSE;
    m_bSessionsListed = FALSE;
    m_nSessions = 0;
    ClearSessionSelection();
    m_bListen = FALSE;
    // This has to be cleared before NoteArrival, so that a thread woken by it sees the session as
    // closed and does not wait again.
    m_bSessionOpen = FALSE;
    m_bSessionHosting = FALSE;
    // Whoever waits for a peer's message learns at once that none will come.
    NoteArrival();
    m_bFlagsChosen = FALSE;
    m_nMaxPlayers = CNETWORK_MAX_PLAYERS;
    m_nSessionFlags = 0;
    m_bPlayerNameSet = FALSE;
    m_bLocalPlayerCreated = FALSE;
    m_idLocalPlayer = 0;
    // The window lock is taken only now, after the block with the session lock has ended, which
    // keeps the two from being nested.
    CSingleLock lock(&m_csWindow, TRUE);
    m_sLocalPlayerName.Empty();
    m_nHostSlot = -1;
    m_nLocalPlayerSlot = -1;
    m_nPlayers = 0;
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        m_aPlayerIds[i] = 0;
        m_aPlayerNames[i].Empty();
        m_aVisible[i] = FALSE;
        m_aListed[i] = FALSE;
        m_aWindows[i].Initialize(i);
        m_aOfflineNames[i].Empty();
        m_aOfflineUsed[i] = 0;
    }
    LocalWindow().Clear();
}

// Asks the service for the address of the server player and picks the internet part out of it. The
// result is emptied first, so each early return leaves it empty.
void CNetwork::GetHostAddress(CString& sAddress) {
    sAddress.Empty();
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay == nullptr) return;
    DWORD nSize = 0;
    // The first call has no buffer and serves to learn the size; any answer other than a too small
    // buffer means there is no address to read.
    if (m_pDirectPlay->GetPlayerAddress(DPID_SERVERPLAYER, nullptr, &nSize) != DPERR_BUFFERTOOSMALL) return;
    std::vector<BYTE> aAddress(nSize);
    if (m_pDirectPlay->GetPlayerAddress(DPID_SERVERPLAYER, aAddress.data(), &nSize) != DP_OK) return;
    if (m_pLobby == nullptr) return;
    m_sHostAddress.Empty();
    m_pLobby->EnumAddress(
        [](const GUID& guidType, DWORD nData, const void* pData, void* pContext) -> BOOL {
            if (memcmp(&guidType, &DPAID_INet, sizeof(GUID)) == 0) {
                // The data is not sure to end in a terminator, so nData limits the length. The
                // enumeration goes on after a match, and if there were several internet parts the
                // last would be kept.
                const char* p = static_cast<const char*>(pData);
                *static_cast<CString*>(pContext) = CString(p, static_cast<int>(strnlen(p, nData)));
            }
            return TRUE;
        },
        aAddress.data(), nSize, &m_sHostAddress);
    sAddress = m_sHostAddress;
}
