// The key file reader on arbitrary bytes: a refusal is an answer, a crash or
// a read outside the bytes is a fault.
#include <cstddef>
#include <cstdint>

#include "WinDebug.h"
#include "res/TkKeyTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > CKEYTABLE_MAX_FILE_SIZE) return 0;
    CKeyTable cTable;
    if (!cTable.ReadKeyFile("fuzz.key", pData, static_cast<DWORD>(nSize))) return 0;
    // What a valid table answers must stay inside what was read.
    for (DWORD i = 0; i < cTable.m_nArchiveEntries; i++) {
        CString sName;
        cTable.GetArchiveName(i, sName);
        cTable.GetArchiveFileSize(i);
        cTable.GetArchiveLocation(i);
    }
    for (int i = 0; i < cTable.m_nTableSize; i++) {
        CResRef cName;
        WORD nType = 0;
        if (cTable.GetKeyByIndex(i, cName, nType) && cName.IsValid()) cTable.GetResID(cName, nType);
    }
    return 0;
}
