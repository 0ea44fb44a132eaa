// The party-overflow panel and the error pop-up that confirms a removal:
// when more creatures want to be in the party than it holds, the player
// picks who leaves, one at a time, until no more must.
#include <algorithm>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "messages/MessageAction.h"
#include "messages/MessageHandler.h"
#include "objects/GameObjectArray.h"
#include "screens/VntScreenWorld.h"
#include "script/AIAction.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"
#include "ui/VntCursor.h"

namespace {

// No target choice pending: the game's interaction mode 0, which every click
// and pointer handler of the area and its objects knows (any other value
// there ends the game at the next hover or click).
constexpr SHORT INTERACTION_NONE = 0;
// All sixteen bits are set, so each panel passes the bit test in EnablePanelForInputMode.
constexpr WORD INPUT_MODE_FREE = 0xFFFF;
// EnablePanelsForInputMode ties bit 0x800 to the overflow panel: 0x802 & 0x800 is not zero and
// keeps it enabled, while the action bar's 0x20 gives 0 and disables it.
constexpr WORD INPUT_MODE_OVERFLOW = 0x802;
// This is the error panel's bit alone, so the other panels of that table take no input while the
// question stands.
constexpr WORD INPUT_MODE_ERROR = 0x8000;
constexpr DWORD PANEL_ACTION_BAR = 3;
constexpr DWORD PANEL_SMALL_MESSAGES = 4;
constexpr DWORD BUTTON_DONE = 8;
constexpr DWORD BUTTON_REMOVE = 15;
constexpr DWORD LABEL_COUNT = 0x1000000F;
constexpr DWORD LABEL_TEXT = 0x0FFFFFFF;
// "Remove the character from the party?", yes and cancel.
constexpr LONG STRREF_REMOVE_QUESTION = 17518;
constexpr LONG STRREF_YES = 17507;
constexpr LONG STRREF_CANCEL = 13727;
constexpr SHORT ACTION_LEAVE_PARTY = 21;
constexpr LONG STRREF_DONE = 11973;
constexpr LONG STRREF_REMOVE = 10918;


void SetLabel(CUIPanel* pPanel, DWORD nLabel, const CString& sText) {
    if (pPanel == nullptr) return;
    if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nLabel))) pLabel->SetText(sText);
}

// Gives null for a missing panel, a missing control or a control of another class. Callers test
// the result, so a layout without the button loses only that button.
CUIControlButton* Button(CUIPanel* pPanel, DWORD nControl) {
    return pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(nControl)) : nullptr;
}

}  // namespace

// ---- The party-overflow panel ----

void CScreenWorld::OpenOverflowPanel() {
    // Whoever opens the panel for the first time must copy m_bPaused to m_bPausedBeforeModal
    // beforehand, because m_bPaused is forced to TRUE here. The reopening from OnErrorPopupButton
    // does not copy it again, so the state from before the first opening survives the question.
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = INTERACTION_NONE;
    if (g_pKestraTalvik->m_pCursor != nullptr) g_pKestraTalvik->m_pCursor->SetCursor(0, FALSE);
    // Has to run before m_nBottomPanelId is overwritten, since it decides by the old id what to
    // close.
    CloseBottomPanel();
    const DWORD nPanel = GetOverflowPanelId();
    m_nBottomPanelId = static_cast<LONG>(nPanel);
    pGame->m_worldTime.StopTime();
    m_bPaused = TRUE;
    // The message panel in use is noted now, while the active flags still tell which one it is;
    // the hiding loop further down clears them.
    const DWORD nDialogPanel = GetDialogPanelId();
    if (IsPanelActive(nDialogPanel)) {
        m_nRestoreMessagePanelId = static_cast<LONG>(nDialogPanel);
    } else if (IsPanelActive(GetMessagePanelId())) {
        m_nRestoreMessagePanelId = static_cast<LONG>(GetMessagePanelId());
    } else {
        m_nRestoreMessagePanelId = static_cast<LONG>(PANEL_SMALL_MESSAGES);
    }
    pGame->m_nInputMode = INPUT_MODE_OVERFLOW;
    for (DWORD nHide : {PANEL_ACTION_BAR, PANEL_SMALL_MESSAGES, GetMediumMessagePanelId(), GetLargeMessagePanelId(),
                        GetMessagePanelId(), nDialogPanel}) {
        ShowPanel(nHide, FALSE);
    }
    const RECT& r = nPanel == 16 ? VIEWPORT_F : VIEWPORT_E;
    SetPendingViewport(r.left, r.top, r.right, r.bottom, FALSE);
    ShowPanel(nPanel, TRUE);
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) {
        if (CUIControlButton* pDone = Button(pPanel, BUTTON_DONE)) pDone->SetText(FetchString(STRREF_DONE));
        if (CUIControlButton* pRemove = Button(pPanel, BUTTON_REMOVE)) pRemove->SetText(FetchString(STRREF_REMOVE));
    }
    // The client follows the host's choices and makes none of its own.
    if (SessionGuest()) {
        CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
        for (DWORD nButton : {BUTTON_DONE, BUTTON_REMOVE}) {
            if (CUIControlButton* pButton = Button(pPanel, nButton)) pButton->SetActive(FALSE);
        }
    }
    BuildOverflowList();
    PlatformLog("World screen: the party-overflow panel opens with %ld entries", static_cast<long>(m_nOverflowIds));
}

