// Which slot and ability the creature fights with: the selection with its
// launcher and ammunition, the fallbacks to the previous weapon and the
// fist, the most damaging melee weapon, ranged weapons, and what happens
// when an ability's charges are used up.
#include <atomic>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptState.h"
#include "messages/MessageSetInventory.h"
#include "messages/MessageSpriteState.h"
#include "screens/KestraScreenDoor.h"
#include "script/AIObjectAccess.h"
#include "script/AITrigger.h"
#include "messages/MessageHandler.h"

namespace {

typedef CGameSpriteEquipment E;

constexpr BYTE ABILITY_MELEE = 1;
constexpr DWORD ITEM_NOT_REMOVABLE = 0x10;
constexpr WORD FEEDBACK_CURSED_WEAPON = 12;
constexpr DWORD STATE_DEAD = 0x800;
constexpr SHORT SLOT_MAGIC_WEAPON = 34;
constexpr SHORT TRIGGER_ITEM_USED_UP = 9;
constexpr WORD DEPLETE_VANISHES = 1;
constexpr WORD DEPLETE_USED_UP_ITEM = 2;
constexpr WORD COUNT_UNSET = 0xFFFF;
constexpr char SOUND_ITEM_GONE[] = "EFF_M02";

using MessagePosting::Post;

}  // namespace

// Puts on the item in nSlot together with its launcher. FALSE means nothing was equipped, and the
// caller picks a fallback. With bRecursed set, a nested selection has already done the whole job
// and the caller must stop.
BOOL CGameSprite::EquipWeaponChoice(BYTE nSlot, BYTE nAbility, BOOL bCheckRemovable, BOOL& bRecursed) {
    bRecursed = FALSE;
    // Slots come from actions and messages too: only the item slots name one.
    if (nSlot >= E::NUM_SLOTS) return FALSE;
    CItem* pNew = m_equipment.m_items[nSlot];
    CItemAbility cAbility;
    if (pNew == nullptr || !pNew->GetAbility(nAbility, cAbility)) return FALSE;
    // A launcher is never wielded by itself: the first quiver item that fits it becomes the
    // selected weapon, and with none the choice fails.
    if (cAbility.GetType() == CItem::ABILITY_LAUNCHER) {
        for (SHORT nQuiver = E::SLOT_AMMO; nQuiver < E::SLOT_AMMO + E::NUM_AMMO_SLOTS; nQuiver++) {
            const CItem* pAmmo = m_equipment.m_items[nQuiver];
            if (pAmmo == nullptr) continue;
            for (BYTE n = 0; n < 3; n++) {
                CItemAbility cAmmo;
                if (!pAmmo->GetAbility(n, cAmmo) || cAmmo.GetType() == CItem::ABILITY_LAUNCHER) continue;
                if (!CheckLauncher(&cAmmo, pNew)) continue;
                bRecursed = TRUE;
                // The ammunition's ability is not a launcher, so the nested call skips this branch
                // and equips the pair through the code below.
                SelectWeaponAbility(static_cast<BYTE>(nQuiver), n, bCheckRemovable, TRUE);
                return TRUE;
            }
        }
        return FALSE;
    }
    // This stands before the first Equip, so a refused weapon leaves nothing to take off again.
    if (!CheckLauncher(&cAbility, nullptr)) return FALSE;
    SHORT nLauncherSlot = 0;
    if (CItem* pLauncher = GetLauncher(&cAbility, nLauncherSlot)) pLauncher->Equip(this, nLauncherSlot, FALSE);
    pNew->Equip(this, nSlot, FALSE);
    return TRUE;
}

