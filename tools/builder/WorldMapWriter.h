// Writes world map files ("WMAPV1.0"): the header, the map table, then the
// areas of every map and the links of every map, in map order.
//
// Source (JSON): {"maps": [{"mosaic": "WMAP", "width": 640, "height": 480,
//   "icons": "WMAPICON", "areas": [{"name": "AR0100", "flags": 7, "icon": 0,
//   "x": 100, "y": 80, "caption": -1, "links": {"8": [], "4": [], "0": [],
//   "12": [{"to": "AR0700", "cost": 4, "arrival": 1, "encounters": ["AR1000"],
//   "chance": 0}]}}]}]}. An area's links are grouped by the side the party
// leaves from and laid out area by area, groups 8, 4, 0, 12; "to" names an
// area of the same map. Every field but the area names may be left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CWorldMapWriter {
public:
    static bool WorldMapFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "worldmap", "source": "worldmap/WORLDMAP.json", "target": "override\\WORLDMAP.WMP"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
