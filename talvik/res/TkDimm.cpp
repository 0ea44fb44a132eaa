// The resource manager's counting, lists and memory budget. Loading is in
// TkDimmLoad.cpp, search folders in TkDimmFolders.cpp, the key table in
// TkKeyTable.cpp.
#include "res/TkDimm.h"

#include <new>
#include <vector>

#include "TkTalvik.h"
#include "WinSystem.h"
#include "WinThread.h"
#include "base/TkAssert.h"
#include "res/TkDuvf.h"

// The five locks live in the g_pTalvik object, so each getter returns null while that object does
// not exist. DemandNow and DumpLocked nest them in the order demand, list, read; code that takes
// them the other way round can deadlock against these.
CRITICAL_SECTION* CDimm::ListLock() { return g_pTalvik != nullptr ? &g_pTalvik->m_csResourceList : nullptr; }
CRITICAL_SECTION* CDimm::DemandLock() { return g_pTalvik != nullptr ? &g_pTalvik->m_csResourceDemand : nullptr; }
CRITICAL_SECTION* CDimm::ReadLock() { return g_pTalvik != nullptr ? &g_pTalvik->m_csResourceRead : nullptr; }
CRITICAL_SECTION* CDimm::FolderLock() { return g_pTalvik != nullptr ? &g_pTalvik->m_csSearchFolders : nullptr; }
CRITICAL_SECTION* CDimm::ArchiveLock() { return g_pTalvik != nullptr ? &g_pTalvik->m_csArchive : nullptr; }

CDimm::CDimm()
    : m_nInUse(0),
      m_nStopLoading(0),
      m_pPartialRes(nullptr),
      m_nMemoryBudget(DIMM_MEMORY_BUDGET),
      m_nMemoryUsed(0),
      m_nTotalPhysicalMemory(0),
      m_nArchives(0),
      m_nExclusiveNesting(0),
      m_wDrivesPresent(1),
      m_ppArchives(nullptr),
      m_cResCache(this),
      m_cKeyTable(this),
      m_pDemandRes(nullptr),
      m_pLoaderRes(nullptr),
      m_nDemandedBytes(0),
      m_bTemporaryKeyAdd(FALSE),
      m_bTemporaryFolderAdded(FALSE),
      m_bPromptActive(FALSE),
      m_bAbortPrompt(FALSE),
      m_nPromptDisc(0),
      m_bPromptSingleMedia(FALSE),
      m_bVolumeFound(FALSE),
      m_bPromptTexts(FALSE) {
    MEMORYSTATUS cStatus;
    GlobalMemoryStatus(&cStatus);
    m_nTotalPhysicalMemory = cStatus.dwTotalPhys;
    // A resource moves between these at every demand and release: a list
    // that empties keeps its nodes for the next.
    for (CObList* pList :
         {&m_lLoaded0, &m_lLoaded1, &m_lLoaded2, &m_lWaiting0, &m_lWaiting1, &m_lWaiting2, &m_lDumpable}) {
        pList->KeepBlocksWhenEmpty();
    }
}

CDimm::~CDimm() {
    // The cache's records point into the key table's archive list.
    m_cResCache.Clear();
    DestroyKeyTable();
    ClearLists();
    m_lDirectories.RemoveAll();
}

// ---------------------------------------------------------------------------
// Lists

CObList* CDimm::LoadedList(DWORD nPriority) {
    // Any masked value other than 1 and 2 falls to the list for priority 0, here and in
    // WaitingList.
    nPriority &= CRES_PRIORITY_MASK;
    return nPriority == 2 ? &m_lLoaded2 : nPriority == 1 ? &m_lLoaded1 : &m_lLoaded0;
}

CObList* CDimm::WaitingList(DWORD nPriority) {
    nPriority &= CRES_PRIORITY_MASK;
    return nPriority == 2 ? &m_lWaiting2 : nPriority == 1 ? &m_lWaiting1 : &m_lWaiting0;
}

