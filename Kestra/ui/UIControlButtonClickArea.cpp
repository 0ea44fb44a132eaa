/*
 * Hands a left press on an active button straight to OnPress.
 */
#include "ui/UIControlButtonClickArea.h"

BOOL CUIControlButtonClickArea::OnLButtonDown(int x, int y) {
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT)) return FALSE;
    OnPress(x, y);
    return TRUE;
}
