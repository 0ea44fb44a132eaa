// Item moves on an object another player controls ('I' 'R' / 'I' 'r'): the
// machine whose player moved the item asks the object's controller to make
// the swap and waits for the outcome; the controller makes it as its own
// swap would and answers with the item now on the cursor.
//
// 'I' 'R' body: the kind ('G' a container slot, 'g' a backpack slot, 'P'
// any slot of a member), the object's controller id and its id there, the
// 16-bit slot and count, a cursor byte and, when it is 1, the item. 'I' 'r'
// body: the result byte; when it is 1 a cursor byte and, when that is 1,
// the item; then the 32-bit value. An item is a name (a length byte, at most
// 8 plain characters), three 16-bit usage counts, the 16-bit wear and the
// 32-bit flags. A body whose lengths do not hold is refused whole. The
// item a request carries is what the requester's cursor holds; the
// controller takes it only when its ledger of what the requester was seen
// to take vouches for it (messages/ItemLedger.h).
#include <memory>
#include <vector>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/ItemLedger.h"
#include "messages/KestraMessage.h"
#include "messages/KestraMessageBody.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "net/TkPeerLog.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"

namespace {

using KestraMessageBody::Put16;
using KestraMessageBody::Put32;

void PutItem(std::vector<BYTE>& a, const CItem& cItem) {
    CMessageBodyWriter w;
    CMessageAddItem::WriteItemRecord(w, cItem);
    a.insert(a.end(), w.GetBytes().begin(), w.GetBytes().end());
}

// A new item from a description; null when it does not hold or names no
// item.
CItem* ReadItem(CReader& r) {
    CItemRecord cRecord;
    if (!CMessageAddItem::ReadItemRecord(r, cRecord) || cRecord.m_resRef[0] == 0) return nullptr;
    return CItem::CItemFromMessage(&cRecord);
}

// Whether the swap only puts the item from the cursor into the member's
// backpack, taking nothing out: what the inventory does with an item still
// on the cursor as it closes, a drop on the member's portrait and a purchase.
BOOL GivesOnly(CVntGame* pGame, SHORT nPortrait, SHORT nSlot, const CItem* pItem) {
    if (pItem == nullptr) return FALSE;
    if (nSlot == CVntGame::SLOT_ANY_BACKPACK) return TRUE;
    if (nSlot < CGameSpriteEquipment::SLOT_BACKPACK ||
        nSlot >= CGameSpriteEquipment::SLOT_BACKPACK + CGameSpriteEquipment::NUM_BACKPACK_SLOTS) {
        return FALSE;
    }
    CItem* pHeld = nullptr;
    pGame->GetInventoryItemInfo(nPortrait, nSlot, &pHeld, nullptr, nullptr, nullptr, nullptr);
    return pHeld == nullptr;
}

}  // namespace

BYTE CKestraMessage::RequestItemSwap(BYTE nKind, LONG nObjectId, SHORT nSlot, CItem** ppItem, LONG* pValue,
                                     WORD wCount) {
    CVntGame* pGame = Game();
    CNetwork* pNet = Network();
    if (pValue != nullptr) *pValue = -1;
    if (!SessionOpen() || pGame == nullptr || pNet == nullptr || ppItem == nullptr) return 0;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShareWaiting(nObjectId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return 0;
    }
    const LONG nController = pObject->m_remotePlayerID;
    const LONG nRemote = pObject->m_remoteObjectID;
    pGame->m_cObjectArray.ReleaseShare(nObjectId, CGameObjectArray::THREAD_ASYNCH);
    const int nPlayerSlot = pNet->FindPlayerLocationByID(static_cast<DWORD>(nController), FALSE);
    if (nPlayerSlot < 0 || pNet->GetPlayerID(nPlayerSlot) == pNet->GetLocalPlayerID()) return 0;
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    if (sName.IsEmpty()) return 0;
    std::vector<BYTE> aBody{nKind};
    Put32(aBody, static_cast<DWORD>(nController));
    Put32(aBody, static_cast<DWORD>(nRemote));
    Put16(aBody, static_cast<WORD>(nSlot));
    Put16(aBody, wCount);
    aBody.push_back(*ppItem != nullptr ? 1 : 0);
    if (*ppItem != nullptr) PutItem(aBody, **ppItem);
    if (!Send(sName, CNetwork::SEND_SPECIAL, 'I', 'R', aBody.data(), static_cast<DWORD>(aBody.size()))) return 0;
    // A controller that never answers is dropped after the client time-out.
    DWORD nSize = 0;
    BYTE* pPacket = WaitForAnswer(sName, 'I', 'r', nSize);
    if (pPacket == nullptr) return 0;
    const BYTE nResult = ReadItemSwapReply(pPacket, nSize, ppItem, pValue);
    delete[] pPacket;
    return nResult;
}

