// Wave files through the RIFF helpers: reading, writing, copying chunks, and
// files whose chunks lie; then the wave file stream on a device the test
// pulls.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SoundTestSupport.h"
#include "sound/TkWave.h"
#include "sound/TkWaveStream.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// RIFF numbers are little-endian: 0x01020304 is stored as 04 03 02 01, whatever the byte order of
// the machine.
void Add32(Bytes& a, uint32_t n) {
    for (int i = 0; i < 4; i++) a.push_back(static_cast<uint8_t>(n >> (8 * i)));
}
void Add16(Bytes& a, uint16_t n) {
    a.push_back(static_cast<uint8_t>(n));
    a.push_back(static_cast<uint8_t>(n >> 8));
}
// Exactly four characters are taken and no terminator, so shorter identifiers need their padding
// blank, as in "fmt ".
void AddText(Bytes& a, const char* sz) { a.insert(a.end(), sz, sz + 4); }

// A RIFF WAVE file of the chunks given; a chunk's size may be made to lie.
struct SChunk {
    const char* szId;
    Bytes aBody;
    // The default stands for the body's true size. That one value can therefore not be used as a
    // false claim.
    uint32_t nClaimed = 0xFFFFFFFFu;
};
// False sizes go into the chunk headers alone. The outer RIFF size is counted from the bytes
// really there, so a lying chunk sits in an otherwise honest file.
Bytes Riff(const std::vector<SChunk>& aChunks) {
    Bytes aBody;
    AddText(aBody, "WAVE");
    for (const SChunk& c : aChunks) {
        AddText(aBody, c.szId);
        Add32(aBody, c.nClaimed != 0xFFFFFFFFu ? c.nClaimed : static_cast<uint32_t>(c.aBody.size()));
        aBody.insert(aBody.end(), c.aBody.begin(), c.aBody.end());
        // RIFF chunks start at even offsets. The padding byte is not part of the chunk's size but
        // does count in the outer one: a single chunk of 5 bytes gives 4 + 8 + 5 + 1 = 18.
        if (c.aBody.size() % 2 != 0) aBody.push_back(0);
    }
    Bytes a;
    AddText(a, "RIFF");
    Add32(a, static_cast<uint32_t>(aBody.size()));
    a.insert(a.end(), aBody.begin(), aBody.end());
    return a;
}
// Builds the 16-byte PCM form without the trailing cbSize; callers that need it append it with
// Add16. For 22050 Hz, mono, 16 bits the byte rate is 44100 and the block size 2.
Bytes Format(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits) {
    Bytes a;
    Add16(a, nTag);
    Add16(a, nChannels);
    Add32(a, nRate);
    Add32(a, nRate * nChannels * nBits / 8);
    Add16(a, static_cast<uint16_t>(nChannels * nBits / 8));
    Add16(a, nBits);
    return a;
}
// nCount is in samples, so the result has twice as many bytes. The ramp rises by 7 and wraps at
// 65536, which makes misplaced pieces show up in a comparison.
Bytes Samples(size_t nCount, int nSeed) {
    Bytes a;
    for (size_t i = 0; i < nCount; i++) Add16(a, static_cast<uint16_t>(i * 7 + static_cast<size_t>(nSeed)));
    return a;
}

// The chunk identifiers of a file, in order, after the form type.
std::vector<std::string> ChunkIds(const std::string& sPath) {
    std::vector<std::string> a;
    // A file that cannot be opened gives an empty list, so a comparison with the expected chunks
    // fails instead of crashing.
    HMMIO h = mmioOpenA(sPath.c_str(), nullptr, MMIO_READ);
    if (h == nullptr) return a;
    MMCKINFO ckRiff = {};
    if (mmioDescend(h, &ckRiff, nullptr, 0) == 0) {
        MMCKINFO ck = {};
        while (mmioDescend(h, &ck, &ckRiff, 0) == 0) {
            // A chunk identifier keeps its first character in the lowest byte, so on a
            // little-endian machine its memory reads as text.
            a.push_back(std::string(reinterpret_cast<const char*>(&ck.ckid), 4));
            // Ascending moves past the chunk's body and padding. Without it the next descend would
            // take the body for a chunk header.
            mmioAscend(h, &ck, 0);
        }
    }
    mmioClose(h, 0);
    return a;
}

