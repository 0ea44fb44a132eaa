/*
 * Fetches the game, the screens, the network and the message layer from the application object at
 * the moment of asking, and holds nothing of its own. The session questions build on SessionOpen,
 * whose TRUE also proves that the application and its network object exist, so the tests after it
 * use them without asking again.
 */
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

BOOL SessionWaitGoesOn() { return SessionOpen() && !g_pKestraTalvik->m_bExitRequested; }

// Only an open session has a host.
BOOL Hosting() { return SessionOpen() && Network()->GetSessionHosting(); }

BOOL SessionGuest() { return SessionOpen() && !Network()->GetSessionHosting(); }

BOOL SessionConnected() { return SessionOpen() && Network()->m_bConnected; }

BOOL DecidesHere() { return !SessionOpen() || Hosting(); }

BOOL NetworkGame() { return Network() != nullptr && Network()->m_nServiceProvider.load() != 0; }

// An index of -1 satisfies this and NetworkGame alike; the two are not opposites.
BOOL PlaysAlone() { return Network() == nullptr || Network()->m_nServiceProvider.load() <= 0; }

BOOL NetworkProviderType(int& nType) {
    // Set first, so nType holds a defined value when there is no network object.
    nType = CNetwork::PROVIDER_NONE;
    return Network() != nullptr && Network()->GetServiceProviderType(Network()->m_nServiceProvider.load(), nType);
}

CGameObject* ShareGameObject(LONG nId, BYTE nHow, BYTE nThread) {
    CVntGame* pGame = Game();
    return pGame != nullptr ? pGame->m_cObjectArray.Share(nId, nHow, nThread) : nullptr;
}

void ReleaseGameObject(LONG nId, BYTE nThread) {
    if (CVntGame* pGame = Game()) pGame->m_cObjectArray.ReleaseShare(nId, nThread);
}
