#include "messages/MessageDestroySlotItem.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "messages/MessageSetInventory.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIObjectAccess.h"

namespace {

BOOL IsSlot(SHORT nSlot) { return nSlot >= 0 && nSlot < CGameSpriteEquipment::NUM_SLOTS; }

}  // namespace

CMessageDestroySlotItem::CMessageDestroySlotItem()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nSlot(-1) {}

void CMessageDestroySlotItem::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Word(static_cast<WORD>(m_nSlot));
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
}

BOOL CMessageDestroySlotItem::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    WORD nSlot = 0;
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE) || !r.ReadWord(nSlot) ||
        r.GetRemaining() != 0 || !IsSlot(static_cast<SHORT>(nSlot))) {
        PeerLog("Destroy-slot-item message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_nSlot = static_cast<SHORT>(nSlot);
    return TRUE;
}

void CMessageDestroySlotItem::Run() {
    if (!IsSlot(m_nSlot)) return;
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        CItem* pItem = pSprite->m_equipment.m_items[m_nSlot];
        if (pItem != nullptr) {
            // A worn or selected item is taken off (a selected weapon with
            // its launcher), and the creature takes up its best melee
            // weapon in place of a selected one.
            pSprite->UnequipItem(m_nSlot);
            pSprite->m_equipment.m_items[m_nSlot] = nullptr;
            CVntGame* pGame = Game();
            // The render side may still draw it this frame.
            if (pGame != nullptr) {
                pGame->AddDisposableItem(pItem);
            } else {
                delete pItem;
            }
            if (pSprite->m_equipment.m_selectedWeapon == m_nSlot) pSprite->EquipMostDamagingMelee();
        }
        // Sent even for a slot that was empty: the other machines' copy may
        // be what differs.
        CMessageSetInventory::PostFrom(pSprite);
        CKestraScreenDoor* pScreen =
            g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
        if (pScreen != nullptr) pScreen->OnInventoryChanged(pSprite->GetId());
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
