// An INI document parsed from the fuzzer's bytes, walked entry by entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzLoaded.h"
#include "res/types/TkMemINI.h"

// Parses the bytes (none past FUZZ_MAX_INPUT) and hands fnEntry the document,
// each section and each of its entries, in the order they stand.
template <class FEntry>
void FuzzEachIniEntry(const uint8_t* pData, size_t nSize, FEntry fnEntry) {
    if (nSize > FUZZ_MAX_INPUT) return;
    CMemINI cIni;
    cIni.ParseBytes(pData, static_cast<DWORD>(nSize));
    POSITION pos = cIni.GetHeadPosition();
    while (pos != nullptr) {
        CMemINISection* pSection = static_cast<CMemINISection*>(cIni.GetNext(pos));
        POSITION posEntry = pSection->GetHeadPosition();
        while (posEntry != nullptr) {
            CMemINIEntry* pEntry = static_cast<CMemINIEntry*>(pSection->GetNext(posEntry));
            fnEntry(cIni, *pSection, *pEntry);
        }
    }
}
