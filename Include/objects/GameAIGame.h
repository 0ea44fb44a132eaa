// The holder of the game's script: the game object makes the one it keeps
// when a game starts and puts the game script in its slot 6.
// It never blocks saving and does nothing on a time skip: its timers wait.
#pragma once

#include "WinTypes.h"
#include "objects/GameAIBase.h"

class CGameAIGame : public CGameAIBase {
public:
    // A new holder, registered in the game's object registry; null when the
    // registry refuses it (nothing is left behind then).
    static CGameAIGame* Create();

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;

private:
    CGameAIGame() = default;
};
