// Writes bitmaps (4-, 8-, 16-, 24- and 32-bit device-independent bitmap
// files; 16 bits as five each of red, green and blue) and
// paletted images ("PLT ") from pictures drawn with simple shapes.
//
// Bitmap source (JSON): {"width": 5, "height": 3, "bits": 8,
//   "palette": [[r, g, b], ...], "colorsUsed": 0, "background": 0,
//   "shapes": [...]}
// Colours are palette indices at 4 and 8 bits and [r, g, b] above.
// "rows" (one string a row, one character a pixel) with a "legend" from
// characters to colours writes a picture as text; shapes are drawn over it.
// Rows are written bottom-up, each padded to 4 bytes with zeros.
//
// Paletted image source (JSON): {"width": 3, "height": 2,
//   "background": [shade, range], "shapes": [...]} with colours
// [shade, range]. A paletted image may instead be taken from the figure of
// an animation drawn from the art: {"kind": "paletted", "animation":
// "animations/X.json", "target": ...}, the first frame of its first file,
// each pixel of a colour range as that range's shade, the rest clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"
#include "CellWriter.h"

struct SBitmapSource {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint16_t nBits = 8;
    uint32_t nColorsUsed = 0;
    // Entries of blue, green, red, 0; written as the colour table (16 entries
    // at 4 bits, 256 at 8 bits, unless colorsUsed says fewer).
    std::vector<uint8_t> aPalette = std::vector<uint8_t>(1024, 0);
    // One value a pixel, top row first: an index, or 0xRRGGBB above 8 bits.
    std::vector<uint32_t> aPixels;
};

struct SPalettedSource {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    // Shade in the low byte, range in the next; top row first (the file
    // keeps them bottom up).
    std::vector<uint32_t> aPixels;
};

class CBitmapWriter {
public:
    static std::vector<uint8_t> WriteBitmap(const SBitmapSource& cSource);
    static std::vector<uint8_t> WritePaletted(const SPalettedSource& cSource);
    static bool BitmapFromJson(const nlohmann::json& cJson, SBitmapSource& cSource, std::string& sError);
    static bool PalettedFromJson(const nlohmann::json& cJson, SPalettedSource& cSource, std::string& sError);
    // The first frame of the cell's first sequence, its colour-range pixels
    // as [shade, range] and the rest clear.
    static bool PalettedFromCell(const SCellSource& cCell, SPalettedSource& cSource, std::string& sError);
    // A pixel outside every range, which recolouring leaves clear.
    static constexpr uint32_t CLEAR_PIXEL = 0xFF00;
    // {"kind": "bitmap", "source": "art/X.json", "target": "override\\X.BMP"}
    static bool BitmapFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // {"kind": "paletted", "source": "art/X.json", "target": "override\\X.PLT"}
    static bool PalettedFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
