// Writes effect files ("EFF V2.0": the 8-byte header and one 264-byte stored
// effect record) and blocks of effect records as creature files and saved
// games keep them: stored records one after the other, or 48-byte item
// entries (the features of items and spells, AbilityFileWriter.h).
//
// A record in JSON: {"opcode": 39, "target": 2, "power": 1,
//   "parameter1": 0, "parameter2": 0, "timing": 0, "duration": 30,
//   "probability": [100, 0], "resource": "spwi101", "dice": [0, 0],
//   "save": 1, "saveBonus": 0, "special": 0, "school": 0,
//   "secondaryType": 0, "levels": [0, 0] (lowest, highest), "flags": 1,
//   "parameter3": 0, "parameter4": 0, "parameter5": 0, "value100": 0,
//   "resource2": "", "resource3": "", "sourcePoint": [-1, -1],
//   "targetPoint": [-1, -1], "sourceKind": 1, "sourceResource": "SPWI101",
//   "sourceFlags": 0, "projectile": 0, "slot": -1, "text": "",
//   "casterLevel": 0, "signature": ""}; every field but the opcode may be
//   left out. Names are written as they are given, lower case included.
// An effect file's source is a record with, for damaged files, "header" (8
// characters in place of "EFF V2.0") and "truncate" (the file's length).
// A block's source: {"effects": [records...]}, written in the "form" its
// output names ("stored", the default, or "entry"; an entry takes the
// fields a feature has, its "levels" standing in for "dice" when it has no
// dice, as the classes that read the level range take them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CEffectWriter {
public:
    static constexpr uint32_t RECORD_SIZE = 264;
    static constexpr uint32_t HEADER_SIZE = 8;

    // One stored record appended to aBytes.
    static bool RecordFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    static bool EffectFileFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // The records of a list, as stored records or as item entries.
    static bool ListFromJson(const nlohmann::json& cList, bool bStored, std::vector<uint8_t>& aBytes,
                             std::string& sError);
    // {"kind": "effect", "source": "effects/X.json", "target": "override\\X.EFF"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // {"kind": "effectlist", "source": "effects/X.json", "target": "seeds\\...", "form": "entry"}
    static bool ListFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
