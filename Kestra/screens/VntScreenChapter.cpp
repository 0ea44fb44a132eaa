#include "screens/VntScreenChapter.h"

CScreenChapter::CScreenChapter() : m_bNarrationRunning(FALSE), m_nNarrationStarts(0) {}

CScreenChapter::~CScreenChapter() {}

void CScreenChapter::RestartNarration() {
    if (m_bNarrationRunning) m_nNarrationStarts++;
}
