// The movie player's sound: its buffer on a device without an output, so
// the test pulls the samples itself, a frame's worth after each picture.
#include <gtest/gtest.h>

#include <random>

#include "MovieTestSupport.h"
#include "WinDebug.h"
#include "WinSound.h"

namespace {

// Adds a sound device to the player's fixture. Nothing pulls samples from this device by itself,
// so the sound moves on just as far as a test asks with DirectSoundRender, and each step of a
// movie can be compared with exactly the sound that belongs to it.
class MovieSoundTest : public MoviePlayerTest {
protected:
    void SetUp() override {
        MoviePlayerTest::SetUp();
        // Has to come before DirectSoundCreate, which would otherwise depend on the machine having
        // an output. A failed ASSERT here skips the test body but not TearDown, which is why
        // TearDown looks at the pointer before it releases the device.
        DirectSoundUseDevicesWithoutOutput(TRUE);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDevice, nullptr), DS_OK);
        m_pDevice->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        MveSetSoundDevice(m_pDevice);
        MveSetVolume(0);
    }
    void TearDown() override {
        // The base class goes first, while the device handed to the player still exists.
        MoviePlayerTest::TearDown();
        if (m_pDevice != nullptr) m_pDevice->Release();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }

    // The bytes of the player's sound buffer from an offset.
    std::vector<uint8_t> BufferBytes(DWORD nOffset, DWORD nCount) {
        IDirectSoundBuffer* pBuffer = g_cMvePlayer.pBuffer;
        // Lock hands out a range that passes the buffer's end as two parts, the second from offset
        // 0, and leaves p2 null when one part is enough. Sixteen bytes from offset 16 of a 24-byte
        // buffer come as 8 and 8, joined here in playing order. Without a buffer, or when Lock
        // fails, the result is empty and so differs from any expected bytes.
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        std::vector<uint8_t> a;
        if (pBuffer == nullptr || pBuffer->Lock(nOffset, nCount, &p1, &n1, &p2, &n2, 0) != DS_OK) return a;
        a.insert(a.end(), static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
        if (p2 != nullptr) a.insert(a.end(), static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p2) + n2);
        pBuffer->Unlock(p1, n1, p2, n2);
        return a;
    }
    // Without a buffer the status stays 0, which a test for DSBSTATUS_PLAYING reads as not
    // playing.
    DWORD Status() {
        DWORD n = 0;
        if (g_cMvePlayer.pBuffer != nullptr) g_cMvePlayer.pBuffer->GetStatus(&n);
        return n;
    }

    IDirectSound* m_pDevice = nullptr;
};

// A hand-made movie with compressed stereo sound in a 24-byte buffer.
CMovieBytes CompressedStereo(const std::vector<std::vector<uint8_t>>& aFrames) {
    CMovieBytes m;
    // The length of 16 is not the buffer's size: the player makes its buffer half as long again,
    // 16 * 3 / 2 = 24 bytes. All sound frames share a chunk with the one picture, so a single step
    // takes them all in.
    std::vector<uint8_t> aSetup = CMovieBytes::Words({0, 7, 22050});
    CMovieBytes::Put32(aSetup, 16);
    m.Op(3, 1, aSetup).Video8(2, 1);
    for (const std::vector<uint8_t>& f : aFrames) m.Op(8, 0, f);
    m.Blocks(2, 1, {0xEE}, {1, 1}).Show().Chunk();
    return m;
}

// nLength counts the bytes after decoding, not those in aData. Compressed stereo brings one 16-bit
// value a channel and then one byte for each further sample, so 4 + 6 = 10 bytes of data become 4
// + 6 * 2 = 16.
std::vector<uint8_t> SoundFrame(uint16_t nMask, uint16_t nLength, const std::vector<uint8_t>& aData) {
    std::vector<uint8_t> a = CMovieBytes::Words({0, nMask, nLength});
    a.insert(a.end(), aData.begin(), aData.end());
    return a;
}

std::vector<uint8_t> Samples(std::initializer_list<int> a) {
    std::vector<uint8_t> aBytes;
    // The cast keeps the two's complement pattern: -100 goes in as 0xFF9C.
    for (int n : a) CMovieBytes::Put(aBytes, static_cast<uint16_t>(n));
    return aBytes;
}

