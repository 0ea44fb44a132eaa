// The game clock. Only its time scale exists so far: the rules count rest
// and travel in its ticks.
#pragma once

#include "WinTypes.h"

class CTimerWorld {
public:
    // Game ticks in a game second, game seconds in a game minute, game
    // minutes in a game hour.
    static constexpr DWORD TIMESCALE_MSEC_PER_SEC = 15;
    static constexpr DWORD TIMESCALE_SEC_PER_MIN = 60;
    static constexpr DWORD TIMESCALE_MIN_PER_HOUR = 5;
};
