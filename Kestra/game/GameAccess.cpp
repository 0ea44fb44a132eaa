#include "game/GameAccess.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

CScreenWorldDoor* World() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreenWorld() : nullptr; }

CKestraScreenDoor* WorldScreen() {
    return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetScreen(KESTRA_SCREEN_WORLD) : nullptr;
}

CNetwork* Network() { return g_pKestraTalvik != nullptr ? &g_pKestraTalvik->cNetwork : nullptr; }

CKestraMessage* MessageLayer() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetKestraMessage() : nullptr; }

BOOL SessionOpen() { return Network() != nullptr && Network()->GetSessionOpen(); }

// Only an open session has a host.
BOOL Hosting() { return SessionOpen() && Network()->GetSessionHosting(); }

BOOL SessionGuest() { return SessionOpen() && !Network()->GetSessionHosting(); }

BOOL DecidesHere() { return !SessionOpen() || Hosting(); }

// The provider that plays on this machine alone is entry 0; -1 is none.
BOOL NetworkGame() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.m_nServiceProvider.load() > 0; }

CGameObject* ShareGameObject(LONG nId, BYTE nHow, BYTE nThread) {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cObjectArray.Share(nId, nThread, nHow) : nullptr;
}

void ReleaseGameObject(LONG nId, BYTE nThread) {
    if (CVntGame* pGame = Game()) pGame->m_cObjectArray.ReleaseShare(nId, nThread);
}
