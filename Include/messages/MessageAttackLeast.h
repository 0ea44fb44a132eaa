// The message an attack sends its target as the swing begins, whose body
// does not travel yet: it runs where the handler queues it, and joins the
// session's traffic with the creature messages that carry it.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"
#include "script/AIObjectType.h"

// 'C' 46: the target remembers who attacks it, in its first last-object
// specifier.
class CMessageSetLastAttacker : public CMessage {
public:
    CMessageSetLastAttacker(LONG targetId, LONG sourceId, const CAIObjectType& cAttacker)
        : CMessage(sourceId, targetId), m_attacker(cAttacker) {}
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 46; }
    void Run() override;
    CAIObjectType m_attacker;
};
