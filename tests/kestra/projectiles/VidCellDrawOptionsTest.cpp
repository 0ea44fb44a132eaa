// The draw options record: each switch and its flag bit move together, only
// 1 counts as on, and a reset leaves the default flags alone.
#include <gtest/gtest.h>

#include "projectiles/VidCellDrawOptions.h"

namespace {

// The expected value of every field that ExpectState compares. Bytes and flag bits are listed
// separately because the two can disagree, as in a fresh record.
struct SState {
    BYTE nTint, nBlend, nBrightest, nTranslucent;
    DWORD nTranslucency, nFlags;
};

// Each check carries the case name, since a failure in the shared loop would not show which row it
// came from.
void ExpectState(const CVidCellDrawOptions& c, const SState& s, const char* szCase) {
    EXPECT_EQ(c.m_bTint, s.nTint) << szCase;
    EXPECT_EQ(c.m_bBlend, s.nBlend) << szCase;
    EXPECT_EQ(c.m_bBrightest, s.nBrightest) << szCase;
    EXPECT_EQ(c.m_bTranslucent, s.nTranslucent) << szCase;
    EXPECT_EQ(c.m_nTranslucency, s.nTranslucency) << szCase;
    EXPECT_EQ(c.m_dwFlags, s.nFlags) << szCase;
}

TEST(VidCellDrawOptionsTest, SwitchesAndFlagsMoveTogether) {
    struct SCase {
        const char* szName;
        // A plain function pointer is enough because the lambdas capture nothing; each one changes
        // the record it is given.
        void (*pfnApply)(CVidCellDrawOptions&);
        SState sExpected;
    };
    const SCase aCases[] = {
        {"fresh: blend reads on, its flag clear", [](CVidCellDrawOptions&) {}, {0, 1, 0, 0, 0, 0x20000}},
        {"tint on", [](CVidCellDrawOptions& c) { c.SetTint(1); }, {1, 1, 0, 0, 0, 0x30000}},
        {"tint 2 acts as off", [](CVidCellDrawOptions& c) { c.SetTint(1), c.SetTint(2); }, {0, 1, 0, 0, 0, 0x20000}},
        {"blend on sets bit 9", [](CVidCellDrawOptions& c) { c.SetFlagBit9(1); }, {0, 1, 0, 0, 0, 0x20200}},
        {"blend 2 clears the byte", [](CVidCellDrawOptions& c) { c.SetFlagBit9(2); }, {0, 0, 0, 0, 0, 0x20000}},
        {"brightest on", [](CVidCellDrawOptions& c) { c.SetBrightest(1); }, {0, 1, 1, 0, 0, 0x20008}},
        {"translucent on keeps the value",
         [](CVidCellDrawOptions& c) { c.SetTranslucent(1, 77); },
         {0, 1, 0, 1, 77, 0x20002}},
        {"translucent off clears the value",
         [](CVidCellDrawOptions& c) { c.SetTranslucent(1, 77), c.SetTranslucent(0, 77); },
         {0, 1, 0, 0, 0, 0x20000}},
        {"reset after blend on", [](CVidCellDrawOptions& c) { c.SetFlagBit9(1), c.Reset(); }, {0, 0, 0, 0, 0, 0x20000}},
        {"reset clears every other flag",
         [](CVidCellDrawOptions& c) { c.m_dwFlags |= 0x80, c.SetTint(1), c.SetBrightest(1), c.Reset(); },
         {0, 0, 0, 0, 0, 0x20000}},
    };
    // The bit 0x20000 is set in every row, so no switch and no reset may clear it. Tint adds
    // 0x10000 to give 0x30000, and blend adds 1 << 9 = 0x200. A reset does not lead back to the
    // fresh state: the blend byte starts as 1 but is 0 afterwards.
    for (const SCase& c : aCases) {
        // A new record for each row keeps the cases independent of their order.
        CVidCellDrawOptions cOptions;
        c.pfnApply(cOptions);
        ExpectState(cOptions, c.sExpected, c.szName);
    }
}

}  // namespace
