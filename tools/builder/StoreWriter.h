// Writes store files ("STORV9.0"): the 240-byte header, then the stock
// lines, the categories the store buys, the drinks and the healing spells,
// in that order, one directly after the other.
//
// Source (JSON): {"type": 0, "name": 1234, "flags": 3, "sellMarkup": 150,
//   "buyMarkup": 50, "depreciation": 10, "stealDifficulty": 0, "lore": 10,
//   "identifyPrice": 100, "drinkRumours": "", "donationRumours": "",
//   "rooms": 0, "roomPrices": [0, 0, 0, 0], "capacity": 0,
//   "stock": [{"item": "ARROW", "wear": 0, "usage": [20, 0, 0], "flags": 1,
//              "units": 3, "unlimited": false}],
//   "buys": [5, 20], "drinks": [{"name": 1, "price": 2, "rumourRate": 30}],
//   "spells": [{"spell": "HEAL", "price": 100}]}; every field may be left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CStoreWriter {
public:
    static constexpr uint32_t HEADER_SIZE = 240;

    static bool StoreFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "store", "source": "stores/X.json", "target": "override\\X.STO"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
