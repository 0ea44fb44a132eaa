// The key table: every resource's (name, type) mapped to its locator and its
// one resource object, in an open-addressing hash table filled from the key
// file and then from the search folders, so that a loose file stands in for
// the archived resource of the same name and type.
//
// Key file (little-endian):
//   header 24 bytes: "KEY " "V1  ", archive count, resource count,
//                    archive table offset, resource table offset
//   archive table:   12-byte entries (file size, name offset from the start of
//                    the file, name length, location flags), then the names,
//                    running up to the resource table
//   resource table:  14-byte entries (8-byte name, type, locator)
#pragma once

#include <atomic>
#include <vector>

#include "AfxString.h"
#include "WinSync.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CDimm;
class CRes;

#define CKEYTABLE_HEADER_SIZE 24u
#define CKEYTABLE_ARCHIVE_ENTRY_SIZE 12u
#define CKEYTABLE_RESOURCE_ENTRY_SIZE 14u
// A key file larger than this is refused rather than read.
#define CKEYTABLE_MAX_FILE_SIZE (64u * 1024u * 1024u)
#define CKEYTABLE_GROW_SLOTS 128
// The share of its slots the table is built to fill. The fixed hash clusters
// names, so past it a search walks long runs of taken slots (in a table
// filled to the last slot, nearly the whole table); a new key that would
// pass it grows the table first.
#define CKEYTABLE_FILL_FACTOR 0.85

class CKeyTableEntry {
public:
    CKeyTableEntry() { MakeFresh(); }
    void MakeFresh();
    BOOL IsEmpty() const { return m_resRef.IsEmpty(); }

    CResRef m_resRef;
    CRes* m_pRes;
    DWORD m_nResID;
    // Holders that obtained the object through GetResObject and still hold it.
    DWORD m_nRefCount;
    WORD m_nType;
    BOOL m_bMarked;
};

// What a checked key file holds.
struct SKeyFileHeader {
    DWORD nArchives = 0;
    DWORD nResources = 0;
    DWORD nArchiveOffset = 0;
    DWORD nResourceOffset = 0;
};

class CKeyTable {
public:
    explicit CKeyTable(CDimm* pDimm = nullptr);
    ~CKeyTable();
    CKeyTable(const CKeyTable&) = delete;
    CKeyTable& operator=(const CKeyTable&) = delete;

    // Checks every count, offset and name of a key file against its real
    // size. FALSE, with one log line naming the file and the fault, when
    // anything lies.
    static BOOL CheckKeyFile(const char* szFile, const BYTE* pData, DWORD nSize, SKeyFileHeader& cHeader);
    // A checked key file's archive table and resources into a fresh table;
    // szFile names it in the log.
    BOOL ReadKeyFile(const char* szFile, const BYTE* pData, DWORD nSize);
    // The whole key file named by the application, and its path; FALSE,
    // with a log line, when it cannot be read.
    static BOOL LoadKeyFileBytes(std::vector<BYTE>& aBytes, CString& sPath);

    BOOL Initialize(int nCount, double dFillFactor);
    BOOL AllocNewTable(int nSlots);
    static int Hash(const CResRef& cName, WORD nType, int nSlots);
    BOOL AddKey(const CResRef& cName, WORD nType, DWORD nID);
    // The entry, valid only while the table lock is held.
    CKeyTableEntry* FindKey(const CResRef& cName, WORD nType, BOOL bReport);
    void RemoveKey(const CResRef& cName, WORD nType);
    CRes* GetResObject(const CResRef& cName, WORD nType, BOOL bReport);
    int ReleaseResObject(CRes* pRes, BOOL bDelete);
    void DeleteResObject(CRes* pRes);
    DWORD GetResID(const CResRef& cName, WORD nType);
    BOOL GetKeyByIndex(int nIndex, CResRef& cName, WORD& nType);
    void SetResID(CRes* pRes, DWORD nID);
    // Gives an object whose last demand has just been released the locator
    // its entry holds now.
    void ApplyRebind(CRes* pRes);
    BOOL Grow();
    void ClearMarks(BOOL bValue);
    void InvalidateUnmarked();
    void AddFilesFromFolder(int nIndex, const CString& sFolder);
    void AddDirectoryFiles(int nIndex);
    void AddDirectoryFilesByPath(const CString& sFolder);
    BOOL RestoreFromKeyFile();
    void DestroyTable();

    // The archive table as read, for the archive layer.
    BOOL GetArchiveName(DWORD nIndex, CString& sName);
    DWORD GetArchiveFileSize(DWORD nIndex);
    WORD GetArchiveLocation(DWORD nIndex);
    void SetArchiveLocation(DWORD nIndex, WORD wLocation);

    CRITICAL_SECTION* TableLock() { return &m_csTable; }
    // Guards the archive table alone, so that the archive layer, which reads
    // it while it holds the application's archive lock, never waits for the
    // table lock (held by paths that drop archive references). Innermost.
    CRITICAL_SECTION* ArchiveTableLock() { return &m_csArchives; }

    std::atomic<BOOL> m_bInitialized;
    BYTE* m_pArchiveEntries;
    DWORD m_nArchiveBlockSize;
    DWORD m_nArchiveEntries;
    int m_nTableSize;
    CKeyTableEntry* m_pTable;
    int m_nNewTableSize;
    CKeyTableEntry* m_pNewTable;

private:
    // Points an entry's object at the entry and the object's cached name at
    // the entry's; null detaches.
    static void AttachObject(CKeyTableEntry* pEntry, CRes* pRes);
    void ChangeEntryID(CKeyTableEntry* pEntry, DWORD nID);
    BOOL AddResourceEntries(const BYTE* pData, DWORD nSize, const SKeyFileHeader& cHeader);
    int FindSlot(const CResRef& cName, WORD nType) const;

    CDimm* m_pDimm;
    // The slots AddKey has taken and RemoveKey has not freed.
    int m_nUsedSlots;
    CRITICAL_SECTION m_csTable;
    CRITICAL_SECTION m_csArchives;
};
