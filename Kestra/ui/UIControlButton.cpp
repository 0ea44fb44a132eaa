#include "ui/UIControlButton.h"

void CUIControlButtonToggle::SetSelected(BOOL bSelected) {
    bSelected = bSelected ? TRUE : FALSE;
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    InvalidateRect();
}
