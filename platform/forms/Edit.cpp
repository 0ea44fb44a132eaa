#include "Edit.h"

#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>

#include <cctype>

CEdit::CEdit(CForm* pForm, CControl* pParent, const char* pszName, bool bDigitsOnly, int nLeft, int nTop, int nWidth,
             int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight) {
    Fl_Input* pInput = bDigitsOnly ? new Fl_Int_Input(0, 0, nWidth, nHeight) : new Fl_Input(0, 0, nWidth, nHeight);
    pInput->textsize(11);
    pInput->when(FL_WHEN_CHANGED);
    Attach(pInput);
}

void CEdit::SetText(const std::string& sText) {
    std::string s = sText;
    if (m_nMaxLength > 0 && s.size() > static_cast<size_t>(m_nMaxLength)) {
        s.resize(static_cast<size_t>(m_nMaxLength));
    }
    Fl_Input* pInput = static_cast<Fl_Input*>(m_pWidget);
    if (s != pInput->value()) {
        pInput->value(s.c_str());
    }
    if (s == m_sText) {
        return;
    }
    m_sText = s;
    if (OnChange) {
        OnChange();
    }
}

void CEdit::SetMaxLength(int nMaxLength) {
    m_nMaxLength = nMaxLength;
    static_cast<Fl_Input*>(m_pWidget)->maximum_size(nMaxLength > 0 ? nMaxLength : 32767);
}

void CEdit::WidgetChanged() {
    std::string s = static_cast<Fl_Input*>(m_pWidget)->value();
    if (m_bUpperCase) {
        for (char& c : s) {
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
    }
    SetText(s);
}

void CEdit::DoExit() {
    if (OnExit) {
        OnExit();
    }
}
