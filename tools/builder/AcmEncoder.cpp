#include "AcmEncoder.h"

#include <algorithm>
#include <cmath>

namespace {

const int SIGNATURE = 0x032897;
const int VERSION = 1;
const int MAX_LEVELS = 10;
const int MAX_ROWS = 4095;
// The decoder refuses larger blocks.
const size_t MAX_BLOCK_VALUES = 1u << 20;
// Zero rows past the end of the stream, so the backward half of the analysis
// starts from silence well after the last coded value.
const int MARGIN_ROWS = 64;

// The kinds that code small values, with the range they reach.
struct SSmallKind {
    int nKind;
    int nReach;
};
const SSmallKind SMALL_KINDS[] = {{17, 1}, {18, 1}, {19, 1}, {20, 2}, {21, 2}, {22, 2},
                                  {23, 3}, {24, 3}, {26, 4}, {27, 4}, {29, 5}};

// Indices of the values of the two- and three-bit choices (the decoder's
// tables read backwards).
int PairTwoIndex(int32_t n) { return n == -2 ? 0 : n == -1 ? 1 : n == 1 ? 2 : 3; }
int PairThreeIndex(int32_t n) { return n == -3 ? 0 : n == -2 ? 1 : n == 2 ? 2 : 3; }
int EightIndex(int32_t n) { return n < 0 ? n + 4 : n + 3; }

// Whether a kind codes a zero row alone ("0") or a pair of zero rows ("0")
// and a lone zero row ("10").
bool CodesZeroPairs(int nKind) { return nKind == 17 || nKind == 20 || nKind == 23 || nKind == 26; }

// The bits of one non-zero value of a run-length kind, and their count.
int NonZeroCode(int nKind, int32_t n, uint32_t& nCode) {
    const uint32_t nPositive = n > 0 ? 1u : 0u;
    switch (nKind) {
        case 17:
            nCode = 3u | (nPositive << 2);
            return 3;
        case 18:
            nCode = 1u | (nPositive << 1);
            return 2;
        case 20:
            nCode = 3u | (static_cast<uint32_t>(PairTwoIndex(n)) << 2);
            return 4;
        case 21:
            nCode = 1u | (static_cast<uint32_t>(PairTwoIndex(n)) << 1);
            return 3;
        case 23:
            if (n == 1 || n == -1) {
                nCode = 3u | (nPositive << 3);
                return 4;
            }
            nCode = 7u | (static_cast<uint32_t>(PairThreeIndex(n)) << 3);
            return 5;
        case 24:
            if (n == 1 || n == -1) {
                nCode = 1u | (nPositive << 2);
                return 3;
            }
            nCode = 3u | (static_cast<uint32_t>(PairThreeIndex(n)) << 2);
            return 4;
        case 26:
            nCode = 3u | (static_cast<uint32_t>(EightIndex(n)) << 2);
            return 5;
        default:
            nCode = 1u | (static_cast<uint32_t>(EightIndex(n)) << 1);
            return 4;  // 27
    }
}

// Walks a column as a run-length kind codes it; pfnPut gets each code.
template <class PUT>
void WalkRunLength(int nKind, const int32_t* p, int nCount, PUT pfnPut) {
    const bool bPairs = CodesZeroPairs(nKind);
    for (int r = 0; r < nCount;) {
        if (p[r] == 0) {
            if (!bPairs || r + 1 == nCount || p[r + 1] == 0) {
                pfnPut(0u, 1);
                r += bPairs ? 2 : 1;
            } else {
                pfnPut(1u, 2);
                r++;
            }
            continue;
        }
        uint32_t nCode = 0;
        int nBits = NonZeroCode(nKind, p[r], nCode);
        pfnPut(nCode, nBits);
        r++;
    }
}

// The packed kinds: digits per code, code bits, base and offset.
struct SPacked {
    int nDigits;
    int nBits;
    int nBase;
    int nOffset;
};
SPacked Packed(int nKind) {
    if (nKind == 19) return {3, 5, 3, 1};
    if (nKind == 22) return {3, 7, 5, 2};
    return {2, 7, 11, 5};  // 29
}

bool IsPacked(int nKind) { return nKind == 19 || nKind == 22 || nKind == 29; }

size_t ColumnBits(int nKind, const int32_t* p, int nCount) {
    if (nKind == 0) return 0;
    if (nKind <= 16) return static_cast<size_t>(nKind) * static_cast<size_t>(nCount);
    if (IsPacked(nKind)) {
        SPacked c = Packed(nKind);
        return static_cast<size_t>((nCount + c.nDigits - 1) / c.nDigits) * static_cast<size_t>(c.nBits);
    }
    size_t nBits = 0;
    WalkRunLength(nKind, p, nCount, [&nBits](uint32_t, int n) { nBits += static_cast<size_t>(n); });
    return nBits;
}

// The two-band analysis of one sequence (even values e, odd values o) into
// the low and high bands the decoder's pair step puts back together:
//   low  = ((1 + z^-1) E + 2 z^-1 O) / (1 + 6 z^-1 + z^-2)
//   high = (2 E - (1 + z^-1) O) / (1 + 6 z^-1 + z^-2)
// The division is by (1 + a z^-1)(1 + b z^-1), a = 3 - 2 sqrt 2 and b = 1 / a:
// forwards for a, backwards for b.
void Divide(std::vector<double>& v) {
    const double a = 3.0 - 2.0 * std::sqrt(2.0);
    for (size_t m = 1; m < v.size(); m++) v[m] -= a * v[m - 1];
    // u[m - 1] = a (w[m] - u[m]), from silence after the end.
    double u = 0.0;
    for (size_t m = v.size(); m-- > 0;) {
        double w = v[m];
        v[m] = u;
        u = a * (w - u);
    }
}

void Analyze(const std::vector<double>& s, std::vector<double>& aLow, std::vector<double>& aHigh) {
    const size_t n = s.size() / 2;
    aLow.assign(n, 0.0);
    aHigh.assign(n, 0.0);
    double ePrevious = 0.0;
    double oPrevious = 0.0;
    for (size_t m = 0; m < n; m++) {
        double e = s[2 * m];
        double o = s[2 * m + 1];
        aLow[m] = e + ePrevious + 2.0 * oPrevious;
        aHigh[m] = 2.0 * e - o - oPrevious;
        ePrevious = e;
        oPrevious = o;
    }
    Divide(aLow);
    Divide(aHigh);
}

}  // namespace

