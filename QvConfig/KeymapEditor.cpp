/*
 * Shows the game's key assignments in one grid per category and lets the user change, reset and
 * save them. Load fills the grids from the language data, which supplies actions, descriptions and
 * default keys, and from the key map file, which supplies the current keys. After that the grids
 * hold the working state, and nothing reaches the file until Save writes them back. A change runs
 * from ChangeKey, which opens the cell, through TypeKey, which takes one character, to
 * SetCurrentKey and the conflict check. Action names and default keys travel with each row in
 * columns of zero width.
 */
#include "KeymapEditor.h"

#include "Button.h"
#include "Form.h"
#include "Label.h"
#include "Language.h"
#include "MemIniFile.h"
#include "MessageDlg.h"
#include "PageControl.h"
#include "StringGrid.h"

#include <cctype>
#include <vector>

namespace {

// Ties one grid to the two places its rows come from. The language section and the key map section
// are separate names because several categories can share one key map section.
struct CCategory {
    const char* pszGrid;
    const char* pszSection;  // actions in the language file, and the category's name in its "Config"
    const char* pszDefaultName;
    const char* pszKeymapSection;  // where the keys live in the key map file
};

// The position in this table is also the index of the grid and of the list entry, so the order
// must stay the same for all three. The first four categories share "Keymap", so an action name
// used in two of them would read and write the same key.
const CCategory KEYMAP_CATEGORIES[CKeymapEditor::CATEGORY_COUNT] = {
    {"sgKeymapMain", "Keymap Main", "*Main", "Keymap"},
    {"sgKeymapMisc", "Keymap Miscellaneous", "*Miscellaneous", "Keymap"},
    {"sgKeymapActions", "Keymap Actions", "*Actions", "Keymap"},
    {"sgKeymapQuick", "Keymap Quick Slots", "*Quick Slots", "Keymap"},
    {"sgKeymapPriest", "Keymap Priest Spells", "*Priest Spells", "Priest Spells"},
    {"sgKeymapWizard", "Keymap Wizard Spells", "*Wizard Spells", "Wizard Spells"},
};

const int DESCRIPTION_WIDTH = 227;

std::string UpperCase(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes from 0x80 up.
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

}  // namespace

CKeymapEditor::CKeymapEditor(CForm* pForm, CTabSheet* pPage, const CLanguage& language,
                             std::function<void(const std::string&)> pfnInfo)
    : m_language(language), m_pfnInfo(std::move(pfnInfo)) {
    m_pGroupsLabel = new CLabel(pForm, pPage, "lHotkeyGroups", "*Hotkey Groups", 8, 8, 150, 18);
    m_pCategories = new CListBox(pForm, pPage, "lbHotkeyCategories", 8, 28, 150, 268);
    m_pHotkeysLabel = new CLabel(pForm, pPage, "lHotkeys", "*Hotkeys", 166, 8, 200, 18);
    for (int i = 0; i < CATEGORY_COUNT; i++) {
        m_apGrids[i] = new CStringGrid(pForm, pPage, KEYMAP_CATEGORIES[i].pszGrid, 166, 28, 426, 268);
        // The grid's hint names its key map section.
        m_apGrids[i]->SetHint(KEYMAP_CATEGORIES[i].pszKeymapSection);
        m_apGrids[i]->SetVisible(i == 0);
        // The handlers capture this, so the editor must live as long as the controls can raise
        // events.
        m_apGrids[i]->OnDblClick = [this]() { ChangeKey(); };
        m_apGrids[i]->OnKeyPress = [this](char c) { TypeKey(c); };
    }
    m_pResetAll = new CButton(pForm, pPage, "btnResetAllKeys", "*Reset all keys", 8, 304, 150, 25);
    m_pReset = new CButton(pForm, pPage, "btnResetKey", "*Reset", 436, 304, 75, 25);
    m_pChange = new CButton(pForm, pPage, "btnChangeKey", "*Change", 517, 304, 75, 25);
    m_pCategories->OnClick = [this]() { SelectCategory(m_pCategories->GetItemIndex()); };
    m_pResetAll->OnClick = [this]() { ResetAllKeys(); };
    m_pReset->OnClick = [this]() { ResetKey(); };
    m_pChange->OnClick = [this]() {
        // The click left the focus on the button; the grid needs it so that the next key press
        // arrives at TypeKey.
        GetCurrentGrid()->SetFocus();
        ChangeKey();
    };
}

const std::string& CKeymapEditor::GetFileName() const {
    // The method returns a reference, so before Load it needs an empty string that outlives the
    // call.
    static const std::string s_sNone;
    return m_pKeymap ? m_pKeymap->GetFileName() : s_sNone;
}

// Meant to be called once: the categories are appended to the list, and a second call would add
// them again and upset the match between list index and grid index.
void CKeymapEditor::Load(const std::string& sKeymapFile) {
    m_pKeymap.reset(new CIniFile(sKeymapFile));
    for (const CCategory& category : KEYMAP_CATEGORIES) {
        m_pCategories->AddItem(m_language.ConfigText(category.pszSection, category.pszDefaultName));
    }
    m_pCategories->SetItemIndex(0);
    CMemIniFile cKeys(sKeymapFile);
    for (int i = 0; i < CATEGORY_COUNT; i++) {
        LoadGrid(i, cKeys);
    }
}

// Row 0 is the header and actions start at row 1. Each language entry gives the action name as its
// key, and its value carries both the description and the default key. Entries with an empty value
// get no row.
void CKeymapEditor::LoadGrid(int nIndex, const CMemIniFile& cKeys) {
    CStringGrid* pGrid = m_apGrids[nIndex];
    const CCategory& category = KEYMAP_CATEGORIES[nIndex];
    pGrid->SetFixedRows(0);
    pGrid->SetColCount(4);
    pGrid->SetRowCount(1);
    pGrid->SetColWidth(COL_ACTION, 0);
    pGrid->SetColWidth(COL_DEFAULT, 0);
    pGrid->SetCell(COL_DESCRIPTION, 0, m_language.StringsText("Function", "*Function"));
    pGrid->SetCell(COL_KEY, 0, m_language.StringsText("Key", "*Key"));
    for (const auto& entry : m_language.ReadSection(category.pszSection)) {
        const std::string& sValue = entry.second;
        if (sValue.empty()) {
            continue;
        }
        // The count before growing is the index of the new row: with only the header present it is
        // 1.
        int nRow = pGrid->GetRowCount();
        pGrid->SetRowCount(nRow + 1);
        pGrid->SetCell(COL_DESCRIPTION, nRow, CLanguage::LongPart(sValue));
        // Raised to upper case because CheckConflict compares keys exactly; a "q" in the file
        // would otherwise not clash with a typed "Q". An action missing from the file gets an
        // empty key.
        pGrid->SetCell(COL_KEY, nRow, UpperCase(cKeys.ReadString(category.pszKeymapSection, entry.first, "")));
        pGrid->SetCell(COL_ACTION, nRow, entry.first);
        pGrid->SetCell(COL_DEFAULT, nRow, CLanguage::ShortPart(sValue));
    }
    SortGrid(pGrid);
    pGrid->SetFixedRows(1);
    pGrid->SetColWidth(COL_DESCRIPTION, DESCRIPTION_WIDTH);
    pGrid->SetColWidth(COL_KEY, pGrid->GetClientWidth() - DESCRIPTION_WIDTH - 2);
    // With only the header left, -1 means no selection, and ChangeKey and ResetKey then do
    // nothing.
    pGrid->SetRow(pGrid->GetRowCount() > 1 ? 1 : -1);
}

// Selection by minimum, taking the last row into the picked row's place, so
// that rows equal in description and key end in the same order every time.
void CKeymapEditor::SortGrid(CStringGrid* pGrid) {
    typedef std::vector<std::string> CRow;
    std::vector<CRow> lRows;
    for (int nRow = 1; nRow < pGrid->GetRowCount(); nRow++) {
        CRow row;
        for (int nCol = 0; nCol < 4; nCol++) {
            // All four columns move together, so the hidden action name and default stay with
            // their description.
            row.push_back(pGrid->GetCell(nCol, nRow));
        }
        lRows.push_back(row);
    }
    std::vector<CRow> lSorted;
    while (!lRows.empty()) {
        size_t nPick = 0;
        for (size_t i = 1; i < lRows.size(); i++) {
            int nCompare = lRows[i][COL_DESCRIPTION].compare(lRows[nPick][COL_DESCRIPTION]);
            if (nCompare < 0 || (nCompare == 0 && lRows[i][COL_KEY].compare(lRows[nPick][COL_KEY]) < 0)) {
                nPick = i;
            }
        }
        lSorted.push_back(lRows[nPick]);
        // For C, A, B the first pick is A and B takes its slot, leaving C, B; the next picks are B
        // and C. When the pick is the last row this copies it onto itself before it is dropped.
        lRows[nPick] = lRows.back();
        lRows.pop_back();
    }
    pGrid->SetRowCount(1 + static_cast<int>(lSorted.size()));
    for (size_t i = 0; i < lSorted.size(); i++) {
        for (int nCol = 0; nCol < 4; nCol++) {
            pGrid->SetCell(nCol, static_cast<int>(i) + 1, lSorted[i][static_cast<size_t>(nCol)]);
        }
    }
}

bool CKeymapEditor::Save() {
    // Nothing was loaded, so there is nothing to write, and that counts as success.
    if (!m_pKeymap) {
        return true;
    }
    for (int i = 0; i < CATEGORY_COUNT; i++) {
        CStringGrid* pGrid = m_apGrids[i];
        for (int nRow = 1; nRow < pGrid->GetRowCount(); nRow++) {
            // A row without a key is written as a single space instead of an empty value.
            std::string sKey = pGrid->GetCell(COL_KEY, nRow);
            if (!m_pKeymap->WriteString(KEYMAP_CATEGORIES[i].pszKeymapSection, pGrid->GetCell(COL_ACTION, nRow),
                                        sKey.empty() ? " " : sKey)) {
                return false;
            }
        }
    }
    return true;
}

void CKeymapEditor::SelectCategory(int nIndex) {
    // Also catches -1, the index of a list with no selection.
    if (nIndex < 0 || nIndex >= CATEGORY_COUNT) {
        return;
    }
    // Editing ends on the old grid before the switch, because TypeKey looks only at the current
    // one and would leave the hidden grid in edit mode.
    GetCurrentGrid()->SetEditing(false);
    GetCurrentGrid()->SetVisible(false);
    m_nCurrent = nIndex;
    GetCurrentGrid()->SetVisible(true);
}

void CKeymapEditor::ChangeKey() {
    CStringGrid* pGrid = GetCurrentGrid();
    if (pGrid->GetRow() >= 1) {
        pGrid->SetEditing(true);
    }
}

void CKeymapEditor::TypeKey(char c) {
    CStringGrid* pGrid = GetCurrentGrid();
    if (!pGrid->IsEditing()) {
        return;
    }
    // Ends whatever character came, so one ChangeKey accepts exactly one key press.
    pGrid->SetEditing(false);
    // A letter becomes the key; anything else leaves the action without one.
    if (isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
        SetCurrentKey(std::string(1, static_cast<char>(toupper(static_cast<unsigned char>(c)))));
    } else {
        pGrid->SetCell(COL_KEY, pGrid->GetRow(), "");
    }
}

void CKeymapEditor::ResetKey() {
    CStringGrid* pGrid = GetCurrentGrid();
    if (pGrid->GetRow() >= 1) {
        // Goes through SetCurrentKey, so a default that another action has taken in the meantime
        // is removed from that action.
        SetCurrentKey(pGrid->GetCell(COL_DEFAULT, pGrid->GetRow()));
    }
}

void CKeymapEditor::ResetAllKeys() {
    if (MessageDlg(m_language.Message("msgHotkeyReset"), MESSAGE_DLG_CONFIRMATION, MESSAGE_DLG_YES_NO) !=
        MODAL_RESULT_YES) {
        return;
    }
    // Covers the hidden categories as well. The defaults are copied straight into the cells
    // without the conflict check, so no messages appear and no row loses its key to another.
    for (CStringGrid* pGrid : m_apGrids) {
        for (int nRow = 1; nRow < pGrid->GetRowCount(); nRow++) {
            pGrid->SetCell(COL_KEY, nRow, pGrid->GetCell(COL_DEFAULT, nRow));
        }
    }
}

void CKeymapEditor::SetCurrentKey(const std::string& sKey) {
    CStringGrid* pGrid = GetCurrentGrid();
    pGrid->SetCell(COL_KEY, pGrid->GetRow(), sKey);
    CheckConflict(sKey);
}

// Keeps a letter from serving two actions, across all categories. If Q is given to a spell while a
// main action holds it, the main action loses its key and the user is told which one it was. The
// search stops at the first match.
void CKeymapEditor::CheckConflict(const std::string& sKey) {
    if (sKey.empty()) {
        return;
    }
    CStringGrid* pCurrent = GetCurrentGrid();
    for (CStringGrid* pGrid : m_apGrids) {
        for (int nRow = 1; nRow < pGrid->GetRowCount(); nRow++) {
            // The current row already holds the new key and would match itself, so it is passed
            // over.
            if ((pGrid == pCurrent && nRow == pCurrent->GetRow()) || pGrid->GetCell(COL_KEY, nRow) != sKey) {
                continue;
            }
            m_pfnInfo(
                CLanguage::FormatOne(m_language.Message("msgHotkeyChanged"), pGrid->GetCell(COL_DESCRIPTION, nRow)));
            pGrid->SetCell(COL_KEY, nRow, "");
            return;
        }
    }
}
