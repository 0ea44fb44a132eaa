// The tables of the movie decoders and the two block-map frame formats.
#include "movie/TkMovieDecode.h"

#include <cstring>

// ---------------------------------------------------------------------------
// Tables

void MveBuildRowOffsets(SMveVideo& cVideo, DWORD nRowBytes) {
    for (int i = 0; i < 256; i++) {
        int nRows = i < 128 ? i : i - 256;
        cVideo.aRowOffsets[i] = static_cast<LONG>(nRows * static_cast<LONG>(nRowBytes));
    }
}

int MveHighBitIndex(DWORD nValue) {
    int nIndex = 0;
    if (nValue & 0xFFFF0000u) {
        nValue &= 0xFFFF0000u;
        nIndex += 16;
    }
    if (nValue & 0xFF00FF00u) {
        nValue &= 0xFF00FF00u;
        nIndex += 8;
    }
    if (nValue & 0xF0F0F0F0u) {
        nValue &= 0xF0F0F0F0u;
        nIndex += 4;
    }
    if (nValue & 0xCCCCCCCCu) {
        nValue &= 0xCCCCCCCCu;
        nIndex += 2;
    }
    if (nValue & 0xAAAAAAAAu) nIndex += 1;
    return nIndex;
}

// A 5-bit channel value placed under a host mask.
static DWORD PlaceChannel(DWORD nValue, DWORD dwMask) {
    int nShift = MveHighBitIndex(dwMask) - 4;
    DWORD nPlaced = nShift >= 0 ? nValue << nShift : nValue >> -nShift;
    return nPlaced & dwMask;
}

void MveBuildColorTables(SMveVideo& cVideo, DWORD dwRedMask, DWORD dwGreenMask, DWORD dwBlueMask) {
    for (DWORD i = 0; i < 256; i++) {
        // Low byte: blue in bits 0-4, the low three bits of green above it.
        DWORD nLow = PlaceChannel(i & 0x1F, dwBlueMask) | PlaceChannel((i >> 5) & 0x07, dwGreenMask);
        // High byte: the top two bits of green, then red; bit 7 is no colour.
        DWORD nHigh = PlaceChannel((i & 0x03) << 3, dwGreenMask) | PlaceChannel((i >> 2) & 0x1F, dwRedMask);
        cVideo.aColorLow[i] = static_cast<WORD>(nLow);
        cVideo.aColorHigh[i] = static_cast<WORD>(nHigh);
    }
}

void MveNearForwardVector(BYTE nByte, int& dx, int& dy) {
    if (nByte < 56) {
        dx = 8 + nByte % 7;
        dy = nByte / 7;
    } else {
        dx = -14 + (nByte - 56) % 29;
        dy = 8 + (nByte - 56) / 29;
    }
}

void MveLocalVector(BYTE nByte, int& dx, int& dy) {
    dx = -8 + (nByte & 15);
    dy = -8 + (nByte >> 4);
}

static const SHORT s_aSoundDeltaUpper[84] = {
    47,    51,    56,    61,    66,    72,    79,     86,     94,     102,    112,    122,    133,   145,
    158,   173,   189,   206,   225,   245,   267,    292,    318,    348,    379,    414,    452,   493,
    538,   587,   640,   699,   763,   832,   908,    991,    1081,   1180,   1288,   1405,   1534,  1673,
    1826,  1993,  2175,  2373,  2590,  2826,  3084,   3365,   3672,   4008,   4373,   4772,   5208,  5683,
    6202,  6767,  7385,  8059,  8794,  9597,  10472,  11428,  12471,  13609,  14851,  16206,  17685, 19298,
    21060, 22981, 25078, 27367, 29864, 32589, -29973, -26728, -23186, -19322, -15105, -10503, -5481, -1,
};

SHORT MveSoundDelta(BYTE nByte) {
    if (nByte < 44) return static_cast<SHORT>(nByte);
    if (nByte < 128) return s_aSoundDeltaUpper[nByte - 44];
    if (nByte == 128) return 1;
    return static_cast<SHORT>(-MveSoundDelta(static_cast<BYTE>(256 - nByte)));
}

// ---------------------------------------------------------------------------
// The block-map formats

