// The user-interface manager of a screen: its panels and controls, capture,
// focus and tooltip state.
#pragma once

#include "AfxColl.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CKestraScreen;
class CUIPanel;
struct SUIPanelRecord;

class CUIManager {
public:
    CUIManager();
    ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Loads the panels and controls of a panel-layout resource for the screen.
    void Load(CKestraScreen* pScreen, const CResRef& cResRef, BOOL bDoubleSize);
    // Deletes every panel and its controls.
    void Unload();
    // The panel with that id; null when none is loaded or no panel has it.
    CUIPanel* GetPanel(DWORD nID);
    // One extra panel from a record, when the manager is loaded and the
    // record has a width and a height; the new panel or null.
    CUIPanel* AddPanel(const SUIPanelRecord& cRecord);
    // Moves every panel to its place in the resource plus the offset.
    void ShiftPanels(POINT ptOffset);

    // Marks the rectangle (none: everything) for redraw in every panel.
    void InvalidateRect(const RECT* pRect);
    void SetViewport(const RECT* pRect);
    // Resets the tooltip; a game cursor left in tooltip mode goes to nMode.
    void ClearToolTip(BYTE nMode);

    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    // TRUE when the control holding the keyboard focus took the key.
    BOOL OnKeyDown(SHORT nKey);
    void UpdateMouseOver();
    void Render();

    BOOL m_bLoaded;
    BOOL m_bDoubleSize;
    CKestraScreen* m_pScreen;
    CResRef m_cResRef;
    CPtrList m_lPanels;
    POINT m_ptOffset;
    int m_nToolTipTicks;
    RECT m_rViewport;
    RECT m_rPrevViewport;
    RECT m_rViewportUnion;
};
