// The network object: service providers and the connection, sessions,
// the six player slots and the kicked list, framed reliable delivery through
// one sliding window per player, compressed and fragmented messages, and the
// network thread's step. Exactly one exists, the engine application's
// cNetwork.
//
// Players are named by slot 0..5 and by name above the transport; session
// ids stay inside this object.
//
// Locks: the window lock guards the windows, their lists and the player
// tables; the session lock guards the session object and every call on it.
// The window lock may be held while the session lock is taken, never the
// reverse; the shut-down lock of a session is taken before both. The
// application's callbacks run with neither held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "AfxString.h"
#include "WinSession.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "net/TkNetworkWindow.h"

#define CNETWORK_MAX_PLAYERS 6
#define CNETWORK_MAX_PROVIDERS 5
#define CNETWORK_MAX_MODEMS 20
#define CNETWORK_MAX_SESSIONS 64
// Session screens' texts: host address, phone number, modem and session
// names, password.
#define CNETWORK_MAX_TEXT 199
#define CNETWORK_MAX_PLAYER_NAME 255
// No message, fragmented or compressed, is larger.
#define CNETWORK_MAX_MESSAGE (1024 * 1024)
#define CNETWORK_FRAGMENT_SIZE 1024

class CNetwork {
public:
    enum { SPEC_MSG_HEADER_LENGTH = 3 };
    // Flags of Send and SendSpecificMessage.
    static const DWORD SEND_ALL_PLAYERS = 0x100;
    static const DWORD SEND_SPECIAL = 0x200;
    static const DWORD SEND_COMPRESSED = 0x400;
    static const DWORD SEND_INVISIBLE_TOO = 0x800;
    // Messages from this many bytes are compressed.
    static const DWORD COMPRESS_FROM = 128;
    // Service provider types.
    enum { PROVIDER_NONE = 0, PROVIDER_IPX = 1, PROVIDER_SERIAL = 2, PROVIDER_MODEM = 4, PROVIDER_TCPIP = 8 };

    CNetwork();
    ~CNetwork();
    CNetwork(const CNetwork&) = delete;
    CNetwork& operator=(const CNetwork&) = delete;

    // ---- Service providers and the connection ----
    static BOOL CreateDirectPlay(const GUID& guidProvider, IDirectPlay4A** ppDirectPlay);
    static BOOL CreateDirectPlayLobby(IDirectPlayLobby3A** ppLobby);
    void ReleaseDirectPlay();
    // Lists the providers: entry 0 (no connection), then TCP/IP, IPX, modem
    // and serial as the session service offers them.
    BOOL EnumerateServiceProviders();
    void FreeServiceProviders();
    BOOL SelectServiceProvider(int nIndex);
    void ClearServiceProviderSelection();
    BOOL GetServiceProviderType(int nIndex, int& nType);
    int GetServiceProviderCount() const { return m_nServiceProviders; }
    BOOL GetServiceProviderName(int nIndex, CString& sName) const;
    BOOL IsModemInstalled();
    void EnumerateModems();
    BOOL SelectModem(int nIndex);
    void ClearModemSelection();
    int GetModemIndex(const CString& sName);
    BOOL GetModemName(int nIndex, CString& sName);
    int GetModemCount() const { return m_nModems; }
    BOOL GetModemSelected() const { return m_bModemSelected; }
    // The selected modem's index, -1 with none.
    int GetSelectedModem() const { return m_bModemSelected ? m_nSelectedModem : -1; }
    DWORD GetSerialPort() const { return m_nSerialPort; }
    DWORD GetSerialBaudRate() const { return m_nSerialBaudRate; }
    BOOL SetSerialBaudRate(DWORD nRate);
    BOOL SetSerialPort(DWORD nPort);
    BOOL SetSerialFlowControl(DWORD nFlowControl);
    BOOL SetSerialParity(DWORD nParity);
    BOOL SetSerialStopBits(DWORD nStopBits);
    // The address to join over TCP/IP and the number a modem dials; at most
    // 199 characters are kept.
    void SetIPAddress(const CString& sAddress);
    void SetPhoneNumber(const CString& sNumber);
    BOOL BuildConnectionAddress(BOOL bHosting);
    BOOL InitializeConnection(BOOL bHosting);
    BOOL GetConnectionInitialized() const { return m_bConnectionInitialized; }
    BOOL ConnectionHook() { return TRUE; }

