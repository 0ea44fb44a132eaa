// The archive cache: a folder on the hard disk ("hd0:\cache\" by default)
// into which archives that live on a disc, and archives that ship compressed,
// are copied or expanded before they are read. It keeps a record of every
// archive present, newest use first, holds the folder under a size budget
// ("Config"/"CacheSize" of the settings file, in millions of bytes), frees
// room by deleting the least recently used archives, and carries the order
// of use to the next run in the cached files' modification times.
//
// Compressed forms it expands:
//   "cdv" container   a pack of files (TkPackedFiles.h) with the signature
//                     "DUV V1.0"; each entry becomes a file of its name in the
//                     target's folder
//   "DUVCV1.0" form   the signature, the expanded size (4 bytes), and the
//                     archive as one zlib stream
// Both are checked whole before anything is written, and every stream must
// expand to exactly its stated size.
//
// Locks: the application's archive lock before the cache's record lock
// (archives are copied in while a reference holds the archive lock, and
// eviction must see which archives are open); the key table's lock is taken
// inside both.
#pragma once

#include <atomic>
#include <list>
#include <vector>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"

class CDimm;
class CFile;

#define CRESCACHE_DEFAULT_SIZE 175
#define CRESCACHE_MIN_SIZE 125
#define CRESCACHE_MAX_SIZE 2147
#define CRESCACHE_SIZE_UNIT 1000000LL
// Archives up to this size are evicted first while no multiplayer game runs.
#define CRESCACHE_SMALL_ARCHIVE 10000000LL
// Free space on the drive that copies never use.
#define CRESCACHE_DISK_RESERVE 10000000LL
#define CRESCACHE_MAX_PROTECTED 7
// Copies move this many bytes between two looks at the pacing clocks.
#define CRESCACHE_CHUNK 65536u

struct SResCacheRecord {
    DWORD nIndex;    // the key file's archive number
    LONGLONG nTime;  // last use, seconds since 1970
    LONGLONG nSize;  // bytes in the folder
};

class CResCache {
public:
    explicit CResCache(CDimm* pDimm);
    ~CResCache();
    CResCache(const CResCache&) = delete;
    CResCache& operator=(const CResCache&) = delete;

    // Reads the limit and takes over the archives already in the folder (an
    // empty folder argument keeps the default).
    BOOL Initialize(const CString& sFolder);
    BOOL CacheInitialized() const { return m_bCacheInitialized; }
    void Clear();
    // Records a use: the record moves to its place by time, newest first.
    void UpdateEntry(DWORD nIndex, LONGLONG nTime, LONGLONG nSize);
    // A use of an archive already in the folder: its time becomes now.
    void TouchArchive(DWORD nIndex);
    // Copies, or expands, the archive at sSource (an alias path; its "cdv"
    // form is tried first) into sTarget; sName is not used.
    BOOL CopyArchive(DWORD nIndex, const CString& sName, const CString& sSource, const CString& sTarget);
    // Deletes a closed, unprotected archive's file from the folder.
    BOOL RemoveArchive(DWORD nIndex);
    // Deletes a copy that does not read as an archive, protected or not, and
    // forgets its record, so that the archive is copied or expanded again.
    // Called with the archive closed. FALSE when the file cannot be deleted.
    BOOL DiscardArchive(DWORD nIndex);
    // Whether a resolved path is the archive's copy in the folder.
    BOOL IsCachedCopy(DWORD nIndex, const CString& sResolved);
    // Evicts, oldest first, until nNeeded bytes fit (0 or less: the limit).
    void MakeRoom(LONGLONG nNeeded);
    // Room left for new copies: the budget, or less when the drive is fuller.
    LONGLONG GetFreeRoom();
    static LONGLONG RoomForAvailable(LONGLONG nBudget, ULONGLONG nAvailable);
    BOOL DiskCoversBudget();
    // Whether a disk with nFreeBytes free, less a reserve of 10,000,000
    // bytes, could hold the whole configured cache.
    BOOL HasFullCacheSpace(ULONGLONG nFreeBytes);
    // Drops a cached copy whose size no longer matches the key file.
    BOOL ValidateArchive(DWORD nID, DWORD nIgnored);
    // Chunked transfers with progress and pacing; the bytes moved.
    DWORD ReadChunked(CFile* pFile, BYTE* pBuffer, DWORD nLength, DWORD& nRenderTick, DWORD& nBroadcastTick);
    DWORD WriteChunked(CFile* pFile, const BYTE* pBuffer, DWORD nLength, DWORD& nRenderTick, DWORD& nBroadcastTick);

    // The folder + the archive's key-file name (an alias path).
    CString GetCachedPath(const CString& sArchiveName) const;
    // The records, newest first.
    std::vector<SResCacheRecord> GetRecords();

    // Base names (file name without folders and extension) that eviction
    // never deletes; the game sets them while it loads an area. At most
    // CRESCACHE_MAX_PROTECTED; an empty list protects nothing.
    static void SetProtectedNames(const std::vector<CString>& aNames);
    static BOOL IsProtectedName(const CString& sBaseName);

    std::atomic<BOOL> m_bCacheInitialized;
    // Set before the worker threads run and only read afterwards.
    CString m_sCacheFolder;
    // A copy into the cache is under way; read and written under the
    // application's archive lock.
    std::atomic<BOOL> m_bBusy;
    BOOL m_bCopyError;
    // Under m_csRecords: the limit, the limit less the recorded sizes (never
    // above the limit, may be negative), the records.
    LONGLONG m_nCacheSize;
    LONGLONG m_nFreeBudget;
    int m_nArchives;
    std::list<SResCacheRecord> m_lRecords;
    CRITICAL_SECTION m_csRecords;

private:
    BOOL EnsureInSearchList();
    // The resolved path of an archive's file in the folder.
    BOOL ArchivePathInFolder(DWORD nIndex, CString& sPath);
    // Lets the main thread draw and the other players hear of progress.
    void Pace(DWORD& nRenderTick, DWORD& nBroadcastTick);
    void Pause();
    BOOL CopyPlain(CFile& cSource, ULONGLONG nLength, const CString& sTarget, LONGLONG& nCopied);
    BOOL ExpandStream(const std::vector<BYTE>& aSource, const CString& sTarget, LONGLONG& nCopied);
    BOOL ExpandContainer(const std::vector<BYTE>& aSource, const CString& sTargetFolder, std::vector<CString>& aWritten,
                         LONGLONG& nCopied);
    BOOL WriteWhole(const CString& sPath, const std::vector<BYTE>& aData, DWORD& nRenderTick, DWORD& nBroadcastTick);

    CDimm* m_pDimm;
};
