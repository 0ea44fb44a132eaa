// The local message queue and dispatcher: every shared state change runs as a
// message, in the update step.
//
// Threads: posting and running happen on the update thread only.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"

class CMessage;

class CMessageHandler {
public:
    CMessageHandler();
    // Deletes the messages still waiting.
    ~CMessageHandler();
    CMessageHandler(const CMessageHandler&) = delete;
    CMessageHandler& operator=(const CMessageHandler&) = delete;

    // Posts a message by its communication type and takes it over: queued
    // to run here, or deleted. bKeepLocal queues a broadcast type here
    // only. -1 for a type outside 1..5 (the message stays the caller's) and
    // for a type-1 message whose target is gone (deleted); 1 for a message
    // kept local, 0 otherwise.
    SHORT AddMessage(CMessage* pMessage, BYTE bKeepLocal);
    // Runs the queued messages and those received; first in every update step.
    void ProcessMessages();
    // The per-update session duties; last in every update step.
    void UpdateSession();
    // Non-zero for a raw packet that the network must treat specially: type
    // 'C' with one of the subtypes of the session's start-up.
    BOOL IsSpecialMessage(const BYTE* pData, DWORD nSize) const;

    // Waiting to run here, oldest first; owned.
    CPtrList m_lMessages;

private:
    SHORT SendMessageToAll(CMessage* pMessage, BYTE bRunLocally, BYTE bForce);
    SHORT SendMessageToController(CMessage* pMessage);
};
