#include "messages/MessageSprite.h"

#include "KestraTalvik.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

CMessageSpriteUpdate::CMessageSpriteUpdate(CGameSprite* /*pSprite*/, LONG targetId, LONG sourceId)
    : CMessage(sourceId, targetId) {}

CMessageSetInStore::CMessageSetInStore(LONG targetId, LONG sourceId, BYTE bInStore, BYTE bLeaveScreen)
    : CMessage(sourceId, targetId), m_bInStore(bInStore), m_bLeaveScreen(bLeaveScreen) {}

void CMessageSetInStore::Run() {
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CGameObjectArray& cObjects = pGame->m_cObjectArray;
    CGameObject* pObject = nullptr;
    BYTE nResult;
    do {
        nResult = cObjects.GetDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, &pObject, INFINITE);
    } while (nResult == CGameObjectArray::SHARED || nResult == CGameObjectArray::DENIED);
    if (nResult != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        static_cast<CGameSprite*>(pObject)->SetInStore(m_bInStore, m_bLeaveScreen);
    }
    cObjects.ReleaseDeny(m_targetId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}
