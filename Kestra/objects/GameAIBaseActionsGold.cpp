// Action bodies that move gold between the party's purse and the acting
// object (117, 118, 171, 141), make an item for a target (140) or throw one
// away (169), and the receiving of items that the item-taking actions hand
// to the acting object.
#include "KestraTalvik.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "messages/MessageHandler.h"
#include "messages/MessageParty.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "res/TkResRef.h"
#include "res/TkResTypes.h"

namespace {

using MessagePosting::Post;

// Moves gold and items between the party, the acting object and a target. Gold bodies cap the
// amount where a purse limits it, change the creature's own values directly and leave the party's
// purse to a CMessagePartyGold. Item bodies pass ownership on at each step: to a slot, a
// container, the ground or the game's disposal list. ReceiveItem is the common way in for an item
// handed to the acting object, and its result together with bFallback decides who owns the item
// afterwards.
constexpr SHORT FIRST_BACKPACK_SLOT = 18;
constexpr SHORT LAST_BACKPACK_SLOT = 33;
// One past the backpack's end, so the search for creatures outside the party also covers slot 34,
// which a member's search of 18 to 33 never reaches.
constexpr SHORT LAST_MISC_SLOT = 34;
constexpr SHORT FEEDBACK_ITEM_GIVEN = 3;
constexpr SHORT FEEDBACK_ITEM_LOST = 4;
// The flag every received item carries.
constexpr DWORD ITEM_FLAG_RECEIVED = 0x2;

DWORD BaseGold(CGameSprite* pSprite) {
    DWORD n = 0;
    // Copied as raw bytes, so the stat's declared type does not matter; ChangeGold writes it back
    // the same way.
    memcpy(&n, &pSprite->BaseStat(CGAMESPRITE_BASESTATS_GOLD), sizeof(n));
    return n;
}

// Both of a creature's gold values change by the same amount.
void ChangeGold(CGameSprite* pSprite, LONG nChange) {
    // Unsigned sums wrap, which makes a negative change work: 100 with -30 gives 70. Nothing stops
    // at 0 here, so the paying bodies cap the amount first.
    const DWORD nBase = BaseGold(pSprite) + static_cast<DWORD>(nChange);
    memcpy(&pSprite->BaseStat(CGAMESPRITE_BASESTATS_GOLD), &nBase, sizeof(nBase));
    pSprite->m_derivedStats.m_nGold += static_cast<DWORD>(nChange);
}

DWORD Smaller(DWORD a, DWORD b) { return a < b ? a : b; }

BOOL IsMember(CVntGame* pGame, LONG nId) { return pGame != nullptr && pGame->GetCharacterPortraitNum(nId) != -1; }

}  // namespace

SHORT CGameAIBase::CollectPartyGold() {
    CVntGame* pGame = Game();
    const DWORD nPurse = pGame != nullptr ? pGame->m_nPartyGold : 0;
    // Asking 500 of a purse of 120 takes 120. The cast makes a negative request very large, so -1
    // takes the whole purse.
    const DWORD nAmount = Smaller(static_cast<DWORD>(m_currAction.m_nParam1), nPurse);
    // An actor that is not a creature has no purse: the party still loses the gold, and nobody
    // gains it.
    if (GetObjectType() == TYPE_SPRITE) ChangeGold(static_cast<CGameSprite*>(this), static_cast<LONG>(nAmount));
    Post(new CMessagePartyGold(TRUE, TRUE, -static_cast<LONG>(nAmount), m_id, m_id));
    return ACTION_DONE;
}

SHORT CGameAIBase::PayGoldToParty() {
    DWORD nAmount = static_cast<DWORD>(m_currAction.m_nParam1);
    if (m_currAction.m_nId == 118 && GetObjectType() == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        // A creature holding 30 that is told to pay 50 pays 30, and the party receives that same
        // capped amount.
        nAmount = Smaller(nAmount, pSprite->m_derivedStats.m_nGold);
        ChangeGold(pSprite, -static_cast<LONG>(nAmount));
    }
    Post(new CMessagePartyGold(TRUE, TRUE, static_cast<LONG>(nAmount), m_id, m_id));
    return ACTION_DONE;
}

