// The network object: construction, service providers, modems, the serial
// settings, the connection address, the frame checksum.
#include "net/TkNetwork.h"

#include <chrono>
#include <cstring>

#include "TkTalvik.h"
#include "WinDebug.h"

namespace {

// One provider the list may show: the service provider's GUID to match, the name to display and
// the PROVIDER_ code that GetServiceProviderType hands back.
struct SProviderKind {
    const GUID* pGuid;
    const char* szName;
    int nType;
};

// Only these providers enter the list, under these names.
const SProviderKind s_aProviderKinds[] = {
    {&DPSPGUID_TCPIP, "TCP/IP", CNetwork::PROVIDER_TCPIP},
    {&DPSPGUID_IPX, "IPX", CNetwork::PROVIDER_IPX},
    {&DPSPGUID_MODEM, "Modem", CNetwork::PROVIDER_MODEM},
    {&DPSPGUID_SERIAL, "Serial", CNetwork::PROVIDER_SERIAL},
};

// Compares all 16 bytes; a GUID has no padding, so equal values are equal in memory.
bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

// Milliseconds from a monotonic clock, so a change of the system time can't move it backwards. The
// start point is arbitrary: only differences between two readings mean anything.
ULONGLONG SystemClock() {
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The session screens keep their texts below 200 characters.
CString CutText(const CString& s) { return s.GetLength() > CNETWORK_MAX_TEXT ? s.Left(CNETWORK_MAX_TEXT) : s; }

}  // namespace

// Nothing is listed or selected yet, and -1 marks each missing choice. The provider count still
// starts at 1, because entry 0 of the provider list is reserved for "no provider". The activity
// event resets itself after releasing a waiter and starts unsignaled.
CNetwork::CNetwork()
    : m_idLocalPlayer(0),
      m_nServiceProvider(-1),
      m_bWaitingForConnect(FALSE),
      m_bConnected(FALSE),
      m_bSessionOpen(FALSE),
      m_bSessionHosting(FALSE),
      m_nLocalPlayerSlot(-1),
      m_pDirectPlay(nullptr),
      m_pLobby(nullptr),
      m_guidApplication{},
      m_bServiceProvidersListed(FALSE),
      m_bServiceProviderSelected(FALSE),
      m_nServiceProviders(1),
      m_aServiceProviderGuids{},
      m_bConnectionInitialized(FALSE),
      m_bModemsListed(FALSE),
      m_bModemSelected(FALSE),
      m_nSelectedModem(-1),
      m_nModems(0),
      m_nSerialPort(1),
      m_nSerialBaudRate(57600),
      m_nSerialStopBits(0),
      m_nSerialParity(0),
      m_nSerialFlowControl(4),
      m_bAddressBuilt(FALSE),
      m_bPlayerNameSet(FALSE),
      m_bLocalPlayerCreated(FALSE),
      m_aOfflineUsed{},
      m_nPlayers(0),
      m_aPlayerIds{},
      m_aVisible{},
      m_aListed{},
      m_aKicked{},
      m_nHostSlot(-1),
      m_aCrcTable{},
      m_pfnClock(nullptr),
      m_nResendInterval(CNetworkWindow::RESEND_INTERVAL),
      m_bSessionsListed(FALSE),
      m_bSessionSelected(FALSE),
      m_nSelectedSession(-1),
      m_nSessions(0),
      m_aSessionGuids{},
      m_aPasswordRequired{},
      m_guidSelectedSession{},
      m_bSessionNameSet(FALSE),
      m_bPasswordSet(FALSE),
      m_bListen(TRUE),
      m_cSessionDesc{},
      m_nMaxPlayers(CNETWORK_MAX_PLAYERS),
      m_nSessionFlags(0),
      m_bFlagsChosen(FALSE),
      m_hActivity(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    // The loop includes index CNETWORK_MAX_PLAYERS, one window more than there are player slots.
    // Every window learns its network before it is initialized; player windows then get their slot
    // number and the local window gets -1.
    for (int i = 0; i <= CNETWORK_MAX_PLAYERS; i++) m_aWindows[i].SetNetwork(this);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) m_aWindows[i].Initialize(i);
    LocalWindow().Initialize(-1);
    InitChecksumTable(m_aCrcTable);
}

