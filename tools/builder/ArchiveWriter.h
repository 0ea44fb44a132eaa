// Writes "DUVF" archives of plain file entries and lists them, with their
// resources, for the key file.
//
// Layout: a 20-byte header ("DUVF", "V1  ", file entry count, tileset entry
// count, offset of the entries), 16-byte file entries (locator, data offset,
// size, type, reserved), then the data of each entry in order.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SArchiveEntry {
    uint16_t nType = 0;
    std::vector<uint8_t> aData;
};

class CArchiveWriter {
public:
    static const uint32_t HEADER_SIZE = 20;
    static const uint32_t FILE_ENTRY_SIZE = 16;

    // Entry i gets locator i.
    static std::vector<uint8_t> Write(const std::vector<SArchiveEntry>& aEntries);
    // Manifest output {"kind": "archive", "target": "data\\Base.duv",
    // "location": ["hd0"], "resources": [{"source": "base/START.2DA",
    // "compress": false}, ...]}.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
