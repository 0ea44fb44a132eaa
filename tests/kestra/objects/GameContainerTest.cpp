// Containers: slots that hold still until compressed, finding and counting,
// piles emptied by time, traps, effects, picking, and the pile's pictures
// read by the drawing thread while the update thread changes the slots.
#include <atomic>
#include <thread>

#include "QueuedMessages.h"
#include "areas/AreasTestSupport.h"
#include "creatures/Item.h"
#include "creatures/ItemTestSupport.h"
#include "effects/GameEffect.h"
#include "game/VntGame.h"
#include "messages/MessageDoor.h"
#include "messages/MessageHandler.h"
#include "objects/GameContainer.h"
#include "screens/VntScreenWorld.h"

namespace {

// Builds containers from area file records in a small area and reads them back as lists of names.
// The messages they post are counted while still queued, run on demand, or dropped so that the
// next count starts from nothing.
class GameContainerTest : public AreaTest {
protected:
    void SetUp() override {
        AreaTest::SetUp();
        // The search map has to exist before LoadArea asks for the area's files.
        AddBitmap("CHESTSR", SearchRows(Room(20, 20)));
        m_pArea = LoadArea("CHEST");
        ASSERT_NE(m_pArea, nullptr);
        // The drawing binds the pictures; here they only need to be found.
        AddMapFile("GSACK01.BAM", "BAM V1  ");
    }
    // A file in the folder the resource manager lists.
    void AddMapFile(const std::string& sName, const std::string& sBytes) {
        // The resource manager finds files by its list of the folder, so a file written during a
        // test stays unknown until the folder is listed again.
        WriteFile("maps/" + sName, sBytes);
        Relist("maps");
    }
    void TearDown() override {
        // Messages left in the queue are dropped first, while the world they refer to still
        // exists.
        DropMessages();
        AreaTest::TearDown();
    }
    // Fills a file record and its item records and lets the constructor read them as it would from
    // an area. The container enters itself in the registry; tests end it with RemoveFromArea.
    CGameContainer* Make(WORD nKind, const std::vector<const char*>& aItems, DWORD dwFlags = 0) {
        CAreaFileContainer r;
        // Fields that are not set below stay zero: lock and trap difficulties, the trap and the
        // key. The zeros also close the three-letter name.
        memset(static_cast<void*>(&r), 0, sizeof(r));
        memcpy(r.m_name, "Box", 3);
        r.m_containerType = nKind;
        r.m_posX = 100;
        r.m_posY = 100;
        const WORD aBox[4] = {90, 90, 110, 110};
        // A pile gets no box of its own; the other kinds cover 20 points each way around their
        // position.
        if (nKind != CGameContainer::KIND_PILE) memcpy(r.m_bounds, aBox, sizeof(aBox));
        r.m_dwFlags = dwFlags;
        std::vector<CItemRecord> aRecords(aItems.size());
        for (size_t i = 0; i < aItems.size(); i++) {
            memset(&aRecords[i], 0, sizeof(CItemRecord));
            memcpy(aRecords[i].m_resRef, aItems[i], strlen(aItems[i]));
        }
        r.m_itemCount = static_cast<DWORD>(aItems.size());
        CGameContainer* p =
            new CGameContainer(m_pArea, r, nullptr, 0, aRecords.data(), static_cast<WORD>(aRecords.size()));
        EXPECT_NE(p->m_id, CGameObjectArray::INVALID_INDEX);
        return p;
    }
    // An empty slot becomes an empty string, so the result shows holes and positions and not just
    // the items that are left.
    static std::vector<std::string> Slots(CGameContainer* p) {
        std::vector<std::string> a;
        for (SHORT i = 0; i < static_cast<SHORT>(p->m_lstItems.GetCount()); i++) {
            CItem* pItem = p->GetItem(i);
            a.push_back(pItem != nullptr ? std::string(pItem->GetResRef().GetResRefString()) : "");
        }
        return a;
    }
    size_t Posted(BYTE nSubType) {
        return QueuedMessages(m_pApp, nSubType).size();
    }
    // Runs what waits to run here, as the next update would.
    void RunMessages() { RunAllQueuedMessages(m_pApp); }
    void DropMessages() { DropQueuedMessages(m_pApp); }
    // The caller hands the new effect to AddEffect, which takes it over.
    static CGameEffect* Effect(DWORD nOpcode) {
        CGameEffect* p = new CGameEffect();
        p->m_effectId = nOpcode;
        return p;
    }

