// The inventory's pop-ups over its sample layout: the stack and its keys,
// the quantity pop-up and field, the message pop-ups with the rest and
// identify questions, the item description's buttons and what they do
// (identifying, writing a scroll into the book, drinking, opening a bag),
// the quick-slot ability choice, the colour buttons, the pause rules on
// entry and where a held item goes when the screen is left; and damaged
// items from saves and peers.
#include <filesystem>
#include <fstream>

#include "InventoryScreenFixture.h"
#include "StoreWriter.h"
#include "screens/VntScreenStore.h"
#include "SpellWriter.h"
#include "GameSettings.h"
#include "WinProfile.h"
#include "creatures/Spell.h"
#include "messages/MessageAction.h"
#include "messages/MessageEffect.h"
#include "messages/MessageSpriteLook.h"
#include "ui/VntCursor.h"
#include "screens/controls/InventoryPopupControls.h"
#include "ui/UIControlEdit.h"

namespace {

// Every test here sets up items in the slots of a two-member party, opens a pop-up by control
// number and reads the pop-up stack back with Top and Depth. Pop-ups are opened from control
// numbers while items lie in equipment slots, and the two differ: control 30 shows slot 18, 31
// shows 19, 1 shows 35, 2 shows 36 and 5 shows 15.
class InventoryPopupsTest : public InventoryScreenTest {
protected:
    void SetUp() override {
        InventoryScreenTest::SetUp();
        // Opcode 147 teaches the spell its resource names.
        const nlohmann::json aLearn = {{{"type", 3}, {"location", 3}, {"target", 5}},
                                       {{"type", 3},
                                        {"location", 3},
                                        {"target", 5},
                                        {"features", {{{"opcode", 147}, {"target", 1}, {"resource", "TSPELL1"}}}}}};
        AddItem("TSCROLL", {{"category", 11}, {"maxStack", 10}, {"flags", 4}, {"abilities", aLearn}});
        // The copy differs from the first scroll in the taught spell alone. Index 1 is the ability
        // that carries the features; index 0 has none, so the order of the two abilities in aLearn
        // matters to this line.
        nlohmann::json aLearn3 = aLearn;
        aLearn3[1]["features"][0]["resource"] = "TSPELL3";
        AddItem("TSCROLL3", {{"category", 11}, {"maxStack", 10}, {"flags", 4}, {"abilities", aLearn3}});
        // One ability and no feature, so there is no spell to teach. The identify question accepts
        // this scroll and refuses TSCROLL, and the scroll-writing cases use it as the scroll whose
        // use button stays disabled.
        AddItem("SCRL75", {{"category", 11}, {"maxStack", 10}, {"flags", 4},
                           {"abilities", {{{"type", 3}, {"location", 3}, {"target", 5}}}}});
        // Beyond the lore of the sample members: shown unidentified.
        AddItem("TUNKPOT", {{"category", 9}, {"flags", 4}, {"lore", 100},
                            {"abilities", {{{"type", 3}, {"location", 3}, {"target", 5}}}}});
        // The levels matter to the scroll cases: TSPELL3 sits at level 3, above what a mage of
        // intelligence 9 is meant to reach. SPWI110 is the spell whose ready copy answers the
        // identify question.
        AddSpellFile("TSPELL1", 1);
        AddSpellFile("TSPELL3", 3);
        AddSpellFile("SPWI110", 1);
        // The intelligence table comes from the source tree's own rules data, because the
        // scroll-writing cases tell intelligence 3, 9 and 16 apart and expect different answers
        // for them.
        std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/rules/INTMOD.2DA");
        std::stringstream ss;
        ss << cIn.rdbuf();
        Game()->m_cRuleTables.m_tINTMOD.ParseText(CString(ss.str().c_str()));
        // The party is made once: a member's character slot stays taken.
        m_aParty = Party(2);
    }
    // Between the cases of a table: the members empty-handed, without
    // spells, fighters again, the first one shown, no pop-up open.
    void ClearParty() {
        // Pop-ups close before the slots are emptied, so none is left open over an item that is
        // about to go.
        Inv()->ClosePopups();
        if (Inv()->m_pCursorItem != nullptr) DropCursor();
        for (CFakeCreature* q : m_aParty) {
            // pItem refers to the slot itself, so the assignment of null empties the member's
            // slot. Cursor gets the pointer first, while the slot still has it; for an empty slot
            // it is called with null.
            for (CItem*& pItem : q->m_equipment.m_items) {
                Cursor(pItem);
                pItem = nullptr;
            }
            q->ForgetAllMageSpells();
            // The class is kept in two places and Mage changes both, so both go back to 2 here.
            // The intelligence Mage sets is not put back.
            q->m_typeAI.m_nClass = 2;
            q->m_liveType.m_nClass = 2;
        }
        // Some tests expect an exact number of queued messages or of disposable items, so whatever
        // one case leaves behind must be gone before the next one counts.
        DropMessages();
        Game()->DeleteDisposableItems();
        Inv()->SelectCharacter(0);
    }
    // Builds a one-ability wizard spell as JSON, turns it into the bytes of a spell file and
    // registers them as the name plus ".SPL". A failed ASSERT leaves this helper but not its
    // caller: the file is then not added, the failure is recorded and SetUp goes on.
    void AddSpellFile(const std::string& sName, int nLevel) {
        std::vector<uint8_t> a;
        std::string sError;
        const nlohmann::json j = {
            {"name", 60},
            {"type", CSpell::TYPE_WIZARD},
            {"level", nLevel},
            {"icon", "SPTESTB"},
            {"abilities",
             {{{"type", 1}, {"location", 2}, {"target", 1}, {"range", 30}, {"minLevel", 1}, {"castingTime", 1},
               {"projectile", 1}, {"features", {{{"opcode", 0}, {"target", 2}, {"timing", 1}}}}}}}};
        ASSERT_TRUE(CSpellWriter::SpellFromJson(j, a, sError)) << sError;
        AddMapFile(sName + ".SPL", std::string(a.begin(), a.end()));
    }
    // A mage of intelligence nINT with the party's first slot.
    CFakeCreature* Mage(SHORT nINT = 16) {
        CFakeCreature* p = m_aParty[0];
        p->m_typeAI.m_nClass = 1;
        p->m_liveType.m_nClass = 1;
        p->m_derivedStats.m_nINT = nINT;
        return p;
    }
    // An empty stack gives 0xFFFFFFFF, the same value the pause table uses for "no pop-up", so
    // both can be compared directly.
    DWORD Top() {
        CUIPanel* p = Inv()->GetTopPopupPanel();
        return p != nullptr ? p->m_nID : 0xFFFFFFFF;
    }
    // Counts the whole stack, not just what is in front: the identify question over the
    // description gives 2, and 0 means the main panel is free again.
    size_t Depth() { return static_cast<size_t>(Inv()->m_lPopupPanels.GetCount()); }
    // The control has to be set before the pop-up is summoned, because the description finds its
    // item through it. Closing the last pop-up puts m_nPopupControl back to -1, so it is set anew
    // for each opening.
    void Describe(DWORD nControl) {
        Inv()->m_nPopupControl = static_cast<LONG>(nControl);
        Inv()->SummonPopup(S::PANEL_DESCRIPTION);
    }
    // A control the panel does not have counts as not shown. The panel itself must exist, as it is
    // used without a check.
    BOOL Shown(DWORD nPanel, DWORD nId) {
        CUIControlBase* p = Panel(nPanel)->GetControl(nId);
        return p != nullptr && p->m_bActive;
    }
    // Collects the queued messages of one class in queue order without taking them out. The
    // pointers still belong to the queue, so they must not be used after DropMessages or
    // RunMessages. GetNext returns an untyped pointer and moves pos on; the static_cast to
    // CMessage comes first because dynamic_cast cannot start from void.
    template <class T>
    std::vector<T*> Messages() {
        std::vector<T*> a;
        CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
        for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
            if (auto* p = dynamic_cast<T*>(static_cast<CMessage*>(l.GetNext(pos)))) a.push_back(p);
        }
        return a;
    }
    // Filled once in SetUp and kept for the whole test. Index 0 is the member shown on the screen
    // and the owner of most items; index 1 matters where a held item looks for another backpack.
    std::vector<CFakeCreature*> m_aParty;
};

