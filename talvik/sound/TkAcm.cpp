#include "sound/TkAcm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "WinDebug.h"
#include "base/TkReader.h"

namespace {

// The amplitude table covers every index a filler can form: -32768..32767.
const int AMP_ENTRIES = 65536;
const int AMP_ZERO = 32768;

// The digits of the packed kinds' codes, a field per digit: 2 bits each for
// kind 19 (three base-3 digits), 3 bits for kind 22 (three base-5 digits),
// 4 bits for kind 29 (two base-11 digits). Codes past the last whole one
// read 0, so they give the lowest value every time.
struct SPackedCodes {
    uint16_t aBase3[32];
    uint16_t aBase5[128];
    uint16_t aBase11[128];
};

constexpr SPackedCodes MakePackedCodes() {
    SPackedCodes c = {};
    for (int i = 0; i < 27; i++) c.aBase3[i] = static_cast<uint16_t>((i % 3) | ((i / 3 % 3) << 2) | ((i / 9) << 4));
    for (int i = 0; i < 125; i++) c.aBase5[i] = static_cast<uint16_t>((i % 5) | ((i / 5 % 5) << 3) | ((i / 25) << 6));
    for (int i = 0; i < 121; i++) c.aBase11[i] = static_cast<uint16_t>((i % 11) | ((i / 11) << 4));
    return c;
}

constexpr SPackedCodes PACKED = MakePackedCodes();

// Values of the two- and three-bit choices of kinds 20, 21, 23, 24, 26, 27.
const int PAIR_TWO[4] = {-2, -1, 1, 2};
const int PAIR_THREE[4] = {-3, -2, 2, 3};
const int EIGHT_FOUR[8] = {-4, -3, -2, -1, 1, 2, 3, 4};

// Arithmetic of the transform: 32 bits that wrap.
inline int32_t Wrap(uint32_t n) { return static_cast<int32_t>(n); }
inline uint32_t U(int32_t n) { return static_cast<uint32_t>(n); }

}  // namespace

struct AcmDecoder {
    ACMREADPROC m_pfnRead;
    void* m_pUser;
    BYTE m_aInput[ACM_INPUT_SIZE];
    // The input bytes still to be read.
    CReader m_cInput;
    uint32_t m_nBits;
    int m_nBitCount;

    int m_nLevels;
    int m_nColumns;
    int m_nRows;
    int m_nBlockValues;
    // The transform's state: level 1 keeps 16-bit pairs (C/2 pairs), the
    // later levels 32-bit pairs (C - 2 words in all).
    int16_t* m_pState16;
    int32_t* m_pState32;
    int32_t* m_pBlock;
    int m_nSliceRows;

    int m_nChannels;
    int m_nSampleRate;
    DWORD m_nSamplesLeft;
    int m_nOutputPos;
    int m_nBlockLeft;

    // Each decoder has its own amplitude table, so decoding on two threads
    // never shares one; m_pAmp points at entry 0 of it. Entries outside the
    // current block's range are kept at zero.
    int16_t* m_pAmpTable;
    int16_t* m_pAmp;
    int m_nAmpBuilt;
    int m_nAmpStep;
    BOOL m_bFailed;
};

