#include "screens/VntScreenSavedGames.h"

#include "WinDebug.h"
#include "WinSync.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

void CScreenSavedGames::DropFocus() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) m_cUIManager.ReleaseCapture();
}

LONG CScreenSavedGames::GetTopPopup() {
    if (m_lOpenPopups.IsEmpty()) return -1;
    return static_cast<LONG>(static_cast<CUIPanel*>(m_lOpenPopups.GetTail())->m_nID);
}

void CScreenSavedGames::OpenPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        PlatformLog("%s screen: the layout has no pop-up panel %u", m_szScreen, static_cast<unsigned>(nPanel));
        return;
    }
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pBelow = m_lOpenPopups.IsEmpty() ? m_cUIManager.GetPanel(m_nMainPanel)
                                               : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
    if (pBelow != nullptr) pBelow->SetEnabled(FALSE);
    m_lOpenPopups.AddTail(pPanel);
    ResetErrorPanel(pPanel);
    pPanel->SetActive(TRUE);
    pPanel->SetInactiveRender(TRUE);
    pPanel->InvalidateRect(nullptr);
    PlayGuiSound(CResRef("GAM_03"));
    pPanel->SetEnabled(TRUE);
}

void CScreenSavedGames::ClosePopup() {
    if (m_lOpenPopups.IsEmpty()) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    DropFocus();
    CUIPanel* pPanel = static_cast<CUIPanel*>(m_lOpenPopups.RemoveTail());
    pPanel->SetActive(FALSE);
    pPanel->SetInactiveRender(FALSE);
    m_cUIManager.InvalidateRect(nullptr);
    if (!m_lOpenPopups.IsEmpty()) {
        CUIPanel* pTop = static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
        pTop->SetActive(TRUE);
        pTop->SetEnabled(TRUE);
        return;
    }
    CUIPanel* pMain = m_cUIManager.GetPanel(m_nMainPanel);
    if (pMain != nullptr) pMain->SetEnabled(TRUE);
    PlayGuiSound(CResRef("GAM_04"));
    OnMainPanelBack();
}

void CScreenSavedGames::ClosePopups() {
    while (!m_lOpenPopups.IsEmpty()) ClosePopup();
}
