// A scroll bar linked to a text display.
#pragma once

#include "ui/UIControlBase.h"

class CUIControlTextDisplay;

class CUIControlScrollBar : public CUIControlBase {
public:
    explicit CUIControlScrollBar(DWORD nID) : CUIControlBase(nID), m_pTextDisplay(nullptr) {}
    // Scrolls the linked text display by that many lines (0: a page).
    virtual void ScrollUp(int nLines);
    virtual void ScrollDown(int nLines);

    CUIControlTextDisplay* m_pTextDisplay;
};
