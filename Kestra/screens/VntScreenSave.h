// The save screen: the running game saved into a new slot or over a saved
// game, in the slot list it shares with the load screen, whose last entry is
// the empty slot. Layout "GUISAVE": panel 0 the list, 1 the save name, 2 the
// delete question, 3 a name refused or a save that failed.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "TkScreen.h"
#include "screens/VntScreenSavedGames.h"
#include "video/TkVidFont.h"

class CUIPanel;

#define CSCREENSAVE_PANEL_MAIN 0
#define CSCREENSAVE_PANEL_NAME 1
#define CSCREENSAVE_PANEL_DELETE 2
#define CSCREENSAVE_PANEL_ERROR 3
#define CSCREENSAVE_ERROR_BUTTONS 3
#define CSCREENSAVE_KEYS 90

class CScreenSave : public CScreenSavedGames {
public:
    // Save (back to the world screen), save and quit (to the connection
    // screen, the game ended).
    enum { MODE_SAVE = 0, MODE_SAVE_AND_QUIT = 1 };
    static constexpr LONG STRREF_SAVED = 1682;

    CScreenSave();
    ~CScreenSave() override;

    // Prepares the screen for a mode: the list rebuilt, the newest saves and
    // the empty slot shown.
    void StartSave(int nMode);

    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void UpdateScreen() override;

    // ---- Input ----
    SHORT GetNumVirtualKeys() override { return CSCREENSAVE_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aWatchedKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlState = bDown ? 1 : 0; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlState; }
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftState = bDown ? 1 : 0; }
    BOOL GetSystemKeyShift() override { return m_bShiftState; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockState = bOn ? 1 : 0; }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockState; }

    // ---- The list's actions (visible slot 0..3) ----
    // Opens the save name pop-up for the slot (nothing for a slot not shown).
    void OnSaveButtonClick(int nSlot);
    // Asks whether the slot's saved game is to go.
    void OnDeleteButtonClick(int nSlot);

    // Saves the running game into list entry nEntry under a trimmed name.
    // The new save is written whole before an overwritten one's folder
    // goes; a save that fails keeps the game and the screen, says why, and
    // leaves every saved game as it was. FALSE when nothing was saved.
    BOOL SaveGame(int nEntry, const CString& sName);
    void OnCancelButtonClick() override;

    // ---- Pop-ups ----
    // Opens pop-up 3 with a text and its one button.
    void ShowError(LONG nStrRef);
    // Done of the top pop-up: the name pop-up saves, the others answer 0.
    void OnDonePopup() override;
    void OnCancelPopup() override;
    void OnErrorButtonClick(int nButton);
    // The name pop-up's Save button is usable while the trimmed name is not
    // empty.
    void UpdateSaveNameButton();
    // The name the field holds.
    CString GetTypedName();

    CKeyInfo m_aWatchedKeys[CSCREENSAVE_KEYS];
    BYTE m_aPressedKeys[CSCREENSAVE_KEYS];
    BYTE m_bCtrlState;
    BYTE m_bShiftState;
    BYTE m_bCapsLockState;
    CVidFont m_fontVirazo;
    CVidFont m_fontStoneSmall;

    int m_nSaveMode;
    int m_nSelectedGameSlot;
    LONG m_strErrorText;
    LONG m_strErrorButtonText[CSCREENSAVE_ERROR_BUTTONS];
    int m_nNumErrorButtons;

protected:
    // The name field takes the typing: Enter is Done unless an input method
    // composes, and each key typed may make the Save button usable.
    BOOL TakesEnter() override;
    void OnKeyTaken() override;

private:
    void ResetErrorPanel(CUIPanel* pPanel) override;
    // The name pop-up shows the running game's chapter and time in the
    // selected entry, its name and the fitting button text.
    void ResetSaveNamePanel(CUIPanel* pPanel);
    void OnMainPanelBack() override { UpdateMainPanel(); }
};
