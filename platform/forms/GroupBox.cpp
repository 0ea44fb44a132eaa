#include "GroupBox.h"

#include <FL/Fl_Group.H>

CGroupBox::CGroupBox(CForm* pForm, CControl* pParent, const char* pszName, const std::string& sCaption, int nLeft,
                     int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_GROUP_BOX, nLeft, nTop, nWidth, nHeight) {
    Fl_Group* pCurrent = Fl_Group::current();
    m_pGroup = new Fl_Group(0, 0, nWidth, nHeight);
    m_pGroup->end();
    Fl_Group::current(pCurrent);
    m_pGroup->box(FL_ENGRAVED_FRAME);
    m_pGroup->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    Attach(m_pGroup);
    SetCaption(sCaption);
}
