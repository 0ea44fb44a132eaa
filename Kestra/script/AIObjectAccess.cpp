/*
 * Takes and gives back an exclusive hold on a game object under the THREAD_ASYNCH identity; each
 * non-null result of Deny needs a ReleaseDeny with the same id, which waits without limit.
 */
#include "script/AIObjectAccess.h"

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"

CGameObject* CAIObjectAccess::Deny(LONG nId) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return nullptr;
    CGameObject* pObject = nullptr;
    const BYTE nResult = pGame->m_cObjectArray.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, &pObject);
    return nResult == CGameObjectArray::SUCCESS ? pObject : nullptr;
}

void CAIObjectAccess::ReleaseDeny(LONG nId) {
    CVntGame* pGame = Game();
    if (pGame != nullptr) pGame->m_cObjectArray.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
