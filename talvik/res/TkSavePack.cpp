#include "res/TkSavePack.h"

#include <cstring>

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

BOOL CSavePack::Read(const BYTE* pData, DWORD nSize, const CString& sPackName, std::vector<SSaveFile>& aFiles,
                     CString& sReason) {
    aFiles.clear();
    std::vector<SPackedEntry> aEntries;
    if (!CPackedFiles::Scan(pData, nSize, CSAVEPACK_SIGNATURE, 0, CSAVEPACK_MAX_EXPANDED, aEntries, sReason)) {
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
    for (size_t i = 0; i < aEntries.size(); i++) {
        const SPackedEntry& cEntry = aEntries[i];
        CString sEntryReason;
        if (!CPackedFiles::Inflate(pData + cEntry.nDataOffset, cEntry.nCompressedSize, cEntry.nExpandedSize,
                                   aRead[i].aData, sEntryReason)) {
            sReason.Format("entry %s: %s", static_cast<LPCSTR>(cEntry.sName), static_cast<LPCSTR>(sEntryReason));
            return FALSE;
        }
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
