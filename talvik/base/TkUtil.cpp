/*
 * Runs zlib under one process-wide lock, draws biased random numbers, and trims and wraps text
 * without splitting double-byte characters. The text helpers walk from the start of a string,
 * because a byte's role depends on the bytes before it; IsLeadByte decides at each step, and
 * answers FALSE while g_pTalvik is null or its double-byte flag is off.
 */
#include "base/TkUtil.h"

#include <zlib.h>
#include <mutex>

#include "TkTalvik.h"
#include "WinMessages.h"
#include "WinRandom.h"
#include "WinSystem.h"
#include "video/TkVidFont.h"

// zlib itself is thread-safe, but the engine serialises its use so that the
// threads that compress take turns.
static std::mutex& CompressionLock() {
    static std::mutex s_lock;
    return s_lock;
}

int LockedCompress(BYTE* pDest, unsigned long* pDestLen, const BYTE* pSource, unsigned long nSourceLen, int nLevel) {
    std::lock_guard<std::mutex> lock(CompressionLock());
    // One variable carries the room in pDest into zlib and the written length back out, in zlib's
    // own length type.
    uLongf nDestLen = *pDestLen;
    int nResult = compress2(pDest, &nDestLen, pSource, nSourceLen, nLevel);
    *pDestLen = nDestLen;
    return nResult;
}

int LockedUncompress(BYTE* pDest, unsigned long* pDestLen, const BYTE* pSource, unsigned long nSourceLen) {
    std::lock_guard<std::mutex> lock(CompressionLock());
    uLongf nDestLen = *pDestLen;
    int nResult = uncompress(pDest, &nDestLen, pSource, nSourceLen);
    *pDestLen = nDestLen;
    return nResult;
}

// Ten compressed bytes may claim up to 10 * 1032 + 1024 = 11344 bytes; a claim of 11345 is
// refused.
BOOL CanInflateTo(ULONGLONG nCompressed, ULONGLONG nExpanded) {
    // The stream's own header and check value, and a last block's slack.
    return nExpanded <= nCompressed * 1032u + 1024u;
}

// With n = 10, a draw of 16384 scales to 5; a bias of 7 makes that 12, which is held to 9. The
// lower limit is applied last, so an n of zero or less gives 0.
int RandomRange(int n, int nBias) {
    // In 64 bits: a range from data may be wide enough to overflow the product.
    const long long nScaled = (static_cast<long long>(WinRand()) * n) >> 15;
    long long r = nScaled + nBias;
    if (r >= n) r = n - 1;
    if (r < 0) r = 0;
    return static_cast<int>(r);
}

int GetDesktopBitDepth() {
    HDC hDC = GetDC(nullptr);
    int nDepth = GetDeviceCaps(hDC, PLANES) * GetDeviceCaps(hDC, BITSPIXEL);
    ReleaseDC(nullptr, hDC);
    return nDepth;
}

BOOL IsLeadByte(BYTE c) {
    if (g_pTalvik == nullptr || !g_pTalvik->m_bDBCS) return FALSE;
    return c >= 0x81 && c <= 0xFE;
}

BOOL IsTrailByte(const CString& sText, int nPosition) {
    if (nPosition < 0 || nPosition >= sText.GetLength()) return FALSE;
    // Position 0 is compared with -1, so the start value must be something else for the first byte
    // to answer FALSE.
    int nLastLead = -2;
    int p = 0;
    while (p < nPosition) {
        if (IsLeadByte(static_cast<BYTE>(sText[p]))) {
            nLastLead = p;
            p += 2;
        } else {
            p++;
        }
    }
    return nLastLead == nPosition - 1;
}

void TrimRight(CString& sText) {
    int nKeep = 0;  // length up to and including the last character that stays
    int p = 0;
    int nLength = sText.GetLength();
    while (p < nLength) {
        BYTE c = static_cast<BYTE>(sText[p]);
        if (IsLeadByte(c)) {
            p += 2;
            // A lead byte that ends the text puts p one past the end, hence the limit.
            nKeep = p < nLength ? p : nLength;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\n') nKeep = p + 1;
        p++;
    }
    sText = sText.Left(nKeep);
}

// Each line first holds all the remaining text; at a line break or an overflow the rest moves to
// the next entry. With room for five characters, "one two" overflows at "one tw" and becomes "one"
// and "two". The last line keeps its overflow, and is cut at a line break only with bCutLastLine.
int WrapTextMeasured(const std::function<int(const CString&)>& measure, const CString& sText, int nWidth, int nMaxLines,
                     CString* pLines, BOOL bBreakAnywhere, BOOL bCutLastLine) {
    if (sText.IsEmpty() || pLines == nullptr || nMaxLines <= 0 || nWidth == 0) return 0;
    pLines[0] = sText;
    for (int i = 1; i < nMaxLines; i++) pLines[i].Empty();

    int i = 0;
    for (; i < nMaxLines; i++) {
        CString& sLine = pLines[i];
        if (sLine.IsEmpty()) break;
        int nLastSpace = -1;
        int p = 0;
        while (p < sLine.GetLength()) {
            BYTE c = static_cast<BYTE>(sLine[p]);
            int q = IsLeadByte(c) ? p + 1 : p;
            if (q == p && (c == '\r' || c == '\n')) {
                if (i + 1 < nMaxLines) pLines[i + 1] = sLine.Mid(p + 1);
                if (i + 1 < nMaxLines || bCutLastLine) sLine = sLine.Left(p);
                break;
            }
            if (q == p && c == ' ') nLastSpace = p;
            if (measure(sLine.Left(q + 1)) > nWidth) {
                if (i + 1 < nMaxLines) {
                    if (bBreakAnywhere || nLastSpace < 0) {
                        pLines[i + 1] = sLine.Mid(p);
                        sLine = sLine.Left(p);
                    } else {
                        pLines[i + 1] = sLine.Mid(nLastSpace + 1);
                        // The space at the break belongs to neither line.
                        sLine = sLine.Left(nLastSpace);
                    }
                }
                break;
            }
            p = q + 1;
        }
    }
    return i;
}

int WrapText(CVidFont& cFont, const CString& sText, int nWidth, int nMaxLines, CString* pLines, BOOL bBreakAnywhere,
             BOOL bFontReady, BOOL bCutLastLine) {
    if (sText.IsEmpty() || pLines == nullptr || nMaxLines <= 0 || nWidth == 0) return 0;
    if (!bFontReady && !cFont.DemandGlyphs()) return 0;
    int nLines = WrapTextMeasured([&cFont](const CString& s) { return cFont.GetTextWidth(s, TRUE); }, sText, nWidth,
                                  nMaxLines, pLines, bBreakAnywhere, bCutLastLine);
    // Balances the DemandGlyphs above, which runs only when the caller has not readied the font.
    if (!bFontReady) cFont.ReleaseGlyphs();
    return nLines;
}
