/*
 * Cuts, scans and cleans script text, and reads and writes it in files. The cutting functions work
 * on spans, and their CString forms wrap the string in a span, call the span form and turn the
 * result back into a string. Numbers go through the scanner's ReadLong, which moves a position
 * forward over one span and which both decimal helpers build on.
 */
#include "script/compiler/AIScriptText.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "AfxFile.h"

void CAITextScanner::SkipSpace() {
    while (m_nPosition < m_cSpan.GetLength() && IsScanSpace(m_cSpan.GetText()[m_nPosition])) {
        ++m_nPosition;
    }
}

CAITextSpan CAITextScanner::GetRest() const {
    return CAITextSpan(m_cSpan.GetText() + m_nPosition, m_cSpan.GetLength() - m_nPosition);
}

// On failure nValue and the clamp flag are untouched, but leading space stays skipped; a sign
// without a digit is not consumed. ` -12.5` gives -12 and leaves `.5`.
BOOL CAITextScanner::ReadLong(LONG& nValue, BOOL* pbClamped) {
    SkipSpace();
    const char* p = m_cSpan.GetText();
    int n = m_cSpan.GetLength();
    int i = m_nPosition;
    bool bNegative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) {
        bNegative = p[i] == '-';
        ++i;
    }
    if (i >= n || p[i] < '0' || p[i] > '9') {
        return FALSE;
    }
    long long nMagnitude = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        // Digits past the limit are still consumed but no longer added, so the magnitude stays
        // below 21474836490 and cannot overflow. The limit is INT_MAX + 1 because -2147483648 is
        // still in range.
        if (nMagnitude <= static_cast<long long>(INT_MAX) + 1) {
            nMagnitude = nMagnitude * 10 + (p[i] - '0');
        }
    }
    long long nSigned = bNegative ? -nMagnitude : nMagnitude;
    if (pbClamped != nullptr) *pbClamped = nSigned > INT_MAX || nSigned < INT_MIN;
    if (nSigned > INT_MAX) nSigned = INT_MAX;
    if (nSigned < INT_MIN) nSigned = INT_MIN;
    nValue = static_cast<LONG>(nSigned);
    m_nPosition = i;
    return TRUE;
}

BOOL CAITextScanner::Match(char ch) {
    if (m_nPosition < m_cSpan.GetLength() && m_cSpan.GetText()[m_nPosition] == ch) {
        ++m_nPosition;
        return TRUE;
    }
    return FALSE;
}

LONG ParseDecimal(const char* pText, int nLength) {
    CAITextScanner cScanner(CAITextSpan(pText, nLength));
    LONG nValue = 0;
    return cScanner.ReadLong(nValue) ? nValue : 0;
}

// Trailing text is tested before clamping, so an oversized number followed by a letter counts as
// trailing. So does `5` with a space behind it, while a space in front is accepted.
EDecimalForm ClassifyDecimal(const CString& sText) {
    // The extra brackets keep this from being read as a function declaration.
    CAITextScanner cScanner((CAITextSpan(sText)));
    LONG nValue = 0;
    BOOL bClamped = FALSE;
    if (!cScanner.ReadLong(nValue, &bClamped)) return DECIMAL_NONE;
    if (!cScanner.GetRest().IsEmpty()) return DECIMAL_TRAILING;
    return bClamped ? DECIMAL_CLAMPED : DECIMAL_WHOLE;
}

CString CutBlock(CString& sText, const CString& sToken) {
    CAITextSpan cSpan(sText);
    CAITextSpan cBlock;
    CAITextSpan::ECut eCut = cSpan.CutBlock(sToken, sToken.GetLength(), cBlock);
    CString sBlock = cBlock.ToString();
    // An unclosed block is still returned, but sText then stays whole.
    if (eCut == CAITextSpan::CUT_CLOSED) {
        sText = cSpan.ToString();
    }
    return sBlock;
}

// With the token `::`, `ab::cd` gives `ab` and, if bRemove is set, leaves `cd`. Without a match
// the text stays whole: `abc` gives an empty span, but `a`, shorter than the token, is returned
// entire.
CAITextSpan CutBefore(CAITextSpan& cText, const char* pToken, int nTokenLength, BOOL bRemove) {
    if (cText.GetLength() < nTokenLength) {
        return cText;
    }
    int nAt = cText.Find(pToken, nTokenLength);
    if (nAt < 0) {
        return CAITextSpan();
    }
    CAITextSpan cBefore(cText.GetText(), nAt);
    if (bRemove) {
        int nRest = nAt + nTokenLength;
        cText = CAITextSpan(cText.GetText() + nRest, cText.GetLength() - nRest);
    }
    return cBefore;
}

