// The base of every control of a panel.
#pragma once

#include "WinTypes.h"

class CUIPanel;

class CUIControlBase {
public:
    explicit CUIControlBase(DWORD nID);
    virtual ~CUIControlBase();
    CUIControlBase(const CUIControlBase&) = delete;
    CUIControlBase& operator=(const CUIControlBase&) = delete;

    virtual void SetActive(BOOL bActive) { m_bActive = bActive; }
    // Whether the control is drawn while inactive.
    virtual void SetInactiveRender(BOOL bRender) { m_bInactiveRender = bRender; }
    // Draws the control again on the next frames when it is shown.
    virtual void InvalidateRect();

    CUIPanel* m_pPanel;
    DWORD m_nID;
    BOOL m_bActive;
    BOOL m_bInactiveRender;
    int m_nRedraw;
};
