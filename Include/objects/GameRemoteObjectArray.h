// The multiplayer map of object ids. Every machine of a session has its own
// registry, so one object has a different id on each; this map turns a pair
// (player id, the object's id on that player's machine) into the local id,
// and records control changes. A player id here is a session player's id, 0
// for objects created while a game is set up, or the negative owner id the
// game gives an area while it loads it for another player.
//
// Control moves only through the host: it changes its map at once, queues the
// change, and sends the queue to everyone in one control-change body, which
// every client applies.
//
// Threads: the update thread only. The lock guards the queue of control
// changes; the buckets are used without it.
#pragma once

#include <vector>

#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CGameArea;
class CGameSprite;
class CGameObjectArray;

#define MAX_AREAS_CHANGED 6

// One mapping (player id, remote id) -> local id.
class CGameRemoteObjectListEntry {
public:
    LONG m_remotePlayerID;
    LONG m_remoteObjectID;
    LONG m_localObjectID;
    CGameRemoteObjectListEntry* m_pNext;
};

// One queued control change, in order of arrival.
class CGameRemoteObjectControlChange {
public:
    LONG m_oldRemotePlayerID;
    LONG m_oldRemoteObjectID;
    LONG m_newRemotePlayerID;
    LONG m_newRemoteObjectID;
    // The receiver maps the object under its own player id.
    BYTE m_bLocal;
    // The object on this machine; not part of the body.
    LONG m_localObjectID;
    CGameRemoteObjectControlChange* m_pNext;
};

class CGameRemoteObjectArray {
public:
    // Offset of the control-change body in its packet.
    static constexpr DWORD BODY_OFFSET = 3;
    // The longest area name a body may carry.
    static constexpr BYTE MAX_AREA_NAME = 8;

    explicit CGameRemoteObjectArray(SHORT nBuckets);
    ~CGameRemoteObjectArray();
    CGameRemoteObjectArray(const CGameRemoteObjectArray&) = delete;
    CGameRemoteObjectArray& operator=(const CGameRemoteObjectArray&) = delete;

    // The registry whose objects the local ids name; set by the game.
    void SetObjectArray(CGameObjectArray* pObjectArray) { m_pObjectArray = pObjectArray; }

    // Maps a pair; with bAnnounce 1 the object learns its new controller
    // (also when the pair already led to it). FALSE when the pair was mapped
    // already (the old mapping stays).
    BOOL Add(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID, BYTE bAnnounce);
    // Maps a pair without telling the object; on the host the local id is
    // also mapped under the host's own id. Always TRUE.
    BOOL AddLocal(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID);
    // The local id of a pair; FALSE when it is not mapped.
    BOOL Find(LONG remotePlayerID, LONG remoteObjectID, LONG* localObjectID) const;
    // Removes every mapping to a local id.
    void RemoveLocal(LONG localObjectID);
    // Maps the object of an existing pair under a new pair (under the local
    // player's own id when bLocal is 1); the old pair stays. On the host the
    // change is queued for the next control-change body.
    BOOL ChangeControl(LONG oldRemotePlayerID, LONG oldRemoteObjectID, LONG newRemotePlayerID, LONG newRemoteObjectID,
                       BYTE bLocal);

    // Host: the queued changes as a control-change body (a new buffer the
    // caller frees with delete[]); FALSE, keeping the changed areas for the
    // next body, when no change is queued. pObjects, when given, gets the
    // local ids of the objects the body names, each once, in queue order.
    BOOL MarshalControlChanges(BYTE** pData, DWORD* dwSize, std::vector<LONG>* pObjects = nullptr);
    // Applies a received packet: the control-change body from offset 3. A
    // body whose counts, names or size do not hold is refused whole: FALSE,
    // one log line, nothing changed.
    BOOL UnmarshalControlChanges(const BYTE* pData, DWORD dwSize);

    // A creature this machine controls sends its whole state once more: its
    // sent record is reset and an update posted. Anything else, or a
    // creature another player controls, is left alone.
    void ForceCreatureUpdate(LONG localObjectID);

    // Host: control of a departed player's objects passes to this machine.
    BOOL RemovePlayer(LONG remotePlayerID);
    // Host: the objects created when an area was loaded for another player
    // pass to the host; FALSE on a client.
    BOOL ChangeControlOfArea(CGameArea* pArea);
    // Host: after a saved game is loaded, the objects set up under player 0
    // pass to the host and the party characters to their players; FALSE on a
    // client.
    BOOL ChangeControlOnLoadGame();

    void Clear();
    void ClearControlChanges();

    // For tests: the bucket table and the queue.
    LONG GetBucketCount() const { return m_nBuckets; }
    SHORT GetControlsChanged() const { return m_nControlsChanged; }
    SHORT GetControlsAreaChanged() const { return m_nControlsAreaChanged; }

private:
    BOOL GrowBuckets(LONG nBucket);
    // Tells a mapped object its controller and its id there.
    void Announce(LONG remotePlayerID, LONG remoteObjectID, LONG localObjectID);
    // Posts the update of a creature held exclusively whose record was just
    // reset, when this machine controls it (or plays alone).
    static void PostWholeState(CGameSprite* pSprite, LONG localObjectID);
    // The mappings of one player, collected before they are changed.
    std::vector<CGameRemoteObjectListEntry> CollectPlayer(LONG remotePlayerID) const;
    // The local id that a received change names through one of the
    // received areas' instance ranges; FALSE when none applies.
    BOOL TranslateThroughArea(const CResRef& cArea, SHORT nFirstInstance, LONG& oldPlayer, LONG& oldRemote);

    CGameRemoteObjectListEntry** m_pBuckets;
    // One bucket per entry index of a remote id: up to 32,768.
    LONG m_nBuckets;
    SHORT m_nControlsChanged;
    CGameRemoteObjectControlChange* m_pControlsChanged;
    CGameRemoteObjectControlChange* m_pControlsChangedTail;
    SHORT m_nControlsAreaChanged;
    CResRef m_pControlsAreaChangedName[MAX_AREAS_CHANGED];
    LONG m_pControlsAreaChangedOwner[MAX_AREAS_CHANGED];
    SHORT m_pControlsAreaChangedFirstObject[MAX_AREAS_CHANGED];
    CCriticalSection m_cControlsLock;
    CGameObjectArray* m_pObjectArray;
};
