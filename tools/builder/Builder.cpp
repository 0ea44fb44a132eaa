#include "Builder.h"

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "BuildContext.h"
#include "BuildRegistry.h"

bool CBuilder::Build(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder) {
    CBuildContext cContext(sSourceFolder, sOutputFolder);
    std::error_code cError;
    std::filesystem::create_directories(sOutputFolder, cError);
    if (cError) {
        cContext.Error("cannot create " + sOutputFolder.string());
        return false;
    }
    std::ifstream cManifestFile(sSourceFolder / "manifest.json");
    if (!cManifestFile) {
        cContext.Error("no manifest.json in " + sSourceFolder.string());
        return false;
    }
    try {
        nlohmann::json cManifest = nlohmann::json::parse(cManifestFile);
        const nlohmann::json& cOutputs = cManifest.at("outputs");
        for (const nlohmann::json& cEntry : cOutputs) {
            std::string sKind = cEntry.value("kind", "");
            const SBuildWriter* pWriter = CBuildRegistry::Find(sKind);
            if (pWriter == nullptr) {
                cContext.Error("output of unknown kind \"" + sKind + "\"");
                continue;
            }
            pWriter->pfnWrite(cContext, cEntry);
        }
    } catch (const nlohmann::json::exception& cException) {
        cContext.Error(std::string("manifest.json: ") + cException.what());
    }
    return cContext.GetErrorCount() == 0;
}
