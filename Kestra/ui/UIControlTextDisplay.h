// A scrolling text area of labelled strings. Its scrolling, selection and
// labels are not built yet: it shows the strings it is given from the top,
// each broken into lines that fit, as far as its height goes.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"
#include "video/TkVidFont.h"

class CUIControlTextDisplay : public CUIControlBase {
public:
    // bOwnList FALSE: the display starts without a list of its own and takes
    // another display's later.
    CUIControlTextDisplay(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord, BOOL bOwnList = TRUE);
    ~CUIControlTextDisplay() override;

    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override;
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }

    // Appends a labelled string.
    void DisplayString(const CString& sLabel, const CString& sText, DWORD rgbLabelColor, DWORD rgbTextColor,
                       LONG nMarker, BOOL bFlag);
    // Empties the list.
    void RemoveAll();

    UI_TEXTDISPLAY_INFO m_cInfo;
    CVidFont m_cTextFont;
    BOOL m_bOwnList;
    CStringList m_lStrings;
    DWORD m_rgbLabelColor;
    DWORD m_rgbTextColor;
};
