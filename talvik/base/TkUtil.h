// Small shared routines of the engine: serialised compression, the biased
// random number, the clamps of wide sums to narrower fields, the desktop
// depth, and the double-byte-aware text helpers.
#pragma once

#include <functional>

#include "AfxString.h"
#include "WinTypes.h"

class CVidFont;

// zlib's compress2 and uncompress under one process-wide lock; zlib's result
// is returned unchanged.
int LockedCompress(BYTE* pDest, unsigned long* pDestLen, const BYTE* pSource, unsigned long nSourceLen, int nLevel);
int LockedUncompress(BYTE* pDest, unsigned long* pDestLen, const BYTE* pSource, unsigned long nSourceLen);
// Whether a zlib stream of nCompressed bytes can expand to nExpanded bytes at
// all: deflate gives at most 1,032 bytes for each byte, so a larger claim is a
// lie, refused before its block is allocated.
BOOL CanInflateTo(ULONGLONG nCompressed, ULONGLONG nExpanded);

// A number in 0..n-1 from the game's generator, shifted by the bias and
// limited to the range.
int RandomRange(int n, int nBias);

// Sums and products of numbers from data are taken in 64 bits and held to
// the field they go into, so that no file can make them wrap: to the 32-bit
// range, and to the 16-bit range (hit points and other statistics).
inline LONG ClampToLong(LONGLONG nValue) {
    if (nValue > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (nValue < -0x80000000LL) return static_cast<LONG>(-0x7FFFFFFF - 1);
    return static_cast<LONG>(nValue);
}
inline SHORT ClampToShort(LONGLONG nValue) {
    if (nValue > 32767) return 32767;
    if (nValue < -32768) return -32768;
    return static_cast<SHORT>(nValue);
}

int GetDesktopBitDepth();

// Word wrap of a text into at most nMaxLines lines no wider than nWidth.
// Returns the number of lines produced.
int WrapText(CVidFont& cFont, const CString& sText, int nWidth, int nMaxLines, CString* pLines, BOOL bBreakAnywhere,
             BOOL bFontReady, BOOL bCutLastLine);
// The same, measuring with the given function (width of a text in pixels).
int WrapTextMeasured(const std::function<int(const CString&)>& measure, const CString& sText, int nWidth, int nMaxLines,
                     CString* pLines, BOOL bBreakAnywhere, BOOL bCutLastLine);

void TrimRight(CString& sText);
BOOL IsTrailByte(const CString& sText, int nPosition);
// Whether a byte leads a double-byte character (only when the system uses them).
BOOL IsLeadByte(BYTE c);
