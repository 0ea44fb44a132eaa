// Messages that keep the script state of the game the same on every machine:
// what an object remembers, the events waiting for it, script variables and
// the base of a creature's reaction.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"
#include "script/AIObjectType.h"
#include "script/AITrigger.h"

// 'C' 46: a creature remembers the object that attacks it, in its first
// last-object specifier, on every machine. Other objects ignore it.
class CMessageSetLastAttacker : public CMessage {
public:
    CMessageSetLastAttacker(LONG targetId, LONG sourceId, const CAIObjectType& cAttacker)
        : CMessage(sourceId, targetId), m_attacker(cAttacker) {}
    CMessageSetLastAttacker();
    CMESSAGE_BODY(COMM_BROADCAST, 46)

    CAIObjectType m_attacker;
};

// 'C' 47: a scripted object remembers the object that caused an event; the
// event id chooses which of its last-object specifiers. Runs everywhere.
class CMessageSetTriggerObject : public CMessage {
public:
    CMessageSetTriggerObject(const CAIObjectType& cObject, SHORT nEventId, LONG targetId, LONG sourceId);
    CMessageSetTriggerObject();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 47)
    // The last-object specifier (0..11) an event id selects.
    static int GetLastObjectIndex(SHORT nEventId);

    CAIObjectType m_object;
    SHORT m_nEventId;
};

// 'C' 52: an event for a scripted object's pending triggers, on the machine
// that runs its scripts.
class CMessageAddTrigger : public CMessage {
public:
    CMessageAddTrigger(LONG targetId, LONG sourceId, const CAITrigger& cTrigger);
    CMessageAddTrigger();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 52)

    CAITrigger m_trigger;
};

// 'C' 53: sets a script variable, or adds to it, on every machine. The scope
// is "GLOBAL", "LOCALS" (the target creature's own), "MYAREA" (the target's
// area) or the name of a loaded area. A missing variable is created with the
// value.
class CMessageSetVariable : public CMessage {
public:
    CMessageSetVariable(LONG targetId, LONG sourceId, const CString& sScope, const CString& sName, LONG nValue,
                        BYTE bAdd);
    CMessageSetVariable();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 53; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A target not mapped here still sets a global variable.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CString m_sScope;
    CString m_sName;
    LONG m_nValue;
    // 1 adds the value; any other value sets it.
    BYTE m_bAdd;
};

// 'C' 64: the base of a creature's reaction value (its low byte).
class CMessageSetRatingBase : public CMessage {
public:
    CMessageSetRatingBase(LONG targetId, LONG sourceId, LONG nValue);
    CMessageSetRatingBase();
    CMESSAGE_BODY(COMM_BROADCAST, 64)

    LONG m_nValue;
};
