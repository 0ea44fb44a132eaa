// The resource manager: finds resources by name and type through the key
// table, reads their bytes from archives or search folders, and keeps them
// under a memory budget. A demand reads on the caller's thread; a request is
// queued by priority and read in the background by the resource thread, which
// runs ServiceRequests and then suspends itself until ResumeLoader wakes it.
// Bytes that nobody demands or requests wait on the dump list and are freed,
// oldest first, only when the budget needs room.
//
// Locks (the application's, plus the key table's own):
//   demand lock  one read at a time between demands and the resource thread;
//                objects are deleted only under it, so a reader holding it
//                never meets a freed object
//   key table    the hash table, its entries and the objects they own
//   list lock    the seven lists, every object's flags, counts and bytes, the
//                memory counts, the reader slots
//   read lock    held while bytes are read into a block; a dump of the block
//                being filled waits for it
//   search-folder lock  the folder list and writes into folders (innermost:
//                nothing else is taken while it is held)
//   archive lock every archive's open count, the archive cache's busy flag
//                and the disc prompt; taken before the cache's record lock,
//                the key table's archive-table lock and an archive's own file
//                lock, never while the list or read lock is held (the demand
//                and key table locks may be held: dropping an archive
//                reference takes it)
// Order: demand, key table, list, read. The list lock is never held while a
// file is read, and the read lock never while the list lock is wanted.
#pragma once

#include <atomic>

#include "AfxColl.h"
#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkKeyTable.h"
#include "res/TkRes.h"
#include "res/TkResCache.h"
#include "res/TkResRef.h"

class CDuvf;
class CFile;

#define DIMM_NOT_IN_DIRECTORY_LIST 48
#define DIMM_MAX_DIRECTORIES 32
// The budget's fixed size, and the headroom that freeing aims for.
#define DIMM_MEMORY_BUDGET 12000000u
#define DIMM_MEMORY_HEADROOM 1200000u
// The resource thread reads at most this much per cycle, so a demand never
// waits behind a long read, and starts new requests only while it has read
// less than the threshold in the cycle.
#define DIMM_LOADER_CHUNK 310048u
#define DIMM_LOADER_START_LIMIT 30000u

// Enters a critical section for a scope; does nothing for null, which is
// what the lock accessors give once the application is gone.
class CDimmLock {
public:
    explicit CDimmLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) {
        if (m_pcs != nullptr) EnterCriticalSection(m_pcs);
    }
    ~CDimmLock() {
        if (m_pcs != nullptr) LeaveCriticalSection(m_pcs);
    }
    CDimmLock(const CDimmLock&) = delete;
    CDimmLock& operator=(const CDimmLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};

// Location flags of an archive in the key file: the hard disk, the four
// discs, and a copy in a search folder or the archive cache.
#define DIMM_LOCATION_HD 0x1u
#define DIMM_LOCATION_DISCS 0x1Eu
#define DIMM_LOCATION_IN_FOLDER 0x200u
#define DIMM_MAX_DISCS 4

// What the disc prompt shows, copied out under its lock for the thread that
// draws it.
struct SDiscPrompt {
    BOOL bActive = FALSE;
    BOOL bSingleMedia = FALSE;
    int nDisc = 0;
    CString sDrive;
    BOOL bVolumeFound = FALSE;
    // A request not asked quietly shows the application's three texts.
    BOOL bTexts = FALSE;
    CString aTexts[3];
};

// Where one load reads from, fixed when the load starts.
struct SResSource {
    enum EKind { NONE, FOLDER, ARCHIVE };
    EKind eKind = NONE;
    DWORD nID = CRES_ID_NONE;
    CString sPath;              // a folder file, resolved
    ULONGLONG nBaseOffset = 0;  // where the resource starts in that file
    DWORD nSize = 0;
};

class CDimm {
public:
    CDimm();
    ~CDimm();
    CDimm(const CDimm&) = delete;
    CDimm& operator=(const CDimm&) = delete;

