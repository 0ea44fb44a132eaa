// Quick buttons in use: a button made current enters target selection or,
// aimed at the creature itself, is queued at once as a player order; quick
// weapons are chosen or enter attack targeting; quick counts follow casting
// and clearing.
#include <gtest/gtest.h>

#include <memory>

#include "CreatureTestSupport.h"
#include "QueuedMessages.h"
#include "script/AIAction.h"

namespace {

typedef CGameSpriteEquipment E;

// The tests share one game object through Game(), and a click or a cast leaves targeting state, a
// selected group and queued messages in it. The fixture puts these back after each test, so a test
// may set them without restoring them itself.
class GameSpriteQuickSlotsTest : public CreatureTest {
protected:
    // The cleaning goes through m_pApp and Game(), so it comes before the base class's TearDown.
    // The party is not emptied here: a test that adds a character to it takes it out again itself.
    void TearDown() override {
        DropMessages();
        Game()->m_group.RemoveAll();
        Game()->m_nTargetingMode = 0;
        Game()->m_nTargetingCursor = 0;
        CreatureTest::TearDown();
    }
    void SetUp() override {
        CreatureTest::SetUp();
        // Quick items in the item list.
        Game()->m_cOptions.m_nQuickItemMapping = 0;
    }
    // The list holds plain pointers and does not own them, so each message is deleted as it is
    // taken off. The cast is needed because deleting a void pointer would run no destructor.
    void DropMessages() {
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        while (!l.IsEmpty()) delete static_cast<CMessage*>(l.RemoveHead());
    }
    // The first button of a bar list of the creature.
    static CButtonData First(CButtonDataList* pList) {
        // The button is copied before the list goes, because the list and its buttons belong to
        // the caller of the bar function and are freed here. An empty list gives a default button;
        // the pointer itself must not be null, and it cannot be used again afterwards.
        CButtonData c = pList->IsEmpty() ? CButtonData() : *pList->GetHead();
        while (!pList->IsEmpty()) delete pList->RemoveHead();
        delete pList;
        return c;
    }
    // Only the kind, the resource name, the target word and a count of 1 are set. The target word
    // comes from the caller, so a test can pair one spell with several words.
    static CButtonData SpellButton(const char* szSpell, SHORT nTarget) {
        CButtonData c;
        c.m_abilityRef.m_kind = CButtonAbility::KIND_SPELL;
        c.m_abilityRef.m_spellRes = CResRef(szSpell);
        c.m_abilityRef.m_targetType = nTarget;
        c.m_useCount = 1;
        return c;
    }
    // A creature with something to do already.
    CGameSprite* Busy(const char* szFile) {
        // Two actions make the outcomes distinct: a count of 2 afterwards means the queue was left
        // alone, 1 means an order replaced what was there, and 3 would mean it was merely
        // appended. Null is passed on when the creature cannot be made, so callers assert on it.
        CGameSprite* p = Make(SampleFile(szFile));
        if (p != nullptr) {
            p->AddAction(CAIAction(3, CAIObjectType::WILDCARD, 0, 0, 0));
            p->AddAction(CAIAction(4, CAIObjectType::WILDCARD, 0, 0, 0));
        }
        return p;
    }
};

TEST_F(GameSpriteQuickSlotsTest, AQuickSpellOnItselfIsQueuedAtOnceInFront) {
    CGameSprite* p = Busy("QCLERIC");
    ASSERT_NE(p, nullptr);
    p->SetQuickSpellButton(0, First(p->GetSpellButtons(CGameSprite::BUTTONS_INNATES, FALSE)));
    // Target word 5 is what makes this spell go straight to the queue below, without asking for a
    // target.
    ASSERT_EQ(p->GetQuickSpellButton(0).m_abilityRef.m_targetType, 5);

    p->MakeQuickSpellCurrent(0, TRUE);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 2) << "select only: nothing queued";
    EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("INGLOW"));

    // Any value but -1 would do here; it makes the reset to -1 visible after the order is queued.
    Game()->m_idLastClick = 9;
    p->MakeQuickSpellCurrent(0, FALSE);
    ASSERT_EQ(p->m_actionQueue.GetCount(), 1) << "the earlier actions are gone";
    const CAIAction* pAction = p->m_actionQueue.GetHead();
    EXPECT_EQ(pAction->m_nId, 31);
    EXPECT_EQ(pAction->GetString1(), CString("INGLOW"));
    EXPECT_EQ(p->m_nOrderScriptDelay, 75);
    // The order has no target creature although it acts on its own caster; that is why -1 is
    // expected and not the creature's id.
    EXPECT_EQ(p->m_orderTargetId, -1);
    EXPECT_TRUE(p->m_bPlayerOrder);
    EXPECT_EQ(Game()->m_idLastClick, -1);
    EXPECT_EQ(Game()->m_nTargetingMode, 0);
    EXPECT_EQ(Game()->m_cButtonArray.m_nSelectedType, CVntButtonArray::BUTTON_NONE);
}

