// Reading a store: its stock lines, lines that never run out, and stores
// that are damaged or stale (read as empty, never read past their end).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "JsonLibrary.h"

#include "ItemTestSupport.h"
#include "ItemWriter.h"
#include "StoreWriter.h"
#include "creatures/Item.h"
#include "WinDebug.h"
#include "creatures/Store.h"

namespace {

// The string's own size is passed as the length, so a store cut short with substr reaches the
// reader with exactly that end, and zero bytes inside it do not end it early.
bool Read(CStore& cStore, const std::string& s) {
    return cStore.UnmarshalData(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size())) != FALSE;
}

// Overwrites four bytes in place in the machine's byte order. The string does not grow, so nAt + 4
// must lie within it.
void Put32(std::string& s, size_t nAt, DWORD n) { memcpy(&s[nAt], &n, 4); }

TEST(StoreTest, ReadsEveryLineOfStockAndItsUnits) {
    CStore cStore;
    // The 9 given for ARROW is not what the store reports: the flag decides, and GetItemStock
    // answers STOCK_UNLIMITED whatever the count.
    ASSERT_TRUE(Read(cStore, StoreFile({{"GEM", 3}, {"ARROW", 9, CStore::ITEM_FLAG_UNLIMITED}})));
    // StoreFile is called without a type here, and a bag is what it then builds.
    EXPECT_EQ(cStore.GetType(), CStore::TYPE_BAG);
    ASSERT_EQ(cStore.GetNumUniqueItems(), 2);
    EXPECT_TRUE(cStore.GetItemResRef(0).IsEqualText("GEM"));
    EXPECT_EQ(cStore.GetItemStock(0), 3u);
    EXPECT_EQ(cStore.GetItemStock(1), CStore::STOCK_UNLIMITED);
    // Lines past either end are empty.
    EXPECT_EQ(cStore.GetItemStock(2), 0u);
    EXPECT_EQ(cStore.GetItemStock(-1), 0u);
    EXPECT_TRUE(cStore.GetItemResRef(2).IsEmpty());
    // An empty store is whole.
    ASSERT_TRUE(Read(cStore, StoreFile({})));
    // The same object held two lines a moment ago, so this also shows that a second read replaces
    // the first and does not add to it.
    EXPECT_EQ(cStore.GetNumUniqueItems(), 0);
}

