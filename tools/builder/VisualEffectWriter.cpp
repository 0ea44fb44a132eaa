/*
 * Builds two kinds of visual effect file from JSON: VefFromJson writes a header followed by two
 * tables of components, VvcFromJson a single record of fixed size. Both start from a zeroed buffer
 * and put values at fixed offsets, so a field that is not written stays zero. Shared helpers check
 * text and list lengths and set the error text. Cutting the file short comes last in both, after
 * every value is in place. The manifest functions pass these converters to WriteJsonOutput.
 */
#include "VisualEffectWriter.h"

#include "JsonLibrary.h"

#include "AbilityFileWriter.h"
#include "JsonSource.h"

using AbilityFile::Put;
using AbilityFile::PutText;

namespace {

bool Name(std::vector<uint8_t>& a, size_t nAt, const nlohmann::json& cJson, const char* szField, std::string& sError) {
    if (PutText(a, nAt, cJson.value(szField, ""), 8)) return true;
    sError = std::string("a visual effect's \"") + szField + "\" is longer than 8 characters";
    return false;
}

// The cast keeps the low 32 bits, so -1 is stored as 0xFFFFFFFF.
void PutSigned(std::vector<uint8_t>& a, size_t nAt, int64_t n) { Put(a, nAt, static_cast<uint32_t>(n), 4); }

// Limits only the upper length; a shorter list is passed on as it is, and the callers decide
// whether to accept it.
bool Numbers(const nlohmann::json& cJson, const char* szField, size_t nMost, std::vector<int64_t> aDefault,
             std::vector<int64_t>& a, std::string& sError) {
    a = cJson.value(szField, aDefault);
    if (a.size() <= nMost) return true;
    sError = std::string("a visual effect's \"") + szField + "\" has more than " + std::to_string(nMost) + " numbers";
    return false;
}

// Can only shorten: a length above the current size is an error rather than padding. Header fields
// are not adjusted to the cut.
bool Truncate(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.contains("truncate")) return true;
    const size_t nLength = cJson.at("truncate").get<size_t>();
    if (nLength > aBytes.size()) {
        sError = "a visual effect file cannot be cut to more than its length";
        return false;
    }
    aBytes.resize(nLength);
    return true;
}

}  // namespace

bool CVisualEffectWriter::VefFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "a visual effect is not an object";
        return false;
    }
    aBytes.assign(VEF_HEADER_SIZE, 0);
    PutText(aBytes, 0, "VEF", 8);
    const nlohmann::json cTables =
        cJson.value("tables", nlohmann::json::array({nlohmann::json::array(), nlohmann::json::array()}));
    if (!cTables.is_array() || cTables.size() != 2) {
        sError = "a visual effect's \"tables\" are not two lists";
        return false;
    }
    uint32_t aAt[2] = {}, aCount[2] = {};
    for (int nTable = 0; nTable < 2; nTable++) {
        // Taken before the table's components are added, so the second table starts right after
        // the last component of the first, or at the same place if the first is empty.
        aAt[nTable] = static_cast<uint32_t>(aBytes.size());
        aCount[nTable] = static_cast<uint32_t>(cTables[nTable].size());
        for (const nlohmann::json& c : cTables[nTable]) {
            // An offset and not a pointer, since the resize may move the buffer. New bytes are
            // zero, so short "head" or "values" lists leave the rest zero.
            const size_t nAt = aBytes.size();
            aBytes.resize(nAt + COMPONENT_SIZE, 0);
            std::vector<int64_t> aHead, aValues;
            if (!Numbers(c, "head", 4, {}, aHead, sError) || !Numbers(c, "values", 50, {}, aValues, sError)) {
                return false;
            }
            // Four head numbers fill bytes 0 to 15 of the component, the resource name 16 to 23,
            // and the values follow from 24.
            for (size_t i = 0; i < aHead.size(); i++) PutSigned(aBytes, nAt + 4 * i, aHead[i]);
            if (!Name(aBytes, nAt + 16, c, "resource", sError)) return false;
            for (size_t i = 0; i < aValues.size(); i++) PutSigned(aBytes, nAt + 24 + 4 * i, aValues[i]);
        }
    }
    std::vector<int64_t> aTableAt, aCounts, aValues;
    // The real offsets and counts are just defaults: "tableAt" and "counts" replace them in the
    // header without moving or changing the components.
    if (!Numbers(cJson, "tableAt", 2, {aAt[0], aAt[1]}, aTableAt, sError) ||
        !Numbers(cJson, "counts", 2, {aCount[0], aCount[1]}, aCounts, sError) ||
        !Numbers(cJson, "values", 2, {0, -1}, aValues, sError) || aTableAt.size() != 2 || aCounts.size() != 2 ||
        aValues.size() != 2) {
        // Numbers has already named the field when a list is too long; a list that is too short
        // leaves sError empty and gets this message.
        if (sError.empty()) sError = "a visual effect's \"tableAt\", \"counts\" and \"values\" are pairs";
        return false;
    }
    for (int nTable = 0; nTable < 2; nTable++) {
        // Offset and count alternate: the first table uses 0x08 and 0x0C, the second 0x10 and
        // 0x14.
        PutSigned(aBytes, 0x08 + 8 * nTable, aTableAt[nTable]);
        PutSigned(aBytes, 0x0C + 8 * nTable, aCounts[nTable]);
    }
    // The pair is split around "speed": the first value goes to 0x18, the second to 0x20.
    PutSigned(aBytes, 0x18, aValues[0]);
    PutSigned(aBytes, 0x1C, cJson.value("speed", 0));
    PutSigned(aBytes, 0x20, aValues[1]);
    return Truncate(cJson, aBytes, sError);
}

