// Critical sections, events, waits and handle checks.
#include "WinSync.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PollTestSupport.h"

namespace {

// ---- critical sections -------------------------------------------------------

TEST(CriticalSection, OwnerReentersAndOthersWaitForTheLastLeave) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner again
    // Each leave undoes one entry. The test thread holds three here, the two enters and the
    // successful try, so this call brings the count to 2, the next to 1 and the last to 0.
    LeaveCriticalSection(&cs);

    std::atomic<bool> bEntered{false};
    std::thread waiter([&] {
        EnterCriticalSection(&cs);
        bEntered = true;
        LeaveCriticalSection(&cs);
    });
    LeaveCriticalSection(&cs);
    // The try has to run on a different thread, because the owner would simply enter again. One of
    // the three entries is still held, so it must fail.
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(&cs); })) << "one entry is still held";
    // This holds however far the waiter has got: it sets the flag only after entering, and it
    // cannot enter before the last leave.
    EXPECT_FALSE(bEntered);
    LeaveCriticalSection(&cs);
    waiter.join();
    EXPECT_TRUE(bEntered);
    EXPECT_TRUE(OnOtherThread([&] {
        const BOOL bGot = TryEnterCriticalSection(&cs);
        if (bGot) {
            // Ownership belongs to the thread that entered, so the helper thread must leave the
            // section itself before it returns its result.
            LeaveCriticalSection(&cs);
        }
        return bGot;
    }));
    DeleteCriticalSection(&cs);
}

// Each thread nests two locks on the same section. The inner one is released first, and if that
// already freed the section, another thread could enter while the outer lock still counts as held.
// Lost increments would then leave the total below 16000.
TEST(CriticalSection, GuardsNestedUpdatesFromManyThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    int nCount = 0;  // deliberately plain: the section is its only guard
    std::vector<std::thread> lThreads;
    for (int t = 0; t < 8; ++t) {
        lThreads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CCritSecLock outer(&cs);
                CCritSecLock inner(&cs);
                ++nCount;
            }
        });
    }
    for (std::thread& thread : lThreads) {
        thread.join();
    }
    EXPECT_EQ(nCount, 8 * 2000);
    DeleteCriticalSection(&cs);
}

// Follows the entry count of one thread: two direct locks make 2, the scoped lock makes 3, its
// Unlock goes back to 2, its second Lock returns to 3 and the end of the scope leaves 2. The two
// Unlock calls after the scope bring it to 0.
TEST(CriticalSection, ClassLockIsReentrantAndSingleLockUnlocksOnScopeEnd) {
    CCriticalSection cs;
    EXPECT_TRUE(cs.Lock());
    EXPECT_TRUE(cs.Lock(0));  // the time-out is ignored: the owner always enters
    {
        CSingleLock single(&cs, TRUE);
        EXPECT_TRUE(single.IsLocked());
        EXPECT_TRUE(single.Lock());  // already held through this object: no second entry
        EXPECT_TRUE(single.Unlock());
        EXPECT_FALSE(single.IsLocked());
        // The object can be locked again after its own Unlock. It is left locked on purpose, so
        // that the destructor has an entry to give back.
        EXPECT_TRUE(single.Lock(100));
    }
    EXPECT_TRUE(cs.Unlock());
    EXPECT_TRUE(cs.Unlock());

    // Every entry above was matched, so another thread gets in at once.
    std::thread other([&] {
        // Without the second argument the constructor only attaches to the section, and the lock
        // is taken by the explicit call.
        CSingleLock single(&cs);
        EXPECT_FALSE(single.IsLocked());
        EXPECT_TRUE(single.Lock());
    });
    other.join();

    // With no section attached, Lock reports failure instead of using the null pointer.
    CSingleLock none(nullptr);
    EXPECT_FALSE(none.Lock());
}

// ---- events --------------------------------------------------------------------

