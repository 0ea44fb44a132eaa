// The action bar's states and the filling of its twelve positions: layouts by
// class, choice lists with their pages, the quick slots and the stealth
// button's rest; the clicks that start and cancel cursor actions, toggle
// modal states, give the group's orders and hand a list's entry over.
#include "../game/GameStateTestSupport.h"
#include "messages/MessageBaseActions.h"
#include "screens/VntButtonArray.h"

namespace {

using Types_t = std::vector<LONG>;

// Gives the tests short ways to read the game's one action bar and to put it in a known condition.
// Tests either set a state on the bar directly or change the group and call UpdateActionBar, which
// picks the state from the group's members.
class ActionBarTest : public GameStateTest {
protected:
    CVntButtonArray& Bar() { return Game().m_cButtonArray; }
    // Copies all twelve types out of the bar, so a whole layout compares in one expectation. The
    // copy does not follow later changes: call it again after each click or state change.
    Types_t Types() { return Types_t(Bar().m_buttonTypes, Bar().m_buttonTypes + CVntButtonArray::NUM_BUTTONS); }
    // A list of n entries with the icons E0, E1 and so on.
    static CButtonDataList* List(int n) {
        // The list and its entries are allocated here and nothing in the fixture keeps them. Each
        // call builds a fresh list, so no test hands the same one to the bar twice.
        CButtonDataList* p = new CButtonDataList();
        for (int i = 0; i < n; i++) {
            CButtonData* pEntry = new CButtonData();
            pEntry->m_icon = CResRef(("E" + std::to_string(i)).c_str());
            // The use count repeats the entry's index, so a button's count tells which entry it
            // shows, apart from its icon: entry 9 is "E9" with count 9.
            pEntry->m_useCount = static_cast<SHORT>(i);
            p->AddTail(pEntry);
        }
        return p;
    }
    std::string Icon(int nPosition) {
        return static_cast<const char*>(Bar().m_buttons[nPosition].m_vcIcon.GetResRefString());
    }
    // Changes the class on a copy of the member's type and sets the whole type back, so its other
    // parts stay as they were. Each call adds one more member to the group: a second call without
    // RemoveAll makes a group of two, which gets the group's bar instead of a class layout.
    CGameSprite* Leader(BYTE nClass) {
        CGameSprite* p = Member();
        CAIObjectType cType(*p->GetAIType());
        cType.m_nClass = nClass;
        p->SetAITypeAll(cType, TRUE, TRUE);
        Game().GetGroup()->Add(p->GetId());
        return p;
    }
};

TEST_F(ActionBarTest, AStateWithoutALayoutBlanksTheBar) {
    for (LONG nState : {0L, 50L, 200L, -3L, 19L, 113L}) {
        // A filled layout comes first, so the blank bar below must come from the second call and
        // not from the bar's starting condition. Type 100 marks an empty position.
        Bar().SetState(5);
        Bar().SetState(nState);
        EXPECT_EQ(Types(), Types_t(12, 100)) << nState;
        EXPECT_EQ(Bar().m_nState, 0) << nState;
        EXPECT_EQ(Bar().m_nPreviousState, 0) << nState;
        for (const CButtonArrayEntry& e : Bar().m_buttons) EXPECT_FALSE(e.m_bActive) << nState;
    }
}

// For the first three classes the state has the class's own number. Classes 0, 19 and 200 have no
// such layout and share state 109.
TEST_F(ActionBarTest, TheSelectedMembersClassChoosesTheLayout) {
    const struct {
        BYTE nClass;
        LONG nState;
        Types_t aTypes;
    } aCases[] = {
        {4, 4, {7, 5, 27, 28, 4, 12, 11, 14, 21, 22, 23, 10}},
        {2, 2, {7, 5, 27, 28, 29, 30, 100, 14, 21, 22, 23, 10}},
        {15, 15, {7, 5, 27, 4, 13, 11, 3, 14, 21, 22, 23, 10}},
        {0, 109, {7, 5, 8, 15, 16, 17, 18, 19, 20, 100, 100, 100}},
        {19, 109, {7, 5, 8, 15, 16, 17, 18, 19, 20, 100, 100, 100}},
        {200, 109, {7, 5, 8, 15, 16, 17, 18, 19, 20, 100, 100, 100}},
    };
    for (const auto& c : aCases) {
        // The group must be empty before the next leader joins, or from the second case on it
        // would hold several members and no class layout would be chosen.
        Game().GetGroup()->RemoveAll();
        Leader(c.nClass);
        Game().UpdateActionBar();
        EXPECT_EQ(Bar().m_nState, c.nState) << int(c.nClass);
        EXPECT_EQ(Bar().m_nPreviousState, c.nState) << int(c.nClass);
        EXPECT_EQ(Types(), c.aTypes) << int(c.nClass);
    }
    Game().GetGroup()->RemoveAll();
    Game().UpdateActionBar();
    EXPECT_EQ(Bar().m_nState, 0);
}

TEST_F(ActionBarTest, AChoiceListRemembersTheStateItCameFrom) {
    Bar().SetState(1);
    // The way back is the state held when the list opens, here 1. UpdateState fills the bar again
    // in the same state and must not record the list itself as the state to return to.
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(3));
    EXPECT_EQ(Bar().m_nPreviousState, 1);
    Bar().UpdateState();
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_CAST_SPELL);
    EXPECT_EQ(Bar().m_nPreviousState, 1) << "a refresh keeps the way back";
    EXPECT_TRUE(Bar().SetPreviousState());
    EXPECT_EQ(Bar().m_nState, 1);

    // A state set without a list records itself as the previous one, so going back from it leads
    // to the same state.
    Bar().SetState(5);
    Bar().SetPreviousState();
    EXPECT_EQ(Bar().m_nState, 5);
    EXPECT_EQ(Bar().m_nPreviousState, 5);
}

