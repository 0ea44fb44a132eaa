// The area map screen: a small picture of the area a party member stands
// in, with the party's markers, the unexplored parts darkened, the world
// screen's view and the area's notes. Game time runs while it is shown.
// Layout "GUIMAP": panel 0 the side bar, 1 the portraits, 2 the map page,
// 3, 4 and 50 messages with one, two and three buttons, 5 the note editor.
//
// Threads: keys, ticks and clicks on the update thread, the render on the
// main thread; pop-ups open and close under the UI manager's lock.
#pragma once

#include "AfxColl.h"
#include "TkScreen.h"
#include "screens/VntScreen.h"
#include "video/TkVidFont.h"

class CGameSprite;
class CUIControlButtonAreaMap;
class CUIPanel;

#define CSCREENMAP_ERROR_BUTTONS 3
#define CSCREENMAP_KEYS 90
#define CSCREENMAP_PANEL_MAP 2
#define CSCREENMAP_PANEL_MESSAGE1 3
#define CSCREENMAP_PANEL_MESSAGE2 4
#define CSCREENMAP_PANEL_MESSAGE3 50
#define CSCREENMAP_PANEL_NOTE 5
#define CSCREENMAP_CONTROL_MAP 2

class CScreenMap : public CKestraScreen {
public:
    CScreenMap();
    ~CScreenMap() override;

    // ---- Life cycle ----
    void OnThreadsStarted() override;
    void OnApplicationShutDown() override;
    void OnGameStarted() override { LoadInterface(); }
    void LoadInterface();
    void OnActivated() override;
    void OnDeactivated() override;

    // ---- Input ----
    BOOL CheckMouseMove() override { return TRUE; }
    BOOL CheckMouseLButton() override { return TRUE; }
    BOOL CheckMouseRButton() override { return TRUE; }
    void OnMouseMove(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENMAP_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }
    void OnKeyDown(SHORT nCount) override;
    BOOL CheckSystemKeyShift() override { return TRUE; }
    void SetSystemKeyShift(BOOL bDown) override { m_bShiftDown = bDown; }
    BOOL GetSystemKeyShift() override { return m_bShiftDown; }
    BOOL CheckSystemKeyCtrl() override { return TRUE; }
    void SetSystemKeyCtrl(BOOL bDown) override { m_bCtrlDown = bDown ? 1 : 0; }
    BOOL GetSystemKeyCtrl() override { return m_bCtrlDown; }
    BOOL CheckSystemKeyCapsLock() override { return TRUE; }
    void SetSystemKeyCapsLock(BOOL bOn) override { m_bCapsLockOn = bOn; }
    BOOL GetSystemKeyCapsLock() override { return m_bCapsLockOn; }

    // ---- Tick and drawing ----
    void UpdateScreen() override;
    void RenderScreen() override { RenderPanels(); }

    // ---- Party ----
    void SelectCharacter(int nSlot) override;
    void CenterOnCharacter(int nSlot) override;
    // Shows the area of the selected member (else the visible area).
    void UpdateMainPanel();
    CUIControlButtonAreaMap* GetMapControl();

    // ---- Rest and messages ----
    void OnRestButtonClick() override { RequestRest(); }
    void RequestRest();
    void OnErrorButtonClick(int nButton);
    void SetErrorButtonText(int nButton, LONG nStrRef);
    LONG GetErrorButtonText(int nButton);

    // ---- Pop-ups ----
    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    void ClosePopups() override;
    // The id of the top pop-up, -1 when none is open.
    LONG GetTopPopup();
    void ShowPopup(CUIPanel* pPanel, BOOL bShow);
    void EnablePopup(CUIPanel* pPanel, BOOL bEnable);
    void ResetPopup(CUIPanel* pPanel);
    void UpdatePopup(CUIPanel* pPanel);
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) override;
    void OnMainPanelCovered(BOOL bCovered) override;
    void EnableMainPanel(BOOL bEnable);
    void OnCancel();
    void OnDone();
    // The note editor for a marker: its text from the notes, its point the
    // clicked one.
    void EditNote(LONG nMarkerId, POINT ptArea);
    void DeleteEditedNote();

    CKeyInfo m_aKeys[CSCREENMAP_KEYS];
    BYTE m_aKeyFlags[CSCREENMAP_KEYS];
    SHORT m_nLastPicked;
    int m_nErrorState;
    LONG m_strrefErrorText;
    int m_nNumErrorButtons;
    LONG m_strrefErrorButtonText[CSCREENMAP_ERROR_BUTTONS];
    BYTE m_bLeaveOnButtonUp;
    CVidFont m_vfTorven;
    CVidFont m_vfToolFont;
    CVidFont m_vfStoneSml;
    int m_bShiftDown;
    int m_bCapsLockOn;
    BYTE m_bCtrlDown;

private:
    void UpdateHover();
    // Shared access to the member of a portrait slot, retried while another
    // holder has it; null when there is none.
    CGameSprite* ShareMember(int nSlot, BYTE nThread);
    void ReleaseMember(int nSlot, BYTE nThread);
    void InvalidatePortrait(int nSlot);
};
