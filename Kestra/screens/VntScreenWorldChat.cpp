// The world screen's chat line and the message windows around it: which
// window shows, carrying the typed line and the keyboard from one window
// size to the next, growing the small window for the chat, and the panel
// rectangles kept clear of the side panels.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "game/GameAccess.h"
#include "messages/KestraMessage.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD PANEL_SMALL_MESSAGES = 4;
constexpr DWORD PANEL_LEFT_SIDE = 25;
constexpr DWORD PANEL_LAST_SIDE = 28;


}  // namespace

LONG CScreenWorld::GetChatInputControlId(DWORD nPanel) {
    switch (nPanel) {
        case 18: return 3;
        case 19:
        case 21: return 5;
        case 22: return 4;
        default: return -1;
    }
}

CUIControlEdit* CScreenWorld::GetChatInput(DWORD nPanel) {
    const LONG nControl = GetChatInputControlId(nPanel);
    if (nControl < 0) return nullptr;
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    return pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(static_cast<DWORD>(nControl)))
                             : nullptr;
}

BOOL CScreenWorld::HoldsKeyboard(const CUIControlBase* pControl) const {
    return pControl != nullptr && m_cUIManager.m_pCapture == pControl &&
           m_cUIManager.m_nCaptureKind == CUIMANAGER_CAPTURE_KEYBOARD;
}

void CScreenWorld::TransferTextDisplay(DWORD nFromPanel, DWORD nToPanel) {
    if (nFromPanel == nToPanel) return;
    CUIControlEdit* pTo = GetChatInput(nToPanel);
    if (pTo == nullptr) return;
    CUIControlEdit* pFrom = GetChatInput(nFromPanel);
    if (pFrom == nullptr) {
        pTo->SetText(CString());
        return;
    }
    pTo->SetText(pFrom->GetText());
    if (HoldsKeyboard(pFrom)) m_cUIManager.SetCapture(pTo, CUIMANAGER_CAPTURE_KEYBOARD);
}

DWORD CScreenWorld::GetVisibleMessagePanel() {
    for (DWORD nPanel : {GetDialogPanelId(), GetMessagePanelId(), GetLargeMessagePanelId(), GetMediumMessagePanelId()}) {
        if (IsPanelActive(nPanel)) return nPanel;
    }
    return PANEL_SMALL_MESSAGES;
}

void CScreenWorld::SaveTextEntry(CString& sText, int& nState) {
    sText.Empty();
    nState = 0;
    CUIControlEdit* pInput = GetChatInput(GetVisibleMessagePanel());
    if (pInput == nullptr) return;
    sText = pInput->GetText();
    nState = HoldsKeyboard(pInput) ? 1 : 0;
}

void CScreenWorld::RestoreTextEntry(const CString& sText, int nState) {
    if (!sText.IsEmpty() || nState != 0) ExpandMessageWindow();
    CUIControlEdit* pInput = GetChatInput(GetVisibleMessagePanel());
    if (pInput == nullptr) return;
    pInput->SetText(sText);
    if (nState != 0) m_cUIManager.SetCapture(pInput, CUIMANAGER_CAPTURE_KEYBOARD);
}

void CScreenWorld::ExpandMessageWindow() {
    if (!(SessionOpen() && !PlaysAlone()) || !IsPanelActive(PANEL_SMALL_MESSAGES)) return;
    if (IsInterfaceHidden()) {
        m_nHideAfterContainer = 0;
        UnhideInterface();
    }
    const DWORD nWindow = GetMessagePanelId();
    ShowPanel(PANEL_SMALL_MESSAGES, FALSE);
    ShowPanel(nWindow, TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nWindow);
    if (auto* pDisplay = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(1)) : nullptr) {
        if (pDisplay != m_pActiveMessageDisplay) pDisplay->CopyFrom(m_pActiveMessageDisplay);
        m_pActiveMessageDisplay = pDisplay;
    }
    SetPendingViewport(VIEWPORT_C.left, VIEWPORT_C.top, VIEWPORT_C.right, VIEWPORT_C.bottom, FALSE);
    if (CUIControlEdit* pInput = GetChatInput(nWindow)) pInput->SetText(CString());
}

void CScreenWorld::OpenChat() {
    ExpandMessageWindow();
    FocusChatInput();
}

void CScreenWorld::FocusChatInput() {
    if (!(SessionOpen() && !PlaysAlone())) return;
    const std::pair<DWORD, DWORD> aInputs[] = {{GetOverflowPanelId(), 12},
                                               {GetDialogPanelId(), 3},
                                               {GetMessagePanelId(), 4},
                                               {GetMediumMessagePanelId(), 5},
                                               {GetLargeMessagePanelId(), 5}};
    for (const auto& [nPanel, nControl] : aInputs) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        if (pPanel == nullptr || !pPanel->m_bActive) continue;
        if (CUIControlBase* pInput = pPanel->GetControl(nControl)) {
            m_cUIManager.SetCapture(pInput, CUIMANAGER_CAPTURE_KEYBOARD);
            PlatformLog("World screen: the chat line of panel %u takes the keyboard", static_cast<unsigned>(nPanel));
            return;
        }
    }
}

// Drawing asks this on the main thread: it reads only the layout's view
// edges and the side-panel flags. The layouts place every other panel
// between the side panels, so while those are shown nothing is narrowed;
// the framework asks with panel and with screen rectangles alike, and a
// limit taken from the view edges would cut a panel's own left part.
void CScreenWorld::AdjustPanelRect(DWORD nPanelId, RECT* pRect) {
    if (pRect == nullptr || (nPanelId >= PANEL_LEFT_SIDE && nPanelId <= PANEL_LAST_SIDE)) return;
    const LONG nBorder = VIEWPORT_FULL.left + VIEWPORT_A.top;
    const LONG nScreenRight = VIEWPORT_FULL.right;
    if (!m_bLeftPanelShown && pRect->left < nBorder) pRect->left = nBorder;
    if (!m_bRightPanelShown && pRect->right > nScreenRight - nBorder) pRect->right = nScreenRight - nBorder;
}
