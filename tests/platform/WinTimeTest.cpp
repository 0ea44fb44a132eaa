// Clocks and multimedia timers.
#include "WinSync.h"
#include "WinThread.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "PollTestSupport.h"

namespace {

TEST(Clock, TickCountFollowsSleeps) {
    const DWORD dwStart = GetTickCount();
    Sleep(50);
    const DWORD dwElapsed = GetTickCount() - dwStart;  // unsigned: correct across the wrap
    EXPECT_GE(dwElapsed, 50u);
    EXPECT_LT(dwElapsed, 5000u);
    EXPECT_LE(timeGetTime() - dwStart - dwElapsed, 1000u) << "both read the same clock";
}

// time() reads the kernel's coarse clock, which can still show the last second
// for a tick after clock_gettime has moved on: the bounds read the fine clock.
time_t FineNow() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
}

TEST(Clock, WallClockMatchesTheSystem) {
    const time_t nBefore = FineNow();
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    SYSTEMTIME local;
    GetLocalTime(&local);
    const time_t nAfter = FineNow();

    const uint64_t nTicks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    const int64_t nFileSeconds = static_cast<int64_t>(nTicks / 10000000u) - 11644473600ll;
    EXPECT_GE(nFileSeconds, static_cast<int64_t>(nBefore));
    EXPECT_LE(nFileSeconds, static_cast<int64_t>(nAfter));

    struct tm tmUtc = {};
    tmUtc.tm_year = utc.wYear - 1900;
    tmUtc.tm_mon = utc.wMonth - 1;
    tmUtc.tm_mday = utc.wDay;
    tmUtc.tm_hour = utc.wHour;
    tmUtc.tm_min = utc.wMinute;
    tmUtc.tm_sec = utc.wSecond;
    const time_t nUtc = timegm(&tmUtc);
    EXPECT_GE(nUtc, nBefore - 1);
    EXPECT_LE(nUtc, nAfter);
    EXPECT_EQ(utc.wDayOfWeek, tmUtc.tm_wday);
    EXPECT_LT(utc.wMilliseconds, 1000);

    struct tm tmLocal = {};
    tmLocal.tm_year = local.wYear - 1900;
    tmLocal.tm_mon = local.wMonth - 1;
    tmLocal.tm_mday = local.wDay;
    tmLocal.tm_hour = local.wHour;
    tmLocal.tm_min = local.wMinute;
    tmLocal.tm_sec = local.wSecond;
    tmLocal.tm_isdst = -1;
    const time_t nLocal = mktime(&tmLocal);
    EXPECT_GE(nLocal, nBefore - 1);
    EXPECT_LE(nLocal, nAfter);
}

