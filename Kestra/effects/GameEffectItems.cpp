// Effects on what a creature carries: items and item types it may not
// equip or that carry an effect, and taking every cursed item off it.
#include "KestraResTypes.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "effects/EffectStates.h"
#include "effects/GameEffectClasses.h"
#include "effects/Immunities.h"
#include "effects/ResHandleEFF.h"
#include "messages/MessageSetInventory.h"
#include "rules/DerivedStats.h"
#include "screens/ButtonData.h"

namespace {

constexpr DWORD ITEM_CURSED = 0x10;
constexpr SHORT LAST_SLOT = 38;

// The file handle is released before returning, so the restriction records built below hold just
// the effect pointer.
CGameEffect* EffectOfFile(const CResRef& cName) {
    CResHandleEFF cFile;
    cFile.CResHandleEFFFromResRef(cName);
    CGameEffect* p = cFile.GetEffect();
    cFile.Release();
    return p;
}

}  // namespace

// Parameter 2 picks the list: 0 adds to the first, any other value to the third. The effect does
// not mark itself done.
BOOL CGameEffectRestrictItem::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& d = pSprite->m_derivedStats;
    (m_dwFlags == 0 ? d.m_cItemRestrictions : d.m_cItemRestrictions3)
        .AddTail(new CItemRestriction{m_res, m_effectAmount, nullptr});
    return TRUE;
}

BOOL CGameEffectRestrictItemType::ApplyEffect(CGameSprite* pSprite) {
    CDerivedStats& d = pSprite->m_derivedStats;
    (m_dwFlags == 0 ? d.m_cItemTypeRestrictions : d.m_cItemTypeRestrictions3)
        .AddTail(new CItemTypeRestriction{m_dwFlags, m_effectAmount, nullptr});
    return TRUE;
}

// The first resource names the item and the second the effect file; the record's amount is a fixed
// -1, so parameter 1 plays no part.
BOOL CGameEffectApplyEffectWithItem::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cItemRestrictionsWithEffect.AddTail(
        new CItemRestriction{m_res, -1, EffectOfFile(m_res2)});
    return TRUE;
}

// The item type comes from parameter 2, which leaves the first resource to name the effect file.
BOOL CGameEffectApplyEffectWithItemType::ApplyEffect(CGameSprite* pSprite) {
    pSprite->m_derivedStats.m_cItemTypeRestrictionsWithEffect.AddTail(
        new CItemTypeRestriction{m_dwFlags, m_effectAmount, EffectOfFile(m_res)});
    return TRUE;
}

// A cursed item goes to the pack, a party member's backpack or any other
// creature's general slots, or, with no room there, to the ground.
BOOL CGameEffectRemoveCurse::ApplyEffect(CGameSprite* pSprite) {
    CGameSpriteEquipment& e = pSprite->m_equipment;
    // Weapon, ability and launcher slot are read before anything is unequipped, so the loop keeps
    // comparing against the choice that stood at the start.
    const SHORT nWeapon = e.m_selectedWeapon;
    const SHORT nAbility = e.m_selectedWeaponAbility;
    const SHORT nLauncher = pSprite->GetLauncherSlot(nWeapon, nAbility);
    const BOOL bMember = EffectStates::InParty(pSprite);
    const SHORT nFirst = bMember ? CGameSpriteEquipment::SLOT_BACKPACK : CGameSpriteEquipment::SLOT_MISC;
    const SHORT nLast = bMember ? CGameSpriteEquipment::SLOT_BACKPACK + CGameSpriteEquipment::NUM_BACKPACK_SLOTS - 1
                                : CGameSpriteEquipment::SLOT_CREATED_WEAPON;
    BOOL bWeaponRemoved = FALSE;
    for (SHORT i = 0; i <= LAST_SLOT; i++) {
        CItem* pItem = e.m_items[i];
        if (pItem == nullptr || (pItem->GetFlags() & ITEM_CURSED) == 0) continue;
        // Worn slots are always unequipped, other slots only when they hold the weapon or launcher
        // in use; an item merely carried is just moved.
        if (i < CGameSpriteEquipment::NUM_WORN_SLOTS) {
            pSprite->UnequipItem(i);
        } else if (i == nWeapon) {
            pSprite->UnequipItem(i);
            bWeaponRemoved = TRUE;
            CButtonData cButton;
            cButton.m_abilityRef.m_kind = CButtonAbility::KIND_ITEM;
            cButton.m_abilityRef.m_slot = nWeapon;
            cButton.m_abilityRef.m_abilityIndex = nAbility;
            pSprite->AdjustQuickSlotCount(cButton, 0, TRUE);
        } else if (i == nLauncher) {
            pSprite->UnequipItem(i);
            bWeaponRemoved = TRUE;
        }
        // Emptied after unequipping but before the search, so an item already inside the searched
        // range finds at least its own slot free and is not dropped.
        e.m_items[i] = nullptr;
        SHORT nFree = -1;
        for (SHORT j = nFirst; j <= nLast && nFree == -1; j++) {
            if (e.m_items[j] == nullptr) nFree = j;
        }
        if (nFree != -1) {
            e.m_items[nFree] = pItem;
        } else {
            pSprite->PlaceItemInGroundPile(pItem);
        }
    }
    // Left until the loop is over, so a new weapon is chosen once, with no cursed item still
    // waiting in a later slot.
    if (bWeaponRemoved) pSprite->EquipMostDamagingMelee();
    // Posted even if nothing was moved, and last, so that it follows every change made above.
    CMessageSetInventory::PostFrom(pSprite);
    m_done = TRUE;
    return TRUE;
}
