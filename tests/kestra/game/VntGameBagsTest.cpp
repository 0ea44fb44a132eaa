// Bags and server stores: what a bag takes and refuses, units taken line
// after line, charges, the temporary folder's copy, the host's demand counts
// and a client's copy marked out of date.
#include <gtest/gtest.h>

#include <memory>

#include "ItemsTestSupport.h"
#include "creatures/Store.h"

namespace {

class VntGameBagsTest : public ItemsTest {
protected:
    std::string TempCopy(const std::string& sBag) { return ReadFile("temp/" + sBag + ".STO"); }
    // A store that takes every category: a bag's list of categories is
    // empty and WillBuyItem asks it, so the bag's file lists what it takes.
    void AddBagTakingAll(const std::string& sName, const std::vector<SStockLine>& aLines, WORD nCapacity,
                         DWORD nType = 4) {
        std::string s = StoreFile(aLines, nType);
        memcpy(&s[156], &nCapacity, 2);
        // The categories section after the stock: 0..57.
        const DWORD nAt = static_cast<DWORD>(s.size());
        const DWORD nCount = 58;
        memcpy(&s[0x2C], &nAt, 4);
        memcpy(&s[0x30], &nCount, 4);
        for (DWORD n = 0; n < nCount; n++) s.append(reinterpret_cast<const char*>(&n), 4);
        const DWORD nEnd = static_cast<DWORD>(s.size());
        memcpy(&s[0x4C], &nEnd, 4);
        memcpy(&s[0x70], &nEnd, 4);
        AddMapFile(sName + ".STO", s);
    }
};

TEST_F(VntGameBagsTest, ABagTakesWhatFitsItsCapacityAndIsWrittenToTheTemporaryFolder) {
    AddBagTakingAll("TBAG", {{"TGOLD", 6}}, 10);
    AddBagTakingAll("TSHOP", {}, 0, 1);
    struct SCase {
        const char* szWhat;
        const char* szBag;
        WORD nUnits;
        LONG nRef;
    };
    const SCase aCases[] = {
        {"5 onto 6 of 10 is too many", "TBAG", 5, CVntGame::STRREF_BAG_FULL},
        {"4 fit", "TBAG", 4, -1},
        {"a store that is no bag", "TSHOP", 1, CVntGame::STRREF_BAG_REFUSED},
        {"a bag into a bag", "TBAG", 0, CVntGame::STRREF_BAG_REFUSED},
    };
    for (const SCase& c : aCases) {
        std::unique_ptr<CItem> pItem(c.nUnits != 0 ? Item("TARROW", c.nUnits) : Item("TBAG"));
        LONG nRef = 0;
        EXPECT_EQ(Game()->AddItemToBag(CResRef(c.szBag), pItem.get(), &nRef), c.nRef == -1) << c.szWhat;
        EXPECT_EQ(nRef, c.nRef) << c.szWhat;
    }
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TARROW", FALSE), 4u);
    EXPECT_EQ(Game()->GetNumberOfItemsInBag(CResRef("TBAG"), ""), 10u);
    EXPECT_EQ(TempCopy("TBAG").substr(0, 8), "STORV9.0") << "the changed bag is the temporary folder's";
    EXPECT_FALSE(Exists("temp/TSHOP.STO")) << "a refusal writes nothing";
}

TEST_F(VntGameBagsTest, UnitsAreTakenLineAfterLineAndChargesNeverFallBelowOne) {
    AddBag("TBAG", {{"TARROW", 2, 0}, {"TARROW", 2, 0}, {"TPOTION", 1, 0}}, 0);
    EXPECT_EQ(Game()->RemoveItemFromBag(CResRef("TBAG"), "TARROW", 3), 3u);
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TARROW", FALSE), 1u) << "2 from the first line, 1 from the second";
    EXPECT_EQ(Game()->RemoveItemFromBag(CResRef("TBAG"), "TARROW", 5), 1u);

    CStore cBag(CResRef("TBAG"));
    ASSERT_EQ(cBag.GetNumUniqueItems(), 1);
    cBag.m_aItems[0].m_usageCount[0] = 3;
    ASSERT_TRUE(cBag.Marshal(Game()->m_sTempDir));
    EXPECT_TRUE(Game()->ChangeItemChargesInBag(CResRef("TBAG"), "TPOTION", -5, 0));
    CStore cAfter(CResRef("TBAG"));
    ASSERT_EQ(cAfter.GetNumUniqueItems(), 1);
    EXPECT_EQ(cAfter.m_aItems[0].m_usageCount[0], 1);
    EXPECT_FALSE(Game()->ChangeItemChargesInBag(CResRef("TBAG"), "TARROW", 1, 0));

    std::unique_ptr<CItem> pTaken(Game()->TakeItemFromBag(CResRef("TBAG"), "TPOTION"));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(Game()->TakeItemFromBag(CResRef("TBAG"), "TPOTION"), nullptr);

    // Lines of 2 and 3 units: 4 taken are 2 and then 2, one unit stays.
    AddBag("TBAG23", {{"TARROW", 2, 0}, {"TARROW", 3, 0}}, 0);
    EXPECT_EQ(Game()->RemoveItemFromBag(CResRef("TBAG23"), "TARROW", 4), 4u);
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG23"), "TARROW", FALSE), 1u);
}

// In a session a count may ask for identified units only; alone every
// unit counts. The count of a bag's units leaves out a name in any case,
// and its weight is each line's weight times its units.
TEST_F(VntGameBagsTest, TheBagsCountsAndWeightReadItsLines) {
    AddItem("TSTONE", {{"category", 35}, {"flags", 4}, {"weight", 3}});
    // Runes need lore to be known: a line's own flag says whether they are.
    AddItem("TRUNE", {{"category", 5}, {"maxStack", 20}, {"flags", 4}, {"lore", 10}});
    std::string sBag = StoreFile({{"TRUNE", 2}, {"TRUNE", 3}, {"TPOTION", 1}, {"TSTONE", 2}});
    const DWORD nIdentified = CItem::FLAG_IDENTIFIED;
    memcpy(&sBag[240 + 16], &nIdentified, 4);
    AddMapFile("TBAG.STO", sBag);
    const struct {
        const char* szWhat;
        BOOL bSession;
        BOOL bIdentifiedOnly;
        DWORD nRunes;
    } aCases[] = {
        {"alone, identified asked", FALSE, TRUE, 5},
        {"in a session, identified asked", TRUE, TRUE, 2},
        {"in a session, all asked", TRUE, FALSE, 5},
    };
    for (const auto& c : aCases) {
        if (c.bSession) OpenSession(1, TRUE);
        EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TRUNE", c.bIdentifiedOnly), c.nRunes) << c.szWhat;
        m_pApp->cNetwork.m_bSessionOpen = FALSE;
        m_pApp->cNetwork.m_bSessionHosting = FALSE;
    }
    EXPECT_EQ(Game()->GetNumberOfItemsInBag(CResRef("TBAG"), "trune"), 3u) << "the potion and the stones";
    EXPECT_EQ(Game()->GetNumberOfItemsInBag(CResRef("TBAG"), ""), 8u);
    EXPECT_EQ(Game()->GetBagWeight(CResRef("TBAG")), 6u) << "two stones of 3; the others weigh nothing";
}

TEST_F(VntGameBagsTest, ServerStoresAreKeptWhileDemandedAndWrittenAtTheLastRelease) {
    AddBag("TBAG", {{"TARROW", 2}}, 0);
    OpenSession(1, TRUE);
    const CResRef cBag("TBAG");
    EXPECT_TRUE(Game()->DemandServerStore(cBag, FALSE));
    EXPECT_TRUE(Game()->DemandServerStore(cBag, FALSE));
    Game()->ReleaseServerStore(cBag);
    ASSERT_NE(Game()->GetServerStore(cBag), nullptr);
    EXPECT_FALSE(Exists("temp/TBAG.STO"));
    Game()->ReleaseServerStore(cBag);
    EXPECT_EQ(Game()->GetServerStore(cBag), nullptr);
    EXPECT_TRUE(Exists("temp/TBAG.STO")) << "written as its slot is freed";
    Game()->ReleaseServerStore(cBag);  // a release without a demand
    EXPECT_EQ(Game()->GetServerStore(cBag), nullptr);
    EXPECT_TRUE(Game()->DemandServerStore(cBag, FALSE)) << "the counts stayed sound";
    EXPECT_EQ(Game()->m_nServerStoreDemands[0], 1);
    EXPECT_FALSE(Game()->DemandServerStore(CResRef("NOSTORE"), FALSE)) << "a store that cannot be read";

    for (int i = 1; i < CVNTGAME_NUM_SERVER_STORES; i++) {
        const std::string sName = "TST" + std::to_string(i);
        AddBag(sName, {}, 0);
        EXPECT_TRUE(Game()->DemandServerStore(CResRef(sName.c_str()), FALSE)) << sName;
    }
    AddBag("TST13", {}, 0);
    EXPECT_FALSE(Game()->DemandServerStore(CResRef("TST13"), FALSE)) << "a thirteenth store is refused";
    EXPECT_EQ(Game()->GetServerStore(CResRef("TST13")), nullptr);

    // A bag change on the host follows its server copy.
    std::unique_ptr<CItem> pArrows(Item("TARROW", 1));
    Game()->ClearBagStores();
    EXPECT_TRUE(Game()->DemandServerStore(cBag, FALSE));
    EXPECT_EQ(Game()->RemoveItemFromBag(cBag, "TARROW", 1), 1u);
    ASSERT_NE(Game()->GetServerStore(cBag), nullptr);
    EXPECT_EQ(Game()->GetServerStore(cBag)->GetTotalStock(), 1);
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
}

// Only the copy in the temporary folder (the one fetched from the host) is
// marked, by its first eight bytes alone; the game's own store is left be.
TEST_F(VntGameBagsTest, AClientsChangedBagIsMarkedOutOfDate) {
    AddBag("TBAG", {{"TARROW", 2}}, 0);
    AddBag("TDATA", {{"TARROW", 2}}, 0);
    const std::string sData = ReadFile("maps/TDATA.STO");
    CStore cFetched(CResRef("TBAG"));
    ASSERT_TRUE(cFetched.Marshal(Game()->m_sTempDir));
    OpenSession(2, FALSE);
    EXPECT_EQ(Game()->RemoveItemFromBag(CResRef("TBAG"), "TARROW", 1), 1u);
    EXPECT_EQ(TempCopy("TBAG"), "STOOV9.0");
    EXPECT_EQ(Game()->RemoveItemFromBag(CResRef("TDATA"), "TARROW", 1), 1u);
    EXPECT_FALSE(Exists("temp/TDATA.STO")) << "no copy is made to be marked";
    EXPECT_EQ(ReadFile("maps/TDATA.STO"), sData);
    EXPECT_FALSE(CStore::InvalidateTempCopy(CResRef("TBAG"), Game()->m_sTempDir)) << "a stale copy stays as it is";
    EXPECT_EQ(TempCopy("TBAG"), "STOOV9.0");
    m_pApp->cNetwork.m_bSessionOpen = FALSE;
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TARROW", FALSE), 0u) << "the stale copy reads as no store";
}

TEST_F(VntGameBagsTest, ADropOntoABagInTheBackpackGoesIntoTheBag) {
    AddBagTakingAll("TBAG", {{"TGOLD", 6}}, 10);
    CFakeCreature* p = Member();
    p->m_equipment.m_items[20] = Item("TBAG");
    CItem** ppCursor = Cursor(Item("TARROW", 5));
    LONG nRef = 0;
    EXPECT_FALSE(Game()->SwapItemPersonalInventory(0, ppCursor, 20, &nRef, 5, FALSE, FALSE));
    EXPECT_EQ(nRef, CVntGame::STRREF_BAG_FULL);
    EXPECT_TRUE(NameOf(*ppCursor) == "TARROW");
    (*ppCursor)->m_useCount1 = 4;
    EXPECT_TRUE(Game()->SwapItemPersonalInventory(0, ppCursor, 20, &nRef, 4, FALSE, FALSE));
    EXPECT_EQ(*ppCursor, nullptr);
    EXPECT_TRUE(NameOf(p->m_equipment.m_items[20]) == "TBAG");
    EXPECT_EQ(Game()->CountItemInBag(CResRef("TBAG"), "TARROW", FALSE), 4u);
}

}  // namespace

