// Messages that scripts post to switch an object on or off ('C' 37) and to
// have a creature say one entry of its sound table ('C' 65). Each body is
// the object's remote address and a 32-bit value; an object not mapped here
// is refused.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 37: a creature takes the value as the presence flag that area searches
// look at; a static animation shows while the value's low 16 bits are not 0;
// an ambient sound is switched on or off. Other objects are left alone.
class CMessageSetActive : public CMessage {
public:
    CMessageSetActive(LONG targetId, LONG sourceId, LONG nValue);
    CMessageSetActive();
    CMESSAGE_BODY(COMM_BROADCAST, 37)

    LONG m_nValue;
};

// 'C' 65: the creature plays entry 0..63 of its sound table; an entry
// outside it is refused.
class CMessagePlayVoice : public CMessage {
public:
    static constexpr LONG ENTRY_COUNT = 64;

    CMessagePlayVoice(LONG targetId, LONG sourceId, LONG nEntry);
    CMessagePlayVoice();
    CMESSAGE_BODY(COMM_BROADCAST, 65)

    LONG m_nEntry;
};
