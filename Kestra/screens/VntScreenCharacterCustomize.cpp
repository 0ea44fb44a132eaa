// The record screen's customise pop-up and the pop-ups it opens for the
// character's portraits and colours: what customising keeps when it starts
// and puts back on Cancel, the built-in portraits, the portrait files and the
// colour parts with their palette. Everything chosen shows on the character
// at once; Cancel of the customise pop-up undoes it.
#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/KestraMessage.h"
#include "screens/CharacterBiography.h"
#include "screens/CharacterLook.h"
#include "script/AIScript.h"
#include "screens/VntScreenCharacter.h"
#include "screens/controls/CharacterControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlEditMultiLine.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

// The help texts and labels of the pop-ups.
constexpr LONG HELP_CUSTOMIZE = 11327;
constexpr DWORD LABEL_SMALL_PORTRAIT = 0x10000006;
constexpr DWORD LABEL_LARGE_PORTRAIT = 0x10000005;

// Customising the looks and voice is for characters that may leave the game
// in a character file.
BOOL IsExportable(const CGameSprite& cSprite) {
    // The test reads the second byte of the flags field, so its 0x08 is bit 11, or 0x0800, of the
    // field taken as one little-endian number.
    return (cSprite.BaseStat(CGAMESPRITE_BASESTATS_FLAGS + 1) & 0x08) != 0;
}

// The portrait names lie as raw bytes among the creature's base statistics, so this and
// SetPortraitField turn them to and from CResRef; nAt is AT_SMALL or AT_LARGE.
CResRef PortraitField(const CGameSprite& cSprite, int nAt) { return CResRef(&cSprite.BaseStat(nAt)); }

void SetPortraitField(CGameSprite& cSprite, int nAt, const CResRef& cName) { cName.CopyToBytes(&cSprite.BaseStat(nAt)); }

constexpr int AT_SMALL = CGAMESPRITE_BASESTATS_PORTRAIT_SMALL;
// The large name starts right after the eight bytes of the small one.
constexpr int AT_LARGE = CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8;

// Gives an empty string for a null list, for -1 (nothing chosen) and for an index past the end,
// where FindIndex returns null. Callers can therefore pass a selection index unchecked and get an
// empty name back. FindIndex walks the list from its head on each call.
CString ListEntry(CStringList* pList, int nIndex) {
    if (pList == nullptr || nIndex < 0) return CString();
    POSITION pos = pList->FindIndex(nIndex);
    return pos != nullptr ? pList->GetAt(pos) : CString();
}

// Takes the pointer by reference so that the member itself becomes null. ResetPortraitPanel
// asserts that m_pPortraits is null before it fetches a new list, and a second call on the same
// member does nothing.
void DropList(CStringList*& pList) {
    delete pList;
    pList = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Keeping and restoring

void CScreenCharacter::SavePortraits(CGameSprite& cSprite) {
    m_resSavedSmallPortrait = PortraitField(cSprite, AT_SMALL);
    m_resSavedLargePortrait = PortraitField(cSprite, AT_LARGE);
    // The pending names start equal to the saved ones, so that Done without a new choice writes
    // the same names back to the creature.
    m_resPendingSmallPortrait = m_resSavedSmallPortrait;
    m_resPendingLargePortrait = m_resSavedLargePortrait;
}

// Puts back both the creature's names and the pending ones; if the pending ones stayed, a later
// Done of the customise pop-up would still write the cancelled choice. The saved names date from
// the opening of the customise pop-up, so cancelling the built-in portraits also goes back to that
// point.
void CScreenCharacter::RestorePortraits(CGameSprite& cSprite) {
    SetPortraitField(cSprite, AT_SMALL, m_resSavedSmallPortrait);
    SetPortraitField(cSprite, AT_LARGE, m_resSavedLargePortrait);
    m_resPendingSmallPortrait = m_resSavedSmallPortrait;
    m_resPendingLargePortrait = m_resSavedLargePortrait;
}

void CScreenCharacter::SaveSoundSet(CGameSprite& cSprite) {
    m_resSavedSoundPrefix = cSprite.m_soundSet;
    // One byte longer than the field and zeroed, so that the text is terminated even when the name
    // fills the whole field. What is kept is the text up to the first zero byte.
    char sz[sizeof(cSprite.m_soundSetValues) + 1] = {};
    memcpy(sz, cSprite.m_soundSetValues, sizeof(cSprite.m_soundSetValues));
    m_sSavedSoundSet = sz;
}

void CScreenCharacter::RestoreSoundSet(CGameSprite& cSprite) {
    cSprite.m_soundSet = m_resSavedSoundPrefix;
    // Cleared first, because the copy below brings no terminator and a shorter saved name would
    // otherwise keep the tail of a longer one.
    memset(cSprite.m_soundSetValues, 0, sizeof(cSprite.m_soundSetValues));
    // The length is capped at the size of the field, so the copy cannot run past it.
    memcpy(cSprite.m_soundSetValues, static_cast<LPCSTR>(m_sSavedSoundSet),
           std::min(static_cast<size_t>(m_sSavedSoundSet.GetLength()), sizeof(cSprite.m_soundSetValues)));
}

void CScreenCharacter::SaveColors(CGameSprite& cSprite) {
    memcpy(m_nSavedColors, &cSprite.BaseStat(CGAMESPRITE_BASESTATS_COLORS), sizeof(m_nSavedColors));
}

// The colours go back part by part through CCharacterLook::ApplyColor, not as a block of bytes as
// SaveColors took them; the loop index is both the colour part and the place in the saved array.
void CScreenCharacter::RestoreColors(CGameSprite& cSprite) {
    for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
        CCharacterLook::ApplyColor(cSprite, i, m_nSavedColors[i], FALSE);
    }
}