// A damaged store is named with what was wrong, once; a stale copy is the
// game's own marker and reads as empty without a word.
TEST(StoreTest, DamagedOrStaleStoresAreReadAsEmpty) {
    // The whole store of two lines that the cases below are cut or patched from.
    const std::string sGood = StoreFile({{"GEM", 3}, {"KEY", 1}});
    struct SCase {
        const char* szWhat;
        std::string sBytes;
        const char* szWhy;  // nullptr: no line
    };
    std::string sStale = sGood;
    memcpy(&sStale[0], "STOO", 4);
    std::string sStockPastEnd = sGood;
    // The stock now starts 20 bytes before the end, which leaves too little room for the two lines
    // the header still counts.
    Put32(sStockPastEnd, 0x34, static_cast<DWORD>(sGood.size()) - 20);
    std::string sHugeCount = sGood;
    // Multiplied by the size of a line in 32 bits this count wraps round, so a size check that did
    // not widen first could take it for a small one.
    Put32(sHugeCount, 0x38, 0xFFFFFFFFu);
    std::string sCountTooLarge = sGood;
    // The file still holds two lines, so the third one counted would be read from beyond its end.
    Put32(sCountTooLarge, 0x38, 3);
    std::string sDrinksPastEnd = sGood;
    Put32(sDrinksPastEnd, 0x4C, 0x7FFFFFF0u);
    // The bad offset alone would not count as damage, since a section of no entries is not looked
    // at. One drink makes the reader follow it.
    Put32(sDrinksPastEnd, 0x50, 1);
    const char* const SECTIONS = "whose sections do not add up to its size; read as empty";
    const char* const SIGNATURE = "a store whose signature is not \"STORV9.0\"; read as empty";
    // Each reason is looked for as a part of the logged line. The stale marker is recognised
    // before the sections are checked: "STOOV9.0" alone is passed over silently, while "STORV9.0"
    // alone, just as short, is reported.
    const SCase aCases[] = {
        {"empty", std::string(), "a store of 0 bytes, too short for its signature; read as empty"},
        {"seven bytes", "STORV9.", "a store of 7 bytes, too short for its signature; read as empty"},
        {"signature only", "STORV9.0", SECTIONS},
        {"another signature", "STOXV9.0" + sGood.substr(8), SIGNATURE},
        {"another version", "STORV1.0" + sGood.substr(8), SIGNATURE},
        {"stale", sStale, nullptr},
        {"stale marker", "STOOV9.0", nullptr},
        {"header cut short", sGood.substr(0, 200), SECTIONS},
        {"last line cut short", sGood.substr(0, sGood.size() - 1), SECTIONS},
        {"a byte too many", sGood + '\0', SECTIONS},
        {"stock past the end", sStockPastEnd, SECTIONS},
        {"a count past every size", sHugeCount, SECTIONS},
        {"a count one too large", sCountTooLarge, SECTIONS},
        {"drinks past the end", sDrinksPastEnd, SECTIONS},
    };
    // mkdtemp writes the folder's real name over the six X's, so this has to be a writable array
    // and not a pointer to a literal.
    char szTemplate[] = "/tmp/qvstorelogXXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string sLogPath = std::string(szTemplate) + "/test.log";
    for (const SCase& c : aCases) {
        CStore cStore;
        // The log line names the store by this, and it is set by hand because UnmarshalData is
        // given only bytes.
        cStore.m_resRef = CResRef("QVSTORE");
        // The store is filled first, so that finding it empty afterwards proves the failed read
        // cleared it. On a fresh object the checks would pass even if nothing was reset.
        ASSERT_TRUE(Read(cStore, sGood));
        // The log is directed to the file only around the damaged read, so the lines counted below
        // come from that read alone.
        PlatformSetLogFile(sLogPath.c_str());
        EXPECT_FALSE(Read(cStore, c.sBytes)) << c.szWhat;
        PlatformSetLogFile(nullptr);
        EXPECT_EQ(cStore.GetNumUniqueItems(), 0) << c.szWhat;
        // The good store was a bag, so type 0 shows that the header is cleared along with the
        // lines.
        EXPECT_EQ(cStore.GetType(), 0u) << c.szWhat;
        std::ifstream cFile(sLogPath);
        std::vector<std::string> aLines;
        for (std::string sLine; std::getline(cFile, sLine);) aLines.push_back(sLine);
        cFile.close();
        // The next case must count its lines from nothing. For a stale store there may be no file
        // at all, which reads as no lines and is no error to remove.
        std::filesystem::remove(sLogPath);
        if (c.szWhy == nullptr) {
            EXPECT_TRUE(aLines.empty()) << c.szWhat << ": " << (aLines.empty() ? "" : aLines[0]);
        } else {
            // This has to stop the test when it fails, because the checks after it index the first
            // line.
            ASSERT_EQ(aLines.size(), 1u) << c.szWhat;
            EXPECT_NE(aLines[0].find("QVSTORE: "), std::string::npos) << aLines[0];
            EXPECT_NE(aLines[0].find(c.szWhy), std::string::npos) << c.szWhat << ": " << aLines[0];
        }
    }
    std::filesystem::remove_all(szTemplate);
}

