#include "ui/UIControlScrollBar.h"

#include "ui/UIControlTextDisplay.h"

// The text display's scrolling arrives with its line layout; until then a
// scroll only redraws it.
void CUIControlScrollBar::ScrollUp(int /*nLines*/) {
    if (m_pTextDisplay != nullptr) m_pTextDisplay->InvalidateRect();
}

void CUIControlScrollBar::ScrollDown(int /*nLines*/) {
    if (m_pTextDisplay != nullptr) m_pTextDisplay->InvalidateRect();
}
