// Equipment after a class change: before a level-up (or a class change) is
// accepted the worn items are checked against the class combination it
// gives; afterwards what can no longer be used goes to the backpack or, when
// that is full, onto a ground pile under the character.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenCharacter.h"
#include "screens/ButtonData.h"

namespace {

// The slots tested, in this order: weapons, quivers (not the fourth),
// gauntlets, armour, helmet, amulet, belt, rings, shield, boots, cloak and
// the quick items.
const SHORT s_aSlots[] = {35, 36, 37, 38, 11, 12, 13, 5, 1, 6, 0, 2, 7, 9, 3, 4, 8, 15, 16, 17};

const DWORD ITEM_FLAG_MOVABLE = 0x4;
const DWORD ITEM_FLAG_CURSED = 0x10;
const SHORT NUM_QUICK_WEAPONS = 4;

BOOL IsWeaponSlot(SHORT nSlot) { return nSlot >= 35 && nSlot <= 38; }

CItem* SlotItem(CVntGame* pGame, SHORT nPortrait, SHORT nSlot) {
    CItem* pItem = nullptr;
    LONG nName = -1;
    CResRef cIcon;
    CResRef cResRef;
    WORD nCount = 0;
    pGame->GetInventoryItemInfo(nPortrait, nSlot, &pItem, &nName, &cIcon, &cResRef, &nCount);
    return pItem;
}

}  // namespace

int CScreenCharacter::CheckUnusableItems(BYTE nClass, BYTE nActiveClass, BYTE nOriginalClass,
                                         BOOL bOriginalCounts) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return CSCREENCHARACTER_ITEMS_USABLE;
    const SHORT nPortrait = static_cast<SHORT>(GetSelectedCharacter());
    const LONG nWeaponSlots =
        CRuleTables::GetQuickWeaponSlotCount(nClass, nActiveClass, nOriginalClass, bOriginalCounts);
    int nWorst = CSCREENCHARACTER_ITEMS_USABLE;
    for (SHORT nSlot : s_aSlots) {
        CItem* pItem = SlotItem(pGame, nPortrait, nSlot);
        if (pItem == nullptr) continue;
        BOOL bUnusable = IsWeaponSlot(nSlot) && nSlot - 35 >= nWeaponSlots;
        if (!bUnusable) {
            LONG nReason = -1;
            bUnusable = !pGame->CanClassUseItem(pItem, nClass, nActiveClass, nOriginalClass, bOriginalCounts, &nReason);
        }
        if (!bUnusable) continue;
        const DWORD nFlags = pItem->GetFlags();
        int nResult = (nFlags & ITEM_FLAG_CURSED) || !(nFlags & ITEM_FLAG_MOVABLE) ? CSCREENCHARACTER_ITEMS_STUCK
                                                                                    : CSCREENCHARACTER_ITEMS_REMOVABLE;
        if (nResult > nWorst) nWorst = nResult;
    }
    return nWorst;
}

void CScreenCharacter::RemoveUnusableItems() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const SHORT nPortrait = static_cast<SHORT>(GetSelectedCharacter());
    const LONG nId = GetShownCharacterId();
    for (SHORT nSlot : s_aSlots) {
        CItem* pItem = SlotItem(pGame, nPortrait, nSlot);
        if (pItem == nullptr) continue;
        BOOL bRemove;
        if (IsWeaponSlot(nSlot) && nSlot - 35 >= pGame->GetNumQuickWeaponSlots(nPortrait)) {
            bRemove = TRUE;
        } else {
            LONG nReason = -1;
            bRemove = !pGame->CanUseItem(nPortrait, pItem, &nReason, TRUE);
        }
        if (!bRemove) continue;
        // The quick-weapon record that names the item (or the launcher that
        // shoots it) is found while the item is still in its slot, and
        // emptied only once the item has gone: one that stays keeps it.
        SHORT nWeapon = -1;
        WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
            if (IsWeaponSlot(nSlot)) {
                nWeapon = static_cast<SHORT>(nSlot - 35);
            } else if (nSlot >= 11 && nSlot <= 13) {
                SHORT nLauncher = cSprite.GetLauncherSlot(nSlot, 0);
                if (IsWeaponSlot(nLauncher)) nWeapon = static_cast<SHORT>(nLauncher - 35);
            }
        });
        // Where it goes is settled before it comes off: the slot's own rules
        // refuse an unusable item back, so one taken off with nowhere to go
        // would be lost.
        const SHORT nFree = pGame->GetFreePersonalSlot(nPortrait);
        const LONG nPile = nFree < 0 ? pGame->GetGroundPile(nId) : -1;
        if (nFree < 0 && nPile == -1) {
            PlatformLog("Character record: no room for an unusable item of slot %d; it stays", nSlot);
            continue;
        }
        CItem* pCursor = nullptr;
        LONG nStrRef = -1;
        if (!pGame->SwapItemEquipment(nPortrait, nSlot, &pCursor, &nStrRef, 0, TRUE) || pCursor == nullptr) continue;
        if (nFree >= 0) {
            pGame->SwapItemPersonalInventory(nPortrait, &pCursor, CVntGame::SLOT_ANY_BACKPACK, &nStrRef, 0, TRUE, TRUE);
        } else {
            // The swap itself hands the item to the pile's controlling
            // machine, so every player sees it there.
            pGame->SwapItemContainer(nPile, 0x7FFF, &pCursor, &nStrRef, 0, TRUE);
        }
        if (pCursor != nullptr) {
            PutBack(nSlot, pCursor);
            continue;
        }
        if (nWeapon < 0) continue;
        TK_ASSERT(nWeapon < NUM_QUICK_WEAPONS);
        WithShownCreature(TRUE, [&](CGameSprite& cSprite) { cSprite.SetQuickWeaponButton(nWeapon, CButtonData()); });
    }
}

void CScreenCharacter::PutBack(SHORT nSlot, CItem* pItem) {
    const BOOL bHeld = WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (cSprite.m_equipment.m_items[nSlot] != nullptr) return;
        cSprite.m_equipment.m_items[nSlot] = pItem;
        if (nSlot < CGameSpriteEquipment::NUM_WORN_SLOTS) cSprite.EquipItem(nSlot);
        pItem = nullptr;
    });
    if (!bHeld || pItem != nullptr) {
        // Neither moved nor back: the member is handed it as any item it is
        // given, into its backpack or at its feet; the screen owns no item
        // of the player's to destroy.
        PlatformLog("Character record: an unusable item of slot %d could not go back; it is handed to the member",
                    nSlot);
        CVntGame* pGame = Game();
        MessagePosting::Post(new CMessageAddItem(*pItem, GetShownCharacterId(), GetShownCharacterId()));
        if (pGame != nullptr) {
            pGame->AddDisposableItem(pItem);
        } else {
            delete pItem;
        }
    }
}
