// The Keyboard page: six grids of game actions, one per category, each action
// with one letter key. The actions, their descriptions and default keys come
// from the language file; the keys from and to "keymap.ini". A letter belongs
// to one action at most, across all categories.
#pragma once

#include "IniFile.h"

#include <functional>
#include <memory>
#include <string>

class CButton;
class CForm;
class CLabel;
class CLanguage;
class CMemIniFile;
class CListBox;
class CStringGrid;
class CTabSheet;

class CKeymapEditor {
public:
    static const int CATEGORY_COUNT = 6;
    // Columns of a grid row; the last two are kept but not shown.
    enum { COL_DESCRIPTION, COL_KEY, COL_ACTION, COL_DEFAULT };

    // Makes the page's controls; pfnInfo shows a text in the form's info box.
    CKeymapEditor(CForm* pForm, CTabSheet* pPage, const CLanguage& language,
                  std::function<void(const std::string&)> pfnInfo);

    // Reads the categories and actions from the language file and the keys
    // from the key map file.
    void Load(const std::string& sKeymapFile);
    // Writes every listed action's key (a single blank for none) to its
    // section; FALSE at the first failed write.
    bool Save();

    // The user's actions on the page.
    void SelectCategory(int nIndex);
    void ChangeKey();
    void TypeKey(char c);
    void ResetKey();
    void ResetAllKeys();

    CStringGrid* GetGrid(int nIndex) const { return m_apGrids[nIndex]; }
    CStringGrid* GetCurrentGrid() const { return m_apGrids[m_nCurrent]; }
    int GetCurrentIndex() const { return m_nCurrent; }
    CListBox* GetCategoryList() const { return m_pCategories; }
    const std::string& GetFileName() const;

private:
    // The keys come from the key map file as read once for all the grids.
    void LoadGrid(int nIndex, const CMemIniFile& cKeys);
    void SortGrid(CStringGrid* pGrid);
    // Takes key sKey away from the first other action holding it.
    void CheckConflict(const std::string& sKey);
    void SetCurrentKey(const std::string& sKey);

    const CLanguage& m_language;
    std::function<void(const std::string&)> m_pfnInfo;
    std::unique_ptr<CIniFile> m_pKeymap;
    CLabel* m_pGroupsLabel;
    CListBox* m_pCategories;
    CLabel* m_pHotkeysLabel;
    CStringGrid* m_apGrids[CATEGORY_COUNT];
    CButton* m_pResetAll;
    CButton* m_pReset;
    CButton* m_pChange;
    int m_nCurrent = 0;
};