    // ---- Demands and requests ----
    // The complete bytes, or null (the demand counts all the same).
    BYTE* Demand(CRes* pRes);
    BYTE* DemandNow(CRes* pRes);
    int Release(CRes* pRes);
    void Request(CRes* pRes);
    int CancelRequest(CRes* pRes);
    void SetPriority(CRes* pRes, DWORD nPriority);
    void ChangeRequestPriority(DWORD nFrom, DWORD nTo, int nCount);
    // Frees the bytes and takes the object off the lists; without force a
    // requested object is queued again.
    int Dump(CRes* pRes, BOOL bForce);
    // A new locator for an object: a non-zero old one first dumps the bytes
    // (requests are kept).
    void ChangeID(CRes* pRes, DWORD nID);
    // Gives an object a new locator when nobody demands it (dumping its bytes
    // with force when asked); a demanded one is marked to take the entry's
    // locator at its last release. TRUE when the locator was changed now.
    BOOL RebindIfIdle(CRes* pRes, DWORD nID, BOOL bForce);

    // ---- Memory ----
    // Called with the list lock held.
    BOOL AllocResData(CRes* pRes, DWORD nSize);
    void FreeResData(CRes* pRes);
    void ReduceMemory(DWORD nAmount);
    void ReclaimRequested(DWORD nHeadroom);
    BOOL TrimMemory();
    BOOL IsMemoryLow();
    BOOL IsMemoryAvailable();
    int GetMemoryLevel();

    // ---- The resource thread ----
    BOOL ResumeLoader();
    void ServiceRequests();
    BOOL AnyRequestsWaiting(int nPriority);
    BOOL RequestsWaiting(int nPriority) { return AnyRequestsWaiting(nPriority); }
    int CountRequests(int nPriority);
    BOOL BeginExclusiveAccess();
    BOOL EndExclusiveAccess();

    // ---- Folder and archive bytes ----
    DWORD GetTileCount(DWORD nID, const CResRef& cName, WORD nType);
    CDuvf* GetArchive(DWORD nID);
    void ClearLists();
    // The bytes held on all lists; changes nothing.
    DWORD DumpStatistics();

    // ---- Key table (TkKeyTable.cpp) ----
    BOOL ReadKeyTable();
    void DestroyKeyTable();
    CRes* GetResObject(const CResRef& cName, WORD nType, BOOL bReport);
    int ReleaseResObject(CRes* pRes);
    DWORD GetResID(const CResRef& cName, WORD nType);
    CRes* CreateResObject(WORD nType);
    BOOL AddTemporaryKey(const CString& sFolder, const CResRef& cName, WORD nType);
    BOOL RemoveTemporaryKey(const CString& sFolder, const CResRef& cName, WORD nType);

    // ---- Search folders and file utilities (TkDimmFolders.cpp) ----
    BOOL AddToDirectoryList(const CString& sFolder, BOOL bAddFiles);
    BOOL RemoveFromDirectoryList(const CString& sFolder, BOOL bRestore);
    BOOL ReplaceInDirectoryList(const CString& sOld, const CString& sNew, BOOL bRestore);
    int GetDirectoryIndex(const CString& sFolder);
    BOOL GetDirectoryByIndex(int nIndex, CString& sFolder);
    BOOL FindInDirectoryList(const CString& sName, CString& sFolder);
    BOOL CreateDirectoryPath(const CString& sPath, CString& sResolved);
    BOOL DirectoryRemoveFiles(const CString& sFolder);
    BOOL CopyDirectory(const CString& sSource, const CString& sTarget);
    BOOL CopyMatchingFiles(const CString& sSource, const CString& sPattern, const CString& sTarget);
    BOOL WriteFileToDirectory(const CString& sFolder, const CString& sName, const BYTE* pData, DWORD nSize);
    // The name a file of that path is written under before its rename into
    // place: this process's own, so that another game writing the same file
    // in a shared folder never truncates the bytes this one is writing.
    static CString WritingPath(const CString& sPath);
    BOOL WriteResToDirectory(const CString& sFolder, CRes* pRes);
    BOOL WriteDataToDirectory(const CString& sFolder, CRes* pRes, const BYTE* pData, DWORD nSize);
    BOOL LoadResFromFile(CRes* pRes, const CString& sPath);
    // A path with its folder alias resolved, or unchanged when none applies.
    static CString ResolveAlias(const CString& sPath);

