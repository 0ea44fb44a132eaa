// Action bodies that make items for the acting object (82) and take items
// from the party to hand them to it (116, 188, 193, 204 by name; 220, 226 by
// a table's list). Party members are only read here: what leaves a
// member's slot goes by message to the machine that controls the member.
#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageDestroySlotItem.h"
#include "messages/MessageHandler.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"
#include "res/types/Tk2DArray.h"
#include "screens/ButtonData.h"

namespace {

using MessagePosting::Post;

// Slot ranges here include both ends, so 18 to 33 gives a party member sixteen backpack places to
// search.
constexpr SHORT FIRST_BACKPACK_SLOT = 18;
constexpr SHORT LAST_BACKPACK_SLOT = 33;
constexpr SHORT LAST_MISC_SLOT = 34;
// The reach of action 193, in search squares squared.
constexpr LONG NEAR_SQUARES_SQUARED = 100;
// The most units a bag pass takes at once.
constexpr LONG MOST_UNITS = 32767;
constexpr SHORT QUICK_KIND_ITEM = 2;

// Returns the lowest empty slot, with nLast itself still tested, or -1 when the range is full. The
// caller must check for -1 before using the result as an index.
SHORT FirstEmptySlot(CGameSprite* pSprite, SHORT nFirst, SHORT nLast) {
    for (SHORT n = nFirst; n <= nLast; n++) {
        if (pSprite->m_equipment.m_items[n] == nullptr) return n;
    }
    return -1;
}

// The member's quick-item buttons of that slot no longer show the item.
void ResetQuickItems(CGameSprite* pSprite, SHORT nSlot) {
    // One descriptor goes out for each ability index, 0 to 2, because a button reference names a
    // slot together with an ability.
    for (SHORT nAbility = 0; nAbility < 3; nAbility++) {
        CButtonData cButton;
        cButton.m_abilityRef.m_kind = QUICK_KIND_ITEM;
        cButton.m_abilityRef.m_slot = nSlot;
        cButton.m_abilityRef.m_abilityIndex = nAbility;
        pSprite->AdjustQuickSlotCount(cButton, 0, TRUE);
    }
}

// Both positions are turned into search squares of 16 by 12 before the subtraction, so the
// distance is in whole squares, not pixels. Comparing squared values needs no root: 6 across and 8
// down gives 36 + 64 = 100 and is still near, while 10 across and 1 down gives 101 and is not.
BOOL Near(CGameObject* pA, CGameObject* pB) {
    const LONG dx = pA->GetPos()->x / 16 - pB->GetPos()->x / 16;
    const LONG dy = pA->GetPos()->y / 12 - pB->GetPos()->y / 12;
    return dx * dx + dy * dy <= NEAR_SQUARES_SQUARED;
}

// Clips before the cast because a larger LONG does not fit a SHORT: 40000 becomes 32767. Only the
// upper end is limited, and the callers here pass positive amounts.
SHORT Units(LONG n) { return static_cast<SHORT>(n > MOST_UNITS ? MOST_UNITS : n); }

}  // namespace

SHORT CGameAIBase::CreateItemForSelf() {
    const CResRef cName(m_currAction.m_sParam1);
    // Tested before the item is allocated, so this return has nothing to free.
    if (!HasResource(cName, CRES_TYPE_ITM)) return ACTION_ERROR;
    CItem* pItem =
        new CItem(cName, static_cast<WORD>(m_currAction.m_nParam1), static_cast<WORD>(m_currAction.m_nParam2),
                  static_cast<WORD>(m_currAction.m_nParam3), 0, 0);
    CVntGame* pGame = Game();
    const BYTE nType = GetObjectType();
    if (nType == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        const int nPortrait = pGame != nullptr ? pGame->GetCharacterPortraitNum(m_id) : -1;
        // Without a game the portrait number is -1, so the creature counts as a non-member and the
        // misc slots are searched instead of the backpack.
        const BOOL bMember = nPortrait >= 0 && nPortrait < CVNTGAME_MAX_CHARACTERS;
        const SHORT nSlot = bMember ? FirstEmptySlot(pSprite, FIRST_BACKPACK_SLOT, LAST_BACKPACK_SLOT)
                                    : FirstEmptySlot(pSprite, CGameSpriteEquipment::SLOT_MISC, LAST_MISC_SLOT);
        // With no free slot the item is sent to the ground pile, and the action reports an error
        // even so.
        if (nSlot < 0) {
            PlaceItemInGroundPile(pItem);
            return ACTION_ERROR;
        }
        // The slot takes over the pointer, so nothing here may delete the item afterwards.
        pSprite->m_equipment.m_items[nSlot] = pItem;
        return ACTION_DONE;
    }
    if (nType == TYPE_CONTAINER) {
        static_cast<CGameContainer*>(this)->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND);
        return ACTION_DONE;
    }
    return PlaceItemInGroundPile(pItem) ? ACTION_DONE : ACTION_ERROR;
}