void CAcmBitWriter::Put(uint32_t nValue, int nBits) {
    for (int i = 0; i < nBits; i++) {
        size_t nBit = m_nBitCount % 8;
        if (nBit == 0) m_aBytes.push_back(0);
        if ((nValue >> i) & 1u) m_aBytes.back() = static_cast<uint8_t>(m_aBytes.back() | (1u << nBit));
        m_nBitCount++;
    }
}

void CAcmEncoder::PutHeader(CAcmBitWriter& cBits, uint32_t nSamples, uint16_t nChannels, uint32_t nRate, int nLevels,
                            int nRows) {
    cBits.Put(SIGNATURE, 24);
    cBits.Put(VERSION, 8);
    cBits.Put(nSamples & 0xFFFFu, 16);
    cBits.Put(nSamples >> 16, 16);
    cBits.Put(nChannels, 16);
    cBits.Put(nRate & 0xFFFFu, 16);
    cBits.Put(static_cast<uint32_t>(nLevels), 4);
    cBits.Put(static_cast<uint32_t>(nRows), 12);
}

int CAcmEncoder::ChooseKind(const int32_t* p, int nCount, size_t* pBits) {
    int32_t nLow = 0;
    int32_t nHigh = 0;
    for (int r = 0; r < nCount; r++) {
        nLow = std::min(nLow, p[r]);
        nHigh = std::max(nHigh, p[r]);
    }
    int nBest = 0;
    size_t nBestBits = 0;
    if (nLow != 0 || nHigh != 0) {
        // The smallest plain kind that holds the range, then any run-length
        // or packed kind that holds it and costs less.
        nBest = 3;
        while (nLow < -(1 << (nBest - 1)) || nHigh > (1 << (nBest - 1)) - 1) nBest++;
        nBestBits = ColumnBits(nBest, p, nCount);
        for (const SSmallKind& k : SMALL_KINDS) {
            if (nLow < -k.nReach || nHigh > k.nReach) continue;
            size_t nBits = ColumnBits(k.nKind, p, nCount);
            if (nBits < nBestBits) {
                nBest = k.nKind;
                nBestBits = nBits;
            }
        }
    }
    if (pBits != nullptr) *pBits = nBestBits;
    return nBest;
}

