/*
 * Reads bitmap and paletted image resources in place and answers their pixels. A demand hands the
 * bytes to a parser, which checks the headers against the resource's size before it keeps pointers
 * into those bytes, so the pixel methods need a parsed resource. A paletted image stores a shade
 * and a colour range for each pixel; rendering looks each pair up in a master palette bitmap and
 * builds a new 24-bit bitmap in memory, and saving passes that to a target resource to write into
 * a folder. Parsing runs under the resource's lock.
 */
#include "res/types/TkResBitmap.h"

#include <cstring>
#include <new>

#include "WinDebug.h"
#include "base/TkReader.h"

namespace {

// Where each of the seven colour ranges takes its chosen colour from.
const int s_aRangeColor[CRESPLT_COLORS] = {3, 6, 0, 5, 4, 1, 2};
// The bitmap used as a lookup table when saving: its column is a pixel's shade, its row the colour
// chosen for the pixel's range.
const char s_szMasterPalette[] = "MPAL256";

// Writes the low byte first whatever the machine's own order, and byte by byte, since header
// fields such as the one at offset 2 are not aligned for a DWORD. 24 becomes the bytes 24, 0.
void PutWord(BYTE* p, WORD n) {
    p[0] = static_cast<BYTE>(n);
    p[1] = static_cast<BYTE>(n >> 8);
}

void PutDword(BYTE* p, DWORD n) {
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(n >> (8 * i));
}

}  // namespace

// ---------------------------------------------------------------------------
// Bitmaps

CResBitmap::CResBitmap()
    : m_nColorCount(-1),
      m_nStride(0),
      m_nBitCount(-1),
      m_nWidth(0),
      m_nHeight(0),
      m_pPixels(nullptr),
      m_pFileHeader(nullptr),
      m_pInfoHeader(nullptr),
      m_pColorTable(nullptr) {}

BYTE* CResBitmap::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResBitmap::Release() {
    return ReleaseParsed([this]() { Forget(); });
}

// Drops only the pointers, which lead into the resource's bytes and are not owned here. The
// dimensions and counts keep their last values.
void CResBitmap::Forget() {
    m_pFileHeader = nullptr;
    m_pInfoHeader = nullptr;
    m_pColorTable = nullptr;
    m_pPixels = nullptr;
}

// The flag and the pointers change under the lock that Parse takes, so a reset cannot fall into
// the middle of a parse.
void CResBitmap::ResetParse() {
    CSingleLock lock(&m_critSect, TRUE);
    m_bParsed = FALSE;
    Forget();
}

BOOL CResBitmap::ParseData() { return Parse(m_pData); }

BOOL CResBitmap::Parse(BYTE* pData) {
    // Without bytes nothing is parsed, and the answer is whether an earlier parse succeeded.
    if (pData == nullptr) return m_bParsed;
    CSingleLock lock(&m_critSect, TRUE);
    CString sReason;
    if (!ParseBytes(pData, GetResSizeActual(), sReason)) {
        Forget();
        // Data without the "BM" mark gives no reason and is refused without a log line; the other
        // refusals are logged.
        if (!sReason.IsEmpty()) {
            PlatformLogOnce("%s: %s; refused", static_cast<LPCSTR>(Describe()), static_cast<LPCSTR>(sReason));
        }
        return FALSE;
    }
    m_bParsed = TRUE;
    return TRUE;
}