// Keeps the name of the script in slot 3, not the script object. An empty slot is kept as "NONE",
// so RestoreScript has a name to read in either case.
void CScreenCharacter::SaveScript(CGameSprite& cSprite) {
    CAIScript* pScript = cSprite.GetScript(3);
    m_sSavedScript = pScript != nullptr ? pScript->m_resRef.GetResRefString() : CString("NONE");
}

// Builds a fresh script from the kept name and puts it in slot 3, even if the script was not
// changed in between. The new object is handed to the creature and not deleted here.
void CScreenCharacter::RestoreScript(CGameSprite& cSprite) {
    CAIScript* pScript = new CAIScript();
    pScript->Read(CResRef(m_sSavedScript), TRUE);
    cSprite.SetScript(3, pScript);
}

// ---------------------------------------------------------------------------
// The customise pop-up and its menu

void CScreenCharacter::OnCustomizeButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        // All four snapshots are taken before the pop-up is summoned, as its Cancel and those of
        // the pop-ups opened from it restore from them. If the creature cannot be had, the body
        // does not run: nothing is saved and no pop-up opens.
        SavePortraits(cSprite);
        SaveSoundSet(cSprite);
        SaveColors(cSprite);
        SaveScript(cSprite);
        SummonPopup(CSCREENCHARACTER_PANEL_CUSTOMIZE, &cSprite);
    });
}

// Like the other openers below, this takes no snapshot. Where Cancel of such a pop-up restores
// something, it uses what OnCustomizeButtonClick kept, so it goes back to the start of customising
// and not to the moment this pop-up opened.
void CScreenCharacter::OnAppearanceButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_APPEARANCE, &cSprite); });
}

void CScreenCharacter::OnSoundButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_SOUNDS, &cSprite); });
}

void CScreenCharacter::OnColorsButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_COLORS, &cSprite); });
}

void CScreenCharacter::OnScriptButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_SCRIPTS, &cSprite); });
}

void CScreenCharacter::OnEditBiographyButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_BIOGRAPHY, &cSprite); });
}

// This pop-up is expected to lie on top of another one: its Done in OnCustomizeDone dismisses two
// pop-ups.
void CScreenCharacter::OnPortraitButtonClick() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) { SummonPopup(CSCREENCHARACTER_PANEL_PORTRAITS, &cSprite); });
}

void CScreenCharacter::ResetCustomizePanel(CUIPanel* pPanel, CGameSprite* /*pSprite*/) {
    if (pPanel != nullptr) SetPopupText(pPanel->m_nID, 5, HELP_CUSTOMIZE);
}

