// What both character screens do with the names of character files: a
// typed name made a file name, and a name looked up in a listing.
#pragma once

#include "AfxColl.h"
#include "AfxString.h"

class CCharacterFiles {
public:
    // The typed name trimmed, each of . ? : < > | * / \ " made "_", and "_"
    // after a name that is a device of the file system (aux, con, prn).
    static CString CleanExportName(const CString& sTyped);
    // The list holds the name, case aside.
    static BOOL IsInList(const CStringList* pList, const CString& sName);
};
