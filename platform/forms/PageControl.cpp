/*
 * Shows one of several sheets behind FLTK tabs and keeps the widget in step with its own record of
 * the active page. User clicks come through WidgetChanged to ClickTab, which may refuse them;
 * SetActivePage is the program's way and does not run OnChange. Both end in UpdateTabs, which
 * moves each sheet's group between the tabs and a hidden group according to its visibility. A
 * sheet registers itself with its page control at the end of its own constructor.
 */
#include "PageControl.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>

CPageControl::CPageControl(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth,
                           int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight) {
    // Constructing an FLTK group makes it the current one, which adopts widgets created
    // afterwards. The previous group is put back so that later widgets do not land in the tabs.
    Fl_Group* pCurrent = Fl_Group::current();
    Fl_Tabs* pTabs = new Fl_Tabs(0, 0, nWidth, nHeight);
    pTabs->end();
    Fl_Group::current(pCurrent);
    pTabs->when(FL_WHEN_CHANGED);
    Attach(pTabs);
    // Sheets whose tabs are hidden wait here, inside the widget tree, so the
    // window frees them with everything else.
    m_pHiddenSheets = new Fl_Group(0, 0, 0, 0);
    m_pHiddenSheets->end();
    Fl_Group::current(pCurrent);
    m_pHiddenSheets->hide();
    // The hidden group goes beside the tabs, not into them, where it would get a tab of its own.
    // The tabs need a parent by now, so this follows Attach.
    pTabs->parent()->add(m_pHiddenSheets);
}

CPageControl::~CPageControl() = default;

Fl_Group* CPageControl::GetClientGroup() const { return static_cast<Fl_Group*>(m_pWidget); }

void CPageControl::AddPage(CTabSheet* pPage) {
    m_lPages.push_back(pPage);
    if (m_pActivePage == nullptr) {
        m_pActivePage = pPage;
    }
    UpdateTabs();
}

void CPageControl::SetActivePage(CTabSheet* pPage) {
    m_pActivePage = pPage;
    UpdateTabs();
}

void CPageControl::ClickTab(CTabSheet* pPage) {
    if (!IsEnabled() || pPage == m_pActivePage || !pPage->IsTabVisible() || !pPage->IsEnabled()) {
        return;
    }
    SetActivePage(pPage);
    if (OnChange) {
        OnChange();
    }
}

// FLTK has already switched tabs when this runs, while m_pActivePage still names the old page. If
// the click is refused, the closing UpdateTabs puts the widget back on that page.
void CPageControl::WidgetChanged() {
    Fl_Widget* pShown = static_cast<Fl_Tabs*>(m_pWidget)->value();
    for (CTabSheet* pPage : m_lPages) {
        if (pPage->GetClientGroup() == pShown) {
            if (pPage->IsEnabled()) {
                ClickTab(pPage);
            }
            break;
        }
    }
    UpdateTabs();
}

void CPageControl::UpdateTabs() {
    Fl_Tabs* pTabs = static_cast<Fl_Tabs*>(m_pWidget);
    for (CTabSheet* pPage : m_lPages) {
        Fl_Group* pGroup = pPage->GetClientGroup();
        bool bInside = pGroup->parent() == pTabs;
        if (pPage->IsTabVisible() && !bInside) {
            // Keep the tabs in page order.
            int nAt = 0;
            // The insert position is the number of earlier pages that now have a tab. With pages
            // A, B, C and B hidden, showing B again counts only A, so B goes in at 1, before C.
            for (CTabSheet* pOther : m_lPages) {
                if (pOther == pPage) {
                    break;
                }
                if (pOther->GetClientGroup()->parent() == pTabs) {
                    nAt++;
                }
            }
            pTabs->insert(*pGroup, nAt);
        } else if (!pPage->IsTabVisible() && bInside) {
            m_pHiddenSheets->add(pGroup);
        }
    }
    // A hidden active page stays m_pActivePage, but it cannot be the tabs' value because it is no
    // longer their child.
    if (m_pActivePage != nullptr && m_pActivePage->GetClientGroup()->parent() == pTabs) {
        pTabs->value(m_pActivePage->GetClientGroup());
    }
    pTabs->redraw();
}

CTabSheet::CTabSheet(CForm* pForm, CPageControl* pPageControl, const char* pszName, const std::string& sCaption)
    : CControl(pForm, pPageControl, pszName, CONTROL_KIND_TAB_SHEET, 0, CPageControl::TAB_HEIGHT,
               pPageControl->GetWidth(), pPageControl->GetHeight() - CPageControl::TAB_HEIGHT),
      m_pPageControl(pPageControl) {
    Fl_Group* pCurrent = Fl_Group::current();
    m_pGroup = new Fl_Group(0, 0, GetWidth(), GetHeight());
    m_pGroup->end();
    Fl_Group::current(pCurrent);
    m_pGroup->box(FL_THIN_UP_BOX);
    Attach(m_pGroup);
    SetCaption(sCaption);
    // Must come last: AddPage runs UpdateTabs, which already asks this sheet for its group.
    pPageControl->AddPage(this);
}

void CTabSheet::SetCaption(const std::string& sCaption) { CControl::SetCaption(sCaption); }

void CTabSheet::SetTabVisible(bool bVisible) {
    m_bTabVisible = bVisible;
    m_pPageControl->UpdateTabs();
}

bool CTabSheet::IsShowing() const {
    return m_bTabVisible && m_pPageControl->GetActivePage() == this && CControl::IsShowing();
}