    CGameArea* m_pArea = nullptr;
};

TEST_F(GameContainerTest, SlotsHoldStillUntilCompressedAndAreFoundAndCounted) {
    CGameContainer* p = Make(2, {"A", "B", "C"});
    // A slot number outside the list, on either side, gives null.
    EXPECT_EQ(p->GetItem(5), nullptr);
    EXPECT_EQ(p->GetItem(-1), nullptr);
    delete p->GetItem(1);
    // SetItem exchanges the pointer without ending the old item. The caller deletes it and must
    // empty the slot, or the slot would keep a pointer to a dead item.
    p->SetItem(1, nullptr);
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"A", "", "C"}));
    EXPECT_EQ(p->FindItemIndex(CResRef("C")), 2);
    EXPECT_EQ(p->FindItemIndex(CResRef("B")), -1);
    // Appending adds a slot at the end and leaves the hole at 1 as it is, so slot numbers held
    // elsewhere stay valid until CompressContents closes the gaps.
    p->SetItem(CGameContainer::SLOT_APPEND, new CItem(CResRef("D")));
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"A", "", "C", "D"}));
    p->CompressContents();
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"A", "C", "D"}));
    p->RemoveFromArea();
}

// DropItems hands over everything except the item named, closes the gaps and leaves the rest to
// messages. The pile therefore appears once those have run, at the container's own position.
TEST_F(GameContainerTest, DroppedItemsGoToAPileUnderTheContainer) {
    CGameContainer* p = Make(2, {"A", "B", "C"});
    // The container panel may still show an item in the frame it leaves.
    const CItem* pShown = p->GetItem(0);
    EXPECT_EQ(p->DropItems("b"), CGameAIBase::ACTION_DONE);
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"B"})) << "the name kept is compared without case";
    EXPECT_EQ(std::string(pShown->GetResRef().GetResRefString()), "A") << "ended once the frame is drawn";
    // After this the dropped item behind pShown is deleted and the pointer may not be used again.
    Game()->DeleteDisposableItems();
    EXPECT_EQ(p->DropItems(""), CGameAIBase::ACTION_DONE);
    EXPECT_TRUE(Slots(p).empty());
    RunMessages();
    const LONG nPile = m_pArea->FindGroundPile(p->m_pos);
    ASSERT_NE(nPile, CGameObjectArray::INVALID_INDEX);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Objects().GetShare(nPile, CGameObjectArray::THREAD_ASYNCH, &pObject), CGameObjectArray::SUCCESS);
    CGameContainer* pPile = static_cast<CGameContainer*>(pObject);
    // Both drops end in the same pile: A and C from the first, then B from the second.
    EXPECT_EQ(Slots(pPile), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(pPile->GetPileIcons().size(), 3u);
    // The share is given back before the pile is removed.
    Objects().ReleaseShare(nPile, CGameObjectArray::THREAD_ASYNCH);
    pPile->RemoveFromArea();
    p->RemoveFromArea();
}

