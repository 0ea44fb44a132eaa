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
    cJson = nlohmann::json::parse(aText.begin(), aText.end(), nullptr, false);
    if (cJson.is_discarded()) {
        cContext.Error(std::string(szWhat) + " " + sSource + ": not JSON");
        return false;
    }
    return true;
}
