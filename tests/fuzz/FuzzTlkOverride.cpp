// Override pairs of arbitrary bytes: the input's first 16-bit word tells
// where the header file ends and the text file begins. Every entry is
// fetched, one removed and a text added, walking the damaged chains and free
// list.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "FuzzLoaded.h"
#include "strings/TkTlkTable.h"

static void Write(const std::string& sPath, const uint8_t* pData, size_t nSize) {
    FILE* pFile = fopen(sPath.c_str(), "wb");
    if (pFile == nullptr) return;
    if (nSize != 0) fwrite(pData, 1, nSize, pFile);
    fclose(pFile);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 2 || nSize > FUZZ_MAX_INPUT) return 0;
    size_t nSplit = std::min<size_t>(nSize - 2, static_cast<size_t>(pData[0] | (pData[1] << 8)));
    static const std::string s_sStem = "/tmp/qvfuzz_override_" + std::to_string(std::random_device{}());
    // The pair goes when the run ends.
    static const bool s_bCleanUp = [] {
        std::atexit([] {
            std::remove((s_sStem + ".toh").c_str());
            std::remove((s_sStem + ".tot").c_str());
        });
        return true;
    }();
    (void)s_bCleanUp;
    Write(s_sStem + ".toh", pData + 2, nSplit);
    Write(s_sStem + ".tot", pData + 2 + nSplit, nSize - 2 - nSplit);
    CTlkFileOverride cPair;
    cPair.Open((s_sStem + ".toh").c_str(), (s_sStem + ".tot").c_str());
    DWORD nSlots = cPair.m_cHeader.GetSlotCount();
    DWORD nFirst = 0;
    for (DWORD i = 0; i < nSlots; i++) {
        CTlkOverrideEntry* pEntry = cPair.m_cHeader.Find(i);
        if (pEntry != nullptr && nFirst == 0) nFirst = i;
    }
    STR_RES cRes;
    for (DWORD i = 0; i < 64; i++) cPair.Fetch(i, cRes);
    cPair.Remove(nFirst);
    cRes.szText = "a fresh text that is long enough to want a second block or not";
    cPair.AddNewString(cRes);
    cPair.Save();
    return 0;
}
