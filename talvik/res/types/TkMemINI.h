// An INI document held in memory: sections of key/value pairs, read from an
// INI resource (type 2050) through the resource manager, and looked up
// without regard to case and without touching the disk. The spawn settings
// of areas and the sound list are such documents.
//
// Lines end at a carriage return or line feed and are trimmed; a line of
// fewer than 3 characters is ignored; "[name]" starts a section (text after
// the "]" is ignored); a line beginning with ";" or "/" is a comment;
// "key=value" with the "=" neither first nor last is a pair (the key
// trimmed at its end, the value at its start); anything else is ignored.
// A repeated section continues the first; a repeated key replaces the value
// and keeps its first place and spelling. Pairs before the first section are
// ignored.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"

class CMemINIEntry {
public:
    CMemINIEntry(const CString& sKey, const CString& sValue) : m_sKey(sKey), m_sValue(sValue) {}
    virtual ~CMemINIEntry() {}

    CString m_sKey;
    CString m_sValue;
};

class CMemINISection : public CPtrList {
public:
    explicit CMemINISection(const CString& sName) : CPtrList(10), m_sName(sName) {}
    ~CMemINISection() override;

    CMemINIEntry* Find(const CString& sKey) const;
    void SetValue(const CString& sKey, const CString& sValue);

    CString m_sName;
};

class CMemINI : public CPtrList {
public:
    CMemINI();
    ~CMemINI() override;
    CMemINI(const CMemINI&) = delete;
    CMemINI& operator=(const CMemINI&) = delete;

    // Clears, then reads the INI resource of that name; answers the number of
    // pairs stored. A missing resource is reported unless the name begins
    // with "AR" (an area without spawn settings is normal).
    int LoadResource(const CString& sName);
    // The same line rules on bytes or on a text file.
    int ParseBytes(const BYTE* pData, DWORD nSize);
    int LoadFile(const CString& sPath);
    BOOL SaveFile(const CString& sPath) const;
    void Clear();

    // The first section of that name; a hit becomes the cached section.
    CMemINISection* GetSection(const CString& sName);
    CMemINIEntry* GetEntry(const CString& sSection, const CString& sKey);
    // Like GetEntry without trying the cached section first.
    CMemINIEntry* FindEntry(const CString& sSection, const CString& sKey);
    void SetValue(const CString& sSection, const CString& sKey, const CString& sValue);

    // The owner keeps the resource name it loads here; the document does not read it.
    CString m_sName;
    CMemINISection* m_pCachedSection;

private:
    // Handles one line; adds to nCount for a stored pair.
    void HandleLine(CString sLine, CMemINISection*& pCurrent, int& nCount);
};