void CScreenCharacter::UpdateCustomizePanel(CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_CUSTOMIZE);
    if (pPanel == nullptr) return;
    // Set anew at each update, so that the wheel follows the panel last brought up to date; it
    // becomes null if control 6 is missing or is no scroll bar.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(6));
    // Without a creature the three buttons are disabled as well, just as for a character whose
    // flag is not set.
    const BOOL bLooks = pSprite != nullptr && IsExportable(*pSprite);
    for (DWORD nId : {0u, 1u, 2u}) {
        if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nId))) p->SetEnabled(bLooks);
    }
}

// ---------------------------------------------------------------------------
// Built-in portraits (pop-up 18)

CString CScreenCharacter::GetDefaultPortraitName(CGameSprite& cSprite) {
    // The stem depends on gender as well as on the index, so the same m_nDefaultPortrait names
    // different pictures for different genders. It can be empty, which UpdateAppearancePanel
    // allows for.
    return CCharacterLook::GetPortraitStem(cSprite.GetAIType()->m_nGender, m_nDefaultPortrait);
}

// Moves the index alone; the pending names stay as they are, and the picture follows at the next
// UpdateAppearancePanel.
void CScreenCharacter::NextDefaultPortrait(CGameSprite& cSprite) {
    m_nDefaultPortrait = CCharacterLook::StepPortrait(cSprite.GetAIType()->m_nGender, m_nDefaultPortrait, 1);
}

void CScreenCharacter::PreviousDefaultPortrait(CGameSprite& cSprite) {
    m_nDefaultPortrait = CCharacterLook::StepPortrait(cSprite.GetAIType()->m_nGender, m_nDefaultPortrait, -1);
}

// Starts at the first built-in portrait and makes it pending at once. Done on this pop-up merely
// closes it, so opening it and pressing Done without stepping takes portrait 0; Cancel gets the
// saved names back through RestorePortraits.
void CScreenCharacter::ResetAppearancePanel(CGameSprite& cSprite) {
    m_nDefaultPortrait = 0;
    const CString sStem = GetDefaultPortraitName(cSprite);
    m_resPendingSmallPortrait = CCharacterLook::SmallPortrait(sStem);
    m_resPendingLargePortrait = CCharacterLook::LargePortrait(sStem);
}

void CScreenCharacter::UpdateAppearancePanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_APPEARANCE);
    if (pPanel == nullptr) return;
    auto* pPortrait = dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(pPanel->GetControl(0));
    TK_ASSERT(pPortrait != nullptr);
    const CString sStem = GetDefaultPortraitName(cSprite);
    // The picture shown is the large one: a stem "ABC" gives "ABCG", and an empty stem falls back
    // to the default large portrait.
    pPortrait->SetPortrait(sStem.IsEmpty() ? CResRef(CCharacterLook::LARGE_DEFAULT) : CResRef(sStem + "G"));
}

// ---------------------------------------------------------------------------
// Portrait files (pop-up 19)

void CScreenCharacter::FillPortraitList(CUIPanel* pPanel, DWORD nControl, int nHighlighted) {
    TK_ASSERT(m_pPortraits != nullptr);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    CCharacterLook::FillNameList(*pText, *m_pPortraits, nHighlighted);
}

void CScreenCharacter::ResetPortraitPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // Done and Cancel both drop the list, so none may be left here; overwriting a remaining
    // pointer would leak it.
    TK_ASSERT(m_pPortraits == nullptr);
    // The list belongs to this screen from here on and is freed by DropList.
    m_pPortraits = pGame->GetPortraitList();
    TK_ASSERT(m_pPortraits != nullptr);
    // -1 means nothing chosen. Done stays disabled until both indexes are 0 or more, see
    // IsCustomizeDoneClickable.
    m_nPortraitMediumIndex = m_nPortraitSmallIndex = -1;
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_PORTRAITS);
    // Control 3 lists the names for the small portrait and control 2 those for the large one.
    // Despite its name, m_nPortraitMediumIndex is the choice for the large portrait.
    FillPortraitList(pPanel, 3, -1);
    FillPortraitList(pPanel, 2, m_nPortraitMediumIndex);
    for (DWORD nId : {1u, 0u}) {
        auto* pPortrait = dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(pPanel->GetControl(nId));
        TK_ASSERT(pPortrait != nullptr);
        // An empty name takes away the pictures left from an earlier opening.
        pPortrait->SetPortrait(CResRef());
    }
}

