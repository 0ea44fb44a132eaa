// Writes multiplayer traffic in the transport's forms, for the seeds of the
// network fuzz targets: each message of the source made special (0xFF, two
// letters, the body) when it has a type, compressed from 128 bytes, cut
// into "JM" and "JB" copies, and put in frames with their checksums.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CNetTrafficWriter {
public:
    // Manifest output {"kind": "nettraffic", "source": "net/traffic.json",
    // "target": ..., "form": "frames" | "copies" | "compressed" | "control"}.
    // Frames and copies are written one after another, each behind its
    // length (16 bits, little-endian); "compressed" is the first compressed
    // message; "control" the session's control messages between a joiner
    // and the host, for the source's session and players.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
