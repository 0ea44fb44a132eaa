// The single-player party screen's slot rules, its create and delete
// actions and the start of the game.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "areas/GameArea.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/GamePermission.h"
#include "messages/KestraMessage.h"
#include "messages/MultiplayerSettings.h"
#include "screens/VntScreenSinglePlayer.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

// Only raises the flag; nothing is drawn in this call.
void RequestFrame() {
    if (g_pKestraTalvik != nullptr) g_pKestraTalvik->m_bRenderRequested = TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Slot rows

void CScreenSinglePlayer::GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) {
    TK_ASSERT_MSG(0 <= nSlot && nSlot < CVNTGAME_MAX_CHARACTERS,
                  "0 <= nCharacterSlot && nCharacterSlot < CVNTGAME_MAXCHARACTERS");
    // Ready and player buttons are off in every mode here. The mode alone decides about the
    // character button, and nSlot matters only to the assertion.
    bReady = FALSE;
    bPlayer = FALSE;
    switch (m_nPartyMode) {
        case 1:
            bCharacter = TRUE;
            break;
        case 2:
            bCharacter = FALSE;
            break;
        default:
            // Should execution go on after the assertion, bCharacter still gets a value, and the
            // button stays off.
            TK_ASSERT_MSG(FALSE, "FALSE");
            bCharacter = FALSE;
            break;
    }
}

void CScreenSinglePlayer::UpdateCharacterSlot(CUIPanel* pPanel, int nSlot) {
    CVntGame* pGame = Game();
    TK_ASSERT_MSG(pGame != nullptr, "pGame != NULL");
    CString sName;
    CResRef cPortrait;
    const BOOL bShowable = ReadSlotCharacter(pGame, nSlot, sName, cPortrait);
    BOOL bReady = FALSE;
    BOOL bPlayer = FALSE;
    BOOL bCharacter = FALSE;
    // bReady and bPlayer are needed for the call but are not passed on: only the character button
    // is updated for a slot.
    GetCharacterSlotButtonStates(nSlot, bReady, bPlayer, bCharacter);
    UpdateCharacterButton(pPanel, nSlot, bShowable, bCharacter, sName, cPortrait);
}

void CScreenSinglePlayer::UpdateMainPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENPARTY_PANEL_MAIN);
    // Both the main panel and a game have to exist before this is called; OnActivated and
    // UpdateScreen look for the panel first.
    TK_ASSERT_MSG(pPanel != nullptr, "pPanel != NULL");
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // A layout without this bar leaves the pointer null. The two buttons below are likewise
    // skipped when they are missing.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(26));
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) UpdateCharacterSlot(pPanel, nSlot);
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENPARTY_CONTROL_REFORM_PARTY))) {
        p->SetEnabled(IsReformPartyEnabled());
    }
    if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(CSCREENPARTY_CONTROL_DONE))) {
        p->SetEnabled(IsDoneEnabled());
    }
}

BOOL CScreenSinglePlayer::IsCharacterSheetEnabled(int nSlot) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    // Three things must hold: the machine has not joined another's session, the slot has status 1,
    // and it holds a character id. A slot of status 1 whose id is -1 therefore gives FALSE.
    return !cSettings.m_bJoined && cSettings.GetCharacterStatus(nSlot) == 1 && pGame->GetCharacterSlot(nSlot) != -1;
}

// ---------------------------------------------------------------------------
// The character pop-up

void CScreenSinglePlayer::OnCreateButtonClick() {
    int nSlot = -1;
    LONG nId = -1;
    // This machine hosts its single-player session: the settings answer at
    // once, so there is nothing to wait for.
    if (!SignalChosenSlot(0, 8, nSlot, nId)) return;
    // The status is read after the signal, so it shows what the settings made of it. Only status 2
    // lets the character creation open; with another value the pop-up stays and the log names the
    // slot.
    if (Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot) != 2) {
        PlatformLog("Single-player party screen: slot %d cannot be taken for a new character", nSlot);
        return;
    }
    OpenCharacterCreation(nSlot);
}

