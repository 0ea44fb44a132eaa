/*
 * Keeps a hash table from resource name and type to a 32-bit locator, filled from a key file and
 * then from the search folders, and owns the resource objects bound to its entries. Raw key file
 * bytes are checked in full before entries are added; later additions of the same key replace the
 * locator. Objects are made on the first request, counted per entry, and point back at their slot,
 * so code that moves entries must also update the objects. One lock guards the table and a second
 * the archive block; where both are held, the table's is taken first. The CDimm methods at the end
 * load, tear down and query this table.
 */
#include "res/TkKeyTable.h"

#include <cstring>
#include <new>

#include "AfxFile.h"
#include "TkTalvik.h"
#include "WinDebug.h"
#include "WinFiles.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"
#include "res/TkDimm.h"
#include "res/TkDuvf.h"
#include "res/TkRes.h"
#include "res/TkResTypes.h"

// Archive indices from here up would read as folder locators.
#define CKEYTABLE_MAX_ARCHIVES CRES_ID_FOLDER_FIRST
// Only this much of a folder file's name is looked at for its extension.
#define CKEYTABLE_MAX_FILE_NAME 32

// Puts the slot back into the state a probe takes for empty. The object pointer is only forgotten,
// not deleted, so whoever calls this must first have deleted the object or cut its back pointer.
void CKeyTableEntry::MakeFresh() {
    m_resRef = CResRef();
    m_pRes = nullptr;
    m_nResID = CRES_ID_NONE;
    m_nRefCount = 0;
    m_nType = CRES_TYPE_NONE;
    m_bMarked = FALSE;
}

// No slots are allocated here: a table size of 0 makes look-ups miss and makes the first AddKey
// call Initialize. The manager pointer is kept but not owned, and may be null; its uses are
// guarded for that.
CKeyTable::CKeyTable(CDimm* pDimm)
    : m_bInitialized(FALSE),
      m_pArchiveEntries(nullptr),
      m_nArchiveBlockSize(0),
      m_nArchiveEntries(0),
      m_nTableSize(0),
      m_pTable(nullptr),
      m_nNewTableSize(0),
      m_pNewTable(nullptr),
      m_pDimm(pDimm),
      m_nUsedSlots(0) {
    InitializeCriticalSection(&m_csTable);
    InitializeCriticalSection(&m_csArchives);
}

CKeyTable::~CKeyTable() {
    // DestroyTable enters both critical sections, so it has to run before they are deleted.
    DestroyTable();
    DeleteCriticalSection(&m_csArchives);
    DeleteCriticalSection(&m_csTable);
}

// ---------------------------------------------------------------------------
// The key file

// Archive names are paths relative to their location: each part between
// backslashes must be a plain name, so that no name reaches outside it.
static BOOL IsPlainRelativePath(const char* szName, DWORD nLength) {
    CString sName(szName, static_cast<int>(nLength));
    // One leading separator is tolerated and skipped, so "\data\a.x" is checked as the parts
    // "data" and "a.x".
    int nStart = (nLength > 0 && (szName[0] == '\\' || szName[0] == '/')) ? 1 : 0;
    // Refuses an empty name and a lone separator, which also keeps the last-character test at the
    // end from indexing an empty string.
    if (nStart >= sName.GetLength()) return FALSE;
    while (nStart < sName.GetLength()) {
        int nEnd = nStart;
        while (nEnd < sName.GetLength() && sName[nEnd] != '\\' && sName[nEnd] != '/') nEnd++;
        if (!IsPlainFileName(sName.Mid(nStart, nEnd - nStart), MAX_PATH)) return FALSE;
        nStart = nEnd + 1;
    }
    // With "data\" the loop stops after "data" because the next start equals the length, so a
    // trailing separator has to be caught here.
    return sName[sName.GetLength() - 1] != '\\' && sName[sName.GetLength() - 1] != '/';
}

// Whether a table of nCount entries of nEntrySize bytes at nOffset lies
// after the header and within the nSize-byte file; what it breaks is logged.
static BOOL TableFits(const CReader& cReader, const char* szFile, const char* szTable, DWORD nOffset, DWORD nCount, DWORD nEntrySize,
                      DWORD nSize) {
    // The offset is tested even though the table might fit the file: a table starting inside the
    // header would read header fields as entries.
    if (nOffset < CKEYTABLE_HEADER_SIZE) {
        PlatformLog("Key file %s: %s table at %u overlaps the header; refused", szFile, szTable, nOffset);
        return FALSE;
    }
    if (!cReader.HasRoomFor(nOffset, nCount, nEntrySize)) {
        PlatformLog("Key file %s: %s table of %u entries at %u runs past the end of the %u-byte file; refused",
                    szFile, szTable, nCount, nOffset, nSize);
        return FALSE;
    }
    return TRUE;
}

