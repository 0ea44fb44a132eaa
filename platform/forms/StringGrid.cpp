/*
 * Shows a table and a list box through one FLTK table widget that stores no texts itself. The
 * widget fetches each cell from its owner through callbacks while drawing, and hands double clicks
 * and typed characters back the same way. The owners keep the texts, and after a change of size
 * they run Refresh to give the widget its new shape. Two numberings meet here: the owner counts
 * hidden columns and the heading row, the widget counts only shown columns and the rows below the
 * heading.
 */
#include "StringGrid.h"

#include "Form.h"

#include <FL/Fl.H>
#include <FL/Fl_Table_Row.H>
#include <FL/fl_draw.H>

// Draws what its owner holds and reports clicks, double clicks and keys.
class CGridWidget : public Fl_Table_Row {
public:
    typedef std::function<std::string(int nCol, int nRow)> CCellText;

    CGridWidget(int w, int h) : Fl_Table_Row(0, 0, w, h) {
        end();
        type(SELECT_SINGLE);
        row_height_all(16);
        col_header_height(18);
        when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
    }

    CCellText m_cellText;
    std::function<std::string(int nCol)> m_headingText;
    std::function<void()> m_onDblClick;
    std::function<void(char)> m_onKey;
    // The edited cell in the widget's own numbering; -1 matches no cell.
    int m_nEditCol = -1;
    int m_nEditRow = -1;

    int handle(int nEvent) override {
        if (nEvent == FL_PUSH && Fl::event_clicks() > 0 && m_onDblClick) {
            // The table handles the press first, so its own selection work is done before the
            // owner's double click handler runs.
            int nResult = Fl_Table_Row::handle(nEvent);
            m_onDblClick();
            return nResult;
        }
        // Only keys that carry text go to the owner. Others, and those with Ctrl or Alt held, stay
        // with the table, as do all keys when no handler is set, which is the case for the list
        // box.
        if (nEvent == FL_KEYBOARD && m_onKey && Fl::event_length() > 0 && !(Fl::event_state() & (FL_CTRL | FL_ALT))) {
            m_onKey(Fl::event_text()[0]);
            return 1;
        }
        return Fl_Table_Row::handle(nEvent);
    }

protected:
    void draw_cell(TableContext context, int nRow, int nCol, int x, int y, int w, int h) override {
        switch (context) {
            case CONTEXT_STARTPAGE:
                fl_font(FL_HELVETICA, 11);
                return;
            case CONTEXT_COL_HEADER:
                fl_push_clip(x, y, w, h);
                fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
                fl_color(FL_FOREGROUND_COLOR);
                // The temporary string lives until fl_draw returns, so its c_str() stays valid for
                // the call.
                fl_draw(m_headingText ? m_headingText(nCol).c_str() : "", x + 3, y, w - 6, h, FL_ALIGN_LEFT, nullptr,
                        0);
                fl_pop_clip();
                return;
            case CONTEXT_CELL: {
                fl_push_clip(x, y, w, h);
                // The edited cell is drawn white with a dark inner frame even though its row is
                // selected, which sets it apart from the rest of the row.
                bool bEdit = nRow == m_nEditRow && nCol == m_nEditCol;
                Fl_Color background = bEdit ? FL_WHITE : row_selected(nRow) ? selection_color() : FL_WHITE;
                fl_color(background);
                fl_rectf(x, y, w, h);
                fl_color(bEdit || !row_selected(nRow) ? FL_FOREGROUND_COLOR : FL_WHITE);
                fl_draw(m_cellText ? m_cellText(nCol, nRow).c_str() : "", x + 3, y, w - 6, h, FL_ALIGN_LEFT, nullptr,
                        0);
                fl_color(FL_LIGHT2);
                fl_rect(x, y, w, h);
                if (bEdit) {
                    fl_color(FL_FOREGROUND_COLOR);
                    fl_rect(x + 1, y + 1, w - 2, h - 2);
                }
                fl_pop_clip();
                return;
            }
            default:
                return;
        }
    }
};

namespace {

// Creates the widget and then restores the current FLTK group, so that the new table does not
// adopt widgets made after it.
CGridWidget* MakeGridWidget(int w, int h) {
    Fl_Group* pCurrent = Fl_Group::current();
    CGridWidget* pGrid = new CGridWidget(w, h);
    Fl_Group::current(pCurrent);
    return pGrid;
}

}  // namespace

