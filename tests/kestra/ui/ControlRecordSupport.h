// A control's layout record as the tests write one: an id, a place and a
// size, every other field as a record starts.
#pragma once

#include "WinTypes.h"
#include "ui/UIControlInfo.h"

inline UI_CONTROL_INFO ControlAt(DWORD nID, int x, int y, int w, int h) {
    UI_CONTROL_INFO c;
    c.m_nID = nID;
    c.m_nX = static_cast<WORD>(x);
    c.m_nY = static_cast<WORD>(y);
    c.m_nWidth = static_cast<WORD>(w);
    c.m_nHeight = static_cast<WORD>(h);
    return c;
}