    // ---- Archives and discs (TkDimmArchives.cpp) ----
    // Where an archive is: the path keeps its alias; wLocation is the flag
    // of the place it was found. FALSE when it is nowhere (or the player gave
    // up the disc prompt).
    BOOL GetArchivePath(DWORD nIndex, CString& sPath, WORD& wLocation, BOOL bQuiet);
    // Refreshes the present bits of the discs named in the location bits.
    int CheckDiscs(WORD wBits);
    // Asks for the first disc named in the bits until the archive is found
    // on it; the disc's bit, or 0 when the prompt was given up.
    DWORD PromptForDisc(WORD wBits, const CString& sName, BOOL bQuiet);
    void GetDiscPrompt(SDiscPrompt& cPrompt);
    // Sleeps with one entry of a held lock given up, so that other threads
    // can take it meanwhile (an outer entry of the same thread stays).
    static void SleepReleased(CRITICAL_SECTION* pcsHeld, DWORD nMilliseconds);
    // Waits, with one entry of the lock given up, while the main thread has
    // a frame to draw or is drawing one; gives up after a while, so that a
    // main thread that is itself waiting for the lock cannot hold it for ever.
    static void WaitForFrameDrawn(CRITICAL_SECTION* pcsHeld);
    BOOL GetArchiveName(DWORD nIndex, CString& sName);
    DWORD GetArchiveFileSize(DWORD nIndex);
    DWORD GetArchiveIDByName(const CString& sName);
    DWORD GetArchiveResSize(DWORD nID);
    void SetArchiveInFolder(DWORD nIndex, BOOL bOn);
    // The movie player's direct access: a reference and the open file (null
    // when it did not open), the entry's offset in it, and the release.
    CFile* GetArchiveFile(DWORD nID);
    DWORD GetResOffset(DWORD nID);
    void ReleaseArchiveFile(DWORD nID);
    // Reads bytes of a resource from an offset within it, under the archive
    // file's lock (the loader reads the same file), never past the
    // resource's end; the bytes read.
    DWORD ReadArchiveRes(DWORD nID, BYTE* pBuffer, DWORD nCount, DWORD nOffset);
    // A counted hold on background loading: no loading pass starts while a
    // hold is out.
    void PauseLoading() { m_nInUse++; }
    void ResumeLoading() { m_nInUse--; }

    // ---- Save folders (TkDimmSavePack.cpp) ----
    BOOL PackSaveFolder(const CString& sFolder);
    BOOL UnpackSaveFolder(const CString& sFolder, const CString& sSaveName);
    // Rebuilds the key table from the key file under the demand lock, so that
    // no read runs on a folder locator while they are worked out again.
    BOOL RestoreKeyTable();

    // The application's locks (null once the application is gone).
    static CRITICAL_SECTION* ListLock();
    static CRITICAL_SECTION* DemandLock();
    static CRITICAL_SECTION* ReadLock();
    static CRITICAL_SECTION* FolderLock();
    static CRITICAL_SECTION* ArchiveLock();

