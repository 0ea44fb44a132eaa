// Writes area files ("AREAV1.0").
//
// Source (JSON), every part optional but "wed":
//   {"wed": "AR0100", "lastSaved": 0, "flags": 0, "areaType": 1,
//    "north": {"area": "AR0200", "flags": 1}, "east": ..., "south": ..., "west": ...,
//    "rain": 0, "snow": 0, "fog": 0, "lightning": 0, "script": "",
//    "songs": {"songs": [1, ...], "dayAmbient": ["A", "B"], "dayVolume": 80,
//              "nightAmbient": [...], "nightVolume": 80, "reverb": 3},
//    "rest": {"name": "", "texts": [...], "creatures": [...], "removalTime": 0,
//             "restriction": 0, "restrictionToObject": 0, "max": 0, "enabled": 0,
//             "dayChance": 0, "nightChance": 0},
//    "explored": {"size": 20, "fill": 255}, or
//    "explored": {"width": 61, "height": 51, "tiles": [[0, 0, 20, 7], ...]}
//      (visibility tiles of 32 by 32 pixels, the area's pixels / 32 + 1 each
//      way; each rectangle [left, top, right, bottom], edges included, is
//      explored and every other tile is not),
//    "entrances": [{"name", "at": [x, y], "facing"}],
//    "variables": [{"name", "value"}],
//    "creatures": [{"name", "at", "destination", "spawned", "facing",
//                   "removalTime", "restriction", "restrictionToObject",
//                   "schedule", "dialog", "file" or "embedded": {creature}}],
//    "doors": [...], "triggers": [...], "containers": [...], "sounds": [...],
//    "statics": [...], "spawnPoints": [...], "tiledObjects": [...],
//    "notes": [...],
//    "generate": {"width": 5120, "height": 3840, "doors": 150, ...}}
// Each object's keys name its record's fields (AreaWriter.cpp lists them);
// outlines and search squares are lists of [x, y] that go into the shared
// vertex table, a container's "items" into the item table. "generate" adds
// objects of each kind spread over the area (see GenerateObjects).
//
// Layout written: the 284-byte header, the song and rest blocks, the
// explored bytes, the embedded creature files, then the sections in the
// order of the header's table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CAreaWriter {
public:
    static bool AreaFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "area", "source": "areas/X.json", "target": "override\\X.ARE"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