namespace {

void Refill(AcmDecoder* d) {
    int n = d->m_pfnRead(d->m_pUser, d->m_aInput, ACM_INPUT_SIZE);
    // Past the end of the input the stream reads as zero bits.
    if (n <= 0) {
        memset(d->m_aInput, 0, ACM_INPUT_SIZE);
        n = ACM_INPUT_SIZE;
    }
    d->m_cInput = CReader(d->m_aInput, static_cast<DWORD>(std::min(n, ACM_INPUT_SIZE)));
}

inline BYTE NextByte(AcmDecoder* d) {
    BYTE b = 0;
    if (!d->m_cInput.ReadByte(b)) {
        Refill(d);
        d->m_cInput.ReadByte(b);
    }
    return b;
}

// k is 1..24.
inline uint32_t Peek(AcmDecoder* d, int k) {
    while (d->m_nBitCount < k) {
        d->m_nBits |= static_cast<uint32_t>(NextByte(d)) << d->m_nBitCount;
        d->m_nBitCount += 8;
    }
    return d->m_nBits & ((1u << k) - 1u);
}

inline void Skip(AcmDecoder* d, int k) {
    d->m_nBits >>= k;
    d->m_nBitCount -= k;
}

inline uint32_t ReadBits(AcmDecoder* d, int k) {
    uint32_t n = Peek(d, k);
    Skip(d, k);
    return n;
}

// ---- Fillers: each writes the rows of one column, stride C ----

typedef BOOL (*FILLPROC)(AcmDecoder* d, int nColumn);

BOOL FillInvalid(AcmDecoder*, int) { return FALSE; }

BOOL FillZero(AcmDecoder* d, int nColumn) {
    int32_t* p = d->m_pBlock + nColumn;
    for (int r = 0; r < d->m_nRows; r++, p += d->m_nColumns) *p = 0;
    return TRUE;
}

template <int K>
BOOL FillLinear(AcmDecoder* d, int nColumn) {
    const int16_t* amp = d->m_pAmp;
    int32_t* p = d->m_pBlock + nColumn;
    for (int r = 0; r < d->m_nRows; r++, p += d->m_nColumns) {
        *p = amp[static_cast<int>(ReadBits(d, K)) - (1 << (K - 1))];
    }
    return TRUE;
}

// The run-length kinds write one or two rows a code; Put and Zeros keep the
// row count and stop at the column's end.
struct SColumn {
    int32_t* p;
    int nStride;
    int nLeft;
    void Put(int32_t n) {
        *p = n;
        p += nStride;
        nLeft--;
    }
    void Zeros(int nCount) {
        Put(0);
        if (nCount == 2 && nLeft > 0) Put(0);
    }
};

inline SColumn Column(AcmDecoder* d, int nColumn) { return SColumn{d->m_pBlock + nColumn, d->m_nColumns, d->m_nRows}; }

// The run kinds read prefix codes, lowest bit first: a 0 is a pair of zero
// rows (where the kind has pairs) and the next 0 a single zero row; then, in
// kinds 23 and 24, a 0 and a sign bit give amp[-1] or amp[1]; what is left
// is an index of VALUEBITS into the kind's values.
const int ONES[2] = {-1, 1};

template <bool ZEROPAIRS, bool SIGNED_ONES, int VALUEBITS>
BOOL FillRuns(AcmDecoder* d, int nColumn, const int* pValues) {
    const int16_t* amp = d->m_pAmp;
    constexpr int WIDTH = (ZEROPAIRS ? 2 : 1) + (SIGNED_ONES ? 1 : 0) + VALUEBITS;
    for (SColumn c = Column(d, nColumn); c.nLeft > 0;) {
        const uint32_t v = Peek(d, WIDTH);
        int nAt = 0;
        if (ZEROPAIRS) {
            if ((v & 1) == 0) {
                Skip(d, 1);
                c.Zeros(2);
                continue;
            }
            nAt = 1;
        }
        if (((v >> nAt) & 1) == 0) {
            Skip(d, nAt + 1);
            c.Zeros(1);
            continue;
        }
        nAt++;
        if (SIGNED_ONES) {
            if (((v >> nAt) & 1) == 0) {
                Skip(d, nAt + 2);
                c.Put(amp[ONES[(v >> (nAt + 1)) & 1]]);
                continue;
            }
            nAt++;
        }
        Skip(d, nAt + VALUEBITS);
        c.Put(amp[pValues[(v >> nAt) & ((1u << VALUEBITS) - 1)]]);
    }
    return TRUE;
}

BOOL Fill17(AcmDecoder* d, int nColumn) { return FillRuns<true, false, 1>(d, nColumn, ONES); }
BOOL Fill18(AcmDecoder* d, int nColumn) { return FillRuns<false, false, 1>(d, nColumn, ONES); }
BOOL Fill20(AcmDecoder* d, int nColumn) { return FillRuns<true, false, 2>(d, nColumn, PAIR_TWO); }
BOOL Fill21(AcmDecoder* d, int nColumn) { return FillRuns<false, false, 2>(d, nColumn, PAIR_TWO); }
BOOL Fill23(AcmDecoder* d, int nColumn) { return FillRuns<true, true, 2>(d, nColumn, PAIR_THREE); }
BOOL Fill24(AcmDecoder* d, int nColumn) { return FillRuns<false, true, 2>(d, nColumn, PAIR_THREE); }
BOOL Fill26(AcmDecoder* d, int nColumn) { return FillRuns<true, false, 3>(d, nColumn, EIGHT_FOUR); }
BOOL Fill27(AcmDecoder* d, int nColumn) { return FillRuns<false, false, 3>(d, nColumn, EIGHT_FOUR); }

// Kinds 19, 22 and 29: codes of nBits that give nDigits rows each.
template <int BITS, int DIGITS, int FIELD, int OFFSET>
BOOL FillPacked(AcmDecoder* d, int nColumn, const uint16_t* pCodes) {
    const int16_t* amp = d->m_pAmp;
    for (SColumn c = Column(d, nColumn); c.nLeft > 0;) {
        uint32_t nDigits = pCodes[ReadBits(d, BITS)];
        for (int i = 0; i < DIGITS && c.nLeft > 0; i++, nDigits >>= FIELD) {
            c.Put(amp[static_cast<int>(nDigits & ((1u << FIELD) - 1)) - OFFSET]);
        }
    }
    return TRUE;
}

BOOL Fill19(AcmDecoder* d, int nColumn) { return FillPacked<5, 3, 2, 1>(d, nColumn, PACKED.aBase3); }
BOOL Fill22(AcmDecoder* d, int nColumn) { return FillPacked<7, 3, 3, 2>(d, nColumn, PACKED.aBase5); }
BOOL Fill29(AcmDecoder* d, int nColumn) { return FillPacked<7, 2, 4, 5>(d, nColumn, PACKED.aBase11); }

const FILLPROC FILLERS[32] = {
    FillZero,       FillInvalid,    FillInvalid,    FillLinear<3>,  FillLinear<4>,  FillLinear<5>,  FillLinear<6>,
    FillLinear<7>,  FillLinear<8>,  FillLinear<9>,  FillLinear<10>, FillLinear<11>, FillLinear<12>, FillLinear<13>,
    FillLinear<14>, FillLinear<15>, FillLinear<16>, Fill17,         Fill18,         Fill19,         Fill20,
    Fill21,         Fill22,         Fill23,         Fill24,         FillInvalid,    Fill26,         Fill27,
    FillInvalid,    Fill29,         FillInvalid,    FillInvalid,
};

// amp[i] = i x V for i in -2^P .. 2^P - 1, each kept to 16 bits; what a
// larger range of an earlier block left goes back to zero.
void BuildAmplitudes(AcmDecoder* d, int nExponent, int nStep) {
    const int n = 1 << nExponent;
    // Blocks mostly repeat the last block's table; building one costs more
    // than decoding a small block.
    if (n == d->m_nAmpBuilt && nStep == d->m_nAmpStep) return;
    int16_t* amp = d->m_pAmp;
    for (int i = 0; i < n; i++) {
        amp[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(i * nStep) & 0xFFFFu));
        amp[-i - 1] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(-(i + 1) * nStep) & 0xFFFFu));
    }
    if (d->m_nAmpBuilt > n) {
        std::fill(amp + n, amp + d->m_nAmpBuilt, static_cast<int16_t>(0));
        std::fill(amp - d->m_nAmpBuilt, amp - n, static_cast<int16_t>(0));
    }
    d->m_nAmpBuilt = n;
    d->m_nAmpStep = nStep;
}

