/*
 * Parses mosaics and tiles in place: Parse checks the loaded bytes and then keeps pointers into
 * them, so palettes and pixels are not copied. Demand hands Parse to DemandParsed, the getters
 * answer from the kept pointers, and the callback given to ReleaseParsed clears them, so a pointer
 * taken from a getter belongs to the time between demand and release. Block lookups lean on
 * GetBlockCount, which is 0 until a header is kept. Doubled blocks are the exception to reading in
 * place: they are drawn into a buffer from CDoubleSizeCache.
 */
#include "res/types/TkResMosaic.h"

#include <algorithm>

#include "WinDebug.h"
#include "base/TkReader.h"

// ---------------------------------------------------------------------------
// Mosaics

CResMosaic::CResMosaic()
    : m_pHeader(nullptr), m_pPalettes(nullptr), m_pBlockOffsets(nullptr), m_pPixels(nullptr), m_nPixelBytes(0) {
    m_bCompressible = TRUE;
}

BYTE* CResMosaic::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResMosaic::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pPalettes = nullptr;
        m_pBlockOffsets = nullptr;
        m_pPixels = nullptr;
        m_nPixelBytes = 0;
    });
}

// A null pointer changes nothing and answers the current state. Each refusal returns before a
// member is written, so a failed parse leaves the kept pointers as they were.
BOOL CResMosaic::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    CReader cReader(pData, nSize);
    if (!cReader.Matches(0, "MOS ", 4) || !cReader.Matches(4, "V1  ", 4)) return FALSE;
    if (!cReader.HasRoom(0, sizeof(SMosaicHeader))) {
        PlatformLogOnce("%s: %u bytes are shorter than the 24-byte header; refused", static_cast<LPCSTR>(Describe()),
                        nSize);
        return FALSE;
    }
    const SMosaicHeader* pHeader = reinterpret_cast<const SMosaicHeader*>(pData);
    // Both counts are 16 bits wide, so the widened product fits a DWORD: 65535 x 65535 is
    // 4294836225.
    DWORD nBlocks = static_cast<DWORD>(pHeader->nColumns) * pHeader->nRows;
    // Palettes and block offsets, 1028 bytes a block, must all be there.
    if (!cReader.HasRoomFor(pHeader->nPaletteOffset, nBlocks, CRESMOSAIC_PALETTE_SIZE + 4)) {
        PlatformLogOnce("%s: %u blocks' palettes and offsets at offset %u lie past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), nBlocks, pHeader->nPaletteOffset, nSize);
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    m_pHeader = pHeader;
    m_pPalettes = pData + pHeader->nPaletteOffset;
    // With 20 blocks and the palettes at 24, the offsets start at 24 + 20 x 1024 = 20504 and the
    // pixels at 20504 + 80 = 20584.
    m_pBlockOffsets = m_pPalettes + nBlocks * CRESMOSAIC_PALETTE_SIZE;
    m_pPixels = const_cast<BYTE*>(m_pBlockOffsets) + nBlocks * 4;
    m_nPixelBytes = nSize - static_cast<DWORD>(m_pPixels - pData);
    m_bParsed = TRUE;
    return TRUE;
}

WORD CResMosaic::GetWidth(BOOL bDoubleSize) const {
    if (m_pHeader == nullptr) return 0;
    return static_cast<WORD>(bDoubleSize ? m_pHeader->nWidth * 2 : m_pHeader->nWidth);
}

WORD CResMosaic::GetHeight(BOOL bDoubleSize) const {
    if (m_pHeader == nullptr) return 0;
    return static_cast<WORD>(bDoubleSize ? m_pHeader->nHeight * 2 : m_pHeader->nHeight);
}

WORD CResMosaic::GetBlockSize(BOOL bDoubleSize) const {
    if (m_pHeader == nullptr) return 0;
    WORD nSize = static_cast<WORD>(m_pHeader->nBlockSize & 0xFFFF);
    return static_cast<WORD>(bDoubleSize ? nSize * 2 : nSize);
}

DWORD CResMosaic::GetBlockCount() const {
    return m_pHeader != nullptr ? static_cast<DWORD>(m_pHeader->nColumns) * m_pHeader->nRows : 0;
}

BOOL CResMosaic::GetBlockDimensions(DWORD nBlock, WORD& nWidth, WORD& nHeight) const {
    nWidth = 0;
    nHeight = 0;
    // The count is 0 without a header or with no columns, so this test also guards the pointer and
    // the divisions below.
    if (nBlock >= GetBlockCount()) return FALSE;
    LONG nBlockSize = GetBlockSize(FALSE);
    // Block 75 of a 640 x 480 picture with 10 columns of 64 is column 5, row 7: left 320, top 448,
    // so it measures 64 x 32.
    LONG nLeft = static_cast<LONG>(nBlock % m_pHeader->nColumns) * nBlockSize;
    LONG nTop = static_cast<LONG>(nBlock / m_pHeader->nColumns) * nBlockSize;
    // A block past the picture's edge (more columns than the width needs) is empty.
    nWidth = static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(nBlockSize, m_pHeader->nWidth - nLeft)));
    nHeight = static_cast<WORD>(std::max<LONG>(0, std::min<LONG>(nBlockSize, m_pHeader->nHeight - nTop)));
    return TRUE;
}