namespace {

// Where the rectangle's blocks lie and how a block's rows step.
struct SBlockGrid {
    DWORD nPixelBytes;
    DWORD nRowStep;  // bytes between two rows of one block: fields x row length
    DWORD nBlocks;   // blocks of the rectangle, all fields
};

BOOL CheckRect(SMveVideo& cVideo, const SMveRect& r, SBlockGrid& cGrid) {
    if (cVideo.pCurrent == nullptr || cVideo.pPrevious == nullptr || cVideo.nFields == 0) return FALSE;
    DWORD nColumns = cVideo.nWidth / MVE_BLOCK;
    DWORD nRows = cVideo.nHeight / (MVE_BLOCK * cVideo.nFields);
    if (r.x > nColumns || r.nWidth > nColumns - r.x || r.y > nRows || r.nHeight > nRows - r.y) return FALSE;
    cGrid.nPixelBytes = cVideo.b16Bit ? 2 : 1;
    cGrid.nRowStep = cVideo.nFields * cVideo.nRowBytes;
    cGrid.nBlocks = r.nWidth * r.nHeight * cVideo.nFields;
    cVideo.nRectX = MVE_BLOCK * r.x * cGrid.nPixelBytes;
    cVideo.nRectY = MVE_BLOCK * r.y * cVideo.nFields;
    cVideo.nRectWidth = MVE_BLOCK * r.nWidth * cGrid.nPixelBytes;
    cVideo.nRectHeight = MVE_BLOCK * r.nHeight * cVideo.nFields;
    return TRUE;
}

// The byte offset of block n of the rectangle, counted field by field, row by
// row, left to right.
LONGLONG BlockOffset(const SMveVideo& cVideo, const SMveRect& r, const SBlockGrid& cGrid, DWORD n) {
    DWORD nPerField = r.nWidth * r.nHeight;
    DWORD f = n / nPerField;
    DWORD i = n % nPerField;
    DWORD bx = r.x + i % r.nWidth;
    DWORD by = r.y + i / r.nWidth;
    return (static_cast<LONGLONG>(MVE_BLOCK) * by * cVideo.nFields + f) * cVideo.nRowBytes +
           static_cast<LONGLONG>(MVE_BLOCK) * bx * cGrid.nPixelBytes;
}

// Whether 8 rows of 8 pixels, nStep bytes apart, lie in the buffer at nOffset.
BOOL BlockFits(const SMveVideo& cVideo, LONGLONG nOffset, DWORD nStep, DWORD nPixelBytes) {
    LONGLONG nEnd = nOffset + 7LL * nStep + MVE_BLOCK * nPixelBytes;
    return nOffset >= 0 && nEnd <= static_cast<LONGLONG>(cVideo.nBufferBytes);
}

void CopyRows(BYTE* pDest, const BYTE* pSource, DWORD nStep, DWORD nRowLength) {
    for (int k = 0; k < MVE_BLOCK; k++) memmove(pDest + k * nStep, pSource + k * nStep, nRowLength);
}

BOOL CopyRawBlock(SMveVideo& cVideo, LONGLONG nOffset, const SBlockGrid& cGrid, const BYTE* pRaw) {
    DWORD nRowLength = MVE_BLOCK * cGrid.nPixelBytes;
    for (int k = 0; k < MVE_BLOCK; k++) {
        memcpy(cVideo.pCurrent + nOffset + k * cGrid.nRowStep, pRaw + k * nRowLength, nRowLength);
    }
    return TRUE;
}

// A non-zero word: a copy from the current buffer (1 to 0x7FFF, counted
// linearly from the block's first pixel) or the previous one (0x8000 up,
// from the block's own place).
BOOL CopyByWord(SMveVideo& cVideo, LONGLONG nOffset, const SBlockGrid& cGrid, WORD nWord) {
    const BYTE* pSource;
    LONGLONG nSource;
    if (nWord < 0x8000) {
        pSource = cVideo.pCurrent;
        nSource = nOffset + (static_cast<LONGLONG>(nWord) - 0x4000) * cGrid.nPixelBytes;
    } else {
        pSource = cVideo.pPrevious;
        nSource = nOffset + (static_cast<LONGLONG>(nWord) - 0xC000) * cGrid.nPixelBytes;
    }
    if (!BlockFits(cVideo, nSource, cGrid.nRowStep, cGrid.nPixelBytes)) return FALSE;
    CopyRows(cVideo.pCurrent + nOffset, pSource + nSource, cGrid.nRowStep, MVE_BLOCK * cGrid.nPixelBytes);
    return TRUE;
}

WORD WordAt(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The change bits of opcode 16: words read most significant bit first, the
// lowest set bit of each only ending it.
class CChangeBits {
public:
    explicit CChangeBits(const CReader& cMap) : m_cMap(cMap), m_nPosition(0), m_nBits(0) {}
    // The next block's bit; FALSE when the map ends first.
    BOOL Next(BOOL& bChanged) {
        while ((m_nBits & 0xFFFF) == 0x8000 || (m_nBits & 0xFFFF) == 0) {
            const BYTE* p = m_cMap.GetPointer(m_nPosition, 2);
            if (p == nullptr) return FALSE;
            m_nPosition += 2;
            m_nBits = WordAt(p);
        }
        bChanged = (m_nBits & 0x8000) != 0;
        m_nBits = (m_nBits << 1) & 0xFFFF;
        return TRUE;
    }

private:
    const CReader& m_cMap;
    DWORD m_nPosition;
    DWORD m_nBits;
};

}  // namespace

BOOL MveDecodeFrame(SMveVideo& cVideo, const CReader& cData, const SMveRect& rBlocks) {
    SBlockGrid cGrid;
    if (!CheckRect(cVideo, rBlocks, cGrid)) return FALSE;
    DWORD nMapBytes = 2 * cGrid.nBlocks;
    const BYTE* pMap = cData.GetPointer(0, nMapBytes);
    if (pMap == nullptr) return FALSE;
    DWORD nRawBytes = MVE_BLOCK * MVE_BLOCK * cGrid.nPixelBytes;
    DWORD nRaw = nMapBytes;
    for (DWORD n = 0; n < cGrid.nBlocks; n++) {
        if (WordAt(pMap + 2 * n) != 0) continue;
        const BYTE* pRaw = cData.GetPointer(nRaw, nRawBytes);
        if (pRaw == nullptr) return FALSE;
        nRaw += nRawBytes;
        CopyRawBlock(cVideo, BlockOffset(cVideo, rBlocks, cGrid, n), cGrid, pRaw);
    }
    for (DWORD n = 0; n < cGrid.nBlocks; n++) {
        WORD nWord = WordAt(pMap + 2 * n);
        if (nWord == 0) continue;
        if (!CopyByWord(cVideo, BlockOffset(cVideo, rBlocks, cGrid, n), cGrid, nWord)) return FALSE;
    }
    return TRUE;
}

BOOL MveDecodeFrameChanges(SMveVideo& cVideo, const CReader& cChangeMap, const CReader& cDecodingMap,
                           const CReader& cData, const SMveRect& rBlocks) {
    SBlockGrid cGrid;
    if (!CheckRect(cVideo, rBlocks, cGrid)) return FALSE;
    DWORD nRawBytes = MVE_BLOCK * MVE_BLOCK * cGrid.nPixelBytes;
    for (int nPass = 0; nPass < 2; nPass++) {
        CChangeBits cBits(cChangeMap);
        DWORD nWord = 0;
        DWORD nRaw = 0;
        for (DWORD n = 0; n < cGrid.nBlocks; n++) {
            BOOL bChanged;
            if (!cBits.Next(bChanged)) return FALSE;
            if (!bChanged) continue;
            const BYTE* pWord = cDecodingMap.GetPointer(2 * nWord++, 2);
            if (pWord == nullptr) return FALSE;
            WORD w = WordAt(pWord);
            LONGLONG nOffset = BlockOffset(cVideo, rBlocks, cGrid, n);
            if (nPass == 0 && w == 0) {
                const BYTE* pRaw = cData.GetPointer(nRaw, nRawBytes);
                if (pRaw == nullptr) return FALSE;
                nRaw += nRawBytes;
                CopyRawBlock(cVideo, nOffset, cGrid, pRaw);
            } else if (nPass == 1 && w != 0) {
                if (!CopyByWord(cVideo, nOffset, cGrid, w)) return FALSE;
            }
        }
    }
    return TRUE;
}
