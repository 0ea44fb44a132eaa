/*
 * Turns clicks on the start screen's buttons into calls on the CScreenStart held by the control's
 * manager; without a manager, or with another screen, a click does nothing.
 */
#include "screens/controls/StartControls.h"

#include "screens/VntScreenStart.h"
#include "ui/UIManager.h"

namespace {

CScreenStart* Screen(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenStart*>(pManager->m_pScreen) : nullptr;
}

}  // namespace

void CUIControlButtonStartMenu::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenStart* pScreen = Screen(this)) pScreen->OnMenuButtonClick(m_nID);
}

void CUIControlButtonStartPopup::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenStart* pScreen = Screen(this)) pScreen->OnErrorButtonClick(static_cast<int>(m_nID) - 1);
}

void CUIControlButtonStartPopupDone::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenStart* pScreen = Screen(this);
    // The top pop-up is checked so that this button does not close a different one.
    if (pScreen != nullptr && pScreen->GetTopPopup() == CSCREENSTART_PANEL_TEXT) pScreen->ClosePopup();
}