const BYTE* CResMosaic::GetBlockPalette(DWORD nBlock) const {
    if (m_pPalettes == nullptr || nBlock >= GetBlockCount()) return nullptr;
    return m_pPalettes + nBlock * CRESMOSAIC_PALETTE_SIZE;
}

BYTE* CResMosaic::GetBlockData(DWORD nBlock, BOOL bDoubleSize) {
    WORD nWidth = 0;
    WORD nHeight = 0;
    if (m_pPixels == nullptr || !GetBlockDimensions(nBlock, nWidth, nHeight)) return nullptr;
    CReader cOffsets(m_pBlockOffsets, GetBlockCount() * 4);
    DWORD nOffset = 0;
    // The result needs no check: nBlock is below the count, and Parse required the whole offset
    // table to be there.
    cOffsets.DwordAt(nBlock * 4, nOffset);
    CReader cPixels(m_pPixels, m_nPixelBytes);
    // The offset comes from the file, so the cut block is checked against the pixel area before a
    // pointer is formed.
    if (!cPixels.HasRoomFor(nOffset, nWidth, nHeight)) return nullptr;
    BYTE* pSource = m_pPixels + nOffset;
    if (!bDoubleSize) return pSource;

    WORD nBlockSize = GetBlockSize(FALSE);
    // Room is asked for a whole block even at an edge: size 64 gives 128 x 128 = 16384 bytes. The
    // product is 64-bit because a 16-bit block size can take it past 32 bits.
    ULONGLONG nOutSize = static_cast<ULONGLONG>(nBlockSize) * nBlockSize * 4;
    BOOL bHit = FALSE;
    BYTE* pOut = CDoubleSizeCache::Acquire(GetResRef(), GetType(), nBlock, nOutSize, TRUE, bHit);
    // On a hit the buffer is taken as already drawn for this block.
    if (pOut == nullptr || bHit) return pOut;
    // Rows are spaced by the cut width, not the block size: an edge block 20 wide has rows 40
    // bytes apart, so a caller needs GetBlockDimensions to step through them.
    DWORD nOutRow = 2u * nWidth;
    for (DWORD y = 0; y < nHeight; y++) {
        const BYTE* pRow = pSource + y * nWidth;
        BYTE* pTop = pOut + (2 * y) * nOutRow;
        BYTE* pBottom = pTop + nOutRow;
        // In a block 64 wide, pixel x = 3, y = 1 lands at bytes 262 and 263 of the buffer and, one
        // row down, at 390 and 391.
        for (DWORD x = 0; x < nWidth; x++)
            pTop[2 * x] = pTop[2 * x + 1] = pBottom[2 * x] = pBottom[2 * x + 1] = pRow[x];
    }
    return pOut;
}

// ---------------------------------------------------------------------------
// Tiles

CResTile::CResTile() : m_pPalette(nullptr), m_pPixels(nullptr) {}

BYTE* CResTile::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResTile::Release() {
    return ReleaseParsed([this]() {
        m_pPalette = nullptr;
        m_pPixels = nullptr;
    });
}

BOOL CResTile::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    // A tile has no signature, so its length is all there is to check; bytes beyond 5120 are
    // ignored.
    if (GetResSizeActual() < CRESTILE_BYTES) {
        PlatformLogOnce("%s: a tile of %u bytes is shorter than %u; refused", static_cast<LPCSTR>(Describe()),
                        GetResSizeActual(), static_cast<unsigned>(CRESTILE_BYTES));
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    m_pPalette = pData;
    m_pPixels = pData + CRESMOSAIC_PALETTE_SIZE;
    m_bParsed = TRUE;
    return TRUE;
}
