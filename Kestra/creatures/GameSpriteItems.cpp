// What a creature's items answer: where an item of a name lies, how many the
// creature carries, and which of its bags hold one.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"

SHORT CGameSprite::FindItemSlot(const CString& sName, SHORT n, BOOL bPersonalOnly) {
    const SHORT nSlots = bPersonalOnly ? CGameSpriteEquipment::NUM_PERSONAL_SLOTS : CGameSpriteEquipment::NUM_SLOTS;
    SHORT nLeft = n > 0 ? n : 0;
    for (SHORT nSlot = 0; nSlot < nSlots; nSlot++) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || !pItem->IsNamed(sName)) continue;
        if (nLeft == 0) return nSlot;
        nLeft--;
    }
    return -1;
}

WORD CGameSprite::CountItem(const CString& sName) {
    WORD nCount = 0;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem == nullptr || !pItem->IsNamed(sName)) continue;
        nCount = static_cast<WORD>(nCount + (pItem->GetMaxStackable() > 1 ? pItem->m_useCount1 : 1));
    }
    return nCount;
}

SHORT CGameSprite::FindItemInBags(const CString& sName, SHORT n, BOOL bIdentifiedOnly) {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return -1;
    // One remainder runs over all bags, so that units in several bags add up.
    LONGLONG nLeft = n < 2 ? 1 : n;
    for (SHORT nSlot = 0; nSlot < CGameSpriteEquipment::NUM_SLOTS; nSlot++) {
        const CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || pItem->GetItemType() != CItem::TYPE_BAG) continue;
        nLeft -= static_cast<LONGLONG>(pGame->CountItemInBag(pItem->GetResRef(), sName, bIdentifiedOnly));
        if (nLeft <= 0) return nSlot;
    }
    return -1;
}
