// Talk files of arbitrary bytes: every entry the file can hold fetched with
// tokens, as a file of its own, and the token substitution on the bytes as
// text.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "AfxFile.h"
#include "FuzzLoaded.h"
#include "strings/TkTlkTable.h"

static const std::string& TalkPath() {
    static const std::string s_sPath = "/tmp/qvfuzz_tlk_" + std::to_string(std::random_device{}()) + ".tlk";
    // The file goes when the run ends.
    static const bool s_bCleanUp = [] {
        std::atexit([] { std::remove(s_sPath.c_str()); });
        return true;
    }();
    (void)s_bCleanUp;
    return s_sPath;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > FUZZ_MAX_INPUT) return 0;
    std::string sText(reinterpret_cast<const char*>(pData), nSize);
    CTlkTable::SubstituteTokens(sText, [](const std::string& sName) { return sName.size() < 4 ? sName : "<X>"; });

    FILE* pFile = fopen(TalkPath().c_str(), "wb");
    if (pFile == nullptr) return 0;
    fwrite(pData, 1, nSize, pFile);
    fclose(pFile);
    CTlkTable cTable;
    cTable.SetToken("CHARNAME", "<CHARNAME>");
    if (cTable.AddFile(TalkPath().c_str(), 0, 0, TRUE)) {
        DWORD nEntries = nSize > 18 ? static_cast<DWORD>((nSize - 18) / 26 + 2) : 2;
        for (DWORD i = 0; i < nEntries && i < 2048; i++) {
            STR_RES cRes;
            cTable.Fetch(i, cRes);
        }
        cTable.SetShowReferences(TRUE);
        STR_RES cRes;
        cTable.Fetch(0, cRes);
        cTable.GetSound(1, cRes);
    }
    return 0;
}
