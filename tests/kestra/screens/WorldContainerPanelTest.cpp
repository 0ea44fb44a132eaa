// The world screen's container panel on the sample layouts: what it shows
// for each kind, its rows, and a click that takes an item into the backpack,
// gold into the purse, or back into its slot when the backpack is full, and
// that puts a backpack item into the container.
#include <filesystem>
#include <functional>

#include "QueuedMessages.h"
#include "screens/WorldScreenFixture.h"
#include "KestraTalvik.h"
#include "ResolutionLayout.h"
#include "WinSound.h"
#include "creatures/GameSprite.h"
#include "creatures/GameSpriteEquipment.h"
#include "creatures/Item.h"
#include "game/VntGame.h"
#include "messages/Message.h"
#include "messages/MessageDoor.h"
#include "objects/GameContainer.h"
#include "script/AIAction.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenWorld.h"
#include "screens/controls/WorldContainerControls.h"
#include "screens/controls/WorldControls.h"
#include "ui/UIControlScrollBar.h"
#include "ui/UIPanel.h"

namespace {

typedef CGameSpriteEquipment E;

class WorldContainerPanelTest : public WorldScreenFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldScreenFixture::SetUp());
        m_pOpener = new CGameSprite();
        ASSERT_EQ(Game()->m_cObjectArray.Add(&m_pOpener->m_id, m_pOpener), CGameObjectArray::SUCCESS);
        ASSERT_TRUE(Game()->AddCharacterToParty(m_pOpener->m_id, -1));
    }
    void TearDown() override {
        DropQueuedMessages(m_pApp);
        Game()->DeleteDisposableItems();
        WorldScreenFixture::TearDown();
    }
    CUIControlButtonWorldContainerIcon* Picture() {
        return dynamic_cast<CUIControlButtonWorldContainerIcon*>(Panel(8)->GetControl(50));
    }
    // A registered container of a kind holding items of the sample data,
    // opened by the party member.
    CGameContainer* Open(WORD nKind, const std::vector<CItem*>& aItems) {
        CGameContainer* p = new CGameContainer();
        EXPECT_EQ(Game()->m_cObjectArray.Add(&p->m_id, p), CGameObjectArray::SUCCESS);
        p->m_containerType = nKind;
        for (CItem* pItem : aItems) p->SetItem(CGameContainer::SLOT_APPEND, pItem);
        Game()->m_idContainer = p->m_id;
        Game()->m_idContainerOpener = m_pOpener->m_id;
        World()->OpenContainerPanel();
        return p;
    }
    static CItem* Item(const char* szName, WORD nCount = 1) {
        CItem* p = new CItem(CResRef(szName));
        p->m_useCount1 = nCount;
        p->m_flags = CItem::FLAG_IDENTIFIED;
        return p;
    }
    static std::string NameOf(const CItem* p) {
        return p != nullptr ? std::string(p->GetResRef().GetResRefString()) : std::string();
    }
    void RunMessages() { RunAllQueuedMessages(m_pApp); }

    CGameSprite* m_pOpener = nullptr;
};

TEST_F(WorldContainerPanelTest, EachKindHasItsPictureAndSounds) {
    struct SCase {
        WORD nKind;
        const char* szPicture;
        const char* szOpen;
        const char* szClose;
    };
    const SCase aCases[] = {{8, "", "AMB_D18", ""},
                            {0, "CONTBODY", "", ""},
                            {13, "CONTBODY", "", ""},
                            {2, "CONTCHST", "AMB_D05A", "AMB_D05B"},
                            {4, "CONTGRND", "AMB_D18", ""},
                            {12, "CONTCRAT", "AMB_D05A", "AMB_D05B"}};
    for (const SCase& c : aCases) {
        const CScreenWorld::SContainerLook cLook = CScreenWorld::GetContainerLook(c.nKind);
        EXPECT_STREQ(cLook.szPicture, c.szPicture) << c.nKind;
        EXPECT_STREQ(cLook.szOpen, c.szOpen) << c.nKind;
        EXPECT_STREQ(cLook.szClose, c.szClose) << c.nKind;
    }
}

