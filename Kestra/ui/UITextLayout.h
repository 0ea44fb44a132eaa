// The word wrap shared by buttons and labels: a text broken at blanks into
// lines that fit a width (less a margin), a word wider than the width cut by
// characters, line feeds kept inside the words and counted as lines; with
// double-byte text a lead byte and its trail byte stay together.
#pragma once

#include <functional>

#include "AfxString.h"
#include "WinTypes.h"

class CUITextLayout {
public:
    // Breaks sText for a width; sOut gets the lines joined by line feeds and
    // the answer is the number of lines to draw. measure gives the width of
    // a text in pixels.
    static SHORT Break(const std::function<int(const CString&)>& measure, const CString& sText, LONG nWidth,
                       LONG nMargin, CString& sOut);
    // Line n (from 0) of a broken text; empty past the last line.
    static CString GetLine(const CString& sText, int n);
    // The text without its trailing blanks and tabs. Line feeds stay, so a
    // text that ends in one keeps as many lines as it counts.
    static void TrimTrailing(CString& sText);
};
