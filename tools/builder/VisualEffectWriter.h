// Writes visual effect files (VEF: a header, then two tables of 224-byte
// components) and overlay files (VVC: a header and the overlay's fields).
//
// A VEF in JSON: {"speed": 20, "values": [1, -1] (the first and third
//   header values), "tables": [[components...], [components...]]}; a
//   component: {"head": [4 numbers], "resource": "name", "values": [up to
//   50 numbers]}. For damaged files: "tableAt": [offset, offset] in place of
//   the tables' own places, "counts": [n, n] in place of their lengths, and
//   "truncate" (the file's length).
// A VVC in JSON: {"main": "name", "second": "", "display": 0, "state": 9,
//   "offset": [0, 0], "offsetFlags": 0, "frameRate": 15, "facings": 1,
//   "facing": 0, "facingMode": 0, "bitmap": "", "height": 0,
//   "light": [width, height, intensity], "truncate": length}; every field
//   may be left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CVisualEffectWriter {
public:
    static constexpr uint32_t COMPONENT_SIZE = 224;
    static constexpr uint32_t VEF_HEADER_SIZE = 0x24;
    static constexpr uint32_t VVC_SIZE = 0x5C;

    static bool VefFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    static bool VvcFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "vef", "source": "vfx/X.json", "target": "override\\X.VEF"}
    static bool VefFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // {"kind": "vvc", "source": "vfx/X.json", "target": "override\\X.VVC"}
    static bool VvcFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
