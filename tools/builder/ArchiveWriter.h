// Writes "DUVF" archives and lists them, with their resources, for the key
// file; also the two compressed forms the game expands into its archive
// cache.
//
// Layout: a 20-byte header ("DUVF", "V1  ", file entry count, tileset entry
// count, offset of the entries), 16-byte file entries (locator, data offset,
// size, type, reserved), 20-byte tileset entries (locator, offset of the
// first tile, tile count, tile size, type, reserved), then the data of each
// file entry and each tileset in order.
//
// Compressed forms: "DUVCV1.0", the archive's size and the archive as one
// zlib stream (written in the archive's place); or a "cdv" container (see
// PackWriter.h) holding the archive under its file name, written beside the
// archive's place with the extension "cdv".
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SArchiveEntry {
    uint16_t nType = 0;
    std::vector<uint8_t> aData;
};

struct SArchiveTileset {
    uint16_t nType = 0;
    uint32_t nTileSize = 0;
    // nTiles * nTileSize bytes.
    uint32_t nTiles = 0;
    std::vector<uint8_t> aData;
};

class CArchiveWriter {
public:
    static const uint32_t HEADER_SIZE = 20;
    static const uint32_t FILE_ENTRY_SIZE = 16;
    static const uint32_t TILESET_ENTRY_SIZE = 20;
    // A tile-set file: "TIS ", "V1  ", tile count, tile size, header size
    // (24), tile edge in pixels; then the tiles.
    static const uint32_t TILESET_FILE_HEADER_SIZE = 24;

    // Entry i gets locator i, tileset n locator (n + 1) << 14.
    static std::vector<uint8_t> Write(const std::vector<SArchiveEntry>& aEntries,
                                      const std::vector<SArchiveTileset>& aTilesets = {});
    // The "DUVCV1.0" form of an archive; empty when zlib fails.
    static std::vector<uint8_t> WriteCompressedForm(const std::vector<uint8_t>& aArchive);
    // Manifest output {"kind": "archive", "target": "data\\Base.duv",
    // "location": ["hd0"], "form": "plain", "resources": [{"source":
    // "base/START.2DA", "compress": false}, {"source": "base/AREA.TIS",
    // "tileset": true}, ...]}. "form" is "plain", "compressed" (the DUVCV1.0
    // form) or "container" (a cdv container). An archive found only on a disc
    // is written under that disc's folder ("cd1\" for "cd1").
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
