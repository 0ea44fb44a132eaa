/*
 * Announces a hosted session to a master server over UDP and answers the queries that come in for
 * it. Start looks the server up and opens one socket for heartbeats and one for queries; each
 * Update then sends a heartbeat if one is due and takes at most one waiting datagram, which
 * ProcessQuery turns into reply packets. Replies are built in one member buffer and leave through
 * FlushReply, which numbers them. The session lock guards the sockets and the reporting flag; it
 * is let go while the lookup waits and while a query is worked on. Stop closes the sockets before
 * it ends Winsock.
 */
#include "net/TkMatchmakingClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AfxString.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "WinSync.h"
#include "WinThread.h"
#include "WinTime.h"
#include "net/TkNetwork.h"

namespace {

const char QUERY_SECURE[] = "secure";
const char QUERY_ECHO[] = "echo";
const char QUERY_STATUS[] = "status";
// ProcessQuery fills its flags by position in this table and reads them back by QUERY_BASIC to
// QUERY_PLAYERS, so the order here must follow those constants.
const char* const QUERY_KINDS[] = {"basic", "info", "rules", "players"};

// Reached through the application; a client without one has nothing to
// lock, report or answer with.
CNetwork* Network() { return g_pTalvik != nullptr ? &g_pTalvik->cNetwork : nullptr; }

// The session lock of the network object, which every socket call takes.
class CClientLock {
public:
    // Takes the lock for the scope, or nothing when there is no application. The locks nest:
    // Update holds one while SendHeartbeat takes it again and SendTo a third time, which works
    // because a thread may re-enter a critical section it already owns.
    CClientLock() : m_pLock(CMatchmakingClient::SessionLock()) {
        if (m_pLock != nullptr) m_pLock->Lock();
    }
    ~CClientLock() {
        if (m_pLock != nullptr) m_pLock->Unlock();
    }
    // A copy would unlock a second time for a single Lock.
    CClientLock(const CClientLock&) = delete;
    CClientLock& operator=(const CClientLock&) = delete;

private:
    CCriticalSection* m_pLock;
};

void FormatAddress(DWORD nAddress, char (&szText)[16]) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&nAddress);
    snprintf(szText, sizeof(szText), "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
}

}  // namespace

CCriticalSection* CMatchmakingClient::SessionLock() {
    CNetwork* pNet = Network();
    return pNet != nullptr ? &pNet->m_csDirectPlay : nullptr;
}

// Both sockets start as INVALID_SOCKET, so CloseSockets can run before any socket was made.
CMatchmakingClient::CMatchmakingClient()
    : m_bLookupDone(0),
      m_bWinsockStarted(0),
      m_bReporting(0),
      m_nLastHeartbeat(0),
      m_nMasterServerAddress(0),
      m_nMasterServerPort(CMATCHMAKINGCLIENT_MASTER_PORT),
      m_hHeartbeatSocket(INVALID_SOCKET),
      m_hQuerySocket(INVALID_SOCKET),
      m_nQueryPort(0),
      m_nReplyLength(0),
      m_nQueryCounter(0),
      m_nReplyPacket(0),
      m_nEarlyHeartbeats(0),
      m_hLookup(nullptr),
      m_nSources(0) {
    memset(m_aLookupBuffer, 0, sizeof(m_aLookupBuffer));
    memset(m_aSources, 0, sizeof(m_aSources));
}

// The application is being destroyed: nothing else runs, and its network
// object must not be reached any more.
CMatchmakingClient::~CMatchmakingClient() {
    // The lookup writes into a buffer inside this object, so it is cancelled before the object
    // goes away.
    if (m_hLookup != nullptr) WSACancelAsyncRequest(m_hLookup);
    m_hLookup = nullptr;
    CloseSockets();
    m_bReporting = 0;
    EndWinsock();
}

// A 32-bit millisecond count that wraps; callers compare times by unsigned difference, never by
// size.
DWORD CMatchmakingClient::Now() const {
    CNetwork* pNet = Network();
    return pNet != nullptr ? static_cast<DWORD>(pNet->Now()) : GetTickCount();
}

