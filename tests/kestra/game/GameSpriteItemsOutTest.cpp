// Items leaving a creature: dropping by name and everything into the ground
// pile at its feet, its gold as coins, and every droppable item handed to
// the party, where an item nobody has room for is never lost.
#include <gtest/gtest.h>

#include <string>

#include "ItemsTestSupport.h"
#include "WinDebug.h"
#include "script/AIAction.h"

namespace {

using E = CGameSpriteEquipment;

// Test creatures get raw item pointers put straight into their slots, and the piles are read back
// by position. Both creatures and piles outlive a single case, so cases in one test that look at a
// pile need positions of their own.
class GameSpriteItemsOutTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // Header flags 0: an item that may not be dropped.
        AddItem("TSTUCK", {{"category", 20}, {"flags", 0}});
    }
    // Items still in a slot are deleted here and the slot set to null, so the base teardown meets
    // no dangling pointer. The party tables are reset directly for every place, whether or not the
    // test took its members out.
    void TearDown() override {
        for (CFakeCreature* p : m_aCreatures) {
            for (CItem*& pItem : p->m_equipment.m_items) {
                delete pItem;
                pItem = nullptr;
            }
        }
        for (int i = 0; i < CVNTGAME_MAX_CHARACTERS; i++) {
            Game()->m_aCharacters[i] = Game()->m_aCharacterPortraits[i] = CGameObjectArray::INVALID_INDEX;
        }
        ItemsTest::TearDown();
    }
    // The creature stands in the area but is not made a party member; tests use Member for that.
    // It must be listed in m_aCreatures, since TearDown frees only the items of the creatures
    // found there.
    CFakeCreature* Carrier(const POINT& pt = {200, 100}) {
        CFakeCreature* p = new CFakeCreature(Objects());
        p->Enter(m_pArea, pt, FALSE);
        m_aCreatures.push_back(p);
        return p;
    }
    // The names in the ground pile at a creature's feet, empty for none.
    std::vector<std::string> Pile(CGameSprite* p) {
        std::vector<std::string> a;
        const LONG nPile = m_pArea->FindGroundPile(*p->GetPos());
        CGameObject* pObject = nullptr;
        // The id is tested first, so no share is asked for when there is no pile. Leaving here is
        // right only because no share is held; past this point every path must reach ReleaseShare.
        if (nPile == CGameObjectArray::INVALID_INDEX ||
            Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            return a;
        }
        for (POSITION pos = static_cast<CGameContainer*>(pObject)->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            // Names are copied as strings while the share is held, so the result stays usable
            // after the release.
            a.push_back(NameOf(static_cast<CGameContainer*>(pObject)->m_lstItems.GetNext(pos)));
        }
        Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
        return a;
    }
    // The gold the coin items in the ground pile at a creature's feet count.
    DWORD PiledCoins(CGameSprite* p) {
        DWORD n = 0;
        const LONG nPile = m_pArea->FindGroundPile(*p->GetPos());
        CGameObject* pObject = nullptr;
        if (nPile == CGameObjectArray::INVALID_INDEX ||
            Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject) != CGameObjectArray::SUCCESS) {
            return n;
        }
        for (POSITION pos = static_cast<CGameContainer*>(pObject)->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            const CItem* pItem = static_cast<CGameContainer*>(pObject)->m_lstItems.GetNext(pos);
            // Adds up the counts instead of the items, because gold may be split: 65535 in one
            // MISC07 and 4465 in another give 70000. Other items in the pile are passed over.
            if (NameOf(pItem) == "MISC07") n += pItem->GetKnownUsageCount(0);
        }
        Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
        return n;
    }
    static BOOL Has(const std::vector<std::string>& a, const char* sz) {
        return std::find(a.begin(), a.end(), sz) != a.end();
    }
    // Writes the four gold bytes lowest first, without relying on the alignment of the field.
    // 70000 is 0x00011170 and is stored as 70 11 01 00.
    static void SetGold(CGameSprite* p, DWORD n) {
        BYTE* b = &p->BaseStat(CGAMESPRITE_BASESTATS_GOLD);
        for (int i = 0; i < 4; i++) b[i] = static_cast<BYTE>(n >> (8 * i));
    }
    static DWORD Gold(CGameSprite* p) {
        const BYTE* b = &p->BaseStat(CGAMESPRITE_BASESTATS_GOLD);
        // The top byte is widened to DWORD before the shift. As a promoted int, a value of 0x80 or
        // more would be shifted into the sign bit, and the test with 0xFFFFFFFF gold has such a
        // byte.
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    }
    // Calls the handler directly instead of going through ExecuteAction. The handler takes no
    // arguments, so the name has to be in m_currAction before the call.
    static SHORT DropByName(CGameSprite* p, const char* szName) {
        CAIAction cDrop(9, CAIObjectType(), 0, 0, 0);
        cDrop.SetString1(szName);
        p->m_currAction = cDrop;
        return p->DropItemByName();
    }
};