// The session is closed first, while the session service's objects still exist. The two interfaces
// are then released under their lock, and the event handle goes last.
CNetwork::~CNetwork() {
    CloseSession(TRUE);
    FreeServiceProviders();
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->Release();
    m_pDirectPlay = nullptr;
    if (m_pLobby != nullptr) m_pLobby->Release();
    m_pLobby = nullptr;
    lock.Unlock();
    // The session service object that could still set it is gone.
    if (m_hActivity != nullptr) CloseHandle(m_hActivity);
}

// ---------------------------------------------------------------------------
// The session service's objects

BOOL CNetwork::CreateDirectPlay(const GUID& guidProvider, IDirectPlay4A** ppDirectPlay) {
    if (ppDirectPlay == nullptr) return FALSE;
    *ppDirectPlay = nullptr;
    // An all-zero GUID asks for an object that is bound to no provider. DirectPlay expects a null
    // pointer for that, and the provider is then chosen later through InitializeConnection.
    static const GUID s_guidNone = {};
    const GUID* pProvider = SameGuid(guidProvider, s_guidNone) ? nullptr : &guidProvider;
    return DirectPlayCreate(pProvider, ppDirectPlay) == DP_OK && *ppDirectPlay != nullptr;
}

BOOL CNetwork::CreateDirectPlayLobby(IDirectPlayLobby3A** ppLobby) {
    if (ppLobby == nullptr) return FALSE;
    *ppLobby = nullptr;
    return DirectPlayLobbyCreateA(ppLobby) == DP_OK && *ppLobby != nullptr;
}

// The objects are made on the main window's thread, which answers the two
// messages. A program without a main window makes them on the calling
// thread: they belong to no thread here.
HRESULT CNetwork::CallCreateOnWindow(UINT nMessage, void* ppInterface) {
    // SendMessageA returns only when the window procedure has answered, so the caller's pointer,
    // carried in the WPARAM, stays valid while it is filled in. An answer of 1 means success and
    // anything else becomes E_FAIL.
    HWND hWnd = g_pTalvik != nullptr ? g_pTalvik->GetWnd()->GetSafeHwnd() : nullptr;
    if (hWnd != nullptr) {
        return SendMessageA(hWnd, nMessage, reinterpret_cast<WPARAM>(ppInterface), 0) == 1 ? DP_OK : E_FAIL;
    }
    // WM_USER + 5 asks for the lobby object; any other message is taken as a request for an
    // unbound session object.
    BOOL bMade = nMessage == WM_USER + 5 ? CreateDirectPlayLobby(static_cast<IDirectPlayLobby3A**>(ppInterface))
                                         : CreateDirectPlay(GUID{}, static_cast<IDirectPlay4A**>(ppInterface));
    return bMade ? DP_OK : E_FAIL;
}

// Drops only the session object and keeps the lobby. The connection belonged to that object, so
// the flag falls with it and InitializeConnection must run again on the next one.
void CNetwork::ReleaseDirectPlay() {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->Release();
    m_pDirectPlay = nullptr;
    m_bConnectionInitialized = FALSE;
}

// ---------------------------------------------------------------------------
// Service providers

namespace {

// Carries the count and the two parallel arrays through the enumeration's context pointer. They
// point straight at the network object's members, so each accepted provider is counted there at
// once.
struct SProviderList {
    int* pCount;
    CString* pNames;
    GUID* pGuids;
};

// Called once for each connection the service knows. The GUID decides whether it is taken, and the
// name comes from the table, not from the service. With a count of 1 on entry, TCP/IP followed by
// IPX fill entries 1 and 2 and leave the count at 3.
BOOL EnumConnectionsCallback(const GUID* pProvider, const void* /*pConnection*/, DWORD /*dwSize*/, LPCSTR /*szName*/,
                             DWORD /*dwFlags*/, void* pContext) {
    SProviderList& l = *static_cast<SProviderList*>(pContext);
    for (const SProviderKind& k : s_aProviderKinds) {
        if (pProvider == nullptr || !SameGuid(*pProvider, *k.pGuid)) continue;
        // A full list drops the provider but lets the enumeration run on.
        if (*l.pCount >= CNETWORK_MAX_PROVIDERS) break;
        l.pNames[*l.pCount] = k.szName;
        l.pGuids[*l.pCount] = *k.pGuid;
        (*l.pCount)++;
    }
    // FALSE would end the enumeration before the remaining connections were seen.
    return TRUE;
}

}  // namespace

