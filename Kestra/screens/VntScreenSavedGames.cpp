/*
 * Runs the pop-up stack, the keyboard and the slot display that the load and save screens build
 * on. A key either answers the top pop-up, leaves the screen or goes to the interface manager.
 * Opening a pop-up disables the panel below and pushes the new one on m_lOpenPopups; closing takes
 * it off and enables what lies underneath. Scrolling changes the top list entry and then refreshes
 * the visible rows through UpdateMainPanel. Opening, closing, refreshing and scrolling hold the
 * interface lock while nested calls take it again, so the same thread must be able to re-enter it.
 */
#include "screens/VntScreenSavedGames.h"

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "WinSync.h"
#include "game/GameAccess.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "sound/KestraSoundNames.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/TkVidMode.h"

namespace {

// Each visible slot's action (load or save) and delete buttons.
constexpr DWORD SLOT_BUTTON_ACTION = 26;
// Ids are a base plus the visible row: with four rows the actions take 26 to 29 and the deletes 30
// to 33, so a fifth row would run into the delete buttons.
constexpr DWORD SLOT_BUTTON_DELETE = 30;
// Row 2, counted from 0, has its name in label 0x1000000A and its chapter and time in 0x10000012.
constexpr DWORD SLOT_NAME_LABEL = 0x10000008;
constexpr DWORD SLOT_CHAPTER_TIME_LABEL = 0x10000010;
constexpr DWORD SLOT_SCROLL_BAR = 25;
constexpr LONG STRREF_EMPTY_SLOT = 15304;
constexpr LONG STRREF_TIME_TEXT = 20670;

}  // namespace

void CScreenSavedGames::OnKeyDown(SHORT nKeysFlags) {
    // The array behind pPressed is read as a list of key codes, one per entry, so the count is
    // capped at the number of keys the screen reports.
    if (nKeysFlags > GetNumVirtualKeys()) nKeysFlags = GetNumVirtualKeys();
    const BYTE* pPressed = GetVirtualKeysFlags();
    for (SHORT i = 0; i < nKeysFlags; i++) {
        const BYTE nKey = pPressed[i];
        if (nKey == VK_ESCAPE) {
            if (!m_lOpenPopups.IsEmpty()) {
                OnCancelPopup();
            } else {
                OnCancelButtonClick();
            }
            continue;
        }
        // Enter is used up here even when no pop-up is open. When TakesEnter is FALSE it goes on
        // to the interface manager like an ordinary key.
        if (nKey == VK_RETURN && TakesEnter()) {
            if (!m_lOpenPopups.IsEmpty()) OnDonePopup();
            continue;
        }
        if (m_cUIManager.OnKeyDown(nKey)) {
            OnKeyTaken();
            continue;
        }
        if (nKey == VK_TAB) {
            m_cUIManager.ForceToolTip();
        } else if (nKey == VK_SNAPSHOT && m_pVidMode != nullptr) {
            m_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenSavedGames::UpdateMainPanel() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    CUIPanel* pMain = m_cUIManager.GetPanel(m_nMainPanel);
    if (pMain == nullptr) return;
    for (int n = 0; n < GAME_SLOTS; n++) {
        // Both button checks are given the visible row n, while UpdateSlotLabels asks for the list
        // index m_nTopGameSlot + n.
        if (auto* p = dynamic_cast<CUIControlButton*>(pMain->GetControl(SLOT_BUTTON_ACTION + static_cast<DWORD>(n)))) {
            p->SetEnabled(IsGameSlotValid(n));
        }
        if (auto* p = dynamic_cast<CUIControlButton*>(pMain->GetControl(SLOT_BUTTON_DELETE + static_cast<DWORD>(n)))) {
            p->SetEnabled(IsGameSlotDeletable(n));
        }
    }
    UpdateSlotLabels(pMain);
    UpdateSlotScrollBar(pMain);
    pMain->InvalidateRect(nullptr);
}

// pButtonTexts needs one entry for each shown button: with nButtons 1, button 1 gets
// pButtonTexts[0] and button 2 is made inactive without reading the array. Controls the layout
// lacks are skipped.
void CScreenSavedGames::FillErrorPanel(CUIPanel* pPanel, LONG nStrRef, int nButtons, const LONG* pButtonTexts) {
    if (auto* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0))) {
        pText->RemoveAll();
        // The string goes in as an argument and not as the format, so a percent sign in it is
        // printed as it stands.
        TextAreaPrintf(pText, "%s", static_cast<LPCSTR>(FetchString(nStrRef)));
    }
    for (int n = 1; n <= 2; n++) {
        auto* pButton = dynamic_cast<CUIControlButton*>(pPanel->GetControl(static_cast<DWORD>(n)));
        if (pButton == nullptr) continue;
        pButton->SetActive(n <= nButtons);
        if (n <= nButtons) pButton->SetText(FetchString(pButtonTexts[n - 1]));
    }
}