void CScreenCharacter::UpdatePortraitPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_PORTRAITS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(4));
    struct SPicture {
        DWORD nPicture;
        DWORD nLabel;
        int nIndex;
    };
    // Ties each picture to its label and its index: picture 1 is the small portrait, picture 0 the
    // large one with the "medium" index.
    const SPicture aPictures[] = {{1, LABEL_SMALL_PORTRAIT, m_nPortraitSmallIndex},
                                  {0, LABEL_LARGE_PORTRAIT, m_nPortraitMediumIndex}};
    for (const SPicture& c : aPictures) {
        // With index -1 the name is empty, so an unchosen portrait shows neither a picture nor a
        // label text.
        const CString sName = ListEntry(m_pPortraits, c.nIndex);
        if (auto* p = dynamic_cast<CUIControlButtonCharacterPortraitPicture*>(pPanel->GetControl(c.nPicture))) {
            // The listed name is used as it stands, with no size letter added as for the built-in
            // stems. Either portrait can thus take any name in the list.
            p->SetPortrait(CResRef(sName));
        }
        // The name goes in as an argument to "%s", so a percent sign in it is not read as a
        // format. The cast is needed because a variadic call has to be given a plain string
        // pointer.
        if (pPanel->GetControl(c.nLabel) != nullptr) LabelPrintf(pPanel, c.nLabel, "%s", (LPCSTR)sName);
    }
}

namespace {

// A click on a line of one of the screen's name lists: the old line back to
// the list's colour, the new one chosen.
void SelectListLine(CUIPanel* pPanel, DWORD nControl, int& nSelected, int nLine) {
    // A click on the line already chosen leaves nSelected alone. It is the caller's member, passed
    // by reference, and the callers compare it before and after to see whether the choice moved.
    if (nLine == nSelected || pPanel == nullptr) return;
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    CCharacterLook::ChooseListLine(*pText, nSelected, nLine);
}

}  // namespace

void CScreenCharacter::OnPortraitLargeItemSelect(int nLine) {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (m_pPortraits == nullptr || nLine >= m_pPortraits->GetCount()) return;
        const int nOld = m_nPortraitMediumIndex;
        SelectListLine(m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_PORTRAITS), 2, m_nPortraitMediumIndex, nLine);
        // The update shows the new picture and decides afresh whether Done is enabled; it is
        // skipped when the choice did not move.
        if (nOld != m_nPortraitMediumIndex) UpdatePopup(CSCREENCHARACTER_PANEL_PORTRAITS, &cSprite);
    });
}

// Works as OnPortraitLargeItemSelect does, but on list control 3 and the small portrait's index.
void CScreenCharacter::OnPortraitSmallItemSelect(int nLine) {
    WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        if (m_pPortraits == nullptr || nLine >= m_pPortraits->GetCount()) return;
        const int nOld = m_nPortraitSmallIndex;
        SelectListLine(m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_PORTRAITS), 3, m_nPortraitSmallIndex, nLine);
        if (nOld != m_nPortraitSmallIndex) UpdatePopup(CSCREENCHARACTER_PANEL_PORTRAITS, &cSprite);
    });
}

// ---------------------------------------------------------------------------
// Colours (pop-ups 21 and 22)

BOOL CScreenCharacter::GetPaletteColor(DWORD nId, BYTE& nColor) const {
    // Controls 1 to 34 are the swatches and stand for palette places 0 to 33: id 1 asks for place
    // 0, id 34 for place 33. For any other id nColor is left untouched and the result is FALSE.
    if (nId < 1 || nId > 34) return FALSE;
    return CCharacterLook::GetPaletteColor(m_nSelectedColorPart, static_cast<int>(nId) - 1, nColor);
}

// ---------------------------------------------------------------------------
// The pop-ups' parts of the stack