class WaveFileTest : public SoundTest {};

TEST_F(WaveFileTest, AFileReadsItsFormatAndItsDataAPieceAtATime) {
    Bytes aData = Samples(20000, 3);
    // The odd-sized LIST chunk in front makes the reader skip a padded chunk before it reaches the
    // format.
    WriteFile("tone.wav", Riff({{"LIST", Bytes(5, 'x')}, {"fmt ", Format(1, 1, 22050, 16)}, {"data", aData}}));
    HMMIO h = nullptr;
    WAVEFORMATEX* pFormat = nullptr;
    MMCKINFO ckRiff = {};
    MMCKINFO ckData = {};
    ASSERT_EQ(waveOpenRead(Path("tone.wav").c_str(), &h, &pFormat, &ckRiff), 0);
    EXPECT_EQ(pFormat->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(pFormat->nSamplesPerSec, 22050u);
    EXPECT_EQ(pFormat->nAvgBytesPerSec, 44100u);
    // The format in the file has no cbSize at all, so the reader has to supply the 0.
    EXPECT_EQ(pFormat->cbSize, 0);
    ASSERT_EQ(waveFindData(h, &ckData, &ckRiff), 0);
    EXPECT_EQ(ckData.cksize, aData.size());
    // Pieces larger than the file's buffer, then a read past what is left.
    Bytes aRead(aData.size() + 100);
    UINT nRead = 0;
    ASSERT_EQ(waveRead(h, 30000, aRead.data(), &ckData, &nRead), 0);
    EXPECT_EQ(nRead, 30000u);
    // waveRead lowers cksize by what it delivers, so ckData carries the reading position and must
    // be passed on unchanged between reads.
    EXPECT_EQ(ckData.cksize, aData.size() - 30000);
    // 20000 bytes are asked for and 10000 are left. Reading past the end of honest data is a short
    // read, not an error.
    ASSERT_EQ(waveRead(h, 20000, aRead.data() + 30000, &ckData, &nRead), 0);
    EXPECT_EQ(nRead, 10000u);
    EXPECT_EQ(ckData.cksize, 0u);
    EXPECT_EQ(memcmp(aRead.data(), aData.data(), aData.size()), 0);
    // Back at the start of the data.
    ASSERT_EQ(waveFindData(h, &ckData, &ckRiff), 0);
    ASSERT_EQ(waveRead(h, 4, aRead.data(), &ckData, &nRead), 0);
    EXPECT_EQ(memcmp(aRead.data(), aData.data(), 4), 0);
    // Closing takes both by address and clears them, so neither the handle nor the format can be
    // used again by mistake.
    EXPECT_EQ(waveCloseRead(&h, &pFormat), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(pFormat, nullptr);
}

TEST_F(WaveFileTest, BrokenFilesAreRefusedWithTheirCodeAndNothingLeftOpen) {
    Bytes aShortFormat = Format(1, 1, 22050, 16);
    // 14 bytes end just before the bits per sample, two bytes short of the smallest format
    // accepted.
    aShortFormat.resize(14);
    Bytes aExtraMissing = Format(2, 1, 22050, 16);
    Add16(aExtraMissing, 20);  // 20 extra bytes said, 2 there
    Add16(aExtraMissing, 0);
    Bytes aNotWave = Riff({{"fmt ", Format(1, 1, 22050, 16)}});
    // The form type follows the 4 bytes of "RIFF" and the 4 of the size, hence offset 8.
    memcpy(aNotWave.data() + 8, "AVI ", 4);
    struct {
        const char* szName;
        Bytes aFile;
        int nOpen;
    } aCases[] = {
        {"short.wav", Riff({{"fmt ", aShortFormat}, {"data", Samples(10, 0)}}), WAVE_ERR_NOT_WAVE},
        {"extra.wav", Riff({{"fmt ", aExtraMissing}, {"data", Samples(10, 0)}}), WAVE_ERR_NOT_WAVE},
        {"avi.wav", aNotWave, WAVE_ERR_NOT_WAVE},
        {"noformat.wav", Riff({{"data", Samples(10, 0)}}), MMIOERR_CHUNKNOTFOUND},
        {"empty.wav", Bytes(), MMIOERR_CHUNKNOTFOUND},
        {"cut.wav", Bytes{'R', 'I', 'F', 'F', 8, 0}, MMIOERR_CHUNKNOTFOUND},
    };
    for (const auto& c : aCases) {
        WriteFile(c.szName, c.aFile);
        // Both start as non-null dummies, so finding null afterwards proves that the failed call
        // cleared them itself.
        HMMIO h = reinterpret_cast<HMMIO>(1);
        WAVEFORMATEX* pFormat = reinterpret_cast<WAVEFORMATEX*>(1);
        MMCKINFO ckRiff = {};
        EXPECT_EQ(waveOpenRead(Path(c.szName).c_str(), &h, &pFormat, &ckRiff), c.nOpen) << c.szName;
        EXPECT_EQ(h, nullptr) << c.szName;
        EXPECT_EQ(pFormat, nullptr) << c.szName;
    }
    HMMIO h = nullptr;
    WAVEFORMATEX* pFormat = nullptr;
    MMCKINFO ckRiff = {};
    // A file that does not exist has its own code, unlike the empty one above, which opens but has
    // no chunk to find.
    EXPECT_EQ(waveOpenRead(Path("missing.wav").c_str(), &h, &pFormat, &ckRiff), WAVE_ERR_OPEN);
}

TEST_F(WaveFileTest, DataShorterThanItsHeaderClaimsIsCorrupt) {
    WriteFile("cut.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", Samples(50, 0), 1000000}}));
    HMMIO h = nullptr;
    WAVEFORMATEX* pFormat = nullptr;
    MMCKINFO ckRiff = {};
    MMCKINFO ckData = {};
    ASSERT_EQ(waveOpenRead(Path("cut.wav").c_str(), &h, &pFormat, &ckRiff), 0);
    // Finding the chunk succeeds because its header is readable; the false size, 1000000 for 100
    // bytes, comes out when the data is read.
    ASSERT_EQ(waveFindData(h, &ckData, &ckRiff), 0);
    Bytes aRead(1000);
    // A start value other than 0 shows that the failing read really sets the count. The 100 bytes
    // that do exist are not reported as a partial success.
    UINT nRead = 7;
    EXPECT_EQ(waveRead(h, 1000, aRead.data(), &ckData, &nRead), WAVE_ERR_CORRUPT);
    EXPECT_EQ(nRead, 0u);
    waveCloseRead(&h, &pFormat);
    // Loading the whole file refuses it before allocating what it claims.
    UINT nSize = 9;
    BYTE* pData = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(waveLoad(Path("cut.wav").c_str(), &nSize, nullptr, &pFormat, &pData), WAVE_ERR_CORRUPT);
    EXPECT_EQ(nSize, 0u);
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(pFormat, nullptr);
}