// The resource remembers its list and its node there, so removal needs no search. Both are nulled
// afterwards, which makes a second call do nothing, and the dump flag goes with them so that it is
// set only while the resource is on m_lDumpable.
void CDimm::TakeOffList(CRes* pRes) {
    if (pRes->m_pCurrentList != nullptr) pRes->m_pCurrentList->RemoveAt(pRes->m_posCurrentList);
    pRes->m_pCurrentList = nullptr;
    pRes->m_posCurrentList = nullptr;
    pRes->m_dwFlags &= ~CRES_ON_DUMP_LIST;
}

// Leaving the old list first keeps a resource on one list at most. Adding at the tail makes each
// list run from oldest to newest, which ReduceMemory and ReclaimRequested rely on when they walk
// from the head.
void CDimm::PutOnList(CRes* pRes, CObList* pList) {
    TakeOffList(pRes);
    pRes->m_posCurrentList = pList->AddTail(pRes);
    pRes->m_pCurrentList = pList;
    if (pList == &m_lDumpable) pRes->m_dwFlags |= CRES_ON_DUMP_LIST;
}

void CDimm::MoveToDumpList(CRes* pRes) {
    // A resource already there keeps its place; adding it again would make it the newest and delay
    // its turn to be freed.
    if (pRes->m_pCurrentList == &m_lDumpable) return;
    TakeOffList(pRes);
    // A resource with no bytes loaded or loading has nothing to free and ends up on no list.
    if ((pRes->m_dwFlags & (CRES_LOADED | CRES_LOADING)) != 0) PutOnList(pRes, &m_lDumpable);
}

// Writes the slot under both locks, so a thread holding either one sees it unchanged.
void CDimm::SetSlot(CRes*& pSlot, CRes* pRes) {
    CDimmLock lockList(ListLock());
    CDimmLock lockRead(ReadLock());
    pSlot = pRes;
}

void CDimm::CallOnLoaded(CRes* pRes) {
    if (pRes == nullptr) return;
    DWORD dwFlags = pRes->m_dwFlags;
    if ((dwFlags & CRES_LOADED) == 0 || (dwFlags & (CRES_ONLOADED_DONE | CRES_IN_ONLOADED)) != 0) return;
    // Set before the call so that a demand for the same resource from inside OnLoaded does not run
    // it again. The done flag then holds until DumpLocked or AbandonLoad clears it, so bytes that
    // are read afresh get their own call.
    pRes->m_dwFlags |= CRES_IN_ONLOADED;
    pRes->OnLoaded();
    pRes->m_dwFlags &= ~CRES_IN_ONLOADED;
    pRes->m_dwFlags |= CRES_ONLOADED_DONE;
}

void CDimm::AbandonLoad(CRes* pRes) {
    if (pRes->m_pData != nullptr) FreeResData(pRes);
    pRes->m_dwFlags &= ~(CRES_LOADED | CRES_LOADING | CRES_ONLOADED_DONE);
    pRes->m_nBytesRead = 0;
    if (m_pPartialRes == pRes) {
        m_pPartialRes = nullptr;
        m_cPartialSource = SResSource();
    }
    TakeOffList(pRes);
}

// The bits of the ID from bit 20 upward are the archive's index: 0x00300005 gives 3. Null comes
// back for the empty ID, for folder indexes and for an index past m_nArchives, so callers test the
// result.
CDuvf* CDimm::GetArchive(DWORD nID) {
    if (!m_cKeyTable.m_bInitialized || m_ppArchives == nullptr || nID == CRES_ID_NONE) return nullptr;
    DWORD nIndex = nID >> 20;
    if (nIndex >= CRES_ID_FOLDER_FIRST || nIndex >= m_nArchives) return nullptr;
    return m_ppArchives[nIndex];
}

// Each demand and each request takes one reference, found through the resource's ID at that
// moment. The matching release must use the same ID, which is why the methods that may change or
// drop a resource save its ID first.
void CDimm::AddArchiveRef(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive != nullptr) pArchive->AddRef();
}

