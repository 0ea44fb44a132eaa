/*
 * Hands mouse events to the screen's interface manager when PassesMouse() allows it. Presses and
 * releases set the pointer's look before that test, so a button let go while input is held back
 * still ends its press.
 */
#include "screens/VntScreenPanels.h"

void CScreenPanels::OnMouseMove(int x, int y) {
    if (PassesMouse()) m_cUIManager.OnMouseMove(x, y);
}

void CScreenPanels::OnLButtonDblClk(int x, int y) {
    if (PassesMouse()) m_cUIManager.OnLButtonDblClk(x, y);
}

void CScreenPanels::OnLButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    if (PassesMouse()) m_cUIManager.OnLButtonDown(x, y);
}

void CScreenPanels::OnLButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    if (PassesMouse()) m_cUIManager.OnLButtonUp(x, y);
}

void CScreenPanels::OnRButtonDown(int x, int y) {
    SetPointerPressed(TRUE);
    if (PassesMouse()) m_cUIManager.OnRButtonDown(x, y);
}

void CScreenPanels::OnRButtonUp(int x, int y) {
    SetPointerPressed(FALSE);
    if (PassesMouse()) m_cUIManager.OnRButtonUp(x, y);
}