TEST_F(GameContainerTest, MoreThanADayEmptiesPilesOfWhatDoesNotLast) {
    CGameContainer* pChest = Make(2, {"A", "B"});
    // An item whose resource says it stays.
    std::string sKeep = ItemFile(1, 1);
    const DWORD nStays = 0x1;
    // The item file carries its flags in four bytes at 0x18; bit 0 is the one that lets the item
    // survive the decay.
    memcpy(&sKeep[0x18], &nStays, 4);
    WriteFile("maps/KEEP.ITM", sKeep);
    Relist("maps");
    CGameContainer* pPile = Make(CGameContainer::KIND_PILE, {"A", "KEEP", "B"});
    EXPECT_TRUE(pPile->CompressTime(CGameContainer::DECAY_AFTER_TICKS));
    // The limit itself does not count, one tick more does.
    EXPECT_EQ(Slots(pPile).size(), 3u) << "exactly a day changes nothing";
    EXPECT_TRUE(pPile->CompressTime(CGameContainer::DECAY_AFTER_TICKS + 1));
    // The slots are closed up as well: KEEP stood in slot 1 and is now the only slot.
    EXPECT_EQ(Slots(pPile), (std::vector<std::string>{"KEEP"}));
    EXPECT_EQ(pPile->GetPileIcons().size(), 1u);
    EXPECT_TRUE(pChest->CompressTime(CGameContainer::DECAY_AFTER_TICKS + 1));
    EXPECT_EQ(Slots(pChest).size(), 2u) << "only piles decay";

    // A pile left empty leaves the area at its next update.
    CGameContainer* pEmptied = Make(CGameContainer::KIND_PILE, {"A"});
    const LONG nId = pEmptied->m_id;
    // FALSE reports that nothing is left in the pile. The object still exists at this point and is
    // removed by AIUpdate, so its id is taken beforehand.
    EXPECT_FALSE(pEmptied->CompressTime(200000));
    pEmptied->AIUpdate();
    CGameObject* pGone = nullptr;
    EXPECT_NE(Objects().GetShare(nId, CGameObjectArray::THREAD_ASYNCH, &pGone), CGameObjectArray::SUCCESS);
    pPile->RemoveFromArea();
    pChest->RemoveFromArea();
}

TEST_F(GameContainerTest, APileShowsTheGroundPicturesOfItsFirstItemsThatHaveOne) {
    // Writes an item file whose ground picture, a name stored at 0x44, is the given one.
    auto item = [this](const std::string& sName, const char* szIcon) {
        std::string s = ItemFile(1, 1);
        memcpy(&s[0x44], szIcon, strlen(szIcon));
        AddMapFile(sName + ".ITM", s);
    };
    item("GEM", "GGEM01");
    item("LOST", "GLOST01");
    item("PLAIN", "");
    // Only GGEM01 and the sack from SetUp exist as pictures. GLOST01 is named by an item but has
    // no file, which the second case needs.
    AddMapFile("GGEM01.BAM", "BAM V1  ");
    const struct {
        std::vector<const char*> aItems;
        std::vector<std::string> aIcons;
        const char* szWhy;
    } aCases[] = {
        {{"GEM", "PLAIN"}, {"GGEM01", "GSACK01"}, "an item without a picture of its own shows the sack"},
        {{"LOST", "GEM"}, {"GGEM01"}, "a picture that cannot be found leaves its place to the next item"},
        {{"NOFILE"}, {"GSACK01"}, "an item whose resource cannot be read shows the sack"},
        {{"GEM", "GEM", "PLAIN", "GEM"}, {"GGEM01", "GGEM01", "GSACK01"}, "three pictures at most"},
    };
    // GetPileIcons walks the items in slot order and stops at three. In the last case GEM, GEM and
    // PLAIN fill the three places, so the fourth item is not shown. The order of the names is
    // compared too.
    for (const auto& c : aCases) {
        CGameContainer* pPile = Make(CGameContainer::KIND_PILE, c.aItems);
        std::vector<std::string> aIcons;
        for (const CResRef& r : pPile->GetPileIcons()) aIcons.push_back(std::string(r.GetResRefString()));
        EXPECT_EQ(aIcons, c.aIcons) << c.szWhy;
        pPile->RemoveFromArea();
    }
}

