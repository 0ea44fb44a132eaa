// The 'O' family: objects shared between the players of a session.
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MessageAuthority.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

using KestraMessageBody::Put32;
using KestraMessageBody::ReadIdentity;

// Keeps deletion and control of shared objects in step by naming each object with a pair, player
// id and object id on that player's machine, which every receiver maps to its own local id.
// Clients ask the host with 'd' and 'c'; the host checks the asker, acts, and tells everyone with
// 'D' and 'C'. Control can also be offered: the host sends 's' to one player and remembers the
// offer, that player answers with 'c', and the request is granted against the offer or the
// character slots.
std::vector<BYTE> IdentityBody(LONG nPlayer, LONG nRemote) {
    std::vector<BYTE> a;
    Put32(a, static_cast<DWORD>(nPlayer));
    Put32(a, static_cast<DWORD>(nRemote));
    return a;
}

// The pair of an 'O' body mapped to the local object; FALSE, with a log
// line for a body of another size, when there is none.
BOOL MapBody(CVntGame* pGame, const BYTE* pPacket, DWORD nSize, DWORD nExpected, LONG& nPlayer, LONG& nRemote,
             LONG& nLocal) {
    CReader r(pPacket, nSize);
    DWORD a = 0, b = 0;
    // The size must match exactly, not just suffice, so callers may read any field inside
    // nExpected afterwards without another check.
    if (pPacket == nullptr || nSize != nExpected || !r.DwordAt(CKestraMessage::HEADER_LENGTH, a) ||
        !r.DwordAt(CKestraMessage::HEADER_LENGTH + 4, b)) {
        PeerLog("Object message of %u bytes refused", nSize);
        return FALSE;
    }
    nPlayer = static_cast<LONG>(a);
    nRemote = static_cast<LONG>(b);
    // An unmapped pair returns FALSE without a log line, and by then nPlayer and nRemote are
    // already filled in.
    return pGame->m_cRemoteObjectArray.Find(nPlayer, nRemote, &nLocal);
}

constexpr DWORD IDENTITY_PACKET = CKestraMessage::HEADER_LENGTH + 8;
// The identity pair, then the asker's player id at offset 8 of the body and its own id for the
// object at offset 12.
constexpr DWORD CONTROL_REQUEST_PACKET = CKestraMessage::HEADER_LENGTH + 16;

}  // namespace

// Announces the deletion of an object this machine controls. The host goes straight to
// DeleteObjectForAll; a client only asks. While m_bRemovingObject is up it declines, so removing a
// copy on another machine's word does not set off a fresh announcement.
BOOL CKestraMessage::SendObjectDelete(LONG nObjectId) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || m_bRemovingObject || pGame->m_bInDestroyGame ||
        GetHostName().IsEmpty()) {
        return FALSE;
    }
    LONG nPlayer = 0, nRemote = 0;
    if (!ReadIdentity(pGame, nObjectId, nPlayer, nRemote) || nPlayer != static_cast<LONG>(pNet->GetLocalPlayerID())) {
        return FALSE;
    }
    if (Hosting()) return DeleteObjectForAll(nObjectId);
    const std::vector<BYTE> a = IdentityBody(nPlayer, nRemote);
    return SendToHost('O', 'd', a.data(), static_cast<DWORD>(a.size()));
}

// The identity is read and sent before the local copy goes, because the pair is read from the
// object itself and could not be fetched once it is deleted.
BOOL CKestraMessage::DeleteObjectForAll(LONG nObjectId) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr || pGame->m_bInDestroyGame) return FALSE;
    LONG nPlayer = 0, nRemote = 0;
    if (!ReadIdentity(pGame, nObjectId, nPlayer, nRemote)) return FALSE;
    const std::vector<BYTE> a = IdentityBody(nPlayer, nRemote);
    Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'O', 'D', a.data(),
         static_cast<DWORD>(a.size()));
    // The host's own object is being deleted already.
    if (nPlayer == static_cast<LONG>(pNet->GetLocalPlayerID())) return TRUE;
    return RemoveObjectCopy(nObjectId);
}

