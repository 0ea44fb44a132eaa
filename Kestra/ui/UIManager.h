// The user-interface manager of a screen: it loads the screen's panel
// layout, owns the panels (and through them every control), routes the
// screen's mouse and key input to them, runs the per-tick hover pass that
// times tooltips, and draws the panels.
//
// Threads: input, the hover pass and most invalidations come from the update
// thread; Render from the main thread. The UI lock is held by Render for the
// whole drawing, by the input and hover entry points while they walk the
// panels, and by update-thread code while it changes what is drawn; the
// render lock only while a redraw counter or a dirty rectangle is set, read
// or counted down.
// Lock order: a screen's locks, then the UI lock, then the render lock; the
// UI lock is taken before the object registry's lock, never after.
#pragma once

#include "AfxColl.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CKestraScreenDoor;
class CUIPanel;
class CUIControlBase;
struct UI_PANEL_INFO;

// Capture kinds.
#define CUIMANAGER_CAPTURE_LEFT 0
#define CUIMANAGER_CAPTURE_RIGHT 1
#define CUIMANAGER_CAPTURE_KEYBOARD 2
// The most control records one layout builds: panels may share records, so
// a small resource could otherwise ask for billions of controls.
#define CUIMANAGER_MAX_CONTROLS 16384
// The tooltip delay that switches tooltips off.
#define CUIMANAGER_TOOLTIPS_OFF 0x7FFFFFFF

class CUIManager {
public:
    CUIManager();
    ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Builds the panels and controls of a layout; a missing or unusable
    // layout leaves the manager unloaded. Nothing happens when loaded.
    void Load(CKestraScreenDoor* pScreen, const CResRef& cResRef, BOOL bDoubleSize);
    // Deletes every panel and its controls. A capture holder or a tooltip
    // control among them is forgotten.
    void Unload();
    // One more panel (without controls) from a record that has a width and a
    // height, when loaded; the new panel or null.
    CUIPanel* AddPanel(const UI_PANEL_INFO* pRecord);
    // Deletes the first panel with that id, releasing any capture first.
    void RemovePanel(DWORD nID);
    // The first panel with that id; null when not loaded or none has it.
    CUIPanel* GetPanel(DWORD nID);
    // Every panel goes to its record position plus the offset.
    void ShiftPanels(POINT ptOffset);

    // The control takes the capture of that kind (the old holder is told it
    // lost it first).
    void SetCapture(CUIControlBase* pControl, BYTE nKind);
    // Drops the capture, telling its holder, when a control holds it.
    void ReleaseCapture();
    // Forgets a control that is being deleted wherever the manager or the
    // pointer object keep it.
    void ForgetControl(CUIControlBase* pControl);

    // ---- Input (update thread); screen coordinates ----
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    // TRUE when the keyboard-focus control took the key.
    BOOL OnKeyDown(SHORT nKey);

    // ---- Tooltips (update thread) ----
    void UpdateMouseOver();
    // Resets the timer and the forcing; the control whose tooltip shows is
    // re-armed; a game cursor left in tooltip mode goes to nCursor.
    void ClearToolTip(BYTE nCursor);
    // The control under the pointer shows its tooltip on the next hover pass.
    void ForceToolTip();
    // The tooltip delay in update ticks (the game option).
    static LONG GetToolTipDelay();
    // Whether tooltips are shown at all now: on, or forced.
    BOOL ToolTipsWanted() const;

    // ---- Drawing ----
    void Render();
    // Marks the rectangle (screen coordinates, null: everything) for redraw
    // in every panel.
    void InvalidateRect(const RECT* pRect);
    void SetViewportRect(const RECT& rViewport);
    void SetActive(BOOL bActive);

    // The lock under which update-thread code changes what Render draws.
    CCriticalSection* GetUILock() { return &m_csUI; }
    CCriticalSection* GetRenderLock() { return &m_csRender; }
    // The position the screen is given in panel coordinates of the panel.
    static POINT ToPanel(const CUIPanel* pPanel, int x, int y);

    BOOL m_bHidden;
    BOOL m_bLoaded;
    CResRef m_cResRef;
    CKestraScreenDoor* m_pScreen;
    CUIControlBase* m_pCapture;
    BOOL m_bActive;
    LONG m_nToolTipTimer;
    BYTE m_nCaptureKind;
    BYTE m_bToolTipRunning;
    DWORD m_nToolTipStoppedId;
    BOOL m_bForceToolTip;
    RECT m_rPrevViewport;
    RECT m_rViewport;
    RECT m_rViewportArea;
    BOOL m_bDoubleSize;
    CPtrList m_lPanels;
    // The offset ShiftPanels gave last.
    POINT m_ptOffset;

private:
    CCriticalSection m_csUI;
    CCriticalSection m_csRender;
};
