// Equipment slots and usability: which items each of a party member's slots
// takes, whether the member may use an item (alignment, race, kit, the
// minimums of "ItemAbil", class), and the equipment move with its equipping,
// unequipping and quick-weapon upkeep.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"
#include "screens/ButtonData.h"

namespace {

// Short name for the class whose slot numbers and slot counts are used throughout the rules below.
typedef CGameSpriteEquipment E;
// Header flags the equipment rules read.
constexpr DWORD ITEM_FLAGS_REMOVABLE = 0x4;
// Tested on an item already in a slot, where it blocks the removal, and on one being put in, where
// it only reports the curse.
constexpr DWORD ITEM_FLAGS_CURSED = 0x10;

// Compares against a list written out at the call; the numbers are item categories as GetItemType
// returns them.
BOOL HasCategory(WORD nCategory, std::initializer_list<WORD> aCategories) {
    for (WORD n : aCategories) {
        if (n == nCategory) return TRUE;
    }
    return FALSE;
}

// Null counts as not two-handed, so an empty slot can be passed straight in.
BOOL IsTwoHanded(const CItem* p) { return p != nullptr && (p->GetFlags() & CItem::ITEM_FLAGS_TWOHANDED) != 0; }
BOOL IsLauncher(WORD n) { return n == CItem::TYPE_BOW || n == CItem::TYPE_SLING || n == CItem::TYPE_CROSSBOW; }

// Alignment codes (law nibble high, good nibble low) and race numbers each
// usability bit forbids.
struct SForbidden {
    // The bit of an item's usability mask that turns this row on.
    DWORD nBit;
    // The codes refused while the bit is set. A row with fewer than three codes repeats one,
    // because Matches compares all three places.
    BYTE a[3];
};
// Bit 0x1 lists 49, 50 and 51, which are 0x31 to 0x33: one high nibble with each low nibble. Bit
// 0x2 lists 0x13, 0x23 and 0x33: one low nibble with each high one. A member of alignment 0x11
// (17) is thus refused by bit 0x4 and by bit 0x10.
const SForbidden ALIGNMENT_BITS[] = {{0x1, {49, 50, 51}},  {0x2, {19, 35, 51}},  {0x4, {17, 33, 49}},
                                     {0x8, {18, 34, 50}},  {0x10, {17, 18, 19}}, {0x20, {33, 34, 35}}};
const SForbidden RACE_BITS[] = {{0x800000, {2, 2, 2}},  {0x1000000, {4, 4, 4}},  {0x2000000, {3, 3, 3}},
                                {0x4000000, {5, 5, 5}}, {0x8000000, {1, 1, 1}}, {0x10000000, {6, 6, 6}}};

BOOL Matches(const SForbidden& c, BYTE n) { return c.a[0] == n || c.a[1] == n || c.a[2] == n; }

// The slot table. bSwap gives the equipment move's form; the slot test
// differs in quick items (no category 8), the shield (slot 34 not looked
// at) and launchers (no second-launcher test).
LONG SlotRefusal(CGameSprite* pSprite, SHORT nSlot, const CItem* pCursor, BOOL bSwap) {
    // Stands before the test for an empty cursor, so the fist slot refuses even a move that puts
    // nothing in.
    if (nSlot == E::SLOT_FIST) return CVntGame::STRREF_ITEM_WRONG_SLOT;
    // An empty cursor means taking out, which no rule of this table forbids; the lines below may
    // then read the item freely.
    if (pCursor == nullptr) return -1;
    CItem* const* aItems = pSprite->m_equipment.m_items;
    const WORD nCategory = pCursor->GetItemType();
    // The slot number itself is the index, so the nine categories must stay in slot order. The
    // last two entries are equal because both ring slots take category 10.
    static const WORD WORN[] = {1, 2, 3, 4, 32, 6, 7, 10, 10};
    if (nSlot >= E::SLOT_AMULET && nSlot <= E::SLOT_RING_RIGHT) {
        return nCategory == WORN[nSlot] ? -1 : CVntGame::STRREF_ITEM_WRONG_SLOT;
    }
    if (nSlot == E::SLOT_SHIELD) {
        if (!HasCategory(nCategory, {41, 47, 49, 53})) return CVntGame::STRREF_ITEM_WRONG_SLOT;
        BOOL bTwoHanded = bSwap && IsTwoHanded(aItems[E::SLOT_CREATED_WEAPON]);
        // One two-handed item in any weapon slot is enough to refuse the shield, whether or not it
        // is the selected weapon.
        for (SHORT i = 0; i < E::NUM_WEAPON_SLOTS; i++) bTwoHanded |= IsTwoHanded(aItems[E::SLOT_WEAPON + i]);
        return bTwoHanded ? CVntGame::STRREF_SHIELD_WITH_TWOHANDED : -1;
    }
    if (nSlot >= E::SLOT_AMMO && nSlot < E::SLOT_AMMO + E::NUM_AMMO_SLOTS) {
        return HasCategory(nCategory, {5, 14, 31}) ? -1 : CVntGame::STRREF_ITEM_WRONG_SLOT;
    }
    if (nSlot >= E::SLOT_MISC && nSlot < E::SLOT_BACKPACK) {
        const BOOL bFits = bSwap ? HasCategory(nCategory, {0, 8, 9, 11, 35}) : HasCategory(nCategory, {0, 9, 11, 35});
        // Two items are barred by name although their category would fit, and an item without
        // abilities has nothing to use from a quick slot.
        if (!bFits || pCursor->IsNamed("SCRL75") || pCursor->IsNamed("MISC86") || pCursor->GetAbilityCount() == 0) {
            return CVntGame::STRREF_ITEM_WRONG_SLOT;
        }
        return -1;
    }
    if (nSlot >= E::SLOT_WEAPON && nSlot < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS) {
        const BOOL bWeapon = (nCategory >= 15 && nCategory <= 27) || HasCategory(nCategory, {29, 30, 44, 57});
        if (!bWeapon) return CVntGame::STRREF_ITEM_WRONG_SLOT;
        if (bSwap && IsLauncher(nCategory)) {
            for (SHORT i = E::SLOT_WEAPON; i < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS; i++) {
                // Only a launcher of the same category conflicts: a bow beside a sling passes. The
                // target slot is left out, so one bow can replace another.
                if (i != nSlot && aItems[i] != nullptr && aItems[i]->GetItemType() == nCategory) {
                    return CVntGame::STRREF_SECOND_LAUNCHER;
                }
            }
        }
        // The counterpart of the shield test above: whichever of the two comes second is refused.
        if (IsTwoHanded(pCursor) && aItems[E::SLOT_SHIELD] != nullptr) return CVntGame::STRREF_TWOHANDED_WITH_SHIELD;
        return -1;
    }
    // Slots that no branch above claims, the backpack among them, take any item.
    return -1;
}

// The quick-item ability test: a first ability that offers the item in its
// present state.
LONG QuickItemRefusal(const CItem* pCursor) {
    CItemAbility cAbility;
    // Only ability 0 is looked at; an item without one cannot go into a quick slot.
    if (!pCursor->GetAbility(0, cAbility)) return CVntGame::STRREF_QUICK_ITEM_NO_ABILITY;
    const BOOL bIdentified = (pCursor->m_flags & CItem::FLAG_IDENTIFIED) != 0;
    const BYTE nFlags = cAbility.GetIdentifyFlags();
    // Bit 0 asks for an identified item and bit 1 for an unidentified one. With flags 1 an
    // unidentified item is refused and an identified one passes; 0 lets both pass and 3 refuses
    // both.
    if ((!bIdentified && (nFlags & 0x1) != 0) || (bIdentified && (nFlags & 0x2) != 0)) {
        return CVntGame::STRREF_QUICK_ITEM_STATE;
    }
    return -1;
}

// The same range as the quick-item branch of SlotRefusal; the two have to change together.
BOOL IsQuickItemSlot(SHORT n) { return n >= E::SLOT_MISC && n < E::SLOT_BACKPACK; }

}  // namespace

