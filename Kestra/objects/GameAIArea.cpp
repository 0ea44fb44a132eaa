#include "objects/GameAIArea.h"

#include "KestraTalvik.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameObjectArray.h"

// Registration is the creator's business here, not the constructor's: an
// object that failed to register is deleted before anyone holds it.
CGameAIArea* CGameAIArea::Create() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return nullptr;
    CGameAIArea* pObject = new CGameAIArea();
    if (pGame->m_cObjectArray.Add(&pObject->m_id, pObject) != CGameObjectArray::SUCCESS) {
        delete pObject;
        return nullptr;
    }
    return pObject;
}

BOOL CGameAIArea::CanSaveGame(LONG& strRef) {
    strRef = -1;
    return TRUE;
}

BOOL CGameAIArea::CompressTime(DWORD /*deltaTime*/) { return TRUE; }
