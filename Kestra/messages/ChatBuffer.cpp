#include "messages/ChatBuffer.h"

CChatBuffer::CChatBuffer() {}
CChatBuffer::~CChatBuffer() {}

void CChatBuffer::AddMessage(const CString& sLine) {
    CSingleLock lock(&m_csLines, TRUE);
    m_lLines.AddTail(sLine);
}

void CChatBuffer::ClearMessages() {
    CSingleLock lock(&m_csLines, TRUE);
    m_lLines.RemoveAll();
}

int CChatBuffer::GetCount() {
    CSingleLock lock(&m_csLines, TRUE);
    return static_cast<int>(m_lLines.GetCount());
}
