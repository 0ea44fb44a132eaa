// Loose files of the data folder: single files copied as they are (the
// settings file) and whole folders of resource files (the override folder).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "BuildContext.h"

class CLooseFileWriter {
public:
    // {"kind": "copy", "source": "Quorvel.ini", "target": "Quorvel.ini",
    //  "keepExisting": true}: with keepExisting a file already in the output
    // is left alone (the game writes its settings back into it).
    static bool CopyFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
    // {"kind": "folder", "source": "override", "target": "override"}: every
    // file of the source folder, each of which must be a resource file
    // (NAME.EXT with a known extension).
    static bool FolderFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry);
};