// Works in local variables and sets the members only after the last check, so a refused bitmap
// never leaves a mixture of old and new values.
BOOL CResBitmap::ParseBytes(BYTE* pData, DWORD nSize, CString& sReason) {
    CReader cReader(pData, nSize);
    if (!cReader.Matches(0, "BM", 2)) return FALSE;
    DWORD nPixelOffset = 0;
    DWORD nWidth = 0;
    DWORD nHeight = 0;
    WORD nBitCount = 0;
    DWORD nCompression = 0;
    DWORD nColorsUsed = 0;
    // Offsets count from the start of the file header. The last test asks for both headers in
    // full, because the colour table is taken to begin right after them.
    if (!cReader.DwordAt(10, nPixelOffset) || !cReader.DwordAt(18, nWidth) || !cReader.DwordAt(22, nHeight) ||
        !cReader.WordAt(28, nBitCount) || !cReader.DwordAt(30, nCompression) || !cReader.DwordAt(46, nColorsUsed) ||
        !cReader.HasRoom(0, CRESBITMAP_COLOR_TABLE)) {
        sReason.Format("%u bytes are shorter than the bitmap headers", nSize);
        return FALSE;
    }
    if (nCompression != 0) {
        sReason.Format("compression %u is not read", nCompression);
        return FALSE;
    }
    LONG nSignedWidth = static_cast<LONG>(nWidth);
    LONG nSignedHeight = static_cast<LONG>(nHeight);
    // Rows are read bottom-up; a top-down bitmap (negative height) would be
    // read upside down and past its rows.
    if (nSignedWidth <= 0 || nSignedHeight <= 0) {
        sReason.Format("a size of %d x %d is not read", nSignedWidth, nSignedHeight);
        return FALSE;
    }
    LONG nColorCount = -1;
    ULONGLONG nRowBits = static_cast<ULONGLONG>(nWidth) * nBitCount;
    switch (nBitCount) {
        case 4:
        case 8:
            // A count of 0 in the header means the full table: 256 entries for 8 bits, 16 for 4. A
            // larger count is refused on the unsigned value, before the signed one is used to
            // measure the table.
            nColorCount = nColorsUsed != 0 ? static_cast<LONG>(nColorsUsed) : (1 << nBitCount);
            if (nColorsUsed > (1u << nBitCount) || !cReader.HasRoomFor(CRESBITMAP_COLOR_TABLE, nColorCount, 4)) {
                sReason.Format("a colour table of %d entries does not fit", nColorCount);
                return FALSE;
            }
            break;
        case 24:
            break;
        default:
            sReason.Format("a bit count of %u is not read", nBitCount);
            return FALSE;
    }
    // The stride is counted in units of 4 bytes, which is why row addresses multiply it by 4. Five
    // pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 units, so 16 bytes a row.
    ULONGLONG nStride = (nRowBits + 31) / 32;
    ULONGLONG nPixelBytes = nStride * 4 * nHeight;
    // The sum is 64-bit and is compared with nSize first, so the cast to DWORD in the second test
    // loses nothing.
    if (nPixelBytes > nSize || !cReader.HasRoom(nPixelOffset, static_cast<DWORD>(nPixelBytes))) {
        sReason.Format("%u rows of %llu bytes at offset %u lie past the end of %u bytes", nHeight,
                       static_cast<unsigned long long>(nStride * 4), nPixelOffset, nSize);
        return FALSE;
    }
    m_pFileHeader = pData;
    m_pInfoHeader = pData + CRESBITMAP_FILE_HEADER;
    m_pColorTable = nBitCount == 24 ? nullptr : pData + CRESBITMAP_COLOR_TABLE;
    m_pPixels = pData + nPixelOffset;
    m_nColorCount = nColorCount;
    m_nBitCount = nBitCount;
    m_nStride = static_cast<DWORD>(nStride);
    m_nWidth = nSignedWidth;
    m_nHeight = nSignedHeight;
    return TRUE;
}

BOOL CResBitmap::GetImageSize(LONG& nWidth, LONG& nHeight, BOOL bDoubleSize) const {
    nWidth = 0;
    nHeight = 0;
    if (!m_bParsed) return FALSE;
    // A 4-bit image is never doubled, whatever the caller asks. The pixel methods and GetImageData
    // keep the same exception, so sizes and data agree.
    BOOL bDouble = bDoubleSize && m_nBitCount != 4;
    nWidth = bDouble ? m_nWidth * 2 : m_nWidth;
    nHeight = bDouble ? m_nHeight * 2 : m_nHeight;
    return TRUE;
}

BOOL CResBitmap::GetImageSize(SIZE& cSize, BOOL bDoubleSize) const {
    LONG nWidth = 0;
    LONG nHeight = 0;
    BOOL bResult = GetImageSize(nWidth, nHeight, bDoubleSize);
    cSize.cx = nWidth;
    cSize.cy = nHeight;
    return bResult;
}

