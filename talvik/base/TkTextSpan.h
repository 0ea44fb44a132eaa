// A window on text that someone else owns. Script texts and text tables come
// from data, so their readers cut them with it: cutting moves the window
// instead of copying what remains, every search is bounded by the window's
// length, and nothing is ever read past its end.
#pragma once

#include "AfxString.h"
#include "WinTypes.h"

class CAITextSpan {
public:
    CAITextSpan() : m_pText(""), m_nLength(0) {}
    CAITextSpan(const char* pText, int nLength) : m_pText(pText), m_nLength(nLength > 0 ? nLength : 0) {}
    // The span lives no longer than the string's text does.
    explicit CAITextSpan(const CString& sText) : m_pText(sText), m_nLength(sText.GetLength()) {}

    const char* GetText() const { return m_pText; }
    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    CString ToString() const { return CString(m_pText, m_nLength); }

    // The offset of the first occurrence of the token at or after nStart; -1
    // when there is none.
    int Find(const char* pToken, int nTokenLength, int nStart = 0) const;

    enum ECut {
        CUT_NONE,    // the token does not occur: the block is empty, the span unchanged
        CUT_CLOSED,  // the block lies between two tokens; the span now starts after the second
        CUT_OPEN     // only one token: the block is all that follows it, the span unchanged
    };
    // The text between the first and the second occurrence of the token.
    ECut CutBlock(const char* pToken, int nTokenLength, CAITextSpan& block);

private:
    const char* m_pText;
    int m_nLength;
};

// The part before the first occurrence of the character (all of it when the
// character does not occur), and the part after it (empty when it does not).
CAITextSpan LeftOfChar(const CAITextSpan& cText, char ch);
CAITextSpan RightOfChar(const CAITextSpan& cText, char ch);
