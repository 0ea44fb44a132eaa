// Thread start and join through handles, ids, suspension and priorities.
#include "WinSync.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PollTestSupport.h"

namespace {

// Turns the -1 that _beginthread returns on failure into a null handle, so callers can test the
// result like any other handle.
HANDLE StartThread(void (*start)(void*), void* arg) {
    const uintptr_t nHandle = _beginthread(start, 0, arg);
    return nHandle == static_cast<uintptr_t>(-1) ? nullptr : reinterpret_cast<HANDLE>(nHandle);
}

// A worker that waits for its go event, then runs its step.
struct CWorker {
    // Manual-reset, so a go given before the worker has reached its wait is not lost.
    HANDLE m_hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    int m_nResult = 0;  // plain: the handle wait must order it
    // Starts at a value other than 0, so the 0 expected later must have been stored by the worker.
    std::atomic<DWORD> m_dwSuspendResult{0xDEAD};

    // The worker thread uses this event and the fields through a raw pointer, so a test must see
    // the thread finish with them before the object goes out of scope.
    ~CWorker() { CloseHandle(m_hGo); }

    static void WriteResult(void* pArg) {
        CWorker* pWorker = static_cast<CWorker*>(pArg);
        WaitForSingleObject(pWorker->m_hGo, INFINITE);
        pWorker->m_nResult = 42;
    }

    static void SuspendSelf(void* pArg) {
        CWorker* pWorker = static_cast<CWorker*>(pArg);
        WaitForSingleObject(pWorker->m_hGo, INFINITE);
        // Does not return until another thread resumes this one. The value is the suspend count
        // from before the call, so it is 0 when nobody else had suspended the thread.
        pWorker->m_dwSuspendResult = SuspendThread(GetCurrentThread());
        pWorker->m_nResult = 1;
    }
};

TEST(Thread, WaitingOnTheHandleJoinsTheThread) {
    CWorker worker;
    HANDLE hThread = StartThread(CWorker::WriteResult, &worker);
    ASSERT_NE(hThread, nullptr);
    // Cannot fail by timing: the worker is unable to end before the go event is set further down.
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_TIMEOUT) << "still waiting for its go";
    SetEvent(worker.m_hGo);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    // Reading the plain int is valid only because the successful wait on the handle orders it
    // after the worker's write.
    EXPECT_EQ(worker.m_nResult, 42);
    // The handle outlives the thread until it is closed.
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(GetThreadPriority(hThread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(CloseHandle(hThread));
}

TEST(Thread, HandleClosedBeforeTheThreadEndsIsSafe) {
    CWorker worker;
    HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Lives on the stack of the test, which must not return while the thread may still read it.
    // With the thread handle closed early, the done event takes over the role of the join.
    struct CArgs {
        CWorker* pWorker;
        HANDLE hDone;
    } args{&worker, hDone};
    HANDLE hThread = StartThread(
        [](void* pArg) {
            CArgs* pArgs = static_cast<CArgs*>(pArg);
            CWorker::WriteResult(pArgs->pWorker);
            // Comes last, after the thread's final use of the worker, because the test destroys
            // both once this event is signalled.
            SetEvent(pArgs->hDone);
        },
        &args);
    ASSERT_NE(hThread, nullptr);
    EXPECT_TRUE(CloseHandle(hThread));  // the thread keeps its own reference
    SetEvent(worker.m_hGo);
    EXPECT_EQ(WaitForSingleObject(hDone, INFINITE), WAIT_OBJECT_0);
    CloseHandle(hDone);
}

// The failure value is (uintptr_t)-1, as for any other failed start, and not 0.
TEST(Thread, StartWithoutAFunctionFails) { EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<uintptr_t>(-1)); }

TEST(Thread, IdsAreUniqueAmongLiveThreads) {
    const int nThreads = 16;
    std::vector<DWORD> lIds(nThreads, 0);
    HANDLE hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> nStarted{0};
    std::vector<std::thread> lThreads;
    for (int i = 0; i < nThreads; ++i) {
        lThreads.emplace_back([&, i] {
            lIds[i] = GetCurrentThreadId();
            EXPECT_EQ(lIds[i], GetCurrentThreadId()) << "stable within a thread";
            // Counted only after the id has been stored, so a count of 16 means that every slot is
            // filled.
            ++nStarted;
            // Ids need to differ only among threads that exist together, and one may be used again
            // after its thread has ended. Holding all of them here keeps the comparison
            // meaningful.
            WaitForSingleObject(hRelease, INFINITE);  // all alive at once
        });
    }
    ASSERT_TRUE(PollUntil([&] { return nStarted == nThreads; }));
    SetEvent(hRelease);
    for (std::thread& thread : lThreads) {
        thread.join();
    }
    // Adds the test's own thread as the 17th id. Sorting then puts equal ids side by side and the
    // smallest first, so one check of the front shows that none is 0.
    lIds.push_back(GetCurrentThreadId());
    std::sort(lIds.begin(), lIds.end());
    EXPECT_EQ(std::adjacent_find(lIds.begin(), lIds.end()), lIds.end());
    EXPECT_NE(lIds.front(), 0u);
    CloseHandle(hRelease);
}

TEST(Thread, DuplicatedPseudoHandleOfAPlainThreadSignalsItsEnd) {
    HANDLE hThread = nullptr;
    std::thread worker([&] {
        // The pseudo handle stands for whichever thread uses it, so it must be duplicated inside
        // the worker to get a real handle that still means the worker when the test thread uses
        // it.
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &hThread, 0, TRUE,
                                    DUPLICATE_SAME_ACCESS));
        EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_TIMEOUT) << "running";
    });
    worker.join();
    ASSERT_NE(hThread, nullptr);
    EXPECT_NE(hThread, GetCurrentThread());
    // The worker was started by std::thread and not through _beginthread, yet its handle must be
    // signalled once the thread has ended.
    EXPECT_EQ(WaitForSingleObject(hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(hThread));
    EXPECT_TRUE(CloseHandle(GetCurrentThread())) << "closing the pseudo handle does nothing";
}