// y counts from the top of the image. The answer 0 stands for a pixel outside, an unparsed bitmap
// or a 24-bit one, and cannot be told from a real index 0.
BYTE CResBitmap::GetPixelIndex(LONG x, LONG y, BOOL bDoubleSize) const {
    if (!m_bParsed || (m_nBitCount != 4 && m_nBitCount != 8)) return 0;
    if (bDoubleSize && m_nBitCount != 4) {
        // Halving maps the doubled coordinates 6 and 7 both to 3. It comes before the range test,
        // which is in stored pixels.
        x >>= 1;
        y >>= 1;
    }
    if (x < 0 || x > m_nWidth - 1 || y < 0 || y > m_nHeight - 1) return 0;
    // The last stored row is the top of the image: with a height of 10, y = 0 reads row 9.
    const BYTE* pRow = m_pPixels + static_cast<size_t>(m_nHeight - y - 1) * m_nStride * 4;
    if (m_nBitCount == 8) return pRow[x];
    // Two pixels share a byte, the left one in the high half: x = 5 reads byte 2 and takes its low
    // half.
    BYTE nPair = pRow[x / 2];
    return (x & 1) == 0 ? static_cast<BYTE>(nPair >> 4) : static_cast<BYTE>(nPair & 0x0F);
}

BOOL CResBitmap::GetPixelValue(LONG x, LONG y, DWORD& nColor, BOOL bDoubleSize) const {
    if (!m_bParsed) return FALSE;
    if (m_nBitCount == 4 || m_nBitCount == 8) {
        BYTE nIndex = GetPixelIndex(x, y, bDoubleSize);
        // A table may have fewer entries than the bits can express, so an index past its end fails
        // instead of reading pixel data as a colour. A coordinate outside a paletted image arrives
        // here as index 0 and gets the colour of entry 0.
        if (nIndex >= m_nColorCount) return FALSE;
        memcpy(&nColor, m_pColorTable + nIndex * 4, 4);
        return TRUE;
    }
    if (m_nBitCount != 24) return FALSE;
    if (bDoubleSize) {
        x >>= 1;
        y >>= 1;
    }
    if (x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight) return FALSE;
    const BYTE* pPixel = m_pPixels + static_cast<size_t>(m_nHeight - y - 1) * m_nStride * 4 + x * 3;
    // Blue goes to the lowest byte, then green, then red; the top byte is zero. RenderBitmap
    // writes the bytes back out in this order.
    nColor =
        static_cast<DWORD>(pPixel[0]) | (static_cast<DWORD>(pPixel[1]) << 8) | (static_cast<DWORD>(pPixel[2]) << 16);
    return TRUE;
}

BYTE* CResBitmap::GetImageData(BOOL bDoubleSize) {
    if (!m_bParsed) return nullptr;
    // Stored pixels are answered directly, without a copy. A 4-bit image must leave here, since
    // the bytes per pixel below would come out as 0.
    if (!bDoubleSize || m_nBitCount == 4) return m_pPixels;
    DWORD nBytesPerPixel = static_cast<DWORD>(m_nBitCount) / 8;
    // Rounds the doubled row up to a multiple of 4: 3 pixels of 3 bytes make 18 bytes, and (18 +
    // 3) & ~3 gives 20.
    ULONGLONG nOutRow = (2ull * m_nWidth * nBytesPerPixel + 3) & ~3ull;
    ULONGLONG nOutSize = 2ull * m_nHeight * nOutRow;
    BOOL bHit = FALSE;
    // Only a resource with a key entry passes its own name and type to the cache; one without
    // passes an empty name and bKeyed false.
    BOOL bKeyed = m_pKeyEntry != nullptr;
    CResRef cName = bKeyed ? GetResRef() : CResRef();
    WORD nType = bKeyed ? GetType() : static_cast<WORD>(CRES_TYPE_NONE);
    BYTE* pOut = CDoubleSizeCache::Acquire(cName, nType, 0, nOutSize, bKeyed, bHit);
    // On a hit the buffer already holds the doubled image; on null there is nothing to fill.
    if (pOut == nullptr || bHit) return pOut;
    for (LONG nRow = 0; nRow < m_nHeight; nRow++) {
        const BYTE* pSource = m_pPixels + static_cast<size_t>(nRow) * m_nStride * 4;
        // Each source row fills two output rows and each pixel two columns, so one pixel becomes a
        // block of four. Rows keep their stored order, so the result is bottom-up like the source.
        BYTE* pTop = pOut + static_cast<size_t>(2 * nRow) * nOutRow;
        BYTE* pBottom = pTop + nOutRow;
        for (LONG x = 0; x < m_nWidth; x++) {
            for (DWORD nCopy = 0; nCopy < 2; nCopy++) {
                size_t nAt = (static_cast<size_t>(x) * 2 + nCopy) * nBytesPerPixel;
                memcpy(pTop + nAt, pSource + static_cast<size_t>(x) * nBytesPerPixel, nBytesPerPixel);
                memcpy(pBottom + nAt, pSource + static_cast<size_t>(x) * nBytesPerPixel, nBytesPerPixel);
            }
        }
        // Row padding of the output is left as zeros.
        size_t nUsed = static_cast<size_t>(m_nWidth) * 2 * nBytesPerPixel;
        memset(pTop + nUsed, 0, nOutRow - nUsed);
        memset(pBottom + nUsed, 0, nOutRow - nUsed);
    }
    return pOut;
}

