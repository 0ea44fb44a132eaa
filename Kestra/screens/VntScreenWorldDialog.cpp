// The world screen's dialog mode: entering and leaving it, the player's
// choices, and the lines of the text display a conversation changes.
#include <algorithm>

#include "KestraTalvik.h"
#include "areas/GameArea.h"
#include "areas/Vantorel.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageDialog.h"
#include "messages/MessageHandler.h"
#include "messages/MessageStopView.h"
#include "screens/VntScreenWorld.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD PANEL_CONTINUE = 9;

}  // namespace

// A line's string in the message display is changed only while the display
// still holds it: the display drops its oldest strings on its own.
void CScreenWorld::RemoveTextLine(void* pLine) {
    for (auto it = m_lTextDisplay.begin(); it != m_lTextDisplay.end(); ++it) {
        if (reinterpret_cast<void*>(it->nHandle) == pLine) {
            if (DisplayHoldsString(m_pActiveMessageDisplay, it->pos)) m_pActiveMessageDisplay->RemoveString(it->pos);
            m_lTextDisplay.erase(it);
            return;
        }
    }
}

void CScreenWorld::SetTextLineMarker(void* pLine, LONG nMarker) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (reinterpret_cast<void*>(cLine.nHandle) != pLine) continue;
        cLine.nMarker = nMarker;
        if (DisplayHoldsString(m_pActiveMessageDisplay, cLine.pos)) m_pActiveMessageDisplay->SetItemMarker(cLine.pos, nMarker);
    }
}

void CScreenWorld::SetTextLineColor(void* pLine, DWORD nTextColor) {
    for (STextLine& cLine : m_lTextDisplay) {
        if (reinterpret_cast<void*>(cLine.nHandle) != pLine) continue;
        cLine.nTextColor = nTextColor;
        if (DisplayHoldsString(m_pActiveMessageDisplay, cLine.pos)) {
            m_pActiveMessageDisplay->SetItemTextColor(cLine.pos, nTextColor);
        }
    }
}

void CScreenWorld::OnDialogTextSelected(LONG nMarker, DWORD nNow) {
    CVntGame* pGame = Game();
    if (!m_bInDialog || pGame == nullptr) return;
    if (nMarker == -1) {
        m_dialog.m_nChosenReply = -1;
        return;
    }
    // Only the player who leads the conversation chooses its replies.
    if (pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL) return;
    if (m_bDialogChoiceTaken && nNow - m_nLastDialogChoiceTick <= 600) return;
    m_dialog.m_nChosenReply = nMarker;
    m_nLastDialogChoiceTick = nNow;
    m_bDialogChoiceTaken = TRUE;
}

void CScreenWorld::OnContinueDialog() {
    if (m_bInDialog && !m_bDialogReplyLocked) m_dialog.m_nChosenReply = m_nDialogDefaultReply;
}

void CScreenWorld::OnDialogNumberKey(int nDigit) {
    CVntGame* pGame = Game();
    if (!m_bInDialog || pGame == nullptr || pGame->m_nInputMode != CGameDialog::INPUT_MODE_LOCAL) return;
    if (!m_dialog.m_bStateShown || m_dialog.m_nCurrentEntryIndex < 0 ||
        m_dialog.m_nCurrentEntryIndex >= m_dialog.GetStateCount() || nDigit < 1 || nDigit > 9) {
        return;
    }
    CGameDialogEntry* pEntry = m_dialog.GetState(m_dialog.m_nCurrentEntryIndex);
    for (int i = 0; i < pEntry->GetSize(); i++) {
        if (pEntry->GetAt(i)->m_nShownNumber == nDigit) {
            m_dialog.m_nChosenReply = i;
            m_bDialogReplyChosen = 1;
            return;
        }
    }
}

void CScreenWorld::ScrollToPoint(LONG x, LONG y, SHORT nSpeed) {
    CVntGame* pGame = Game();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pArea == nullptr) return;
    // The view's frames run the glide from here; speed 0 jumps at the next.
    pArea->m_cVantorel.StartGlide(
            x, y, CMessageMoveView::ScrollSpeed(static_cast<UINT>(std::max<SHORT>(nSpeed, 0)),
                                                static_cast<UINT>(g_nFrameRate.load())));
}

// The button on panel 9 follows: shown and taking clicks only while the
// state offers it to the player who leads.
void CScreenWorld::EnableContinueControl(BOOL bEnable) {
    m_bContinueEnabled = bEnable;
    CUIPanel* pPanel = m_cUIManager.m_bLoaded ? m_cUIManager.GetPanel(PANEL_CONTINUE) : nullptr;
    CUIControlBase* pButton = pPanel != nullptr ? pPanel->GetControl(0) : nullptr;
    if (pButton == nullptr) return;
    pButton->SetActive(bEnable);
    pButton->InvalidateRect();
}

void CScreenWorld::SetContinueCaption(const CString& sCaption) {
    m_sContinueCaption = sCaption;
    CUIPanel* pPanel = m_cUIManager.m_bLoaded ? m_cUIManager.GetPanel(PANEL_CONTINUE) : nullptr;
    if (auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(0)) : nullptr) {
        pButton->SetText(sCaption);
    }
}
