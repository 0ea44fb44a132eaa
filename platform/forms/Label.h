// Static text, and the sunken line that divides parts of a form.
#pragma once

#include "Control.h"

class CLabel : public CControl {
public:
    CLabel(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
           int nWidth, int nHeight);
};

class CBevel : public CControl {
public:
    CBevel(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);
};
