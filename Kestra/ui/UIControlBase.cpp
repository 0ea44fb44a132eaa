#include "ui/UIControlBase.h"

#include "ui/UIPanel.h"

CUIControlBase::CUIControlBase(DWORD nID)
    : m_pPanel(nullptr), m_nID(nID), m_bActive(TRUE), m_bInactiveRender(FALSE), m_nRedraw(0) {}

CUIControlBase::~CUIControlBase() {}

void CUIControlBase::InvalidateRect() {
    if (m_bActive || m_bInactiveRender) m_nRedraw = g_nUIRedrawFrames;
}
