/*
 * Keeps the strings a running game overrides, split between an entry table in memory and text
 * blocks that go to disk at once. Adding a string writes its block chain first, then inserts an
 * entry that holds the chain's offset; fetching finds the entry and walks the chain. Entries reach
 * the header file only through Save, so closing first drops them although their blocks are already
 * written. Removing marks the entry and hands its chain to the free list. File exceptions become
 * return values here, and nothing takes a lock, so callers on several threads must take turns.
 */
#include "strings/TkTlkOverride.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "WinDebug.h"
#include "strings/TkTlkTable.h"

namespace {

const char s_szSignature[] = "TLK ";

// Runs a file call that reports failure by throwing; FALSE when it threw.
template <class TCall>
BOOL Try(TCall call) {
    try {
        call();
        return TRUE;
    } catch (CFileException* pError) {
        // MFC throws file exceptions by pointer, and whoever catches one releases it with Delete.
        // Exceptions of other types pass through.
        pError->Delete();
        return FALSE;
    }
}

// A length that cannot be read counts as 0, so ReadHead and ReadBlock see a file too short and
// fail instead of reading.
ULONGLONG LengthOf(const CFile& cFile) {
    ULONGLONG nLength = 0;
    if (!Try([&]() { nLength = cFile.GetLength(); })) return 0;
    return nLength;
}

}  // namespace

// ---------------------------------------------------------------------------
// Header file and entry table

CTlkOverrideHeader::CTlkOverrideHeader() : m_aSlots(TLK_OVERRIDE_INITIAL_SLOTS, nullptr) {
    memset(m_aHeader, 0, sizeof(m_aHeader));
}

// Frees the entries without writing them; Abort closes the file and, unlike Close, does not throw
// when that fails.
CTlkOverrideHeader::~CTlkOverrideHeader() {
    for (CTlkOverrideEntry* pEntry : m_aSlots) delete pEntry;
    Abort();
}

// The table owns its entries through raw pointers, so they must be deleted before their slots are
// overwritten. After construction only this method and Grow change the number of slots.
void CTlkOverrideHeader::DeleteEntries(DWORD nSlots) {
    for (CTlkOverrideEntry* pEntry : m_aSlots) delete pEntry;
    m_aSlots.assign(nSlots, nullptr);
}

// The same filter as in WriteTable, so this is the number of entries a save would store.
DWORD CTlkOverrideHeader::CountEntries() const {
    DWORD nCount = 0;
    for (const CTlkOverrideEntry* pEntry : m_aSlots) {
        if (pEntry != nullptr && (pEntry->m_dwFlags & TLK_OVERRIDE_DELETED) == 0) nCount++;
    }
    return nCount;
}

// Probes from the home slot, the reference modulo the table size, until it meets the reference or
// an empty slot. An empty slot proves absence because slots are never emptied one by one. Coming
// back to the home slot ends the search in a full table.
CTlkOverrideEntry* CTlkOverrideHeader::Find(DWORD nStrRef) const {
    DWORD nSlots = GetSlotCount();
    if (nSlots == 0) return nullptr;
    DWORD nHome = nStrRef % nSlots;
    DWORD nSlot = nHome;
    do {
        CTlkOverrideEntry* pEntry = m_aSlots[nSlot];
        if (pEntry == nullptr) return nullptr;
        // A deleted entry ends the search as not found: a reference occupies one slot at most, so
        // there is no second one further on.
        if (pEntry->m_nStrRef == nStrRef) return (pEntry->m_dwFlags & TLK_OVERRIDE_DELETED) != 0 ? nullptr : pEntry;
        nSlot = (nSlot + 1) % nSlots;
    } while (nSlot != nHome);
    return nullptr;
}

