// The messages of a running conversation: entering a state, loading the
// next dialog file, the reply chosen, the protagonist, and the speaker's
// script pause and pending-dialog pair. Every machine of a session shows
// the same conversation through them; only the machine whose player leads
// it sends them.
//
// Entering a state, loading the next file and the reply chosen travel to
// the other machines; a received body is read within its bytes and one
// that is short, long or names more than a resource name holds is dropped.
#pragma once

#include "AfxString.h"
#include "messages/Message.h"
#include "res/TkResRef.h"

class CGameSprite;

// 'C' 21: the speaker shows a state (opening: the conversation begins).
class CMessageDialogState : public CMessage {
public:
    CMessageDialogState(LONG nState, BYTE bOpening, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_nState(nState), m_bOpening(bOpening) {}
    CMessageDialogState();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 21; }
    // Nothing is sent when the speaker is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_nState;
    BYTE m_bOpening;
};

// 'C' 30: the protagonist (target) and a speaker go on in another dialog.
class CMessageLoadDialog : public CMessage {
public:
    CMessageLoadDialog(const CResRef& cDialog, LONG idSpeaker, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_cDialog(cDialog), m_idSpeaker(idSpeaker) {}
    CMessageLoadDialog();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 30; }
    // Nothing is sent when the protagonist is gone; a speaker that is gone
    // travels as none, and the receiver then loads nothing.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    // FALSE for a name longer than a resource name or a speaker not mapped
    // here.
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Each partner takes the other's specifier where the talked-to event
    // records it, then the world screen's dialog loads the file.
    void Run() override;
    // The two partners of a conversation name each other in that slot: a
    // reply's LastGreeter is the one it talks with.
    static void RememberPartners(CGameSprite& cOne, CGameSprite& cOther);

    CResRef m_cDialog;
    LONG m_idSpeaker;
};

// 'C' 35: the reply chosen on a state; every machine takes the numbered
// lines away and repeats the reply under the protagonist's name.
class CMessageDialogReply : public CMessage {
public:
    CMessageDialogReply(LONG nState, LONG nReply, DWORD rgbColor, const CString& sName, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_nState(nState), m_nReply(nReply), m_rgbColor(rgbColor), m_sName(sName) {}
    CMessageDialogReply();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED; }
    BYTE GetMsgSubType() override { return 35; }
    // The name, then the state, the reply and the colour; nothing is sent
    // when the speaker is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_nState;
    LONG m_nReply;
    DWORD m_rgbColor;
    CString m_sName;
};

// 'C' 93: the protagonist of the game.
class CMessageSetProtagonist : public CMessage {
public:
    CMessageSetProtagonist(LONG idProtagonist, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_idProtagonist(idProtagonist) {}
    CMessageSetProtagonist();
    SHORT GetCommType() override { return COMM_BROADCAST; }
    BYTE GetMsgSubType() override { return 93; }
    // The protagonist's id on the sender, 4 bytes.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    void Run() override;

    LONG m_idProtagonist;
};

// 'C' 39: the speaker's scripts wait a while after a reply's actions.
class CMessageSetDialogCountdown : public CMessage {
public:
    CMessageSetDialogCountdown(WORD nPause, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_nPause(nPause) {}
    CMessageSetDialogCountdown();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 39; }
    // The pause, 2 bytes.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // The creature's scripts wait that many ticks.
    void Run() override;

    WORD m_nPause;
};

// 'C' 40: the creature's attention: the ticks it keeps facing the object it
// attends to (m_bPending) and that object (m_idPartner); the dialog clears
// them with (0, none).
class CMessageSetAttention : public CMessage {
public:
    CMessageSetAttention(LONG bPending, LONG idPartner, LONG sourceId, LONG targetId)
        : CMessage(sourceId, targetId), m_bPending(bPending), m_idPartner(idPartner) {}
    CMessageSetAttention();
    SHORT GetCommType() override { return COMM_TO_CONTROLLER; }
    BYTE GetMsgSubType() override { return 40; }
    // The flag, 4 bytes, and the partner's address, (0, -1) for none; a
    // partner not mapped here is refused.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // A creature takes both; another object nothing.
    void Run() override;

    LONG m_bPending;
    LONG m_idPartner;
};

// 'C' 22 (the other machines): a conversation began with the speaker; a
// machine whose player leads it takes part, the others watch it.
class CMessageStartDialog : public CMessage {
public:
    CMessageStartDialog(LONG sourceId, LONG targetId) : CMessage(sourceId, targetId) {}
    CMessageStartDialog();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 22; }
    // Nothing is sent when the speaker is gone.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Dialog mode here; a speaker that is gone here changes nothing.
    void Run() override;
};

// 'C' 24 (the other machines): the conversation ended where it was led.
class CMessageEndDialog : public CMessage {
public:
    CMessageEndDialog(LONG targetId, BYTE nValue, BYTE nOption)
        : CMessage(targetId, targetId), m_nValue(nValue), m_nOption(nOption) {}
    CMessageEndDialog();
    SHORT GetCommType() override { return COMM_BROADCAST_FORCED_OTHERS; }
    BYTE GetMsgSubType() override { return 24; }
    // A speaker that is gone travels as none.
    void Marshal(BYTE** ppData, DWORD* pnSize) override;
    BOOL Unmarshal(const BYTE* pData, DWORD nSize) override;
    // Leaves dialog mode here, whoever led it.
    void Run() override;

    BYTE m_nValue;
    BYTE m_nOption;
};