// A negative m_nOverflowIds means that the list must be gathered anew; zero or more means that it
// is kept as it stands. Reopening the panel after a removal therefore shows the shortened list,
// even if the creature's queued leave action has not run yet.
void CScreenWorld::BuildOverflowList() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    if (m_nOverflowIds < 0) {
        m_overflowIds.clear();
        for (int i = 0; i < pGame->m_nCharacters && i < CVNTGAME_MAX_CHARACTERS; i++) {
            const LONG nId = pGame->m_aCharacterPortraits[i];
            // The protagonist is left out and so can never be picked to leave.
            if (nId != CGameObjectArray::INVALID_INDEX && nId != pGame->m_idProtagonist) m_overflowIds.push_back(nId);
        }
        // The creatures waiting to join come after the present members and can be turned away in
        // the same manner.
        for (INT_PTR i = 0; i < pGame->m_aPendingPartyIds.GetSize(); i++) {
            const LONG nId = static_cast<LONG>(pGame->m_aPendingPartyIds[i]);
            if (nId != CGameObjectArray::INVALID_INDEX) m_overflowIds.push_back(nId);
        }
        m_nOverflowIds = static_cast<LONG>(m_overflowIds.size());
        m_nOverflowFirst = 0;
    }
    // The selection is dropped on each build, so a cancelled question also comes back to a panel
    // with nothing selected.
    m_idOverflowSelection = -1;
    RefreshOverflowPanel();
    if (CUIPanel* pPanel = m_cUIManager.GetPanel(GetOverflowPanelId())) pPanel->InvalidateRect(nullptr);
}

// An index outside the list gives -1, which the callers read as an empty slot.
LONG CScreenWorld::GetOverflowEntry(LONG nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<LONG>(m_overflowIds.size())) return -1;
    return m_overflowIds[static_cast<size_t>(nIndex)];
}

LONG CScreenWorld::GetOverflowButtonEntry(int nButton) const {
    if (nButton < 0 || nButton >= OVERFLOW_PORTRAITS) return -1;
    return GetOverflowEntry(m_nOverflowFirst + nButton);
}

void CScreenWorld::RemoveOverflowEntry(LONG nId) {
    auto it = std::find(m_overflowIds.begin(), m_overflowIds.end(), nId);
    if (it == m_overflowIds.end()) return;
    m_overflowIds.erase(it);
    // The count must follow the vector. With nine entries scrolled to 2, a removal leaves eight,
    // and the first visible entry becomes min(2, 8 - 7) = 1.
    m_nOverflowIds = static_cast<LONG>(m_overflowIds.size());
    // The window keeps seven entries in view while the list has them.
    m_nOverflowFirst = std::max<LONG>(0, std::min<LONG>(m_nOverflowFirst, m_nOverflowIds - OVERFLOW_PORTRAITS));
}