BOOL CScreenCharacter::ResetCustomizePopup(DWORD nPanel, CGameSprite* pSprite) {
    // TRUE means that the panel is one of this group, even if a missing creature kept its reset
    // from running; FALSE tells the caller that the panel is not handled here. The customise and
    // biography resets are called with a null creature too and check for it themselves.
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CUSTOMIZE:
            ResetCustomizePanel(m_cUIManager.GetPanel(nPanel), pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_APPEARANCE:
            if (pSprite != nullptr) ResetAppearancePanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_PORTRAITS:
            if (pSprite != nullptr) ResetPortraitPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_SOUNDS:
            if (pSprite != nullptr) ResetSoundSetPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_SCRIPTS:
            if (pSprite != nullptr) ResetScriptPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_EXPORT:
            if (pSprite != nullptr) ResetExportPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_BIOGRAPHY:
            ResetBiographyPanel(m_cUIManager.GetPanel(nPanel), pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_COLORS:
        // Neither colour pop-up has anything to prepare when it opens.
        case CSCREENCHARACTER_PANEL_PALETTE:
            return TRUE;
        default:
            return FALSE;
    }
}

// Answers TRUE and FALSE as ResetCustomizePopup does, but the biography is not among the cases:
// its text is filled in once, at the reset, and an update returns FALSE for it.
BOOL CScreenCharacter::UpdateCustomizePopup(DWORD nPanel, CGameSprite* pSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    // The Done button has a different control number in each panel, hence the parameter. A missing
    // panel or a control that is no button is passed over.
    auto EnableDone = [&](DWORD nDone) {
        if (pPanel == nullptr) return;
        if (CUIControlButton* p = dynamic_cast<CUIControlButton*>(pPanel->GetControl(nDone))) {
            p->SetEnabled(IsDoneButtonClickable(pSprite));
        }
    };
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CUSTOMIZE:
            UpdateCustomizePanel(pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_APPEARANCE:
            if (pSprite != nullptr) UpdateAppearancePanel(*pSprite);
            EnableDone(3);
            return TRUE;
        case CSCREENCHARACTER_PANEL_PORTRAITS:
            if (pSprite != nullptr) UpdatePortraitPanel(*pSprite);
            // Runs after each choice of a line, so Done becomes enabled with the second of the two
            // choices.
            EnableDone(10);
            return TRUE;
        case CSCREENCHARACTER_PANEL_COLORS:
            // Redraws the whole panel, since a changed colour can show in more than one control.
            if (pPanel != nullptr) pPanel->InvalidateRect(nullptr);
            return TRUE;
        case CSCREENCHARACTER_PANEL_PALETTE:
            return TRUE;
        case CSCREENCHARACTER_PANEL_SOUNDS:
            if (pSprite != nullptr) UpdateSoundSetPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_SCRIPTS:
            if (pSprite != nullptr) UpdateScriptPanel(*pSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_EXPORT:
            if (pSprite != nullptr) UpdateExportPanel(*pSprite);
            return TRUE;
        default:
            return FALSE;
    }
}

// Gives two answers: the return value says whether the panel is handled here, bClickable whether
// its Done may be pressed. When the result is FALSE, bClickable has not been set.
BOOL CScreenCharacter::IsCustomizeDoneClickable(DWORD nPanel, BOOL& bClickable) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_PORTRAITS:
            // Both are needed, because OnCustomizeDone takes a name for each portrait from the
            // list.
            bClickable = m_nPortraitSmallIndex >= 0 && m_nPortraitMediumIndex >= 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_SOUNDS:
            bClickable = IsSoundSetSelected();
            return TRUE;
        case CSCREENCHARACTER_PANEL_SCRIPTS:
            bClickable = m_nSelectedScript >= 0;
            return TRUE;
        case CSCREENCHARACTER_PANEL_EXPORT: {
            CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
            CUIControlEdit* pEdit = pPanel != nullptr ? dynamic_cast<CUIControlEdit*>(pPanel->GetControl(6)) : nullptr;
            CString sName = pEdit != nullptr ? pEdit->GetText() : CString();
            // Trimming works on a copy and leaves the edit field as typed. A name of blanks alone
            // becomes empty and keeps Done disabled, and so does a missing edit field.
            sName.TrimLeft();
            sName.TrimRight();
            bClickable = !sName.IsEmpty();
            return TRUE;
        }
        case CSCREENCHARACTER_PANEL_CUSTOMIZE:
        case CSCREENCHARACTER_PANEL_APPEARANCE:
        case CSCREENCHARACTER_PANEL_COLORS:
        case CSCREENCHARACTER_PANEL_PALETTE:
            bClickable = TRUE;
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CScreenCharacter::OnCustomizeDone(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CUSTOMIZE: {
            // Here the chosen portraits reach the creature; the two portrait pop-ups set nothing
            // but the pending names. If none was chosen, these are still the saved names.
            SetPortraitField(cSprite, AT_SMALL, m_resPendingSmallPortrait);
            SetPortraitField(cSprite, AT_LARGE, m_resPendingLargePortrait);
            DismissPopup(&cSprite);
            CVntGame* pGame = Game();
            CKestraMessage* pMessage = MessageLayer();
            if (pGame != nullptr && pMessage != nullptr) {
                const int nSlot = pGame->GetCharacterSlotNum(cSprite.m_id);
                // Sent after the names are written, so that the update goes out with the new look
                // in place. A creature without a character slot gives a negative number and sends
                // nothing.
                if (nSlot >= 0) pMessage->SendCharacterUpdates(FALSE, nSlot, FALSE);
            }
            return TRUE;
        }
        case CSCREENCHARACTER_PANEL_PORTRAITS: {
            TK_ASSERT(GetPortraitSmallIndex() >= 0 && GetPortraitMediumIndex() >= 0);
            // Both names must be read before DropList, since they come from the list; afterwards
            // ListEntry would give empty names.
            m_resPendingSmallPortrait = CResRef(ListEntry(m_pPortraits, m_nPortraitSmallIndex));
            m_resPendingLargePortrait = CResRef(ListEntry(m_pPortraits, m_nPortraitMediumIndex));
            DropList(m_pPortraits);
            DismissPopup(&cSprite);
            // The second call closes the pop-up beneath, so one Done leaves both portrait pop-ups.
            // Its Cancel, which would put the saved names back, is not run.
            DismissPopup(&cSprite);
            return TRUE;
        }
        case CSCREENCHARACTER_PANEL_SOUNDS:
            ApplySoundSet(cSprite);
            DismissPopup(&cSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_SCRIPTS:
            ApplyScript(cSprite);
            DismissPopup(&cSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_EXPORT:
            // No dismissal follows here, unlike in the other cases; OnExportDone has the rest of
            // the step to itself.
            OnExportDone(cSprite);
            return TRUE;
        case CSCREENCHARACTER_PANEL_APPEARANCE:
        case CSCREENCHARACTER_PANEL_COLORS:
        case CSCREENCHARACTER_PANEL_PALETTE:
            // Nothing is left to write: what was chosen already stands in the pending names or on
            // the creature.
            DismissPopup(&cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CScreenCharacter::OnCustomizeCancel(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCHARACTER_PANEL_CUSTOMIZE:
            // Undoes everything OnCustomizeButtonClick kept, including choices already confirmed
            // with Done in the pop-ups opened from this one.
            RestorePortraits(cSprite);
            RestoreSoundSet(cSprite);
            RestoreColors(cSprite);
            RestoreScript(cSprite);
            break;
        case CSCREENCHARACTER_PANEL_APPEARANCE:
            RestorePortraits(cSprite);
            break;
        case CSCREENCHARACTER_PANEL_PORTRAITS:
            // The lines clicked changed the indexes alone, and the pending names are set at Done,
            // so freeing the list is enough.
            DropList(m_pPortraits);
            break;
        case CSCREENCHARACTER_PANEL_SOUNDS:
            DropList(m_pSounds);
            RestoreSoundSet(cSprite);
            break;
        case CSCREENCHARACTER_PANEL_SCRIPTS:
            // The script is applied at Done, so there is nothing to put back on the creature.
            DropList(m_pScripts);
            break;
        case CSCREENCHARACTER_PANEL_EXPORT:
            DropList(m_pCharacters);
            break;
        case CSCREENCHARACTER_PANEL_COLORS:
            RestoreColors(cSprite);
            break;
        case CSCREENCHARACTER_PANEL_PALETTE:
            break;
        default:
            return FALSE;
    }
    // Shared by all handled panels: each case puts its values back or frees its list first and
    // then closes one pop-up. An unknown panel has returned before this and closes nothing.
    DismissPopup(&cSprite);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The biography (pop-up 51)

void CScreenCharacter::ResetBiographyPanel(CUIPanel* pPanel, CGameSprite* pSprite) {
    if (pPanel == nullptr || pSprite == nullptr || g_pKestraTalvik == nullptr) return;
    CUIControlEditMultiLine* pEdit = dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(4));
    if (pEdit == nullptr) return;
    CTlkTable& cTlk = g_pKestraTalvik->m_cTlkTable;
    // The reference returned is the string the editor was filled from; it is needed below to look
    // for an override of that string.
    const DWORD nRef = CCharacterBiography::FillEditor(*pSprite, *pEdit);
    m_bEditHasFocus = TRUE;
    // Gives the keyboard to the editor at once, so that typing works without a click into it.
    m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
    CString sOverride;
    if (CUIControlButton* pRestore = dynamic_cast<CUIControlButton*>(pPanel->GetControl(6))) {
        // The button can be pressed if the string has an override to go back from; sOverride
        // merely receives the text and is not used further.
        pRestore->SetEnabled(cTlk.FetchOverride(nRef, sOverride));
    }
}

void CScreenCharacter::OnBiographyDone() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_BIOGRAPHY);
    CUIControlEditMultiLine* pEdit =
        pPanel != nullptr ? dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(4)) : nullptr;
    CVntGame* pGame = Game();
    const LONG nId = GetShownCharacterId();
    if (pEdit != nullptr && pGame != nullptr && nId != CGameObjectArray::INVALID_INDEX) {
        const int nSlot = pGame->GetCharacterSlotNum(nId);
        // The text is stored by character slot, before and outside WithShownCreature below,
        // because the store takes its own access to the creature.
        if (nSlot >= 0) pGame->SetCharacterText(static_cast<BYTE>(nSlot), pEdit->GetText());
    }
    BOOL bHeld = WithShownCreature(TRUE, [&](CGameSprite& cSprite) { DismissPopup(&cSprite); });
    // If the creature could not be had, the pop-up is closed without one, so that it does not stay
    // open.
    if (!bHeld) DismissPopup(nullptr);
}

void CScreenCharacter::OnBiographyClear() {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCHARACTER_PANEL_BIOGRAPHY);
    CUIControlEditMultiLine* pEdit =
        pPanel != nullptr ? dynamic_cast<CUIControlEditMultiLine*>(pPanel->GetControl(4)) : nullptr;
    if (pEdit == nullptr) return;
    // Empties the editor alone; the stored biography stays as it is until OnBiographyDone.
    pEdit->DeleteText(-1, -1);
    m_bEditHasFocus = TRUE;
    // The click went to a button, so the keyboard is given back to the editor.
    m_cUIManager.SetCapture(pEdit, CUIMANAGER_CAPTURE_KEYBOARD);
}

// Chooses by the class in m_startType, not by the class GetAIType gives now.
void CScreenCharacter::SetDefaultBiography(CGameSprite& cSprite) {
    CCharacterBiography::SetReference(
        cSprite, static_cast<DWORD>(CCharacterBiography::GetDefaultBiography(cSprite.m_startType.m_nClass)));
}

void CScreenCharacter::OnBiographyDefault() {
    // Carries the reference out of the block below. The -1 does not reach FetchString, as the
    // function returns if the block did not run.
    LONG nDefault = -1;
    BOOL bHeld = WithShownCreature(TRUE, [&](CGameSprite& cSprite) {
        SetDefaultBiography(cSprite);
        nDefault = static_cast<LONG>(CCharacterBiography::GetReference(cSprite));
        DismissPopup(&cSprite);
    });
    if (!bHeld) return;
    // The slot's own entry takes the default's text, as a typed text would:
    // the store takes its own access, so the member is released first.
    CVntGame* pGame = Game();
    const LONG nId = GetShownCharacterId();
    if (pGame == nullptr || nId == CGameObjectArray::INVALID_INDEX) return;
    const int nSlot = pGame->GetCharacterSlotNum(nId);
    // The slot is narrowed to a byte after the test for a negative number; otherwise -1 would
    // become slot 255.
    if (nSlot >= 0) pGame->SetCharacterText(static_cast<BYTE>(nSlot), FetchString(nDefault));
}