TEST_F(WaveFileTest, ASavedFileLoadsBackWithItsFormatDataAndSampleCount) {
    struct {
        WORD nTag;
        WORD nExtra;
        // The second case has 4 extra format bytes and an odd data size, which needs padding; the
        // third has no data at all.
        size_t nBytes;
    } aCases[] = {{WAVE_FORMAT_PCM, 0, 40000}, {2, 4, 1001}, {WAVE_FORMAT_PCM, 0, 0}};
    for (const auto& c : aCases) {
        // The extra bytes must follow the structure directly in one block, since cbSize counts
        // what comes right after it.
        std::vector<BYTE> aFormatBlock(sizeof(WAVEFORMATEX) + c.nExtra);
        WAVEFORMATEX cFormat = {c.nTag, 2, 11025, 44100, 4, 16, c.nExtra};
        memcpy(aFormatBlock.data(), &cFormat, sizeof(cFormat));
        for (WORD i = 0; i < c.nExtra; i++) aFormatBlock[sizeof(WAVEFORMATEX) + i] = static_cast<BYTE>(0xA0 + i);
        Bytes aData = Samples(c.nBytes / 2, 5);
        // An odd size cannot be made of whole samples: 1001 / 2 gives 500 samples, or 1000 bytes,
        // and the last byte is filled in here.
        aData.resize(c.nBytes, 0x5A);
        std::string sPath = Path("saved.wav");
        ASSERT_EQ(waveSave(sPath.c_str(), static_cast<UINT>(aData.size()), 1234,
                           reinterpret_cast<const WAVEFORMATEX*>(aFormatBlock.data()), aData.data()),
                  0);
        UINT nSize = 0;
        WAVEFORMATEX* pFormat = nullptr;
        BYTE* pData = nullptr;
        ASSERT_EQ(waveLoad(sPath.c_str(), &nSize, nullptr, &pFormat, &pData), 0) << c.nTag;
        EXPECT_EQ(pFormat->wFormatTag, c.nTag);
        EXPECT_EQ(pFormat->nSamplesPerSec, 11025u);
        EXPECT_EQ(pFormat->cbSize, c.nExtra);
        // The comparison covers the whole block, so the extra bytes behind the structure must have
        // survived as well.
        EXPECT_EQ(memcmp(pFormat, aFormatBlock.data(), aFormatBlock.size()), 0);
        ASSERT_EQ(nSize, aData.size());
        // The data pointer of an empty vector may be null, and memcmp must not be given one even
        // for a length of 0.
        if (!aData.empty()) {
            EXPECT_EQ(memcmp(pData, aData.data(), aData.size()), 0);
        }
        // waveLoad hands both blocks to its caller, who frees each of them with waveFree.
        waveFree(pData);
        waveFree(pFormat);
        EXPECT_EQ(ChunkIds(sPath), (std::vector<std::string>{"fmt ", "fact", "data"}));
        // The fact chunk holds the sample count.
        HMMIO h = mmioOpenA(sPath.c_str(), nullptr, MMIO_READ);
        MMCKINFO ckRiff = {};
        MMCKINFO ckFact = {};
        // MMIO_FINDCHUNK searches for the identifier already in the structure, so it has to be set
        // before the descend.
        ckFact.ckid = mmioFOURCC('f', 'a', 'c', 't');
        ASSERT_EQ(mmioDescend(h, &ckRiff, nullptr, 0), 0u);
        ASSERT_EQ(mmioDescend(h, &ckFact, &ckRiff, MMIO_FINDCHUNK), 0u);
        BYTE aCount[4];
        ASSERT_EQ(mmioRead(h, reinterpret_cast<char*>(aCount), 4), 4);
        // 1234 is 0x04D2, stored as D2 04: 210 + 4 * 256. The lower two bytes are enough for this
        // count.
        EXPECT_EQ(aCount[0] | (aCount[1] << 8), 1234);
        mmioClose(h, 0);
    }
}

