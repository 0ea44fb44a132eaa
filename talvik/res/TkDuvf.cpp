/*
 * Parses an archive's entry tables, opens and closes the archive by reference count, reads
 * resources out of it, and copies or expands it into the archive cache. AddRef leads through Open
 * and OpenWhereFound to OpenFile, which fills m_cTables by ParseHeader and then ParseEntries; the
 * readers then turn a locator into a file range with Locate. Close may leave the file open and
 * keeps the tables, so that a later OpenFile can skip the reading once the file is shown to be
 * unchanged. The cache copy runs outside the archive lock, and the cache's m_bBusy flag holds back
 * AddRef and other copies meanwhile.
 */
#include "res/TkDuvf.h"

#include <algorithm>

#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "WinThread.h"
#include "base/TkReader.h"
#include "res/TkDimm.h"

// An archive whose tables claim more than this is refused rather than read.
#define CDUVF_MAX_TABLES_SIZE (64u * 1024u * 1024u)

// ---------------------------------------------------------------------------
// Tables

void CDuvfTables::Clear() {
    m_nFiles = 0;
    m_nTilesets = 0;
    m_aFiles.clear();
    m_aTilesets.clear();
    m_nFileLength = 0;
    m_nTablesOffset = 0;
    m_nTablesSize = 0;
}

// Clears the old tables first, so a refused header leaves nothing of an earlier archive behind.
// The members are set only after every check has passed, and ParseEntries relies on them.
BOOL CDuvfTables::ParseHeader(const BYTE* pHeader, DWORD nSize, ULONGLONG nFileLength, CString& sReason) {
    Clear();
    CReader cReader(pHeader, nSize);
    if (nSize < CDUVF_HEADER_SIZE || nFileLength < CDUVF_HEADER_SIZE) {
        sReason.Format("shorter than its %u-byte header", CDUVF_HEADER_SIZE);
        return FALSE;
    }
    if (cReader.Matches(0, "DUVC", 4)) {
        sReason = "a compressed archive, which is read only through the archive cache";
        return FALSE;
    }
    if (!cReader.Matches(0, "DUVF", 4) || !cReader.Matches(4, "V1  ", 4)) {
        sReason = "wrong signature or version";
        return FALSE;
    }
    DWORD nFiles = 0;
    DWORD nTilesets = 0;
    DWORD nOffset = 0;
    cReader.DwordAt(8, nFiles);
    cReader.DwordAt(12, nTilesets);
    cReader.DwordAt(16, nOffset);
    // Computed in 64 bits, as two 32-bit counts times their entry sizes could wrap. With 2 files
    // and 1 tileset the tables take 2 * 16 + 20 = 52 bytes; at offset 20 the file must then be at
    // least 72 bytes long. An archive without entries may give an offset below 20.
    ULONGLONG nTables = static_cast<ULONGLONG>(nFiles) * CDUVF_FILE_ENTRY_SIZE +
                        static_cast<ULONGLONG>(nTilesets) * CDUVF_TILESET_ENTRY_SIZE;
    if (nTables > 0 && nOffset < CDUVF_HEADER_SIZE) {
        sReason.Format("entry tables at %u overlap the header", nOffset);
        return FALSE;
    }
    // The offset is compared before it is subtracted, otherwise nFileLength - nOffset could wrap
    // to a huge value and let the tables through.
    if (nTables > CDUVF_MAX_TABLES_SIZE || nOffset > nFileLength || nTables > nFileLength - nOffset) {
        sReason.Format("%u file and %u tileset entries at %u run past the end of the %llu-byte file", nFiles, nTilesets,
                       nOffset, static_cast<unsigned long long>(nFileLength));
        return FALSE;
    }
    m_nFiles = nFiles;
    m_nTilesets = nTilesets;
    m_nFileLength = nFileLength;
    m_nTablesOffset = nOffset;
    m_nTablesSize = static_cast<DWORD>(nTables);
    return TRUE;
}

