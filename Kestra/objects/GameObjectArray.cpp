#include "objects/GameObjectArray.h"

#include <new>
#include <vector>

#include "KestraTalvik.h"
#include "WinThread.h"
#include "WinTime.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "objects/GameContainer.h"
#include "objects/GameObject.h"
#include "objects/GameRemoteObjectArray.h"

// Memory order: the announcements and marks that keep a sharer and the
// update thread apart, and the reads that follow them, are sequentially
// consistent (a store followed by a load of another location needs it);
// everything else the update thread publishes is released and acquired.

namespace {

// The number that stands for "no instance" in an entry and in the index of
// instance numbers.
const SHORT FREE = -1;

const std::memory_order SC = std::memory_order_seq_cst;

}  // namespace

// ---- Entries ----------------------------------------------------------------

CGameObjectArrayEntry::CGameObjectArrayEntry() : m_objectInstance(FREE), m_pObject(nullptr), m_nNextFree(-1) {
    for (int i = 0; i < CGAMEOBJECTARRAYENTRY_MAXTHREADS; i++) {
        m_shareCounts[i].store(0, std::memory_order_relaxed);
        m_denyCounts[i].store(0, std::memory_order_relaxed);
    }
}

void CGameObjectArrayEntry::Reset() {
    m_objectInstance.store(FREE, SC);
    m_pObject.store(nullptr, std::memory_order_release);
    for (int i = 0; i < CGAMEOBJECTARRAYENTRY_MAXTHREADS; i++) {
        m_shareCounts[i].store(0, SC);
        m_denyCounts[i].store(0, SC);
    }
    m_nNextFree = -1;
}

BOOL CGameObjectArrayEntry::HasCounts() const {
    for (int i = 0; i < CGAMEOBJECTARRAYENTRY_MAXTHREADS; i++) {
        if (m_shareCounts[i].load(SC) != 0 || m_denyCounts[i].load(SC) != 0) return TRUE;
    }
    return FALSE;
}

// ---- Construction -----------------------------------------------------------

CGameObjectArray::CGameObjectArray(SHORT arrayStartSize, SHORT arrayGrowSize)
    : m_nArraySize(0),
      m_nArrayGrowSize(arrayGrowSize),
      m_nArrayMax(-1),
      m_nNextObjectInstance(0),
      m_nFreeListHead(-1),
      m_bInstancesWrapped(FALSE),
      m_pInstanceEntries(new SHORT[MAX_INSTANCES]),
      m_pRemoteObjectArray(nullptr) {
    TK_ASSERT(arrayStartSize >= 0 && arrayGrowSize > 0);
    for (auto& pBlock : m_apBlocks) pBlock.store(nullptr, std::memory_order_relaxed);
    for (LONG i = 0; i < MAX_INSTANCES; i++) m_pInstanceEntries[i] = -1;
    if (arrayStartSize > 0 && Reserve(arrayStartSize)) m_nArraySize = arrayStartSize;
}

CGameObjectArray::~CGameObjectArray() {
    for (SHORT i = GetArrayMax(); i >= 0; i--) {
        CGameObjectArrayEntry& cEntry = Entry(i);
        if (cEntry.m_objectInstance.load(std::memory_order_relaxed) != FREE) {
            delete cEntry.m_pObject.exchange(nullptr);
            cEntry.m_objectInstance.store(FREE);
        }
    }
    for (auto& pBlock : m_apBlocks) delete[] pBlock.exchange(nullptr);
}

BOOL CGameObjectArray::Reserve(LONG nNewSize) {
    for (LONG nBlock = 0; nBlock * BLOCK_SIZE < nNewSize; nBlock++) {
        if (m_apBlocks[nBlock].load(std::memory_order_relaxed) != nullptr) continue;
        CGameObjectArrayEntry* pBlock = new (std::nothrow) CGameObjectArrayEntry[BLOCK_SIZE];
        if (pBlock == nullptr) return FALSE;
        m_apBlocks[nBlock].store(pBlock, std::memory_order_release);
    }
    return TRUE;
}

// ---- The validity test ------------------------------------------------------

BOOL CGameObjectArray::IsOutOfRange(SHORT arrayIndex, SHORT instance) const {
    if (arrayIndex > m_nArrayMax.load(std::memory_order_acquire) || instance < 0 || instance >= MAX_INSTANCES) {
        return TRUE;
    }
    // Before the first wrap only the numbers below the counter were handed
    // out; after it every number has been, and only the entry can tell.
    return !m_bInstancesWrapped.load(std::memory_order_relaxed) &&
           instance >= m_nNextObjectInstance.load(std::memory_order_relaxed);
}

