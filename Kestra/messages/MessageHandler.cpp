#include "messages/MessageHandler.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

// Whether the local player controls an object: always without a session.
BOOL ControlledHere(const CGameObject* pObject) {
    if (!g_pKestraTalvik->cNetwork.GetSessionOpen()) return TRUE;
    return static_cast<DWORD>(pObject->m_remotePlayerID) == g_pKestraTalvik->cNetwork.m_idLocalPlayer.load();
}

// Shared access for the update thread, retried while another thread holds
// the object; null when the object is gone.
CGameObject* ShareTarget(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = cObjects.GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    return nResult == CGameObjectArray::SUCCESS ? pObject : nullptr;
}

}  // namespace

CMessageHandler::CMessageHandler() {}

CMessageHandler::~CMessageHandler() {
    while (!m_lMessages.IsEmpty()) delete static_cast<CMessage*>(m_lMessages.RemoveHead());
}

SHORT CMessageHandler::AddMessage(CMessage* pMessage, BYTE bKeepLocal) {
    switch (pMessage->GetCommType()) {
        case CMessage::COMM_TO_CONTROLLER:
            return SendMessageToController(pMessage);
        case CMessage::COMM_BROADCAST:
        case CMessage::COMM_BROADCAST_OTHERS:
        case CMessage::COMM_BROADCAST_FORCED:
        case CMessage::COMM_BROADCAST_FORCED_OTHERS:
            break;
        default:
            return -1;
    }
    if (bKeepLocal == 1) {
        m_lMessages.AddTail(pMessage);
        return 1;
    }
    switch (pMessage->GetCommType()) {
        case CMessage::COMM_BROADCAST:
            return SendMessageToAll(pMessage, 1, 0);
        case CMessage::COMM_BROADCAST_OTHERS:
            return SendMessageToAll(pMessage, 0, 0);
        case CMessage::COMM_BROADCAST_FORCED:
            return SendMessageToAll(pMessage, 1, 1);
        default:
            return SendMessageToAll(pMessage, 0, 1);
    }
}

// Nothing is sent yet: the transport does not carry messages. What runs on
// this machine is queued as the communication type says.
SHORT CMessageHandler::SendMessageToAll(CMessage* pMessage, BYTE bRunLocally, BYTE /*bForce*/) {
    if (bRunLocally) {
        m_lMessages.AddTail(pMessage);
    } else {
        delete pMessage;
    }
    return 0;
}

SHORT CMessageHandler::SendMessageToController(CMessage* pMessage) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pMessage->m_targetId == CGameObjectArray::INVALID_INDEX || pGame == nullptr) {
        delete pMessage;
        return -1;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    LONG nTargetId = pMessage->m_targetId;
    CGameObject* pTarget = ShareTarget(cObjects, nTargetId);
    if (pTarget == nullptr) {
        delete pMessage;
        return -1;
    }
    if (ControlledHere(pTarget)) {
        m_lMessages.AddTail(pMessage);
    } else {
        // Another player's object: the message goes to that player once the
        // transport carries messages.
        delete pMessage;
    }
    cObjects.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return 0;
}

// Received messages arrive with the transport; the queue runs here, oldest
// first, each message deleted once it has run. A message that a Run posts
// for local running joins the same pass.
void CMessageHandler::ProcessMessages() {
    while (!m_lMessages.IsEmpty()) {
        CMessage* pMessage = static_cast<CMessage*>(m_lMessages.RemoveHead());
        pMessage->Run();
        delete pMessage;
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.GetSessionHosting()) {
        g_pKestraTalvik->GetKestraMessage()->SendObjectControlChanges();
    }
}

void CMessageHandler::UpdateSession() {}

// A raw packet is the byte 0xFF, the type letter and the subtype.
BOOL CMessageHandler::IsSpecialMessage(const BYTE* pData, DWORD nSize) const {
    if (pData == nullptr || nSize < 3 || pData[0] != 0xFF || pData[1] != 'C') return FALSE;
    static const BYTE s_aSpecial[] = {0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    for (BYTE nSubType : s_aSpecial) {
        if (pData[2] == nSubType) return TRUE;
    }
    return FALSE;
}
