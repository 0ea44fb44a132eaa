#include "objects/GameAIGame.h"

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

// Registration is the creator's business here, not the constructor's: an
// object that failed to register is deleted before anyone holds it.
CGameAIGame* CGameAIGame::Create() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CGameAIGame* pObject = new CGameAIGame();
    if (pGame->m_cObjectArray.Add(&pObject->m_id, pObject) != CGameObjectArray::SUCCESS) {
        delete pObject;
        return nullptr;
    }
    return pObject;
}

BOOL CGameAIGame::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameAIGame::CompressTime(DWORD /*deltaTime*/) { return TRUE; }
