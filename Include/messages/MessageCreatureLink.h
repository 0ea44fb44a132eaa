// Messages that carry changes of the creature link table to the other
// players. The machine that controls the linked creature has made the
// change in its own table already; the messages go to every machine and
// change nothing where the linked creature (or, for a new link, its owner)
// is controlled, nor in a game without a session. Each body starts with
// the linked creature's address; the two that add a link carry the owner's
// address after it, (0, -1) when the sender could not reach the owner.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 88: a link whose creature leaves the game when it ends.
class CMessageAddCreatureLink : public CMessage {
public:
    static constexpr BYTE SUBTYPE = 88;

    CMessageAddCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId, LONG nOwnerId);
    CMessageAddCreatureLink();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return m_nSubType; }
    // Nothing is sent when the linked creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another length, or an owner not mapped here whose
    // address is not (0, -1); a linked creature not mapped here is none.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Adds the link where neither creature is controlled; nothing when one
    // is gone or either is no creature.
    void Run() override;

    LONG m_nLinkedId;
    LONG m_nOwnerId;

protected:
    CMessageAddCreatureLink(BYTE nSubType, LONG nTargetId, LONG nSourceId, LONG nLinkedId, LONG nOwnerId);

private:
    BYTE m_nSubType;
};

// 'C' 95: a link whose creature stays when it ends.
class CMessageAddQuietCreatureLink : public CMessageAddCreatureLink {
public:
    static constexpr BYTE SUBTYPE = 95;

    CMessageAddQuietCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId, LONG nOwnerId)
        : CMessageAddCreatureLink(SUBTYPE, nTargetId, nSourceId, nLinkedId, nOwnerId) {}
    CMessageAddQuietCreatureLink();
};

// 'C' 89: the creature's leaving link ends, the creature leaving the game
// in its projectile; a staying link is left alone.
class CMessageRemoveCreatureLink : public CMessage {
public:
    static constexpr BYTE SUBTYPE = 89;

    CMessageRemoveCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId);
    CMessageRemoveCreatureLink();
    CMESSAGE_BODY(COMM_BROADCAST, m_nSubType)

    LONG m_nLinkedId;

protected:
    CMessageRemoveCreatureLink(BYTE nSubType, LONG nTargetId, LONG nSourceId, LONG nLinkedId);

private:
    BYTE m_nSubType;
};

// 'C' 96: the creature's staying link ends quietly; a leaving link is left.
class CMessageRemoveQuietCreatureLink : public CMessageRemoveCreatureLink {
public:
    static constexpr BYTE SUBTYPE = 96;

    CMessageRemoveQuietCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId)
        : CMessageRemoveCreatureLink(SUBTYPE, nTargetId, nSourceId, nLinkedId) {}
    CMessageRemoveQuietCreatureLink();
};
