#include "messages/MessageEffect.h"

#include "KestraTalvik.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"

CMessageAddEffect::CMessageAddEffect(CGameEffect* pEffect, LONG sourceId, LONG targetId)
    : CMessage(sourceId, targetId), m_pEffect(pEffect) {}

CMessageAddEffect::~CMessageAddEffect() { delete m_pEffect; }

void CMessageAddEffect::Run() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr || m_pEffect == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = cObjects.GetDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) {
        CGameEffect* pEffect = m_pEffect;
        m_pEffect = nullptr;
        static_cast<CGameAIBase*>(pObject)->AddEffect(pEffect, 1, FALSE, 1);
    }
    cObjects.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