void CScreenSinglePlayer::OnDeleteButtonClick() {
    int nSlot = -1;
    LONG nId = -1;
    if (!SignalChosenSlot(1, 12, nSlot, nId)) return;
    // Here the signal must have brought the slot to status 0, unlike the 2 needed for creating.
    if (Game()->m_cMultiplayerSettings.GetCharacterStatus(nSlot) != 0) {
        PlatformLog("Single-player party screen: the character of slot %d is not released", nSlot);
        return;
    }
    // With the character pop-up on top this simply closes it. nSlot and nId are local copies, so
    // they still name the character once the pop-up is gone.
    OnDonePopup();
    RemoveSlotCharacter(nSlot, nId);
}

// ---------------------------------------------------------------------------
// Party formation during a game

BOOL CScreenSinglePlayer::IsReformPartyEnabled() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return FALSE;
    CMultiplayerSettings& cSettings = pGame->m_cMultiplayerSettings;
    // Reforming needs a loaded game in mode 2, so the button goes off as soon as UpdateScreen or
    // StartPartyFormation has led back to mode 1.
    return !cSettings.m_bJoined && MayEdit() && m_nPartyMode == 2 && cSettings.m_bGameLoaded;
}

void CScreenSinglePlayer::OnReformPartyButtonClick() {
    if (!IsReformPartyEnabled()) return;
    CVntGame* pGame = Game();
    // Forming the party anew is allowed only while the game can be saved; otherwise a message says
    // so and the mode stays.
    if (pGame->CanSaveGame()) {
        StartPartyFormation();
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // The state and texts are set before OpenPopup, because opening resets the panel and fills it
    // from them.
    m_nErrorState = CSCREENPARTY_ERROR_MESSAGE;
    m_strErrorText = 10133;
    SetErrorButtonText(0, 11973);
    OpenPopup(CSCREENPARTY_PANEL_MESSAGE);
}

// ---------------------------------------------------------------------------
// The game start

void CScreenSinglePlayer::StartGame() {
    // A target of 0 means that the start does not go ahead, and nothing has to be finished.
    // Otherwise nTarget is the progress value at which the bar is done.
    const DWORD nTarget = BeginStart();
    if (nTarget == 0) return;
    CVntGame* pGame = Game();
    CProgressBar& cBar = g_pKestraTalvik->m_cProgressBar;
    // Stays TRUE for a machine that does not host, which skips the saving and loading below.
    BOOL bGameThere = TRUE;
    if (Hosting()) {
        // Handed to EnterAndSaveStart by address and given back to SetListenToJoinRequests at the
        // end, so the listening setting outlasts the start.
        BYTE bListen = 0;
        const BOOL bSaved = EnterAndSaveStart(&bListen);
        // A single-player session has no one to serve: no player but this
        // one is visible, so no demand is waited for.
        RequestFrame();
        cBar.m_bWaiting = 0;
        g_pKestraTalvik->m_cProgressScreen.Reset();
        // The game is read back from what was saved only when the save
        // worked: ending it after a failed save would lose the party.
        if (m_bStartAreaLost) {
            bGameThere = FALSE;
        } else if (bSaved) {
            // The running game is destroyed before the saved one is loaded, so from here on a
            // failed load leaves no game; bGameThere carries that to FinishStart.
            pGame->DestroyGame(FALSE, TRUE);
            bGameThere = pGame->LoadGame(0, 1);
            if (!bGameThere) PlatformLog("Single-player party screen: the started game cannot be read back");
        } else {
            PlatformLog("Single-player party screen: the started game is not saved; it goes on as it stands");
        }
        // The bar stops one step short, is drawn, and then gets its last step: with a target of 10
        // it shows 9 during the wait and then 10. The frame is requested before the wait for it.
        cBar.m_nActionProgress = nTarget - 1;
        RequestFrame();
        pGame->WaitForRender(TRUE);
        cBar.m_nActionProgress = nTarget;
        MessageLayer()->SendSynchronizationSignal('C', 'B');
        pGame->m_cMultiplayerSettings.SetListenToJoinRequests(bListen, FALSE);
    }
    // Reached on each path once BeginStart has given a target, also when the area was lost or the
    // load failed.
    FinishStart(bGameThere);
}
