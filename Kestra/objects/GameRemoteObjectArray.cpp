/*
 * Maps a pair of player id and that player's object id to the id the object has on this machine.
 * The pairs hang in linked lists, one per bucket, and the bucket is taken from the upper half of
 * the object id. Add and AddLocal enter pairs, Find resolves them, and RemoveLocal drops them when
 * given the local id. ChangeControl adds a pair for the new controller, lets Announce write the
 * new ids into the object, and on the host queues a record of the change. That queue has its own
 * lock, separate from the buckets.
 */
#include "objects/GameRemoteObjectArray.h"

#include <new>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageAuthority.h"
#include "messages/MessageSprite.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"

namespace {

// Takes bits 16 to 30, so 0x00030005 lands in bucket 3 and ids differing only in their low 16 bits
// share a list. The mask drops the sign bit, which keeps the index between 0 and 32767 even for a
// negative id: -1 gives 32767.
LONG BucketOf(LONG remoteObjectID) { return (remoteObjectID >> 16) & 0x7FFF; }

LONG LocalPlayerId() {
    return g_pKestraTalvik != nullptr ? static_cast<LONG>(Network()->m_idLocalPlayer.load()) : 0;
}

}  // namespace

// A count of zero or less becomes 1, so there is at least one bucket. Until m_pObjectArray is set,
// pairs can be stored and found, but Announce and ForceCreatureUpdate do nothing.
CGameRemoteObjectArray::CGameRemoteObjectArray(SHORT nBuckets)
    : m_pBuckets(nullptr),
      m_nBuckets(nBuckets > 0 ? nBuckets : 1),
      m_nControlsChanged(0),
      m_pControlsChanged(nullptr),
      m_pControlsChangedTail(nullptr),
      m_nControlsAreaChanged(0),
      m_pObjectArray(nullptr) {
    m_pBuckets = new (std::nothrow) CGameRemoteObjectListEntry*[m_nBuckets];
    TK_ASSERT_MSG(m_pBuckets != nullptr, "FALSE");
    for (LONG i = 0; i < m_nBuckets; i++) m_pBuckets[i] = nullptr;
    for (int i = 0; i < MAX_AREAS_CHANGED; i++) {
        m_pControlsAreaChangedOwner[i] = 0;
        m_pControlsAreaChangedFirstObject[i] = -1;
    }
}

CGameRemoteObjectArray::~CGameRemoteObjectArray() {
    // The nodes must go first, since they can be reached only through the bucket array freed next.
    Clear();
    delete[] m_pBuckets;
}

// Grows to just past the wanted index: with 4 buckets, a request for bucket 9 makes 10. The bucket
// depends on the id alone and not on the count, so whole lists move over unchanged and nothing is
// rehashed. If the allocation fails, the old array stays in place.
BOOL CGameRemoteObjectArray::GrowBuckets(LONG nBucket) {
    LONG nNewCount = nBucket + 1;
    CGameRemoteObjectListEntry** pNew = new (std::nothrow) CGameRemoteObjectListEntry*[nNewCount];
    if (pNew == nullptr) return FALSE;
    for (LONG i = 0; i < nNewCount; i++) pNew[i] = i < m_nBuckets ? m_pBuckets[i] : nullptr;
    delete[] m_pBuckets;
    m_pBuckets = pNew;
    m_nBuckets = nNewCount;
    return TRUE;
}

// Returns TRUE only when a new pair was stored. A pair already present gives FALSE, even if it
// leads to the same object and is announced again.
BOOL CGameRemoteObjectArray::Add(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID, BYTE bAnnounce) {
    LONG nBucket = BucketOf(remoteObjectID);
    if (nBucket >= m_nBuckets && !GrowBuckets(nBucket)) {
        AssertionFailed(__LINE__, __FILE__, "FALSE", "CGameRemoteObjectArray::Add: new failed in expanding array.");
    }

    LONG tempObjectID;
    if (Find(remotePlayerID, remoteObjectID, &tempObjectID)) {
        if (tempObjectID != localObjectID) {
            // A pair that already leads to another object can come from a
            // peer's control change; the first mapping stands.
            PlatformLog("Object map: pair (%d, %d) already maps to %d, not %d; kept", remotePlayerID, remoteObjectID,
                        tempObjectID, localObjectID);
        } else if (bAnnounce == 1) {
            // The host maps every object under its own id when it registers
            // it, so control that passes to the host finds its pair there
            // already; the object must still learn its new controller.
            Announce(remotePlayerID, remoteObjectID, localObjectID);
        }
        return FALSE;
    }

    CGameRemoteObjectListEntry* pNode = new (std::nothrow) CGameRemoteObjectListEntry;
    if (pNode == nullptr) AssertionFailed(__LINE__, __FILE__, "FALSE", "CGameRemoteObjectArray::Add: new failed.");
    pNode->m_remotePlayerID = remotePlayerID;
    pNode->m_remoteObjectID = remoteObjectID;
    pNode->m_localObjectID = localObjectID;
    // New nodes go to the front; order does not matter, because the check above keeps each pair
    // unique.
    pNode->m_pNext = m_pBuckets[nBucket];
    m_pBuckets[nBucket] = pNode;

    if (bAnnounce == 1) Announce(remotePlayerID, remoteObjectID, localObjectID);
    return TRUE;
}