TEST(Timer, DeviceCapsAndPeriods) {
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof(caps)), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_NE(timeGetDevCaps(nullptr, sizeof(caps)), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_NE(timeGetDevCaps(&caps, 1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeBeginPeriod(5), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(5), static_cast<MMRESULT>(TIMERR_NOERROR));
}

// What a callback saw, shared with the test.
struct CTicks {
    std::atomic<int> m_nCalls{0};
    std::atomic<bool> m_bKilled{false};
    std::atomic<int> m_nCallsAfterKill{0};
    std::atomic<bool> m_bBadArguments{false};
    std::atomic<bool> m_bOnCallerThread{false};
    std::atomic<UINT> m_nId{0};
    DWORD m_dwCallerThread = GetCurrentThreadId();
    HANDLE m_hTick = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    ~CTicks() { CloseHandle(m_hTick); }

    static void Callback(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2) {
        CTicks* pTicks = reinterpret_cast<CTicks*>(dwUser);
        if (pTicks->m_bKilled) {
            ++pTicks->m_nCallsAfterKill;
        }
        const UINT nId = pTicks->m_nId;
        if (uMsg != 0 || dw1 != 0 || dw2 != 0 || (nId != 0 && uTimerID != nId)) {
            pTicks->m_bBadArguments = true;
        }
        if (GetCurrentThreadId() == pTicks->m_dwCallerThread) {
            pTicks->m_bOnCallerThread = true;
        }
        ++pTicks->m_nCalls;
        SetEvent(pTicks->m_hTick);
    }
};

TEST(Timer, PeriodicTimerTicksUntilKilled) {
    CTicks ticks;
    const UINT nId = timeSetEvent(5, 1, CTicks::Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    ASSERT_NE(nId, 0u);
    ticks.m_nId = nId;
    // The frame timer's pattern: a waiting thread is woken by each tick.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(WaitForSingleObject(ticks.m_hTick, 10000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(timeKillEvent(nId), static_cast<MMRESULT>(TIMERR_NOERROR));
    ticks.m_bKilled = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // ten periods
    EXPECT_EQ(ticks.m_nCallsAfterKill, 0);
    EXPECT_GE(ticks.m_nCalls, 5);
    EXPECT_FALSE(ticks.m_bBadArguments);
    EXPECT_FALSE(ticks.m_bOnCallerThread);
    EXPECT_EQ(timeKillEvent(nId), static_cast<MMRESULT>(MMSYSERR_INVALPARAM)) << "already gone";
}

// A slow callback must not stretch the period: ticks are due at fixed times.
struct CSlowTicks {
    std::atomic<int> m_nCalls{0};
    std::chrono::steady_clock::time_point m_tFirst;  // written by call 1, read after the kill
    std::chrono::steady_clock::time_point m_tLast;   // written by the last counted call

    static const int s_nCounted = 21;

    static void Callback(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
        CSlowTicks* pTicks = reinterpret_cast<CSlowTicks*>(dwUser);
        const int nCall = pTicks->m_nCalls + 1;
        if (nCall == 1) {
            pTicks->m_tFirst = std::chrono::steady_clock::now();
        }
        if (nCall == s_nCounted) {
            pTicks->m_tLast = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        pTicks->m_nCalls = nCall;
    }
};

TEST(Timer, PeriodicTimerDoesNotDrift) {
    CSlowTicks ticks;
    const UINT nId = timeSetEvent(20, 1, CSlowTicks::Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    ASSERT_NE(nId, 0u);
    ASSERT_TRUE(PollUntil([&] { return ticks.m_nCalls >= CSlowTicks::s_nCounted; }));
    EXPECT_EQ(timeKillEvent(nId), static_cast<MMRESULT>(TIMERR_NOERROR));
    // 20 periods of 20 ms: 400 ms on schedule; a timer that waited a full
    // period after each 15 ms callback would take 700 ms. The upper bound
    // leaves room for a busy machine's late wake-ups.
    const auto elapsed = ticks.m_tLast - ticks.m_tFirst;
    EXPECT_GE(elapsed, std::chrono::milliseconds(380));
    EXPECT_LT(elapsed, std::chrono::milliseconds(650));
}

TEST(Timer, OneShotFiresOnceAndRemovesItself) {
    CTicks ticks;
    const UINT nId = timeSetEvent(5, 1, CTicks::Callback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_ONESHOT);
    ASSERT_NE(nId, 0u);
    ASSERT_EQ(WaitForSingleObject(ticks.m_hTick, 10000), WAIT_OBJECT_0);
    // It drops out of the timer table right after its callback.
    EXPECT_TRUE(PollUntil([&] { return timeKillEvent(nId) == MMSYSERR_INVALPARAM; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks.m_nCalls, 1);
}

struct CSelfKill {
    std::atomic<UINT> m_nId{0};
    std::atomic<int> m_nCalls{0};
    std::atomic<MMRESULT> m_nKillResult{0xFFFF};
    HANDLE m_hKilled = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    ~CSelfKill() { CloseHandle(m_hKilled); }

    static void Callback(UINT uTimerID, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
        CSelfKill* pSelf = reinterpret_cast<CSelfKill*>(dwUser);
        if (++pSelf->m_nCalls == 3) {
            pSelf->m_nKillResult = timeKillEvent(uTimerID);
            SetEvent(pSelf->m_hKilled);
        }
    }
};

TEST(Timer, KillFromItsOwnCallbackStopsIt) {
    CSelfKill self;
    const UINT nId = timeSetEvent(2, 1, CSelfKill::Callback, reinterpret_cast<DWORD_PTR>(&self), TIME_PERIODIC);
    ASSERT_NE(nId, 0u);
    ASSERT_EQ(WaitForSingleObject(self.m_hKilled, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(self.m_nKillResult, static_cast<MMRESULT>(TIMERR_NOERROR));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(self.m_nCalls, 3);
    EXPECT_EQ(timeKillEvent(nId), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(Timer, RefusesBadArguments) {
    CTicks ticks;
    const DWORD_PTR dwUser = reinterpret_cast<DWORD_PTR>(&ticks);
    EXPECT_EQ(timeSetEvent(0, 1, CTicks::Callback, dwUser, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, dwUser, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeKillEvent(0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(timeKillEvent(12345), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(Timer, IdsAreDistinct) {
    CTicks ticks;
    const DWORD_PTR dwUser = reinterpret_cast<DWORD_PTR>(&ticks);
    const UINT nFirst = timeSetEvent(1000, 1, CTicks::Callback, dwUser, TIME_PERIODIC);
    const UINT nSecond = timeSetEvent(1000, 1, CTicks::Callback, dwUser, TIME_PERIODIC);
    EXPECT_NE(nFirst, 0u);
    EXPECT_NE(nSecond, 0u);
    EXPECT_NE(nFirst, nSecond);
    EXPECT_EQ(timeKillEvent(nFirst), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeKillEvent(nSecond), static_cast<MMRESULT>(TIMERR_NOERROR));
}

// Ends the test program with a timer still ticking; the process must exit
// cleanly (no crash, nothing reported by the sanitizers) for the test to pass.
void CountTick(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) { ++*reinterpret_cast<std::atomic<int>*>(dwUser); }

TEST(Timer, TimerLeftRunningAtExitIsStopped) {
    static std::atomic<int> s_nTicks{0};
    const UINT nId = timeSetEvent(1, 1, CountTick, reinterpret_cast<DWORD_PTR>(&s_nTicks), TIME_PERIODIC);
    ASSERT_NE(nId, 0u);
    EXPECT_TRUE(PollUntil([] { return s_nTicks > 0; }));
}

// A callback that never returns must not hang the exit either.
struct CStuck {
    HANDLE m_hEntered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_hNever = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    static void Callback(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
        CStuck* pStuck = reinterpret_cast<CStuck*>(dwUser);
        SetEvent(pStuck->m_hEntered);
        WaitForSingleObject(pStuck->m_hNever, INFINITE);
    }
};

TEST(Timer, StuckCallbackDoesNotHangTheExit) {
    static CStuck s_stuck;  // outlives the exit's wait for the timer
    const UINT nId = timeSetEvent(1, 1, CStuck::Callback, reinterpret_cast<DWORD_PTR>(&s_stuck), TIME_ONESHOT);
    ASSERT_NE(nId, 0u);
    EXPECT_EQ(WaitForSingleObject(s_stuck.m_hEntered, 10000), WAIT_OBJECT_0);
}

// A library may fork a child (to show a dialog, say) that ends with exit():
// the child inherits the exit handler but none of the timer threads, and must
// leave quietly, while the parent's timer goes on ticking.
TEST(Timer, ForkedChildExitsWithoutTouchingTheTimers) {
    static std::atomic<int> s_nTicks{0};
    const UINT nId = timeSetEvent(1, 1, CountTick, reinterpret_cast<DWORD_PTR>(&s_nTicks), TIME_PERIODIC);
    ASSERT_NE(nId, 0u);
    ASSERT_TRUE(PollUntil([] { return s_nTicks > 0; }));
    // Before, the child waited for threads it does not have, and then for ever
    // to join one of them.
    const pid_t nChild = fork();
    ASSERT_NE(nChild, -1);
    if (nChild == 0) {
        std::exit(0);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
    EXPECT_TRUE(WIFEXITED(nStatus)) << "the child died of signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    const int nBefore = s_nTicks;
    EXPECT_TRUE(PollUntil([nBefore] { return s_nTicks > nBefore; }));
    EXPECT_EQ(timeKillEvent(nId), static_cast<MMRESULT>(TIMERR_NOERROR));
}

}  // namespace
