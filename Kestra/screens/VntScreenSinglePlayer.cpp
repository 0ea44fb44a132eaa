/*
 * Drives the single-player party screen: its per-frame refresh, its status lines and its stack of
 * pop-ups. UpdateScreen refreshes the main panel when no pop-up is open and otherwise the top
 * pop-up, then checks whether a running game has gone back to party formation. Pop-ups are kept in
 * m_lOpenPopups with the top one at the tail, and whatever lies below the top is disabled. Return
 * and Escape both end in AnswerTopPopup, which either presses a message button or closes the
 * pop-up.
 */
#include "screens/VntScreenSinglePlayer.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenStart.h"
#include "screens/VntScreenWorld.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

CScreenSinglePlayer::CScreenSinglePlayer() : CScreenPartyFormation("Single-player") {}

CScreenSinglePlayer::~CScreenSinglePlayer() {}

void CScreenSinglePlayer::OnThreadsStarted() {
    LoadCentredLayout(CResRef("GUISP"));
    // The ids between the two constants are treated as one unbroken run, and an id the layout
    // lacks is skipped. These panels stay hidden until they are opened.
    for (DWORD nPanel = CSCREENPARTY_PANEL_PERMISSIONS; nPanel <= CSCREENPARTY_PANEL_HIDDEN; nPanel++) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel != nullptr) pPanel->SetActive(FALSE);
    }
}

void CScreenSinglePlayer::OnActivated() {
    PlatformLog("Single-player party screen: shown in mode %d", m_nPartyMode);
    UpdateCursorShape();
    // UpdateMainPanel asserts that its panel exists, so that is tested first. With a pop-up open
    // the main panel is left as it is.
    if (m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN) != nullptr && m_lOpenPopups.IsEmpty()) {
        UpdateMainPanel();
    }
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) {
        g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    }
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenSinglePlayer::OnDeactivated() { DropFocus(); }

void CScreenSinglePlayer::UpdateScreen() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN) == nullptr) return;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    {
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        CUIPanel* pTop = GetTopPopup();
        // In mode 2 the world is updated from here, so it does not stand still behind this screen.
        if (m_nPartyMode == 2) {
            CScreenWorld* pWorld = CScreenWorld::Get();
            if (pWorld != nullptr) pWorld->AsynchronousUpdate(FALSE);
        } else if (m_nPartyMode == 1) {
            m_bGameLoadedShown = cSettings.m_bGameLoaded;
        }
        if (pTop == nullptr) {
            UpdateMainPanel();
        } else {
            UpdatePopupPanel(pTop->m_nID);
        }
        // Character arbitration in a running game moves the screen from mode 2 to mode 1. The host
        // stores the leader's area before the mode changes. As the mode is then 1, the next frame
        // does not come through here again; the panels were refreshed above, so they show the new
        // mode from that frame on.
        if (SessionOpen() && m_nPartyMode == 2 && cSettings.m_bCharacterArbitration) {
            if (Hosting()) pGame->StoreLeaderAreaInSettings();
            m_nPartyMode = 1;
            UpdateStatusText(1);
        }
    }
    // The cursor work is done after the block has given the interface lock back.
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

// ---------------------------------------------------------------------------
// Status lines

void CScreenSinglePlayer::UpdateStatusText(int nMode) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    // This line does not depend on nMode, whereas the one about the loaded game is for mode 1
    // only.
    if (cSettings.m_bJoined) AppendStatus(10314);
    if (nMode == 1) {
        m_bGameLoadedShown = cSettings.m_bGameLoaded;
        if (!cSettings.m_bGameLoaded) AppendStatus(11547);
    }
}

// ---------------------------------------------------------------------------
// Pop-ups

void CScreenSinglePlayer::ShowPopupPanel(DWORD nPanel, BOOL bShow) {
    ShowPopupOver(m_cUIManager.GetPanel(nPanel), bShow, POPUP_UNDER_SCREEN);
}

