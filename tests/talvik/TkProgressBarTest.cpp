/*
 * Checks how a progress record rescales when work is added, what a reset keeps, and which player
 * numbers the table accepts. Each test builds its own bar, and the arithmetic tests set progress
 * and target directly before a single call to AddActionTarget. The tables cover both ordinary
 * values and the edges: an empty record, a bar past its target and sums beyond 32 bits.
 */
#include <gtest/gtest.h>

#include "TkProgressBar.h"

namespace {

TEST(ProgressBar, AddingWorkKeepsTheShownFraction) {
    struct Case {
        DWORD nProgress, nTarget, nAdd, nNewProgress, nNewTarget;
    };
    // In the first row the outstanding work grows from 50 to 150, exactly the 100 added, and
    // progress is raised along with the target so that 150 of 300 still shows half. A full bar has
    // nothing outstanding, so both numbers simply grow by the amount added.
    const Case cases[] = {
        {50, 100, 100, 150, 300},  // half stays half
        {100, 100, 50, 150, 150},  // a full bar stays full
        {120, 100, 10, 110, 110},  // beyond the target counts as full
        {25, 100, 0, 25, 100},     // nothing added
        {0, 10, 10, 0, 20},
    };
    for (const Case& c : cases) {
        CProgressBar bar;
        bar.m_nActionProgress = c.nProgress;
        bar.m_nActionTarget = c.nTarget;
        bar.AddActionTarget(c.nAdd);
        EXPECT_EQ(bar.m_nActionProgress, c.nNewProgress);
        EXPECT_EQ(bar.m_nActionTarget, c.nNewTarget);
    }
}

TEST(ProgressBar, ResetKeepsTheDisplayValues) {
    CProgressBar bar;
    bar.m_nDisplayValue1 = 7;
    bar.m_nDisplayValue2 = 9;
    bar.m_nStatusCode = 3;
    bar.SetPlayerProgress(2, 40);
    bar.Reset();
    EXPECT_EQ(bar.m_nDisplayValue1, 7);
    EXPECT_EQ(bar.m_nDisplayValue2, 9);
    // Reset does not zero the status code: the 3 set above becomes 255, while the player's 40 goes
    // back to 0.
    EXPECT_EQ(bar.m_nStatusCode, 255);
    EXPECT_EQ(bar.GetPlayerProgress(2), 0);
}

TEST(ProgressBar, PlayerNumbersOutsideTheTableAreRefused) {
    CProgressBar bar;
    // Valid numbers run from 0 to 5, so 6 is the first one past the end and -1 tests the lower
    // bound. Setters answer FALSE, and the getter answers 0 rather than reading outside the table.
    for (SHORT n : {static_cast<SHORT>(-1), static_cast<SHORT>(6), static_cast<SHORT>(300)}) {
        EXPECT_FALSE(bar.SetPlayerProgress(n, 1));
        EXPECT_FALSE(bar.SetPlayerTarget(n, 1));
        EXPECT_FALSE(bar.SetPlayerStatusFlag(n, 1));
        EXPECT_FALSE(bar.SetPlayerStatusValue(n, 1));
        EXPECT_EQ(bar.GetPlayerProgress(n), 0);
    }
    EXPECT_TRUE(bar.SetPlayerTarget(5, 12));
    EXPECT_EQ(bar.GetPlayerTarget(5), 12);
}

// A record without work (never started, or reset) is started by the work
// added, instead of ending the program; huge amounts saturate.
TEST(ProgressBar, AddingWorkToAnEmptyRecordStartsItAndLargeAmountsSaturate) {
    struct Case {
        DWORD nProgress, nTarget, nAdd, nNewProgress, nNewTarget;
    };
    // In the last row the target would be 0x1E0000000 and is capped at 0xFFFFFFFF, yet progress
    // still doubles from 1 to 2 as the uncapped target demands.
    const Case cases[] = {
        {0, 0, 5, 0, 5},
        {7, 0, 5, 0, 5},  // progress left from before the reset does not count
        {0, 0, 0, 0, 0},
        {0xFFFFFFF0u, 0xFFFFFFF0u, 0x100, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {1, 0xF0000000u, 0xF0000000u, 2, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        CProgressBar bar;
        bar.m_nActionProgress = c.nProgress;
        bar.m_nActionTarget = c.nTarget;
        bar.AddActionTarget(c.nAdd);
        EXPECT_EQ(bar.m_nActionProgress, c.nNewProgress) << c.nProgress << "/" << c.nTarget << "+" << c.nAdd;
        EXPECT_EQ(bar.m_nActionTarget, c.nNewTarget) << c.nProgress << "/" << c.nTarget << "+" << c.nAdd;
    }
}

}  // namespace
