// The vertical scroll bar: an up arrow, a track tiled from one frame, a knob
// and a down arrow, all frames of one animation. It scrolls nothing itself:
// presses, drags and held arrows become notifications, which the base class
// passes to the text display the record names (and derived bars to their
// own lists); the scrolled control reports back where it stands.
//
// Threads: input and the hover pass arrive under the manager's UI lock on
// the update thread, the drawing under it on the main thread; a scrolled
// control reports its position under the same lock.
#pragma once

#include "ui/UIControlBase.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlInfo.h"
#include "video/image/TkVidCell.h"

class CUIControlScrollBar;
class CVidVnt;

// Directions of the arrows.
#define CUICONTROLSCROLLBAR_UP 1
#define CUICONTROLSCROLLBAR_DOWN 2
// Hover updates an arrow is held before it repeats on every update.
#define CUICONTROLSCROLLBAR_REPEAT_DELAY 20

// One of the bar's arrows: a push button the bar owns and draws, not listed
// in the panel. It acts on the press and, held, again from the twentieth
// update on, while the pointer stays over it.
class CUIControlButtonScrollArrow : public CUIControlButton {
public:
    CUIControlButtonScrollArrow(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, CUIControlScrollBar* pOwner,
                                BYTE nDirection);

    void KillFocus() override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(BYTE bOver) override;
    // Draws the current frame at (x, y) of the locked back surface, clipped.
    void RenderAt(CVidVnt* pVnt, int x, int y, const RECT& rClip);

    CUIControlScrollBar* m_pOwner;
    BYTE m_nDirection;
    SHORT m_nRepeat;
};

class CUIControlScrollBar : public CUIControlBase {
public:
    CUIControlScrollBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlScrollBar() override;

    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    BOOL OnLButtonDblClk(int x, int y) override { return OnLButtonDown(x, y); }
    void OnMouseOver(BYTE bOver) override;
    void InvalidateRect() override;
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override;

    // ---- Notifications; the base passes them to the linked text display ----
    // A press on the track was released at (x, y): a page up or down.
    virtual void OnTrackClick(int x, int y);
    virtual void OnKnobMoved();
    virtual void OnScrollUp();
    virtual void OnScrollDown();
    virtual void OnArrowReleased(BYTE nDirection);
    virtual void OnPageUp(SHORT nLines);
    virtual void OnPageDown(SHORT nLines);

    // The scrolled control stands at its line nTop of nTotal and shows
    // nVisible of them.
    void AdjustScrollBar(LONG nTop, LONG nTotal, LONG nVisible);
    // The mouse wheel: the linked control moves by that many lines.
    void ScrollUp(int nLines) { OnPageUp(static_cast<SHORT>(nLines)); }
    void ScrollDown(int nLines) { OnPageDown(static_cast<SHORT>(nLines)); }

    // The control of the panel the record names, or null.
    CUIControlBase* GetLinkedControl();

    DWORD m_nTextDisplayId;
    CVidCell m_cVidCell;
    SHORT m_nSequence;
    SHORT m_nTroughFrame;
    SHORT m_nKnobFrame;
    CUIControlButtonScrollArrow* m_pUpArrow;
    CUIControlButtonScrollArrow* m_pDownArrow;
    SHORT m_nTrackLength;
    SHORT m_nKnobRange;
    SHORT m_nKnobOffset;
    BYTE m_bDragging;
    SHORT m_nGrabOffset;

protected:
    // Whether the point lies on the knob; takes the grab offset when it does.
    BOOL HitKnob(POINT pt);
    // The release's own part, before it pages or ends the drag.
    void EndDrag(int x, int y, BOOL bSnapBack);
    SHORT ArrowHeight(const CUIControlButtonScrollArrow* pArrow) const {
        return static_cast<SHORT>(pArrow != nullptr ? pArrow->m_nHeight : 0);
    }
};

// The bar beside a scrollable multi-line text field: the same bar, its
// notifications addressed to the field the record names.
class CUIControlScrollBarMultiLine : public CUIControlScrollBar {
public:
    using CUIControlScrollBar::CUIControlScrollBar;

    void OnLButtonUp(int x, int y) override;
    void OnKnobMoved() override;
    void OnScrollUp() override;
    void OnScrollDown() override;
    void OnArrowReleased(BYTE nDirection) override;
    void OnPageUp(SHORT nLines) override;
    void OnPageDown(SHORT nLines) override;
};
