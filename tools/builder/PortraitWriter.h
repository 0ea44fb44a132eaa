// Writes the portraits of characters as 24-bit bitmaps scaled from the
// portraits of the free art of Debian's flare-game package: each picture is
// cut to the shape of the size it is written at (about its middle) and
// scaled with a box filter, every pixel of the result the mean of the art's
// pixels under it, clear pixels taken as black.
//
// Source (JSON):
//   {"folder": "usr/share/games/flare/mods/M/images/portraits",
//    "sizes": {"S": [38, 60], "L": [110, 170]},
//    "portraits": [{"name": "HMF_", "art": "male01.png", "sizes": ["S", "L"]}]}
// "folder" is a path inside the art folder (tools/setup unpacks the package
// there; QV_ART_DIR or qvbuild --art names another); each size, named by
// the letter that ends the file names written at it, is a width and a
// height. Each portrait is written once a size it names, as
// "name" + letter + ".BMP" (at most 8 characters before the extension).
//
// The manifest entry: {"kind": "portraits", "source": "portraits/FACES.json",
// "target": "override"}, the target the folder the bitmaps go to.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "BitmapWriter.h"
#include "BuildContext.h"

class CArtSheet;

class CPortraitWriter {
public:
    // The whole picture scaled to nWidth x nHeight (1 to 1024 each).
    static void Scale(const CArtSheet& cPicture, int nWidth, int nHeight, SBitmapSource& cBitmap);
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
