// An item set down at the object's feet, on the ground pile of that square or
// a new one.
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "script/AIObjectAccess.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameObjectArray.h"

BOOL CGameAIBase::PlaceItemInGroundPile(CItem* pItem) {
    if (pItem == nullptr) return FALSE;
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pArea == nullptr) {
        delete pItem;
        return FALSE;
    }
    LONG nPile = m_pArea->FindGroundPile(m_pos);
    if (nPile == CGameObjectArray::INVALID_INDEX) {
        const LONG cx = m_pos.x / 16 * 16 + 8;
        const LONG cy = m_pos.y / 12 * 12 + 6;
        CGameContainer* pNew = CGameContainer::NewPile(m_pArea, {cx - 8, cy - 6, cx + 9, cy + 7});
        if (pNew == nullptr) {
            delete pItem;
            return FALSE;
        }
        nPile = pNew->m_id;
    }
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        delete pItem;
        return FALSE;
    }
    // The pile's controller takes the item as the message runs, closing any
    // gap a taken item left so the pile shows no empty place.
    const BOOL bPlaced = static_cast<CGameContainer*>(pObject)->PlaceItem(pItem, TRUE, CGameContainer::SLOT_APPEND);
    pGame->m_cObjectArray.ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    return bPlaced;
}