void CScreenSavedGames::DropFocus() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Only a keyboard capture is given up; one of another kind stays.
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
    // The panel to disable is looked up before the push, because afterwards the tail of the list
    // is the new pop-up itself.
    CUIPanel* pBelow = m_lOpenPopups.IsEmpty() ? m_cUIManager.GetPanel(m_nMainPanel)
                                               : static_cast<CUIPanel*>(m_lOpenPopups.GetTail());
    if (pBelow != nullptr) pBelow->SetEnabled(FALSE);
    m_lOpenPopups.AddTail(pPanel);
    // The contents are set before the panel becomes active, so it does not appear with what it
    // held the last time.
    ResetErrorPanel(pPanel);
    pPanel->SetActive(TRUE);
    pPanel->SetInactiveRender(TRUE);
    pPanel->InvalidateRect(nullptr);
    PlayGuiSound(g_cSoundPopupShow);
    pPanel->SetEnabled(TRUE);
    PlatformLog("%s screen: pop-up %u shown", m_szScreen, static_cast<unsigned>(nPanel));
}

// The hide sound and OnMainPanelBack belong to the last pop-up only; going back to another pop-up
// returns before them.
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
    PlayGuiSound(g_cSoundPopupHide);
    OnMainPanelBack();
}

void CScreenSavedGames::ClosePopups() {
    while (!m_lOpenPopups.IsEmpty()) ClosePopup();
}

void CScreenSavedGames::KeepSlotNamesOnOneLine() {
    CUIPanel* pMain = m_cUIManager.GetPanel(m_nMainPanel);
    if (pMain == nullptr) return;
    for (int n = 0; n < GAME_SLOTS; n++) {
        if (auto* pLabel = dynamic_cast<CUIControlLabel*>(pMain->GetControl(SLOT_NAME_LABEL + n))) {
            // As a WORD the mask is 0xFEFF, so the bit 0x100 is cleared and the other text flags
            // keep their values.
            pLabel->m_nTextFlags &= static_cast<WORD>(~0x100);
        }
    }
}

void CScreenSavedGames::UpdateSlotLabels(CUIPanel* pMain) {
    for (int n = 0; n < GAME_SLOTS; n++) {
        CString sName;
        CString sChapterTime;
        // With m_nTopGameSlot at 3, row 0 shows entry 3 and row 1 shows entry 4. A row without an
        // entry keeps both strings empty, which wipes the text it showed before.
        if (const CSaveGameSlot* pEntry = GetGameSlot(m_nTopGameSlot + n)) {
            if (pEntry->m_sFileName.IsEmpty()) {
                sName = FetchString(STRREF_EMPTY_SLOT);
            } else {
                sName = pEntry->m_sSlotName;
                CString sTime;
                CTimerWorld::GetTimeText(pEntry->m_nGameTime, STRREF_TIME_TEXT, sTime);
                sChapterTime.Format("%s, %s", static_cast<LPCSTR>(pEntry->m_sChapterText), static_cast<LPCSTR>(sTime));
            }
        }
        // A layout without the lines shows the slots without them.
        if (pMain->GetControl(SLOT_NAME_LABEL + n) != nullptr) {
            LabelPrintf(pMain, SLOT_NAME_LABEL + n, "%s", static_cast<LPCSTR>(sName));
        }
        if (pMain->GetControl(SLOT_CHAPTER_TIME_LABEL + n) != nullptr) {
            LabelPrintf(pMain, SLOT_CHAPTER_TIME_LABEL + n, "%s", static_cast<LPCSTR>(sChapterTime));
        }
    }
}

void CScreenSavedGames::UpdateSlotScrollBar(CUIPanel* pMain) {
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(pMain->GetControl(SLOT_SCROLL_BAR));
    // Becomes null when the layout has no such bar, so no earlier pointer is kept for the wheel.
    m_pWheelScrollBar = pBar;
    if (pBar != nullptr) pBar->AdjustScrollBar(m_nTopGameSlot, m_nNumGameSlots, GAME_SLOTS);
}

void CScreenSavedGames::ScrollGameSlots(int nTop) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    const int nMax = GetMaxTopGameSlot();
    // The lower limit is applied last, so the result is 0 even for a negative maximum.
    if (nTop > nMax) nTop = nMax;
    if (nTop < 0) nTop = 0;
    if (nTop == m_nTopGameSlot) return;
    // The new top goes in first, since the refresh that follows reads it for the labels and the
    // knob.
    SetTopGameSlot(nTop);
    UpdateMainPanel();
}

void CScreenSavedGames::ScrollGameSlotsToKnob(LONG nOffset, LONG nTravel) {
    if (nTravel <= 0) return;
    // The product is taken in 64 bits so that it cannot overflow a 32-bit LONG, and the division
    // drops the remainder: a maximum of 10 with the knob at 50 of 200 gives 500 / 200, entry 2.
    // The check above also keeps a travel of 0 from becoming a division by zero.
    ScrollGameSlots(static_cast<int>(static_cast<int64_t>(GetMaxTopGameSlot()) * nOffset / nTravel));
}

// An entry without a folder name (the save screen's empty slot) has nothing
// to delete.
BOOL CScreenSavedGames::DeleteGame(int nEntry) {
    CSaveGameSlot* pEntry = GetGameSlot(nEntry);
    CVntGame* pGame = Game();
    // These ways out are silent; the log line below is for a folder that DeleteSaveGame did not
    // remove.
    if (pEntry == nullptr || pEntry->m_sFileName.IsEmpty() || pGame == nullptr) return FALSE;
    if (!pGame->DeleteSaveGame(pEntry->m_sFileName)) {
        PlatformLog("%s screen: %s could not be deleted", m_szScreen, static_cast<LPCSTR>(pEntry->m_sFileName));
        return FALSE;
    }
    return TRUE;
}