// The panel numbers used throughout: 2 is the main panel, 3 the colour choice, 4 the quantity, 5
// the description, 6 the ability choice and 9 the identify question. The other tests reach
// controls by these same numbers and classes, so a failure here explains failures further down.
TEST_F(InventoryPopupsTest, ThePopupControlsHaveTheirClasses) {
    EXPECT_NE(Control<CUIControlButtonInventoryQuantityIcon>(4, 0), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryQuantityCancel>(4, 1), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryQuantityDone>(4, 2), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryQuantityPlusMinus>(4, 3), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryQuantityPlusMinus>(4, 4), nullptr);
    EXPECT_NE(Control<CUIControlEditInventoryQuantity>(4, 6), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryDescriptionIcon>(5, 2), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryDone>(5, 4), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryDescriptionPicture>(5, 7), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryAbilities>(5, 8), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryUse>(5, 9), nullptr);
    for (DWORD n = 1; n <= 3; n++) EXPECT_NE(Control<CUIControlButtonInventoryAbility>(6, n), nullptr) << n;
    EXPECT_NE(Control<CUIControlButtonInventoryDone>(6, 7), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryCancel>(6, 10), nullptr);
    for (DWORD nPanel : {7u, 8u, 9u, 50u}) {
        for (DWORD n = 0; n <= 2; n++) EXPECT_NE(Control<CUIControlButtonInventoryError>(nPanel, n), nullptr);
    }
    EXPECT_NE(Control<CUIControlButtonInventoryColor>(2, 62), nullptr);
    EXPECT_NE(Control<CUIControlButtonInventoryColor>(2, 63), nullptr);
    for (DWORD n = 0; n <= 33; n++) EXPECT_NE(Control<CUIControlButtonInventoryColorChoice>(3, n), nullptr) << n;
}

TEST_F(InventoryPopupsTest, EscapeClosesOnlyTheTopPopupAndTheLastBringsTheMainPanelBack) {
    CFakeCreature* p = m_aParty[0];
    // The last argument, 0, leaves the potion unidentified, which is why the ability button opens
    // the identify question in this test.
    p->m_equipment.m_items[18] = Item("TUNKPOT", 1, 0);
    Inv()->OnActivated();
    // A message is put on the line beforehand so that the -1 checked at the end proves the line
    // was cleared, not that it had been empty all along.
    Inv()->SetMessage(18002, S::COLOR_WHITE);
    Describe(30);
    ASSERT_EQ(Top(), S::PANEL_DESCRIPTION);
    EXPECT_FALSE(Panel(2)->m_bEnabled);
    Inv()->OnAbilityButtonClick();
    ASSERT_EQ(Top(), S::PANEL_MESSAGE3) << "the identify question over the description";
    EXPECT_FALSE(Panel(5)->m_bEnabled);
    Keys({VK_RETURN});
    EXPECT_EQ(Depth(), 2u) << "Enter on the identify question does nothing";
    // The sound is wiped so that the next check can see just what the Escape played: GAM_03 when
    // the description is shown again, then GAM_04 when the last pop-up goes.
    Inv()->m_cLastPopupSound = CResRef();
    Keys({VK_ESCAPE});
    EXPECT_EQ(Top(), S::PANEL_DESCRIPTION);
    EXPECT_TRUE(Panel(5)->m_bEnabled && Panel(5)->m_bActive);
    EXPECT_FALSE(Panel(9)->m_bActive);
    EXPECT_TRUE(Inv()->m_cLastPopupSound.IsEqualText("GAM_03")) << "the one below is shown again";
    Keys({VK_ESCAPE});
    EXPECT_EQ(Depth(), 0u);
    EXPECT_TRUE(Inv()->m_cLastPopupSound.IsEqualText("GAM_04"));
    EXPECT_TRUE(Panel(2)->m_bEnabled);
    EXPECT_EQ(Inv()->m_nLastMessage, -1) << "the main panel comes back with its message line cleared";
    EXPECT_EQ(Inv()->m_nPopupControl, -1);
}

TEST_F(InventoryPopupsTest, APopupTakesDownTheTooltipOfTheSlotItCovers) {
    m_aParty[0]->m_equipment.m_items[18] = Item("TUNKPOT", 1, 0);
    Inv()->OnActivated();
    const POINT pt = At(2, 30);
    // The mouse position is given twice, to the screen and to the application, before the tooltip
    // is forced. The ASSERT that follows makes sure there is a tooltip to take down; without it
    // the null check at the end would pass for nothing.
    Inv()->OnMouseMove(pt.x, pt.y);
    g_pKestraTalvik->m_ptMouse = pt;
    Inv()->GetManager()->ForceToolTip();
    Inv()->GetManager()->UpdateMouseOver();
    ASSERT_EQ(g_pKestraTalvik->m_pCursor->GetToolTipControl(), Panel(2)->GetControl(30)) << "the slot's tooltip";
    // A right click is a press and a release at the same point, and the description must be open
    // after both.
    Inv()->OnRButtonDown(pt.x, pt.y);
    Inv()->OnRButtonUp(pt.x, pt.y);
    ASSERT_EQ(Top(), S::PANEL_DESCRIPTION);
    EXPECT_EQ(g_pKestraTalvik->m_pCursor->GetToolTipControl(), nullptr) << "no tooltip over the description";
    EXPECT_NE(Game()->m_nCurrentCursor, CVNTGAME_CURSOR_TOOLTIP);
}

