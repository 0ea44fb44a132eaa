// Reads the JSON source that a generated output names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "JsonLibrary.h"

#include "BuildContext.h"

// The source of an output {"source": ..., "target": ...} parsed, and its
// target; false (reported) when either is missing or the source is no JSON.
bool ReadJsonSource(CBuildContext& cContext, const nlohmann::json& cEntry, const char* szWhat, nlohmann::json& cJson,
                    std::string& sTarget);

// Turns a JSON source into the bytes of one file.
typedef bool (*PFN_FROM_JSON)(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);

// The output whose source pfnFromJson turns into its file: read, made and
// written; false (reported with the source's name) when any step fails.
bool WriteJsonOutput(CBuildContext& cContext, const nlohmann::json& cEntry, const char* szWhat,
                     PFN_FROM_JSON pfnFromJson);
