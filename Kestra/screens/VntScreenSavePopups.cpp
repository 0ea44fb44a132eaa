// The save screen's input and pop-ups: the slot buttons, the save name
// pop-up with its typed name, the delete question and the error notice.
#include <algorithm>

#include "KestraTalvik.h"
#include "TkIme.h"
#include "WinDebug.h"
#include "WinMessages.h"
#include "game/GameAccess.h"
#include "game/SavePictures.h"
#include "game/TimerWorld.h"
#include "game/VntGame.h"
#include "rules/RuleTables.h"
#include "screens/VntScreenJournal.h"
#include "screens/VntScreenSave.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD NAME_PICTURE = 0;
constexpr DWORD NAME_FIELD = 3;
constexpr DWORD NAME_SAVE = 7;
constexpr DWORD NAME_CHAPTER_TIME = 0x10000004;
constexpr LONG STRREF_SAVE_NEW = 15589;
constexpr LONG STRREF_SAVE_OVER = 15306;
constexpr LONG STRREF_DELETE = 13957;
constexpr LONG STRREF_CANCEL = 13727;
constexpr LONG STRREF_TIME_TEXT = 20670;
constexpr LONG STRREF_DELETE_QUESTION = 15305;
// A saved game that could not be deleted.
constexpr LONG STRREF_DELETE_FAILED = 26901;

// Needs both the double-byte flag and the input method switched on. A TRUE answer also proves
// g_pTalvik is not null, which OnCancelPopup relies on.
BOOL ImeTyping() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS && g_bImeOn; }

}  // namespace

void CScreenSave::OnActivated() {
    PauseOnFocusChange(TRUE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    m_fontVirazo.SetResRef(CResRef("VIRAZO"), FALSE, TRUE);
    m_fontStoneSmall.SetResRef(CResRef("STONESML"), FALSE, TRUE);
    UpdateMainPanel();
    UpdateCursorShape();
    m_cUIManager.InvalidateRect(nullptr);
    // The list ends with the empty slot of a new save.
    PlatformLog("Save screen: shown in mode %d with %d saved games", m_nSaveMode, std::max(m_nNumGameSlots - 1, 0));
}

void CScreenSave::OnDeactivated() {
    // Mirrors the call in OnActivated and must pass the same flag, so that the two stay a pair.
    PauseOnFocusChange(FALSE, KESTRASCREEN_FOCUS_PAUSE_NETWORK);
    DropFocus();
}

// While an input method composes, Enter finishes the composition.
BOOL CScreenSave::TakesEnter() { return !ImeTyping(); }

void CScreenSave::OnKeyTaken() {
    if (GetTopPopup() == CSCREENSAVE_PANEL_NAME) UpdateSaveNameButton();
}

// ---------------------------------------------------------------------------
// The list

void CScreenSave::OnSaveButtonClick(int nSlot) {
    if (!IsGameSlotValid(nSlot)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Turns the visible row into a list index: with entry 5 at the top, row 2 is entry 7. It is
    // set before OpenPopup because ResetSaveNamePanel looks the entry up by it.
    m_nSelectedGameSlot = m_nTopGameSlot + nSlot;
    OpenPopup(CSCREENSAVE_PANEL_NAME);
}

void CScreenSave::OnDeleteButtonClick(int nSlot) {
    if (!IsGameSlotDeletable(nSlot)) return;
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    m_nSelectedGameSlot = m_nTopGameSlot + nSlot;
    m_strErrorText = STRREF_DELETE_QUESTION;
    // The order matters: OnErrorButtonClick deletes on button 0 and only closes on button 1.
    // OnDonePopup answers 0, so Done confirms the deletion.
    m_strErrorButtonText[0] = STRREF_DELETE;
    m_strErrorButtonText[1] = STRREF_CANCEL;
    m_nNumErrorButtons = 2;
    OpenPopup(CSCREENSAVE_PANEL_DELETE);
}

// ---------------------------------------------------------------------------
// The save name pop-up

void CScreenSave::ResetSaveNamePanel(CUIPanel* pPanel) {
    CSaveGameSlot* pEntry = GetGameSlot(m_nSelectedGameSlot);
    CVntGame* pGame = Game();
    if (pEntry == nullptr || pGame == nullptr) return;
    // The entry shows the game about to be saved; a cancel lists again.
    pEntry->m_nGameTime = pGame->m_worldTime.m_gameTime;
    pEntry->m_nChapter = pGame->GetCurrentChapter();
    // A negative chapter is raised to 0 before the cast, since -1 would become 255 as a byte. When
    // no text is found, the entry keeps the chapter text it already had.
    std::unique_ptr<CRuleTablesStrRefList> pTexts =
        pGame->m_cRuleTables.GetChapterText(CResRef("chapters"), static_cast<BYTE>(std::max<LONG>(pEntry->m_nChapter, 0)));
    if (pTexts != nullptr && !pTexts->IsEmpty()) pEntry->m_sChapterText = FetchString(pTexts->GetHead());
    CString sTime;
    CTimerWorld::GetTimeText(pEntry->m_nGameTime, STRREF_TIME_TEXT, sTime);
    if (pPanel->GetControl(NAME_CHAPTER_TIME) != nullptr) {
        LabelPrintf(pPanel, NAME_CHAPTER_TIME, "%s, %s", static_cast<LPCSTR>(pEntry->m_sChapterText),
                    static_cast<LPCSTR>(sTime));
    }
    if (auto* pSave = dynamic_cast<CUIControlButton*>(pPanel->GetControl(NAME_SAVE))) {
        // An empty file name marks the empty slot, which gets the new-save text; an entry with a
        // file gets the overwrite text.
        pSave->SetText(FetchString(pEntry->m_sFileName.IsEmpty() ? STRREF_SAVE_NEW : STRREF_SAVE_OVER));
    }
    if (auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(NAME_FIELD))) {
        pEdit->SetText(pEntry->m_sSlotName);
        // The field takes the keyboard at once, so the player can type without clicking it first.
        m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
    }
    if (CUIControlBase* pPicture = pPanel->GetControl(NAME_PICTURE)) pPicture->InvalidateRect();
    // Comes after SetText, because it judges the text the field holds now.
    UpdateSaveNameButton();
}

// A missing panel or field gives an empty string, which disables the Save button and makes
// OnDonePopup do nothing.
CString CScreenSave::GetTypedName() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME);
    auto* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(NAME_FIELD)) : nullptr;
    return pEdit != nullptr ? pEdit->GetText() : CString();
}

