// The six player slots, visibility, the kicked list, the system messages of
// the session service and the notices they give the local player.
#include <cstring>
#include <vector>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "net/TkNetwork.h"

namespace {

// Names longer than CNETWORK_MAX_PLAYER_NAME lose their tail and shorter ones pass unchanged. The
// local name and the names in the slots both go through here, so CreatePlayer compares like with
// like when it looks for a name already in use.
CString CutName(const CString& s) {
    return s.GetLength() > CNETWORK_MAX_PLAYER_NAME ? s.Left(CNETWORK_MAX_PLAYER_NAME) : s;
}

}  // namespace

void CNetwork::SetPlayerName(const CString& sName) {
    CSingleLock lock(&m_csWindow, TRUE);
    m_sLocalPlayerName = CutName(sName);
    m_bPlayerNameSet = TRUE;
}

// Needs an open session and a name from SetPlayerName. The id comes from the session service or,
// with service provider 0, from the offline seats, and AddPlayer then puts it in a slot. nError
// becomes 0 on success, 1 when the name is already in a slot, and 2 or 3 when the service creates
// no player.
BOOL CNetwork::CreatePlayer(int& nError) {
    CString sName;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        sName = m_sLocalPlayerName;
    }
    if (!m_bSessionOpen || !m_bPlayerNameSet) {
        m_bLocalPlayerCreated = FALSE;
        return FALSE;
    }
    // Invisible players are searched too, so a name counts as taken even before its holder has
    // been shown.
    if (FindPlayerIDByName(sName, TRUE) != 0) {
        m_bLocalPlayerCreated = FALSE;
        nError = 1;
        return FALSE;
    }
    // The buffer is one byte longer than the copy and starts zeroed, because strncpy adds no
    // terminator when the name fills the whole count.
    char szName[CNETWORK_MAX_PLAYER_NAME + 1] = {};
    strncpy(szName, sName, CNETWORK_MAX_PLAYER_NAME);

    DWORD nId = 0;
    if (m_nServiceProvider != 0) {
        HRESULT hr = E_OUTOFMEMORY;
        {
            CSingleLock lock(&m_csDirectPlay, TRUE);
            if (m_pDirectPlay != nullptr) {
                DPNAME cName = {sizeof(DPNAME), 0, szName, nullptr};
                DPID id = 0;
                hr = m_pDirectPlay->CreatePlayer(&id, &cName, m_hActivity, nullptr, 0,
                                                 m_bSessionHosting ? DPPLAYER_SERVERPLAYER : 0);
                nId = id;
            }
        }
        if (hr != DP_OK) {
            // A missing session object leaves hr at E_OUTOFMEMORY and so reports 2, as do refusals
            // other than these two.
            nError = hr == DPERR_NOCONNECTION || hr == E_FAIL ? 3 : 2;
            m_bLocalPlayerCreated = FALSE;
            return FALSE;
        }
    } else {
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS && nId == 0; i++) {
            if (m_aOfflineUsed[i] != 0) continue;
            m_aOfflineUsed[i] = 1;
            m_aOfflineNames[i] = sName;
            // Offline ids start at 1 because 0 marks an empty slot. With seats 0 and 1 in use,
            // seat 2 is taken and the id is 3; the nonzero id also ends the loop.
            nId = static_cast<DWORD>(i + 1);
        }
        if (nId == 0) return FALSE;
    }
    m_bLocalPlayerCreated = TRUE;
    // This must be set before AddPlayer, which compares the new id with m_idLocalPlayer to record
    // the local slot.
    m_idLocalPlayer = nId;
    AddPlayer(nId, sName, m_bSessionHosting, TRUE);
    nError = 0;
    return TRUE;
}

// The created flag stays set when there is no session object or the service refuses.
// ShutDownSession does not look at the result and clears the flag itself.
BOOL CNetwork::DestroyPlayer() {
    if (!m_bLocalPlayerCreated) return FALSE;
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay == nullptr || m_pDirectPlay->DestroyPlayer(m_idLocalPlayer) != DP_OK) return FALSE;
    m_bLocalPlayerCreated = FALSE;
    return TRUE;
}