// Builds the list afresh on new session service objects, which also discards the earlier
// selection. FALSE means that one of the two objects could not be made.
BOOL CNetwork::EnumerateServiceProviders() {
    BOOL bModem = FALSE;
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        // The member holds a reference, so it has to be released before the pointer is
        // overwritten.
        if (m_pDirectPlay != nullptr) m_pDirectPlay->Release();
        m_pDirectPlay = nullptr;
        if (!CreateDirectPlay(GUID{}, &m_pDirectPlay)) return FALSE;
        if (m_pLobby != nullptr) m_pLobby->Release();
        m_pLobby = nullptr;
        if (CallCreateOnWindow(WM_USER + 5, &m_pLobby) != DP_OK) return FALSE;

        m_bServiceProvidersListed = TRUE;
        m_bServiceProviderSelected = FALSE;
        m_nServiceProvider = -1;
        // Entry 0 has an empty name and a zero GUID and stands for "no provider"; real providers
        // are appended from entry 1 on.
        m_nServiceProviders = 1;
        m_aServiceProviderNames[0].Empty();
        m_aServiceProviderGuids[0] = GUID{};
        SProviderList l = {&m_nServiceProviders, m_aServiceProviderNames, m_aServiceProviderGuids};
        // The flag limits the enumeration to DirectPlay service providers, leaving out lobby
        // providers. The callback runs inside this call, so the list on the stack outlives its
        // use.
        m_pDirectPlay->EnumConnections(&m_guidApplication, EnumConnectionsCallback, &l, DPCONNECTION_DIRECTPLAY);
        for (int i = 1; i < m_nServiceProviders; i++)
            bModem = bModem || SameGuid(m_aServiceProviderGuids[i], DPSPGUID_MODEM);
    }
    // Runs after the block above has given up the lock; EnumerateModems takes it for itself when
    // it needs the lobby.
    if (bModem) EnumerateModems();
    return TRUE;
}

// Entry 0 is left alone since it holds no provider. With the listed flag down,
// SelectServiceProvider refuses every index until the providers are enumerated again.
void CNetwork::FreeServiceProviders() {
    m_bServiceProvidersListed = FALSE;
    for (int i = 1; i < CNETWORK_MAX_PROVIDERS; i++) {
        m_aServiceProviderNames[i].Empty();
        m_aServiceProviderGuids[i] = GUID{};
    }
}

// Index 0 is accepted and means a deliberate choice of no provider, which differs from having no
// selection (-1). A refused index leaves the earlier selection in place.
BOOL CNetwork::SelectServiceProvider(int nIndex) {
    if (!m_bServiceProvidersListed || nIndex < 0 || nIndex >= m_nServiceProviders) return FALSE;
    m_nServiceProvider = nIndex;
    m_bServiceProviderSelected = TRUE;
    return TRUE;
}

void CNetwork::ClearServiceProviderSelection() {
    m_bServiceProviderSelected = FALSE;
    m_nServiceProvider = -1;
}

// The result tells whether the index is in range, not whether a type was found: index 0 gives TRUE
// with PROVIDER_NONE. The type is set even when FALSE is returned.
BOOL CNetwork::GetServiceProviderType(int nIndex, int& nType) {
    nType = PROVIDER_NONE;
    if (nIndex < 0 || nIndex >= m_nServiceProviders) return FALSE;
    for (const SProviderKind& k : s_aProviderKinds) {
        if (nIndex != 0 && SameGuid(m_aServiceProviderGuids[nIndex], *k.pGuid)) nType = k.nType;
    }
    return TRUE;
}

