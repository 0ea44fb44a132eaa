// The world screen's selection keys with a party of three standing in the
// visible area: a portrait digit selects its member alone (or adds it with
// Shift), selecting the one already selected keeps the selection, a slot
// past the party empties it; the key map's selection keys take the slots
// that the party has.
#include <vector>

#include "../areas/AreaPassTestSupport.h"
#include "game/GameGroup.h"
#include "game/VntKeymap.h"
#include "objects/GameAIBase.h"
#include "script/AITrigger.h"
#include "screens/VntScreenWorld.h"

namespace {

class WorldSelectionKeysTest : public AreaPassTest {
protected:
    void SetUp() override {
        AreaPassTest::SetUp();
        m_apMembers = {Member({100, 100}), Member({140, 100}), Member({180, 100})};
        for (CGameSprite* p : m_apMembers) m_aMembers.push_back(p->m_id);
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
    std::vector<CGameSprite*> m_apMembers;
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

// A click on the portrait of a member standing in another area: a plain one
// shows that area and selects the member alone; with Shift, while members of
// the area on screen are selected, nothing changes. While a cursor use waits
// for its target, the click goes to the object under the pointer instead.
TEST_F(WorldSelectionKeysTest, APortraitClickOnAMemberElsewhereShowsItsAreaUnlessShiftAddsIt) {
    CGameArea* pOther = LoadArea<CRecordingArea>("PASS");
    ASSERT_NE(pOther, nullptr);
    pOther->m_resRef = CResRef("ELSEWHER");
    m_apMembers[2]->RemoveFromArea();
    m_apMembers[2]->AddToArea(pOther, {300, 300}, 0, CGameObject::LIST_FRONT);
    const BYTE nHere = m_pArea->m_nAreaIndex;
    const struct {
        const char* szWhat;
        BOOL bShift;
        BYTE nVisible;
        std::vector<LONG> aSelected;
    } aCases[] = {
        {"a plain click", FALSE, pOther->m_nAreaIndex, {m_aMembers[2]}},
        {"a Shift click", TRUE, nHere, {m_aMembers[0], m_aMembers[1]}},
    };
    for (const auto& c : aCases) {
        Game()->m_visibleArea = nHere;
        Press('1');
        Press('2', TRUE);
        ASSERT_EQ(Selected(), (std::vector<LONG>{m_aMembers[0], m_aMembers[1]})) << c.szWhat;
        World()->m_bShiftDown = c.bShift;
        Game()->OnPortraitLClick(2);
        World()->m_bShiftDown = FALSE;
        EXPECT_EQ(Game()->m_visibleArea, c.nVisible) << c.szWhat;
        EXPECT_EQ(Selected(), c.aSelected) << c.szWhat;
    }
    // A pending use: the click is the picked object's.
    Game()->m_visibleArea = nHere;
    Press('1');
    CPassObject* pDoor = Place(CGameObject::TYPE_DOOR, {200, 150});
    m_pArea->m_iPicked = pDoor->GetId();
    Game()->m_nTargetingMode = 2;
    Game()->OnPortraitLClick(2);
    EXPECT_EQ(pDoor->m_ptClicked.x, 200);
    EXPECT_EQ(pDoor->m_ptClicked.y, 150);
    EXPECT_EQ(Selected(), (std::vector<LONG>{m_aMembers[0]})) << "the selection stays";
    EXPECT_EQ(Game()->m_visibleArea, nHere);
    Game()->m_nTargetingMode = 0;
    pDoor->RemoveFromArea();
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

// A key goes to the scripts of the selected creatures as the hot-key event
// with its code, also when it is a command or a debug key, and not while
// the area takes no input (a conversation).
TEST_F(WorldSelectionKeysTest, AKeyReachesTheScriptsOfTheSelectedMembersOnly) {
    Press('1');
    Press('3', TRUE);
    auto KeysHeard = [&](int nMember, BYTE k) {
        CGameSprite* p = m_apMembers[nMember];
        int n = 0;
        for (POSITION pos = p->m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
            const CAITrigger* pTrigger = p->m_pendingTriggers.GetNext(pos);
            if (pTrigger->m_nId == CGameAIBase::TRIGGER_HOT_KEY && pTrigger->m_nParam1 == k) n++;
        }
        return n;
    };
    const struct {
        const char* szCase;
        BYTE k;
        BOOL bCtrl;
        WORD nInputMode;
        int nHeard;
    } aCases[] = {
        {"a key bound to nothing", 'K', FALSE, 1, 1},
        {"a command key", ' ', FALSE, 1, 1},
        {"a debug key", 'S', TRUE, 1, 1},
        {"in a conversation", 'H', FALSE, 0, 0},
    };
    World()->m_bCheatKeys = 1;
    for (const auto& c : aCases) {
        Game()->m_nInputMode = c.nInputMode;
        World()->m_bCtrlDown = c.bCtrl;
        World()->m_aPressedKeys[0] = c.k;
        World()->OnKeyDown(1);
        World()->m_bCtrlDown = FALSE;
        m_pApp->m_cMessageHandler.ProcessMessages();
        EXPECT_EQ(KeysHeard(0, c.k), c.nHeard) << c.szCase;
        EXPECT_EQ(KeysHeard(1, c.k), 0) << c.szCase << ": not selected";
        EXPECT_EQ(KeysHeard(2, c.k), c.nHeard) << c.szCase;
    }
    World()->m_bCheatKeys = 0;
}

}  // namespace
