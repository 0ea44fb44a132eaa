// The string table's override pair: texts that a running game adds or
// changes (journal entries, map notes, new texts for existing references).
// The header file (".toh") holds fixed-size entries, looked up through an
// in-memory table with linear probing; the text file (".tot") keeps each text
// as a chain of 512-byte blocks, with freed blocks on a free list. The pair
// belongs to the game in progress and is saved with it.
//
// Header file: "TLK ", three words carried over, the entry count, a word
// carried over, then 28-byte entries (CTlkOverrideEntry).
// Text file: a 32-bit free-list head at offset 0 (-1 or 0: none), and
// 524-byte blocks: a word not used, the previous block's offset, 512 text
// bytes zero-padded, the next block's offset (-1 at the end). A text of n
// bytes takes n / 512 + 1 blocks.
//
// Every walk along a chain or the free list is bounded by the number of
// blocks the file can hold and stops at a block it has already visited, so
// a damaged file cannot make a walk endless or read outside the file.
#pragma once

#include <vector>

#include "AfxFile.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

struct STR_RES;

#define TLK_OVERRIDE_FIRST_REF 3000000u
#define TLK_OVERRIDE_HAS_TEXT 0x1u
#define TLK_OVERRIDE_HAS_SOUND 0x2u
#define TLK_OVERRIDE_DELETED 0x8000u
#define TLK_OVERRIDE_HEADER_SIZE 20u
#define TLK_OVERRIDE_ENTRY_SIZE 28u
#define TLK_OVERRIDE_BLOCK_SIZE 524u
#define TLK_OVERRIDE_BLOCK_TEXT 512u
#define TLK_OVERRIDE_INITIAL_SLOTS 60u
#define TLK_OVERRIDE_LOADED_SLOTS 150u

#pragma pack(push, 1)
struct CTlkOverrideEntry {
    DWORD m_nStrRef;
    DWORD m_dwFlags;
    BYTE m_aSound[8];
    LONG m_nVolumeVariance;
    LONG m_nPitchVariance;
    LONG m_nOffset;
};
struct STlkOverrideBlock {
    LONG nUnused;
    LONG nPrevious;
    char aText[TLK_OVERRIDE_BLOCK_TEXT];
    LONG nNext;
};
#pragma pack(pop)

static_assert(sizeof(CTlkOverrideEntry) == TLK_OVERRIDE_ENTRY_SIZE, "an override entry is 28 bytes on disk");
static_assert(sizeof(STlkOverrideBlock) == TLK_OVERRIDE_BLOCK_SIZE, "a text block is 524 bytes on disk");

// The header file and the entry table.
class CTlkOverrideHeader : public CFile {
public:
    CTlkOverrideHeader();
    ~CTlkOverrideHeader() override;

    BOOL IsOpen() const { return m_hFile != hFileNull; }
    // FALSE for a damaged file; the entries read before the damage stay.
    BOOL Load();
    // Writes the present entries and cuts the file after them.
    BOOL WriteTable();
    CTlkOverrideEntry* Find(DWORD nStrRef) const;
    // Takes the entry; one of the same reference is replaced.
    void Insert(CTlkOverrideEntry* pEntry);
    void DeleteEntries(DWORD nSlots);
    DWORD GetSlotCount() const { return static_cast<DWORD>(m_aSlots.size()); }
    // Present, not deleted entries.
    DWORD CountEntries() const;

    BYTE m_aHeader[TLK_OVERRIDE_HEADER_SIZE];

private:
    void Grow(CTlkOverrideEntry* pEntry);

    std::vector<CTlkOverrideEntry*> m_aSlots;
};

// The text file and its blocks.
class CTlkOverrideText : public CFile {
public:
    CTlkOverrideText() : m_bOpen(FALSE) {}

    // The offset of the text's first block; -1 when it could not be written.
    LONG WriteText(const CString& sText);
    // The text of a chain, trailing white space removed.
    CString ReadText(LONG nFirst);
    // Puts the chain in front of the free list.
    void FreeText(LONG nFirst);
    LONG ReadHead();
    BOOL WriteHead(LONG nHead);

    BOOL m_bOpen;

private:
    BOOL IsBlock(LONG nOffset, ULONGLONG nLength) const;
    BOOL ReadBlock(LONG nOffset, STlkOverrideBlock& cBlock);
    BOOL WriteBlock(LONG nOffset, const STlkOverrideBlock& cBlock);
    // The most blocks a walk may visit in a file of nLength bytes.
    static ULONGLONG MaxBlocks(ULONGLONG nLength) { return nLength / TLK_OVERRIDE_BLOCK_SIZE + 1; }
};

class CTlkFileOverride {
public:
    CTlkFileOverride();
    ~CTlkFileOverride();
    CTlkFileOverride(const CTlkFileOverride&) = delete;
    CTlkFileOverride& operator=(const CTlkFileOverride&) = delete;

    // Opens both files for reading and writing, creating them when missing,
    // and loads the header file.
    void Open(const CString& sHeaderPath, const CString& sTextPath);
    // Closes both without writing anything.
    void Close();
    // Opens both files emptied; FALSE when either cannot be opened.
    BOOL Create(const CString& sHeaderPath, const CString& sTextPath);
    BOOL IsOpen() const { return m_cHeader.IsOpen() && m_cText.m_bOpen; }

    BOOL Fetch(DWORD nStrRef, STR_RES& cRes);
    // The same, without binding the sound: its name comes back instead.
    BOOL Fetch(DWORD nStrRef, CString& sText, CResRef& cSound, LONG& nPitchVariance, LONG& nVolumeVariance);
    void Add(DWORD nStrRef, const STR_RES& cRes);
    DWORD AddNewString(const STR_RES& cRes);
    void Remove(DWORD nStrRef);
    void Save();

    CTlkOverrideHeader m_cHeader;
    CTlkOverrideText m_cText;

private:
    DWORD GetNextFreeRef() const;
    void AddEntry(const CTlkOverrideEntry& cEntry, const CString& sText);
};
