// Control changes: the body the host sends, its reading on a client, and the
// host's moves of control (a player leaves, an area was loaded for another
// player, a saved game was loaded).
//
// The control-change body, little-endian, from offset 3 of its packet:
//   area count (16-bit, at most 6), then per area: name length n (8-bit,
//   1..8), the name (n bytes), the owner id the area had while it loaded
//   (32-bit), the first instance number created then (16-bit);
//   change count (16-bit), then per change: old player id, old remote id,
//   new player id, new remote id (32-bit each), the local flag (8-bit).
#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageSprite.h"
#include "objects/GameObject.h"
#include "objects/GameObjectArray.h"
#include "objects/GameRemoteObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

// The fixed bytes of an area record are 1 for the name length, 4 for the owner and 2 for the first
// instance. The name's own bytes are added per record.
const DWORD AREA_RECORD_FIXED = 7;
// Four ids of 4 bytes and the flag byte make 17. MarshalControlChanges sizes its buffer with this
// and UnmarshalControlChanges tests the received length against it, so a new field must be counted
// here and handled in both.
const DWORD CHANGE_RECORD = 17;

LONG LocalPlayerId() {
    return g_pKestraTalvik != nullptr ? static_cast<LONG>(Network()->m_idLocalPlayer.load()) : 0;
}

// A name that fills all CRESREF_SIZE bytes has no terminating zero, so the bound has to end the
// count.
DWORD NameLength(const CResRef& cName) {
    const BYTE* p = cName.GetData();
    DWORD n = 0;
    while (n < CRESREF_SIZE && p[n] != 0) n++;
    return n;
}

// A name from a peer becomes a resource lookup: only the characters of a
// plain resource name pass.
BOOL IsPlainName(const BYTE* pName, DWORD nLength) {
    if (nLength == 0 || nLength > CGameRemoteObjectArray::MAX_AREA_NAME) return FALSE;
    for (DWORD i = 0; i < nLength; i++) {
        BYTE c = pName[i];
        // BYTE is unsigned, so bytes from 0x80 up fall under the 0x7F test. A zero byte inside the
        // name fails the 0x20 test, so a name that passes is as long as its length byte says.
        if (c <= 0x20 || c >= 0x7F || c == '/' || c == '\\' || c == ':' || c == '.') return FALSE;
    }
    return TRUE;
}

// Appends fields in order, low byte first, whatever the byte order of the machine. It does not
// know the buffer's size: the caller must allocate enough for everything it will write, as
// MarshalControlChanges does.
class CWriter {
public:
    explicit CWriter(BYTE* pData) : m_pData(pData), m_nPosition(0) {}
    void Byte(BYTE n) { m_pData[m_nPosition++] = n; }
    void Word(SHORT n) {
        Byte(static_cast<BYTE>(n & 0xFF));
        Byte(static_cast<BYTE>((n >> 8) & 0xFF));
    }
    void Dword(LONG n) {
        // Shifting the unsigned value keeps the bytes well defined for negative ids: -1 is written
        // as FF FF FF FF.
        DWORD u = static_cast<DWORD>(n);
        for (int i = 0; i < 4; i++) Byte(static_cast<BYTE>((u >> (8 * i)) & 0xFF));
    }
    void Bytes(const BYTE* p, DWORD n) {
        memcpy(m_pData + m_nPosition, p, n);
        m_nPosition += n;
    }
    DWORD GetPosition() const { return m_nPosition; }

private:
    BYTE* m_pData;
    DWORD m_nPosition;
};

// An area record as read from the body, kept until the changes after it have been checked too.
struct SReceivedArea {
    CResRef cName;
    LONG nOwner;
    SHORT nFirstInstance;
};

// On SUCCESS the caller holds the object under a deny and must give it back with ReleaseDeny for
// THREAD_ASYNCH.
BYTE DenyRetrying(CGameObjectArray& cObjects, LONG nId, CGameObject** ppObject) {
    const BYTE nResult = cObjects.GetDenyWaiting(nId, CGameObjectArray::THREAD_ASYNCH, ppObject);
    return nResult;
}

// Marks a creature as controlled on this machine, or not.
void SetLocalControl(CGameObjectArray& cObjects, LONG nId, BOOL bLocal) {
    CGameObject* pObject = nullptr;
    // An object that cannot be denied keeps its old flag, and the caller is not told.
    if (DenyRetrying(cObjects, nId, &pObject) != CGameObjectArray::SUCCESS) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        static_cast<CGameSprite*>(pObject)->m_bLocalControl = bLocal ? TRUE : FALSE;
    }
    cObjects.ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
}

