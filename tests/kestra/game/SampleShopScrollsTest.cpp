// The sample stores as a party meets them: the shop's scrolls bought
// through the store screen for the price it quotes, paid from the party's
// gold, then written into a mage's book from the inventory screen; and the
// party's gold, captioned as such, on every panel that shows it.
#include <gtest/gtest.h>

#include "SampleGameTestSupport.h"
#include "WinRandom.h"
#include "creatures/Item.h"
#include "creatures/Store.h"
#include "screens/VntScreenInventory.h"
#include "screens/VntScreenStore.h"
#include "ui/UIControlLabel.h"
#include "ui/UIPanel.h"

namespace {

class SampleShopScrollsTest : public SampleGameTest {
protected:
    void TearDown() override {
        if (m_pApp != nullptr) Store()->StopStore();
        SampleGameTest::TearDown();
    }
    // Creatures are updated, and their effects and messages handled, on
    // every second count of the application's updates.
    void PlaySecond(CGameArea* pArea) {
        for (int i = 0; i < 15; i++) PlayTick(pArea);
    }
    CScreenStore* Store() { return static_cast<CScreenStore*>(m_pApp->GetScreen(KESTRA_SCREEN_STORE)); }
    CScreenInventory* Inventory() {
        return static_cast<CScreenInventory*>(m_pApp->GetScreen(KESTRA_SCREEN_INVENTORY));
    }
    static CAIObjectType Type(CGameSprite* p) {
        CAIObjectType c = p->m_liveType;
        c.m_nInstance = p->GetId();
        return c;
    }
    LONG StoreRow(const char* szItem) {
        for (LONG i = 0; i < Store()->GetNumStoreItems(); i++) {
            CStoreListItem c;
            Store()->GetStoreItem(i, c);
            if (c.m_pItem != nullptr && c.m_pItem->IsNamed(szItem)) return i;
        }
        return -1;
    }
    CString Label(DWORD nPanel, DWORD nId) {
        CUIPanel* pPanel = Store()->GetManager()->GetPanel(nPanel);
        auto* p = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nId)) : nullptr;
        return p != nullptr ? p->m_sText : CString("(none)");
    }
    SHORT BackpackSlot(CGameSprite* p, const char* szItem) {
        for (int i = 0; i < CScreenStore::BACKPACK_SIZE; i++) {
            const CItem* pItem = p->m_equipment.m_items[CScreenStore::FIRST_BACKPACK_SLOT + i];
            if (pItem != nullptr && pItem->IsNamed(szItem)) return static_cast<SHORT>(CScreenStore::FIRST_BACKPACK_SLOT + i);
        }
        return -1;
    }
};

struct SScrollCase {
    const char* szScroll;
    const char* szSpell;
    SHORT nLevel;
    DWORD nItemPrice;  // the scroll's own price
};

const SScrollCase SCROLLS[] = {
    {"QSCRORB", "QORB", 4, 25},
    {"QSCRBLS", "QBLAST", 3, 300},
};

