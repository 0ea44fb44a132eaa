// The object registry: every game object lives under an id, and every thread
// reaches it only through here, asking for shared or exclusive access under
// its own registry thread number. Nothing keeps an object pointer across
// ticks; code keeps ids.
//
// An id holds the entry index in bits 16..30 and the instance number in bits
// 0..15. Instance numbers come from one counter for the whole registry and
// every live object has its own, so an instance number alone names one
// object. The counter wraps after 32,766, stepping over numbers still in use.
//
// Contract for callers: repeat a call while it answers SHARED or DENIED; act
// only on SUCCESS; BAD_INDEX and BAD_INSTANCE mean the object is gone. Pair
// every granted GetShare with ReleaseShare and every granted GetDeny with
// ReleaseDeny, with the same id and thread. Only THREAD_ASYNCH may take
// exclusive access, add, delete, substitute or clean.
//
// Threads: the update thread (THREAD_ASYNCH) changes the table and is the
// only one that does, under the registry's lock; its shares are neither
// locked nor counted, and its exclusive grants are its marks in the entry,
// taken and given back without the lock. The main (THREAD_SYNCH) and path-search
// (THREAD_SEARCH) threads count their shares without the lock: a sharer
// first announces its share in the entry and then looks for an exclusive
// grant, while the update thread first marks the entry (its deny count) and
// then looks for shares, so that one of the two always sees the other and
// backs off with SHARED or DENIED. Entries live in fixed blocks that never
// move, so a sharer may index them while the table grows. Lock order: a
// screen's UI manager lock and an area's locks are taken before this one; nothing that takes an area lock
// runs while it is held, so objects replaced or cleaned are destroyed after
// the lock is left.
#pragma once

#include <atomic>
#include <memory>

#include "WinSync.h"
#include "WinTypes.h"

class CGameObject;
class CGameRemoteObjectArray;

#define CGAMEOBJECTARRAYENTRY_MAXTHREADS 3

// One slot of the table; kept in memory only. Everything another thread
// reads is atomic.
class CGameObjectArrayEntry {
public:
    CGameObjectArrayEntry();
    CGameObjectArrayEntry(const CGameObjectArrayEntry&) = delete;
    CGameObjectArrayEntry& operator=(const CGameObjectArrayEntry&) = delete;

    // Free, with no counts; the update thread under the lock.
    void Reset();
    // Whether any thread holds a grant counted in this entry.
    BOOL HasCounts() const;

    // Grants held, one count per registry thread.
    std::atomic<BYTE> m_shareCounts[CGAMEOBJECTARRAYENTRY_MAXTHREADS];
    std::atomic<BYTE> m_denyCounts[CGAMEOBJECTARRAYENTRY_MAXTHREADS];
    // Instance number of the object in the entry; -1 when the entry is free.
    std::atomic<SHORT> m_objectInstance;
    // The object; null in a free entry.
    std::atomic<CGameObject*> m_pObject;
    // In a free entry, the next free entry; -1 ends the free list. The
    // update thread's own.
    SHORT m_nNextFree;
};

class CGameObjectArray : public CCriticalSection {
public:
    // Registry thread numbers.
    static constexpr BYTE THREAD_ASYNCH = 0;
    static constexpr BYTE THREAD_SYNCH = 1;
    static constexpr BYTE THREAD_SEARCH = 2;

    // Result codes.
    static constexpr BYTE SUCCESS = 0;
    static constexpr BYTE LOCK_FAILED = 1;
    static constexpr BYTE BAD_INSTANCE = 2;
    static constexpr BYTE BAD_INDEX = 3;
    static constexpr BYTE SHARED = 4;
    static constexpr BYTE DENIED = 5;
    static constexpr BYTE FULL = 6;
    // Share's answer under SHARE_CREATURE for an object that is no creature.
    static constexpr BYTE NOT_CREATURE = 7;

    // No object.
    static constexpr LONG INVALID_INDEX = -1;
    // Instance numbers run from 0 to MAX_INSTANCES - 1, and the table never
    // holds as many entries, so a free number always exists.
    static constexpr LONG MAX_INSTANCES = 0x7FFF;
    // Entries are allocated in blocks of this many.
    static constexpr LONG BLOCK_SIZE = 256;
    static constexpr LONG MAX_BLOCKS = (MAX_INSTANCES + BLOCK_SIZE - 1) / BLOCK_SIZE;

