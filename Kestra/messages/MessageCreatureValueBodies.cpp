// The bodies of the small creature messages whose runs stand with their
// families: a voice line of a kind ('C' 32), the pause of a speaker's
// scripts ('C' 39), its pending conversation ('C' 40), the mood a
// reputation gives ('C' 44), the follower's wait signal ('C' 58, 61) and
// the protagonist ('C' 93). Each is the creature's remote address and its
// values, little-endian.
#include "creatures/GameSprite.h"
#include "messages/MessageDialog.h"
#include "messages/MessageParty.h"
#include "objects/GameObjectArray.h"

#include "ObjectMessageBody.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;
constexpr BYTE LAST_VOICE_KIND = 15;

BYTE AsFlag(BOOL b) { return b == 1 ? 1 : 0; }

BOOL ReadFlag(CReader& r, BOOL& b) {
    BYTE n = 0;
    if (!r.ReadByte(n)) return FALSE;
    b = n;
    return TRUE;
}

}  // namespace

// ---- C/32 ----

CMessagePlayVoiceKind::CMessagePlayVoiceKind()
    : CMessage(NO_OBJECT, NO_OBJECT), m_nKind(0), m_bFlag1(FALSE), m_bFlag2(FALSE) {}

void CMessagePlayVoiceKind::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Byte(m_nKind);
        w.Byte(AsFlag(m_bFlag1));
        w.Byte(AsFlag(m_bFlag2));
    });
}

BOOL CMessagePlayVoiceKind::Unmarshal(const BYTE* pData, DWORD nSize) {
    // A kind the voice table does not have would stop the game at the
    // creature's check.
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Voice", [this](CReader& r) {
        return r.ReadByte(m_nKind) && ReadFlag(r, m_bFlag1) && ReadFlag(r, m_bFlag2) && m_nKind >= 1 &&
               m_nKind <= LAST_VOICE_KIND;
    });
}

// ---- C/39 ----

CMessageSetDialogCountdown::CMessageSetDialogCountdown() : CMessage(NO_OBJECT, NO_OBJECT), m_nPause(0) {}

void CMessageSetDialogCountdown::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) { w.Word(m_nPause); });
}

BOOL CMessageSetDialogCountdown::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Script-pause",
                                        [this](CReader& r) { return r.ReadWord(m_nPause); });
}

// ---- C/40 ----

CMessageSetAttention::CMessageSetAttention() : CMessage(NO_OBJECT, NO_OBJECT), m_bPending(0), m_idPartner(NO_OBJECT) {}

void CMessageSetAttention::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [this](CMessageBodyWriter& w) {
        w.Dword(static_cast<DWORD>(m_bPending));
        CMessageScriptCoding::WriteAddress(w, m_idPartner, TRUE);
    });
}

BOOL CMessageSetAttention::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Dialog-pending", [this](CReader& r) {
        return ObjectMessageBody::ReadLong(r, m_bPending) && CMessageScriptCoding::ReadAddress(r, m_idPartner, TRUE);
    });
}

// The ticks the creature keeps facing the object it attends to, and that
// object.
void CMessageSetAttention::Run() {
    ObjectMessageBody::RunOn<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE, [this](CGameSprite* p) {
        p->m_nTalkWait = m_bPending;
        p->m_talkerId = m_idPartner;
    });
}

// ---- C/44 ----

CMessageSetReactionValue::CMessageSetReactionValue() : CMessage(NO_OBJECT, NO_OBJECT), m_nHappiness(0) {}

void CMessageSetReactionValue::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Word(static_cast<WORD>(m_nHappiness)); });
}

BOOL CMessageSetReactionValue::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Reaction",
                                        [this](CReader& r) { return ObjectMessageBody::ReadShort(r, m_nHappiness); });
}

// ---- C/58 and C/61 ----

CMessageSetWaitSignal::CMessageSetWaitSignal() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageSetWaitSignal::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) {});
}

BOOL CMessageSetWaitSignal::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Wait-signal", [](CReader&) { return TRUE; });
}

CMessageClearWaitSignal::CMessageClearWaitSignal() : CMessage(NO_OBJECT, NO_OBJECT) {}

void CMessageClearWaitSignal::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId, [](CMessageBodyWriter&) {});
}

BOOL CMessageClearWaitSignal::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Clear-wait-signal", [](CReader&) { return TRUE; });
}

// ---- C/93 ----

CMessageSetProtagonist::CMessageSetProtagonist() : CMessage(NO_OBJECT, NO_OBJECT), m_idProtagonist(NO_OBJECT) {}

void CMessageSetProtagonist::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Dword(static_cast<DWORD>(m_idProtagonist)); });
}

BOOL CMessageSetProtagonist::Unmarshal(const BYTE* pData, DWORD nSize) {
    // The sender's own id names the creature there only; the mapped target
    // is the same creature here.
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Protagonist", [this](CReader& r) {
        if (!ObjectMessageBody::ReadLong(r, m_idProtagonist)) return FALSE;
        m_idProtagonist = m_targetId;
        return TRUE;
    });
}