// Twelve entries fill the bar exactly. With thirteen, the outer positions become page buttons of
// types 43 and 44, which leaves positions 1 to 10 for ten entries a page.
TEST_F(ActionBarTest, MoreThanTwelveEntriesGetPageButtons) {
    const Types_t aTwelve = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    const Types_t aPaged = {43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 44};
    Bar().SetState(1);
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(12));
    EXPECT_EQ(Types(), aTwelve);
    for (int i = 0; i < 12; i++) EXPECT_EQ(Icon(i), "E" + std::to_string(i));
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(13));
    EXPECT_EQ(Types(), aPaged);
    EXPECT_EQ(Bar().m_buttons[0].m_nFrame, 64);
    EXPECT_EQ(Bar().m_buttons[11].m_nFrame, 66);
    EXPECT_EQ(Icon(1), "E0");
    EXPECT_EQ(Icon(10), "E9");
    EXPECT_EQ(Bar().m_buttons[10].m_nCount, 9);

    Bar().SetState(1);
    // A page forward adds ten to the first entry but stops where the last page is still full: with
    // 25 entries it goes 0, 10, then 25 - 10 = 15 rather than 20. Two pages back from 15 end at 0,
    // where full steps of ten would give -5.
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(25));
    EXPECT_TRUE(Bar().OnLButtonClick(11));
    EXPECT_EQ(Bar().m_nFirstEntry, 10);
    EXPECT_EQ(Icon(1), "E10");
    EXPECT_EQ(Icon(10), "E19");
    EXPECT_TRUE(Bar().OnLButtonClick(11));
    EXPECT_EQ(Bar().m_nFirstEntry, 15);
    EXPECT_EQ(Icon(1), "E15");
    EXPECT_EQ(Icon(10), "E24");
    EXPECT_TRUE(Bar().OnLButtonClick(11));
    EXPECT_EQ(Bar().m_nFirstEntry, 15) << "the last page stays";
    EXPECT_TRUE(Bar().OnLButtonClick(0));
    EXPECT_TRUE(Bar().OnLButtonClick(0));
    EXPECT_EQ(Bar().m_nFirstEntry, 0);
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_CAST_SPELL);
    // Positions run from 0 to 11. A click outside them returns FALSE, while a click on a page
    // button that can go no further still returns TRUE.
    EXPECT_FALSE(Bar().OnLButtonClick(12));
    EXPECT_FALSE(Bar().OnLButtonClick(-1));
}