TEST(Event, ManualResetWakesEveryWaiterAndStaysSignalled) {
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, "Started");
    ASSERT_NE(hEvent, nullptr);
    // Every slot starts as WAIT_FAILED, so a waiter that never stored its result would show. The
    // vector keeps its size while the threads run, and each thread writes only its own element, so
    // no lock is needed.
    std::vector<DWORD> lResults(4, WAIT_FAILED);
    std::vector<std::thread> lWaiters;
    for (size_t i = 0; i < lResults.size(); ++i) {
        // The index is captured by value because the loop variable moves on while the thread is
        // running.
        lWaiters.emplace_back([&, i] { lResults[i] = WaitForSingleObject(hEvent, INFINITE); });
    }
    // No check is needed that the waiters are already waiting: a manual-reset event stays
    // signalled, so a late one passes straight through.
    EXPECT_TRUE(SetEvent(hEvent));
    for (std::thread& waiter : lWaiters) {
        waiter.join();
    }
    for (DWORD dwResult : lResults) {
        EXPECT_EQ(dwResult, WAIT_OBJECT_0);
    }
    // The poll does not use up the signal either; only ResetEvent clears it.
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(hEvent));
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(hEvent));
}

// Sets the event once per round and moves on only when that round's waiter has been counted. Two
// sets in a row with nobody released in between would merge into one signal, leaving a waiter
// blocked and the joins below hanging.
TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
    HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const int nWaiters = 3;
    std::atomic<int> nReleased{0};
    std::vector<std::thread> lWaiters;
    for (int i = 0; i < nWaiters; ++i) {
        lWaiters.emplace_back([&] {
            if (WaitForSingleObject(hEvent, INFINITE) == WAIT_OBJECT_0) {
                ++nReleased;
            }
        });
    }
    for (int nSet = 1; nSet <= nWaiters; ++nSet) {
        EXPECT_TRUE(SetEvent(hEvent));
        ASSERT_TRUE(PollUntil([&] { return nReleased == nSet; }));
        // Give a wrongly released second waiter a moment to show itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The poll above ends as soon as the count matches, so it cannot notice a surplus release.
        // This second look after the pause can.
        EXPECT_EQ(nReleased, nSet);
    }
    for (std::thread& waiter : lWaiters) {
        waiter.join();
    }
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_TIMEOUT) << "each signal was taken by its waiter";
    CloseHandle(hEvent);
}

TEST(Event, InitialStateAndTimeout) {
    struct Case {
        BOOL bManualReset;
        DWORD dwSecondPoll;
    };
    // Both events start signalled, so the first poll succeeds for each. It consumes the signal of
    // the auto-reset one, whose second poll therefore times out, while the manual-reset one still
    // answers WAIT_OBJECT_0.
    const Case aCases[] = {{TRUE, WAIT_OBJECT_0}, {FALSE, WAIT_TIMEOUT}};
    for (const Case& c : aCases) {
        HANDLE hEvent = CreateEventA(nullptr, c.bManualReset, TRUE, nullptr);
        EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_OBJECT_0) << "manual " << c.bManualReset;
        EXPECT_EQ(WaitForSingleObject(hEvent, 0), c.dwSecondPoll) << "manual " << c.bManualReset;
        CloseHandle(hEvent);
    }

    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The clock is read before the wait begins, so the measured span covers the whole wait and may
    // not be shorter than the 60 ms asked for.
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(hEvent, 60), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(60));
    CloseHandle(hEvent);
}

TEST(Event, PulseReleasesWaitingThreadsAndLeavesItUnsignalled) {
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(PulseEvent(hEvent));  // nobody waits: nothing is remembered
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_TIMEOUT);

    std::atomic<int> nReleased{0};
    std::vector<std::thread> lWaiters;
    for (int i = 0; i < 2; ++i) {
        lWaiters.emplace_back([&] {
            EXPECT_EQ(WaitForSingleObject(hEvent, INFINITE), WAIT_OBJECT_0);
            ++nReleased;
        });
    }
    // A pulse before a waiter has started waiting misses it, so pulse until
    // both are through.
    EXPECT_TRUE(PollUntil([&] {
        // The pulse is part of the condition, so it is repeated on every poll. Each waiter counts
        // itself once and then ends, so the count cannot go past 2.
        PulseEvent(hEvent);
        return nReleased == 2;
    }));
    for (std::thread& waiter : lWaiters) {
        waiter.join();
    }
    // None of the pulses may leave a signal behind, not even one sent after both waiters had gone.
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), WAIT_TIMEOUT);
    CloseHandle(hEvent);
}

