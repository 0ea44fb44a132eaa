/*
 * Lists the saved games and loads or deletes the one picked, both for a single player and for a
 * session. StartLoad or StartLoadInPlay sets m_nLoadMode, and that mode decides where LoadGame and
 * OnCancelButtonClick lead: the world, the start menu, party formation or the connection screen.
 * m_bGameKept marks a running game left intact behind the list until a load really begins. Rows on
 * screen are relative to m_nTopGameSlot, and deleting goes through a question whose state
 * ResetErrorPanel turns into a panel.
 */
#include "screens/VntScreenLoad.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenConnection.h"
#include "screens/VntScreenPartyFormation.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr BYTE CHARACTER_SIGNAL_PRESENT = 11;
constexpr BYTE CHARACTER_SIGNAL_EMPTY = 12;
constexpr LONG STRREF_DELETE = 13957;
constexpr LONG STRREF_CANCEL = 13727;
constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_NOTICE_TEXT = 24111;
constexpr LONG STRREF_NOTICE_BUTTON = 24116;
constexpr int START_MENU_PAGE = 1;

// A network service provider is chosen: not the single-player entry 0.

}  // namespace

CScreenLoad::CScreenLoad()
    : CScreenSavedGames("Load", CSCREENLOAD_PANEL_MAIN, FALSE),
      m_aWatchedKeys{CKeyInfo(VK_SNAPSHOT, 255), CKeyInfo(0x38, 0, 0), CKeyInfo(VK_RETURN, 255),
                     CKeyInfo(VK_ESCAPE, 255), CKeyInfo(VK_TAB, 255)},
      m_aPressedKeys{},
      m_nLoadMode(MODE_START),
      m_bGameKept(0),
      m_nGameSlotToDelete(-1),
      m_nErrorState(ERROR_DELETE),
      m_strErrorText(-1),
      m_strErrorButtonText{-1, -1, -1},
      m_nNumErrorButtons(0) {}

CScreenLoad::~CScreenLoad() {}

void CScreenLoad::StartLoad(int nMode) {
    m_nLoadMode = nMode;
    m_bGameKept = 0;
    EnumerateGameSlots(Game());
    // Scrolls to the end of the list, so the last saved games are the ones in view.
    SetTopGameSlot(GetMaxTopGameSlot());
}

// The running game ends for a load: in a session the host first takes the
// party's characters back and opens party formation, as a reload of the
// session's game needs.
void CScreenLoad::StartLoadInPlay(BOOL bKeepGame) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || g_pKestraTalvik == nullptr) return;
    const BOOL bSession = SessionOpen();
    // Keeping the game is possible only outside a session; in a session bKeepGame is ignored and
    // the game is ended below.
    if (bKeepGame && !bSession) {
        StartLoad(MODE_GAME);
        // Set after StartLoad, which clears the flag. In the other order a cancel would not find
        // its way back to the running game.
        m_bGameKept = 1;
        SelectScreen(this);
        return;
    }
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    // Skipped when arbitration is already on. It has to come before DestroyGame, because the
    // character ids are read from the slots of the running game.
    if (bSession && !pSettings->m_bCharacterArbitration) {
        CKestraMessage* pMessage = MessageLayer();
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            const LONG nId = pGame->GetCharacterSlot(i);
            if (nId != CGameObjectArray::INVALID_INDEX) pMessage->RequestObjectControl(nId);
        }
        pMessage->SendObjectControlChanges();
        pSettings->SetGameLoaded(0);
        pSettings->SetCharacterArbitration(1);
    }
    pGame->DestroyGame(TRUE, FALSE);
    StartLoad(bSession ? MODE_SESSION_GAME : MODE_GAME);
    SelectScreen(this);
}

// ---------------------------------------------------------------------------
// Screen slots

void CScreenLoad::OnThreadsStarted() {
    // The list's scroll bar takes the wheel once the list is shown.
    m_pWheelScrollBar = nullptr;
    LoadCentredLayout(CResRef("GUILOAD"));
    KeepSlotNamesOnOneLine();
    // Layouts give every panel shown: the notice too waits for its opening.
    for (DWORD nPopup : {CSCREENLOAD_PANEL_ERROR, CSCREENLOAD_PANEL_NOTICE}) {
        if (CUIPanel* pPopup = m_cUIManager.GetPanel(nPopup)) pPopup->SetActive(FALSE);
    }
}

void CScreenLoad::OnApplicationShutDown() {
    // Cleared before the layout is unloaded, so that it does not point to a control that is gone.
    m_pWheelScrollBar = nullptr;
    m_cUIManager.Unload();
}