// The class number is the index, from 0 to 18. Class 0 and numbers past the table give 0, which
// matches no mask, so this test never refuses them.
DWORD CVntGame::GetClassUsabilityBit(BYTE nClass) {
    static const DWORD BITS[] = {0,       0x40000, 0x800,   0x80,     0x400000, 0x40,   0x100000,
                                 0x2000,  0x4000,  0x20000, 0x10000,  0x40000000, 0x200000, 0x80000,
                                 0x100,   0x200,   0x1000,  0x8000,   0x400};
    return nClass < sizeof(BITS) / sizeof(BITS[0]) ? BITS[nClass] : 0;
}

BOOL CVntGame::CanClassUseItem(const CItem* pItem, BYTE nClass, BYTE nFirstPart, BYTE nSecondPart, BOOL bSecondActive,
                               LONG* pStrRef) {
    if (pItem == nullptr) return TRUE;
    const DWORD nMask = pItem->GetUsability();
    BOOL bRefused;
    // Equal parts mean a single class, and its own bit decides alone.
    if (nFirstPart == nSecondPart) {
        bRefused = (nMask & GetClassUsabilityBit(nClass)) != 0;
    } else {
        // The bit of the combined class always refuses; the bit of the first part refuses only
        // until the second is active. For class 7 with first part 2, a mask of 0x800 refuses the
        // item while bSecondActive is false and allows it once it is true.
        bRefused = (nMask & GetClassUsabilityBit(nClass)) != 0 ||
                   ((nMask & GetClassUsabilityBit(nFirstPart)) != 0 && !bSecondActive);
    }
    // The text is written on a refusal only, so a caller that reads it must set it to -1
    // beforehand.
    if (bRefused && pStrRef != nullptr) *pStrRef = STRREF_ITEM_NOT_USABLE;
    return !bRefused;
}