BOOL CMatchmakingClient::HostsSession() const {
    CNetwork* pNet = Network();
    return pNet != nullptr && pNet->GetSessionHosting();
}

// Resetting the handles makes a second call do nothing, and lets SendTo recognise a handle that
// has been closed since.
void CMatchmakingClient::CloseSockets() {
    if (m_hHeartbeatSocket != INVALID_SOCKET) closesocket(m_hHeartbeatSocket);
    if (m_hQuerySocket != INVALID_SOCKET) closesocket(m_hQuerySocket);
    m_hHeartbeatSocket = INVALID_SOCKET;
    m_hQuerySocket = INVALID_SOCKET;
}

// Winsock counts its start-ups; the flag pairs the one WSAStartup of ResolveMasterServer with one
// WSACleanup, however often this is called.
void CMatchmakingClient::EndWinsock() {
    if (m_bWinsockStarted) WSACleanup();
    m_bWinsockStarted = 0;
}

// ---------------------------------------------------------------------------
// Finding the master server

BOOL CMatchmakingClient::ResolveMasterServer() {
    // Starts an asynchronous lookup whose end is announced to the main window, then polls
    // m_bLookupDone for a limited number of rounds. On success Winsock stays started for the
    // sockets to come; each failure after the start-up ends it again.
    if (g_pTalvik == nullptr) return FALSE;
    CString sServer;
    g_pTalvik->GetMatchmakingServerName(sServer);
    HWND hWnd = g_pTalvik->GetWnd()->GetSafeHwnd();
    HANDLE hLookup;
    {
        CClientLock lock;
        if (!m_bWinsockStarted) {
            WSADATA data;
            if (WSAStartup(CMATCHMAKINGCLIENT_WINSOCK_VERSION, &data) != 0) return FALSE;
            // The start-up itself succeeded, so it has to be undone here; the flag is not set yet
            // and EndWinsock would do nothing.
            if (data.wVersion != CMATCHMAKINGCLIENT_WINSOCK_VERSION) {
                WSACleanup();
                return FALSE;
            }
            m_bWinsockStarted = 1;
        }
        // Cleared before the request goes out: done afterwards, this could wipe an answer or its
        // done flag. A buffer that is still zero at the end fails the h_length test below.
        memset(m_aLookupBuffer, 0, sizeof(m_aLookupBuffer));
        m_bLookupDone = 0;
        hLookup = WSAAsyncGetHostByName(hWnd, CMATCHMAKINGCLIENT_LOOKUP_MESSAGE, sServer, m_aLookupBuffer,
                                        sizeof(m_aLookupBuffer));
        if (hLookup == nullptr) {
            EndWinsock();
            return FALSE;
        }
        m_hLookup = hLookup;
    }
    // The wait holds no lock: the main window, which says when the lookup is
    // done, may need the session lock meanwhile.
    for (int i = 0; i < CMATCHMAKINGCLIENT_LOOKUP_ROUNDS && !m_bLookupDone; i++) {
        SleepEx(CMATCHMAKINGCLIENT_LOOKUP_ROUND_MS, FALSE);
    }
    CClientLock lock;
    // From here the request is either finished or cancelled just below, so the destructor must not
    // cancel it again.
    m_hLookup = nullptr;
    if (!m_bLookupDone) {
        // Without this a late answer could still be written into the buffer, perhaps during the
        // next lookup.
        WSACancelAsyncRequest(hLookup);
        EndWinsock();
        return FALSE;
    }
    const HOSTENT* pEntry = reinterpret_cast<const HOSTENT*>(m_aLookupBuffer);
    // Only a 4-byte IPv4 address fits the DWORD. It is copied as it stands, in network byte order,
    // and SendTo uses it without conversion.
    if (pEntry->h_length != 4 || pEntry->h_addr_list == nullptr || pEntry->h_addr_list[0] == nullptr) {
        EndWinsock();
        return FALSE;
    }
    memcpy(&m_nMasterServerAddress, pEntry->h_addr_list[0], sizeof(m_nMasterServerAddress));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Sockets

BOOL CMatchmakingClient::CreateSocket(SOCKET& hSocket, BOOL bUdp) {
    if (!m_bWinsockStarted) return FALSE;
    hSocket = bUdp ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (hSocket == INVALID_SOCKET) return FALSE;
    // Non-blocking, so that ReceiveFrom returns at once when no datagram waits; Update calls it
    // with the session lock held.
    DWORD nOn = 1;
    if (ioctlsocket(hSocket, FIONBIO, &nOn) == SOCKET_ERROR) {
        closesocket(hSocket);
        hSocket = INVALID_SOCKET;
        return FALSE;
    }
    return TRUE;
}

// On a failed bind the socket is closed and the caller's handle reset, so the caller has nothing
// left to release.
BOOL CMatchmakingClient::BindSocket(SOCKET& hSocket, int nPort) {
    if (!m_bWinsockStarted) return FALSE;
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<WORD>(nPort));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(hSocket, reinterpret_cast<const SOCKADDR*>(&a), sizeof(a)) == SOCKET_ERROR) {
        closesocket(hSocket);
        hSocket = INVALID_SOCKET;
        return FALSE;
    }
    return TRUE;
}