// Takes ownership, so the entry must come from new. Only an empty slot or one with the same
// reference is taken; a deleted entry of another reference keeps its slot.
void CTlkOverrideHeader::Insert(CTlkOverrideEntry* pEntry) {
    DWORD nSlots = GetSlotCount();
    if (nSlots == 0) {
        Grow(pEntry);
        return;
    }
    DWORD nHome = pEntry->m_nStrRef % nSlots;
    DWORD nSlot = nHome;
    do {
        CTlkOverrideEntry*& pSlot = m_aSlots[nSlot];
        if (pSlot == nullptr) {
            pSlot = pEntry;
            return;
        }
        // This also catches the deleted entry that Remove left for this reference, which is how a
        // string that is removed and added again gets its slot back.
        if (pSlot->m_nStrRef == pEntry->m_nStrRef) {
            delete pSlot;
            pSlot = pEntry;
            return;
        }
        nSlot = (nSlot + 1) % nSlots;
    } while (nSlot != nHome);
    // Growing from 60 to 61 slots changes the home slot of many references. Lookups still work
    // because the table is full before and after: with no empty slot to stop it, Find goes round
    // the whole table.
    Grow(pEntry);
}

// A full table grows by one slot that takes the new entry; the others stay
// where they are, so every probe that found them still finds them.
void CTlkOverrideHeader::Grow(CTlkOverrideEntry* pEntry) { m_aSlots.push_back(pEntry); }

BOOL CTlkOverrideHeader::Load() {
    BYTE aHeader[TLK_OVERRIDE_HEADER_SIZE] = {};
    UINT nRead = 0;
    ULONGLONG nLength = LengthOf(*this);
    if (!Try([&]() {
            Seek(0, CFile::begin);
            nRead = Read(aHeader, TLK_OVERRIDE_HEADER_SIZE);
        })) {
        return FALSE;
    }
    // An empty file is what opening a missing one for creation gives. It is a valid pair without
    // entries, not a damaged one.
    if (nRead == 0) {
        memcpy(m_aHeader, aHeader, sizeof(m_aHeader));
        DeleteEntries(TLK_OVERRIDE_LOADED_SLOTS);
        return TRUE;
    }
    if (nRead < TLK_OVERRIDE_HEADER_SIZE || memcmp(aHeader, s_szSignature, 4) != 0) {
        PlatformLog("%s: not an override header file; nothing loaded", static_cast<LPCSTR>(GetFilePath()));
        return FALSE;
    }
    // The whole header is kept, because WriteTable sets only the signature and the count and
    // writes the other words back as they were read.
    memcpy(m_aHeader, aHeader, sizeof(m_aHeader));
    DWORD nCount = 0;
    memcpy(&nCount, aHeader + 12, 4);
    // The table is sized for the entries the file can hold, not for the
    // count it claims.
    ULONGLONG nFits = (nLength - TLK_OVERRIDE_HEADER_SIZE) / TLK_OVERRIDE_ENTRY_SIZE;
    // Half as many slots again keep the probes short. A header claiming 400 entries in a file of
    // 5620 bytes has room for (5620 - 20) / 28 = 200, so the table gets 300 slots, and the loop
    // below stops at entry 200.
    ULONGLONG nSized = std::min<ULONGLONG>(nCount, nFits) * 150 / 100;
    DeleteEntries(static_cast<DWORD>(std::max<ULONGLONG>(TLK_OVERRIDE_LOADED_SLOTS, nSized)));
    for (DWORD i = 0; i < nCount; i++) {
        ULONGLONG nAt = TLK_OVERRIDE_HEADER_SIZE + static_cast<ULONGLONG>(i) * TLK_OVERRIDE_ENTRY_SIZE;
        CTlkOverrideEntry cEntry;
        nRead = 0;
        // The range is tested first, in 64 bits, so a large claimed count cannot wrap the offset
        // and nothing is read past the end.
        if (nAt + TLK_OVERRIDE_ENTRY_SIZE > nLength || !Try([&]() {
                Seek(static_cast<LONGLONG>(nAt), CFile::begin);
                nRead = Read(&cEntry, TLK_OVERRIDE_ENTRY_SIZE);
            }) ||
            nRead != TLK_OVERRIDE_ENTRY_SIZE) {
            PlatformLog("Corrupt Override file %s: entry %u of %u lies past its end",
                        static_cast<LPCSTR>(GetFilePath()), i, nCount);
            return FALSE;
        }
        // When a reference occurs twice in the file, the later entry replaces the earlier one.
        Insert(new CTlkOverrideEntry(cEntry));
    }
    return TRUE;
}

