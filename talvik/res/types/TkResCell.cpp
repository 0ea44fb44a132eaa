/*
 * Turns the raw bytes of animation cells and their header twins into lookups for sequences, frame
 * entries and pixels, at stored or double size. Parse tests the signature and runs
 * CCellTables::Check before the tables are either pointed into the bytes or copied out of them,
 * and later lookups rely on that check and test only their indices. A frame is found by going from
 * sequence to lookup table to frame entry, and a cell then takes that entry to GetFrameData for
 * the pixels. Copied tables survive Release, while header, palette and stored pixels live only as
 * long as the loaded bytes.
 */
#include "res/types/TkResCell.h"

#include <algorithm>
#include <cstring>

#include "WinDebug.h"
#include "base/TkAssert.h"
#include "base/TkReader.h"

namespace {

// The trailing spaces count: four characters are compared, without the terminating zero.
const char s_szCellSignature[] = "BAM ";
const char s_szHeaderSignature[] = "BAH ";
const char s_szVersion[] = "V1  ";
const DWORD CRESCELL_PALETTE_SIZE = 256 * 4;

// Reads nothing itself; the caller must know that 24 bytes are there before it uses a field.
const SCellHeader* HeaderOf(const BYTE* pData) { return reinterpret_cast<const SCellHeader*>(pData); }

BOOL HasSignature(const BYTE* pData, DWORD nSize, const char* szSignature) {
    CReader cReader(pData, nSize);
    return cReader.Matches(0, szSignature, 4) && cReader.Matches(4, s_szVersion, 4);
}

// The pixel offset is kept with its raw flag, so the doubled entry still leads to the stored
// pixels. A 31 x 20 frame with centre (15, -3) becomes 62 x 40 with centre (30, -6). Width and
// height must be at most 32767 to fit the 16-bit fields once doubled.
void DoubleFrame(const SCellFrame* pFrame, SCellFrame& cOut) {
    cOut = *pFrame;
    cOut.nWidth = static_cast<WORD>(pFrame->nWidth * 2);
    cOut.nHeight = static_cast<WORD>(pFrame->nHeight * 2);
    cOut.nCenterX = static_cast<SHORT>(pFrame->nCenterX * 2);
    cOut.nCenterY = static_cast<SHORT>(pFrame->nCenterY * 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

CCellTables::CCellTables()
    : m_pFrames(nullptr),
      m_pSequences(nullptr),
      m_pFrameList(nullptr),
      m_nFrames(0),
      m_nSequences(0),
      m_nFrameListLength(0),
      m_bOnCopies(FALSE) {}

// Sequences may share or skip lookup entries, so the table must reach as
// far as the furthest sequence does, not merely hold the sum of their counts.
DWORD CCellTables::FrameListLength(const BYTE* pData) {
    // Reads the sequence entries, so Check calls it only after it has found room for them.
    // Sequences with start 10 and 4 frames, and start 0 and 3 frames, end at 14 and 3, which gives
    // a length of 14. The sum is made in 32 bits because two WORDs can add up to 131070.
    const SCellHeader* pHeader = HeaderOf(pData);
    const SCellSequence* pSequences =
        reinterpret_cast<const SCellSequence*>(pData + pHeader->nTableOffset + pHeader->nFrames * sizeof(SCellFrame));
    DWORD nLength = 0;
    for (DWORD i = 0; i < pHeader->nSequences; i++) {
        DWORD nEnd = static_cast<DWORD>(pSequences[i].nStart) + pSequences[i].nFrames;
        nLength = std::max(nLength, nEnd);
    }
    return nLength;
}

BOOL CCellTables::Check(const BYTE* pData, DWORD nSize, CString& sReason) {
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(0, sizeof(SCellHeader))) {
        sReason.Format("%u bytes are shorter than the 24-byte header", nSize);
        return FALSE;
    }
    const SCellHeader* pHeader = HeaderOf(pData);
    // Cannot overflow: 65535 frames and 255 sequences take 787440 bytes.
    DWORD nTables = pHeader->nFrames * sizeof(SCellFrame) + pHeader->nSequences * sizeof(SCellSequence);
    if (!cReader.HasRoom(pHeader->nTableOffset, nTables)) {
        sReason.Format("%u frames and %u sequences at offset %u lie past the end of %u bytes", pHeader->nFrames,
                       pHeader->nSequences, pHeader->nTableOffset, nSize);
        return FALSE;
    }
    DWORD nLength = FrameListLength(pData);
    // The length counts 2-byte entries and must fit a WORD, because Point and Copy store it in
    // one; a larger value would be cut off there.
    if (nLength > 0xFFFFu || !cReader.HasRoomFor(pHeader->nFrameListOffset, nLength, 2)) {
        sReason.Format("a lookup table of %u entries at offset %u lies past the end of %u bytes", nLength,
                       pHeader->nFrameListOffset, nSize);
        return FALSE;
    }
    return TRUE;
}

void CCellTables::Point(const BYTE* pData) {
    const SCellHeader* pHeader = HeaderOf(pData);
    m_nFrames = pHeader->nFrames;
    m_nSequences = pHeader->nSequences;
    m_nFrameListLength = static_cast<WORD>(FrameListLength(pData));
    m_pFrames = reinterpret_cast<const SCellFrame*>(pData + pHeader->nTableOffset);
    // The step is in whole frame entries of 12 bytes, so the sequences start right behind the last
    // frame.
    m_pSequences = reinterpret_cast<const SCellSequence*>(m_pFrames + m_nFrames);
    m_pFrameList = pData + pHeader->nFrameListOffset;
    m_bOnCopies = FALSE;
}

// Copies are compared by their counts only, so a reload of the same
// resource keeps the copies it made before.
void CCellTables::Copy(const BYTE* pData) {
    const SCellHeader* pHeader = HeaderOf(pData);
    const SCellFrame* pFrames = reinterpret_cast<const SCellFrame*>(pData + pHeader->nTableOffset);
    const SCellSequence* pSequences = reinterpret_cast<const SCellSequence*>(pFrames + pHeader->nFrames);
    // An empty header copy means that nothing has been copied yet or that FreeCopies ran, so each
    // table is then taken afresh. A table that is kept is not reassigned, and entries handed out
    // earlier stay valid.
    if (m_aHeaderCopy.empty() || HeaderOf(m_aHeaderCopy.data())->nFrames != pHeader->nFrames) {
        m_aFramesCopy.assign(pFrames, pFrames + pHeader->nFrames);
    }
    if (m_aHeaderCopy.empty() || HeaderOf(m_aHeaderCopy.data())->nSequences != pHeader->nSequences) {
        m_aSequencesCopy.assign(pSequences, pSequences + pHeader->nSequences);
    }
    DWORD nLength = FrameListLength(pData);
    if (m_aHeaderCopy.empty() || m_aFrameListCopy.size() != nLength * 2) {
        m_aFrameListCopy.assign(pData + pHeader->nFrameListOffset, pData + pHeader->nFrameListOffset + nLength * 2);
    }
    // Must come after the comparisons above, which need the counts of the previous header.
    m_aHeaderCopy.assign(pData, pData + sizeof(SCellHeader));
    m_nFrames = static_cast<WORD>(m_aFramesCopy.size());
    m_nSequences = static_cast<WORD>(m_aSequencesCopy.size());
    m_nFrameListLength = static_cast<WORD>(m_aFrameListCopy.size() / 2);
    // An empty vector has no storage; the tables still exist, with no rows.
    static const BYTE s_aNone[sizeof(SCellFrame)] = {};
    // HasTables wants three non-null pointers. With a null frame pointer, a resource with
    // sequences but no frames would lose its sequences as well. The placeholder is never read as a
    // row, since the counts are 0.
    m_pFrames = m_aFramesCopy.empty() ? reinterpret_cast<const SCellFrame*>(s_aNone) : m_aFramesCopy.data();
    m_pSequences = m_aSequencesCopy.empty() ? reinterpret_cast<const SCellSequence*>(s_aNone) : m_aSequencesCopy.data();
    m_pFrameList = m_aFrameListCopy.empty() ? s_aNone : m_aFrameListCopy.data();
    m_bOnCopies = TRUE;
}

void CCellTables::ForgetDataPointers() {
    if (!m_bOnCopies) ForgetPointers();
}

void CCellTables::ForgetPointers() {
    m_pFrames = nullptr;
    m_pSequences = nullptr;
    m_pFrameList = nullptr;
    m_nFrames = 0;
    m_nSequences = 0;
    m_nFrameListLength = 0;
    m_bOnCopies = FALSE;
}

void CCellTables::FreeCopies() {
    // The pointers lead into the vectors emptied below, so they go first. Tables pointed into the
    // bytes are left alone.
    if (m_bOnCopies) ForgetPointers();
    m_aFramesCopy.clear();
    m_aSequencesCopy.clear();
    m_aFrameListCopy.clear();
    m_aHeaderCopy.clear();
}

const SCellSequence* CCellTables::GetSequence(WORD nSequence) const {
    if (!HasTables() || nSequence >= m_nSequences) return nullptr;
    return &m_pSequences[nSequence];
}

const SCellFrame* CCellTables::GetFrame(WORD nSequence, WORD nIndex) const {
    const SCellSequence* pSequence = GetSequence(nSequence);
    if (pSequence == nullptr || nIndex >= pSequence->nFrames) return nullptr;
    // With start 10 and index 2 the entry is 12, stored in bytes 24 and 25 with the low byte
    // first: 0x05, 0x01 is frame 261. Reading single bytes puts no alignment demand on the table's
    // offset.
    DWORD nEntry = static_cast<DWORD>(pSequence->nStart) + nIndex;
    if (nEntry >= m_nFrameListLength) return nullptr;
    WORD nFrame = static_cast<WORD>(m_pFrameList[nEntry * 2] | (m_pFrameList[nEntry * 2 + 1] << 8));
    if (nFrame == CRESCELL_NO_FRAME || nFrame >= m_nFrames) return nullptr;
    return &m_pFrames[nFrame];
}

// ---------------------------------------------------------------------------
// Cells

CResCell::CResCell()
    : m_pHeader(nullptr),
      m_pPalette(nullptr),
      m_cDoubleSizeFrame(),
      m_bParsing(FALSE),
      m_bCopyResData(TRUE),
      m_pCopiedLoad(nullptr) {
    m_bCompressible = TRUE;
}

CResCell::~CResCell() {
    // Waits for a Parse on another thread to leave its locked part before the copies are freed.
    CSingleLock lock(&m_critSect, TRUE);
    TK_ASSERT(!m_bParsing);
    m_cTables.FreeCopies();
}

BYTE* CResCell::Demand() {
    // The result of Parse is dropped here; a refusal shows only in the state that Parse leaves
    // unchanged.
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResCell::Release() {
    // m_pCopiedLoad is kept on purpose, so that the next Demand of the same bytes can take the
    // short way through Parse. In copy mode GetFrame goes on answering from the copies.
    return ReleaseParsed([this]() {
        m_pHeader = nullptr;
        m_pPalette = nullptr;
        // Copied tables outlive the bytes; pointers into them do not.
        if (!m_bCopyResData) {
            m_cTables.ForgetPointers();
        } else {
            m_cTables.ForgetDataPointers();
        }
    });
}

// A new load may land at the address of the old one, and comparing pointers alone would then take
// its tables for already copied.
void CResCell::OnLoaded() { m_pCopiedLoad = nullptr; }

BOOL CResCell::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    {
        CSingleLock lock(&m_critSect, TRUE);
        // The short way for bytes already checked and copied: only the pointers that Release
        // cleared are set again.
        if (m_bCopyResData && m_cTables.IsOnCopies() && m_pCopiedLoad == pData) {
            m_pHeader = HeaderOf(pData);
            m_pPalette = pData + m_pHeader->nPaletteOffset;
            m_bParsed = TRUE;
            return TRUE;
        }
    }
    DWORD nSize = GetResSizeActual();
    // A wrong signature is refused without a log line, unlike the table and palette failures
    // below.
    if (!HasSignature(pData, nSize, s_szCellSignature)) return FALSE;
    CString sReason;
    if (!CCellTables::Check(pData, nSize, sReason)) {
        PlatformLogOnce("%s: %s; refused", static_cast<LPCSTR>(Describe()), static_cast<LPCSTR>(sReason));
        return FALSE;
    }
    CReader cReader(pData, nSize);
    if (!cReader.HasRoom(HeaderOf(pData)->nPaletteOffset, CRESCELL_PALETTE_SIZE)) {
        PlatformLogOnce("%s: the palette at offset %u lies past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), HeaderOf(pData)->nPaletteOffset, nSize);
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    if (m_bCopyResData) {
        TK_ASSERT(!m_bParsing);
        m_bParsing = TRUE;
        m_cTables.Copy(pData);
        m_bParsing = FALSE;
        m_pCopiedLoad = pData;
    } else {
        m_cTables.Point(pData);
        m_pCopiedLoad = nullptr;
    }
    // Header and palette point into the bytes even in copy mode, which is why Release clears them
    // in both modes.
    m_pHeader = HeaderOf(pData);
    m_pPalette = pData + m_pHeader->nPaletteOffset;
    m_bParsed = TRUE;
    return TRUE;
}

const SCellFrame* CResCell::GetFrame(WORD nSequence, WORD nIndex, BOOL bDoubleSize) {
    const SCellFrame* pFrame = m_cTables.GetFrame(nSequence, nIndex);
    if (pFrame == nullptr || !bDoubleSize) return pFrame;
    DoubleFrame(pFrame, m_cDoubleSizeFrame);
    return &m_cDoubleSizeFrame;
}

DWORD CResCell::GetFrameDataLimit(const SCellFrame* pFrame) const {
    // Clearing bit 31 leaves the plain offset: 0x80000400 becomes 1024, and in a resource of 5000
    // bytes 3976 remain. An offset at or past the end gives 0 instead of a wrapped difference.
    if (!m_bParsed || pFrame == nullptr) return 0;
    DWORD nOffset = pFrame->nOffset & ~CRESCELL_RAW_FRAME;
    DWORD nSize = GetResSizeActual();
    return nOffset < nSize ? nSize - nOffset : 0;
}

BOOL CResCell::IsFrameCompressed(const SCellFrame* pFrame, BOOL bDoubleSize) const {
    // A doubled frame never counts as compressed, because GetFrameData expands it to raw pixels.
    return pFrame != nullptr && !bDoubleSize && (pFrame->nOffset & CRESCELL_RAW_FRAME) == 0;
}

BYTE* CResCell::GetFrameData(const SCellFrame* pFrame, BOOL bDoubleSize) {
    if (!m_bParsed || pFrame == nullptr) return nullptr;
    DWORD nOffset = pFrame->nOffset & ~CRESCELL_RAW_FRAME;
    BOOL bRaw = (pFrame->nOffset & CRESCELL_RAW_FRAME) != 0;
    // The entry must come from GetFrame with the same bDoubleSize, since its size is halved here
    // to get back the stored one: 62 x 40 gives 31 x 20.
    WORD nSourceWidth = bDoubleSize ? static_cast<WORD>(pFrame->nWidth / 2) : pFrame->nWidth;
    WORD nSourceHeight = bDoubleSize ? static_cast<WORD>(pFrame->nHeight / 2) : pFrame->nHeight;
    DWORD nPixels = static_cast<DWORD>(nSourceWidth) * nSourceHeight;
    CReader cReader(m_pData, GetResSizeActual());
    // Raw pixels must all be there; a run-length stream is read only as far
    // as the bytes go.
    if (bRaw ? !cReader.HasRoom(nOffset, nPixels) : (nPixels > 0 && !cReader.HasRoom(nOffset, 1))) return nullptr;
    if (!bDoubleSize) return m_pData + nOffset;

    BOOL bHit = FALSE;
    ULONGLONG nOutSize = static_cast<ULONGLONG>(pFrame->nWidth) * pFrame->nHeight;
    // The stored offset, raw flag included, tells the frames of one resource apart. On a hit the
    // buffer is returned as it is, with no second expansion.
    BYTE* pOut = CDoubleSizeCache::Acquire(GetResRef(), GetType(), pFrame->nOffset, nOutSize, TRUE, bHit);
    if (pOut == nullptr || bHit) return pOut;
    if (bRaw) {
        ExpandRawDouble(m_pData + nOffset, nSourceWidth, nSourceHeight, pOut, pFrame->nWidth, pFrame->nHeight);
    } else {
        ExpandRunLengthDouble(m_pData + nOffset, GetResSizeActual() - nOffset, m_pHeader->nTransparent, nSourceWidth,
                              nSourceHeight, pOut, pFrame->nWidth, pFrame->nHeight);
    }
    return pOut;
}

void CResCell::ExpandRawDouble(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pOut, WORD nOutWidth,
                               WORD nOutHeight) {
    // Clips to the pixels whose 2 x 2 block fits the output, while rows are still stepped by the
    // full stored width. Source pixel (1, 0) fills columns 2 and 3 of rows 0 and 1.
    WORD nWidth = std::min<WORD>(nSourceWidth, static_cast<WORD>(nOutWidth / 2));
    WORD nHeight = std::min<WORD>(nSourceHeight, static_cast<WORD>(nOutHeight / 2));
    for (DWORD y = 0; y < nHeight; y++) {
        const BYTE* pRow = pSource + y * nSourceWidth;
        BYTE* pTop = pOut + (2 * y) * nOutWidth;
        BYTE* pBottom = pTop + nOutWidth;
        for (DWORD x = 0; x < nWidth; x++) {
            pTop[2 * x] = pTop[2 * x + 1] = pBottom[2 * x] = pBottom[2 * x + 1] = pRow[x];
        }
    }
}

void CResCell::ExpandRunLengthDouble(const BYTE* pSource, DWORD nAvailable, BYTE nTransparent, WORD nSourceWidth,
                                     WORD nSourceHeight, BYTE* pOut, WORD nOutWidth, WORD nOutHeight) {
    // Filling first lets a transparent run merely move the position on, without writing.
    memset(pOut, nTransparent, static_cast<size_t>(nOutWidth) * nOutHeight);
    WORD nWidth = std::min<WORD>(nSourceWidth, static_cast<WORD>(nOutWidth / 2));
    WORD nHeight = std::min<WORD>(nSourceHeight, static_cast<WORD>(nOutHeight / 2));
    // The column and row below are found by dividing by this width.
    if (nSourceWidth == 0) return;
    DWORD nPixels = static_cast<DWORD>(nSourceWidth) * nSourceHeight;
    DWORD nRead = 0;
    DWORD nPixel = 0;
    while (nPixel < nPixels && nRead < nAvailable) {
        BYTE nValue = pSource[nRead++];
        if (nValue == nTransparent) {
            // A run with its count cut off by the end of the bytes ends the frame.
            if (nRead >= nAvailable) break;
            // With transparent index 0 and width 4, the bytes 7, 0, 4, 9 put 7 at pixel 0, skip
            // pixels 1 to 5 and put 9 at pixel 6. That is column 2 of row 1, written to output
            // columns 4 and 5 of rows 2 and 3.
            nPixel += static_cast<DWORD>(pSource[nRead++]) + 1;
            continue;
        }
        DWORD x = nPixel % nSourceWidth;
        DWORD y = nPixel / nSourceWidth;
        // A clipped pixel is not written but still counts, so the pixels after it keep their
        // places.
        if (x < nWidth && y < nHeight) {
            BYTE* pTop = pOut + (2 * y) * nOutWidth + 2 * x;
            pTop[0] = pTop[1] = pTop[nOutWidth] = pTop[nOutWidth + 1] = nValue;
        }
        nPixel++;
    }
}

// ---------------------------------------------------------------------------
// Headers

CResCellHeader::CResCellHeader() : m_pHeader(nullptr), m_cDoubleSizeFrame(), m_bParsing(FALSE) {}

CResCellHeader::~CResCellHeader() {
    CSingleLock lock(&m_critSect, TRUE);
    TK_ASSERT(!m_bParsing);
    m_cTables.FreeCopies();
}

BYTE* CResCellHeader::Demand() {
    return DemandParsed([this](BYTE* pData) { Parse(pData); });
}

int CResCellHeader::Release() {
    // The tables of a header are always copies, so only this pointer leads into the bytes.
    return ReleaseParsed([this]() { m_pHeader = nullptr; });
}

BOOL CResCellHeader::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    DWORD nSize = GetResSizeActual();
    if (!HasSignature(pData, nSize, s_szHeaderSignature)) return FALSE;
    CString sReason;
    if (!CCellTables::Check(pData, nSize, sReason)) {
        PlatformLogOnce("%s: %s; refused", static_cast<LPCSTR>(Describe()), static_cast<LPCSTR>(sReason));
        return FALSE;
    }
    CSingleLock lock(&m_critSect, TRUE);
    TK_ASSERT(!m_bParsing);
    m_bParsing = TRUE;
    // Every parse with data checks the bytes again and comes here; there is no short way as in
    // CResCell. Copy itself keeps the tables whose counts match.
    m_cTables.Copy(pData);
    m_bParsing = FALSE;
    m_pHeader = HeaderOf(pData);
    m_bParsed = TRUE;
    return TRUE;
}

const SCellFrame* CResCellHeader::GetFrame(WORD nSequence, WORD nIndex, BOOL bDoubleSize) {
    const SCellFrame* pFrame = m_cTables.GetFrame(nSequence, nIndex);
    if (pFrame == nullptr || !bDoubleSize) return pFrame;
    // The doubled entry lives in this object, so the next doubled lookup overwrites it.
    DoubleFrame(pFrame, m_cDoubleSizeFrame);
    return &m_cDoubleSizeFrame;
}