// Removes the local object without announcing it. One that stands in an area leaves through
// RemoveFromArea; one without an area is taken out of the object array and freed here.
BOOL CKestraMessage::RemoveObjectCopy(LONG nObjectId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(nObjectId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    // Must be up before either removal path and down again after it: SendObjectDelete tests it,
    // and left up it would silence this machine's later deletions.
    m_bRemovingObject = 1;
    if (pObject->m_pArea != nullptr) {
        pGame->m_cObjectArray.ReleaseDeny(nObjectId, CGameObjectArray::THREAD_ASYNCH);
        pObject->RemoveFromArea();
    } else {
        pGame->m_cObjectArray.ReleaseDeny(nObjectId, CGameObjectArray::THREAD_ASYNCH);
        CGameObject* pGone = nullptr;
        if (pGame->m_cObjectArray.DeleteWaiting(nObjectId, CGameObjectArray::THREAD_ASYNCH, &pGone) ==
            CGameObjectArray::SUCCESS) {
            delete pGone;
        }
    }
    m_bRemovingObject = 0;
    return TRUE;
}

BOOL CKestraMessage::OnObjectDeleteRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    LONG nPlayer = 0, nRemote = 0, nLocal = CGameObjectArray::INVALID_INDEX;
    if (!Hosting() || pGame == nullptr || pNet == nullptr ||
        !MapBody(pGame, pPacket, nSize, IDENTITY_PACKET, nPlayer, nRemote, nLocal)) {
        return FALSE;
    }
    // The pair in the body only locates the object. Who controls it is read from the host's own
    // copy, so the sender's slot is compared with what the host holds and not with what the body
    // claims.
    LONG nController = 0, nIgnored = 0;
    if (!ReadIdentity(pGame, nLocal, nController, nIgnored)) return FALSE;
    // Only the controller deletes an object.
    if (nController != static_cast<LONG>(pNet->GetPlayerID(nPlayerSlot))) {
        PeerLog("Deletion from player slot %d of an object it does not control refused", nPlayerSlot);
        return FALSE;
    }
    // The result is dropped: TRUE here says the request was accepted, not that the copy was
    // removed.
    DeleteObjectForAll(nLocal);
    return TRUE;
}

BOOL CKestraMessage::OnObjectDelete(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    LONG nPlayer = 0, nRemote = 0, nLocal = CGameObjectArray::INVALID_INDEX;
    if (DecidesHere() || pGame == nullptr || !IsFromHost(nPlayerSlot) ||
        !MapBody(pGame, pPacket, nSize, IDENTITY_PACKET, nPlayer, nRemote, nLocal)) {
        return FALSE;
    }
    return RemoveObjectCopy(nLocal);
}

// Asks for control of an object another player holds. The host changes control at once; a client's
// TRUE means only that the request went out, and control moves when the host grants it. An object
// already controlled here gives FALSE.
BOOL CKestraMessage::RequestObjectControl(LONG nObjectId) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr) return FALSE;
    LONG nPlayer = 0, nRemote = 0;
    if (!ReadIdentity(pGame, nObjectId, nPlayer, nRemote)) return FALSE;
    const LONG nLocalPlayer = static_cast<LONG>(pNet->GetLocalPlayerID());
    if (nPlayer == nLocalPlayer) return FALSE;
    if (Hosting())
        return pGame->m_cRemoteObjectArray.ChangeControl(nPlayer, nRemote, nLocalPlayer, nObjectId, FALSE);
    // For example, player 9 holds a copy with local id 112 of object 40 of player 7: the body is
    // 7, 40, 9, 112, and the host, on granting it, calls ChangeControl(7, 40, 9, 112, FALSE).
    std::vector<BYTE> a = IdentityBody(nPlayer, nRemote);
    Put32(a, static_cast<DWORD>(nLocalPlayer));
    Put32(a, static_cast<DWORD>(nObjectId));
    return SendToHost('O', 'c', a.data(), static_cast<DWORD>(a.size()));
}

BOOL CKestraMessage::OnObjectControlRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    LONG nPlayer = 0, nRemote = 0, nLocal = CGameObjectArray::INVALID_INDEX;
    if (!Hosting() || pGame == nullptr || pNet == nullptr ||
        !MapBody(pGame, pPacket, nSize, CONTROL_REQUEST_PACKET, nPlayer, nRemote, nLocal)) {
        return FALSE;
    }
    DWORD nTheirId = 0;
    CReader r(pPacket, nSize);
    // The read cannot run short, since MapBody has accepted only packets of exactly HEADER_LENGTH
    // + 16 bytes and this is the last field.
    r.DwordAt(HEADER_LENGTH + 12, nTheirId);
    const DWORD nAsker = pNet->GetPlayerID(nPlayerSlot);
    // Ask once per request: a match on an offer uses the offer up, so a second call could answer
    // differently.
    if (!MayTakeControl(nLocal, nAsker)) {
        PeerLog("Control request from player slot %d refused: the host gave that player no such object", nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        return FALSE;
    }
    // Control goes to the player who asked, whatever id the body names.
    return pGame->m_cRemoteObjectArray.ChangeControl(nPlayer, nRemote, static_cast<LONG>(nAsker),
                                                     static_cast<LONG>(nTheirId), FALSE);
}

// Two grounds allow a player to take an object: it fills a character slot assigned to that player,
// or an outstanding offer names both. The slot ground can be used repeatedly, an offer once. The
// opening test also keeps a blanked offer entry, which holds INVALID_INDEX and 0, from matching.
BOOL CKestraMessage::MayTakeControl(LONG nObjectId, DWORD nPlayerId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nObjectId == CGameObjectArray::INVALID_INDEX || nPlayerId == 0) return FALSE;
    // An honest request answers the host's offer, which the host makes once
    // it has given the character's slot to that player.
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        if (pGame->GetCharacterSlot(i) == nObjectId && pSettings->GetCharacterControllerId(i) == nPlayerId) return TRUE;
    }
    for (SControlOffer& r : m_aControlOffers) {
        if (r.nObjectId == nObjectId && r.nPlayerId == nPlayerId) {
            // Blanked through the reference, so the table entry itself is cleared and the same
            // offer does not grant a second request.
            r = {CGameObjectArray::INVALID_INDEX, 0};
            return TRUE;
        }
    }
    return FALSE;
}