CString CutBefore(CString& sText, const CString& sToken, BOOL bRemove) {
    CAITextSpan cText(sText);
    CString sBefore = CutBefore(cText, sToken, sToken.GetLength(), bRemove).ToString();
    if (bRemove) {
        sText = cText.ToString();
    }
    return sBefore;
}

CString LeftOfChar(const CString& sText, char ch) { return LeftOfChar(CAITextSpan(sText), ch).ToString(); }

CString RightOfChar(const CString& sText, char ch) { return RightOfChar(CAITextSpan(sText), ch).ToString(); }

// The game's data is written in the Western European code page: besides
// ASCII letters and digits, its letters are the accented ones from 0xC0 up
// (without the multiplication and division signs) and a few in 0x8A..0xBA.
BOOL IsScriptAlphaNumeric(unsigned char ch) {
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        return TRUE;
    }
    if (ch >= 0xC0) {
        return ch != 0xD7 && ch != 0xF7;
    }
    switch (ch) {
        case 0x83:
        case 0x8A:
        case 0x8C:
        case 0x8E:
        case 0x9A:
        case 0x9C:
        case 0x9E:
        case 0x9F:
        case 0xAA:
        case 0xB5:
        case 0xBA:
            return TRUE;
        default:
            return FALSE;
    }
}

// Spaces go everywhere, inside quotes too: `See( "A B" ) // x` becomes `See("AB")`. A single slash
// is dropped.
CString StripScriptLine(const CString& sLine) {
    static const char s_szKept[] = "!\"#()*,-.[]_";
    CString sResult;
    int nLength = sLine.GetLength();
    const char* p = sLine;
    for (int i = 0; i < nLength; ++i) {
        char ch = p[i];
        if (ch == '/' && i + 1 < nLength && p[i + 1] == '/') {
            break;
        }
        // strchr also finds the terminating zero, so a zero byte has to be ruled out first.
        if (IsScriptAlphaNumeric(static_cast<unsigned char>(ch)) || (ch != '\0' && strchr(s_szKept, ch) != nullptr)) {
            sResult += ch;
        }
    }
    return sResult;
}

void WriteStringToFile(CFile& cFile, const CString& sText) {
    if (!sText.IsEmpty()) {
        cFile.Write(static_cast<LPCSTR>(sText), static_cast<UINT>(sText.GetLength()));
    }
}

// Returns 0 at the end of the file even when sLine holds a last line without a newline; an empty
// line returns 1.
int ReadLineFromFile(CFile& cFile, CString& sLine) {
    sLine.Empty();
    for (;;) {
        char ch = 0;
        int nRead = static_cast<int>(cFile.Read(&ch, 1));
        if (nRead == 0 || ch == '\n') {
            return nRead;
        }
        sLine += ch;
    }
}

// The first pass reads through the opening token and is discarded; the second returns the text up
// to and including the closing one. With the token `XX`, `aXXbcXX` gives `bcXX`. A file that ends
// too soon gives an empty string.
CString ReadBlockFromFile(CFile& cFile, const CString& sToken) {
    CString sRead;
    for (int nPass = 0; nPass < 2; ++nPass) {
        sRead.Empty();
        for (;;) {
            char ch = 0;
            if (cFile.Read(&ch, 1) == 0) {
                return CString();
            }
            sRead += ch;
            if (sRead.GetLength() >= sToken.GetLength() &&
                memcmp(static_cast<LPCSTR>(sRead) + sRead.GetLength() - sToken.GetLength(), sToken,
                       static_cast<size_t>(sToken.GetLength())) == 0) {
                break;
            }
        }
    }
    return sRead;
}

// Widened before subtracting, since two LONG values can lie further apart than a LONG holds; such
// a distance is capped at INT_MAX.
LONG GetChebyshevDistance(const POINT& ptA, const POINT& ptB) {
    long long nDx = llabs(static_cast<long long>(ptA.x) - ptB.x);
    long long nDy = llabs(static_cast<long long>(ptA.y) - ptB.y);
    long long nMax = nDx > nDy ? nDx : nDy;
    return nMax > INT_MAX ? INT_MAX : static_cast<LONG>(nMax);
}
