// A scroll bar linked to a text display. Its arrows, trough and knob are not
// built yet: it scrolls its display when asked.
#pragma once

#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"

class CUIControlTextDisplay;

class CUIControlScrollBar : public CUIControlBase {
public:
    CUIControlScrollBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override { return BeginRender(bForce); }
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }

    // Scrolls the linked text display by that many lines (0: a page).
    virtual void ScrollUp(int nLines);
    virtual void ScrollDown(int nLines);

    UI_SCROLLBAR_INFO m_cInfo;
    CUIControlTextDisplay* m_pTextDisplay;
};
