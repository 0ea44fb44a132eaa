// Wearing a creature's items: the worn slots, the selected weapon and the
// launcher its ability needs.
#include "creatures/GameSprite.h"
#include "creatures/Item.h"

namespace {

typedef CGameSpriteEquipment E;

// The worn slots in the order they are put on and taken off.
const SHORT WORN_ORDER[] = {E::SLOT_HELMET, E::SLOT_ARMOR,      E::SLOT_SHIELD, E::SLOT_GAUNTLETS, E::SLOT_RING_LEFT,
                            E::SLOT_RING_RIGHT, E::SLOT_AMULET, E::SLOT_BELT,   E::SLOT_BOOTS,     E::SLOT_CLOAK};

// The launcher category each launcher kind of a ranged ability needs.
WORD LauncherType(WORD nKind) {
    // Kinds other than 1 to 3 give 0, which GetLauncher takes as no launcher needed.
    switch (nKind) {
        case 1:
            return CItem::TYPE_BOW;
        case 2:
            return CItem::TYPE_CROSSBOW;
        case 3:
            return CItem::TYPE_SLING;
        default:
            return 0;
    }
}

// True for the ammunition and weapon slots alone; UnequipItem uses it to turn away the fist, the
// backpack and other slots.
BOOL IsSelectableAmmoOrWeapon(SHORT nSlot) {
    return (nSlot >= E::SLOT_AMMO && nSlot < E::SLOT_AMMO + E::NUM_AMMO_SLOTS) ||
           (nSlot >= E::SLOT_WEAPON && nSlot < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS);
}

}  // namespace

// Looks through the weapon slots in order and returns the first item of the launcher category the
// ability asks for. With a null result nSlot is 0, which is also a valid slot number, so callers
// must test the pointer and not the slot.
CItem* CGameSprite::GetLauncher(const CItemAbility* pAbility, SHORT& nSlot) {
    nSlot = 0;
    if (pAbility == nullptr || pAbility->GetType() != CItem::ABILITY_RANGED) return nullptr;
    const WORD nType = LauncherType(pAbility->GetLauncherKind());
    if (nType == 0) return nullptr;
    for (SHORT i = 0; i < E::NUM_WEAPON_SLOTS; i++) {
        CItem* pItem = m_equipment.m_items[E::SLOT_WEAPON + i];
        if (pItem != nullptr && pItem->GetItemType() == nType) {
            nSlot = static_cast<SHORT>(E::SLOT_WEAPON + i);
            return pItem;
        }
    }
    return nullptr;
}

// Answers for the weapon and ability selected at the moment of the call. Code that changes the
// selection must therefore call this before the change to reach the old launcher, and again
// afterwards for the new one.
CItem* CGameSprite::GetSelectedLauncher(SHORT& nSlot) {
    nSlot = 0;
    // The remainder keeps the index inside the item array whatever the selection byte holds.
    const CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
    CItemAbility cAbility;
    if (pWeapon == nullptr || !pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility)) return nullptr;
    return GetLauncher(&cAbility, nSlot);
}

// The fullest ammunition slot the launcher shoots from, -1 when none;
// SelectAmmunitionForLauncher makes it the selected weapon.
SHORT CGameSprite::FindAmmunitionFor(const CItem* pLauncher) const {
    if (pLauncher == nullptr) return -1;
    const WORD nType = pLauncher->GetItemType();
    SHORT nBest = -1;
    WORD nBestCount = 0;
    for (SHORT i = 0; i < E::NUM_AMMO_SLOTS; i++) {
        const SHORT nSlot = static_cast<SHORT>(E::SLOT_AMMO + i);
        const CItem* pAmmo = m_equipment.m_items[nSlot];
        CItemAbility cAbility;
        // Ability 0 decides whether the ammunition fits: it must be ranged and name the same
        // launcher category.
        if (pAmmo == nullptr || !pAmmo->GetAbility(0, cAbility) || cAbility.GetType() != CItem::ABILITY_RANGED ||
            LauncherType(cAbility.GetLauncherKind()) != nType) {
            continue;
        }
        const WORD nCount = pAmmo->GetKnownUsageCount(0);
        // The first match is taken even with a count of 0, and later ones must hold more. Counts
        // of 20, 40 and 40 choose the second slot, as a tie keeps the earlier one.
        if (nBest == -1 || nCount > nBestCount) {
            nBest = nSlot;
            nBestCount = nCount;
        }
    }
    return nBest;
}

