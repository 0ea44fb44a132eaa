// The game's side of the path-search thread: starting and stopping it, and
// the queue operations of the requests' owners.
#include "AfxList.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "WinThread.h"
#include "areas/PathSearch.h"
#include "areas/SearchRequest.h"
#include "base/TkAssert.h"
#include "game/VntGame.h"

void CVntGame::StartSearchThread() {
    if (m_hSearchThread != nullptr) return;
    m_bSearchThreadExit = FALSE;
    // Auto-reset: however many requests are queued before the thread wakes,
    // it wakes once and serves them all.
    m_hSearchSemaphore = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_hSearchSemaphore == nullptr) {
        PlatformLog("Path search: no wake-up event; paths will not be searched");
        return;
    }
    const uintptr_t hThread = _beginthread(PathSearchThread, 0, this);
    if (hThread == static_cast<uintptr_t>(-1)) {
        PlatformLog("Path search: the thread cannot start; paths will not be searched");
        CloseHandle(m_hSearchSemaphore);
        m_hSearchSemaphore = nullptr;
        return;
    }
    m_hSearchThread = reinterpret_cast<HANDLE>(hThread);
}

void CVntGame::StopSearchThread() {
    if (m_hSearchThread == nullptr) return;
    {
        CSingleLock cLock(&m_searchRequestLock, TRUE);
        m_bSearchThreadExit = TRUE;
        SetEvent(m_hSearchSemaphore);
    }
    WaitForSingleObject(m_hSearchThread, INFINITE);
    // Owners that queue from now on see at once that nobody serves them.
    CSingleLock cLock(&m_searchRequestLock, TRUE);
    CloseHandle(m_hSearchThread);
    m_hSearchThread = nullptr;
    CloseHandle(m_hSearchSemaphore);
    m_hSearchSemaphore = nullptr;
    // A thread that ended on a failed wait left its queues as they were.
    for (CTypedPtrList<CPtrList, CSearchRequest*>* pQueue : {&m_searchRequestsFront, &m_searchRequestsBack}) {
        while (!pQueue->IsEmpty()) {
            CSearchRequest* pRequest = pQueue->RemoveHead();
            if (pRequest->m_serviceState == CSearchRequest::STATE_STALE) {
                delete pRequest;
            } else {
                pRequest->m_serviceState = CSearchRequest::STATE_FAILED;
            }
        }
    }
}

void CVntGame::QueueSearchRequest(CSearchRequest* pRequest) {
    TK_ASSERT(pRequest != nullptr);
    CSingleLock cLock(&m_searchRequestLock, TRUE);
    // Nobody would ever serve it: the owner learns so at once rather than
    // waiting for ever.
    if (m_hSearchThread == nullptr || m_bSearchThreadExit) {
        pRequest->m_serviceState = CSearchRequest::STATE_FAILED;
        return;
    }
    if (pRequest->m_bFromStartPoint) {
        m_searchRequestsBack.AddTail(pRequest);
    } else {
        m_searchRequestsFront.AddTail(pRequest);
        m_bNoFrontSearchWaiting = FALSE;
    }
    SetEvent(m_hSearchSemaphore);
}

void CVntGame::AbandonSearchRequest(CSearchRequest* pRequest) {
    if (pRequest == nullptr) return;
    CSingleLock cLock(&m_searchRequestLock, TRUE);
    const BYTE nState = pRequest->m_serviceState;
    if (nState == CSearchRequest::STATE_STALE) {
        cLock.Unlock();
        AssertionFailed(__LINE__, __FILE__, "m_currentSearchRequest->m_serviceState != CSearchRequest::STATE_STALE",
                        nullptr);
    }
    const BOOL bHeld = nState == CSearchRequest::STATE_SERVICING ||
                       (nState == CSearchRequest::STATE_WAITING && (m_searchRequestsFront.Find(pRequest) != nullptr ||
                                                                    m_searchRequestsBack.Find(pRequest) != nullptr));
    if (bHeld) {
        pRequest->m_serviceState = CSearchRequest::STATE_STALE;
        return;
    }
    cLock.Unlock();
    delete pRequest;
}