// The status tells whether the name was found, not whether the item left: TSTUCK stays in its slot
// and still gives ACTION_DONE, while a name nobody carries gives ACTION_ERROR. The first case asks
// in lower case to show that case does not matter.
TEST_F(GameSpriteItemsOutTest, DroppingByNameTakesOnlyADroppableItemFromItsSlot) {
    struct SCase {
        const char* szItem;
        const char* szAsked;
        SHORT nStatus;
        BOOL bDropped;
    };
    const SCase aCases[] = {
        {"TSWORD", "tsword", CGameAIBase::ACTION_DONE, TRUE},
        {"TSTUCK", "TSTUCK", CGameAIBase::ACTION_DONE, FALSE},
        {"TSWORD", "TNOSUCH", CGameAIBase::ACTION_ERROR, FALSE},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szItem);
        // The case's index in the array sets x to 100, 160 or 220. On a shared spot the third case
        // would find the sword dropped by the first and fail. The loop variable must stay a
        // reference, or the pointer subtraction means nothing.
        CFakeCreature* p = Carrier({100 + 60 * static_cast<LONG>(&c - aCases), 100});
        CItem* pShown = Item(c.szItem);
        p->m_equipment.m_items[E::SLOT_BACKPACK + 2] = pShown;
        EXPECT_EQ(DropByName(p, c.szAsked), c.nStatus);
        // Items reach the pile by message.
        RunMessages();
        EXPECT_EQ(p->m_equipment.m_items[E::SLOT_BACKPACK + 2] == nullptr, c.bDropped);
        EXPECT_EQ(Has(Pile(p), c.szItem), c.bDropped);
        // The inventory may still show the dropped item in this frame: the
        // game ends it once the frame is drawn.
        EXPECT_EQ(std::string(pShown->GetResRef().GetResRefString()), c.szItem);
        // Must come after the last read of pShown, which points to an item that may be gone once
        // this returns.
        Game()->DeleteDisposableItems();
    }
}