// The picture control holds the kind's picture from each opening on; a kind
// without one leaves no picture of the container opened before.
TEST_F(WorldContainerPanelTest, EachOpeningGivesThePictureControlItsKindsPicture) {
    ASSERT_NE(Picture(), nullptr);
    EXPECT_TRUE(Picture()->m_cIcon.IsEmpty()) << "none before a container opens";
    struct SCase {
        WORD nKind;
        const char* szPicture;
    };
    for (const SCase& c : {SCase{2, "CONTCHST"}, SCase{8, ""}, SCase{0, "CONTBODY"}, SCase{4, "CONTGRND"}}) {
        SCOPED_TRACE(c.nKind);
        Open(c.nKind, {Item("QSWORD")});
        EXPECT_TRUE(Picture()->m_cIcon.IsEqualText(c.szPicture));
        World()->CloseContainerPanel();
    }
}

TEST_F(WorldContainerPanelTest, ThePanelTakesTheMessageWindowsPlaceAndGivesItBack) {
    std::vector<CItem*> aItems;
    for (int i = 0; i < 7; i++) aItems.push_back(Item("QSWORD"));
    CGameContainer* pChest = Open(2, aItems);
    EXPECT_TRUE(Panel(8)->m_bActive);
    EXPECT_FALSE(Panel(4)->m_bActive);
    EXPECT_EQ(World()->GetBottomPanelId(), 8);
    ASSERT_NE(Picture(), nullptr);
    EXPECT_TRUE(Picture()->m_cIcon.IsEqualText("CONTCHST"));
    EXPECT_TRUE(World()->m_cLastContainerSound.IsEqualText("AMB_D05A"));
    EXPECT_EQ(World()->GetContainerRowCount(pChest->m_id), 3) << "7 items make 3 rows";
    World()->ScrollContainerList(TRUE, 5);
    EXPECT_EQ(World()->m_nContainerTopRow, 3) << "the top row goes no further than the rows";
    World()->ScrollContainerList(FALSE, 9);
    EXPECT_EQ(World()->m_nPersonalTopRow, 6);
    World()->CloseContainerPanel();
    EXPECT_FALSE(Panel(8)->m_bActive);
    EXPECT_TRUE(Panel(4)->m_bActive);
    EXPECT_TRUE(World()->m_cLastContainerSound.IsEqualText("AMB_D05B"));
    EXPECT_EQ(Game()->m_idContainer, -1);
    EXPECT_EQ(World()->GetBottomPanelId(), -1);
}

TEST_F(WorldContainerPanelTest, AClickTakesGoldIntoThePurseAndAnItemIntoTheBackpackOnce) {
    const DWORD nGold = Game()->m_nPartyGold;
    CGameContainer* pChest = Open(2, {Item("MISC07", 25), Item("QARROW", 10), Item("QSWORD")});
    World()->OnContainerSlotClick(0);
    RunMessages();
    EXPECT_EQ(Game()->m_nPartyGold, nGold + 25);
    EXPECT_EQ(pChest->GetItem(0), nullptr);
    for (SHORT s = E::SLOT_BACKPACK; s < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; s++) {
        EXPECT_EQ(m_pOpener->m_equipment.m_items[s], nullptr) << "gold leaves no item";
    }
    World()->OnContainerSlotClick(1);
    RunMessages();
    ASSERT_TRUE(NameOf(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK]) == "QARROW");
    EXPECT_EQ(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK]->m_useCount1, 10);
    EXPECT_EQ(pChest->GetItem(1), nullptr) << "the item is in the backpack only";
    EXPECT_EQ(pChest->CountItem("QARROW"), 0);

    // And back: the first empty container slot takes it.
    World()->OnContainerSlotClick(10);
    RunMessages();
    EXPECT_EQ(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK], nullptr);
    EXPECT_TRUE(NameOf(pChest->GetItem(0)) == "QARROW");
    EXPECT_EQ(pChest->CountItem("QARROW"), 10);
}

