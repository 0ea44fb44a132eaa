// The game-over panel after the party's defeat: load a saved game or leave
// for the connection screen; either way the running game ends.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenLoad.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

// No target choice pending: the game's interaction mode 0, which every click
// and pointer handler of the area and its objects knows (any other value
// there ends the game at the next hover or click).
constexpr SHORT INTERACTION_NONE = 0;
constexpr WORD INPUT_MODE_FREE = 0xFFFF;
constexpr WORD INPUT_GAME_OVER = 0x1000;
constexpr DWORD PANEL_GAME_OVER = 17;
constexpr DWORD PANEL_ACTION_BAR = 3;
constexpr DWORD PANEL_SMALL_MESSAGES = 4;
constexpr DWORD BUTTON_LOAD = 1;
constexpr DWORD BUTTON_QUIT = 2;
constexpr DWORD LABEL_TEXT = 0x0FFFFFFF;
// The defeat's text: outside a session, to a session's host, to a client.
constexpr LONG STRREF_GAME_OVER = 16498;
constexpr LONG STRREF_GAME_OVER_HOST = 19377;
constexpr LONG STRREF_GAME_OVER_CLIENT = 11331;
constexpr LONG STRREF_LOAD_GAME = 13729;
constexpr LONG STRREF_LEAVE = 13906;
constexpr LONG STRREF_QUIT_GAME = 15417;


CUIControlButton* Button(CUIPanel* pPanel, DWORD nControl) {
    return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nControl)) : nullptr;
}

}  // namespace

void CScreenWorld::OpenGameOverPanel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = INTERACTION_NONE;
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    CloseBottomPanel();
    SetBottomPanelId(PANEL_GAME_OVER);
    pGame->m_worldTime.StopTime();
    m_bPaused = TRUE;
    m_nHideAfterContainer = 0;
    pGame->m_nInputMode = INPUT_GAME_OVER;
    m_bGameOverPanelOpen = TRUE;
    for (DWORD nHide : {PANEL_ACTION_BAR, PANEL_SMALL_MESSAGES, GetMediumMessagePanelId(), GetLargeMessagePanelId(),
                        GetMessagePanelId(), GetDialogPanelId()}) {
        ShowPanel(nHide, FALSE);
    }
    SetPendingViewport(VIEWPORT_D.left, VIEWPORT_D.top, VIEWPORT_D.right, VIEWPORT_D.bottom, FALSE);
    ShowPanel(PANEL_GAME_OVER, TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(PANEL_GAME_OVER);
    if (pPanel == nullptr) return;
    const BOOL bSession = SessionOpen();
    const BOOL bClient = bSession && !Hosting();
    CUIControlButton* pLoad = Button(pPanel, BUTTON_LOAD);
    CUIControlButton* pQuit = Button(pPanel, BUTTON_QUIT);
    if (pLoad != nullptr) {
        pLoad->SetActive(TRUE);
        pLoad->SetText(FetchString(STRREF_LOAD_GAME));
        // A client's game is the host's: only the host loads another.
        pLoad->SetEnabled(!m_bWaitingForSync && !bClient);
    }
    if (pQuit != nullptr) {
        pQuit->SetActive(TRUE);
        pQuit->SetEnabled(!m_bWaitingForSync);
        pQuit->SetText(FetchString(
            bSession && SessionOpen() && !PlaysAlone() && !PlaysAlone() ? STRREF_LEAVE : STRREF_QUIT_GAME));
    }
    PlatformLog("World screen: the game-over panel opens");
    const LONG nText = !bSession ? STRREF_GAME_OVER : (bClient ? STRREF_GAME_OVER_CLIENT : STRREF_GAME_OVER_HOST);
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(LABEL_TEXT))) {
        pLabel->SetText(FetchString(nText));
    }
}

void CScreenWorld::CloseGameOverPanel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = INTERACTION_NONE;
    pGame->m_worldTime.StartTime();
    m_bPaused = FALSE;
    pGame->m_nInputMode = INPUT_MODE_FREE;
    m_bGameOverPanelOpen = FALSE;
    ShowPanel(PANEL_GAME_OVER, FALSE);
    ShowPanel(PANEL_ACTION_BAR, TRUE);
    ShowPanel(PANEL_SMALL_MESSAGES, TRUE);
    m_nBottomPanelId = -1;
    m_cUIManager.ReleaseCapture();
}

void CScreenWorld::OnGameOverLoad() {
    CVntGame* pGame = Game();
    // The button's own state guards the click; a client's never acts, nor
    // anybody's while the host waits for the players.
    const BOOL bSession = SessionOpen();
    if (pGame == nullptr || m_bWaitingForSync || (bSession && !Hosting())) return;
    auto* pLoad = static_cast<CScreenLoad*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_LOAD));
    if (pLoad == nullptr) return;
    CloseGameOverPanel();
    pLoad->StartLoadInPlay();
}

void CScreenWorld::OnGameOverQuit() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_bWaitingForSync) return;
    CloseGameOverPanel();
    CScreenConnection* pConnection = g_pKestraTalvik->GetScreenConnection();
    if (pConnection != nullptr) {
        pConnection->ForgetLoadGame();
        SelectScreen(pConnection);
    }
    CNetwork& cNetwork = *Network();
    if (SessionOpen()) {
        if (!PlaysAlone() && pConnection != nullptr) pConnection->ShowSessionEndMessage();
        cNetwork.CloseSession(TRUE);
        MessageLayer()->m_bSessionClosed = 0;
    }
    pGame->DestroyGame(TRUE, FALSE);
}
