// Ambient sounds by the hour: the loop started and stopped with its hour
// mask, switched off with its enabled flag, the periodic sounds in list
// order, and the deviation kept within half the period.
#include "../areas/AreaPassTestSupport.h"
#include "objects/GameSound.h"

namespace {

// Sound builds one CGameSound from a zeroed area record, Due runs a single update of it, and At
// sets the world clock. The tests then read the sound's own state: m_bPlaying for a loop,
// m_nLastSound for a list of periodic sounds.
class GameSoundTest : public AreaPassTest {
protected:
    CGameSound* Sound(WORD nSounds, DWORD dwFlags, DWORD nHourMask, DWORD nPeriod = 0, DWORD nDeviation = 0) {
        CAreaFileSoundObject r;
        memset(static_cast<void*>(&r), 0, sizeof(r));
        strcpy(r.m_name, "Brook");
        r.m_posX = 100;
        r.m_posY = 100;
        r.m_volume = 80;
        r.m_soundObjectNum = nSounds;
        // Five letters go in without a terminator; the zeros left by the memset end the name.
        for (WORD i = 0; i < nSounds; i++) memcpy(r.m_sounds[i], "BROOK", 5);
        r.m_dwFlags = dwFlags;
        r.m_hourMask = nHourMask;
        r.m_period = nPeriod;
        r.m_periodDeviation = nDeviation;
        CGameSound* p = new CGameSound(m_pArea, r);
        // With a zero mask no bits of the tick count, so every call of Due is an update.
        p->m_AIUpdateMask = 0;
        return p;
    }
    BOOL Due(CGameSound* p) { return p->IsProcessed(Game()->m_worldTime.m_active, 0); }
    void At(DWORD t) { Game()->m_worldTime.m_gameTime = t; }
};

TEST_F(GameSoundTest, TheLoopPlaysOnlyInTheHoursOfItsMask) {
    CGameSound* p = Sound(1, CGameSound::FLAG_ENABLED | CGameSound::FLAG_LOOPING, 0x1);
    // A day is 24 * 4500 = 108000 ticks, so this is 100 ticks into hour 0 of the second day, and
    // bit 0 of the mask applies.
    At(108000 + 100);
    EXPECT_FALSE(Due(p)) << "the sound's work never asks for an update";
    EXPECT_TRUE(p->m_bPlaying);
    At(4499);
    Due(p);
    EXPECT_TRUE(p->m_bPlaying);
    // 4499 was the last tick of hour 0. 4500 / 4500 = 1 asks for bit 1, which the mask 0x1 lacks.
    At(4500);
    Due(p);
    EXPECT_FALSE(p->m_bPlaying) << "hour 1 is not in the mask";

    p->SetActive(FALSE);
    // Hour 0 again: the mask would allow the loop, so the silence comes from the cleared flag.
    At(100);
    Due(p);
    EXPECT_FALSE(p->m_bPlaying) << "a switched-off sound stays silent whatever the hour";
    p->SetActive(TRUE);
    Game()->m_worldTime.m_active = FALSE;
    Due(p);
    EXPECT_FALSE(p->m_bPlaying) << "nothing while the clock stands";
}

// A loop marked for it waits while the resource manager reports memory level
// 1, and starts at a later update once the level is another.
TEST_F(GameSoundTest, AMarkedLoopWaitsWhileMemoryIsLow) {
    CDimm& cDimm = g_pKestraTalvik->cDimm;
    const DWORD nMemory = cDimm.m_nTotalPhysicalMemory;
    // One byte under 31 MB on platform 2 and under 23 MB otherwise. Level 1 is a band with a lower
    // end too: 8 MB less falls out of it, which is why the second case plays.
    const DWORD nLevelOne = g_pKestraTalvik->m_dwPlatformId == 2 ? 0x1F00000u - 1 : 0x1700000u - 1;
    const DWORD dwLoop = CGameSound::FLAG_ENABLED | CGameSound::FLAG_LOOPING;
    struct SCase {
        const char* szWhat;
        DWORD dwFlags;
        DWORD nMemory;
        BOOL bPlaying;
    } aCases[] = {
        {"marked, memory low", dwLoop | CGameSound::FLAG_QUIET_ON_LOW_MEMORY, nLevelOne, FALSE},
        {"marked, memory short of level 1", dwLoop | CGameSound::FLAG_QUIET_ON_LOW_MEMORY, nLevelOne - 0x800000,
         TRUE},
        {"unmarked, memory low", dwLoop, nLevelOne, TRUE},
    };
    for (const SCase& c : aCases) {
        cDimm.m_nTotalPhysicalMemory = c.nMemory;
        CGameSound* p = Sound(1, c.dwFlags, 0xFFFFFF);
        Due(p);
        EXPECT_EQ(p->m_bPlaying, c.bPlaying) << c.szWhat;
        // 1 GB lies outside level 1, so a loop that waited has to start on the same object at its
        // next update.
        cDimm.m_nTotalPhysicalMemory = 0x40000000;
        Due(p);
        EXPECT_TRUE(p->m_bPlaying) << c.szWhat << ": tried again";
        p->RemoveFromArea();
    }
    cDimm.m_nTotalPhysicalMemory = nMemory;
}

TEST_F(GameSoundTest, PeriodicSoundsPlayInListOrderStartingWithTheSecond) {
    // The period is 0, so each update plays one entry and the index wraps from 2 back to 0.
    CGameSound* p = Sound(3, CGameSound::FLAG_ENABLED, 0xFFFFFF);
    std::vector<int> aPlayed;
    for (int i = 0; i < 4; i++) {
        Due(p);
        aPlayed.push_back(p->m_nLastSound);
    }
    EXPECT_EQ(aPlayed, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(GameSoundTest, ASoundPlaysOnTheUpdateAfterItsIntervalIsReached) {
    CGameSound* p = Sound(2, CGameSound::FLAG_ENABLED | CGameSound::FLAG_LOOPING, 0xFFFFFF, 1, 0);
    EXPECT_EQ(p->m_soundObject.m_dwFlags & CGameSound::FLAG_LOOPING, 0u) << "two sounds never loop";
    // A period of 1 makes an interval of 15 updates. The first 15 calls play nothing, and the
    // sixteenth plays and sets the counter back to 0.
    ASSERT_EQ(p->m_nInterval, 15u);
    for (int i = 0; i < 15; i++) Due(p);
    EXPECT_EQ(p->m_nLastSound, 2) << "not played yet";
    Due(p);
    EXPECT_EQ(p->m_nLastSound, 1) << "the second entry first";
    EXPECT_EQ(p->m_nCounter, 0u);
}

TEST_F(GameSoundTest, TheDeviationIsCutToHalfThePeriod) {
    // The interval is drawn within a range, so the bounds are tried on twenty sounds. The
    // deviation 8 is cut to 10 / 2 = 5, which gives (10 - 5) * 15 = 75 up to (10 + 5) * 15 = 225.
    for (int i = 0; i < 20; i++) {
        CGameSound* p = Sound(2, CGameSound::FLAG_ENABLED, 0xFFFFFF, 10, 8);
        const DWORD nDeviation = p->m_soundObject.m_periodDeviation;
        EXPECT_EQ(nDeviation, 5u);
        EXPECT_GE(p->m_nInterval, 75u);
        EXPECT_LE(p->m_nInterval, 225u);
    }
}

}  // namespace
