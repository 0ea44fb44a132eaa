// Writes the packet of the host's control changes: the 3-byte special message
// header 0xFF 'O' 'C', then the body, little-endian without gaps: the number
// of changed areas (16-bit), per area its name length (8-bit), the name, the
// owner id it had while it loaded (32-bit) and the first instance number
// created then (16-bit); the number of changes (16-bit), per change the old
// player id, old remote id, new player id and new remote id (32-bit each) and
// the local flag (8-bit).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SControlArea {
    std::string sName;
    int32_t nOwner = 0;
    int16_t nFirstInstance = 0;
};

struct SControlChange {
    int32_t nOldPlayer = 0;
    int32_t nOldRemote = 0;
    int32_t nNewPlayer = 0;
    int32_t nNewRemote = 0;
    uint8_t bLocal = 0;
};

class CControlChangeWriter {
public:
    static std::vector<uint8_t> Write(const std::vector<SControlArea>& aAreas,
                                      const std::vector<SControlChange>& aChanges);
    // {"kind": "controlchanges", "source": "messages/CONTROL.json",
    //  "target": "seeds\\Control.msg"}; the source holds "areas" (each
    // "name", "owner", "first") and "changes" (each five numbers: old
    // player, old remote, new player, new remote, local flag).
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
