/*
 * Gives a sprite a copy of one item. The message owns its own CItem, which travels as a short
 * record of name, counts, a value and flags. Run puts a further copy into the first empty backpack
 * slot, or on the ground pile when there is none, and then posts the sprite's inventory.
 * WriteItemRecord and ReadItemRecord must keep the same field order, as nothing in the bytes marks
 * the fields.
 */
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageSetInventory.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr BYTE NAME_LENGTH = 8;
constexpr WORD FEEDBACK_INVENTORY_FULL = 48;
constexpr SHORT PARTY_FEEDBACK_INVENTORY_FULL = 8;

}  // namespace

CMessageAddItem::CMessageAddItem(const CItem& cItem, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_pItem(new CItem(cItem)) {}

CMessageAddItem::CMessageAddItem()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_pItem(new CItem()) {}

// Frees only the message's own item; Run hands out separate copies.
CMessageAddItem::~CMessageAddItem() { delete m_pItem; }

void CMessageAddItem::WriteItemRecord(CMessageBodyWriter& w, const CItem& cItem) {
    // The counts the item holds, whatever abilities its file gives it: the
    // size of a stack of an item without abilities (gold) is its first.
    CItemRecord cRecord;
    cItem.Marshal(cRecord);
    WriteItemRecord(w, cRecord);
}

void CMessageAddItem::WriteItemRecord(CMessageBodyWriter& w, const CItemRecord& cRecord) {
    // The name ends at its first zero or after eight characters, so a full-length name needs no
    // terminator. A four-letter name is sent as the byte 4 and four characters.
    BYTE n = 0;
    while (n < NAME_LENGTH && cRecord.m_resRef[n] != 0) n++;
    w.Byte(n);
    w.Bytes(cRecord.m_resRef, n);
    // The record's fields are read by value: it is laid out as the files
    // hold it.
    for (WORD nCount : cRecord.m_usageCount) w.Word(nCount);
    w.Word(cRecord.m_wValue);
    w.Dword(cRecord.m_dwFlags);
}

BOOL CMessageAddItem::ReadItemRecord(CReader& r, CItemRecord& cRecord) {
    // Cleared first so that the bytes behind a short name are zero, which is where the writer's
    // scan stops.
    cRecord = CItemRecord{};
    BYTE n = 0;
    // One byte longer than the longest name, so strlen finds a zero even when all eight characters
    // are used.
    char szName[NAME_LENGTH + 1] = {};
    WORD aCounts[3] = {};
    WORD nWear = 0;
    DWORD dwFlags = 0;
    // The length must be checked before ReadBytes uses it, or a larger value would write past
    // szName.
    if (!r.ReadByte(n) || n > NAME_LENGTH || !r.ReadBytes(szName, n) || !r.ReadWord(aCounts[0]) ||
        !r.ReadWord(aCounts[1]) || !r.ReadWord(aCounts[2]) || !r.ReadWord(nWear) || !r.ReadDword(dwFlags)) {
        return FALSE;
    }
    // The name is looked up as a resource: a zero inside it or a character
    // no file name has names nothing a peer may send.
    if (n > 0 && (strlen(szName) != n || !IsPlainFileName(szName, NAME_LENGTH))) return FALSE;
    // An empty name is accepted and leaves m_resRef all zero.
    memcpy(cRecord.m_resRef, szName, n);
    for (int i = 0; i < 3; i++) cRecord.m_usageCount[i] = aCounts[i];
    cRecord.m_wValue = nWear;
    cRecord.m_dwFlags = dwFlags;
    return TRUE;
}

void CMessageAddItem::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    if (m_pItem == nullptr) return;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    WriteItemRecord(w, *m_pItem);
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageAddItem::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    CItemRecord cRecord;
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) ||
        !ReadItemRecord(r, cRecord) || r.GetRemaining() != 0) {
        PeerLog("Item message of %u bytes dropped", nSize);
        return FALSE;
    }
    // The old item is replaced only after the whole body has been accepted.
    delete m_pItem;
    m_pItem = CItem::CItemFromMessage(&cRecord);
    return TRUE;
}

void CMessageAddItem::Run() {
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && m_pItem != nullptr) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        CItem** pSlots = pSprite->m_equipment.m_items;
        SHORT nFree = -1;
        // Stops at the first empty slot. If the first two backpack slots are taken and the third
        // is empty, nFree becomes SLOT_BACKPACK + 2; if all are taken it stays -1.
        for (SHORT i = 0; i < CGameSpriteEquipment::NUM_BACKPACK_SLOTS && nFree < 0; i++) {
            if (pSlots[CGameSpriteEquipment::SLOT_BACKPACK + i] == nullptr)
                nFree = CGameSpriteEquipment::SLOT_BACKPACK + i;
        }
        if (nFree >= 0) {
            // The slot needs its own copy because the message deletes m_pItem when it is
            // destroyed. It is filled before EquipItem, which is told only the slot number.
            pSlots[nFree] = new CItem(*m_pItem);
            pSprite->EquipItem(nFree);
        } else {
            pSprite->FeedBack(FEEDBACK_INVENTORY_FULL, 0, 0, 0, -1, 0);
            pSprite->PlaceItemInGroundPile(new CItem(*m_pItem));
            CVntGame* pGame = Game();
            // The second feedback is shown only for a sprite that has a portrait number, -1
            // meaning none.
            if (pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1) {
                pGame->DisplayFeedback(PARTY_FEEDBACK_INVENTORY_FULL, 0, TRUE);
            }
        }
        // Reached from both branches, so the inventory is posted even when the item went to the
        // ground, and while the sprite is still held.
        CMessageSetInventory::PostFrom(pSprite);
        // The inventory screen redraws when it shows this character.
        CKestraScreenDoor* pScreen =
            g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
        if (pScreen != nullptr) pScreen->OnInventoryChanged(pSprite->GetId());
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
