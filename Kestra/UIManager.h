// The user-interface manager of a screen: its panels and controls, capture,
// focus and tooltip state.
#pragma once

#include "WinTypes.h"

class CUIManager {
public:
    CUIManager();
    ~CUIManager();

    // Marks the rectangle (none: everything) for redraw in every panel.
    void InvalidateRect(const RECT* pRect);
    void SetViewport(const RECT* pRect);

    RECT m_rViewport;
    RECT m_rPrevViewport;
};
