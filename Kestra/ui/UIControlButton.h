// Push buttons, toggle buttons and buttons that repeat while held.
#pragma once

#include "ui/UIControlBase.h"

class CUIControlButton : public CUIControlBase {
public:
    explicit CUIControlButton(DWORD nID) : CUIControlBase(nID) {}
};

class CUIControlButtonToggle : public CUIControlButton {
public:
    explicit CUIControlButtonToggle(DWORD nID) : CUIControlButton(nID), m_bSelected(FALSE) {}
    // Redraws when the state changes.
    void SetSelected(BOOL bSelected);

    BOOL m_bSelected;
};

class CUIControlButtonAutoRepeat : public CUIControlButton {
public:
    explicit CUIControlButtonAutoRepeat(DWORD nID) : CUIControlButton(nID) {}
    // The action repeated while the button is held.
    virtual void OnAutoRepeat() {}
};