// What a walk over objects reads of each one under a share.
struct SObjectControl {
    LONG nController;
    LONG nRemoteId;
    BYTE nListType;
    BYTE nObjectType;
};

BYTE ReadControl(CGameObjectArray& cObjects, LONG nId, SObjectControl& cOut) {
    CGameObject* pObject = nullptr;
    const BYTE nResult = cObjects.Share(nId, &pObject, CGameObjectArray::SHARE_WAIT);
    // On failure cOut is left unset, so callers must test the result before they use it.
    if (nResult != CGameObjectArray::SUCCESS) return nResult;
    cOut.nController = pObject->m_remotePlayerID;
    cOut.nRemoteId = pObject->m_remoteObjectID;
    cOut.nListType = pObject->GetVertListType();
    cOut.nObjectType = pObject->GetObjectType();
    cObjects.ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return nResult;
}

}  // namespace

// Empties the queue of pending changes into one body. On TRUE the buffer belongs to the caller,
// who must free it with delete[]. On FALSE the pointer is null and the size 0. The body written
// here starts at the area count, without the packet bytes that UnmarshalControlChanges skips.
BOOL CGameRemoteObjectArray::MarshalControlChanges(BYTE** pData, DWORD* dwSize, std::vector<LONG>* pObjects) {
    CSingleLock cLock(&m_cControlsLock, TRUE);
    *pData = nullptr;
    *dwSize = 0;
    // Changed areas wait for the next change: a body without one would
    // carry nothing for the clients to apply.
    if (m_nControlsChanged == 0) return FALSE;

    // The two 2-byte counts come first. One area with a 6-letter name and two changes take 4 + 2 *
    // 17 + (7 + 6) = 51 bytes.
    DWORD nSize = 2 + 2 + CHANGE_RECORD * static_cast<DWORD>(m_nControlsChanged);
    for (SHORT i = 0; i < m_nControlsAreaChanged; i++) {
        nSize += AREA_RECORD_FIXED + NameLength(m_pControlsAreaChangedName[i]);
    }
    *pData = new BYTE[nSize];
    TK_ASSERT(*pData != nullptr);
    CWriter cOut(*pData);
    cOut.Word(m_nControlsAreaChanged);
    for (SHORT i = 0; i < m_nControlsAreaChanged; i++) {
        DWORD nLength = NameLength(m_pControlsAreaChangedName[i]);
        cOut.Byte(static_cast<BYTE>(nLength));
        cOut.Bytes(m_pControlsAreaChangedName[i].GetData(), nLength);
        cOut.Dword(m_pControlsAreaChangedOwner[i]);
        cOut.Word(m_pControlsAreaChangedFirstObject[i]);
    }
    cOut.Word(m_nControlsChanged);
    for (SHORT i = 0; i < m_nControlsChanged; i++) {
        CGameRemoteObjectControlChange* pChange = m_pControlsChanged;
        TK_ASSERT_MSG(pChange != nullptr,
                      "CGameRemoteObjectArray::MarshalControlChanges(): Not enough control changes in list!\n");
        cOut.Dword(pChange->m_oldRemotePlayerID);
        cOut.Dword(pChange->m_oldRemoteObjectID);
        cOut.Dword(pChange->m_newRemotePlayerID);
        cOut.Dword(pChange->m_newRemoteObjectID);
        cOut.Byte(pChange->m_bLocal);
        // An object may have several changes in the queue, but its local id is listed once. Ids
        // the caller already had in the vector stay there.
        if (pObjects != nullptr &&
            std::find(pObjects->begin(), pObjects->end(), pChange->m_localObjectID) == pObjects->end()) {
            pObjects->push_back(pChange->m_localObjectID);
        }
        // The head moves on before the node is deleted, since the link to the next change is in
        // the node itself.
        m_pControlsChanged = pChange->m_pNext;
        delete pChange;
    }
    // Each node has been deleted, so the tail must not go on pointing at the last of them.
    m_pControlsChangedTail = nullptr;
    m_nControlsAreaChanged = 0;
    m_nControlsChanged = 0;
    TK_ASSERT(m_pControlsChanged == nullptr);
    // The sizes were summed in one pass and the bytes written in another; this holds the two
    // together.
    TK_ASSERT(cOut.GetPosition() == nSize);
    *dwSize = nSize;
    return TRUE;
}

