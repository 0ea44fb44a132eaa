// The world screen's selection keys with a party of three standing in the
// visible area: a portrait digit selects its member alone (or adds it with
// Shift), selecting the one already selected keeps the selection, a slot
// past the party empties it; the key map's selection keys take the slots
// that the party has.
#include <vector>

#include "../areas/AreaPassTestSupport.h"
#include "game/GameGroup.h"
#include "game/VntKeymap.h"
#include "screens/VntScreenWorld.h"

namespace {

class WorldSelectionKeysTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        m_aMembers = {Member({100, 100})->m_id, Member({140, 100})->m_id, Member({180, 100})->m_id};
        Game()->m_nInputMode = 1;
        for (BYTE& n : Game()->m_aKeymap) n = 0;
    }
    CScreenWorld* World() { return static_cast<CScreenWorld*>(m_pApp->GetScreenWorld()); }
    std::vector<LONG> Selected() {
        std::vector<LONG> a;
        Group().GetMemberIds(a);
        return a;
    }
    void Press(BYTE k, BOOL bShift = FALSE) {
        World()->m_bShiftDown = bShift;
        World()->HandleWorldKey(k);
        World()->m_bShiftDown = FALSE;
    }
    std::vector<LONG> m_aMembers;
};

TEST_F(WorldSelectionKeysTest, PortraitDigitsSelectTheirMember) {
    Press('2');
    EXPECT_EQ(Selected(), (std::vector<LONG>{m_aMembers[1]}));
    EXPECT_NE(Game()->m_cButtonArray.m_nState, 0) << "the bar follows the selection";
    Press('2');
    EXPECT_EQ(Selected(), (std::vector<LONG>{m_aMembers[1]})) << "the one selected stays";
    Press('1', TRUE);
    EXPECT_EQ(Selected().size(), 2u) << "Shift adds a member";
    EXPECT_EQ(Game()->m_cButtonArray.m_nState, CVntButtonArray::STATE_GROUP);
    Press('3');
    EXPECT_EQ(Selected(), (std::vector<LONG>{m_aMembers[2]}));
    Press('5');
    EXPECT_TRUE(Selected().empty()) << "a slot past the party";
    EXPECT_EQ(Game()->m_cButtonArray.m_nState, 0);
}

TEST_F(WorldSelectionKeysTest, TheKeyMapsSelectionKeysTakeTheSlotsThePartyHas) {
    // "Multiselect 1-3" with three members, "Multiselect 3-4" with one of
    // its two, "Multiselect 4-6" and "Multiselect 5-6" with none: then the
    // selection stays as it was (member 2 alone).
    const struct {
        int nEntry;
        std::vector<int> aSlots;
    } aCases[] = {{3, {0, 1, 2}}, {1, {2}}, {0, {0, 1}}, {4, {1}}, {2, {1}}};
    for (const auto& c : aCases) {
        for (BYTE& n : Game()->m_aKeymap) n = 0;
        Game()->m_aKeymap[c.nEntry] = 'K';
        Press('2');
        Press('K');
        std::vector<LONG> aWanted;
        for (int n : c.aSlots) aWanted.push_back(m_aMembers[n]);
        EXPECT_EQ(Selected(), aWanted) << c.nEntry;
        // Again with exactly those selected: the selection stays.
        Press('K');
        EXPECT_EQ(Selected(), aWanted) << c.nEntry;
    }
}

}  // namespace