// Named but in no slot: the item comes out of a bag. A droppable one lands
// in the pile; one that may not be dropped is never lost on the way out but
// goes back to the creature's backpack.
TEST_F(GameSpriteItemsOutTest, DroppingByNameTakesFromABagAndKeepsWhatMayNotBeDropped) {
    struct SCase {
        const char* szItem;
        BOOL bInPile;
    };
    const SCase aCases[] = {{"TSWORD", TRUE}, {"TSTUCK", FALSE}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szItem);
        // Bag contents are looked up by the bag's name, not by its carrier, so each case gets its
        // own bag: TBAGA for the sword and TBAGB for the stuck item. With one name, the count of
        // one case could include what the other put in.
        const std::string sBag = std::string("TBAG") + (c.bInPile ? "A" : "B");
        AddItem(sBag, {{"category", 58}, {"flags", 4}});
        AddBag(sBag, {{c.szItem, 1}}, 10);
        CFakeCreature* p = Carrier({100 + 60 * static_cast<LONG>(&c - aCases), 100});
        p->m_equipment.m_items[E::SLOT_BACKPACK] = Item(sBag.c_str());
        EXPECT_EQ(DropByName(p, c.szItem), CGameAIBase::ACTION_DONE);
        RunMessages();
        EXPECT_EQ(Game()->CountItemInBag(CResRef(sBag.c_str()), c.szItem, FALSE), 0u) << "taken out of the bag";
        EXPECT_EQ(Has(Pile(p), c.szItem), c.bInPile);
        BOOL bKept = FALSE;
        // All sixteen backpack slots are searched because the test does not fix which one the item
        // returns to. The bag itself fills the first slot, so the name has to be compared, not
        // just the slot found occupied.
        for (SHORT n = E::SLOT_BACKPACK; n < E::SLOT_BACKPACK + 16; n++) {
            const CItem* pItem = p->m_equipment.m_items[n];
            if (pItem != nullptr && pItem->IsNamed(c.szItem)) bKept = TRUE;
        }
        // Together with the pile check this proves that the item is in exactly one of the two
        // places: TSWORD in the pile only, TSTUCK in the backpack only.
        EXPECT_EQ(bKept, !c.bInPile) << "back in the backpack";
    }
}

TEST_F(GameSpriteItemsOutTest, DroppingEverythingKeepsTheNamedTheUndroppableAndTheFistAndTurnsGoldIntoCoins) {
    CFakeCreature* p = Carrier();
    p->m_equipment.m_items[E::SLOT_BACKPACK] = Item("TSWORD");
    p->m_equipment.m_items[E::SLOT_BACKPACK + 1] = Item("TARROW", 5);
    p->m_equipment.m_items[E::SLOT_BACKPACK + 2] = Item("TSTUCK");
    // The same item as in the first backpack slot, so it is the slot and not the item that keeps
    // the fist from being dropped.
    p->m_equipment.m_items[E::SLOT_FIST] = Item("TSWORD");
    SetGold(p, 70);
    const std::string sLog = PathOf("drops.log");
    PlatformSetLogFile(sLog.c_str());
    // The name passed here is the item to keep, the opposite of its meaning in DropByName.
    EXPECT_EQ(p->DropInventoryItem(FALSE, "TARROW"), CGameAIBase::ACTION_DONE);
    // The log is switched back before the messages run, so the line checked below has to come from
    // DropInventoryItem itself, not from the later arrival in the pile.
    PlatformSetLogFile(nullptr);
    RunMessages();
    const std::vector<std::string> aPile = Pile(p);
    EXPECT_TRUE(Has(aPile, "TSWORD"));
    EXPECT_TRUE(Has(aPile, "MISC07")) << "the gold as coins";
    EXPECT_FALSE(Has(aPile, "TARROW"));
    EXPECT_EQ(NameOf(p->m_equipment.m_items[E::SLOT_BACKPACK + 1]), "TARROW");
    EXPECT_EQ(NameOf(p->m_equipment.m_items[E::SLOT_BACKPACK + 2]), "TSTUCK");
    EXPECT_EQ(NameOf(p->m_equipment.m_items[E::SLOT_FIST]), "TSWORD");
    EXPECT_EQ(p->m_equipment.m_items[E::SLOT_BACKPACK], nullptr);
    EXPECT_EQ(Gold(p), 0u);
    // The log names what went into the pile, in order, and where it lies.
    const LONG nPile = m_pArea->FindGroundPile(*p->GetPos());
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    // The position is copied while the share is held and taken from the pile, not from the
    // creature, since the log line gives the place of the pile.
    const POINT ptPile = pObject->m_pos;
    Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    // Starts at the colon, so the test does not fix how the creature is named in the log. The
    // coins come after the item, and TARROW, TSTUCK and the fist's sword must not appear between
    // them.
    const std::string sLine = ": drops TSWORD MISC07 into the ground pile at " + std::to_string(ptPile.x) + "," +
                              std::to_string(ptPile.y) + "\n";
    EXPECT_NE(ReadFile("drops.log").find(sLine), std::string::npos) << ReadFile("drops.log");

    // More gold than one coin item counts: all of it reaches the pile.
    CFakeCreature* pRich = Carrier({200, 300});
    SetGold(pRich, 70000);
    EXPECT_EQ(pRich->DropInventoryItem(FALSE, CString()), CGameAIBase::ACTION_DONE);
    RunMessages();
    // 70000 is above 65535, the most one coin item holds here, so at least two are needed, for
    // example 65535 and 4465. A count cut to 16 bits would leave only 4464.
    EXPECT_EQ(PiledCoins(pRich), 70000u);
    EXPECT_EQ(Gold(pRich), 0u);

    // Gold no purse holds drops in a bounded number of coin items; the rest
    // stays with the creature.
    CFakeCreature* pHoard = Carrier({250, 300});
    SetGold(pHoard, 0xFFFFFFFFu);
    EXPECT_EQ(pHoard->DropInventoryItem(FALSE, CString()), CGameAIBase::ACTION_DONE);
    RunMessages();
    // The limit is 64 coin items of 65535 each, 4194240 gold in all. The creature keeps 4294967295
    // - 4194240 = 4290773055, so nothing is lost or counted twice.
    EXPECT_EQ(PiledCoins(pHoard), 64u * 0xFFFFu);
    EXPECT_EQ(Gold(pHoard), 0xFFFFFFFFu - 64u * 0xFFFFu);

    // Nothing left to drop: the quick buttons stay as they were, and the
    // log tells of no drop.
    CFakeCreature* pPoor = Carrier({300, 100});
    pPoor->m_equipment.m_items[E::SLOT_BACKPACK] = Item("TSTUCK");
    // An arbitrary mark: if the quick buttons were rebuilt for a drop that moved nothing, this
    // value would not be expected to survive until the check after the messages.
    pPoor->m_quickItems[1].m_nameRef = 77;
    PlatformSetLogFile(PathOf("nothing.log").c_str());
    EXPECT_EQ(pPoor->DropInventoryItem(FALSE, CString()), CGameAIBase::ACTION_DONE);
    PlatformSetLogFile(nullptr);
    EXPECT_EQ(ReadFile("nothing.log").find("drops"), std::string::npos) << ReadFile("nothing.log");
    RunMessages();
    EXPECT_EQ(pPoor->m_quickItems[1].m_nameRef, 77);
    EXPECT_TRUE(Pile(pPoor).empty());
}

