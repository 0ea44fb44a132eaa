// The name half of every resource: 8 bytes, upper case, zero-padded, with no
// terminator when all 8 are used. It is stored by value inside file records,
// messages and tables and copied as raw bytes, so it has no virtual table and
// no other member. The type number travels beside it.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

#define CRESREF_SIZE 8

class CResRef {
public:
    CResRef();
    // From text: up to 8 characters, upper-cased.
    CResRef(LPCSTR szText);
    CResRef(const CString& sText);
    // From an 8-byte field of a record: upper-cased, cleared after the first zero.
    explicit CResRef(const BYTE* pBytes);

    // Every assignment returns the new value so calls can be chained.
    CResRef Assign(const CResRef& cOther);
    CResRef AssignText(LPCSTR szText);
    // Copies the string's first bytes raw (an embedded zero is kept as it is)
    // and upper-cases exactly those.
    CResRef AssignString(const CString& sText);
    CResRef AssignBytes(const BYTE* pBytes);
    // The walk of AssignBytes applied in place.
    void Normalize();
    // The name's text followed by szText, upper-cased, cut to 8 bytes.
    CResRef Append(LPCSTR szText);

    const BYTE* GetData() const { return m_aBytes; }
    void CopyToBytes(BYTE* pBytes) const;
    // Into a 9-byte buffer, always terminated.
    void CopyToText(char* szText) const;
    void CopyToString(CString& sText) const;
    CString GetResRefString() const;

    BOOL IsValid() const { return m_aBytes[0] != 0; }
    BOOL IsEmpty() const { return m_aBytes[0] == 0; }

    // Byte for byte over all 8 bytes: names that differ only in case differ.
    BOOL IsNotEqual(const CResRef& cOther) const;
    // Without regard to case (a to z only); text past the eighth character is
    // never looked at.
    BOOL IsEqualText(LPCSTR szText) const;
    BOOL IsNotEqualText(LPCSTR szText) const { return !IsEqualText(szText); }
    BOOL IsEqualString(const CString& sText) const { return IsEqualText(sText); }
    BOOL IsNotEqualString(const CString& sText) const { return !IsEqualText(sText); }
    // The first min(8, length) characters of szText match, without regard to case.
    BOOL HasPrefix(LPCSTR szText) const;

    // Zeroes every byte that is not a printable, non-blank character.
    void ClearNonGraphic();

private:
    BYTE m_aBytes[CRESREF_SIZE];
};

static_assert(sizeof(CResRef) == CRESREF_SIZE, "a resource name is stored as exactly 8 bytes");
