/*
 * Two independent messages that act on one object: one switches it active or inactive, the other
 * makes a creature play a voice entry. Both leave the address, the size checks and the object
 * lookup to ObjectMessageBody and supply only their single value and the action as lambdas. The
 * value travels as a 32-bit number after the target's address.
 */
#include "messages/MessageObjectActive.h"

#include "creatures/GameSprite.h"
#include "objects/GameObjectArray.h"
#include "objects/GameSound.h"
#include "objects/GameStatic.h"

#include "ObjectMessageBody.h"

namespace {

constexpr LONG NO_OBJECT = CGameObjectArray::INVALID_INDEX;

}  // namespace

// ---- C/37 ----

CMessageSetActive::CMessageSetActive(LONG targetId, LONG sourceId, LONG nValue)
    : CMessage(sourceId, targetId), m_nValue(nValue) {}

CMessageSetActive::CMessageSetActive() : CMessage(NO_OBJECT, NO_OBJECT), m_nValue(0) {}

void CMessageSetActive::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Dword(static_cast<DWORD>(m_nValue)); });
}

BOOL CMessageSetActive::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Set-active",
                                        [this](CReader& r) { return ObjectMessageBody::ReadLong(r, m_nValue); });
}

// The object's type decides what active means, and types not listed are left alone.
void CMessageSetActive::Run() {
    ObjectMessageBody::RunOnObject(m_targetId, [this](CGameObject* pObject) {
        switch (pObject->GetObjectType()) {
            case CGameObject::TYPE_SPRITE:
                // A creature gets the value as sent, not reduced to 0 or 1.
                static_cast<CGameSprite*>(pObject)->m_bActive = m_nValue;
                break;
            case CGameObject::TYPE_STATIC: {
                // The record is packed as the area file has it.
                CAreaFileStaticObject& cRecord = static_cast<CGameStatic*>(pObject)->m_staticObject;
                const DWORD nFlags = cRecord.m_dwFlags;
                // Only the low 16 bits count: 1 sets FLAG_SHOWN, while 0 and 0x10000 both clear
                // it. The record's other flags are kept.
                cRecord.m_dwFlags =
                    (m_nValue & 0xFFFF) != 0 ? nFlags | CGameStatic::FLAG_SHOWN : nFlags & ~CGameStatic::FLAG_SHOWN;
                break;
            }
            case CGameObject::TYPE_SOUND:
                // Here the whole value counts, so 0x10000 switches the sound on.
                static_cast<CGameSound*>(pObject)->SetActive(m_nValue != 0);
                break;
            default:
                break;
        }
    });
}

// ---- C/65 ----

CMessagePlayVoice::CMessagePlayVoice(LONG targetId, LONG sourceId, LONG nEntry)
    : CMessage(sourceId, targetId), m_nEntry(nEntry) {}

CMessagePlayVoice::CMessagePlayVoice() : CMessage(NO_OBJECT, NO_OBJECT), m_nEntry(0) {}

void CMessagePlayVoice::Marshal(BYTE** ppData, DWORD* pnSize) {
    ObjectMessageBody::Marshal(ppData, pnSize, m_targetId,
                               [this](CMessageBodyWriter& w) { w.Dword(static_cast<DWORD>(m_nEntry)); });
}

BOOL CMessagePlayVoice::Unmarshal(const BYTE* pData, DWORD nSize) {
    return ObjectMessageBody::Unmarshal(pData, nSize, m_targetId, "Voice-entry", [this](CReader& r) {
        // The entry comes from the packet, so it is held to 0 up to ENTRY_COUNT - 1 before Run can
        // use it as an index. A value outside makes the whole read fail.
        return ObjectMessageBody::ReadLong(r, m_nEntry) && m_nEntry >= 0 && m_nEntry < ENTRY_COUNT;
    });
}

void CMessagePlayVoice::Run() {
    // The type argument limits this to creatures, which the cast to CGameSprite relies on.
    ObjectMessageBody::RunOn<CGameSprite>(m_targetId, CGameObject::TYPE_SPRITE,
                                          [this](CGameSprite* p) { p->PlayVoiceByIndex(m_nEntry); });
}