    // ---- Players ----
    void SetPlayerName(const CString& sName);
    // Creates the local player. Errors: 1 the name is in use, 2 the session
    // refused the player, 3 the session is gone.
    BOOL CreatePlayer(int& nError);
    BOOL DestroyPlayer();
    BOOL AddPlayer(DWORD nId, const CString& sName, BOOL bHost, BOOL bVisible);
    BOOL RemovePlayer(DWORD nId, BOOL bImmediate);
    void ClearPlayers();
    void ResetPlayers();
    void RefreshPlayers(BOOL bAnnounce);
    BOOL KickPlayer(DWORD nId, BOOL bImmediate);
    // On the host: the game counts the player among its own (it finished
    // joining) or no longer does; a player not counted gives up its seat
    // within seconds once its connection to the session goes.
    void SetPlayerSettled(DWORD nId, BOOL bSettled);
    BOOL AddToKickedList(DWORD nId);
    BOOL RemoveFromKickedList(DWORD nId);
    BOOL IsKicked(DWORD nId);
    // Entry 0..5 of the kicked list; 0 for a free entry or another index.
    DWORD GetKickedId(int nIndex);
    BOOL MakePlayerVisible(DWORD nId);
    BOOL MakePlayersVisible();
    // A visible player's id (0 otherwise) and name (empty otherwise).
    DWORD GetPlayerID(int nSlot);
    void GetPlayerName(int nSlot, CString& sName);
    DWORD GetRawPlayerID(int nSlot);
    void GetRawPlayerName(int nSlot, CString& sName);
    BOOL IsPlayerVisible(int nSlot);
    DWORD FindPlayerIDByName(const CString& sName, BOOL bIncludeInvisible);
    int FindPlayerLocationByID(DWORD nId, BOOL bIncludeInvisible);
    int FindPlayerLocationByName(const CString& sName, BOOL bIncludeInvisible);
    // Acts on one system message of the session service.
    BOOL HandleSystemMessage(const BYTE* pMessage, DWORD nSize);
    DWORD GetLocalPlayerID() const { return m_idLocalPlayer; }
    int GetLocalSlot() const { return m_nLocalPlayerSlot; }
    int GetHostSlot() const { return m_nHostSlot; }
    int GetPlayerCount();

    // ---- Frames ----
    void SlidingWindowReceive();
    // The next waiting message of the session service; FALSE when none.
    BOOL ReceiveFromDirectPlay(DWORD& nSender, std::vector<BYTE>& aData);
    // Hands a frame from a player to that player's window when its checksum
    // holds.
    void DeliverFrame(DWORD nSender, std::vector<BYTE> aFrame);
    void UpdateChecksum(BYTE* pFrame, DWORD nLength);
    BOOL CheckChecksum(BYTE* pFrame, DWORD nLength);
    static void InitChecksumTable(DWORD* pTable);
    DWORD ComputeChecksum(const BYTE* pData, DWORD nLength) const;

    // ---- Messages ----
    // Sends 0xFF, type, subtype and the body (compressed from a body of 125
    // bytes) to the named player or, with SEND_ALL_PLAYERS, to every player.
    BOOL SendSpecificMessage(const CString& sPlayerName, DWORD dwFlags, BYTE nType, BYTE nSubType, const BYTE* pBody,
                             DWORD nBodyLength);
    BOOL Send(const CString& sPlayerName, DWORD dwFlags, const BYTE* pData, DWORD nLength);
    // The next whole message (new[] buffer, the caller deletes it), local
    // notices first (sender slot -1), then the lowest slot; null when none.
    BYTE* FetchMessage(int& nSenderSlot, int& nLocalSlot, DWORD& nLength);
    BOOL PeekMessage();
    BYTE* FetchSpecificMessage(const CString& sPlayerName, BYTE nType, BYTE nSubType, DWORD& nLength);
    BOOL PeekSpecificMessage(const CString& sPlayerName, BYTE nType, BYTE nSubType);
    // Expands a compressed message into a new[] buffer; null for one that
    // does not expand to exactly the size it claims, or claims too much. What
    // was wrong goes to pReason when given, else to the log.
    static BYTE* UncompressMessage(const BYTE* pData, DWORD& nLength, CString* pReason = nullptr);
    static DWORD SwapByteOrder(DWORD nValue);
    // A "JM" copy (with a fragment count), a "JB" copy (count 0) or, for the
    // local player, an "MG" copy.
    static std::vector<BYTE> CreateCopyMessage(const BYTE* pData, DWORD nLength, BYTE bCompressed, BOOL bForPeer,
                                               WORD nFragments);
    // Queues a message in the receiver's window as copies; the number of
    // fragments, 0 when the receiver has no slot (any more).
    int AddMessageToWindow(DWORD nReceiver, DWORD dwFlags, const BYTE* pData, DWORD nLength);
    // The number of fragments a message of this length is cut into.
    static int CountFragments(DWORD nLength);

