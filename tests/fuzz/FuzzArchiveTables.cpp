// The archive table reader on arbitrary bytes taken as a whole archive: a
// refusal is an answer; a crash, a read outside the bytes, or a located
// resource that lies outside them is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "res/TkDuvf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize > 0xFFFFFFFFu) return 0;
    CDuvfTables cTables;
    CString sReason;
    if (!cTables.ParseArchive(pData, static_cast<DWORD>(nSize), sReason)) return 0;
    // Every file entry, the first and last tile of every tileset, and names
    // just past them.
    auto check = [&](DWORD nID) {
        ULONGLONG nOffset = 0;
        DWORD nLength = 0;
        if (cTables.Locate(nID, nOffset, nLength) && nOffset + nLength > nSize) abort();
        cTables.GetTileCount(nID);
    };
    for (DWORD i = 0; i <= cTables.m_nFiles && i < 0x4000; i++) check(i);
    for (DWORD n = 1; n <= cTables.m_nTilesets + 1 && n < 0x40; n++) {
        DWORD nTiles = cTables.GetTileCount(n << 14);
        check(n << 14);
        if (nTiles > 0) check((n << 14) | ((nTiles - 1) & 0x3FFF));
        check((n << 14) | (nTiles & 0x3FFF));
    }
    return 0;
}
