#include "KestraTalvik.h"
#include "WinDebug.h"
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

CMessageAddItem::~CMessageAddItem() { delete m_pItem; }

void CMessageAddItem::WriteItemRecord(CMessageBodyWriter& w, const CItem& cItem) {
    CString sName;
    cItem.GetResRef().CopyToString(sName);
    const BYTE n = static_cast<BYTE>(sName.GetLength() > NAME_LENGTH ? NAME_LENGTH : sName.GetLength());
    w.Byte(n);
    w.Bytes(static_cast<LPCSTR>(sName), n);
    // The counts the item holds, whatever abilities its file gives it: the
    // size of a stack of an item without abilities (gold) is its first.
    for (int i = 0; i < 3; i++) w.Word(cItem.GetKnownUsageCount(i));
    w.Word(cItem.m_wear);
    w.Dword(cItem.m_flags);
}

BOOL CMessageAddItem::ReadItemRecord(CReader& r, CItem& cItem) {
    BYTE n = 0;
    char szName[NAME_LENGTH + 1] = {};
    WORD aCounts[3] = {};
    WORD nWear = 0;
    DWORD dwFlags = 0;
    if (!r.ReadByte(n) || n > NAME_LENGTH || !r.ReadBytes(szName, n) || !r.ReadWord(aCounts[0]) ||
        !r.ReadWord(aCounts[1]) || !r.ReadWord(aCounts[2]) || !r.ReadWord(nWear) || !r.ReadDword(dwFlags)) {
        return FALSE;
    }
    // The record's values stand as sent: the sender has drawn any random
    // treasure already.
    cItem.SetResRef(CResRef(szName), TRUE);
    cItem.m_useCount1 = aCounts[0];
    cItem.m_useCount2 = aCounts[1];
    cItem.m_useCount3 = aCounts[2];
    cItem.m_wear = nWear;
    cItem.m_flags = dwFlags;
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
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) ||
        !ReadItemRecord(r, *m_pItem) || r.GetRemaining() != 0) {
        PeerLog("Item message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageAddItem::Run() {
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE && m_pItem != nullptr) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        CItem** pSlots = pSprite->m_equipment.m_items;
        SHORT nFree = -1;
        for (SHORT i = 0; i < CGameSpriteEquipment::NUM_BACKPACK_SLOTS && nFree < 0; i++) {
            if (pSlots[CGameSpriteEquipment::SLOT_BACKPACK + i] == nullptr)
                nFree = CGameSpriteEquipment::SLOT_BACKPACK + i;
        }
        if (nFree >= 0) {
            pSlots[nFree] = new CItem(*m_pItem);
            pSprite->EquipItem(nFree);
        } else {
            pSprite->FeedBack(FEEDBACK_INVENTORY_FULL, 0, 0, 0, -1, 0);
            pSprite->PlaceItemInGroundPile(new CItem(*m_pItem));
            CVntGame* pGame = Game();
            if (pGame != nullptr && pGame->GetCharacterPortraitNum(pSprite->GetId()) != -1) {
                pGame->DisplayFeedback(PARTY_FEEDBACK_INVENTORY_FULL, 0, TRUE);
            }
        }
        CMessageSetInventory::PostFrom(pSprite);
        // The inventory screen redraws when it shows this character.
        CKestraScreenDoor* pScreen =
            g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
        if (pScreen != nullptr) pScreen->OnInventoryChanged(pSprite->GetId());
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
