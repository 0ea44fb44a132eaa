// Effects that the machine controlling a creature has applied and every
// other machine applies the same way to its copy: the death with its kind
// ('C' 54) and the change to stone or back to flesh ('C' 56). Each body is
// the creature's remote address and one value; a creature not mapped here
// is refused, and a run acts on a creature only. The effect is made, applied
// at once without entering a list, and deleted.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 54: 4 bytes, the kind of death (the death effect's second parameter).
class CMessageApplyDeathEffect : public CMessage {
public:
    CMessageApplyDeathEffect(LONG targetId, LONG sourceId, LONG nKind);
    CMessageApplyDeathEffect();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 54)

    LONG m_nKind;
};

// 'C' 56: 1 byte, which effect: 1 turns the creature to stone (opcode 134),
// any other value turns it back to flesh (opcode 43).
class CMessageApplyStateEffect : public CMessage {
public:
    static constexpr BYTE SELECT_STONE = 1;
    static constexpr BYTE SELECT_FLESH = 0;

    CMessageApplyStateEffect(LONG targetId, LONG sourceId, BYTE nSelector);
    CMessageApplyStateEffect();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 56)
    // The opcode the selector names.
    WORD GetOpcode() const { return m_nSelector == SELECT_STONE ? 134 : 43; }

    BYTE m_nSelector;
};
