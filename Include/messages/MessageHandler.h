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
    // Non-zero for a raw packet that the network must treat specially: type
    // 'C' with one of the subtypes of the session's start-up.
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) const;
};
