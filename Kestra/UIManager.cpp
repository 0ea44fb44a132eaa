#include "UIManager.h"

CUIManager::CUIManager() {
    SetRectEmpty(&m_rViewport);
    SetRectEmpty(&m_rPrevViewport);
}

CUIManager::~CUIManager() {}

// No panels are loaded yet, so there is nothing to redraw.
void CUIManager::InvalidateRect(const RECT* /*pRect*/) {}

void CUIManager::SetViewport(const RECT* pRect) {
    m_rPrevViewport = m_rViewport;
    if (pRect != nullptr) m_rViewport = *pRect;
}