SHORT CGameAIBase::PayVariableGoldToParty() {
    CString sScope = m_currAction.m_sParam2;
    CString sName = m_currAction.m_sParam1;
    sScope.MakeUpper();
    sName.MakeUpper();
    DWORD nAmount = static_cast<DWORD>(ReadScopedVariable(sScope, sName));
    // Unlike PayGoldToParty, this makes a creature pay from its own gold whatever the action's id;
    // other objects give the variable's full value.
    if (GetObjectType() == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        nAmount = Smaller(nAmount, pSprite->m_derivedStats.m_nGold);
        ChangeGold(pSprite, -static_cast<LONG>(nAmount));
    }
    Post(new CMessagePartyGold(TRUE, TRUE, static_cast<LONG>(nAmount), m_id, m_id));
    return ACTION_DONE;
}

SHORT CGameAIBase::CreateItemForTarget(CGameObject* pTarget) {
    if (pTarget == nullptr) return ACTION_ERROR;
    const CResRef cName(m_currAction.m_sParam1);
    // Tested before the item is made, so a name without a resource fails with nothing to free.
    if (!HasResource(cName, CRES_TYPE_ITM)) return ACTION_ERROR;
    CItem* pItem =
        new CItem(cName, static_cast<WORD>(m_currAction.m_nParam1), static_cast<WORD>(m_currAction.m_nParam2),
                  static_cast<WORD>(m_currAction.m_nParam3), 0, 0);
    const BYTE nType = pTarget->GetObjectType();
    if (nType == TYPE_CONTAINER) {
        static_cast<CGameContainer*>(pTarget)->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND);
        return ACTION_DONE;
    }
    if (nType != TYPE_SPRITE) {
        delete pItem;
        return ACTION_ERROR;
    }
    CVntGame* pGame = Game();
    // IsMember is false without a game, which is what allows pGame to be used here unchecked.
    if (IsMember(pGame, pTarget->GetId())) pGame->DisplayFeedback(FEEDBACK_ITEM_GIVEN, 0, 0);
    Post(new CMessageAddItem(*pItem, m_id, pTarget->GetId()));
    if (pGame != nullptr) {
        pGame->AddDisposableItem(pItem);
    } else {
        delete pItem;
    }
    return ACTION_DONE;
}

SHORT CGameAIBase::DiscardOwnItem() {
    CVntGame* pGame = Game();
    const CResRef cName(m_currAction.m_sParam1);
    const BYTE nType = GetObjectType();
    if (nType == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        const SHORT nSlot = pSprite->FindItemSlot(cName.GetResRefString(), 0, FALSE);
        if (nSlot >= 0) {
            CItem* pItem = pSprite->m_equipment.m_items[nSlot];
            // The item is taken off while it still sits in its slot, since UnequipItem is given
            // only the slot number. The pointer was saved above because the slot is emptied next.
            pSprite->UnequipItem(nSlot);
            pSprite->m_equipment.m_items[nSlot] = nullptr;
            if (pGame != nullptr) {
                pGame->AddDisposableItem(pItem);
            } else {
                delete pItem;
            }
            return ACTION_DONE;
        }
        // Bags are searched only when no slot holds the item, and removing none counts as failure.
        return pSprite->RemoveItemFromBags(cName.GetResRefString(), 1, -1) > 0 ? ACTION_DONE : ACTION_ERROR;
    }
    if (nType == TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(this);
        const SHORT nIndex = pContainer->FindItemIndex(cName);
        if (nIndex < 0) return ACTION_ERROR;
        CItem* pItem = pContainer->GetItem(nIndex);
        pContainer->SetItem(nIndex, nullptr);
        // Closes the gap left by the emptied entry, so nIndex no longer refers to this item
        // afterwards.
        pContainer->CompressContents();
        if (pGame != nullptr) {
            pGame->AddDisposableItem(pItem);
        } else {
            delete pItem;
        }
        return ACTION_DONE;
    }
    return ACTION_ERROR;
}

