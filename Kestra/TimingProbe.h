// One of the application's timing probes: how much of the time a piece of
// work keeps the game busy. The work marks its start and its end with the
// clock's milliseconds; the time since the last mark counts as idle at a
// start and as busy at an end.
#pragma once

#include "WinTypes.h"

class CTimingProbe {
public:
    // The probe the creature's attack dispatch marks.
    static constexpr int PROBE_ATTACK_DISPATCH = 1;
    static constexpr int NUM_PROBES = 16;

    // The first mark has no time before it: it counts nothing.
    void Start(DWORD nNow);
    void End(DWORD nNow);
    // The busy share of all the time counted, 0 to 100; 0 before any.
    LONG GetBusyPercent() const;

    // Sums of milliseconds, wide so that a long session does not wrap them.
    unsigned long long m_nBusy = 0;
    unsigned long long m_nIdle = 0;
    DWORD m_nLastChange = 0;
    BOOL m_bMarked = FALSE;

private:
    DWORD Since(DWORD nNow);
};