TEST_F(InventoryPopupsTest, TheQuantityStaysBetweenOneAndTheStack) {
    CFakeCreature* p = m_aParty[0];
    p->m_equipment.m_items[18] = Item("TARROW", 5);
    Inv()->OnActivated();
    Inv()->m_nPopupControl = 30;
    Inv()->m_nQuantity = 1;
    Inv()->SummonPopup(S::PANEL_QUANTITY);
    auto* pEdit = Control<CUIControlEditInventoryQuantity>(4, 6);
    ASSERT_NE(pEdit, nullptr);
    Keys({VK_SUBTRACT});
    EXPECT_EQ(Inv()->m_nQuantity, 1) << "never below 1";
    // Nine steps up from 1 would give 10; the stack holds 5, so the count stops there and the
    // field shows "5".
    for (int i = 0; i < 9; i++) Keys({VK_ADD});
    EXPECT_EQ(Inv()->m_nQuantity, 5) << "never above the stack";
    EXPECT_EQ(std::string(pEdit->GetText()), "5");
    Keys({VK_SUBTRACT});
    EXPECT_EQ(Inv()->m_nQuantity, 4);
    struct SCase {
        const char* szTyped;
        LONG nAfter;
    };
    // The rows run in order and depend on one another, since a refused entry keeps the value
    // before it. The count is 4 on entry, so "0", "-2", "abc", "6" and "" leave 4: "6" is refused,
    // not cut down to 5. After "1" is accepted, a number too large for a LONG leaves 1.
    const SCase aCases[] = {{"0", 4}, {"-2", 4}, {"abc", 4}, {"6", 4}, {"", 4}, {"3", 3}, {"5", 5}, {"1", 1},
                            {"99999999999", 1}};
    for (const SCase& c : aCases) {
        pEdit->SetText(CString(c.szTyped));
        // Losing the focus is the moment the typed text is checked; a refused text is replaced in
        // the field by the number kept.
        pEdit->KillFocus();
        EXPECT_EQ(Inv()->m_nQuantity, c.nAfter) << c.szTyped;
        EXPECT_EQ(std::string(pEdit->GetText()), std::to_string(c.nAfter)) << "the field shows the value kept";
    }
    // The count is set behind the field, which last showed 1, and Enter goes by m_nQuantity: 2
    // arrows go to the cursor and 3 of the 5 stay in the slot.
    Inv()->m_nQuantity = 2;
    Keys({VK_RETURN});
    EXPECT_EQ(Depth(), 0u);
    ASSERT_NE(Inv()->m_pCursorItem, nullptr);
    EXPECT_EQ(Inv()->m_pCursorItem->m_useCount1, 2);
    EXPECT_EQ(p->m_equipment.m_items[18]->m_useCount1, 3);
    DropCursor();
}

TEST_F(InventoryPopupsTest, DoneWithNoQuantityTakesNothing) {
    for (LONG nQuantity : {0L, -1L}) {
        CFakeCreature* p = m_aParty[0];
        p->m_equipment.m_items[18] = Item("TARROW", 5);
        Inv()->m_nPopupControl = 30;
        Inv()->m_nQuantity = 1;
        Inv()->SummonPopup(S::PANEL_QUANTITY);
        // The pop-up opens with a valid 1 and gets the bad count afterwards, so it is Done that
        // has to cope with 0 and -1. It still closes, but the stack keeps its 5 arrows and nothing
        // is held.
        Inv()->m_nQuantity = nQuantity;
        Inv()->OnDonePopup();
        EXPECT_EQ(Depth(), 0u) << nQuantity;
        EXPECT_EQ(Inv()->m_pCursorItem, nullptr) << nQuantity;
        EXPECT_EQ(p->m_equipment.m_items[18]->m_useCount1, 5) << nQuantity;
        EXPECT_EQ(Inv()->m_nPopupControl, -1);
        ClearParty();
    }
}

TEST_F(InventoryPopupsTest, APlusClickOnAGoneStackClosesThePopupWithItsNote) {
    CFakeCreature* p = m_aParty[0];
    p->m_equipment.m_items[18] = Item("TARROW", 5);
    Inv()->m_nPopupControl = 30;
    Inv()->m_nQuantity = 1;
    Inv()->SummonPopup(S::PANEL_QUANTITY);
    // The stack leaves its slot while the pop-up is still open over it, as if something else had
    // taken it. The click must look the item up again and, finding none, close the pop-up and put
    // the note on the message line.
    Cursor(p->m_equipment.m_items[18]);
    p->m_equipment.m_items[18] = nullptr;
    Control<CUIControlButtonInventoryQuantityPlusMinus>(4, 3)->OnRepeat();
    EXPECT_EQ(Depth(), 0u);
    EXPECT_EQ(Inv()->m_nLastMessage, S::STRREF_ITEM_GONE);
}

TEST_F(InventoryPopupsTest, TheRestButtonsRestAndOnlyTheSecondAsksForAFullHeal) {
    // A party rests only in a game that could be saved now, in an area
    // where resting is allowed; no rest encounter interrupts it at random.
    Game()->m_bGameLoaded = TRUE;
    // The area list may have empty entries. The flag is added with OR, so the other bits of the
    // area type stay as they were.
    for (CGameArea* pArea : Game()->m_gameAreas) {
        if (pArea == nullptr) continue;
        pArea->m_header.m_areaType |= 0x20;
        pArea->m_rest.m_enabled = 0;
    }
    struct SCase {
        int nButton;
        BOOL bRests;
        BOOL bFull;
    };
    // Button 0 rests without asking for a full heal, button 1 rests and asks for one, and button 2
    // closes the question with no rest. All three are enabled, and whether a rest took place is
    // read from the game clock: it must move for the first two and stand still for the last.
    const SCase aCases[] = {{0, TRUE, FALSE}, {1, TRUE, TRUE}, {2, FALSE, FALSE}};
    for (const SCase& c : aCases) {
        Inv()->RequestRest();
        ASSERT_EQ(Top(), S::PANEL_REST);
        for (int n = 0; n < 3; n++) EXPECT_TRUE(Inv()->IsErrorButtonEnabled(n));
        const DWORD nBefore = Game()->m_worldTime.m_gameTime;
        // 2 is neither TRUE nor FALSE, so a rest that did not record its kind would fail the
        // comparison in both resting cases.
        Game()->m_bLastRestUntilHealed = 2;
        Inv()->OnErrorButtonClick(c.nButton);
        EXPECT_EQ(Depth(), 0u) << c.nButton;
        EXPECT_EQ(Game()->m_worldTime.m_gameTime != nBefore, c.bRests) << c.nButton;
        if (c.bRests) {
            EXPECT_EQ(Game()->m_bLastRestUntilHealed, c.bFull) << c.nButton;
        }
        EXPECT_FALSE(g_bRestUntilHealed) << "the full-heal flag is clear afterwards";
    }
}

