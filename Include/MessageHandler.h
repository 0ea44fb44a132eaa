// The local message queue and dispatcher: every shared state change runs as a
// message, in the update step.
#pragma once

#include "WinTypes.h"

class CMessageHandler {
public:
    CMessageHandler();
    ~CMessageHandler();

    // Runs the queued messages and those received; first in every update step.
    void ProcessMessages();
    // The per-update session duties; last in every update step.
    void UpdateSession();
};