TEST(Suspend, SelfSuspendedThreadWaitsForAResumeFromAnother) {
    CWorker worker;
    HANDLE hThread = StartThread(CWorker::SuspendSelf, &worker);
    ASSERT_NE(hThread, nullptr);
    // Not suspended yet: the resume is lost, as on the original.
    EXPECT_EQ(ResumeThread(hThread), 0u);
    SetEvent(worker.m_hGo);
    // Each resume that comes before the thread has parked returns 0 and is
    // lost too; the first one after it returns 1 and wakes it.
    DWORD dwPrevious = 0;
    // There is no way to see from here when the worker has suspended itself, so the resume is
    // tried until it returns a count other than 0.
    ASSERT_TRUE(PollUntil([&] {
        dwPrevious = ResumeThread(hThread);
        return dwPrevious != 0;
    }));
    EXPECT_EQ(dwPrevious, 1u);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(worker.m_dwSuspendResult, 0u);
    EXPECT_EQ(worker.m_nResult, 1);
    CloseHandle(hThread);
}

TEST(Suspend, CountsNestAndResumeOfARunningThreadDoesNothing) {
    CWorker worker;
    HANDLE hThread = StartThread(CWorker::WriteResult, &worker);
    // Both calls return the count from before the change, so suspending gives 0 and 1, and
    // resuming gives 2, 1 and then 0. The last resume finds nothing to undo and must not push the
    // count below 0.
    EXPECT_EQ(SuspendThread(hThread), 0u);
    EXPECT_EQ(SuspendThread(hThread), 1u);
    EXPECT_EQ(ResumeThread(hThread), 2u);
    EXPECT_EQ(ResumeThread(hThread), 1u);
    EXPECT_EQ(ResumeThread(hThread), 0u);
    // The go comes only after the count is back at 0, so no suspension is left that could hold up
    // the worker.
    SetEvent(worker.m_hGo);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(hThread);
}

// Suspension is cooperative: a suspended thread goes on running until it calls ThreadSafePoint and
// parks there. The round is counted after that call, so a standing count shows that the thread has
// stopped.
struct CSafePointLoop {
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRounds{0};

