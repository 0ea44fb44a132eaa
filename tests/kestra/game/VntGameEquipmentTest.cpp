// Equipment slots and usability: the slot table in the swap and in the slot
// test, two-handed weapons and shields, quick items, cursed and exclusive
// items, the selected weapon, and the usability rules.
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"

namespace {

// Puts items on and off party members through SwapItemEquipment, and asks CheckEquipmentSlot and
// CanUseItem for a verdict without a move. The tests write starting items straight into m_items,
// pass the cursor by address, and read back the return value, the string reference, the slot and
// the cursor. An accepted call normally leaves -1 in the reference and a refusal leaves its
// reason, but a cursed item is accepted with a notice, so success has to be read from the return
// value. Several tables share one member over their rows, so a row must set or undo what the next
// one depends on.
typedef CGameSpriteEquipment E;

class VntGameEquipmentTest : public ItemsTest {};

// The two functions do not apply the same rules, which is why a row has two expected references.
// CheckEquipmentSlot lets a shield through while slot 34 holds T2HAND, and a sword into slot 36
// while slot 34 is filled; SwapItemEquipment refuses both. Category 8 goes the other way: the swap
// puts TWAND in slot 16 and the slot test refuses it.
TEST_F(VntGameEquipmentTest, TheSlotTableInTheSwapAndInTheSlotTest) {
    struct SCase {
        const char* szWhat;
        const char* szCursor;  // null: an empty cursor
        SHORT nSlot;
        const char* szSlot34;  // what slot 34 holds
        LONG nSwap;            // the swap's refusal, -1 accepted
        LONG nCheck;           // the slot test's
    };
    const SCase aCases[] = {
        {"the fist refuses even an empty cursor", nullptr, E::SLOT_FIST, nullptr, CVntGame::STRREF_ITEM_WRONG_SLOT,
         CVntGame::STRREF_ITEM_WRONG_SLOT},
        {"an amulet in the amulet slot", "TAMULET", E::SLOT_AMULET, nullptr, -1, -1},
        {"a sword is no amulet", "TSWORD", E::SLOT_AMULET, nullptr, CVntGame::STRREF_ITEM_WRONG_SLOT,
         CVntGame::STRREF_ITEM_WRONG_SLOT},
        {"a shield while slot 34 holds a two-handed item", "TSHIELD", E::SLOT_SHIELD, "T2HAND",
         CVntGame::STRREF_SHIELD_WITH_TWOHANDED, -1},
        {"a quick slot takes category 8 in the swap only", "TWAND", 16, nullptr, -1, CVntGame::STRREF_ITEM_WRONG_SLOT},
        {"a quick slot takes a potion", "TPOTION", 15, nullptr, -1, -1},
        {"an item without abilities is no quick item", "TRING", 17, nullptr, CVntGame::STRREF_ITEM_WRONG_SLOT,
         CVntGame::STRREF_ITEM_WRONG_SLOT},
        {"arrows in a quiver", "TARROW", 12, nullptr, -1, -1},
        {"a weapon slot while slot 34 holds an item", "TSWORD", 36, "TSWORD", CVntGame::STRREF_CREATED_WEAPON_HELD,
         -1},
        {"the backpack takes anything", "TSHIELD", 30, nullptr, -1, -1},
        {"no slot 39", "TSWORD", 39, nullptr, CVntGame::STRREF_ITEM_BAD_SLOT, CVntGame::STRREF_ITEM_BAD_SLOT},
    };
    CFakeCreature* p = Member();
    for (const SCase& c : aCases) {
        // m_items holds bare pointers, so the item an earlier row left in slot 34 has to be
        // deleted before the pointer is overwritten. On the first row the pointer may be null,
        // which delete accepts.
        delete p->m_equipment.m_items[E::SLOT_CREATED_WEAPON];
        p->m_equipment.m_items[E::SLOT_CREATED_WEAPON] = c.szSlot34 != nullptr ? Item(c.szSlot34) : nullptr;
        CItem** ppCursor = Cursor(c.szCursor != nullptr ? Item(c.szCursor) : nullptr);
        CItem* const pCursor = *ppCursor;
        // Starts at 0 and not at -1, so a call that accepts without writing the reference fails
        // the comparison.
        LONG nRef = 0;
        // The slot test has to come before the swap: both work on the same cursor, and an accepted
        // swap moves the item out of it.
        EXPECT_EQ(Game()->CheckEquipmentSlot(0, c.nSlot, ppCursor, &nRef), c.nCheck == -1) << c.szWhat;
        EXPECT_EQ(nRef, c.nCheck) << c.szWhat;
        EXPECT_EQ(*ppCursor, pCursor) << "the test changes nothing: " << c.szWhat;
        EXPECT_EQ(Game()->SwapItemEquipment(0, c.nSlot, ppCursor, &nRef, 1, FALSE), c.nSwap == -1) << c.szWhat;
        EXPECT_EQ(nRef, c.nSwap) << c.szWhat;
        // The bound keeps a slot number past the table, such as 39, from being used as an index
        // into m_items.
        if (c.nSwap == -1 && c.nSlot < E::NUM_SLOTS) {
            // Pointers are compared, so the very object from the cursor must be in the slot, not a
            // copy of it.
            EXPECT_EQ(p->m_equipment.m_items[c.nSlot], pCursor) << c.szWhat;
            *ppCursor = nullptr;
            // Taking the item off again leaves the slot empty for the later rows. A failure here
            // ends the whole test, because those rows would start from a filled slot.
            ASSERT_TRUE(Game()->SwapItemEquipment(0, c.nSlot, ppCursor, &nRef, 1, FALSE)) << "and off: " << c.szWhat;
        }
    }
}

// The swap returns TRUE and still hands back a reference, STRREF_ITEM_CURSED; the later attempt to
// take the ring off returns FALSE with the same one. The reference alone therefore does not tell a
// notice from a refusal.
TEST_F(VntGameEquipmentTest, ACursedItemGoesOnWithItsNoticeAndStays) {
    CFakeCreature* p = Member();
    // Created with flags 0, so the identified flag found after the swap can only have been set by
    // putting the ring on.
    CItem** ppCursor = Cursor(Item("TRING", 1, 0));
    CItem* const pRing = *ppCursor;
    LONG nRef = 0;
    ASSERT_TRUE(Game()->SwapItemEquipment(0, E::SLOT_RING_LEFT, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_ITEM_CURSED);
    EXPECT_NE(pRing->m_flags & CItem::FLAG_IDENTIFIED, 0u) << "putting it on shows what it is";
    EXPECT_EQ(*ppCursor, nullptr);
    // The cursor is empty by now, which makes this same call an attempt to take the ring off.
    EXPECT_FALSE(Game()->SwapItemEquipment(0, E::SLOT_RING_LEFT, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_ITEM_CURSED);
    EXPECT_EQ(p->m_equipment.m_items[E::SLOT_RING_LEFT], pRing);
}

TEST_F(VntGameEquipmentTest, AnItemWithoutTheRemovableFlagStays) {
    CFakeCreature* p = Member();
    // No flags entry is given, unlike the items of the other tests that come off again.
    AddItem("TFIXED", {{"category", 20}});
    // Placed directly, not through the swap, so nothing has identified the item before the refused
    // removal.
    p->m_equipment.m_items[36] = Item("TFIXED", 1, 0);
    CItem** ppCursor = Cursor(nullptr);
    LONG nRef = 0;
    EXPECT_FALSE(Game()->SwapItemEquipment(0, 36, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_NOT_REMOVABLE);
    // A refusal is not free of effects here: the item stays in its slot but is identified by the
    // attempt.
    EXPECT_NE(p->m_equipment.m_items[36]->m_flags & CItem::FLAG_IDENTIFIED, 0u);
}

TEST_F(VntGameEquipmentTest, ASecondExclusiveItemIsRefused) {
    CFakeCreature* p = Member();
    p->m_equipment.m_items[E::SLOT_AMULET] = Item("TAMULET");
    CItem** ppCursor = Cursor(Item("TAMULET"));
    LONG nRef = 0;
    // Slot 25 is in the backpack, which takes items of any kind, so the refusal comes from the
    // amulet already worn and not from the slot.
    EXPECT_FALSE(Game()->SwapItemEquipment(0, 25, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_EXCLUSIVE_ITEM);
    // Relies on the refusal before it having left the second amulet on the cursor.
    EXPECT_TRUE(Game()->SwapItemEquipment(0, E::SLOT_AMULET, ppCursor, &nRef, 1, FALSE))
        << "in the same slot it replaces the other";
}

TEST_F(VntGameEquipmentTest, ClearingTheSelectedWeaponsSlotSelectsTheFist) {
    CFakeCreature* p = Member();
    p->m_equipment.m_items[37] = Item("TSWORD");
    p->m_equipment.m_selectedWeapon = 37;
    p->m_equipment.m_selectedWeaponAbility = 0;
    // The quick weapon buttons count from the first weapon slot, hence the subtraction. The value
    // 4242 only has to differ from the -1 of an emptied button.
    p->m_quickWeapons[37 - E::SLOT_WEAPON].m_nameRef = 4242;
    CItem** ppCursor = Cursor(nullptr);
    LONG nRef = 0;
    ASSERT_TRUE(Game()->SwapItemEquipment(0, 37, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(p->m_equipment.m_selectedWeapon, E::SLOT_FIST);
    EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0);
    EXPECT_EQ(p->m_quickWeapons[37 - E::SLOT_WEAPON].m_nameRef, -1) << "its quick weapon button is emptied";
    EXPECT_TRUE(NameOf(*ppCursor) == "TSWORD");
    EXPECT_EQ(p->m_equipment.m_items[37], nullptr);
}

// Taking away the launcher the selected ammunition needs leaves the
// ammunition where it is and selects the fist; another weapon slot's item
// leaves the selection alone.
TEST_F(VntGameEquipmentTest, TakingAwayTheLauncherOfTheSelectedAmmunitionSelectsTheFist) {
    // The shaft's ability has a launcher entry, and that ties it to the bow. Without the entry the
    // first case would have no reason to drop the selection.
    AddItem("TBOW", {{"category", CItem::TYPE_BOW}, {"flags", 4}, {"abilities", {{{"type", 1}}}}});
    AddItem("TSHAFT",
            {{"category", 5}, {"maxStack", 20}, {"flags", 4}, {"abilities", {{{"type", 2}, {"launcher", 1}}}}});
    const struct {
        const char* szWhat;
        SHORT nTaken;
        BYTE nSelected;
    } aCases[] = {
        {"the bow", 35, static_cast<BYTE>(E::SLOT_FIST)},
        {"a sword beside it", 36, static_cast<BYTE>(E::SLOT_AMMO)},
    };
    for (const auto& c : aCases) {
        // A new member joins on each pass, so the second one does not stand at portrait 0. That is
        // why the portrait number is looked up from the id further down instead of being written
        // as a constant.
        CFakeCreature* p = Member();
        p->m_equipment.m_items[35] = Item("TBOW");
        p->m_equipment.m_items[36] = Item("TSWORD");
        p->m_equipment.m_items[E::SLOT_AMMO] = Item("TSHAFT", 12);
        // The selection names the ammunition's slot, not the bow's, so the swap has to notice that
        // slot 35 matters although it is not the selected one.
        p->m_equipment.m_selectedWeapon = static_cast<BYTE>(E::SLOT_AMMO);
        p->m_equipment.m_selectedWeaponAbility = 0;
        CItem** ppCursor = Cursor(nullptr);
        LONG nRef = 0;
        const SHORT nPortrait = static_cast<SHORT>(Game()->GetCharacterPortraitNum(p->GetId()));
        ASSERT_TRUE(Game()->SwapItemEquipment(nPortrait, c.nTaken, ppCursor, &nRef, 1, FALSE)) << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_selectedWeapon, c.nSelected) << c.szWhat;
        EXPECT_EQ(p->m_equipment.m_selectedWeaponAbility, 0) << c.szWhat;
        EXPECT_TRUE(NameOf(p->m_equipment.m_items[E::SLOT_AMMO]) == "TSHAFT") << c.szWhat << ": the arrows stay";
        EXPECT_EQ(p->m_equipment.m_items[c.nTaken], nullptr) << c.szWhat;
    }
}

TEST_F(VntGameEquipmentTest, TheUsabilityRules) {
    CFakeCreature* p = Member();
    // These items never enter a slot or the cursor, so the test keeps ownership and passes
    // CanUseItem a bare pointer.
    std::unique_ptr<CItem> pLevel(Item("TLEVEL"));
    std::unique_ptr<CItem> pFree(Item("TFREE"));
    LONG nRef = 0;
    EXPECT_FALSE(Game()->CanUseItem(0, pLevel.get(), &nRef, TRUE)) << "listed in ItemAbil: level 5 needed";
    EXPECT_EQ(nRef, CVntGame::STRREF_ITEM_NOT_USABLE);
    EXPECT_TRUE(Game()->CanUseItem(0, pFree.get(), &nRef, TRUE)) << "not listed: no minimums";
    EXPECT_EQ(nRef, -1);
    EXPECT_TRUE(Game()->CanUseItem(0, nullptr, &nRef, TRUE));
    // There is one member, so portrait 3 has nobody. The item is one that portrait 0 may use,
    // which leaves the portrait as the sole cause of the refusal.
    EXPECT_FALSE(Game()->CanUseItem(3, pFree.get(), &nRef, TRUE));
    EXPECT_EQ(nRef, CVntGame::STRREF_ITEM_UNREACHABLE);
    (void)p;

    struct SCase {
        BYTE nClass;
        DWORD nBit;
    };
    // The bits do not follow the order of the class numbers: class 2 has 0x800 and class 18 has
    // 0x400. Classes 0 and 19 give 0, and and-ing an item's usability with 0 can never forbid
    // anything.
    for (const SCase& c : {SCase{1, 0x40000}, SCase{2, 0x800}, SCase{11, 0x40000000}, SCase{18, 0x400},
                           SCase{0, 0}, SCase{19, 0}}) {
        // Cast to int because a BYTE would be printed as a character.
        EXPECT_EQ(CVntGame::GetClassUsabilityBit(c.nClass), c.nBit) << int(c.nClass);
    }
}

TEST_F(VntGameEquipmentTest, AlignmentAndRaceBitsForbid) {
    struct SCase {
        const char* szWhat;
        DWORD nUsability;
        // The high digit is the lawful to chaotic axis and the low digit the good to evil one:
        // 0x31 is chaotic good, 0x11 lawful good, 0x23 neutral evil. A usability of 0x1 thus looks
        // at the 3 in 0x31, and 0x2 at the 3 in 0x23.
        BYTE nAlign;
        BYTE nRace;
        BOOL bUsable;
    };
    const SCase aCases[] = {
        {"chaotic forbidden, chaotic good", 0x1, 0x31, 1, FALSE},
        {"chaotic forbidden, lawful good", 0x1, 0x11, 1, TRUE},
        {"evil forbidden, neutral evil", 0x2, 0x23, 1, FALSE},
        {"race 2 forbidden", 0x800000, 0x11, 2, FALSE},
        {"race 1 forbidden, race 2", 0x8000000, 0x11, 2, TRUE},
    };
    CFakeCreature* p = Member();
    int n = 0;
    for (const SCase& c : aCases) {
        // A name of its own for each row, so that no row can meet the definition an earlier one
        // added.
        const std::string sName = "TUSE" + std::to_string(n++);
        AddItem(sName, {{"category", 20}, {"flags", 4}, {"usability", c.nUsability}});
        std::unique_ptr<CItem> pItem(Item(sName.c_str()));
        p->GetAIType()->m_nAlign = c.nAlign;
        p->GetAIType()->m_nRace = c.nRace;
        LONG nRef = 0;
        EXPECT_EQ(Game()->CanUseItem(0, pItem.get(), &nRef, TRUE), c.bUsable) << c.szWhat;
    }
}

// The item's four kit bytes, and-ed with the character's 16-bit kit word,
// forbid it to a kit they name.
TEST_F(VntGameEquipmentTest, AKitTheItemNamesMayNotUseIt) {
    struct SCase {
        const char* szWhat;
        size_t nByte;  // the file byte of the item's kit bits
        BYTE nBits;
        WORD nKit;
        BOOL bUsable;
    };
    // The four file bytes form one number with 0x2F lowest. The value 0x04 there and-ed with kit
    // 0x0004 is not zero, so the item is refused; with 0x0008 it is zero. A 0x01 at 0x2D stands
    // for 0x0100 and meets that kit. A 0x01 at 0x29 lies above bit 15, where a 16-bit kit has
    // nothing to match.
    const SCase aCases[] = {
        {"the lowest byte names the kit", 0x2F, 0x04, 0x0004, FALSE},
        {"the lowest byte names another kit", 0x2F, 0x04, 0x0008, TRUE},
        {"the second byte names the kit", 0x2D, 0x01, 0x0100, FALSE},
        {"the highest byte lies past a kit word", 0x29, 0x01, 0x0001, TRUE},
        {"no kit", 0x2F, 0x04, 0x0000, TRUE},
    };
    CFakeCreature* p = Member();
    int n = 0;
    for (const SCase& c : aCases) {
        std::string sFile = NamedItemFile({{"category", 20}, {"flags", 4}});
        // The kit byte is patched into the finished file image, so this has to happen before the
        // file is added to the map.
        sFile[c.nByte] = static_cast<char>(c.nBits);
        const std::string sName = "TKIT" + std::to_string(n++);
        AddMapFile(sName + ".ITM", sFile);
        std::unique_ptr<CItem> pItem(Item(sName.c_str()));
        // BaseStat gives a reference to a single byte, and the kit word takes two of them, low
        // byte first.
        BYTE* pKit = &p->BaseStat(CGAMESPRITE_BASESTATS_KIT);
        pKit[0] = static_cast<BYTE>(c.nKit & 0xFF);
        pKit[1] = static_cast<BYTE>(c.nKit >> 8);
        LONG nRef = 0;
        EXPECT_EQ(Game()->CanUseItem(0, pItem.get(), &nRef, TRUE), c.bUsable) << c.szWhat;
        EXPECT_EQ(nRef, c.bUsable ? -1 : CVntGame::STRREF_ITEM_NOT_USABLE) << c.szWhat;
    }
}

// A dual-classed character (a fighter turned mage, class 7 with flag 0x08)
// is refused what its class number is refused, and what its new class is
// refused while its old class is not active again; a multi-classed one only
// what its class number is refused.
TEST_F(VntGameEquipmentTest, ADualClassedCharacterIsRefusedWhatItsNewClassIsUntilItsOldOneReturns) {
    constexpr DWORD MAGE = 0x40000;     // class 1's bit
    constexpr DWORD FIGHTER = 0x800;    // class 2's
    constexpr DWORD BOTH = 0x2000;      // class 7's
    struct SCase {
        const char* szWhat;
        DWORD nFlags;  // the creature file's flags
        BYTE nFighterLevel;
        DWORD nUsability;
        BOOL bUsable;
    };
    // The mage level is 7 in all rows. With fighter level 5 the new class has passed the old one,
    // the fighter is active again and the MAGE bit no longer refuses. With 9 the fighter is still
    // inactive, and the same bit refuses. The FIGHTER bit does not refuse in its row, because the
    // old class is not consulted by itself; BOTH refuses through class number 7 with or without
    // the flag.
    const SCase aCases[] = {
        {"the new class refused, the old one active again", 0x08, 5, MAGE, TRUE},
        {"the new class refused, the old one still inactive", 0x08, 9, MAGE, FALSE},
        {"the old class refused, itself inactive", 0x08, 9, FIGHTER, TRUE},
        {"the class number refused", 0x08, 5, BOTH, FALSE},
        {"multi-classed, the mage refused", 0x00, 9, MAGE, TRUE},
        {"multi-classed, the class number refused", 0x00, 9, BOTH, FALSE},
    };
    CFakeCreature* p = Member();
    p->GetAIType()->m_nClass = 7;
    int n = 0;
    for (const SCase& c : aCases) {
        const std::string sName = "TDUAL" + std::to_string(n++);
        AddItem(sName, {{"category", 20}, {"flags", 4}, {"usability", c.nUsability}});
        std::unique_ptr<CItem> pItem(Item(sName.c_str()));
        // The flags take four bytes of the base stats, which are addressed bytewise, so they are
        // copied in and not assigned.
        memcpy(&p->BaseStat(CGAMESPRITE_BASESTATS_FLAGS), &c.nFlags, 4);
        // The arguments are the character's class number, the single class within it and that
        // class's level: 2 is the fighter, 1 the mage.
        p->m_derivedStats.SetClassLevel(7, 2, c.nFighterLevel);
        p->m_derivedStats.SetClassLevel(7, 1, 7);
        LONG nRef = 0;
        EXPECT_EQ(Game()->CanUseItem(0, pItem.get(), &nRef, TRUE), c.bUsable) << c.szWhat;
    }
}

}  // namespace
