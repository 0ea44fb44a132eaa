// Writes a record as the game's records travel, for a fuzz target's seeds:
// a body of bytes, numbers and texts, optionally followed by the creature
// file that a creature source describes.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CRecordSeedWriter {
public:
    // {"kind": "recordseed", "source": "messages/CHARACTER.json",
    //  "target": "seeds\\records\\Character.sav"}; the source holds "body"
    // (as a session message's body) and, optionally, "creature": a creature
    // source (relative to the source folder) whose file follows the body.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