    // ---- Waiting for what arrives ----
    // A count that grows whenever a copy reaches a received list and when
    // the session ends. A waiter reads it before it looks for its message,
    // then sleeps in WaitForArrival, so that nothing arriving in between is
    // slept through.
    ULONGLONG GetArrivalCount();
    // Returns once the count differs from the one seen, or after nMs.
    void WaitForArrival(ULONGLONG nSeen, DWORD nMs);
    void NoteArrival();

    // ---- The network thread's step ----
    // Set when a copy is queued for sending and when the session service has
    // a message to be received: the network thread sleeps on it between
    // steps, so that neither waits out the step's sleep.
    HANDLE GetActivityEvent() const { return m_hActivity; }
    int AsynchronousUpdate();
    void SlidingWindowSend();
    void SlidingWindowTimers();
    ULONGLONG GetNextWakeTime();

    // ---- Sessions ----
    BOOL EnumerateSessions(BOOL bAsynchronous, BOOL bStop);
    void AddSession(const CString& sName, const GUID& guidInstance, BOOL bPasswordRequired);
    BOOL SelectSession(int nIndex);
    void ClearSessionSelection();
    int GetSessionCount() const { return m_nSessions; }
    BOOL GetSessionsListed() const { return m_bSessionsListed; }
    // The place of the selected session in the list, -1 for none.
    int GetSelectedSession() const { return m_bSessionSelected ? m_nSelectedSession : -1; }
    BOOL GetSessionName(int nIndex, CString& sName);
    BOOL GetSessionGuid(int nIndex, GUID& guid);
    BOOL GetSessionPasswordRequired();
    void SetSessionName(const CString& sName);
    void SetSessionPassword(const CString& sPassword);
    void SetSessionKeepAlive(BOOL bOn);
    void SetListenToJoinRequests(BOOL bOn);
    BOOL GetListenToJoinRequests() const { return m_bListen; }
    // The hosted session's own name, and whether it asks for a password.
    void GetHostedSessionName(CString& sName);
    BOOL GetHostedSessionPasswordSet();
    void SetMaxPlayers(int nCount);
    int GetMaxPlayers() const { return m_nMaxPlayers; }
    BOOL HostSession();
    // Errors: 3 no session selected or the join failed, 4 a wrong password.
    BOOL JoinSession(int& nError);
    BOOL SetSessionDescription();
    BOOL CheckSessionStatus(BOOL bNetworkThread);
    void CloseSession(BOOL bImmediate);
    void ShutDownSession();
    void GetHostAddress(CString& sAddress);
    BOOL GetSessionOpen() const { return m_bSessionOpen; }
    BOOL GetSessionHosting() const { return m_bSessionHosting; }

    // ---- For tests and measurements ----
    // Puts a visible player straight into a slot (id 0 empties it), for the
    // tests of the layers above that need a given table of players.
    void SetVisiblePlayer(int nSlot, DWORD nPlayerId, const CString& sName);
    // Names the host's slot (-1 none) and the local player's slot (its id
    // taken from the slot), for the same tests.
    void SetHostSlot(int nSlot);
    void SetLocalSlot(int nSlot);
    // The clock of the timers (milliseconds); null restores the system's.
    void SetClock(ULONGLONG (*pfnClock)());
    ULONGLONG Now() const;
    void SetResendInterval(DWORD nMs);
    void SetLinkFaults(const DPLINKFAULTS* pFaults);
    void GetLinkStats(DPLINKSTATS& cStats);

    // Read without a lock by the other threads.
    std::atomic<DWORD> m_idLocalPlayer;
    std::atomic<int> m_nServiceProvider;  // the selected provider, -1 none
    std::atomic<BOOL> m_bWaitingForConnect;
    std::atomic<BOOL> m_bConnected;
    std::atomic<BOOL> m_bSessionOpen;
    std::atomic<BOOL> m_bSessionHosting;
    std::atomic<int> m_nLocalPlayerSlot;  // -1 none

private:
    friend class CNetworkWindow;
    // Its socket calls take the session lock.
    friend class CMatchmakingClient;