// Takes off the old weapon, records the new selection and tries to equip it. On failure it calls
// itself for the previous weapon or the fist, and the innermost call that settles on a weapon
// sends the messages.
void CGameSprite::SelectWeaponAbility(BYTE nSlot, BYTE nAbility, BOOL bCheckRemovable, BOOL bAllowRevert) {
    const BYTE nOldSlot = m_equipment.m_selectedWeapon;
    const BYTE nOldAbility = static_cast<BYTE>(m_equipment.m_selectedWeaponAbility);
    if (CItem* pOld = nOldSlot < E::NUM_SLOTS ? m_equipment.m_items[nOldSlot] : nullptr) {
        if ((pOld->GetFlags() & ITEM_NOT_REMOVABLE) != 0 && bCheckRemovable) {
            FeedBack(FEEDBACK_CURSED_WEAPON, 0, 0, 0, -1, 0);
            // Nothing has been touched yet, so a refused change leaves weapon, launcher and
            // selection as they were.
            return;
        }
        SHORT nLauncherSlot = 0;
        // The launcher is looked up through the current selection, so this has to come before the
        // new slot is stored.
        if (CItem* pLauncher = GetSelectedLauncher(nLauncherSlot)) pLauncher->Unequip(this, nLauncherSlot, FALSE, FALSE);
        pOld->Unequip(this, nOldSlot, FALSE, FALSE);
    }
    m_equipment.m_selectedWeapon = nSlot;
    m_equipment.m_selectedWeaponAbility = nAbility;
    m_currentItemSlot = nSlot;
    m_currentItemAbility = nAbility;

    BOOL bRecursed = FALSE;
    if (EquipWeaponChoice(nSlot, nAbility, bCheckRemovable, bRecursed)) {
        // The nested call has already posted the inventory and the sequence, which would otherwise
        // go out twice.
        if (bRecursed) return;
    } else if (bAllowRevert) {
        // Reverting is switched off for this call, or two unusable slots would hand the choice
        // back and forth without end.
        SelectWeaponAbility(nOldSlot, nOldAbility, bCheckRemovable, FALSE);
        return;
    } else if (nOldSlot != E::SLOT_FIST) {
        // Suppose slots X and Y and the fist all fail, with Y the old weapon and reverting
        // allowed. The calls go X, Y, fist, then Y again, this time with the fist as the old slot,
        // and that ends in the bare hands below.
        SelectWeaponAbility(static_cast<BYTE>(E::SLOT_FIST), 0, bCheckRemovable, TRUE);
        return;
    } else {
        // A creature without a fist item fights with its bare hands: the
        // attack has a built-in fist for it.
        static std::atomic<bool> s_bLogged{false};
        // The exchange lets one caller log, once per run, even if several threads get here
        // together.
        if (!s_bLogged.exchange(true)) PlatformLog("Failed equiping Weapon::Fist");
        // The selection still names the slot that just failed, so it is set to the fist by hand.
        m_equipment.m_selectedWeapon = static_cast<BYTE>(E::SLOT_FIST);
        m_equipment.m_selectedWeaponAbility = 0;
        m_currentItemSlot = m_equipment.m_selectedWeapon;
        m_currentItemAbility = 0;
    }
    // The other players see the new weapon with the inventory.
    CMessageSetInventory::PostFrom(this);
    // Either state word can mark the creature dead, and a dead one must not be put into the ready
    // stance.
    const BOOL bDead = ((GetBaseState() | m_derivedStats.m_generalState) & STATE_DEAD) != 0;
    if (!bDead) Post(new CMessageSetSequence(m_id, m_id, SEQ_READY));
}

// Ranks each melee ability in the weapon slots by its highest roll, dice times sides plus bonus:
// 2d4+1 scores 9 and beats 1d8 with 8. An occupied magic weapon slot stops the search with an
// error and the selection stays.
SHORT CGameSprite::EquipMostDamagingMelee() {
    if (m_equipment.m_items[SLOT_MAGIC_WEAPON] != nullptr) return ACTION_ERROR;
    SHORT nBest = 0;
    SHORT nSlot = -1;
    SHORT nAbility = 0;
    for (SHORT s = E::SLOT_WEAPON; s < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS; s++) {
        const CItem* pItem = m_equipment.m_items[s];
        if (pItem == nullptr) continue;
        const LONG nCount = pItem->GetAbilityCount();
        // The index is later cast to a BYTE, so abilities from 256 on are left out.
        for (LONG n = 0; n < nCount && n < 256; n++) {
            CItemAbility cAbility;
            if (!pItem->GetAbility(n, cAbility) || cAbility.GetType() != ABILITY_MELEE) continue;
            const SHORT v = static_cast<SHORT>(cAbility.GetDiceCount() * cAbility.GetDiceSides() +
                                               cAbility.GetDamageBonus());
            // On a tie the later slot or ability wins. A weapon whose best roll is below 0 is
            // never picked.
            if (v >= nBest) {
                nBest = v;
                nSlot = s;
                nAbility = static_cast<SHORT>(n);
            }
        }
    }
    if (nSlot == -1) {
        SelectWeaponAbility(static_cast<BYTE>(E::SLOT_FIST), 0, TRUE, TRUE);
    } else {
        // The removable check stays on, so a cursed weapon may stay in hand although ACTION_DONE
        // is returned.
        SelectWeaponAbility(static_cast<BYTE>(nSlot), static_cast<BYTE>(nAbility), TRUE, TRUE);
    }
    return ACTION_DONE;
}

