// Block-coded frames: a code of 4 bits per block, read from the decoding
// map, and each code's data from the frame data, for 8-bit frames (palette
// indexes) and 16-bit frames (colours in the host's format).
#include <cstring>

#include "movie/TkMovieDecode.h"

namespace {

// Reads a stream of the frame data front to back; a take that runs past its
// end gives nothing.
class CStream {
public:
    CStream(const CReader& cData, DWORD nStart) : m_cData(cData), m_nPosition(nStart) {}
    const BYTE* Take(DWORD nCount) {
        const BYTE* p = m_cData.GetPointer(m_nPosition, nCount);
        if (p != nullptr) m_nPosition += nCount;
        return p;
    }
    const BYTE* Peek(DWORD nCount) const { return m_cData.GetPointer(m_nPosition, nCount); }

private:
    const CReader& m_cData;
    DWORD m_nPosition;
};

// What differs between the two frame kinds: the pixel, how a colour is read
// and converted, and when the switch of a colour pair is on.
struct SPixels8 {
    typedef BYTE TPixel;
    static const DWORD COLOR_BYTES = 1;
    static DWORD Raw(const BYTE* p) { return p[0]; }
    static BOOL Switch(const BYTE* pPair) { return pPair[0] > pPair[1]; }
    static TPixel Convert(const SMveVideo&, DWORD nRaw) { return static_cast<BYTE>(nRaw); }
};

struct SPixels16 {
    typedef WORD TPixel;
    static const DWORD COLOR_BYTES = 2;
    static DWORD Raw(const BYTE* p) { return static_cast<DWORD>(p[0] | (p[1] << 8)); }
    static BOOL Switch(const BYTE* pPair) { return (pPair[1] & 0x80) != 0; }
    static TPixel Convert(const SMveVideo& cVideo, DWORD nRaw) {
        return static_cast<WORD>(cVideo.aColorLow[nRaw & 0xFF] | cVideo.aColorHigh[(nRaw >> 8) & 0x7F]);
    }
};

template <class TKind>
class CBlockDecoder {
public:
    typedef typename TKind::TPixel TPixel;

    CBlockDecoder(SMveVideo& cVideo, const CReader& cData, DWORD nMainStart, DWORD nMotionStart)
        : m_cVideo(cVideo), m_cMain(cData, nMainStart), m_cMotion(cData, nMotionStart) {}

    // One block at a byte offset of the current buffer; FALSE for data that
    // does not decode.
    BOOL Block(BYTE nCode, LONGLONG nOffset) {
        m_pBlock = m_cVideo.pCurrent + nOffset;
        switch (nCode) {
            case 0:
                return Copy(m_cVideo.pPrevious, nOffset);
            case 1:
                return TRUE;
            case 2:
            case 3:
            case 4: {
                CStream& cStream = TKind::COLOR_BYTES == 2 ? m_cMotion : m_cMain;
                const BYTE* p = cStream.Take(1);
                if (p == nullptr) return FALSE;
                int dx, dy;
                if (nCode == 4) {
                    MveLocalVector(*p, dx, dy);
                    return Copy(m_cVideo.pPrevious, nOffset + Vector(dx, dy));
                }
                MveNearForwardVector(*p, dx, dy);
                if (nCode == 3) {
                    dx = -dx;
                    dy = -dy;
                }
                return Copy(m_cVideo.pCurrent, nOffset + Vector(dx, dy));
            }
            case 5:
            case 6: {
                // Code 6 of 8-bit frames (a skip) never reaches here.
                const BYTE* p = m_cMain.Take(2);
                if (p == nullptr) return FALSE;
                LONGLONG nSource = nOffset + Vector(static_cast<signed char>(p[0]), static_cast<signed char>(p[1]));
                return Copy(nCode == 5 ? m_cVideo.pPrevious : m_cVideo.pCurrent, nSource);
            }
            case 7:
                return Code7();
            case 8:
                return Code8();
            case 9:
                return Code9();
            case 10:
                return Code10();
            case 11:
                return Cells(64, 1, 1);
            case 12:
                return Cells(16, 2, 2);
            case 13:
                return Quadrants();
            case 14:
                return Cells(1, 8, 8);
            default:
                return Code15();
        }
    }

private:
    LONGLONG Vector(int dx, int dy) const {
        return static_cast<LONGLONG>(m_cVideo.aRowOffsets[dy & 0xFF]) +
               static_cast<LONGLONG>(dx) * static_cast<LONGLONG>(sizeof(TPixel));
    }

    BOOL Copy(const BYTE* pBuffer, LONGLONG nSource) {
        LONGLONG nEnd = nSource + 7LL * m_cVideo.nRowBytes + MVE_BLOCK * sizeof(TPixel);
        if (nSource < 0 || nEnd > static_cast<LONGLONG>(m_cVideo.nBufferBytes)) return FALSE;
        for (int k = 0; k < MVE_BLOCK; k++) {
            memmove(m_pBlock + k * m_cVideo.nRowBytes, pBuffer + nSource + k * m_cVideo.nRowBytes,
                    MVE_BLOCK * sizeof(TPixel));
        }
        return TRUE;
    }

