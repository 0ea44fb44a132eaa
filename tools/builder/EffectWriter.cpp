/*
 * Turns effects described in JSON into binary records, either one behind a file header or a bare
 * run of them. RecordFromJson makes the stored form: it fills a local record and appends it only
 * when every field was accepted, so a refused effect leaves no partial record behind. ListFromJson
 * uses it for stored lists and AbilityFile::AppendFeature for item entries. The two manifest
 * methods only choose a converter and hand it to WriteJsonOutput.
 */
#include "EffectWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

// A pair of signed values, or the default when left out; false when it is
// no pair.
bool Pair(const nlohmann::json& cJson, const char* szField, std::vector<int64_t> aDefault, std::vector<int64_t>& a,
          std::string& sError) {
    // A list of one or three numbers is refused by the size test; a value that is no list of
    // numbers makes the JSON library throw instead.
    a = cJson.value(szField, aDefault);
    if (a.size() == 2) return true;
    sError = std::string("an effect's \"") + szField + "\" is not a pair";
    return false;
}

// Puts a text into the fixed field of nWidth bytes at nAt, and turns a failed PutText into a
// message naming the JSON field.
bool Name(std::vector<uint8_t>& e, size_t nAt, const nlohmann::json& cJson, const char* szField, size_t nWidth,
          std::string& sError) {
    if (PutText(e, nAt, cJson.value(szField, ""), nWidth)) return true;
    sError = std::string("an effect's \"") + szField + "\" is longer than " + std::to_string(nWidth) + " characters";
    return false;
}

// Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF, and widens them without sign for Put, which
// takes the value as unsigned.
uint64_t Signed(const nlohmann::json& cJson, const char* szField, int64_t nDefault) {
    return static_cast<uint32_t>(cJson.value(szField, nDefault));
}

}  // namespace

bool CEffectWriter::RecordFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    // The opcode is the one field without a default; the at() below relies on this test.
    if (!cJson.is_object() || !cJson.contains("opcode")) {
        sError = "an effect is not an object with an opcode";
        return false;
    }
    std::vector<uint8_t> e(RECORD_SIZE, 0);
    std::vector<int64_t> aProbability, aDice, aLevels, aSource, aTarget;
    // The chain stops at the first pair that fails, so sError names that field. Nothing has been
    // appended to aBytes yet.
    if (!Pair(cJson, "probability", {100, 0}, aProbability, sError) || !Pair(cJson, "dice", {0, 0}, aDice, sError) ||
        !Pair(cJson, "levels", {0, 0}, aLevels, sError) || !Pair(cJson, "sourcePoint", {-1, -1}, aSource, sError) ||
        !Pair(cJson, "targetPoint", {-1, -1}, aTarget, sError)) {
        return false;
    }
    if (!Name(e, 0, cJson, "signature", 8, sError) || !Name(e, 40, cJson, "resource", 8, sError) ||
        !Name(e, 104, cJson, "resource2", 8, sError) || !Name(e, 112, cJson, "resource3", 8, sError) ||
        !Name(e, 140, cJson, "sourceResource", 8, sError) || !Name(e, 160, cJson, "text", 32, sError)) {
        return false;
    }
    Put(e, 8, cJson.at("opcode").get<uint32_t>(), 4);
    Put(e, 12, cJson.value("target", 0u), 4);
    Put(e, 16, cJson.value("power", 0u), 4);
    Put(e, 20, Signed(cJson, "parameter1", 0), 4);
    Put(e, 24, Signed(cJson, "parameter2", 0), 4);
    Put(e, 28, cJson.value("timing", 0u), 4);
    Put(e, 32, cJson.value("duration", 0u), 4);
    // The two probabilities are 2 bytes wide each and share the four bytes from 36 to 39, unlike
    // the other pairs, whose values take 4 bytes each.
    Put(e, 36, static_cast<uint64_t>(aProbability[0]), 2);
    Put(e, 38, static_cast<uint64_t>(aProbability[1]), 2);
    Put(e, 48, static_cast<uint32_t>(aDice[0]), 4);
    Put(e, 52, static_cast<uint32_t>(aDice[1]), 4);
    Put(e, 56, cJson.value("save", 0u), 4);
    Put(e, 60, Signed(cJson, "saveBonus", 0), 4);
    Put(e, 64, Signed(cJson, "special", 0), 4);
    Put(e, 68, cJson.value("school", 0u), 4);
    Put(e, 72, cJson.value("secondaryType", 0u), 4);
    // A stored record keeps the levels in the order given, lowest first; ListFromJson swaps them
    // for item entries.
    Put(e, 76, static_cast<uint32_t>(aLevels[0]), 4);
    Put(e, 80, static_cast<uint32_t>(aLevels[1]), 4);
    Put(e, 84, cJson.value("flags", 0u), 4);
    Put(e, 88, Signed(cJson, "parameter3", 0), 4);
    Put(e, 92, Signed(cJson, "parameter4", 0), 4);
    Put(e, 96, Signed(cJson, "parameter5", 0), 4);
    Put(e, 100, Signed(cJson, "value100", 0), 4);
    Put(e, 120, static_cast<uint32_t>(aSource[0]), 4);
    Put(e, 124, static_cast<uint32_t>(aSource[1]), 4);
    Put(e, 128, static_cast<uint32_t>(aTarget[0]), 4);
    Put(e, 132, static_cast<uint32_t>(aTarget[1]), 4);
    Put(e, 136, cJson.value("sourceKind", 0u), 4);
    Put(e, 148, cJson.value("sourceFlags", 0u), 4);
    Put(e, 152, cJson.value("projectile", 0u), 4);
    Put(e, 156, Signed(cJson, "slot", -1), 4);
    Put(e, 192, Signed(cJson, "casterLevel", 0), 4);
    aBytes.insert(aBytes.end(), e.begin(), e.end());
    return true;
}