// A section of no entries reads nothing, so wherever its offset points,
// even past the end, the store is whole and the other sections read.
TEST(StoreTest, SectionsOfNoEntriesAreReadWhateverTheirOffset) {
    const std::string sGood = StoreFile({{"GEM", 3}, {"KEY", 1}});
    struct SCase {
        const char* szWhat;
        // Both are positions in the file: where the section's offset is stored, and where its
        // count is.
        size_t nOffsetAt;
        size_t nCountAt;
    };
    const SCase aCases[] = {
        {"buy types", 0x2C, 0x30},
        {"drinks", 0x4C, 0x50},
        {"spells", 0x70, 0x74},
    };
    for (const SCase& c : aCases) {
        // One byte past the end, close to the top of the signed range, and a value that wraps to a
        // small one as soon as a length is added to it.
        for (DWORD nOffset : {static_cast<DWORD>(sGood.size()) + 1, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
            std::string s = sGood;
            // Checks the premise of the test. If StoreFile ever wrote entries into this section,
            // its offset would matter and the reads below would fail for another reason.
            ASSERT_EQ(s.compare(c.nCountAt, 4, std::string(4, '\0')), 0) << c.szWhat << " has entries";
            Put32(s, c.nOffsetAt, nOffset);
            CStore cStore;
            ASSERT_TRUE(Read(cStore, s)) << c.szWhat << " at " << nOffset;
            ASSERT_EQ(cStore.GetNumUniqueItems(), 2) << c.szWhat;
            EXPECT_TRUE(cStore.GetItemResRef(1).IsEqualText("KEY")) << c.szWhat;
            EXPECT_EQ(cStore.GetItemStock(0), 3u) << c.szWhat;
        }
    }
    // A store that sells nothing, its stock's offset past the end.
    std::string sEmpty = StoreFile({});
    // The stock follows the same rule as the other sections: with a count of 0 its offset is not
    // followed.
    Put32(sEmpty, 0x34, 0xFFFFFFF0u);
    CStore cStore;
    ASSERT_TRUE(Read(cStore, sEmpty));
    EXPECT_EQ(cStore.GetNumUniqueItems(), 0);
}

TEST(StoreTest, TheSampleStoresReadWhole) {
    struct SCase {
        const char* szName;
        DWORD nType;
        LONG nLines;
        DWORD nFirstStock;
    };
    // After the name come the type, the number of lines and the stock of the first line. QINN has
    // no lines, so its 0 is the answer for an index past the end.
    const SCase aCases[] = {
        {"QSHOP", 0, 8, 2},
        {"QTEMPLE", 3, 1, 5},
        {"QINN", 2, 0, 0},
        {"QBAG", CStore::TYPE_BAG, 2, 1},
    };
    for (const SCase& c : aCases) {
        // A sample that cannot be opened leaves the parser with no input, so it throws and the
        // test fails instead of skipping the store.
        std::ifstream cSource(std::filesystem::path(QV_SOURCE_DIR) / "data" / "stores" /
                              (std::string(c.szName) + ".json"));
        std::vector<uint8_t> aBytes;
        std::string sError;
        ASSERT_TRUE(CStoreWriter::StoreFromJson(nlohmann::json::parse(cSource), aBytes, sError)) << sError;
        CStore cStore;
        ASSERT_TRUE(Read(cStore, std::string(aBytes.begin(), aBytes.end()))) << c.szName;
        EXPECT_EQ(cStore.GetType(), c.nType) << c.szName;
        EXPECT_EQ(cStore.GetNumUniqueItems(), c.nLines) << c.szName;
        EXPECT_EQ(cStore.GetItemStock(0), c.nFirstStock) << c.szName;
    }
}

}  // namespace

namespace {

// Stores trading in items the builder writes.
class StoreTradeTest : public ResourceFolderTest {
protected:
    // The items differ in what the tests turn on: SECRET needs lore, CURSED carries the flag that
    // keeps it from sale, FREE and PEBBLES have no price, and WAND has 10 charges when full.
    void SetUp() override {
        ResourceFolderTest::SetUp();
        AddItem("WAND", {{"category", 35}, {"price", 100}, {"abilities", {{{"charges", 10}}}}});
        AddItem("RING", {{"category", 10}, {"price", 100}});
        AddItem("SWORD", {{"category", 20}, {"price", 100}});
        AddItem("FREE", {{"category", 20}, {"price", 0}});
        AddItem("SECRET", {{"category", 20}, {"price", 100}, {"lore", 50}});
        AddItem("BOLTS", {{"category", 31}, {"price", 1}, {"maxStack", 40}});
        AddItem("PEBBLES", {{"category", 31}, {"price", 0}, {"maxStack", 40}});
        AddItem("SACK", {{"category", 58}, {"price", 5}});
        AddItem("CURSED", {{"category", 20}, {"price", 5}, {"flags", CItem::ITEM_FLAGS_NOT_FOR_SALE}});
    }
    void AddItem(const std::string& sName, const nlohmann::json& cSource) {
        AddWritten(CItemWriter::ItemFromJson, sName + ".ITM", cSource);
    }
    // A store of that type, markups and depreciation, buying the categories.
    static CStore Make(DWORD nType, const std::vector<SStockLine>& aLines, DWORD nBuyMarkup = 50,
                       DWORD nDepreciation = 10, std::vector<DWORD> aBuys = {}) {
        CStore cStore;
        const std::string s = StoreFile(aLines, nType);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a store.
        EXPECT_TRUE(cStore.UnmarshalData(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size())));
        // m_header starts after the file's 8 signature bytes, so a field at 0x18 in the file lies
        // at 0x10 here. The markup and depreciation are patched in after the read because
        // StoreFile takes only lines and a type.
        memcpy(cStore.m_header + 0x18 - 8, &nBuyMarkup, 4);
        memcpy(cStore.m_header + 0x1C - 8, &nDepreciation, 4);
        cStore.m_aBuyTypes = aBuys;
        return cStore;
    }
    // nCount is the size of the stack for BOLTS and the charges left for WAND.
    static CItem Identified(const char* szName, WORD nCount = 1) {
        CItem cItem(CResRef(szName), nCount, 0, 0, 0, CItem::FLAG_IDENTIFIED);
        return cItem;
    }
};

