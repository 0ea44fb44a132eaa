// Action bodies that direct other actors: a cast list hands whole responses
// to the objects it names, and the actions of others are cleared.
#include "KestraTalvik.h"
#include "areas/AreaListSlots.h"
#include "areas/GameArea.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAction.h"
#include "messages/MessageBaseActions.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "script/AIResponse.h"
#include "script/AIScript.h"
#include "messages/MessageHandler.h"

namespace {

using MessagePosting::Post;

}  // namespace

// Directs other objects from the acting one, either by handing them responses or by clearing their
// actions. DistributeScriptToActors loads a script as a cast list and uses the first response of
// each block, while ClearActionsInArea walks the area's object lists. Both hold a share on each
// object only while posting messages to it.
SHORT CGameAIBase::DistributeScriptToActors() {
    if (m_currAction.m_sParam1.IsEmpty()) return ACTION_ERROR;
    CAIScript cScript{CResRef(m_currAction.m_sParam1)};
    for (POSITION pos = cScript.m_blocks.GetHeadPosition(); pos != nullptr;) {
        CAIConditionResponse* pBlock = cScript.m_blocks.GetNext(pos);
        if (pBlock->m_responseSet.IsEmpty()) continue;
        CAIResponse* pResponse = pBlock->m_responseSet.GetHead();
        if (pResponse->m_actions.IsEmpty()) continue;
        // The first action only names the performer.
        CAIAction* pMarker = pResponse->m_actions.RemoveHead();
        // Decoding against the acting object has to come before the target is read, since the
        // performer is looked up from the decoded target.
        pMarker->Decode(this);
        CGameObject* pPerformer = pMarker->GetTarget().GetObjectShareOfType(this, TYPE_AIBASE, FALSE);
        // RemoveHead took the marker out of the response, so it must be freed here, and the
        // performer receives only the actions after it.
        delete pMarker;
        if (pPerformer == nullptr) continue;
        const LONG nPerformer = pPerformer->GetId();
        const BOOL bDead =
            pPerformer->GetObjectType() == TYPE_SPRITE && !static_cast<CGameSprite*>(pPerformer)->IsAlive();
        // A dead creature gets no response, but the scripts-off message below is still posted to
        // it.
        if (!bDead) Post(new CMessageInsertResponse(*pResponse, 0, 0, m_id, nPerformer));
        Post(new CMessageSetScriptsOff(nPerformer, m_id, 1));
        ReleaseObject(nPerformer);
    }
    return ACTION_DONE;
}

SHORT CGameAIBase::ClearActionsInArea() {
    if (m_pArea == nullptr) return ACTION_DONE;
    for (BYTE nList = 0; nList < CGameArea::NUM_LISTS; nList++) {
        CPtrList& lObjects = m_pArea->m_lVertSort[nList];
        // GetPrev moves pos on before the body runs, so each continue still advances the walk.
        for (POSITION pos = lObjects.GetTailPosition(); pos != nullptr;) {
            const LONG nId = SlotToId(lObjects.GetPrev(pos));
            // The actor skips itself; otherwise it would clear the very action list this action
            // runs from.
            if (nId == m_id) continue;
            // A busy object is passed over rather than waited for.
            CGameObject* pObject = nullptr;
            if (Game()->m_cObjectArray.GetShare(
                    nId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE) != CGameObjectArray::SUCCESS) {
                continue;
            }
            const BYTE nType = pObject->GetObjectType();
            if (nType == TYPE_AIBASE || nType == TYPE_SPRITE) {
                SendClearActions(pObject);
                PostStopAction(nId);
            }
            ReleaseObject(nId);
        }
    }
    return ACTION_DONE;
}

SHORT CGameAIBase::SendClearActions(CGameObject* pObject) {
    if (pObject == nullptr) return ACTION_ERROR;
    Post(new CMessageClearActions(pObject->GetId(), m_id));
    return ACTION_DONE;
}

void CGameAIBase::PostStopAction(LONG nId) {
    CAIAction cStop;
    cStop.SetParam2(-1);
    cStop.SetPoint(POINT{-1, -1});
    Post(new CMessageInsertAction(cStop, nId, m_id));
}
