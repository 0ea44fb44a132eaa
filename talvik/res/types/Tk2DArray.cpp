/*
 * Turns the text of a table resource into rows and columns of strings and answers look-ups by
 * label, position or value. Load copies the text out of the resource and hands it to ParseText,
 * which clears the table, fills labels and cells, and ends with Index, where the look-up tables
 * and the integer form of each cell are built. Look-ups read only these copies, so they need no
 * demand on the resource. Fixed labels may be set before or after loading, since their positions
 * are found again at every change.
 */
#include "res/types/Tk2DArray.h"

#include <cstdint>
#include <cstring>

#include "WinDebug.h"
#include "base/TkTextSpan.h"

namespace {

// The white space that trimming removes.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A part of the text being parsed, as [begin, end).
struct SSpan {
    const char* pBegin;
    const char* pEnd;

    bool IsEmpty() const { return pBegin >= pEnd; }
    void Trim() {
        while (pBegin < pEnd && IsSpace(*pBegin)) pBegin++;
        while (pEnd > pBegin && IsSpace(pEnd[-1])) pEnd--;
    }
    const char* Find(char c) const {
        const void* p = memchr(pBegin, c, static_cast<size_t>(pEnd - pBegin));
        return static_cast<const char*>(p);
    }
    CAITextSpan ToText() const { return CAITextSpan(pBegin, static_cast<int>(pEnd - pBegin)); }
    // The text before the first c, and this span becomes the text after it;
    // without a c, all of it, and this span becomes empty.
    SSpan TakeUntil(char c) {
        const CAITextSpan cText = ToText();
        const CAITextSpan cHead = LeftOfChar(cText, c);
        const CAITextSpan cTail = RightOfChar(cText, c);
        // An empty tail may lie outside the text: the span then ends where the text does.
        pBegin = cTail.IsEmpty() ? pEnd : cTail.GetText();
        return {cHead.GetText(), cHead.GetText() + cHead.GetLength()};
    }
    CString ToString() const { return CString(pBegin, static_cast<int>(pEnd - pBegin)); }
    CString ToUpper() const {
        CString s = ToString();
        s.MakeUpper();
        return s;
    }
};

// Tokens of a trimmed line: the text before the first blank, then the rest
// trimmed again.
template <class TVisit>
void ForEachToken(SSpan cRest, TVisit visit) {
    cRest.Trim();
    while (!cRest.IsEmpty()) {
        // Trimming after each cut swallows runs of blanks, so "A   B" gives two tokens and no
        // empty one. The span is taken by value, which lets ParseText walk the same label line
        // twice.
        SSpan cToken = cRest.TakeUntil(' ');
        cRest.Trim();
        if (!visit(cToken)) return;
    }
}

// The label getters return references, so the empty answer must be an object that outlives the
// call.
const CString& EmptyString() {
    static const CString s_sEmpty;
    return s_sEmpty;
}

}  // namespace

C2DArray::C2DArray() : m_nSizeX(0), m_nSizeY(0), m_nDefaultValue(0) {}

// The holder's destructor withdraws the request and gives the object back.
C2DArray::~C2DArray() {}

void C2DArray::Clear() {
    m_aNamesX.clear();
    m_aNamesY.clear();
    m_aArray.clear();
    m_aSlotsX.clear();
    m_aSlotsY.clear();
    m_aNumbersX.clear();
    m_aNumbersY.clear();
    m_anValues.clear();
    m_nDefaultValue = 0;
    m_sDefault.Empty();
    m_nSizeX = 0;
    m_nSizeY = 0;
    // Run against the emptied label lists, so that no position from the previous table stays
    // cached.
    FindFixedLabels();
}

void C2DArray::SetFixedColumns(const C2DArrayLabel* aLabels, size_t nLabels) {
    // Only the pointer is kept: the caller's array must live as long as it is set here, because
    // FindFixedLabels reads it again after every parse.
    m_cFixedX.pLabels = aLabels;
    m_cFixedX.nLabels = aLabels != nullptr ? nLabels : 0;
    FindFixedLabels();
}

void C2DArray::SetFixedRows(const C2DArrayLabel* aLabels, size_t nLabels) {
    m_cFixedY.pLabels = aLabels;
    m_cFixedY.nLabels = aLabels != nullptr ? nLabels : 0;
    FindFixedLabels();
}