void CGameRemoteObjectArray::Announce(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID) {
    if (m_pObjectArray == nullptr) return;
    CGameObject* pObject = nullptr;
    // The object is held from here until ReleaseDeny below, so its new ids and the posted update
    // belong to one hold.
    const BYTE nResult = m_pObjectArray->GetDenyWaiting(localObjectID, CGameObjectArray::THREAD_ASYNCH, &pObject);
    // Mappings leave with their objects, so a mapped id names a live one.
    TK_ASSERT_MSG(nResult == CGameObjectArray::SUCCESS, "FALSE");
    // The new ids are written before PostWholeState asks whether the creature is controlled here.
    pObject->m_remoteObjectID = remoteObjectID;
    pObject->m_remotePlayerID = remotePlayerID;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        pSprite->m_syncState.Reset(TRUE);
        PostWholeState(pSprite, localObjectID);
    }
    m_pObjectArray->ReleaseDeny(localObjectID, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

void CGameRemoteObjectArray::ForceCreatureUpdate(LONG localObjectID) {
    if (m_pObjectArray == nullptr) return;
    CGameObject* pObject = nullptr;
    // The object may have gone since its control changed.
    if (m_pObjectArray->GetDenyWaiting(localObjectID, CGameObjectArray::THREAD_ASYNCH, &pObject) !=
        CGameObjectArray::SUCCESS) {
        // Nothing was acquired on this path, so there is nothing to release.
        return;
    }
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pObject);
        // Unlike Announce, this leaves the sync record of a creature controlled elsewhere
        // untouched.
        if (pSprite->IsControlledHere()) {
            pSprite->m_syncState.Reset(TRUE);
            PostWholeState(pSprite, localObjectID);
        }
    }
    m_pObjectArray->ReleaseDeny(localObjectID, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

// Only the controller speaks for a creature: elsewhere the reset record
// waits until control comes here.
void CGameRemoteObjectArray::PostWholeState(CGameSprite* pSprite, LONG localObjectID) {
    // Both callers still hold the object while the message is built from pSprite.
    if (g_pKestraTalvik != nullptr && pSprite->IsControlledHere()) {
        g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(pSprite, localObjectID, localObjectID),
                                                      0);
    }
}

BOOL CGameRemoteObjectArray::AddLocal(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID) {
    Add(remotePlayerID, remoteObjectID, localObjectID, 0);
    // The host also enters the object under its own player id, with the local id on both sides.
    // One object can thus have several pairs. The results of both calls are ignored, so existing
    // pairs do no harm.
    if (Hosting()) Add(LocalPlayerId(), localObjectID, localObjectID, 0);
    return TRUE;
}

// On failure *localObjectID is left unwritten, so callers must test the result first. Passing null
// merely asks whether the pair exists.
BOOL CGameRemoteObjectArray::Find(LONG remotePlayerID, LONG remoteObjectID, LONG* localObjectID) const {
    LONG nBucket = BucketOf(remoteObjectID);
    // An index beyond the array means that no such id was ever added, since Add grows the array
    // first.
    if (nBucket >= m_nBuckets) return FALSE;
    for (const CGameRemoteObjectListEntry* p = m_pBuckets[nBucket]; p != nullptr; p = p->m_pNext) {
        if (p->m_remotePlayerID == remotePlayerID && p->m_remoteObjectID == remoteObjectID) {
            if (localObjectID != nullptr) *localObjectID = p->m_localObjectID;
            return TRUE;
        }
    }
    return FALSE;
}