TEST_F(StoreTradeTest, WhatTheStorePaysFallsWithWhatItHolds) {
    struct SCase {
        const char* szWhat;
        std::vector<SStockLine> aLines;
        const char* szItem;
        DWORD nPrice;
    };
    // SWORD costs 100, so the price equals the percentage paid. Four in stock would give 50 - 40 =
    // 10, which is raised to 20. Lines of 1 and 2 make 3 units, 50 - 30 = 20, where either line
    // alone would give 40 or 30.
    const SCase aCases[] = {
        {"none in stock: the buy markup", {}, "SWORD", 50},
        {"2 in stock: 50 - 2 x 10", {{"SWORD", 2}}, "SWORD", 30},
        {"4 in stock: never below 20", {{"SWORD", 4}}, "SWORD", 20},
        {"two lines count together", {{"SWORD", 1}, {"SWORD", 2}}, "SWORD", 20},
        {"a line that never runs out", {{"SWORD", 0, CStore::ITEM_FLAG_UNLIMITED}}, "SWORD", 20},
        {"a ring keeps the full markup", {{"RING", 4}}, "RING", 50},
        {"an item of price 0", {}, "FREE", 0},
    };
    for (const SCase& c : aCases) {
        const CStore cStore = Make(0, c.aLines);
        EXPECT_EQ(cStore.GetBuyPrice(Identified(c.szItem)), c.nPrice) << c.szWhat;
    }
    // Unidentified, anything fetches 1.
    CItem cUnknown = Identified("SECRET");
    // Without the identified flag the price of 100 and the markup of 50 no longer count;
    // identified, it would fetch 50.
    cUnknown.m_flags = 0;
    EXPECT_EQ(Make(0, {}).GetBuyPrice(cUnknown), 1u);
    // Half the charges left: 100 x 5 / 10 x 40 / 100.
    CItem cWand = Identified("WAND", 5);
    EXPECT_EQ(Make(0, {}, 40).GetBuyPrice(cWand), 20u);
    // A stack is worth its count.
    EXPECT_EQ(Make(0, {}, 50).GetBuyPrice(Identified("BOLTS", 20)), 10u);
}

TEST_F(StoreTradeTest, WhatTheStoreBuysAndIdentifies) {
    const CStore cShop = Make(0, {}, 50, 10, {20, 58});
    EXPECT_TRUE(cShop.WillBuyItem(Identified("SWORD")));
    EXPECT_FALSE(cShop.WillBuyItem(Identified("RING"))) << "not a category it buys";
    // CURSED is of category 20, which this shop buys, so it is the item's own flag that refuses
    // it.
    EXPECT_FALSE(cShop.WillBuyItem(Identified("CURSED"))) << "an item no store buys";
    EXPECT_TRUE(cShop.WillBuyItem(Identified("SACK")));
    // Category 58 is in this list too, so only the store's type makes the difference from the shop
    // above.
    EXPECT_FALSE(Make(CStore::TYPE_BAG, {}, 50, 10, {20, 58}).WillBuyItem(Identified("SACK"))) << "a bag in a bag";
    CItem cSecret = Identified("SECRET");
    cSecret.m_flags = 0;
    CStore cWise = Make(0, {}, 50, 10, {20});
    EXPECT_FALSE(cWise.CanIdentify(cSecret)) << "lore 0 against 50";
    const DWORD nLore = 50;
    // The store's lore is set to exactly what SECRET asks for: 50 against 50 is enough.
    memcpy(cWise.m_header + 0x3C - 8, &nLore, 4);
    EXPECT_TRUE(cWise.CanIdentify(cSecret));
    EXPECT_FALSE(cWise.CanIdentify(Identified("SECRET"))) << "already identified";
}