// The address is expected in network byte order and the port in host order, just as ReceiveFrom
// hands them out.
BOOL CMatchmakingClient::SendTo(SOCKET hSocket, DWORD nAddress, WORD nPort, const BYTE* pData, int nLength) {
    CClientLock lock;
    // A socket that Stop closed meanwhile may already be another's number.
    if (!m_bReporting || hSocket == INVALID_SOCKET || (hSocket != m_hHeartbeatSocket && hSocket != m_hQuerySocket)) {
        return FALSE;
    }
    SOCKADDR_IN a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(nPort);
    a.sin_addr.s_addr = nAddress;
    return sendto(hSocket, reinterpret_cast<const char*>(pData), nLength, 0, reinterpret_cast<const SOCKADDR*>(&a),
                  sizeof(a)) != SOCKET_ERROR;
}

// A datagram longer than the buffer is taken all the same, cut to it: left
// waiting, it would be peeked at again and again and stop every later query.
BOOL CMatchmakingClient::ReceiveFrom(SOCKET hSocket, DWORD& nAddress, WORD& nPort, std::vector<BYTE>& aData) {
    aData.assign(CMATCHMAKINGCLIENT_DATAGRAM_SIZE, 0);
    SOCKADDR_IN a = {};
    int nSize = sizeof(a);
    int n = recvfrom(hSocket, reinterpret_cast<char*>(aData.data()), CMATCHMAKINGCLIENT_DATAGRAM_SIZE, MSG_PEEK,
                     reinterpret_cast<SOCKADDR*>(&a), &nSize);
    // An empty queue also ends here, as an error other than WSAEMSGSIZE. A datagram of zero bytes
    // does not: it gives TRUE with an empty vector, which ProcessQuery turns away.
    if (n == SOCKET_ERROR && WSAGetLastError() != WSAEMSGSIZE) {
        aData.clear();
        return FALSE;
    }
    std::fill(aData.begin(), aData.end(), 0);
    nSize = sizeof(a);
    n = recvfrom(hSocket, reinterpret_cast<char*>(aData.data()), CMATCHMAKINGCLIENT_DATAGRAM_SIZE, 0,
                 reinterpret_cast<SOCKADDR*>(&a), &nSize);
    if (n == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAEMSGSIZE) {
            aData.clear();
            return FALSE;
        }
        // With WSAEMSGSIZE the call returns SOCKET_ERROR rather than a length, though the buffer
        // has been filled to its end.
        n = CMATCHMAKINGCLIENT_DATAGRAM_SIZE;
    }
    aData.resize(static_cast<size_t>(n));
    nAddress = a.sin_addr.s_addr;
    nPort = ntohs(a.sin_port);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Reporting