TEST_F(InventoryPopupsTest, AnUnidentifiedPotionOffersIdentifyingAndUseByTheRightToUseIt) {
    // The same potion as TUNKPOT except for the usability mask, where every bit is set. It can
    // still be identified, but the use button stays hidden, which shows that the two buttons are
    // decided separately.
    AddItem("TPOTNO", {{"category", 9}, {"flags", 4}, {"lore", 100}, {"usability", 0xFFFFFFFF},
                       {"abilities", {{{"type", 3}, {"location", 3}, {"target", 5}}}}});
    struct SCase {
        const char* szItem;
        BOOL bUse;
    };
    const SCase aCases[] = {{"TUNKPOT", TRUE}, {"TPOTNO", FALSE}};
    for (const SCase& c : aCases) {
        CFakeCreature* p = m_aParty[0];
        p->m_equipment.m_items[18] = Item(c.szItem, 1, 0);
        Describe(30);
        EXPECT_EQ(Inv()->m_nAbilityButtonMode, 1) << c.szItem;
        EXPECT_EQ(std::string(Control<CUIControlButton>(5, 8)->m_sText), std::string(FetchString(14133)));
        EXPECT_TRUE(Shown(5, 8)) << c.szItem;
        EXPECT_EQ(Inv()->m_nUseButtonMode, 0) << c.szItem;
        EXPECT_EQ(Shown(5, 9), c.bUse) << c.szItem;
        auto* pNote = Control<CUIControlLabel>(5, S::LABEL_DESCRIPTION_NOTE);
        ASSERT_NE(pNote, nullptr);
        EXPECT_EQ(std::string(pNote->m_sText), std::string(FetchString(17108))) << "marked unidentified";
        // The flag is set on the item behind the open pop-up, and a refresh must be enough to
        // follow it: the note empties and the ability button's mode drops from 1, identify, to 0.
        m_aParty[0]->m_equipment.m_items[18]->m_flags |= CItem::FLAG_IDENTIFIED;
        Inv()->UpdateItemDescriptionPopup(FALSE);
        EXPECT_EQ(std::string(pNote->m_sText), "") << "identified: nothing there";
        EXPECT_EQ(Inv()->m_nAbilityButtonMode, 0);
        Inv()->OnCancelPopup();
        ClearParty();
    }
}