// Works on the bytes alone and touches no table state, so it runs without a lock and before
// anything is torn down. The header is handed to the caller only after every check has passed; on
// FALSE cHeader is unchanged. Later code relies on these checks when it computes block sizes and
// name offsets without testing them again.
BOOL CKeyTable::CheckKeyFile(const char* szFile, const BYTE* pData, DWORD nSize, SKeyFileHeader& cHeader) {
    CReader cReader(pData, nSize);
    if (nSize < CKEYTABLE_HEADER_SIZE) {
        PlatformLog("Key file %s: %u bytes, shorter than its %u-byte header; refused", szFile, nSize, CKEYTABLE_HEADER_SIZE);
        return FALSE;
    }
    if (!cReader.Matches(0, "KEY ", 4) || !cReader.Matches(4, "V1  ", 4)) {
        PlatformLog("Key file %s: wrong signature or version; refused", szFile);
        return FALSE;
    }
    SKeyFileHeader h;
    cReader.DwordAt(8, h.nArchives);
    cReader.DwordAt(12, h.nResources);
    cReader.DwordAt(16, h.nArchiveOffset);
    cReader.DwordAt(20, h.nResourceOffset);
    if (h.nArchives == 0 && h.nResources == 0) {
        PlatformLog("Key file %s: lists no archives and no resources; refused", szFile);
        return FALSE;
    }
    // Checked even when there are no resources, because this offset also ends the archive names
    // and sizes the block that ReadKeyFile copies.
    if (h.nResourceOffset > nSize) {
        PlatformLog("Key file %s: resource table offset %u lies past the end of the %u-byte file; refused", szFile,
                    h.nResourceOffset, nSize);
        return FALSE;
    }
    if (h.nArchives > 0) {
        if (h.nArchives >= CKEYTABLE_MAX_ARCHIVES) {
            PlatformLog("Key file %s: %u archives, more than a locator can name; refused", szFile, h.nArchives);
            return FALSE;
        }
        if (!TableFits(cReader, szFile, "archive", h.nArchiveOffset, h.nArchives, CKEYTABLE_ARCHIVE_ENTRY_SIZE, nSize)) {
            return FALSE;
        }
        // The multiplication and sum cannot wrap here: TableFits has just shown that this many
        // entries lie within the file.
        DWORD nEntriesEnd = h.nArchiveOffset + h.nArchives * CKEYTABLE_ARCHIVE_ENTRY_SIZE;
        if (h.nResourceOffset < nEntriesEnd) {
            PlatformLog("Key file %s: archive table (%u to %u) and resource table (at %u) overlap; refused", szFile,
                        h.nArchiveOffset, nEntriesEnd, h.nResourceOffset);
            return FALSE;
        }
        // Names lie between the archive entries and the resource table.
        CReader cNames = cReader.SubReader(0, h.nResourceOffset);
        for (DWORD i = 0; i < h.nArchives; i++) {
            // The sub-reader starts at 0, so name offsets keep counting from the start of the
            // file; only its end is cut back to the resource table.
            DWORD nEntry = h.nArchiveOffset + i * CKEYTABLE_ARCHIVE_ENTRY_SIZE;
            DWORD nFileSize = 0;
            DWORD nNameOffset = 0;
            cReader.DwordAt(nEntry, nFileSize);
            cReader.DwordAt(nEntry + 4, nNameOffset);
            if (nFileSize == 0) {
                PlatformLog("Key file %s: archive %u has a size of 0; refused", szFile, i);
                return FALSE;
            }
            // The name must start at or after the last archive entry and find its terminator
            // before the resource table. With entries ending at 100 and resources at 160, a name
            // at 90 is refused, and so is one at 150 whose zero byte comes only after 160.
            DWORD nNameLength = 0;
            if (nNameOffset < nEntriesEnd || !cNames.TextLengthAt(nNameOffset, nNameLength)) {
                PlatformLog(
                    "Key file %s: archive %u's name at %u does not lie, terminated, within the archive names "
                    "(%u to %u); refused", szFile,
                    i, nNameOffset, nEntriesEnd, h.nResourceOffset);
                return FALSE;
            }
            const char* szName = reinterpret_cast<const char*>(pData + nNameOffset);
            if (!IsPlainRelativePath(szName, nNameLength)) {
                PlatformLog("Key file %s: archive %u's name \"%.*s\" is not a plain relative path; refused", szFile, i,
                            static_cast<int>(nNameLength), szName);
                return FALSE;
            }
        }
    }
    if (h.nResources > 0) {
        if (!TableFits(cReader, szFile, "resource", h.nResourceOffset, h.nResources, CKEYTABLE_RESOURCE_ENTRY_SIZE, nSize)) {
            return FALSE;
        }
        for (DWORD i = 0; i < h.nResources; i++) {
            DWORD nEntry = h.nResourceOffset + i * CKEYTABLE_RESOURCE_ENTRY_SIZE;
            DWORD nID = 0;
            cReader.DwordAt(nEntry + 10, nID);
            // The top 12 bits of a locator are the archive index: 0x00300005 names archive 3,
            // which needs at least 4 archives. With no archives the test holds for any locator, so
            // a file that lists resources must list an archive too.
            if ((nID >> 20) >= h.nArchives) {
                PlatformLog(
                    "Key file %s: resource %u (%.8s) has locator %08X, which names none of the %u archives; "
                    "refused", szFile,
                    i, reinterpret_cast<const char*>(pData + nEntry), nID, h.nArchives);
                return FALSE;
            }
        }
    }
    cHeader = h;
    return TRUE;
}

// Fills both outputs afresh on each call. An empty file is returned as success with no bytes; it
// is CheckKeyFile's length test that turns it down.
BOOL CKeyTable::LoadKeyFileBytes(std::vector<BYTE>& aBytes, CString& sPath) {
    aBytes.clear();
    sPath.Empty();
    if (g_pTalvik == nullptr) return FALSE;
    sPath = CDimm::ResolveAlias(g_pTalvik->GetKeyFileName());
    CFile cFile;
    if (!cFile.Open(sPath, CFile::modeRead | CFile::shareDenyWrite)) {
        PlatformLog("Key file %s cannot be opened", static_cast<LPCSTR>(sPath));
        return FALSE;
    }
    ULONGLONG nLength = 0;
    UINT nRead = 0;
    try {
        nLength = cFile.GetLength();
        // The limit is tested before the buffer is sized, so an oversized file costs no memory,
        // and the length fits the UINT that Read takes.
        if (nLength > CKEYTABLE_MAX_FILE_SIZE) {
            PlatformLog("Key file %s: %llu bytes, larger than any key file; refused", static_cast<LPCSTR>(sPath),
                        static_cast<unsigned long long>(nLength));
            return FALSE;
        }
        aBytes.resize(static_cast<size_t>(nLength));
        if (nLength != 0) nRead = cFile.Read(aBytes.data(), static_cast<UINT>(nLength));
    } catch (CFileException* pError) {
        pError->Delete();
    }
    // Abort closes the file without throwing, so no exception can leave from outside the try
    // block.
    cFile.Abort();
    // This also catches a read that threw: nRead is then still 0 while nLength holds the file's
    // length. The partly filled buffer is dropped so that the caller cannot take it for contents.
    if (nRead != nLength) {
        PlatformLog("Key file %s: read %u of %llu bytes; refused", static_cast<LPCSTR>(sPath), nRead,
                    static_cast<unsigned long long>(nLength));
        aBytes.clear();
        return FALSE;
    }
    return TRUE;
}