// Packs the live entries one after another in slot order, leaving out the deleted ones. The header
// follows last because the count is known only then, and SetLength cuts off what a longer table
// left behind: two entries give 20 + 2 * 28 = 76 bytes.
BOOL CTlkOverrideHeader::WriteTable() {
    DWORD nWritten = 0;
    BOOL bDone = Try([&]() {
        Seek(0, CFile::begin);
        for (CTlkOverrideEntry* pEntry : m_aSlots) {
            if (pEntry == nullptr || (pEntry->m_dwFlags & TLK_OVERRIDE_DELETED) != 0) continue;
            Seek(TLK_OVERRIDE_HEADER_SIZE + static_cast<LONGLONG>(nWritten) * TLK_OVERRIDE_ENTRY_SIZE, CFile::begin);
            CFile::Write(pEntry, TLK_OVERRIDE_ENTRY_SIZE);
            nWritten++;
        }
        memcpy(m_aHeader, s_szSignature, 4);
        memcpy(m_aHeader + 12, &nWritten, 4);
        Seek(0, CFile::begin);
        CFile::Write(m_aHeader, TLK_OVERRIDE_HEADER_SIZE);
        SetLength(TLK_OVERRIDE_HEADER_SIZE + static_cast<ULONGLONG>(nWritten) * TLK_OVERRIDE_ENTRY_SIZE);
    });
    if (!bDone) PlatformLog("%s: the override entries could not be written", static_cast<LPCSTR>(GetFilePath()));
    return bDone;
}

// ---------------------------------------------------------------------------
// Text file

BOOL CTlkOverrideText::IsBlock(LONG nOffset, ULONGLONG nLength) const {
    // The sum is made in 64 bits, since an offset near the top of a LONG would overflow. A block
    // at offset 4 needs a file of at least 528 bytes.
    return nOffset >= 0 && static_cast<ULONGLONG>(nOffset) + TLK_OVERRIDE_BLOCK_SIZE <= nLength;
}

BOOL CTlkOverrideText::ReadBlock(LONG nOffset, STlkOverrideBlock& cBlock) {
    if (!IsBlock(nOffset, LengthOf(*this))) return FALSE;
    UINT nRead = 0;
    if (!Try([&]() {
            Seek(nOffset, CFile::begin);
            nRead = Read(&cBlock, TLK_OVERRIDE_BLOCK_SIZE);
        })) {
        return FALSE;
    }
    return nRead == TLK_OVERRIDE_BLOCK_SIZE;
}

BOOL CTlkOverrideText::WriteBlock(LONG nOffset, const STlkOverrideBlock& cBlock) {
    // The file's length is not checked here as it is in ReadBlock, because WriteText appends by
    // writing a block at the current end.
    if (nOffset < 0) return FALSE;
    return Try([&]() {
        Seek(nOffset, CFile::begin);
        Write(&cBlock, TLK_OVERRIDE_BLOCK_SIZE);
    });
}

// A file too short for a head, or one that cannot be read, counts as an empty free list.
LONG CTlkOverrideText::ReadHead() {
    LONG nHead = -1;
    UINT nRead = 0;
    if (LengthOf(*this) < 4 || !Try([&]() {
            Seek(0, CFile::begin);
            nRead = Read(&nHead, 4);
        }) ||
        nRead != 4) {
        return -1;
    }
    return nHead;
}

BOOL CTlkOverrideText::WriteHead(LONG nHead) {
    return Try([&]() {
        Seek(0, CFile::begin);
        Write(&nHead, 4);
    });
}

