/*
 * Packs a list of add-effect messages into one packet and plays them back in list order at the
 * receiver. The batch owns its elements from construction until its destructor deletes them.
 * Marshal writes the target's address, a count byte, the element size and then the elements' own
 * bodies end to end. Unmarshal checks that layout before it rebuilds the elements, and Run runs
 * them one after another.
 */
#include <vector>

#include "WinDebug.h"
#include "base/TkReader.h"
#include "messages/MessageEffect.h"
#include "messages/MessageScriptCoding.h"
#include "net/TkPeerLog.h"
#include "objects/GameObjectArray.h"

// Takes the messages over from the caller's list, which is empty afterwards, so the caller must
// not delete them. Moving from head to tail keeps their order.
CMessageAddEffectBatch::CMessageAddEffectBatch(CTypedPtrList<CPtrList, CMessageAddEffect*>& lMessages, LONG sourceId,
                                               LONG targetId)
    : CMessage(sourceId, targetId), m_lMessages(10) {
    while (!lMessages.IsEmpty()) m_lMessages.AddTail(lMessages.RemoveHead());
}

CMessageAddEffectBatch::CMessageAddEffectBatch()
    : CMessage(CGameObjectArray::INVALID_INDEX, CGameObjectArray::INVALID_INDEX), m_lMessages(10) {}

CMessageAddEffectBatch::~CMessageAddEffectBatch() {
    while (!m_lMessages.IsEmpty()) delete m_lMessages.RemoveHead();
}

// A size of zero on return means there is nothing to send; it is set first so that the early
// returns report it.
void CMessageAddEffectBatch::Marshal(BYTE** ppData, DWORD* pnSize) {
    *pnSize = 0;
    CMessageBodyWriter w;
    if (!CMessageScriptCoding::WriteAddress(w, m_targetId, FALSE)) return;
    std::vector<BYTE> aElements;
    std::vector<BYTE> aBuffer(STATICBUFFERSIZE);
    DWORD nCount = 0;
    for (POSITION pos = m_lMessages.GetHeadPosition(); pos != nullptr;) {
        // The pointer is set back on each turn because Marshal receives its address and may change
        // it.
        BYTE* pElement = aBuffer.data();
        DWORD nElement = 0;
        m_lMessages.GetNext(pos)->Marshal(&pElement, &nElement);
        // The element's target has gone: the receiver could not run it.
        if (nElement != ELEMENT_SIZE) continue;
        aElements.insert(aElements.end(), pElement, pElement + nElement);
        nCount++;
    }
    // The count travels in one byte: 255 elements still fit, while 256 would be written as 0.
    if (nCount > 0xFF) {
        PlatformLogOnce("An effect batch of %u effects is too long to send", nCount);
        return;
    }
    w.Byte(static_cast<BYTE>(nCount));
    w.Dword(ELEMENT_SIZE);
    if (!aElements.empty()) w.Bytes(aElements.data(), aElements.size());
    *pnSize = w.CopyTo(*ppData, STATICBUFFERSIZE);
    if (*pnSize == 0) PlatformLogOnce("An effect batch of %u effects is too long to send", nCount);
}

BOOL CMessageAddEffectBatch::Unmarshal(const BYTE* pData, DWORD nSize) {
    CReader r(pData, nSize);
    BYTE nCount = 0;
    DWORD nElementSize = 0;
    LONG nTargetId = CGameObjectArray::INVALID_INDEX;
    // The rest of the packet must match the count exactly: a count of 3 needs 3 * ELEMENT_SIZE
    // bytes, no more and no fewer. Nothing in the batch has been changed yet, so a refused packet
    // leaves it as it was.
    if (!r.Seek(BODY_OFFSET) || !CMessageScriptCoding::ReadAddress(r, nTargetId, FALSE) || !r.ReadByte(nCount) ||
        !r.ReadDword(nElementSize) || nElementSize != ELEMENT_SIZE ||
        r.GetRemaining() != static_cast<DWORD>(nCount) * ELEMENT_SIZE) {
        PeerLog("Effect batch message of %u bytes dropped", nSize);
        return FALSE;
    }
    while (!m_lMessages.IsEmpty()) delete m_lMessages.RemoveHead();
    m_targetId = nTargetId;
    // Each element is read as its own packet, behind the place of a head.
    BYTE aPacket[BODY_OFFSET + ELEMENT_SIZE] = {0xFF, MSG_TYPE_CMESSAGE, 1};
    for (BYTE i = 0; i < nCount; i++) {
        r.ReadBytes(aPacket + BODY_OFFSET, ELEMENT_SIZE);
        CMessageAddEffect* pElement = new CMessageAddEffect();
        // An element that cannot be read is left out, and the others still make up the batch.
        if (pElement->Unmarshal(aPacket, sizeof(aPacket))) {
            m_lMessages.AddTail(pElement);
        } else {
            delete pElement;
        }
    }
    return TRUE;
}

void CMessageAddEffectBatch::Run() {
    for (POSITION pos = m_lMessages.GetHeadPosition(); pos != nullptr;) m_lMessages.GetNext(pos)->Run();
}
