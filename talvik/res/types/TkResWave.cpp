/*
 * Finds the samples of a sound and describes them, then copies or decodes them on request. Demand
 * runs Parse, which picks ParseChunks or ParseCompressed by the first four bytes; both fill the
 * same format, sizes and sample pointer. The pointer leads into the loaded bytes, so CopyWaveData
 * must be called while the resource is demanded. For the compressed form it drives the decoder
 * through DecodeSamples, with ReadCoded feeding it the stored bytes.
 */
#include "res/types/TkResWave.h"

#include <algorithm>
#include <cstring>

#include "WinDebug.h"
#include "base/TkReader.h"
#include "sound/TkAcm.h"

namespace {

// Where the decoder reads the coded samples: never past their end.
struct SCodedSource {
    const BYTE* pData;
    DWORD nSize;
    DWORD nPosition;
};

// Gives a short count near the end and 0 once it is reached: with 10 bytes left, a request for 16
// gets 10 and the next gets 0.
int ReadCoded(void* pUser, void* pBuffer, int nCount) {
    SCodedSource* pSource = static_cast<SCodedSource*>(pUser);
    if (nCount <= 0 || pSource->nPosition >= pSource->nSize) return 0;
    DWORD nCopy = std::min<DWORD>(static_cast<DWORD>(nCount), pSource->nSize - pSource->nPosition);
    memcpy(pBuffer, pSource->pData + pSource->nPosition, nCopy);
    pSource->nPosition += nCopy;
    return static_cast<int>(nCopy);
}

}  // namespace

CResWave::CResWave()
    : m_bCompressed(FALSE),
      m_nDecodedSize(0),
      m_nStoredSize(0),
      m_pSamples(nullptr),
      m_cFormat(),
      m_bHasFormat(FALSE) {}

CResWave::~CResWave() {}

BYTE* CResWave::Demand() {
    BYTE* pData = CRes::Demand();
    if (pData == nullptr) return nullptr;
    CSingleLock lock(&m_critSect, TRUE);
    // An earlier parse is reused only while the demand count is at least 2; otherwise the bytes
    // are parsed afresh.
    if (m_pSamples != nullptr && m_bParsed && GetDemands() >= 2) return pData;
    m_bParsed = Parse(pData);
    return m_bParsed ? pData : nullptr;
}

int CResWave::Release() {
    return ReleaseParsed([this]() { Forget(); });
}

// Leaves m_bParsed and m_bCompressed alone; Parse sets m_bParsed itself after calling this.
void CResWave::Forget() {
    m_nDecodedSize = 0;
    m_nStoredSize = 0;
    m_pSamples = nullptr;
    m_cFormat = WAVEFORMATEX();
    m_bHasFormat = FALSE;
}

BOOL CResWave::Parse(BYTE* pData) {
    if (pData == nullptr) return m_bParsed;
    // Demand already holds this lock when it calls here, so the lock must admit the same thread
    // twice.
    CSingleLock lock(&m_critSect, TRUE);
    Forget();
    DWORD nSize = GetResSizeActual();
    CReader cReader(pData, nSize);
    // Set before the bytes are judged, so an unknown signature leaves the sound unparsed and the
    // getters answer null and 0.
    m_bParsed = FALSE;
    if (cReader.Matches(0, "WAVC", 4)) {
        m_bCompressed = TRUE;
        m_bParsed = ParseCompressed(pData, nSize);
    } else if (cReader.Matches(0, "RIFF", 4)) {
        m_bCompressed = FALSE;
        m_bParsed = ParseChunks(pData, nSize);
    }
    return m_bParsed;
}

// Walks the chunks until both a format and samples are found, in either order; the first of each
// kind counts and other chunks are skipped.
BOOL CResWave::ParseChunks(const BYTE* pData, DWORD nSize) {
    CReader cReader(pData, nSize);
    DWORD nRiffSize = 0;
    if (!cReader.DwordAt(4, nRiffSize) || !cReader.Matches(8, "WAVE", 4)) return FALSE;
    // The walk ends at the RIFF size or the real end, whichever comes first.
    ULONGLONG nEnd = std::min<ULONGLONG>(8ull + nRiffSize, nSize);
    // The first chunk follows "RIFF", the size and "WAVE", 12 bytes in. The position is 64-bit so
    // that adding a huge chunk size cannot wrap it back to an earlier chunk.
    ULONGLONG nChunk = 12;
    while (nChunk < nEnd) {
        DWORD nChunkSize = 0;
        if (!cReader.DwordAt(static_cast<DWORD>(nChunk) + 4, nChunkSize) || nChunk + 8 > nSize) break;
        DWORD nBody = static_cast<DWORD>(nChunk) + 8;
        if (!cReader.HasRoom(nBody, nChunkSize)) {
            PlatformLogOnce("%s: a chunk of %u bytes at offset %u lies past the end of %u bytes; refused",
                            static_cast<LPCSTR>(Describe()), nChunkSize, static_cast<DWORD>(nChunk), nSize);
            return FALSE;
        }
        if (cReader.Matches(static_cast<DWORD>(nChunk), "fmt ", 4) && !m_bHasFormat) {
            if (nChunkSize < CRESWAVE_MIN_FORMAT) {
                PlatformLogOnce("%s: a format chunk of %u bytes is too short; refused", static_cast<LPCSTR>(Describe()),
                                nChunkSize);
                return FALSE;
            }
            // A 14-byte chunk ends before wBitsPerSample, which then keeps the zero set by Forget;
            // a longer chunk is cut to the size of the record.
            memcpy(&m_cFormat, pData + nBody, std::min<DWORD>(nChunkSize, sizeof(WAVEFORMATEX)));
            m_bHasFormat = TRUE;
            if (m_pSamples != nullptr) return TRUE;
        } else if (cReader.Matches(static_cast<DWORD>(nChunk), "data", 4) && m_pSamples == nullptr) {
            if (nChunkSize > CRESWAVE_MAX_DECODED) return FALSE;
            m_pSamples = pData + nBody;
            // Plain samples are copied as they stand, so the decoded and stored sizes are equal.
            m_nDecodedSize = nChunkSize;
            m_nStoredSize = nChunkSize;
            if (m_bHasFormat) return TRUE;
        }
        // Chunks are padded to an even length: a body at 20 with 5 bytes puts the next chunk at
        // 26, one with 4 bytes at 24.
        nChunk = nBody + ((static_cast<ULONGLONG>(nChunkSize) + 1) & ~1ull);
    }
    // At most one of the two chunks was found, so the half-filled result is dropped.
    Forget();
    return FALSE;
}

