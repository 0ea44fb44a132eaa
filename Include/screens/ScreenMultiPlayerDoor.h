// What the game's subsystems below the screens may use of a session's
// party formation screen: its mode and its status lines, which the
// session's messages keep in step. CScreenMultiPlayer
// (Kestra/screens/VntScreenMultiPlayer.h) derives from it; the subsystems
// reach it as CKestraTalvik::GetScreen(KESTRA_SCREEN_MULTIPLAYER) cast to
// this class.
#pragma once

#include "WinTypes.h"

class CScreenMultiPlayerDoor {
public:
    virtual ~CScreenMultiPlayerDoor() = default;

    // Appends the status lines for entering the screen in a mode (1 party
    // formation, 2 opened from the game).
    virtual void UpdateStatusText(int nMode) = 0;

    // Set with mode 1 by the callers that take a running game back into
    // party formation; the screen keeps it in step with its mode.
    BYTE m_bArbitrationMode = 0;
};
