// The control classes of the start screen's layout "START".
#pragma once

#include "ui/UIControlButton.h"

// A menu button of panel 0: runs the entry its id names on the menu page
// shown.
class CUIControlButtonStartMenu : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// An answer button of a question pop-up: hands its answer (its id - 1) to
// the screen.
class CUIControlButtonStartPopup : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};

// Closes the text pop-up (panel 4) when it is the one open.
class CUIControlButtonStartPopupDone : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(int x, int y) override;
};