// TRUE means the item was taken, or was null. FALSE with bFallback set means it has already gone
// to the ground or been deleted, and the caller must not touch it; FALSE with bFallback clear
// leaves it with the caller.
BOOL CGameAIBase::ReceiveItem(CItem* pItem, BOOL bDirect, BOOL bFallback, DWORD nCount, BOOL bFeedback) {
    if (pItem == nullptr) return TRUE;
    // Copies first, one call each, then the item itself; a copy that finds
    // no taker is not kept by anyone.
    for (DWORD i = 1; i < nCount; i++) {
        // A count of 3 makes two copies and then places the original; 0 and 1 both place just the
        // original. Each copy goes in with a count of 1, so the call does not repeat further.
        CItem* pCopy = new CItem(*pItem);
        if (!ReceiveItem(pCopy, bDirect, bFallback, 1, TRUE) && !bFallback) delete pCopy;
    }
    pItem->m_flags |= ITEM_FLAG_RECEIVED;
    CVntGame* pGame = Game();
    // Tested before the type, so a familiar never stores the item itself: it is sent on to the
    // protagonist and counts as taken.
    if (pGame != nullptr && pGame->IsFamiliar(m_id)) {
        Post(new CMessageAddItem(*pItem, m_id, pGame->SelectProtagonist()));
        pGame->AddDisposableItem(pItem);
        return TRUE;
    }
    const BYTE nType = GetObjectType();
    if (nType == TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(this);
        const BOOL bMember = IsMember(pGame, m_id);
        SHORT nSlot = -1;
        if (bMember) {
            for (SHORT n = FIRST_BACKPACK_SLOT; n <= LAST_BACKPACK_SLOT && nSlot < 0; n++) {
                if (pSprite->m_equipment.m_items[n] == nullptr) nSlot = n;
            }
        } else {
            if (bFeedback && pGame != nullptr) pGame->DisplayFeedback(FEEDBACK_ITEM_LOST, 0, 0);
            // Searched from the top down, the opposite way to a member's backpack, so the highest
            // free slot is filled first.
            for (SHORT n = LAST_MISC_SLOT; n >= CGameSpriteEquipment::SLOT_MISC && nSlot < 0; n--) {
                if (pSprite->m_equipment.m_items[n] == nullptr) nSlot = n;
            }
        }
        if (nSlot < 0) {
            if (bFallback) PlaceItemInGroundPile(pItem);
            return FALSE;
        }
        // The direct way stores without taking the object from other threads and posts no message,
        // even when another machine controls the creature.
        if (bDirect) {
            pSprite->m_equipment.m_items[nSlot] = pItem;
            return TRUE;
        }
        CGameObject* pSelf = nullptr;
        if (pGame == nullptr || pGame->m_cObjectArray.GetDenyWaiting(m_id, CGameObjectArray::THREAD_ASYNCH, &pSelf) !=
                                    CGameObjectArray::SUCCESS) {
            // Nothing was stored: the item is not this object's.
            if (bFallback) PlaceItemInGroundPile(pItem);
            return FALSE;
        }
        pSprite->m_equipment.m_items[nSlot] = pItem;
        pGame->m_cObjectArray.ReleaseDeny(m_id, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        // Posted only after the hold is released, and only for a creature controlled elsewhere,
        // whose controller would otherwise not hear of the item.
        if (!IsControlledHere()) Post(new CMessageAddItem(*pItem, m_id, m_id));
        return TRUE;
    }
    if (nType == TYPE_CONTAINER) {
        static_cast<CGameContainer*>(this)->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND);
        return TRUE;
    }
    if (bFallback) delete pItem;
    return FALSE;
}