void CScreenLoad::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    PlatformLog("Load screen: shown in mode %d with %d saved games", m_nLoadMode, m_nNumGameSlots);
    UpdateMainPanel();
    UpdateCursorShape();
    m_cUIManager.InvalidateRect(nullptr);
    CVntGame* pGame = Game();
    if (pGame != nullptr && pGame->m_bShowLoadNotice) {
        // Cleared before the notice opens, so it appears once and not on every return to this
        // screen.
        pGame->m_bShowLoadNotice = 0;
        OpenPopup(CSCREENLOAD_PANEL_NOTICE);
        PlatformLog("Load screen: its notice shown");
    }
}

void CScreenLoad::OnDeactivated() {
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    DropFocus();
}

void CScreenLoad::UpdateScreen() {
    CVntGame* pGame = Game();
    const BOOL bSession = SessionOpen();
    // MakePlayersVisible is called from within the condition, so only in these two modes and with
    // an open session. The settings go out only when it returns true.
    if ((m_nLoadMode == MODE_CONNECTION || m_nLoadMode == MODE_SESSION_GAME) && bSession &&
        Network()->MakePlayersVisible()) {
        MessageLayer()->SendSettings(CString());
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
    // While a session is open, every update switches arbitration back on. LeaveToConnection can
    // switch it off because it closes the session right after.
    if (bSession && pGame != nullptr && !pGame->GetMultiplayerSettings()->m_bCharacterArbitration) {
        pGame->GetMultiplayerSettings()->SetCharacterArbitration(1);
    }
}

// ---------------------------------------------------------------------------
// The list

void CScreenLoad::LoadGame(int nSlot) {
    if (!IsGameSlotValid(nSlot)) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    // nSlot is a row on screen: row 2 with m_nTopGameSlot 5 is saved game 7. The name is copied
    // into a string of its own because FreeGameSlots runs below, while the log and ShowLoadFailed
    // still need it.
    const CString sFolder = GetGameSlot(m_nTopGameSlot + nSlot)->m_sFileName;
    // Gone since the list was made: nothing to load, nothing changes.
    if (!pGame->IsSaveGame(sFolder)) return;
    // The kept game ends only now, after the row and the folder have been checked, so a bad pick
    // leaves it running. From here on there is no game to go back to.
    if (m_bGameKept) {
        m_bGameKept = 0;
        pGame->DestroyGame(TRUE, FALSE);
    }
    // LoadGame is given no name, so the folder has to be stored in the game before the call.
    pGame->m_sSaveGame = sFolder;
    CNetwork& cNetwork = *Network();
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    m_bLoadInProgress = 1;
    BOOL bLoaded = FALSE;
    if (m_nLoadMode == MODE_SESSION_GAME && (Hosting() || PlaysAlone())) {
        pSettings->SaveCharacterControllers(cNetwork.GetLocalPlayerID());
        bLoaded = pGame->LoadGame(1, 0);
        // Runs whether or not the load succeeded, so each save of the controllers is matched by a
        // restore.
        pSettings->RestoreCharacterControllers();
    } else {
        bLoaded = pGame->LoadGame(1, 0);
    }
    m_bLoadInProgress = 0;
    FreeGameSlots();
    DropFocus();
    if (!bLoaded) {
        // The game is gone with the failed load: nothing to enter.
        PlatformLog("Load screen: %s could not be loaded", static_cast<LPCSTR>(sFolder));
        // Taken in every mode, a single player's too. The connection screen is selected first and
        // then told which game failed.
        LeaveToConnection();
        CScreenConnection* pConnection =
            static_cast<CScreenConnection*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
        if (pConnection != nullptr) pConnection->ShowLoadFailed(sFolder, FALSE);
        return;
    }
    PlatformLog("Load screen: loaded %s", static_cast<LPCSTR>(sFolder));
    // The modes without a session go straight into the world; what follows prepares the settings
    // for the other players and party formation.
    if (m_nLoadMode == MODE_START || m_nLoadMode == MODE_GAME) {
        SelectScreen(CScreenWorld::Get());
        return;
    }
    // The players keep the characters they were sent before the load: a
    // slot filled before and after it changes no status they would ask
    // again on, so the host sends each loaded character itself.
    if (m_nLoadMode == MODE_SESSION_GAME && Hosting()) {
        MessageLayer()->SendCharacterSlots(TRUE, 0, FALSE);
    }
    pSettings->SetGameLoaded(1);
    pGame->m_cRemoteObjectArray.ClearControlChanges();
    pGame->StoreLeaderAreaInSettings();
    // Every slot is signalled, empty ones included, so that a character who was there before the
    // load but is not in the loaded game is reported as gone. The settings are sent once, after
    // all slots are done.
    for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
        const BOOL bPresent = pGame->GetCharacterSlot(i) != CGameObjectArray::INVALID_INDEX;
        pSettings->SignalCharacterStatus(i, bPresent ? CHARACTER_SIGNAL_PRESENT : CHARACTER_SIGNAL_EMPTY, TRUE, TRUE);
    }
    MessageLayer()->SendSettings(CString());
    pGame->LoadMultiplayerSettings();
    if (CScreenPartyFormation* pParty = CScreenPartyFormation::EnterFormation(!PlaysAlone())) {
        SelectScreen(pParty);
    }
}

