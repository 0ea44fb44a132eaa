// Folder aliases: paths name their base folder by an alias ("hd0:\", "cd2:\")
// that maps to one or more real folders, tried in order.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"
#include "WinTypes.h"

class CAlias : public CObject {
public:
    explicit CAlias(const CString& sDefinition);
    // Parses NAME:=FOLDER;FOLDER;... (the text is consumed).
    BOOL Parse(CString& sDefinition);

    BOOL m_bValid;
    CString m_sName;  // the name with its colon and a backslash, "hd0:\"
    CStringList m_lFolders;
};

class CAliasList : public CPtrList {
public:
    CAliasList();
    ~CAliasList() override;

    // Appends a valid alias; FALSE for a missing or invalid one (the caller deletes it).
    BOOL Add(CAlias* pAlias);
    void RemoveAllAliases();
    BOOL ResolveFileName(const CString& sPath, CString& sResolved) const;
};
