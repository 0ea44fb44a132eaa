#include "ui/UIManager.h"

#include "KestraTalvik.h"
#include "game/VntGame.h"
#include "ui/UIPanel.h"

CUIManager::CUIManager() : m_bLoaded(FALSE), m_bDoubleSize(FALSE), m_pScreen(nullptr), m_nToolTipTicks(0) {
    m_ptOffset.x = 0;
    m_ptOffset.y = 0;
    SetRectEmpty(&m_rViewport);
    SetRectEmpty(&m_rPrevViewport);
    SetRectEmpty(&m_rViewportUnion);
}

CUIManager::~CUIManager() { Unload(); }

// The panel-layout resource is read by the panel loader of the interface
// framework; until it exists a loaded manager starts with no panels.
void CUIManager::Load(CKestraScreen* pScreen, const CResRef& cResRef, BOOL bDoubleSize) {
    Unload();
    m_pScreen = pScreen;
    m_cResRef = cResRef;
    m_bDoubleSize = bDoubleSize;
    m_bLoaded = TRUE;
}

void CUIManager::Unload() {
    while (!m_lPanels.IsEmpty()) delete static_cast<CUIPanel*>(m_lPanels.RemoveHead());
    m_bLoaded = FALSE;
}

CUIPanel* CUIManager::GetPanel(DWORD nID) {
    if (!m_bLoaded) return nullptr;
    POSITION pos = m_lPanels.GetHeadPosition();
    while (pos != nullptr) {
        CUIPanel* pPanel = static_cast<CUIPanel*>(m_lPanels.GetNext(pos));
        if (pPanel->m_nID == nID) return pPanel;
    }
    return nullptr;
}

CUIPanel* CUIManager::AddPanel(const SUIPanelRecord& cRecord) {
    if (!m_bLoaded || cRecord.m_nWidth == 0 || cRecord.m_nHeight == 0) return nullptr;
    CUIPanel* pPanel = new CUIPanel(this, cRecord);
    m_lPanels.AddTail(pPanel);
    return pPanel;
}

void CUIManager::ShiftPanels(POINT ptOffset) {
    m_ptOffset = ptOffset;
    POSITION pos = m_lPanels.GetHeadPosition();
    while (pos != nullptr) static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->SetOffset(ptOffset);
}

void CUIManager::InvalidateRect(const RECT* pRect) {
    POSITION pos = m_lPanels.GetHeadPosition();
    while (pos != nullptr) static_cast<CUIPanel*>(m_lPanels.GetNext(pos))->InvalidateRect(pRect);
}

void CUIManager::SetViewport(const RECT* pRect) {
    m_rPrevViewport = m_rViewport;
    if (pRect != nullptr) m_rViewport = *pRect;
    UnionRect(&m_rViewportUnion, &m_rPrevViewport, &m_rViewport);
}

void CUIManager::ClearToolTip(BYTE nMode) {
    m_nToolTipTicks = 0;
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame != nullptr && pGame->m_nCurrentCursor == CVNTGAME_CURSOR_TOOLTIP) pGame->m_nCurrentCursor = nMode;
}

// Routing input to the panels and drawing them arrive with the controls'
// behaviour; until then no control takes anything.
void CUIManager::OnMouseMove(int /*x*/, int /*y*/) { m_nToolTipTicks = 0; }
void CUIManager::OnLButtonDown(int /*x*/, int /*y*/) {}
void CUIManager::OnLButtonUp(int /*x*/, int /*y*/) {}
void CUIManager::OnLButtonDblClk(int /*x*/, int /*y*/) {}
void CUIManager::OnRButtonDown(int /*x*/, int /*y*/) {}
void CUIManager::OnRButtonUp(int /*x*/, int /*y*/) {}
BOOL CUIManager::OnKeyDown(SHORT /*nKey*/) { return FALSE; }
void CUIManager::UpdateMouseOver() { m_nToolTipTicks++; }
void CUIManager::Render() {}
