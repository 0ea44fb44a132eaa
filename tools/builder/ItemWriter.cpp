/*
 * Builds an item file's bytes from its JSON source. WriteFromManifest passes ItemFromJson to
 * WriteJsonOutput, which reads the source, calls it and has the result written. ItemFromJson fills
 * a fixed header by offset, then hands it to AbilityFile::Assemble with a layout that names
 * ItemAbility as the function for an ability record. A text too wide for its field or a list of
 * the wrong length stops the work, with the reason in sError.
 */
#include "ItemWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

// Fills the record that starts at nAt; the offsets below count from there. A field left out takes
// the default given here, which is 1 and not 0 for "type" and "target". A value of the wrong JSON
// type makes value() throw rather than set sError.
bool ItemAbility(const nlohmann::json& c, std::vector<uint8_t>& a, size_t nAt, std::string& sError) {
    Put(a, nAt + 0x00, c.value("type", 1u), 1);
    Put(a, nAt + 0x02, c.value("location", 0u), 1);
    if (!PutText(a, nAt + 0x04, c.value("icon", ""), 8)) {
        sError = "its icon name is longer than 8 characters";
        return false;
    }
    Put(a, nAt + 0x0C, c.value("target", 1u), 1);
    Put(a, nAt + 0x0E, c.value("range", 0u), 2);
    Put(a, nAt + 0x10, c.value("launcher", 0u), 2);
    Put(a, nAt + 0x12, c.value("speed", 0u), 2);
    // Read as signed, so a negative bonus keeps its two's complement form: -1 becomes 0xFFFF in
    // the two bytes.
    Put(a, nAt + 0x14, static_cast<uint32_t>(c.value("toHit", 0)), 2);
    const std::vector<uint32_t> aDice = c.value("dice", std::vector<uint32_t>{0, 0});
    if (aDice.size() != 2) {
        sError = "its dice are not a pair [count, sides]";
        return false;
    }
    // The sides come before the count in the record, with the school between them: [1, 8] puts 8
    // at 0x16 and 1 at 0x18.
    Put(a, nAt + 0x16, aDice[1], 1);
    Put(a, nAt + 0x17, c.value("school", 0u), 1);
    Put(a, nAt + 0x18, aDice[0], 1);
    Put(a, nAt + 0x19, c.value("secondaryType", 0u), 1);
    Put(a, nAt + 0x1A, static_cast<uint32_t>(c.value("damageBonus", 0)), 2);
    Put(a, nAt + 0x1C, c.value("damageType", 0u), 2);
    Put(a, nAt + 0x22, c.value("charges", 0u), 2);
    Put(a, nAt + 0x24, c.value("depletion", 0u), 2);
    Put(a, nAt + 0x26, c.value("flags", 0u), 4);
    Put(a, nAt + 0x2A, c.value("projectile", 0u), 2);
    // The three melee chances, and optionally the bow, crossbow and
    // one-handed launcher markers after them.
    const std::vector<uint32_t> aAttacks = c.value("attackPercentages", std::vector<uint32_t>{0, 0, 0});
    if (aAttacks.size() != 3 && aAttacks.size() != 6) {
        sError = "its attack percentages are not three, or three and the three launcher markers";
        return false;
    }
    // Three values take 0x2C to 0x31. Six run on to 0x37, the last byte of the 56-byte record, so
    // a longer list would not fit.
    for (size_t i = 0; i < aAttacks.size(); i++) Put(a, nAt + 0x2C + 2 * i, aAttacks[i], 2);
    return true;
}

}  // namespace

bool CItemWriter::ItemFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    // value() throws on anything but an object, so this test has to precede the first field.
    if (!cJson.is_object()) {
        sError = "an item source is not a JSON object";
        return false;
    }
    // Header bytes that no line below sets stay zero.
    aBytes.assign(HEADER_SIZE, 0);
    Put(aBytes, 0x08, static_cast<uint32_t>(cJson.value("unidentifiedName", -1)), 4);
    Put(aBytes, 0x0C, static_cast<uint32_t>(cJson.value("name", -1)), 4);
    Put(aBytes, 0x18, cJson.value("flags", 0u), 4);
    Put(aBytes, 0x1C, cJson.value("category", 0u), 2);
    Put(aBytes, 0x1E, cJson.value("usability", 0u), 4);
    Put(aBytes, 0x24, cJson.value("minLevel", 0u), 1);
    Put(aBytes, 0x26, cJson.value("minStrength", 0u), 1);
    Put(aBytes, 0x34, cJson.value("price", 0u), 4);
    Put(aBytes, 0x38, cJson.value("maxStack", 1u), 2);
    Put(aBytes, 0x42, cJson.value("lore", 0u), 2);
    Put(aBytes, 0x4C, cJson.value("weight", 0u), 4);
    Put(aBytes, 0x50, static_cast<uint32_t>(cJson.value("unidentifiedDescription", -1)), 4);
    Put(aBytes, 0x54, static_cast<uint32_t>(cJson.value("description", -1)), 4);
    Put(aBytes, 0x60, cJson.value("enchantment", 0u), 4);
    const struct {
        size_t nAt;
        size_t nWidth;
        const char* szField;
    } aTexts[] = {{0x10, 8, "usedUp"},
                  {0x22, 2, "appearance"},
                  {0x3A, 8, "icon"},
                  {0x44, 8, "groundIcon"},
                  {0x58, 8, "descriptionPicture"}};
    // The width in the table is both the space in the header and the limit on the text, so
    // "appearance" takes two characters and the others eight.
    for (const auto& c : aTexts) {
        if (!PutText(aBytes, c.nAt, cJson.value(c.szField, ""), c.nWidth)) {
            sError = std::string("\"") + c.szField + "\" is longer than " + std::to_string(c.nWidth) + " characters";
            return false;
        }
    }
    static const AbilityFile::SLayout s_cLayout = {"ITM V1  ", HEADER_SIZE, ABILITY_SIZE, "equippingFeatures",
                                                   ItemAbility};
    return AbilityFile::Assemble(s_cLayout, cJson, aBytes, sError);
}

bool CItemWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "item", ItemFromJson);
}