TEST_F(GameContainerTest, TheDumpNamesTheKindAndListsTheContents) {
    CGameContainer* p = Make(2, {"A", "B"}, CGameContainer::FLAG_LOCKED);
    // Items without a resource need no lore: made from a record, they come
    // out identified.
    p->GetItem(0)->m_flags = 0;
    p->GetItem(1)->m_flags = CItem::FLAG_IDENTIFIED;
    p->GetItem(1)->m_useCount1 = 3;
    // The dump goes to the text lines of the world screen. They are cleared first so that the
    // comparison sees the dump's lines alone.
    std::deque<CString>& l = static_cast<CScreenWorld*>(m_pApp->GetScreenWorld())->m_lTextLines;
    l.clear();
    p->DebugDump("asked", FALSE);
    EXPECT_TRUE(l.empty()) << "not shown unless asked";
    p->DebugDump("asked", TRUE);
    const std::vector<CString> aExpected = {"DEBUG DUMP: CGameContainer",
                                            "asked",
                                            "Current Area: CHEST",
                                            "Current Position: x=100 y=100",
                                            "Container Type: CHEST",
                                            "Locked: TRUE\n",
                                            "Lock Difficulty: 0%\n",
                                            "Key Type: ",
                                            "Trapped: FALSE",
                                            "Trap Detected: FALSE",
                                            "Reset Trap: FALSE",
                                            "Trap Detection Difficulty: 0%",
                                            "Trap Removal Difficulty: 0%",
                                            "Trap Script: ",
                                            "Trap Launching Point: x=0 y=0",
                                            "Contents:",
                                            "    A, 0, 0, 0\n",
                                            "    B, 3, 0, 0, IDENTIFIED\n"};
    EXPECT_EQ(std::vector<CString>(l.begin(), l.end()), aExpected);
    // A kind the file made up is shown by its number.
    p->m_containerType = 77;
    l.clear();
    p->DebugDump("", TRUE);
    ASSERT_GT(l.size(), 4u);
    EXPECT_EQ(l[4], CString("Container Type: 77"));
    p->RemoveFromArea();
}

// GetOutlineColors is asked with three answers already worked out: whether the cursor is on the
// container, whether the ground is explored and whether the Menu key is down. The rest comes from
// the container's flags and highlight time and from the game's targeting mode.
TEST_F(GameContainerTest, TheOutlineFollowsHoverTargetMenuKeyAndHighlight) {
    CFakeCreature* pMember = new CFakeCreature(Objects());
    // The member's view explores the chest's tile, which the update asks for.
    pMember->Enter(m_pArea, Centre(2, 2), TRUE);
    Game()->AddCharacterToParty(pMember->m_id, -1);
    Game()->GetGroup()->Add(pMember->m_id);
    CGameContainer* pChest = Make(2, {"A"});
    CGameContainer* pPile = Make(CGameContainer::KIND_PILE, {"A"});
    const DWORD H = CGameContainer::COLOR_HOVER;
    const DWORD T = CGameContainer::COLOR_TARGET;
    const DWORD R = CGameContainer::COLOR_HIGHLIGHT;
    const struct {
        CGameContainer* p;
        SHORT nMode;
        BYTE nKind;
        DWORD dwFlags;
        SHORT nHighlight;
        BOOL bPicked;
        BOOL bExplored;
        std::vector<DWORD> aColors;
        const char* szWhy;
    } aCases[] = {
        {pChest, 0, 0, 0, 0, TRUE, TRUE, {H}, "hovered"},
        {pChest, 0, 0, 0, 5, TRUE, TRUE, {H, R}, "hovered and highlighted: both, the highlight last"},
        {pChest, 0, 0, 0, 5, FALSE, TRUE, {R}, "only highlighted"},
        {pChest, 0, 0, 0, 0, TRUE, FALSE, {}, "unexplored ground hides the hover"},
        {pChest, 2, 12, 0, 0, TRUE, TRUE, {}, "a force-open on an unlocked chest"},
        {pChest, 2, 12, CGameContainer::FLAG_LOCKED, 0, TRUE, TRUE, {T}, "a force-open on a locked chest"},
        {pChest, 2, 36, CGameContainer::FLAG_LOCKED, 0, TRUE, TRUE, {T}, "a locked chest can be bashed"},
        {pChest, 2, 20, CGameContainer::FLAG_LOCKED, 0, TRUE, TRUE, {}, "using an item targets nothing"},
        {pPile, 0, 0, 0, 0, TRUE, TRUE, {}, "a pile shows no hover outline"},
        {pPile, 0, 0, 0, 5, FALSE, TRUE, {R}, "but is highlighted"},
    };
    // The containers are shared between the rows, so each row sets the flags and the highlight
    // time as well as the targeting; nothing is carried over from the row before.
    for (const auto& c : aCases) {
        Game()->m_nTargetingMode = c.nMode;
        Game()->m_nTargetingCursor = c.nKind;
        c.p->m_dwFlags = c.dwFlags;
        c.p->m_highlightTime = c.nHighlight;
        EXPECT_EQ(c.p->GetOutlineColors(c.bPicked, c.bExplored, FALSE), c.aColors) << c.szWhy;
    }
    // The Menu key shows a container only where the party sees it, as the
    // last update found.
    Game()->m_nTargetingMode = 0;
    pChest->m_dwFlags = 0;
    pChest->m_highlightTime = 0;
    EXPECT_TRUE(pChest->GetOutlineColors(FALSE, TRUE, TRUE).empty()) << "not yet looked at";
    pMember->m_typeAI = CAIObjectType(2);
    m_pArea->UpdateSortedLists();
    // GetOutlineColors does not look for the party itself; it uses what AIUpdate last found. The
    // same call that gave nothing above now gives the target colour.
    pChest->AIUpdate();
    EXPECT_EQ(pChest->GetOutlineColors(FALSE, TRUE, TRUE), std::vector<DWORD>{T});
    // The member is taken out of the group and the party before it leaves, so neither keeps the id
    // of an object that is gone.
    Game()->GetGroup()->RemoveAll();
    Game()->m_nCharacters = 0;
    pMember->Leave();
    pPile->RemoveFromArea();
    pChest->RemoveFromArea();
}

