// What item files ("ITM V1  ") and spell files ("SPL V1  ") share: a header
// whose tail names an ability table and a feature table, ability records
// that each own a run of the feature table, and the 48-byte feature entries.
//
// A feature in JSON: {"opcode": 17, "target": 1, "power": 0, "parameter1": 0,
//   "parameter2": 0, "timing": 0, "duration": 0, "probability": [100, 0],
//   "resource": "", "dice": [0, 0], "save": 0, "saveBonus": 0, "special": 0};
// every field but the opcode may be left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace AbilityFile {

// Little-endian value of nWidth bytes at nAt.
void Put(std::vector<uint8_t>& a, size_t nAt, uint64_t nValue, size_t nWidth);
// Text of at most nWidth bytes at nAt, zero-padded; false when longer.
bool PutText(std::vector<uint8_t>& a, size_t nAt, const std::string& s, size_t nWidth);

// Appends one 48-byte feature entry written from JSON.
bool AppendFeature(const nlohmann::json& cFeature, std::vector<uint8_t>& aBytes, std::string& sError);

// Writes one ability record's own fields from JSON into the record at nAt;
// its feature count and first feature are set by Assemble.
typedef bool (*PFN_ABILITY)(const nlohmann::json& cAbility, std::vector<uint8_t>& aBytes, size_t nAt,
                            std::string& sError);

struct SLayout {
    const char* szSignature;    // 8 bytes
    uint32_t nHeaderSize;       // the ability table follows it
    uint32_t nAbilitySize;      // 56 items, 40 spells
    const char* szOwnFeatures;  // the JSON list of the header's own features
    PFN_ABILITY pfnAbility;
};

// A whole file: aBytes holds the header's own fields (nHeaderSize bytes, the
// signature written here); appends the abilities of cJson["abilities"] and
// the feature table (the header's own features first, then each ability's
// run) and fills in the table offsets and counts.
bool Assemble(const SLayout& cLayout, const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);

}  // namespace AbilityFile
