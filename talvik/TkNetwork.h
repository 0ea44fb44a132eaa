// The network object (sessions, players, framed delivery) and the
// matchmaking client.
#pragma once

#include <atomic>

#include "WinTypes.h"

class CNetwork {
public:
    CNetwork();
    ~CNetwork();

    // The network thread's poll: milliseconds until the next due event while
    // a session is open, -1 when none is.
    int AsynchronousUpdate();
    BOOL GetSessionOpen() const { return m_bSessionOpen; }
    BOOL GetSessionHosting() const { return m_bSessionHosting; }

    std::atomic<BOOL> m_bConnectionEstablished;  // in a session
    std::atomic<DWORD> m_idLocalPlayer;          // 0 until the local player exists
    std::atomic<int> m_nServiceProvider;         // -1 when none is selected
    std::atomic<BOOL> m_bWaitingForConnect;
    std::atomic<BOOL> m_bConnected;
    std::atomic<BOOL> m_bSessionOpen;
    std::atomic<BOOL> m_bSessionHosting;
};

class CMatchmakingClient {
public:
    CMatchmakingClient();
    ~CMatchmakingClient();

    // Set when the asynchronous host lookup has completed.
    std::atomic<BYTE> m_bLookupDone;
};
