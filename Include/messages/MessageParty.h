// Messages of the party's shared changes: its gold, a voice line, reputation
// and happiness, followers, familiar names and the game's timed objects. In
// single play each runs where the handler queues it; in a session each
// travels with the body described beside it.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

// 'C' 31: gold for the party: added (never below 0), or set. Its body, the
// amount, the mode (1 adds, anything else sets) and the feedback byte,
// travels without an object.
class CMessagePartyGold : public CMessage {
public:
    CMessagePartyGold(BOOL bAdd, BOOL bFeedback, LONG nAmount, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_bAdd(bAdd), m_bFeedback(bFeedback), m_nAmount(nAmount) {}
    CMessagePartyGold();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 31; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of any other size.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Feedback is shown where no session runs or on the host alone, so a
    // session sees one line; the active screen redraws the gold it shows.
    void Run() override;
    BOOL m_bAdd;
    BOOL m_bFeedback;
    LONG m_nAmount;
};

// 'C' 32: the target says a voice line of a kind.
class CMessagePlayVoiceKind : public CMessage {
public:
    CMessagePlayVoiceKind(BYTE nKind, BOOL bFlag1, BOOL bFlag2, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_nKind(nKind), m_bFlag1(bFlag1), m_bFlag2(bFlag2) {}
    CMessagePlayVoiceKind();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 32; }
    // The kind and the two flags, a byte each (a flag is 1 or 0); a kind
    // outside 1..15 is refused.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
    BYTE m_nKind;
    BOOL m_bFlag1;
    BOOL m_bFlag2;
};

// 'C' 36: a reputation change another machine made, for the members
// controlled here.
class CMessageChangeReputation : public CMessage {
public:
    CMessageChangeReputation(SHORT nChange, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_nChange(nChange) {}
    CMessageChangeReputation() : CMessage(-1, -1), m_nChange(0) {}
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 36; }
    // The target's address and the signed difference; nothing is sent when
    // the target is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another size; the target is not needed and one
    // not known here is none.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
    SHORT m_nChange;
};

// 'C' 44: a member's happiness with the party's reputation.
class CMessageSetReactionValue : public CMessage {
public:
    CMessageSetReactionValue(SHORT nHappiness, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_nHappiness(nHappiness) {}
    CMessageSetReactionValue();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 44; }
    // The value, 2 bytes signed.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
    SHORT m_nHappiness;
};

// 'C' 58 and 'C' 61: a follower may walk the leader's path now, or not yet.
class CMessageSetWaitSignal : public CMessage {
public:
    CMessageSetWaitSignal(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageSetWaitSignal();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 58; }
    // The creature's address alone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
};
class CMessageClearWaitSignal : public CMessage {
public:
    CMessageClearWaitSignal(LONG targetId, LONG sourceId) : CMessage(sourceId, targetId) {}
    CMessageClearWaitSignal();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 61; }
    // The creature's address alone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;
};

// 'C' 81: a familiar's name taken out of its pool on another machine.
class CMessageRemoveFromNamePool : public CMessage {
public:
    CMessageRemoveFromNamePool(const CResRef& cName, BYTE nAlignment, BYTE nLevel, LONG targetId, LONG sourceId)
        : CMessage(sourceId, targetId), m_cName(cName), m_nAlignment(nAlignment), m_nLevel(nLevel) {}
    CMessageRemoveFromNamePool();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 81; }
    // The 8 name bytes, the pool's row and its column: 10 bytes, no object.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of any other size.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Removes the first equal name of the pool; a row or column above 8
    // changes nothing.
    void Run() override;
    CResRef m_cName;
    BYTE m_nAlignment;
    BYTE m_nLevel;
};

// 'C' 7: the object kept in one of the game's 100 timed-object slots is
// destroyed and the slot emptied. Its 2-byte body is the slot; one outside
// 0..99 is ignored, as is an empty slot.
class CMessageDeleteGameEntry : public CMessage {
public:
    explicit CMessageDeleteGameEntry(SHORT nEntry = -1) : CMessage(-1, -1), m_nEntry(nEntry) {}
    CMESSAGE_BODY(COMM_BROADCAST, 7)
    SHORT m_nEntry;
};