void CDimm::ReleaseArchiveRef(DWORD nID) {
    CDuvf* pArchive = GetArchive(nID);
    if (pArchive != nullptr) pArchive->Release();
}

// ---------------------------------------------------------------------------
// Demands and requests

BYTE* CDimm::Demand(CRes* pRes) {
    if (pRes == nullptr) AssertionFailed(__LINE__, __FILE__, "pRes != NULL", nullptr);
    // A demand either finishes the read itself (also one the resource thread
    // began) or gives up on it, so what comes back is complete or null;
    // completion is known from the bytes counted, never from their contents.
    return DemandNow(pRes);
}

// Adds a resource to m_nDemandedBytes once, however many demands it has: three demands on 500
// bytes add 500. The amount is kept in m_nDemandedSize so that the last Release subtracts exactly
// what was added.
void CDimm::CountDemanded(CRes* pRes) {
    if (pRes->m_nDemands > 0 && pRes->m_nDemandedSize == 0) {
        pRes->m_nDemandedSize = pRes->m_nResSize;
        m_nDemandedBytes += pRes->m_nDemandedSize;
    }
}

// Looks for loaded bytes under the list lock alone, and only when there are none queues for the
// demand lock to read them. The demand count and archive reference are taken before the outcome is
// known and are not given back here when the result is null.
BYTE* CDimm::DemandNow(CRes* pRes) {
    m_nInUse++;
    AddArchiveRef(pRes->GetID());
    BYTE* pData = nullptr;
    BOOL bReady = FALSE;
    BOOL bWasLoading = FALSE;
    {
        CDimmLock lockList(ListLock());
        // Counted before any reading starts, because ReduceMemory and ReclaimRequested pass over
        // resources with a demand.
        pRes->m_nDemands++;
        DWORD dwFlags = pRes->m_dwFlags;
        if ((dwFlags & CRES_LOADED) != 0) {
            CallOnLoaded(pRes);
            pData = pRes->m_pData;
            bReady = TRUE;
            if (pData != nullptr) CountDemanded(pRes);
        } else {
            bWasLoading = (dwFlags & CRES_LOADING) != 0;
        }
    }
    if (!bReady) {
        // Ask the resource thread to end its pass so the wait below is short.
        if (bWasLoading) m_nStopLoading++;
        {
            // Admits one demanded read at a time, as there is a single m_pDemandRes slot.
            CDimmLock lockDemand(DemandLock());
            // A local copy, filled under the list lock, since AbandonLoad and DumpLocked may reset
            // m_cPartialSource once that lock is free.
            SResSource cSource;
            BOOL bContinue = FALSE;
            BOOL bStart = FALSE;
            {
                CDimmLock lockList(ListLock());
                // The flags are read again because another thread may have finished, or dropped,
                // this resource during the wait for the demand lock.
                DWORD dwFlags = pRes->m_dwFlags;
                if ((dwFlags & CRES_LOADED) != 0) {
                    CallOnLoaded(pRes);
                    pData = pRes->m_pData;
                    if (pData != nullptr) CountDemanded(pRes);
                } else if ((dwFlags & CRES_LOADING) != 0 && pRes == m_pPartialRes) {
                    // Outside the demand lock the only unfinished read is the
                    // one the resource thread keeps between its cycles.
                    cSource = m_cPartialSource;
                    SetSlot(m_pDemandRes, pRes);
                    bContinue = TRUE;
                } else {
                    // Marked as loading but not the kept partial read: there is no source to go on
                    // from, so its bytes are dropped and the read starts over.
                    if ((dwFlags & CRES_LOADING) != 0) AbandonLoad(pRes);
                    SetSlot(m_pDemandRes, pRes);
                    bStart = TRUE;
                }
            }
            // The list lock is not held by this block while it reads, so other threads can go on
            // using the lists; the demand lock is still held.
            if (bContinue) {
                ReadMore(pRes, cSource, 0xFFFFFFFFu, m_pDemandRes);
            } else if (bStart) {
                DWORD nRead;
                StartLoad(pRes, 0xFFFFFFFFu, m_pDemandRes, nRead);
            }
            if (bContinue || bStart) {
                CDimmLock lockList(ListLock());
                // DumpLocked nulls the slot when the resource is dumped during the read. The slot
                // is therefore tested along with the loaded flag, and a dumped resource yields
                // null.
                if (m_pDemandRes == pRes && (pRes->m_dwFlags & CRES_LOADED) != 0) {
                    CallOnLoaded(pRes);
                    pData = pRes->m_pData;
                    if (pData != nullptr) CountDemanded(pRes);
                }
                SetSlot(m_pDemandRes, nullptr);
            }
        }
        // Uses the answer from the first look rather than the present flags, which the read has
        // changed, so that every increment is matched by one decrement.
        if (bWasLoading) m_nStopLoading--;
    }
    m_nInUse--;
    return pData;
}

