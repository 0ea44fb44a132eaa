#include "CreatureWriter.h"

#include <nlohmann/json.hpp>

#include "JsonSource.h"

namespace {

void Put(std::vector<uint8_t>& a, size_t nAt, uint32_t nValue, size_t nWidth) {
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = static_cast<uint8_t>(nValue >> (8 * i));
}

void PutText(std::vector<uint8_t>& a, size_t nAt, const std::string& s, size_t nWidth) {
    for (size_t i = 0; i < nWidth; i++) a[nAt + i] = i < s.size() ? static_cast<uint8_t>(s[i]) : 0;
}

}  // namespace

bool CCreatureWriter::CreatureFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a creature source is not a JSON object";
        return false;
    }
    const std::string sScript = cJson.value("scriptName", "");
    const std::string sDialog = cJson.value("dialog", "");
    if (sScript.size() > 32 || sDialog.size() > 8) {
        sError = "a creature's script name is longer than 32 characters or its dialog than 8";
        return false;
    }
    aBytes.assign(HEAD_SIZE, 0);
    PutText(aBytes, 0, "CRE V9.0", 8);
    Put(aBytes, 8, cJson.value("name", 0xFFFFFFFFu), 4);
    Put(aBytes, 12, cJson.value("shortName", 0xFFFFFFFFu), 4);
    Put(aBytes, 16, cJson.value("flags", 0u), 4);
    Put(aBytes, 20, cJson.value("xpValue", 0u), 4);
    Put(aBytes, 36, static_cast<uint16_t>(cJson.value("hitPoints", 1)), 2);
    Put(aBytes, 38, static_cast<uint16_t>(cJson.value("maxHitPoints", 1)), 2);
    Put(aBytes, 40, cJson.value("animation", 0u), 4);
    // The effects are written in the 264-byte form.
    aBytes[51] = 1;
    PutText(aBytes, 744, sScript, 32);
    PutText(aBytes, 820, sDialog, 8);
    return true;
}

bool CCreatureWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "creature", CreatureFromJson);
}
