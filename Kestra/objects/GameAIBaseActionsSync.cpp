// Holding a script until every player of a session has reached the same
// point. The host asks every player; each answers through the layer's
// synchronisation signals; once all have, the host releases them.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "objects/GameAIBase.h"

namespace {

// A player that never answers (or a host that never releases) must not hold
// the script for ever: after this many updates the action fails.
constexpr SHORT SYNC_TIMEOUT_TICKS = 60 * 15;

void ClearSyncFlags(CKestraMessage* pLayer) {
    pLayer->m_bScriptSyncSent = 0;
    pLayer->m_bScriptSyncPassed = 0;
    pLayer->m_bHostScriptSyncActive = 0;
    pLayer->m_bHostAllScriptSynced = 0;
}

}  // namespace

SHORT CGameAIBase::SynchronizePlayers() {
    CKestraMessage* pLayer = g_pKestraTalvik->GetKestraMessage();
    if (!SessionOpen()) {
        // A session that closed while the script waited ends the wait too.
        ClearSyncFlags(pLayer);
        return ACTION_DONE;
    }
    if (m_nActionTicks >= SYNC_TIMEOUT_TICKS) {
        PlatformLog("Script synchronisation of object %d timed out", m_id);
        ClearSyncFlags(pLayer);
        return ACTION_ERROR;
    }
    if (Hosting()) {
        if (!pLayer->m_bHostScriptSyncActive) {
            ClearSyncFlags(pLayer);
            pLayer->m_bHostScriptSyncActive = 1;
            pLayer->SendSynchronizationRequest(CKestraMessage::SYNC_SCRIPT);
        }
        // Players who left are no longer waited for.
        if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SCRIPT)) {
            return ACTION_NORMAL;
        }
        pLayer->m_bHostAllScriptSynced = 1;
        pLayer->SendSynchronizationSignal(CKestraMessage::SIGNAL_FROM_HOST, CKestraMessage::SYNC_SCRIPT);
        ClearSyncFlags(pLayer);
        return ACTION_DONE;
    }
    // A client: the answer itself travels when the host's request arrives.
    pLayer->m_bScriptSyncSent = 1;
    if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_FROM_HOST, CKestraMessage::SYNC_SCRIPT)) {
        return ACTION_NORMAL;
    }
    ClearSyncFlags(pLayer);
    return ACTION_DONE;
}
