// Multiplayer sessions between processes, in the shape of the session
// service the network object is written against: service providers,
// compound addresses, hosting, listing and joining sessions, players,
// unguaranteed messages and the system messages that report players coming
// and going and the loss of the session.
//
// Only the TCP/IP provider connects. Each session object has one UDP socket
// for the messages between players, and a joined one a TCP connection to the
// host, which carries the join, the roster of players, the session
// description and the players' departures. The host binds every player id to
// the connection that created it; a message's sender is the player whose
// address it came from, so no process can speak for another's player or
// forge a system message (those only come from this layer).
//
// A session object is used from several threads (the network thread, the
// screens); every call is safe from any thread. A service thread of the
// object's own answers listings, accepts joins and reads the control
// connections. Calls that wait for the host (joining, creating a player) wait
// at most a few seconds.
#pragma once

#include <atomic>

#include "WinCom.h"
#include "WinTypes.h"

typedef DWORD DPID;

#define DPID_SYSMSG 0
#define DPID_ALLPLAYERS 0
#define DPID_SERVERPLAYER 1

#define DP_OK S_OK
#define DPERR_ALREADYINITIALIZED (static_cast<HRESULT>(0x88770005u))
#define DPERR_BUFFERTOOSMALL (static_cast<HRESULT>(0x8877001Eu))
#define DPERR_NOCONNECTION (static_cast<HRESULT>(0x887700AAu))
#define DPERR_INVALIDPASSWORD (static_cast<HRESULT>(0x88770154u))
#define DPERR_CONNECTING (static_cast<HRESULT>(0x8877015Eu))
// The results this layer adds for what the calls above it do not tell apart.
#define DPERR_INVALIDPARAMS E_INVALIDARG
#define DPERR_NOMESSAGES (static_cast<HRESULT>(0x88770A01u))
#define DPERR_UNINITIALIZED (static_cast<HRESULT>(0x88770A02u))
#define DPERR_UNAVAILABLE (static_cast<HRESULT>(0x88770A03u))
#define DPERR_NOSESSIONS (static_cast<HRESULT>(0x88770A04u))
#define DPERR_INVALIDPLAYER (static_cast<HRESULT>(0x88770A05u))
#define DPERR_CANTCREATEPLAYER (static_cast<HRESULT>(0x88770A06u))
#define DPERR_NONEWPLAYERS (static_cast<HRESULT>(0x88770A07u))
#define DPERR_TIMEOUT (static_cast<HRESULT>(0x88770A08u))
#define DPERR_ADDRESSINUSE (static_cast<HRESULT>(0x88770A09u))

// EnumConnections
#define DPCONNECTION_DIRECTPLAY 0x00000001u
// EnumSessions
#define DPENUMSESSIONS_AVAILABLE 0x00000001u
#define DPENUMSESSIONS_ASYNC 0x00000010u
#define DPENUMSESSIONS_STOPASYNC 0x00000020u
#define DPENUMSESSIONS_PASSWORDREQUIRED 0x00000040u
#define DPENUMSESSIONS_RETURNSTATUS 0x00000080u
// The listing callback's flag: the time-out has passed, nothing more follows.
#define DPESC_TIMEDOUT 0x00000001u
// Open
#define DPOPEN_JOIN 0x00000001u
#define DPOPEN_CREATE 0x00000002u
#define DPOPEN_RETURNSTATUS 0x00000080u
// Session flags
#define DPSESSION_NEWPLAYERSDISABLED 0x00000001u
#define DPSESSION_JOINDISABLED 0x00000020u
#define DPSESSION_KEEPALIVE 0x00000040u
#define DPSESSION_PASSWORDREQUIRED 0x00000400u
// Players
#define DPPLAYER_SERVERPLAYER 0x00000100u
#define DPENUMPLAYERS_SERVERPLAYER 0x00000100u
#define DPPLAYERTYPE_PLAYER 0x00000001u
// System message types
#define DPSYS_CREATEPLAYERORGROUP 0x0003u
#define DPSYS_DESTROYPLAYERORGROUP 0x0005u
#define DPSYS_SESSIONLOST 0x0031u
#define DPSYS_HOST 0x0101u
#define DPSYS_SETPLAYERORGROUPNAME 0x0103u
#define DPSYS_SETSESSIONDESC 0x0104u

// Texts of a session description: at most 199 characters and the zero.
#define DPSESSION_MAX_TEXT 200
// A player's name: at most 255 characters and the zero.
#define DPNAME_MAX_TEXT 256
// The largest message Send takes.
#define DPSEND_MAX_SIZE 8192
// The port a TCP/IP address without a port element means.
#define DPTCPIP_DEFAULT_PORT 23830