// A move the panel makes has the item's own sound as it is set down; gold
// taken into the purse has none.
TEST_F(WorldContainerPanelTest, AnItemMovedEitherWayHasItsSwapSoundAndGoldNone) {
    CGameContainer* pChest = Open(2, {Item("MISC07", 25), Item("QSWORD")});
    CScreenInventory* pInventory = static_cast<CScreenInventory*>(m_pApp->GetScreen(KESTRA_SCREEN_INVENTORY));
    ASSERT_NE(pInventory, nullptr);
    const CItem* pSword = pChest->GetItem(1);
    ASSERT_NE(pSword, nullptr);
    const CResRef cSwordDown = CScreenInventory::GetSwapSound(pSword->GetItemType(), pSword->GetAnimationCode(), TRUE);
    pInventory->m_cLastSwapSound = CResRef();
    World()->OnContainerSlotClick(0);
    RunMessages();
    EXPECT_TRUE(pInventory->m_cLastSwapSound.IsEmpty()) << "gold makes no sound";
    World()->OnContainerSlotClick(1);
    RunMessages();
    ASSERT_TRUE(NameOf(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK]) == "QSWORD");
    EXPECT_TRUE(pInventory->m_cLastSwapSound.IsEqualText(cSwordDown.GetResRefString()))
        << pInventory->m_cLastSwapSound.GetResRefString();
    pInventory->m_cLastSwapSound = CResRef();
    World()->OnContainerSlotClick(10);
    RunMessages();
    EXPECT_TRUE(NameOf(pChest->GetItem(0)) == "QSWORD");
    EXPECT_TRUE(pInventory->m_cLastSwapSound.IsEqualText(cSwordDown.GetResRefString())) << "and back";
}

// With the interface sounds heard: the sample data holds the button click.
class WorldContainerSoundTest : public WorldContainerPanelTest {
protected:
    void SetUp() override {
        DirectSoundUseDevicesWithoutOutput(TRUE);
        WorldContainerPanelTest::SetUp();
        m_pApp->cSoundMixer.Init(nullptr, 12, m_pApp->GetSoundChannelCount());
        ASSERT_TRUE(m_pApp->cSoundMixer.IsInitialized());
    }
    void TearDown() override {
        WorldContainerPanelTest::TearDown();
        DirectSoundUseDevicesWithoutOutput(FALSE);
    }
    BOOL Sounding() { return m_pApp->cSoundMixer.IsChannelBusy(KESTRASCREEN_CHANNEL_INTERFACE); }
};

// A press on a slot of either list makes no click (the move has the item's
// own sound); the panel's other buttons click as every button does.
TEST_F(WorldContainerSoundTest, APressOnASlotIsSilentWhereDoneClicks) {
    m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK] = Item("QSWORD");
    Open(0, {Item("QSWORD")});  // a body opens silently
    ASSERT_FALSE(Sounding());
    for (DWORD nControl : {0u, 1u, 10u, 11u}) {
        SCOPED_TRACE(nControl);
        CUIControlBase* pSlot = Panel(8)->GetControl(nControl);
        ASSERT_NE(dynamic_cast<CUIControlButtonWorldContainerSlot*>(pSlot), nullptr);
        EXPECT_TRUE(pSlot->OnLButtonDown(1, 1)) << "the slot takes the press";
        EXPECT_FALSE(Sounding());
        pSlot->OnLButtonUp(-1000, -1000);
    }
    CUIControlBase* pDone = Panel(8)->GetControl(51);
    ASSERT_NE(pDone, nullptr);
    EXPECT_TRUE(pDone->OnLButtonDown(1, 1));
    EXPECT_TRUE(Sounding()) << "the click is there to hear";
    pDone->OnLButtonUp(-1000, -1000);
    World()->CloseContainerPanel();
}

