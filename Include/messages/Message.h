// The base of every state-change message: a change that must happen alike on
// every machine of a session is built as a message and posted to the message
// handler, which runs it here, sends it, or both, by its communication type.
// A sent message travels as 0xFF, 'C' and its subtype (0..107) before the
// body that its Marshal writes; the receiver builds the class of that
// subtype, reads the body with Unmarshal and runs it.
//
// Threads: messages are made, posted, run and deleted on the update thread;
// Marshal runs on the thread that posts.
#pragma once

#include "WinTypes.h"

class CReader;

class CMessage {
public:
    // Communication types: where a message runs and where it is sent.
    static constexpr SHORT COMM_TO_CONTROLLER = 1;
    static constexpr SHORT COMM_BROADCAST = 2;
    static constexpr SHORT COMM_BROADCAST_OTHERS = 3;
    static constexpr SHORT COMM_BROADCAST_FORCED = 4;
    static constexpr SHORT COMM_BROADCAST_FORCED_OTHERS = 5;

    static constexpr BYTE MSG_TYPE_CMESSAGE = 'C';
    static constexpr BYTE MAX_SUBTYPE = 107;
    // The size of the buffer every Marshal writes into. A class whose body
    // could be longer yields no body (size 0) rather than write past it.
    static constexpr DWORD STATICBUFFERSIZE = 4096;
    // Where the body starts in a received packet.
    static constexpr DWORD BODY_OFFSET = 3;

    CMessage(LONG sourceId, LONG targetId) : m_targetId(targetId), m_sourceId(sourceId) {}
    virtual ~CMessage() {}
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    virtual SHORT GetCommType() = 0;
    virtual BYTE GetMsgType() { return MSG_TYPE_CMESSAGE; }
    virtual BYTE GetMsgSubType() = 0;
    // Writes the body into the buffer *ppData points to (STATICBUFFERSIZE
    // bytes) and sets its size; size 0 sends nothing. The base has no body.
    virtual void Marshal(BYTE** ppData, DWORD* pnSize);
    // Reads a received packet (head included); FALSE discards the message.
    virtual BOOL Unmarshal(const BYTE* /*pData*/, DWORD /*nSize*/) { return FALSE; }
    // Carries the change out on this machine.
    virtual void Run() = 0;

    // A new message of the class a received subtype names, built empty for
    // its Unmarshal; null for a subtype above 107 or whose class does not
    // travel yet.
    static CMessage* CreateFromSubType(BYTE nSubType);

    LONG m_targetId;
    LONG m_sourceId;
    // The player slot a received message came from; -1 for one posted here.
    SHORT m_nSenderSlot = -1;

protected:
    // The usual start of a body: the target's controller and its id there.
    // FALSE (nothing written) when the target cannot be had.
    BOOL MarshalTargetAddress(BYTE* pData);
    // Reads a remote address and maps it to the local object it names;
    // FALSE when the body is short or the pair is not mapped here.
    static BOOL UnmarshalAddress(CReader& r, LONG& localId);
};

// What a message class that carries a body of its own declares alike: where it
// goes (COMM), its subtype, and the body's writing, reading and running.
#define CMESSAGE_BODY(COMM, SUBTYPE)                         \
    SHORT GetCommType() override { return COMM; }            \
    BYTE GetMsgSubType() override { return SUBTYPE; }        \
    void Marshal(BYTE** ppData, DWORD* pnSize) override;     \
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override; \
    void Run() override;
