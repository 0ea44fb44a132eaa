#include "Label.h"

#include <FL/Fl_Box.H>

CLabel::CLabel(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft, int nTop,
               int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_LABEL, nLeft, nTop, nWidth, nHeight) {
    Fl_Box* pBox = new Fl_Box(0, 0, nWidth, nHeight);
    pBox->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    Attach(pBox);
    SetCaption(sCaption);
}

CBevel::CBevel(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight) {
    Attach(new Fl_Box(FL_THIN_DOWN_FRAME, 0, 0, nWidth, nHeight, nullptr));
}
