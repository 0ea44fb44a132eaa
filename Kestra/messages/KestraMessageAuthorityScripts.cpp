// What the scripts of a player's objects could do: the host cannot see a
// guest's script run, but its copies of the guest's objects hold the same
// scripts, so a request that only a script sends is taken when one of them
// holds the action behind it.
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAuthority.h"
#include "objects/GameAIBase.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "script/AIAction.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "script/AITrigger.h"

namespace {

using FAccept = std::function<BOOL(const CAIAction&)>;
using FAcceptInBlock = std::function<BOOL(const CAICondition&, const CAIAction&)>;

// Whether one of the object's scripts holds an action of the id that the
// test takes, with the condition of its block, in any response of any
// block. A script without the id is passed over on the ids it keeps; only
// one with it is walked for the test.
BOOL ScriptsHold(const CGameAIBase& cObject, SHORT nActionId, const FAcceptInBlock& fAccept) {
    for (const CAIScript* pScript : cObject.m_pScripts) {
        if (pScript == nullptr || !pScript->HoldsActionId(nActionId)) continue;
        for (POSITION posBlock = pScript->m_blocks.GetHeadPosition(); posBlock != nullptr;) {
            const CAIConditionResponse* pBlock = pScript->m_blocks.GetNext(posBlock);
            const CAIResponseSet& cSet = pBlock->m_responseSet;
            for (POSITION posResponse = cSet.GetHeadPosition(); posResponse != nullptr;) {
                const CAIActionList& lActions = cSet.GetNext(posResponse)->m_actions;
                for (POSITION posAction = lActions.GetHeadPosition(); posAction != nullptr;) {
                    const CAIAction* pAction = lActions.GetNext(posAction);
                    if (pAction->m_nId == nActionId && fAccept(pBlock->m_condition, *pAction)) return TRUE;
                }
            }
        }
    }
    return FALSE;
}

// Whether the object of the id is a scripted one of the player's whose
// scripts hold the action; bNoArea takes only one that stands in no area
// (those in one are walked with their area).
BOOL ObjectHolds(CGameObjectArray& cObjects, LONG nId, DWORD nPlayer, SHORT nActionId, const FAcceptInBlock& fAccept,
                 BOOL bNoArea) {
    CGameObject* pObject = nullptr;
    if (cObjects.GetShareWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
        return FALSE;
    }
    const BOOL bHolds = (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0 &&
                        static_cast<DWORD>(pObject->m_remotePlayerID) == nPlayer &&
                        (!bNoArea || pObject->m_pArea == nullptr) &&
                        ScriptsHold(*static_cast<CGameAIBase*>(pObject), nActionId, fAccept);
    cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return bHolds;
}

BOOL ListHolds(CGameObjectArray& cObjects, const CPtrList& lObjects, DWORD nPlayer, SHORT nActionId,
               const FAcceptInBlock& fAccept) {
    for (POSITION pos = lObjects.GetHeadPosition(); pos != nullptr;) {
        if (ObjectHolds(cObjects, SlotToId(lObjects.GetNext(pos)), nPlayer, nActionId, fAccept, FALSE)) return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL CMessageAuthority::ScriptsOfPlayerHold(DWORD nPlayer, SHORT nActionId, const FAccept& fAccept) {
    return ScriptBlocksOfPlayerHold(nPlayer, nActionId, [&fAccept](const CAICondition&, const CAIAction& c) {
        return !fAccept || fAccept(c);
    });
}

BOOL CMessageAuthority::ScriptBlocksOfPlayerHold(DWORD nPlayer, SHORT nActionId, const FAcceptInBlock& fAccept) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nPlayer == 0) return FALSE;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    for (CGameArea* pArea : pGame->m_gameAreas) {
        if (pArea == nullptr) continue;
        for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
            if (ListHolds(cObjects, pArea->m_lVertSort[nList], nPlayer, nActionId, fAccept) ||
                ListHolds(cObjects, pArea->m_lVertSortAdd[nList], nPlayer, nActionId, fAccept)) {
                return TRUE;
            }
        }
    }
    // A member on its way between areas stands in none, though its script
    // may have run a moment ago where it stood.
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const LONG nId = pGame->GetCharacterSlot(i);
        if (nId != CGameObjectArray::INVALID_INDEX && ObjectHolds(cObjects, nId, nPlayer, nActionId, fAccept, TRUE)) {
            return TRUE;
        }
    }
    return FALSE;
}