CStringGrid::CStringGrid(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth,
                         int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight),
      m_pGrid(MakeGridWidget(nWidth, nHeight)),
      m_lColWidths(1, 64) {
    m_pGrid->m_cellText = [this](int nCol, int nRow) {
        // Only the shown columns reach the widget.
        int nShown = -1;
        for (int i = 0; i < m_nColCount; i++) {
            // nShown advances only on columns wider than 0. With widths 64, 0, 50 the widget's
            // column 1 is reached at i = 2, so the text comes from column 2.
            if (m_lColWidths[static_cast<size_t>(i)] > 0 && ++nShown == nCol) {
                return m_pForm->DisplayText(GetCell(i, nRow + m_nFixedRows));
            }
        }
        return std::string();
    };
    m_pGrid->m_headingText = [this](int nCol) {
        // The heading is the owner's row 0: widget row -1 plus one fixed row gives 0.
        return m_nFixedRows > 0 ? m_pGrid->m_cellText(nCol, -1) : std::string();
    };
    m_pGrid->m_onDblClick = [this]() { DblClick(); };
    m_pGrid->m_onKey = [this](char c) { PressKey(c); };
    Attach(m_pGrid);
    Refresh();
}

void CStringGrid::SetColCount(int nCount) {
    m_nColCount = nCount < 1 ? 1 : nCount;
    m_lColWidths.resize(static_cast<size_t>(m_nColCount), 64);
    // Every row holds exactly m_nColCount texts; GetCell and SetCell check only against that count
    // before indexing. Reducing the count discards the texts of the removed columns.
    for (std::vector<std::string>& row : m_lRows) {
        row.resize(static_cast<size_t>(m_nColCount));
    }
    Refresh();
}

void CStringGrid::SetRowCount(int nCount) {
    m_lRows.resize(static_cast<size_t>(nCount < 0 ? 0 : nCount),
                   std::vector<std::string>(static_cast<size_t>(m_nColCount)));
    // A selection past the new end moves to the last row: with row 5 selected, shrinking to 3 rows
    // gives 2, and shrinking to none gives -1.
    if (m_nRow >= GetRowCount()) {
        m_nRow = GetRowCount() - 1;
    }
    Refresh();
}

void CStringGrid::SetFixedRows(int nCount) {
    // At most one heading row is supported, because the widget has a single column header.
    m_nFixedRows = nCount < 0 ? 0 : nCount > 1 ? 1 : nCount;
    Refresh();
}

void CStringGrid::SetColWidth(int nCol, int nWidth) {
    if (nCol >= 0 && nCol < m_nColCount) {
        m_lColWidths[static_cast<size_t>(nCol)] = nWidth < 0 ? 0 : nWidth;
        Refresh();
    }
}

int CStringGrid::GetColWidth(int nCol) const {
    return nCol >= 0 && nCol < m_nColCount ? m_lColWidths[static_cast<size_t>(nCol)] : 0;
}

int CStringGrid::GetClientWidth() const { return GetWidth() - 4 - Fl::scrollbar_size(); }

std::string CStringGrid::GetCell(int nCol, int nRow) const {
    if (nCol < 0 || nCol >= m_nColCount || nRow < 0 || nRow >= GetRowCount()) {
        return std::string();
    }
    return m_lRows[static_cast<size_t>(nRow)][static_cast<size_t>(nCol)];
}

void CStringGrid::SetCell(int nCol, int nRow, const std::string& sText) {
    if (nCol < 0 || nCol >= m_nColCount || nRow < 0) {
        return;
    }
    // Writing below the last row adds rows: setting row 9 of a 3-row grid makes it 10 rows.
    // Columns never grow this way; a column out of range is ignored.
    if (nRow >= GetRowCount()) {
        SetRowCount(nRow + 1);
    }
    m_lRows[static_cast<size_t>(nRow)][static_cast<size_t>(nCol)] = sText;
    m_pGrid->redraw();
}

void CStringGrid::SetRow(int nRow) {
    // The heading row and rows outside the grid clear the selection. With a heading, row 1 is the
    // first that can be selected and is row 0 in the widget.
    m_nRow = nRow >= m_nFixedRows && nRow < GetRowCount() ? nRow : -1;
    m_pGrid->select_all_rows(0);
    if (m_nRow >= 0) {
        m_pGrid->select_row(m_nRow - m_nFixedRows, 1);
    }
    m_pGrid->redraw();
}