// ---------------------------------------------------------------------------
// Paletted images

CResPLT::CResPLT() : m_pHeader(nullptr), m_pPixels(nullptr), m_nWidth(0), m_nHeight(0) {}

BYTE* CResPLT::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResPLT::Release() {
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pPixels = nullptr;
    });
}

BOOL CResPLT::Parse(BYTE* pData) {
    CSingleLock lock(&m_critSect, TRUE);
    // Cleared before any check, so each refusal below, null data included, leaves the image
    // unparsed.
    m_bParsed = FALSE;
    if (pData == nullptr) return FALSE;
    DWORD nSize = GetResSizeActual();
    CReader cReader(pData, nSize);
    if (!cReader.Matches(0, "PLT ", 4) || !cReader.Matches(4, "V1  ", 4)) return FALSE;
    DWORD nCompressed = 0;
    DWORD nWidth = 0;
    DWORD nHeight = 0;
    if (!cReader.DwordAt(12, nCompressed) || !cReader.DwordAt(16, nWidth) || !cReader.DwordAt(20, nHeight)) {
        PlatformLogOnce("%s: %u bytes are shorter than the header; refused", static_cast<LPCSTR>(Describe()), nSize);
        return FALSE;
    }
    if (nCompressed != 0) {
        PlatformLogOnce("%s.PLT file is compressed; not read", static_cast<LPCSTR>(GetResRef().GetResRefString()));
        return FALSE;
    }
    ULONGLONG nPixelBytes = 2ull * nWidth * nHeight;
    // An empty image has nothing to render, and a long side of nothing
    // would still be walked row by row.
    if (nWidth == 0 || nHeight == 0) {
        PlatformLogOnce("%s: an image of %u x %u pixels is empty; refused", static_cast<LPCSTR>(Describe()), nWidth,
                        nHeight);
        return FALSE;
    }
    if (nPixelBytes > nSize - CRESPLT_HEADER) {
        PlatformLogOnce("%s: %u x %u pixels need more than the %u bytes there are; refused",
                        static_cast<LPCSTR>(Describe()), nWidth, nHeight, nSize);
        return FALSE;
    }
    m_pHeader = pData;
    m_pPixels = pData + CRESPLT_HEADER;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bParsed = TRUE;
    return TRUE;
}