// Word 5 is left out of the table, since it queues an order at once and would empty the queue
// whose count of 2 is compared in every turn of the loop.
TEST_F(GameSpriteQuickSlotsTest, TheTargetWordDecidesWhatThePlayerPicks) {
    CGameSprite* p = Busy("QCLERIC");
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nTarget;
        SHORT nMode;
        BYTE nCursor;
    };
    // Words 1 and 3 ask with mode 2 and cursor 20, word 4 with mode 1 and the same cursor. Words 2
    // and 9 leave both values alone, while word 6 clears the mode to 0 but keeps the cursor.
    const SCase aCases[] = {{1, 2, 20}, {3, 2, 20}, {4, 1, 20}, {2, 7, 7}, {9, 7, 7}, {6, 0, 7}};
    for (const SCase& c : aCases) {
        // The value 7 is neither a mode nor a cursor set by a table row that changes them, so
        // finding 7 afterwards proves that the field was not written.
        Game()->m_nTargetingMode = 7;
        Game()->m_nTargetingCursor = 7;
        p->MakeSpellButtonCurrent(SpellButton("WZSPARK", c.nTarget), FALSE);
        EXPECT_EQ(Game()->m_nTargetingMode, c.nMode) << c.nTarget;
        EXPECT_EQ(Game()->m_nTargetingCursor, c.nCursor) << c.nTarget;
        EXPECT_EQ(p->m_actionQueue.GetCount(), 2) << "nothing queued for target word " << c.nTarget;
    }
}

TEST_F(GameSpriteQuickSlotsTest, AnItemOnItselfIsUsedBySlotAndAbility) {
    CGameSprite* p = Busy("QRANGER");
    ASSERT_NE(p, nullptr);
    // The button goes into place 1 and is used from place 1, so the slot expected in the action,
    // 15, cannot be confused with the button's index.
    p->SetQuickItemButton(1, First(p->GetSpellButtons(CGameSprite::BUTTONS_ITEMS, FALSE)));
    p->MakeQuickItemCurrent(1, FALSE);
    ASSERT_EQ(p->m_actionQueue.GetCount(), 1);
    const CAIAction* pAction = p->m_actionQueue.GetHead();
    EXPECT_EQ(pAction->m_nId, 34);
    // The first parameter carries the item's slot and the x of the point carries the ability
    // index; the action needs both, as one item may have several abilities.
    EXPECT_EQ(pAction->GetParam1(), 15);
    EXPECT_EQ(pAction->m_ptParam.x, 0);
}

TEST_F(GameSpriteQuickSlotsTest, SpecialButtonsStartForItselfAndForNothing) {
    CGameSprite* p = Busy("QRANGER");
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nKind;
        SHORT nTarget;
        SHORT nAction;  // 0: nothing queued
    };
    // Both the kind and the target word decide. Kind 3 starts with word 6 but not with word 1,
    // kind 4 starts with word 5, and kinds 1 and 2 queue nothing even with words 6 and 5.
    const SCase aCases[] = {{3, 6, 191}, {4, 5, 113}, {1, 6, 0}, {2, 5, 0}, {3, 1, 0}};
    for (const SCase& c : aCases) {
        // Busy left two actions and each started case leaves one, so the queue is emptied first
        // and the counts below start from 0.
        p->ClearActions(0);
        // A value other than -1 shows whether starting the button resets the field; the reset is
        // expected below for kind 3.
        p->m_nSpecialAbility = 40;
        CButtonData cButton = SpellButton("SPIN151", c.nTarget);
        // SpellButton sets the kind of a spell, so the kind under test has to be written over it
        // before the button is used.
        cButton.m_abilityRef.m_kind = c.nKind;
        p->UseButton(cButton, FALSE);
        if (c.nAction == 0) {
            EXPECT_EQ(p->m_actionQueue.GetCount(), 0) << c.nKind << "/" << c.nTarget;
            continue;
        }
        ASSERT_EQ(p->m_actionQueue.GetCount(), 1) << c.nKind;
        EXPECT_EQ(p->m_actionQueue.GetHead()->m_nId, c.nAction);
        EXPECT_EQ(p->m_actionQueue.GetHead()->GetString1(), CString("SPIN151"));
        if (c.nKind == 3) {
            EXPECT_EQ(p->m_nSpecialAbility, -1);
        }
    }
    // A button of kind 5 has no action: its spell lands on the creature at
    // once, its projectile announced to the other players.
    p->ClearActions(0);
    // Messages left by the cases above would be counted too, so they are dropped and the single
    // one found below belongs to this button.
    DropMessages();
    CButtonData cImmediate = SpellButton("PRBLESS", 5);
    cImmediate.m_abilityRef.m_kind = 5;
    p->UseButton(cImmediate, FALSE);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
    EXPECT_EQ(QueuedMessages(m_pApp, 26).size(), 1u) << "the spell is fired";
    DropMessages();
    // A spell item's ability aimed at nothing does not start from the bar.
    p->ClearActions(0);
    // The same word 6 that let a kind 3 button start through UseButton queues nothing here,
    // because this button is an ordinary spell made current from the bar.
    p->MakeSpellButtonCurrent(SpellButton("INGLOW", 6), FALSE);
    EXPECT_EQ(p->m_actionQueue.GetCount(), 0);
}

