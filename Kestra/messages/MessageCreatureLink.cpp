#include "messages/MessageCreatureLink.h"

#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "messages/MessageScriptCoding.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

BOOL StartBody(CReader& r, LONG& nTargetId) {
    return r.Seek(CMessage::BODY_OFFSET) && CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE);
}

}  // namespace

// ---- C/88, C/95 ----

CMessageAddCreatureLink::CMessageAddCreatureLink(BYTE nSubType, LONG nLinkedId, LONG nOwnerId)
    : CMessage(nLinkedId, nLinkedId), m_nSubType(nSubType), m_nOwnerId(nOwnerId) {}

CMessageAddCreatureLink::CMessageAddCreatureLink(BYTE nSubType)
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX),
      m_nSubType(nSubType),
      m_nOwnerId(CGameObjectArray::INVALID_INDEX) {}

void CMessageAddCreatureLink::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    if (!CMessageScriptCoding::WriteAddress(w, m_nOwnerId, FALSE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageAddCreatureLink::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!StartBody(r, m_targetId) || !CMessageScriptCoding::ReadAddress(r, m_nOwnerId, FALSE) ||
        r.GetRemaining() != 0) {
        PlatformLog("Creature link message %u of %u bytes dropped", m_nSubType, nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageAddCreatureLink::Run() {
    CGameObject* pOwner = CAIObjectAccess::Share(m_nOwnerId);
    if (pOwner == nullptr) return;
    if (pOwner->GetObjectType() == CGameObject::TYPE_SPRITE) {
        CGameSprite* pSprite = static_cast<CGameSprite*>(pOwner);
        if (m_nSubType == SUBTYPE_KEPT) {
            GetCreatureLinkTable()->AddKeptLink(pSprite, m_targetId);
        } else {
            GetCreatureLinkTable()->AddLink(pSprite, m_targetId);
        }
    }
    CAIObjectAccess::Release(m_nOwnerId);
}

// ---- C/89, C/96 ----

CMessageRemoveCreatureLinkOfKind::CMessageRemoveCreatureLinkOfKind(BYTE nSubType, LONG nLinkedId)
    : CMessage(nLinkedId, nLinkedId), m_nSubType(nSubType) {}

void CMessageRemoveCreatureLinkOfKind::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageRemoveCreatureLinkOfKind::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    if (!StartBody(r, m_targetId) || r.GetRemaining() != 0) {
        PlatformLog("Creature link message %u of %u bytes dropped", m_nSubType, nSize);
        return FALSE;
    }
    m_sourceId = m_targetId;
    return TRUE;
}

void CMessageRemoveCreatureLinkOfKind::Run() {
    if (m_nSubType == CMessageRemoveKeptCreatureLink::SUBTYPE) {
        GetCreatureLinkTable()->RemoveKeptLinkOf(m_targetId);
        return;
    }
    CGameObject* pObject = CAIObjectAccess::Deny(m_targetId);
    if (pObject == nullptr) return;
    if (pObject->GetObjectType() == CGameObject::TYPE_SPRITE) {
        GetCreatureLinkTable()->RemoveLinkOf(static_cast<CGameSprite*>(pObject));
    }
    CAIObjectAccess::ReleaseDeny(m_targetId);
}
