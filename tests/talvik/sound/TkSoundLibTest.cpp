// The streaming library on a device the test pulls: priming and the ring's
// size, refills that keep the data in order behind the play cursor, ends,
// silence and over-length sources, pause and resume, fades and their
// ends, notify routines that release and make handles, and the refusals.
#include <algorithm>
#include <chrono>
#include <thread>

#include "SoundLibTestSupport.h"
#include "sound/TkRangeList.h"

namespace {

// Plays sources held in memory through the streaming library and checks the samples the device
// gives out, the handle's state and the notify codes. A test adds a source to CMemorySources,
// opens a handle on the name made from its number and plays it. From then on Render moves the play
// cursor and soundServiceAll refills the blocks it has passed, notices ends and runs fade steps
// that are due, while soundFadeTick runs one step at once. The codes sent to a handle's notify
// routine are gathered here in the order they arrive. Geometry and notify routines are set before
// the sound is opened.
struct SNotes {
    std::vector<int> aCodes;
};

// pUser must point to an SNotes that lives for as long as the handle can still notify.
void Record(void* pUser, int nCode) { static_cast<SNotes*>(pUser)->aCodes.push_back(nCode); }

int Count(const SNotes& c, int nCode) { return static_cast<int>(std::count(c.aCodes.begin(), c.aCodes.end(), nCode)); }

// i counts 16-bit samples, not bytes, and the low byte comes first: 0x34, 0x12 gives 0x1234. The
// cast brings back the sign, so 0xFF, 0xFF gives -1.
int16_t SampleAt(const std::vector<uint8_t>& a, size_t i) {
    return static_cast<int16_t>(a[2 * i] | (a[2 * i + 1] << 8));
}

TEST_F(SoundLibTest, AStreamedSoundComesOutInOrderThroughTheRingAndEndsAfterItsData) {
    SMemorySource cSource;
    cSource.aData = Pattern(60000);
    // 60000 samples are 120000 bytes against a ring of 32768, so the ring is filled more than
    // three times over and a block written late or out of order would show up in the comparison.
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    ASSERT_NE(h, nullptr);
    SNotes cNotes;
    soundSetNotify(h, Record, &cNotes);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    EXPECT_EQ(h->m_cDesc.dwBufferBytes, 4u * 8192u);
    ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
    EXPECT_EQ(soundPlayingCount(), 1);
    std::vector<int16_t> aHeard;
    // A step of 551 frames uses 1102 bytes, far less than a block of 8192, so the service gets
    // several chances per block. The limit of 400 steps ends the loop if the sound never does.
    for (int nStep = 0; nStep < 400 && soundIsPlaying(h); nStep++) {
        std::vector<SHORT> a = Render(551);
        // Render gives left and right for each frame; the left one is enough, as the source
        // supplies one sample per frame.
        for (size_t f = 0; f < a.size(); f += 2) aHeard.push_back(a[f]);
        soundServiceAll();
    }
    EXPECT_FALSE(soundIsPlaying(h));
    EXPECT_TRUE(soundIsDone(h));
    EXPECT_EQ(soundPlayingCount(), 0);
    EXPECT_EQ(cNotes.aCodes, std::vector<int>{SOUND_NOTIFY_END});
    // An ASSERT, because the loop below indexes the first 60000 entries.
    ASSERT_GE(aHeard.size(), 60000u);
    for (size_t i = 0; i < 60000; i++) ASSERT_EQ(aHeard[i], SampleAt(CMemorySources::Get(nStream)->aData, i)) << i;
    // What the ring played past the data is silence, and not much of it.
    for (size_t i = 60000; i < aHeard.size(); i++) ASSERT_EQ(aHeard[i], 0) << i;
    // The end is noticed by a service call and not by the device, so a few steps of silence are
    // allowed: fewer than 4 * 551 = 2204 frames.
    EXPECT_LT(aHeard.size(), 60000u + 4 * 551);
    soundRelease(h);
}

TEST_F(SoundLibTest, PrimingSizesTheBufferAndPadsShortOrOverLengthReads) {
    struct Case {
        const char* szWhat;
        size_t nSamples;
        bool bNothing;
        bool bOverLength;
        int nClaimed;
        DWORD nBuffer;
        bool bSilent;
    };
    // The buffer is the sound's length rounded up to whole blocks and capped at the ring. 10000
    // samples are 20000 bytes, so 3 blocks; 60000 samples would need 15 and get 4; a claimed 50000
    // bytes needs 7.
    const Case aCases[] = {
        {"shorter than the ring: whole blocks", 10000, false, false, -1, 3 * 8192, false},
        {"longer than the ring: the ring", 60000, false, false, -1, 4 * 8192, false},
        {"a source with nothing yet: silence", 0, true, false, 50000, 7 * 8192, true},
        {"more than asked: the first buffer is silence", 0, false, true, 20000, 3 * 8192, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        SMemorySource cSource;
        cSource.aData = Pattern(c.nSamples);
        cSource.bNothing = c.bNothing;
        cSource.bOverLength = c.bOverLength;
        cSource.nClaimedSize = c.nClaimed;
        const int nStream = CMemorySources::Add(cSource);
        SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
        // The default ring of 4 blocks would cut the 7-block case short. The geometry has to be
        // set before soundOpen, which decides the buffer's size.
        if (c.nBuffer > 4 * 8192) soundSetGeometry(h, 8, 8192);
        ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
        EXPECT_EQ(h->m_cDesc.dwBufferBytes, std::min<DWORD>(c.nBuffer, 8 * 8192));
        ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
        // 2000 frames are 4000 bytes, less than one block, and no service runs in between, so what
        // is heard is purely what priming wrote.
        std::vector<SHORT> a = Render(2000);
        bool bSilent = std::all_of(a.begin(), a.end(), [](SHORT n) { return n == 0; });
        EXPECT_EQ(bSilent, c.bSilent);
        // The service then runs until nothing counts as playing, so the next case starts with no
        // sound left over.
        soundRelease(h);
        while (soundPlayingCount() > 0) soundServiceAll();
    }
}

TEST_F(SoundLibTest, ASilentSourcePlaysUntilThePlayedBytesReachItsLength) {
    SMemorySource cSource;
    cSource.bNothing = true;
    // There is no data to run out of, so the claimed length alone decides the end: 50000 bytes of
    // 16-bit mono are 25000 frames. The upper limit below allows two more steps for the service to
    // notice.
    cSource.nClaimedSize = 50000;
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
    int nFrames = 0;
    while (soundIsPlaying(h) && nFrames < 100000) {
        Render(551);
        nFrames += 551;
        soundServiceAll();
    }
    EXPECT_FALSE(soundIsPlaying(h));
    EXPECT_GE(nFrames, 25000);
    EXPECT_LE(nFrames, 25000 + 2 * 551);
    soundRelease(h);
}

TEST_F(SoundLibTest, TheTenthOverLengthBlockInARowTellsTheOwnerAndTheRingWaits) {
    SMemorySource cSource;
    cSource.bOverLength = true;
    cSource.bNumberReads = true;
    // A source that says when it ends claims the largest length.
    cSource.nClaimedSize = 0x7FFFFFFF;
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED | SOUND_PLAY_SOURCE_ENDS, SOUND_MODE_16BIT);
    // Small blocks keep the arithmetic short: 8 blocks of 1024 bytes, so block k starts at byte k
    // * 1024.
    ASSERT_EQ(soundSetGeometry(h, 8, 1024), SOUND_ERR_NONE);
    SNotes cNotes;
    soundSetNotify(h, Record, &cNotes);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
    // A block is 512 frames. Five blocks left: five reads.
    Render(5 * 512);
    soundServiceAll();
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_OVERLENGTH), 0);
    // Blocks 0 to 4 have been refilled, and the next one to write is 5.
    EXPECT_EQ(h->m_nNextBlock, 5);
    // Six more: four reads make nine in a row, the tenth tells the owner.
    Render(6 * 512);
    soundServiceAll();
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_OVERLENGTH), 1);
    // Four blocks were written, yet the position is back at the first of them, so the next pass
    // starts there again.
    EXPECT_EQ(h->m_nNextBlock, 5);
    // The four blocks written before it stay: the ring holds reads 7 to 10
    // at blocks 5, 6, 7 and 0.
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // Locking from 0 for the full 8 * 1024 bytes gives the ring in a single piece, so p1 alone can
    // be indexed. The checks look at the start, the inside and the last byte of blocks to show
    // that they are filled throughout.
    ASSERT_EQ(h->m_pBuffer->Lock(0, 8192, &p1, &n1, &p2, &n2, 0), DS_OK);
    const BYTE* pRing = static_cast<const BYTE*>(p1);
    EXPECT_EQ(pRing[5 * 1024], 7);
    EXPECT_EQ(pRing[6 * 1024 + 100], 8);
    EXPECT_EQ(pRing[7 * 1024 + 1023], 9);
    EXPECT_EQ(pRing[0], 10);
    h->m_pBuffer->Unlock(p1, n1, p2, n2);
    // The next pass writes them again, and tells again.
    soundServiceAll();
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_OVERLENGTH), 2);
    EXPECT_EQ(h->m_nNextBlock, 5);
    soundRelease(h);
}