// Opened from state 15, the list leaves type 12 at position 0 and everything else moves one place
// right. The back button then stands at position 1 and a page holds nine entries, at positions 2
// to 10.
TEST_F(ActionBarTest, TheSpecialAbilitiesOfAThiefKeepTheThievingButton) {
    Bar().SetState(15);
    Bar().SetStateWithList(CVntButtonArray::STATE_SPECIAL, List(13));
    EXPECT_EQ(Types(), (Types_t{12, 43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 44}));
    EXPECT_EQ(Icon(2), "E0");
    // The bar goes back to state 15 first, so that the second list is also opened from that
    // layout. Two entries need no page buttons and take positions 1 and 2, and position 3 is
    // inactive.
    Bar().SetState(15);
    Bar().SetStateWithList(CVntButtonArray::STATE_SPECIAL, List(2));
    EXPECT_EQ(Types()[0], 12);
    EXPECT_EQ(Icon(1), "E0");
    EXPECT_EQ(Icon(2), "E1");
    EXPECT_FALSE(Bar().m_buttons[3].m_bActive);
}

TEST_F(ActionBarTest, AWeaponsAbilitiesStartAtTheFirstPosition) {
    Bar().SetState(1);
    Bar().SetStateWithList(CVntButtonArray::STATE_WEAPON_ABILITY, List(3));
    for (int i = 0; i < 12; i++) EXPECT_EQ(Bar().m_buttons[i].m_bActive, i < 3 ? TRUE : FALSE) << i;
    EXPECT_EQ(Icon(2), "E2");
}

// In state 4 type 11 stands at position 6. The result 255 means no usable button, whether the
// type's only position is disabled or, as with 99, the type is not on the bar.
TEST_F(ActionBarTest, FindButtonSkipsADisabledPosition) {
    Bar().SetState(4);
    EXPECT_EQ(Bar().FindButton(11), 6);
    Bar().m_buttons[6].m_bDisabled = TRUE;
    EXPECT_EQ(Bar().FindButton(11), 255);
    EXPECT_EQ(Bar().FindButton(99), 255);
}

TEST_F(ActionBarTest, QuickSpellsShowAZeroOnlyForASpellWithNoCopyLeft) {
    CGameSprite* p = Leader(1);
    CButtonData cSpell;
    cSpell.m_icon = CResRef("SPWI112");
    // A count of zero with an icon set is a spell that is known to the slot but used up, so its
    // button shows the zero. The next slot has no spell: it gets the placeholder icon and no zero.
    cSpell.m_useCount = 0;
    p->SetQuickSpellButton(0, cSpell);
    Game().UpdateActionBar();
    ASSERT_EQ(Types()[4], 24);
    EXPECT_EQ(Icon(4), "SPWI112");
    EXPECT_TRUE(Bar().m_buttons[4].m_bShowZero);
    EXPECT_EQ(Icon(5), "STONSPEL");
    EXPECT_FALSE(Bar().m_buttons[5].m_bShowZero);
    EXPECT_EQ(Bar().m_buttons[5].m_strTooltip, 4938);
    EXPECT_EQ(Icon(8), "STONITEM") << "an empty quick item";
    EXPECT_TRUE(Bar().m_buttons[8].m_bDisabled);
}

TEST_F(ActionBarTest, LeavingStealthRestsTheStealthButton) {
    CGameSprite* p = Leader(4);
    Game().UpdateActionBar();
    ASSERT_EQ(Types()[6], 11);
    p->m_nModalState = 3;
    // The state was written straight into the creature, so the bar learns of it only by refreshing
    // its buttons.
    Bar().UpdateButtons();
    EXPECT_TRUE(Bar().m_buttons[6].m_bSelected);
    EXPECT_FALSE(Bar().m_buttons[6].m_bDisabled);
    // The click ends modal state 3 and starts the rest: the counter is set to 90 and the button is
    // disabled at once. The click after it still returns TRUE, but it neither enters the state
    // again nor changes the counter.
    EXPECT_TRUE(Bar().OnLButtonClick(6));
    EXPECT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(p->m_nActionBarRestore, 90);
    EXPECT_TRUE(Bar().m_buttons[6].m_bDisabled);
    EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    EXPECT_TRUE(Bar().OnLButtonClick(6)) << "a disabled position ignores clicks";
    EXPECT_EQ(p->m_nActionBarRestore, 90);
}