// The fields are read into locals and the members set only after the last check, so a refusal
// leaves the cleared state.
BOOL CResWave::ParseCompressed(const BYTE* pData, DWORD nSize) {
    CReader cReader(pData, nSize);
    if (!cReader.Matches(4, "V1.0", 4)) return FALSE;
    if (!cReader.HasRoom(0, CRESWAVE_COMPRESSED_HEADER)) {
        PlatformLogOnce("%s: %u bytes are shorter than the 28-byte header; refused", static_cast<LPCSTR>(Describe()),
                        nSize);
        return FALSE;
    }
    DWORD nDecoded = 0;
    DWORD nCoded = 0;
    DWORD nOffset = 0;
    WORD nChannels = 0;
    WORD nBits = 0;
    WORD nRate = 0;
    cReader.DwordAt(8, nDecoded);
    cReader.DwordAt(12, nCoded);
    cReader.DwordAt(16, nOffset);
    cReader.WordAt(20, nChannels);
    cReader.WordAt(22, nBits);
    cReader.WordAt(24, nRate);
    if (!cReader.HasRoom(nOffset, nCoded)) {
        PlatformLogOnce("%s: %u coded bytes at offset %u lie past the end of %u bytes; refused",
                        static_cast<LPCSTR>(Describe()), nCoded, nOffset, nSize);
        return FALSE;
    }
    if (nDecoded > CRESWAVE_MAX_DECODED) {
        PlatformLogOnce("%s: %u decoded bytes are more than a sound may hold; refused", static_cast<LPCSTR>(Describe()),
                        nDecoded);
        return FALSE;
    }
    m_cFormat.wFormatTag = WAVE_FORMAT_PCM;
    m_cFormat.nChannels = nChannels;
    m_cFormat.nSamplesPerSec = nRate;
    // Two channels of 16 bits give a block of 4 bytes; at 22050 samples per second that is 88200
    // bytes per second.
    m_cFormat.nBlockAlign = static_cast<WORD>(static_cast<DWORD>(nChannels) * nBits / 8);
    m_cFormat.nAvgBytesPerSec = static_cast<DWORD>(nRate) * m_cFormat.nBlockAlign;
    m_cFormat.wBitsPerSample = nBits;
    m_cFormat.cbSize = 0;
    m_bHasFormat = TRUE;
    m_pSamples = pData + nOffset;
    m_nStoredSize = nCoded;
    m_nDecodedSize = nDecoded;
    return TRUE;
}

BOOL CResWave::CopyWaveData(BYTE* pDest) {
    if (!m_bParsed || m_pSamples == nullptr || pDest == nullptr) return FALSE;
    if (!m_bCompressed) {
        memcpy(pDest, m_pSamples, m_nDecodedSize);
        return TRUE;
    }
    // A fresh source at position 0 makes each call decode from the start. It lives on the stack,
    // so the decoder has to be closed before this method returns.
    SCodedSource cSource = {m_pSamples, m_nStoredSize, 0};
    int nChannels = 0;
    int nRate = 0;
    int nSamples = 0;
    AcmDecoder* pDecoder = acmOpen(&ReadCoded, &cSource, &nChannels, &nRate, &nSamples);
    if (pDecoder == nullptr) return FALSE;
    // The count is not used: a stream that ends early still answers TRUE, its remainder zeroed.
    // The channels and rate reported by the decoder are not used either; the header's values
    // stand.
    DecodeSamples(pDecoder, &acmRead, pDest, m_nDecodedSize);
    acmClose(pDecoder);
    return TRUE;
}

DWORD CResWave::DecodeSamples(AcmDecoder* pDecoder, DECODEPROC pfnRead, BYTE* pDest, DWORD nSize) {
    DWORD nDone = 0;
    while (nDone < nSize) {
        // Whole samples only, and never more than the destination holds.
        DWORD nAsk = std::min<DWORD>(nSize - nDone, 0x7FFFFFFEu) & ~1u;
        // An odd last byte rounds down to nothing: for 5 bytes the loop asks for 4, then stops
        // here, and the fifth is zeroed below.
        if (nAsk == 0) break;
        int nGot = pfnRead(pDecoder, pDest + nDone, static_cast<int>(nAsk));
        if (nGot <= 0) break;
        // Clamped so that a reader reporting more than it was asked for cannot push nDone past
        // nSize.
        nDone += std::min<DWORD>(static_cast<DWORD>(nGot), nAsk);
    }
    // A stream that ends early leaves silence, not whatever the buffer held.
    if (nDone < nSize) memset(pDest + nDone, 0, nSize - nDone);
    return nDone;
}