TEST_F(MovieSoundTest, TheSoundTrackPlaysInStepWithThePictures) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("KFSUNRIS", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    // A frame's sound is what the output pulls while the frame shows.
    const DWORD nFrameSamples = s.nSoundRate / s.nRate;
    std::vector<SHORT> aHeard;
    for (size_t n = 0; n < s.aFrames.size(); n++) {
        ASSERT_EQ(MveStepMovie(), MVE_OK) << n;
        // The last frame's sound ends where the written sound does, which
        // stops the buffer; that frame is silent.
        if (n + 1 < s.aFrames.size()) {
            ASSERT_TRUE(Status() & DSBSTATUS_PLAYING) << n;
        }
        // Two values a sample, left and right. Rendering also moves the play position on by one
        // frame, so it has to follow every step for sound and pictures to stay together.
        std::vector<SHORT> aOut(2 * nFrameSamples);
        ASSERT_EQ(DirectSoundRender(m_pDevice, aOut.data(), nFrameSamples), DS_OK);
        aHeard.insert(aHeard.end(), aOut.begin(), aOut.end());
    }
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_END);
    std::vector<SHORT> aExpected;
    for (const std::vector<uint8_t>& f : r.aSoundFrames) {
        // Low byte first; the cast brings the sign back, so 0x9C, 0xFF becomes -100.
        for (size_t i = 0; i + 1 < f.size(); i += 2) aExpected.push_back(static_cast<SHORT>(f[i] | (f[i + 1] << 8)));
    }
    ASSERT_EQ(aHeard.size(), aExpected.size());
    size_t nDiffer = 0;
    // Each differing value adds 1, so a failure reports a count instead of two long arrays.
    for (size_t i = 0; i < aHeard.size(); i++) nDiffer += aHeard[i] != aExpected[i];
    EXPECT_EQ(nDiffer, 0u);
    // The tone is there, not silence.
    EXPECT_NE(*std::max_element(aHeard.begin(), aHeard.end()), 0);
    DWORD nFrames, nDropped;
    MveGetFrameCounts(nFrames, nDropped);
    EXPECT_EQ(nDropped, 0u);
}

TEST_F(MovieSoundTest, EightBitSoundAndSilenceAreWrittenAheadAsTheyCome) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("INTRO", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    // The first chunk's four frames and frame 0's own, from the start.
    std::vector<uint8_t> aExpected;
    for (int n = 0; n < 5; n++) aExpected.insert(aExpected.end(), r.aSoundFrames[n].begin(), r.aSoundFrames[n].end());
    EXPECT_EQ(BufferBytes(0, static_cast<DWORD>(aExpected.size())), aExpected);
    EXPECT_EQ(aExpected[0], 0x80);  // frame 0 is silent
    // One step has stored five sound frames and moved the play index by one, which leaves four
    // frames ahead of the picture.
    EXPECT_EQ(g_cMvePlayer.nRingWrite, 5);
    EXPECT_EQ(g_cMvePlayer.nRingPlay, 1);
    EXPECT_TRUE(Status() & DSBSTATUS_PLAYING);
}

