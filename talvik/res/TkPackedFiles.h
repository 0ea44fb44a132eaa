// Packs of files, as the archive cache's "cdv" containers ("DUV V1.0") and
// the save packs ("SAV V1.0") store them (little-endian):
//   signature   8 bytes, compared without regard to case
//   entries     one after another up to the end of the pack:
//               4 bytes name length L (the name's terminating zero counted),
//               L bytes name (it ends at its first zero byte),
//               4 bytes expanded size U, 4 bytes compressed size C,
//               C bytes: the file as one zlib stream
//
// Packs arrive from other machines (saves of other players, the game state
// sent to joiners, discs), so a pack is checked whole before any of it is
// used: every record must lie inside the pack, every name must be one plain
// file name (no separators, no "..", no drive or alias prefix, not over-long)
// and no two names may be alike, and every stream must expand to exactly its
// stated size.
#pragma once

#include <vector>

#include "AfxString.h"
#include "WinTypes.h"

#define CPACKEDFILES_SIGNATURE_SIZE 8u
// The longest name an entry may carry, without its terminator.
#define CPACKEDFILES_MAX_NAME 128u

struct SPackedEntry {
    CString sName;
    DWORD nExpandedSize = 0;
    DWORD nCompressedSize = 0;
    // Where the compressed bytes start in the pack.
    DWORD nDataOffset = 0;
};

class CPackedFiles {
public:
    // Leading backslashes of a name are dropped before it is checked.
    static const DWORD PACK_STRIP_LEADING_BACKSLASHES = 0x1;

    // Walks every entry of a pack and checks it: the signature, records that
    // lie inside the bytes, plain and distinct names, and an expanded total of
    // at most nMaxExpanded bytes. FALSE with the reason for the first fault;
    // then aEntries is empty.
    static BOOL Scan(const BYTE* pData, DWORD nSize, const char* szSignature, DWORD dwFlags, ULONGLONG nMaxExpanded,
                     std::vector<SPackedEntry>& aEntries, CString& sReason);
    // Expands one zlib stream that must give exactly nExpanded bytes.
    static BOOL Inflate(const BYTE* pCompressed, DWORD nCompressed, DWORD nExpanded, std::vector<BYTE>& aOut,
                        CString& sReason);
    // Appends the signature to an empty pack.
    static void BeginPack(std::vector<BYTE>& aPack, const char* szSignature);
    // Appends one entry, compressed at the level given; FALSE when zlib fails.
    static BOOL AppendEntry(std::vector<BYTE>& aPack, const CString& sName, const BYTE* pData, DWORD nSize, int nLevel);
};
