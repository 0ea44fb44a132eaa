// Who controls what, as the checks of received messages ask it. Private to
// the message layer's checks of what peers send; update thread only.
#pragma once

#include "WinTypes.h"

class CNetwork;
class CVntGame;

namespace AuthorityChecks {

// The player id that controls an object here; FALSE when it is gone.
BOOL ControllerOf(CVntGame* pGame, LONG nId, DWORD& nController);
// An object whose controller is no player of the session (it left, or the
// id names an area) is the host's to speak for.
BOOL Orphaned(CNetwork* pNet, DWORD nController);
// Whether the player controls the object of that controller: its own, or,
// for the host, one that no player of the session holds.
BOOL ControlledBy(CNetwork* pNet, DWORD nController, DWORD nPlayer, BOOL bPlayerHosts);

}  // namespace AuthorityChecks
