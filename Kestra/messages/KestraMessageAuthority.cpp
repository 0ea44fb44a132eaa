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
    // Only the dialog permission can be waived; a lack of any other stays a refusal.
    if (nPermission != CGamePermission::DIALOG) return FALSE;
    return CKestraMessage::IsFromHost(nPlayerSlot) ||
           (g_pKestraTalvik != nullptr &&
            MessageLayer()->TalksInScriptConversation(nSender, pMessage));
}

}  // namespace

// Copies the controller's ID out under shared access. FALSE means the object could not be had, and
// nController is then left as it was, so callers must test the result first.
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

// An object is orphaned when its controller's ID no longer has a place among the session's
// players.
BOOL AuthorityChecks::Orphaned(CNetwork* pNet, DWORD nController) {
    return pNet->FindPlayerLocationByID(nController, TRUE) < 0;
}

// The host stands in for players who are gone. If an object's controller was ID 7 and 7 has left,
// the host passes and a client with ID 3 does not; while 7 is still seated, not even the host
// passes.
BOOL AuthorityChecks::ControlledBy(CNetwork* pNet, DWORD nController, DWORD nPlayer, BOOL bPlayerHosts) {
    return nController == nPlayer || (bPlayerHosts && Orphaned(pNet, nController));
}

void CMessageAuthority::CountRefusal(SHORT nPlayerSlot) {
    CNetwork* pNet = Network();
    if (pNet == nullptr || nPlayerSlot < 0) return;
    const DWORD nId = pNet->GetPlayerID(nPlayerSlot);
    // The count must come first in this test: every machine counts, but only the host goes on to
    // drop the player, and never for messages of its own seat.
    if (!CPeerLog::CountRefusal(nPlayerSlot, nId) || !Hosting() || CKestraMessage::IsFromHost(nPlayerSlot)) {
        return;
    }
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    PlatformLog("Player %s (slot %d) was refused more than %u times within a minute; it is dropped",
                static_cast<LPCSTR>(sName), static_cast<int>(nPlayerSlot), CPeerLog::REFUSALS_PER_MINUTE);
    // The kick goes by name, so a player whose name cannot be had is not dropped here.
    if (!sName.IsEmpty() && g_pKestraTalvik != nullptr) MessageLayer()->KickPlayer(sName);
}

// Picks the test by the subtype's communication type: a broadcast must come from the object's
// controller, a request must reach the controller, and the remaining types are forced broadcasts,
// judged by readiness, permission and cause. The first cause found refuses the message.
BOOL CMessageAuthority::MayRunReceived(SHORT nPlayerSlot, CMessage* pMessage) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    if (pNet == nullptr || pGame == nullptr || pMessage == nullptr) return FALSE;
    const BYTE nSubType = pMessage->GetMsgSubType();
    const CMessageAuthority::SSubtypeRule* pRule = FindSubtypeRule(nSubType);
    const DWORD nSender = nPlayerSlot >= 0 ? pNet->GetPlayerID(nPlayerSlot) : 0;
    // Null to the end means accepted. Each cause is also the log's format string, so it must take
    // the subtype as %u and then the slot as %d, including those that RefuseRequest and
    // RefuseForced return.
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
        // An object that is not found here is no cause by itself; the request still goes through
        // the two tests below.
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
            // The host is excused from being ready but not from this permission test, save for
            // dialog through TalksAnyway.
            pCause = "Message 'C' %u from player slot %d refused: the sender is not ready";
        } else if (pRule->nPermission != NO_PERMISSION && !pSettings->GetPermission(nPlayerSlot, pRule->nPermission) &&
                   !TalksAnyway(nPlayerSlot, nSender, pRule->nPermission, pMessage)) {
            pCause = "Message 'C' %u from player slot %d refused: the sender lacks the permission it needs";
        } else if (!CKestraMessage::IsFromHost(nPlayerSlot)) {
            pCause = RefuseForced(nPlayerSlot, nSender, pMessage);
        }
    }
    if (pCause == nullptr) {
        // Only an accepted message is noted; a refused one must leave no trace that later checks
        // could count in the sender's favour.
        NoteTaken(nSender, pMessage);
        return TRUE;
    }
    CPeerLog::LogOfKind(nPlayerSlot, nSender, nSubType, pCause, static_cast<unsigned>(nSubType),
                        static_cast<int>(nPlayerSlot));
    CountRefusal(nPlayerSlot);
    return FALSE;
}

// A coarser gate than MayRunReceived, by readiness alone. TRUE for a missing seat, network or game
// means only that there is nothing to judge by here, whereas MayRunReceived refuses in those
// cases.
BOOL CMessageAuthority::TakesFromSender(SHORT nPlayerSlot, BYTE nFirst, BYTE nSecond) {
    CNetwork* pNet = Network();
    CVntGame* pGame = Game();
    if (nPlayerSlot < 0 || pNet == nullptr || pGame == nullptr || CKestraMessage::IsFromHost(nPlayerSlot)) return TRUE;
    if (pGame->GetMultiplayerSettings()->IsPlayerIdReady(pNet->GetPlayerID(nPlayerSlot))) return TRUE;
    // A player who is still joining must get its joining messages through before it can be ready.
    // A 'C' message never counts as one, whatever its subtype.
    if (nFirst != CMessage::MSG_TYPE_CMESSAGE && IsJoiningPair(nFirst, nSecond)) return TRUE;
    if (nFirst == CMessage::MSG_TYPE_CMESSAGE) {
        PeerLog("Message 'C' %u from player slot %d dropped: the player is not ready yet",
                static_cast<unsigned>(nSecond), static_cast<int>(nPlayerSlot));
    } else {
        PeerLog("Session message '%c' '%c' from player slot %d dropped: the player is not ready yet", nFirst, nSecond,
                static_cast<int>(nPlayerSlot));
    }
    // Early messages count towards the same limit as refused ones, so a player who keeps sending
    // them can be dropped too.
    CountRefusal(nPlayerSlot);
    return FALSE;
}