// One pair step down every column of a view: rows of nColumns values, each
// pair of rows (a above b) becoming r0 + 2 r1 + a and 2 a - r1 - b, with the
// column's state then holding a and b as they were.
template <class STATE>
void PairSteps(int32_t* pSlice, int nRows, int nColumns, STATE* pState) {
    for (int i = 0; i < nRows; i += 2) {
        int32_t* pa = pSlice + static_cast<ptrdiff_t>(i) * nColumns;
        int32_t* pb = pa + nColumns;
        for (int j = 0; j < nColumns; j++) {
            int32_t r0 = pState[2 * j];
            int32_t r1 = pState[2 * j + 1];
            int32_t a = pa[j];
            int32_t b = pb[j];
            pa[j] = Wrap(U(r0) + 2u * U(r1) + U(a));
            pb[j] = Wrap(2u * U(a) - U(r1) - U(b));
            pState[2 * j] = static_cast<STATE>(a);
            pState[2 * j + 1] = static_cast<STATE>(b);
        }
    }
}

void InverseTransform(AcmDecoder* d) {
    const int nLevels = d->m_nLevels;
    if (nLevels == 0) return;
    const int nColumns = d->m_nColumns;
    int32_t* pSlice = d->m_pBlock;
    for (int nRowsLeft = d->m_nRows; nRowsLeft > 0;) {
        const int h = std::min(nRowsLeft, d->m_nSliceRows);
        int nViewRows = 2 * h;
        int nViewColumns = nColumns / 2;
        PairSteps(pSlice, nViewRows, nViewColumns, d->m_pState16);
        for (int i = 0; i < nViewRows; i++) {
            int32_t& n = pSlice[static_cast<ptrdiff_t>(i) * nViewColumns];
            n = Wrap(U(n) + 1u);
        }
        int32_t* pState = d->m_pState32;
        for (int nLevel = 2; nLevel <= nLevels; nLevel++) {
            nViewRows *= 2;
            nViewColumns /= 2;
            PairSteps(pSlice, nViewRows, nViewColumns, pState);
            pState += 2 * nViewColumns;
        }
        pSlice += static_cast<ptrdiff_t>(h) * nColumns;
        nRowsLeft -= h;
    }
}

