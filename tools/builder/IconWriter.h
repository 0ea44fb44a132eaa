// Writes the icons of items and spells as cells cut from the icon sheet of
// the free art of Debian's flare-game package: a grid of square icons,
// numbered along each row from the top-left one (0).
//
// Source (JSON):
//   {"sheet": "usr/share/games/flare/mods/M/images/icons/icons.png",
//    "size": 32,
//    "icons": [{"name": "ISWORD", "cell": 98},
//              {"name": "GSWORD", "cell": 98, "ground": true}]}
// "sheet" is a path inside the art folder (tools/setup unpacks the package
// there; QV_ART_DIR or qvbuild --art names another), "size" the side of a
// grid square. Each icon is one cell file "name".BAM holding one frame:
// in sequences 0 and 1, its corner the centre, as an inventory slot, the
// spell book (sequence 0) and the action bar (sequence 1) draw it; or, with
// "ground", in sequence 0 alone, centred, as a pile on the ground draws it,
// the black square an item's icon stands on cleared about it. A ground icon
// may instead name a "sheet" of its own and a "frame" on it, [x, y, width,
// height, foot x, foot y], where the art draws the item lying on the ground
// (its loot pictures): the inventory's picture of a thing, shrunk to a
// pile, can read as something else at the area's scale.
// Each cell's palette is chosen from its own colours (entry 0, pure green,
// is the transparent index).
//
// The manifest entry: {"kind": "icons", "source": "art/ICONS.json",
// "target": "override"}, the target the folder the cells go to.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"
#include "CellWriter.h"

class CArtSheet;

class CIconWriter {
public:
    // The cell of one icon of a source; false, with the reason, otherwise.
    static bool IconFromJson(const nlohmann::json& cSource, const nlohmann::json& cIcon, const CArtSheet& cSheet,
                             SCellSource& cCell, std::string& sError);
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
