// Writes spell files ("SPL V1  "): the header, the ability records and the
// feature table.
//
// Source (JSON): {"name": 1234, "description": 1235, "type": 2, "flags": 0,
//   "exclusion": 0, "castingGraphic": 1, "school": 1, "secondaryType": 0,
//   "level": 1, "icon": "ICON", "castingFeatures": [feature...],
//   "abilities": [{"type": 1, "location": 2, "icon": "ICON", "target": 1,
//   "range": 10, "minLevel": 1, "castingTime": 3, "projectile": 1,
//   "features": [feature...]}]}; a feature as AbilityFileWriter.h gives it.
// Every field may be left out (0, or -1 for the texts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CSpellWriter {
public:
    static constexpr uint32_t HEADER_SIZE = 114;
    static constexpr uint32_t ABILITY_SIZE = 40;

    static bool SpellFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "spell", "source": "spells/X.json", "target": "override\\X.SPL"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
