// The eight rights of one player.
#include <gtest/gtest.h>

#include "base/TkAssert.h"
#include "messages/GamePermission.h"

namespace {

TEST(GamePermissionTest, ANewSetGrantsEveryRightTheUnnamedOneIncluded) {
    CGamePermission cSet;
    for (int i = 0; i < CGamePermission::TOTAL_PERMISSIONS; i++) EXPECT_EQ(cSet.GetPermission(i), 1) << i;
    // Clearing the right first matters: the 1 read after the 7 below must then come from that
    // call, not from the default grant.
    cSet.SetPermission(5, 0);
    EXPECT_EQ(cSet.GetPermission(5), 0);
    cSet.SetPermission(5, 7);
    EXPECT_EQ(cSet.GetPermission(5), 1) << "a flag is 0 or 1";
}

TEST(GamePermissionTest, AnIndexOutsideTheEightIsTheProgramsOwnMistake) {
    // The nearest bad index on each side of 0 to 7.
    for (int nIndex : {8, -1}) {
        // The statement runs in a child process, so the assert's exit doesn't end the test run;
        // exit code and stderr text must both match.
        EXPECT_EXIT(
            {
                CGamePermission cSet;
                cSet.GetPermission(nIndex);
            },
            ::testing::ExitedWithCode(TALVIK_ASSERT_EXIT_CODE), "Bad Permission requested")
            << nIndex;
    }
}

}  // namespace
