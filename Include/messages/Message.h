// The base of every state-change message: a change that must happen alike on
// every machine of a session is built as a message and posted to the message
// handler, which runs it here, sends it, or both, by its communication type.
//
// Only the base, the posting and the local queue exist so far; bodies
// (Marshal and Unmarshal) travel once the transport carries messages.
#pragma once

#include "WinTypes.h"

class CMessage {
public:
    // Communication types: where a message runs and where it is sent.
    static constexpr SHORT COMM_TO_CONTROLLER = 1;
    static constexpr SHORT COMM_BROADCAST = 2;
    static constexpr SHORT COMM_BROADCAST_OTHERS = 3;
    static constexpr SHORT COMM_BROADCAST_FORCED = 4;
    static constexpr SHORT COMM_BROADCAST_FORCED_OTHERS = 5;

    static constexpr BYTE MSG_TYPE_CMESSAGE = 'C';

    CMessage(LONG sourceId, LONG targetId) : m_targetId(targetId), m_sourceId(sourceId) {}
    virtual ~CMessage() {}
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    virtual SHORT GetCommType() = 0;
    virtual BYTE GetMsgType() { return MSG_TYPE_CMESSAGE; }
    virtual BYTE GetMsgSubType() = 0;
    // Writes the body into the buffer given and sets its size; no body by
    // default.
    virtual void Marshal(BYTE** ppData, DWORD* pnSize);
    // Reads a received packet; FALSE discards the message.
    virtual BOOL Unmarshal(const BYTE* /*pData*/, DWORD /*nSize*/) { return FALSE; }
    // Carries the change out on this machine.
    virtual void Run() = 0;

    LONG m_targetId;
    LONG m_sourceId;
};
