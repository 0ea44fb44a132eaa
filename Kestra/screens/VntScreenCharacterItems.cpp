// Equipment after a class change: before a level-up (or a class change) is
// accepted the worn items are checked against the class combination it
// gives; afterwards what can no longer be used goes to the backpack or, when
// that is full, onto a ground pile under the character.
#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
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

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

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
        // The quick-weapon record that named the item (or the launcher that
        // shot it) shows nothing any more.
        WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
            SHORT nWeapon = -1;
            if (IsWeaponSlot(nSlot)) {
                nWeapon = static_cast<SHORT>(nSlot - 35);
            } else if (nSlot >= 11 && nSlot <= 13) {
                SHORT nLauncher = cSprite.GetLauncherSlot(nSlot, 0);
                if (IsWeaponSlot(nLauncher)) nWeapon = static_cast<SHORT>(nLauncher - 35);
            }
            if (nWeapon >= 0) {
                TK_ASSERT(nWeapon < NUM_QUICK_WEAPONS);
                cSprite.SetQuickWeaponButton(nWeapon, CButtonData());
            }
        });
        CItem* pCursor = nullptr;
        LONG nStrRef = -1;
        if (!pGame->SwapItemEquipment(nPortrait, nSlot, &pCursor, &nStrRef, 0, TRUE) || pCursor == nullptr) continue;
        if (pGame->SwapItemPersonalInventory(nPortrait, &pCursor, CVntGame::SLOT_ANY_BACKPACK, &nStrRef, 0, TRUE,
                                             TRUE) &&
            pCursor == nullptr) {
            continue;
        }
        LONG nPile = pGame->GetGroundPile(nId);
        if (nPile == -1) {
            // Nowhere to put it: it goes back where it was.
            pGame->SwapItemEquipment(nPortrait, nSlot, &pCursor, &nStrRef, 0, TRUE);
            continue;
        }
        // The swap itself hands the item to the pile's controlling machine,
        // so every player sees it there.
        if (!pGame->SwapItemContainer(nPile, 0x7FFF, &pCursor, &nStrRef, 0, TRUE) && pCursor != nullptr) {
            pGame->SwapItemEquipment(nPortrait, nSlot, &pCursor, &nStrRef, 0, TRUE);
        }
    }
}
