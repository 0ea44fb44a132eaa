// The resource manager's search folders and folder utilities. Paths may begin
// with a folder alias; one that does not resolve is used as it is. Nothing
// here changes the process's working folder: paths are resolved against the
// base folder by the platform layer.
#include <new>
#include <string>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinFilesReplace.h"
#include "WinThread.h"
#include "base/TkAssert.h"
#include "res/TkDimm.h"

// Keeps the ordered list of search folders, whose positions are built into resource IDs, and
// writes, copies, deletes and loads files by path. Folder names go through ResolveAlias and gain a
// trailing separator before they are stored, and are compared by their path on disk. FolderLock
// guards the list and also the writing of a file. Writing a resource finds or adds its folder,
// writes the file under a temporary name, renames it, and then gives the resource an ID made from
// the folder's index. Loading from a file goes the other way and detaches the object from its ID.
static BOOL EndsWithSeparator(const CString& sPath) {
    int n = sPath.GetLength();
    return n > 0 && (sPath[n - 1] == '\\' || sPath[n - 1] == '/');
}

static CString WithSeparator(const CString& sPath) { return EndsWithSeparator(sPath) ? sPath : sPath + "\\"; }

// Two spellings of one folder (by alias and by path, other case, other
// separators) are the same folder: the same path on disk. The folder looked
// for is resolved once, not once for each folder of the list it is compared
// with.
static BOOL SameFolder(const CString& sListed, const std::string& sOnDisk) { return ResolvePath(sListed) == sOnDisk; }

// Before g_pTalvik is set there are no aliases to ask, so the path comes back unchanged.
CString CDimm::ResolveAlias(const CString& sPath) {
    CString sResolved;
    if (g_pTalvik != nullptr && g_pTalvik->m_lAliases.ResolveFileName(sPath, sResolved)) return sResolved;
    return sPath;
}

// ---------------------------------------------------------------------------
// The search list

BOOL CDimm::AddToDirectoryList(const CString& sFolder, BOOL bAddFiles) {
    CString sResolved = WithSeparator(ResolveAlias(sFolder));
    const std::string sOnDisk = ResolvePath(sResolved);
    int nIndex;
    {
        CDimmLock lockFolders(FolderLock());
        // A full list and a folder already listed both give FALSE, so FALSE does not tell the
        // caller that the folder is absent.
        if (m_lDirectories.GetCount() >= DIMM_MAX_DIRECTORIES) return FALSE;
        POSITION pos = m_lDirectories.GetHeadPosition();
        while (pos != nullptr) {
            if (SameFolder(m_lDirectories.GetNext(pos), sOnDisk)) return FALSE;
        }
        m_lDirectories.AddTail(sResolved);
        // Taken under the lock, while the new folder is sure to be the last one.
        nIndex = m_lDirectories.GetCount() - 1;
    }
    if (bAddFiles && m_cKeyTable.m_bInitialized) m_cKeyTable.AddDirectoryFiles(nIndex);
    return TRUE;
}

// Returns FALSE if the folder is not listed. With bRestore FALSE, IDs made earlier keep the old
// indexes: after index 1 of three folders is removed, the former index 2 is found at 1.
BOOL CDimm::RemoveFromDirectoryList(const CString& sFolder, BOOL bRestore) {
    const std::string sOnDisk = ResolvePath(WithSeparator(ResolveAlias(sFolder)));
    {
        CDimmLock lockFolders(FolderLock());
        POSITION pos = m_lDirectories.GetHeadPosition();
        POSITION posFound = nullptr;
        while (pos != nullptr && posFound == nullptr) {
            // GetNext moves pos on before the comparison is known, so the place of the entry under
            // test is kept for RemoveAt.
            POSITION posThis = pos;
            if (SameFolder(m_lDirectories.GetNext(pos), sOnDisk)) posFound = posThis;
        }
        if (posFound == nullptr) return FALSE;
        m_lDirectories.RemoveAt(posFound);
    }
    // The folders after it moved down one place, so every folder locator is
    // worked out again; no read runs meanwhile.
    if (bRestore && m_cKeyTable.m_bInitialized) RestoreKeyTable();
    return TRUE;
}