BYTE CGameObjectArray::Check(LONG index) const {
    SHORT arrayIndex = GetIndex(index);
    SHORT instance = GetInstance(index);
    if (IsOutOfRange(arrayIndex, instance)) return BAD_INDEX;
    if (Entry(arrayIndex).m_objectInstance.load(SC) != instance) return BAD_INSTANCE;
    return SUCCESS;
}

LONG CGameObjectArray::GetInstancesSince(SHORT nFirst) const {
    if (nFirst < 0 || nFirst >= MAX_INSTANCES) return 0;
    return (GetNextObjectInstance() - nFirst + MAX_INSTANCES) % MAX_INSTANCES;
}

BOOL CGameObjectArray::OthersDeny(const CGameObjectArrayEntry& cEntry, BYTE threadNum) {
    for (BYTE i = 0; i < CGAMEOBJECTARRAYENTRY_MAXTHREADS; i++) {
        if (i != threadNum && cEntry.m_denyCounts[i].load(SC) != 0) return TRUE;
    }
    return FALSE;
}

BOOL CGameObjectArray::OthersShare(const CGameObjectArrayEntry& cEntry, BYTE threadNum) {
    for (BYTE i = 0; i < CGAMEOBJECTARRAYENTRY_MAXTHREADS; i++) {
        if (i != threadNum && cEntry.m_shareCounts[i].load(SC) != 0) return TRUE;
    }
    return FALSE;
}

void CGameObjectArray::WithdrawShare(CGameObjectArrayEntry& cEntry, BYTE threadNum) {
    BYTE nCount = cEntry.m_shareCounts[threadNum].load(SC);
    while (nCount != 0 && !cEntry.m_shareCounts[threadNum].compare_exchange_weak(nCount, nCount - 1, SC)) {
    }
}

BYTE CGameObjectArray::MarkEntry(CGameObjectArrayEntry& cEntry) {
    TK_ASSERT(cEntry.m_denyCounts[THREAD_ASYNCH].load(std::memory_order_relaxed) < 255);
    cEntry.m_denyCounts[THREAD_ASYNCH].fetch_add(1, SC);
    if (!OthersShare(cEntry, THREAD_ASYNCH)) return SUCCESS;
    cEntry.m_denyCounts[THREAD_ASYNCH].fetch_sub(1, SC);
    return SHARED;
}

// ---- Shared and exclusive access --------------------------------------------