TEST_F(WaveFileTest, OnlyDisplayAndPlaylistChunksAreCarriedOver) {
    WriteFile("in.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)},
                              {"DISP", Bytes{1, 2, 3}},
                              {"LIST", Bytes(8, 'l')},
                              {"plst", Bytes(12, 'p')},
                              {"junk", Bytes(4, 'j')},
                              {"data", Samples(16, 1)}}));
    HMMIO hIn = nullptr;
    WAVEFORMATEX* pFormat = nullptr;
    MMCKINFO ckRiff = {};
    ASSERT_EQ(waveOpenRead(Path("in.wav").c_str(), &hIn, &pFormat, &ckRiff), 0);
    HMMIO hOut = nullptr;
    MMCKINFO ckOut = {};
    MMCKINFO ckOutRiff = {};
    // The output is built in a fixed order: create, copy the extra chunks, begin the data, write,
    // close. Copying after the data has begun would put the chunks inside it.
    ASSERT_EQ(waveCreate(Path("out.wav").c_str(), &hOut, pFormat, &ckOut, &ckOutRiff), 0);
    MMCKINFO ckIn = {};
    ASSERT_EQ(waveCopyExtraChunks(hIn, &ckIn, &ckRiff, hOut), 0);
    // The input stands at its chunks again: its data is still found.
    MMCKINFO ckData = {};
    ASSERT_EQ(waveFindData(hIn, &ckData, &ckRiff), 0);
    Bytes aData(32);
    UINT nRead = 0;
    ASSERT_EQ(waveRead(hIn, 32, aData.data(), &ckData, &nRead), 0);
    MMIOINFO cInfo = {};
    ASSERT_EQ(waveBeginData(hOut, &ckOut, &cInfo), 0);
    UINT nWritten = 0;
    ASSERT_EQ(waveWrite(hOut, nRead, aData.data(), &ckOut, &nWritten, &cInfo), 0);
    // The last argument is the sample count: 16 samples of 2 bytes are the 32 bytes just written.
    ASSERT_EQ(waveCloseWrite(&hOut, &ckOut, &ckOutRiff, &cInfo, 16), 0);
    waveCloseRead(&hIn, &pFormat);
    // The input has no fact chunk, so that one comes from the writer. LIST and junk are dropped,
    // and the copies stand ahead of the data.
    EXPECT_EQ(ChunkIds(Path("out.wav")), (std::vector<std::string>{"fmt ", "fact", "DISP", "plst", "data"}));

    // A chunk that claims more than its file holds is not copied (and not
    // allocated whole).
    WriteFile("liar.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"DISP", Bytes(4, 1), 0x40000000u}}));
    ASSERT_EQ(waveOpenRead(Path("liar.wav").c_str(), &hIn, &pFormat, &ckRiff), 0);
    ASSERT_EQ(waveCreate(Path("out2.wav").c_str(), &hOut, pFormat, &ckOut, &ckOutRiff), 0);
    ckIn.ckid = mmioFOURCC('D', 'I', 'S', 'P');
    // waveCopyChunk takes a chunk that has already been entered, so the test descends into it
    // first.
    ASSERT_EQ(mmioDescend(hIn, &ckIn, &ckRiff, MMIO_FINDCHUNK), 0u);
    EXPECT_FALSE(waveCopyChunk(hIn, hOut, &ckIn));
    // No data chunk was begun in this output, so the handle is closed directly instead of through
    // waveCloseWrite.
    mmioClose(hOut, 0);
    waveCloseRead(&hIn, &pFormat);
}

