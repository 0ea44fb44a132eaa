// Clocks and multimedia timers.
//
// A timer is a kernel object with a thread of its own. It is referenced by the
// timer table (until killed, or until a one-shot timer has fired) and by its
// thread (until the thread's loop ends). Killing takes it out of the table and
// joins the thread, so the callback is over when timeKillEvent returns.
#include "WinTime.h"

#include "WinSync.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void TimeFromTm(const struct tm& tmValue, long nNanoseconds, SYSTEMTIME* pTime) {
    pTime->wYear = static_cast<WORD>(tmValue.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(tmValue.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(tmValue.tm_wday);
    pTime->wDay = static_cast<WORD>(tmValue.tm_mday);
    pTime->wHour = static_cast<WORD>(tmValue.tm_hour);
    pTime->wMinute = static_cast<WORD>(tmValue.tm_min);
    // A leap second (60) is folded into the one before it.
    pTime->wSecond = static_cast<WORD>(tmValue.tm_sec > 59 ? 59 : tmValue.tm_sec);
    pTime->wMilliseconds = static_cast<WORD>(nNanoseconds / 1000000);
}

void FillTime(SYSTEMTIME* pTime, bool bLocal) {
    if (pTime == nullptr) {
        return;
    }
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tmValue;
    if ((bLocal ? localtime_r(&ts.tv_sec, &tmValue) : gmtime_r(&ts.tv_sec, &tmValue)) == nullptr) {
        *pTime = SYSTEMTIME{1970, 1, 4, 1, 0, 0, 0, 0};
        return;
    }
    TimeFromTm(tmValue, ts.tv_nsec, pTime);
}

class CTimerObject : public CKernelObject {
public:
    CTimerObject(UINT nId, UINT nDelay, bool bPeriodic, LPTIMECALLBACK pCallback, DWORD_PTR dwUser)
        : m_nId(nId), m_nDelay(nDelay), m_bPeriodic(bPeriodic), m_pCallback(pCallback), m_dwUser(dwUser) {}

    ~CTimerObject() override { Finish(); }

    // Starts the thread; it takes a reference of its own.
    bool Start() {
        AddRef();
        try {
            m_thread = std::thread(&CTimerObject::Run, this);
        } catch (const std::system_error&) {
            Release();
            return false;
        }
        return true;
    }

    void Stop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_cond.notify_all();
    }

    // Stops the timer for a process that is exiting. A callback that is stuck
    // (on a lock the exiting thread holds, say) must not hang the exit, so a
    // thread that has not left its loop within a second is let go instead.
    void StopAtExit() {
        Stop();
        if (!m_thread.joinable()) {
            return;
        }
        bool bLoopDone = false;
        if (m_thread.get_id() != std::this_thread::get_id()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            bLoopDone = m_cond.wait_for(lock, std::chrono::seconds(1), [this] { return m_bLoopDone; });
        }
        if (bLoopDone) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }

    // Joins the thread, or lets it go when it is the calling thread (a kill
    // from inside the callback); its own reference keeps the object alive.
    void Finish() { JoinOrDetach(m_thread); }

    const UINT m_nId;

private:
    void Run();

    const UINT m_nDelay;
    const bool m_bPeriodic;
    const LPTIMECALLBACK m_pCallback;
    const DWORD_PTR m_dwUser;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bStop = false;      // under m_mutex
    bool m_bLoopDone = false;  // under m_mutex
};

// The timers alive, by id. Never destroyed, so a timer thread still running at
// exit finds it intact.
struct CTimerTable {
    std::mutex m_mutex;
    std::map<UINT, CTimerObject*> m_mapTimers;
    UINT m_nLastId = 0;
    bool m_bExitHookSet = false;
    // The process whose timer threads the table holds; read without the lock,
    // which a forked child may have inherited held.
    std::atomic<pid_t> m_nOwnerPid{0};
};

CTimerTable& Timers() {
    static CTimerTable* s_pTable = new CTimerTable;
    return *s_pTable;
}

// Takes a timer out of the table; the caller then owns the table's reference.
CTimerObject* TakeTimer(UINT nId) {
    std::lock_guard<std::mutex> lock(Timers().m_mutex);
    auto it = Timers().m_mapTimers.find(nId);
    if (it == Timers().m_mapTimers.end()) {
        return nullptr;
    }
    CTimerObject* pTimer = it->second;
    Timers().m_mapTimers.erase(it);
    return pTimer;
}

void KillTaken(CTimerObject* pTimer) {
    pTimer->Stop();
    pTimer->Finish();
    pTimer->Release();
}

