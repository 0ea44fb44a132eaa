// The game clock: game time in ticks, 15 a second, and whether it runs. The
// rules count rest and travel in its ticks, the areas update their objects
// while it runs, and the visible area follows its day, night, dawn and dusk.
//
// Threads: the update thread changes it; the main thread reads the tick
// count to draw clocks, without a lock.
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
    static constexpr DWORD TICKS_PER_HOUR = 4500;
    // The day in ticks: dawn, day, dusk and night begin at these times of
    // day, and dawn and dusk last TWILIGHT_TICKS.
    static constexpr LONG TICKS_PER_DAY = 108000;
    static constexpr LONG DAWN_START = 27000;
    static constexpr LONG DAY_START = 31500;
    static constexpr LONG DUSK_START = 94500;
    static constexpr LONG NIGHT_START = 99000;
    static constexpr LONG TWILIGHT_TICKS = 4500;
    // Jumps of this many ticks or fewer are not made.
    static constexpr DWORD MIN_JUMP = 900;
    // The words of the duration texts: days, one day, the joining word,
    // hours, one hour.
    static constexpr DWORD STRREF_DAYS = 10697;
    static constexpr DWORD STRREF_ONE_DAY = 10698;
    static constexpr DWORD STRREF_AND = 10699;
    static constexpr DWORD STRREF_HOURS = 10700;
    static constexpr DWORD STRREF_ONE_HOUR = 10701;

    CTimerWorld() : m_gameTime(0), m_active(FALSE), m_nLastLevel(255) {}

    // Moves the clock on by more than 900 ticks (a shorter jump does
    // nothing). In a session a client asks the host instead, and the host
    // tells every player the new time; the world screen applies the jump to
    // the areas.
    void AdvanceTime(DWORD nTicks);
    // The same jump, to the next moment whose time of day is nTimeOfDay
    // (tomorrow when it has passed today; now is a jump of 0).
    void AdvanceToTime(DWORD nTimeOfDay);
    // The visible area's day, night, dawn or dusk from the time of day
    // alone, for a clock that was set rather than run.
    void UpdateDayNightState();
    // One update of the world screen: while the clock runs, it moves on a
    // tick on every second update (nUpdate even), so 30 updates a second
    // give 15 ticks; the visible area then turns to day or night, or takes
    // its next dawn or dusk level.
    void Tick(int nUpdate);
    // Whether update nUpdate is one on which a running clock moves on: the
    // counts kept in game ticks go down on these updates only.
    static BOOL IsTickUpdate(int nUpdate) { return (nUpdate & 1) == 0; }
    // Sets the time tokens of a tick count in the string table (the
    // calendar from the rule tables "MONTHS" and "YEARS", and the duration
    // of the count itself) and fetches the text of a string reference into
    // sOut. A calendar the tables cannot give is logged once and shown as
    // the plain count of days.
    static void GetTimeText(DWORD nTicks, LONG strRef, CString& sOut);
    // Start and stop of play: the pause shows the world screen's panels
    // while a hidden interface waits to be hidden again at the start. Each
    // stop costs a tick (never below 0), so that a tick never runs twice.
    void StartTime();
    void StopTime();

    // Game time in ticks.
    DWORD m_gameTime;
    // Whether time passes; objects are updated only while it does.
    BOOL m_active;
    // The dawn or dusk level last given to the visible area; 255 by day and
    // by night.
    BYTE m_nLastLevel;

private:
    // Jumps of AdvanceTime and AdvanceToTime alike.
    void Jump(DWORD nTicks);
};
