// The game clock: game time in ticks, 15 a second, and whether it runs. Only
// its time scale, the time and the running flag exist so far: the rules count
// rest and travel in its ticks, the areas update their objects while it runs.
// Jumps and the day and night steps come with the game
// state.
#pragma once

#include "WinTypes.h"

class CTimerWorld {
public:
    // Game ticks in a game second, game seconds in a game minute, game
    // minutes in a game hour.
    static constexpr DWORD TIMESCALE_MSEC_PER_SEC = 15;
    static constexpr DWORD TIMESCALE_SEC_PER_MIN = 60;
    static constexpr DWORD TIMESCALE_MIN_PER_HOUR = 5;

    CTimerWorld() : m_gameTime(0), m_active(FALSE) {}

    // Moves the clock on by more than 900 ticks (a shorter jump does
    // nothing). In a session a client asks the host instead, and the host
    // tells every player the new time; the world screen applies the jump to
    // the areas.
    void AdvanceTime(DWORD nTicks);
    // The visible area's day, night, dawn or dusk from the clock; the areas'
    // light comes with the areas.
    void UpdateDayNightState() {}
    void StartTime() { m_active = TRUE; }
    void StopTime() { m_active = FALSE; }

    // Game time in ticks.
    DWORD m_gameTime;
    // Whether time passes; objects are updated only while it does.
    BOOL m_active;
};
