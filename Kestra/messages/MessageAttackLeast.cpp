/*
 * Stores the attacker in the target's m_lastObject0 while the target is held exclusively.
 */
#include "messages/MessageAttackLeast.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

void CMessageSetLastAttacker::Run() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CGameObject* pObject = nullptr;
    if (pGame->m_cObjectArray.GetDenyWaiting(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        return;
    }
    // The cast needs exactly this type. An object of another type is left unchanged but must still
    // be released below.
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        static_cast<CGameSprite*>(pObject)->m_lastObject0 = m_attacker;
    }
    pGame->m_cObjectArray.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH);
}
