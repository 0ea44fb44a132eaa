/*
 * Carries a JSON source from its manifest entry to a written output. WriteJsonOutput lets
 * ReadJsonSource check the entry and parse the file, then passes the JSON to the caller's
 * conversion function and writes the bytes under the target name.
 */
#include "JsonSource.h"

#include <vector>

bool ReadJsonSource(CBuildContext& cContext, const nlohmann::json& cEntry, const char* szWhat, nlohmann::json& cJson,
                    std::string& sTarget) {
    std::string sSource = cEntry.value("source", "");
    sTarget = cEntry.value("target", "");
    if (sSource.empty() || sTarget.empty()) {
        cContext.Error(std::string("a ") + szWhat + " output names no source or no target");
        return false;
    }
    std::vector<uint8_t> aText;
    if (!cContext.ReadSource(sSource, aText)) return false;
    try {
        // Only syntax errors are caught here; the text goes along to DescribeJsonError so that it
        // can describe the place.
        cJson = nlohmann::json::parse(aText.begin(), aText.end());
    } catch (const nlohmann::json::parse_error& cError) {
        cContext.Error(sSource + ": not JSON at " + DescribeJsonError(cError, &aText) + " (" + szWhat + " source)");
        return false;
    }
    // A wrong value that the writer finds from here on is this file's.
    cContext.SetCurrentSource(sSource);
    return true;
}

bool WriteJsonOutput(CBuildContext& cContext, const nlohmann::json& cEntry, const char* szWhat,
                     PFN_FROM_JSON pfnFromJson) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, szWhat, cJson, sTarget)) return false;
    std::vector<uint8_t> aBytes;
    std::string sError;
    if (!pfnFromJson(cJson, aBytes, sError)) {
        // The name cannot be empty here, since ReadJsonSource has already refused an entry without
        // a source.
        cContext.Error(cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, aBytes);
}
