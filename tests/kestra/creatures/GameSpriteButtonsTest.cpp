// The buttons a creature offers the action bar: weapon abilities with their
// launchers and ammunition, usable item abilities, memorised spells counted
// by name, special abilities by rogue level, quick weapons and the current
// item.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CreatureTestSupport.h"

namespace {

// Loads a sample creature, changes its equipment, spells or stats, and compares the button records
// it returns with fixed expectations. Put rewrites an equipment slot and Ready adds a memorised
// priest spell, while Take turns a returned list into a vector that the assertions can index.
// Tooltip rows, the item option and derived stats are shared state, so a test sets them before it
// asks for buttons. Calls that fill one caller-owned button are held to the same slots, counts and
// fist fallback as the calls that return a list.
typedef CGameSpriteEquipment E;

class GameSpriteButtonsTest : public CreatureTest {
protected:
    // The list's records, owned by the caller from here on.
    static std::vector<CButtonData> Take(CButtonDataList* pList) {
        // The copies keep the list's order, so the indexes used by the tests are button positions.
        // The list itself is deleted at the end, so the pointer passed in must not be used again.
        std::vector<CButtonData> a;
        while (!pList->IsEmpty()) {
            // The record leaves the list as a raw pointer, and the smart pointer frees it at the
            // end of each pass once its copy is stored.
            std::unique_ptr<CButtonData> p(pList->RemoveHead());
            a.push_back(*p);
        }
        delete pList;
        return a;
    }
    // A null name empties the slot, otherwise a new identified item with nCount as its first count
    // goes in. Pointers taken from the slot before the call are dead afterwards.
    static void Put(CGameSprite* p, SHORT nSlot, const char* szItem, WORD nCount = 1) {
        // The slot holds a raw pointer, so the old item is freed before it is overwritten. An
        // empty slot is fine here, since deleting null does nothing.
        delete p->m_equipment.m_items[nSlot];
        p->m_equipment.m_items[nSlot] =
            szItem == nullptr ? nullptr : new CItem(CResRef(szItem), nCount, 0, 0, 0, CItem::FLAG_IDENTIFIED);
    }
    // The copy goes to the end of the first priest list, behind those read from the file, and
    // nFlags alone decides whether it is ready.
    static void Ready(CGameSprite* p, const char* szSpell, WORD nFlags) {
        p->m_memorizedSpellsPriest[0].AddTail(new CMemorizedSpell{CResRef(szSpell), nFlags, 0});
    }
};

TEST_F(GameSpriteButtonsTest, ALauncherListsOneButtonPerQuiverStack) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    // Arrows in quiver slots 11 and 13, the bow in slot 35.
    Put(p, 12, nullptr);
    // Seven arrows here against twenty in slot 11 let a count show which stack a button came from,
    // and the empty slot 12 between them shows that a gap does not end the search.
    Put(p, 13, "QARROW", 7);
    // Ammunition takes its tooltip from its launcher's row.
    Game()->m_cRuleTables.m_tTOOLTIP.ParseText("2DA V1.0\n-1\n   1 2\nQBOW 20362 -1\nQARROW 5 5\n");
    const std::vector<CButtonData> a = Take(p->GetItemAbilityButtons(E::SLOT_WEAPON, 1, -1));
    ASSERT_EQ(a.size(), 2u) << "one per stack, none for the bow";
    // Buttons are expected in ascending quiver order, although the call names the weapon slot.
    const SHORT aSlots[] = {11, 13};
    const SHORT aCounts[] = {20, 7};
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].m_abilityRef.m_slot, aSlots[i]);
        EXPECT_EQ(a[i].m_useCount, aCounts[i]);
        EXPECT_EQ(a[i].m_abilityRef.m_kind, CButtonAbility::KIND_ITEM);
        EXPECT_EQ(a[i].m_abilityRef.m_abilityIndex, 0);
        EXPECT_EQ(a[i].m_nameRef, 45) << "the arrows' name";
        // The table gives the arrows 5 and the bow 20362, so this value can only have come from
        // the bow's row.
        EXPECT_EQ(a[i].m_abilityRef.m_tooltipRef, 20362);
        EXPECT_TRUE(a[i].m_launcherIconRes.IsEqualText("IBOW"));
        EXPECT_EQ(a[i].m_launcherNameRef, 44);
    }
    // The lookup also works the other way, from an ammunition slot to the weapon slot that fires
    // it.
    EXPECT_EQ(p->GetLauncherSlot(11, 0), E::SLOT_WEAPON);

    // The bow wants both hands: with a shield it offers nothing.
    Put(p, E::SLOT_SHIELD, "QLEATHER");
    // Bow and arrows are still in place, so the empty list is due to the shield slot alone.
    EXPECT_TRUE(Take(p->GetItemAbilityButtons(E::SLOT_WEAPON, 1, -1)).empty());
}