TEST_F(GameSpriteQuickSlotsTest, ASpellKeyMakesItsSpellCurrent) {
    CGameSprite* p = Busy("QCLERIC");
    ASSERT_NE(p, nullptr);
    // The current button starts as an item's, so the kind found after the key is pressed must have
    // been written by PrepareSpellFromKey.
    p->m_currentButton = First(p->GetSpellButtons(CGameSprite::BUTTONS_ITEMS, FALSE));
    p->PrepareSpellFromKey(CResRef("WZSPARK"));
    EXPECT_EQ(p->m_currentButton.m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
    EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("WZSPARK"));
    EXPECT_EQ(Game()->m_nTargetingMode, 2);
    // The first spell waits for a target and leaves the two old actions. The next one, INGLOW, is
    // aimed at its caster, so it replaces both with a single order, just as its quick button does.
    EXPECT_EQ(p->m_actionQueue.GetCount(), 2);
    p->PrepareSpellFromKey(CResRef("INGLOW"));
    ASSERT_EQ(p->m_actionQueue.GetCount(), 1);
    EXPECT_EQ(p->m_actionQueue.GetHead()->m_nId, 31);
    p->PrepareSpellFromKey(CResRef("NOSUCH"));
    EXPECT_TRUE(p->m_currentButton.m_abilityRef.m_spellRes.IsEqualText("INGLOW")) << "a missing spell changes nothing";
}

// SelectQuickWeapon compares the button's slot with the selected one: the same slot asks for a
// target, another slot is taken in hand without asking, and an empty button does neither.
TEST_F(GameSpriteQuickSlotsTest, TheWeaponInHandAgainAsksWhatToAttack) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    // The ranger shoots the arrows of slot 11 with its bow.
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 11);
    // The button is asked for the bow's slot but names slot 11, the arrows. That is also the
    // selected weapon, so pressing quick weapon 0 counts as pressing the weapon already in hand.
    p->SetQuickWeaponButton(0, First(p->GetItemAbilityButtons(E::SLOT_WEAPON, 1, -1)));
    p->SetQuickWeaponButton(1, First(p->GetItemAbilityButtons(36, 1, -1)));
    ASSERT_EQ(p->m_quickWeapons[0].m_abilityRef.m_slot, 11);

    p->SelectQuickWeapon(3);
    EXPECT_EQ(Game()->m_nTargetingMode, 0) << "an empty quick weapon does nothing";
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 11);

    p->SelectQuickWeapon(0);
    EXPECT_EQ(Game()->m_nTargetingMode, 2);
    EXPECT_EQ(Game()->m_nTargetingCursor, 12);

    // The press before left the mode at 2; it is cleared so that 0 after the next press shows that
    // changing weapons starts no targeting.
    Game()->m_nTargetingMode = 0;
    p->SelectQuickWeapon(1);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "the sword is taken";
    EXPECT_EQ(p->m_currentItemSlot, 36);
    EXPECT_EQ(Game()->m_nTargetingMode, 0) << "without targeting";
    EXPECT_TRUE(p->m_bPlayerOrder);

    // A created weapon is never exchanged: only the targeting follows.
    delete p->m_equipment.m_items[E::SLOT_CREATED_WEAPON];
    // The slot owns its item, so the old one is deleted before the pointer is replaced. Quick
    // weapon 0 names slot 11 while 36 is selected, so without the created weapon this press would
    // change weapons and leave the mode at 0.
    p->m_equipment.m_items[E::SLOT_CREATED_WEAPON] = new CItem(CResRef("QSWORD"), 1, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    p->SelectQuickWeapon(0);
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36);
    EXPECT_EQ(Game()->m_nTargetingMode, 2);
}