SHORT CGameSprite::EquipRangedWeapon() {
    if (m_equipment.m_items[SLOT_MAGIC_WEAPON] != nullptr) return ACTION_ERROR;
    CVntGame* pGame = Game();
    // A creature with a portrait number keeps a ranged weapon it already holds; others go through
    // the search again.
    if (pGame != nullptr && pGame->GetCharacterPortraitNum(m_id) != -1) {
        const CItem* pWeapon = m_equipment.m_items[m_equipment.m_selectedWeapon % E::NUM_SLOTS];
        CItemAbility cAbility;
        if (pWeapon != nullptr && pWeapon->GetAbility(m_equipment.m_selectedWeaponAbility, cAbility) &&
            cAbility.GetType() == CItem::ABILITY_RANGED) {
            return ACTION_DONE;
        }
    }
    // Quiver slots come before weapon slots, so ammunition with a fitting launcher is preferred to
    // a ranged item in a weapon slot. The first match wins without comparing damage.
    const SHORT aFirst[2] = {E::SLOT_AMMO, E::SLOT_WEAPON};
    const SHORT aCount[2] = {E::NUM_AMMO_SLOTS, E::NUM_WEAPON_SLOTS};
    for (int k = 0; k < 2; k++) {
        for (SHORT s = aFirst[k]; s < aFirst[k] + aCount[k]; s++) {
            const CItem* pItem = m_equipment.m_items[s];
            CItemAbility cAbility;
            if (pItem == nullptr || !pItem->GetAbility(0, cAbility) || cAbility.GetType() != CItem::ABILITY_RANGED ||
                !CheckLauncher(&cAbility, nullptr)) {
                continue;
            }
            SelectWeaponAbility(static_cast<BYTE>(s), 0, TRUE, TRUE);
            return ACTION_DONE;
        }
    }
    // The magic weapon slot was found empty above, so this call cannot end in its error.
    EquipMostDamagingMelee();
    return ACTION_DONE;
}

// Picks the largest stack in the quiver that this launcher fires, and on a tie the earlier slot. A
// null launcher matches nothing and leads to the melee choice.
SHORT CGameSprite::EquipAmmunitionForLauncher(CItem* pLauncher) {
    SHORT nBest = -1;
    WORD nBestCount = 0;
    for (SHORT s = E::SLOT_AMMO; s < E::SLOT_AMMO + E::NUM_AMMO_SLOTS; s++) {
        const CItem* pAmmo = m_equipment.m_items[s];
        CItemAbility cAbility;
        if (pAmmo == nullptr || !pAmmo->GetAbility(0, cAbility) || cAbility.GetType() != CItem::ABILITY_RANGED) {
            continue;
        }
        SHORT nLauncherSlot = 0;
        if (pLauncher == nullptr || GetLauncher(&cAbility, nLauncherSlot) != pLauncher) continue;
        const WORD nCount = pAmmo->GetUsageCount(0);
        // The best count starts at 0, so a stack with count 0 is never chosen.
        if (nCount > nBestCount) {
            nBest = s;
            nBestCount = nCount;
        }
    }
    if (nBest == -1) {
        EquipMostDamagingMelee();
        return ACTION_DONE;
    }
    SelectWeaponAbility(static_cast<BYTE>(nBest), 0, TRUE, TRUE);
    // The launcher's quick-weapon button shows the ammunition it now fires.
    for (SHORT s = E::SLOT_WEAPON; s < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS; s++) {
        if (m_equipment.m_items[s] != pLauncher) continue;
        CButtonData cButton;
        if (!GetFirstItemAbilityButton(nBest, LOCATION_WEAPON, -1, cButton)) continue;
        // Buttons count from 0: the second weapon slot belongs to button 1.
        SetQuickWeaponButton(static_cast<SHORT>(s - E::SLOT_WEAPON), cButton);
        AdjustQuickSlotCount(CButtonData(), 0, FALSE);
        return ACTION_DONE;
    }
    return ACTION_DONE;
}