bool CEffectWriter::EffectFileFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes,
                                       std::string& sError) {
    // Discards whatever the buffer held, whereas RecordFromJson appends. Together they give 8 +
    // 264 = 272 bytes.
    aBytes.assign(HEADER_SIZE, 0);
    // The type is tested first because value() throws on anything but an object; RecordFromJson
    // then refuses such a source with its own message.
    const std::string sHeader = cJson.is_object() ? cJson.value("header", "EFF V2.0") : "";
    if (!PutText(aBytes, 0, sHeader, HEADER_SIZE)) {
        sError = "an effect file's header is longer than 8 characters";
        return false;
    }
    if (!RecordFromJson(cJson, aBytes, sError)) return false;
    if (cJson.contains("truncate")) {
        // Counts the header too: 100 keeps the header and the first 92 bytes of the record, 272
        // changes nothing, and 273 is refused, since resize would otherwise pad the file with
        // zeros.
        const size_t nLength = cJson.at("truncate").get<size_t>();
        if (nLength > aBytes.size()) {
            sError = "an effect file cannot be cut to more than its length";
            return false;
        }
        aBytes.resize(nLength);
    }
    return true;
}

bool CEffectWriter::ListFromJson(const nlohmann::json& cList, bool bStored, std::vector<uint8_t>& aBytes,
                                 std::string& sError) {
    // A source without "effects" arrives here as null and is refused, while an empty list is
    // accepted and adds nothing.
    if (!cList.is_array()) {
        sError = "effects are not a list";
        return false;
    }
    for (const nlohmann::json& cEffect : cList) {
        if (bStored) {
            // Records already appended stay in aBytes when a later one fails, so the bytes are of
            // use only when the result is true.
            if (!RecordFromJson(cEffect, aBytes, sError)) return false;
            continue;
        }
        // An entry keeps the target's level range where a dice class keeps
        // its dice: highest first.
        nlohmann::json cEntry = cEffect;
        // Levels [3, 8] become dice [8, 3]. Dice given explicitly win, and the change is made on a
        // copy because the source list is const.
        if (cEntry.is_object() && cEntry.contains("levels") && !cEntry.contains("dice")) {
            std::vector<int64_t> aLevels;
            if (!Pair(cEntry, "levels", {0, 0}, aLevels, sError)) return false;
            cEntry["dice"] = {aLevels[1], aLevels[0]};
        }
        if (!AbilityFile::AppendFeature(cEntry, aBytes, sError)) return false;
    }
    return true;
}

bool CEffectWriter::WriteFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "effect", EffectFileFromJson);
}

bool CEffectWriter::ListFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    const std::string sForm = cEntry.value("form", "stored");
    // An unknown form is reported before the source is read; otherwise the choice below would
    // treat it as "entry".
    if (sForm != "stored" && sForm != "entry") {
        cContext.Error("an effect list's form is \"" + sForm + "\", not \"stored\" or \"entry\"");
        return false;
    }
    // The two lambdas have different types and can meet in one conditional expression only as
    // plain function pointers, which requires that they capture nothing. That is why each has its
    // form written in as true or false instead of reading sForm.
    const PFN_FROM_JSON pfnFromJson = sForm == "stored"
                                          ? [](const nlohmann::json& c, std::vector<uint8_t>& a, std::string& s) {
                                                return ListFromJson(c.value("effects", nlohmann::json()), true, a, s);
                                            }
                                          : [](const nlohmann::json& c, std::vector<uint8_t>& a, std::string& s) {
                                                return ListFromJson(c.value("effects", nlohmann::json()), false, a, s);
                                            };
    return WriteJsonOutput(cContext, cEntry, "effect list", pfnFromJson);
}