// A cursed sword in hand, not yet known for what it is: the bar's other
// quick weapon is refused, and asking made the sword known; the sword's own
// quick weapon is still taken.
TEST_F(GameSpriteQuickSlotsTest, ACursedWeaponInHandRefusesTheBarsOtherQuickWeaponAndIsIdentified) {
    // The cursed sword is a changed copy written under its own name, so QSWORD itself keeps its
    // values for the other tests. Its lore of 100 keeps the ranger from identifying it on loading,
    // which the later assertion relies on.
    nlohmann::json cCursed = Source("items", "QSWORD");
    cCursed["flags"] = 0x14;
    cCursed["lore"] = 100;
    AddWritten(CItemWriter::ItemFromJson, "QCURSED.ITM", cCursed);
    nlohmann::json cRanger = Source("creatures", "QRANGER");
    cRanger["items"] = {{{"slot", 35}, {"item", "QBOW"}, {"flags", 1}},
                        {{"slot", 36}, {"item", "QCURSED"}, {"flags", 0}},
                        {{"slot", 11}, {"item", "QARROW"}, {"counts", {20, 0, 0}}, {"flags", 1}}};
    cRanger["selected"] = 36;
    CGameSprite* p = Make(File(cRanger));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->m_equipment.m_selectedWeapon, 36);
    CItem* pSword = p->m_equipment.m_items[36];
    ASSERT_EQ(pSword->m_flags & CItem::FLAG_IDENTIFIED, 0u) << "too hard to know at once";
    // The bar is built for the selected party member, so the creature joins the party and the
    // group before UpdateActionBar, and the buttons are looked up only after it.
    ASSERT_TRUE(Game()->AddCharacterToParty(p->m_id, -1));
    Game()->m_group.Add(p->m_id);
    Game()->UpdateActionBar();
    CVntButtonArray& cBar = Game()->m_cButtonArray;
    // Types 27 and 28 are the bar's buttons for quick weapons 0 and 1, the bow and the sword.
    // FindButton returns 255 when the bar has no such button.
    const BYTE nBow = cBar.FindButton(27);
    const BYTE nSword = cBar.FindButton(28);
    ASSERT_NE(nBow, 255);
    ASSERT_NE(nSword, 255);

    DropMessages();
    // The click counts as handled even though the weapon is refused, so the return value says
    // nothing about whether the selection changed; the selected slot has to be compared.
    EXPECT_TRUE(cBar.OnLButtonClick(nBow));
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36) << "the bow is refused";
    EXPECT_NE(pSword->m_flags & CItem::FLAG_IDENTIFIED, 0u) << "the sword is known for cursed";
    EXPECT_EQ(cBar.m_nSelectedType, CVntButtonArray::BUTTON_NONE);

    EXPECT_TRUE(cBar.OnLButtonClick(nSword));
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, 36);
    EXPECT_EQ(Game()->m_nTargetingMode, 2) << "the sword in hand asks what to attack";
    // TearDown empties the group but not the party, so the creature is taken out here. The flag is
    // only an output the call requires.
    BOOL bWaiting = FALSE;
    Game()->RemoveCharacterFromParty(p->m_id, &bWaiting);
}

