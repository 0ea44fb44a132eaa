/*
 * Builds a store file in memory: a fixed header, then four runs of fixed-size records.
 * StoreFromJson fills the header and checks the four lists, then notes each run's offset and count
 * in the header just before appending its records through StockLine, Drink and HealingSpell. If a
 * record is refused, it returns false with aBytes only partly built, so the buffer counts only
 * after true. WriteFromManifest hands StoreFromJson to WriteJsonOutput as the converter.
 */
#include "StoreWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

// A list field, or an empty list when left out; false when it is no list.
bool List(const nlohmann::json& cJson, const char* szField, nlohmann::json& cList, std::string& sError) {
    // The default applies only to an absent field; one that is present but null is no list and
    // fails.
    cList = cJson.value(szField, nlohmann::json::array());
    if (cList.is_array()) return true;
    sError = std::string("\"") + szField + "\" is not a list";
    return false;
}

bool StockLine(const nlohmann::json& c, std::vector<uint8_t>& a, std::string& sError) {
    // The 28-byte record is built aside and appended only once it is valid, so a refused line adds
    // nothing to the file.
    std::vector<uint8_t> e(28, 0);
    if (!c.is_object() || !PutText(e, 0, c.value("item", ""), 8)) {
        sError = "a stock line is not an object with an item name of at most 8 characters";
        return false;
    }
    Put(e, 8, c.value("wear", 0u), 2);
    const std::vector<uint32_t> aUsage = c.value("usage", std::vector<uint32_t>{0, 0, 0});
    if (aUsage.size() != 3) {
        sError = "a stock line's usage counts are not three";
        return false;
    }
    // Three 16-bit counts at 10, 12 and 14, directly before the flags at 16.
    for (size_t i = 0; i < 3; i++) Put(e, 10 + 2 * i, aUsage[i], 2);
    Put(e, 16, c.value("flags", 0u), 4);
    Put(e, 20, c.value("units", 0u), 4);
    Put(e, 24, c.value("unlimited", false) ? 1u : 0u, 4);
    a.insert(a.end(), e.begin(), e.end());
    return true;
}

bool Drink(const nlohmann::json& c, std::vector<uint8_t>& a, std::string& sError) {
    if (!c.is_object()) {
        sError = "a drink is not an object";
        return false;
    }
    // Bytes 0 to 7 of a drink's 20 are left at 0; an absent name is stored as 0xFFFFFFFF.
    std::vector<uint8_t> e(20, 0);
    Put(e, 8, static_cast<uint32_t>(c.value("name", -1)), 4);
    Put(e, 12, c.value("price", 0u), 4);
    Put(e, 16, c.value("rumourRate", 0u), 4);
    a.insert(a.end(), e.begin(), e.end());
    return true;
}

bool HealingSpell(const nlohmann::json& c, std::vector<uint8_t>& a, std::string& sError) {
    // Twelve bytes: eight for the spell's name, four for the price.
    std::vector<uint8_t> e(12, 0);
    if (!c.is_object() || !PutText(e, 0, c.value("spell", ""), 8)) {
        sError = "a healing spell is not an object with a spell name of at most 8 characters";
        return false;
    }
    Put(e, 8, c.value("price", 0u), 4);
    a.insert(a.end(), e.begin(), e.end());
    return true;
}

}  // namespace

bool CStoreWriter::StoreFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a store source is not a JSON object";
        return false;
    }
    aBytes.assign(HEADER_SIZE, 0);
    PutText(aBytes, 0, "STORV9.0", 8);
    Put(aBytes, 0x08, cJson.value("type", 0u), 4);
    Put(aBytes, 0x0C, static_cast<uint32_t>(cJson.value("name", -1)), 4);
    Put(aBytes, 0x10, cJson.value("flags", 0u), 4);
    Put(aBytes, 0x14, cJson.value("sellMarkup", 100u), 4);
    Put(aBytes, 0x18, cJson.value("buyMarkup", 50u), 4);
    Put(aBytes, 0x1C, cJson.value("depreciation", 0u), 4);
    Put(aBytes, 0x20, cJson.value("stealDifficulty", 0u), 4);
    Put(aBytes, 0x3C, cJson.value("lore", 0u), 4);
    Put(aBytes, 0x40, cJson.value("identifyPrice", 0u), 4);
    Put(aBytes, 0x5C, cJson.value("rooms", 0u), 4);
    // May be left out as a whole, but when given it needs all four prices, as the loop below reads
    // exactly four, into 0x60 to 0x6F.
    const std::vector<uint32_t> aRooms = cJson.value("roomPrices", std::vector<uint32_t>{0, 0, 0, 0});
    if (aRooms.size() != 4) {
        sError = "\"roomPrices\" are not four";
        return false;
    }
    for (size_t i = 0; i < 4; i++) Put(aBytes, 0x60 + 4 * i, aRooms[i], 4);
    Put(aBytes, 0x9C, cJson.value("capacity", 0u), 2);
    if (!PutText(aBytes, 0x44, cJson.value("drinkRumours", ""), 8) ||
        !PutText(aBytes, 0x54, cJson.value("donationRumours", ""), 8)) {
        sError = "a rumour dialog's name is longer than 8 characters";
        return false;
    }
    nlohmann::json cStock, cBuys, cDrinks, cSpells;
    // All four lists are checked before any record is appended.
    if (!List(cJson, "stock", cStock, sError) || !List(cJson, "buys", cBuys, sError) ||
        !List(cJson, "drinks", cDrinks, sError) || !List(cJson, "spells", cSpells, sError)) {
        return false;
    }
    // Each section's offset and count go into the header as it is appended.
    auto section = [&aBytes](size_t nOffsetAt, size_t nCount) {
        // The offset is the buffer's present size, so this must run before the section's first
        // record is added. With two stock lines and three categories, stock starts at 240, the
        // categories at 240 + 2 * 28 = 296 and the drinks at 296 + 3 * 4 = 308. An empty section
        // gets the same offset as the next one, with count 0.
        Put(aBytes, nOffsetAt, aBytes.size(), 4);
        Put(aBytes, nOffsetAt + 4, nCount, 4);
    };
    // Stock comes first in the file although its header fields at 0x34 follow those of the
    // categories at 0x2C; the order of these calls alone sets the order of the data.
    section(0x34, cStock.size());
    for (const nlohmann::json& c : cStock) {
        if (!StockLine(c, aBytes, sError)) return false;
    }
    section(0x2C, cBuys.size());
    for (const nlohmann::json& c : cBuys) {
        const size_t nAt = aBytes.size();
        // Makes room for the category first, so that Put fills bytes that exist.
        aBytes.resize(nAt + 4, 0);
        Put(aBytes, nAt, c.get<uint32_t>(), 4);
    }
    section(0x4C, cDrinks.size());
    for (const nlohmann::json& c : cDrinks) {
        if (!Drink(c, aBytes, sError)) return false;
    }
    section(0x70, cSpells.size());
    for (const nlohmann::json& c : cSpells) {
        if (!HealingSpell(c, aBytes, sError)) return false;
    }
    return true;
}

bool CStoreWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "store", StoreFromJson);
}
