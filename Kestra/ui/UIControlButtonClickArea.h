// An invisible rectangle of a panel (typically over a label) that answers a
// left press at once: nothing is pressed, captured or drawn.
#pragma once

#include "ui/UIControlButton.h"

class CUIControlButtonClickArea : public CUIControlButton {
public:
    CUIControlButtonClickArea(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
        : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE) {}

    BOOL OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int /*x*/, int /*y*/) override {}
    BOOL Render(BOOL /*bForce*/) override { return FALSE; }
    // The press, in panel coordinates.
    virtual void OnPress(int /*x*/, int /*y*/) {}
};
