// Choosing the weapon in hand, as far as the quick weapons need it: the
// cursed-weapon refusal, its feedback and the message to the other players
// come with the creature's actions.
#include "creatures/GameSprite.h"
#include "creatures/Item.h"

namespace {
typedef CGameSpriteEquipment E;
}  // namespace

// The old weapon comes off before the new slot is settled. The choice falls in order: the slot
// asked for, the previous slot when bFallBack is set, then the fist with ability 0.
void CGameSprite::SelectWeaponAbility(BYTE nSlot, BYTE nAbility, BOOL /*bRefuseCursed*/, BOOL bFallBack) {
    const BYTE nOldSlot = m_equipment.m_selectedWeapon;
    const SHORT nOldAbility = m_equipment.m_selectedWeaponAbility;
    SHORT nLauncherSlot = 0;
    if (CItem* pOld = m_equipment.m_items[nOldSlot % E::NUM_SLOTS]) {
        pOld->Unequip(this, nOldSlot, FALSE, FALSE);
        // The call names no slot, so it has to run while the selection still points at the old
        // weapon; the same call further down finds the new one's launcher.
        if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Unequip(this, nLauncherSlot, FALSE, FALSE);
    }
    CItemAbility cAbility;
    // A slot number past the item slots counts as an empty slot and takes the fallback path.
    const CItem* pNew = nSlot < E::NUM_SLOTS ? m_equipment.m_items[nSlot] : nullptr;
    if (pNew != nullptr && pNew->GetAbility(nAbility, cAbility)) {
        m_equipment.m_selectedWeapon = nSlot;
        m_equipment.m_selectedWeaponAbility = nAbility;
    } else if (bFallBack && m_equipment.m_items[nOldSlot % E::NUM_SLOTS] != nullptr) {
        m_equipment.m_selectedWeapon = nOldSlot;
        m_equipment.m_selectedWeaponAbility = nOldAbility;
    } else {
        m_equipment.m_selectedWeapon = static_cast<BYTE>(E::SLOT_FIST);
        m_equipment.m_selectedWeaponAbility = 0;
    }
    m_currentItemSlot = m_equipment.m_selectedWeapon;
    m_currentItemAbility = static_cast<BYTE>(m_equipment.m_selectedWeaponAbility);
    // With no fist item the selection still names the fist slot, and nothing is equipped.
    if (CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS]) {
        pWeapon->Equip(this, m_equipment.m_selectedWeapon, FALSE);
        if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Equip(this, nLauncherSlot, FALSE);
    }
}