// Who receives what action 224 hands over, after the hand-over messages
// ran.
TEST_F(GameSpriteItemsOutTest, HandingEverythingToThePartyNeverLosesAnItem) {
    enum { ROOM, BACKPACK_FULL, NOBODY_HAS_ROOM };
    for (int nCase : {ROOM, BACKPACK_FULL, NOBODY_HAS_ROOM}) {
        SCOPED_TRACE(nCase);
        // The enum value also sets the row, y = 60, 120 or 180, which keeps the piles of the three
        // cases apart.
        const LONG y = 60 + 60 * nCase;
        CFakeCreature* pMember = Member({100, y});
        CFakeCreature* pGiver = Carrier({200, y});
        if (nCase != ROOM) {
            // Only the backpack is filled here; the member's other slots stay empty. That is
            // enough for the sword to be handed over, but it then ends in the pile at the member's
            // feet.
            for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++) {
                pMember->m_equipment.m_items[E::SLOT_BACKPACK + n] = Item("TARROW");
            }
        }
        if (nCase == NOBODY_HAS_ROOM) {
            for (SHORT n = 0; n < E::NUM_SLOTS; n++) {
                // Fills whatever is still empty except the fist, which is left alone. With no
                // other slot free, the giver is expected to keep the sword instead of sending it
                // to the ground.
                if (pMember->m_equipment.m_items[n] == nullptr && n != E::SLOT_FIST) {
                    pMember->m_equipment.m_items[n] = Item("TARROW");
                }
            }
        }
        pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 4] = Item("TSWORD");
        pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 5] = Item("TSTUCK");
        EXPECT_EQ(pGiver->GiveItemsToParty(), CGameAIBase::ACTION_DONE);
        RunMessages();
        EXPECT_EQ(NameOf(pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 5]), "TSTUCK") << "undroppable stays";
        // NameOf gives an empty string for an empty slot, so "" means that the sword has left the
        // giver.
        EXPECT_EQ(NameOf(pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 4]), nCase == NOBODY_HAS_ROOM ? "TSWORD" : "");
        BOOL bInBackpack = FALSE;
        for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++) {
            bInBackpack |= NameOf(pMember->m_equipment.m_items[E::SLOT_BACKPACK + n]) == "TSWORD";
        }
        EXPECT_EQ(bInBackpack, nCase == ROOM);
        EXPECT_EQ(Has(Pile(pMember), "TSWORD"), nCase == BACKPACK_FULL) << "no room: at the receiver's feet";
        // The member has to leave the party before the next case. The one from ROOM still has free
        // slots and could otherwise take the sword meant to find a full backpack.
        Game()->RemoveCharacterFromParty(pMember->GetId(), nullptr);
        Game()->DeleteDisposableItems();
    }
}

}  // namespace

