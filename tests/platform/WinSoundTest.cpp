/*
 * Checks sound buffers by the samples they produce: a test fills a buffer through Lock and Unlock,
 * sets its controls, plays it, then mixes a chosen number of frames with DirectSoundRender and
 * compares them with worked values. The fixture switches to devices without an output before it
 * creates one, and switches back afterwards. Frames advance only when a test renders them, so
 * results do not depend on time. The mix is 22050 Hz stereo unless a primary buffer sets another
 * format, and samples alternate left and right. The last test instead lets SDL's output thread
 * pull the mix and waits for the sound to end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "WinSound.h"

namespace {

// Derives the two dependent fields so that they agree with the rest: 16-bit stereo gives 2 * 16 /
// 8 = 4 bytes a frame, and at 22050 Hz 88200 bytes a second.
WAVEFORMATEX Format(WORD nChannels, DWORD nRate, WORD nBits) {
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = nChannels;
    f.nSamplesPerSec = nRate;
    f.wBitsPerSample = nBits;
    f.nBlockAlign = static_cast<WORD>(nChannels * nBits / 8);
    f.nAvgBytesPerSec = nRate * f.nBlockAlign;
    return f;
}

// A device without an output: the test pulls every frame itself.
class SoundDeviceTest : public ::testing::Test {
protected:
    // The switch is set before DirectSoundCreate, so that the new device has no output, and the
    // cooperative level is set before a buffer is created.
    void SetUp() override {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
        ASSERT_EQ(m_pDS->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    }
    // Buffers go before the device that made them. The device pointer is tested because TearDown
    // also runs when SetUp failed to create one.
    void TearDown() override {
        for (IDirectSoundBuffer* p : m_aBuffers) p->Release();
        if (m_pDS != nullptr) m_pDS->Release();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }

    // Size is given in frames and turned into bytes: 100 frames of 16-bit mono make 200. The
    // default flags grant the pan, volume and frequency controls. The fixture keeps the reference
    // and releases it in TearDown, so tests must not release the result, which is null after a
    // failure.
    IDirectSoundBuffer* Make(const WAVEFORMATEX& f, DWORD nFrames, DWORD dwFlags = 0xE0) {
        WAVEFORMATEX cFormat = f;
        DSBUFFERDESC d = {sizeof(DSBUFFERDESC), dwFlags, nFrames * f.nBlockAlign, 0, &cFormat};
        IDirectSoundBuffer* p = nullptr;
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
        if (p != nullptr) m_aBuffers.push_back(p);
        return p;
    }
    // A buffer of 16-bit frames holding the given values (per channel).
    IDirectSoundBuffer* Make16(WORD nChannels, DWORD nRate, const std::vector<int16_t>& aSamples,
                               DWORD dwFlags = 0xE0) {
        // The samples of all channels are counted together, so 400 stereo samples make 200 frames.
        IDirectSoundBuffer* p =
            Make(Format(nChannels, nRate, 16), static_cast<DWORD>(aSamples.size()) / nChannels, dwFlags);
        if (p != nullptr) Fill(p, aSamples.data(), static_cast<DWORD>(aSamples.size() * 2));
        return p;
    }
    // Writes from offset 0, so a size within the buffer comes back as one region and the second
    // stays empty. A failed ASSERT here leaves only this helper; the calling test goes on.
    static void Fill(IDirectSoundBuffer* p, const void* pBytes, DWORD nBytes) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        ASSERT_EQ(p->Lock(0, nBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        ASSERT_EQ(n1, nBytes);
        memcpy(p1, pBytes, n1);
        ASSERT_EQ(p->Unlock(p1, n1, p2, n2), DS_OK);
    }
    // Mixes the next frames, so successive calls continue each other. The odd starting value makes
    // a frame that was never written stand out from silence. nChannels must match the device's
    // output format, since it sets the room that the mix is written into.
    std::vector<SHORT> Render(DWORD nFrames, int nChannels = 2) {
        std::vector<SHORT> a(static_cast<size_t>(nFrames) * nChannels, 12345);
        EXPECT_EQ(DirectSoundRender(m_pDS, a.data(), nFrames), DS_OK);
        return a;
    }
    static DWORD Status(IDirectSoundBuffer* p) {
        DWORD d = 0;
        EXPECT_EQ(p->GetStatus(&d), DS_OK);
        return d;
    }

    IDirectSound* m_pDS = nullptr;
    // One reference for each buffer from Make, released in TearDown. Buffers that a test creates
    // directly are not in here and have to be released by that test.
    std::vector<IDirectSoundBuffer*> m_aBuffers;
};

TEST_F(SoundDeviceTest, AOneShotBufferPlaysItsFramesOnceThenSilenceAndStops) {
    // The buffer's rate equals the output's, so one frame in gives one frame out: 100 of sound,
    // then 50 of silence.
    IDirectSoundBuffer* p = Make16(1, 22050, std::vector<int16_t>(100, 10000));
    EXPECT_EQ(p->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(p), DSBSTATUS_PLAYING);
    std::vector<SHORT> a = Render(150);
    for (int i = 0; i < 150; i++) {
        SHORT nWant = i < 100 ? 10000 : 0;
        ASSERT_EQ(a[2 * i], nWant) << i;
        ASSERT_EQ(a[2 * i + 1], nWant) << i;
    }
    EXPECT_EQ(Status(p), 0u);
    EXPECT_EQ(DirectSoundGetFramesMixed(m_pDS), 150u);
    // Starts at 1 so that the zero below must have been written by the call: a finished one-shot
    // buffer is back at its beginning.
    DWORD dwPlay = 1;
    DWORD dwWrite = 1;
    p->GetCurrentPosition(&dwPlay, &dwWrite);
    EXPECT_EQ(dwPlay, 0u);
}

// The gain is 10^(n / 2000): -600 gives 0.5012, so 10000 becomes 5012, and -2000 gives a tenth.
// -10000 counts as silence. A positive pan weakens the left side, a negative one the right, and
// volume and pan add up: -600 and -600 make -1200, which leaves 2512.
TEST_F(SoundDeviceTest, VolumeAndPanAttenuateEachSideInHundredthsOfADecibel) {
    struct {
        LONG nVolume;
        LONG nPan;
        int nLeft;
        int nRight;
    } aCases[] = {
        {0, 0, 10000, 10000},   {-600, 0, 5012, 5012},  {-2000, 0, 1000, 1000},
        {-10000, 0, 0, 0},      {0, 10000, 0, 10000},   {0, -10000, 10000, 0},
        {0, 2000, 1000, 10000}, {0, -600, 10000, 5012}, {-600, -600, 5012, 2512},
    };
    for (const auto& c : aCases) {
        IDirectSoundBuffer* p = Make16(1, 22050, std::vector<int16_t>(10, 10000));
        ASSERT_EQ(p->SetVolume(c.nVolume), DS_OK);
        ASSERT_EQ(p->SetPan(c.nPan), DS_OK);
        p->Play(0, 0, 0);
        std::vector<SHORT> a = Render(1);
        EXPECT_NEAR(a[0], c.nLeft, 2) << c.nVolume << " " << c.nPan;
        EXPECT_NEAR(a[1], c.nRight, 2) << c.nVolume << " " << c.nPan;
        // Only one of ten frames was rendered. The buffer lives until TearDown and would otherwise
        // sound into the next case.
        p->Stop();
    }
}

// Frames heard are nFrames * 22050 / frequency, where a frequency of 0 stands for the buffer's own
// rate: 100 frames at 11025 last 200, and 200 frames at 44100 last 100.
TEST_F(SoundDeviceTest, FrequencyStretchesOrShortensAPlayAndStereoKeepsItsSides) {
    struct {
        DWORD nRate;
        DWORD nFrequency;
        DWORD nFrames;
        DWORD nHeard;
    } aCases[] = {{22050, 0, 200, 200}, {11025, 0, 100, 200}, {22050, 44100, 200, 100}, {22050, 11025, 50, 100}};
    for (const auto& c : aCases) {
        std::vector<int16_t> aSamples;
        // Constant values on each side stay the same however they are interpolated, so only the
        // length of the play changes, and swapped sides would show in the sign.
        for (DWORD i = 0; i < c.nFrames; i++) {
            aSamples.push_back(8000);
            aSamples.push_back(-4000);
        }
        IDirectSoundBuffer* p = Make16(2, c.nRate, aSamples);
        ASSERT_EQ(p->SetFrequency(c.nFrequency), DS_OK);
        p->Play(0, 0, 0);
        // Twenty frames more than expected, so that a play that runs too long is counted too.
        std::vector<SHORT> a = Render(c.nHeard + 20);
        DWORD nHeard = 0;
        for (DWORD i = 0; i < c.nHeard + 20; i++) {
            if (a[2 * i] == 0) continue;
            nHeard++;
            EXPECT_EQ(a[2 * i], 8000);
            EXPECT_EQ(a[2 * i + 1], -4000);
        }
        EXPECT_NEAR(nHeard, c.nHeard, 1) << c.nRate << " at " << c.nFrequency;
        EXPECT_EQ(Status(p), 0u);
    }
}

TEST_F(SoundDeviceTest, ResamplingInterpolatesBetweenFramesAndEightBitSamplesAreCentredOn128) {
    IDirectSoundBuffer* p = Make16(1, 11025, {0, 1000, 2000, 3000});
    p->Play(0, 0, 0);
    std::vector<SHORT> a = Render(6);
    // At half the output rate each output frame advances half a source frame, so every second
    // value is the mean of its neighbours: 500 lies between 0 and 1000.
    const SHORT aWant[] = {0, 500, 1000, 1500, 2000, 2500};
    for (int i = 0; i < 6; i++) EXPECT_EQ(a[2 * i], aWant[i]) << i;

    IDirectSoundBuffer* p8 = Make(Format(1, 22050, 8), 4);
    // An 8-bit sample becomes (value - 128) * 256: 0xC0 is 192, which gives 64 * 256 = 16384, and
    // 0x40 gives -16384.
    const BYTE aBytes[] = {0x80, 0xC0, 0x40, 0x80};
    Fill(p8, aBytes, 4);
    // The first buffer still has its last frame to play, which would be added to the 8-bit one.
    p->Stop();
    p8->Play(0, 0, 0);
    a = Render(4);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[2], 16384);
    EXPECT_EQ(a[4], -16384);
    EXPECT_EQ(a[6], 0);
}

TEST_F(SoundDeviceTest, ALoopWrapsUntilStoppedAndVoicesAddUpAndClip) {
    IDirectSoundBuffer* pLoop = Make16(1, 22050, {1000, 2000, 3000});
    IDirectSoundBuffer* pLoud = Make16(1, 22050, std::vector<int16_t>(4, 32000));
    pLoop->Play(0, 0, DSBPLAY_LOOPING);
    pLoud->Play(0, 0, 0);
    EXPECT_EQ(Status(pLoop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    std::vector<SHORT> a = Render(9);
    // While the loud buffer lasts, even the smallest sum, 1000 + 32000 = 33000, is over the limit
    // and is held at 32767 instead of wrapping to a negative value. From the fifth frame the loop
    // is alone and, at 4 mod 3 = 1, goes on with 2000.
    const SHORT aWant[] = {32767, 32767, 32767, 32767, 2000, 3000, 1000, 2000, 3000};
    for (int i = 0; i < 9; i++) EXPECT_EQ(a[2 * i], aWant[i]) << i;
    DWORD dwPlay = 0;
    DWORD dwWrite = 0;
    pLoop->GetCurrentPosition(&dwPlay, &dwWrite);
    // Nine frames are three whole rounds of three, so the play position is at the start again.
    // Positions are in bytes: the write position is one 16-bit frame ahead.
    EXPECT_EQ(dwPlay, 0u);
    EXPECT_EQ(dwWrite, 2u);
    pLoop->Stop();
    EXPECT_EQ(Status(pLoop), 0u);
    a = Render(2);
    EXPECT_EQ(a[0], 0);
    // Play goes on where Stop left it.
    pLoop->Play(0, 0, DSBPLAY_LOOPING);
    a = Render(1);
    EXPECT_EQ(a[0], 1000);
}

TEST_F(SoundDeviceTest, ALockWrapsIntoASecondRegionAndUnlockWritesBothBack) {
    IDirectSoundBuffer* p = Make(Format(1, 22050, 16), 8);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // The buffer has 16 bytes. Eight from offset 12 reach the end after four, and the other four
    // continue at offset 0 as the second region.
    ASSERT_EQ(p->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    int16_t aHigh[] = {7, 8};
    int16_t aLow[] = {1, 2};
    memcpy(p1, aHigh, 4);
    memcpy(p2, aLow, 4);
    // A second lock while one is held is refused.
    void* q1 = nullptr;
    DWORD m1 = 0;
    EXPECT_EQ(p->Lock(0, 2, &q1, &m1, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // A pointer that did not come from the lock is refused, and the lock stays held: the proper
    // Unlock that follows still succeeds.
    EXPECT_EQ(p->Unlock(aLow, 4, nullptr, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(p->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(p->Unlock(p1, n1, p2, n2), DSERR_INVALIDCALL);

    // With DSBLOCK_ENTIREBUFFER the size of 0 does not count, though without the flag it is
    // refused, as the table below shows.
    ASSERT_EQ(p->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, 16u);
    EXPECT_EQ(n2, 0u);
    int16_t aAll[8];
    memcpy(aAll, p1, 16);
    // 7 and 8 went to bytes 12 to 15, frames 6 and 7; 1 and 2 wrapped to frames 0 and 1. The
    // untouched frames are zero, as a new buffer is silent.
    const int16_t aWant[8] = {1, 2, 0, 0, 0, 0, 7, 8};
    for (int i = 0; i < 8; i++) EXPECT_EQ(aAll[i], aWant[i]) << i;
    // What is written and not unlocked is kept only up to the size given.
    static_cast<int16_t*>(p1)[0] = 99;
    static_cast<int16_t*>(p1)[1] = 98;
    // Two bytes commit the 99 only. The 98 is dropped, so the second frame heard is still the 2
    // from before.
    ASSERT_EQ(p->Unlock(p1, 2, nullptr, 0), DS_OK);
    p->Play(0, 0, 0);
    std::vector<SHORT> a = Render(2);
    EXPECT_EQ(a[0], 99);
    EXPECT_EQ(a[2], 2);

    struct {
        DWORD nOffset;
        DWORD nBytes;
    } aBad[] = {{16, 2}, {0, 18}, {0, 0}, {100, 2}};
    // In order: a start right at the end, more bytes than the buffer has, no bytes at all, and a
    // start far past the end.
    for (const auto& c : aBad) {
        EXPECT_EQ(p->Lock(c.nOffset, c.nBytes, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << c.nOffset;
    }
}

TEST_F(SoundDeviceTest, BuffersAreRefusedForBadDescriptionsAndControlsTheyLack) {
    WAVEFORMATEX cStereo = Format(2, 22050, 16);
    WAVEFORMATEX cThreeBytes = Format(1, 22050, 24);
    WAVEFORMATEX cSlow = Format(1, 50, 16);
    struct {
        DWORD dwFlags;
        DWORD nBytes;
        WAVEFORMATEX* pFormat;
        HRESULT hr;
    } aCases[] = {
        {DSBCAPS_CTRL3D, 400, &cStereo, DSERR_INVALIDPARAM},  // 3D is mono only
        {0, 400, &cThreeBytes, DSERR_BADFORMAT},
        {0, 400, &cSlow, DSERR_BADFORMAT},
        {0, 402, &cStereo, DSERR_INVALIDPARAM},  // not whole frames
        {0, 0, &cStereo, DSERR_INVALIDPARAM},
        {0, 400, nullptr, DSERR_BADFORMAT},
        {DSBCAPS_PRIMARYBUFFER, 400, nullptr, DSERR_INVALIDPARAM},
    };
    // A stereo frame has 4 bytes, so 402 is no whole number of frames. The primary buffer is
    // refused for naming a size: its description must leave that at 0. A refusal must also leave
    // the result pointer null.
    for (const auto& c : aCases) {
        DSBUFFERDESC d = {sizeof(DSBUFFERDESC), c.dwFlags, c.nBytes, 0, c.pFormat};
        IDirectSoundBuffer* p = nullptr;
        EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &p, nullptr), c.hr) << c.dwFlags << " " << c.nBytes;
        EXPECT_EQ(p, nullptr);
    }

    // Without flags a buffer has none of the three controls, so even values that change nothing
    // are refused.
    IDirectSoundBuffer* pPlain = Make(Format(1, 22050, 16), 10, 0);
    EXPECT_EQ(pPlain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(pPlain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(pPlain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    IDirectSoundBuffer* p = Make(Format(1, 22050, 16), 10);
    // Each value lies just outside its range: pan -10000 to 10000, volume -10000 to 0, frequency
    // 100 to 100000. Ten 16-bit frames take 20 bytes, so position 20 is the first one past the
    // end.
    EXPECT_EQ(p->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetFrequency(100001), DSERR_INVALIDPARAM);
    EXPECT_EQ(p->SetCurrentPosition(20), DSERR_INVALIDPARAM);
    // Starts at 1 to show that GetPan writes it; the refused calls have left the pan at its
    // middle.
    LONG nPan = 1;
    p->GetPan(&nPan);
    EXPECT_EQ(nPan, 0);
}

TEST_F(SoundDeviceTest, TheCooperativeLevelComesFirstAndThePrimaryFormatSetsTheOutput) {
    // A second device, because the fixture's own already has its cooperative level.
    IDirectSound* pDS = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);
    DSBUFFERDESC d = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* pPrimary = nullptr;
    EXPECT_EQ(pDS->CreateSoundBuffer(&d, &pPrimary, nullptr), DSERR_PRIOLEVELNEEDED);
    pDS->Release();

    d.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &pPrimary, nullptr), DS_OK);
    DSCAPS cCaps = {};
    cCaps.dwSize = sizeof(DSCAPS);
    ASSERT_EQ(m_pDS->GetCaps(&cCaps), DS_OK);
    EXPECT_TRUE(cCaps.dwFlags & DSCAPS_PRIMARY16BIT);
    EXPECT_TRUE(cCaps.dwFlags & DSCAPS_PRIMARYSTEREO);
    WAVEFORMATEX cMono = Format(1, 11025, 16);
    // Changes the format of the whole mix, not of one buffer, so Render is told one channel from
    // here on.
    ASSERT_EQ(pPrimary->SetFormat(&cMono), DS_OK);
    WAVEFORMATEX cOut = {};
    pPrimary->GetFormat(&cOut, sizeof(cOut), nullptr);
    EXPECT_EQ(cOut.nSamplesPerSec, 11025u);
    EXPECT_EQ(cOut.nChannels, 1);
    // Mono output takes the middle of both sides; a 22050 Hz buffer now
    // gives one output frame for two of its frames.
    IDirectSoundBuffer* p = Make16(1, 22050, std::vector<int16_t>(20, 6000));
    // All sound goes to the right side: the mix holds 0 and 6000, and their middle is 3000. Twenty
    // frames taken two at a time give ten output frames, so a[9] is the last with sound.
    p->SetPan(10000);
    p->Play(0, 0, 0);
    std::vector<SHORT> a = Render(12, 1);
    EXPECT_EQ(a[0], 3000);
    EXPECT_EQ(a[9], 3000);
    EXPECT_EQ(a[10], 0);
    pPrimary->Release();
}

TEST_F(SoundDeviceTest, LostBuffersRefuseToPlayUntilRestored) {
    IDirectSoundBuffer* p = Make16(1, 22050, std::vector<int16_t>(10, 500));
    p->Play(0, 0, DSBPLAY_LOOPING);
    DirectSoundLoseBuffers(m_pDS);
    // The lost state replaces the playing and looping bits: the status is compared as a whole.
    EXPECT_EQ(Status(p), DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(Render(2)[0], 0);
    EXPECT_EQ(p->Play(0, 0, 0), DSERR_BUFFERLOST);
    void* p1 = nullptr;
    DWORD n1 = 0;
    EXPECT_EQ(p->Lock(0, 2, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    // Restore brings the buffer back stopped, so it needs a new Play. Its samples are still there:
    // 500 is heard without another fill.
    ASSERT_EQ(p->Restore(), DS_OK);
    EXPECT_EQ(Status(p), 0u);
    EXPECT_EQ(p->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Render(1)[0], 500);
}

TEST_F(SoundDeviceTest, ThreeDBuffersFadeWithDistanceAndPanTowardsTheirSide) {
    DSBUFFERDESC d = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
    IDirectSoundBuffer* pPrimary = nullptr;
    ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &pPrimary, nullptr), DS_OK);
    IDirectSound3DListener* pListener = nullptr;
    ASSERT_EQ(pPrimary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&pListener)), S_OK);
    // Area pixels: x to the right, y down the screen.
    ASSERT_EQ(pListener->SetOrientation(0, -1, 0, 0, 0, 1, DS3D_IMMEDIATE), DS_OK);
    // Front and top are the same direction here, which leaves no way to tell left from right.
    EXPECT_EQ(pListener->SetOrientation(0, 0, 1, 0, 0, 1, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    pListener->SetPosition(100, 100, 0, DS3D_IMMEDIATE);

    // Up to the minimum distance of 128 the sound is at full strength, beyond it the gain is 128 /
    // distance. y = 612 is 512 away from the listener, a quarter: 2000. x = 356 is 256 to the
    // right, half: 4000, on that side only. A head-relative position is measured from the
    // listener, so 0, 0 is at the ear, and a disabled buffer ignores its position.
    struct {
        DWORD nMode;
        float x;
        float y;
        int nLeft;
        int nRight;
    } aCases[] = {
        {DS3DMODE_NORMAL, 100, 100, 8000, 8000},   {DS3DMODE_NORMAL, 100, 612, 2000, 2000},
        {DS3DMODE_NORMAL, 356, 100, 0, 4000},      {DS3DMODE_NORMAL, -156, 100, 4000, 0},
        {DS3DMODE_HEADRELATIVE, 0, 0, 8000, 8000}, {DS3DMODE_DISABLE, 5000, 0, 8000, 8000},
    };
    for (const auto& c : aCases) {
        IDirectSoundBuffer* p = Make16(1, 22050, std::vector<int16_t>(4, 8000), DSBCAPS_CTRL3D | 0xA0);
        IDirectSound3DBuffer* p3D = nullptr;
        ASSERT_EQ(p->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&p3D)), S_OK);
        p3D->SetMinDistance(128.0f, DS3D_IMMEDIATE);
        p3D->SetMode(c.nMode, DS3D_IMMEDIATE);
        p3D->SetPosition(c.x, c.y, 0, DS3D_IMMEDIATE);
        // The 3D settings belong to the buffer, so they hold after this interface is released.
        p3D->Release();
        p->Play(0, 0, 0);
        std::vector<SHORT> a = Render(1);
        EXPECT_NEAR(a[0], c.nLeft, 2) << c.nMode << " " << c.x << "," << c.y;
        EXPECT_NEAR(a[1], c.nRight, 2) << c.nMode << " " << c.x << "," << c.y;
        // Three of the four frames are still unplayed and would mix into the next case.
        p->Stop();
    }
    // A plain buffer has no 3D companion; only a primary has a listener.
    IDirectSoundBuffer* pPlain = Make(Format(1, 22050, 16), 4);
    void* pAny = nullptr;
    EXPECT_EQ(pPlain->QueryInterface(IID_IDirectSound3DBuffer, &pAny), E_NOINTERFACE);
    EXPECT_EQ(pPlain->QueryInterface(IID_IDirectSound3DListener, &pAny), E_NOINTERFACE);
    pListener->Release();
    pPrimary->Release();
}

TEST_F(SoundDeviceTest, PropertySetsAnswerNotSupportedUnlessDeclared) {
    const GUID cSet = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    IDirectSoundBuffer* p = Make(Format(1, 22050, 16), 16);
    IKsPropertySet* pProps = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pProps)), S_OK);
    ULONG nSupport = 7;
    float fValue = 0.5f;
    // Nothing has been declared for this set yet, so both the query and the write are refused.
    EXPECT_EQ(pProps->QuerySupport(cSet, 1, &nSupport), E_NOTIMPL);
    EXPECT_EQ(pProps->Set(cSet, 1, nullptr, 0, &fValue, 4), E_NOTIMPL);

    // The declaration is for one property of one set: number 2 of the same set stays unsupported.
    // After it, Set keeps the value and Get gives it back.
    DirectSoundDeclarePropertySupport(cSet, 1, KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
    EXPECT_EQ(pProps->QuerySupport(cSet, 1, &nSupport), S_OK);
    EXPECT_EQ(nSupport, KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
    EXPECT_EQ(pProps->QuerySupport(cSet, 2, &nSupport), E_NOTIMPL);
    ASSERT_EQ(pProps->Set(cSet, 1, nullptr, 0, &fValue, 4), S_OK);
    float fBack = 0.0f;
    ULONG nBytes = 0;
    ASSERT_EQ(pProps->Get(cSet, 1, nullptr, 0, &fBack, 4, &nBytes), S_OK);
    EXPECT_EQ(nBytes, 4u);
    EXPECT_EQ(fBack, 0.5f);
    // Flags of 0 withdraw the declaration. It names no device, so releasing this test's device is
    // not what ends it.
    DirectSoundDeclarePropertySupport(cSet, 1, 0);
    EXPECT_EQ(pProps->QuerySupport(cSet, 1, &nSupport), E_NOTIMPL);
    pProps->Release();
}

// Through SDL's output (the tests run its "dummy" driver): the output's own
// thread pulls the mix, and a sound ends by itself.
TEST(SoundOutputTest, ASoundPlaysToItsEndOnTheOutputThread) {
    // Whatever output the machine has (or none): the dummy output paces
    // itself like a real one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DirectSoundUseDevicesWithoutOutput(FALSE);
    IDirectSound* pDS = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);
    ASSERT_EQ(pDS->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    SHORT nDummy = 0;
    // The output's thread pulls the frames of this device, so pulling them by hand is refused.
    EXPECT_EQ(DirectSoundRender(pDS, &nDummy, 1), DSERR_INVALIDCALL);
    WAVEFORMATEX f = Format(1, 22050, 16);
    // 2205 frames at 22050 Hz are a tenth of a second, two bytes each.
    DSBUFFERDESC d = {sizeof(DSBUFFERDESC), 0xE0, 2205 * 2, 0, &f};
    IDirectSoundBuffer* p = nullptr;
    ASSERT_EQ(pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    DWORD dwStatus = DSBSTATUS_PLAYING;
    // A limit far beyond the sound's length: if the output never ran, the loop would end and the
    // status check below would fail instead of the test hanging.
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((dwStatus & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < tEnd) {
        // Meanwhile the game's side keeps changing the buffer.
        p->SetVolume(-100);
        void* p1 = nullptr;
        DWORD n1 = 0;
        // Unlock is called only for a lock that was granted. It writes back the bytes it was
        // handed, so the sound does not change while the other thread mixes it.
        if (p->Lock(0, 64, &p1, &n1, nullptr, nullptr, 0) == DS_OK) p->Unlock(p1, n1, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        p->GetStatus(&dwStatus);
    }
    EXPECT_EQ(dwStatus, 0u);
    // No fixture here, so the test releases both itself, the buffer before its device.
    p->Release();
    pDS->Release();
}

}  // namespace
