// The character sheet as text: a party member's identity, numbers, spells
// and belongings written to a plain text file in the save folder, every
// label in the string table's language.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CGameSprite;
class CItem;

// The label padded with dots to the value's column (indented lines start
// three spaces in and pad to the same column) and the value, with the line
// end. A label as long as its template or longer is followed by one space,
// so that label and value never run together. Each call answers its own
// text.
CString FormatSheetLine(const CString& sLabel, const CString& sValue, BOOL bIndented);
// One inventory line: name, count of a stack, the unidentified note and the
// mark of an item in use; with bDetailed its wrapped description and two
// empty lines follow.
void WriteSheetItemLine(CString& sOut, CItem& cItem, BOOL bMarked, BOOL bDetailed);
// A description indented by five spaces and cut into lines of at most 70
// characters at spaces and line ends; a stretch of 70 without either is cut
// where it reaches 70.
void WriteSheetWrappedText(CString& sOut, LONG nStrRef);
void WriteSheetWrappedString(CString& sOut, const CString& sText);
// The name as it may stand in a file name: the characters a path gives a
// meaning become "_".
CString CleanSheetName(const CString& sName);
// Writes the sheet in one go; FALSE when the file does not open, or the
// write or the close fails.
BOOL WriteCharacterSheetFile(const CString& sPath, const CString& sText);
// The whole sheet of a member the caller holds.
CString BuildCharacterSheet(CGameSprite& cSprite, const CString& sName, BOOL bDetailed);
