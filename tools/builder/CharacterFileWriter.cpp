#include "CharacterFileWriter.h"

#include "JsonLibrary.h"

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
    // The quick buttons: each names an inventory slot and the ability of
    // the item there, or a spell; an empty one names slot -1.
    for (size_t i = 0; i < 4; i++) Put(a, 48 + 2 * i, 0xFFFF, 2);
    for (size_t i = 0; i < 3; i++) Put(a, 88 + 2 * i, 0xFFFF, 2);
    const nlohmann::json cQuick = cCreature.value("quickSlots", nlohmann::json::object());
    if (!cQuick.is_object()) {
        sError = "a character's quick slots are an object of weapons, spells and items";
        return false;
    }
    struct SList {
        const char* szKey;
        size_t nCount;
        size_t nSlotsAt;
        size_t nAbilitiesAt;
    } aLists[] = {{"weapons", 4, 48, 56}, {"items", 3, 88, 94}};
    for (const SList& l : aLists) {
        const nlohmann::json cList = cQuick.value(l.szKey, nlohmann::json::array());
        if (!cList.is_array() || cList.size() > l.nCount) {
            sError = std::string("a character has at most ") + std::to_string(l.nCount) + " quick " + l.szKey;
            return false;
        }
        for (size_t i = 0; i < cList.size(); i++) {
            const nlohmann::json& e = cList[i];
            if (!e.is_object() || !e.contains("slot") || !e["slot"].is_number_integer()) {
                sError = std::string("a quick ") + l.szKey + " entry names its inventory slot";
                return false;
            }
            Put(a, l.nSlotsAt + 2 * i, e["slot"].get<int>() & 0xFFFF, 2);
            Put(a, l.nAbilitiesAt + 2 * i, e.value("ability", 0) & 0xFFFF, 2);
        }
    }
    const nlohmann::json cSpells = cQuick.value("spells", nlohmann::json::array());
    if (!cSpells.is_array() || cSpells.size() > 3) {
        sError = "a character has at most 3 quick spells";
        return false;
    }
    for (size_t i = 0; i < cSpells.size(); i++) {
        if (!cSpells[i].is_string() || cSpells[i].get<std::string>().size() > 8) {
            sError = "a quick spell is a resource name of at most 8 characters";
            return false;
        }
        PutText(a, 64 + 8 * i, cSpells[i].get<std::string>(), 8);
    }
    a.insert(a.end(), aCreature.begin(), aCreature.end());
    aBytes = a;
    return true;
}

bool CCharacterFileWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    nlohmann::json cJson;
    std::string sTarget;
    if (!ReadJsonSource(cContext, cEntry, "character", cJson, sTarget)) return false;
    // One creature source can make characters of different bodies and
    // purses.
    if (cEntry.contains("animation")) cJson["animation"] = cEntry["animation"];
    if (cEntry.contains("gold")) cJson["gold"] = cEntry["gold"];
    if (cEntry.contains("quickSlots")) cJson["quickSlots"] = cEntry["quickSlots"];
    // A character named in the manifest goes by that name: the creature's
    // own name texts would stand in front of it wherever the game shows it,
    // and its script name (the one its log lines and scripts know it by)
    // would be another's.
    if (cEntry.contains("name")) {
        cJson["name"] = -1;
        cJson["shortName"] = -1;
        cJson["scriptName"] = cEntry["name"];
    }
    std::vector<uint8_t> aBytes;
    std::string sError;
    if (!CharacterFromJson(cJson, cEntry.value("name", ""), aBytes, sError)) {
        cContext.Error(cEntry.value("source", "") + ": " + sError);
        return false;
    }
    return cContext.WriteOutput(sTarget, aBytes);
}