TEST_F(GameSpriteQuickSlotsTest, QuickCountsFollowUsesAndRunOutByKind) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    const CButtonData cSpell = SpellButton("WZSPARK", 1);
    // The spell sits in places 0 and 2 with another place between them, to show that a change of
    // count reaches each matching spell button and not just the first.
    p->SetQuickSpellButton(0, cSpell);
    p->SetQuickSpellButton(2, cSpell);
    CButtonData cWeapon = First(p->GetItemAbilityButtons(36, 1, -1));
    // With a count of 1 a single use spends the weapon button, whatever count the sword's own
    // button came with.
    cWeapon.m_useCount = 1;
    p->SetQuickWeaponButton(1, cWeapon);
    p->SetQuickWeaponButton(2, cWeapon);

    p->AdjustQuickSlotCount(cSpell, -1, FALSE);
    EXPECT_EQ(p->m_quickSpells[0].m_useCount, 1) << "only creatures of the game keep counts";
    p->m_bGlobal = TRUE;
    p->AdjustQuickSlotCount(cSpell, -1, FALSE);
    // The first call takes the count from 1 to 0; the second finds 0 and must leave it there, not
    // go to -1.
    p->AdjustQuickSlotCount(cSpell, -1, FALSE);
    for (int n : {0, 2}) {
        EXPECT_EQ(p->m_quickSpells[n].m_useCount, 0) << n;
        EXPECT_TRUE(p->m_quickSpells[n].m_abilityRef.m_spellRes.IsEqualText("WZSPARK")) << "kept at 0";
    }
    p->AdjustQuickSlotCount(cWeapon, -1, FALSE);
    EXPECT_EQ(p->m_quickWeapons[1].m_abilityRef.m_slot, -1) << "a spent weapon button is emptied";
    EXPECT_EQ(p->m_quickWeapons[2].m_abilityRef.m_slot, 36) << "only the first match";
    // With the last argument TRUE the matching spell buttons are emptied whatever their count, so
    // a change of 0 is enough.
    p->AdjustQuickSlotCount(cSpell, 0, TRUE);
    EXPECT_TRUE(p->m_quickSpells[2].m_abilityRef.m_spellRes.IsEmpty());
}