// Clamps the first visible entry between 0 and the last full window. With nine entries and seven
// portraits the limit is 2, so a step of 3 from 1 stops at 2; with seven or fewer the limit is 0
// and nothing moves.
void CScreenWorld::ScrollOverflowList(LONG nDelta) {
    const LONG nLast = std::max<LONG>(0, static_cast<LONG>(m_overflowIds.size()) - OVERFLOW_PORTRAITS);
    const LONG nFirst = std::max<LONG>(0, std::min<LONG>(m_nOverflowFirst + nDelta, nLast));
    if (nFirst == m_nOverflowFirst) return;
    m_nOverflowFirst = nFirst;
    RefreshOverflowPanel();
}

BOOL CScreenWorld::CheckMouseWheel() {
    if (m_nBottomPanelId == static_cast<LONG>(GetOverflowPanelId())) return TRUE;
    return CKestraScreen::CheckMouseWheel();
}

void CScreenWorld::OnMouseWheel(BOOL bUp, int nNotches, int nScrollLines, WORD wKeyFlags) {
    if (m_nBottomPanelId == static_cast<LONG>(GetOverflowPanelId())) {
        // Turning the wheel up moves towards the start of the list, hence the negative step.
        ScrollOverflowList(bUp ? -nNotches : nNotches);
        return;
    }
    CKestraScreen::OnMouseWheel(bUp, nNotches, nScrollLines, wKeyFlags);
}

BOOL CScreenWorld::CanRemoveOverflowSelection() { return !SessionGuest() && m_idOverflowSelection != -1; }

// Done stays barred until as many creatures have been removed as were in excess: with a pending
// count of 2, two confirmed removals bring it to 0. It does not matter whether members or
// newcomers go.
BOOL CScreenWorld::CanFinishOverflow() {
    CVntGame* pGame = Game();
    return !SessionGuest() && pGame != nullptr && pGame->m_nPendingPartyCount <= 0;
}

void CScreenWorld::RefreshOverflowPanel() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(GetOverflowPanelId());
    CVntGame* pGame = Game();
    if (pPanel == nullptr || pGame == nullptr) return;
    const BOOL bClient = SessionGuest();
    for (int i = 0; i < OVERFLOW_PORTRAITS; i++) {
        auto* pPortrait = dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(static_cast<DWORD>(i)));
        if (pPortrait == nullptr) continue;
        const LONG nId = GetOverflowButtonEntry(i);
        // Fewer entries than portraits: the spare buttons are switched off and deselected, so that
        // none keeps the look of an entry it held before.
        if (nId == -1) {
            pPortrait->SetEnabled(FALSE);
            pPortrait->SetActive(FALSE);
            pPortrait->SetSelected(FALSE);
            continue;
        }
        pPortrait->SetActive(TRUE);
        pPortrait->SetEnabled(!bClient);
        pPortrait->SetSelected(nId == m_idOverflowSelection);
        pPortrait->InvalidateRect();
    }
    CString sCount;
    sCount.Format("%d", static_cast<int>(pGame->m_nPendingPartyCount));
    SetLabel(pPanel, LABEL_COUNT, sCount);
    if (CUIControlButton* pRemove = Button(pPanel, BUTTON_REMOVE)) pRemove->SetEnabled(CanRemoveOverflowSelection());
    if (CUIControlButton* pDone = Button(pPanel, BUTTON_DONE)) pDone->SetEnabled(CanFinishOverflow());
}

void CScreenWorld::ToggleOverflowSelection(int nButton) {
    TK_ASSERT(nButton >= 0 && nButton < OVERFLOW_PORTRAITS);
    if (SessionGuest()) return;
    const LONG nId = GetOverflowButtonEntry(nButton);
    if (nId == -1) return;
    // A second click on the chosen portrait clears the choice; a click on another one moves it, so
    // at most one is selected.
    m_idOverflowSelection = m_idOverflowSelection == nId ? -1 : nId;
    RefreshOverflowPanel();
}

