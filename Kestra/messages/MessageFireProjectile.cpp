#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "messages/MessageEffect.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "projectiles/Projectile.h"

CMessageFireProjectile::CMessageFireProjectile(WORD nType, const POINT& ptTarget, SHORT nHeight, LONG sourceId,
                                               LONG targetId, DWORD nExtra)
    : CMessage(sourceId, targetId), m_nType(nType), m_ptTarget(ptTarget), m_nHeight(nHeight), m_nExtra(nExtra) {}

void CMessageFireProjectile::Run() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pSource = nullptr;
    if (cObjects.GetDenyWaiting(m_sourceId, CGameObjectArray::THREAD_ASYNCH, &pSource) != CGameObjectArray::SUCCESS) {
        return;
    }
    if (pSource->m_pArea != nullptr) {
        CGameAIBase* pCaster =
            (pSource->GetObjectType() & CGameObject::TYPE_AIBASE) ? static_cast<CGameAIBase*>(pSource) : nullptr;
        CProjectile* p = CProjectile::CreateProjectile(m_nType, pCaster);
        p->Fire(pSource->m_pArea, m_sourceId, m_targetId, m_ptTarget.x, m_ptTarget.y, m_nHeight, 0);
    }
    cObjects.ReleaseDeny(m_sourceId, CGameObjectArray::THREAD_ASYNCH);
}