void CScreenSave::UpdateSaveNameButton() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME);
    auto* pSave = pPanel != nullptr ? dynamic_cast<CUIControlButton*>(pPanel->GetControl(NAME_SAVE)) : nullptr;
    // Tests the same trimmed name as OnDonePopup, so the button is not offered for a name that
    // Done would ignore.
    if (pSave != nullptr) pSave->SetEnabled(!TrimSaveName(GetTypedName()).IsEmpty());
}

void CScreenSave::OnDonePopup() {
    CString sName;
    {
        // The lock covers reading the name and closing the pop-up. It ends with this block, so the
        // save itself does not run under it.
        CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
        const LONG nTop = GetTopPopup();
        if (nTop == CSCREENSAVE_PANEL_DELETE || nTop == CSCREENSAVE_PANEL_ERROR) {
            // OnErrorButtonClick takes the UI lock again while it is held here, so the lock has to
            // be one that its own thread can enter twice.
            OnErrorButtonClick(0);
            return;
        }
        if (nTop != CSCREENSAVE_PANEL_NAME) return;
        sName = TrimSaveName(GetTypedName());
        if (sName.IsEmpty()) return;
        const LONG nRefusal = GetSaveNameRefusal(sName);
        if (nRefusal != -1) {
            // The name pop-up stays open beneath the notice, so the refused name is still there to
            // be corrected.
            ShowError(nRefusal);
            return;
        }
        ClosePopup();
    }
    CVntGame* pGame = Game();
    if (pGame != nullptr && PlaysAlone()) CSavePictures::Request(*pGame);
    SaveGame(m_nSelectedGameSlot, sName);
}

void CScreenSave::OnCancelPopup() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    // Read before ClosePopup, which changes what is on top; the test for the name pop-up below
    // needs the panel that was cancelled.
    const LONG nTop = GetTopPopup();
    if (nTop == -1) return;
    ClosePopup();
    if (nTop == CSCREENSAVE_PANEL_NAME) {
        // The entry showed the running game: its own values come back.
        EnumerateGameSlots(Game());
        UpdateMainPanel();
    }
    if (ImeTyping()) ImeTurnOff(g_pTalvik->GetWnd()->GetSafeHwnd());
}

void CScreenSave::OnErrorButtonClick(int nButton) {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    const LONG nTop = GetTopPopup();
    if (nTop == CSCREENSAVE_PANEL_ERROR) {
        // A refused name: the name pop-up below comes back with the text.
        if (nButton != 0) return;
        ClosePopup();
        // A refused name leaves the name pop-up underneath, and its field takes the keyboard back.
        // After a failed save or deletion the pop-up that led there has already closed, so there
        // is no field to return to.
        if (GetTopPopup() == CSCREENSAVE_PANEL_NAME) {
            CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENSAVE_PANEL_NAME);
            if (auto* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(NAME_FIELD)) : nullptr) {
                m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
            }
            UpdateSaveNameButton();
        }
        return;
    }
    if (nTop != CSCREENSAVE_PANEL_DELETE) return;
    if (nButton == 1) {
        ClosePopup();
        return;
    }
    if (nButton != 0) return;
    ClosePopup();
    // Deletes by list index, so it must come before the list is rebuilt: once entry 2 is gone,
    // index 2 can mean another save. The list is rebuilt after a failure too, and then shows what
    // is really there.
    const BOOL bDeleted = DeleteGame(m_nSelectedGameSlot);
    EnumerateGameSlots(Game());
    UpdateMainPanel();
    // Said, so that the player does not take the game for gone.
    if (!bDeleted) ShowError(STRREF_DELETE_FAILED);
}