// Works in two passes, since each block stores the offset of the next and all places must be known
// before the first is written.
LONG CTlkOverrideText::WriteText(const CString& sText) {
    DWORD nLength = static_cast<DWORD>(sText.GetLength());
    // The extra block is there even when the length is a multiple of 512: an empty text takes one
    // block, 511 bytes take one, and 512 take two, the second holding only zeros.
    DWORD nBlocks = nLength / TLK_OVERRIDE_BLOCK_TEXT + 1;
    ULONGLONG nFileLength = LengthOf(*this);
    // Places first: free blocks while the list lasts, then the end of the file.
    std::vector<LONG> aPlaces;
    std::vector<LONG> aUnused;
    std::set<LONG> cUsed;
    LONG nFree = ReadHead();
    ULONGLONG nEnd = nFileLength;
    for (DWORD b = 0; b < nBlocks; b++) {
        STlkOverrideBlock cFree;
        // Offset 0 holds the list head, so only positive offsets count as free blocks. The set
        // stops a list that loops back from handing out the same block twice.
        if (nFree > 0 && cUsed.count(nFree) == 0 && ReadBlock(nFree, cFree)) {
            aPlaces.push_back(nFree);
            // A reused block gets its first word back unchanged when it is written below.
            aUnused.push_back(cFree.nUnused);
            cUsed.insert(nFree);
            nFree = cFree.nNext;
            continue;
        }
        // Once the list ends or proves unreadable, the remaining blocks go to the end of the file.
        nFree = -1;
        // Offsets are stored as signed 32-bit values, so the file may not grow past 0x7FFFFFFF. No
        // block has been written yet, so giving up here leaves the file as it was.
        if (nEnd + TLK_OVERRIDE_BLOCK_SIZE > 0x7FFFFFFFull) {
            PlatformLog("%s: the override text file is full; text not written", static_cast<LPCSTR>(GetFilePath()));
            return -1;
        }
        aPlaces.push_back(static_cast<LONG>(nEnd));
        aUnused.push_back(0);
        nEnd += TLK_OVERRIDE_BLOCK_SIZE;
    }
    for (DWORD b = 0; b < nBlocks; b++) {
        STlkOverrideBlock cBlock;
        memset(&cBlock, 0, sizeof(cBlock));
        cBlock.nUnused = aUnused[b];
        cBlock.nPrevious = b == 0 ? -1 : aPlaces[b - 1];
        cBlock.nNext = b + 1 < nBlocks ? aPlaces[b + 1] : -1;
        DWORD nFrom = b * TLK_OVERRIDE_BLOCK_TEXT;
        // The inner minimum keeps the subtraction from going below zero. A text of 600 bytes puts
        // 512 in the first block and 88 in the second.
        DWORD nCount = std::min<DWORD>(TLK_OVERRIDE_BLOCK_TEXT, nLength - std::min(nLength, nFrom));
        memcpy(cBlock.aText, static_cast<LPCSTR>(sText) + nFrom, nCount);
        if (!WriteBlock(aPlaces[b], cBlock)) {
            PlatformLog("%s: a text block could not be written", static_cast<LPCSTR>(GetFilePath()));
            return -1;
        }
    }
    // Free blocks the text did not need are not kept for reuse.
    WriteHead(-1);
    return aPlaces[0];
}

CString CTlkOverrideText::ReadText(LONG nFirst) {
    std::string sText;
    ULONGLONG nLimit = MaxBlocks(LengthOf(*this));
    std::set<LONG> cVisited;
    LONG nOffset = nFirst;
    // An offset of -1, which an entry carries when its text could not be written, skips the loop
    // and gives an empty text.
    while (nOffset != -1) {
        STlkOverrideBlock cBlock;
        if (cVisited.size() >= nLimit || cVisited.count(nOffset) != 0 || !ReadBlock(nOffset, cBlock)) {
            PlatformLog("%s: the text chain at %d is damaged; read as far as it goes",
                        static_cast<LPCSTR>(GetFilePath()), nFirst);
            break;
        }
        cVisited.insert(nOffset);
        // A block filled to the last byte has no terminating zero, so the length is bounded by the
        // block.
        sText.append(cBlock.aText, strnlen(cBlock.aText, TLK_OVERRIDE_BLOCK_TEXT));
        // A block that names itself as the next one is taken as the end of the chain, without a
        // report.
        if (cBlock.nNext == nOffset) break;
        nOffset = cBlock.nNext;
    }
    CString sResult(sText.data(), static_cast<int>(sText.size()));
    sResult.TrimRight();
    return sResult;
}