TEST_F(SoundLibTest, PauseKeepsThePlayCursorAndAWholeSoundThatEndedStartsAgain) {
    SMemorySource cSource;
    cSource.aData = Pattern(4000);
    const int nStream = CMemorySources::Add(cSource);
    // Without SOUND_PLAY_STREAMED the whole sound is loaded into its buffer, so no refill is
    // needed to hear all of it.
    SoundHandle* h = soundCreate(0, SOUND_MODE_16BIT);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    EXPECT_TRUE(soundTestPlayFlags(h, SOUND_PLAY_LOADED));
    ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
    Render(1000);
    ASSERT_EQ(soundPause(h), SOUND_ERR_NONE);
    EXPECT_EQ(soundPause(h), SOUND_ERR_ALREADY_PAUSED);
    EXPECT_TRUE(soundIsPaused(h));
    std::vector<SHORT> aPaused = Render(500);
    EXPECT_TRUE(std::all_of(aPaused.begin(), aPaused.end(), [](SHORT n) { return n == 0; }));
    // A paused handle counts as not playing for the service, which therefore reports an error and
    // does not simply do nothing.
    EXPECT_EQ(soundService(h), SOUND_ERR_NOT_PLAYING);
    ASSERT_EQ(soundResume(h), SOUND_ERR_NONE);
    EXPECT_EQ(soundResume(h), SOUND_ERR_NOT_PAUSED);
    std::vector<SHORT> a = Render(10);
    // 1000 frames were heard before the pause. The 500 rendered during it must not count, so
    // sample 1000 comes next.
    EXPECT_EQ(a[0], SampleAt(cSource.aData, 1000));
    // Played to its end, it is done; playing again starts from 0.
    Render(4000);
    soundServiceAll();
    EXPECT_TRUE(soundIsDone(h));
    EXPECT_FALSE(soundIsPlaying(h));
    EXPECT_EQ(soundStop(h), SOUND_ERR_NOT_PLAYING);
    // -1 gives no position of its own. For a sound that has ended it means the beginning, as the
    // samples checked next show.
    ASSERT_EQ(soundPlayFrom(h, -1), SOUND_ERR_NONE);
    a = Render(10);
    EXPECT_EQ(a[0], SampleAt(cSource.aData, 0));
    EXPECT_EQ(a[2 * 9], SampleAt(cSource.aData, 9));
    soundRelease(h);
}

