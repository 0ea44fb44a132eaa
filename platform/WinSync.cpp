// The kernel-object table, waits, handles, events and critical sections.
//
// All signal state of all kernel objects sits under one lock and one condition
// variable. Waits are few and short-lived here (a handful of threads), so a
// broadcast to every waiter on each change costs nothing worth measuring, and
// a wait on several objects at once needs no lock ordering between them.
#include "WinSync.h"

#include "WinThread.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace {

struct CKernelState {
    std::mutex m_mutex;
    std::condition_variable m_cond;
    // Addresses only, with no reference held: the constructor adds an object and the destructor
    // removes it.
    std::unordered_set<const CKernelObject*> m_setLive;
};

// Never destroyed: threads and timers may still touch kernel objects while
// static objects are being destroyed at exit.
CKernelState& State() {
    static CKernelState* s_pState = new CKernelState;
    return *s_pState;
}

}  // namespace

// ---- kernel objects ------------------------------------------------------------

CKernelObject::CKernelObject() : m_nRefCount(1) {
    std::lock_guard<std::mutex> lock(State().m_mutex);
    State().m_setLive.insert(this);
}

CKernelObject::~CKernelObject() {
    // An object whose count has reached zero stays in the table until this point. A lookup in
    // between still finds it, but TryAddRef refuses it; the lock keeps the count readable for as
    // long as a lookup is using it.
    std::lock_guard<std::mutex> lock(State().m_mutex);
    State().m_setLive.erase(this);
}

// Relaxed is enough because the caller already holds a reference, so the object cannot go away
// meanwhile.
void CKernelObject::AddRef() { m_nRefCount.fetch_add(1, std::memory_order_relaxed); }