    // ---- State ----
    // Demands and other users of the disk that keep a service pass from starting.
    std::atomic<int> m_nInUse;
    // Raised by a demand that waits for the resource the thread is reading;
    // the thread ends its pass when it sees it.
    std::atomic<int> m_nStopLoading;
    CObList m_lLoaded0;
    CObList m_lLoaded1;
    CObList m_lLoaded2;
    CObList m_lWaiting0;
    CObList m_lWaiting1;
    CObList m_lWaiting2;
    CObList m_lDumpable;
    // The resource whose background read is begun and not finished, and where
    // it reads from.
    CRes* m_pPartialRes;
    SResSource m_cPartialSource;
    DWORD m_nMemoryBudget;
    std::atomic<DWORD> m_nMemoryUsed;
    DWORD m_nTotalPhysicalMemory;
    DWORD m_nArchives;
    int m_nExclusiveNesting;
    // Bit 0 the hard disk, bits 1-4 the discs found present by the last check.
    std::atomic<WORD> m_wDrivesPresent;
    CDuvf** m_ppArchives;
    CResCache m_cResCache;
    CKeyTable m_cKeyTable;
    // The resources a demand and the resource thread are reading now; written
    // with the list and read locks both held.
    CRes* m_pDemandRes;
    CRes* m_pLoaderRes;
    CStringList m_lDirectories;
    std::atomic<DWORD> m_nDemandedBytes;
    BOOL m_bTemporaryKeyAdd;
    BOOL m_bTemporaryFolderAdded;

    // Disc prompt state, read by the render step and the window procedure.
    // The window procedure sets m_bAbortPrompt when the player closes the
    // window during a prompt; the prompt then gives up and leaves the flag
    // set, so that the window closes without asking.
    std::atomic<BOOL> m_bPromptActive;
    std::atomic<BOOL> m_bAbortPrompt;
    // Guarded by m_csPrompt; GetDiscPrompt copies them out.
    int m_nPromptDisc;
    CString m_sPromptDrive;
    BOOL m_bPromptSingleMedia;
    BOOL m_bVolumeFound;
    BOOL m_bPromptTexts;
    CString m_aPromptTexts[3];
    CCriticalSection m_csPrompt;

private:
    enum ELoadResult { LOAD_READ, LOAD_NOTHING, LOAD_OVER_BUDGET };

    CObList* LoadedList(DWORD nPriority);
    CObList* WaitingList(DWORD nPriority);
    // List membership, with the dump-list flag kept in step. List lock held.
    void PutOnList(CRes* pRes, CObList* pList);
    void TakeOffList(CRes* pRes);
    void MoveToDumpList(CRes* pRes);
    // The bytes a demand got count as demanded while it holds them. List
    // lock held.
    void CountDemanded(CRes* pRes);
    void SetSlot(CRes*& pSlot, CRes* pRes);
    // Dump with the list lock held; returns the archive references to drop
    // once it is released.
    int DumpLocked(CRes* pRes, BOOL bForce);
    void CallOnLoaded(CRes* pRes);
    // Gives up a load that cannot be completed: frees the bytes and takes the
    // object off its list, keeping its counts. List lock held.
    void AbandonLoad(CRes* pRes);
    // Gives an object a block read from a file outside the budget. List lock held.
    void AttachFileBlock(CRes* pRes, BYTE* pBlock, DWORD nRead);
    void AddArchiveRef(DWORD nID);
    void ReleaseArchiveRef(DWORD nID);

    // Loads; the demand lock is held by the caller.
    BOOL LocateRes(CRes* pRes, SResSource& cSource);
    DWORD ReadSource(const SResSource& cSource, BYTE* pBlock, DWORD nCount, DWORD nOffset);
    ELoadResult StartLoad(CRes* pRes, DWORD nCount, CRes*& pSlot, DWORD& nRead);
    DWORD ReadMore(CRes* pRes, const SResSource& cSource, DWORD nCount, CRes*& pSlot);
    BOOL FolderFilePath(DWORD nID, const CResRef& cName, WORD nType, CString& sPath);
    // Disc prompt helpers (TkDimmArchives.cpp).
    BOOL CheckDisc(int nDisc, const CString& sName, BOOL& bVolumeFound);
    // Starts or ends a prompt; the texts are its request's, null for a
    // request asked quietly.
    void SetPromptState(BOOL bActive, int nDisc, const CString& sDrive, BOOL bSingleMedia,
                        const CString* pTexts = nullptr);
};
