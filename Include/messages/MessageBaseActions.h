// Messages that the base action bodies post to change other objects: each
// names its target (the object it changes) and its source (the acting
// object), and carries at most a few numbers or an action. Those of type 1
// run on the machine that controls the target; the others on every machine.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "messages/Message.h"
#include "script/AIAction.h"

// 'C' 0: an action for the front of a scripted object's queue, which ends
// its running action the next time that action may be interrupted.
class CMessageInsertAction : public CMessage {
public:
    CMessageInsertAction(const CAIAction& cAction, LONG targetId, LONG sourceId);
    CMessageInsertAction();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 0)

    CAIAction m_action;
};

// 'C' 5: a scripted object empties its action queue.
class CMessageClearActions : public CMessage {
public:
    CMessageClearActions(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageClearActions();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 5)
};

// 'C' 6: a creature ends its current action when it is one that a path
// carries (8, 137, 139, 198), and its path is cleared.
class CMessageEndCurrentAction : public CMessage {
public:
    CMessageEndCurrentAction(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageEndCurrentAction();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 6)
};

// 'C' 8: a scripted object records and drops its pending triggers.
class CMessageClearTriggers : public CMessage {
public:
    CMessageClearTriggers(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageClearTriggers();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 8)
};

// 'C' 29: a creature joins the party. A target gone when it is sent
// travels as no object, which changes nothing where it arrives.
class CMessageJoinParty : public CMessage {
public:
    CMessageJoinParty(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageJoinParty();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 29)
};

// 'C' 43: a scripted object's next update runs its scripts (or not).
class CMessageRequestScriptPass : public CMessage {
public:
    CMessageRequestScriptPass(LONG targetId, LONG sourceId, BYTE bForce);
    CMessageRequestScriptPass();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 43)

    BYTE m_bForce;
};

// 'C' 45: a scripted object's scripts go off (1) or on (0).
class CMessageSetScriptsOff : public CMessage {
public:
    CMessageSetScriptsOff(LONG targetId, LONG sourceId, BYTE bOff);
    CMessageSetScriptsOff();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 45)

    BYTE m_bOff;
};

// 'C' 62: a trigger region's flag word and trap words, on every machine.
class CMessageTrapStatus : public CMessage {
public:
    CMessageTrapStatus(LONG targetId, LONG sourceId, DWORD dwFlags, SHORT nTrapDetected, SHORT nTrapped);
    CMessageTrapStatus();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 62)

    DWORD m_dwFlags;
    SHORT m_nTrapDetected;
    SHORT m_nTrapped;
};

// 'C' 63: the whole new flag word of a door or a container.
class CMessageSetObjectFlags : public CMessage {
public:
    CMessageSetObjectFlags(LONG targetId, LONG sourceId, DWORD dwFlags);
    CMessageSetObjectFlags();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 63)

    DWORD m_dwFlags;
};

// 'C' 72: a creature goes into an area at a point, on every machine.
class CMessageMoveToArea : public CMessage {
public:
    CMessageMoveToArea(LONG targetId, LONG sourceId, const CString& sArea, const POINT& ptDest);
    CMessageMoveToArea();
    CMESSAGE_BODY(COMM_BROADCAST, 72)

    // The area's resource name, upper case.
    CString m_sArea;
    POINT m_ptDest;
};

// 'C' 75: a spawn point is enabled (1) or disabled (0), on every machine.
class CMessageSetSpawnActive : public CMessage {
public:
    CMessageSetSpawnActive(LONG targetId, LONG sourceId, BYTE bEnable);
    CMessageSetSpawnActive();
    CMESSAGE_BODY(COMM_BROADCAST, 75)

    BYTE m_bEnable;
};

// 'C' 76: the machine that controls a spawn point spawns its group toward a
// point, still within the spawn point's own schedule and limits.
class CMessageSpawnNow : public CMessage {
public:
    CMessageSpawnNow(LONG targetId, LONG sourceId, const POINT& ptPosition);
    CMessageSpawnNow();
    CMESSAGE_BODY(COMM_TO_CONTROLLER, 76)

    POINT m_ptPosition;
};

// 'C' 77: a static animation plays (non-zero) or is held (0), on every
// machine.
class CMessageSetStaticActive : public CMessage {
public:
    CMessageSetStaticActive(LONG targetId, LONG sourceId, BYTE bPlay);
    CMessageSetStaticActive();
    CMESSAGE_BODY(COMM_BROADCAST, 77)

    BYTE m_bPlay;
};
