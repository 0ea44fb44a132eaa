// Profile (ini) files with the classic semantics the game and the settings
// utility rely on.
//
// Sections and keys compare without regard to ASCII case; blanks around keys
// and values do not count; a value in matching double or single quotes loses
// them. Writing keeps every other line of the file as it was (comments, order,
// blank lines, line ends), replaces a value in place, adds a missing key at
// the end of its section and a missing section at the end of the file, and
// creates the file. The new file is written under a temporary name and
// renamed into place, so a crash never leaves half a file. File names go
// through ResolvePath. All calls of the process are serialised by one lock.
#pragma once

#include "WinTypes.h"

#include <string>
#include <utility>
#include <vector>

// The leading decimal number of the value (optional sign; a negative number
// wraps to UINT). The default when the key is missing or its value is empty;
// 0 when the value does not start with a number.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// The value, or the default (its trailing blanks removed) when the key is
// missing; returns the characters copied without the terminator, nSize - 1
// when the value was cut. A null key lists the keys of the section and a null
// section lists the section names: each name ends with a zero, the list with
// a second zero, and a cut list returns nSize - 2.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);

// A null value deletes the key, a null key deletes the section. Line breaks
// in any argument, '=' in a key and ']' in a section name are refused (FALSE,
// ERROR_INVALID_PARAMETER): written as they are they would forge other keys.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

// The section's lines as "key=value" strings, each ending with a zero, the
// list with a second zero; comments and blank lines are left out.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);

// Replaces the section's lines with the given zero-separated list (ended by a
// second zero). A null list deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

// ---- The whole file at once ----
// For a reader that wants many keys of one file: every call above reads and
// parses the file again. The sections in file order, each name once, with
// the keys of its first occurrence in file order and their values as the
// calls above give them (blanks and matching quotes removed; a key that
// occurs twice is listed twice, and the first one's value is what a lookup
// finds). A missing file, or one that cannot be read, is no sections.
struct CProfileSection {
    std::string m_sName;
    std::vector<std::pair<std::string, std::string>> m_lEntries;
};
std::vector<CProfileSection> ReadProfileSections(LPCSTR lpFileName);
// The value a lookup of the key in the section finds among sections read
// that way (names without their blanks, in any case); null when there is
// none, where the lookup gives its default.
const std::string* FindProfileValue(const std::vector<CProfileSection>& lSections, LPCSTR lpAppName, LPCSTR lpKeyName);