// Turns the host's id pair for an object loaded with an area into the pair this machine knows it
// by. It finds the local object at the same distance from the area's first instance and reads the
// pair from it. The two references are written only on success, so after FALSE the caller still
// has the values it passed.
BOOL CGameRemoteObjectArray::TranslateThroughArea(const CResRef& cArea, SHORT nFirstInstance, LONG& oldPlayer,
                                                  LONG& oldRemote) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_pObjectArray == nullptr) return FALSE;
    // The area has to be loaded here before the lookup, because both its first instance number and
    // the objects to be matched come from this machine's load.
    pGame->LoadArea(cArea, 255, 0, 0);
    CGameArea* pArea = pGame->GetArea(cArea);
    if (pArea == nullptr) return FALSE;

    // Both machines build an area's objects in the same order, so their
    // instance numbers differ by one constant, counted around the wrap.
    const LONG nMax = CGameObjectArray::MAX_INSTANCES;
    LONG nRemoteInstance = CGameObjectArray::GetInstance(oldRemote);
    LONG nLocalFirst = pArea->m_nFirstObjectInstance;
    // The first instance number comes from the body and can be any 16-bit value. With all three
    // numbers within 0 to nMax - 1, the sum below cannot go negative and its result is a valid
    // instance number.
    if (nRemoteInstance < 0 || nRemoteInstance >= nMax || nFirstInstance < 0 || nFirstInstance >= nMax ||
        nLocalFirst < 0 || nLocalFirst >= nMax) {
        return FALSE;
    }
    // With the host's first instance 100, the object at 130 and the local first at 500, the
    // distance is 30 and the local instance 530. Adding nMax covers a load that wrapped: first
    // nMax - 10 and object 5 give a distance of 15.
    LONG nLocal = ((nRemoteInstance - nFirstInstance + nMax) % nMax + nLocalFirst) % nMax;
    LONG nId = m_pObjectArray->FindIdByInstance(static_cast<SHORT>(nLocal));
    if (nId == CGameObjectArray::INVALID_INDEX) return FALSE;
    CGameObject* pObject = m_pObjectArray->Share(nId, CGameObjectArray::SHARE_WAIT);
    if (pObject == nullptr) return FALSE;
    oldPlayer = pObject->m_remotePlayerID;
    oldRemote = pObject->m_remoteObjectID;
    m_pObjectArray->ReleaseShare(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
    return TRUE;
}

BOOL CGameRemoteObjectArray::UnmarshalControlChanges(const BYTE* pData, DWORD dwSize) {
    if (pData == nullptr || dwSize <= BODY_OFFSET) {
        PlatformLog("Control changes: empty body (%u bytes) refused", dwSize);
        return FALSE;
    }
    // The whole body is checked before any of it is applied.
    CReader cIn(pData, dwSize);
    // Skips the packet bytes ahead of the body; the test above made sure that something follows
    // them.
    cIn.Seek(BODY_OFFSET);
    WORD nAreaCount = 0;
    // The count bounds the writes into the fixed array aAreas, so it is checked before any record
    // is read.
    if (!cIn.ReadWord(nAreaCount) || static_cast<SHORT>(nAreaCount) < 0 || nAreaCount > MAX_AREAS_CHANGED) {
        PlatformLog("Control changes: area count %d refused", static_cast<SHORT>(nAreaCount));
        return FALSE;
    }
    SReceivedArea aAreas[MAX_AREAS_CHANGED];
    for (WORD i = 0; i < nAreaCount; i++) {
        BYTE nLength = 0;
        BYTE aName[MAX_AREA_NAME] = {};
        DWORD nOwner = 0;
        WORD nFirst = 0;
        // The order of the tests matters: the length is checked against MAX_AREA_NAME before
        // ReadBytes fills aName, which has room for no more than that.
        if (!cIn.ReadByte(nLength) || nLength == 0 || nLength > MAX_AREA_NAME || !cIn.ReadBytes(aName, nLength) ||
            !IsPlainName(aName, nLength) || !cIn.ReadDword(nOwner) || !cIn.ReadWord(nFirst)) {
            PlatformLog("Control changes: area record %u malformed; body refused", i);
            return FALSE;
        }
        // The extra zeroed byte ends a name of full length, so CResRef gets a terminated string.
        char szName[MAX_AREA_NAME + 1] = {};
        memcpy(szName, aName, nLength);
        aAreas[i].cName = CResRef(szName);
        aAreas[i].nOwner = static_cast<LONG>(nOwner);
        aAreas[i].nFirstInstance = static_cast<SHORT>(nFirst);
    }
    WORD nChangeCount = 0;
    // The changes must fill the rest exactly: a count of 2 needs 34 bytes, and 33 or 35 refuse the
    // body. That is why the reads in the loop below go without checks of their own.
    if (!cIn.ReadWord(nChangeCount) || static_cast<SHORT>(nChangeCount) < 0 ||
        cIn.GetRemaining() != CHANGE_RECORD * static_cast<DWORD>(nChangeCount)) {
        PlatformLog("Control changes: %d changes do not fill the %u bytes left; body refused",
                    static_cast<SHORT>(nChangeCount), cIn.GetRemaining());
        return FALSE;
    }

    for (WORD i = 0; i < nChangeCount; i++) {
        DWORD nOldPlayer = 0, nOldRemote = 0, nNewPlayer = 0, nNewRemote = 0;
        BYTE bLocal = 0;
        cIn.ReadDword(nOldPlayer);
        cIn.ReadDword(nOldRemote);
        cIn.ReadDword(nNewPlayer);
        cIn.ReadDword(nNewRemote);
        cIn.ReadByte(bLocal);
        LONG oldPlayer = static_cast<LONG>(nOldPlayer);
        LONG oldRemote = static_cast<LONG>(nOldRemote);
        // An object is read through one area only. The pair that reading
        // gives is this machine's, whose owner ids are numbered apart from
        // the host's: the same number on another area of the body names
        // another load.
        for (WORD a = 0; a < nAreaCount; a++) {
            // The owner is compared with the id as sent, not with oldPlayer, which a translation
            // overwrites. If one area fails to translate, a later one with the same owner is
            // tried. If none does, the pair goes on as the host sent it.
            if (aAreas[a].nOwner == static_cast<LONG>(nOldPlayer) &&
                TranslateThroughArea(aAreas[a].cName, aAreas[a].nFirstInstance, oldPlayer, oldRemote)) {
                break;
            }
        }
        // The new pair is passed on as received; only the old one is ever translated.
        ChangeControl(oldPlayer, oldRemote, static_cast<LONG>(nNewPlayer), static_cast<LONG>(nNewRemote), bLocal);
    }
    return TRUE;
}

