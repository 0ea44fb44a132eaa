// The 'O' family: objects shared between the players of a session.
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "objects/GameRemoteObjectArray.h"

// The transport does not carry messages yet: an announcement reaches nobody.
BOOL CKestraMessage::SendObjectAdd(LONG /*nObjectId*/, BYTE /*nObjectType*/, const BYTE* /*pData*/, DWORD /*nSize*/) {
    return FALSE;
}

BOOL CKestraMessage::SendObjectDelete(LONG /*nObjectId*/) { return FALSE; }

BOOL CKestraMessage::SendObjectControlChanges() {
    if (g_pKestraTalvik == nullptr || !g_pKestraTalvik->cNetwork.GetSessionHosting()) return FALSE;
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    if (pGame == nullptr) return FALSE;
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    if (pGame->m_cRemoteObjectArray.MarshalControlChanges(&pData, &nSize)) {
        // Sent to every player as 'O' 'C' once the transport carries messages.
        delete[] pData;
    }
    return FALSE;
}

BOOL CKestraMessage::OnObjectControlChanges(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    if (g_pKestraTalvik == nullptr || g_pKestraTalvik->cNetwork.GetSessionHosting()) return FALSE;
    CVntGame* pGame = g_pKestraTalvik->GetObjectGame();
    if (pGame == nullptr) return FALSE;
    // Only the host moves control; the same body from another player would
    // take objects from their owners.
    SHORT nHostSlot = m_nHostSlot.load();
    if (nHostSlot < 0 || nPlayerSlot < 0 ||
        g_pKestraTalvik->cNetwork.GetPlayerID(nHostSlot) != g_pKestraTalvik->cNetwork.GetPlayerID(nPlayerSlot) ||
        g_pKestraTalvik->cNetwork.GetPlayerID(nPlayerSlot) == 0) {
        return FALSE;
    }
    return pGame->m_cRemoteObjectArray.UnmarshalControlChanges(pPacket, nSize);
}