    // The index and the instance number of an id.
    static SHORT GetIndex(LONG id) { return static_cast<SHORT>((id >> 16) & 0x7FFF); }
    static SHORT GetInstance(LONG id) { return static_cast<SHORT>(id & 0xFFFF); }

    // arrayStartSize entries now, arrayGrowSize more whenever the table is
    // full. When the first allocation fails the table starts empty.
    CGameObjectArray(SHORT arrayStartSize, SHORT arrayGrowSize);
    // Destroys every object still registered.
    ~CGameObjectArray() override;
    CGameObjectArray(const CGameObjectArray&) = delete;
    CGameObjectArray& operator=(const CGameObjectArray&) = delete;

    // The multiplayer control map kept up to date as objects come and go;
    // null (the default) for a registry that no session uses.
    void SetRemoteObjectArray(CGameRemoteObjectArray* pRemoteObjectArray) { m_pRemoteObjectArray = pRemoteObjectArray; }

    // Shared access: *ptr receives the object on SUCCESS, null otherwise.
    BYTE GetShare(LONG index, BYTE threadNum, CGameObject** ptr, DWORD dwTimeout = INFINITE);
    // Exclusive access, THREAD_ASYNCH only. SHARED after a 1 ms pause while
    // another thread holds a share.
    BYTE GetDeny(LONG index, BYTE threadNum, CGameObject** ptr, DWORD dwTimeout = INFINITE);
    // The same, asked again while another holder has the object the other
    // way (SHARED or DENIED); any other answer is final.
    BYTE GetShareWaiting(LONG index, BYTE threadNum, CGameObject** ptr);
    BYTE GetDenyWaiting(LONG index, BYTE threadNum, CGameObject** ptr);
    BYTE DeleteWaiting(LONG index, BYTE threadNum, CGameObject** ptr);
    // How Share asks, flags or'd together; every call names its own. The
    // tries: SHARE_ONCE asks once; SHARE_WAIT asks again while another
    // holder has the object the other way (SHARED or DENIED);
    // SHARE_WAIT_DENIED asks again only while DENIED, for the update pass
    // over an area's lists, which never waits out a share; SHARE_LIMITED
    // ends either wait after SHARE_TRIES tries, for the path-search thread,
    // which gives up on an object the update thread keeps; SHARE_YIELD gives
    // up the processor between tries. SHARE_CREATURE takes only a creature
    // and gives anything else straight back (NOT_CREATURE).
    static constexpr BYTE SHARE_ONCE = 0x00;
    static constexpr BYTE SHARE_WAIT = 0x01;
    static constexpr BYTE SHARE_CREATURE = 0x02;
    static constexpr BYTE SHARE_WAIT_DENIED = 0x04;
    static constexpr BYTE SHARE_LIMITED = 0x08;
    static constexpr BYTE SHARE_YIELD = 0x10;
    static constexpr int SHARE_TRIES = 256;
    // The object with shared access on registry thread threadNum as nHow
    // asks; null for INVALID_INDEX and whenever it cannot be had. Each object
    // had is given back with ReleaseShare.
    CGameObject* Share(LONG index, BYTE nHow = SHARE_WAIT, BYTE threadNum = THREAD_ASYNCH);
    // The same with the registry's last answer, for callers that tell a
    // refusal from a departure; *ptr is null unless SUCCESS.
    BYTE Share(LONG index, CGameObject** ptr, BYTE nHow = SHARE_WAIT, BYTE threadNum = THREAD_ASYNCH);
    // A share for the drawing of a frame (THREAD_SYNCH), asked again as
    // GetShareWaiting does for DRAWING_SHARE_WAIT_MS at most, then given up
    // (SHARED or DENIED): the update thread may hold the object while it
    // waits for a lock the frame holds (the screen's, to switch screens; the
    // panels', to show a message), and would wait for ever.
    BYTE GetShareForDrawing(LONG index, CGameObject** ptr);
    static constexpr DWORD DRAWING_SHARE_WAIT_MS = 200;
    // End one grant. A grant that outlived its object's deletion may still
    // be given back on the freed entry.
    BYTE ReleaseShare(LONG index, BYTE threadNum, DWORD dwTimeout = INFINITE);
    BYTE ReleaseDeny(LONG index, BYTE threadNum, DWORD dwTimeout = INFINITE);