void CAcmEncoder::PutColumn(CAcmBitWriter& cBits, int nKind, const int32_t* p, int nCount) {
    if (nKind == 0) return;
    if (nKind <= 16) {
        for (int r = 0; r < nCount; r++) cBits.Put(static_cast<uint32_t>(p[r] + (1 << (nKind - 1))), nKind);
        return;
    }
    if (IsPacked(nKind)) {
        SPacked c = Packed(nKind);
        for (int r = 0; r < nCount; r += c.nDigits) {
            uint32_t nCode = 0;
            uint32_t nScale = 1;
            for (int i = 0; i < c.nDigits; i++) {
                // A missing last value is coded as zero; the decoder stops
                // before it.
                int32_t n = r + i < nCount ? p[r + i] : 0;
                nCode += static_cast<uint32_t>(n + c.nOffset) * nScale;
                nScale *= static_cast<uint32_t>(c.nBase);
            }
            cBits.Put(nCode, c.nBits);
        }
        return;
    }
    WalkRunLength(nKind, p, nCount, [&cBits](uint32_t nCode, int nBits) { cBits.Put(nCode, nBits); });
}

std::vector<uint8_t> CAcmEncoder::Encode(const std::vector<int16_t>& aSamples, uint16_t nChannels, uint32_t nRate,
                                         const SAcmOptions& cOptions) {
    const int nLevels = cOptions.nLevels;
    const int nRows = cOptions.nRows;
    const int nStep = cOptions.nStep;
    if (nLevels < 0 || nLevels > MAX_LEVELS || nRows < 1 || nRows > MAX_ROWS || nStep < 1 || nStep > 32767) {
        return std::vector<uint8_t>();
    }
    const size_t nColumns = size_t{1} << nLevels;
    const size_t nBlockValues = nColumns * static_cast<size_t>(nRows);
    if (nBlockValues > MAX_BLOCK_VALUES) return std::vector<uint8_t>();
    const size_t nSamples = aSamples.size();
    const size_t nBlocks = (nSamples + nBlockValues - 1) / nBlockValues;

    CAcmBitWriter cBits;
    PutHeader(cBits, static_cast<uint32_t>(nSamples), nChannels, nRate, nLevels, nRows);
    if (nBlocks == 0) return cBits.Bytes();

    // The decoder shifts its result right by the levels (after adding half
    // of that, so it rounds): the analysis starts from the samples scaled up.
    const size_t nMarginBlocks = (MARGIN_ROWS + static_cast<size_t>(nRows) - 1) / static_cast<size_t>(nRows);
    std::vector<std::vector<double>> aBands(1);
    aBands[0].assign((nBlocks + nMarginBlocks) * nBlockValues, 0.0);
    for (size_t i = 0; i < nSamples; i++)
        aBands[0][i] = static_cast<double>(aSamples[i]) * static_cast<double>(nColumns);
    // The decoder's level k joins its columns j and j + C / 2^k into column
    // j of the next level; the analysis splits them again, last level first.
    for (int nLevel = nLevels; nLevel >= 1; nLevel--) {
        const size_t nJoined = nColumns >> nLevel;
        std::vector<std::vector<double>> aSplit(2 * nJoined);
        for (size_t j = 0; j < nJoined; j++) Analyze(aBands[j], aSplit[j], aSplit[j + nJoined]);
        aBands.swap(aSplit);
    }

    const int32_t nLowest = -32768 / nStep;
    const int32_t nHighest = 32767 / nStep;
    std::vector<int32_t> aBlock(nBlockValues);
    for (size_t b = 0; b < nBlocks; b++) {
        int32_t nLow = 0;
        int32_t nHigh = 0;
        for (size_t c = 0; c < nColumns; c++) {
            for (int r = 0; r < nRows; r++) {
                double v = aBands[c][b * static_cast<size_t>(nRows) + static_cast<size_t>(r)] / nStep;
                int32_t q = static_cast<int32_t>(std::lround(std::clamp(v, -40000.0, 40000.0)));
                q = std::clamp(q, nLowest, nHighest);
                aBlock[c * static_cast<size_t>(nRows) + static_cast<size_t>(r)] = q;
                nLow = std::min(nLow, q);
                nHigh = std::max(nHigh, q);
            }
        }
        // The amplitude table reaches -2^P .. 2^P - 1.
        int nExponent = 0;
        while (nExponent < 15 && ((1 << nExponent) - 1 < nHigh || (1 << nExponent) < -nLow)) nExponent++;
        cBits.Put(static_cast<uint32_t>(nExponent), 4);
        cBits.Put(static_cast<uint32_t>(nStep) & 0xFFFFu, 16);
        for (size_t c = 0; c < nColumns; c++) {
            const int32_t* p = &aBlock[c * static_cast<size_t>(nRows)];
            int nKind = ChooseKind(p, nRows);
            cBits.Put(static_cast<uint32_t>(nKind), 5);
            PutColumn(cBits, nKind, p, nRows);
        }
    }
    return cBits.Bytes();
}
