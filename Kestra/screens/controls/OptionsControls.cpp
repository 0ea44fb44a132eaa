#include "screens/controls/OptionsControls.h"

#include "WinSync.h"
#include "game/VntGame.h"
#include "KestraTalvik.h"
#include "screens/VntScreenOptions.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

CScreenOptions* OptionsScreenOf(const CUIControlBase* pControl) {
    CUIManager* pManager = pControl->GetManager();
    return pManager != nullptr ? dynamic_cast<CScreenOptions*>(pManager->m_pScreen) : nullptr;
}

// The main panel's button texts, buttons 5 to 11.
const LONG s_aMenuTexts[] = {13729, 13730, 17162, 17164, 17165, 13731, 10308};

}  // namespace

CUIControlButtonOptionsMenu::CUIControlButtonOptionsMenu(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    LONG nText = -1;
    const DWORD nPanel = pPanel->m_nID;
    if (nPanel == CSCREENOPTIONS_PANEL_MAIN && m_nID >= 5 && m_nID <= 11) {
        nText = s_aMenuTexts[m_nID - 5];
    } else if (nPanel == CSCREENOPTIONS_PANEL_SOUND && m_nID == 13) {
        nText = 17778;
    } else if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 5) {
        nText = 17163;
    } else if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 6) {
        nText = 17166;
    }
    if (nText != -1) SetText(FetchString(nText));
}

void CUIControlButtonOptionsMenu::OnLButtonClick(int /*x*/, int /*y*/) {
    CScreenOptions* pScreen = OptionsScreenOf(this);
    if (pScreen == nullptr) return;
    const DWORD nPanel = m_pPanel->m_nID;
    if (nPanel == CSCREENOPTIONS_PANEL_MAIN) {
        pScreen->OnMenuButtonClick(m_nID);
        return;
    }
    CVntGame* pGame = g_pKestraTalvik != nullptr ? g_pKestraTalvik->GetObjectGame() : nullptr;
    if (pGame == nullptr) return;
    CSingleLock lock(pScreen->m_cUIManager.GetUILock(), TRUE);
    DWORD nInner = 0;
    if (nPanel == CSCREENOPTIONS_PANEL_SOUND && m_nID == 13) nInner = CSCREENOPTIONS_PANEL_CHARSOUNDS;
    if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 5) nInner = CSCREENOPTIONS_PANEL_FEEDBACK;
    if (nPanel == CSCREENOPTIONS_PANEL_GAMEPLAY && m_nID == 6) nInner = CSCREENOPTIONS_PANEL_AUTOPAUSE;
    if (nInner == 0) return;
    pScreen->PushOptions(pGame->m_cOptions);
    pScreen->PopupPanel(nInner);
}

void CUIControlButtonOptionsError::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnErrorButtonClick(static_cast<int>(m_nID));
}

void CUIControlSliderOptions::OnPositionChanged() {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) {
        pScreen->OnSliderChanged(m_pPanel->m_nID, m_nID, GetPosition(), m_nPositionCount);
    }
}

CUIControlButtonOptionsDone::CUIControlButtonOptionsDone(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(11973));
}

void CUIControlButtonOptionsDone::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnDoneButtonClick();
}

CUIControlButtonOptionsCancel::CUIControlButtonOptionsCancel(CUIPanel* pPanel, const UI_CONTROL_INFO* pRecord)
    : CUIControlButton(pPanel, pRecord) {
    SetText(FetchString(13727));
}

void CUIControlButtonOptionsCancel::OnLButtonClick(int /*x*/, int /*y*/) {
    if (CScreenOptions* pScreen = OptionsScreenOf(this)) pScreen->OnCancelButtonClick();
}