BOOL CNetwork::GetServiceProviderName(int nIndex, CString& sName) const {
    sName.Empty();
    if (nIndex < 0 || nIndex >= m_nServiceProviders) return FALSE;
    sName = m_aServiceProviderNames[nIndex];
    return TRUE;
}

// ---------------------------------------------------------------------------
// Modems

// No dial-up modem service exists on this platform to list them: the modem
// provider stays in the list with no modem under it.
BOOL CNetwork::IsModemInstalled() { return FALSE; }

// The modem names are read from the address that the modem provider reports about itself. Marking
// the list as valid before the check means that without a modem service it counts as listed with 0
// entries, so lookups by name give -1 and every selection is refused.
void CNetwork::EnumerateModems() {
    m_bModemsListed = TRUE;
    m_nModems = 0;
    if (!IsModemInstalled()) return;

    int nModemEntry = -1;
    for (int i = 1; i < m_nServiceProviders; i++) {
        if (SameGuid(m_aServiceProviderGuids[i], DPSPGUID_MODEM)) nModemEntry = i;
    }
    // BuildConnectionAddress works from the current selection, so the modem provider is selected
    // for the time of the query and the selection is cleared afterwards.
    if (nModemEntry < 0 || !SelectServiceProvider(nModemEntry)) return;
    std::vector<BYTE> aPlayerAddress;
    if (BuildConnectionAddress(FALSE)) {
        // A separate object is tried, because initializing m_pDirectPlay here would tie it to the
        // modem provider before the user has chosen one.
        IDirectPlay4A* pProbe = nullptr;
        if (CreateDirectPlay(GUID{}, &pProbe)) {
            if (pProbe->InitializeConnection(m_aAddress.data(), 0) == DP_OK) {
                DWORD nSize = 0;
                // The first call, without a buffer, is expected to fail with DPERR_BUFFERTOOSMALL
                // and report the size; the second fills the buffer. An empty vector afterwards
                // means that no address was obtained.
                if (pProbe->GetPlayerAddress(0, nullptr, &nSize) == DPERR_BUFFERTOOSMALL) {
                    aPlayerAddress.resize(nSize);
                    if (pProbe->GetPlayerAddress(0, aPlayerAddress.data(), &nSize) != DP_OK) aPlayerAddress.clear();
                }
            }
            pProbe->Release();
        }
        ReleaseAddress();
    }
    ClearServiceProviderSelection();
    m_bConnectionInitialized = FALSE;
    if (aPlayerAddress.empty()) return;

    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pLobby == nullptr) return;
    // EnumAddress splits the address into its typed parts and calls back for each one. The lambda
    // captures nothing, as a plain function pointer is needed, so the object travels as the
    // context.
    m_pLobby->EnumAddress(
        [](const GUID& guidType, DWORD nSize, const void* pData, void* pContext) -> BOOL {
            CNetwork& n = *static_cast<CNetwork*>(pContext);
            if (!SameGuid(guidType, DPAID_Modem)) return TRUE;
            // Names one after another, each ending in a zero, an empty one last.
            const char* p = static_cast<const char*>(pData);
            DWORD nAt = 0;
            // For the 6 bytes "A", 0, "B", "C", 0, 0 the first name ends at 1 and the next starts
            // at 2; the second ends at 4, and the zero at 5 stops the loop. The size checks also
            // end it when the closing zeros are absent.
            while (nAt < nSize && p[nAt] != '\0' && n.m_nModems < CNETWORK_MAX_MODEMS) {
                DWORD nEnd = nAt;
                while (nEnd < nSize && p[nEnd] != '\0') nEnd++;
                n.m_aModemNames[n.m_nModems++] = CutText(CString(p + nAt, static_cast<int>(nEnd - nAt)));
                nAt = nEnd + 1;
            }
            return TRUE;
        },
        aPlayerAddress.data(), static_cast<DWORD>(aPlayerAddress.size()), this);
}

