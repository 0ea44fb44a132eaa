#include "messages/MultiplayerSettings.h"

#include <cstring>

#include "TkTalvik.h"

CMultiplayerSettings::CMultiplayerSettings() : m_nImportingBitField(7), m_bRestrictStore(0) {
    memset(m_pnCharacterControlledByPlayer, 0, sizeof(m_pnCharacterControlledByPlayer));
    memset(m_abPermissions, 0, sizeof(m_abPermissions));
    memset(m_abDefaultPermissions, 0, sizeof(m_abDefaultPermissions));
}

BOOL* CMultiplayerSettings::PermissionsOf(int nSlot) {
    if (nSlot == CMULTIPLAYERSETTINGS_DEFAULT_SLOT) return m_abDefaultPermissions;
    if (nSlot >= 0 && nSlot < CMULTIPLAYERSETTINGS_MAX_PLAYERS) return m_abPermissions[nSlot];
    return nullptr;
}

BOOL CMultiplayerSettings::GetPermission(int nSlot, int nPermission) const {
    if (nPermission < 0 || nPermission >= CMULTIPLAYERSETTINGS_NUM_PERMISSIONS) return FALSE;
    const BOOL* pPermissions = const_cast<CMultiplayerSettings*>(this)->PermissionsOf(nSlot);
    return pPermissions != nullptr ? pPermissions[nPermission] : FALSE;
}

// Sending the settings to the other players, and a client's request to the
// host, arrive with the session's message kinds; until then the change stays
// local.
void CMultiplayerSettings::SetPermission(int nSlot, int nPermission, BOOL bValue, BOOL /*bBroadcast*/) {
    BOOL* pPermissions = PermissionsOf(nSlot);
    if (pPermissions == nullptr || nPermission < 0 || nPermission >= CMULTIPLAYERSETTINGS_NUM_PERMISSIONS) return;
    pPermissions[nPermission] = bValue ? TRUE : FALSE;
    if (!bValue) return;
    if (nPermission == CMULTIPLAYERSETTINGS_PERMISSION_LEADER) {
        for (int i = 0; i < CMULTIPLAYERSETTINGS_NUM_PERMISSIONS; i++) pPermissions[i] = TRUE;
    } else if (nPermission == CMULTIPLAYERSETTINGS_PERMISSION_PURCHASING) {
        pPermissions[CMULTIPLAYERSETTINGS_PERMISSION_DIALOG] = TRUE;
    }
}

void CMultiplayerSettings::SetRestrictStore(BOOL bValue) { m_bRestrictStore = bValue ? 1 : 0; }

void CMultiplayerSettings::SetImportingCharacters(BYTE nBits) { m_nImportingBitField = nBits; }

void CMultiplayerSettings::ResetPlayerPermissions(int nSlot, BOOL /*bBroadcast*/) {
    if (nSlot < 0 || nSlot >= CMULTIPLAYERSETTINGS_MAX_PLAYERS) return;
    memcpy(m_abPermissions[nSlot], m_abDefaultPermissions, sizeof(m_abDefaultPermissions));
}

// The party's controller entries come with the session's party formation;
// there are none to update yet.
void CMultiplayerSettings::OnPlayerLeave(DWORD /*nPlayerId*/) {}

int CMultiplayerSettings::GetCharacterControlledByPlayer(int nCharacterSlot) const {
    if (nCharacterSlot < 0 || nCharacterSlot >= CMULTIPLAYERSETTINGS_MAX_PLAYERS || g_pTalvik == nullptr) return -1;
    DWORD nPlayerId = m_pnCharacterControlledByPlayer[nCharacterSlot];
    if (nPlayerId == 0) return -1;
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        if (g_pTalvik->cNetwork.GetPlayerID(nSlot) == nPlayerId) return nSlot;
    }
    return -1;
}
