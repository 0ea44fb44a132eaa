// Writes the key file: the header, the archive table with the archive names
// after it, then the resource table.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CKeyFileWriter {
public:
    static std::vector<uint8_t> Write(const std::vector<SKeyArchive>& aArchives,
                                      const std::vector<SKeyResource>& aResources);
    // A key that lists one archive, never read, and one resource of type
    // nType that nothing asks for: what a folder needs whose files the
    // resource manager finds loose.
    static std::vector<uint8_t> WriteLooseFolderKey(uint16_t nType);
    // Manifest output {"kind": "key", "target": "Talvik.key"}: lists every
    // archive written before it.
    static bool WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);

    static const uint32_t HEADER_SIZE = 24;
    static const uint32_t ARCHIVE_ENTRY_SIZE = 12;
    static const uint32_t RESOURCE_ENTRY_SIZE = 14;
};
