// Text tables and the scrambled form on arbitrary text: the table parsed
// (scrambled or not), and every label and cell looked up and searched. A
// label is found where it is, or where an equal one comes first, whatever
// its case.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzLoaded.h"
#include "res/types/Tk2DArray.h"
#include "res/types/TkScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    std::vector<BYTE> aText(pData, pData + nSize);
    LONG nLength = static_cast<LONG>(nSize);
    DescrambleText(aText.data(), nLength);
    C2DArray cTable;
    cTable.ParseText(CString(reinterpret_cast<const char*>(aText.data()), nLength));
    for (int x = -1; x <= cTable.GetColumnCount() && x < 64; x++) {
        for (int y = -1; y <= cTable.GetRowCount() && y < 64; y++) {
            POINT cPoint = {x, y};
            cTable.GetLongAt(cPoint);
            cTable.GetAt(cTable.GetColumnLabel(x), cTable.GetRowLabel(y));
        }
    }
    for (int x = 0; x < cTable.GetColumnCount() && x < 256; x++) {
        CString sLabel = cTable.GetColumnLabel(x);
        // A label with a zero byte in it is no text to look up.
        if (strlen(sLabel) != static_cast<size_t>(sLabel.GetLength())) continue;
        const int nFound = cTable.FindColumn(sLabel);
        if (nFound < 0 || nFound > x || cTable.GetColumnLabel(nFound) != sLabel) abort();
        sLabel.MakeLower();
        if (cTable.FindColumn(C2DArrayLabel(sLabel, static_cast<size_t>(sLabel.GetLength()))) != nFound) abort();
    }
    for (int y = 0; y < cTable.GetRowCount() && y < 256; y++) {
        const CString& sLabel = cTable.GetRowLabel(y);
        if (strlen(sLabel) != static_cast<size_t>(sLabel.GetLength())) continue;
        const int nFound = cTable.FindRow(sLabel);
        if (nFound < 0 || nFound > y || cTable.GetRowLabel(nFound) != sLabel) abort();
    }
    POINT cFound = {0, 0};
    if (cTable.GetColumnCount() * cTable.GetRowCount() < 4096) {
        cTable.Find(cTable.GetAt(cTable.GetColumnCount() - 1, cTable.GetRowCount() - 1), cFound, TRUE);
        cTable.Find("0", cFound, FALSE);
    }
    std::vector<BYTE> aRoom(pData, pData + nSize);
    aRoom.resize(nSize + 2);
    nLength = static_cast<LONG>(nSize);
    ScrambleText(aRoom.data(), nLength);
    return 0;
}
