// Hiding the world screen's panels; the panels' own hide rules (the side
// panels, the remembered viewport) come with the world screen's layout.
#include "screens/VntScreenWorld.h"

void CScreenWorld::HideInterface() {
    m_cUIManager.m_bHidden = TRUE;
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenWorld::UnhideInterface() {
    m_cUIManager.m_bHidden = FALSE;
    m_cUIManager.InvalidateRect(nullptr);
}