// The chest's box runs from 90 to 110, so x 95 is inside and x 120 is not.
TEST_F(GameContainerTest, AnEmptiedPileIsNotPickedAndAContainerWithoutOutlineIsPickedInItsBox) {
    CFakeCreature* pMember = new CFakeCreature(Objects());
    pMember->Enter(m_pArea, Centre(2, 2), FALSE);
    Game()->AddCharacterToParty(pMember->m_id, -1);
    Game()->GetGroup()->Add(pMember->m_id);
    CGameContainer* pChest = Make(2, {});
    EXPECT_TRUE(pChest->IsOver({95, 95}));
    EXPECT_FALSE(pChest->IsOver({120, 95}));
    CGameContainer* pPile = Make(CGameContainer::KIND_PILE, {"A"});
    EXPECT_TRUE(pPile->IsOver(pPile->m_pos));
    delete pPile->GetItem(0);
    // The slot remains, merely empty. A pile counts as empty when no slot holds an item, not when
    // it has no slots.
    pPile->SetItem(0, nullptr);
    EXPECT_FALSE(pPile->IsOver(pPile->m_pos));
    Game()->GetGroup()->RemoveAll();
    Game()->m_nCharacters = 0;
    pMember->Leave();
    pPile->RemoveFromArea();
    pChest->RemoveFromArea();
}