TEST_F(SampleShopScrollsTest, AScrollIsBoughtForItsPriceAndWrittenIntoTheBook) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    CGameSprite* pOwner = PlaceFighter(pArea, POINT{400, 400});
    ASSERT_NE(pOwner, nullptr);
    // The storm mage of the sample areas, as the area demo has him join.
    CGameSprite* pMage = CGameSprite::CreateFromResource(CResRef("QSTORM"), 0, CGameSprite::EXPIRY_NEVER, 0, 0,
                                                         CGameSprite::SCHEDULE_ALWAYS, -1, -1, 0);
    ASSERT_NE(pMage, nullptr);
    pMage->JoinGame();
    pMage->AddToArea(pArea, POINT{440, 400}, 0, CGameObject::LIST_FRONT);
    ASSERT_NO_FATAL_FAILURE(JoinParty(pArea, pMage));
    PlaySecond(pArea);
    Store()->OnGameStarted();
    Game()->m_nPartyGold = 2000;

    for (const SScrollCase& c : SCROLLS) {
        SCOPED_TRACE(c.szScroll);
        ASSERT_TRUE(Store()->StartStore(Type(pOwner), Type(pMage), CResRef("QSHOP")));
        Store()->SetMainPanel(Store()->GetDefaultMainPanel());
        const LONG nRow = StoreRow(c.szScroll);
        ASSERT_GE(nRow, 0) << "the shop sells it";
        CStoreListItem cRow;
        Store()->GetStoreItem(nRow, cRow);
        // A stacking item is valued by its count: without one it would go
        // for the floor of one gold.
        EXPECT_GE(cRow.m_nSingleValue, c.nItemPrice) << "the shop marks its price up, never down to nothing";
        Store()->SelectStoreItem(nRow, TRUE);
        Store()->UpdateStoreCost();
        EXPECT_EQ(Store()->m_nStoreCost, cRow.m_nSingleValue);
        const DWORD nGold = Game()->m_nPartyGold;
        Store()->BuyItems();
        EXPECT_EQ(Game()->m_nPartyGold, nGold - cRow.m_nSingleValue) << "the party paid the quoted price";
        Store()->StopStore();
        const SHORT nSlot = BackpackSlot(pMage, c.szScroll);
        ASSERT_GE(nSlot, 0) << "the scroll is in his backpack";
        EXPECT_EQ(pMage->m_equipment.m_items[nSlot]->m_useCount1, 1) << "one scroll, good for one writing";

        // The inventory's use button on the scroll's slot writes it.
        Inventory()->m_nPopupControl = 30 + (nSlot - CScreenStore::FIRST_BACKPACK_SLOT);
        ASSERT_EQ(Inventory()->GetSlotFromControlId(static_cast<DWORD>(Inventory()->m_nPopupControl)), nSlot);
        // A seed under which the mage's intelligence carries the writing.
        WinSrand(3);
        ASSERT_TRUE(Inventory()->LearnScroll());
        Inventory()->ClearLearnCheck();
        PlaySecond(pArea);
        EXPECT_EQ(pMage->m_equipment.m_items[nSlot], nullptr) << "the scroll is spent";
        EXPECT_GE(pMage->FindKnownSpellMage(CResRef(c.szSpell), static_cast<SHORT>(c.nLevel - 1)), 0)
            << "the spell is in his book";
    }
}

// The sample layout's caption over the party's gold, in the sample talk
// file's words, stands over the number each panel of the store's kinds
// writes there.
TEST_F(SampleShopScrollsTest, EveryPanelShowingThePartysGoldCaptionsIt) {
    CGameArea* pArea = Game()->LoadArea(CResRef("AR0100"), 255, 0, 0);
    ASSERT_NE(pArea, nullptr);
    StartPlay(pArea);
    CGameSprite* pOwner = PlaceFighter(pArea, POINT{400, 400});
    CGameSprite* pMember = AddMember(pArea, POINT{440, 400});
    ASSERT_NE(pOwner, nullptr);
    ASSERT_NE(pMember, nullptr);
    PlaySecond(pArea);
    Store()->OnGameStarted();
    Game()->m_nPartyGold = 321;
    const struct {
        const char* szStore;
        DWORD nPanel;
        DWORD nGold;  // the label the panel writes the gold into
    } aCases[] = {
        {"QSHOP", 2, 0x1000002A},    // buying and selling
        {"QSHOP", 4, 0x10000001},    // identifying
        {"QTEMPLE", 5, 0x10000001},  // cures
        {"QINN", 7, 0x10000009},     // rooms
        {"QINN", 8, 0x10000012},     // drinks
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.szStore << " panel " << c.nPanel);
        ASSERT_TRUE(Store()->StartStore(Type(pOwner), Type(pMember), CResRef(c.szStore)));
        Store()->SetMainPanel(c.nPanel);
        ASSERT_EQ(Store()->GetMainPanel(), c.nPanel);
        Store()->UpdateMainPanel();
        EXPECT_STREQ(static_cast<LPCSTR>(Label(c.nPanel, 0x10000080)), "Party gold");
        EXPECT_STREQ(static_cast<LPCSTR>(Label(c.nPanel, c.nGold)), "321");
        CUIPanel* pPanel = Store()->GetManager()->GetPanel(c.nPanel);
        const RECT rCaption = pPanel->GetControlRect(pPanel->GetControl(0x10000080));
        const RECT rGold = pPanel->GetControlRect(pPanel->GetControl(c.nGold));
        EXPECT_EQ(rCaption.left, rGold.left) << "the caption stands over the number";
        EXPECT_LE(rCaption.bottom, rGold.top);
        EXPECT_LE(rGold.top - rCaption.bottom, 4) << "and just over it";
        Store()->StopStore();
    }
}

}  // namespace