// The usability test on a member already held (steps after the share).
BOOL CVntGame::IsItemUsableBy(CGameSprite* pSprite, const CItem* pItem, LONG* pStrRef) {
    if (pItem == nullptr) return TRUE;
    const CAIObjectType& cType = *pSprite->GetAIType();
    const DWORD nMask = pItem->GetUsability();
    BOOL bUsable = TRUE;
    for (const SForbidden& c : ALIGNMENT_BITS) {
        if ((nMask & c.nBit) != 0 && Matches(c, cType.m_nAlign)) bUsable = FALSE;
    }
    for (const SForbidden& c : RACE_BITS) {
        if ((nMask & c.nBit) != 0 && Matches(c, cType.m_nRace)) bUsable = FALSE;
    }
    // One bit shared by the item's kit mask and the member's kit is enough to refuse.
    if (bUsable && (pItem->GetUsabilityBytes() & pSprite->GetKit()) != 0) bUsable = FALSE;
    // The minimums in an item's header count only for items listed in the table; for others they
    // are ignored.
    if (bUsable && IsInItemAbilTable(pItem->GetResRef())) {
        const CDerivedStats& s = pSprite->m_derivedStats;
        // A value equal to its minimum passes: with a minimum strength of 15, a member with 15 may
        // use the item and one with 14 may not.
        if (s.GetAverageLevel(cType.GetClass()) < pItem->GetMinLevel() || s.m_nSTR < pItem->GetMinStrength() ||
            s.m_nSTRExtra < pItem->GetMinStrengthBonus() || s.m_nINT < pItem->GetMinIntelligence() ||
            s.m_nDEX < pItem->GetMinDexterity() || s.m_nWIS < pItem->GetMinWisdom() ||
            s.m_nCON < pItem->GetMinConstitution() || s.m_nCHR < pItem->GetMinCharisma()) {
            bUsable = FALSE;
        }
    }
    if (bUsable) {
        BYTE nFirst = 0;
        BYTE nSecond = 0;
        cType.GetDualClasses(&nFirst, &nSecond);
        const BOOL bSecondActive = nFirst != nSecond && cType.HasActiveClass(nSecond, TRUE);
        // No text pointer is passed, as the line after this block sets the same text for every
        // kind of refusal.
        bUsable = CanClassUseItem(pItem, cType.GetClass(), nFirst, nSecond, bSecondActive, nullptr);
    }
    if (!bUsable && pStrRef != nullptr) *pStrRef = STRREF_ITEM_NOT_USABLE;
    return bUsable;
}