// Hands what the leaving player controls to the local player. Each such object gets its own local
// id as its new remote id.
BOOL CGameRemoteObjectArray::RemovePlayer(LONG remotePlayerID) {
    if (m_pObjectArray == nullptr) return TRUE;
    for (const CGameRemoteObjectListEntry& cMapping : CollectPlayer(remotePlayerID)) {
        LONG nId = cMapping.m_localObjectID;
        CGameObject* pObject = nullptr;
        BYTE nResult = DenyRetrying(*m_pObjectArray, nId, &pObject);
        TK_ASSERT_MSG(nResult == CGameObjectArray::SUCCESS,
                      "CGameRemoteObjectArray::RemovePlayer:  Deny not allowed on object.\n");
        if (g_pKestraTalvik != nullptr && pObject->GetObjectType() == CGameObject::TYPE_SPRITE &&
            static_cast<CGameSprite*>(pObject)->m_bInStore) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageSetInStore(nId, nId, 0, 1), 0);
        }
        // The pair is copied while the deny is held, because the object may be used by others once
        // it is released. ChangeControl is called after the release.
        LONG nController = pObject->m_remotePlayerID;
        LONG nRemoteId = pObject->m_remoteObjectID;
        m_pObjectArray->ReleaseDeny(nId, CGameObjectArray::THREAD_ASYNCH, INFINITE);
        // An object listed for the player whose controller is by now someone else keeps that
        // controller.
        if (nController == remotePlayerID) ChangeControl(remotePlayerID, nRemoteId, LocalPlayerId(), nId, 0);
    }
    return TRUE;
}