// Messages of type 14 tell the other machines of a change in the container, so their count shows
// which calls changed something.
TEST_F(GameContainerTest, TrapsAndEffectsChangeTheContainerAndSayItOnce) {
    for (BOOL bReset : {FALSE, TRUE}) {
        CGameContainer* p = Make(2, {}, bReset ? CGameContainer::FLAG_RESET_TRAP : 0);
        p->m_trapped = 1;
        p->TriggerTrap(CAIObjectType());
        // Without the reset flag the trap is spent and the change is told once. With the flag it
        // stays armed, nothing has changed and nothing is sent.
        EXPECT_EQ(p->m_trapped, bReset ? 1 : 0);
        EXPECT_EQ(Posted(14), bReset ? 0u : 1u);
        DropMessages();
        p->RemoveFromArea();
    }
    CGameContainer* p = Make(2, {}, CGameContainer::FLAG_LOCKED);
    // An unlock effect opens locks up to difficulty 99; 100 resists it. The failed try leaves the
    // flag alone and posts no message.
    p->m_lockDifficulty = 100;
    p->AddEffect(Effect(CGameContainer::EFFECT_UNLOCK), 0, FALSE, 0);
    EXPECT_TRUE(p->m_dwFlags & CGameContainer::FLAG_LOCKED);
    EXPECT_EQ(Posted(14), 0u);
    p->m_lockDifficulty = 99;
    p->AddEffect(Effect(CGameContainer::EFFECT_UNLOCK), 0, FALSE, 0);
    EXPECT_FALSE(p->m_dwFlags & CGameContainer::FLAG_LOCKED);
    EXPECT_EQ(Posted(14), 1u);
    // Forgets the message about the lock, so the counts below belong to the detection.
    DropMessages();
    // Detection needs the reset flag; a found trap is only highlighted.
    p->m_trapped = 1;
    p->AddEffect(Effect(CGameContainer::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(p->m_trapDetected, 0);
    p->m_dwFlags |= CGameContainer::FLAG_RESET_TRAP;
    p->AddEffect(Effect(CGameContainer::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(p->m_trapDetected, 1);
    EXPECT_EQ(p->m_highlightTime, CGameContainer::HIGHLIGHT_DETECTED);
    EXPECT_EQ(Posted(14), 1u);
    // Found again: the trap is only highlighted, and nothing is told again.
    p->AddEffect(Effect(CGameContainer::EFFECT_DETECT_TRAPS), 0, FALSE, 0);
    EXPECT_EQ(Posted(14), 1u);
    p->RemoveFromArea();
}

// The drawing thread copies the pile's pictures while the update thread
// fills and empties its slots; the copy always sees whole states.
TEST_F(GameContainerTest, ThePileIsReadWholeWhileItsSlotsChange) {
    CGameContainer* pPile = Make(CGameContainer::KIND_PILE, {"A"});
    std::atomic<BOOL> bStop(FALSE);
    std::atomic<int> nBad(0);
    std::thread cReader([&] {
        while (!bStop.load()) {
            const size_t n = pPile->GetPileIcons().size();
            // The reader cannot use assertions to stop the test, so it counts results that are too
            // long and leaves the verdict to the main thread after the join.
            if (n > static_cast<size_t>(CGameContainer::MAX_PILE_CELLS)) nBad++;
        }
    });
    for (int i = 0; i < 2000; i++) {
        pPile->SetItem(CGameContainer::SLOT_APPEND, new CItem(CResRef("B")));
        // A stays in slot 0 and each round ends compressed, so the appended item is in slot 1
        // every time.
        CItem* pLast = pPile->GetItem(1);
        pPile->SetItem(1, nullptr);
        // The item is ended after its slot was emptied. In the other order the reading thread
        // could still reach it through the slot.
        delete pLast;
        pPile->CompressContents();
    }
    // The reader loops until it sees this flag, so it must be set before the join, and the pile
    // may be removed only after the join because the reader uses it.
    bStop = TRUE;
    cReader.join();
    EXPECT_EQ(nBad.load(), 0);
    pPile->RemoveFromArea();
}

TEST_F(GameContainerTest, AClickOpensTheContainerOrEndsAPendingLockPick) {
    CFakeCreature* pMember = new CFakeCreature(Objects());
    pMember->Enter(m_pArea, Centre(2, 2), FALSE);
    Game()->AddCharacterToParty(pMember->m_id, -1);
    CGameContainer* p = Make(2, {"A"});
    CVntGame* pGame = Game();
    // Nobody selected: nothing is ordered.
    pGame->m_nTargetingMode = 0;
    // The orders of the group are read directly. Clearing them between the clicks makes each check
    // see the orders of one click.
    std::deque<CGameGroupOrder>& lOrders = pGame->GetGroup()->m_lOrders;
    lOrders.clear();
    p->OnActionButton(p->m_pos);
    EXPECT_TRUE(lOrders.empty());
    pGame->GetGroup()->Add(pMember->m_id);
    p->OnActionButton(p->m_pos);
    // With a member selected the click gives two orders, the one to open the container at the
    // front of the list and the one to walk at the back.
    ASSERT_EQ(lOrders.size(), 2u);
    EXPECT_EQ(lOrders.front().m_cAction.m_nId, CGameContainer::ACTION_OPEN_CONTAINER);
    EXPECT_EQ(lOrders.back().m_cAction.m_nId, CGameContainer::ACTION_MOVE_TO_POINT);
    // A force-open on an unlocked container passes the click on and stays
    // pending; on a locked one it is ordered and ends.
    lOrders.clear();
    pGame->m_nTargetingMode = 2;
    pGame->m_nTargetingCursor = 12;
    // The container is still unlocked, so the targeting mode stays at 2 and the player can go on
    // to choose another target.
    p->OnActionButton(p->m_pos);
    EXPECT_EQ(pGame->m_nTargetingMode, 2);
    p->m_dwFlags |= CGameContainer::FLAG_LOCKED;
    p->OnActionButton(p->m_pos);
    EXPECT_EQ(pGame->m_nTargetingMode, 0);
    ASSERT_FALSE(lOrders.empty());
    EXPECT_EQ(lOrders.back().m_cAction.m_nId, CGameContainer::ACTION_BASH);
    // An item used on the container ends the pending action at once.
    lOrders.clear();
    pGame->m_nTargetingMode = 2;
    pGame->m_nTargetingCursor = CGameContainer::KIND_USE_ITEM;
    p->OnActionButton(p->m_pos);
    EXPECT_TRUE(lOrders.empty());
    EXPECT_EQ(pGame->m_nTargetingMode, 0);
    pGame->GetGroup()->RemoveAll();
    pGame->m_nCharacters = 0;
    pMember->Leave();
    p->RemoveFromArea();
}

TEST_F(GameContainerTest, SlotMessagesRefuseBodiesThatDoNotRead) {
    CGameContainer* p = Make(2, {"A", "B"});
    // A body as a peer would send it, whole, cut and lengthened.
    CMessageContainerContents cSent(p);
    // Room for a body of the largest size behind the three header bytes. Marshal writes the body
    // alone, hence the start at offset 3.
    BYTE aBuffer[CMessage::STATICBUFFERSIZE + 3] = {0xFF, 'C', 13};
    BYTE* pBody = aBuffer + 3;
    DWORD nSize = 0;
    // A message names its container by player and remote id. This entry leads from them back to
    // the local object, without which the received copy could not find it.
    Game()->m_cRemoteObjectArray.AddLocal(p->m_remotePlayerID, p->m_remoteObjectID, p->m_id);
    cSent.Marshal(&pBody, &nSize);
    ASSERT_GT(nSize, 0u);
    CMessageContainerContents cGood;
    ASSERT_TRUE(cGood.Unmarshal(aBuffer, nSize + 3));
    EXPECT_EQ(cGood.m_aItems.size(), 2u);
    // The header alone, the header with 8 bytes of body, one byte too few and one byte too many:
    // the size must match exactly. A refused message keeps no items that were read before the
    // error showed.
    for (DWORD n : {DWORD(3), DWORD(11), nSize + 2, nSize + 4}) {
        CMessageContainerContents cBad;
        EXPECT_FALSE(cBad.Unmarshal(aBuffer, n)) << n;
        EXPECT_TRUE(cBad.m_aItems.empty());
    }
    // A count of slots the body cannot hold.
    aBuffer[3 + 8] = 0xFF;
    aBuffer[3 + 9] = 0xFF;
    CMessageContainerContents cHuge;
    EXPECT_FALSE(cHuge.Unmarshal(aBuffer, nSize + 3));

    // Received slots replace the container's.
    cGood.m_aPresent = {0, 1, 1};
    // The added record is filled with zeros, so copying one letter gives a closed name.
    cGood.m_aItems.resize(3);
    memcpy(cGood.m_aItems[2].m_resRef, "C", 1);
    cGood.Run();
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"", "B", "C"}));
    p->RemoveFromArea();
}

// The controller's container holds fewer slots than this copy: the slots
// past the ones received are emptied.
TEST_F(GameContainerTest, FewerSlotsReceivedEmptyTheSlotsPastThem) {
    CGameContainer* p = Make(2, {"A", "B", "C", "D", "E"});
    Game()->m_cRemoteObjectArray.AddLocal(p->m_remotePlayerID, p->m_remoteObjectID, p->m_id);
    CMessageContainerContents cSent(p);
    BYTE aBuffer[CMessage::STATICBUFFERSIZE + 3] = {0xFF, 'C', 13};
    BYTE* pBody = aBuffer + 3;
    DWORD nSize = 0;
    cSent.Marshal(&pBody, &nSize);
    CMessageContainerContents cReceived;
    ASSERT_TRUE(cReceived.Unmarshal(aBuffer, nSize + 3));
    // Cuts the five slots received down to three, with their marks left as sent.
    cReceived.m_aPresent.resize(3);
    cReceived.m_aItems.resize(3);
    memcpy(cReceived.m_aItems[0].m_resRef, "X", 2);
    cReceived.Run();
    // The container keeps its five slots: the first three take the received items and the last two
    // become empty instead of being removed, so slot numbers do not shift.
    EXPECT_EQ(Slots(p), (std::vector<std::string>{"X", "B", "C", "", ""}));
    p->RemoveFromArea();
}

}  // namespace
