// Writes item files ("ITM V1  "): the header, the ability records and the
// feature table (the equipping features first).
//
// Source (JSON): {"unidentifiedName": 1, "name": 2, "usedUp": "", "flags": 0,
//   "category": 20, "usability": 0, "appearance": "SS", "minLevel": 0,
//   "minStrength": 0, "price": 10, "maxStack": 1, "icon": "ICON", "lore": 0,
//   "groundIcon": "", "weight": 2, "unidentifiedDescription": -1,
//   "description": -1, "descriptionPicture": "", "enchantment": 0,
//   "equippingFeatures": [feature...],
//   "abilities": [{"type": 1, "location": 1, "icon": "", "target": 1,
//   "range": 1, "launcher": 0, "speed": 3, "toHit": 0, "dice": [1, 8],
//   "school": 0, "secondaryType": 0, "damageBonus": 0, "damageType": 3,
//   "charges": 0, "depletion": 0, "flags": 0, "projectile": 1,
//   "attackPercentages": [40, 30, 30], "features": [feature...]}]}.
// The dice pair is [count, sides]. Every field may be left out (0, -1 for
// the texts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CItemWriter {
public:
    static constexpr uint32_t HEADER_SIZE = 114;
    static constexpr uint32_t ABILITY_SIZE = 56;

    static bool ItemFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "item", "source": "items/X.json", "target": "override\\X.ITM"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