// Takes over the objects of an area that was loaded for another player. The area is recorded
// first, with its load owner and first instance, since a client needs these to translate the old
// pairs of the changes queued after it. On a machine that is not hosting it does nothing and
// returns FALSE.
BOOL CGameRemoteObjectArray::ChangeControlOfArea(CGameArea* pArea) {
    if (!Hosting()) return FALSE;
    TK_ASSERT(pArea != nullptr);
    TK_ASSERT(m_nControlsAreaChanged < MAX_AREAS_CHANGED);
    {
        CSingleLock cLock(&m_cControlsLock, TRUE);
        m_pControlsAreaChangedName[m_nControlsAreaChanged] = pArea->m_resRef;
        m_pControlsAreaChangedOwner[m_nControlsAreaChanged] = pArea->m_nAreaLoadOwnerId;
        m_pControlsAreaChangedFirstObject[m_nControlsAreaChanged] = static_cast<SHORT>(pArea->m_nFirstObjectInstance);
        m_nControlsAreaChanged++;
    }
    if (m_pObjectArray == nullptr) return TRUE;
    const LONG nMax = CGameObjectArray::MAX_INSTANCES;
    LONG nFirst = pArea->m_nFirstObjectInstance;
    // The load's instance numbers run from its first one to the counter,
    // around the wrap when the counter passed it.
    LONG nSpan = m_pObjectArray->GetInstancesSince(static_cast<SHORT>(nFirst < 0 || nFirst >= nMax ? -1 : nFirst));
    LONG nHost = LocalPlayerId();
    for (LONG k = 0; k < nSpan; k++) {
        // A load that starts at nMax - 2 and spans 4 numbers visits nMax - 2, nMax - 1, 0 and 1.
        SHORT nInstance = static_cast<SHORT>((nFirst + k) % nMax);
        LONG nId = m_pObjectArray->FindIdByInstance(nInstance);
        // Numbers in the span may have no object any more; such gaps are passed over.
        if (nId == CGameObjectArray::INVALID_INDEX) continue;
        SObjectControl cControl;
        // A failed share ends the walk with FALSE, but the changes made up to there stand.
        if (ReadControl(*m_pObjectArray, nId, cControl) != CGameObjectArray::SUCCESS) return FALSE;
        // Numbers in the span can belong to objects of another controller, which are not part of
        // this takeover.
        if (cControl.nController != pArea->m_nAreaLoadOwnerId) continue;
        if (cControl.nObjectType == CGameObject::TYPE_SPRITE) SetLocalControl(*m_pObjectArray, nId, TRUE);
        // The local flag is set for text objects and items and goes out as the last byte of the
        // change record.
        BYTE bLocal = cControl.nListType == CGameObject::LIST_TEXT || cControl.nObjectType == CGameObject::TYPE_OBJITEM;
        ChangeControl(pArea->m_nAreaLoadOwnerId, cControl.nRemoteId, nHost, nId, bLocal);
    }
    return TRUE;
}

// Works in two passes whose order matters. The first gives objects without a controller, those of
// player 0, to the host. The second moves characters from the host to the players their slots are
// assigned to, and skips any character the host does not control, so it relies on the first having
// run.
BOOL CGameRemoteObjectArray::ChangeControlOnLoadGame() {
    if (!Hosting() || m_pObjectArray == nullptr) return FALSE;
    LONG nHost = LocalPlayerId();
    for (const CGameRemoteObjectListEntry& cMapping : CollectPlayer(0)) {
        LONG nId = cMapping.m_localObjectID;
        SObjectControl cControl;
        BYTE nResult = ReadControl(*m_pObjectArray, nId, cControl);
        TK_ASSERT_MSG(nResult == CGameObjectArray::SUCCESS,
                      "CGameRemoteObjectArray::ChangeControlOnLoadGame:  Share not allowed on object.\n");
        if (cControl.nController != 0) continue;
        if (cControl.nObjectType == CGameObject::TYPE_SPRITE) SetLocalControl(*m_pObjectArray, nId, TRUE);
        // Unlike in ChangeControlOfArea, items do not set the local flag here.
        ChangeControl(0, cControl.nRemoteId, nHost, nId, cControl.nListType == CGameObject::LIST_TEXT);
    }

    CVntGame* pGame = Game();
    if (pGame == nullptr) return TRUE;
    for (int nSlot = 0; nSlot < CVNTGAME_MAX_CHARACTERS; nSlot++) {
        LONG nId = pGame->m_aCharacters[nSlot];
        SObjectControl cControl;
        BYTE nResult = ReadControl(*m_pObjectArray, nId, cControl);
        // An empty character slot holds INVALID_INDEX and is skipped; a failure for any other id
        // trips the assertion.
        if (nResult != CGameObjectArray::SUCCESS) {
            TK_ASSERT_MSG(nId == CGameObjectArray::INVALID_INDEX,
                          "CGameRemoteObjectArray::ChangeControlOnLoadGame:  Deny not allowed on object.\n");
            continue;
        }
        if (cControl.nController != nHost) continue;
        int playerLocation = pGame->m_cMultiplayerSettings.GetCharacterControlledByPlayer(nSlot);
        TK_ASSERT(playerLocation >= 0);
        LONG nPlayer = static_cast<LONG>(Network()->GetPlayerID(playerLocation));
        // The first pass marked the creature as controlled here; this takes the mark back when the
        // slot belongs to another player.
        SetLocalControl(*m_pObjectArray, nId, nPlayer == nHost);
        // Only the player changes: the remote id is the same in the old pair and the new one.
        ChangeControl(nHost, cControl.nRemoteId, nPlayer, cControl.nRemoteId, 0);
    }
    return TRUE;
}