    void Put(int x, int y, TPixel nPixel) {
        memcpy(m_pBlock + static_cast<size_t>(y) * m_cVideo.nRowBytes + static_cast<size_t>(x) * sizeof(TPixel),
               &nPixel, sizeof(TPixel));
    }

    // nColors colours, then the pattern of a region: each pixel's field of
    // nBits bits, taken for its cell of nCellWidth x nCellHeight in raster
    // order, picks one of the colours.
    BOOL Pattern(int nLeft, int nTop, int nWidth, int nHeight, int nCellWidth, int nCellHeight, int nBits, int nColors,
                 DWORD nPatternBytes) {
        const BYTE* pColors = m_cMain.Take(nColors * TKind::COLOR_BYTES);
        const BYTE* pPattern = pColors != nullptr ? m_cMain.Take(nPatternBytes) : nullptr;
        if (pPattern == nullptr) return FALSE;
        TPixel aColors[4];
        for (int i = 0; i < nColors; i++) {
            aColors[i] = TKind::Convert(m_cVideo, TKind::Raw(pColors + i * TKind::COLOR_BYTES));
        }
        int nCellsAcross = nWidth / nCellWidth;
        DWORD nMask = (1u << nBits) - 1;
        for (int y = 0; y < nHeight; y++) {
            for (int x = 0; x < nWidth; x++) {
                int nField = (y / nCellHeight) * nCellsAcross + x / nCellWidth;
                int nBit = nField * nBits;
                DWORD nChoice = (pPattern[nBit >> 3] >> (nBit & 7)) & nMask;
                Put(nLeft + x, nTop + y, aColors[nChoice]);
            }
        }
        return TRUE;
    }

    // One colour per cell, the cells in raster order.
    BOOL Cells(int nCount, int nCellWidth, int nCellHeight) {
        const BYTE* pColors = m_cMain.Take(nCount * TKind::COLOR_BYTES);
        if (pColors == nullptr) return FALSE;
        int nCellsAcross = MVE_BLOCK / nCellWidth;
        for (int y = 0; y < MVE_BLOCK; y++) {
            for (int x = 0; x < MVE_BLOCK; x++) {
                int nCell = (y / nCellHeight) * nCellsAcross + x / nCellWidth;
                Put(x, y, TKind::Convert(m_cVideo, TKind::Raw(pColors + nCell * TKind::COLOR_BYTES)));
            }
        }
        return TRUE;
    }

    BOOL Code7() {
        const BYTE* pPair = m_cMain.Peek(2 * TKind::COLOR_BYTES);
        if (pPair == nullptr) return FALSE;
        if (!TKind::Switch(pPair)) return Pattern(0, 0, 8, 8, 1, 1, 1, 2, 8);
        return Pattern(0, 0, 8, 8, 2, 2, 1, 2, 2);
    }

    // Codes 8 and 10: four quadrants (top-left, bottom-left, top-right,
    // bottom-right), or two halves whose direction the second half's first
    // colour pair tells.
    BOOL Regions(int nColors) {
        const int nBits = nColors == 2 ? 1 : 2;
        const DWORD nColorBytes = nColors * TKind::COLOR_BYTES;
        const BYTE* pFirst = m_cMain.Peek(2 * TKind::COLOR_BYTES);
        if (pFirst == nullptr) return FALSE;
        if (!TKind::Switch(pFirst)) {
            static const int s_aQuadrant[4][2] = {{0, 0}, {0, 4}, {4, 0}, {4, 4}};
            for (const auto& q : s_aQuadrant) {
                if (!Pattern(q[0], q[1], 4, 4, 1, 1, nBits, nColors, 16 * nBits / 8)) return FALSE;
            }
            return TRUE;
        }
        DWORD nHalfBytes = nColorBytes + 32 * nBits / 8;
        const BYTE* pBoth = m_cMain.Peek(nHalfBytes + 2 * TKind::COLOR_BYTES);
        if (pBoth == nullptr) return FALSE;
        if (!TKind::Switch(pBoth + nHalfBytes)) {
            return Pattern(0, 0, 4, 8, 1, 1, nBits, nColors, 32 * nBits / 8) &&
                   Pattern(4, 0, 4, 8, 1, 1, nBits, nColors, 32 * nBits / 8);
        }
        return Pattern(0, 0, 8, 4, 1, 1, nBits, nColors, 32 * nBits / 8) &&
               Pattern(0, 4, 8, 4, 1, 1, nBits, nColors, 32 * nBits / 8);
    }
    BOOL Code8() { return Regions(2); }
    BOOL Code10() { return Regions(4); }

