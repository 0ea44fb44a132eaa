// A creature's items: 39 numbered slots and the selected weapon. Slot numbers
// are shared by the whole game (creature files, saved games, the inventory
// screen, scripts, effects and messages name items by slot). The block owns
// its items. Equipping, the launcher rules and the reading of a creature
// file's items come with the creatures.
#pragma once

#include "WinTypes.h"

class CItem;

class CGameSpriteEquipment {
public:
    static constexpr SHORT NUM_SLOTS = 39;
    static constexpr SHORT SLOT_AMULET = 0;
    static constexpr SHORT SLOT_ARMOR = 1;
    static constexpr SHORT SLOT_SHIELD = 9;
    // The bare-hand weapon, selected when no other weapon is.
    static constexpr SHORT SLOT_FIST = 10;
    static constexpr SHORT SLOT_AMMO = 11;
    // 15..17 quick items, 18..33 the backpack, 34 a weapon an effect made.
    static constexpr SHORT SLOT_MISC = 15;
    static constexpr SHORT SLOT_CREATED_WEAPON = 34;
    static constexpr SHORT SLOT_WEAPON = 35;
    // Slots 0..17 are the creature's own (paper doll, quiver, quick items).
    static constexpr SHORT NUM_PERSONAL_SLOTS = 18;

    // Every slot empty, the fist selected.
    CGameSpriteEquipment();
    // Deletes the items without unequipping them.
    ~CGameSpriteEquipment();
    CGameSpriteEquipment(const CGameSpriteEquipment&) = delete;
    CGameSpriteEquipment& operator=(const CGameSpriteEquipment&) = delete;

    // Deletes every item and selects the fist again.
    void ClearAll();

    // Indexed by slot; null for an empty slot.
    CItem* m_items[NUM_SLOTS];
    BYTE m_selectedWeapon;
    SHORT m_selectedWeaponAbility;
};