// Every field a button carries.
void ExpectSameButton(const CButtonData& a, const CButtonData& b, const std::string& sWhere) {
    // Resource names are compared through IsNotEqual, hence the expected FALSE. These checks do
    // not stop at the first mismatch, and sWhere tells which combination failed. A field added to
    // the button needs a line here, or a difference in it goes unnoticed.
    EXPECT_FALSE(a.m_icon.IsNotEqual(b.m_icon)) << sWhere;
    EXPECT_EQ(a.m_nameRef, b.m_nameRef) << sWhere;
    EXPECT_FALSE(a.m_launcherIconRes.IsNotEqual(b.m_launcherIconRes)) << sWhere;
    EXPECT_EQ(a.m_launcherNameRef, b.m_launcherNameRef) << sWhere;
    EXPECT_EQ(a.m_useCount, b.m_useCount) << sWhere;
    EXPECT_EQ(a.m_abilityRef.m_kind, b.m_abilityRef.m_kind) << sWhere;
    EXPECT_EQ(a.m_abilityRef.m_slot, b.m_abilityRef.m_slot) << sWhere;
    EXPECT_EQ(a.m_abilityRef.m_abilityIndex, b.m_abilityRef.m_abilityIndex) << sWhere;
    EXPECT_FALSE(a.m_abilityRef.m_spellRes.IsNotEqual(b.m_abilityRef.m_spellRes)) << sWhere;
    EXPECT_EQ(a.m_abilityRef.m_targetType, b.m_abilityRef.m_targetType) << sWhere;
    EXPECT_EQ(a.m_abilityRef.m_tooltipRef, b.m_abilityRef.m_tooltipRef) << sWhere;
    EXPECT_EQ(a.m_bGreyed, b.m_bGreyed) << sWhere;
    EXPECT_EQ(a.m_bShowCount, b.m_bShowCount) << sWhere;
}

