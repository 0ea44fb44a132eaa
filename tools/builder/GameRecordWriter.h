// Writes the new-game record ("GAMEV1.1", version 3): the header with the
// clock, gold, reputation and quick formations, no party, no lasting
// creatures, the global variables given, no journal, and an empty familiar
// block. Laid out as the game's own writer lays out a game without
// creatures.
//
// Source (JSON): {"time": 0, "gold": 0, "reputation": 100,
//   "formations": [0, 1, 2, 3, 4], "formation": 0,
//   "variables": [{"name": "CHAPTER", "value": 2}]}; every field may be left
// out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CGameRecordWriter {
public:
    static bool GameRecordFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "gamerecord", "source": "saves/QUORVEL.json", "target": "override\\QUORVEL.GAM"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
