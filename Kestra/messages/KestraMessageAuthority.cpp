// Whether a received state-change message may run here, by who sent it: a
// peer may change only what is its own, and ask others only on behalf of
// what is its own and for what it has a hand in. The cooperative rules stay
// as they are; what is refused is a message that no honest machine would
// send from that sender.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "effects/GameEffect.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAction.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageAuthorityChecks.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDialog.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptState.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

using AuthorityChecks::ControlledBy;
using AuthorityChecks::ControllerOf;

namespace {

// A conversation runs on the machine of the player who began it: one that a
// script begins needs no right to talk (the host grants it the session's
// dialog lock all the same) and shows on every machine, and the host's
// creatures talk whatever the host's own rights.
BOOL TalksAnyway(SHORT nPlayerSlot, DWORD nSender, int nPermission, CMessage* pMessage) {
    if (nPermission != CGamePermission::DIALOG) return FALSE;
    return CKestraMessage::IsFromHost(nPlayerSlot) ||
           (g_pKestraTalvik != nullptr &&
            g_pKestraTalvik->GetKestraMessage()->TalksInScriptConversation(nSender, pMessage));
}

void AddInstance(const CAIObjectType& cType, LONG* pIds, int& n, int nMax) {
    if (cType.m_nInstance != CGameObjectArray::INVALID_INDEX && n < nMax) pIds[n++] = cType.m_nInstance;
}

void AddAction(const CAIAction& cAction, LONG* pIds, int& n, int nMax) {
    AddInstance(cAction.m_actor, pIds, n, nMax);
    AddInstance(cAction.m_target, pIds, n, nMax);
    AddInstance(cAction.m_third, pIds, n, nMax);
}

// Whether a creature that the player controls stands in the list.
BOOL ListHoldsCreatureOf(CGameObjectArray& cObjects, CPtrList& lObjects, DWORD nPlayerId) {
    for (POSITION pos = lObjects.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = SlotToId(lObjects.GetNext(pos));
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        const BOOL bTheirs = pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
                             static_cast<DWORD>(pObject->m_remotePlayerID) == nPlayerId;
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bTheirs) return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL AuthorityChecks::ControllerOf(CVntGame* pGame, LONG nId, DWORD& nController) {
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    nController = static_cast<DWORD>(pObject->m_remotePlayerID);
    pGame->m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

BOOL AuthorityChecks::Orphaned(CNetwork* pNet, DWORD nController) {
    return pNet->FindPlayerLocationByID(nController, TRUE) < 0;
}

BOOL AuthorityChecks::ControlledBy(CNetwork* pNet, DWORD nController, DWORD nPlayer, BOOL bPlayerHosts) {
    return nController == nPlayer || (bPlayerHosts && Orphaned(pNet, nController));
}

void CMessageAuthority::CountRefusal(SHORT nPlayerSlot) {
    CNetwork* pNet = CKestraMessage::GetNetwork();
    if (pNet == nullptr || nPlayerSlot < 0) return;
    const DWORD nId = pNet->GetPlayerID(nPlayerSlot);
    if (!CPeerLog::CountRefusal(nPlayerSlot, nId) || !Hosting() || CKestraMessage::IsFromHost(nPlayerSlot)) {
        return;
    }
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    PlatformLog("Player %s (slot %d) was refused more than %u times within a minute; it is dropped",
                static_cast<LPCSTR>(sName), static_cast<int>(nPlayerSlot), CPeerLog::REFUSALS_PER_MINUTE);
    if (!sName.IsEmpty() && g_pKestraTalvik != nullptr) g_pKestraTalvik->GetKestraMessage()->KickPlayer(sName);
}

BOOL CMessageAuthority::MayRunReceived(SHORT nPlayerSlot, CMessage* pMessage) {
    CNetwork* pNet = CKestraMessage::GetNetwork();
    CVntGame* pGame = Game();
    if (pNet == nullptr || pGame == nullptr || pMessage == nullptr) return FALSE;
    const BYTE nSubType = pMessage->GetMsgSubType();
    const CMessageAuthority::SSubtypeRule* pRule = FindSubtypeRule(nSubType);
    const DWORD nSender = nPlayerSlot >= 0 ? pNet->GetPlayerID(nPlayerSlot) : 0;
    const char* pCause = nullptr;
    if (pRule == nullptr || nSender == 0) {
        pCause = "Message 'C' %u from player slot %d refused: the sender holds no seat";
    } else if (pRule->nCommType == CMessage::COMM_BROADCAST || pRule->nCommType == CMessage::COMM_BROADCAST_OTHERS) {
        DWORD nController = 0;
        if (!ControllerOf(pGame, pMessage->m_targetId, nController)) {
            // Nothing here for it to change; only the host speaks for what
            // has no object.
            if (!CKestraMessage::IsFromHost(nPlayerSlot)) {
                pCause = "Message 'C' %u from player slot %d refused: it names no object of the sender";
            }
        } else if (!ControlledBy(pNet, nController, nSender, CKestraMessage::IsFromHost(nPlayerSlot))) {
            pCause = "Message 'C' %u from player slot %d refused: the sender does not control its object";
        }
    } else if (pRule->nCommType == CMessage::COMM_TO_CONTROLLER) {
        const DWORD nLocal = pNet->GetLocalPlayerID();
        DWORD nController = 0;
        if (ControllerOf(pGame, pMessage->m_targetId, nController) &&
            !ControlledBy(pNet, nController, nLocal, Hosting())) {
            pCause = "Message 'C' %u from player slot %d refused: its object is not controlled here";
        }
        if (pCause == nullptr && FindAsker(nSubType) == ASK_NOBODY) {
            pCause = "Message 'C' %u from player slot %d refused: no machine sends it to another";
        }
        if (pCause == nullptr) pCause = RefuseRequest(nPlayerSlot, nSender, pMessage);
    } else {
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        if (!CKestraMessage::IsFromHost(nPlayerSlot) && !pSettings->IsPlayerIdReady(nSender)) {
            pCause = "Message 'C' %u from player slot %d refused: the sender is not ready";
        } else if (pRule->nPermission != NO_PERMISSION && !pSettings->GetPermission(nPlayerSlot, pRule->nPermission) &&
                   !TalksAnyway(nPlayerSlot, nSender, pRule->nPermission, pMessage)) {
            pCause = "Message 'C' %u from player slot %d refused: the sender lacks the permission it needs";
        } else if (!CKestraMessage::IsFromHost(nPlayerSlot)) {
            pCause = RefuseForced(nPlayerSlot, nSender, pMessage);
        }
    }
    if (pCause == nullptr) return TRUE;
    CPeerLog::LogOfKind(nPlayerSlot, nSender, nSubType, pCause, static_cast<unsigned>(nSubType),
                        static_cast<int>(nPlayerSlot));
    CountRefusal(nPlayerSlot);
    return FALSE;
}

BOOL CMessageAuthority::TakesFromSender(SHORT nPlayerSlot, BYTE nFirst, BYTE nSecond) {
    CNetwork* pNet = CKestraMessage::GetNetwork();
    CVntGame* pGame = Game();
    if (nPlayerSlot < 0 || pNet == nullptr || pGame == nullptr || CKestraMessage::IsFromHost(nPlayerSlot)) return TRUE;
    if (pGame->GetMultiplayerSettings()->IsPlayerIdReady(pNet->GetPlayerID(nPlayerSlot))) return TRUE;
    if (nFirst != CMessage::MSG_TYPE_CMESSAGE && IsJoiningPair(nFirst, nSecond)) return TRUE;
    if (nFirst == CMessage::MSG_TYPE_CMESSAGE) {
        PeerLog("Message 'C' %u from player slot %d dropped: the player is not ready yet",
                static_cast<unsigned>(nSecond), static_cast<int>(nPlayerSlot));
    } else {
        PeerLog("Session message '%c' '%c' from player slot %d dropped: the player is not ready yet", nFirst, nSecond,
                static_cast<int>(nPlayerSlot));
    }
    CountRefusal(nPlayerSlot);
    return FALSE;
}

int CMessageAuthority::NamedSources(CMessage* pMessage, LONG* pIds, int nMax) {
    int n = 0;
    auto fnAdd = [&](LONG nId) {
        if (nId != CGameObjectArray::INVALID_INDEX && n < nMax) pIds[n++] = nId;
    };
    switch (pMessage->GetMsgSubType()) {
        case 1: {
            CGameEffect* pEffect = static_cast<CMessageAddEffect*>(pMessage)->m_pEffect;
            if (pEffect != nullptr) fnAdd(pEffect->m_sourceId);
            break;
        }
        case 18:
            fnAdd(pMessage->m_sourceId);
            break;
        case 105: {
            auto& lElements = static_cast<CMessageAddEffectList*>(pMessage)->m_lMessages;
            for (POSITION pos = lElements.GetHeadPosition(); pos != nullptr;) {
                CGameEffect* pEffect = lElements.GetNext(pos)->m_pEffect;
                if (pEffect != nullptr) fnAdd(pEffect->m_sourceId);
            }
            break;
        }
        default:
            break;
    }
    return n;
}

int CMessageAuthority::NamedObjects(CMessage* pMessage, LONG* pIds, int nMax) {
    int n = 0;
    switch (pMessage->GetMsgSubType()) {
        case 0:
            AddAction(static_cast<CMessageInsertAction*>(pMessage)->m_action, pIds, n, nMax);
            break;
        case 27:
            AddAction(static_cast<CMessageAddAction*>(pMessage)->m_action, pIds, n, nMax);
            break;
        case 28: {
            CAIActionList& lActions = static_cast<CMessageInsertResponse*>(pMessage)->m_response.m_actions;
            for (POSITION pos = lActions.GetHeadPosition(); pos != nullptr;) {
                AddAction(*lActions.GetNext(pos), pIds, n, nMax);
            }
            break;
        }
        case 40: {
            const LONG nPartner = static_cast<CMessageClearDialogPending*>(pMessage)->m_idPartner;
            if (nPartner != CGameObjectArray::INVALID_INDEX && n < nMax) pIds[n++] = nPartner;
            break;
        }
        case 52:
            AddInstance(static_cast<CMessageAddTrigger*>(pMessage)->m_trigger.m_object, pIds, n, nMax);
            break;
        default:
            break;
    }
    return n;
}

BOOL CMessageAuthority::StandsBy(DWORD nPlayerId, LONG nObjectId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nPlayerId == 0) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nObjectId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    CGameArea* pArea = pObject->m_pArea;
    pGame->m_cObjectArray.ReleaseShare(nObjectId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    if (pArea == nullptr) {
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            if (pGame->GetCharacterSlot(i) != CGameObjectArray::INVALID_INDEX &&
                pSettings->GetCharacterControllerId(i) == nPlayerId) {
                return TRUE;
            }
        }
        return FALSE;
    }
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        if (ListHoldsCreatureOf(pGame->m_cObjectArray, pArea->m_lVertSort[nList], nPlayerId) ||
            ListHoldsCreatureOf(pGame->m_cObjectArray, pArea->m_lVertSortAdd[nList], nPlayerId)) {
            return TRUE;
        }
    }
    return FALSE;
}
