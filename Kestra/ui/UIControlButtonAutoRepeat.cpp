/*
 * A press acts at once and sets a counter, which later mouse-over calls advance until the action
 * repeats; release and lost focus zero it.
 */
#include "ui/UIControlButton.h"

CUIControlButtonAutoRepeat::CUIControlButtonAutoRepeat(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord, CUICONTROLBUTTON_LEFT, FALSE), m_nRepeat(0) {
    SetNeedMouseOver();
}

BOOL CUIControlButtonAutoRepeat::OnLButtonDown(int x, int y) {
    if (!m_bActive || !(m_nMouseButtons & CUICONTROLBUTTON_LEFT)) return FALSE;
    if (!CUIControlButton::OnLButtonDown(x, y)) return FALSE;
    m_nRepeat = 1;
    OnRepeat();
    return TRUE;
}

void CUIControlButtonAutoRepeat::OnMouseOver(BYTE bOver) {
    CUIControlBase::OnMouseOver(bOver);
    // A button disabled while held stops acting.
    if (m_nRepeat == 0 || !m_bActive) return;
    // The press leaves 1, so nineteen calls raise it to 20 and the twentieth is the first to
    // repeat.
    if (m_nRepeat < CUICONTROLBUTTONAUTOREPEAT_DELAY) {
        m_nRepeat++;
        return;
    }
    OnRepeat();
}

void CUIControlButtonAutoRepeat::OnLButtonUp(int x, int y) {
    m_nRepeat = 0;
    CUIControlButton::OnLButtonUp(x, y);
}

void CUIControlButtonAutoRepeat::KillFocus() {
    CUIControlButton::KillFocus();
    m_nRepeat = 0;
}