BOOL CKestraMessage::OnItemSwapRequest(SHORT nPlayerSlot, const BYTE* pPacket, DWORD nSize) {
    CVntGame* pGame = Game();
    if (!SessionOpen() || pGame == nullptr || pPacket == nullptr) return FALSE;
    CReader r(pPacket, nSize);
    BYTE nKind = 0, bCursor = 0;
    DWORD nController = 0, nRemote = 0;
    WORD nSlot = 0, wCount = 0;
    CItem* pItem = nullptr;
    BOOL bRead = r.Seek(HEADER_LENGTH) && r.ReadByte(nKind) && r.ReadDword(nController) && r.ReadDword(nRemote) &&
                 r.ReadWord(nSlot) && r.ReadWord(wCount) && r.ReadByte(bCursor) && bCursor <= 1;
    if (bRead && bCursor == 1) {
        pItem = ReadItem(r);
        bRead = pItem != nullptr;
    }
    if (!bRead || r.HasRoom(1)) {
        delete pItem;
        PeerLog("Item swap request of %u bytes from player slot %d refused", nSize, nPlayerSlot);
        return FALSE;
    }
    LONG nLocal = CGameObjectArray::INVALID_INDEX;
    BYTE nResult =
        pGame->m_cRemoteObjectArray.Find(static_cast<LONG>(nController), static_cast<LONG>(nRemote), &nLocal) ? 1 : 0;
    // A machine waiting for its own answer changes no object meanwhile.
    if (m_bInBlockingHandler) nResult = 0;
    const BOOL bFromHost = IsFromHost(nPlayerSlot);
    LONG nValue = -1;
    const SHORT nSigned = static_cast<SHORT>(nSlot);
    const BOOL bMember = nKind == 'g' || nKind == 'P';
    const int nPortrait = nResult == 1 && bMember ? pGame->GetCharacterPortraitNum(nLocal) : -1;
    // A container is open to everyone; a member's things are handled by
    // another player only with the right to modify characters, which that
    // player's inventory asks for. Without it an item may still go into a
    // free slot of the backpack, as an inventory closing or a purchase puts
    // it there.
    if (nResult == 1 && bMember && !bFromHost &&
        !pGame->GetMultiplayerSettings()->GetPermission(nPlayerSlot, CGamePermission::MODIFY_CHARACTERS) &&
        !(nKind == 'g' && nPortrait >= 0 && GivesOnly(pGame, static_cast<SHORT>(nPortrait), nSigned, pItem))) {
        PeerLog(
            "Item swap from player slot %d refused: only a player who may modify characters handles the items "
            "of another's",
            nPlayerSlot);
        CMessageAuthority::CountRefusal(nPlayerSlot);
        nResult = 0;
    }
    // An item on the sender's cursor is one it took from somewhere: only an
    // item that this machine saw leave the sender's objects, handed the
    // sender itself or saw it buy goes in. While the received changes wait for an area
    // to load, the one that vouches for it may be among them: the swap is
    // refused without counting it against the sender.
    CItemLedger& cLedger = m_cItemLedger;
    if (nResult == 1 && pItem != nullptr && !cLedger.Holds(nPlayerSlot, *pItem)) {
        if (CMessageHandler::MayRunMessages()) {
            PeerLog("Item swap from player slot %d refused: nothing shows that the sender held the %s it gives",
                    nPlayerSlot, static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()));
            CMessageAuthority::CountRefusal(nPlayerSlot);
        }
        nResult = 0;
    }
    // The swap may join the given item to a stack and end it.
    const std::unique_ptr<CItem> pGiven(nResult == 1 && pItem != nullptr ? new CItem(*pItem) : nullptr);
    if (nResult == 1) {
        if (nKind == 'G') {
            nResult = pGame->SwapItemContainer(nLocal, nSigned, &pItem, &nValue, wCount, bFromHost) ? 1 : 0;
        } else if (nKind == 'g' && nPortrait >= 0) {
            nResult = pGame->SwapItemPersonalInventory(static_cast<SHORT>(nPortrait), &pItem, nSigned, &nValue, wCount,
                                                       bFromHost, TRUE)
                          ? 1
                          : 0;
        } else if (nKind == 'P' && nPortrait >= 0) {
            nResult =
                pGame->SwapItemEquipment(static_cast<SHORT>(nPortrait), nSigned, &pItem, &nValue, wCount, bFromHost)
                    ? 1
                    : 0;
        } else {
            nResult = 0;
        }
    }
    if (nResult == 1) {
        if (pGiven != nullptr) cLedger.Take(nPlayerSlot, *pGiven);
        // What the cursor holds now is the sender's to give on.
        if (pItem != nullptr) cLedger.NoteHeld(nPlayerSlot, *pItem);
    }
    SendItemSwapReply(nPlayerSlot, nResult, pItem, nValue);
    // The requester keeps its own copy of what went back; this one is done.
    delete pItem;
    return TRUE;
}

