// Writes a complete data folder from a source folder: reads its
// "manifest.json" and hands each listed output, in order, to the writer
// registered for its kind.
#pragma once

#include <filesystem>

class CBuilder {
public:
    // False when the manifest or any output failed; every problem is reported.
    static bool Build(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder);
};
