// Text helpers of the script language: cutting tagged blocks out of compiled
// script text, the parts of a text around a character, cleaning a source
// line for the compiler, reading from files, and the square-grid distance.
//
// Compiled text comes from data, so the readers work on CAITextSpan (in the
// engine's base, which cuts text tables with it too).
#pragma once

#include "AfxString.h"
#include "WinTypes.h"
#include "base/TkTextSpan.h"

class CFile;

// Reads numbers the way the C library's scanning formats do (%d, %ld):
// white space first, an optional sign, decimal digits. Values beyond 32 bits
// clamp to the ends of the range instead of being undefined.
class CAITextScanner {
public:
    explicit CAITextScanner(const CAITextSpan& cSpan) : m_cSpan(cSpan), m_nPosition(0) {}

    void SkipSpace();
    // FALSE, and nothing consumed, when no digit follows the white space and
    // sign. pbClamped, when given, tells whether the number was out of range.
    BOOL ReadLong(LONG& nValue, BOOL* pbClamped = nullptr);
    // What has not been read yet.
    CAITextSpan GetRest() const;
    // A literal character of a format: matched without skipping white space.
    BOOL Match(char ch);

private:
    CAITextSpan m_cSpan;
    int m_nPosition;
};

// White space as the C library's isspace classifies it in the C locale.
inline BOOL IsScanSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// The decimal number at the start of the text, as strtol in base 10 reads it:
// leading white space, an optional sign, digits up to the first other
// character; 0 when no digit leads; clamped to the 32-bit range.
LONG ParseDecimal(const char* pText, int nLength);
inline LONG ParseDecimal(const CString& sText) { return ParseDecimal(sText, sText.GetLength()); }

// How much of a text ParseDecimal reads: all of it, none (no digit leads),
// a number followed by other text, or a number out of the 32-bit range.
enum EDecimalForm { DECIMAL_WHOLE, DECIMAL_NONE, DECIMAL_TRAILING, DECIMAL_CLAMPED };
EDecimalForm ClassifyDecimal(const CString& sText);

// The text between the first and the second occurrence of the token; the text
// is then shortened to what follows the second. Without a second occurrence
// the result is everything after the first and the text is unchanged; without
// any (or when the text is shorter than the token) the result is empty.
CString CutBlock(CString& sText, const CString& sToken);
// The text before the first occurrence of the token; with bRemove the text is
// shortened to what follows it. A text shorter than the token is the whole
// result; a token that does not occur gives an empty result.
CString CutBefore(CString& sText, const CString& sToken, BOOL bRemove);
CAITextSpan CutBefore(CAITextSpan& cText, const char* pToken, int nTokenLength, BOOL bRemove);
// The part before the first occurrence of the character (the whole text when
// it does not occur), and the part after it (empty when it does not occur).
CString LeftOfChar(const CString& sText, char ch);
CString RightOfChar(const CString& sText, char ch);

// Letters and digits of the ANSI code page the game's data is written in.
BOOL IsScriptAlphaNumeric(unsigned char ch);
// A source line reduced for the compiler: letters, digits and the characters
// ! " # ( ) * , - . [ ] _ stay, everything else goes, and a double slash ends
// the line.
CString StripScriptLine(const CString& sLine);

void WriteStringToFile(CFile& cFile, const CString& sText);
// One line without its line feed (a carriage return before it stays); the
// byte count of the last read, 0 at the end of the file.
int ReadLineFromFile(CFile& cFile, CString& sLine);
// Skips to the first occurrence of the token, then returns what follows up to
// and including its next occurrence; empty when the file ends first.
CString ReadBlockFromFile(CFile& cFile, const CString& sToken);

// max(|dx|, |dy|), clamped to the 32-bit range.
LONG GetChebyshevDistance(const POINT& ptA, const POINT& ptB);
