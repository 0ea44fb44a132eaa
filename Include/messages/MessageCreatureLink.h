// Messages that carry changes of the creature link table to the other
// players. The machine that makes a change has made it in its own table
// already, so these are sent to the others and not run where they are
// posted. Each body starts with the linked creature's address; the two that
// add a link carry the owner's address after it.
//
// This is the least the link table needs of them: a link added, a kept link
// added, and either kind ended, for the creature whose id the message
// carries.
#pragma once

#include "WinTypes.h"
#include "messages/Message.h"

// 'C' 88 (removable) and 'C' 95 (kept): the linked creature is the
// message's target and source, the owner its own field.
class CMessageAddCreatureLink : public CMessage {
public:
    static constexpr BYTE SUBTYPE_REMOVABLE = 88;
    static constexpr BYTE SUBTYPE_KEPT = 95;

    CMessageAddCreatureLink(BYTE nSubType, LONG nLinkedId, LONG nOwnerId);
    explicit CMessageAddCreatureLink(BYTE nSubType);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return m_nSubType; }
    // Nothing is sent when either creature is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a body of another length or a creature not mapped here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Reads the owner's allegiance and adds the link; nothing when the owner
    // is gone or is no creature.
    void Run() override;

    BYTE m_nSubType;
    LONG m_nOwnerId;
};

// 'C' 89 (removable) and 'C' 96 (kept): the creature's link of that kind
// ends.
class CMessageRemoveCreatureLinkOfKind : public CMessage {
public:
    CMessageRemoveCreatureLinkOfKind(BYTE nSubType, LONG nLinkedId);
    SHORT GetCommType() override { return COMM_BROADCAST_OTHERS; }
    BYTE GetMsgSubType() override { return m_nSubType; }
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A removable link takes its creature out of the game here too; a gone
    // creature's kept link is still emptied.
    void Run() override;

    BYTE m_nSubType;
};

class CMessageRemoveCreatureLink : public CMessageRemoveCreatureLinkOfKind {
public:
    static constexpr BYTE SUBTYPE = 89;
    explicit CMessageRemoveCreatureLink(LONG nLinkedId) : CMessageRemoveCreatureLinkOfKind(SUBTYPE, nLinkedId) {}
};

class CMessageRemoveKeptCreatureLink : public CMessageRemoveCreatureLinkOfKind {
public:
    static constexpr BYTE SUBTYPE = 96;
    explicit CMessageRemoveKeptCreatureLink(LONG nLinkedId) : CMessageRemoveCreatureLinkOfKind(SUBTYPE, nLinkedId) {}
};