TEST_F(SoundLibTest, AFadeStepsEveryFortyMillisecondsAndEndsByItsKind) {
    SMemorySource cSource;
    cSource.aData = Pattern(200000);
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    SNotes cNotes;
    soundSetNotify(h, Record, &cNotes);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    ASSERT_EQ(soundPlay(h), SOUND_ERR_NONE);
    // 32767 to 0 over "1000 ms": 819 a step, 40 steps leave 7, the 41st ends it.
    ASSERT_EQ(soundFadeOut(h, 1000, 0), SOUND_ERR_NONE);
    EXPECT_TRUE(soundIsFading(h));
    EXPECT_TRUE(soundFadeActive());
    // The number of steps works out as the duration divided by 25, so 1000 gives 40. The step is
    // rounded down, 32767 / 40 = 819, and the remainder of 32767 - 40 * 819 = 7 costs one tick
    // more.
    for (int i = 0; i < 40; i++) soundFadeTick();
    EXPECT_EQ(soundGetVolume(h), 7);
    EXPECT_TRUE(soundIsPlaying(h));
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_FADED), 0);
    soundFadeTick();
    EXPECT_FALSE(soundIsPlaying(h));
    EXPECT_FALSE(soundIsFading(h));
    EXPECT_FALSE(soundFadeActive());
    // The last tick stops the sound and leaves the volume where it was, so it never reads 0 here.
    // That is why it is set again before the next fade.
    EXPECT_EQ(soundGetVolume(h), 7);
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_FADED), 1);

    // Pausing at silence puts the volume back; a fade of a small change over
    // a long time still moves (its step would be 0).
    soundSetVolume(h, 1000);
    // The handle was stopped by the fade before, and starting this one sets it playing again. 200
    // gives 8 steps of 1000 / 8 = 125, which reach 0 exactly, with no remainder and no extra tick.
    ASSERT_EQ(soundFadePause(h, 200, 0), SOUND_ERR_NONE);
    EXPECT_TRUE(soundIsPlaying(h));
    for (int i = 0; i < 8 && soundIsFading(h); i++) soundFadeTick();
    EXPECT_TRUE(soundIsPaused(h));
    EXPECT_EQ(soundGetVolume(h), 1000);
    ASSERT_EQ(soundResume(h), SOUND_ERR_NONE);
    ASSERT_EQ(soundFade(h, 5000, 1100), SOUND_ERR_NONE);
    int nTicks = 0;
    while (soundIsFading(h) && nTicks < 1000) {
        soundFadeTick();
        nTicks++;
    }
    // 5000 gives 200 steps, and a change of 100 over 200 steps rounds down to 0. The step is held
    // at 1 at least, so the target is reached after 100 ticks, half the steps planned.
    EXPECT_EQ(nTicks, 100);
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_FADED), 3);

    // The sound thread's service runs the steps that are due.
    ASSERT_EQ(soundFade(h, 100, 500), SOUND_ERR_NONE);
    // Here the steps depend on real time, so the loop polls well inside the 40 ms interval. The
    // deadline is generous, to end a hung fade without failing on a slow machine.
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (soundIsFading(h) && std::chrono::steady_clock::now() < tEnd) {
        soundServiceAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(soundIsFading(h));
    EXPECT_EQ(Count(cNotes, SOUND_NOTIFY_FADED), 4);
    soundRelease(h);
}

