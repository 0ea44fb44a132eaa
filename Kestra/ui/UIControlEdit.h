// A one-line text field. Typing, the caret, the input method and the
// clipboard are not built yet: it keeps the text its record starts with.
#pragma once

#include "AfxString.h"
#include "ui/UIControlBase.h"
#include "ui/UIControlInfo.h"

class CUIControlEdit : public CUIControlBase {
public:
    CUIControlEdit(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord);

    void InvalidateRect() override { SetRedrawCount(); }
    BOOL Render(BOOL bForce) override { return BeginRender(bForce); }
    BOOL NeedRender() override { return IsShown() && m_nRedraw > 0; }

    UI_EDIT_INFO m_cInfo;
    CString m_sText;
};