BOOL CMatchmakingClient::Start() {
    if (g_pTalvik == nullptr) return FALSE;
    {
        // A session that never stopped reporting leaves no socket behind.
        CClientLock lock;
        if (m_bReporting) {
            CloseSockets();
            m_bReporting = 0;
            EndWinsock();
        }
    }
    WORD nMasterPort = g_pTalvik->GetMatchmakingServerPort();
    // Called without the lock, because the lookup sleeps; a lock held here would stay held through
    // that wait, even though ResolveMasterServer releases its own.
    if (!ResolveMasterServer()) {
        m_bReporting = 0;
        PlatformLog("Matchmaking: the master server was not found; the session is not reported");
        return FALSE;
    }
    int nPort = g_pTalvik->GetMatchmakingPort();
    if (nPort == 0) nPort = CMATCHMAKINGCLIENT_QUERY_PORT;
    CClientLock lock;
    // Backdated by a whole slow interval, so that the first heartbeat falls due as soon as the
    // clock moves on, not one interval later. Unsigned arithmetic keeps this true when Now() is
    // smaller than the interval.
    m_nLastHeartbeat = Now() - CMATCHMAKINGCLIENT_SLOW_INTERVAL;
    m_nMasterServerPort = nMasterPort != 0 ? nMasterPort : CMATCHMAKINGCLIENT_MASTER_PORT;
    // The lock was free since the lookup, so both conditions are asked again under it.
    BOOL bReporting = m_bWinsockStarted && HostsSession();
    if (bReporting) {
        if (!CreateSocket(m_hHeartbeatSocket, TRUE)) {
            bReporting = FALSE;
        } else if (!CreateSocket(m_hQuerySocket, TRUE) || !BindSocket(m_hQuerySocket, nPort)) {
            bReporting = FALSE;
            PlatformLog("Matchmaking: the query port %d cannot be used; the session is not reported", nPort);
        }
        // Also closes the heartbeat socket when only the query socket failed: the two exist
        // together or not at all.
        if (!bReporting) CloseSockets();
    }
    m_nQueryPort = nPort;
    m_nEarlyHeartbeats = 0;
    m_bReporting = bReporting ? 1 : 0;
    if (!bReporting) EndWinsock();
    return bReporting;
}

// FALSE means that nothing is being reported; TRUE says only that reporting goes on, whether or
// not a query came.
BOOL CMatchmakingClient::Update() {
    std::vector<BYTE> aQuery;
    DWORD nAddress = 0;
    WORD nPort = 0;
    {
        CClientLock lock;
        if (!m_bReporting || !HostsSession()) return FALSE;
        DWORD nNow = Now();
        // Differences, so that the schedule holds when the tick count wraps.
        if (m_nEarlyHeartbeats < CMATCHMAKINGCLIENT_FAST_HEARTBEATS &&
            nNow - m_nLastHeartbeat > CMATCHMAKINGCLIENT_FAST_INTERVAL) {
            // For example, a last heartbeat at 0xFFFFFFF0 and a present time of 0x10 differ by
            // 0x20, 32 ms. Setting the time to nNow also makes the difference in the slow test
            // below zero, so one call sends one heartbeat at most.
            m_nEarlyHeartbeats++;
            m_nLastHeartbeat = nNow;
            SendHeartbeat(FALSE);
        }
        if (nNow - m_nLastHeartbeat > CMATCHMAKINGCLIENT_SLOW_INTERVAL) {
            m_nLastHeartbeat = nNow;
            SendHeartbeat(FALSE);
        }
        if (!ReceiveFrom(m_hQuerySocket, nAddress, nPort, aQuery)) return TRUE;
    }
    // Runs on a local copy of the datagram after the lock is released, since it calls into the
    // application for the answers; FlushReply and SendTo take the lock again for the sending
    // alone.
    ProcessQuery(nAddress, nPort, aQuery.data(), static_cast<int>(aQuery.size()));
    return TRUE;
}