// The first button alone is made without the rest: it must be the one the
// whole list starts with, and nothing when the list is empty.
TEST_F(GameSpriteButtonsTest, TheFirstButtonIsTheHeadOfTheWholeList) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Game()->m_cRuleTables.m_tTOOLTIP.ParseText("2DA V1.0\n-1\n   1 2\nQBOW 20362 -1\n");
    // Two arrow stacks behind the bow, so its list holds more than one.
    Put(p, 13, "QARROW", 7);
    // Runs 12 slots by 2 locations by 3 abilities, 72 combinations a call. A failed ASSERT leaves
    // just the lambda, so a later call still runs.
    auto compareAll = [&](const char* szSetting) {
        // The slots mix quiver, item and weapon slots with the fist, the created weapon and two
        // numbers that name no slot, -1 and 200.
        for (SHORT nSlot : {SHORT(-1), SHORT(0), SHORT(11), SHORT(13), SHORT(15), SHORT(16), SHORT(35), SHORT(36),
                            SHORT(37), SHORT(E::SLOT_FIST), SHORT(E::SLOT_CREATED_WEAPON), SHORT(200)}) {
            for (WORD nLocation : {CGameSprite::LOCATION_WEAPON, CGameSprite::LOCATION_ITEM}) {
                for (SHORT nAbility : {SHORT(0), SHORT(-1), SHORT(1)}) {
                    const std::string sWhere = std::string(szSetting) + ": slot " + std::to_string(nSlot) +
                                               ", location " + std::to_string(nLocation) + ", ability " +
                                               std::to_string(nAbility);
                    const std::vector<CButtonData> a = Take(p->GetItemAbilityButtons(nSlot, nLocation, nAbility));
                    CButtonData cFirst;
                    // A marker value: if the call finds nothing, it must still be here, which
                    // shows that the button was not cleared or half filled.
                    cFirst.m_nameRef = 12345;
                    const BOOL bFound = p->GetFirstItemAbilityButton(nSlot, nLocation, nAbility, cFirst);
                    // This has to stop the run on a mismatch, because a[0] below would otherwise
                    // read from an empty vector.
                    ASSERT_EQ(bFound != FALSE, !a.empty()) << sWhere;
                    if (bFound) {
                        ExpectSameButton(cFirst, a[0], sWhere);
                    } else {
                        EXPECT_EQ(cFirst.m_nameRef, 12345) << sWhere << ": the button is left as it was";
                    }
                }
            }
        }
    };
    compareAll("as read");
    // A created weapon changes what the weapon slots answer, so the whole comparison is repeated
    // with one in place.
    Put(p, E::SLOT_CREATED_WEAPON, "QSWORD");
    compareAll("with a created weapon");
}

// A button counts the stack of a stacking item and the charges of an item
// that has them; a plain weapon shows no count.
TEST_F(GameSpriteButtonsTest, AButtonCountsAStackOrTheChargesLeft) {
    // The wand is written as a resource first, since the cases below create items from it by name.
    AddWritten(CItemWriter::ItemFromJson, "QWAND.ITM", Source("items", "QWAND"));
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        const char* szItem;
        SHORT nSlot;
        WORD nLocation;
        WORD nCount;
        SHORT nShown;
    };
    // The count given to the item comes back for the wand (4 gives 4, 9 gives 9) and the potion (3
    // gives 3). The sword is also given 5 but must show 0, so the number is not simply passed
    // through.
    const SCase aCases[] = {
        {"QWAND", 15, CGameSprite::LOCATION_ITEM, 4, 4},
        {"QWAND", 16, CGameSprite::LOCATION_ITEM, 9, 9},
        {"QPOTION", 15, CGameSprite::LOCATION_ITEM, 3, 3},
        {"QSWORD", 36, CGameSprite::LOCATION_WEAPON, 5, 0},
    };
    for (const SCase& c : aCases) {
        Put(p, c.nSlot, c.szItem, c.nCount);
        const std::vector<CButtonData> a = Take(p->GetItemAbilityButtons(c.nSlot, c.nLocation, -1));
        ASSERT_EQ(a.size(), 1u) << c.szItem;
        EXPECT_EQ(a[0].m_useCount, c.nShown) << c.szItem << " x" << c.nCount;
        CButtonData cFirst;
        // The single-button call asks for ability 0, while the list above was asked with -1. Both
        // must arrive at the same count.
        ASSERT_TRUE(p->GetFirstItemAbilityButton(c.nSlot, c.nLocation, 0, cFirst)) << c.szItem;
        EXPECT_EQ(cFirst.m_useCount, c.nShown) << c.szItem << " x" << c.nCount;
    }
}