namespace {

// Adds two wearable items with one identical equipping effect each, so a test can follow an item's
// effects by the length of the creature's effect list.
class GameSpriteItemGivingTest : public GameSpriteItemsOutTest {
protected:
    void SetUp() override {
        GameSpriteItemsOutTest::SetUp();
        AddItem("TCHARM", {{"category", 10},
                           {"flags", 4},
                           {"equippingFeatures", {{{"opcode", 0}, {"target", 1}, {"parameter1", 1}, {"timing", 2}}}}});
        AddItem("MIN1HP", {{"category", 10},
                           {"flags", 4},
                           {"equippingFeatures", {{{"opcode", 0}, {"target", 1}, {"parameter1", 1}, {"timing", 2}}}}});
    }
    // Goes through ExecuteAction, so the action number's dispatch is tested along with its
    // handler. nTarget is the id of the object acted on, and the default of -1 names nobody.
    static SHORT Run(CGameSprite* p, SHORT nAction, const char* szName, LONG nParam1 = 0, LONG nTarget = -1) {
        CAIAction c(nAction, CAIObjectType(0, 0, 0, 0, 0, 0, 0, nTarget), nParam1, 0, 0);
        c.SetString1(szName);
        p->SetCurrAction(c);
        return p->ExecuteAction();
    }
    static BOOL InBackpack(CGameSprite* p, const char* szName) {
        for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++) {
            if (NameOf(p->m_equipment.m_items[E::SLOT_BACKPACK + n]) == szName) return TRUE;
        }
        return FALSE;
    }
};

TEST_F(GameSpriteItemGivingTest, ANamedItemReachesTheTargetFromASlotOrElseABag) {
    CFakeCreature* pGiver = Carrier({200, 100});
    CFakeCreature* pTaker = Member({260, 100});
    pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 3] = Item("TSWORD");
    EXPECT_EQ(Run(pGiver, 15, "TSWORD", 0, pTaker->GetId()), CGameAIBase::ACTION_DONE);
    // Checked before the messages run: the item leaves the giver at once but reaches the taker
    // only by message, so in between it is in neither inventory.
    EXPECT_EQ(pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 3], nullptr);
    RunMessages();
    EXPECT_TRUE(InBackpack(pTaker, "TSWORD"));

    // Not carried at all, or to nobody: nothing moves.
    pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 3] = Item("TARROW", 4);
    EXPECT_EQ(Run(pGiver, 15, "TNOSUCH", 0, pTaker->GetId()), CGameAIBase::ACTION_ERROR);
    // The arrows are carried, so only the missing target can cause this error. The item must not
    // be taken from its slot before the target is known to exist.
    EXPECT_EQ(Run(pGiver, 15, "TARROW", 0, -1), CGameAIBase::ACTION_ERROR);
    RunMessages();
    EXPECT_EQ(NameOf(pGiver->m_equipment.m_items[E::SLOT_BACKPACK + 3]), "TARROW");
    EXPECT_FALSE(InBackpack(pTaker, "TARROW"));
    Game()->RemoveCharacterFromParty(pTaker->GetId(), nullptr);
    Game()->DeleteDisposableItems();
}