BOOL CVntGame::CanUseItem(SHORT nPortrait, const CItem* pItem, LONG* pStrRef, BOOL bAsynch) {
    if (pStrRef != nullptr) *pStrRef = -1;
    const LONG nId = GetPortraitCharacterId(nPortrait);
    const BYTE nThread = bAsynch ? CGameObjectArray::THREAD_ASYNCH : CGameObjectArray::THREAD_SYNCH;
    CGameObject* pObject = nullptr;
    // The index test comes first, so no share is asked for an empty portrait. When either way of
    // sharing fails there is nothing to release.
    if (nId == CGameObjectArray::INVALID_INDEX ||
        (bAsynch ? m_cObjectArray.GetShareWaiting(nId, nThread, &pObject)
                 : m_cObjectArray.GetShareForDrawing(nId, &pObject)) != CGameObjectArray::SUCCESS) {
        if (pStrRef != nullptr) *pStrRef = STRREF_ITEM_UNREACHABLE;
        return FALSE;
    }
    BOOL bUsable = FALSE;
    // The share can be of any object, so its type is tested before the cast.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        bUsable = IsItemUsableBy(static_cast<CGameSprite*>(pObject), pItem, pStrRef);
    } else if (pStrRef != nullptr) {
        *pStrRef = STRREF_ITEM_UNREACHABLE;
    }
    // Must name the thread chosen at the top for the share just taken.
    m_cObjectArray.ReleaseShare(nId, nThread);
    return bUsable;
}

