/*
 * Holds text as a list of lines and shows it in a wrapping, read-only FLTK box. The list is the
 * master copy: each change ends in UpdateWidget, which joins the lines, passes them through the
 * form's DisplayText and replaces the whole contents of the box. RefreshText repeats that step
 * without touching the lines.
 */
#include "Memo.h"

#include "Form.h"

#include <FL/Fl_Multiline_Output.H>

CMemo::CMemo(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight) {
    Fl_Multiline_Output* pOutput = new Fl_Multiline_Output(0, 0, nWidth, nHeight);
    pOutput->type(FL_MULTILINE_OUTPUT_WRAP);
    pOutput->textsize(11);
    Attach(pOutput);
}

void CMemo::Clear() {
    m_lLines.clear();
    UpdateWidget();
}

void CMemo::AddLine(const std::string& sLine) {
    m_lLines.push_back(sLine);
    UpdateWidget();
}

void CMemo::SetText(const std::string& sText) {
    m_lLines.clear();
    size_t nStart = 0;
    // The test is <= so that a trailing line break yields a last empty line: "a\n" becomes "a" and
    // "".
    while (nStart <= sText.size()) {
        size_t nEnd = sText.find('\n', nStart);
        if (nEnd == std::string::npos) {
            m_lLines.push_back(sText.substr(nStart));
            break;
        }
        m_lLines.push_back(sText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    // For an empty text the loop has stored one empty line; dropping it makes empty text mean no
    // lines.
    if (sText.empty()) {
        m_lLines.clear();
    }
    UpdateWidget();
}

std::string CMemo::GetText() const {
    std::string s;
    for (size_t i = 0; i < m_lLines.size(); i++) {
        s += (i > 0 ? "\n" : "") + m_lLines[i];
    }
    return s;
}

void CMemo::UpdateWidget() {
    static_cast<Fl_Multiline_Output*>(m_pWidget)->value(m_pForm->DisplayText(GetText()).c_str());
}

void CMemo::RefreshText() { UpdateWidget(); }
