// Posting: where a state-change message runs and to whom it is sent.
#include "messages/MessageHandler.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "net/TkNetwork.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

// Every Marshal writes here; the transport copies the body when it sends.
BYTE s_aMarshalBuffer[CMessage::STATICBUFFERSIZE];

// Whether the local player controls an object: always without a session.
BOOL ControlledHere(const CGameObject* pObject) {
    // The session is tested before the player ids are compared, so single-player objects count as
    // local whatever id they carry.
    CNetwork* pNet = Network();
    if (pNet == nullptr || !SessionOpen()) return TRUE;
    return static_cast<DWORD>(pObject->m_remotePlayerID) == pNet->GetLocalPlayerID();
}

}  // namespace

// The queue empties and fills again every tick: it keeps its nodes.
CMessageHandler::CMessageHandler() : m_bArbitrationWasRequested(0) { m_lMessages.KeepBlocksWhenEmpty(); }

// Messages that never got their turn are still owned by the queue.
CMessageHandler::~CMessageHandler() {
    while (!m_lMessages.IsEmpty()) delete static_cast<CMessage*>(m_lMessages.RemoveHead());
}

// Chooses the route by the message's communication type. On the routes below the handler takes the
// message over, and it may already be deleted on return, so the caller must not use it again.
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
    // A broadcast kept local is queued and not sent at all. Messages for a controller have
    // returned above, so the flag has no effect on them.
    if (bKeepLocal == 1) {
        m_lMessages.AddTail(pMessage);
        return 1;
    }
    // The two flags are run locally and force. The default can only be
    // COMM_BROADCAST_FORCED_OTHERS, as the first switch let just four types through.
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

// Returns the body's size, or 0 when there is nothing to send. The bytes stay good only until the
// next call, since all messages share one buffer.
DWORD CMessageHandler::MarshalToBuffer(CMessage* pMessage) {
    BYTE* pData = s_aMarshalBuffer;
    DWORD nSize = 0;
    pMessage->Marshal(&pData, &nSize);
    TK_ASSERT(nSize <= CMessage::STATICBUFFERSIZE);
    // The senders pass s_aMarshalBuffer itself, so a body that Marshal placed elsewhere counts as
    // empty.
    return pData == s_aMarshalBuffer ? nSize : 0;
}

// Sending and running here are separate decisions: with bRunLocally set the message is queued even
// if this machine may not send it.
SHORT CMessageHandler::SendMessageToAll(CMessage* pMessage, BYTE bRunLocally, BYTE bForce) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    // The id is copied because the message may be deleted before the target's share is released
    // with it.
    LONG nTargetId = pMessage->m_targetId;
    CGameObject* pTarget = ShareGameObject(nTargetId);
    // Without force only the machine that controls the target sends. A forced message goes out
    // even when the target does not exist here.
    BOOL bSend = bForce || (pTarget != nullptr && ControlledHere(pTarget));
    if (bSend && pNet != nullptr && SessionOpen()) {
        DWORD nSize = MarshalToBuffer(pMessage);
        if (nSize != 0) {
            pNet->SendSpecificMessage(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL,
                                      pMessage->GetMsgType(), pMessage->GetMsgSubType(), s_aMarshalBuffer, nSize);
        }
    }
    if (bRunLocally) {
        m_lMessages.AddTail(pMessage);
    } else {
        delete pMessage;
    }
    if (pTarget != nullptr) pGame->m_cObjectArray.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return 0;
}

// Queues the message when the target is controlled here, otherwise sends it to the controlling
// player. It returns -1 when no target or addressee is found. A 0 does not prove delivery: an
// empty body or a failed send gives 0 as well.
SHORT CMessageHandler::SendMessageToController(CMessage* pMessage) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    LONG nTargetId = pMessage->m_targetId;
    if (nTargetId == CGameObjectArray::INVALID_INDEX || pGame == nullptr) {
        delete pMessage;
        return -1;
    }
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pTarget = cObjects.Share(nTargetId);
    if (pTarget == nullptr) {
        delete pMessage;
        return -1;
    }
    // Past this branch a network and an open session are certain, so pNet needs no further test.
    if (ControlledHere(pTarget)) {
        m_lMessages.AddTail(pMessage);
        cObjects.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        return 0;
    }
    // Tells the cleanup at the end whether the queue has become the owner.
    BOOL bQueued = FALSE;
    DWORD nSize = MarshalToBuffer(pMessage);
    if (nSize != 0) {
        DWORD nAddressee = static_cast<DWORD>(pTarget->m_remotePlayerID);
        int nSlot = pNet->FindPlayerLocationByID(nAddressee, FALSE);
        if (nSlot < 0) {
            // The controller has left: its objects are the host's now. An
            // area's owner id names no player at all.
            if (pGame->IsAreaId(static_cast<LONG>(nAddressee))) {
                cObjects.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                delete pMessage;
                return -1;
            }
            // The slot must be looked up again, since the name and the send below go by the new
            // addressee.
            nAddressee = CKestraMessage::GetHostId();
            nSlot = pNet->FindPlayerLocationByID(nAddressee, FALSE);
            if (nSlot < 0) {
                cObjects.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
                delete pMessage;
                return -1;
            }
        }
        CString sName;
        pNet->GetPlayerName(nSlot, sName);
        BOOL bSent = pNet->SendSpecificMessage(sName, CNetwork::SEND_SPECIAL, pMessage->GetMsgType(),
                                               pMessage->GetMsgSubType(), s_aMarshalBuffer, nSize);
        // The host that stands in for a departed controller runs it itself.
        if (!bSent && nAddressee == pNet->GetLocalPlayerID()) {
            // The message itself is queued, not its marshalled bytes, so it must outlive this
            // call.
            m_lMessages.AddTail(pMessage);
            bQueued = TRUE;
        }
    }
    cObjects.ReleaseShare(nTargetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (!bQueued) delete pMessage;
    return 0;
}

// A raw packet is the byte 0xFF, the type letter and the subtype.
BOOL CMessageHandler::IsSpecialMessage(const BYTE* pData, DWORD nSize) const {
    // The length is tested before the bytes are read. With the list below, FF 'C' 5 is special and
    // FF 'C' 2 is not.
    if (pData == nullptr || nSize < 3 || pData[0] != 0xFF || pData[1] != 'C') return FALSE;
    static const BYTE s_aSpecial[] = {0, 1, 5, 8, 12, 18, 27, 28, 39, 40, 44, 45, 52, 57, 58};
    for (BYTE nSubType : s_aSpecial) {
        if (pData[2] == nSubType) return TRUE;
    }
    return FALSE;
}

// Takes the message over in any case; without the application object there is no queue, and it is
// deleted at once.
void MessagePosting::Post(CMessage* pMessage) {
    if (g_pKestraTalvik == nullptr) {
        delete pMessage;
        return;
    }
    g_pKestraTalvik->m_cMessageHandler.AddMessage(pMessage, 0);
}
