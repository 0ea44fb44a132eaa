// How the update step turns input into calls on the active screen.
#include <gtest/gtest.h>

#include "TestApp.h"
#include "WinInput.h"
#include "WinMessages.h"

namespace {

// Drives UpdateTick by hand, one tick at a time, with simulated mouse and keyboard input. Full
// screen is the default here, so cursor positions reach the screen unchanged.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.m_bFullScreen = 1;
        SetRect(&m_app.m_rClient, 0, 0, 640, 480);
        SetCursorPos(100, 100);
        m_app.SelectScreen(&m_screen);
        m_app.UpdateTick();  // takes in the cursor position
        // Drops what selecting the screen and the first tick logged, so tests begin with an empty
        // list.
        m_screen.m_lEvents.clear();
    }
    // Returns the events of this one tick, as a copy that later ticks do not change.
    std::vector<std::string> Tick() {
        m_screen.m_lEvents.clear();
        m_app.UpdateTick();
        return m_screen.m_lEvents;
    }
    // Both halves happen before the next poll, when the button is already up again; the tick has
    // to notice a press it never saw held.
    static void Click() {
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }
    CTestTalvik m_app;
    CRecordingScreen m_screen;
};

using Events = std::vector<std::string>;

TEST_F(InputTest, WheelDeltasAccumulateIntoNotches) {
    struct Case {
        std::vector<int> deltas;
        Events first;
        Events second;  // the next tick, with nothing new queued
    };
    // Deltas are summed before they are cut into notches of 120: 240 and -120 give one notch up,
    // not two up and one down. A wheel event is followed by a move at the cursor's position.
    const Case cases[] = {
        {{60, 60}, {"WheelUp1", "Move(100,100)"}, {}},
        {{60}, {}, {}},
        {{-200}, {"WheelDown1", "Move(100,100)"}, {}},
        {{240, -120}, {"WheelUp1", "Move(100,100)"}, {}},
    };
    for (const Case& c : cases) {
        // The casts keep the sign in the high word: -200 is stored as 0xFF38 and read back as a
        // SHORT.
        for (int d : c.deltas) m_app.AddWheelEvent(MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(d))));
        EXPECT_EQ(Tick(), c.first);
        EXPECT_EQ(Tick(), c.second);
        // Removes the remainder. The -80 left by the third row would turn the fourth row's 120
        // into 40, too little for a notch.
        m_app.m_lWheelEvents.RemoveAll();
    }
}

TEST_F(InputTest, WheelRemainderCarriesToTheNextTick) {
    m_app.AddWheelEvent(MAKEWPARAM(0, 60));
    EXPECT_EQ(Tick(), Events{});
    ASSERT_EQ(m_app.m_lWheelEvents.GetSize(), 1);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(m_app.m_lWheelEvents[0])), 60);
    m_app.AddWheelEvent(MAKEWPARAM(0, 60));
    EXPECT_EQ(Tick(), (Events{"WheelUp1", "Move(100,100)"}));

    m_app.AddWheelEvent(MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(-200))));
    Tick();
    ASSERT_EQ(m_app.m_lWheelEvents.GetSize(), 1);
    // Of -200, one notch of -120 is used and -80 goes back into the list as a single event.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(m_app.m_lWheelEvents[0])), -80);
}

// An event that arrives while the flag is set is lost, not kept for later.
TEST_F(InputTest, WheelIsDroppedWhileTheListIsBusy) {
    m_app.m_bWheelBusy = TRUE;
    m_app.AddWheelEvent(MAKEWPARAM(0, 120));
    EXPECT_EQ(m_app.m_lWheelEvents.GetSize(), 0);
    m_app.m_bWheelBusy = FALSE;
}

TEST_F(InputTest, ClickBetweenTwoPollsGivesDownThenUp) {
    Click();
    EXPECT_EQ(Tick(), (Events{"LDown(100,100)", "LUp(100,100)"}));
    EXPECT_EQ(Tick(), Events{});
}

TEST_F(InputTest, SecondQuickPressIsADoubleClickAndAThirdIsAPressAgain) {
    Click();
    EXPECT_EQ(Tick(), (Events{"LDown(100,100)", "LUp(100,100)"}));
    Click();
    EXPECT_EQ(Tick(), (Events{"LDbl(100,100)", "LUp(100,100)"}));
    Click();
    // The double click used up the earlier press, so the third click starts a new sequence.
    EXPECT_EQ(Tick(), (Events{"LDown(100,100)", "LUp(100,100)"}));
}

TEST_F(InputTest, DoubleClickNeedsTimeAndPlace) {
    Click();
    Tick();
    // Too far: more than half the double-click rectangle away.
    SetCursorPos(100 + m_app.m_nDoubleClickWidth / 2 + 1, 100);
    // Takes in the cursor move by itself, so that the first event of the next tick is the button
    // press.
    Tick();
    Click();
    EXPECT_EQ(Tick()[0], CRecordingScreen::At("LDown", 100 + m_app.m_nDoubleClickWidth / 2 + 1, 100));

    // Too late: the double-click time has passed.
    for (DWORD i = 0; i < m_app.m_nDoubleClickTicks; i++) Tick();
    Click();
    EXPECT_EQ(Tick()[0], CRecordingScreen::At("LDown", 100 + m_app.m_nDoubleClickWidth / 2 + 1, 100));
}

