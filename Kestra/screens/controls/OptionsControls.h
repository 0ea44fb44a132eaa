// The control classes of the options screen's layout "GUIOPT": the main
// panel's menu buttons and the message pop-ups' buttons. Each finds the
// options screen through its manager; one of another manager does nothing.
#pragma once

#include "ui/UIControlButton.h"
#include "ui/UIControlButtonClickArea.h"
#include "ui/UIControlSlider.h"

// Main panel buttons 5 to 11, and the settings panels' buttons that open an
// inner panel.
class CUIControlButtonOptionsMenu : public CUIControlButton {
public:
    CUIControlButtonOptionsMenu(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// Buttons 0 to 2 of the message pop-ups 3, 4, 5 and the rest question 50.
class CUIControlButtonOptionsError : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// A settings slider: every move writes its setting.
class CUIControlSliderOptions : public CUIControlSlider {
public:
    using CUIControlSlider::CUIControlSlider;
    void OnPositionChanged() override;
};

// The settings panels' Done and Cancel.
class CUIControlButtonOptionsDone : public CUIControlButton {
public:
    CUIControlButtonOptionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};
class CUIControlButtonOptionsCancel : public CUIControlButton {
public:
    CUIControlButtonOptionsCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// A settings panel's check box: the base flips it, then its setting is
// written.
class CUIControlButtonOptionsToggle : public CUIControlButtonToggle {
public:
    CUIControlButtonOptionsToggle(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    void OnLButtonClick(int x, int y) override;
};

// A settings panel's radio button; a disabled chosen one has a frame of its
// own.
class CUIControlButtonOptionsRadio : public CUIControlButtonToggle {
public:
    CUIControlButtonOptionsRadio(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
    BOOL Render(BOOL bForce) override;
    void OnLButtonClick(int x, int y) override;
};

// The invisible spot beside a setting that shows its help on the press.
class CUIControlButtonOptionsHelp : public CUIControlButtonClickArea {
public:
    using CUIControlButtonClickArea::CUIControlButtonClickArea;
    void OnPress(int x, int y) override;
};

// The buttons of the settings panels by what the settings tables say the
// control is: a check box, a radio button, a help spot, Done, Cancel or a
// button that opens an inner panel. NULL, logged, for one they do not list.
CUIControlBase* CreateOptionsSettingsButton(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);
