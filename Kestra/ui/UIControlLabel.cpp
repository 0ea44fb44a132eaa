#include "ui/UIControlLabel.h"

void CUIControlLabel::SetText(const CString& sText) {
    if (m_sText == sText) return;
    m_sText = sText;
    InvalidateRect();
}

void CUIControlLabel::SetForegroundColor(DWORD rgbColor) {
    m_rgbForeground = rgbColor;
    InvalidateRect();
}
