// Holding a script until every player of a session has reached the same
// point. The host asks every player for the '5' signal; a client asks the
// host to do so and waits for its release; the host's world tick sees the
// answers come in (CScreenWorld::CheckScriptSync).
#include "KestraTalvik.h"
#include "WinTime.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "objects/GameAIBase.h"

namespace {

void ClearSyncFlags(CKestraMessage* pLayer) {
    pLayer->m_bScriptSyncRequested = 0;
    pLayer->m_bScriptSyncPassed = 0;
    pLayer->m_bScriptSyncActive = 0;
    pLayer->m_bScriptSyncComplete = 0;
}

}  // namespace

SHORT CGameAIBase::SynchronizePlayers() {
    CKestraMessage* pLayer = MessageLayer();
    if (!SessionOpen()) {
        // A session that closed while the script waited ends the wait too.
        ClearSyncFlags(pLayer);
        return ACTION_DONE;
    }
    if (Hosting()) {
        if (!pLayer->m_bScriptSyncActive) {
            ClearSyncFlags(pLayer);
            pLayer->m_bScriptSyncActive = 1;
            pLayer->m_nScriptSyncAskedAt = GetTickCount();
            pLayer->SendSynchronizationRequest(CKestraMessage::SYNC_SCRIPT);
        }
        if (!pLayer->m_bScriptSyncComplete) return ACTION_NORMAL;
        ClearSyncFlags(pLayer);
        return ACTION_DONE;
    }
    if (!pLayer->m_bScriptSyncRequested) {
        pLayer->m_bScriptSyncRequested = 1;
        pLayer->m_bScriptSyncPassed = 0;
        pLayer->RequestScriptSync();
    }
    if (!pLayer->m_bScriptSyncPassed) return ACTION_NORMAL;
    ClearSyncFlags(pLayer);
    return ACTION_DONE;
}