TEST_F(SoundLibTest, AFadeToSilenceOfASoundThatReleasesAtItsEndReleasesIt) {
    SMemorySource cSource;
    cSource.aData = Pattern(200000);
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED | SOUND_PLAY_RELEASE_AT_END, SOUND_MODE_16BIT);
    SNotes cNotes;
    soundSetNotify(h, Record, &cNotes);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    // The sound has not been played yet; the fade starts it. A duration of 10 is shorter than one
    // step, and a single tick still completes it.
    ASSERT_EQ(soundFadeOut(h, 10, 0), SOUND_ERR_NONE);
    EXPECT_TRUE(soundIsPlaying(h));
    soundFadeTick();
    // The end code is sent and the faded code is not. The handle is released by that tick, so h
    // must not be used from here on, and the checks go through the notes and the global queries.
    EXPECT_EQ(cNotes.aCodes, std::vector<int>{SOUND_NOTIFY_END});
    EXPECT_EQ(soundPlayingCount(), 0);
    EXPECT_FALSE(soundFadeActive());
}

// Releases the other handle and makes a new one when it is told its end.
struct SRelay {
    SoundHandle* pOther = nullptr;
    SoundHandle* pMade = nullptr;
    int nStream = 0;
};

// Acts once: pOther is cleared after its release, so a later end code returns at the test above
// the release and the handle is not released twice.
void Relay(void* pUser, int nCode) {
    SRelay* p = static_cast<SRelay*>(pUser);
    if (nCode != SOUND_NOTIFY_END || p->pOther == nullptr) return;
    soundRelease(p->pOther);
    p->pOther = nullptr;
    p->pMade = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    soundOpen(p->pMade, std::to_string(p->nStream).c_str());
    soundPlay(p->pMade);
}

