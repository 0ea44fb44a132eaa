/*
 * Builds a spell file in memory from JSON. SpellFromJson fills the header fields peculiar to
 * spells, then hands the buffer to AbilityFile::Assemble with a layout that names SpellAbility as
 * the function for ability records. WriteFromManifest passes SpellFromJson on to WriteJsonOutput
 * as the converter.
 */
#include "SpellWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

bool SpellAbility(const nlohmann::json& c, std::vector<uint8_t>& a, size_t nAt, std::string& sError) {
    // Offsets count from nAt, the record's start. Type, target and minimum level default to 1, the
    // other numbers to 0.
    Put(a, nAt + 0x00, c.value("type", 1u), 1);
    Put(a, nAt + 0x02, c.value("location", 0u), 2);
    if (!PutText(a, nAt + 0x04, c.value("icon", ""), 8)) {
        sError = "its icon name is longer than 8 characters";
        return false;
    }
    Put(a, nAt + 0x0C, c.value("target", 1u), 2);
    Put(a, nAt + 0x0E, c.value("range", 0u), 2);
    Put(a, nAt + 0x10, c.value("minLevel", 1u), 2);
    Put(a, nAt + 0x12, c.value("castingTime", 0u), 2);
    Put(a, nAt + 0x26, c.value("projectile", 0u), 2);
    return true;
}

}  // namespace

bool CSpellWriter::SpellFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a spell source is not a JSON object";
        return false;
    }
    // Zeroed first, so header bytes that no field below sets stay 0.
    aBytes.assign(HEADER_SIZE, 0);
    // Read as signed so that an absent name, -1, is stored as 0xFFFFFFFF.
    Put(aBytes, 0x08, static_cast<uint32_t>(cJson.value("name", -1)), 4);
    Put(aBytes, 0x18, cJson.value("flags", 0u), 4);
    Put(aBytes, 0x1C, cJson.value("type", 0u), 2);
    Put(aBytes, 0x1E, cJson.value("exclusion", 0u), 4);
    Put(aBytes, 0x22, cJson.value("castingGraphic", 0u), 2);
    Put(aBytes, 0x25, cJson.value("school", 0u), 1);
    Put(aBytes, 0x27, cJson.value("secondaryType", 0u), 1);
    Put(aBytes, 0x34, cJson.value("level", 0u), 2);
    if (!PutText(aBytes, 0x3A, cJson.value("icon", ""), 8)) {
        sError = "the icon name is longer than 8 characters";
        return false;
    }
    Put(aBytes, 0x50, static_cast<uint32_t>(cJson.value("description", -1)), 4);
    // The signature is not put into the header here; it travels in the layout, with both record
    // sizes.
    static const AbilityFile::SLayout s_cLayout = {"SPL V1  ", HEADER_SIZE, ABILITY_SIZE, "castingFeatures",
                                                   SpellAbility};
    return AbilityFile::Assemble(s_cLayout, cJson, aBytes, sError);
}

bool CSpellWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "spell", SpellFromJson);
}
