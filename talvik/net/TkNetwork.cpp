#include "net/TkNetwork.h"

CNetwork::CNetwork()
    : m_bConnectionEstablished(FALSE),
      m_idLocalPlayer(0),
      m_nServiceProvider(-1),
      m_bWaitingForConnect(FALSE),
      m_bConnected(FALSE),
      m_bSessionOpen(FALSE),
      m_bSessionHosting(FALSE),
      m_nLocalPlayerSlot(0),
      m_aPlayerIds{} {}

CNetwork::~CNetwork() {}

int CNetwork::AsynchronousUpdate() {
    if (!m_bConnectionEstablished) return -1;
    return 10;
}

DWORD CNetwork::GetPlayerID(int nSlot) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return 0;
    CSingleLock lock(&m_csPlayers, TRUE);
    return m_aPlayerIds[nSlot];
}

void CNetwork::GetPlayerName(int nSlot, CString& sName) {
    sName.Empty();
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return;
    CSingleLock lock(&m_csPlayers, TRUE);
    if (m_aPlayerIds[nSlot] != 0) sName = m_aPlayerNames[nSlot];
}

void CNetwork::SetVisiblePlayer(int nSlot, DWORD nPlayerId, const CString& sName) {
    if (nSlot < 0 || nSlot >= CNETWORK_MAX_PLAYERS) return;
    CSingleLock lock(&m_csPlayers, TRUE);
    m_aPlayerIds[nSlot] = nPlayerId;
    m_aPlayerNames[nSlot] = nPlayerId != 0 ? sName : CString();
}

CMatchmakingClient::CMatchmakingClient() : m_bLookupDone(0) {}
CMatchmakingClient::~CMatchmakingClient() {}
