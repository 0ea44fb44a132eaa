// The built-in sound names.
#include <gtest/gtest.h>

#include "sound/KestraSoundNames.h"

namespace {

TEST(KestraSoundNames, NamesAreUpperCaseResourceNamesAndTheBootsPlayOneSound) {
    EXPECT_TRUE(g_cSoundButtonHighlight.IsEqualText("gam_09"));
    char szName[9];
    g_aInventorySounds[1][0].CopyToText(szName);
    EXPECT_STREQ(szName, "G_NECK1");
    int nBoots = -1;
    for (int i = 0; i < KESTRA_INVENTORY_SOUND_PAIRS; i++) {
        if (g_aInventorySounds[i][0].IsEqualText("G_Boot1")) nBoots = i;
    }
    ASSERT_GE(nBoots, 0);
    EXPECT_FALSE(g_aInventorySounds[nBoots][0].IsNotEqual(g_aInventorySounds[nBoots][1]));
    // The leather pair is defined twice, as the third and the last pair.
    EXPECT_TRUE(g_aInventorySounds[2][0].IsEqualText("G_Lethr1"));
    EXPECT_TRUE(g_aInventorySounds[KESTRA_INVENTORY_SOUND_PAIRS - 1][1].IsEqualText("G_Lethr2"));
}

}  // namespace
