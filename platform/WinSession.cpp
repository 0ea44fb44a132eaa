// The session object's calls and the compound addresses.
#include "WinSession.h"

#include <cstring>

#include "WinDebug.h"
#include "WinHash.h"
#include "WinSessionEndpoint.h"

// EnumConnections lists these four providers, but InitializeConnection accepts the TCP/IP one
// alone and answers DPERR_UNAVAILABLE for the others.
const GUID DPSPGUID_TCPIP = {0x36E95EE0, 0x8577, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};
const GUID DPSPGUID_IPX = {0x685BC400, 0x9D2C, 0x11CF, {0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
const GUID DPSPGUID_MODEM = {0x44EAA760, 0xCB68, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const GUID DPSPGUID_SERIAL = {0x0F1D6860, 0x88D9, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
// Element types within a compound address. ParseAddressElement acts on the provider, the INet host
// and the INet port; elements of other types are passed over without an error.
const GUID DPAID_ServiceProvider = {0x51A7C001, 0x0001, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x01}};
const GUID DPAID_INet = {0x51A7C001, 0x0002, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x02}};
const GUID DPAID_INetPort = {0x51A7C001, 0x0003, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x03}};
const GUID DPAID_Modem = {0x51A7C001, 0x0004, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x04}};
const GUID DPAID_Phone = {0x51A7C001, 0x0005, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x05}};
const GUID DPAID_ComPort = {0x51A7C001, 0x0006, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x06}};

// ---------------------------------------------------------------------------
// Compound addresses: a first element that holds the size of the whole
// address, then the elements one after another, each the data type (16
// bytes), the data size (4, this machine's order) and the data. They never
// leave the process; the size element lets a call that takes an address
// without its size read it whole.

static const DWORD ADDRESS_ELEMENT_HEAD = sizeof(GUID) + 4;
// These two limits bound what CreateCompoundAddress builds. The total limit also applies to the
// size an address claims in AddressSize, so a larger claim counts as no address.
static const DWORD ADDRESS_MAX_ELEMENT = 65536;
static const DWORD ADDRESS_MAX_SIZE = 0x100000;
static const GUID s_guidTotalSize = {0x51A7C001, 0x0000, 0x4B1E, {0x8A, 0x51, 0x51, 0x0F, 0x1D, 0xE0, 0x00, 0x00}};

// The size an address says it has; 0 when it does not start with one.
static DWORD AddressSize(const void* pAddress) {
    // The caller must supply at least 24 readable bytes (a 20-byte head and the 4-byte total),
    // because they are read before anything about the address is known.
    if (pAddress == nullptr) return 0;
    const BYTE* p = static_cast<const BYTE*>(pAddress);
    GUID g;
    DWORD nData, nTotal;
    // The fields are copied out with memcpy because an address is a plain byte sequence: element
    // data can have any length, so what follows it need not be aligned.
    memcpy(&g, p, sizeof(GUID));
    memcpy(&nData, p + sizeof(GUID), 4);
    if (!(g == s_guidTotalSize) || nData != 4) return 0;
    memcpy(&nTotal, p + ADDRESS_ELEMENT_HEAD, 4);
    // The smallest valid total is 24, the size element alone. Returning 0 for anything out of
    // range gives callers one value to test.
    return nTotal >= ADDRESS_ELEMENT_HEAD + 4 && nTotal <= ADDRESS_MAX_SIZE ? nTotal : 0;
}

HRESULT DirectPlayLobbyCreateA(IDirectPlayLobby3A** ppLobby) {
    if (ppLobby == nullptr) return DPERR_INVALIDPARAMS;
    *ppLobby = new IDirectPlayLobby3A();
    return DP_OK;
}

ULONG IDirectPlayLobby3A::AddRef() { return static_cast<ULONG>(++m_nRefs); }

ULONG IDirectPlayLobby3A::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    int n = --m_nRefs;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

// Meant to be called twice: once with a null or short buffer, which stores the needed size in
// *pSize and returns DPERR_BUFFERTOOSMALL, then with a buffer of that size. The elements are
// checked in both calls, so invalid ones are reported before any size is.
HRESULT IDirectPlayLobby3A::CreateCompoundAddress(const DPCOMPOUNDADDRESSELEMENT* pElements, DWORD nCount,
                                                  void* pAddress, DWORD* pSize) {
    if (pSize == nullptr || (nCount != 0 && pElements == nullptr)) return DPERR_INVALIDPARAMS;
    // The sum is 64 bits wide so that a large nCount cannot wrap it before the limit check below.
    // It starts at 24 for the leading size element; a single GUID element adds 20 + 16, which
    // makes 60.
    ULONGLONG nNeeded = ADDRESS_ELEMENT_HEAD + 4;
    for (DWORD i = 0; i < nCount; i++) {
        if (pElements[i].dwDataSize > ADDRESS_MAX_ELEMENT ||
            (pElements[i].dwDataSize != 0 && pElements[i].lpData == nullptr)) {
            return DPERR_INVALIDPARAMS;
        }
        nNeeded += ADDRESS_ELEMENT_HEAD + pElements[i].dwDataSize;
    }
    if (nNeeded > ADDRESS_MAX_SIZE) return DPERR_INVALIDPARAMS;
    if (pAddress == nullptr || *pSize < nNeeded) {
        *pSize = static_cast<DWORD>(nNeeded);
        return DPERR_BUFFERTOOSMALL;
    }
    BYTE* p = static_cast<BYTE*>(pAddress);
    DWORD nTotal = static_cast<DWORD>(nNeeded), nFour = 4;
    memcpy(p, &s_guidTotalSize, sizeof(GUID));
    memcpy(p + sizeof(GUID), &nFour, 4);
    memcpy(p + ADDRESS_ELEMENT_HEAD, &nTotal, 4);
    p += ADDRESS_ELEMENT_HEAD + 4;
    for (DWORD i = 0; i < nCount; i++) {
        memcpy(p, &pElements[i].guidDataType, sizeof(GUID));
        memcpy(p + sizeof(GUID), &pElements[i].dwDataSize, 4);
        // An element without data may have a null lpData, so the copy is skipped and the element
        // is its head alone.
        if (pElements[i].dwDataSize != 0)
            memcpy(p + ADDRESS_ELEMENT_HEAD, pElements[i].lpData, pElements[i].dwDataSize);
        p += ADDRESS_ELEMENT_HEAD + pElements[i].dwDataSize;
    }
    *pSize = nTotal;
    return DP_OK;
}

