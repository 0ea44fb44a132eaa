// Writes creature files ("CRE V9.0"): the 828-byte head with its base
// statistics, script name and dialog, and no sections (every count 0).
//
// Source (JSON): {"name": 1234, "shortName": 1235, "flags": 0, "xpValue": 15,
//   "hitPoints": 8, "maxHitPoints": 8, "animation": 29184, "scriptName": "WOLF",
//   "dialog": ""}; every field may be left out (0, or empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CCreatureWriter {
public:
    static constexpr uint32_t HEAD_SIZE = 828;

    static bool CreatureFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "creature", "source": "creatures/X.json", "target": "override\\X.CRE"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