TEST_F(MovieSoundTest, CompressedStereoCarriesItsRunningValuesAcrossTheBuffersEnd) {
    // Frame A fills 16 of the 24 bytes; frame B's 16 bytes wrap after 8.
    std::vector<uint8_t> aA = Samples({100, -100});
    aA.insert(aA.end(), {1, 2, 3, 4, 5, 6});
    std::vector<uint8_t> aB = Samples({1000, -1000});
    aB.insert(aB.end(), {44, 255, 130, 128, 10, 200});
    ASSERT_EQ(Prepare(CompressedStereo({SoundFrame(1, 16, aA), SoundFrame(1, 16, aB)}).Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_EQ(g_cMvePlayer.nBufferSize, 24u);
    // Each channel keeps its own running value, also across the wrap.
    int L = 1000, R = -1000;
    std::vector<int> aWanted = {L, R};
    // The deltas go to left and right in turn. The two start values and the first two deltas fill
    // bytes 16 to 23; the other four samples land in bytes 0 to 7, so a running value that started
    // afresh at the wrap would show from delta 130 on.
    L += MveSoundDelta(44);
    aWanted.push_back(L);
    R += MveSoundDelta(255);
    aWanted.push_back(R);
    L += MveSoundDelta(130);
    aWanted.push_back(L);
    R += MveSoundDelta(128);
    aWanted.push_back(R);
    L += MveSoundDelta(10);
    aWanted.push_back(L);
    R += MveSoundDelta(200);
    aWanted.push_back(R);
    std::vector<uint8_t> aExpected;
    for (int n : aWanted) CMovieBytes::Put(aExpected, static_cast<uint16_t>(n));
    EXPECT_EQ(BufferBytes(16, 16), aExpected);
    // 16 + 16 - 24 = 8: the next frame would be written behind the wrapped part.
    EXPECT_EQ(g_cMvePlayer.nWriteOffset, 8u);
    EXPECT_EQ(g_cMvePlayer.aRing[1], 16u);
}

TEST_F(MovieSoundTest, OtherTracksAreIgnoredAndShortSoundDataIsRefused) {
    // The mask has one bit a track. Mask 2 lacks the lowest bit and is passed over; mask 3 has it
    // and is played, so the ring holds one frame. Its zero deltas repeat the start values, and the
    // two data bytes beyond the needed six do no harm.
    std::vector<uint8_t> aOther = SoundFrame(2, 8, Samples({5, 5, 1, 2}));
    std::vector<uint8_t> aMine = SoundFrame(3, 8, Samples({7, -7, 0, 0}));
    ASSERT_EQ(Prepare(CompressedStereo({aOther, aMine}).Bytes()), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    EXPECT_EQ(g_cMvePlayer.nRingWrite, 1);
    EXPECT_EQ(BufferBytes(0, 8), Samples({7, -7, 7, -7}));

    // Three samples a channel need 2 x 2 bytes and 4 deltas; 6 bytes come.
    MveEndMovie();
    ASSERT_EQ(Prepare(CompressedStereo({SoundFrame(1, 12, Samples({1, 1, 0}))}).Bytes()), MVE_OK);
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_DATA);
}

TEST_F(MovieSoundTest, TheVolumeReachesTheBufferAtOnce) {
    ASSERT_EQ(Prepare(CompressedStereo({}).Bytes()), MVE_OK);
    // No sound set-up has been carried out yet, since opcodes run in the step and not in Prepare.
    // The player has to keep this volume and give it to the buffer it makes later.
    MveSetVolume(-1500);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    LONG nVolume = 0;
    ASSERT_TRUE(g_cMvePlayer.pBuffer != nullptr);
    g_cMvePlayer.pBuffer->GetVolume(&nVolume);
    EXPECT_EQ(nVolume, -1500);
    // Now the buffer exists, and the new volume must show in it without another step.
    MveSetVolume(-300);
    g_cMvePlayer.pBuffer->GetVolume(&nVolume);
    EXPECT_EQ(nVolume, -300);
}

TEST_F(MovieSoundTest, AVeryLatePictureStopsTheSoundAndTheNextSyncStartsItAgain) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("KFSUNRIS", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    const DWORD nFrameSamples = s.nSoundRate / s.nRate;
    std::vector<SHORT> aOut(2 * nFrameSamples);
    for (int n = 0; n < 3; n++) {
        ASSERT_EQ(MveStepMovie(), MVE_OK);
        DirectSoundRender(m_pDevice, aOut.data(), nFrameSamples);
    }
    ASSERT_TRUE(Status() & DSBSTATUS_PLAYING);
    // Half a second behind: more than two periods.
    STestClock::Now() += 500;
    // The late step still succeeds; it is the sound that gives way, so that it does not run on
    // against a picture from another time.
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    EXPECT_FALSE(Status() & DSBSTATUS_PLAYING);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    EXPECT_TRUE(Status() & DSBSTATUS_PLAYING);
}

// The sample movie with its sound set-up changed: the data of opcode 3 is
// a word, the flags, the rate and (version 1) the buffer length.
std::vector<uint8_t> WithSoundSetup(const SMovieResult& r, uint16_t nRate, uint32_t nLength) {
    std::vector<uint8_t> a = r.aBytes;
    for (const SMovieOpcodePlace& c : r.aOpcodePlaces) {
        if (c.nOpcode != 3) continue;
        // The values are overwritten in place, low byte first (22050 is 0x5622, stored as 0x22,
        // 0x56), so no chunk or opcode length changes. The copy leaves the encoded movie as it was
        // for the next case.
        a[c.nDataAt + 4] = static_cast<uint8_t>(nRate);
        a[c.nDataAt + 5] = static_cast<uint8_t>(nRate >> 8);
        for (int i = 0; i < 4; i++) a[c.nDataAt + 6 + i] = static_cast<uint8_t>(nLength >> (8 * i));
    }
    return a;
}

std::string ReadText(const std::filesystem::path& sPath) {
    // A file that cannot be opened reads as an empty text, so a case that logs nothing counts 0
    // matches.
    std::ifstream cIn(sPath);
    return std::string((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& sText, const std::string& sWhat) {
    size_t n = 0;
    for (size_t i = sText.find(sWhat); i != std::string::npos; i = sText.find(sWhat, i + 1)) n++;
    return n;
}

TEST_F(MovieSoundTest, ASoundSetUpThatCannotBePlayedLeavesThePicturesPlayingSilent) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("KFSUNRIS", s, r));
    // The buffer is one and a half times the length in the file, so two thirds of the limit is the
    // longest length that fits. Eight bytes more would ask for 12 bytes over the limit.
    const uint32_t nRingBound = MVE_MAX_SOUND_BUFFER / 3 * 2;
    struct Case {
        const char* szWhat;
        uint16_t nRate;
        uint32_t nLength;
        bool bSound;
    };
    const Case aCases[] = {
        {"a rate of 0", 0, 47040, false},
        {"a rate below any output's", 99, 47040, false},
        {"an empty buffer", 22050, 0, false},
        // 6 GB asked: never allocated, nor the 75 MB below the device's limit.
        {"a buffer of 4 GB", 22050, 0xFFFFFFFFu, false},
        {"a buffer of 50 MB", 22050, 50u << 20, false},
        {"a buffer past what the ring of frames can fill", 22050, nRingBound + 8, false},
        {"the largest buffer the ring can fill", 22050, nRingBound, true},
    };
    std::filesystem::path sLog =
        std::filesystem::temp_directory_path() / ("qvmoviesound-" + std::to_string(std::random_device()()) + ".log");
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        MveEndMovie();
        CapturedFrames().clear();
        // Each case starts with no log and no captured frames, so the counts below belong to that
        // case alone.
        std::filesystem::remove(sLog);
        PlatformSetLogFile(sLog.string().c_str());
        MveSetName("KFSUNRIS");
        ASSERT_EQ(Prepare(WithSoundSetup(r, c.nRate, c.nLength)), MVE_OK);
        std::vector<int> aAnswers = StepAll();
        PlatformSetLogFile(nullptr);
        // Every picture is shown; the movie ends at its end.
        EXPECT_EQ(aAnswers.back(), MVE_ERROR_END);
        EXPECT_EQ(aAnswers.size(), s.aFrames.size() + 1);
        std::string sText = ReadText(sLog);
        if (c.bSound) {
            EXPECT_EQ(g_cMvePlayer.nBufferSize, MVE_MAX_SOUND_BUFFER);
            EXPECT_EQ(Count(sText, "cannot be played"), 0u) << sText;
        } else {
            EXPECT_EQ(g_cMvePlayer.pBuffer, nullptr);
            // Exactly one line, although the movie goes on bringing sound frames that have no
            // buffer to go to.
            EXPECT_EQ(Count(sText, "Movie KFSUNRIS: a sound set-up of"), 1u) << sText;
        }
    }
    std::filesystem::remove(sLog);
}

TEST_F(MovieSoundTest, AStoppedMovieReleasesItsSound) {
    SMovieSource s;
    SMovieResult r;
    ASSERT_TRUE(EncodeSampleMovie("INTRO", s, r));
    ASSERT_EQ(Prepare(r.aBytes), MVE_OK);
    ASSERT_EQ(MveStepMovie(), MVE_OK);
    ASSERT_NE(g_cMvePlayer.pBuffer, nullptr);
    MveStopMovie();
    EXPECT_EQ(g_cMvePlayer.pBuffer, nullptr);
    EXPECT_EQ(MveStepMovie(), MVE_ERROR_NOT_PREPARED);
}

}  // namespace
