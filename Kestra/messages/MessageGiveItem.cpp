/*
 * Hands a copy of an item to a creature on this machine. Run locks the receiver and passes the
 * item to Deliver, which tries the backpack first, then the ground pile, and at last gives the
 * item to the game for disposal.
 */
#include "messages/MessageGiveItem.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "creatures/GameSprite.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreen.h"

namespace {

using E = CGameSpriteEquipment;

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

}  // namespace

// The message holds its own copy, so the caller's item may change or go before Run.
CMessageGiveItem::CMessageGiveItem(const CItem& cItem, LONG targetId, LONG sourceId)
    : CMessage(sourceId, targetId), m_pItem(new CItem(cItem)) {}

CMessageGiveItem::~CMessageGiveItem() = default;

// Takes ownership of pItem on every path, so the caller must not touch it afterwards. TRUE means
// only that it went into the backpack; an item laid on the ground also gives FALSE.
BOOL CMessageGiveItem::Deliver(CGameSprite* pReceiver, CItem* pItem) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || pReceiver == nullptr || pItem == nullptr) {
        delete pItem;
        return FALSE;
    }
    CItem** aItems = pReceiver->m_equipment.m_items;
    // The first empty slot in index order takes the item.
    for (SHORT n = E::SLOT_BACKPACK; n < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; n++) {
        if (aItems[n] != nullptr) continue;
        aItems[n] = pItem;
        CKestraScreen* pScreen = dynamic_cast<CKestraScreen*>(g_pKestraTalvik->GetActiveScreen());
        if (pScreen != nullptr) pScreen->OnInventoryChanged(pReceiver->GetId());
        return TRUE;
    }
    // No room: the ground at the receiver's feet.
    const LONG nPile = pGame->GetGroundPile(pReceiver->GetId());
    CGameObject* pObject = nullptr;
    if (nPile != CGameObjectArray::INVALID_INDEX &&
        pGame->m_cObjectArray.GetDenyWaiting(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject) ==
            CGameObjectArray::SUCCESS) {
        BOOL bPlaced = FALSE;
        if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
            bPlaced = static_cast<CGameContainer*>(pObject)->PlaceItem(pItem, TRUE, 0x7FFF);
        }
        pGame->m_cObjectArray.ReleaseDeny(nPile, CGameObjectArray::THREAD_ASYNCH);
        // The container has the item now; going on would dispose of it a second time.
        if (bPlaced) return FALSE;
    }
    PlatformLog("An item handed to a creature with no room and no ground (%s) is lost",
                static_cast<LPCSTR>(pItem->GetResRef().GetResRefString()));
    pGame->AddDisposableItem(pItem);
    return FALSE;
}

void CMessageGiveItem::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pItem == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        // The item leaves the message only here. If the target is gone or is no creature, it stays
        // with the message and is freed with it.
        Deliver(static_cast<CGameSprite*>(pObject), m_pItem.release());
    }
    pGame->m_cObjectArray.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH);
}