    // Registers an object, stamps its specifier with the new id and writes
    // the id through *index. FULL (the id unchanged) when the table may not
    // grow further or memory runs out.
    BYTE Add(LONG* index, CGameObject* ptr, DWORD dwTimeout = INFINITE);
    // Unregisters an id (THREAD_ASYNCH only); the object is handed out
    // through ptr when given and the caller destroys it. SHARED after a 1 ms
    // pause while another thread holds a share.
    BYTE Delete(LONG index, BYTE threadNum, CGameObject** ptr, DWORD dwTimeout = INFINITE);
    // Puts another object under an existing id and destroys the old one
    // (THREAD_ASYNCH only; the caller may hold no grant on the id).
    BYTE Substitute(LONG index, BYTE threadNum, CGameObject* ptr, DWORD dwTimeout = INFINITE);
    // Destroys every object and starts ids again at index 0, instance 0.
    void Clean();
    // The id of the live object with that instance number, else INVALID_INDEX.
    LONG FindIdByInstance(SHORT instance);
    // FALSE when a registered creature's derived state holds back the
    // party's rest; the walk is made under the registry's lock.
    BOOL CanPartyRest();

    // The instance number the next registration will try first, and whether
    // the counter has wrapped since the last Clean (every number has been
    // handed out once). Update thread, or under the lock.
    SHORT GetNextObjectInstance() const { return m_nNextObjectInstance.load(std::memory_order_relaxed); }
    BOOL HasInstancesWrapped() const { return m_bInstancesWrapped.load(std::memory_order_relaxed); }
    // How many instance numbers lie from nFirst up to the counter, counted
    // in the order the counter runs (around the wrap); 0 for a number out of
    // range. The walk over an area load's objects covers them.
    LONG GetInstancesSince(SHORT nFirst) const;

    // The table, for tests and benchmarks that read it on the update thread.
    SHORT GetArraySize() const { return m_nArraySize; }
    SHORT GetArrayMax() const { return m_nArrayMax.load(std::memory_order_relaxed); }
    SHORT GetFreeListHead() const { return m_nFreeListHead; }
    const CGameObjectArrayEntry* GetEntry(SHORT nIndex) const {
        return nIndex >= 0 && nIndex <= GetArrayMax() ? &Entry(nIndex) : nullptr;
    }

private:
    CGameObjectArrayEntry& Entry(SHORT nIndex) const {
        return m_apBlocks[nIndex / BLOCK_SIZE].load(std::memory_order_acquire)[nIndex % BLOCK_SIZE];
    }
    // Gives back a share announced and then refused; never below zero, for
    // a Clean may have reset the count meanwhile.
    static void WithdrawShare(CGameObjectArrayEntry& cEntry, BYTE threadNum);
    // The update thread's mark: its deny count raised, then the other
    // threads' shares looked at. SHARED (the mark taken back) when one is
    // held.
    BYTE MarkEntry(CGameObjectArrayEntry& cEntry);
    // Whether another thread than threadNum holds a grant of the kind.
    static BOOL OthersDeny(const CGameObjectArrayEntry& cEntry, BYTE threadNum);
    static BOOL OthersShare(const CGameObjectArrayEntry& cEntry, BYTE threadNum);
    // The validity test: BAD_INDEX for an id outside what was handed out,
    // BAD_INSTANCE for an entry that holds another instance or none,
    // SUCCESS for the live object.
    BYTE Check(LONG index) const;
    BOOL IsOutOfRange(SHORT arrayIndex, SHORT instance) const;
    // The instance number for a new object: the counter, stepped past the
    // numbers live objects hold.
    SHORT NextFreeInstance();
    // Takes a free entry whose counts are all zero, the one freed last first;
    // -1 when there is none.
    SHORT TakeFreeEntry();
    // Room for nNewSize entries; FALSE when memory runs out.
    BOOL Reserve(LONG nNewSize);
    BOOL Grow();
    void Stamp(CGameObject* ptr, LONG id);
    void AnnounceAdd(LONG id, CGameObject* ptr);

    // The entry table in blocks; a block, once there, stays until the
    // registry is destroyed.
    std::atomic<CGameObjectArrayEntry*> m_apBlocks[MAX_BLOCKS];
    SHORT m_nArraySize;
    SHORT m_nArrayGrowSize;
    std::atomic<SHORT> m_nArrayMax;
    std::atomic<SHORT> m_nNextObjectInstance;
    SHORT m_nFreeListHead;
    std::atomic<BOOL> m_bInstancesWrapped;
    // Entry index of each live instance number; -1 for a number not in use.
    std::unique_ptr<SHORT[]> m_pInstanceEntries;
    CGameRemoteObjectArray* m_pRemoteObjectArray;
};
