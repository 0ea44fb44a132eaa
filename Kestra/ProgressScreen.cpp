#include "ProgressScreen.h"

CProgressScreen::CProgressScreen()
    : m_bRedraw(FALSE), m_bDoubleSize(FALSE), m_bShown(FALSE), m_nProgress(0), m_nTarget(0) {}

CProgressScreen::~CProgressScreen() {}

void CProgressScreen::SetDoubleSize(BOOL bDoubleSize) { m_bDoubleSize = bDoubleSize; }

// The display's pictures and bars are drawn once the image classes exist;
// until then it keeps what it was told.
void CProgressScreen::Update(BOOL bShow, int /*nDisplayValue1*/, int nProgress, int nTarget, BOOL /*bDisplayMode*/,
                             int /*nDisplayValue2*/, BOOL /*bStatusFlag*/, int /*nStatusValue*/, BOOL /*bFinished*/,
                             BOOL /*bRemoteFlag*/, int /*nStatusCode*/) {
    m_bShown = bShow;
    m_nProgress = nProgress;
    m_nTarget = nTarget;
    m_bRedraw = FALSE;
}
