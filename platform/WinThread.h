// Threads in the shape the engine starts, registers, suspends and joins them.
#pragma once

#include "WinTypes.h"

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define MAXIMUM_SUSPEND_COUNT 127

// Starts start(arg) on a new thread and returns its HANDLE cast to uintptr_t,
// or (uintptr_t)-1 when no thread could be made. The stack size is ignored
// (the system's default is larger than any the engine asks for).
//
// Unlike the original, where the thread closes its own handle when it ends,
// the returned handle stays valid until the caller closes it with
// CloseHandle: the thread holds a reference of its own while it runs. So the
// caller can WaitForSingleObject(handle, INFINITE) to join the thread and then
// close the handle, with no race against the thread's exit. A handle that is
// never closed keeps a small record alive, not the thread.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* arg);

// A number unique among the threads alive in this process (never 0).
DWORD GetCurrentThreadId();
// The system's number of this process, unique among the processes running.
DWORD GetCurrentProcessId();
// A pseudo handle meaning "the calling thread" to the functions that take a
// thread handle; DuplicateHandle turns it into a real one.
HANDLE GetCurrentThread();

// Ends the calling process at once with the given status: no destructors, no
// exit handlers, every other thread stopped where it stands. Only the current
// process (GetCurrentProcess()) can be ended; any other handle gives FALSE.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);

// Return the previous suspend count, or (DWORD)-1 on failure.
//
// A thread that suspends itself sleeps until its count is back to 0. Another
// thread's suspension only raises that thread's count: it stops the next time
// it calls ThreadSafePoint(). The engine suspends other threads only on its
// failed-assertion path, which then ends the process.
//
// Resuming a thread whose count is 0 returns 0 and does nothing. As on the
// original, a resume that arrives before the thread has suspended itself is
// therefore lost; callers resume again later (the engine resumes its loader on
// every update).
DWORD SuspendThread(HANDLE hThread);
DWORD ResumeThread(HANDLE hThread);

// Parks the calling thread while another thread has it suspended. Call it
// only where stopping is harmless: with no lock held and no work half done.
void ThreadSafePoint();

// The priority is remembered and reported back; the scheduler is not asked
// for it, since raising a priority needs privileges a game does not have.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);

// Sleep(0) gives up the rest of the time slice; INFINITE never returns.
void Sleep(DWORD dwMilliseconds);
// Nothing is ever queued to a thread here, so the alertable flag changes
// nothing; returns 0.
DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable);
