#include "creatures/GameSpriteEquipment.h"

#include "creatures/Item.h"

CGameSpriteEquipment::CGameSpriteEquipment() : m_selectedWeapon(SLOT_FIST), m_selectedWeaponAbility(0) {
    for (CItem*& pItem : m_items) pItem = nullptr;
}

CGameSpriteEquipment::~CGameSpriteEquipment() { ClearAll(); }

void CGameSpriteEquipment::ClearAll() {
    for (CItem*& pItem : m_items) {
        delete pItem;
        pItem = nullptr;
    }
    m_selectedWeapon = SLOT_FIST;
    m_selectedWeaponAbility = 0;
}
