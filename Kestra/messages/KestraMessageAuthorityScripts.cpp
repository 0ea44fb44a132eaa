// Whether a script of an object the player controls, in a loaded area, holds
// an action: the objects of the areas' lists, each looked at under shared
// access.
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAuthority.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIScript.h"

namespace {

BOOL ScriptHolds(const CAIScript* pScript, SHORT nActionId, const std::function<BOOL(const CAIAction&)>& fAccept) {
    if (pScript == nullptr) return FALSE;
    for (POSITION pos = pScript->m_blocks.GetHeadPosition(); pos != nullptr;) {
        const CAIConditionResponse* pBlock = pScript->m_blocks.GetNext(pos);
        if (pBlock == nullptr) continue;
        for (POSITION r = pBlock->m_responseSet.GetHeadPosition(); r != nullptr;) {
            const CAIResponse* pResponse = pBlock->m_responseSet.GetNext(r);
            if (pResponse == nullptr) continue;
            for (POSITION a = pResponse->m_actions.GetHeadPosition(); a != nullptr;) {
                const CAIAction* pAction = pResponse->m_actions.GetNext(a);
                if (pAction != nullptr && pAction->m_nId == nActionId && (!fAccept || fAccept(*pAction))) return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL ListHolds(CGameObjectArray& cObjects, CPtrList& lObjects, DWORD nPlayer, SHORT nActionId,
               const std::function<BOOL(const CAIAction&)>& fAccept) {
    for (POSITION pos = lObjects.GetHeadPosition(); pos != nullptr;) {
        const LONG nId = SlotToId(lObjects.GetNext(pos));
        CGameObject* pObject = nullptr;
        if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            continue;
        }
        BOOL bHeld = FALSE;
        if ((pObject->GetObjectType() & CGameObject::TYPE_AIBASE) == CGameObject::TYPE_AIBASE &&
            static_cast<DWORD>(pObject->m_remotePlayerID) == nPlayer) {
            const CGameAIBase* pScripted = static_cast<CGameAIBase*>(pObject);
            for (SHORT nSlot = 0; nSlot < CGameAIBase::NUM_SCRIPT_SLOTS && !bHeld; nSlot++) {
                bHeld = ScriptHolds(pScripted->GetScript(nSlot), nActionId, fAccept);
            }
        }
        cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        if (bHeld) return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL CMessageAuthority::ScriptsOfPlayerHold(DWORD nPlayer, SHORT nActionId,
                                            const std::function<BOOL(const CAIAction&)>& fAccept) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    for (CGameArea* pArea : pGame->m_gameAreas) {
        if (pArea == nullptr) continue;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            if (ListHolds(pGame->m_cObjectArray, pArea->m_lVertSort[nList], nPlayer, nActionId, fAccept) ||
                ListHolds(pGame->m_cObjectArray, pArea->m_lVertSortAdd[nList], nPlayer, nActionId, fAccept)) {
                return TRUE;
            }
        }
    }
    return FALSE;
}