int CDimm::Release(CRes* pRes) {
    if (pRes == nullptr) return 0;
    BOOL bRebind = FALSE;
    {
        CDimmLock lockList(ListLock());
        // A release without a demand would drive the count negative and hide
        // the object from the budget for good.
        if (pRes->m_nDemands <= 0) return 0;
        pRes->m_nDemands--;
        if (pRes->m_nDemands == 0) {
            m_nDemandedBytes -= pRes->m_nDemandedSize;
            pRes->m_nDemandedSize = 0;
            // A pending rebind goes before the dump list. A resource that still has requests stays
            // on the list it is on.
            if ((pRes->m_dwFlags & CRES_REBIND_PENDING) != 0) {
                bRebind = TRUE;
            } else if (pRes->m_nRequests == 0) {
                MoveToDumpList(pRes);
            }
        }
    }
    // Must come before the rebind, since RebindIfIdle writes a new ID and the reference was taken
    // under the old one.
    ReleaseArchiveRef(pRes->GetID());
    // The key entry moved while the bytes were in use: drop them and take the
    // entry's locator, unless a new demand came in meanwhile.
    if (bRebind) m_cKeyTable.ApplyRebind(pRes);
    return 0;
}

void CDimm::Request(CRes* pRes) {
    if (pRes == nullptr) return;
    {
        CDimmLock lockList(ListLock());
        DWORD dwFlags = pRes->m_dwFlags;
        // The bytes are still held, so the resource returns to a loaded list without a new read.
        if (pRes->m_pCurrentList == &m_lDumpable) {
            PutOnList(pRes, LoadedList(pRes->GetPriority()));
        } else if (pRes->m_nRequests == 0 && pRes->m_nDemands == 0) {
            if ((dwFlags & (CRES_LOADED | CRES_LOADING)) != 0) {
                PutOnList(pRes, LoadedList(pRes->GetPriority()));
            } else {
                PutOnList(pRes, WaitingList(pRes->GetPriority()));
            }
        }
        pRes->m_nRequests++;
    }
    AddArchiveRef(pRes->GetID());
}

int CDimm::CancelRequest(CRes* pRes) {
    if (pRes == nullptr) return 0;
    {
        CDimmLock lockList(ListLock());
        // A cancel without a request leaves before the archive release below, so it cannot take
        // away a reference that belongs to someone else.
        if (pRes->m_nRequests <= 0) {
            pRes->m_nRequests = 0;
            return 0;
        }
        pRes->m_nRequests--;
        // While a demand is open the bytes are in use; the last Release makes this move instead.
        if (pRes->m_nRequests == 0 && pRes->m_nDemands == 0) MoveToDumpList(pRes);
    }
    ReleaseArchiveRef(pRes->GetID());
    return 0;
}

