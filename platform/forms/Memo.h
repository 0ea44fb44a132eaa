// Read-only text of several lines.
#pragma once

#include "Control.h"

#include <vector>

// Keeps the lines it is given and mirrors them in its widget; GetLines returns a reference to that
// list, so later changes to the memo show through it.
class CMemo : public CControl {
public:
    CMemo(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);

    void Clear();
    void AddLine(const std::string& sLine);
    void SetText(const std::string& sText);
    const std::vector<std::string>& GetLines() const { return m_lLines; }
    std::string GetText() const;
    void RefreshText() override;

private:
    void UpdateWidget();
    std::vector<std::string> m_lLines;
};