    static void Run(void* pArg) {
        CSafePointLoop* pLoop = static_cast<CSafePointLoop*>(pArg);
        while (!pLoop->m_bStop) {
            ThreadSafePoint();
            ++pLoop->m_nRounds;
        }
    }
};

TEST(Suspend, AnotherThreadStopsAtItsNextSafePoint) {
    CSafePointLoop loop;
    HANDLE hThread = StartThread(CSafePointLoop::Run, &loop);
    // Waits for a finished round, so that the thread is known to be in its loop before it is
    // suspended.
    ASSERT_TRUE(PollUntil([&] { return loop.m_nRounds > 0; }));
    EXPECT_EQ(SuspendThread(hThread), 0u);
    const int nAtSuspend = loop.m_nRounds;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // At most the round that was past its safe point can finish.
    EXPECT_LE(loop.m_nRounds - nAtSuspend, 1);
    EXPECT_EQ(ResumeThread(hThread), 1u);
    const int nAtResume = loop.m_nRounds;
    EXPECT_TRUE(PollUntil([&] { return loop.m_nRounds > nAtResume; }));
    // Set only after the resume, because a parked thread would never get to read the flag and the
    // endless wait below would not finish.
    loop.m_bStop = true;
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(hThread);
}

// A thread passes its safe point at once when nobody suspended it: a plain
// thread, and one of ours whose suspension was taken back before it got there.
TEST(Suspend, SafePointOfAThreadNobodySuspendedReturnsAtOnce) {
    std::atomic<bool> bPlainPassed{false};
    std::thread plain([&] {
        ThreadSafePoint();
        bPlainPassed = true;
    });
    EXPECT_TRUE(PollUntil([&] { return bPlainPassed.load(); }));
    plain.join();

    // Waits for its go and then passes a single safe point, recording that it came out on the
    // other side.
    struct CPass {
        HANDLE m_hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::atomic<bool> m_bPassed{false};
        ~CPass() { CloseHandle(m_hGo); }
        static void Run(void* pArg) {
            CPass* pPass = static_cast<CPass*>(pArg);
            WaitForSingleObject(pPass->m_hGo, INFINITE);
            ThreadSafePoint();
            pPass->m_bPassed = true;
        }
    } pass;
    HANDLE hThread = StartThread(CPass::Run, &pass);
    ASSERT_NE(hThread, nullptr);
    // Both calls happen while the thread is held back by the go event, so the suspension has come
    // and gone before the safe point is reached. Only the current count may stop the thread there.
    EXPECT_EQ(SuspendThread(hThread), 0u);
    EXPECT_EQ(ResumeThread(hThread), 1u);
    SetEvent(pass.m_hGo);
    bool bPassed = PollUntil([&] { return pass.m_bPassed.load(); });
    EXPECT_TRUE(bPassed) << "stopped at its safe point";
    // If the check failed, the thread may be parked. Waking it lets the endless wait below return,
    // so the test reports a failure and does not hang.
    if (!bPassed) ResumeThread(hThread);
    EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(hThread);
}

TEST(Thread, BadHandlesFail) {
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The last entry is a live handle, but of an event: the thread calls have to check the kind of
    // object as well as the handle.
    const HANDLE ahBad[] = {nullptr, INVALID_HANDLE_VALUE, hEvent};
    for (HANDLE h : ahBad) {
        SetLastError(0);
        EXPECT_EQ(SuspendThread(h), static_cast<DWORD>(-1));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(ResumeThread(h), static_cast<DWORD>(-1));
        EXPECT_FALSE(SetThreadPriority(h, THREAD_PRIORITY_HIGHEST));
        EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_ERROR_RETURN);
    }
    CloseHandle(hEvent);
}

TEST(Thread, PriorityIsRememberedPerThread) {
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    // 7 is not an accepted priority level. The call is refused and the earlier value must stay in
    // force.
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);

    int nOther = 0;
    // The new thread asks about itself, while the test thread is still time critical. It must
    // report normal, so the priority is not inherited from the thread that started it.
    std::thread other([&] { nOther = GetThreadPriority(GetCurrentThread()); });
    other.join();
    EXPECT_EQ(nOther, THREAD_PRIORITY_NORMAL);
}

}  // namespace
