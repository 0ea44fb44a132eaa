// Reading a store: its stock lines, lines that never run out, and stores
// that are damaged or stale (read as empty, never read past their end).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ItemTestSupport.h"
#include "StoreWriter.h"
#include "creatures/Store.h"

namespace {

bool Read(CStore& cStore, const std::string& s) {
    return cStore.UnmarshalData(reinterpret_cast<const BYTE*>(s.data()), static_cast<DWORD>(s.size())) != FALSE;
}

void Put32(std::string& s, size_t nAt, DWORD n) { memcpy(&s[nAt], &n, 4); }

TEST(StoreTest, ReadsEveryLineOfStockAndItsUnits) {
    CStore cStore;
    ASSERT_TRUE(Read(cStore, StoreFile({{"GEM", 3}, {"ARROW", 9, CStore::ITEM_FLAG_UNLIMITED}})));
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
    EXPECT_EQ(cStore.GetNumUniqueItems(), 0);
}

TEST(StoreTest, DamagedOrStaleStoresAreReadAsEmpty) {
    const std::string sGood = StoreFile({{"GEM", 3}, {"KEY", 1}});
    struct SCase {
        const char* szWhat;
        std::string sBytes;
    };
    std::string sStale = sGood;
    memcpy(&sStale[0], "STOO", 4);
    std::string sStockPastEnd = sGood;
    Put32(sStockPastEnd, 0x34, static_cast<DWORD>(sGood.size()) - 20);
    std::string sHugeCount = sGood;
    Put32(sHugeCount, 0x38, 0xFFFFFFFFu);
    std::string sCountTooLarge = sGood;
    Put32(sCountTooLarge, 0x38, 3);
    std::string sDrinksPastEnd = sGood;
    Put32(sDrinksPastEnd, 0x4C, 0x7FFFFFF0u);
    Put32(sDrinksPastEnd, 0x50, 1);
    const SCase aCases[] = {
        {"empty", std::string()},
        {"signature only", "STORV9.0"},
        {"stale", sStale},
        {"header cut short", sGood.substr(0, 200)},
        {"last line cut short", sGood.substr(0, sGood.size() - 1)},
        {"a byte too many", sGood + '\0'},
        {"stock past the end", sStockPastEnd},
        {"a count past every size", sHugeCount},
        {"a count one too large", sCountTooLarge},
        {"drinks past the end", sDrinksPastEnd},
    };
    for (const SCase& c : aCases) {
        CStore cStore;
        ASSERT_TRUE(Read(cStore, sGood));
        EXPECT_FALSE(Read(cStore, c.sBytes)) << c.szWhat;
        EXPECT_EQ(cStore.GetNumUniqueItems(), 0) << c.szWhat;
        EXPECT_EQ(cStore.GetType(), 0u) << c.szWhat;
    }
}

TEST(StoreTest, TheSampleStoresReadWhole) {
    struct SCase {
        const char* szName;
        DWORD nType;
        LONG nLines;
        DWORD nFirstStock;
    };
    const SCase aCases[] = {
        {"QSHOP", 0, 3, 2},
        {"QTEMPLE", 3, 1, 5},
        {"QINN", 2, 0, 0},
        {"QBAG", CStore::TYPE_BAG, 2, 1},
    };
    for (const SCase& c : aCases) {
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
