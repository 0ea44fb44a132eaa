// Text tables and the scrambled form on arbitrary text: the table parsed
// (scrambled or not), and every label and cell looked up and searched.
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