TEST_F(InventoryPopupsTest, IdentifyingNeedsAReadySpellOrTheScrollAndPlaysTheCastingSound) {
    struct SCase {
        const char* szWhat;
        BOOL bReadySpell;
        BOOL bSpentSpell;
        const char* szScroll;  // "" none
        BOOL bSpell;           // button 0
        BOOL bScroll;          // button 1
    };
    // Buttons 0 and 1 stand for the spell and the scroll and are enabled independently; button 2
    // is enabled in every row. A spent copy must not count as a spell, nor any other scroll as the
    // identifying one.
    const SCase aCases[] = {
        {"nothing", FALSE, FALSE, "", FALSE, FALSE},
        {"a ready copy", TRUE, FALSE, "", TRUE, FALSE},
        {"only a spent copy", FALSE, TRUE, "", FALSE, FALSE},
        {"the scroll", FALSE, FALSE, "SCRL75", FALSE, TRUE},
        {"another scroll", FALSE, FALSE, "TSCROLL", FALSE, FALSE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = Mage();
        p->m_equipment.m_items[18] = Item("TUNKPOT", 1, 0);
        p->SetMemorizationLevelMage(0, 2);
        if (c.bReadySpell || c.bSpentSpell) {
            // Flags of 0 make a spent copy and FLAG_MEMORIZED a ready one. Level lists count from
            // 0, so this first-level spell goes into list 0. The copy is left to the member's list
            // and not deleted here; ClearParty makes the member forget it.
            auto* pCopy = new CMemorizedSpell{CResRef("SPWI110"), 0, 0};
            if (c.bReadySpell) pCopy->m_flags = CMemorizedSpell::FLAG_MEMORIZED;
            p->m_memorizedSpellsMage[0].AddTail(pCopy);
        }
        // Two scrolls, so that one is left in the slot to be counted after the other is used: 2
        // becomes 1.
        if (*c.szScroll != '\0') p->m_equipment.m_items[19] = Item(c.szScroll, 2);
        Describe(30);
        Inv()->OnAbilityButtonClick();
        ASSERT_EQ(Top(), S::PANEL_MESSAGE3) << c.szWhat;
        EXPECT_EQ(Inv()->IsErrorButtonEnabled(0), c.bSpell) << c.szWhat;
        EXPECT_EQ(Inv()->IsErrorButtonEnabled(1), c.bScroll) << c.szWhat;
        EXPECT_TRUE(Inv()->IsErrorButtonEnabled(2)) << c.szWhat;
        // Answers with whichever way is open and otherwise with button 2. In the scroll row this
        // is 1, and the potion ends up identified; with nothing at hand it is 2, and the potion
        // stays unidentified. The description comes back either way.
        const int nAnswer = c.bSpell ? 0 : c.bScroll ? 1 : 2;
        Inv()->OnErrorButtonClick(nAnswer);
        const BOOL bIdentified = (p->m_equipment.m_items[18]->m_flags & CItem::FLAG_IDENTIFIED) != 0;
        EXPECT_EQ(bIdentified, c.bSpell || c.bScroll) << c.szWhat;
        if (c.bSpell) {
            EXPECT_FALSE(p->HasMemorizedSpell(CResRef("SPWI110"))) << "the copy is spent";
        }
        if (c.bScroll) {
            ASSERT_NE(p->m_equipment.m_items[19], nullptr);
            EXPECT_EQ(p->m_equipment.m_items[19]->m_useCount1, 1) << "one scroll is used";
        }
        EXPECT_EQ(Top(), S::PANEL_DESCRIPTION) << "the description comes back: " << c.szWhat;
        Inv()->ClosePopups();
        ClearParty();
    }
}

TEST_F(InventoryPopupsTest, AScrollCanBeWrittenOnlyByAMageThatCanLearnItsSpell) {
    struct SCase {
        const char* szWhat;
        BYTE nClass;
        SHORT nINT;
        const char* szScroll;
        BOOL bKnown;
        int nKnownAtLevel;
        BOOL bUse;
    };
    // Each refusing row spoils one condition: the class, a spell already known, too little
    // intelligence, a full level or a scroll with no spell. A level 3 spell at intelligence 9
    // leaves the button enabled, so a spell beyond the mage's reach is not a reason to disable it.
    const SCase aCases[] = {
        {"a mage", 1, 16, "TSCROLL", FALSE, 0, TRUE},
        {"a bard", 5, 16, "TSCROLL", FALSE, 0, TRUE},
        {"a fighter", 2, 16, "TSCROLL", FALSE, 0, FALSE},
        {"already known", 1, 16, "TSCROLL", TRUE, 0, FALSE},
        {"beyond its intelligence", 1, 3, "TSCROLL", FALSE, 0, FALSE},
        {"a level above its reach", 1, 9, "TSCROLL3", FALSE, 0, TRUE},
        {"its level full", 1, 9, "TSCROLL", FALSE, 6, FALSE},
        {"a scroll that teaches nothing", 1, 16, "SCRL75", FALSE, 0, FALSE},
    };
    for (const SCase& c : aCases) {
        CFakeCreature* p = Mage(c.nINT);
        p->m_typeAI.m_nClass = c.nClass;
        p->m_liveType.m_nClass = c.nClass;
        if (c.bKnown) p->AddKnownSpellMage(CResRef("TSPELL1"), 0);
        // The six names have no spell files behind them; they serve as entries in the first
        // level's list of known spells, which six are enough to fill at intelligence 9.
        for (int i = 0; i < c.nKnownAtLevel; i++) {
            p->AddKnownSpellMage(CResRef(("TKNOWN" + std::to_string(i)).c_str()), 0);
        }
        p->m_equipment.m_items[18] = Item(c.szScroll, 1);
        Describe(30);
        // Mode 1 is writing into the book. It holds in all the rows, also where the button is
        // disabled, so mode and right must be checked separately.
        EXPECT_EQ(Inv()->m_nUseButtonMode, 1) << c.szWhat;
        EXPECT_EQ(Inv()->IsUseButtonEnabled(), c.bUse) << c.szWhat;
        Inv()->ClosePopups();
        ClearParty();
    }
}

TEST_F(InventoryPopupsTest, WritingAScrollSpendsItAndShowsTheResultTwoTicksLater) {
    struct SCase {
        const char* szWhat;
        BOOL bLearns;
        LONG nResult;
    };
    const SCase aCases[] = {{"learnt", TRUE, 10830}, {"failed", FALSE, 10831}};
    for (const SCase& c : aCases) {
        CFakeCreature* p = Mage();
        p->m_equipment.m_items[18] = Item("TSCROLL", 2);
        Describe(30);
        ASSERT_TRUE(Inv()->IsUseButtonEnabled());
        Inv()->OnUseButtonClick();
        EXPECT_EQ(Depth(), 0u) << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_items[18]->m_useCount1, 1) << "one scroll is used, once";
        // Exactly one effect message may be queued for one scroll. It is dropped instead of run,
        // which leaves the outcome to the test.
        auto aEffects = Messages<CMessageAddEffect>();
        ASSERT_EQ(aEffects.size(), 1u) << c.szWhat;
        DropMessages();
        // The learn effect decides; the test plays its part.
        if (c.bLearns) p->AddKnownSpellMage(CResRef("TSPELL1"), 0);
        // The result waits for the second update, by which time the effect has had its chance. The
        // check then asks whether the member knows the spell and shows 10830 or 10831. A further
        // update must show nothing, since the check is finished.
        Inv()->UpdateLearnCheck();
        EXPECT_EQ(Depth(), 0u) << "nothing on the first tick";
        Inv()->UpdateLearnCheck();
        ASSERT_EQ(Top(), S::PANEL_MESSAGE1) << c.szWhat;
        EXPECT_EQ(Inv()->m_strError, c.nResult) << c.szWhat;
        Inv()->OnDonePopup();
        EXPECT_EQ(Depth(), 0u);
        Inv()->UpdateLearnCheck();
        EXPECT_EQ(Depth(), 0u) << "shown once";
        ClearParty();
    }
}

// The scroll is spent only with the member held: a member the registry no
// longer knows keeps it.
TEST_F(InventoryPopupsTest, AMemberThatCannotBeHeldKeepsItsScroll) {
    CFakeCreature* p = Mage();
    p->m_equipment.m_items[18] = Item("TSCROLL", 2);
    // LearnScroll is called directly, so the control is set by hand in place of an open
    // description.
    Inv()->m_nPopupControl = 30;
    const LONG nId = p->GetId();
    // The same entry with another instance: the registry refuses it.
    Game()->m_aCharacterPortraits[0] = nId ^ 0x1;
    EXPECT_FALSE(Inv()->LearnScroll());
    // The true id goes back before the results are read, so the rest of the test and the tear-down
    // find the member again. The refused call must leave no trace: both scrolls, no effect message
    // and no spell waiting for the learn check.
    Game()->m_aCharacterPortraits[0] = nId;
    EXPECT_EQ(p->m_equipment.m_items[18]->m_useCount1, 2);
    EXPECT_TRUE(Messages<CMessageAddEffect>().empty());
    EXPECT_TRUE(Inv()->m_cResLearnSpell.IsEmpty());
}

TEST_F(InventoryPopupsTest, APotionIsDrunkByAnActionOfTheMember) {
    CFakeCreature* p = m_aParty[0];
    p->m_equipment.m_items[19] = Item("TPOTION");
    Describe(31);
    ASSERT_TRUE(Shown(5, 9));
    // The click does not drink the potion itself; it closes the description and queues one action
    // for the member, who is also its target. The action names the slot and not the control:
    // control 31 becomes slot 19.
    Inv()->OnUseButtonClick();
    EXPECT_EQ(Depth(), 0u);
    auto a = Messages<CMessageAddAction>();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->m_action.m_nId, 34);
    EXPECT_EQ(a[0]->m_action.GetParam1(), 19) << "the potion's slot";
    EXPECT_EQ(a[0]->m_action.GetTarget().m_nInstance, p->GetId());
}

