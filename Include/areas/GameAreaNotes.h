// The notes a player pins to points of an area: 52-byte records kept in the
// order they were added and written to the area file in that order. Their
// texts live in the string table's override, each under a reference of its
// own.
//
// Until the area map first shows the area the notes are a plain list. Then
// Initialize lays a grid of marker-sized cells over the map: every note gets
// a marker in its cell, and a note falling into a cell an earlier note holds
// is merged into it, so that a cell holds at most one note. In a session
// every change goes through the host ('A''n' from a client, 'A''a' from the
// host to everyone).
//
// Threads: the update thread only (the map screen's events and the message
// handlers).
#pragma once

#include <vector>

#include "AfxList.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"
#include "res/TkResRef.h"

class CReader;

// Where the notes' texts are kept: the string table and its override.
class CNoteTexts {
public:
    virtual ~CNoteTexts() {}
    // The text of a reference in the override; FALSE when it holds none.
    virtual BOOL FetchOverride(LONG nRef, CString& sText) = 0;
    // The text of a reference wherever it is (override, then table).
    virtual CString Fetch(LONG nRef) = 0;
    virtual void Store(LONG nRef, const CString& sText) = 0;
    virtual LONG StoreNew(const CString& sText) = 0;
    virtual void Remove(LONG nRef) = 0;
};

// A note change as the two note messages carry it.
class CAreaNoteBody {
public:
    // The longest area name and text a body may carry.
    static constexpr BYTE MAX_AREA_NAME = 8;
    static constexpr DWORD MAX_TEXT = 4096;

    // The body (after the 3-byte head): name length and name, x, y, text
    // length and text, flags.
    std::vector<BYTE> Write() const;
    // Reads a received packet (head included). FALSE, with the reason, for a
    // body that is short, has bytes left over, claims more than it holds, or
    // names no plain area.
    BOOL Read(const BYTE* pPacket, DWORD nSize, CString& sWhy);

    CString m_sArea;
    WORD m_x = 0;
    WORD m_y = 0;
    CString m_sText;
    DWORD m_dwFlags = 0;
};

class CGameAreaNotes {
public:
    // Bit 0 of a note's flags: merged into an earlier note of its cell, its
    // text is appended on a new line rather than replacing that note's.
    static constexpr DWORD FLAG_APPEND = 0x1;
    // Area pixels to one pixel of the area map.
    static constexpr LONG MAP_SCALE = 8;
    // The map control's first note marker takes the number after this.
    static constexpr LONG FIRST_BUTTON_BASE = 10;
    static constexpr LONG FREE_CELL = -1;

    CGameAreaNotes();
    // Frees every record.
    ~CGameAreaNotes();
    CGameAreaNotes(const CGameAreaNotes&) = delete;
    CGameAreaNotes& operator=(const CGameAreaNotes&) = delete;

    // Appends a copy of a record, unchanged; FALSE when no memory is left.
    BOOL AddNote(const CAreaFileNote& cNote);
    // Copies every record, in list order, to the buffer at the position and
    // moves the position past them; the buffer has room for GetCount().
    void Marshal(BYTE* pBuffer, DWORD& nPosition) const;
    DWORD GetCount() const { return static_cast<DWORD>(m_lstNotes.GetCount()); }
    // Frees every record.
    void RemoveAll();

    // Lays the grid (cells of the marker's size over a map control of that
    // size, in map pixels), gives every note a marker and merges the notes
    // that share a cell. Once only.
    void Initialize(LONG nCellWidth, LONG nCellHeight, LONG nMapWidth, LONG nMapHeight);
    // The same with cells of the marker picture's size (MARKER_PICTURE,
    // sequence 0, frame MARKER_FRAME); a marker picture that cannot be read
    // leaves the notes as a plain list, logged.
    void Initialize(LONG nMapWidth, LONG nMapHeight);
    // The size of the marker picture's frame; (0, 0) when it cannot be read.
    static SIZE GetMarkerSize();
    static constexpr const char* MARKER_PICTURE = "GUISBR";
    static constexpr SHORT MARKER_FRAME = 5;
    BOOL IsInitialized() const { return m_bInitialized; }
    // The cell of an area point; FALSE when it lies outside the grid.
    BOOL AreaToGrid(LONG x, LONG y, POINT& ptCell) const;
    // Adds, changes or removes the note at a point; in a session a client
    // asks the host and changes nothing until the host's answer comes back.
    void SetNote(const CString& sArea, WORD x, WORD y, const CString& sText, DWORD dwFlags);
    // The note editor's text confirmed for the work record's point.
    void CommitEditedNote();
    // Removes the note of a marker (through the host in a session); FALSE
    // when no note has that marker.
    BOOL RemoveNote(LONG nButtonId);
    // The text reference of the note of a marker; -1 for none.
    LONG GetStrRefByButton(LONG nButtonId) const;
    // The note a cell holds; null for a free cell.
    CAreaFileNote* FindNoteInCell(const POINT& ptCell) const;

    // The texts' store; the application's string table unless a test gives
    // its own (not owned).
    void SetTexts(CNoteTexts* pTexts) { m_pTexts = pTexts; }
    CNoteTexts* Texts();

    // Owned.
    CTypedPtrList<CPtrList, CAreaFileNote*> m_lstNotes;
    CAreaFileNote m_workNote;
    LONG m_editButtonId;
    CResRef m_areaName;
    CString m_editText;
    BYTE m_bSending;
    // The number the last marker took.
    LONG m_nLastButtonId;

private:
    // A marker for the work record in a free cell.
    void AddNoteButton(const POINT& ptCell);
    void Apply(WORD x, WORD y, const CString& sText, DWORD dwFlags);
    // Takes a removed note's marker off the area map screen's map panel.
    static void RemoveMarker(LONG nButtonId);
    // Lays the marker of a note added while the area map shows these notes.
    void ShowNewMarker();
    // The area map screen's panel of the map and its markers.
    static constexpr DWORD MAP_PANEL = 2;
    LONG& Cell(const POINT& ptCell) { return m_aGrid[ptCell.x * m_nGridRows + ptCell.y]; }

    BOOL m_bInitialized;
    LONG m_nGridColumns;
    LONG m_nGridRows;
    LONG m_cellWidth;
    LONG m_cellHeight;
    // Column after column; the text reference of a cell's note or FREE_CELL.
    std::vector<LONG> m_aGrid;
    CNoteTexts* m_pTexts;
};
