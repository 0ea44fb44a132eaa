// The pop-up stack every screen with pop-ups shares.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/VntScreen.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

// The old top is covered before the new panel joins the list, while GetTopPopupPanel still answers
// the panel underneath. With A open, pushing B covers A; with nothing open, the main panel is
// covered instead. A panel the layout lacks changes nothing and answers FALSE.
BOOL CKestraScreen::PushPopup(DWORD nPanel) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) {
        PlatformLog("Screen: the layout has no pop-up panel %u", static_cast<unsigned>(nPanel));
        return FALSE;
    }
    if (CUIPanel* pBelow = GetTopPopupPanel()) {
        OnPopupCovered(pBelow, TRUE);
    } else {
        OnMainPanelCovered(TRUE);
    }
    // A tooltip belongs to a control of what the pop-up now covers; left up,
    // the pointer draws it over the pop-up until the mouse moves.
    m_cUIManager.ClearToolTip(CVNTGAME_CURSOR_NORMAL);
    m_lPopupPanels.AddTail(pPanel);
    OnPopupOpened(pPanel);
    return TRUE;
}

BOOL CKestraScreen::PopPopup() {
    if (m_lPopupPanels.IsEmpty()) return FALSE;
    // Taken off the list first, so that the top asked for next is the panel underneath, which is
    // then uncovered.
    OnPopupClosed(m_lPopupPanels.RemoveTail());
    if (CUIPanel* pBelow = GetTopPopupPanel()) {
        OnPopupCovered(pBelow, FALSE);
    } else {
        OnMainPanelCovered(FALSE);
    }
    return TRUE;
}

void CKestraScreen::OnPopupOpened(CUIPanel* pPanel) {
    pPanel->SetActive(TRUE);
    pPanel->SetInactiveRender(TRUE);
    pPanel->InvalidateRect(nullptr);
    pPanel->SetEnabled(TRUE);
}

void CKestraScreen::OnPopupClosed(CUIPanel* pPanel) {
    pPanel->SetActive(FALSE);
    pPanel->SetInactiveRender(FALSE);
}

// Only the enabled state changes. A covered pop-up stays active, so uncovering it needs no new
// OnPopupOpened.
void CKestraScreen::OnPopupCovered(CUIPanel* pPanel, BOOL bCovered) { pPanel->SetEnabled(!bCovered); }

// Works beside the stack: m_lPopupPanels and the covered hooks are not touched, so the caller must
// disable and enable what lies beneath. Hiding redraws what the pop-up had covered, either the
// whole screen or the panel nUnder. FALSE means hidden or a null panel alike.
BOOL CKestraScreen::ShowPopupOver(CUIPanel* pPanel, BOOL bShow, DWORD nUnder) {
    if (pPanel == nullptr) return FALSE;
    pPanel->SetActive(bShow);
    pPanel->SetInactiveRender(bShow);
    if (bShow) {
        pPanel->InvalidateRect(nullptr);
    } else if (nUnder == POPUP_UNDER_SCREEN) {
        m_cUIManager.InvalidateRect(nullptr);
    } else if (CUIPanel* pUnder = m_cUIManager.GetPanel(nUnder)) {
        pUnder->InvalidateRect(nullptr);
    }
    return bShow;
}

void CKestraScreen::ReleaseKeyboardCapture() {
    if (m_cUIManager.m_pCapture != nullptr && m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD) {
        m_cUIManager.ReleaseCapture();
    }
}

// Button i is control i and the text area is control 3. pButtonTexts must hold at least nButtons
// entries. A negative nStrRef fetches nothing and leaves the text blank.
void CKestraScreen::FillMessagePanel(CUIPanel* pPanel, LONG nStrRef, const LONG* pButtonTexts, int nButtons) {
    STR_RES cText;
    if (g_pKestraTalvik != nullptr && nStrRef >= 0) g_pKestraTalvik->m_cTlkTable.Fetch(static_cast<DWORD>(nStrRef), cText);
    if (!cText.cSound.m_resWave.GetResRef().IsEmpty()) {
        // cText is destroyed when this function returns, and without this its sound would end with
        // it.
        cText.cSound.SetKeepPlayingOnDestroy(TRUE);
        cText.cSound.SetChannel(0, nullptr);
        cText.cSound.Play(FALSE);
    }
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(3))) {
        pText->RemoveAll();
        // Passed as an argument, so that a percent sign in the text is not read as a format.
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(cText.szText));
    }
    for (int i = 0; i < nButtons; i++) {
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(i)))) {
            pButton->SetText(FetchString(pButtonTexts[i]));
        }
    }
}

BOOL CKestraScreen::AnswerRestQuestion(int nButton) {
    CVntGame* pGame = Game();
    if (pGame == nullptr || nButton < 0 || nButton > 1) return FALSE;
    // The choice reaches the rest through a global. It is set for this one call and cleared after
    // it, so that a later rest does not inherit button 1's answer.
    g_bRestUntilHealed = nButton == 1;
    pGame->RestParty(255, TRUE, FALSE);
    g_bRestUntilHealed = FALSE;
    return TRUE;
}
