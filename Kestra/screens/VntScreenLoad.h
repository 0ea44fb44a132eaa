// The load screen: the saved games to continue, in the slot list it shares
// with the save screen. Layout "GUILOAD": panel 0 the list, 1 the question
// or error pop-up, 2 the notice pop-up.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "screens/ScreenLoadDoor.h"
#include "screens/VntScreenSavedGames.h"

class CUIPanel;

#define CSCREENLOAD_PANEL_MAIN 0
#define CSCREENLOAD_PANEL_ERROR 1
#define CSCREENLOAD_PANEL_NOTICE 2
#define CSCREENLOAD_ERROR_BUTTONS 3
#define CSCREENLOAD_KEYS 5

class CScreenLoad : public CScreenSavedGames, public CScreenLoadDoor {
public:
    // Where the screen was opened from, and so where a load and a cancel go.
    enum { MODE_START = 0, MODE_CONNECTION = 1, MODE_GAME = 2, MODE_SESSION_GAME = 3 };
    // What the error pop-up asks or tells.
    enum { ERROR_DELETE = 0, ERROR_NOTICE = 1 };
    static constexpr LONG STRREF_DELETE_QUESTION = 15305;
    // A saved game that could not be deleted, or loaded.
    static constexpr LONG STRREF_DELETE_FAILED = 26901;

    CScreenLoad();
    ~CScreenLoad() override;

    // Prepares the screen for mode 0..3: the list rebuilt, the newest saves
    // shown.
    // From play (the options screen, the game-over panel): the screen opens
    // in its mode for a game, with or without a session. A single-player
    // game the player may go back to (bKeepGame) stays until a saved game
    // is chosen, so that Cancel returns to it; any other ends at once.
    void StartLoadInPlay(BOOL bKeepGame = FALSE);
    void StartLoad(int nMode);

    // ---- Screen slots ----
    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnActivated() override;
    void OnDeactivated() override;
    SHORT GetNumVirtualKeys() override { return CSCREENLOAD_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aWatchedKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aPressedKeys; }
    void UpdateScreen() override;

    // ---- The list's actions (visible slot 0..3) ----
    // Loads the slot's game and goes on by the mode. A load that fails
    // leaves no game: the connection screen says so.
    void LoadGame(int nSlot);
    void OnDeleteButtonClick(int nSlot);
    void OnCancelButtonClick() override;
    void OnErrorButtonClick(int nButton);

    // ---- Pop-ups ----
    void OnCancelPopup() override;
    void OnDonePopup() override;

    CKeyInfo m_aWatchedKeys[CSCREENLOAD_KEYS];
    BYTE m_aPressedKeys[CSCREENLOAD_KEYS];
    int m_nLoadMode;
    // The running game waits behind the screen: a load ends it first, a
    // cancel goes back to it.
    BYTE m_bGameKept;
    int m_nGameSlotToDelete;
    int m_nErrorState;
    LONG m_strErrorText;
    LONG m_strErrorButtonText[CSCREENLOAD_ERROR_BUTTONS];
    int m_nNumErrorButtons;

private:
    void ResetErrorPanel(CUIPanel* pPanel) override;
    void OnMainPanelBack() override { UpdateMainPanel(); }
    // The game went: the connection screen, the session closed.
    void LeaveToConnection();
};