TEST_F(GameSpriteQuickSlotsTest, RemovingQuickSpellsByNameOrPart) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    // The three names cover a name that contains the text, one that does not, and one equal to it.
    // TRUE removes the first and the third, FALSE only the exact match.
    auto fill = [&]() {
        p->SetQuickSpellButton(0, SpellButton("SPWI112", 1));
        p->SetQuickSpellButton(1, SpellButton("SPPR101", 1));
        p->SetQuickSpellButton(2, SpellButton("SPWI", 1));
    };
    fill();
    p->RemoveQuickSpellEntries("SPWI", TRUE);
    EXPECT_EQ(p->m_quickSpells[0].m_abilityRef.m_kind, CButtonAbility::KIND_SPELL) << "not the selected creature";
    Game()->m_group.Add(p->m_id);
    p->RemoveQuickSpellEntries("SPWI", TRUE);
    EXPECT_EQ(p->m_quickSpells[0].m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
    EXPECT_EQ(p->m_quickSpells[1].m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
    EXPECT_EQ(p->m_quickSpells[2].m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
    // The call before emptied places 0 and 2, so they are filled again to give the exact
    // comparison the same start.
    fill();
    p->RemoveQuickSpellEntries("SPWI", FALSE);
    EXPECT_EQ(p->m_quickSpells[0].m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
    EXPECT_EQ(p->m_quickSpells[2].m_abilityRef.m_kind, CButtonAbility::KIND_NONE);
}

TEST_F(GameSpriteQuickSlotsTest, AQuickItemNameFollowsItsItem) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    p->SetQuickItemButton(0, First(p->GetSpellButtons(CGameSprite::BUTTONS_ITEMS, FALSE)));
    EXPECT_EQ(p->m_quickItems[0].m_nameRef, 47);
    // The button stores its own name reference, so after the item's flag changes
    // UpdateQuickItemName has to bring it up to date: 47 while identified, 48 when not.
    p->m_equipment.m_items[15]->m_flags &= ~CItem::FLAG_IDENTIFIED;
    p->UpdateQuickItemName(0);
    EXPECT_EQ(p->m_quickItems[0].m_nameRef, 48);
    EXPECT_EQ(p->m_quickItems[0].m_abilityRef.m_tooltipRef, 48);
    p->UpdateQuickItemName(1);
    EXPECT_EQ(p->m_quickItems[1].m_nameRef, -1) << "an empty button stays empty";
}

// A creature read from its file (an area's, a ready-made character's, one
// whose saved record names no quick item) brings the items of its quick
// slots: without their buttons the bar's quick items stay empty and, with
// the quick-item lists on, nothing on the bar uses them.
TEST_F(GameSpriteQuickSlotsTest, ACreatureReadFromItsFileHasButtonsForItsQuickItems) {
    // SetUp turned the quick-item lists off. They are turned on before the creature is made,
    // because its buttons are built while it loads.
    Game()->m_cOptions.m_nQuickItemMapping = 1;
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    const CButtonData& c = p->GetQuickItemButton(0);
    EXPECT_EQ(c.m_abilityRef.m_kind, CButtonAbility::KIND_ITEM);
    EXPECT_EQ(c.m_abilityRef.m_slot, E::SLOT_MISC);
    EXPECT_EQ(c.m_abilityRef.m_abilityIndex, 0);
    EXPECT_EQ(c.m_useCount, 2) << "the two potions";
    EXPECT_FALSE(c.m_icon.IsEmpty());
    EXPECT_EQ(c.m_nameRef, 47);
    EXPECT_EQ(p->GetQuickItemButton(1).m_abilityRef.m_slot, -1) << "an empty slot gives no button";
    EXPECT_EQ(p->GetQuickItemButton(2).m_abilityRef.m_slot, -1);
}

// The bow's button shoots the first stack of its quiver; the sword's is its
// own; the two empty weapon slots keep empty buttons, which the bar shows as
// the fist.
TEST_F(GameSpriteQuickSlotsTest, ACreatureReadFromItsFileHasButtonsForItsWeapons) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    const CButtonData& cBow = p->m_quickWeapons[0];
    EXPECT_EQ(cBow.m_abilityRef.m_kind, CButtonAbility::KIND_ITEM);
    EXPECT_EQ(cBow.m_abilityRef.m_slot, E::SLOT_AMMO) << "the first quiver stack";
    EXPECT_EQ(cBow.m_useCount, 20);
    EXPECT_FALSE(cBow.m_launcherIconRes.IsEmpty());
    const CButtonData& cSword = p->m_quickWeapons[1];
    EXPECT_EQ(cSword.m_abilityRef.m_kind, CButtonAbility::KIND_ITEM);
    EXPECT_EQ(cSword.m_abilityRef.m_slot, E::SLOT_WEAPON + 1);
    EXPECT_EQ(cSword.m_abilityRef.m_abilityIndex, 0);
    EXPECT_FALSE(cSword.m_icon.IsEmpty());
    EXPECT_EQ(p->m_quickWeapons[2].m_abilityRef.m_slot, -1);
    EXPECT_EQ(p->m_quickWeapons[3].m_abilityRef.m_slot, -1);
}

// Each quick weapon slot the class has (three for a ranger) takes the
// button of its weapon, the selected weapon's with its selected ability;
// a weapon past the class's slots gets none.
TEST_F(GameSpriteQuickSlotsTest, QuickWeaponButtonsAtLoadFollowTheClassAndTheSelectedAbility) {
    // QSWORD2 is the sword with its ability listed twice, so the selected ability index 1 exists;
    // on the plain sword it would name nothing.
    nlohmann::json cSword = Source("items", "QSWORD");
    cSword["abilities"].push_back(cSword["abilities"][0]);
    AddWritten(CItemWriter::ItemFromJson, "QSWORD2.ITM", cSword);
    nlohmann::json cRanger = Source("creatures", "QRANGER");
    cRanger["items"] = nlohmann::json::array();
    // Slots 35 to 38 all hold a weapon, one more than the ranger's three quick weapon slots. An
    // empty fourth button can then only come from the class's limit, not from an empty slot.
    for (int nSlot = 35; nSlot <= 38; nSlot++) {
        cRanger["items"].push_back({{"slot", nSlot}, {"item", nSlot == 36 ? "QSWORD2" : "QSWORD"}, {"flags", 1}});
    }
    cRanger["selected"] = 36;
    cRanger["selectedAbility"] = 1;
    CGameSprite* p = Make(File(cRanger));
    ASSERT_NE(p, nullptr);
    struct SCase {
        SHORT nSlot;
        SHORT nAbility;
    };
    // Ability 1 is expected only at slot 36, the selected weapon; the others take ability 0. In
    // the last row -1 means no button, and its ability is not compared.
    const SCase aExpected[] = {{35, 0}, {36, 1}, {37, 0}, {-1, 0}};
    for (int n = 0; n < CGameSprite::NUM_QUICK_WEAPONS; n++) {
        EXPECT_EQ(p->m_quickWeapons[n].m_abilityRef.m_slot, aExpected[n].nSlot) << "button " << n;
        if (aExpected[n].nSlot != -1) {
            EXPECT_EQ(p->m_quickWeapons[n].m_abilityRef.m_abilityIndex, aExpected[n].nAbility) << "button " << n;
        }
    }
}

}  // namespace
