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
#include "screens/ScreenMapDoor.h"
#include "screens/VntScreenPage.h"
#include "video/TkVidFont.h"

class CGameSprite;
class CUIControlButtonAreaMap;
class CUIPanel;

#define CSCREENMAP_KEYS 90
#define CSCREENMAP_PANEL_MAP 2
#define CSCREENMAP_PANEL_MESSAGE1 3
#define CSCREENMAP_PANEL_MESSAGE2 4
#define CSCREENMAP_PANEL_MESSAGE3 50
#define CSCREENMAP_PANEL_NOTE 5
#define CSCREENMAP_CONTROL_MAP 2

class CScreenMap : public CScreenSideBarPage, public CScreenMapDoor {
public:
    CScreenMap();
    ~CScreenMap() override;

    // ---- Life cycle ----
    void LoadInterface() override;
    void OnActivated() override;
    void OnDeactivated() override;

    // ---- Input ----
    // A double click on the map goes back to the world when the button is
    // let go.
    void OnLButtonDblClk(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    SHORT GetNumVirtualKeys() override { return CSCREENMAP_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }

    // ---- Tick ----
    // The hover over the portraits and markers, while no pop-up is open.
    void UpdateScreen() override;

    // ---- Party ----
    void SelectCharacter(int nSlot) override;
    void CenterOnCharacter(int nSlot) override;
    // Shows the area of the selected member (else the visible area).
    void UpdateMainPanel() override;
    CUIControlButtonAreaMap* GetMapControl();
    // ---- Notes (the door's) ----
    LONG GetLastNoteMarker() override;
    void SetLastNoteMarker(LONG nMarker) override;
    void ShowNewNoteMarker(const CGameAreaNotes* pNotes) override;
    // The member's marker is brought up to date on a later update.
    void OnPartyMemberMoved(int nSlot) override;

    // ---- Pop-ups ----
    void ShowPopup(CUIPanel* pPanel, BOOL bShow);
    void EnablePopup(CUIPanel* pPanel, BOOL bEnable);
    void ResetPopup(CUIPanel* pPanel);
    void UpdatePopup(CUIPanel* pPanel);
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) override;
    void OnMainPanelCovered(BOOL bCovered) override;
    void EnableMainPanel(BOOL bEnable);
    void OnCancel() override;
    void OnDone() override;
    // The note editor for a marker: its text from the notes, its point the
    // clicked one.
    void EditNote(LONG nMarkerId, POINT ptArea);
    void DeleteEditedNote();

    CKeyInfo m_aKeys[CSCREENMAP_KEYS];
    BYTE m_aKeyFlags[CSCREENMAP_KEYS];
    SHORT m_nLastPicked;
    BYTE m_bLeaveOnButtonUp;
    CVidFont m_vfTorven;
    CVidFont m_vfToolFont;
    CVidFont m_vfStoneSml;

private:
    void UpdateHover();
    void InvalidatePortrait(int nSlot);
};
