/*
 * Wraps text into a single string whose lines are separated by line feeds, together with a line
 * count. Break first splits at the line feeds already present and calls itself for each part, then
 * fills lines word by word using the caller's measure function. GetLine later picks lines out of
 * that string, so both must agree that a line feed separates lines and does not end the last one.
 */
#include "ui/UITextLayout.h"

#include "TkTalvik.h"
#include "base/TkUtil.h"

namespace {

// The byte length of the character at p: 2 for a lead byte with its trail.
int CharLength(const CString& sText, int p) {
    // A lead byte at the very end has no trail and counts as one byte, so no caller reads past the
    // text.
    if (IsLeadByte(static_cast<BYTE>(sText[p])) && p + 1 < sText.GetLength()) return 2;
    return 1;
}

BOOL DoubleByte() { return g_pTalvik != nullptr && g_pTalvik->m_bDBCS; }

}  // namespace

void CUITextLayout::TrimTrailing(CString& sText) {
    int n = sText.GetLength();
    while (n > 0) {
        char c = sText[n - 1];
        if (c != ' ' && c != '\t') break;
        n--;
    }
    sText = sText.Left(n);
}

SHORT CUITextLayout::Break(const std::function<int(const CString&)>& measure, const CString& sText, LONG nWidth,
                           LONG nMargin, CString& sOut) {
    sOut.Empty();
    // A line feed in the text ends its line: each part between them is
    // broken for the width alone, so a word is never measured together with
    // the lines before it.
    if (sText.Find('\n') >= 0) {
        LONG nTotal = 0;
        int nStart = 0;
        for (;;) {
            const int nEnd = sText.Find('\n', nStart);
            CString sPart = nEnd < 0 ? sText.Mid(nStart) : sText.Mid(nStart, nEnd - nStart);
            CString sPartOut;
            // The parts hold no line feed, so the calls go one level deep. An empty part still
            // counts as a line: "a\n" gives 2.
            nTotal += Break(measure, sPart, nWidth, nMargin, sPartOut);
            sOut += sPartOut;
            if (nEnd < 0) break;
            sOut += '\n';
            nStart = nEnd + 1;
        }
        // Capped, since a larger count would turn negative in a SHORT.
        return static_cast<SHORT>(nTotal > 0x7FFF ? 0x7FFF : nTotal);
    }
    int nLines = 0;
    // Takes the line by value, so trimming does not alter the caller's copy.
    auto storeLine = [&](CString sLine) {
        TrimTrailing(sLine);
        sOut += sLine;
        sOut += '\n';
        nLines++;
    };
    CString sLine;
    CString sRest = sText;
    while (!sRest.IsEmpty()) {
        CString sWord;
        int nBlank = sRest.Find(' ');
        if (nBlank < 0) {
            sWord = sRest;
            sRest.Empty();
        } else {
            // Two blanks in a row yield an empty word, which adds just its blank and so keeps the
            // spacing.
            sWord = sRest.Left(nBlank);
            sRest = sRest.Mid(nBlank + 1);
        }
        // sLine already ends in a blank, which is measured; the blank after the new word is not.
        // With width 100 and margin 10, a line of 50 takes a word of 40 but not one of 41.
        if (measure(sLine) + measure(sWord) + nMargin <= nWidth) {
            sLine += sWord;
            sLine += ' ';
            continue;
        }
        if (!DoubleByte()) {
            if (!sLine.IsEmpty()) {
                storeLine(sLine);
                sLine = sWord + ' ';
                continue;
            }
            // A word wider than the width alone: cut by characters.
            CString sChunk;
            for (int p = 0; p < sWord.GetLength(); p++) {
                CString sWider = sChunk + sWord[p];
                // The first character is accepted whatever its width, so no empty line is stored
                // when even one character is too wide.
                if (!sChunk.IsEmpty() && measure(sWider) + nMargin > nWidth) {
                    storeLine(sChunk);
                    sChunk = sWord.Mid(p, 1);
                } else {
                    sChunk = sWider;
                }
            }
            sLine = sChunk + ' ';
            continue;
        }
        if (!sLine.IsEmpty() && measure(sWord) + nMargin <= nWidth) {
            storeLine(sLine);
            sLine = sWord + ' ';
            continue;
        }
        // Double-byte text breaks anywhere between characters.
        int p = 0;
        while (p < sWord.GetLength()) {
            int nLength = CharLength(sWord, p);
            CString sChar = sWord.Mid(p, nLength);
            if (measure(sLine) + measure(sChar) + nMargin > nWidth) {
                storeLine(sLine);
                sLine = sWord.Mid(p);
                break;
            }
            sLine += sChar;
            p += nLength;
        }
    }
    TrimTrailing(sLine);
    // The last line gets no line feed, so three lines hold two. Empty text still counts as one
    // line.
    sOut += sLine;
    nLines++;
    return static_cast<SHORT>(nLines > 0x7FFF ? 0x7FFF : nLines);
}

CString CUITextLayout::GetLine(const CString& sText, int n) {
    int nStart = 0;
    for (int i = 0; i < n; i++) {
        int nBreak = sText.Find('\n', nStart);
        if (nBreak < 0) return CString();
        nStart = nBreak + 1;
    }
    int nEnd = sText.Find('\n', nStart);
    return nEnd < 0 ? sText.Mid(nStart) : sText.Mid(nStart, nEnd - nStart);
}