// The container's knob counts its rows and two more, two of them shown: for
// 7 items (3 rows) a total of 5, so the top row 1 puts the knob a third of
// the way and row 3 at the end. The backpack's 8 rows are counted alone.
// What reaches the open container by its messages (another player's move,
// a pile gathered up, the controller's slot list) redraws the slots the
// panel shows of it, and only those.
TEST_F(WorldContainerPanelTest, TheOpenPanelRedrawsTheSlotsTheContainersMessagesChange) {
    m_pApp->SelectScreen(World());
    std::vector<CItem*> aItems;
    for (int i = 0; i < 8; i++) aItems.push_back(Item("QSWORD"));
    CGameContainer* pChest = Open(2, aItems);
    auto Settle = [&] {
        RunMessages();
        for (DWORD i = 0; i < 6; i++) Panel(8)->GetControl(i)->m_nRedraw = 0;
    };
    auto Redrawn = [&] {
        std::vector<DWORD> a;
        for (DWORD i = 0; i < 6; i++) {
            if (Panel(8)->GetControl(i)->m_nRedraw > 0) a.push_back(i);
        }
        return a;
    };
    auto Send = [&](CMessage* p) {
        m_pApp->m_cMessageHandler.AddMessage(p, 0);
        RunMessages();
    };
    struct SCase {
        const char* szWhat;
        LONG nTopRow;
        std::function<void()> fnChange;
        std::vector<DWORD> aRedrawn;
    };
    const SCase aCases[] = {
        {"slot 1 emptied", 0, [&] { Send(new CMessageSetContainerItem(pChest->m_id, nullptr, 1, 0)); }, {1}},
        {"an item into empty slot 1", 0,
         [&] {
             CItem cArrows(CResRef("QARROW"), 5, 0, 0, 0, 0);
             Send(new CMessageSetContainerItem(pChest->m_id, &cArrows, 1, 0));
         },
         {1}},
        {"an item into held slot 1 goes to the end, on the second row shown", 1,
         [&] {
             CItem cArrows(CResRef("QARROW"), 5, 0, 0, 0, 0);
             Send(new CMessageSetContainerItem(pChest->m_id, &cArrows, 1, 0));
         },
         {5}},
        {"a slot out of view", 0, [&] { Send(new CMessageSetContainerItem(pChest->m_id, nullptr, 7, 0)); }, {}},
        {"the emptied slots gathered up", 0,
         [&] { Send(new CMessageSetContainerItem(pChest->m_id, nullptr, 2, 1)); },
         {0, 1, 2, 3, 4, 5}},
        {"the controller's slot list", 0,
         [&] {
             // As it arrives from the container's controller.
             CMessageContainerContents cReceived(pChest);
             cReceived.m_aPresent[0] = 0;
             cReceived.Run();
         },
         {0, 1, 2, 3, 4, 5}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        World()->ScrollContainerList(TRUE, c.nTopRow);
        Settle();
        c.fnChange();
        EXPECT_EQ(Redrawn(), c.aRedrawn);
    }
    World()->CloseContainerPanel();
    Settle();
    Send(new CMessageSetContainerItem(pChest->m_id, nullptr, 0, 0));
    EXPECT_TRUE(Redrawn().empty()) << "a closed panel draws nothing of the container";
}

TEST_F(WorldContainerPanelTest, TheKnobsCountTheContainersRowsAndTwoAndTheBackpacksEight) {
    std::vector<CItem*> aItems;
    for (int i = 0; i < 7; i++) aItems.push_back(Item("QSWORD"));
    Open(2, aItems);
    auto* pBar = dynamic_cast<CUIControlScrollBar*>(Panel(8)->GetControl(52));
    auto* pBackpackBar = dynamic_cast<CUIControlScrollBar*>(Panel(8)->GetControl(53));
    ASSERT_NE(pBar, nullptr);
    ASSERT_NE(pBackpackBar, nullptr);
    ASSERT_GT(pBar->m_nKnobRange, 0);
    struct SCase {
        BOOL bContainer;
        LONG nTop;
        LONG nOffsetTimesTotal;  // the knob's offset, times the rows beyond the two shown
        LONG nBeyond;
    };
    for (const SCase& c : {SCase{TRUE, 1, 1, 3}, SCase{TRUE, 3, 3, 3}, SCase{FALSE, 3, 3, 6}}) {
        SCOPED_TRACE(c.nTop);
        World()->ScrollContainerList(c.bContainer, c.nTop);
        CUIControlScrollBar* p = c.bContainer ? pBar : pBackpackBar;
        EXPECT_EQ(p->m_nKnobOffset, p->m_nKnobRange * c.nOffsetTimesTotal / c.nBeyond);
    }
    World()->CloseContainerPanel();
}

// In a session this machine hosts, an item taken into the backpack leaves
// the container for good: the slot change queued for the container's
// controller (this machine) carries the emptied slot, never a copy of the
// item, and running it brings nothing back, so the item exists once.
TEST_F(WorldContainerPanelTest, InASessionAnItemTakenIsQueuedAsItsEmptiedSlotAndExistsOnce) {
    m_pApp->cNetwork.m_bSessionOpen = TRUE;
    m_pApp->cNetwork.m_bSessionHosting = TRUE;
    m_pApp->cNetwork.m_idLocalPlayer = 0;
    m_pOpener->m_remotePlayerID = 0;
    CGameContainer* pChest = Open(2, {Item("QSWORD"), Item("QARROW", 10)});
    pChest->m_remotePlayerID = 0;
    DropQueuedMessages(m_pApp);
    World()->OnContainerSlotClick(0);
    CPtrList& l = m_pApp->m_cMessageHandler.m_lMessages;
    for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) {
        CMessage* p = static_cast<CMessage*>(l.GetNext(pos));
        if (p->GetMsgSubType() == 12) {
            EXPECT_EQ(static_cast<CMessageSetContainerItem*>(p)->m_bHasItem, 0) << "a slot change carries no item";
        }
    }
    RunMessages();
    EXPECT_EQ(pChest->CountItem("QSWORD"), 0);
    EXPECT_TRUE(NameOf(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK]) == "QSWORD");
    EXPECT_EQ(pChest->CountItem("QARROW"), 10);
    DropQueuedMessages(m_pApp);
    World()->CloseContainerPanel();
    DropQueuedMessages(m_pApp);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    m_pApp->cNetwork.m_bSessionHosting = FALSE;
}