bool CVisualEffectWriter::VvcFromJson(const nlohmann::json& cJson, std::vector<uint8_t>& aBytes, std::string& sError) {
    if (!cJson.is_object()) {
        sError = "an overlay is not an object";
        return false;
    }
    aBytes.assign(VVC_SIZE, 0);
    PutText(aBytes, 0, "VVC", 8);
    if (!Name(aBytes, 0x08, cJson, "main", sError) || !Name(aBytes, 0x10, cJson, "second", sError) ||
        !Name(aBytes, 0x44, cJson, "bitmap", sError)) {
        return false;
    }
    std::vector<int64_t> aOffset, aLight;
    if (!Numbers(cJson, "offset", 2, {0, 0}, aOffset, sError) ||
        !Numbers(cJson, "light", 3, {0, 0, 0}, aLight, sError)) {
        return false;
    }
    // Unlike the pairs in VefFromJson, short lists are accepted here and filled with zeros, so
    // "offset": [5] means 5, 0. Without this the fixed indices below would read past the end.
    aOffset.resize(2, 0);
    aLight.resize(3, 0);
    // The dwords at 0x1C and 0x24 are skipped and stay zero.
    PutSigned(aBytes, 0x18, cJson.value("display", 0));
    PutSigned(aBytes, 0x20, cJson.value("state", 8));
    PutSigned(aBytes, 0x28, aOffset[0]);
    PutSigned(aBytes, 0x2C, aOffset[1]);
    PutSigned(aBytes, 0x30, cJson.value("offsetFlags", 0));
    PutSigned(aBytes, 0x34, cJson.value("frameRate", 15));
    PutSigned(aBytes, 0x38, cJson.value("facings", 1));
    PutSigned(aBytes, 0x3C, cJson.value("facing", 0));
    PutSigned(aBytes, 0x40, cJson.value("facingMode", 0));
    PutSigned(aBytes, 0x4C, cJson.value("height", 0));
    for (size_t i = 0; i < 3; i++) PutSigned(aBytes, 0x50 + 4 * i, aLight[i]);
    return Truncate(cJson, aBytes, sError);
}

bool CVisualEffectWriter::VefFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "visual effect", VefFromJson);
}

bool CVisualEffectWriter::VvcFromManifest(CBuildContext& cContext, const nlohmann::json& cEntry) {
    return WriteJsonOutput(cContext, cEntry, "overlay", VvcFromJson);
}
