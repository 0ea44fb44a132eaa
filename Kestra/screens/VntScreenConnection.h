// The connection screen: the program's main menu, where the player begins,
// choosing how to play. Its layout is "GUICONN": panel 0 the main panel,
// the others pop-ups opened over it.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "screens/VntScreen.h"

#define CSCREENCONNECTION_PANEL_MAIN 0
#define CSCREENCONNECTION_PANEL_PROTOCOL 1
#define CSCREENCONNECTION_PANEL_WAIT 19
#define CSCREENCONNECTION_PANEL_MESSAGE 20
#define CSCREENCONNECTION_PANEL_QUESTION 22
#define CSCREENCONNECTION_PANEL_VERSION 23
#define CSCREENCONNECTION_PANEL_GAME_KIND 24
#define CSCREENCONNECTION_ERROR_BUTTONS 2
#define CSCREENCONNECTION_KEYS 4

// What the open message pop-up's buttons do.
#define CSCREENCONNECTION_ERROR_QUIT 9

class CScreenConnection : public CKestraScreen {
public:
    CScreenConnection();
    ~CScreenConnection() override;

    // Prepares the screen's timed opening.
    void PrepareStart(int nMode);
    void OnActivated() override;
    void OnApplicationShutDown() override;
    void OnThreadsStarted() override;
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENCONNECTION_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;
    void ClosePopups() override;

    void OnQuitButtonClick();

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    // The id of the top pop-up, or -1 when none is open.
    LONG GetTopPopup();
    void OnCancelPopup();
    void OnDonePopup();
    void ResetErrorPanel(CUIPanel* pPanel);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    void OnErrorButtonClick(int nButton);
    // The version pop-up: the host's and this machine's values in the
    // text of the mismatch's kind.
    void ResetVersionPopup(CUIPanel* pPanel);

    // ---- The end of a session and of the game ----
    // The ending plays the next time the screen updates: the alternate one
    // when the game was finished, then the credits.
    void SetPlayEnding();
    // The notice that the session has ended, or why a version check failed.
    void ShowSessionEndMessage();
    // A message pop-up with one Done button, such as why a saved game
    // could not be loaded.
    void ShowErrorMessage(LONG nStrRef);
    // Shows the two differing values in the string of the mismatch kind.
    void ShowVersionMismatch();
    // The menu song: started when the screen comes back (not at its first
    // activation, which the start-up movies follow), and again when
    // something else has played meanwhile.
    void UpdateMenuMusic();

    BOOL m_bStartPending;
    BOOL m_bFirstUpdate;
    // 0 before the first activation, 1 when the menu song is due at the next
    // activation, 2 while it plays. The screen lives as long as the program.
    std::atomic<int> m_nMenuMusicState;
    int m_nStartMode;
    DWORD m_nStartTime;
    CKeyInfo m_aKeys[CSCREENCONNECTION_KEYS];
    BYTE m_aKeysFlags[CSCREENCONNECTION_KEYS];
    CPtrList m_lOpenPopups;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENCONNECTION_ERROR_BUTTONS];
    std::atomic<BOOL> m_bQuitConfirmed;
    BOOL m_bPlayEnding;
    // The text of the last version mismatch shown; -1 for none.
    LONG m_strVersionText;

private:
    void DropFocus();
    void ShowPopupPanel(CUIPanel* pPanel, BOOL bShow);
};