// ---------------------------------------------------------------------------
// The wave file stream

class WaveStreamTest : public SoundTest {
protected:
    void TearDown() override {
        // The stream plays on a buffer of the device, so it is stopped before the device is
        // released. TearDown also runs after a failed ASSERT, so a stream is not carried over into
        // the next test.
        waveStreamStop();
        if (m_pDS != nullptr) m_pDS->Release();
        SoundTest::TearDown();
    }
    void OpenDevice() {
        // A failed ASSERT in a helper leaves the helper, not the test that called it.
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
        ASSERT_EQ(m_pDS->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    }
    // Plays the stream as the sound thread would: 20 ms of output, then a
    // service step. Answers the left side of what was heard.
    std::vector<SHORT> Listen(DWORD nFrames) {
        std::vector<SHORT> aHeard;
        std::vector<SHORT> aChunk(2 * 441);
        for (DWORD n = 0; n < nFrames; n += 441) {
            EXPECT_EQ(DirectSoundRender(m_pDS, aChunk.data(), 441), DS_OK);
            for (int i = 0; i < 441; i++) aHeard.push_back(aChunk[2 * i]);
            // The test drives the refills itself. Leaving this out would let the play position run
            // into parts that have not been filled again.
            waveStreamService();
        }
        return aHeard;
    }

    // Stays null in tests that never call OpenDevice, which is why TearDown checks it.
    IDirectSound* m_pDS = nullptr;
};

TEST_F(WaveStreamTest, ABufferOf1Point2SecondsInSixPartsPlaysAFileThroughItsRefillsAndLoops) {
    const size_t nFrames = 22050 * 3;
    Bytes aData;
    // Values run from 1 to 20000 and never reach 0, so a gap of silence cannot pass for data.
    for (size_t i = 0; i < nFrames; i++) Add16(aData, static_cast<uint16_t>((i % 20000) + 1));
    WriteFile("long.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", aData}}));
    OpenDevice();
    ASSERT_TRUE(waveStreamSetPath(Path("long.wav").c_str()));
    ASSERT_EQ(waveStreamOpen(m_pDS), 0);
    // 1.2 seconds at 44100 bytes a second are 52920 bytes; a sixth of that is 8820 bytes, or 0.2
    // seconds. A service step every 20 ms thus comes about ten times per part.
    EXPECT_EQ(waveStreamGetBufferSize(), 52920u);
    EXPECT_EQ(waveStreamGetPartSize(), 8820u);
    waveStreamPlay();
    ASSERT_TRUE(waveStreamIsPlaying());
    // The whole file, each sample once and in order, then its start again.
    std::vector<SHORT> aHeard = Listen(static_cast<DWORD>(nFrames + 22050));
    // The file's length is no multiple of 20000, so its end falls at the value 6150 and the jump
    // back to 1 differs from the pattern's own wrap.
    for (size_t i = 0; i < nFrames + 22050; i++) {
        ASSERT_EQ(aHeard[i], static_cast<SHORT>(((i % nFrames) % 20000) + 1)) << i;
    }
    EXPECT_TRUE(waveStreamIsPlaying());
}

