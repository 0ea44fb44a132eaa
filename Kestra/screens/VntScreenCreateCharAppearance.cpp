// Character creation's portrait and colour panels: the built-in portraits of
// the gender (panel 11), the portrait files (panel 18) and the starting
// colours of the portrait (panel 13). Update thread, under the creature's
// exclusive access.
#include <algorithm>
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/CreatureFile.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCreateChar.h"
#include "screens/controls/CreateCharLookControls.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

constexpr DWORD LIST_CHOSEN = CCharacterLook::LIST_CHOSEN;
constexpr DWORD LIST_HOVER = CCharacterLook::LIST_HOVER;
// The largest value a SHORT can hold, used as the line limit so that a long list of sound sets
// keeps its first lines.
constexpr SHORT LIST_LIMIT = 0x7FFF;

constexpr int AT_SMALL = CGAMESPRITE_BASESTATS_PORTRAIT_SMALL;
// The two names lie side by side in the base stats, each in an eight-byte field.
constexpr int AT_LARGE = CGAMESPRITE_BASESTATS_PORTRAIT_SMALL + 8;

// An index of -1 means nothing is chosen and gives an empty string, as does a null list. An index
// past the end is a caller's error and is asserted.
CString ListEntry(CStringList* pList, int nIndex) {
    if (pList == nullptr || nIndex < 0) return CString();
    POSITION pos = pList->FindIndex(nIndex);
    TK_ASSERT(pos != nullptr);
    return pos != nullptr ? pList->GetAt(pos) : CString();
}

// Writes both names together, so small and large portrait change in one step.
void SetPortraitNames(CGameSprite& cSprite, const CResRef& cSmall, const CResRef& cLarge) {
    cSmall.CopyToBytes(&cSprite.BaseStat(AT_SMALL));
    cLarge.CopyToBytes(&cSprite.BaseStat(AT_LARGE));
}

}  // namespace

// The stem depends on gender and index together, so the same index means another portrait once the
// gender changes. The suffix for a size is added by the user of the stem, and the stem may be
// empty.
CString CScreenCreateChar::GetPortraitName(CGameSprite& cSprite) {
    return CCharacterLook::GetPortraitStem(cSprite.m_startType.m_nGender, m_nPortrait);
}

// Moves only the index; neither the names in the creature nor the picture on the panel change
// until other code writes or refreshes them.
void CScreenCreateChar::NextPortrait(CGameSprite& cSprite) {
    m_nPortrait = CCharacterLook::StepPortrait(cSprite.m_startType.m_nGender, m_nPortrait, 1);
}

void CScreenCreateChar::PreviousPortrait(CGameSprite& cSprite) {
    m_nPortrait = CCharacterLook::StepPortrait(cSprite.m_startType.m_nGender, m_nPortrait, -1);
}

// Starts at the first portrait and writes its names into the creature at once. The gender has to
// be chosen before, since the stem is looked up by it.
void CScreenCreateChar::ResetPortraitPanel(CGameSprite& cSprite) {
    m_nPortrait = 0;
    const CString sStem = GetPortraitName(cSprite);
    SetPortraitNames(cSprite, CCharacterLook::SmallPortrait(sStem), CCharacterLook::LargePortrait(sStem));
}

void CScreenCreateChar::UpdatePortraitPanel(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_PORTRAIT);
    if (pPanel == nullptr) return;
    auto* pPortrait = dynamic_cast<CUIControlButtonLargePortrait*>(pPanel->GetControl(1));
    TK_ASSERT(pPortrait != nullptr);
    const CString sStem = GetPortraitName(cSprite);
    // The panel's picture is the stem with a G added: a stem ABC shows ABCG. An empty stem falls
    // back to the default large picture.
    pPortrait->SetPortrait(sStem.IsEmpty() ? CResRef(CCharacterLook::LARGE_DEFAULT) : CResRef(sStem + "G"));
    pPortrait->InvalidateRect();
}

// Fills one of the two lists of file names; both show the same m_pPortraits and differ only in the
// selected row.
void CScreenCreateChar::UpdatePortraitList(DWORD nPanel, DWORD nControl, int nSelected) {
    TK_ASSERT(m_pPortraits != nullptr);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    CCharacterLook::FillNameList(*pText, *m_pPortraits, nSelected);
}