// Swaps the selection in three steps: the old weapon and its launcher come off, the selection
// changes, then the new launcher and ammunition go on. A null launcher changes nothing.
void CGameSprite::SelectAmmunitionForLauncher(CItem* pLauncher) {
    if (pLauncher == nullptr) return;
    const SHORT nBest = FindAmmunitionFor(pLauncher);
    SHORT nLauncherSlot = 0;
    if (CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS]) {
        pWeapon->Unequip(this, m_equipment.m_selectedWeapon, FALSE, FALSE);
        // The selection fields still name the old weapon here, so this finds the launcher that
        // goes with it.
        if (CItem* pOld = GetSelectedLauncher(nLauncherSlot)) pOld->Unequip(this, nLauncherSlot, FALSE, FALSE);
    }
    // Without fitting ammunition the creature falls back to its fist.
    m_equipment.m_selectedWeapon = static_cast<BYTE>(nBest != -1 ? nBest : E::SLOT_FIST);
    m_equipment.m_selectedWeaponAbility = 0;
    if (CItem* pUsed = GetSelectedLauncher(nLauncherSlot)) pUsed->Equip(this, nLauncherSlot, FALSE);
    // No remainder is needed, since the selection was just set to an ammunition slot or the fist.
    if (CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon]) {
        pWeapon->Equip(this, m_equipment.m_selectedWeapon, FALSE);
    }
}

void CGameSprite::ClearEffectsAndReequip() {
    m_timedEffects.ClearAll();
    // The worn items and the selection stay in their slots, so EquipAll puts the same set on
    // again.
    UnequipAll(FALSE);
    EquipAll();
}

// Puts on the worn items, then the selected weapon, then the launcher its ability needs.
// UnequipAll walks the same items in the same order, so a change to one belongs in the other as
// well.
void CGameSprite::EquipAll() {
    for (SHORT nSlot : WORN_ORDER) {
        if (CItem* pItem = m_equipment.m_items[nSlot]) pItem->Equip(this, nSlot, FALSE);
    }
    const SHORT nSelected = m_equipment.m_selectedWeapon;
    CItem* pWeapon = m_equipment.m_items[nSelected % E::NUM_SLOTS];
    if (pWeapon == nullptr) return;
    pWeapon->Equip(this, nSelected, FALSE);
    SHORT nLauncherSlot = 0;
    if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Equip(this, nLauncherSlot, FALSE);
}

void CGameSprite::UnequipAll(BOOL bProcessNow) {
    for (SHORT nSlot : WORN_ORDER) {
        if (CItem* pItem = m_equipment.m_items[nSlot]) pItem->Unequip(this, nSlot, bProcessNow, FALSE);
    }
    const SHORT nSelected = m_equipment.m_selectedWeapon;
    CItem* pWeapon = m_equipment.m_items[nSelected % E::NUM_SLOTS];
    if (pWeapon == nullptr) return;
    pWeapon->Unequip(this, nSelected, bProcessNow, FALSE);
    SHORT nLauncherSlot = 0;
    if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) {
        pLauncher->Unequip(this, nLauncherSlot, bProcessNow, FALSE);
    }
}

// Handles worn slots alone; weapon and ammunition slots are ignored here.
void CGameSprite::EquipItem(SHORT nSlot) {
    if (nSlot < 0 || nSlot >= E::NUM_WORN_SLOTS) return;
    if (CItem* pItem = m_equipment.m_items[nSlot]) pItem->Equip(this, nSlot, FALSE);
}

// A worn item comes off unconditionally, but a weapon or ammunition does so only while it is the
// selected one, since the others are not equipped. The selection itself is left as it is.
void CGameSprite::UnequipItem(SHORT nSlot) {
    if (nSlot >= 0 && nSlot < E::NUM_WORN_SLOTS) {
        if (CItem* pItem = m_equipment.m_items[nSlot]) pItem->Unequip(this, nSlot, TRUE, FALSE);
        return;
    }
    if (!IsSelectableAmmoOrWeapon(nSlot) || nSlot != m_equipment.m_selectedWeapon) return;
    CItem* pItem = m_equipment.m_items[nSlot];
    if (pItem == nullptr) return;
    pItem->Unequip(this, nSlot, TRUE, FALSE);
    SHORT nLauncherSlot = 0;
    // The launcher is equipped on behalf of the selected weapon, so it comes off together with it.
    if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Unequip(this, nLauncherSlot, TRUE, FALSE);
}
