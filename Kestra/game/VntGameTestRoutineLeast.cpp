// The world screen's test routine comes with the game object's debug
// services; until then a call is logged once and does nothing.
#include <atomic>

#include "WinDebug.h"
#include "game/VntGame.h"

void CVntGame::RunTestRoutine(char cCase) {
    static std::atomic<bool> s_bLogged{false};
    if (!s_bLogged.exchange(true)) PlatformLog("Test routine %c: not built yet, nothing done", cCase);
}
