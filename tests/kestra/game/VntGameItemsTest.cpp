// Items moving between the cursor, containers, ground piles and backpacks:
// the stack rules (split, join, swap), the full backpack and automatic
// stacking, the pile at a creature's feet, and a container slot that
// changes where the container is controlled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ItemsTestSupport.h"
#include "messages/MessageDoor.h"

namespace {

// Moves items between the cursor and backpack slots, containers and ground piles, and checks stack
// counts, item pointers and refusals after each step. Backpack moves are done on the spot.
// Container moves are split: what leaves the slot reaches the cursor at once, while an item put in
// waits for a message, so tests call RunMessages before looking for it. Items that nobody holds
// any more go to the game's disposable list, which DeleteDisposableItems empties. The stow tests
// at the end cover how a needed item finds room without a cursor.
typedef CGameSpriteEquipment E;
// Stands for no object: passed as an id it must be refused, and as a result it means there is no
// pile.
const LONG NONE = CGameObjectArray::INVALID_INDEX;

class VntGameItemsTest : public ItemsTest {};

// ApplyStackRules changes both of the caller's pointers as well as the counts, so a swap shows in
// the pointers and a split or join in the numbers.
TEST_F(VntGameItemsTest, TheStackRulesSplitJoinAndSwap) {
    struct SCase {
        const char* szWhat;
        WORD nSlot;         // the slot's stack, 0 for none
        DWORD nSlotFlags;
        WORD nCursor;       // the cursor's stack, 0 for none
        DWORD nCursorFlags;
        WORD wCount;
        BYTE nMove;
        WORD nSlotAfter;
        WORD nCursorAfter;  // 0: the cursor is empty afterwards
        BOOL bSwapped;
    };
    const DWORD I = CItem::FLAG_IDENTIFIED;
    // A stack of TARROW holds 20. With 18 in the slot there is room for 2, so 15 on the cursor
    // become 13. Otherwise a join is bound by the count asked for: 3 of 10 onto 5 gives 8 and 7.
    // Asking for all 10 of a slot with the cursor empty is a swap and not a split, so the slot's
    // pointer becomes null.
    const SCase aCases[] = {
        {"3 of 10 onto an empty cursor", 10, I, 0, 0, 3, CVntGame::STACK_SPLIT, 7, 3, FALSE},
        {"15 onto 18 of 20 moves 2", 18, I, 15, I, 15, CVntGame::STACK_JOIN, 20, 13, FALSE},
        {"a join that takes the whole cursor", 5, I, 4, I, 4, CVntGame::STACK_JOIN, 9, 0, FALSE},
        {"a join moves no more than asked", 5, I, 10, I, 3, CVntGame::STACK_JOIN, 8, 7, FALSE},
        {"another identified flag swaps", 18, I, 15, 0, 15, CVntGame::STACK_SWAP, 15, 18, TRUE},
        {"a whole stack onto an empty cursor swaps", 10, I, 0, 0, 10, CVntGame::STACK_SWAP, 0, 10, TRUE},
        {"a split of none is refused", 10, I, 0, 0, 0, CVntGame::STACK_REFUSED, 10, 0, FALSE},
        {"a join of none is refused", 18, I, 15, I, 0, CVntGame::STACK_REFUSED, 18, 15, FALSE},
    };
    for (const SCase& c : aCases) {
        CItem* pSlot = c.nSlot != 0 ? Item("TARROW", c.nSlot, c.nSlotFlags) : nullptr;
        CItem* pCursor = c.nCursor != 0 ? Item("TARROW", c.nCursor, c.nCursorFlags) : nullptr;
        // Kept because counts alone do not prove a swap; the slot must hold another object or
        // none.
        CItem* const pOldSlot = pSlot;
        EXPECT_EQ(Game()->ApplyStackRules(pSlot, pCursor, c.wCount), c.nMove) << c.szWhat;
        EXPECT_EQ(pSlot != nullptr ? pSlot->m_useCount1 : 0, c.nSlotAfter) << c.szWhat;
        EXPECT_EQ(pCursor != nullptr ? pCursor->m_useCount1 : 0, c.nCursorAfter) << c.szWhat;
        EXPECT_EQ(pSlot != pOldSlot, c.bSwapped) << c.szWhat;
        if (c.nMove == CVntGame::STACK_SPLIT) {
            EXPECT_EQ(pCursor->m_flags, c.nSlotFlags) << "the part keeps the identified flag only";
            EXPECT_TRUE(pCursor->IsNamed("TARROW"));
        }
        delete pSlot;
        delete pCursor;
    }
    // After a join that uses up the cursor, pCursor is null and the deletes in the loop no longer
    // reach that item, so the game's own list of discarded items is emptied here.
    Game()->DeleteDisposableItems();
}

TEST_F(VntGameItemsTest, TheBackpackFillsPartialStacksFirstAndRefusesWhenFull) {
    CFakeCreature* p = Member();
    CItem** aItems = p->m_equipment.m_items;
    aItems[20] = Item("TARROW", 18);
    aItems[22] = Item("TARROW", 19);
    aItems[23] = Item("TARROW", 5, 0);
    CItem** ppCursor = Cursor(Item("TARROW", 6));
    LONG nRef = 0;
    // The 6 arrows are spread in slot order: 2 fill slot 20 from 18 to 20, 1 fills slot 22 from 19
    // to 20, and the last 3 go to slot 18. Slot 23 has room but lacks the identified flag.
    EXPECT_TRUE(Game()->SwapItemPersonalInventory(0, ppCursor, CVntGame::SLOT_ANY_BACKPACK, &nRef, 6, FALSE, TRUE));
    EXPECT_EQ(nRef, -1);
    EXPECT_EQ(aItems[20]->m_useCount1, 20);
    EXPECT_EQ(aItems[22]->m_useCount1, 20);
    EXPECT_EQ(aItems[23]->m_useCount1, 5) << "another identified flag is no partial stack of it";
    ASSERT_NE(aItems[18], nullptr) << "the rest goes to the first empty slot";
    EXPECT_EQ(aItems[18]->m_useCount1, 3);
    EXPECT_EQ(*ppCursor, nullptr);

    // Swords fill the gaps, so that the shield tried next finds neither an empty slot nor a stack
    // to join.
    for (SHORT i = E::SLOT_BACKPACK; i < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; i++) {
        if (aItems[i] == nullptr) aItems[i] = Item("TSWORD");
    }
    ppCursor = Cursor(Item("TSHIELD"));
    EXPECT_FALSE(Game()->SwapItemPersonalInventory(0, ppCursor, CVntGame::SLOT_ANY_BACKPACK, &nRef, 1, FALSE, TRUE));
    EXPECT_EQ(nRef, CVntGame::STRREF_BACKPACK_FULL);
    EXPECT_TRUE(NameOf(*ppCursor) == "TSHIELD") << "a refusal changes nothing";

    struct SCase {
        SHORT nPortrait;
        SHORT nSlot;
        LONG nRef;
    };
    // Slots 17 and 34 are the neighbours just outside the backpack. The other two rows name a good
    // slot, so that the portrait alone is at fault: 1 has no member and -1 is no portrait.
    for (const SCase& c : {SCase{0, 17, CVntGame::STRREF_ITEM_BAD_SLOT}, SCase{0, 34, CVntGame::STRREF_ITEM_BAD_SLOT},
                           SCase{1, 20, CVntGame::STRREF_ITEM_UNREACHABLE},
                           SCase{-1, 20, CVntGame::STRREF_ITEM_UNREACHABLE}}) {
        EXPECT_FALSE(Game()->SwapItemPersonalInventory(c.nPortrait, ppCursor, c.nSlot, &nRef, 1, FALSE, FALSE));
        EXPECT_EQ(nRef, c.nRef) << c.nPortrait << " " << c.nSlot;
    }
}

TEST_F(VntGameItemsTest, ABackpackSlotSplitsAndSwapsAndTheInfoFollows) {
    CFakeCreature* p = Member();
    p->m_equipment.m_items[25] = Item("TARROW", 10);
    CItem** ppCursor = Cursor(nullptr);
    LONG nRef = 0;
    ASSERT_TRUE(Game()->SwapItemPersonalInventory(0, ppCursor, 25, &nRef, 3, FALSE, FALSE));
    ASSERT_NE(*ppCursor, nullptr);
    EXPECT_EQ((*ppCursor)->m_useCount1, 3);
    CItem* pItem = nullptr;
    LONG nName = 0;
    CResRef cIcon;
    CResRef cName;
    WORD nCount = 0;
    Game()->GetInventoryItemInfo(0, 25, &pItem, &nName, &cIcon, &cName, &nCount);
    EXPECT_EQ(pItem, p->m_equipment.m_items[25]);
    EXPECT_EQ(nCount, 7);
    EXPECT_TRUE(cName.IsEqualText("TARROW"));
    // The variables still hold the answers for slot 25, so the 0 and -1 prove that the call
    // overwrites its results for a slot that does not exist.
    Game()->GetInventoryItemInfo(0, 39, &pItem, &nName, &cIcon, &cName, &nCount);
    EXPECT_EQ(nCount, 0) << "a slot past the last is empty";
    EXPECT_EQ(nName, -1);
    // Slot 25 is the one taken, so the search from the front of the backpack stops at its first
    // slot. Portrait 3 has nobody and gives -1, which no real slot can be.
    EXPECT_EQ(Game()->GetFreePersonalSlot(0), 18);
    EXPECT_EQ(Game()->GetFreePersonalSlot(3), -1);
}

TEST_F(VntGameItemsTest, CreaturesInOneSearchCellShareTheirGroundPile) {
    // A search cell is 16 wide and 12 high. The first two points, (81, 49) and (94, 58), both
    // divide down to cell (5, 4); the third, (97, 49), falls in cell (6, 4).
    CFakeCreature* pFirst = Member({5 * 16 + 1, 4 * 12 + 1});
    CFakeCreature* pSecond = Member({5 * 16 + 14, 4 * 12 + 10});
    CFakeCreature* pThird = Member({6 * 16 + 1, 4 * 12 + 1});
    // No pile was set up beforehand, so this call has to provide one, and the next call must find
    // the same one again.
    const LONG nPile = Game()->GetGroundPile(pFirst->GetId());
    ASSERT_NE(nPile, NONE);
    EXPECT_EQ(Game()->GetGroundPile(pSecond->GetId()), nPile);
    EXPECT_NE(Game()->GetGroundPile(pThird->GetId()), nPile);
    EXPECT_EQ(Game()->GetContainerType(nPile), CGameContainer::KIND_PILE);
    EXPECT_EQ(Game()->GetGroundPile(NONE), NONE);
    EXPECT_EQ(Game()->GetContainerType(NONE), -1);
}

TEST_F(VntGameItemsTest, AContainerSlotChangesWhereTheMessageRunsAndTheCursorAtOnce) {
    CGameContainer* pChest = Container(2, {Item("TSWORD"), Item("TARROW", 10)});
    const LONG nChest = pChest->m_id;
    EXPECT_EQ(Game()->GetNumContainerItems(nChest), 2);
    CItem** ppCursor = Cursor(Item("TSHIELD"));
    LONG nRef = 0;
    // Fetched before the swap, because afterwards the slot no longer leads to the sword.
    CItem* const pSword = pChest->GetItem(0);
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 0, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(*ppCursor, pSword) << "the cursor holds the slot's item at once";
    EXPECT_EQ(pChest->GetItem(0), nullptr) << "the slot lets go of it at once; the shield waits for the message";
    EXPECT_EQ(Posted(12), 1u);
    RunMessages();
    EXPECT_TRUE(NameOf(pChest->GetItem(0)) == "TSHIELD");

    // A split changes the container in place and sends nothing.
    *ppCursor = nullptr;
    // The cursor has just let go of the sword without deleting it. Listing it as disposable gives
    // it an owner again.
    Game()->AddDisposableItem(pSword);
    // Slot 1 holds 10 arrows, so 4 is a true split: 6 stay in the chest and 4 come to the cursor.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 1, ppCursor, &nRef, 4, FALSE));
    EXPECT_EQ(pChest->GetItem(1)->m_useCount1, 6);
    EXPECT_EQ((*ppCursor)->m_useCount1, 4);
    EXPECT_EQ(Posted(12), 0u);
    // A count of none moves nothing.
    CItem* pHeld = *ppCursor;
    EXPECT_FALSE(Game()->SwapItemContainer(nChest, 1, ppCursor, &nRef, 0, FALSE));
    EXPECT_EQ(*ppCursor, pHeld);
    EXPECT_EQ(pChest->GetItem(1)->m_useCount1, 6);

    // Taking into an empty cursor empties the slot at once.
    *ppCursor = nullptr;
    Game()->AddDisposableItem(pHeld);
    // A count of 6 is now the whole stack, so the item itself moves and leaves a null entry
    // behind.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 1, ppCursor, &nRef, 6, FALSE));
    EXPECT_EQ(pChest->GetItem(1), nullptr);
    EXPECT_EQ((*ppCursor)->m_useCount1, 6);
    // Clears out anything still waiting, so that the checks after it see the chest as it stands.
    DropMessages();

    WORD nCount = 0;
    CResRef cName;
    CItem* pItem = nullptr;
    // Results the caller has no use for can be passed as null.
    Game()->GetContainerItemInfo(nChest, 0, &pItem, nullptr, nullptr, &cName, &nCount);
    EXPECT_TRUE(cName.IsEqualText("TSHIELD"));
    EXPECT_EQ(nCount, 0) << "no count for an item that does not stack";
    // Empty entries count as items until they are squeezed out: the chest holds the shield and a
    // null, and only the shield is left after this call.
    Game()->CompressContainer(nChest);
    EXPECT_EQ(Game()->GetNumContainerItems(nChest), 1);
    EXPECT_FALSE(Game()->SwapItemContainer(NONE, 0, ppCursor, &nRef, 1, FALSE));
}

// In single play a take empties the slot itself and sends nothing; a
// click with an empty cursor on a slot an item is on its way to leaves that
// item; a put into an empty entry keeps its place. In a session the
// controller still hears of every change.
TEST_F(VntGameItemsTest, ASlotEmptiedInSinglePlayNeedsNoMessage) {
    // The null in the middle is deliberate: an empty entry holds its position, so the arrows keep
    // index 2.
    CGameContainer* pChest = Container(2, {Item("TSWORD"), nullptr, Item("TARROW", 10)});
    const LONG nChest = pChest->m_id;
    CItem** ppCursor = Cursor(nullptr);
    LONG nRef = 0;
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 0, ppCursor, &nRef, 1, FALSE));
    EXPECT_TRUE(NameOf(*ppCursor) == "TSWORD");
    EXPECT_EQ(pChest->GetItem(0), nullptr);
    EXPECT_EQ(Posted(12), 0u) << "the sword is taken once, here";
    RunMessages();
    EXPECT_EQ(pChest->GetItem(0), nullptr);
    // The emptied entry still counts, and so the indexes of the items behind it do not shift.
    EXPECT_EQ(Game()->GetNumContainerItems(nChest), 3);

    // The sword goes back; before its message runs, an empty cursor clicks
    // the slot that still looks empty: the sword arrives all the same.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 0, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(*ppCursor, nullptr);
    // Accepted although nothing moves. If this click sent an empty slot after the sword's message,
    // the sword would be overwritten and lost.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 0, ppCursor, &nRef, 1, FALSE));
    EXPECT_EQ(*ppCursor, nullptr);
    RunMessages();
    // Disposal runs before the look into the slot, so a sword wrongly listed as disposable would
    // not survive to be found.
    Game()->DeleteDisposableItems();
    EXPECT_TRUE(NameOf(pChest->GetItem(0)) == "TSWORD");

    // Into the empty entry in the middle, and past the end: the list keeps
    // its layout as before.
    *ppCursor = Item("TSHIELD");
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 1, ppCursor, &nRef, 1, FALSE));
    RunMessages();
    EXPECT_TRUE(NameOf(pChest->GetItem(1)) == "TSHIELD");
    EXPECT_EQ(Game()->GetNumContainerItems(nChest), 3);
    *ppCursor = Item("TSHIELD");
    // The list ends at index 2, so a put at 4 has to add a null for 3 first, which takes the count
    // from 3 to 5.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 4, ppCursor, &nRef, 1, FALSE));
    RunMessages();
    Game()->DeleteDisposableItems();
    EXPECT_EQ(Game()->GetNumContainerItems(nChest), 5) << "an empty entry stands for slot 3";
    EXPECT_EQ(pChest->GetItem(3), nullptr);
    EXPECT_TRUE(NameOf(pChest->GetItem(4)) == "TSHIELD");

    // Single play's own session, of the null provider, is single play.
    pChest->m_remotePlayerID = 3;
    // The session's player number equals the chest's m_remotePlayerID, so this machine is the one
    // in control of the chest.
    OpenSession(3, TRUE);
    m_pApp->cNetwork.m_nServiceProvider = 0;
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 4, ppCursor, &nRef, 1, FALSE));
    EXPECT_TRUE(NameOf(*ppCursor) == "TSHIELD");
    EXPECT_EQ(Posted(12), 0u);
    // The next line clears the cursor, so the shield taken out must be deleted while there is
    // still a pointer to it.
    delete *ppCursor;
    *ppCursor = nullptr;

    // The same take in a network session where this machine controls the
    // chest.
    m_pApp->cNetwork.m_nServiceProvider = 1;
    // The slot is emptied at once here as well; what differs from single play is the one message
    // posted for it.
    ASSERT_TRUE(Game()->SwapItemContainer(nChest, 2, ppCursor, &nRef, 10, FALSE));
    EXPECT_EQ(pChest->GetItem(2), nullptr);
    EXPECT_EQ(Posted(12), 1u);
    DropMessages();
    m_pApp->cNetwork.m_nServiceProvider = -1;
}