// Takes no charge away itself; it looks at the count and deals with an ability that has run out.
// TRUE means used up or not there at all, with the trigger posted, and FALSE means the item can be
// used again.
BOOL CGameSprite::UseItemCharge(SHORT nSlot, SHORT nAbility) {
    CKestraScreenDoor* pScreen =
        g_pKestraTalvik != nullptr ? dynamic_cast<CKestraScreenDoor*>(g_pKestraTalvik->GetActiveScreen()) : nullptr;
    if (pScreen != nullptr) pScreen->OnInventoryChanged(m_id);
    CItem* pItem = nSlot >= 0 && nSlot < E::NUM_SLOTS ? m_equipment.m_items[nSlot] : nullptr;
    CItemAbility cAbility;
    if (pItem == nullptr || nAbility < 0 || !pItem->GetAbility(nAbility, cAbility)) {
        CAITrigger cTrigger(TRIGGER_ITEM_USED_UP, 0);
        if (pItem != nullptr) cTrigger.m_sParam1 = pItem->GetResRef().GetResRefString();
        Post(new CMessageAddTrigger(m_id, m_id, cTrigger));
        return TRUE;
    }
    const SHORT nSelected = m_equipment.m_selectedWeapon;
    // Read now because the selection may change to the fist below, and the launcher of the spent
    // ammunition could no longer be found from it.
    const SHORT nLauncherSlot = GetLauncherSlot(nSelected, m_equipment.m_selectedWeaponAbility);
    // An item has three usage counters, so abilities from the third on share the last: ability 5
    // uses counter 2.
    const int nCounter = nAbility < 3 ? nAbility : 2;
    // An unset counter on an item that vanishes is taken as spent, so the item goes now.
    if (pItem->GetUsageCount(nCounter) == COUNT_UNSET && cAbility.GetCharges() > 0 &&
        cAbility.GetDepletion() == DEPLETE_VANISHES) {
        pItem->SetUsageCount(nCounter, 0);
    }
    // An ability with 0 charges has no limit and never runs out.
    if (pItem->GetUsageCount(nCounter) != 0 || cAbility.GetCharges() == 0) return FALSE;

    const WORD nDepletion = cAbility.GetDepletion();
    // Kept for the trigger at the end, when pItem may already be deleted.
    CResRef cName = pItem->GetResRef();
    if (nDepletion == DEPLETE_VANISHES || nDepletion == DEPLETE_USED_UP_ITEM) {
        if (nDepletion == DEPLETE_VANISHES && pItem->GetMaxStackable() <= 1) PlaySoundForAll(CResRef(SOUND_ITEM_GONE));
        if (nSlot == nSelected) {
            // The removable check is off, since even a cursed item has to leave the hand once it
            // is spent.
            SelectWeaponAbility(static_cast<BYTE>(E::SLOT_FIST), 0, FALSE, TRUE);
        } else {
            UnequipItem(nSlot);
        }
        if (nDepletion == DEPLETE_VANISHES) {
            // Cleared only after the item was taken off, because unequipping finds it through this
            // slot. It must also be empty before the search for a replacement, or the spent item
            // could be chosen again.
            m_equipment.m_items[nSlot] = nullptr;
            // This runs on the update thread while a frame may still draw the
            // item or its button: it goes with the next frame's disposal.
            CVntGame* pGame = Game();
            if (pGame != nullptr) {
                pGame->AddDisposableItem(pItem);
            } else {
                delete pItem;
            }
        } else {
            // The same object stays in its slot and turns into its used-up form, so the trigger
            // then carries the new name.
            pItem->SetResRef(pItem->GetUsedUpItem(), TRUE);
            cName = pItem->GetResRef();
        }
        if (nSlot == nSelected) {
            // Spent ammunition is replaced from the quiver for the same launcher; a weapon without
            // a launcher gives way to the best melee weapon.
            if (nLauncherSlot == -1) {
                EquipMostDamagingMelee();
            } else {
                EquipAmmunitionForLauncher(m_equipment.m_items[nLauncherSlot]);
            }
        }
    }
    CAITrigger cTrigger(TRIGGER_ITEM_USED_UP, 0);
    cTrigger.m_sParam1 = cName.GetResRefString();
    Post(new CMessageAddTrigger(m_id, m_id, cTrigger));
    return TRUE;
}
