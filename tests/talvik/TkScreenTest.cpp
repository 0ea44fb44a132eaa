// Screen timers, key records and the screen switch.
#include <gtest/gtest.h>

#include "TestApp.h"

namespace {

class CCountingTimer : public CScreenTimer {
public:
    int m_nFired = 0;
    BOOL m_bDisarmInside = FALSE;
    void OnTimer() override {
        m_nFired++;
        // Disarms from within its own callback, that is, while UpdateTimers is still going through
        // the screen's list.
        if (m_bDisarmInside) Disarm();
    }
};

// The expected ticks fit a step of 33 ms with the excess carried over: tick 2 reaches 66 and
// passes 50, tick 3 stands at 99 and just misses 100, and ticks 4 and 5 (132 and 165) pass 100 and
// 150. Were the excess dropped at each firing, the timer would fire on every second tick instead.
TEST(ScreenTimer, FiftyMillisecondsAtThirtyUpdatesCarriesTheRemainder) {
    CTestTalvik app;
    CRecordingScreen screen;
    CCountingTimer timer;
    timer.Arm(&screen, 50, FALSE);
    std::vector<int> fired;
    for (int nTick = 1; nTick <= 11; nTick++) {
        int nBefore = timer.m_nFired;
        screen.UpdateTimers();
        if (timer.m_nFired != nBefore) fired.push_back(nTick);
    }
    EXPECT_EQ(fired, (std::vector<int>{2, 4, 5, 7, 8, 10, 11}));
}

TEST(ScreenTimer, OneShotWithPeriodZeroFiresOnTheNextStepAndDisarms) {
    CTestTalvik app;
    CRecordingScreen screen;
    CCountingTimer timer;
    timer.Arm(&screen, 0, TRUE);
    screen.UpdateTimers();
    EXPECT_EQ(timer.m_nFired, 1);
    EXPECT_FALSE(timer.m_bArmed);
    EXPECT_TRUE(screen.m_lTimers.IsEmpty());
    // A second step after the one-shot has gone from the list must not reach it again, so the
    // count stays at 1.
    screen.UpdateTimers();
    EXPECT_EQ(timer.m_nFired, 1);
}

TEST(ScreenTimer, TimerMayDisarmItselfWhileOthersKeepFiring) {
    CTestTalvik app;
    CRecordingScreen screen;
    CCountingTimer first, second, third;
    first.Arm(&screen, 0, FALSE);
    second.m_bDisarmInside = TRUE;
    // Armed between the other two, so its removal happens in the middle of the list. The third
    // timer must still get its turn in that same step, which its count of 2 proves.
    second.Arm(&screen, 0, FALSE);
    third.Arm(&screen, 0, FALSE);
    screen.UpdateTimers();
    screen.UpdateTimers();
    EXPECT_EQ(first.m_nFired, 2);
    EXPECT_EQ(second.m_nFired, 1);
    EXPECT_EQ(third.m_nFired, 2);
}

TEST(ScreenTimer, RearmingMovesTheTimerAndDestructionUnlinksIt) {
    CTestTalvik app;
    CRecordingScreen screen;
    {
        // The inner scope ends the timer's life before the screen's. Its destructor has to take it
        // off the list, or the screen would keep a pointer to a dead object.
        CCountingTimer timer;
        timer.Arm(&screen, 100, FALSE);
        timer.Arm(&screen, 100, FALSE);
        EXPECT_EQ(screen.m_lTimers.GetCount(), 1);
    }
    EXPECT_TRUE(screen.m_lTimers.IsEmpty());
    CCountingTimer orphan;
    // Arming without a screen leaves the timer unarmed, and disarming it afterwards must be
    // harmless.
    orphan.Arm(nullptr, 10, FALSE);
    EXPECT_FALSE(orphan.m_bArmed);
    orphan.Disarm();
}

TEST(KeyInfo, ZeroDelayOrRateTakesTheApplicationDefaults) {
    CTestTalvik app;
    CKeyInfo key('Q', 0, 0);
    // The record stores delay and rate as bytes, so the application's wider defaults are compared
    // after the same narrowing.
    EXPECT_EQ(key.m_nRepeatDelay, static_cast<BYTE>(app.m_nKeyRepeatDelay));
    EXPECT_EQ(key.m_nRepeatRate, static_cast<BYTE>(app.m_nKeyRepeatRate));
    EXPECT_GE(key.m_nRepeatRate, 1);
    key.SetRepeat(7, 3);
    EXPECT_EQ(key.m_nRepeatDelay, 7);
    EXPECT_EQ(key.m_nRepeatRate, 3);
}

TEST(ApplicationDefaults, InputTimingIsComputedForThirtyUpdatesPerSecond) {
    CTestTalvik app;
    // 500 ms double-click time: 500 * 10 / 333 + 1.
    EXPECT_EQ(app.m_nDoubleClickTicks, 16u);
    EXPECT_EQ(app.m_nKeyRepeatDelay, (1 + 1) * 15);
    // Integer division makes 30 / 32 zero, so the added 1 is what keeps the rate from being 0. The
    // delay above comes to 30 updates, one second.
    EXPECT_EQ(app.m_nKeyRepeatRate, 30 / (31 + 1) + 1);
    EXPECT_EQ(app.m_nWheelScrollLines, 3);
    EXPECT_EQ(app.m_bFullScreen, 1);
    EXPECT_EQ(app.m_nCmdMaxPlayers, 6);
}

TEST(SelectScreen, NullScreenChangesNothing) {
    CTestTalvik app;
    CRecordingScreen screen;
    app.SelectScreen(&screen);
    app.SelectScreen(nullptr);
    EXPECT_EQ(app.GetActiveScreen(), &screen);
    EXPECT_TRUE(app.m_bScreenReady);
}

TEST(SelectScreen, SwitchDeactivatesTheOldAndRemembersIt) {
    CTestTalvik app;
    CRecordingScreen a, b;
    app.SelectScreen(&a);
    app.SelectScreen(&b);
    EXPECT_EQ(a.m_lEvents, (std::vector<std::string>{"Activated", "Deactivated"}));
    EXPECT_EQ(b.m_lEvents, (std::vector<std::string>{"Activated"}));
    EXPECT_EQ(b.m_pPrevScreen, &a);
}

// Selecting the active screen again is not skipped: it is deactivated and activated once more.
// Since it then is its own m_pPrevScreen, code that follows these links backwards must not expect
// to reach a null at the end.
TEST(SelectScreen, ReselectingTheActiveScreenCyclesItAndItBecomesItsOwnPrevious) {
    CTestTalvik app;
    CRecordingScreen a;
    app.SelectScreen(&a);
    app.SelectScreen(&a);
    EXPECT_EQ(a.m_lEvents, (std::vector<std::string>{"Activated", "Deactivated", "Activated"}));
    EXPECT_EQ(a.m_pPrevScreen, &a);
}

}  // namespace