TEST(Event, PulseOfAutoResetEventReleasesOneWaiter) {
    HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> nReleased{0};
    std::vector<std::thread> lWaiters;
    for (int i = 0; i < 2; ++i) {
        lWaiters.emplace_back([&] {
            // The wait is bounded, so a waiter that is never released gives up after 10 seconds
            // and is not counted.
            if (WaitForSingleObject(hEvent, 10000) == WAIT_OBJECT_0) {
                ++nReleased;
            }
        });
    }
    // A pulse releases nobody until a waiter has started waiting; after each
    // one, allow the released waiter ample time to show before pulsing again.
    bool bReleased = false;
    // Stops at the first release, since another pulse could rightly free the second waiter and
    // spoil the count of 1 checked below.
    for (int nPulse = 0; nPulse < 20 && !bReleased; ++nPulse) {
        PulseEvent(hEvent);
        // Compares with >= and not ==, so a pulse that wrongly frees both waiters still ends the
        // poll and is then caught by the exact check.
        bReleased = PollUntil([&] { return nReleased >= 1; }, std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(bReleased);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(nReleased, 1);
    // Unlike a pulse, a set is remembered until a wait takes it, so one call is enough even if the
    // second thread has not started waiting yet.
    EXPECT_TRUE(SetEvent(hEvent));  // lets the second one go
    for (std::thread& waiter : lWaiters) {
        waiter.join();
    }
    EXPECT_EQ(nReleased, 2);
    CloseHandle(hEvent);
}

// All three events are auto-reset, so a signal that a wait has taken is gone for the next wait.
// That makes it visible which event each call consumed.
TEST(Wait, AnyReturnsTheFirstSignalledIndexAndTakesOnlyThat) {
    HANDLE ahEvents[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr),
                          CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(ahEvents[2]);
    SetEvent(ahEvents[1]);
    // Event 2 was set first, yet index 1 is returned: the position in the array decides, not the
    // order of the signals. Event 2 must keep its signal, which the next wait then reports.
    EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, 0), WAIT_TIMEOUT);

    // Signalled from another thread while this one waits.
    std::thread setter([&] { SetEvent(ahEvents[0]); });
    // The result is the same whether the setter runs before or during the wait, because the signal
    // stays until it is taken.
    EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    for (HANDLE h : ahEvents) {
        CloseHandle(h);
    }
}