TEST_F(InputTest, HeldButtonGivesOneDownAndOneUp) {
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    EXPECT_EQ(Tick(), (Events{"LDown(100,100)"}));
    EXPECT_EQ(Tick(), Events{});
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_EQ(Tick(), (Events{"LUp(100,100)"}));
}

TEST_F(InputTest, CursorMovesAreDelivered) {
    SetCursorPos(200, 150);
    EXPECT_EQ(Tick(), (Events{"Move(200,150)"}));
    EXPECT_EQ(Tick(), Events{});
}

TEST_F(InputTest, WindowedCursorOutsideTheWindowIsNowhere) {
    m_app.m_bFullScreen = 0;
    SetRect(&m_app.m_rClient, 50, 50, 690, 530);
    SetCursorPos(10, 10);
    EXPECT_EQ(Tick(), (Events{"Move(-1,-1)"}));
    // Buttons are not delivered while the cursor is outside; a click made
    // there is still pending when the cursor comes back.
    Click();
    EXPECT_EQ(Tick(), Events{});
    SetCursorPos(60, 70);
    // Positions are relative to the client area: 60 - 50 = 10 and 70 - 50 = 20.
    EXPECT_EQ(Tick(), (Events{"Move(10,20)", "LDown(10,20)", "LUp(10,20)"}));
}

// The whole desktop is scaled to the screen, so its last pixel (999, 799) gives the screen's last
// pixel. The point (500, 0) lies above the client area, yet it is mapped and not reported as
// (-1,-1).
TEST_F(InputTest, EdgeMappingFollowsTheDesktopEdge) {
    m_app.m_bFullScreen = 0;
    m_app.m_bEdgeMapping = 1;
    m_app.m_nDesktopWidth = 1000;
    m_app.m_nDesktopHeight = 800;
    SetRect(&m_app.m_rClient, 100, 100, 740, 580);
    SetCursorPos(999, 799);
    EXPECT_EQ(Tick(), (Events{CRecordingScreen::At("Move", g_nScreenWidth - 1, g_nScreenHeight - 1)}));
    SetCursorPos(500, 0);
    EXPECT_EQ(Tick(), (Events{CRecordingScreen::At("Move", 500 * (g_nScreenWidth - 1) / 999, 0)}));
}

TEST_F(InputTest, AltHeldBlocksButtonsAndKeysForAScreenThatDoesNotAskForIt) {
    m_screen.m_aKeys.push_back(CKeyInfo('A', 3, 2));
    keybd_event(VK_MENU, 0, 0, 0);
    keybd_event('A', 0, 0, 0);
    Click();
    int nUpdates = m_screen.m_nUpdates;
    EXPECT_EQ(Tick(), Events{});
    EXPECT_EQ(m_screen.m_nUpdates, nUpdates + 1);  // the update still runs
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    keybd_event('A', 0, KEYEVENTF_KEYUP, 0);

    // Presses made meanwhile are still pending once the screen takes Alt.
    m_screen.m_bWantAlt = TRUE;
    keybd_event(VK_MENU, 0, 0, 0);
    Click();
    // Two clicks have been made by now, one of them while blocked, and they arrive as a single
    // down and up. The key was released before this tick and still fires, after the mouse events.
    EXPECT_EQ(Tick(), (Events{"LDown(100,100)", "LUp(100,100)", "Keys:65"}));
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
}

TEST_F(InputTest, HeldKeyFiresFirstThenRepeatsAfterTheDelay) {
    m_screen.m_aKeys.push_back(CKeyInfo('A', 3, 2));
    keybd_event('A', 0, 0, 0);
    std::vector<int> fired;
    for (int nTick = 1; nTick <= 9; nTick++) {
        if (!Tick().empty()) fired.push_back(nTick);
    }
    // With the settings 3 and 2 the key fires on tick 1, again on tick 3, then on every second
    // tick.
    EXPECT_EQ(fired, (std::vector<int>{1, 3, 5, 7, 9}));
    keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
    Tick();
    EXPECT_EQ(m_screen.m_aKeys[0].m_nState, 0u);
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenPollsFiresOnce) {
    m_screen.m_aKeys.push_back(CKeyInfo('B', 3, 2));
    keybd_event('B', 0, 0, 0);
    keybd_event('B', 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(Tick(), (Events{"Keys:66"}));
    // The same tick that fires the key also sees it released, so no repeat can follow.
    EXPECT_EQ(m_screen.m_aKeys[0].m_nState, 0u);
    EXPECT_EQ(Tick(), Events{});
}

TEST_F(InputTest, SuspendedInputReachesNothing) {
    m_app.m_bInputSuspended = 1;
    Click();
    int nTicks = m_app.m_nUpdateTicks;
    EXPECT_EQ(Tick(), Events{});
    // The tick is not even counted, unlike with Alt held, where the screen's update still runs.
    EXPECT_EQ(m_app.m_nUpdateTicks, nTicks);
}

}  // namespace
