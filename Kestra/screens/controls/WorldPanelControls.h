// The controls of the world screen's modal panels: the party-overflow
// panel's portraits and buttons, the game-over panel's two buttons and the
// error pop-up's answers. Each hands its click to the world screen.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"

// A portrait of the overflow list: the entry at the world screen's window
// over the list plus the control id.
class CUIControlButtonWorldOverflowPortrait : public CUIControlButtonToggle {
public:
    CUIControlButtonWorldOverflowPortrait(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
    void DisplayToolTip() override;
    // The button, then the creature's small portrait inside its border
    // (greyed once it has no hit points), a green frame when selected and
    // a shade when disabled.
    BOOL Render(BOOL bForce) override;
    LONG Entry() const;
    static constexpr DWORD RGB_SELECTED_FRAME = 0x00FF00;
    static constexpr DWORD TINT_DEAD = 0xB4B4B4;
};

class CUIControlButtonWorldOverflowDone : public CUIControlButton {
public:
    CUIControlButtonWorldOverflowDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonWorldOverflowAsk : public CUIControlButton {
public:
    CUIControlButtonWorldOverflowAsk(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Answers 1 and 2 of the error pop-up: answer index = control id - 1.
class CUIControlButtonWorldErrorAnswer : public CUIControlButton {
public:
    CUIControlButtonWorldErrorAnswer(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonWorldGameOverLoad : public CUIControlButton {
public:
    CUIControlButtonWorldGameOverLoad(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

class CUIControlButtonWorldGameOverQuit : public CUIControlButton {
public:
    CUIControlButtonWorldGameOverQuit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// The text entry line's field (panel 6): a line entered with target flag 0
// and no target object is the console's; the field empties and keeps the
// keyboard for the next line.
class CUIControlEditWorldTextEntry : public CUIControlEdit {
public:
    using CUIControlEdit::CUIControlEdit;
    void OnEditReturn(const CString& sText) override;
    BYTE m_nTargetFlag = 0;
    LONG m_idTarget = -1;
};
