// How the game layer reaches the running game and the network session: through
// the application object, so that a tool, a fuzz target or a test without an
// application sees no game and no session instead of a dangling pointer.
#pragma once

#include "WinTypes.h"

class CVntGame;

// The running game; null while there is none.
CVntGame* Game();
// Whether a multiplayer session is open; false without an application.
BOOL SessionOpen();
// Whether this machine hosts the open session; false without one.
BOOL Hosting();