TEST_F(GameSpriteItemGivingTest, AGivenItemTheTargetHasNoRoomForLiesAtItsFeet) {
    CFakeCreature* pGiver = Carrier({200, 100});
    // Stands away from the giver, so a sword found in this pile was laid at the receiver's feet
    // and not dropped where the giver stands.
    CFakeCreature* pTaker = Carrier({260, 160});
    for (SHORT n = 0; n < E::NUM_BACKPACK_SLOTS; n++)
        pTaker->m_equipment.m_items[E::SLOT_BACKPACK + n] = Item("TARROW");
    pGiver->m_equipment.m_items[E::SLOT_BACKPACK] = Item("TSWORD");
    // Still ACTION_DONE with a full backpack: the action reports that the item was sent, and the
    // lack of room shows only in where it lies after the messages.
    EXPECT_EQ(Run(pGiver, 15, "TSWORD", 0, pTaker->GetId()), CGameAIBase::ACTION_DONE);
    RunMessages();
    EXPECT_TRUE(Has(Pile(pTaker), "TSWORD"));
    Game()->DeleteDisposableItems();
}

TEST_F(GameSpriteItemGivingTest, EquippingEffectsGoOffAndOnWhileTheItemStaysWorn) {
    CFakeCreature* p = Carrier();
    p->m_equipment.m_items[E::SLOT_RING_LEFT] = Item("TCHARM");
    // Putting the item into the slot does not by itself apply its effects in this test; EquipItem
    // does, and it needs the item to be there already.
    p->EquipItem(E::SLOT_RING_LEFT);
    const INT_PTR nWorn = p->m_equippedEffects.GetCount();
    // Later checks compare with this count instead of fixed numbers, so effects from elsewhere do
    // not matter. It must be above zero, or taking one off would prove nothing.
    ASSERT_GT(nWorn, 0);
    // A first parameter of 1 takes the item's effects off and 0, used below, puts them back.
    // TCHARM has one effect, so the count goes from nWorn to nWorn - 1 and back to nWorn.
    EXPECT_EQ(Run(p, 11, "TCHARM", 1), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equippedEffects.GetCount(), nWorn - 1);
    EXPECT_EQ(NameOf(p->m_equipment.m_items[E::SLOT_RING_LEFT]), "TCHARM") << "still worn";
    EXPECT_EQ(Run(p, 11, "TCHARM", 0), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(p->m_equippedEffects.GetCount(), nWorn);
    EXPECT_EQ(Run(p, 11, "TNOSUCH", 0), CGameAIBase::ACTION_ERROR);

    // Action 111 takes the guarantees off the items that give them, and
    // leaves the action's own string as it was.
    p->m_equipment.m_items[E::SLOT_RING_RIGHT] = Item("MIN1HP");
    p->EquipItem(E::SLOT_RING_RIGHT);
    const INT_PTR nBoth = p->m_equippedEffects.GetCount();
    EXPECT_EQ(Run(p, 111, "KEPT"), CGameAIBase::ACTION_DONE);
    // Both rings are worn with the same effect, yet the count falls by one only, so action 111
    // does not strip every worn item.
    EXPECT_EQ(p->m_equippedEffects.GetCount(), nBoth - 1);
    EXPECT_EQ(p->m_currAction.m_sParam1, CString("KEPT"));
}

}  // namespace
