// A text table (type 1012, "2DA"): the rule numbers of the game, looked up by
// column and row label or by column and row index. Tables are embedded by
// value in their owners and loaded once by name.
//
// Text form (lines end in a line feed, usually after a carriage return;
// tabs count as blanks): line 1 is ignored; line 2 is the default value,
// trimmed; line 3 the column labels; each further line a row: its label,
// then its cells, separated by runs of blanks. Labels are upper-cased;
// cells are kept as written. A missing cell is an empty text; a label or
// index that is not there answers the default value.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "res/types/TkResText.h"

// A table larger than this is refused: the counts are 16-bit and every cell
// costs memory whether the text fills it or not.
#define C2DARRAY_MAX_LABELS 32767
#define C2DARRAY_MAX_CELLS (1024 * 1024)

class C2DArray {
public:
    C2DArray();
    ~C2DArray();
    C2DArray(const C2DArray&) = delete;
    C2DArray& operator=(const C2DArray&) = delete;

    // Binds the table resource (one background request, kept while bound)
    // and parses its text. A name the key table does not hold leaves the
    // contents as they were.
    void Load(const CResRef& cName);
    // Replaces the contents with those of a text.
    void ParseText(const CString& sText);

    const CString& GetAt(const CString& sColumn, const CString& sRow) const;
    // The cell read as a decimal integer; the default read so when (x, y)
    // lies outside the table.
    LONG GetLongAt(const POINT& cPoint) const;
    // Searches columns in order, each column's label first (with bLabels 1),
    // then the row labels while in column 0 (with bLabels 1), then its cells.
    // (x, -1) is a column label, (-1, y) a row label. FALSE leaves cPoint.
    BOOL Find(const CString& sValue, POINT& cPoint, BOOL bLabels) const;
    BOOL FindLabels(const CString& sValue, CString& sColumn, CString& sRow, BOOL bLabels) const;
    CString GetDefaultValue() const { return m_sDefault; }

    // Demand and release of the bound text resource.
    BOOL Demand();
    BOOL Release();

    SHORT GetColumnCount() const { return m_nSizeX; }
    SHORT GetRowCount() const { return m_nSizeY; }
    const CString& GetColumnLabel(int x) const;
    const CString& GetRowLabel(int y) const;
    const CResRef& GetResRef() const { return m_cResHandle.GetResRef(); }
    // A cell by index; the default when outside.
    const CString& GetAt(int x, int y) const;

    // Converts as the table reads numbers: leading white space, an optional
    // sign, digits up to the first other character; 0 without digits.
    static LONG ParseLong(LPCSTR szText);

private:
    void Clear();
    // The first index of each label, for lookups by label.
    void Index();

    CResHandle2DA m_cResHandle;
    std::vector<CString> m_aNamesX;
    std::vector<CString> m_aNamesY;
    std::vector<CString> m_aArray;
    CString m_sDefault;
    SHORT m_nSizeX;
    SHORT m_nSizeY;
    std::unordered_map<std::string, int> m_mapX;
    std::unordered_map<std::string, int> m_mapY;
};
