// A creature's items: 39 numbered slots and the selected weapon. Slot numbers
// are shared by the whole game (creature files, saved games, the inventory
// screen, scripts, effects and messages name items by slot). The block owns
// its items.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameSprite;
class CItem;

class CGameSpriteEquipment {
public:
    static constexpr SHORT NUM_SLOTS = 39;
    static constexpr SHORT SLOT_AMULET = 0;
    static constexpr SHORT SLOT_ARMOR = 1;
    static constexpr SHORT SLOT_BELT = 2;
    static constexpr SHORT SLOT_BOOTS = 3;
    static constexpr SHORT SLOT_CLOAK = 4;
    static constexpr SHORT SLOT_GAUNTLETS = 5;
    static constexpr SHORT SLOT_HELMET = 6;
    static constexpr SHORT SLOT_RING_LEFT = 7;
    static constexpr SHORT SLOT_RING_RIGHT = 8;
    static constexpr SHORT SLOT_SHIELD = 9;
    // The bare-hand weapon, selected when no other weapon is.
    static constexpr SHORT SLOT_FIST = 10;
    static constexpr SHORT SLOT_AMMO = 11;
    static constexpr SHORT NUM_AMMO_SLOTS = 4;
    // 15..17 quick items, 18..33 the backpack, 34 a weapon an effect made.
    static constexpr SHORT SLOT_MISC = 15;
    static constexpr SHORT NUM_MISC_SLOTS = 20;
    static constexpr SHORT SLOT_BACKPACK = 18;
    static constexpr SHORT NUM_BACKPACK_SLOTS = 16;
    static constexpr SHORT SLOT_CREATED_WEAPON = 34;
    static constexpr SHORT SLOT_WEAPON = 35;
    static constexpr SHORT NUM_WEAPON_SLOTS = 4;
    // Slots 0..9 are worn: an item there is equipped while it lies there.
    static constexpr SHORT NUM_WORN_SLOTS = 10;
    // Slots 0..17 are the creature's own (paper doll, quiver, quick items).
    static constexpr SHORT NUM_PERSONAL_SLOTS = 18;

    // Every slot empty, the fist selected.
    CGameSpriteEquipment();
    // Deletes the items without unequipping them.
    ~CGameSpriteEquipment();
    CGameSpriteEquipment(const CGameSpriteEquipment&) = delete;
    CGameSpriteEquipment& operator=(const CGameSpriteEquipment&) = delete;

    // Deletes every item and selects the fist again; with bUnequip the
    // selected weapon and the worn items are first taken off the owner.
    void ClearAll(BOOL bUnequip = FALSE);
    // The names of the backpack's items in slot order, a stack's size after
    // its name ("QARROW x12"), for the log; "nothing" when it is empty.
    CString DescribeBackpack() const;

    // Indexed by slot; null for an empty slot.
    CItem* m_items[NUM_SLOTS];
    BYTE m_selectedWeapon;
    SHORT m_selectedWeaponAbility;
    // The creature whose items these are; set when its items are read.
    CGameSprite* m_pOwner;
};