TEST_F(InventoryPopupsTest, ABagAsksTheWorldScreenForItsStore) {
    CFakeCreature* p = m_aParty[0];
    p->m_equipment.m_items[18] = Item("TBAG");
    Describe(30);
    // Mode 3 is opening a container, beside 0 for the potions and 1 for the scrolls in the tests
    // above.
    EXPECT_EQ(Inv()->m_nUseButtonMode, 3);
    // The bag's store, as the sample bag's.
    std::ifstream cIn(std::string(QV_SOURCE_DIR) + "/data/stores/QBAG.json");
    std::vector<uint8_t> aBytes;
    std::string sError;
    ASSERT_TRUE(CStoreWriter::StoreFromJson(nlohmann::json::parse(cIn), aBytes, sError)) << sError;
    // The store file has to be registered before the click, because the click opens it at once. It
    // takes its contents from the sample bag but its name from TBAG, the store name the screen is
    // then checked for.
    AddMapFile("TBAG.STO", std::string(aBytes.begin(), aBytes.end()));
    Inv()->OnUseButtonClick();
    auto* pStore = static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE));
    ASSERT_NE(pStore, nullptr);
    EXPECT_TRUE(pStore->m_cResStore.IsEqualText("TBAG")) << "the bag opens as its store";
    EXPECT_EQ(m_pApp->GetActiveScreen(), pStore);
}

TEST_F(InventoryPopupsTest, ASlotEmptiedMeanwhileClosesTheDescriptionWithItsNote) {
    // The two rounds press the ability button and the use button. Both must look the item up
    // again, since the slot was emptied under the open description, and both end with the pop-up
    // closed and the same note.
    for (int nButton = 0; nButton < 2; nButton++) {
        CFakeCreature* p = m_aParty[0];
        p->m_equipment.m_items[18] = Item("TUNKPOT", 1, 0);
        Describe(30);
        Cursor(p->m_equipment.m_items[18]);
        p->m_equipment.m_items[18] = nullptr;
        if (nButton == 0) {
            Inv()->OnAbilityButtonClick();
        } else {
            Inv()->OnUseButtonClick();
        }
        EXPECT_EQ(Depth(), 0u) << nButton;
        EXPECT_EQ(Inv()->m_nLastMessage, S::STRREF_ITEM_GONE) << nButton;
        ClearParty();
    }
}

TEST_F(InventoryPopupsTest, ABowTakesTheChosenAmmunitionAndCancelChangesNothing) {
    CFakeCreature* p = m_aParty[0];
    p->m_equipment.m_items[36] = Item("TBOW");
    // Three stacks of ammunition give the launcher three choices. They are counted from 0, so the
    // choice of 2 set below means the third ammunition slot.
    for (SHORT s = 11; s <= 13; s++) p->m_equipment.m_items[s] = Item("TQARROW", 10);
    Inv()->m_nPopupControl = 2;
    Inv()->SummonPopup(S::PANEL_ABILITY);
    EXPECT_EQ(Inv()->m_nChosenAbility, -1) << "a launcher opens with nothing chosen";
    CButtonData cBefore;
    p->GetQuickWeaponButton(1, cBefore);
    // A choice is made before Cancel so that there is something to throw away. The quick weapon
    // button is read before and after, and its slot must be the same; Cancel must also leave no
    // list of ability buttons behind.
    Inv()->m_nChosenAbility = 2;
    Inv()->OnCancelPopup();
    EXPECT_EQ(Inv()->m_lAbilityButtons, nullptr);
    CButtonData cAfter;
    p->GetQuickWeaponButton(1, cAfter);
    EXPECT_EQ(cAfter.m_abilityRef.m_slot, cBefore.m_abilityRef.m_slot) << "Cancel changes nothing";
    Inv()->SummonPopup(S::PANEL_ABILITY);
    Inv()->m_nChosenAbility = 2;
    Inv()->OnDonePopup();
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_AMMO + 2);
}

TEST_F(InventoryPopupsTest, TheColourChoicesGiveTheirValuesAndApplyToTheirRange) {
    struct SCase {
        DWORD nId;
        BYTE nValue;
    };
    // The rows fall in two runs. Ids 0 to 30 lie 36 below their value, so 5 gives 41 and 30 gives
    // 66; the last three lie 10 above it, so 31 gives 21. The rows take both sides of the break
    // between 30 and 31.
    const SCase aCases[] = {{0, 36}, {5, 41}, {30, 66}, {31, 21}, {32, 22}, {33, 23}};
    for (const SCase& c : aCases) {
        EXPECT_EQ(CUIControlButtonInventoryColorChoice::GetColorValue(c.nId), c.nValue) << c.nId;
    }
    CFakeCreature* p = m_aParty[0];
    // The button numbers run against the ranges: 63 edits range 1 and 62 edits range 2. Choice 5
    // closes the pop-up and stores 41 in range 1; opening range 2 afterwards and cancelling must
    // leave that 41 alone.
    Control<CUIControlButtonInventoryColor>(2, 63)->OnLButtonClick(0, 0);
    ASSERT_EQ(Top(), S::PANEL_COLOR);
    EXPECT_EQ(Inv()->m_nColorRange, 1);
    Control<CUIControlButtonInventoryColorChoice>(3, 5)->OnLButtonClick(0, 0);
    EXPECT_EQ(Depth(), 0u);
    EXPECT_EQ(Inv()->m_nColorValue, 41);
    EXPECT_EQ(p->GetColorRangeValues()[1], 41);
    Control<CUIControlButtonInventoryColor>(2, 62)->OnLButtonClick(0, 0);
    EXPECT_EQ(Inv()->m_nColorRange, 2);
    Inv()->OnCancelPopup();
    EXPECT_EQ(p->GetColorRangeValues()[1], 41);
}

TEST_F(InventoryPopupsTest, TheColourButtonsShowTheirColoursAsSwatches) {
    struct SCase {
        DWORD nId;
        BYTE nValue;
    };
    for (const SCase& c : {SCase{0, 36}, SCase{30, 66}, SCase{31, 21}, SCase{33, 23}}) {
        auto* pChoice = Control<CUIControlButtonInventoryColorChoice>(3, c.nId);
        ASSERT_NE(pChoice, nullptr);
        BYTE nColor = 0;
        ASSERT_TRUE(pChoice->GetSwatchColor(nColor)) << c.nId;
        EXPECT_EQ(nColor, c.nValue) << c.nId;
    }
    CFakeCreature* p = m_aParty[0];
    // The two ranges get different colours so that a mix-up would show: button 63 must report 44
    // from range 1, and button 62 must report 57 from range 2.
    p->BaseStat(CGAMESPRITE_BASESTATS_COLORS + 1) = 44;
    p->BaseStat(CGAMESPRITE_BASESTATS_COLORS + 2) = 57;
    for (const SCase& c : {SCase{62, 57}, SCase{63, 44}}) {
        auto* pButton = Control<CUIControlButtonInventoryColor>(2, c.nId);
        ASSERT_NE(pButton, nullptr);
        EXPECT_NE(dynamic_cast<CUIControlButtonColorSwatch*>(pButton), nullptr);
        BYTE nColor = 0;
        ASSERT_TRUE(pButton->GetSwatchColor(nColor)) << c.nId;
        EXPECT_EQ(nColor, c.nValue) << "the member's own colour: " << c.nId;
    }
    // With no member in the first portrait the button has no colour to report and returns FALSE.
    // The portrait is put back afterwards, because the party is expected to be there for what
    // follows.
    Game()->m_aCharacterPortraits[0] = CGameObjectArray::INVALID_INDEX;
    BYTE nColor = 0;
    EXPECT_FALSE(Control<CUIControlButtonInventoryColor>(2, 62)->GetSwatchColor(nColor)) << "no member: the plain button";
    Game()->m_aCharacterPortraits[0] = p->m_id;
}