BOOL CKestraMessage::SendItemSwapReply(SHORT nPlayerSlot, BYTE nResult, const CItem* pItem, LONG nValue) {
    CNetwork* pNet = Network();
    if (!SessionOpen() || pNet == nullptr || nPlayerSlot < 0 || nPlayerSlot >= CNETWORK_MAX_PLAYERS) return FALSE;
    CString sName;
    pNet->GetPlayerName(nPlayerSlot, sName);
    if (sName.IsEmpty()) return FALSE;
    std::vector<BYTE> aBody{nResult};
    if (nResult == 1) {
        aBody.push_back(pItem != nullptr ? 1 : 0);
        if (pItem != nullptr) PutItem(aBody, *pItem);
    }
    Put32(aBody, static_cast<DWORD>(nValue));
    return Send(sName, CNetwork::SEND_SPECIAL, 'I', 'r', aBody.data(), static_cast<DWORD>(aBody.size()));
}

BYTE CKestraMessage::ReadItemSwapReply(const BYTE* pPacket, DWORD nSize, CItem** ppItem, LONG* pValue) {
    CReader r(pPacket, nSize);
    BYTE nResult = 0, bCursor = 0;
    DWORD nValue = 0;
    CItem* pItem = nullptr;
    BOOL bRead = pPacket != nullptr && r.Seek(HEADER_LENGTH) && r.ReadByte(nResult);
    if (bRead && nResult == 1) {
        bRead = r.ReadByte(bCursor) && bCursor <= 1;
        if (bRead && bCursor == 1) {
            pItem = ReadItem(r);
            bRead = pItem != nullptr;
        }
    }
    bRead = bRead && r.ReadDword(nValue) && !r.HasRoom(1);
    if (!bRead) {
        delete pItem;
        PeerLog("Item swap answer of %u bytes refused", nSize);
        if (pValue != nullptr) *pValue = -1;
        return 0;
    }
    if (nResult == 1 && ppItem != nullptr) *ppItem = pItem;
    if (pValue != nullptr) *pValue = static_cast<LONG>(nValue);
    return nResult == 1 ? 1 : 0;
}