void CScreenLoad::OnDeleteButtonClick(int nSlot) {
    if (!IsGameSlotDeletable(nSlot)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Stored as a number in the whole list: row 1 with m_nTopGameSlot 4 gives 5. The texts and the
    // button count are set before OpenPopup, since ResetErrorPanel reads them to fill the panel.
    m_nGameSlotToDelete = m_nTopGameSlot + nSlot;
    m_nErrorState = ERROR_DELETE;
    m_strErrorText = STRREF_DELETE_QUESTION;
    m_strErrorButtonText[0] = STRREF_DELETE;
    m_strErrorButtonText[1] = STRREF_CANCEL;
    m_nNumErrorButtons = 2;
    OpenPopup(CSCREENLOAD_PANEL_ERROR);
}

// Answers both the delete question and the failure notice, told apart by m_nErrorState. For the
// question, button 0 deletes, 1 cancels and any other number is ignored; for the notice, only
// button 0 closes.
void CScreenLoad::OnErrorButtonClick(int nButton) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_nErrorState == ERROR_NOTICE) {
        if (nButton == 0) ClosePopup();
        return;
    }
    if (nButton == 1) {
        ClosePopup();
        return;
    }
    if (nButton != 0) return;
    // The question closes before the deletion, because a failure opens the same panel again with
    // another text.
    ClosePopup();
    const BOOL bDeleted = DeleteGame(m_nGameSlotToDelete);
    // The list is read again even after a failure, so that it shows what is really there.
    EnumerateGameSlots(Game());
    UpdateMainPanel();
    if (!bDeleted) {
        // Shown, so that the player does not take the game for gone.
        m_nErrorState = ERROR_NOTICE;
        m_strErrorText = STRREF_DELETE_FAILED;
        m_strErrorButtonText[0] = STRREF_DONE;
        m_nNumErrorButtons = 1;
        OpenPopup(CSCREENLOAD_PANEL_ERROR);
    }
}

void CScreenLoad::LeaveToConnection() {
    CVntGame* pGame = Game();
    CNetwork& cNetwork = *Network();
    // The settings are changed while the session is still open, since this test would fail once
    // CloseSession has run.
    if (SessionOpen() && pGame != nullptr) {
        pGame->GetMultiplayerSettings()->SetGameLoaded(1);
        pGame->GetMultiplayerSettings()->SetCharacterArbitration(0);
    }
    cNetwork.CloseSession(TRUE);
    SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
}

void CScreenLoad::OnCancelButtonClick() {
    if (g_pKestraTalvik == nullptr) return;
    // Freed on each of the ways out below; StartLoad reads the list anew the next time.
    FreeGameSlots();
    DropFocus();
    // The running game was never touched, so cancelling returns to the world. This comes before
    // the mode test, as a kept game also has MODE_GAME and would otherwise end at the start menu.
    if (m_bGameKept) {
        m_bGameKept = 0;
        PlatformLog("Load screen: nothing loaded; back to the game");
        SelectScreen(CScreenWorld::Get());
        return;
    }
    if (m_nLoadMode == MODE_START || m_nLoadMode == MODE_GAME) {
        CScreenStart* pStart = static_cast<CScreenStart*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_START));
        if (pStart == nullptr) return;
        pStart->m_nMenuPage = START_MENU_PAGE;
        SelectScreen(pStart);
        return;
    }
    LeaveToConnection();
    CScreenConnection* pConnection =
        static_cast<CScreenConnection*>(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
    if (pConnection != nullptr && !PlaysAlone()) pConnection->ShowSessionEndMessage();
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenLoad::ResetErrorPanel(CUIPanel* pPanel) {
    if (pPanel->m_nID == CSCREENLOAD_PANEL_NOTICE) {
        // The notice takes its text and label from constants and leaves the question's strings
        // alone. It does overwrite the button count, which OnDeleteButtonClick sets again for each
        // question.
        m_nNumErrorButtons = 1;
        if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(1))) {
            pText->RemoveAll();
            TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(STRREF_NOTICE_TEXT)));
        }
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(10))) {
            pButton->SetText(FetchString(STRREF_NOTICE_BUTTON));
        }
        return;
    }
    FillErrorPanel(pPanel, m_strErrorText, m_nNumErrorButtons, m_strErrorButtonText);
}

void CScreenLoad::OnCancelPopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    ClosePopup();
}

void CScreenLoad::OnDonePopup() {
    const LONG nTop = GetTopPopup();
    if (nTop == CSCREENLOAD_PANEL_ERROR) {
        // Counts as button 0, so with the delete question on top this confirms the deletion; with
        // the failure notice it just closes it. Any other open pop-up is closed, and -1 means none
        // is open.
        OnErrorButtonClick(0);
    } else if (nTop != -1) {
        ClosePopup();
    }
}
