// Writes an area-note message packet: the 3-byte header 0xFF 'A' and 'n' (a
// client's change) or 'a' (the host's), then the body, little-endian without
// gaps: the area name's length (8-bit) and the name, x and y (16-bit), the
// text's length (32-bit) and the text, the flags (32-bit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SAreaNote {
    char cKind = 'a';
    std::string sArea;
    uint16_t x = 0;
    uint16_t y = 0;
    std::string sText;
    uint32_t nFlags = 0;
};

class CAreaNoteWriter {
public:
    static std::vector<uint8_t> Write(const SAreaNote& cNote);
    // {"kind": "areanote", "source": "messages/NOTE.json", "target":
    // "seeds\\Note.msg"}; the source holds "pair" ("a" or "n"), "area",
    // "x", "y", "text" and "flags".
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