// Returns TRUE only when the id gets a new slot. A known id, a full table and a kicked id all give
// FALSE, so a caller that announces a join on TRUE does not announce the same player twice.
BOOL CNetwork::AddPlayer(DWORD nId, const CString& sName, BOOL bHost, BOOL bVisible) {
    // The session service never names a player 0.
    if (nId == 0) return FALSE;
    CString sKept = CutName(sName);
    {
        CSingleLock lock(&m_csWindow, TRUE);
        int nFree = -1;
        BOOL bFound = FALSE;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS && !bFound; i++) {
            if (m_aPlayerIds[i] == 0) {
                // The first empty slot is remembered but the search goes on, because the id may
                // already sit in a later slot.
                if (nFree < 0) nFree = i;
                continue;
            }
            if (m_aPlayerIds[i] == m_idLocalPlayer) m_nLocalPlayerSlot = i;
            if (m_aPlayerIds[i] == nId) {
                // RefreshPlayers clears these marks and then adds each player the service lists,
                // so marking a known id here is what shows that the player is still present.
                m_aListed[i] = TRUE;
                if (bHost) m_nHostSlot = i;
                bFound = TRUE;
            }
        }
        if (bFound || nFree < 0) return FALSE;
        for (DWORD nKicked : m_aKicked) {
            if (nKicked == nId) return FALSE;
        }
        m_aPlayerIds[nFree] = nId;
        m_aPlayerNames[nFree] = sKept;
        m_aVisible[nFree] = bVisible;
        m_aListed[nFree] = TRUE;
        if (bHost) m_nHostSlot = nFree;
        if (nId == m_idLocalPlayer) m_nLocalPlayerSlot = nFree;
        m_nPlayers++;
        m_aWindows[nFree].Initialize(nFree);
    }
    // The application is called after the window lock taken above is released, so its handler does
    // not run inside it.
    if (g_pTalvik != nullptr) g_pTalvik->OnMultiplayerJoin(nId, sKept);
    return TRUE;
}

// Removing the player in the host slot ends the whole session. For another player the application
// is told first and the slot is emptied afterwards. An id without a slot gives FALSE, which
// callers use to tell a kicked player from one that left. bImmediate matters only for the host,
// where it goes on to CloseSession.
BOOL CNetwork::RemovePlayer(DWORD nId, BOOL bImmediate) {
    if (nId == 0) return FALSE;
    CString sName;
    BOOL bHost = FALSE;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        int nSlot = -1;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS && nSlot < 0; i++) {
            if (m_aPlayerIds[i] == nId) nSlot = i;
        }
        if (nSlot < 0) return FALSE;
        bHost = nSlot == m_nHostSlot;
        sName = m_aPlayerNames[nSlot];
    }
    if (bHost) {
        CloseSession(bImmediate);
        return TRUE;
    }
    if (g_pTalvik != nullptr) g_pTalvik->OnMultiplayerLeave(nId, sName);
    CSingleLock lock(&m_csWindow, TRUE);
    // Found again: the slot may have changed while the application listened.
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] != nId) continue;
        m_aWindows[i].RedirectPendingToHost();
        m_aPlayerIds[i] = 0;
        m_aPlayerNames[i].Empty();
        m_aVisible[i] = FALSE;
        m_aListed[i] = FALSE;
        m_nPlayers--;
        return TRUE;
    }
    // The slot was emptied by someone else during the callback, but the application has already
    // heard of the leave, so this still counts as a removal.
    return TRUE;
}