void CScreenCreateChar::ResetCustomPortraitPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // The screen owns the list from here until ApplyCustomPortraits deletes it. A list still
    // present would be lost by the assignment below, hence the check.
    TK_ASSERT(m_pPortraits == nullptr);
    m_pPortraits = pGame->GetPortraitList();
    TK_ASSERT(m_pPortraits != nullptr);
    // Both choices start empty. ApplyCustomPortraits requires both to be made.
    m_nSmallPortrait = m_nLargePortrait = -1;
    // Text control 4 lists the small portraits and 2 the large ones; the selection handlers below
    // use the same ids.
    UpdatePortraitList(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT, 4, -1);
    UpdatePortraitList(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT, 2, m_nLargePortrait);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT);
    // On this panel controls 1 and 0 are the small and large picture. They are blanked so that no
    // picture from an earlier visit remains.
    for (DWORD nId : {1u, 0u}) {
        auto* pPortrait = dynamic_cast<CUIControlButtonCharGenPortrait*>(pPanel->GetControl(nId));
        TK_ASSERT(pPortrait != nullptr);
        pPortrait->SetPortrait(CResRef());
    }
}

void CScreenCreateChar::UpdateCustomPortraitPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(3));
    struct SPicture {
        DWORD nPicture;
        DWORD nLabel;
        int nRow;
    };
    // Joins each picture with its label and its chosen row, so that one loop serves both sizes.
    // Control 0 is the large picture here, not the done button as on several other panels.
    const SPicture aPictures[] = {{1, 0x10000008, m_nSmallPortrait}, {0, 0x10000007, m_nLargePortrait}};
    for (const SPicture& c : aPictures) {
        // With nothing chosen the name is empty, which clears both the picture and the label.
        const CString sName = ListEntry(m_pPortraits, c.nRow);
        if (auto* p = dynamic_cast<CUIControlButtonCharGenPortrait*>(pPanel->GetControl(c.nPicture))) {
            p->SetPortrait(CResRef(sName));
        }
        if (pPanel->GetControl(c.nLabel) != nullptr) LabelPrintf(pPanel, c.nLabel, "%s", static_cast<LPCSTR>(sName));
    }
}

// Takes the starting colours from the large portrait's name in the creature, so the portrait must
// have been written first. Colours set earlier are overwritten.
void CScreenCreateChar::ResetColorPanel(CGameSprite& cSprite) {
    TK_ASSERT(cSprite.m_animation.m_animation != nullptr);
    BYTE aColors[CGAMESPRITE_BASESTATS_COLOR_COUNT];
    CCharacterLook::GetDefaultColors(CResRef(&cSprite.BaseStat(AT_LARGE)), aColors);
    for (BYTE i = 0; i < CGAMESPRITE_BASESTATS_COLOR_COUNT; i++) {
        CCharacterLook::ApplyColor(cSprite, i, aColors[i], FALSE);
    }
}

namespace {

// nSelected is a reference to the screen's own member and is handed on to ChooseListLine together
// with the new row; the callers read the member again after this call. Choosing the same row
// leaves the list untouched.
void SelectRow(CUIPanel* pPanel, DWORD nControl, int& nSelected, int nRow) {
    if (nRow == nSelected) return;
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    CCharacterLook::ChooseListLine(*pText, nSelected, nRow);
}

}  // namespace

void CScreenCreateChar::OnLargePortraitSelected(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        // Ignores a click after the list was released, below its last line or on the row already
        // chosen.
        if (m_pPortraits == nullptr || nRow >= m_pPortraits->GetCount() || nRow == m_nLargePortrait) return;
        // The selection comes before the refresh, which reads m_nLargePortrait to find the picture
        // and the name.
        SelectRow(m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT), 2, m_nLargePortrait, nRow);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT, cSprite);
        PlatformLog("Character creation: the large custom portrait is %s",
                    static_cast<LPCSTR>(ListEntry(m_pPortraits, m_nLargePortrait)));
    });
}

void CScreenCreateChar::OnSmallPortraitSelected(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        if (m_pPortraits == nullptr || nRow >= m_pPortraits->GetCount() || nRow == m_nSmallPortrait) return;
        SelectRow(m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT), 4, m_nSmallPortrait, nRow);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT, cSprite);
        PlatformLog("Character creation: the small custom portrait is %s",
                    static_cast<LPCSTR>(ListEntry(m_pPortraits, m_nSmallPortrait)));
    });
}

void CScreenCreateChar::OnCustomPortraitButton() {
    // Takes the UI lock before the creature, as the buttons of the ability pop-up do.
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    WithCreature([&](CGameSprite& cSprite) { SummonPopup(CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT, cSprite); });
}

// Takes the names exactly as listed, with no suffix added, unlike the built-in portraits. Both
// names are read before the list is deleted.
void CScreenCreateChar::ApplyCustomPortraits(CGameSprite& cSprite) {
    TK_ASSERT((GetPortraitSmallIndex() >= 0) && (GetPortraitMediumIndex() >= 0));
    SetPortraitNames(cSprite, CResRef(ListEntry(m_pPortraits, m_nSmallPortrait)),
                     CResRef(ListEntry(m_pPortraits, m_nLargePortrait)));
    delete m_pPortraits;
    // The null pointer lets ResetCustomPortraitPanel pass its check next time and makes the
    // selection handlers ignore late clicks.
    m_pPortraits = nullptr;
}