// aIndices[i] is the position of pLabels[i]. The search goes through the slot tables, so those
// must match the name lists before this runs.
void C2DArray::FindFixedLabels() {
    m_cFixedX.aIndices.resize(m_cFixedX.nLabels);
    for (size_t i = 0; i < m_cFixedX.nLabels; i++) {
        m_cFixedX.aIndices[i] = FindLabel(m_aNamesX, m_aSlotsX, m_cFixedX.pLabels[i]);
    }
    m_cFixedY.aIndices.resize(m_cFixedY.nLabels);
    for (size_t i = 0; i < m_cFixedY.nLabels; i++) {
        m_cFixedY.aIndices[i] = FindLabel(m_aNamesY, m_aSlotsY, m_cFixedY.pLabels[i]);
    }
}

void C2DArray::Load(const CResRef& cName) {
    m_cResHandle.SetResRef(cName, TRUE, TRUE);
    CResText* pRes = m_cResHandle.GetRes();
    // Without a bound object the table keeps its earlier contents, as ParseText is what clears it.
    if (pRes == nullptr) return;
    pRes->Demand();
    // The text is copied while the demand holds the bytes; the parse then works on the copy, after
    // the release.
    CString sText = pRes->GetText();
    pRes->Release();
    ParseText(sText);
}

// The first line is skipped, the second is the default value, the third holds the column labels,
// and each later line is a row. If the lines after the first are "0", "A B" and "R1 5 6", the
// default is "0", the columns are A and B, and row R1 holds "5" and "6".
void C2DArray::ParseText(const CString& sSource) {
    Clear();
    std::string sText(static_cast<LPCSTR>(sSource), static_cast<size_t>(sSource.GetLength()));
    // Tokens are split at blanks only, so tabs have to become blanks first.
    for (char& c : sText) {
        if (c == '\t') c = ' ';
    }
    SSpan cText = {sText.data(), sText.data() + sText.size()};
    // A text of a single line has no table in it and leaves everything cleared.
    if (cText.Find('\n') == nullptr) return;
    cText.TakeUntil('\n');
    SSpan cDefault = cText.TakeUntil('\n');
    cDefault.Trim();
    m_sDefault = cDefault.ToString();
    SSpan cLabels = cText.TakeUntil('\n');
    SSpan cRows = cText;

    // Both counts are taken before any room is set aside and stop at one past C2DARRAY_MAX_LABELS,
    // which is enough to refuse the table and bounds the product below.
    size_t nColumns = 0;
    ForEachToken(cLabels, [&](const SSpan&) { return ++nColumns <= C2DARRAY_MAX_LABELS; });
    size_t nRows = 0;
    for (SSpan cScan = cRows; !cScan.IsEmpty() && nRows <= C2DARRAY_MAX_LABELS; cScan.TakeUntil('\n')) nRows++;
    if (nColumns > C2DARRAY_MAX_LABELS || nRows > C2DARRAY_MAX_LABELS || nColumns * nRows > C2DARRAY_MAX_CELLS) {
        PlatformLogOnce("%s: a text table of %zu columns and %zu rows is larger than a table may be; refused",
                        static_cast<LPCSTR>(m_cResHandle.GetResRef().GetResRefString()), nColumns, nRows);
        // The default was stored before the size check; emptying it leaves a refused table just as
        // Clear left it.
        m_sDefault.Empty();
        return;
    }
    m_aNamesX.reserve(nColumns);
    ForEachToken(cLabels, [&](const SSpan& cToken) {
        m_aNamesX.push_back(cToken.ToUpper());
        return true;
    });
    m_aNamesY.resize(nRows);
    // Cells lie row by row: with 3 columns, column 1 of row 2 is at 1 + 2 * 3 = 7. A row with
    // fewer tokens than columns leaves its remaining cells as empty strings, not as the default.
    m_aArray.resize(nColumns * nRows);
    for (size_t y = 0; y < nRows; y++) {
        SSpan cCells = cRows.TakeUntil('\n');
        // The label ends at the first blank, so a line that begins with a blank has an empty label
        // and its first word is already a cell.
        SSpan cLabel = cCells.TakeUntil(' ');
        m_aNamesY[y] = cLabel.ToUpper();
        size_t x = 0;
        ForEachToken(cCells, [&](const SSpan& cToken) {
            // Tokens beyond the last column are dropped; storing them would run into the next row.
            if (x >= nColumns) return false;
            m_aArray[x + y * nColumns] = cToken.ToString();
            x++;
            return true;
        });
    }
    m_nSizeX = static_cast<SHORT>(nColumns);
    m_nSizeY = static_cast<SHORT>(nRows);
    Index();
}

