// The multiplayer party screen (layout "GUIMP"): the players of a session
// fill the six character slots of the party, decide who controls which
// character, set permissions and options, chat, and start the game. The
// host owns the multiplayer settings; every other machine asks it for each
// change and follows what it sends.
#pragma once

#include "screens/ScreenMultiPlayerDoor.h"
#include "screens/VntScreenPartyFormation.h"

// What the open message pop-up's buttons do, beside the shared ones.
#define CSCREENMULTIPLAYER_ERROR_PARTY_DOWNLOAD 1
#define CSCREENMULTIPLAYER_ERROR_KICK 3

// Panel 0's controls.
#define CSCREENMULTIPLAYER_CONTROL_READY0 0
#define CSCREENMULTIPLAYER_CONTROL_PLAYER0 12
#define CSCREENMULTIPLAYER_CONTROL_CHAT 25
#define CSCREENMULTIPLAYER_CONTROL_CHAT_SCROLL 26
#define CSCREENMULTIPLAYER_CONTROL_CHAT_EDIT 27
#define CSCREENMULTIPLAYER_CONTROL_PERMISSIONS 29
#define CSCREENMULTIPLAYER_LABEL_PLAYER0 0x1000001E
// Panel 1's chat and player name labels.
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT 72
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_SCROLL 73
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_EDIT 74
#define CSCREENMULTIPLAYER_CONTROL_LISTEN 61
#define CSCREENMULTIPLAYER_LABEL_PERMISSION_PLAYER0 0x10000005

// Tries and the wait of one try of the party download.
#define CSCREENMULTIPLAYER_DOWNLOAD_TRIES 3
#define CSCREENMULTIPLAYER_DOWNLOAD_TRY_MS 5000
// One pass of every wait on the network.
#define CSCREENMULTIPLAYER_POLL_MS 60
// Polls of the host's serving of the saved game.
#define CSCREENMULTIPLAYER_SERVE_POLLS 100

class CScreenMultiPlayer : public CScreenPartyFormation, public CScreenMultiPlayerDoor {
public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    // ---- Engine slots ----
    void OnThreadsStarted() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void UpdateScreen() override;

    void UpdateStatusText(int nMode) override;
    // Empties both chat text areas; the application clears the chat.
    void ClearChatMessages();
    void ClearChat() { ClearChatMessages(); }

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel) override;
    void ClosePopup() override;
    void CloseAllPopups() override;
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void ResetPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    void OnDonePopup() override;
    void OnCancelPopup() override;
    // What both do: the settings pop-ups keep what was set by either way out.
    void AnswerTopPopup(BOOL bDone);
    // Empties a pop-up's text area and prints a string reference's text.
    void SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef);
    void OnKickPlayerButtonClick(int nPlayerSlot);
    void KickPlayer(int nPlayerSlot);

    // ---- Chat ----
    // The chat field of a panel: 27 on panels 0 and 9, 74 on panel 1, else -1.
    static LONG GetChatEditId(DWORD nPanel);
    void MoveChatEntry(CUIPanel* pOld, CUIPanel* pNew);
    void FocusChatEdit();
    // The half-typed line carried from one screen to the next.
    void SaveTextEntry(CString& sText, int& nState) override;
    void RestoreTextEntry(const CString& sText, int nState) override;
    // New chat lines into a text area; the count shown is kept in nCount.
    void UpdateChatDisplay(DWORD nPanel, DWORD nControl, int& nCount);

    // ---- Party formation ----
    void GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter) override;
    void UpdateCharacterReadyButtons();
    void UpdateCharacterSlot(CUIPanel* pPanel, int nSlot);
    void UpdateMainPanel() override;
    void OnPlayerButtonClick(int nSlot);
    // The create and delete actions of the character pop-up for
    // m_nCharacterSlot. A click runs under the UI manager's lock, so it only
    // asks; the screen's next update runs the action without the lock, and
    // its wait for the host's answer is bounded by the client time-out.
    void OnCreateButtonClick();
    void OnDeleteButtonClick();
    void CreateCharacter();
    void DeleteCharacter();
    void UpdateModifyPlayerPanel();
    void OnModifyPlayerButtonClick(int nPlayerSlot);
    void UpdatePermissionsPanel();
    void UpdatePlayerPermissions(CUIPanel* pPanel, int nPlayerSlot);
    void UpdatePermissionToggle(CUIPanel* pPanel, DWORD nControl, BOOL bEnabled, BOOL bSelected);
    void OnPermissionButtonClick(DWORD nControl, BOOL bSelected);
    void OnListenButtonClick(BOOL bSelected);
    void ResetOptionsPanel();
    void UpdateOptionsPanel();
    void OnImportButtonClick(DWORD nControl);
    void OnOptionTextPress(DWORD nControl);
    void OnRestrictStoreButtonClick();
    BOOL IsReformPartyEnabled();
    void OnReformPartyButtonClick();
    BOOL IsCharacterSheetEnabled(int nSlot) override;

    // ---- The game start ----
    void StartGame() override;
    // The party download of a player who has just joined: each slot asked
    // of the host, up to three tries of 5 s (never past the client
    // time-out in all), the UI lock free during the waits. FALSE when the
    // session closed or the host did not answer.
    BOOL DownloadParty();
    // The host's wait of the game start, once the game is saved: the other
    // machines' demands for it and the world map answered, over at most
    // CSCREENMULTIPLAYER_SERVE_POLLS polls; with another player in the
    // session every poll is waited out, so that a slow machine's demand is
    // still answered. Alone the host waits for no one.
    void ServeStartDemands();

    // What the connection screen shows when a start ends the session for a
    // reason of this machine's own; -1 for the session-end message.
    LONG m_nStartFailureText;
    // A create (1) or delete (2) asked by a click, for the next update.
    int m_nPendingSlotAction;

protected:
    // The key map's chat key gives the chat field the keyboard.
    void OnOtherKey(BYTE nKey) override;
    void OnMainPanelEnabled() override;
    // The kick question.
    void OnOtherErrorButton(int nButton) override;
    // A client picks its visible area from its first character.
    void OnGameStarted() override;
    void ShowStartFailure(CScreenConnection* pConnection) override;

private:
    // The host's and the other machines' roads of the game start; FALSE
    // when the game is gone.
    BOOL StartGameHost(DWORD nTarget);
    BOOL StartGameClient(DWORD nTarget);
    // The clean-up of a client that could not take the host's game.
    void AbandonClientStart();
    // Takes and applies the waiting progress messages of every player.
    void TakeProgressMessages();
    // Waits for the host's settings after a create or delete request while
    // bStill holds; the UI lock is free during the wait.
    void WaitForSlotAnswer(int nSlot, BYTE nStatus);
};