TEST_F(StoreTradeTest, StockComesAndGoesByUnit) {
    // A stack of 25 onto a line of 10 a unit: 3 units.
    CStore cShop = Make(0, {{"BOLTS", 1}});
    // A line's first usage count is how many pieces make one unit of its stock.
    cShop.m_aItems[0].m_usageCount[0] = 10;
    // 25 / 10 is rounded up to 3 units, which join the 1 already there. The result is the index of
    // the line the item went to.
    EXPECT_EQ(cShop.AddItem(Identified("BOLTS", 25)), 0);
    EXPECT_EQ(cShop.GetItemStock(0), 4u);
    // A new line: a stack of price 0 in a shop is kept a whole stack a unit.
    EXPECT_EQ(cShop.AddItem(Identified("PEBBLES", 50)), 1);
    // The unit is the item's largest stack, 40, and not the 50 handed in, so those 50 make 2 units
    // when rounded up.
    EXPECT_EQ(cShop.m_aItems[1].m_usageCount[0], 40);
    EXPECT_EQ(cShop.GetItemStock(1), 2u);
    // A wand's line starts with its full charges.
    EXPECT_EQ(cShop.AddItem(Identified("WAND", 3)), 2);
    // The 10 comes from the item itself; the 3 charges of the wand handed in do not set it.
    EXPECT_EQ(cShop.m_aItems[2].m_usageCount[0], 10);
    // A nameless item goes nowhere.
    EXPECT_EQ(cShop.AddItem(CItem()), -1);
    EXPECT_EQ(cShop.GetNumUniqueItems(), 3);
    // The total counts units, not pieces: the 25 bolts added 3 to it.
    EXPECT_EQ(cShop.GetTotalStock(), 4 + 2 + 1);
    EXPECT_EQ(cShop.FindItemIndex(CResRef("WAND")), 2);
    EXPECT_EQ(cShop.FindItemIndex(CResRef("NOSUCH")), CStore::NOT_FOUND);

    // A bag keeps wands of other charges apart and its own counts.
    CStore cBag = Make(CStore::TYPE_BAG, {});
    EXPECT_EQ(cBag.AddItem(Identified("WAND", 3)), 0);
    EXPECT_EQ(cBag.AddItem(Identified("WAND", 4)), 1);
    // The charges match the first line again, so it gains a unit and no third line is made.
    EXPECT_EQ(cBag.AddItem(Identified("WAND", 3)), 0);
    EXPECT_EQ(cBag.GetItemStock(0), 2u);
    EXPECT_EQ(cBag.m_aItems[1].m_usageCount[0], 4);
    // Taking out: by identification in a bag; a shop shows all identified.
    cBag.m_aItems[1].m_itemFlags = 0;
    EXPECT_TRUE(cBag.RemoveItem(CResRef("WAND"), CItem::FLAG_IDENTIFIED));
    EXPECT_TRUE(cBag.RemoveItem(CResRef("WAND"), CItem::FLAG_IDENTIFIED));
    EXPECT_EQ(cBag.GetItemStock(0), 0u);
    // The unidentified wand in the other line is still there, but the flags asked for do not match
    // it. The next call, with flags 0, takes that one.
    EXPECT_FALSE(cBag.RemoveItem(CResRef("WAND"), CItem::FLAG_IDENTIFIED)) << "the identified line is empty";
    EXPECT_TRUE(cBag.RemoveItem(CResRef("WAND"), 0));
    CStore cTotal = Make(0, {{"SWORD", 3}, {"RING", 4}});
    EXPECT_EQ(cTotal.GetTotalStock(), 7);
    cTotal.m_aItems[1].m_dwFlags = CStore::ITEM_FLAG_UNLIMITED;
    // One line that never runs out makes the whole total unlimited, whatever the other lines hold.
    EXPECT_EQ(cTotal.GetTotalStock(), CStore::TOTAL_UNLIMITED);
    // Taking from such a line succeeds and uses nothing up.
    EXPECT_TRUE(cTotal.RemoveItem(CResRef("RING"), CItem::FLAG_IDENTIFIED));
    EXPECT_EQ(cTotal.GetItemStock(1), CStore::STOCK_UNLIMITED);
}

