// The game clock: game time in ticks, 15 a second, and whether it runs. The
// rules count rest and travel in its ticks, the areas update their objects
// while it runs, and the visible area follows its day, night, dawn and dusk.
// Its running on with each tick comes with the game state.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CTimerWorld {
public:
    // Game ticks in a game second, game seconds in a game minute, game
    // minutes in a game hour.
    static constexpr DWORD TIMESCALE_MSEC_PER_SEC = 15;
    static constexpr DWORD TIMESCALE_SEC_PER_MIN = 60;
    static constexpr DWORD TIMESCALE_MIN_PER_HOUR = 5;
    // The day in ticks: dawn, day, dusk and night begin at these times of
    // day, and dawn and dusk last TWILIGHT_TICKS.
    static constexpr LONG TICKS_PER_DAY = 108000;
    static constexpr LONG DAWN_START = 27000;
    static constexpr LONG DAY_START = 31500;
    static constexpr LONG DUSK_START = 94500;
    static constexpr LONG NIGHT_START = 99000;
    static constexpr LONG TWILIGHT_TICKS = 4500;

    CTimerWorld() : m_gameTime(0), m_active(FALSE), m_nLastLevel(255) {}

    // Moves the clock on by more than 900 ticks (a shorter jump does
    // nothing). In a session a client asks the host instead, and the host
    // tells every player the new time; the world screen applies the jump to
    // the areas.
    void AdvanceTime(DWORD nTicks);
    // The visible area's day, night, dawn or dusk from the clock, each tick:
    // its loops and light by day and by night, and a step of dawn or dusk
    // whenever the level changes.
    void UpdateDayNightState();
    // One update of the world screen: while the clock runs, it moves on a
    // tick on every second update, so 30 updates a second give 15 ticks.
    void Tick(int nUpdate) {
        if (m_active && (nUpdate & 1) == 0) m_gameTime++;
    }
    // Sets the time tokens of a tick count in the string table and fetches
    // the text of a string reference into sOut. So far the tokens that need
    // no calendar: GAMEDAY, GAMEDAYS, HOUR and MINUTE.
    static void GetTimeText(DWORD nTicks, LONG strRef, CString& sOut);
    void StartTime() { m_active = TRUE; }
    void StopTime() { m_active = FALSE; }

    // Game time in ticks.
    DWORD m_gameTime;
    // Whether time passes; objects are updated only while it does.
    BOOL m_active;
    // The dawn or dusk level last given to the visible area; 255 by day and
    // by night.
    BYTE m_nLastLevel;
};
