// Threads: their kernel objects, ids, suspension and priorities.
//
// Every thread that starts through _beginthread, or asks for its own handle,
// has a CThreadObject. The thread holds one reference to it in a thread-local
// slot; when the thread ends, the slot marks the object ended (waking whoever
// waits on the handle) and drops that reference. Whoever drops the last
// reference joins the std::thread, or detaches it when that is the thread
// itself, so no thread is leaked and none is joined from inside itself.
#include "WinThread.h"

#include "WinRandom.h"
#include "WinSync.h"

#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace {

// Gives each thread a lazily made id and, where needed, a kernel object that other threads can
// wait on, suspend or query. A handle passed to the public functions is turned into a referenced
// CThreadObject, used, and released again before they return. The suspend count and the ended flag
// are read and changed under the kernel lock, and a parked thread sleeps on the kernel condition
// until a resume brings its count to 0. Suspension is cooperative: a thread stops only by
// suspending itself or on reaching ThreadSafePoint.
std::atomic<DWORD> g_nNextThreadId{1};
thread_local DWORD t_dwThreadId = 0;

class CThreadObject : public CKernelObject {
public:
    CThreadObject() = default;

    ~CThreadObject() override { JoinOrDetach(m_thread); }

    // The flag is set and the waiters woken under one hold of the kernel lock, so a waiter cannot
    // test the flag, miss the wake-up and then sleep on.
    void MarkEnded() {
        std::lock_guard<std::mutex> lock(KernelLock());
        m_bEnded = true;
        WakeWaiters();
    }

    // At the maximum count the call fails and leaves the count alone. A thread suspending itself
    // from 0 raises the count to 1, sleeps here, and returns 0 only after it has been resumed.
    DWORD Suspend(bool bSelf) {
        std::unique_lock<std::mutex> lock(KernelLock());
        if (m_nSuspendCount >= MAXIMUM_SUSPEND_COUNT) {
            return static_cast<DWORD>(-1);
        }
        const DWORD dwPrevious = m_nSuspendCount++;
        if (bSelf) {
            ParkLocked(lock);
        }
        return dwPrevious;
    }

    // Only the step to 0 wakes the thread: from a count of 2, the first call returns 2 and wakes
    // nobody, the second returns 1 and lets the thread run.
    DWORD Resume() {
        std::lock_guard<std::mutex> lock(KernelLock());
        if (m_nSuspendCount == 0) {
            return 0;
        }
        const DWORD dwPrevious = m_nSuspendCount--;
        if (m_nSuspendCount == 0) {
            WakeWaiters();
        }
        return dwPrevious;
    }

    void Park() {
        std::unique_lock<std::mutex> lock(KernelLock());
        ParkLocked(lock);
    }

    std::thread m_thread;  // empty for threads that _beginthread did not start
    // Atomic because the priority functions access it without the kernel lock.
    std::atomic<int> m_nPriority{THREAD_PRIORITY_NORMAL};

protected:
    bool IsWaitable() const override { return true; }
    bool IsSignalled(DWORD /*dwThreadId*/, uint64_t /*nToken*/) const override { return m_bEnded; }
    // Acquiring changes nothing: once the thread has ended, every later wait on it succeeds too.
    EAcquire TryAcquire(DWORD /*dwThreadId*/, uint64_t /*nToken*/) override {
        return m_bEnded ? ACQUIRE_OK : ACQUIRE_NONE;
    }

private:
    // The caller holds the kernel lock; the wait gives it up while sleeping, which lets Resume in.
    // The loop tests the count again because a wake-up may be spurious.
    void ParkLocked(std::unique_lock<std::mutex>& lock) {
        while (m_nSuspendCount > 0) {
            KernelCondition().wait(lock);
        }
    }

    // Under the kernel lock.
    bool m_bEnded = false;
    DWORD m_nSuspendCount = 0;
};

// The calling thread's own reference to its object.
struct CThreadSelf {
    CThreadObject* m_pObject = nullptr;

    ~CThreadSelf() {
        if (m_pObject != nullptr) {
            CThreadObject* pObject = m_pObject;
            m_pObject = nullptr;
            // Must come before Release, which may destroy the object.
            pObject->MarkEnded();
            pObject->Release();
        }
    }
};
thread_local CThreadSelf t_self;

