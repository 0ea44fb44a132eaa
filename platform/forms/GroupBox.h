// A framed, captioned area that holds other controls.
#pragma once

#include "Control.h"

class CGroupBox : public CControl {
public:
    CGroupBox(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
              int nWidth, int nHeight);
    Fl_Group* GetClientGroup() const override { return m_pGroup; }

private:
    Fl_Group* m_pGroup;
};
