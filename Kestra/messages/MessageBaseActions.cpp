/*
 * Defines messages that each make one change to one target, such as inserting an action, setting
 * flags or moving a sprite to an area. On the common path MarshalBody writes the target's address
 * and a lambda adds the fields, UnmarshalBody reads them back, and RunOnTarget makes the change
 * under an exclusive hold. The write and read lambdas of a class are a pair: nothing in the bytes
 * names a field, so order and widths must change together.
 */
#include "messages/MessageBaseActions.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameContainer.h"
#include "objects/GameDoor.h"
#include "objects/GameObjectArray.h"
#include "objects/GameSpawning.h"
#include "objects/GameStatic.h"
#include "objects/GameTrigger.h"
#include "script/AIObjectAccess.h"

namespace {

// Runs a change on the target held exclusively, when it is of the type
// (TYPE_AIBASE: any scripted object).
template <class T, class F>
void RunOnTarget(LONG nId, BYTE nType, F fChange) {
    // A null result means there is nothing to release. From here on the single ReleaseDeny at the
    // end is always reached on return, as a return inside fChange leaves only the lambda.
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    if (pObject == nullptr) return;
    const BYTE nObjectType = pObject->GetObjectType();
    // TYPE_AIBASE is tested as a mask and so accepts several types, while any other type must be
    // equal. The caller must pass a T that fits nType, because the cast is not checked at run
    // time.
    const BOOL bMatch =
        nType == CGameObject::TYPE_AIBASE ? (nObjectType & CGameObject::TYPE_AIBASE) != 0 : nObjectType == nType;
    if (bMatch) fChange(static_cast<T*>(pObject));
    CAIObjectAccess::ReleaseDeny(nId);
}

// A body of the target's address and the fields the writer adds; nothing is
// sent when the target cannot be had.
template <class F>
void MarshalBody(BYTE** ppData, DWORD* pnSize, LONG nTargetId, F fFields) {
    *pnSize = 0;
    // The body is collected here first, so a failure halfway leaves the caller's buffer untouched
    // and the size 0.
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, nTargetId, FALSE)) return;
    // FALSE from the lambda cancels the message, so a lambda with nothing to add must still return
    // TRUE.
    if (!fFields(w)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

// Reads the target's address and the fields; FALSE for a short body, bytes
// left over, or a target not mapped here.
template <class F>
BOOL UnmarshalBody(const BYTE* pData, DWORD nSize, LONG& nTargetId, const char* szName, F fFields) {
    CReader r(pData, nSize);
    // The address is read before the fields and goes straight into the caller's id, so that id may
    // have changed even when the result is FALSE.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE) || !fFields(r) ||
        r.GetRemaining() != 0) {
        PeerLog("%s message of %u bytes dropped", szName, nSize);
        return FALSE;
    }
    return TRUE;
}

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;

}  // namespace

// ---- C/0 ----

CMessageInsertAction::CMessageInsertAction(const CAIAction& cAction, LONG targetId, LONG sourceId)
    : CMessage(sourceId, targetId), m_action(cAction) {}

// Starts without a target; Unmarshal supplies the target and the action.
CMessageInsertAction::CMessageInsertAction() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageInsertAction::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId,
                [this](CMessageBodyWriter& w) { return CMessageScriptCoding::WriteAction(w, m_action); });
}

BOOL CMessageInsertAction::Unmarshal(const BYTE* pData, DWORD nSize) {
    // Read into a local first, so a refused body leaves m_action as it was.
    CAIAction cRead;
    if (!UnmarshalBody(pData, nSize, m_targetId, "Insert-action",
                       [&cRead](CReader& r) { return CMessageScriptCoding::ReadAction(r, cRead); })) {
        return FALSE;
    }
    m_action = cRead;
    return TRUE;
}

void CMessageInsertAction::Run() {
    RunOnTarget<CGameAIBase>(m_targetId, CGameObject::TYPE_AIBASE, [this](CGameAIBase* p) {
        p->InsertAction(m_action);
        // Set under the same hold as the insertion, just as CMessageAddAction::Run does for an
        // added action.
        p->m_bInterruptPending = 1;
    });
}