// Writes a slot directly, with no check of the kicked list and no call to the application. An id
// of 0 empties the slot, and the name passed with it is ignored.
void CNetwork::SetVisiblePlayer(int nSlot, DWORD nPlayerId, const CString& sName) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return;
    CSingleLock lock(&m_csWindow, TRUE);
    m_aPlayerIds[nSlot] = nPlayerId;
    m_aPlayerNames[nSlot] = nPlayerId != 0 ? CutName(sName) : CString();
    m_aVisible[nSlot] = nPlayerId != 0;
    m_aListed[nSlot] = nPlayerId != 0;
    // The count is taken afresh because the slot may have been empty or occupied before. Replacing
    // one player by another leaves it at 3, for instance, where a plain increment would make it 4.
    m_nPlayers = 0;
    for (DWORD nId : m_aPlayerIds) m_nPlayers += nId != 0 ? 1 : 0;
    if (nPlayerId != 0) m_aWindows[nSlot].Initialize(nSlot);
}

void CNetwork::SetHostSlot(int nSlot) { m_nHostSlot = nSlot >= 0 && nSlot < CNETWORK_MAX_PLAYERS ? nSlot : -1; }

// The local id is read from the slot, so the slot has to be filled before this call; an empty one
// gives the id 0. An index out of range clears both the slot and the id.
void CNetwork::SetLocalSlot(int nSlot) {
    CSingleLock lock(&m_csWindow, TRUE);
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) {
        m_nLocalPlayerSlot = -1;
        m_idLocalPlayer = 0;
        return;
    }
    m_nLocalPlayerSlot = nSlot;
    m_idLocalPlayer = m_aPlayerIds[nSlot];
}

// Leaves the windows, the host slot and m_idLocalPlayer as they are. RefreshPlayers relies on the
// id being kept, since AddPlayer uses it to find the local slot again.
void CNetwork::ClearPlayers() {
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        m_aPlayerIds[i] = 0;
        m_aPlayerNames[i].Empty();
        m_aVisible[i] = FALSE;
        m_aListed[i] = FALSE;
    }
    m_nPlayers = 0;
}

// HostSession and JoinSession call this once the session is open. Beyond emptying the slots it
// forgets who is host and who is local and starts the windows again.
void CNetwork::ResetPlayers() {
    {
        CSingleLock lock(&m_csWindow, TRUE);
        m_nHostSlot = -1;
        m_nPlayers = 0;
        m_nLocalPlayerSlot = -1;
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            m_aPlayerIds[i] = 0;
            m_aPlayerNames[i].Empty();
            m_aVisible[i] = FALSE;
            m_aListed[i] = FALSE;
            m_aWindows[i].Initialize(i);
        }
        LocalWindow().Initialize(-1);
    }
    CString sJoin, sKick, sLeave;
    // The application fills in the three notice texts outside the window lock, and they are stored
    // under a fresh one. Without an application object they become empty.
    if (g_pTalvik != nullptr) g_pTalvik->OnSessionReset(sJoin, sKick, sLeave);
    CSingleLock lock(&m_csWindow, TRUE);
    m_sJoinNotice = sJoin;
    m_sKickNotice = sKick;
    m_sLeaveNotice = sLeave;
}

