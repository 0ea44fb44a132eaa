// Character creation's import and export of character files. An import
// reads the file into a creature of its own and only then puts it in place
// of the one being made, so an unreadable file leaves the creation as it
// was; an export that cannot write its file keeps its panel open.
#include <cstring>

#include "KestraTalvik.h"
#include "WinDebug.h"
#include "base/TkAssert.h"
#include "creatures/GameSprite.h"
#include "game/GameAccess.h"
#include "game/VntGame.h"
#include "messages/MultiplayerSettings.h"
#include "net/TkNetwork.h"
#include "rules/RuleTables.h"
#include "screens/CharacterFiles.h"
#include "screens/CharacterLook.h"
#include "screens/VntScreenCreateChar.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace {

// The game's own texts for a file that cannot be read or written.
constexpr LONG TEXT_IMPORT_FAILED = 26905;
constexpr LONG TEXT_EXPORT_FAILED = 26904;

// An index with no entry gives an empty string, so callers need not tell a missing list, row -1
// ("nothing chosen") and a row past the end apart.
CString ListEntry(CStringList* pList, int nIndex) {
    if (pList == nullptr || nIndex < 0) return CString();
    POSITION pos = pList->FindIndex(nIndex);
    return pos != nullptr ? pList->GetAt(pos) : CString();
}

// Creature files say "no kit" both with the plain class's word and with
// nothing at all; any other word must be a kit the tables hold for one of
// the class's parts, or the rules would look it up under the plain class.
BOOL IsKnownKit(BYTE nClass, WORD nKit) {
    // Both spellings of "no kit" are accepted before the class is even looked at.
    if (nKit == 0 || nKit == CRULETABLES_NO_KIT) return TRUE;
    BYTE aParts[CRULETABLES_MAX_CLASS_PARTS] = {};
    const int nParts = CRuleTables::GetClassParts(nClass, aParts);
    for (int i = 0; i < nParts; i++) {
        // The addresses of the labels are compared, not their texts: a kit the tables do not hold
        // for this class part comes back as the very label kept for CRULETABLES_NO_KIT. With two
        // parts and a kit belonging to the second, the first pass finds the same object and goes
        // on, and the second finds a different one and returns TRUE.
        if (&CRuleTables::GetClassKeyLabel(aParts[i], nKit) !=
            &CRuleTables::GetClassKeyLabel(aParts[i], CRULETABLES_NO_KIT)) {
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// Serves the import and the export panel alike. m_pCharacters must already be loaded, which is why
// both reset methods fetch the list before calling this; an nSelected of -1 stands for no chosen
// row.
void CScreenCreateChar::UpdateCharacterList(DWORD nPanel, DWORD nControl, int nSelected) {
    TK_ASSERT(m_pCharacters != nullptr);
    CUIPanel* pPanel = m_cUIManager.GetPanel(nPanel);
    TK_ASSERT(pPanel != nullptr);
    CUIControlTextDisplay* pText = dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(nControl));
    TK_ASSERT(pText != nullptr);
    CCharacterLook::FillNameList(*pText, *m_pCharacters, nSelected);
}

// Starts the panel afresh with a newly read list. The screen owns m_pCharacters, so the old list
// is deleted before the pointer is replaced; on a first opening it may be null, which delete
// accepts. The selection goes back to -1 because an index into the old list means nothing in the
// new one.
void CScreenCreateChar::ResetImportPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    delete m_pCharacters;
    m_pCharacters = pGame->GetCharacterFileList();
    m_nCharacterFile = -1;
    UpdateCharacterList(CSCREENCREATECHAR_PANEL_IMPORT, 2, -1);
    UpdateHelp(CSCREENCREATECHAR_PANEL_IMPORT, 4, 10963);
}

void CScreenCreateChar::UpdateImportPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_IMPORT);
    if (pPanel == nullptr) return;
    // A wheel target that is already set is kept, and control 3 is just the default. If the target
    // is no scroll bar, the cast leaves m_pWheelScrollBar null.
    if (m_pWheelTarget == nullptr) m_pWheelTarget = pPanel->GetControl(3);
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(m_pWheelTarget);
}

// Does for the export panel what ResetImportPanel does for its own, and also empties the name
// field, control 7, so that a name from an earlier opening is not offered again. Both panels share
// m_pCharacters and m_nCharacterFile, so resetting one discards the state of the other.
void CScreenCreateChar::ResetExportPanel(CGameSprite& /*cSprite*/) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    delete m_pCharacters;
    m_pCharacters = pGame->GetCharacterFileList();
    m_nCharacterFile = -1;
    UpdateCharacterList(CSCREENCREATECHAR_PANEL_EXPORT, 2, -1);
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_EXPORT);
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(7));
    TK_ASSERT(pEdit != nullptr);
    pEdit->SetText(CString());
    UpdateHelp(CSCREENCREATECHAR_PANEL_EXPORT, 4, 10962);
}