TEST_F(SoundLibTest, ANotifyRoutineMayReleaseAndMakeHandlesWhileTheServiceWalksThem) {
    SMemorySource cShort;
    cShort.aData = Pattern(3000);
    SMemorySource cLong;
    cLong.aData = Pattern(100000);
    const int nShort = CMemorySources::Add(cShort);
    const int nLong = CMemorySources::Add(cLong);
    // The handle made inside the notify routine gets a source of its own, with the same data as
    // the long one.
    const int nOther = CMemorySources::Add(cLong);
    SRelay cRelay;
    cRelay.nStream = nOther;
    // Made second, the short one is first in the walk; the one it releases
    // comes later in the same walk.
    SoundHandle* pLong = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    SoundHandle* pShort = soundCreate(SOUND_PLAY_STREAMED | SOUND_PLAY_RELEASE_AT_END, SOUND_MODE_16BIT);
    cRelay.pOther = pLong;
    soundSetNotify(pShort, Relay, &cRelay);
    ASSERT_EQ(soundOpen(pLong, Name(nLong).c_str()), SOUND_ERR_NONE);
    ASSERT_EQ(soundOpen(pShort, Name(nShort).c_str()), SOUND_ERR_NONE);
    soundPlay(pLong);
    soundPlay(pShort);
    // The short sound lasts 3000 / 551, so about 6 steps. 20 steps play 11020 frames, far from the
    // 100000 of the long one, which therefore cannot have ended by itself.
    for (int i = 0; i < 20 && cRelay.pMade == nullptr; i++) {
        Render(551);
        soundServiceAll();
    }
    ASSERT_NE(cRelay.pMade, nullptr);
    // The short handle released itself at its end and the long one was released by the routine, so
    // the new handle is the one left playing.
    EXPECT_EQ(soundPlayingCount(), 1);
    EXPECT_TRUE(soundIsPlaying(cRelay.pMade));
    soundReleaseAll();
    EXPECT_EQ(soundPlayingCount(), 0);
}

// A source that claims the largest length there is, as the music's does,
// placed near its end: the ring is primed from the block of the position
// and its ranges count on past the largest offset an int holds, which they
// keep to; the sound ends as its played bytes reach the length.
TEST_F(SoundLibTest, APositionNearTheLargestLengthKeepsItsOffsetsInRange) {
    SMemorySource cSource;
    cSource.bOverLength = true;
    cSource.nClaimedSize = 0x7FFFFFFF;
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    ASSERT_EQ(soundPlayFrom(h, 0x7FFFFFF0), SOUND_ERR_NONE);
    // The position is rounded down to its block: 0x7FFFFFF0 becomes 0x7FFFE000, a multiple of 8192
    // (0x2000). The last byte of that block, 0x7FFFE000 + 8191, is exactly 0x7FFFFFFF, so the
    // later blocks of the ring have no higher offset to count to and stay there.
    EXPECT_EQ(rangeListOffsetAt(h->m_pRanges, 0), 0x7FFFE000);
    EXPECT_EQ(rangeListOffsetAt(h->m_pRanges, 8191), 0x7FFFFFFF);
    EXPECT_EQ(rangeListOffsetAt(h->m_pRanges, 4 * 8192 - 1), 0x7FFFFFFF);
    // 40 steps play 44080 bytes, more than the whole ring of 32768, which is ample for a sound
    // placed 15 bytes before its claimed length.
    for (int nStep = 0; nStep < 40 && soundIsPlaying(h); nStep++) {
        Render(551);
        soundServiceAll();
    }
    EXPECT_FALSE(soundIsPlaying(h));
    soundRelease(h);
}

