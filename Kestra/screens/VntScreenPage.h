// The in-game screens of panels that stand in for the world while the party
// looks something up (the journal, the area map, the world map): the layout
// is loaded when the threads start and again for each game, and Shift, Ctrl
// and Caps Lock are followed. CScreenSideBarPage adds what the
// side bar's pages share: their keys, the game going on under them, and the
// rest question with the message pop-ups of one to three buttons.
//
// Threads: keys, ticks and clicks on the update thread, the render on the
// main thread; pop-ups open and close under the UI manager's lock.
#pragma once

#include "TkScreen.h"
#include "screens/VntScreenPanels.h"

class CResRef;
class CUIPanel;

#define CSCREENSIDEBARPAGE_ERROR_BUTTONS 3

class CScreenPage : public CScreenPanels {
public:
    CScreenPage();
    ~CScreenPage() override;

    // ---- Life cycle ----
    void OnThreadsStarted() override { LoadInterface(); }
    void OnApplicationShutDown() override { m_cUIManager.Unload(); }
    void OnGameStarted() override { LoadInterface(); }
    // The screen's layout, loaded afresh.
    virtual void LoadInterface() = 0;

    // ---- Input ----
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftDown = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShiftDown; }
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlDown = bDown ? 1 : 0; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlDown; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockOn = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockOn; }

    // ---- Drawing ----
    void RenderScreen() override { RenderPanels(); }

    int m_bShiftDown;
    int m_bCapsLockOn;
    BYTE m_bCtrlDown;
};

class CScreenSideBarPage : public CScreenPage {
public:
    // The layout's message pop-ups with one, two and three buttons.
    CScreenSideBarPage(DWORD nPanelMessage1, DWORD nPanelMessage2, DWORD nPanelMessage3);
    ~CScreenSideBarPage() override;

    // ---- Life cycle ----
    // Loads the layout cName for the display with no pop-up open and the
    // message pop-ups hidden, the first member selected and the wheel on no
    // control.
    void LoadPageLayout(const CResRef& cName);
    // The page itself, brought up to date from the game.
    virtual void UpdateMainPanel() = 0;
    // The page, the cursor, the portraits and the side bar brought up to
    // date, the pointer the plain arrow, and everything drawn again.
    void ShowPage();

    // ---- Input ----
    // After the interface manager and the screen's own keys: Tab forces the
    // tool tip, Enter and Escape answer the top pop-up (Escape without one
    // goes back to the world), Print Screen takes a screenshot; without a
    // pop-up, 1 to 6 select a member and the other keys run the key map's
    // shared actions.
    void OnKeyDown(SHORT nCount) override;

    // ---- Tick ----
    // The game goes on while the page is shown.
    void UpdateScreen() override;

    // ---- Rest and messages ----
    void OnRestButtonClick() override { RequestRest(); }
    // The rest question with its three buttons, or the reason the party
    // may not rest with one.
    void RequestRest();
    // A button of the open message; one the message does not have does
    // nothing.
    void OnErrorButtonClick(int nButton);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    void ClosePopups() override;
    // The id of the top pop-up, -1 when none is open.
    LONG GetTopPopup();
    // Escape and Enter on the top pop-up.
    virtual void OnCancel() = 0;
    virtual void OnDone() = 0;

    int m_nErrorState;
    LONG m_strrefErrorText;
    int m_nNumErrorButtons;
    LONG m_strrefErrorButtonText[CSCREENSIDEBARPAGE_ERROR_BUTTONS];

protected:
    // A key of the screen's own, offered after the interface manager passed
    // it by; TRUE when the screen used it.
    virtual BOOL OnPageKey(BYTE /*nKey*/) { return FALSE; }
    // A message pop-up: as many buttons as the panel has (one, two or
    // three), its text (control 3) and the buttons' labels.
    void ResetMessagePopup(CUIPanel* pPanel);

private:
    DWORD m_aMessagePanels[CSCREENSIDEBARPAGE_ERROR_BUTTONS];
};
