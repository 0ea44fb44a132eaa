/*
 * Carries script state changes for one game object between the players: last-seen objects, pending
 * triggers, script variables and a creature's reaction base. On the sending side Marshal writes
 * the target's address and then the fields; on the receiving side Unmarshal reads them back in the
 * same order, and Run applies them to the local object. The two orders must stay in step, because
 * a body with bytes left over is refused. Run takes the target with Deny and gives it back with
 * ReleaseDeny, and does so only after Deny returned an object.
 */
#include "messages/MessageScriptState.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "areas/GameArea.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameAIBase.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"
#include "script/Variable.h"
#include "script/VariableHash.h"

namespace {

// Tests a bit, so it accepts any object type built on the AI base. The handlers that compare with
// TYPE_SPRITE by equality take creatures only.
BOOL IsScripted(CGameObject* pObject) { return (pObject->GetObjectType() & CGameObject::TYPE_AIBASE) != 0; }

// Reads the body after the packet's head and the target's address; FALSE
// when the head is missing or the target is not mapped (unless allowed).
BOOL StartBody(CReader& r, LONG& nTargetId, BOOL bNoneAllowed) {
    // On success the reader stands on the first field after the address, so callers go straight on
    // reading.
    return r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddress(r, nTargetId, bNoneAllowed);
}

// Sets or adds the value in a table, creating the variable with the value
// when it is missing.
void Change(CVariableHash* pTable, const CString& sName, LONG nValue, BYTE bAdd) {
    // A missing table means there is nowhere to store the value, and the change is dropped.
    if (pTable == nullptr) return;
    CVariable* pVariable = pTable->FindKey(sName);
    if (pVariable != nullptr) {
        // Only a bAdd of exactly 1 adds; any other value overwrites. The sum is made in unsigned
        // arithmetic because signed overflow is undefined in C++: 0x7FFFFFFF plus 1 wraps to
        // 0x80000000 and is stored as the lowest LONG.
        pVariable->m_nValue =
            bAdd == 1 ? static_cast<LONG>(static_cast<DWORD>(pVariable->m_nValue) + static_cast<DWORD>(nValue))
                      : nValue;
        return;
    }
    // Adding to a variable that does not exist gives the same result as setting it, as if it had
    // stood at 0.
    CVariable cNew;
    cNew.SetName(sName);
    cNew.m_nValue = nValue;
    pTable->AddKey(cNew);
}

}  // namespace

// ---- C/46 ----

CMessageSetLastAttacker::CMessageSetLastAttacker()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

