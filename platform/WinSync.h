// Kernel objects (events, mutexes, threads, timers and whatever else a HANDLE
// names), waits on them, and the critical-section locks the engine and game use.
//
// A HANDLE is a pointer to a reference-counted CKernelObject. Every live object
// is known to a process-wide table, so a null, INVALID_HANDLE_VALUE or already
// destroyed handle makes a call fail with ERROR_INVALID_HANDLE instead of
// touching freed memory. The table does not protect against a handle whose
// memory was reused by a new object, any more than the original's handle
// numbers did.
//
// Lock order: a critical section may be held while calling any function here;
// the kernel lock inside this module is always innermost and never held while
// user code (thread starts, timer callbacks) runs.
#pragma once

#include "WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#define DUPLICATE_SAME_ACCESS 0x00000002u

#define ERROR_NOT_OWNER 288

struct CKernelObject {
public:
    CKernelObject();
    virtual ~CKernelObject();
    CKernelObject(const CKernelObject&) = delete;
    CKernelObject& operator=(const CKernelObject&) = delete;

    void AddRef();
    // Drops one reference; the last one deletes the object (never call this
    // with the kernel lock held: destructors may take it or join a thread).
    void Release();

    // Looks a handle up and returns its object with a reference added that the
    // caller must Release, or null with ERROR_INVALID_HANDLE as the last
    // error. The pseudo handle of GetCurrentThread() gives the calling thread's
    // object.
    static CKernelObject* FromHandle(HANDLE h);

    // The calling thread's object with a reference added (made on first use for
    // threads that _beginthread did not start). Defined with the threads.
    static CKernelObject* CurrentThreadObject();

    // Waits until one (or every) object is signalled and takes the signal:
    // WAIT_OBJECT_0 + index, WAIT_ABANDONED_0 + index, WAIT_TIMEOUT, or
    // WAIT_FAILED with ERROR_INVALID_HANDLE when an object cannot be waited on.
    // The caller holds a reference to each object.
    static DWORD Wait(CKernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds);

protected:
    // Results of TryAcquire.
    enum EAcquire { ACQUIRE_NONE, ACQUIRE_OK, ACQUIRE_ABANDONED };

    // Everything below is called with the kernel lock held. A waitable object
    // overrides all of them; the others (timers, files) keep the defaults and
    // make a wait on them fail.
    virtual bool IsWaitable() const { return false; }
    // Called once when a thread starts waiting on this object and once when
    // it stops; the value BeginWait returns is handed back to the checks.
    virtual uint64_t BeginWait() { return 0; }
    virtual void EndWait() {}
    virtual bool IsSignalled(DWORD /*dwThreadId*/, uint64_t /*nWaitToken*/) const { return false; }
    // Takes the signal for the calling thread when it is there (resets an
    // auto-reset event, owns a mutex).
    virtual EAcquire TryAcquire(DWORD /*dwThreadId*/, uint64_t /*nWaitToken*/) { return ACQUIRE_NONE; }
    // Gives back what TryAcquire took, when a wait for all objects could not
    // take every one of them.
    virtual void UndoAcquire(DWORD /*dwThreadId*/) {}
    // True when the signal can come from outside this process (a named mutex
    // held by another one): nothing wakes the waiters then, so they poll.
    virtual bool IsSignalledFromOutside() const { return false; }

    // The lock over every object's signal state, and the condition that is
    // broadcast whenever one of them changes.
    static std::mutex& KernelLock();
    static void WakeWaiters();
    static std::condition_variable& KernelCondition();

    // Adds a reference unless the count has already dropped to zero (the
    // object is being destroyed by another thread).
    bool TryAddRef();
    // Joins an object's own thread, or lets it go when it is the calling one
    // (the object released from inside that thread).
    static void JoinOrDetach(std::thread& thread);

private:
    std::atomic<int32_t> m_nRefCount;
};

// Holds one reference from CKernelObject::FromHandle for the length of a call.
class CKernelRef {
public:
    explicit CKernelRef(CKernelObject* pObject) : m_pObject(pObject) {}
    ~CKernelRef() {
        if (m_pObject != nullptr) {
            m_pObject->Release();
        }
    }
    CKernelRef(const CKernelRef&) = delete;
    CKernelRef& operator=(const CKernelRef&) = delete;
    CKernelObject* Get() const { return m_pObject; }

private:
    CKernelObject* m_pObject;
};

// ---- critical sections -------------------------------------------------------