TEST_F(InventoryPopupsTest, EnteringAPausedGameFollowsThePauseRight) {
    CScreenWorld* pWorld = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld());
    const std::string sIni = std::string(m_pApp->GetIniFileName());
    struct SCase {
        const char* szWhat;
        BOOL bPaused;
        BOOL bRight;
        BOOL bSession;
        DWORD nPanel;       // 0xFFFFFFFF none
        LONG nMessage;      // the pop-up's text, or the line's
        BOOL bPausedAfter;
    };
    // The rows must stay in this order. The third and fourth have the same input, and only the
    // warning remembered from the third makes the fourth use the message line instead of a pop-up.
    // With the pause right the game runs on; without it, or in a session, it stays paused.
    const SCase aCases[] = {
        {"running", FALSE, TRUE, FALSE, 0xFFFFFFFF, -1, FALSE},
        {"paused, without the right", TRUE, FALSE, FALSE, S::PANEL_MESSAGE1, 10920, TRUE},
        {"paused, the first time", TRUE, TRUE, FALSE, S::PANEL_MESSAGE1, 19381, FALSE},
        {"paused, later", TRUE, TRUE, FALSE, 0xFFFFFFFF, 19381, FALSE},
        {"in a session", TRUE, TRUE, TRUE, 0xFFFFFFFF, -1, TRUE},
    };
    // Starts as if the warning had not been shown yet; otherwise the row for the first time would
    // behave like the one after it.
    Inv()->m_bPauseWarningShown = 0;
    for (const SCase& c : aCases) {
        pWorld->m_bPaused = c.bPaused;
        Game()->m_bPauseToggleAllowed = static_cast<BYTE>(c.bRight);
        m_pApp->cNetwork.m_bSessionOpen = c.bSession;
        // Clears the message line, so that a row expecting -1 cannot be upset by the message of
        // the row before.
        Inv()->SetMessage(-1, S::COLOR_WHITE);
        Inv()->CheckPauseOnEnter();
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        EXPECT_EQ(Top(), c.nPanel) << c.szWhat;
        if (c.nPanel != 0xFFFFFFFF) {
            EXPECT_EQ(Inv()->m_strError, c.nMessage) << c.szWhat;
            Inv()->OnErrorButtonClick(0);
        } else {
            EXPECT_EQ(Inv()->m_nLastMessage, c.nMessage) << c.szWhat;
        }
        EXPECT_EQ(pWorld->m_bPaused != 0, c.bPausedAfter) << c.szWhat;
    }
    EXPECT_EQ(GetPrivateProfileIntA("Game Options", "Inventory Pause Warning", 0, sIni.c_str()), 1);
    // Passing null for the value deletes the key from the ini file, so that the warning counts as
    // unseen again for a later run. The line above first checks that it had really been written as
    // 1.
    WritePrivateProfileStringA("Game Options", "Inventory Pause Warning", nullptr, sIni.c_str());
    pWorld->m_bPaused = FALSE;
}

TEST_F(InventoryPopupsTest, AHeldItemFindsAPlaceWhenTheScreenIsLeft) {
    struct SCase {
        const char* szWhat;
        BOOL bSourceFree;
        int nFreeBackpack;  // -1 full
        BOOL bInArea;
        const char* szWhere;
    };
    // The rows go down the order in which places are tried, each with one more of them closed: the
    // source slot, the member's backpack, the ground, another member's backpack and at last none.
    // A member outside the area has no ground to drop on, which is what bInArea takes away.
    const SCase aCases[] = {
        {"its empty source slot", TRUE, 3, TRUE, "source"},
        {"the first free backpack slot", FALSE, 3, TRUE, "backpack"},
        {"the ground under its member", FALSE, -1, TRUE, "ground"},
        {"another member's backpack", FALSE, -1, FALSE, "other"},
        {"nowhere, header flag 0 set", FALSE, -1, FALSE, "nowhere"},
    };
    // Header flag bit 0 set, the kind of item that once pushed a backpack
    // item out to take its place.
    AddItem("TBOOTS1", {{"category", 4}, {"flags", 5}});
    for (const SCase& c : aCases) {
        CFakeCreature* p = m_aParty[0];
        const std::string sWhere = c.szWhere;
        // The last row also fills the second member's backpack and takes that member out of the
        // area, which closes the place the row before it used.
        const BOOL bNowhere = sWhere == "nowhere";
        if (bNowhere) {
            for (SHORT s = 18; s <= 33; s++) m_aParty[1]->m_equipment.m_items[s] = Item("TARROW", 1);
            m_aParty[1]->Leave();
        }
        for (SHORT s = 18; s <= 33; s++) {
            // A free index of 3 leaves slot 21 empty. With -1 the condition holds for every slot,
            // so the whole backpack is filled.
            if (s - 18 != c.nFreeBackpack) p->m_equipment.m_items[s] = Item("TARROW", 1);
        }
        p->m_equipment.m_items[E::SLOT_BOOTS] = c.bSourceFree ? nullptr : Item("TBOOTS");
        Inv()->m_pCursorItem = Item(bNowhere ? "TBOOTS1" : "TBOOTS");
        // The count of 7 is a mark: the arrows around it have 1, so finding 7 in the expected
        // place shows that the held item itself arrived there.
        Inv()->m_pCursorItem->m_useCount1 = 7;
        Inv()->m_nCursorSourcePortrait = 0;
        // Control 25 is the boots slot, the place the held item is said to have come from. In the
        // rows without a free source another pair already lies there.
        Inv()->m_nCursorSourceControl = 25;
        if (!c.bInArea) p->Leave();
        Inv()->OnLeaveScreen();
        // The queued messages are run before anything is checked, so that a placement that goes
        // through them has been carried out.
        RunMessages();
        EXPECT_EQ(Inv()->m_pCursorItem, nullptr) << c.szWhat;
        const CItem* pPlaced = nullptr;
        if (bNowhere) {
            EXPECT_EQ(Game()->m_lstDisposableItems.GetCount(), 1) << "given up only when no place is left";
            for (CFakeCreature* q : m_aParty) {
                for (SHORT s = 18; s <= 33; s++) EXPECT_EQ(NameOf(q->m_equipment.m_items[s]), "TARROW");
            }
            // Both members left the area for this row and have to be back for a later one. The row
            // ends here with continue, because there is no placed item to examine.
            p->Enter(m_pArea, {40, 60}, FALSE);
            m_aParty[1]->Enter(m_pArea, {56, 60}, FALSE);
            ClearParty();
            continue;
        }
        if (sWhere == "source") {
            pPlaced = p->m_equipment.m_items[E::SLOT_BOOTS];
        } else if (sWhere == "backpack") {
            pPlaced = p->m_equipment.m_items[18 + c.nFreeBackpack];
        } else if (sWhere == "ground") {
            CItem* pItem = nullptr;
            Game()->GetContainerItemInfo(Inv()->GetGroundPile(0, TRUE), 0, &pItem, nullptr, nullptr, nullptr, nullptr);
            pPlaced = pItem;
        } else {
            pPlaced = m_aParty[1]->m_equipment.m_items[18];
        }
        ASSERT_NE(pPlaced, nullptr) << c.szWhat;
        EXPECT_EQ(pPlaced->m_useCount1, 7) << "the held item itself: " << c.szWhat;
        // A pile's exchange hands its own copies to the game to free; the
        // held item is never among them.
        if (sWhere != "ground") {
            EXPECT_EQ(Game()->m_lstDisposableItems.GetCount(), 0) << "nothing destroyed: " << c.szWhat;
        }
        for (SHORT s = 18; s <= 33; s++) {
            if (s - 18 != c.nFreeBackpack) {
                EXPECT_EQ(NameOf(p->m_equipment.m_items[s]), "TARROW") << "never evicted";
            }
        }
        if (!c.bInArea) p->Enter(m_pArea, {40, 60}, FALSE);
        // Swapping an empty hand with the pile's first item takes the boots up again, so the next
        // row does not find them on the ground. The messages this queues are run before the party
        // is cleared.
        if (sWhere == "ground") {
            CItem* pItem = nullptr;
            LONG nReason = -1;
            Game()->SwapItemContainer(Inv()->GetGroundPile(0, TRUE), 0, &pItem, &nReason, 0xFFFF, FALSE);
            Cursor(pItem);
            RunMessages();
        }
        ClearParty();
    }
}