TEST_F(ActionBarTest, QuickFormationsShowTheirFormations) {
    // Quick formation slot n stands at position 4 + n, and the icon ends in the formation's number
    // as a hexadecimal digit: 11 gives "FORMB". A slot of -1 shows the placeholder icon.
    Game().m_aQuickFormations[0] = 11;
    Game().m_aQuickFormations[1] = -1;
    Game().m_nCurrentFormation = 11;
    Bar().SetState(CVntButtonArray::STATE_GROUP);
    EXPECT_EQ(Icon(4), "FORMB");
    EXPECT_TRUE(Bar().m_buttons[4].m_bSelected);
    EXPECT_EQ(Icon(5), "STONFORM");
    EXPECT_EQ(Icon(6), "FORM1") << "a new game's third quick formation";
    // The right click on position 5 opens the choice for slot 1. There the position is the
    // formation's number, so position 10 shows "FORMA" and the click on position 3 stores 3 in the
    // slot, makes it the current formation and returns to the group's bar.
    EXPECT_TRUE(Bar().OnRButtonClick(5));
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_QUICK_FORMATION);
    EXPECT_EQ(Icon(10), "FORMA");
    EXPECT_TRUE(Bar().OnLButtonClick(3));
    EXPECT_EQ(Game().m_aQuickFormations[1], 3);
    EXPECT_EQ(Game().m_nCurrentFormation, 3);
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_GROUP);
}

// Clicks

struct SCursorCase {
    // Not read by the group bar's cases, which leave it 0.
    BYTE nClass;
    int nPosition;
    LONG nType;
    SHORT nMode;
    // Compared only when the mode is 2. Cases with mode 3 leave it 0.
    BYTE nCursor;
};

TEST_F(ActionBarTest, ALayoutsCursorButtonsStartTheirActionAndASecondClickCancelsIt) {
    const SCursorCase aCases[] = {
        {4, 1, 5, 2, 18}, {4, 5, 12, 2, 36}, {5, 5, 12, 2, 40}, {4, 0, 7, 3, 0},
    };
    CGameSprite* p = Leader(4);
    for (const SCursorCase& c : aCases) {
        // One leader serves all cases and only its class changes between them. Type 12 shows why
        // the class matters: its cursor is 36 for class 4 and 40 for class 5.
        CAIObjectType cType(*p->GetAIType());
        cType.m_nClass = c.nClass;
        p->SetAITypeAll(cType, TRUE, TRUE);
        Game().UpdateActionBar();
        ASSERT_EQ(Types()[c.nPosition], c.nType) << int(c.nClass);
        // Starting a cursor action ends hiding.
        p->m_nModalState = 3;
        EXPECT_TRUE(Bar().OnLButtonClick(c.nPosition));
        EXPECT_EQ(Game().m_nTargetingMode, c.nMode) << c.nType;
        if (c.nMode == 2) {
            EXPECT_EQ(Game().m_nTargetingCursor, c.nCursor) << c.nType;
        }
        EXPECT_EQ(Bar().m_nSelectedType, c.nType);
        EXPECT_TRUE(Bar().m_buttons[c.nPosition].m_bSelected) << c.nType;
        EXPECT_EQ(p->m_nModalState, 0) << c.nType;
        // The second click on the same button undoes the first: mode, selected type and the
        // button's mark are all cleared, which also leaves the bar ready for the next case.
        EXPECT_TRUE(Bar().OnLButtonClick(c.nPosition));
        EXPECT_EQ(Game().m_nTargetingMode, 0) << c.nType;
        EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE) << c.nType;
        EXPECT_FALSE(Bar().m_buttons[c.nPosition].m_bSelected) << c.nType;
    }
}