// Brings the slots into line with the list held by the session service. With bAnnounce the present
// slots are kept and players that are no longer listed are removed with a notice; without it the
// slots are emptied and rebuilt silently.
void CNetwork::RefreshPlayers(BOOL bAnnounce) {
    if (!m_bSessionOpen) return;
    if (!bAnnounce) ClearPlayers();
    {
        CSingleLock lock(&m_csWindow, TRUE);
        for (BOOL& b : m_aListed) b = FALSE;
    }
    struct SEntry {
        DWORD nId;
        CString sName;
        BOOL bHost;
    };
    std::vector<SEntry> aEntries;
    {
        // The players are added after the session lock is left: adding one
        // takes the window lock, which is never taken under it.
        CSingleLock lock(&m_csDirectPlay, TRUE);
        if (m_pDirectPlay == nullptr) return;
        HRESULT hr = m_pDirectPlay->EnumPlayers(
            nullptr,
            [](DPID nId, DWORD nType, const DPNAME* pName, DWORD nFlags, void* pContext) -> BOOL {
                // The enumeration can report groups as well, and those have no slot.
                if (nType != DPPLAYERTYPE_PLAYER) return TRUE;
                CString sName = pName != nullptr && pName->lpszShortNameA != nullptr ? pName->lpszShortNameA : "";
                static_cast<std::vector<SEntry>*>(pContext)->push_back(
                    {nId, sName, (nFlags & DPENUMPLAYERS_SERVERPLAYER) != 0});
                return TRUE;
            },
            &aEntries, 0);
        // Without the roster nobody can be said to have gone.
        if (hr != DP_OK) return;
    }
    // Players come in invisible here and stay so until MakePlayerVisible. Ids that already have a
    // slot keep their visibility and only get their listed mark back.
    for (const SEntry& e : aEntries) AddPlayer(e.nId, e.sName, e.bHost, FALSE);
    if (!bAnnounce) return;
    // Ids and names are copied out first, because RemovePlayer calls the application and empties
    // the slot that holds the name.
    std::vector<std::pair<DWORD, CString>> aGone;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            if (m_aPlayerIds[i] != 0 && !m_aListed[i]) aGone.emplace_back(m_aPlayerIds[i], m_aPlayerNames[i]);
        }
    }
    for (const auto& g : aGone) {
        if (RemovePlayer(g.first, FALSE)) {
            Notice(g.second, NOTICE_LEAVE);
        } else {
            RemoveFromKickedList(g.first);
        }
    }
}

// Puts the id on the kicked list, so that AddPlayer refuses it from then on, and frees its seat at
// the session service. A player without a slot is handled the same way, but no notice is given.
BOOL CNetwork::KickPlayer(DWORD nId, BOOL bImmediate) {
    CString sName;
    BOOL bInSlot = FALSE;
    BOOL bKicked = IsKicked(nId);
    {
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS && !bInSlot; i++) {
            if (nId != 0 && m_aPlayerIds[i] == nId) {
                bInSlot = TRUE;
                sName = m_aPlayerNames[i];
            }
        }
    }
    if (!bInSlot) {
        BOOL bResult = bKicked ? TRUE : AddToKickedList(nId);
        FreeSeat(nId);
        return bResult;
    }
    // The slot is emptied before FreeSeat. If the service then reports the player as destroyed,
    // HandleSystemMessage finds no slot and drops the kicked entry instead of giving a second
    // notice.
    if (!RemovePlayer(nId, bImmediate)) return FALSE;
    BOOL bResult = bKicked ? TRUE : AddToKickedList(nId);
    FreeSeat(nId);
    if (bResult) Notice(sName, NOTICE_KICK);
    return bResult;
}

// The host's session service still counts a kicked or dropped player, and
// keeps its connection, until told: a peer that does not leave by itself
// would hold its seat for ever.
void CNetwork::FreeSeat(DWORD nId) {
    if (!m_bSessionHosting || nId == 0 || nId == m_idLocalPlayer) return;
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->DestroyPlayer(nId);
}

void CNetwork::SetPlayerSettled(DWORD nId, BOOL bSettled) {
    if (!m_bSessionHosting || nId == 0 || nId == m_idLocalPlayer) return;
    CSingleLock lock(&m_csDirectPlay, TRUE);
    if (m_pDirectPlay != nullptr) m_pDirectPlay->SetPlayerSettled(nId, bSettled);
}

