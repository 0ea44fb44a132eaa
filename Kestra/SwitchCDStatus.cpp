#include "SwitchCDStatus.h"

CSwitchCDStatus::CSwitchCDStatus() : m_bRedraw(FALSE), m_bDoubleSize(FALSE), m_bShown(FALSE), m_nDisc(0) {}

CSwitchCDStatus::~CSwitchCDStatus() {}

void CSwitchCDStatus::SetDoubleSize(BOOL bDoubleSize) { m_bDoubleSize = bDoubleSize; }

// The status pictures are drawn once the image classes exist; until then it
// keeps what it was told.
void CSwitchCDStatus::Update(BOOL bShow, BOOL /*bRedraw*/, int nDisc, const CString& /*sDrive*/, int /*nState*/,
                             BOOL /*bSingleMedia*/, BOOL /*bVolumeFound*/) {
    m_bShown = bShow;
    m_nDisc = nDisc;
    m_bRedraw = FALSE;
}
