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
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 37; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_nValue;
};

// 'C' 65: the creature plays entry 0..63 of its sound table; an entry
// outside it is refused.
class CMessagePlayVoiceEntry : public CMessage {
public:
    static constexpr LONG ENTRY_COUNT = 64;

    CMessagePlayVoiceEntry(LONG targetId, LONG sourceId, LONG nEntry);
    CMessagePlayVoiceEntry();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 65; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_nEntry;
};