BYTE CGameObjectArray::GetShare(LONG index, BYTE threadNum, CGameObject** ptr, DWORD /*dwTimeout*/) {
    TK_ASSERT(ptr != nullptr && threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    *ptr = nullptr;
    if (index == INVALID_INDEX) return BAD_INDEX;

    // Only the update thread changes the table or holds exclusive grants, so
    // its own reads need no count.
    if (threadNum == THREAD_ASYNCH) {
        BYTE nResult = Check(index);
        if (nResult == SUCCESS) *ptr = Entry(GetIndex(index)).m_pObject.load(std::memory_order_relaxed);
        return nResult;
    }

    BYTE nResult = Check(index);
    if (nResult != SUCCESS) return nResult;
    CGameObjectArrayEntry& cEntry = Entry(GetIndex(index));
    TK_ASSERT(cEntry.m_shareCounts[threadNum].load(std::memory_order_relaxed) < 255);
    // Announce first, then look: an update thread that marked the entry
    // before seeing this share is seen here.
    cEntry.m_shareCounts[threadNum].fetch_add(1, SC);
    if (OthersDeny(cEntry, threadNum)) {
        WithdrawShare(cEntry, threadNum);
        return DENIED;
    }
    // Deleted or replaced while this share was being announced.
    if (cEntry.m_objectInstance.load(SC) != GetInstance(index)) {
        WithdrawShare(cEntry, threadNum);
        return BAD_INSTANCE;
    }
    *ptr = cEntry.m_pObject.load(SC);
    return SUCCESS;
}

BYTE CGameObjectArray::GetShareWaiting(LONG index, BYTE threadNum, CGameObject** ptr) {
    BYTE nResult;
    do {
        nResult = GetShare(index, threadNum, ptr);
    } while (nResult == SHARED || nResult == DENIED);
    return nResult;
}

BYTE CGameObjectArray::Share(LONG index, CGameObject** ptr, BYTE nHow, BYTE threadNum) {
    TK_ASSERT(ptr != nullptr);
    const BOOL bWaitShared = (nHow & SHARE_WAIT) != 0;
    const BOOL bWaitDenied = bWaitShared || (nHow & SHARE_WAIT_DENIED) != 0;
    BYTE nResult;
    for (int nTry = 1;; nTry++) {
        nResult = GetShare(index, threadNum, ptr);
        if (!(nResult == DENIED && bWaitDenied) && !(nResult == SHARED && bWaitShared)) break;
        if ((nHow & SHARE_LIMITED) != 0 && nTry >= SHARE_TRIES) break;
        if ((nHow & SHARE_YIELD) != 0) Sleep(0);
    }
    if (nResult != SUCCESS) return nResult;
    if ((nHow & SHARE_CREATURE) != 0 && (*ptr)->GetObjectType() != CGameObject::TYPE_SPRITE) {
        ReleaseShare(index, threadNum);
        *ptr = nullptr;
        return NOT_CREATURE;
    }
    return SUCCESS;
}

CGameObject* CGameObjectArray::Share(LONG index, BYTE nHow, BYTE threadNum) {
    CGameObject* pObject = nullptr;
    Share(index, &pObject, nHow, threadNum);
    return pObject;
}

BYTE CGameObjectArray::GetShareForDrawing(LONG index, CGameObject** ptr) {
    const DWORD nStart = GetTickCount();
    BYTE nResult;
    do {
        nResult = GetShare(index, THREAD_SYNCH, ptr);
    } while ((nResult == SHARED || nResult == DENIED) && GetTickCount() - nStart < DRAWING_SHARE_WAIT_MS);
    return nResult;
}

BYTE CGameObjectArray::GetDenyWaiting(LONG index, BYTE threadNum, CGameObject** ptr) {
    BYTE nResult;
    do {
        nResult = GetDeny(index, threadNum, ptr);
    } while (nResult == SHARED || nResult == DENIED);
    return nResult;
}

BYTE CGameObjectArray::DeleteWaiting(LONG index, BYTE threadNum, CGameObject** ptr) {
    BYTE nResult;
    do {
        nResult = Delete(index, threadNum, ptr);
    } while (nResult == SHARED || nResult == DENIED);
    return nResult;
}

BYTE CGameObjectArray::GetDeny(LONG index, BYTE threadNum, CGameObject** ptr, DWORD /*dwTimeout*/) {
    TK_ASSERT(threadNum == THREAD_ASYNCH);
    TK_ASSERT(ptr != nullptr && threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    *ptr = nullptr;
    if (index == INVALID_INDEX) return BAD_INDEX;

    // Without the lock, as ReleaseDeny and the update thread's shares: the
    // table changes only on this thread, and the mark is this thread's own
    // count, which the sharers meet through the entry's atomics.
    BYTE nResult = Check(index);
    if (nResult != SUCCESS) return nResult;
    CGameObjectArrayEntry& cEntry = Entry(GetIndex(index));
    if (MarkEntry(cEntry) != SUCCESS) {
        // The caller retries at once; the pause lets the holder finish.
        SleepEx(1, FALSE);
        return SHARED;
    }
    // The mark stays as the grant.
    *ptr = cEntry.m_pObject.load(std::memory_order_relaxed);
    return SUCCESS;
}

BYTE CGameObjectArray::ReleaseShare(LONG index, BYTE threadNum, DWORD /*dwTimeout*/) {
    TK_ASSERT(threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    if (index == INVALID_INDEX) return BAD_INDEX;
    if (threadNum == THREAD_ASYNCH) return SUCCESS;

    SHORT arrayIndex = GetIndex(index);
    SHORT instance = GetInstance(index);
    if (IsOutOfRange(arrayIndex, instance)) return BAD_INDEX;
    CGameObjectArrayEntry& cEntry = Entry(arrayIndex);
    // A free entry is fine: the grant outlived the deletion. Another object
    // in the entry means the caller released a share it never had.
    SHORT nHeld = cEntry.m_objectInstance.load(SC);
    TK_ASSERT(nHeld == instance || nHeld == FREE);
    TK_ASSERT(cEntry.m_shareCounts[threadNum].load(std::memory_order_relaxed) > 0);
    cEntry.m_shareCounts[threadNum].fetch_sub(1, SC);
    return SUCCESS;
}

BYTE CGameObjectArray::ReleaseDeny(LONG index, BYTE threadNum, DWORD /*dwTimeout*/) {
    TK_ASSERT(threadNum == THREAD_ASYNCH);
    TK_ASSERT(threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    if (index == INVALID_INDEX) return BAD_INDEX;

    // Only the update thread writes the table and its own deny counts.
    SHORT arrayIndex = GetIndex(index);
    SHORT instance = GetInstance(index);
    if (IsOutOfRange(arrayIndex, instance)) return BAD_INDEX;
    CGameObjectArrayEntry& cEntry = Entry(arrayIndex);
    SHORT nHeld = cEntry.m_objectInstance.load(std::memory_order_relaxed);
    if (nHeld != instance && nHeld != FREE) return BAD_INSTANCE;
    TK_ASSERT(cEntry.m_denyCounts[threadNum].load(std::memory_order_relaxed) > 0);
    cEntry.m_denyCounts[threadNum].fetch_sub(1, SC);
    return SUCCESS;
}

// ---- Registration -----------------------------------------------------------

SHORT CGameObjectArray::NextFreeInstance() {
    // The table never holds MAX_INSTANCES objects, so a free number exists.
    SHORT nNext = m_nNextObjectInstance.load(std::memory_order_relaxed);
    while (m_pInstanceEntries[nNext] != -1) {
        nNext++;
        if (nNext >= MAX_INSTANCES) {
            nNext = 0;
            m_bInstancesWrapped.store(TRUE, std::memory_order_relaxed);
        }
    }
    m_nNextObjectInstance.store(nNext, std::memory_order_relaxed);
    return nNext;
}

SHORT CGameObjectArray::TakeFreeEntry() {
    // An entry that still counts a grant of the object deleted from it is
    // passed over: the grant's release must find the entry free, not
    // count against the next object.
    SHORT nPrevious = -1;
    for (SHORT nEntry = m_nFreeListHead; nEntry != -1; nEntry = Entry(nEntry).m_nNextFree) {
        if (!Entry(nEntry).HasCounts()) {
            if (nPrevious == -1) {
                m_nFreeListHead = Entry(nEntry).m_nNextFree;
            } else {
                Entry(nPrevious).m_nNextFree = Entry(nEntry).m_nNextFree;
            }
            Entry(nEntry).m_nNextFree = -1;
            return nEntry;
        }
        nPrevious = nEntry;
    }
    return -1;
}

BOOL CGameObjectArray::Grow() {
    LONG nNewSize = static_cast<LONG>(m_nArraySize) + m_nArrayGrowSize;
    // Indexes fit in 15 bits, and the table must stay below the number of
    // instance numbers.
    if (nNewSize >= MAX_INSTANCES) return FALSE;
    if (!Reserve(nNewSize)) return FALSE;
    m_nArraySize = static_cast<SHORT>(nNewSize);
    return TRUE;
}

void CGameObjectArray::Stamp(CGameObject* ptr, LONG id) {
    CAIObjectType cType(*ptr->GetAIType());
    cType.m_nInstance = id;
    ptr->SetAIType(cType, 0);
}

BYTE CGameObjectArray::Add(LONG* index, CGameObject* ptr, DWORD dwTimeout) {
    TK_ASSERT(index != nullptr && ptr != nullptr);
    CSingleLock cLock(this);
    if (!cLock.Lock(dwTimeout)) return LOCK_FAILED;

    SHORT nEntry = TakeFreeEntry();
    BOOL bNewEntry = FALSE;
    if (nEntry == -1) {
        if (GetArrayMax() + 1 >= m_nArraySize && !Grow()) return FULL;
        nEntry = static_cast<SHORT>(GetArrayMax() + 1);
        bNewEntry = TRUE;
    }
    SHORT instance = NextFreeInstance();
    LONG id = (static_cast<LONG>(nEntry) << 16) | instance;
    *index = id;
    CGameObjectArrayEntry& cEntry = Entry(nEntry);
    cEntry.m_pObject.store(ptr, SC);
    cEntry.m_objectInstance.store(instance, SC);
    // The entry is complete before a sharer can find its index in range.
    if (bNewEntry) m_nArrayMax.store(nEntry, std::memory_order_release);
    m_pInstanceEntries[instance] = nEntry;
    SHORT nNext = static_cast<SHORT>(instance + 1);
    if (nNext >= MAX_INSTANCES) {
        nNext = 0;
        m_bInstancesWrapped.store(TRUE, std::memory_order_relaxed);
    }
    m_nNextObjectInstance.store(nNext, std::memory_order_relaxed);

    Stamp(ptr, id);
    AnnounceAdd(id, ptr);
    return SUCCESS;
}

void CGameObjectArray::AnnounceAdd(LONG id, CGameObject* ptr) {
    if (m_pRemoteObjectArray == nullptr || !SessionOpen()) return;
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CKestraMessage* pMessage = MessageLayer();

    if (pGame->m_bInLoadArea) {
        // Objects built while an area loads for another player belong to the
        // area's owner until the host takes them over.
        m_pRemoteObjectArray->AddLocal(pGame->m_nLoadAreaPlayerId, id, id);
        ptr->m_remotePlayerID = pGame->m_nLoadAreaPlayerId;
        ptr->m_remoteObjectID = id;
        // The first instance of the load, not the lowest: after the counter
        // wraps the load's numbers continue from 0.
        if (pGame->m_nLoadAreaFirstInstance == 0xFFFFFFFFu) {
            pGame->m_nLoadAreaFirstInstance = static_cast<DWORD>(GetInstance(id));
        }
    } else if (pGame->m_bInLoadGame) {
        m_pRemoteObjectArray->AddLocal(0, id, id);
        ptr->m_remotePlayerID = 0;
        ptr->m_remoteObjectID = id;
    } else if (!pMessage->m_bBuildingObject) {
        LONG nLocalPlayer = static_cast<LONG>(Network()->m_idLocalPlayer.load());
        m_pRemoteObjectArray->AddLocal(nLocalPlayer, id, id);
        ptr->m_remotePlayerID = nLocalPlayer;
        ptr->m_remoteObjectID = id;
        if (ptr->GetObjectType() == CGameObject::TYPE_CONTAINER) {
            BYTE* pData = nullptr;
            DWORD nSize = 0;
            if (static_cast<CGameContainer*>(ptr)->MarshalForMessage(&pData, &nSize)) {
                pMessage->SendObjectAdd(id, CGameObject::TYPE_CONTAINER, pData, nSize);
            }
            delete[] pData;
        }
    }
}

BYTE CGameObjectArray::Delete(LONG index, BYTE threadNum, CGameObject** ptr, DWORD dwTimeout) {
    TK_ASSERT(threadNum == THREAD_ASYNCH);
    TK_ASSERT(threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    if (index == INVALID_INDEX) return BAD_INDEX;
    if (ptr != nullptr) *ptr = nullptr;

    CSingleLock cLock(this);
    if (!cLock.Lock(dwTimeout)) return LOCK_FAILED;
    BYTE nResult = Check(index);
    if (nResult != SUCCESS) return nResult;
    SHORT arrayIndex = GetIndex(index);
    CGameObjectArrayEntry& cEntry = Entry(arrayIndex);
    if (MarkEntry(cEntry) != SUCCESS) {
        cLock.Unlock();
        SleepEx(1, FALSE);
        return SHARED;
    }

    if (m_pRemoteObjectArray != nullptr && SessionOpen() && !MessageLayer()->m_bRemovingObject) {
        MessageLayer()->SendObjectDelete(index);
    }

    if (ptr != nullptr) *ptr = cEntry.m_pObject.load(std::memory_order_relaxed);
    m_pInstanceEntries[cEntry.m_objectInstance.load(std::memory_order_relaxed)] = -1;
    // Freed before the mark goes: a sharer that missed the mark finds the
    // entry free.
    cEntry.m_objectInstance.store(FREE, SC);
    cEntry.m_pObject.store(nullptr, SC);
    // The counts stay: a grant the update thread took before the deletion
    // is still given back on this entry, which is out of use till it is.
    cEntry.m_denyCounts[THREAD_ASYNCH].fetch_sub(1, SC);
    cEntry.m_nNextFree = m_nFreeListHead;
    m_nFreeListHead = arrayIndex;

    if (m_pRemoteObjectArray != nullptr) m_pRemoteObjectArray->RemoveLocal(index);
    return SUCCESS;
}

BYTE CGameObjectArray::Substitute(LONG index, BYTE threadNum, CGameObject* ptr, DWORD dwTimeout) {
    TK_ASSERT(threadNum == THREAD_ASYNCH);
    TK_ASSERT(threadNum < CGAMEOBJECTARRAYENTRY_MAXTHREADS);
    TK_ASSERT(ptr != nullptr);
    if (index == INVALID_INDEX) return BAD_INDEX;

    CGameObject* pOld = nullptr;
    {
        CSingleLock cLock(this);
        if (!cLock.Lock(dwTimeout)) return LOCK_FAILED;
        BYTE nResult = Check(index);
        if (nResult != SUCCESS) return nResult;
        CGameObjectArrayEntry& cEntry = Entry(GetIndex(index));
        // The update thread may not replace an object it holds.
        TK_ASSERT_MSG(cEntry.m_denyCounts[threadNum].load(std::memory_order_relaxed) == 0, "FALSE");
        BYTE nRefusal = SUCCESS;
        if (OthersDeny(cEntry, threadNum)) {
            nRefusal = DENIED;
        } else if (MarkEntry(cEntry) != SUCCESS) {
            nRefusal = SHARED;
        }
        if (nRefusal != SUCCESS) {
            cLock.Unlock();
            SleepEx(1, FALSE);
            return nRefusal;
        }
        pOld = cEntry.m_pObject.exchange(ptr, SC);
        Stamp(ptr, index);
        cEntry.m_denyCounts[THREAD_ASYNCH].fetch_sub(1, SC);
    }
    // Outside the lock: the old object's destructor takes its area's locks,
    // which come before the registry's.
    delete pOld;
    return SUCCESS;
}

void CGameObjectArray::Clean() {
    std::vector<CGameObject*> aObjects;
    {
        CSingleLock cLock(this);
        TK_ASSERT_MSG(cLock.Lock(INFINITE), "FALSE");
        for (SHORT i = GetArrayMax(); i >= 0; i--) {
            CGameObjectArrayEntry& cEntry = Entry(i);
            SHORT nInstance = cEntry.m_objectInstance.load(std::memory_order_relaxed);
            if (nInstance != FREE) {
                aObjects.push_back(cEntry.m_pObject.load(std::memory_order_relaxed));
                m_pInstanceEntries[nInstance] = -1;
            }
            cEntry.Reset();
            m_nArrayMax.store(static_cast<SHORT>(i - 1), std::memory_order_release);
        }
        m_nFreeListHead = -1;
        m_nNextObjectInstance.store(0, std::memory_order_relaxed);
        m_bInstancesWrapped.store(FALSE, std::memory_order_relaxed);
        if (m_pRemoteObjectArray != nullptr) m_pRemoteObjectArray->Clear();
    }
    // Destroyed in the order the table was walked, after the lock is left:
    // a destructor may reach its area's locks or ask the (now empty)
    // registry about ids it held.
    for (CGameObject* pObject : aObjects) delete pObject;
}

BOOL CGameObjectArray::CanPartyRest() {
    // Two bits of a creature's derived state word hold back the rest of the
    // party, wherever the creature stands.
    constexpr DWORD STATE_HOLDS_REST_A = 0x1000000;
    constexpr DWORD STATE_HOLDS_REST_B = 0x2000000;
    CSingleLock cLock(this);
    TK_ASSERT_MSG(cLock.Lock(INFINITE), "FALSE");
    for (SHORT i = 0; i <= GetArrayMax(); i++) {
        const CGameObjectArrayEntry& cEntry = Entry(i);
        if (cEntry.m_objectInstance.load(std::memory_order_relaxed) == FREE) continue;
        CGameObject* pObject = cEntry.m_pObject.load(std::memory_order_acquire);
        if (pObject == nullptr || pObject->GetObjectType() != CGameObject::TYPE_SPRITE) continue;
        const DWORD dwState = static_cast<const CGameSprite*>(pObject)->m_derivedStats.m_generalState;
        if ((dwState & STATE_HOLDS_REST_A) != 0) return FALSE;
        if ((dwState & STATE_HOLDS_REST_B) != 0) return FALSE;
    }
    return TRUE;
}

LONG CGameObjectArray::FindIdByInstance(SHORT instance) {
    CSingleLock cLock(this);
    TK_ASSERT_MSG(cLock.Lock(INFINITE), "FALSE");
    if (instance < 0 || instance >= MAX_INSTANCES) return INVALID_INDEX;
    SHORT nEntry = m_pInstanceEntries[instance];
    if (nEntry == -1) return INVALID_INDEX;
    return (static_cast<LONG>(nEntry) << 16) | instance;
}
