#include "ComboBox.h"

#include <FL/Fl_Choice.H>

CComboBox::CComboBox(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight) {
    Fl_Choice* pChoice = new Fl_Choice(0, 0, nWidth, nHeight);
    pChoice->textsize(11);
    Attach(pChoice);
}

void CComboBox::AddItem(const std::string& sItem) {
    m_lItems.push_back(sItem);
    Fl_Choice* pChoice = static_cast<Fl_Choice*>(m_pWidget);
    // add() reads '/', '&' and '|' as menu markup; replace() takes the text as it is.
    int nAt = pChoice->add("x");
    pChoice->replace(nAt, EscapeLabelText(sItem, true).c_str());
}

void CComboBox::ClearItems() {
    m_lItems.clear();
    m_nItemIndex = -1;
    static_cast<Fl_Choice*>(m_pWidget)->clear();
}

void CComboBox::SetItemIndex(int nIndex) {
    if (nIndex < -1 || nIndex >= static_cast<int>(m_lItems.size())) {
        nIndex = -1;
    }
    m_nItemIndex = nIndex;
    static_cast<Fl_Choice*>(m_pWidget)->value(nIndex);
    m_pWidget->redraw();
}

std::string CComboBox::GetText() const {
    return m_nItemIndex >= 0 ? m_lItems[static_cast<size_t>(m_nItemIndex)] : std::string();
}

int CComboBox::IndexOf(const std::string& sText) const {
    for (size_t i = 0; i < m_lItems.size(); i++) {
        if (m_lItems[i] == sText) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CComboBox::WidgetChanged() { m_nItemIndex = static_cast<Fl_Choice*>(m_pWidget)->value(); }