TEST_F(GameSpriteButtonsTest, LauncherChecksFollowTheWeaponSlots) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    CItemAbility cArrow, cSword;
    ASSERT_TRUE(p->m_equipment.m_items[11]->GetAbility(0, cArrow));
    ASSERT_TRUE(p->m_equipment.m_items[36]->GetAbility(0, cSword));
    const CItem* pBow = p->m_equipment.m_items[35];
    const CItem* pSword = p->m_equipment.m_items[36];
    // With null the creature's own weapons decide: true while the bow is in slot 35, false at the
    // end of the test once it is gone.
    EXPECT_TRUE(p->CheckLauncher(&cArrow, nullptr));
    EXPECT_TRUE(p->CheckLauncher(&cArrow, pBow));
    EXPECT_FALSE(p->CheckLauncher(&cArrow, pSword));
    EXPECT_TRUE(p->CheckLauncher(&cSword, nullptr)) << "no launcher needed";
    // An ability that needs no launcher is refused when one is named, though null was accepted for
    // it.
    EXPECT_FALSE(p->CheckLauncher(&cSword, pBow));
    EXPECT_EQ(p->GetLauncherSlot(36, 0), -1);
    EXPECT_EQ(p->GetLauncherSlot(39, 0), -1);
    EXPECT_EQ(p->GetLauncherSlot(-1, 0), -1);
    // The slot holds arrows that do have a launcher, so -1 here comes from the ability index.
    EXPECT_EQ(p->GetLauncherSlot(11, 5), -1);
    // Put frees the bow, so pBow dangles from here on and must not be passed again.
    Put(p, 35, nullptr);
    EXPECT_FALSE(p->CheckLauncher(&cArrow, nullptr));
    EXPECT_EQ(p->GetLauncherSlot(11, 0), -1);
    EXPECT_TRUE(Take(p->GetItemAbilityButtons(11, 1, -1)).empty()) << "arrows without a bow";
}

TEST_F(GameSpriteButtonsTest, ACreatedWeaponStandsForEveryWeaponSlot) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Put(p, E::SLOT_CREATED_WEAPON, "QSWORD");
    // Slot 35 answers for the created weapon and slots 36 to 38 give nothing, so walking the four
    // weapon slots yields one button, not four copies.
    const std::vector<CButtonData> a = Take(p->GetItemAbilityButtons(35, 1, -1));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].m_abilityRef.m_slot, E::SLOT_CREATED_WEAPON);
    EXPECT_TRUE(a[0].m_icon.IsEqualText("ISWORD")) << "the ability's icon";
    EXPECT_EQ(a[0].m_nameRef, 42);
    for (SHORT nSlot = 36; nSlot <= 38; nSlot++) {
        EXPECT_TRUE(Take(p->GetItemAbilityButtons(nSlot, 1, -1)).empty()) << nSlot;
    }
    // Quick weapons differ from the slot lists: every one of them shows the created weapon.
    for (SHORT n = 0; n < CGameSprite::NUM_QUICK_WEAPONS; n++) {
        CButtonData c;
        p->GetQuickWeaponButton(n, c);
        EXPECT_EQ(c.m_abilityRef.m_slot, E::SLOT_CREATED_WEAPON) << n;
    }
}

TEST_F(GameSpriteButtonsTest, AnEmptyQuickWeaponReadsAsTheFistAndKeepsIt) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    // The test needs an unset quick weapon, otherwise the stored change checked below would prove
    // nothing.
    ASSERT_EQ(p->m_quickWeapons[2].m_abilityRef.m_slot, -1);
    CButtonData c;
    p->GetQuickWeaponButton(2, c);
    EXPECT_EQ(c.m_abilityRef.m_slot, E::SLOT_FIST);
    // The getter also writes to the creature: the stored slot goes from -1 to the fist, so a later
    // read finds it already set.
    EXPECT_EQ(p->m_quickWeapons[2].m_abilityRef.m_slot, E::SLOT_FIST);
    // An empty weapon slot offers the fist too, for weapon lists only.
    EXPECT_EQ(Take(p->GetItemAbilityButtons(37, 1, -1)).at(0).m_abilityRef.m_slot, E::SLOT_FIST);
    // Slot 37 is as empty as in the check above; just the location differs, 3 instead of 1.
    EXPECT_TRUE(Take(p->GetItemAbilityButtons(37, 3, -1)).empty());
    // Slot 39 lies past the weapon slots 35 to 38, so it gets no fist even for a weapon list.
    EXPECT_TRUE(Take(p->GetItemAbilityButtons(39, 1, -1)).empty());
    EXPECT_TRUE(Take(p->GetItemButtons()).empty());
}