void CScreenSinglePlayer::OpenPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        PlatformLog("%s party screen: the layout has no pop-up panel %u", m_szName, static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pBelow = GetTopPopup();
    if (pBelow != nullptr) {
        pBelow->SetEnabled(FALSE);
    } else {
        EnableMainPanel(FALSE);
    }
    // Pushed before the reset and the showing, so that GetTopPopup already answers with the new
    // panel during both.
    m_lOpenPopups.AddTail(pPanel);
    ResetPopupPanel(nPanel);
    ShowPopupPanel(nPanel, TRUE);
    PlayGuiSound(g_cSoundPopupShow);
    pPanel->SetEnabled(TRUE);
    PlatformLog("Single-player party screen: pop-up %u shown", static_cast<unsigned>(nPanel));
}

void CScreenSinglePlayer::ClosePopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_lOpenPopups.IsEmpty()) return;
    DropFocus();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lOpenPopups.RemoveTail());
    ShowPopupPanel(pPanel->m_nID, FALSE);
    CUIPanel* pBelow = GetTopPopup();
    if (pBelow != nullptr) {
        // The pop-up underneath is shown again with the sound of a newly opened one, but it is not
        // reset, so its contents are those it had before.
        ShowPopupPanel(pBelow->m_nID, TRUE);
        PlayGuiSound(g_cSoundPopupShow);
        pBelow->SetEnabled(TRUE);
    } else {
        EnableMainPanel(TRUE);
    }
}

void CScreenSinglePlayer::CloseAllPopups() {
    while (!m_lOpenPopups.IsEmpty()) OnCancelPopup();
    if (g_pKestraTalvik != nullptr) {
        // Section and position are stored as a pair, whether or not a pop-up was open.
        g_pKestraTalvik->m_nSavedMusicSection = g_pKestraTalvik->cSoundMixer.GetMusicPlayingSection();
        g_pKestraTalvik->m_nSavedMusicPosition = g_pKestraTalvik->cSoundMixer.GetMusicPlayingPosition();
    }
}

void CScreenSinglePlayer::ResetPopupPanel(DWORD nPanel) {
    // The error panels are handled by the shared code; TRUE from it means that nothing is left to
    // fill here.
    if (ResetErrorPopup(nPanel)) return;
    if (nPanel == CSCREENPARTY_PANEL_CHARACTER) {
        UpdateCharacterPanel();
    } else if (nPanel == CSCREENPARTY_PANEL_SHEET) {
        ResetCharacterSheet();
    }
}

void CScreenSinglePlayer::UpdatePopupPanel(DWORD nPanel) {
    // Only the character pop-up is refreshed each frame. The character sheet is filled once, as it
    // opens.
    if (nPanel == CSCREENPARTY_PANEL_CHARACTER) UpdateCharacterPanel();
}

void CScreenSinglePlayer::OnDonePopup() { AnswerTopPopup(TRUE); }

void CScreenSinglePlayer::OnCancelPopup() { AnswerTopPopup(FALSE); }

void CScreenSinglePlayer::AnswerTopPopup(BOOL bDone) {
    CUIPanel* pTop = GetTopPopup();
    // The notice stays until the wait it stands for is over.
    if (pTop == nullptr || pTop->m_nID == CSCREENPARTY_PANEL_NOTICE) return;
    // Escape closes a message as any other pop-up: only a question has a
    // second answer.
    if (pTop->m_nID == CSCREENPARTY_PANEL_QUESTION || (bDone && pTop->m_nID == CSCREENPARTY_PANEL_MESSAGE)) {
        // Button numbers count from 0. A message comes here only with bDone set, so it can only
        // give answer 0, while a question gives 0 or 1.
        OnErrorButtonClick(bDone ? 0 : 1);
    } else {
        // Escape on a message ends here without calling OnErrorButtonClick, as do both keys on the
        // character pop-up and the sheet.
        ClosePopup();
    }
}