TEST_F(WaveStreamTest, AFileShorterThanTheBufferIsHeardToItsEndOnceThenLoopsWhenOpenedAgain) {
    // Half a second, 22050 bytes, fits into the 52920-byte buffer with room to spare, and that
    // room must be silent.
    const size_t nFrames = 11025;
    Bytes aData;
    for (size_t i = 0; i < nFrames; i++) Add16(aData, static_cast<uint16_t>(i + 1));
    WriteFile("short.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", aData}}));
    OpenDevice();
    ASSERT_TRUE(waveStreamSetPath(Path("short.wav").c_str()));
    ASSERT_EQ(waveStreamOpen(m_pDS), 0);
    waveStreamPlay();
    // Two seconds run well past the 1.2 seconds of the buffer, so old contents coming round again
    // would be heard.
    std::vector<SHORT> aHeard = Listen(2 * 22050);
    for (size_t i = 0; i < nFrames; i++) ASSERT_EQ(aHeard[i], static_cast<SHORT>(i + 1)) << i;
    for (size_t i = nFrames; i < aHeard.size(); i++) ASSERT_EQ(aHeard[i], 0) << i;
    EXPECT_FALSE(waveStreamIsPlaying());
    // After the single pass the stream has closed itself, without a call to waveStreamStop.
    EXPECT_FALSE(waveStreamIsOpen());

    // The path is not set again. Opening the same one a second time is what turns looping on.
    ASSERT_EQ(waveStreamOpen(m_pDS), 0);
    waveStreamPlay();
    aHeard = Listen(3 * nFrames);
    for (size_t i = 0; i < 3 * nFrames; i++) ASSERT_EQ(aHeard[i], static_cast<SHORT>((i % nFrames) + 1)) << i;
    EXPECT_TRUE(waveStreamIsPlaying());
}

