// The network object (sessions, players, framed delivery) and the
// matchmaking client.
#pragma once

#include <atomic>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"

#define CNETWORK_MAX_PLAYERS 6

class CNetwork {
public:
    CNetwork();
    ~CNetwork();

    // The network thread's poll: milliseconds until the next due event while
    // a session is open, -1 when none is.
    int AsynchronousUpdate();
    BOOL GetSessionOpen() const { return m_bSessionOpen; }
    BOOL GetSessionHosting() const { return m_bSessionHosting; }

    // The session's players by slot 0..5, as the transport makes them
    // visible: the id (0 for a slot without a visible player) and the name
    // (empty then). Slots outside 0..5 hold nobody.
    DWORD GetPlayerID(int nSlot);
    void GetPlayerName(int nSlot, CString& sName);
    // Makes a player visible in a slot, or with id 0 empties the slot.
    void SetVisiblePlayer(int nSlot, DWORD nPlayerId, const CString& sName);

    std::atomic<BOOL> m_bConnectionEstablished;  // in a session
    std::atomic<DWORD> m_idLocalPlayer;          // 0 until the local player exists
    std::atomic<int> m_nServiceProvider;         // -1 when none is selected
    std::atomic<BOOL> m_bWaitingForConnect;
    std::atomic<BOOL> m_bConnected;
    std::atomic<BOOL> m_bSessionOpen;
    std::atomic<BOOL> m_bSessionHosting;
    // The local player's slot 0..5.
    std::atomic<int> m_nLocalPlayerSlot;

private:
    // Guards the player slots, written by the network thread and read by
    // the drawing of the main thread.
    CCriticalSection m_csPlayers;
    DWORD m_aPlayerIds[CNETWORK_MAX_PLAYERS];
    CString m_aPlayerNames[CNETWORK_MAX_PLAYERS];
};

class CMatchmakingClient {
public:
    CMatchmakingClient();
    ~CMatchmakingClient();

    // Set when the asynchronous host lookup has completed.
    std::atomic<BYTE> m_bLookupDone;
};
