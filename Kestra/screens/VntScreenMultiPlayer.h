// The multiplayer party screen (layout "GUIMP"): the players of a session
// fill the six character slots of the party, decide who controls which
// character, set permissions and options, chat, and start the game. The
// host owns the multiplayer settings; every other machine asks it for each
// change and follows what it sends.
#pragma once

#include "AfxColl.h"
#include "screens/VntScreen.h"

#define CSCREENMULTIPLAYER_PANEL_MAIN 0
#define CSCREENMULTIPLAYER_PANEL_PERMISSIONS 1
#define CSCREENMULTIPLAYER_PANEL_OPTIONS 2
#define CSCREENMULTIPLAYER_PANEL_CHARACTER 3
#define CSCREENMULTIPLAYER_PANEL_MODIFY_PLAYER 4
#define CSCREENMULTIPLAYER_PANEL_MESSAGE 5
#define CSCREENMULTIPLAYER_PANEL_NOTICE 6
#define CSCREENMULTIPLAYER_PANEL_QUESTION 7
#define CSCREENMULTIPLAYER_PANEL_SHEET 8
#define CSCREENMULTIPLAYER_PANEL_HIDDEN 9
#define CSCREENMULTIPLAYER_ERROR_BUTTONS 3
#define CSCREENMULTIPLAYER_KEYS 90

// What the open message pop-up's buttons do.
#define CSCREENMULTIPLAYER_ERROR_MESSAGE 0
#define CSCREENMULTIPLAYER_ERROR_PARTY_DOWNLOAD 1
#define CSCREENMULTIPLAYER_ERROR_REFORM_PARTY 2
#define CSCREENMULTIPLAYER_ERROR_KICK 3
#define CSCREENMULTIPLAYER_ERROR_LEAVE 4

// Panel 0's controls.
#define CSCREENMULTIPLAYER_CONTROL_READY0 0
#define CSCREENMULTIPLAYER_CONTROL_PORTRAIT0 6
#define CSCREENMULTIPLAYER_CONTROL_PLAYER0 12
#define CSCREENMULTIPLAYER_CONTROL_CHARACTER0 18
#define CSCREENMULTIPLAYER_CONTROL_CHAT 25
#define CSCREENMULTIPLAYER_CONTROL_CHAT_SCROLL 26
#define CSCREENMULTIPLAYER_CONTROL_CHAT_EDIT 27
#define CSCREENMULTIPLAYER_CONTROL_DONE 28
#define CSCREENMULTIPLAYER_CONTROL_PERMISSIONS 29
#define CSCREENMULTIPLAYER_CONTROL_LEAVE 30
#define CSCREENMULTIPLAYER_CONTROL_REFORM_PARTY 43
#define CSCREENMULTIPLAYER_LABEL_PLAYER0 0x1000001E
#define CSCREENMULTIPLAYER_LABEL_CHARACTER0 0x10000024
// Panel 1's chat and player name labels.
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT 72
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_SCROLL 73
#define CSCREENMULTIPLAYER_CONTROL_POPUP_CHAT_EDIT 74
#define CSCREENMULTIPLAYER_CONTROL_LISTEN 61
#define CSCREENMULTIPLAYER_LABEL_PERMISSION_PLAYER0 0x10000005

// The weights of the loading display while the game starts.
#define CSCREENMULTIPLAYER_START_WEIGHT 3000000
#define CSCREENMULTIPLAYER_LOAD_WEIGHT 5000000
// Tries and the wait of one try of the party download.
#define CSCREENMULTIPLAYER_DOWNLOAD_TRIES 3
#define CSCREENMULTIPLAYER_DOWNLOAD_TRY_MS 5000
// One pass of every wait on the network.
#define CSCREENMULTIPLAYER_POLL_MS 60
// Polls of the host's serving of the saved game.
#define CSCREENMULTIPLAYER_SERVE_POLLS 100

class CGameSprite;
class CUIControlTextDisplay;

