// INI documents on arbitrary bytes, and every key looked up again.
#include "FuzzIniEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    FuzzEachIniEntry(pData, nSize, [](CMemINI& cIni, CMemINISection& cSection, CMemINIEntry& cEntry) {
        cIni.GetEntry(cSection.m_sName, cEntry.m_sKey);
    });
    return 0;
}