TEST_F(ActionBarTest, ModalButtonsToggleTheLeadersStateAndHidingStartsWithItsAction) {
    CGameSprite* p = Leader(4);
    Game().UpdateActionBar();
    ASSERT_EQ(Types()[4], 4);
    // Trap detection while hidden: hiding ends, detection begins, and a
    // pending cursor action is dropped.
    p->m_nModalState = 3;
    Game().m_nTargetingMode = 3;
    EXPECT_TRUE(Bar().OnLButtonClick(4));
    EXPECT_EQ(p->m_nModalState, 2);
    EXPECT_EQ(Bar().m_nSelectedType, 4);
    EXPECT_EQ(Game().m_nTargetingMode, 0);
    EXPECT_TRUE(Bar().OnLButtonClick(4));
    EXPECT_EQ(p->m_nModalState, 0);
    EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    // Stealth: the hiding action goes to the front of the leader's queue.
    DropMessages();
    EXPECT_TRUE(Bar().OnLButtonClick(6));
    // The state changes with the click itself, before the posted action is carried out.
    EXPECT_EQ(p->m_nModalState, 3);
    EXPECT_EQ(Bar().m_nSelectedType, 11);
    std::vector<CMessage*> aPosted = Posted();
    ASSERT_EQ(aPosted.size(), 1u);
    auto* pInsert = dynamic_cast<CMessageInsertAction*>(aPosted[0]);
    ASSERT_NE(pInsert, nullptr);
    EXPECT_EQ(pInsert->m_action.m_nId, 18);
    EXPECT_EQ(pInsert->m_targetId, p->GetId());
}

TEST_F(ActionBarTest, TheGroupBarsButtonsGiveTheGroupsOrders) {
    // Two members in the group are enough for the group's bar, and their classes then no longer
    // choose the layout.
    Leader(2);
    Leader(4);
    Game().UpdateActionBar();
    ASSERT_EQ(Bar().m_nState, CVntButtonArray::STATE_GROUP);
    const SCursorCase aCases[] = {{0, 1, 5, 2, 18}, {0, 2, 8, 2, 12}, {0, 0, 7, 3, 0}};
    for (const SCursorCase& c : aCases) {
        EXPECT_TRUE(Bar().OnLButtonClick(c.nPosition));
        EXPECT_EQ(Game().m_nTargetingMode, c.nMode) << c.nType;
        if (c.nMode == 2) {
            EXPECT_EQ(Game().m_nTargetingCursor, c.nCursor) << c.nType;
        }
        EXPECT_EQ(Bar().m_nSelectedType, c.nType);
        EXPECT_TRUE(Bar().OnLButtonClick(c.nPosition));
        EXPECT_EQ(Game().m_nTargetingMode, 0) << c.nType;
        EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE) << c.nType;
    }
    // Group stop drops a pending action.
    EXPECT_TRUE(Bar().OnLButtonClick(2));
    EXPECT_TRUE(Bar().OnLButtonClick(3));
    EXPECT_EQ(Game().m_nTargetingMode, 0);
    EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    // A quick formation becomes the party's.
    Game().m_aQuickFormations[2] = 7;
    EXPECT_TRUE(Bar().OnLButtonClick(6));
    EXPECT_EQ(Game().m_nCurrentFormation, 7);
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_GROUP);
    EXPECT_TRUE(Bar().m_buttons[6].m_bSelected);
}

