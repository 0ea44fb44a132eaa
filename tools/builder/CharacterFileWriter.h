// Writes exported character files ("CHR V1.0"): the header with the
// character's name and empty quick buttons (slots -1), then the creature
// file the creature writer makes of the source.
//
// Manifest entry: {"kind": "character", "source": "creatures/QFIGHTER.json",
//   "name": "Tavik", "target": "characters\\QVR2.chr"}; the source is a
// creature source, the name at most 32 characters; the name is the
// character's script name too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CCharacterFileWriter {
public:
    static bool CharacterFromJson(const nlohmann::json& cCreature, const std::string& sName,
                                  std::vector<uint8_t>& aBytes, std::string& sError);
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
