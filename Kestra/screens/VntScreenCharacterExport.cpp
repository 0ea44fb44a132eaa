// The record screen's export pop-up (13): the characters exported before, a
// name typed or chosen and made a file name, the questions before an
// overwrite or before items are left behind, and the character file written
// through the game object. A file that cannot be written is reported and the
// pop-up stays, so the player can try another name.
#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/CharacterFiles.h"
#include "screens/VntScreenCharacter.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// Takes the player from the list of existing character files to a written one. ResetExportPanel
// loads the list into m_pCharacters, and a chosen line or typed text ends up in the name field.
// OnExportDone turns that text into m_sExportName, which is kept while a question is on screen so
// that OnExportAnswer can go on with the same name. An export that gets through the questions ends
// in ExportUnderName, which frees the list only once the file is written. The reset must come
// first, since filling the list and choosing a line both work on m_pCharacters.
constexpr DWORD LIST_CHOSEN = 0x66FF;
constexpr DWORD LIST_HOVER = 0xB7FF;
constexpr LONG HELP_EXPORT = 10962;
// The game's own text for a character file that could not be written.
constexpr LONG TEXT_EXPORT_FAILED = 26904;

// A null panel and a control of another type both give null and trip the assert. Callers use the
// result directly, so control 6 of the panel must be an edit field.
CUIControlEdit* NameField(CUIPanel* pPanel) {
    CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(6)) : nullptr;
    TK_ASSERT(pEdit != nullptr);
    return pEdit;
}

}  // namespace

void CScreenCharacter::OnExportButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (CanExport(&cSprite)) SummonPopup(CSCREENCHARACTER_PANEL_EXPORT, &cSprite);
    });
}

// Each string is shown with its index i, and OnCharacterItemSelect uses that same number to look
// the name up in m_pCharacters, so the control and the list must keep the same order. An
// nHighlighted of -1 matches no line and leaves all of them in the plain colour.
void CScreenCharacter::FillCharacterList(CUIPanel* pPanel, DWORD nControl, int nHighlighted) {
    TK_ASSERT(m_pCharacters != nullptr);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    pText->RemoveAll();
    pText->m_rgbHighlightColor = LIST_HOVER;
    pText->m_nMaxStrings = 0x7FFF;
    int i = 0;
    for (POSITION pos = m_pCharacters->GetHeadPosition(); pos != nullptr; i++) {
        pText->DisplayString(CString(), m_pCharacters->GetNext(pos), pText->m_rgbLabelColor,
                             i == nHighlighted ? LIST_CHOSEN : pText->m_rgbTextColor, i, FALSE);
    }
    pText->SetTopString(pText->GetStringPosition(0));
}

BOOL CScreenCharacter::IsCharacterInList(const CString& sName) const {
    return CCharacterFiles::IsInList(m_pCharacters, sName);
}

// The screen owns the list, so the one from an earlier opening is freed before the new one is
// fetched. The chosen line goes back to -1 with it, because an old index would point into the
// wrong list.
void CScreenCharacter::ResetExportPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    delete m_pCharacters;
    m_pCharacters = pGame->GetCharacterFileList();
    m_nSelectedCharacterFile = -1;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_EXPORT);
    FillCharacterList(pPanel, 0, -1);
    NameField(pPanel)->SetText(CString());
    SetPopupText(CSCREENCHARACTER_PANEL_EXPORT, 2, HELP_EXPORT);
}

void CScreenCharacter::UpdateExportPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_EXPORT);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(1));
    if (CUIControlButton* pDone = dynamic_cast<CUIControlButton*>(pPanel->GetControl(4))) {
        pDone->SetEnabled(IsDoneButtonClickable(&cSprite));
    }
}