// A pile shows what it still holds as the panel takes its items: emptied,
// it draws nothing and stays registered (a pile goes only when time has
// emptied it), also once the panel is closed.
TEST_F(WorldContainerPanelTest, APileTakenEmptyThroughThePanelDrawsNothingAndStays) {
    CGameContainer* pPile = Open(CGameContainer::KIND_PILE, {Item("MISC07", 25), Item("QARROW", 10)});
    ASSERT_EQ(pPile->GetPileIcons().size(), 2u) << "the sample items have their ground pictures";
    struct SCase {
        DWORD nControl;
        size_t nPictures;
    };
    for (const SCase& c : {SCase{0, 1}, SCase{1, 0}}) {
        SCOPED_TRACE(c.nControl);
        World()->OnContainerSlotClick(c.nControl);
        RunMessages();
        EXPECT_EQ(pPile->GetPileIcons().size(), c.nPictures);
        for (const CResRef& r : pPile->GetPileIcons()) EXPECT_TRUE(r.IsEqualText("GARROW")) << "the arrows stay";
    }
    World()->CloseContainerPanel();
    RunMessages();
    EXPECT_TRUE(pPile->GetPileIcons().empty());
    CGameObject* pObject = nullptr;
    ASSERT_EQ(Game()->m_cObjectArray.GetShare(pPile->m_id, CGameObjectArray::THREAD_ASYNCH, &pObject),
              CGameObjectArray::SUCCESS);
    EXPECT_EQ(pObject, pPile);
    Game()->m_cObjectArray.ReleaseShare(pPile->m_id, CGameObjectArray::THREAD_ASYNCH);
    EXPECT_FALSE(pPile->m_bRemoveFromArea);
}

// The world screen's layout of a resolution, as the application sets it at
// start-up; the 640 x 480 one comes back at the end.
class WorldContainerLayoutTest : public WorldContainerPanelTest {
protected:
    void TearDown() override {
        UseLayout(640);
        WorldContainerPanelTest::TearDown();
    }
    void UseLayout(WORD nResolution) {
        World()->FreeInterface();
        CResolutionLayout cLayout;
        cLayout.Compute(nResolution);
        RECT* a[] = {&CScreenWorld::VIEWPORT_A, &CScreenWorld::VIEWPORT_B, &CScreenWorld::VIEWPORT_C,
                     &CScreenWorld::VIEWPORT_D, &CScreenWorld::VIEWPORT_E, &CScreenWorld::VIEWPORT_F,
                     &CScreenWorld::VIEWPORT_CENTRED, &CScreenWorld::VIEWPORT_FULL};
        for (int i = VIEWPORT_INDEX_A; i <= VIEWPORT_INDEX_FULL; i++) *a[i] = cLayout.m_aViewports[i];
        g_sWorldPanelSuffix = cLayout.m_sWorldPanelSuffix;
        World()->LoadInterface();
        ASSERT_TRUE(World()->GetManager()->m_bLoaded);
    }
    static BOOL Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    RECT Viewport() {
        RECT r = {0, 0, 0, 0};
        World()->GetViewport(r);
        return r;
    }
};