// On success the caller owns pBitmap and frees it with delete[]; on failure it is null and nSize
// is 0. pColors needs CRESPLT_COLORS entries. The palette must be parsed already: otherwise each
// lookup fails and the picture comes out black.
BOOL CResPLT::RenderBitmap(CResBitmap& cMasterPalette, const BYTE* pColors, BYTE*& pBitmap, DWORD& nSize) {
    pBitmap = nullptr;
    nSize = 0;
    if (!m_bParsed || pColors == nullptr) return FALSE;
    // The width's low two bits are the padding, because 3 bytes a pixel plus 1 is a multiple of 4:
    // width 5 needs 15 + 1 = 16 bytes, width 3 needs 9 + 3 = 12.
    DWORD nPadding = m_nWidth & 3;
    ULONGLONG nRow = 3ull * m_nWidth + nPadding;
    ULONGLONG nTotal = nRow * m_nHeight + CRESBITMAP_COLOR_TABLE;
    if (nTotal > 0x7FFFFFFFull) return FALSE;
    BYTE* pData = new (std::nothrow) BYTE[nTotal];
    if (pData == nullptr) {
        PlatformLogOnce("%s: no memory for a %llu-byte bitmap; not rendered", static_cast<LPCSTR>(Describe()),
                        static_cast<unsigned long long>(nTotal));
        return FALSE;
    }
    // The zeros matter: they are the header fields not set below, the compression among them, the
    // row padding, and the black of pixels that get no colour.
    memset(pData, 0, nTotal);
    pData[0] = 'B';
    pData[1] = 'M';
    PutDword(pData + 2, static_cast<DWORD>(nTotal));
    PutDword(pData + 10, CRESBITMAP_COLOR_TABLE);
    BYTE* pInfo = pData + CRESBITMAP_FILE_HEADER;
    PutDword(pInfo + 0, CRESBITMAP_INFO_HEADER);
    PutDword(pInfo + 4, m_nWidth);
    PutDword(pInfo + 8, m_nHeight);
    PutWord(pInfo + 12, 1);
    PutWord(pInfo + 14, 24);
    PutDword(pInfo + 32, 1u << 24);
    BYTE* pOut = pData + CRESBITMAP_COLOR_TABLE;
    const BYTE* pPixel = m_pPixels;
    for (DWORD y = 0; y < m_nHeight; y++) {
        // The pointers advance in the loop header, so a pixel skipped by continue still takes its
        // place in both images. Rows are copied in stored order without a flip, which makes the
        // first one the bottom row of the bitmap.
        for (DWORD x = 0; x < m_nWidth; x++, pPixel += 2, pOut += 3) {
            BYTE nShade = pPixel[0];
            BYTE nRange = pPixel[1];
            if (nRange >= CRESPLT_COLORS) continue;
            DWORD nColor = 0;
            // Range 1 takes s_aRangeColor[1] = 6, so pColors[6] picks the palette row and the
            // shade picks the column.
            if (cMasterPalette.GetPixelValue(nShade, pColors[s_aRangeColor[nRange]], nColor, FALSE)) {
                pOut[0] = static_cast<BYTE>(nColor);
                pOut[1] = static_cast<BYTE>(nColor >> 8);
                pOut[2] = static_cast<BYTE>(nColor >> 16);
            }
        }
        pOut += nPadding;
    }
    pBitmap = pData;
    nSize = static_cast<DWORD>(nTotal);
    return TRUE;
}

// The image itself must be parsed already; only the master palette is demanded here, and both ways
// out after that release it.
BOOL CResPLT::SaveAsBitmap(const CString& sFolder, const CString& sBitmapName, const BYTE* pColors) {
    if (sBitmapName.IsEmpty() || pColors == nullptr || !m_bParsed) return FALSE;
    CResHandleBMP cMaster;
    cMaster.SetResRef(CResRef(s_szMasterPalette), FALSE, TRUE);
    BYTE* pMaster = cMaster.Demand();
    if (pMaster == nullptr) {
        cMaster.Release();
        return FALSE;
    }
    BYTE* pBitmap = nullptr;
    DWORD nSize = 0;
    BOOL bResult = RenderBitmap(*cMaster.GetRes(), pColors, pBitmap, nSize);
    if (bResult) {
        CResHandleBMP cTarget;
        cTarget.SetResRef(CResRef(sBitmapName), TRUE, TRUE);
        CRes* pTarget = cTarget.GetRes();
        // The target must already be known as a bitmap under that name, because the write goes
        // through its resource object.
        if (pTarget == nullptr) {
            PlatformLogOnce("%s: the key table has no bitmap %s to write into; not saved",
                            static_cast<LPCSTR>(Describe()), static_cast<LPCSTR>(sBitmapName));
            bResult = FALSE;
        } else {
            bResult = pTarget->WriteToDirectory(sFolder, pBitmap, nSize);
            // A failed write is tried once more, and the second answer counts.
            if (!bResult) bResult = pTarget->WriteToDirectory(sFolder, pBitmap, nSize);
        }
    }
    // When rendering failed the pointer is null, which delete[] accepts.
    delete[] pBitmap;
    cMaster.Release();
    return bResult;
}