// Needs the counts, file length and table size that ParseHeader stored. Both lists are built in
// locals and swapped in at the end, so a bad entry leaves the lists empty as ParseHeader made
// them.
BOOL CDuvfTables::ParseEntries(const BYTE* pTables, DWORD nSize, CString& sReason) {
    CReader cReader(pTables, nSize);
    if (nSize != m_nTablesSize) {
        sReason.Format("entry tables of %u bytes where %u were expected", nSize, m_nTablesSize);
        return FALSE;
    }
    std::vector<SDuvfFileEntry> aFiles(m_nFiles);
    for (DWORD i = 0; i < m_nFiles; i++) {
        // Cannot wrap: ParseHeader limits all tables together to CDUVF_MAX_TABLES_SIZE.
        DWORD nEntry = i * CDUVF_FILE_ENTRY_SIZE;
        SDuvfFileEntry& cEntry = aFiles[i];
        cReader.DwordAt(nEntry + 4, cEntry.nOffset);
        cReader.DwordAt(nEntry + 8, cEntry.nSize);
        if (cEntry.nOffset > m_nFileLength || cEntry.nSize > m_nFileLength - cEntry.nOffset) {
            sReason.Format("file entry %u (%u bytes at %u) runs past the end of the %llu-byte file", i, cEntry.nSize,
                           cEntry.nOffset, static_cast<unsigned long long>(m_nFileLength));
            return FALSE;
        }
    }
    std::vector<SDuvfTilesetEntry> aTilesets(m_nTilesets);
    DWORD nBase = m_nFiles * CDUVF_FILE_ENTRY_SIZE;
    for (DWORD i = 0; i < m_nTilesets; i++) {
        DWORD nEntry = nBase + i * CDUVF_TILESET_ENTRY_SIZE;
        SDuvfTilesetEntry& cEntry = aTilesets[i];
        cReader.DwordAt(nEntry + 4, cEntry.nOffset);
        cReader.DwordAt(nEntry + 8, cEntry.nTiles);
        cReader.DwordAt(nEntry + 12, cEntry.nTileSize);
        // The whole run of tiles is checked here in 64 bits, so Locate only has to compare a tile
        // number with nTiles.
        ULONGLONG nBytes = static_cast<ULONGLONG>(cEntry.nTiles) * cEntry.nTileSize;
        if (cEntry.nOffset > m_nFileLength || nBytes > m_nFileLength - cEntry.nOffset) {
            sReason.Format("tileset entry %u (%u tiles of %u bytes at %u) runs past the end of the %llu-byte file", i,
                           cEntry.nTiles, cEntry.nTileSize, cEntry.nOffset,
                           static_cast<unsigned long long>(m_nFileLength));
            return FALSE;
        }
    }
    if (cReader.HasFailed()) {
        sReason = "entry tables cut short";
        return FALSE;
    }
    m_aFiles.swap(aFiles);
    m_aTilesets.swap(aTilesets);
    return TRUE;
}

BOOL CDuvfTables::ParseArchive(const BYTE* pData, DWORD nSize, CString& sReason) {
    if (!ParseHeader(pData, nSize, nSize, sReason)) return FALSE;
    // The header checked that the tables lie inside the bytes.
    return ParseEntries(pData + m_nTablesOffset, m_nTablesSize, sReason);
}

// Tileset numbers start at 1, since 0 means the file entries. For 0x8005, the shift gives tileset
// 2, which is m_aTilesets[1], and the low bits give tile 5; with a first offset of 1000 and tiles
// of 5120 bytes the data start at 1000 + 5 * 5120 = 26600. Bits above 19 are ignored. On FALSE the
// output arguments are left untouched.
BOOL CDuvfTables::Locate(DWORD nID, ULONGLONG& nOffset, DWORD& nSize) const {
    DWORD nTileset = (nID >> 14) & 0x3Fu;
    DWORD nItem = nID & 0x3FFFu;
    if (nTileset == 0) {
        if (nItem >= m_aFiles.size()) return FALSE;
        nOffset = m_aFiles[nItem].nOffset;
        nSize = m_aFiles[nItem].nSize;
        return TRUE;
    }
    if (nTileset > m_aTilesets.size()) return FALSE;
    const SDuvfTilesetEntry& cTileset = m_aTilesets[nTileset - 1];
    if (nItem >= cTileset.nTiles) return FALSE;
    nOffset = cTileset.nOffset + static_cast<ULONGLONG>(nItem) * cTileset.nTileSize;
    nSize = cTileset.nTileSize;
    return TRUE;
}

