// Messages that keep a creature's small state alike on every machine: its
// path dropped, its sequence, a turn toward a point, its update mask, its
// conversation count and dialog, the action it announces, an overlay, the
// flag of action 28 and its colours reset. Each body is the creature's
// remote address and its few values, little-endian. A run takes the
// creature exclusively and changes nothing when it is gone or is no
// creature.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

// 'C' 20: the creature drops its path and its pending path search.
class CMessageClearPath : public CMessage {
public:
    CMessageClearPath(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageClearPath();
    CMESSAGE_BODY(COMM_BROADCAST, 20)
};

// 'C' 41: the creature turns toward a point.
class CMessageSetDirectionToward : public CMessage {
public:
    CMessageSetDirectionToward(LONG targetId, LONG sourceId, const POINT& pt);
    CMessageSetDirectionToward();
    CMESSAGE_BODY(COMM_BROADCAST, 41)

    POINT m_pt;
};

// 'C' 50: the creature's animation sequence; one past the last sequence an
// animation has is refused.
class CMessageSetSequence : public CMessage {
public:
    static constexpr BYTE SEQUENCE_COUNT = 18;

    CMessageSetSequence(LONG targetId, LONG sourceId, BYTE nSequence);
    CMessageSetSequence();
    CMESSAGE_BODY(COMM_BROADCAST, 50)

    BYTE m_nSequence;
};

// 'C' 38: how often the creature's update runs.
class CMessageSetUpdateMask : public CMessage {
public:
    CMessageSetUpdateMask(LONG targetId, LONG sourceId, BYTE nMask);
    CMessageSetUpdateMask();
    CMESSAGE_BODY(COMM_BROADCAST, 38)

    BYTE m_nMask;
};

// 'C' 48: the number of conversations started with the creature.
class CMessageSetDialogCount : public CMessage {
public:
    CMessageSetDialogCount(LONG targetId, LONG sourceId, LONG nCount);
    CMessageSetDialogCount();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 48)

    LONG m_nCount;
};

// 'C' 68: the creature's dialog resource name, for the other machines (the
// sender has set it).
class CMessageSetDialog : public CMessage {
public:
    CMessageSetDialog(LONG targetId, LONG sourceId, const CResRef& cDialog);
    CMessageSetDialog();
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return 68; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A name of more than eight characters is refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    CResRef m_cDialog;
};

// 'C' 71: the action the creature announces while it runs it (dialogs,
// leaving the area).
class CMessageSetRecordedAction : public CMessage {
public:
    CMessageSetRecordedAction(LONG targetId, LONG sourceId, SHORT nAction);
    CMessageSetRecordedAction();
    CMESSAGE_BODY(COMM_BROADCAST, 71)

    SHORT m_nAction;
};

// 'C' 67: one of the creature's 23 overlays and display flags on or off.
class CMessageSetOverlay : public CMessage {
public:
    static constexpr BYTE KIND_COUNT = 23;

    CMessageSetOverlay(LONG targetId, LONG sourceId, BYTE nKind, BYTE nValue);
    CMessageSetOverlay();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 67; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // A kind of 23 or above is refused.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    BYTE m_nKind;
    BYTE m_nValue;
};

// 'C' 107: the creature runs action 28, during which trigger regions leave
// it alone.
class CMessageSetActionFlag : public CMessage {
public:
    CMessageSetActionFlag(LONG targetId, LONG sourceId, BYTE bFlag);
    CMessageSetActionFlag();
    CMESSAGE_BODY(COMM_BROADCAST_FORCED, 107)

    BYTE m_bFlag;
};

// 'C' 10: the creature's colour ranges from its stored colours, its colour
// effects cleared.
class CMessageResetColors : public CMessage {
public:
    CMessageResetColors(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageResetColors();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 10)
};
