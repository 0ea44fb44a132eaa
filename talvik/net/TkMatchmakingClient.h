// The matchmaking client: a hosted TCP/IP session announces itself to the
// matchmaking service's master server with heartbeats over UDP, and answers
// the queries that the service and game browsers send to its query port.
// Exactly one exists, the engine application's cMatchmakingClient; it runs
// only on the host.
//
// Heartbeats: the first at once, five more 3750 ms apart, then one every
// 30000 ms; a change of the listening state sends one marked
// "statechanged" without moving that schedule.
//
// Queries: backslash-framed keys; "basic", "info", "rules" and "players"
// are answered with the application's texts, "status" with all four, "echo"
// with its value, and "secure" adds the challenge answer computed with the
// application's secret. Every answer packet ends with the query's number.
// Each source address gets a few answers per time window and no more, since
// a small query that a spoofed address sends draws up to four full packets.
//
// Threads: Update and the answers run on the update thread; Start, Stop and
// the marked heartbeat on the thread that opens or closes the session (the
// network thread included). Every socket call and the client's state are
// under the network object's session lock. The answer texts are built
// without it, since they read the player table under the network's window
// lock, which is taken before the session lock, never after.
#pragma once

#include <atomic>
#include <vector>

#include "WinMessages.h"
#include "WinSock.h"
#include "WinTypes.h"

class CCriticalSection;
class CNetwork;

#define CMATCHMAKINGCLIENT_QUERY_PORT 1470
#define CMATCHMAKINGCLIENT_MASTER_PORT 27900
#define CMATCHMAKINGCLIENT_WINSOCK_VERSION 2
#define CMATCHMAKINGCLIENT_LOOKUP_MESSAGE (WM_USER + 2)
#define CMATCHMAKINGCLIENT_LOOKUP_BUFFER 1024
#define CMATCHMAKINGCLIENT_LOOKUP_ROUNDS 10
#define CMATCHMAKINGCLIENT_LOOKUP_ROUND_MS 300
#define CMATCHMAKINGCLIENT_HEARTBEAT_BUFFER 80
#define CMATCHMAKINGCLIENT_FAST_HEARTBEATS 6
#define CMATCHMAKINGCLIENT_FAST_INTERVAL 3750
#define CMATCHMAKINGCLIENT_SLOW_INTERVAL 30000
#define CMATCHMAKINGCLIENT_DATAGRAM_SIZE 256
#define CMATCHMAKINGCLIENT_REPLY_BUFFER 1400
#define CMATCHMAKINGCLIENT_REPLY_LIMIT 1350
#define CMATCHMAKINGCLIENT_CHALLENGE_SIZE 6
#define CMATCHMAKINGCLIENT_MAX_QUERY_COUNTER 99
// Answers that one source address gets in one window of time; further
// queries from it in that window are not answered.
#define CMATCHMAKINGCLIENT_ANSWERS_PER_WINDOW 4
#define CMATCHMAKINGCLIENT_ANSWER_WINDOW_MS 2000
#define CMATCHMAKINGCLIENT_ANSWER_SOURCES 64

class CMatchmakingClient {
public:
    // The answer texts of the application, in query order.
    enum { QUERY_BASIC = 0, QUERY_INFO = 1, QUERY_RULES = 2, QUERY_PLAYERS = 3 };

    CMatchmakingClient();
    ~CMatchmakingClient();
    CMatchmakingClient(const CMatchmakingClient&) = delete;
    CMatchmakingClient& operator=(const CMatchmakingClient&) = delete;

    // Starts the socket service when needed and looks the master server up,
    // waiting up to 3 s for the main window to be told it is done.
    BOOL ResolveMasterServer();
    // A non-blocking UDP (else stream) socket.
    BOOL CreateSocket(SOCKET& hSocket, BOOL bUdp);
    // Binds to any local address and the port; on failure closes the socket.
    BOOL BindSocket(SOCKET& hSocket, int nPort);
    // Address in network order, port in host order.
    BOOL SendTo(SOCKET hSocket, DWORD nAddress, WORD nPort, const BYTE* pData, int nLength);
    // One waiting datagram, at most its first 256 bytes; FALSE when none.
    BOOL ReceiveFrom(SOCKET hSocket, DWORD& nAddress, WORD& nPort, std::vector<BYTE>& aData);

    // Reporting starts when the master server is found and the query port
    // could be bound; otherwise the session runs without it.
    BOOL Start();
    // The heartbeats that are due and one waiting query; FALSE unless
    // reporting from the host.
    BOOL Update();
    BOOL SendHeartbeat(BOOL bStateChanged);
    // Closes the sockets; FALSE when not reporting.
    BOOL Stop();

    // ---- Answering a query ----
    // nAddress in network order, nPort in host order.
    BOOL ProcessQuery(DWORD nAddress, WORD nPort, const BYTE* pData, int nLength);
    // TRUE when "\key\" occurs in the datagram; the value runs up to the next
    // backslash or the end.
    static BOOL FindQueryValue(const BYTE* pData, int nLength, const char* szKey, std::vector<BYTE>& aValue);
    BOOL AppendReply(DWORD nAddress, WORD nPort, const char* pText, int nLength);
    BOOL FlushReply(DWORD nAddress, WORD nPort);
    BOOL FlushReplyValidated(DWORD nAddress, WORD nPort, const BYTE* pChallenge);
    BOOL FinishReply(DWORD nAddress, WORD nPort, const BYTE* pChallenge);
    // The challenge cipher, in place; nothing for an empty key.
    static void EncryptChallenge(BYTE* pData, int nLength, const char* szKey);
    // Without "=": a last group is filled up with zero bytes.
    static void EncodeBase64(const BYTE* pData, int nLength, std::vector<char>& aText);
    // "\validate\" and the 8 characters of the answer to a 6-byte challenge.
    static void BuildValidateText(const BYTE* pChallenge, const char* szKey, std::vector<char>& aText);

    BOOL IsReporting() const { return m_bReporting != 0; }
    int GetQueryPort() const { return m_nQueryPort; }
    int GetQueryCounter() const { return m_nQueryCounter; }

    // The network object's session lock; none without an application.
    static CCriticalSection* SessionLock();

    // Set by the main window when the host lookup has completed.
    std::atomic<BYTE> m_bLookupDone;

private:
    DWORD Now() const;
    BOOL HostsSession() const;
    void CloseSockets();
    void EndWinsock();
    // Whether the source may have one more answer now; counts it.
    BOOL TakeAnswer(DWORD nAddress);
    BOOL AppendRaw(const char* pText, int nLength);
    BOOL AppendValidate(const BYTE* pChallenge);

    std::atomic<BYTE> m_bWinsockStarted;
    std::atomic<BYTE> m_bReporting;
    DWORD m_nLastHeartbeat;
    // Network byte order.
    DWORD m_nMasterServerAddress;
    WORD m_nMasterServerPort;
    SOCKET m_hHeartbeatSocket;
    SOCKET m_hQuerySocket;
    int m_nQueryPort;
    int m_nReplyLength;
    int m_nQueryCounter;
    int m_nReplyPacket;
    std::vector<BYTE> m_aReplyBuffer;
    int m_nEarlyHeartbeats;
    HANDLE m_hLookup;
    alignas(HOSTENT) char m_aLookupBuffer[CMATCHMAKINGCLIENT_LOOKUP_BUFFER];

    struct SAnswerSource {
        DWORD nAddress;
        DWORD nWindowStart;
        int nAnswers;
        BOOL bLogged;
    };
    SAnswerSource m_aSources[CMATCHMAKINGCLIENT_ANSWER_SOURCES];
    int m_nSources;
};