// Blanks the blocks along the chain, links the last one to the old list head and then makes the
// first one the new head. With the list empty, a chain 4 -> 528 ends as head 4, block 4 -> 528,
// block 528 -> -1.
void CTlkOverrideText::FreeText(LONG nFirst) {
    LONG nHead = ReadHead();
    ULONGLONG nLimit = MaxBlocks(LengthOf(*this));
    std::set<LONG> cVisited;
    LONG nOffset = nFirst;
    STlkOverrideBlock cBlock;
    for (;;) {
        if (cVisited.size() >= nLimit || cVisited.count(nOffset) != 0 || !ReadBlock(nOffset, cBlock)) {
            // Linking a damaged chain into the free list would damage the
            // list as well: its blocks are left where they are.
            PlatformLog("%s: the text chain at %d is damaged; its blocks are not reused",
                        static_cast<LPCSTR>(GetFilePath()), nFirst);
            return;
        }
        cVisited.insert(nOffset);
        memset(cBlock.aText, 0, sizeof(cBlock.aText));
        // The last block is not written in the loop, because its link still has to be set to the
        // old head.
        if (cBlock.nNext == -1) break;
        if (!WriteBlock(nOffset, cBlock)) return;
        nOffset = cBlock.nNext;
    }
    // If the old head lies in this chain, linking the chain's end to it would close the list into
    // a ring.
    if (cVisited.count(nHead) != 0) {
        PlatformLog("%s: the text at %d is on the free list already", static_cast<LPCSTR>(GetFilePath()), nFirst);
        WriteBlock(nOffset, cBlock);
        return;
    }
    cBlock.nNext = nHead;
    // The head moves only after the last block is written; the other way round, a failed write
    // would cut the old list off.
    if (WriteBlock(nOffset, cBlock)) WriteHead(nFirst);
}

// ---------------------------------------------------------------------------
// The pair

CTlkFileOverride::CTlkFileOverride() {}

CTlkFileOverride::~CTlkFileOverride() { Close(); }

// modeNoTruncate keeps the content of existing files. If only the text file fails to open, IsOpen
// stays FALSE, and Fetch, Add and Remove do nothing.
void CTlkFileOverride::Open(const CString& sHeaderPath, const CString& sTextPath) {
    Close();
    UINT nMode = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::typeBinary;
    if (!m_cHeader.Open(sHeaderPath, nMode)) {
        PlatformLog("%s: the override header file cannot be opened", static_cast<LPCSTR>(sHeaderPath));
        return;
    }
    m_cHeader.Load();
    if (m_cText.Open(sTextPath, nMode)) {
        m_cText.m_bOpen = TRUE;
    } else {
        PlatformLog("%s: the override text file cannot be opened", static_cast<LPCSTR>(sTextPath));
    }
}

// The entries stay in memory, but IsOpen is FALSE from here on, which keeps Fetch, Add and Remove
// away from them.
void CTlkFileOverride::Close() {
    if (m_cHeader.IsOpen()) m_cHeader.Abort();
    if (m_cText.m_bOpen) m_cText.Abort();
    m_cText.m_bOpen = FALSE;
}

BOOL CTlkFileOverride::Create(const CString& sHeaderPath, const CString& sTextPath) {
    Close();
    UINT nMode = CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary;
    if (!m_cHeader.Open(sHeaderPath, nMode)) {
        PlatformLog("%s: the override header file cannot be created", static_cast<LPCSTR>(sHeaderPath));
        return FALSE;
    }
    if (!m_cText.Open(sTextPath, nMode)) {
        PlatformLog("%s: the override text file cannot be created", static_cast<LPCSTR>(sTextPath));
        m_cHeader.Abort();
        return FALSE;
    }
    m_cText.m_bOpen = TRUE;
    // Loading the emptied file discards the entries of the previous pair. The header set up below
    // stays in memory until Save; only the text file's list head is written at once.
    m_cHeader.Load();
    DWORD aHeader[5] = {0, 1, 0, 0, 0};
    memcpy(aHeader, s_szSignature, 4);
    memcpy(m_cHeader.m_aHeader, aHeader, sizeof(aHeader));
    return m_cText.WriteHead(-1);
}

// Returns FALSE with the outputs untouched when there is no live entry. Otherwise all four are
// set, and a part the entry lacks comes back empty or 0.
BOOL CTlkFileOverride::Fetch(DWORD nStrRef, CString& sText, CResRef& cSound, LONG& nPitchVariance,
                             LONG& nVolumeVariance) {
    if (!IsOpen()) return FALSE;
    CTlkOverrideEntry* pEntry = m_cHeader.Find(nStrRef);
    if (pEntry == nullptr) return FALSE;
    if ((pEntry->m_dwFlags & TLK_OVERRIDE_HAS_SOUND) != 0) {
        cSound = CResRef(pEntry->m_aSound);
        nPitchVariance = pEntry->m_nPitchVariance;
        nVolumeVariance = pEntry->m_nVolumeVariance;
    } else {
        cSound = CResRef();
        nPitchVariance = 0;
        nVolumeVariance = 0;
    }
    if ((pEntry->m_dwFlags & TLK_OVERRIDE_HAS_TEXT) != 0) {
        sText = m_cText.ReadText(pEntry->m_nOffset);
    } else {
        sText.Empty();
    }
    return TRUE;
}