void CScreenCreateChar::UpdateExportPanel(CGameSprite& /*cSprite*/) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_EXPORT);
    if (pPanel == nullptr) return;
    // Unlike the import panel, this one ignores m_pWheelTarget and takes the list's scroll bar
    // directly.
    m_pWheelScrollBar = dynamic_cast<CUIControlScrollBar*>(pPanel->GetControl(3));
}

namespace {

// The selection comes in by reference, so ChooseListLine is handed the caller's own
// m_nCharacterFile and not a copy. Both panels keep their list in control 2.
void SelectFileRow(CUIPanel* pPanel, int& nSelected, int nRow) {
    CUIControlTextDisplay* pText = pPanel != nullptr ? dynamic_cast<CUIControlTextDisplay*>(pPanel->GetControl(2)) : nullptr;
    TK_ASSERT(pText != nullptr);
    CCharacterLook::ChooseListLine(*pText, nSelected, nRow);
}

}  // namespace

void CScreenCreateChar::OnImportCharacterSelected(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        // Rows past the end are dropped: with three files, row 2 is accepted and row 3 is not. A
        // click on the row already chosen changes nothing and so skips the redraw.
        if (m_pCharacters == nullptr || nRow == m_nCharacterFile || nRow >= m_pCharacters->GetCount()) return;
        SelectFileRow(m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_IMPORT), m_nCharacterFile, nRow);
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_IMPORT, cSprite);
    });
}

void CScreenCreateChar::OnExportCharacterSelected(int nRow) {
    WithCreature([&](CGameSprite& cSprite) {
        if (m_pCharacters == nullptr || nRow >= m_pCharacters->GetCount()) return;
        // A key typed into the name (row -1) with no row chosen still
        // decides whether Done may be pressed.
        if (nRow != m_nCharacterFile) {
            CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_EXPORT);
            SelectFileRow(pPanel, m_nCharacterFile, nRow);
            // A chosen row copies its file name into the edit field. Row -1 comes from typing, and
            // writing the field then would wipe out what the player has just typed; the row's
            // highlight goes, the text stays.
            if (nRow >= 0) {
                CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(7));
                TK_ASSERT(pEdit != nullptr);
                pEdit->SetText(ListEntry(m_pCharacters, nRow));
            }
        }
        UpdatePopupPanel(CSCREENCREATECHAR_PANEL_EXPORT, cSprite);
    });
}

// Gives the bits that ApplyImportRights tests. 7 sets all three of them (1, 2 and 4), so outside
// an open session the file's character is taken as it is; in a session the multiplayer settings
// decide.
BYTE CScreenCreateChar::GetImportRights() {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    CMultiplayerSettings* pSettings = pGame->GetMultiplayerSettings();
    TK_ASSERT(pSettings != nullptr);
    // A game of one player takes everything a file holds.
    if (g_pKestraTalvik == nullptr || !SessionOpen()) return 7;
    return pSettings->m_nImportingBitField;
}

// Returns TRUE once the imported creature has replaced the current one, and FALSE with the old one
// still in place. WithCreature and DeleteCreature take no id and work on whichever creature
// m_nCharacterId names, so the method moves that member between nOld and nNew to direct them.
BOOL CScreenCreateChar::ImportCharacter(const CString& sFile) {
    CVntGame* pGame = Game();
    TK_ASSERT(pGame != nullptr);
    TK_ASSERT(pGame->GetMultiplayerSettings() != nullptr);
    const LONG nNew = pGame->ImportCharacter(sFile, m_nCharacterSlot);
    if (nNew == CGameObjectArray::INVALID_INDEX) {
        PlatformLog("Character creation: the character file %s cannot be imported; the character is kept",
                    static_cast<LPCSTR>(sFile));
        return FALSE;
    }
    // A class, race, gender or kit no table knows would reach the body and
    // the finishing touches with nothing to give: such a file is refused whole.
    const LONG nOld = m_nCharacterId;
    m_nCharacterId = nNew;
    // Stays FALSE unless the check below runs and passes, so a creature that cannot be reached
    // counts as refused.
    BOOL bKnown = FALSE;
    WithCreature([&](CGameSprite& cSprite) {
        const CAIObjectType& cType = cSprite.m_startType;
        WORD nKit = 0;
        // The kit is a two-byte word inside statistics that are addressed byte by byte, so it is
        // copied out and not read through a cast pointer.
        memcpy(&nKit, &cSprite.BaseStat(CSCREENCREATECHAR_AT_KIT), 2);
        bKnown = cType.m_nClass >= 1 && cType.m_nClass <= 18 && cType.m_nRace >= 1 && cType.m_nRace <= 6 &&
                 (cType.m_nGender == 1 || cType.m_nGender == 2) && IsKnownKit(cType.m_nClass, nKit);
        if (!bKnown) {
            PlatformLog("Character creation: %s has class %u, race %u, gender %u, kit 0x%04X; not imported",
                        static_cast<LPCSTR>(sFile), cType.m_nClass, cType.m_nRace, cType.m_nGender,
                        static_cast<unsigned>(nKit));
        }
    });
    if (!bKnown) {
        // m_nCharacterId still names the new creature here, so that is the one deleted; the old id
        // is put back afterwards. Swapping these two lines would destroy the character being made.
        DeleteCreature();
        m_nCharacterId = nOld;
        return FALSE;
    }
    // The reverse of the refusal: the id points at the old creature for the deletion, then at the
    // new one for everything that follows.
    m_nCharacterId = nOld;
    DeleteCreature();
    m_nCharacterId = nNew;
    const BYTE nRights = GetImportRights();
    int nNext = 6;
    WithCreature([&](CGameSprite& cSprite) { nNext = ApplyImportRights(cSprite, nRights); });
    // The first step moves along with the current one, so both stand at the step that the import
    // rights lead to.
    m_nStep = m_nFirstStep = nNext;
    PlatformLog("Character creation: imported %s for slot %d", static_cast<LPCSTR>(sFile), m_nCharacterSlot);
    return TRUE;
}

