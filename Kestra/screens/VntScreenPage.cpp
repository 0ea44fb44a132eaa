/*
 * Loads and shows a side-bar page, routes its key presses and runs its pop-ups, among them the
 * question that comes before the party rests. A message is prepared in a fixed order: the error
 * state, the text and the button texts are set first, then OpenPopup pushes one of three message
 * panels, which ResetMessagePopup fills from those fields. A panel's place in the list of three
 * gives its number of buttons. A click reaches OnErrorButtonClick, which closes the pop-up and
 * acts on the saved state. Pop-ups are opened and closed under the UI lock.
 */
#include "screens/VntScreenPage.h"

#include "KestraTalvik.h"
#include "base/TkAssert.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "res/TkResRef.h"
#include "screens/VntScreenWorld.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"
#include "video/TkVidMode.h"

namespace {

constexpr LONG STRREF_REST_QUESTION = 15358;
constexpr LONG STRREF_REST = 17199;
constexpr LONG STRREF_REST_HEAL = 11596;
constexpr LONG STRREF_CANCEL = 13727;
// The refusal's one button.
constexpr LONG STRREF_DONE = 11973;

constexpr BYTE KEY_TAB = 9;
constexpr BYTE KEY_ENTER = 13;
constexpr BYTE KEY_ESC = 27;
constexpr BYTE KEY_PRINT = 44;

// The rest question is open.
constexpr int ERROR_STATE_REST = 1;

// The message pop-ups' text.
constexpr DWORD MESSAGE_TEXT = 3;

}  // namespace

CScreenPage::CScreenPage() : m_bShiftDown(FALSE), m_bCapsLockOn(FALSE), m_bCtrlDown(0) {}

CScreenPage::~CScreenPage() {}

// ---------------------------------------------------------------------------

CScreenSideBarPage::CScreenSideBarPage(DWORD nPanelMessage1, DWORD nPanelMessage2, DWORD nPanelMessage3)
    : m_nErrorState(0),
      m_strrefErrorText(-1),
      m_nNumErrorButtons(0),
      m_strrefErrorButtonText{-1, -1, -1},
      m_aMessagePanels{nPanelMessage1, nPanelMessage2, nPanelMessage3} {}

CScreenSideBarPage::~CScreenSideBarPage() {}

void CScreenSideBarPage::LoadPageLayout(const CResRef& cName) {
    // Emptied before the old layout is unloaded, so no pop-up of that layout stays on the list.
    m_lPopupPanels.RemoveAll();
    if (m_cUIManager.m_bLoaded) m_cUIManager.Unload();
    LoadCentredLayout(cName);
    m_nSelectedCharacter = 0;
    // These could still point at controls of the layout just unloaded, so they are cleared until a
    // panel sets them again.
    m_pWheelScrollBar = nullptr;
    m_pWheelUpButton = nullptr;
    m_pWheelDownButton = nullptr;
    for (DWORD nPanel : m_aMessagePanels) {
        if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->SetActive(FALSE);
    }
}

void CScreenSideBarPage::ShowPage() {
    UpdateMainPanel();
    UpdateCursorShape();
    UpdatePortraits(KESTRASCREEN_PANEL_PORTRAITS);
    UpdateSideBarButtons();
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    m_cUIManager.InvalidateRect(nullptr);
}

void CScreenSideBarPage::OnKeyDown(SHORT nCount) {
    const int nMax = GetNumVirtualKeys();
    const BYTE* pFlags = GetVirtualKeysFlags();
    // Keeps the loop inside the key table for a negative or too large count.
    const int nKeys = nCount < 0 ? 0 : nCount > nMax ? nMax : nCount;
    for (int i = 0; i < nKeys; i++) {
        const BYTE k = pFlags[i];
        // The focused controls come first, then the page's own keys; a key that either one takes
        // goes no further.
        if (m_cUIManager.OnKeyDown(k) || OnPageKey(k)) continue;
        // Asked again for each key, since an earlier key of the same batch may have opened or
        // closed a pop-up. Of two ESC presses, the first can cancel the last pop-up and the second
        // then leaves the page.
        const BOOL bPopup = HasPopups();
        switch (k) {
            case KEY_TAB:
                m_cUIManager.ForceToolTip();
                break;
            case KEY_ENTER:
                if (bPopup) OnDone();
                break;
            case KEY_ESC:
                if (bPopup) {
                    OnCancel();
                } else {
                    SelectSideBarScreen(0);
                }
                break;
            case KEY_PRINT:
                if (m_pVidMode != nullptr) m_pVidMode->RequestScreenShot();
                break;
            default:
                // An open pop-up blocks character selection and the mapped keys.
                if (bPopup) break;
                if (k >= '1' && k <= '6') {
                    // Keys '1' to '6' become the indexes 0 to 5.
                    SelectCharacter(k - '1');
                } else {
                    HandleKeymapAction(k);
                }
                break;
        }
    }
}

