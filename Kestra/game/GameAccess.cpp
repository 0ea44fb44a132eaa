#include "game/GameAccess.h"

#include "KestraTalvik.h"

CVntGame* Game() { return g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr; }

BOOL SessionOpen() { return g_pKestraTalvik != nullptr && g_pKestraTalvik->cNetwork.GetSessionOpen(); }

// Only an open session has a host.
BOOL Hosting() { return SessionOpen() && g_pKestraTalvik->cNetwork.GetSessionHosting(); }
