// The process-wide message queue: posted messages, calls sent from other threads,
// and the Peek/Get/Dispatch loop that serves both.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "WinMessages.h"
#include "WinWindow.h"
#include "WinWindowInternal.h"

namespace {

// While waiting in GetMessageA, the window thread looks at SDL's events this often;
// posted messages and sent calls wake it at once.
const auto QUEUE_PUMP_INTERVAL = std::chrono::milliseconds(10);

// A call queued for the thread that owns a window.
struct CSentCall {
    HWND m_hWnd = nullptr;
    uint64_t m_nTarget = 0;
    const std::function<LRESULT()>* m_pfnCall = nullptr;  // owned by the waiting sender
    LRESULT m_lResult = 0;
    bool m_bDone = false;
    bool m_bFailed = false;
};

// Lock order: this lock before the window registry's, never the other way round.
class CMessageQueue {
public:
    std::mutex m_mutex;
    std::condition_variable m_cvChanged;  // a message, a sent call or a call's end
    std::deque<MSG> m_lPosted;
    std::deque<std::shared_ptr<CSentCall>> m_lSent;
    std::map<std::string, UINT> m_mapRegistered;  // RegisterWindowMessageA, by lower-case name
    UINT m_nNextRegistered = 0xC000;

    // Never destroyed: thread-exit hooks may still reach it while the process ends.
    static CMessageQueue& Get() {
        static CMessageQueue* s_pQueue = new CMessageQueue;
        return *s_pQueue;
    }

    bool HasCallsForLocked(uint64_t nThread) const {
        for (const auto& pCall : m_lSent) {
            if (pCall->m_nTarget == nThread) return true;
        }
        return false;
    }

    // Finds the first matching message; removes it when asked.
    bool TakeLocked(MSG* pMsg, HWND hWnd, UINT nMin, UINT nMax, bool bRemove) {
        for (auto it = m_lPosted.begin(); it != m_lPosted.end(); ++it) {
            bool bQuit = it->message == WM_QUIT;
            bool bWindow = hWnd == nullptr || it->hwnd == hWnd;
            bool bRange = (nMin == 0 && nMax == 0) || (it->message >= nMin && it->message <= nMax);
            if (bQuit || (bWindow && bRange)) {
                *pMsg = *it;
                if (bRemove) m_lPosted.erase(it);
                return true;
            }
        }
        return false;
    }

    template <class Pred>
    void FailCalls(Pred pred) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_lSent.begin(); it != m_lSent.end();) {
                if (pred(**it)) {
                    (*it)->m_bDone = true;
                    (*it)->m_bFailed = true;
                    it = m_lSent.erase(it);
                } else {
                    ++it;
                }
            }
        }
        m_cvChanged.notify_all();
    }
};

DWORD MessageTime() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void PlatformRunSentCalls() {
    CMessageQueue& queue = CMessageQueue::Get();
    const uint64_t nSelf = PlatformThreadToken();
    for (;;) {
        std::shared_ptr<CSentCall> pCall;
        {
            std::lock_guard<std::mutex> lock(queue.m_mutex);
            for (auto it = queue.m_lSent.begin(); it != queue.m_lSent.end(); ++it) {
                if ((*it)->m_nTarget == nSelf) {
                    pCall = *it;
                    queue.m_lSent.erase(it);
                    break;
                }
            }
        }
        if (!pCall) return;
        // Out of the queue now, so no failure path touches it: the sender waits for
        // this result, which keeps the call's function alive meanwhile.
        LRESULT lResult = (*pCall->m_pfnCall)();
        {
            std::lock_guard<std::mutex> lock(queue.m_mutex);
            pCall->m_lResult = lResult;
            pCall->m_bDone = true;
        }
        queue.m_cvChanged.notify_all();
    }
}

void PlatformFailSentCallsForWindow(HWND hWnd) {
    CMessageQueue::Get().FailCalls([hWnd](const CSentCall& call) { return call.m_hWnd == hWnd; });
}

void PlatformFailSentCallsForThread() {
    const uint64_t nSelf = PlatformThreadToken();
    CMessageQueue::Get().FailCalls([nSelf](const CSentCall& call) { return call.m_nTarget == nSelf; });
}

namespace {

// Queues a call for the window's thread, under the queue's lock the caller
// holds; null when the window or its thread is gone. Checked under the lock:
// a window destroyed, or a thread ended, after this point fails the queued
// call, so a wait for it always ends.
std::shared_ptr<CSentCall> QueueCallLocked(CMessageQueue& queue, HWND hWnd, const std::function<LRESULT()>& fnCall) {
    CWindowInfo info;
    if (!PlatformQueryWindow(hWnd, &info) || info.m_bThreadGone) return nullptr;
    auto pCall = std::make_shared<CSentCall>();
    pCall->m_hWnd = hWnd;
    pCall->m_pfnCall = &fnCall;
    pCall->m_nTarget = info.m_nThread;
    queue.m_lSent.push_back(pCall);
    queue.m_cvChanged.notify_all();
    return pCall;
}

}  // namespace