namespace {

// A day and more skipped empties a ground pile of what does not last; a bag
// in it first gives the pile what lasts of its contents, and one unit of
// each line leaves the bag, which is written back.
TEST_F(VntGameBagsTest, ADecayingPileKeepsWhatLastsOfABagAndWritesTheBagBack) {
    AddItem("TKEEP", {{"category", 0}, {"flags", 5}});
    AddBag("TBAG", {{"TKEEP", 2}, {"TARROW", 3}}, 0);
    CGameContainer* pPile = CGameContainer::NewPile(m_pArea, {80, 60, 97, 73});
    ASSERT_NE(pPile, nullptr);
    m_aContainers.push_back(pPile);
    pPile->SetItem(CGameContainer::SLOT_APPEND, Item("TBAG"));
    pPile->SetItem(CGameContainer::SLOT_APPEND, Item("TARROW", 4));
    DropMessages();
    EXPECT_TRUE(pPile->CompressTime(CGameContainer::DECAY_AFTER_TICKS + 1)) << "the kept item holds the pile";
    EXPECT_EQ(pPile->m_lstItems.GetCount(), 0) << "neither the bag nor the arrows last";
    EXPECT_EQ(Posted(12), 1u) << "one kept line";
    CStore cBag(CResRef("TBAG"));
    ASSERT_EQ(cBag.GetNumUniqueItems(), 2);
    EXPECT_EQ(cBag.GetItemStock(0), 1u);
    EXPECT_EQ(cBag.GetItemStock(1), 2u);
    RunMessages();
    ASSERT_EQ(pPile->m_lstItems.GetCount(), 1);
    EXPECT_TRUE(NameOf(pPile->GetItem(0)) == "TKEEP");
    EXPECT_FALSE(pPile->m_bRemoveFromArea);
}

}  // namespace
