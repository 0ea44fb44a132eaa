// A scrolling text area of labelled strings.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "ui/UIControlBase.h"

class CUIControlTextDisplay : public CUIControlBase {
public:
    explicit CUIControlTextDisplay(DWORD nID)
        : CUIControlBase(nID), m_rgbLabelColor(0xFFFFFF), m_rgbTextColor(0xFFFFFF) {}
    // Appends a labelled string.
    void DisplayString(const CString& sLabel, const CString& sText, DWORD rgbLabelColor, DWORD rgbTextColor,
                       LONG nMarker, BOOL bFlag);

    CStringList m_lStrings;
    DWORD m_rgbLabelColor;
    DWORD m_rgbTextColor;
};
