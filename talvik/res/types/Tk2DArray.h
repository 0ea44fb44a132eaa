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
#include <vector>

#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"
#include "res/types/TkResText.h"

// A table larger than this is refused: the counts are 16-bit and every cell
// costs memory whether the text fills it or not.
#define C2DARRAY_MAX_LABELS 32767
#define C2DARRAY_MAX_CELLS (1024 * 1024)
// Labels that are numbers up to this are found by number directly.
#define C2DARRAY_MAX_NUMBER_LABEL 4095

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

    // Labels are compared without regard to case; nothing is copied, so a
    // lookup costs a few comparisons.
    const CString& GetAt(LPCSTR szColumn, LPCSTR szRow) const;
    // The index of a label, -1 when the table has none.
    int FindColumn(LPCSTR szLabel) const;
    int FindRow(LPCSTR szLabel) const;
    // The index of the label that is the number written plainly ("12" for
    // 12), as FindColumn of that text finds it, without making the text.
    int FindColumn(LONG nLabel) const;
    int FindRow(LONG nLabel) const;
    // The cell of column x and row y read as GetLongAt reads it, parsed once
    // when the table was; the default's number when (x, y) lies outside.
    LONG GetLongAt(int x, int y) const;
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
    // The first index of each label, hashed, for lookups by label.
    void Index();
    static int FindLabel(const std::vector<CString>& aNames, const std::vector<int>& aSlots, const char* pKey,
                         size_t nKey);
    static void IndexNumbers(const std::vector<CString>& aNames, std::vector<int>& aNumbers);

    CResHandle2DA m_cResHandle;
    std::vector<CString> m_aNamesX;
    std::vector<CString> m_aNamesY;
    std::vector<CString> m_aArray;
    CString m_sDefault;
    SHORT m_nSizeX;
    SHORT m_nSizeY;
    // The hashed indexes of the first of each label.
    std::vector<int> m_aSlotsX;
    std::vector<int> m_aSlotsY;
    // By number, the index plus 1 of the first label that is that number
    // written plainly (0: none); numbers up to C2DARRAY_MAX_NUMBER_LABEL.
    std::vector<int> m_aNumbersX;
    std::vector<int> m_aNumbersY;
    // Every cell and the default read as numbers.
    std::vector<LONG> m_anValues;
    LONG m_nDefaultValue;
};