// Offers an object to a player; control does not move here. The player's OnGiveObjectControl
// answers with a control request, which MayTakeControl checks against the offer stored below. When
// the slot is the host's own, control is taken directly instead.
BOOL CKestraMessage::GiveObjectControl(LONG nObjectId, int nPlayerSlot) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (!Hosting() || pGame == nullptr || pNet == nullptr || nPlayerSlot < 0 ||
        nPlayerSlot >= CNETWORK_MAX_PLAYERS) {
        return FALSE;
    }
    LONG nPlayer = 0, nRemote = 0;
    if (!ReadIdentity(pGame, nObjectId, nPlayer, nRemote)) return FALSE;
    const DWORD nTo = pNet->GetPlayerID(nPlayerSlot);
    if (nTo == pNet->GetLocalPlayerID()) {
        // Taken back: an offer to another player no longer holds.
        for (SControlOffer& r : m_aControlOffers) {
            // Cleared before control is requested, so offers end even when the host already
            // controls the object and RequestObjectControl returns FALSE.
            if (r.nObjectId == nObjectId) r = {CGameObjectArray::INVALID_INDEX, 0};
        }
        return RequestObjectControl(nObjectId);
    }
    // An id of 0 means no player to offer to, and a player who already controls the object needs
    // no offer.
    if (nTo == 0 || nPlayer == static_cast<LONG>(nTo)) return FALSE;
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    if (sName.IsEmpty()) return FALSE;
    const std::vector<BYTE> a = IdentityBody(nPlayer, nRemote);
    // The offer is recorded only after the send succeeds; a failed send leaves the table as it
    // was.
    if (!Send(sName, CNetwork::SEND_SPECIAL, 'O', 's', a.data(), static_cast<DWORD>(a.size()))) return FALSE;
    // The latest offer of an object is the one that holds.
    SControlOffer* pOffer = nullptr;
    for (SControlOffer& r : m_aControlOffers) {
        if (r.nObjectId == nObjectId) pOffer = &r;
    }
    if (pOffer == nullptr) {
        // A new object takes the next entry in a ring, overwriting whatever offer is there. From
        // index CONTROL_OFFERS - 1 the counter wraps to 0, so it stays a valid index.
        pOffer = &m_aControlOffers[m_nNextControlOffer];
        m_nNextControlOffer = (m_nNextControlOffer + 1) % CONTROL_OFFERS;
    }
    *pOffer = {nObjectId, nTo};
    return TRUE;
}

BOOL CKestraMessage::OnGiveObjectControl(SHORT /*nPlayerSlot*/, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    LONG nPlayer = 0, nRemote = 0, nLocal = CGameObjectArray::INVALID_INDEX;
    if (!SessionOpen() || pGame == nullptr ||
        !MapBody(pGame, pPacket, nSize, IDENTITY_PACKET, nPlayer, nRemote, nLocal)) {
        return FALSE;
    }
    // TRUE means the offer was understood; whether a request followed is not reported.
    RequestObjectControl(nLocal);
    return TRUE;
}

// Sends the control changes gathered by the remote object array to everyone. FALSE when
// MarshalControlChanges gives nothing to send, in which case no creature update is forced either.
BOOL CKestraMessage::SendObjectControlChanges() {
    CVntGame* pGame = Game();
    if (!Hosting() || pGame == nullptr) return FALSE;
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    std::vector<LONG> aObjects;
    if (!pGame->m_cRemoteObjectArray.MarshalControlChanges(&pData, &nSize, &aObjects)) return FALSE;
    Send(CString(), CNetwork::SEND_ALL_PLAYERS | CNetwork::SEND_SPECIAL, 'O', 'C', pData, nSize);
    // The buffer comes from MarshalControlChanges and is this method's to free, after Send has
    // read it.
    delete[] pData;
    // The update a creature posted when its control moved left before this
    // body, which is what lets the other players map it: theirs was dropped,
    // and later updates carry only what changes. The creatures this machine
    // now controls send their whole state again, behind the body.
    for (LONG nId : aObjects) pGame->m_cRemoteObjectArray.ForceCreatureUpdate(nId);
    return TRUE;
}

// The counterpart of SendObjectControlChanges. The whole packet, header included, goes to
// UnmarshalControlChanges, whose result is returned as it is.
BOOL CKestraMessage::OnObjectControlChanges(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (Hosting() || pGame == nullptr) return FALSE;
    // Only the host moves control; the same body from another player would
    // take objects from their owners.
    if (!IsFromHost(nPlayerSlot)) return FALSE;
    return pGame->m_cRemoteObjectArray.UnmarshalControlChanges(pPacket, nSize);
}