BOOL DecodeBlock(AcmDecoder* d) {
    int nExponent = static_cast<int>(ReadBits(d, 4));
    int nStep = static_cast<int16_t>(static_cast<uint16_t>(ReadBits(d, 16)));
    BuildAmplitudes(d, nExponent, nStep);
    for (int c = 0; c < d->m_nColumns; c++) {
        if (!FILLERS[ReadBits(d, 5)](d, c)) return FALSE;
    }
    InverseTransform(d);
    DWORD nValues = static_cast<DWORD>(d->m_nBlockValues);
    d->m_nBlockLeft = static_cast<int>(std::min(nValues, d->m_nSamplesLeft));
    d->m_nSamplesLeft -= static_cast<DWORD>(d->m_nBlockLeft);
    d->m_nOutputPos = 0;
    return TRUE;
}

// A refused header: what was wrong goes to the caller's text when it asks
// for it, else to the log.
void Refuse(std::string* pRefusal, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
void Refuse(std::string* pRefusal, const char* pszFormat, ...) {
    char szText[256];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (pRefusal != nullptr) {
        *pRefusal = szText;
    } else {
        PlatformLog("Compressed audio: %s; refused", szText);
    }
}

void Free(AcmDecoder* d) {
    free(d->m_pState16);
    free(d->m_pState32);
    free(d->m_pBlock);
    free(d->m_pAmpTable);
    delete d;
}

}  // namespace