// The service providers. Only TCP/IP connects on this platform; the others
// are listed so that the game's list keeps its entries.
extern const GUID DPSPGUID_TCPIP;
extern const GUID DPSPGUID_IPX;
extern const GUID DPSPGUID_MODEM;
extern const GUID DPSPGUID_SERIAL;
// Elements of a compound address.
extern const GUID DPAID_ServiceProvider;  // data: the provider's GUID
extern const GUID DPAID_INet;             // data: host name or dotted address, zero-terminated
extern const GUID DPAID_INetPort;         // data: 16-bit port
extern const GUID DPAID_Modem;            // data: modem names, each zero-terminated, an empty one last
extern const GUID DPAID_Phone;            // data: phone number, zero-terminated
extern const GUID DPAID_ComPort;          // data: a DPCOMPORTADDRESS

struct DPSESSIONDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidInstance;
    GUID guidApplication;
    DWORD dwMaxPlayers;
    DWORD dwCurrentPlayers;
    char szSessionName[DPSESSION_MAX_TEXT];
    // Only passed in: a description that this layer hands out never holds the
    // password.
    char szPassword[DPSESSION_MAX_TEXT];
};

struct DPNAME {
    DWORD dwSize;
    DWORD dwFlags;
    LPCSTR lpszShortNameA;
    LPCSTR lpszLongNameA;
};

struct DPCOMPOUNDADDRESSELEMENT {
    GUID guidDataType;
    DWORD dwDataSize;
    const void* lpData;
};

struct DPCOMPORTADDRESS {
    DWORD dwComPort;
    DWORD dwBaudRate;
    DWORD dwStopBits;
    DWORD dwParity;
    DWORD dwFlowControl;
};

// What Receive hands out from DPID_SYSMSG: every system message starts with
// its type.
struct DPMSG_GENERIC {
    DWORD dwType;
};
// DPSYS_CREATEPLAYERORGROUP and DPSYS_DESTROYPLAYERORGROUP.
struct DPMSG_PLAYERORGROUP {
    DWORD dwType;
    DWORD dwPlayerType;
    DPID dpId;
    DWORD dwFlags;
    char szShortName[DPNAME_MAX_TEXT];
};

// A callback answers TRUE to be called again for the next entry.
typedef BOOL (*LPDPENUMCONNECTIONSCALLBACK)(const GUID* pProvider, const void* pConnection, DWORD dwConnectionSize,
                                            LPCSTR szName, DWORD dwFlags, void* pContext);
typedef BOOL (*LPDPENUMSESSIONSCALLBACK2)(const DPSESSIONDESC2* pDesc, DWORD* pTimeOut, DWORD dwFlags, void* pContext);
typedef BOOL (*LPDPENUMPLAYERSCALLBACK2)(DPID dpId, DWORD dwPlayerType, const DPNAME* pName, DWORD dwFlags,
                                         void* pContext);
typedef BOOL (*LPDPENUMADDRESSCALLBACK)(const GUID& guidDataType, DWORD dwDataSize, const void* pData, void* pContext);

// Faults that a session object's link adds to the messages it sends, for
// tests: each message is independently dropped, sent twice, held back
// behind later ones, delayed or sent with one byte changed, with the given
// chance in percent. The choices come from the game's generator, seeded
// here, so a run repeats.
struct DPLINKFAULTS {
    int nDropPercent;
    int nDuplicatePercent;
    int nReorderPercent;
    int nDelayPercent;
    DWORD nDelayMaxMs;
    int nCorruptPercent;
    DWORD nSeed;
};

// Counts of a session object's sent messages, for measurements: the
// messages and the bytes handed to Send, and the bytes that went on the
// wire for them (this layer's datagram head and the UDP and IP heads
// included).
struct DPLINKSTATS {
    ULONGLONG nMessages;
    ULONGLONG nPayloadBytes;
    ULONGLONG nWireBytes;
};

struct CSessionEndpoint;

class IDirectPlay4A {
public:
    ULONG AddRef();
    ULONG Release();