// Reads name, type and locator in sequence, which puts the locator 10 bytes into the entry, where
// CheckKeyFile looked at it. If a name and type occur twice, the later entry's locator stays. A
// FALSE return leaves the entries added so far in place; ReadKeyFile destroys the table in that
// case.
BOOL CKeyTable::AddResourceEntries(const BYTE* pData, DWORD nSize, const SKeyFileHeader& cHeader) {
    CReader cReader(pData, nSize);
    if (!cReader.Seek(cHeader.nResourceOffset)) return FALSE;
    for (DWORD i = 0; i < cHeader.nResources; i++) {
        BYTE aName[CRESREF_SIZE];
        WORD nType = 0;
        DWORD nID = 0;
        cReader.ReadBytes(aName, CRESREF_SIZE);
        cReader.ReadWord(nType);
        cReader.ReadDword(nID);
        if (cReader.HasFailed()) return FALSE;
        CResRef cName(aName);
        // A nameless entry stands for nothing and is skipped; only a table
        // that cannot grow ends the read.
        if (cName.IsEmpty()) continue;
        if (!AddKey(cName, nType, nID)) return FALSE;
    }
    return TRUE;
}

// The file is checked before the lock is taken and the old table destroyed, so a refused file
// leaves the present table as it was. Any failure after that point ends with no keys at all.
// m_bInitialized stays FALSE on success too; the caller sets it once the folders have been added.
BOOL CKeyTable::ReadKeyFile(const char* szFile, const BYTE* pData, DWORD nSize) {
    SKeyFileHeader cHeader;
    if (!CheckKeyFile(szFile, pData, nSize, cHeader)) return FALSE;
    CDimmLock lockTable(&m_csTable);
    DestroyTable();
    if (!Initialize(static_cast<int>(cHeader.nResources), CKEYTABLE_FILL_FACTOR)) {
        PlatformLog("Key file %s: no memory for a table of %u resources; refused", szFile, cHeader.nResources);
        return FALSE;
    }
    if (cHeader.nArchives > 0) {
        // The block runs from the first archive entry to the resource table, so it holds the
        // entries and their names together. CheckKeyFile has made sure that the difference is
        // positive and that the names lie inside it.
        DWORD nBlock = cHeader.nResourceOffset - cHeader.nArchiveOffset;
        BYTE* pBlock = new (std::nothrow) BYTE[nBlock];
        if (pBlock == nullptr) {
            PlatformLog("Key file %s: no memory for the archive table; refused", szFile);
            DestroyTable();
            return FALSE;
        }
        memcpy(pBlock, pData + cHeader.nArchiveOffset, nBlock);
        // Name offsets count from the block from now on.
        for (DWORD i = 0; i < cHeader.nArchives; i++) {
            BYTE* pOffset = pBlock + i * CKEYTABLE_ARCHIVE_ENTRY_SIZE + 4;
            DWORD nOffset = static_cast<DWORD>(pOffset[0]) | (static_cast<DWORD>(pOffset[1]) << 8) |
                            (static_cast<DWORD>(pOffset[2]) << 16) | (static_cast<DWORD>(pOffset[3]) << 24);
            // With the archive table at 64, a name at file offset 100 becomes 36, an index into
            // the block. The bytes are taken apart and put back low byte first, so the result does
            // not depend on the field's alignment.
            nOffset -= cHeader.nArchiveOffset;
            for (int b = 0; b < 4; b++) pOffset[b] = static_cast<BYTE>(nOffset >> (8 * b));
        }
        // Taken while the table lock is held, in the same order as in DestroyTable; taking them
        // the other way round elsewhere could deadlock.
        CDimmLock lockArchives(&m_csArchives);
        m_pArchiveEntries = pBlock;
        m_nArchiveBlockSize = nBlock;
        m_nArchiveEntries = cHeader.nArchives;
    }
    if (!AddResourceEntries(pData, nSize, cHeader)) {
        PlatformLog("Key file %s: the table cannot hold its resources; refused", szFile);
        DestroyTable();
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// The hash table

BOOL CKeyTable::Initialize(int nCount, double dFillFactor) {
    CDimmLock lockTable(&m_csTable);
    // A negative count is treated as 0, so the table starts with at least 1024 slots. Dividing by
    // the fill factor leaves room for nCount keys before AddKey first wants to grow.
    if (nCount < 0) nCount = 0;
    if (!AllocNewTable(static_cast<int>(nCount / dFillFactor) + 1024)) return FALSE;
    // The old slots are freed without looking at objects they may hold, so the table has to be
    // empty or destroyed beforehand. Until the allocation has succeeded, the old table stays in
    // use.
    delete[] m_pTable;
    m_pTable = m_pNewTable;
    m_nTableSize = m_nNewTableSize;
    m_nUsedSlots = 0;
    m_pNewTable = nullptr;
    m_nNewTableSize = 0;
    return TRUE;
}

// Prepares the pending array without touching the live one, so a failure leaves the table usable.
// Initialize and Grow then move the pointer into m_pTable and clear the pending members, so that a
// single member owns the array.
BOOL CKeyTable::AllocNewTable(int nSlots) {
    m_pNewTable = nullptr;
    m_nNewTableSize = 0;
    if (nSlots <= 0) return FALSE;
    m_pNewTable = new (std::nothrow) CKeyTableEntry[static_cast<size_t>(nSlots)];
    if (m_pNewTable == nullptr) return FALSE;
    m_nNewTableSize = nSlots;
    return TRUE;
}

namespace {

// Each byte's value in the hash, looked up rather than divided per letter.
struct SLetterValues {
    BYTE a[256];
    constexpr SLetterValues() : a() {
        for (int i = 0; i < 256; i++) a[i] = static_cast<BYTE>(i % 47);
    }
};
constexpr SLetterValues LETTER_VALUES;

}  // namespace

// Adds the sum and the product of the letter values, each shifted 3 bits further than the one
// before, and reduces them to a slot. For bytes 65 and 66, type 1 and 1024 slots: values 18 and 19
// * 8 = 152, sum 27 + 18 + 152 = 197, product 2736, slot 2933 % 1024 = 885. The slot count must be
// above 0, and since it enters the result, a resized table has to be hashed anew.
int CKeyTable::Hash(const CResRef& cName, WORD nType, int nSlots) {
    DWORD nModulus = static_cast<DWORD>(nSlots);
    DWORD nSum = static_cast<DWORD>(nType) * 27u;
    DWORD nProduct = 1;
    const BYTE* pName = cName.GetData();
    for (int i = 0; i < CRESREF_SIZE && pName[i] != 0; i++) {
        DWORD nValue = static_cast<DWORD>(LETTER_VALUES.a[pName[i]]) << (3 * i);
        nSum += nValue;
        // Every name is hashed on each look-up; the first letters' values
        // are below any table size, and a division each costs more than the
        // rest of the search.
        nProduct *= nValue < nModulus ? nValue : nValue % nModulus;
    }
    return static_cast<int>((nSum + nProduct) % nModulus);
}

// Ties object and entry in both directions. The entry's name and type must already be set, as they
// are copied to the object. Passing null only clears the entry's side.
void CKeyTable::AttachObject(CKeyTableEntry* pEntry, CRes* pRes) {
    pEntry->m_pRes = pRes;
    if (pRes != nullptr) {
        pRes->m_cKeyName = pEntry->m_resRef;
        pRes->m_nKeyType = pEntry->m_nType;
        pRes->m_pKeyEntry = pEntry;
    }
}

void CKeyTable::ChangeEntryID(CKeyTableEntry* pEntry, DWORD nID) {
    pEntry->m_nResID = nID;
    // A demanded object keeps its bytes and takes the new locator when its
    // last demand is released.
    if (m_bInitialized && pEntry->m_pRes != nullptr && m_pDimm != nullptr) {
        m_pDimm->RebindIfIdle(pEntry->m_pRes, nID, TRUE);
    }
}

// Linear probing from the hash slot; returns -1 for an empty name, an unallocated table or a
// missing key. It takes no lock itself, so callers hold m_csTable for as long as they use the
// index.
int CKeyTable::FindSlot(const CResRef& cName, WORD nType) const {
    if (m_nTableSize <= 0 || cName.IsEmpty()) return -1;
    int nStart = Hash(cName, nType, m_nTableSize);
    int i = nStart;
    do {
        const CKeyTableEntry& cEntry = m_pTable[i];
        // An empty slot ends the search, because AddKey would have placed the key there. This
        // holds only as long as RemoveKey leaves no hole inside a probe run.
        if (cEntry.IsEmpty()) return -1;
        // The fixed hash clusters names, so a search often walks many slots:
        // each compares in place and steps on without a division.
        if (cEntry.m_nType == nType && memcmp(cEntry.m_resRef.GetData(), cName.GetData(), CRESREF_SIZE) == 0) {
            return i;
        }
        if (++i == m_nTableSize) i = 0;
    } while (i != nStart);
    return -1;
}

// Inserts the key or, if it exists, replaces its locator while keeping its object and reference
// count. Either way the entry is marked, which is how a restore learns which keys are still
// supplied. Growing moves the entries, so pointers from an earlier FindKey may be stale after this
// call.
BOOL CKeyTable::AddKey(const CResRef& cName, WORD nType, DWORD nID) {
    if (cName.IsEmpty()) return FALSE;
    CDimmLock lockTable(&m_csTable);
    if (m_nTableSize <= 0 && !Initialize(0, CKEYTABLE_FILL_FACTOR)) return FALSE;
    for (;;) {
        // Worked out again on each pass, because after Grow the modulus is different and the old
        // start slot means nothing.
        int nStart = Hash(cName, nType, m_nTableSize);
        int i = nStart;
        BOOL bGrown = FALSE;
        do {
            CKeyTableEntry* pEntry = &m_pTable[i];
            if (pEntry->IsEmpty() || (!pEntry->m_resRef.IsNotEqual(cName) && pEntry->m_nType == nType)) {
                if (pEntry->IsEmpty()) {
                    // A table that cannot grow takes the key all the same.
                    if (m_nUsedSlots + 1 > m_nTableSize * CKEYTABLE_FILL_FACTOR && Grow()) {
                        bGrown = TRUE;
                        break;
                    }
                    // A key is counted once, when it takes an empty slot; overwriting an existing
                    // key leaves the count alone.
                    m_nUsedSlots++;
                    pEntry->m_nResID = nID;
                } else if (pEntry->m_nResID != nID) {
                    ChangeEntryID(pEntry, nID);
                }
                pEntry->m_resRef = cName;
                pEntry->m_nType = nType;
                pEntry->m_bMarked = TRUE;
                return TRUE;
            }
            i = (i + 1) % m_nTableSize;
        } while (i != nStart);
        // Reached after Grow has succeeded, or after a full lap without a free or matching slot.
        // In the second case the table has to grow before another try, and if it cannot, the key
        // is refused.
        if (!bGrown && !Grow()) return FALSE;
    }
}

// The pointer leads into the slot array, and the lock is released on return. Growing the table,
// removing a key or destroying the table can move or free what it points to.
CKeyTableEntry* CKeyTable::FindKey(const CResRef& cName, WORD nType, BOOL /*bReport*/) {
    CDimmLock lockTable(&m_csTable);
    int i = FindSlot(cName, nType);
    return i >= 0 ? &m_pTable[i] : nullptr;
}

void CKeyTable::RemoveKey(const CResRef& cName, WORD nType) {
    CDimmLock lockTable(&m_csTable);
    int i = FindSlot(cName, nType);
    if (i < 0) AssertionFailed(__LINE__, __FILE__, "pKey != NULL", nullptr);
    CKeyTableEntry* pEntry = &m_pTable[i];
    // The caller manages the object; it no longer belongs to an entry.
    if (pEntry->m_pRes != nullptr) pEntry->m_pRes->m_pKeyEntry = nullptr;
    // The object, if there is one, is left alive and without an entry, so a later ReleaseResObject
    // or DeleteResObject returns without deleting it.
    pEntry->MakeFresh();
    if (m_nUsedSlots > 0) m_nUsedSlots--;
    // Entries further along the same probe run are placed again, so that
    // none of them is cut off from its hash slot by the hole.
    int j = (i + 1) % m_nTableSize;
    while (j != i && !m_pTable[j].IsEmpty()) {
        // Copied by value, since the slot is cleared before the entry is placed again. Say A and B
        // both hash to slot 5 and sit in 5 and 6: with A removed, B hashes to 5 and moves there.
        // Without this, a search for B would stop at the empty slot 5. The inner search for a free
        // slot ends because slot j has just been emptied.
        CKeyTableEntry cMoved = m_pTable[j];
        m_pTable[j].MakeFresh();
        int k = Hash(cMoved.m_resRef, cMoved.m_nType, m_nTableSize);
        while (!m_pTable[k].IsEmpty()) k = (k + 1) % m_nTableSize;
        m_pTable[k] = cMoved;
        // The entry's address has changed, so the object's back pointer must follow; releases go
        // through that pointer.
        if (cMoved.m_pRes != nullptr) cMoved.m_pRes->m_pKeyEntry = &m_pTable[k];
        j = (j + 1) % m_nTableSize;
    }
}

// Moves every key into a larger array and frees the old one. If the allocation fails, it returns
// FALSE with the old table intact, which lets AddKey go on using the remaining slots.
BOOL CKeyTable::Grow() {
    CDimmLock lockTable(&m_csTable);
    if (!AllocNewTable(m_nTableSize + CKEYTABLE_GROW_SLOTS)) return FALSE;
    for (int i = 0; i < m_nTableSize; i++) {
        const CKeyTableEntry& cOld = m_pTable[i];
        if (cOld.IsEmpty()) continue;
        // Hashed with the new size, because look-ups will use that modulus after the swap; copying
        // slots straight across would lose keys.
        int nStart = Hash(cOld.m_resRef, cOld.m_nType, m_nNewTableSize);
        int j = nStart;
        BOOL bFull = FALSE;
        while (!m_pNewTable[j].IsEmpty()) {
            j = (j + 1) % m_nNewTableSize;
            if (j == nStart) {
                bFull = TRUE;
                break;
            }
        }
        if (bFull) AssertionFailed(__LINE__, __FILE__, "bFull == FALSE", nullptr);
        // Locator, reference count and mark travel with the entry, so growing during a restore
        // does not lose track of what has been seen. The number of used slots stays the same.
        m_pNewTable[j] = cOld;
        if (cOld.m_pRes != nullptr) cOld.m_pRes->m_pKeyEntry = &m_pNewTable[j];
    }
    delete[] m_pTable;
    m_pTable = m_pNewTable;
    m_nTableSize = m_nNewTableSize;
    m_pNewTable = nullptr;
    m_nNewTableSize = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Objects

CRes* CKeyTable::GetResObject(const CResRef& cName, WORD nType, BOOL /*bReport*/) {
    CDimmLock lockTable(&m_csTable);
    // Every binding of a name comes here: the slot is found under this one
    // lock rather than through FindKey taking it again.
    const int nSlot = FindSlot(cName, nType);
    if (nSlot < 0) return nullptr;
    CKeyTableEntry* pEntry = &m_pTable[nSlot];
    // The object is made on the first request and shared by later ones with the same name and
    // type. If none can be made, the count is not raised, so a null result needs no release.
    if (pEntry->m_pRes == nullptr) {
        CRes* pRes = m_pDimm != nullptr ? m_pDimm->CreateResObject(nType) : nullptr;
        if (pRes == nullptr) return nullptr;
        AttachObject(pEntry, pRes);
        pRes->SetID(pEntry->m_nResID);
    }
    // One count for each successful call; each is given back through ReleaseResObject.
    pEntry->m_nRefCount++;
    return pEntry->m_pRes;
}

// Gives back one reference and returns how many are left. At zero, bDelete decides whether the
// object goes too; with FALSE it stays in its entry, ready for the next GetResObject or for
// DeleteResObject. The key itself remains, so the name can be bound again later.
int CKeyTable::ReleaseResObject(CRes* pRes, BOOL bDelete) {
    if (pRes == nullptr) return 0;
    CDimmLock lockTable(&m_csTable);
    CKeyTableEntry* pEntry = pRes->m_pKeyEntry;
    // The count is unsigned in effect: stopping at 0 keeps a surplus release from wrapping it
    // round. An object without an entry is left alone.
    if (pEntry == nullptr || pEntry->m_nRefCount == 0) return 0;
    pEntry->m_nRefCount--;
    if (pEntry->m_nRefCount > 0) return static_cast<int>(pEntry->m_nRefCount);
    if (bDelete) {
        // Dump has to come before the delete, as it works on the object; both links are cut so
        // that neither side keeps a dangling pointer.
        if (m_pDimm != nullptr) m_pDimm->Dump(pRes, TRUE);
        pRes->m_pKeyEntry = nullptr;
        pEntry->m_pRes = nullptr;
        delete pRes;
    }
    return 0;
}

// Deletes an object that nobody references any more, such as one kept by ReleaseResObject with
// bDelete FALSE. If references remain, it does nothing.
void CKeyTable::DeleteResObject(CRes* pRes) {
    if (pRes == nullptr) return;
    CDimmLock lockTable(&m_csTable);
    CKeyTableEntry* pEntry = pRes->m_pKeyEntry;
    if (pEntry == nullptr || pEntry->m_nRefCount > 0) return;
    if (m_pDimm != nullptr) m_pDimm->Dump(pRes, TRUE);
    pRes->m_pKeyEntry = nullptr;
    pEntry->m_pRes = nullptr;
    delete pRes;
}

DWORD CKeyTable::GetResID(const CResRef& cName, WORD nType) {
    CDimmLock lockTable(&m_csTable);
    CKeyTableEntry* pEntry = FindKey(cName, nType, TRUE);
    return pEntry != nullptr ? pEntry->m_nResID : CRES_ID_NONE;
}

// Walks slots, not keys: valid indices run from 0 to m_nTableSize - 1, and an empty slot still
// returns TRUE, with the values of a fresh entry. Callers that list keys have to pass over those.
BOOL CKeyTable::GetKeyByIndex(int nIndex, CResRef& cName, WORD& nType) {
    CDimmLock lockTable(&m_csTable);
    if (m_pTable == nullptr || nIndex < 0 || nIndex >= m_nTableSize) return FALSE;
    cName = m_pTable[nIndex].m_resRef;
    nType = m_pTable[nIndex].m_nType;
    return TRUE;
}

// Changes the locator through the object instead of by name. The entry is updated first, so that
// ApplyRebind can still find the new locator if the object is in use now.
void CKeyTable::SetResID(CRes* pRes, DWORD nID) {
    if (pRes == nullptr) return;
    CDimmLock lockTable(&m_csTable);
    CKeyTableEntry* pEntry = pRes->m_pKeyEntry;
    if (pEntry == nullptr || pEntry->m_nResID == nID) return;
    pEntry->m_nResID = nID;
    if (m_pDimm != nullptr) m_pDimm->RebindIfIdle(pRes, nID, TRUE);
}

// Offers the object the locator its entry holds now, which may have changed since the object was
// last bound. Without an entry, its own ID is offered back. pRes must not be null.
void CKeyTable::ApplyRebind(CRes* pRes) {
    CDimmLock lockTable(&m_csTable);
    CKeyTableEntry* pEntry = pRes->m_pKeyEntry;
    DWORD nID = pEntry != nullptr ? pEntry->m_nResID : pRes->GetID();
    if (m_pDimm != nullptr) m_pDimm->RebindIfIdle(pRes, nID, TRUE);
}

// Sets every slot's mark to bValue. Clearing them starts a restore: AddKey then marks what it
// meets, and InvalidateUnmarked deals with the rest.
void CKeyTable::ClearMarks(BOOL bValue) {
    CDimmLock lockTable(&m_csTable);
    for (int i = 0; i < m_nTableSize; i++) m_pTable[i].m_bMarked = bValue;
}

// Takes the locator away from objects whose key no source supplied since the marks were cleared.
// The objects and their reference counts stay, so pointers held by callers remain valid.
void CKeyTable::InvalidateUnmarked() {
    CDimmLock lockTable(&m_csTable);
    for (int i = 0; i < m_nTableSize; i++) {
        CKeyTableEntry& cEntry = m_pTable[i];
        if (cEntry.m_bMarked || cEntry.m_pRes == nullptr) continue;
        cEntry.m_nResID = CRES_ID_NONE;
        if (m_pDimm != nullptr) m_pDimm->RebindIfIdle(cEntry.m_pRes, CRES_ID_NONE, TRUE);
    }
}

// Deletes every object whatever its reference count, then the slots and the archive block, so
// pointers from GetResObject are dead afterwards. It may be called on an empty table, and leaves
// the state that the constructor sets up.
void CKeyTable::DestroyTable() {
    CDimmLock lockTable(&m_csTable);
    for (int i = 0; i < m_nTableSize; i++) {
        CKeyTableEntry& cEntry = m_pTable[i];
        if (cEntry.m_pRes != nullptr) {
            CRes* pRes = cEntry.m_pRes;
            if (m_pDimm != nullptr) m_pDimm->Dump(pRes, TRUE);
            pRes->m_pKeyEntry = nullptr;
            cEntry.m_pRes = nullptr;
            delete pRes;
        }
        cEntry.MakeFresh();
    }
    delete[] m_pTable;
    m_pTable = nullptr;
    m_nTableSize = 0;
    m_nUsedSlots = 0;
    delete[] m_pNewTable;
    m_pNewTable = nullptr;
    m_nNewTableSize = 0;
    {
        CDimmLock lockArchives(&m_csArchives);
        delete[] m_pArchiveEntries;
        m_pArchiveEntries = nullptr;
        m_nArchiveBlockSize = 0;
        m_nArchiveEntries = 0;
    }
    m_bInitialized = FALSE;
}

// ---------------------------------------------------------------------------
// Search folders

void CKeyTable::AddFilesFromFolder(int nIndex, const CString& sFolder) {
    if (g_pTalvik == nullptr || nIndex < 0 || nIndex >= DIMM_MAX_DIRECTORIES) return;
    // Folder locators count down from the top: folder 0 gives 0xFFF00000, folder 1 gives
    // 0xFFE00000, folder 2 gives 0xFFD00000. Archive indices count up from 0 in the same 12 bits.
    DWORD nFolderID = (static_cast<DWORD>(nIndex) << 20) ^ 0xFFF00000u;
    CString sPrefix = sFolder;
    if (sPrefix.IsEmpty() || (sPrefix[sPrefix.GetLength() - 1] != '\\' && sPrefix[sPrefix.GetLength() - 1] != '/')) {
        sPrefix += "\\";
    }
    // Only the names and which are folders: a save restores the table from
    // every folder, and a search would read each file's size and times.
    std::vector<SFolderEntry> lEntries;
    if (!ListFolderEntries(sPrefix, lEntries)) return;
    CDimmLock lockTable(&m_csTable);
    for (const SFolderEntry& cEntry : lEntries) {
        const char* szName = cEntry.m_sName.c_str();
        int nLength = static_cast<int>(strnlen(szName, MAX_PATH));
        // The extension is what follows the last dot among the first 32
        // characters; the name is at most 8 characters before it.
        int p = nLength < CKEYTABLE_MAX_FILE_NAME ? nLength : CKEYTABLE_MAX_FILE_NAME;
        while (p > 1 && szName[p] != '.') p--;
        // For "stone.abc" p stops at 5, so the extension is "abc" and the name "stone". The
        // comparison keeps the pointer from passing the terminator when the name is one character
        // or none.
        CString sExtension(szName + p + 1 <= szName + nLength ? szName + p + 1 : "");
        WORD nType = g_pTalvik->GetResTypeFromExtension(sExtension);
        // Type 0 marks an extension that stands for no resource, so other files in the folder are
        // passed over without a word.
        if (nType == 0) continue;
        if (cEntry.m_bFolder) {
            // Named as a resource but no file: said, since the resource is
            // then missing from this folder.
            PlatformLogOnce("%s%s is a folder, not a file; left out of the resources", static_cast<LPCSTR>(sPrefix),
                            szName);
            continue;
        }
        CResRef cName(CString(szName, p < CRESREF_SIZE ? p : CRESREF_SIZE));
        // Replaces the locator of a key that is already there. As folders are read after the key
        // file and in index order, a loose file wins over an archived one, and folder 1 wins over
        // folder 0.
        AddKey(cName, nType, nFolderID);
    }
}

void CKeyTable::AddDirectoryFiles(int nIndex) {
    if (m_pDimm == nullptr) return;
    CString sFolder;
    if (m_pDimm->GetDirectoryByIndex(nIndex, sFolder)) AddFilesFromFolder(nIndex, sFolder);
}

// The folder must already be in the manager's directory list, since its index there becomes part
// of the locators; otherwise nothing is added.
void CKeyTable::AddDirectoryFilesByPath(const CString& sFolder) {
    if (m_pDimm == nullptr) return;
    int nIndex = m_pDimm->GetDirectoryIndex(sFolder);
    if (nIndex == DIMM_NOT_IN_DIRECTORY_LIST) return;
    AddDirectoryFiles(nIndex);
}

// Brings the existing table back in line with the key file and folders without destroying it, so
// objects in use survive. The order is fixed: clear the marks, add the key file's entries, add the
// folders, then invalidate what was not met.
BOOL CKeyTable::RestoreFromKeyFile() {
    ClearMarks(FALSE);
    std::vector<BYTE> aBytes;
    CString sPath;
    if (!LoadKeyFileBytes(aBytes, sPath)) return FALSE;
    SKeyFileHeader cHeader;
    if (!CheckKeyFile(sPath, aBytes.data(), static_cast<DWORD>(aBytes.size()), cHeader)) return FALSE;
    CDimmLock lockTable(&m_csTable);
    // The archive objects were made from the table read at start; a key file
    // that names other archives now cannot be matched to them.
    if (cHeader.nArchives != m_nArchiveEntries) {
        PlatformLog("Key file %s: lists %u archives now, %u when it was first read; refused",
                    static_cast<LPCSTR>(sPath), cHeader.nArchives,
                    m_nArchiveEntries);
        return FALSE;
    }
    // Unlike ReadKeyFile, this adds to the live table, so keys that already exist keep their
    // objects and take the locator found now.
    if (!AddResourceEntries(aBytes.data(), static_cast<DWORD>(aBytes.size()), cHeader)) return FALSE;
    for (int i = 0; i < DIMM_MAX_DIRECTORIES; i++) {
        CString sFolder;
        // Folders are taken to fill the list without gaps: the first index without one ends the
        // loop.
        if (m_pDimm == nullptr || !m_pDimm->GetDirectoryByIndex(i, sFolder)) break;
        AddFilesFromFolder(i, sFolder);
    }
    m_bInitialized = TRUE;
    // Must wait until the folders are done, or keys supplied only by a folder would lose their
    // locators.
    InvalidateUnmarked();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The archive table

BOOL CKeyTable::GetArchiveName(DWORD nIndex, CString& sName) {
    CDimmLock lockArchives(&m_csArchives);
    if (nIndex >= m_nArchiveEntries) return FALSE;
    CReader cReader(m_pArchiveEntries, m_nArchiveBlockSize);
    DWORD nOffset = 0;
    DWORD nLength = 0;
    // The offset was rebased by ReadKeyFile and counts from the block's start. The text is copied
    // into sName under the lock, so the caller keeps no pointer into the block; on FALSE sName is
    // unchanged.
    if (!cReader.DwordAt(nIndex * CKEYTABLE_ARCHIVE_ENTRY_SIZE + 4, nOffset) ||
        !cReader.TextLengthAt(nOffset, nLength)) {
        return FALSE;
    }
    sName = CString(reinterpret_cast<const char*>(m_pArchiveEntries + nOffset), static_cast<int>(nLength));
    return TRUE;
}

// 0 means that there is no such archive; CheckKeyFile refuses a listed size of 0, so the two
// cannot be confused.
DWORD CKeyTable::GetArchiveFileSize(DWORD nIndex) {
    CDimmLock lockArchives(&m_csArchives);
    if (nIndex >= m_nArchiveEntries) return 0;
    CReader cReader(m_pArchiveEntries, m_nArchiveBlockSize);
    DWORD nSize = 0;
    cReader.DwordAt(nIndex * CKEYTABLE_ARCHIVE_ENTRY_SIZE, nSize);
    return nSize;
}

// Reads the 16-bit field 10 bytes into the archive's entry. An unknown index gives 0, which a
// caller cannot tell from a stored 0.
WORD CKeyTable::GetArchiveLocation(DWORD nIndex) {
    CDimmLock lockArchives(&m_csArchives);
    if (nIndex >= m_nArchiveEntries) return 0;
    CReader cReader(m_pArchiveEntries, m_nArchiveBlockSize);
    WORD wLocation = 0;
    cReader.WordAt(nIndex * CKEYTABLE_ARCHIVE_ENTRY_SIZE + 10, wLocation);
    return wLocation;
}

void CKeyTable::SetArchiveLocation(DWORD nIndex, WORD wLocation) {
    CDimmLock lockArchives(&m_csArchives);
    if (nIndex >= m_nArchiveEntries) return;
    // Changes only the block in memory. The low byte goes first, so 0x0102 is stored as 02 01.
    BYTE* pField = m_pArchiveEntries + nIndex * CKEYTABLE_ARCHIVE_ENTRY_SIZE + 10;
    pField[0] = static_cast<BYTE>(wLocation);
    pField[1] = static_cast<BYTE>(wLocation >> 8);
}

// ---------------------------------------------------------------------------
// The manager's key-table operations

BOOL CDimm::ReadKeyTable() {
    // Everything from an earlier load goes first, so a failure further down leaves the manager
    // with no keys and no archives.
    DestroyKeyTable();
    std::vector<BYTE> aBytes;
    CString sPath;
    if (!CKeyTable::LoadKeyFileBytes(aBytes, sPath)) return FALSE;
    if (!m_cKeyTable.ReadKeyFile(sPath, aBytes.data(), static_cast<DWORD>(aBytes.size()))) return FALSE;
    DWORD nArchives = m_cKeyTable.m_nArchiveEntries;
    if (nArchives > 0) {
        m_ppArchives = new (std::nothrow) CDuvf*[nArchives];
        if (m_ppArchives == nullptr) {
            PlatformLog("Key file %s: no memory for %u archives; refused", static_cast<LPCSTR>(sPath), nArchives);
            m_cKeyTable.DestroyTable();
            return FALSE;
        }
        for (DWORD i = 0; i < nArchives; i++) {
            // An archive object's place in the array and its m_nIndex both equal the index in the
            // top 12 bits of a locator.
            m_ppArchives[i] = new CDuvf();
            m_ppArchives[i]->m_nIndex = i;
        }
    }
    // Set only once the array is filled, because DestroyKeyTable deletes as many archive objects
    // as this count says.
    m_nArchives = nArchives;
    for (int i = 0; i < DIMM_MAX_DIRECTORIES; i++) {
        CString sFolder;
        if (!GetDirectoryByIndex(i, sFolder)) break;
        m_cKeyTable.AddFilesFromFolder(i, sFolder);
    }
    // From here on, a changed locator is also passed to the entry's object; see ChangeEntryID.
    m_cKeyTable.m_bInitialized = TRUE;
    // The cache takes over the archives already copied into it; without it
    // compressed and disc archives cannot be read, everything else can.
    m_cResCache.Initialize(CString());
    return TRUE;
}

void CDimm::DestroyKeyTable() {
    // The demand lock is taken before the table's own lock, as in ReleaseResObject; keeping that
    // order avoids a deadlock between the two.
    CDimmLock lockDemand(DemandLock());
    // The cache's records name archives of this table.
    m_cResCache.Clear();
    m_cResCache.m_bCacheInitialized = FALSE;
    // Objects are dumped and deleted here while the archive objects still exist; those follow
    // afterwards.
    m_cKeyTable.DestroyTable();
    for (DWORD i = 0; i < m_nArchives; i++) delete m_ppArchives[i];
    delete[] m_ppArchives;
    m_ppArchives = nullptr;
    m_nArchives = 0;
}

CRes* CDimm::GetResObject(const CResRef& cName, WORD nType, BOOL bReport) {
    return m_cKeyTable.GetResObject(cName, nType, bReport);
}

int CDimm::ReleaseResObject(CRes* pRes) {
    // Objects are deleted only under the demand lock, so a read in progress
    // never meets a freed object.
    CDimmLock lockDemand(DemandLock());
    // The number of references left is not passed on; callers get 0 either way.
    m_cKeyTable.ReleaseResObject(pRes, TRUE);
    return 0;
}

DWORD CDimm::GetResID(const CResRef& cName, WORD nType) { return m_cKeyTable.GetResID(cName, nType); }

// Gives null while there is no application object, which CKeyTable::GetResObject passes on as a
// failed request.
CRes* CDimm::CreateResObject(WORD nType) { return g_pTalvik != nullptr ? g_pTalvik->CreateResObject(nType) : nullptr; }

// Makes one file of a folder known for a while without scanning the folder. Only one such key may
// exist at a time, and RemoveTemporaryKey must be called with the same arguments before the next.
BOOL CDimm::AddTemporaryKey(const CString& sFolder, const CResRef& cName, WORD nType) {
    if (m_bTemporaryKeyAdd) AssertionFailed(__LINE__, __FILE__, "m_bTemporaryKeyAdd == FALSE", nullptr);
    // Remembers whether the folder was put on the list just for this key, so that removal does not
    // take away one that was there before.
    m_bTemporaryFolderAdded = FALSE;
    if (GetDirectoryIndex(sFolder) == DIMM_NOT_IN_DIRECTORY_LIST) {
        AddToDirectoryList(sFolder, FALSE);
        m_bTemporaryFolderAdded = TRUE;
    }
    // Looked up again because the folder may have been added only now; the index is needed to
    // build the locator.
    int nIndex = GetDirectoryIndex(sFolder);
    if (nIndex == DIMM_NOT_IN_DIRECTORY_LIST) {
        AssertionFailed(__LINE__, __FILE__, "dirValue != DIMM_NOT_IN_DIRECTORY_LIST", nullptr);
    }
    m_cKeyTable.AddKey(cName, nType, (static_cast<DWORD>(nIndex) << 20) ^ 0xFFF00000u);
    m_bTemporaryKeyAdd = TRUE;
    return TRUE;
}

// Undoes AddTemporaryKey: the key goes first, then the folder, if it was added for the key. An
// object bound to the key is detached but not deleted, so its holder stays responsible for it.
BOOL CDimm::RemoveTemporaryKey(const CString& sFolder, const CResRef& cName, WORD nType) {
    if (!m_bTemporaryKeyAdd) AssertionFailed(__LINE__, __FILE__, "m_bTemporaryKeyAdd == TRUE", nullptr);
    m_cKeyTable.RemoveKey(cName, nType);
    if (m_bTemporaryFolderAdded) RemoveFromDirectoryList(sFolder, FALSE);
    m_bTemporaryKeyAdd = FALSE;
    m_bTemporaryFolderAdded = FALSE;
    return TRUE;
}
