// Pausing and resuming play, and the host's waits for every player after a
// save, a shared movie, at a script's synchronisation point and at the end
// of the game.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinTime.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "screens/VntScreenWorld.h"

namespace {

constexpr WORD INPUT_MODE_DIALOG_WATCHED = 386;
constexpr WORD INPUT_MODE_DIALOG_OWNED = 1282;
constexpr LONG PANEL_GAME_OVER = 17;
constexpr LONG STRREF_PAUSED = 16321;
constexpr LONG STRREF_RESUMED = 16322;
constexpr LONG STRREF_NO_PAUSING = 20701;
constexpr DWORD NOTICE_COLOR = 255;


BOOL InDialogMode(const CVntGame* pGame) {
    return pGame != nullptr &&
           (pGame->m_nInputMode == INPUT_MODE_DIALOG_WATCHED || pGame->m_nInputMode == INPUT_MODE_DIALOG_OWNED);
}

// Whether a wait that began at nStart has outlasted the session's client
// time-out (seconds).
BOOL TimedOut(DWORD nStart) {
    if (g_pKestraTalvik == nullptr) return FALSE;
    const LONG nSeconds = MessageLayer()->m_nClientTimeout;
    return GetTickCount() - nStart >= static_cast<DWORD>(nSeconds > 0 ? nSeconds : 0) * 1000u;
}

}  // namespace

BOOL CScreenWorld::TogglePauseGame(char bPlayerRequest, char bSendToPeers, LONG nPlayer) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return FALSE;
    if (nPlayer < 0) nPlayer = 0;
    CKestraMessage* pLayer = MessageLayer();
    const BOOL bSession = SessionOpen();
    const BOOL bHost = Hosting();
    const BOOL bNetwork = (SessionOpen() && !PlaysAlone());
    m_sLastPauseNotice.Empty();

    if (bSession && !bHost && bSendToPeers) {
        if (pGame->m_cPermission.GetPermission(CGamePermission::PAUSING)) {
            pLayer->RequestPause(static_cast<BYTE>(bPlayerRequest != 0), m_bPaused ? 0 : 1);
            return TRUE;
        }
        DisplayTextColored(CString(), FetchString(STRREF_NO_PAUSING), NOTICE_COLOR, NOTICE_COLOR, -1, FALSE);
        return FALSE;
    }
    if (bSession && bHost) {
        if (InDialogMode(pGame) || pGame->m_cMultiplayerSettings.m_bDialogLocked) return TRUE;
        if (m_bPaused && m_bWaitingForSync) return TRUE;
        if (bPlayerRequest && m_nDialogEndDelay > 0) return TRUE;
    }
    const BOOL bBottomHolds = m_nBottomPanelId == PANEL_GAME_OVER || m_nBottomPanelId == LONG(GetDialogPanelId());
    const DWORD nNow = GetTickCount();
    if (bSession && bNetwork && bPlayerRequest) {
        // A second press right after the first is a repeat, not a wish.
        if (m_bPaused) {
            if (!bBottomHolds && nNow >= m_nLastPauseTick && nNow - m_nLastPauseTick < PAUSE_REPEAT_MS) return TRUE;
        } else if (nNow >= m_nLastDialogInputTick && nNow - m_nLastDialogInputTick < PAUSE_AFTER_DIALOG_MS) {
            return TRUE;
        }
    }
    if (bSession && bHost && bSendToPeers) {
        pLayer->SendPauseState(m_bWaitingForSync, m_bPaused ? 0 : 1,
                               nPlayer != 0 ? static_cast<DWORD>(nPlayer) : CKestraMessage::GetHostId());
    }
    LONG nText = -1;
    if (!m_bPaused) {
        pGame->m_worldTime.StopTime();
        m_bPaused = TRUE;
        if (bPlayerRequest) m_bPausedByPlayer = 1;
        pGame->m_bGamePaused = 1;
        nText = STRREF_PAUSED;
        if (bSession) m_nLastPauseTick = nNow;
    } else if (!bBottomHolds) {
        CloseBottomPanel();
        pGame->m_worldTime.StartTime();
        m_bPaused = FALSE;
        pGame->m_bGamePaused = 0;
        m_bPausedByPlayer = 0;
        nText = STRREF_RESUMED;
    }
    CString sName;
    if (bSession && bNetwork) {
        CNetwork* pNet = Network();
        if (bHost && nPlayer == 0) {
            sName = CKestraMessage::GetLocalName();
        } else {
            const int nSlot = pNet->FindPlayerLocationByID(static_cast<DWORD>(nPlayer), FALSE);
            if (nSlot >= 0) pNet->GetPlayerName(nSlot, sName);
        }
    }
    m_sLastPauseNotice = nText >= 0 ? FetchString(nText) : CString();
    if (nText >= 0) {
        PlatformLog("World screen: play %s (\"%s\")", nText == STRREF_PAUSED ? "paused" : "resumed",
                    static_cast<LPCSTR>(m_sLastPauseNotice));
    }
    DisplayTextColored(sName, m_sLastPauseNotice, NOTICE_COLOR, NOTICE_COLOR, -1, FALSE);
    return TRUE;
}

