// A horizontal slider: a background picture and a knob that stands on one
// of a fixed number of equally spaced positions. A click on the track makes
// the knob jump there, a drag moves it; the owner hears of every change and
// of each final position through the two notifications.
//
// Threads: the mouse arrives under the manager's UI lock (update thread),
// the drawing under it (main thread); owners read and set the position and
// the enabled flag through the calls below, which take the same lock.
#pragma once

#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "video/image/TkVidCell.h"
#include "video/image/TkVidMosaic.h"

// The knob frame a disabled slider shows.
#define CUICONTROLSLIDER_DISABLED_FRAME 2
// Pixels around the knob that still grab it.
#define CUICONTROLSLIDER_GRAB_MARGIN 5

class CUIControlSlider : public CUIControlBase {
public:
    CUIControlSlider(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    ~CUIControlSlider() override;

    void OnMouseMove(int x, int y) override;
    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }
    // Every change of the position.
    virtual void OnPositionChanged() {}
    // A position that is final (a jump, or the end of a drag that moved).
    virtual void OnPositionConfirmed() {}

    SHORT GetPosition();
    // Shows at the next draw.
    void SetPosition(SHORT nPosition);
    void SetEnabled(BOOL bEnabled);

    CVidMosaic m_cBackground;
    CVidCell m_cKnob;
    WORD m_nKnobSequence;
    WORD m_nKnobFrame;
    WORD m_nKnobFrameGrabbed;
    WORD m_nKnobFrameDisabled;
    LONG m_nKnobX;
    LONG m_nKnobY;
    SHORT m_nStepWidth;
    SHORT m_nPositionCount;
    RECT m_rActive;
    BYTE m_bEnabled;
    SHORT m_nPosition;
    BOOL m_bGrabbed;
    BOOL m_bMovedWhileGrabbed;
    LONG m_nGrabOffset;

private:
    // The position whose knob centre lies nearest x (control coordinates).
    SHORT PositionAt(LONG x) const;
    // The knob's left edge, control coordinates.
    LONG KnobLeft() const { return m_nKnobX + static_cast<LONG>(m_nPosition) * m_nStepWidth; }
};
