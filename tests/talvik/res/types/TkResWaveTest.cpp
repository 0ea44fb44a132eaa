// Sounds as the builder writes them: RIFF chunks in any order and of odd
// sizes, the compressed header's format, and files whose chunks or header
// lie.
#include "TypedResTestApp.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "WaveWriter.h"
#include "res/types/TkResWave.h"

namespace {

// nSamples counts the samples of all channels together, so 1000 in stereo are 500 per channel and
// 2000 bytes. The ramp starts at -500 and wraps in 16 bits: at i = 900 the value 32800 is stored
// as -32736.
SWaveSource Tone(uint16_t nChannels, uint32_t nRate, size_t nSamples) {
    SWaveSource cSource;
    cSource.nChannels = nChannels;
    cSource.nRate = nRate;
    cSource.nBits = 16;
    for (size_t i = 0; i < nSamples; i++) cSource.aSamples.push_back(static_cast<int16_t>(i * 37 - 500));
    return cSource;
}

// Adds nothing to the fixture; it gives the sound tests a suite name of their own.
class WaveTest : public TypedResTest {};

TEST_F(WaveTest, RiffChunksAreWalkedInAnyOrderPastChunksOfOddSize) {
    SWaveSource cSource = Tone(1, 11025, 300);
    SRiffOptions cOdd;
    // RIFF pads a chunk of odd size to an even length. A walk that misses the padding byte reads
    // the next chunk header one byte off.
    cOdd.bExtraChunk = true;
    SRiffOptions cDataFirst;
    // With the data first, the walk meets the samples before it knows their format and has to
    // remember where they are.
    cDataFirst.bDataFirst = true;
    WriteRes("ODD.WAV", CWaveWriter::WriteRiff(cSource, cOdd));
    WriteRes("FIRST.WAV", CWaveWriter::WriteRiff(cSource, cDataFirst));
    CTypedTestTalvik app;
    Prepare(app);
    for (const char* szName : {"ODD", "FIRST"}) {
        SCOPED_TRACE(szName);
        CResWave* pWave = Get<CResWave>(app, szName, CRES_TYPE_WAV);
        ASSERT_NE(pWave->Demand(), nullptr);
        EXPECT_FALSE(pWave->IsCompressed());
        const WAVEFORMATEX* pFormat = pWave->GetWaveFormat();
        ASSERT_NE(pFormat, nullptr);
        EXPECT_EQ(pFormat->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(pFormat->nSamplesPerSec, 11025u);
        EXPECT_EQ(pFormat->nBlockAlign, 2);
        EXPECT_EQ(pWave->GetWaveSize(), 600u);
        // The four bytes past the 600 of sound are a guard: 300 samples of two bytes must not
        // touch the byte at 600.
        std::vector<BYTE> aOut(600 + 4, 0xAB);
        ASSERT_TRUE(pWave->CopyWaveData(aOut.data()));
        EXPECT_EQ(0, memcmp(aOut.data(), cSource.aSamples.data(), 600));
        EXPECT_EQ(aOut[600], 0xAB);
        pWave->Release();
        EXPECT_EQ(pWave->GetWaveFormat(), nullptr);
        EXPECT_EQ(pWave->GetWaveSize(), 0u);
        Give(app, pWave);
    }
}

TEST_F(WaveTest, CompressedSoundsAreDescribedAndDecodedAndTheFormatIsMadeAgainAfterARelease) {
    WriteRes("CHIME.WAV", CWaveWriter::WriteCompressed(Tone(2, 22050, 1000)));
    CTypedTestTalvik app;
    Prepare(app);
    CResWave* pWave = Get<CResWave>(app, "CHIME", CRES_TYPE_WAV);
    ASSERT_NE(pWave->Demand(), nullptr);
    EXPECT_TRUE(pWave->IsCompressed());
    const WAVEFORMATEX* pFormat = pWave->GetWaveFormat();
    ASSERT_NE(pFormat, nullptr);
    EXPECT_EQ(pFormat->nChannels, 2);
    EXPECT_EQ(pFormat->wBitsPerSample, 16);
    EXPECT_EQ(pFormat->nBlockAlign, 4);
    // 22050 samples a second, times 4 bytes for two 16-bit channels, is 88200.
    EXPECT_EQ(pFormat->nAvgBytesPerSec, 88200u);
    EXPECT_EQ(pFormat->cbSize, 0);
    EXPECT_EQ(pWave->GetWaveSize(), 2000u);
    // The builder's stream without transform levels is lossless.
    std::vector<BYTE> aOut(2000 + 4, 0xAB);
    EXPECT_TRUE(pWave->CopyWaveData(aOut.data()));
    // Tone gives the same samples for the same arguments, so it is called again for the
    // comparison.
    EXPECT_EQ(0, memcmp(aOut.data(), Tone(2, 22050, 1000).aSamples.data(), 2000));
    EXPECT_EQ(aOut[2000], 0xAB);
    pWave->Release();
    EXPECT_EQ(pWave->GetWaveFormat(), nullptr);
    // The release dropped the format, so this second load has to build it from the header again.
    ASSERT_NE(pWave->Demand(), nullptr);
    EXPECT_EQ(pWave->GetWaveFormat()->nAvgBytesPerSec, 88200u);
    pWave->Release();
    Give(app, pWave);
}

TEST_F(WaveTest, SoundsWhoseChunksOrHeaderLieAreRefused) {
    const std::vector<uint8_t> aRiff = CWaveWriter::WriteRiff(Tone(1, 8000, 20));
    const std::vector<uint8_t> aPacked = CWaveWriter::WriteCompressed(Tone(1, 8000, 20));
    // Writes v as four bytes, lowest first, the order of RIFF sizes: 0x7FFFFFF0 becomes F0 FF FF
    // 7F.
    auto put = [](std::vector<uint8_t>& a, size_t n, uint32_t v) {
        for (int i = 0; i < 4; i++) a[n + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // RIFF: "fmt " chunk at 12 (body 16 bytes at 20), "data" chunk at 36.
    struct Case {
        const char* szWhat;
        // The good file that the case copies before damaging it, plain RIFF or compressed.
        const std::vector<uint8_t>* pBase;
        std::function<void(std::vector<uint8_t>&)> mutate;
    };
    // Chunk sizes lie four bytes after the chunk names, at 16 and 40. A format size of 0xFFFFFFF0
    // added to the body's start at 20 wraps to 4 in 32 bits, so a bounds check on the plain sum
    // would pass it. A RIFF size of 20 ends the file at 8 + 20 = 28, before the data chunk at 36.
    const std::vector<Case> cases = {
        {"neither RIFF nor WAVC", &aRiff, [](std::vector<uint8_t>& a) { a[0] = 'X'; }},
        {"not WAVE", &aRiff, [](std::vector<uint8_t>& a) { a[8] = 'X'; }},
        {"no data chunk", &aRiff, [](std::vector<uint8_t>& a) { a[36] = 'X'; }},
        {"no format chunk", &aRiff, [](std::vector<uint8_t>& a) { a[12] = 'X'; }},
        {"format chunk too short", &aRiff, [&](std::vector<uint8_t>& a) { put(a, 16, 12); }},
        {"data chunk past the end", &aRiff, [&](std::vector<uint8_t>& a) { put(a, 40, 0x7FFFFFF0u); }},
        {"format chunk past the end", &aRiff, [&](std::vector<uint8_t>& a) { put(a, 16, 0xFFFFFFF0u); }},
        {"RIFF size ending before the data chunk", &aRiff, [&](std::vector<uint8_t>& a) { put(a, 4, 20); }},
        {"cut inside a chunk header", &aRiff, [](std::vector<uint8_t>& a) { a.resize(40); }},
        {"compressed, wrong version", &aPacked, [](std::vector<uint8_t>& a) { a[5] = '2'; }},
        {"compressed, header cut", &aPacked, [](std::vector<uint8_t>& a) { a.resize(20); }},
        {"compressed, samples past the end", &aPacked, [&](std::vector<uint8_t>& a) { put(a, 12, 0x10000); }},
        {"compressed, offset past the end", &aPacked, [&](std::vector<uint8_t>& a) { put(a, 16, 0xFFFFFFF0u); }},
        {"compressed, decoded size beyond any sound", &aPacked,
         [&](std::vector<uint8_t>& a) { put(a, 8, 0xFFFFFFF0u); }},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        std::vector<uint8_t> aBytes = *cases[i].pBase;
        cases[i].mutate(aBytes);
        WriteRes("BAD" + std::to_string(i) + ".WAV", aBytes);
    }
    CTypedTestTalvik app;
    Prepare(app);
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].szWhat);
        std::string sName = "BAD" + std::to_string(i);
        CResWave* pWave = Get<CResWave>(app, sName.c_str(), CRES_TYPE_WAV);
        EXPECT_EQ(pWave->Demand(), nullptr);
        // A refused Demand still counts as one, which is why the Release below is needed.
        EXPECT_EQ(pWave->GetDemands(), 1);
        EXPECT_EQ(pWave->GetWaveFormat(), nullptr);
        // The null buffer shows that the copy gives up before it writes anything.
        EXPECT_FALSE(pWave->CopyWaveData(nullptr));
        pWave->Release();
        Give(app, pWave);
    }
}

// A decoder that gives at most a piece a call, writing only what it gives.
struct SPieceDecoder {
    // Bytes the stream still holds; at zero each further read gives nothing.
    DWORD nLeft;
    DWORD nPiece;
    // The size of every request in order, so the test can check what was asked for as well as what
    // came back.
    std::vector<int> aAsked;
};

int ReadPieces(AcmDecoder* pDecoder, void* pBuffer, int nBytes) {
    // The pointer is really the SPieceDecoder that the test passed in under the decoder's type, so
    // no real decoder is involved.
    SPieceDecoder* p = reinterpret_cast<SPieceDecoder*>(pDecoder);
    p->aAsked.push_back(nBytes);
    // The smallest of the request, the piece size and the rest of the stream, so a call often
    // gives less than it was asked for.
    DWORD nGive = std::min<DWORD>({static_cast<DWORD>(nBytes), p->nPiece, p->nLeft});
    memset(pBuffer, 0x11, nGive);
    p->nLeft -= nGive;
    return static_cast<int>(nGive);
}

TEST_F(WaveTest, CompressedSamplesAreDecodedAskingOnlyForWhatRemainsAndAnEarlyEndIsSilence) {
    // With pieces of 700, a size of 2000 is asked for as 2000, 1300 and 600. A stream of 900 gives
    // 700, then 200, then nothing, which ends the loop. An odd size of 2001 is asked for as 2000,
    // so its last byte is never decoded.
    struct {
        DWORD nSize;
        DWORD nStream;
        std::vector<int> aAsked;
        DWORD nDecoded;
    } aCases[] = {
        {2000, 5000, {2000, 1300, 600}, 2000},
        {2000, 900, {2000, 1300, 1100}, 900},
        {2001, 5000, {2000, 1300, 600}, 2000},
    };
    for (const auto& c : aCases) {
        SPieceDecoder cDecoder = {c.nStream, 700, {}};
        // Exactly the decoded size: a request beyond it would write past the end.
        std::vector<BYTE> aOut(c.nSize, 0x77);
        DWORD nDecoded =
            CResWave::DecodeSamples(reinterpret_cast<AcmDecoder*>(&cDecoder), &ReadPieces, aOut.data(), c.nSize);
        EXPECT_EQ(nDecoded, c.nDecoded);
        EXPECT_EQ(cDecoder.aAsked, c.aAsked) << c.nSize << " " << c.nStream;
        // The buffer began as 0x77, so each byte must have been written: decoded bytes are 0x11,
        // and the rest, such as 900 to 1999 of the short stream, are zero.
        for (DWORD i = 0; i < c.nSize; i++) ASSERT_EQ(aOut[i], i < c.nDecoded ? 0x11 : 0) << i;
    }
}

}  // namespace