// Takes the first empty entry and returns FALSE when the list is full. Entries are not kept
// together, since RemoveFromKickedList leaves a 0 where it cleared one.
BOOL CNetwork::AddToKickedList(DWORD nId) {
    CSingleLock lock(&m_csWindow, TRUE);
    for (DWORD& nEntry : m_aKicked) {
        if (nEntry == nId) return TRUE;
        if (nEntry == 0) {
            nEntry = nId;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CNetwork::RemoveFromKickedList(DWORD nId) {
    CSingleLock lock(&m_csWindow, TRUE);
    BOOL bFound = FALSE;
    for (DWORD& nEntry : m_aKicked) {
        if (nId != 0 && nEntry == nId) {
            nEntry = 0;
            bFound = TRUE;
        }
    }
    return bFound;
}

BOOL CNetwork::IsKicked(DWORD nId) {
    CSingleLock lock(&m_csWindow, TRUE);
    for (DWORD nEntry : m_aKicked) {
        if (nId != 0 && nEntry == nId) return TRUE;
    }
    return FALSE;
}

// A result of 0 can be a gap in the middle of the list, so a caller must go through all indices
// and not stop at the first 0.
DWORD CNetwork::GetKickedId(int nIndex) {
    if (nIndex < 0 || nIndex >= CNETWORK_MAX_PLAYERS) return 0;
    CSingleLock lock(&m_csWindow, TRUE);
    return m_aKicked[nIndex];
}

// Returns TRUE only when the player was invisible until now, so the application hears of each
// change once and a repeated call does nothing.
BOOL CNetwork::MakePlayerVisible(DWORD nId) {
    if (nId == 0) return FALSE;
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            if (m_aPlayerIds[i] == nId && !m_aVisible[i]) {
                m_aVisible[i] = TRUE;
                bChanged = TRUE;
            }
        }
    }
    if (bChanged && g_pTalvik != nullptr) g_pTalvik->OnMultiplayerPlayerVisible(nId);
    return bChanged;
}

BOOL CNetwork::MakePlayersVisible() {
    std::vector<DWORD> aIds;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
            if (m_aPlayerIds[i] != 0 && !m_aVisible[i]) aIds.push_back(m_aPlayerIds[i]);
        }
    }
    BOOL bAny = FALSE;
    // The call stands before the "or" on purpose: the other way round, the first TRUE would stop
    // the remaining players from being made visible.
    for (DWORD nId : aIds) bAny = MakePlayerVisible(nId) || bAny;
    return bAny;
}

// An invisible player looks like an empty slot here and in GetPlayerName. The two raw variants
// below show the slot as it is.
DWORD CNetwork::GetPlayerID(int nSlot) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return 0;
    CSingleLock lock(&m_csWindow, TRUE);
    return m_aVisible[nSlot] ? m_aPlayerIds[nSlot] : 0;
}

void CNetwork::GetPlayerName(int nSlot, CString& sName) {
    sName.Empty();
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return;
    CSingleLock lock(&m_csWindow, TRUE);
    if (m_aVisible[nSlot]) sName = m_aPlayerNames[nSlot];
}

DWORD CNetwork::GetRawPlayerID(int nSlot) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return 0;
    CSingleLock lock(&m_csWindow, TRUE);
    return m_aPlayerIds[nSlot];
}

void CNetwork::GetRawPlayerName(int nSlot, CString& sName) {
    sName.Empty();
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return;
    CSingleLock lock(&m_csWindow, TRUE);
    sName = m_aPlayerNames[nSlot];
}

BOOL CNetwork::IsPlayerVisible(int nSlot) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    CSingleLock lock(&m_csWindow, TRUE);
    return m_aPlayerIds[nSlot] != 0 && m_aVisible[nSlot];
}

int CNetwork::GetPlayerCount() {
    CSingleLock lock(&m_csWindow, TRUE);
    return m_nPlayers;
}

DWORD CNetwork::FindPlayerIDByName(const CString& sName, BOOL bIncludeInvisible) {
    if (sName.IsEmpty()) return 0;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] == 0 || m_aPlayerNames[i] != sName) continue;
        // The first slot with the name decides. If that player is invisible and not asked for, the
        // result is 0 and later slots are not tried, whereas FindPlayerLocationByName goes on
        // searching.
        return m_aVisible[i] || bIncludeInvisible ? m_aPlayerIds[i] : 0;
    }
    return 0;
}

int CNetwork::FindPlayerLocationByID(DWORD nId, BOOL bIncludeInvisible) {
    if (nId == 0) return -1;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] == nId && (m_aVisible[i] || bIncludeInvisible)) return i;
    }
    return -1;
}

