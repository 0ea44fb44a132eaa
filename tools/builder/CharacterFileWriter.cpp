#include "CharacterFileWriter.h"

#include <nlohmann/json.hpp>

#include "AbilityFileWriter.h"
#include "CreatureWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

constexpr size_t HEADER_SIZE = 100;
constexpr size_t NAME_SIZE = 32;

}  // namespace

bool CCharacterFileWriter::CharacterFromJson(const nlohmann::json& cCreature, const std::string& sName,
                                             std::vector<uint8_t>& aBytes, std::string& sError) {
    if (sName.size() > NAME_SIZE) {
        sError = "a character's name has at most 32 characters";
        return false;
    }
    std::vector<uint8_t> aCreature;
    if (!CCreatureWriter::CreatureFromJson(cCreature, aCreature, sError)) return false;
    std::vector<uint8_t> a(HEADER_SIZE, 0);
    const std::string sSignature = "CHR V1.0";
    std::copy(sSignature.begin(), sSignature.end(), a.begin());
    std::copy(sName.begin(), sName.end(), a.begin() + 8);
    Put(a, 40, HEADER_SIZE, 4);
    Put(a, 44, aCreature.size(), 4);
    // No quick weapon or item button holds anything yet.
    for (size_t i = 0; i < 4; i++) Put(a, 48 + 2 * i, 0xFFFF, 2);
    for (size_t i = 0; i < 3; i++) Put(a, 88 + 2 * i, 0xFFFF, 2);
    a.insert(a.end(), aCreature.begin(), aCreature.end());
    aBytes = a;
    return true;
}

bool CCharacterFileWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "character", cJson, sTarget)) return false;
    // One creature source can make characters of different bodies.
    if (cEntry.contains("animation")) cJson["animation"] = cEntry["animation"];
    std::vector<uint8_t> aBytes;
    std::string sError;
    if (!CharacterFromJson(cJson, cEntry.value("name", ""), aBytes, sError)) {
        cContext.Error(cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, aBytes);
}
