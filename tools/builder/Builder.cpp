/*
 * Runs a whole build: makes the output folder, parses the manifest and passes each output to the
 * writer registered for its kind. One CBuildContext lives through the run and carries what the
 * writers share, namely the gathered archives and resources, the totals and the error count.
 * Problems before the first output end the build at once, while a problem in one output leaves the
 * rest to be tried. The result comes from the error count alone.
 */
#include "Builder.h"

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "JsonLibrary.h"

#include "BuildContext.h"
#include "BuildRegistry.h"

bool CBuilder::Build(const std::filesystem::path& sSourceFolder, const std::filesystem::path& sOutputFolder,
                     SBuildSummary* pSummary, const std::filesystem::path& sArtFolder) {
    CBuildContext cContext(sSourceFolder, sOutputFolder);
    cContext.SetArtFolder(sArtFolder);
    std::error_code cError;
    std::filesystem::create_directories(sOutputFolder, cError);
    // The error code form does not throw on a file system error, and a folder that already exists
    // is no error.
    if (cError) {
        cContext.Error("cannot create " + sOutputFolder.string());
        return false;
    }
    std::vector<uint8_t> aManifestText;
    if (!ReadWholeFile(sSourceFolder / "manifest.json", aManifestText)) {
        cContext.Error("no manifest.json in " + sSourceFolder.string());
        return false;
    }
    nlohmann::json cManifest;
    try {
        cManifest = nlohmann::json::parse(aManifestText.begin(), aManifestText.end());
    } catch (const nlohmann::json::parse_error& cException) {
        cContext.Error("manifest.json: not JSON at " + DescribeJsonError(cException, &aManifestText));
        return false;
    }
    // On an object without "outputs" the brackets add a null under that name, which the array test
    // then refuses; a manifest that is no object is never indexed.
    const nlohmann::json* pOutputs = cManifest.is_object() ? &cManifest["outputs"] : nullptr;
    if (pOutputs == nullptr || !pOutputs->is_array()) {
        cContext.Error("manifest.json: field /outputs: not a list of outputs");
        return false;
    }
    // Each output on its own: a wrong value in one is reported in the source
    // file it came from, and the others are still written.
    for (const nlohmann::json& cEntry : *pOutputs) {
        // Cleared for each output, so that a wrong value in the manifest entry itself is not
        // blamed on the source file of the output before it.
        cContext.SetCurrentSource("");
        try {
            std::string sKind = cEntry.value("kind", "");
            const SBuildWriter* pWriter = CBuildRegistry::Find(sKind);
            if (pWriter == nullptr) {
                cContext.Error("output of unknown kind \"" + sKind + "\"");
                continue;
            }
            // The returned bool is not used: a writer makes the build fail by calling Error on the
            // context.
            pWriter->pfnWrite(cContext, cEntry);
        } catch (const nlohmann::json::exception& cException) {
            const std::string& sSource = cContext.GetCurrentSource();
            cContext.Error((sSource.empty() ? std::string("manifest.json") : sSource) + ": " +
                           DescribeJsonError(cException));
        }
    }
    cContext.SetCurrentSource("");
    // Reached even when outputs failed, so the summary then counts what was still written; the
    // early returns above leave it untouched.
    if (pSummary != nullptr) {
        pSummary->nFiles = cContext.GetFilesWritten();
        pSummary->nBytes = cContext.GetBytesWritten();
        pSummary->nArchives = cContext.m_aArchives.size();
        pSummary->nResources = cContext.m_aResources.size();
    }
    return cContext.GetErrorCount() == 0;
}