    BOOL Code9() {
        const BYTE* pColors = m_cMain.Peek(4 * TKind::COLOR_BYTES);
        if (pColors == nullptr) return FALSE;
        BOOL bFirst = TKind::Switch(pColors);
        BOOL bSecond = TKind::Switch(pColors + 2 * TKind::COLOR_BYTES);
        if (!bFirst && !bSecond) return Pattern(0, 0, 8, 8, 1, 1, 2, 4, 16);
        if (!bFirst) return Pattern(0, 0, 8, 8, 2, 2, 2, 4, 4);
        if (!bSecond) return Pattern(0, 0, 8, 8, 2, 1, 2, 4, 8);
        return Pattern(0, 0, 8, 8, 1, 2, 2, 4, 8);
    }

    // Top-left, top-right, bottom-left, bottom-right.
    BOOL Quadrants() { return Cells(4, 4, 4); }

    // 8-bit frames: a checkerboard of two colours. 16-bit frames carry no
    // data for it; the block is left as it is, as with code 1.
    BOOL Code15() {
        if (TKind::COLOR_BYTES == 2) return TRUE;
        const BYTE* pColors = m_cMain.Take(2);
        if (pColors == nullptr) return FALSE;
        for (int y = 0; y < MVE_BLOCK; y++) {
            for (int x = 0; x < MVE_BLOCK; x++) Put(x, y, static_cast<TPixel>(pColors[(x + y) & 1]));
        }
        return TRUE;
    }

    SMveVideo& m_cVideo;
    CStream m_cMain;
    CStream m_cMotion;
    BYTE* m_pBlock = nullptr;
};

template <class TKind>
BOOL DecodeBlocks(SMveVideo& cVideo, const CReader& cMap, const CReader& cData, const SMveRect& r, DWORD nMainStart,
                  DWORD nMotionStart) {
    if (cVideo.pCurrent == nullptr || cVideo.pPrevious == nullptr || cVideo.nFields == 0) return FALSE;
    const DWORD nPixelBytes = TKind::COLOR_BYTES;
    DWORD nColumns = cVideo.nWidth / MVE_BLOCK;
    DWORD nRows = cVideo.nHeight / (MVE_BLOCK * cVideo.nFields);
    if (r.x > nColumns || r.nWidth > nColumns - r.x || r.y > nRows || r.nHeight > nRows - r.y) return FALSE;
    DWORD nPairs = r.nWidth / 2;
    DWORD nTotalPairs = nPairs * r.nHeight;
    const BYTE* pMap = cMap.GetPointer(0, nTotalPairs);
    if (pMap == nullptr && nTotalPairs != 0) return FALSE;
    cVideo.nRectX = MVE_BLOCK * r.x * nPixelBytes;
    cVideo.nRectY = MVE_BLOCK * r.y * cVideo.nFields;
    cVideo.nRectWidth = MVE_BLOCK * r.nWidth * nPixelBytes;
    cVideo.nRectHeight = MVE_BLOCK * r.nHeight * cVideo.nFields;

    CBlockDecoder<TKind> cDecoder(cVideo, cData, nMainStart, nMotionStart);
    DWORD nSkip = 0;
    for (DWORD n = 0; n < nTotalPairs; n++) {
        BYTE nCodes = pMap[n];
        if (nSkip > 0) {
            nSkip--;
            continue;
        }
        BYTE nLow = nCodes & 15;
        BYTE nHigh = nCodes >> 4;
        if (TKind::COLOR_BYTES == 1) {
            if (nLow == 6) {
                // This pair and n + 1 more; a skip past the last pair is
                // malformed.
                nSkip = nHigh + 1;
                if (nSkip > nTotalPairs - 1 - n) return FALSE;
                continue;
            }
            if (nHigh == 6) return FALSE;
        }
        DWORD bx = r.x + 2 * (n % nPairs);
        DWORD by = r.y + n / nPairs;
        LONGLONG nOffset = static_cast<LONGLONG>(MVE_BLOCK) * by * cVideo.nFields * cVideo.nRowBytes +
                           static_cast<LONGLONG>(MVE_BLOCK) * bx * nPixelBytes;
        if (!cDecoder.Block(nLow, nOffset)) return FALSE;
        if (!cDecoder.Block(nHigh, nOffset + MVE_BLOCK * nPixelBytes)) return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL MveDecodeBlocks8(SMveVideo& cVideo, const CReader& cDecodingMap, const CReader& cData, const SMveRect& rBlocks) {
    if (cVideo.b16Bit) return FALSE;
    return DecodeBlocks<SPixels8>(cVideo, cDecodingMap, cData, rBlocks, 0, 0);
}

BOOL MveDecodeBlocks16(SMveVideo& cVideo, const CReader& cDecodingMap, const CReader& cData, const SMveRect& rBlocks) {
    if (!cVideo.b16Bit) return FALSE;
    // The data opens with the offset of the motion stream; the main stream
    // follows the offset word.
    const BYTE* pOffset = cData.GetPointer(0, 2);
    if (pOffset == nullptr) return FALSE;
    DWORD nMotion = static_cast<DWORD>(pOffset[0] | (pOffset[1] << 8));
    if (nMotion > cData.GetSize()) return FALSE;
    return DecodeBlocks<SPixels16>(cVideo, cDecodingMap, cData, rBlocks, 2, nMotion);
}