void CScreenSideBarPage::UpdateScreen() {
    if (CScreenWorld* pWorld = g_pKestraTalvik != nullptr ? CScreenWorld::Get() : nullptr) {
        pWorld->AsynchronousUpdate(FALSE);
    }
    UpdateCursorShape();
    m_cUIManager.UpdateMouseOver();
}

// ---------------------------------------------------------------------------
// Rest and messages

void CScreenSideBarPage::RequestRest() {
    // OpenPopup takes the same lock again on this thread, so the lock has to allow nesting.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    LONG nReason = -1;
    if (pGame->CanRestParty(nReason, FALSE, FALSE)) {
        m_nErrorState = ERROR_STATE_REST;
        m_strrefErrorText = STRREF_REST_QUESTION;
        m_nNumErrorButtons = 3;
        SetErrorButtonText(0, STRREF_REST);
        SetErrorButtonText(1, STRREF_REST_HEAL);
        SetErrorButtonText(2, STRREF_CANCEL);
        // Three buttons need the third panel: ResetMessagePopup counts buttons as index + 1.
        OpenPopup(m_aMessagePanels[2]);
        return;
    }
    // State 0 makes the single button close the message and do nothing else.
    m_nErrorState = 0;
    m_strrefErrorText = nReason;
    m_nNumErrorButtons = 1;
    SetErrorButtonText(0, STRREF_DONE);
    OpenPopup(m_aMessagePanels[0]);
}

void CScreenSideBarPage::OnErrorButtonClick(int nButton) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (nButton < 0 || nButton >= m_nNumErrorButtons) return;
    // Copied and cleared before the answer is carried out, so a state set while answering is not
    // wiped afterwards.
    const int nState = m_nErrorState;
    m_nErrorState = 0;
    ClosePopup();
    if (nState == ERROR_STATE_REST) AnswerRestQuestion(nButton);
}

void CScreenSideBarPage::SetErrorButtonText(int nButton, LONG nStrRef) {
    TK_ASSERT(0 <= nButton && nButton < CSCREENSIDEBARPAGE_ERROR_BUTTONS);
    m_strrefErrorButtonText[nButton] = nStrRef;
}

LONG CScreenSideBarPage::GetErrorButtonText(int nButton) {
    TK_ASSERT(0 <= nButton && nButton < CSCREENSIDEBARPAGE_ERROR_BUTTONS);
    return m_strrefErrorButtonText[nButton];
}

void CScreenSideBarPage::ResetMessagePopup(CUIPanel* pPanel) {
    // The panel's index decides the count: the third panel has index 2 and so three buttons,
    // whatever m_nNumErrorButtons held before.
    int nButtons = 0;
    while (nButtons < CSCREENSIDEBARPAGE_ERROR_BUTTONS && m_aMessagePanels[nButtons] != pPanel->m_nID) nButtons++;
    TK_ASSERT(nButtons < CSCREENSIDEBARPAGE_ERROR_BUTTONS);
    m_nNumErrorButtons = nButtons + 1;
    if (CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(MESSAGE_TEXT))) {
        pText->RemoveAll();
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(m_strrefErrorText)));
    }
    for (int n = 0; n < m_nNumErrorButtons; n++) {
        // Button n is the control with number n, which keeps the buttons below the text at control
        // 3.
        if (auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n)))) {
            pButton->SetText(FetchString(m_strrefErrorButtonText[n]));
        }
    }
}

// ---------------------------------------------------------------------------
// Pop-ups

LONG CScreenSideBarPage::GetTopPopup() {
    CUIPanel* pTop = GetTopPopupPanel();
    return pTop != nullptr ? static_cast<LONG>(pTop->m_nID) : -1;
}

void CScreenSideBarPage::OpenPopup(DWORD nPanel) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Releases the mouse first, so a control beneath does not keep it while the new panel lies on
    // top.
    m_cUIManager.ReleaseCapture();
    if (PushPopup(nPanel)) PlayGuiSound(g_cSoundPopupShow);
}

void CScreenSideBarPage::ClosePopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (!HasPopups()) return;
    m_cUIManager.ReleaseCapture();
    PopPopup();
}

// Goes through OnCancel so that each pop-up gets its own cancel handling. OnCancel must remove a
// pop-up every time, or this loop would not end.
void CScreenSideBarPage::ClosePopups() {
    while (HasPopups()) OnCancel();
}
