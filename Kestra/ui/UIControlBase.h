// The abstract base of every control: its panel, id and rectangle (panel
// coordinates), active and draw-while-inactive flags, its wishes for hover
// calls and mouse moves, the clip its panel sets before drawing it, and its
// tooltip. The panel and the manager talk to controls only through the
// virtual operations below, in their fixed order.
//
// Drawing contract of every drawable kind: InvalidateRect sets the redraw
// counter to the shared redraw count (when the control is shown);
// NeedRender answers whether the counter runs; Render(force) draws when the
// counter runs or force is set, counting the counter down under the
// manager's render lock, and answers whether it drew.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CUIPanel;
class CUIManager;
struct UI_CONTROL_INFO;

// Passes in which an invalidated panel or control is drawn again: 1 without a
// flipping back buffer, 2 with one and in OpenGL mode; 2 at start.
extern std::atomic<BYTE> g_nUIRedrawFrames;

// No tooltip.
#define CUICONTROLBASE_NO_TOOLTIP 0xFFFFFFFF

class CUIControlBase {
public:
    CUIControlBase(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bRedrawBackground);
    virtual ~CUIControlBase();
    CUIControlBase(const CUIControlBase&) = delete;
    CUIControlBase& operator=(const CUIControlBase&) = delete;

    virtual void SetActive(BYTE bActive) { m_bActive = bActive ? TRUE : FALSE; }
    // pt in panel coordinates.
    virtual BOOL IsOver(POINT /*pt*/) { return TRUE; }
    // The control lost the manager's capture.
    virtual void KillFocus() {}
    // The control got the manager's capture.
    virtual void SetFocus() {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    // Each press answers whether the control took it.
    virtual BOOL OnLButtonDown(int /*x*/, int /*y*/) { return FALSE; }
    virtual void OnLButtonUp(int /*x*/, int /*y*/) {}
    virtual BOOL OnLButtonDblClk(int /*x*/, int /*y*/) { return FALSE; }
    virtual BOOL OnRButtonDown(int /*x*/, int /*y*/) { return FALSE; }
    virtual void OnRButtonUp(int /*x*/, int /*y*/) {}
    virtual void OnKeyDown(SHORT /*nKey*/) {}
    // The hover call: shows the tooltip once the manager's timer reached the
    // delay, or at once when forced.
    virtual void OnMouseOver(BYTE bOver);
    virtual DWORD GetToolTipStrRef() { return m_nToolTipStrRef; }
    virtual void ResetToolTip() { m_bToolTipShown = FALSE; }
    virtual void SetToolTipStrRef(DWORD nStrRef) { m_nToolTipStrRef = nStrRef; }
    // Hands the tooltip text (with the key it is bound to) to the pointer.
    virtual void DisplayToolTip();
    virtual void InvalidateRect() = 0;
    // Draws into the clip rectangle the panel set; TRUE when drawn.
    virtual BOOL Render(BOOL bForce) = 0;
    virtual BOOL GetInactiveRender() { return m_bInactiveRender; }
    virtual void SetInactiveRender(BOOL bRender) { m_bInactiveRender = bRender ? TRUE : FALSE; }
    virtual BOOL NeedRender() { return FALSE; }

    // From now on a hover call on every update, whatever the record says.
    void SetNeedMouseOver();
    // Whether the control is shown at all (active, or drawn while inactive).
    BOOL IsShown() const { return m_bActive || m_bInactiveRender; }
    CUIManager* GetManager() const;
    // The manager's UI lock, under which update-thread code changes what the
    // drawing reads; null without a manager (a lock on null does nothing).
    class CCriticalSection* GetUILock() const;
    // The control's rectangle on the screen.
    RECT GetScreenRect() const;

    CUIPanel* m_pPanel;
    DWORD m_nID;
    LONG m_nX;
    LONG m_nY;
    LONG m_nWidth;
    LONG m_nHeight;
    BYTE m_bActive;
    BYTE m_bNeedMouseOver;
    BYTE m_bNeedMouseMove;
    RECT m_rClip;
    BOOL m_bInactiveRender;
    BOOL m_bRedrawBackground;
    BOOL m_bToolTipShown;
    DWORD m_nToolTipStrRef;
    // Set on the update thread, counted down by the drawing: both under the
    // manager's render lock.
    std::atomic<SHORT> m_nRedraw;

protected:
    // The common InvalidateRect of the kinds.
    void SetRedrawCount();
    // The common start of Render: FALSE when nothing is to be drawn; counts
    // the counter down by one under the render lock otherwise.
    BOOL BeginRender(BOOL bForce);
    // Sets the wish for mouse moves, with the panel's.
    void SetNeedMouseMove();
};