BOOL CNetwork::SelectModem(int nIndex) {
    if (!m_bModemsListed || nIndex < 0 || nIndex >= m_nModems) return FALSE;
    m_nSelectedModem = nIndex;
    m_bModemSelected = TRUE;
    return TRUE;
}

void CNetwork::ClearModemSelection() {
    m_bModemSelected = FALSE;
    m_nSelectedModem = -1;
}

// Returns the first exact match, or -1 when the modems are not listed or the name is not among
// them.
int CNetwork::GetModemIndex(const CString& sName) {
    if (!m_bModemsListed) return -1;
    for (int i = 0; i < m_nModems; i++) {
        if (m_aModemNames[i] == sName) return i;
    }
    return -1;
}

BOOL CNetwork::GetModemName(int nIndex, CString& sName) {
    if (!m_bModemsListed || nIndex < 0 || nIndex >= m_nModems) return FALSE;
    sName = m_aModemNames[nIndex];
    return TRUE;
}

// ---------------------------------------------------------------------------
// Serial settings: each setter takes only the codes the provider knows.

BOOL CNetwork::SetSerialBaudRate(DWORD nRate) {
    // A rate outside this table, such as 9600, is refused and the earlier rate stays. The other
    // serial setters likewise leave their value alone on a refusal.
    static const DWORD s_aRates[] = {14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    for (DWORD n : s_aRates) {
        if (n == nRate) {
            m_nSerialBaudRate = nRate;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CNetwork::SetSerialPort(DWORD nPort) {
    if (nPort < 1 || nPort > 4) return FALSE;
    m_nSerialPort = nPort;
    return TRUE;
}

BOOL CNetwork::SetSerialFlowControl(DWORD nFlowControl) {
    // The parameter is unsigned, so one comparison is enough: a negative number passed in turns
    // into a huge one and is refused.
    if (nFlowControl > 4) return FALSE;
    m_nSerialFlowControl = nFlowControl;
    return TRUE;
}

BOOL CNetwork::SetSerialParity(DWORD nParity) {
    if (nParity > 3) return FALSE;
    m_nSerialParity = nParity;
    return TRUE;
}

BOOL CNetwork::SetSerialStopBits(DWORD nStopBits) {
    if (nStopBits > 2) return FALSE;
    m_nSerialStopBits = nStopBits;
    return TRUE;
}

// Cut here so that the text fits the fixed buffer BuildConnectionAddress copies it into.
void CNetwork::SetIPAddress(const CString& sAddress) { m_sIPAddress = CutText(sAddress); }

void CNetwork::SetPhoneNumber(const CString& sNumber) { m_sPhoneNumber = CutText(sNumber); }

// ---------------------------------------------------------------------------
// The connection

void CNetwork::ReleaseAddress() {
    m_aAddress.clear();
    m_bAddressBuilt = FALSE;
}

// Collects typed elements for the selected provider and has the lobby object pack them into one
// block in m_aAddress. The old address is dropped first, so after a failure there is none, never a
// stale one.
BOOL CNetwork::BuildConnectionAddress(BOOL bHosting) {
    ReleaseAddress();
    int nProvider = m_nServiceProvider;
    if (!m_bServiceProviderSelected || nProvider < 0 || nProvider >= m_nServiceProviders) return FALSE;

    const GUID guidProvider = m_aServiceProviderGuids[nProvider];
    // The elements store pointers, not copies. Everything they point to is therefore declared at
    // function level, outside the branches below, and must live until the second
    // CreateCompoundAddress call.
    std::vector<DPCOMPOUNDADDRESSELEMENT> aElements;
    aElements.push_back({DPAID_ServiceProvider, sizeof(GUID), &guidProvider});
    // Texts go in as at most 199 characters and the zero.
    char szModem[CNETWORK_MAX_TEXT + 1] = {};
    // The buffers start zeroed and are one character longer than strncpy may write, so the text is
    // terminated even when it is cut. The element sizes below count that zero.
    char szPhone[CNETWORK_MAX_TEXT + 1] = {};
    char szHost[CNETWORK_MAX_TEXT + 1] = {};
    WORD nPort = 0;
    DPCOMPORTADDRESS cComPort = {m_nSerialPort, m_nSerialBaudRate, m_nSerialStopBits, m_nSerialParity,
                                 m_nSerialFlowControl};
    int nType = PROVIDER_NONE;
    GetServiceProviderType(nProvider, nType);
    if (nType == PROVIDER_MODEM) {
        if (m_bModemSelected && m_nSelectedModem >= 1 && m_nSelectedModem < m_nModems) {
            strncpy(szModem, m_aModemNames[m_nSelectedModem], CNETWORK_MAX_TEXT);
            aElements.push_back({DPAID_Modem, static_cast<DWORD>(strlen(szModem) + 1), szModem});
        }
        // Only the joining side dials; a host waits for the call, so its address carries no
        // number.
        if (!m_sPhoneNumber.IsEmpty() && !bHosting) {
            strncpy(szPhone, m_sPhoneNumber, CNETWORK_MAX_TEXT);
            aElements.push_back({DPAID_Phone, static_cast<DWORD>(strlen(szPhone) + 1), szPhone});
        }
    } else if (nType == PROVIDER_TCPIP) {
        // Only a host without an address falls back to the loopback address; a joining player's
        // address is passed on as it was entered.
        strncpy(szHost, m_sIPAddress.IsEmpty() && bHosting ? "127.0.0.1" : static_cast<LPCSTR>(m_sIPAddress),
                CNETWORK_MAX_TEXT);
        aElements.push_back({DPAID_INet, static_cast<DWORD>(strlen(szHost) + 1), szHost});
        nPort = g_pTalvik != nullptr ? g_pTalvik->GetMultiplayerPort() : 0;
        // Port 0 stands for "not set": the element is left out and the choice of port is left to
        // the provider.
        if (nPort != 0) aElements.push_back({DPAID_INetPort, 2, &nPort});
    } else if (nType == PROVIDER_SERIAL) {
        aElements.push_back({DPAID_ComPort, sizeof(cComPort), &cComPort});
    }

    CSingleLock lock(&m_csDirectPlay, TRUE);
    // The lobby object is made on demand, so an address can be built even when no enumeration has
    // left one behind.
    if (m_pLobby == nullptr && CallCreateOnWindow(WM_USER + 5, &m_pLobby) != DP_OK) return FALSE;
    DWORD nSize = 0;
    // Called without a buffer to learn the size. The "buffer too small" error is the expected
    // answer here, and any other result, success included, counts as failure.
    if (m_pLobby->CreateCompoundAddress(aElements.data(), static_cast<DWORD>(aElements.size()), nullptr, &nSize) !=
        DPERR_BUFFERTOOSMALL) {
        return FALSE;
    }
    m_aAddress.resize(nSize);
    if (m_pLobby->CreateCompoundAddress(aElements.data(), static_cast<DWORD>(aElements.size()), m_aAddress.data(),
                                        &nSize) < 0) {
        ReleaseAddress();
        return FALSE;
    }
    m_bAddressBuilt = TRUE;
    return TRUE;
}

// Needs a selected provider, since the address is built from it. The address serves only this one
// call and is released on every path; what remains is the flag saying whether the connection is
// ready.
BOOL CNetwork::InitializeConnection(BOOL bHosting) {
    if (!BuildConnectionAddress(bHosting)) {
        m_bConnectionInitialized = FALSE;
        return FALSE;
    }
    HRESULT hr = DP_OK;
    {
        CSingleLock lock(&m_csDirectPlay, TRUE);
        if (m_pDirectPlay == nullptr && CallCreateOnWindow(WM_USER + 6, &m_pDirectPlay) != DP_OK) {
            ReleaseAddress();
            m_bConnectionInitialized = FALSE;
            return FALSE;
        }
        // Entry 0 has no provider to bind the object to, so the call is skipped and hr keeps
        // DP_OK.
        if (m_nServiceProvider != 0) hr = m_pDirectPlay->InitializeConnection(m_aAddress.data(), 0);
    }
    ReleaseAddress();
    // DPERR_ALREADYINITIALIZED counts as ready: the object still has its earlier connection, so a
    // repeated call on the same object succeeds.
    BOOL bReady = m_nServiceProvider == 0 || hr == DP_OK || hr == DPERR_ALREADYINITIALIZED;
    m_bConnectionInitialized = bReady;
    return bReady;
}

// ---------------------------------------------------------------------------
// The checksum: CRC-32 with the reflected polynomial, from 0, not inverted.

void CNetwork::InitChecksumTable(DWORD* pTable) {
    // Each entry is the remainder of one byte value after eight bit steps. For 128, seven shifts
    // bring the single bit down to 1, and the eighth step shifts it out and leaves 0xEDB88320.
    for (DWORD i = 0; i < 256; i++) {
        DWORD c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        pTable[i] = c;
    }
}

DWORD CNetwork::ComputeChecksum(const BYTE* pData, DWORD nLength) const {
    DWORD nCrc = 0;
    // The low byte of the running value, mixed with the data byte, picks the table entry. A single
    // byte 0x80 picks entry 128, giving 0xEDB88320; no data at all gives 0.
    for (DWORD i = 0; i < nLength; i++) nCrc = (nCrc >> 8) ^ m_aCrcTable[(nCrc ^ pData[i]) & 0xFF];
    return nCrc;
}

// Writes the checksum into bytes 6 to 9 of the frame header. It covers the whole frame including
// that field, which must be zero while it is computed, so this has to be the last change to a
// frame. Shorter buffers are left untouched.
void CNetwork::UpdateChecksum(BYTE* pFrame, DWORD nLength) {
    if (nLength < CNetworkWindow::FRAME_HEADER) return;
    memset(pFrame + 6, 0, 4);
    DWORD nCrc = ComputeChecksum(pFrame, nLength);
    // Highest byte first: 0x12345678 is stored as 12 34 56 78, the order in which CheckChecksum
    // reads it back.
    for (int i = 0; i < 4; i++) pFrame[6 + i] = static_cast<BYTE>(nCrc >> (24 - 8 * i));
}

// Consumes the stored checksum: the field is read, zeroed as it was when the sum was made, and
// left at zero. A frame can therefore be checked only once, since a second check would compare
// against 0.
BOOL CNetwork::CheckChecksum(BYTE* pFrame, DWORD nLength) {
    if (nLength < CNetworkWindow::FRAME_HEADER) return FALSE;
    DWORD nStored = (static_cast<DWORD>(pFrame[6]) << 24) | (static_cast<DWORD>(pFrame[7]) << 16) |
                    (static_cast<DWORD>(pFrame[8]) << 8) | pFrame[9];
    memset(pFrame + 6, 0, 4);
    return ComputeChecksum(pFrame, nLength) == nStored;
}

// ---------------------------------------------------------------------------
// Tests and measurements

void CNetwork::SetClock(ULONGLONG (*pfnClock)()) { m_pfnClock = pfnClock; }

// A clock set through SetClock replaces the system clock, so time can be driven from outside.
ULONGLONG CNetwork::Now() const { return m_pfnClock != nullptr ? m_pfnClock() : SystemClock(); }

// Changes all windows under the window lock in one go, the local one included, and keeps the value
// in the object as well.
void CNetwork::SetResendInterval(DWORD nMs) {
    CSingleLock lock(&m_csWindow, TRUE);
    m_nResendInterval = nMs;
    for (CNetworkWindow& w : m_aWindows) w.SetResendInterval(nMs);
}

// Reaches only the session object that exists now. Nothing is remembered, so without an object the
// call has no effect, and an object made later has to be given the faults again.
void CNetwork::SetLinkFaults(const DPLINKFAULTS* pFaults) {
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->SetLinkFaults(pFaults);
}

void CNetwork::GetLinkStats(DPLINKSTATS& cStats) {
    // Cleared first, so the caller reads zeros instead of old numbers when there is no session
    // object.
    cStats = DPLINKSTATS{};
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->GetLinkStats(&cStats);
}

