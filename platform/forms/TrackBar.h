// A slider over a range of whole numbers. A vertical one has its minimum at
// the top. Any change of the position, by the user or the program, runs the
// change handler.
#pragma once

#include "Control.h"

class CTrackBar : public CControl {
public:
    CTrackBar(CForm* pForm, CControl* pParent, const char* pszName, bool bVertical, int nMin, int nMax, int nLeft,
              int nTop, int nWidth, int nHeight);

    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetPosition() const { return m_nPosition; }
    // Clamped into the range.
    void SetPosition(int nPosition);
    CNotifyEvent OnChange;

    void WidgetChanged() override;

private:
    int m_nMin;
    int m_nMax;
    int m_nPosition;
};