SHORT CGameAIBase::TakeItemsFromParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    const SHORT nId = m_currAction.m_nId;
    const CString sName = CResRef(m_currAction.m_sParam1).GetResRefString();
    if (sName.IsEmpty()) return ACTION_ERROR;
    // Only 204 reads an amount from the action. For the other actions the 1 limits what the bags
    // give, not what the slots give.
    LONG nRemaining = nId == 204 ? m_currAction.m_nParam1 : 1;
    BOOL bFromSlot = FALSE;
    for (int i = 0; i < pGame->m_nCharacters; i++) {
        const LONG nMember = pGame->GetPortraitCharacterId(i);
        CGameObject* pObject = ShareGameObject(nMember);
        if (pObject == nullptr) return ACTION_NORMAL;
        // Action 193 alone asks for the same area and a short distance. The area is compared
        // first, since coordinates from two different areas say nothing about nearness.
        if (pObject->GetObjectType() != TYPE_SPRITE ||
            (nId == 193 && (pObject->m_pArea != m_pArea || !Near(pObject, this)))) {
            ReleaseObject(nMember);
            continue;
        }
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        // The slot keeps its item until the message runs, so the n-th match
        // moves on instead.
        for (SHORT n = 0;; n++) {
            const SHORT nSlot = pSprite->FindItemSlot(sName, n, FALSE);
            if (nSlot < 0) break;
            CItem* pHeld = pSprite->m_equipment.m_items[nSlot];
            // The copy is made before the destroy message is posted: the member's own item goes
            // with that message, and the acting object needs one that outlives it.
            CItem* pCopy = new CItem(*pHeld);
            Post(new CMessageDestroySlotItem(nSlot, nMember, m_id));
            ResetQuickItems(pSprite, nSlot);
            // A stack moves whole and counts with all its units, so the remainder can pass zero.
            // With 5 wanted, a stack of 3 leaves 2 and a further stack of 4 leaves -2, which ends
            // the action.
            if (nId == 204) nRemaining -= pHeld->GetMaxStackable() < 2 ? 1 : pHeld->GetUsageCount(0);
            ReceiveItem(pCopy, TRUE, TRUE, 1, TRUE);
            bFromSlot = TRUE;
            // 116 and 193 end at the first slot match and 204 once its amount is reached, while
            // 188 goes on through every match. The share on the member must be given back before
            // leaving.
            if (nId == 116 || nId == 193 || (nId == 204 && nRemaining < 1)) {
                ReleaseObject(nMember);
                return ACTION_DONE;
            }
        }
        if ((!bFromSlot || nId == 188 || nId == 204) && nRemaining > 0) {
            const SHORT nTaken = pSprite->RemoveItemFromBags(sName, Units(nRemaining), -1);
            if (nTaken > 0) {
                nRemaining -= nTaken;
                // Bag units come back only as a number, with no CItem to copy, so one item is
                // built from the name and the number is passed along with it.
                ReceiveItem(new CItem(CResRef(sName), 1, 0, 0, 0, 0), TRUE, TRUE, static_cast<DWORD>(nTaken), TRUE);
                if (nId == 204 && nRemaining < 1) {
                    ReleaseObject(nMember);
                    return ACTION_DONE;
                }
            }
        }
        ReleaseObject(nMember);
    }
    return bFromSlot ? ACTION_DONE : ACTION_ERROR;
}

// Rows are the outer loop and members the inner one, so a listed item is collected across the
// party before the next row is read. Action 220 works through the whole table, while 226 can stop
// early.
SHORT CGameAIBase::TakeTableItemsFromParty() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    const BOOL bLimited = m_currAction.m_nId == 226;
    C2DArray cTable;
    cTable.Load(CResRef(m_currAction.m_sParam1));
    LONG nLimit = bLimited ? m_currAction.m_nParam1 : -1;
    for (int y = 0; y < cTable.GetRowCount(); y++) {
        // A table without columns yields its default value for each row, and an empty name is
        // skipped because there is nothing to search for.
        const CString sName =
            CResRef(cTable.GetColumnCount() > 0 ? cTable.GetAt(0, y) : cTable.GetDefaultValue()).GetResRefString();
        if (sName.IsEmpty()) continue;
        BOOL bTaken = FALSE;
        for (int i = 0; i < pGame->m_nCharacters; i++) {
            const LONG nMember = pGame->GetPortraitCharacterId(i);
            CGameObject* pObject = ShareGameObject(nMember);
            if (pObject == nullptr) return ACTION_NORMAL;
            if (pObject->GetObjectType() == TYPE_SPRITE) {
                CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
                for (SHORT n = 0;; n++) {
                    const SHORT nSlot = pSprite->FindItemSlot(sName, n, FALSE);
                    if (nSlot < 0) break;
                    CItem* pCopy = new CItem(*pSprite->m_equipment.m_items[nSlot]);
                    Post(new CMessageDestroySlotItem(nSlot, nMember, m_id));
                    ResetQuickItems(pSprite, nSlot);
                    ReceiveItem(pCopy, TRUE, TRUE, 1, TRUE);
                    bTaken = TRUE;
                }
                const SHORT nUnits = pSprite->RemoveItemFromBags(sName, Units(MOST_UNITS), -1);
                if (nUnits > 0) {
                    ReceiveItem(new CItem(CResRef(sName), 1, 0, 0, 0, 0), TRUE, TRUE, static_cast<DWORD>(nUnits),
                                FALSE);
                    bTaken = TRUE;
                }
            }
            ReleaseObject(nMember);
        }
        // The limit counts rows that gave something, not items. With a limit of 2, a row found on
        // three members only lowers it to 1, and the next row with a find ends the action.
        if (bTaken && bLimited && --nLimit < 1) return ACTION_DONE;
    }
    // The limit drops only when a row was taken, so an unchanged value means that no row gave
    // anything.
    if (bLimited && nLimit == m_currAction.m_nParam1) {
        // Nothing listed was carried: the table's default item instead.
        CString sDefault = cTable.GetDefaultValue();
        sDefault.MakeUpper();
        const CResRef cDefault(sDefault);
        if (HasResource(cDefault, CRES_TYPE_ITM)) ReceiveItem(new CItem(cDefault, 0, 0, 0, 0, 0), TRUE, TRUE, 1, TRUE);
    }
    return ACTION_DONE;
}
