// The archive cache's cdv container reader on arbitrary bytes: a refusal is
// an answer; a crash, a read outside the bytes, a name that is not one plain
// file name, or an expansion of other than the stated size is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "WinFiles.h"
#include "res/TkPackedFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > 0xFFFFFFFFu) return 0;
    std::vector<SPackedEntry> aEntries;
    CString sReason;
    // Expansions are bounded so that a stated size cannot exhaust memory.
    if (!CPackedFiles::Scan(pData, static_cast<DWORD>(nSize), "DUV V1.0", CPackedFiles::PACK_STRIP_LEADING_BACKSLASHES,
                            64u * 1024u * 1024u, aEntries, sReason)) {
        return 0;
    }
    for (const SPackedEntry& cEntry : aEntries) {
        if (!IsPlainFileName(cEntry.sName, CPACKEDFILES_MAX_NAME)) abort();
        if (static_cast<size_t>(cEntry.nDataOffset) + cEntry.nCompressedSize > nSize) abort();
        std::vector<BYTE> aOut;
        if (CPackedFiles::Inflate(pData + cEntry.nDataOffset, cEntry.nCompressedSize, cEntry.nExpandedSize, aOut,
                                  sReason) &&
            aOut.size() != cEntry.nExpandedSize) {
            abort();
        }
    }
    return 0;
}
