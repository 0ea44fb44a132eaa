// Reads the JSON source that a generated output names.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "BuildContext.h"

// The source of an output {"source": ..., "target": ...} parsed, and its
// target; false (reported) when either is missing or the source is no JSON.
bool ReadJsonSource(CBuildContext& cContext, const nlohmann::json& cEntry, const char* szWhat, nlohmann::json& cJson,
                    std::string& sTarget);
