/*
 * Carries the making and breaking of creature links to machines that do not control the creatures,
 * where Run changes the shared creature link table while it holds the creatures exclusively. The
 * quiet messages use the same bodies and the same Run as the plain ones, and m_nSubType alone
 * picks the table call. Adding sends the linked creature and then its owner; removing sends the
 * linked creature alone.
 */
#include "messages/MessageCreatureLink.h"

#include "WinDebug.h"
#include "base/TkReader.h"
#include "creatures/GameSprite.h"
#include "effects/CreatureLinkTable.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"
#include "script/AIObjectAccess.h"

namespace {

constexpr LONG NONE = CGameObjectArray::INVALID_INDEX;

// The creature of the link, held exclusively, or nothing: one that is gone,
// no creature, or one controlled here, whose controller has made the change
// already (in a game without a session that is every creature).
CGameSprite* DenyUncontrolledCreature(LONG nId) {
    // A creature that is returned stays denied, and the caller must release it by the same id. On
    // a null result nothing is held, which is why the rejected object is released here first.
    CGameObject* pObject = CAIObjectAccess::Deny(nId);
    if (pObject == nullptr) return nullptr;
    if (pObject->GetObjectType() != CGameObject::TYPE_SPRITE ||
        static_cast<CGameSprite*>(pObject)->IsControlledHere()) {
        CAIObjectAccess::ReleaseDeny(nId);
        return nullptr;
    }
    return static_cast<CGameSprite*>(pObject);
}

}  // namespace

// ---- C/88, C/95 ----

CMessageAddCreatureLink::CMessageAddCreatureLink(BYTE nSubType, LONG nTargetId, LONG nSourceId, LONG nLinkedId,
                                                 LONG nOwnerId)
    : CMessage(nSourceId, nTargetId), m_nLinkedId(nLinkedId), m_nOwnerId(nOwnerId), m_nSubType(nSubType) {}

CMessageAddCreatureLink::CMessageAddCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId, LONG nOwnerId)
    : CMessageAddCreatureLink(SUBTYPE, nTargetId, nSourceId, nLinkedId, nOwnerId) {}

CMessageAddCreatureLink::CMessageAddCreatureLink() : CMessageAddCreatureLink(NONE, NONE, NONE, NONE) {}

CMessageAddQuietCreatureLink::CMessageAddQuietCreatureLink() : CMessageAddQuietCreatureLink(NONE, NONE, NONE, NONE) {}

void CMessageAddCreatureLink::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    // A linked creature whose address cannot be written leaves the size at 0 and the buffer
    // untouched.
    if (!CMessageScriptCoding::WriteAddress(w, m_nLinkedId, FALSE)) return;
    CMessageScriptCoding::WriteAddress(w, m_nOwnerId, TRUE);
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageAddCreatureLink::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BOOL bRead = r.Seek(CMessage::BODY_OFFSET);
    if (bRead && !CMessageScriptCoding::ReadAddress(r, m_nLinkedId, FALSE)) {
        // A linked creature not known here is none; the body goes on.
        m_nLinkedId = NONE;
        // The owner's address starts 8 bytes into the body, after the linked creature's. Seeking
        // there does not depend on where the failed read left the reader.
        bRead = r.Seek(CMessage::BODY_OFFSET + 8);
    }
    // The owner gets no such fallback: if its address cannot be read, the whole message is
    // dropped. So is a body with bytes left over after the two addresses.
    if (!bRead || !CMessageScriptCoding::ReadAddress(r, m_nOwnerId, TRUE) || r.GetRemaining() != 0) {
        PeerLog("Creature link message %u of %u bytes dropped", m_nSubType, nSize);
        return FALSE;
    }
    return TRUE;
}

void CMessageAddCreatureLink::Run() {
    CGameSprite* pLinked = DenyUncontrolledCreature(m_nLinkedId);
    if (pLinked == nullptr) return;
    // The link is made only when both creatures are here and neither is controlled here. Both stay
    // denied until the table has been changed.
    if (CGameSprite* pOwner = DenyUncontrolledCreature(m_nOwnerId)) {
        if (m_nSubType == CMessageAddQuietCreatureLink::SUBTYPE) {
            GetCreatureLinkTable()->AddQuietLink(pOwner, m_nLinkedId);
        } else {
            GetCreatureLinkTable()->AddLink(pOwner, m_nLinkedId);
        }
        CAIObjectAccess::ReleaseDeny(m_nLinkedId);
        CAIObjectAccess::ReleaseDeny(m_nOwnerId);
        return;
    }
    // Reached when the owner was refused: the linked creature is still held from the first call
    // and must be let go.
    CAIObjectAccess::ReleaseDeny(m_nLinkedId);
}

// ---- C/89, C/96 ----

CMessageRemoveCreatureLink::CMessageRemoveCreatureLink(BYTE nSubType, LONG nTargetId, LONG nSourceId, LONG nLinkedId)
    : CMessage(nSourceId, nTargetId), m_nLinkedId(nLinkedId), m_nSubType(nSubType) {}

CMessageRemoveCreatureLink::CMessageRemoveCreatureLink(LONG nTargetId, LONG nSourceId, LONG nLinkedId)
    : CMessageRemoveCreatureLink(SUBTYPE, nTargetId, nSourceId, nLinkedId) {}

CMessageRemoveCreatureLink::CMessageRemoveCreatureLink() : CMessageRemoveCreatureLink(NONE, NONE, NONE) {}

CMessageRemoveQuietCreatureLink::CMessageRemoveQuietCreatureLink()
    : CMessageRemoveQuietCreatureLink(NONE, NONE, NONE) {}

void CMessageRemoveCreatureLink::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_nLinkedId, FALSE)) return;
    *pnSize = w.CopyTo(*ppData, CMessage::STATICBUFFERSIZE);
}

BOOL CMessageRemoveCreatureLink::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    // The exact size is checked first, so a failed address read below cannot come from a short
    // body and may be taken as an unknown creature.
    if (!r.Seek(CMessage::BODY_OFFSET) || r.GetRemaining() != 8) {
        PeerLog("Creature link message %u of %u bytes dropped", m_nSubType, nSize);
        return FALSE;
    }
    // A creature not known here is none: the run then changes nothing.
    if (!CMessageScriptCoding::ReadAddress(r, m_nLinkedId, FALSE)) m_nLinkedId = NONE;
    return TRUE;
}

void CMessageRemoveCreatureLink::Run() {
    CGameSprite* pLinked = DenyUncontrolledCreature(m_nLinkedId);
    if (pLinked == nullptr) return;
    // The quiet link is removed by id and the plain one by the creature itself, so the release has
    // to wait until after the call.
    if (m_nSubType == CMessageRemoveQuietCreatureLink::SUBTYPE) {
        GetCreatureLinkTable()->RemoveQuietLinkOf(m_nLinkedId);
    } else {
        GetCreatureLinkTable()->RemoveLinkOf(pLinked);
    }
    CAIObjectAccess::ReleaseDeny(m_nLinkedId);
}
