// A panel of a screen: a rectangle of the interface with its optional
// background picture and its controls, in drawing order. The panel decides
// what is redrawn: it keeps a dirty rectangle and a redraw counter, redraws
// its background only where needed, lets each control draw itself when the
// control asks or when the background under it was redrawn, and darkens
// itself when disabled. It forwards presses, moves and the hover pass to
// its controls, from the last (topmost) to the first.
#pragma once

#include <vector>

#include "AfxColl.h"
#include "WinTypes.h"
#include "video/image/TkVidMosaic.h"

class CUIManager;
class CUIControlBase;
struct UI_CONTROL_INFO;
struct UI_PANEL_INFO;

class CUIPanel {
public:
    CUIPanel(CUIManager* pManager, const UI_PANEL_INFO* pRecord);
    ~CUIPanel();
    CUIPanel(const CUIPanel&) = delete;
    CUIPanel& operator=(const CUIPanel&) = delete;

    // Asks the control factory for the record's control and appends it; a
    // record the factory builds nothing for adds nothing.
    void AddControl(const UI_CONTROL_INFO* pRecord);
    // Appends a control built elsewhere; the panel owns it from now on.
    void AppendControl(CUIControlBase* pControl);
    // Deletes the first control with that id (releasing the capture when it
    // holds it); FALSE when no control has it.
    BOOL RemoveControl(DWORD nID);
    // The first control with that id, or null.
    CUIControlBase* GetControl(DWORD nID);

    void SetActive(BOOL bActive);
    void SetInactiveRender(BOOL bRender);
    // Disabled: drawn darkened, no input. Nothing when the value is current.
    void SetEnabled(BOOL bEnabled);
    // Whether a screen point lies on the panel (right and bottom edges out).
    BOOL IsOver(POINT pt);

    // Screen coordinates.
    BOOL OnLButtonDown(POINT pt);
    BOOL OnLButtonDblClk(POINT pt);
    BOOL OnRButtonDown(POINT pt);
    void OnMouseMove(POINT pt);
    // The hover pass: the id of the last control told it is hovered, or -1.
    DWORD UpdateMouseOver();

    // Marks a screen rectangle (null: the whole panel) for redrawing.
    void InvalidateRect(const RECT* pRect);
    // The part of the manager's viewport area the panel redraws every pass,
    // in panel coordinates.
    void GetViewportOverlap(RECT& rOut);
    // Under the manager's UI lock, on the main thread.
    void Render();
    // Darkens a screen rectangle.
    void DimRect(const RECT& rRect);

    // The panel's rectangle on the screen.
    RECT GetScreenRect() const;
    // A control's rectangle on the screen.
    RECT GetControlRect(const CUIControlBase* pControl) const;
    // Places the panel at its record position plus the offset.
    void SetOffset(POINT ptOffset);

    CUIManager* m_pManager;
    CPtrList m_lControls;
    DWORD m_nID;
    POINT m_ptOrigin;
    POINT m_ptRecordOrigin;
    LONG m_nWidth;
    LONG m_nHeight;
    CVidMosaic m_cBackground;
    SHORT m_nRenderCount;
    BOOL m_bActive;
    RECT m_rDirty;
    BYTE m_bNeedMouseOver;
    BYTE m_bNeedMouseMove;
    BOOL m_bInactiveRender;
    BOOL m_bEnabled;

private:
    // The press walk shared by the three kinds of press.
    template <class TPress>
    BOOL OfferPress(POINT pt, TPress press);
    // Whether a panel point hits the control (all four edges in) and the
    // control agrees.
    BOOL Hits(CUIControlBase* pControl, POINT p);
    // Draws the part rPart (panel coordinates) of the background, clipped.
    void RenderBackground(const RECT& rPart, const RECT& rClip);
    // Lets the owner screen narrow a rectangle of this panel.
    void AdjustRect(RECT* pRect);

    // The controls drawn in the pass under way; kept between passes so that
    // drawing a frame allocates nothing once it has grown.
    std::vector<RECT> m_aDrawnThisPass;
};