BOOL CVntGame::HasExcludedItemConflict(CGameSprite* pSprite, SHORT nSlot, const CItem* pItem, LONG* pStrRef) {
    // TRUE means a conflict here, the reverse of the usability tests. An item that is not on the
    // exclusion list conflicts with nothing.
    if (pSprite == nullptr || pItem == nullptr || m_cRuleTables.IsItemExcluded(pItem) == 0) return FALSE;
    for (SHORT n : {E::SLOT_RING_LEFT, E::SLOT_RING_RIGHT, E::SLOT_ARMOR, E::SLOT_CLOAK, E::SLOT_AMULET}) {
        const CItem* pWorn = pSprite->m_equipment.m_items[n];
        // The slot being filled is skipped, since its item is about to leave: one listed ring can
        // replace another, but not join a listed cloak.
        if (n != nSlot && pWorn != nullptr && m_cRuleTables.IsItemExcluded(pWorn) != 0) {
            if (pStrRef != nullptr) *pStrRef = STRREF_EXCLUSIVE_ITEM;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CVntGame::CheckEquipmentSlot(SHORT nPortrait, SHORT nSlot, CItem** ppCursor, LONG* pStrRef) {
    LONG nRefused = -1;
    // A caller that wants no text gets a local in its place, because the steps below use this
    // value to tell whether an earlier one refused.
    if (pStrRef == nullptr) pStrRef = &nRefused;
    *pStrRef = -1;
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) {
        *pStrRef = STRREF_ITEM_BAD_SLOT;
        return FALSE;
    }
    const CItem* pCursor = ppCursor != nullptr ? *ppCursor : nullptr;
    const LONG nId = GetPortraitCharacterId(nPortrait);
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) {
        *pStrRef = STRREF_ITEM_UNREACHABLE;
        return FALSE;
    }
    // From here on each test runs only while the text is still -1, so the first refusal is the one
    // reported.
    if (pCursor != nullptr && !IsItemUsableBy(pSprite, pCursor, pStrRef)) *pStrRef = STRREF_ITEM_NOT_USABLE;
    if (*pStrRef == -1) *pStrRef = SlotRefusal(pSprite, nSlot, pCursor, FALSE);
    // Passing here does not promise that SwapItemEquipment will succeed: curses, excluded items,
    // restriction lists and a held created weapon are tested only there.
    if (*pStrRef == -1 && pCursor != nullptr && IsQuickItemSlot(nSlot)) *pStrRef = QuickItemRefusal(pCursor);
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return *pStrRef == -1;
}

SHORT CVntGame::GetNumQuickWeaponSlots(SHORT nPortrait) {
    const LONG nId = GetPortraitCharacterId(nPortrait);
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    // 0 also stands for a member who could not be shared.
    if (pSprite == nullptr) return 0;
    const SHORT n = pSprite->GetNumQuickWeaponSlots();
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return n;
}

BOOL CVntGame::SwapItemEquipment(SHORT nPortrait, SHORT nSlot, CItem** ppCursor, LONG* pStrRef, WORD wCount,
                                 BOOL /*bLocal*/) {
    LONG nRefused = -1;
    if (pStrRef == nullptr) pStrRef = &nRefused;
    *pStrRef = -1;
    // A null pointer to the cursor is an error without a text; a pointer to a null item is the
    // normal way to take something out.
    if (ppCursor == nullptr) return FALSE;
    if (nSlot < 0 || nSlot >= E::NUM_SLOTS) {
        *pStrRef = STRREF_ITEM_BAD_SLOT;
        return FALSE;
    }
    const LONG nId = GetPortraitCharacterId(nPortrait);
    CGameSprite* pSprite = static_cast<CGameSprite*>(
        m_cObjectArray.Share(nId, CGameObjectArray::SHARE_WAIT | CGameObjectArray::SHARE_CREATURE));
    if (pSprite == nullptr) {
        *pStrRef = STRREF_ITEM_UNREACHABLE;
        return FALSE;
    }
    // Each early return from here to the end has to give back the share first.
    if (!pSprite->IsControlledHere()) {
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        *pStrRef = STRREF_NOT_CONTROLLED;
        return FALSE;
    }
    CItem* pCursor = *ppCursor;
    CItem** aItems = pSprite->m_equipment.m_items;
    CItem* pTarget = aItems[nSlot];
    LONG nRefusal = -1;
    if (pCursor != nullptr && !IsItemUsableBy(pSprite, pCursor, nullptr)) nRefusal = STRREF_ITEM_NOT_USABLE;
    if (nRefusal == -1) nRefusal = SlotRefusal(pSprite, nSlot, pCursor, TRUE);
    if (nRefusal == -1 && pCursor != nullptr) {
        LONG nValue = -1;
        CGameEffect* pEffect = nullptr;
        const CDerivedStats& s = pSprite->m_derivedStats;
        // The list of single items is asked before the list of categories, and a hit supplies its
        // own text. The effect that comes with a hit is deleted here.
        if (s.m_cItemRestrictions.OnList(pCursor->GetResRef(), nValue, pEffect) ||
            s.m_cItemTypeRestrictions.OnList(pCursor->GetItemType(), nValue, pEffect)) {
            nRefusal = nValue;
            delete pEffect;
            // A list entry without a text still refuses.
            if (nRefusal == -1) nRefusal = STRREF_ITEM_WRONG_SLOT;
        }
    }
    // While a created weapon is held, the weapon and ammunition slots are locked in both
    // directions, taking out included.
    if (nRefusal == -1 && aItems[E::SLOT_CREATED_WEAPON] != nullptr &&
        ((nSlot >= E::SLOT_WEAPON && nSlot < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS) ||
         (nSlot >= E::SLOT_AMMO && nSlot < E::SLOT_AMMO + E::NUM_AMMO_SLOTS))) {
        nRefusal = STRREF_CREATED_WEAPON_HELD;
    }
    if (nRefusal == -1 && pCursor != nullptr) HasExcludedItemConflict(pSprite, nSlot, pCursor, &nRefusal);
    if (nRefusal == -1 && pTarget != nullptr) {
        // The curse is tested before the removable flag, so an item with both is reported as
        // cursed. The attempt identifies the item even though the move is refused.
        if ((pTarget->GetFlags() & ITEM_FLAGS_CURSED) != 0) {
            pTarget->m_flags |= CItem::FLAG_IDENTIFIED;
            nRefusal = STRREF_ITEM_CURSED;
        } else if ((pTarget->GetFlags() & ITEM_FLAGS_REMOVABLE) == 0) {
            pTarget->m_flags |= CItem::FLAG_IDENTIFIED;
            nRefusal = STRREF_NOT_REMOVABLE;
        }
    }
    if (nRefusal == -1 && pCursor != nullptr && IsQuickItemSlot(nSlot)) nRefusal = QuickItemRefusal(pCursor);
    // Not a refusal: the text tells of the curse, but nRefusal stays -1 and the move goes on. A
    // caller must therefore judge by the return value and not by the text.
    if (nRefusal == -1 && pCursor != nullptr && (pCursor->GetFlags() & ITEM_FLAGS_CURSED) != 0) {
        pCursor->m_flags |= CItem::FLAG_IDENTIFIED;
        *pStrRef = STRREF_ITEM_CURSED;
    }
    if (nRefusal != -1) {
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        *pStrRef = nRefusal;
        return FALSE;
    }
    // The deny is taken on top of the share already held, after all refusals are settled; the end
    // of the method releases them in reverse order.
    CGameSprite* pDenied = DenyCreature(nId);
    if (pDenied == nullptr) {
        m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
        *pStrRef = STRREF_ITEM_UNREACHABLE;
        return FALSE;
    }
    const BOOL bEffectSlot = nSlot < E::NUM_WORN_SLOTS;
    CItem* pSlot = aItems[nSlot];
    CGameSpriteEquipment& cEquipment = pSprite->m_equipment;
    // Which move the stack rules will make, before they make it.
    const BOOL bSplitOrJoin =
        pSlot != nullptr &&
        ((pCursor == nullptr && pSlot->GetMaxStackable() > 1 && wCount < pSlot->m_useCount1) ||
         (pCursor != nullptr && pSlot->GetMaxStackable() >= 2 &&
          !pSlot->GetResRef().IsNotEqual(pCursor->GetResRef()) &&
          (pSlot->m_flags & CItem::FLAG_IDENTIFIED) == (pCursor->m_flags & CItem::FLAG_IDENTIFIED)));
    // Part of a stack moving leaves the slot filled, so nothing is unequipped. Taking 5 of 20
    // arrows with an empty cursor is a split; taking all 20 empties the slot and comes in here.
    if (!bSplitOrJoin) {
        if (cEquipment.m_selectedWeapon == nSlot) {
            cEquipment.m_selectedWeapon = static_cast<BYTE>(E::SLOT_FIST);
            cEquipment.m_selectedWeaponAbility = 0;
            // Worn slots are left to the common step further down; unequipping here as well would
            // do it twice.
            if (!bEffectSlot && pSlot != nullptr) {
                if (nSlot >= E::SLOT_WEAPON && nSlot < E::SLOT_WEAPON + E::NUM_WEAPON_SLOTS) {
                    pSprite->SetQuickWeaponButton(static_cast<SHORT>(nSlot - E::SLOT_WEAPON), CButtonData());
                }
                pSlot->Unequip(pSprite, nSlot, TRUE, FALSE);
                CItemAbility cAbility;
                SHORT nLauncherSlot = 0;
                CItem* pLauncher = pSlot->GetAbility(0, cAbility) ? pSprite->GetLauncher(&cAbility, nLauncherSlot)
                                                                  : nullptr;
                if (pLauncher != nullptr) pLauncher->Unequip(pSprite, nLauncherSlot, TRUE, FALSE);
            }
        } else {
            // The remainder keeps the index inside the slot array whatever the stored selection
            // is.
            CItem* pWeapon = aItems[cEquipment.m_selectedWeapon % E::NUM_SLOTS];
            CItemAbility cAbility;
            SHORT nLauncherSlot = 0;
            CItem* pLauncher = pWeapon != nullptr && pWeapon->GetAbility(cEquipment.m_selectedWeaponAbility, cAbility)
                                   ? pSprite->GetLauncher(&cAbility, nLauncherSlot)
                                   : nullptr;
            // The item leaving is the launcher that the selected ammunition needs, so both are
            // unequipped. The selection is reset last, because the second Unequip still passes the
            // old slot number.
            if (pLauncher != nullptr && pLauncher == pSlot) {
                pSlot->Unequip(pSprite, nSlot, TRUE, FALSE);
                pWeapon->Unequip(pSprite, cEquipment.m_selectedWeapon, TRUE, FALSE);
                cEquipment.m_selectedWeapon = static_cast<BYTE>(E::SLOT_FIST);
                cEquipment.m_selectedWeaponAbility = 0;
            }
        }
        if (bEffectSlot) {
            // The old item's equipping ends before the new one's begins, and both happen before
            // the items change places.
            if (pSlot != nullptr) pSlot->Unequip(pSprite, nSlot, TRUE, FALSE);
            if (pCursor != nullptr) pCursor->Equip(pSprite, nSlot, FALSE);
        }
    }
    // This call makes the actual move and updates the slot and the local cursor; the caller's
    // cursor is set only if it was not refused.
    BOOL bResult = ApplyStackRules(aItems[nSlot], pCursor, wCount) != STACK_REFUSED;
    if (bResult) {
        *ppCursor = pCursor;
        OnInventoryChanged(nId);
    } else {
        *pStrRef = -1;
    }
    ReleaseDenyCreature(nId);
    m_cObjectArray.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH);
    return bResult;
}
