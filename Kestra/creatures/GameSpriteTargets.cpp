// Target resolution for the creature's actions, and small helpers that
// messages and the action bar ask of it.
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteTargets.h"
#include "creatures/Item.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSpriteState.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "KestraTalvik.h"

namespace {

constexpr SHORT DIALOG_ACTIONS[] = {8, 137, 139, 198};
// The header flag of an item that refuses to leave the weapon hand.
constexpr DWORD ITEM_FLAG_NO_CHANGE = 0x10;
constexpr DWORD ITEM_IDENTIFIED = 0x1;

}  // namespace

BOOL DropTargetMarkerHold(CGameSprite* pSprite, BOOL bMarks) {
    CVntGame* pGame = Game();
    const LONG nOld = pSprite->m_targetId;
    CGameObject* pOld = nullptr;
    if (pGame == nullptr || nOld == CGameObjectArray::INVALID_INDEX ||
        pGame->m_cObjectArray.GetDenyWaiting(nOld, CGameObjectArray::THREAD_ASYNCH, &pOld) !=
            CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    if (bMarks && pOld->GetObjectType() == CGameObject::TYPE_SPRITE) static_cast<CGameSprite*>(pOld)->m_marker.Hold(1);
    pGame->m_cObjectArray.ReleaseDeny(nOld, CGameObjectArray::THREAD_ASYNCH);
    return TRUE;
}

// What every resolver shares once the object is found or not: the marker
// holds follow the target of a selected party member that takes orders, and
// a creature protected against this one is never handed out (its id stays
// the target). bDeny: the object is held exclusively.
CGameObject* CGameSprite::ResolveTarget(CGameObject* pObject, BOOL bDeny, CAIObjectType* pPin) {
    const BOOL bMarks = m_bSelected && CanAcceptOrders(FALSE);
    if (pObject != nullptr) {
        if (pPin != nullptr && pPin->m_nInstance == -1) pPin->m_nInstance = pObject->GetId();
        if (m_targetId != pObject->GetId() &&
            (m_targetId == CGameObjectArray::INVALID_INDEX || DropTargetMarkerHold(this, bMarks))) {
            if (bMarks && pObject->GetObjectType() == TYPE_SPRITE) static_cast<CGameSprite*>(pObject)->m_marker.Hold(0);
            m_targetId = pObject->GetId();
        }
    } else if (m_targetId != CGameObjectArray::INVALID_INDEX) {
        if (bMarks && !DropTargetMarkerHold(this, TRUE)) return nullptr;
        m_targetId = CGameObjectArray::INVALID_INDEX;
    }
    if (pObject != nullptr && pObject->GetObjectType() == TYPE_SPRITE &&
        static_cast<CGameSprite*>(pObject)->m_derivedStats.m_cImmunitiesAIType.OnList(*GetAIType())) {
        if (bDeny) {
            ReleaseTargetDeny(pObject);
        } else {
            ReleaseTargetShare(pObject);
        }
        return nullptr;
    }
    return pObject;
}

CGameObject* CGameSprite::GetActionTargetShare() {
    return ResolveTarget(m_currAction.m_target.GetObjectShare(this, FALSE), FALSE, &m_currAction.m_target);
}

CGameObject* CGameSprite::GetActionTargetDeny() {
    return ResolveTarget(m_currAction.m_target.GetObjectDeny(this), TRUE, &m_currAction.m_target);
}

CGameObject* CGameSprite::GetObjectShareMarked(const CAIObjectType& cSpecifier) {
    return ResolveTarget(cSpecifier.GetObjectShare(this, FALSE), FALSE, nullptr);
}

BYTE CGameSprite::ReleaseTargetShare(CGameObject* pObject) {
    CVntGame* pGame = Game();
    if (pObject == nullptr || pGame == nullptr) return 0;
    return pGame->m_cObjectArray.ReleaseShare(pObject->GetId(), CGameObjectArray::THREAD_ASYNCH);
}

BYTE CGameSprite::ReleaseTargetDeny(CGameObject* pObject) {
    CVntGame* pGame = Game();
    if (pObject == nullptr || pGame == nullptr) return 0;
    return pGame->m_cObjectArray.ReleaseDeny(pObject->GetId(), CGameObjectArray::THREAD_ASYNCH);
}

void CGameSprite::EndDialogAction() {
    for (SHORT nId : DIALOG_ACTIONS) {
        if (m_currAction.m_nId != nId) continue;
        SetCurrAction(CAIAction::EMPTY_ACTION);
        if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageClearPath(m_id, m_id), 0);
        return;
    }
}

BYTE CGameSprite::CanChangeWeapon() {
    const BYTE nSlot = m_equipment.m_selectedWeapon;
    CItem* pItem = nSlot < CGameSpriteEquipment::NUM_SLOTS ? m_equipment.m_items[nSlot] : nullptr;
    if (pItem == nullptr || (pItem->GetFlags() & ITEM_FLAG_NO_CHANGE) == 0) return TRUE;
    pItem->m_flags |= ITEM_IDENTIFIED;
    return FALSE;
}