TEST_F(GameSpriteButtonsTest, ItemUseListsQuickItemsUnlessTheyHaveListsOfTheirOwn) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    Game()->m_cRuleTables.m_tTOOLTIP.ParseText("2DA V1.0\n-1\n   1 2\nQBOW 20362 -1\n");
    // Set explicitly because the result depends on it: with 0 the quick items are listed, with 1
    // the same creature gives an empty list.
    Game()->m_cOptions.m_nQuickItemMapping = 0;
    std::vector<CButtonData> a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_ITEMS, FALSE));
    ASSERT_EQ(a.size(), 1u) << "the potion; the backpack is not looked at";
    EXPECT_EQ(a[0].m_abilityRef.m_slot, 15);
    EXPECT_EQ(a[0].m_useCount, 2) << "a stack shows its size";
    EXPECT_EQ(a[0].m_abilityRef.m_targetType, 5);
    EXPECT_TRUE(a[0].m_icon.IsEqualText("IPOTION")) << "the ability's icon";
    // The table parsed above has a row for the bow alone, so the tooltip falls back to the item's
    // name.
    EXPECT_EQ(a[0].m_abilityRef.m_tooltipRef, 47) << "no tooltip row: the potion's name";
    Game()->m_cOptions.m_nQuickItemMapping = 1;
    EXPECT_TRUE(Take(p->GetSpellButtons(CGameSprite::BUTTONS_ITEMS, FALSE)).empty());
    // An unknown list number still has to return a list object, because Take calls it without a
    // null check.
    EXPECT_TRUE(Take(p->GetSpellButtons(7, FALSE)).empty()) << "no such list";
}

TEST_F(GameSpriteButtonsTest, ReadyCopiesOfASpellMakeOneCountedButton) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    // One ready and one spent copy from the file, two more ready and one
    // disabled.
    Ready(p, "PRBLESS", CMemorizedSpell::FLAG_MEMORIZED);
    Ready(p, "PRBLESS", CMemorizedSpell::FLAG_MEMORIZED);
    // This copy is memorised as well as disabled, so its absence from the count is due to the
    // disabled flag.
    Ready(p, "PRBLESS", CMemorizedSpell::FLAG_MEMORIZED | CMemorizedSpell::FLAG_DISABLED);
    std::vector<CButtonData> a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_SPELLS, FALSE));
    ASSERT_EQ(a.size(), 2u) << "priest first, then wizard; the innate is not a spell";
    EXPECT_TRUE(a[0].m_abilityRef.m_spellRes.IsEqualText("PRBLESS"));
    // One ready copy from the file and two added make 3; the spent and the disabled copy add
    // nothing.
    EXPECT_EQ(a[0].m_useCount, 3);
    EXPECT_EQ(a[0].m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
    EXPECT_TRUE(a[0].m_icon.IsEqualText("SPRBLESB"));
    EXPECT_EQ(a[0].m_nameRef, 50);
    EXPECT_EQ(a[0].m_abilityRef.m_tooltipRef, 50);
    EXPECT_EQ(a[0].m_abilityRef.m_targetType, 1) << "the blessing is aimed at one creature";
    EXPECT_FALSE(a[0].m_bGreyed);
    EXPECT_TRUE(a[1].m_abilityRef.m_spellRes.IsEqualText("WZSPARK"));
    EXPECT_EQ(a[1].m_useCount, 1);

    // Index 1 covers priest spells. The list is built anew from the current stats, so the change
    // shows at once, and the blocked spell is greyed, not dropped.
    p->m_derivedStats.m_abDisabledSpellTypes[1] = 1;
    a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_SPELLS, FALSE));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].m_bGreyed) << "priest casting disabled";
    EXPECT_FALSE(a[1].m_bGreyed) << "wizard spells are not";

    a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_SPELLS, TRUE));
    ASSERT_EQ(a.size(), 1u);
    a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_INNATES, FALSE));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].m_abilityRef.m_spellRes.IsEqualText("INGLOW"));
}