HRESULT IDirectPlayLobby3A::EnumAddress(LPDPENUMADDRESSCALLBACK pCallback, const void* pAddress, DWORD dwSize,
                                        void* pContext) {
    // The order matters: dwSize is tested before AddressSize reads the first 24 bytes. The size
    // given by the caller must then equal the one stored in the address.
    if (pCallback == nullptr || pAddress == nullptr || dwSize < ADDRESS_ELEMENT_HEAD + 4 ||
        AddressSize(pAddress) != dwSize) {
        return DPERR_INVALIDPARAMS;
    }
    const BYTE* p = static_cast<const BYTE*>(pAddress);
    // The whole address is checked before the first callback.
    for (DWORD nAt = 0; nAt < dwSize;) {
        // At least a whole head must remain before its size field is read.
        if (dwSize - nAt < ADDRESS_ELEMENT_HEAD) return DPERR_INVALIDPARAMS;
        DWORD nData;
        memcpy(&nData, p + nAt + sizeof(GUID), 4);
        // The data size is compared with what is left rather than added to nAt, because the sum
        // could wrap for a huge nData. In a 60-byte address the element at 24 leaves 60 - 24 - 20
        // = 16 bytes, just enough for a GUID.
        if (nData > dwSize - nAt - ADDRESS_ELEMENT_HEAD) return DPERR_INVALIDPARAMS;
        nAt += ADDRESS_ELEMENT_HEAD + nData;
    }
    // The callback does not see the size element; the walk starts behind it, at byte 24. The sizes
    // need no second check because the loop above has gone through the same heads.
    for (DWORD nAt = ADDRESS_ELEMENT_HEAD + 4; nAt < dwSize;) {
        GUID guidType;
        DWORD nData;
        memcpy(&guidType, p + nAt, sizeof(GUID));
        memcpy(&nData, p + nAt + sizeof(GUID), 4);
        // A callback that returns FALSE ends the listing early, and the result is still DP_OK.
        if (!pCallback(guidType, nData, p + nAt + ADDRESS_ELEMENT_HEAD, pContext)) break;
        nAt += ADDRESS_ELEMENT_HEAD + nData;
    }
    return DP_OK;
}

namespace {

// What ParseAddressElement gathers from one address. The two flags tell an element that was absent
// from one whose value is zero; an absent host is just an empty string.
struct SParsedAddress {
    GUID guidProvider = {};
    bool bProvider = false;
    std::string sHost;
    WORD nPort = 0;
    bool bPort = false;
};

// Callback for EnumAddress, with pContext pointing to the SParsedAddress to fill. Elements with an
// unexpected type or size are ignored, and when a type occurs twice the later element wins.
BOOL ParseAddressElement(const GUID& guidType, DWORD nSize, const void* pData, void* pContext) {
    SParsedAddress& a = *static_cast<SParsedAddress*>(pContext);
    if (guidType == DPAID_ServiceProvider && nSize == sizeof(GUID)) {
        memcpy(&a.guidProvider, pData, sizeof(GUID));
        a.bProvider = true;
    } else if (guidType == DPAID_INet) {
        const char* p = static_cast<const char*>(pData);
        // The host text may come without a terminator, so the scan stops at the element's end as
        // well as at a zero.
        size_t n = 0;
        while (n < nSize && p[n] != '\0') n++;
        a.sHost.assign(p, n);
    } else if (guidType == DPAID_INetPort && nSize == 2) {
        // The port is in this machine's byte order, as BuildPlayerAddress writes it.
        memcpy(&a.nPort, pData, 2);
        a.bPort = true;
    }
    return TRUE;
}

// The compound address of a TCP/IP player.
void BuildPlayerAddress(const std::string& sHost, WORD nPort, std::vector<BYTE>& aOut) {
    // The elements only point at the arguments, which have to outlive both calls below. The host's
    // size counts its terminating zero.
    DPCOMPOUNDADDRESSELEMENT a[3] = {{DPAID_ServiceProvider, sizeof(GUID), &DPSPGUID_TCPIP},
                                     {DPAID_INet, static_cast<DWORD>(sHost.size() + 1), sHost.c_str()},
                                     {DPAID_INetPort, 2, &nPort}};
    IDirectPlayLobby3A* pLobby = nullptr;
    DirectPlayLobbyCreateA(&pLobby);
    DWORD nSize = 0;
    pLobby->CreateCompoundAddress(a, 3, nullptr, &nSize);
    aOut.resize(nSize);
    pLobby->CreateCompoundAddress(a, 3, aOut.data(), &nSize);
    pLobby->Release();
}

}  // namespace

// ---------------------------------------------------------------------------
// The session object

HRESULT DirectPlayCreate(const GUID* pProvider, IDirectPlay4A** ppDP) {
    if (ppDP == nullptr) return DPERR_INVALIDPARAMS;
    *ppDP = new IDirectPlay4A();
    // This provider counts only as long as InitializeConnection is given an address that names
    // none; a provider in the address replaces it.
    if (pProvider != nullptr) (*ppDP)->m_pEndpoint->m_guidProvider = *pProvider;
    return DP_OK;
}

IDirectPlay4A::IDirectPlay4A() : m_pEndpoint(new CSessionEndpoint()) {}

IDirectPlay4A::~IDirectPlay4A() { delete m_pEndpoint; }

ULONG IDirectPlay4A::AddRef() { return static_cast<ULONG>(++m_pEndpoint->m_nRefs); }

ULONG IDirectPlay4A::Release() {
    // The counter lives in the endpoint, which the destructor deletes, so the result is taken from
    // the local copy.
    int n = --m_pEndpoint->m_nRefs;
    if (n == 0) {
        // Close comes before the deletion because it needs the endpoint's mutex and state, and it
        // gives queued goodbyes time to go out.
        Close();
        delete this;
    }
    return static_cast<ULONG>(n);
}

