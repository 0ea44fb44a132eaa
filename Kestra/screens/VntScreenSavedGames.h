// What the load and save screens share besides their slot list: a stack of
// pop-ups over the main panel. Each pop-up disables the panel below it; the
// last one closed gives the main panel back.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "screens/SaveGameSlot.h"
#include "screens/VntScreenPanels.h"

class CUIPanel;

class CScreenSavedGames : public CScreenPanels, public CSaveGameSlotList {
public:
    // Escape cancels the top pop-up, or the screen without one; Enter is
    // Done of the top pop-up; the other keys go to the interface manager,
    // and Tab (the tool tip) and Print Screen (a screenshot) beyond it.
    void OnKeyDown(SHORT nKeysFlags) override;
    void RenderScreen() override { RenderPanels(); }

    void OpenPopup(DWORD nPanel);
    void ClosePopup();
    void ClosePopups() override;
    // The id of the top pop-up, -1 when none is open.
    LONG GetTopPopup();
    virtual void OnDonePopup() = 0;
    virtual void OnCancelPopup() = 0;
    // Escape without a pop-up: back where the screen was opened from.
    virtual void OnCancelButtonClick() = 0;
    // The four visible slots' buttons (usable by the slot's entry), labels
    // and scroll bar.
    virtual void UpdateMainPanel();

    // ---- Scrolling (the list's scroll bar and the mouse wheel) ----
    // The list shown from entry nTop, kept within 0..the last page; nothing
    // happens when the top entry stays.
    void ScrollGameSlots(int nTop);
    // The knob dragged to nOffset of its travel nTravel.
    void ScrollGameSlotsToKnob(LONG nOffset, LONG nTravel);
    // Deletes the folder of a list entry; FALSE (logged) when it stays.
    BOOL DeleteGame(int nEntry);

    CPtrList m_lOpenPopups;

protected:
    // szScreen names the screen in the log; bEmptySlot as the slot list.
    CScreenSavedGames(const char* szScreen, DWORD nMainPanel, BOOL bEmptySlot)
        : CSaveGameSlotList(bEmptySlot), m_lOpenPopups(10), m_szScreen(szScreen), m_nMainPanel(nMainPanel) {
        // Without a video mode the screen's frames are drawn but never shown.
        SelectVideoMode(0);
    }
    void DropFocus();
    // Whether Enter is the pop-up's Done now, rather than the typing's.
    virtual BOOL TakesEnter() { return TRUE; }
    // The interface manager took a key.
    virtual void OnKeyTaken() {}
    // Fills a pop-up's texts and buttons as it opens.
    virtual void ResetErrorPanel(CUIPanel* pPanel) = 0;
    // A message pop-up: its text (control 0) from nStrRef, and its buttons
    // 1 and 2, the first nButtons shown with the texts of pButtonTexts and
    // the others hidden.
    void FillErrorPanel(CUIPanel* pPanel, LONG nStrRef, int nButtons, const LONG* pButtonTexts);
    // The last pop-up has closed.
    virtual void OnMainPanelBack() {}
    // The name and the chapter-and-time lines of the visible slots; the save
    // screen's empty slot says what it is.
    void UpdateSlotLabels(CUIPanel* pMain);
    // Clears the word wrap of the slots' name lines, which stay on one line.
    void KeepSlotNamesOnOneLine();
    // The scroll bar's knob at the list's top entry; the bar takes the
    // mouse wheel.
    void UpdateSlotScrollBar(CUIPanel* pMain);

private:
    const char* m_szScreen;
    DWORD m_nMainPanel;
};