TEST_F(ActionBarTest, AChosenEntryGoesToTheLeaderAndAnEmptyPositionHandsNothingOver) {
    CGameSprite* p = Leader(1);
    Game().UpdateActionBar();
    // The slot and the selected type are set by hand, in place of the click that would open the
    // choice. Slot 1 goes with type 25, and slot 0 below with type 24.
    Bar().m_nQuickSlot = 1;
    Bar().m_nSelectedType = 25;
    Bar().SetStateWithList(CVntButtonArray::STATE_QUICK_SPELL, List(3));
    ASSERT_EQ(Bar().m_nPreviousState, 1);
    // The entry goes both into the chosen slot and into the leader's current button. The list is
    // then emptied and the bar returns to the state it came from.
    EXPECT_TRUE(Bar().OnLButtonClick(2));
    EXPECT_EQ(std::string(p->GetQuickSpellButton(1).m_icon.GetResRefString()), "E2");
    EXPECT_EQ(std::string(p->m_currentButton.m_icon.GetResRefString()), "E2");
    EXPECT_EQ(Bar().m_nState, 1);
    EXPECT_EQ(Bar().GetListCount(), 0);
    // A position past the list's end.
    Bar().m_nSelectedType = 24;
    Bar().m_nQuickSlot = 0;
    Bar().SetStateWithList(CVntButtonArray::STATE_QUICK_SPELL, List(3));
    // Three entries fill positions 0 to 2, so position 7 has none. The click still closes the list
    // and clears the selection, but the slot keeps its empty icon.
    EXPECT_TRUE(Bar().OnLButtonClick(7));
    EXPECT_TRUE(p->GetQuickSpellButton(0).m_icon.IsEmpty());
    EXPECT_EQ(Bar().m_nState, 1);
    EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE);
    // A paged list counts its entries from position 1 and the first entry.
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(25));
    EXPECT_TRUE(Bar().OnLButtonClick(11));
    // After one page forward the first entry is 10, and position 0 is the back button, so position
    // 3 means entry 10 + 3 - 1 = 12.
    EXPECT_TRUE(Bar().OnLButtonClick(3));
    EXPECT_EQ(std::string(p->m_currentButton.m_icon.GetResRefString()), "E12");
    EXPECT_EQ(Bar().m_nState, 1);
}

// A song chosen for a creature (its battle-song action) comes from its own
// list: the list the bar shows stays.
TEST_F(ActionBarTest, ChoosingASongLeavesTheListTheBarShows) {
    CGameSprite* p = Leader(5);
    p->m_derivedStats.m_nLevel1 = 8;
    Game().UpdateActionBar();
    // Opens a list of three on the bar before the song is chosen, so any replacing of it would
    // show in the state, the count or the first icon.
    Bar().SetStateWithList(CVntButtonArray::STATE_CAST_SPELL, List(3));
    Bar().ChooseSong(1, p->GetId());
    EXPECT_TRUE(p->GetQuickSpellButton(0).m_abilityRef.m_spellRes.IsEqualText("SpIn144"));
    EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("SpIn144"));
    EXPECT_EQ(Bar().m_nState, CVntButtonArray::STATE_CAST_SPELL);
    EXPECT_EQ(Bar().GetListCount(), 3);
    EXPECT_EQ(Icon(0), "E0");
    // Nobody to choose for.
    Bar().ChooseSong(0, CGameObjectArray::INVALID_INDEX);
    EXPECT_EQ(Bar().GetListCount(), 3);
}

TEST_F(ActionBarTest, ARightClickOpensAQuickSlotsChoiceOnlyWhenThereIsOne) {
    Leader(2);
    Game().UpdateActionBar();
    ASSERT_EQ(Types()[2], 27);
    ASSERT_EQ(Types()[8], 21);
    // A pending action shows that the right click drops it even when no choice opens.
    Game().m_nTargetingMode = 2;
    // The fist has one ability and an empty quick item none: the bar stays.
    for (int nPosition : {2, 8}) {
        EXPECT_TRUE(Bar().OnRButtonClick(nPosition));
        EXPECT_EQ(Bar().m_nState, 2) << nPosition;
        EXPECT_EQ(Bar().m_nSelectedType, CVntButtonArray::BUTTON_NONE) << nPosition;
        EXPECT_EQ(Game().m_nTargetingMode, 0) << nPosition;
    }
    // Other buttons do not answer the right button.
    Bar().m_nSelectedType = 7;
    EXPECT_TRUE(Bar().OnRButtonClick(0));
    EXPECT_EQ(Bar().m_nSelectedType, 7);
    EXPECT_FALSE(Bar().OnRButtonClick(12));
}

}  // namespace