// ---- C/5 ----

CMessageClearActions::CMessageClearActions() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageClearActions::Marshal(BYTE** ppData, DWORD* pnSize) {
    // The address is the whole body, as the message has no fields.
    MarshalBody(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) { return TRUE; });
}

BOOL CMessageClearActions::Unmarshal(const BYTE* pData, DWORD nSize) {
    // No field is read, so a single byte behind the address counts as left over and the message is
    // dropped.
    return UnmarshalBody(pData, nSize, m_targetId, "Clear-actions", [](CReader&) { return TRUE; });
}

void CMessageClearActions::Run() {
    // Applies to any scripted object, not just to sprites.
    RunOnTarget<CGameAIBase>(m_targetId, CGameObject::TYPE_AIBASE, [](CGameAIBase* p) { p->ClearActions(0); });
}

// ---- C/6, C/8, C/29 ----

CMessageEndCurrentAction::CMessageEndCurrentAction() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageEndCurrentAction::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) { return TRUE; });
}

BOOL CMessageEndCurrentAction::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "End-current-action", [](CReader&) { return TRUE; });
}

void CMessageEndCurrentAction::Run() {
    // Asks for a sprite exactly, since EndDialogAction is called through CGameSprite; for another
    // type nothing happens.
    RunOnTarget<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE, [](CGameSprite* p) { p->EndDialogAction(); });
}

CMessageClearTriggers::CMessageClearTriggers() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageClearTriggers::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) { return TRUE; });
}

BOOL CMessageClearTriggers::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Clear-triggers", [](CReader&) { return TRUE; });
}

void CMessageClearTriggers::Run() {
    // As with clearing actions, the mask test lets any scripted object through.
    RunOnTarget<CGameAIBase>(m_targetId, CGameObject::TYPE_AIBASE, [](CGameAIBase* p) { p->ClearTriggers(); });
}

CMessageJoinParty::CMessageJoinParty() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageJoinParty::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // Passes TRUE where MarshalBody passes FALSE, so the shared helper cannot be used here.
    // Unmarshal must pass the same value.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, TRUE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageJoinParty::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // Written out by hand for the same reason as Marshal, with the same test for leftover bytes.
    if (!r.Seek(CMessage::BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, m_targetId, TRUE) ||
        r.GetRemaining() != 0) {
        PeerLog("Join-party message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageJoinParty::Run() {
    // A message without a target ends here, before any object is looked up.
    if (m_targetId == NO_OBJECT) return;
    RunOnTarget<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE, [](CGameSprite* p) { p->JoinParty(); });
}

// ---- C/43 ----

CMessageRequestScriptPass::CMessageRequestScriptPass(LONG targetId, LONG sourceId, BYTE bForce)
    : CMessage(sourceId, targetId), m_bForce(bForce) {}

CMessageRequestScriptPass::CMessageRequestScriptPass() : CMessage(NO_OBJECT, NO_OBJECT), m_bForce(0) {}

void CMessageRequestScriptPass::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // The byte is sent as it stands and is not reduced to 0 or 1.
        w.Byte(m_bForce);
        return TRUE;
    });
}

BOOL CMessageRequestScriptPass::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Force-scripts",
                         [this](CReader& r) { return r.ReadByte(m_bForce); });
}

void CMessageRequestScriptPass::Run() {
    // Only sets the flag on the object, and a value of 0 clears it; no script is run from here.
    RunOnTarget<CGameAIBase>(m_targetId, CGameObject::TYPE_AIBASE,
                             [this](CGameAIBase* p) { p->m_bForceScripts = m_bForce; });
}

// ---- C/45 ----

CMessageSetScriptsOff::CMessageSetScriptsOff(LONG targetId, LONG sourceId, BYTE bOff)
    : CMessage(sourceId, targetId), m_bOff(bOff) {}

CMessageSetScriptsOff::CMessageSetScriptsOff() : CMessage(NO_OBJECT, NO_OBJECT), m_bOff(0) {}