AcmDecoder* acmOpen(ACMREADPROC pfnRead, void* pUser, int* pChannels, int* pSampleRate, int* pSamples,
                    std::string* pRefusal) {
    if (pChannels != nullptr) *pChannels = 0;
    if (pSampleRate != nullptr) *pSampleRate = 0;
    if (pSamples != nullptr) *pSamples = 0;
    if (pRefusal != nullptr) pRefusal->clear();
    if (pfnRead == nullptr) return nullptr;
    // Value-initialised: every field starts at zero.
    AcmDecoder* d = new (std::nothrow) AcmDecoder();
    if (d == nullptr) return nullptr;
    d->m_pfnRead = pfnRead;
    d->m_pUser = pUser;

    if (ReadBits(d, 24) != ACM_SIGNATURE || ReadBits(d, 8) != ACM_VERSION) {
        Refuse(pRefusal, "not a stream of the known signature and version");
        Free(d);
        return nullptr;
    }
    DWORD nSamples = ReadBits(d, 16);
    nSamples |= ReadBits(d, 16) << 16;
    d->m_nChannels = static_cast<int>(ReadBits(d, 16));
    d->m_nSampleRate = static_cast<int>(ReadBits(d, 16));
    d->m_nLevels = static_cast<int>(ReadBits(d, 4));
    d->m_nRows = static_cast<int>(ReadBits(d, 12));
    d->m_nColumns = 1 << d->m_nLevels;
    // A count past what can be answered would decode for hours; no channels
    // or no rate cannot be played.
    if (nSamples > 0x7FFFFFFFu || d->m_nChannels == 0 || d->m_nSampleRate == 0) {
        Refuse(pRefusal, "a header of %u samples, %d channels at %d Hz", nSamples, d->m_nChannels, d->m_nSampleRate);
        Free(d);
        return nullptr;
    }
    // No stream has empty blocks; one would loop for ever producing nothing.
    if (d->m_nRows == 0) {
        Refuse(pRefusal, "a header with blocks of no rows");
        Free(d);
        return nullptr;
    }
    if (static_cast<long long>(d->m_nColumns) * d->m_nRows > ACM_MAX_BLOCK_VALUES) {
        Refuse(pRefusal, "blocks of %d columns by %d rows are larger than any stream", d->m_nColumns, d->m_nRows);
        Free(d);
        return nullptr;
    }
    d->m_nBlockValues = d->m_nColumns * d->m_nRows;
    d->m_nSliceRows = std::max(1, 2048 / d->m_nColumns - 2);
    d->m_nSamplesLeft = nSamples;
    if (d->m_nLevels > 0) {
        d->m_pState16 = static_cast<int16_t*>(calloc(static_cast<size_t>(d->m_nColumns), sizeof(int16_t)));
        d->m_pState32 = static_cast<int32_t*>(calloc(static_cast<size_t>(d->m_nColumns), sizeof(int32_t)));
    }
    d->m_pBlock = static_cast<int32_t*>(calloc(static_cast<size_t>(d->m_nBlockValues), sizeof(int32_t)));
    d->m_pAmpTable = static_cast<int16_t*>(calloc(AMP_ENTRIES, sizeof(int16_t)));
    if (d->m_pBlock == nullptr || d->m_pAmpTable == nullptr ||
        (d->m_nLevels > 0 && (d->m_pState16 == nullptr || d->m_pState32 == nullptr))) {
        Free(d);
        return nullptr;
    }
    d->m_pAmp = d->m_pAmpTable + AMP_ZERO;
    if (pChannels != nullptr) *pChannels = d->m_nChannels;
    if (pSampleRate != nullptr) *pSampleRate = d->m_nSampleRate;
    if (pSamples != nullptr) *pSamples = static_cast<int>(std::min<DWORD>(nSamples, 0x7FFFFFFFu));
    return d;
}

int acmRead(AcmDecoder* d, void* pBuffer, int nBytes) {
    if (d == nullptr || pBuffer == nullptr || nBytes < 2 || d->m_bFailed) return 0;
    BYTE* pOut = static_cast<BYTE*>(pBuffer);
    const int nWanted = nBytes / 2;
    const int nShift = d->m_nLevels;
    int nDone = 0;
    while (nDone < nWanted) {
        if (d->m_nBlockLeft == 0) {
            if (d->m_nSamplesLeft == 0) break;
            if (!DecodeBlock(d)) {
                d->m_bFailed = TRUE;
                break;
            }
        }
        const int n = std::min(nWanted - nDone, d->m_nBlockLeft);
        const int32_t* pValues = d->m_pBlock + d->m_nOutputPos;
        for (int i = 0; i < n; i++) {
            uint32_t nSample = static_cast<uint32_t>(pValues[i] >> nShift);
            pOut[0] = static_cast<BYTE>(nSample);
            pOut[1] = static_cast<BYTE>(nSample >> 8);
            pOut += 2;
        }
        d->m_nOutputPos += n;
        d->m_nBlockLeft -= n;
        nDone += n;
    }
    return nDone * 2;
}

void acmClose(AcmDecoder* d) {
    if (d != nullptr) Free(d);
}
