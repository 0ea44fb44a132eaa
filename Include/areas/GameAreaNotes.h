// The notes a player pins to points of an area: 52-byte records kept in the
// order they were added and written to the area file in that order. Their
// texts live in the string table's override, each under a reference of its
// own. The marker grid of the area map and the notes' messages come with the
// area map.
#pragma once

#include "AfxList.h"
#include "WinTypes.h"
#include "areas/AreaFileRecords.h"

class CGameAreaNotes {
public:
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

    // Owned.
    CTypedPtrList<CPtrList, CAreaFileNote*> m_lstNotes;
};
