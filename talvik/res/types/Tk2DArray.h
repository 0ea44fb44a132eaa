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

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A label to look up, with what a lookup needs of it worked out once: its
// length, its first sixteen characters folded to upper case and its hash. A
// label made from a literal in a constant costs its lookups nothing more,
// so the rules' fixed keys are made so. The text is not copied: it must
// outlive the label.
class C2DArrayLabel {
public:
    constexpr explicit C2DArrayLabel(const char* sz) : C2DArrayLabel(sz, Length(sz)) {}
    constexpr C2DArrayLabel(const char* p, size_t n)
        : m_p(p),
          m_n(n),
          m_nWord(FoldedWord(p, n)),
          m_nWord2(n > 8 ? FoldedWord(p + 8, n - 8) : 0),
          m_nHash(Hash(m_nWord, n)),
          m_bUpper(IsUpperAfterWords(p, n)) {}

    const char* GetText() const { return m_p; }
    size_t GetLength() const { return m_n; }
    // The first eight characters folded to upper case, the first in the
    // lowest byte, zero past the end.
    uint64_t GetWord() const { return m_nWord; }
    // The next eight the same way.
    uint64_t GetWord2() const { return m_nWord2; }
    uint32_t GetHash() const { return m_nHash; }
    // No character after the first sixteen changes when folded to upper case.
    bool IsUpper() const { return m_bUpper; }