// At every resolution the panel lies below the area's view, in the place of
// the action bar and the small window, so a click on a slot reaches the
// panel and never the area; the window shown before comes back with its view.
TEST_F(WorldContainerLayoutTest, ThePanelLiesBelowTheViewAndTakesTheClicksAtEachResolution) {
    for (WORD nResolution : {640, 800, 1024}) {
        SCOPED_TRACE(nResolution);
        UseLayout(nResolution);
        // The middle window is up, as a long line leaves it.
        World()->ShowPanel(4, FALSE);
        World()->ShowPanel(World()->GetMessagePanelId(), TRUE);
        World()->SetPendingViewport(CScreenWorld::VIEWPORT_C.left, CScreenWorld::VIEWPORT_C.top,
                                    CScreenWorld::VIEWPORT_C.right, CScreenWorld::VIEWPORT_C.bottom, FALSE);
        CGameContainer* pPile = Open(4, {Item("QSWORD")});
        const RECT rView = Viewport();
        EXPECT_TRUE(Same(rView, CScreenWorld::VIEWPORT_A)) << "the view beside the small window";
        CUIPanel* pPanel = Panel(8);
        ASSERT_NE(pPanel, nullptr);
        EXPECT_GE(pPanel->m_ptOrigin.y, rView.bottom) << "nothing of the panel under the view";
        EXPECT_LE(pPanel->m_ptOrigin.y + pPanel->m_nHeight, CScreenWorld::VIEWPORT_FULL.bottom);
        for (DWORD nHidden : {3u, 4u, World()->GetMessagePanelId()}) EXPECT_FALSE(Panel(nHidden)->m_bActive) << nHidden;

        // The first slot, as the pointer finds it.
        ASSERT_NE(pPanel->GetControl(0), nullptr);
        const RECT rSlot = pPanel->GetControlRect(pPanel->GetControl(0));
        const int x = static_cast<int>((rSlot.left + rSlot.right) / 2);
        const int y = static_cast<int>((rSlot.top + rSlot.bottom) / 2);
        EXPECT_GE(y, rView.bottom) << "the slot is outside the view";
        World()->OnMouseMove(x, y);
        World()->OnLButtonDown(x, y);
        World()->OnLButtonUp(x, y);
        RunMessages();
        EXPECT_EQ(pPile->GetItem(0), nullptr) << "the click took the sword";
        EXPECT_TRUE(NameOf(m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK]) == "QSWORD");

        World()->CloseContainerPanel();
        EXPECT_TRUE(Panel(World()->GetMessagePanelId())->m_bActive) << "the middle window is back";
        EXPECT_TRUE(Panel(3)->m_bActive);
        EXPECT_FALSE(Panel(4)->m_bActive);
        EXPECT_TRUE(Same(Viewport(), CScreenWorld::VIEWPORT_C)) << "with its view";
        delete m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK];
        m_pOpener->m_equipment.m_items[E::SLOT_BACKPACK] = nullptr;
    }
}

