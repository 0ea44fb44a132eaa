// The 'O' family: objects shared between the players of a session.
#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "net/TkNetwork.h"
#include "objects/GameRemoteObjectArray.h"

// The announcements of objects made or deleted here come with the rest of
// the family; until then they reach nobody.
BOOL CKestraMessage::SendObjectAdd(LONG /*nObjectId*/, BYTE /*nObjectType*/, const BYTE* /*pData*/, DWORD /*nSize*/) {
    return FALSE;
}

BOOL CKestraMessage::SendObjectDelete(LONG /*nObjectId*/) { return FALSE; }

BOOL CKestraMessage::SendObjectControlChanges() {
    CVntGame* pGame = GetGame();
    if (!GetSessionHosting() || pGame == nullptr) return FALSE;
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    if (!pGame->m_cRemoteObjectArray.MarshalControlChanges(&pData, &nSize)) return FALSE;
    Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'O', 'C', pData, nSize);
    delete[] pData;
    return TRUE;
}

BOOL CKestraMessage::OnObjectControlChanges(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = GetGame();
    if (GetSessionHosting() || pGame == nullptr) return FALSE;
    // Only the host moves control; the same body from another player would
    // take objects from their owners.
    if (!IsFromHost(nPlayerSlot)) return FALSE;
    return pGame->m_cRemoteObjectArray.UnmarshalControlChanges(pPacket, nSize);
}