// The new folder takes the old one's place in the list, so no other folder changes its index.
BOOL CDimm::ReplaceInDirectoryList(const CString& sOld, const CString& sNew, BOOL bRestore) {
    CString sOldResolved = WithSeparator(ResolveAlias(sOld));
    CString sNewResolved = WithSeparator(ResolveAlias(sNew));
    const std::string sOldOnDisk = ResolvePath(sOldResolved);
    {
        CDimmLock lockFolders(FolderLock());
        POSITION pos = m_lDirectories.GetHeadPosition();
        POSITION posFound = nullptr;
        while (pos != nullptr && posFound == nullptr) {
            POSITION posThis = pos;
            if (SameFolder(m_lDirectories.GetNext(pos), sOldOnDisk)) posFound = posThis;
        }
        if (posFound == nullptr) return FALSE;
        m_lDirectories.SetAt(posFound, sNewResolved);
    }
    if (bRestore && m_cKeyTable.m_bInitialized) RestoreKeyTable();
    return TRUE;
}

// Callers let go of FolderLock before coming here. The background pass takes DemandLock first and
// FolderLock inside it when it locates a resource, so holding them in the opposite order could
// deadlock.
BOOL CDimm::RestoreKeyTable() {
    CDimmLock lockDemand(DemandLock());
    return m_cKeyTable.RestoreFromKeyFile();
}

int CDimm::GetDirectoryIndex(const CString& sFolder) {
    // Every resource written asks this: the folder is looked up on disk once,
    // and a listed folder spelt as asked needs no lookup of its own.
    const CString sResolved = WithSeparator(ResolveAlias(sFolder));
    const std::string sOnDisk = ResolvePath(sResolved);
    CDimmLock lockFolders(FolderLock());
    int nIndex = 0;
    POSITION pos = m_lDirectories.GetHeadPosition();
    while (pos != nullptr) {
        const CString& sListed = m_lDirectories.GetNext(pos);
        // The plain text comparison comes first, so ResolvePath runs just for entries spelt
        // differently.
        if (sListed == sResolved || SameFolder(sListed, sOnDisk)) return nIndex;
        nIndex++;
    }
    return DIMM_NOT_IN_DIRECTORY_LIST;
}

BOOL CDimm::GetDirectoryByIndex(int nIndex, CString& sFolder) {
    CString sStored;
    {
        CDimmLock lockFolders(FolderLock());
        // The range is checked under the same lock as the lookup, so FindIndex gets an index that
        // exists. On FALSE sFolder is left untouched.
        if (nIndex < 0 || nIndex >= m_lDirectories.GetCount()) return FALSE;
        sStored = m_lDirectories.GetAt(m_lDirectories.FindIndex(nIndex));
    }
    // The alias is tried again on each call: a folder whose alias did not resolve when it was
    // added is stored as given and may resolve by now.
    sFolder = ResolveAlias(sStored);
    return TRUE;
}