// For a tileset the tile bits are not looked at: a locator with a tile number out of range still
// gets the tileset's count.
DWORD CDuvfTables::GetTileCount(DWORD nID) const {
    DWORD nTileset = (nID >> 14) & 0x3Fu;
    if (nTileset == 0) return (nID & 0x3FFFu) < m_aFiles.size() ? 1 : 0;
    if (nTileset > m_aTilesets.size()) return 0;
    return m_aTilesets[nTileset - 1].nTiles;
}

// ---------------------------------------------------------------------------
// The archive object

static CTalvik* App() { return g_pTalvik; }

// A missing application counts as an exit request, so the loops that wait for the cache end during
// shutdown too.
static BOOL ExitRequested() { return g_pTalvik == nullptr || g_pTalvik->m_bExitRequested; }

static BOOL FileExists(const CString& sResolved) {
    DWORD dwAttributes = GetFileAttributesA(sResolved);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Judged by the name alone, in any letter case; IsCompressedArchiveFile looks at the content
// instead.
static BOOL EndsWithCdv(const CString& sPath) {
    return sPath.GetLength() >= 4 && sPath.Right(4).CompareNoCase(".cdv") == 0;
}

BOOL IsCompressedArchiveFile(const CString& sResolvedPath, DWORD* pExpandedSize) {
    CFile cFile;
    if (!cFile.Open(sResolvedPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    BYTE aHeader[CDUVF_COMPRESSED_HEADER_SIZE];
    UINT nRead = 0;
    try {
        nRead = cFile.Read(aHeader, sizeof(aHeader));
    } catch (CFileException* pError) {
        pError->Delete();
    }
    cFile.Abort();
    // The reader gets nRead and not the buffer's size, so bytes that were never filled are not
    // examined. After a read error nRead is 0 and the signature cannot match.
    CReader cReader(aHeader, nRead);
    if (!cReader.Matches(0, "DUVCV1.0", 8)) return FALSE;
    DWORD nExpanded = 0;
    if (!cReader.DwordAt(8, nExpanded)) return FALSE;
    if (pExpandedSize != nullptr) *pExpandedSize = nExpanded;
    return TRUE;
}

// Shared by all archives, while each archive holds only its own m_csFile; hence the atomic.
std::atomic<int> CDuvf::s_nKeptFiles(0);

CDuvf::CDuvf() : m_nOpenCount(0), m_nCacheCopies(0), m_nIndex(0), m_bOpen(FALSE), m_bOnDisc(FALSE) {}

// Close may decide to keep the file open for a next open, so the kept file has to be dropped after
// it. That also gives its place in s_nKeptFiles back.
CDuvf::~CDuvf() {
    Close();
    CSingleLock lock(&m_csFile, TRUE);
    DropKeptFile();
}

void CDuvf::AddRef() {
    CRITICAL_SECTION* pcs = CDimm::ArchiveLock();
    CDimmLock lock(pcs);
    CTalvik* pApp = App();
    // No archive opens while a copy into the cache runs: the copy may be
    // reading from a disc that opening would ask to change.
    while (pApp != nullptr && pApp->cDimm.m_cResCache.m_bBusy && !ExitRequested()) CDimm::SleepReleased(pcs, 50);
    // The count goes up even when Open fails, so each AddRef needs its Release whatever the
    // outcome, and callers learn from IsOpen whether the archive can be read. While the count
    // stays above 0, a further AddRef does not try to open again.
    if (m_nOpenCount == 0) Open();
    m_nOpenCount++;
}

// With a count of 1 or 0 the archive is closed and the count set to 0, so a surplus call cannot
// wrap the unsigned count.
void CDuvf::Release() {
    CDimmLock lock(CDimm::ArchiveLock());
    if (m_nOpenCount > 1) {
        m_nOpenCount--;
    } else {
        Close();
        m_nOpenCount = 0;
    }
}

// Makes at most two attempts. The second comes only when the file that failed was a cached copy
// from before and DiscardArchive succeeded; a copy expanded just now that does not open is not
// made again.
BOOL CDuvf::Open() {
    if (m_bOpen) Close();
    BOOL bCacheCopy = FALSE;
    if (OpenWhereFound(bCacheCopy)) return TRUE;
    // A copy that an earlier run left in the cache and that no longer reads
    // (cut short, overwritten) would be refused on every run: it goes, and the
    // archive is copied or expanded again from where it lives.
    CTalvik* pApp = App();
    if (!bCacheCopy || pApp == nullptr || !pApp->cDimm.m_cResCache.DiscardArchive(m_nIndex)) return FALSE;
    PlatformLog("Archive %u: its copy in the archive cache does not read; made again", m_nIndex);
    return OpenWhereFound(bCacheCopy);
}

BOOL CDuvf::OpenWhereFound(BOOL& bCacheCopy) {
    bCacheCopy = FALSE;
    CTalvik* pApp = App();
    if (pApp == nullptr) return FALSE;
    // An archive that closes with its last resource opens again with the
    // next one: looking for it costs a look at every place it may be, and
    // every folder above it, each time. The file it was found in last, as it
    // was then (the same file, length and change time), is opened at once.
    if (m_bKeptWhereFound && OpenFile(m_sTablesPath, TRUE, m_sTablesOpened)) {
        m_bOnDisc = FALSE;
        return TRUE;
    }
    // Cleared until a place is found again, so a failure below does not send the next open back to
    // the old file.
    m_bKeptWhereFound = FALSE;
    {
        // Dropped here because the lookup below may return before OpenFile gets to release it. The
        // file lock ends with this block and is not held during the lookup, which may take as long
        // as a disc prompt.
        CSingleLock lock(&m_csFile, TRUE);
        DropKeptFile();
    }
    CString sPath;
    WORD wLocation = 0;
    if (!pApp->cDimm.GetArchivePath(m_nIndex, sPath, wLocation, FALSE)) return FALSE;
    BOOL bOnDisc = (wLocation & DIMM_LOCATION_DISCS) != 0;
    CString sResolved = CDimm::ResolveAlias(sPath);
    BOOL bReused =
        (wLocation & DIMM_LOCATION_IN_FOLDER) != 0 && pApp->cDimm.m_cResCache.IsCachedCopy(m_nIndex, sResolved);
    // The file whose tables are kept is a plain archive: opened again, it
    // needs no look at its form and no reading.
    if (!EndsWithCdv(sPath) && OpenFile(sResolved, TRUE)) {
        m_bOnDisc = bOnDisc;
        m_bKeptWhereFound = !bOnDisc && !bReused;
        return TRUE;
    }
    BOOL bExpanded = FALSE;
    if (EndsWithCdv(sPath) || IsCompressedArchiveFile(sResolved, nullptr)) {
        if (!ExpandIntoCache(sPath, bReused)) return FALSE;
        // ExpandIntoCache has changed sPath to the cached copy. Reads no longer come from the
        // disc, so bOnDisc is cleared as well.
        sResolved = CDimm::ResolveAlias(sPath);
        bOnDisc = FALSE;
        bExpanded = TRUE;
    }
    if (!OpenFile(sResolved, FALSE)) {
        // Reports only a copy that was in the cache beforehand, which is what lets Open discard it
        // and try once more.
        bCacheCopy = bReused;
        return FALSE;
    }
    m_bOnDisc = bOnDisc;
    // A copy in the archive cache is looked for each time: that look keeps
    // the cache's record of its use.
    m_bKeptWhereFound = !bOnDisc && !bExpanded && !bReused;
    return TRUE;
}

// On success sPath names the copy in the cache, whether it was found there or has just been made.
// On failure sPath still names the source, which the log lines rely on.
BOOL CDuvf::ExpandIntoCache(CString& sPath, BOOL& bReused) {
    bReused = FALSE;
    CDimm& cDimm = App()->cDimm;
    CResCache& cCache = cDimm.m_cResCache;
    CString sName;
    if (!cCache.CacheInitialized() || !cDimm.GetArchiveName(m_nIndex, sName)) {
        PlatformLogOnce("Archive %s is compressed and the archive cache is not ready; not opened",
                        static_cast<LPCSTR>(sPath));
        return FALSE;
    }
    CString sTarget = cCache.GetCachedPath(sName);
    CString sTargetResolved = CDimm::ResolveAlias(sTarget);
    // A copy expanded before is used again.
    if (FileExists(sTargetResolved) && !IsCompressedArchiveFile(sTargetResolved, nullptr)) {
        // Records the use here, as no CopyArchive call takes place for a copy that is reused.
        cCache.TouchArchive(m_nIndex);
        sPath = sTarget;
        bReused = TRUE;
        return TRUE;
    }
    CString sCreated;
    // The target's folder is created first; CopyArchive is not called when that fails.
    if (!cDimm.CreateDirectoryPath(sTarget, sCreated) || !cCache.CopyArchive(m_nIndex, sName, sPath, sTarget)) {
        PlatformLogOnce("Archive %s could not be expanded into the archive cache; not opened",
                        static_cast<LPCSTR>(sPath));
        return FALSE;
    }
    sPath = sTarget;
    return TRUE;
}

// The length alone would miss an overwrite of equal size, and the change time is only compared
// together with the file's identity, so a different file put at the same path is noticed too.
BOOL CDuvf::IsKeptFileUnchanged() const {
    CFileStatus cStatus;
    return CFile::GetStatusAtFullPath(m_sTablesOpened, cStatus) && (cStatus.m_attribute & CFile::directory) == 0 &&
           cStatus.m_size == m_nTablesLength && cStatus.m_nFileId == m_nTablesFileId &&
           cStatus.m_nChangeNs == m_nTablesChanged;
}

// On TRUE m_cFile is ready for use without having been opened again. On FALSE no kept file is
// left, so the caller may open m_cFile anew.
BOOL CDuvf::TakeKeptFile(const CString& sResolved) {
    if (!m_bFileKept) return FALSE;
    // The file was opened at this full path: what stands there now, as the
    // watch tells it or else as a look at the path shows it, must be that
    // file unchanged, and anything else sends the archive to be opened anew.
    const BOOL bSame = m_bTablesKept && sResolved == m_sTablesPath &&
                       (m_cWatch.IsWatching() ? !m_cWatch.HasChanged() : IsKeptFileUnchanged());
    if (!bSame) {
        DropKeptFile();
        return FALSE;
    }
    // The file now belongs to an open archive and no longer counts towards the limit. Its watch
    // keeps running, so the next Close need not start another.
    m_bFileKept = FALSE;
    s_nKeptFiles--;
    return TRUE;
}

void CDuvf::DropKeptFile() {
    if (!m_bFileKept) return;
    m_bFileKept = FALSE;
    s_nKeptFiles--;
    CloseFile();
}

void CDuvf::CloseFile() {
    m_cWatch.Stop();
    // A refusal holds for one opened file; the next file gets its own try at a watch.
    m_bWatchRefused = FALSE;
    m_cFile.Abort();
}

// May end with the file dropped, so m_bFileKept can be FALSE afterwards although Close has just
// set it.
void CDuvf::WatchKeptFile() {
    if (m_cWatch.IsWatching() || m_bWatchRefused) return;
    if (!m_cWatch.Start(m_sTablesOpened)) {
        // Looked at on each open instead, until the file is let go.
        m_bWatchRefused = TRUE;
        return;
    }
    // What happened between the opening and the watch's start is seen by
    // one look now; from here on the watch tells.
    if (!IsKeptFileUnchanged()) DropKeptFile();
}

// Tries the cheapest way first: the file still open from the last close, then a newly opened file
// that matches the kept tables, and last a full read of the tables. m_bOpen is set only once the
// tables and the file belong together.
BOOL CDuvf::OpenFile(const CString& sResolved, BOOL bKeptOnly, LPCSTR szOpenAs) {
    CSingleLock lock(&m_csFile, TRUE);
    // Turned down before the file system is touched, since without tables from this very path
    // nothing could match.
    if (bKeptOnly && (!m_bTablesKept || sResolved != m_sTablesPath)) return FALSE;
    if (TakeKeptFile(sResolved)) {
        m_bOpen = TRUE;
        return TRUE;
    }
    CFileStatus cStatus;
    if (!m_cFile.OpenWithStatus(szOpenAs != nullptr ? szOpenAs : static_cast<LPCSTR>(sResolved),
                                CFile::modeRead | CFile::shareDenyWrite, cStatus)) {
        PlatformLogOnce("Archive %s cannot be opened", static_cast<LPCSTR>(sResolved));
        return FALSE;
    }
    CString sReason;
    BOOL bRead = FALSE;
    try {
        // The status holds the length: no second look at the file.
        ULONGLONG nLength = cStatus.m_size;
        // The status belongs to the file just opened, so a match means that m_cTables still
        // describes it and nothing has to be read.
        if (m_bTablesKept && sResolved == m_sTablesPath && nLength == m_nTablesLength &&
            cStatus.m_nFileId == m_nTablesFileId && cStatus.m_nChangeNs == m_nTablesChanged) {
            m_bOpen = TRUE;
            return TRUE;
        }
        if (bKeptOnly) {
            // Only the file is closed; the kept tables stay marked as valid and are compared again
            // when the caller goes on to a full open.
            CloseFile();
            return FALSE;
        }
        // Cleared before ParseHeader wipes m_cTables, so that a read error halfway cannot leave
        // half-filled tables marked as reusable.
        m_bTablesKept = FALSE;
        BYTE aHeader[CDUVF_HEADER_SIZE];
        UINT nRead = m_cFile.ReadAt(aHeader, sizeof(aHeader), 0);
        if (m_cTables.ParseHeader(aHeader, nRead, nLength, sReason)) {
            std::vector<BYTE> aTables(m_cTables.GetTablesSize());
            // An archive without entries reads nothing, and ParseEntries accepts the 0 bytes
            // because it expects 0. A short read gives a smaller nRead and is refused there.
            nRead = aTables.empty() ? 0
                                    : m_cFile.ReadAt(aTables.data(), static_cast<UINT>(aTables.size()),
                                                     m_cTables.GetTablesOffset());
            bRead = m_cTables.ParseEntries(aTables.data(), nRead, sReason);
        }
        if (bRead) {
            // Records path, length, identity and change time together; later opens compare against
            // all of them before they use the tables again.
            m_bTablesKept = TRUE;
            m_sTablesPath = sResolved;
            m_sTablesOpened = m_cFile.GetFilePath();
            m_nTablesLength = nLength;
            m_nTablesFileId = cStatus.m_nFileId;
            m_nTablesChanged = cStatus.m_nChangeNs;
        }
    } catch (CFileException* pError) {
        pError->Delete();
        sReason = "file error while reading its tables";
        bRead = FALSE;
    }
    if (!bRead) {
        PlatformLogOnce("Archive %s: %s; refused", static_cast<LPCSTR>(sResolved), static_cast<LPCSTR>(sReason));
        m_cTables.Clear();
        m_bTablesKept = FALSE;
        CloseFile();
        return FALSE;
    }
    m_bOpen = TRUE;
    return TRUE;
}

// Does not touch the open count, which is Release's business. A second call finds m_bFileKept set
// and does not count the same file twice.
BOOL CDuvf::Close() {
    CSingleLock lock(&m_csFile, TRUE);
    // The tables stay for the next open of the same file, and so may the
    // file itself.
    if (m_cFile.m_hFile != CFile::hFileNull && !m_bFileKept) {
        const BOOL bMayKeep = m_bOpen && m_bKeptWhereFound && m_bTablesKept && !m_bOnDisc;
        // fetch_add returns the count from before, so the place is claimed in one step even when
        // two archives close at once: at 63 the file is kept and the count becomes 64, at 64 it is
        // refused and the line below takes the 1 back.
        if (bMayKeep && s_nKeptFiles.fetch_add(1) < CDUVF_MAX_KEPT_FILES) {
            m_bFileKept = TRUE;
            WatchKeptFile();
        } else {
            if (bMayKeep) s_nKeptFiles--;
            CloseFile();
        }
    }
    // Cleared even when the file stays open, and it is this flag that makes the resource calls
    // answer 0.
    m_bOpen = FALSE;
    m_bOnDisc = FALSE;
    return TRUE;
}

DWORD CDuvf::GetResSize(DWORD nID) {
    CSingleLock lock(&m_csFile, TRUE);
    ULONGLONG nOffset = 0;
    DWORD nSize = 0;
    if (!m_bOpen || !m_cTables.Locate(nID, nOffset, nSize)) return 0;
    return nSize;
}

DWORD CDuvf::GetTileCount(DWORD nID) {
    CSingleLock lock(&m_csFile, TRUE);
    return m_bOpen ? m_cTables.GetTileCount(nID) : 0;
}

DWORD CDuvf::GetResOffset(DWORD nID) {
    CSingleLock lock(&m_csFile, TRUE);
    ULONGLONG nOffset = 0;
    DWORD nSize = 0;
    // Entry offsets have 32 bits, but a tile's offset can pass them: a first offset of 0xFFFFF000
    // plus one tile of 0x1000 bytes gives 0x100000000, which is answered with 0 and not cut off.
    if (!m_bOpen || !m_cTables.Locate(nID, nOffset, nSize) || nOffset > 0xFFFFFFFFu) return 0;
    return static_cast<DWORD>(nOffset);
}

// pBlock stands for the start of the whole resource, so the offset applies to the memory as well
// as to the file. The block must reach at least to nOffset plus the bytes read.
DWORD CDuvf::ReadRes(DWORD nID, BYTE* pBlock, DWORD nCount, DWORD nOffset) {
    if (pBlock == nullptr) return 0;
    return ReadResAt(nID, pBlock + nOffset, nCount, nOffset);
}

DWORD CDuvf::ReadResAt(DWORD nID, BYTE* pBuffer, DWORD nCount, DWORD nOffset) {
    if (pBuffer == nullptr) return 0;
    CSingleLock lock(&m_csFile, TRUE);
    ULONGLONG nBase = 0;
    DWORD nSize = 0;
    // The offset test has to come before the subtraction below, which would wrap otherwise. For a
    // resource of 1000 bytes, offset 900 and count 400 give a read of 100 bytes.
    if (!m_bOpen || !m_cTables.Locate(nID, nBase, nSize) || nOffset >= nSize) return 0;
    // Bounded by what remains of the resource after the offset.
    DWORD nWant = std::min(nCount, nSize - nOffset);
    DWORD nRead = 0;
    try {
        // At its own offset: the movie player may be reading the same file
        // from where it left it.
        nRead = m_cFile.ReadAt(pBuffer, nWant, nBase + nOffset);
    } catch (CFileException* pError) {
        pError->Delete();
        nRead = 0;
    }
    return nRead;
}

BOOL CDuvf::GetBaseName(CString& sName) {
    CTalvik* pApp = App();
    CString sFull;
    if (pApp == nullptr || !pApp->cDimm.GetArchiveName(m_nIndex, sFull)) return FALSE;
    int nSlash = sFull.ReverseFind('\\');
    // Without a backslash nSlash is -1, and Mid(0) takes the whole name.
    sName = sFull.Mid(nSlash + 1);
    int nDot = sName.ReverseFind('.');
    // Only a dot followed by exactly three characters is cut: "data\area01.xyz" gives "area01",
    // while "area01.data" stays whole.
    if (nDot >= 0 && nDot == sName.GetLength() - 4) sName = sName.Left(nDot);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The archive cache

DWORD CDuvf::GetUncompressedSize() {
    CTalvik* pApp = App();
    if (pApp == nullptr || !pApp->cDimm.m_cResCache.CacheInitialized()) return 0;
    {
        // The lock covers just this test and is released before the archive is looked for.
        CDimmLock lock(CDimm::ArchiveLock());
        if (m_bOpen) return 0;
    }
    CString sPath;
    WORD wLocation = 0;
    if (!pApp->cDimm.GetArchivePath(m_nIndex, sPath, wLocation, TRUE)) return 0;
    if ((wLocation & (DIMM_LOCATION_HD | DIMM_LOCATION_IN_FOLDER)) != 0) return 0;
    CString sResolved = CDimm::ResolveAlias(sPath);
    DWORD nExpanded = 0;
    if (IsCompressedArchiveFile(sResolved, &nExpanded)) return nExpanded;
    CFile cFile;
    if (!cFile.Open(sResolved, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    ULONGLONG nLength = 0;
    try {
        nLength = cFile.GetLength();
    } catch (CFileException* pError) {
        pError->Delete();
    }
    cFile.Abort();
    // A longer file is reported as the largest DWORD instead of wrapping to a small size. If the
    // length could not be read the result is 0.
    return nLength > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(nLength);
}

// Claims the cache for one copy at a time across all archives. After TRUE the caller owes both a
// cleared m_bBusy and a lowered m_nCacheCopies; after FALSE neither was changed.
BOOL CDuvf::BeginCacheCopy() {
    CRITICAL_SECTION* pcs = CDimm::ArchiveLock();
    CDimmLock lock(pcs);
    CTalvik* pApp = App();
    if (pApp == nullptr) return FALSE;
    CResCache& cCache = pApp->cDimm.m_cResCache;
    while (cCache.m_bBusy) {
        if (ExitRequested()) return FALSE;
        CDimm::SleepReleased(pcs, 50);
    }
    // Tested after the wait, because the archive may have been opened in the meantime.
    if (m_bOpen) return FALSE;
    m_nCacheCopies++;
    cCache.m_bBusy = TRUE;
    return TRUE;
}

// bClearBusy is for a caller that still owns the flag. Once the flag has been cleared another copy
// may have set it, and clearing it again would let an archive open in the middle of that copy.
void CDuvf::EndCacheCopy(BOOL bClearBusy) {
    CDimmLock lock(CDimm::ArchiveLock());
    if (m_nCacheCopies > 0) m_nCacheCopies--;
    if (bClearBusy && App() != nullptr) App()->cDimm.m_cResCache.m_bBusy = FALSE;
}

// Matches a CopyToCache that returned TRUE: that call has cleared m_bBusy already but left
// m_nCacheCopies raised, so only the count is lowered here.
void CDuvf::FinishCacheCopy() {
    EndCacheCopy(FALSE);
    if (App() != nullptr) App()->cDimm.m_cResCache.TouchArchive(m_nIndex);
}

// Returns TRUE with m_nCacheCopies still raised, to be lowered by EndCacheCopy or FinishCacheCopy.
// On FALSE the count is as it was before.
BOOL CDuvf::CopyToCache() {
    CTalvik* pApp = App();
    if (pApp == nullptr || !pApp->cDimm.m_cResCache.CacheInitialized()) return FALSE;
    CDimm& cDimm = pApp->cDimm;
    CResCache& cCache = cDimm.m_cResCache;
    {
        CDimmLock lock(CDimm::ArchiveLock());
        if (m_bOpen) return FALSE;
    }
    CString sPath;
    WORD wLocation = 0;
    if (!cDimm.GetArchivePath(m_nIndex, sPath, wLocation, TRUE)) return FALSE;
    // Already in a folder, so nothing is copied. The use is recorded under the busy flag, and the
    // count stays raised just as after a real copy.
    if ((wLocation & DIMM_LOCATION_IN_FOLDER) != 0) {
        if (!BeginCacheCopy()) return FALSE;
        cCache.TouchArchive(m_nIndex);
        CDimmLock lock(CDimm::ArchiveLock());
        cCache.m_bBusy = FALSE;
        return TRUE;
    }
    CString sResolved;
    CTalvik* pTalvik = App();
    if (!pTalvik->m_lAliases.ResolveFileName(sPath, sResolved)) return FALSE;
    // An archive on the hard disk is read in place unless it is compressed.
    if ((wLocation & DIMM_LOCATION_HD) != 0 && !IsCompressedArchiveFile(sResolved, nullptr)) return FALSE;
    CString sName;
    if (!cDimm.GetArchiveName(m_nIndex, sName)) return FALSE;
    CString sTarget = cCache.GetCachedPath(sName);
    CString sCreated;
    if (!cDimm.CreateDirectoryPath(sTarget, sCreated)) return FALSE;
    CDimm::WaitForFrameDrawn(nullptr);
    // Claimed only after the path, folder and frame wait are done, so other archives are held up
    // for little more than the copy. The archive lock is free while CopyArchive runs; m_bBusy
    // alone keeps AddRef waiting.
    if (!BeginCacheCopy()) return FALSE;
    if (!cCache.CopyArchive(m_nIndex, sName, sPath, sTarget)) {
        // Undoes both halves of BeginCacheCopy, otherwise every later AddRef would wait on a copy
        // that has ended.
        EndCacheCopy(TRUE);
        return FALSE;
    }
    CDimmLock lock(CDimm::ArchiveLock());
    cCache.m_bBusy = FALSE;
    return TRUE;
}
