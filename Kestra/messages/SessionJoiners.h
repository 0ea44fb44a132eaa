// The host's watch over players on their way in: one that is not ready
// within the join time-out ("Multiplayer"/"Join Timeout") is dropped, and a
// party formation that a join started is called off, the game going back
// to where it was, once every player it waited for has left.
//
// Update thread only, from the session duties.
#pragma once

#include "WinTypes.h"

class CKestraMessage;
class CMultiplayerSettings;
class CNetwork;
class CVntGame;

class CSessionJoiners {
public:
    static constexpr DWORD DEFAULT_TIMEOUT_SECONDS = 60;
    // The value of 'M' 'l' that calls a party formation off.
    static constexpr BYTE ARBITRATION_CALLED_OFF = 2;

    static void SetTimeout(DWORD nSeconds);
    // Host: the party formation now starting is for the players that are
    // not yet ready.
    static void NoteArbitrationForJoin(CNetwork* pNet, CMultiplayerSettings* pSettings);
    // Host, every session pass: drops the players past the time-out and
    // calls off a join's party formation that has nobody left to wait for.
    static void Update(CNetwork* pNet, CVntGame* pGame, CKestraMessage* pLayer);
    // Any machine: leaves a party formation that was called off and goes
    // back to the game.
    static void LeaveCalledOffArbitration();
};
