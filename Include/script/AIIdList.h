// Identifier lists: the numbers of the script language paired with names,
// one pair a line, read from identifier-list text (resource type 1008). The
// compiler finds triggers, actions and object functions by name in them and
// reads each declaration's parameters from the same line; the decompiler
// turns numbers back into names; the rule tables ask whether an action id is
// in a class of actions.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"
#include "res/TkResRef.h"

class CAIId {
public:
    CAIId(LONG nId, const CString& sText) : m_nId(nId), m_text(sText) {}

    LONG m_nId;
    // The name token of the line; for a declaration, the name with its
    // parameter list in brackets.
    CString m_text;
};

class CAIIdList {
public:
    // Ids up to this bound are indexed directly; the few lists that ask for an
    // index hold 16-bit ids, and a larger id in data must not make the index
    // an allocation of gigabytes.
    static constexpr LONG MAX_DIRECT_INDEX = 65536;
    // The largest identifier-list text that is read.
    static constexpr DWORD MAX_TEXT_SIZE = 16 * 1024 * 1024;

    // An empty list bound to nothing.
    CAIIdList();
    // Bound to the list of that name and loaded, without a direct index.
    explicit CAIIdList(const CResRef& cResRef);
    virtual ~CAIIdList();
    CAIIdList(const CAIIdList&) = delete;
    CAIIdList& operator=(const CAIIdList&) = delete;

    // Binds the list to a name and loads it; with bArray a direct index by
    // id is built when no id is negative.
    void SetResRef(const CResRef& cResRef, BOOL bArray);
    // Parses the bound list's text; nothing without one.
    void LoadList(BOOL bArray);
    // Parses identifier-list text in place of what the list held: the first
    // line is a header, every further line a number ("%i": decimal, 0x hex
    // or 0 octal) and a name token.
    void LoadFromText(const char* pText, int nLength, BOOL bArray);

    // The first entry with that id in file order; with the index, the last
    // one, and never for ids below 1.
    CAIId* FindById(LONG nId) const;
    // The first entry whose name (its text before any "(") equals the text,
    // white space trimmed on both; without bCaseSensitive letters compare
    // without regard to case.
    CAIId* FindByName(const CString& sText, BOOL bCaseSensitive) const;
    int GetCount() const { return m_idList.GetCount(); }

    // Where identifier-list text comes from outside the game's resource
    // manager: a folder of NAME.IDS files (or the files its NAMES.TXT gives),
    // as the script tools use it. Set it
    // before any list is loaded; an empty folder turns it off.
    static void SetSourceFolder(const CString& sFolder);
    // The text of the named list; FALSE when there is none.
    static BOOL GetListText(const CResRef& cResRef, CString& sText);

    CResRef m_resRef;
    CTypedPtrList<CPtrList, CAIId*> m_idList;
    BOOL m_bArray;
    CTypedPtrArray<CPtrArray, CAIId*> m_pIdArray;
    LONG m_nArray;

private:
    void DeleteAll();
    LONG m_nHighestId;
};