    enum { NOTICE_JOIN, NOTICE_LEAVE, NOTICE_KICK };
    // Gives the local player a notice of one of the three kinds.
    void Notice(const CString& sName, int nKind);
    // On the host: the session service forgets a kicked player and closes
    // its connection, so that its seat is free.
    void FreeSeat(DWORD nId);
    BOOL SendToWindows(DWORD nReceiver, DWORD dwFlags, const BYTE* pData, DWORD nLength);
    // Expands a fetched message when it is compressed; a refusal is logged
    // once per cause for the sender in the slot.
    BYTE* TakeFetched(BYTE* pData, DWORD& nLength, BYTE bCompressed, int nSlot);
    void ReleaseAddress();
    HRESULT CallCreateOnWindow(UINT nMessage, void* ppInterface);

    // ---- Providers and connection ----
    IDirectPlay4A* m_pDirectPlay;
    IDirectPlayLobby3A* m_pLobby;
    GUID m_guidApplication;
    BOOL m_bServiceProvidersListed;
    BOOL m_bServiceProviderSelected;
    int m_nServiceProviders;
    CString m_aServiceProviderNames[CNETWORK_MAX_PROVIDERS];
    GUID m_aServiceProviderGuids[CNETWORK_MAX_PROVIDERS];
    std::atomic<BOOL> m_bConnectionInitialized;
    BOOL m_bModemsListed;
    BOOL m_bModemSelected;
    int m_nSelectedModem;
    int m_nModems;
    CString m_aModemNames[CNETWORK_MAX_MODEMS];
    CString m_sIPAddress;
    CString m_sPhoneNumber;
    DWORD m_nSerialPort;
    DWORD m_nSerialBaudRate;
    DWORD m_nSerialStopBits;
    DWORD m_nSerialParity;
    DWORD m_nSerialFlowControl;
    BOOL m_bAddressBuilt;
    std::vector<BYTE> m_aAddress;
    CCriticalSection m_csWindow;
    CCriticalSection m_csDirectPlay;

    // ---- Players ----
    CString m_sJoinNotice;
    CString m_sLeaveNotice;
    CString m_sKickNotice;
    BOOL m_bPlayerNameSet;
    std::atomic<BOOL> m_bLocalPlayerCreated;
    CString m_sLocalPlayerName;
    CString m_aOfflineNames[CNETWORK_MAX_PLAYERS];
    DWORD m_aOfflineUsed[CNETWORK_MAX_PLAYERS];
    int m_nPlayers;
    CString m_aPlayerNames[CNETWORK_MAX_PLAYERS];
    DWORD m_aPlayerIds[CNETWORK_MAX_PLAYERS];
    BOOL m_aVisible[CNETWORK_MAX_PLAYERS];
    BOOL m_aListed[CNETWORK_MAX_PLAYERS];
    DWORD m_aKicked[CNETWORK_MAX_PLAYERS];
    std::atomic<int> m_nHostSlot;

    // ---- Windows: one per slot, then the local window ----
    CNetworkWindow m_aWindows[CNETWORK_MAX_PLAYERS + 1];
    CNetworkWindow& LocalWindow() { return m_aWindows[CNETWORK_MAX_PLAYERS]; }
    DWORD m_aCrcTable[256];
    ULONGLONG (*m_pfnClock)();
    DWORD m_nResendInterval;

    // ---- Sessions ----
    BOOL m_bSessionsListed;
    BOOL m_bSessionSelected;
    int m_nSelectedSession;
    int m_nSessions;
    CString m_aSessionNames[CNETWORK_MAX_SESSIONS];
    GUID m_aSessionGuids[CNETWORK_MAX_SESSIONS];
    BOOL m_aPasswordRequired[CNETWORK_MAX_SESSIONS];
    GUID m_guidSelectedSession;
    BOOL m_bSessionNameSet;
    // The name and password are read by the network thread's description
    // rewrite: they change under the session lock.
    CString m_sSessionName;
    BOOL m_bPasswordSet;
    CString m_sPassword;
    std::atomic<BOOL> m_bListen;
    DPSESSIONDESC2 m_cSessionDesc;
    std::vector<BYTE> m_aCachedDesc;
    std::atomic<int> m_nMaxPlayers;
    std::atomic<DWORD> m_nSessionFlags;
    BOOL m_bFlagsChosen;
    CString m_sHostAddress;
    // Taken by a shut-down, so that two threads ending one session at once
    // end it once.
    CCriticalSection m_csShutDown;

    // ---- Arrivals: taken inside the window lock, never around it ----
    std::mutex m_mxArrival;
    std::condition_variable m_cvArrival;
    ULONGLONG m_nArrivals = 0;

    // Auto-reset; handed to the session service with the local player.
    HANDLE m_hActivity;
};
