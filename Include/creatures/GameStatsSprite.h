// The statistics the game keeps of a party character: kills, time in the
// party, favourite spells and weapons. Only the record exists so far; what
// fills it comes with the per-character statistics.
#pragma once

#include "WinTypes.h"

class CGameStatsSprite {
public:
    CGameStatsSprite() {}
    // The time-in-party clock: started unless it runs, and stopped.
    void StartPartyTime();
    void StopPartyTime();
    BOOL m_bPartyTimeRunning = FALSE;
};
