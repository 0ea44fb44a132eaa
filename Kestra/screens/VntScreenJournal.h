// The journal screen: the party's journal, one chapter at a time, with its
// chapter title; Ctrl+S and Ctrl+A export the shown or every chapter as
// text. Game time runs as the world screen left it. Layout "GUIJRNL":
// panel 0 the side bar, 1 the portraits, 2 the page, 7, 8 and 50 messages
// with one, two and three buttons, 9 the entry editor.
//
// Threads: keys, ticks and clicks on the update thread, the render on the
// main thread; pop-ups open and close under the UI manager's lock.
#pragma once

#include "AfxColl.h"
#include "TkScreen.h"
#include "screens/ScreenJournalDoor.h"
#include "screens/VntScreenPage.h"
#include "video/TkVidFont.h"

class CUIPanel;

#define CSCREENJOURNAL_CHAPTERS 7
#define CSCREENJOURNAL_KEYS 92
#define CSCREENJOURNAL_PANEL_PAGE 2
#define CSCREENJOURNAL_PANEL_MESSAGE1 7
#define CSCREENJOURNAL_PANEL_MESSAGE2 8
#define CSCREENJOURNAL_PANEL_MESSAGE3 50
#define CSCREENJOURNAL_PANEL_EDITOR 9
// The entry editor's controls.
#define CSCREENJOURNAL_EDITOR_TEXT 0
#define CSCREENJOURNAL_EDITOR_DONE 1
#define CSCREENJOURNAL_EDITOR_CANCEL 2
#define CSCREENJOURNAL_EDITOR_REVERT 3
#define CSCREENJOURNAL_EDITOR_DELETE 4

class CScreenJournal : public CScreenSideBarPage, public CScreenJournalDoor {
public:
    CScreenJournal();
    ~CScreenJournal() override;

    // The in-game screens' key list; with bPaging the journal's Page Up and
    // Page Down end it. The number of keys written.
    static int FillKeyList(CKeyInfo* pKeys, BOOL bPaging);

    // ---- Life cycle ----
    void LoadInterface() override;
    void OnActivated() override;
    void OnDeactivated() override;

    // ---- Input ----
    SHORT GetNumVirtualKeys() override { return CSCREENJOURNAL_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_aKeys; }
    BYTE* GetVirtualKeysFlags() override { return m_aKeyFlags; }

    // ---- The page ----
    void SelectCharacter(int nSlot) override;
    // One chapter back or on, within 0..6; nothing (no sound) at the ends.
    void PreviousChapter();
    void NextChapter();
    // The chapter's title and entries.
    void UpdateMainPanel() override;

    // ---- The entry editor (panel 9) ----
    // A click on string nString of the nStrings of the page's entries (-1:
    // below the last line) opens the editor on the entry it shows, or for a
    // new entry below the last one.
    void OnEntryStringClicked(LONG nString, LONG nStrings);
    // The editor on entry nEntry of the shown chapter, counted among those
    // shown; a negative nEntry for a new entry.
    void OpenEntryEditor(LONG nEntry);
    // Button 1 done, 2 cancel, 3 revert, 4 delete; each closes the editor.
    void OnEntryButtonClick(DWORD nButton);

    // ---- Pop-ups ----
    void EnableMainPanel(BOOL bEnable);
    void OnCancel() override;
    void OnDone() override;

    CKeyInfo m_aKeys[CSCREENJOURNAL_KEYS];
    BYTE m_aKeyFlags[CSCREENJOURNAL_KEYS];
    CVidFont m_vfTorven;
    CVidFont m_vfToolFont;
    int m_nSelectedEntry;
    BYTE m_bNewEntry;

protected:
    // Ctrl+A and Ctrl+S export, under a pop-up too; Page Up and Page Down
    // turn the chapter without one.
    BOOL OnPageKey(BYTE nKey) override;

private:
    void ResetPopup(CUIPanel* pPanel);
    // The editor's text and its buttons' labels, enabled by the entry's kind.
    void ResetEntryEditor(CUIPanel* pPanel);
    void ShowPopup(CUIPanel* pPanel, BOOL bShow);
    void OnPopupOpened(CUIPanel* pPanel) override;
    void OnPopupClosed(CUIPanel* pPanel) override;
    void OnMainPanelCovered(BOOL bCovered) override;
};