// A re-entrant mutex: the owning thread may lock again and must unlock as
// often. The game takes its locks again and again on one thread (a lock
// taken under itself, or under a caller that holds it), so an entry by the
// owner costs a comparison and a count, and only the first goes to the mutex.
class CReentrantMutex {
public:
    void lock() {
        const std::thread::id idSelf = std::this_thread::get_id();
        // Only this thread stores its own id, and clears it before letting go.
        if (m_idOwner.load(std::memory_order_relaxed) == idSelf) {
            m_nDepth++;
            return;
        }
        m_mutex.lock();
        m_idOwner.store(idSelf, std::memory_order_relaxed);
        m_nDepth = 1;
    }
    bool try_lock() {
        const std::thread::id idSelf = std::this_thread::get_id();
        if (m_idOwner.load(std::memory_order_relaxed) == idSelf) {
            m_nDepth++;
            return true;
        }
        if (!m_mutex.try_lock()) return false;
        m_idOwner.store(idSelf, std::memory_order_relaxed);
        m_nDepth = 1;
        return true;
    }
    // The calling thread's entries (0 when another thread or none owns it).
    unsigned HeldDepth() const {
        return m_idOwner.load(std::memory_order_relaxed) == std::this_thread::get_id() ? m_nDepth : 0;
    }
    void unlock() {
        if (--m_nDepth == 0) {
            m_idOwner.store(std::thread::id(), std::memory_order_relaxed);
            m_mutex.unlock();
        }
    }

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_idOwner{std::thread::id()};
    unsigned m_nDepth = 0;  // the owner's entries; only the owner touches it
};

// Re-entrant: the owning thread may enter again and must leave as often. The
// mutex lives inside the struct, so Initialize/Delete only bracket its use.
struct CRITICAL_SECTION {
    CReentrantMutex m_mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(CRITICAL_SECTION* pcs);
void DeleteCriticalSection(CRITICAL_SECTION* pcs);
inline void EnterCriticalSection(CRITICAL_SECTION* pcs) { pcs->m_mutex.lock(); }
inline void LeaveCriticalSection(CRITICAL_SECTION* pcs) { pcs->m_mutex.unlock(); }
inline BOOL TryEnterCriticalSection(CRITICAL_SECTION* pcs) { return pcs->m_mutex.try_lock() ? TRUE : FALSE; }

// Enters a critical section for the length of a scope.
class CCritSecLock {
public:
    explicit CCritSecLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~CCritSecLock() { LeaveCriticalSection(m_pcs); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

// The class library's critical section. Lock waits until it enters, whatever
// time-out it is given, and always reports success.
class CCriticalSection {
public:
    CCriticalSection() = default;
    virtual ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock();
    BOOL Lock(DWORD dwTimeout);
    BOOL Unlock();
    // Lets go every entry of the calling thread, answering how many (0 when
    // it holds none), for a wait on a thread that needs the lock; RelockHeld
    // takes them again.
    unsigned UnlockAllHeld();
    void RelockHeld(unsigned nDepth);

private:
    CReentrantMutex m_mutex;
};

// Locks a CCriticalSection on behalf of one scope of one thread; the
// destructor unlocks what is still locked.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired ? TRUE : FALSE; }

private:
    CCriticalSection* m_pObject;
    bool m_bAcquired;
};

// ---- events, mutexes and waits -------------------------------------------------

// The security attributes are ignored. An event's name only labels it.
HANDLE CreateEventA(void* pSecurityAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
// Releases the threads waiting at this moment (a manual-reset event) or one of
// them (auto-reset), then leaves the event unsignalled. Nothing is remembered
// when nobody waits.
BOOL PulseEvent(HANDLE hEvent);

// An unnamed mutex is a recursive in-process mutex that waits can own. A named
// one is also a guard between processes of the same user: owning it holds an
// exclusive lock on a file in the user's runtime folder, which the system drops
// if the process dies, so a crash never leaves it held. Creating a name that
// this process already has gives another handle to the same mutex (last error
// ERROR_ALREADY_EXISTS). Closing the last handle releases the file lock even
// when the mutex is still owned. A mutex whose owner thread ends without
// releasing it is given to the next waiter with WAIT_ABANDONED.
HANDLE CreateMutexA(void* pSecurityAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

// Waits on events, mutexes and thread handles (signalled once the thread has
// ended). dwMilliseconds may be 0 (a poll) or INFINITE.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Up to MAXIMUM_WAIT_OBJECTS different handles. Wait-any returns
// WAIT_OBJECT_0 + the index of the first signalled one in array order;
// wait-all takes every object at once or none of them.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

// Drops one reference. The pseudo handles of the current thread and process
// are accepted and ignored.
BOOL CloseHandle(HANDLE hObject);
// Adds a reference to hSource and stores it in *phTarget; the process handles
// and the access and inherit arguments are ignored. The pseudo handle of
// GetCurrentThread() becomes a real handle of the calling thread.
BOOL DuplicateHandle(HANDLE hSourceProcess, HANDLE hSource, HANDLE hTargetProcess, HANDLE* phTarget,
                     DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions);
// A pseudo handle that is only meaningful to DuplicateHandle; it has the
// value of INVALID_HANDLE_VALUE, as on the original.
HANDLE GetCurrentProcess();
