/*
 * Makes a typed name usable as a file name and looks up names in a list regardless of case,
 * keeping no state between calls.
 */
#include "screens/CharacterFiles.h"

#include <cstring>

CString CCharacterFiles::CleanExportName(const CString& sTyped) {
    CString s = sTyped;
    s.TrimLeft();
    s.TrimRight();
    for (char c : {'.', '?', ':', '<', '>', '|', '*', '/', '\\', '"'}) s.Replace(c, '_');
    // Comes after the replacements: "con" becomes "con_", while "con.txt" is already "con_txt".
    if (s.CompareNoCase("aux") == 0 || s.CompareNoCase("con") == 0 || s.CompareNoCase("prn") == 0) s += "_";
    return s;
}

BOOL CCharacterFiles::IsInList(const CStringList* pList, const CString& sName) {
    if (pList == nullptr) return FALSE;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        if (pList->GetNext(pos).CompareNoCase(sName) == 0) return TRUE;
    }
    return FALSE;
}
