#include "ui/UIControlTextDisplay.h"

void CUIControlTextDisplay::DisplayString(const CString& sLabel, const CString& sText, DWORD /*rgbLabelColor*/,
                                          DWORD /*rgbTextColor*/, LONG /*nMarker*/, BOOL /*bFlag*/) {
    m_lStrings.AddTail(sLabel + sText);
    InvalidateRect();
}