// The flag travels as a 32-bit value.
void CMessageSetScriptsOff::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Dword(m_bOff);
        return TRUE;
    });
}

BOOL CMessageSetScriptsOff::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Scripts-off", [this](CReader& r) {
        DWORD nValue = 0;
        if (!r.ReadDword(nValue)) return FALSE;
        // Marshal widens a single byte, so narrowing gives back what it sent: 1 travels as
        // 0x00000001 and becomes 1 again.
        m_bOff = static_cast<BYTE>(nValue);
        return TRUE;
    });
}

void CMessageSetScriptsOff::Run() {
    // Stores the flag on any scripted object; 0 takes an earlier setting back.
    RunOnTarget<CGameAIBase>(m_targetId, CGameObject::TYPE_AIBASE,
                             [this](CGameAIBase* p) { p->m_bScriptsOff = m_bOff; });
}

// ---- C/62 ----

CMessageTrapStatus::CMessageTrapStatus(LONG targetId, LONG sourceId, DWORD dwFlags, SHORT nTrapDetected, SHORT nTrapped)
    : CMessage(sourceId, targetId), m_dwFlags(dwFlags), m_nTrapDetected(nTrapDetected), m_nTrapped(nTrapped) {}

CMessageTrapStatus::CMessageTrapStatus()
    : CMessage(NO_OBJECT, NO_OBJECT), m_dwFlags(0), m_nTrapDetected(0), m_nTrapped(0) {}

void CMessageTrapStatus::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Dword(m_dwFlags);
        // Trapped goes before detected here, the reverse of the constructor's parameters.
        // Unmarshal follows this order.
        w.Word(static_cast<WORD>(m_nTrapped));
        w.Word(static_cast<WORD>(m_nTrapDetected));
        return TRUE;
    });
}

BOOL CMessageTrapStatus::Unmarshal(const BYTE* pData, DWORD nSize) {
    // ReadWord fills unsigned words, so the two values pass through locals and are cast to SHORT
    // once the body is accepted.
    WORD nDetected = 0, nTrapped = 0;
    if (!UnmarshalBody(pData, nSize, m_targetId, "Region-flags", [&](CReader& r) {
            // Trapped is read first, as Marshal wrote it; swapping the two would still parse but
            // exchange their meanings.
            return r.ReadDword(m_dwFlags) && r.ReadWord(nTrapped) && r.ReadWord(nDetected);
        })) {
        return FALSE;
    }
    m_nTrapDetected = static_cast<SHORT>(nDetected);
    m_nTrapped = static_cast<SHORT>(nTrapped);
    return TRUE;
}

void CMessageTrapStatus::Run() {
    RunOnTarget<CGameTrigger>(m_targetId, CGameObject::TYPE_TRIGGER, [this](CGameTrigger* p) {
        // The flags are replaced as a whole, not merged, so the sender must supply every bit that
        // is to stay set.
        p->m_dwFlags = m_dwFlags;
        p->m_trapDetected = m_nTrapDetected;
        p->m_trapped = m_nTrapped;
    });
}

// ---- C/63 ----

CMessageSetObjectFlags::CMessageSetObjectFlags(LONG targetId, LONG sourceId, DWORD dwFlags)
    : CMessage(sourceId, targetId), m_dwFlags(dwFlags) {}

CMessageSetObjectFlags::CMessageSetObjectFlags() : CMessage(NO_OBJECT, NO_OBJECT), m_dwFlags(0) {}

void CMessageSetObjectFlags::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Dword(m_dwFlags);
        return TRUE;
    });
}

BOOL CMessageSetObjectFlags::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Lock-flags", [this](CReader& r) { return r.ReadDword(m_dwFlags); });
}

