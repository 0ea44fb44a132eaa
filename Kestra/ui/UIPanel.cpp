#include "ui/UIPanel.h"

#include "ui/UIControlBase.h"

std::atomic<BYTE> g_nUIRedrawFrames(2);

CUIPanel::CUIPanel(CUIManager* pManager, const SUIPanelRecord& cRecord)
    : m_pManager(pManager),
      m_nID(static_cast<DWORD>(cRecord.m_nID)),
      m_bActive(TRUE),
      m_nWidth(cRecord.m_nWidth),
      m_nHeight(cRecord.m_nHeight),
      m_cBackground(cRecord.m_refBackground),
      m_nRedraw(g_nUIRedrawFrames) {
    m_ptRecordOrigin.x = cRecord.m_nX;
    m_ptRecordOrigin.y = cRecord.m_nY;
    m_ptOrigin = m_ptRecordOrigin;
}

CUIPanel::~CUIPanel() {
    while (!m_lControls.IsEmpty()) delete static_cast<CUIControlBase*>(m_lControls.RemoveHead());
}

CUIControlBase* CUIPanel::GetControl(DWORD nID) {
    POSITION pos = m_lControls.GetHeadPosition();
    while (pos != nullptr) {
        CUIControlBase* pControl = static_cast<CUIControlBase*>(m_lControls.GetNext(pos));
        if (pControl->m_nID == nID) return pControl;
    }
    return nullptr;
}

void CUIPanel::AddControl(CUIControlBase* pControl) {
    if (pControl == nullptr) return;
    pControl->m_pPanel = this;
    m_lControls.AddTail(pControl);
}

void CUIPanel::InvalidateRect(const RECT* /*pRect*/) {
    m_nRedraw = g_nUIRedrawFrames;
    POSITION pos = m_lControls.GetHeadPosition();
    while (pos != nullptr) static_cast<CUIControlBase*>(m_lControls.GetNext(pos))->InvalidateRect();
}

void CUIPanel::SetOffset(POINT ptOffset) {
    m_ptOrigin.x = m_ptRecordOrigin.x + ptOffset.x;
    m_ptOrigin.y = m_ptRecordOrigin.y + ptOffset.y;
}
