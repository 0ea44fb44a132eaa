// The resource manager's save folders: packing a save folder into its pack
// before it is copied into a save slot, and unpacking it after a save was
// copied out. Both work on a folder path or an alias path.
#include <cstring>
#include <new>

#include "AfxFile.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "res/TkDimm.h"
#include "res/TkSavePack.h"

static CString WithSeparator(const CString& sPath) {
    int n = sPath.GetLength();
    return (n > 0 && (sPath[n - 1] == '\\' || sPath[n - 1] == '/')) ? sPath : sPath + "\\";
}

// The plain files of a folder (no folders, not "." or ".."); FALSE when the
// folder holds no entry at all.
static BOOL ListFiles(const CString& sFolder, std::vector<CString>& aFiles) {
    aFiles.clear();
    WIN32_FIND_DATAA cData;
    HANDLE hFind = FindFirstFileA(sFolder + "*.*", &cData);
    if (hFind == INVALID_HANDLE_VALUE) return FALSE;
    BOOL bAny = FALSE;
    do {
        if (strcmp(cData.cFileName, ".") == 0 || strcmp(cData.cFileName, "..") == 0) continue;
        bAny = TRUE;
        if ((cData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) aFiles.push_back(cData.cFileName);
    } while (FindNextFileA(hFind, &cData));
    FindClose(hFind);
    return bAny;
}

static BOOL ReadWhole(const CString& sPath, DWORD nLimit, std::vector<BYTE>& aData) {
    CFile cFile;
    if (!cFile.Open(sPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    BOOL bRead = FALSE;
    try {
        ULONGLONG nLength = cFile.GetLength();
        if (nLength <= nLimit) {
            aData.resize(static_cast<size_t>(nLength));
            UINT nRead = aData.empty() ? 0 : cFile.Read(aData.data(), static_cast<UINT>(nLength));
            bRead = nRead == nLength;
        }
    } catch (CFileException* pError) {
        pError->Delete();
    } catch (const std::bad_alloc&) {
    }
    cFile.Abort();
    return bRead;
}

static BOOL WriteWhole(const CString& sPath, const std::vector<BYTE>& aData) {
    CFile cFile;
    if (!cFile.Open(sPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
    try {
        if (!aData.empty()) cFile.Write(aData.data(), static_cast<UINT>(aData.size()));
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cFile.Abort();
        return FALSE;
    }
    return TRUE;
}

// Packs the files of sSource that are not kept loose, in the order given,
// into the save pack of sTarget (both resolved, with their separators).
static BOOL PackFiles(const CString& sSource, const std::vector<CString>& aNames, const CString& sTarget) {
    std::vector<SSaveFile> aFiles;
    for (const CString& sName : aNames) {
        if (CSavePack::IsLooseFile(sName, CSAVEPACK_NAME)) continue;
        SSaveFile cFile;
        cFile.sName = sName;
        if (!ReadWhole(sSource + sName, CSAVEPACK_MAX_PACK_SIZE, cFile.aData)) {
            PlatformLog("Save folder %s: %s cannot be read; not packed", static_cast<LPCSTR>(sSource),
                        static_cast<LPCSTR>(sName));
            return FALSE;
        }
        aFiles.push_back(std::move(cFile));
    }
    std::vector<BYTE> aPack;
    CString sPack = sTarget + CSAVEPACK_NAME;
    if (!CSavePack::Write(aFiles, aPack) || aPack.size() > CSAVEPACK_MAX_PACK_SIZE || !WriteWhole(sPack, aPack)) {
        PlatformLog("Save folder %s cannot be packed", static_cast<LPCSTR>(sSource));
        DeleteFileA(sPack);
        return FALSE;
    }
    return TRUE;
}

BOOL CDimm::PackSaveFolder(const CString& sFolder) {
    CString sResolved = WithSeparator(ResolveAlias(sFolder));
    std::vector<CString> aNames;
    if (!ListFiles(sResolved, aNames)) return FALSE;
    if (!PackFiles(sResolved, aNames, sResolved)) return FALSE;
    for (const CString& sName : aNames) {
        if (!CSavePack::IsLooseFile(sName, CSAVEPACK_NAME)) DeleteFileA(sResolved + sName);
    }
    return TRUE;
}

BOOL CDimm::UnpackSaveFolder(const CString& sFolder, const CString& sSaveName) {
    CString sPackName = CSavePack::PackNameFromSaveName(sSaveName);
    // The name comes from a folder name that may have come from elsewhere; it
    // is only used when it names a file inside the folder.
    if (!IsPlainFileName(sPackName, MAX_PATH)) {
        PlatformLog("Save name \"%s\" gives no plain pack name; only %s is looked for", static_cast<LPCSTR>(sSaveName),
                    CSAVEPACK_NAME);
        sPackName = CSAVEPACK_NAME;
    }
    CString sResolved = WithSeparator(ResolveAlias(sFolder));
    std::vector<CString> aNames;
    if (!ListFiles(sResolved, aNames)) return FALSE;

    std::vector<BYTE> aPack;
    BOOL bHavePack = ReadWhole(sResolved + sPackName, CSAVEPACK_MAX_PACK_SIZE, aPack) ||
                     ReadWhole(sResolved + CSAVEPACK_NAME, CSAVEPACK_MAX_PACK_SIZE, aPack);
    std::vector<SSaveFile> aFiles;
    BOOL bResult = TRUE;
    if (bHavePack) {
        CString sReason;
        if (!CSavePack::Read(aPack.data(), static_cast<DWORD>(aPack.size()), sPackName, aFiles, sReason)) {
            PlatformLog("Save pack in %s: %s; refused, nothing unpacked", static_cast<LPCSTR>(sResolved),
                        static_cast<LPCSTR>(sReason));
            DeleteFileA(sResolved + sPackName);
            DeleteFileA(sResolved + CSAVEPACK_NAME);
            return FALSE;
        }
    }
    // Stale files of another game go; the loose files and the pack stay.
    for (const CString& sName : aNames) {
        if (sName.CompareNoCase(sPackName) == 0 || CSavePack::IsLooseFile(sName, CSAVEPACK_NAME)) continue;
        DeleteFileA(sResolved + sName);
    }
    if (!bHavePack) return sPackName == "default.SAV";
    for (const SSaveFile& cFile : aFiles) {
        if (!WriteWhole(sResolved + cFile.sName, cFile.aData)) {
            PlatformLog("Save folder %s: %s cannot be written", static_cast<LPCSTR>(sResolved),
                        static_cast<LPCSTR>(cFile.sName));
            bResult = FALSE;
            break;
        }
    }
    DeleteFileA(sResolved + sPackName);
    DeleteFileA(sResolved + CSAVEPACK_NAME);
    return bResult;
}