TEST_F(WaveStreamTest, TheStreamRefusesFilesItCannotPlayAndLeavesNothingOpen) {
    OpenDevice();
    Bytes aEmptyData = Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", Bytes()}});
    // Tag 2 is not PCM. The word added below is a cbSize of 0, which makes the format well formed,
    // so the stream refuses it for its tag and not for its shape.
    Bytes aCompressed = Format(2, 1, 22050, 16);
    Add16(aCompressed, 0);
    struct {
        const char* szName;
        Bytes aFile;
        int nResult;
    } aCases[] = {
        {"missing.wav", Bytes(), WAVESTREAM_ERR_OPEN},
        {"adpcm.wav", Riff({{"fmt ", aCompressed}, {"data", Samples(10, 0)}}), WAVESTREAM_ERR_FORMAT},
        {"nodata.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}}), WAVESTREAM_ERR_DATA},
        {"norate.wav", Riff({{"fmt ", Format(1, 1, 0, 16)}, {"data", Samples(10, 0)}}), WAVESTREAM_ERR_BUFFER},
    };
    for (const auto& c : aCases) {
        // The case without bytes is never written, so its file is really missing.
        if (!c.aFile.empty()) WriteFile(c.szName, c.aFile);
        // Naming a file succeeds even when it is missing or unplayable; the failure comes from
        // waveStreamOpen.
        ASSERT_TRUE(waveStreamSetPath(Path(c.szName).c_str()));
        EXPECT_EQ(waveStreamOpen(m_pDS), c.nResult) << c.szName;
        EXPECT_FALSE(waveStreamIsOpen()) << c.szName;
    }
    // An overlong path is refused at once, before anything is opened.
    EXPECT_FALSE(waveStreamSetPath(std::string(300, 'a').c_str()));
    // Empty data that loops gives silence rather than spinning for ever.
    WriteFile("empty.wav", aEmptyData);
    ASSERT_TRUE(waveStreamSetPath(Path("empty.wav").c_str()));
    ASSERT_EQ(waveStreamOpen(m_pDS), 0);
    // The second open is deliberate: the first plays a file once, the second makes it loop, and
    // looping over no data is the case wanted here.
    ASSERT_EQ(waveStreamOpen(m_pDS), 0);
    waveStreamPlay();
    // That this call returns at all is half of the check; the zeros below are the other half.
    std::vector<SHORT> aHeard = Listen(22050);
    for (SHORT n : aHeard) ASSERT_EQ(n, 0);
}

TEST_F(WaveStreamTest, TheMixerNamesTheFileAndOpensTheStreamOnItsDevice) {
    Bytes aData = Samples(22050, 1);
    WriteFile("stream.wav", Riff({{"fmt ", Format(1, 1, 22050, 16)}, {"data", aData}}));
    CSoundTestTalvik app;
    Prepare(app);
    EXPECT_FALSE(app.cSoundMixer.FileExists(CString(Path("nosuch.wav").c_str())));
    // StartWaveStream takes no path, so this successful FileExists is the call that tells the
    // stream which file to open.
    ASSERT_TRUE(app.cSoundMixer.FileExists(CString(Path("stream.wav").c_str())));
    // The file is known by now, but the mixer has no device before Init, so the stream cannot
    // start.
    EXPECT_FALSE(app.cSoundMixer.StartWaveStream());
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_TRUE(app.cSoundMixer.StartWaveStream());
    EXPECT_TRUE(app.cSoundMixer.IsInitialized());
    EXPECT_TRUE(waveStreamIsOpen());
    // The stream's buffer belongs to the mixer's device, so shutting the mixer down has to close
    // the stream too.
    app.cSoundMixer.ShutDown();
    EXPECT_FALSE(waveStreamIsOpen());
}

}  // namespace
