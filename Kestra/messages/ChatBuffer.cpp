/*
 * Keeps the latest chat lines under one lock, with a running message count by which a text display
 * is sent only the lines it has not shown yet.
 */
#include "messages/ChatBuffer.h"

#include "base/TkAssert.h"
#include "ui/UIControlTextDisplay.h"

CChatBuffer::CChatBuffer() : m_nMessageCount(0) {}

CChatBuffer::~CChatBuffer() {}

void CChatBuffer::AddMessage(const CString& sLine) {
    CSingleLock lock(&m_csLines, TRUE);
    m_lLines.AddTail(sLine);
    if (m_lLines.GetCount() > MAX_LINES) m_lLines.RemoveHead();
    m_nMessageCount++;
}

void CChatBuffer::Clear() {
    CSingleLock lock(&m_csLines, TRUE);
    m_lLines.RemoveAll();
    m_nMessageCount = 0;
}

int CChatBuffer::UpdateTextDisplay(CUIControlTextDisplay* pText, int nShown) {
    TK_ASSERT(pText != nullptr);
    CSingleLock lock(&m_csLines, TRUE);
    int nCount = static_cast<int>(m_lLines.GetCount());
    // The count includes lines already dropped, hence the cap below. With MAX_LINES at 5, 12
    // messages counted and 9 shown, nNew is 3 and copying starts at index 2; with 4 shown, nNew is
    // cut from 8 to 5.
    int nNew = m_nMessageCount - nShown;
    if (nNew > nCount) nNew = nCount;
    if (nNew > 0) {
        POSITION pos = m_lLines.FindIndex(nCount - nNew);
        while (pos != nullptr) {
            const CString& sLine = m_lLines.GetNext(pos);
            pText->DisplayString(CString(), sLine, pText->m_rgbLabelColor, TEXT_COLOR, -1, FALSE);
        }
    }
    // Meant to come back as nShown on the next call.
    return m_nMessageCount;
}

int CChatBuffer::GetMessageCount() {
    CSingleLock lock(&m_csLines, TRUE);
    return m_nMessageCount;
}

int CChatBuffer::GetCount() {
    CSingleLock lock(&m_csLines, TRUE);
    return static_cast<int>(m_lLines.GetCount());
}

CString CChatBuffer::GetLine(int nIndex) {
    CSingleLock lock(&m_csLines, TRUE);
    if (nIndex < 0 || nIndex >= m_lLines.GetCount()) return CString();
    return m_lLines.GetAt(m_lLines.FindIndex(nIndex));
}