int CNetwork::FindPlayerLocationByName(const CString& sName, BOOL bIncludeInvisible) {
    if (sName.IsEmpty()) return -1;
    CSingleLock lock(&m_csWindow, TRUE);
    for (int i = 0; i < CNETWORK_MAX_PLAYERS; i++) {
        if (m_aPlayerIds[i] != 0 && m_aPlayerNames[i] == sName && (m_aVisible[i] || bIncludeInvisible)) return i;
    }
    return -1;
}

// Returns TRUE for the message types it knows, even if the message changes nothing, and FALSE for
// unknown or too short ones. The structures are copied out of the byte buffer, so its alignment
// does not matter.
BOOL CNetwork::HandleSystemMessage(const BYTE* pMessage, DWORD nSize) {
    if (pMessage == nullptr || nSize < sizeof(DPMSG_GENERIC)) return FALSE;
    DPMSG_GENERIC cGeneric;
    memcpy(&cGeneric, pMessage, sizeof(cGeneric));
    switch (cGeneric.dwType) {
        case DPSYS_CREATEPLAYERORGROUP:
        case DPSYS_DESTROYPLAYERORGROUP: {
            if (nSize < sizeof(DPMSG_PLAYERORGROUP)) return FALSE;
            DPMSG_PLAYERORGROUP m;
            memcpy(&m, pMessage, sizeof(m));
            // The name field may be full and lack a terminator, so the length is limited to the
            // field.
            CString sName(m.szShortName, static_cast<int>(strnlen(m.szShortName, sizeof(m.szShortName))));
            if (cGeneric.dwType == DPSYS_CREATEPLAYERORGROUP) {
                // The notice depends on AddPlayer, so a known or kicked player, or one who finds
                // no free slot, joins without a word.
                if (AddPlayer(m.dpId, sName, FALSE, FALSE)) Notice(sName, NOTICE_JOIN);
            } else if (RemovePlayer(m.dpId, FALSE)) {
                Notice(sName, NOTICE_LEAVE);
            } else {
                // The id has no slot, as after a kick. Its owner is now gone from the service too,
                // so the kicked entry can be used again.
                RemoveFromKickedList(m.dpId);
            }
            return TRUE;
        }
        case DPSYS_SESSIONLOST:
            CloseSession(FALSE);
            return TRUE;
        case DPSYS_HOST:
        case DPSYS_SETPLAYERORGROUPNAME:
        case DPSYS_SETSESSIONDESC:
            return TRUE;
        default:
            return FALSE;
    }
}

// A notice is " name: text" with its first byte replaced by the number of
// bytes after it. That number is one byte, so the name is cut to keep the
// whole within 256 bytes.
void CNetwork::Notice(const CString& sName, int nKind) {
    CString sNotice;
    {
        CSingleLock lock(&m_csWindow, TRUE);
        const CString& sText = nKind == NOTICE_JOIN   ? m_sJoinNotice
                               : nKind == NOTICE_KICK ? m_sKickNotice
                                                      : m_sLeaveNotice;
        CString sKeptText = sText.GetLength() > 253 ? sText.Left(253) : sText;
        // The 3 stands for the leading byte, the colon and the space. A text of 20 bytes leaves
        // 233 for the name, which makes 256 in all and a count of 255. A text of 253 leaves no
        // room for a name.
        int nRoom = 256 - 3 - sKeptText.GetLength();
        CString sKeptName = sName.GetLength() > nRoom ? sName.Left(nRoom) : sName;
        sNotice = " " + sKeptName + ": " + sKeptText;
    }
    std::vector<BYTE> aText(static_cast<LPCSTR>(sNotice), static_cast<LPCSTR>(sNotice) + sNotice.GetLength());
    aText[0] = static_cast<BYTE>(aText.size() - 1);
    std::vector<BYTE> aCopy = CreateCopyMessage(aText.data(), static_cast<DWORD>(aText.size()), 0, FALSE, 0);
    CSingleLock lock(&m_csWindow, TRUE);
    LocalWindow().AddLocalMessage(0, m_idLocalPlayer, std::move(aCopy));
}