    static constexpr char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

private:
    // The library's length, which the optimiser works out for a literal: a
    // counting loop left it reading the words of a short literal as though
    // they could reach past its end.
    static constexpr size_t Length(const char* sz) { return sz != nullptr ? std::char_traits<char>::length(sz) : 0; }
    static constexpr uint64_t FoldedWord(const char* p, size_t n) {
        uint64_t x = 0;
        if (!__builtin_is_constant_evaluated()) {
            // Made while the game runs: the eight at once, each byte from
            // 'a' to 'z' losing its 0x20 bit.
            if (n > 0) memcpy(&x, p, n < sizeof(x) ? n : sizeof(x));
            const uint64_t nLow7 = x & 0x7F7F7F7F7F7F7F7Full;
            const uint64_t nAtLeastA = nLow7 + 0x1F1F1F1F1F1F1F1Full;  // 0x80 where the byte is 'a' or above
            const uint64_t nAboveZ = nLow7 + 0x0505050505050505ull;    // 0x80 where it is above 'z'
            return x ^ ((nAtLeastA & ~nAboveZ & ~x & 0x8080808080808080ull) >> 2);
        }
        for (size_t i = 0; i < n && i < 8; i++) {
            x |= static_cast<uint64_t>(static_cast<unsigned char>(FoldUpper(p[i]))) << (8 * i);
        }
        return x;
    }
    static constexpr uint32_t Hash(uint64_t nWord, size_t n) {
        return static_cast<uint32_t>(
            ((nWord ^ (static_cast<uint64_t>(n) * 0xFF51AFD7ED558CCDull)) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    static constexpr bool IsUpperAfterWords(const char* p, size_t n) {
        for (size_t i = 16; i < n; i++) {
            if (FoldUpper(p[i]) != p[i]) return false;
        }
        return true;
    }

    const char* m_p;
    size_t m_n;
    uint64_t m_nWord;
    uint64_t m_nWord2;
    uint32_t m_nHash;
    bool m_bUpper;
};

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
    int FindColumn(LONG nLabel) const {
        return nLabel >= 0 && static_cast<size_t>(nLabel) < m_aNumbersX.size()
                   ? m_aNumbersX[static_cast<size_t>(nLabel)] - 1
                   : -1;
    }
    int FindRow(LONG nLabel) const {
        return nLabel >= 0 && static_cast<size_t>(nLabel) < m_aNumbersY.size()
                   ? m_aNumbersY[static_cast<size_t>(nLabel)] - 1
                   : -1;
    }
    // The same by a label worked out beforehand; one of the table's fixed
    // labels (below) answers without a search.
    int FindColumn(const C2DArrayLabel& cLabel) const {
        const int n = m_cFixedX.IndexOf(cLabel);
        return n != SFixedLabels::NOT_FIXED ? n : FindLabel(m_aNamesX, m_aSlotsX, cLabel);
    }
    int FindRow(const C2DArrayLabel& cLabel) const {
        const int n = m_cFixedY.IndexOf(cLabel);
        return n != SFixedLabels::NOT_FIXED ? n : FindLabel(m_aNamesY, m_aSlotsY, cLabel);
    }
    // Labels that the table's owner asks for again and again, kept in a
    // constant array that outlives the table: their indices are found
    // whenever the contents change, and a lookup by one of these very
    // objects reads its index instead. A later call replaces the earlier.
    void SetFixedColumns(const C2DArrayLabel* aLabels, size_t nLabels);
    void SetFixedRows(const C2DArrayLabel* aLabels, size_t nLabels);
    // The cell of column x and row y read as GetLongAt reads it, parsed once
    // when the table was; the default's number when (x, y) lies outside.
    LONG GetLongAt(int x, int y) const {
        if (x < 0 || x >= m_nSizeX || y < 0 || y >= m_nSizeY) return m_nDefaultValue;
        return m_anValues[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_nSizeX)];
    }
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
    // One place of the hashed index: the label's index plus 1 (0: a free
    // place), its hash, length and first sixteen characters, which tell
    // every label of up to sixteen characters apart without reading it.
    struct SLabelSlot {
        uint64_t nWord;
        uint64_t nWord2;
        uint32_t nHash;
        uint32_t nLength;
        int nIndex;
    };

    // The indices of an array of fixed labels, by the label objects'
    // places in the array.
    struct SFixedLabels {
        static constexpr int NOT_FIXED = -2;
        const C2DArrayLabel* pLabels = nullptr;
        size_t nLabels = 0;
        std::vector<int> aIndices;
        int IndexOf(const C2DArrayLabel& cLabel) const {
            const uintptr_t nAt = reinterpret_cast<uintptr_t>(&cLabel) - reinterpret_cast<uintptr_t>(pLabels);
            return nAt < nLabels * sizeof(C2DArrayLabel) ? aIndices[nAt / sizeof(C2DArrayLabel)] : NOT_FIXED;
        }
    };

    void Clear();
    // The first index of each label, hashed, for lookups by label.
    void Index();
    // The fixed labels' indices in the contents as they are now.
    void FindFixedLabels();
    // A probe rarely meets more than one label: it is written here so that
    // a lookup costs no call.
    static int FindLabel(const std::vector<CString>& aNames, const std::vector<SLabelSlot>& aSlots,
                         const C2DArrayLabel& cLabel) {
        if (aSlots.empty()) return -1;
        const size_t nMask = aSlots.size() - 1;
        const uint32_t nHash = cLabel.GetHash();
        const uint64_t nWord = cLabel.GetWord();
        const uint64_t nWord2 = cLabel.GetWord2();
        const size_t nLength = cLabel.GetLength();
        for (size_t nAt = nHash & nMask;; nAt = (nAt + 1) & nMask) {
            const SLabelSlot& cSlot = aSlots[nAt];
            if (cSlot.nIndex == 0) return -1;
            if (cSlot.nHash == nHash && cSlot.nWord == nWord && cSlot.nWord2 == nWord2 && cSlot.nLength == nLength &&
                (nLength <= 16 || EqualsLongLabelRest(aNames[static_cast<size_t>(cSlot.nIndex - 1)], cLabel))) {
                return cSlot.nIndex - 1;
            }
        }
    }
    // Whether a label longer than sixteen characters is the key once their
    // lengths and first sixteen characters are known to be.
    static bool EqualsLongLabelRest(const CString& sLabel, const C2DArrayLabel& cKey);
    static void HashLabels(const std::vector<CString>& aNames, std::vector<SLabelSlot>& aSlots);
    static void IndexNumbers(const std::vector<CString>& aNames, std::vector<int>& aNumbers);

    CResHandle2DA m_cResHandle;
    std::vector<CString> m_aNamesX;
    std::vector<CString> m_aNamesY;
    std::vector<CString> m_aArray;
    CString m_sDefault;
    SHORT m_nSizeX;
    SHORT m_nSizeY;
    // The hashed indexes of the first of each label.
    std::vector<SLabelSlot> m_aSlotsX;
    std::vector<SLabelSlot> m_aSlotsY;
    // By number, the index plus 1 of the first label that is that number
    // written plainly (0: none); numbers up to C2DARRAY_MAX_NUMBER_LABEL.
    std::vector<int> m_aNumbersX;
    std::vector<int> m_aNumbersY;
    // Every cell and the default read as numbers.
    std::vector<LONG> m_anValues;
    SFixedLabels m_cFixedX;
    SFixedLabels m_cFixedY;
    LONG m_nDefaultValue;
};
