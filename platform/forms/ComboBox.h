// A drop-down list to choose one entry from; nothing can be typed.
#pragma once

#include "Control.h"

#include <vector>

class CComboBox : public CControl {
public:
    CComboBox(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);

    void AddItem(const std::string& sItem);
    void ClearItems();
    const std::vector<std::string>& GetItems() const { return m_lItems; }
    // -1 when no entry is shown.
    int GetItemIndex() const { return m_nItemIndex; }
    void SetItemIndex(int nIndex);
    // The shown entry's text, empty when none.
    std::string GetText() const;
    // The first entry with that text, -1 when none.
    int IndexOf(const std::string& sText) const;

    void WidgetChanged() override;

private:
    std::vector<std::string> m_lItems;
    int m_nItemIndex = -1;
};
