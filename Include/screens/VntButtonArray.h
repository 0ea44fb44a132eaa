// The action bar: the buttons under the world view and the state they show.
//
// Only the pending cursor action that clicks on objects end exists so far;
// the buttons and their states come with the world screen.
#pragma once

#include "WinTypes.h"

class CVntButtonArray {
public:
    // The selected button type when no cursor action is pending.
    static constexpr BYTE BUTTON_NONE = 100;

    CVntButtonArray() : m_nSelectedButton(BUTTON_NONE) {}

    // Re-applies the current state after a pending cursor action ends.
    void UpdateState();

    BYTE m_nSelectedButton;
};
