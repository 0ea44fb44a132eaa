/*
 * Passes viewport changes and whole-screen redraw requests on to the screen's own interface
 * manager; a null viewport changes nothing.
 */
#include "VntScreen.h"

CKestraScreen::CKestraScreen() : m_nSelectedCharacter(0), m_nPickedCharacter(-1) {}

CKestraScreen::~CKestraScreen() {}

void CKestraScreen::SetViewport(const RECT* pRect) {
    RECT r;
    if (pRect == nullptr) return;
    r = *pRect;
    m_cUIManager.SetViewport(&r);
}

void CKestraScreen::InvalidateScreen() { m_cUIManager.InvalidateRect(nullptr); }