class CScreenMultiPlayer : public CKestraScreen {
public:
    CScreenMultiPlayer();
    ~CScreenMultiPlayer() override;

    // ---- Engine slots ----
    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnActivated() override;
    void OnDeactivated() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlState = static_cast<BYTE>(bDown); }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftState = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShiftState; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockState = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockState; }
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENMULTIPLAYER_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aWatchedKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override { CloseAllPopups(); }

    // Appends the status lines for entering the screen in a mode (1 party
    // formation, 2 opened from the game).
    void UpdateStatusText(int nMode);
    // Empties both chat text areas; the application clears the chat.
    void ClearChatMessages();
    void ClearChat() { ClearChatMessages(); }

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    void CloseAllPopups();
    CUIPanel* GetTopPopup();
    CUIPanel* GetTopPanel();
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    void EnableMainPanel(BOOL bEnable);
    void ResetPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    void OnDonePopup();
    void OnCancelPopup();
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    void ResetErrorPanel(CUIPanel* pPanel);
    void OnErrorButtonClick(int nButton);
    // Empties a pop-up's text area and prints a string reference's text.
    void SetPopupText(DWORD nPanel, DWORD nControl, LONG nStrRef);
    void OnCancelButtonClick();
    void OnLeaveButtonClick();
    void LeaveSession();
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
    void GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter);
    void UpdateCharacterReadyButtons();
    void UpdateCharacterSlot(CUIPanel* pPanel, int nSlot);
    void UpdateMainPanel();
    BOOL IsDoneEnabled();
    // Whether the local player leads or hosts.
    BOOL MayEdit();
    void UpdateCharacterPanel();
    void OnCharacterButtonClick(int nSlot);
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
    void StartPartyFormation();
    BOOL IsCharacterSheetEnabled(int nSlot);
    void ShowCharacterSheet(int nSlot);
    void ResetCharacterSheet();

    // ---- The game start ----
    void StartGame();
    // The party download of a player who has just joined: each slot asked
    // of the host, up to three tries of 5 s (never past the client
    // time-out in all), the UI lock free during the waits. FALSE when the
    // session closed or the host did not answer.
    BOOL DownloadParty();

    CKeyInfo m_aWatchedKeys[CSCREENMULTIPLAYER_KEYS];
    BYTE m_aPressedKeys[CSCREENMULTIPLAYER_KEYS];
    BYTE m_bCtrlState;
    BOOL m_bShiftState;
    BOOL m_bCapsLockState;
    CPtrList m_lOpenPopups;
    int m_nCharacterSlot;
    // 1 party formation, 2 opened from a running game.
    int m_nPartyMode;
    // Set with mode 1 by the callers that take a running game back into
    // party formation; the screen keeps it in step with its mode.
    BYTE m_bArbitrationMode;
    int m_nChatMessageCount;
    int m_nPopupChatMessageCount;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENMULTIPLAYER_ERROR_BUTTONS];
    int m_nKickPlayerSlot;
    int m_nSheetCharacterSlot;
    BYTE m_bStartingGame;
    BOOL m_bGameLoadedShown;
    // What the connection screen shows when a start ends the session for a
    // reason of this machine's own; -1 for the session-end message.
    LONG m_nStartFailureText;
    // A create (1) or delete (2) asked by a click, for the next update.
    int m_nPendingSlotAction;

private:
    void DropFocus();
    void AppendStatus(LONG nStrRef);
    // The host's and the other machines' roads of the game start; FALSE
    // when the game is gone.
    BOOL StartGameHost(DWORD nTarget);
    BOOL StartGameClient(DWORD nTarget);
    // The clean-up of a client that could not take the host's game.
    void AbandonClientStart();
    void FinishStart(BOOL bGameThere);
    // Takes and applies the waiting progress messages of every player.
    void TakeProgressMessages();
    // Waits for the host's settings after a create or delete request while
    // bStill holds; the UI lock is free during the wait.
    void WaitForSlotAnswer(int nSlot, BYTE nStatus);
};
