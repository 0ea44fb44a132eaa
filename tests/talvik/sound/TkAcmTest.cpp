// The compressed audio decoder: headers it refuses, the filler kinds bit by
// bit, the transform's first values, block and stream ends, invalid kinds,
// input that ends early, decoders side by side, and the builder's encoder
// feeding it within the format's loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AcmEncoder.h"
#include "sound/TkAcm.h"

namespace {

struct SMemory {
    std::vector<uint8_t> aBytes;
    size_t nPosition = 0;
    int nCalls = 0;
};

int ReadMemory(void* pUser, void* pBuffer, int nCount) {
    SMemory* p = static_cast<SMemory*>(pUser);
    p->nCalls++;
    size_t n = std::min(static_cast<size_t>(nCount), p->aBytes.size() - p->nPosition);
    if (n != 0) memcpy(pBuffer, p->aBytes.data() + p->nPosition, n);
    p->nPosition += n;
    return static_cast<int>(n);
}

// Bits in reading order: "101" puts 1, 0, 1. Spaces are for the reader.
void PutBits(CAcmBitWriter& w, const char* szBits) {
    for (const char* p = szBits; *p != 0; p++) {
        if (*p == '0' || *p == '1') w.Put(*p == '1' ? 1u : 0u, 1);
    }
}

void PutBlockStart(CAcmBitWriter& w, int nExponent, int nStep) {
    w.Put(static_cast<uint32_t>(nExponent), 4);
    w.Put(static_cast<uint32_t>(nStep) & 0xFFFFu, 16);
}

// A block of one column: the block's exponent and step, then the column's
// kind and the bits of its values.
void PutColumnBlock(CAcmBitWriter& w, int nExponent, int nStep, int nKind, const char* szBits) {
    PutBlockStart(w, nExponent, nStep);
    w.Put(static_cast<uint32_t>(nKind), 5);
    PutBits(w, szBits);
}

// A decoder of the stream, read from cMemory; null when it is refused. The
// header's sample count is in *pSamples.
AcmDecoder* Open(SMemory& cMemory, const std::vector<uint8_t>& aBytes, int* pSamples = nullptr) {
    cMemory.aBytes = aBytes;
    int nChannels = 0;
    int nRate = 0;
    int nSamples = 0;
    AcmDecoder* pDecoder = acmOpen(&ReadMemory, &cMemory, &nChannels, &nRate, &nSamples);
    if (pSamples != nullptr) *pSamples = nSamples;
    return pDecoder;
}

// Decodes a whole stream; the header's sample count is in *pSamples.
std::vector<int16_t> Decode(const std::vector<uint8_t>& aBytes, int* pSamples = nullptr, int nAskBytes = 1 << 20) {
    SMemory cMemory;
    AcmDecoder* pDecoder = Open(cMemory, aBytes, pSamples);
    EXPECT_NE(pDecoder, nullptr);
    std::vector<int16_t> aOut;
    if (pDecoder == nullptr) return aOut;
    std::vector<int16_t> aPiece(static_cast<size_t>(nAskBytes / 2 + 1));
    for (;;) {
        int n = acmRead(pDecoder, aPiece.data(), nAskBytes);
        if (n <= 0) break;
        aOut.insert(aOut.end(), aPiece.begin(), aPiece.begin() + n / 2);
    }
    acmClose(pDecoder);
    return aOut;
}

std::vector<int16_t> Tone(size_t nFrames, int nChannels, int nFadeFrames) {
    std::vector<int16_t> a;
    const double dPi = 3.14159265358979323846;
    for (size_t f = 0; f < nFrames; f++) {
        double dEnvelope = nFadeFrames > 0 ? std::min(1.0, static_cast<double>(f) / nFadeFrames) : 1.0;
        for (int c = 0; c < nChannels; c++) {
            double t = static_cast<double>(f) / 22050.0;
            double v = 6000.0 * std::sin(2 * dPi * 440.0 * t) + 3000.0 * std::sin(2 * dPi * (660.0 + 110.0 * c) * t);
            a.push_back(static_cast<int16_t>(std::lround(v * dEnvelope)));
        }
    }
    return a;
}

TEST(AcmDecoder, HeadersThatCannotBeDecodedAreRefusedWithEveryOutputZero) {
    struct Case {
        const char* szWhat;
        std::vector<uint8_t> aBytes;
    };
    auto header = [](int nLevels, int nRows) {
        CAcmBitWriter w;
        CAcmEncoder::PutHeader(w, 100, 2, 22050, nLevels, nRows);
        return w.Bytes();
    };
    auto counts = [](uint32_t nSamples, uint16_t nChannels, uint32_t nRate) {
        CAcmBitWriter w;
        CAcmEncoder::PutHeader(w, nSamples, nChannels, nRate, 0, 16);
        return w.Bytes();
    };
    std::vector<uint8_t> aWrongSignature = header(0, 16);
    aWrongSignature[2] = 0x04;
    std::vector<uint8_t> aWrongVersion = header(0, 16);
    aWrongVersion[3] = 2;
    const std::vector<Case> aCases = {
        {"no input", {}},
        {"wrong signature", aWrongSignature},
        {"wrong version", aWrongVersion},
        {"blocks of no rows", header(3, 0)},
        {"2^15 columns of 4095 rows", header(15, 4095)},
        {"one row past the largest block", header(10, 1025)},
        {"0xFFFFFFFF samples", counts(0xFFFFFFFFu, 2, 22050)},
        {"2^31 samples", counts(0x80000000u, 2, 22050)},
        {"no channels", counts(100, 0, 22050)},
        {"rate 0", counts(100, 2, 0)},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        SMemory cMemory;
        cMemory.aBytes = c.aBytes;
        int nChannels = 7;
        int nRate = 7;
        int nSamples = 7;
        EXPECT_EQ(acmOpen(&ReadMemory, &cMemory, &nChannels, &nRate, &nSamples), nullptr);
        EXPECT_EQ(nChannels, 0);
        EXPECT_EQ(nRate, 0);
        EXPECT_EQ(nSamples, 0);
    }
    // The largest block allowed opens.
    SMemory cLargest;
    cLargest.aBytes = header(10, 1024);
    int nChannels = 0;
    int nRate = 0;
    int nSamples = 0;
    AcmDecoder* pDecoder = acmOpen(&ReadMemory, &cLargest, &nChannels, &nRate, &nSamples);
    ASSERT_NE(pDecoder, nullptr);
    EXPECT_EQ(nChannels, 2);
    EXPECT_EQ(nRate, 22050);
    EXPECT_EQ(nSamples, 100);
    acmClose(pDecoder);
    EXPECT_EQ(acmOpen(nullptr, nullptr, &nChannels, &nRate, &nSamples), nullptr);
}

// One block without transform levels (every value goes out as its filler
// wrote it), amplitude exponent 3 and step 10, so amp[i] = 10 i.
TEST(AcmDecoder, EachFillerKindWritesItsRowsAsTheBitsSay) {
    struct Case {
        int nKind;
        const char* szBits;
        std::vector<int16_t> aExpected;
    };
    const std::vector<Case> aCases = {
        {0, "", {0, 0, 0, 0}},
        {3, "101 000 111", {10, -40, 30}},
        {17, "0 10 111 110", {0, 0, 0, 10, -10}},
        {18, "0 11 10", {0, 10, -10}},
        {19, "01011 10100", {10, 10, 10, 10, 0, -10}},
        {19, "11111", {-10, -10, -10}},
        {20, "0 10 1101 1110 1100 1111", {0, 0, 0, 10, -10, -20, 20}},
        {21, "0 110 111 100", {0, -10, 20, -20}},
        {22, "0011111 1011111", {20, 20, 20, -20, -20, -20}},
        {23, "0 10 1101 1100 11100 11111 11101 11110", {0, 0, 0, 10, -10, -30, 30, 20, -20}},
        {24, "0 101 100 1111 1110 1100", {0, 10, -10, 30, -20, -30}},
        {26, "10 11000 11111 11110", {0, -40, 40, -10}},
        {27, "0 1000 1001 1111", {0, -40, 10, 40}},
        {29, "0001111 1001111", {50, 50, -50, -50}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE("kind " + std::to_string(c.nKind) + " bits " + c.szBits);
        const int nRows = static_cast<int>(c.aExpected.size());
        CAcmBitWriter w;
        CAcmEncoder::PutHeader(w, static_cast<uint32_t>(nRows), 1, 22050, 0, nRows);
        PutColumnBlock(w, 3, 10, c.nKind, c.szBits);
        EXPECT_EQ(Decode(w.Bytes()), c.aExpected);
    }
}

TEST(AcmDecoder, ColumnsEndMidCodeAndTheNextColumnReadsOnFromThere) {
    // Kind 19 over 2 rows stops after the second value of its code, and
    // kind 17 over 3 rows reaches its last row with a 0 bit that writes one
    // zero and takes one bit; each next field follows at once.
    CAcmBitWriter v;
    CAcmEncoder::PutHeader(v, 6, 1, 22050, 0, 2);
    PutColumnBlock(v, 3, 10, 19, "10100");
    PutColumnBlock(v, 3, 10, 29, "0001111");  // 50, 50
    PutColumnBlock(v, 3, 10, 3, "111 000");   // 30, -40
    EXPECT_EQ(Decode(v.Bytes()), (std::vector<int16_t>{10, 0, 50, 50, 30, -40}));

    CAcmBitWriter u;
    CAcmEncoder::PutHeader(u, 6, 1, 22050, 0, 3);
    PutColumnBlock(u, 3, 10, 17, "0 0");
    PutColumnBlock(u, 3, 10, 3, "101 111 000");
    EXPECT_EQ(Decode(u.Bytes()), (std::vector<int16_t>{0, 0, 0, 10, 30, -40}));
}

TEST(AcmDecoder, ABlockOfExponentZeroHasOnlyZeroAndMinusTheStepAndReadsZeroBeyond) {
    // The first block builds a wider table (amp[1] = 10); the second, of
    // exponent 0, must not find that entry still there.
    CAcmBitWriter w;
    CAcmEncoder::PutHeader(w, 4, 1, 22050, 0, 2);
    PutColumnBlock(w, 3, 10, 17, "111 110");
    PutColumnBlock(w, 0, 7, 17, "111 110");
    EXPECT_EQ(Decode(w.Bytes()), (std::vector<int16_t>{10, -10, 0, -7}));
}

TEST(AcmDecoder, WithOneLevelTheFirstTwoValuesComeOutRoundedHalvesOfTheTransform) {
    const int a = 100;
    const int b = -30;
    const int a2 = 7;
    const int b2 = 12;
    // Two columns of kind 8 (values -128..127), two rows: (a, b) then (a2, b2).
    CAcmBitWriter w;
    CAcmEncoder::PutHeader(w, 4, 1, 22050, 1, 2);
    PutBlockStart(w, 7, 1);
    w.Put(8, 5);
    w.Put(static_cast<uint32_t>(a + 128), 8);
    w.Put(static_cast<uint32_t>(a2 + 128), 8);
    w.Put(8, 5);
    w.Put(static_cast<uint32_t>(b + 128), 8);
    w.Put(static_cast<uint32_t>(b2 + 128), 8);
    // The second pair meets the state the first left: (a, b).
    std::vector<int16_t> aExpected = {static_cast<int16_t>((a + 1) >> 1), static_cast<int16_t>((2 * a - b + 1) >> 1),
                                      static_cast<int16_t>((a + 2 * b + a2 + 1) >> 1),
                                      static_cast<int16_t>((2 * a2 - b - b2 + 1) >> 1)};
    EXPECT_EQ(Decode(w.Bytes()), aExpected);
}

TEST(AcmDecoder, TheLastBlockIsCutToTheSampleCount) {
    // 5 samples of 2 x 2 blocks: two blocks, 4 values of the first and 1 of
    // the second, read in pieces of one sample.
    CAcmBitWriter w;
    CAcmEncoder::PutHeader(w, 5, 1, 22050, 1, 2);
    for (int nBlock = 0; nBlock < 2; nBlock++) {
        PutBlockStart(w, 7, 1);
        w.Put(8, 5);
        w.Put(128 + 20, 8);
        w.Put(128 + 20, 8);
        w.Put(0, 5);
    }
    int nSamples = 0;
    std::vector<int16_t> aOut = Decode(w.Bytes(), &nSamples, 2);
    EXPECT_EQ(nSamples, 5);
    ASSERT_EQ(aOut.size(), 5u);
    // Column 0 only: (a, 0) pairs of a = 20 against states (0, 0), then (20, 0).
    EXPECT_EQ(aOut[0], (20 + 1) >> 1);
    EXPECT_EQ(aOut[1], (40 + 1) >> 1);
    EXPECT_EQ(aOut[2], (20 + 20 + 1) >> 1);
    EXPECT_EQ(aOut[4], (20 + 20 + 1) >> 1);
}

TEST(AcmDecoder, ReadsOfNoWholeSampleDecodeNothingAndOddCountsGetWholeSamples) {
    CAcmBitWriter w;
    CAcmEncoder::PutHeader(w, 3, 1, 22050, 0, 3);
    PutColumnBlock(w, 3, 10, 3, "101 000 111");
    SMemory cMemory;
    AcmDecoder* pDecoder = Open(cMemory, w.Bytes());
    ASSERT_NE(pDecoder, nullptr);
    const int nCalls = cMemory.nCalls;
    int16_t aOut[4] = {99, 99, 99, 99};
    EXPECT_EQ(acmRead(pDecoder, aOut, 0), 0);
    EXPECT_EQ(acmRead(pDecoder, aOut, 1), 0);
    EXPECT_EQ(cMemory.nCalls, nCalls);
    EXPECT_EQ(aOut[0], 99);
    EXPECT_EQ(acmRead(pDecoder, aOut, 5), 4);
    EXPECT_EQ(aOut[0], 10);
    EXPECT_EQ(aOut[1], -40);
    EXPECT_EQ(aOut[2], 99);
    EXPECT_EQ(acmRead(pDecoder, aOut, 8), 2);
    EXPECT_EQ(aOut[0], 30);
    EXPECT_EQ(acmRead(pDecoder, aOut, 8), 0);
    acmClose(pDecoder);
}

TEST(AcmDecoder, AnInvalidKindEndsTheStreamAfterTheValuesBeforeIt) {
    for (int nKind : {1, 2, 25, 28, 30, 31}) {
        SCOPED_TRACE(nKind);
        CAcmBitWriter w;
        CAcmEncoder::PutHeader(w, 6, 1, 22050, 0, 2);
        PutColumnBlock(w, 3, 10, 3, "101 000");
        PutColumnBlock(w, 3, 10, nKind, "1111111111111111");
        SMemory cMemory;
        AcmDecoder* pDecoder = Open(cMemory, w.Bytes());
        ASSERT_NE(pDecoder, nullptr);
        int16_t aOut[8] = {};
        EXPECT_EQ(acmRead(pDecoder, aOut, 12), 4);
        EXPECT_EQ(aOut[0], 10);
        EXPECT_EQ(aOut[1], -40);
        EXPECT_EQ(acmRead(pDecoder, aOut, 12), 0);
        acmClose(pDecoder);
    }
}

TEST(AcmDecoder, InputThatEndsEarlyReadsAsZeroBitsUntilTheSampleCount) {
    for (int nLevels : {0, 2}) {
        SCOPED_TRACE(nLevels);
        CAcmBitWriter w;
        CAcmEncoder::PutHeader(w, 1000, 2, 22050, nLevels, 16);
        std::vector<int16_t> aOut = Decode(w.Bytes());
        ASSERT_EQ(aOut.size(), 1000u);
        EXPECT_TRUE(std::all_of(aOut.begin(), aOut.end(), [](int16_t n) { return n == 0; }));
    }
}

TEST(AcmDecoder, TheEncodersStreamsComeBackWithinTheFormatsLoss) {
    const std::vector<int16_t> aTone = Tone(11025, 2, 300);
    struct Case {
        int nLevels;
        int nRows;
        int nStep;
    };
    const Case aCases[] = {{0, 256, 1}, {0, 100, 16}, {1, 256, 1}, {3, 64, 1}, {3, 64, 16}, {7, 16, 1}, {7, 16, 16}};
    for (const Case& c : aCases) {
        SCOPED_TRACE("levels " + std::to_string(c.nLevels) + " step " + std::to_string(c.nStep));
        SAcmOptions cOptions;
        cOptions.nLevels = c.nLevels;
        cOptions.nRows = c.nRows;
        cOptions.nStep = c.nStep;
        std::vector<uint8_t> aStream = CAcmEncoder::Encode(aTone, 2, 22050, cOptions);
        int nSamples = 0;
        std::vector<int16_t> aOut = Decode(aStream, &nSamples, 6000);
        EXPECT_EQ(nSamples, static_cast<int>(aTone.size()));
        ASSERT_EQ(aOut.size(), aTone.size());
        // The decoder starts the transform from silence: the first values
        // of a stream are the encoder's to get only roughly right.
        const size_t nSettled = size_t{2} << c.nLevels;
        int nWorst = 0;
        for (size_t i = nSettled; i < aTone.size(); i++) nWorst = std::max(nWorst, std::abs(aOut[i] - aTone[i]));
        const int nAllowed = (c.nLevels == 0 && c.nStep == 1) ? 0 : 5 * c.nStep + 4;
        EXPECT_LE(nWorst, nAllowed);
        if (c.nLevels == 7) {
            EXPECT_LT(aStream.size() * 2, aTone.size() * 2);
        }
    }
    // Full-range noise at no levels and step 1 is exact: every linear kind's
    // reach is used.
    std::vector<int16_t> aNoise(4000);
    uint32_t nSeed = 12345;
    for (size_t i = 0; i < aNoise.size(); i++) {
        nSeed = nSeed * 214013u + 2531011u;
        int nBits = std::min(16, 1 + static_cast<int>(i / 256));
        aNoise[i] = static_cast<int16_t>(static_cast<int32_t>(nSeed) >> (32 - nBits));
    }
    EXPECT_EQ(Decode(CAcmEncoder::Encode(aNoise, 1, 22050, SAcmOptions())), aNoise);
}

TEST(AcmDecoder, DecodersSideBySideKeepTheirOwnAmplitudeTables) {
    const std::vector<int16_t> aTone = Tone(4000, 1, 100);
    SAcmOptions cFine;
    cFine.nLevels = 2;
    cFine.nRows = 32;
    SAcmOptions cCoarse = cFine;
    cCoarse.nStep = 37;
    const std::vector<uint8_t> aFine = CAcmEncoder::Encode(aTone, 1, 22050, cFine);
    const std::vector<uint8_t> aCoarse = CAcmEncoder::Encode(aTone, 1, 22050, cCoarse);
    const std::vector<int16_t> aFineAlone = Decode(aFine);
    const std::vector<int16_t> aCoarseAlone = Decode(aCoarse);

    // Block by block in turn on one thread.
    SMemory cMemoryFine;
    cMemoryFine.aBytes = aFine;
    SMemory cMemoryCoarse;
    cMemoryCoarse.aBytes = aCoarse;
    int n = 0;
    AcmDecoder* pFine = acmOpen(&ReadMemory, &cMemoryFine, &n, &n, &n);
    AcmDecoder* pCoarse = acmOpen(&ReadMemory, &cMemoryCoarse, &n, &n, &n);
    ASSERT_NE(pFine, nullptr);
    ASSERT_NE(pCoarse, nullptr);
    std::vector<int16_t> aFineOut(aTone.size());
    std::vector<int16_t> aCoarseOut(aTone.size());
    for (size_t i = 0; i < aTone.size(); i += 128) {
        int nBytes = static_cast<int>(std::min<size_t>(128, aTone.size() - i) * 2);
        EXPECT_EQ(acmRead(pFine, &aFineOut[i], nBytes), nBytes);
        EXPECT_EQ(acmRead(pCoarse, &aCoarseOut[i], nBytes), nBytes);
    }
    acmClose(pFine);
    acmClose(pCoarse);
    EXPECT_EQ(aFineOut, aFineAlone);
    EXPECT_EQ(aCoarseOut, aCoarseAlone);

    // And on threads of their own, as music and resource loading decode.
    std::vector<std::vector<int16_t>> aResults(4);
    std::vector<std::thread> aThreads;
    for (size_t t = 0; t < aResults.size(); t++) {
        aThreads.emplace_back([&, t]() { aResults[t] = Decode(t % 2 == 0 ? aFine : aCoarse); });
    }
    for (std::thread& cThread : aThreads) cThread.join();
    for (size_t t = 0; t < aResults.size(); t++) EXPECT_EQ(aResults[t], t % 2 == 0 ? aFineAlone : aCoarseAlone);
}

}  // namespace