HRESULT IDirectPlay4A::EnumConnections(const GUID* /*pApplication*/, LPDPENUMCONNECTIONSCALLBACK pCallback,
                                       void* pContext, DWORD /*dwFlags*/) {
    if (pCallback == nullptr) return DPERR_INVALIDPARAMS;
    struct SProvider {
        const GUID* pGuid;
        const char* szName;
    };
    static const SProvider s_aProviders[] = {
        {&DPSPGUID_TCPIP, "TCP/IP"}, {&DPSPGUID_IPX, "IPX"}, {&DPSPGUID_MODEM, "Modem"}, {&DPSPGUID_SERIAL, "Serial"}};
    for (const SProvider& s : s_aProviders) {
        DPCOMPOUNDADDRESSELEMENT e = {DPAID_ServiceProvider, sizeof(GUID), s.pGuid};
        // Exactly the 60 bytes of an address with one GUID element: two heads of 20, the 4-byte
        // total and the 16-byte GUID. A second element would need a larger buffer.
        BYTE aConnection[2 * (sizeof(GUID) + 4) + 4 + sizeof(GUID)];
        DWORD nSize = sizeof(aConnection);
        IDirectPlayLobby3A* pLobby = nullptr;
        DirectPlayLobbyCreateA(&pLobby);
        HRESULT hr = pLobby->CreateCompoundAddress(&e, 1, aConnection, &nSize);
        pLobby->Release();
        if (hr != DP_OK) return hr;
        // The connection bytes lie on the stack and are valid during the callback only; a caller
        // that wants to pass them to InitializeConnection later has to copy them.
        if (!pCallback(s.pGuid, aConnection, nSize, s.szName, 0, pContext)) break;
    }
    return DP_OK;
}

HRESULT IDirectPlay4A::InitializeConnection(const void* pAddress, DWORD /*dwFlags*/) {
    // There is no size parameter, so the size stored at the start of the address is relied on for
    // reading it.
    DWORD nSize = AddressSize(pAddress);
    if (nSize == 0) return DPERR_INVALIDPARAMS;
    // The address is parsed in full before the lock is taken, so a malformed one leaves the
    // endpoint as it was.
    SParsedAddress a;
    IDirectPlayLobby3A* pLobby = nullptr;
    DirectPlayLobbyCreateA(&pLobby);
    HRESULT hr = pLobby->EnumAddress(ParseAddressElement, pAddress, nSize, &a);
    pLobby->Release();
    if (hr != DP_OK) return hr;

    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    // A running session keeps its address; Close has to come first.
    if (e.m_nState == CSessionEndpoint::STATE_HOSTING || e.m_nState == CSessionEndpoint::STATE_JOINED) {
        return DPERR_ALREADYINITIALIZED;
    }
    GUID guidProvider = a.bProvider ? a.guidProvider : e.m_guidProvider;
    if (!(guidProvider == DPSPGUID_TCPIP)) return DPERR_UNAVAILABLE;
    // An idle object takes a new address: the player may have typed another.
    e.m_guidProvider = guidProvider;
    e.m_sAddress = a.sHost;
    // A missing port and port 0 both mean the default port.
    e.m_nPort = a.bPort && a.nPort != 0 ? a.nPort : static_cast<WORD>(DPTCPIP_DEFAULT_PORT);
    // After a lost connection the remains of the old session are cleared before the object becomes
    // usable again. The state is set afterwards, so the object ends up bound whatever the reset
    // leaves in it.
    if (e.m_nState == CSessionEndpoint::STATE_LOST) e.ResetSession();
    e.m_nState = CSessionEndpoint::STATE_BOUND;
    e.StartService();
    return DP_OK;
}

