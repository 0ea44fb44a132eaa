// Sound objects on the mixer: where and how loud they play, their channels,
// priorities and queues, areas and loops, and what is left when their owner
// drops them.
#include <algorithm>
#include <memory>

#include "SoundTestSupport.h"
#include "base/TkAssert.h"

namespace {

// Two areas: only their addresses matter.
const char g_cAreaA = 'A';
const char g_cAreaB = 'B';
const void* const AREA_A = &g_cAreaA;
const void* const AREA_B = &g_cAreaB;

// Expected volumes follow (factor - 100) * 30 hundredths of a decibel, where the factor is 100
// less the truncated percentage of the range. At 768 of 1024 that is 100 - 75 = 25, so -2250; at
// 1023 it is 100 - 99 = 1, so -2970.
TEST_F(SoundTest, PositionalSoundsFadeWithDistanceAndPanByTheirSide) {
    WriteLevel("TONE", 2000, 8000);
    // The app is declared before the sounds here and below. C++ destroys locals in reverse order,
    // so the sounds go first, while the mixer they play on still exists.
    CSoundTestTalvik app;
    Start(app);
    // With this width the pan is the horizontal distance * 100 / 1024, and the buffer gets 50
    // times that: 512 pixels give 50, then 2500; 1023 give 99, then 4950.
    app.cSoundMixer.SetPanWidth(1024);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    app.cSoundMixer.SetListenerPosition(100, 100, 0);
    struct {
        LONG x;
        LONG y;
        int nRange;
        BOOL bHeard;
        // Rows that are not heard expect 1 for volume and pan. DirectSound volumes are never above
        // 0 and these pans go in steps of 50, so 1 cannot be mistaken for a real setting.
        LONG nVolume;
        LONG nPan;
    } aCases[] = {
        {100, 100, 1024, TRUE, 0, 0},           // at the listener: full volume
        {612, 100, 1024, TRUE, -1500, 2500},    // half way to the right
        {-412, 100, 1024, TRUE, -1500, -2500},  // half way to the left
        {100, 868, 1024, TRUE, -2250, 0},       // three quarters down
        {1123, 100, 1024, TRUE, -2970, 4950},   // at the edge: factor 1
        {1124, 100, 1024, FALSE, 1, 1},         // at the range: out of hearing
        {100, 100, 0, TRUE, 0, 0},              // a range below 1 is 1
        {101, 100, 0, FALSE, 1, 1},
    };
    for (const auto& c : aCases) {
        CSound cSound(CResRef("TONE"), c.nRange, 4, FALSE, 0);
        // The constructor already names channel 4 but takes no area. SetChannel supplies the area,
        // without which a positional play is refused.
        ASSERT_TRUE(cSound.SetChannel(4, AREA_A));
        // The answer is TRUE in the out-of-hearing rows as well: being too far away is not a
        // failure, so IsPlaying has to tell the two apart.
        EXPECT_TRUE(cSound.PlayAtPosition(c.x, c.y, 0, FALSE));
        EXPECT_EQ(cSound.IsPlaying(), c.bHeard) << c.x << "," << c.y;
        EXPECT_EQ(BufferVolume(cSound), c.nVolume) << c.x << "," << c.y;
        EXPECT_EQ(BufferPan(cSound), c.nPan) << c.x << "," << c.y;
    }
    // No listener: nothing positional is heard.
    app.cSoundMixer.SetListenerPosition(-1, -1, 0);
    // The sound lies at the spot that gave full volume in the first row, so its silence can come
    // only from the missing listener, not from distance.
    CSound cSound(CResRef("TONE"), 1024, 4, FALSE, 0);
    cSound.SetChannel(4, AREA_A);
    EXPECT_TRUE(cSound.PlayAtPosition(100, 100, 0, FALSE));
    EXPECT_FALSE(cSound.IsPlaying());
}

TEST_F(SoundTest, TheStartUpPanWidthHoldsThePanAtTheEdgeInsteadOfLosingTheSound) {
    WriteLevel("TONE", 2000, 8000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    app.cSoundMixer.SetListenerPosition(0, 0, 0);
    ASSERT_EQ(app.cSoundMixer.GetPanWidth(), 1);
    CSound cRight(CResRef("TONE"), 1024, 4, FALSE, 0);
    cRight.SetChannel(4, AREA_A);
    // 512 pixels to the right make a pan value of 51200 at this width.
    ASSERT_TRUE(cRight.PlayAtPosition(512, 0, 0, FALSE));
    ASSERT_TRUE(cRight.IsPlaying());
    EXPECT_EQ(cRight.GetPan(), CSOUND_MAX_PAN);
    EXPECT_EQ(BufferPan(cRight), DSBPAN_RIGHT);
    // Render answers interleaved stereo, left sample first. With the pan fully right, a[0] must be
    // silent, while a[1] is lowered by the distance alone: -15 dB is a factor of 0.1778, about
    // 1422 of 8000.
    std::vector<SHORT> a = Render(app, 4);
    EXPECT_EQ(a[0], 0);
    // Half the range: -1500 hundredths of a decibel.
    EXPECT_NEAR(a[1], 8000 * 0.1778, 3);
    // A width below 1 would divide by zero.
    app.cSoundMixer.SetPanWidth(0);
    EXPECT_EQ(app.cSoundMixer.GetPanWidth(), 1);
}

TEST_F(SoundTest, AWavePlaysAtItsRateInStepsOf500HzAndPitchVarianceStaysInItsSpread) {
    WriteLevel("TONE", 100, 1000);
    CSoundTestTalvik app;
    Start(app);
    CSound cSound(CResRef("TONE"), 1024, 0, FALSE, 0);
    ASSERT_TRUE(cSound.Play(FALSE));
    // Frequencies are held in units of 500 Hz. The wave's 22050 Hz is 44.1 units and truncates to
    // 44, so the buffer runs at 22000 Hz.
    EXPECT_EQ(cSound.GetFrequency(), 44);
    EXPECT_EQ(BufferFrequency(cSound), 22000u);

    // Base 44 with variance 10 spreads over 34 to 53 units, 17000 to 26500 Hz; the upper end stops
    // one unit short of 54. With variance 100 the spread runs past both limits and is held to 1 to
    // 100 units, 500 to 50000 Hz.
    struct {
        int nBase;
        LONG nVariance;
        DWORD nLowest;
        DWORD nHighest;
    } aCases[] = {{44, 10, 17000, 26500}, {99, 100, 500, 50000}, {3, 100, 500, 50000}};
    for (const auto& c : aCases) {
        cSound.SetFrequency(c.nBase);
        cSound.m_nPitchVariance = c.nVariance;
        // The start values lie outside the 500 to 50000 Hz limits, so the first play replaces both
        // of them.
        DWORD nLow = 100000;
        DWORD nHigh = 0;
        for (int i = 0; i < 400; i++) {
            ASSERT_TRUE(cSound.Play(TRUE));
            DWORD n = BufferFrequency(cSound);
            // Variance works in whole units too, so a varied frequency stays a multiple of 500.
            ASSERT_EQ(n % 500, 0u);
            nLow = std::min(nLow, n);
            nHigh = std::max(nHigh, n);
        }
        EXPECT_GE(nLow, c.nLowest) << c.nBase;
        EXPECT_LE(nHigh, c.nHighest) << c.nBase;
        // The plays are random and need not hit the exact ends. Two units of slack let 400 plays
        // pass while still failing a spread that is clearly too narrow.
        EXPECT_LE(nLow, c.nLowest + 1000) << c.nBase;
        EXPECT_GE(nHigh, c.nHighest - 1000) << c.nBase;
    }
}

TEST_F(SoundTest, ChannelsOutOfRangeFallToTheLastAndLowerChannelsHaveHigherPriorities) {
    CSoundTestTalvik app;
    Start(app);
    // A channel's base priority is (20 - channel) * 100, so channel 5 gives 1500 and channel 20
    // gives 0. Channels 21 and -1 are both turned into 20 and take its priority.
    struct {
        int nAsked;
        int nChannel;
        int nPriority;
    } aCases[] = {{0, 0, 2000}, {5, 5, 1500}, {20, 20, 0}, {21, 20, 0}, {-1, 20, 0}};
    for (const auto& c : aCases) {
        // A sound without a wave is enough here, as channel and priority can be set before there
        // is anything to play.
        CSound cSound;
        ASSERT_TRUE(cSound.SetChannel(c.nAsked, nullptr));
        EXPECT_EQ(cSound.GetChannel(), c.nChannel) << c.nAsked;
        EXPECT_EQ(cSound.GetPriority(), c.nPriority) << c.nAsked;
    }
    CSound cSound;
    cSound.SetChannel(0, nullptr);
    cSound.SetPriority(255);
    // The sound's own priority is added to the channel's base and held at 99, so 255 gives 2000 +
    // 99. Staying below 100 keeps it from reaching the base of the next channel up.
    EXPECT_EQ(cSound.GetPriority(), 2099);
    cSound.SetPriority(7);
    EXPECT_EQ(cSound.GetPriority(), 2007);
    // Channel objects 0 to 21 exist; sounds use 0 to 20.
    EXPECT_NE(app.cSoundMixer.GetChannel(21), nullptr);
    EXPECT_EQ(app.cSoundMixer.GetChannel(22), nullptr);
    // Asking for the volume of a channel that does not exist gives 0 rather than failing.
    EXPECT_EQ(app.cSoundMixer.GetChannelVolume(22), 0);
}

TEST_F(SoundTest, KeepingAPlayOnAndLoopingExcludeEachOther) {
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetChannelType(2, CSOUNDCHANNEL_TYPE_QUEUE);
    CSound cKept;
    // Whichever of the two settings comes first wins: the later one is refused and leaves the
    // earlier in force. The second half of the test does it the other way round.
    ASSERT_TRUE(cKept.SetKeepPlayingOnDestroy(TRUE));
    EXPECT_FALSE(cKept.SetLooping(TRUE));
    EXPECT_FALSE(cKept.IsLooping());
    // Moved to a queue channel it lands on the last channel.
    EXPECT_FALSE(cKept.SetChannel(2, nullptr));
    // FALSE from SetChannel does not mean that nothing changed here: the sound has been moved,
    // with the priority that channel 20 gives.
    EXPECT_EQ(cKept.GetChannel(), 20);
    EXPECT_EQ(cKept.GetPriority(), 0);

    CSound cLoop;
    ASSERT_TRUE(cLoop.SetLooping(TRUE));
    EXPECT_FALSE(cLoop.SetKeepPlayingOnDestroy(TRUE));
    // The value 2 is neither TRUE nor FALSE and is refused, although this sound already loops.
    EXPECT_FALSE(cLoop.SetLooping(2));
    CSound cQueued;
    cQueued.SetChannel(2, nullptr);
    // The exclusion holds from this side too: a sound already on a queue channel cannot be kept.
    // Turning the setting off conflicts with nothing and is accepted.
    EXPECT_FALSE(cQueued.SetKeepPlayingOnDestroy(TRUE));
    EXPECT_TRUE(cQueued.SetKeepPlayingOnDestroy(FALSE));
}

TEST_F(SoundTest, VolumeZeroStopsASoundAndRaisingItStartsALoopAgain) {
    WriteLevel("TONE", 4000, 8000);
    CSoundTestTalvik app;
    Start(app);
    CSound cLoop(CResRef("TONE"), 1024, 3, TRUE, 0);
    cLoop.SetChannel(3, nullptr);
    ASSERT_TRUE(cLoop.Play(FALSE));
    ASSERT_TRUE(cLoop.IsPlaying());
    // The wave holds one constant level, so a single frame shows at what volume it is heard,
    // wherever the loop stands.
    EXPECT_EQ(Render(app, 1)[0], 8000);
    EXPECT_TRUE(cLoop.SetVolume(50));
    EXPECT_EQ(BufferVolume(cLoop), -1500);
    EXPECT_TRUE(cLoop.SetVolume(0));
    EXPECT_FALSE(cLoop.IsPlaying());
    // Volume 0 gives the buffer up instead of playing it silently, so a pointer from GetBuffer
    // must not be held across a volume change.
    EXPECT_EQ(cLoop.GetBuffer(), nullptr);
    EXPECT_EQ(Render(app, 1)[0], 0);
    EXPECT_TRUE(cLoop.SetVolume(100));
    // The loop is back without another Play: the mixer still counts it as looping although it had
    // no buffer in between.
    EXPECT_TRUE(cLoop.IsPlaying());
    EXPECT_EQ(Render(app, 1)[0], 8000);
    // The channel's volume counts too.
    app.cSoundMixer.SetChannelVolume(3, 0);
    EXPECT_FALSE(cLoop.IsPlaying());
    app.cSoundMixer.SetChannelVolume(3, 100);
    // A voice refresh comes before the check here, whereas the sound's own SetVolume above brought
    // the loop back by itself.
    app.cSoundMixer.RefreshVoices();
    EXPECT_TRUE(cLoop.IsPlaying());
}

TEST_F(SoundTest, AnExclusiveChannelWaitsForItsSoundAndAReplaceChannelCutsItOff) {
    WriteLevel("TONE", 4000, 8000);
    CSoundTestTalvik app;
    Start(app);
    // Both sounds share channel 7 and have equal priority, so the channel's type alone decides
    // which of them is left playing.
    struct {
        int nType;
        BOOL bFirstPlays;
        BOOL bSecondPlays;
    } aCases[] = {{CSOUNDCHANNEL_TYPE_EXCLUSIVE, TRUE, FALSE},
                  {CSOUNDCHANNEL_TYPE_REPLACE, FALSE, TRUE},
                  {CSOUNDCHANNEL_TYPE_NORMAL, TRUE, TRUE}};
    for (const auto& c : aCases) {
        app.cSoundMixer.SetChannelType(7, c.nType);
        // The sounds live for one round of the loop. Their destruction clears the channel before
        // the next type is set.
        CSound cFirst(CResRef("TONE"), 1024, 7, FALSE, 0);
        CSound cSecond(CResRef("TONE"), 1024, 7, FALSE, 0);
        cFirst.SetChannel(7, nullptr);
        cSecond.SetChannel(7, nullptr);
        ASSERT_TRUE(cFirst.Play(FALSE));
        // On the exclusive channel the second Play answers TRUE though the sound does not start.
        // Success here means the request was accepted, not that it is heard.
        EXPECT_TRUE(cSecond.Play(FALSE)) << c.nType;
        EXPECT_EQ(cFirst.IsPlaying(), c.bFirstPlays) << c.nType;
        EXPECT_EQ(cSecond.IsPlaying(), c.bSecondPlays) << c.nType;
    }
}

TEST_F(SoundTest, SoundsOfAnotherAreaAndPositionalSoundsOfNoAreaAreRefused) {
    WriteLevel("TONE", 400, 8000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    CSound cOther(CResRef("TONE"), 1024, 4, FALSE, 0);
    // AREA_B is not the current area, so both ways of playing are refused with FALSE, unlike a
    // sound that is merely out of hearing, which answers TRUE.
    cOther.SetChannel(4, AREA_B);
    EXPECT_FALSE(cOther.Play(FALSE));
    EXPECT_FALSE(cOther.PlayAtPosition(0, 0, 0, FALSE));
    CSound cNowhere(CResRef("TONE"), 1024, 4, FALSE, 0);
    cNowhere.SetChannel(4, nullptr);
    EXPECT_FALSE(cNowhere.PlayAtPosition(0, 0, 0, FALSE));
    // Without a position a sound of no area plays anywhere.
    EXPECT_TRUE(cNowhere.Play(FALSE));
    EXPECT_TRUE(cNowhere.IsPlaying());
}

TEST_F(SoundTest, WhenEveryVoiceIsTakenOnlyAHigherPriorityGetsOneUntilAVoiceEnds) {
    WriteLevel("SHORT", 100, 1000);
    WriteLevel("LONG", 20000, 1000);
    CSoundTestTalvik app;
    // Two voices are enough to fill the mixer with pShort and pLong.
    Start(app, 2);
    // Sounds made here belong to no area, so a refusal below can come only from the voices and
    // priorities.
    auto Make = [](const char* szName, int nChannel) {
        auto p = std::make_unique<CSound>(CResRef(szName), 1024, nChannel, FALSE, 0);
        p->SetChannel(nChannel, nullptr);
        return p;
    };
    auto pShort = Make("SHORT", 5);
    auto pLong = Make("LONG", 5);
    ASSERT_TRUE(pShort->Play(FALSE));
    ASSERT_TRUE(pLong->Play(FALSE));
    // Channel 10 gives priority 1000 against the 1500 of the two that play. The equal one on
    // channel 5 shows that a tie does not evict either.
    auto pLower = Make("LONG", 10);
    auto pEqual = Make("LONG", 5);
    EXPECT_FALSE(pLower->Play(FALSE));
    EXPECT_FALSE(pEqual->Play(FALSE));
    // A finished voice frees its place at the next room check.
    Render(app, 200);
    // 200 frames outlast the 100 of SHORT but not the 20000 of LONG, so exactly one voice has
    // ended.
    EXPECT_FALSE(pShort->IsPlaying());
    EXPECT_TRUE(pLower->Play(FALSE));
    EXPECT_TRUE(pLower->IsPlaying());
    // A higher priority evicts the lowest voice, the newest among equals.
    auto pHigher = Make("LONG", 0);
    // Channel 0 gives 2000. The voices now hold 1500 (pLong) and 1000 (pLower), so pLower has to
    // go, although pLong has played for longer.
    EXPECT_TRUE(pHigher->Play(FALSE));
    EXPECT_TRUE(pHigher->IsPlaying());
    EXPECT_FALSE(pLower->IsPlaying());
    // An evicted sound loses its buffer as well, but its owner still holds a valid object.
    EXPECT_EQ(pLower->GetBuffer(), nullptr);
    EXPECT_TRUE(pLong->IsPlaying());
}

TEST_F(SoundTest, LeavingAnAreaCutsItsSoundsAndItsLoopsWaitForItsReturn) {
    WriteLevel("TONE", 20000, 1000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    CSound cOnce(CResRef("TONE"), 1024, 4, FALSE, 0);
    CSound cLoop(CResRef("TONE"), 1024, 4, TRUE, 0);
    // This one belongs to no area and must play on through both changes of area.
    CSound cInterface(CResRef("TONE"), 1024, 5, FALSE, 0);
    cOnce.SetChannel(4, AREA_A);
    cLoop.SetChannel(4, AREA_A);
    cInterface.SetChannel(5, nullptr);
    ASSERT_TRUE(cOnce.Play(FALSE));
    ASSERT_TRUE(cLoop.Play(FALSE));
    ASSERT_TRUE(cInterface.Play(FALSE));

    app.cSoundMixer.SetCurrentArea(AREA_B);
    app.cSoundMixer.RefreshVoices();
    EXPECT_FALSE(cOnce.IsPlaying());
    EXPECT_EQ(cOnce.GetBuffer(), nullptr);
    EXPECT_FALSE(cLoop.IsPlaying());
    // The loop is remembered as pending when its area is left. The one-shot is not, and so it
    // stays silent after the return.
    EXPECT_TRUE(app.cSoundMixer.IsSoundPending(&cLoop));
    EXPECT_TRUE(cInterface.IsPlaying());

    app.cSoundMixer.SetCurrentArea(AREA_A);
    app.cSoundMixer.RefreshVoices();
    // Coming back starts the loop without a new Play and takes it off the pending list.
    EXPECT_TRUE(cLoop.IsPlaying());
    EXPECT_FALSE(app.cSoundMixer.IsSoundPending(&cLoop));
    EXPECT_FALSE(cOnce.IsPlaying());
}

TEST_F(SoundTest, AnAmbientLoopStartsWhenTheListenerComesInRangeAndStopsWhenItLeaves) {
    WriteLevel("AMBIENT", 2000, 1000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetPanWidth(1024);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    app.cSoundMixer.SetListenerPosition(5000, 0, 0);
    CSound cLoop(CResRef("AMBIENT"), 500, 4, TRUE, 0);
    cLoop.SetChannel(4, AREA_A);
    // The listener is 5000 away with a range of 500. Play still answers TRUE and the loop is
    // remembered, which is what lets a later move start it.
    EXPECT_TRUE(cLoop.PlayAtPosition(0, 0, 0, FALSE));
    EXPECT_FALSE(cLoop.IsPlaying());
    // Moving the listener is enough to start or stop the loop; no voice refresh is called in this
    // test.
    app.cSoundMixer.SetListenerPosition(100, 0, 0);
    EXPECT_TRUE(cLoop.IsPlaying());
    // 100 pixels to the left at a width of 1024: -9 (the division truncates).
    EXPECT_EQ(BufferPan(cLoop), -9 * 50);
    app.cSoundMixer.SetListenerPosition(600, 0, 0);
    EXPECT_FALSE(cLoop.IsPlaying());
    app.cSoundMixer.SetListenerPosition(0, 0, 0);
    EXPECT_TRUE(cLoop.IsPlaying());
    // An explicit Stop is final, unlike going out of range: the next move, to a distance of 1,
    // must not bring the loop back.
    EXPECT_TRUE(cLoop.Stop());
    app.cSoundMixer.SetListenerPosition(1, 0, 0);
    EXPECT_FALSE(cLoop.IsPlaying());
}

TEST_F(SoundTest, AQueueChannelPlaysItsSoundsOneAfterAnother) {
    WriteLevel("FIRST", 100, 1000);
    WriteLevel("SECOND", 1000, 2000);
    WriteLevel("THIRD", 1000, 3000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetChannelType(2, CSOUNDCHANNEL_TYPE_QUEUE);
    CSound cFirst(CResRef("FIRST"), 1024, 2, FALSE, 0);
    CSound cSecond(CResRef("SECOND"), 1024, 2, FALSE, 0);
    CSound cThird(CResRef("THIRD"), 1024, 2, FALSE, 0);
    // The queue is fed in the order of the Play calls below, not of these SetChannel calls.
    for (CSound* p : {&cFirst, &cSecond, &cThird}) p->SetChannel(2, nullptr);
    ASSERT_TRUE(cFirst.Play(FALSE));
    EXPECT_TRUE(cFirst.IsPlaying());
    // TRUE here means queued: the channel is still busy with the first sound.
    EXPECT_TRUE(cSecond.Play(FALSE));
    EXPECT_FALSE(cSecond.IsPlaying());
    // FIRST is 100 frames long, so 200 frames take it past its end.
    Render(app, 200);
    EXPECT_FALSE(cFirst.IsPlaying());
    // By the time the third sound has been queued, the second must have moved up. The third waits
    // behind it instead of overtaking it.
    EXPECT_TRUE(cThird.Play(FALSE));
    EXPECT_TRUE(cSecond.IsPlaying());
    EXPECT_FALSE(cThird.IsPlaying());
    // The three waves differ in level, so exactly 2000 shows that SECOND is heard and that nothing
    // is mixed into it.
    EXPECT_EQ(Render(app, 1)[0], 2000);
}

TEST_F(SoundTest, AKeptSoundPlaysToItsEndAfterItsOwnerDropsIt) {
    WriteLevel("CLICK", 300, 4000);
    CSoundTestTalvik app;
    Start(app);
    CSound* pSound = new CSound(CResRef("CLICK"), 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
    // Keeping is set while the sound is on an ordinary channel; on a queue channel it would be
    // refused.
    ASSERT_TRUE(pSound->SetKeepPlayingOnDestroy(TRUE));
    ASSERT_TRUE(pSound->SetChannel(5, nullptr));
    ASSERT_TRUE(pSound->Play(FALSE));
    // The owner's pointer is dead from here on, and what is left of the play belongs to the mixer.
    // The frames rendered next must still contain it.
    delete pSound;
    std::vector<SHORT> a = Render(app, 400);
    int nHeard = 0;
    for (int i = 0; i < 400; i++) nHeard += a[2 * i] == 4000;
    // At 22000 Hz on a 22050 Hz output, 300 samples last slightly more than 300 frames. The
    // integer arithmetic gives 300, and the tolerance of 2 covers the rounding at the ends.
    EXPECT_NEAR(nHeard, 300 * 22050 / 22000, 2);
    // The 400 frames have outlasted the wave, so this refresh finds the kept play finished and can
    // let it go.
    app.cSoundMixer.RefreshVoices();
    EXPECT_EQ(app.cSoundMixer.FindVoiceSound(nullptr), nullptr);

    // One that never started (its wave is missing) is simply dropped.
    CSound* pMissing = new CSound(CResRef("NOSUCH"), 0, 0, FALSE, CSOUND_DEFAULT_PRIORITY);
    ASSERT_TRUE(pMissing->SetKeepPlayingOnDestroy(TRUE));
    pMissing->SetChannel(5, nullptr);
    EXPECT_FALSE(pMissing->Play(FALSE));
    delete pMissing;
}

TEST_F(SoundTest, ADestroyedSoundLeavesNoTraceInTheMixersListsOrQueues) {
    WriteLevel("TONE", 20000, 1000);
    CSoundTestTalvik app;
    Start(app);
    app.cSoundMixer.SetChannelType(2, CSOUNDCHANNEL_TYPE_QUEUE);
    app.cSoundMixer.SetCurrentArea(AREA_A);
    // The two sounds to be destroyed are on the heap so that they can go in mid-test, while the
    // mixer still has them listed: this one as a pending loop, the other as waiting in a queue.
    CSound* pLoop = new CSound(CResRef("TONE"), 1024, 4, TRUE, 0);
    pLoop->SetChannel(4, AREA_A);
    ASSERT_TRUE(pLoop->Play(FALSE));
    CSound cHead(CResRef("TONE"), 1024, 2, FALSE, 0);
    CSound* pQueued = new CSound(CResRef("TONE"), 1024, 2, FALSE, 0);
    cHead.SetChannel(2, nullptr);
    pQueued->SetChannel(2, nullptr);
    ASSERT_TRUE(cHead.Play(FALSE));
    // cHead occupies the queue channel, so this sound is accepted but has to wait behind it.
    ASSERT_TRUE(pQueued->Play(FALSE));
    app.cSoundMixer.SetCurrentArea(AREA_B);
    app.cSoundMixer.RefreshVoices();
    ASSERT_TRUE(app.cSoundMixer.IsSoundPending(pLoop));
    delete pLoop;
    delete pQueued;
    // Walking every list again touches nothing that was freed.
    app.cSoundMixer.SetCurrentArea(AREA_A);
    // Back in AREA_A the pending loop would be started again, so this is the step that would reach
    // a pointer left in that list.
    app.cSoundMixer.RefreshVoices();
    // Stopping the head frees the channel. AdvanceQueues then looks for the next in line, the
    // place the deleted sound held.
    cHead.Stop();
    app.cSoundMixer.AdvanceQueues();
    app.cSoundMixer.UpdateAllVolumes();
    app.cSoundMixer.StopAll();
    EXPECT_EQ(app.cSoundMixer.FindVoiceSound(nullptr), nullptr);
}

TEST_F(SoundTest, TheDurationIsTheWavesLengthInMilliseconds) {
    // 2205 samples at 22050 a second are a tenth of a second, or 100 ms.
    WriteLevel("TENTH", 2205, 100);
    SWaveSource cSource;
    cSource.aSamples.assign(2205, 100);
    // The RIFF header takes 12 bytes and the format chunk's own header 8, so the format starts at
    // byte 20. Its average byte rate is 8 bytes in, at 28 to 31.
    std::vector<uint8_t> aNoRate = CWaveWriter::WriteRiff(cSource);
    // The average bytes a second of the format chunk.
    aNoRate[28] = aNoRate[29] = aNoRate[30] = aNoRate[31] = 0;
    WriteRes("NORATE.WAV", aNoRate);
    CSoundTestTalvik app;
    Start(app);
    EXPECT_EQ(CSound(CResRef("TENTH"), 1, 0, FALSE, 0).GetDuration(), 100u);
    // A rate of zero leaves nothing to divide by; the duration is then 0, the same answer as for a
    // wave that is missing.
    EXPECT_EQ(CSound(CResRef("NORATE"), 1, 0, FALSE, 0).GetDuration(), 0u);
    EXPECT_EQ(CSound(CResRef("NOSUCH"), 1, 0, FALSE, 0).GetDuration(), 0u);
}

TEST_F(SoundTest, WithoutAStartedMixerSoundsAnswerFalseAndStoreNothing) {
    WriteLevel("TONE", 400, 1000);
    CSoundTestTalvik app;
    // Prepare is used in place of Start, leaving the mixer uninitialized while the wave itself
    // exists.
    Prepare(app);
    CSound cSound(CResRef("TONE"), 1024, 3, FALSE, 0);
    EXPECT_FALSE(cSound.Play(FALSE));
    EXPECT_FALSE(cSound.PlayAtPosition(0, 0, 0, FALSE));
    EXPECT_FALSE(cSound.SetVolume(40));
    // A refused setter must not keep the new value: the volume stays at 100 and the channel at the
    // constructor's 3.
    EXPECT_EQ(cSound.GetVolume(), 100);
    EXPECT_FALSE(cSound.SetChannel(7, nullptr));
    EXPECT_EQ(cSound.GetChannel(), 3);
    EXPECT_FALSE(cSound.Stop());
    EXPECT_FALSE(cSound.SetKeepPlayingOnDestroy(TRUE));
}

TEST_F(SoundTest, SwitchingSoundOffStopsEverythingAndRefusesPlays) {
    WriteLevel("TONE", 20000, 1000);
    CSoundTestTalvik app;
    Start(app);
    CSound cOnce(CResRef("TONE"), 1024, 4, FALSE, 0);
    CSound cLoop(CResRef("TONE"), 1024, 4, TRUE, 0);
    // Neither sound has had a SetChannel call; the constructor's channel is enough for a play
    // without a position.
    ASSERT_TRUE(cOnce.Play(FALSE));
    ASSERT_TRUE(cLoop.Play(FALSE));
    app.cSoundMixer.SetSoundEnabled(FALSE);
    EXPECT_FALSE(app.cSoundMixer.IsSoundEnabled());
    EXPECT_FALSE(cOnce.IsPlaying());
    EXPECT_FALSE(cLoop.IsPlaying());
    EXPECT_FALSE(cOnce.Play(FALSE));
    app.cSoundMixer.SetSoundEnabled(TRUE);
    // A one-shot plays again on request once sound is back on, so the switch itself leaves the
    // sound object usable.
    EXPECT_TRUE(cOnce.Play(FALSE));
    EXPECT_TRUE(cOnce.IsPlaying());
    // The loop was stopped for good: it is no longer looping in the mixer.
    app.cSoundMixer.RefreshVoices();
    // Switching off is not a pause: unlike volume 0, a change of area or a shut down, it makes the
    // mixer forget the loop.
    EXPECT_FALSE(cLoop.IsPlaying());
}

TEST_F(SoundTest, ALoopSurvivesAShutDownAndStartsAgainAtTheNextStart) {
    WriteLevel("TONE", 20000, 1000);
    CSoundTestTalvik app;
    Start(app);
    CSound cLoop(CResRef("TONE"), 1024, 4, TRUE, 0);
    ASSERT_TRUE(cLoop.Play(FALSE));
    app.cSoundMixer.ShutDown();
    EXPECT_FALSE(app.cSoundMixer.IsInitialized());
    // Shutting down takes the buffer away but leaves the owner's sound object, with its looping
    // state, in place.
    EXPECT_EQ(cLoop.GetBuffer(), nullptr);
    EXPECT_FALSE(cLoop.IsPlaying());
    app.cSoundMixer.Init(nullptr, 12, 21);
    ASSERT_TRUE(app.cSoundMixer.IsInitialized());
    // No second Play is made: the loop is picked up by this refresh because the mixer still knows
    // it from before the shut down.
    app.cSoundMixer.RefreshVoices();
    EXPECT_TRUE(cLoop.IsPlaying());
}

using SoundDeathTest = SoundTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is why this test
// uses the alias.
TEST_F(SoundDeathTest, StartingTheMixerTwiceWithoutShuttingItDownIsAFailedCheck) {
    CSoundTestTalvik app;
    Start(app);
    // EXPECT_EXIT runs the second Init in a child process. The exit ends that child alone, and its
    // code and error output are compared here.
    EXPECT_EXIT(app.cSoundMixer.Init(nullptr, 12, 21), ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE),
                "Failed check: FALSE");
}

}  // namespace
