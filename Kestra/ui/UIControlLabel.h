// A label: one text drawn in a rectangle of its panel.
#pragma once

#include "AfxString.h"
#include "ui/UIControlBase.h"

class CUIControlLabel : public CUIControlBase {
public:
    explicit CUIControlLabel(DWORD nID) : CUIControlBase(nID), m_rgbForeground(0xFFFFFF) {}
    // Redraws when the text changes.
    void SetText(const CString& sText);
    void SetForegroundColor(DWORD rgbColor);

    CString m_sText;
    DWORD m_rgbForeground;
};