TEST_F(SoundLibTest, SettingsAndQueriesRefuseWhatTheyCannotDo) {
    SoundHandle* h = soundCreate(SOUND_PLAY_STREAMED, SOUND_MODE_16BIT);
    ASSERT_NE(h, nullptr);
    // A minimum outside the range is brought to the nearest end, from 1 up to the ring's 4 blocks,
    // and not refused. The master volume below is refused instead.
    EXPECT_EQ(soundSetMinRefill(h, 0), SOUND_ERR_NONE);
    EXPECT_EQ(h->m_nMinRefill, 1);
    soundSetMinRefill(h, 100);
    EXPECT_EQ(h->m_nMinRefill, 4);
    soundSetMinRefill(h, 3);
    EXPECT_EQ(h->m_nMinRefill, 3);
    EXPECT_EQ(soundSetMasterVolume(-1), SOUND_ERR_UNKNOWN);
    EXPECT_EQ(soundSetMasterVolume(32768), SOUND_ERR_UNKNOWN);
    EXPECT_EQ(soundSetMasterVolume(32767), SOUND_ERR_NONE);
    EXPECT_STREQ(soundErrorText(-1), "sound: No error");
    EXPECT_STREQ(soundErrorText(99), "sound: unknown error");
    EXPECT_STREQ(soundErrorText(25), "sound: file not found");
    EXPECT_EQ(soundOpen(h, "no such source"), SOUND_ERR_FILE_NOT_FOUND);
    // The failed open leaves the handle usable but without a sound, so playing reports that, while
    // stop, pause and resume report the state they lack.
    EXPECT_EQ(soundPlay(h), SOUND_ERR_NO_SOUND);
    EXPECT_EQ(soundStop(h), SOUND_ERR_NOT_PLAYING);
    EXPECT_EQ(soundPause(h), SOUND_ERR_NOT_PLAYING);
    EXPECT_EQ(soundResume(h), SOUND_ERR_NOT_PAUSED);
    EXPECT_EQ(soundSetGeometry(h, 0, 8192), SOUND_ERR_UNKNOWN);
    EXPECT_EQ(soundSetLoopCount(h, 0x1FFFF), SOUND_ERR_NONE);
    // The low 16 bits of 0x1FFFF are all set, which is -1 as a signed 16-bit number. Any non-zero
    // count tried here sets the looping mode, and 0 clears it.
    EXPECT_EQ(h->m_nLoopCount, -1);
    EXPECT_TRUE(soundTestMode(h, SOUND_MODE_LOOPING));
    soundSetLoopCount(h, 0);
    EXPECT_FALSE(soundTestMode(h, SOUND_MODE_LOOPING));
    EXPECT_EQ(soundRelease(h), SOUND_ERR_NONE);
    EXPECT_EQ(soundRelease(nullptr), SOUND_ERR_NO_SOUND);
    EXPECT_FALSE(soundIsPlaying(nullptr));
    EXPECT_EQ(soundGetLastError(), SOUND_ERR_NO_SOUND);
    soundShutdown();
    EXPECT_EQ(soundCreate(0, 0), nullptr);
    EXPECT_EQ(soundGetLastError(), SOUND_ERR_NOT_INITIALIZED);
    EXPECT_EQ(soundServiceAll(), SOUND_ERR_NOT_INITIALIZED);
    // With both a null handle and a library that is shut down, the error names the library: that
    // check comes before the one on the handle.
    EXPECT_EQ(soundFadeStart(nullptr, 100, 0, SOUND_FADE_ONLY), SOUND_ERR_NOT_INITIALIZED);
}

TEST_F(SoundLibTest, VolumesAndPansBecomeHundredthsOfADecibel) {
    struct {
        int nVolume;
        LONG nAttenuation;
    } aVolumes[] = {{32767, 0}, {40000, 0}, {16383, -1000}, {8191, -2000}, {1, -10000}, {0, -10000}, {-5, -10000}};
    // Each halving costs 1000, or 10 dB: 16383 gives -1000 and 8191 gives -2000. Volume 1 is 15
    // halvings down, about -15000, and is held at -10000, the lowest DirectSound takes. Above
    // 32767 the result stays 0.
    for (const auto& c : aVolumes) EXPECT_EQ(soundVolumeToAttenuation(c.nVolume), c.nAttenuation) << c.nVolume;

    SMemorySource cSource;
    cSource.aData = Pattern(4000);
    const int nStream = CMemorySources::Add(cSource);
    SoundHandle* h = soundCreate(0, SOUND_MODE_16BIT | SOUND_MODE_PAN);
    ASSERT_EQ(soundOpen(h, Name(nStream).c_str()), SOUND_ERR_NONE);
    struct {
        int nPan;
        LONG nDevice;
    } aPans[] = {{0, -10000}, {65535, 10000}, {32767, -1}, {49151, 4999}};
    // The results match nPan * 20000 / 65535 - 10000 in whole numbers. For 32767 the quotient is
    // 9999, which gives -1 and not 0; for 49151 it is 14999, which gives 4999.
    for (const auto& c : aPans) {
        ASSERT_EQ(soundSetPan(h, c.nPan), SOUND_ERR_NONE);
        // Starts at a value that no case expects, so a GetPan that fails cannot pass for a right
        // answer.
        LONG n = 1;
        h->m_pBuffer->GetPan(&n);
        EXPECT_EQ(n, c.nDevice) << c.nPan;
    }
    // Half the master volume halves every handle's.
    soundSetVolume(h, 32767);
    ASSERT_EQ(soundSetMasterVolume(16383), SOUND_ERR_NONE);
    LONG nAttenuation = 0;
    h->m_pBuffer->GetVolume(&nAttenuation);
    EXPECT_EQ(nAttenuation, -1000);
    // The master volume changes what the device gets and leaves the handle's own setting alone.
    EXPECT_EQ(soundGetVolume(h), 32767);
    soundRelease(h);
}

}  // namespace
