// What a creature's items answer: where an item of a name lies, how many the
// creature carries, and which of its bags hold one.
#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

// Answers questions about the equipment slots by walking them in ascending order, so the lowest
// matching slot wins. Items inside bags are not in those slots: the bag methods find each bag
// among them and ask the game for its contents by the bag's resource name. Searches report failure
// as -1 or null, and removals report what they really got.
SHORT CGameSprite::FindItemSlot(const CString& sName, SHORT n, BOOL bPersonalOnly) {
    const SHORT nSlots = bPersonalOnly ? CGameSpriteEquipment::NUM_PERSONAL_SLOTS : CGameSpriteEquipment::NUM_SLOTS;
    // The number of matches to skip: 1 gives the second item of that name, and a negative number
    // counts as 0.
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
        // A stackable item counts as its stack and another as one, so a stack of 20 and a single
        // item make 21.
        nCount = static_cast<WORD>(nCount + (pItem->GetMaxStackable() > 1 ? pItem->m_useCount1 : 1));
    }
    return nCount;
}

// Returns the bag in which the running count reaches n, not the first that holds the item: for n =
// 5 with bags holding 2 and 3, the second. Any n below 2 asks for one unit.
SHORT CGameSprite::FindItemInBags(const CString& sName, SHORT n, BOOL bIdentifiedOnly) {
    CVntGame* pGame = Game();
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

DWORD CGameSprite::GetInventoryWeight() {
    ULONGLONG nWeight = 0;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem != nullptr) nWeight += pItem->GetWeight();
    }
    // Summed in 64 bits and capped, so that huge weights cannot wrap round to a small total.
    return nWeight > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nWeight);
}

void CGameSprite::CountBackpackItems(SHORT& nCount, SHORT& nSize) {
    nSize = CGameSpriteEquipment::NUM_BACKPACK_SLOTS;
    nCount = 0;
    for (SHORT i = 0; i < CGameSpriteEquipment::NUM_BACKPACK_SLOTS; i++) {
        if (m_equipment.m_items[CGameSpriteEquipment::SLOT_BACKPACK + i] != nullptr) nCount++;
    }
}

// A slot of -1 means any bag. To remove 5 when the first bag yields 2, the next is asked for 3;
// the result may fall short of the request.
SHORT CGameSprite::RemoveItemFromBags(const CString& sName, SHORT nCount, SHORT nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nCount <= 0) return 0;
    // One running total over the bags: no bag is asked for more than is
    // still missing.
    LONG nRemoved = 0;
    for (SHORT i = 0; i < CGameSpriteEquipment::NUM_SLOTS && nRemoved < nCount; i++) {
        if (nSlot != -1 && i != nSlot) continue;
        const CItem* pItem = m_equipment.m_items[i];
        if (pItem == nullptr || pItem->GetItemType() != CItem::TYPE_BAG) continue;
        nRemoved += static_cast<LONG>(
            pGame->RemoveItemFromBag(pItem->GetResRef(), sName, static_cast<DWORD>(nCount - nRemoved)));
    }
    return static_cast<SHORT>(nRemoved);
}

// The item now belongs to the caller, who must place it or free it.
CItem* CGameSprite::TakeItemFromBags(const CString& sName) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem == nullptr || pItem->GetItemType() != CItem::TYPE_BAG) continue;
        if (CItem* pTaken = pGame->TakeItemFromBag(pItem->GetResRef(), sName)) return pTaken;
    }
    return nullptr;
}

// Matches what MarshalItems leaves without a record when not told to write all items: bags and
// items flagged not for sale.
BOOL CGameSprite::HasNonExportableItem() {
    for (const CItem* pItem : m_equipment.m_items) {
        if (pItem == nullptr) continue;
        if (pItem->GetItemType() == CItem::TYPE_BAG || (pItem->GetFlags() & CItem::ITEM_FLAGS_NOT_FOR_SALE) != 0) {
            return TRUE;
        }
    }
    return FALSE;
}
