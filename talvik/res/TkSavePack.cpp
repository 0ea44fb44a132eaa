#include "res/TkSavePack.h"

#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <new>

#include "base/TkUtil.h"

static BOOL StartsWithNoCase(const CString& sText, const char* szPrefix) {
    int nLength = static_cast<int>(strlen(szPrefix));
    return sText.GetLength() >= nLength && sText.Left(nLength).CompareNoCase(szPrefix) == 0;
}

BOOL CSavePack::IsLooseFile(const CString& sFile, const CString& sPackName) {
    if (!sPackName.IsEmpty() && sFile.CompareNoCase(sPackName) == 0) return TRUE;
    if (StartsWithNoCase(sFile, "QUORVEL.GA")) return TRUE;
    if (sFile.GetLength() >= 3 && sFile.Right(3).CompareNoCase("BMP") == 0) return TRUE;
    if (StartsWithNoCase(sFile, "WORLDMAP.WMP")) return TRUE;
    if (StartsWithNoCase(sFile, "EXPMAP.WMP")) return TRUE;
    return FALSE;
}

CString CSavePack::PackNameFromSaveName(const CString& sSaveName) {
    CString sName = sSaveName;
    if (sName.GetLength() > 0 && sName[sName.GetLength() - 1] == '\\') sName = sName.Left(sName.GetLength() - 1);
    sName = sName.Mid(sName.ReverseFind('\\') + 1);
    int nDigits = 0;
    while (nDigits < sName.GetLength() && sName[nDigits] >= '0' && sName[nDigits] <= '9') nDigits++;
    if (nDigits > 0 && nDigits < sName.GetLength() && sName[nDigits] == '-') sName = sName.Mid(nDigits + 1);
    return sName + ".SAV";
}

// An entry's stream expanded as packs have always been read: into room for its
// stated size, at least CSAVEPACK_MIN_ROOM bytes, and once more into twice
// that room when the stream gives more; the file is what the stream gives,
// whatever size was stated. The room never exceeds what the stream could
// give, so a stated size cannot set memory aside, nor what the pack may still
// expand to.
static BOOL InflateEntry(const BYTE* pCompressed, DWORD nCompressed, DWORD nStated, ULONGLONG nLeft,
                         std::vector<BYTE>& aOut, CString& sReason) {
    aOut.clear();
    const ULONGLONG nMost = std::min<ULONGLONG>(static_cast<ULONGLONG>(nCompressed) * 1032u + 1024u, nLeft);
    ULONGLONG nRoom = std::max<ULONGLONG>(nStated, CSAVEPACK_MIN_ROOM);
    for (int nTry = 0; nTry < 2; nTry++, nRoom *= 2) {
        const BOOL bCapped = nRoom > nMost;
        const size_t nSize = static_cast<size_t>(std::min(nRoom, nMost));
        try {
            aOut.resize(nSize);
        } catch (const std::bad_alloc&) {
            sReason.Format("no memory for %llu expanded bytes", static_cast<unsigned long long>(nSize));
            aOut.clear();
            return FALSE;
        }
        unsigned long nProduced = static_cast<unsigned long>(nSize);
        const int nResult = LockedUncompress(aOut.data(), &nProduced, pCompressed, nCompressed);
        if (nResult == Z_OK) {
            aOut.resize(nProduced);
            return TRUE;
        }
        // Past the room the stream could fill there is no more to try.
        if (nResult != Z_BUF_ERROR || bCapped) break;
    }
    aOut.clear();
    if (nMost == nLeft) {
        sReason.Format("its stream is damaged or the files would expand to more than %llu bytes",
                       static_cast<unsigned long long>(CSAVEPACK_MAX_EXPANDED));
    } else {
        sReason.Format("its stream is damaged or expands to more than twice the room for the %u bytes stated", nStated);
    }
    return FALSE;
}

BOOL CSavePack::Read(const BYTE* pData, DWORD nSize, const CString& sPackName, std::vector<SSaveFile>& aFiles,
                     CString& sReason) {
    aFiles.clear();
    std::vector<SPackedEntry> aEntries;
    // The stated sizes bound nothing here: the bytes the streams give do.
    if (!CPackedFiles::Scan(pData, nSize, CSAVEPACK_SIGNATURE, 0, ~0ull, aEntries, sReason)) {
        return FALSE;
    }
    for (const SPackedEntry& cEntry : aEntries) {
        // Packing never takes these, so a pack that carries one would replace
        // a file beside it, or the pack being read.
        if (IsLooseFile(cEntry.sName, CSAVEPACK_NAME) || IsLooseFile(cEntry.sName, sPackName)) {
            sReason.Format("it carries \"%s\", a file that is kept out of packs", static_cast<LPCSTR>(cEntry.sName));
            return FALSE;
        }
    }
    std::vector<SSaveFile> aRead(aEntries.size());
    ULONGLONG nExpanded = 0;
    for (size_t i = 0; i < aEntries.size(); i++) {
        const SPackedEntry& cEntry = aEntries[i];
        CString sEntryReason;
        if (!InflateEntry(pData + cEntry.nDataOffset, cEntry.nCompressedSize, cEntry.nExpandedSize,
                          CSAVEPACK_MAX_EXPANDED - nExpanded, aRead[i].aData, sEntryReason)) {
            sReason.Format("entry %s: %s", static_cast<LPCSTR>(cEntry.sName), static_cast<LPCSTR>(sEntryReason));
            return FALSE;
        }
        nExpanded += aRead[i].aData.size();
        aRead[i].sName = cEntry.sName;
    }
    aFiles.swap(aRead);
    return TRUE;
}

BOOL CSavePack::Write(const std::vector<SSaveFile>& aFiles, std::vector<BYTE>& aPack) {
    aPack.clear();
    CPackedFiles::BeginPack(aPack, CSAVEPACK_SIGNATURE);
    for (const SSaveFile& cFile : aFiles) {
        if (!CPackedFiles::AppendEntry(aPack, cFile.sName, cFile.aData.data(), static_cast<DWORD>(cFile.aData.size()),
                                       1)) {
            aPack.clear();
            return FALSE;
        }
    }
    return TRUE;
}