    // One call per provider: TCP/IP, IPX, modem, serial.
    HRESULT EnumConnections(const GUID* pApplication, LPDPENUMCONNECTIONSCALLBACK pCallback, void* pContext,
                            DWORD dwFlags);
    // Binds the object to the provider and address of a compound address:
    // DP_OK, DPERR_ALREADYINITIALIZED when it is bound already, DPERR_UNAVAILABLE
    // for a provider that does not connect here.
    HRESULT InitializeConnection(const void* pAddress, DWORD dwFlags);
    // Lists the sessions of the application at the address: one callback for
    // each, then one with DPESC_TIMEDOUT. A time-out of 0 means the
    // provider's default. Asynchronous listing returns at once with what the
    // background listing has seen and goes on until stopped.
    HRESULT EnumSessions(DPSESSIONDESC2* pDesc, DWORD dwTimeOut, LPDPENUMSESSIONSCALLBACK2 pCallback, void* pContext,
                         DWORD dwFlags);
    // DPOPEN_CREATE hosts a session under the description; DPOPEN_JOIN joins
    // the listed session of the description's instance, with its password:
    // DPERR_INVALIDPASSWORD, DPERR_NONEWPLAYERS (full or closed to joins),
    // DPERR_NOSESSIONS (not listed or gone), DPERR_TIMEOUT.
    HRESULT Open(DPSESSIONDESC2* pDesc, DWORD dwFlags);
    HRESULT Close();
    // The current description: DPERR_BUFFERTOOSMALL with the size when the
    // buffer is missing or short; DPERR_NOCONNECTION once the session is
    // lost; DPERR_NOSESSIONS without a session.
    HRESULT GetSessionDesc(void* pData, DWORD* pSize);
    // The host's name, maximum and flags (the password too, when given).
    HRESULT SetSessionDesc(const DPSESSIONDESC2* pDesc, DWORD dwFlags);
    // A non-null event is set whenever a message for this object's players
    // (or a system message) waits to be received; the caller keeps it open
    // while this object lives.
    HRESULT CreatePlayer(DPID* pId, const DPNAME* pName, HANDLE hEvent, const void* pData, DWORD dwDataSize,
                         DWORD dwFlags);
    // Destroys a player this object created; on the host, any other player
    // too, whose connection is then closed.
    HRESULT DestroyPlayer(DPID dpId);
    HRESULT EnumPlayers(const GUID* pSession, LPDPENUMPLAYERSCALLBACK2 pCallback, void* pContext, DWORD dwFlags);
    // Unguaranteed: the message may be lost, repeated or come out of order.
    HRESULT Send(DPID idFrom, DPID idTo, DWORD dwFlags, const void* pData, DWORD dwDataSize);
    // The next message: DPERR_NOMESSAGES when none waits, DPERR_BUFFERTOOSMALL
    // with the size (the message stays) when the buffer is short.
    HRESULT Receive(DPID* pFrom, DPID* pTo, DWORD dwFlags, void* pData, DWORD* pSize);
    // A player's address as a compound address: TCP/IP with its address and
    // port. DPID_SERVERPLAYER names the host's player.
    HRESULT GetPlayerAddress(DPID dpId, void* pData, DWORD* pSize);
    // Host: whether the game counts another player among its own. One it
    // does not count gives up its seat within seconds once its connection
    // goes; one it counts stays a while, so that the game sees its silence
    // first. Until the game has told this of any player, a player counts
    // once it has sent a message of the game. DPERR_INVALIDPLAYER for the
    // host's own players and ids not in the session, and on any object but
    // the host.
    HRESULT SetPlayerSettled(DPID dpId, BOOL bSettled);

    // For tests: faults on the messages this object sends (null: none), and
    // the counts of what it sent.
    void SetLinkFaults(const DPLINKFAULTS* pFaults);
    void GetLinkStats(DPLINKSTATS* pStats);

private:
    friend HRESULT DirectPlayCreate(const GUID* pProvider, IDirectPlay4A** ppDP);
    IDirectPlay4A();
    ~IDirectPlay4A();
    CSessionEndpoint* m_pEndpoint;
};

// An object bound to no provider for a null or all-zero GUID (bound later
// by InitializeConnection), else one for that provider.
HRESULT DirectPlayCreate(const GUID* pProvider, IDirectPlay4A** ppDP);

// Builds and reads compound addresses.
class IDirectPlayLobby3A {
public:
    ULONG AddRef();
    ULONG Release();
    // DPERR_BUFFERTOOSMALL with the size when the buffer is missing or short.
    HRESULT CreateCompoundAddress(const DPCOMPOUNDADDRESSELEMENT* pElements, DWORD nCount, void* pAddress,
                                  DWORD* pSize);
    // One callback per element; DPERR_INVALIDPARAMS for an address that is
    // not whole.
    HRESULT EnumAddress(LPDPENUMADDRESSCALLBACK pCallback, const void* pAddress, DWORD dwSize, void* pContext);

private:
    friend HRESULT DirectPlayLobbyCreateA(IDirectPlayLobby3A** ppLobby);
    IDirectPlayLobby3A() : m_nRefs(1) {}
    ~IDirectPlayLobby3A() = default;
    std::atomic<int> m_nRefs;
};

HRESULT DirectPlayLobbyCreateA(IDirectPlayLobby3A** ppLobby);
