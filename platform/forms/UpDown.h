// A pair of arrows that steps a number. When it is attached to an edit box,
// the box shows the position, and a number typed into the box is the
// position (clamped into the range). A position set from the program does not
// run the click handler, a click on an arrow does.
#pragma once

#include "Control.h"

class CEdit;

class CUpDown : public CControl {
public:
    CUpDown(CForm* pForm, CControl* pParent, const char* pszName, int nMin, int nMax, int nIncrement, int nLeft,
            int nTop, int nWidth, int nHeight);

    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetPosition() const;
    // Clamped into the range.
    void SetPosition(int nPosition);
    void SetAssociate(CEdit* pEdit);

    // A click on the up (bUp) or down arrow as the user makes it.
    void ClickArrow(bool bUp);
    CNotifyEvent OnClick;

private:
    int m_nMin;
    int m_nMax;
    int m_nIncrement;
    int m_nPosition;
    CEdit* m_pAssociate = nullptr;
};
