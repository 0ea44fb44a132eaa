// Writes tile layouts ("WED ", "V1.3") of areas.
//
// Source (JSON):
//   {"overlays": [{"width": 10, "height": 8, "tileset": "AR0100", "tiles": 6,
//                  "cells": [{"at": [c, r], "tiles": [4, 5], "speed": 2,
//                             "alternate": 3, "mask": 0, "flags": 0}, ...]},
//                 ...],
//    "tiledObjects": [{"name": "DOOR01", "cells": [[c, r], ...],
//                      "alternate": 5,
//                      "primary": [polygon, ...], "secondary": [polygon, ...]}],
//    "walls": [polygon, ...],
//    "generate": {"tiledObjects": 200, "prefix": "TILE"}}
// A cell not listed shows one tile, its number (row x width + column) modulo
// "tiles". A tiled object's cells take its "alternate" tile. A polygon is
// {"points": [[x, y], ...], "flags": 0}; a tiled object without "primary"
// or "secondary" has no such list (count 0xFFFF). "generate" adds tiled
// objects named prefix + number, each over one cell of the base overlay with
// one polygon in each list.
//
// Layout written: the 32-byte header; the overlay records; the secondary
// header; the tiled-object records; each overlay's tile map and tile index
// table; the tiled objects' tile list; the polygons (walls first, then each
// tiled object's primary and secondary lists); the vertices; one wall group
// per 640 x 480 block of the area naming the walls whose box meets it; the
// polygon index table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CTileLayoutWriter {
public:
    static bool TileLayoutFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError);
    // {"kind": "tilelayout", "source": "areas/X.wed.json", "target": "override\\X.WED"}
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