// Asks the targets for their sessions and reports what was heard. Without the async flag the call
// waits for answers itself; with it, the call starts the search in the background or keeps it
// going, and reports the current list at once. The callbacks run at the end, without the lock.
HRESULT IDirectPlay4A::EnumSessions(DPSESSIONDESC2* pDesc, DWORD dwTimeOut, LPDPENUMSESSIONSCALLBACK2 pCallback,
                                    void* pContext, DWORD dwFlags) {
    if (pDesc == nullptr || pCallback == nullptr) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::unique_lock<std::mutex> lock(e.m_mutex);
    if (e.m_nState == CSessionEndpoint::STATE_UNBOUND) return DPERR_UNINITIALIZED;
    // Stopping ends the background search but leaves the sessions already seen, so Open can still
    // find one to join.
    if (dwFlags & DPENUMSESSIONS_STOPASYNC) {
        e.m_bEnumAsync = false;
        return DP_OK;
    }

    // An empty address looks on this network and on this machine.
    std::vector<std::pair<DWORD, WORD>> aTargets;
    bool bOneHost = !e.m_sAddress.empty();
    if (bOneHost) {
        // The host name is copied because the lock is released while it is resolved. Resolving can
        // take long, and other calls and the service would otherwise have to wait.
        std::string sHost = e.m_sAddress;
        lock.unlock();
        DWORD nAddress = 0;
        bool bResolved = SessionResolve(sHost, nAddress);
        lock.lock();
        if (!bResolved) {
            PlatformLog("Session: the address \"%s\" is not known", sHost.c_str());
            return DPERR_INVALIDPARAMS;
        }
        aTargets.emplace_back(nAddress, e.m_nPort);
    } else {
        aTargets.emplace_back(0xFFFFFFFFu, e.m_nPort);
        aTargets.emplace_back(0x7F000001u, e.m_nPort);
    }
    if (!e.EnsureUdp(0, false)) return DPERR_UNAVAILABLE;
    e.m_guidApplication = pDesc->guidApplication;

    std::vector<BYTE> aRequest;
    ULONGLONG nNow = SessionNow();
    if (dwFlags & DPENUMSESSIONS_ASYNC) {
        // Repeating the call with the same targets keeps the nonce and the list, so a caller may
        // poll. New targets or a stopped search start over with an empty list.
        if (!e.m_bEnumAsync || e.m_aEnumTargets != aTargets) {
            SystemRandomBytes(&e.m_nEnumNonce, sizeof(e.m_nEnumNonce));
            // Zero is kept out of the nonce's values, here and in the waiting search below.
            if (e.m_nEnumNonce == 0) e.m_nEnumNonce = 1;
            e.m_aSeen.clear();
            e.m_aEnumTargets = aTargets;
            e.m_bEnumAsync = true;
            // The first request is due immediately; Wake keeps the service from sleeping past it.
            e.m_nEnumNextSend = nNow;
            e.Wake();
        }
    } else {
        SystemRandomBytes(&e.m_nEnumNonce, sizeof(e.m_nEnumNonce));
        if (e.m_nEnumNonce == 0) e.m_nEnumNonce = 1;
        // A waiting search takes over the nonce and the list, so a background search cannot go on
        // beside it.
        e.m_bEnumAsync = false;
        e.m_aSeen.clear();
        WireEncodeEnumRequest(e.m_guidApplication, e.m_nEnumNonce, aRequest);
        // A timeout of 0 stands for the default time.
        ULONGLONG nEnd = nNow + (dwTimeOut != 0 ? dwTimeOut : SESSION_ENUM_DEFAULT_MS);
        ULONGLONG nNextSend = nNow;
        for (;;) {
            nNow = SessionNow();
            if (nNow >= nEnd) break;
            // One host answers for its address: no need to wait out the time.
            if (bOneHost && !e.m_aSeen.empty()) break;
            if (nNow >= nNextSend) {
                for (const auto& t : aTargets) e.SendDatagram(t.first, t.second, aRequest);
                nNextSend = nNow + SESSION_ENUM_REPEAT_MS;
            }
            // Waits until the next request or the end, whichever comes first: with 300 ms to the
            // request and 120 ms left, 120 ms. Neither difference can go below zero, since both
            // times lie after nNow here.
            ULONGLONG nWait = (nNextSend < nEnd ? nNextSend : nEnd) - nNow;
            // The wait gives up the lock, which lets arriving answers be entered in m_aSeen. An
            // early wake-up does no harm because the loop checks its conditions again.
            e.m_cvChanged.wait_for(lock, std::chrono::milliseconds(nWait));
        }
    }

    std::vector<DPSESSIONDESC2> aFound;
    for (size_t i = 0; i < e.m_aSeen.size();) {
        const SSessionSeen& s = e.m_aSeen[i];
        // In a background search a session that has not been heard from for too long is dropped.
        // The index stays where it is after the erase, as the next entry has moved into its place.
        // The waiting search began with an empty list and needs no such ageing.
        if ((dwFlags & DPENUMSESSIONS_ASYNC) && nNow - s.nSeenAt > SESSION_ENUM_FORGET_MS) {
            e.m_aSeen.erase(e.m_aSeen.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        i++;
        // Closed means that joining or new players are disabled, or that the seats are taken: 4 of
        // 4 players is closed, 3 of 4 is open.
        bool bClosed = (s.cDesc.nFlags & (DPSESSION_JOINDISABLED | DPSESSION_NEWPLAYERSDISABLED)) != 0 ||
                       s.cDesc.nCurrentPlayers >= s.cDesc.nMaxPlayers;
        if ((dwFlags & DPENUMSESSIONS_AVAILABLE) && bClosed) continue;
        // Sessions with a password are left out unless the caller asks for them.
        if (!(dwFlags & DPENUMSESSIONS_PASSWORDREQUIRED) && (s.cDesc.nFlags & DPSESSION_PASSWORDREQUIRED)) continue;
        DPSESSIONDESC2 d = {};
        d.dwSize = sizeof(d);
        d.dwFlags = s.cDesc.nFlags;
        d.guidInstance = s.guidInstance;
        d.guidApplication = e.m_guidApplication;
        d.dwMaxPlayers = s.cDesc.nMaxPlayers;
        d.dwCurrentPlayers = s.cDesc.nCurrentPlayers;
        // The name is copied without a terminator. The zeroed d supplies it, which requires a name
        // shorter than the field.
        memcpy(d.szSessionName, s.cDesc.sName.data(), s.cDesc.sName.size());
        aFound.push_back(d);
    }
    // The callbacks work on copies and without the lock: the mutex is not recursive, so a callback
    // that called this object would otherwise block forever.
    lock.unlock();
    for (const DPSESSIONDESC2& d : aFound) {
        DWORD nTimeOut = 0;
        // A callback that returns FALSE ends the listing, and then the closing call below is not
        // made.
        if (!pCallback(&d, &nTimeOut, 0, pContext)) return DP_OK;
    }
    DWORD nTimeOut = 0;
    // A null description with DPESC_TIMEDOUT marks the end of the list. The callback's answer is
    // not used, so it cannot ask for more time.
    pCallback(nullptr, &nTimeOut, DPESC_TIMEDOUT, pContext);
    return DP_OK;
}

// Hosts a session (DPOPEN_CREATE) or joins one found by EnumSessions (DPOPEN_JOIN); with both
// flags set, it hosts. The object must be bound to an address and have no session.
HRESULT IDirectPlay4A::Open(DPSESSIONDESC2* pDesc, DWORD dwFlags) {
    if (pDesc == nullptr) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::unique_lock<std::mutex> lock(e.m_mutex);
    if (e.m_nState == CSessionEndpoint::STATE_UNBOUND) return DPERR_UNINITIALIZED;
    if (e.m_nState != CSessionEndpoint::STATE_BOUND) return DPERR_ALREADYINITIALIZED;

    if (dwFlags & DPOPEN_CREATE) {
        WORD nBound = 0;
        // The listener is opened first because it settles the port number in nBound, which the UDP
        // socket then has to share.
        int nListener = SessionOpenListener(e.m_nPort, nBound);
        if (nListener < 0) {
            PlatformLog("Session: port %u is in use; no session is hosted", e.m_nPort);
            return DPERR_ADDRESSINUSE;
        }
        // Players' messages and listings come to the same port number.
        if (!e.EnsureUdp(nBound, true)) {
            SessionCloseSocket(nListener);
            PlatformLog("Session: UDP port %u is in use; no session is hosted", nBound);
            return DPERR_ADDRESSINUSE;
        }
        GUID guidInstance;
        // The instance GUID is what a joining player picks the session by, and the tag goes into
        // the frames that Send encodes. Both are drawn anew for each hosted session.
        if (!SystemRandomBytes(&guidInstance, sizeof(guidInstance)) || !SystemRandomBytes(&e.m_nTag, 4)) {
            SessionCloseSocket(nListener);
            return DPERR_UNAVAILABLE;
        }
        e.m_nListener = nListener;
        e.m_guidInstance = guidInstance;
        e.m_guidApplication = pDesc->guidApplication;
        // The text fields have a fixed size and may lack a terminator, so at most
        // DPSESSION_MAX_TEXT - 1 characters are taken.
        e.m_sPassword.assign(pDesc->szPassword, strnlen(pDesc->szPassword, DPSESSION_MAX_TEXT - 1));
        e.m_cDesc.sName.assign(pDesc->szSessionName, strnlen(pDesc->szSessionName, DPSESSION_MAX_TEXT - 1));
        e.m_cDesc.nMaxPlayers = pDesc->dwMaxPlayers;
        // The password flag follows from the password itself; what the caller put in dwFlags for
        // it is ignored.
        e.m_cDesc.nFlags = pDesc->dwFlags & ~static_cast<DWORD>(DPSESSION_PASSWORDREQUIRED);
        if (!e.m_sPassword.empty()) e.m_cDesc.nFlags |= DPSESSION_PASSWORDREQUIRED;
        e.m_cDesc.nCurrentPlayers = 0;
        e.m_aPlayers.clear();
        e.m_lInbox.clear();
        e.m_nInboxBytes = 0;
        // The state changes after the description and the empty lists are in place, all under one
        // lock, so no other thread sees a half-prepared host.
        e.m_nState = CSessionEndpoint::STATE_HOSTING;
        e.Wake();
        PlatformLog("Session: hosting \"%s\" on port %u", e.m_cDesc.sName.c_str(), nBound);
        return DP_OK;
    }

    if (!(dwFlags & DPOPEN_JOIN)) return DPERR_INVALIDPARAMS;
    const SSessionSeen* pSeen = nullptr;
    for (const SSessionSeen& s : e.m_aSeen) {
        // Joining works only for a session still in the list of the last search. Should the same
        // instance be listed more than once, the last entry is used.
        if (s.guidInstance == pDesc->guidInstance) pSeen = &s;
    }
    if (pSeen == nullptr) return DPERR_NOSESSIONS;
    // Address and port are copied because the list may change, and pSeen with it, while the lock
    // is released for connecting.
    DWORD nAddress = pSeen->nAddress;
    WORD nPort = pSeen->nPort;
    if (!e.EnsureUdp(0, false)) return DPERR_UNAVAILABLE;
    // While m_bJoinAnswered is false another thread is in the middle of a join, and this call is
    // turned away. Each path out below has to end with the flag true again, or no later join could
    // start.
    if (!e.m_bJoinAnswered) return DPERR_CONNECTING;
    e.m_bJoinAnswered = false;
    lock.unlock();
    int s = SessionConnect(nAddress, nPort, SESSION_CONNECT_WAIT_MS);
    lock.lock();
    if (s < 0) {
        e.m_bJoinAnswered = true;
        return DPERR_NOSESSIONS;
    }
    SSessionConnection c;
    c.nId = e.m_nNextConnection++;
    c.nSocket = s;
    c.nAddress = nAddress;
    c.nOpenedAt = SessionNow();
    // The id is remembered, not a pointer, since the vector may move its elements while the wait
    // below has released the lock.
    int nConnection = c.nId;
    e.m_aConnections.push_back(c);
    e.m_guidInstance = pDesc->guidInstance;
    e.m_nHostAddress = nAddress;
    // The password is stored before the service is woken, so that it is there when the join is
    // sent.
    e.m_sJoinPassword.assign(pDesc->szPassword, strnlen(pDesc->szPassword, DPSESSION_MAX_TEXT - 1));
    e.m_aPlayers.clear();
    e.m_lInbox.clear();
    e.m_nInboxBytes = 0;
    e.Wake();
    // The answer sets m_bJoinAnswered and m_nJoinResult. This function does not set the joined
    // state itself; that is left to the handling of the answer.
    bool bAnswered = e.m_cvChanged.wait_for(lock, std::chrono::milliseconds(SESSION_ANSWER_WAIT_MS),
                                            [&e] { return e.m_bJoinAnswered; });
    // The characters are overwritten before the string is emptied, since clear alone would leave
    // them in its buffer.
    std::fill(e.m_sJoinPassword.begin(), e.m_sJoinPassword.end(), '\0');
    e.m_sJoinPassword.clear();
    if (!bAnswered) {
        e.m_bJoinAnswered = true;
        e.m_nJoinResult = DPERR_TIMEOUT;
    }
    if (e.m_nJoinResult != DP_OK) {
        // A refused or timed-out join gives up its connection and returns to the bound state, so
        // the caller can try again without a new InitializeConnection. The connection may already
        // be gone by now.
        SSessionConnection* pConnection = e.FindConnection(nConnection);
        if (pConnection != nullptr) e.CloseSocketLater(pConnection->nSocket);
        e.m_nState = CSessionEndpoint::STATE_BOUND;
        return e.m_nJoinResult;
    }
    PlatformLog("Session: joined \"%s\" at %s", e.m_cDesc.sName.c_str(), SessionAddressText(nAddress).c_str());
    return DP_OK;
}

// Ends the session and any background search. Calling it without a session is harmless and returns
// DP_OK; the address stays set.
HRESULT IDirectPlay4A::Close() {
    CSessionEndpoint& e = *m_pEndpoint;
    std::unique_lock<std::mutex> lock(e.m_mutex);
    e.m_bEnumAsync = false;
    if (e.m_nState != CSessionEndpoint::STATE_HOSTING && e.m_nState != CSessionEndpoint::STATE_JOINED &&
        e.m_nState != CSessionEndpoint::STATE_LOST) {
        return DP_OK;
    }
    e.ResetSession();
    // The goodbyes already queued reach the other side before the
    // connections close, unless the other side stops reading.
    if (e.m_cService.joinable()) {
        // Waits at most 1.5 seconds for the service to close the connections. Without a running
        // service nobody would empty the list, so the wait is skipped.
        e.m_cvChanged.wait_for(lock, std::chrono::milliseconds(1500), [&e] { return e.m_aConnections.empty(); });
    }
    return DP_OK;
}

HRESULT IDirectPlay4A::GetSessionDesc(void* pData, DWORD* pSize) {
    if (pSize == nullptr) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    // A lost connection is reported apart from having no session, so the caller can tell the two.
    if (e.m_nState == CSessionEndpoint::STATE_LOST) return DPERR_NOCONNECTION;
    if (e.m_nState != CSessionEndpoint::STATE_HOSTING && e.m_nState != CSessionEndpoint::STATE_JOINED) {
        return DPERR_NOSESSIONS;
    }
    if (pData == nullptr || *pSize < sizeof(DPSESSIONDESC2)) {
        *pSize = sizeof(DPSESSIONDESC2);
        return DPERR_BUFFERTOOSMALL;
    }
    e.FillDesc(*static_cast<DPSESSIONDESC2*>(pData));
    return DP_OK;
}

// Only the host may change the description. The whole set is replaced, so a caller that wants to
// change one field passes the current values for the others, the password included: an empty one
// removes the protection.
HRESULT IDirectPlay4A::SetSessionDesc(const DPSESSIONDESC2* pDesc, DWORD /*dwFlags*/) {
    if (pDesc == nullptr) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    if (e.m_nState != CSessionEndpoint::STATE_HOSTING) return DPERR_NOSESSIONS;
    e.m_sPassword.assign(pDesc->szPassword, strnlen(pDesc->szPassword, DPSESSION_MAX_TEXT - 1));
    e.m_cDesc.sName.assign(pDesc->szSessionName, strnlen(pDesc->szSessionName, DPSESSION_MAX_TEXT - 1));
    e.m_cDesc.nMaxPlayers = pDesc->dwMaxPlayers;
    e.m_cDesc.nFlags = pDesc->dwFlags & ~static_cast<DWORD>(DPSESSION_PASSWORDREQUIRED);
    if (!e.m_sPassword.empty()) e.m_cDesc.nFlags |= DPSESSION_PASSWORDREQUIRED;
    // The joined players learn of the change through this message; their copies are not touched
    // otherwise.
    e.BroadcastDesc();
    return DP_OK;
}

// The host enters the player in its own list; a joined machine asks the host and waits for the
// answer. In both cases *pId is set only on success.
HRESULT IDirectPlay4A::CreatePlayer(DPID* pId, const DPNAME* pName, HANDLE hEvent, const void* /*pData*/,
                                    DWORD /*dwDataSize*/, DWORD dwFlags) {
    if (pId == nullptr || pName == nullptr || pName->lpszShortNameA == nullptr) return DPERR_INVALIDPARAMS;
    std::string sName(pName->lpszShortNameA, strnlen(pName->lpszShortNameA, DPNAME_MAX_TEXT - 1));
    if (sName.empty()) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::unique_lock<std::mutex> lock(e.m_mutex);
    if (e.m_nState == CSessionEndpoint::STATE_LOST) return DPERR_NOCONNECTION;
    // The event is kept for the whole endpoint, not for this player: a later call with another
    // event replaces it, and a null one leaves it.
    if (hEvent != nullptr) e.m_hReceiveEvent = hEvent;
    if (e.m_nState == CSessionEndpoint::STATE_HOSTING) {
        // Names are unique within a session, compared exactly, so "Ann" and "ann" can both play.
        for (const SSessionPlayer& p : e.m_aPlayers) {
            if (p.sName == sName) return DPERR_CANTCREATEPLAYER;
        }
        if (e.m_aPlayers.size() >= e.m_cDesc.nMaxPlayers) return DPERR_CANTCREATEPLAYER;
        SSessionPlayer p;
        p.nId = e.m_nNextId++;
        p.nFlags = dwFlags & DPPLAYER_SERVERPLAYER;
        p.sName = sName;
        p.bLocal = true;
        e.m_aPlayers.push_back(p);
        SWireControl m;
        m.nType = WIRE_ADDPLAYER;
        m.aPlayers.push_back(e.WireEntry(p));
        // The new player is announced first; then the description goes out again.
        e.Broadcast(m, -1);
        e.BroadcastDesc();
        *pId = p.nId;
        return DP_OK;
    }
    if (e.m_nState != CSessionEndpoint::STATE_JOINED) return DPERR_UNINITIALIZED;
    // The first connection is a fallback; a joined, open connection found by the loop takes its
    // place.
    SSessionConnection* pHost = e.m_aConnections.empty() ? nullptr : &e.m_aConnections.front();
    for (SSessionConnection& c : e.m_aConnections) {
        if (c.bJoined && !c.bClosing && c.nSocket >= 0) pHost = &c;
    }
    if (pHost == nullptr || !e.m_bCreateAnswered) return DPERR_CANTCREATEPLAYER;
    // One request can be open at a time, since the answer is matched by this flag alone. A second
    // thread that comes during the wait gets DPERR_CANTCREATEPLAYER.
    e.m_bCreateAnswered = false;
    SWireControl m;
    m.nType = WIRE_CREATEPLAYER;
    m.nFlags = 0;
    m.sName = sName;
    e.SendControl(*pHost, m);
    bool bAnswered = e.m_cvChanged.wait_for(lock, std::chrono::milliseconds(SESSION_ANSWER_WAIT_MS),
                                            [&e] { return e.m_bCreateAnswered; });
    if (!bAnswered) {
        // The flag is set back after a timeout, otherwise every later request on this object would
        // be refused.
        e.m_bCreateAnswered = true;
        return DPERR_CANTCREATEPLAYER;
    }
    if (e.m_nCreateResult != DP_OK) return e.m_nCreateResult;
    *pId = e.m_nCreatedId;
    return DP_OK;
}

HRESULT IDirectPlay4A::SetPlayerSettled(DPID dpId, BOOL bSettled) {
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    SSessionPlayer* p = e.FindPlayer(dpId);
    // Applies to remote players on the host; local players and calls from a joined machine are
    // refused.
    if (p == nullptr || p->bLocal || e.m_nState != CSessionEndpoint::STATE_HOSTING) return DPERR_INVALIDPLAYER;
    p->bSettled = bSettled != FALSE;
    // Set from the first successful call, even one with bSettled FALSE: it records that the game
    // reports this at all.
    e.m_bGameSettles = true;
    return DP_OK;
}

HRESULT IDirectPlay4A::DestroyPlayer(DPID dpId) {
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    SSessionPlayer* p = e.FindPlayer(dpId);
    if (p == nullptr) return DPERR_INVALIDPLAYER;
    if (!p->bLocal) {
        // Only the host destroys another player: the game kicked or dropped
        // it. Its seat is freed and its connection closed, whether or not
        // the peer goes by itself.
        if (e.m_nState != CSessionEndpoint::STATE_HOSTING) return DPERR_INVALIDPLAYER;
        // Read before RemovePlayer, after which p may no longer point at this player.
        const int nConnection = p->nConnection;
        e.RemovePlayer(dpId, true);
        if (SSessionConnection* c = e.FindConnection(nConnection)) {
            if (c->nSocket >= 0 && !c->bClosing) {
                c->bClosing = true;
                // The connection is marked as closing with a limit of 2 seconds rather than closed
                // at once, which leaves time for what is still queued to go out.
                c->nCloseBy = SessionNow() + 2000;
                e.Wake();
            }
        }
        return DP_OK;
    }
    // A joined machine tells the host before it removes its own player. Connections that are
    // closing or not yet joined are passed over.
    if (e.m_nState == CSessionEndpoint::STATE_JOINED) {
        for (SSessionConnection& c : e.m_aConnections) {
            if (!c.bJoined || c.bClosing || c.nSocket < 0) continue;
            SWireControl m;
            m.nType = WIRE_DESTROYPLAYER;
            m.nId = dpId;
            e.SendControl(c, m);
        }
    }
    e.RemovePlayer(dpId, false);
    return DP_OK;
}

HRESULT IDirectPlay4A::EnumPlayers(const GUID* /*pSession*/, LPDPENUMPLAYERSCALLBACK2 pCallback, void* pContext,
                                   DWORD /*dwFlags*/) {
    if (pCallback == nullptr) return DPERR_INVALIDPARAMS;
    std::vector<SSessionPlayer> aPlayers;
    {
        CSessionEndpoint& e = *m_pEndpoint;
        std::lock_guard<std::mutex> lock(e.m_mutex);
        if (e.m_nState == CSessionEndpoint::STATE_LOST) return DPERR_NOCONNECTION;
        if (e.m_nState != CSessionEndpoint::STATE_HOSTING && e.m_nState != CSessionEndpoint::STATE_JOINED) {
            return DPERR_NOSESSIONS;
        }
        // The list is copied so that the callbacks run without the lock and may call this object
        // themselves.
        aPlayers = e.m_aPlayers;
    }
    for (const SSessionPlayer& p : aPlayers) {
        // The name points into the copy, so it is valid only until this call returns; a callback
        // that keeps it has to copy the text.
        DPNAME n = {sizeof(DPNAME), 0, p.sName.c_str(), nullptr};
        DWORD nFlags = (p.nFlags & DPPLAYER_SERVERPLAYER) ? DPENUMPLAYERS_SERVERPLAYER : 0;
        if (!pCallback(p.nId, DPPLAYERTYPE_PLAYER, &n, nFlags, pContext)) break;
    }
    return DP_OK;
}

HRESULT IDirectPlay4A::Send(DPID idFrom, DPID idTo, DWORD /*dwFlags*/, const void* pData, DWORD dwDataSize) {
    if (pData == nullptr || dwDataSize == 0 || dwDataSize > DPSEND_MAX_SIZE) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    if (e.m_nState == CSessionEndpoint::STATE_LOST) return DPERR_NOCONNECTION;
    if (e.m_nState != CSessionEndpoint::STATE_HOSTING && e.m_nState != CSessionEndpoint::STATE_JOINED) {
        return DPERR_NOSESSIONS;
    }
    const SSessionPlayer* pFrom = e.FindPlayer(idFrom);
    const SSessionPlayer* pTo = e.FindPlayer(idTo);
    // A message must come from a player of this machine, and both players must be known here.
    if (pFrom == nullptr || !pFrom->bLocal || pTo == nullptr) return DPERR_INVALIDPLAYER;
    // Between two players of this machine the message goes straight into the inbox: it is not
    // counted in the statistics, and the link faults do not touch it.
    if (pTo->bLocal) {
        e.QueueMessage(idFrom, idTo, pData, dwDataSize);
        return DP_OK;
    }
    std::vector<BYTE> aDatagram;
    WireEncodeFrame(e.m_nTag, idTo, pData, dwDataSize, aDatagram);
    // Counted before the faults are applied, so a dropped message adds to the messages and payload
    // but not to the wire bytes.
    e.m_cStats.nMessages++;
    e.m_cStats.nPayloadBytes += dwDataSize;
    // The UDP and IPv4 heads go on the wire too.
    const ULONGLONG nHeads = 28;
    if (!e.m_bFaults) {
        e.m_cStats.nWireBytes += aDatagram.size() + nHeads;
        e.SendDatagram(pTo->nAddress, pTo->nPort, aDatagram);
        return DP_OK;
    }
    const DPLINKFAULTS& f = e.m_cFaults;
    // A fault set to 0 percent draws no number, so turning one on shifts the sequence for those
    // after it. With 25 percent, rolls 0 to 24 of 100 hit.
    auto Rolls = [&e](int nPercent) { return nPercent > 0 && static_cast<int>(e.NextFaultRoll() % 100) < nPercent; };
    if (Rolls(f.nDropPercent)) return DP_OK;
    if (Rolls(f.nCorruptPercent)) {
        // The changed byte lies in the payload, behind the frame's head. The xor value is 1 to
        // 255, never 0, so the byte really changes.
        size_t nAt = WIRE_FRAME_HEAD + e.NextFaultRoll() % dwDataSize;
        aDatagram[nAt] = static_cast<BYTE>(aDatagram[nAt] ^ (1 + e.NextFaultRoll() % 255));
    }
    // Each copy draws its own reordering and delay, so a duplicate can arrive long after or even
    // before the other.
    int nCopies = Rolls(f.nDuplicatePercent) ? 2 : 1;
    for (int i = 0; i < nCopies; i++) {
        ULONGLONG nHold = 0;
        // Reordering holds a datagram 5 to 24 ms so that later ones overtake it. A delay adds 1 to
        // nDelayMaxMs on top: with a maximum of 100 both together give 6 to 124 ms.
        if (Rolls(f.nReorderPercent)) nHold = 5 + e.NextFaultRoll() % 20;
        if (Rolls(f.nDelayPercent) && f.nDelayMaxMs > 0) nHold += 1 + e.NextFaultRoll() % f.nDelayMaxMs;
        e.m_cStats.nWireBytes += aDatagram.size() + nHeads;
        if (nHold == 0) {
            e.SendDatagram(pTo->nAddress, pTo->nPort, aDatagram);
        } else {
            SHeldDatagram h;
            h.nDue = SessionNow() + nHold;
            h.nAddress = pTo->nAddress;
            h.nPort = pTo->nPort;
            h.aBytes = aDatagram;
            e.m_aHeld.push_back(std::move(h));
            // The service is woken because this datagram may be due before anything it was waiting
            // for.
            e.Wake();
        }
    }
    return DP_OK;
}

HRESULT IDirectPlay4A::Receive(DPID* pFrom, DPID* pTo, DWORD /*dwFlags*/, void* pData, DWORD* pSize) {
    if (pFrom == nullptr || pTo == nullptr || pSize == nullptr) return DPERR_INVALIDPARAMS;
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    // The inbox is looked at before the state, so messages still in it can be fetched whatever
    // state the session is in.
    if (e.m_lInbox.empty()) return DPERR_NOMESSAGES;
    SSessionMessage& m = e.m_lInbox.front();
    // A short buffer leaves the message at the head of the queue; the caller learns the size and
    // can ask again.
    if (pData == nullptr || *pSize < m.aData.size()) {
        *pSize = static_cast<DWORD>(m.aData.size());
        return DPERR_BUFFERTOOSMALL;
    }
    memcpy(pData, m.aData.data(), m.aData.size());
    *pSize = static_cast<DWORD>(m.aData.size());
    *pFrom = m.nFrom;
    *pTo = m.nTo;
    // The byte count must follow every removal, as it stands for the total size of the queued
    // messages.
    e.m_nInboxBytes -= m.aData.size();
    e.m_lInbox.pop_front();
    // Once the inbox has been emptied, a later overflow may be logged again.
    if (e.m_lInbox.empty()) e.m_bInboxFullLogged = false;
    return DP_OK;
}

// Gives a player's compound address, using the same two-call size protocol as
// CreateCompoundAddress. The address is built under the lock and copied out after it.
HRESULT IDirectPlay4A::GetPlayerAddress(DPID dpId, void* pData, DWORD* pSize) {
    if (pSize == nullptr) return DPERR_INVALIDPARAMS;
    std::vector<BYTE> aAddress;
    {
        CSessionEndpoint& e = *m_pEndpoint;
        std::lock_guard<std::mutex> lock(e.m_mutex);
        if (e.m_nState == CSessionEndpoint::STATE_HOSTING) {
            const SSessionPlayer* p = dpId == DPID_SERVERPLAYER ? nullptr : e.FindPlayer(dpId);
            if (dpId == DPID_SERVERPLAYER || (p != nullptr && p->bLocal)) {
                // The server player and local players on the host share this machine's address;
                // without a configured one, loopback stands in.
                BuildPlayerAddress(e.m_sAddress.empty() ? "127.0.0.1" : e.m_sAddress, e.m_nUdpPort, aAddress);
            } else if (p != nullptr) {
                BuildPlayerAddress(SessionAddressText(p->nAddress), p->nPort, aAddress);
            }
        } else if (e.m_nState == CSessionEndpoint::STATE_JOINED) {
            const SSessionPlayer* p = dpId == DPID_SERVERPLAYER ? nullptr : e.FindPlayer(dpId);
            if (dpId == DPID_SERVERPLAYER) {
                BuildPlayerAddress(SessionAddressText(e.m_nHostAddress), e.m_nHostUdpPort, aAddress);
            } else if (p != nullptr && !p->bLocal) {
                BuildPlayerAddress(SessionAddressText(p->nAddress), p->nPort, aAddress);
            }
        }
    }
    if (aAddress.empty()) return DPERR_INVALIDPLAYER;
    if (pData == nullptr || *pSize < aAddress.size()) {
        *pSize = static_cast<DWORD>(aAddress.size());
        return DPERR_BUFFERTOOSMALL;
    }
    memcpy(pData, aAddress.data(), aAddress.size());
    *pSize = static_cast<DWORD>(aAddress.size());
    return DP_OK;
}

void IDirectPlay4A::SetLinkFaults(const DPLINKFAULTS* pFaults) {
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    e.m_bFaults = pFaults != nullptr;
    if (pFaults != nullptr) {
        e.m_cFaults = *pFaults;
        // The seed restarts the fault sequence, so the same settings and the same order of sends
        // give the same faults. Passing null turns the faults off, but datagrams already held are
        // left alone.
        e.m_nFaultState = pFaults->nSeed;
    }
}

void IDirectPlay4A::GetLinkStats(DPLINKSTATS* pStats) {
    if (pStats == nullptr) return;
    CSessionEndpoint& e = *m_pEndpoint;
    std::lock_guard<std::mutex> lock(e.m_mutex);
    *pStats = e.m_cStats;
}