// Only asks the question. The panel gives way to the pop-up, and m_idOverflowSelection has to stay
// untouched until ConfirmOverflowRemoval reads it.
void CScreenWorld::RemoveOverflowSelection() {
    if (!CanRemoveOverflowSelection()) return;
    ShowPanel(GetOverflowPanelId(), FALSE);
    m_nBottomPanelId = -1;
    // This text also marks the pop-up as part of the overflow flow: UpdateOverflow and
    // OnErrorPopupButton both compare against it.
    m_strErrorText = STRREF_REMOVE_QUESTION;
    SetErrorButtonText(0, STRREF_YES);
    SetErrorButtonText(1, STRREF_CANCEL);
    ShowErrorPopup(2);
}

void CScreenWorld::ConfirmOverflowRemoval() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || m_idOverflowSelection == -1) return;
    const LONG nId = m_idOverflowSelection;
    const CAIAction cLeave(ACTION_LEAVE_PARTY, CAIObjectType(), 0, 0, 0);
    // The creature is told to leave through a queued action, so it may still be in the party when
    // this method returns. The count and the list are therefore adjusted here at once.
    g_pKestraTalvik->m_cMessageHandler.AddMessage(new CMessageAddAction(cLeave, nId, nId), FALSE);
    if (pGame->m_nPendingPartyCount > 0) pGame->m_nPendingPartyCount--;
    RemoveOverflowEntry(nId);
    m_idOverflowSelection = -1;
}

void CScreenWorld::FinishOverflow() {
    CVntGame* pGame = Game();
    if (pGame == nullptr || !CanFinishOverflow()) return;
    if (Hosting() && g_pKestraTalvik != nullptr) {
        // The others receive the pause state from before the panel, not the present one, which the
        // panel itself has forced.
        MessageLayer()->SendPartyReformDone(static_cast<BYTE>(m_bPausedBeforeModal ? 1 : 0));
    }
    EndOverflow(m_bPausedBeforeModal);
}

// Sets the list back to the "gather anew" state for the next opening. With bStayStopped the clock
// and m_bPaused are left as the panel set them, so a game that was paused beforehand remains
// paused.
void CScreenWorld::EndOverflow(BOOL bStayStopped) {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    m_nOverflowIds = -1;
    m_overflowIds.clear();
    m_nOverflowFirst = 0;
    if (!bStayStopped) {
        pGame->m_worldTime.StartTime();
        m_bPaused = FALSE;
    }
    CloseOverflowPanel();
}

// Discards the kept list without closing the panel, so the entries are read again from the game's
// portraits and pending ids.
void CScreenWorld::ReloadOverflowList() {
    m_nOverflowIds = -1;
    BuildOverflowList();
}

void CScreenWorld::CloseOverflowPanel() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = INTERACTION_NONE;
    pGame->m_nInputMode = INPUT_MODE_FREE;
    RestoreMessageWindow(FALSE);
    ShowPanel(GetOverflowPanelId(), FALSE);
    ShowPanel(PANEL_ACTION_BAR, TRUE);
    m_nBottomPanelId = -1;
}

void CScreenWorld::ServeOverflowRequest() {
    m_bOverflowPending = 0;
    // Must come before OpenOverflowPanel, which sets m_bPaused to TRUE and would make the game
    // stay stopped after Done.
    m_bPausedBeforeModal = m_bPaused;
    if (g_pKestraTalvik != nullptr && g_pKestraTalvik->GetActiveScreen() != this) {
        if (CTalvikScreen* pActive = g_pKestraTalvik->GetActiveScreen()) pActive->SelectScreen(this);
    }
    OpenOverflowPanel();
}

void CScreenWorld::OpenWorldPanelForAll() {
    if (g_pKestraTalvik != nullptr) MessageLayer()->SendWorldPanel();
    ServeOverflowRequest();
}

