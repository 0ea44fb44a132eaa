#include "Control.h"

#include "Form.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

namespace {

const int FORM_FONT_SIZE = 11;

void WidgetCallback(Fl_Widget*, void* pData) { static_cast<CControl*>(pData)->WidgetChanged(); }

}  // namespace

std::string EscapeLabelText(const std::string& sText, bool bShortcuts) {
    std::string s;
    s.reserve(sText.size());
    for (char c : sText) {
        // '@' starts a symbol in any label, '&' marks a shortcut on buttons.
        if (c == '@' || (bShortcuts && c == '&')) {
            s += c;
        }
        s += c;
    }
    return s;
}

CControl::CControl(CForm* pForm, CControl* pParent, const char* pszName, EControlKind eKind, int nLeft, int nTop,
                   int nWidth, int nHeight)
    : m_pForm(pForm),
      m_pParent(pParent),
      m_sName(pszName),
      m_eKind(eKind),
      m_nLeft(nLeft),
      m_nTop(nTop),
      m_nWidth(nWidth),
      m_nHeight(nHeight) {
    m_pForm->Adopt(this);
}

CControl::~CControl() = default;

void CControl::Attach(Fl_Widget* pWidget) {
    m_pWidget = pWidget;
    Fl_Group* pGroup = m_pParent != nullptr ? m_pParent->GetClientGroup() : m_pForm->GetClientGroup();
    if (pGroup != nullptr) {
        pGroup->add(pWidget);
    }
    pWidget->resize(GetFormLeft(), GetFormTop(), m_nWidth, m_nHeight);
    pWidget->labelsize(FORM_FONT_SIZE);
    pWidget->user_data(this);
    pWidget->callback(WidgetCallback, this);
    UpdateWidgetLabel();
    UpdateWidgetState();
}

void CControl::SetCaption(const std::string& sCaption) {
    m_sCaption = sCaption;
    UpdateWidgetLabel();
}

std::string CControl::DisplayCaption() const { return EscapeLabelText(m_pForm->DisplayText(m_sCaption), false); }

std::string CControl::GetDisplayedCaption() const {
    return m_pWidget != nullptr && m_pWidget->label() != nullptr ? m_pWidget->label() : std::string();
}

void CControl::RefreshText() {
    UpdateWidgetLabel();
    if (m_pWidget != nullptr) {
        m_pWidget->redraw();
    }
}

void CControl::UpdateWidgetLabel() {
    if (m_pWidget != nullptr) {
        m_pWidget->copy_label(DisplayCaption().c_str());
        m_pWidget->redraw_label();
    }
}

void CControl::UpdateWidgetState() {
    if (m_pWidget == nullptr) {
        return;
    }
    if (m_bEnabled) {
        m_pWidget->activate();
    } else {
        m_pWidget->deactivate();
    }
    if (m_bVisible) {
        m_pWidget->show();
    } else {
        m_pWidget->hide();
    }
}

void CControl::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    UpdateWidgetState();
}

void CControl::SetVisible(bool bVisible) {
    m_bVisible = bVisible;
    UpdateWidgetState();
}

bool CControl::IsShowing() const { return m_bVisible && (m_pParent == nullptr || m_pParent->IsShowing()); }

int CControl::GetFormLeft() const { return m_nLeft + (m_pParent != nullptr ? m_pParent->GetFormLeft() : 0); }

int CControl::GetFormTop() const { return m_nTop + (m_pParent != nullptr ? m_pParent->GetFormTop() : 0); }

bool CControl::ContainsFormPoint(int x, int y) const {
    int nLeft = GetFormLeft();
    int nTop = GetFormTop();
    return x >= nLeft && x < nLeft + m_nWidth && y >= nTop && y < nTop + m_nHeight;
}

void CControl::SetFocus() {
    if (m_pWidget != nullptr && m_pForm->IsWindowShown()) {
        m_pWidget->take_focus();
    }
    m_pForm->FocusChanged(this);
}

bool CControl::IsFocused() const { return m_pForm->GetFocused() == this; }

void CControl::SetBold(bool bBold) {
    if (m_pWidget != nullptr) {
        m_pWidget->labelfont(bBold ? FL_HELVETICA_BOLD : FL_HELVETICA);
    }
}

void CControl::SetTextColor(unsigned nRGB) {
    if (m_pWidget != nullptr) {
        m_pWidget->labelcolor(
            fl_rgb_color(static_cast<uchar>(nRGB >> 16), static_cast<uchar>(nRGB >> 8), static_cast<uchar>(nRGB)));
    }
}