// Registered with atexit on the first timer, so it runs before the static
// objects made before that point are destroyed; a timer callback firing into
// them would touch freed memory.
void KillAllTimersAtExit() {
    // A child made by fork (a library that shows a dialog from one, say) has
    // none of the timer threads, yet runs this handler when it exits.
    if (getpid() != Timers().m_nOwnerPid) {
        return;
    }
    std::vector<CTimerObject*> lTimers;
    {
        std::lock_guard<std::mutex> lock(Timers().m_mutex);
        for (const auto& entry : Timers().m_mapTimers) {
            lTimers.push_back(entry.second);
        }
        Timers().m_mapTimers.clear();
    }
    for (CTimerObject* pTimer : lTimers) {
        pTimer->StopAtExit();
        pTimer->Release();
    }
}

void CTimerObject::Run() {
    using Clock = std::chrono::steady_clock;
    const Clock::duration period = std::chrono::milliseconds(m_nDelay);
    Clock::time_point tNext = Clock::now() + period;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_cond.wait_until(lock, tNext, [this] { return m_bStop; })) {
            break;
        }
        lock.unlock();
        m_pCallback(m_nId, 0, m_dwUser, 0, 0);
        lock.lock();
        if (!m_bPeriodic) {
            break;
        }
        tNext += period;
        const Clock::time_point tNow = Clock::now();
        if (tNow - tNext > period) {
            tNext = tNow;
        }
    }
    m_bLoopDone = true;
    m_cond.notify_all();
    lock.unlock();

    if (!m_bPeriodic) {
        // A fired one-shot timer removes itself, unless a kill got it first
        // (that kill then joins this thread).
        CTimerObject* pSelf = nullptr;
        {
            std::lock_guard<std::mutex> tableLock(Timers().m_mutex);
            auto it = Timers().m_mapTimers.find(m_nId);
            if (it != Timers().m_mapTimers.end() && it->second == this) {
                Timers().m_mapTimers.erase(it);
                pSelf = this;
                m_thread.detach();
            }
        }
        if (pSelf != nullptr) {
            pSelf->Release();  // the table's reference
        }
    }
    Release();  // the thread's own reference
}

}  // namespace

DWORD GetTickCount() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t nMs = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(nMs);
}

DWORD timeGetTime() { return GetTickCount(); }

void GetLocalTime(SYSTEMTIME* pTime) { FillTime(pTime, true); }

void GetSystemTime(SYSTEMTIME* pTime) { FillTime(pTime, false); }

void GetSystemTimeAsFileTime(FILETIME* pTime) {
    if (pTime == nullptr) {
        return;
    }
    // Seconds from 1601-01-01 to 1970-01-01.
    const uint64_t nEpochDelta = 11644473600ull;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t nSeconds = static_cast<int64_t>(ts.tv_sec) + static_cast<int64_t>(nEpochDelta);
    const uint64_t nTicks =
        nSeconds < 0 ? 0 : static_cast<uint64_t>(nSeconds) * 10000000u + static_cast<uint64_t>(ts.tv_nsec) / 100u;
    pTime->dwLowDateTime = static_cast<DWORD>(nTicks);
    pTime->dwHighDateTime = static_cast<DWORD>(nTicks >> 32);
}

MMRESULT timeGetDevCaps(TIMECAPS* pCaps, UINT cbSize) {
    if (pCaps == nullptr || cbSize < sizeof(TIMECAPS)) {
        return TIMERR_NOCANDO;
    }
    pCaps->wPeriodMin = 1;
    pCaps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT /*uPeriod*/) { return TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT /*uPeriod*/) { return TIMERR_NOERROR; }

MMRESULT timeSetEvent(UINT uDelay, UINT /*uResolution*/, LPTIMECALLBACK callback, DWORD_PTR dwUser, UINT fuEvent) {
    if (uDelay == 0 || uDelay > 1000000 || callback == nullptr) {
        return 0;
    }
    CTimerTable& table = Timers();
    UINT nId = 0;
    {
        std::lock_guard<std::mutex> lock(table.m_mutex);
        if (!table.m_bExitHookSet) {
            table.m_nOwnerPid = getpid();
            table.m_bExitHookSet = std::atexit(KillAllTimersAtExit) == 0;
        }
        // Ids are never 0 and never one still in use, even after wrapping.
        nId = table.m_nLastId;
        do {
            ++nId;
        } while (nId == 0 || table.m_mapTimers.count(nId) != 0);
        table.m_nLastId = nId;
        CTimerObject* pTimer = new CTimerObject(nId, uDelay, (fuEvent & TIME_PERIODIC) != 0, callback, dwUser);
        // In the table before the thread starts, so a one-shot timer that
        // fires at once finds its entry to remove.
        table.m_mapTimers[nId] = pTimer;
        if (!pTimer->Start()) {
            table.m_mapTimers.erase(nId);
            pTimer->Release();
            return 0;
        }
    }
    // Not read from the timer: a one-shot one may be gone already.
    return nId;
}

MMRESULT timeKillEvent(UINT uTimerID) {
    CTimerObject* pTimer = TakeTimer(uTimerID);
    if (pTimer == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    KillTaken(pTimer);
    return TIMERR_NOERROR;
}