void CGameRemoteObjectArray::RemoveLocal(LONG localObjectID) {
    // The local id does not tell which buckets hold its pairs, as those are chosen by remote id,
    // so all of them are searched.
    for (LONG i = 0; i < m_nBuckets; i++) {
        // ppLink points at the link leading to the current node, so the head of a list is unlinked
        // like any other node. After a removal it stays put, because the link already leads to the
        // next node, which may match too.
        CGameRemoteObjectListEntry** ppLink = &m_pBuckets[i];
        while (*ppLink != nullptr) {
            CGameRemoteObjectListEntry* pNode = *ppLink;
            if (pNode->m_localObjectID == localObjectID) {
                *ppLink = pNode->m_pNext;
                delete pNode;
            } else {
                ppLink = &pNode->m_pNext;
            }
        }
    }
}

// The old pair stays in the map beside the new one, so ids sent under the former controller still
// resolve. FALSE means either that the old pair is unknown, and nothing happens, or that the new
// pair already existed, in which case the change is still noted and queued.
BOOL CGameRemoteObjectArray::ChangeControl(LONG oldRemotePlayerID, LONG oldRemoteObjectID, LONG newRemotePlayerID,
                                           LONG newRemoteObjectID, BYTE bLocal) {
    LONG localObjectID;
    if (!Find(oldRemotePlayerID, oldRemoteObjectID, &localObjectID)) return FALSE;
    BOOL bResult = bLocal == 1 ? Add(LocalPlayerId(), localObjectID, localObjectID, 1)
                               : Add(newRemotePlayerID, newRemoteObjectID, localObjectID, 1);
    // Orders the former controller gave while it held the object may still
    // be on their way. Control that passes to the host finds its pair
    // already mapped, so the note does not wait on a new pair.
    if (oldRemotePlayerID != (bLocal == 1 ? LocalPlayerId() : newRemotePlayerID)) {
        // Skipped when the controller stays the same: from player 5 to 7 is noted, from 5 to 5 is
        // not.
        CMessageAuthority::NoteControlPassed(localObjectID, static_cast<DWORD>(oldRemotePlayerID));
    }
    if (Hosting()) {
        CSingleLock cLock(&m_cControlsLock, TRUE);
        CGameRemoteObjectControlChange* pChange = new CGameRemoteObjectControlChange;
        // The ids are stored as passed in, even when bLocal is 1 and the map used the local
        // player's pair instead.
        pChange->m_oldRemotePlayerID = oldRemotePlayerID;
        pChange->m_oldRemoteObjectID = oldRemoteObjectID;
        pChange->m_newRemotePlayerID = newRemotePlayerID;
        pChange->m_newRemoteObjectID = newRemoteObjectID;
        pChange->m_bLocal = bLocal;
        pChange->m_localObjectID = localObjectID;
        pChange->m_pNext = nullptr;
        // Appending at the tail keeps the changes in the order they happened; an empty queue has a
        // null tail, and the record becomes its head.
        if (m_pControlsChangedTail != nullptr) {
            m_pControlsChangedTail->m_pNext = pChange;
        } else {
            m_pControlsChanged = pChange;
        }
        m_pControlsChangedTail = pChange;
        m_nControlsChanged++;
    }
    return bResult;
}

std::vector<CGameRemoteObjectListEntry> CGameRemoteObjectArray::CollectPlayer(LONG remotePlayerID) const {
    std::vector<CGameRemoteObjectListEntry> aMappings;
    for (LONG i = 0; i < m_nBuckets; i++) {
        for (const CGameRemoteObjectListEntry* p = m_pBuckets[i]; p != nullptr; p = p->m_pNext) {
            // Entries are copied, so the caller may remove mappings while walking the result. The
            // copied m_pNext still points into the live list and must not be followed.
            if (p->m_remotePlayerID == remotePlayerID) aMappings.push_back(*p);
        }
    }
    return aMappings;
}

// Empties the lists but keeps the bucket array at its grown size, so the map can be filled again.
void CGameRemoteObjectArray::Clear() {
    for (LONG i = 0; i < m_nBuckets; i++) {
        while (m_pBuckets[i] != nullptr) {
            CGameRemoteObjectListEntry* pNode = m_pBuckets[i];
            m_pBuckets[i] = pNode->m_pNext;
            delete pNode;
        }
    }
    ClearControlChanges();
}

void CGameRemoteObjectArray::ClearControlChanges() {
    CSingleLock cLock(&m_cControlsLock, TRUE);
    while (m_pControlsChanged != nullptr) {
        CGameRemoteObjectControlChange* pChange = m_pControlsChanged;
        m_pControlsChanged = pChange->m_pNext;
        delete pChange;
    }
    // The tail pointed at a record just deleted; left as it was, the next ChangeControl would
    // append to freed memory.
    m_pControlsChangedTail = nullptr;
    m_nControlsChanged = 0;
    m_nControlsAreaChanged = 0;
}
