/*
 * Keeps copies of archives in a size-limited folder with a newest-first list of them, so that the
 * least recently used can be deleted when room runs out. Initialize comes first: it reads the
 * limit, rebuilds the list from files already present and enables the methods that touch, remove
 * or discard copies. CopyArchive drives a copy: it finds the form of the source, works out the
 * bytes needed, calls MakeRoom, writes through the chunked helpers and ends in UpdateEntry. Those
 * helpers report failure through the shared m_bCopyError, which CopyArchive clears beforehand and
 * checks afterwards. The list, the limit and the free budget change together under m_csRecords.
 */
#include "res/TkResCache.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinProfile.h"
#include "WinThread.h"
#include "WinTime.h"
#include "base/TkReader.h"
#include "res/TkDimm.h"
#include "res/TkDuvf.h"
#include "res/TkPackedFiles.h"

#define CRESCACHE_RENDER_INTERVAL 200u
#define CRESCACHE_BROADCAST_INTERVAL 2000u
#define CRESCACHE_PAUSE 25u

static LONGLONG Now() { return static_cast<LONGLONG>(std::time(nullptr)); }

static BOOL IsSeparator(char c) { return c == '\\' || c == '/'; }

static BOOL FileExists(const CString& sPath) {
    DWORD dwAttributes = GetFileAttributesA(sPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Moves nLength bytes a chunk of at most CRESCACHE_CHUNK at a time:
// fnMove(nDone, nChunk) moves the chunk that starts at nDone and answers the
// bytes it moved, 0 or a file exception when it failed; fnMoved(nMoved)
// follows each chunk. False at the first failure.
template <class FMove, class FMoved>
static bool MoveChunked(DWORD nLength, FMove fnMove, FMoved fnMoved) {
    // For 150,000 bytes the chunks asked for are 65,536, 65,536 and 18,928. A short move is no
    // failure: nDone advances by the bytes really moved, and the next round asks for the rest.
    DWORD nDone = 0;
    while (nDone < nLength) {
        const DWORD nChunk = nLength - nDone < CRESCACHE_CHUNK ? nLength - nDone : CRESCACHE_CHUNK;
        DWORD nMoved = 0;
        try {
            nMoved = fnMove(nDone, nChunk);
        } catch (CFileException* pError) {
            // MFC throws file exceptions by pointer, so the handler that ends one has to delete
            // it.
            pError->Delete();
            return false;
        }
        // Zero has to end the loop, because nDone would no longer advance and the same chunk would
        // be asked for without end.
        if (nMoved == 0) return false;
        nDone += nMoved;
        fnMoved(nMoved);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Protected names

static CCriticalSection& ProtectedLock() {
    // A function-local static is built at the first call, so the lock is ready whenever it is
    // first wanted, whatever the order in which the program's globals are constructed.
    static CCriticalSection s_cs;
    return s_cs;
}

// Hands out the shared list itself, not a copy, so a caller must hold ProtectedLock for as long as
// it uses the reference.
static std::vector<CString>& ProtectedNames() {
    static std::vector<CString> s_aNames;
    return s_aNames;
}

void CResCache::SetProtectedNames(const std::vector<CString>& aNames) {
    CSingleLock lock(&ProtectedLock(), TRUE);
    std::vector<CString>& aProtected = ProtectedNames();
    // Replaces the whole previous list rather than adding to it. With nine names given, the first
    // seven stay in force and the last two are dropped, so the order of the caller's list matters.
    aProtected.assign(aNames.begin(), aNames.size() > CRESCACHE_MAX_PROTECTED ? aNames.begin() + CRESCACHE_MAX_PROTECTED
                                                                              : aNames.end());
    if (aNames.size() > CRESCACHE_MAX_PROTECTED) {
        PlatformLog("Archive cache: %zu protected names given, only the first %d are kept", aNames.size(),
                    CRESCACHE_MAX_PROTECTED);
    }
}

BOOL CResCache::IsProtectedName(const CString& sBaseName) {
    CSingleLock lock(&ProtectedLock(), TRUE);
    for (const CString& sName : ProtectedNames()) {
        if (sName == sBaseName) return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Records

CResCache::CResCache(CDimm* pDimm)
    : m_bCacheInitialized(FALSE),
      m_sCacheFolder("hd0:\\cache\\"),
      m_bBusy(FALSE),
      m_bCopyError(FALSE),
      m_nCacheSize(CRESCACHE_DEFAULT_SIZE * CRESCACHE_SIZE_UNIT),
      m_nFreeBudget(CRESCACHE_DEFAULT_SIZE * CRESCACHE_SIZE_UNIT),
      m_nArchives(0),
      m_pDimm(pDimm) {
    InitializeCriticalSection(&m_csRecords);
}

// Clear enters m_csRecords, so it must run before the critical section is deleted. It also clears
// the in-folder mark of each recorded archive through m_pDimm, which therefore has to outlive this
// object while records remain.
CResCache::~CResCache() {
    Clear();
    DeleteCriticalSection(&m_csRecords);
}

// Joins folder and name with one separator whichever side brings it: folder "hd0:\cache" and name
// "\data\area.duv" give "hd0:\cache\data\area.duv". An empty folder gets no separator, so the
// result stays a relative name.
CString CResCache::GetCachedPath(const CString& sArchiveName) const {
    CString sName = sArchiveName;
    while (sName.GetLength() > 0 && IsSeparator(sName[0])) sName = sName.Mid(1);
    CString sFolder = m_sCacheFolder;
    if (sFolder.GetLength() > 0 && !IsSeparator(sFolder[sFolder.GetLength() - 1])) sFolder += "\\";
    return sFolder + sName;
}

BOOL CResCache::EnsureInSearchList() {
    if (m_pDimm->GetDirectoryIndex(m_sCacheFolder) != DIMM_NOT_IN_DIRECTORY_LIST) return TRUE;
    return m_pDimm->AddToDirectoryList(m_sCacheFolder, FALSE);
}

BOOL CResCache::ArchivePathInFolder(DWORD nIndex, CString& sPath) {
    CString sName;
    if (!m_pDimm->GetArchiveName(nIndex, sName)) return FALSE;
    sPath = CDimm::ResolveAlias(GetCachedPath(sName));
    return TRUE;
}

// Returns a copy taken under the lock, so the caller can walk it without holding m_csRecords. It
// may be out of date as soon as it is returned.
std::vector<SResCacheRecord> CResCache::GetRecords() {
    CDimmLock lock(&m_csRecords);
    return std::vector<SResCacheRecord>(m_lRecords.begin(), m_lRecords.end());
}

BOOL CResCache::Initialize(const CString& sFolder) {
    LPCSTR szIni = g_pTalvik != nullptr ? g_pTalvik->GetIniFileName() : "Talvik.ini";
    UINT nValue = GetPrivateProfileIntA("Config", "CacheSize", CRESCACHE_DEFAULT_SIZE, szIni);
    // A value outside the range falls back to the default and is not moved to the nearest bound:
    // 100 and 3000 both give 175, which is 175,000,000 bytes.
    if (nValue < CRESCACHE_MIN_SIZE || nValue > CRESCACHE_MAX_SIZE) nValue = CRESCACHE_DEFAULT_SIZE;
    {
        CDimmLock lock(&m_csRecords);
        m_nCacheSize = static_cast<LONGLONG>(nValue) * CRESCACHE_SIZE_UNIT;
        m_nFreeBudget = m_nCacheSize;
    }
    if (!sFolder.IsEmpty()) m_sCacheFolder = sFolder;
    if (!EnsureInSearchList()) {
        PlatformLog("Archive cache: %s cannot join the search folders; the cache is not used",
                    static_cast<LPCSTR>(m_sCacheFolder));
        return FALSE;
    }
    // Must follow the new limit, because Clear resets the free budget from m_nCacheSize. It also
    // keeps a second Initialize from charging old records against that budget.
    Clear();
    for (DWORD i = 0; i < m_pDimm->m_nArchives; i++) {
        CString sPath;
        if (!ArchivePathInFolder(i, sPath)) return FALSE;
        CFileStatus cStatus;
        if (CFile::GetStatus(sPath, cStatus) && (cStatus.m_attribute & CFile::directory) == 0) {
            // The file's modification time serves as its last use, so UpdateEntry sorts the files
            // into the order of use that TouchArchive left on disk, whatever their archive
            // numbers.
            UpdateEntry(i, cStatus.m_mtime, static_cast<LONGLONG>(cStatus.m_size));
        } else {
            m_pDimm->SetArchiveInFolder(i, FALSE);
        }
    }
    // Set last: until then TouchArchive, RemoveArchive, DiscardArchive and IsCachedCopy refuse to
    // work, so none of them acts on a half-built list.
    m_bCacheInitialized = TRUE;
    return TRUE;
}

// Forgets the records and their in-folder marks but leaves the files on disk, where a later
// Initialize can find them again.
void CResCache::Clear() {
    CDimmLock lock(&m_csRecords);
    for (const SResCacheRecord& cRecord : m_lRecords) {
        if (m_pDimm != nullptr) m_pDimm->SetArchiveInFolder(cRecord.nIndex, FALSE);
    }
    m_lRecords.clear();
    m_nArchives = 0;
    m_nFreeBudget = m_nCacheSize;
}

void CResCache::UpdateEntry(DWORD nIndex, LONGLONG nTime, LONGLONG nSize) {
    {
        CDimmLock lock(&m_csRecords);
        // One walk finds both the archive's present record and the first other record older than
        // nTime. With times 50, 40 and 30, a new 40 goes in front of the 30; if none is older,
        // itInsert stays at the end. The archive's own record is never chosen as the insert
        // position, because it is about to be erased.
        auto itFound = m_lRecords.end();
        auto itInsert = m_lRecords.end();
        for (auto it = m_lRecords.begin(); it != m_lRecords.end(); ++it) {
            if (it->nIndex == nIndex) {
                if (itFound == m_lRecords.end()) itFound = it;
            } else if (itInsert == m_lRecords.end() && it->nTime < nTime) {
                itInsert = it;
            }
        }
        SResCacheRecord cRecord = {nIndex, nTime, nSize};
        if (itFound != m_lRecords.end()) {
            // Returns the old size and charges the new one in a single step: an archive growing
            // from 30,000,000 to 40,000,000 bytes lowers the budget by 10,000,000. The count stays
            // as it is, since one record replaces another. Erasing from a std::list leaves other
            // iterators valid, so itInsert can still be used below.
            m_nFreeBudget += itFound->nSize - nSize;
            m_lRecords.erase(itFound);
        } else {
            m_nArchives++;
            m_nFreeBudget -= nSize;
        }
        if (m_nFreeBudget > m_nCacheSize) m_nFreeBudget = m_nCacheSize;
        // Newest first; among equal times a later arrival goes behind.
        m_lRecords.insert(itInsert, cRecord);
    }
    m_pDimm->SetArchiveInFolder(nIndex, TRUE);
}

// Writes the time to the file first and to the record second. If the file's time cannot be set the
// record keeps its old place, so the list in memory does not run ahead of the order the next run
// will read.
void CResCache::TouchArchive(DWORD nIndex) {
    CString sPath;
    if (!m_bCacheInitialized || !EnsureInSearchList() || !ArchivePathInFolder(nIndex, sPath)) return;
    CFileStatus cStatus;
    if (!CFile::GetStatus(sPath, cStatus) || (cStatus.m_attribute & CFile::directory) != 0) return;
    LONGLONG nNow = Now();
    cStatus.m_mtime = nNow;
    cStatus.m_atime = nNow;
    try {
        CFile::SetStatus(sPath, cStatus);
    } catch (CFileException* pError) {
        pError->Delete();
        return;
    }
    UpdateEntry(nIndex, nNow, static_cast<LONGLONG>(cStatus.m_size));
}

// Deletes the file and clears the in-folder mark, but leaves the record, the count and the budget
// alone. MakeRoom and ValidateArchive settle those themselves after a TRUE, as they are walking
// the list at that moment; a new caller must do the same.
BOOL CResCache::RemoveArchive(DWORD nIndex) {
    CString sName;
    CString sPath;
    if (!m_bCacheInitialized || !EnsureInSearchList() || !m_pDimm->GetArchiveName(nIndex, sName) ||
        !ArchivePathInFolder(nIndex, sPath)) {
        return FALSE;
    }
    // Without a backslash ReverseFind answers -1, so Mid(0) keeps the whole name. The name is then
    // cut at its first dot: "data\area.one.duv" is checked as "area".
    CString sBase = sName.Mid(sName.ReverseFind('\\') + 1);
    int nDot = sBase.Find('.');
    if (nDot >= 0) sBase = sBase.Left(nDot);
    if (IsProtectedName(sBase)) return FALSE;
    // An open archive stays: its reader still uses the file.
    CDimmLock lockArchive(CDimm::ArchiveLock());
    // Archive numbers sit above the low 20 bits of an ID, so index 3 is passed as 0x300000. The
    // archive lock taken above is held through the deletion, which keeps the open check and the
    // delete together.
    CDuvf* pArchive = nIndex < m_pDimm->m_nArchives ? m_pDimm->GetArchive(nIndex << 20) : nullptr;
    if (pArchive != nullptr && pArchive->IsOpen()) return FALSE;
    if (!FileExists(sPath)) return FALSE;
    if (!DeleteFileA(sPath)) return FALSE;
    m_pDimm->SetArchiveInFolder(nIndex, FALSE);
    return TRUE;
}

BOOL CResCache::DiscardArchive(DWORD nIndex) {
    CString sPath;
    if (!m_bCacheInitialized || !ArchivePathInFolder(nIndex, sPath)) return FALSE;
    CDimmLock lockArchive(CDimm::ArchiveLock());
    // Deleting comes first, so a failure returns with the mark, the record and the budget still
    // describing the file that remains.
    if (!DeleteFileA(sPath)) return FALSE;
    m_pDimm->SetArchiveInFolder(nIndex, FALSE);
    CDimmLock lockRecords(&m_csRecords);
    for (auto it = m_lRecords.begin(); it != m_lRecords.end();) {
        if (it->nIndex == nIndex) {
            m_nFreeBudget += it->nSize;
            m_nArchives--;
            it = m_lRecords.erase(it);
        } else {
            ++it;
        }
    }
    if (m_nFreeBudget > m_nCacheSize) m_nFreeBudget = m_nCacheSize;
    return TRUE;
}

BOOL CResCache::IsCachedCopy(DWORD nIndex, const CString& sResolved) {
    CString sPath;
    // Both paths go through ResolvePath, so they are compared in the same form.
    return m_bCacheInitialized && ArchivePathInFolder(nIndex, sPath) && ResolvePath(sPath) == ResolvePath(sResolved);
}

LONGLONG CResCache::RoomForAvailable(LONGLONG nBudget, ULONGLONG nAvailable) {
    // The largest limit the settings allow, 2,147,000,000, lies below 2^31, so a drive with this
    // much free cannot be the tighter bound for it. Below this threshold the value also fits a
    // signed 64-bit number, which the next subtraction relies on.
    if (nAvailable >= (1ULL << 31) + static_cast<ULONGLONG>(CRESCACHE_DISK_RESERVE)) return nBudget;
    // May be negative, and callers must accept that: with a budget of 50,000,000, a drive with
    // 30,000,000 free gives 20,000,000, and one with 4,000,000 free gives -6,000,000.
    LONGLONG nRoom = static_cast<LONGLONG>(nAvailable) - CRESCACHE_DISK_RESERVE;
    return nRoom < nBudget ? nRoom : nBudget;
}

// Measures the drive that holds the cache folder (the base folder's while
// the cache folder does not exist yet).
LONGLONG CResCache::GetFreeRoom() {
    LONGLONG nBudget;
    {
        CDimmLock lock(&m_csRecords);
        // The budget is copied and the lock released before the drive is asked. MakeRoom calls
        // this while already holding the lock, which works because a critical section can be
        // entered again by its own thread.
        nBudget = m_nFreeBudget;
    }
    CString sFolder = CDimm::ResolveAlias(m_sCacheFolder);
    DWORD dwAttributes = GetFileAttributesA(sFolder);
    uint64_t nAvailable = 0;
    BOOL bKnown = (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                      ? GetDiskFreeSpaceExA(sFolder, &nAvailable, nullptr, nullptr)
                      : GetDiskFreeSpaceExA(nullptr, &nAvailable, nullptr, nullptr);
    // When the drive cannot be measured, the budget alone decides.
    return bKnown ? RoomForAvailable(nBudget, nAvailable) : nBudget;
}

BOOL CResCache::HasFullCacheSpace(ULONGLONG nFreeBytes) {
    const ULONGLONG RESERVE = 10000000ULL;
    LONGLONG nSize;
    {
        CDimmLock lock(&m_csRecords);
        nSize = m_nCacheSize;
    }
    // Handled apart because the unsigned subtraction below would wrap to a huge number. A limit of
    // 175,000,000 needs at least 185,000,000 bytes free.
    if (nFreeBytes < RESERVE) return nSize <= 0;
    return nSize <= 0 || static_cast<ULONGLONG>(nSize) <= nFreeBytes - RESERVE;
}

// GetFreeRoom answers the smaller of budget and drive room, so equality means that the drive does
// not hold the cache below its budget. A drive that cannot be measured counts as covering it.
BOOL CResCache::DiskCoversBudget() {
    LONGLONG nRoom = GetFreeRoom();
    CDimmLock lock(&m_csRecords);
    return nRoom == m_nFreeBudget;
}

// Nothing tells the caller whether enough was freed: protected, open or undeletable archives stay,
// so the room has to be measured again afterwards. The archive lock is taken here, ahead of the
// record lock, because RemoveArchive enters it too and would otherwise reverse the lock order.
void CResCache::MakeRoom(LONGLONG nNeeded) {
    CDimmLock lockArchive(CDimm::ArchiveLock());
    CDimmLock lockRecords(&m_csRecords);
    if (nNeeded <= 0) nNeeded = m_nCacheSize;
    LONGLONG nRoom = GetFreeRoom();
    BOOL bSession = g_pTalvik != nullptr && g_pTalvik->cNetwork.GetSessionOpen();
    // Small archives go first while no multiplayer game waits on the copies.
    for (int nPass = (!bSession && nNeeded <= CRESCACHE_SMALL_ARCHIVE) ? 0 : 1; nPass < 2; nPass++) {
        auto it = m_lRecords.end();
        // Walks from the oldest record at the back. With sizes 40, 5, 20 and 8 million from newest
        // to oldest, a full budget and 10 million needed, the first pass deletes the 8, skips the
        // 20 and deletes the 5; 13 million are then free and the larger archives survive. The
        // second pass takes any size.
        while (it != m_lRecords.begin() && nRoom < nNeeded) {
            --it;
            if (nPass == 0 && it->nSize > CRESCACHE_SMALL_ARCHIVE) continue;
            if (!RemoveArchive(it->nIndex)) continue;
            m_nFreeBudget += it->nSize;
            m_nArchives--;
            // erase answers the record behind the erased one, so the --it at the top of the loop
            // lands on the next newer record and none is skipped.
            it = m_lRecords.erase(it);
            nRoom = GetFreeRoom();
        }
    }
    if (m_nFreeBudget > m_nCacheSize) m_nFreeBudget = m_nCacheSize;
}

// TRUE does not promise that a matching copy exists: a missing file passes, and so does a
// mismatched one that RemoveArchive declined to delete. FALSE means that the folder is not in the
// search list or the archive has no path.
BOOL CResCache::ValidateArchive(DWORD nID, DWORD /*nIgnored*/) {
    DWORD nIndex = nID >> 20;
    CString sPath;
    if (m_pDimm->GetDirectoryIndex(m_sCacheFolder) == DIMM_NOT_IN_DIRECTORY_LIST ||
        !ArchivePathInFolder(nIndex, sPath)) {
        return FALSE;
    }
    CFileStatus cStatus;
    if (!CFile::GetStatus(sPath, cStatus)) return TRUE;
    if (cStatus.m_size == m_pDimm->GetArchiveFileSize(nIndex)) return TRUE;
    CDimmLock lockArchive(CDimm::ArchiveLock());
    CDimmLock lockRecords(&m_csRecords);
    for (auto it = m_lRecords.begin(); it != m_lRecords.end();) {
        if (it->nIndex == nIndex && RemoveArchive(nIndex)) {
            m_nFreeBudget += it->nSize;
            m_nArchives--;
            it = m_lRecords.erase(it);
        } else {
            ++it;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Copies

void CResCache::Pace(DWORD& nRenderTick, DWORD& nBroadcastTick) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return;
    DWORD nNow = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x000000C0
    // the difference is 208, enough for a redraw. nNow is read before the Sleep, so the pause
    // counts towards the next interval.
    if (nNow - nRenderTick >= CRESCACHE_RENDER_INTERVAL) {
        pApp->m_bRenderRequested = TRUE;
        nRenderTick = nNow;
        Sleep(CRESCACHE_PAUSE);
    }
    if (nNow - nBroadcastTick >= CRESCACHE_BROADCAST_INTERVAL) {
        nBroadcastTick = nNow;
        pApp->BroadcastProgress();
    }
}

void CResCache::Pause() {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr) return;
    pApp->m_bRenderRequested = TRUE;
    pApp->BroadcastProgress();
    Sleep(CRESCACHE_PAUSE);
}

static void AddProgressTarget(DWORD nLength) {
    CTalvik* pApp = g_pTalvik;
    if (pApp == nullptr || !pApp->m_cProgressBar.m_bShown) return;
    // The target grows only when one has already been set, so a transfer does not start a target
    // of its own.
    if (pApp->m_cProgressBar.m_nActionTarget > 0) pApp->m_cProgressBar.AddActionTarget(nLength);
}

static void AddProgress(DWORD nBytes) {
    CTalvik* pApp = g_pTalvik;
    if (pApp != nullptr && pApp->m_cProgressBar.m_bShown) pApp->m_cProgressBar.m_nActionProgress += nBytes;
}

DWORD CResCache::ReadChunked(CFile* pFile, BYTE* pBuffer, DWORD nLength, DWORD& nRenderTick, DWORD& nBroadcastTick) {
    if (pFile == nullptr || pBuffer == nullptr || nLength < 1) return 0;
    AddProgressTarget(nLength);
    const bool bRead = MoveChunked(
        nLength, [&](DWORD nDone, DWORD nChunk) -> DWORD { return pFile->Read(pBuffer + nDone, nChunk); },
        [&](DWORD nMoved) {
            AddProgress(nMoved);
            Pace(nRenderTick, nBroadcastTick);
        });
    // Callers learn of a failed chunk from m_bCopyError, which is only ever set here; clearing it
    // is left to CopyArchive.
    if (!bRead) m_bCopyError = TRUE;
    return nLength;
}

DWORD CResCache::WriteChunked(CFile* pFile, const BYTE* pBuffer, DWORD nLength, DWORD& nRenderTick,
                              DWORD& nBroadcastTick) {
    if (pFile == nullptr || pBuffer == nullptr || nLength < 1) return 0;
    AddProgressTarget(nLength);
    const bool bWritten = MoveChunked(
        nLength,
        [&](DWORD nDone, DWORD nChunk) -> DWORD {
            pFile->Write(pBuffer + nDone, nChunk);
            // CFile::Write returns no count and throws on failure, so coming back at all means
            // that the whole chunk was written.
            return nChunk;
        },
        [&](DWORD nMoved) {
            AddProgress(nMoved);
            Pace(nRenderTick, nBroadcastTick);
        });
    if (!bWritten) m_bCopyError = TRUE;
    return nLength;
}

BOOL CResCache::WriteWhole(const CString& sPath, const std::vector<BYTE>& aData, DWORD& nRenderTick,
                           DWORD& nBroadcastTick) {
    CFile cTarget;
    if (!cTarget.Open(sPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
    if (!aData.empty()) {
        WriteChunked(&cTarget, aData.data(), static_cast<DWORD>(aData.size()), nRenderTick, nBroadcastTick);
    }
    try {
        // Closing can still fail, so a file counts as written only after it. Abort then releases
        // the handle without throwing.
        cTarget.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cTarget.Abort();
        return FALSE;
    }
    // Also FALSE when an earlier step of the same copy had failed, because the flag is not reset
    // between files.
    return !m_bCopyError;
}

// FALSE means only that the target could not be opened. Later failures return TRUE with
// m_bCopyError set, so the caller must check both.
BOOL CResCache::CopyPlain(CFile& cSource, ULONGLONG nLength, const CString& sTarget, LONGLONG& nCopied) {
    CFile cTarget;
    if (!cTarget.Open(sTarget, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
    std::vector<BYTE> aBuffer(CRESCACHE_CHUNK);
    DWORD nRenderTick = GetTickCount();
    DWORD nBroadcastTick = nRenderTick;
    ULONGLONG nDone = 0;
    while (nDone < nLength && !m_bCopyError) {
        UINT nWant = nLength - nDone < CRESCACHE_CHUNK ? static_cast<UINT>(nLength - nDone) : CRESCACHE_CHUNK;
        try {
            UINT nRead = cSource.Read(aBuffer.data(), nWant);
            if (nRead == 0) {
                // The source ended before the length measured at the start, so the copy would be
                // incomplete and counts as failed.
                m_bCopyError = TRUE;
            } else {
                cTarget.Write(aBuffer.data(), nRead);
                nDone += nRead;
                AddProgress(nRead);
            }
        } catch (CFileException* pError) {
            pError->Delete();
            m_bCopyError = TRUE;
        }
        Pace(nRenderTick, nBroadcastTick);
    }
    try {
        cTarget.Close();
    } catch (CFileException* pError) {
        pError->Delete();
        cTarget.Abort();
        m_bCopyError = TRUE;
    }
    nCopied = static_cast<LONGLONG>(nDone);
    return TRUE;
}

BOOL CResCache::ExpandStream(const std::vector<BYTE>& aSource, const CString& sTarget, LONGLONG& nCopied) {
    CReader cReader(aSource.data(), static_cast<DWORD>(aSource.size()));
    DWORD nExpanded = 0;
    // The expanded size follows the eight signature characters, hence offset 8; Inflate gets it as
    // the size to be met.
    cReader.DwordAt(8, nExpanded);
    std::vector<BYTE> aExpanded;
    CString sReason;
    if (!CPackedFiles::Inflate(aSource.data() + CDUVF_COMPRESSED_HEADER_SIZE,
                               static_cast<DWORD>(aSource.size()) - CDUVF_COMPRESSED_HEADER_SIZE, nExpanded, aExpanded,
                               sReason)) {
        PlatformLog("Archive cache: compressed archive for %s: %s; refused", static_cast<LPCSTR>(sTarget),
                    static_cast<LPCSTR>(sReason));
        m_bCopyError = TRUE;
        return FALSE;
    }
    Pause();
    DWORD nRenderTick = GetTickCount();
    DWORD nBroadcastTick = nRenderTick;
    if (!WriteWhole(sTarget, aExpanded, nRenderTick, nBroadcastTick)) {
        m_bCopyError = TRUE;
        return FALSE;
    }
    nCopied = nExpanded;
    return TRUE;
}

BOOL CResCache::ExpandContainer(const std::vector<BYTE>& aSource, const CString& sTargetFolder,
                                std::vector<CString>& aWritten, LONGLONG& nCopied) {
    std::vector<SPackedEntry> aEntries;
    CString sReason;
    // Checked whole before the first file is written.
    if (!CPackedFiles::Scan(aSource.data(), static_cast<DWORD>(aSource.size()), "DUV V1.0",
                            CPackedFiles::PACK_STRIP_LEADING_BACKSLASHES, static_cast<ULONGLONG>(m_nCacheSize),
                            aEntries, sReason)) {
        PlatformLog("Archive cache: container for %s: %s; refused", static_cast<LPCSTR>(sTargetFolder),
                    static_cast<LPCSTR>(sReason));
        m_bCopyError = TRUE;
        return FALSE;
    }
    Pause();
    DWORD nRenderTick = GetTickCount();
    DWORD nBroadcastTick = nRenderTick;
    for (const SPackedEntry& cEntry : aEntries) {
        std::vector<BYTE> aExpanded;
        if (!CPackedFiles::Inflate(aSource.data() + cEntry.nDataOffset, cEntry.nCompressedSize, cEntry.nExpandedSize,
                                   aExpanded, sReason)) {
            PlatformLog("Archive cache: container for %s, entry %s: %s; refused", static_cast<LPCSTR>(sTargetFolder),
                        static_cast<LPCSTR>(cEntry.sName), static_cast<LPCSTR>(sReason));
            m_bCopyError = TRUE;
            return FALSE;
        }
        CString sPath = sTargetFolder + cEntry.sName;
        // Noted before writing, so that CopyArchive also deletes a file that was only partly
        // written, together with the entries finished before it.
        aWritten.push_back(sPath);
        if (!WriteWhole(sPath, aExpanded, nRenderTick, nBroadcastTick)) {
            m_bCopyError = TRUE;
            return FALSE;
        }
        nCopied += cEntry.nExpandedSize;
        Pause();
    }
    return TRUE;
}

// "data\area.duv" becomes "data\area.cdv". A dot that belongs to a folder, as in "maps.1\area",
// does not count, and the empty result tells CopyArchive that there is no container to try.
static CString ReplaceExtension(const CString& sPath, const char* szExtension) {
    int nDot = sPath.ReverseFind('.');
    int nSeparator = std::max(sPath.ReverseFind('\\'), sPath.ReverseFind('/'));
    if (nDot < 0 || nDot < nSeparator) return CString();
    return sPath.Left(nDot + 1) + szExtension;
}

BOOL CResCache::CopyArchive(DWORD nIndex, const CString& /*sName*/, const CString& sSource, const CString& sTarget) {
    enum EKind { KIND_PLAIN, KIND_CONTAINER, KIND_COMPRESSED };
    CString sSourceResolved = CDimm::ResolveAlias(sSource);
    CString sContainer = ReplaceExtension(sSourceResolved, "cdv");
    CFile cSource;
    EKind eKind = KIND_PLAIN;
    DWORD nExpanded = 0;
    if (!sContainer.IsEmpty() && cSource.Open(sContainer, CFile::modeRead | CFile::shareDenyWrite)) {
        eKind = KIND_CONTAINER;
    } else if (cSource.Open(sSourceResolved, CFile::modeRead | CFile::shareDenyWrite)) {
        if (IsCompressedArchiveFile(sSourceResolved, &nExpanded)) eKind = KIND_COMPRESSED;
    } else {
        return FALSE;
    }
    // Cleared before the first transfer, since the flag may still be set from an earlier copy.
    m_bCopyError = FALSE;
    ULONGLONG nLength = 0;
    try {
        nLength = cSource.GetLength();
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    if (nLength > static_cast<ULONGLONG>(m_nCacheSize)) {
        PlatformLog("Archive cache: %s (%llu bytes) is larger than the whole cache; not cached",
                    static_cast<LPCSTR>(cSource.GetFilePath()), static_cast<unsigned long long>(nLength));
        return FALSE;
    }
    DWORD nRenderTick = GetTickCount();
    DWORD nBroadcastTick = nRenderTick;
    // A compressed source is read whole first: it is checked before any room
    // is made or any file written, and its stated sizes give the room needed.
    std::vector<BYTE> aSource;
    LONGLONG nNeed = static_cast<LONGLONG>(nLength);
    if (eKind != KIND_PLAIN) {
        try {
            aSource.resize(static_cast<size_t>(nLength));
        } catch (const std::bad_alloc&) {
            return FALSE;
        }
        if (!aSource.empty())
            ReadChunked(&cSource, aSource.data(), static_cast<DWORD>(nLength), nRenderTick, nBroadcastTick);
        // The bytes are in memory now, so the source is closed here; Abort does so without
        // throwing.
        cSource.Abort();
        if (m_bCopyError) return FALSE;
        if (eKind == KIND_COMPRESSED) {
            nNeed = nExpanded;
        } else {
            std::vector<SPackedEntry> aEntries;
            CString sReason;
            if (!CPackedFiles::Scan(aSource.data(), static_cast<DWORD>(aSource.size()), "DUV V1.0",
                                    CPackedFiles::PACK_STRIP_LEADING_BACKSLASHES, static_cast<ULONGLONG>(m_nCacheSize),
                                    aEntries, sReason)) {
                PlatformLog("Archive cache: %s: %s; refused", static_cast<LPCSTR>(sContainer),
                            static_cast<LPCSTR>(sReason));
                return FALSE;
            }
            nNeed = 0;
            for (const SPackedEntry& cEntry : aEntries) nNeed += cEntry.nExpandedSize;
        }
    }
    if (nNeed > m_nCacheSize) {
        PlatformLog("Archive cache: archive %u needs %lld bytes, more than the whole cache; not cached", nIndex,
                    static_cast<long long>(nNeed));
        return FALSE;
    }
    if (GetFreeRoom() < nNeed) {
        MakeRoom(nNeed);
        LONGLONG nRoom = GetFreeRoom();
        if (eKind == KIND_PLAIN && nRoom < nNeed) {
            // A plain copy may take the cache past its limit while the drive
            // has the room; the grown limit stays for this run.
            LONGLONG nShortfall = nNeed - nRoom;
            {
                CDimmLock lock(&m_csRecords);
                m_nCacheSize += nShortfall;
                m_nFreeBudget += nShortfall;
            }
            // Raising the budget helps only if it was the tighter bound. If the drive is what runs
            // short, the room has not grown, and the raise is taken back before giving up.
            if (GetFreeRoom() < nNeed) {
                CDimmLock lock(&m_csRecords);
                m_nCacheSize -= nShortfall;
                m_nFreeBudget -= nShortfall;
                return FALSE;
            }
        }
    }

    CString sTargetResolved = CDimm::ResolveAlias(sTarget);
    std::vector<CString> aWritten;
    LONGLONG nCopied = 0;
    if (eKind == KIND_PLAIN) {
        aWritten.push_back(sTargetResolved);
        if (!CopyPlain(cSource, nLength, sTargetResolved, nCopied)) {
            cSource.Abort();
            return FALSE;
        }
        cSource.Abort();
    } else if (eKind == KIND_COMPRESSED) {
        aWritten.push_back(sTargetResolved);
        // The results of ExpandStream and ExpandContainer are not looked at, so each failure path
        // in them must set m_bCopyError; the check below depends on it.
        ExpandStream(aSource, sTargetResolved, nCopied);
    } else {
        // Left keeps the separator, because ExpandContainer appends entry names directly to the
        // folder.
        int nSeparator = std::max(sTargetResolved.ReverseFind('\\'), sTargetResolved.ReverseFind('/'));
        ExpandContainer(aSource, sTargetResolved.Left(nSeparator + 1), aWritten, nCopied);
    }
    if (m_bCopyError) {
        // Partial files must go: Initialize would otherwise take them for cached archives in the
        // next run, since it looks only at their presence, time and size.
        for (const CString& sPath : aWritten) DeleteFileA(sPath);
        PlatformLog("Archive cache: archive %u could not be copied from %s", nIndex,
                    static_cast<LPCSTR>(sSourceResolved));
        return FALSE;
    }
    // The record is made only after a complete copy and charges the bytes written, not the size of
    // a compressed source.
    UpdateEntry(nIndex, Now(), nCopied);
    return TRUE;
}
