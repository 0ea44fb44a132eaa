/*
 * Copies files from the build's sources to its output unchanged, as a manifest entry asks: either
 * one file or the files directly inside one folder. Both ways read and write the bytes through the
 * build context and return false on failure.
 */
#include "LooseFileWriter.h"

#include <algorithm>
#include <system_error>

#include "JsonLibrary.h"

#include "BuildTypes.h"

bool CLooseFileWriter::CopyFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sSource = cEntry.value("source", "");
    std::string sTarget = cEntry.value("target", sSource);
    if (sSource.empty()) {
        cContext.Error("a copy output names no source");
        return false;
    }
    std::error_code cError;
    // This comes before the source is read, so with a target in place the source need not exist.
    // If the check itself fails, exists gives false and the copy goes on.
    if (cEntry.value("keepExisting", false) && std::filesystem::exists(cContext.OutputPath(sTarget), cError)) {
        return true;
    }
    std::vector<uint8_t> aBytes;
    return cContext.ReadSource(sSource, aBytes) && cContext.WriteOutput(sTarget, aBytes);
}

bool CLooseFileWriter::FolderFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    std::string sSource = cEntry.value("source", "");
    std::string sTarget = cEntry.value("target", sSource);
    std::filesystem::path sFolder = cContext.SourcePath(sSource);
    std::error_code cError;
    if (sSource.empty() || !std::filesystem::is_directory(sFolder, cError)) {
        cContext.Error("folder output: no source folder " + sFolder.string());
        return false;
    }
    std::vector<std::string> aNames;
    for (const auto& cItem : std::filesystem::directory_iterator(sFolder, cError)) {
        // Subfolders are passed over without an error.
        if (cItem.is_regular_file()) aNames.push_back(cItem.path().filename().string());
    }
    // The directory iterator promises no order; sorting makes files and errors come out in the
    // same order on each run.
    std::sort(aNames.begin(), aNames.end());
    // The target folder exists even when it is empty: the game adds it to
    // its search folders either way.
    std::filesystem::create_directories(cContext.OutputPath(sTarget), cError);
    bool bOk = !cError;
    if (!bOk) cContext.Error("cannot create " + cContext.OutputPath(sTarget).string());
    // A bad file marks the result as failed but does not end the loop, so one run reports the
    // other bad names too.
    for (const std::string& sName : aNames) {
        std::string sResName;
        uint16_t nType = 0;
        std::string sReason;
        if (!CBuildTypes::SplitFileName(sName, sResName, nType, sReason)) {
            cContext.Error("folder " + sSource + ": " + sName + " " + sReason);
            bOk = false;
            continue;
        }
        std::vector<uint8_t> aBytes;
        if (!cContext.ReadSource(sSource + "/" + sName, aBytes) ||
            !cContext.WriteOutput(sTarget + "\\" + sName, aBytes)) {
            bOk = false;
        }
    }
    return bOk;
}