LRESULT PlatformCallOnWindowThread(HWND hWnd, const std::function<LRESULT()>& fnCall, LRESULT lFail) {
    CWindowInfo info;
    if (!PlatformQueryWindow(hWnd, &info)) return lFail;
    if (info.m_bOwnThread) return fnCall();

    CMessageQueue& queue = CMessageQueue::Get();
    const uint64_t nSelf = PlatformThreadToken();
    std::unique_lock<std::mutex> lock(queue.m_mutex);
    std::shared_ptr<CSentCall> pCall = QueueCallLocked(queue, hWnd, fnCall);
    if (pCall == nullptr) return lFail;
    while (!pCall->m_bDone) {
        // A window thread that waits here still serves the calls sent to it.
        if (queue.HasCallsForLocked(nSelf)) {
            lock.unlock();
            PlatformRunSentCalls();
            lock.lock();
            continue;
        }
        queue.m_cvChanged.wait(lock);
    }
    return pCall->m_bFailed ? lFail : pCall->m_lResult;
}

LRESULT PlatformCallOnWindowThreadWithin(HWND hWnd, const std::function<LRESULT()>& fnCall, LRESULT lFail,
                                         DWORD dwTakeMs) {
    CWindowInfo info;
    if (!PlatformQueryWindow(hWnd, &info)) return lFail;
    if (info.m_bOwnThread) return fnCall();

    CMessageQueue& queue = CMessageQueue::Get();
    std::unique_lock<std::mutex> lock(queue.m_mutex);
    std::shared_ptr<CSentCall> pCall = QueueCallLocked(queue, hWnd, fnCall);
    if (pCall == nullptr) return lFail;
    auto IsQueued = [&]() {
        for (const auto& p : queue.m_lSent) {
            if (p == pCall) return true;
        }
        return false;
    };
    const auto tTake = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTakeMs);
    while (!pCall->m_bDone) {
        if (!IsQueued()) {
            // Taken: it runs to its end, however long that is.
            queue.m_cvChanged.wait(lock);
        } else if (std::chrono::steady_clock::now() < tTake) {
            queue.m_cvChanged.wait_until(lock, tTake);
        } else {
            // Not taken in time: withdrawn under the lock, so it never runs
            // after this function has returned.
            for (auto it = queue.m_lSent.begin(); it != queue.m_lSent.end(); ++it) {
                if (*it == pCall) {
                    queue.m_lSent.erase(it);
                    break;
                }
            }
            return lFail;
        }
    }
    return pCall->m_bFailed ? lFail : pCall->m_lResult;
}

// --- Posting and sending --------------------------------------------------------

BOOL PostMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hWnd != nullptr && !IsWindow(hWnd)) return FALSE;
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = uMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = MessageTime();
    msg.pt = InputGetCursorScreen();
    CMessageQueue& queue = CMessageQueue::Get();
    {
        std::lock_guard<std::mutex> lock(queue.m_mutex);
        queue.m_lPosted.push_back(msg);
    }
    queue.m_cvChanged.notify_all();
    return TRUE;
}

void PostQuitMessage(int nExitCode) {
    PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(nExitCode)), 0);
}

LRESULT SendMessageA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The procedure is looked up when the call runs: the window may be gone by then.
    return PlatformCallOnWindowThread(
        hWnd,
        [=]() -> LRESULT {
            CWindowInfo info;
            if (!PlatformQueryWindow(hWnd, &info)) return 0;
            return info.m_pfnProc(hWnd, uMsg, wParam, lParam);
        },
        0);
}

UINT RegisterWindowMessageA(LPCSTR lpString) {
    if (lpString == nullptr || lpString[0] == '\0') return 0;
    std::string sKey(lpString);
    for (char& c : sKey) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    CMessageQueue& queue = CMessageQueue::Get();
    std::lock_guard<std::mutex> lock(queue.m_mutex);
    auto it = queue.m_mapRegistered.find(sKey);
    if (it != queue.m_mapRegistered.end()) return it->second;
    if (queue.m_nNextRegistered > 0xFFFF) return 0;
    UINT nMessage = queue.m_nNextRegistered++;
    queue.m_mapRegistered[sKey] = nMessage;
    return nMessage;
}

// --- The loop -------------------------------------------------------------------

BOOL PeekMessageA(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (pMsg == nullptr) return FALSE;
    PlatformRunSentCalls();
    PlatformPumpEvents();
    CMessageQueue& queue = CMessageQueue::Get();
    std::lock_guard<std::mutex> lock(queue.m_mutex);
    return queue.TakeLocked(pMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* pMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (pMsg == nullptr || (hWnd != nullptr && !IsWindow(hWnd))) return -1;
    CMessageQueue& queue = CMessageQueue::Get();
    const uint64_t nSelf = PlatformThreadToken();
    for (;;) {
        PlatformRunSentCalls();
        bool bPumps = PlatformIsWindowThread();
        if (bPumps) PlatformPumpEvents();
        std::unique_lock<std::mutex> lock(queue.m_mutex);
        if (queue.TakeLocked(pMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) return pMsg->message == WM_QUIT ? 0 : 1;
        if (queue.HasCallsForLocked(nSelf)) continue;
        // SDL has no way to wake this wait, so the window thread looks again soon.
        if (bPumps)
            queue.m_cvChanged.wait_for(lock, QUEUE_PUMP_INTERVAL);
        else
            queue.m_cvChanged.wait(lock);
    }
}

BOOL TranslateMessage(const MSG* pMsg) { return pMsg != nullptr ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* pMsg) {
    PlatformRunSentCalls();
    if (pMsg == nullptr || pMsg->hwnd == nullptr) return 0;
    CWindowInfo info;
    if (!PlatformQueryWindow(pMsg->hwnd, &info)) return 0;
    return info.m_pfnProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}