void CScreenCharacter::OnCharacterItemSelect(int nLine) {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (m_pCharacters == nullptr || nLine >= m_pCharacters->GetCount()) return;
        // A key typed into the name (line -1) with no line chosen still
        // changes the name, and with it whether Done may be pressed.
        if (nLine != m_nSelectedCharacterFile) {
            CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_EXPORT);
            CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(0));
            TK_ASSERT(pText != nullptr);
            if (m_nSelectedCharacterFile >= 0) {
                if (POSITION pos = pText->GetStringPosition(m_nSelectedCharacterFile)) {
                    pText->SetItemTextColor(pos, pText->m_rgbTextColor);
                }
            }
            m_nSelectedCharacterFile = nLine;
            if (nLine >= 0) {
                if (POSITION pos = pText->GetStringPosition(nLine)) pText->SetItemTextColor(pos, LIST_CHOSEN);
                NameField(pPanel)->SetText(m_pCharacters->GetAt(m_pCharacters->FindIndex(nLine)));
            }
        }
        UpdatePopup(CSCREENCHARACTER_PANEL_EXPORT, &cSprite);
    });
}

void CScreenCharacter::ExportUnderName(CGameSprite& cSprite) {
    CVntGame* pGame = Game();
    TK_ASSERT(cSprite.m_id != CGameObjectArray::INVALID_INDEX);
    // On failure the list and the pop-up are left as they are, so another name can still be
    // compared with the files already there.
    if (pGame == nullptr || !pGame->ExportCharacter(cSprite.m_id, m_sExportName)) {
        static const LONG s_aButtons[] = {11973};
        ShowMessage(CSCREENCHARACTER_ERROR_EXPORT_FAILED, TEXT_EXPORT_FAILED, 1, s_aButtons, &cSprite);
        return;
    }
    PlatformLog("Record screen: exported %s as %s", static_cast<LPCSTR>(cSprite.GetName()),
                static_cast<LPCSTR>(m_sExportName));
    delete m_pCharacters;
    m_pCharacters = nullptr;
    DismissPopup(&cSprite);
}

void CScreenCharacter::OnExportDone(CGameSprite& cSprite) {
    // The name is cleaned before the comparison, so the list is searched for the name that will be
    // exported and not for the raw text.
    m_sExportName = CCharacterFiles::CleanExportName(NameField(m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_EXPORT))->GetText());
    if (IsCharacterInList(m_sExportName)) {
        static const LONG s_aButtons[] = {15306, 13727};
        ShowMessage(CSCREENCHARACTER_ERROR_EXPORT_EXISTS, 26717, 2, s_aButtons, &cSprite);
    } else if (cSprite.HasNonExportableItem()) {
        static const LONG s_aButtons[] = {13912, 13913};
        ShowMessage(CSCREENCHARACTER_ERROR_EXPORT_ITEMS, 26586, 2, s_aButtons, &cSprite);
    } else {
        ExportUnderName(cSprite);
    }
}

// Returns TRUE when the message was one of the export's own, whichever button was pressed, and
// FALSE to leave any other state to the caller.
BOOL CScreenCharacter::OnExportAnswer(int nButton, CGameSprite& cSprite) {
    switch (m_nErrorState) {
        case CSCREENCHARACTER_ERROR_EXPORT_EXISTS:
            // The question is dismissed before anything else happens. ExportUnderName dismisses a
            // pop-up of its own on success, and that one must be the export panel, not this
            // question.
            DismissPopup(&cSprite);
            if (nButton != 0) return TRUE;
            // OnExportDone asks about the name first and skips the items in that case, so they are
            // checked here once the overwrite is agreed.
            if (cSprite.HasNonExportableItem()) {
                static const LONG s_aButtons[] = {13912, 13913};
                ShowMessage(CSCREENCHARACTER_ERROR_EXPORT_ITEMS, 26586, 2, s_aButtons, &cSprite);
            } else {
                ExportUnderName(cSprite);
            }
            return TRUE;
        case CSCREENCHARACTER_ERROR_EXPORT_ITEMS:
            DismissPopup(&cSprite);
            if (nButton == 0) ExportUnderName(cSprite);
            return TRUE;
        case CSCREENCHARACTER_ERROR_EXPORT_FAILED:
            DismissPopup(&cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}
