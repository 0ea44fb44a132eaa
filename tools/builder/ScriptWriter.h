// Compiles script source into compiled script text with the game's own
// compiler, so that the sample scripts are written as source.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CScriptWriter {
public:
    // {"kind": "script", "source": "scripts/X.src", "ids": "ids",
    //  "target": "override\\X.BCS"}: the identifier lists the compiler reads
    // are the source folder's "ids" (their own folder of the sources).
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