void CStringGrid::SetEditing(bool bEditing) {
    m_bEditing = bEditing;
    // The cell being edited is the selected row's last shown column.
    int nShown = 0;
    for (int w : m_lColWidths) {
        nShown += w > 0 ? 1 : 0;
    }
    // The cell is worked out from the selection and the column widths at this moment. With a
    // heading, row 3 selected and widths 64, 0, 50, it is widget row 2, column 1.
    m_pGrid->m_nEditRow = bEditing && m_nRow >= 0 ? m_nRow - m_nFixedRows : -1;
    m_pGrid->m_nEditCol = bEditing ? nShown - 1 : -1;
    m_pGrid->redraw();
}

void CStringGrid::DblClick() {
    if (IsEnabled() && OnDblClick) {
        OnDblClick();
    }
}

void CStringGrid::PressKey(char c) {
    if (IsEnabled() && OnKeyPress) {
        OnKeyPress(c);
    }
}

// The widget has already marked the row, so only the owner's number is updated, with the heading
// added back. Clicks on the header or outside the cells change nothing.
void CStringGrid::WidgetChanged() {
    int nRow = m_pGrid->callback_row();
    if (m_pGrid->callback_context() == Fl_Table::CONTEXT_CELL && nRow >= 0) {
        m_nRow = nRow + m_nFixedRows;
    }
}

void CStringGrid::Refresh() {
    int nShown = 0;
    for (int i = 0; i < m_nColCount; i++) {
        if (m_lColWidths[static_cast<size_t>(i)] > 0) {
            nShown++;
        }
    }
    m_pGrid->cols(nShown);
    int nCol = 0;
    for (int i = 0; i < m_nColCount; i++) {
        if (m_lColWidths[static_cast<size_t>(i)] > 0) {
            m_pGrid->col_width(nCol++, m_lColWidths[static_cast<size_t>(i)]);
        }
    }
    // A heading without any rows would give -1, hence the clamp to 0 below.
    int nRows = GetRowCount() - m_nFixedRows;
    m_pGrid->rows(nRows < 0 ? 0 : nRows);
    // Set again after rows(), so that newly added rows get the same height as the others.
    m_pGrid->row_height_all(16);
    m_pGrid->col_header(m_nFixedRows > 0 ? 1 : 0);
    m_pGrid->redraw();
}

CListBox::CListBox(CForm* pForm, CControl* pParent, const char* pszName, int nLeft, int nTop, int nWidth, int nHeight)
    : CControl(pForm, pParent, pszName, CONTROL_KIND_OTHER, nLeft, nTop, nWidth, nHeight),
      m_pList(MakeGridWidget(nWidth, nHeight)) {
    m_pList->m_cellText = [this](int, int nRow) {
        return nRow >= 0 && nRow < static_cast<int>(m_lItems.size())
                   ? m_pForm->DisplayText(m_lItems[static_cast<size_t>(nRow)])
                   : std::string();
    };
    m_pList->col_width(0, nWidth - 4);
    Attach(m_pList);
    Refresh();
}

void CListBox::AddItem(const std::string& sItem) {
    m_lItems.push_back(sItem);
    Refresh();
}

// An index outside the list clears the selection. OnClick is not run here; ClickItem does that.
void CListBox::SetItemIndex(int nIndex) {
    m_nItemIndex = nIndex >= 0 && nIndex < static_cast<int>(m_lItems.size()) ? nIndex : -1;
    m_pList->select_all_rows(0);
    if (m_nItemIndex >= 0) {
        m_pList->select_row(m_nItemIndex, 1);
    }
    m_pList->redraw();
}

void CListBox::ClickItem(int nIndex) {
    if (!IsEnabled()) {
        return;
    }
    SetItemIndex(nIndex);
    if (OnClick) {
        OnClick();
    }
}

void CListBox::WidgetChanged() {
    int nRow = m_pList->callback_row();
    // The widget is set to call back on changes as well as on release. Accepting only the release
    // keeps one click from being reported more than once.
    if (m_pList->callback_context() == Fl_Table::CONTEXT_CELL && nRow >= 0 && Fl::event() == FL_RELEASE) {
        ClickItem(nRow);
    }
}

void CListBox::Refresh() {
    m_pList->cols(1);
    m_pList->col_width(0, GetWidth() - 4 - Fl::scrollbar_size());
    m_pList->rows(static_cast<int>(m_lItems.size()));
    m_pList->row_height_all(16);
    m_pList->redraw();
}
