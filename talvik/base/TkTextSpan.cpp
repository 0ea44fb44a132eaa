/*
 * Searches and cuts a borrowed text window by moving a pointer and a length, without copying
 * bytes. Find is the one search: CutBlock and the two character helpers build their windows from
 * the offset it returns, so its limits hold for them as well.
 */
#include "base/TkTextSpan.h"

#include <cstring>

int CAITextSpan::Find(const char* pToken, int nTokenLength, int nStart) const {
    if (nTokenLength <= 0 || nStart < 0 || nStart > m_nLength || nTokenLength > m_nLength - nStart) {
        return -1;
    }
    // The last place where the token still fits: in 10 bytes, a 3-byte token starts at offset 7 at
    // the latest.
    const char* pEnd = m_pText + m_nLength - nTokenLength;
    for (const char* p = m_pText + nStart; p <= pEnd; ++p) {
        p = static_cast<const char*>(memchr(p, pToken[0], static_cast<size_t>(pEnd - p + 1)));
        if (p == nullptr) {
            return -1;
        }
        if (memcmp(p, pToken, static_cast<size_t>(nTokenLength)) == 0) {
            return static_cast<int>(p - m_pText);
        }
    }
    return -1;
}

CAITextSpan::ECut CAITextSpan::CutBlock(const char* pToken, int nTokenLength, CAITextSpan& block) {
    block = CAITextSpan();
    int nFirst = Find(pToken, nTokenLength);
    if (nFirst < 0) {
        return CUT_NONE;
    }
    int nStart = nFirst + nTokenLength;
    int nSecond = Find(pToken, nTokenLength, nStart);
    if (nSecond < 0) {
        block = CAITextSpan(m_pText + nStart, m_nLength - nStart);
        return CUT_OPEN;
    }
    block = CAITextSpan(m_pText + nStart, nSecond - nStart);
    // Both tokens go with the block: cutting "a|b|c" at "|" gives "b" and leaves "c".
    int nRest = nSecond + nTokenLength;
    m_pText += nRest;
    m_nLength -= nRest;
    return CUT_CLOSED;
}

CAITextSpan LeftOfChar(const CAITextSpan& cText, char ch) {
    int nAt = cText.Find(&ch, 1);
    return nAt < 0 ? cText : CAITextSpan(cText.GetText(), nAt);
}

CAITextSpan RightOfChar(const CAITextSpan& cText, char ch) {
    int nAt = cText.Find(&ch, 1);
    return nAt < 0 ? CAITextSpan() : CAITextSpan(cText.GetText() + nAt + 1, cText.GetLength() - nAt - 1);
}
