// Writes a complete data folder from a source folder: reads its
// "manifest.json" and hands each listed output, in order, to the writer
// registered for its kind.
#pragma once

#include <cstdint>
#include <filesystem>

// What a build wrote.
struct SBuildSummary {
    size_t nFiles = 0;
    uint64_t nBytes = 0;
    size_t nArchives = 0;
    size_t nResources = 0;  // listed in the key file
};

class CBuilder {
public:
    // False when the manifest or any output failed; every problem is
    // reported, naming the source file and the line and column of a parse
    // error or the field of a wrong value. pSummary, when given, receives
    // what was written. sArtFolder, when given, is where the unpacked art
    // package lies (else QV_ART_DIR, else tools/setup's cache folder).
    static bool Build(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder,
                      SBuildSummary* pSummary = nullptr, const std::filesystem::path& sArtFolder = {});
};