// Folders are tried in list order, so the earliest one that has the name wins. FolderLock is held
// for each lookup alone, not during the disk check.
BOOL CDimm::FindInDirectoryList(const CString& sName, CString& sFolder) {
    for (int i = 0; i < DIMM_MAX_DIRECTORIES; i++) {
        CString sCandidate;
        // The first index without a folder marks the end of the list.
        if (!GetDirectoryByIndex(i, sCandidate)) return FALSE;
        if (GetFileAttributesA(sCandidate + sName) != INVALID_FILE_ATTRIBUTES) {
            sFolder = sCandidate;
            return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Folder utilities

BOOL CDimm::CreateDirectoryPath(const CString& sPath, CString& sResolved) {
    CString sFull = ResolveAlias(sPath);
    int nLast = sFull.ReverseFind('\\');
    int nLastSlash = sFull.ReverseFind('/');
    if (nLastSlash > nLast) nLast = nLastSlash;
    if (nLast < 0) AssertionFailed(__LINE__, __FILE__, "FALSE", nullptr);
    CString sFolder = sFull.Left(nLast);
    if (!sFolder.IsEmpty() && !IsFolderPath(sFolder)) {
        // Each missing folder along the way is made in turn, from the first.
        for (int p = 1; p <= sFolder.GetLength(); p++) {
            BOOL bBoundary = p == sFolder.GetLength() || sFolder[p] == '\\' || sFolder[p] == '/';
            // A prefix that ends in a separator, as with doubled separators, names the same folder
            // as the one before it.
            if (!bBoundary || sFolder[p - 1] == '\\' || sFolder[p - 1] == '/') continue;
            CString sPrefix = sFolder.Left(p);
            if (IsFolderPath(sPrefix)) continue;
            // A failed create is accepted if the folder exists by now, since another thread or
            // process may have made it in between.
            if (!CreateDirectoryA(sPrefix, nullptr) && !IsFolderPath(sPrefix)) return FALSE;
        }
    }
    sResolved = sFull;
    return TRUE;
}

BOOL CDimm::DirectoryRemoveFiles(const CString& sFolder) {
    CString sResolved = WithSeparator(ResolveAlias(sFolder));
    WIN32_FIND_DATAA cData;
    HANDLE hFind = FindFirstFileA(sResolved + "*.*", &cData);
    // Nothing to list counts as success here, whereas CopyMatchingFiles returns FALSE when nothing
    // matches.
    if (hFind == INVALID_HANDLE_VALUE) return TRUE;
    BOOL bAll = TRUE;
    do {
        // Subfolders are left alone; continue in a do loop still runs FindNextFileA, so the walk
        // goes on.
        if ((cData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (!DeleteFileA(sResolved + cData.cFileName)) bAll = FALSE;
    } while (FindNextFileA(hFind, &cData));
    FindClose(hFind);
    return bAll;
}

BOOL CDimm::CopyMatchingFiles(const CString& sSource, const CString& sPattern, const CString& sTarget) {
    CString sSourceResolved = ResolveAlias(sSource);
    CString sTargetResolved = WithSeparator(ResolveAlias(sTarget));
    CString sCreated;
    // The name "foo.bar" is there to be cut off by CreateDirectoryPath, so that the target folder
    // itself is made; no such file is written.
    if (!CreateDirectoryPath(sTargetResolved + "foo.bar", sCreated)) return FALSE;
    CString sSearch = sSourceResolved;
    // The pattern may bring its own leading separator, in which case none is added.
    if (!EndsWithSeparator(sSearch) && !(sPattern.GetLength() > 0 && (sPattern[0] == '\\' || sPattern[0] == '/'))) {
        sSearch += "\\";
    }
    sSearch += sPattern;
    WIN32_FIND_DATAA cData;
    HANDLE hFind = FindFirstFileA(sSearch, &cData);
    if (hFind == INVALID_HANDLE_VALUE) return FALSE;
    CString sSourceFolder = WithSeparator(sSourceResolved);
    BOOL bAll = TRUE;
    do {
        if ((cData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // FALSE lets the copy overwrite a file already in the target. One failure does not stop
        // the rest, but the result becomes FALSE.
        if (!CopyFileA(sSourceFolder + cData.cFileName, sTargetResolved + cData.cFileName, FALSE)) bAll = FALSE;
    } while (FindNextFileA(hFind, &cData));
    FindClose(hFind);
    return bAll;
}

BOOL CDimm::CopyDirectory(const CString& sSource, const CString& sTarget) {
    return CopyMatchingFiles(sSource, "*.*", sTarget);
}

// The process ID keeps two processes from writing to one temporary file: in process 4120 "x.dat"
// becomes "x.dat.writing4120". It stays in the same folder, so the final rename does not cross
// volumes.
CString CDimm::WritingPath(const CString& sPath) {
    return sPath + ".writing" + CString(std::to_string(GetCurrentProcessId()).c_str());
}

BOOL CDimm::WriteFileToDirectory(const CString& sFolder, const CString& sName, const BYTE* pData, DWORD nSize) {
    // Checked before any folder is made, so a name with a path in it cannot lead out of sFolder.
    if (!IsPlainFileName(sName, MAX_PATH)) {
        PlatformLog("File name \"%s\" is not a plain file name; not written", static_cast<LPCSTR>(sName));
        return FALSE;
    }
    CString sPath;
    if (!CreateDirectoryPath(WithSeparator(sFolder) + sName, sPath)) return FALSE;
    CDimmLock lockFolders(FolderLock());
    // Written under a name no resource has and put in place by a rename, so
    // a write that fails half-way leaves the file that was there before.
    const CString sWriting = WritingPath(sPath);
    CFile cFile;
    if (!cFile.Open(sWriting, CFile::modeCreate | CFile::modeWrite)) {
        PlatformLog("%s cannot be written", static_cast<LPCSTR>(sWriting));
        return FALSE;
    }
    BOOL bWritten = TRUE;
    try {
        // A size of zero leaves an empty file, and pData is not touched.
        if (nSize != 0) cFile.Write(pData, nSize);
        // Closing inside the try makes an error thrown here count as a failed write, so the rename
        // is skipped.
        cFile.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cFile.Abort();
        bWritten = FALSE;
    }
    if (bWritten && !MoveFileExA(sWriting, sPath, MOVEFILE_REPLACE_EXISTING)) bWritten = FALSE;
    if (!bWritten) {
        PlatformLog("%s could not be written whole; the file there stays as it was", static_cast<LPCSTR>(sPath));
        DeleteFileA(sWriting);
    }
    return bWritten;
}

BOOL CDimm::WriteDataToDirectory(const CString& sFolder, CRes* pRes, const BYTE* pData, DWORD nSize) {
    if (pRes == nullptr || pData == nullptr) return FALSE;
    int nIndex = GetDirectoryIndex(sFolder);
    if (nIndex == DIMM_NOT_IN_DIRECTORY_LIST) {
        // FALSE keeps the files already in the folder out of the key table.
        if (!AddToDirectoryList(sFolder, FALSE)) return FALSE;
        nIndex = GetDirectoryIndex(sFolder);
        if (nIndex == DIMM_NOT_IN_DIRECTORY_LIST) return FALSE;
    }
    // The top 12 bits hold the folder index inverted, the low 20 bits are kept from the old ID.
    // Index 2 with old ID 0x01234567 gives 0xFFD34567; FolderFilePath gets the index back as 0xFFF
    // - 0xFFD = 2.
    DWORD nOldID = pRes->GetID();
    DWORD nNewID =
        (nOldID == CRES_ID_NONE ? 0 : (nOldID & 0xFFFFFu)) | ((static_cast<DWORD>(nIndex) << 20) ^ 0xFFF00000u);
    CString sExtension;
    if (g_pTalvik != nullptr) g_pTalvik->GetResExtension(pRes->GetType(), sExtension);
    CString sName = pRes->GetResRef().GetResRefString() + "." + sExtension;
    if (!WriteFileToDirectory(sFolder, sName, pData, nSize)) return FALSE;
    // The ID changes after the file is in place, so a failed write leaves the resource with its
    // old source.
    m_cKeyTable.SetResID(pRes, nNewID);
    return TRUE;
}

BOOL CDimm::WriteResToDirectory(const CString& sFolder, CRes* pRes) {
    if (pRes == nullptr) return FALSE;
    BYTE* pData = pRes->Demand();
    // The size is read after Demand has succeeded, and the write ends before Release, while the
    // bytes are still held.
    BOOL bWritten = pData != nullptr && WriteDataToDirectory(sFolder, pRes, pData, pRes->GetResSizeActual());
    pRes->Release();
    return bWritten;
}

BOOL CDimm::LoadResFromFile(CRes* pRes, const CString& sPath) {
    if (pRes == nullptr) return FALSE;
    CFile cFile;
    if (!cFile.Open(ResolveAlias(sPath), CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    BYTE* pBlock = nullptr;
    UINT nRead = 0;
    try {
        ULONGLONG nLength = cFile.GetLength();
        // An empty file, or one of 2 GB or more, gets no block and ends as a failure below.
        if (nLength != 0 && nLength <= 0x7FFFFFFFu) {
            // Outside the budget: the block belongs to the object alone.
            pBlock = new (std::nothrow) BYTE[static_cast<size_t>(nLength)];
            if (pBlock != nullptr) nRead = cFile.Read(pBlock, static_cast<UINT>(nLength));
        }
    } catch (CFileException* pError) {
        pError->Delete();
        nRead = 0;
    }
    cFile.Abort();
    // Failures up to this point leave the object as it was. A read shorter than the file is
    // accepted, and nRead becomes the size.
    if (nRead == 0) {
        delete[] pBlock;
        return FALSE;
    }
    // Saved now because AttachFileBlock clears the ID, which is still needed to release the
    // archive references.
    DWORD nOldID = pRes->GetID();
    int nDropRefs;
    {
        CDimmLock lockList(ListLock());
        // Whatever the object held before goes, also a read in progress.
        nDropRefs = DumpLocked(pRes, TRUE);
        AttachFileBlock(pRes, pBlock, nRead);
    }
    // The references are given back after ListLock is released.
    for (int i = 0; i < nDropRefs; i++) ReleaseArchiveRef(nOldID);
    return TRUE;
}

// Called with ListLock held; the object takes over pBlock. CRES_ONLOADED_DONE is cleared because
// the new bytes have not been through CallOnLoaded yet.
void CDimm::AttachFileBlock(CRes* pRes, BYTE* pBlock, DWORD nRead) {
    pRes->m_pData = pBlock;
    pRes->m_nResSize = nRead;
    pRes->m_nBytesRead = nRead;
    pRes->m_dwFlags = (pRes->m_dwFlags & ~(CRES_LOADING | CRES_ONLOADED_DONE)) | CRES_LOADED;
    CallOnLoaded(pRes);
    // m_nResSize holds the length during CallOnLoaded and is zero afterwards; m_nResSizeActual
    // keeps the real length.
    pRes->m_nResSize = 0;
    pRes->m_nResSizeActual = nRead;
    pRes->m_nID = CRES_ID_NONE;
}