// A move on a container or character whose controlling player is not in
// the session changes nothing: there is no one to ask for it.
TEST_F(VntGameItemsTest, AnotherPlayersObjectsRefuseTheMoveInASession) {
    CGameContainer* pChest = Container(2, {Item("TSWORD")});
    CFakeCreature* p = Member();
    p->m_equipment.m_items[20] = Item("TARROW", 10);
    // Player 7 is to control both objects, while the session opened below is that of player 3.
    pChest->m_remotePlayerID = 7;
    p->m_remotePlayerID = 7;
    OpenSession(3, FALSE);
    CItem** ppCursor = Cursor(nullptr);
    LONG nRef = 0;
    EXPECT_FALSE(Game()->SwapItemContainer(pChest->m_id, 0, ppCursor, &nRef, 1, FALSE));
    EXPECT_FALSE(Game()->SwapItemPersonalInventory(0, ppCursor, 20, &nRef, 3, FALSE, FALSE));
    // A refused take must leave both ends alone, so the cursor is checked here along with the
    // stack and the chest after it.
    EXPECT_EQ(*ppCursor, nullptr);
    EXPECT_EQ(p->m_equipment.m_items[20]->m_useCount1, 10);
    EXPECT_TRUE(NameOf(pChest->GetItem(0)) == "TSWORD");
    // Slot 20 is a backpack slot, but the equipment swap reaches it too and has to make the same
    // check on who controls the character.
    EXPECT_FALSE(Game()->SwapItemEquipment(0, 20, ppCursor, &nRef, 3, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_NOT_CONTROLLED);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

}  // namespace

namespace {

class VntGameStowTest : public ItemsTest {};

// StowItemInBackpack prefers the highest slot: with 20 and 25 free the item lands in 25, unlike
// the cursor's automatic stacking, which takes the first empty one. With no free slot the last
// unneeded item gives way, 30 before 19. FALSE means the item did not get into the backpack.
TEST_F(VntGameStowTest, ANeededItemTakesTheLastEmptySlotOrTheLastUnneededItemsPlace) {
    const struct {
        const char* szWhat;
        std::vector<SHORT> aEmpty;     // backpack slots left empty
        std::vector<SHORT> aUnneeded;  // slots holding an item that may go
        SHORT nLandsIn;                // -1: the item goes
        const char* szItem;
    } aCases[] = {
        {"free slots 20 and 25", {20, 25}, {}, 25, "TNEEDED"},
        {"full, unneeded items in 19 and 30", {}, {19, 30}, 30, "TNEEDED"},
        {"full of needed items", {}, {}, -1, "TNEEDED"},
        {"an unneeded item goes even with room", {20}, {}, -1, "TSWORD"},
    };
    for (const auto& c : aCases) {
        CFakeCreature* p = Member();
        CItem** aItems = p->m_equipment.m_items;
        for (SHORT n = E::SLOT_BACKPACK; n < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; n++) {
            const BOOL bEmpty = std::find(c.aEmpty.begin(), c.aEmpty.end(), n) != c.aEmpty.end();
            const BOOL bUnneeded = std::find(c.aUnneeded.begin(), c.aUnneeded.end(), n) != c.aUnneeded.end();
            // TNEEDED is the filler, so a row that lists no unneeded slots has nothing that may be
            // pushed out.
            aItems[n] = bEmpty ? nullptr : Item(bUnneeded ? "TSWORD" : "TNEEDED");
        }
        CItem* pItem = Item(c.szItem);
        EXPECT_EQ(Game()->StowItemInBackpack(pItem, p->GetId()), c.nLandsIn != -1) << c.szWhat;
        for (SHORT n = E::SLOT_BACKPACK; n < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; n++) {
            // Compares addresses and does not look into pItem, which may already have been given
            // up for disposal. With nLandsIn at -1 no slot number matches, so the item must not be
            // in any of them.
            EXPECT_EQ(aItems[n] == pItem, n == c.nLandsIn) << c.szWhat << ": slot " << n;
        }
        // Comes after the comparison so that pItem's address is not freed while the slots are
        // still being checked against it.
        Game()->DeleteDisposableItems();
    }
}

TEST_F(VntGameStowTest, ANeededItemForACreatureThatCannotBeHadWaitsOnTheGroundByTheParty) {
    CFakeCreature* pMember = Member({5 * 16 + 1, 4 * 12 + 1});
    CItem* pItem = Item("TNEEDED");
    // FALSE does not mean that the item is lost: it says no backpack took it, and the item is on
    // its way to the ground.
    EXPECT_FALSE(Game()->StowItemInBackpack(pItem, NONE));
    // The item reaches the pile by message, so counting before this would be too early.
    RunMessages();
    // Asking for the pile at the member's feet gives the place where the item was dropped, since
    // piles are shared within a search cell.
    const LONG nPile = Game()->GetGroundPile(pMember->GetId());
    ASSERT_NE(nPile, NONE);
    ASSERT_EQ(Game()->GetNumContainerItems(nPile), 1);
    CItem* pOnGround = nullptr;
    Game()->GetContainerItemInfo(nPile, 0, &pOnGround, nullptr, nullptr, nullptr, nullptr);
    // Compared by name, which holds whether or not the pile received the same object that was
    // passed in.
    EXPECT_TRUE(pOnGround != nullptr && NameOf(pOnGround) == "TNEEDED");
}

}  // namespace