BOOL CMatchmakingClient::SendHeartbeat(BOOL bStateChanged) {
    if (g_pTalvik == nullptr) return FALSE;
    CString sGame;
    g_pTalvik->GetMatchmakingGameName(sGame);
    CClientLock lock;
    if (!m_bReporting || !HostsSession()) return FALSE;
    char szBuffer[CMATCHMAKINGCLIENT_HEARTBEAT_BUFFER];
    int n = snprintf(
        szBuffer, sizeof(szBuffer),
        bStateChanged ? "\\heartbeat\\%d\\gamename\\%s\\statechanged\\\n" : "\\heartbeat\\%d\\gamename\\%s\\\n",
        m_nQueryPort, static_cast<LPCSTR>(sGame));
    // snprintf returns the length the whole text needs, so a value at or above the buffer size
    // means it was cut; a cut heartbeat is not sent.
    if (n < 0 || n >= static_cast<int>(sizeof(szBuffer))) return FALSE;
    SendTo(m_hHeartbeatSocket, m_nMasterServerAddress, m_nMasterServerPort, reinterpret_cast<const BYTE*>(szBuffer), n);
    return TRUE;
}

BOOL CMatchmakingClient::Stop() {
    CClientLock lock;
    if (!m_bReporting) return FALSE;
    CloseSockets();
    m_bReporting = 0;
    EndWinsock();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Answering queries

BOOL CMatchmakingClient::FindQueryValue(const BYTE* pData, int nLength, const char* szKey, std::vector<BYTE>& aValue) {
    aValue.clear();
    if (pData == nullptr || nLength <= 0 || szKey == nullptr) return FALSE;
    size_t nKey = strlen(szKey);
    size_t nNeedle = nKey + 2;
    size_t nData = static_cast<size_t>(nLength);
    for (size_t i = 0; i + nNeedle <= nData; i++) {
        if (pData[i] != '\\' || pData[i + nKey + 1] != '\\' || memcmp(pData + i + 1, szKey, nKey) != 0) continue;
        size_t nStart = i + nNeedle;
        size_t nEnd = nStart;
        while (nEnd < nData && pData[nEnd] != '\\') nEnd++;
        aValue.assign(pData + nStart, pData + nEnd);
        return TRUE;
    }
    return FALSE;
}

// Appends the whole text or nothing. It is bounded by the buffer and not by the packet limit of
// AppendReply, because the texts that end a packet use the room kept beyond that limit.
BOOL CMatchmakingClient::AppendRaw(const char* pText, int nLength) {
    if (m_aReplyBuffer.empty() || nLength < 0) return FALSE;
    if (m_nReplyLength + nLength > CMATCHMAKINGCLIENT_REPLY_BUFFER) return FALSE;
    memcpy(m_aReplyBuffer.data() + m_nReplyLength, pText, static_cast<size_t>(nLength));
    m_nReplyLength += nLength;
    return TRUE;
}

BOOL CMatchmakingClient::AppendReply(DWORD nAddress, WORD nPort, const char* pText, int nLength) {
    if (m_aReplyBuffer.empty()) return FALSE;
    // Were the limit 1000 and 900 bytes in the buffer, a text of 100 would reach it: the 900 go
    // out first and the text opens the next packet. An empty buffer is never flushed for this,
    // however long the text.
    if (m_nReplyLength != 0 && m_nReplyLength + nLength >= CMATCHMAKINGCLIENT_REPLY_LIMIT) {
        FlushReply(nAddress, nPort);
    }
    // A text that does not fit in one packet (long names of players, say)
    // is cut, so that the packet keeps room for what ends it.
    int nRoom = CMATCHMAKINGCLIENT_REPLY_LIMIT - 1 - m_nReplyLength;
    if (nLength > nRoom) {
        PlatformLog("Matchmaking: an answer of %d bytes was cut to %d", nLength, nRoom);
        nLength = nRoom;
    }
    return AppendRaw(pText, nLength);
}

BOOL CMatchmakingClient::FlushReply(DWORD nAddress, WORD nPort) {
    if (m_aReplyBuffer.empty()) return FALSE;
    // Counted up before use, so packets start at 1: the second packet of query 7 ends with
    // \queryid\7.2 and a newline.
    m_nReplyPacket++;
    char szId[40];
    int n = snprintf(szId, sizeof(szId), "\\queryid\\%d.%d\n", m_nQueryCounter, m_nReplyPacket);
    AppendRaw(szId, n);
    {
        // The socket is read under the lock, since Stop may close it
        // meanwhile from the thread that closes the session.
        CClientLock lock;
        SendTo(m_hQuerySocket, nAddress, nPort, m_aReplyBuffer.data(), m_nReplyLength);
    }
    // Zeroed but kept at its size, ready for the next packet. An empty vector means that no reply
    // is being built, and the append and flush methods refuse to work on it.
    std::fill(m_aReplyBuffer.begin(), m_aReplyBuffer.end(), 0);
    m_nReplyLength = 0;
    return TRUE;
}

BOOL CMatchmakingClient::AppendValidate(const BYTE* pChallenge) {
    // A query without a challenge is normal: nothing is added and the answer is still TRUE.
    if (pChallenge == nullptr || g_pTalvik == nullptr) return TRUE;
    CString sSecret;
    g_pTalvik->GetMatchmakingSecret(sSecret);
    std::vector<char> aText;
    BuildValidateText(pChallenge, sSecret, aText);
    // The secret does not outlive the answer.
    char* pSecret = sSecret.GetBuffer(0);
    memset(pSecret, 0, static_cast<size_t>(sSecret.GetLength()));
    sSecret.ReleaseBuffer(0);
    return AppendRaw(aText.data(), static_cast<int>(aText.size()));
}

BOOL CMatchmakingClient::FlushReplyValidated(DWORD nAddress, WORD nPort, const BYTE* pChallenge) {
    if (m_aReplyBuffer.empty()) return FALSE;
    AppendValidate(pChallenge);
    return FlushReply(nAddress, nPort);
}

BOOL CMatchmakingClient::FinishReply(DWORD nAddress, WORD nPort, const BYTE* pChallenge) {
    if (m_aReplyBuffer.empty()) return FALSE;
    AppendValidate(pChallenge);
    static const char s_szFinal[] = "\\final\\";
    AppendRaw(s_szFinal, static_cast<int>(sizeof(s_szFinal) - 1));
    return FlushReply(nAddress, nPort);
}

void CMatchmakingClient::EncryptChallenge(BYTE* pData, int nLength, const char* szKey) {
    // With no key the data stays as it came; the length is also the divisor that cycles through
    // the key below, so it must not be zero.
    size_t nKey = szKey != nullptr ? strlen(szKey) : 0;
    if (pData == nullptr || nLength <= 0 || nKey == 0) return;
    BYTE s[256];
    for (int i = 0; i < 256; i++) s[i] = static_cast<BYTE>(i);
    BYTE j = 0;
    size_t k = 0;
    for (int i = 0; i < 256; i++) {
        // The key setup of RC4: BYTE arithmetic wraps at 256, which keeps each index inside the
        // table.
        j = static_cast<BYTE>(j + static_cast<BYTE>(szKey[k]) + s[i]);
        BYTE t = s[i];
        s[i] = s[j];
        s[j] = t;
        k = (k + 1) % nKey;
    }
    // The index steps by each plain byte plus one, not by one alone.
    BYTE x = 0, y = 0;
    for (int i = 0; i < nLength; i++) {
        // From x = 0 a first plain byte of 65 moves the index to 66. The byte must be read here,
        // before the XOR below replaces it; the stream therefore depends on the data as well as on
        // the key.
        x = static_cast<BYTE>(x + pData[i] + 1);
        y = static_cast<BYTE>(y + s[x]);
        BYTE t = s[x];
        s[x] = s[y];
        s[y] = t;
        pData[i] ^= s[static_cast<BYTE>(s[x] + s[y])];
    }
    memset(s, 0, sizeof(s));
}

// Each group of three bytes gives four characters. A short last group is filled with zero bytes
// and encoded like the others, without '=' signs: the single byte 0x4D gives indices 19, 16, 0 and
// 0, so TQAA.
void CMatchmakingClient::EncodeBase64(const BYTE* pData, int nLength, std::vector<char>& aText) {
    static const char s_szAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    aText.clear();
    for (int i = 0; pData != nullptr && i < nLength; i += 3) {
        BYTE a[3] = {0, 0, 0};
        for (int n = 0; n < 3 && i + n < nLength; n++) a[n] = pData[i + n];
        aText.push_back(s_szAlphabet[a[0] >> 2]);
        aText.push_back(s_szAlphabet[((a[0] & 0x03) << 4) | (a[1] >> 4)]);
        aText.push_back(s_szAlphabet[((a[1] & 0x0F) << 2) | (a[2] >> 6)]);
        aText.push_back(s_szAlphabet[a[2] & 0x3F]);
    }
}

void CMatchmakingClient::BuildValidateText(const BYTE* pChallenge, const char* szKey, std::vector<char>& aText) {
    // Encrypts a copy, because ProcessQuery passes the same challenge again for each packet of a
    // reply. The caller must supply the full CMATCHMAKINGCLIENT_CHALLENGE_SIZE bytes.
    BYTE aData[CMATCHMAKINGCLIENT_CHALLENGE_SIZE];
    memcpy(aData, pChallenge, sizeof(aData));
    EncryptChallenge(aData, sizeof(aData), szKey);
    std::vector<char> aCode;
    EncodeBase64(aData, sizeof(aData), aCode);
    static const char s_szValidate[] = "\\validate\\";
    aText.assign(s_szValidate, s_szValidate + sizeof(s_szValidate) - 1);
    aText.insert(aText.end(), aCode.begin(), aCode.end());
}

// Counts answers per address in windows of fixed length and returns FALSE once an address has used
// up its window. The count is per query answered, however many packets the answer takes.
BOOL CMatchmakingClient::TakeAnswer(DWORD nAddress) {
    DWORD nNow = Now();
    SAnswerSource* pSource = nullptr;
    for (int i = 0; i < m_nSources && pSource == nullptr; i++) {
        if (m_aSources[i].nAddress == nAddress) pSource = &m_aSources[i];
    }
    if (pSource == nullptr) {
        if (m_nSources < CMATCHMAKINGCLIENT_ANSWER_SOURCES) {
            pSource = &m_aSources[m_nSources++];
        } else {
            // The source heard from longest ago makes room.
            pSource = &m_aSources[0];
            for (int i = 1; i < m_nSources; i++) {
                // Ages are differences from the present, so they compare correctly across a wrap
                // of the clock. They run from the start of a source's window, not from its latest
                // query.
                if (nNow - m_aSources[i].nWindowStart > nNow - pSource->nWindowStart) pSource = &m_aSources[i];
            }
        }
        *pSource = SAnswerSource{nAddress, nNow, 0, FALSE};
    }
    // The window is not sliding: the first query after it has run out opens a new one with a full
    // allowance and lets the log line appear once more.
    if (nNow - pSource->nWindowStart >= CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS) {
        pSource->nWindowStart = nNow;
        pSource->nAnswers = 0;
        pSource->bLogged = FALSE;
    }
    if (pSource->nAnswers >= CMATCHMAKINGCLIENT_ANSWERS_PER_WINDOW) {
        if (!pSource->bLogged) {
            char szAddress[16];
            FormatAddress(nAddress, szAddress);
            PlatformLog("Matchmaking: %s queries too often; its queries are not answered for now", szAddress);
            pSource->bLogged = TRUE;
        }
        // A refused query is not counted and does not lengthen the window.
        return FALSE;
    }
    pSource->nAnswers++;
    return TRUE;
}

BOOL CMatchmakingClient::ProcessQuery(DWORD nAddress, WORD nPort, const BYTE* pData, int nLength) {
    if (g_pTalvik == nullptr || pData == nullptr || nLength <= 0) return FALSE;
    if (nLength > CMATCHMAKINGCLIENT_DATAGRAM_SIZE) nLength = CMATCHMAKINGCLIENT_DATAGRAM_SIZE;
    std::vector<BYTE> aValue;
    BOOL aKinds[4];
    // Only the presence of these keys matters; aValue is scratch space, overwritten by each
    // search.
    for (int i = 0; i < 4; i++) aKinds[i] = FindQueryValue(pData, nLength, QUERY_KINDS[i], aValue);
    BOOL bStatus = FindQueryValue(pData, nLength, QUERY_STATUS, aValue);
    std::vector<BYTE> aEcho;
    BOOL bEcho = FindQueryValue(pData, nLength, QUERY_ECHO, aEcho);
    BOOL bAnswered = bStatus || bEcho || aKinds[0] || aKinds[1] || aKinds[2] || aKinds[3];
    // A datagram with none of the known keys uses up no allowance. It passes on through the code
    // below, appends nothing and so gets no packet.
    if (bAnswered && !TakeAnswer(nAddress)) return TRUE;

    // One number for all packets of this query, starting again from 0 past the maximum; the packet
    // number beside it restarts with each query.
    m_nQueryCounter++;
    if (m_nQueryCounter > CMATCHMAKINGCLIENT_MAX_QUERY_COUNTER) m_nQueryCounter = 0;
    m_nReplyPacket = 0;
    m_aReplyBuffer.assign(CMATCHMAKINGCLIENT_REPLY_BUFFER, 0);
    m_nReplyLength = 0;

    // A short value stands in for the challenge with zeros after it: no byte
    // beyond the value is read.
    BYTE aChallenge[CMATCHMAKINGCLIENT_CHALLENGE_SIZE] = {};
    const BYTE* pChallenge = nullptr;
    // An empty value counts as no challenge, and the packets then carry no validate text.
    if (FindQueryValue(pData, nLength, QUERY_SECURE, aValue) && !aValue.empty()) {
        memcpy(aChallenge, aValue.data(), aValue.size() < sizeof(aChallenge) ? aValue.size() : sizeof(aChallenge));
        pChallenge = aChallenge;
    }

    auto AppendKind = [&](int nKind) {
        char* pText = nullptr;
        int nText = 0;
        if (!g_pTalvik->OnMatchmakingQuery(nKind, &pText, &nText)) return;
        if (pText != nullptr && nText > 0) AppendReply(nAddress, nPort, pText, nText);
        // The application hands over an array made with new[]; AppendReply has copied the text by
        // now, so it is freed here.
        delete[] pText;
    };
    if (aKinds[QUERY_BASIC]) AppendKind(QUERY_BASIC);
    for (int nKind = QUERY_INFO; nKind <= QUERY_PLAYERS; nKind++) {
        if (!aKinds[nKind]) continue;
        // Each kind gets a packet of its own. The flush comes before the next kind and not after
        // the last, so that the final packet is still in the buffer when FinishReply adds \final\.
        // A query for basic and info gives packet 1 with basic, then packet 2 with info and
        // \final\.
        if (m_nReplyLength != 0) FlushReplyValidated(nAddress, nPort, pChallenge);
        AppendKind(nKind);
    }
    if (bStatus) {
        // All four kinds are sent, even those already answered above because the same query named
        // them.
        for (int nKind = QUERY_BASIC; nKind <= QUERY_PLAYERS; nKind++) {
            if (m_nReplyLength != 0) FlushReplyValidated(nAddress, nPort, pChallenge);
            AppendKind(nKind);
        }
    }
    if (bEcho) {
        if (m_nReplyLength != 0) FlushReplyValidated(nAddress, nPort, pChallenge);
        // An echo that could not come back whole is dropped rather than cut by AppendReply, and
        // the buffer is emptied as at the normal end.
        if (aEcho.size() >= CMATCHMAKINGCLIENT_REPLY_LIMIT) {
            m_aReplyBuffer.clear();
            m_nReplyLength = 0;
            return FALSE;
        }
        std::vector<char> aText = {'\\', 'e', 'c', 'h', 'o', '\\'};
        aText.insert(aText.end(), aEcho.begin(), aEcho.end());
        AppendReply(nAddress, nPort, aText.data(), static_cast<int>(aText.size()));
    }
    // Nothing is sent when the application had no text for any kind asked.
    if (m_nReplyLength != 0) FinishReply(nAddress, nPort, pChallenge);
    m_aReplyBuffer.clear();
    m_nReplyLength = 0;
    memset(aChallenge, 0, sizeof(aChallenge));
    return TRUE;
}