// Keys are mostly written in upper case already, and their rest is then
// compared whole.
bool C2DArray::EqualsLongLabelRest(const CString& sLabel, const C2DArrayLabel& cKey) {
    // Only characters from 16 on are compared. The caller must have matched the first 16 and the
    // length already, and a key shorter than 16 would make nKey - 16 wrap around.
    const size_t nKey = cKey.GetLength();
    const char* pLabel = sLabel;
    const char* pKey = cKey.GetText();
    if (cKey.IsUpper()) return memcmp(pLabel + 16, pKey + 16, nKey - 16) == 0;
    for (size_t i = 16; i < nKey; i++) {
        if (pLabel[i] != C2DArrayLabel::FoldUpper(pKey[i])) return false;
    }
    return true;
}

// An open-addressed table of label indexes plus 1 (0: a free place), at
// least twice as many places as labels, so that a probe ends soon. Of equal
// labels the first is the one entered.
void C2DArray::HashLabels(const std::vector<CString>& aNames, std::vector<SLabelSlot>& aSlots) {
    // The size stays a power of two so that the mask can replace a division: 4 labels get 8
    // places, 5 get 16. At least half the places stay free, so the probe below must end.
    size_t nSlots = 8;
    while (nSlots < 2 * aNames.size()) nSlots *= 2;
    aSlots.assign(aNames.empty() ? 0 : nSlots, SLabelSlot{0, 0, 0, 0, 0});
    if (aNames.empty()) return;
    const size_t nMask = nSlots - 1;
    for (size_t i = 0; i < aNames.size(); i++) {
        const CString& sName = aNames[i];
        const C2DArrayLabel cLabel(sName, static_cast<size_t>(sName.GetLength()));
        // Searching the partly built table is what keeps the first of equal labels.
        if (FindLabel(aNames, aSlots, cLabel) >= 0) continue;
        size_t nAt = cLabel.GetHash() & nMask;
        while (aSlots[nAt].nIndex != 0) nAt = (nAt + 1) & nMask;
        aSlots[nAt] = {cLabel.GetWord(), cLabel.GetWord2(), cLabel.GetHash(), static_cast<uint32_t>(cLabel.GetLength()),
                       static_cast<int>(i) + 1};
    }
}

// Lets a number label be found by direct indexing: aNumbers[n] is the label's position plus 1, or
// 0 for none. If the cap admits 10, the labels "10", "2", "10" give aNumbers[10] = 1 and
// aNumbers[2] = 2, and the second "10" is ignored. "007" is skipped.
void C2DArray::IndexNumbers(const std::vector<CString>& aNames, std::vector<int>& aNumbers) {
    aNumbers.clear();
    for (size_t i = 0; i < aNames.size(); i++) {
        const CString& sName = aNames[i];
        const int nLength = sName.GetLength();
        // Plainly: digits only, no leading zero but in "0" itself.
        if (nLength == 0 || nLength > 4 || (nLength > 1 && sName[0] == '0')) continue;
        int nNumber = 0;
        for (int n = 0; n < nLength && nNumber >= 0; n++) {
            const char c = sName[n];
            nNumber = c >= '0' && c <= '9' ? nNumber * 10 + (c - '0') : -1;
        }
        // The cap bounds how far one label can make the vector grow; -1 marks a label with a
        // character that is no digit.
        if (nNumber < 0 || nNumber > C2DARRAY_MAX_NUMBER_LABEL) continue;
        if (static_cast<size_t>(nNumber) >= aNumbers.size()) aNumbers.resize(static_cast<size_t>(nNumber) + 1, 0);
        if (aNumbers[static_cast<size_t>(nNumber)] == 0)
            aNumbers[static_cast<size_t>(nNumber)] = static_cast<int>(i) + 1;
    }
}

// Must run again after any change to labels or cells: m_anValues[i] is the integer of m_aArray[i].
// The fixed labels come last because they are searched in the new slot tables.
void C2DArray::Index() {
    HashLabels(m_aNamesX, m_aSlotsX);
    HashLabels(m_aNamesY, m_aSlotsY);
    IndexNumbers(m_aNamesX, m_aNumbersX);
    IndexNumbers(m_aNamesY, m_aNumbersY);
    m_anValues.resize(m_aArray.size());
    for (size_t i = 0; i < m_aArray.size(); i++) m_anValues[i] = ParseLong(m_aArray[i]);
    m_nDefaultValue = ParseLong(m_sDefault);
    FindFixedLabels();
}

int C2DArray::FindColumn(LPCSTR szLabel) const {
    return szLabel != nullptr ? FindColumn(C2DArrayLabel(szLabel, strlen(szLabel))) : -1;
}