// Does not use RunOnTarget because two types are accepted and the status has to be queued after
// the release.
void CMessageSetObjectFlags::Run() {
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    // The controller applies the flags and tells every machine the
    // object's whole status.
    CMessage* pStatus = nullptr;
    if (pObject->GetObjectType() == CGameObject::TYPE_DOOR) {
        CGameDoor* pDoor = static_cast<CGameDoor*>(pObject);
        // A door's flags are assigned directly, while a container's go through SetFlags. In both
        // cases the status takes the flags from the object, so it reports what the object now
        // holds.
        pDoor->m_dwFlags = m_dwFlags;
        pStatus = new CMessageDoorStatus(m_targetId, pDoor->m_dwFlags, pDoor->m_trapDetected, pDoor->m_trapped,
                                         pDoor->IsOpen() ? 1 : 0);
    } else if (pObject->GetObjectType() == CGameObject::TYPE_CONTAINER) {
        CGameContainer* pContainer = static_cast<CGameContainer*>(pObject);
        pContainer->SetFlags(m_dwFlags);
        // The container status takes trapped before detected, the opposite of the door status
        // above.
        pStatus = new CMessageContainerStatus(m_targetId, pContainer->m_dwFlags, pContainer->m_trapped,
                                              pContainer->m_trapDetected);
    }
    // The status is built while the object is held but queued only after the release, so
    // AddMessage runs without the hold.
    CAIObjectAccess::ReleaseDeny(m_targetId);
    // Stays null for an object that is neither a door nor a container, and then nothing is sent.
    if (pStatus != nullptr) {
        if (g_pKestraTalvik != nullptr) {
            g_pKestraTalvik->m_cMessageHandler.AddMessage(pStatus, 0);
        } else {
            // Without the application object there is no handler to take the message, so it is
            // freed here.
            delete pStatus;
        }
    }
}

// ---- C/75 ----

CMessageSetSpawnActive::CMessageSetSpawnActive(LONG targetId, LONG sourceId, BYTE bEnable)
    : CMessage(sourceId, targetId), m_bEnable(bEnable) {}

CMessageSetSpawnActive::CMessageSetSpawnActive() : CMessage(NO_OBJECT, NO_OBJECT), m_bEnable(0) {}

void CMessageSetSpawnActive::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Byte(m_bEnable);
        return TRUE;
    });
}

BOOL CMessageSetSpawnActive::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The byte goes straight into the member, and Run stores it unchanged.
    return UnmarshalBody(pData, nSize, m_targetId, "Spawn-point", [this](CReader& r) { return r.ReadByte(m_bEnable); });
}

void CMessageSetSpawnActive::Run() {
    // Changes only the enabled field of the spawn point's record; the rest of the record stays.
    RunOnTarget<CGameSpawning>(m_targetId, CGameObject::TYPE_SPAWNING,
                               [this](CGameSpawning* p) { p->m_record.m_enabled = m_bEnable; });
}

// ---- C/76 ----

CMessageSpawnNow::CMessageSpawnNow(LONG targetId, LONG sourceId, const POINT& ptPosition)
    : CMessage(sourceId, targetId), m_ptPosition(ptPosition) {}

CMessageSpawnNow::CMessageSpawnNow() : CMessage(NO_OBJECT, NO_OBJECT), m_ptPosition{0, 0} {}

void CMessageSpawnNow::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // Coordinates are signed but travel as 32-bit patterns: -1 goes out as 0xFFFFFFFF and the
        // cast in Unmarshal turns it back into -1.
        w.Dword(static_cast<DWORD>(m_ptPosition.x));
        w.Dword(static_cast<DWORD>(m_ptPosition.y));
        return TRUE;
    });
}

BOOL CMessageSpawnNow::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Spawn-point fire", [this](CReader& r) {
        DWORD x = 0, y = 0;
        // Both values must arrive before the point is set, so a short body cannot leave a new x
        // beside an old y.
        if (!r.ReadDword(x) || !r.ReadDword(y)) return FALSE;
        m_ptPosition = {static_cast<LONG>(x), static_cast<LONG>(y)};
        return TRUE;
    });
}

void CMessageSpawnNow::Run() {
    // Spawn is called while the spawn point is still held, and only for an object of exactly that
    // type.
    RunOnTarget<CGameSpawning>(m_targetId, CGameObject::TYPE_SPAWNING,
                               [this](CGameSpawning* p) { p->Spawn(m_ptPosition, 0); });
}