// Run repeatedly to notice an excess. Single play opens the panel directly, a host goes through
// RequestOverflowPanel, and a guest opens nothing from here.
void CScreenWorld::UpdateOverflow(CVntGame* pGame) {
    const BOOL bWaiting = pGame->m_nPendingPartyCount > 0 && pGame->m_aPendingPartyIds.GetSize() > 0;
    const LONG nOverflowPanel = static_cast<LONG>(GetOverflowPanelId());
    // The question whether to remove someone belongs to the panel too.
    const BOOL bOpen =
        m_nBottomPanelId == nOverflowPanel ||
        (m_nBottomPanelId == static_cast<LONG>(GetErrorPanelId()) && m_strErrorText == STRREF_REMOVE_QUESTION);
    // A stopped clock holds the panel back, and so does a running delay. The delay is tested
    // before it is lowered: with 2, two calls pass and the third may open.
    if (pGame->m_worldTime.m_active && !bOpen && m_nOverflowDelay <= 0 && bWaiting) {
        if (!SessionOpen()) {
            m_bPausedBeforeModal = m_bPaused;
            OpenOverflowPanel();
        } else if (Hosting()) {
            RequestOverflowPanel();
        }
    }
    if (m_nOverflowDelay > 0) m_nOverflowDelay--;
    // The request stays pending over as many calls as the host is busy; ServeOverflowRequest
    // clears it.
    if (m_bOverflowPending && Hosting() && IsHostFree()) {
        OpenWorldPanelForAll();
    }
}

// ---- The error pop-up ----

void CScreenWorld::SetErrorButtonText(int nIndex, LONG nStrRef) {
    TK_ASSERT(0 <= nIndex && nIndex < CSCREENWORLD_ERROR_BUTTONS);
    m_strErrorButtons[nIndex] = nStrRef;
}

LONG CScreenWorld::GetErrorButtonText(int nIndex) const {
    TK_ASSERT(0 <= nIndex && nIndex < CSCREENWORLD_ERROR_BUTTONS);
    return m_strErrorButtons[nIndex];
}

// Shows m_strErrorText with nButtons answers, so the text and the button texts must be set before
// the call. It stops play, whatever the state was.
void CScreenWorld::ShowErrorPopup(int nButtons) {
    TK_ASSERT(0 <= nButtons && nButtons < CSCREENWORLD_ERROR_BUTTONS);
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    const DWORD nPanel = GetErrorPanelId();
    m_nBottomPanelId = static_cast<LONG>(nPanel);
    pGame->m_worldTime.StopTime();
    m_bPaused = TRUE;
    pGame->m_nInputMode = INPUT_MODE_ERROR;
    ShowPanel(nPanel, TRUE);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    if (pPanel == nullptr) return;
    SetLabel(pPanel, LABEL_TEXT, FetchString(m_strErrorText));
    // Button controls count from 1 but their texts from 0: with two answers, controls 1 and 2 take
    // texts 0 and 1.
    for (int n = 1; n <= nButtons; n++) {
        if (CUIControlButton* pButton = Button(pPanel, static_cast<DWORD>(n))) {
            pButton->SetText(FetchString(m_strErrorButtons[n - 1]));
            pButton->SetActive(TRUE);
            pButton->SetEnabled(TRUE);
        }
    }
    // A pop-up with one answer shows no second button.
    for (int n = nButtons + 1; n < CSCREENWORLD_ERROR_BUTTONS; n++) {
        if (CUIControlButton* pButton = Button(pPanel, static_cast<DWORD>(n))) pButton->SetActive(FALSE);
    }
}

// Index 0 is yes, 1 is cancel. Either way the overflow panel comes back, since more creatures may
// have to go and only Done ends the choice.
void CScreenWorld::OnErrorPopupButton(int nIndex) {
    TK_ASSERT(m_strErrorText == STRREF_REMOVE_QUESTION);
    TK_ASSERT(nIndex == 0 || nIndex == 1);
    if (nIndex == 0) ConfirmOverflowRemoval();
    // Closing restarts the clock and clears m_bPaused for a moment; OpenOverflowPanel stops play
    // again right after, so the two calls belong together in this order.
    CloseErrorPopup();
    OpenOverflowPanel();
}

void CScreenWorld::CloseErrorPopup() {
    CVntGame* pGame = Game();
    if (pGame == nullptr) return;
    pGame->m_nTargetingMode = INTERACTION_NONE;
    pGame->m_worldTime.StartTime();
    m_bPaused = FALSE;
    pGame->m_nInputMode = INPUT_MODE_FREE;
    // Zero is a real panel id, the error panel outside a networked session, so only negative
    // values mean that no panel is open.
    if (m_nBottomPanelId >= 0) ShowPanel(static_cast<DWORD>(m_nBottomPanelId), FALSE);
    m_nBottomPanelId = -1;
}
