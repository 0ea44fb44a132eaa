#include "ui/UIControlScrollBar.h"

#include "ui/UIControlTextDisplay.h"

CUIControlScrollBar::CUIControlScrollBar(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlBase(pPanel, pRecord, FALSE), m_cInfo{}, m_pTextDisplay(nullptr) {
    pRecord->GetScrollBar(m_cInfo);
    // A scroll bar asks for hover calls whatever its record says.
    SetNeedMouseOver();
}

// The text display's scrolling arrives with its line layout; until then a
// scroll only redraws it.
void CUIControlScrollBar::ScrollUp(int /*nLines*/) {
    if (m_pTextDisplay != nullptr) m_pTextDisplay->InvalidateRect();
}

void CUIControlScrollBar::ScrollDown(int /*nLines*/) {
    if (m_pTextDisplay != nullptr) m_pTextDisplay->InvalidateRect();
}