// ---- C/72 ----

CMessageMoveToArea::CMessageMoveToArea(LONG targetId, LONG sourceId, const CString& sArea, const POINT& ptDest)
    : CMessage(sourceId, targetId), m_sArea(sArea), m_ptDest(ptDest) {}

CMessageMoveToArea::CMessageMoveToArea() : CMessage(NO_OBJECT, NO_OBJECT), m_ptDest{0, 0} {}

// The area's name travels behind a length byte; a name longer than a
// resource name names no area.
void CMessageMoveToArea::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        const int nLength = m_sArea.GetLength();
        // Checked before the length is narrowed to a byte. FALSE makes MarshalBody send nothing,
        // instead of a shortened name.
        if (nLength > CRESREF_SIZE) return FALSE;
        w.Byte(static_cast<BYTE>(nLength));
        // Only the characters are sent, without the terminating zero; the length byte tells the
        // reader where the name ends.
        w.Bytes(reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(m_sArea)), static_cast<DWORD>(nLength));
        w.Dword(static_cast<DWORD>(m_ptDest.x));
        w.Dword(static_cast<DWORD>(m_ptDest.y));
        return TRUE;
    });
}

BOOL CMessageMoveToArea::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Move-to-area", [this](CReader& r) {
        BYTE nLength = 0;
        // Holds the longest name plus a zero.
        char szArea[CRESREF_SIZE + 1] = {};
        DWORD x = 0, y = 0;
        // The length must be tested before ReadBytes, as it decides how much is written into
        // szArea.
        if (!r.ReadByte(nLength) || nLength > CRESREF_SIZE || !r.ReadBytes(szArea, nLength) || !r.ReadDword(x) ||
            !r.ReadDword(y)) {
            return FALSE;
        }
        // Built from the length that arrived, so a length of 0 gives an empty name. The members
        // change only after both coordinates have been read.
        m_sArea = CString(szArea, nLength);
        m_ptDest = {static_cast<LONG>(x), static_cast<LONG>(y)};
        return TRUE;
    });
}

void CMessageMoveToArea::Run() {
    // The name stays a string until here, where it becomes the resource reference that
    // MoveGlobalToArea is given.
    RunOnTarget<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE,
                             [this](CGameSprite* p) { p->MoveGlobalToArea(CResRef(m_sArea), m_ptDest); });
}

// ---- C/77 ----

CMessageSetStaticActive::CMessageSetStaticActive(LONG targetId, LONG sourceId, BYTE bPlay)
    : CMessage(sourceId, targetId), m_bPlay(bPlay) {}

CMessageSetStaticActive::CMessageSetStaticActive() : CMessage(NO_OBJECT, NO_OBJECT), m_bPlay(0) {}

void CMessageSetStaticActive::Marshal(BYTE** ppData, DWORD* pnSize) {
    MarshalBody(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        // Sent as a plain byte; Run only distinguishes zero from non-zero.
        w.Byte(m_bPlay);
        return TRUE;
    });
}

BOOL CMessageSetStaticActive::Unmarshal(const BYTE* pData, DWORD nSize) {
    return UnmarshalBody(pData, nSize, m_targetId, "Static-animation",
                         [this](CReader& r) { return r.ReadByte(m_bPlay); });
}

void CMessageSetStaticActive::Run() {
    RunOnTarget<CGameStatic>(m_targetId, CGameObject::TYPE_STATIC, [this](CGameStatic* p) {
        // The message says play while the object stores frozen, so the sense is reversed: 1 or any
        // other non-zero value clears FLAG_FROZEN and 0 sets it. The masks leave the other flags
        // as they are, and repeating the message changes nothing further.
        if (m_bPlay != 0) {
            p->m_staticObject.m_dwFlags &= ~CGameStatic::FLAG_FROZEN;
        } else {
            p->m_staticObject.m_dwFlags |= CGameStatic::FLAG_FROZEN;
        }
    });
}
