#include "Form.h"

#include "WinUtf8.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <strings.h>
#include <cstdlib>

class CFormWindow : public Fl_Double_Window {
public:
    CFormWindow(CForm* pForm, int nWidth, int nHeight) : Fl_Double_Window(nWidth, nHeight), m_pForm(pForm) {
        end();
        callback(CloseCallback, pForm);
    }

    int handle(int nEvent) override {
        int nResult = Fl_Double_Window::handle(nEvent);
        if (nEvent == FL_MOVE || nEvent == FL_ENTER) {
            m_pForm->MouseMoveAt(Fl::event_x(), Fl::event_y());
            nResult = 1;
        }
        SyncFocus();
        return nResult;
    }

private:
    static void CloseCallback(Fl_Widget*, void* pData) { static_cast<CForm*>(pData)->Close(); }

    // The toolkit moves the focus on clicks and Tab; the form follows it.
    void SyncFocus() {
        Fl_Widget* pFocus = Fl::focus();
        if (pFocus == nullptr || pFocus == m_pLastFocus) {
            return;
        }
        m_pLastFocus = pFocus;
        for (CControl* pControl : m_pForm->GetControls()) {
            for (Fl_Widget* p = pFocus; p != nullptr; p = p->parent()) {
                if (p == pControl->GetWidget()) {
                    m_pForm->FocusChanged(pControl);
                    return;
                }
            }
        }
    }

    CForm* m_pForm;
    Fl_Widget* m_pLastFocus = nullptr;
};

CForm::CForm(const char* pszName, int nClientWidth, int nClientHeight) : m_sName(pszName) {
    Fl_Group* pCurrent = Fl_Group::current();
    m_pWindow.reset(new CFormWindow(this, nClientWidth, nClientHeight));
    Fl_Group::current(pCurrent);
}

CForm::~CForm() {
    // The window deletes every widget; the controls only point at them.
    m_pWindow.reset();
    m_lOrder.clear();
    m_lControls.clear();
}

void CForm::SetCaption(const std::string& sCaption) {
    m_sCaption = sCaption;
    m_pWindow->copy_label(sCaption.c_str());
}

void CForm::SetCharSet(int nCharSet) {
    m_nCharSet = nCharSet;
    for (CControl* pControl : m_lOrder) {
        pControl->RefreshText();
    }
}

std::string CForm::DisplayText(const std::string& sText) const { return PlatformCharSetToUtf8(m_nCharSet, sText); }

CControl* CForm::FindControl(const std::string& sName) const {
    for (CControl* pControl : m_lOrder) {
        if (strcasecmp(pControl->GetName().c_str(), sName.c_str()) == 0) {
            return pControl;
        }
    }
    return nullptr;
}

void CForm::Adopt(CControl* pControl) {
    m_lControls.emplace_back(pControl);
    m_lOrder.push_back(pControl);
}

Fl_Group* CForm::GetClientGroup() const { return m_pWindow.get(); }

bool CForm::IsWindowShown() const { return m_pWindow->shown() != 0; }

bool CForm::GetDesktopSize(int* pWidth, int* pHeight) {
    const char* pszDisplay = getenv("DISPLAY");
    if (pszDisplay == nullptr || pszDisplay[0] == '\0') {
        return false;
    }
    int x = 0;
    int y = 0;
    Fl::screen_xywh(x, y, *pWidth, *pHeight);
    return *pWidth > 0 && *pHeight > 0;
}

void CForm::Run() {
    m_bClosed = false;
    int nScreenX = 0;
    int nScreenY = 0;
    int nScreenW = 0;
    int nScreenH = 0;
    Fl::screen_xywh(nScreenX, nScreenY, nScreenW, nScreenH);
    m_pWindow->position(nScreenX + (nScreenW - m_pWindow->w()) / 2, nScreenY + (nScreenH - m_pWindow->h()) / 2);
    m_pWindow->show();
    while (!m_bClosed && m_pWindow->shown()) {
        Fl::wait();
    }
}

void CForm::Close() {
    m_bClosed = true;
    m_pWindow->hide();
}

void CForm::FocusChanged(CControl* pControl) {
    CControl* pPrevious = m_pFocused;
    if (pPrevious == pControl) {
        return;
    }
    m_pFocused = pControl;
    if (pPrevious != nullptr) {
        pPrevious->DoExit();
    }
}

CControl* CForm::ControlAt(int x, int y) const {
    // Later controls lie on top of earlier ones, children on their parents.
    for (auto it = m_lOrder.rbegin(); it != m_lOrder.rend(); ++it) {
        CControl* pControl = *it;
        if (pControl->IsShowing() && pControl->ContainsFormPoint(x, y)) {
            bool bEnabled = true;
            for (CControl* p = pControl; p != nullptr; p = p->GetParent()) {
                bEnabled = bEnabled && p->IsEnabled();
            }
            if (bEnabled) {
                return pControl;
            }
        }
    }
    return nullptr;
}

void CForm::MouseMoveAt(int x, int y) {
    CControl* pControl = ControlAt(x, y);
    if (pControl != nullptr && pControl->OnMouseMove) {
        pControl->OnMouseMove();
    }
}
