// The script-variable tables: open-addressing hash tables of 84-byte
// CVariable records, one per scope (the game's global variables, each area's,
// each creature's locals). The same class maps script names to object ids
// for the game and for each area.
//
// Names are stored in normal form: blanks removed, letters a to z upper-cased,
// at most 32 characters. Entries are never removed one by one, so a search
// from a name's hash slot may stop at the first free slot.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "script/Variable.h"

class CGameSprite;

class CVariableHash {
public:
    // A table of nSlots blank records (at least one).
    explicit CVariableHash(LONG nSlots);
    ~CVariableHash();
    CVariableHash(const CVariableHash&) = delete;
    CVariableHash& operator=(const CVariableHash&) = delete;

    // Inserts the record, or overwrites the entry of the same name; the
    // caller's record gets the normal form of its name. A name that is empty
    // in normal form is not stored. A full table doubles and rehashes.
    void AddKey(CVariable& cVariable);
    // The entry of that name (in any case, blanks anywhere), or null. The
    // pointer is valid until the table grows or is resized.
    CVariable* FindKey(const CString& sName);
    // The slot where the search for the name starts.
    LONG Hash(const CString& sName) const;
    // Every slot blank; the number of slots stays.
    void ClearAll();
    // Moves every entry into a new table of nSlots slots (at least one).
    void Resize(LONG nSlots);
    // Copies of the occupied entries in slot order, in a new array that the
    // caller frees with delete[]; with no entry the array is left untouched.
    // FALSE, and nothing exported, when more entries are held than the 16-bit
    // count of the saved formats can tell.
    BOOL Marshal(CVariable*& pVariables, WORD& nCount) const;

    // Turns every entry into a local-variable effect on the creature (kept,
    // not applied: applying it puts the variable back) and frees its slot;
    // the creature-file writer saves locals so.
    void MoveToEffects(CGameSprite* pSprite);

    LONG GetSlotCount() const { return m_nTableEntries; }
    // The slot at an index (0 to GetSlotCount() - 1).
    const CVariable& GetSlot(LONG nIndex) const;

    // The normal form of a name: blanks removed, a to z upper-cased.
    static CString NormalizeName(const CString& sName);

    CVariable* m_pHashTable;
    LONG m_nTableEntries;

private:
    BOOL SlotHoldsName(LONG nSlot, const char* pName) const;
};