void CKernelObject::Release() {
    // Release order publishes this thread's writes to the object, and acquire order lets the
    // thread that drops the last reference see them before it deletes.
    if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool CKernelObject::TryAddRef() {
    int32_t n = m_nRefCount.load(std::memory_order_relaxed);
    while (n > 0) {
        // A failed exchange reloads n, so the loop tests the fresh count and gives up once it is
        // zero.
        if (m_nRefCount.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) {
            return true;
        }
    }
    return false;
}

CKernelObject* CKernelObject::FromHandle(HANDLE h) {
    // Checked before the table, as the pseudo handle stands for whichever thread asks.
    if (h == GetCurrentThread()) {
        return CurrentThreadObject();
    }
    if (h != nullptr && h != INVALID_HANDLE_VALUE) {
        std::lock_guard<std::mutex> lock(State().m_mutex);
        // The set is searched by address alone, so a stale handle is not dereferenced unless it is
        // found live. The lookup and the added reference share one hold of the lock; otherwise the
        // object could be deleted between them.
        if (State().m_setLive.count(h) != 0 && h->TryAddRef()) {
            return h;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

std::mutex& CKernelObject::KernelLock() { return State().m_mutex; }

std::condition_variable& CKernelObject::KernelCondition() { return State().m_cond; }

// All waiters share one condition, so waking a single one could pick a thread that waits on some
// other object and lose the wake-up.
void CKernelObject::WakeWaiters() { State().m_cond.notify_all(); }

void CKernelObject::JoinOrDetach(std::thread& thread) {
    if (!thread.joinable()) {
        return;
    }
    // A thread cannot join itself. When the last reference is dropped on the object's own thread,
    // the thread is detached and runs out by itself.
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
}

// ---- waits ---------------------------------------------------------------------

DWORD CKernelObject::Wait(CKernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds) {
    if (ppObjects == nullptr || nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The same object twice could never be taken twice by a wait for all, and
    // makes no sense in a wait for any.
    for (DWORD i = 0; i < nCount; ++i) {
        for (DWORD j = i + 1; j < nCount; ++j) {
            if (ppObjects[i] == ppObjects[j]) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return WAIT_FAILED;
            }
        }
    }

    using Clock = std::chrono::steady_clock;
    const bool bForever = dwMilliseconds == INFINITE;
    // Fixed before the lock is taken, so time spent waiting for the lock counts too. For INFINITE
    // the value is computed but not used.
    const Clock::time_point tDeadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    const DWORD dwThreadId = GetCurrentThreadId();

    std::unique_lock<std::mutex> lock(State().m_mutex);
    bool bPoll = false;
    // All objects are checked before the first BeginWait, so this early return has no EndWait to
    // make up for.
    for (DWORD i = 0; i < nCount; ++i) {
        if (!ppObjects[i]->IsWaitable()) {
            lock.unlock();
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        bPoll = bPoll || ppObjects[i]->IsSignalledFromOutside();
    }

    uint64_t aTokens[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < nCount; ++i) {
        // The tokens are taken under the same hold of the lock as the first check below, so a
        // pulse falls either before the wait began or after it, never between.
        aTokens[i] = ppObjects[i]->BeginWait();
    }

    DWORD dwResult = WAIT_TIMEOUT;
    for (;;) {
        bool bDone = false;
        if (!bWaitAll) {
            // Objects are tried in array order and the loop stops at the first taken, so the
            // lowest signalled index wins and later objects keep their signals.
            for (DWORD i = 0; i < nCount && !bDone; ++i) {
                const EAcquire eTaken = ppObjects[i]->TryAcquire(dwThreadId, aTokens[i]);
                if (eTaken != ACQUIRE_NONE) {
                    dwResult = (eTaken == ACQUIRE_ABANDONED ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
                    bDone = true;
                }
            }
        } else {
            bool bAll = true;
            for (DWORD i = 0; i < nCount && bAll; ++i) {
                // Looks without taking, so a wait for all does not eat the signal of one object
                // while another is still unsignalled.
                bAll = ppObjects[i]->IsSignalled(dwThreadId, aTokens[i]);
            }
            if (bAll) {
                // Everything looks signalled; a named mutex can still be
                // refused by another process, and then nothing is kept.
                DWORD nTaken = 0;
                DWORD dwAbandoned = WAIT_OBJECT_0;
                for (; nTaken < nCount; ++nTaken) {
                    const EAcquire eTaken = ppObjects[nTaken]->TryAcquire(dwThreadId, aTokens[nTaken]);
                    if (eTaken == ACQUIRE_NONE) {
                        break;
                    }
                    // The first abandoned object in array order gives the result; later ones are
                    // taken all the same.
                    if (eTaken == ACQUIRE_ABANDONED && dwAbandoned == WAIT_OBJECT_0) {
                        dwAbandoned = WAIT_ABANDONED_0 + nTaken;
                    }
                }
                if (nTaken == nCount) {
                    dwResult = dwAbandoned;
                    bDone = true;
                } else {
                    // nTaken is the index of the object that refused, which took nothing, so the
                    // count steps down first: if index 2 refuses, 1 and then 0 are given back.
                    while (nTaken > 0) {
                        --nTaken;
                        ppObjects[nTaken]->UndoAcquire(dwThreadId);
                    }
                }
            }
        }
        if (bDone) {
            break;
        }
        const Clock::time_point tNow = Clock::now();
        // Tested after the attempt, so a time-out of 0 still checks the objects once and a signal
        // that is there beats an expired deadline.
        if (!bForever && tNow >= tDeadline) {
            dwResult = WAIT_TIMEOUT;
            break;
        }
        if (bPoll) {
            // No broadcast announces a signal from outside the process, so the wait sleeps at most
            // 10 ms before looking again, and less when the deadline is nearer.
            const Clock::time_point tPoll = tNow + std::chrono::milliseconds(10);
            State().m_cond.wait_until(lock, bForever ? tPoll : std::min(tPoll, tDeadline));
        } else if (bForever) {
            // Waiting releases the lock, which lets other threads signal. A wake-up proves nothing
            // by itself; the loop tests the objects again.
            State().m_cond.wait(lock);
        } else {
            State().m_cond.wait_until(lock, tDeadline);
        }
    }

    // Matches BeginWait on success and on time-out alike, still under the lock, so the waiter
    // counts are right before another thread can pulse.
    for (DWORD i = 0; i < nCount; ++i) {
        ppObjects[i]->EndWait();
    }
    return dwResult;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    CKernelRef ref(CKernelObject::FromHandle(hHandle));
    if (ref.Get() == nullptr) {
        return WAIT_FAILED;
    }
    // The reference in ref keeps the object alive for the whole wait, even if another thread
    // closes the handle.
    CKernelObject* pObject = ref.Get();
    return CKernelObject::Wait(&pObject, 1, false, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (lpHandles == nullptr || nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    CKernelObject* apObjects[MAXIMUM_WAIT_OBJECTS];
    DWORD nFound = 0;
    // Stops at the first bad handle, with nFound counting the references to give back. Two equal
    // handles resolve to the same object and are refused by Wait.
    for (; nFound < nCount; ++nFound) {
        apObjects[nFound] = CKernelObject::FromHandle(lpHandles[nFound]);
        if (apObjects[nFound] == nullptr) {
            break;
        }
    }
    const DWORD dwResult =
        nFound == nCount ? CKernelObject::Wait(apObjects, nCount, bWaitAll != FALSE, dwMilliseconds) : WAIT_FAILED;
    // Saved because a Release below may delete an object, and what runs then could replace the
    // error of the wait.
    const DWORD dwError = GetLastError();
    for (DWORD i = 0; i < nFound; ++i) {
        apObjects[i]->Release();
    }
    SetLastError(dwError);
    return dwResult;
}

// ---- handles -------------------------------------------------------------------

BOOL CloseHandle(HANDLE hObject) {
    // The pseudo handle owns no reference, so releasing one here would take it from somebody else.
    if (hObject == GetCurrentThread()) {
        return TRUE;
    }
    CKernelObject* pObject = CKernelObject::FromHandle(hObject);
    if (pObject == nullptr) {
        return FALSE;
    }
    pObject->Release();  // the reference FromHandle added
    pObject->Release();  // the handle's own
    return TRUE;
}

// The new handle is the same pointer with one more reference, so it needs a CloseHandle of its
// own. On failure *phTarget becomes null.
BOOL DuplicateHandle(HANDLE /*hSourceProcess*/, HANDLE hSource, HANDLE /*hTargetProcess*/, HANDLE* phTarget,
                     DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, DWORD /*dwOptions*/) {
    if (phTarget == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The reference that FromHandle adds becomes the new handle's.
    *phTarget = CKernelObject::FromHandle(hSource);
    return *phTarget != nullptr ? TRUE : FALSE;
}

HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }

// ---- events --------------------------------------------------------------------

namespace {

// An event that joins a lasting signal with pulses that reach just the threads already waiting.
// Say A and B wait on an auto-reset event with token 0, and a pulse makes the count 1 and the
// tickets 1. A takes the ticket; B sees a differing token but no ticket and sleeps on. C, arriving
// later with token 1, matches the count and cannot use the pulse.
class CEventObject : public CKernelObject {
public:
    CEventObject(bool bManualReset, bool bInitialState) : m_bManualReset(bManualReset), m_bSignalled(bInitialState) {}

    void Set() {
        std::lock_guard<std::mutex> lock(KernelLock());
        // The signal is a flag, not a count: setting an auto-reset event twice before anyone takes
        // it lets one wait through. All waiters wake, the first to get the lock takes it and the
        // others sleep again.
        m_bSignalled = true;
        WakeWaiters();
    }

    void Reset() {
        std::lock_guard<std::mutex> lock(KernelLock());
        m_bSignalled = false;
    }

    // Each pulse that finds waiters moves the pulse count on; a thread that
    // began waiting before it sees its token differ. An auto-reset event also
    // hands out one ticket per pulse, so only one of them gets through.
    void Pulse() {
        std::lock_guard<std::mutex> lock(KernelLock());
        // A pulse clears a standing signal even when nobody waits.
        m_bSignalled = false;
        if (m_nWaiters == 0) {
            return;
        }
        if (m_bManualReset) {
            ++m_nPulseCount;
        } else if (m_nPulseTickets < m_nWaiters) {
            ++m_nPulseTickets;
            ++m_nPulseCount;
        }
        WakeWaiters();
    }

protected:
    bool IsWaitable() const override { return true; }

    uint64_t BeginWait() override {
        ++m_nWaiters;
        // The pulse count at the start of the wait is the token; it stays fixed for the whole
        // wait.
        return m_nPulseCount;
    }

    void EndWait() override {
        --m_nWaiters;
        // A ticket that no remaining waiter can use must not let a later
        // waiter through.
        if (m_nPulseTickets > m_nWaiters) {
            m_nPulseTickets = m_nWaiters;
        }
    }

    bool IsSignalled(DWORD /*dwThreadId*/, uint64_t nToken) const override {
        // Must accept exactly what TryAcquire would take, since a wait for all asks here first and
        // then takes.
        return m_bSignalled || (nToken != m_nPulseCount && (m_bManualReset || m_nPulseTickets > 0));
    }

    EAcquire TryAcquire(DWORD /*dwThreadId*/, uint64_t nToken) override {
        m_eLastTake = TAKE_NONE;
        // The lasting signal is used before a ticket, which leaves the ticket for another thread
        // that was waiting at the pulse. A manual-reset event gives up nothing, so TAKE_NONE stays
        // and there is nothing to undo.
        if (m_bSignalled) {
            if (!m_bManualReset) {
                m_bSignalled = false;
                m_eLastTake = TAKE_SIGNAL;
            }
            return ACQUIRE_OK;
        }
        if (nToken != m_nPulseCount) {
            if (m_bManualReset) {
                return ACQUIRE_OK;
            }
            if (m_nPulseTickets > 0) {
                --m_nPulseTickets;
                m_eLastTake = TAKE_TICKET;
                return ACQUIRE_OK;
            }
        }
        return ACQUIRE_NONE;
    }

    void UndoAcquire(DWORD /*dwThreadId*/) override {
        if (m_eLastTake == TAKE_SIGNAL) {
            m_bSignalled = true;
        } else if (m_eLastTake == TAKE_TICKET) {
            ++m_nPulseTickets;
        }
        m_eLastTake = TAKE_NONE;
    }

private:
    enum ETake { TAKE_NONE, TAKE_SIGNAL, TAKE_TICKET };

    const bool m_bManualReset;
    bool m_bSignalled;
    uint64_t m_nPulseCount = 0;
    uint32_t m_nWaiters = 0;
    uint32_t m_nPulseTickets = 0;
    // One field is enough: Wait keeps the kernel lock from taking to undoing and refuses the same
    // object twice, so no other take comes in between.
    ETake m_eLastTake = TAKE_NONE;  // what the latest TryAcquire took, for UndoAcquire
};

// Returns the event with the reference from FromHandle, which the caller must release. A live
// handle of another kind is released here and reported as invalid; for a bad handle the error of
// FromHandle stands.
CEventObject* EventFromHandle(HANDLE hEvent) {
    CKernelObject* pObject = CKernelObject::FromHandle(hEvent);
    CEventObject* pEvent = dynamic_cast<CEventObject*>(pObject);
    if (pEvent == nullptr && pObject != nullptr) {
        pObject->Release();
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return pEvent;
}

}  // namespace

// The object's first reference becomes the handle. The name is not looked up, so two calls with
// one name make two separate events.
HANDLE CreateEventA(void* /*pSecurityAttributes*/, BOOL bManualReset, BOOL bInitialState, LPCSTR /*lpName*/) {
    return new CEventObject(bManualReset != FALSE, bInitialState != FALSE);
}

BOOL SetEvent(HANDLE hEvent) {
    CEventObject* pEvent = EventFromHandle(hEvent);
    if (pEvent == nullptr) {
        return FALSE;
    }
    // The reference from the lookup keeps the event alive through the call, even if another thread
    // closes its handle at the same time.
    pEvent->Set();
    pEvent->Release();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
    CEventObject* pEvent = EventFromHandle(hEvent);
    if (pEvent == nullptr) {
        return FALSE;
    }
    pEvent->Reset();
    pEvent->Release();
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent) {
    CEventObject* pEvent = EventFromHandle(hEvent);
    if (pEvent == nullptr) {
        return FALSE;
    }
    pEvent->Pulse();
    pEvent->Release();
    return TRUE;
}

// ---- critical sections ---------------------------------------------------------

void InitializeCriticalSection(CRITICAL_SECTION* /*pcs*/) {}

// Nothing to free: the mutex lives and dies with the struct that holds it.
void DeleteCriticalSection(CRITICAL_SECTION* /*pcs*/) {}

BOOL CCriticalSection::Lock() {
    m_mutex.lock();
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD /*dwTimeout*/) { return Lock(); }

BOOL CCriticalSection::Unlock() {
    m_mutex.unlock();
    return TRUE;
}

unsigned CCriticalSection::UnlockAllHeld() {
    // Read once before the loop, because the depth shrinks with each unlock. A thread that does
    // not own the mutex gets 0 and unlocks nothing. After the last unlock another thread may enter
    // and change what the lock guards.
    const unsigned nDepth = m_mutex.HeldDepth();
    for (unsigned i = 0; i < nDepth; i++) m_mutex.unlock();
    return nDepth;
}

// nDepth must be the answer of UnlockAllHeld on this same thread, so that later Unlock calls
// balance. The first lock may block; the rest merely count up, and 0 takes nothing.
void CCriticalSection::RelockHeld(unsigned nDepth) {
    for (unsigned i = 0; i < nDepth; i++) m_mutex.lock();
}

// pObject may be null: Lock then reports FALSE and the destructor has nothing to unlock. Otherwise
// it must outlive this object.
CSingleLock::CSingleLock(CCriticalSection* pObject, BOOL bInitialLock) : m_pObject(pObject), m_bAcquired(false) {
    if (bInitialLock) {
        Lock();
    }
}

// Relies on Unlock doing nothing when the lock was never taken or has already been let go.
CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeout) {
    if (m_pObject == nullptr) {
        return FALSE;
    }
    // A second Lock through the same object would need a second Unlock that
    // the destructor would not make.
    if (!m_bAcquired) {
        m_bAcquired = m_pObject->Lock(dwTimeout) != FALSE;
    }
    return m_bAcquired ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock() {
    if (m_bAcquired) {
        // Stays acquired if the section reports failure. m_bAcquired is never true with a null
        // m_pObject, so the pointer needs no test here.
        m_bAcquired = m_pObject->Unlock() == FALSE;
    }
    // Tells whether the lock is now free of this object, so unlocking without holding it also
    // answers TRUE.
    return m_bAcquired ? FALSE : TRUE;
}
