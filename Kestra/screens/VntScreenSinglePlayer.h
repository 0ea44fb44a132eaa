// The single-player party formation screen (layout "GUISP"): the six
// character slots of a new game's party, filled through the character
// creation screen, and the start of the game. A single-player game runs in
// a session this machine hosts without a transport, so the host's paths of
// party formation are the ones taken here.
#pragma once

#include "AfxColl.h"
#include "screens/VntScreen.h"

#define CSCREENSINGLEPLAYER_PANEL_MAIN 0
#define CSCREENSINGLEPLAYER_PANEL_PERMISSIONS 1
#define CSCREENSINGLEPLAYER_PANEL_OPTIONS 2
#define CSCREENSINGLEPLAYER_PANEL_CHARACTER 3
#define CSCREENSINGLEPLAYER_PANEL_MODIFY_PLAYER 4
#define CSCREENSINGLEPLAYER_PANEL_MESSAGE 5
#define CSCREENSINGLEPLAYER_PANEL_NOTICE 6
#define CSCREENSINGLEPLAYER_PANEL_QUESTION 7
#define CSCREENSINGLEPLAYER_PANEL_SHEET 8
#define CSCREENSINGLEPLAYER_PANEL_HIDDEN 9
#define CSCREENSINGLEPLAYER_ERROR_BUTTONS 3
#define CSCREENSINGLEPLAYER_KEYS 90

// What the open message pop-up's buttons do.
#define CSCREENSINGLEPLAYER_ERROR_MESSAGE 0
#define CSCREENSINGLEPLAYER_ERROR_REFORM_PARTY 2
#define CSCREENSINGLEPLAYER_ERROR_LEAVE 4

// Panel 0's controls.
#define CSCREENSINGLEPLAYER_CONTROL_PORTRAIT0 6
#define CSCREENSINGLEPLAYER_CONTROL_CHARACTER0 18
#define CSCREENSINGLEPLAYER_CONTROL_STATUS 25
#define CSCREENSINGLEPLAYER_CONTROL_DONE 28
#define CSCREENSINGLEPLAYER_CONTROL_LEAVE 30
#define CSCREENSINGLEPLAYER_CONTROL_REFORM_PARTY 43
#define CSCREENSINGLEPLAYER_LABEL_CHARACTER0 0x10000024

// The weights of the loading display while the game starts.
#define CSCREENSINGLEPLAYER_START_WEIGHT 3000000
#define CSCREENSINGLEPLAYER_LOAD_WEIGHT 5000000

class CGameSprite;
class CUIControlTextDisplay;

class CScreenSinglePlayer : public CKestraScreen {
public:
    CScreenSinglePlayer();
    ~CScreenSinglePlayer() override;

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
    SHORT GetNumVirtualKeys() override { return CSCREENSINGLEPLAYER_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aWatchedKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override { CloseAllPopups(); }

    // Appends the status lines for entering the screen in a mode.
    void UpdateStatusText(int nMode);

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    void CloseAllPopups();
    // The top open pop-up, or NULL; the top pop-up, else panel 0.
    CUIPanel* GetTopPopup();
    CUIPanel* GetTopPanel();
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    void EnableMainPanel(BOOL bEnable);
    void ResetPopupPanel(DWORD nPanel);
    void UpdatePopupPanel(DWORD nPanel);
    // Return and Escape on the top pop-up, and its OK and cancel buttons.
    void OnDonePopup();
    void OnCancelPopup();
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    void ResetErrorPanel(CUIPanel* pPanel);
    void OnErrorButtonClick(int nButton);
    // Escape with no pop-up open: back to the game in mode 2.
    void OnCancelButtonClick();
    void OnLeaveButtonClick();
    void LeaveSession();

    // ---- Party formation ----
    // The states of a slot's ready toggle, player button and character
    // button; the slot must be 0..5.
    void GetCharacterSlotButtonStates(int nSlot, BOOL& bReady, BOOL& bPlayer, BOOL& bCharacter);
    void UpdateCharacterSlot(CUIPanel* pPanel, int nSlot);
    void UpdateMainPanel();
    // Whether Done may start the game.
    BOOL IsDoneEnabled();
    void UpdateCharacterPanel();
    // The create and delete actions of the character pop-up for
    // m_nCharacterSlot.
    void OnCreateButtonClick();
    void OnDeleteButtonClick();
    void OnCharacterButtonClick(int nSlot);
    BOOL IsReformPartyEnabled();
    void OnReformPartyButtonClick();
    void StartPartyFormation();
    BOOL IsCharacterSheetEnabled(int nSlot);
    // The character sheet pop-up of a party slot: its left column with the
    // name, the class lines and the abilities.
    void ShowCharacterSheet(int nSlot);
    void ResetCharacterSheet();
    void PrintClassLevels(CUIControlTextDisplay* pText, CGameSprite& cSprite);
    void PrintClassLevel(CUIControlTextDisplay* pText, CGameSprite& cSprite, BYTE nClass, BYTE nPart);
    // The classes of a class's sheet lines into pParts (room for three):
    // the new then the former class of a dual class, else the parts of a
    // multi-class or the class itself; none for a class outside 1..18.
    static int GetSheetClassParts(BYTE nClass, BYTE nNewClass, BYTE nOldClass, BYTE* pParts);

    // The game start: the starting area, the game saved under "default" and
    // read back, and the world screen with the whole party selected.
    void StartGame();

    CKeyInfo m_aWatchedKeys[CSCREENSINGLEPLAYER_KEYS];
    BYTE m_aPressedKeys[CSCREENSINGLEPLAYER_KEYS];
    BYTE m_bCtrlState;
    BOOL m_bShiftState;
    BOOL m_bCapsLockState;
    CPtrList m_lOpenPopups;
    int m_nCharacterSlot;
    // 1 before the game, 2 when opened from the game through the side bar.
    int m_nPartyMode;
    // Stays 0: this screen's text area carries its status lines only.
    int m_nChatMessageCount;
    int m_nPopupChatMessageCount;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENSINGLEPLAYER_ERROR_BUTTONS];
    int m_nKickPlayerSlot;
    int m_nSheetCharacterSlot;
    BYTE m_bStartingGame;
    BOOL m_bGameLoadedShown;

private:
    // Tells the control holding the keyboard that it loses it.
    void DropFocus();
    // Appends a string reference's text to the status area of panel 0.
    void AppendStatus(LONG nStrRef);
    // The end of the start on every machine: the world screen, or the
    // connection screen when the session or the game is gone.
    void FinishStart(BOOL bGameThere);
};
