// The start screen: a menu of three pages (main, single player,
// multiplayer) in one panel of four buttons, with message pop-ups over it.
// Its layout is "START".
#pragma once

#include "AfxColl.h"
#include "screens/VntScreen.h"

#define CSCREENSTART_PANEL_MENU 0
#define CSCREENSTART_PANEL_MESSAGE1 2
#define CSCREENSTART_PANEL_MESSAGE2 3
#define CSCREENSTART_PANEL_TEXT 4
#define CSCREENSTART_ERROR_BUTTONS 3
#define CSCREENSTART_KEYS 5
// The connection screen needs an archive cache of at least this many bytes.
#define CSCREENSTART_CONNECT_CACHE 140000000LL

// What the open message pop-up's buttons do.
#define CSCREENSTART_ERROR_QUIT 1
#define CSCREENSTART_ERROR_MESSAGE 2

class CScreenStart : public CKestraScreen {
public:
    CScreenStart();
    ~CScreenStart() override;

    void OnActivated() override;
    void OnApplicationShutDown() override;
    void OnThreadsStarted() override;
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlKeyDown = static_cast<BYTE>(bDown); }
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENSTART_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeysFlags; }
    void OnKeyDown(SHORT nKeysFlags) override;
    void UpdateScreen() override;
    void RenderScreen() override;

    // ---- Menu pages ----
    void UpdateMainPanel();
    void ShowMainPage();
    void ShowSinglePlayerPage();
    void ShowMultiPlayerPage();
    // The entry of the page shown that a menu button names.
    void OnMenuButtonClick(DWORD nButton);
    void OnQuitButtonClick();
    void OnConnectButtonClick();
    // A new single-player game opens character creation for slot 0; the
    // character button makes one only to be written to a file.
    void OnNewGameButtonClick();
    void OnLoadGameButtonClick();
    void OnCreateCharacterButtonClick();

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    // The id of the top pop-up, or -1 when none is open.
    LONG GetTopPopup();
    void ShowPopupPanel(DWORD nPanel, BOOL bShow);
    void EnablePopupPanel(DWORD nPanel, BOOL bEnable);
    void EnableMainPanel(BOOL bEnable);
    void ResetPopupPanel(DWORD nPanel);
    void ResetErrorPanel(CUIPanel* pPanel, int nButtons);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);
    void OnErrorButtonClick(int nButton);

    CKeyInfo m_aKeys[CSCREENSTART_KEYS];
    BYTE m_aKeysFlags[CSCREENSTART_KEYS];
    BYTE m_bCtrlKeyDown;
    std::atomic<BOOL> m_bQuitConfirmed;
    int m_nMenuPage;
    CPtrList m_lOpenPopups;
    int m_nErrorState;
    LONG m_strErrorText;
    int m_nNumErrorButtons;
    LONG m_strErrorButtonText[CSCREENSTART_ERROR_BUTTONS];

private:
    // Tells the control holding the keyboard that it loses it.
    void DropFocus();
};
