// The save pack reader on arbitrary bytes: a refusal is an answer; a crash,
// a read outside the bytes, or a file it would write under a name that is
// not one plain file name, or that packing keeps loose, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "WinFiles.h"
#include "res/TkSavePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > CSAVEPACK_MAX_PACK_SIZE) return 0;
    std::vector<SSaveFile> aFiles;
    CString sReason;
    if (!CSavePack::Read(pData, static_cast<DWORD>(nSize), "Name.SAV", aFiles, sReason)) return 0;
    for (const SSaveFile& cFile : aFiles) {
        if (!IsPlainFileName(cFile.sName, CPACKEDFILES_MAX_NAME)) abort();
        if (CSavePack::IsLooseFile(cFile.sName, CSAVEPACK_NAME) || CSavePack::IsLooseFile(cFile.sName, "Name.SAV")) {
            abort();
        }
    }
    return 0;
}
