// The journal: what the party has learned, in seven chapters. Entries are
// string-table texts that dialogs and scripts add; notes are texts players
// write, kept in the string table's override from 3000000 up. Each entry
// carries a mask of portrait slots that may see it (every slot for an
// entry that is not a note), so a player's notes stay private in a
// session. A saved game keeps every entry as a 12-byte record.
//
// Threads: the update thread (the journal screen's handlers run there too).
#pragma once

#include "AfxArray.h"
#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"

class CUIControlTextDisplay;

#define CGAMEJOURNAL_NUM_CHAPTERS 7
// The mask of an entry every party member sees.
#define CGAMEJOURNAL_MASK_ALL 0xFF

class CGameJournalEntry {
public:
    CGameJournalEntry() : m_strText(-1), m_nTime(0), m_dwReserved(0), m_wType(0), m_bCharacterMask(CGAMEJOURNAL_MASK_ALL) {}

    // Appends the entry to a text display: its time, " : " and its text, in
    // the colour of its type, then an empty line.
    void Display(CUIControlTextDisplay* pText) const;
    // The line the display and the export show.
    CString GetLineText() const;
    // The colour of an entry's type in a display.
    static DWORD GetTypeColor(WORD wType);

    LONG m_strText;
    // Game time in ticks when it was made.
    DWORD m_nTime;
    DWORD m_dwReserved;
    // 0 for dialog entries and new notes; scripts give their own, and a
    // finished entry of type 1 becomes 2.
    WORD m_wType;
    BYTE m_bCharacterMask;
};

// One entry as a saved game stores it.
#pragma pack(push, 1)
struct CSavedGameJournalEntry {
    DWORD m_strText;
    DWORD m_nTime;
    WORD m_chapter;
    BYTE m_bType;
    BYTE m_bCharacterMask;
};
#pragma pack(pop)
static_assert(sizeof(CSavedGameJournalEntry) == 12, "a saved journal entry is 12 bytes");

class CGameJournal {
public:
    // The time template of an entry's line.
    static constexpr LONG STRREF_TIME = 15980;
    static constexpr int WRAP_WIDTH = 70;

    CGameJournal();
    ~CGameJournal();
    CGameJournal(const CGameJournal&) = delete;
    CGameJournal& operator=(const CGameJournal&) = delete;

    // Adds to the current chapter (the script variable CHAPTER, held to 0..6)
    // at the current game time.
    void AddEntry(LONG strText, WORD wType);
    // A text stands once in the journal: an entry whose text is already in
    // any chapter is dropped. TRUE.
    BOOL AddEntryToChapter(LONG strText, LONG nChapter, DWORD nTime, WORD wType);
    // Script actions: the first entry of that text in any chapter goes; an
    // entry of type 1 in the shown chapter becomes type 2.
    void RemoveEntry(LONG strText);
    void SetEntryDone(LONG strText);

    // ---- Notes ----
    // A new note in the current chapter, visible to this machine's members,
    // at a position counted among the entries they see.
    void AddNote(const CString& sText, LONG nPosition, WORD wType);
    BOOL InsertNote(const CString& sText, LONG nPosition, LONG nChapter, DWORD nTime, BYTE bMask, WORD wType);
    // A new text for the note at a position of the shown chapter, counted
    // among the entries this machine sees; an empty text deletes it.
    void ChangeNote(LONG nPosition, const CString& sText);
    void ChangeNoteInChapter(LONG nPosition, const CString& sText, LONG nChapter, BYTE bMask);
    // Position operations of the journal screen on the shown chapter, the
    // position counted among the entries this machine sees, as the page
    // shows them and as ChangeNote counts: whether it is a note, its text
    // and type, and freeing the override text of an entry whose type is not
    // 0.
    BOOL IsNote(LONG nPosition);
    CString GetEntryText(LONG nPosition);
    WORD GetEntryType(LONG nPosition);
    void ReleaseNoteText(LONG nPosition);
    // An entry the game wrote whose text a player replaced: the game's own
    // text can come back.
    BOOL CanRevertEntry(LONG nPosition);
    // Gives such an entry the game's own text again. It goes as a change to
    // that text, so that it travels in a session as every change does.
    void RevertEntry(LONG nPosition);
    // The entries of a chapter this machine sees.
    LONG GetVisibleCount(LONG nChapter) const;
    // A position past every entry: AddNote appends there.
    static constexpr LONG POSITION_END = 0x7FFFFFFF;

    // Fills a text display with the entries of a chapter this machine sees.
    void DisplayChapter(LONG nChapter, CUIControlTextDisplay* pText);
    // Deletes every entry.
    void ClearAll();

    // ---- Saved games ----
    WORD GetCount() const;
    // Fills GetCount() records, chapter by chapter.
    void MarshalEntries(CSavedGameJournalEntry* pEntries) const;
    // Appends the records' entries; a mask of 0 reads as 1. FALSE when a
    // record names a chapter past the last: nothing is added then.
    BOOL UnmarshalEntries(const CSavedGameJournalEntry* pEntries, WORD nCount);

    // ---- Text files in the current save's folder ----
    // FALSE when the file cannot be written or the save's name is no plain
    // file name.
    BOOL ExportChapter(LONG nChapter);
    void ExportAllChapters();
    // The text broken into lines of at most 70 characters, at the last blank
    // when there is one.
    static void WriteWrappedText(const CString& sText, CString& sOut);
    // The path of a chapter's text file; empty when the save's name cannot
    // be a folder name.
    static CString GetChapterFileName(LONG nChapter);

    // The entries of one chapter, in display order; the journal owns them.
    CTypedPtrList<CPtrList, CGameJournalEntry*>* GetChapter(LONG nChapter) const;
    static LONG ClampChapter(LONG nChapter);

private:
    // Whether an entry's mask meets a mask of party slots.
    static BOOL IsVisible(const CGameJournalEntry* pEntry, BYTE bMask) { return (pEntry->m_bCharacterMask & bMask) != 0; }
    // The entry at a position among those a mask sees (every entry with
    // 0xFF), or null.
    POSITION FindPosition(LONG nChapter, LONG nPosition, BYTE bMask) const;
    CGameJournalEntry* GetShownEntry(LONG nPosition) const;
    // The text the game wrote for an entry, when it is one the game wrote
    // and the talk files give a text for it.
    static BOOL GetGameText(const CGameJournalEntry* pEntry, CString& sText);
    BOOL HasText(LONG strText) const;
    // The journal screen's chapter; 0 without one.
    static LONG GetShownChapter();
    // In a session, the journal screen shows the chapter again when it is up.
    void RedisplayInSession(LONG nChapter);

    CTypedPtrArray<CPtrArray, CTypedPtrList<CPtrList, CGameJournalEntry*>*> m_aChapters;
};
