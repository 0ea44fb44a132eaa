/*
 * Owns the items in a creature's slots, deletes them on clearing, and lists the backpack for the
 * log. Clearing can first unequip the selected weapon and the worn items, which needs an owner;
 * afterwards the fist is selected with ability 0.
 */
#include "creatures/GameSpriteEquipment.h"

#include "creatures/GameSprite.h"
#include "creatures/Item.h"

CGameSpriteEquipment::CGameSpriteEquipment()
    : m_selectedWeapon(SLOT_FIST), m_selectedWeaponAbility(0), m_pOwner(nullptr) {
    for (CItem*& pItem : m_items) pItem = nullptr;
}

// No Unequip call reaches the owner from here; the items are just deleted.
CGameSpriteEquipment::~CGameSpriteEquipment() { ClearAll(FALSE); }

void CGameSpriteEquipment::ClearAll(BOOL bUnequip) {
    if (bUnequip && m_pOwner != nullptr) {
        // The selected weapon is unequipped before the loop, while its item still exists.
        if (CItem* pWeapon = m_items[m_selectedWeapon % NUM_SLOTS]) {
            pWeapon->Unequip(m_pOwner, m_selectedWeapon, TRUE, FALSE);
        }
    }
    for (SHORT nSlot = 0; nSlot < NUM_SLOTS; nSlot++) {
        CItem*& pItem = m_items[nSlot];
        if (pItem == nullptr) continue;
        if (bUnequip && m_pOwner != nullptr && nSlot < NUM_WORN_SLOTS) pItem->Unequip(m_pOwner, nSlot, TRUE, FALSE);
        delete pItem;
        pItem = nullptr;
    }
    m_selectedWeapon = SLOT_FIST;
    m_selectedWeaponAbility = 0;
}

CString CGameSpriteEquipment::DescribeBackpack() const {
    CString s;
    for (SHORT nSlot = SLOT_BACKPACK; nSlot < SLOT_BACKPACK + NUM_BACKPACK_SLOTS; nSlot++) {
        if (m_items[nSlot] == nullptr) continue;
        if (!s.IsEmpty()) s += ", ";
        s += m_items[nSlot]->DescribeForLog();
    }
    return s.IsEmpty() ? CString("nothing") : s;
}