// The size stays 0 until the whole body is written, so an early return reports an empty body and
// not half of one. The other Marshal methods here keep the same rule.
void CMessageSetLastAttacker::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE) ||
        !CMessageScriptCoding::WriteSpecifier(w, m_attacker)) {
        return;
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetLastAttacker::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The conditions run left to right and stop at the first failure. Fields read before the
    // failure keep their new values, so a message that returned FALSE must not be run.
    if (!StartBody(r, m_targetId, FALSE) || !CMessageScriptCoding::ReadSpecifier(r, m_attacker) ||
        r.GetRemaining() != 0) {
        PeerLog("Last-attacker message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageSetLastAttacker::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    // Entry 0 is the same one that GetLastObjectIndex gives for event 2, so both messages write to
    // one place.
    if (pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) {
        *static_cast<CGameAIBase*>(pTarget)->GetLastObject(0) = m_attacker;
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/47 ----

CMessageSetTriggerObject::CMessageSetTriggerObject(const CAIObjectType& cObject, SHORT nEventId, LONG targetId,
                                                   LONG sourceId)
    : CMessage(sourceId, targetId), m_object(cObject), m_nEventId(nEventId) {}

// Used before Unmarshal, which fills in the target, the object and the event id.
CMessageSetTriggerObject::CMessageSetTriggerObject()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nEventId(0) {}

// Turns an event id into the index of the last-object entry that the event updates. Event 3 gives
// 6 and event 0x401C gives 8, while an id not listed, such as 5, falls to the default entry 7.
// There is thus an index for any id that arrives.
int CMessageSetTriggerObject::GetLastObjectIndex(SHORT nEventId) {
    switch (nEventId) {
        case 2:
            return 0;
        case 3:
            return 6;
        case 6:
            return 1;
        case 7:
            return 9;
        case 32:
            return 5;
        case 47:
            return 10;
        case 0x401C:
            return 8;
        default:
            return 7;
    }
}

void CMessageSetTriggerObject::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE) ||
        !CMessageScriptCoding::WriteSpecifier(w, m_object, &m_nEventId)) {
        return;
    }
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetTriggerObject::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!StartBody(r, m_targetId, FALSE) || !CMessageScriptCoding::ReadSpecifier(r, m_object, &m_nEventId) ||
        r.GetRemaining() != 0) {
        PeerLog("Last-object message of %u bytes dropped", nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageSetTriggerObject::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    // The check must come before the cast: GetLastObject belongs to CGameAIBase, and a target
    // without that base has no such entries.
    if (IsScripted(pTarget)) {
        *static_cast<CGameAIBase*>(pTarget)->GetLastObject(GetLastObjectIndex(m_nEventId)) = m_object;
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/52 ----

CMessageAddTrigger::CMessageAddTrigger(LONG targetId, LONG sourceId, const CAITrigger& cTrigger)
    : CMessage(sourceId, targetId), m_trigger(cTrigger) {}

CMessageAddTrigger::CMessageAddTrigger() : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX) {}

void CMessageAddTrigger::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    // Signed fields travel as unsigned words and are cast back on reading, which keeps negative
    // values: an id of -1 goes out as 0xFFFF and comes back as -1.
    w.Word(static_cast<WORD>(m_trigger.m_nId));
    w.Dword(static_cast<DWORD>(m_trigger.m_nParam1));
    if (!CMessageScriptCoding::WriteSpecifier(w, m_trigger.m_object)) return;
    w.Dword(m_trigger.m_dwFlags);
    w.Dword(static_cast<DWORD>(m_trigger.m_nParam2));
    w.Dword(static_cast<DWORD>(m_trigger.m_nParam3));
    if (!w.String(m_trigger.m_sParam1) || !w.String(m_trigger.m_sParam2)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageAddTrigger::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The trigger is built in a local copy, so m_trigger changes only once the whole body has
    // proved good. The target id is written directly and may change even when the message is
    // refused.
    CAITrigger cRead;
    WORD nId = 0;
    // The values follow the order on the wire: the first parameter, the flags, then the second and
    // third parameters. The specifier stands between the first two.
    DWORD aValues[4] = {0, 0, 0, 0};
    BOOL bRead = StartBody(r, m_targetId, FALSE) && r.ReadWord(nId) && r.ReadDword(aValues[0]) &&
                 CMessageScriptCoding::ReadSpecifier(r, cRead.m_object) && r.ReadDword(aValues[1]) &&
                 r.ReadDword(aValues[2]) && r.ReadDword(aValues[3]) &&
                 CMessageScriptCoding::ReadString(r, cRead.m_sParam1) &&
                 CMessageScriptCoding::ReadString(r, cRead.m_sParam2);
    if (!bRead || r.GetRemaining() != 0) {
        PeerLog("Trigger message of %u bytes dropped", nSize);
        return FALSE;
    }
    cRead.m_nId = static_cast<SHORT>(nId);
    cRead.m_nParam1 = static_cast<LONG>(aValues[0]);
    cRead.m_dwFlags = aValues[1];
    cRead.m_nParam2 = static_cast<LONG>(aValues[2]);
    cRead.m_nParam3 = static_cast<LONG>(aValues[3]);
    m_trigger = cRead;
    return TRUE;
}

void CMessageAddTrigger::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    // Run only queues the trigger on the target; nothing is evaluated here.
    if (IsScripted(pTarget)) static_cast<CGameAIBase*>(pTarget)->m_pendingTriggers.AddTrigger(m_trigger);
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/53 ----

CMessageSetVariable::CMessageSetVariable(LONG targetId, LONG sourceId, const CString& sScope, const CString& sName,
                                         LONG nValue, BYTE bAdd)
    : CMessage(sourceId, targetId), m_sScope(sScope), m_sName(sName), m_nValue(nValue), m_bAdd(bAdd) {}

CMessageSetVariable::CMessageSetVariable()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nValue(0), m_bAdd(0) {}

void CMessageSetVariable::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // The name goes before the scope, the reverse of the constructor's arguments. Unmarshal reads
    // them in this same order.
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE) || !w.String(m_sName) || !w.String(m_sScope)) {
        return;
    }
    w.Dword(static_cast<DWORD>(m_nValue));
    w.Byte(m_bAdd);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetVariable::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nValue = 0;
    BOOL bRead = r.Seek(CMessage::BODY_OFFSET);
    // A target unknown on this machine does not spoil the message, since a GLOBAL change needs no
    // target. The position tells the two failures apart: 8 bytes past the body's start means the
    // whole address was there, and anything else means the body was too short.
    if (bRead && !CMessageScriptCoding::ReadAddress(r, m_targetId, FALSE)) {
        // The address was read; only its mapping is missing.
        bRead = r.GetPosition() == CMessage::BODY_OFFSET + 8;
        m_targetId = CGameObjectArray::INVALID_INDEX;
    }
    bRead = bRead && CMessageScriptCoding::ReadString(r, m_sName) && CMessageScriptCoding::ReadString(r, m_sScope) &&
            r.ReadDword(nValue) && r.ReadByte(m_bAdd);
    if (!bRead || r.GetRemaining() != 0) {
        PeerLog("Variable message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_nValue = static_cast<LONG>(nValue);
    return TRUE;
}

void CMessageSetVariable::Run() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    // Done before the null check, so a global variable changes even when the target cannot be
    // found. The other scopes need the target, even one that names an area outright.
    if (m_sScope == "GLOBAL") Change(pGame->GetVariables(), m_sName, m_nValue, m_bAdd);
    if (pTarget == nullptr) return;
    if (m_sScope == "LOCALS") {
        // Only creatures are given local variables here; for another type of target the change is
        // dropped.
        if (pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) {
            Change(static_cast<CGameSprite*>(pTarget)->GetLocalVariables(), m_sName, m_nValue, m_bAdd);
        }
    } else {
        // Any remaining scope is taken as an area's resource name. MYAREA is first replaced by the
        // name of the area the target stands in, and an area that is not found leaves the
        // variables alone.
        CString sArea = m_sScope;
        if (sArea == "MYAREA" && pTarget->m_pArea != nullptr) sArea = pTarget->m_pArea->m_resRef.GetResRefString();
        CGameArea* pArea = pGame->GetArea(CResRef(sArea));
        if (pArea != nullptr) Change(pArea->GetVariables(), m_sName, m_nValue, m_bAdd);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}

// ---- C/64 ----

CMessageSetRatingBase::CMessageSetRatingBase(LONG targetId, LONG sourceId, LONG nValue)
    : CMessage(sourceId, targetId), m_nValue(nValue) {}

CMessageSetRatingBase::CMessageSetRatingBase()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_nValue(0) {}

void CMessageSetRatingBase::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    w.Dword(static_cast<DWORD>(m_nValue));
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageSetRatingBase::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    DWORD nValue = 0;
    if (!StartBody(r, m_targetId, FALSE) || !r.ReadDword(nValue) || r.GetRemaining() != 0) {
        PeerLog("Reaction message of %u bytes dropped", nSize);
        return FALSE;
    }
    m_nValue = static_cast<LONG>(nValue);
    return TRUE;
}

void CMessageSetRatingBase::Run() {
    CGameObject* pTarget = CAIObjectAccess::Deny(m_targetId);
    if (pTarget == nullptr) return;
    if (pTarget->GetObjectType() == CGameObject::TYPE_SPRITE) {
        // Only the low byte is kept: 300 is stored as 44, and -1 as 255.
        static_cast<CGameAIBase*>(pTarget)->m_nReactionBase = static_cast<BYTE>(m_nValue & 0xFF);
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