void CDimm::SetPriority(CRes* pRes, DWORD nPriority) {
    if (pRes == nullptr) return;
    DWORD nNew = (nPriority == 1 || nPriority == 2) ? nPriority : 0;
    CDimmLock lockList(ListLock());
    // Only requested resources change lists. Others just get the new priority bits, which Request
    // reads when it picks a list.
    if (pRes->m_nRequests > 0 && pRes->GetPriority() != nNew) {
        if ((pRes->m_dwFlags & (CRES_LOADED | CRES_LOADING)) != 0) {
            PutOnList(pRes, LoadedList(nNew));
        } else {
            PutOnList(pRes, WaitingList(nNew));
        }
    }
    pRes->m_dwFlags = (pRes->m_dwFlags & ~CRES_PRIORITY_MASK) | nNew;
}

void CDimm::ChangeRequestPriority(DWORD nFrom, DWORD nTo, int nCount) {
    if (nFrom > 2) AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    CDimmLock lockList(ListLock());
    // The resources are gathered first because SetPriority takes them off the list being walked.
    // They come from the head, so the oldest requests move first; a zero or negative nCount moves
    // none.
    std::vector<CRes*> aMove;
    CObList* pList = WaitingList(nFrom);
    POSITION pos = pList->GetHeadPosition();
    while (pos != nullptr && static_cast<int>(aMove.size()) < nCount) {
        aMove.push_back(static_cast<CRes*>(pList->GetNext(pos)));
    }
    for (CRes* pRes : aMove) SetPriority(pRes, nTo);
}

// Frees a resource's bytes; the caller holds the list lock. The result is the number of requests
// dropped, and the caller releases that many archive references once it has left the lock.
int CDimm::DumpLocked(CRes* pRes, BOOL bForce) {
    int nDropRefs = 0;
    if (pRes->m_nDemands > 0 && pRes->m_pCurrentList == nullptr) {
        pRes->m_nDemands = 0;
        m_nDemandedBytes -= pRes->m_nDemandedSize;
        pRes->m_nDemandedSize = 0;
    }
    if (pRes == m_pLoaderRes || pRes == m_pDemandRes) {
        // Waits for a read into this block to finish before the block goes.
        CDimmLock lockRead(ReadLock());
        if (m_pLoaderRes == pRes) m_pLoaderRes = nullptr;
        if (m_pDemandRes == pRes) m_pDemandRes = nullptr;
    }
    if (m_pPartialRes == pRes) {
        m_pPartialRes = nullptr;
        m_cPartialSource = SResSource();
    }
    DWORD dwFlags = pRes->m_dwFlags;
    if ((dwFlags & (CRES_LOADED | CRES_LOADING)) == 0) {
        if (bForce && pRes->m_nRequests > 0) {
            TakeOffList(pRes);
            nDropRefs = pRes->m_nRequests;
            pRes->m_nRequests = 0;
        }
    } else if (pRes->m_pCurrentList == &m_lDumpable) {
        // Requests are at zero here: Release and CancelRequest move a resource to this list only
        // then, and Request takes it off again. So no references are handed back.
        TakeOffList(pRes);
        pRes->m_dwFlags &= ~(CRES_LOADED | CRES_LOADING | CRES_ONLOADED_DONE);
        FreeResData(pRes);
    } else {
        TakeOffList(pRes);
        pRes->m_dwFlags &= ~(CRES_LOADED | CRES_LOADING | CRES_ONLOADED_DONE);
        FreeResData(pRes);
        // Unforced, standing requests survive and the resource waits to be read again. With two
        // requests an unforced dump returns 0 and a forced one returns 2.
        if (!bForce && pRes->m_nRequests > 0) {
            PutOnList(pRes, WaitingList(pRes->GetPriority()));
        } else {
            nDropRefs = pRes->m_nRequests;
            pRes->m_nRequests = 0;
        }
    }
    return nDropRefs;
}

int CDimm::Dump(CRes* pRes, BOOL bForce) {
    if (pRes == nullptr) return 0;
    DWORD nID = pRes->GetID();
    int nDropRefs;
    {
        CDimmLock lockList(ListLock());
        nDropRefs = DumpLocked(pRes, bForce);
    }
    for (int i = 0; i < nDropRefs; i++) ReleaseArchiveRef(nID);
    return 0;
}

