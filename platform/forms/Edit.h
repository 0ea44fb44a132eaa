// A one-line text box. Changing the text, by typing or from the program,
// runs the change handler; leaving the box runs the exit handler.
#pragma once

#include "Control.h"

class CEdit : public CControl {
public:
    // bDigitsOnly: the box takes only a sign and digits as the user types.
    CEdit(CForm* pForm, CControl* pParent, const char* pszName, bool bDigitsOnly, int nLeft, int nTop, int nWidth,
          int nHeight);

    const std::string& GetText() const { return m_sText; }
    void SetText(const std::string& sText);
    // At most this many characters (0: no limit); typed letters upper-cased.
    void SetMaxLength(int nMaxLength);
    void SetUpperCase(bool bUpperCase) { m_bUpperCase = bUpperCase; }

    CNotifyEvent OnChange;
    CNotifyEvent OnExit;

    void WidgetChanged() override;
    void DoExit() override;

private:
    std::string m_sText;
    int m_nMaxLength = 0;
    bool m_bUpperCase = false;
};
