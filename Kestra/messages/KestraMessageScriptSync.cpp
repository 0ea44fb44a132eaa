// The 's' script synchronisation points: a client whose script reached a
// point asks the host ('s''R'); the host asks every player for the '5'
// signal and, once all answered, releases each client that asked ('s''P').
#include "KestraTalvik.h"
#include "WinTime.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"

BOOL CKestraMessage::RequestScriptSync() {
    if (!SessionOpen() || Hosting()) return FALSE;
    return SendToHost('s', 'R', nullptr, 0);
}

BOOL CKestraMessage::OnScriptSyncRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH, FALSE)) return FALSE;
    CNetwork* pNet = Network();
    if (!Hosting() || pNet == nullptr || nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS ||
        pNet->GetPlayerID(nPlayerSlot) == 0) {
        PeerLog("Script synchronisation request from player slot %d refused: not a player of the session",
                nPlayerSlot);
        return FALSE;
    }
    const BYTE nBit = static_cast<BYTE>(1u << nPlayerSlot);
    // A client asks once for each point it reaches; asking again while its
    // point is held would only make every player answer again.
    if (m_bScriptSyncActive && (m_nScriptSyncRequesters & nBit) != 0) {
        PeerLog("Script synchronisation request from player slot %d refused: its point is already held",
                nPlayerSlot);
        return FALSE;
    }
    m_nScriptSyncRequesters |= nBit;
    m_bScriptSyncRequested = 0;
    m_bScriptSyncActive = 1;
    m_bScriptSyncComplete = 0;
    m_nScriptSyncAskedAt = GetTickCount();
    SendSynchronizationRequest(SYNC_SCRIPT);
    return TRUE;
}

BOOL CKestraMessage::SendScriptSyncPassed() {
    CNetwork* pNet = Network();
    if (!Hosting() || pNet == nullptr || m_nScriptSyncRequesters == 0) return FALSE;
    for (int nSlot = 0; nSlot < CNETWORK_MAX_PLAYERS; nSlot++) {
        if ((m_nScriptSyncRequesters & (1u << nSlot)) == 0 || pNet->GetPlayerID(nSlot) == 0) continue;
        // A player that left since it asked has no name and is told nothing.
        CString sName;
        pNet->GetPlayerName(nSlot, sName);
        if (!sName.IsEmpty()) Send(sName, CNetwork::SEND_SPECIAL, 's', 'P', nullptr, 0);
    }
    m_bScriptSyncActive = 0;
    m_bScriptSyncComplete = 0;
    m_nScriptSyncRequesters = 0;
    return TRUE;
}

BOOL CKestraMessage::OnScriptSyncPassed(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    if (!CheckSize(pPacket, nSize, HEADER_LENGTH, FALSE)) return FALSE;
    m_bScriptSyncPassed = 1;
    return TRUE;
}