void CDimm::ChangeID(CRes* pRes, DWORD nID) {
    int nDropRefs = 0;
    DWORD nOldID = pRes->GetID();
    {
        CDimmLock lockList(ListLock());
        // The old bytes go and the new ID is written under one hold of the list lock, so no other
        // thread holding it finds the new ID with bytes read under the old one.
        if (nOldID != 0) nDropRefs = DumpLocked(pRes, FALSE);
        pRes->m_nID = nID;
    }
    for (int i = 0; i < nDropRefs; i++) ReleaseArchiveRef(nOldID);
}

// Gives the resource a new ID, or puts that off while it is demanded: the flag set here makes the
// last Release call ApplyRebind. FALSE means put off. Without bForce the bytes already read are
// kept.
BOOL CDimm::RebindIfIdle(CRes* pRes, DWORD nID, BOOL bForce) {
    int nDropRefs = 0;
    DWORD nOldID = pRes->GetID();
    {
        CDimmLock lockList(ListLock());
        if (pRes->m_nDemands > 0) {
            pRes->m_dwFlags |= CRES_REBIND_PENDING;
            return FALSE;
        }
        pRes->m_dwFlags &= ~CRES_REBIND_PENDING;
        if (bForce) nDropRefs = DumpLocked(pRes, TRUE);
        pRes->m_nID = nID;
    }
    for (int i = 0; i < nDropRefs; i++) ReleaseArchiveRef(nOldID);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Memory

BOOL CDimm::AllocResData(CRes* pRes, DWORD nSize) {
    CDimmLock lockList(ListLock());
    // The old block must go while m_nResSize still holds its size, or the wrong amount would leave
    // m_nMemoryUsed.
    if (pRes->m_pData != nullptr) FreeResData(pRes);
    ReduceMemory(DIMM_MEMORY_HEADROOM);
    // Dumpable resources are freed to regain the full headroom, but requested ones only down to
    // the budget itself, since they would have to be read again.
    ReclaimRequested(0);
    // Tests what is in use before the new block, not nSize. With a budget of 100 and 100 in use, a
    // block of 30 is granted and makes 130; the next call must then reclaim 30 or return FALSE.
    if (m_nMemoryUsed > m_nMemoryBudget) return FALSE;
    // An empty resource still gets one byte, so that its m_pData is not null, which a demand would
    // return as a failure.
    BYTE* pData = new (std::nothrow) BYTE[nSize != 0 ? nSize : 1];
    if (pData == nullptr) return FALSE;
    m_nMemoryUsed += nSize;
    pRes->m_pData = pData;
    pRes->m_nResSize = nSize;
    return TRUE;
}

void CDimm::FreeResData(CRes* pRes) {
    if (pRes == nullptr) AssertionFailed(__LINE__, __FILE__, "pRes != NULL", "Attempting to free invalid resource.");
    CDimmLock lockList(ListLock());
    if (pRes->m_pData != nullptr) {
        delete[] pRes->m_pData;
        pRes->m_pData = nullptr;
        DWORD nSize = pRes->m_nResSize;
        // Subtracts no more than is counted: with 100 in use and a size of 120 the result is 0,
        // where plain unsigned subtraction would wrap to a huge value and block further
        // allocations.
        m_nMemoryUsed -= nSize <= m_nMemoryUsed ? nSize : m_nMemoryUsed.load();
    }
    pRes->m_nResSizeActual = 0;
    pRes->m_nBytesRead = 0;
}

void CDimm::ReduceMemory(DWORD nAmount) {
    if (nAmount == 0) return;
    CDimmLock lockList(ListLock());
    POSITION pos = m_lDumpable.GetHeadPosition();
    // The sum is made in 64 bits so that it cannot wrap. With a budget of 1000, 950 in use and
    // nAmount 100, resources are freed until at most 900 remain in use or the list ends.
    while (pos != nullptr && static_cast<ULONGLONG>(m_nMemoryUsed) + nAmount > m_nMemoryBudget) {
        // GetNext moves pos on before DumpLocked removes the node it stood on.
        CRes* pRes = static_cast<CRes*>(m_lDumpable.GetNext(pos));
        if (pRes->m_nDemands == 0) DumpLocked(pRes, FALSE);
    }
}

// Takes back the bytes of resources that are only requested, at priorities
// 0 and 1 oldest first; they go back to waiting and are read again later.
void CDimm::ReclaimRequested(DWORD nHeadroom) {
    CDimmLock lockList(ListLock());
    // Priority 2 is left out, so its loaded bytes are not taken back here. The list for priority 0
    // is worked through before that for 1.
    CObList* aLists[] = {&m_lLoaded0, &m_lLoaded1};
    for (CObList* pList : aLists) {
        POSITION pos = pList->GetHeadPosition();
        while (pos != nullptr && static_cast<ULONGLONG>(m_nMemoryUsed) + nHeadroom > m_nMemoryBudget) {
            CRes* pRes = static_cast<CRes*>(pList->GetNext(pos));
            if (pRes->m_nDemands == 0) DumpLocked(pRes, FALSE);
        }
    }
}

BOOL CDimm::TrimMemory() {
    CDimmLock lockList(ListLock());
    ReduceMemory(DIMM_MEMORY_HEADROOM);
    // Unlike AllocResData, this gives up requested resources for the headroom too. The result
    // tells whether the headroom was reached.
    ReclaimRequested(DIMM_MEMORY_HEADROOM);
    return static_cast<ULONGLONG>(m_nMemoryUsed) + DIMM_MEMORY_HEADROOM <= m_nMemoryBudget;
}

BOOL CDimm::IsMemoryLow() { return static_cast<ULONGLONG>(m_nMemoryUsed) + DIMM_MEMORY_HEADROOM > m_nMemoryBudget; }

// Exactly at the budget this is FALSE, although AllocResData still grants a block there.
BOOL CDimm::IsMemoryAvailable() { return m_nMemoryUsed < m_nMemoryBudget; }

int CDimm::GetMemoryLevel() {
    BOOL bNT = g_pTalvik == nullptr || g_pTalvik->m_dwPlatformId == 2;
    // The limits are 31 MB on the NT platform (id 2), also assumed without g_pTalvik, and 23 MB
    // otherwise. A higher result means less memory: 30 MB gives 1 on NT and 0 elsewhere, while 20
    // MB gives 2 and 1.
    DWORD nLimit = bNT ? 0x1F00000u : 0x1700000u;
    if (m_nTotalPhysicalMemory < nLimit - 8388608u) return 2;
    if (m_nTotalPhysicalMemory < nLimit) return 1;
    return 0;
}

void CDimm::ClearLists() {
    CDimmLock lockList(ListLock());
    CObList* aLists[] = {&m_lLoaded0, &m_lLoaded1, &m_lLoaded2, &m_lWaiting0, &m_lWaiting1, &m_lWaiting2, &m_lDumpable};
    // Drops the nodes without TakeOffList, so the resources' own list and position members are not
    // reset.
    for (CObList* pList : aLists) pList->RemoveAll();
}

DWORD CDimm::DumpStatistics() {
    CDimmLock lockList(ListLock());
    // Summed in 64 bits and capped at the largest DWORD on return. Waiting resources count with
    // the size of an earlier load, as FreeResData leaves m_nResSize alone; resources on no list
    // are not counted.
    ULONGLONG nTotal = 0;
    CObList* aLists[] = {&m_lLoaded0, &m_lLoaded1, &m_lLoaded2, &m_lWaiting0, &m_lWaiting1, &m_lWaiting2, &m_lDumpable};
    for (CObList* pList : aLists) {
        POSITION pos = pList->GetHeadPosition();
        while (pos != nullptr) nTotal += static_cast<CRes*>(pList->GetNext(pos))->m_nResSize;
    }
    return nTotal > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(nTotal);
}