int C2DArray::FindRow(LPCSTR szLabel) const {
    return szLabel != nullptr ? FindRow(C2DArrayLabel(szLabel, strlen(szLabel))) : -1;
}

// A null or unknown label gives the default. The reference points into the table and does not
// outlast the next parse.
const CString& C2DArray::GetAt(LPCSTR szColumn, LPCSTR szRow) const {
    const int x = FindColumn(szColumn);
    if (x < 0) return m_sDefault;
    const int y = FindRow(szRow);
    if (y < 0) return m_sDefault;
    return m_aArray[static_cast<size_t>(x) + static_cast<size_t>(y) * m_nSizeX];
}

const CString& C2DArray::GetAt(int x, int y) const {
    if (x < 0 || x >= m_nSizeX || y < 0 || y >= m_nSizeY) return m_sDefault;
    return m_aArray[static_cast<size_t>(x) + static_cast<size_t>(y) * m_nSizeX];
}

// Outside the table the answer is an empty string, not the default value, which stands for cells
// only.
const CString& C2DArray::GetColumnLabel(int x) const { return x >= 0 && x < m_nSizeX ? m_aNamesX[x] : EmptyString(); }

const CString& C2DArray::GetRowLabel(int y) const { return y >= 0 && y < m_nSizeY ? m_aNamesY[y] : EmptyString(); }

// Reads optional white space, a sign and digits, and stops at the first other character: "12abc"
// gives 12, "abc" and "" give 0. Further digits are passed over once the value exceeds 0x80000000,
// so "3000000000" ends as 2147483647, while "-2147483648" is still exact. The text must not be
// null.
LONG C2DArray::ParseLong(LPCSTR szText) {
    const char* p = szText;
    while (IsSpace(*p)) p++;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    long long nValue = 0;
    while (*p >= '0' && *p <= '9') {
        // Beyond the 32-bit range the value stays at its end.
        if (nValue <= 0x80000000LL) nValue = nValue * 10 + (*p - '0');
        p++;
    }
    if (bNegative) nValue = -nValue;
    if (nValue > 0x7FFFFFFFLL) nValue = 0x7FFFFFFFLL;
    if (nValue < -0x80000000LL) nValue = -0x80000000LL;
    return static_cast<LONG>(nValue);
}

LONG C2DArray::GetLongAt(const POINT& cPoint) const { return GetLongAt(cPoint.x, cPoint.y); }

// Searches column by column, each from the top row down, and stops at the first match. A
// coordinate of -1 marks a label: column label 2 gives (2, -1), row label 3 gives (-1, 3). Row
// labels are compared during the first column's pass only, so each is looked at once.
BOOL C2DArray::Find(const CString& sValue, POINT& cPoint, BOOL bLabels) const {
    CString sFind = sValue;
    sFind.MakeUpper();
    BOOL bSearchLabels = bLabels == 1;
    for (int x = 0; x < m_nSizeX; x++) {
        if (bSearchLabels && m_aNamesX[x].Compare(sFind) == 0) {
            cPoint.x = x;
            cPoint.y = -1;
            return TRUE;
        }
        for (int y = 0; y < m_nSizeY; y++) {
            if (bSearchLabels && x == 0 && m_aNamesY[y].Compare(sFind) == 0) {
                cPoint.x = -1;
                cPoint.y = y;
                return TRUE;
            }
            if (m_aArray[static_cast<size_t>(x) + static_cast<size_t>(y) * m_nSizeX].Compare(sFind) == 0) {
                cPoint.x = x;
                cPoint.y = y;
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL C2DArray::FindLabels(const CString& sValue, CString& sColumn, CString& sRow, BOOL bLabels) const {
    POINT cPoint = {0, 0};
    if (!Find(sValue, cPoint, bLabels)) return FALSE;
    // A match on a label has no cell, so the other name comes back empty. Without a match both
    // strings stay untouched.
    sColumn = cPoint.x >= 0 ? m_aNamesX[cPoint.x] : CString();
    sRow = cPoint.y >= 0 ? m_aNamesY[cPoint.y] : CString();
    return TRUE;
}

// TRUE means that a demand was counted, not that the bytes arrived; each TRUE needs one Release.
BOOL C2DArray::Demand() {
    CResText* pRes = m_cResHandle.GetRes();
    if (m_cResHandle.GetResRef().IsEmpty() || pRes == nullptr) return FALSE;
    pRes->Demand();
    return TRUE;
}

BOOL C2DArray::Release() {
    CResText* pRes = m_cResHandle.GetRes();
    if (pRes == nullptr) return FALSE;
    pRes->Release();
    return TRUE;
}
