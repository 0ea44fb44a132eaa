// The world screen's part in resting and in the party's death: the host's
// kept rest request, the countdown after the last member fell and the
// game-over panel it leads to (VntScreenWorldGameOver.cpp).
#include <optional>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkPeerLog.h"
#include "screens/VntScreenStore.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIPanel.h"

namespace {

constexpr WORD INPUT_DIALOG_WATCHED = 0x182;
constexpr WORD INPUT_DIALOG_OWNED = 0x502;

}  // namespace

BOOL CScreenWorld::IsHostFree() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    if (pGame->m_nInputMode == INPUT_DIALOG_WATCHED || pGame->m_nInputMode == INPUT_DIALOG_OWNED) return FALSE;
    if (m_bInDialog || m_bWaitingForSync) return FALSE;
    return !pGame->GetMultiplayerSettings()->m_bDialogLocked;
}

void CScreenWorld::OnRestButtonClick() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
        // A plain rest of eight hours, as the rest question's first answer.
        pGame->RestParty(255, TRUE, FALSE);
    } else {
        PlatformLog("World screen: no rest here (%ld)", static_cast<long>(nReason));
        DisplayTextColored(CString(), FetchString(nReason), 0, REST_REFUSAL_COLOR, -1, FALSE);
    }
}

void CScreenWorld::RestForAll(LONG nValue, BYTE nOption, BYTE nOrigin) {
    CVntGame* pGame = Game();
    m_bRestPending = FALSE;
    if (pGame == nullptr) return;
    // In a session the rest runs as in a running game, whoever paused it;
    // the pause comes back after it, unless the pause was a shared store's
    // whose visit the rest itself ended (its close set the clock going).
    const BOOL bSession = SessionOpen();
    const BOOL bWasPaused = m_bPaused;
    auto* pStore = static_cast<CScreenStore*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_STORE));
    const BOOL bStorePaused = pStore != nullptr && pStore->GetStore() != nullptr && m_bStoreShared &&
                              pGame->GetMultiplayerSettings()->m_bRestrictStore;
    if (bSession) m_bPaused = FALSE;
    // Players trading anywhere in the session come out of their stores for
    // the hours that pass.
    CScreenStore::PostPartyLeaves(pGame);
    g_bRestUntilHealed = nOrigin != 0;
    pGame->Rest(255, nValue, nOption);
    g_bRestUntilHealed = FALSE;
    const BOOL bStoreEnded = bStorePaused && pStore->GetStore() == nullptr;
    if (bSession && !bStoreEnded) m_bPaused = bWasPaused;
}

void CScreenWorld::SetPendingRest(LONG nValue, BYTE nOption, BYTE nOrigin) {
    m_bRestPending = TRUE;
    m_nPendingRestValue = nValue;
    m_nPendingRestOption = nOption;
    m_nPendingRestOrigin = nOrigin;
    m_bPendingRestServed = CPeerLog::GetServed(m_nPendingRestLogSlot, m_nPendingRestLogId);
}

void CScreenWorld::UpdateRestAndDeath(CVntGame* pGame) {
    if (m_bRestPending && IsHostFree()) {
        // The kept rest is still the doing of the peer that asked for it.
        std::optional<CPeerLog::CScope> cServing;
        if (m_bPendingRestServed) cServing.emplace(m_nPendingRestLogSlot, m_nPendingRestLogId);
        RestForAll(m_nPendingRestValue, m_nPendingRestOption, m_nPendingRestOrigin);
    }
    // The countdown is in game ticks: it goes down on the updates that move
    // the clock on, so its 150 last ten seconds.
    const int nUpdate = g_pKestraTalvik != nullptr ? g_pKestraTalvik->m_nUpdateTicks.load() : 0;
    if (pGame->m_nGameOverCountdown > 0 && CTimerWorld::IsTickUpdate(nUpdate) && --pGame->m_nGameOverCountdown == 0) {
        pGame->EndPartyDeath();
    }
    if (m_bShowGameOverPanel) {
        m_bShowGameOverPanel = FALSE;
        OpenGameOverPanel();
    }
}
