// Clocks and the multimedia timer that drives the frame and the sound fades.
#pragma once

#include "WinTypes.h"

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define MMSYSERR_INVALPARAM 11

#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u

// Milliseconds of a monotonic clock; wraps at 2^32 like the original, so
// callers compare differences, never absolute values.
DWORD GetTickCount();
DWORD timeGetTime();

void GetLocalTime(SYSTEMTIME* pTime);
void GetSystemTime(SYSTEMTIME* pTime);
// 100-nanosecond intervals since 1601-01-01 UTC.
void GetSystemTimeAsFileTime(FILETIME* pTime);

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

// Reports periods of 1 to 1000000 ms.
MMRESULT timeGetDevCaps(TIMECAPS* pCaps, UINT cbSize);
// The system timer here needs no raised resolution; both only succeed.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

typedef void (*LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

// Calls callback(id, 0, dwUser, 0, 0) after uDelay ms, once (TIME_ONESHOT) or
// every uDelay ms (TIME_PERIODIC), on a thread of the timer's own. A periodic
// timer is scheduled against absolute times, so it does not drift; when a
// callback overruns by more than a period the missed ticks are dropped rather
// than fired in a burst. The resolution is ignored. Returns the timer id, or 0
// when uDelay is 0, the callback is null or no thread could be made.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK callback, DWORD_PTR dwUser, UINT fuEvent);
// Stops a timer. When it returns, the callback is not running and will not
// run again, so the caller may destroy what the callback touches. Called from
// the timer's own callback, it stops the timer once that callback returns.
// A one-shot timer that has fired is gone already (MMSYSERR_INVALPARAM).
// Timers still running when the process exits are stopped the same way.
MMRESULT timeKillEvent(UINT uTimerID);
