#include "messages/MessageEffect.h"

CMessageAddEffectList::CMessageAddEffectList(CTypedPtrList<CPtrList, CMessageAddEffect*>& lMessages, LONG sourceId,
                                             LONG targetId)
    : CMessage(sourceId, targetId), m_lMessages(10) {
    while (!lMessages.IsEmpty()) m_lMessages.AddTail(lMessages.RemoveHead());
}

CMessageAddEffectList::~CMessageAddEffectList() {
    while (!m_lMessages.IsEmpty()) delete m_lMessages.RemoveHead();
}

void CMessageAddEffectList::Run() {
    for (POSITION pos = m_lMessages.GetHeadPosition(); pos != nullptr;) m_lMessages.GetNext(pos)->Run();
}
