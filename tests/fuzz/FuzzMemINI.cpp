// INI documents on arbitrary bytes, and every key looked up again.
#include "FuzzLoaded.h"
#include "res/types/TkMemINI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    CMemINI cIni;
    cIni.ParseBytes(pData, static_cast<DWORD>(nSize));
    POSITION pos = cIni.GetHeadPosition();
    while (pos != nullptr) {
        CMemINISection* pSection = static_cast<CMemINISection*>(cIni.GetNext(pos));
        POSITION posEntry = pSection->GetHeadPosition();
        while (posEntry != nullptr) {
            CMemINIEntry* pEntry = static_cast<CMemINIEntry*>(pSection->GetNext(posEntry));
            cIni.GetEntry(pSection->m_sName, pEntry->m_sKey);
        }
    }
    return 0;
}
