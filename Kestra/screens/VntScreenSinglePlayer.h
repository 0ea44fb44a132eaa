// The single-player party formation screen (layout "GUISP"): the six
// character slots of a new game's party, filled through the character
// creation screen, and the start of the game. A single-player game runs in
// a session this machine hosts without a transport, so the host's paths of
// party formation are the ones taken here.
#pragma once

#include "screens/VntScreenPartyFormation.h"

class CScreenSinglePlayer : public CScreenPartyFormation {
public:
    CScreenSinglePlayer();
    ~CScreenSinglePlayer() override;

    // ---- Engine slots ----
    void OnThreadsStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void UpdateScreen() override;

    void UpdateStatusText(int nMode) override;

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel) override;
    void ClosePopup() override;
    void CloseAllPopups() override;
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void ResetPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    // Return and Escape on the top pop-up, and its OK and cancel buttons.
    void OnDonePopup() override;
    void OnCancelPopup() override;
    // What both do: Return answers a message or a question with its first
    // button, Escape a question with its second.
    void AnswerTopPopup(BOOL bDone);

    // ---- Party formation ----
    void GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) override;
    void UpdateCharacterSlot(CUIPanel* pPanel, int nSlot);
    void UpdateMainPanel() override;
    // The create and delete actions of the character pop-up for
    // m_nCharacterSlot.
    void OnCreateButtonClick();
    void OnDeleteButtonClick();
    BOOL IsReformPartyEnabled();
    void OnReformPartyButtonClick();
    BOOL IsCharacterSheetEnabled(int nSlot) override;

    // The game start: the starting area, the game saved under "default" and
    // read back, and the world screen with the whole party selected.
    void StartGame() override;

protected:
    void OnMainPanelEnabled() override { UpdateMainPanel(); }
};
