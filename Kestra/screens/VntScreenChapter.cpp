#include "screens/VntScreenChapter.h"

CScreenChapter::CScreenChapter() : m_bNarrationRunning(FALSE), m_nNarrationStarts(0) {}

CScreenChapter::~CScreenChapter() {}

void CScreenChapter::RestartNarration() {
    if (m_bNarrationRunning) m_nNarrationStarts++;
}

void CScreenChapter::StartChapter(const CResRef& cText) {
    m_cChapterText = cText;
    m_bNarrationRunning = TRUE;
    m_nNarrationStarts++;
}

void CScreenChapter::SetChapter(BYTE nChapter, const CResRef& cText) {
    m_nChapter = nChapter;
    StartChapter(cText);
}