// Brings the imported creature in line with the rights and returns the step at which creation goes
// on. Rights 7 keep it whole and give 6; rights 3 also give 6 but call GiveStartingEquipment
// first; rights 1 strip and rebuild it and give 5. With bit 1 clear, the other bits are not looked
// at and the creature is left alone.
int CScreenCreateChar::ApplyImportRights(CGameSprite& cSprite, BYTE nRights) {
    if ((nRights & 1) == 0) return 6;
    if ((nRights & 2) != 0) {
        if ((nRights & 4) == 0) GiveStartingEquipment(cSprite);
        return 6;
    }
    // Items and the dual class go first, then the defaults are set, and the class choice and
    // ability scores are applied on top of them.
    RemoveAllItems(cSprite);
    UndoDualClass(cSprite);
    SetCreationDefaults(cSprite);
    ApplyClassChoice(cSprite);
    ApplyAbilityScores(cSprite);
    return 5;
}

// Takes the UI lock for the whole exchange, as the creature the screen shows is replaced inside
// it. Without a chosen row nothing happens.
void CScreenCreateChar::OnImportDone() {
    CSingleLock lock(m_cUIManager.GetUILock(), TRUE);
    if (m_nCharacterFile < 0) return;
    // The name is held in a string of its own, so it does not depend on the list that is deleted
    // further down.
    const CString sFile = ListEntry(m_pCharacters, m_nCharacterFile);
    if (!ImportCharacter(sFile)) {
        // The panel stays with its list, the player told why nothing came.
        UpdateHelp(CSCREENCREATECHAR_PANEL_IMPORT, 4, TEXT_IMPORT_FAILED);
        return;
    }
    delete m_pCharacters;
    m_pCharacters = nullptr;
    // WithCreature is called after the import, so the popup is dismissed with the new creature and
    // not the deleted one.
    WithCreature([&](CGameSprite& cSprite) { DismissPopup(cSprite); });
}

// Writes the character under the name in the edit field, which may be typed or copied from a row,
// after CleanExportName has gone over it. On failure the method returns before the list is freed,
// so the player can try another name at once.
void CScreenCreateChar::OnExportDone(CGameSprite& cSprite) {
    CUIPanel* pPanel = m_cUIManager.GetPanel(CSCREENCREATECHAR_PANEL_EXPORT);
    CUIControlEdit* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(7));
    TK_ASSERT(pEdit != nullptr);
    const CString sName = CCharacterFiles::CleanExportName(pEdit->GetText());
    TK_ASSERT(GetSpriteId() != CGameObjectArray::INVALID_INDEX);
    CVntGame* pGame = Game();
    if (pGame == nullptr || !pGame->ExportCharacter(cSprite.m_id, sName)) {
        UpdateHelp(CSCREENCREATECHAR_PANEL_EXPORT, 4, TEXT_EXPORT_FAILED);
        return;
    }
    delete m_pCharacters;
    m_pCharacters = nullptr;
    // cSprite is used here for the last time: EndCreateChar closes the creation, and the lines
    // after it need just the name.
    DismissPopup(cSprite);
    EndCreateChar();
    PlatformLog("Character creation: exported as %s; back to the connection screen", static_cast<LPCSTR>(sName));
    SelectScreen(g_pKestraTalvik->GetScreen(KESTRA_SCREEN_CONNECTION));
}

// Returns FALSE, having done nothing, for a panel that is neither import nor export, so the caller
// can tell that the popup is not a file popup. UpdateFilePopup answers in the same way.
BOOL CScreenCreateChar::ResetFilePopup(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_IMPORT:
            ResetImportPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_EXPORT:
            ResetExportPanel(cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CScreenCreateChar::UpdateFilePopup(DWORD nPanel, CGameSprite& cSprite) {
    switch (nPanel) {
        case CSCREENCREATECHAR_PANEL_IMPORT:
            UpdateImportPanel(cSprite);
            return TRUE;
        case CSCREENCREATECHAR_PANEL_EXPORT:
            UpdateExportPanel(cSprite);
            return TRUE;
        default:
            return FALSE;
    }
}