// ---------------------------------------------------------------------------
// Sound sets

void CScreenCreateChar::ResetSoundPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    // Unlike the portrait list, a list left from an earlier visit is released here; deleting a
    // null pointer does nothing.
    delete m_pSounds;
    m_pSounds = pGame->GetSoundSetList();
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_SOUNDS);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(45));
    TK_ASSERT(pText != nullptr);
    pText->RemoveAll();
    pText->m_rgbHighlightColor = LIST_HOVER;
    pText->m_nMaxStrings = LIST_LIMIT;
    int i = 0;
    for (POSITION pos = m_pSounds->GetHeadPosition(); pos != nullptr; i++) {
        // Each line carries its row number i, counted along with the list, so rows and list
        // entries stay in step.
        pText->DisplayString(CString(), m_pSounds->GetNext(pos), pText->m_rgbLabelColor, pText->m_rgbTextColor, i,
                             FALSE);
    }
    POSITION posFirst = pText->GetStringPosition(0);
    pText->SetTopString(posFirst);
    // The first set is chosen to begin with; an empty folder has none to
    // choose, and the done button waits.
    m_nSoundSet = m_pSounds->IsEmpty() ? -1 : 0;
    // With an empty list there is no first line and nothing to colour. Otherwise the colour marks
    // the same line as the index 0 set above.
    if (posFirst != nullptr) pText->SetItemTextColor(posFirst, LIST_CHOSEN);
    ResetSoundSample();
    UpdateHelp(CSCREENCREATECHAR_PANEL_SOUNDS, 50, 11315);
}

void CScreenCreateChar::UpdateSoundPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_SOUNDS);
    if (pPanel == nullptr) return;
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(46));
    if (CUIControlButton* pPlay = dynamic_cast<CUIControlButton*>(pPanel->GetControl(47))) {
        // There is nothing to play until a set is chosen, as with an empty folder.
        pPlay->SetEnabled(IsSoundSetSelected());
    }
}

void CScreenCreateChar::OnSoundSetSelected(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        if (m_pSounds == nullptr || nRow >= m_pSounds->GetCount()) return;
        // A click on the chosen row skips the recolouring but still resets the sample below.
        if (nRow != m_nSoundSet) SelectRow(m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_SOUNDS), 45, m_nSoundSet, nRow);
        ResetSoundSample();
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_SOUNDS, cSprite);
    });
}

void CScreenCreateChar::PlaySoundSet() {
    WithCreature([&](CGameSprite& /*cSprite*/) {
        // The index may be -1 when no set exists, and the list is null once ApplySoundSet has run.
        if (m_pSounds == nullptr || m_nSoundSet < 0 || m_nSoundSet >= m_pSounds->GetCount()) return;
        CCharacterLook::PlaySoundSet(ListEntry(m_pSounds, m_nSoundSet), m_nSoundSample);
    });
}

void CScreenCreateChar::ApplySoundSet(CGameSprite& cSprite) {
    TK_ASSERT(GetCustomSoundSetIndex() >= 0);
    const CString sName = ListEntry(m_pSounds, m_nSoundSet);
    // The field is cleared before copying, so a short name leaves no letters of a longer one
    // behind. A name as long as the field or longer is cut to its size and fills it without a
    // closing zero.
    memset(cSprite.m_soundSetValues, 0, sizeof(cSprite.m_soundSetValues));
    memcpy(cSprite.m_soundSetValues, static_cast<LPCSTR>(sName),
           std::min(static_cast<size_t>(sName.GetLength()), sizeof(cSprite.m_soundSetValues)));
    CResRef cPrefix;
    // If no prefix is found for the name, the creature keeps the sound set it had, although the
    // name above has changed.
    if (CCharacterLook::FindSoundSetPrefix(sName, cPrefix)) cSprite.m_soundSet = cPrefix;
    // Comes last, since the name is read from this list.
    delete m_pSounds;
    m_pSounds = nullptr;
}

// Returns FALSE for a panel that is not one of these four, so the caller can tell whether it was
// prepared here. The cases must match those of UpdateAppearancePopup.
BOOL CScreenCreateChar::ResetAppearancePopup(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_PORTRAIT:
            ResetPortraitPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT:
            ResetCustomPortraitPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_COLORS:
            ResetColorPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_SOUNDS:
            ResetSoundPanel(cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CScreenCreateChar::UpdateAppearancePopup(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_PORTRAIT:
            UpdatePortraitPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_CUSTOM_PORTRAIT:
            UpdateCustomPortraitPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_COLORS:
            // This panel has no state to set here, so a redraw of its whole area is enough to show
            // changed colours.
            if (CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel)) pPanel->InvalidateRect(nullptr);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_SOUNDS:
            UpdateSoundPanel(cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}