void ThreadMain(CThreadObject* pObject, void (*start)(void*), void* arg, unsigned nSeed) {
    // Set before start runs, so that the thread finds this object as its own instead of making a
    // second one.
    t_self.m_pObject = pObject;  // the reference _beginthread took for the thread
    WinSrand(nSeed);
    start(arg);
}

// A non-null result carries a reference that the caller must release. A handle to another kind of
// object has its reference dropped here and gives null.
CThreadObject* ThreadFromHandle(HANDLE hThread) {
    CKernelObject* pObject = CKernelObject::FromHandle(hThread);
    CThreadObject* pThread = dynamic_cast<CThreadObject*>(pObject);
    if (pThread == nullptr && pObject != nullptr) {
        pObject->Release();
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return pThread;
}

bool IsKnownPriority(int nPriority) {
    switch (nPriority) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL:
            return true;
        default:
            return false;
    }
}

}  // namespace

// A thread not started by _beginthread gets its object on first request. The slot keeps the
// initial reference, and the one added here belongs to the caller.
CKernelObject* CKernelObject::CurrentThreadObject() {
    if (t_self.m_pObject == nullptr) {
        t_self.m_pObject = new CThreadObject;
    }
    t_self.m_pObject->AddRef();
    return t_self.m_pObject;
}

uintptr_t _beginthread(void (*start)(void*), unsigned /*stackSize*/, void* arg) {
    const uintptr_t nFailed = static_cast<uintptr_t>(-1);
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nFailed;
    }
    CThreadObject* pThread = new CThreadObject;  // the caller's reference
    pThread->AddRef();                           // the thread's own
    try {
        // The new thread may finish before this assignment does; the caller's reference keeps the
        // object alive until m_thread is filled. The seed is drawn on the creating thread.
        pThread->m_thread = std::thread(ThreadMain, pThread, start, arg, WinNextThreadSeed());
    } catch (const std::system_error&) {
        // No thread exists to drop its own reference, so both are released here.
        pThread->Release();
        pThread->Release();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nFailed;
    }
    return reinterpret_cast<uintptr_t>(static_cast<HANDLE>(pThread));
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() {
    if (t_dwThreadId == 0) {
        DWORD dwId = 0;
        // 0 marks a thread without an id, so it is skipped when the counter wraps.
        while (dwId == 0) {
            dwId = g_nNextThreadId.fetch_add(1, std::memory_order_relaxed);
        }
        t_dwThreadId = dwId;
    }
    return t_dwThreadId;
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD SuspendThread(HANDLE hThread) {
    CThreadObject* pThread = ThreadFromHandle(hThread);
    if (pThread == nullptr) {
        return static_cast<DWORD>(-1);
    }
    // Only the calling thread may sleep inside Suspend; for another thread the call returns once
    // the count is raised.
    const DWORD dwPrevious = pThread->Suspend(pThread == t_self.m_pObject);
    pThread->Release();
    return dwPrevious;
}

DWORD ResumeThread(HANDLE hThread) {
    CThreadObject* pThread = ThreadFromHandle(hThread);
    if (pThread == nullptr) {
        return static_cast<DWORD>(-1);
    }
    const DWORD dwPrevious = pThread->Resume();
    pThread->Release();
    return dwPrevious;
}

void ThreadSafePoint() {
    // A thread without an object has no suspend count, so there is nothing to wait for.
    if (t_self.m_pObject != nullptr) {
        t_self.m_pObject->Park();
    }
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (!IsKnownPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CThreadObject* pThread = ThreadFromHandle(hThread);
    if (pThread == nullptr) {
        return FALSE;
    }
    pThread->m_nPriority.store(nPriority, std::memory_order_relaxed);
    pThread->Release();
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    CThreadObject* pThread = ThreadFromHandle(hThread);
    if (pThread == nullptr) {
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    const int nPriority = pThread->m_nPriority.load(std::memory_order_relaxed);
    pThread->Release();
    return nPriority;
}

void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // Taken as a plain number, INFINITE (0xFFFFFFFF) would end after about 49.7 days.
    if (dwMilliseconds == INFINITE) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD SleepEx(DWORD dwMilliseconds, BOOL /*bAlertable*/) {
    Sleep(dwMilliseconds);
    return 0;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    if (hProcess != GetCurrentProcess()) {
        return FALSE;
    }
    // A waiting parent normally sees only the low 8 bits of the status: 259 arrives as 3.
    _exit(static_cast<int>(uExitCode));
}
