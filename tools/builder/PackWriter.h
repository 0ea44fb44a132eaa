// Writes packs of files: an 8-byte signature, then per file its name length
// (with the terminating zero), the zero-terminated name, the expanded and the
// compressed size, and the file as one zlib stream. The archive cache's "cdv"
// containers use the signature "DUV V1.0", save packs "SAV V1.0".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

struct SPackFile {
    std::string sName;
    std::vector<uint8_t> aData;
};

class CPackWriter {
public:
    static constexpr const char* CONTAINER_SIGNATURE = "DUV V1.0";
    static constexpr const char* SAVE_PACK_SIGNATURE = "SAV V1.0";

    // Empty when zlib fails.
    static std::vector<uint8_t> Write(const char* szSignature, const std::vector<SPackFile>& aFiles, int nLevel);
    static std::vector<uint8_t> WriteContainer(const std::vector<SPackFile>& aFiles) {
        return Write(CONTAINER_SIGNATURE, aFiles, 9);
    }
    // Save packs are compressed at level 1, as the game packs them.
    static std::vector<uint8_t> WriteSavePack(const std::vector<SPackFile>& aFiles) {
        return Write(SAVE_PACK_SIGNATURE, aFiles, 1);
    }
    // Manifest output {"kind": "savepack", "source": "saves/sample",
    // "target": "seeds\\Sample.sav"}: every file of the source folder, in
    // name order.
    static bool SavePackFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