TEST_F(GameSpriteButtonsTest, AMissingOrTooDemandingSpellGivesNoButton) {
    CGameSprite* p = Make(SampleFile("QCLERIC"));
    ASSERT_NE(p, nullptr);
    // The entry is flagged as memorised, so it would be listed if its spell could be found. The
    // missing resource must drop the button, not produce a blank one.
    p->m_memorizedSpellsInnate.AddTail(new CMemorizedSpell{CResRef("NOSUCH"), CMemorizedSpell::FLAG_MEMORIZED, 0});
    std::vector<CButtonData> a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_INNATES, FALSE));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].m_abilityRef.m_spellRes.IsEqualText("INGLOW"));
}

TEST_F(GameSpriteButtonsTest, SpecialAbilitiesFollowTheRogueLevel) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    struct SCase {
        BYTE nClass;
        WORD nLevel;
        std::vector<const char*> aSpells;
    };
    // Class 12 and class 4 share level 8, so their difference comes from the class. For class 4,
    // level 2 gives one ability, 8 gives four and 11 gives six, which places the steps between
    // those levels without fixing them exactly.
    const SCase aCases[] = {
        {12, 8, {"SpIn151"}},  // a ranger has no rogue level
        {4, 2, {"SpIn151"}},
        {4, 8, {"SpIn151", "SpIn144", "SpIn145", "SpIn146"}},
        {4, 11, {"SpIn151", "SpIn144", "SpIn145", "SpIn146", "SpIn147", "SpIn148"}},
    };
    for (const SCase& c : aCases) {
        // One creature serves all the cases, as each overwrites both class and level before
        // asking.
        p->m_typeAI.m_nClass = c.nClass;
        p->m_derivedStats.m_nLevel1 = c.nLevel;
        const std::vector<CButtonData> a = Take(p->GetSpellButtons(CGameSprite::BUTTONS_SPECIAL, TRUE));
        // Stops on a wrong size, since the loop indexes both vectors with the same i.
        ASSERT_EQ(a.size(), c.aSpells.size()) << int(c.nClass) << "/" << c.nLevel;
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_TRUE(a[i].m_abilityRef.m_spellRes.IsEqualText(c.aSpells[i])) << c.aSpells[i];
            EXPECT_EQ(a[i].m_abilityRef.m_kind, CButtonAbility::KIND_SPELL);
            // Special abilities are not spent from copies, so their count stays 0.
            EXPECT_EQ(a[i].m_useCount, 0);
        }
    }
}

TEST_F(GameSpriteButtonsTest, TheCurrentItemButtonKeepsWhatTheCallerSet) {
    CGameSprite* p = Make(SampleFile("QRANGER"));
    ASSERT_NE(p, nullptr);
    CButtonData c;
    // The value is set before the calls to show that the name is left alone, while slot and count
    // are filled in.
    c.m_nameRef = 77;
    p->m_currentItemSlot = 15;
    p->m_currentItemAbility = 0;
    p->GetCurrentItemButton(c);
    EXPECT_EQ(c.m_abilityRef.m_slot, 15);
    EXPECT_EQ(c.m_useCount, 2);
    EXPECT_EQ(c.m_nameRef, 77);
    // Slot 37 is empty, so the fist takes its place. The button then carries ability index 1,
    // although the creature's current ability is still 0.
    p->m_currentItemSlot = 37;
    p->GetCurrentItemButton(c);
    EXPECT_TRUE(c.m_icon.IsEqualText("NOICON"));
    EXPECT_EQ(c.m_abilityRef.m_slot, E::SLOT_FIST);
    EXPECT_EQ(c.m_abilityRef.m_abilityIndex, 1);
    p->m_currentItemSlot = 200;
    p->GetCurrentItemButton(c);
    EXPECT_EQ(c.m_abilityRef.m_slot, E::SLOT_FIST) << "a slot number out of range names nothing";
}

}  // namespace
