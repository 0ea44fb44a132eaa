// The holder of an area's script: the area loader makes one per area, puts
// the area's script in its slot 6 and places it in the area.
// It never blocks saving and does nothing on a time skip: its timers wait.
#pragma once

#include "WinTypes.h"
#include "objects/GameAIBase.h"

class CGameAIArea : public CGameAIBase {
public:
    // A new holder, registered in the game's object registry; null when the
    // registry refuses it (nothing is left behind then).
    static CGameAIArea* Create();

    BOOL CanSaveGame(LONG& strRef) override;
    BOOL CompressTime(DWORD deltaTime) override;

private:
    CGameAIArea() = default;
};
