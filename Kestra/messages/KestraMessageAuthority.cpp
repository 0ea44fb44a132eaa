// Whether a received state-change message may run here, by who sent it: a
// peer may change only what is its own, and ask others only on behalf of
// what is its own. The cooperative rules stay as they are; what is refused
// is a message that no honest machine would send from that sender.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/Message.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageDoor.h"
#include "messages/MessageEffect.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

constexpr int MAX_NAMED_SOURCES = 64;

// The player id that controls an object here; FALSE when it is gone.
BOOL ControllerOf(CVntGame* pGame, LONG nId, DWORD& nController) {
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

// An object whose controller is no player of the session (it left, or the
// id names an area) is the host's to speak for.
BOOL Orphaned(CNetwork* pNet, DWORD nController) { return pNet->FindPlayerLocationByID(nController, TRUE) < 0; }

BOOL ControlledBy(CNetwork* pNet, DWORD nController, DWORD nPlayer, BOOL bPlayerHosts) {
    return nController == nPlayer || (bPlayerHosts && Orphaned(pNet, nController));
}

// Whether a request may name a source that this machine controls. A copy of
// a projectile that one of our objects fired delivers its effects on the
// other machines, which pass those for our objects back here with our
// object as their source; a door is asked to open or close only by its
// opener's controller.
BOOL TakesSourceOfOurs(BYTE nSubType) { return nSubType != 18; }

}  // namespace

void CMessageAuthority::CountRefusal(SHORT nPlayerSlot) {
    CNetwork* pNet = CKestraMessage::GetNetwork();
    if (pNet == nullptr || nPlayerSlot < 0) return;
    const DWORD nId = pNet->GetPlayerID(nPlayerSlot);
    if (!CPeerLog::CountRefusal(nPlayerSlot, nId) || !CKestraMessage::GetSessionHosting() ||
        CKestraMessage::IsFromHost(nPlayerSlot)) {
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
    CVntGame* pGame = CKestraMessage::GetGame();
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
            !ControlledBy(pNet, nController, nLocal, CKestraMessage::GetSessionHosting())) {
            pCause = "Message 'C' %u from player slot %d refused: its object is not controlled here";
        }
        LONG aSources[MAX_NAMED_SOURCES];
        const int nSources = NamedSources(pMessage, aSources, MAX_NAMED_SOURCES);
        for (int i = 0; pCause == nullptr && i < nSources; i++) {
            // A source gone from here has nothing left to forge.
            if (!ControllerOf(pGame, aSources[i], nController)) continue;
            if (!ControlledBy(pNet, nController, nSender, CKestraMessage::IsFromHost(nPlayerSlot)) &&
                (!TakesSourceOfOurs(nSubType) ||
                 !ControlledBy(pNet, nController, nLocal, CKestraMessage::GetSessionHosting()))) {
                pCause = "Message 'C' %u from player slot %d refused: it acts for an object of another player";
            }
        }
    } else {
        CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
        if (!CKestraMessage::IsFromHost(nPlayerSlot) && !pSettings->IsPlayerIdReady(nSender)) {
            pCause = "Message 'C' %u from player slot %d refused: the sender is not ready";
        } else if (pRule->nPermission != NO_PERMISSION && !pSettings->GetPermission(nPlayerSlot, pRule->nPermission)) {
            pCause = "Message 'C' %u from player slot %d refused: the sender lacks the permission it needs";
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
    CVntGame* pGame = CKestraMessage::GetGame();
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