TEST(Wait, AllTakesEveryObjectOrNone) {
    HANDLE ahEvents[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    SetEvent(ahEvents[0]);
    // TRUE asks for both events. Only the first is signalled, so the wait runs out after 20 ms and
    // must leave that signal in place.
    EXPECT_EQ(WaitForMultipleObjects(2, ahEvents, TRUE, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(ahEvents[0], 0), WAIT_OBJECT_0) << "a failed wait-all took nothing";

    // The poll above consumed the first event's signal, so it has to be set again before the wait
    // for both can complete.
    SetEvent(ahEvents[0]);
    std::thread setter([&] { SetEvent(ahEvents[1]); });
    EXPECT_EQ(WaitForMultipleObjects(2, ahEvents, TRUE, INFINITE), WAIT_OBJECT_0);
    setter.join();
    // Waiting for either event with no time-out looks at both at once: a signal left on one of
    // them would return its index.
    EXPECT_EQ(WaitForMultipleObjects(2, ahEvents, FALSE, 0), WAIT_TIMEOUT) << "both signals were taken";
    for (HANDLE h : ahEvents) {
        CloseHandle(h);
    }
}

TEST(Wait, RefusesBadArgumentLists) {
    // The event is manual-reset and already signalled, so a wait that accepted the list would
    // succeed at once. A failure can only come from checking the arguments.
    HANDLE hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE ahTwice[2] = {hEvent, hEvent};
    HANDLE ahWithNull[2] = {hEvent, nullptr};
    std::vector<HANDLE> lTooMany(MAXIMUM_WAIT_OBJECTS + 1, hEvent);

    struct Case {
        const char* pszWhat;
        DWORD nCount;
        const HANDLE* phHandles;
        DWORD dwError;
    };
    // The count of 0 is paired with a usable array and the null array with a count of 1, so those
    // rows have one fault each. Repeating a handle is refused even though the calls below wait for
    // any one object.
    const Case aCases[] = {
        {"no handles", 0, ahTwice, ERROR_INVALID_PARAMETER},
        {"null array", 1, nullptr, ERROR_INVALID_PARAMETER},
        {"too many", MAXIMUM_WAIT_OBJECTS + 1, lTooMany.data(), ERROR_INVALID_PARAMETER},
        {"the same handle twice", 2, ahTwice, ERROR_INVALID_PARAMETER},
        {"a null handle", 2, ahWithNull, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : aCases) {
        // Clears the code left by the previous case, so that it cannot stand in for one this call
        // did not set.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.nCount, c.phHandles, FALSE, 0), WAIT_FAILED) << c.pszWhat;
        EXPECT_EQ(GetLastError(), c.dwError) << c.pszWhat;
    }
    CloseHandle(hEvent);
}

// ---- handles -------------------------------------------------------------------

TEST(Handle, NullInvalidClosedAndWrongKindHandlesFailCleanly) {
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Closed last, so no object made later can take over its address.
    HANDLE hClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(hClosed));

    struct Case {
        const char* pszWhat;
        HANDLE hForEvent;  // given to the event calls
        HANDLE hForMutex;  // given to the mutex call
        bool bWaitFails;
    };
    // In the last row both handles are live but swapped, a mutex for the event calls and an event
    // for the mutex call. Waiting on them or closing them is legitimate, so that row skips the
    // block for dead handles and both stay open until the end.
    const Case aCases[] = {
        {"null", nullptr, nullptr, true},
        {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, true},
        {"closed", hClosed, hClosed, true},
        {"wrong kind", hMutex, hEvent, false},
    };
    for (const Case& c : aCases) {
        SetLastError(0);
        EXPECT_FALSE(SetEvent(c.hForEvent)) << c.pszWhat;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.pszWhat;
        EXPECT_FALSE(ResetEvent(c.hForEvent)) << c.pszWhat;
        EXPECT_FALSE(PulseEvent(c.hForEvent)) << c.pszWhat;
        // Cleared again, otherwise the code left by the event calls would satisfy the check after
        // ReleaseMutex.
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(c.hForMutex)) << c.pszWhat;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.pszWhat;
        if (c.bWaitFails) {
            EXPECT_EQ(WaitForSingleObject(c.hForEvent, 0), WAIT_FAILED) << c.pszWhat;
            EXPECT_FALSE(CloseHandle(c.hForEvent)) << c.pszWhat;
            // Starts as a live handle, so finding null afterwards proves that the failed call
            // cleared the output.
            HANDLE hCopy = hEvent;
            EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), c.hForEvent, GetCurrentProcess(), &hCopy, 0, FALSE,
                                         DUPLICATE_SAME_ACCESS))
                << c.pszWhat;
            EXPECT_EQ(hCopy, nullptr) << c.pszWhat;
        }
    }
    CloseHandle(hMutex);
    CloseHandle(hEvent);
}

TEST(Handle, DuplicateKeepsTheObjectAliveUntilEveryHandleIsClosed) {
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hCopy = nullptr;
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), &hCopy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    // A duplicate has the same value as its source. What it adds is one more reference, so two
    // closes are needed before the object goes away.
    EXPECT_EQ(hCopy, hEvent);
    EXPECT_TRUE(CloseHandle(hEvent));
    // One reference is left after the first close, so the event still works. After the second
    // close the same call has to fail.
    EXPECT_TRUE(SetEvent(hCopy));
    EXPECT_EQ(WaitForSingleObject(hCopy, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(hCopy));
    EXPECT_FALSE(SetEvent(hCopy));
    // Here the source is already closed and there is nowhere to store a copy, so the call must be
    // refused.
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), nullptr, 0, FALSE, 0));
}

}  // namespace
