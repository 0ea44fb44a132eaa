// The bodies of the actions only a creature carries out, and the creature's
// turn of its area's per-tick pass.
#include <vector>

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/GameGroup.h"
#include "game/VntGame.h"
#include "messages/MessageBaseActions.h"
#include "messages/MessageDoor.h"
#include "objects/AreaObjectSupport.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "messages/MessageHandler.h"

namespace {

constexpr SHORT ACTION_USE_DOOR = 142;
constexpr SHORT ACTION_MOVE_TO_POINT = 23;
// A move whose retry count is past the limit gives up at its next check.
constexpr LONG MOVE_GIVE_UP = 5;

using MessagePosting::Post;

// Exclusive access to an object, asked again while another holder shares it.
CGameObject* Deny(CGameObjectArray& cObjects, LONG nId) {
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = cObjects.GetDeny(nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
    } while (nResult == CGameObjectArray::SHARED);
    return nResult == CGameObjectArray::SUCCESS ? pObject : nullptr;
}

}  // namespace

BOOL CGameSprite::ExecuteCreatureAction(SHORT nId, SHORT& nStatus) {
    switch (nId) {
        case ACTION_USE_DOOR:
            nStatus = UseDoor();
            return TRUE;
        default:
            return FALSE;
    }
}

SHORT CGameSprite::UseDoor() {
    // The door moves on the first step; the action ends on the second.
    if (m_nActionTicks > 0) return ACTION_INTERRUPTABLE;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return ACTION_ERROR;
    CGameGroup* pGroup = pGame->GetGroup();
    const BOOL bMember = pGame->GetCharacterPortraitNum(m_id) != -1;
    if ((!bMember && !pGame->IsFamiliar(m_id)) || !CanAcceptOrders(FALSE) || !pGroup->IsMember(m_id)) {
        return ACTION_DONE;
    }
    CGameObject* pTarget = GetTargetShare(TYPE_DOOR);
    if (pTarget == nullptr) return ACTION_ERROR;
    const LONG nDoorId = pTarget->GetId();
    Post(new CMessageRequestScriptPass(nDoorId, m_id, 1));
    const POINT ptUse = static_cast<CGameDoor*>(pTarget)->GetNearestUsePoint(m_pos);
    ReleaseObject(nDoorId);
    if (!AreaObject::WithinReach(m_pos, ptUse, CGameDoor::USE_REACH)) return ACTION_DONE;

    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    if (CGameObject* pObject = Deny(cObjects, nDoorId)) {
        if (pObject->GetObjectType() == TYPE_DOOR) {
            CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
            if (pDoor->IsControlledHere()) {
                pDoor->ToggleDoor(*GetAIType(), FALSE);
            } else {
                Post(new CMessageToggleDoor(nDoorId, m_id, pDoor->IsOpen() ? 0 : 1));
            }
        }
        cObjects.ReleaseDeny(nDoorId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }

    // The others were sent to the door too: one hand is enough.
    std::vector<LONG> aIds;
    pGroup->GetMemberIds(aIds);
    for (LONG nId : aIds) {
        if (nId == m_id) continue;
        CGameObject* pObject = Deny(cObjects, nId);
        if (pObject == nullptr) continue;
        if ((pObject->GetObjectType() & TYPE_AIBASE) != 0) {
            CGameAIBase* pMember = static_cast<CGameAIBase*>(pObject);
            pMember->ClearActions(0);
            if (pMember->m_currAction.m_nId == ACTION_MOVE_TO_POINT) pMember->m_currAction.SetParam2(MOVE_GIVE_UP);
        }
        cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    }
    return ACTION_DONE;
}