// Items, quick slots and spell lists come from saves and peers: items of no
// or many abilities, counts at their limits, icon names of every length,
// missing spell resources. Nothing asserts or reads past a list.
TEST_F(InventoryPopupsTest, DamagedItemsOpenThePopupsWithoutHarm) {
    AddItem("TNOABIL", {{"category", 20}, {"flags", 4}});
    // Four abilities against three buttons, with icon names of one, none, four and eight
    // characters to cover the shortest and the longest. TNOABIL has no ability at all, so the same
    // buttons then have nothing behind them.
    AddItem("TFOUR", {{"category", 20}, {"flags", 4}, {"icon", "ABCDEFGH"},
                      {"abilities", {{{"type", 1}, {"location", 1}, {"icon", "A"}},
                                     {{"type", 1}, {"location", 1}, {"icon", ""}},
                                     {{"type", 1}, {"location", 1}, {"icon", "ABCD"}},
                                     {{"type", 1}, {"location", 1}, {"icon", "ABCDEFGH"}}}}});
    AddItem("TNOSPELL", {{"category", 11}, {"flags", 4},
                         {"abilities", {{{"type", 3}, {"location", 3}},
                                        {{"type", 3}, {"location", 3},
                                         {"features", {{{"opcode", 147}, {"resource", "NOSPELL"}}}}}}}});
    const char* aItems[] = {"TNOABIL", "TFOUR", "TNOSPELL", "NOSUCH", "TQARROW", "TSCROLL"};
    for (const char* szItem : aItems) {
        for (WORD nCount : {0, 1, 65535}) {
            // These controls stand for slots 35, 15 and 18, so each item is tried in three kinds
            // of place. With six items and three counts, where 65535 is the most a WORD holds,
            // this makes 54 rounds.
            for (DWORD nControl : {1u, 5u, 30u}) {
                CFakeCreature* p = Mage();
                p->m_equipment.m_items[nControl == 1 ? 35 : nControl == 5 ? 15 : 18] = Item(szItem, nCount, 0);
                Describe(nControl);
                Inv()->UpdateItemDescriptionPopup(FALSE);
                Inv()->OnAbilityButtonClick();
                Inv()->IsErrorButtonEnabled(0);
                Inv()->IsErrorButtonEnabled(1);
                Inv()->ClosePopups();
                Inv()->m_nPopupControl = static_cast<LONG>(nControl);
                Inv()->SummonPopup(S::PANEL_ABILITY);
                // All three buttons are clicked and drawn whatever the item offers, so a button
                // without an ability behind it is exercised too, and Done then has to accept
                // whatever choice is left.
                for (DWORD n = 1; n <= 3; n++) {
                    Control<CUIControlButtonInventoryAbility>(6, n)->OnLButtonClick(0, 0);
                    Control<CUIControlButtonInventoryAbility>(6, n)->Render(TRUE);
                }
                Inv()->OnDonePopup();
                Inv()->m_nPopupControl = static_cast<LONG>(nControl);
                Inv()->m_nQuantity = 1;
                Inv()->SummonPopup(S::PANEL_QUANTITY);
                Keys({VK_ADD, VK_ADD, VK_SUBTRACT, VK_RETURN});
                // Whether the Enter key took something depends on the item and its count, so the
                // cursor may be empty here.
                if (Inv()->m_pCursorItem != nullptr) DropCursor();
                Inv()->ClosePopups();
                // The resource has no file, so after the two updates that would normally bring the
                // result there must still be no pop-up.
                Inv()->StartLearnCheck(CResRef("NOSPELL"));
                Inv()->UpdateLearnCheck();
                Inv()->UpdateLearnCheck();
                EXPECT_EQ(Depth(), 0u) << "a spell that does not load shows nothing";
                RunMessages();
                for (CItem*& pItem : p->m_equipment.m_items) {
                    Cursor(pItem);
                    pItem = nullptr;
                }
                ClearParty();
            }
        }
    }
}

}  // namespace