TEST_F(StoreTradeTest, AStoreWritesBackWhatItReadAndDropsOnlyLinesThatRanOut) {
    for (const char* szName : {"QSHOP", "QTEMPLE", "QINN", "QBAG"}) {
        std::vector<uint8_t> aSource;
        std::string sError;
        ASSERT_TRUE(CStoreWriter::StoreFromJson(Source("stores", szName), aSource, sError)) << sError;
        CStore cStore;
        ASSERT_TRUE(cStore.UnmarshalData(aSource.data(), static_cast<DWORD>(aSource.size())));
        std::vector<BYTE> aWritten;
        // What was read must come out byte for byte, so the order and place of every section have
        // to survive the round trip.
        cStore.MarshalData(aWritten);
        EXPECT_EQ(std::vector<uint8_t>(aWritten.begin(), aWritten.end()), aSource) << szName;
    }
    // Three lines that ran out go; one that never runs out stays.
    CStore cStore = Make(0, {{"A", 0}, {"B", 2}, {"C", 0}, {"D", 0}, {"E", 0, CStore::ITEM_FLAG_UNLIMITED}});
    std::vector<BYTE> aWritten;
    cStore.MarshalData(aWritten);
    // MarshalData removes the lines from the store itself and not just from the bytes, so indexes
    // taken before it may no longer fit. C and D are neighbours, which would catch a loop that
    // skips a line after removing one.
    EXPECT_EQ(cStore.GetNumUniqueItems(), 2);
    CStore cBack;
    ASSERT_TRUE(cBack.UnmarshalData(aWritten.data(), static_cast<DWORD>(aWritten.size())));
    EXPECT_TRUE(cBack.GetItemResRef(0).IsEqualText("B"));
    EXPECT_TRUE(cBack.GetItemResRef(1).IsEqualText("E"));
    // The inn's drinks and the temple's spell.
    CStore cInn;
    std::vector<uint8_t> aInn;
    std::string sError;
    ASSERT_TRUE(CStoreWriter::StoreFromJson(Source("stores", "QINN"), aInn, sError));
    ASSERT_TRUE(cInn.UnmarshalData(aInn.data(), static_cast<DWORD>(aInn.size())));
    LONG nName = 0;
    DWORD nPrice = 0;
    DWORD nRate = 0;
    ASSERT_TRUE(cInn.GetDrink(1, nName, nPrice, nRate));
    EXPECT_EQ(nName, 64);
    EXPECT_EQ(nPrice, 3u);
    EXPECT_EQ(nRate, 60u);
    ASSERT_TRUE(cInn.GetDrink(5, nName, nPrice, nRate));
    EXPECT_EQ(nName, 107);
    // The inn has six drinks, 0 to 5, so 6 is the first index past the end.
    EXPECT_FALSE(cInn.GetDrink(6, nName, nPrice, nRate));
    CResRef cSpell;
    EXPECT_FALSE(cInn.GetSpell(0, cSpell, nPrice));
}

TEST_F(StoreTradeTest, ALineBecomesAnItemIdentifiedAsTheStoreShowsIt) {
    CStore cShop = Make(0, {{"SECRET", 2}, {"SECRET", 0, CStore::ITEM_FLAG_UNLIMITED}, {"WAND", 1}});
    // The line holds 7 of the wand's 10 charges, and the item made from it below must carry those
    // 7 and not a full load.
    cShop.m_aItems[2].m_usageCount[0] = 7;
    CItem cItem;
    ASSERT_TRUE(cShop.GetItem(0, cItem));
    EXPECT_EQ(cItem.m_flags, CItem::FLAG_UNIDENTIFIED_WHEN_MADE) << "needs lore, runs out";
    ASSERT_TRUE(cShop.GetItem(1, cItem));
    // Only the identified bit is compared here, while the check above it compares the whole flags.
    EXPECT_EQ(cItem.m_flags & CItem::FLAG_IDENTIFIED, CItem::FLAG_IDENTIFIED) << "never runs out";
    ASSERT_TRUE(cShop.GetItem(2, cItem));
    EXPECT_EQ(cItem.GetUsageCount(0), 7);
    EXPECT_FALSE(cShop.GetItem(3, cItem));
}

}  // namespace