BOOL CTlkFileOverride::Fetch(DWORD nStrRef, STR_RES& cRes) {
    CString sText;
    CResRef cSound;
    LONG nPitch = 0;
    LONG nVolume = 0;
    if (!Fetch(nStrRef, sText, cSound, nPitch, nVolume)) return FALSE;
    cRes.szText = sText;
    cRes.cSound.m_resWave.SetResRef(cSound, FALSE, TRUE);
    cRes.cSound.m_nPitchVariance = nPitch;
    cRes.cSound.m_nVolumeVariance = nVolume;
    return TRUE;
}

// The text is written even when it is empty, so the entry gets a chain of at least one block. A
// failed write leaves the offset at -1, and the entry is inserted all the same.
void CTlkFileOverride::AddEntry(const CTlkOverrideEntry& cEntry, const CString& sText) {
    if (!IsOpen()) return;
    CTlkOverrideEntry* pEntry = new CTlkOverrideEntry(cEntry);
    pEntry->m_nOffset = m_cText.WriteText(sText);
    m_cHeader.Insert(pEntry);
}

void CTlkFileOverride::Add(DWORD nStrRef, const STR_RES& cRes) {
    if (!IsOpen()) return;
    // Removing first frees the old chain, which WriteText can then reuse. Insert alone would
    // replace the entry and leave its blocks unreachable.
    if (m_cHeader.Find(nStrRef) != nullptr) Remove(nStrRef);
    CTlkOverrideEntry cEntry;
    memset(&cEntry, 0, sizeof(cEntry));
    cEntry.m_nStrRef = nStrRef;
    const CResRef& cSound = cRes.cSound.m_resWave.GetResRef();
    if (!cRes.szText.IsEmpty()) cEntry.m_dwFlags |= TLK_OVERRIDE_HAS_TEXT;
    if (cSound.IsValid()) cEntry.m_dwFlags |= TLK_OVERRIDE_HAS_SOUND;
    cSound.CopyToBytes(cEntry.m_aSound);
    cEntry.m_nVolumeVariance = cRes.cSound.m_nVolumeVariance;
    cEntry.m_nPitchVariance = cRes.cSound.m_nPitchVariance;
    AddEntry(cEntry, cRes.szText);
}

// Find does not report deleted entries, so a removed reference can be given out again.
DWORD CTlkFileOverride::GetNextFreeRef() const {
    DWORD nStrRef = TLK_OVERRIDE_FIRST_REF;
    while (m_cHeader.Find(nStrRef) != nullptr) nStrRef++;
    return nStrRef;
}

DWORD CTlkFileOverride::AddNewString(const STR_RES& cRes) {
    DWORD nStrRef = GetNextFreeRef();
    CTlkOverrideEntry cEntry;
    memset(&cEntry, 0, sizeof(cEntry));
    cEntry.m_nStrRef = nStrRef;
    cEntry.m_dwFlags = TLK_OVERRIDE_HAS_TEXT;
    AddEntry(cEntry, cRes.szText);
    return nStrRef;
}

// Every entry was given a chain when it was added, text or not, so the
// chain is freed whenever there is one.
void CTlkFileOverride::Remove(DWORD nStrRef) {
    if (!IsOpen()) return;
    CTlkOverrideEntry* pEntry = m_cHeader.Find(nStrRef);
    if (pEntry == nullptr) return;
    // The entry is marked, not taken out, because an empty slot would cut the probe for entries
    // behind it. With 60 slots, references 3000000 and 3000060 share home slot 0; emptying it
    // would hide the second one in slot 1.
    pEntry->m_dwFlags |= TLK_OVERRIDE_DELETED;
    if (pEntry->m_nOffset >= 0) m_cText.FreeText(pEntry->m_nOffset);
}

void CTlkFileOverride::Save() {
    if (m_cHeader.IsOpen()) m_cHeader.WriteTable();
}