// Esc, a dialog or hiding the interface close the panel through the bottom
// panel's close, and the member who opened it closes it by doing anything
// else: each time the action bar and the window come back and the game
// holds no open container.
TEST_F(WorldContainerLayoutTest, EveryWayOfClosingGivesBackTheBarAndTheWindow) {
    UseLayout(800);
    struct SCase {
        const char* szWhat;
        int nWay;
    };
    for (const SCase& c : {SCase{"the bottom panel's close", 0}, SCase{"the opener walks away", 1}}) {
        SCOPED_TRACE(c.szWhat);
        Open(4, {Item("QSWORD")});
        ASSERT_EQ(World()->GetBottomPanelId(), 8);
        if (c.nWay == 0) {
            World()->CloseBottomPanel();
        } else {
            CAIAction cWalk;
            cWalk.m_nId = 23;
            m_pOpener->SetCurrAction(cWalk);
        }
        EXPECT_EQ(World()->GetBottomPanelId(), -1);
        EXPECT_FALSE(Panel(8)->m_bActive);
        EXPECT_TRUE(Panel(3)->m_bActive);
        EXPECT_TRUE(Panel(4)->m_bActive);
        EXPECT_EQ(Game()->m_idContainer, -1);
        EXPECT_TRUE(Same(Viewport(), CScreenWorld::VIEWPORT_A));
    }
    // Another member's action leaves it open.
    Open(4, {Item("QSWORD")});
    CGameSprite* pOther = new CGameSprite();
    ASSERT_EQ(Game()->m_cObjectArray.Add(&pOther->m_id, pOther), CGameObjectArray::SUCCESS);
    CAIAction cWalk;
    cWalk.m_nId = 23;
    pOther->SetCurrAction(cWalk);
    EXPECT_EQ(World()->GetBottomPanelId(), 8);
    // A second container opened over the first keeps its own record.
    CGameContainer* pSecond = Open(2, {Item("QARROW", 5)});
    EXPECT_EQ(Game()->m_idContainer, pSecond->m_id);
    EXPECT_EQ(World()->GetBottomPanelId(), 8);
    EXPECT_TRUE(Panel(8)->m_bActive);
    World()->CloseContainerPanel();
}

// The encumbrance shows the opener's load against its strength's allowance
// when the panel opens, and follows each item taken or put back.
TEST_F(WorldContainerPanelTest, TheEncumbranceFollowsTheOpenersLoad) {
    m_pOpener->m_derivedStats.m_nSTR = 16;
    Open(2, {Item("QSWORD"), Item("QSWORD")});
    auto* pLoad = dynamic_cast<CUIControlButtonEncumbrance*>(Panel(8)->GetControl(54));
    ASSERT_NE(pLoad, nullptr);
    DWORD nWeight = 0;
    DWORD nAllowance = 0;
    m_pOpener->CarriedWeight(nWeight, nAllowance);
    EXPECT_EQ(nWeight, 0u);
    EXPECT_GT(nAllowance, 0u) << "the sample strength tables give an allowance";
    EXPECT_EQ(pLoad->m_nValue, 0);
    EXPECT_EQ(pLoad->m_nLimit, static_cast<LONG>(nAllowance));
    EXPECT_EQ(pLoad->m_nIconValue, 0);
    EXPECT_EQ(pLoad->m_nIconLimit, E::NUM_BACKPACK_SLOTS);
    struct SCase {
        DWORD nSlot;
        LONG nItems;
    };
    for (const SCase& c : {SCase{0, 1}, SCase{1, 2}, SCase{10, 1}}) {
        SCOPED_TRACE(c.nSlot);
        World()->OnContainerSlotClick(c.nSlot);
        RunMessages();
        EXPECT_EQ(pLoad->m_nValue, static_cast<LONG>(m_pOpener->GetInventoryWeight()));
        EXPECT_EQ(pLoad->m_nValue, static_cast<LONG>(c.nItems * 3));
        EXPECT_EQ(pLoad->m_nIconValue, c.nItems);
    }
    // A portrait click changes the selection, and the open panel is set up
    // again: a weaker opener shows its smaller allowance at once.
    m_pOpener->m_derivedStats.m_nSTR = 3;
    m_pOpener->CarriedWeight(nWeight, nAllowance);
    ASSERT_NE(pLoad->m_nLimit, static_cast<LONG>(nAllowance));
    Game()->OnPortraitLClick(0);
    EXPECT_EQ(pLoad->m_nLimit, static_cast<LONG>(nAllowance));
    World()->CloseContainerPanel();
}

TEST_F(WorldContainerPanelTest, AFullBackpackSendsTheItemBackToItsSlot) {
    for (SHORT s = E::SLOT_BACKPACK; s < E::SLOT_BACKPACK + E::NUM_BACKPACK_SLOTS; s++) {
        m_pOpener->m_equipment.m_items[s] = Item("QSWORD");
    }
    CGameContainer* pChest = Open(2, {Item("QSWORD"), Item("QARROW", 10)});
    World()->OnContainerSlotClick(1);
    RunMessages();
    ASSERT_TRUE(NameOf(pChest->GetItem(1)) == "QARROW");
    EXPECT_EQ(pChest->GetItem(1)->m_useCount1, 10);
    EXPECT_EQ(pChest->CountItem("QARROW"), 10);
}

}  // namespace
