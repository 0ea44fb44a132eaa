// A table of texts with an optional heading row. Columns of width 0 keep
// their texts but are not shown. The user selects whole rows; between a
// double click and the next key the grid is in editing mode, in which typed
// characters go to the key handler.
#pragma once

#include "Control.h"

#include <functional>
#include <vector>

class CGridWidget;

class CStringGrid : public CControl {
public:
    CStringGrid(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);

    int GetColCount() const { return m_nColCount; }
    void SetColCount(int nCount);
    int GetRowCount() const { return static_cast<int>(m_lRows.size()); }
    void SetRowCount(int nCount);
    int GetFixedRows() const { return m_nFixedRows; }
    void SetFixedRows(int nCount);
    void SetColWidth(int nCol, int nWidth);
    int GetColWidth(int nCol) const;
    // Width of the area inside the frame and the scroll bar.
    int GetClientWidth() const;

    // Empty outside the grid.
    std::string GetCell(int nCol, int nRow) const;
    void SetCell(int nCol, int nRow, const std::string& sText);

    // The selected row, counting the heading row; -1 when none.
    int GetRow() const { return m_nRow; }
    void SetRow(int nRow);

    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool bEditing);

    // A double click and a typed character as the user makes them.
    void DblClick();
    void PressKey(char c);

    CNotifyEvent OnDblClick;
    std::function<void(char)> OnKeyPress;

    void WidgetChanged() override;

private:
    void Refresh();

    CGridWidget* m_pGrid;
    int m_nColCount = 1;
    int m_nFixedRows = 0;
    std::vector<int> m_lColWidths;
    std::vector<std::vector<std::string>> m_lRows;
    int m_nRow = -1;
    bool m_bEditing = false;
};

// A list of texts of which one can be selected.
class CListBox : public CControl {
public:
    CListBox(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight);

    void AddItem(const std::string& sItem);
    const std::vector<std::string>& GetItems() const { return m_lItems; }
    int GetItemIndex() const { return m_nItemIndex; }
    void SetItemIndex(int nIndex);
    // A click on an entry as the user makes it.
    void ClickItem(int nIndex);
    CNotifyEvent OnClick;

    void WidgetChanged() override;

private:
    void Refresh();

    CGridWidget* m_pList;
    std::vector<std::string> m_lItems;
    int m_nItemIndex = -1;
};
