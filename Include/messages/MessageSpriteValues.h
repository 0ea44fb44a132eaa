// Messages that mirror one value of a creature: whether it sees for the fog
// of war ('C' 66), whether it is taken out of its area ('C' 90), a floating
// text ('C' 91) and its area's sight range ('C' 92). Each body is the
// creature's remote address and the value; nothing is sent for a creature
// that is gone, and one not mapped here is refused. A run acts on a
// creature only.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 66: 1 byte, the creature marks the fog of war from its position (non
// zero) or stops marking it (0).
class CMessageSetViewer : public CMessage {
public:
    CMessageSetViewer(LONG targetId, LONG sourceId, BYTE bViewer);
    CMessageSetViewer();
    CMESSAGE_BODY(COMM_BROADCAST, 66)

    BYTE m_bViewer;
};

// 'C' 90: 4 bytes, whose low byte takes the creature out of its area (1) or
// puts it back (0), on the other machines.
class CMessageSetDeactivated : public CMessage {
public:
    CMessageSetDeactivated(LONG targetId, LONG sourceId, LONG nFlag);
    CMessageSetDeactivated();
    CMESSAGE_BODY(COMM_BROADCAST_OTHERS, 90)

    LONG m_nFlag;
};

// 'C' 91: 4 bytes, a string reference shown over the creature.
class CMessageFloatingText : public CMessage {
public:
    CMessageFloatingText(LONG targetId, LONG sourceId, LONG nStrRef);
    CMessageFloatingText();
    CMESSAGE_BODY(COMM_BROADCAST, 91)

    LONG m_nStrRef;
};

// 'C' 92: 4 bytes, the sight range in tiles of the creature's area (0: the
// default). The range sizes the view's tables, so one past the default
// reach or below 0 is refused.
class CMessageSetVisualRange : public CMessage {
public:
    CMessageSetVisualRange(LONG targetId, LONG sourceId, LONG nRange);
    CMessageSetVisualRange();
    CMESSAGE_BODY(COMM_BROADCAST, 92)

    LONG m_nRange;
};
