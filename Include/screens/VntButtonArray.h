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

    CVntButtonArray() : m_nSelectedButton(BUTTON_NONE), m_nState(0), m_nPreviousState(0) {}

    // Re-applies the current state after a pending cursor action ends.
    void UpdateState();
    // Shows the buttons of a state (0 none, 1..18 a class's, 109 a group's),
    // remembering the one before.
    void SetState(LONG nState) {
        m_nPreviousState = m_nState;
        m_nState = nState;
    }
    // Returns to the state before the current one.
    void SetPreviousState() { m_nState = m_nPreviousState; }

    BYTE m_nSelectedButton;
    // The bar's current state (which buttons it shows) and the one before.
    LONG m_nState;
    LONG m_nPreviousState;
};
