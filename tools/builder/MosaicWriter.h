// Writes mosaics ("MOS ") and tile-set files from pictures drawn with simple
// shapes.
//
// Mosaic source (JSON): {"width": 150, "height": 100, "blockSize": 64,
//   "palette": [[r, g, b], ...], "background": 0, "shapes": [...]}
// Every block gets the same palette. Layout written: the 24-byte header, the
// block palettes from offset 24, the block offsets, then the blocks' pixels.
//
// Tile-set source (JSON): {"tiles": [{"palette": [...], "background": 0,
//   "shapes": [...]}, ...]}; each tile is 64 x 64. Layout written: a 24-byte
// header ("TIS ", "V1  ", tile count, tile size 5120, header size 24, tile
// edge 64), then each tile's palette and pixels.
//
// A tile may instead be a texture of the art package's isometric floor
// diamonds: "art": {"sheet": "images/tilesets/X.png", "defs":
// "tilesetdefs/X.txt", "diamonds": [16, [x, y, 64, 32], ...], "shade": 0.5}.
// A diamond is a 64 x 32 rectangle of the sheet, given as its rectangle or
// as its index in the definitions ("tile=index,x,y,w,h,offx,offy"). The
// diamonds are laid on the isometric grid (every 64 pixels across, rows
// every 16, odd rows shifted by 32), which repeats every 64 x 32 pixels, so
// the square meets its neighbours without a seam; the square holds four
// grid places, each taking the next of the diamonds given. "shade" scales
// their colours (the night's ground). The tile's "palette" keeps the
// colours of its "shapes", drawn over the texture; the texture's colours
// are chosen for the entries after them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SMosaicSource {
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    uint16_t nBlockSize = 64;
    std::vector<uint8_t> aPalette = std::vector<uint8_t>(1024, 0);
    // Width x height indices, top row first.
    std::vector<uint8_t> aPixels;
};

struct STileSource {
    std::vector<uint8_t> aPalette = std::vector<uint8_t>(1024, 0);
    // 64 x 64 indices.
    std::vector<uint8_t> aPixels = std::vector<uint8_t>(4096, 0);
};

class CMosaicWriter {
public:
    static const uint32_t HEADER_SIZE = 24;
    static const uint32_t TILE_BYTES = 5120;
    static const uint32_t TILESET_HEADER_SIZE = 24;

    static std::vector<uint8_t> WriteMosaic(const SMosaicSource& cSource);
    static std::vector<uint8_t> WriteTileSet(const std::vector<STileSource>& aTiles);
    static bool MosaicFromJson(const nlohmann::json& cJson, SMosaicSource& cSource, std::string& sError);
    // sArtFolder: where a tile's "art" sheet and definitions are found; the
    // build's own art folder when empty.
    static bool TilesFromJson(const nlohmann::json& cJson, std::vector<STileSource>& aTiles, std::string& sError,
                              const std::filesystem::path& sArtFolder = {});
    // {"kind": "mosaic", "source": "art/X.json", "target": "override\\X.MOS", "compress": false}
    static bool MosaicFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // {"kind": "tileset", "source": "art/X.json", "target": "override\\X.TIS"}
    static bool TileSetFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