void CScreenWorld::BeginSaveSyncWait(LONG nNoticeStrRef) {
    if (!Hosting() || g_pKestraTalvik == nullptr) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    m_bSavedListenFlag = pSettings->m_bListenToJoinRequests;
    pSettings->SetListenToJoinRequests(0, TRUE);
    m_bPausedBeforeSync = m_bPaused ? 1 : 0;
    m_bWaitingForSync = 1;
    m_nSyncWaitStart = GetTickCount();
    if (!m_bPaused) {
        CMessageHandler& cHandler = g_pKestraTalvik->m_cMessageHandler;
        CMessage* pNotice =
            new CMessageDisplayText(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX, CString(),
                                    FetchString(nNoticeStrRef), NOTICE_COLOR, NOTICE_COLOR, -1, 0);
        cHandler.AddMessage(pNotice, FALSE);
        // The save that waits here holds the update's message pass until
        // every player has answered: left for that pass, the notice would
        // come after the wait's end and stand last, as if the game still
        // waited. It shows now, before the pause's own notice.
        cHandler.RunQueuedNow(pNotice);
        TogglePauseGame(FALSE, TRUE, static_cast<LONG>(CKestraMessage::GetHostId()));
    }
}

void CScreenWorld::EndSyncWait() {
    if (!m_bWaitingForSync || g_pKestraTalvik == nullptr) return;
    CKestraMessage* pLayer = MessageLayer();
    if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SAVE)) {
        if (TimedOut(m_nSyncWaitStart)) {
            // The silent player goes; the others' answers still count.
            pLayer->KickUnsynchronizedPlayers(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SAVE);
            m_nSyncWaitStart = GetTickCount();
        }
        return;
    }
    m_bWaitingForSync = 0;
    if (!m_bPausedBeforeSync && m_bPaused) TogglePauseGame(FALSE, TRUE, static_cast<LONG>(CKestraMessage::GetHostId()));
    if (CVntGame* pGame = Game()) pGame->GetMultiplayerSettings()->SetListenToJoinRequests(m_bSavedListenFlag, TRUE);
}

// A script's synchronisation point is held on every machine that reached it
// until all players answered the host's '5' request; a player that never
// answers is removed after the client time-out, as the other waits remove
// it, so that one peer cannot hold the scripts for ever.
void CScreenWorld::CheckScriptSync() {
    if (g_pKestraTalvik == nullptr || !Hosting()) return;
    CKestraMessage* pLayer = MessageLayer();
    if (!pLayer->m_bScriptSyncActive || pLayer->m_bScriptSyncComplete) return;
    if (!pLayer->CheckSynchronizationSignals(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SCRIPT)) {
        if (TimedOut(pLayer->m_nScriptSyncAskedAt)) {
            pLayer->KickUnsynchronizedPlayers(CKestraMessage::SIGNAL_TO_HOST, CKestraMessage::SYNC_SCRIPT);
            pLayer->m_nScriptSyncAskedAt = GetTickCount();
        }
        return;
    }
    pLayer->m_bScriptSyncComplete = 1;
    if (!pLayer->m_bScriptSyncRequested) pLayer->SendScriptSyncPassed();
}
